/*
 * Turns prepared result arguments into graphs: curves over time, distance or depth, and columns
 * per pass. BuildGraph of each view narrows GetArgs() to the class it needs and returns 0 when
 * that fails, 1 when the graph stands. A builder then adds the legend and the subsets, copies the
 * points while tracking their largest y, and sets axis ranges, grids and titles last, because the
 * ranges need that largest y. The two single-axis curve graphs pass it from BuildCurves to
 * FinishCurves in m_yMax; the other builders keep it in locals.
 */
#include "results/ResultGraphViews.h"

#include "platform/core/PrintfText.h"
#include "process/ZorDoc.h"

#include "devices/line/EndingDevice.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Points.h"
#include "model/Layout.h"
#include "platform/core/Strings.h"
#include "thermal/MeasuringDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr unsigned IDS_CORE_TEMPERATURE = 800;
constexpr unsigned IDS_AVERAGE_TEMPERATURE = 207;
constexpr unsigned IDS_SURFACE_TEMPERATURE = 280;
// The texts of this id and the next are used as format strings by GetCurveCaption, so each must
// have a place for exactly one floating-point value.
constexpr unsigned IDS_RELATIVE_DEPTH = 1198;
constexpr unsigned IDS_ABSOLUTE_DEPTH = 1074;

// The names of the depth curves, in the order of their ids.
constexpr unsigned IDS_FIRST_DEPTH_CURVE = 62547;

constexpr int kCurvePen = 25; // 0.25 mm
constexpr int kFilledCircle = 3;
constexpr int kNodeMark = 120; // 1.2 mm

// The look of one column series. caption is a string id for LoadString, and hatch is the index
// handed to C2DGraphSet::GetPatternBrush.
struct SSeries {
    unsigned id;
    unsigned caption;
    COLORREF fill;
    COLORREF outline;
    int hatch;
};

// Rows are found by id, so their order is free; the drawing order is set in
// CZorColumnGraphView::BuildGraph. A series without a row would get an empty caption, colour 0 and
// no brush.
constexpr SSeries kSeries[] = {
    {kColumnInterstandTemperature, 130, RGB(0, 0, 255), RGB(0, 255, 255), 4},
    {kColumnRollingTemperature, 129, RGB(0, 0, 255), RGB(0, 0, 0), 0},
    {kColumnResidualStrain, 244, RGB(255, 0, 0), RGB(0, 0, 0), 0},
    {kColumnGrainSize, 115, RGB(255, 0, 0), RGB(0, 0, 0), 0},
    {kColumnGrownGrain, 32812, RGB(0, 255, 0), RGB(0, 0, 0), 0},
    {kColumnRecrystallisedGrain, 32813, RGB(255, 255, 0), RGB(0, 0, 0), 0},
    {kColumnRecrystallisedFraction, 120, RGB(255, 0, 0), RGB(0, 0, 0), 0},
};

// Returns null for an id without a row, which the four GetSeries methods turn into their defaults.
// The pointer refers to the constant table, so it stays valid.
const SSeries* FindSeries(unsigned id)
{
    for (const SSeries& series : kSeries) {
        if (series.id == id)
            return &series;
    }
    return nullptr;
}

