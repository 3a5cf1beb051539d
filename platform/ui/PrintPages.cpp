#include "platform/ui/PrintPages.h"

#include "platform/ui/PrintProgress.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <compare>
#include <memory>
#include <span>
#include <vector>

namespace plat {

namespace {

// How far a layout's lengths reach, in device pixels: they are fixed-point numbers of an int, in
// 64ths of a pixel. Past it they wrap round to lengths below zero and on from there.
constexpr qreal kLayoutReach = INT_MAX / 64.0;

// The lowest resolution a document is laid out at to fit that reach: below a pixel a point, the
// layout's rounding to whole pixels shows on the page.
constexpr int kLowestDpi = 72;

// The pages to print, numbered from 1 as the page ranges number them; none when last < first.
struct PageSpan {
    int first = 1;
    int last = 0;
};

PageSpan SpanOf(const QPageRanges& ranges, int pageCount)
{
    PageSpan span{ranges.firstPage(), ranges.lastPage()};
    if (span.first == 0 && span.last == 0)
        span = {1, pageCount};
    span.first = std::max(1, span.first);
    span.last = std::min(pageCount, span.last);
    return span;
}

// Whether the layout of `document` holds all its pages within its reach, with a page to spare for
// the print's clip that runs past the last. A document past the reach can show a height within it,
// wrapped round; but then the places of its blocks go below zero or past that height, or the lines
// of a block, from its top down, go back up.
bool HoldsItsPages(const QTextDocument& document)
{
    const qreal pageHeight = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal height = layout->documentSize().height();
    const int pageCount = document.pageCount();
    if (!(pageHeight > 0) || !(height > 0) || pageCount < 1 || (pageCount + 1) * pageHeight >= kLayoutReach)
        return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() < -pageHeight || box.bottom() > height + pageHeight)
            return false;
        const QTextLayout* lines = block.layout();
        qreal above = -pageHeight;
        for (int i = 0; i < lines->lineCount(); ++i) {
            const qreal top = lines->lineAt(i).y();
            if (top < above)
                return false;
            above = top;
        }
    }
    return true;
}

// A device that measures as a paged device does at a lower resolution, for a layout that the print
// scales up onto the device's pages.
class CoarserDevice final : public QPaintDevice {
public:
    CoarserDevice(const QPaintDevice& like, int dpi) : m_like(like), m_scale(qreal(dpi) / like.logicalDpiY())
    {
    }
    int devType() const override { return m_like.devType(); }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return qRound(m_like.width() * m_scale);
        case PdmHeight:
            return qRound(m_like.height() * m_scale);
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return m_like.heightMM();
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
            return qRound(m_like.logicalDpiX() * m_scale);
        case PdmDpiY:
            return qRound(m_like.logicalDpiY() * m_scale);
        case PdmPhysicalDpiX:
            return qRound(m_like.physicalDpiX() * m_scale);
        case PdmPhysicalDpiY:
            return qRound(m_like.physicalDpiY() * m_scale);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QPaintDevice& m_like;
    const qreal m_scale;
};

// The resolutions a document is tried at on a device: the device's own, then halved again and
// again down to the lowest.
std::vector<int> ResolutionsFor(const QPaintDevice& device)
{
    std::vector<int> resolutions{device.logicalDpiY()};
    while (resolutions.back() / 2 >= kLowestDpi)
        resolutions.push_back(resolutions.back() / 2);
    return resolutions;
}

// How many characters of a document are laid out between two looks at the print's progress.
constexpr int kLayoutStep = 8192;

