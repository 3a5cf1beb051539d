// What label windows need of a device context beyond plain drawing: its kind, clipping to a
// rectangle minus others, text laid out in a rectangle, the XOR focus frame, saved pixels.

#include "platform/core/DeviceContextExtras.h"
#include "platform/core/GdiConvert.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <string>

namespace {

int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

LOGFONT Arial(int pixels)
{
    LOGFONT font;
    font.lfHeight = -pixels;
    font.lfWeight = FW_NORMAL;
    plat::SetFaceName(font, "Arial");
    return font;
}

} // namespace

TEST(DeviceContextExtras, KindOfContext)
{
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC screen(painter);
    EXPECT_EQ(plat::GetDCKind(screen), plat::DCKind::Screen);
    screen.SetPrinting(true);
    EXPECT_EQ(plat::GetDCKind(screen), plat::DCKind::Printer);
    EXPECT_TRUE(plat::IsPrintingDC(screen));
    EXPECT_FALSE(plat::IsMetafileDC(screen));
    // A picture for another program draws as a recorded one, whatever device takes it.
    screen.SetPicture(true);
    EXPECT_TRUE(plat::IsMetafileDC(screen));
    EXPECT_FALSE(plat::IsPrintingDC(screen));
    painter.end();

    QPicture picture;
    QPainter recorder(&picture);
    plat::DC metafile(recorder);
    EXPECT_TRUE(plat::IsMetafileDC(metafile));
    EXPECT_FALSE(plat::IsPrintingDC(metafile));
    EXPECT_FALSE(plat::IsPreviewDC(metafile));
}

TEST(DeviceContextExtras, ClipToARectangleMinusOthersInsideTheClipInForce)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        // A logical mapping must not move the clip: it is in device pixels.
        dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
        dc.GetMapping().SetWindowExt(2000, -2000);
        dc.GetMapping().SetViewportExt(100, 100);
        painter.setClipRect(QRect(0, 0, 100, 50)); // the part of the window being painted
        {
            plat::DeviceClip clip(dc);
            clip.SelectRectMinus(plat::Rect{10, 10, 90, 90},
                                 {plat::Rect{20, 20, 40, 40}, plat::Rect{60, 0, 100, 30}});
            dc.FillSolidRect(plat::Rect{0, 0, 2000, -2000}, RGB(255, 0, 0));
            clip.Restore();
            dc.FillSolidRect(plat::Rect{0, -1900, 2000, -2000},
                             RGB(0, 0, 255)); // rows 95..99, outside the base
        }
        // Gone with the object: the clip in force before is back.
        EXPECT_TRUE(painter.hasClipping());
        EXPECT_EQ(painter.clipRegion().boundingRect(), QRect(0, 0, 100, 50));
    }
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(10, 10), red);
    EXPECT_EQ(image.pixel(89, 49), red);
    EXPECT_EQ(image.pixel(9, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255)); // a hole
    EXPECT_EQ(image.pixel(70, 20), qRgb(255, 255, 255)); // the other hole
    EXPECT_EQ(image.pixel(70, 30), red);
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255)); // outside the clip in force
    // 80 x 40 rows minus the 20 x 20 hole and the 30 x 20 part of the other one
    EXPECT_EQ(CountColour(image, image.rect(), red), 80 * 40 - 20 * 20 - 30 * 20);
    EXPECT_EQ(CountColour(image, image.rect(), qRgb(0, 0, 255)), 0);
}

