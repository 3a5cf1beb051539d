// Speed of a graph panel: four subsets with twenty line graphs of 5,000 points (marks on, two dashed
// styles) drawn into a full-HD image, the nearest-graph search over them, fifty column charts of
// 100 points, and the archive write and read of the panel.

#include "bench/BenchApplication.h"
#include "bench/BenchPanel.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Register.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kColumnCharts = 50;
constexpr int kColumnPoints = 100;

// Fonts need a GUI application; the benchmark main does not make one.
void EnsureApplication()
{
    static const bool ready = [] {
        EnsureBenchApplication();
        RegisterGraph();
        return true;
    }();
    (void)ready;
}


std::unique_ptr<C2DGraphSet> Panel()
{
    return benchpanel::Panel();
}

struct Image {
    QImage image{1920, 1080, QImage::Format_RGB32};
    plat::Rect chart{0, 0, 2000, -2000};

    template <class Painting> void Paint(Painting paint)
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        dc.GetMapping().SetMapMode(MM_ANISOTROPIC);
        dc.GetMapping().SetWindowExt(2000, -2000);
        dc.GetMapping().SetViewportExt(image.width(), image.height());
        paint(dc);
    }
};

void GraphPanelDraw(benchmark::State& state)
{
    EnsureApplication();
    std::unique_ptr<C2DGraphSet> set = Panel();
    Image target;
    for (auto _ : state) {
        target.image.fill(Qt::white);
        target.Paint([&](plat::DC& dc) { set->Draw(dc, target.chart); });
        benchmark::DoNotOptimize(target.image.constBits());
    }
    if (!set->IsLayoutValid())
        state.SkipWithError("layout failed");
}
BENCHMARK(GraphPanelDraw)->Unit(benchmark::kMillisecond);

void GraphPanelNearestGraph(benchmark::State& state)
{
    EnsureApplication();
    std::unique_ptr<C2DGraphSet> set = Panel();
    Image target;
    target.Paint([&](plat::DC& dc) { set->Draw(dc, target.chart); });
    const plat::Rect top = set->GetTopAreaRect();
    int step = 0;
    for (auto _ : state) {
        target.Paint([&](plat::DC& dc) {
            const QPoint point(top.left + (step * 37) % (top.right - top.left), (top.top + top.bottom) / 2);
            QPoint nearest;
            double distance = 0;
            C2DPoint data;
            int index = 0;
            std::string text;
            benchmark::DoNotOptimize(set->FindNearestGraph(dc, point, nearest, distance, data, index, text));
        });
        ++step;
    }
}
BENCHMARK(GraphPanelNearestGraph)->Unit(benchmark::kMillisecond);

void ColumnChartsDraw(benchmark::State& state)
{
    EnsureApplication();
    C2DGraphSet set;
    auto subset = std::make_unique<C2DGraphSubSet>();
    for (int c = 0; c < kColumnCharts; ++c) {
        graph::_2D_GRAPH_DATA data;
        auto points = std::make_unique<C2DPointArray>();
        for (int i = 0; i < kColumnPoints; ++i)
            points->push_back(std::make_unique<C2DPoint>(i, 10.0 + (i * 7 + c * 13) % 50));
        data.points = points.release();
        data.column = true;
        data.color = RGB(5 * c, 100, 255 - 5 * c);
        data.patternBrush = C2DGraphSet::GetPatternBrush(c % C2DGraphSet::GetPatternBrushCount());
        subset->AddGraph(data);
    }
    set.SetTopLeftSubSet(subset.release(), true);
    Image target;
    for (auto _ : state) {
        target.image.fill(Qt::white);
        target.Paint([&](plat::DC& dc) { set.Draw(dc, target.chart); });
        benchmark::DoNotOptimize(target.image.constBits());
    }
}
BENCHMARK(ColumnChartsDraw)->Unit(benchmark::kMillisecond);

// A line from 1e-300 to 1e300 on a decimal logarithmic axis: six hundred decades, each drawn as a
// piece of the axis, as a host's values can make it.
void LogAxisOverTheDoublesDraw(benchmark::State& state)
{
    EnsureApplication();
    C2DGraphSet set;
    auto subset = std::make_unique<C2DGraphSubSet>();
    subset->GetAxis()->SetScaling(CAxis::kLog10);
    graph::_2D_GRAPH_DATA data;
    auto points = std::make_unique<C2DPointArray>();
    points->push_back(std::make_unique<C2DPoint>(0.0, 1e-300));
    points->push_back(std::make_unique<C2DPoint>(1.0, 1e300));
    data.points = points.release();
    subset->AddGraph(data);
    set.SetTopLeftSubSet(subset.release(), true);
    Image target;
    for (auto _ : state) {
        target.image.fill(Qt::white);
        target.Paint([&](plat::DC& dc) { set.Draw(dc, target.chart); });
        benchmark::DoNotOptimize(target.image.constBits());
    }
    if (!set.IsLayoutValid())
        state.SkipWithError("layout failed");
}
BENCHMARK(LogAxisOverTheDoublesDraw)->Unit(benchmark::kMillisecond);

void GraphPanelArchiveWrite(benchmark::State& state)
{
    EnsureApplication();
    std::unique_ptr<C2DGraphSet> set = Panel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        plat::Archive ar;
        ar.WriteObject(set.get());
        bytes = ar.GetBuffer().size();
        benchmark::DoNotOptimize(ar.GetBuffer().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(GraphPanelArchiveWrite)->Unit(benchmark::kMillisecond);

void GraphPanelArchiveRead(benchmark::State& state)
{
    EnsureApplication();
    std::vector<std::uint8_t> bytes;
    {
        plat::Archive ar;
        ar.WriteObject(Panel().get());
        bytes = ar.TakeBuffer();
    }
    for (auto _ : state) {
        plat::Archive ar{std::span<const std::uint8_t>(bytes)};
        std::unique_ptr<C2DGraphSet> read = ar.ReadObjectOf<C2DGraphSet>();
        benchmark::DoNotOptimize(read.get());
    }
}
BENCHMARK(GraphPanelArchiveRead)->Unit(benchmark::kMillisecond);

} // namespace
