/*
 * Draws a graph's points as a clipped polyline with marks, finds the point nearest to a position,
 * and archives the graph with its mark. Draw sets up the axis mapping, the pen and the mark
 * colour, then either hands over to DrawBatched or paints point by point. Both paths scale the
 * segment ends, clip them against the scaled axis limits and then convert them to screen
 * positions, so these steps cannot be swapped. Points come through GetPointCount and GetPoint.
 * HitTest walks them under the same kind of mapping, while IntersectsRect compares unscaled
 * values.
 */
#include "graph/LineChart.h"

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/DrawHelpers.h"
#include "graph/Mark.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <vector>

using namespace graph::charts;

namespace {

constexpr std::uint8_t kLineSkeletonVersion = 1;
// Marks of a legend sample stand 5 mm apart.
constexpr int kSampleMarkStepHimetric = 500;

// Gives the mark a colour for as long as it lives.
class ScopedMarkColor {
public:
    // The mark is held by reference and must outlive this object; the saved colour returns on
    // every way out of the scope.
    ScopedMarkColor(CMark& mark, COLORREF color) : m_mark(mark), m_saved(mark.GetColor())
    {
        mark.SetColor(color);
    }
    ~ScopedMarkColor() { m_mark.SetColor(m_saved); }
    ScopedMarkColor(const ScopedMarkColor&) = delete;
    ScopedMarkColor& operator=(const ScopedMarkColor&) = delete;

private:
    CMark& m_mark;
    COLORREF m_saved;
};

// CAxis::ScaleToScreen with the axis' mapping read once: the same arithmetic, without a call and
// the scaling of the minimum at every point.
class ScreenAxis {
public:
    // Takes a snapshot of the axis, so it must be built after the axis has been mapped to the plot
    // and is stale once that mapping changes.
    explicit ScreenAxis(const CAxis& axis)
        : m_start(axis.GetScreenRange().start), m_end(axis.GetScreenRange().end),
          m_scale(axis.GetScreenScale()), m_scaledMin(axis.ToScale(axis.GetMin()))
    {
    }
    int operator()(double scaled) const
    {
        // A zero scale cannot place a value, so every value lands in the middle: a range of 100 to
        // 300 gives 200.
        if (m_scale == 0.0)
            return Trunc((static_cast<double>(m_start) + m_end) / 2);
        // The offset is truncated before the start is added, and the order matters for negative
        // offsets: start 100 and offset -12.7 give 88, while truncating the sum 87.3 would give
        // 87.
        return Trunc(m_start + std::trunc(CAxis::ScaledOffset(scaled, m_scaledMin, m_scale)));
    }

private:
    static int Trunc(double v)
    {
        // Converting NaN or a value outside the int range to int is undefined in C++, so NaN
        // becomes 0 and large values stop at the int limits.
        if (std::isnan(v))
            return 0;
        if (v >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (v <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(v);
    }

    int m_start;
    int m_end;
    double m_scale;
    double m_scaledMin;
};

// Whether painting the same pixels again leaves them as they are: no XOR, no antialiasing, no
// transparency.
bool PaintsOpaquely(const QPainter& painter)
{
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           !painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1.0;
}

} // namespace

// ---- C2DLineChartSkeleton ----

C2DLineChartSkeleton::C2DLineChartSkeleton() : m_mark(std::make_unique<CMark>()) {}

C2DLineChartSkeleton::C2DLineChartSkeleton(const C2DLineChartSkeleton& other)
    : C2DPointSkeleton(other), m_connectPoints(other.m_connectPoints), m_mark(other.m_mark->Clone()),
      m_pointSearch(other.m_pointSearch)
{
}

C2DLineChartSkeleton& C2DLineChartSkeleton::operator=(const C2DLineChartSkeleton& other)
{
    if (this == &other)
        return *this;
    // The base assignment does not know the members of this class, so they follow one by one. The
    // mark is cloned because each chart owns its own; sharing it would let one chart recolour the
    // other's.
    C2DPointSkeleton::operator=(other);
    m_mark = other.m_mark->Clone();
    m_connectPoints = other.m_connectPoints;
    m_pointSearch = other.m_pointSearch;
    return *this;
}

C2DLineChartSkeleton::~C2DLineChartSkeleton() = default;

const plat::RuntimeClass* C2DLineChartSkeleton::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DLineChartSkeleton>("C2DLineChartSkeleton", 0xFFFF,
                                                                           C2DPointSkeleton::Class());
    return &cls;
}

void C2DLineChartSkeleton::Serialize(plat::Archive& ar)
{
    C2DGraph::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kLineSkeletonVersion);
        ar.WriteBool(m_connectPoints);
        ar.WriteObject(m_mark.get());
        ar.WriteInt32(m_pointSearch);
        return;
    }
    ar.ReadVersionByte(kLineSkeletonVersion);
    // The flag is read as a 32-bit number, and any value but 0 counts as true.
    m_connectPoints = ar.ReadInt32() != 0;
    // The chart always keeps a mark: a default one stands until the stored mark has been read.
    m_mark = std::make_unique<CMark>();
    m_mark = ar.ReadObjectOf<CMark>();
    m_pointSearch = ar.ReadInt32();
}

