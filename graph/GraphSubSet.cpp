/*
 * Keeps a group of graphs on one shared Y axis: it owns them, derives the axis range from their
 * data, and stores, copies and hit-tests them. The last record of m_zoom is the current Y range,
 * and the code relies on that stack holding at least one record. UpdateYRange works on the base
 * record and passes the result to the axis; ZoomY pushes a further record, while ZoomOut and
 * RestoreZoom drop records and hand the remaining range back to the axis. A parent set, where
 * there is one, supplies the visible X range, the axis orientation and the show-hidden setting.
 */
#include "graph/GraphSubSet.h"

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/ColumnChart.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/LineChart.h"
#include "graph/PolygonChart.h"
#include "platform/core/Archive.h"
#include "platform/core/TextFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
constexpr std::uint8_t kSubSetVersion = 1;
constexpr std::size_t kMinReferenceBytes = 2;
// One zoom record is two doubles of 8 bytes each, min and max; this must follow any change to what
// Serialize writes per record.
constexpr std::size_t kZoomRecordBytes = 16;
// Narrower zooms than this exceed the precision of doubles; the range collapses to one value.
constexpr double kZoomPrecision = 2.220446e-12;
// Length of the temporary screen range ZoomY puts on the axis; its fractions are resolved to steps
// of 1/1000.
constexpr int kZoomScreen = 1000;

} // namespace

LOGFONT DefaultSymbolFont()
{
    LOGFONT font;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 2; // SYMBOL_CHARSET
    std::strcpy(font.lfFaceName, "Symbol");
    return font;
}

C2DGraphSubSet::C2DGraphSubSet(const plat::RuntimeClass* axisClass)
    : m_axis(graph::CreateAxis(axisClass)), m_symbolFont(DefaultSymbolFont())
{
    SetAxisOwner();
    // The base record must exist from the start, because Current() calls back() on the stack,
    // which is undefined for an empty vector.
    m_zoom.push_back({0.0, 0.0});
}

C2DGraphSubSet::C2DGraphSubSet(const C2DGraphSubSet& other) : plat::Object(other)
{
    // m_listedIn is not copied, so the new subset starts out listed in no set and its destructor
    // has no set to notify.
    CopyFrom(other);
    m_parent = nullptr;
    m_ownedBySet = false;
}

C2DGraphSubSet::~C2DGraphSubSet()
{
    // A set deleting a subset it owns has already let go of it; any other set still lists it.
    const std::vector<C2DGraphSet*> sets = m_listedIn;
    // The loop runs over a local copy, so it stays valid even if a set changes m_listedIn while it
    // forgets this subset.
    for (C2DGraphSet* set : sets)
        set->ForgetSubSet(this);
}

const plat::RuntimeClass* C2DGraphSubSet::Class()
{
    // The descriptor is built on the first call and shared afterwards, so the returned address
    // stays the same and can be compared.
    static const auto cls =
        plat::RuntimeClass::Make<C2DGraphSubSet>("C2DGraphSubSet", 1, plat::Object::Class());
    return &cls;
}

// A derived class has to override this, otherwise its clone is a plain C2DGraphSubSet without the
// derived part.
std::unique_ptr<C2DGraphSubSet> C2DGraphSubSet::Clone() const
{
    return std::make_unique<C2DGraphSubSet>(*this);
}

// Replaces graphs, axis, settings and zoom stack by those of the other subset. It clears m_graphs
// before reading the source, so the source must not be this subset; Copy checks for that.
// m_parent, m_ownedBySet, m_listedIn and m_substitutes are left as they are, since they describe
// this object and not its content.
void C2DGraphSubSet::CopyFrom(const C2DGraphSubSet& other)
{
    m_graphs.clear();
    for (const auto& graph : other.m_graphs) {
        std::unique_ptr<C2DGraph> copy = graph->Clone();
        // The clone must refer to the subset that now owns it, not to the one it was cloned from.
        copy->SetSubSet(this);
        m_graphs.push_back(std::move(copy));
    }
    m_axis = other.m_axis->Clone();
    SetAxisOwner();
    m_fixedMin = other.m_fixedMin;
    m_fixedMax = other.m_fixedMax;
    m_innerMargin = other.m_innerMargin;
    m_outerMargin = other.m_outerMargin;
    m_textValues = other.m_textValues;
    m_axisShown = other.m_axisShown;
    m_quantity = other.m_quantity;
    m_symbolOpen = other.m_symbolOpen;
    m_symbolClose = other.m_symbolClose;
    m_symbolFont = other.m_symbolFont;
    m_units = other.m_units;
    m_topArea = other.m_topArea;
    m_hidden = other.m_hidden;
    m_zoom = other.m_zoom;
    if (m_zoom.empty())
        m_zoom.push_back({0.0, 0.0});
    // Comes last because it reads the current record, which is valid only once the stack has been
    // copied.
    SetRangeToAxis();
}

