#pragma once
// Pieces shared by the chart classes: conversions between data values, scale coordinates and
// logical positions of two mapped axes, the 2 mm search of the hit tests, and the chart pen.

#include "graph/Points.h"
#include "graph/Vector.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"

#include <QPoint>

#include <memory>

class CAxis;
class C2DPointSkeleton;

namespace graph::charts {

// Hit tests search a box of 2 mm around the point.
inline constexpr int kSearchHimetric = 200;

C2DPoint ToScale(const CAxis& x, const CAxis& y, const C2DPoint& p);
C2DPoint FromScale(const CAxis& x, const CAxis& y, const C2DPoint& p);
QPoint ScaleToScreen(const CAxis& x, const CAxis& y, const C2DPoint& p);
QPoint ValueToScreen(const CAxis& x, const CAxis& y, const C2DPoint& p);
C2DPoint ScreenToValue(const CAxis& x, const CAxis& y, QPoint p);
// Both coordinates finite: values a logarithmic axis cannot place have no scale coordinate.
bool IsFinite(const C2DPoint& p);
// Within both axis ranges, ends included.
bool InRange(const CAxis& x, const CAxis& y, const C2DPoint& p);
// Inside the rectangle or on its edges, whatever the order of its corners.
bool InsideInclusive(const plat::Rect& rect, QPoint p);

// The outputs of a hit test, improved only by strictly nearer places.
struct HitOutputs {
    const plat::DC& dc;
    QPoint point;
    QPoint& nearest;
    double& distance;
    C2DPoint& nearestValue;
    int& index;

    // Sets the outputs to "nothing found".
    void Reset();
    void Offer(QPoint at, double d, const C2DPoint& value, int i);
    // The distance from the searched point in 1/100 mm.
    double DistanceTo(QPoint at) const;
};

// The search box around a logical point, cut to the plot rectangle, in scale coordinates of the
// mapped axes: x1 <= x2, y1 <= y2.
struct SearchBox {
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};
SearchBox MakeSearchBox(const plat::DC& dc, const CAxis& x, const CAxis& y, const plat::Rect& plot, QPoint p);

// The segment from prev to cur (data values) clipped to the search box and offered to the outputs
// as its perpendicular foot or its nearer end, with index -1.
void HitSegment(HitOutputs& out, const CAxis& x, const CAxis& y, const SearchBox& box, const C2DPoint& prev,
                const C2DPoint& cur);

// New copies of every point of a graph, in an array for a point store to own.
std::unique_ptr<C2DPointArray> CopyPoints(const C2DPointSkeleton& graph);

// The solid pen of the charts: the width in 1/100 mm converted to logical units in x and y and
// averaged.
plat::Pen ChartPen(const plat::DC& dc, int penWidth, COLORREF color);

} // namespace graph::charts
