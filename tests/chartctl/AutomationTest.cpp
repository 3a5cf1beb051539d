// The automation tree, called by name through the meta-object as a host does: building a chart
// from nothing, the positions, removal and detached defaults, truth values, mappings and the
// enumerator.

#include "chartctl/Automation.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/ui/GraphLabel.h"
#include "platform/core/Archive.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include <QMetaObject>

#include <gtest/gtest.h>

using gui_test::Window;

namespace {

// A property whose read is refused comes back as an invalid QVariant, so the tests check isValid()
// on the result for members that can be written but not read.
QVariant Get(QObject* object, const char* name)
{
    return object->property(name);
}

// The conversion gives null both for an object property that holds nothing and for a value that is
// no QObject, so a null result alone does not tell the two apart.
QObject* GetObject(QObject* object, const char* name)
{
    return object->property(name).value<QObject*>();
}

// The members are initialised in the order they are declared: the control must exist before its
// chart set is taken, and the set before its collection is read. Reading "SubSets" here also
// matters, since a set whose collection was never read answers null for its positions.
struct Chart {
    CTeskChartCtl control;
    QObject* set = control.ChartSet();
    QObject* subsets = GetObject(set, "SubSets");

    // The top flag is passed as the automation truth value, -1 or 0, not as a C++ bool. If the
    // call by name fails, the result keeps its initial null.
    QObject* NewSubSet(bool top)
    {
        QObject* subset = nullptr;
        QMetaObject::invokeMethod(subsets, "Create", Q_RETURN_ARG(QObject*, subset), Q_ARG(QVariant, top ? -1 : 0));
        return subset;
    }
    // Goes through the subset's "Charts" collection, so the subset must still be attached: after
    // its removal "Charts" is null and there is nothing to call Create on.
    QObject* NewChart(QObject* subset, int type)
    {
        QObject* chart = nullptr;
        QMetaObject::invokeMethod(GetObject(subset, "Charts"), "Create", Q_RETURN_ARG(QObject*, chart), Q_ARG(int, type));
        return chart;
    }
    // Reaches the model behind the automation objects, so a test can check what a write did there
    // and not merely what the same object reads back.
    C2DGraphSet* GraphSet() { return control.GetGraphLabel()->GetGraphSet(); }
};

} // namespace

TEST(ChartAutomation, ChartSetBlocksReplacingTheContent)
{
    CTeskChartCtl control;
    QObject* set = control.ChartSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(control.ChartSet(), set);
    CTeskChartCtl other;
    const QByteArray state = other.SaveState();
    // A saved state carries 13 bytes in front of the archive that Initialize takes, so they are
    // skipped. The bytes come from a fresh control, which leaves the chart set already handed out
    // as the reason for the failure.
    EXPECT_EQ(control.Initialize(state.constData() + 13, static_cast<int>(state.size() - 13)), plat::com::E_FAIL);
    // The property cannot be written.
    EXPECT_TRUE(control.setProperty("ChartSet", QVariant::fromValue<QObject*>(nullptr)));
    // setProperty itself returned true, so the refusal shows up in the thread's error information
    // and not in the return value.
    EXPECT_EQ(chartctl::ThreadErrorInfo().hresult, chartctl::CTL_E_PROPERTY_READ_ONLY);
    EXPECT_EQ(chartctl::ThreadErrorInfo().description, "Property is read-only");
    EXPECT_EQ(control.ChartSet(), set);
    // The successful ChartSet() call just before has reset the error, so a caller must look at the
    // error before making its next call.
    EXPECT_EQ(chartctl::ThreadErrorInfo().hresult, 0);
}

