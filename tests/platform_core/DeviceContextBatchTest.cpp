// Batched drawing must paint exactly what the one-by-one calls paint: lines in one go against
// MoveTo/LineTo pairs, rectangles in one go against Rectangle, whatever the pen, mapping and clip.

#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kInk = RGB(20, 90, 200);

struct PenCase {
    std::string name;
    plat::Pen pen;
    bool anisotropic = false; // the panel's mapping: 2000 x -2000 units on the image
    bool clip = false;        // a clip rectangle that cuts through the drawing
};

QImage Paint(const PenCase& penCase, const std::function<void(plat::DC&)>& draw)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    if (penCase.anisotropic) {
        dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
        dc.GetMapping().SetWindowExt(2000, -2000);
        dc.GetMapping().SetViewportExt(image.width(), image.height());
    }
    if (penCase.clip) {
        const plat::Rect device{40, 30, 230, 150};
        dc.IntersectClipRect(dc.GetMapping().DPtoLP(device));
    }
    dc.SelectPen(penCase.pen);
    dc.SelectBrush(plat::Brush::Solid(penCase.pen.color));
    draw(dc);
    painter.end();
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

const std::vector<PenCase>& PenCases()
{
    static const std::vector<PenCase> cases = {
        {"thin", plat::Pen{PS_SOLID, 0, kInk, {}}},
        {"thin, panel mapping", plat::Pen{PS_SOLID, 0, kInk, {}}, true},
        {"thin, clipped", plat::Pen{PS_SOLID, 0, kInk, {}}, false, true},
        {"thin, panel mapping, clipped", plat::Pen{PS_SOLID, 0, kInk, {}}, true, true},
        {"wide", plat::Pen{PS_SOLID, 4, kInk, {}}},
        {"dashed", plat::Pen{PS_DASH, 0, kInk, {}}},
    };
    return cases;
}

// Ends in device pixels of the tests' own MM_TEXT mapping, brought into the case's mapping.
std::vector<QPoint> Logical(const plat::DC& dc, const std::vector<QPoint>& device)
{
    std::vector<QPoint> ends;
    for (const QPoint& p : device)
        ends.push_back(dc.GetMapping().DPtoLP(p));
    return ends;
}

} // namespace

TEST(DeviceContextBatch, LineSegmentsPaintAsMoveToLineTo)
{
    // Short lines in every direction, each also run back the other way right after it (a thin pen
    // stroking a batch in one go would give a reversed line an extra end pixel), lines of no
    // length, a line crossing the image edge and the clip, and long lines meeting at a point.
    std::vector<QPoint> device;
    const QPoint steps[] = {{3, 0},  {3, 1},   {3, 3},   {1, 3},   {0, 3},  {-1, 3}, {-3, 3}, {-3, 1},
                            {-3, 0}, {-3, -1}, {-3, -3}, {-1, -3}, {0, -3}, {1, -3}, {3, -3}, {3, -1}};
    int x = 20;
    for (const QPoint& step : steps) {
        for (int k = 0; k < 4; ++k) {
            const QPoint a(x + k * 7, 40 + k * 11);
            device.insert(device.end(), {a, a + step, a + step, a});
        }
        x += 16;
    }
    for (int k = 0; k < 10; ++k)
        device.insert(device.end(), {QPoint(100 + k, 100), QPoint(100 + k, 100)});
    device.insert(device.end(), {QPoint(-20, 120), QPoint(330, 180), QPoint(150, 190), QPoint(30, 10),
                                 QPoint(150, 190), QPoint(290, 12), QPoint(5, 160), QPoint(5, 161)});

    for (const PenCase& penCase : PenCases()) {
        SCOPED_TRACE(penCase.name);
        std::vector<QPoint> ends;
        const QImage oneByOne = Paint(penCase, [&](plat::DC& dc) {
            ends = Logical(dc, device);
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                dc.MoveTo(ends[i].x(), ends[i].y());
                dc.LineTo(ends[i + 1].x(), ends[i + 1].y());
            }
        });
        QPoint position;
        const QImage batched = Paint(penCase, [&](plat::DC& dc) {
            dc.LineSegments(Logical(dc, device));
            position = dc.GetCurrentPosition();
        });
        EXPECT_EQ(DifferingPixels(oneByOne, batched), 0);
        EXPECT_EQ(position, ends.back());
    }
}

TEST(DeviceContextBatch, RectanglesPaintAsRectangle)
{
    // Overlapping, touching, thin, empty and clipped rectangles in one colour.
    std::vector<plat::Rect> device;
    for (int k = 0; k < 30; ++k)
        device.push_back(plat::Rect{10 + k * 9, 20 + (k * 7) % 60, 16 + k * 9 + k % 4, 27 + (k * 7) % 60});
    device.push_back(plat::Rect{100, 100, 100, 120});
    device.push_back(plat::Rect{120, 100, 121, 101});
    device.push_back(plat::Rect{-5, 140, 320, 150});
    for (const PenCase& penCase : PenCases()) {
        SCOPED_TRACE(penCase.name);
        const auto logical = [&](const plat::DC& dc) {
            std::vector<plat::Rect> rects;
            for (const plat::Rect& r : device)
                rects.push_back(dc.GetMapping().DPtoLP(r));
            return rects;
        };
        const QImage oneByOne = Paint(penCase, [&](plat::DC& dc) {
            for (const plat::Rect& r : logical(dc))
                dc.Rectangle(r);
        });
        const QImage batched = Paint(penCase, [&](plat::DC& dc) { dc.Rectangles(logical(dc)); });
        EXPECT_EQ(DifferingPixels(oneByOne, batched), 0);
    }
}

TEST(DeviceContextBatch, PenChangesBetweenCallsAreFollowed)
{
    // The painter pen is kept between calls: a new pen, a new mapping scale and a pen set on the
    // painter behind the context's back must all still be honoured.
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(255, 0, 0), {}});
    dc.MoveTo(10, 10);
    dc.LineTo(90, 10);
    dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 255), {}});
    dc.MoveTo(10, 20);
    dc.LineTo(90, 20);
    painter.setPen(QColor(0, 255, 0));
    dc.MoveTo(10, 30);
    dc.LineTo(90, 30);
    dc.SelectPen(plat::Pen{PS_SOLID, 6, RGB(0, 0, 0), {}});
    dc.MoveTo(10, 50);
    dc.LineTo(90, 50);
    dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
    dc.GetMapping().SetWindowExt(50, 50);
    dc.GetMapping().SetViewportExt(100, 100);
    dc.MoveTo(5, 40);
    dc.LineTo(45, 40);
    painter.end();
    EXPECT_EQ(image.pixel(50, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 48), qRgb(0, 0, 0)); // 6 units wide
    EXPECT_EQ(image.pixel(50, 45), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 85), qRgb(0, 0, 0)); // 12 pixels wide at twice the scale, about y = 80
    EXPECT_EQ(image.pixel(50, 90), qRgb(255, 255, 255));
}