void C2DGraphSubSet::Copy(const C2DGraphSubSet& other)
{
    // Copying onto itself would delete the graphs before they could be cloned.
    if (&other == this)
        return;
    // Runs while the old zoom stack is still in place, since it may drop zoom levels and set the
    // axis from the base record. Only then may the stack be emptied, and CopyFrom fills it again.
    RemoveAllGraphs();
    m_zoom.clear();
    CopyFrom(other);
}

// Has to follow every replacement of m_axis, as in the constructor, CopyFrom and loading, so that
// the axis refers to this subset. An axis class not derived from C2DAxis gets no owner.
void C2DGraphSubSet::SetAxisOwner()
{
    if (auto* axis = plat::DynamicDowncast<C2DAxis>(m_axis.get()))
        axis->SetOwner(this);
}

// Copies the current zoom record to the axis. Code that changes the stack has to call this
// afterwards, or the axis keeps the range of the previous level.
void C2DGraphSubSet::SetRangeToAxis()
{
    m_axis->SetRange(Current().min, Current().max);
}

LOGFONT C2DGraphSubSet::GetAxisLogFont(plat::DC& dc)
{
    if (m_parent)
        return m_parent->GetAxisLogFont(dc);
    return dc.GetFont();
}

// ---- Archive ----

void C2DGraphSubSet::Serialize(plat::Archive& ar)
{
    // The two branches must name the same fields in the same order, because the record holds no
    // field names; a field added to one branch needs its partner at the same place in the other.
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kSubSetVersion);
        ar.WriteOptionalObject(m_parent);
        StoreGraphs(ar);
        ar.WriteObject(m_axis.get());
        ar.WriteBool(m_fixedMin);
        ar.WriteBool(m_fixedMax);
        ar.WriteDouble(m_innerMargin);
        ar.WriteDouble(m_outerMargin);
        ar.WriteBool(m_textValues);
        ar.WriteBool(m_axisShown);
        ar.WriteString(m_quantity);
        // The delimiters travel as unsigned bytes, so a character above 127 comes back the same
        // whether char is signed or not.
        ar.WriteUInt8(static_cast<std::uint8_t>(m_symbolOpen));
        ar.WriteUInt8(static_cast<std::uint8_t>(m_symbolClose));
        plat::SerializeLogFont(ar, m_symbolFont);
        ar.WriteString(m_units);
        ar.WriteBool(m_topArea);
        ar.WriteBool(m_hidden);
        ar.WriteInt32(static_cast<std::int32_t>(m_zoom.size()));
        for (const auto& record : m_zoom) {
            ar.WriteDouble(record.min);
            ar.WriteDouble(record.max);
        }
        return;
    }

    ar.ReadVersionByte(kSubSetVersion);
    // Graphs from before the load are dropped first, as LoadGraphs only appends.
    m_graphs.clear();
    C2DGraphSet* parent = ar.ReadOptionalReferenceOf<C2DGraphSet>();
    // Only the set whose record is being read is a parent that outlives the archive; a set met
    // here for the first time would belong to nobody.
    m_parent = C2DGraphSet::IsBeingLoaded(parent) ? parent : nullptr;
    LoadGraphs(ar);
    m_axis = ar.ReadObjectOf<C2DAxis>();
    // The loaded axis is a new object and the owner is not part of this record, so it is set again
    // here.
    SetAxisOwner();
    m_fixedMin = ar.ReadBool();
    m_fixedMax = ar.ReadBool();
    m_innerMargin = ar.ReadDouble();
    m_outerMargin = ar.ReadDouble();
    m_textValues = ar.ReadBool();
    m_axisShown = ar.ReadBool();
    m_quantity = ar.ReadString();
    m_symbolOpen = static_cast<char>(ar.ReadUInt8());
    m_symbolClose = static_cast<char>(ar.ReadUInt8());
    plat::SerializeLogFont(ar, m_symbolFont);
    m_units = ar.ReadString();
    m_topArea = ar.ReadBool();
    m_hidden = ar.ReadBool();
    const std::int32_t count = ar.ReadCountOrNone(kZoomRecordBytes);
    m_zoom.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        _2D_GRAPHSUBSET_ZOOM_DATA record;
        record.min = ar.ReadDouble();
        record.max = ar.ReadDouble();
        m_zoom.push_back(record);
    }
    // Every operation works on the last record, so a stream without one gets the base record.
    if (m_zoom.empty())
        m_zoom.push_back({0.0, 0.0});
    // Done last, when the graphs are in place; a subset loaded with a parent skips this call.
    if (!m_parent)
        C2DGraphSet::ResolveLineStyles(*this, nullptr);
}

