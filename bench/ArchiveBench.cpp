// Archive speed for a curve of a million points: a C2DPoints store of C2DPoint objects written
// with WriteObject and read back with ReadObject.

#include "graph/Points.h"
#include "graph/Register.h"
#include "platform/core/Archive.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPointCount = 1'000'000;

const C2DPoints& MillionPoints()
{
    static const C2DPoints store = [] {
        RegisterGraph();
        C2DPoints points;
        for (int i = 0; i < kPointCount; ++i)
            points.AddPoint(C2DPoint(i * 0.01, 900.0 - i * 1e-4), false);
        return points;
    }();
    return store;
}

std::vector<std::uint8_t> WriteStore(const C2DPoints& store)
{
    plat::Archive ar;
    ar.WriteObject(&store);
    return ar.TakeBuffer();
}

void ArchiveWriteMillionPoints(benchmark::State& state)
{
    const C2DPoints& store = MillionPoints();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> buffer = WriteStore(store);
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void ArchiveReadMillionPoints(benchmark::State& state)
{
    const std::vector<std::uint8_t> buffer = WriteStore(MillionPoints());
    for (auto _ : state) {
        plat::Archive ar(buffer);
        std::unique_ptr<C2DPoints> read = ar.ReadObjectOf<C2DPoints>();
        if (read->GetCount() != kPointCount)
            state.SkipWithError("wrong point count");
        benchmark::DoNotOptimize(read.get());
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

} // namespace

BENCHMARK(ArchiveWriteMillionPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveReadMillionPoints)->Unit(benchmark::kMillisecond);
