/*
 * Draws the lines, rectangles and ellipses of device symbols, one shape per call. Each function
 * builds a local guard that saves the context and selects pen and brush, then draws on the same
 * context; the guard's destructor puts the old state back on return. Outline shapes use the null
 * brush so that what lies beneath stays visible.
 */
#include "devices/line/SymbolDrawing.h"

namespace devices {

namespace {

// Saves the context, selects a solid pen and a brush, and restores the context afterwards.
class Stroke {
public:
    Stroke(plat::DC& dc, COLORREF colour, int width, const plat::Brush& brush)
        : m_dc(dc), m_saved(dc.SaveDC())
    {
        // The initializer list has already saved the context, so the restore undoes background
        // mode, pen and brush together.
        dc.SetBkMode(TRANSPARENT);
        dc.SelectPen(plat::Pen{PS_SOLID, width, colour, {}});
        dc.SelectBrush(brush);
    }
    ~Stroke() { m_dc.RestoreDC(m_saved); }
    Stroke(const Stroke&) = delete;
    Stroke& operator=(const Stroke&) = delete;

private:
    plat::DC& m_dc;
    int m_saved;
};

} // namespace

void DrawStroke(plat::DC& dc, const std::vector<QPoint>& points, COLORREF colour, int width)
{
    Stroke stroke(dc, colour, width, plat::Brush::Null());
    dc.Polyline(points);
}

void DrawFilledRect(plat::DC& dc, const plat::Rect& rect, COLORREF outline, int width, COLORREF fill)
{
    Stroke stroke(dc, outline, width, plat::Brush::Solid(fill));
    dc.Rectangle(rect);
}

void DrawEllipseOutline(plat::DC& dc, const plat::Rect& rect, COLORREF colour, int width)
{
    Stroke stroke(dc, colour, width, plat::Brush::Null());
    dc.Ellipse(rect);
}

void DrawFilledEllipse(plat::DC& dc, const plat::Rect& rect, COLORREF outline, int width, COLORREF fill)
{
    Stroke stroke(dc, outline, width, plat::Brush::Solid(fill));
    dc.Ellipse(rect);
}

} // namespace devices