// Lays the document out to its end, on its pages, part after part, telling the print the page each
// part reached. The layout lays a document out as far as it is asked to, and all of it when its size
// or pages are asked for. False, with the document laid out part of the way, where the print was
// cancelled meanwhile.
bool LaidOutToItsEnd(const QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal pageHeight = document.pageSize().height();
    int next = 0;
    int reached = 1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.position() < next)
            continue;
        next = block.position() + kLayoutStep;
        // A layout past its reach tells places wrapped round: the page reached stays where it was.
        const qreal bottom = layout->blockBoundingRect(block).bottom();
        if (pageHeight > 0 && bottom > 0)
            reached =
                std::max(reached, static_cast<int>(std::min<qreal>(bottom / pageHeight + 1, INT_MAX / 2)));
        if (!PrintProgress::Reached(PrintStage::LayingOut, reached, 0))
            return false;
    }
    return true;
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

    // Takes what the engine is told has changed; whether anything has.
    bool Take(const QPaintEngineState& state, const QPainter& from)
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & QPaintEngine::DirtyTransform)
            transform = state.transform();
        if (dirty & QPaintEngine::DirtyPen)
            pen = state.pen();
        if (dirty & QPaintEngine::DirtyBrush)
            brush = state.brush();
        if (dirty & QPaintEngine::DirtyBrushOrigin)
            brushOrigin = state.brushOrigin();
        if (dirty & QPaintEngine::DirtyFont)
            font = state.font();
        if (dirty & QPaintEngine::DirtyBackground)
            background = state.backgroundBrush();
        if (dirty & QPaintEngine::DirtyBackgroundMode)
            backgroundMode = state.backgroundMode();
        if (dirty & QPaintEngine::DirtyHints)
            hints = state.renderHints();
        if (dirty & QPaintEngine::DirtyCompositionMode)
            composition = state.compositionMode();
        if (dirty & QPaintEngine::DirtyOpacity)
            opacity = state.opacity();
        if (dirty &
            (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipEnabled)) {
            // The painter has already combined the operation with the clip it had.
            clipped = from.hasClipping();
            clip = clipped ? from.transform().map(from.clipPath()) : QPainterPath();
        }
        return dirty != 0;
    }

    // Sets the state on a page's painter, saved bare before, its drawings taken on to the page by
    // `page`: the clip is laid over the page's own, which the painter's drawings are made within.
    void SetOn(QPainter& painter, const QTransform& page = QTransform()) const
    {
        painter.restore();
        painter.save();
        painter.setTransform(page);
        if (clipped)
            painter.setClipPath(clip, Qt::IntersectClip);
        painter.setTransform(transform * page);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setBrushOrigin(brushOrigin);
        painter.setFont(font);
        painter.setBackground(background);
        painter.setBackgroundMode(backgroundMode);
        painter.setRenderHints(hints, true);
        painter.setRenderHints(~hints, false);
        painter.setCompositionMode(composition);
        painter.setOpacity(opacity);
    }
};

// Where a text item stands on the document, in 64ths of a device pixel, as the layout places it.
struct TextPlace {
    qint64 y = 0;
    qint64 x = 0;
    auto operator<=>(const TextPlace&) const = default;
};

TextPlace PlaceOf(const QPointF& at)
{
    return {std::llround(at.y() * 64), std::llround(at.x() * 64)};
}

// How near a text item drawn again from its line stands to where the layout drew it. The place the
// layout tells of a block in a table or frame is the frame's place and the block's in it; where it
// draws the block, it may count from the frame's place rounded to whole pixels.
constexpr qint64 kNear = 2 * 64;

// A text item the layout drew on a page: the page draws it again from its line, where it is shaped
// as the layout shaped it, and only where it belongs to none as the characters it holds.
struct DrawnText {
    TextPlace place;
    QPointF at;
    QString text;
    QFont font;
    std::size_t state = 0;
    bool drawn = false;
};

// The engine of a device as tall as the document's pages laid one under the other: it keeps what
// is drawn on each page to print as a picture of that page, in the document's coordinates, and the
// text items drawn on it. A drawing that reaches over the edge of a page goes to each page it
// reaches; the page's clip cuts it there.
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

    // The text items drawn on the page, numbered from 1, in the order they were drawn.
    std::vector<DrawnText>& TextsOf(int page)
    {
        return m_pages[static_cast<std::size_t>(page - m_span.first)].texts;
    }
    const std::vector<PaintState>& States() const { return m_states; }
    // Whether the print was cancelled while the pages were sorted: what was drawn after is not.
    bool Stopped() const { return m_stopped; }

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
        if (m_state.Take(state, *painter()))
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
    // A picture keeps a text item as its characters and font alone and shapes them anew when it is
    // played, losing what the layout chose: the direction of each run, overrides, spaces between
    // scripts. The page is given the item to draw again from its line.
    void drawTextItem(const QPointF& at, const QTextItem& text) override
    {
        // Text goes on the page that holds the middle of its box, as its line does (PageLines).
        const QRectF box(at.x(), at.y() - text.ascent(), text.width(), text.ascent() + text.descent());
        const int page = PageAt(m_state.transform.mapRect(box).center().y());
        if (page < m_span.first || page > m_span.last || !GoesOnTo(page))
            return;
        if (m_states.empty() || m_statesVersion != m_version) {
            m_states.push_back(m_state);
            m_statesVersion = m_version;
        }
        TextsOf(page).push_back(
            DrawnText{PlaceOf(m_state.transform.map(at)), at, text.text(), text.font(), m_states.size() - 1});
    }

