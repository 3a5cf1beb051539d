#include "platform/files/KeptCopy.h"

#include "platform/files/FileError.h"
#include "platform/files/FileWriter.h"
#include "platform/files/OwnFolder.h"
#include "platform/files/ProcessMark.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <sys/file.h>

#include <fcntl.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

// Whether the name is one this system gave a copy or record of a process that is gone.
bool OfEndedProcess(const std::string& name)
{
    const std::string copy = CopyNameOf(name);
    const std::optional<std::string_view> mark = MarkOfOwnName(copy, kKeptPrefix);
    return mark && MarkedProcessEnded(*mark);
}

// Removes what a save stopped before it had written its record left (FindKeptCopies). The records go
// first, so a copy whose empty record goes now goes with it, whatever the order of the folder.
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

// The file at the record's path as it is now, held against the saves of other copies of the program
// (a shared lock, as a load takes) while it is looked at, so none writes it meanwhile; with the
// record's confirmed copy, where it is open (KeptRecord::LookAtFile).
struct FileNow {
    OwnedFd file;
    // What it holds as the record tells it; none where it cannot be reached or read now (its disk is
    // not mounted, its folder is away, no access, a read that fails) or another copy holds it: it is
    // looked at again later. A name that shows no regular file (a link) holds something else.
    std::optional<FileLook> look;
};
FileNow LookAtFileNow(const KeptRecord& record, int copy = -1)
{
    const WriterCalls& calls = FileSystemCalls();
    FileNow now;
    now.file = OwnedFd(calls.openat(AT_FDCWD, record.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (now.file.Get() < 0) {
        struct stat named {};
        if (calls.fstatat(AT_FDCWD, record.file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(named.st_mode))
            now.look = FileLook{};
        return now;
    }
    if (calls.flock(now.file.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return now;
    now.look = record.LookAtFile(now.file.Get(), copy);
    return now;
}

// What became of a record once looked at.
enum class Found { PassedOver, Told, Offered, Removed };

Found Judge(int folder, const fs::path& folderPath, const std::string& name, const std::string& onlyFile,
            KeptCopy& kept)
{
    const bool told = IsToldName(name);
    FoundRecord read;
    const RecordRead result = ReadRecord(folder, folderPath, name, read);
    if (result == RecordRead::PassedOver || (result == RecordRead::Unreadable && told))
        return Found::PassedOver;
    kept.record = (folderPath / name).string();
    kept.recordIdentity = read.identity;
    if (result == RecordRead::Unreadable) {
        kept.copy = (folderPath / CopyNameOf(name)).string();
        kept.state = KeptCopy::State::Unreadable;
        return Found::Told;
    }
    if ((!onlyFile.empty() && !SamePath(read.file, onlyFile)) || SaveMayRun(read))
        return Found::PassedOver;
    kept.file = read.file;
    kept.copy = read.copy;
    kept.held = read.record;
    if (!read.record)
        return told ? Found::PassedOver : Found::Told;
    struct stat copyStatus {};
    std::error_code copyError;
    const OwnedFd copy = ConfirmedCopy(folder, read.record->copy, *read.record, copyStatus, copyError);
    if (copy.Get() < 0) {
        if (copyError != std::errc::no_such_file_or_directory)
            return told ? Found::PassedOver : Found::Told;
        // Nothing is kept there any more: the record ties nothing.
        (void)RemoveCopyAndRecord(folder, {}, {}, name, read.identity);
        return Found::Removed;
    }
    kept.copyIdentity = IdentityOf(copyStatus);
    const FileNow now = LookAtFileNow(*read.record, copy.Get());
    if (!now.look)
        return Found::PassedOver;
    switch (now.look->holds) {
    case FileHolds::Written:
    case FileHolds::Old:
        // Whole bytes a stopped save wrote may be in memory alone yet: the copy goes once they are
        // on the disk, never before.
        if (SyncBytes(now.file.Get()))
            return Found::PassedOver;
        (void)RemoveCopyAndRecord(folder, read.record->copy, kept.copyIdentity, name, read.identity);
        return Found::Removed;
    case FileHolds::Mix:
        kept.state = KeptCopy::State::Offered;
        kept.offered = now.look->print;
        return Found::Offered;
    case FileHolds::Other:
        break;
    }
    if (told)
        return Found::PassedOver;
    kept.state = KeptCopy::State::Other;
    return Found::Told;
}

// The folder of the kept copy, opened by its path again, and the copy in it where it is still the
// very one found: its folder's descriptor, and the copy's; -1 where it is gone or another file now.
struct CopyNow {
    OwnedFd folder;
    OwnedFd copy;
};
CopyNow ReopenCopy(const KeptCopy& kept)
{
    const fs::path copyPath(kept.copy);
    CopyNow now;
    now.folder = OwnedFd(
        FileSystemCalls().openat(AT_FDCWD, copyPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY, 0));
    struct stat status {};
    std::error_code error;
    if (kept.state == KeptCopy::State::Offered && kept.held && now.folder.Get() >= 0)
        now.copy = ConfirmedCopy(now.folder.Get(), copyPath.filename().string(), *kept.held, status, error);
    if (now.copy.Get() >= 0 && IdentityOf(status) != kept.copyIdentity)
        now.copy = OwnedFd();
    return now;
}

// The copy is gone: nothing was done, and what the file holds now is told with it.
KeptCopyEnd Gone(const KeptCopy& kept)
{
    KeptCopyEnd end{KeptCopyEnd::What::CopyGone, std::nullopt};
    if (kept.held) {
        if (const std::optional<FileLook> look = LookAtFileNow(*kept.held).look)
            end.fileHolds = look->holds;
    }
    return end;
}

KeptCopyEnd Failed(std::error_code error)
{
    SetFileError(error);
    return KeptCopyEnd{KeptCopyEnd::What::Failed, std::nullopt};
}

// Removes the copy and its record from the folder the copy is in, after a put-back or No: a copy
// gone by then, or another file at its name now (left as it is), is no failure.
KeptCopyEnd RemoveKept(int folder, const KeptCopy& kept)
{
    const std::error_code error =
        RemoveCopyAndRecord(folder, fs::path(kept.copy).filename().string(), kept.copyIdentity,
                            fs::path(kept.record).filename().string(), kept.recordIdentity);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::file_exists)
        return Failed(error);
    return {};
}

} // namespace

std::vector<KeptCopy> FindKeptCopies(const std::string& file)
{
    std::vector<KeptCopy> found;
    for (const fs::path& folderPath : FoldersOfCopies(file)) {
        const OwnedFd folder = OpenOwnFolder(folderPath, false);
        std::vector<std::string> names;
        if (folder.Get() < 0 || NamesIn(folder.Get(), kKeptPrefix, names))
            continue;
        RemoveUnrecorded(folder.Get(), names);
        for (const std::string& name : names) {
            KeptCopy kept;
            if (!IsRecordName(name))
                continue;
            const Found what = Judge(folder.Get(), folderPath, name, file, kept);
            if (what == Found::Offered || what == Found::Told)
                found.push_back(std::move(kept));
        }
    }
    return found;
}

KeptCopyEnd RestoreKeptCopy(const KeptCopy& kept)
{
    ClearFileError();
    const CopyNow now = ReopenCopy(kept);
    if (now.copy.Get() < 0)
        return Gone(kept);
    const KeptRecord& record = *kept.held;
    const int copy = now.copy.Get();
    // Only into a file that still holds a mix its stopped save could have left, or its old bytes: the
    // file the writer may write into, as it last answered.
    FileIdentity held;
    const auto stillFor = [&record, copy, &held](int file) {
        const std::optional<FileLook> look = record.LookAtFile(file, copy);
        struct stat status {};
        const bool mayWrite = look && (look->holds == FileHolds::Mix || look->holds == FileHolds::Old);
        held = mayWrite && FileSystemCalls().fstat(file, &status) == 0 ? IdentityOf(status) : FileIdentity();
        return held.inode != 0;
    };
    KeptCopyEnd end = RestoreFileFromCopy(kept.file, copy, stillFor)
                          ? KeptCopyEnd{KeptCopyEnd::What::Failed, std::nullopt}
                          : RemoveKept(now.folder.Get(), kept);
    // Failed once the file was written into (its sync, the copy's removal): what the very file held
    // holds now, where it is no longer what was offered.
    if (end.what == KeptCopyEnd::What::Failed && held.inode != 0) {
        const FileNow file = LookAtFileNow(record, copy);
        struct stat status {};
        if (file.look && FileSystemCalls().fstat(file.file.Get(), &status) == 0 &&
            IdentityOf(status) == held && file.look->print != kept.offered)
            end.fileHolds = file.look->holds;
    }
    return end;
}

KeptCopyEnd DropKeptCopy(const KeptCopy& kept)
{
    ClearFileError();
    const CopyNow copy = ReopenCopy(kept);
    if (copy.copy.Get() < 0)
        return Gone(kept);
    // Looked at again as the offer looked at it: another save may have stopped in it while the user
    // was asked, and the copy may be the only whole version left.
    const FileNow now = LookAtFileNow(*kept.held, copy.copy.Get());
    const bool asOffered =
        now.look && (now.look->print == kept.offered || now.look->holds == FileHolds::Written ||
                     now.look->holds == FileHolds::Old);
    if (!asOffered)
        return KeptCopyEnd{KeptCopyEnd::What::FileChanged,
                           now.look ? std::optional<FileHolds>(now.look->holds) : std::nullopt};
    if (const std::error_code error = SyncBytes(now.file.Get()))
        return Failed(error);
    return RemoveKept(copy.folder.Get(), kept);
}

void KeptCopyTold(const KeptCopy& kept)
{
    // Opened as a folder of the user's alone again: the told name is given where nobody else may take it.
    const fs::path record(kept.record);
    const OwnedFd folder = OpenOwnFolder(record.parent_path(), false);
    if (folder.Get() >= 0)
        MarkRecordTold(folder.Get(), record.filename().string(), kept.recordIdentity);
}

} // namespace plat
