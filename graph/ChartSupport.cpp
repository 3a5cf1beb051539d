#include "graph/ChartSupport.h"

#include "graph/Axis.h"
#include "graph/DrawHelpers.h"
#include "graph/Graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace graph::charts {

C2DPoint ToScale(const CAxis& x, const CAxis& y, const C2DPoint& p)
{
    return C2DPoint(x.ToScale(p.X()), y.ToScale(p.Y()));
}

C2DPoint FromScale(const CAxis& x, const CAxis& y, const C2DPoint& p)
{
    return C2DPoint(x.FromScale(p.X()), y.FromScale(p.Y()));
}

QPoint ScaleToScreen(const CAxis& x, const CAxis& y, const C2DPoint& p)
{
    return QPoint(x.ScaleToScreen(p.X()), y.ScaleToScreen(p.Y()));
}

QPoint ValueToScreen(const CAxis& x, const CAxis& y, const C2DPoint& p)
{
    return QPoint(x.ValueToScreen(p.X()), y.ValueToScreen(p.Y()));
}

C2DPoint ScreenToValue(const CAxis& x, const CAxis& y, QPoint p)
{
    return C2DPoint(x.ScreenToValue(p.x()), y.ScreenToValue(p.y()));
}

bool IsFinite(const C2DPoint& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y());
}

bool InRange(const CAxis& x, const CAxis& y, const C2DPoint& p)
{
    return x.IsInRange(p.X()) && y.IsInRange(p.Y());
}

bool InsideInclusive(const plat::Rect& rect, QPoint p)
{
    const plat::Rect r = rect.Normalized();
    return p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom;
}

void HitOutputs::Reset()
{
    nearest = QPoint(-1, -1);
    distance = DBL_MAX;
    nearestValue = C2DPoint(-1.0, -1.0);
    index = -1;
}

void HitOutputs::Offer(QPoint at, double d, const C2DPoint& value, int i)
{
    if (d < distance) {
        nearest = at;
        distance = d;
        nearestValue = value;
        index = i;
    }
}

double HitOutputs::DistanceTo(QPoint at) const
{
    return HimetricDistance(dc, point.x(), point.y(), at.x(), at.y());
}

SearchBox MakeSearchBox(const plat::DC& dc, const CAxis& x, const CAxis& y, const plat::Rect& plot, QPoint p)
{
    const QSize half = graph::HimetricToLogical(dc, kSearchHimetric, kSearchHimetric);
    const int w = std::abs(half.width());
    const int h = std::abs(half.height());
    const int left = std::max(plot.left, p.x() - w);
    const int right = std::min(plot.right, p.x() + w);
    const int top = std::max(std::min(plot.top, plot.bottom), p.y() - h);
    const int bottom = std::min(std::max(plot.top, plot.bottom), p.y() + h);
    SearchBox box{x.ScreenToScale(left), x.ScreenToScale(right), y.ScreenToScale(top),
                  y.ScreenToScale(bottom)};
    if (box.x1 > box.x2)
        std::swap(box.x1, box.x2);
    if (box.y1 > box.y2)
        std::swap(box.y1, box.y2);
    return box;
}

void HitSegment(HitOutputs& out, const CAxis& x, const CAxis& y, const SearchBox& box, const C2DPoint& prev,
                const C2DPoint& cur)
{
    C2DPoint a = ToScale(x, y, prev);
    C2DPoint b = ToScale(x, y, cur);
    if (!IsFinite(a) || !IsFinite(b))
        return;
    if (!ClipSegment(a, b, box.x1, box.x2, box.y1, box.y2))
        return;
    const QPoint pa = ScaleToScreen(x, y, a);
    const QPoint pb = ScaleToScreen(x, y, b);
    if (pa == pb) {
        out.Offer(pa, out.DistanceTo(pa), FromScale(x, y, a), -1);
        return;
    }
    const double bx = pb.x() - pa.x();
    const double by = pb.y() - pa.y();
    const double t = (bx * (out.point.x() - pa.x()) + by * (out.point.y() - pa.y())) / (bx * bx + by * by);
    if (t >= 0.0 && t <= 1.0) {
        const QPoint foot(pa.x() + static_cast<int>(t * bx), pa.y() + static_cast<int>(t * by));
        out.Offer(foot, out.DistanceTo(foot), FromScale(x, y, a + (b - a) * t), -1);
        return;
    }
    out.Offer(pa, out.DistanceTo(pa), FromScale(x, y, a), -1);
    out.Offer(pb, out.DistanceTo(pb), FromScale(x, y, b), -1);
}

std::unique_ptr<C2DPointArray> CopyPoints(const C2DPointSkeleton& graph)
{
    auto points = std::make_unique<C2DPointArray>();
    const int count = graph.GetPointCount();
    points->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points->push_back(std::make_unique<C2DPoint>(graph.GetPoint(i)));
    return points;
}

plat::Pen ChartPen(const plat::DC& dc, int penWidth, COLORREF color)
{
    return graph::HimetricPen(dc, PS_SOLID, penWidth, dc.GetNearestColor(color));
}

} // namespace graph::charts
