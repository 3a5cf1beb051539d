#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

int CountColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

TEST(DeviceContext, HimetricLineLandsWhereTheMappingPutsIt)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        dc.GetMapping().SetMapMode(MM_HIMETRIC);
        dc.GetMapping().SetViewportOrg(0, 200);
        dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(255, 0, 0), {}});
        // 2540 units = one inch = 96 pixels upward from the bottom edge.
        dc.MoveTo(0, 2540);
        dc.LineTo(2540, 2540);
    }
    EXPECT_EQ(image.pixel(50, 104), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 150), qRgb(255, 255, 255));
}

TEST(DeviceContext, PatternBrushPaintsTextAndBackgroundColours)
{
    plat::Pattern8x8 halves{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    QImage pattern = plat::PatternImage(halves, RGB(0, 0, 255), RGB(0, 255, 0));
    EXPECT_EQ(pattern.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(pattern.pixel(7, 0), qRgb(0, 0, 255));

    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        dc.SetTextColor(RGB(0, 0, 255));
        dc.SetBkColor(RGB(0, 255, 0));
        dc.FillRect(plat::Rect{0, 0, 16, 16}, plat::Brush::FromPattern(halves));
    }
    EXPECT_EQ(CountColour(image, qRgb(0, 0, 255)), 128);
    EXPECT_EQ(CountColour(image, qRgb(0, 255, 0)), 128);
}

TEST(DeviceContext, SaveAndRestoreBringBackAttributesAndMapping)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    int level = dc.SaveDC();
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    dc.GetMapping().SetMapMode(MM_LOENGLISH);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.GetMapping().GetMapMode(), MM_TEXT);
    EXPECT_FALSE(dc.RestoreDC());
}

TEST(DeviceContext, TextExtentGrowsWithTextAndFont)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    LOGFONT font;
    font.lfHeight = -12;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
    dc.SelectFont(font);
    QSize shortText = dc.GetTextExtent("ab");
    QSize longText = dc.GetTextExtent("abcdefgh");
    EXPECT_GT(longText.width(), shortText.width());
    EXPECT_GE(shortText.height(), 12);
    font.lfHeight = -24;
    dc.SelectFont(font);
    EXPECT_GT(dc.GetTextExtent("ab").height(), shortText.height());
}
