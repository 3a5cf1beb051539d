#include "platform/core/TextFit.h"

#include "platform/core/CodePage.h"
#include "platform/core/OneLineText.h"

#include <QChar>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace plat {

namespace {

constexpr const char* kBlanks = " \t";

// The text with the runs of blanks that space out its columns closed up to one blank each, without
// the blanks after its last word and, unless `indented`, without those before its first.
std::string CloseUpBlanks(const std::string& text, bool indented)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    std::string tight = indented ? text.substr(0, first) : std::string();
    bool blank = false;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t') {
            blank = true;
            continue;
        }
        if (blank)
            tight += ' ';
        blank = false;
        tight += text[i];
    }
    return tight;
}

// The isolates in UTF-8: the three that open one (left-to-right, right-to-left, first strong) and
// the one that closes it. None of their bytes starts or continues another character.
constexpr std::string_view kOpenIsolates[] = {"\u2066", "\u2067", "\u2068"};
constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopIsolate = "\u2069";
constexpr std::size_t kIsolateBytes = 3;

bool OpensIsolate(std::string_view text, std::size_t at)
{
    for (std::string_view open : kOpenIsolates)
        if (text.substr(at, kIsolateBytes) == open)
            return true;
    return false;
}

bool ClosesIsolate(std::string_view text, std::size_t at)
{
    return text.substr(at, kIsolateBytes) == kPopIsolate;
}

// The text with every isolate it opens closed at its end and each close without an open one left
// out: put between an isolate's marks, it ends where they do.
std::string BalancedIsolates(std::string_view text)
{
    std::string balanced;
    balanced.reserve(text.size());
    int open = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (OpensIsolate(text, i)) {
            ++open;
        } else if (ClosesIsolate(text, i)) {
            if (open == 0) {
                i += kIsolateBytes;
                continue;
            }
            --open;
        }
        balanced += text[i++];
    }
    for (; open > 0; --open)
        balanced += kPopIsolate;
    return balanced;
}

bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The user's texts a line holds isolated (IsolatedText): the bytes between each first strong
// isolate that stands outside any other and its close.
struct IsolatedPart {
    std::size_t from;
    std::size_t to;
    std::size_t characters;
};

std::vector<IsolatedPart> IsolatedParts(std::string_view line)
{
    std::vector<IsolatedPart> parts;
    int depth = 0;
    bool inPart = false;
    for (std::size_t i = 0; i < line.size();) {
        if (depth == 0 && OpensIsolate(line, i)) {
            ++depth;
            inPart = line.substr(i, kIsolateBytes) == kFirstStrongIsolate;
            i += kIsolateBytes;
            if (inPart)
                parts.push_back({i, i, 0});
            continue;
        }
        if (depth == 1 && ClosesIsolate(line, i)) {
            --depth;
            if (inPart)
                parts.back().to = i;
            inPart = false;
            i += kIsolateBytes;
            continue;
        }
        if (OpensIsolate(line, i))
            ++depth;
        else if (ClosesIsolate(line, i) && depth > 0)
            --depth;
        if (inPart && StartsCharacter(line[i]))
            ++parts.back().characters;
        ++i;
    }
    // A part left open runs to the end of the line, with nothing after it to keep whole.
    if (inPart)
        parts.pop_back();
    return parts;
}

// The line with each isolated part longer than `kept` characters cut to its first `kept` and the
// mark; what the kept start opens is closed before the mark, as the whole part closed it.
std::string ShortenIsolatedParts(std::string_view line, const std::vector<IsolatedPart>& parts,
                                 std::size_t kept, std::string_view mark)
{
    std::string shortened;
    std::size_t from = 0;
    for (const IsolatedPart& part : parts) {
        if (part.characters <= kept)
            continue;
        std::size_t end = part.from;
        for (std::size_t n = 0; end < part.to; ++end)
            if (StartsCharacter(line[end]) && n++ == kept)
                break;
        shortened.append(line.substr(from, part.from - from));
        shortened += BalancedIsolates(line.substr(part.from, end - part.from));
        shortened.append(mark);
        from = part.to;
    }
    shortened.append(line.substr(from));
    return shortened;
}

bool HoldsDirections(std::string_view text)
{
    // A byte that starts no character is taken alone, as no character that sets a direction.
    for (std::size_t i = 0; i < text.size();) {
        if (const std::optional<char32_t> c = NextCodePoint(text, i); c && TakesOrSetsDirection(*c))
            return true;
    }
    return false;
}

