#include "graph/ColumnChart.h"

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/DrawHelpers.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Polygon.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace graph::charts;

namespace {

constexpr std::uint8_t kColumnSkeletonVersion = 1;
// The group of columns fills this share of one unit of the placing axis.
constexpr double kGroupWidth = 0.8;
// Columns are at most this wide on the page (1/100 mm), unless a smaller maximum is set.
constexpr int kMaxColumnHimetric = 800;

const C2DColumnChartSkeleton* AsColumnChart(const C2DGraph* graph)
{
    return plat::DynamicDowncast<C2DColumnChartSkeleton>(graph);
}

// The base chart that a chart's identifier names in the set, when it is a column chart.
const C2DColumnChartSkeleton* FindBase(const C2DGraphSet* set, int id)
{
    if (!set || id == 0)
        return nullptr;
    return AsColumnChart(set->FindGraphById(id));
}

} // namespace

C2DColumnChartSkeleton::C2DColumnChartSkeleton(const C2DColumnChartSkeleton& other)
    : C2DPolygonChartSkeleton(other), m_vertical(other.m_vertical), m_baseId(other.m_baseId)
{
}

C2DColumnChartSkeleton& C2DColumnChartSkeleton::operator=(const C2DColumnChartSkeleton& other)
{
    if (this == &other)
        return *this;
    C2DPolygonChartSkeleton::operator=(other);
    m_vertical = other.m_vertical;
    m_baseId = other.m_baseId;
    m_columnCount = -1;
    m_columnIndex = -1;
    m_columnWidth = 800.0;
    m_maxWidth = 0;
    return *this;
}

const plat::RuntimeClass* C2DColumnChartSkeleton::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DColumnChartSkeleton>(
        "C2DColumnChartSkeleton", 0xFFFF, C2DPolygonChartSkeleton::Class());
    return &cls;
}

void C2DColumnChartSkeleton::Serialize(plat::Archive& ar)
{
    C2DPolygonChartSkeleton::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kColumnSkeletonVersion);
        ar.WriteBool(m_vertical);
        // The base travels only when the set holds it and it can be stored as it is; a program's
        // own column class goes into the stream as a substitute of another identity.
        const C2DColumnChartSkeleton* base = FindBase(GetGraphSet(), m_baseId);
        const bool present = base && base->GetRuntimeClass()->schema != 0xFFFF;
        ar.WriteBool(present);
        if (present)
            ar.WriteObject(base);
        return;
    }
    ar.ReadVersionByte(kColumnSkeletonVersion);
    m_vertical = ar.ReadInt32() != 0;
    m_baseId = 0;
    if (ar.ReadInt32() != 0) {
        // A link, not an owned object: the base belongs to its own subset.
        const auto* base = plat::DynamicDowncast<C2DColumnChartSkeleton>(ar.ReadReference());
        if (!base)
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
        m_baseId = base->GetId();
    }
}

void C2DColumnChartSkeleton::SetData(const graph::_2D_GRAPH_DATA& data)
{
    C2DPolygonChartSkeleton::SetData(data);
    m_vertical = data.verticalColumns;
    m_baseId = data.baseColumnChart;
}

void C2DColumnChartSkeleton::ComputeLayout(const plat::DC& dc, CAxis& xAxis, CAxis& yAxis)
{
    m_columnCount = 0;
    m_columnIndex = -1;
    const C2DGraphSet* set = GetGraphSet();
    const C2DColumnChartSkeleton* base = FindBase(set, m_baseId);
    const bool ownSlot = !base || base->IsHidden();
    if (set) {
        for (int s = 0; s < set->GetSubSetCount(); ++s) {
            for (const auto& graph : set->GetSubSet(s)->GetGraphs()) {
                const C2DColumnChartSkeleton* column = AsColumnChart(graph.get());
                if (!column || column->IsVertical() != m_vertical || column->IsHidden())
                    continue;
                if (column == (ownSlot ? this : base))
                    m_columnIndex = m_columnCount;
                if (column->GetBaseColumnChart() == 0)
                    ++m_columnCount;
            }
        }
    }
    // No visible chart of this orientation (this one hidden, or outside a set): no slots at all,
    // rather than a width of 0.8 / 0.
    if (m_columnCount == 0) {
        m_columnWidth = 0.0;
        return;
    }
    m_columnWidth = kGroupWidth / m_columnCount;

    const int maxHimetric =
        (m_maxWidth <= 0 || m_maxWidth > kMaxColumnHimetric) ? kMaxColumnHimetric : m_maxWidth;
    const QSize maxSize = graph::HimetricToLogical(dc, maxHimetric, maxHimetric);
    const int maxLogical = std::abs(m_vertical ? maxSize.width() : maxSize.height());
    const CAxis& placing = m_vertical ? xAxis : yAxis;
    // A logarithmic placing axis has no place for 0; the limit cannot be measured there.
    if (!std::isfinite(placing.ToScale(0.0)) || !std::isfinite(placing.ToScale(m_columnWidth)))
        return;
    const int deviceWidth = std::abs(placing.ValueToScreen(m_columnWidth) - placing.ValueToScreen(0.0));
    if (deviceWidth > maxLogical)
        m_columnWidth = std::fabs(placing.ScreenToValue(maxLogical) - placing.ScreenToValue(0));
}

