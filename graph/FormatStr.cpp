#include "graph/FormatStr.h"

#include "platform/core/Archive.h"
#include "platform/core/NumberText.h"

namespace graph {

namespace {

constexpr std::uint8_t kFormatRecordVersion = 1;
// Widths and precisions beyond three digits only make huge texts.
constexpr int kMaxDigits = 3;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips at most kMaxDigits digits; false when there are more.
bool SkipDigits(std::string_view text, std::size_t& i)
{
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        if (++digits > kMaxDigits)
            return false;
    }
    return true;
}

// Reads one conversion that starts after a '%'; false when it is not a safe double conversion.
bool ReadDoubleConversion(std::string_view text, std::size_t& i)
{
    while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos)
        ++i;
    if (!SkipDigits(text, i))
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!SkipDigits(text, i))
            return false;
    }
    if (i < text.size() && text[i] == 'l')
        ++i;
    if (i >= text.size() || std::string_view("fFeEgG").find(text[i]) == std::string_view::npos)
        return false;
    ++i;
    return true;
}

} // namespace

bool IsSafeNumberFormat(std::string_view format)
{
    int conversions = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c == '\0')
            return false;
        if (c != '%')
            continue;
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        if (!ReadDoubleConversion(format, i) || ++conversions > 1)
            return false;
    }
    return conversions == 1;
}

std::string CheckedNumberFormat(std::string_view format)
{
    return IsSafeNumberFormat(format) ? std::string(format) : std::string(kFallbackNumberFormat);
}

std::string FormatDouble(std::string_view format, double value)
{
    return plat::FormatWithPoint(CheckedNumberFormat(format), value);
}

} // namespace graph

CFormatStr::CFormatStr() : m_format(graph::kFallbackNumberFormat) {}

CFormatStr::CFormatStr(int fromExponent, int toExponent, std::string_view format)
    : m_from(fromExponent), m_to(toExponent), m_format(graph::CheckedNumberFormat(format))
{
}

const plat::RuntimeClass* CFormatStr::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CFormatStr>("CFormatStr", 1, plat::Object::Class());
    return &cls;
}

void CFormatStr::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(graph::kFormatRecordVersion);
        ar << static_cast<std::int32_t>(m_from) << static_cast<std::int32_t>(m_to) << m_format;
        return;
    }
    ar.ReadVersionByte(graph::kFormatRecordVersion);
    m_from = ar.ReadInt32();
    m_to = ar.ReadInt32();
    SetFormat(ar.ReadString());
}

std::string CFormatStr::Format(double value) const
{
    return graph::FormatDouble(m_format, value);
}

void CFormatStr::SetFormat(std::string_view format)
{
    m_format = graph::CheckedNumberFormat(format);
}
