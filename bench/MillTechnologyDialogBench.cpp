// Speed of the continuous mill's technology dialog on the shipped wire-rod process: the refresh
// after one edit in the last mill's pass table (the speeds applied through the mill, the speed
// coupling, the production figures and every row rewritten). Goal: 16 ms.

#include "bench/BenchApplication.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Mill.h"
#include "devices/mill/Register.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/ui/PassTableDialogs.h"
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

#include <filesystem>
#include <mutex>

namespace {

const bool applicationReady = (EnsureBenchApplication(), true);

std::unique_ptr<CLayout> LoadWireRodProcess()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureLineLibraries();
        RegisterDialogs();
    });
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "Projects" /
                      "WireRodMill_WIRE.prj";
    return LoadLayoutFile(path.string(), false);
}

void MillTableRefreshAfterEdit(benchmark::State& state)
{
    (void)applicationReady;
    std::unique_ptr<CLayout> layout = LoadWireRodProcess();
    CMill* last = nullptr;
    std::vector<CLayoutElement*> mills;
    if (layout)
        layout->CollectOfClass(ElementKind::Mill, mills);
    if (!mills.empty())
        last = plat::DynamicDowncast<CMill>(mills.back());
    if (!last) {
        state.SkipWithError("the shipped process or its last mill cannot be read");
        return;
    }
    CMillTechnologyParametersEx dialog;
    dialog.SetElement(last);
    dialog.SetSpeed(last->GetReferenceSpeed());
    dialog.SetContiSwitch(last->GetContiSwitch());
    dialog.SetUpstreamStands(layout->CountStandsBefore(last));
    if (!dialog.Create()) {
        state.SkipWithError("the dialog cannot be made");
        return;
    }
    CStand* stand = nullptr;
    std::vector<CLayoutElement*> stands;
    last->CollectOfClass(ElementKind::Stand, stands);
    if (!stands.empty())
        stand = plat::DynamicDowncast<CStand>(stands[stands.size() / 2]);
    const int row = stand ? dialog.RowOf(stand->GetRollGap()) : -1;
    if (row < 0) {
        state.SkipWithError("no pass row");
        return;
    }
    // Alternate two reductions so every edit changes the cell and is handled.
    const char* values[] = {"20", "21"};
    int turn = 0;
    for (auto _ : state) {
        dialog.GetTable()->OnEndEditCell(row, CMillTechnologyParametersEx::COL_REDUCTION, values[turn]);
        turn ^= 1;
        benchmark::DoNotOptimize(stand->GetPassTechnology()->Reduction);
    }
    state.counters["rows"] = dialog.GetTable()->GetRowCount();
    state.counters["reduction"] = stand->GetPassTechnology()->Reduction;
}
BENCHMARK(MillTableRefreshAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace
