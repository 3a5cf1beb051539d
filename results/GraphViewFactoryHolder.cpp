/*
 * Turns the state of a calculation into argument objects for the result graphs and keeps them in a
 * map by graph id. CreateArgs picks the builder for an id, stores its object through SetArgs and
 * returns a raw pointer that the map owns; Lookup finds the same object later. The temperature,
 * final-property and column builders read the measuring device through GetDevice, while the three
 * cross-section builders share the rows of CollectCrossSectionRows, taken from the
 * kModeDistribution stock. SetTitles uses the document unchecked, so a builder calls it only after
 * its own data check has passed. Without SetDocument these builders return null.
 */
#include "results/GraphViewFactoryHolder.h"

#include "process/ZorDoc.h"

#include "devices/mill/ReversingMill.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "model/LayoutTechnology.h"
#include "model/Technology.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "process/RollingPasses.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <algorithm>

namespace {

// For these ids CreateArgs stores a default-constructed CZorMultipleGraphsArgs. No calculation
// state is read, so it succeeds even without a document.
constexpr unsigned kMultipleGraphIds[] = {488, 672};

constexpr const char* kTimeCaption = "Time|[s]";
constexpr const char* kDistanceCaption = "Distance | [m]";
constexpr const char* kTemperatureCaption = "Temperature|[°C]";
constexpr const char* kPassCaption = "Mill / Pass";

// String resources for the axis captions of the depth graphs. They are loaded when the arguments
// are built, and the object keeps the text it got then.
constexpr unsigned IDS_DEPTH_CAPTION = 62543;
constexpr unsigned IDS_SHARE_CAPTION = 62544;
constexpr unsigned IDS_HARDNESS_CAPTION = 62545;
constexpr unsigned IDS_STRENGTH_CAPTION = 62546;

} // namespace

const plat::RuntimeClass* CZorGraphViewFactoryHolder::Class()
{
    // A function-local static is constructed once, at the first call, so the returned address
    // stays the same for the whole run.
    static const auto cls = plat::RuntimeClass::Make<CZorGraphViewFactoryHolder>(
        "CZorGraphViewFactoryHolder", 0xFFFF, plat::Object::Class());
    return &cls;
}

CZorGraphViewFactoryHolder::~CZorGraphViewFactoryHolder()
{
    // A virtual call in a destructor binds to this class, so this RemoveAll runs even if a derived
    // class overrides it.
    RemoveAll();
}

// The holder keeps a plain pointer to the document and does not own it, so the document must
// outlive every later call of a builder.
std::unique_ptr<IGraphViewFactoryHolder> MakeZorGraphViewFactoryHolder(CZorDoc& doc)
{
    auto holder = std::make_unique<CZorGraphViewFactoryHolder>();
    holder->SetDocument(&doc);
    return holder;
}

// ------------------------------------------------------------------------------------------------
// Cache

plat::Object* CZorGraphViewFactoryHolder::CreateArgs(unsigned graphId)
{
    std::unique_ptr<CZorGraphViewArgsBase> args;
    // A new graph id needs a case here as well as a builder; an id that is neither a case nor in
    // kMultipleGraphIds yields null.
    switch (graphId) {
    case graphid::kTemperatureOverTime:
        args = CreateTimeTemperatureArgs();
        break;
    case graphid::kTemperatureOverDistance:
        args = CreateDistanceTemperatureArgs();
        break;
    case graphid::kFinalProperties:
        args = CreateFinalMechanicalPropertiesArgs();
        break;
    case graphid::kRecrystallizedFraction:
        args = CreateRecrystallizationArgs();
        break;
    case graphid::kGrainSize:
        args = CreateAusteniteGrainArgs();
        break;
    case graphid::kResidualStrain:
        args = CreateResidualStrainArgs();
        break;
    case graphid::kCrossSectionShares:
        args = CreateCrossSectionSharesArgs();
        break;
    case graphid::kCrossSectionProperties:
        args = CreateCrossSectionPropertiesArgs();
        break;
    case graphid::kCrossSectionTable:
        args = CreateCrossSectionTableArgs();
        break;
    default:
        if (std::find(std::begin(kMultipleGraphIds), std::end(kMultipleGraphIds), graphId) !=
            std::end(kMultipleGraphIds))
            args = std::make_unique<CZorMultipleGraphsArgs>();
        break;
    }
    // When the builder found no data, SetArgs is not reached. An object cached earlier under this
    // id then stays, and Lookup still returns it until it is removed.
    if (!args)
        return nullptr;
    // The raw pointer has to be taken before the move, which leaves args empty. It stays valid
    // until the id is removed, replaced by a further CreateArgs or SetArgs, or the cache is
    // cleared.
    CZorGraphViewArgsBase* result = args.get();
    SetArgs(graphId, std::move(args));
    return result;
}

