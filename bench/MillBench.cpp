// The calculation of a continuous wire-rod mill of 28 stands in four groups (150 mm billet to 7.4 mm
// at 60 m/s) and of a reversing mill of seven passes on a 150 mm billet, both with the standard bar
// templates, on a fresh stock each time. The counter "rows" is the recorded history rows per run.

#include "devices/line/Roller.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

#include "graph/Points.h"
#include "materials/ChemCompos.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/SteelProperties.h"
#include "thermal/Stock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

const std::string& HtcFolder()
{
    static const std::string folder =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "HTT_Defaults").string();
    return folder;
}

template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

std::unique_ptr<CLayout> MakeLayout(double side, double length)
{
    auto layout = std::make_unique<CLayout>();
    layout->SetLayoutType(1);
    layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    CSlabDbRecord* slab = layout->GetSlabRecord();
    slab->CrossSectionType = 1;
    slab->EdgeLength = side;
    slab->Length = length;
    return layout;
}

CRoller* AddRollerTable(CLayoutElement& parent, double length, double speed)
{
    auto* roller = Add<CRoller>(parent);
    roller->SetOwnRollerLength(length);
    roller->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", speed);
    return roller;
}

// 28 stands of 0.2 reduction in four groups, 60 m/s out of the last.
std::unique_ptr<CLayout> WireRodMill(std::vector<CLayoutElement*>& devices)
{
    auto layout = MakeLayout(0.15, 12.0);
    const double exitSpeed = 60.0;
    const double entrySpeed = exitSpeed * std::pow(0.8, 28);
    devices.push_back(AddRollerTable(*layout, 5.0, entrySpeed));
    auto* mill = Add<CMill>(*layout);
    devices.push_back(mill);
    for (int g = 0; g < 4; ++g) {
        auto* group = Add<CStandGroup>(*mill);
        for (int s = 0; s < 7; ++s) {
            auto* stand = Add<CStand>(*group);
            Add<CRollGap>(*stand);
            AddRoller(*stand)->SetOwnRollerLength(g < 2 ? 3.0 : 1.5);
            CContinuousRollGapTechnology* pass = stand->GetPassTechnology();
            pass->Reduction = 0.2;
            pass->RollDia = g < 2 ? 0.5 : 0.25;
        }
    }
    double stockSpeed = exitSpeed;
    double rollerSpeed = exitSpeed;
    mill->ApplySpeeds(stockSpeed, rollerSpeed);
    devices.push_back(AddRollerTable(*layout, 10.0, exitSpeed));
    layout->LoadHtcGroupFile(HtcFolder(), "_BAR.htc");
    return layout;
}

// One stand rolling seven passes of 0.15, 3 s reversals, then a roller table.
std::unique_ptr<CLayout> ReversingMill(std::vector<CLayoutElement*>& devices)
{
    auto layout = MakeLayout(0.15, 6.0);
    devices.push_back(AddRollerTable(*layout, 5.0, 1.5));
    auto* mill = Add<CReversingMill>(*layout);
    devices.push_back(mill);
    auto* stand = Add<CReversingStand>(*Add<CReversingStandGroup>(*mill));
    auto* gap = Add<CReversingRollgap>(*stand);
    AddRoller(*stand)->SetOwnRollerLength(4.0);
    CReversingRollGapTechnologyEx* passes = gap->GetPassList();
    CReversingMillTechnologyEx* times = mill->GetPassList();
    passes->GetPasses().RemoveAll();
    times->GetPasses().RemoveAll();
    for (int i = 0; i < 7; ++i) {
        auto* pass = static_cast<CRollGapTechnology*>(passes->AddPass());
        pass->Reduction = 0.15;
        pass->RollDia = 0.8;
        pass->StockExitSpeed = 2.0 + 0.3 * i;
        static_cast<CReversingMillTechnology*>(times->AddPass())->ReversingTime = 3.0;
    }
    devices.push_back(AddRollerTable(*layout, 10.0, 4.0));
    layout->LoadHtcGroupFile(HtcFolder(), "_BAR.htc");
    return layout;
}

template <std::unique_ptr<CLayout> (*Build)(std::vector<CLayoutElement*>&)>
void BM_Mill(benchmark::State& state)
{
    std::vector<CLayoutElement*> devices;
    const std::unique_ptr<CLayout> layout = Build(devices);
    SThermophysicalProperties properties;
    {
        CStock probe;
        SChemContents chem;
        chem.C = 0.2;
        chem.Mn = 0.5;
        chem.Si = 0.2;
        probe.ComputeThermophysicalProperties(chem, 101);
        properties = probe.GetThermophysicalProperties();
    }
    C2DPointArray profile;
    profile.push_back(std::make_unique<C2DPoint>(0, 1150));
    profile.push_back(std::make_unique<C2DPoint>(100, 1150));
    int rows = 0;
    for (auto _ : state) {
        CMeasuringDevice device;
        CStock stock;
        device.Prepare();
        device.SetNodeCount(1);
        stock.SetMeasuringDevice(&device);
        stock.Area = 0.15 * 0.15;
        stock.Radius = std::sqrt(stock.Area / 3.1415926535897);
        stock.Length = layout->GetSlabRecord()->Length;
        stock.InitializeAtFurnace(profile);
        stock.SetThermophysicalProperties(properties);
        int result = 0;
        for (CLayoutElement* device : devices)
            result = result ? result : device->RegisterSegments(stock);
        for (CLayoutElement* device : devices)
            result = result ? result : device->CalculateTemperatures(stock);
        if (result)
            state.SkipWithError("the calculation failed");
        rows = device.GetCurveValueCount(kCurveAverage);
        benchmark::DoNotOptimize(device.GetLastAverageTemperature());
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_Mill<WireRodMill>)->Name("BM_ContinuousMill28Stands")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mill<ReversingMill>)->Name("BM_ReversingMill7Passes")->Unit(benchmark::kMillisecond);

} // namespace
