// Building graph sets and subsets: graph creation, axis texts, auto-ranging with margins, the
// ownership of subsets and line styles, copying and assignment.

#include "GraphSetSupport.h"
#include "graph/Axis.h"
#include "graph/ColumnChart.h"
#include "graph/LineStyle.h"
#include "graph/PolygonChart.h"

#include <cfloat>

using namespace sets_test;

namespace {

// The polygon flag decides first: together with the column flag it still gives a polygon chart,
// and the column flag counts only without it. The red flag merely refines a polygon, so in the
// last case, where it stands alone, a plain line chart results.
TEST(GraphSubSetTest, AddGraphCreatesTheChartTheRecordAsksFor)
{
    struct Case {
        bool polygon, redPolygon, column;
        const plat::RuntimeClass* expected;
    };
    const Case cases[] = {
        {false, false, false, C2DLineChart::Class()},  {false, false, true, C2DColumnChart::Class()},
        {true, false, true, C2DPolygonChart::Class()}, {true, true, false, C2DRedPolygonChart::Class()},
        {false, true, false, C2DLineChart::Class()},
    };
    for (const Case& c : cases) {
        C2DGraphSubSet subset;
        graph::_2D_GRAPH_DATA data = LineData({{0, 0}, {1, 1}});
        data.polygon = c.polygon;
        data.redPolygon = c.redPolygon;
        data.column = c.column;
        C2DGraph* graph = subset.AddGraph(data);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->GetRuntimeClass(), c.expected) << c.polygon << c.redPolygon << c.column;
        EXPECT_EQ(graph->GetSubSet(), &subset);
    }
}

TEST(GraphSubSetTest, AxisTextSplitsAtTheFirstBar)
{
    // The text is cut at the first bar only, so the units may contain further bars. Without a bar
    // the whole text is the quantity and the units stay empty.
    const struct {
        const char* text;
        const char* quantity;
        const char* units;
    } cases[] = {
        {"Temperature|[°C]", "Temperature", "[°C]"},
        {"a|b|c", "a", "b|c"},
        {"Time", "Time", ""},
        {"|x", "", "x"},
    };
    for (const auto& c : cases) {
        C2DGraphSubSet subset;
        subset.SetAxisText(c.text);
        EXPECT_EQ(subset.GetAxisQuantity(), c.quantity) << c.text;
        EXPECT_EQ(subset.GetAxisUnits(), c.units) << c.text;
        C2DGraphSet set;
        set.SetXAxisText(c.text);
        EXPECT_EQ(set.GetXAxisQuantity(), c.quantity);
        EXPECT_EQ(set.GetXAxisUnits(), c.units);
    }
}

TEST(GraphSubSetTest, EmptyOrHiddenSubsetHasNothingToDraw)
{
    C2DGraphSet set;
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    EXPECT_TRUE(subset->HasNoRange());
    EXPECT_TRUE(subset->AreAllGraphsHidden());
    EXPECT_FALSE(subset->IsDrawable());

    graph::_2D_GRAPH_DATA data = LineData({{0, 1}, {1, 2}});
    data.hidden = true;
    subset->AddGraph(data);
    // A hidden graph still feeds the range: the update succeeds and a range exists, yet there is
    // nothing to draw. Range and visibility are separate conditions, and IsDrawable depends on the
    // second as well.
    ASSERT_TRUE(subset->UpdateYRange());
    EXPECT_FALSE(subset->HasNoRange());
    EXPECT_TRUE(subset->AreAllGraphsHidden());
    EXPECT_FALSE(subset->IsDrawable());
    set.SetShowHiddenGraphs(true);
    EXPECT_TRUE(subset->IsDrawable());
}