TEST(DeviceContextExtras, TextInARectangle)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    dc.SelectFont(Arial(16));
    const int word = dc.GetTextExtent("rolling").width();

    // Measuring keeps the left and top and draws nothing.
    plat::Rect one{20, 30, 20, 30};
    const int height = plat::DrawText(dc, "rolling", one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(one.left, 20);
    EXPECT_EQ(one.top, 30);
    EXPECT_EQ(one.right - one.left, word);
    EXPECT_EQ(one.bottom - one.top, height);
    EXPECT_EQ(CountColour(image, image.rect(), qRgb(255, 255, 255)), 400 * 300);

    // Word breaks: no width puts each word on its own line, as wide as the widest; room keeps one.
    plat::Rect single{0, 0, 0, 0};
    const int line = plat::DrawText(dc, "rolling", single, DT_CALCRECT | DT_WORDBREAK);
    struct Case {
        int width;
        int lines;
    };
    for (const Case c : {Case{0, 3}, Case{400, 1}}) {
        plat::Rect r{0, 0, c.width, 0};
        plat::DrawText(dc, "rolling hot bars", r, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_NEAR(r.bottom - r.top, c.lines * line, 2) << c.width;
        if (c.lines == 3) {
            EXPECT_EQ(r.right, word) << c.width;
        }
    }

    // Prefixes: "&&" shows one "&", a single "&" goes; DT_NOPREFIX shows the text as it is.
    plat::Rect a{0, 0, 0, 0}, b{0, 0, 0, 0}, raw{0, 0, 0, 0};
    plat::DrawText(dc, "R&&D", a, DT_CALCRECT | DT_SINGLELINE);
    plat::DrawText(dc, "R&D", b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    plat::DrawText(dc, "R&&D", raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.right, b.right);
    EXPECT_GT(raw.right, b.right);

    // Drawn text stays inside its rectangle unless DT_NOCLIP.
    plat::Rect box{10, 100, 40, 130};
    dc.SetTextColor(RGB(0, 0, 0));
    plat::DrawText(dc, "wwwwwwwwwwww", box, DT_SINGLELINE);
    painter.end();
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_LT(CountColour(image, QRect(10, 100, 30, 30), white), 30 * 30);
    EXPECT_EQ(CountColour(image, QRect(40, 90, 360, 50), white), 360 * 50);
}

// A line drawn into a picture (a page of the print preview, a window's picture in the report) shows
// as it was laid out when the picture is played, which shapes a text item anew from its characters:
// a right-to-left run in its direction, an override kept, the spaces between runs where they were.
// Such a line shows as the same letters set left to right in the order they stand on the page.
TEST(DeviceContextExtras, TextDrawnIntoAPictureShowsAsItWasLaidOut)
{
    const struct {
        const char* name;
        const char* line;
        const char* shown; // the same glyphs, in the order they stand
    } cases[] = {
        {"a right-to-left override", "\u202Eabc def\u202C", "fed cba"},
        {"a Hebrew name with a number and a unit", "\u05E7\u05D5\u05E8\u05E8 150 \u05DE\u05DE",
         "\u202D\u05DE\u05DE 150 \u05E8\u05E8\u05D5\u05E7\u202C"},
        {"Latin with an override and a number after it", "Steel \u202Erolling\u202C 90 m/s",
         "Steel \u202D90 gnillor\u202C m/s"},
    };
    // The text drawn by TextOut or DrawText into a picture, played onto an image.
    auto played = [](const std::string& text, bool box) {
        QPicture picture;
        {
            QPainter recorder(&picture);
            plat::DC dc(recorder);
            dc.SelectFont(Arial(20));
            dc.SetTextColor(RGB(0, 0, 0));
            if (box) {
                plat::Rect r{10, 10, 390, 50};
                plat::DrawText(dc, text, r, DT_SINGLELINE | DT_NOPREFIX);
            } else {
                dc.TextOut(10, 10, text);
            }
        }
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.play(&painter);
        return image;
    };
    for (const auto& row : cases) {
        for (const bool box : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (box ? " (DrawText)" : " (TextOut)"));
            const QImage image = played(row.line, box);
            EXPECT_EQ(image, played(row.shown, box));
            // The line is drawn at all.
            EXPECT_LT(CountColour(image, image.rect(), qRgb(255, 255, 255)), 400 * 60);
        }
    }
}

TEST(DeviceContextExtras, FocusFrameTwiceAndSavedPixelsLeaveTheImageAsItWas)
{
    QImage image(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 6, 128));
    const QImage before = image;
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        plat::DrawFocusRect(dc, plat::Rect{5, 5, 50, 30});
        EXPECT_NE(image, before);
        plat::DrawFocusRect(dc, plat::Rect{5, 5, 50, 30});
        EXPECT_EQ(image, before);

        const plat::Rect strip{10, 10, 40, 12};
        const QImage saved = plat::SaveDevicePixels(dc, strip);
        ASSERT_EQ(saved.size(), QSize(30, 2));
        plat::FillDeviceRect(dc, strip, RGB(255, 0, 0));
        EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(39, 11), qRgb(255, 0, 0));
        EXPECT_NE(image.pixel(40, 11), qRgb(255, 0, 0));
        plat::RestoreDevicePixels(dc, strip, saved);
    }
    EXPECT_EQ(image, before);
}
