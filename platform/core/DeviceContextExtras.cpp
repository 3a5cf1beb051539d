/*
 * Works in device pixels on top of a context whose callers may think in logical units. Text and
 * focus frames take a logical rectangle, map it through the context's Mapping and compute in
 * pixels; frames, fills, clips and saved pixels take device rectangles directly. Drawing runs
 * while a DeviceSpace object is in scope, and clipping sets the painter's world transform aside
 * itself. All of it shares the context's one painter, so changed painter state is put back before
 * control returns, except the clip, which lasts until DeviceClip restores it.
 */
#include "platform/core/DeviceContextExtras.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/OneLineText.h"
#include "platform/core/SymbolFont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plat {

// The device type is tested before the context's own flags, so a recorded picture stays Metafile
// even when marked as printing, and a printer device is told apart by its engine alone.
DCKind GetDCKind(const DC& dc)
{
    QPainter& painter = const_cast<DC&>(dc).Painter();
    const QPaintDevice* device = painter.device();
    if (device && device->devType() == QInternal::Picture)
        return DCKind::Metafile;
    if (device && device->devType() == QInternal::Printer) {
        // The preview records its pages through a picture engine on the printer.
        const QPaintEngine* engine = painter.paintEngine();
        return engine && engine->type() == QPaintEngine::Picture ? DCKind::Preview : DCKind::Printer;
    }
    if (dc.IsPicture())
        return DCKind::Metafile;
    return dc.IsPrinting() ? DCKind::Printer : DCKind::Screen;
}

// ---- Clipping ----

namespace {

// Right and bottom are exclusive, so the width is a plain difference: 10 to 14 gives width 4,
// pixels 10 to 13.
QRect ToQRect(const Rect& r)
{
    const Rect n = r.Normalized();
    return QRect(n.left, n.top, n.right - n.left, n.bottom - n.top);
}

} // namespace

// Whether a clip existed is kept apart from its region, because an empty region in force hides
// everything while no clip hides nothing.
DeviceClip::DeviceClip(DC& dc) : m_dc(dc), m_hadClip(dc.Painter().hasClipping())
{
    if (m_hadClip)
        m_base = dc.Painter().clipRegion();
}

DeviceClip::~DeviceClip()
{
    Restore();
}

// Starts from the clip saved at construction, not the current one, so repeated calls replace each
// other instead of narrowing further.
void DeviceClip::SelectRectMinus(const Rect& rect, const std::vector<Rect>& minus)
{
    QRegion region(ToQRect(rect));
    for (const Rect& hole : minus)
        region -= QRegion(ToQRect(hole));
    if (m_hadClip)
        region &= m_base;
    // Device pixels are those of the painter's view: a printed page maps its window's picture
    // onto the page through it.
    QPainter& painter = m_dc.Painter();
    // The painter passes a clip region through its world transform, so that is the identity while
    // the region is handed over.
    const QTransform saved = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    painter.setClipRegion(region);
    painter.setWorldTransform(saved);
}

void DeviceClip::Restore()
{
    QPainter& painter = m_dc.Painter();
    if (!m_hadClip) {
        painter.setClipping(false);
        return;
    }
    const QTransform saved = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    painter.setClipRegion(m_base);
    painter.setWorldTransform(saved);
}

// ---- Text in a rectangle ----

namespace {

// Skips the ampersand and copies what follows without testing it again, so "&&&x" becomes "&x". An
// ampersand at the very end has nothing after it and stays.
QString StripPrefixes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i; // "&&" keeps one, "&x" keeps x
        }
        out += text[i];
    }
    return out;
}

QString ExpandTabs(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\t') {
            // Fills up to the next multiple of 8: after 3 characters 5 blanks, after 8 a full 8.
            const qsizetype spaces = 8 - out.size() % 8;
            out += QString(spaces, u' ');
        } else {
            out += c;
        }
    }
    return out;
}

