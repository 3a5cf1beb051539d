// Speed of the rolling-microstructure model: one pass of a niobium steel (kinetics, precipitation
// and recrystallisation), and a 25-pass wire-rod schedule, as the pipeline computes it after the
// last pass.

#include "metallurgy/Lodrix.h"

#include <benchmark/benchmark.h>

namespace {

LODRIX_INPUT NiobiumSchedule(uint32_t passCount)
{
    LODRIX_INPUT input;
    input.startTemperature = 1180;
    input.initialGrainSize = 120;
    // C, Mn, Si, Cr, V, Ti, Nb, Al, N, Mo, Ni, B, W
    input.contents = {0.08, 1.40, 0.30, 0.05, 0.003, 0.002, 0.04, 0.03, 0.006, 0.01, 0.02, 0, 0};
    input.SetPassCount(passCount);
    for (uint32_t i = 0; i < passCount; ++i) {
        input.deformationTemperatures[i] = 1100 - 10.0 * i;
        input.interpassTemperatures[i] = 1095 - 10.0 * i;
        input.interpassTimes[i] = 8.0 / (1 + i);
        input.strains[i] = 0.25 + 0.01 * (i % 5);
        input.strainRates[i] = 2.0 * (1 + i);
    }
    return input;
}

void Run(benchmark::State& state, uint32_t passCount)
{
    const LODRIX_INPUT input = NiobiumSchedule(passCount);
    for (auto _ : state) {
        CLodrix model;
        LODRIX_OUTPUT output;
        benchmark::DoNotOptimize(model.Calculate(input, output));
        benchmark::DoNotOptimize(output.grainSize.data());
        CLodrix::FreeOutput(output);
    }
}

void BM_LodrixOnePass(benchmark::State& state)
{
    Run(state, 1);
}
BENCHMARK(BM_LodrixOnePass);

void BM_LodrixSchedule25(benchmark::State& state)
{
    Run(state, 25);
}
BENCHMARK(BM_LodrixSchedule25);

} // namespace
