// Zoom stacks of graph sets and subsets, and the x intervals of C2DGraphSetEx and the interval line
// graphs: screen intervals, break points, drawing and archive records.

#include "graph/Zoom.h"
#include "GraphSetSupport.h"
#include "graph/Axis.h"
#include "platform/core/Archive.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"

#include <cfloat>
#include <climits>

using namespace sets_test;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A drawn set with a top-left and a bottom-left subset, each holding one line.
struct TwoAreas {
    Canvas canvas;
    C2DGraphSet set;
    C2DGraphSubSet* top;
    C2DGraphSubSet* bottom;

    explicit TwoAreas(double xMax = 10.0)
    {
        set.SetBottomShift(false);
        top = AddSubSet(set, 0);
        bottom = AddSubSet(set, 2);
        top->AddGraph(LineData({{0, 0}, {xMax, 100}}));
        bottom->AddGraph(LineData({{0, 0}, {xMax, 100}}));
        Draw();
    }
    void Draw() { set.Draw(canvas.dc, canvas.chart); }
    const plat::Rect& Top() const { return set.GetTopAreaRect(); }
    const plat::Rect& Bottom() const { return set.GetBottomAreaRect(); }
};

TEST(ZoomTest, ZoomNarrowerThanTheDoublePrecisionIsRefused)
{
    TwoAreas plot(1e-9);
    ASSERT_TRUE(plot.set.IsLayoutValid());
    const plat::Rect top = plot.Top();
    plat::MessageBoxRecorder boxes;
    // Two logical units of about 1700 over 1e-9: about 1.2e-12.
    const int x = (top.left + top.right) / 2;
    EXPECT_FALSE(plot.set.Zoom({x, top.top, x + 2, top.bottom}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Zoom failed.\n\nThe floating-point number\nprecision was exceeded.");
    EXPECT_EQ(boxes.Shown()[0].flags, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(plot.set.GetZoomLevel(), 0);
    EXPECT_EQ(plot.top->GetZoomLevel(), 0);
    // Ten units are enough.
    EXPECT_TRUE(plot.set.Zoom({x, top.top, x + 10, top.bottom}));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(plot.set.GetZoomLevel(), 1);
}

TEST(ZoomTest, ZoomIntoTheTopAreaAloneHidesTheBottomUntilZoomOut)
{
    TwoAreas plot;
    const plat::Rect top = plot.Top();
    const int height = top.top - top.bottom;
    // The upper half of the top area, over its middle half in x.
    const int left = top.left + (top.right - top.left) / 4;
    const int right = top.right - (top.right - top.left) / 4;
    ASSERT_TRUE(plot.set.Zoom({left, top.top, right, top.top - height / 2}));
    EXPECT_EQ(plot.set.GetAreaRatio(), C2DGraphSet::kOnlyTopArea);
    EXPECT_NEAR(plot.set.GetXMin(), 2.5, 0.02);
    EXPECT_NEAR(plot.set.GetXMax(), 7.5, 0.02);
    EXPECT_NEAR(plot.top->GetAxisMin(), 50, 0.2);
    EXPECT_NEAR(plot.top->GetAxisMax(), 100, 0.2);
    // The bottom subset gets a level too, collapsed to one value.
    EXPECT_EQ(plot.bottom->GetZoomLevel(), 1);
    EXPECT_EQ(plot.bottom->GetAxisMin(), plot.bottom->GetAxisMax());

    plot.Draw();
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_EQ(plot.Bottom().top, plot.Bottom().bottom);

    EXPECT_TRUE(plot.set.ZoomOut());
    EXPECT_EQ(plot.set.GetZoomLevel(), 0);
    EXPECT_EQ(plot.top->GetZoomLevel(), 0);
    EXPECT_EQ(plot.bottom->GetZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetAreaRatio(), 1.0);
    plot.Draw();
    EXPECT_LT(plot.Bottom().bottom, plot.Bottom().top);
}

TEST(ZoomTest, ZoomAcrossBothAreasKeepsBothWithTheRatioOfTheCoveredHeights)
{
    TwoAreas plot;
    const plat::Rect top = plot.Top();
    const plat::Rect bottom = plot.Bottom();
    const int upper = top.bottom + 300;
    const int lower = bottom.top - 100;
    ASSERT_TRUE(plot.set.Zoom({top.left + 10, upper, top.right - 10, lower}));
    EXPECT_DOUBLE_EQ(plot.set.GetAreaRatio(), 300.0 / 100.0);
    EXPECT_EQ(plot.top->GetZoomLevel(), 1);
    EXPECT_EQ(plot.bottom->GetZoomLevel(), 1);
    EXPECT_LT(plot.bottom->GetAxisMin(), plot.bottom->GetAxisMax());
}

TEST(ZoomTest, ZoomOutsideTheAreasAndPopsAtTheBaseChangeNothing)
{
    TwoAreas plot;
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(plot.set.Zoom({0, 0, 50, -50}));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(plot.set.ZoomOut());
    EXPECT_FALSE(plot.set.RestoreZoom());
    EXPECT_FALSE(plot.top->ZoomOut());
    EXPECT_EQ(plot.set.GetZoomLevel(), 0);
}

TEST(ZoomTest, RestoreZoomAndRemoveAllGraphsReturnEveryStackToItsBase)
{
    TwoAreas plot;
    const plat::Rect top = plot.Top();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(plot.set.Zoom({top.left + 100, top.top - 100, top.right - 100, plot.Bottom().top - 200}));
        plot.Draw();
    }
    EXPECT_EQ(plot.set.GetZoomLevel(), 3);
    EXPECT_TRUE(plot.set.RestoreZoom());
    EXPECT_EQ(plot.bottom->GetZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(plot.set.GetXMin(), 0);

    ASSERT_TRUE(plot.set.Zoom({top.left + 100, top.top - 100, top.right - 100, plot.Bottom().top - 200}));
    plot.top->SetAxisMin(-4);
    plot.top->RemoveAllGraphs();
    EXPECT_EQ(plot.set.GetZoomLevel(), 0);
    EXPECT_EQ(plot.bottom->GetZoomLevel(), 0);
    EXPECT_FALSE(plot.top->IsAxisMinFixed());
}

TEST(ZoomTest, ZoomYTakesFractionsOfTheCurrentRange)
{
    const struct {
        double low, high, min, max;
    } cases[] = {
        {0.25, 0.75, 25, 75},
        {0.0, 1.0, 0, 100},
        {0.5, 0.5, 50, 50},
    };
    for (const auto& c : cases) {
        C2DGraphSubSet subset;
        subset.GetAxis()->SetRange(0, 100);
        EXPECT_TRUE(subset.ZoomY(c.low, c.high));
        EXPECT_DOUBLE_EQ(subset.GetAxisMin(), c.min);
        EXPECT_DOUBLE_EQ(subset.GetAxisMax(), c.max);
        EXPECT_EQ(subset.GetZoomLevel(), 1);
    }
}

TEST(ZoomTest, ZoomMinimaForLogarithmicScaling)
{
    C2DGraphSubSet subset;
    EXPECT_FALSE(subset.AllZoomMinimaPositive()); // the base record starts at 0
    subset.SetAxisMin(1);
    EXPECT_TRUE(subset.AllZoomMinimaPositive());
    C2DGraphSet set;
    set.SetXMin(0.5);
    EXPECT_TRUE(set.AllXZoomMinimaPositive());
}

// ---- Intervals ----

TEST(IntervalTest, InsideNeedsAnIntervalOnEachSide)
{
    const ScreenIntervalList one{{10, 20}};
    const ScreenIntervalList touching{{10, 20}, {20, 30}};
    const struct {
        const ScreenIntervalList* intervals;
        int x;
        bool inside;
    } cases[] = {
        {&one, 15, true},  {&one, 10, false},     {&one, 20, false},
        {&one, 25, false}, {&touching, 20, true}, {&touching, 30, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInScreenIntervals(*c.intervals, c.x), c.inside) << c.x;
}

TEST(IntervalTest, SegmentBreaksAtIntervalBordersWithTruncatedY)
{
    const ScreenIntervalList intervals{{10, 20}};
    QPoint at;
    bool inside = true;
    NextScreenIntervalBreak(intervals, 0, 0, 30, 10, at, inside);
    EXPECT_EQ(at, QPoint(10, 3)); // 10/30 of 10 is 3.33
    EXPECT_FALSE(inside);
    NextScreenIntervalBreak(intervals, 10, 3, 30, 10, at, inside);
    EXPECT_EQ(at, QPoint(20, 6)); // 3 + 10/20 of 7
    EXPECT_TRUE(inside);
    NextScreenIntervalBreak(intervals, 20, 6, 30, 10, at, inside);
    EXPECT_EQ(at, QPoint(30, 10));
    EXPECT_FALSE(inside);
    // An interval running on past the segment ends it inside.
    NextScreenIntervalBreak({{5, INT_MAX}}, 10, 0, 30, 10, at, inside);
    EXPECT_EQ(at, QPoint(30, 10));
    EXPECT_TRUE(inside);
}

TEST(IntervalTest, EndsBeyondTheAxisRangeBecomeTheIntegerLimits)
{
    C2DAxis axis;
    axis.SetRange(0, 10);
    axis.SetScreenRange(0, 1000);
    const ScreenIntervalList screen = BuildScreenIntervals({{5, 20}, {-5, 2}}, axis);
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].from, 500);
    EXPECT_EQ(screen[0].to, INT_MAX);
    EXPECT_EQ(screen[1].from, INT_MIN);
    EXPECT_EQ(screen[1].to, 200);
    EXPECT_TRUE(IsInScreenIntervals(screen, 999999));
}

// A horizontal red line at y = 5 over x 0..10, drawn by an interval line graph.
struct IntervalPlot {
    Canvas canvas;
    std::unique_ptr<C2DGraphSet> set;
    C2DLineChartEx* line = nullptr;

    explicit IntervalPlot(std::unique_ptr<C2DGraphSet> owner) : set(std::move(owner))
    {
        C2DGraphSubSet* subset = AddSubSet(*set, 0);
        auto chart = std::make_unique<C2DLineChartEx>();
        chart->SetData(LineData({{0, 5}, {10, 5}}, RGB(255, 0, 0)));
        chart->SetPenWidth(60);
        line = static_cast<C2DLineChartEx*>(subset->AppendGraph(std::move(chart)));
        set->SetXRange(0, 10);
        subset->SetAxisMin(0);
        subset->SetAxisMax(10);
    }
    void Draw() { set->Draw(canvas.dc, canvas.chart); }
    QRgb At(double x)
    {
        const plat::Rect& top = set->GetTopAreaRect();
        const int lx = top.left + static_cast<int>((top.right - top.left) * x / 10.0);
        return canvas.Pixel(QPoint(lx, (top.top + top.bottom) / 2));
    }
};

TEST(IntervalTest, SetIntervalPartsAreGreyOrLeftOut)
{
    for (bool show : {true, false}) {
        auto owner = std::make_unique<C2DGraphSetEx>();
        C2DGraphSetEx* set = owner.get();
        set->AddInterval(4, 6);
        set->SetShowIntervalParts(show);
        IntervalPlot plot(std::move(owner));
        plot.Draw();
        ASSERT_TRUE(set->IsLayoutValid());
        EXPECT_EQ(plot.At(2), kRed) << show;
        EXPECT_EQ(plot.At(8), kRed) << show;
        const QRgb middle = plot.At(5);
        EXPECT_EQ(middle, show ? plat::ToQColor(set->GetHiddenGraphColor()).rgb() : kWhite) << show;
    }
}

TEST(IntervalTest, OwnIntervalsOfAGraphInAPlainSetAreLeftOut)
{
    IntervalPlot plot(std::make_unique<C2DGraphSet>());
    plot.line->AddInterval(4, 6);
    plot.Draw();
    EXPECT_EQ(plot.At(2), kRed);
    EXPECT_EQ(plot.At(5), kWhite);
    EXPECT_EQ(plot.At(8), kRed);

    // The hit test refuses what lies inside the graph's own intervals.
    const plat::Rect& top = plot.set->GetTopAreaRect();
    const int y = (top.top + top.bottom) / 2;
    QPoint nearest;
    double distance = 0;
    C2DPoint data;
    int index = 0;
    const plat::Rect area = top;
    EXPECT_EQ(plot.line->HitTest(plot.canvas.dc, area, QPoint((top.left + top.right) / 2, y), nearest,
                                 distance, data, index),
              nullptr);
    EXPECT_EQ(distance, DBL_MAX);
    EXPECT_EQ(plot.line->HitTest(plot.canvas.dc, area, QPoint(top.left + (top.right - top.left) / 5, y),
                                 nearest, distance, data, index),
              plot.line);
}

TEST(IntervalTest, SetIntervalsAreMeasuredOnTheLastDrawing)
{
    C2DGraphSetEx set;
    set.AddInterval(2, 3);
    AddSubSet(set, 0)->AddGraph(LineData({{0, 0}, {10, 10}}));
    Canvas canvas;
    set.Draw(canvas.dc, canvas.chart);
    const plat::Rect& top = set.GetTopAreaRect();
    const int width = top.right - top.left;
    EXPECT_TRUE(set.IsInInterval(top.left + width / 4));
    EXPECT_FALSE(set.IsInInterval(top.left + width / 2));
}

// ---- Copies and archive records ----

// A program's interval curve without a schema of its own.
class ProgramIntervalCurve : public C2DLineChartSkeletonEx {
public:
    std::unique_ptr<C2DGraph> Clone() const override { return std::make_unique<ProgramIntervalCurve>(*this); }
    int GetPointCount() const override { return 2; }
    C2DPoint GetPoint(int index) const override { return C2DPoint(index, 1.0); }
};

TEST(IntervalTest, CopiesKeepIntervals)
{
    C2DGraphSetEx set;
    set.AddInterval(1, 2);
    set.SetShowIntervalParts(true);
    std::unique_ptr<C2DGraphSet> clone = set.Clone();
    auto* copy = plat::DynamicDowncast<C2DGraphSetEx>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIntervals().size(), 1u);
    EXPECT_TRUE(copy->GetShowIntervalParts());

    ProgramIntervalCurve curve;
    curve.AddInterval(0.25, 0.5);
    std::unique_ptr<C2DGraph> stored = curve.CreateSerializableCopy();
    auto* ex = plat::DynamicDowncast<C2DLineChartEx>(stored.get());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetId(), curve.GetId());
    EXPECT_EQ(ex->GetIntervals().size(), 1u);
    EXPECT_EQ(ex->GetPointCount(), 2);
    EXPECT_EQ(ex->GetPoint(1), C2DPoint(1, 1));
    std::unique_ptr<C2DGraph> again = ex->Clone();
    EXPECT_EQ(static_cast<C2DLineChartEx*>(again.get())->GetIntervals().size(), 1u);
    EXPECT_EQ(static_cast<C2DLineChartEx*>(again.get())->GetPointCount(), 2);
}

