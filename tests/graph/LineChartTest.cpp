#include "graph/LineChart.h"
#include "graph/Mark.h"
#include "platform/core/Archive.h"
#include "tests/graph/GraphChartScene.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A red line chart without marks, or with black default marks.
std::unique_ptr<C2DLineChart> Line(std::initializer_list<C2DPoint> points, bool marks = false,
                                   bool connect = true)
{
    auto chart = std::make_unique<C2DLineChart>();
    for (const C2DPoint& p : points)
        chart->AddPoint(p);
    chart->SetColor(kRed);
    chart->SetMarkType(marks ? 1 : 0);
    chart->SetConnectPoints(connect);
    return chart;
}

// A point store that another class computes: the skeleton over virtual points.
class SquaresCurve : public C2DLineChartSkeleton {
public:
    std::unique_ptr<C2DGraph> Clone() const override { return std::make_unique<SquaresCurve>(*this); }
    int GetPointCount() const override { return 4; }
    C2DPoint GetPoint(int i) const override { return C2DPoint(i, i * i); }
};

} // namespace

TEST(LineChart, DrawsTheCurveClippedToThePlot)
{
    ChartScene scene(0, 10, 0, 10);
    // Leaves the plot through the top between x = 2.5 and 7.5 and comes back.
    C2DLineChart* chart = scene.Add(Line({{0, 5}, {5, 15}, {10, 5}}));
    scene.Draw(*chart);
    EXPECT_GT(scene.Count(kRed, 50, 45, 355, 355), 100);
    EXPECT_EQ(scene.Count(kRed, 0, 0, 400, 48), 0);     // nothing above the plot
    EXPECT_EQ(scene.Count(kRed, 150, 52, 250, 400), 0); // the cut piece is not drawn lower down
    EXPECT_GT(scene.Count(kRed, 120, 48, 130, 54), 0);  // it reaches the top edge
    EXPECT_FALSE(chart->IsInvalid());
}

TEST(LineChart, MarksOnlyInsideTheAxisRanges)
{
    ChartScene scene(0, 10, 0, 10);
    // On the maximum, on the minimum, just outside, inside.
    C2DLineChart* chart = scene.Add(Line({{10, 10}, {0, 0}, {5, 10.01}, {5, 5}}, true, false));
    scene.Draw(*chart);
    auto markAt = [&](double x, double y) {
        const QPoint p = scene.PixelOf(x, y);
        return scene.Count(kBlack, p.x() - 2, p.y() - 2, p.x() + 3, p.y() + 3);
    };
    EXPECT_GT(markAt(10, 10), 0);
    EXPECT_GT(markAt(0, 0), 0);
    EXPECT_GT(markAt(5, 5), 0);
    EXPECT_EQ(scene.Count(kBlack, 140, 30, 160, 48), 0); // no half mark above the plot
    EXPECT_EQ(scene.CountAll(kRed), 0);                  // points not connected
}

TEST(LineChart, SinglePointAndEmptyChart)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* single = scene.Add(Line({{5, 5}}, true));
    scene.Draw(*single);
    EXPECT_GT(scene.CountAll(kBlack), 0);
    EXPECT_EQ(scene.CountAll(kRed), 0);

    ChartScene emptyScene(0, 10, 0, 10);
    C2DLineChart* empty = emptyScene.Add(Line({}, true));
    emptyScene.Draw(*empty);
    EXPECT_EQ(emptyScene.CountAll(kRed) + emptyScene.CountAll(kBlack), 0);
    QPoint nearest;
    double distance = 0;
    C2DPoint value;
    int index = 7;
    EXPECT_EQ(empty->HitTest(emptyScene.DC(), ChartScene::Plot(), QPoint(200, 200), nearest, distance, value,
                             index),
              nullptr);
    EXPECT_EQ(distance, DBL_MAX);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(
        empty->IntersectsRect(emptyScene.DC(), emptyScene.XAxis(), emptyScene.YAxis(), 0, 10, 0, 10));
}