// Margins go to the end next to the X axis line (inner) and the far end (outer).
TEST(GraphSubSetTest, AutoRangeAddsMarginsByAreaAndDirection)
{
    // The data span is 100, so the inner margin of 10 % is 10 units and the outer one of 5 % is 5.
    // In the top area with an upward axis the X axis line is next to the minimum, which gives 0 -
    // 10 = -10 and 100 + 5 = 105. Changing either the area or the direction swaps the margins (-5
    // and 110); changing both swaps them back.
    const struct {
        bool top, upward;
        double min, max;
    } cases[] = {
        {true, true, -10, 105},
        {false, true, -5, 110},
        {true, false, -5, 110},
        {false, false, -10, 105},
    };
    for (const auto& c : cases) {
        C2DGraphSet set;
        set.SetTopAxisOrientation(c.upward);
        set.SetBottomAxisOrientation(c.upward);
        C2DGraphSubSet* subset = AddSubSet(set, c.top ? 0 : 2);
        subset->AddGraph(LineData({{0, 0}, {5, 100}}));
        subset->SetMargins(10, 5);
        set.SetXRange(0, 5);
        ASSERT_TRUE(subset->UpdateYRange());
        EXPECT_DOUBLE_EQ(subset->GetAxisMin(), c.min) << c.top << c.upward;
        EXPECT_DOUBLE_EQ(subset->GetAxisMax(), c.max) << c.top << c.upward;
    }
}

TEST(GraphSubSetTest, AutoRangeKeepsAFixedEndAndLooksOnlyInsideTheXRange)
{
    C2DGraphSet set;
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    // The curve peaks at x = 10. In the X window 5..15 the line enters and leaves at an
    // interpolated height of 5, although no point lies at the borders, so the visible data run
    // from 5 to 10.
    subset->AddGraph(LineData({{0, 0}, {10, 10}, {20, 0}}));
    subset->SetMargins(0, 10);
    subset->SetAxisMin(-3);
    set.SetXRange(5, 15);
    ASSERT_TRUE(subset->UpdateYRange());
    EXPECT_DOUBLE_EQ(subset->GetAxisMin(), -3);
    // Data 5..10 inside the X range; the outer margin is 10 % of the span from the fixed -3 to 10.
    EXPECT_DOUBLE_EQ(subset->GetAxisMax(), 11.3);

    // Both ends fixed, or a zoom level above the base: the range stays as it is.
    subset->SetAxisMax(4);
    // Fixed ends of -3 and 4 leave nothing to compute; the result is true because they form a
    // proper range, though the peak of 10 lies outside it.
    EXPECT_TRUE(subset->UpdateYRange());
    EXPECT_DOUBLE_EQ(subset->GetAxisMax(), 4);
    // A fixed maximum of -5 lies below the fixed minimum of -3, and such a reversed range is
    // reported with false.
    subset->SetAxisMax(-5);
    EXPECT_FALSE(subset->UpdateYRange());
}

TEST(GraphSubSetTest, NoDataInsideTheXRangeGivesNoRange)
{
    C2DGraphSet set;
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    subset->AddGraph(LineData({{0, 0}, {1, 1}}));
    set.SetXRange(5, 6);
    EXPECT_FALSE(subset->UpdateYRange());
    EXPECT_TRUE(subset->HasNoRange());
}

TEST(GraphSubSetTest, IterationRemovalAndLookupById)
{
    C2DGraphSubSet subset;
    C2DGraph* a = subset.AddGraph(LineData({{0, 0}}));
    C2DGraph* b = subset.AddGraph(LineData({{0, 0}}));
    std::vector<C2DGraph*> seen;
    // Position 0 marks the end, and GetNextGraph moves the position on by reference, hence the
    // loop has no step of its own.
    for (int position = subset.GetFirstGraphPosition(); position != 0;)
        seen.push_back(subset.GetNextGraph(position));
    EXPECT_EQ(seen, (std::vector<C2DGraph*>{a, b}));
    int null = 0;
    EXPECT_THROW(subset.GetNextGraph(null), std::invalid_argument);
    EXPECT_THROW(subset.GetGraph(2), std::invalid_argument);

    EXPECT_EQ(subset.FindGraphById(b->GetId()), b);
    EXPECT_TRUE(subset.RemoveGraph(a));
    EXPECT_FALSE(subset.RemoveGraph(a));
    EXPECT_EQ(subset.GetGraphCount(), 1);
    EXPECT_EQ(subset.FindGraphById(-7), nullptr);
}

TEST(GraphSubSetTest, SelectionQueries)
{
    C2DGraphSet set;
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    C2DGraph* a = subset->AddGraph(LineData({{0, 0}}));
    subset->AddGraph(LineData({{0, 0}}));
    C2DGraph* c = subset->AddGraph(LineData({{0, 0}}));
    a->SetSelected(true);
    c->SetSelected(true);
    // The null entry shows that GetSelectedGraphs replaces what the vector held rather than
    // appending; the result keeps the order of the graphs in the subset.
    std::vector<C2DGraph*> selected{nullptr};
    subset->GetSelectedGraphs(selected);
    EXPECT_EQ(selected, (std::vector<C2DGraph*>{a, c}));
    EXPECT_EQ(set.GetSelectedGraphCount(), 2);
    set.DeselectAllGraphs();
    EXPECT_EQ(set.GetSelectedGraphCount(), 0);
}

