// A user's text in a line of values: isolated, so the direction marks it holds end with it and the
// values after it read as written; and where the line is too long, the first to give way.

#include "platform/core/TextFit.h"

#include "platform/core/OneLineText.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where each character of the line stands, from the left, laid out as a line of a graph is.
std::vector<double> VisualPositions(const QString& line)
{
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(100000);
    layout.endLayout();
    std::vector<double> x;
    for (int i = 0; i < line.size(); ++i)
        x.push_back(row.cursorToX(i));
    return x;
}

TEST(TextFit, AnIsolatedTextKeepsItsDirectionToItself)
{
    struct Case {
        const char* what;
        const char* name;
    };
    const Case cases[] = {
        {"a right-to-left override", "SAE\u202E 1008"},
        {"a right-to-left embedding", "SAE\u202B 1008"},
        {"a close of an isolate it never opened, then an override", "SAE\u2069\u202E 1008"},
        {"Hebrew, and an isolate it leaves open", "\u05E4\u05DC\u05D3\u05D4\u2067 1008"},
        {"Hebrew", "\u05E4\u05DC\u05D3\u05D4"},
        {"Arabic", "\u0641\u0648\u0644\u0627\u0630"},
    };
    const QString values = ", 90.00 m/s, 150x150 mm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string isolated = plat::IsolatedText(c.name);
        EXPECT_EQ(isolated.rfind("\u2068", 0), 0u);
        const QString line = QString::fromStdString(isolated) + values;
        const std::vector<double> x = VisualPositions(line);
        // The values' characters stand left to right as typed.
        for (int i = line.size() - values.size(); i + 1 < line.size(); ++i)
            EXPECT_LT(x[i], x[i + 1]) << "at \"" << line.mid(i, 2).toStdString() << "\"";
    }
    EXPECT_EQ(plat::IsolatedText(""), "");
}

// Measured in characters, the isolates' marks taking no room, as on the screen.
int Characters(const std::string& text)
{
    QString line = QString::fromStdString(text);
    line.remove(QChar(0x2068)).remove(QChar(0x2067)).remove(QChar(0x2069));
    return static_cast<int>(line.size());
}

TEST(TextFit, TheUsersTextsGiveWayBeforeTheValues)
{
    using plat::IsolatedText;
    struct Case {
        const char* what;
        std::string line;
        int room;
        std::string shown;
    };
    const std::string values = ", 90.00 m/s";
    const Case cases[] = {
        {"a name cut at a character, the values whole", IsolatedText("Slow cooling of SAE 1008") + values, 20,
         IsolatedText("Slow coo\u2026") + values},
        {"the longer name first",
         IsolatedText("Slow cooling of SAE 1008") + values + ", " + IsolatedText("150x150"), 30,
         IsolatedText("Slow cool\u2026") + values + ", " + IsolatedText("150x150")},
        {"both, where one is not enough",
         IsolatedText("Slow cooling") + values + ", " + IsolatedText("150x150"), 20,
         IsolatedText("Sl\u2026") + values + ", " + IsolatedText("15\u2026")},
        {"an isolate the kept start opens is closed before the mark",
         IsolatedText("SAE\u2067 1008 slow") + values, 17, IsolatedText("SAE\u2067 1\u2069\u2026") + values},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::FitTextAtWord(c.line, c.room, Characters), c.shown);
        EXPECT_LE(Characters(c.shown), c.room);
    }
}

using Measure = std::function<int(const std::string&)>;

