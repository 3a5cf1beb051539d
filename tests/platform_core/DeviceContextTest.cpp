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

// Tall pattern fills are made in bands; the pixels must be those of one fill by Qt, whatever the
// shape, the clip or how far the polygon reaches past the device.
TEST(DeviceContext, TallPatternFillPaintsAsOneFill)
{
    const plat::Pattern8x8 bricks{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    const COLORREF text = RGB(200, 0, 0);
    const COLORREF back = RGB(0, 0, 200);
    struct Case {
        const char* name;
        std::vector<QPoint> points;
        bool clip;
    };
    const Case cases[] = {
        {"narrow column", {{41, 290}, {40, 290}, {40, 3}, {41, 3}}, false},
        {"zigzag", {{5, 295}, {60, 10}, {90, 280}, {120, 20}, {150, 290}, {70, 150}}, false},
        {"zigzag clipped", {{5, 295}, {60, 10}, {90, 280}, {120, 20}, {150, 290}, {70, 150}}, true},
        {"far past the device", {{-900000, 2000000}, {20, -3000000}, {900000, 150}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected(160, 300, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QImage actual = expected;
        const QRect clip(7, 13, 140, 250);
        {
            QPainter painter(&expected);
            if (c.clip)
                painter.setClipRect(QRectF(clip));
            QPolygonF polygon;
            for (const QPoint& p : c.points)
                polygon << QPointF(p);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QBrush(plat::PatternImage(bricks, text, back)));
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
        {
            QPainter painter(&actual);
            plat::DC dc(painter);
            if (c.clip)
                dc.IntersectClipRect(
                    plat::Rect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
            dc.SetTextColor(text);
            dc.SetBkColor(back);
            dc.FillPolygon(c.points, plat::Brush::FromPattern(bricks));
        }
        EXPECT_GT(CountColour(actual, qRgb(200, 0, 0)), 0);
        EXPECT_TRUE(actual == expected);
    }
}
