#pragma once
// The Symbol font's encoding: its bytes as Unicode characters (Greek letters, mathematical signs
// and arrows). Text in a Symbol font is drawn through this table in an installed sans face, so
// that a device context shows "a" in the Symbol font as an alpha wherever it draws text.

#include "platform/core/PlatformTypes.h"

#include <string>
#include <string_view>

namespace plat {

// The Unicode text of bytes in the Symbol font's encoding; bytes without a character there are
// kept as they are.
std::u16string SymbolToUnicode(std::string_view symbolBytes);
// The same for a run held as UTF-8 text: characters up to U+00FF are taken as Symbol bytes
// (other characters are kept). The result is UTF-8.
std::string SymbolRunToUtf8(std::string_view run);

// A font of the Symbol character set or with the face "Symbol" (any case).
bool IsSymbolFont(const LOGFONT& font);
// The font that text in `font` is really drawn in (a Symbol font becomes the sans face "Arial"
// with the default character set; any other font stays), and the text to draw (a Symbol font's
// text through the table; any other text as it is).
LOGFONT DrawableFont(const LOGFONT& font);
std::string DrawableText(const LOGFONT& font, std::string_view text);

} // namespace plat
