#include "platform/core/DeviceContext.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <functional>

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

// An SVG keeps no pattern brushes: every figure a pattern can fill shows, drawn into an SVG and
// that rendered, the pixels of a raster drawing inside it (two pixels clear of any other colour).
TEST(DeviceContext, PatternFillsInAnSvgShowTheRasterPixels)
{
    const plat::Pattern8x8 diagonal{0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
    const plat::Brush brush = plat::Brush::FromPattern(diagonal);
    const QRgb text = qRgb(200, 0, 0);
    const QRgb back = qRgb(0, 0, 200);
    const std::vector<QPoint> zigzag{{5, 115}, {30, 10}, {50, 100}, {70, 20}, {110, 110}, {40, 60}};
    struct Case {
        const char* name;
        std::function<void(plat::DC&)> draw;
    };
    const Case cases[] = {
        {"FillRect", [&](plat::DC& dc) { dc.FillRect(plat::Rect{10, 13, 97, 111}, brush); }},
        {"FillPolygon", [&](plat::DC& dc) { dc.FillPolygon(zigzag, brush); }},
        {"FillPolygon far past the device",
         [&](plat::DC& dc) { dc.FillPolygon({{-900000, 2000000}, {20, -3000000}, {900000, 50}}, brush); }},
        {"Polygon", [&](plat::DC& dc) { dc.Polygon(zigzag); }},
        {"Rectangle", [&](plat::DC& dc) { dc.Rectangle(plat::Rect{11, 9, 90, 100}); }},
        {"Rectangles", [&](plat::DC& dc) { dc.Rectangles({{5, 5, 50, 60}, {60, 40, 115, 117}}); }},
        {"Ellipse", [&](plat::DC& dc) { dc.Ellipse(plat::Rect{4, 10, 116, 100}); }},
    };
    const auto drawOn = [&](QPaintDevice& device, const Case& c) {
        QPainter painter(&device);
        plat::DC dc(painter);
        dc.SetTextColor(RGB(200, 0, 0));
        dc.SetBkColor(RGB(0, 0, 200));
        dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 0), {}});
        dc.SelectBrush(brush);
        c.draw(dc);
    };
    const QSize size(120, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage raster(size, QImage::Format_RGB32);
        raster.fill(Qt::white);
        drawOn(raster, c);
        QByteArray svg;
        {
            QBuffer buffer(&svg);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setResolution(raster.logicalDpiX());
            drawOn(generator, c);
        }
        QImage rendered(size, QImage::Format_RGB32);
        rendered.fill(Qt::white);
        {
            QSvgRenderer renderer(svg);
            ASSERT_TRUE(renderer.isValid());
            QPainter painter(&rendered);
            renderer.render(&painter);
        }
        const auto hatched = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    if (!raster.rect().contains(p) || (raster.pixel(p) != text && raster.pixel(p) != back))
                        return false;
                }
            return true;
        };
        int inside = 0;
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (hatched(x, y)) {
                    ++inside;
                    differing += rendered.pixel(x, y) != raster.pixel(x, y);
                }
        EXPECT_GT(inside, 500);
        EXPECT_GT(CountColour(rendered, text), inside / 16);
        EXPECT_EQ(differing, 0);
    }
}
