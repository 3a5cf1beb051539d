#include "graph/Mark.h"
#include "graph/DrawHelpers.h"

#include "tests/graph/ArchiveBytes.h"
#include "tests/graph/AxisTestCanvas.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Device pixel of a logical point on the 400 x 400 himetric canvas.
QPoint Pixel(int x, int y)
{
    return QPoint(static_cast<int>(std::floor(x * 96 / 2540.0)),
                  static_cast<int>(std::floor(400 - y * 96 / 2540.0)));
}

} // namespace

TEST(Mark, DefaultsAndSizes)
{
    const CMark mark;
    EXPECT_EQ(mark.GetType(), CMark::Square);
    EXPECT_EQ(mark.GetColor(), 0u);
    EXPECT_EQ(mark.GetSize(), QSize(150, 150));

    CMark bitmap(31, RGB(1, 2, 3), 100, 100);
    EXPECT_EQ(bitmap.GetSize(), QSize(0, 0));
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(graph::RegisterBitmapMarkType(29, image));
    ASSERT_TRUE(graph::RegisterBitmapMarkType(31, image));
    EXPECT_EQ(bitmap.GetSize(), QSize(7, 5));
    ASSERT_NE(FindBitmapMarkType(31), nullptr);
    EXPECT_EQ(FindBitmapMarkType(31)->type, 31);
    graph::UnregisterBitmapMarkType(31);
    EXPECT_EQ(FindBitmapMarkType(31), nullptr);

    std::unique_ptr<CMark> clone = CMark(7, RGB(9, 8, 7), 300, 200).Clone();
    EXPECT_EQ(clone->GetType(), 7);
    EXPECT_EQ(clone->GetColor(), RGB(9, 8, 7));
    EXPECT_EQ(clone->GetSize(), QSize(300, 200));
}

TEST(Mark, ShapesByType)
{
    struct Case {
        int type;
        bool centreInked;
        bool anyInk;
    };
    const Case cases[] = {
        {0, false, false},  {1, true, true},    {2, false, true},   {3, true, true},  {4, false, true},
        {5, true, true},    {6, false, true},   {7, true, true},    {8, false, true}, {9, true, true},
        {10, false, false}, {29, false, false}, {30, false, false},
    };
    for (const Case& c : cases) {
        AxisTestCanvas canvas(400, 400, true);
        CMark mark(c.type, RGB(0, 0, 255), 1000, 1000);
        mark.Draw(*canvas.dc, QPoint(5000, 5000));
        canvas.Finish();
        const QPoint centre = Pixel(5000, 5000);
        EXPECT_EQ(!canvas.IsWhite(centre.x(), centre.y()), c.centreInked) << c.type;
        const int ink = canvas.CountInk(centre.x() - 25, centre.y() - 25, centre.x() + 26, centre.y() + 26);
        EXPECT_EQ(ink > 0, c.anyInk) << c.type;
        EXPECT_EQ(canvas.CountInk(0, 0, 400, 400), ink) << c.type; // nothing outside the mark's box
        if (c.centreInked) {
            EXPECT_EQ(canvas.image.pixel(centre), qRgb(0, 0, 255)) << c.type;
        }
    }
}

TEST(Mark, FilledSquareCoversItsSize)
{
    AxisTestCanvas canvas(400, 400, true);
    CMark(CMark::Square, RGB(255, 0, 0), 1000, 600).Draw(*canvas.dc, QPoint(5000, 5000));
    canvas.Finish();
    for (QPoint inside : {QPoint(5400, 5000), QPoint(4600, 5000), QPoint(5000, 5250), QPoint(5000, 4750)})
        EXPECT_EQ(canvas.image.pixel(Pixel(inside.x(), inside.y())), qRgb(255, 0, 0));
    for (QPoint outside : {QPoint(5600, 5000), QPoint(4400, 5000), QPoint(5000, 5400), QPoint(5000, 4600)})
        EXPECT_TRUE(canvas.IsWhite(Pixel(outside.x(), outside.y()).x(), Pixel(outside.x(), outside.y()).y()));
}

TEST(Mark, BitmapMarksOnScreenOnly)
{
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    graph::RegisterBitmapMarkType(40, image);
    for (bool printing : {false, true}) {
        AxisTestCanvas canvas(400, 400, true);
        canvas.dc->SetPrinting(printing);
        CMark(40, 0, 0, 0).Draw(*canvas.dc, QPoint(5000, 5000));
        canvas.Finish();
        EXPECT_EQ(canvas.CountInk(0, 0, 400, 400), printing ? 0 : 25);
    }
    graph::UnregisterBitmapMarkType(40);
}

TEST(MarkArchive, RecordsAndTheBitmapSubstitute)
{
    CMark circle(CMark::Circle, RGB(1, 2, 3), 200, 100);
    CMark bitmap(31, RGB(1, 2, 3), 20, 20);
    plat::Archive out;
    out.WriteObject(&circle);
    out.WriteObject(&bitmap);
    ArchiveBytes e;
    e.newClass("CMark").u8(1).u32(3).u32(RGB(1, 2, 3)).u32(200).u32(100);
    e.u16(0x8001).u8(1).u32(1).u32(graph::kGrayTextColor).u32(500).u32(500);
    EXPECT_EQ(out.GetBuffer(), e.v);

    plat::Archive in(out.TakeBuffer());
    auto readCircle = in.ReadObjectOf<CMark>();
    EXPECT_EQ(readCircle->GetType(), CMark::Circle);
    EXPECT_EQ(readCircle->GetSize(), QSize(200, 100));
    auto readBitmap = in.ReadObjectOf<CMark>();
    EXPECT_EQ(readBitmap->GetType(), CMark::Square);
    EXPECT_EQ(readBitmap->GetColor(), graph::kGrayTextColor);

    // Read back, it draws a grey 5 mm square.
    AxisTestCanvas canvas(400, 400, true);
    readBitmap->Draw(*canvas.dc, QPoint(5000, 5000));
    canvas.Finish();
    const QRgb grey = qRgb(109, 109, 109);
    EXPECT_EQ(canvas.image.pixel(Pixel(5000, 5000)), grey);
    EXPECT_EQ(canvas.image.pixel(Pixel(5200, 4800)), grey);
    EXPECT_TRUE(canvas.IsWhite(Pixel(5300, 5000).x(), Pixel(5300, 5000).y()));

    ArchiveBytes bad;
    bad.newClass("CMark").u8(0).u32(1).u32(0).u32(1).u32(1);
    plat::Archive badIn(std::move(bad.v));
    try {
        badIn.ReadObjectOf<CMark>();
        ADD_FAILURE() << "version 0 accepted";
    } catch (const plat::ArchiveException& ex) {
        EXPECT_EQ(ex.GetCause(), plat::ArchiveException::badSchema);
    }
}
