// The pipelines of the process document on the shipped wire-rod grades (data/Projects/
// WireRodGrades_WIRE.prj, technology "SAE 1008 slow cooling"), run on the calling thread without
// the progress dialog or any other dialog: temperatures only (mode 3), properties (mode 0) and the
// distribution over the cross-section (mode 2). Counters: "steps", the solver's time steps (the
// recorded history rows) of one run; "kavrin" and "lodrix", the calls of the transformation model
// (start checks and final metallurgy) and of the rolling-microstructure model.

#include "process/ProcessHooks.h"
#include "process/Register.h"
#include "process/ZorDoc.h"

#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "platform/core/PlatformTypes.h"
#include "settings/Register.h"
#include "settings/ZorSettings.h"
#include "thermal/Register.h"

#include "BenchApplication.h"
#include "ShippedData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>

namespace {

bool Prepare()
{
    static std::once_flag once;
    static CZorSettings settings;
    static bool loaded = false;
    std::call_once(once, [] {
        EnsureLineLibraries();
        RegisterProcess();
        loaded = UseShippedSettings(settings);
        // No dialogs: a transformation found during rolling is passed with Continue.
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
    });
    return loaded;
}

// The stock of the mode made ready as a run makes it, then the mode's pipeline.
int RunPipeline(CZorDoc& doc, int mode)
{
    CZorDoc::SetCalculationMode(mode);
    CStock* stock = doc.GetStock();
    CMeasuringDevice* device = stock->GetMeasuringDevice();
    CStockSettings settings = doc.GetStockSettings(mode);
    settings.Point = kStockPointCenter;
    stock->SetSettings(settings);
    device->Reset();
    device->Prepare();
    device->SetNodeCount(mode == kModeDistribution ? 16 : 1);
    stock->RemoveAllSegments();
    stock->SetCalculationMode(mode);
    for (auto& row : doc.GetNodeResults())
        row.fill(0.0);
    switch (mode) {
    case kModeTemperaturesOnly:
        return doc.CalculateTemperaturesOnly();
    case kModeProperties:
        return doc.CalculateProperties();
    default:
        return doc.CalculateDistribution();
    }
}

void RunMode(benchmark::State& state, int mode)
{
    if (!Prepare()) {
        state.SkipWithError("the shipped settings cannot be read");
        return;
    }
    const std::unique_ptr<CZorDoc> shipped = ShippedProcess();
    if (!shipped) {
        state.SkipWithError("the shipped process cannot be read");
        return;
    }
    CZorDoc& doc = *shipped;
    for (auto _ : state) {
        if (RunPipeline(doc, mode) != 0) {
            state.SkipWithError("the shipped process does not calculate");
            return;
        }
        benchmark::DoNotOptimize(doc.GetNodeResults()[kNodeRm][0]);
    }
    state.counters["steps"] = doc.GetStock()->GetMeasuringDevice()->GetTimeCount();
    state.counters["kavrin"] = doc.GetKavrinCallCount();
    state.counters["lodrix"] = doc.GetLodrixCallCount();
}

// Goal: under 25 ms.
void BM_CalculateTemperaturesOnly(benchmark::State& state)
{
    RunMode(state, kModeTemperaturesOnly);
}
BENCHMARK(BM_CalculateTemperaturesOnly)->Unit(benchmark::kMillisecond);

// Goal: under 80 ms.
void BM_CalculateProperties(benchmark::State& state)
{
    RunMode(state, kModeProperties);
}
BENCHMARK(BM_CalculateProperties)->Unit(benchmark::kMillisecond);

// The argument is the number of threads of the node pool (pin as many cores). Goal: under 400 ms
// on one thread, under 150 ms on four.
void BM_CalculateDistribution(benchmark::State& state)
{
    CZorDoc::SetWorkerThreadCount(static_cast<int>(state.range(0)));
    RunMode(state, kModeDistribution);
    CZorDoc::SetWorkerThreadCount(0);
}
BENCHMARK(BM_CalculateDistribution)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

} // namespace
