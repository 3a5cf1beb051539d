/*
 * Moves values between a dialog's controls and the caller's variables, in the one direction that
 * the DataExchange object was built for, and checks them while saving. The DDX functions first
 * prepare the control with the given id; that remembered control is the state shared with Fail and
 * with the DDV checks that take no id, so such a check must directly follow the exchange of its
 * value. A refused value shows its message first, then Fail throws out of DoDataExchange up to
 * UpdateData, which returns false. Variables saved before that point keep their new values, and
 * later ones are not reached.
 */
#include "platform/ui/DataExchange.h"

#include "platform/core/LimitText.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/OneLineEdit.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plat {

namespace {

constexpr unsigned IDS_PARSE_INT = 61740;
constexpr unsigned IDS_PARSE_REAL = 61713;
constexpr unsigned IDS_INT_RANGE = 61742;
constexpr unsigned IDS_REAL_RANGE = 61743;
constexpr unsigned IDS_STRING_SIZE = 61744;

// The text between leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx: the two
// bytes C3 A9 of "é" count as one.
std::size_t CharacterCount(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

void Warn(const std::string& text)
{
    MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

DataExchange::DataExchange(DialogBase& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_save(saveAndValidate)
{
}

// Clears the edit flag as well, so a failure on a check box or list after an edit moves the focus
// without selecting text. The result is null when the dialog has no control with the id.
QWidget* DataExchange::PrepareCtrl(unsigned id)
{
    m_control = m_dialog.Control(id);
    m_editControl = false;
    return m_control;
}

QWidget* DataExchange::PrepareEditCtrl(unsigned id)
{
    PrepareCtrl(id);
    // Must come after PrepareCtrl, which resets the flag.
    m_editControl = true;
    return m_control;
}

void FocusControl(QWidget* control, bool selectText)
{
    if (!control)
        return;
    control->setFocus();
    if (!selectText)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

// Nothing after this call runs in the exchange, so callers show their message before it. It throws
// even when no control is prepared.
void DataExchange::Fail()
{
    FocusControl(m_control, m_editControl);
    throw DataExchangeFailure();
}

std::string FormatDialogDouble(double value, const QLocale& locale, int digits)
{
    // With the default 15 digits the longest result, sign, point and exponent included, is well
    // under 64 bytes; a much larger digit count could be cut short by snprintf.
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The search for '.' below relies
    // on the C numeric locale writing that as its decimal point.
    std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
    std::string text = buffer;
    const std::string point = locale.decimalPoint().toStdString();
    if (point != ".") {
        const std::size_t dot = text.find('.');
        if (dot != std::string::npos)
            text.replace(dot, 1, point);
    }
    return text;
}

bool ParseDialogDouble(const std::string& text, const QLocale& locale, double& value)
{
    std::string number = TrimBlanks(text);
    if (number.empty())
        return false;
    // Only the locale's separator is a decimal point; the C conversion then reads the number.
    const std::string point = locale.decimalPoint().toStdString();
    if (point != ".") {
        if (number.find('.') != std::string::npos)
            return false;
        // Only the first separator is replaced. With a decimal comma "1,5" becomes "1.5", while
        // "1,5,2" becomes "1.5,2" and is refused because strtod stops at the second comma.
        const std::size_t separator = number.find(point);
        if (separator != std::string::npos)
            number.replace(separator, point.size(), ".");
    }
    const char* begin = number.c_str();
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(begin, &end);
    // Refuses text without a number, leftover characters, and infinities or NaN, including an
    // overflow such as "1e999". The caller's value is written only after all checks pass.
    if (end == begin || *end != '\0' || !std::isfinite(parsed))
        return false;
    if (number.find_first_of("xXpP") != std::string::npos) // no hexadecimal floats
        return false;
    value = parsed;
    return true;
}

bool ParseDialogInt(const std::string& text, int& value)
{
    const std::string number = TrimBlanks(text);
    if (number.empty())
        return false;
    const char* begin = number.c_str();
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed, so "010" reads as 10 and not as octal.
    const long long parsed = std::strtoll(begin, &end, 10);
    // The wider type lets 2147483648 be parsed and then refused against INT_MAX; ERANGE catches
    // numbers too large even for long long. "12.5" fails because parsing stops at the point.
    if (end == begin || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

void DDX_Text(DataExchange& dx, unsigned id, int& value)
{
    QWidget* control = dx.PrepareEditCtrl(id);
    if (!dx.SaveAndValidate()) {
        SetWindowText(control, std::to_string(value));
        return;
    }
    // The parser leaves the variable untouched on failure, so a refused entry keeps the old value.
    if (!ParseDialogInt(GetWindowText(control), value)) {
        Warn(LoadString(IDS_PARSE_INT));
        dx.Fail();
    }
}

void DDX_Text(DataExchange& dx, unsigned id, double& value)
{
    QWidget* control = dx.PrepareEditCtrl(id);
    const QLocale& locale = DisplayLocale();
    if (!dx.SaveAndValidate()) {
        SetWindowText(control, FormatDialogDouble(value, locale));
        return;
    }
    if (!ParseDialogDouble(GetWindowText(control), locale, value)) {
        Warn(LoadString(IDS_PARSE_REAL));
        dx.Fail();
    }
}

void DDX_Text(DataExchange& dx, unsigned id, std::string& value)
{
    QWidget* control = dx.PrepareEditCtrl(id);
    if (dx.SaveAndValidate())
        value = GetWindowText(control);
    else
        SetWindowText(control, value);
}

void DDX_Check(DataExchange& dx, unsigned id, int& value)
{
    dx.PrepareCtrl(id);
    if (dx.SaveAndValidate())
        value = dx.Dialog().IsDlgButtonChecked(id);
    else
        dx.Dialog().CheckDlgButton(id, value);
}

void DDX_Check(DataExchange& dx, unsigned id, bool& value)
{
    int check = value ? 1 : 0;
    DDX_Check(dx, id, check);
    // The indeterminate state 2 is saved as true. While loading, check is unchanged and this
    // writes the same value back.
    value = check != 0;
}

// An index of -1 means no selection in both directions. With any other kind of control the index
// stays as it was.
void DDX_CBIndex(DataExchange& dx, unsigned id, int& index)
{
    QWidget* control = dx.PrepareCtrl(id);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (dx.SaveAndValidate())
            index = combo->currentIndex();
        else
            combo->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (dx.SaveAndValidate())
            index = list->currentRow();
        else
            list->setCurrentRow(index);
    }
}

void DDX_Radio(DataExchange& dx, unsigned firstId, int& index)
{
    // The group: the first button and the radio buttons created after it beside it, as Qt makes
    // siblings exclusive.
    std::vector<QRadioButton*> group;
    if (auto* first = qobject_cast<QRadioButton*>(dx.PrepareCtrl(firstId)); first && first->parent()) {
        const QObjectList siblings = first->parent()->children();
        // Indexes follow the parent's child list, so raising or lowering a button would renumber
        // the group. Other widgets in between are skipped and do not end it, so a second group
        // needs its own parent.
        for (qsizetype i = siblings.indexOf(first); i >= 0 && i < siblings.size(); ++i) {
            if (auto* radio = qobject_cast<QRadioButton*>(siblings[i]))
                group.push_back(radio);
        }
    }
    if (dx.SaveAndValidate()) {
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Auto-exclusive buttons refuse to uncheck themselves; the group is set one by one.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        // An index outside the group, such as -1, matches no button and leaves them all unchecked.
        group[i]->setChecked(static_cast<int>(i) == index);
        group[i]->setAutoExclusive(exclusive);
    }
}

// Both bounds are allowed values. The check tests the value passed in, not the control's text, so
// it must run after that value was saved.
void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum)
{
    if (!dx.SaveAndValidate() || (value >= minimum && value <= maximum))
        return;
    Warn(FormatString(IDS_INT_RANGE, {std::to_string(minimum), std::to_string(maximum)}));
    dx.Fail();
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum)
{
    if (!dx.SaveAndValidate() || (value >= minimum && value <= maximum))
        return;
    const QLocale& locale = DisplayLocale();
    Warn(FormatString(IDS_REAL_RANGE,
                      {FormatDialogDouble(minimum, locale), FormatDialogDouble(maximum, locale)}));
    dx.Fail();
}

void DDV_MaxChars(DataExchange& dx, const std::string& value, int maxChars)
{
    if (!dx.SaveAndValidate()) {
        // The edit exchanged last takes no more characters than that, counted as below.
        if (auto* edit = qobject_cast<QLineEdit*>(dx.PreparedControl()))
            LimitCharacters(edit, maxChars);
        return;
    }
    // A negative limit counts as 0; cast directly, -1 would become a huge unsigned number and let
    // any text pass.
    if (CharacterCount(value) <= static_cast<std::size_t>(std::max(maxChars, 0)))
        return;
    Warn(FormatString(IDS_STRING_SIZE, {std::to_string(maxChars)}));
    dx.Fail();
}

} // namespace plat

void DDV_GreaterThan(plat::DataExchange& dx, unsigned id, double value, double limit, unsigned messageId)
{
    if (!dx.SaveAndValidate() || value > limit)
        return;
    // Prepares its own control, so the focus goes to the right edit even if others were exchanged
    // since. A value equal to the limit is refused too.
    dx.PrepareEditCtrl(id);
    plat::MessageBox(plat::FormatGreaterThanMessage(messageId, limit), MB_OK | MB_ICONEXCLAMATION);
    dx.Fail();
}

void ReplaceInWindowText(QWidget* window, const std::string& oldText, const std::string& newText)
{
    // An empty search text would match at every position and the loop below would never end.
    if (!window || oldText.empty())
        return;
    std::string text = plat::GetWindowText(window);
    // The search resumes behind the inserted text, so a replacement containing the old text is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(oldText); at != std::string::npos;
         at = text.find(oldText, at + newText.size()))
        text.replace(at, oldText.size(), newText);
    plat::SetWindowText(window, text);
}
