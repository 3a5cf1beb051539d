#include "graph/PolygonChart.h"
#include "graph/DrawHelpers.h"
#include "platform/core/Archive.h"
#include "tests/graph/ArchiveBytes.h"
#include "tests/graph/GraphChartScene.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);  // outline
constexpr COLORREF kGreen = RGB(0, 255, 0); // graph colour: the set bits of the pattern

// A pattern with both set and clear bits, so both colours show in a filled area.
const plat::Brush* MixedBrush()
{
    for (int i = 0; i < graph::kPatternBrushCount; ++i) {
        const plat::Pattern8x8& bits = graph::PatternBits(i);
        bool set = false;
        bool clear = false;
        for (std::uint8_t row : bits) {
            set = set || row != 0;
            clear = clear || row != 0xFF;
        }
        if (set && clear)
            return graph::GetPatternBrush(i);
    }
    return nullptr;
}

template <class Chart>
std::unique_ptr<Chart> Area(std::initializer_list<C2DPoint> points, const plat::Brush* brush = MixedBrush())
{
    auto chart = std::make_unique<Chart>();
    for (const C2DPoint& p : points)
        chart->AddPoint(p);
    chart->SetColor(kGreen);
    chart->SetOutlineColor(kBlue);
    chart->SetBrush(brush);
    return chart;
}

} // namespace

TEST(PolygonChart, TriangleInsideIsPaintedAndOutlined)
{
    ChartScene scene(0, 10, 0, 10);
    C2DPolygonChart* chart = scene.Add(Area<C2DPolygonChart>({{2, 2}, {5, 8}, {8, 2}}));
    scene.Draw(*chart);
    // Both pattern colours inside the triangle, nothing outside it.
    EXPECT_GT(scene.Count(kGreen, 170, 200, 230, 250), 0);
    EXPECT_GT(scene.Count(kBlue, 170, 200, 230, 250), 0);
    EXPECT_EQ(scene.Count(kGreen, 0, 0, 400, 105) + scene.Count(kBlue, 0, 0, 400, 105), 0);
    // The outline along the base, y = 2.
    EXPECT_GT(scene.Count(kBlue, 120, scene.PixelY(2) - 1, 280, scene.PixelY(2) + 2), 100);
}

TEST(PolygonChart, ClippingAtThePlotEdge)
{
    // A triangle reaching above the plot: cut at the top edge with the outline along the cut, or
    // painted in full with the clip flag off.
    for (const bool clip : {true, false}) {
        ChartScene scene(0, 10, 0, 10);
        C2DPolygonChart* chart = scene.Add(Area<C2DPolygonChart>({{2, 2}, {5, 14}, {8, 2}}));
        chart->SetClipFlag(clip);
        scene.Draw(*chart);
        const int above = scene.Count(kGreen, 0, 0, 400, 48) + scene.Count(kBlue, 0, 0, 400, 48);
        if (clip) {
            EXPECT_EQ(above, 0);
            EXPECT_GT(scene.Count(kBlue, 170, 49, 230, 52), 20);
        } else {
            EXPECT_GT(above, 100);
        }
    }
}

TEST(PolygonChart, RedPolygonIsNeverCut)
{
    ChartScene scene(0, 10, 0, 10);
    C2DRedPolygonChart* chart = scene.Add(Area<C2DRedPolygonChart>({{2, 2}, {5, 14}, {8, 2}}));
    scene.Draw(*chart);
    EXPECT_GT(scene.Count(kGreen, 0, 0, 400, 48) + scene.Count(kBlue, 0, 0, 400, 48), 100);
}

