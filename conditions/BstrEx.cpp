#include "conditions/BstrEx.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"
#include "platform/core/NumberText.h"

namespace ConditionSpace {

_bstr_t_ex::_bstr_t_ex(const std::optional<std::string>& value)
{
    if (!value)
        throw plat::ComError("The value cannot be converted to text.");
    m_text = *value;
}

_bstr_t_ex::_bstr_t_ex(int value) : m_text(plat::IntToText(value)) {}

_bstr_t_ex::_bstr_t_ex(double value) : m_text(plat::DoubleToText(value)) {}

_bstr_t_ex::_bstr_t_ex(COLORREF colour) : m_text(plat::ColourToText(colour)) {}

int _bstr_t_ex::ToInt() const
{
    return plat::TextToInt(m_text);
}

double _bstr_t_ex::ToDouble() const
{
    return plat::TextToDouble(m_text);
}

COLORREF _bstr_t_ex::ToHex() const
{
    return plat::TextToColour(m_text).value_or(0);
}

void SetAttributeWithLineBreaks(const plat::xml::Node& element, std::string_view name, std::string_view text)
{
    element.SetAttribute(name, EncodeLineBreaks(text));
}

std::string GetTextWithLineBreaks(const _bstr_t_ex& text)
{
    return DecodeLineBreaks(text.Text());
}

} // namespace ConditionSpace
