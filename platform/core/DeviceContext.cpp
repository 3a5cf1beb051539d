#include "platform/core/DeviceContext.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/OneLineText.h"
#include "platform/core/SymbolFont.h"
#include "platform/core/TextFit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace plat {

struct DC::State {
    Mapping mapping;
    Pen pen;
    Brush brush;
    LOGFONT font;
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    unsigned textAlign;
    QPoint position;
    bool clipping;
    QPainterPath clip;
};

DC::DC(QPainter& painter) : m_painter(painter)
{
    if (QPaintDevice* device = painter.device())
        m_mapping = Mapping(*device);
    SetFaceName(m_font, "System");
    m_font.lfWeight = FW_NORMAL;
}

DC::~DC() = default;

int DC::GetDeviceCaps(int index) const
{
    const QPaintDevice* device = m_painter.device();
    switch (index) {
    case LOGPIXELSX:
        return m_mapping.DpiX();
    case LOGPIXELSY:
        return m_mapping.DpiY();
    case HORZRES:
        return device ? device->width() : 0;
    case VERTRES:
        return device ? device->height() : 0;
    case HORZSIZE:
        return device ? MulDiv(device->width(), 254, m_mapping.DpiX() * 10) : 0;
    case VERTSIZE:
        return device ? MulDiv(device->height(), 254, m_mapping.DpiY() * 10) : 0;
    default:
        return 0;
    }
}

Pen DC::SelectPen(const Pen& pen)
{
    Pen old = m_pen;
    m_pen = pen;
    return old;
}

Brush DC::SelectBrush(const Brush& brush)
{
    Brush old = m_brush;
    m_brush = brush;
    return old;
}

LOGFONT DC::SelectFont(const LOGFONT& font)
{
    LOGFONT old = m_font;
    m_font = font;
    return old;
}

