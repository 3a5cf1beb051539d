// The fast drawing of line charts (lines in batches, marks stamped, marks painted over again left
// out) must leave the pixels of the general loop, which draws one line and one mark after the
// other. Panels like the speed benchmark's are drawn both ways over a table of cases; marks are
// also stamped against drawn one by one where stamps meet the clip and the image edge.

#include "graph/Axis.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/Mark.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same chart, drawn by the general loop of the skeleton.
class OneByOneChart : public C2DLineChart {};

struct PanelCase {
    std::string name;
    int points = 400;
    int markSize = 100; // 1/100 mm
    int penWidth = 0;   // 1/100 mm
    bool ownMarkColour = false;
    bool selectFirst = false;
    bool xorFirst = false;
    bool logY = false;
    bool zoomed = false;   // an X range inside the data: lines clipped at the plot's sides
    bool downward = false; // the top area's Y axis runs downward
    bool gaps = false;     // points without a value
    bool pixelMapping = false;
};

graph::_2D_GRAPH_DATA Curve(const PanelCase& c, int index)
{
    graph::_2D_GRAPH_DATA data;
    auto points = std::make_unique<C2DPointArray>();
    for (int i = 0; i < c.points; ++i) {
        const double x = i * 500.0 / c.points;
        double y = 900.0 - 2.0 * index + 50.0 * std::sin(x * 0.05 + index);
        if (c.logY)
            y = 1.0 + 10.0 * (1.0 + std::sin(x * 0.05 + index)) * (index + 1);
        if (c.gaps && i % 37 == 5)
            y = NAN;
        points->push_back(std::make_unique<C2DPoint>(x, y));
    }
    data.points = points.release();
    data.ownsPoints = true;
    data.color = RGB(40 * index % 256, 90, 200 - 5 * index);
    data.markType = 1 + index % 9;
    data.markColor = c.ownMarkColour && index % 2 ? RGB(230, 20, 20) : data.color;
    data.markWidth = data.markHeight = c.markSize;
    data.penWidth = c.penWidth;
    data.lineStyle = index % 3 == 1   ? C2DGraphSet::GetDefaultLineStyle(1)
                     : index % 3 == 2 ? C2DGraphSet::GetDefaultLineStyle(2)
                                      : nullptr;
    return data;
}