bool C2DColumnChartSkeleton::BuildColumn(int index, CPolygon& polygon) const
{
    polygon.RemoveAll();
    // A chart that found no slot has no columns to show.
    if (m_columnCount <= 0 || m_columnIndex < 0)
        return false;
    const C2DPoint p = GetPoint(index);
    const double c = m_columnCount;
    const double k = m_columnIndex;
    const double w = m_columnWidth;
    if (m_vertical) {
        if (p.Y() == 0.0)
            return false;
        const double x0 = p.X() - c * w * 0.5 + k * w;
        polygon.AddVertex(C2DPoint(x0 + w, 0.0));
        polygon.AddVertex(C2DPoint(x0, 0.0));
        polygon.AddVertex(C2DPoint(x0, p.Y()));
        polygon.AddVertex(C2DPoint(x0 + w, p.Y()));
    } else {
        if (p.X() == 0.0)
            return false;
        const double y0 = p.Y() - c * w * 0.5 + k * w;
        polygon.AddVertex(C2DPoint(0.0, y0));
        polygon.AddVertex(C2DPoint(0.0, y0 + w));
        polygon.AddVertex(C2DPoint(p.X(), y0 + w));
        polygon.AddVertex(C2DPoint(p.X(), y0));
    }
    return true;
}

namespace {

// Columns stand on the value 0: a range of values all on one side of 0 is extended to it, and
// a range of zeros becomes 0..1. A logarithmic value axis has no place for 0: its columns rise
// from the edge of the plot, and the range stays that of the values here; the axis' range is
// taken below the lowest column where no other graph reaches below it (RangeMinimumUnder).
void IncludeZero(const CAxis* valueAxis, double& minimum, double& maximum)
{
    if (minimum > maximum || (valueAxis && !valueAxis->CanPlace(0.0)))
        return;
    if (minimum > 0.0 && maximum > 0.0)
        minimum = 0.0;
    else if (minimum < 0.0 && maximum < 0.0)
        maximum = 0.0;
    else if (minimum == 0.0 && maximum == 0.0)
        maximum = 1.0;
}

// Half a unit more each way on the placing axis, for the columns' width; an end the axis could
// not place (below 0 on a logarithmic axis) stays at the values.
void WidenByHalf(const CAxis* placingAxis, double& minimum, double& maximum)
{
    if (minimum > maximum)
        return;
    const double low = minimum - 0.5;
    const double high = maximum + 0.5;
    if (!placingAxis || placingAxis->CanPlace(low))
        minimum = low;
    if (!placingAxis || placingAxis->CanPlace(high))
        maximum = high;
}

// A column cut to the axes' ranges. Column and plot are rectangles with sides along the axes, so
// the cut is the overlap of their extents along each axis: exact however many decades a
// logarithmic axis spans, where cutting them as polygons in data values loses a foot of 1e-301
// under a top of 1e300. Empty where they do not overlap; the outline follows the cut.
std::vector<C2DPoint> CutToAxes(const CPolygon& column, const CAxis& xAxis, const CAxis& yAxis)
{
    double x0 = xAxis.GetMin();
    double x1 = xAxis.GetMax();
    double y0 = yAxis.GetMin();
    double y1 = yAxis.GetMax();
    double left = DBL_MAX;
    double right = -DBL_MAX;
    double bottom = DBL_MAX;
    double top = -DBL_MAX;
    for (const C2DPoint& p : column.GetPoints()) {
        left = std::min(left, p.X());
        right = std::max(right, p.X());
        bottom = std::min(bottom, p.Y());
        top = std::max(top, p.Y());
    }
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    y0 = std::max(y0, bottom);
    y1 = std::min(y1, top);
    if (!(x0 < x1) || !(y0 < y1))
        return {};
    return {C2DPoint(x1, y0), C2DPoint(x0, y0), C2DPoint(x0, y1), C2DPoint(x1, y1)};
}

} // namespace

