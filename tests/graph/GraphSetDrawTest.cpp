// Layout, drawing and hit tests of graph sets on an image with the logical space of a graph panel.

#include "GraphSetSupport.h"
#include "graph/Axis.h"
#include "platform/core/GdiConvert.h"

#include <cfloat>
#include <set>

using namespace sets_test;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

struct Plot {
    Canvas canvas;
    C2DGraphSet set;
    C2DGraphSubSet* top = nullptr;

    explicit Plot(int width = 800, int height = 600) : canvas(width, height)
    {
        set.SetXAxisText("Time|s");
        top = AddSubSet(set, 0);
        top->SetAxisText("T|C");
    }
    void Draw(bool reverse = false) { set.Draw(canvas.dc, canvas.chart, reverse); }
    // The logical position of a data point in a subset's area after drawing.
    QPoint At(const C2DGraphSubSet& subset, double x, double y, const plat::Rect& area)
    {
        return sets_test::PointInArea(set, subset, x, y, area);
    }
    int D() { return set.GetXAxis()->GetMaxLabelHeight(canvas.dc); }
};

graph::_2D_GRAPH_DATA ThickLine(COLORREF color)
{
    graph::_2D_GRAPH_DATA data = LineData({{0, 0}, {10, 10}}, color);
    data.penWidth = 100;
    return data;
}

TEST(GraphSetDrawTest, TopSubsetsOnlyPutTheXLabelsBelowThePlot)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    const int cy = plot.set.GetTextHeight();
    ASSERT_GT(cy, 0);
    const plat::Rect& top = plot.set.GetTopAreaRect();
    EXPECT_EQ(top.bottom, plot.canvas.chart.bottom + plot.D() + 5 * cy / 2);
    // No titles: only 5/2 text heights above the plot.
    EXPECT_EQ(top.top, plot.canvas.chart.top - 5 * cy / 2);
    EXPECT_LT(top.left, top.right);
}

TEST(GraphSetDrawTest, BottomSubsetSplitsThePlotAndTakesTheBottomMargin)
{
    Plot plot;
    plot.set.SetBottomShift(false);
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    AddSubSet(plot.set, 2)->AddGraph(LineData({{0, 5}, {10, 0}}));
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    const int cy = plot.set.GetTextHeight();
    const plat::Rect& top = plot.set.GetTopAreaRect();
    const plat::Rect& bottom = plot.set.GetBottomAreaRect();
    EXPECT_EQ(bottom.bottom, plot.canvas.chart.bottom + 5 * cy / 2);
    EXPECT_EQ(top.bottom, bottom.top);
    // Ratio 1: the split lies halfway.
    EXPECT_EQ(top.bottom, (bottom.bottom + top.top) / 2);
}

TEST(GraphSetDrawTest, AreaRatioZeroAndLargestShowOneArea)
{
    for (double ratio : {0.0, C2DGraphSet::kOnlyTopArea}) {
        Plot plot;
        plot.top->AddGraph(LineData({{0, 0}, {10, 10}}, RGB(255, 0, 0)));
        AddSubSet(plot.set, 2)->AddGraph(LineData({{0, 0}, {10, 10}}, RGB(0, 0, 255)));
        plot.set.SetAreaRatio(ratio);
        plot.Draw();
        ASSERT_TRUE(plot.set.IsLayoutValid()) << ratio;
        const plat::Rect& top = plot.set.GetTopAreaRect();
        const plat::Rect& bottom = plot.set.GetBottomAreaRect();
        if (ratio == 0.0) {
            EXPECT_EQ(top.top, top.bottom);
            EXPECT_EQ(plot.canvas.Count(plot.canvas.chart, kRed), 0);
            EXPECT_GT(plot.canvas.Count(bottom, kBlue), 0);
        } else {
            EXPECT_EQ(bottom.top, bottom.bottom);
            EXPECT_GT(plot.canvas.Count(top, kRed), 0);
            EXPECT_EQ(plot.canvas.Count(plot.canvas.chart, kBlue), 0);
        }
        // The X axis line runs along the top area's bottom either way.
        const int x = (top.left + top.right) / 2;
        EXPECT_GT(plot.canvas.Count({x - 5, top.bottom + 5, x + 5, top.bottom - 5}, kBlack), 0) << ratio;
    }
}

