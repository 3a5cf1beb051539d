// A user's text in a line of values: isolated, so the direction marks it holds end with it and the
// values after it read as written; and where the line is too long, the first to give way.

#include "platform/core/TextFit.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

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

} // namespace