// The lines of the text, broken at line breaks and, with a width, between words.
QStringList LayoutLines(const QString& text, const QFontMetricsF& metrics, double width, unsigned format)
{
    if (format & DT_SINGLELINE)
        return {OneLineText(text)};
    QString all = text;
    // Pairs go first; otherwise "\r\n" would turn into two breaks and add an empty line.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& paragraph : all.split(u'\n')) {
        if (!(format & DT_WORDBREAK)) {
            lines << paragraph;
            continue;
        }
        // Empty parts stand for repeated blanks, so joining the words again gives back the
        // original spacing.
        const QStringList words = paragraph.split(u' ', Qt::KeepEmptyParts);
        QString line;
        // An empty line can't serve as this test, since a paragraph that begins with a blank has
        // an empty first word.
        bool started = false;
        for (const QString& word : words) {
            if (!started) {
                line = word;
                started = true;
                continue;
            }
            const QString longer = line + u' ' + word;
            // A line of blanks only is not closed, so an indented word that is too wide doesn't
            // leave an empty line above it. At a break the blank between the two words is dropped.
            if (!line.trimmed().isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        // Also adds the line of an empty paragraph, which keeps its height in the layout.
        lines << line;
    }
    return lines;
}

} // namespace

int DrawText(DC& dc, const std::string& text, Rect& rect, unsigned format)
{
    const Mapping& mapping = dc.GetMapping();
    QPainter& painter = dc.Painter();
    // Text in a Symbol font is laid out through the Symbol table, as the context draws it.
    const QFont font = ToQFont(DrawableFont(dc.GetFont()), dc.FontScale());
    const QFontMetricsF metrics(font, painter.device());
    QString qtext = QString::fromStdString(DrawableText(dc.GetFont(), text));
    if (!(format & DT_NOPREFIX))
        qtext = StripPrefixes(qtext);
    // Must come before LayoutLines, where OneLineText would turn a tab into a single blank.
    if (format & DT_EXPANDTABS)
        qtext = ExpandTabs(qtext);

    // Lay out in device pixels from the rectangle's top-left corner.
    const QPoint origin = mapping.LPtoDP(QPoint(rect.left, rect.top));
    const QPoint corner = mapping.LPtoDP(QPoint(rect.right, rect.bottom));
    // The mapping may flip an axis, so the mapped corner can lie left of or above the origin.
    const double width = std::abs(corner.x() - origin.x());
    const double height = std::abs(corner.y() - origin.y());
    const QStringList lines = LayoutLines(qtext, metrics, width, format);
    const double lineHeight = metrics.height() + ((format & DT_EXTERNALLEADING) ? metrics.leading() : 0.0);
    const double textHeight = lineHeight * static_cast<double>(lines.size());
    // The limit is applied while the value is still a double, as converting one beyond the range
    // of int is undefined.
    const int logicalHeight =
        mapping.DPtoLP(QSize(0, static_cast<int>(std::min(std::round(textHeight), double(kMaxTextExtent)))))
            .height();

    // The lines were already wrapped to the incoming width, so with DT_WORDBREAK the caller must
    // set rect.right before measuring.
    if (format & DT_CALCRECT) {
        double widest = 0.0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The corner moves along the direction the rectangle already had: with the origin at y
        // 100, the corner at 40 and a text height of 30, the new edge is at 70.
        const int xSign = corner.x() < origin.x() ? -1 : 1;
        const int ySign = corner.y() < origin.y() ? -1 : 1;
        // Within what layouts may add to coordinates, whatever the text and font.
        const int w = static_cast<int>(std::min(std::ceil(widest), double(kMaxTextExtent)));
        const int h = static_cast<int>(std::min(std::round(textHeight), double(kMaxTextExtent)));
        const QPoint end = mapping.DPtoLP(QPoint(origin.x() + xSign * w, origin.y() + ySign * h));
        rect.right = end.x();
        rect.bottom = end.y();
        return logicalHeight;
    }

    const QRectF box(std::min(origin.x(), corner.x()), std::min(origin.y(), corner.y()), width, height);
    double top = box.top();
    // Only a single line is aligned vertically. One taller than the box sticks out equally at both
    // ends when centred: a 16 pixel line in a box of 10 starts 3 above it.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2.0;
        else if (format & DT_BOTTOM)
            top = box.bottom() - lineHeight;
    }
    DeviceSpace space(painter);
    painter.save();
    // A clip already in force is narrowed, not replaced, so text stays inside the part being
    // painted; restore() below brings it back.
    if (!(format & DT_NOCLIP))
        painter.setClipRect(box, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setFont(font);
    painter.setPen(ToQColor(dc.GetTextColor()));
    for (const QString& line : lines) {
        const double lineWidth = metrics.horizontalAdvance(line);
        double left = box.left();
        if (format & DT_CENTER)
            left = box.left() + (box.width() - lineWidth) / 2.0;
        else if (format & DT_RIGHT)
            left = box.right() - lineWidth;
        // Uses the font height and not lineHeight, so external leading between lines stays
        // unfilled.
        if (dc.GetBkMode() == OPAQUE)
            painter.fillRect(QRectF(left, top, lineWidth, metrics.height()), ToQColor(dc.GetBkColor()));
        DrawTextLine(painter, QPointF(left, top + metrics.ascent()), line);
        top += lineHeight;
    }
    painter.restore();
    return logicalHeight;
}