TEST(GraphSetDrawTest, TitleReservesItsHeightAbovePlot)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.set.SetTitle("Plot");
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    const int cy = plot.set.GetTextHeight();
    const int title = plot.set.GetTitleHeight();
    EXPECT_LT(title, 0); // a character height
    EXPECT_EQ(plot.set.GetSubTitleHeight(), 0);
    EXPECT_EQ(plot.set.GetTopAreaRect().top, plot.canvas.chart.top - 3 * std::abs(title) / 2 - 5 * cy / 2);
    // The title font keeps its size in points.
    EXPECT_EQ(plot.set.GetTitleFont().lfHeight, 16);
    // Red title text at the top.
    EXPECT_GT(plot.canvas.Count({0, 0, 2000, plot.set.GetTopAreaRect().top}, kRed), 0);
}

TEST(GraphSetDrawTest, HugeFontHeightsKeepTheLayoutInRange)
{
    // Heights no device draws (an archive refuses them; a caller may still set them): the title
    // heights and the text height stay bounded, and the layout is simply not valid.
    for (const int height : {225'000'000, INT_MIN, INT_MAX, -225'000'000}) {
        Plot plot;
        plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
        plot.set.SetTitle("Plot");
        plot.set.SetSubTitle("Sub");
        LOGFONT font = plot.set.GetTitleFont();
        font.lfHeight = height;
        plot.set.SetTitleFont(font);
        plot.set.SetSubTitleFont(font);
        plot.set.SetAxisFont(font);
        plot.Draw();
        EXPECT_LE(std::abs(std::int64_t(plot.set.GetTitleHeight())), plat::kMaxTextExtent) << height;
        EXPECT_LE(std::abs(std::int64_t(plot.set.GetSubTitleHeight())), plat::kMaxTextExtent) << height;
        EXPECT_LE(plot.set.GetTextHeight(), plat::kMaxTextExtent) << height;
        EXPECT_FALSE(plot.set.IsLayoutValid()) << height;
        // Titles taller than the chart give way to it; their area stays in range all the same.
        plat::Rect titles;
        EXPECT_TRUE(plot.set.GetAreaRect(plot.canvas.dc, C2DGraphSet::TitlesArea, titles));
        EXPECT_LE(titles.bottom, plot.canvas.chart.top) << height;
    }
}

TEST(GraphSetDrawTest, GraphsWithoutPointsDrawOnlyTheTitles)
{
    Plot plot;
    plot.top->AddGraph(LineData({}));
    plot.set.SetTitle("Plot");
    plot.Draw();
    EXPECT_FALSE(plot.set.IsLayoutValid());
    EXPECT_GT(plot.canvas.Count(plot.canvas.chart, kRed), 0);   // the red title
    EXPECT_EQ(plot.canvas.Count(plot.canvas.chart, kBlack), 0); // no axes
    // The titles stay an area of the chart.
    EXPECT_EQ(plot.set.HitTestArea(plot.canvas.dc, QPoint(1000, -5)), C2DGraphSet::TitlesArea);
    EXPECT_EQ(plot.set.HitTestArea(plot.canvas.dc, QPoint(1000, -1000)), C2DGraphSet::NoArea);
}

