#include "devices/cooling/CoolingDrawing.h"

#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"

#include <QPainter>

namespace cooling {

namespace {

// Spacing of hatch lines, as the hatch brushes of the system draw them.
constexpr int kHatchPitch = 8;

// Keeps the whole state of the context for the scope.
class SavedContext {
public:
    explicit SavedContext(plat::DC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedContext() { m_dc.RestoreDC(m_level); }
    SavedContext(const SavedContext&) = delete;
    SavedContext& operator=(const SavedContext&) = delete;

private:
    plat::DC& m_dc;
    int m_level;
};

} // namespace

void FillRect(plat::DC& dc, const plat::Rect& rect, COLORREF colour)
{
    dc.FillSolidRect(rect, colour);
}

void HatchRect(plat::DC& dc, const plat::Rect& rect, COLORREF colour)
{
    const plat::Rect box = rect.Normalized();
    SavedContext saved(dc);
    dc.IntersectClipRect(box);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
    const int height = box.Height();
    for (int x = box.left - height; x < box.right; x += kHatchPitch) {
        dc.MoveTo(x, box.bottom);
        dc.LineTo(x + height, box.top);
    }
}

void FramedRect(plat::DC& dc, const plat::Rect& rect, int penWidth, COLORREF pen, COLORREF fill)
{
    SavedContext saved(dc);
    dc.SelectPen(plat::Pen{PS_SOLID, penWidth, pen, {}});
    dc.SelectBrush(plat::Brush::Solid(fill));
    dc.Rectangle(rect);
}

void FramedEllipse(plat::DC& dc, const plat::Rect& box, int penWidth, COLORREF pen, COLORREF fill)
{
    SavedContext saved(dc);
    dc.SelectPen(plat::Pen{PS_SOLID, penWidth, pen, {}});
    dc.SelectBrush(plat::Brush::Solid(fill));
    dc.Ellipse(box);
}

void HollowEllipse(plat::DC& dc, const plat::Rect& box, int penWidth, COLORREF pen)
{
    SavedContext saved(dc);
    dc.SelectPen(plat::Pen{PS_SOLID, penWidth, pen, {}});
    dc.SelectBrush(plat::Brush::Null());
    dc.Ellipse(box);
}

void VerticalLine(plat::DC& dc, int x, int y1, int y2, COLORREF colour)
{
    SavedContext saved(dc);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
    dc.MoveTo(x, y1);
    dc.LineTo(x, y2);
}

void Pie(plat::DC& dc, const plat::Rect& box, int startDegrees, int spanDegrees, COLORREF fill,
         COLORREF outline)
{
    if (spanDegrees <= 0)
        return;
    QPainter& painter = dc.Painter();
    painter.save();
    painter.setPen(QPen(plat::ToQColor(outline), 1));
    painter.setBrush(plat::ToQColor(fill));
    const QRectF device = dc.GetMapping().ToDevice(box);
    if (spanDegrees >= 360)
        painter.drawEllipse(device);
    else
        painter.drawPie(device, startDegrees * 16, spanDegrees * 16);
    painter.restore();
}

} // namespace cooling