private:
    enum Outline { Filled, Stroked };

    struct Page {
        QPicture picture;
        std::unique_ptr<QPainter> painter;
        long version = -1;
        std::vector<DrawnText> texts;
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
        if (first > last || !GoesOnTo(first))
            return;
        for (int page = first; page <= last; ++page)
            draw(PainterOf(m_pages[static_cast<std::size_t>(page - m_span.first)]));
    }

    // Whether the sorting goes on, told of the first printed page a drawing reaches: a page further
    // on than any before is the page the print has reached. Once the print is cancelled nothing more
    // is sorted, and the layout's drawing runs on to its end drawing nothing.
    bool GoesOnTo(int first)
    {
        if (!m_stopped && first > m_reached) {
            m_reached = first;
            m_stopped = !PrintProgress::Reached(PrintStage::Preparing, first - m_span.first + 1,
                                                m_span.last - m_span.first + 1);
        }
        return !m_stopped;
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
    std::vector<PaintState> m_states;
    long m_statesVersion = -1;
    int m_reached = 0;
    bool m_stopped = false;
};

// A device measuring as the device the document is laid out on does, for the document's pages laid
// one under the other, painted through the engine given.
class PagesDevice final : public QPaintDevice {
public:
    PagesDevice(const QPaintDevice& like, qreal height, QPaintEngine& engine)
        : m_like(like), m_height(height), m_engine(engine)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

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
    QPaintEngine& m_engine;
};

// A line of a block on a page, with where the layout draws its block from.
struct PageLine {
    QTextLine line;
    QPointF origin;
};

// The lines of the document on each printed page, in the order of the document, each on the page that
// holds the middle of its box. The layout moves a line that would run past a page's bottom onto the next
// page, yet now and then leaves one reaching a few pixels over the edge: drawn on every page it reaches, its
// top showed as a sliver under the last line of the page, and its text stood in the printout twice,
// where a search or a copy of the PDF found it.
class PageLines {
public:
    PageLines(const QTextDocument& document, qreal pageHeight, PageSpan span)
        : m_layout(*document.documentLayout()), m_span(span),
          m_pages(static_cast<std::size_t>(std::max(0, span.last - span.first + 1))), m_done(m_pages.size())
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* lines = block.layout();
            if (!block.isVisible() || !lines || lines->lineCount() == 0)
                continue;
            const QPointF origin = m_layout.blockBoundingRect(block).topLeft();
            int lastDrawn = 0;
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const qreal middle = origin.y() + line.y() + (line.ascent() + line.descent()) / 2;
                const qreal at =
                    std::clamp<qreal>(std::floor(middle / pageHeight) + 1, INT_MIN / 2, INT_MAX / 2);
                const int page = static_cast<int>(at);
                if (page < m_span.first || page > m_span.last)
                    continue;
                m_pages[static_cast<std::size_t>(page - m_span.first)].push_back({line, origin});
                lastDrawn = page;
            }
            if (lastDrawn >= m_span.first)
                m_done[static_cast<std::size_t>(lastDrawn - m_span.first)].push_back(lines);
        }
    }

    // The layouts of the blocks whose last printed line is drawn on the page.
    const std::vector<const QTextLayout*>& DoneOn(int page) const
    {
        return m_done[static_cast<std::size_t>(page - m_span.first)];
    }

    const std::vector<PageLine>& On(int page) const
    {
        return m_pages[static_cast<std::size_t>(page - m_span.first)];
    }

private:
    QAbstractTextDocumentLayout& m_layout;
    const PageSpan m_span;
    std::vector<std::vector<PageLine>> m_pages;
    std::vector<std::vector<const QTextLayout*>> m_done;
};

// The engine that draws the text of a page's lines on the page, straight from the layout's lines:
// each text item the layout drew on the page, met again at its place, goes onto the page with the
// painter's state the layout drew it with. Nothing else a line draws (backgrounds, pictures,
// underlines) is drawn here: the page's picture holds it.
class PageText final : public QPaintEngine {
public:
    PageText() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Draws the texts of the page on `out`, set up for the page, its drawings taken onto the page
    // by `page`; `states` are the painter states the texts were drawn with. Finish ends it.
    void Start(QPainter& out, const QTransform& page, std::vector<DrawnText>& texts,
               const std::vector<PaintState>& states)
    {
        m_out = &out;
        m_page = page;
        m_texts = &texts;
        m_states = &states;
        m_set = states.size();
        // A print preview keeps each page as a picture, which would shape a text item anew when it
        // is played: there the items go as the outlines of their glyphs, which it keeps as drawn.
        m_outlines = out.paintEngine() && out.paintEngine()->type() == QPaintEngine::Picture;
        std::stable_sort(texts.begin(), texts.end(),
                         [](const DrawnText& a, const DrawnText& b) { return a.place < b.place; });
        out.save();
    }

