#pragma once
// CFormatStr: one number format of an axis, a printf format for one double that applies to a range
// of decimal exponents. Every format is checked when it is set: only literal text with one
// floating-point conversion is accepted, anything else becomes the fallback "%.4g", so no text
// from a file, a dialog or automation ever reaches printf unchecked.

#include "platform/core/RuntimeClass.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Archive;
}

namespace graph {

// The format used where none applies and in place of a refused one.
inline constexpr const char* kFallbackNumberFormat = "%.4g";

// Whether the text is literal text ("%%" for a percent sign) plus exactly one conversion of a
// double: flags "-+ #0", a width and a precision of at most three digits each (no '*'), an
// optional 'l', and one of f F e E g G.
bool IsSafeNumberFormat(std::string_view format);
// The format when it is safe, else the fallback.
std::string CheckedNumberFormat(std::string_view format);
// The value formatted by a format (checked here again; an unsafe one formats with the fallback).
std::string FormatDouble(std::string_view format, double value);

} // namespace graph

class CFormatStr : public plat::Object {
public:
    // Exponents 0..0, "%.4g".
    CFormatStr();
    CFormatStr(int fromExponent, int toExponent, std::string_view format);
    CFormatStr(const CFormatStr&) = default;
    CFormatStr& operator=(const CFormatStr&) = default;
    ~CFormatStr() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, from exponent, to exponent, format string. A format read is checked
    // like any other; another version raises badSchema.
    void Serialize(plat::Archive& ar) override;

    std::unique_ptr<CFormatStr> Clone() const { return std::make_unique<CFormatStr>(*this); }

    // from <= exponent <= to.
    bool Covers(int exponent) const { return m_from <= exponent && exponent <= m_to; }
    std::string Format(double value) const;

    int GetFrom() const { return m_from; }
    int GetTo() const { return m_to; }
    void SetRange(int fromExponent, int toExponent)
    {
        m_from = fromExponent;
        m_to = toExponent;
    }
    const std::string& GetFormat() const { return m_format; }
    // Stores the checked format (the fallback in place of an unsafe one).
    void SetFormat(std::string_view format);

private:
    int m_from = 0;
    int m_to = 0;
    std::string m_format;
};
