// The temperature calculation of the stock: one solver time step, a billet waiting two hours at the
// furnace exit, and 100 s of a 5.5 mm rod cooling in air. The counter "steps" is solver time steps
// per second.

#include "thermal/AirHtc.h"
#include "thermal/HeatConduction.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/SegmentHtc.h"
#include "thermal/SteelProperties.h"
#include "thermal/Stock.h"

#include "graph/Points.h"
#include "materials/ChemCompos.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

SChemContents PlainCarbonSteel()
{
    SChemContents chem;
    chem.C = 0.2;
    chem.Mn = 0.5;
    chem.Si = 0.2;
    return chem;
}

// Natural convection of a cylinder of diameter D in air at 30 °C with the radiation of emissivity
// 0.8 folded in, as a device hands it to the stock.
SHtcTable AirTable(double D)
{
    SHtcTable table;
    table.ambientTemperature = 30;
    table.count = 13;
    for (int i = 0; i < table.count; ++i) {
        table.T[i] = 100.0 * (i + 1);
        table.alfa[i] = NaturalConvectionChurchillChu(table.T[i], 30, D);
    }
    AddRadiationToHtcTable(table, 0.8);
    return table;
}

C2DPointArray FlatProfile(double T)
{
    C2DPointArray profile;
    profile.push_back(std::make_unique<C2DPoint>(0, T));
    profile.push_back(std::make_unique<C2DPoint>(100, T));
    return profile;
}

// A stock of area A started at T0 with the steel's properties and an air table.
void StartStock(CStock& stock, CMeasuringDevice& device, double area, double T0, double diameter)
{
    device.Reset();
    device.Prepare();
    device.SetNodeCount(1);
    stock.SetMeasuringDevice(&device);
    stock.Area = area;
    stock.Radius = std::sqrt(area / std::numbers::pi);
    stock.Length = 12;
    stock.RemoveAllSegments();
    stock.InitializeAtFurnace(FlatProfile(T0));
    stock.ComputeThermophysicalProperties(PlainCarbonSteel(), 101);
    stock.Segment.HtcTable = AirTable(diameter);
    stock.Segment.Mode = kSegmentModeNone;
    stock.Segment.EntryRadius = stock.Segment.ExitRadius = stock.Radius;
}

void BM_HeatConductionStep(benchmark::State& state)
{
    SThermophysicalProperties properties;
    FillThermophysicalProperties(properties, PlainCarbonSteel(), 101);
    const SHtcTable table = AirTable(0.01);
    SHeatConductionState s;
    s.R = s.entryRadius = 0.01;
    ComputeMeshSpacing(s.R, kCylinderElements, s.h.data(), kGeometryCylinder);
    s.T.fill(1000.0);
    s.innerTable = s.outerTable = &table;
    const SRollBiteData rollBite{};
    for (auto _ : state) {
        const int code = HeatConductionStep(kCylinderElements, 0.05, s, properties, rollBite);
        benchmark::DoNotOptimize(code);
        if (s.T[15] < 300) // keep the piece hot over many iterations
            s.T.fill(1000.0);
    }
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeatConductionStep);

// Rows recorded by the device since the start: one per solver time step.
void CountSteps(benchmark::State& state, double steps)
{
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}

void BM_FurnaceWaitTwoHours(benchmark::State& state)
{
    // A 150 mm square billet leaves the furnace over a 6 m roller at 1 m/s and waits 2 h there.
    int furnace = 0;
    const auto* device = reinterpret_cast<const CLayoutElement*>(&furnace);
    CStock stock;
    CMeasuringDevice recorder;
    double steps = 0;
    for (auto _ : state) {
        StartStock(stock, recorder, 0.15 * 0.15, 1180, 0.15);
        stock.AddSegment(device, 6.0, 1.0);
        const int ok = stock.CalculateDeviceTime(device, 7200.0);
        benchmark::DoNotOptimize(ok);
        steps += recorder.GetTimeCount() - 1;
    }
    CountSteps(state, steps);
    state.counters["final_C"] = recorder.GetLastAverageTemperature();
}
BENCHMARK(BM_FurnaceWaitTwoHours)->Unit(benchmark::kMillisecond);

void BM_RodAirCooling100s(benchmark::State& state)
{
    // A 5.5 mm rod at 900 °C cools 100 s in still air on a roller at 1 m/s.
    int roller = 0;
    const auto* device = reinterpret_cast<const CLayoutElement*>(&roller);
    CStock stock;
    CMeasuringDevice recorder;
    const double area = std::numbers::pi * 0.00275 * 0.00275;
    double steps = 0;
    for (auto _ : state) {
        StartStock(stock, recorder, area, 900, 0.0055);
        stock.AddSegment(device, 100.0, 1.0);
        const int ok = stock.CalculateDeviceTime(device, 0.0);
        benchmark::DoNotOptimize(ok);
        steps += recorder.GetTimeCount() - 1;
    }
    CountSteps(state, steps);
    state.counters["final_C"] = recorder.GetLastAverageTemperature();
}
BENCHMARK(BM_RodAirCooling100s)->Unit(benchmark::kMicrosecond);

} // namespace
