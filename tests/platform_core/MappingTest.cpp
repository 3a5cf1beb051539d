#include "platform/core/Mapping.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct PointCase {
    int mode;
    int dpi;
    QPoint logical;
    QPoint device;
};

TEST(Mapping, FixedModesMapPhysicalUnitsWithYUpward) {
    const PointCase cases[] = {
        {MM_TEXT, 96, {17, -3}, {17, -3}},
        {MM_HIMETRIC, 96, {2540, -2540}, {96, 96}},    // one inch right and down
        {MM_HIMETRIC, 96, {0, 2540}, {0, -96}},        // y grows upward
        {MM_HIMETRIC, 600, {2540, -1270}, {600, 300}}, // a printer
        {MM_LOENGLISH, 96, {100, -100}, {96, 96}},     // 100 units = 1 inch
        {MM_LOENGLISH, 300, {-50, 25}, {-150, -75}},
        {MM_LOMETRIC, 96, {254, -508}, {96, 192}},
        {MM_HIENGLISH, 96, {1000, 0}, {96, 0}},
        {MM_TWIPS, 96, {1440, -720}, {96, 48}},
    };
    for (const auto& c : cases) {
        plat::Mapping mapping(c.dpi, c.dpi);
        mapping.SetMapMode(c.mode);
        EXPECT_EQ(mapping.LPtoDP(c.logical), c.device) << c.mode << " " << c.dpi;
        EXPECT_EQ(mapping.DPtoLP(c.device), c.logical) << c.mode << " " << c.dpi;
    }
}

TEST(Mapping, RoundsToTheNearestUnit) {
    plat::Mapping himetric;
    himetric.SetMapMode(MM_HIMETRIC);
    EXPECT_EQ(himetric.LPtoDP(QPoint(13, -13)), QPoint(0, 0)); // 0.49 pixel
    EXPECT_EQ(himetric.LPtoDP(QPoint(14, -14)), QPoint(1, 1)); // 0.53 pixel
    EXPECT_EQ(himetric.LPtoDP(QPoint(-14, 14)), QPoint(-1, -1));
    EXPECT_EQ(himetric.DPtoLP(QPoint(1, 1)), QPoint(26, -26)); // 26.46 units

    plat::Mapping halves;
    halves.SetMapMode(MM_ANISOTROPIC);
    halves.SetWindowExt(2, 2);
    halves.SetViewportExt(1, 1);
    EXPECT_EQ(halves.LPtoDP(QPoint(1, 3)), QPoint(1, 2));    // 0.5 and 1.5 go up
    EXPECT_EQ(halves.LPtoDP(QPoint(-1, -3)), QPoint(0, -1)); // so do -0.5 and -1.5
}

