/*
 * Opens a file, locks it against other copies of the program and lists its descriptor for this
 * thread while the hold lasts. Reads look in that list first and go through the descriptor already
 * held; otherwise they open the file under a shared lock of their own. A load that succeeds also
 * leaves a record of the file it read, which its owner takes once by the path.
 */
#include "platform/files/FileHold.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/files/FileError.h"
#include "platform/files/SaveTarget.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>

namespace plat {

namespace {

using namespace writer_text;

// The files this thread's saves hold now: every read of one goes through the descriptor that holds
// it (ReadFileAt).
struct HeldFile {
    int fd;
    FileIdentity identity;
};
std::vector<HeldFile>& HeldFiles()
{
    thread_local std::vector<HeldFile> held;
    return held;
}

// The files the loads on this thread read and no owner has taken yet, by their paths (WholePath), the
// latest last; a few only, since each is taken right after its load.
constexpr std::size_t kMostFilesRead = 32;
std::vector<std::pair<std::string, FileSeen>>& FilesRead()
{
    thread_local std::vector<std::pair<std::string, FileSeen>> read;
    return read;
}

} // namespace

// Holds the file for a save. The name may come to show another file between the open and the lock,
// so each round opens, locks and then looks at the name again, and only a match ends the loop with
// success.
std::error_code FileHold::Open(int folder, const std::string& name, const std::string& whole, int flags,
                               std::string& reason)
{
    const WriterCalls& calls = FileSystemCalls();
    for (int round = 1; round <= kLookRounds; ++round) {
        // Let finds the list entry by the descriptor's number, so it has to run before m_fd takes
        // a new one.
        Let();
        m_fd = OwnedFd(calls.openat(folder, name.c_str(), flags | O_NOFOLLOW, 0));
        if (m_fd.Get() < 0)
            return SystemError();
        struct stat mine {};
        if (calls.fstat(m_fd.Get(), &mine) != 0)
            return SystemError();
        std::error_code error = Take(whole);
        if (error == std::errc::bad_file_descriptor && (flags & O_ACCMODE) == O_RDONLY) {
            // An exclusive lock wants a descriptor open for writing (NFS): one where the user may
            // write the file, and none where they may not.
            OwnedFd writable(
                calls.openat(folder, name.c_str(), (flags & ~O_ACCMODE) | O_RDWR | O_NOFOLLOW, 0));
            struct stat reopened {};
            // The second open goes by the name again, so its descriptor is taken only if it shows
            // the same file; otherwise the first one stays.
            if (writable.Get() >= 0 && calls.fstat(writable.Get(), &reopened) == 0 &&
                IdentityOf(reopened) == IdentityOf(mine)) {
                m_fd = std::move(writable);
                error = Take(whole);
            }
        }
        // Still no descriptor the lock accepts: the file is held without a lock, but listed all
        // the same.
        if (error == std::errc::bad_file_descriptor)
            error = Hold(false);
        if (error)
            return error;
        if (NameShowsIt(folder, name))
            return {};
    }
    Let();
    reason = LoadStringFilled(kChangedWhileSaved, {whole});
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

std::error_code FileHold::OpenToRead(int folder, const std::string& name, const std::string& whole,
                                     bool forRead)
{
    Let();
    // In a save's folder a link at the name was put there since the save followed those there.
    const int follow = folder == AT_FDCWD ? 0 : O_NOFOLLOW;
    // O_NONBLOCK keeps the open from waiting for a writer where a named pipe is at the name.
    m_fd = OwnedFd(FileSystemCalls().openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | follow, 0));
    if (m_fd.Get() < 0)
        return SystemError();
    // Shared with other reads: a save of another copy of the program is waited for, on every file
    // system (an SMB share refuses the reads of a file another copy holds meanwhile).
    return Take(whole, true, forRead);
}

// Tries the lock without blocking every 20 ms until kQuietWait has passed, then asks the user;
// Retry starts a new wait of the same length, and any other answer ends with operation_canceled.
std::error_code FileHold::Take(const std::string& whole, bool shared, bool forRead)
{
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + kQuietWait;
        for (;;) {
            if (FileSystemCalls().flock(m_fd.Get(), (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0)
                return Hold(true);
            const int error = errno;
            if (error == EINTR)
                continue;
            // The file system offers no such lock, so the file is held without one rather than
            // refused.
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
                return Hold(false);
            if (error != EWOULDBLOCK)
                return std::error_code(error, std::generic_category());
            if (std::chrono::steady_clock::now() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (MessageBox(LoadStringFilled(forRead ? kAnotherCopySavesWhileRead : kAnotherCopySaves, {whole}),
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDRETRY) {
            // Only a save is marked as declined, which tells its caller that no failure message is
            // due; a load just gets the error.
            if (!forRead)
                SetWriteDeclined();
            return std::make_error_code(std::errc::operation_canceled);
        }
    }
}

// Gives up the list entry and the lock but leaves the descriptor open; a second call does nothing.
void FileHold::Let()
{
    if (!m_held)
        return;
    std::erase_if(HeldFiles(), [this](const HeldFile& held) { return held.fd == m_fd.Get(); });
    if (m_locked)
        FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
    m_held = false;
    m_locked = false;
}

bool FileHold::NameShowsIt(int folder, const std::string& name) const
{
    struct stat mine {};
    return FileSystemCalls().fstat(m_fd.Get(), &mine) == 0 && NameShows(folder, name, mine);
}

std::error_code FileHold::Hold(bool locked)
{
    struct stat status {};
    if (FileSystemCalls().fstat(m_fd.Get(), &status) != 0) {
        const std::error_code error = SystemError();
        // m_held is not set yet, so Let would pass over this lock; it is given back here.
        if (locked)
            FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
        return error;
    }
    m_held = true;
    m_locked = locked;
    HeldFiles().push_back({m_fd.Get(), IdentityOf(status)});
    return {};
}

std::error_code StatusAt(const std::string& path, struct stat& status)
{
    const SaveTarget target = SaveTarget::HeldFor(path);
    // A save whose walk found no folder looks no further: not by the path, which may lead elsewhere.
    if (target.Walked() && !target)
        return target.Error();
    // In a save's open folder a link at the name is looked at itself; by a plain path it is
    // followed.
    const int done = target ? FileSystemCalls().fstatat(target.Folder(), target.Name().c_str(), &status,
                                                        AT_SYMLINK_NOFOLLOW)
                            : FileSystemCalls().fstatat(AT_FDCWD, path.c_str(), &status, 0);
    return done == 0 ? std::error_code() : SystemError();
}

// Compares files by identity, not by path, so a held file is found under another name too. Where
// the name cannot be looked at, the open below reports the error.
std::error_code ReadFileAt(const std::string& path,
                           const std::function<std::error_code(std::string_view)>& each, bool forSave,
                           struct stat* status)
{
    const WriterCalls& calls = FileSystemCalls();
    struct stat named {};
    if (!StatusAt(path, named)) {
        // A flock belongs to the open that took it: opening a file this thread holds exclusively
        // once more would wait for the thread's own lock.
        for (const HeldFile& held : HeldFiles()) {
            if (held.identity != IdentityOf(named))
                continue;
            if (status && calls.fstat(held.fd, status) != 0)
                return SystemError();
            return ReadFrom(held.fd, 0, each);
        }
    }
    const SaveTarget target = SaveTarget::HeldFor(path);
    if (target.Walked() && !target)
        return target.Error();
    FileHold hold;
    if (const std::error_code error =
            target ? hold.OpenToRead(target.Folder(), target.Name(), target.Whole(), !forSave)
                   : hold.OpenToRead(AT_FDCWD, path, WholePath(path), !forSave))
        return error;
    if (status && calls.fstat(hold.Descriptor(), status) != 0)
        return SystemError();
    return ReadFrom(hold.Descriptor(), 0, each);
}

// Drops the path's older record before reading, so a load that fails leaves none behind; `bytes`
// may then hold the blocks read before the failure.
std::error_code ReadUserFile(const std::string& path, std::string& bytes, std::uintmax_t most)
{
    bytes.clear();
    const std::string whole = WholePath(path);
    std::vector<std::pair<std::string, FileSeen>>& read = FilesRead();
    std::erase_if(read, [&](const auto& file) { return file.first == whole; });
    FileSeen seen;
    if (const std::error_code error = ReadFileAt(
            path,
            [&bytes, most](std::string_view block) {
                // Subtracting cannot wrap, as `bytes` never grows beyond `most`. With `most` 10
                // and 8 bytes read, a block of 3 exceeds the 2 left and is refused whole.
                if (block.size() > most - bytes.size())
                    return std::make_error_code(std::errc::file_too_large);
                bytes.append(block);
                return std::error_code();
            },
            false, &seen.status))
        return error;
    ContentHash hash;
    hash.Add(bytes);
    // Size and hash both come from the bytes read, so they agree even if the file's length changed
    // after its status was taken.
    seen.size = bytes.size();
    seen.hash = hash.Value();
    // Records nobody takes would pile up, so at 32 the oldest makes way for the new one.
    if (read.size() >= kMostFilesRead)
        read.erase(read.begin());
    read.emplace_back(whole, seen);
    return {};
}

// Hands the record out once: a second call for the same path finds nothing until the file is
// loaded again.
std::optional<FileSeen> TakeFileRead(const std::string& path)
{
    const std::string whole = WholePath(path);
    std::vector<std::pair<std::string, FileSeen>>& read = FilesRead();
    const auto found =
        std::find_if(read.begin(), read.end(), [&](const auto& file) { return file.first == whole; });
    if (found == read.end())
        return std::nullopt;
    const FileSeen seen = found->second;
    read.erase(found);
    return seen;
}

} // namespace plat
