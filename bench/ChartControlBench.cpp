// The chart control on the core benchmark panel (four subsets, twenty line graphs of 5,000 points,
// marks on, two dashed styles): the program's Copy (archive, Initialize, data object) and each
// clipboard format rendered from the data object.

#include "bench/BenchApplication.h"
#include "chartctl/BitmapLabel.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/Graph.h"
#include "graph/Points.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Register.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "platform/core/Archive.h"

#include <QApplication>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The control is a widget: it needs the widget application.
bool EnsureWidgetApplication()
{
    static const bool ready = [] {
        EnsureBenchApplication();
        RegisterGraph();
        RegisterGraphUi();
        RegisterChartControlLabels();
        return true;
    }();
    return ready && qobject_cast<QApplication*>(QCoreApplication::instance());
}

C2DGraphSubSet* SubSet(int first)
{
    auto* subset = new C2DGraphSubSet();
    subset->SetAxisText("Temperature|[°C]");
    for (int index = first; index < 20; index += 4) {
        graph::_2D_GRAPH_DATA data;
        auto points = std::make_unique<C2DPointArray>();
        for (int i = 0; i < 5000; ++i)
            points->push_back(std::make_unique<C2DPoint>(i * 0.1, 900.0 - 2.0 * index + 50.0 * std::sin(i * 0.005 + index)));
        data.points = points.release();
        data.name = "Graph " + std::to_string(index);
        data.color = RGB(40 * index % 256, 90, 200 - 5 * index);
        data.markType = 1 + index % 9;
        data.markColor = data.color;
        data.markWidth = data.markHeight = 100;
        data.lineStyle = index % 3 == 0 ? nullptr : C2DGraphSet::GetDefaultLineStyle(index % 3);
        subset->AddGraph(data);
    }
    return subset;
}

// The archive the program's Copy hands the control.
std::vector<std::uint8_t> PanelArchive()
{
    CLabelManager manager(nullptr);
    auto* set = new C2DGraphSet();
    set->SetTitle("Temperatures");
    set->SetXAxisText("Time|[s]");
    set->SetTopLeftSubSet(SubSet(0), true);
    set->SetTopRightSubSet(SubSet(1), true);
    set->SetBottomLeftSubSet(SubSet(2), true);
    set->SetBottomRightSubSet(SubSet(3), true);
    auto panel = std::make_unique<C2DLabel>(&manager, set);
    panel->SetUseProfileFont(false);
    panel->SetPosition(0, 0, 2000, -2000);
    manager.AddLabel(std::move(panel), false);
    plat::Archive ar;
    ar.WriteObject(&manager);
    return ar.TakeBuffer();
}

void CopyIntoControl(benchmark::State& state)
{
    if (!EnsureWidgetApplication()) {
        state.SkipWithError("needs the widget application");
        return;
    }
    const std::vector<std::uint8_t> archive = PanelArchive();
    for (auto _ : state) {
        CTeskChartCtl control;
        control.Initialize(archive.data(), static_cast<int>(archive.size()));
        std::unique_ptr<QMimeData> data(control.GetDataObject());
        benchmark::DoNotOptimize(data->data("Embedded Object").size());
    }
    state.counters["archive bytes"] = static_cast<double>(archive.size());
}
BENCHMARK(CopyIntoControl)->Unit(benchmark::kMillisecond);

// A control made and given a small state, as a host loads one (its window not shown yet): what
// every new control costs beside its content.
void LoadSmallState(benchmark::State& state)
{
    if (!EnsureWidgetApplication()) {
        state.SkipWithError("needs the widget application");
        return;
    }
    const QByteArray saved = CTeskChartCtl().SaveState();
    for (auto _ : state) {
        CTeskChartCtl control;
        benchmark::DoNotOptimize(control.LoadState(saved));
    }
    state.counters["state bytes"] = static_cast<double>(saved.size());
}
BENCHMARK(LoadSmallState)->Unit(benchmark::kMicrosecond);

// 0 "Embedded Object", 1 "Object Descriptor", 2 SVG, 3 PNG, at the initial 130 x 80 mm.
void RenderFormat(benchmark::State& state)
{
    if (!EnsureWidgetApplication()) {
        state.SkipWithError("needs the widget application");
        return;
    }
    const std::vector<std::uint8_t> archive = PanelArchive();
    CTeskChartCtl control;
    control.Initialize(archive.data(), static_cast<int>(archive.size()));
    std::unique_ptr<QMimeData> data(control.GetDataObject());
    const QString format = data->formats().at(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = data->data(format).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(format.toStdString());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RenderFormat)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
