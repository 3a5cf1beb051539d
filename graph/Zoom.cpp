// Zoom stacks of the graph set and the x intervals of C2DGraphSetEx and the interval line graphs.

#include "graph/Zoom.h"

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/DrawHelpers.h"
#include "graph/GraphSubSet.h"
#include "graph/Mark.h"
#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr std::uint8_t kIntervalVersion = 1;
constexpr std::size_t kIntervalBytes = 16;
// Narrower X zooms than this exceed the precision of doubles.
constexpr double kZoomPrecision = 2.220446e-12;
constexpr unsigned kZoomFailedMessage = 40120;

void ReadIntervals(plat::Archive& ar, IntervalList& intervals)
{
    const std::int32_t count = ar.ReadCount(kIntervalBytes);
    intervals.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        IntervalTypes::_2D_INTERVAL interval;
        interval.from = ar.ReadDouble();
        interval.to = ar.ReadDouble();
        intervals.push_back(interval);
    }
}

void WriteIntervals(plat::Archive& ar, const IntervalList& intervals)
{
    ar.WriteInt32(static_cast<std::int32_t>(intervals.size()));
    for (const auto& interval : intervals) {
        ar.WriteDouble(interval.from);
        ar.WriteDouble(interval.to);
    }
}

int ScreenEnd(const CAxis& axis, double value)
{
    if (value < axis.GetMin())
        return INT_MIN;
    if (value > axis.GetMax())
        return INT_MAX;
    return axis.ValueToScreen(value);
}

} // namespace

// ---- Zoom stacks of the set ----

bool C2DGraphSet::Zoom(const plat::Rect& rect)
{
    AreaHit hit;
    if (!HitAreas(rect, hit))
        return false;

    _2D_GRAPHSET_ZOOM_DATA record;
    if (!hit.hitTop)
        record.ratio = 0.0;
    else if (!hit.hitBottom)
        record.ratio = kOnlyTopArea;
    else
        record.ratio =
            static_cast<double>(hit.inTop.bottom - hit.inTop.top) / (hit.inBottom.bottom - hit.inBottom.top);
    record.xMin = hit.xMin;
    record.xMax = hit.xMax;
    if (record.xMax - record.xMin < kZoomPrecision) {
        plat::MessageBox(kZoomFailedMessage, MB_ICONWARNING | MB_OK);
        return false;
    }
    m_zoom.push_back(record);
    m_xAxis->SetRange(record.xMin, record.xMax);

    double low = 0.0;
    double high = 0.0;
    if (hit.hitTop)
        HeightFractions(hit.top, hit.inTop, m_topUpward, low, high);
    for (const auto& entry : m_subsets)
        if (entry.subset->IsTopArea())
            entry.subset->ZoomY(low, high);
    low = high = 0.0;
    if (hit.hitBottom)
        HeightFractions(hit.bottom, hit.inBottom, m_bottomUpward, low, high);
    for (const auto& entry : m_subsets)
        if (!entry.subset->IsTopArea())
            entry.subset->ZoomY(low, high);
    return true;
}

bool C2DGraphSet::ZoomOut()
{
    if (m_zoom.size() <= 1)
        return false;
    m_zoom.pop_back();
    m_xAxis->SetRange(m_zoom.back().xMin, m_zoom.back().xMax);
    for (const auto& entry : m_subsets)
        entry.subset->ZoomOut();
    return true;
}

bool C2DGraphSet::RestoreZoom()
{
    if (m_zoom.size() <= 1)
        return false;
    m_zoom.resize(1);
    m_xAxis->SetRange(m_zoom.back().xMin, m_zoom.back().xMax);
    for (const auto& entry : m_subsets)
        entry.subset->RestoreZoom();
    return true;
}

bool C2DGraphSet::AllXZoomMinimaPositive() const
{
    return std::all_of(m_zoom.begin(), m_zoom.end(), [](const auto& r) { return r.xMin > 0.0; });
}

// ---- Screen intervals ----

ScreenIntervalList BuildScreenIntervals(const IntervalList& intervals, const CAxis& xAxis)
{
    ScreenIntervalList screen;
    screen.reserve(intervals.size());
    for (const auto& interval : intervals)
        screen.push_back({ScreenEnd(xAxis, interval.from), ScreenEnd(xAxis, interval.to)});
    return screen;
}