TEST(GraphSetTest, ConstructionDefaults)
{
    C2DGraphSet set;
    EXPECT_TRUE(set.HasDefaultLineStyles());
    EXPECT_EQ(set.GetLineStyleCount(), 4);
    // The default styles are shared objects, so the pointers themselves are compared. Index 4 is
    // one past the four defaults and yields null, whereas an invalid subset index throws.
    EXPECT_EQ(set.GetLineStyle(1), graph::GetDefaultLineStyle(1));
    EXPECT_EQ(set.GetLineStyle(4), nullptr);
    EXPECT_EQ(set.GetPatternBrushCount(), 22);
    EXPECT_EQ(set.FindPatternBrush(set.GetPatternBrush(21)), 21);
    EXPECT_EQ(set.GetTitleFont().lfHeight, 16);
    EXPECT_EQ(set.GetSubTitleFont().lfHeight, 11);
    EXPECT_EQ(set.GetAxisFont().lfHeight, 10);
    EXPECT_STREQ(set.GetAxisFont().lfFaceName, "Arial");
    EXPECT_EQ(set.GetTitleColor(), RGB(255, 0, 0));
    EXPECT_EQ(set.GetTitleAlign(), TA_CENTER);
    EXPECT_EQ(set.GetZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(set.GetAreaRatio(), 1.0);
    EXPECT_TRUE(set.GetBottomShift());
    EXPECT_TRUE(set.GetDrawAxesFirst());
    ASSERT_NE(set.GetXAxis(), nullptr);
    EXPECT_EQ(set.GetXAxis()->GetRuntimeClass(), C2DAxis::Class());
    EXPECT_EQ(static_cast<C2DAxis*>(set.GetXAxis())->GetOwner(), &set);

    // Only the horizontal part of the alignment is kept; the baseline flag is dropped.
    set.SetTitleAlign(TA_RIGHT | TA_BASELINE);
    EXPECT_EQ(set.GetTitleAlign(), TA_RIGHT);
    set.SetTopBottomRatio(0.5);
    EXPECT_DOUBLE_EQ(set.GetAreaRatio(), 0.5);
    EXPECT_EQ(set.GetZoomLevel(), 0);
}

TEST(GraphSetTest, AddingSubsetsToCornersAndRemovingThem)
{
    C2DGraphSet set;
    auto* first = new C2DGraphSubSet;
    EXPECT_TRUE(set.SetBottomLeftSubSet(first, true));
    EXPECT_FALSE(first->IsTopArea());
    EXPECT_EQ(first->GetParent(), &set);
    EXPECT_TRUE(first->IsOwnedBySet());
    // Already in the set: not added again, but the corner still takes it.
    EXPECT_FALSE(set.SetTopRightSubSet(first, true));
    EXPECT_EQ(set.GetTopRightSubSet(), first);
    EXPECT_EQ(set.GetSubSetCount(), 1);
    EXPECT_FALSE(set.SetTopLeftSubSet(nullptr, true));
    EXPECT_EQ(set.GetTopLeftSubSet(), nullptr);
    EXPECT_FALSE(set.AddSubSet(first, true, true));

    EXPECT_FALSE(set.RemoveSubSet(1));
    // Removal has to clear both corners that named this subset, since the set deletes it and a
    // corner left behind would point to freed memory.
    EXPECT_TRUE(set.RemoveSubSet(0));
    EXPECT_EQ(set.GetSubSetCount(), 0);
    EXPECT_EQ(set.GetBottomLeftSubSet(), nullptr);
    EXPECT_EQ(set.GetTopRightSubSet(), nullptr);
    EXPECT_THROW(set.GetSubSet(0), std::invalid_argument);
}

TEST(GraphSetTest, SubsetNotOwnedSurvivesItsSetWithoutALinkToIt)
{
    // Declared outside the block so that it outlives the set. The set's end has to reset the
    // parent, or removing the graphs later would follow a dangling pointer.
    C2DGraphSubSet subset;
    subset.AddGraph(LineData({{0, 0}, {1, 1}}));
    {
        C2DGraphSet set;
        set.SetTopLeftSubSet(&subset, false);
        EXPECT_EQ(subset.GetParent(), &set);
    }
    EXPECT_EQ(subset.GetParent(), nullptr);
    EXPECT_EQ(subset.GetGraphCount(), 1);
    subset.RemoveAllGraphs(); // must not reach the deleted set
    EXPECT_EQ(subset.GetGraphCount(), 0);
}

TEST(GraphSetTest, SubsetNotOwnedThatDiesFirstLeavesItsSetsWithoutIt)
{
    // Listed in two sets, at a corner of each, next to a subset the first set owns.
    auto first = std::make_unique<C2DGraphSet>();
    auto second = std::make_unique<C2DGraphSet>();
    auto subset = std::make_unique<C2DGraphSubSet>();
    subset->AddGraph(LineData({{0, 0}, {1, 1}}));
    C2DGraphSubSet* owned = AddSubSet(*first, 2);
    first->SetTopLeftSubSet(subset.get(), false);
    second->SetTopRightSubSet(subset.get(), false);
    // The parent names only the set joined last, yet both sets list the subset. Its destructor
    // must therefore reach more than the parent.
    EXPECT_EQ(subset->GetParent(), second.get());

    subset.reset();
    ASSERT_EQ(first->GetSubSetCount(), 1);
    EXPECT_EQ(first->GetSubSet(0), owned);
    EXPECT_EQ(first->GetTopLeftSubSet(), nullptr);
    EXPECT_EQ(first->GetBottomLeftSubSet(), owned);
    EXPECT_EQ(second->GetSubSetCount(), 0);
    EXPECT_EQ(second->GetTopRightSubSet(), nullptr);
    EXPECT_EQ(first->FindGraphById(C2DGraph::GetLastId()), nullptr);
    // Both sets end without touching the dead subset (the sanitizer build checks the memory).
    first.reset();
    second.reset();
}

TEST(GraphSetTest, SubsetRemovedFromASetNoLongerReportsToIt)
{
    C2DGraphSet set;
    {
        C2DGraphSubSet subset;
        set.AddSubSet(&subset, false, true);
        // Both ways of removal are tried, with the subset added again in between, before it dies
        // while the set lives on.
        set.RemoveSubSet(0);
        set.AddSubSet(&subset, false, true);
        set.RemoveAllSubSets();
        EXPECT_EQ(subset.GetParent(), nullptr);
    }
    EXPECT_EQ(set.GetSubSetCount(), 0);
    // An owned subset removed from its set is deleted by it, without reporting back.
    AddSubSet(set, 0);
    EXPECT_TRUE(set.RemoveSubSet(0));
    EXPECT_EQ(set.GetSubSetCount(), 0);
}

TEST(GraphSetTest, FindGraphByIdSearchesSubsetsInOrder)
{
    C2DGraphSet set;
    C2DGraph* a = AddSubSet(set, 0)->AddGraph(LineData({{0, 0}}));
    C2DGraph* b = AddSubSet(set, 2)->AddGraph(LineData({{0, 0}}));
    EXPECT_EQ(set.FindGraphById(a->GetId()), a);
    EXPECT_EQ(set.FindGraphById(b->GetId()), b);
    EXPECT_EQ(set.FindGraphById(0), nullptr);
}

// Builds a style from its text form: the part before the first bar becomes the name, and the
// caller owns the result.
std::unique_ptr<CLineStyle> Style(const char* text)
{
    auto style = std::make_unique<CLineStyle>();
    style->SetStyle(text);
    return style;
}

TEST(GraphSetTest, CopySharesDefaultStylesAndOwnsCopiesOfTheOthers)
{
    auto source = std::make_unique<C2DGraphSet>();
    source->AddLineStyle(Style("Mine|300|1|100|0"));
    C2DGraphSubSet* subset = AddSubSet(*source, 0);
    graph::_2D_GRAPH_DATA data = LineData({{0, 0}, {1, 1}});
    data.lineStyle = source->GetLineStyle(4);
    subset->AddGraph(data);
    // A fresh record is needed for the second graph: the first one's point array was handed over
    // with ownsPoints set, and two graphs must not own the same array.
    data = LineData({{0, 0}, {1, 1}});
    data.lineStyle = source->GetLineStyle(2);
    subset->AddGraph(data);

    C2DGraphSet copy(*source);
    EXPECT_EQ(copy.GetLineStyleCount(), 5);
    // Default styles keep the same address in both sets; the added one must be a separate object,
    // because it goes away with the source.
    EXPECT_EQ(copy.GetLineStyle(2), source->GetLineStyle(2));
    EXPECT_NE(copy.GetLineStyle(4), source->GetLineStyle(4));
    C2DGraphSubSet* copied = copy.GetTopLeftSubSet();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, subset);
    EXPECT_EQ(copied->GetParent(), &copy);
    EXPECT_TRUE(copied->IsOwnedBySet());
    // The copied graphs use the copy's styles, so they stay valid without the source.
    EXPECT_EQ(copied->GetGraph(0)->GetLineStyle(), copy.GetLineStyle(4));
    EXPECT_EQ(copied->GetGraph(1)->GetLineStyle(), graph::GetDefaultLineStyle(2));
    source.reset();
    EXPECT_EQ(copy.GetLineStyle(4)->GetName(), "Mine");
    EXPECT_EQ(copy.GetLineStyle(4)->GetPartCount(), 2);
}