TEST(ChartAutomation, PositionsAndSubsets)
{
    Chart chart;
    CTeskChartCtl fresh;
    QObject* freshSet = fresh.ChartSet();
    EXPECT_EQ(GetObject(freshSet, "TopLeftSubSet"), nullptr); // no collection yet
    EXPECT_EQ(GetObject(chart.set, "SubSets"), chart.subsets);

    QObject* top = chart.NewSubSet(true);
    chart.set->setProperty("TopLeftSubSet", QVariant::fromValue(top));
    EXPECT_EQ(GetObject(chart.set, "TopLeftSubSet"), top);

    QObject* bottom = chart.NewSubSet(false);
    chart.set->setProperty("TopRightSubSet", QVariant::fromValue(bottom));
    // One subset may hold two positions at once; it still counts once, which is why the count
    // below is 2 for top and bottom together.
    chart.set->setProperty("BottomLeftSubSet", QVariant::fromValue(bottom));
    EXPECT_FALSE(chart.GraphSet()->GetTopRightSubSet()->IsTopArea());
    // Writing null empties this position but does not remove the subset, which stays in the set
    // and in its other position.
    chart.set->setProperty("BottomLeftSubSet", QVariant::fromValue<QObject*>(nullptr));
    EXPECT_EQ(chart.GraphSet()->GetBottomLeftSubSet(), nullptr);
    EXPECT_EQ(chart.GraphSet()->GetSubSetCount(), 2);

    // Remove clears the position; the object answers its defaults afterwards.
    top->setProperty("AxisRangeShift1", 5.0);
    QMetaObject::invokeMethod(chart.subsets, "Remove", Q_ARG(QObject*, top));
    EXPECT_EQ(chart.GraphSet()->GetTopLeftSubSet(), nullptr);
    EXPECT_EQ(chart.GraphSet()->GetSubSetCount(), 1);
    EXPECT_EQ(GetObject(top, "Charts"), nullptr);
    EXPECT_EQ(GetObject(top, "Axis"), nullptr);
    // The shift was 5.0 before the removal, so 0.0 shows that the detached object does not keep
    // its last value.
    EXPECT_EQ(Get(top, "AxisRangeShift1").toDouble(), 0.0);
    EXPECT_EQ(Get(top, "AxisRangeShift2").toDouble(), 0.0);

    // RemoveAll by name removes every subset and creates none.
    QMetaObject::invokeMethod(chart.subsets, "RemoveAll");
    EXPECT_EQ(chart.GraphSet()->GetSubSetCount(), 0);
    // The pointer is still usable after RemoveAll: the automation object outlives the subset it
    // stood for.
    EXPECT_EQ(Get(bottom, "AxisText").toString(), "");
}

TEST(ChartAutomation, TextsShiftsAndTruthValues)
{
    Chart chart;
    // The text is cut at the bar when read back: "Time|s" gives "Time", while "Length" has no bar
    // and comes back whole.
    chart.set->setProperty("XAxisText", "Time|s");
    EXPECT_EQ(Get(chart.set, "XAxisText").toString(), "Time");
    chart.set->setProperty("XAxisText", "Length");
    EXPECT_EQ(Get(chart.set, "XAxisText").toString(), "Length");

    QObject* subset = chart.NewSubSet(true);
    subset->setProperty("AxisRangeShift1", 4.0);
    subset->setProperty("AxisRangeShift2", 10.0);
    EXPECT_EQ(Get(subset, "AxisRangeShift1").toDouble(), 4.0);
    EXPECT_EQ(Get(subset, "AxisRangeShift2").toDouble(), 10.0);

    // Only -1 (or a boolean true) is true; reads give -1 or 0.
    for (const auto& [written, stored] : std::vector<std::pair<QVariant, int>>{{-1, -1}, {1, 0}, {true, -1}, {0, 0}}) {
        // The order of the cases makes the stored value flip at each step after the first (-1, 0,
        // -1, 0), so a write that was ignored would be noticed.
        chart.set->setProperty("DrawAxesFirst", written);
        EXPECT_EQ(Get(chart.set, "DrawAxesFirst").toInt(), stored) << written.toString().toStdString();
    }
    // Put-only members cannot be read.
    EXPECT_FALSE(Get(chart.set, "TopBottomRatio").isValid());
    EXPECT_EQ(chartctl::ThreadErrorInfo().hresult, chartctl::DISP_E_PARAMNOTOPTIONAL_READ);
    chart.set->setProperty("TopBottomRatio", 3.0);
    EXPECT_EQ(chart.GraphSet()->GetAreaRatio(), 3.0);

    QObject* axis = GetObject(subset, "Axis");
    // The truth rule holds for the axis too: 1 is not -1 and is stored as false.
    axis->setProperty("DescribeMin", 1);
    EXPECT_EQ(Get(axis, "DescribeMin").toInt(), 0);
    // A scaling type of 5 is not taken over; the property reads 0 afterwards.
    axis->setProperty("ScalingType", 5);
    EXPECT_EQ(Get(axis, "ScalingType").toInt(), 0);
    axis->setProperty("Grid", -1);
    axis->setProperty("AuxGrid", 0);
    EXPECT_EQ(Get(axis, "Grid").toInt(), -1);
    EXPECT_FALSE(Get(axis, "DecPlaceCount").isValid());

    QObject* font = GetObject(chart.set, "TitleFont");
    font->setProperty("FaceName", QString(40, QChar('A')));
    EXPECT_EQ(Get(font, "FaceName").toString(), QString(31, QChar('A')));
    font->setProperty("FaceName", QString(30, QChar('A')) + QString::fromUtf8("é"));
    // The limit of 31 counts bytes, not characters: 30 letters plus the two UTF-8 bytes of the
    // accented one make 32, so that letter is dropped whole and 30 remain.
    EXPECT_EQ(Get(font, "FaceName").toString(), QString(30, QChar('A'))); // never half a character
}

