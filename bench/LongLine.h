#pragma once

// A line of letters and digits without a space, as a pasted hash or data dump: no word boundary
// breaks it into screen lines.

#include <string>

inline std::string UnbreakableLine(int characters)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    text.reserve(static_cast<std::size_t>(characters));
    for (int i = 0; i < characters; ++i)
        text += kDigits[(i * 7 + i / 62) % 62];
    return text;
}