void C2DLineChartSkeleton::SetData(const graph::_2D_GRAPH_DATA& data)
{
    // The base part goes first; the settings after it pass through the virtual setters, so a
    // derived class that overrides one sees the new value.
    C2DPointSkeleton::SetData(data);
    SetConnectPoints(data.connectPoints);
    SetMarkType(data.markType);
    SetMarkColor(data.markColor);
    SetMarkSize(data.markWidth, data.markHeight);
    m_pointSearch = 0;
}

void C2DLineChartSkeleton::SetMarkType(int type)
{
    m_mark->SetType(type);
}

int C2DLineChartSkeleton::GetMarkType() const
{
    return m_mark->GetType();
}

void C2DLineChartSkeleton::SetMarkColor(COLORREF color)
{
    m_mark->SetColor(color);
}

COLORREF C2DLineChartSkeleton::GetMarkColor(const plat::DC* dc, bool pure) const
{
    return pure ? m_mark->GetColor() : DrawingColor(m_mark->GetColor(), dc);
}

void C2DLineChartSkeleton::SetMarkSize(int width, int height)
{
    m_mark->SetSize(width, height);
}

void C2DLineChartSkeleton::GetMarkSize(int& width, int& height) const
{
    const QSize size = m_mark->GetSize();
    width = size.width();
    height = size.height();
}

void C2DLineChartSkeleton::Draw(plat::DC& dc, const plat::Rect& plot)
{
    C2DGraph::Draw(dc, plot);
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis)
        return;
    const CAxis& x = *xAxis;
    const CAxis& y = *yAxis;
    // Has to be in place before any conversion to screen positions, and lasts until Draw returns.
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    // The limits are scaled because the segments are clipped after ToScale; unscaled limits would
    // not match them.
    const double xMin = x.ToScale(x.GetMin());
    const double xMax = x.ToScale(x.GetMax());
    const double yMin = y.ToScale(y.GetMin());
    const double yMax = y.ToScale(y.GetMax());

    graph::ScopedPen pen(dc, ChartPen(dc, GetPenWidth(), GetColor(&dc, false)));
    ResetLineStyle();
    // From here on the mark's own colour is the one to draw with, and DrawBatched relies on that
    // when it reads mark.GetColor().
    ScopedMarkColor markColor(*m_mark, GetMarkColor(&dc, false));
    const CMark& mark = *m_mark;
    // The exact type is compared because a class derived from CMark may draw something else, which
    // the batching rules do not cover.
    if (DrawsPlainLines() && typeid(mark) == typeid(CMark) && PaintsOpaquely(dc.Painter())) {
        DrawBatched(dc, x, y, xMin, xMax, yMin, yMax);
        return;
    }

    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (i > 0) {
            C2DPoint a = ToScale(x, y, prev);
            C2DPoint b = ToScale(x, y, cur);
            // A segment with an end that has no finite scaled value is left out, which leaves a
            // gap in the curve. ClipSegment cuts a and b themselves, so they are copies and prev
            // stays whole for the mark.
            if (m_connectPoints && IsFinite(a) && IsFinite(b) && ClipSegment(a, b, xMin, xMax, yMin, yMax)) {
                const QPoint pa = ScaleToScreen(x, y, a);
                const QPoint pb = ScaleToScreen(x, y, b);
                DrawLine(dc, pa.x(), pa.y(), pb.x(), pb.y());
            }
            // The mark goes over both segments that meet at its point.
            if (InRange(x, y, prev))
                m_mark->Draw(dc, ValueToScreen(x, y, prev));
        }
        prev = cur;
    }
    // The loop draws each mark one step late, so the last point is still open here. With a single
    // point this is the whole drawing; with none, prev holds no point of the graph and is skipped.
    if (count > 0 && InRange(x, y, prev))
        m_mark->Draw(dc, ValueToScreen(x, y, prev));
}

bool C2DLineChartSkeleton::DrawsPlainLines() const
{
    // Compares the exact class, so a class derived from C2DLineChart gets false and the general
    // loop unless it overrides this.
    return typeid(*this) == typeid(C2DLineChart);
}

