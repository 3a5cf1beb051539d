/*
 * Lets code fill and read a toolbar combo box without knowing Qt Widgets, and finds the main
 * frame's indicator interface. Each ComboBoxRef call first resolves its guarded pointer through
 * Combo(), so a destroyed combo box turns the call into an empty answer. AddString stores the
 * given text beside the one-line text it shows, and the reading calls return the given one.
 */
#include "platform/ui/FrameIndicators.h"

#include "platform/core/OneLineText.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainFrame.h"

#include <QComboBox>

namespace plat {

namespace {

// An item shows its text on one line and keeps the text as given for those who read it back.
constexpr int kGivenTextRole = Qt::UserRole;

// An item without the role's data falls back to its visible text.
QString GivenText(const QComboBox& combo, int index)
{
    const QVariant given = combo.itemData(index, kGivenTextRole);
    return given.isValid() ? given.toString() : combo.itemText(index);
}

} // namespace

ComboBoxRef::ComboBoxRef(QComboBox* combo) : m_combo(combo) {}

QComboBox* ComboBoxRef::Combo() const
{
    // m_combo is a QPointer to QObject, null once the widget is destroyed; the cast passes that
    // null on.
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
    const QString given = QString::fromStdString(text);
    combo->addItem(OneLineText(given), given);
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
    return combo && index >= 0 && index < combo->count() ? GivenText(*combo, index).toStdString()
                                                         : std::string();
}

std::string ComboBoxRef::GetWindowText() const
{
    QComboBox* combo = Combo();
    if (!combo)
        return std::string();
    const int index = combo->currentIndex();
    // Without a selected item an editable combo box can still hold typed text, which currentText
    // returns.
    return (index >= 0 ? GivenText(*combo, index) : combo->currentText()).toStdString();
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