TEST(Mapping, AnisotropicLabelSpaceOntoAWindow) {
    // 2000 by 2000 logical units, x to the right and y from 0 down to -2000, on 400 x 300 pixels
    // whose top-left corner sits at (10, 20).
    plat::Mapping mapping;
    EXPECT_EQ(mapping.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_TRUE(mapping.SetWindowExt(2000, -2000));
    EXPECT_TRUE(mapping.SetViewportExt(400, 300));
    mapping.SetViewportOrg(10, 20);

    EXPECT_EQ(mapping.LPtoDP(QPoint(0, 0)), QPoint(10, 20));
    EXPECT_EQ(mapping.LPtoDP(QPoint(1000, -1000)), QPoint(210, 170));
    EXPECT_EQ(mapping.LPtoDP(QPoint(2000, -2000)), QPoint(410, 320));
    EXPECT_EQ(mapping.DPtoLP(QPoint(11, 21)), QPoint(5, -7)); // 5 and -6.67
    EXPECT_EQ(mapping.LPtoDP(plat::Rect{0, 0, 2000, -2000}), (plat::Rect{10, 20, 410, 320}));
    EXPECT_EQ(mapping.LPtoDP(QSize(1000, 1000)), QSize(200, 150));
    EXPECT_EQ(mapping.DPtoLP(QSize(200, 150)), QSize(1000, 1000));

    // Moving the window origin scrolls the picture.
    mapping.SetWindowOrg(500, -500);
    EXPECT_EQ(mapping.LPtoDP(QPoint(500, -500)), QPoint(10, 20));
    EXPECT_EQ(mapping.OffsetWindowOrg(-500, 500), QPoint(500, -500));
    EXPECT_EQ(mapping.GetWindowOrg(), QPoint(0, 0));
}

TEST(Mapping, IsotropicShrinksTheLargerUnit) {
    struct Case {
        int dpiX, dpiY;
        QSize window, viewport, adjusted;
    } cases[] = {
        {96, 96, {1000, 1000}, {400, -300}, {300, -300}},
        {96, 96, {100, 50}, {500, 500}, {500, 250}},
        {96, 96, {-100, 100}, {200, 400}, {200, 200}},
        {96, 192, {100, 100}, {100, 100}, {50, 100}}, // taller pixels: x is shrunk to match
    };
    for (const auto& c : cases) {
        plat::Mapping mapping(c.dpiX, c.dpiY);
        mapping.SetMapMode(MM_ISOTROPIC);
        mapping.SetWindowExt(c.window.width(), c.window.height());
        mapping.SetViewportExt(c.viewport.width(), c.viewport.height());
        EXPECT_EQ(mapping.GetWindowExt(), c.window);
        EXPECT_EQ(mapping.GetViewportExt(), c.adjusted) << c.window.width() << "x" << c.window.height();
    }

    // Entering the mode starts from the MM_LOMETRIC extents.
    plat::Mapping fresh;
    fresh.SetMapMode(MM_ISOTROPIC);
    EXPECT_EQ(fresh.LPtoDP(QPoint(254, -254)), QPoint(96, 96));
}

TEST(Mapping, ExtentsOnlyChangeWhereTheModeAllows) {
    plat::Mapping mapping;
    mapping.SetMapMode(MM_HIMETRIC);
    EXPECT_TRUE(mapping.SetWindowExt(10, 10)); // accepted, ignored
    EXPECT_EQ(mapping.LPtoDP(QPoint(2540, 0)), QPoint(96, 0));

    // MM_ANISOTROPIC keeps the extents of the mode before it.
    EXPECT_EQ(mapping.SetMapMode(MM_ANISOTROPIC), MM_HIMETRIC);
    EXPECT_EQ(mapping.LPtoDP(QPoint(2540, 0)), QPoint(96, 0));
    EXPECT_FALSE(mapping.SetViewportExt(0, 5));
    EXPECT_FALSE(mapping.SetWindowExt(5, 0));
    EXPECT_EQ(mapping.GetWindowExt(), QSize(2540, 2540));

    EXPECT_EQ(mapping.SetMapMode(99), 0);
    EXPECT_EQ(mapping.GetMapMode(), MM_ANISOTROPIC);

    // A new resolution moves a fixed mode with it.
    mapping.SetMapMode(MM_LOENGLISH);
    mapping.SetDeviceDpi(600, 600);
    EXPECT_EQ(mapping.LPtoDP(QPoint(100, -100)), QPoint(600, 600));
}

TEST(Mapping, PhysicalSizesFollowTheDeviceResolution) {
    QImage printerPage(10, 10, QImage::Format_RGB32);
    printerPage.setDotsPerMeterX(qRound(600 / 0.0254));
    printerPage.setDotsPerMeterY(qRound(600 / 0.0254));
    plat::Mapping printer(printerPage);
    EXPECT_EQ(printer.DpiX(), 600);

    plat::Mapping screen;
    struct Case {
        int himetric, screenPixels, printerPixels;
    } cases[] = {{2540, 96, 600}, {25, 1, 6}, {10, 0, 2}, {100, 4, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(screen.HimetricToPixelsX(c.himetric), c.screenPixels) << c.himetric;
        EXPECT_EQ(printer.HimetricToPixelsY(c.himetric), c.printerPixels) << c.himetric;
    }
    EXPECT_EQ(screen.PixelsToHimetric(QSize(96, 48)), QSize(2540, 1270));

    // Through the logical units of the label space: 2000 units over 400 pixels at 96 dpi.
    screen.SetMapMode(MM_ANISOTROPIC);
    screen.SetWindowExt(2000, -2000);
    screen.SetViewportExt(400, 400);
    EXPECT_EQ(screen.HimetricToLogical(QSize(2540, 2540)), QSize(480, 480));
    EXPECT_EQ(screen.LogicalToHimetric(QSize(480, 480)), QSize(2540, 2540));
    EXPECT_DOUBLE_EQ(screen.PixelsPerLogicalUnitY(), 0.2);
    // Lengths without rounding through pixels: 3-4-5 in whole inches, and one logical unit (a
    // fifth of a pixel) as its 5.291... hundredths of a millimetre.
    EXPECT_DOUBLE_EQ(screen.LogicalToHimetricLength(3 * 480, -4 * 480), 5 * 2540.0);
    EXPECT_DOUBLE_EQ(screen.LogicalToHimetricLength(1, 0), 2540.0 / 480);
}

TEST(Mapping, DrawsInLogicalUnitsAndInDeviceSpace) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Mapping mapping(image);
    mapping.SetMapMode(MM_HIMETRIC);
    mapping.SetViewportOrg(0, 200); // logical origin at the bottom-left corner

    QPainter painter(&image);
    mapping.Apply(painter);
    painter.fillRect(QRectF(0, 0, 2540, 1270), Qt::black); // one inch wide, half an inch up
    {
        plat::DeviceSpace deviceSpace(painter);
        EXPECT_TRUE(painter.worldTransform().isIdentity());
        QPointF mark = mapping.ToDevice(QPointF(5080, 5080)); // two inches right and up
        EXPECT_EQ(mark, QPointF(192, 8));
        painter.fillRect(QRectF(mark, QSizeF(2, 2)), Qt::red);
    }
    EXPECT_EQ(painter.worldTransform(), mapping.Transform());
    painter.end();

    EXPECT_EQ(image.pixelColor(50, 190), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 140), QColor(Qt::white));  // above the half inch
    EXPECT_EQ(image.pixelColor(100, 190), QColor(Qt::white)); // right of the inch
    EXPECT_EQ(image.pixelColor(193, 9), QColor(Qt::red));
    EXPECT_EQ(mapping.ToDevice(plat::Rect{0, 1270, 2540, 0}), QRectF(0, 152, 96, 48));
    EXPECT_EQ(mapping.ToLogical(QPointF(96, 152)), QPointF(2540, 1270));
}

TEST(Mapping, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(plat::MulDiv(5, 1, 2), 3);
    EXPECT_EQ(plat::MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(plat::MulDiv(7, 3, -2), -11);
    EXPECT_EQ(plat::MulDiv(14, 96, 72), 19); // 14 points at 96 dpi
    EXPECT_EQ(plat::MulDiv(1, 1, 0), -1);
    EXPECT_EQ(plat::MulDiv(2000000000, 2, 1), -1); // overflow
}

} // namespace