void C2DGraphSubSet::StoreGraphs(plat::Archive& ar)
{
    ar.WriteInt32(static_cast<std::int32_t>(m_graphs.size()));
    for (const auto& graph : m_graphs) {
        const plat::Object* stored = graph.get();
        if (graph->GetRuntimeClass()->schema == 0xFFFF) {
            // A program class without a schema goes as a storable copy of itself; the copy stays
            // with the subset (each store makes a new one).
            if (std::unique_ptr<C2DGraph> substitute = graph->CreateSerializableCopy()) {
                stored = substitute.get();
                m_substitutes.push_back(std::move(substitute));
            }
        }
        ar.WriteObject(stored);
    }
}

void C2DGraphSubSet::LoadGraphs(plat::Archive& ar)
{
    const std::int32_t count = ar.ReadCount(kMinReferenceBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<C2DGraph> graph = ar.ReadObjectOf<C2DGraph>();
        // The graph's link to its subset is set here rather than read by this function, so it
        // points to the object being loaded.
        graph->SetSubSet(this);
        m_graphs.push_back(std::move(graph));
    }
}

// ---- Graphs ----

C2DGraph* C2DGraphSubSet::AddGraph(const graph::_2D_GRAPH_DATA& data)
{
    std::unique_ptr<C2DPointSkeleton> graph;
    // The order of the tests decides when several flags are set: polygon wins over column, and
    // redPolygon counts only together with polygon. A record with redPolygon and column but no
    // polygon therefore gives a column chart.
    if (data.polygon && data.redPolygon)
        graph = std::make_unique<C2DRedPolygonChart>();
    else if (data.polygon)
        graph = std::make_unique<C2DPolygonChart>();
    else if (data.column)
        graph = std::make_unique<C2DColumnChart>();
    else
        graph = std::make_unique<C2DLineChart>();
    // The data is applied before the graph is attached, so SetData runs while this subset has not
    // yet been made the graph's parent.
    graph->SetData(data);
    return AppendGraph(std::move(graph));
}

C2DGraph* C2DGraphSubSet::AppendGraph(std::unique_ptr<C2DGraph> graph)
{
    // A null graph is refused, which keeps the list free of null entries; the other methods
    // dereference them unchecked.
    if (!graph)
        return nullptr;
    graph->SetSubSet(this);
    m_graphs.push_back(std::move(graph));
    return m_graphs.back().get();
}

bool C2DGraphSubSet::RemoveGraph(C2DGraph* graph)
{
    auto it =
        std::find_if(m_graphs.begin(), m_graphs.end(), [graph](const auto& g) { return g.get() == graph; });
    if (it == m_graphs.end())
        return false;
    // Erasing deletes the graph, so the caller's pointer is dead after a true result. The range is
    // left alone and follows the remaining graphs only at the next UpdateYRange.
    m_graphs.erase(it);
    return true;
}

void C2DGraphSubSet::RemoveAllGraphs()
{
    m_graphs.clear();
    // The levels of a set's subsets are kept in step, so with a parent the whole set goes back to
    // its base zoom and not this subset alone.
    if (m_parent)
        m_parent->RestoreZoom();
    else
        RestoreZoom();
    // With both ends free again, the next UpdateYRange takes the range from new data instead of
    // keeping limits meant for the deleted graphs.
    m_fixedMin = false;
    m_fixedMax = false;
}

