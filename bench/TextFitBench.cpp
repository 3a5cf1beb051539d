// A graph title of that many characters of short words ("ab ab ab ..."), as long as the title box
// takes, fitted to a graph window's title room (600 pixels) in a sans font of 10 points measured by
// QFontMetrics: BM_FitTitleOfShortWords shows the cost of one fit, which the window pays for every
// title line at every paint, preview and print.
//
// Goal: a 32 766-character title fits within 20 ms.

#include "bench/BenchApplication.h"
#include "platform/core/TextFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string TitleOfShortWords(int characters)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(characters));
    for (int i = 0; i < characters; ++i)
        text += "ab "[i % 3];
    return text;
}

void BM_FitTitleOfShortWords(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string title = TitleOfShortWords(static_cast<int>(state.range(0)));
    const QFontMetrics metrics(QFont("Sans", 10));
    const auto width = [&metrics](const std::string& candidate) {
        return metrics.horizontalAdvance(QString::fromStdString(candidate));
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::FitTextAtWord(title, 600, width));
}
BENCHMARK(BM_FitTitleOfShortWords)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("characters")
    ->Arg(1000)
    ->Arg(32766);

} // namespace
