// The curve and column result views on their arguments: axes, ranges, graphs, markers, labels and
// what they draw, offscreen on the views' backing images.

#include "ResultsTestSupport.h"

#include "results/ResultGraphViews.h"

#include "devices/line/CoolingBed.h"
#include "graph/ColumnChart.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/TextFit.h"

#include <QImage>
#include <QWidget>

#include <set>

using namespace proctest;
using namespace restest;

namespace {

// A process document with the hand-filled measuring device and a result view of a graph id.
struct ViewFixture {
    // With `endingDevice` false the layout has no cooling table, the state in which graph 749 is
    // expected to come up with an empty panel.
    explicit ViewFixture(bool endingDevice = true)
    {
        // The document is a member of this fixture, so it must not delete itself when its last
        // view goes.
        doc.SetAutoDelete(false);
        *doc.GetLayout() = *MakeBarProcess(2);
        if (endingDevice)
            Add<CLayTable>(*doc.GetLayout())->SetName("Cooling bed");
        // The mode is static state of the document class and outlives the fixture, so each fixture
        // sets it again before the device is filled.
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(Device());
        parent.resize(1280, 800);
    }
    // The views go in the destructor body because members die only after it: `parent`, the window
    // they were created in, and `doc`, which they are attached to, are still alive here.
    ~ViewFixture()
    {
        for (CZorGraphViewBase* view : views)
            view->DestroyWindow();
    }

    CMeasuringDevice& Device() { return *doc.GetStock()->GetMeasuringDevice(); }

    // Builds the arguments of the graph anew from the present state of the device, then a view on
    // them. A test can therefore change the device and open the same id again to see the change;
    // views opened earlier stay open until the fixture ends.
    template <class View> View& Open(unsigned id)
    {
        HolderOf(doc).CreateArgs(id);
        auto* view = new View;
        EXPECT_TRUE(view->Create(&parent));
        view->GetWidget()->resize(1280, 800);
        doc.AddView(view);
        // The id has to be set before the initial update, which builds the graph set from the
        // arguments held under that id.
        view->SetGraphId(static_cast<int>(id));
        view->OnInitialUpdate();
        views.push_back(view);
        return *view;
    }

