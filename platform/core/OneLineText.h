#pragma once
// Texts in the places that show one line: single-line edits, status panes, window titles, combo
// boxes, menu entries and the rows that device contexts write. Whatever a file or the clipboard
// brought, such a place shows one line of printable text; the text stored stays as it is.

#include <QString>

#include <string>

namespace plat {

// The text on one line: each run of line breaks (CR, LF, VT, FF, NEL, the Unicode line and
// paragraph separators) and tabs becomes one blank, or none at either end of the text or beside a
// blank already there; the other control characters (C0, DEL, C1) are dropped. A position in the
// text (a cursor) given moves with the characters before it.
QString OneLineText(const QString& text, int* position = nullptr);
// The same for UTF-8 text; a text with nothing to change comes back byte for byte.
std::string OneLineText(const std::string& text);

// The text as a menu item or button shows it as it is: on one line, and each '&' doubled so that
// none of them is taken for the mark of a shortcut key.
QString LiteralCaption(const QString& text);
std::string LiteralCaption(const std::string& text);

} // namespace plat
