#include "graph/ColumnChart.h"
#include "graph/DrawHelpers.h"
#include "graph/Polygon.h"
#include "platform/core/Archive.h"
#include "tests/graph/ArchiveBytes.h"
#include "tests/graph/GraphChartScene.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

std::unique_ptr<C2DColumnChart> Columns(std::initializer_list<C2DPoint> points, bool vertical = true)
{
    auto chart = std::make_unique<C2DColumnChart>();
    for (const C2DPoint& p : points)
        chart->AddPoint(p);
    chart->SetVertical(vertical);
    chart->SetOutlineColor(kBlue);
    return chart;
}

// The x extent (vertical) or y extent (horizontal) of the column of point i by the chart's layout.
std::pair<double, double> Slot(const C2DColumnChartSkeleton& chart, int i)
{
    CPolygon column;
    if (!chart.BuildColumn(i, column))
        return {0, 0};
    const std::vector<C2DPoint> v = column.GetPoints();
    return chart.IsVertical() ? std::make_pair(v[1].X(), v[0].X()) : std::make_pair(v[0].Y(), v[1].Y());
}

} // namespace

TEST(ColumnChart, ChartsShareTheUnitSideBySide)
{
    ChartScene scene(0, 100, 0, 10); // a unit is 3 pixels: far below the 8 mm limit
    graph::ScopedAxisMapping mapping(scene.XAxis(), scene.YAxis(), ChartScene::Plot());
    auto* second = new C2DGraphSubSet();
    scene.set.AddSubSet(second, true, false);
    C2DColumnChart* a = scene.Add(Columns({{5, 1}}));
    C2DColumnChart* hidden = scene.Add(Columns({{5, 1}}));
    hidden->SetHidden(true);
    C2DColumnChart* bars = scene.Add(Columns({{1, 5}}, false)); // other orientation
    auto* b = static_cast<C2DColumnChart*>(second->AppendGraph(Columns({{5, 2}})));
    auto* c = static_cast<C2DColumnChart*>(second->AppendGraph(Columns({{5, 3}})));

    const double third = 0.8 / 3;
    struct Case {
        C2DColumnChart* chart;
        int index;
        double from, to;
    } cases[] = {{a, 0, 4.6, 4.6 + third}, {b, 1, 4.6 + third, 4.6 + 2 * third}, {c, 2, 5.4 - third, 5.4}};
    for (const Case& k : cases) {
        k.chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
        EXPECT_EQ(k.chart->GetColumnCount(), 3);
        EXPECT_EQ(k.chart->GetColumnIndex(), k.index);
        const auto slot = Slot(*k.chart, 0);
        EXPECT_NEAR(slot.first, k.from, 1e-12);
        EXPECT_NEAR(slot.second, k.to, 1e-12);
    }
    hidden->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_EQ(hidden->GetColumnIndex(), -1);
    CPolygon none;
    EXPECT_FALSE(hidden->BuildColumn(0, none)); // no slot, no column
    bars->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_EQ(bars->GetColumnCount(), 1);
    EXPECT_NEAR(Slot(*bars, 0).first, 4.6, 1e-12);
    EXPECT_NEAR(Slot(*bars, 0).second, 5.4, 1e-12);
}

TEST(ColumnChart, BaseChartSharesItsSlot)
{
    ChartScene scene(0, 100, 0, 10);
    C2DColumnChart* a = scene.Add(Columns({{5, 4}}));
    C2DColumnChart* b = scene.Add(Columns({{5, 2}}));
    C2DColumnChart* onA = scene.Add(Columns({{5, 1}}));
    onA->SetBaseColumnChart(a->GetId());
    for (C2DColumnChart* chart : {a, b, onA})
        chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_EQ(onA->GetColumnCount(), 2);
    EXPECT_EQ(Slot(*onA, 0), Slot(*a, 0));
    EXPECT_NE(Slot(*b, 0), Slot(*a, 0));

    // With its base hidden the chart stands at its own place and still adds no slot.
    a->SetHidden(true);
    onA->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_EQ(onA->GetColumnCount(), 1);
    EXPECT_EQ(onA->GetColumnIndex(), 1);
}

