#include "app/TextFormat.h"

#include "platform/core/Strings.h"

std::string FormatFields(const std::string& format, const std::vector<std::string>& texts)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next < texts.size())
                    out += texts[next];
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string FormatStringFields(unsigned id, const std::vector<std::string>& texts)
{
    return FormatFields(plat::LoadString(id), texts);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
