#pragma once
// Text conversions between the program's UTF-8 strings and the encodings of the graph archive:
// the 8-bit Windows-1250 code page and UTF-16.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Decodes 8-bit Windows-1250 text. The five bytes the code page leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) decode to the C1 control of the same value, so every byte string survives a
// round trip through Utf8ToWindows1250.
std::string Windows1250ToUtf8(std::string_view bytes);

// Encodes UTF-8 text in Windows-1250, or nothing when a character has no place in the code page
// or the text is not valid UTF-8.
std::optional<std::string> Utf8ToWindows1250(std::string_view utf8);

// Decodes the UTF-8 code point at pos and advances pos; an invalid sequence (bad lead or
// continuation byte, overlong form, surrogate, beyond U+10FFFF) consumes one byte and yields nothing.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& pos);

// UTF-8 to UTF-16 (surrogate pairs above U+FFFF); every byte of an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace plat