TEST(ChartAutomation, ChartsPointsStylesAndDetachedDefaults)
{
    Chart chart;
    QObject* subset = chart.NewSubSet(true);
    // Type 0 makes no chart: Create returns null and the subset stays empty.
    EXPECT_EQ(chart.NewChart(subset, 0), nullptr);
    EXPECT_EQ(chart.GraphSet()->GetSubSet(0)->GetGraphCount(), 0);

    QObject* line = chart.NewChart(subset, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Get(line, "chartType").toInt(), 1);
    for (const auto& [x, y] : {std::pair{1.0, 5.0}, {0.0, 3.0}, {1.0, 7.0}})
        QMetaObject::invokeMethod(line, "AddPoint", Q_ARG(double, x), Q_ARG(double, y), Q_ARG(QVariant, -1));
    auto* graph = dynamic_cast<C2DLineChart*>(chart.GraphSet()->GetSubSet(0)->GetGraph(0));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetPoints().GetCount(), 3);
    // Points are kept in order of x, and equal x values in order of arrival: (1,5), (0,3), (1,7)
    // become (0,3), (1,5), (1,7).
    EXPECT_EQ(graph->GetPoints().GetPoint(0).X(), 0.0);
    EXPECT_EQ(graph->GetPoints().GetPoint(1).Y(), 5.0);
    EXPECT_EQ(graph->GetPoints().GetPoint(2).Y(), 7.0);

    line->setProperty("PenStyle", 1);
    EXPECT_EQ(Get(line, "PenStyle").toInt(), 1);
    // The property's number is not the index in the graph set: pen style 1 gives the set's line
    // style 2.
    EXPECT_EQ(graph->GetLineStyle(), chart.GraphSet()->GetLineStyle(2));
    line->setProperty("PenStyle", 7);
    EXPECT_EQ(Get(line, "PenStyle").toInt(), 0);
    // The order matters: 12 is written after 1 and the read still gives 1, whereas the pen style
    // above fell to 0 on a bad value.
    for (const auto& [written, read] : {std::pair{1, 1}, {12, 1}, {0, 0}, {9, 9}}) {
        line->setProperty("MarkType", written);
        EXPECT_EQ(Get(line, "MarkType").toInt(), read);
    }

    QObject* polygon = chart.NewChart(subset, 3);
    const int count = C2DGraphSet::GetPatternBrushCount();
    polygon->setProperty("Pattern", count);
    EXPECT_EQ(Get(polygon, "Pattern").toInt(), count);
    // Patterns run up to and including the brush count, and writing 0 leaves the earlier value in
    // place.
    polygon->setProperty("Pattern", 0);
    EXPECT_EQ(Get(polygon, "Pattern").toInt(), count);

    QMetaObject::invokeMethod(GetObject(subset, "Charts"), "Remove", Q_ARG(QObject*, line));
    // The removed line answers fixed defaults, with chart type 0, the number Create refuses; the
    // polygon is the one chart left.
    EXPECT_EQ(Get(line, "Color").toInt(), 255);
    EXPECT_EQ(Get(line, "chartType").toInt(), 0);
    EXPECT_EQ(chart.GraphSet()->GetSubSet(0)->GetGraphCount(), 1);
}

