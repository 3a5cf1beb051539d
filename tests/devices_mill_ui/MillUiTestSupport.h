#pragma once
// Helpers of the mill technology dialog tests: running a device's technology editor against one
// step on its dialog, reading a number cell of a pass table, and answering the table's popups.

#include "tests/devices_line_ui/LineUiTestSupport.h"

#include "dialogs/ZorTableEx.h"

#include <functional>

namespace millui {

// Runs the editor; the step works on the open dialog, which is cancelled when the step leaves it
// open. The editor's result.
template <class Dialog> int RunEditor(CLayoutElement& device, const std::function<void(Dialog&)>& step)
{
    testsupport::ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto* dialog = dynamic_cast<Dialog*>(&base);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            step(*dialog);
        if (base.isVisible())
            base.DispatchCommand(IDCANCEL);
    });
    const int result = device.EditTechnologyParameters();
    EXPECT_EQ(script.Unexpected(), 0);
    return result;
}

// The number a typed cell holds.
inline double Cell(const CZorTableEx& table, int row, int col)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    table.GetItemEx(&item);
    return item.valueInfo.realValue;
}

// While alive, the table popups choose the command and record the enable states they were shown
// with.
class PopupAnswer {
public:
    explicit PopupAnswer(unsigned choice)
    {
        m_previous = CZorTableEx::SetPopupMenuSeam(
            [this, choice](const plat::MenuItem&, const std::map<unsigned, bool>& enabled, QPoint) {
                m_enabled = enabled;
                ++m_shown;
                return choice;
            });
    }
    ~PopupAnswer() { CZorTableEx::SetPopupMenuSeam(std::move(m_previous)); }
    // Whether the command was offered (enabled) in the last popup.
    bool Enabled(unsigned id) const
    {
        const auto state = m_enabled.find(id);
        return state == m_enabled.end() || state->second;
    }
    int Shown() const { return m_shown; }

private:
    CZorTableEx::PopupMenuSeam m_previous;
    std::map<unsigned, bool> m_enabled;
    int m_shown = 0;
};

} // namespace millui
