#include "platform/core/TextFit.h"

#include <cstdlib>

namespace plat {

std::string FitTextAtWord(const std::string& text, int room,
                          const std::function<int(const std::string&)>& width)
{
    if (room >= 0 && std::abs(width(text)) <= room)
        return text;
    // Cut at the last word boundary that leaves room for the mark, so no word, and no number, is
    // shown shorter than it is.
    static const std::string kMark = "\u2026";
    if (room < 0 || std::abs(width(kMark)) > room)
        return std::string();
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t space = text.find_last_of(" \t", end - 1);
        if (space == std::string::npos)
            break;
        std::string cut = text.substr(0, space + 1) + kMark;
        if (std::abs(width(cut)) <= room)
            return cut;
        end = space;
    }
    return kMark;
}

} // namespace plat
