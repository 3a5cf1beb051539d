// One line of printable text from whatever a file or the clipboard brings: line breaks and tabs as
// one blank, other control characters dropped, a cursor moved with the text before it; captions with
// their '&' doubled; and the line a device context writes and measures.

#include "platform/core/OneLineText.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/DeviceContextExtras.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(OneLineText, BreaksBecomeOneBlankAndControlsGo)
{
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"A\r\nB", "A B"},
        {"A\nB\001C", "A BC"},
        {"A\rB\tC", "A B C"},
        {"A\r\n\r\n\tB", "A B"}, // a run of breaks is one blank
        {"A \r\nB", "A B"},      // beside a blank already there, none more
        {"A\n B", "A B"},
        {"A  B", "A  B"}, // the user's own blanks stay
        {"\r\nA\n", "A"}, // none at either end
        {"\001\037\177", ""},
        {"A\177B", "AB"},                         // DEL
        {"A\302\200B\302\237C", "ABC"},           // C1
        {"A\302\205B", "A B"},                    // NEL is a line break
        {"A\342\200\250B\342\200\251C", "A B C"}, // line and paragraph separators
        {"A\vB\fC", "A B C"},
        {"150\302\260C \342\200\223 R&D", "150\302\260C \342\200\223 R&D"}, // printable: as it is
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::OneLineText(std::string(c.text)), c.line);
        EXPECT_EQ(plat::OneLineText(QString::fromUtf8(c.text)), QString::fromUtf8(c.line));
    }
    // Bytes that are no UTF-8 come back as they were when nothing is to change.
    EXPECT_EQ(plat::OneLineText(std::string("Ocel \350\355")), "Ocel \350\355");
}

TEST(OneLineText, TheCursorStaysAfterTheCharactersBeforeIt)
{
    struct Case {
        const char* text;
        int cursor;
        int moved;
    };
    const Case cases[] = {
        {"xA\r\nBy", 5, 4},                 // after a pasted "A\r\nB": after "xA B"
        {"xA\r\n", 4, 2},                   // a break at the end goes
        {"x\001y", 3, 2},   {"x\ny", 1, 1}, // before the break: before its blank
        {"x\ny", 2, 2},                     // after it: after the blank
        {"\r\nx", 2, 0},    {"abc", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int position = c.cursor;
        plat::OneLineText(QString::fromUtf8(c.text), &position);
        EXPECT_EQ(position, c.moved);
    }
}

TEST(OneLineText, CaptionsShowTheirAmpersands)
{
    EXPECT_EQ(plat::LiteralCaption(std::string("R&D_WIRE.prj")), "R&&D_WIRE.prj");
    EXPECT_EQ(plat::LiteralCaption(std::string("&&\nA&")), "&&&& A&&");
    EXPECT_EQ(plat::LiteralCaption(QStringLiteral("/home/.../R&D")), QStringLiteral("/home/.../R&&D"));
}

// A line with breaks and control characters writes and measures as its one line does.
TEST(OneLineText, DeviceContextsWriteOneLine)
{
    auto draw = [](const std::string& text, unsigned format) {
        QImage image(240, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        if (format == 0) {
            dc.TextOut(4, 4, text);
        } else {
            plat::Rect rect{4, 4, 236, 56};
            plat::DrawText(dc, text, rect, format);
        }
        painter.end();
        return image;
    };
    QImage blank(240, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    for (unsigned format : {0u, unsigned(DT_SINGLELINE | DT_NOPREFIX)}) {
        SCOPED_TRACE(format);
        const QImage line = draw("Grade: A BC", format);
        EXPECT_NE(line, blank);
        EXPECT_EQ(draw("Grade: A\r\nB\001C", format), line);
        EXPECT_EQ(draw("Grade: A\tB\177C\n", format), line);
    }
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    EXPECT_EQ(dc.GetTextExtent("Grade: A\r\nB\001C"), dc.GetTextExtent("Grade: A BC"));
}

} // namespace
