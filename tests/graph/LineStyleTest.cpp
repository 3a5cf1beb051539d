#include "graph/LineStyle.h"
#include "graph/Mark.h"

#include "tests/graph/ArchiveBytes.h"
#include "tests/graph/AxisTestCanvas.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CLineStyle Style(const std::string& text)
{
    CLineStyle style;
    style.SetStyle(text);
    return style;
}

bool InkAround(const AxisTestCanvas& canvas, int x, int row)
{
    return canvas.CountInk(x, row - 1, x + 1, row + 2) > 0;
}

} // namespace

TEST(LineStyle, ParsingPatternTexts)
{
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        int parts;
    };
    const Case cases[] = {
        {"Dotted|125|1|125|0", true, "Dotted", 2},
        {"Dashed and dotted|400|1|200|0|100|1|200|0", true, "Dashed and dotted", 4},
        {"Trailing|300|1|", true, "Trailing", 1},
        {"Partial|125|1|abc", true, "Partial", 1},
        {"On flag 7|50|7", true, "On flag 7", 1},
        {"NoBar", false, "kept", 0},
        {"Name|", false, "Name", 0},
        {"Letters|x|1", false, "Letters", 0},
        {"Zero|0|1|100|0", false, "Zero", 0}, // a zero length would never advance
        {"Negative|-5|1", false, "Negative", 0},
    };
    for (const Case& c : cases) {
        CLineStyle style;
        style.SetName("kept");
        EXPECT_EQ(style.SetStyle(c.text), c.ok) << c.text;
        EXPECT_EQ(style.GetName(), c.name) << c.text;
        EXPECT_EQ(style.GetPartCount(), c.parts) << c.text;
        EXPECT_EQ(style.IsSolid(), !c.ok) << c.text;
    }
    const CLineStyle dotted = Style("Dotted|125|1|125|0");
    EXPECT_EQ(dotted.GetParts()[0].length, 125);
    EXPECT_TRUE(dotted.GetParts()[0].on);
    EXPECT_FALSE(dotted.GetParts()[1].on);
    EXPECT_TRUE(Style("On flag 7|50|7").GetParts()[0].on);

    CLineStyle added;
    EXPECT_FALSE(added.AddPart(0, true));
    EXPECT_TRUE(added.AddPart(10, true));
    EXPECT_EQ(added.GetPartCount(), 1);
}

TEST(LineStyle, SharedDefaults)
{
    const char* names[] = {"", "Dotted", "Dashed", "Dashed and dotted"};
    const int parts[] = {0, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        const CLineStyle* style = graph::GetDefaultLineStyle(i);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style, graph::GetDefaultLineStyle(i));
        EXPECT_EQ(style->GetName(), names[i]);
        EXPECT_EQ(style->GetPartCount(), parts[i]);
        EXPECT_EQ(style->IsSolid(), i == 0);
    }
    EXPECT_EQ(graph::GetDefaultLineStyle(2)->GetParts()[0].length, 700);
    EXPECT_EQ(graph::GetDefaultLineStyle(4), nullptr);
    EXPECT_EQ(graph::GetDefaultLineStyle(-1), nullptr);

    CLineStyle style = Style("Dotted|125|1|125|0");
    EXPECT_TRUE(style.SetDefault(0));
    EXPECT_TRUE(style.IsSolid());
    EXPECT_EQ(style.GetPartCount(), 0);
    EXPECT_FALSE(style.SetDefault(4));
    EXPECT_FALSE(style.LoadStyle(1)); // no such string
    EXPECT_EQ(style.GetPartCount(), 0);
}

