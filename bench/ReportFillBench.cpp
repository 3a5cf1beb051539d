// The fill of the shipped report template (data/Database/ReportTemplateUK.rtf) after a
// temperatures-only run of the shipped wire-rod grades (data/Projects/WireRodGrades_WIRE.prj), in a
// report window of 800 x 600, with descriptions of many lines: an operator's log of 57 characters a
// line pasted into the layout's description, or into all five descriptions the report takes from
// the user (the layout's, the slab's, the steel's and those of the two corrections). Each line is a
// paragraph of the report. Counter "layout": the milliseconds of laying the filled report out for
// its window afterwards, as the graphs pasted into it or showing it ask for. BM_ReportFillOneLine:
// the same with the layout's description one line of that many characters, a block pasted without
// line breaks, with spaces between its words or without a space. BM_ReportPrint: the filled report,
// the steel's and the layout's descriptions each one line of that many characters without a space,
// printed through the report window's print to a PDF in memory (A4 at the 1200 dpi of a printer's
// high resolution); with "cell" 1 a third such line is pasted into a cell of the chemistry table,
// where its narrow column runs over hundreds of pages. Counters: the PDF's pages and kilobytes.
//
// Goal: a 10 000-line description filled within 1 s, all five within 5 s; a line of 200 000
// characters within what 200 000 characters on many lines take. A print in a time and a PDF in a
// size in proportion to the characters, wherever they stand: two lines of 200 000 characters within
// a second.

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
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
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

// The shipped process after its run, and its report from the shipped template in a report window
// of 800 x 600; `ready` is false when the process or the template cannot be had.
struct ShippedReport {
    ShippedReport()
    {
        QFile file(
            QString::fromStdString((ShippedDataFolder() / "Database" / "ReportTemplateUK.rtf").string()));
        doc = CalculatedProcess();
        if (!doc || !file.open(QIODevice::ReadOnly))
            return;
        shipped = file.readAll();
        report.SetAutoDelete(false);
        report.SetOwner(doc.get());
        parent.resize(800, 600);
        view = new CReportView;
        view->Create(&parent);
        view->GetWidget()->resize(800, 600);
        report.AddView(view);
        view->OnInitialUpdate();
        ready = true;
    }
    ~ShippedReport()
    {
        if (!view)
            return;
        report.RemoveView(view);
        delete view->GetWidget();
    }

    // The template as shipped, put back into the report.
    void ReadTemplate()
    {
        plat::rtf::ReadRtf(std::string_view(shipped.constData(), static_cast<std::size_t>(shipped.size())),
                           report.GetText());
    }

    std::unique_ptr<CZorDoc> doc;
    QByteArray shipped;
    CReportDoc report;
    QWidget parent;
    CReportView* view = nullptr;
    bool ready = false;
};

// Makes the shipped report for a benchmark, or skips the benchmark with the reason it cannot be had.
bool HaveShippedReport(benchmark::State& state, std::optional<ShippedReport>& shipped)
{
    if (!Prepare()) {
        state.SkipWithError("needs a widget application and the shipped settings");
        return false;
    }
    shipped.emplace();
    if (!shipped->ready) {
        state.SkipWithError("the shipped process or template cannot be had");
        return false;
    }
    return true;
}

// Fills the shipped report for the process with the descriptions set by `describe`, each iteration
// from the template as shipped->
template <typename Describe> void FillShippedReport(benchmark::State& state, Describe describe)
{
    std::optional<ShippedReport> shipped;
    if (!HaveShippedReport(state, shipped))
        return;
    describe(*shipped->doc);
    QTextDocument& text = shipped->report.GetText();

    double layout = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        shipped->ReadTemplate();
        state.ResumeTiming();
        if (shipped->view->FillReport() != 1) {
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

// Puts the line into the second cell of the last row of the report's first table, as pasted there.
bool PasteIntoTable(QTextDocument& text, const std::string& line)
{
    for (QTextFrame* frame : text.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->columns() > 1) {
            table->cellAt(table->rows() - 1, 1).lastCursorPosition().insertText(QString::fromStdString(line));
            return true;
        }
    }
    return false;
}

// The arguments: the characters of the steel's and the layout's descriptions, each one line
// without a space, and 1 when a third such line is pasted into a cell of the chemistry table.
void BM_ReportPrint(benchmark::State& state)
{
    std::optional<ShippedReport> shipped;
    if (!HaveShippedReport(state, shipped))
        return;
    const std::string line = UnbreakableLine(static_cast<int>(state.range(0)));
    shipped->doc->GetLayout()->SetDescription(line);
    shipped->doc->GetLayout()->GetLayoutTechnology()->GetSteelRecord().Description = line;
    shipped->ReadTemplate();
    if (shipped->view->FillReport() != 1) {
        state.SkipWithError("the report is not filled");
        return;
    }
    if (state.range(1) != 0 && !PasteIntoTable(shipped->report.GetText(), line)) {
        state.SkipWithError("the report has no table");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setResolution(printer.resolution());
            writer.setPageLayout(printer.pageLayout());
            if (!shipped->view->PrintReport(writer)) {
                state.SkipWithError("the report is not printed");
                break;
            }
        }
        state.PauseTiming();
        pages = static_cast<int>(pdf.data().count("/Type /Page\n"));
        bytes = pdf.size();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ReportPrint)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"characters", "cell"})
    ->Args({20000, 0})
    ->Args({200000, 0})
    ->Args({20000, 1})
    ->Args({100000, 1})
    ->Args({200000, 1});

} // namespace
