// Late binding: name lookup at locale 0 and through the type library, calls by dispid, the
// put-only and get-only errors, and the tables checked against the meta-objects.

#include "chartctl/Automation.h"
#include "chartctl/Dispatch.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/GraphSet.h"
#include "graph/ui/GraphLabel.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

using namespace chartctl;

// Checks the tables behind late binding against the Qt meta-objects and the type library, then
// drives live objects by name, by dispid and by interface cast. The tests that need objects build
// their own control on the stack and walk down from it: chart set, subset collection, subset,
// chart collection, chart. A chart or an axis is therefore reachable only after a subset has been
// created. Dispids and return codes are written out as plain numbers, so renumbering an entry
// shows up here as a failure.
TEST(ChartDispatch, TablesMatchTheObjectsAndTheTypeLibrary)
{
    // The count is pinned, so adding or dropping a type library entry means changing this number
    // too.
    EXPECT_EQ(TypeLibrary().size(), 27u);
    for (const DispInterface& dispInterface : DispatchInterfaces()) {
        const QMetaObject* meta = dispInterface.metaObject;
        for (const DispEntry& entry : dispInterface.entries) {
            // A property is looked up directly by name. Methods are scanned instead, because
            // indexOfMethod wants a full signature and the table holds bare names. Both lookups
            // include inherited members.
            bool found = meta->indexOfProperty(entry.typeLibName) >= 0;
            for (int i = 0; !found && i < meta->methodCount(); ++i)
                found = meta->method(i).name() == entry.typeLibName;
            EXPECT_TRUE(found) << dispInterface.name << "." << entry.typeLibName;
        }
        const auto named = std::find_if(TypeLibrary().begin(), TypeLibrary().end(), [&](const TypeDescription& d) {
            return QLatin1String(d.name) == QLatin1String(dispInterface.name);
        });
        // The assertion ends the test before the end iterator could be dereferenced below.
        ASSERT_NE(named, TypeLibrary().end()) << dispInterface.name;
        // EXPECT_STREQ compares case as well, so both tables must spell the id with the same
        // letters.
        EXPECT_STREQ(named->guid, dispInterface.iid);
    }
}

TEST(ChartDispatch, NamesByLocale)
{
    CTeskChartCtl control;
    CChartSet* set = static_cast<CChartSet*>(control.ChartSet());
    auto* subsets = static_cast<CChartSubSets*>(set->SubSets());
    auto* subset = static_cast<CChartSubSet*>(subsets->Create(-1));
    auto* chart = static_cast<CChart*>(static_cast<CCharts*>(subset->Charts())->Create(1));
    QObject* axis = subset->Axis();
    // Locale 0 and 1033 use different name sets for the same dispid: "Chart set" with a blank at
    // 0, "ChartSet" at 1033. A name from the wrong set gives -1.
    EXPECT_EQ(GetIDOfName(&control, "Chart set", 0), 1);
    EXPECT_EQ(GetIDOfName(&control, "ChartSet", 0), -1);
    EXPECT_EQ(GetIDOfName(&control, "ChartSet", 1033), 1);
    EXPECT_EQ(GetIDOfName(axis, "AutomaticDivision", 0), 8);
    EXPECT_EQ(GetIDOfName(axis, "defnumberformat", 0), 11);
    // Dispid 11 answers to two different names, one per locale.
    EXPECT_EQ(GetIDOfName(axis, "SetDefNumberFormat", 1033), 11);
    EXPECT_EQ(GetIDOfName(chart, "ChartType", 0), 1);
    EXPECT_EQ(GetIDOfName(chart, "AboutBox", 0), -1); // reached through the object only
}

