#include "graph/PolygonChart.h"

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/DrawHelpers.h"
#include "graph/GraphSet.h"
#include "graph/Polygon.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <cfloat>
#include <optional>

using namespace graph::charts;

namespace {

constexpr std::uint8_t kPolygonSkeletonVersion = 1;

// Sets the text and background colours in which a monochrome pattern brush paints, until it ends.
class ScopedPatternColors {
public:
    ScopedPatternColors(plat::DC& dc, COLORREF text, COLORREF background)
        : m_dc(dc), m_text(dc.SetTextColor(text)), m_background(dc.SetBkColor(background))
    {
    }
    ~ScopedPatternColors()
    {
        m_dc.SetBkColor(m_background);
        m_dc.SetTextColor(m_text);
    }
    ScopedPatternColors(const ScopedPatternColors&) = delete;
    ScopedPatternColors& operator=(const ScopedPatternColors&) = delete;

private:
    plat::DC& m_dc;
    COLORREF m_text;
    COLORREF m_background;
};

} // namespace

// ---- C2DPolygonChartSkeleton ----

const plat::RuntimeClass* C2DPolygonChartSkeleton::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DPolygonChartSkeleton>(
        "C2DPolygonChartSkeleton", 0xFFFF, C2DPointSkeleton::Class());
    return &cls;
}

void C2DPolygonChartSkeleton::Serialize(plat::Archive& ar)
{
    C2DGraph::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kPolygonSkeletonVersion);
        const int brush = C2DGraphSet::FindPatternBrush(m_brush);
        ar.WriteBool(brush >= 0);
        if (brush >= 0)
            ar.WriteInt32(brush);
        ar.WriteUInt32(m_outlineColor);
        ar.WriteBool(m_clip);
        return;
    }
    ar.ReadVersionByte(kPolygonSkeletonVersion);
    if (ar.ReadInt32() != 0) {
        // An index outside the shared table is passed over; the brush stays as it was.
        const int index = ar.ReadInt32();
        if (index >= 0 && index < C2DGraphSet::GetPatternBrushCount())
            m_brush = C2DGraphSet::GetPatternBrush(index);
    }
    m_outlineColor = ar.ReadUInt32();
    m_clip = ar.ReadInt32() != 0;
}

void C2DPolygonChartSkeleton::SetData(const graph::_2D_GRAPH_DATA& data)
{
    C2DPointSkeleton::SetData(data);
    m_brush = data.patternBrush;
    m_outlineColor = data.outlineColor;
    m_clip = data.polygonFlag != 0;
}

CPolygon C2DPolygonChartSkeleton::AxisRectangle(const CAxis& x, const CAxis& y)
{
    CPolygon rect;
    rect.AddVertex(C2DPoint(x.GetMin(), y.GetMin()));
    rect.AddVertex(C2DPoint(x.GetMin(), y.GetMax()));
    rect.AddVertex(C2DPoint(x.GetMax(), y.GetMax()));
    rect.AddVertex(C2DPoint(x.GetMax(), y.GetMin()));
    return rect;
}

bool C2DPolygonChartSkeleton::AreaMeetsRect(const CPolygon& area, double x1, double x2, double y1, double y2)
{
    const std::vector<C2DPoint> points = area.GetPoints();
    if (points.empty())
        return false;
    // Every side, the closing one first.
    const C2DPoint* prev = &points.back();
    for (const C2DPoint& cur : points) {
        C2DPoint a = *prev;
        C2DPoint b = cur;
        if (ClipSegment(a, b, x1, x2, y1, y2))
            return true;
        prev = &cur;
    }
    return area.Contains(C2DPoint(x1, y1));
}

CPolygon C2DPolygonChartSkeleton::BuildPolygon() const
{
    CPolygon polygon;
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i)
        polygon.AddVertex(GetPoint(i));
    return polygon;
}

void C2DPolygonChartSkeleton::CopyPolygonPartTo(C2DPolygonChartSkeleton& target) const
{
    static_cast<C2DPointSkeleton&>(target) = *this;
    target.m_brush = m_brush;
    target.m_outlineColor = m_outlineColor;
    target.m_clip = m_clip;
}

void C2DPolygonChartSkeleton::PaintPolygons(plat::DC& dc, CAxis& xAxis, CAxis& yAxis,
                                            const std::vector<std::vector<C2DPoint>>& polygons)
{
    if (polygons.empty())
        return;
    graph::ScopedPen pen(dc, ChartPen(dc, GetPenWidth(), m_outlineColor));
    std::optional<graph::ScopedBrush> brush;
    if (m_brush)
        brush.emplace(dc, *m_brush);
    ScopedPatternColors colors(dc, m_outlineColor, GetColor(&dc, false));
    for (const std::vector<C2DPoint>& polygon : polygons) {
        std::vector<QPoint> device;
        device.reserve(polygon.size());
        for (const C2DPoint& p : polygon) {
            // A logarithmic axis cannot place values of 0 and below: such an area is left out.
            if (!IsFinite(ToScale(xAxis, yAxis, p))) {
                device.clear();
                break;
            }
            device.push_back(ValueToScreen(xAxis, yAxis, p));
        }
        if (device.empty())
            continue;
        dc.FillPolygon(device, dc.GetBrush());
        ResetLineStyle();
        for (std::size_t i = 0; i < device.size(); ++i) {
            const QPoint& a = device[i];
            const QPoint& b = device[(i + 1) % device.size()];
            DrawLine(dc, a.x(), a.y(), b.x(), b.y());
        }
    }
}

