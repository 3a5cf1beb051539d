// Clipping speed: a filled curve that zigzags across the plot rectangle, as a long calculated
// curve filled down to its base does, cut to the rectangle as every paint of a polygon chart does.

#include "graph/Polygon.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Teeth between y -1 and 2 over x 0..count, closed along a base at -3; the plot is the band 0..1,
// so every tooth crosses both long edges of the rectangle.
CPolygon Zigzag(int count)
{
    CPolygon curve;
    for (int i = 0; i < count - 2; ++i)
        curve.AddVertex(C2DPoint(i, i % 2 ? 2.0 : -1.0));
    curve.AddVertex(C2DPoint(count - 3, -3.0));
    curve.AddVertex(C2DPoint(0, -3.0));
    return curve;
}

void BM_PolygonClipZigzag(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const CPolygon curve = Zigzag(count);
    CPolygon plot;
    plot.AddVertex(C2DPoint(0, 0));
    plot.AddVertex(C2DPoint(0, 1));
    plot.AddVertex(C2DPoint(count - 3, 1));
    plot.AddVertex(C2DPoint(count - 3, 0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<CPolygon>> pieces;
        curve.Intersect(plot, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PolygonClipZigzag)->Arg(32'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