std::vector<std::uint8_t> Write(const plat::Object& object)
{
    plat::Archive ar;
    ar.WriteObject(&object);
    return ar.TakeBuffer();
}

TEST(IntervalArchiveTest, SetExMatchesItsByteFixture)
{
    C2DGraphSetEx set;
    set.AddInterval(1, 2);
    set.AddInterval(3.5, 4);
    set.SetShowIntervalParts(true);

    Stream s;
    const unsigned self = s.object("C2DGraphSetEx");
    s.u8(1).i32(0).u8(1).i32(1).i32(0).i32(0);
    s.i32(0).i32(0).i32(0).i32(0).i32(1).i32(1).i32(1).i32(1);
    s.str("").font(16, 400, 1, "Arial").u32(6).u32(255);
    s.str("").font(11, 400, 1, "Arial").u32(6).u32(0);
    s.font(10, 400, 1, "Arial");
    s.axis(self, 0, 0);
    s.i32(0).i32(0).i32(0).i32(0).i32(0);
    s.str("").u8('<').u8('>').font(0, 400, 2, "Symbol").str("");
    s.i32(0).u32(graph::kGrayTextColor);
    s.i32(1).f64(0).f64(0).f64(1.0);
    s.u8(1).i32(1).i32(2).f64(1).f64(2).f64(3.5).f64(4);
    EXPECT_EQ(Write(set), s.v());

    plat::Archive ar{std::vector<std::uint8_t>(s.v())};
    std::unique_ptr<C2DGraphSetEx> read = ar.ReadObjectOf<C2DGraphSetEx>();
    EXPECT_TRUE(read->GetShowIntervalParts());
    ASSERT_EQ(read->GetIntervals().size(), 2u);
    EXPECT_DOUBLE_EQ(read->GetIntervals()[1].from, 3.5);
    EXPECT_EQ(Write(*read), s.v());
}

