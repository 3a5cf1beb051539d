#pragma once
// Dialog data exchange: the values of a dialog's members go into its controls (loading) and come
// back checked (saving). A value that cannot be read or is out of range shows the platform's
// message, gives the focus back to its control and stops the exchange, so the dialog stays open
// with the user's input. No Qt Widgets here.

#include <exception>
#include <string>

class QLocale;
class QWidget;

namespace plat {

class DialogBase;

// Thrown by DataExchange::Fail to stop the exchange; UpdateData catches it and answers false.
class DataExchangeFailure : public std::exception {
public:
    const char* what() const noexcept override { return "dialog data exchange failed"; }
};

class DataExchange {
public:
    DataExchange(DialogBase& dialog, bool saveAndValidate);

    DialogBase& Dialog() const { return m_dialog; }
    // True while the controls are read (saving), false while they are filled (loading).
    bool SaveAndValidate() const { return m_save; }

    // The control that the following checks report on.
    QWidget* PrepareCtrl(unsigned id);
    QWidget* PrepareEditCtrl(unsigned id);
    QWidget* PreparedControl() const { return m_control; }
    // Gives the focus back to the prepared control (an edit gets its text selected) and stops the
    // exchange.
    [[noreturn]] void Fail();

private:
    DialogBase& m_dialog;
    bool m_save;
    QWidget* m_control = nullptr;
    bool m_editControl = false;
};

// Gives the focus to a dialog's control; with `selectText` an edit gets its text selected, so that
// what the user types next replaces the value a message refused.
void FocusControl(QWidget* control, bool selectText = true);

// Numbers as the dialogs show them: doubles with 15 significant digits ("%.*g"), integers in
// decimal, both in the display locale's separator. Reading allows blanks and tabs around one
// number and nothing else; infinities and NaN are not numbers.
std::string FormatDialogDouble(double value, const QLocale& locale, int digits = 15);
bool ParseDialogDouble(const std::string& text, const QLocale& locale, double& value);
bool ParseDialogInt(const std::string& text, int& value);

// Exchanges of a control's text with an int (message 61740 when it is not one), a double
// (message 61713) or a text; check boxes (0, 1, 2) and the selected index of a combo or list box.
void DDX_Text(DataExchange& dx, unsigned id, int& value);
void DDX_Text(DataExchange& dx, unsigned id, double& value);
void DDX_Text(DataExchange& dx, unsigned id, std::string& value);
void DDX_Check(DataExchange& dx, unsigned id, int& value);
void DDX_Check(DataExchange& dx, unsigned id, bool& value);
void DDX_CBIndex(DataExchange& dx, unsigned id, int& index);
// A group of radio buttons: the button registered under the id and the radio buttons created after
// it in the same parent; the index of the checked one (-1: none). Loading -1 unchecks them all.
void DDX_Radio(DataExchange& dx, unsigned firstId, int& index);

// Range checks of the last exchanged control, while saving: messages 61742 (integers) and 61743
// (numbers) with the bounds, 61744 with the most characters (loading limits the edit's length).
void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum);
void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum);
void DDV_MaxChars(DataExchange& dx, const std::string& value, int maxChars);

} // namespace plat

// While saving, a value not greater than the limit shows the message (its "%s" replaced by the
// limit text) and fails the exchange on the control.
void DDV_GreaterThan(plat::DataExchange& dx, unsigned id, double value, double limit, unsigned messageId);

// Replaces every occurrence of the old text in the window's text by the new text.
void ReplaceInWindowText(QWidget* window, const std::string& oldText, const std::string& newText);