bool IsInScreenIntervals(const ScreenIntervalList& intervals, int x)
{
    bool startsLeft = false;
    bool endsRight = false;
    for (const auto& interval : intervals) {
        if (interval.from > x || x > interval.to)
            continue;
        startsLeft = startsLeft || interval.from < x;
        endsRight = endsRight || interval.to > x;
    }
    return startsLeft && endsRight;
}

void NextScreenIntervalBreak(const ScreenIntervalList& intervals, int a, int b, int c, int d,
                             QPoint& breakPoint, bool& inside)
{
    breakPoint = QPoint(c, d);
    inside = false;
    for (const auto& interval : intervals) {
        const int s0 = interval.from;
        const int s1 = interval.to;
        if (!inside) {
            if (s0 <= a && a < s1) {
                inside = true;
                breakPoint.setX(std::min(breakPoint.x(), s1));
            } else if (a < s0) {
                breakPoint.setX(std::min(breakPoint.x(), s0));
            }
        } else if (s0 <= breakPoint.x() && breakPoint.x() < s1) {
            breakPoint = s1 < c ? QPoint(s1, breakPoint.y()) : QPoint(c, d);
        }
    }
    if (breakPoint != QPoint(c, d) && c != a) {
        const double t = static_cast<double>(breakPoint.x() - a) / (static_cast<double>(c) - a);
        breakPoint.setY(b + static_cast<int>(t * (static_cast<double>(d) - b)));
    }
}

// ---- C2DGraphSetEx ----

C2DGraphSetEx::C2DGraphSetEx(const plat::RuntimeClass* xAxisClass) : C2DGraphSet(xAxisClass) {}

C2DGraphSetEx::C2DGraphSetEx(const C2DGraphSet& other) : C2DGraphSet(other)
{
    // The copy shows interval parts as its source does.
    if (const auto* ex = plat::DynamicDowncast<C2DGraphSetEx>(&other)) {
        m_intervals = ex->m_intervals;
        m_showIntervalParts = ex->m_showIntervalParts;
    }
}

const plat::RuntimeClass* C2DGraphSetEx::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DGraphSetEx>("C2DGraphSetEx", 1, C2DGraphSet::Class());
    return &cls;
}

std::unique_ptr<C2DGraphSet> C2DGraphSetEx::Clone() const
{
    return std::make_unique<C2DGraphSetEx>(*this);
}

void C2DGraphSetEx::Serialize(plat::Archive& ar)
{
    C2DGraphSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kIntervalVersion);
        ar.WriteBool(m_showIntervalParts);
        WriteIntervals(ar, m_intervals);
        return;
    }
    ar.ReadVersionByte(kIntervalVersion);
    RemoveAllIntervals();
    m_showIntervalParts = ar.ReadBool();
    ReadIntervals(ar, m_intervals);
}

void C2DGraphSetEx::Draw(plat::DC& dc, const plat::Rect& chart, bool reverse)
{
    m_screenStale = true;
    C2DGraphSet::Draw(dc, chart, reverse);
}

void C2DGraphSetEx::RemoveAllIntervals()
{
    m_intervals.clear();
    m_screenIntervals.clear();
}

void C2DGraphSetEx::BuildScreenIntervals() const
{
    CAxis& axis = *GetXAxis();
    const CAxis::ScreenRange saved = axis.SetScreenRange(GetTopAreaRect().left, GetTopAreaRect().right);
    m_screenIntervals = ::BuildScreenIntervals(m_intervals, axis);
    axis.RestoreScreenRange(saved);
    m_screenStale = false;
}

void C2DGraphSetEx::RebuildIfStale() const
{
    if (m_screenStale)
        BuildScreenIntervals();
}

bool C2DGraphSetEx::IsInInterval(int x) const
{
    RebuildIfStale();
    return IsInScreenIntervals(m_screenIntervals, x);
}

void C2DGraphSetEx::NextIntervalBreak(int a, int b, int c, int d, QPoint& breakPoint, bool& inside) const
{
    RebuildIfStale();
    NextScreenIntervalBreak(m_screenIntervals, a, b, c, d, breakPoint, inside);
}

// ---- C2DLineChartSkeletonEx ----