C2DGraph* C2DGraphSubSet::FindGraphById(int id) const
{
    // Ids are not checked for uniqueness here: with duplicates the first graph in list order is
    // returned.
    for (const auto& graph : m_graphs)
        if (graph->GetId() == id)
            return graph.get();
    return nullptr;
}

C2DGraph* C2DGraphSubSet::GetGraph(int index) const
{
    if (index < 0 || index >= GetGraphCount())
        throw std::invalid_argument("C2DGraphSubSet::GetGraph index");
    return m_graphs[static_cast<std::size_t>(index)].get();
}

C2DGraph* C2DGraphSubSet::GetNextGraph(int& position) const
{
    if (position <= 0 || position > GetGraphCount())
        throw std::invalid_argument("C2DGraphSubSet::GetNextGraph position");
    C2DGraph* graph = m_graphs[static_cast<std::size_t>(position - 1)].get();
    // Positions count from 1 so that 0 can mean the end. With three graphs the position runs 1, 2,
    // 3 and then 0; passing that 0 in again throws, so callers stop when they see it.
    position = position < GetGraphCount() ? position + 1 : 0;
    return graph;
}

void C2DGraphSubSet::GetSelectedGraphs(std::vector<C2DGraph*>& graphs) const
{
    // The result replaces what the vector held, unlike GetGraphsInRect, which appends.
    graphs.clear();
    for (const auto& graph : m_graphs)
        if (graph->IsSelected())
            graphs.push_back(graph.get());
}

int C2DGraphSubSet::GetSelectedGraphCount() const
{
    return static_cast<int>(
        std::count_if(m_graphs.begin(), m_graphs.end(), [](const auto& g) { return g->IsSelected(); }));
}

void C2DGraphSubSet::DeselectAllGraphs()
{
    for (const auto& graph : m_graphs)
        graph->SetSelected(false);
}

void C2DGraphSubSet::ExportText(std::string& file, int format) const
{
    for (const auto& graph : m_graphs)
        graph->ExportText(file, format);
}

// ---- Axis text and settings ----

void C2DGraphSubSet::SetAxisText(const std::string& text)
{
    graph::SplitAxisText(text, m_quantity, m_units);
}

void C2DGraphSubSet::SetSymbolDelimiters(char open, char close)
{
    m_symbolOpen = open;
    m_symbolClose = close;
}

void C2DGraphSubSet::SetAxisMin(double value)
{
    // The value goes into the current record only, so the other zoom levels keep theirs. Record
    // and axis are written together because the queries read the axis while the range checks read
    // the record.
    Current().min = value;
    m_axis->SetMin(value);
    m_fixedMin = true;
}

void C2DGraphSubSet::SetAxisMax(double value)
{
    Current().max = value;
    m_axis->SetMax(value);
    m_fixedMax = true;
}

double C2DGraphSubSet::GetAxisMin() const
{
    return m_axis->GetMin();
}

double C2DGraphSubSet::GetAxisMax() const
{
    return m_axis->GetMax();
}

void C2DGraphSubSet::SetMargins(double inner, double outer)
{
    m_innerMargin = inner;
    m_outerMargin = outer;
}

void C2DGraphSubSet::GetMargins(double& inner, double& outer) const
{
    inner = m_innerMargin;
    outer = m_outerMargin;
}

void C2DGraphSubSet::SetAxisStep(double step)
{
    m_axis->SetStep(step);
}

double C2DGraphSubSet::GetAxisStep() const
{
    return m_axis->GetStep();
}

int C2DGraphSubSet::GetAxisScaling() const
{
    return m_axis->GetScaling();
}

void C2DGraphSubSet::SetAxisGrid(bool on)
{
    m_axis->SetGrid(on);
}

void C2DGraphSubSet::SetAxisMainGrid(bool on)
{
    m_axis->SetMainGrid(on);
}

void C2DGraphSubSet::SetAxisAuxGrid(bool on)
{
    m_axis->SetAuxGrid(on);
}

bool C2DGraphSubSet::GetAxisMainGrid() const
{
    return m_axis->GetMainGrid();
}

bool C2DGraphSubSet::GetAxisAuxGrid() const
{
    return m_axis->GetAuxGrid();
}

void C2DGraphSubSet::SetAxisMainGridPenStyle(int style)
{
    m_axis->SetMainGridPenStyle(style);
}

void C2DGraphSubSet::SetAxisAuxGridPenStyle(int style)
{
    m_axis->SetAuxGridPenStyle(style);
}

