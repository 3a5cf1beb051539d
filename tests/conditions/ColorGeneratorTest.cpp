#include "conditions/ColorGenerator.h"

#include <gtest/gtest.h>

using ConditionSpace::CColorGenerator;

namespace {

CColorGenerator Enabled()
{
    CColorGenerator generator;
    generator.Enabled = true;
    return generator;
}

} // namespace

TEST(ColorGenerator, DoesNothingUntilEnabled)
{
    CColorGenerator generator;
    generator.UseColor(RGB(255, 0, 0));
    EXPECT_EQ(generator.GetNewColor(), 0u);
    EXPECT_FALSE(generator.IsColorUsed(RGB(255, 0, 0)));
    EXPECT_TRUE(generator.GetUsedColors().empty());
    generator.Enabled = true;
    EXPECT_EQ(generator.GetNewColor(), RGB(255, 0, 0));
}

TEST(ColorGenerator, HandsOutBaseColoursThenCentresOfEmptyCubes)
{
    CColorGenerator generator = Enabled();
    const COLORREF expected[] = {
        0x0000FF,         0x00FF00,         0xFF0000,         0x00FFFF,         0xFFFF00, 0xFF00FF,
        0x8080FF,         0x80FF80,         0xFF8080,         0x00C0C0,         0xC0C000, 0xC000C0,
        RGB(32, 32, 160), RGB(32, 160, 32), RGB(160, 32, 32), RGB(32, 96, 160),
    };
    for (COLORREF colour : expected)
        EXPECT_EQ(generator.GetNewColor(), colour);
    EXPECT_EQ(generator.GetUsedColors().size(), std::size(expected));
}

TEST(ColorGenerator, SkipsColoursTheUserKeepsFree)
{
    CColorGenerator generator = Enabled();
    for (COLORREF kept : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)})
        generator.UseColor(kept);
    EXPECT_EQ(generator.GetNewColor(), 0x00FF00u);
    EXPECT_EQ(generator.GetNewColor(), 0xFFFF00u);
    EXPECT_EQ(generator.GetNewColor(), 0xFF00FFu);
    EXPECT_EQ(generator.GetNewColor(), 0x8080FFu);
}

TEST(ColorGenerator, ReleasedColoursComeBack)
{
    CColorGenerator generator = Enabled();
    const COLORREF red = generator.GetNewColor();
    generator.GetNewColor();
    generator.ReleaseColor(red);
    EXPECT_FALSE(generator.IsColorUsed(red));
    EXPECT_EQ(generator.GetNewColor(), red);

    generator.UseColor(0x123456);
    generator.UseColor(0x123456);
    EXPECT_EQ(generator.GetUsedColors().size(), 3u);
    generator.ReleaseColor(0x123456);
    EXPECT_FALSE(generator.IsColorUsed(0x123456));
}

TEST(ColorGenerator, OtherUserColoursCountOnlyInTheCubeSearch)
{
    CColorGenerator generator = Enabled();
    generator.UseColor(0x010101);
    EXPECT_EQ(generator.GetNewColor(), RGB(255, 0, 0));
    for (int i = 1; i < 12; ++i)
        generator.GetNewColor();
    // A colour near the first empty cube moves the search to the next half-cube.
    generator.UseColor(RGB(10, 10, 140));
    EXPECT_EQ(generator.GetNewColor(), RGB(32, 160, 32));
}

TEST(ColorGenerator, ACrowdedColourSpaceStillGivesAnAnswer)
{
    CColorGenerator generator = Enabled();
    for (int r = 0; r < 256; r += 16)
        for (int g = 0; g < 256; g += 16)
            for (int b = 0; b < 256; b += 16)
                generator.UseColor(RGB(r, g, b));
    for (int i = 0; i < 12; ++i)
        generator.GetNewColor();
    // Every half-cube holds 512 colours: the search stops at once and offers the middle grey.
    EXPECT_EQ(generator.GetNewColor(), RGB(128, 128, 128));
}