COLORREF DC::SetTextColor(COLORREF color)
{
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF DC::SetBkColor(COLORREF color)
{
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

int DC::SetBkMode(int mode)
{
    int old = m_bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_bkMode = mode;
    return old;
}

unsigned DC::SetTextAlign(unsigned flags)
{
    unsigned old = m_textAlign;
    m_textAlign = flags;
    return old;
}

int DC::SaveDC()
{
    m_saved.push_back(State{m_mapping, m_pen, m_brush, m_font, m_textColor, m_bkColor, m_bkMode, m_textAlign,
                            m_position, m_painter.hasClipping(), m_painter.clipPath()});
    return static_cast<int>(m_saved.size());
}

bool DC::RestoreDC(int saved)
{
    if (m_saved.empty())
        return false;
    std::size_t level = saved < 0 ? m_saved.size() : static_cast<std::size_t>(saved);
    if (level == 0 || level > m_saved.size())
        return false;
    State state = m_saved[level - 1];
    m_saved.resize(level - 1);
    m_mapping = state.mapping;
    m_pen = state.pen;
    m_brush = state.brush;
    m_font = state.font;
    m_textColor = state.textColor;
    m_bkColor = state.bkColor;
    m_bkMode = state.bkMode;
    m_textAlign = state.textAlign;
    m_position = state.position;
    if (state.clipping)
        m_painter.setClipPath(state.clip);
    else
        m_painter.setClipping(false);
    return true;
}

void DC::IntersectClipRect(const Rect& rect)
{
    QRectF device = m_mapping.ToDevice(rect);
    m_painter.setClipRect(device, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void DC::SelectClipRect(const Rect* rect)
{
    if (!rect) {
        m_painter.setClipping(false);
        return;
    }
    m_painter.setClipRect(m_mapping.ToDevice(*rect), Qt::ReplaceClip);
}

const QTransform& DC::DeviceTransform() const
{
    // The mapping is a plain value that callers change through GetMapping(); the transformation
    // is built again whenever its origins or extents differ from those it was built from.
    TransformCache& cache = m_transformCache;
    const Mapping& m = m_mapping;
    if (!cache.valid || cache.windowOrg != m.GetWindowOrg() || cache.viewportOrg != m.GetViewportOrg() ||
        cache.windowExt != m.GetWindowExt() || cache.viewportExt != m.GetViewportExt()) {
        cache.valid = true;
        cache.windowOrg = m.GetWindowOrg();
        cache.viewportOrg = m.GetViewportOrg();
        cache.windowExt = m.GetWindowExt();
        cache.viewportExt = m.GetViewportExt();
        cache.transform = m.Transform();
        (void)cache.transform.type(); // classified once, not at every point
    }
    return cache.transform;
}

QPointF DC::Device(int x, int y) const
{
    return DeviceTransform().map(QPointF(x, y));
}

QRectF DC::DeviceRect(const Rect& rect) const
{
    // As Mapping::ToDevice, with the kept transformation.
    const QTransform& transform = DeviceTransform();
    return QRectF(transform.map(QPointF(rect.left, rect.top)),
                  transform.map(QPointF(rect.right, rect.bottom)))
        .normalized();
}

void DC::ApplyPen()
{
    const double scale = m_mapping.PixelsPerLogicalUnitX();
    PenCache& cache = m_penCache;
    if (cache.valid && cache.scale == scale && cache.pen == m_pen) {
        m_painter.setPen(cache.qpen);
        return;
    }
    QPen pen(Qt::NoPen);
    if (m_pen.style != PS_NULL) {
        double width = m_pen.width <= 0 ? 1.0 : std::max(1.0, m_pen.width * scale);
        pen = QPen(ToQColor(m_pen.color), width);
        pen.setCapStyle(m_pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        switch (m_pen.style) {
        case PS_DASH:
            pen.setStyle(Qt::DashLine);
            break;
        case PS_DOT:
            pen.setStyle(Qt::DotLine);
            break;
        case PS_DASHDOT:
            pen.setStyle(Qt::DashDotLine);
            break;
        case PS_DASHDOTDOT:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case PS_USERSTYLE: {
            QList<qreal> pattern;
            for (int length : m_pen.userDashes)
                pattern << std::max(0.1, length * scale / width);
            if (pattern.size() % 2 == 1)
                pattern << pattern.back();
            if (pattern.isEmpty())
                pen.setStyle(Qt::SolidLine);
            else
                pen.setDashPattern(pattern);
            break;
        }
        default:
            pen.setStyle(Qt::SolidLine);
            break;
        }
    }
    cache.valid = true;
    cache.scale = scale;
    cache.pen = m_pen;
    cache.qpen = pen;
    m_painter.setPen(cache.qpen);
}

bool DC::ThinPen() const
{
    const QPen& pen = m_painter.pen();
    return pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 &&
           !m_painter.testRenderHint(QPainter::Antialiasing);
}

const QImage& DC::PatternFor(const Brush& brush)
{
    // Charts fill many areas in a row with one brush: the image is built once per brush and colours.
    PatternCache& cache = m_patternCache;
    if (cache.image.isNull() || cache.pattern != brush.pattern || cache.textColor != m_textColor ||
        cache.bkColor != m_bkColor) {
        cache.pattern = brush.pattern;
        cache.textColor = m_textColor;
        cache.bkColor = m_bkColor;
        cache.image = PatternImage(brush.pattern, m_textColor, m_bkColor);
    }
    return cache.image;
}

void DC::ApplyBrush(const Brush& brush)
{
    switch (brush.kind) {
    case Brush::Kind::Null:
        m_painter.setBrush(Qt::NoBrush);
        break;
    case Brush::Kind::Solid:
        if (!m_brushCache.valid || m_brushCache.color != brush.color) {
            m_brushCache.valid = true;
            m_brushCache.color = brush.color;
            m_brushCache.qbrush = QBrush(ToQColor(brush.color));
        }
        m_painter.setBrush(m_brushCache.qbrush);
        break;
    case Brush::Kind::Pattern:
        m_painter.setBrush(QBrush(PatternFor(brush)));
        break;
    }
}

namespace {

// Qt's raster engine hands every batch of 96 or more spans of a textured fill to its thread pool
// and waits for it; for the tall, narrow areas of column charts the hand-over costs far more than
// the fill. Pattern fills of a raster device are therefore made in bands of fewer scan lines.
// Each band is clipped on whole device rows, so every pixel is decided exactly as in one fill.
constexpr int kPatternBandRows = 64;

// The part of the device the painter can still paint on, when fills there may be made in bands.
bool BandArea(const QPainter& painter, QRect& area)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device ||
        !painter.deviceTransform().isIdentity())
        return false;
    area = QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    return true;
}

// Whether a set pixel of the pattern at a device position (the pattern repeats from the origin,
// as a texture brush does).
bool PatternBitAt(const Pattern8x8& pattern, int x, int y)
{
    const int row = ((y % 8) + 8) % 8;
    const int col = ((x % 8) + 8) % 8;
    return (pattern[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
}

// The part of the painter's coordinates that can show anything: the device, within the clip.
QRect PaintableArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return QRect();
    const QRectF whole(0, 0, device->width(), device->height());
    QRect area = painter.worldTransform().inverted().mapRect(whole).toAlignedRect();
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}

// The pixels of `area` that a raster fill of the polygon paints (centre inside, odd-even rule) and
// where the pattern has a clear bit (its text colour), as rectangles: runs along a row, and a run
// over the same columns in the rows below it as one rectangle. The shape is cut here rather than
// by clipping, which not every vector device keeps.
QPainterPath PatternInk(const QPolygonF& polygon, const Pattern8x8& pattern, const QRect& area)
{
    QPainterPath ink;
    // Cut in floating point first: a polygon may reach far past what whole pixels can number.
    const QRect rows = (polygon.boundingRect() & QRectF(area)).toAlignedRect() & area;
    if (rows.isEmpty() || polygon.size() < 3)
        return ink;
    std::vector<QRect> rects;
    std::map<std::pair<int, int>, std::size_t> open;
    std::map<std::pair<int, int>, std::size_t> next;
    std::vector<double> crossings;
    const auto addRun = [&](int y, int first, int end) {
        const std::pair<int, int> key(first, end);
        const auto above = open.find(key);
        if (above != open.end()) {
            rects[above->second].setBottom(y);
            next[key] = above->second;
            return;
        }
        rects.emplace_back(first, y, end - first, 1);
        next[key] = rects.size() - 1;
    };
    const double left = rows.left();
    const double right = rows.left() + rows.width();
    for (int y = rows.top(); y < rows.top() + rows.height(); ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            if ((a.y() <= centre) != (b.y() <= centre))
                crossings.push_back(a.x() + (centre - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        std::sort(crossings.begin(), crossings.end());
        next.clear();
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Columns whose centre lies in [crossings[k], crossings[k + 1]).
            const int first = static_cast<int>(std::ceil(std::clamp(crossings[k] - 0.5, left, right)));
            const int end = static_cast<int>(std::ceil(std::clamp(crossings[k + 1] - 0.5, left, right)));
            for (int x = first; x < end;) {
                if (PatternBitAt(pattern, x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < end && !PatternBitAt(pattern, x, y))
                    ++x;
                addRun(y, start, x);
            }
        }
        std::swap(open, next);
    }
    for (const QRect& r : rects)
        ink.addRect(QRectF(r));
    return ink;
}

} // namespace

bool DC::FillsPatternAsShapes(const Brush& brush) const
{
    // Qt's SVG writer leaves texture brushes out: the shape would come out unfilled.
    const QPaintEngine* engine = m_painter.paintEngine();
    return brush.kind == Brush::Kind::Pattern && engine && engine->type() == QPaintEngine::SVG;
}

void DC::FillPatternAsShapes(const QPolygonF& polygon, const Brush& brush)
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(m_bkColor));
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    const QPainterPath ink = PatternInk(polygon, brush.pattern, PaintableArea(m_painter));
    if (!ink.isEmpty())
        m_painter.fillPath(ink, ToQColor(m_textColor));
    m_painter.restore();
}

void DC::DrawPolygonFill(const QPolygonF& polygon, const Brush& brush)
{
    if (FillsPatternAsShapes(brush)) {
        FillPatternAsShapes(polygon, brush);
        return;
    }
    QRect area;
    if (brush.kind != Brush::Kind::Pattern || !BandArea(m_painter, area)) {
        m_painter.drawPolygon(polygon, Qt::OddEvenFill);
        return;
    }
    // Rows outside the area are never painted, however far the polygon reaches.
    const QRectF bounds = polygon.boundingRect();
    const double first = area.top();
    const double end = area.top() + area.height();
    const int top = static_cast<int>(std::clamp(std::floor(bounds.top()) - 1.0, first, end));
    const int bottom = static_cast<int>(std::clamp(std::ceil(bounds.bottom()) + 1.0, first, end));
    if (bottom - top <= kPatternBandRows) {
        m_painter.drawPolygon(polygon, Qt::OddEvenFill);
        return;
    }
    for (int row = top; row < bottom; row += kPatternBandRows) {
        m_painter.save();
        m_painter.setClipRect(QRect(area.left(), row, area.width(), kPatternBandRows), Qt::IntersectClip);
        m_painter.drawPolygon(polygon, Qt::OddEvenFill);
        m_painter.restore();
    }
}

QPoint DC::MoveTo(int x, int y)
{
    QPoint old = m_position;
    m_position = QPoint(x, y);
    return old;
}

void DC::LineTo(int x, int y)
{
    ApplyPen();
    m_painter.drawLine(Device(m_position.x(), m_position.y()), Device(x, y));
    m_position = QPoint(x, y);
}

void DC::Polyline(const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points)
        polygon << Device(p.x(), p.y());
    ApplyPen();
    m_painter.drawPolyline(polygon);
}

void DC::LineSegments(const std::vector<QPoint>& ends)
{
    const std::size_t count = ends.size() / 2;
    if (count == 0)
        return;
    ApplyPen();
    m_position = ends[2 * count - 1];
    if (!ThinPen()) {
        // A wide pen strokes a batch as one outline: one line at a time keeps each as LineTo.
        for (std::size_t i = 0; i < count; ++i) {
            const QPoint& a = ends[2 * i];
            const QPoint& b = ends[2 * i + 1];
            m_painter.drawLine(QLineF(Device(a.x(), a.y()), Device(b.x(), b.y())));
        }
        return;
    }
    // A thin pen draws a batch of lines one by one, except that a line running the opposite way
    // of the line before it gains an end pixel. Lines are therefore batched by the signs of their
    // horizontal and vertical extents, so that no line in a batch runs against another; all are
    // in one colour, so the order of the batches does not change the pixels.
    for (auto& group : m_lineGroups)
        group.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const QPoint& a = ends[2 * i];
        const QPoint& b = ends[2 * i + 1];
        const QLineF line(Device(a.x(), a.y()), Device(b.x(), b.y()));
        const int sx = (line.x2() > line.x1()) - (line.x2() < line.x1());
        const int sy = (line.y2() > line.y1()) - (line.y2() < line.y1());
        m_lineGroups[static_cast<std::size_t>((sx + 1) * 3 + sy + 1)].push_back(line);
    }
    for (const auto& group : m_lineGroups)
        if (!group.empty())
            m_painter.drawLines(group.data(), static_cast<int>(group.size()));
}

void DC::Polygon(const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points)
        polygon << Device(p.x(), p.y());
    ApplyPen();
    if (FillsPatternAsShapes(m_brush)) {
        FillPatternAsShapes(polygon, m_brush);
        m_painter.setBrush(Qt::NoBrush);
    } else {
        ApplyBrush(m_brush);
    }
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void DC::Rectangle(const Rect& rect)
{
    ApplyPen();
    const QRectF device = DeviceRect(rect);
    if (FillsPatternAsShapes(m_brush)) {
        FillPatternAsShapes(QPolygonF(device), m_brush);
        m_painter.setBrush(Qt::NoBrush);
    } else {
        ApplyBrush(m_brush);
    }
    m_painter.drawRect(device);
}

void DC::Rectangles(const std::vector<Rect>& rects)
{
    if (rects.empty())
        return;
    m_rectBuffer.clear();
    m_rectBuffer.reserve(rects.size());
    for (const Rect& rect : rects)
        m_rectBuffer.push_back(DeviceRect(rect));
    ApplyPen();
    if (FillsPatternAsShapes(m_brush)) {
        for (const QRectF& device : m_rectBuffer)
            FillPatternAsShapes(QPolygonF(device), m_brush);
        m_painter.setBrush(Qt::NoBrush);
    } else {
        ApplyBrush(m_brush);
    }
    m_painter.drawRects(m_rectBuffer.data(), static_cast<int>(m_rectBuffer.size()));
}

void DC::Ellipse(const Rect& rect)
{
    ApplyPen();
    const QRectF device = DeviceRect(rect);
    if (FillsPatternAsShapes(m_brush)) {
        QPainterPath ellipse;
        ellipse.addEllipse(device);
        FillPatternAsShapes(ellipse.toFillPolygon(), m_brush);
        m_painter.setBrush(Qt::NoBrush);
    } else {
        ApplyBrush(m_brush);
    }
    m_painter.drawEllipse(device);
}

void DC::FillRect(const Rect& rect, const Brush& brush)
{
    if (brush.kind == Brush::Kind::Null)
        return;
    if (FillsPatternAsShapes(brush)) {
        FillPatternAsShapes(QPolygonF(DeviceRect(rect)), brush);
        return;
    }
    QBrush qbrush =
        brush.kind == Brush::Kind::Solid ? QBrush(ToQColor(brush.color)) : QBrush(PatternFor(brush));
    m_painter.fillRect(DeviceRect(rect), qbrush);
}

void DC::FillSolidRect(const Rect& rect, COLORREF color)
{
    FillRect(rect, Brush::Solid(color));
}

void DC::FillPolygon(const std::vector<QPoint>& points, const Brush& brush)
{
    if (points.size() < 3 || brush.kind == Brush::Kind::Null)
        return;
    QPolygonF polygon;
    for (const QPoint& p : points)
        polygon << Device(p.x(), p.y());
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    ApplyBrush(brush);
    DrawPolygonFill(polygon, brush);
    m_painter.restore();
}

void DC::SetPixel(int x, int y, COLORREF color)
{
    QPointF p = Device(x, y);
    m_painter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), ToQColor(color));
}

