#include "graph/DrawHelpers.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/SymbolFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace graph {

namespace {

// Runs of a left-aligned text, from its start.
std::vector<TextRun> RunsFromStart(const std::string& text, char open, char close)
{
    std::vector<TextRun> runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t o = text.find(open, pos);
        const std::size_t c = o == std::string::npos ? std::string::npos : text.find(close, o + 1);
        if (c == std::string::npos) {
            runs.push_back({text.substr(pos), false});
            break;
        }
        if (o > pos)
            runs.push_back({text.substr(pos, o - pos), false});
        runs.push_back({text.substr(o + 1, c - o - 1), true});
        pos = c + 1;
    }
    return runs;
}

// Runs of a right-aligned text, from its end (the first run is the rightmost).
std::vector<TextRun> RunsFromEnd(const std::string& text, char open, char close)
{
    std::vector<TextRun> runs;
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t c = text.rfind(close, end - 1);
        const std::size_t o = c == std::string::npos || c == 0 ? std::string::npos : text.rfind(open, c - 1);
        if (o == std::string::npos) {
            runs.push_back({text.substr(0, end), false});
            break;
        }
        if (c + 1 < end)
            runs.push_back({text.substr(c + 1, end - c - 1), false});
        runs.push_back({text.substr(o + 1, c - o - 1), true});
        end = o;
    }
    return runs;
}

// ---- Pattern brushes ----

// Ink masks: a set bit is drawn in the text colour. Bit 7 of row 0 is the top-left pixel.
constexpr std::array<plat::Pattern8x8, kPatternBrushCount> kPatternInk = {{
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // horizontal lines
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // vertical lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // forward diagonal
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // backward diagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, // sparse dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, // dots 12 %
    {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00}, // dots 25 %
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, // checker 50 %
    {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF}, // dense 75 %
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // dense horizontal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, // dense vertical
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}, // dense forward diagonal
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}, // dense backward diagonal
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, // dense cross
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99}, // dense diagonal cross
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}, // horizontal bricks
    {0xF8, 0x88, 0x88, 0x88, 0x8F, 0x88, 0x88, 0x88}, // vertical bricks
    {0x18, 0x24, 0x42, 0x81, 0x00, 0x00, 0x00, 0x00}, // zigzag
    {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}, // dashed horizontal
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // solid
}};

constexpr plat::Pattern8x8 Inverted(const plat::Pattern8x8& ink)
{
    plat::Pattern8x8 bits{};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>(~ink[i]);
    return bits;
}

const std::array<plat::Pattern8x8, kPatternBrushCount>& PatternTable()
{
    static const std::array<plat::Pattern8x8, kPatternBrushCount> table = [] {
        std::array<plat::Pattern8x8, kPatternBrushCount> bits{};
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = Inverted(kPatternInk[i]);
        return bits;
    }();
    return table;
}

} // namespace

// ---- Symbol font ----

std::vector<TextRun> SplitSymbolRuns(const std::string& text, char open, char close, bool rightAligned)
{
    return rightAligned ? RunsFromEnd(text, open, close) : RunsFromStart(text, open, close);
}

void TextOutInFont(plat::DC& dc, int x, int y, const std::string& text, const LOGFONT& font)
{
    const LOGFONT previous = dc.SelectFont(font);
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

int TextWidthInFont(plat::DC& dc, const std::string& text, const LOGFONT& font)
{
    const LOGFONT previous = dc.SelectFont(font);
    const int width = dc.GetTextExtent(text).width();
    dc.SelectFont(previous);
    return width;
}

void DrawSymbolRunText(plat::DC& dc, int x, int y, const std::string& text, char open, char close,
                       const LOGFONT& symbolFont, bool rightAligned, const plat::Rect* clip)
{
    const LOGFONT normalFont = dc.GetFont();
    const int saved = dc.SaveDC();
    if (clip)
        dc.IntersectClipRect(*clip);
    dc.SetTextAlign((rightAligned ? TA_RIGHT : TA_LEFT) | TA_TOP);
    for (const TextRun& run : SplitSymbolRuns(text, open, close, rightAligned)) {
        const LOGFONT& font = run.symbol ? symbolFont : normalFont;
        TextOutInFont(dc, x, y, run.text, font);
        const int width = TextWidthInFont(dc, run.text, font);
        x += rightAligned ? -width : width;
    }
    dc.RestoreDC(saved);
}

int MeasureSymbolRunText(plat::DC& dc, const std::string& text, char open, char close,
                         const LOGFONT& symbolFont)
{
    const LOGFONT normalFont = dc.GetFont();
    int width = 0;
    for (const TextRun& run : RunsFromStart(text, open, close))
        width += TextWidthInFont(dc, run.text, run.symbol ? symbolFont : normalFont);
    return width;
}

int AverageCharWidth(plat::DC& dc)
{
    const QFont font = plat::ToQFont(plat::DrawableFont(dc.GetFont()), dc.FontScale());
    const QFontMetricsF metrics(font, dc.Painter().device());
    const double pixels = metrics.averageCharWidth();
    const double perUnit = dc.GetMapping().PixelsPerLogicalUnitX();
    const int width = perUnit > 0 ? static_cast<int>(std::lround(pixels / perUnit)) : 0;
    return width > 0 ? width : dc.GetTextExtent("A").width();
}

// ---- Pattern brushes ----

const plat::Pattern8x8& PatternBits(int index)
{
    const auto& table = PatternTable();
    return table.at(static_cast<std::size_t>(index));
}

const std::array<plat::Brush, kPatternBrushCount>& PatternBrushes()
{
    static const std::array<plat::Brush, kPatternBrushCount> brushes = [] {
        std::array<plat::Brush, kPatternBrushCount> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = plat::Brush::FromPattern(PatternTable()[i]);
        return made;
    }();
    return brushes;
}

const plat::Brush* GetPatternBrush(int index)
{
    if (index < 0 || index >= kPatternBrushCount)
        return nullptr;
    return &PatternBrushes()[static_cast<std::size_t>(index)];
}

int FindPatternBrush(const plat::Brush* brush)
{
    const auto& brushes = PatternBrushes();
    for (std::size_t i = 0; i < brushes.size(); ++i)
        if (&brushes[i] == brush)
            return static_cast<int>(i);
    return -1;
}

QImage PatternBrushImage(int index, COLORREF textColor, COLORREF bkColor)
{
    return plat::PatternImage(PatternBits(index), textColor, bkColor);
}

// ---- Physical sizes ----

QSize HimetricToLogical(const plat::DC& dc, int cx, int cy)
{
    return dc.GetMapping().HimetricToLogical(QSize(cx, cy));
}

plat::Pen HimetricPen(const plat::DC& dc, int style, int widthHimetric, COLORREF color)
{
    const QSize width = HimetricToLogical(dc, widthHimetric, widthHimetric);
    plat::Pen pen;
    pen.style = style;
    pen.width = static_cast<int>((static_cast<long long>(width.width()) + width.height()) / 2);
    pen.color = color;
    return pen;
}

} // namespace graph
