// The fill of the shipped report template (data/Database/ReportTemplateUK.rtf) after a
// temperatures-only run of the shipped wire-rod grades (data/Projects/WireRodGrades_WIRE.prj), in a
// report window of 800 x 600, with descriptions of many lines: an operator's log of 57 characters a
// line pasted into the layout's description, or into all five descriptions the report takes from
// the user (the layout's, the slab's, the steel's and those of the two corrections). Each line is a
// paragraph of the report. Counter "layout": the milliseconds of laying the filled report out for
// its window afterwards, as the graphs pasted into it or showing it ask for. BM_ReportFillOneLine:
// the same with the layout's description one line of that many characters, a block pasted without
// line breaks, with spaces between its words or without a space.
//
// Goal: a 10 000-line description filled within 1 s, all five within 5 s; a line of 200 000
// characters within what 200 000 characters on many lines take.

#include "bench/BenchApplication.h"
#include "bench/LongLine.h"
#include "bench/ShippedData.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "materials/IraRecord.h"
#include "materials/MechCorrections.h"
#include "materials/TtdCorrections.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Rtf.h"
#include "process/ProcessHooks.h"
#include "process/Register.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

bool Prepare()
{
    static CZorSettings settings;
    static const bool ready = [] {
        EnsureBenchApplication();
        EnsureLineLibraries();
        RegisterProcess();
        const bool loaded = UseShippedSettings(settings);
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
        return loaded;
    }();
    return ready;
}

// The shipped process after a temperatures-only run; null when it cannot be had.
std::unique_ptr<CZorDoc> CalculatedProcess()
{
    std::unique_ptr<CZorDoc> doc = ShippedProcess();
    if (!doc)
        return nullptr;
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    CStock* stock = doc->GetStock();
    stock->SetSettings(doc->GetStockSettings(kModeTemperaturesOnly));
    CMeasuringDevice* device = stock->GetMeasuringDevice();
    device->Reset();
    device->Prepare();
    device->SetNodeCount(1);
    stock->RemoveAllSegments();
    stock->SetCalculationMode(kModeTemperaturesOnly);
    if (doc->CalculateTemperaturesOnly() != 0)
        return nullptr;
    return doc;
}

std::string OperatorsLog(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        char line[64];
        std::snprintf(line, sizeof(line), "%05d stand 12 roll change, entry 1050 C, exit 985 C, ok\r\n", i);
        text += line;
    }
    return text;
}

void SetDescriptions(CZorDoc& doc, const std::string& text, bool all)
{
    CLayout& layout = *doc.GetLayout();
    layout.SetDescription(text);
    CLayoutTechnology& technology = *layout.GetLayoutTechnology();
    CIraDbRecord& corrections = *layout.GetIraRecord();
    corrections.GetKavrinCorrections().SetUseGrainSize(true);
    corrections.GetMetCorrections().SetUseMechanicalCorrections(true);
    const std::string other = all ? text : std::string("One line");
    technology.GetSlabRecord().Description = other;
    technology.GetSteelRecord().Description = other;
    corrections.GetKavrinCorrections().Description = other;
    corrections.GetMetCorrections().Description = other;
}

// One line of `characters` characters, a block pasted without line breaks: the operator's log
// with its line breaks made spaces, or a run of letters and digits without a space (a pasted hash
// or data dump), which no word boundary breaks into screen lines.
std::string OneLine(int characters, bool spaced)
{
    std::string text;
    if (spaced) {
        text = OperatorsLog(characters / 57 + 1);
        for (char& c : text) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
    } else {
        text = UnbreakableLine(characters);
    }
    text.resize(static_cast<std::size_t>(characters));
    return text;
}

// Fills the shipped report for the process with the descriptions set by `describe`, each iteration
// from the template as shipped.
template <typename Describe> void FillShippedReport(benchmark::State& state, Describe describe)
{
    if (!Prepare()) {
        state.SkipWithError("needs a widget application and the shipped settings");
        return;
    }
    QFile file(QString::fromStdString((ShippedDataFolder() / "Database" / "ReportTemplateUK.rtf").string()));
    const std::unique_ptr<CZorDoc> doc = CalculatedProcess();
    if (!doc || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the shipped process or template cannot be had");
        return;
    }
    const QByteArray shipped = file.readAll();
    describe(*doc);

    CReportDoc report;
    report.SetAutoDelete(false);
    report.SetOwner(doc.get());
    QWidget parent;
    parent.resize(800, 600);
    auto* view = new CReportView;
    view->Create(&parent);
    view->GetWidget()->resize(800, 600);
    report.AddView(view);
    view->OnInitialUpdate();
    QTextDocument& text = report.GetText();

    double layout = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::rtf::ReadRtf(std::string_view(shipped.constData(), static_cast<std::size_t>(shipped.size())),
                           text);
        state.ResumeTiming();
        if (view->FillReport() != 1) {
            state.SkipWithError("the report is not filled");
            break;
        }
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text.documentLayout()->blockBoundingRect(text.lastBlock()));
        layout += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["layout"] =
        layout / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["paragraphs"] = text.blockCount();
    report.RemoveView(view);
    delete view->GetWidget();
}

// The arguments: the lines of the description, and 1 when all five descriptions hold them.
void BM_ReportFill(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const bool all = state.range(1) != 0;
    FillShippedReport(state, [&](CZorDoc& doc) { SetDescriptions(doc, OperatorsLog(lines), all); });
}
BENCHMARK(BM_ReportFill)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"lines", "all"})
    ->Args({4, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1});

// The arguments: the characters of the layout's description, all on one line, and 1 when the line
// has spaces between its words.
void BM_ReportFillOneLine(benchmark::State& state)
{
    const int characters = static_cast<int>(state.range(0));
    const bool spaced = state.range(1) != 0;
    FillShippedReport(state, [&](CZorDoc& doc) { SetDescriptions(doc, OneLine(characters, spaced), false); });
}
BENCHMARK(BM_ReportFillOneLine)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"characters", "spaced"})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({200000, 1});

} // namespace