void C2DLineChartSkeleton::DrawBatched(plat::DC& dc, const CAxis& x, const CAxis& y, double xMin, double xMax,
                                       double yMin, double yMax)
{
    // Painting is opaque, so a pixel shows what was painted on it last. A mark painted again at
    // the same place before anything else could show through it leaves the same pixels whatever
    // was drawn in between; and where lines and marks share one colour, the order of painting
    // does not matter at all. Either way the pixels are those of the general loop in Draw.
    const plat::Mapping& mapping = dc.GetMapping();
    CMark& mark = *m_mark;
    const bool oneColourMark = mark.IsOneColour();
    // A mark that is neither of one colour nor a bitmap type paints nothing, so it is not
    // collected and does not break up the line batches.
    const bool marksDrawn = oneColourMark || mark.GetType() >= CMark::FirstBitmapType;
    // Compares the colours as the device shows them: two different values that it maps to one
    // colour can still be batched together.
    const bool together =
        oneColourMark && dc.GetNearestColor(GetColor(&dc, false)) == dc.GetNearestColor(mark.GetColor());

    const int count = GetPointCount();
    std::vector<QPoint> ends;
    // Each segment adds two ends; a dashed line can need more, and the vector then grows.
    ends.reserve(static_cast<std::size_t>(std::max(count, 1)) * 2);
    std::vector<QPoint> marks;
    auto flushLines = [&] {
        dc.LineSegments(ends);
        ends.clear();
    };
    auto addLine = [&](QPoint a, QPoint b) {
        // The same line twice in a row paints the same pixels once.
        const std::size_t n = ends.size();
        // With a line style the repeat has to stay, because the dash pattern moves on with each
        // line and the second pass may fill the gaps of the first.
        if (!GetLineStyle() && n >= 2 && ends[n - 2] == a && ends[n - 1] == b)
            return;
        AddLine(mapping, ends, a.x(), a.y(), b.x(), b.y());
    };
    const bool spokes = mark.GetType() == CMark::Asterisk;
    QPoint lastDevice;
    QPoint lastLogical;
    std::vector<QPoint> single(1);
    // The mark at `at`; `next` is where the next mark goes, when there is one.
    auto addMark = [&](QPoint at, const QPoint* next) {
        if (together) {
            // Marks on one device pixel paint the same pixels (an asterisk only at one point).
            if (!marks.empty() && at == lastLogical)
                return;
            const QPoint device = mapping.LPtoDP(at);
            // Compares with the mark before it, so just runs of repeats are dropped. If three
            // points in a row fall on device pixel (40, 70), one mark is kept; a later return to
            // that pixel adds another.
            if (marks.empty() || (spokes ? marks.back() != at : device != lastDevice))
                marks.push_back(at);
            lastDevice = device;
            lastLogical = at;
            return;
        }
        // Returning before the flush keeps the current line batch open, which is where dense
        // curves gain.
        if (oneColourMark && next && mark.SamePixels(mapping, *next, at))
            return; // painted over again by the next one
        // The lines gathered so far include both segments that meet at this point, and they must
        // be painted before the mark so that it lies on top.
        flushLines();
        if (oneColourMark) {
            single[0] = at;
            mark.DrawMany(dc, single);
        } else {
            mark.Draw(dc, at);
        }
    };

    const ScreenAxis screenX(x);
    const ScreenAxis screenY(y);
    auto toScreen = [&](const C2DPoint& scaled) { return QPoint(screenX(scaled.X()), screenY(scaled.Y())); };
    C2DPoint prevScaled;
    bool prevIn = false;
    QPoint prevScreen;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        const C2DPoint curScaled = ToScale(x, y, cur);
        const bool curIn = marksDrawn && InRange(x, y, cur);
        // The mark's place is the value's place: ValueToScreen scales the value as ToScale does.
        const QPoint curScreen = curIn ? toScreen(curScaled) : QPoint();
        if (i > 0) {
            C2DPoint a = prevScaled;
            C2DPoint b = curScaled;
            if (m_connectPoints && IsFinite(a) && IsFinite(b) && ClipSegment(a, b, xMin, xMax, yMin, yMax))
                addLine(toScreen(a), toScreen(b));
            // The mark waits until the segment leaving its point has been added. It learns of the
            // next mark just when that one will be drawn; otherwise it could be left out with
            // nothing painted over it.
            if (prevIn)
                addMark(prevScreen, curIn ? &curScreen : nullptr);
        }
        prevScaled = curScaled;
        prevIn = curIn;
        prevScreen = curScreen;
    }
    if (count > 0 && prevIn)
        addMark(prevScreen, nullptr);
    // Remaining lines go out before the collected marks, which must end up on top.
    flushLines();
    if (together)
        mark.DrawMany(dc, marks);
}

