// The diagram page of the correction sheet with the modified diagram of a medium-carbon steel in
// use: one edit of a grid cell (the ferrite nose temperature, alternating between two values) and
// "Redraw", which checks the curves, rebuilds the diagram through the metallurgy bridge, refills
// the grid and redraws the graph window (painted at once).
//
// Goal: a cell edit plus Redraw within 30 ms.

#include "bench/BenchApplication.h"
#include "tests/metallurgy_ui/SteelRecord.h"

#include "dialogs/Register.h"
#include "dialogs/ZorTableEx.h"
#include "graph/Register.h"
#include "graph/ui/LabelWnd.h"
#include "graph/ui/Register.h"
#include "materials/KavrinRecord.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "metallurgy/ui/DiagramEditPage.h"
#include "model/base/Register.h"
#include "platform/ui/Register.h"

#include <benchmark/benchmark.h>

namespace {

void EnsureRegistered()
{
    static const bool done = [] {
        EnsureBenchApplication();
        RegisterPlatformUi();
        RegisterModelBase();
        RegisterGraph();
        RegisterMaterials();
        RegisterMetallurgy();
        RegisterGraphUi();
        RegisterDialogs();
        return true;
    }();
    (void)done;
}

void BM_DiagramPageEditAndRedraw(benchmark::State& state)
{
    EnsureRegistered();
    const KAVRIN_STRUCT record = metuitest::SteelAfterRolling();
    CAdaptationAndCorrectionSheet sheet;
    CDlgEdit page;
    page.SetModelType(metuitest::kModelType);
    page.SetModelRecord(record);
    page.LoadCorrections(CKavrinCorrections(), record.grainSize, record.residualStrain);
    sheet.AddPage(&page);
    sheet.resize(1000, 640);
    sheet.Create();
    page.CheckDlgButton(CDlgEdit::IDC_USE_MODIFIED, 1);
    page.DispatchCommand(CDlgEdit::IDC_USE_MODIFIED);
    constexpr int kFerriteNoseRow = 3;
    bool low = false;
    for (auto _ : state) {
        low = !low;
        page.Grid()->OnEndEditCell(kFerriteNoseRow, CDlgEdit::kTemperatureColumn, low ? "615" : "620");
        page.DispatchCommand(CDlgEdit::IDC_REDRAW);
        page.Graph()->repaint();
    }
    state.counters["steps"] = page.GetHistory()->GetCurrentIndex();
    sheet.hide();
}
BENCHMARK(BM_DiagramPageEditAndRedraw)->Unit(benchmark::kMillisecond);

} // namespace
