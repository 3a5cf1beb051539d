#pragma once
// The text through which the boundary-condition classes put numbers, colours and texts into their
// XML files and take them out again, with the file rules fixed in one place: integers "%d", floats
// "%.15e" with at least three exponent digits, colours "0x%x" in lower case, read back with the
// atoi, atof and "%x" rules. No locale is involved.

#include "platform/core/PlatformTypes.h"
#include "platform/store/Xml.h"

#include <optional>
#include <string>
#include <string_view>

namespace ConditionSpace {

class _bstr_t_ex {
public:
    // No text; converts like an empty text.
    _bstr_t_ex() = default;
    explicit _bstr_t_ex(std::string text) : m_text(std::move(text)) {}
    explicit _bstr_t_ex(const char* text) : m_text(text ? text : "") {}
    // An attribute value as the DOM hands it out: an absent attribute (no value) cannot become
    // text and throws plat::ComError, as the readers expect.
    explicit _bstr_t_ex(const std::optional<std::string>& value);
    // Decimal: -1, 0, 51.
    explicit _bstr_t_ex(int value);
    // "%.15e" with at least three exponent digits: 10 gives 1.000000000000000e+001.
    explicit _bstr_t_ex(double value);
    // "0x%x": 0x00FF8080 gives 0xff8080, red gives 0xff.
    explicit _bstr_t_ex(COLORREF colour);
    virtual ~_bstr_t_ex() = default;

    _bstr_t_ex(const _bstr_t_ex&) = default;
    _bstr_t_ex& operator=(const _bstr_t_ex&) = default;

    const std::string& Text() const { return m_text; }
    operator const std::string&() const { return m_text; }

    // atoi of the text: leading blanks, optional sign, digits; 0 when none ("12abc" gives 12).
    int ToInt() const;
    // atof of the text; 0 when no number starts it.
    double ToDouble() const;
    // What "%x" reads: optional "0x", hexadecimal digits. A text without any hexadecimal digit
    // gives 0 (black).
    COLORREF ToHex() const;

private:
    std::string m_text;
};

// Sets the attribute to the text with its line breaks encoded (EncodeLineBreaks): every CR LF, lone
// CR and lone LF becomes the eight characters "0x0D0x0A". A null element or a failed DOM call
// throws plat::ComError.
void SetAttributeWithLineBreaks(const plat::xml::Node& element, std::string_view name, std::string_view text);

// The text with every "0x0D0x0A", and every line break it holds as it stands, replaced by CR LF.
std::string GetTextWithLineBreaks(const _bstr_t_ex& text);

} // namespace ConditionSpace
