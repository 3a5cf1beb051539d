// The one writer's saves: written into the file itself (a file whose mode a new file could not be
// given), with the time and the memory it takes beyond the new bytes the caller holds, and a new file
// put in the file's place; and a save of a process in a team's folder, beside the system's account
// files and beside account files of 200 000 accounts and 20 000 groups.

#include "model/base/FileStamp.h"
#include "platform/files/FileWriter.h"
#include "platform/files/KeptRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <malloc.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kFileBytes = 8u << 20;
// A process as the program saves one.
constexpr std::size_t kProcessBytes = 256u << 10;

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

// The team's group: a line of 4 000 members, about 76 KiB.
constexpr gid_t kTeam = 99999;

// Account files of 200 000 accounts and 20 000 groups of ten members each, besides the system's own,
// bound over /etc/passwd and /etc/group in a mount namespace of this process (root only); the system's
// show again once it goes.
class ManyAccounts {
public:
    explicit ManyAccounts(const QTemporaryDir& folder)
    {
        const auto systems = [](const char* path) {
            std::ifstream known(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(known)), std::istreambuf_iterator<char>());
        };
        constexpr int kAccounts = 200000;
        constexpr int kGroups = 20000;
        const auto name = [](int account) { return "varosk-user-" + std::to_string(100000 + account); };
        std::string users = systems("/etc/passwd");
        for (int account = 0; account < kAccounts; ++account) {
            const std::string id = std::to_string(100000 + account);
            users +=
                name(account) + ":x:" + id + ":" + id + "::/home/" + name(account) + ":/usr/sbin/nologin\n";
        }
        std::string groups = systems("/etc/group");
        for (int group = 0; group < kGroups; ++group) {
            groups += "varosk-group-" + std::to_string(group) + ":x:" + std::to_string(200000 + group) + ":";
            for (int member = 0; member < kAccounts / kGroups; ++member)
                groups += (member ? "," : "") + name(group * (kAccounts / kGroups) + member);
            groups += "\n";
        }
        groups += "varosk-team:x:" + std::to_string(kTeam) + ":";
        for (int member = 0; member < 4000; ++member)
            groups += (member ? "," : "") + name(member * 50);
        groups += "\n";
        m_passwd = folder.filePath("passwd").toStdString();
        m_group = folder.filePath("group").toStdString();
        std::ofstream(m_passwd, std::ios::binary) << users;
        std::ofstream(m_group, std::ios::binary) << groups;
        if (::chmod(m_passwd.c_str(), 0644) != 0 || ::chmod(m_group.c_str(), 0644) != 0 ||
            ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        m_passwdBound = ::mount(m_passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0;
        m_groupBound = ::mount(m_group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
    }
    ~ManyAccounts()
    {
        if (m_passwdBound)
            ::umount2("/etc/passwd", MNT_DETACH);
        if (m_groupBound)
            ::umount2("/etc/group", MNT_DETACH);
    }
    bool Made() const { return m_passwdBound && m_groupBound; }

private:
    std::string m_passwd;
    std::string m_group;
    bool m_passwdBound = false;
    bool m_groupBound = false;
};

// Saves of a process as the program saves one (FileStamps::Save, with the look at who may read it)
// into a team's folder (2775, of root and the team's group, whose members may write it): each written
// into the file itself, its old bytes kept in the user's own folder. Beside the system's account
// files (0) or 200 000 accounts (1): what a save learns of them is learnt once, so both cost the same
// once the first save has learnt it (its time in first_save_ms).
void BM_SaveInATeamsFolder(benchmark::State& state)
{
    QTemporaryDir accounts;
    std::optional<ManyAccounts> many;
    if (state.range(0) == 1) {
        many.emplace(accounts);
        if (!many->Made()) {
            state.SkipWithError("no mount namespace here for account files of the bench's own (root only)");
            return;
        }
    }
    QTemporaryDir dir;
    const std::string team = dir.filePath("team").toStdString();
    const std::string path = team + "/Weekly_WIRE.prj";
    ::mkdir(team.c_str(), 0775);
    std::ofstream(path, std::ios::binary) << std::string(kProcessBytes, 'o');
    // The team's group, which the system's own files do not know: others' either way.
    if (::chown(team.c_str(), static_cast<uid_t>(-1), kTeam) != 0 || ::chmod(team.c_str(), 02775) != 0 ||
        ::chown(path.c_str(), static_cast<uid_t>(-1), kTeam) != 0 || ::chmod(path.c_str(), 0664) != 0) {
        state.SkipWithError("the team's folder cannot be made");
        return;
    }
    const std::string bytes(kProcessBytes, 'n');
    const std::string other(kProcessBytes, 'o');
    FileStamps stamps;
    stamps.Renew(path);
    bool flip = false;
    const auto save = [&] {
        const std::string& written = flip ? other : bytes;
        flip = !flip;
        return stamps.Save(path, SaveTexts{}, [&] { return !plat::WriteUserFile(path, written); }) ==
               FileAct::Done;
    };
    const auto start = std::chrono::steady_clock::now();
    if (!save()) {
        state.SkipWithError("save failed");
        return;
    }
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    for (auto _ : state) {
        if (!save())
            state.SkipWithError("save failed");
    }
    state.counters["first_save_ms"] = first.count();
}
BENCHMARK(BM_SaveInATeamsFolder)->ArgName("many_accounts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