C2DLineChartSkeletonEx::C2DLineChartSkeletonEx(const C2DLineChartSkeleton& other)
    : C2DLineChartSkeleton(other)
{
    if (const auto* ex = plat::DynamicDowncast<C2DLineChartSkeletonEx>(&other))
        m_intervals = ex->m_intervals;
}

const plat::RuntimeClass* C2DLineChartSkeletonEx::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DLineChartSkeletonEx>("C2DLineChartSkeletonEx", 0xFFFF,
                                                                             C2DLineChartSkeleton::Class());
    return &cls;
}

void C2DLineChartSkeletonEx::Serialize(plat::Archive& ar)
{
    C2DLineChartSkeleton::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kIntervalVersion);
        WriteIntervals(ar, m_intervals);
        return;
    }
    ar.ReadVersionByte(kIntervalVersion);
    RemoveAllIntervals();
    ReadIntervals(ar, m_intervals);
}

void C2DLineChartSkeletonEx::RemoveAllIntervals()
{
    m_intervals.clear();
    m_screenIntervals.clear();
}

void C2DLineChartSkeletonEx::BuildScreenIntervals()
{
    const C2DGraphSet* set = GetGraphSet();
    if (!set) {
        m_screenIntervals.clear();
        return;
    }
    m_screenIntervals = ::BuildScreenIntervals(m_intervals, *set->GetXAxis());
}

const C2DGraphSetEx* C2DLineChartSkeletonEx::IntervalSet() const
{
    return plat::DynamicDowncast<C2DGraphSetEx>(GetGraphSet());
}

bool C2DLineChartSkeletonEx::ShowsIntervalParts() const
{
    const C2DGraphSetEx* set = IntervalSet();
    return set && set->GetShowIntervalParts();
}

std::unique_ptr<C2DGraph> C2DLineChartSkeletonEx::CreateSerializableCopy() const
{
    return std::make_unique<C2DLineChartEx>(*this);
}

namespace {
// The colour of interval parts: the highlight colour for a selected graph of a set that highlights
// selections, else the set's hidden-graph colour; XORed with the background under the XOR pen.
COLORREF IntervalColor(const C2DGraph& graph, const plat::DC& dc)
{
    const C2DGraphSet* set = graph.GetGraphSet();
    COLORREF color = set ? set->GetHiddenGraphColor() : graph::kGrayTextColor;
    if (graph.IsSelected() && !(set && set->GetNoSelectionHighlight()))
        color = graph::kHighlightColor;
    if (graph.GetRasterOp() == R2_XORPEN)
        color ^= dc.GetBkColor();
    return color & 0x00FFFFFF;
}
} // namespace

void C2DLineChartSkeletonEx::DrawPiece(plat::DC& dc, QPoint from, QPoint to, bool inside,
                                       const plat::Pen& intervalPen)
{
    if (!inside) {
        C2DGraph::DrawLine(dc, from.x(), from.y(), to.x(), to.y());
        return;
    }
    if (!ShowsIntervalParts())
        return;
    const plat::Pen graphPen = dc.SelectPen(intervalPen);
    dc.MoveTo(from.x(), from.y());
    dc.LineTo(to.x(), to.y());
    dc.SelectPen(graphPen);
}

void C2DLineChartSkeletonEx::DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2)
{
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (m_drawingLegendSample) {
        C2DGraph::DrawLine(dc, x1, y1, x2, y2);
        return;
    }
    const plat::Pen intervalPen = graph::charts::ChartPen(dc, GetPenWidth(), IntervalColor(*this, dc));
    const C2DGraphSetEx* set = IntervalSet();
    const QPoint end(x2, y2);
    QPoint start(x1, y1);
    // Every break lies right of its start or is the end point; the bound is a safeguard.
    const std::size_t limit =
        2 * (m_screenIntervals.size() + (set ? set->GetScreenIntervals().size() : 0)) + 4;
    for (std::size_t step = 0; start != end && step < limit; ++step) {
        QPoint breakPoint = end;
        bool inside = false;
        if (set)
            set->NextIntervalBreak(start.x(), start.y(), x2, y2, breakPoint, inside);
        if (!inside) {
            // Outside the set's intervals: the graph's own intervals decide, but the piece must
            // not run past the entry into one of the set's intervals.
            QPoint ownBreak;
            bool ownInside = false;
            NextIntervalBreak(start.x(), start.y(), x2, y2, ownBreak, ownInside);
            if (ownInside || !set || ownBreak.x() < breakPoint.x())
                breakPoint = ownBreak;
            inside = ownInside;
        }
        if (breakPoint.x() <= start.x() && breakPoint != end)
            breakPoint = end;
        DrawPiece(dc, start, breakPoint, inside, intervalPen);
        start = breakPoint;
    }
}

