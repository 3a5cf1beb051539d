#include "platform/core/LimitText.h"

#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"

#include <charconv>
#include <cmath>

namespace plat {

namespace {

std::string ReplaceDecimalPoint(std::string text, const QLocale& locale)
{
    const std::string point = locale.decimalPoint().toStdString();
    std::size_t dot = text.find('.');
    if (dot != std::string::npos && point != ".")
        text.replace(dot, 1, point);
    return text;
}

void StripTrailing(std::string& text, char c)
{
    while (!text.empty() && text.back() == c)
        text.pop_back();
}

} // namespace

std::string FormatLimitText(double limit, const QLocale& locale)
{
    const double magnitude = std::fabs(limit);
    if (magnitude == 0.0 || (magnitude > 0.0001 && magnitude < 100000.0)) {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), limit, std::chars_format::fixed, 3);
        std::string text = ReplaceDecimalPoint(std::string(buffer, end), locale);
        StripTrailing(text, '0');
        StripTrailing(text, '.');
        StripTrailing(text, ',');
        return text;
    }
    return ReplaceDecimalPoint(FormatScientific(limit, 6), locale);
}

std::string FormatGreaterThanMessage(unsigned messageId, double limit, const QLocale& locale)
{
    std::string message = LoadString(messageId);
    const std::size_t field = message.find("%s");
    if (field != std::string::npos)
        message.replace(field, 2, FormatLimitText(limit, locale));
    return message;
}

} // namespace plat