TEST(ColumnChart, ColumnsAreAtMostEightMillimetresWide)
{
    ChartScene scene(0, 1, 0, 10); // one unit spans 300 pixels
    C2DColumnChart* chart = scene.Add(Columns({{0.5, 5}}));
    graph::ScopedAxisMapping mapping(scene.XAxis(), scene.YAxis(), ChartScene::Plot());
    chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    // 8 mm at 96 dpi are 30 pixels, a tenth of the unit.
    EXPECT_NEAR(chart->GetColumnWidth(), 0.1, 1e-12);
    chart->SetMaxColumnWidth(400);
    chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_NEAR(chart->GetColumnWidth(), 15.0 / 300, 1e-12);
    chart->SetMaxColumnWidth(5000); // outside 1..800: 8 mm
    chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    EXPECT_NEAR(chart->GetColumnWidth(), 0.1, 1e-12);
}

TEST(ColumnChart, RangesStartAtZero)
{
    struct Case {
        std::initializer_list<C2DPoint> points;
        double yMin, yMax;
    } cases[] = {
        {{{1, 2}, {2, 7}}, 0, 7},
        {{{1, -3}, {2, -1}}, -3, 0},
        {{{1, 0}, {2, 0}}, 0, 1},
        {{{1, -2}, {2, 5}}, -2, 5},
    };
    for (const Case& c : cases) {
        const auto chart = Columns(c.points);
        double yMin = 0;
        double yMax = 0;
        chart->GetYRange(0, 3, yMin, yMax);
        EXPECT_EQ(yMin, c.yMin);
        EXPECT_EQ(yMax, c.yMax);
        double xMin = 0;
        double xMax = 0;
        chart->GetXRange(xMin, xMax);
        EXPECT_EQ(xMin, 0.5);
        EXPECT_EQ(xMax, 2.5);
    }
    // Horizontal bars: the x values are the values, the y values place the bars.
    const auto bars = Columns({{-3, 1}, {-1, 2}}, false);
    double xMin = 0;
    double xMax = 0;
    bars->GetXRange(xMin, xMax);
    EXPECT_EQ(xMin, -3);
    EXPECT_EQ(xMax, 0);
    double yMin = 0;
    double yMax = 0;
    bars->GetYRange(-5, 5, yMin, yMax);
    EXPECT_EQ(yMin, 0.5);
    EXPECT_EQ(yMax, 2.5);
}

TEST(ColumnChart, HitInsideAColumnOnly)
{
    ChartScene scene(0, 10, 0, 10);
    C2DColumnChart* chart = scene.Add(Columns({{2, 6}, {7, 3}, {9, 0}}));
    QPoint nearest;
    double distance = 0;
    C2DPoint value;
    int index = 0;
    const QPoint inside = scene.PixelOf(7, 1);
    EXPECT_EQ(chart->HitTest(scene.DC(), ChartScene::Plot(), inside, nearest, distance, value, index), chart);
    EXPECT_EQ(nearest, inside);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(value, C2DPoint(7, 3));
    EXPECT_EQ(index, -1);
    for (const QPoint between : {scene.PixelOf(4.5, 1), scene.PixelOf(7, 4), scene.PixelOf(9, 0.1)})
        EXPECT_EQ(chart->HitTest(scene.DC(), ChartScene::Plot(), between, nearest, distance, value, index),
                  nullptr);

    EXPECT_TRUE(chart->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), 6, 8, 2, 5));
    EXPECT_TRUE(chart->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), 6.9, 7.1, 1, 2)); // inside
    EXPECT_FALSE(chart->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), 3, 6, 0, 10));
}

TEST(ColumnChart, ColumnAboveTheMaximumIsCutAtTheTop)
{
    ChartScene scene(0, 10, 0, 10);
    C2DColumnChart* chart = scene.Add(Columns({{5, 14}}));
    scene.Draw(*chart);
    const int left = scene.PixelX(4.6);
    const int right = scene.PixelX(5.4);
    EXPECT_EQ(scene.Count(kBlue, 0, 0, 400, 49), 0);                // nothing above the plot
    EXPECT_GT(scene.Count(kBlue, left + 2, 49, right - 2, 52), 15); // the outline follows the cut
    EXPECT_GT(scene.Count(kBlue, left - 1, 200, left + 2, 201), 0); // a side of the column
    EXPECT_EQ(scene.Count(kBlue, 0, 200, left - 2, 201), 0);
}

