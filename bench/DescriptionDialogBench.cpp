// The Mill Layout Description dialog (420 x 260) holding a description of one line of that many
// characters, a block pasted without line breaks, with spaces between its words or without a
// space: BM_DescriptionDialogOpen opens it with the description (its text box laid out as shown),
// BM_DescriptionDialogKey types a key at the end of the line.
//
// Goal: a line of 200 000 characters opens within a second and takes a key within 0.1 s, with or
// without spaces.

#include "bench/BenchApplication.h"
#include "bench/LongLine.h"
#include "dialogs/NameDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string OneLine(int characters, bool spaced)
{
    if (!spaced)
        return UnbreakableLine(characters);
    static constexpr char kWords[] = "stand 12 roll change, entry 1050 C, exit 985 C, ok ";
    std::string text;
    text.reserve(static_cast<std::size_t>(characters));
    for (int i = 0; i < characters; ++i)
        text += kWords[i % (sizeof(kWords) - 1)];
    return text;
}

// The arguments: the characters of the line, and 1 when it has spaces between its words.
void BM_DescriptionDialogOpen(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string line = OneLine(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        CDlgLayoutDescription dialog;
        dialog.m_description = line;
        if (!dialog.Create()) {
            state.SkipWithError("the dialog cannot be made");
            break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        dialog.EndDialog(IDCANCEL);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DescriptionDialogOpen)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"characters", "spaced"})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({200000, 1});

void BM_DescriptionDialogKey(benchmark::State& state)
{
    EnsureBenchApplication();
    CDlgLayoutDescription dialog;
    dialog.m_description = OneLine(static_cast<int>(state.range(0)), state.range(1) != 0);
    auto* edit = dialog.ControlAs<QPlainTextEdit>(CDlgLayoutDescription::IDC_DESCRIPTION);
    if (!edit || !dialog.Create()) {
        state.SkipWithError("the dialog cannot be made");
        return;
    }
    QApplication::processEvents();
    edit->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(edit, &key);
        QApplication::processEvents();
    }
    dialog.EndDialog(IDCANCEL);
}
BENCHMARK(BM_DescriptionDialogKey)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"characters", "spaced"})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({200000, 1});

} // namespace
