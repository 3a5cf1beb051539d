#include "platform/core/GdiConvert.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

LOGFONT MakeLogFont(int height, const char* face) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    plat::SetFaceName(font, face);
    return font;
}

TEST(GdiConvert, ColoursAreBlueGreenRed) {
    struct Case {
        COLORREF colour;
        QColor qt;
    } cases[] = {
        {255, QColor(255, 0, 0)},
        {65280, QColor(0, 255, 0)},
        {16711680, QColor(0, 0, 255)},
        {0x00C0C0C0, QColor(192, 192, 192)},
        {RGB(158, 80, 80), QColor(158, 80, 80)},
        {0, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::ToQColor(c.colour), c.qt) << c.colour;
        EXPECT_EQ(plat::ToColorRef(c.qt), c.colour) << c.colour;
    }
    EXPECT_EQ(plat::ToQColor(0x02FF0000), QColor(0, 0, 255)); // the top byte does not colour
    EXPECT_EQ(plat::ToColorRef(QColor::fromHsv(0, 255, 255)), 255u);
    EXPECT_EQ(plat::ToColorRef(QColor()), 0u);
}

TEST(GdiConvert, FontAttributesSurviveTheRoundTrip) {
    LOGFONT original = MakeLogFont(-12, "Arial CE");
    original.lfWeight = FW_BOLD;
    original.lfItalic = 1;
    original.lfUnderline = 1;
    original.lfStrikeOut = 1;
    original.lfCharSet = 238;
    original.lfEscapement = 900;
    original.lfPitchAndFamily = 0x22;

    QFont font = plat::ToQFont(original, 1.0);
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());

    LOGFONT back = plat::ToLogFont(font, 1.0, original);
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 1);
    EXPECT_EQ(plat::FaceName(back), "Arial CE");
    EXPECT_EQ(back.lfCharSet, 238); // fields a QFont does not hold come from the base
    EXPECT_EQ(back.lfEscapement, 900);

    LOGFONT plain = plat::ToLogFont(plat::ToQFont(MakeLogFont(-10, "Arial"), 1.0), 1.0);
    EXPECT_EQ(plain.lfWeight, FW_NORMAL);
    EXPECT_EQ(plain.lfItalic, 0);
    EXPECT_EQ(plain.lfCharSet, 0);
}

TEST(GdiConvert, TheSystemsFacesUseAnInstalledSansFace) {
    for (const char* face : {"Arial", "Arial CE", "System", "MS Sans Serif"}) {
        QFont font = plat::ToQFont(MakeLogFont(-16, face), 1.0);
        EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans") << face;
        EXPECT_EQ(plat::FaceName(plat::ToLogFont(font, 1.0)), face);
    }
    // An installed face is used as it is.
    EXPECT_EQ(QFontInfo(plat::ToQFont(MakeLogFont(-16, "DejaVu Serif"), 1.0)).family(), "DejaVu Serif");
}

TEST(GdiConvert, HeightsFollowTheCallersScale) {
    struct Case {
        int height;
        double pixelsPerLogicalUnit;
        int pixelSize;
    } cases[] = {
        {-80, 0.2, 16},         // label space: 2000 units over 400 pixels
        {-8, 96.0 / 72.0, 11},  // 8 points on a 96 dpi screen (10.67 pixels)
        {-8, 600.0 / 72.0, 67}, // the same on a 600 dpi printer
        {-1, 0.1, 1},           // never below one pixel
    };
    for (const auto& c : cases) {
        QFont font = plat::ToQFont(MakeLogFont(c.height, "Arial"), c.pixelsPerLogicalUnit);
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.height << " " << c.pixelsPerLogicalUnit;
    }

    // A positive height is the whole cell: the character itself is smaller.
    QFont cell = plat::ToQFont(MakeLogFont(40, "Arial"), 1.0);
    EXPECT_LT(cell.pixelSize(), 40);
    EXPECT_NEAR(QFontMetricsF(cell).height(), 40.0, 1.5);

    // The font dialog gives points; at 600 dpi with points as logical units they stay points.
    QFont dialogFont(QStringLiteral("DejaVu Sans"));
    dialogFont.setPointSizeF(10);
    EXPECT_EQ(plat::ToLogFont(dialogFont, 600.0 / 72.0, LOGFONT(), 600).lfHeight, -10);
    EXPECT_EQ(plat::ToLogFont(dialogFont, 96.0 / 72.0).lfHeight, -10);
}

TEST(GdiConvert, FaceNamesFitTheRecord) {
    LOGFONT font;
    plat::SetFaceName(font, std::string(40, 'x'));
    EXPECT_EQ(plat::FaceName(font), std::string(31, 'x'));
    EXPECT_EQ(font.lfFaceName[31], '\0');

    // 30 ASCII bytes and a two-byte character: the character does not fit and is left out whole.
    plat::SetFaceName(font, std::string(30, 'a').append("\xC3\xA9"));
    EXPECT_EQ(plat::FaceName(font), std::string(30, 'a'));

    plat::SetFaceName(font, "Arial");
    EXPECT_EQ(plat::FaceName(font), "Arial");
}

} // namespace