void C2DPolygonChartSkeleton::Draw(plat::DC& dc, const plat::Rect& plot)
{
    C2DGraph::Draw(dc, plot);
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    // Fewer than two points make no area that could be cut: nothing is drawn.
    if (!xAxis || !yAxis || GetPointCount() < 2)
        return;
    std::vector<std::vector<C2DPoint>> pieces;
    const CPolygon polygon = BuildPolygon();
    if (m_clip) {
        std::vector<std::unique_ptr<CPolygon>> clipped;
        polygon.Intersect(AxisRectangle(*xAxis, *yAxis), clipped);
        for (const auto& piece : clipped)
            pieces.push_back(piece->GetPoints());
    } else {
        pieces.push_back(polygon.GetPoints());
    }
    if (pieces.empty())
        return;
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    PaintPolygons(dc, *xAxis, *yAxis, pieces);
}

void C2DPolygonChartSkeleton::DrawLegendSample(plat::DC& dc, const plat::Rect& sample)
{
    const bool wasSelected = IsSelected();
    SetSelectedFlag(false);
    if (m_brush) {
        ScopedPatternColors colors(dc, m_outlineColor, GetColor(&dc, false));
        dc.FillRect(sample, *m_brush);
    }
    {
        graph::ScopedPen pen(dc, ChartPen(dc, GetPenWidth(), m_outlineColor));
        ResetLineStyle();
        DrawLine(dc, sample.left, sample.top, sample.right, sample.top);
        DrawLine(dc, sample.right, sample.top, sample.right, sample.bottom);
        DrawLine(dc, sample.right, sample.bottom, sample.left, sample.bottom);
        DrawLine(dc, sample.left, sample.bottom, sample.left, sample.top);
    }
    SetSelectedFlag(wasSelected);
}

C2DGraph* C2DPolygonChartSkeleton::HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point,
                                           QPoint& nearest, double& distance, C2DPoint& nearestValue,
                                           int& index)
{
    HitOutputs out{dc, point, nearest, distance, nearestValue, index};
    out.Reset();
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis || GetPointCount() == 0)
        return nullptr;
    C2DPoint value;
    {
        graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
        value = ScreenToValue(*xAxis, *yAxis, point);
    }
    if (!BuildPolygon().Contains(value))
        return nullptr;
    out.Offer(point, 0.0, value, -1);
    return this;
}

bool C2DPolygonChartSkeleton::IntersectsRect(plat::DC&, CAxis&, CAxis&, double x1, double x2, double y1,
                                             double y2)
{
    return GetPointCount() > 0 && AreaMeetsRect(BuildPolygon(), x1, x2, y1, y2);
}

std::unique_ptr<C2DGraph> C2DPolygonChartSkeleton::CreateSerializableCopy() const
{
    auto copy = std::make_unique<C2DPolygonChart>();
    CopyPolygonPartTo(*copy);
    copy->GetPoints().Attach(CopyPoints(*this));
    return copy;
}

// ---- C2DPolygonChart ----

const plat::RuntimeClass* C2DPolygonChart::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DPolygonChart>("C2DPolygonChart", 1, C2DPolygonChartSkeleton::Class());
    return &cls;
}

// ---- C2DRedPolygonChartSkeleton ----

const plat::RuntimeClass* C2DRedPolygonChartSkeleton::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DRedPolygonChartSkeleton>(
        "C2DRedPolygonChartSkeleton", 0xFFFF, C2DPolygonChartSkeleton::Class());
    return &cls;
}

void C2DRedPolygonChartSkeleton::SetData(const graph::_2D_GRAPH_DATA& data)
{
    C2DPolygonChartSkeleton::SetData(data);
}

void C2DRedPolygonChartSkeleton::Draw(plat::DC& dc, const plat::Rect& plot)
{
    C2DGraph::Draw(dc, plot);
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis || GetPointCount() < 2)
        return;
    std::vector<std::vector<C2DPoint>> pieces(1);
    const int count = GetPointCount();
    pieces[0].reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pieces[0].push_back(GetPoint(i));
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    PaintPolygons(dc, *xAxis, *yAxis, pieces);
}

C2DGraph* C2DRedPolygonChartSkeleton::HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point,
                                              QPoint& nearest, double& distance, C2DPoint& nearestValue,
                                              int& index)
{
    HitOutputs out{dc, point, nearest, distance, nearestValue, index};
    out.Reset();
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis)
        return nullptr;
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    const SearchBox box = MakeSearchBox(dc, *xAxis, *yAxis, plot, point);
    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (i > 0)
            HitSegment(out, *xAxis, *yAxis, box, prev, cur);
        prev = cur;
    }
    return distance == DBL_MAX ? nullptr : this;
}

bool C2DRedPolygonChartSkeleton::IntersectsRect(plat::DC&, CAxis&, CAxis&, double x1, double x2, double y1,
                                                double y2)
{
    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (i > 0) {
            C2DPoint a = prev;
            C2DPoint b = cur;
            if (ClipSegment(a, b, x1, x2, y1, y2))
                return true;
        }
        prev = cur;
    }
    return false;
}

std::unique_ptr<C2DGraph> C2DRedPolygonChartSkeleton::CreateSerializableCopy() const
{
    auto copy = std::make_unique<C2DRedPolygonChart>();
    CopyPolygonPartTo(*copy);
    copy->GetPoints().Attach(CopyPoints(*this));
    return copy;
}

// ---- C2DRedPolygonChart ----

const plat::RuntimeClass* C2DRedPolygonChart::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DRedPolygonChart>("C2DRedPolygonChart", 1,
                                                                         C2DRedPolygonChartSkeleton::Class());
    return &cls;
}