    // Draws what no line of the page drew again (a list's numbers, a table's heading repeated on a
    // page) as the characters it holds, and ends the page's text.
    void Finish(qreal scale)
    {
        for (DrawnText& text : *m_texts) {
            if (text.drawn)
                continue;
            SetState(text.state);
            QFont font = text.font;
            // The font is laid out at the layout's resolution, which the page's scale takes to the
            // device's, and the painter sizes it at the device's.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() / scale);
            m_out->setFont(font);
            const qreal ascent = QFontMetricsF(font, m_out->device()).ascent();
            m_out->drawText(QRectF(text.at.x(), text.at.y() - ascent, 1, 1),
                            Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight, text.text);
        }
        m_out->restore();
        m_out = nullptr;
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }

    // Only the outlines of a text item drawn for a preview (see drawTextItem) reach the page here.
    void drawPath(const QPainterPath& path) override
    {
        if (!m_outline)
            return;
        OntoOutlinedItem();
        m_out->setRenderHint(QPainter::Antialiasing, true);
        m_out->fillPath(path, m_out->pen().brush());
        m_out->restore();
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    // The glyphs of a colour font drawn for a preview come as images.
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        if (!m_outline)
            return;
        OntoOutlinedItem();
        m_out->drawImage(rect, image, source, flags);
        m_out->restore();
    }

    void drawTextItem(const QPointF& at, const QTextItem& text) override
    {
        if (!m_out)
            return;
        const TextPlace place = PlaceOf(m_transform.map(at));
        const auto from =
            std::lower_bound(m_texts->begin(), m_texts->end(), TextPlace{place.y - kNear, LLONG_MIN},
                             [](const DrawnText& text, const TextPlace& at) { return text.place < at; });
        const QString characters = text.text();
        const auto drawn = std::find_if(from, m_texts->end(), [&](const DrawnText& known) {
            return known.place.y > place.y + kNear ||
                   (!known.drawn && std::abs(known.place.x - place.x) <= kNear && known.text == characters);
        });
        if (drawn == m_texts->end() || drawn->place.y > place.y + kNear)
            return;
        drawn->drawn = true;
        SetState(drawn->state);
        if (!m_outlines) {
            m_out->drawTextItem(drawn->at, text);
            return;
        }
        // The engine's own drawing of an item fills its glyphs' outlines through this engine's
        // painter, which hands them to drawPath.
        m_outline = &*drawn;
        m_outlineAt = at;
        m_outlineTransform = m_transform;
        QPaintEngine::drawTextItem(at, text);
        m_outline = nullptr;
    }

private:
    void SetState(std::size_t state)
    {
        if (state == m_set)
            return;
        (*m_states)[state].SetOn(*m_out, m_page);
        m_set = state;
    }

    // Saves the page's painter and takes it to where the item being outlined was drawn on the page:
    // the outlines come in this engine's coordinates as they are now, which were the item's own
    // (`m_outlineTransform`, at `m_outlineAt`) when it was drawn.
    void OntoOutlinedItem()
    {
        m_out->save();
        m_out->translate(m_outline->at - m_outlineAt);
        m_out->setTransform(m_transform * m_outlineTransform.inverted(), true);
    }

    QPainter* m_out = nullptr;
    bool m_outlines = false;
    const DrawnText* m_outline = nullptr;
    QPointF m_outlineAt;
    QTransform m_outlineTransform;
    QTransform m_page;
    std::vector<DrawnText>* m_texts = nullptr;
    const std::vector<PaintState>* m_states = nullptr;
    std::size_t m_set = 0;
    QTransform m_transform;
};

// The palette the document is drawn with: black text whatever the system's, as white text on white
// paper shows nothing.
QPalette PrintPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

} // namespace

PageLayout::PageLayout() = default;
PageLayout::~PageLayout() = default;

bool PageLayout::LayOut(QTextDocument& document, QPagedPaintDevice& device)
{
    const int dpi = device.logicalDpiY();
    for (const int at : ResolutionsFor(device)) {
        std::unique_ptr<QPaintDevice> coarser;
        if (at != dpi)
            coarser = std::make_unique<CoarserDevice>(device, at);
        const qreal scale = qreal(at) / dpi;
        document.setPageSize(QSizeF(0, 0));
        document.documentLayout()->setPaintDevice(coarser ? coarser.get() : &device);
        // The device laid out on before goes only once the document no longer measures with it.
        m_coarser = std::move(coarser);
        document.setPageSize(QSizeF(device.width() * scale, device.height() * scale));
        if (!LaidOutToItsEnd(document))
            break;
        if (HoldsItsPages(document))
            return true;
    }
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout()->setPaintDevice(&device);
    m_coarser.reset();
    return false;
}

