// Graphs whose data collapse to one value on an axis (every point at one x, a flat curve, a single
// point): the auto-ranged axis is widened around that value, so the plot still shows its axes and
// grids, while ranges with a span keep their scale.

#include "GraphSetSupport.h"
#include "graph/Axis.h"

#include <cmath>

using namespace sets_test;

namespace {

const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A set with solid coloured main grids, green for X and blue for Y, so that each shows in pixels.
struct GridPlot {
    Canvas canvas;
    C2DGraphSet set;
    C2DGraphSubSet* top = nullptr;

    explicit GridPlot(const std::vector<std::pair<double, double>>& points)
    {
        set.SetXAxisText("Temperature|°C");
        set.SetXMainGrid(true);
        set.SetXMainGridPenStyle(PS_SOLID);
        set.GetXAxis()->SetMainGridColor(RGB(0, 255, 0));
        top = AddSubSet(set, 0);
        top->SetAxisText("ALPHA|W/m2/K");
        top->SetAxisMainGrid(true);
        top->SetAxisMainGridPenStyle(PS_SOLID);
        top->GetAxis()->SetMainGridColor(RGB(0, 0, 255));
        top->AddGraph(LineData(points));
    }
    void Draw() { set.Draw(canvas.dc, canvas.chart); }
    int InTopArea(QRgb color) const { return canvas.Count(set.GetTopAreaRect(), color); }
};

} // namespace

TEST(EmptyRange, AllPointsAtOneValueStillShowAxesAndGrids)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        double x; // the value the X range collapses to, or NaN when it has a span
        double y; // likewise for Y
    } cases[] = {
        {"a new table of two points (0, 0)", {{0, 0}, {0, 0}}, 0, 0},
        {"one x, two values", {{3, 1}, {3, 2}}, 3, NAN},
        {"a flat curve", {{0, 5}, {10, 5}}, NAN, 5},
        {"a single negative point", {{250, -40}}, 250, -40},
        {"a tiny value", {{1e-200, 1e-200}}, 1e-200, 1e-200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridPlot plot(c.points);
        plot.Draw();
        ASSERT_TRUE(plot.set.IsLayoutValid());
        const CAxis& x = *plot.set.GetXAxis();
        const CAxis& y = *plot.top->GetAxis();
        // The collapsed value lies inside a range with a span, so the points show too.
        if (!std::isnan(c.x)) {
            EXPECT_LT(x.GetMin(), c.x);
            EXPECT_GT(x.GetMax(), c.x);
        }
        if (!std::isnan(c.y)) {
            EXPECT_LT(y.GetMin(), c.y);
            EXPECT_GT(y.GetMax(), c.y);
        }
        // Both grids and the black axes are drawn.
        EXPECT_GT(plot.InTopArea(kGreen), 0);
        EXPECT_GT(plot.InTopArea(kBlue), 0);
        EXPECT_GT(plot.canvas.Count(plot.canvas.chart, kBlack), 0);
    }
}

TEST(EmptyRange, RangesWithASpanKeepTheirScale)
{
    GridPlot plot({{0, 0}, {10, 20}});
    plot.top->SetMargins(10, 5);
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMin(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMax(), 10);
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMin(), -2);
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMax(), 21);
}

TEST(EmptyRange, OnlyTheEndsThatAreNotFixedMove)
{
    GridPlot plot({{3, 0}, {3, 0}});
    plot.set.SetXMin(3);
    plot.top->SetAxisMax(0);
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.set.GetXMin(), 3);
    EXPECT_GT(plot.set.GetXMax(), 3);
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMax(), 0);
    EXPECT_LT(plot.top->GetAxisMin(), 0);

    // Both ends fixed at one value: the caller's range stays as it is.
    GridPlot fixed({{0, 5}, {10, 5}});
    fixed.top->SetAxisMin(5);
    fixed.top->SetAxisMax(5);
    fixed.Draw();
    EXPECT_DOUBLE_EQ(fixed.top->GetAxisMin(), 5);
    EXPECT_DOUBLE_EQ(fixed.top->GetAxisMax(), 5);
}

TEST(EmptyRange, ASubsetAtOneXTakesPartInTheSharedXRange)
{
    GridPlot plot({{0, 0}, {10, 10}});
    AddSubSet(plot.set, 1)->AddGraph(LineData({{20, 1}, {20, 2}}));
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMin(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMax(), 20);
}
