#pragma once
// Drawing helpers shared by the graph library: texts with runs in the Symbol font, the 22 pattern
// brushes that graphs refer to by index, pens and sizes in 1/100 mm, and the system colours the
// library draws with.

#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"
#include "platform/core/PlatformTypes.h"

#include <QImage>
#include <QSize>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

// The colour of hidden graphs and of marks that cannot be stored (the system's grey text colour).
inline constexpr COLORREF kGrayTextColor = RGB(109, 109, 109);

// ---- Symbol font ----
// (The Symbol encoding itself is plat::SymbolToUnicode; the device context draws Symbol-font
// text through it.)

// One run of a text with Symbol-font runs.
struct TextRun {
    std::string text;
    bool symbol = false;
    bool operator==(const TextRun&) const = default;
};
// The runs of a text in drawing order: read from the start for left-aligned text, from the end
// (rightmost run first) for right-aligned text, as DrawSymbolRunText draws them.
std::vector<TextRun> SplitSymbolRuns(const std::string& text, char open, char close, bool rightAligned);

// A text whose runs between an opening and a closing delimiter are drawn in the Symbol font.
// Left-aligned text is read from its start (an opening delimiter without a closing one is drawn
// with the rest of the text in the current font); right-aligned text is read from its end (a
// closing delimiter without an opening one is drawn with the rest in the current font). The
// delimiters are not drawn. Runs are drawn with the context's text alignment set to left or right
// and TA_TOP, clipped to `clip` (logical units) when given, moving x by each run's width.
// `symbolFont` is the font of the runs (its height already in logical units).
void DrawSymbolRunText(plat::DC& dc, int x, int y, const std::string& text, char open, char close,
                       const LOGFONT& symbolFont, bool rightAligned, const plat::Rect* clip);
// The width of such a text in logical units.
int MeasureSymbolRunText(plat::DC& dc, const std::string& text, char open, char close,
                         const LOGFONT& symbolFont);

// A text run drawn in a font given as a LOGFONT (the context draws the Symbol face through the
// Symbol table). Alignment and colours are the context's.
void TextOutInFont(plat::DC& dc, int x, int y, const std::string& text, const LOGFONT& font);
// Its width in logical units.
int TextWidthInFont(plat::DC& dc, const std::string& text, const LOGFONT& font);

// The font's average character width in logical units (the width of "A" when it cannot be read).
int AverageCharWidth(plat::DC& dc);

// ---- Pattern brushes ----

inline constexpr int kPatternBrushCount = 22;

// The 8 x 8 pattern of brush i in the library's fixed order (horizontal, vertical, the diagonals,
// crosses, dots of several densities, bricks ...); archives refer to brushes by this index. A set
// bit paints the context's background colour, a clear bit its text colour.
const plat::Pattern8x8& PatternBits(int index);
// The shared table of the 22 brushes; pointers into it stay valid for the whole process.
const std::array<plat::Brush, kPatternBrushCount>& PatternBrushes();
// Brush i of the table, or null outside 0..21.
const plat::Brush* GetPatternBrush(int index);
// The index of a brush of the table, or -1 (also for null or a brush from elsewhere).
int FindPatternBrush(const plat::Brush* brush);
// The brush's 8 x 8 image in the given text and background colours.
QImage PatternBrushImage(int index, COLORREF textColor, COLORREF bkColor);

// ---- Physical sizes ----

// A size in 1/100 mm in logical units of the context (components keep their sign).
QSize HimetricToLogical(const plat::DC& dc, int cx, int cy);
// A pen whose width is given in 1/100 mm: converted to logical units in x and y and averaged.
plat::Pen HimetricPen(const plat::DC& dc, int style, int widthHimetric, COLORREF color);

// ---- Scoped context state ----

// Selects a pen and puts the previous one back when it ends.
class ScopedPen {
public:
    ScopedPen(plat::DC& dc, const plat::Pen& pen) : m_dc(dc), m_old(dc.SelectPen(pen)) {}
    ~ScopedPen() { m_dc.SelectPen(m_old); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    plat::DC& m_dc;
    plat::Pen m_old;
};

// Selects a brush and puts the previous one back when it ends.
class ScopedBrush {
public:
    ScopedBrush(plat::DC& dc, const plat::Brush& brush) : m_dc(dc), m_old(dc.SelectBrush(brush)) {}
    ~ScopedBrush() { m_dc.SelectBrush(m_old); }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;

private:
    plat::DC& m_dc;
    plat::Brush m_old;
};

} // namespace graph
