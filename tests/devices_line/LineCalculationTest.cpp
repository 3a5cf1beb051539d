// A short bar line of these devices in a real layout root, calculated with the standard
// heat-transfer templates and the default steel: the temperatures behave as the physics says.

#include "DeviceTestSupport.h"

#include "devices/line/Descaler.h"
#include "devices/line/Furnace.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/Shears.h"
#include "devices/line/ThermoRoller.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"

#include <gtest/gtest.h>

using namespace linetest;

namespace {

template <class T> T* TechnologyOf(CLayoutElement* element)
{
    return static_cast<T*>(element->GetCurrentTechnology());
}

// Furnace (5 m to the descaler), descaler, 20 m roller table to the induction heater, heater,
// shears cropping 0.5 m of the tail, thermo roller. Every speed 0.5 m/s, a 0.12 m square billet
// 12 m long from the centre profile of the default slab.
struct BarLine {
    CLayout layout;
    CFurnace* furnace = nullptr;
    CDescaler* descaler = nullptr;
    CInductionHeater* heater = nullptr;
    CShears* shears = nullptr;
    CThermoRoller* thermo = nullptr;

    BarLine()
    {
        layout.SetLayoutType(1);
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        CSlabDbRecord& slab = layout.GetLayoutTechnology()->GetSlabRecord();
        slab.CrossSectionType = 1;
        slab.EdgeLength = 0.12;
        slab.Length = 12.0;
        constexpr double v = 0.5;
        furnace = AddDevice<CFurnace>(layout, 5.0, v);
        descaler = AddDevice<CDescaler>(layout, 20.0, v);
        TechnologyOf<CDescalerTechnology>(descaler)->DescalerSpeed = v;
        TechnologyOf<CDescalerTechnology>(descaler)->DescalerSwitch = 1;
        heater = AddDevice<CInductionHeater>(layout, 3.0, v);
        heater->SetLength(2.0);
        TechnologyOf<CInductionHeaterTechnology>(heater)->InductionHeaterSpeed = v;
        TechnologyOf<CInductionHeaterTechnology>(heater)->Power = 1000000.0;
        shears = AddDevice<CShears>(layout, 4.0, v);
        TechnologyOf<CShearsTechnology>(shears)->ShearsTailCropping = 0.5;
        TechnologyOf<CShearsTechnology>(shears)->ShearsTailSwitch = 1;
        thermo = AddDevice<CThermoRoller>(layout, 2.0, v);
        thermo->SetLength(10.0);
        TechnologyOf<CThermoRollerTechnology>(thermo)->RollerSpeed = v;
        for (CLayoutElement* device :
             {static_cast<CLayoutElement*>(furnace), static_cast<CLayoutElement*>(descaler),
              static_cast<CLayoutElement*>(heater), static_cast<CLayoutElement*>(shears),
              static_cast<CLayoutElement*>(thermo)})
            EXPECT_TRUE(LoadStandardGroup(*device)) << device->GetHtcName();
        layout.RecalculateTechnology();
    }
};

} // namespace

TEST(LineCalculationTest, TemperaturesAlongTheLine)
{
    BarLine line;
    CInfoLayoutArray list;
    line.layout.Validate(list);
    for (int i = 0; i < list.GetCount(); ++i)
        ADD_FAILURE() << list.GetItem(i)->GetElement()->GetName() << ": " << list.GetItem(i)->GetMessage();
    EXPECT_DOUBLE_EQ(11.5, TechnologyOf<CShearsTechnology>(line.shears)->StockLenghtAfterCutting);

    CMeasuringDevice device;
    CStock stock;
    stock.SetMeasuringDevice(&device);
    device.Prepare();
    device.SetNodeCount(1);
    stock.GetSettings().Point = kStockPointCenter;
    ASSERT_EQ(0, line.layout.RegisterSegments(stock));
    ASSERT_EQ(8u, stock.GetSegments().size());

    // Device by device, the history index where each one ended.
    std::vector<int> ends;
    for (int i = 0; i < line.layout.GetChildCount(); ++i) {
        ASSERT_EQ(0, line.layout.GetChild(i)->CalculateTemperatures(stock))
            << line.layout.GetChild(i)->GetName();
        ends.push_back(device.GetTimeCount() - 1);
    }
    auto average = [&](int i) { return device.GetAverageTemperature(ends[static_cast<std::size_t>(i)]); };
    auto surface = [&](int i) { return device.GetSurfaceTemperature(ends[static_cast<std::size_t>(i)]); };
    const double start = device.GetAverageTemperature(0);

    // 5 m at 0.5 m/s after the furnace, 0.05 m of descaler and 20 m of table, 2 + 3 m at the heater,
    // 4 m after the shears, 10 + 2 m at the thermo roller.
    EXPECT_NEAR(10.0, device.GetTime(ends[0]), 1e-9);
    EXPECT_NEAR(10.0 + 40.1, device.GetTime(ends[1]), 1e-9);
    EXPECT_NEAR(50.1 + 10.0 + 8.0 + 24.0, device.GetLastTime(), 1e-9);

    EXPECT_LT(average(0), start);         // air after the furnace
    EXPECT_LT(average(1), average(0));    // descaling and the table
    EXPECT_GT(average(2), average(1));    // induction heating
    EXPECT_LT(average(3), average(2));    // air after the shears
    EXPECT_LT(average(4), average(3));    // even under the cover the piece loses heat
    EXPECT_DOUBLE_EQ(11.5, stock.Length); // cropped
    // The descaler's sprays: a sharp drop of the surface within the 0.1 s under them.
    const int underSprays = device.FindTimeIndexAtOrAfter(10.1 - 1e-9);
    EXPECT_LT(device.GetSurfaceTemperature(underSprays), surface(0) - 100.0);
    EXPECT_GT(device.GetCoreTemperature(underSprays), surface(0) - 5.0);
    // The cover keeps the piece warmer than the open roller table after the descaler did.
    const double coverLoss =
        (average(3) - device.GetAverageTemperature(device.FindTimeIndexAtOrAfter(68.1 + 20.0 - 1e-9))) / 20.0;
    const double tableLoss = (average(0) - average(1)) / 40.1;
    EXPECT_LT(coverLoss, tableLoss);
}