TEST(GraphSetTest, AssignmentReusesSubsetsAndDropsTheSurplus)
{
    C2DGraphSet source;
    AddSubSet(source, 0)->AddGraph(LineData({{0, 1}, {1, 2}}));
    AddSubSet(source, 2)->AddGraph(LineData({{0, 3}, {1, 4}}));
    source.SetTitle("Source");
    source.SetXRange(0, 1);

    C2DGraphSet target;
    std::vector<C2DGraphSubSet*> own;
    for (int corner = 0; corner < 4; ++corner)
        own.push_back(AddSubSet(target, corner));
    // Subsets are reused by their place in the list, not by corner. The source has two, at
    // top-left and bottom-left, so own[1], until now at top-right, becomes the bottom-left one and
    // changes to the bottom area. own[2] and own[3] are dropped; their pointers must not be used
    // afterwards.
    target.Copy(source);

    ASSERT_EQ(target.GetSubSetCount(), 2);
    EXPECT_EQ(target.GetSubSet(0), own[0]);
    EXPECT_EQ(target.GetSubSet(1), own[1]);
    EXPECT_EQ(target.GetTopLeftSubSet(), own[0]);
    EXPECT_EQ(target.GetBottomLeftSubSet(), own[1]);
    EXPECT_EQ(target.GetTopRightSubSet(), nullptr);
    EXPECT_EQ(target.GetBottomRightSubSet(), nullptr);
    EXPECT_FALSE(own[1]->IsTopArea());
    ASSERT_EQ(own[1]->GetGraphCount(), 1);
    EXPECT_EQ(own[1]->GetGraph(0)->GetSubSet(), own[1]);
    EXPECT_EQ(target.GetTitle(), "Source");
    EXPECT_TRUE(target.IsXMinFixed());
    EXPECT_DOUBLE_EQ(target.GetXMax(), 1);
}

