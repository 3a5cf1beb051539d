// Graph exchange on the core benchmark panel (four subsets, twenty line graphs of 5,000 points,
// marks on, two dashed styles): text formats 1 and 2, the binary graph stream, reading both back
// into a set, the image export in each format (800 x 600) and the workbook.

#include "bench/BenchApplication.h"
#include "bench/BenchPanel.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Register.h"
#include "graph/ui/GraphExchange.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/ImageExport.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "graph/ui/WorkbookExport.h"
#include "platform/core/Archive.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

C2DGraphSet* Panel()
{
    return benchpanel::Panel([](int index) { return "Graph " + std::to_string(index); }).release();
}

// A label manager without a window holding the panel.
struct PanelManager {
    PanelManager()
    {
        EnsureGraphApplication();
        auto panel = std::make_unique<C2DLabel>(&manager, Panel());
        panel->SetUseProfileFont(false);
        panel->SetPosition(0, 0, 2000, -2000);
        label = static_cast<C2DLabel*>(manager.AddLabel(std::move(panel), false));
        for (int i = 0; i < label->GetGraphSet()->GetSubSetCount(); ++i)
            for (const auto& graph : label->GetGraphSet()->GetSubSet(i)->GetGraphs())
                graphs.push_back(graph.get());
    }
    CLabelManager manager{nullptr};
    C2DLabel* label = nullptr;
    std::vector<C2DGraph*> graphs;
};

void ExportText(benchmark::State& state)
{
    PanelManager panel;
    const int format = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ToCrLf(ExportGraphsText(panel.graphs, format));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(ExportText)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ExportBinary(benchmark::State& state)
{
    PanelManager panel;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> stream = ExportGraphsBinary(panel.graphs);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(ExportBinary)->Unit(benchmark::kMillisecond);

void ImportText(benchmark::State& state)
{
    PanelManager panel;
    const std::string text = ToCrLf(ExportGraphsText(panel.graphs, 1));
    for (auto _ : state) {
        C2DGraphSet set;
        GraphImportModel model(&set);
        model.ReadText(text);
        model.Apply();
        benchmark::DoNotOptimize(set.GetSubSetCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(ImportText)->Unit(benchmark::kMillisecond);

void ImportBinary(benchmark::State& state)
{
    PanelManager panel;
    const std::vector<std::uint8_t> stream = ExportGraphsBinary(panel.graphs);
    for (auto _ : state) {
        C2DGraphSet set;
        GraphImportModel model(&set);
        plat::Archive ar(stream);
        model.ReadBinary(ar);
        model.Apply();
        benchmark::DoNotOptimize(set.GetSubSetCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.size()) * state.iterations());
}
BENCHMARK(ImportBinary)->Unit(benchmark::kMillisecond);

// Formats 0 BMP, 1 JPEG, 2 GIF, 3 PNG.
void ExportImage(benchmark::State& state)
{
    PanelManager panel;
    C2DGraphExporter exporter;
    exporter.SetSize(800, 600);
    exporter.SetFormat(static_cast<int>(state.range(0)));
    const std::string path = QDir::temp().filePath("varosk_bench_image").toStdString();
    for (auto _ : state) {
        if (!exporter.Export(path, &panel.manager))
            state.SkipWithError("export failed");
    }
    QFile::remove(QString::fromStdString(path));
}
BENCHMARK(ExportImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ExportWorkbook(benchmark::State& state)
{
    PanelManager panel;
    const std::string path = QDir::temp().filePath("varosk_bench.xlsx").toStdString();
    for (auto _ : state) {
        const std::string error = WriteGraphWorkbook(panel.manager, path);
        if (!error.empty())
            state.SkipWithError(error.c_str());
    }
    QFile::remove(QString::fromStdString(path));
}
BENCHMARK(ExportWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