plat::Object* CZorGraphViewFactoryHolder::Lookup(unsigned graphId) const
{
    // Uses find because operator[] would insert an empty entry for an unknown id, and Contains
    // would then report it as present.
    auto it = m_args.find(graphId);
    return it == m_args.end() ? nullptr : it->second.get();
}

bool CZorGraphViewFactoryHolder::Contains(unsigned graphId) const
{
    return m_args.count(graphId) != 0;
}

void CZorGraphViewFactoryHolder::RemoveAll()
{
    m_args.clear();
}

void CZorGraphViewFactoryHolder::SetArgs(unsigned graphId, std::unique_ptr<CZorGraphViewArgsBase> args)
{
    // The null check keeps empty pointers out of the map, so Contains being true means that Lookup
    // returns an object.
    if (args)
        m_args[graphId] = std::move(args);
}

void CZorGraphViewFactoryHolder::Remove(unsigned graphId)
{
    // Erasing an id that has no entry does nothing.
    m_args.erase(graphId);
}

// ------------------------------------------------------------------------------------------------
// Builders

const CMeasuringDevice* CZorGraphViewFactoryHolder::GetDevice() const
{
    // A non-null result also proves that m_doc and its default stock exist. The builders rely on
    // this and use both without a check of their own.
    if (!m_doc)
        return nullptr;
    const CStock* stock = m_doc->GetStock();
    return stock ? stock->GetMeasuringDevice() : nullptr;
}

// Precondition: m_doc is set. Callers ensure it through a non-null GetDevice or a non-empty
// CollectCrossSectionRows.
void CZorGraphViewFactoryHolder::SetTitles(CZorGraphViewArgsBase& args, unsigned graphId) const
{
    args.m_title = m_doc->GetResultTitle(graphId);
    args.m_subTitle = m_doc->GetResultLegend(graphId);
}