    // Declared first and so destroyed last: the scope still stands while the document is torn
    // down.
    ResultsHolderScope scope;
    CZorDoc doc;
    QWidget parent;
    std::vector<CZorGraphViewBase*> views;
};

std::vector<std::string> GraphNames(const C2DGraphSubSet& subset)
{
    std::vector<std::string> names;
    for (const auto& graph : subset.GetGraphs())
        names.push_back(graph->GetName());
    return names;
}

// Labels of classes derived from `cls` count too, since the test is IsKindOf and not an exact
// class match.
int CountLabels(const CZorGraphViewBase& view, const plat::RuntimeClass* cls)
{
    int count = 0;
    CLabelManager* manager = view.GetLabelManager();
    for (int i = 0; i < manager->GetLabelCount(); ++i)
        count += manager->GetLabel(i)->IsKindOf(cls) ? 1 : 0;
    return count;
}

// One pixel of exactly this colour is enough; blended edge pixels do not count. The image must
// have 32 bits per pixel, because its lines are read as QRgb values.
bool HasColour(const QImage& image, COLORREF colour)
{
    // COLORREF keeps red in the low byte and QRgb keeps blue there, so the channels are repacked;
    // the mask below then leaves alpha out of the comparison.
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

// The reference points to the host's own image, so it is good only as long as the view keeps that
// image.
const QImage& Paint(CZorGraphViewBase& view)
{
    view.GetHost()->UpdateWindow();
    return *view.GetHost()->GetBackingImage();
}

} // namespace

TEST(ResultViewsTest, YRangeRisesToTheNextStep)
{
    struct Case {
        double max, step, expected;
    };
    // A maximum between two steps rises to the next one, 1150 by 100 to 1200, and one exactly on a
    // step gains a whole step, 1200 to 1300, so the top value never touches the edge. With steps
    // of 1 and 0.1 the maximum stays as given: 1150 and 0.35.
    const Case cases[] = {{1150, 100, 1200}, {1200, 100, 1300}, {95, 10, 100}, {100, 10, 110},
                          {1150, 1, 1150},   {0.35, 0.1, 0.35}, {0, 100, 100}};
    for (const Case& c : cases) {
        C2DGraphSubSet subset;
        CZorGraphViewBase::SetYRange(0.0, c.max, c.step, &subset);
        EXPECT_DOUBLE_EQ(c.expected, subset.GetAxisMax()) << c.max << " by " << c.step;
        EXPECT_DOUBLE_EQ(0.0, subset.GetAxisMin());
        EXPECT_TRUE(subset.IsAxisMaxFixed());
    }
    // A null subset must be accepted; the call passes by returning.
    CZorGraphViewBase::SetYRange(0, 1, 1, nullptr);
}

TEST(ResultViewsTest, TimeGraphDrawsTheCurvesAndTheMeasuringPoints)
{
    ViewFixture f;
    auto& view = f.Open<CZorCurveGraphView>(2000);
    C2DGraphSet* set = view.GetGraphSet();
    ASSERT_NE(nullptr, set);
    C2DGraphSubSet* subset = set->GetTopLeftSubSet();
    ASSERT_NE(nullptr, subset);
    // The curves by id, then one marked point per measuring point, its name isolated from the values.
    using plat::IsolatedText;
    EXPECT_EQ((std::vector<std::string>{"core temperature", "average temperature", "surface temperature",
                                        "25.00% of radius below surface", IsolatedText("P1") + ": 950.0 °C ",
                                        IsolatedText("P2") + ": 750.0 °C ",
                                        IsolatedText("W") + ": 12.0 [sec] 650.0 [°C]"}),
              GraphNames(*subset));
    EXPECT_EQ(3, set->GetXAxis()->GetCheckPointCount());
    // The marker of a point after a waiting time shows the waiting time.
    const CAxis* x = set->GetXAxis();
    // For W the first number is its waiting time of 12.0, while P1 below shows its 5.0 on the time
    // axis.
    EXPECT_EQ(IsolatedText("W") + " " + x->FormatDataValue(12.0) + " [sec] " + x->FormatDataValue(650.0) +
                  " [°C]",
              x->GetCheckPoint(2)->GetText());
    EXPECT_EQ(IsolatedText("P1") + " " + x->FormatDataValue(5.0) + " [sec] " + x->FormatDataValue(950.0) +
                  " [°C]",
              x->GetCheckPoint(0)->GetText());
    // 1100 is itself a multiple of 100, so the range goes up by a full step.
    EXPECT_DOUBLE_EQ(1200.0, subset->GetAxisMax()); // core at 1100 °C
    EXPECT_EQ("Time", set->GetXAxisQuantity());
    EXPECT_EQ("Temperature", subset->GetAxisQuantity());
    EXPECT_EQ(f.doc.GetResultTitle(2000), set->GetTitle());
    EXPECT_EQ(700, set->GetTitleFont().lfWeight);
    EXPECT_EQ(12, set->GetTitleFont().lfHeight);
    EXPECT_EQ(10, set->GetSubTitleFont().lfHeight);
    EXPECT_EQ(238, set->GetSubTitleFont().lfCharSet);
    EXPECT_TRUE(set->GetXMainGrid());
    EXPECT_EQ(1, CountLabels(view, C2DLegend::Class()));
    // Marker colours: all different, and new ones at every rebuild.
    std::set<COLORREF> colours;
    // Graphs 0 to 3 are the curves and 4 to 6 the markers. The set gathers three colours from this
    // build and three from the next, so a single repeat would leave fewer than six.
    for (int i = 4; i < 7; ++i)
        colours.insert(static_cast<C2DLineChartSkeleton*>(subset->GetGraph(i))->GetMarkColor(nullptr, true));
    view.OnInitialUpdate();
    // Fetched again, as the rebuild may have replaced the subset the old pointer referred to.
    subset = view.GetGraphSet()->GetTopLeftSubSet();
    ASSERT_EQ(7, subset->GetGraphCount());
    for (int i = 4; i < 7; ++i)
        colours.insert(static_cast<C2DLineChartSkeleton*>(subset->GetGraph(i))->GetMarkColor(nullptr, true));
    EXPECT_EQ(6u, colours.size());
    EXPECT_EQ(1, CountLabels(view, C2DLegend::Class())); // the old legend went with the rebuild

    const QImage& image = Paint(view);
    EXPECT_TRUE(HasColour(image, CZorCurveGraphView::GetCurveColor(*plat::DynamicDowncast<CZorCurveGraphViewArgs>(
                                     f.doc.GetGraphViewFactory(2000))->GetCurve(300))));
    EXPECT_TRUE(HasColour(image, RGB(255, 0, 0)));

    // Arguments gone from the cache: the next build leaves an empty panel.
    HolderOf(f.doc).RemoveAll();
    view.OnInitialUpdate();
    EXPECT_EQ(0, view.GetGraphSet()->GetSubSetCount());
    // The one label left is the panel itself; the legend is gone with the curves.
    EXPECT_EQ(1, view.GetLabelManager()->GetLabelCount());
}

TEST(ResultViewsTest, CurvesBelowZeroAndNoCurvesGiveZeroToHundred)
{
    ViewFixture f;
    CMeasuringDevice& device = f.Device();
    device.Reset();
    device.SetNodeCount(1);
    device.AddCurve(kCurveSurface, 0.0, 0, 1);
    device.AddTime(0.0);
    device.AddPosition(0.0);
    // The only value lies below zero, so no maximum above zero can be taken from the data.
    device.AddCurveValue(kCurveSurface, -20.0);
    auto& view = f.Open<CZorCurveGraphView>(2000);
    EXPECT_DOUBLE_EQ(0.0, view.GetGraphSet()->GetTopLeftSubSet()->GetAxisMin());
    EXPECT_DOUBLE_EQ(100.0, view.GetGraphSet()->GetTopLeftSubSet()->GetAxisMax());
    device.Reset();
    auto& empty = f.Open<CZorCurveGraphView>(2000);
    EXPECT_EQ(0, empty.GetGraphSet()->GetTopLeftSubSet()->GetGraphCount());
    EXPECT_DOUBLE_EQ(100.0, empty.GetGraphSet()->GetTopLeftSubSet()->GetAxisMax());
}

TEST(ResultViewsTest, DistanceGraphNeedsAnEndingDeviceAndListsTheWaitingPoints)
{
    {
        ViewFixture f(false);
        auto& view = f.Open<CZorCurveGraphView>(749);
        // The arguments exist even without an ending device, so it is the view that leaves the
        // panel empty.
        EXPECT_NE(nullptr, f.doc.GetGraphViewFactory(749));
        EXPECT_EQ(0, view.GetGraphSet()->GetSubSetCount());
        EXPECT_EQ(1, view.GetLabelManager()->GetLabelCount());
    }
    ViewFixture f;
    auto& view = f.Open<CZorCurveGraphView>(749);
    C2DGraphSet* set = view.GetGraphSet();
    // Only the points at a distance stand on the axis, at their positions.
    ASSERT_EQ(2, set->GetXAxis()->GetCheckPointCount());
    EXPECT_DOUBLE_EQ(2.5, set->GetXAxis()->GetCheckPoint(0)->GetValue());
    EXPECT_DOUBLE_EQ(12.5, set->GetXAxis()->GetCheckPoint(1)->GetValue());
    // One fewer than on the time graph: W, reached after a waiting time, has no marker here and is
    // listed in the text box instead.
    EXPECT_EQ(6, set->GetTopLeftSubSet()->GetGraphCount());
    EXPECT_EQ("Distance ", set->GetXAxisQuantity());
    ASSERT_EQ(1, CountLabels(view, CTextLabel::Class()));
    CTextLabel* text = nullptr;
    for (int i = 0; i < view.GetLabelManager()->GetLabelCount(); ++i) {
        if (auto* label = plat::DynamicDowncast<CTextLabel>(view.GetLabelManager()->GetLabel(i)))
            text = label;
    }
    ASSERT_EQ(2, text->GetTokenCount());
    const CLayoutElement* bed = f.doc.GetLayout()->FindDescendantOfClass(CLayTable::Class());
    EXPECT_EQ(plat::IsolatedText(bed->GetName()) + " temperatures", text->GetToken(0)->GetText());
    EXPECT_EQ(plat::IsolatedText("W") + ": 12.0 [sec] 650.0 [°C]", text->GetToken(1)->GetText());
    EXPECT_TRUE(text->IsBottomFixed());
    EXPECT_TRUE(text->IsLeftFixed());
    EXPECT_FALSE(text->IsTopFixed());

    // Without a point after a waiting time there is no box.
    f.Device().Reset();
    f.Device().SetNodeCount(1);
    f.Device().AddCurve(kCurveSurface, 0.0, 0, 1);
    f.Device().AddTime(0.0);
    f.Device().AddPosition(0.0);
    f.Device().AddCurveValue(kCurveSurface, 900.0);
    // Everything but the name keeps its default, which makes it a point at a distance: it gets a
    // mark on the axis and no line in a box.
    CMeasuringDevice::SMeasuringPoint only;
    only.name = "Q";
    f.Device().AddMeasuringPoint(only);
    auto& again = f.Open<CZorCurveGraphView>(749);
    EXPECT_EQ(0, CountLabels(again, CTextLabel::Class()));
    EXPECT_EQ(1, again.GetGraphSet()->GetXAxis()->GetCheckPointCount());
}

TEST(ResultViewsTest, ColumnRangesByGraph)
{
    struct Case {
        unsigned id;
        double grain; // the largest value of the left axis
        double max, step;
    };
    // For 119 the step follows the size of the value: 150 gives 50, 35 gives 5 and 7 gives 1. Both
    // 150 and 35 lie on a step and gain another, to 200 and 40, while 7 goes up to 10 and not 8.
    // Graph 118 runs to 100 even for 0.5.
    const Case cases[] = {{119, 150, 200, 50}, {119, 35, 40, 5}, {119, 7, 10, 1}, {245, 0.35, 0.4, 0.1},
                          {118, 0.5, 100, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.grain));
        // A new fixture for each case keeps arguments and views of the case before out of this
        // one.
        ViewFixture f;
        CMeasuringDevice& device = f.Device();
        device.Reset();
        device.SetNodeCount(1);
        // The other grain values are at most `c.grain`, so it alone decides the left axis.
        AddPass(device, 1000, 980, c.grain, c.grain, c.grain / 2, c.grain / 4, c.grain);
        auto& view = f.Open<CZorColumnGraphView>(c.id);
        C2DGraphSubSet* left = view.GetGraphSet()->GetTopLeftSubSet();
        ASSERT_NE(nullptr, left);
        // Steps such as 0.1 have no exact binary form, so the limits are compared with a
        // tolerance.
        EXPECT_NEAR(c.max, left->GetAxisMax(), 1e-12);
        EXPECT_NEAR(c.step, left->GetAxisStep(), 1e-12);
        // The right axis does not depend on the grain: 1000 lies on a step of 100 and rises to
        // 1100 in all the cases.
        EXPECT_DOUBLE_EQ(1100.0, view.GetGraphSet()->GetTopRightSubSet()->GetAxisMax());
    }
}

