#pragma once
// A device context as the system's drawing code expects one: a painter with a GDI mapping, the
// selected pen, brush and font, text and background colours, background mode and text alignment.
// Coordinates handed to the drawing calls are logical units; the context maps them to device
// pixels and draws in device space, so text and marks stay upright whatever the mapping mode.

#include "platform/core/Mapping.h"
#include "platform/core/PlatformTypes.h"

#include <QBrush>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QPolygonF;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment flags.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr unsigned TA_HORZMASK = 6;
constexpr unsigned TA_VERTMASK = 24;

// Device capabilities.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

namespace plat {

inline constexpr int kMaxTextExtent = 1 << 24;

// A pen: style, width in logical units (0: one device pixel), colour. A user style carries its
// dash and gap lengths in logical units, starting with a dash.
struct Pen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    std::vector<int> userDashes;
    bool operator==(const Pen&) const = default;
};

// An 8x8 two-colour pattern: bit 7 of row 0 is the top-left pixel. A set bit paints the
// background colour of the context, a clear bit its text colour, as monochrome pattern brushes do.
using Pattern8x8 = std::array<std::uint8_t, 8>;

struct Brush {
    enum class Kind { Null, Solid, Pattern };
    Kind kind = Kind::Solid;
    COLORREF color = RGB(255, 255, 255);
    Pattern8x8 pattern{};

    static Brush Null() { return Brush{Kind::Null, 0, {}}; }
    static Brush Solid(COLORREF c) { return Brush{Kind::Solid, c, {}}; }
    static Brush FromPattern(const Pattern8x8& p) { return Brush{Kind::Pattern, 0, p}; }
};

class DC {
public:
    // Draws through the painter on its device; the mapping starts as MM_TEXT at the device's
    // resolution. The painter must be active while the context is used.
    explicit DC(QPainter& painter);
    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    QPainter& Painter() { return m_painter; }
    Mapping& GetMapping() { return m_mapping; }
    const Mapping& GetMapping() const { return m_mapping; }

    // Printing contexts (a printer or a recorded picture) draw without screen-only decorations.
    bool IsPrinting() const { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }
    // A picture for another program (a copy's image or SVG) is drawn as a recorded picture is,
    // whatever device takes it.
    bool IsPicture() const { return m_picture; }
    void SetPicture(bool picture) { m_picture = picture; }

    int GetDeviceCaps(int index) const;

    // Selected objects and attributes; each setter returns the previous value.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    LOGFONT SelectFont(const LOGFONT& font);
    const Pen& GetPen() const { return m_pen; }
    const Brush& GetBrush() const { return m_brush; }
    const LOGFONT& GetFont() const { return m_font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return m_textAlign; }
    // True colour devices show every colour as it is.
    COLORREF GetNearestColor(COLORREF color) const { return color & 0x00FFFFFF; }

    // Whole state, as SaveDC/RestoreDC: attributes, mapping and clip.
    int SaveDC();
    bool RestoreDC(int saved = -1);

    // Clipping in logical units.
    void IntersectClipRect(const Rect& rect);
    void SelectClipRect(const Rect* rect);

