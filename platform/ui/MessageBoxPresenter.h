#pragma once
// The message box that plat::MessageBox shows: a QMessageBox with the buttons, icon and default
// button of the MB_ flags, the caption given, the text as plain text, answering IDOK, IDCANCEL,
// IDYES, IDNO, ... The program installs it at start-up; tests that drive real boxes install it in
// their scope and remove it afterwards (boxes otherwise go to the recorder or to stderr).

#include <string>

namespace plat {

void InstallMessageBoxPresenter();
void RemoveMessageBoxPresenter();

// Shows the box and waits for the answer (UI thread only).
int ShowMessageBoxWidget(const std::string& caption, const std::string& text, unsigned flags);

} // namespace plat
