#include "devices/cooling/CoolingHelpers.h"

#include "platform/core/Strings.h"
#include "thermal/HtcRecords.h"

#include <algorithm>
#include <cstdio>

namespace cooling {

namespace {

std::string TwoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

std::string FormatBounds(unsigned messageId, double low, double high)
{
    static constexpr std::string_view kField = "%.2lf";
    std::string text = plat::LoadString(messageId);
    const double values[] = {low, high};
    std::size_t from = 0;
    for (double value : values) {
        const std::size_t at = text.find(kField, from);
        if (at == std::string::npos)
            break;
        const std::string number = TwoDecimals(value);
        text.replace(at, kField.size(), number);
        from = at + number.size();
    }
    return text;
}

void ScaleCoefficients(SHtcTable& table, double factor)
{
    const int count = std::min(table.count, kHtcTableRows);
    for (int i = 0; i < count; ++i)
        table.alfa[static_cast<std::size_t>(i)] *= factor;
}

} // namespace cooling