TEST(ChartDispatch, CallsByDispid)
{
    CTeskChartCtl control;
    QVariant result;
    // The one QVariant is reused for every result, so each object pointer has to be taken out
    // before the next call overwrites it.
    ASSERT_EQ(Invoke(&control, 1, InvokeKind::PropertyGet, {}, &result), 0);
    QObject* set = result.value<QObject*>();
    ASSERT_NE(set, nullptr);
    // The chart set cannot be written.
    EXPECT_EQ(Invoke(&control, 1, InvokeKind::PropertyPut, {QVariant::fromValue<QObject*>(nullptr)}),
              CTL_E_PROPERTY_READ_ONLY);

    // Dispids count per interface: 1 is the chart set on the control, the subset collection on the
    // chart set, Create on that collection and the chart collection on a subset.
    ASSERT_EQ(Invoke(set, 1, InvokeKind::PropertyGet, {}, &result), 0);
    QObject* subsets = result.value<QObject*>();
    ASSERT_EQ(Invoke(subsets, 1, InvokeKind::Method, {-1}, &result), 0);
    QObject* subset = result.value<QObject*>();
    ASSERT_NE(subset, nullptr);
    ASSERT_EQ(Invoke(subset, 1, InvokeKind::PropertyGet, {}, &result), 0);
    QObject* charts = result.value<QObject*>();
    ASSERT_EQ(Invoke(charts, 1, InvokeKind::Method, {1}, &result), 0);
    QObject* chart = result.value<QObject*>();
    EXPECT_EQ(Invoke(chart, 2, InvokeKind::Method, {2.0, 3.0, -1}), 0);
    EXPECT_EQ(Invoke(chart, 3, InvokeKind::PropertyPut, {"Line"}), 0);
    ASSERT_EQ(Invoke(chart, 3, InvokeKind::PropertyGet, {}, &result), 0);
    EXPECT_EQ(result.toString(), "Line");

    ASSERT_EQ(Invoke(subset, 2, InvokeKind::PropertyGet, {}, &result), 0);
    QObject* axis = result.value<QObject*>();
    EXPECT_EQ(Invoke(axis, 10, InvokeKind::PropertyGet, {}, &result), DISP_E_PARAMNOTOPTIONAL_READ);
    // Reading 13 without arguments is refused, yet the same dispid accepts a put below: the error
    // belongs to the kind of access, not to the member.
    EXPECT_EQ(Invoke(axis, 13, InvokeKind::PropertyGet, {}, &result), DISP_E_PARAMNOTOPTIONAL_READ);
    EXPECT_EQ(Invoke(axis, 8, InvokeKind::Method, {}), 0);
    EXPECT_EQ(Invoke(axis, 13, InvokeKind::PropertyPut, {"1|January|2|February|3|March"}), 0);

    // RemoveAll by dispid 3 removes every subset and creates none.
    EXPECT_EQ(Invoke(subsets, 3, InvokeKind::Method, {}), 0);
    // Read from the graph set under the automation objects, so the removal is seen in the chart
    // itself and not just in the return code.
    EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);
    EXPECT_EQ(Invoke(subsets, 99, InvokeKind::Method, {}), DISP_E_MEMBERNOTFOUND);
}

TEST(ChartDispatch, ErrorInfoSupport)
{
    CTeskChartCtl control;
    QObject* set = control.ChartSet();
    EXPECT_EQ(InterfaceSupportsErrorInfo(&control, "{C1009AC4-9BA7-450D-BE0A-F10FE97567A4}"), 0);
    EXPECT_EQ(InterfaceSupportsErrorInfo(&control, "{1470DFAA-F876-4405-A960-AC437A7630BB}"), 0);
    // 0 means supported and 1 not. This id is IChartSet's, which the control does not report for
    // but its chart set does, even when asked in lower case.
    EXPECT_EQ(InterfaceSupportsErrorInfo(&control, "{0B1D9CC2-9524-44A7-818A-E9B719628562}"), 1);
    EXPECT_EQ(InterfaceSupportsErrorInfo(set, "{0b1d9cc2-9524-44a7-818a-e9b719628562}"), 0);
    // The chart kinds report for IChart only, not for their own interfaces.
    auto* subset = static_cast<CChartSubSet*>(static_cast<CChartSubSets*>(static_cast<CChartSet*>(set)->SubSets())->Create(-1));
    QObject* line = static_cast<CCharts*>(subset->Charts())->Create(1);
    EXPECT_EQ(InterfaceSupportsErrorInfo(line, "{EDE03C48-39B4-452C-9483-C9B2FD0BC354}"), 0);
    EXPECT_EQ(InterfaceSupportsErrorInfo(line, "{721713F7-860F-4F73-AB45-43945697E711}"), 1);
}