TEST(LineChart, HitTestOnSegmentsAndMarks)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* line = scene.Add(Line({{0, 5}, {10, 5}}));
    QPoint nearest;
    double distance = 0;
    C2DPoint value;
    int index = 0;
    // 3 pixels below the line in the middle: the foot on the segment, index -1.
    EXPECT_EQ(
        line->HitTest(scene.DC(), ChartScene::Plot(), QPoint(200, 203), nearest, distance, value, index),
        line);
    EXPECT_EQ(nearest, QPoint(200, 200));
    EXPECT_NEAR(distance, HimetricDistance(scene.DC(), 200, 200, 200, 203), 1e-9);
    EXPECT_NEAR(value.X(), 5.0, 1e-9);
    EXPECT_NEAR(value.Y(), 5.0, 1e-9);
    EXPECT_EQ(index, -1);
    // Far from the segment only the first point answers, with its own distance: the caller
    // decides by the distance.
    EXPECT_EQ(
        line->HitTest(scene.DC(), ChartScene::Plot(), QPoint(200, 260), nearest, distance, value, index),
        line);
    EXPECT_EQ(index, 0);
    EXPECT_GT(distance, 4000.0);
    C2DLineChart* inner = scene.Add(Line({{4, 0}, {4, 10}}));
    inner->SetMarkType(0);
    inner->GetPoints().PointAt(0).SetY(-1); // first point outside the plot: no point test either
    EXPECT_EQ(
        inner->HitTest(scene.DC(), ChartScene::Plot(), QPoint(300, 200), nearest, distance, value, index),
        nullptr);

    // Marks only: the point's index, the distance less the smaller mark dimension.
    C2DLineChart* marks = scene.Add(Line({{2, 2}, {8, 8}}, true, false));
    marks->SetMarkSize(150, 100);
    const QPoint second = scene.PixelOf(8, 8);
    EXPECT_EQ(marks->HitTest(scene.DC(), ChartScene::Plot(), second + QPoint(2, 0), nearest, distance, value,
                             index),
              marks);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(nearest, second);
    EXPECT_EQ(value, C2DPoint(8, 8));
    EXPECT_EQ(distance, 0.0); // within 1 mm of the point
    EXPECT_EQ(marks->HitTest(scene.DC(), ChartScene::Plot(), second + QPoint(6, 0), nearest, distance, value,
                             index),
              marks);
    EXPECT_NEAR(distance, HimetricDistance(scene.DC(), 0, 0, 6, 0) - 100, 1e-9);
}

TEST(LineChart, IntersectsRect)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* line = scene.Add(Line({{0, 0}, {10, 10}}));
    C2DLineChart* dots = scene.Add(Line({{0, 0}, {10, 10}}, true, false));
    struct Case {
        double x1, x2, y1, y2;
        bool line, dots;
    } cases[] = {
        {4, 6, 4, 6, true, false},  // the segment crosses, no point inside
        {9, 11, 9, 11, true, true}, // a point inside
        {6, 9, 0, 3, false, false}, // beside the segment
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), c.x1, c.x2, c.y1, c.y2),
                  c.line);
        EXPECT_EQ(dots->IntersectsRect(scene.DC(), scene.XAxis(), scene.YAxis(), c.x1, c.x2, c.y1, c.y2),
                  c.dots);
    }
}

TEST(LineChart, LegendSampleOfMarksOnly)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* chart = scene.Add(Line({}, true, false));
    chart->SetSelected(true);
    // 5 mm steps are about 19 pixels at 96 dpi: marks at 103, 122, 141, 160, 179 in 100..200.
    const plat::Rect sample{100, 100, 200, 120};
    chart->DrawLegendSample(scene.DC(), sample);
    EXPECT_TRUE(chart->IsSelected());
    EXPECT_EQ(scene.CountAll(kRed), 0);
    EXPECT_EQ(scene.CountAll(graph::kHighlightColor), 0);
    const QImage& image = scene.Image();
    int runs = 0;
    bool inMark = false;
    for (int x = 90; x < 210; ++x) {
        const bool black = plat::ToColorRef(QColor(image.pixel(x, 110))) == kBlack;
        if (black && !inMark)
            ++runs;
        inMark = black;
        if (black) {
            EXPECT_GE(x, sample.left);
            EXPECT_LT(x, sample.right);
        }
    }
    EXPECT_EQ(runs, 5);
}