void C2DLineChartSkeleton::DrawLegendSample(plat::DC& dc, const plat::Rect& sample)
{
    const bool wasSelected = IsSelected();
    // A selected graph may be drawn in another colour, so the flag is cleared before the colours
    // are asked for and put back after the pen and mark colour have been released.
    SetSelectedFlag(false);
    const int y = (sample.top + sample.bottom) / 2;
    {
        graph::ScopedPen pen(dc, ChartPen(dc, GetPenWidth(), GetColor(&dc, false)));
        if (m_connectPoints) {
            ResetLineStyle();
            DrawLine(dc, sample.left, y, sample.right, y);
        }
        int markWidth = 0;
        int markHeight = 0;
        GetMarkSize(markWidth, markHeight);
        const int halfMark = std::abs(graph::HimetricToLogical(dc, markWidth, markHeight).width()) / 2;
        const int step =
            std::abs(graph::HimetricToLogical(dc, kSampleMarkStepHimetric, kSampleMarkStepHimetric).width());
        ScopedMarkColor markColor(*m_mark, GetMarkColor(&dc, false));
        // A step that a coarse mapping rounds to nothing would never reach the end.
        if (step > 0) {
            // Marks keep half their width away from both ends. With left 0, right 100, half mark 8
            // and step 25 they stand at 8, 33, 58 and 83; a sample no wider than one mark gets
            // none.
            for (int x = sample.left + halfMark; x < sample.right - halfMark; x += step)
                m_mark->Draw(dc, QPoint(x, y));
        }
    }
    SetSelectedFlag(wasSelected);
}

C2DGraph* C2DLineChartSkeleton::HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest,
                                        double& distance, C2DPoint& nearestValue, int& index)
{
    HitOutputs out{dc, point, nearest, distance, nearestValue, index};
    // The outputs are reset before the first return, so a caller gets defined values even without
    // axes.
    out.Reset();
    CAxis* xAxis = GetXAxis();
    CAxis* yAxis = GetYAxis();
    if (!xAxis || !yAxis)
        return nullptr;
    const CAxis& x = *xAxis;
    const CAxis& y = *yAxis;
    graph::ScopedAxisMapping mapping(*xAxis, *yAxis, plot);
    const SearchBox box = MakeSearchBox(dc, x, y, plot, point);
    int markWidth = 0;
    int markHeight = 0;
    GetMarkSize(markWidth, markHeight);
    const double markSize = std::min(markWidth, markHeight);

    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (m_connectPoints && i > 0) {
            // A connected point is tested through the segment that ends at it. The first point has
            // no such segment and takes the branch below, so a graph with one point can still be
            // hit.
            HitSegment(out, x, y, box, prev, cur);
        } else if (InRange(x, y, cur)) {
            const QPoint q = ValueToScreen(x, y, cur);
            // The smaller side of the mark is taken off the distance, with 0 as the floor: for
            // size 150, a distance of 400 counts as 250 and one of 100 counts as 0.
            out.Offer(q, std::max(0.0, out.DistanceTo(q) - markSize), cur, i);
        }
        prev = cur;
    }
    // DBL_MAX still standing means that no point or segment was accepted.
    return distance == DBL_MAX ? nullptr : this;
}

bool C2DLineChartSkeleton::IntersectsRect(plat::DC&, CAxis&, CAxis&, double x1, double x2, double y1,
                                          double y2)
{
    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (m_connectPoints && i > 0) {
            C2DPoint a = prev;
            C2DPoint b = cur;
            // Clipping also finds a segment that crosses the rectangle with both ends outside: for
            // 0 to 10 on both axes, (-5, 5) to (15, 5) counts. The limits are plain values, so
            // nothing is scaled here, and x1 <= x2 and y1 <= y2 are expected.
            if (ClipSegment(a, b, x1, x2, y1, y2))
                return true;
        } else if (x1 <= cur.X() && cur.X() <= x2 && y1 <= cur.Y() && cur.Y() <= y2) {
            return true;
        }
        prev = cur;
    }
    return false;
}

std::unique_ptr<C2DGraph> C2DLineChartSkeleton::CreateSerializableCopy() const
{
    auto copy = std::make_unique<C2DLineChart>();
    C2DLineChartSkeleton& line = *copy;
    // Copies just the point-graph part, since this object may be a derived curve and not a
    // C2DLineChart; the line members follow by hand and the points are attached as copies.
    static_cast<C2DPointSkeleton&>(line) = *this;
    line.m_mark = m_mark->Clone();
    line.m_connectPoints = m_connectPoints;
    line.m_pointSearch = m_pointSearch;
    copy->GetPoints().Attach(CopyPoints(*this));
    return copy;
}

// ---- C2DLineChart ----

const plat::RuntimeClass* C2DLineChart::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DLineChart>("C2DLineChart", 1, C2DLineChartSkeleton::Class());
    return &cls;
}