TEST(ResultViewsTest, ColumnsStackTheRecrystallisedGrainsOnTheGrownOnes)
{
    ViewFixture f;
    auto& view = f.Open<CZorColumnGraphView>(119);
    C2DGraphSet* set = view.GetGraphSet();
    C2DGraphSubSet* left = set->GetTopLeftSubSet();
    ASSERT_EQ(3, left->GetGraphCount());
    EXPECT_EQ((std::vector<std::string>{"average grain size", "grain after growth", "grain after recrystallization"}),
              GraphNames(*left));
    // The casts rely on the order of the names checked just above.
    auto* grown = static_cast<C2DColumnChartSkeleton*>(left->GetGraph(1));
    auto* recrystallised = static_cast<C2DColumnChartSkeleton*>(left->GetGraph(2));
    // A column stacks by naming the id of the column chart it stands on.
    EXPECT_EQ(grown->GetId(), recrystallised->GetBaseColumnChart());
    EXPECT_EQ((std::vector<std::string>{"average rolling temperature", "average interstand temperature"}),
              GraphNames(*set->GetTopRightSubSet()));
    // The X axis: passes 0 to 3 by one, captions instead of numbers, no minimum or maximum text.
    CAxis* x = set->GetXAxis();
    EXPECT_TRUE(x->IsTextAxis());
    EXPECT_EQ("1/2", x->GetTextNumberLabel(2.0));
    EXPECT_FALSE(x->IsDescribeMin());
    EXPECT_FALSE(x->IsDescribeMax());
    EXPECT_DOUBLE_EQ(3.0, set->GetXMax());
    EXPECT_DOUBLE_EQ(1.0, set->GetXStep());
    const QImage& image = Paint(view);
    EXPECT_TRUE(HasColour(image, RGB(0, 255, 0)));
    EXPECT_TRUE(HasColour(image, RGB(255, 255, 0)));

    // 705 alone stands on nothing.
    auto own = std::make_unique<CZorColumnGraphArgs>();
    own->GetMicrostructure()->AddCurve(705, 0, 0);
    own->GetMicrostructure()->AddPoint(705, 1, 10);
    // The holder takes over the arguments. The view is then updated directly and not through Open,
    // which would create them from the device again.
    HolderOf(f.doc).SetArgs(119, std::move(own));
    view.OnInitialUpdate();
    left = view.GetGraphSet()->GetTopLeftSubSet();
    ASSERT_EQ(1, left->GetGraphCount());
    // A base of 0 means that the column stands on the axis.
    EXPECT_EQ(0, static_cast<C2DColumnChartSkeleton*>(left->GetGraph(0))->GetBaseColumnChart());
}
