#include "platform/core/FileWriter.h"

#include "platform/core/FileHold.h"
#include "platform/core/FileIo.h"
#include "platform/core/FileRights.h"
#include "platform/core/KeptCopy.h"
#include "platform/core/StagedFile.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace plat {

std::error_code FileWriteRefusal(const std::string& path)
{
    if (path.empty() || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return std::error_code();
    // Only a refusal of the write itself; what else stands in the way (no file, a loop of links)
    // is for the write or the caller's own check to tell.
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY)
        return std::error_code();
    return std::error_code(error, std::generic_category());
}

struct WriteConsent::Held {
    std::string path;
    Check check;
    Check unchanged;
};

namespace {

namespace fs = std::filesystem;

// The consents held on this thread, the latest last.
std::vector<WriteConsent::Held*>& HeldConsents()
{
    thread_local std::vector<WriteConsent::Held*> held;
    return held;
}

bool SameFileName(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path left = fs::absolute(a, error).lexically_normal();
    if (error)
        return false;
    const fs::path right = fs::absolute(b, error).lexically_normal();
    return !error && left == right;
}

// Whether every consent held for the file (by the name the writer was given, or the file a link
// there leads to) still lets it be replaced: asked by their checks, which may ask the user.
bool ConsentsHold(const std::string& path, const std::string& target)
{
    // Copied: a check may show a question, during which another consent may come or go.
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        if (!consent->check || !(SameFileName(consent->path, path) || SameFileName(consent->path, target)))
            continue;
        if (!consent->check())
            return false;
    }
    return true;
}

// Whether the file is still as every consent held for it last let it be replaced, asked of those that
// can tell without asking the user, while the writer holds the file.
bool ConsentsStillHold(const std::string& path, const std::string& target)
{
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        if (!consent->unchanged ||
            !(SameFileName(consent->path, path) || SameFileName(consent->path, target)))
            continue;
        if (!consent->unchanged())
            return false;
    }
    return true;
}

int OpenUnnamed(const char* folder, mode_t mode)
{
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int RenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count, unsigned flags)
{
    return ::copy_file_range(from, fromOffset, to, toOffset, count, flags);
}

// What the writer puts in place: bytes in memory, or those of an open file read as they are written.
struct Source {
    std::string_view bytes;
    int from = -1;

    std::error_code WriteTo(int file) const
    {
        if (from < 0)
            return WriteAll(file, bytes);
        return ReadBlocks(from, [file](std::string_view block) { return WriteAll(file, block); });
    }
};

// Syncs the folder's record of its names, so a name just given or replaced survives a power cut. A
// folder that cannot be opened or synced where the file system has no such sync is left as it is;
// a disk that fails the sync is told.
std::error_code SyncFolder(const fs::path& folder)
{
    return SyncFolderWith(folder, FileSystemCalls().fsync);
}

// The reason told where the name shows something that is not a file (a named pipe, a device): a
// save writes only into, or in place of, a file.
std::string NotAFile(const fs::path& target)
{
    return LoadStringFilled(kNotAFile, {WholePath(target)});
}