double DC::FontScale() const
{
    return m_mapping.PixelsPerLogicalUnitY();
}

namespace {

// The text as a line drawn by TextOut shows it and GetTextExtent measures it: through the Symbol
// table in a Symbol font, and on one line of printable characters whatever the text holds.
QString TextLine(const LOGFONT& font, const std::string& text)
{
    return OneLineText(QString::fromStdString(DrawableText(font, text)));
}

} // namespace

void DC::TextOut(int x, int y, const std::string& text)
{
    QFont font = ToQFont(DrawableFont(m_font), FontScale());
    QFontMetricsF metrics(font, m_painter.device());
    QString qtext = TextLine(m_font, text);
    double width = metrics.horizontalAdvance(qtext);
    QPointF p = Device(x, y);
    double left = p.x();
    switch (m_textAlign & TA_HORZMASK) {
    case TA_CENTER:
        left -= width / 2;
        break;
    case TA_RIGHT:
        left -= width;
        break;
    default:
        break;
    }
    double baseline = p.y();
    switch (m_textAlign & TA_VERTMASK) {
    case TA_BASELINE:
        break;
    case TA_BOTTOM:
        baseline -= metrics.descent();
        break;
    default:
        baseline += metrics.ascent();
        break;
    }
    DeviceSpace space(m_painter);
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRectF(left, baseline - metrics.ascent(), width, metrics.height()),
                           ToQColor(m_bkColor));
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(m_textColor));
    DrawTextLine(m_painter, QPointF(left, baseline), qtext);
}