TEST(LineChart, ArchiveRoundTripAndCopies)
{
    auto chart = Line({{1, 2}, {3, 4}, {5, 0}}, true, false);
    chart->SetPointSearchFlag(1);
    plat::Archive out;
    out.WriteObject(chart.get());
    plat::Archive in{out.TakeBuffer()};
    auto loaded = in.ReadObjectOf<C2DLineChart>();
    EXPECT_FALSE(loaded->IsConnectPoints());
    EXPECT_EQ(loaded->GetMarkType(), 1);
    EXPECT_EQ(loaded->GetPointSearchFlag(), 1);
    ASSERT_EQ(loaded->GetPointCount(), 3);
    EXPECT_EQ(loaded->GetPoint(2), C2DPoint(5, 0));

    const auto clone = chart->Clone();
    auto* line = dynamic_cast<C2DLineChart*>(clone.get());
    ASSERT_NE(line, nullptr);
    chart->GetPoints().PointAt(0).SetX(100); // the clone owns its own points
    EXPECT_EQ(line->GetPoint(0), C2DPoint(1, 2));
    chart->SetMarkType(5);
    EXPECT_EQ(line->GetMarkType(), 1);
    EXPECT_THROW(line->GetPoint(3), std::invalid_argument);
}

TEST(LineChart, SerializableCopyOfComputedPoints)
{
    SquaresCurve curve;
    curve.SetName("squares");
    curve.SetMarkType(4);
    curve.SetConnectPoints(false);
    EXPECT_EQ(curve.GetRuntimeClass()->schema, 0xFFFFu);
    const auto copy = curve.CreateSerializableCopy();
    auto* line = dynamic_cast<C2DLineChart*>(copy.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetId(), curve.GetId());
    EXPECT_EQ(line->GetName(), "squares");
    EXPECT_EQ(line->GetMarkType(), 4);
    EXPECT_FALSE(line->IsConnectPoints());
    ASSERT_EQ(line->GetPointCount(), 4);
    EXPECT_EQ(line->GetPoint(3), C2DPoint(3, 9));
    EXPECT_EQ(C2DLineChart().CreateSerializableCopy()->GetRuntimeClass(), C2DLineChart::Class());
}

TEST(LineChart, SetDataTakesTheRecord)
{
    auto points = std::make_unique<C2DPointArray>();
    points->push_back(std::make_unique<C2DPoint>(1, 1));
    graph::_2D_GRAPH_DATA data;
    data.name = "curve";
    data.points = points.release();
    data.connectPoints = false;
    data.color = kBlue;
    data.markType = 3;
    data.markColor = kRed;
    data.markWidth = 300;
    data.markHeight = 200;
    data.inLegend = false;
    C2DLineChart chart;
    chart.SetPointSearchFlag(1);
    chart.SetData(data);
    EXPECT_EQ(chart.GetName(), "curve");
    EXPECT_EQ(chart.GetPointCount(), 1);
    EXPECT_TRUE(chart.GetPoints().IsOwner());
    EXPECT_FALSE(chart.IsConnectPoints());
    EXPECT_EQ(chart.GetColor(nullptr, true), kBlue);
    EXPECT_EQ(chart.GetMarkType(), 3);
    EXPECT_EQ(chart.GetMarkColor(nullptr, true), kRed);
    int w = 0;
    int h = 0;
    chart.GetMarkSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_FALSE(chart.IsInLegend());
    EXPECT_EQ(chart.GetPointSearchFlag(), 0);
}
