#pragma once
// Drawing pieces of the cooling devices' symbols that the device context does not offer as such:
// hatched rectangles and pie sectors. Each leaves the context as it found it.

#include "platform/core/PlatformTypes.h"

namespace plat {
class DC;
struct Rect;
} // namespace plat

namespace cooling {

// The rectangle filled with the colour.
void FillRect(plat::DC& dc, const plat::Rect& rect, COLORREF colour);
// Upward diagonal hatch lines (lower left to upper right, 8 units apart) of the colour over the
// rectangle; the rectangle's own pixels between them stay as they were.
void HatchRect(plat::DC& dc, const plat::Rect& rect, COLORREF colour);
// The rectangle outlined with a pen of the width and colour and filled with the fill colour.
void FramedRect(plat::DC& dc, const plat::Rect& rect, int penWidth, COLORREF pen, COLORREF fill);
// An ellipse in the box outlined with a pen of the width and colour, filled or not.
void FramedEllipse(plat::DC& dc, const plat::Rect& box, int penWidth, COLORREF pen, COLORREF fill);
void HollowEllipse(plat::DC& dc, const plat::Rect& box, int penWidth, COLORREF pen);
// A vertical line of width 1.
void VerticalLine(plat::DC& dc, int x, int y1, int y2, COLORREF colour);
// The sector of the ellipse in the box from the start angle (degrees, counter-clockwise from the
// positive x axis) over the span, filled with the fill colour, its arc and both radius lines in the
// outline colour; a span of 360 or more is the whole ellipse.
void Pie(plat::DC& dc, const plat::Rect& box, int startDegrees, int spanDegrees, COLORREF fill,
         COLORREF outline);

} // namespace cooling
