// Graphs whose data collapse to one value on an axis. Points that all share one x give the X axis
// a range of one value, and a flat curve its value axis: such an axis is drawn as one tick and
// label in the middle, without grid lines, the points at its middle, while the other axis and its
// grid are drawn as usual. Without any point only the titles are drawn.

#include "GraphSetSupport.h"

using namespace sets_test;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A titled set with solid coloured main grids, green for X and blue for Y, so each shows in pixels;
// the curve is grey so that it is told from the axes.
struct GridPlot {
    Canvas canvas;
    C2DGraphSet set;
    C2DGraphSubSet* top = nullptr;

    explicit GridPlot(const std::vector<std::pair<double, double>>& points)
    {
        set.SetTitle("Plot");
        set.SetXAxisText("Temperature|°C");
        set.SetXMainGrid(true);
        set.SetXMainGridPenStyle(PS_SOLID);
        set.GetXAxis()->SetMainGridColor(RGB(0, 255, 0));
        top = AddSubSet(set, 0);
        top->SetAxisText("ALPHA|W/m2/K");
        top->SetAxisMainGrid(true);
        top->SetAxisMainGridPenStyle(PS_SOLID);
        top->GetAxis()->SetMainGridColor(RGB(0, 0, 255));
        top->AddGraph(LineData(points, RGB(128, 128, 128)));
    }
    void Draw() { set.Draw(canvas.dc, canvas.chart); }
    int InChart(QRgb color) const { return canvas.Count(canvas.chart, color); }
};

} // namespace

TEST(CollapsedRange, PointsThatAllShareOneXAreDrawnInTheMiddleOfAnXAxisOfOneValue)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool valueGrid; // the value axis has a span of its own
    } cases[] = {
        {"a new table of two points (0, 0)", {{0, 0}, {0, 0}}, false},
        {"one x, two values", {{3, 1}, {3, 2}}, true},
        {"a single point", {{250, -40}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridPlot plot(c.points);
        plot.Draw();
        ASSERT_TRUE(plot.set.IsLayoutValid());
        EXPECT_EQ(plot.set.GetXAxis()->GetMin(), c.points.front().first);
        EXPECT_EQ(plot.set.GetXAxis()->GetMax(), c.points.front().first);
        const plat::Rect area = plot.set.GetTopAreaRect();
        EXPECT_EQ(plot.canvas.Count(area, kGreen), 0); // no X grid
        EXPECT_EQ(plot.canvas.Count(area, kBlue) > 0, c.valueGrid);
        // The X axis' one label stands below the middle of the area, none at its start.
        const int middle = (area.left + area.right) / 2;
        const int band = plot.set.GetTextHeight();
        auto labelInk = [&](int x) {
            return plot.canvas.Count(
                plat::Rect{x - 3 * band, area.bottom - band, x + 3 * band, area.bottom - 3 * band}, kBlack);
        };
        EXPECT_GT(labelInk(middle), 0);
        EXPECT_EQ(labelInk(area.left), 0);
        // The curve of one x runs up the middle (points alone, without marks, show nothing).
        if (c.valueGrid) {
            const int y = (area.top + area.bottom) / 2;
            EXPECT_GT(
                plot.canvas.Count(plat::Rect{middle - 5, y + 5, middle + 5, y - 5}, qRgb(128, 128, 128)), 0);
        }
    }
}

TEST(CollapsedRange, WithoutAnyPointOnlyTheTitlesAreDrawn)
{
    GridPlot plot({});
    plot.Draw();
    EXPECT_FALSE(plot.set.IsLayoutValid());
    EXPECT_GT(plot.InChart(kRed), 0);   // the red title
    EXPECT_EQ(plot.InChart(kBlack), 0); // no axis
    EXPECT_EQ(plot.InChart(kGreen), 0);
    EXPECT_EQ(plot.InChart(kBlue), 0);
    // The titles stay an area of the chart; nothing else is one.
    EXPECT_EQ(plot.set.HitTestArea(plot.canvas.dc, QPoint(1000, -5)), C2DGraphSet::TitlesArea);
    EXPECT_EQ(plot.set.HitTestArea(plot.canvas.dc, QPoint(1000, -1000)), C2DGraphSet::NoArea);
}

TEST(CollapsedRange, AFlatCurveDrawsItsValueAxisWithOneLabelInTheMiddleAndNoGrid)
{
    GridPlot plot({{0, 5}, {10, 5}});
    plot.top->SetMargins(10, 5); // margins of an empty span add nothing
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMin(), 5);
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMax(), 5);
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMin(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMax(), 10);
    const plat::Rect area = plot.set.GetTopAreaRect();
    EXPECT_GT(plot.canvas.Count(area, kGreen), 0); // the X grid
    EXPECT_EQ(plot.InChart(kBlue), 0);             // no value grid

    // The value axis: its line beside the area and one label, half-way up.
    const plat::Rect column{plot.set.GetChartRect().left, area.top, area.left - 1, area.bottom};
    const int middle = (area.top + area.bottom) / 2;
    const int band = plot.set.GetTextHeight();
    const plat::Rect upper{column.left, column.top, column.right, middle + band};
    const plat::Rect lower{column.left, middle - band, column.right, column.bottom};
    const plat::Rect centre{column.left, middle + band, column.right, middle - band};
    EXPECT_GT(plot.canvas.Count(centre, kBlack), 10);
    // Above and below the label only the axis line stands in the column, a pixel wide.
    const plat::Rect d = plot.canvas.dc.GetMapping().LPtoDP(upper).Normalized();
    EXPECT_LE(plot.canvas.Count(upper, kBlack), d.Height() + 2);
    EXPECT_LE(plot.canvas.Count(lower, kBlack), d.Height() + 2);
}

TEST(CollapsedRange, ASubsetAtOneXTakesNoPartInTheSharedXRange)
{
    GridPlot plot({{0, 0}, {10, 10}});
    AddSubSet(plot.set, 1)->AddGraph(LineData({{20, 1}, {20, 2}}));
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMin(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMax(), 10);
}