namespace {

// Whether the line holds a character whose place depends on the directions of the text around it.
bool LaidOutByDirections(const QString& line)
{
    const QList<uint> characters = line.toUcs4();
    return std::any_of(characters.begin(), characters.end(),
                       [](uint c) { return TakesOrSetsDirection(static_cast<char32_t>(c)); });
}

} // namespace

void DrawTextLine(QPainter& painter, const QPointF& baselineLeft, const QString& line)
{
    const QPaintEngine* engine = painter.paintEngine();
    const bool asGlyphs = engine && (engine->type() == QPaintEngine::Picture ||
                                     (engine->type() == QPaintEngine::SVG && LaidOutByDirections(line)));
    if (!asGlyphs) {
        painter.drawText(baselineLeft, line);
        return;
    }
    // A picture keeps a text item as its characters and font alone and shapes them anew when it is
    // played, losing what the line's layout chose: the direction of each run, overrides, the spaces
    // between scripts. The line is laid out here as the painter lays it out, and its glyphs go
    // into the picture, which keeps glyphs as their outlines.
    QTextLayout layout(line, painter.font(), painter.device());
    QTextOption option = layout.textOption();
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine laidOut = layout.createLine();
    layout.endLayout();
    if (!laidOut.isValid())
        return;
    const QPointF origin(baselineLeft.x(), baselineLeft.y() - laidOut.ascent());
    for (const QGlyphRun& run : layout.glyphRuns())
        painter.drawGlyphRun(origin, run);
}