TEST(GraphSetTest, RemovingLineStylesLeavesNoGraphWithADeadStyle)
{
    C2DGraphSet set;
    set.AddLineStyle(Style("Mine|300|1|100|0"));
    graph::_2D_GRAPH_DATA data = LineData({{0, 0}});
    data.lineStyle = set.GetLineStyle(4);
    C2DGraph* graph = AddSubSet(set, 0)->AddGraph(data);
    // The graph uses a style that the set owns, so removing the styles must also clear the graph's
    // pointer. The defaults leave the list as well.
    set.RemoveAllLineStyles();
    EXPECT_FALSE(set.HasDefaultLineStyles());
    EXPECT_EQ(set.GetLineStyleCount(), 0);
    EXPECT_EQ(graph->GetLineStyle(), nullptr);
}

TEST(GraphSetTest, GridSwitchesFollowTheCorners)
{
    C2DGraphSet set;
    C2DGraphSubSet* topRight = AddSubSet(set, 1);
    C2DGraphSubSet* loose = AddSubSet(set, -1, true);
    C2DGraphSubSet* bottomLeft = AddSubSet(set, 2);
    // This subset lies in the top area but at no corner. Its grid starts switched on, so the later
    // check shows that SetTopGrid turns it off instead of just passing it over.
    loose->SetAxisGrid(true);
    set.SetTopGrid(true);
    EXPECT_TRUE(set.GetTopGrid());
    EXPECT_TRUE(set.GetXMainGrid());
    EXPECT_TRUE(topRight->GetAxisMainGrid());
    EXPECT_TRUE(topRight->GetAxisAuxGrid());
    EXPECT_FALSE(loose->GetAxisMainGrid());
    EXPECT_FALSE(bottomLeft->GetAxisMainGrid());
    set.SetGrid(false);
    EXPECT_FALSE(topRight->GetAxisMainGrid());
    EXPECT_FALSE(set.GetBottomGrid());
    // The X main grid alone makes both area queries true, although the top-right subset still has
    // its own grid off.
    set.SetXMainGrid(true);
    EXPECT_TRUE(set.GetTopGrid());
    EXPECT_TRUE(set.GetBottomGrid());
}