void C2DLineChartSkeletonEx::DrawLegendSample(plat::DC& dc, const plat::Rect& sample)
{
    m_drawingLegendSample = true;
    C2DLineChartSkeleton::DrawLegendSample(dc, sample);
    m_drawingLegendSample = false;
}

C2DGraph* C2DLineChartSkeletonEx::HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest,
                                          double& distance, C2DPoint& nearestValue, int& index)
{
    C2DGraph* found = C2DLineChartSkeleton::HitTest(dc, plot, point, nearest, distance, nearestValue, index);
    if (found && !ShowsIntervalParts() && IsInInterval(nearest.x())) {
        nearest = QPoint(-1, -1);
        distance = DBL_MAX;
        nearestValue = C2DPoint(-1.0, -1.0);
        index = -1;
        return nullptr;
    }
    return found;
}

void C2DLineChartSkeletonEx::Draw(plat::DC& dc, const plat::Rect& plot)
{
    C2DGraph::Draw(dc, plot);
    const C2DGraphSet* set = GetGraphSet();
    const C2DGraphSubSet* subset = GetSubSet();
    if (!set || !subset)
        return;
    CAxis& xAxis = *set->GetXAxis();
    CAxis& yAxis = *subset->GetAxis();
    using namespace graph::charts;
    graph::ScopedAxisMapping mapping(xAxis, yAxis, plot);
    BuildScreenIntervals();

    const double xLo = xAxis.ToScale(xAxis.GetMin());
    const double xHi = xAxis.ToScale(xAxis.GetMax());
    const double yLo = yAxis.ToScale(yAxis.GetMin());
    const double yHi = yAxis.ToScale(yAxis.GetMax());

    graph::ScopedPen pen(dc, ChartPen(dc, GetPenWidth(), GetColor(&dc, false)));
    ResetLineStyle();

    const C2DGraphSetEx* intervalSet = IntervalSet();
    const bool showParts = ShowsIntervalParts();
    const COLORREF markColor = GetMarkColor(&dc, false);
    const COLORREF intervalColor = IntervalColor(*this, dc);
    std::unique_ptr<CMark> mark = GetMark().Clone();
    // Marks inside an interval take the interval colour, or are left out.
    auto drawMark = [&](const C2DPoint& p) {
        if (!InRange(xAxis, yAxis, p))
            return;
        const QPoint at = ValueToScreen(xAxis, yAxis, p);
        const bool inside = (intervalSet && intervalSet->IsInInterval(at.x())) || IsInInterval(at.x());
        if (inside && !showParts)
            return;
        mark->SetColor(inside ? intervalColor : markColor);
        mark->Draw(dc, at);
    };

    const int count = GetPointCount();
    C2DPoint previous;
    for (int i = 0; i < count; ++i) {
        const C2DPoint current = GetPoint(i);
        if (i > 0) {
            C2DPoint a = ToScale(xAxis, yAxis, previous);
            C2DPoint b = ToScale(xAxis, yAxis, current);
            if (IsConnectPoints() && IsFinite(a) && IsFinite(b) && ClipSegment(a, b, xLo, xHi, yLo, yHi)) {
                const QPoint pa = ScaleToScreen(xAxis, yAxis, a);
                const QPoint pb = ScaleToScreen(xAxis, yAxis, b);
                DrawLine(dc, pa.x(), pa.y(), pb.x(), pb.y());
            }
            drawMark(previous);
        }
        previous = current;
    }
    if (count > 0)
        drawMark(previous);
}

// ---- C2DLineChartEx ----

C2DLineChartEx::C2DLineChartEx(const C2DLineChartSkeleton& other) : PointStoreChart(other)
{
    GetPoints().Attach(graph::charts::CopyPoints(other));
}

const plat::RuntimeClass* C2DLineChartEx::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DLineChartEx>("C2DLineChartEx", 1, C2DLineChartSkeletonEx::Class());
    return &cls;
}
