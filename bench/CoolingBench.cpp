// The roller conveyor of a wire-rod line: ten sections of 8 m with four covers and six fans, the
// first five under closed covers, the last five with their fans running, a 5.5 mm rod laid at
// 30 m/s, in the standard and in the parametric heat-transfer model. A covered section takes a new
// table before each of its (about 100 down to 5) time steps, so this is where the conveyor spends
// its time. The counter "steps" is recorded solver time steps per second.

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/line/Roller.h"

#include "conditions/Heat.h"
#include "graph/Points.h"
#include "settings/ZorSettings.h"
#include "thermal/HtcItem.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/SpecialGroups.h"
#include "thermal/Stock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

std::unique_ptr<CHtcGroupItem> Constant(double alpha, double emissivity)
{
    auto item = std::make_unique<CHtcGroupHeatItem>();
    item->GetHeat()->ALPHA.SetConstant(alpha);
    item->GetHeat()->MTEMP.SetConstant(30.0);
    item->GetHeat()->EMISS.SetConstant(emissivity);
    return item;
}

struct ConveyorLine {
    CZorSettings settings;
    CLayoutElement root;
    CStelmor* conveyor = nullptr;

    explicit ConveyorLine(int model)
    {
        SetZorSettings(&settings);
        auto* roller = static_cast<CRoller*>(root.AddChild(std::make_unique<CRoller>(&root)));
        roller->CreateDefaultTechnology();
        static_cast<CRollerTechnology*>(roller->GetCurrentTechnology())->RollerSpeed = 30.0;
        conveyor = static_cast<CStelmor*>(root.AddChild(std::make_unique<CStelmor>(&root)));
        conveyor->CreateDefaultTechnology();
        auto* group = static_cast<CHtcGroupStelmor*>(conveyor->CreateDefaultHtcGroup());
        auto open = std::make_unique<CHtcGroupStelmorOpenCoverItem>();
        open->AirTemperature = 30.0;
        auto closed = std::make_unique<CHtcGroupStelmorClosedCoverItem>();
        closed->AirTemperature = 30.0;
        closed->Emissivity = 0.3;
        group->AddItem(std::move(open));
        group->AddItem(std::move(closed));
        group->SetCountInCollection(2);
        group->SetActiveCollection(0);
        group->SetModel(model);
        for (int i = 0; i < 10; ++i) {
            auto* section = static_cast<CStelmorSection*>(
                conveyor->AddChild(std::make_unique<CStelmorSection>(conveyor)));
            section->SetSectionLength(8.0);
            section->SetCoverCount(4);
            section->SetFanCount(6);
            auto* technology = static_cast<CStelmorSectionTechnology*>(section->CreateDefaultTechnology());
            technology->SetSpeed(0.8 + 0.02 * i);
            for (int k = 0; k < 6; ++k) {
                if (i < 5)
                    technology->SetCoverSwitch(k, 1);
                else
                    technology->SetFanIntensity(k, 80.0);
            }
            CHtcGroup* sectionGroup = section->CreateDefaultHtcGroup();
            sectionGroup->AddItem(Constant(8.0, 0.3));
            sectionGroup->AddItem(Constant(12.0, 0.6));
            sectionGroup->AddItem(Constant(150.0, 0.6));
            sectionGroup->SetCountInCollection(3);
            sectionGroup->SetActiveCollection(0);
        }
    }
    ~ConveyorLine() { SetZorSettings(nullptr); }
};

void StartRod(CStock& stock, CMeasuringDevice& device)
{
    device.Reset();
    device.Prepare();
    device.SetNodeCount(1);
    stock.SetMeasuringDevice(&device);
    const double radius = 0.00275;
    stock.Area = std::numbers::pi * radius * radius;
    stock.Radius = radius;
    stock.Length = 11000.0;
    SThermophysicalProperties properties;
    properties.heatCapacityT = {0, 1500};
    properties.densityT = {0, 1500};
    properties.conductivityT = {0, 1500};
    properties.heatCapacity = {650, 650};
    properties.density = {7800, 7800};
    properties.conductivity = {28, 28};
    properties.heatCapacityCount = properties.densityCount = properties.conductivityCount = 2;
    C2DPointArray profile;
    profile.push_back(std::make_unique<C2DPoint>(0, 880.0));
    profile.push_back(std::make_unique<C2DPoint>(100, 880.0));
    stock.InitializeAtFurnace(profile);
    stock.SetThermophysicalProperties(properties);
    stock.Segment.EntryRadius = stock.Segment.ExitRadius = radius;
}

void RollerConveyor(benchmark::State& state)
{
    ConveyorLine line(static_cast<int>(state.range(0)));
    CStock stock;
    CMeasuringDevice device;
    std::int64_t steps = 0;
    for (auto _ : state) {
        StartRod(stock, device);
        if (line.conveyor->CalculateTemperatures(stock) != 0)
            state.SkipWithError("the conveyor failed");
        steps += device.GetTimeCount() - 1;
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(RollerConveyor)->Arg(kHtcModelStandard)->Arg(kHtcModelParametric)->Unit(benchmark::kMillisecond);
