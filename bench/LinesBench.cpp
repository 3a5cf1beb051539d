// The whole thermal calculation of the shipped processes (data/Projects): the segments and the
// temperatures of a fresh stock from the reheating furnace to the end device, with the shipped
// settings of the water boxes and the roller conveyor. The wire-rod mill takes a 150 mm billet
// through 28 stands, three water boxes and a ten-section roller conveyor to a coil cooled for an
// hour; the bar mill a 160 mm billet through a seven-pass reversing mill, a continuous mill and a
// loop with a water box to the cooling bed. The counter "steps" is the solver's time steps (the
// recorded history rows) of one run; the reading of the files is measured apart.

#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "settings/Register.h"
#include "settings/ZorSettings.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include "BenchApplication.h"
#include "ShippedData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>

namespace {

std::string ProcessPath(const char* file)
{
    return (ShippedDataFolder() / "Projects" / file).string();
}

// The libraries registered and the shipped settings in place, once for every benchmark.
bool Prepare()
{
    static std::once_flag once;
    static CZorSettings settings;
    static bool loaded = false;
    std::call_once(once, [] {
        EnsureLineLibraries();
        loaded = UseShippedSettings(settings);
    });
    return loaded;
}

void CalculateProcess(benchmark::State& state, const char* file)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped settings cannot be read");
        return;
    }
    std::unique_ptr<CLayout> process = LoadLayoutFile(ProcessPath(file), false);
    if (!process) {
        state.SkipWithError("the shipped process cannot be read");
        return;
    }
    process->RecalculateSpeeds();
    int steps = 0;
    for (auto _ : state) {
        CMeasuringDevice device;
        CStock stock;
        device.Prepare();
        device.SetNodeCount(1);
        CStockSettings stockSettings;
        stockSettings.Point = kStockPointCenter;
        stock.SetSettings(stockSettings);
        stock.SetCalculationMode(3);
        stock.SetMeasuringDevice(&device);
        if (process->RegisterSegments(stock) != 0 || process->CalculateTemperatures(stock) != 0) {
            state.SkipWithError("the shipped process does not calculate");
            return;
        }
        steps = device.GetTimeCount();
        benchmark::DoNotOptimize(device.GetLastAverageTemperature());
    }
    state.counters["steps"] = steps;
}

void BM_WireRodMillCalculation(benchmark::State& state)
{
    CalculateProcess(state, "WireRodMill_WIRE.prj");
}
BENCHMARK(BM_WireRodMillCalculation)->Unit(benchmark::kMillisecond);

void BM_BarMillCalculation(benchmark::State& state)
{
    CalculateProcess(state, "BarMill_BAR.prj");
}
BENCHMARK(BM_BarMillCalculation)->Unit(benchmark::kMillisecond);

void BM_ShippedProcessRead(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped settings cannot be read");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CLayout> wire = LoadLayoutFile(ProcessPath("WireRodMill_WIRE.prj"), false);
        std::unique_ptr<CLayout> bar = LoadLayoutFile(ProcessPath("BarMill_BAR.prj"), false);
        if (!wire || !bar) {
            state.SkipWithError("a shipped process cannot be read");
            return;
        }
        benchmark::DoNotOptimize(wire.get());
        benchmark::DoNotOptimize(bar.get());
    }
}
BENCHMARK(BM_ShippedProcessRead)->Unit(benchmark::kMillisecond);

} // namespace
