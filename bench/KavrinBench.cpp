// One full evaluation of the Kavrin model (KavrinCalculate: diagram, cooling-curve analysis,
// structure shares, hardness and properties) on a cooling curve from 950 °C to room temperature
// with a point every 2 degrees (466 points), as the final cooling of a bar: a plain carbon steel
// at 2 °C/s and a Cr-Mo steel (42CrMo4) at 5 °C/s. Each iteration runs on a fresh copy of the
// caller's record.

#include "metallurgy/Kavrin.h"

#include <benchmark/benchmark.h>

namespace {

KAVRIN_STRUCT Steel(double C, double Mn, double Si, double Cr, double Mo, double rate)
{
    KAVRIN_STRUCT record;
    record.modelType = kavrin::Model17;
    record.C = C;
    record.Mn = Mn;
    record.Si = Si;
    record.Cr = Cr;
    record.Mo = Mo;
    record.Al = 0.02;
    record.N = 0.008;
    record.grainSize = 30;
    record.HvFeCorr = record.HvPeCorr = record.HvBaCorr = record.HvMaCorr = 1.0;
    record.RELowC_Corr = record.REHighC_Corr = 1.0;
    for (double T = 950; T >= 20; T -= 2)
        record.tpc.push_back({(950 - T) / rate, T});
    return record;
}

void Evaluate(benchmark::State& state, const KAVRIN_STRUCT& input)
{
    for (auto _ : state) {
        KAVRIN_STRUCT record = input;
        const int code = KavrinCalculate(record, 0, 0);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(record.HV);
    }
}

void BM_KavrinPlainCarbon(benchmark::State& state)
{
    static const KAVRIN_STRUCT steel = Steel(0.2, 0.8, 0.25, 0.05, 0.01, 2.0);
    Evaluate(state, steel);
}
BENCHMARK(BM_KavrinPlainCarbon)->Unit(benchmark::kMillisecond);

void BM_KavrinCrMo(benchmark::State& state)
{
    static const KAVRIN_STRUCT steel = Steel(0.42, 0.75, 0.25, 1.05, 0.22, 5.0);
    Evaluate(state, steel);
}
BENCHMARK(BM_KavrinCrMo)->Unit(benchmark::kMillisecond);

} // namespace