// ---- Frames and pixels ----

void DrawFocusRect(DC& dc, const Rect& logical)
{
    const Rect r = dc.GetMapping().LPtoDP(logical).Normalized();
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // Every other pixel of the frame, each once (the corners belong to the rows).
    QPolygon points;
    // Parity is taken from absolute device coordinates, so a second call picks the same pixels:
    // (10,10) is drawn, (11,10) is not.
    auto add = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            points << QPoint(x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
        add(x, r.top);
        // In a frame one pixel high both rows coincide, and a point added twice would cancel
        // itself under XOR. The column loop guards a one-pixel width the same way.
        if (r.bottom - 1 > r.top)
            add(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        add(r.left, y);
        if (r.right - 1 > r.left)
            add(r.right - 1, y);
    }
    QPainter& painter = dc.Painter();
    DeviceSpace space(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // XOR with white inverts the colour bits, and doing it again restores them.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawPoints(points);
    painter.restore();
}

void FrameDeviceRect(DC& dc, const Rect& device, COLORREF color)
{
    const Rect r = device.Normalized();
    // An empty rectangle has no inside edge: right - 1 would fall left of its left side.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    QPainter& painter = dc.Painter();
    DeviceSpace space(painter);
    const QColor c = ToQColor(color);
    painter.fillRect(QRect(r.left, r.top, r.right - r.left, 1), c);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.right - r.left, 1), c);
    painter.fillRect(QRect(r.left, r.top, 1, r.bottom - r.top), c);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.bottom - r.top), c);
}

void FillDeviceRect(DC& dc, const Rect& device, COLORREF color)
{
    const Rect r = device.Normalized();
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    QPainter& painter = dc.Painter();
    DeviceSpace space(painter);
    painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQColor(color));
}

QImage SaveDevicePixels(DC& dc, const Rect& device)
{
    QPaintDevice* target = dc.Painter().device();
    if (!target || target->devType() != QInternal::Image)
        return QImage();
    // The devType test above is what permits this cast. The copy owns its pixels, so later
    // painting doesn't change it.
    return static_cast<QImage*>(target)->copy(ToQRect(device));
}

void RestoreDevicePixels(DC& dc, const Rect& device, const QImage& saved)
{
    // SaveDevicePixels gives a null image for other devices, so callers can pair the two calls
    // without checking.
    if (saved.isNull())
        return;
    QPainter& painter = dc.Painter();
    DeviceSpace space(painter);
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode overwrites the pixels, alpha included, where the default mode would blend them
    // with what was painted since.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const Rect r = device.Normalized();
    painter.drawImage(QPoint(r.left, r.top), saved);
    painter.setCompositionMode(mode);
}

} // namespace plat
