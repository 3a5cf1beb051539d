// The result windows of a properties calculation of the shipped wire-rod grades
// (data/Projects/WireRodGrades_WIRE.prj, "SAE 1008 slow cooling"): building their arguments after
// the run, and opening the seven windows (231, 118, 245, 119, 136, 2000, 749), each 1280 x 800,
// built from its arguments at its first update and painted once. Counters: "build" and "paint", the
// milliseconds of the first update and of the painting of one window.
//
// The windows are widgets: run these alone (--benchmark_filter=ResultWindows) when another
// benchmark of the run may have made a non-widget application first.
//
// Goal: all seven windows drawn within 150 ms.
//
// BM_CrossSectionDisplay: "Display cross-section properties" after a cross-section run of the same
// technology: the arguments of its panes and table built from the node results, and its three
// views (shares, properties, table) built and painted once. Goal: within 50 ms.

#include "bench/BenchApplication.h"
#include "bench/ShippedData.h"
#include "results/CrossSectionTableView.h"
#include "results/FinalPropertiesViews.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/OutputTabView.h"
#include "results/Register.h"
#include "results/ResultGraphViews.h"

#include "conditions/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "dialogs/Register.h"
#include "graph/Register.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "platform/core/PlatformTypes.h"
#include "platform/ui/Register.h"
#include "process/ProcessHooks.h"
#include "process/Register.h"
#include "process/ZorDoc.h"
#include "settings/Register.h"
#include "settings/ZorSettings.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned kWindows[] = {231, 118, 245, 119, 136, 2000, 749};