TEST(ColumnChart, Record)
{
    auto chart = Columns({{2, 3}}, false);
    chart->SetOutlineColor(0x00FF00);
    chart->SetBrush(graph::GetPatternBrush(3));
    chart->SetBaseColumnChart(12345); // not in a set: not written
    plat::Archive out;
    out.WriteObject(chart.get());
    ArchiveBytes b;
    b.newClass("C2DColumnChart").u8(2).u8(0).u8(0).u32(255).u32(0).u32(0).u32(13).u32(1).u32(1).u32(0);
    b.u8(1).u32(1).u32(3).u32(0x00FF00).u32(1); // polygon part: brush 3, outline, clip
    b.u8(1).u32(0).u32(0);                      // column part: horizontal, no base
    b.u8(1).u32(1).newClass("C2DPoint").vector({2, 3});
    EXPECT_EQ(out.GetBuffer(), b.v);

    plat::Archive in{std::vector<std::uint8_t>(b.v)};
    const auto loaded = in.ReadObjectOf<C2DColumnChart>();
    EXPECT_FALSE(loaded->IsVertical());
    EXPECT_EQ(loaded->GetBrush(), graph::GetPatternBrush(3));
    EXPECT_EQ(loaded->GetOutlineColor(), 0x00FF00u);
    EXPECT_EQ(loaded->GetBaseColumnChart(), 0);
}

TEST(ColumnChart, BaseTravelsAsAnObject)
{
    ChartScene scene(0, 10, 0, 10);
    C2DColumnChart* base = scene.Add(Columns({{1, 1}}));
    C2DColumnChart* top = scene.Add(Columns({{1, 2}}));
    top->SetBaseColumnChart(base->GetId());
    plat::Archive out;
    out.WriteObject(top);
    out.WriteObject(base); // a back reference now
    plat::Archive in{out.TakeBuffer()};
    const auto loadedTop = in.ReadObjectOf<C2DColumnChart>();
    const auto loadedBase = in.ReadObjectOf<C2DColumnChart>(); // claims the object the link met
    EXPECT_EQ(loadedTop->GetBaseColumnChart(), loadedBase->GetId());
    EXPECT_NE(loadedBase->GetId(), base->GetId());
    EXPECT_EQ(loadedBase->GetPoint(0), C2DPoint(1, 1));

    // A base that is not a column chart is refused.
    ArchiveBytes b;
    b.newClass("C2DColumnChart").u8(2).u8(0).u8(0).u32(255).u32(0).u32(0).u32(13).u32(1).u32(1).u32(0);
    b.u8(1).u32(0).u32(255).u32(1);
    b.u8(1).u32(1).u32(1).newClass("C2DPoint").vector({1, 1});
    plat::Archive bad{std::vector<std::uint8_t>(b.v)};
    try {
        bad.ReadObject();
        ADD_FAILURE() << "no exception";
    } catch (const plat::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), plat::ArchiveException::badSchema);
    }
}

TEST(ColumnChart, CopiesKeepTheSettingsAndStartANewLayout)
{
    ChartScene scene(0, 100, 0, 10);
    C2DColumnChart* chart = scene.Add(Columns({{5, 1}}, false));
    chart->SetBaseColumnChart(77);
    chart->SetMaxColumnWidth(300);
    chart->ComputeLayout(scene.DC(), scene.XAxis(), scene.YAxis());
    const auto clone = chart->Clone();
    const auto& copy = static_cast<const C2DColumnChart&>(*clone);
    EXPECT_FALSE(copy.IsVertical());
    EXPECT_EQ(copy.GetBaseColumnChart(), 77);
    EXPECT_EQ(copy.GetColumnCount(), -1);
    EXPECT_EQ(copy.GetColumnIndex(), -1);
    EXPECT_EQ(copy.GetMaxColumnWidth(), 0);
    const auto substitute = chart->CreateSerializableCopy();
    EXPECT_EQ(static_cast<const C2DColumnChart&>(*substitute).GetMaxColumnWidth(), 300);
}