TEST(PolygonChart, HitTestsByInsideOrByOutline)
{
    ChartScene scene(0, 10, 0, 10);
    C2DPolygonChart* area = scene.Add(Area<C2DPolygonChart>({{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    C2DRedPolygonChart* red = scene.Add(Area<C2DRedPolygonChart>({{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    QPoint nearest;
    double distance = 0;
    C2DPoint value;
    int index = 0;
    const QPoint centre = scene.PixelOf(5, 5);
    EXPECT_EQ(area->HitTest(scene.DC(), ChartScene::Plot(), centre, nearest, distance, value, index), area);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(nearest, centre);
    EXPECT_NEAR(value.X(), 5, 1e-9);
    EXPECT_NEAR(value.Y(), 5, 1e-9);
    EXPECT_EQ(red->HitTest(scene.DC(), ChartScene::Plot(), centre, nearest, distance, value, index), nullptr);

    // Near the left side (an open side of the outline).
    const QPoint nearLeft = scene.PixelOf(1, 5) + QPoint(3, 0);
    EXPECT_EQ(red->HitTest(scene.DC(), ChartScene::Plot(), nearLeft, nearest, distance, value, index), red);
    EXPECT_EQ(nearest, scene.PixelOf(1, 5));
    EXPECT_EQ(index, -1);
    // Near the bottom side, the closing side from the last point to the first: not tested.
    const QPoint nearBottom = scene.PixelOf(5, 1) + QPoint(0, -3);
    EXPECT_EQ(red->HitTest(scene.DC(), ChartScene::Plot(), nearBottom, nearest, distance, value, index),
              nullptr);
}

TEST(PolygonChart, SelectionRectangle)
{
    ChartScene scene(0, 10, 0, 10);
    C2DPolygonChart* area = scene.Add(Area<C2DPolygonChart>({{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    C2DRedPolygonChart* red = scene.Add(Area<C2DRedPolygonChart>({{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    struct Case {
        double x1, x2, y1, y2;
        bool area, red;
    } cases[] = {
        {4, 6, 0, 2, true, false}, // only the closing side crosses it
        {0, 2, 4, 6, true, true},  // an open side crosses it
        {4, 6, 4, 6, true, false}, // inside, away from the outline
        {11, 12, 4, 6, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(area->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), c.x1, c.x2, c.y1, c.y2),
                  c.area);
        EXPECT_EQ(red->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), c.x1, c.x2, c.y1, c.y2),
                  c.red);
    }
    C2DPolygonChart* empty = scene.Add(Area<C2DPolygonChart>({}));
    EXPECT_FALSE(empty->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), 0, 10, 0, 10));
    QPoint nearest;
    double distance = 0;
    C2DPoint value;
    int index = 0;
    EXPECT_EQ(
        empty->HitTest(scene.DC(), ChartScene::Plot(), QPoint(200, 200), nearest, distance, value, index),
        nullptr);
}

TEST(PolygonChart, LegendSample)
{
    const plat::Rect sample{100, 100, 200, 130};
    for (const bool withBrush : {false, true}) {
        ChartScene scene(0, 10, 0, 10);
        C2DPolygonChart* chart = scene.Add(Area<C2DPolygonChart>({}, withBrush ? MixedBrush() : nullptr));
        chart->SetSelected(true);
        chart->DrawLegendSample(scene.DC(), sample);
        EXPECT_TRUE(chart->IsSelected());
        EXPECT_GT(scene.Count(kBlue, 100, 99, 200, 101), 90); // top side
        EXPECT_GT(scene.Count(kBlue, 99, 100, 101, 130), 25); // left side
        EXPECT_EQ(scene.Count(kGreen, 0, 0, 400, 400) > 0, withBrush);
        EXPECT_EQ(scene.CountAll(graph::kHighlightColor), 0);
    }
}

TEST(PolygonChart, Record)
{
    plat::Brush foreign = plat::Brush::Solid(kGreen);
    struct Case {
        const plat::Brush* brush;
        bool present;
    } cases[] = {{graph::GetPatternBrush(5), true}, {&foreign, false}, {nullptr, false}};
    for (const Case& c : cases) {
        auto chart = Area<C2DRedPolygonChart>({{1, 2}}, c.brush);
        chart->SetClipFlag(false);
        plat::Archive out;
        out.WriteObject(chart.get());
        ArchiveBytes b;
        b.newClass("C2DRedPolygonChart")
            .u8(2)
            .u8(0)
            .u8(0)
            .u32(kGreen)
            .u32(0)
            .u32(0)
            .u32(13)
            .u32(1)
            .u32(1)
            .u32(0);
        b.u8(1).u32(c.present ? 1 : 0);
        if (c.present)
            b.u32(5);
        b.u32(kBlue).u32(0);
        b.u8(1).u32(1).newClass("C2DPoint").vector({1, 2});
        EXPECT_EQ(out.GetBuffer(), b.v);

        plat::Archive in{std::vector<std::uint8_t>(b.v)};
        const auto loaded = in.ReadObjectOf<C2DRedPolygonChart>();
        EXPECT_EQ(loaded->GetBrush(), c.present ? c.brush : nullptr);
        EXPECT_FALSE(loaded->GetClipFlag());
        EXPECT_EQ(loaded->GetOutlineColor(), kBlue);
    }

    // The polygon chart's record is the same behind its own class name.
    auto polygon = Area<C2DPolygonChart>({}, graph::GetPatternBrush(0));
    plat::Archive out;
    out.WriteObject(polygon.get());
    ArchiveBytes expected;
    expected.newClass("C2DPolygonChart")
        .u8(2)
        .u8(0)
        .u8(0)
        .u32(kGreen)
        .u32(0)
        .u32(0)
        .u32(13)
        .u32(1)
        .u32(1)
        .u32(0);
    expected.u8(1).u32(1).u32(0).u32(kBlue).u32(1).u8(1).u32(0);
    EXPECT_EQ(out.GetBuffer(), expected.v);

    // An index outside the shared table is passed over.
    ArchiveBytes b;
    b.newClass("C2DPolygonChart").u8(2).u8(0).u8(0).u32(255).u32(0).u32(0).u32(13).u32(1).u32(1).u32(0);
    b.u8(1).u32(1).u32(22).u32(0).u32(1).u8(1).u32(0);
    plat::Archive in{std::vector<std::uint8_t>(b.v)};
    const auto loaded = in.ReadObjectOf<C2DPolygonChart>();
    EXPECT_EQ(loaded->GetBrush(), nullptr);
    EXPECT_EQ(loaded->GetPointCount(), 0);
}

TEST(PolygonChart, CopiesAndSubstitutes)
{
    auto chart = Area<C2DPolygonChart>({{0, 0}, {1, 1}, {2, 0}});
    chart->SetClipFlag(false);
    const auto substitute = chart->CreateSerializableCopy();
    const auto& copy = dynamic_cast<const C2DPolygonChart&>(*substitute);
    EXPECT_EQ(copy.GetBrush(), chart->GetBrush());
    EXPECT_FALSE(copy.GetClipFlag());
    EXPECT_EQ(copy.GetPointCount(), 3);
    const auto redCopy = Area<C2DRedPolygonChart>({{0, 0}})->CreateSerializableCopy();
    EXPECT_EQ(redCopy->GetRuntimeClass(), C2DRedPolygonChart::Class());

    graph::_2D_GRAPH_DATA data;
    data.polygonFlag = 0;
    data.outlineColor = kBlue;
    data.patternBrush = graph::GetPatternBrush(2);
    C2DPolygonChart fromData;
    fromData.SetData(data);
    EXPECT_FALSE(fromData.GetClipFlag());
    EXPECT_EQ(fromData.GetOutlineColor(), kBlue);
    EXPECT_EQ(fromData.GetBrush(), graph::GetPatternBrush(2));
}
