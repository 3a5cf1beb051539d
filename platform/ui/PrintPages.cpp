#include "platform/ui/PrintPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace plat {

namespace {

// The pages to print, numbered from 1 as the page ranges number them; none when last < first.
struct PageSpan {
    int first = 1;
    int last = 0;
};

PageSpan PagesToPrint(const QPageRanges& ranges, int pageCount)
{
    PageSpan span{ranges.firstPage(), ranges.lastPage()};
    if (span.first == 0 && span.last == 0)
        span = {1, pageCount};
    span.first = std::max(1, span.first);
    span.last = std::min(pageCount, span.last);
    return span;
}

// What a painter has set that its drawings depend on, as its engine is told of it. The clip is kept
// in device coordinates as the painter has it after all its clip operations.
struct PaintState {
    QTransform transform;
    QPen pen;
    QBrush brush;
    QPointF brushOrigin;
    QFont font;
    QBrush background;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QPainter::RenderHints hints;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    qreal opacity = 1.0;
    bool clipped = false;
    QPainterPath clip;

    // Sets the state on a page's painter, saved bare before: the clip is laid over the page's own,
    // which the page's picture is played within.
    void SetOn(QPainter& page) const
    {
        page.restore();
        page.save();
        if (clipped)
            page.setClipPath(clip, Qt::IntersectClip);
        page.setTransform(transform);
        page.setPen(pen);
        page.setBrush(brush);
        page.setBrushOrigin(brushOrigin);
        page.setFont(font);
        page.setBackground(background);
        page.setBackgroundMode(backgroundMode);
        page.setRenderHints(hints, true);
        page.setRenderHints(~hints, false);
        page.setCompositionMode(composition);
        page.setOpacity(opacity);
    }
};

// The engine of a device as tall as the document's pages laid one under the other: it keeps what
// is drawn on each page to print as a picture of that page, in the document's coordinates. A drawing
// that reaches over the edge of a page goes to each page it reaches; the page's clip cuts it there.
class PageSorter final : public QPaintEngine {
public:
    PageSorter(qreal pageHeight, PageSpan span)
        : QPaintEngine(QPaintEngine::AllFeatures), m_pageHeight(pageHeight), m_span(span),
          m_pages(static_cast<std::size_t>(std::max(0, span.last - span.first + 1)))
    {
    }

    // The picture of the page, numbered from 1; null for a page not printed.
    const QPicture* PictureOf(int page) const
    {
        if (page < m_span.first || page > m_span.last)
            return nullptr;
        return &m_pages[static_cast<std::size_t>(page - m_span.first)].picture;
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override
    {
        for (Page& page : m_pages) {
            if (!page.painter)
                continue;
            page.painter->restore();
            page.painter->end();
        }
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_state.transform = state.transform();
        if (dirty & DirtyPen)
            m_state.pen = state.pen();
        if (dirty & DirtyBrush)
            m_state.brush = state.brush();
        if (dirty & DirtyBrushOrigin)
            m_state.brushOrigin = state.brushOrigin();
        if (dirty & DirtyFont)
            m_state.font = state.font();
        if (dirty & DirtyBackground)
            m_state.background = state.backgroundBrush();
        if (dirty & DirtyBackgroundMode)
            m_state.backgroundMode = state.backgroundMode();
        if (dirty & DirtyHints)
            m_state.hints = state.renderHints();
        if (dirty & DirtyCompositionMode)
            m_state.composition = state.compositionMode();
        if (dirty & DirtyOpacity)
            m_state.opacity = state.opacity();
        if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            // The painter has already combined the operation with the clip it had.
            const QPainter* from = painter();
            m_state.clipped = from->hasClipping();
            m_state.clip = m_state.clipped ? from->transform().map(from->clipPath()) : QPainterPath();
        }
        ++m_version;
    }