bool EnsureApplication()
{
    static CZorSettings settings;
    static const bool ready = [] {
        EnsureBenchApplication();
        RegisterPlatformUi();
        RegisterModelBase();
        RegisterGraph();
        RegisterSettings();
        RegisterMaterials();
        RegisterConditions();
        RegisterThermal();
        RegisterModel();
        RegisterMetallurgy();
        RegisterDevicesLine();
        RegisterDevicesCooling();
        RegisterDevicesMill();
        RegisterProcess();
        RegisterGraphUi();
        RegisterDialogs();
        RegisterResults();
        const bool loaded = UseShippedSettings(settings);
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
        SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
        return loaded;
    }();
    return ready && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The process after a properties run, its results built; null when it cannot be had.
CZorDoc* CalculatedProcess()
{
    static std::unique_ptr<CZorDoc> doc = []() -> std::unique_ptr<CZorDoc> {
        auto doc = ShippedProcess();
        if (!doc)
            return nullptr;
        CZorDoc::SetCalculationMode(kModeProperties);
        CStock* stock = doc->GetStock();
        stock->SetSettings(doc->GetStockSettings(kModeProperties));
        CMeasuringDevice* device = stock->GetMeasuringDevice();
        device->Reset();
        device->Prepare();
        device->SetNodeCount(1);
        stock->RemoveAllSegments();
        stock->SetCalculationMode(kModeProperties);
        if (doc->CalculateProperties() != 0)
            return nullptr;
        doc->SetFinished(1);
        doc->BuildResults();
        return doc;
    }();
    return doc.get();
}

// The process after a cross-section run (the distribution over sixteen nodes), as the command
// leaves it; null when it cannot be had.
CZorDoc* CrossSectionProcess()
{
    static std::unique_ptr<CZorDoc> doc = []() -> std::unique_ptr<CZorDoc> {
        auto doc = ShippedProcess();
        if (!doc)
            return nullptr;
        CZorDoc::SetCalculationMode(kModeDistribution);
        doc->GetStock()->SetSettings(doc->GetStockSettings(kModeDistribution));
        // The run itself, without windows to open (none are installed here).
        if (!doc->RunCalculation() || !doc->CanDisplayCrossSection())
            return nullptr;
        return doc;
    }();
    return doc.get();
}

// A new view of the window's class in a 1280 x 800 parent, not yet updated.
plat::View* NewView(unsigned id, QWidget& parent)
{
    plat::View* view = nullptr;
    switch (id) {
    case 231:
        view = new COutputTabView;
        break;
    case 136:
        view = new CZorFinalMechanicalPropertiesView;
        break;
    case 2000:
    case 749:
    case graphid::kCrossSectionShares:
    case graphid::kCrossSectionProperties:
        view = new CZorCurveGraphView;
        break;
    case graphid::kCrossSectionTable:
        view = new CZorCrossSectionTableView;
        break;
    default:
        view = new CZorColumnGraphView;
        break;
    }
    view->Create(&parent);
    view->GetWidget()->resize(1280, 800);
    if (auto* graph = dynamic_cast<CZorGraphViewBase*>(view))
        graph->SetGraphId(static_cast<int>(id));
    return view;
}

void Paint(plat::View& view, QImage& image)
{
    if (auto* graph = dynamic_cast<CLabelView*>(&view)) {
        graph->GetHost()->UpdateWindow();
        benchmark::DoNotOptimize(graph->GetHost()->GetBackingImage()->constBits());
        return;
    }
    QPainter painter(&image);
    view.GetWidget()->render(&painter);
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Opens, builds and paints the windows; adds the time of each part to build and paint.
void OpenWindows(CZorDoc& doc, const std::vector<unsigned>& ids, double& build, double& paint)
{
    QWidget parent;
    parent.resize(1280, 800);
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    std::vector<plat::View*> views;
    for (unsigned id : ids) {
        const Clock::time_point start = Clock::now();
        plat::View* view = NewView(id, parent);
        doc.AddView(view);
        view->OnInitialUpdate();
        const Clock::time_point built = Clock::now();
        Paint(*view, image);
        const Clock::time_point painted = Clock::now();
        build += Milliseconds(built - start);
        paint += Milliseconds(painted - built);
        views.push_back(view);
    }
    for (plat::View* view : views)
        view->DestroyWindow();
}

// The calculated process, or null with the benchmark skipped.
CZorDoc* Ready(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("needs a widget application and the shipped settings");
        return nullptr;
    }
    CZorDoc* doc = CalculatedProcess();
    if (!doc)
        state.SkipWithError("the shipped process does not calculate");
    // The arguments follow the calculation mode, which the cross-section benchmark changes.
    CZorDoc::SetCalculationMode(kModeProperties);
    return doc;
}

void Run(benchmark::State& state, const std::vector<unsigned>& ids)
{
    CZorDoc* doc = Ready(state);
    if (!doc)
        return;
    double build = 0.0;
    double paint = 0.0;
    for (auto _ : state)
        OpenWindows(*doc, ids, build, paint);
    const double n = static_cast<double>(state.iterations());
    state.counters["build"] = build / n;
    state.counters["paint"] = paint / n;
}

// The arguments of every result graph and the per-pass rows, as the document builds them after a
// run.
void BM_ResultWindowsArguments(benchmark::State& state)
{
    CZorDoc* doc = Ready(state);
    if (!doc)
        return;
    for (auto _ : state) {
        doc->ClearResults();
        doc->BuildResults();
        benchmark::DoNotOptimize(doc->GetGraphViewFactory(2000));
    }
}
BENCHMARK(BM_ResultWindowsArguments)->Unit(benchmark::kMillisecond);

void BM_ResultWindowsOne(benchmark::State& state)
{
    Run(state, {static_cast<unsigned>(state.range(0))});
}
BENCHMARK(BM_ResultWindowsOne)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("id")
    ->Arg(231)
    ->Arg(118)
    ->Arg(245)
    ->Arg(119)
    ->Arg(136)
    ->Arg(2000)
    ->Arg(749);

// Goal: under 150 ms.
void BM_ResultWindowsAllSeven(benchmark::State& state)
{
    Run(state, std::vector<unsigned>(std::begin(kWindows), std::end(kWindows)));
}
BENCHMARK(BM_ResultWindowsAllSeven)->Unit(benchmark::kMillisecond);

// The final mechanical properties window (136) as the program opens it maximised on a 1280 x 800
// screen: built at its first update, painted, and painted again whole as an uncovered window is.
// Counters "build", "paint" and "repaint" in milliseconds. Its boxes and legend stand in the
// panel's side columns, which every label's place and the plot beside them follow.
void BM_FinalPropertiesWindowOpenAndPaint(benchmark::State& state)
{
    CZorDoc* doc = Ready(state);
    if (!doc)
        return;
    double build = 0.0;
    double paint = 0.0;
    double repaint = 0.0;
    for (auto _ : state) {
        QWidget parent;
        parent.resize(1280, 800);
        QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
        const Clock::time_point start = Clock::now();
        plat::View* view = NewView(136, parent);
        view->GetWidget()->resize(1280, 730);
        doc->AddView(view);
        view->OnInitialUpdate();
        const Clock::time_point built = Clock::now();
        Paint(*view, image);
        const Clock::time_point painted = Clock::now();
        if (auto* graph = dynamic_cast<CLabelView*>(view))
            graph->GetLabelManager()->Invalidate(true);
        Paint(*view, image);
        const Clock::time_point repainted = Clock::now();
        build += Milliseconds(built - start);
        paint += Milliseconds(painted - built);
        repaint += Milliseconds(repainted - painted);
        view->DestroyWindow();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build"] = build / n;
    state.counters["paint"] = paint / n;
    state.counters["repaint"] = repaint / n;
}
BENCHMARK(BM_FinalPropertiesWindowOpenAndPaint)->Unit(benchmark::kMillisecond);

// Goal: under 50 ms. The command's own work (its arguments from the node results), then the
// windows as the other benchmarks open them; "args" is the first part alone.
void BM_CrossSectionDisplay(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("needs a widget application and the shipped settings");
        return;
    }
    CZorDoc* doc = CrossSectionProcess();
    if (!doc) {
        state.SkipWithError("the shipped process does not calculate its cross-section");
        return;
    }
    const std::vector<unsigned> panes = {graphid::kCrossSectionShares, graphid::kCrossSectionProperties,
                                         graphid::kCrossSectionTable};
    double args = 0.0;
    double build = 0.0;
    double paint = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        CZorDoc::SetCalculationMode(kModeDistribution);
        doc->BuildCrossSectionResults();
        args += Milliseconds(Clock::now() - start);
        OpenWindows(*doc, panes, build, paint);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["args"] = args / n;
    state.counters["build"] = build / n;
    state.counters["paint"] = paint / n;
}
BENCHMARK(BM_CrossSectionDisplay)->Unit(benchmark::kMillisecond);

} // namespace
