// Chart speed: drawing a long calculated curve and a row of clipped columns into an image, and
// cutting a large polygon to a plot rectangle.

#include "graph/Axis.h"
#include "graph/ColumnChart.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/Polygon.h"
#include "graph/Register.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A set with one subset whose axes show x 0..xMax and y 0..10, drawn into a 1000 x 1000 image.
struct Scene {
    explicit Scene(double xMax) : image(1000, 1000, QImage::Format_RGB32)
    {
        RegisterGraph();
        subset = new C2DGraphSubSet();
        set.AddSubSet(subset, true, true);
        set.GetXAxis()->SetRange(0, xMax);
        subset->GetAxis()->SetRange(0, 10);
    }
    void Draw(C2DGraph& graph)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        const plat::Rect plot{50, 50, 950, 950};
        graph.BeginDraw(dc, plot);
        graph.Draw(dc, plot);
        graph.EndDraw(dc, plot);
    }

    C2DGraphSet set;
    C2DGraphSubSet* subset = nullptr;
    QImage image;
};

void BM_LineChartDraw(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    auto chart = std::make_unique<C2DLineChart>();
    for (int i = 0; i < count; ++i)
        chart->AddPoint(C2DPoint(i, 5 + 6 * std::sin(i * 0.001)));
    chart->SetMarkType(0);
    C2DGraph* graph = scene.subset->AppendGraph(std::move(chart));
    for (auto _ : state)
        scene.Draw(*graph);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LineChartDraw)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ColumnChartDraw(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    auto chart = std::make_unique<C2DColumnChart>();
    for (int i = 0; i < count; ++i)
        chart->AddPoint(C2DPoint(i, (i % 13) - 1.5)); // some columns reach past the plot
    C2DGraph* graph = scene.subset->AppendGraph(std::move(chart));
    for (auto _ : state)
        scene.Draw(*graph);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ColumnChartDraw)->Arg(1'000)->Unit(benchmark::kMillisecond);

void BM_PolygonIntersect(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CPolygon star;
    for (int i = 0; i < count; ++i) {
        const double a = -2.0 * M_PI * i / count;
        const double r = i % 2 ? 4.0 : 9.0;
        star.AddVertex(C2DPoint(r * std::cos(a), r * std::sin(a)));
    }
    CPolygon plot;
    plot.AddVertex(C2DPoint(-6, -6));
    plot.AddVertex(C2DPoint(-6, 6));
    plot.AddVertex(C2DPoint(6, 6));
    plot.AddVertex(C2DPoint(6, -6));
    for (auto _ : state) {
        std::vector<std::unique_ptr<CPolygon>> pieces;
        star.Intersect(plot, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_PolygonIntersect)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
