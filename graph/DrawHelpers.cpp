#include "graph/DrawHelpers.h"

#include "platform/core/CodePage.h"
#include "platform/core/GdiConvert.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace graph {

namespace {

// ---- Symbol encoding ----

// Unicode of the Symbol font's bytes 0x20..0xFF; 0 marks a byte without a character.
constexpr char16_t kSymbolTable[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C,
    0x2212, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C,
    0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,
    0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234,
    0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB,
    0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C,
    0x007D, 0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026,
    0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282,
    0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0,
    0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7,
    0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC,
    0x23AD, 0};

char16_t SymbolChar(unsigned byte)
{
    if (byte < 0x20 || byte > 0xFF)
        return static_cast<char16_t>(byte);
    const char16_t mapped = kSymbolTable[byte - 0x20];
    return mapped ? mapped : static_cast<char16_t>(byte);
}

bool IsSymbolFont(const LOGFONT& font)
{
    constexpr std::uint8_t kSymbolCharset = 2;
    return font.lfCharSet == kSymbolCharset ||
           QString::fromStdString(plat::FaceName(font))
                   .compare(QStringLiteral("Symbol"), Qt::CaseInsensitive) == 0;
}

// The font a run is really drawn in, and its text: Symbol runs go through the table in a sans face.
LOGFONT DrawableFont(const LOGFONT& font, std::string& text)
{
    if (!IsSymbolFont(font))
        return font;
    constexpr std::uint8_t kDefaultCharset = 1;
    LOGFONT drawn = font;
    drawn.lfCharSet = kDefaultCharset;
    plat::SetFaceName(drawn, "Arial");
    text = SymbolRunToUtf8(text);
    return drawn;
}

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

std::u16string SymbolToUnicode(std::string_view symbolBytes)
{
    std::u16string result;
    result.reserve(symbolBytes.size());
    for (char c : symbolBytes)
        result.push_back(SymbolChar(static_cast<unsigned char>(c)));
    return result;
}

std::string SymbolRunToUtf8(std::string_view run)
{
    std::u16string wide = plat::Utf8ToUtf16(run);
    for (char16_t& c : wide) {
        if (c <= 0xFF)
            c = SymbolChar(c);
    }
    return plat::Utf16ToUtf8(wide);
}

void TextOutInFont(plat::DC& dc, int x, int y, const std::string& text, const LOGFONT& font)
{
    std::string drawn = text;
    const LOGFONT previous = dc.SelectFont(DrawableFont(font, drawn));
    dc.TextOut(x, y, drawn);
    dc.SelectFont(previous);
}

int TextWidthInFont(plat::DC& dc, const std::string& text, const LOGFONT& font)
{
    std::string measured = text;
    const LOGFONT previous = dc.SelectFont(DrawableFont(font, measured));
    const int width = dc.GetTextExtent(measured).width();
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
    const QFont font = plat::ToQFont(dc.GetFont(), dc.FontScale());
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
    pen.width = (width.width() + width.height()) / 2;
    pen.color = color;
    return pen;
}

} // namespace graph