TEST(GraphSetDrawTest, CurveIsDrawnInsideItsAreaOnly)
{
    Plot plot;
    // The curve leaves the fixed Y range; its clipped part must stay inside the area (give or take
    // a device pixel).
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.top->SetAxisMin(0);
    plot.top->SetAxisMax(5);
    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    plat::Rect area = plot.set.GetTopAreaRect();
    const int inside =
        plot.canvas.Count({area.left - 4, area.top + 4, area.right + 4, area.bottom - 4}, kRed);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(plot.canvas.Count(plot.canvas.chart, kRed), inside);
    const QPoint on = plot.At(*plot.top, 4, 4, area);
    EXPECT_GT(plot.canvas.Count({on.x() - 5, on.y() + 5, on.x() + 5, on.y() - 5}, kRed), 0);
}

TEST(GraphSetDrawTest, ReverseDrawsTheFirstSubsetLast)
{
    for (bool reverse : {false, true}) {
        Plot plot;
        plot.top->AddGraph(ThickLine(RGB(255, 0, 0)));
        AddSubSet(plot.set, 1)->AddGraph(ThickLine(RGB(0, 0, 255)));
        plot.Draw(reverse);
        const QPoint middle = plot.At(*plot.top, 5, 5, plot.set.GetTopAreaRect());
        EXPECT_EQ(plot.canvas.Pixel(middle), reverse ? kRed : kBlue) << reverse;
    }
}

TEST(GraphSetDrawTest, NearestGraphTieGoesToTheLaterSubsetAndGraph)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    C2DGraphSubSet* second = AddSubSet(plot.set, 1);
    second->SetAxisText("P|bar");
    second->AddGraph(LineData({{0, 0}, {10, 10}}));
    C2DGraph* last = second->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.Draw();
    const QPoint near = plot.At(*plot.top, 5, 5, plot.set.GetTopAreaRect()) + QPoint(10, 0);
    QPoint nearest;
    double distance = 0;
    C2DPoint data;
    int index = 0;
    std::string text;
    EXPECT_EQ(plot.set.FindNearestGraph(plot.canvas.dc, near, nearest, distance, data, index, text), last);
    EXPECT_LT(distance, 200);
    EXPECT_EQ(index, -1);
    EXPECT_NE(text.find(" bar"), std::string::npos) << text;
}

TEST(GraphSetDrawTest, PointToolTipShowsBothValuesAndMarksThePoint)
{
    Plot plot;
    graph::_2D_GRAPH_DATA data = LineData({{0, 0}, {5, 5}, {10, 10}});
    data.connectPoints = false;
    data.markType = 1;
    data.markColor = RGB(0, 0, 255);
    plot.top->AddGraph(data);
    plot.Draw();
    const QImage before = plot.canvas.image.copy();
    const QPoint at = plot.At(*plot.top, 5, 5, plot.set.GetTopAreaRect());
    QPoint nearest;
    C2DPoint value;
    std::string text;
    ASSERT_NE(plot.set.GetPointToolTip(plot.canvas.dc, at + QPoint(3, 3), nearest, value, text), nullptr);
    EXPECT_EQ(text, " 5.00 s, 5.00 C ");
    EXPECT_EQ(value, C2DPoint(5, 5));
    EXPECT_TRUE(plot.set.IsPointMarkerShown());
    EXPECT_NE(plot.canvas.image, before);
    plot.set.HidePointMarker(plot.canvas.dc);
    EXPECT_EQ(plot.canvas.image, before);
    plot.set.HidePointMarker(plot.canvas.dc);
    EXPECT_EQ(plot.canvas.image, before);

    // Far from every point: no tip.
    EXPECT_EQ(plot.set.GetPointToolTip(plot.canvas.dc, plot.At(*plot.top, 2, 8, plot.set.GetTopAreaRect()),
                                       nearest, value, text),
              nullptr);
}

TEST(GraphSetDrawTest, CheckPointsAreFoundNearTheirLines)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.set.AddXCheckPoint(4);
    plot.Draw();
    const QPoint line = plot.At(*plot.top, 4, 2, plot.set.GetTopAreaRect());
    QPoint position;
    double distance = 0;
    std::string text;
    EXPECT_DOUBLE_EQ(plot.set.GetCheckPointAt(plot.canvas.dc, line + QPoint(5, 0), position, distance, text),
                     4.0);
    EXPECT_EQ(position.x(), line.x());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(plot.set.GetCheckPointAt(plot.canvas.dc, QPoint(-50, 50), position, distance, text), DBL_MAX);
}