int C2DGraphSubSet::GetAxisMainGridPenStyle() const
{
    return m_axis->GetMainGridPenStyle();
}

int C2DGraphSubSet::GetAxisAuxGridPenStyle() const
{
    return m_axis->GetAuxGridPenStyle();
}

// ---- Ranges ----

bool C2DGraphSubSet::AreAllGraphsHidden() const
{
    if (m_hidden)
        return true;
    return std::all_of(m_graphs.begin(), m_graphs.end(), [](const auto& g) { return g->IsHidden(); });
}

bool C2DGraphSubSet::HasNoRange() const
{
    if (m_graphs.empty())
        return true;
    const auto& r = Current();
    // DBL_MAX and -DBL_MAX are the marks UpdateYRange leaves when it finds no data. Equal ends
    // pass as a range, so a single value such as 5 to 5 is still usable.
    return r.min == DBL_MAX || r.max == -DBL_MAX || r.max < r.min;
}

bool C2DGraphSubSet::IsDrawable() const
{
    // Tested first, so a subset without graphs is not drawable even when the set shows hidden
    // graphs.
    if (HasNoRange())
        return false;
    const bool showHidden = m_parent && m_parent->GetShowHiddenGraphs();
    return !(AreAllGraphsHidden() && !showHidden);
}

namespace {

// An end of the data range low..high moved outward by a margin in percent of the range (negative:
// downward). The move is figured from the halves where the range exceeds the largest double, and
// stops at the largest double. An end that a logarithmic axis could not place (0 or below) takes
// its margin in scale coordinates instead, so that the axis keeps its range; failing that, the
// end stays at the data.
double WidenedEnd(const CAxis& axis, double low, double high, double end, double percent)
{
    double span = high - low;
    double shift = span * percent / 100.0;
    // Half the range times percent/50 equals the range times percent/100, without the overflow.
    // For -1.5e308 to 1.5e308 and 10 percent, the span is infinite but the halves give 1.5e308 *
    // 0.2 = 3e307. Added to the upper end that exceeds the largest double, so the clamp below
    // stops it there.
    if (std::isinf(span))
        shift = (high / 2 - low / 2) * (percent / 50.0);
    const double moved = std::clamp(end + shift, -DBL_MAX, DBL_MAX);
    if (axis.CanPlace(moved))
        return moved;
    // Example with base-10 logarithms as scale coordinates: for 1 to 1000 and -10 percent the
    // plain shift gives 1 - 99.9 = -98.9, which has no place. On the scale the range is 0 to 3, so
    // the end moves to -0.3, about 0.5 as a value.
    span = axis.ToScale(high) - axis.ToScale(low);
    const double scaled = axis.FromScale(axis.ToScale(end) + span * percent / 100.0);
    return axis.CanPlace(scaled) ? scaled : end;
}

} // namespace

