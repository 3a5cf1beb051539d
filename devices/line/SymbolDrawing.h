#pragma once
// Pen strokes of the ending-device and switch symbols: each keeps the device context's state as it
// found it and draws with a transparent background.

#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"

#include <QPoint>

#include <vector>

namespace devices {

// A solid polyline of the width and colour.
void DrawStroke(plat::DC& dc, const std::vector<QPoint>& points, COLORREF colour, int width = 2);
// A rectangle outlined with a solid pen of the width and colour and filled with the brush colour.
void DrawFilledRect(plat::DC& dc, const plat::Rect& rect, COLORREF outline, int width, COLORREF fill);
// An ellipse in the rectangle, outlined only.
void DrawEllipseOutline(plat::DC& dc, const plat::Rect& rect, COLORREF colour, int width);
// An ellipse in the rectangle, outlined and filled.
void DrawFilledEllipse(plat::DC& dc, const plat::Rect& rect, COLORREF outline, int width, COLORREF fill);

} // namespace devices