// A new point array with the curve's points; raises yMax to its largest y.
C2DPointArray* CopyPoints(const CZorCurveGraphViewArgs::SCurveItem& curve, double& yMax)
{
    auto points = std::make_unique<C2DPointArray>();
    points->reserve(curve.points.size());
    for (const CZorCurveGraphViewArgs::SCurvePoint& p : curve.points) {
        points->push_back(std::make_unique<C2DPoint>(p.x, p.y));
        // yMax is only ever raised, so calls for several curves add up to one common maximum: from
        // 0, points of 850, 920 and 900 leave 920, and a second curve peaking at 880 does not
        // change it. Curves with only negative values leave a start value of 0 as it is.
        yMax = std::max(yMax, p.y);
    }
    // Until here the unique_ptr frees the points if an allocation throws. From here the raw
    // pointer is the caller's, and each caller stores it in graph data with ownsPoints set.
    return points.release();
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Curves

const plat::RuntimeClass* CZorCurveGraphView::Class()
{
    // Built on the first call rather than at program start, so the base class's Class() is run
    // when needed and does not depend on the initialisation order of the source files.
    static const auto cls =
        plat::RuntimeClass::Make<CZorCurveGraphView>("CZorCurveGraphView", 0xFFFF, CZorGraphViewBase::Class());
    return &cls;
}

int CZorCurveGraphView::BuildGraph()
{
    switch (GetGraphId()) {
    case graphid::kTemperatureOverTime:
        return BuildTimeTemperatureGraph();
    case graphid::kTemperatureOverDistance:
        return BuildDistanceTemperatureGraph();
    // Both ids share one builder, which looks at the id again to choose the scale of the left
    // axis.
    case graphid::kCrossSectionProperties:
    case graphid::kCrossSectionShares:
        return BuildCrossSectionGraph();
    case 488:
        return BuildGrainSizeLayout();
    case 672:
        return BuildRecrystallizationLayout();
    default:
        return 0;
    }
}

// The colour depends on the id alone. An id without a case is drawn black, for instance 200, which
// does have a caption.
COLORREF CZorCurveGraphView::GetCurveColor(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    switch (curve.id) {
    case 100:
    case 706:
    case 801:
    case 802:
    case 808:
        return RGB(255, 0, 0);
    case 300:
    case 804:
    case 807:
        return RGB(0, 0, 255);
    case 400:
    case 702:
    case 809:
        return RGB(0, 255, 0);
    case 401:
    case 806:
        return RGB(255, 126, 0);
    case 402:
        return RGB(128, 128, 0);
    case 803:
        return RGB(0, 128, 0);
    case 805:
        return RGB(255, 0, 255);
    // The structures in the colours of their lines in the transformation diagram.
    case kDepthFerrite:
    // Each property shares its colour with a structure, so the two could not be told apart by
    // colour within one graph.
    case kDepthHardnessHV:
        return RGB(255, 0, 0);
    case kDepthPearlite:
    case kDepthYieldStrength:
        return RGB(0, 128, 0);
    case kDepthBainite:
    case kDepthHardnessHB:
        return RGB(0, 0, 255);
    case kDepthMartensite:
    case kDepthTensileStrength:
        return RGB(255, 0, 255);
    case kDepthAustenite:
        return RGB(255, 126, 0);
    default:
        return RGB(0, 0, 0);
    }
}

std::string CZorCurveGraphView::GetCurveCaption(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    switch (curve.id) {
    case 100:
        return plat::LoadString(IDS_CORE_TEMPERATURE);
    case 200:
        return plat::LoadString(IDS_AVERAGE_TEMPERATURE);
    case 300:
        return plat::LoadString(IDS_SURFACE_TEMPERATURE);
    case kDepthFerrite:
    case kDepthPearlite:
    case kDepthBainite:
    case kDepthMartensite:
    case kDepthAustenite:
    case kDepthHardnessHV:
    case kDepthHardnessHB:
    case kDepthYieldStrength:
    case kDepthTensileStrength:
        // The string ids must run in the same order as the curve ids, without gaps: kDepthFerrite
        // loads 62547, and the id two above it loads 62549.
        return plat::LoadString(IDS_FIRST_DEPTH_CURVE + (static_cast<unsigned>(curve.id) - kDepthFerrite));
    case 400:
    case 401:
    case 402:
        // In mode 0 the parameter is a fraction shown in per cent, so 0.25 is printed as 25; in
        // mode 1 it is scaled by 1000, so 0.005 is printed as 5. Other modes give an empty
        // caption.
        if (curve.depthMode == 0)
            return plat::Printf(plat::LoadString(IDS_RELATIVE_DEPTH), curve.parameter * 100.0);
        if (curve.depthMode == 1)
            return plat::Printf(plat::LoadString(IDS_ABSOLUTE_DEPTH), curve.parameter * 1000.0);
        return std::string();
    default:
        return std::string();
    }
}

void CZorCurveGraphView::AddCurves(const CZorCurveGraphViewArgs& args, C2DGraphSubSet& subset, double& yMax,
                                   bool marked)
{
    // Curves without points add no graph. The data is made anew for each curve, so no setting
    // carries over from the one before.
    for (const auto& [id, curve] : args.GetCurves()) {
        if (curve->points.empty())
            continue;
        graph::_2D_GRAPH_DATA data;
        data.ownsPoints = true;
        data.markType = 0;
        data.penWidth = kCurvePen;
        data.color = GetCurveColor(*curve);
        data.name = GetCurveCaption(*curve);
        data.points = CopyPoints(*curve, yMax);
        if (marked) {
            data.markType = kFilledCircle;
            data.markColor = data.color;
            data.markWidth = kNodeMark;
            data.markHeight = kNodeMark;
        }
        subset.AddGraph(data);
    }
}

// Returns null, with args null too, when the arguments are of another class. This is tested before
// the legend and the subset are added, so a failed call adds nothing.
C2DGraphSubSet* CZorCurveGraphView::BuildCurves(const CZorCurveGraphViewArgs*& args)
{
    args = plat::DynamicDowncast<CZorCurveGraphViewArgs>(GetArgs());
    if (!args)
        return nullptr;
    AddLegend(kPlaceTop | kPlaceRight);
    C2DGraphSubSet* subset = AddSubSet(kPlaceTop | kPlaceLeft);
    // Reset because the member outlives one build; otherwise a larger maximum from an earlier
    // build would stretch the new axis.
    m_yMax = 0.0;
    AddCurves(*args, *subset, m_yMax, false);
    return subset;
}

// Must come after BuildCurves, which supplies both the subset and the m_yMax used for the axis
// range.
void CZorCurveGraphView::FinishCurves(const CZorCurveGraphViewArgs& args, C2DGraphSubSet* subset)
{
    SetMainGrids(subset);
    GetGraphSet()->SetXAxisText(args.m_xCaption);
    subset->SetAxisText(args.m_yCaption);
    SetGraphTitle(args.m_title);
    SetGraphSubTitle(args.m_subTitle);
    SetYRange(0.0, m_yMax, 100.0, subset);
}

int CZorCurveGraphView::BuildTimeTemperatureGraph()
{
    const CZorCurveGraphViewArgs* args = nullptr;
    C2DGraphSubSet* subset = BuildCurves(args);
    if (!subset)
        return 0;
    AddTimeCheckPoints(GetGraphSet(), subset, args->GetCurve(kCurveSurface));
    FinishCurves(*args, subset);
    return 1;
}

int CZorCurveGraphView::BuildDistanceTemperatureGraph()
{
    const auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    const CLayout* layout = doc ? doc->GetLayout() : nullptr;
    const CLayoutElement* ending = layout ? layout->FindDescendantOfClass(CEndingDevice::Class()) : nullptr;
    // The ending device is needed only for its name in the waiting points text, yet without one
    // the graph is refused altogether, before anything has been added to it.
    if (!ending)
        return 0;
    const CZorCurveGraphViewArgs* args = nullptr;
    C2DGraphSubSet* subset = BuildCurves(args);
    if (!subset)
        return 0;
    const CZorCurveGraphViewArgs::SCurveItem* surface = args->GetCurve(kCurveSurface);
    AddDistanceCheckPoints(GetGraphSet(), subset, surface);
    // The text appears only if the surface curve has at least one check point of kind 1.
    if (args->CountCheckPoints(kCurveSurface, 1) > 0)
        AddWaitingPointsText(surface, ending->GetName());
    FinishCurves(*args, subset);
    return 1;
}

int CZorCurveGraphView::BuildCrossSectionGraph()
{
    const auto* args = plat::DynamicDowncast<CZorDepthGraphArgs>(GetArgs());
    const CZorCurveGraphViewArgs* leftArgs = args ? args->GetLeft() : nullptr;
    // The left arguments are required; the right ones are optional, and without them there is no
    // right subset.
    if (!leftArgs)
        return 0;
    const CZorCurveGraphViewArgs* rightArgs = args->GetRight();
    AddLegend(kPlaceTop | kPlaceRight);
    C2DGraphSubSet* left = AddSubSet(kPlaceTop | kPlaceLeft);
    C2DGraphSubSet* right = rightArgs ? AddSubSet(kPlaceTop | kPlaceRight) : nullptr;
    // Left and right keep separate maxima, so small values on one axis are not flattened by large
    // ones on the other.
    double leftMax = 0.0;
    AddCurves(*leftArgs, *left, leftMax, true);
    left->SetAxisText(leftArgs->m_yCaption);
    if (GetGraphId() == static_cast<int>(graphid::kCrossSectionShares)) {
        // Shares in per cent: the whole scale, whatever the largest share.
        left->SetAxisMin(0.0);
        // With steps of 10 the scale has ten intervals; leftMax plays no part in this case.
        left->SetAxisMax(100.0);
        left->SetAxisStep(10.0);
    } else {
        SetYRange(0.0, leftMax, 100.0, left);
    }
    if (right) {
        double rightMax = 0.0;
        AddCurves(*rightArgs, *right, rightMax, true);
        right->SetAxisText(rightArgs->m_yCaption);
        SetYRange(0.0, rightMax, 100.0, right);
    }
    // The surface on the left, the core at the right end.
    C2DGraphSet* set = GetGraphSet();
    // A depth end of zero or less would give an empty or reversed axis, so the range falls back to
    // 0 to 1.
    set->SetXRange(0.0, args->m_depthEnd > 0.0 ? args->m_depthEnd : 1.0);
    set->SetXAxisText(args->m_xCaption);
    // The grids follow the left subset because it is the one that exists in every case.
    SetMainGrids(left);
    SetGraphTitle(args->m_title);
    SetGraphSubTitle(args->m_subTitle);
    return 1;
}

int CZorCurveGraphView::BuildGrainSizeLayout()
{
    // The arguments are only tested for their class: this layout and the next one add empty
    // subsets and no curves.
    if (!plat::DynamicDowncast<CZorMultipleGraphsArgs>(GetArgs()))
        return 0;
    AddSubSet(kPlaceTop | kPlaceLeft);
    return 1;
}

int CZorCurveGraphView::BuildRecrystallizationLayout()
{
    if (!plat::DynamicDowncast<CZorMultipleGraphsArgs>(GetArgs()))
        return 0;
    AddSubSet(kPlaceTop | kPlaceLeft);
    AddSubSet(kPlaceTop | kPlaceRight);
    AddLegend(kPlaceTop | kPlaceRight);
    return 1;
}

// ------------------------------------------------------------------------------------------------
// Columns

const plat::RuntimeClass* CZorColumnGraphView::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CZorColumnGraphView>("CZorColumnGraphView", 0xFFFF, CZorGraphViewBase::Class());
    return &cls;
}

