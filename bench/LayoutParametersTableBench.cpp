// Speed of the layout parameters table on the shipped wire-rod line: one fill of the table (the
// walk of the device tree, the device texts, the length cells and the header sizing).

#include "bench/BenchApplication.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/line/ui/LayoutParametersTable.h"
#include "devices/mill/Register.h"
#include "dialogs/Register.h"
#include "dialogs/ZorTableEx.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "settings/Register.h"
#include "thermal/Register.h"

#include <QApplication>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <filesystem>
#include <mutex>

namespace {

// The table is a widget: the widget application has to exist before any benchmark makes a plain
// GUI application.
const bool applicationReady = (EnsureBenchApplication(), true);

std::unique_ptr<CLayout> LoadWireRodLine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureLineLibraries();
        RegisterDialogs();
    });
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "Projects" / "WireRodMill_WIRE.prj";
    return LoadLayoutFile(path.string(), false);
}

void FillOnTheWireRodLine(benchmark::State& state)
{
    (void)applicationReady;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("no widget application");
        return;
    }
    std::unique_ptr<CLayout> layout = LoadWireRodLine();
    if (!layout) {
        state.SkipWithError("the shipped process cannot be read");
        return;
    }
    CDlgReviewOfLayoutDimensions dialog;
    dialog.SetLayout(layout.get());
    for (auto _ : state) {
        dialog.FillTable();
        benchmark::DoNotOptimize(dialog.GetTable()->GetRowCount());
    }
    state.counters["rows"] = dialog.GetTable()->GetRowCount();
}
BENCHMARK(FillOnTheWireRodLine)->Unit(benchmark::kMillisecond);

} // namespace