TEST(IntervalArchiveTest, LineChartExMatchesItsByteFixture)
{
    C2DLineChartEx chart;
    graph::_2D_GRAPH_DATA data = LineData({{0, 1}, {2, 3}}, RGB(0, 128, 0));
    data.name = "iv";
    chart.SetData(data);
    chart.AddInterval(0.5, 1.5);

    Stream s;
    s.object("C2DLineChartEx");
    s.lineBody("iv", RGB(0, 128, 0));
    s.u8(1).i32(1).f64(0.5).f64(1.5);
    s.pointStore({{0, 1}, {2, 3}});
    EXPECT_EQ(Write(chart), s.v());

    plat::Archive ar{std::vector<std::uint8_t>(s.v())};
    std::unique_ptr<C2DLineChartEx> read = ar.ReadObjectOf<C2DLineChartEx>();
    EXPECT_EQ(read->GetIntervals().size(), 1u);
    EXPECT_EQ(read->GetPointCount(), 2);
    EXPECT_EQ(Write(*read), s.v());
}

TEST(IntervalArchiveTest, OtherVersionBytesAreRefused)
{
    C2DGraphSetEx set;
    std::vector<std::uint8_t> setBytes = Write(set);
    setBytes[setBytes.size() - 9] = 2; // the version byte before the flag and the count
    C2DLineChartEx chart;
    chart.SetData(LineData({}, 255));
    std::vector<std::uint8_t> chartBytes = Write(chart);
    chartBytes[chartBytes.size() - 10] = 0; // version, count 0, then the empty point store
    for (const auto* bytes : {&setBytes, &chartBytes}) {
        plat::Archive ar{std::vector<std::uint8_t>(*bytes)};
        try {
            ar.ReadObject();
            ADD_FAILURE() << "read";
        } catch (const plat::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), plat::ArchiveException::badSchema);
        }
    }
}

} // namespace