TEST(ChartAutomation, EnumeratorIsASnapshot)
{
    Chart chart;
    QObject* subset = chart.NewSubSet(true);
    QObject* charts = GetObject(subset, "Charts");
    QObject* first = chart.NewChart(subset, 1);
    QObject* second = chart.NewChart(subset, 2);
    QObject* raw = nullptr;
    QMetaObject::invokeMethod(charts, "_NewEnum", Q_RETURN_ARG(QObject*, raw));
    // The caller owns the enumerator and its clone, unlike the axis and font objects, which belong
    // to the tree.
    std::unique_ptr<QObject> enumerator(raw);
    chart.NewChart(subset, 3); // not listed
    QList<QObject*> items;
    QMetaObject::invokeMethod(enumerator.get(), "Next", Q_RETURN_ARG(QList<QObject*>, items), Q_ARG(int, 1));
    EXPECT_EQ(items, QList<QObject*>{first});
    QMetaObject::invokeMethod(enumerator.get(), "Clone", Q_RETURN_ARG(QObject*, raw));
    std::unique_ptr<QObject> clone(raw);
    // The clone starts at the position the original had reached, after the first item. Asking for
    // 5 returns the one that remains and is no error.
    QMetaObject::invokeMethod(clone.get(), "Next", Q_RETURN_ARG(QList<QObject*>, items), Q_ARG(int, 5));
    EXPECT_EQ(items, QList<QObject*>{second});
    bool skipped = true;
    // The original has one item left, so skipping 3 cannot be met: Skip answers false and leaves
    // the enumerator at its end, where Next gives an empty list.
    QMetaObject::invokeMethod(enumerator.get(), "Skip", Q_RETURN_ARG(bool, skipped), Q_ARG(int, 3));
    EXPECT_FALSE(skipped);
    QMetaObject::invokeMethod(enumerator.get(), "Next", Q_RETURN_ARG(QList<QObject*>, items), Q_ARG(int, 1));
    EXPECT_TRUE(items.isEmpty());
}

TEST(ChartAutomation, AxisAndFontObjectsBelongToTheTree)
{
    // Held by pointer so that the test can destroy the control while it still watches the tree's
    // objects.
    auto control = std::make_unique<CTeskChartCtl>();
    QObject* set = control->ChartSet();
    QObject* subsets = GetObject(set, "SubSets");
    QObject* subset = nullptr;
    QMetaObject::invokeMethod(subsets, "Create", Q_RETURN_ARG(QObject*, subset), Q_ARG(QVariant, -1));
    // A script reads these as often as it likes and deletes none of them: every read hands out the
    // owner's one object.
    QPointer<QObject> axis(GetObject(subset, "Axis"));
    QPointer<QObject> xAxis(GetObject(set, "XAxis"));
    QPointer<QObject> font(GetObject(set, "AxisFont"));
    // QPointer turns null when its object is deleted, which lets the checks after the control's
    // end run without touching freed memory.
    ASSERT_TRUE(axis && xAxis && font);
    EXPECT_EQ(GetObject(subset, "Axis"), axis.data());
    EXPECT_EQ(GetObject(set, "XAxis"), xAxis.data());
    EXPECT_EQ(GetObject(set, "AxisFont"), font.data());
    EXPECT_NE(GetObject(set, "TitleFont"), font.data());
    EXPECT_NE(GetObject(set, "SubTitleFont"), GetObject(set, "TitleFont"));
    // A caller that deletes one gets a new one at its next read.
    delete GetObject(set, "TitleFont");
    QObject* title = GetObject(set, "TitleFont");
    ASSERT_NE(title, nullptr);
    title->setProperty("Height", 12);
    EXPECT_EQ(Get(title, "Height").toInt(), 12);

    QPointer<QObject> keptSet(set);
    axis->setProperty("Max", 50.0);
    EXPECT_EQ(Get(axis, "Max").toDouble(), 50.0);
    // A removed subset's axis object changes nothing any more.
    QMetaObject::invokeMethod(subsets, "Remove", Q_ARG(QObject*, subset));
    axis->setProperty("Max", 70.0);
    // Neither the 50 set while attached nor the 70 written after the removal is read back.
    EXPECT_EQ(Get(axis, "Max").toDouble(), 0.0);
    // With the control gone its tree goes too, the axis and font objects with it.
    control.reset();
    EXPECT_TRUE(keptSet.isNull());
    EXPECT_TRUE(axis.isNull());
    EXPECT_TRUE(xAxis.isNull());
    EXPECT_TRUE(font.isNull());
}

TEST(ChartAutomation, NoPanelNoChartSet)
{
    CTeskChartCtl control;
    // A manager without any label.
    Window window;
    plat::Archive ar;
    ar.WriteObject(&window.manager);
    const auto bytes = ar.TakeBuffer();
    // Loading succeeds here because the chart set has not been asked for yet; the order of these
    // calls must stay.
    ASSERT_EQ(control.Initialize(bytes.data(), static_cast<int>(bytes.size())), plat::com::S_OK);
    EXPECT_EQ(control.ChartSet(), nullptr);
    // A request that returned null does not count as handing the chart set out.
    EXPECT_FALSE(control.IsChartSetHandedOut());
}