TEST(GraphSetDrawTest, GraphsInARectangleAreSelected)
{
    Plot plot;
    C2DGraph* rising = plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    C2DGraph* falling = plot.top->AddGraph(LineData({{0, 10}, {10, 8}}));
    plot.Draw();
    const plat::Rect area = plot.set.GetTopAreaRect();
    const QPoint a = plot.At(*plot.top, 1, 0.5, area);
    const QPoint b = plot.At(*plot.top, 3, 3.5, area);
    std::vector<C2DGraph*> graphs;
    plot.set.GetGraphsInRect(plot.canvas.dc, {a.x(), b.y(), b.x(), a.y()}, graphs);
    EXPECT_EQ(graphs, std::vector<C2DGraph*>{rising});
    const QPoint c = plot.At(*plot.top, 0.5, 7, area);
    const QPoint d = plot.At(*plot.top, 9.5, 11, area);
    plot.set.SelectGraphsInRect(plot.canvas.dc, {c.x(), d.y(), d.x(), c.y()});
    EXPECT_TRUE(falling->IsSelected());
    EXPECT_TRUE(rising->IsSelected()); // it reaches 7 and more between x = 7 and 9.5
    // Outside both areas nothing is found.
    plot.set.GetGraphsInRect(plot.canvas.dc, {0, 0, 10, -10}, graphs);
    EXPECT_TRUE(graphs.empty());
}

TEST(GraphSetDrawTest, AreaHighlightIsDrawnAndRemoved)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.Draw();
    const QImage before = plot.canvas.image.copy();
    const plat::Rect top = plot.set.GetTopAreaRect();
    // Left of the top area: the top-left Y axis.
    const QPoint axis((plot.canvas.chart.left + top.left) / 2, (top.top + top.bottom) / 2);
    EXPECT_EQ(plot.set.HitTestArea(plot.canvas.dc, axis), C2DGraphSet::TopLeftAxisArea);
    EXPECT_EQ(plot.set.GetHotArea(), C2DGraphSet::TopLeftAxisArea);
    EXPECT_GT(plot.canvas.Count(plot.canvas.chart, plat::ToQColor(graph::kHighlightColor).rgb()), 0);
    plot.set.ClearAreaHighlight(plot.canvas.dc);
    EXPECT_EQ(plot.set.GetHotArea(), C2DGraphSet::NoArea);
    EXPECT_EQ(plot.canvas.image, before);
    // The top-right axis area is not available without a top-right subset.
    plat::Rect rect;
    EXPECT_FALSE(plot.set.GetAreaRect(plot.canvas.dc, C2DGraphSet::TopRightAxisArea, rect));
    EXPECT_TRUE(plot.set.GetAreaRect(plot.canvas.dc, C2DGraphSet::XAxisArea, rect));
}

TEST(GraphSetDrawTest, XValueAtFollowsTheTopArea)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.Draw();
    const plat::Rect& top = plot.set.GetTopAreaRect();
    EXPECT_DOUBLE_EQ(plot.set.GetXValueAt(top.left), 0.0);
    EXPECT_DOUBLE_EQ(plot.set.GetXValueAt(top.right), 10.0);
    EXPECT_EQ(plot.set.GetXValueAt(top.right + 1), DBL_MAX);
}

