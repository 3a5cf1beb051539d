#include "platform/core/KeptCopy.h"

#include "platform/core/FileError.h"
#include "platform/core/FileWriter.h"
#include "platform/core/OldBytes.h"
#include "platform/core/OwnFolder.h"
#include "platform/core/ProcessMark.h"
#include "platform/core/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

// A record is a few paths and the hashes of the pieces of a file: a file of a few gigabytes has
// records of a few tens of megabytes. Anything longer is none of this program's.
constexpr std::uintmax_t kRecordLimit = 64u << 20;

// The endings a record of a copy may have.
constexpr std::string_view kRecordEndings[] = {kRecordEnding, kToldEnding, kOlderToldEnding};

// The name of the copy a record is named after.
std::string CopyNameOf(const std::string& record)
{
    for (const std::string_view ending : kRecordEndings) {
        if (record.ends_with(ending))
            return record.substr(0, record.size() - ending.size());
    }
    return record;
}

// Whether the name is one this system gave a copy or record of a process that is gone.
bool OfEndedProcess(const std::string& name)
{
    const std::string copy = CopyNameOf(name);
    const std::optional<std::string_view> mark = MarkOfOwnName(copy, kKeptPrefix);
    return mark && MarkedProcessEnded(*mark);
}

// A record as read, before it is believed: of this program's form, or of an older one that can tell
// nothing of its file (which is told once, with where its copy is).
struct Read {
    std::optional<KeptRecord> record;
    // An older form's.
    std::string mark;
    long process = 0;
    std::string machine;
    std::string file;
    std::string copy;      // the copy's path
    FileIdentity identity; // the record itself as it was read
};

