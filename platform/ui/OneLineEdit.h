#pragma once
// Single-line edits keep one line of printable text, whatever is typed, pasted or dropped into them:
// line breaks and tabs become a blank, other control characters go (OneLineText). The dialog base
// gives the rule to every single-line edit of a dialog when it shows it; an edit made elsewhere (a
// grid's cell editor, a list's rename box) takes it where it is made. A text the program puts in
// before the edit takes the rule stays as it was read until the user edits it.

class QLineEdit;
class QWidget;

namespace plat {

// Gives the edit the rule, unless it checks its text with a validator of its own (a spin box's).
void KeepOneLine(QLineEdit* edit);
// Gives the rule to every single-line edit below the widget (editable combo boxes' included).
void KeepOneLineBelow(QWidget* widget);

// Gives the edit the rule and a limit of `characters` characters, counted as the dialogs' checks
// count them (DDV_MaxChars): QLineEdit's own limit counts UTF-16 units, and cut a character from
// outside the Basic Multilingual Plane (an emoji) in two. What is typed, pasted or dropped past the
// limit is cut where it was put in, before a whole character with its marks; a longer text in the
// edit is cut at once. An edit that checks its text with a validator of its own keeps Qt's limit.
void LimitCharacters(QLineEdit* edit, int characters);
// The limit LimitCharacters gave the edit, or -1 where it gave none.
int CharacterLimit(const QLineEdit* edit);

} // namespace plat