// The fit found the plain way: each candidate in the order the rule prefers them, measured whole,
// the first that fits. The users' texts in the lines it is given hold no isolate of their own.
std::string StepwiseFit(const std::string& given, int room, const Measure& width)
{
    const std::string mark = "\u2026";
    const std::string open = "\u2068";
    const std::string close = "\u2069";
    auto fits = [&](const std::string& s) { return room >= 0 && std::abs(width(s)) <= room; };
    const std::string text = plat::OneLineText(given);
    if (fits(text))
        return text;
    std::string tight;
    const std::size_t first = text.find_first_not_of(' ');
    for (std::size_t i = first; i < text.size(); ++i)
        if (text[i] != ' ' || tight.back() != ' ')
            tight += text[i];
    if (!tight.empty() && tight.back() == ' ')
        tight.pop_back();
    const std::string indented = first == std::string::npos ? std::string() : text.substr(0, first) + tight;
    if (fits(indented))
        return indented;
    if (fits(tight))
        return tight;
    if (!fits(mark))
        return std::string();
    // Each user's text kept to its first `kept` characters and the mark.
    auto characters = [](const std::string& s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    auto shortened = [&](std::size_t kept) {
        std::string line;
        std::size_t from = 0;
        for (std::size_t at = tight.find(open); at != std::string::npos; at = tight.find(open, from)) {
            const std::size_t begin = at + open.size();
            const std::size_t end = tight.find(close, begin);
            if (end == std::string::npos)
                break;
            std::string part = tight.substr(begin, end - begin);
            if (static_cast<std::size_t>(characters(part)) > kept) {
                std::size_t cut = 0;
                for (std::size_t n = 0; cut < part.size(); ++cut)
                    if ((part[cut] & 0xC0) != 0x80 && n++ == kept)
                        break;
                part = part.substr(0, cut) + mark;
            }
            line += tight.substr(from, begin - from) + part;
            from = end;
        }
        return line + tight.substr(from);
    };
    if (shortened(0) != tight && fits(shortened(0)))
        for (std::size_t kept = tight.size(); kept-- > 0;)
            if (shortened(kept) != tight && fits(shortened(kept)))
                return shortened(kept);
    for (std::size_t end = tight.size(); end-- > 0;)
        if (tight[end] == ' ' && fits(tight.substr(0, end + 1) + mark))
            return tight.substr(0, end + 1) + mark;
    return mark;
}

TEST(TextFit, ALineIsCutWhereMeasuringEveryCandidateWouldCutIt)
{
    using plat::IsolatedText;
    const std::string lines[] = {
        "",
        "   ",
        "x",
        "ab ab ab ab ab ab ab ab ab ab ab ab",
        "WithoutAnySpace0123456789",
        "  indented, with blanks after it  ",
        "Re     =   315 MPa,  Rm  =  420 MPa",
        "Rolling\nschedule\r\nfor stand\t12",
        "Walzplan f\u00FCr Ger\u00FCst 12 \u2013 \u00D6lk\u00FChlung",
        "\u05E7\u05D5\u05E8\u05E8 150 \u05DE\u05DE",
        IsolatedText("Slow cooling of SAE 1008") + ", 90.00 m/s, " + IsolatedText("150x150 mm"),
        "Slab " + IsolatedText("\u05E4\u05DC\u05D3\u05D4 12") + " at 985 C",
        "speed 12 m/s \u2068SAE 1008 left open",
        "SAE\u2069 1008 slow cooling",
    };
    const std::pair<const char*, Measure> measures[] = {
        {"characters", Characters},
        {"blanks half as wide as the rest",
         [](const std::string& s) {
             return 2 * Characters(s) - static_cast<int>(std::count(s.begin(), s.end(), ' '));
         }},
        {"characters to the left", [](const std::string& s) { return -Characters(s); }},
    };
    for (const auto& [what, width] : measures)
        for (const std::string& line : lines)
            for (int room = -2; room <= 2 * static_cast<int>(line.size()) + 2; ++room) {
                SCOPED_TRACE(std::string(what) + ", \"" + line + "\" in " + std::to_string(room));
                EXPECT_EQ(plat::FitTextAtWord(line, room, width), StepwiseFit(line, room, width));
            }
}

TEST(TextFit, ALongLineOfShortWordsIsMeasuredAFewTimesOver)
{
    std::string words;
    for (int i = 0; words.size() < 100000; ++i)
        words += i == 0 ? "ab" : " ab";
    const std::string isolated = plat::IsolatedText(words) + ", 90.00 m/s";
    struct Case {
        const std::string* line;
        int room;
    };
    const Case cases[] = {{&words, -1},    {&words, 0},     {&words, 10},       {&words, 50000},
                          {&words, 99998}, {&isolated, 10}, {&isolated, 50000}, {&isolated, 200}};
    for (const Case& c : cases) {
        const double n = static_cast<double>(c.line->size());
        SCOPED_TRACE(std::to_string(c.line->size()) + " characters in " + std::to_string(c.room));
        double measured = 0;
        const std::string shown = plat::FitTextAtWord(*c.line, c.room, [&measured](const std::string& s) {
            const int characters = Characters(s);
            measured += characters;
            return characters;
        });
        EXPECT_LE(measured, 2 * n * std::log2(n));
        EXPECT_LE(Characters(shown), std::max(c.room, 0));
        // Nothing shorter than the fit needs: a word more ("ab ") would not fit.
        if (c.room > 0) {
            EXPECT_GT(Characters(shown) + 3, c.room);
        }
    }
}

// A user's text set into a sentence is isolated only where it could turn the words around it: a
// left-to-right text stays byte for byte as it was, and one isolated as a whole is not isolated
// twice.
TEST(TextFit, OnlyATextThatCouldTurnTheWordsAroundItIsIsolated)
{
    using plat::IsolatedText;
    struct Case {
        const char* what;
        std::string text;
        std::string set;
    };
    const Case cases[] = {
        {"left to right", "SAE 1008 (slow) 12.5%", "SAE 1008 (slow) 12.5%"},
        {"a left-to-right mark", "SAE\u200E 1008", "SAE\u200E 1008"},
        {"a right-to-left mark", "SAE\u200F 1008", IsolatedText("SAE\u200F 1008")},
        {"Arabic digits", "\u0661\u0662", IsolatedText("\u0661\u0662")},
        {"a left-to-right override", "\u202DSAE", IsolatedText("\u202DSAE")},
        {"isolated as a whole", IsolatedText("\u05E4\u05DC\u05D3\u05D4"),
         IsolatedText("\u05E4\u05DC\u05D3\u05D4")},
        {"isolated, then more", IsolatedText("\u05E4") + "\u05DC",
         IsolatedText(IsolatedText("\u05E4") + "\u05DC")},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsolatedIfDirectional(c.text), c.set) << c.what;
}

// A file's name or path set into a text of the program's: each name in it isolated on its own where
// it could turn what follows, and the endings the program gives its files (".doc", a mill type's
// "_WIRE") left outside, so an override in the name turns neither them nor the separators.
TEST(TextFit, AFileNameKeepsTheProgramsEndingOutsideTheName)
{
    using plat::IsolatedText;
    const std::string name = "SAE \u202E1008 X";
    struct Case {
        const char* what;
        std::string text;
        std::string set;
    };
    const Case cases[] = {
        {"left to right", "/home/her/Reports/SAE 1008.doc", "/home/her/Reports/SAE 1008.doc"},
        {"an override in the name", name + ".doc", IsolatedText(name) + ".doc"},
        {"a mill type's suffix and an ending", name + "_WIRE.prj", IsolatedText(name) + "_WIRE.prj"},
        {"a path", "/home/her/" + name + "/" + name + ".tmp",
         "/home/her/" + IsolatedText(name) + "/" + IsolatedText(name) + ".tmp"},
        {"no ending", name, IsolatedText(name)},
        {"a name that starts with a dot", "." + name, IsolatedText("." + name)},
        {"an underscore then small letters is the name's", name + "_wire", IsolatedText(name + "_wire")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsolatedFileName(c.text), c.set) << c.what;
    // As a field of a message, a path is set so; another text is isolated whole.
    EXPECT_EQ(plat::IsolatedField("/r/" + name + ".doc"), IsolatedText("/r/" + IsolatedText(name) + ".doc"));
    EXPECT_EQ(plat::IsolatedField(name + ".doc"), IsolatedText(name + ".doc"));
}

// A message too long for its room has its longest runs cut in their middle, their starts and ends
// kept: the users' texts isolated in it and the runs without a blank first, so the sentence around
// them stays whole; then, for a text of many short words, its longest lines.
TEST(TextFit, AMessageKeepsItsSentenceAndTheEndsOfWhatItQuotes)
{
    using plat::IsolatedText;
    const std::string path = "/home/user/" + std::string(200, 'a') + "/Plan_WIRE.prj";
    const std::string name = "\u202E" + std::string(100, 'b') + " " + std::string(100, 'c');
    std::string words;
    while (words.size() < 400)
        words += "ab ";
    struct Case {
        const char* what;
        std::string text;
        std::size_t room; // characters
        std::string shown;
    };
    const Case cases[] = {
        {"a message that fits", "The file " + path + " cannot be read.", 1000,
         "The file " + path + " cannot be read."},
        {"a path without a blank", "The file " + path + " cannot be read.", 60,
         "The file /home/user/aaaaaa\u2026aaa/Plan_WIRE.prj cannot be read."},
        {"a name isolated in it, blanks and an override in the name",
         "Process " + IsolatedText(name) + " is open.", 40,
         "Process \u2068" + IsolatedText("\u202Ebbbbbbbbbb") + "\u2026" + "ccccccccccc\u2069 is open."},
        {"many short words", "Save " + words + "?\nNo other line.", 60,
         "Save ab ab ab ab ab ab\u2026ab ab ab ab ab ab ab ?\nNo other line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fits = [&](const std::string& text) {
            return static_cast<std::size_t>(Characters(text)) <= c.room;
        };
        EXPECT_EQ(plat::CutInTheirMiddle(c.text, fits), c.shown);
    }
}

} // namespace
