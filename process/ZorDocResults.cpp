// The results of a process document: the graph blocks of each result, the per-pass table, titles and
// legends, and the result windows in their order.

#include "process/ZorDoc.h"

#include "platform/core/PrintfText.h"
#include "process/GraphViewFactory.h"
#include "process/RollingPasses.h"
#include "process/ZorDocWindows.h"

#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/Technology.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

#include <algorithm>

namespace {

// Captions and names of the blocks.
constexpr unsigned IDS_TIME_CAPTION = 216;
constexpr unsigned IDS_TEMPERATURE_CAPTION = 220;
constexpr unsigned IDS_DISTANCE_CAPTION = 748;
constexpr unsigned IDS_FRACTION_CAPTION = 117;
constexpr unsigned IDS_FRACTION_NAME = 120;
constexpr unsigned IDS_GRAIN_CAPTION = 108;
constexpr unsigned IDS_GRAIN_NAME = 115;
constexpr unsigned IDS_GRAIN_GROWN = 32812;
constexpr unsigned IDS_GRAIN_RECRYSTALLISED = 32813;
constexpr unsigned IDS_STRAIN_CAPTION = 243;
constexpr unsigned IDS_STRAIN_NAME = 244;
constexpr unsigned IDS_AVERAGE_TEMPERATURE = 207;
constexpr unsigned IDS_SURFACE_TEMPERATURE = 280;
constexpr unsigned IDS_CORE_TEMPERATURE = 800;

// Parts of titles and legends.
constexpr unsigned IDS_HEAD = 1141;
constexpr unsigned IDS_CENTRE = 1154;
constexpr unsigned IDS_TAIL = 1144;
constexpr unsigned IDS_CENTRE_OF_LOOPS = 1177;
constexpr unsigned IDS_EDGE_OF_LOOPS = 1179;
constexpr unsigned IDS_SURFACE = 322;
constexpr unsigned IDS_CORE = 1081;
constexpr unsigned IDS_AVERAGE = 320;
constexpr unsigned IDS_RELATIVE_DEPTH = 1198;
constexpr unsigned IDS_ABSOLUTE_DEPTH = 1074;
constexpr unsigned IDS_UNTYPED = 161;
// Rounded to two decimals: a speed of 12.346 reads "12.35 m/s" in the legend.
constexpr const char* kSpeedFormat = "%.2f m/s";

// Graphs whose titles carry no point, curve or loop part; those of them over the cross-section name
// the point in their legend instead.
constexpr unsigned kBareTitles[] = {480, 484, 488, 672};
// 672 stands in both lists: GetResultTitle returns its title before the point is added, and
// GetResultLegend then supplies the point. An id in neither list gets the point in its title only.
constexpr unsigned kPointInLegend[] = {672, graphid::kCrossSectionProperties, graphid::kCrossSectionShares,
                                       graphid::kCrossSectionTable};

// The windows a graph id opens, and the order in which the results open them.
constexpr unsigned kResultWindowIds[] = {
    graphid::kRecrystallizedFraction, graphid::kGrainSize,           graphid::kResidualStrain,
    graphid::kFinalProperties,        graphid::kTemperatureOverTime, graphid::kTemperatureOverDistance,
    graphid::kRollingTable,           graphid::kCrossSectionWindow,  graphid::kCrossSectionTable};
// kResultWindowIds is only searched for membership, so its order has no effect; this list is
// walked from front to back and sets the order of opening. An id added here must stand there too,
// or OpenResultWindow refuses it.
constexpr unsigned kOpeningOrder[] = {
    graphid::kRecrystallizedFraction, graphid::kResidualStrain,      graphid::kGrainSize,
    graphid::kFinalProperties,        graphid::kTemperatureOverTime, graphid::kTemperatureOverDistance};

// The result windows of a cross-section run: its curves, then its table.
constexpr unsigned kCrossSectionOrder[] = {graphid::kCrossSectionWindow, graphid::kCrossSectionTable};

// Whether the holder has the arguments the window of the id shows (both panes of the two-pane one).
bool HasArgumentsOfWindow(const IGraphViewFactoryHolder& holder, unsigned id)
{
    // The two-pane window has its own id, but BuildCrossSectionResults creates arguments under the
    // ids of its panes. Asking the holder for the window's id would therefore not tell whether
    // both panes can be filled.
    if (id == graphid::kCrossSectionWindow)
        return holder.Contains(graphid::kCrossSectionShares) &&
               holder.Contains(graphid::kCrossSectionProperties);
    return holder.Contains(id);
}

// Any other point value gives an empty string, which GetResultTitle takes as "no point part".
std::string PointPart(int point)
{
    switch (point) {
    case kStockPointHead:
        return plat::LoadString(IDS_HEAD);
    case kStockPointCenter:
        return plat::LoadString(IDS_CENTRE);
    case kStockPointTail:
        return plat::LoadString(IDS_TAIL);
    default:
        return std::string();
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Building and opening

void CZorDoc::ClearResults()
{
    // Only the arguments kept for the windows and the table go; the block in m_graphData stays
    // until the next ResetBlock.
    if (m_factoryHolder)
        m_factoryHolder->RemoveAll();
    if (m_tableArgs)
        m_tableArgs->RemoveAll();
}

// Fills the factory holder and the table arguments for the current mode, one graph after the
// other, and opens nothing; OpenResultWindows later shows what it finds there. The graph builders
// share m_graphData as their work block, so each must finish with its factory call before the next
// one starts. Arguments of an earlier run are not removed here: that is the part of ClearResults.
void CZorDoc::BuildResults()
{
    // New results have no filled report yet; BuildReport sets this again once the template has
    // been filled.
    m_reportFilled = 0;
    switch (GetCalculationMode()) {
    case kModeProperties:
    case kModeDistribution:
        BuildRecrystallizedFractionBlock();
        BuildGrainSizeBlock();
        BuildResidualStrainBlock();
        BuildRollingTable();
        BuildFinalPropertiesBlock();
        BuildAverageTemperatureOverTimeBlock();
        BuildAverageTemperatureOverDistanceBlock();
        // The distribution mode builds all that the properties mode does and adds the
        // cross-section on top, although OpenResultWindows then shows only the cross-section
        // windows.
        if (GetCalculationMode() == kModeDistribution)
            BuildCrossSectionResults();
        break;
    case kModeTemperaturesOnly:
        BuildAverageTemperatureOverTimeBlock();
        BuildAverageTemperatureOverDistanceBlock();
        break;
    // Other modes build nothing, and whatever the holder and the table already contain stays.
    default:
        break;
    }
}

// Replaces the open result windows by those of the current mode. A cross-section run gets its
// curves and table and no report; the other two modes get the graphs in kOpeningOrder and then
// their report. A graph without arguments in the holder is passed over, so a result that was not
// built leaves no empty window.
void CZorDoc::OpenResultWindows()
{
    IZorDocWindows* windows = GetZorDocWindows();
    if (!windows)
        return;
    const int mode = GetCalculationMode();
    // Checked before anything is touched: a mode without results leaves the open windows alone.
    // There is no return between switching the wait cursor on and off, so it cannot stay on; keep
    // that when adding a branch.
    if (mode != kModeProperties && mode != kModeDistribution && mode != kModeTemperaturesOnly)
        return;
    windows->SetWaitCursor(true);
    CloseAllResultWindows();
    if (mode == kModeDistribution) {
        // A cross-section run shows its own results: the node results from the surface to the core.
        for (unsigned id : kCrossSectionOrder) {
            if (m_factoryHolder && HasArgumentsOfWindow(*m_factoryHolder, id))
                OpenResultWindow(id);
        }
    } else {
        // The table's rows are kept in m_tableArgs, not under a graph id that BuildResults hands
        // to the factory, so the holder is not asked about it. The temperatures-only mode builds
        // no table and opens none.
        if (mode != kModeTemperaturesOnly)
            OpenResultWindow(graphid::kRollingTable);
        for (unsigned id : kOpeningOrder) {
            if (m_factoryHolder && m_factoryHolder->Contains(id))
                OpenResultWindow(id);
        }
        // The windows take their places first: the report's graphs are pictures of the windows as
        // they are laid out.
        windows->CascadeWindows();
        // Must follow the opening of the windows: BuildReport looks up the two temperature views
        // by graph id and pastes them, and a view that is not open is left out of the report.
        BuildReport();
    }
    // For a cross-section run this is the only cascade. For the other modes it is the second one,
    // after BuildReport has opened and closed its report window.
    windows->CascadeWindows();
    windows->SetWaitCursor(false);
}

// Opens the window of one graph id and returns false when there is no holder, no window interface
// or no window for that id. It does not check whether the arguments exist; OpenResultWindows does
// that before calling for its graphs.
bool CZorDoc::OpenResultWindow(unsigned graphId)
{
    IZorDocWindows* windows = GetZorDocWindows();
    if (!m_factoryHolder || !windows)
        return false;
    // Not every graph id is a window: kCrossSectionShares and kCrossSectionProperties are panes
    // and are refused here, while kCrossSectionWindow opens them together.
    if (std::find(std::begin(kResultWindowIds), std::end(kResultWindowIds), graphId) ==
        std::end(kResultWindowIds))
        return false;
    return windows->OpenResultWindow(*this, graphId);
}

void CZorDoc::CloseAllResultWindows()
{
    if (IZorDocWindows* windows = GetZorDocWindows()) {
        windows->ActivateLayoutView(*this);
        windows->CloseAllResultWindows(*this);
    }
}

// Null when there is no window interface, so callers must check; AddViewGraphToReport accepts a
// null view and then pastes nothing. The cast is needed because the lookup is const here but the
// interface takes a document it may change.
plat::View* CZorDoc::FindResultViewById(unsigned graphId) const
{
    IZorDocWindows* windows = GetZorDocWindows();
    return windows ? windows->FindResultViewById(const_cast<CZorDoc&>(*this), graphId) : nullptr;
}

plat::Object* CZorDoc::GetGraphViewFactory(unsigned graphId) const
{
    return m_factoryHolder ? m_factoryHolder->Lookup(graphId) : nullptr;
}

// ------------------------------------------------------------------------------------------------
// Graph blocks

void CZorDoc::GetGraphData(GraphDatatag& target) const
{
    m_graphData.CopyVisibleTo(target);
}

// Copies a stored block but gives it the title and legend of the current one, so the stored curves
// are labelled like the graph they are shown with. An index outside 0 to count - 1 leaves the
// target as it was.
void CZorDoc::GetStoredGraphData(GraphDatatag& target, int index) const
{
    if (index < 0 || index >= GetStoredGraphDataCount())
        return;
    m_storedGraphData[static_cast<std::size_t>(index)]->CopyVisibleTo(target);
    target.title = m_graphData.title;
    target.legend = m_graphData.legend;
}

// Starts a block from nothing, so no curve, caption or flag of the graph built before can leak
// into this one. It has to come first in a builder: anything set earlier is wiped. The title and
// legend may be empty when the stock, the device or the technology is missing.
void CZorDoc::ResetBlock(unsigned graphId)
{
    m_graphData = GraphDatatag{};
    m_graphData.ids[GraphDatatag::kGraphId] = static_cast<int32_t>(graphId);
    m_graphData.title = GetResultTitle(graphId);
    m_graphData.legend = GetResultLegend(graphId);
}

// Passes on only the id, not the block, so a builder calls it last, when m_graphData is complete.
// Without a holder the block is still built, but no arguments are created.
void CZorDoc::CallFactory(unsigned graphId)
{
    if (m_factoryHolder)
        m_factoryHolder->CreateArgs(graphId);
}

// The common part of the three per-pass graphs: resets the block, sets the time caption and the
// layout flags, and collects the values of one node for each pass. Captions of the y axis, curve
// names and the factory call are left to the caller. Without a device the block has its captions
// but no points.
void CZorDoc::BuildPassBlock(unsigned graphId)
{
    ResetBlock(graphId);
    GraphDatatag& block = m_graphData;
    block.strings[GraphDatatag::kXCaption] = plat::LoadString(IDS_TIME_CAPTION);
    block.flags[GraphDatatag::kCurveLayout] = 0;
    block.flags[GraphDatatag::kPassLayout] = 1;
    // Only the first curve shows by default; BuildGrainSizeBlock turns on the second and third
    // itself after this call.
    for (int curve = 1; curve <= 4; ++curve)
        block.Visible(curve) = curve == 1 ? 1 : 0;

    const CMeasuringDevice* device = GetDevice();
    if (!device)
        return;
    const int passes = device->GetPassRecordCount();
    // Per-pass graphs show the outer node: the only one, or the surface node of the distribution.
    const std::size_t node = static_cast<std::size_t>(std::max(device->GetNodeCount() - 1, 0));
    for (int curve = 1; curve <= 3; ++curve) {
        block.X(curve).reserve(static_cast<std::size_t>(passes));
        block.Y(curve).reserve(static_cast<std::size_t>(passes));
    }
    for (int i = 0; i < passes; ++i) {
        const LODRIX_STRUCT* record = device->GetPassRecord(i);
        // A pass without a record or without this node is left out, but the others keep their own
        // index: if pass 1 of 0 to 3 is missing, x runs 0, 2, 3. All curves of a graph skip the
        // same passes and so stay equally long.
        if (!record || node >= record->nodeResults.size())
            continue;
        const SLodrixNodeResult& result = record->nodeResults[node];
        switch (graphId) {
        case graphid::kRecrystallizedFraction:
            block.X(1).push_back(i);
            // Stored as a share and shown in percent: 0.35 becomes 35. AddRollingTableRow converts
            // the same way, so the graph and the table agree.
            block.Y(1).push_back(100.0 * result.recrystallisedFraction);
            break;
        case graphid::kGrainSize:
            block.X(1).push_back(i);
            block.Y(1).push_back(result.grainSize);
            block.X(2).push_back(i);
            block.Y(2).push_back(result.grownGrainSize);
            block.X(3).push_back(i);
            block.Y(3).push_back(result.recrystallisedGrainSize);
            break;
        case graphid::kResidualStrain:
            block.X(1).push_back(i);
            block.Y(1).push_back(result.residualStrain);
            break;
        default:
            break;
        }
    }
}

void CZorDoc::BuildRecrystallizedFractionBlock()
{
    BuildPassBlock(graphid::kRecrystallizedFraction);
    m_graphData.strings[GraphDatatag::kYCaption] = plat::LoadString(IDS_FRACTION_CAPTION);
    m_graphData.strings[GraphDatatag::kCurve1Name] = plat::LoadString(IDS_FRACTION_NAME);
    m_graphData.ids[GraphDatatag::kAfterArraysFlag] = 1;
    CallFactory(graphid::kRecrystallizedFraction);
}

void CZorDoc::BuildGrainSizeBlock()
{
    BuildPassBlock(graphid::kGrainSize);
    GraphDatatag& block = m_graphData;
    block.strings[GraphDatatag::kYCaption] = plat::LoadString(IDS_GRAIN_CAPTION);
    block.strings[GraphDatatag::kCurve1Name] = plat::LoadString(IDS_GRAIN_NAME);
    block.ids[GraphDatatag::kCurve2LegendId] = IDS_GRAIN_GROWN;
    block.ids[GraphDatatag::kCurve3LegendId] = IDS_GRAIN_RECRYSTALLISED;
    block.Visible(2) = 1;
    block.Visible(3) = 1;
    // Without a pass whose grains grew beyond their recrystallised size there is no growth to show.
    bool grown = false;
    // Indexing curve 3 by the size of curve 2 holds because BuildPassBlock adds to both in the
    // same step. One pass is enough: a recrystallised size of 20 with a grown size of 25 keeps the
    // curve, while equal sizes in every pass drop it.
    for (std::size_t i = 0; i < block.Y(2).size(); ++i)
        grown = grown || block.Y(3)[i] < block.Y(2)[i];
    // Also the case when there are no passes at all. The points are removed along with the
    // visibility, so the curve's values do not remain in the block.
    if (!grown) {
        block.Visible(2) = 0;
        block.X(2).clear();
        block.Y(2).clear();
    }
    CallFactory(graphid::kGrainSize);
}

void CZorDoc::BuildResidualStrainBlock()
{
    BuildPassBlock(graphid::kResidualStrain);
    m_graphData.strings[GraphDatatag::kYCaption] = plat::LoadString(IDS_STRAIN_CAPTION);
    m_graphData.strings[GraphDatatag::kCurve1Name] = plat::LoadString(IDS_STRAIN_NAME);
    CallFactory(graphid::kResidualStrain);
}

// Prepares no block of its own: in BuildResults, m_graphData still holds the residual strain block
// at this point, so the curves and title there are not those of the final properties.
void CZorDoc::BuildFinalPropertiesBlock()
{
    CallFactory(graphid::kFinalProperties);
}

// Creates arguments for both panes and the table; HasArgumentsOfWindow needs both panes before the
// curves' window opens. Like the final properties, these leave m_graphData untouched.
void CZorDoc::BuildCrossSectionResults()
{
    CallFactory(graphid::kCrossSectionShares);
    CallFactory(graphid::kCrossSectionProperties);
    CallFactory(graphid::kCrossSectionTable);
}

// Builds the average, surface and core temperature curves, over time or over distance, from the
// same device values; only the x values and their caption differ. Without a device the block is
// left with captions and no points, and the caller still calls the factory.
void CZorDoc::BuildTemperatureBlock(unsigned graphId, bool overDistance)
{
    ResetBlock(graphId);
    GraphDatatag& block = m_graphData;
    block.strings[GraphDatatag::kXCaption] =
        plat::LoadString(overDistance ? IDS_DISTANCE_CAPTION : IDS_TIME_CAPTION);
    block.strings[GraphDatatag::kYCaption] = plat::LoadString(IDS_TEMPERATURE_CAPTION);
    block.strings[GraphDatatag::kCurve1Name] = plat::LoadString(IDS_AVERAGE_TEMPERATURE);
    block.ids[GraphDatatag::kCurve2LegendId] = IDS_SURFACE_TEMPERATURE;
    block.ids[GraphDatatag::kCurve3LegendId] = IDS_CORE_TEMPERATURE;
    block.flags[GraphDatatag::kCurveLayout] = 1;
    block.flags[GraphDatatag::kPassLayout] = 0;
    block.ids[GraphDatatag::kAfterArraysFlag] = 0;

    const CMeasuringDevice* device = GetDevice();
    if (!device)
        return;
    // Set before the points are collected, because the loop below reads the visibility of curves 2
    // and 3 to decide whether to fill them.
    block.Visible(1) = device->IsCurveEnabled(kCurveAverage) ? 1 : 0;
    block.Visible(2) = device->IsCurveEnabled(kCurveSurface) ? 1 : 0;
    block.Visible(3) = device->IsCurveEnabled(kCurveCore) ? 1 : 0;
    for (int curve = 4; curve <= 7; ++curve)
        block.Visible(curve) = 0;
    int count = device->GetTimeCount();
    // Each point needs both a position and a temperature, so the shorter series sets the length:
    // 500 times with 480 positions give 480 points.
    if (overDistance)
        count = std::min(count, device->GetPositionCount());
    for (int curve = 1; curve <= 3; ++curve) {
        block.X(curve).reserve(static_cast<std::size_t>(count));
        block.Y(curve).reserve(static_cast<std::size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        const double x = overDistance ? device->GetPosition(i) : device->GetTime(i);
        // The average is collected even when its curve is switched off; the surface and core
        // curves get points only when visible.
        block.X(1).push_back(x);
        block.Y(1).push_back(device->GetAverageTemperature(i));
        if (block.IsVisible(2)) {
            block.X(2).push_back(x);
            block.Y(2).push_back(device->GetCurveValue(kCurveSurface, i));
        }
        if (block.IsVisible(3)) {
            block.X(3).push_back(x);
            block.Y(3).push_back(device->GetCurveValue(kCurveCore, i));
        }
    }
}

void CZorDoc::BuildAverageTemperatureOverTimeBlock()
{
    BuildTemperatureBlock(graphid::kTemperatureOverTime, false);
    CallFactory(graphid::kTemperatureOverTime);
}

void CZorDoc::BuildAverageTemperatureOverDistanceBlock()
{
    BuildTemperatureBlock(graphid::kTemperatureOverDistance, true);
    CallFactory(graphid::kTemperatureOverDistance);
}

// ------------------------------------------------------------------------------------------------
// Per-pass table

void CZorDoc::BuildRollingTable()
{
    if (!m_tableArgs)
        return;
    m_tableArgs->RemoveAll();
    int rows = 0;
    // Passes and device records are matched by position alone: the first collected pass takes
    // record 0, the next record 1. The order of CollectRollingPasses must therefore be that of the
    // records.
    for (const SRollingPass& pass : CollectRollingPasses(*m_layout)) {
        // A 0 means that no row was added, and the counter stays. The next pass then tries the
        // same record, so rows are numbered without gaps, and a missing record ends the table
        // there.
        if (const int next = AddRollingTableRow(rows, pass.stand, pass.millNumber, pass.reversing))
            rows = next;
    }
}

// Adds the row of one pass and returns the counter for the next, or 0 when nothing was added. A
// successful call returns at least 1, so the two cannot be confused.
int CZorDoc::AddRollingTableRow(int rowCounter, int stand, int mill, bool reversing)
{
    const CMeasuringDevice* device = GetDevice();
    if (!device || !m_tableArgs)
        return 0;
    const LODRIX_STRUCT* record = device->GetPassRecord(rowCounter);
    // The same outer node as in BuildPassBlock: with 5 nodes it is node 4, with one node or none
    // it is node 0. Both places must choose alike, or the table and the graphs would show
    // different nodes.
    const std::size_t node = static_cast<std::size_t>(std::max(device->GetNodeCount() - 1, 0));
    if (!record || node >= record->nodeResults.size() || node >= record->strains.size())
        return 0;
    const SLodrixNodeResult& result = record->nodeResults[node];
    COutputTabViewArgs::SItem item;
    item.millKind = reversing ? COutputTabViewArgs::kReversingPass : COutputTabViewArgs::kContinuousPass;
    // Counted from 1 for the reader, while the per-pass graphs use the record index from 0: record
    // 0 is pass 1 in the table and x = 0 in the graphs.
    item.passNumber = rowCounter + 1;
    item.stand = stand;
    item.millNumber = mill;
    item.strain = record->strains[node];
    item.accumulatedStrain = result.accumulatedStrain;
    item.strainRate = record->strainRates[node];
    item.temperature = record->biteTemperatures[node];
    item.activationEnergy = result.activationEnergy;
    item.zenerHollomon = result.zenerHollomon;
    item.recrystallisationRoute = result.recrystallisationRoute;
    item.recrystallisedFraction = 100.0 * result.recrystallisedFraction;
    item.residualStrain = result.residualStrain;
    item.grainSize = result.grainSize;
    item.grownGrainSize = result.grownGrainSize;
    item.precipitationKind = result.precipitationKind;
    m_tableArgs->Add(item);
    return rowCounter + 1;
}

// ------------------------------------------------------------------------------------------------
// Titles and legends

std::string CZorDoc::GetResultTitle(unsigned id) const
{
    const CStock* stock = GetStock();
    const CMeasuringDevice* device = GetDevice();
    if (!stock || !device)
        return std::string();
    // The graph id doubles as the id of its title text, so a new graph id needs a string resource
    // with the same number.
    std::string title = plat::LoadString(id);
    if (std::find(std::begin(kBareTitles), std::end(kBareTitles), id) != std::end(kBareTitles))
        return title;

    const CStockSettings& settings = stock->GetSettings();
    const std::string point = PointPart(settings.Point);
    std::string loop;
    // Only a layout that contains such an element has loops to speak of; for any other the loop
    // part stays empty and is left out of the title.
    if (m_layout->FindDescendantOfClass(ElementKind::Stelmor))
        loop = plat::LoadString(settings.LoopPosition ? IDS_CENTRE_OF_LOOPS : IDS_EDGE_OF_LOOPS);
    std::string curve;
    if (id == graphid::kFinalProperties) {
        const int curveId = device->GetMetallurgyCurveId();
        switch (curveId) {
        case kCurveSurface:
            curve = plat::LoadString(IDS_SURFACE);
            break;
        case kCurveCore:
            curve = plat::LoadString(IDS_CORE);
            break;
        case kCurveAverage:
            curve = plat::LoadString(IDS_AVERAGE);
            break;
        default:
            // The extra depths use the ids from kCurveDepth0 up to kCurveDepth0 + kExtraDepths -
            // 1. An id outside that range, or one the device does not know, leaves the curve part
            // empty. The lower bound also keeps out a negative id, which the cast would turn into
            // a large number.
            if (const CMeasuringDevice::SCurveItem* item = device->FindCurve(static_cast<unsigned>(curveId));
                item && curveId >= static_cast<int>(kCurveDepth0) &&
                curveId < static_cast<int>(kCurveDepth0) + kExtraDepths) {
                // The resource texts hold the number formats. A relative depth is passed as a
                // percentage, 0.25 as 25, and an absolute one times a thousand, 0.002 as 2.
                curve = item->depthMode == kDepthRelative
                            ? plat::Printf(plat::LoadString(IDS_RELATIVE_DEPTH), item->depth * 100.0)
                            : plat::Printf(plat::LoadString(IDS_ABSOLUTE_DEPTH), item->depth * 1000.0);
            }
            break;
        }
    }
    // The parts come out as "title - point, curve, loop". Each brings its own separator, so an
    // empty one leaves no stray mark: without a point the title reads "title, curve, loop".
    if (!point.empty())
        title += " - " + point;
    if (!curve.empty())
        title += ", " + curve;
    if (!loop.empty())
        title += ", " + loop;
    return title;
}

// Joins the technology name, the speed of the last active stand and the slab name, in that order,
// and adds the point for ids in kPointInLegend. Unlike the title it needs the technology but not
// the device; without stock or technology it is empty.
std::string CZorDoc::GetResultLegend(unsigned id) const
{
    const CStock* stock = GetStock();
    const CLayoutTechnology* technology = m_layout->GetLayoutTechnology();
    if (!stock || !technology)
        return std::string();
    std::string speed;
    if (const CLayoutElement* stand = m_layout->FindLastActiveStand())
        speed = plat::Printf(kSpeedFormat, stand->GetDownstreamSpeed());
    // The names are the user's, and the speed must read as it is after them whatever they hold.
    const std::string& slabName = technology->GetSlabRecord().Name;
    std::string legend = plat::IsolatedText(technology->GetName()) + ", " + speed + ", " +
                         (slabName.empty() ? plat::LoadString(IDS_UNTYPED) : plat::IsolatedText(slabName));
    if (std::find(std::begin(kPointInLegend), std::end(kPointInLegend), id) != std::end(kPointInLegend))
        legend += ", " + PointPart(stock->GetSettings().Point);
    return legend;
}
