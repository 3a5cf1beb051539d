#pragma once
// What documents of the folders below the program's main frame set on it without knowing its class
// or any Qt Widgets: the docking bars by mask, the information panes and the message of the status
// bar, and the technology and heat-transfer combo boxes of the toolbars. The program's main frame implements
// FrameIndicators; GetFrameIndicators finds it (null without one, so documents work in tests and
// before the frame exists).

#include <QPointer>

#include <string>

class QComboBox;

namespace plat {

// A combo box as documents fill and read it. Every call does nothing (or answers empty, -1, false)
// once the combo box is gone. An item shows its text on one line (OneLineText); the texts read
// back are those added.
class ComboBoxRef {
public:
    ComboBoxRef() = default;
    explicit ComboBoxRef(QComboBox* combo);

    bool HasWindow() const { return !m_combo.isNull(); }
    void ResetContent();
    // The index of the new item.
    int AddString(const std::string& text);
    int GetCount() const;
    void SetCurSel(int index);
    int GetCurSel() const;
    std::string GetLBText(int index) const;
    std::string GetWindowText() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

private:
    QComboBox* Combo() const;
    QPointer<QObject> m_combo;
};

class FrameIndicators {
public:
    virtual ~FrameIndicators() = default;

    // Shows the docking bars of the mask's bits and hides the others.
    virtual void ShowControlBars(int mask) = 0;
    // Greys or shows the information panes of the mask's bits (1, 2, 4, 8 for panes 1 to 4).
    virtual void HideStatusPanes(int mask) = 0;
    virtual void ShowStatusPanes(int mask) = 0;
    virtual void SetStatusMaterialName(const std::string& name) = 0;
    virtual void SetStatusMaterialGroup(const std::string& group) = 0;
    virtual void SetStatusMaterialType(const std::string& type) = 0;
    virtual void SetStatusSlabId(const std::string& id) = 0;
    virtual void SetLayoutStatus(const std::string& name, int millType) = 0;
    // The combo boxes of the Technology Manager and Heat Transfer Manager bars; a reference
    // without a window when the bar has none.
    virtual ComboBoxRef GetTechnologyCombo() = 0;
    virtual ComboBoxRef GetHeatTransferCombo() = 0;
    // A word in the status bar's message pane on what a command did where no window shows it.
    virtual void ShowMessage(const std::string& text) {}
};

// The application's main frame when it implements FrameIndicators, else null.
FrameIndicators* GetFrameIndicators();

} // namespace plat