namespace {

// Pixels in logical units, rounded, within 0..kMaxTextExtent.
int TextUnits(double pixels, double pixelsPerUnit)
{
    const double units = pixels / pixelsPerUnit;
    if (!(units > 0))
        return 0;
    return static_cast<int>(std::lround(std::min(units, double(kMaxTextExtent))));
}

} // namespace

QSize DC::GetTextExtent(const std::string& text) const
{
    QFont font = ToQFont(DrawableFont(m_font), FontScale());
    QFontMetricsF metrics(font, m_painter.device());
    double width = metrics.horizontalAdvance(TextLine(m_font, text));
    return QSize(TextUnits(width, m_mapping.PixelsPerLogicalUnitX()),
                 TextUnits(metrics.height(), m_mapping.PixelsPerLogicalUnitY()));
}

int DC::GetTextAscent() const
{
    QFontMetricsF metrics(ToQFont(DrawableFont(m_font), FontScale()), m_painter.device());
    return TextUnits(metrics.ascent(), m_mapping.PixelsPerLogicalUnitY());
}

int DC::GetTextDescent() const
{
    QFontMetricsF metrics(ToQFont(DrawableFont(m_font), FontScale()), m_painter.device());
    return TextUnits(metrics.descent(), m_mapping.PixelsPerLogicalUnitY());
}

QImage PatternImage(const Pattern8x8& pattern, COLORREF textColor, COLORREF bkColor)
{
    QImage image(8, 8, QImage::Format_RGB32);
    QRgb fore = ToQColor(textColor).rgb();
    QRgb back = ToQColor(bkColor).rgb();
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            image.setPixel(col, row, PatternBitAt(pattern, col, row) ? back : fore);
        }
    }
    return image;
}

} // namespace plat
