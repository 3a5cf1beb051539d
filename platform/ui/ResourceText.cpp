#include "platform/ui/ResourceText.h"

#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

namespace plat {

std::string CommandPrompt(unsigned id)
{
    const std::string text = LoadString(id);
    return text.substr(0, text.find('\n'));
}

std::string CommandToolTip(unsigned id)
{
    const std::string text = LoadString(id);
    const std::size_t newline = text.find('\n');
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

std::string FormatText(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t arg = static_cast<std::size_t>(text[i + 1] - '1');
            if (arg < args.size())
                out += IsolatedField(args[arg]);
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string FormatString(unsigned id, const std::vector<std::string>& args)
{
    return FormatText(LoadString(id), args);
}

} // namespace plat