// Whether the text opens an isolate at its start that its last character closes, every isolate
// between them closed too.
bool IsolatedAsAWhole(std::string_view text)
{
    if (!OpensIsolate(text, 0))
        return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (OpensIsolate(text, i)) {
            ++depth;
        } else if (ClosesIsolate(text, i)) {
            if (--depth == 0)
                return i + kIsolateBytes == text.size();
        } else {
            ++i;
            continue;
        }
        i += kIsolateBytes;
    }
    return false;
}

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The byte where the text's character number `n` starts (its end where it has fewer).
std::size_t ByteOfCharacter(std::string_view text, std::size_t n)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i]) && n-- == 0)
            return i;
    }
    return text.size();
}

// The text's first and last characters, `kept` of them in all, around the mark; each piece closes
// the isolates it opens and keeps its own direction to itself, as the whole text did.
std::string MiddleCut(std::string_view text, std::size_t kept, std::string_view mark)
{
    const std::size_t characters = CharacterCount(text);
    if (characters <= kept)
        return std::string(text);
    const std::size_t head = ByteOfCharacter(text, (kept + 1) / 2);
    const std::size_t tail = ByteOfCharacter(text, characters - kept / 2);
    std::string cut = IsolatedIfDirectional(BalancedIsolates(text.substr(0, head)));
    cut.append(mark);
    cut += IsolatedIfDirectional(BalancedIsolates(text.substr(tail)));
    return cut;
}

