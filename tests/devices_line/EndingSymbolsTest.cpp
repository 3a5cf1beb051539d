// The symbols of the ending devices and switches drawn into an image: the colours of the active
// and switched-off branches, the coiler's drum and the cooling bed's laying bars.

#include "EndingTestSupport.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/UpDownSwitch.h"

#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>

using namespace endtest;

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGrey = 0xC0C0C0;
constexpr QRgb kTeal = 0x008080;
constexpr QRgb kCyan = 0x00FFFF;

// Layout root → switch [Begin, roller, End, cooling bed and coiler]: drawn into an image.
struct SDrawing {
    std::unique_ptr<CLayout> layout;
    CIntermediateSwitch* sw = nullptr;
    CRoller* main = nullptr;
    CCoolingBedAndCoiler* composite = nullptr;
    QImage image{1200, 800, QImage::Format_RGB32};

    explicit SDrawing(bool process)
    {
        layout = MakeLayout(process);
        sw = AddSwitch(*layout);
        main = AddToStream<CRoller>(*sw, false);
        composite = AddToStream<CCoolingBedAndCoiler>(*sw, true);
        composite->AddDefaultChildren();
    }
    void Draw()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        layout->InitSymbolSize();
        CMainLayoutRow row;
        row.SetX(10);
        row.SetY(10);
        layout->SetWidthLimit(1200);
        row.AddElement(layout.get());
        row.ArrangeFittingNames(dc);
        row.Draw(dc);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
};

TEST(EndingSymbolsTest, TheChosenBranchOfACompositeIsDrawnInColour)
{
    SDrawing d(true);
    SelectBypass(*d.sw, true);
    d.Draw();
    const CCoiler* coiler = d.composite->GetCoiler();
    const CLayTable* bed = d.composite->GetCoolingBed();
    const CSwitchUp* up = d.composite->GetSwitchUp();
    const int xm = up->GetX() + up->GetWidth() / 2;

    // The cooling bed is chosen: its bars are red, the coiler's drum and rings grey, the way down
    // from the up node grey and the way on red.
    EXPECT_EQ(kRed, d.At(bed->GetX() + 30, bed->GetY() - 27));
    EXPECT_EQ(kCyan, d.At(bed->GetX() + 30, bed->GetY() - 20));
    EXPECT_EQ(kGrey, d.At(coiler->GetX() + coiler->GetWidth() / 2, coiler->GetY()));
    EXPECT_EQ(kGrey, d.At(xm + 6, up->GetY() + 20));
    EXPECT_EQ(kRed, d.At(up->GetRight() - 2, up->GetY()));

    d.composite->SetCoolingBedActive(false);
    d.Draw();
    EXPECT_EQ(kTeal, d.At(coiler->GetX() + coiler->GetWidth() / 2, coiler->GetY()));
    EXPECT_EQ(kRed, d.At(coiler->GetX() + coiler->GetWidth() / 2 - 24, coiler->GetY()));
    EXPECT_EQ(kGrey, d.At(bed->GetX() + 30, bed->GetY() - 27));
    EXPECT_EQ(kRed, d.At(xm + 6, up->GetY() + 20));
    EXPECT_EQ(kGrey, d.At(up->GetRight() - 2, up->GetY()));
}

TEST(EndingSymbolsTest, StreamLinesOfAnIntermediateSwitch)
{
    SDrawing d(true);
    d.Draw();
    ASSERT_EQ(2, d.sw->GetRowCount());
    // Drawing arranges the rows anew, so they are looked up after each drawing.
    const auto centreY = [&](int row) { return d.sw->GetRow(row)->GetCentreY(); };
    const int x = d.sw->GetChild(0)->GetRight() + 3;
    // The main stream is active: its line red, the bypass line and the whole composite grey.
    EXPECT_EQ(kRed, d.At(x, centreY(0)));
    EXPECT_EQ(kGrey, d.At(x, centreY(1)));
    const CLayTable* bed = d.composite->GetCoolingBed();
    EXPECT_EQ(kGrey, d.At(bed->GetX() + 30, bed->GetY() - 27));

    SelectBypass(*d.sw, true);
    d.Draw();
    ASSERT_EQ(2, d.sw->GetRowCount());
    EXPECT_EQ(kGrey, d.At(x, centreY(0)));
    EXPECT_EQ(kRed, d.At(x, centreY(1)));

    // A layout draws both streams in the switch's line colours.
    SDrawing layout(false);
    layout.sw->SetBypassLineColor(RGB(0, 0, 255));
    layout.Draw();
    EXPECT_EQ(kRed, layout.At(x, layout.sw->GetRow(0)->GetCentreY()));
    EXPECT_EQ(0x0000FFu, layout.At(x, layout.sw->GetRow(1)->GetCentreY()));
}

} // namespace
