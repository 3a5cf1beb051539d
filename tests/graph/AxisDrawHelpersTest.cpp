#include "graph/DrawHelpers.h"
#include "graph/Graph.h"

#include "tests/graph/AxisTestCanvas.h"

#include "platform/core/GdiConvert.h"

#include <gtest/gtest.h>

#include <set>

namespace {

LOGFONT SymbolFont(int height)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfCharSet = 2;
    plat::SetFaceName(font, "Symbol");
    return font;
}

} // namespace

TEST(SymbolFont, RunsFromEitherEnd)
{
    using Runs = std::vector<graph::TextRun>;
    struct Case {
        const char* text;
        bool right;
        Runs runs;
    };
    const Case cases[] = {
        {"ab<J>cd", false, {{"ab", false}, {"J", true}, {"cd", false}}},
        {"ab<J>cd", true, {{"cd", false}, {"J", true}, {"ab", false}}},
        {"<a>", false, {{"a", true}}},
        {"5 <m", false, {{"5 <m", false}}},
        {"5 <m", true, {{"5 <m", false}}},
        {"a>b", true, {{"a>b", false}}},
        {"a<b>c<d", false, {{"a", false}, {"b", true}, {"c<d", false}}},
        {"a<b>c<d", true, {{"c<d", false}, {"b", true}, {"a", false}}},
        {"", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graph::SplitSymbolRuns(c.text, '<', '>', c.right), c.runs) << c.text;
    // The delimiters are the subset's own.
    EXPECT_EQ(graph::SplitSymbolRuns("x[q]", '[', ']', false), (Runs{{"x", false}, {"q", true}}));
}

TEST(SymbolFont, DrawnRunsStartOrEndAtTheGivenPointInsideTheClip)
{
    for (bool right : {false, true}) {
        AxisTestCanvas canvas(300, 100);
        LOGFONT normal;
        normal.lfHeight = -16;
        plat::SetFaceName(normal, "Arial");
        canvas.dc->SelectFont(normal);
        const std::string text = "Temperature <J> [K]";
        const int width = graph::MeasureSymbolRunText(*canvas.dc, text, '<', '>', SymbolFont(-16));
        EXPECT_GT(width, graph::TextWidthInFont(*canvas.dc, "Temperature  [K]", normal));
        const plat::Rect clip{0, 0, 300, 100};
        graph::DrawSymbolRunText(*canvas.dc, 150, 40, text, '<', '>', SymbolFont(-16), right, &clip);
        EXPECT_EQ(canvas.dc->GetTextAlign(), TA_LEFT | TA_TOP); // the context's state comes back
        canvas.Finish();
        const int leftInk = canvas.CountInk(0, 0, 148, 100);
        const int rightInk = canvas.CountInk(152, 0, 300, 100);
        EXPECT_EQ(leftInk > 0, right);
        EXPECT_EQ(rightInk > 0, !right);
    }

    AxisTestCanvas clipped(300, 100);
    const plat::Rect clip{0, 0, 100, 100};
    graph::DrawSymbolRunText(*clipped.dc, 60, 40, "A long text <abc>", '<', '>', SymbolFont(-16), false,
                             &clip);
    clipped.Finish();
    EXPECT_GT(clipped.CountInk(60, 0, 100, 100), 0);
    EXPECT_EQ(clipped.CountInk(100, 0, 300, 100), 0);
}

TEST(PatternBrushes, TwentyTwoDistinctPatternsInAStableTable)
{
    std::set<plat::Pattern8x8> distinct;
    for (int i = 0; i < graph::kPatternBrushCount; ++i) {
        distinct.insert(graph::PatternBits(i));
        const plat::Brush* brush = graph::GetPatternBrush(i);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->kind, plat::Brush::Kind::Pattern);
        EXPECT_EQ(brush->pattern, graph::PatternBits(i));
        EXPECT_EQ(graph::FindPatternBrush(brush), i);
    }
    EXPECT_EQ(distinct.size(), 22u);
    EXPECT_EQ(graph::GetPatternBrush(-1), nullptr);
    EXPECT_EQ(graph::GetPatternBrush(22), nullptr);
    const plat::Brush elsewhere = *graph::GetPatternBrush(3);
    EXPECT_EQ(graph::FindPatternBrush(&elsewhere), -1);
    EXPECT_EQ(graph::FindPatternBrush(nullptr), -1);

    // The first brush hatches horizontally: its top row in the text colour, the rest background.
    const QImage image = graph::PatternBrushImage(0, RGB(255, 0, 0), RGB(255, 255, 255));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.pixel(x, 0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(x, 4), qRgb(255, 255, 255));
    }
    const QImage vertical = graph::PatternBrushImage(1, RGB(0, 0, 255), RGB(0, 255, 0));
    EXPECT_EQ(vertical.pixel(0, 5), qRgb(0, 0, 255));
    EXPECT_EQ(vertical.pixel(3, 5), qRgb(0, 255, 0));
}