bool C2DGraphSubSet::UpdateYRange()
{
    auto& r = Current();
    // A zoomed range was chosen by the user and two fixed ends leave nothing to compute, so the
    // record stays untouched. The result then tells only whether its ends are in order, not
    // whether there is data inside.
    if (m_zoom.size() > 1 || (m_fixedMin && m_fixedMax))
        return !(r.max < r.min);

    // Without a parent there is no X window, and the full range of doubles lets every point count.
    double xMin = -DBL_MAX;
    double xMax = DBL_MAX;
    if (m_parent) {
        xMin = m_parent->GetXMin();
        xMax = m_parent->GetXMax();
    }
    // A free end starts at the opposite extreme so that the first value found replaces it. A fixed
    // end keeps its value and is skipped in the loop below.
    if (!m_fixedMin)
        r.min = DBL_MAX;
    if (!m_fixedMax)
        r.max = -DBL_MAX;
    double lowestColumn = DBL_MAX;
    for (const auto& graph : m_graphs) {
        double lo = DBL_MAX;
        double hi = -DBL_MAX;
        graph->GetYRange(xMin, xMax, lo, hi);
        if (!m_fixedMin && lo < r.min)
            r.min = lo;
        if (!m_fixedMax && hi > r.max)
            r.max = hi;
        const auto* columns = plat::DynamicDowncast<C2DColumnChartSkeleton>(graph.get());
        // Only upright columns with data in the X window count here; lo <= hi fails for a graph
        // that left the start marks unchanged.
        if (columns && columns->IsVertical() && lo <= hi)
            lowestColumn = std::min(lowestColumn, lo);
    }
    // Also catches data lying wholly beyond a fixed end: with the minimum fixed at 10 and data
    // from 2 to 5, the maximum becomes 5 and lies below it. The axis is not updated in this case
    // and keeps its former range.
    if (r.min == DBL_MAX || r.max == -DBL_MAX || r.max < r.min)
        return false;
    // Columns rise from the plot's bottom where the axis has no place for 0: it reaches below them.
    if (!m_fixedMin)
        r.min = C2DColumnChartSkeleton::RangeMinimumUnder(*m_axis, lowestColumn, r.min);

    // The inner margin belongs at the end next to the X axis line: the minimum end of an upward
    // top axis or a downward bottom axis.
    bool upward = true;
    if (m_parent)
        upward = m_topArea ? m_parent->GetTopAxisOrientation() : m_parent->GetBottomAxisOrientation();
    // The comparison covers both cases at once: top area and upward, or bottom area and downward.
    const bool innerAtMinimum = m_topArea == upward;
    const double m1 = innerAtMinimum ? m_innerMargin : m_outerMargin;
    const double m2 = innerAtMinimum ? m_outerMargin : m_innerMargin;
    // Both margins are taken from the range before either end moves. With 0 to 200 and margins of
    // 10 and 5 percent the result is -20 to 210; using the already lowered minimum would give 211
    // instead.
    const double low = r.min;
    const double high = r.max;
    if (!m_fixedMin)
        r.min = WidenedEnd(*m_axis, low, high, low, -m1);
    if (!m_fixedMax)
        r.max = WidenedEnd(*m_axis, low, high, high, m2);
    m_axis->SetRange(r.min, r.max);
    return true;
}

bool C2DGraphSubSet::GetXRange(double& minimum, double& maximum, double* lowestBar) const
{
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    if (lowestBar)
        *lowestBar = DBL_MAX;
    for (const auto& graph : m_graphs) {
        const auto* points = plat::DynamicDowncast<C2DPointSkeleton>(graph.get());
        // Graphs that are not point graphs have no x range to offer here and are skipped.
        if (!points)
            continue;
        double lo = DBL_MAX;
        double hi = -DBL_MAX;
        points->GetXRange(lo, hi);
        minimum = std::min(minimum, lo);
        maximum = std::max(maximum, hi);
        const auto* bars = plat::DynamicDowncast<C2DColumnChartSkeleton>(points);
        if (lowestBar && bars && !bars->IsVertical() && lo <= hi)
            *lowestBar = std::min(*lowestBar, lo);
    }
    return minimum < maximum;
}

bool C2DGraphSubSet::AllZoomMinimaPositive() const
{
    // Looks at every level and not just the current one, because zooming out brings the lower
    // levels back. A stack of -5 to 100 and 10 to 50 fails on its base record, although the
    // current range is positive.
    return std::all_of(m_zoom.begin(), m_zoom.end(), [](const auto& r) { return r.min > 0.0; });
}

// ---- Zoom ----

bool C2DGraphSubSet::ZoomY(double low, double high)
{
    // low and high are fractions of the current axis range. The axis converts them through a
    // temporary screen range, so its own scaling applies. On a linear axis from 0 to 200, the
    // fractions 0.25 and 0.5 become 250 and 500 and give 50 to 100. The previous screen range is
    // put back before returning.
    const CAxis::ScreenRange saved = m_axis->SetScreenRange(0, kZoomScreen);
    _2D_GRAPHSUBSET_ZOOM_DATA record;
    record.min = m_axis->ScreenToValue(static_cast<int>(low * kZoomScreen));
    record.max = m_axis->ScreenToValue(static_cast<int>(high * kZoomScreen));
    m_axis->RestoreScreenRange(saved);
    // A negative difference is caught as well, so fractions given in reverse order collapse to the
    // value at low and never produce a record with max below min.
    if (record.max - record.min < kZoomPrecision)
        record.max = record.min;
    m_zoom.push_back(record);
    SetRangeToAxis();
    return true;
}

bool C2DGraphSubSet::ZoomOut()
{
    // The base record stays, as the rest of the class needs a current range; false tells the
    // caller that there was nothing to undo.
    if (m_zoom.size() <= 1)
        return false;
    m_zoom.pop_back();
    SetRangeToAxis();
    return true;
}

