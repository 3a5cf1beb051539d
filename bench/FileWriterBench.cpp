// The one writer's saves: written into the file itself (a file whose mode a new file could not be
// given), with the time and the memory it takes beyond the new bytes the caller holds, and a new file
// put in the file's place.

#include "platform/core/FileWriter.h"
#include "platform/core/KeptRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t kFileBytes = 8u << 20;

// The largest resident size since the last reset, and the resident size now, in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

// Resets the largest resident size to the present one, where the system allows.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_SaveInPlace8MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Large_WIRE.prj").toStdString();
    std::ofstream(path, std::ios::binary) << std::string(kFileBytes, 'o');
    ::chmod(path.c_str(), 0640);
    // A new file cannot be given the file's mode: the save goes into the file itself.
    plat::FileSystemCalls().fchmod = [](int, mode_t) {
        errno = ENOSYS;
        return -1;
    };
    const std::string bytes(kFileBytes, 'n');
    const std::string other(kFileBytes, 'o');
    long peakKb = 0;
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // What the allocator kept of the last round would hide this round's growth.
        ::malloc_trim(0);
        ResetPeak();
        const long before = StatusKb("VmRSS");
        state.ResumeTiming();
        if (plat::WriteUserFile(path, flip ? other : bytes))
            state.SkipWithError("save failed");
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        flip = !flip;
        state.ResumeTiming();
    }
    plat::FileSystemCalls() = plat::SystemCalls();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    state.counters["peak_extra_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_SaveInPlace8MB)->Unit(benchmark::kMillisecond);

void BM_SaveReplacing8MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Large_WIRE.prj").toStdString();
    std::ofstream(path, std::ios::binary) << std::string(kFileBytes, 'o');
    const std::string bytes(kFileBytes, 'n');
    const std::string other(kFileBytes, 'o');
    bool flip = false;
    for (auto _ : state) {
        if (plat::WriteUserFile(path, flip ? other : bytes))
            state.SkipWithError("save failed");
        flip = !flip;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_SaveReplacing8MB)->Unit(benchmark::kMillisecond);

// What a save in place adds to its record: the hashes of the pieces of 8 MB of old and of new bytes.
void BM_RecordPrints8MB(benchmark::State& state)
{
    const std::string old(kFileBytes, 'o');
    const std::string bytes(kFileBytes - 1000, 'n');
    const std::vector<std::uintmax_t> cuts = plat::CutsOf({old.size(), bytes.size()});
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::PrintOf(old, cuts));
        benchmark::DoNotOptimize(plat::PrintOf(bytes, cuts));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (old.size() + bytes.size())));
}
BENCHMARK(BM_RecordPrints8MB)->Unit(benchmark::kMillisecond);

} // namespace