TEST(GraphSetDrawTest, DrawInvalidOnlyDrawsOnlyInvalidGraphsAndIsOneShot)
{
    Plot plot;
    C2DGraph* red = plot.top->AddGraph(ThickLine(RGB(255, 0, 0)));
    C2DGraph* blue = plot.top->AddGraph(LineData({{0, 10}, {10, 0}}, RGB(0, 0, 255)));
    plot.Draw();
    Canvas fresh;
    blue->SetSelected(true);
    blue->SetSelected(false); // invalid, drawn in its own colour
    plot.set.SetDrawInvalidOnly(true);
    plot.set.Draw(fresh.dc, fresh.chart);
    EXPECT_FALSE(plot.set.GetDrawInvalidOnly());
    EXPECT_EQ(fresh.Count(fresh.chart, kRed), 0);
    EXPECT_GT(fresh.Count(fresh.chart, kBlue), 0);
    EXPECT_EQ(fresh.Count(fresh.chart, kBlack), 0); // no axes
    EXPECT_FALSE(red->IsInvalid());
}

} // namespace

// Charts ever shorter: the subtitle gives way first, then the title, each only once the plot with it
// would be shorter than the least a reader can use (three axis text heights); a line once gone
// stays gone in shorter charts, down to a chart with no room for a plot at all, which keeps its
// titles.
TEST(GraphSetDrawTest, TitlesGiveWayToAPlotAReaderCanUse)
{
    int lines = 2;
    std::set<int> seen;
    for (int height = 600; height >= 60; height -= 4) {
        SCOPED_TRACE(height);
        Plot plot(800, height);
        plot.top->AddGraph(LineData({{0, 0}, {10, 10}}, RGB(0, 0, 255)));
        plot.set.SetTitle("Plot");
        plot.set.SetSubTitle("Sub");
        const C2DGraphSet::ShownTitles asked = plot.set.GetShownTitles(plot.canvas.dc, 2000);
        plot.Draw();
        const bool title = plot.set.IsTitleShown();
        const bool subTitle = plot.set.IsSubTitleShown();
        EXPECT_EQ(asked.title, title);
        EXPECT_EQ(asked.subTitle, subTitle);
        if (!plot.set.IsLayoutValid()) {
            EXPECT_TRUE(title && subTitle);
            break;
        }
        EXPECT_TRUE(title || !subTitle);
        const int shown = int(title) + int(subTitle);
        EXPECT_LE(shown, lines);
        lines = shown;
        seen.insert(shown);
        EXPECT_EQ(plot.set.GetTitleHeight() != 0, title);
        EXPECT_EQ(plot.canvas.Count(plot.canvas.chart, kRed) > 0, title); // the red title
        const int cy = plot.set.GetTextHeight();
        const plat::Rect& top = plot.set.GetTopAreaRect();
        if (shown > 0) {
            EXPECT_GE(top.top - top.bottom, C2DGraphSet::kLeastPlotTextHeights * cy);
        } else {
            EXPECT_EQ(top.top, plot.canvas.chart.top - 5 * cy / 2);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// A title line counts as reaching over what stands beside the plot when it ends within a gap of
// it: a title ending two pixels from a legend's border reads as running into it.
TEST(GraphSetDrawTest, ATitleEndingWithinAGapOfAnEdgeReachesOverIt)
{
    Plot plot;
    plot.top->AddGraph(LineData({{0, 0}, {10, 10}}));
    plot.set.SetTitle("A title of some length");
    plot.Draw();
    plat::DC& dc = plot.canvas.dc;
    LOGFONT font = plot.set.GetTitleFont();
    font.lfHeight = plot.set.GetTitleHeight();
    const LOGFONT old = dc.SelectFont(font);
    const int width = dc.GetTextExtent(plot.set.GetTitle()).width();
    dc.SelectFont(old);
    const plat::Rect& chart = plot.canvas.chart;
    const int end = (chart.left + chart.right) / 2 + width / 2;
    const int pixel = dc.GetMapping().DPtoLP(QSize(1, 1)).width();
    EXPECT_GT(plot.set.GetTitlesHeight(dc, chart, chart.left - 1, end + 2 * pixel), 0);
    EXPECT_EQ(plot.set.GetTitlesHeight(dc, chart, chart.left - 1, end + 40 * pixel), 0);
}