// Reads the record of the name in the folder: one that this program made for this user
// (OfThisUserAlone), of a bounded length, of this program's form (naming the copy of its own name)
// or of an older one.
bool ReadRecord(int folder, const fs::path& folderPath, const std::string& name, Read& read)
{
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd file(calls.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    struct stat status {};
    if (file.Get() < 0 || calls.fstat(file.Get(), &status) != 0 || !OfThisUserAlone(status) ||
        status.st_size <= 0 || static_cast<std::uintmax_t>(status.st_size) > kRecordLimit)
        return false;
    read.identity = IdentityOf(status);
    std::string bytes;
    if (ReadAll(file.Get(), bytes) || bytes.size() != static_cast<std::size_t>(status.st_size))
        return false;
    if (const std::optional<OlderRecord> older = OlderRecord::Read(bytes)) {
        read.mark = older->mark;
        read.process = older->process;
        read.machine = older->machine;
        read.file = older->file;
        // The first form named its copy by its path beside the file; the later ones by the record's name.
        read.copy = !older->copy.empty() ? older->copy : (folderPath / CopyNameOf(name)).string();
        return true;
    }
    read.record = KeptRecord::Read(bytes);
    if (!read.record || read.record->copy != CopyNameOf(name))
        return false;
    read.mark = read.record->mark;
    read.process = read.record->process;
    read.machine = read.record->machine;
    read.file = read.record->file;
    read.copy = (folderPath / read.record->copy).string();
    return true;
}

// Whether the save that wrote the record may still be running: only a process of this system (this
// boot, this process-id namespace) that has ended, a process of an earlier boot of this machine, or
// this process, is known not to write any more; a record of another system, or one whose mark does
// not name its own process, is left to its own.
bool SaveMayRun(const Read& read)
{
    // A save of an earlier boot of this very machine ended with it (a power cut, a crash of the
    // system); the machine's id tells it from another machine that shares the folder.
    if (MarkOfEarlierBoot(read.mark, read.machine))
        return false;
    if (read.process <= 0 || ProcessOfMark(read.mark) != read.process)
        return true;
    if (read.mark == ProcessMark())
        return false;
    return !MarkedProcessEnded(read.mark);
}

// Removes what a save stopped before it had written its record left, which holds nothing its file
// lacks (the file is touched only once the record is on the disk): a record never written, and a
// copy that no record names. The records go first, so a copy whose empty record goes now goes with
// it, whatever the order of the folder.
void RemoveUnrecorded(int folder, const std::vector<std::string>& names)
{
    const WriterCalls& calls = FileSystemCalls();
    const auto own = [&](const std::string& name, bool empty) {
        struct stat status {};
        return calls.fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               OfThisUserAlone(status) && (!empty || status.st_size == 0);
    };
    const auto recorded = [&](const std::string& copy) {
        struct stat status {};
        return std::any_of(std::begin(kRecordEndings), std::end(kRecordEndings),
                           [&](std::string_view ending) {
                               return calls.fstatat(folder, (copy + std::string(ending)).c_str(), &status,
                                                    AT_SYMLINK_NOFOLLOW) == 0;
                           });
    };
    for (const bool records : {true, false}) {
        for (const std::string& name : names) {
            // A record stopped as it was written: the empty one it was to replace is still there.
            if (records && name.ends_with(std::string(kRecordEnding) + std::string(kWritingEnding))) {
                const std::string recordName = name.substr(0, name.size() - kWritingEnding.size());
                if (OfEndedProcess(recordName) && own(name, false))
                    calls.unlinkat(folder, name.c_str(), 0);
                continue;
            }
            const bool record = name.ends_with(kRecordEnding);
            const bool copy = CopyNameOf(name) == name;
            if ((records ? !record : !copy) || !OfEndedProcess(name))
                continue;
            if (records ? !own(name, true) : !own(name, false) || recorded(name))
                continue;
            calls.unlinkat(folder, name.c_str(), 0);
        }
    }
}

// The folders where copies and records of the file (any file, where none is named) may stand: the
// user's own, and beside the file.
std::vector<fs::path> FoldersOfCopies(const std::string& file)
{
    std::vector<fs::path> folders;
    const fs::path own = KeptCopyFolder();
    if (!own.empty())
        folders.push_back(own);
    if (!file.empty()) {
        std::error_code error;
        const fs::path whole = fs::weakly_canonical(fs::absolute(file, error), error);
        if (!error && (own.empty() || !SamePath(whole.parent_path().string(), own.string())))
            folders.push_back(whole.parent_path());
    }
    return folders;
}

// The copy of the record, opened, where it is the very copy its record names: the user's alone,
// holding the old bytes the record names.
OwnedFd ConfirmedCopy(int folder, const std::string& name, const KeptRecord& record, struct stat& status)
{
    const WriterCalls& calls = FileSystemCalls();
    OwnedFd copy(calls.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (copy.Get() < 0)
        return copy;
    if (calls.fstat(copy.Get(), &status) != 0 || !OfThisUserAlone(status) ||
        static_cast<std::uintmax_t>(status.st_size) != record.old.size ||
        PrintOf(copy.Get(), record.Cuts()) != record.old) {
        errno = EIO; // there, but not the copy the record names
        return OwnedFd();
    }
    return copy;
}

// What the file at the path holds as the record tells it, read while no copy of the program saves
// it; none where another copy holds it now (to be looked at again later).
std::optional<FileHolds> WhatFileHoldsNow(const KeptRecord& record)
{
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd file(calls.openat(AT_FDCWD, record.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    struct stat status {};
    if (file.Get() < 0 || calls.fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileHolds::Other;
    if (calls.flock(file.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return std::nullopt;
    const FileHolds holds = record.WhatFileHolds(file.Get());
    calls.flock(file.Get(), LOCK_UN);
    return holds;
}

// What became of a record once looked at.
enum class Found { PassedOver, Told, Offered, Removed };

Found LookAt(int folder, const fs::path& folderPath, const std::string& name, const std::string& onlyFile,
             KeptCopy& kept)
{
    Read read;
    if (!ReadRecord(folder, folderPath, name, read) ||
        (!onlyFile.empty() && !SamePath(read.file, onlyFile)) || SaveMayRun(read))
        return Found::PassedOver;
    kept = KeptCopy{read.file,     read.copy,   (folderPath / name).string(), {},
                    read.identity, read.record, KeptCopy::State::Unconfirmed};
    if (!read.record)
        return Found::Told;
    struct stat copyStatus {};
    const OwnedFd copy = ConfirmedCopy(folder, read.record->copy, *read.record, copyStatus);
    if (copy.Get() < 0) {
        // Nothing is kept there any more: the record ties nothing.
        if (errno != ENOENT)
            return Found::Told;
        (void)RemoveIfStill(folder, name, read.identity);
        return Found::Removed;
    }
    kept.copyIdentity = IdentityOf(copyStatus);
    const std::optional<FileHolds> holds = WhatFileHoldsNow(*read.record);
    if (!holds)
        return Found::PassedOver;
    switch (*holds) {
    case FileHolds::Written:
    case FileHolds::Old:
        (void)DropKeptCopy(kept);
        return Found::Removed;
    case FileHolds::Mix:
        kept.state = KeptCopy::State::Offered;
        return Found::Offered;
    case FileHolds::Other:
        break;
    }
    kept.state = KeptCopy::State::Other;
    return Found::Told;
}

} // namespace

std::vector<KeptCopy> FindKeptCopies(const std::string& file)
{
    std::vector<KeptCopy> found;
    for (const fs::path& folderPath : FoldersOfCopies(file)) {
        const OwnedFd folder = OpenOwnFolder(folderPath, false);
        if (folder.Get() < 0)
            continue;
        const std::vector<std::string> names = NamesIn(folder.Get(), kKeptPrefix);
        RemoveUnrecorded(folder.Get(), names);
        for (const std::string& name : names) {
            KeptCopy kept;
            if (!name.ends_with(kRecordEnding))
                continue;
            const Found what = LookAt(folder.Get(), folderPath, name, file, kept);
            if (what == Found::Offered || what == Found::Told)
                found.push_back(std::move(kept));
        }
    }
    return found;
}

std::error_code RestoreKeptCopy(const KeptCopy& kept)
{
    ClearFileError();
    const fs::path copyPath(kept.copy);
    const OwnedFd folder(
        FileSystemCalls().openat(AT_FDCWD, copyPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY, 0));
    struct stat status {};
    OwnedFd copy;
    if (kept.state == KeptCopy::State::Offered && kept.held && folder.Get() >= 0)
        copy = ConfirmedCopy(folder.Get(), copyPath.filename().string(), *kept.held, status);
    if (copy.Get() < 0 || IdentityOf(status) != kept.copyIdentity) {
        const std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
        SetFileError(error);
        return error;
    }
    const KeptRecord& record = *kept.held;
    if (const std::error_code failed = RestoreFileFromCopy(kept.file, copy.Get(), [&record](int file) {
            const FileHolds holds = record.WhatFileHolds(file);
            return holds == FileHolds::Mix || holds == FileHolds::Old;
        }))
        return failed;
    return DropKeptCopy(kept);
}

std::error_code DropKeptCopy(const KeptCopy& kept)
{
    const WriterCalls& calls = FileSystemCalls();
    const fs::path record(kept.record);
    const OwnedFd folder(calls.openat(AT_FDCWD, record.parent_path().c_str(), O_RDONLY | O_DIRECTORY, 0));
    // A name that is gone, or that stands for another file now (left as it is), is no failure.
    const auto remove = [&](const std::string& name, const FileIdentity& identity) {
        const std::error_code error = RemoveIfStill(folder.Get(), name, identity);
        return error == std::errc::no_such_file_or_directory || error == std::errc::file_exists
                   ? std::error_code()
                   : error;
    };
    std::error_code error = folder.Get() < 0 ? SystemError() : std::error_code();
    if (!error)
        error = remove(fs::path(kept.copy).filename().string(), kept.copyIdentity);
    if (!error)
        error = remove(record.filename().string(), kept.recordIdentity);
    if (error) {
        SetFileError(error);
        return error;
    }
    (void)SyncFolder(folder.Get());
    return {};
}

void KeptCopyTold(const KeptCopy& kept)
{
    const WriterCalls& calls = FileSystemCalls();
    const fs::path record(kept.record);
    const std::string name = record.filename().string();
    if (!name.ends_with(kRecordEnding))
        return;
    const OwnedFd folder(calls.openat(AT_FDCWD, record.parent_path().c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (folder.Get() < 0 || !NameShows(folder.Get(), name, kept.recordIdentity))
        return;
    const std::string told = CopyNameOf(name) + std::string(kToldEnding);
    // Renamed, never written over: a stop leaves the record whole, under either name.
    if (calls.renameat2(folder.Get(), name.c_str(), folder.Get(), told.c_str(), RENAME_NOREPLACE) == 0)
        (void)SyncFolder(folder.Get());
}

std::optional<EarlierCopy> EarlierCopyOfTornFile(const std::string& path, int file)
{
    for (const fs::path& folderPath : FoldersOfCopies(path)) {
        OwnedFd folder = OpenOwnFolder(folderPath, false);
        if (folder.Get() < 0)
            continue;
        for (const std::string& name : NamesIn(folder.Get(), kKeptPrefix)) {
            Read read;
            if (!name.ends_with(kRecordEnding) || !ReadRecord(folder.Get(), folderPath, name, read) ||
                !read.record || !SamePath(read.file, path) || SaveMayRun(read))
                continue;
            struct stat copyStatus {};
            if (ConfirmedCopy(folder.Get(), read.record->copy, *read.record, copyStatus).Get() < 0 ||
                read.record->WhatFileHolds(file) != FileHolds::Mix)
                continue;
            return EarlierCopy{std::move(folder), folderPath.string(), read.record->copy, read.identity,
                               std::move(*read.record)};
        }
    }
    return std::nullopt;
}

} // namespace plat