// Writes the bytes into the file itself, for a file whose replacement would take from others what
// they rely on or which the folder does not let the user replace (see WriteUserFile in the header for
// the order of the steps and why). With `origin`, the bytes are the file's own kept ones put back
// (RestoreFileFromCopy), only into that very file: no copy is kept of the bytes they replace, which
// are a stopped save's, for the copy they come from stays until they are on the disk. `reason` is
// what the user is told of a failure where the system's error alone would not say it (no copy made,
// the file changed under the save, the old bytes not put back, the copy gone).
std::error_code WriteInPlace(const std::string& path, const fs::path& target, std::string_view bytes,
                             const std::optional<FileOrigin>& origin, std::string& reason)
{
    const std::string whole = WholePath(target);
    const bool keeps = !origin;
    FileHold file;
    OldBytes kept;
    struct stat status {};
    for (int round = 1;; ++round) {
        if (round > kLookRounds) {
            reason = LoadStringFilled(kChangedWhileSaved, {whole});
            return std::make_error_code(std::errc::resource_unavailable_try_again);
        }
        // Held while its old bytes are copied, so they are another copy's save whole or none of it.
        if (const std::error_code error = file.Open(target, O_RDWR | O_NONBLOCK, origin, reason))
            return error;
        if (::fstat(file.Descriptor(), &status) != 0)
            return SystemError();
        if (!S_ISREG(status.st_mode)) {
            reason = NotAFile(target);
            return std::make_error_code(std::errc::operation_not_supported);
        }
        if (keeps) {
            if (const std::error_code error =
                    kept.Keep(file.Descriptor(), whole, static_cast<std::uintmax_t>(status.st_size))) {
                reason = kept.KeepFailure(error, whole);
                return error;
            }
        }
        // Asked with the file let go: another copy of the program waits for no answer.
        file.Let();
        if (!ConsentsHold(path, target.string())) {
            (void)kept.Remove();
            SetWriteDeclined();
            return std::make_error_code(std::errc::operation_canceled);
        }
        if (const std::error_code error = file.Take(target)) {
            (void)kept.Remove();
            return error;
        }
        // Written only over the bytes the copy holds and the consents saw, into the file the name shows.
        struct stat now {};
        if (::fstat(file.Descriptor(), &now) != 0) {
            const std::error_code error = SystemError();
            (void)kept.Remove();
            return error;
        }
        if (Unchanged(status, now) && file.NameShowsIt(target, origin.has_value()) &&
            ConsentsStillHold(path, target.string()))
            break;
        (void)kept.Remove();
    }
    const int fd = file.Descriptor();
    // Only now is the copy one of old contents the file may lack: a save stopped before this (during
    // its question) leaves nothing to offer back.
    if (keeps) {
        if (const std::error_code error = kept.Arm(fd)) {
            kept.Disarm(fd);
            (void)kept.Remove();
            reason = kept.KeepFailure(error, whole);
            return error;
        }
    }
    const std::uintmax_t oldSize = static_cast<std::uintmax_t>(status.st_size);
    const auto restore = [&](std::error_code error) {
        // Bytes put back from a kept copy have that copy still, which the next start offers again.
        if (!keeps)
            return error;
        if (const std::error_code failed = kept.PutBack(fd)) {
            // The copy stays for the user, and the next start offers it back.
            reason = kept.PutBackFailure(error, whole);
            return error;
        }
        kept.Disarm(fd);
        (void)kept.Remove();
        return error;
    };
    // Room first: a full disk or a write limit is met before a byte of the old file is touched.
    if (bytes.size() > oldSize) {
        if (const std::error_code error =
                WriteAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize), FileSystemCalls().pwrite)) {
            if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0)
                return restore(error);
            kept.Disarm(fd);
            (void)kept.Remove();
            return error;
        }
    }
    if (const std::error_code error =
            WriteAt(fd, bytes.substr(0, std::min<std::uintmax_t>(bytes.size(), oldSize)), 0,
                    FileSystemCalls().pwrite))
        return restore(error);
    // Cut where the new bytes end whatever the size is now: nothing another program wrote past them
    // is left behind as part of the save.
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return restore(SystemError());
    if (FileSystemCalls().fsync(fd) != 0)
        return restore(SystemError());
    // Another file put at the name while this one was written (where others may rename files in its
    // folder) leaves these bytes in a file no name shows: not saved, and the copy of the old bytes
    // stays for the user, told with where it is at the next start.
    if (!file.NameShowsIt(target, origin.has_value())) {
        reason = LoadStringFilled(kNameTaken, {whole});
        return std::make_error_code(std::errc::file_exists);
    }
    // A copy that is no longer the one this save made is left as it is, and the save says so.
    if (const std::error_code error = kept.Remove()) {
        reason = kept.RemoveFailure(whole);
        return error;
    }
    // Written whole: the file is no stopped save's any more. Only once the copy is gone, so a stop
    // in between leaves a mark that no record names rather than a record of a file that lost it.
    (void)::fremovexattr(fd, kSaveMarkAttribute);
    return {};
}