TEST(LineStyle, Equality)
{
    CLineStyle solidWithParts = Style("A|100|1|50|0");
    solidWithParts.SetSolid(true);
    struct Case {
        CLineStyle a, b;
        bool equal;
    };
    const Case cases[] = {
        {Style("Dotted|125|1|125|0"), Style("Other name|125|1|125|0"), true},
        {CLineStyle(), solidWithParts, true},
        {CLineStyle(), Style("Dotted|125|1|125|0"), false},
        {Style("A|125|1|125|0"), Style("A|125|1|125|1"), false},
        {Style("A|125|1|125|0"), Style("A|125|1"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
        EXPECT_EQ(c.b.IsEqual(c.a), c.equal);
    }
}

TEST(LineStyle, DottedFiveMillimetresOnHimetric)
{
    AxisTestCanvas canvas(400, 400, true);
    CLineStyle dotted = Style("Dotted|125|1|125|0");
    canvas.dc->SelectPen(plat::Pen{PS_SOLID, 0, 0, {}});
    dotted.DrawLine(*canvas.dc, 1000, 5000, 1500, 5000);
    EXPECT_EQ(dotted.GetCurrentPart(), 0);
    EXPECT_EQ(dotted.GetConsumed(), 0.0);
    dotted.DrawLine(*canvas.dc, 1500, 5000, 1600, 5000);
    EXPECT_EQ(dotted.GetCurrentPart(), 0);
    EXPECT_EQ(dotted.GetConsumed(), 100.0);
    canvas.Finish();

    auto col = [](int x) { return static_cast<int>(std::floor(x * 96 / 2540.0)); };
    const int row = static_cast<int>(std::floor(400 - 5000 * 96 / 2540.0));
    EXPECT_TRUE(InkAround(canvas, col(1062), row));  // 1.25 mm drawn
    EXPECT_FALSE(InkAround(canvas, col(1187), row)); // 1.25 mm skipped
    EXPECT_TRUE(InkAround(canvas, col(1312), row));  // drawn
    EXPECT_FALSE(InkAround(canvas, col(1437), row)); // the last 1.25 mm skipped
    EXPECT_TRUE(InkAround(canvas, col(1550), row));  // the next line starts with a dash
}

TEST(LineStyle, PatternContinuesAcrossSegments)
{
    struct Case {
        const char* style;
        std::vector<int> lengths;
        int part;
        double consumed;
    };
    const Case cases[] = {
        {"Dotted|125|1|125|0", {500}, 0, 0},
        {"Dotted|125|1|125|0", {100, 100}, 1, 75},
        {"Dotted|125|1|125|0", {125}, 1, 0},
        {"Dotted|125|1|125|0", {1000}, 0, 0},
        {"Dotted|125|1|125|0", {0, 60, 0}, 0, 60},
        {"Dashed and dotted|400|1|200|0|100|1|200|0", {450}, 1, 50},
        {"Dashed and dotted|400|1|200|0|100|1|200|0", {300, 300, 250}, 3, 150},
    };
    for (const Case& c : cases) {
        AxisTestCanvas canvas(400, 400, true);
        CLineStyle style = Style(c.style);
        int x = 0;
        for (int length : c.lengths) {
            style.DrawLine(*canvas.dc, x, 1000, x + length, 1000);
            x += length;
        }
        EXPECT_EQ(style.GetCurrentPart(), c.part) << c.style;
        EXPECT_DOUBLE_EQ(style.GetConsumed(), c.consumed) << c.style;
        style.ResetDash();
        EXPECT_EQ(style.GetCurrentPart(), 0);
        EXPECT_EQ(style.GetConsumed(), 0.0);
    }
    // Diagonal lines measure their true length: a 3-4-5 triangle of 150 and 200 is 250 long.
    AxisTestCanvas canvas(400, 400, true);
    CLineStyle dotted = Style("Dotted|125|1|125|0");
    dotted.DrawLine(*canvas.dc, 0, 0, 150, 200);
    EXPECT_EQ(dotted.GetCurrentPart(), 0);
    EXPECT_NEAR(dotted.GetConsumed(), 0.0, 1e-9);
}

TEST(LineStyle, LogicalUnitsLargerThanTheDashesStillEnd)
{
    // One logical unit spans 4000 pixels, far more than a dotted period.
    AxisTestCanvas canvas(100, 100);
    plat::Mapping& mapping = canvas.dc->GetMapping();
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowExt(1, 1);
    mapping.SetViewportExt(4000, 4000);
    CLineStyle dotted = Style("Dotted|125|1|125|0");
    dotted.DrawLine(*canvas.dc, 0, 0, 1, 0);
    const double length = 4000 * 2540.0 / 96;
    EXPECT_EQ(dotted.GetCurrentPart(), 0);
    EXPECT_NEAR(dotted.GetConsumed(), std::fmod(length, 250.0), 1e-6);
}

TEST(LineStyle, SolidStylesDrawPlainLines)
{
    AxisTestCanvas canvas(400, 400, true);
    CLineStyle solid;
    solid.DrawLine(*canvas.dc, 1000, 5000, 3000, 5000);
    CLineStyle flagged = Style("Dotted|125|1|125|0");
    flagged.SetSolid(true);
    flagged.DrawLine(*canvas.dc, 1000, 3000, 3000, 3000);
    EXPECT_EQ(flagged.GetConsumed(), 0.0);
    canvas.Finish();
    const int row5000 = static_cast<int>(std::floor(400 - 5000 * 96 / 2540.0));
    const int row3000 = static_cast<int>(std::floor(400 - 3000 * 96 / 2540.0));
    EXPECT_EQ(canvas.CountInk(40, row5000 - 1, 110, row5000 + 2), 70);
    EXPECT_EQ(canvas.CountInk(40, row3000 - 1, 110, row3000 + 2), 70);
}

TEST(LineStyle, CopiesStartTheirOwnDash)
{
    AxisTestCanvas canvas(400, 400, true);
    CLineStyle dotted = Style("Dotted|125|1|125|0");
    dotted.DrawLine(*canvas.dc, 0, 0, 60, 0);
    CLineStyle copy(dotted);
    EXPECT_EQ(copy.GetName(), "Dotted");
    EXPECT_EQ(copy.GetPartCount(), 2);
    EXPECT_EQ(copy.GetConsumed(), 0.0);
    CLineStyle assigned;
    assigned = dotted;
    EXPECT_FALSE(assigned.IsSolid());
    EXPECT_EQ(assigned.GetConsumed(), 0.0);
}

TEST(LineStyleArchive, RecordIsByteExact)
{
    CLineStyle dotted = Style("Dotted|125|1|125|0");
    plat::Archive out;
    out.WriteObject(&dotted);
    ArchiveBytes e;
    e.newClass("CLineStyle").u8(1).u8(6).text("Dotted").u32(0).u32(2).u32(125).u32(1).u32(125).u32(0);
    EXPECT_EQ(out.GetBuffer(), e.v);

    plat::Archive in(out.TakeBuffer());
    auto read = in.ReadObjectOf<CLineStyle>();
    EXPECT_TRUE(read->IsEqual(dotted));
    EXPECT_EQ(read->GetName(), "Dotted");
    EXPECT_FALSE(read->IsSolid());
}

TEST(LineStyleArchive, PatternsThatCannotAdvanceBecomeSolid)
{
    // A style with a zero-length part, then a mark: the style reads as solid and the stream goes on.
    ArchiveBytes b;
    b.newClass("CLineStyle").u8(1).u8(3).text("Bad").u32(0).u32(2).u32(0).u32(1).u32(100).u32(0);
    b.newClass("CMark").u8(1).u32(3).u32(255).u32(200).u32(100);
    plat::Archive in(std::move(b.v));
    auto style = in.ReadObjectOf<CLineStyle>();
    EXPECT_EQ(style->GetName(), "Bad");
    EXPECT_TRUE(style->IsSolid());
    EXPECT_EQ(style->GetPartCount(), 0);
    auto mark = in.ReadObjectOf<CMark>();
    EXPECT_EQ(mark->GetType(), 3);
    EXPECT_EQ(in.BytesLeft(), 0u);

    ArchiveBytes negative;
    negative.newClass("CLineStyle").u8(1).u8(0).u32(0).u32(1).u32(static_cast<std::uint32_t>(-125)).u32(1);
    plat::Archive negativeIn(std::move(negative.v));
    EXPECT_TRUE(negativeIn.ReadObjectOf<CLineStyle>()->IsSolid());
}

TEST(LineStyleArchive, BadRecordsFailCleanly)
{
    struct Case {
        ArchiveBytes bytes;
        plat::ArchiveException::Cause cause;
    };
    std::vector<Case> cases;
    cases.push_back({ArchiveBytes{}, plat::ArchiveException::badSchema});
    cases.back().bytes.newClass("CLineStyle").u8(2).u8(0).u32(1).u32(0);
    cases.push_back({ArchiveBytes{}, plat::ArchiveException::endOfFile});
    cases.back().bytes.newClass("CLineStyle").u8(1).u8(0).u32(0).u32(0x40000000).u32(1).u32(1);
    cases.push_back({ArchiveBytes{}, plat::ArchiveException::badSchema});
    cases.back().bytes.newClass("CLineStyle").u8(1).u8(0).u32(0).u32(0xFFFFFFFF);
    for (Case& c : cases) {
        plat::Archive in(std::move(c.bytes.v));
        try {
            in.ReadObjectOf<CLineStyle>();
            ADD_FAILURE() << "accepted";
        } catch (const plat::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause);
        }
    }
}