TEST(PatternBrushes, EveryBrushKeepsItsPlaceInTheTable)
{
    // Archives name a graph's brush by its index: each index must keep its pattern. The rows of
    // each brush painted in the text colour, read back from its image (bit 7 is the left pixel).
    const struct {
        const char* name;
        plat::Pattern8x8 ink;
    } brushes[graph::kPatternBrushCount] = {
        {"horizontal", {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"vertical", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {"forward diagonal", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        {"backward diagonal", {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
        {"cross", {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {"diagonal cross", {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
        {"sparse dots", {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
        {"dots 12 %", {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
        {"dots 25 %", {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00}},
        {"checker 50 %", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        {"dense 75 %", {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF}},
        {"dense horizontal", {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
        {"dense vertical", {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
        {"dense forward diagonal", {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
        {"dense backward diagonal", {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}},
        {"dense cross", {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
        {"dense diagonal cross", {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99}},
        {"horizontal bricks", {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
        {"vertical bricks", {0xF8, 0x88, 0x88, 0x88, 0x8F, 0x88, 0x88, 0x88}},
        {"zigzag", {0x18, 0x24, 0x42, 0x81, 0x00, 0x00, 0x00, 0x00}},
        {"dashed horizontal", {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}},
        {"solid", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (int i = 0; i < graph::kPatternBrushCount; ++i) {
        const QImage image = graph::PatternBrushImage(i, RGB(0, 0, 0), RGB(255, 255, 255));
        plat::Pattern8x8 ink{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    ink[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        EXPECT_EQ(ink, brushes[i].ink) << i << " " << brushes[i].name;
    }
}

TEST(PhysicalSizes, HimetricConversions)
{
    AxisTestCanvas himetric(100, 100, true);
    EXPECT_DOUBLE_EQ(HimetricDistance(*himetric.dc, 0, 0, 300, -400), 500.0);
    // Hit distances measure as the dash walk does, below a device pixel too (7/100 mm is about a
    // quarter of a pixel here).
    EXPECT_DOUBLE_EQ(HimetricDistance(*himetric.dc, 10, 10, 17, 10), 7.0);
    EXPECT_DOUBLE_EQ(HimetricDistance(*himetric.dc, 10, 10, 17, 10),
                     himetric.dc->GetMapping().LogicalToHimetricLength(7, 0));
    EXPECT_NEAR(graph::HimetricPen(*himetric.dc, PS_DOT, 100, RGB(1, 2, 3)).width, 100, 10); // via pixels
    EXPECT_EQ(graph::HimetricPen(*himetric.dc, PS_DOT, 100, RGB(1, 2, 3)).style, PS_DOT);

    AxisTestCanvas pixels(100, 100); // MM_TEXT at 96 dpi: 254 = 10 pixels
    EXPECT_EQ(graph::HimetricToLogical(*pixels.dc, 254, -508), QSize(10, -19));
    EXPECT_EQ(graph::HimetricPen(*pixels.dc, PS_SOLID, 254, 0).width, 10);
    EXPECT_NEAR(HimetricDistance(*pixels.dc, 0, 0, 96, 0), 2540.0, 1e-9);
    EXPECT_GT(graph::AverageCharWidth(*pixels.dc), 0);
}
