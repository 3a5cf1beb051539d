#include "platform/core/OneLineText.h"

#include <algorithm>

namespace plat {

namespace {

bool IsLineBreakOrTab(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// C0, DEL and C1.
bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool NeedsChange(char16_t c)
{
    return IsControl(c) || c == 0x2028 || c == 0x2029;
}

// Whether the UTF-8 text holds a character that OneLineText changes: a control character (C1 and
// NEL are C2 80 to C2 9F) or a line or paragraph separator (E2 80 A8, E2 80 A9).
bool NeedsChange(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F)
            return true;
        if (byte == 0xE2 && next == 0x80 && i + 2 < text.size() &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9))
            return true;
    }
    return false;
}

} // namespace

QString OneLineText(const QString& text, int* position)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return NeedsChange(c.unicode()); }))
        return text;
    const qsizetype cursor = position ? *position : -1;
    int moved = 0;
    QString line;
    line.reserve(text.size());
    // Where the run of line breaks and tabs not written yet began (-1: none): it becomes a blank
    // only between two other characters, neither of them a blank.
    qsizetype run = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (IsLineBreakOrTab(c)) {
            if (run < 0)
                run = i;
            continue;
        }
        if (IsControl(c))
            continue;
        if (run >= 0) {
            if (!line.isEmpty() && line.back() != u' ' && c != u' ') {
                line += u' ';
                moved += run < cursor ? 1 : 0;
            }
            run = -1;
        }
        line += QChar(c);
        moved += i < cursor ? 1 : 0;
    }
    if (position)
        *position = moved;
    return line;
}

std::string OneLineText(const std::string& text)
{
    if (!NeedsChange(text))
        return text;
    return OneLineText(QString::fromStdString(text)).toStdString();
}

QString LiteralCaption(const QString& text)
{
    return OneLineText(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::string LiteralCaption(const std::string& text)
{
    return LiteralCaption(QString::fromStdString(text)).toStdString();
}

} // namespace plat