bool C2DGraphSubSet::RestoreZoom()
{
    if (m_zoom.size() <= 1)
        return false;
    m_zoom.resize(1);
    SetRangeToAxis();
    return true;
}

// ---- Queries for the set ----

std::string C2DGraphSubSet::FormatYText(double y) const
{
    std::string text = m_axis->GetValueText(y, m_textValues);
    // A value text of 12.5 with units mm gives "12.5 mm"; without units the separating space is
    // left out too.
    if (!m_units.empty()) {
        text += ' ';
        text += plat::IsolatedIfDirectional(m_units);
    }
    return text;
}

C2DGraph* C2DGraphSubSet::FindNearestGraph(plat::DC& dc, const plat::Rect& area, QPoint point,
                                           QPoint& bestPoint, double& bestDistance, C2DPoint& bestData,
                                           int& bestIndex, std::string* text) const
{
    const bool showHidden = m_parent && m_parent->GetShowHiddenGraphs();
    C2DGraph* best = nullptr;
    // Later graphs are drawn over earlier ones, so the search starts at the top. As only a
    // strictly smaller distance replaces the best, the topmost of two equally near graphs wins.
    for (auto it = m_graphs.rbegin(); it != m_graphs.rend(); ++it) {
        C2DGraph* graph = it->get();
        if (graph->IsHidden() && !showHidden)
            continue;
        QPoint nearest;
        double distance = DBL_MAX;
        C2DPoint data;
        int index = -1;
        if (!graph->HitTest(dc, area, point, nearest, distance, data, index))
            continue;
        // bestDistance is both input and output: the caller's value is the limit to beat, which
        // lets one search continue over several subsets. If it arrives as 2 and the nearest graph
        // here is at 3, the outputs stay as they were.
        if (distance < bestDistance) {
            best = graph;
            bestPoint = nearest;
            bestDistance = distance;
            bestData = data;
            bestIndex = index;
        }
    }
    if (best && text)
        *text = FormatYText(bestData.Y());
    return best;
}

double C2DGraphSubSet::GetCheckPointAt(plat::DC& dc, const plat::Rect& area, bool upward, QPoint point,
                                       QPoint& position, double& distance, std::string& text) const
{
    if (!graph::charts::InsideInclusive(area, point))
        return DBL_MAX;
    // Screen y grows downward, so an upward axis starts at the bottom edge and ends at the top; a
    // downward one takes the edges the other way round.
    const CAxis::ScreenRange saved = upward ? m_axis->SetScreenRange(area.bottom, area.top)
                                            : m_axis->SetScreenRange(area.top, area.bottom);
    QPoint nearest;
    double found = DBL_MAX;
    std::string ownText;
    const double value = m_axis->GetCheckPointAt(false, dc, point, nearest, found, ownText);
    m_axis->RestoreScreenRange(saved);
    // The check comes before any output is written, so a failed search leaves the caller's earlier
    // hit intact.
    if (value == DBL_MAX || !(found < distance))
        return DBL_MAX;
    position = nearest;
    distance = found;
    // Text supplied by the axis for the check point is used as it is. Otherwise quantity, value
    // and units are joined, as in "Pressure: 5 bar".
    if (ownText.empty()) {
        ownText = plat::IsolatedIfDirectional(m_quantity) + ": " + m_axis->GetValueText(value, m_textValues) +
                  " " + plat::IsolatedIfDirectional(m_units);
    }
    text = ownText;
    return value;
}

void C2DGraphSubSet::GetGraphsInRect(plat::DC& dc, double x1, double x2, double low, double high,
                                     std::vector<C2DGraph*>& graphs) const
{
    // The test needs the X axis, which belongs to the set, so a subset without a parent adds
    // nothing.
    if (!m_parent)
        return;
    const double minimum = m_axis->GetMin();
    const double maximum = m_axis->GetMax();
    // The fractions become values by linear interpolation between the axis ends: for 0 to 200, a
    // low of 0.25 gives 50 and a high of 0.5 gives 100.
    const double y1 = minimum + low * (maximum - minimum);
    const double y2 = minimum + high * (maximum - minimum);
    for (const auto& graph : m_graphs)
        if (graph->IntersectsRect(dc, *m_parent->GetXAxis(), *m_axis, x1, x2, y1, y2))
            graphs.push_back(graph.get());
}