TEST(GraphSetTest, XRangeSettersWriteTheCurrentRecordAndTheAxis)
{
    C2DGraphSet set;
    set.SetXMin(2);
    EXPECT_TRUE(set.IsXMinFixed());
    EXPECT_FALSE(set.IsXMaxFixed());
    set.SetXMax(8);
    EXPECT_DOUBLE_EQ(set.GetXMin(), 2);
    EXPECT_DOUBLE_EQ(set.GetXAxis()->GetMax(), 8);
    set.UnfixXMin();
    EXPECT_FALSE(set.IsXMinFixed());
    set.AddXCheckPoint(3);
    AddSubSet(set, 0);
    AddSubSet(set, 2);
    set.AddYCheckPoint(5);
    EXPECT_EQ(set.GetXAxis()->GetCheckPointCount(), 1);
    EXPECT_EQ(set.GetSubSet(1)->GetAxis()->GetCheckPointCount(), 1);
}

TEST(GraphSetTest, TextExportWritesTheGraphCountForFormatTwo)
{
    C2DGraphSet set;
    set.SetXAxisText("Time|s");
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    subset->SetAxisText("T|C");
    subset->AddGraph(LineData({{1, 2}}));
    AddSubSet(set, 2)->AddGraph(LineData({{3, 4}}));
    std::string two;
    set.ExportText(two, 2);
    // The leading 2 is the number of graphs, and the 1 before each block is that graph's number of
    // points. A header holds the X title, the Y title and the graph name, separated by tabs. The
    // second subset has no axis text and neither graph has a name, so those fields are empty but
    // their tabs remain.
    EXPECT_EQ(two, "2\n1\nTime s\tT C\t\n1\t2\n\n1\nTime s\t\t\n3\t4\n\n");
    std::string one;
    set.ExportText(one, 1);
    EXPECT_EQ(one, "Time s\tT C\t\n1\t2\n\nTime s\t\t\n3\t4\n\n");
}

TEST(GraphSetTest, ScaleAxisFontConvertsPointsToLogicalUnits)
{
    Canvas canvas(800, 600);
    C2DGraphSet set;
    // 10 points at 96 dpi are 13 pixels; the logical space has 2000 / 600 units per pixel.
    const LOGFONT font = set.ScaleAxisFont(canvas.dc);
    // MulDiv rounds 13 * 2000 / 600 = 43.3 to 43; in a LOGFONT a negative height means the
    // character height. The result is a scaled copy, and the stored font keeps its 10 points, so
    // repeated calls do not scale it again.
    EXPECT_EQ(font.lfHeight, -plat::MulDiv(13, 2000, 600));
    EXPECT_EQ(set.GetAxisFont().lfHeight, 10);
}

TEST(GraphSetTest, InvalidateXorGraphsMarksOnlyXorGraphs)
{
    C2DGraphSet set;
    C2DGraphSubSet* subset = AddSubSet(set, 0);
    C2DGraph* xorGraph = subset->AddGraph(LineData({{0, 0}}));
    C2DGraph* plain = subset->AddGraph(LineData({{0, 0}}));
    xorGraph->SetRasterOp(R2_XORPEN);
    set.InvalidateXorGraphs();
    EXPECT_TRUE(xorGraph->IsInvalid());
    EXPECT_FALSE(plain->IsInvalid());
}

} // namespace