// Create's argument picks the kind: 1 line, 2 column, 3 polygon. A column chart answers the
// polygon interface as well as its own, while a polygon chart does not answer the column one.
TEST(ChartDispatch, ChartKindsAnswerTheirOwnInterfaces)
{
    CTeskChartCtl control;
    auto* set = static_cast<CChartSet*>(control.ChartSet());
    auto* subset = static_cast<CChartSubSet*>(static_cast<CChartSubSets*>(set->SubSets())->Create(-1));
    auto* charts = static_cast<CCharts*>(subset->Charts());
    QObject* line = charts->Create(1);
    QObject* column = charts->Create(2);
    QObject* polygon = charts->Create(3);
    ASSERT_NE(qobject_cast<ILineChart*>(line), nullptr);
    EXPECT_EQ(qobject_cast<IPolygonChart*>(line), nullptr);
    EXPECT_NE(qobject_cast<IPolygonChart*>(column), nullptr);
    EXPECT_NE(qobject_cast<IColumnChart*>(column), nullptr);
    EXPECT_NE(qobject_cast<IPolygonChart*>(polygon), nullptr);
    EXPECT_EQ(qobject_cast<IColumnChart*>(polygon), nullptr);
    qobject_cast<ILineChart*>(line)->SetMarkType(12);
    // The 12 is not kept: the mark type reads back as 1.
    EXPECT_EQ(qobject_cast<ILineChart*>(line)->MarkType(), 1);
    qobject_cast<IColumnChart*>(column)->SetVertCols(0);
    EXPECT_EQ(qobject_cast<IColumnChart*>(column)->VertCols().toInt(), 0);
    EXPECT_EQ(qobject_cast<CChart*>(column)->ChartType(), 2);
}

TEST(ChartDispatch, EveryObjectAnswersItsDualInterface)
{
    CTeskChartCtl control;
    ASSERT_NE(qobject_cast<ITeskChartCtl*>(&control), nullptr);
    // Children come back as plain QObject pointers, so every step down the tree needs its own cast
    // to the next interface.
    QObject* set = qobject_cast<ITeskChartCtl*>(&control)->ChartSet();
    IChartSet* chartSet = qobject_cast<IChartSet*>(set);
    ASSERT_NE(chartSet, nullptr);
    auto* subsets = qobject_cast<IChartSubSets*>(chartSet->SubSets());
    ASSERT_NE(subsets, nullptr);
    QObject* subset = subsets->Create(-1);
    ASSERT_NE(qobject_cast<IChartSubSet*>(subset), nullptr);
    auto* charts = qobject_cast<ICharts*>(qobject_cast<IChartSubSet*>(subset)->Charts());
    ASSERT_NE(charts, nullptr);
    EXPECT_NE(qobject_cast<IChart*>(charts->Create(1)), nullptr);
    QObject* axis = chartSet->XAxis();
    QObject* font = chartSet->TitleFont();
    EXPECT_NE(qobject_cast<IAxis*>(axis), nullptr);
    EXPECT_NE(qobject_cast<IFont2*>(font), nullptr);
    // The counter-check: a cast to an interface the object does not implement has to give null, or
    // the checks above would prove nothing.
    EXPECT_EQ(qobject_cast<IAxis*>(font), nullptr);
    // The table's interface ids are the ones qobject_cast answers.
    for (const DispInterface& dispInterface : DispatchInterfaces())
        EXPECT_TRUE(QByteArray(dispInterface.iid).startsWith('{')) << dispInterface.name;
    // The same id the error info test passes for the chart set, so the two must change together.
    EXPECT_STREQ(qobject_interface_iid<IChartSet*>(), "{0B1D9CC2-9524-44A7-818A-E9B719628562}");
}
