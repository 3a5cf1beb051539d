// The symbols of the line devices drawn into an image on the offscreen platform: the colours at
// places of each symbol, on a line and in a switched-off branch.

#include "DeviceTestSupport.h"

#include "devices/line/Descaler.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Shears.h"
#include "devices/line/ThermoRoller.h"

#include "model/LayoutElementRow.h"

#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace linetest;

namespace {

// A line whose devices all lie in a switched-off branch.
class CSwitchedOffLine : public CTestLine {
public:
    bool IsInInactiveBranch(const CLayoutElement*) const override { return true; }
};

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGrey(192, 192, 192);
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 255, 255);
const QColor kYellow(252, 215, 67);

QImage Draw(CLayoutElement& line)
{
    line.InitSymbolSize();
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    CMainLayoutRow main;
    main.SetX(10);
    main.SetY(10);
    main.AddElement(&line);
    main.ArrangeFittingNames(dc);
    main.Draw(dc);
    return image;
}

struct Line {
    std::unique_ptr<CTestLine> line;
    CDescaler* descaler = nullptr;
    CInductionHeater* heater = nullptr;
    CShears* shears = nullptr;
    CThermoRoller* thermo = nullptr;
    CInterstandCooling* cooling = nullptr;

    explicit Line(bool switchedOff, bool on)
        : line(switchedOff ? std::make_unique<CSwitchedOffLine>() : std::make_unique<CTestLine>())
    {
        descaler = AddDevice<CDescaler>(*line);
        heater = AddDevice<CInductionHeater>(*line);
        shears = AddDevice<CShears>(*line);
        thermo = AddDevice<CThermoRoller>(*line);
        cooling = AddDevice<CInterstandCooling>(*line);
        static_cast<CDescalerTechnology*>(descaler->GetCurrentTechnology())->DescalerSwitch = on;
        static_cast<CInductionHeaterTechnology*>(heater->GetCurrentTechnology())->InductionHeaterSwitch = on;
        static_cast<CShearsTechnology*>(shears->GetCurrentTechnology())->ShearsTailSwitch = on;
        static_cast<CRollerTechnology*>(cooling->GetCurrentTechnology())->ISCoolSwitch = on;
    }
};

} // namespace

TEST(SymbolsTest, ColoursOfTheDevicesOnAndOff)
{
    struct Case {
        const char* what;
        bool switchedOff;
        bool on;
        QColor descalerBody;
        QColor coil;
        QColor blade;
        bool shearsGap;
        QColor cover;
        QColor coolingBox;
        QColor line;
    };
    const Case cases[] = {
        {"switched on", false, true, kCyan, kYellow, kTeal, true, kTeal, kCyan, kRed},
        {"switched off", false, false, kGrey, kGrey, kGrey, false, kTeal, kGrey, kRed},
        {"in a switched-off branch", true, true, kCyan, kGrey, kGrey, false, kGrey, kGrey, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line line(c.switchedOff, c.on);
        const QImage image = Draw(*line.line);

        const CDescaler& descaler = *line.descaler;
        EXPECT_EQ(c.descalerBody, image.pixelColor(descaler.GetX() + 27, descaler.GetY() + 10));
        EXPECT_EQ(c.line, image.pixelColor(descaler.GetX() + 5, descaler.GetY()));

        const CInductionHeater& heater = *line.heater;
        const int x0 = heater.GetX() + heater.GetWidth() / 3;
        EXPECT_EQ(c.coil, image.pixelColor(x0 + 2, heater.GetY() - 15));
        EXPECT_EQ(c.line, image.pixelColor(heater.GetRight() - 2, heater.GetY()));

        const CShears& shears = *line.shears;
        const int d = shears.GetRightMargin() / 5 * 4;
        // Open blades stand 8 higher: a point inside either way.
        EXPECT_EQ(c.blade, image.pixelColor(shears.GetX() + d + 3, shears.GetY() - 30));
        EXPECT_EQ(c.shearsGap ? kWhite : c.line, image.pixelColor(shears.GetX() + d + 3, shears.GetY()));
        EXPECT_EQ(c.line, image.pixelColor(shears.GetX() + 2, shears.GetY()));

        const CThermoRoller& thermo = *line.thermo;
        EXPECT_EQ(c.cover, image.pixelColor(thermo.GetX() + 10, thermo.GetY() - 8));
        EXPECT_EQ(c.line, image.pixelColor(thermo.GetX() + 2, thermo.GetY()));

        const CInterstandCooling& cooling = *line.cooling;
        EXPECT_EQ(c.coolingBox, image.pixelColor(cooling.GetX() + 2, cooling.GetTop() + 2));
        EXPECT_EQ(kRed, image.pixelColor(cooling.GetX() + 2, cooling.GetY()));
    }
}
