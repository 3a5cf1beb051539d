// The whole calculation of the shipped line of the line and ending devices
// (data/Layouts/LineDevices_WIRE.lay): the segments and temperatures of a 16 mm billet from the
// furnace through descaler, shears, induction heater and intermediate switch to the coiler, which
// cools the coil for about two hours; and the reading of the file. The counter "steps" is recorded
// history entries per second.

#include "devices/line/Register.h"
#include "materials/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "settings/Register.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>

namespace {

std::string LayoutPath()
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "Layouts" /
            "LineDevices_WIRE.lay")
        .string();
}

void RegisterOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterModelBase();
        RegisterSettings();
        RegisterMaterials();
        RegisterThermal();
        RegisterModel();
        RegisterDevicesLine();
    });
}

void BM_LineDevicesCalculation(benchmark::State& state)
{
    RegisterOnce();
    std::unique_ptr<CLayout> layout = LoadLayoutFile(LayoutPath(), false);
    if (!layout) {
        state.SkipWithError("the line's layout file cannot be read");
        return;
    }
    std::int64_t entries = 0;
    for (auto _ : state) {
        CMeasuringDevice device;
        CStock stock;
        stock.SetMeasuringDevice(&device);
        device.Prepare();
        device.SetNodeCount(1);
        stock.GetSettings().Point = kStockPointCenter;
        if (layout->RegisterSegments(stock) != 0 || layout->CalculateTemperatures(stock) != 0) {
            state.SkipWithError("the line does not calculate");
            return;
        }
        entries += device.GetTimeCount();
        benchmark::DoNotOptimize(device.GetLastAverageTemperature());
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineDevicesCalculation)->Unit(benchmark::kMillisecond);

void BM_LineDevicesFileRead(benchmark::State& state)
{
    RegisterOnce();
    for (auto _ : state) {
        std::unique_ptr<CLayout> layout = LoadLayoutFile(LayoutPath(), false);
        if (!layout) {
            state.SkipWithError("the line's layout file cannot be read");
            return;
        }
        benchmark::DoNotOptimize(layout.get());
    }
}
BENCHMARK(BM_LineDevicesFileRead)->Unit(benchmark::kMillisecond);

} // namespace
