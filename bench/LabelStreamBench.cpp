// Speed of reading a label manager from a copied window's stream and freeing it, for streams of many
// labels: text labels each standing over the one before (refused for their nesting), text labels
// each hanging from the one before (refused for their chains), and graph panels over one graph set
// that lists them in the reverse of their drawing order (read and freed). Each takes time in
// proportion to the labels; the two sizes show it.

#include "bench/BenchApplication.h"
#include "graph/GraphSet.h"
#include "graph/Register.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/Archive.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::uint8_t> Write(const CLabelManager& manager)
{
    plat::Archive ar;
    ar.WriteObject(&manager);
    return ar.TakeBuffer();
}

// Text labels, each standing over the one before or hanging from its bottom.
std::vector<std::uint8_t> TextRow(int count, bool nested)
{
    CLabelManager manager;
    CLabel* before = nullptr;
    for (int i = 0; i < count; ++i) {
        auto label = std::make_unique<CTextLabel>();
        label->SetPosition(100, -10, 600, -40);
        if (before && !nested) {
            label->AnchorTop(before, LABEL_BOTTOM);
            label->FreeBottom();
        }
        CLabel* added = manager.AddLabel(std::move(label), false);
        if (nested)
            added->SetParentLabel(before); // after adding: the order stays the order written
        before = added;
    }
    return Write(manager);
}

// Graph panels over one set, which lists them last first.
std::vector<std::uint8_t> PanelsOverOneSet(int count)
{
    auto* set = new C2DGraphSet; // deletes itself with its last panel
    std::vector<std::unique_ptr<C2DLabel>> panels;
    for (int i = 0; i < count; ++i)
        panels.push_back(std::make_unique<C2DLabel>(nullptr, set));
    CLabelManager manager;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        manager.AddLabel(std::move(*it), false);
    return Write(manager);
}

void ReadAndFree(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool refused)
{
    for (auto _ : state) {
        plat::Archive ar{std::span<const std::uint8_t>(bytes)};
        try {
            std::unique_ptr<CLabelManager> manager = ar.ReadObjectOf<CLabelManager>();
            if (refused)
                state.SkipWithError("the stream was taken");
        } catch (const plat::ArchiveException&) {
            if (!refused)
                state.SkipWithError("the stream was refused");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LabelStreamNested(benchmark::State& state)
{
    EnsureGraphApplication();
    ReadAndFree(state, TextRow(static_cast<int>(state.range(0)), true), true);
}
BENCHMARK(LabelStreamNested)->Arg(2500)->Arg(20000)->ArgName("labels")->Unit(benchmark::kMillisecond);

void LabelStreamChained(benchmark::State& state)
{
    EnsureGraphApplication();
    ReadAndFree(state, TextRow(static_cast<int>(state.range(0)), false), true);
}
BENCHMARK(LabelStreamChained)->Arg(2500)->Arg(20000)->ArgName("labels")->Unit(benchmark::kMillisecond);

void LabelStreamPanelsOverOneSet(benchmark::State& state)
{
    EnsureGraphApplication();
    ReadAndFree(state, PanelsOverOneSet(static_cast<int>(state.range(0))), false);
}
BENCHMARK(LabelStreamPanelsOverOneSet)
    ->Arg(2500)
    ->Arg(20000)
    ->ArgName("labels")
    ->Unit(benchmark::kMillisecond);

} // namespace
