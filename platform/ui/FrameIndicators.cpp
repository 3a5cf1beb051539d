#include "platform/ui/FrameIndicators.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainFrame.h"

#include <QComboBox>

namespace plat {

ComboBoxRef::ComboBoxRef(QComboBox* combo) : m_combo(combo) {}

QComboBox* ComboBoxRef::Combo() const
{
    return qobject_cast<QComboBox*>(m_combo.data());
}

void ComboBoxRef::ResetContent()
{
    if (QComboBox* combo = Combo())
        combo->clear();
}

int ComboBoxRef::AddString(const std::string& text)
{
    QComboBox* combo = Combo();
    if (!combo)
        return -1;
    combo->addItem(QString::fromStdString(text));
    return combo->count() - 1;
}

int ComboBoxRef::GetCount() const
{
    QComboBox* combo = Combo();
    return combo ? combo->count() : 0;
}

void ComboBoxRef::SetCurSel(int index)
{
    if (QComboBox* combo = Combo())
        combo->setCurrentIndex(index);
}

int ComboBoxRef::GetCurSel() const
{
    QComboBox* combo = Combo();
    return combo ? combo->currentIndex() : -1;
}

std::string ComboBoxRef::GetLBText(int index) const
{
    QComboBox* combo = Combo();
    return combo && index >= 0 && index < combo->count() ? combo->itemText(index).toStdString()
                                                         : std::string();
}

std::string ComboBoxRef::GetWindowText() const
{
    QComboBox* combo = Combo();
    return combo ? combo->currentText().toStdString() : std::string();
}

void ComboBoxRef::EnableWindow(bool enable)
{
    if (QComboBox* combo = Combo())
        combo->setEnabled(enable);
}

bool ComboBoxRef::IsWindowEnabled() const
{
    QComboBox* combo = Combo();
    return combo && combo->isEnabled();
}

FrameIndicators* GetFrameIndicators()
{
    Application* app = GetApp();
    return app ? dynamic_cast<FrameIndicators*>(app->GetMainWnd()) : nullptr;
}

} // namespace plat