    void drawPath(const QPainterPath& path) override
    {
        Route(path.controlPointRect(), Stroked, [&](QPainter& page) { page.drawPath(path); });
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        const std::span<const QPointF> corners(points, static_cast<std::size_t>(count));
        const QPolygonF polygon(QList<QPointF>(corners.begin(), corners.end()));
        Route(polygon.boundingRect(), Stroked, [&](QPainter& page) {
            if (mode == PolylineMode)
                page.drawPolyline(polygon);
            else
                page.drawPolygon(polygon, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        });
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (const QRectF& rect : std::span(rects, static_cast<std::size_t>(count)))
            Route(rect, Stroked, [&](QPainter& page) { page.drawRect(rect); });
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (const QLineF& line : std::span(lines, static_cast<std::size_t>(count)))
            Route(QRectF(line.p1(), line.p2()).normalized(), Stroked,
                  [&](QPainter& page) { page.drawLine(line); });
    }
    void drawEllipse(const QRectF& rect) override
    {
        Route(rect, Stroked, [&](QPainter& page) { page.drawEllipse(rect); });
    }
    void drawPoints(const QPointF* points, int count) override
    {
        for (const QPointF& point : std::span(points, static_cast<std::size_t>(count)))
            Route(QRectF(point, point), Stroked, [&](QPainter& page) { page.drawPoint(point); });
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        Route(rect, Filled, [&](QPainter& page) { page.drawPixmap(rect, pixmap, source); });
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        Route(rect, Filled, [&](QPainter& page) { page.drawTiledPixmap(rect, pixmap, offset); });
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        Route(rect, Filled, [&](QPainter& page) { page.drawImage(rect, image, source, flags); });
    }
    void drawTextItem(const QPointF& at, const QTextItem& text) override
    {
        const QRectF box(at.x(), at.y() - text.ascent(), text.width(), text.ascent() + text.descent());
        Route(box, Filled, [&](QPainter& page) { page.drawTextItem(at, text); });
    }

private:
    enum Outline { Filled, Stroked };

    struct Page {
        QPicture picture;
        std::unique_ptr<QPainter> painter;
        long version = -1;
    };

    // Draws on every printed page the drawing reaches, the box given in the painter's coordinates.
    template <class Draw> void Route(const QRectF& box, Outline outline, Draw draw)
    {
        QRectF reach = m_state.transform.mapRect(box);
        if (outline == Stroked) {
            const qreal scale = std::max<qreal>(1.0, std::abs(m_state.transform.m22()));
            const qreal pen = std::max<qreal>(1.0, m_state.pen.widthF()) * scale;
            reach.adjust(-pen, -pen, pen, pen);
        }
        const int first = std::max(m_span.first, PageAt(reach.top()));
        const int last = std::min(m_span.last, PageAt(reach.bottom()));
        for (int page = first; page <= last; ++page)
            draw(PainterOf(m_pages[static_cast<std::size_t>(page - m_span.first)]));
    }

    int PageAt(qreal y) const
    {
        const qreal page = std::floor(y / m_pageHeight) + 1;
        return static_cast<int>(std::clamp<qreal>(page, INT_MIN / 2, INT_MAX / 2));
    }

    QPainter& PainterOf(Page& page)
    {
        if (!page.painter) {
            page.painter = std::make_unique<QPainter>(&page.picture);
            page.painter->save();
        }
        if (page.version != m_version) {
            m_state.SetOn(*page.painter);
            page.version = m_version;
        }
        return *page.painter;
    }

    const qreal m_pageHeight;
    const PageSpan m_span;
    std::vector<Page> m_pages;
    PaintState m_state;
    long m_version = 0;
};

// A device measuring as the printing device does, for the document's pages laid one under the
// other; what is drawn on it is sorted by page.
class PageSortingDevice final : public QPaintDevice {
public:
    PageSortingDevice(const QPaintDevice& like, qreal pageHeight, int pageCount, PageSpan span)
        : m_like(like), m_height(pageHeight * pageCount), m_sorter(pageHeight, span)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_sorter; }
    const PageSorter& Sorter() const { return m_sorter; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like.width();
        case PdmHeight:
            return static_cast<int>(std::min<qreal>(m_height, INT_MAX));
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return static_cast<int>(std::min<qreal>(m_like.heightMM() * m_height / m_like.height(), INT_MAX));
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
            return m_like.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like.physicalDpiY();
        case PdmDevicePixelRatio:
            return static_cast<int>(m_like.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(m_like.devicePixelRatio() * devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QPaintDevice& m_like;
    const qreal m_height;
    mutable PageSorter m_sorter;
};

} // namespace

bool PrintPages(const QTextDocument& document, QPagedPaintDevice& device)
{
    QPainter out(&device);
    if (!out.isActive())
        return false;
    const QSizeF page = document.pageSize();
    if (page.height() <= 0)
        return false;
    const int pageCount = document.pageCount();
    const QPageRanges ranges = device.pageRanges();
    const PageSpan span = PagesToPrint(ranges, pageCount);
    if (span.last < span.first)
        return true;

    PageSortingDevice sorting(device, page.height(), pageCount, span);
    {
        QPainter all(&sorting);
        QAbstractTextDocumentLayout::PaintContext whole;
        // Black text whatever the system's palette: white text on white paper shows nothing.
        whole.palette.setColor(QPalette::Text, Qt::black);
        // The layout shades a cell over several pages within the clip, so the clip spans them all.
        whole.clip = QRectF(0, 0, page.width(), page.height() * pageCount);
        document.documentLayout()->draw(&all, whole);
    }

    for (int number = span.first;; ++number) {
        if (ranges.isEmpty() || ranges.contains(number)) {
            const QPicture& picture = *sorting.Sorter().PictureOf(number);
            out.save();
            out.setClipRect(QRectF(QPointF(0, 0), page));
            out.translate(0, -(number - 1) * page.height());
            // A picture plays its drawings scaled from its own resolution to the device's: they
            // were made at the device's.
            out.scale(qreal(picture.logicalDpiX()) / device.logicalDpiX(),
                      qreal(picture.logicalDpiY()) / device.logicalDpiY());
            out.drawPicture(0, 0, picture);
            out.restore();
        }
        if (number == span.last)
            break;
        if (!device.newPage())
            break;
    }
    return true;
}

} // namespace plat