// Shared by graphs over time and over distance. Both plot the same recorded values and differ in
// the x taken for each index, in the limit on the point count and in the x caption.
std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateTemperatureArgs(unsigned graphId,
                                                                                        bool overDistance) const
{
    const CMeasuringDevice* device = GetDevice();
    if (!device)
        return nullptr;
    auto args = std::make_unique<CZorCurveGraphViewArgs>();
    SetTitles(*args, graphId);
    for (const CMeasuringDevice::SCurveItem* item : device->GetCurves()) {
        // Values and x positions are parallel arrays, so the shorter one sets the number of
        // points. With 120 values and 100 times, n is 100 and the last index read is 99 in both.
        const int values = static_cast<int>(item->values.size());
        // Over the distance a curve that recorded fewer values than there are positions ends at its
        // last value.
        const int n = overDistance ? std::min(values, device->GetPositionCount())
                                   : std::min(values, device->GetTimeCount());
        // A curve that is switched off or has nothing to plot is not added at all, so it leaves no
        // empty entry in the arguments.
        if (n <= 0 || !item->enabled)
            continue;
        args->AddCurve(item->id, item->depth, item->depthMode);
        // The curve is filled in place, inside the object that args owns, so nothing has to be
        // stored back after the loop.
        CZorCurveGraphViewArgs::SCurveItem* curve = args->GetCurve(item->id);
        curve->points.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double x = overDistance ? device->GetPosition(i) : device->GetTime(i);
            curve->points.push_back({x, item->values[static_cast<std::size_t>(i)]});
        }
    }
    for (int j = 0; j < device->GetMeasuringPointCount(); ++j) {
        const CMeasuringDevice::SMeasuringPoint* point = device->GetMeasuringPoint(j);
        CZorCurveGraphViewArgs::SCurveCheckPoint check;
        // The kind becomes a plain number: 1 for a time point, 0 for any other kind.
        check.kind = point->kind == CMeasuringDevice::kTimePoint ? 1 : 0;
        // The condition groups as (overDistance && kind == 0). Only a point of kind 0 on the
        // distance graph is placed by its position; a time point takes its time as x on both
        // graphs.
        check.x = overDistance && check.kind == 0 ? point->position : point->time;
        check.value = point->surfaceTemperature;
        check.name = point->name;
        // A waiting time is copied for time points only; for the others the field keeps its
        // default.
        if (check.kind == 1)
            check.waitingTime = point->waitingTime;
        // Only the surface curve carries the measuring points; without it they are dropped.
        args->AddCheckPoint(kCurveSurface, check);
    }
    args->m_xCaption = overDistance ? kDistanceCaption : kTimeCaption;
    args->m_yCaption = kTemperatureCaption;
    return args;
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateTimeTemperatureArgs() const
{
    return CreateTemperatureArgs(graphid::kTemperatureOverTime, false);
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateDistanceTemperatureArgs() const
{
    return CreateTemperatureArgs(graphid::kTemperatureOverDistance, true);
}

// Combines three sources: the metal's output curves, the measuring points after the last pass and
// the steel data of the layout technology. It needs both a device and a technology, and returns
// null before building anything if either is missing.
std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateFinalMechanicalPropertiesArgs() const
{
    const CMeasuringDevice* device = GetDevice();
    if (!device)
        return nullptr;
    CLayout* layout = m_doc->GetLayout();
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    if (!technology)
        return nullptr;

    auto args = std::make_unique<CZorFinalMechanicalPropertiesArg>();
    SetTitles(*args, graphid::kFinalProperties);
    const CMetal& metal = m_doc->GetMetal();
    // These curves already hold their own x and y values, so they are copied point by point
    // without the device's time table. Outputs without points are left out.
    for (const auto& [id, output] : metal.GetOutputCurves()) {
        if (output.points.empty())
            continue;
        args->AddCurve(output.id, output.value, 0);
        CZorCurveGraphViewArgs::SCurveItem* curve = args->GetCurve(output.id);
        if (!curve)
            continue;
        for (const auto& p : output.points)
            curve->points.push_back({p->X(), p->Y()});
    }
    // The main output is held apart from the output curves, so it is added separately. Its id goes
    // into m_coolingCurveId to tell it from the others; without points that field keeps its
    // default.
    const CMetal::STPCOutput& cooling = metal.GetMainOutput();
    if (!cooling.points.empty()) {
        args->AddCurve(cooling.id, cooling.value, 0);
        args->m_coolingCurveId = static_cast<int>(cooling.id);
        if (CZorCurveGraphViewArgs::SCurveItem* curve = args->GetCurve(cooling.id)) {
            for (const auto& p : cooling.points)
                curve->points.push_back({p->X(), p->Y()});
        }
    }

    // The points after the last pass, on the time since it finished; without a pass record the
    // time counts from the start.
    double lastPassEnd = 0.0;
    const int passes = device->GetPassRecordCount();
    if (passes > 0) {
        // The record gives an index into the time table, not a time. If the index lies outside the
        // table, lastPassEnd stays 0 and all points from time 0 on are kept.
        const int finish = device->GetFinishTimeIndex(passes - 1);
        if (finish >= 0 && finish < device->GetTimeCount())
            lastPassEnd = device->GetTime(finish);
    }
    for (int j = 0; j < device->GetMeasuringPointCount(); ++j) {
        const CMeasuringDevice::SMeasuringPoint* point = device->GetMeasuringPoint(j);
        // Points before the end of the last pass are dropped and the rest shifted. With an end at
        // 42 s, a point at 40 s is skipped, one at 42 s lands on x = 0 and one at 50 s on x = 8.
        if (point->time < lastPassEnd)
            continue;
        CZorCurveGraphViewArgs::SCurveCheckPoint check;
        check.kind = point->kind == CMeasuringDevice::kTimePoint ? 1 : 0;
        check.x = point->time - lastPassEnd;
        check.value = point->surfaceTemperature;
        check.name = point->name;
        if (check.kind == 1)
            check.waitingTime = point->waitingTime;
        args->AddCheckPoint(kCurveSurface, check);
    }

    const CSteelDbRecord& steel = technology->GetSteelRecord();
    args->m_chemistry = steel.Chemistry;
    args->m_materialName = steel.Name;
    args->m_materialClass = steel.GetMaterialClass();
    args->m_materialType = steel.SkupinaOceli;

    // The stock needs no null check here, because GetDevice has already reached the device through
    // it.
    const CStockSettings& settings = m_doc->GetStock()->GetSettings();
    // These switches are passed along as flags; they do not filter the curves copied above.
    args->m_hvOn = settings.HvOn;
    args->m_hbOn = settings.HbOn;
    args->m_tensileOn = settings.TensileOn;
    args->m_yieldOn = settings.YieldOn;
    args->m_kavrin = m_doc->GetKavrinInput();
    args->m_xCaption = kTimeCaption;
    args->m_yCaption = kTemperatureCaption;
    return args;
}

// Builds the three per-pass graphs, which share their temperature curves, captions and x range and
// differ only in the structure values. One node is shown for each pass.
std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateColumnArgs(unsigned graphId) const
{
    const CMeasuringDevice* device = GetDevice();
    if (!device || device->GetNodeCount() < 1)
        return nullptr;
    // The highest node index is the surface in the node order that CollectCrossSectionRows uses.
    // The early return on a count below 1 keeps this subtraction from going negative before the
    // cast to an unsigned type.
    const std::size_t node = static_cast<std::size_t>(device->GetNodeCount() - 1);
    const int passes = device->GetPassRecordCount();

    auto args = std::make_unique<CZorColumnGraphArgs>();
    SetTitles(*args, graphId);
    // Both references point into objects held by args, so filling them fills the result directly.
    CZorCurveGraphViewArgs& temperatures = *args->GetTemperatures();
    CZorCurveGraphViewArgs& structure = *args->GetMicrostructure();
    temperatures.AddCurve(kColumnRollingTemperature, 0.0, 0);
    temperatures.AddCurve(kColumnInterstandTemperature, 0.0, 0);
    temperatures.m_yCaption = kTemperatureCaption;
    // Creates the curves that the switch in the pass loop fills, so the two switches must name the
    // same curve ids for each graph. The default branch serves the residual strain graph, the one
    // remaining id the callers pass.
    switch (graphId) {
    case graphid::kRecrystallizedFraction:
        structure.m_yCaption = "Recrystallized fraction |[%]";
        structure.AddCurve(kColumnRecrystallisedFraction, 0.0, 0);
        break;
    case graphid::kGrainSize:
        structure.m_yCaption = "Grain size|[microns]";
        structure.AddCurve(kColumnGrainSize, 0.0, 0);
        structure.AddCurve(kColumnGrownGrain, 0.0, 0);
        structure.AddCurve(kColumnRecrystallisedGrain, 0.0, 0);
        break;
    default:
        structure.m_yCaption = "Residual strain [-]";
        structure.AddCurve(kColumnResidualStrain, 0.0, 0);
        break;
    }
    args->m_xTextNumbers = BuildPassCaptions();
    args->m_xCaption = kPassCaption;
    // Columns stand at x = 1 to passes, so the range ends one step beyond the last: 5 passes give
    // columns at 1 to 5 and an end of 6.
    args->m_columnRangeEnd = passes + 1;

    for (int i = 0; i < passes; ++i) {
        const LODRIX_STRUCT* record = device->GetPassRecord(i);
        // A pass without a record, or with too few node results, leaves a gap. Since x comes from
        // i, later passes keep their places.
        if (!record || node >= record->nodeResults.size())
            continue;
        // Counts from 1 like the leading number in FormatPassCaptions. The captions come from the
        // layout and the columns from the records, so they match only if both list the same passes
        // in the same order.
        const double x = i + 1;
        const SLodrixNodeResult& result = record->nodeResults[node];
        switch (graphId) {
        case graphid::kRecrystallizedFraction:
            // The fraction is scaled to percent to suit the caption: 0.35 is drawn as 35.
            structure.AddPoint(kColumnRecrystallisedFraction, x, 100.0 * result.recrystallisedFraction);
            break;
        case graphid::kGrainSize:
            structure.AddPoint(kColumnGrainSize, x, result.grainSize);
            structure.AddPoint(kColumnGrownGrain, x, result.grownGrainSize);
            structure.AddPoint(kColumnRecrystallisedGrain, x, result.recrystallisedGrainSize);
            break;
        default:
            structure.AddPoint(kColumnResidualStrain, x, result.residualStrain);
            break;
        }
        // Added for each of the three graphs, at the same x and node as the structure value, so
        // both axes describe the same place in the piece.
        temperatures.AddPoint(kColumnRollingTemperature, x, record->biteTemperatures[node]);
        temperatures.AddPoint(kColumnInterstandTemperature, x, record->interstandTemperatures[node]);
    }
    return args;
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateRecrystallizationArgs() const
{
    return CreateColumnArgs(graphid::kRecrystallizedFraction);
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateAusteniteGrainArgs() const
{
    return CreateColumnArgs(graphid::kGrainSize);
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateResidualStrainArgs() const
{
    return CreateColumnArgs(graphid::kResidualStrain);
}

// ------------------------------------------------------------------------------------------------
// The cross-section

std::vector<CZorCrossSectionTableArgs::SRow> CZorGraphViewFactoryHolder::CollectCrossSectionRows() const
{
    std::vector<CZorCrossSectionTableArgs::SRow> rows;
    // An empty vector is the one sign of missing data here. The callers test for it and return
    // null before they touch the document.
    if (!m_doc || !m_doc->IsDistributionFinished())
        return rows;
    const CStock* stock = m_doc->GetStock(kModeDistribution);
    const CMeasuringDevice* device = stock ? stock->GetMeasuringDevice() : nullptr;
    const LODRIX_STRUCT* last = device ? device->GetLastPassRecord() : nullptr;
    // The limit of kNodeResultColumns keeps the node index within the result columns read below.
    // Fewer than two nodes span no depth, so they give no rows.
    const int nodes = device ? std::min(device->GetNodeCount(), kNodeResultColumns) : 0;
    if (!last || nodes < 2)
        return rows;
    // The node radii of the finished piece: node 0 lies on the axis, the last node at the surface.
    const auto& radius = last->nodeRadiusTable;
    const double surface = radius[static_cast<std::size_t>(nodes - 1)];
    const NodeResults& results = m_doc->GetNodeResults(kModeDistribution);
    rows.reserve(static_cast<std::size_t>(nodes));
    // Runs from the surface inward, so depth starts at 0 and grows with the row number when the
    // radii grow with the node index. NewDepthArgs depends on this order when it takes the last
    // row as the end of the axis.
    for (int node = nodes - 1; node >= 0; --node) {
        const std::size_t k = static_cast<std::size_t>(node);
        CZorCrossSectionTableArgs::SRow row;
        // Depth is the distance below the surface radius, scaled by 1000: a surface radius of
        // 0.010 and a node radius of 0.004 give 6.
        row.depth = (surface - radius[k]) * 1000.0;
        // The table is indexed by quantity first and node second; k is the same node whose radius
        // gave the depth.
        row.ferrite = results[kNodeXF][k];
        row.pearlite = results[kNodeXP][k];
        row.bainite = results[kNodeXB][k];
        row.martensite = results[kNodeXM][k];
        row.austenite = results[kNodeXA][k];
        row.hardnessHV = results[kNodeHV][k];
        row.hardnessHB = results[kNodeHB][k];
        row.yieldStrength = results[kNodeRe][k];
        row.tensileStrength = results[kNodeRm][k];
        rows.push_back(row);
    }
    return rows;
}

namespace {

using SRow = CZorCrossSectionTableArgs::SRow;

// A curve of the node values over the depth.
void AddDepthCurve(CZorCurveGraphViewArgs& args, unsigned id, const std::vector<SRow>& rows,
                   double SRow::*value)
{
    // The member pointer selects the column, so one loop serves shares, hardness and strength
    // alike. The curve must be added before GetCurve can find it.
    args.AddCurve(id, 0.0, 0);
    CZorCurveGraphViewArgs::SCurveItem* curve = args.GetCurve(id);
    curve->points.reserve(rows.size());
    for (const SRow& row : rows)
        curve->points.push_back({row.depth, row.*value});
}

// The depth graph of the rows with the X axis over them; null without rows.
std::unique_ptr<CZorDepthGraphArgs> NewDepthArgs(const std::vector<SRow>& rows, bool rightAxis)
{
    // Callers need only test the returned pointer. Non-null means that rows exist, and so that the
    // document and its kModeDistribution stock do too.
    if (rows.empty())
        return nullptr;
    auto args = std::make_unique<CZorDepthGraphArgs>();
    // The left arguments are created in every case, the right ones on request only. A builder that
    // uses GetRight must therefore pass true for rightAxis.
    args->AddSubArgs(CZorDepthGraphArgs::kLeft, std::make_unique<CZorCurveGraphViewArgs>());
    if (rightAxis)
        args->AddSubArgs(CZorDepthGraphArgs::kRight, std::make_unique<CZorCurveGraphViewArgs>());
    args->m_xCaption = plat::LoadString(IDS_DEPTH_CAPTION);
    // The rows run from surface to core, so the last one holds the greatest depth.
    args->m_depthEnd = rows.back().depth;
    return args;
}

} // namespace

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateCrossSectionSharesArgs() const
{
    const std::vector<SRow> rows = CollectCrossSectionRows();
    std::unique_ptr<CZorDepthGraphArgs> args = NewDepthArgs(rows, false);
    if (!args)
        return nullptr;
    SetTitles(*args, graphid::kCrossSectionShares);
    // The five shares are drawn on one axis, which is why no right arguments were requested above.
    CZorCurveGraphViewArgs& shares = *args->GetLeft();
    shares.m_yCaption = plat::LoadString(IDS_SHARE_CAPTION);
    AddDepthCurve(shares, kDepthFerrite, rows, &SRow::ferrite);
    AddDepthCurve(shares, kDepthPearlite, rows, &SRow::pearlite);
    AddDepthCurve(shares, kDepthBainite, rows, &SRow::bainite);
    AddDepthCurve(shares, kDepthMartensite, rows, &SRow::martensite);
    AddDepthCurve(shares, kDepthAustenite, rows, &SRow::austenite);
    return args;
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateCrossSectionPropertiesArgs() const
{
    const std::vector<SRow> rows = CollectCrossSectionRows();
    std::unique_ptr<CZorDepthGraphArgs> args = NewDepthArgs(rows, true);
    if (!args)
        return nullptr;
    SetTitles(*args, graphid::kCrossSectionProperties);
    // The properties the run was asked for.
    const CStockSettings& settings = m_doc->GetStock(kModeDistribution)->GetSettings();
    CZorCurveGraphViewArgs& hardness = *args->GetLeft();
    hardness.m_yCaption = plat::LoadString(IDS_HARDNESS_CAPTION);
    // A property that is switched off gets no curve at all. Both axis captions are set regardless,
    // so an axis can have a caption and no curve.
    if (settings.HvOn)
        AddDepthCurve(hardness, kDepthHardnessHV, rows, &SRow::hardnessHV);
    if (settings.HbOn)
        AddDepthCurve(hardness, kDepthHardnessHB, rows, &SRow::hardnessHB);
    CZorCurveGraphViewArgs& strength = *args->GetRight();
    strength.m_yCaption = plat::LoadString(IDS_STRENGTH_CAPTION);
    if (settings.YieldOn)
        AddDepthCurve(strength, kDepthYieldStrength, rows, &SRow::yieldStrength);
    if (settings.TensileOn)
        AddDepthCurve(strength, kDepthTensileStrength, rows, &SRow::tensileStrength);
    return args;
}

std::unique_ptr<CZorGraphViewArgsBase> CZorGraphViewFactoryHolder::CreateCrossSectionTableArgs() const
{
    // Not const, unlike in the two graph builders, because the rows are moved into the arguments
    // below instead of being copied.
    std::vector<SRow> rows = CollectCrossSectionRows();
    if (rows.empty())
        return nullptr;
    auto args = std::make_unique<CZorCrossSectionTableArgs>();
    SetTitles(*args, graphid::kCrossSectionTable);
    args->m_rows = std::move(rows);
    const CStockSettings& settings = m_doc->GetStock(kModeDistribution)->GetSettings();
    // The rows keep the values of all four properties; the flags travel with them to say which
    // were switched on in the settings.
    args->m_hvOn = settings.HvOn;
    args->m_hbOn = settings.HbOn;
    args->m_yieldOn = settings.YieldOn;
    args->m_tensileOn = settings.TensileOn;
    return args;
}

// ------------------------------------------------------------------------------------------------
// Pass captions

std::vector<CZorGraphViewFactoryHolder::SColumnGraphCaptionItem>
CZorGraphViewFactoryHolder::CollectPassCaptions(const CLayout& layout)
{
    // The mills in line order, by the number the pass list gives them; a reversing mill without a
    // reversing technology rolls nothing and takes no number here.
    std::map<int, int> millNumbers;
    // Two counters run side by side: listed follows the numbering of the pass list, counted the
    // numbering shown to the user. If the second of three mills is a reversing one without a
    // reversing technology, the map holds 1 to 1 and 3 to 2.
    int listed = 0;
    int counted = 0;
    for (int c = 0; c < layout.GetChildCount(); ++c) {
        CLayoutElement* element = layout.GetChild(c);
        // Children without a stand group advance neither counter.
        if (!element->FindItemOfClass(ElementKind::StandGroupBase))
            continue;
        // Must come before the skip below: a mill left out of the captions still uses up a number
        // in the pass list, and later mills would otherwise be looked up under the wrong one.
        ++listed;
        if (element->FindItemOfClass(ElementKind::ReversingStandGroup) &&
            !plat::DynamicDowncast<CReversingTechnology>(element->GetCurrentTechnology()))
            continue;
        millNumbers[listed] = ++counted;
    }
    std::vector<SColumnGraphCaptionItem> items;
    for (const SRollingPass& pass : CollectRollingPasses(layout)) {
        // Translates the pass list's number into the shown one. A pass whose mill has no entry is
        // dropped, so it takes no place on the axis either.
        auto it = millNumbers.find(pass.millNumber);
        if (it == millNumbers.end())
            continue;
        items.push_back({it->second, pass.passInMill, pass.reversing ? 1 : 0});
    }
    return items;
}

std::string CZorGraphViewFactoryHolder::FormatPassCaptions(const std::vector<SColumnGraphCaptionItem>& items)
{
    const bool anyReversing =
        std::any_of(items.begin(), items.end(), [](const auto& item) { return item.reversing != 0; });
    const bool anyContinuous =
        std::any_of(items.begin(), items.end(), [](const auto& item) { return item.reversing == 0; });
    // The letters appear only when both kinds occur. An empty list has neither, skips the loop and
    // gives an empty text.
    const bool lettered = anyReversing && anyContinuous;
    std::string text;
    int n = 0;
    for (const SColumnGraphCaptionItem& item : items) {
        if (!text.empty())
            text += '|';
        // All three formats take the same three integers in the same order, so the one call below
        // fits each of them. A reversing pass 1/1 followed by a continuous pass 2/1 gives
        // "1|R1/1|2|C2/1"; two continuous passes of mill 1 give "1|1/1|2|1/2".
        const char* format = !lettered ? "%d|%d/%d" : item.reversing ? "%d|R%d/%d" : "%d|C%d/%d";
        // The leading number runs on across mills and does not restart, because it is the column's
        // x position; the pass number is the one that counts within a mill.
        text += plat::Printf(format, ++n, item.mill, item.pass);
    }
    return text;
}

std::string CZorGraphViewFactoryHolder::BuildPassCaptions() const
{
    // Without a document or a layout the result is an empty text, the same as for a layout without
    // passes.
    const CLayout* layout = m_doc ? m_doc->GetLayout() : nullptr;
    return layout ? FormatPassCaptions(CollectPassCaptions(*layout)) : std::string();
}
