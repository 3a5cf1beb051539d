#include "platform/core/SymbolFont.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

LOGFONT Font(const char* face, std::uint8_t charSet)
{
    LOGFONT font;
    font.lfHeight = -20;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    plat::SetFaceName(font, face);
    return font;
}

// The text drawn black on white in the font, as an image.
QImage Drawn(const LOGFONT& font, const std::string& text)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 4, text);
    return image;
}

} // namespace

TEST(SymbolFont, BytesMapToUnicode)
{
    EXPECT_EQ(plat::SymbolToUnicode("abgdJmpW"), u"\u03B1\u03B2\u03B3\u03B4\u03D1\u03BC\u03C0\u03A9");
    EXPECT_EQ(plat::SymbolToUnicode("1+("), u"1+(");
    EXPECT_EQ(plat::SymbolToUnicode("\xB0\xB1\xA3\xAE\xD6"), u"\u00B0\u00B1\u2264\u2192\u221A");
    EXPECT_EQ(plat::SymbolToUnicode("\x80"), u"\u0080"); // no character there: kept
    EXPECT_EQ(plat::SymbolRunToUtf8("Dq"), "\u0394\u03B8");
    EXPECT_EQ(plat::SymbolRunToUtf8("\u00B0"), "\u00B0"); // a byte held as UTF-8
}

TEST(SymbolFont, FontsOfTheSymbolSetOrFaceAreDrawnInASansFace)
{
    const struct {
        const char* face;
        std::uint8_t charSet;
        bool symbol;
    } cases[] = {
        {"Symbol", 2, true}, {"Arial", 2, true},    {"SYMBOL", 0, true}, {"symbol", 1, true},
        {"Arial", 1, false}, {"Symbols", 0, false}, {"", 0, false},
    };
    for (const auto& c : cases) {
        const LOGFONT font = Font(c.face, c.charSet);
        EXPECT_EQ(plat::IsSymbolFont(font), c.symbol) << c.face;
        EXPECT_EQ(plat::DrawableText(font, "ab"), c.symbol ? "\u03B1\u03B2" : "ab") << c.face;
        EXPECT_EQ(plat::FaceName(plat::DrawableFont(font)), c.symbol ? "Arial" : c.face) << c.face;
    }
}

TEST(SymbolFont, ContextDrawsAndMeasuresSymbolTextAsItsCharacters)
{
    // "abg" in the Symbol font is alpha, beta, gamma: the same pixels and extent as those letters
    // written in the sans face, and not those of the Latin letters.
    const LOGFONT symbol = Font("Symbol", 2);
    const LOGFONT sans = Font("Arial", 1);
    EXPECT_EQ(Drawn(symbol, "abg"), Drawn(sans, "\u03B1\u03B2\u03B3"));
    EXPECT_NE(Drawn(symbol, "abg"), Drawn(sans, "abg"));

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    dc.SelectFont(sans);
    const QSize greek = dc.GetTextExtent("\u03B1\u03B2\u03B3\u03B4\u03B5");
    dc.SelectFont(symbol);
    EXPECT_EQ(dc.GetTextExtent("abgde"), greek);
    EXPECT_EQ(plat::FaceName(dc.GetFont()), "Symbol"); // the selected font itself is kept
}