double C2DColumnChartSkeleton::RangeMinimumUnder(const CAxis& valueAxis, double lowest, double minimum)
{
    if (valueAxis.CanPlace(0.0) || !valueAxis.CanPlace(lowest) || minimum < lowest)
        return minimum;
    return valueAxis.PowerBelow(lowest, false);
}

void C2DColumnChartSkeleton::GetXRange(double& xMin, double& xMax) const
{
    C2DPointSkeleton::GetXRange(xMin, xMax);
    if (GetPointCount() == 0)
        return;
    if (m_vertical) {
        WidenByHalf(GetXAxis(), xMin, xMax);
    } else {
        // The value axis of horizontal bars follows the same rule as that of vertical columns.
        IncludeZero(GetXAxis(), xMin, xMax);
    }
}

void C2DColumnChartSkeleton::GetYRange(double x1, double x2, double& yMin, double& yMax) const
{
    C2DPointSkeleton::GetYRange(x1, x2, yMin, yMax);
    if (yMin > yMax)
        return; // nothing inside the x interval
    const CAxis* yAxis = GetSubSet() ? GetSubSet()->GetAxis() : nullptr;
    if (m_vertical)
        IncludeZero(yAxis, yMin, yMax);
    else
        WidenByHalf(yAxis, yMin, yMax);
}

void C2DColumnChartSkeleton::Draw(plat::DC& dc, const plat::Rect& plot)
{
    C2DGraph::Draw(dc, plot);
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis)
        return;
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    ComputeLayout(dc, *xAxis, *yAxis);

    std::vector<std::vector<C2DPoint>> pieces;
    CPolygon column;
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        // A point the axes cannot place has no column.
        const C2DPoint p = GetPoint(i);
        if (!xAxis->CanPlace(p.X()) || !yAxis->CanPlace(p.Y()) || !BuildColumn(i, column))
            continue;
        std::vector<C2DPoint> piece = CutToAxes(column, *xAxis, *yAxis);
        if (!piece.empty())
            pieces.push_back(std::move(piece));
    }
    PaintPolygons(dc, *xAxis, *yAxis, pieces);
}

C2DGraph* C2DColumnChartSkeleton::HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest,
                                          double& distance, C2DPoint& nearestValue, int& index)
{
    HitOutputs out{dc, point, nearest, distance, nearestValue, index};
    out.Reset();
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis)
        return nullptr;
    C2DPoint value;
    {
        graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
        ComputeLayout(dc, *xAxis, *yAxis);
        value = ScreenToValue(*xAxis, *yAxis, point);
    }
    CPolygon column;
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (BuildColumn(i, column) && column.Contains(value)) {
            out.Offer(point, 0.0, GetPoint(i), -1);
            return this;
        }
    }
    return nullptr;
}

bool C2DColumnChartSkeleton::IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2,
                                            double y1, double y2)
{
    ComputeLayout(dc, xAxis, yAxis);
    CPolygon column;
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i)
        if (BuildColumn(i, column) && AreaMeetsRect(column, x1, x2, y1, y2))
            return true;
    return false;
}

std::unique_ptr<C2DGraph> C2DColumnChartSkeleton::CreateSerializableCopy() const
{
    auto copy = std::make_unique<C2DColumnChart>();
    CopyPolygonPartTo(*copy);
    copy->SetVertical(m_vertical);
    copy->SetBaseColumnChart(m_baseId);
    copy->SetMaxColumnWidth(m_maxWidth);
    copy->GetPoints().Attach(CopyPoints(*this));
    return copy;
}

// ---- C2DColumnChart ----

const plat::RuntimeClass* C2DColumnChart::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DColumnChart>("C2DColumnChart", 1, C2DColumnChartSkeleton::Class());
    return &cls;
}