int PageLayout::MostPages(const QPagedPaintDevice& device)
{
    if (device.height() <= 0)
        return 0;
    const qreal scale = qreal(ResolutionsFor(device).back()) / device.logicalDpiY();
    // A page to spare, as HoldsItsPages asks.
    return std::max(0, static_cast<int>(kLayoutReach / (device.height() * scale)) - 1);
}

int PagesToPrint(const QTextDocument& document, const QPagedPaintDevice& device)
{
    if (!HoldsItsPages(document))
        return 0;
    const QPageRanges ranges = device.pageRanges();
    const PageSpan span = SpanOf(ranges, document.pageCount());
    int pages = 0;
    for (int number = span.first; number <= span.last; ++number)
        pages += ranges.isEmpty() || ranges.contains(number);
    return pages;
}

bool PrintPages(const QTextDocument& document, QPagedPaintDevice& device)
{
    const int pagesToPrint = PagesToPrint(document, device);
    if (pagesToPrint == 0)
        return false;
    // The device's painter starts at the first page printed: a printer's job started before would
    // print an empty page where the print is cancelled before it.
    QPainter out;
    const QSizeF page = document.pageSize();
    const int pageCount = document.pageCount();
    const QPageRanges ranges = device.pageRanges();
    const PageSpan span = SpanOf(ranges, pageCount);
    // A document laid out at a lower resolution than the device's is scaled up onto its pages.
    const QPaintDevice* laidOn = document.documentLayout()->paintDevice();
    const QPaintDevice& like = laidOn ? *laidOn : device;
    const qreal scale = qreal(device.logicalDpiY()) / like.logicalDpiY();

    PageSorter sorter(page.height(), span);
    {
        PagesDevice sorting(like, page.height() * pageCount, sorter);
        QPainter all(&sorting);
        QAbstractTextDocumentLayout::PaintContext whole;
        whole.palette = PrintPalette();
        // The layout shades a cell over several pages within the clip, so the clip spans them all.
        whole.clip = QRectF(0, 0, page.width(), page.height() * pageCount);
        document.documentLayout()->draw(&all, whole);
    }
    if (sorter.Stopped())
        return false;
    const PageLines lines(document, page.height(), span);
    PageText text;
    PagesDevice onLines(like, page.height() * pageCount, text);
    QPainter drawn(&onLines);
    // As the layout draws a block's lines.
    drawn.setPen(PrintPalette().color(QPalette::Text));

    int printed = 0;
    for (int number = span.first;; ++number) {
        if (ranges.isEmpty() || ranges.contains(number)) {
            if (!PrintProgress::Reached(PrintStage::Printing, ++printed, pagesToPrint))
                return false;
            // The device's painter starts with the first page printed.
            if (!out.isActive() && !out.begin(&device))
                return false;
            const QPicture& picture = *sorter.PictureOf(number);
            const QTransform onPage = QTransform::fromTranslate(0, -(number - 1) * page.height()) *
                                      QTransform::fromScale(scale, scale);
            out.save();
            out.setClipRect(QRectF(0, 0, page.width() * scale, page.height() * scale));
            out.save();
            out.setTransform(onPage);
            // A picture plays its drawings scaled from its own resolution to the device's: they
            // were made in the layout's pixels, which the page's transform takes to the device's.
            out.scale(qreal(picture.logicalDpiX()) / device.logicalDpiX(),
                      qreal(picture.logicalDpiY()) / device.logicalDpiY());
            out.drawPicture(0, 0, picture);
            out.restore();
            text.Start(out, onPage, sorter.TextsOf(number), sorter.States());
            for (const PageLine& line : lines.On(number))
                line.line.draw(&drawn, line.origin);
            // A line drawn keeps its block's shaping, which the layout's own drawing lets go of: a
            // block's layout drawn where none of its lines is lets go of it.
            for (const QTextLayout* done : lines.DoneOn(number))
                done->draw(&drawn, QPointF(), {}, QRectF(done->position() - QPointF(0, 2), QSizeF(1, 1)));
            text.Finish(scale);
            out.restore();
        }
        if (number == span.last)
            return true;
        if (out.isActive() && !device.newPage())
            return false;
    }
}

} // namespace plat