std::string CZorColumnGraphView::GetSeriesCaption(unsigned id)
{
    const SSeries* series = FindSeries(id);
    return series ? plat::LoadString(series->caption) : std::string();
}

COLORREF CZorColumnGraphView::GetSeriesColor(unsigned id)
{
    const SSeries* series = FindSeries(id);
    // As a COLORREF, 0 is black, so an unknown id gives a visible colour and not a mark of
    // failure.
    return series ? series->fill : 0;
}

COLORREF CZorColumnGraphView::GetSeriesOutlineColor(unsigned id)
{
    const SSeries* series = FindSeries(id);
    return series ? series->outline : 0;
}

const plat::Brush* CZorColumnGraphView::GetSeriesPatternBrush(unsigned id)
{
    const SSeries* series = FindSeries(id);
    // Only an unknown id gives null here; a series with hatch 0 still asks GetPatternBrush for its
    // brush.
    return series ? C2DGraphSet::GetPatternBrush(series->hatch) : nullptr;
}

int CZorColumnGraphView::BuildGraph()
{
    const auto* args = plat::DynamicDowncast<CZorColumnGraphArgs>(GetArgs());
    if (!args)
        return 0;
    // The settings common to all series. Each series works on its own copy, so its points, name
    // and brush do not reach the next one.
    graph::_2D_GRAPH_DATA columns;
    columns.ownsPoints = true;
    columns.column = true;
    columns.penWidth = kCurvePen;

    AddLegend(kPlaceTop | kPlaceRight);
    C2DGraphSubSet* left = AddSubSet(kPlaceTop | kPlaceLeft);
    C2DGraphSubSet* right = AddSubSet(kPlaceTop | kPlaceRight);

    double leftMax = 0.0;
    const CZorCurveGraphViewArgs* structure = args->GetMicrostructure();
    C2DGraph* grown = nullptr;
    // The grown grains must come before the recrystallised ones, whose columns need the id of the
    // grown graph. If the grown curve is missing or empty, grown stays null and the recrystallised
    // columns get base 0.
    for (unsigned id : {kColumnRecrystallisedFraction, kColumnResidualStrain, kColumnGrainSize, kColumnGrownGrain,
                        kColumnRecrystallisedGrain}) {
        const CZorCurveGraphViewArgs::SCurveItem* curve = structure ? structure->GetCurve(id) : nullptr;
        if (!curve || curve->points.empty())
            continue;
        graph::_2D_GRAPH_DATA data = columns;
        data.name = GetSeriesCaption(id);
        data.color = GetSeriesColor(id);
        data.outlineColor = GetSeriesOutlineColor(id);
        data.patternBrush = GetSeriesPatternBrush(id);
        // The recrystallised grains stand on the grown ones.
        data.baseColumnChart = id == kColumnRecrystallisedGrain && grown ? grown->GetId() : 0;
        data.points = CopyPoints(*curve, leftMax);
        C2DGraph* added = left->AddGraph(data);
        if (id == kColumnGrownGrain)
            grown = added;
    }

    // The temperatures have their own maximum and axis. Without any, the right subset still
    // stands, and its range is set from a maximum of 0.
    double rightMax = 0.0;
    const CZorCurveGraphViewArgs* temperatures = args->GetTemperatures();
    for (unsigned id : {kColumnRollingTemperature, kColumnInterstandTemperature}) {
        const CZorCurveGraphViewArgs::SCurveItem* curve = temperatures ? temperatures->GetCurve(id) : nullptr;
        if (!curve || curve->points.empty())
            continue;
        graph::_2D_GRAPH_DATA data = columns;
        data.name = GetSeriesCaption(id);
        data.outlineColor = GetSeriesOutlineColor(id);
        data.color = GetSeriesColor(id);
        data.patternBrush = GetSeriesPatternBrush(id);
        data.points = CopyPoints(*curve, rightMax);
        right->AddGraph(data);
    }
    SetYRange(0.0, rightMax, 100.0, right);

    // The left range depends on the graph id as well as on the largest value, and it is set even
    // when there is no structure data.
    SetPassColumnRange(*left, GetGraphId(), leftMax);
    if (structure)
        left->SetAxisText(structure->m_yCaption);
    if (temperatures)
        right->SetAxisText(temperatures->m_yCaption);

    SetPassAxis(*GetGraphSet(), args->m_columnRangeEnd, args->m_xCaption, args->m_xTextNumbers);

    SetMainGrids(right);
    // The right subset carries the main grids. The left one's main grid is drawn as well, but in
    // the pen style of its auxiliary grid, which sets its lines apart.
    left->SetAxisMainGridPenStyle(left->GetAxisAuxGridPenStyle());
    left->SetAxisMainGrid(true);
    SetGraphTitle(args->m_title);
    SetGraphSubTitle(args->m_subTitle);
    return 1;
}