// A stretch of a message that may be cut in its middle, in bytes.
struct Run {
    std::size_t from;
    std::size_t to;
    std::size_t characters;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The users' texts isolated in the message that hold no isolate of their own, and the runs without
// a blank outside them, in the order of the text.
std::vector<Run> CuttableRuns(std::string_view text)
{
    struct Open {
        std::size_t content;
        bool holdsIsolates;
    };
    std::vector<Open> open;
    std::vector<Run> isolated;
    for (std::size_t i = 0; i < text.size();) {
        if (OpensIsolate(text, i)) {
            if (!open.empty())
                open.back().holdsIsolates = true;
            open.push_back({i + kIsolateBytes, false});
            i += kIsolateBytes;
        } else if (ClosesIsolate(text, i)) {
            if (!open.empty()) {
                if (!open.back().holdsIsolates)
                    isolated.push_back(
                        {open.back().content, i,
                         CharacterCount(text.substr(open.back().content, i - open.back().content))});
                open.pop_back();
            }
            i += kIsolateBytes;
        } else {
            ++i;
        }
    }
    std::sort(isolated.begin(), isolated.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
    std::vector<Run> runs;
    std::size_t next = 0; // the next isolated text
    std::size_t start = std::string_view::npos;
    auto endWord = [&](std::size_t at) {
        if (start != std::string_view::npos)
            runs.push_back({start, at, CharacterCount(text.substr(start, at - start))});
        start = std::string_view::npos;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (next < isolated.size() && i == isolated[next].from) {
            endWord(i - kIsolateBytes);
            runs.push_back(isolated[next]);
            i = isolated[next++].to;
            continue;
        }
        if (OpensIsolate(text, i) || ClosesIsolate(text, i)) {
            endWord(i);
            i += kIsolateBytes;
            continue;
        }
        if (IsBlank(text[i])) {
            endWord(i);
        } else if (start == std::string_view::npos) {
            start = i;
        }
        ++i;
    }
    endWord(text.size());
    return runs;
}

// The text with each run longer than `kept` characters cut in its middle to that many.
std::string CutRuns(std::string_view text, const std::vector<Run>& runs, std::size_t kept,
                    std::string_view mark)
{
    std::string cut;
    std::size_t from = 0;
    for (const Run& run : runs) {
        if (run.characters <= kept)
            continue;
        cut.append(text.substr(from, run.from - from));
        cut += MiddleCut(text.substr(run.from, run.to - run.from), kept, mark);
        from = run.to;
    }
    cut.append(text.substr(from));
    return cut;
}

// The largest number below `longest` for which `fitsWith` holds (it holds for every smaller one where
// it holds for one), found by halving; none where it does not hold even for none.
std::optional<std::size_t> MostThatFit(std::size_t longest, const std::function<bool(std::size_t)>& fitsWith)
{
    if (longest == 0 || !fitsWith(0))
        return std::nullopt;
    std::size_t low = 0;        // fits
    std::size_t high = longest; // the text as it is, which does not
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (fitsWith(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

// The largest number of characters each run may keep for the text to fit, or none where not even
// their marks alone fit.
std::optional<std::size_t> MostKept(std::string_view text, const std::vector<Run>& runs,
                                    const std::function<bool(const std::string&)>& fits,
                                    std::string_view mark)
{
    std::size_t longest = 0;
    for (const Run& run : runs)
        longest = std::max(longest, run.characters);
    return MostThatFit(longest, [&](std::size_t kept) { return fits(CutRuns(text, runs, kept, mark)); });
}

} // namespace

std::string IsolatedText(const std::string& text)
{
    if (text.empty())
        return text;
    return std::string(kFirstStrongIsolate) + BalancedIsolates(text) + std::string(kPopIsolate);
}

bool TakesOrSetsDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

std::string IsolatedIfDirectional(const std::string& text)
{
    if (!HoldsDirections(text) || IsolatedAsAWhole(text))
        return text;
    return IsolatedText(text);
}

std::string IsolatedFileName(const std::string& text)
{
    if (!HoldsDirections(text))
        return text;
    std::string isolated;
    for (std::size_t from = 0;;) {
        const std::size_t slash = text.find('/', from);
        const std::string_view part = std::string_view(text).substr(
            from, slash == std::string::npos ? std::string::npos : slash - from);
        std::size_t ending = part.size();
        if (const std::size_t dot = part.rfind('.'); dot != std::string_view::npos && dot > 0)
            ending = dot;
        if (const std::size_t mark = part.substr(0, ending).rfind('_');
            mark != std::string_view::npos && mark > 0 && ending - mark > 2 &&
            std::all_of(part.begin() + static_cast<std::ptrdiff_t>(mark) + 1,
                        part.begin() + static_cast<std::ptrdiff_t>(ending),
                        [](char c) { return c >= 'A' && c <= 'Z'; }))
            ending = mark;
        isolated += IsolatedIfDirectional(std::string(part.substr(0, ending)));
        isolated.append(part.substr(ending));
        if (slash == std::string::npos)
            return isolated;
        isolated += '/';
        from = slash + 1;
    }
}

std::string IsolatedField(const std::string& text)
{
    return IsolatedIfDirectional(text.starts_with('/') ? IsolatedFileName(text) : text);
}

std::string CutInTheirMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    if (fits(text))
        return text;
    static const std::string kMark = "\u2026";
    const std::vector<Run> runs = CuttableRuns(text);
    if (const std::optional<std::size_t> kept = MostKept(text, runs, fits, kMark))
        return CutRuns(text, runs, *kept, kMark);
    // Too many words: the lines give way.
    std::vector<Run> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back({from, end, CharacterCount(std::string_view(text).substr(from, end - from))});
        from = end + 1;
    }
    return CutRuns(text, lines, MostKept(text, lines, fits, kMark).value_or(0), kMark);
}

std::string CutRunsLongerThan(const std::string& text, std::size_t most)
{
    return CutRuns(text, CuttableRuns(text), most, "\u2026");
}

std::string FitTextAtWord(const std::string& given, int room,
                          const std::function<int(const std::string&)>& width)
{
    const std::string text = OneLineText(given);
    auto fits = [&](const std::string& candidate) { return room >= 0 && std::abs(width(candidate)) <= room; };
    if (fits(text))
        return text;
    // Blanks give way before words do: a row laid out in columns ("Re     =   315 MPa") shows its
    // value whole with one blank between the words, then without its indent, before a word goes.
    const std::string indented = CloseUpBlanks(text, true);
    if (indented != text && fits(indented))
        return indented;
    const std::string tight = CloseUpBlanks(text, false);
    if (tight != indented && fits(tight))
        return tight;
    static const std::string kMark = "\u2026";
    if (!fits(kMark))
        return std::string();
    // The users' texts give way before the values around them: as many of their characters as
    // leave room, found by halving.
    const std::vector<IsolatedPart> parts = IsolatedParts(tight);
    std::size_t longest = 0;
    for (const IsolatedPart& part : parts)
        longest = std::max(longest, part.characters);
    if (const std::optional<std::size_t> most = MostThatFit(
            longest, [&](std::size_t kept) { return fits(ShortenIsolatedParts(tight, parts, kept, kMark)); }))
        return ShortenIsolatedParts(tight, parts, *most, kMark);
    // Cut at the last word boundary that leaves room for the mark, so no word, and no number, is
    // shown shorter than it is. More words never take less room, so that boundary is found by
    // halving over them: a line of many short words is measured a few dozen times, not once for
    // every word it gives up.
    std::vector<std::size_t> cuts; // the length of the line up to and with each of its blanks
    for (std::size_t i = 0; i < tight.size(); ++i)
        if (tight[i] == ' ')
            cuts.push_back(i + 1);
    auto cutAt = [&](std::size_t k) { return tight.substr(0, cuts[k]) + kMark; };
    std::size_t fitting = 0;        // the cuts before this one fit
    std::size_t over = cuts.size(); // this one and those after it do not
    while (fitting < over) {
        const std::size_t middle = fitting + (over - fitting) / 2;
        if (fits(cutAt(middle)))
            fitting = middle + 1;
        else
            over = middle;
    }
    return fitting == 0 ? kMark : cutAt(fitting - 1);
}

} // namespace plat