// A new file where others may rename files in its folder and the file system has no unnamed files:
// made at its own name, never under one of the save's own that another's file could take on the
// way, once the consents let it; a file at the name by then is left as it is ("File exists").
std::error_code WriteNewAtItsName(const std::string& path, const fs::path& target, mode_t mode,
                                  const Source& source, std::string& reason)
{
    if (!ConsentsHold(path, target.string())) {
        SetWriteDeclined();
        return std::make_error_code(std::errc::operation_canceled);
    }
    OwnedFd file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.Get() < 0)
        return SystemError();
    struct stat made {};
    if (::fstat(file.Get(), &made) != 0) {
        // Made a moment ago and not yet looked at: the empty file at the name is this save's.
        const std::error_code error = SystemError();
        ::unlink(target.c_str());
        return error;
    }
    // What is left of it on a failure goes, unless the name shows another file by then.
    const auto drop = [&](std::error_code error) {
        struct stat now {};
        if (::lstat(target.c_str(), &now) == 0 && IdentityOf(now) == IdentityOf(made))
            ::unlink(target.c_str());
        return error;
    };
    if (const std::error_code error = source.WriteTo(file.Get()))
        return drop(error);
    if (FileSystemCalls().fsync(file.Get()) != 0)
        return drop(SystemError());
    if (::close(file.Release()) != 0)
        return drop(SystemError());
    struct stat there {};
    if (::lstat(target.c_str(), &there) != 0 || IdentityOf(there) != IdentityOf(made)) {
        reason = LoadStringFilled(kNameTaken, {WholePath(target)});
        return std::make_error_code(std::errc::file_exists);
    }
    // The new file is at its name: a failed sync of the folder leaves the save done, only not sure to
    // survive a power cut.
    if (const std::error_code error = SyncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path()))
        SetFolderSyncError(error);
    return {};
}