QImage DrawPanel(const PanelCase& c, bool oneByOne)
{
    C2DGraphSet set;
    set.SetTitle("Temperatures");
    set.SetXAxisText("Time|[s]");
    for (int s = 0; s < 4; ++s) {
        auto subset = std::make_unique<C2DGraphSubSet>();
        subset->SetAxisText("Temperature|[°C]");
        for (int g = s; g < 20; g += 4) {
            const graph::_2D_GRAPH_DATA data = Curve(c, g);
            std::unique_ptr<C2DLineChart> chart =
                oneByOne ? std::make_unique<OneByOneChart>() : std::make_unique<C2DLineChart>();
            chart->SetData(data);
            if (g < 2 && c.selectFirst)
                chart->SetSelected(true);
            if (g < 2 && c.xorFirst)
                chart->SetRasterOp(R2_XORPEN);
            subset->AppendGraph(std::move(chart));
        }
        if (c.logY)
            subset->GetAxis()->SetScaling(CAxis::kLog10);
        C2DGraphSubSet* raw = subset.release();
        switch (s) {
        case 0:
            set.SetTopLeftSubSet(raw, true);
            break;
        case 1:
            set.SetTopRightSubSet(raw, true);
            break;
        case 2:
            set.SetBottomLeftSubSet(raw, true);
            break;
        default:
            set.SetBottomRightSubSet(raw, true);
            break;
        }
    }
    if (c.zoomed)
        set.SetXRange(120.0, 310.0);
    if (c.downward)
        set.SetTopAxisOrientation(false);

    QImage image(960, 540, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    // The panel's 2000 x 2000 units, or one unit a pixel (y upward in both).
    const QSize units = c.pixelMapping ? image.size() : QSize(2000, 2000);
    dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
    dc.GetMapping().SetWindowExt(units.width(), -units.height());
    dc.GetMapping().SetViewportExt(image.width(), image.height());
    const plat::Rect chart{0, 0, units.width(), -units.height()};
    set.Draw(dc, chart);
    EXPECT_TRUE(set.IsLayoutValid());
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

int PixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

TEST(PanelPixels, FastDrawingPaintsAsTheGeneralLoop)
{
    const std::vector<PanelCase> cases = {
        {"benchmark panel", 5000},
        {"sparse points"},
        {"marks in their own colour", 400, 100, 0, true},
        {"selected graphs", 400, 100, 0, false, true},
        {"XOR graphs", 400, 100, 0, false, false, true},
        {"wide pens, large marks", 400, 260, 40},
        {"marks too large to stamp", 300, 1400},
        {"log axes", 400, 100, 0, false, false, false, true},
        {"clipped at the sides", 2000, 100, 0, false, false, false, false, true},
        {"top axis downward", 400, 100, 0, false, false, false, false, false, true},
        {"gaps in the curves", 400, 100, 0, false, false, false, false, false, false, true},
        {"pixel mapping", 1500, 100, 0, false, false, false, false, false, false, false, true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage fast = DrawPanel(c, false);
        const QImage general = DrawPanel(c, true);
        EXPECT_EQ(DifferingPixels(fast, general), 0);
        EXPECT_GT(PixelsOf(fast, qRgb(255, 255, 255)), 0);
        EXPECT_LT(PixelsOf(fast, qRgb(255, 255, 255)), fast.width() * fast.height() * 95 / 100);
    }
}

TEST(PanelPixels, StampedMarksPaintAsDrawnOneByOne)
{
    // Every kind of mark at many sub-pixel places of an anisotropic mapping, crossing the image
    // edge and a clip rectangle, on images of both 32-bit kinds and with a world transformation
    // (where marks are drawn, not stamped).
    struct Target {
        std::string name;
        QImage::Format format;
        bool clip;
        bool translated;
    };
    const std::vector<Target> targets = {
        {"RGB32", QImage::Format_RGB32, false, false},
        {"ARGB32 premultiplied, clipped", QImage::Format_ARGB32_Premultiplied, true, false},
        {"RGB32, clipped, translated", QImage::Format_RGB32, true, true},
    };
    std::vector<QPoint> places;
    for (int k = 0; k < 400; ++k)
        places.emplace_back(-40 + (k * 37) % 2080, -2040 + (k * 53) % 2080);
    for (const Target& target : targets) {
        for (int type = CMark::Square; type <= CMark::Asterisk; ++type) {
            for (int size : {60, 150, 400}) {
                SCOPED_TRACE(target.name + ", type " + std::to_string(type) + ", size " +
                             std::to_string(size));
                CMark mark(type, RGB(10, 120, 60), size, size);
                auto paint = [&](const std::function<void(plat::DC&)>& draw) {
                    QImage image(500, 300, target.format);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    plat::DC dc(painter);
                    dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
                    dc.GetMapping().SetWindowExt(2000, -2000);
                    dc.GetMapping().SetViewportExt(image.width(), image.height());
                    if (target.clip)
                        dc.IntersectClipRect(plat::Rect{300, -200, 1500, -1700});
                    if (target.translated)
                        painter.translate(3, -2);
                    draw(dc);
                    painter.end();
                    return image.convertToFormat(QImage::Format_RGB32);
                };
                const QImage oneByOne = paint([&](plat::DC& dc) {
                    for (const QPoint& p : places)
                        mark.Draw(dc, p);
                });
                const QImage stamped = paint([&](plat::DC& dc) { mark.DrawMany(dc, places); });
                // Twice: the second time every mark comes from a kept stamp.
                const QImage again = paint([&](plat::DC& dc) { mark.DrawMany(dc, places); });
                EXPECT_EQ(DifferingPixels(oneByOne, stamped), 0);
                EXPECT_EQ(DifferingPixels(oneByOne, again), 0);
            }
        }
    }
}

TEST(PanelPixels, MarksCoveredByTheNextAreLeftOutOnlyWhenPaintingIsOpaque)
{
    // Three points on one device pixel with a line back and forth between them: under XOR every
    // mark and line counts, so the fast drawing must not be taken there.
    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
        SCOPED_TRACE(rop);
        auto paint = [&](bool oneByOne) {
            C2DGraphSet set;
            auto* subset = new C2DGraphSubSet();
            set.AddSubSet(subset, true, true);
            set.GetXAxis()->SetRange(0, 10);
            subset->GetAxis()->SetRange(0, 10);
            std::unique_ptr<C2DLineChart> chart =
                oneByOne ? std::make_unique<OneByOneChart>() : std::make_unique<C2DLineChart>();
            for (const C2DPoint& p : {C2DPoint(5, 5), C2DPoint(5.001, 5), C2DPoint(5.002, 5), C2DPoint(8, 2)})
                chart->AddPoint(p);
            chart->SetMarkType(CMark::HollowCircle);
            chart->SetMarkSize(300, 300);
            chart->SetMarkColor(RGB(200, 0, 0));
            chart->SetColor(RGB(0, 0, 200));
            chart->SetRasterOp(rop);
            C2DGraph* graph = subset->AppendGraph(std::move(chart));
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            plat::DC dc(painter);
            const plat::Rect plot{20, 20, 180, 180};
            graph->BeginDraw(dc, plot);
            graph->Draw(dc, plot);
            graph->EndDraw(dc, plot);
            painter.end();
            return image;
        };
        EXPECT_EQ(DifferingPixels(paint(false), paint(true)), 0);
    }
}