    // Lines with the selected pen; MoveTo returns the previous current position.
    QPoint MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint GetCurrentPosition() const { return m_position; }
    void Polyline(const std::vector<QPoint>& points);
    // Lines between pairs of points (ends[0] to ends[1], ends[2] to ends[3] ...), each drawn as
    // MoveTo and LineTo draw it, in one go; the current position ends at the last point. An odd
    // last point is ignored.
    void LineSegments(const std::vector<QPoint>& ends);
    // Closed figures: outlined with the pen, filled with the brush.
    void Polygon(const std::vector<QPoint>& points);
    void Rectangle(const Rect& rect);
    // Rectangles as Rectangle draws them, in one go: all are filled before any is outlined, so
    // overlapping ones show the same pixels as one by one only when pen and brush share a colour.
    void Rectangles(const std::vector<Rect>& rects);
    void Ellipse(const Rect& rect);
    // Filled without outline.
    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, COLORREF color);
    void FillPolygon(const std::vector<QPoint>& points, const Brush& brush);
    void SetPixel(int x, int y, COLORREF color);

    // Text in the selected font at a logical point, aligned by the text alignment flags; in
    // OPAQUE mode its box is filled with the background colour first. Text in a Symbol font is
    // drawn and measured through the Symbol table (plat::DrawableFont, plat::DrawableText). The
    // text is one line: line breaks and tabs show as a blank, other control characters not at all
    // (plat::OneLineText), and GetTextExtent measures it so.
    void TextOut(int x, int y, const std::string& text);
    // Text extent in logical units (width, height of the font's line). Extents, ascent and
    // descent are at most kMaxTextExtent, so that layouts can add a few of them to coordinates
    // without overflow whatever texts and fonts a file brings.
    QSize GetTextExtent(const std::string& text) const;
    // Ascent, descent and height of the selected font in logical units.
    int GetTextAscent() const;
    int GetTextDescent() const;

    // The font's pixels per logical unit of lfHeight in this mapping (for building QFonts).
    double FontScale() const;

private:
    struct State;
    // The image of the last pattern brush in the colours it was built with.
    struct PatternCache {
        Pattern8x8 pattern{};
        COLORREF textColor = 0;
        COLORREF bkColor = 0;
        QImage image;
    };
    void ApplyPen();
    // Whether the painter's pen is a thin one (one pixel, solid, no antialiasing).
    bool ThinPen() const;
    void ApplyBrush(const Brush& brush);
    const QImage& PatternFor(const Brush& brush);
    // Fills the device polygon with the painter's brush (already set from `brush`), no outline.
    void DrawPolygonFill(const QPolygonF& polygon, const Brush& brush);
    // Whether a fill with the brush is drawn as shapes of its two colours instead of a texture.
    bool FillsPatternAsShapes(const Brush& brush) const;
    // The device polygon in the pattern's background colour with the text-colour pixels of the
    // pattern over it, as a texture fill paints them; no outline.
    void FillPatternAsShapes(const QPolygonF& polygon, const Brush& brush);
    QPointF Device(int x, int y) const;
    QRectF DeviceRect(const Rect& rect) const;
    const QTransform& DeviceTransform() const;

    QPainter& m_painter;
    Mapping m_mapping;
    bool m_printing = false;
    bool m_picture = false;
    Pen m_pen;
    Brush m_brush;
    LOGFONT m_font;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    QPoint m_position;
    std::vector<State> m_saved;
    PatternCache m_patternCache;
    // The painter pen last built from a selected pen; charts select the same pen thousands of
    // times in a row, and one shared QPen makes the painter's own comparison immediate.
    struct PenCache {
        bool valid = false;
        Pen pen;
        double scale = 0.0;
        QPen qpen;
    };
    PenCache m_penCache;
    struct BrushCache {
        bool valid = false;
        COLORREF color = 0;
        QBrush qbrush;
    };
    BrushCache m_brushCache;
    // The mapping's transformation, kept while the mapping stays as it was.
    struct TransformCache {
        bool valid = false;
        QPoint windowOrg;
        QPoint viewportOrg;
        QSize windowExt;
        QSize viewportExt;
        QTransform transform;
    };
    mutable TransformCache m_transformCache;
    std::vector<QRectF> m_rectBuffer;
    std::array<std::vector<QLineF>, 9> m_lineGroups;
};

// The QImage pattern of a two-colour brush, painted in the given colours.
QImage PatternImage(const Pattern8x8& pattern, COLORREF textColor, COLORREF bkColor);

// Draws a line of text from its baseline's left end in the painter's font and pen, as
// QPainter::drawText does; into a picture (a page of the print preview, a picture of a window) the
// line goes as the outlines of its glyphs, so it shows as it was laid out when the picture is played.
// So does a line with right-to-left text or direction marks drawn into an SVG: the SVG's text
// elements hold a run's characters without the direction the line gave them, which its reader
// would lay out anew; a line without them stays text there.
void DrawTextLine(QPainter& painter, const QPointF& baselineLeft, const QString& line);

} // namespace plat