// The one writer of a user's file: the bytes put in the file's place, or written into it where a
// new file cannot take its place; with `origin`, the file's own kept bytes put back, only where the
// path shows that very file.
std::error_code SaveFrom(const std::string& path, ReplaceMode mode, const mode_t* ownMode,
                         const Source& source, const std::optional<FileOrigin>& origin = std::nullopt)
{
    std::string reason;
    const auto fail = [&reason](std::error_code error) {
        if (!reason.empty())
            SetFileError(reason);
        else
            SetFileError(error);
        return error;
    };
    fs::path target(path);
    std::error_code ignored;
    struct stat existing {};
    // Bytes for one very file go nowhere else: not through a link, not into another file at its name.
    if (origin && (::lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode) ||
                   static_cast<std::uintmax_t>(existing.st_ino) != origin->inode)) {
        reason = LoadStringFilled(kNotThatFile, {WholePath(target)});
        return fail(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // A file that is never to be written over is refused as being there, whatever its permissions.
    if (mode == ReplaceMode::Over) {
        if (const std::error_code refusal = FileWriteRefusal(path))
            return fail(refusal);
    }
    // A link is followed (its target replaced) only where a file may be replaced, and never where the
    // bytes are for one very file; where none may be, a link there is a file there.
    if (mode == ReplaceMode::Over && !origin && fs::is_symlink(target, ignored)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error)
            return fail(error);
        target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const bool replaces = mode == ReplaceMode::Over && (origin ? ::lstat(target.c_str(), &existing)
                                                               : ::stat(target.c_str(), &existing)) == 0;
    // A save writes a file, and in place of a file only: not into a named pipe or a device at its name.
    if (replaces && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        reason = NotAFile(target);
        return fail(std::make_error_code(std::errc::operation_not_supported));
    }
    // A whole save of the file: the copies its earlier stopped saves kept are not its contents now.
    const auto done = [&] {
        if (!origin)
            MarkKeptCopiesSavedSince(WholePath(target));
        return std::error_code();
    };
    const auto inPlace = [&]() {
        if (source.from < 0)
            return WriteInPlace(path, target, source.bytes, origin, reason);
        // The whole copy is read before the file is touched.
        std::string bytes;
        if (const std::error_code error = ReadAll(source.from, bytes))
            return error;
        return WriteInPlace(path, target, bytes, origin, reason);
    };
    const auto told = [&](std::error_code error) { return error ? fail(error) : done(); };
    // Where others may rename files in the folder, a file of theirs could take any name the save gave
    // its new file on the way: the file is written into itself there. So is a file with a second
    // name, which keeps it (every name sees the save), and one the folder does not let the user
    // replace.
    const bool othersRename = OthersMayRenameIn(folder);
    if (replaces && (existing.st_nlink > 1 || othersRename || !FolderLetsReplace(folder, existing)))
        return told(inPlace());
    // A new file's mode is cut by the umask; a replaced file's own is kept whole.
    const bool keepsMode = replaces && !ownMode;
    StagedFile staged;
    const mode_t createdMode = keepsMode ? 0600 : ownMode ? *ownMode : 0666;
    if (const std::error_code error = staged.Create(folder, createdMode, !othersRename)) {
        // A file the user may write in a folder they may not.
        if (replaces && error == std::errc::permission_denied)
            return told(inPlace());
        // No unnamed file, and no name of its own that nobody else could take: a new file is made
        // at its name.
        if (!replaces && error == std::errc::operation_not_supported)
            return told(WriteNewAtItsName(path, target, createdMode, source, reason));
        return fail(error);
    }
    if (keepsMode && !staged.TakeOver(target, existing)) {
        staged.Drop();
        return told(inPlace());
    }
    if (const std::error_code error = source.WriteTo(staged.Descriptor()))
        return fail(error);
    if (const std::error_code error = staged.Finish())
        return fail(error);
    // The consents are asked with nothing held; then a copy of the program saving the file in place
    // is waited for, and the file looked at again once it is held, until the rename: the later save
    // meets the earlier one's bytes as any change. A file the user may not read is replaced without.
    std::optional<FileHold> held;
    for (int round = 1;; ++round) {
        if (round > kLookRounds) {
            reason = LoadStringFilled(kChangedWhileSaved,
                                      {WholePath(target)});
            return fail(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        struct stat before {};
        const bool there =
            replaces && (origin ? ::lstat(target.c_str(), &before) : ::stat(target.c_str(), &before)) == 0;
        if (!ConsentsHold(path, target.string())) {
            SetWriteDeclined();
            return fail(std::make_error_code(std::errc::operation_canceled));
        }
        if (!there && !origin)
            break;
        held.emplace();
        const std::error_code error = held->Open(target, O_RDONLY | O_NONBLOCK, origin, reason);
        if (!origin &&
            (error == std::errc::permission_denied || error == std::errc::no_such_file_or_directory)) {
            held.reset();
            break;
        }
        if (error)
            return fail(error);
        struct stat now {};
        if (there && ::fstat(held->Descriptor(), &now) == 0 && Unchanged(before, now) &&
            ConsentsStillHold(path, target.string()))
            break;
        held.reset();
    }
    if (const std::error_code error = staged.PutInPlace(target.string(), mode, reason))
        return fail(error);
    // The new file is in place: a failed sync of the folder leaves the save done, only not sure to
    // survive a power cut.
    if (const std::error_code error = SyncFolder(folder))
        SetFolderSyncError(error);
    return done();
}

} // namespace

WriteConsent WriteConsent::Given()
{
    WriteConsent consent;
    consent.m_given = true;
    return consent;
}

WriteConsent::WriteConsent(const std::string& path, Check check, Check unchanged)
    : m_given(true), m_held(std::make_shared<Held>(Held{path, std::move(check), std::move(unchanged)}))
{
    HeldConsents().push_back(m_held.get());
}

WriteConsent::~WriteConsent()
{
    if (m_held)
        std::erase(HeldConsents(), m_held.get());
}

WriteConsent::WriteConsent(WriteConsent&& other) noexcept
    : m_given(std::exchange(other.m_given, false)), m_held(std::move(other.m_held))
{
}

WriteConsent& WriteConsent::operator=(WriteConsent&& other) noexcept
{
    if (this != &other) {
        if (m_held)
            std::erase(HeldConsents(), m_held.get());
        m_given = std::exchange(other.m_given, false);
        m_held = std::move(other.m_held);
    }
    return *this;
}

std::error_code WriteUserFile(const std::string& path, std::string_view bytes, ReplaceMode mode)
{
    return SaveFrom(path, mode, nullptr, Source{bytes});
}

std::error_code RestoreFileFromCopy(const std::string& path, int from, const FileOrigin& origin)
{
    return SaveFrom(path, ReplaceMode::Over, nullptr, Source{{}, from}, origin);
}

std::error_code WriteUserFileAsCopyOf(const std::string& path, const std::string& from, ReplaceMode mode)
{
    const OwnedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
        const std::error_code error = SystemError();
        SetFileError(error);
        return error;
    }
    struct stat status {};
    const mode_t own = ::fstat(source.Get(), &status) == 0 ? (status.st_mode & 07777) : 0644;
    return SaveFrom(path, mode, &own, Source{{}, source.Get()});
}

WriterCalls SystemCalls()
{
    return WriterCalls{OpenUnnamed, ::linkat,    ::link,  RenameNoReplace, ::fchown, ::fchmod,     ::fsync,
                       ::rename,    ::fsetxattr, ::flock, ::pwrite,        ::pread,  CopyFileRange};
}

WriterCalls& FileSystemCalls()
{
    static WriterCalls calls = SystemCalls();
    return calls;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
