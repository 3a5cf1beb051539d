/*
 * Holds a file by an exclusive flock and lets later reads by path find the descriptor that holds
 * it. Open looks up the name, Take waits for the lock, and Hold records the descriptor with its
 * device and inode in a list kept per thread; Let undoes both. ReadFileAt searches that list first
 * and otherwise opens the path itself. Since the list belongs to the thread, a hold has to be
 * released on the thread that took it.
 */
#include "platform/core/FileHold.h"

#include "platform/core/FileError.h"
#include "platform/core/FileWriter.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <cerrno>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

namespace {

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

} // namespace

std::error_code ReadBlocks(int file, const std::function<std::error_code(std::string_view)>& each)
{
    // Positional reads leave the descriptor's own offset alone, so a held file can be read from
    // its start again and again.
    return ReadFrom(file, 0, each, FileSystemCalls().pread);
}

std::error_code ReadAll(int file, std::string& bytes)
{
    return ReadBlocks(file, [&bytes](std::string_view block) {
        bytes.append(block);
        return std::error_code();
    });
}

std::error_code FileHold::Open(const fs::path& target, int flags, const std::optional<FileOrigin>& origin,
                               std::string& reason)
{
    // Each round first drops the previous round's hold: assigning m_fd closes the old descriptor,
    // and its number may be reused for another file while the list still names it.
    for (int round = 1; round <= kLookRounds; ++round) {
        Let();
        m_fd = OwnedFd(::open(target.c_str(), flags | O_CLOEXEC | (origin ? O_NOFOLLOW : 0)));
        if (m_fd.Get() < 0) {
            if (origin && (errno == ELOOP || errno == ENOENT))
                return NotThatFile(target, reason);
            return SystemError();
        }
        struct stat mine {};
        if (::fstat(m_fd.Get(), &mine) != 0)
            return SystemError();
        // Checked on the open descriptor and before the lock, so nobody waits for a file that is
        // the wrong one.
        if (origin && (!S_ISREG(mine.st_mode) || !origin->Is(OriginOf(m_fd.Get()))))
            return NotThatFile(target, reason);
        std::error_code error = Take(target);
        if (error == std::errc::bad_file_descriptor && (flags & O_ACCMODE) == O_RDONLY) {
            // An exclusive lock wants a descriptor open for writing (NFS): one where the user may
            // write the file, and none where they may not.
            OwnedFd writable(::open(target.c_str(),
                                    (flags & ~O_ACCMODE) | O_RDWR | O_CLOEXEC | (origin ? O_NOFOLLOW : 0)));
            struct stat reopened {};
            if (writable.Get() >= 0 && ::fstat(writable.Get(), &reopened) == 0 &&
                IdentityOf(reopened) == IdentityOf(mine)) {
                m_fd = std::move(writable);
                error = Take(target);
            }
        }
        // Still no descriptor the lock accepts: the file is held without a lock, listed for this
        // thread's reads.
        if (error == std::errc::bad_file_descriptor)
            error = Hold(false);
        if (error)
            return error;
        if (NameShowsIt(target, origin.has_value()))
            return {};
    }
    Let();
    reason = LoadStringFilled(kChangedWhileSaved, {WholePath(target)});
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

std::error_code FileHold::Take(const fs::path& target)
{
    for (;;) {
        // Each Retry starts a new wait: with 3 seconds and pauses of 20 milliseconds, at most
        // about 150 tries before the user is asked.
        const auto until = std::chrono::steady_clock::now() + kQuietWait;
        for (;;) {
            if (FileSystemCalls().flock(m_fd.Get(), LOCK_EX | LOCK_NB) == 0)
                return Hold(true);
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
                return Hold(false);
            // Open relies on the bad descriptor error leaving here unchanged, to try a writable
            // one.
            if (error != EWOULDBLOCK)
                return std::error_code(error, std::generic_category());
            if (std::chrono::steady_clock::now() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (MessageBox(LoadStringFilled(kAnotherCopySaves, {WholePath(target)}),
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDRETRY) {
            SetWriteDeclined();
            return std::make_error_code(std::errc::operation_canceled);
        }
    }
}

void FileHold::Let()
{
    if (!m_held)
        return;
    // Found by number, so this has to run while m_fd is still open; the destructor calls Let
    // before the member closes it.
    std::erase_if(HeldFiles(), [this](const HeldFile& held) { return held.fd == m_fd.Get(); });
    // The descriptor stays open after Let, and the lock would last as long as it does.
    if (m_locked)
        FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
    m_held = false;
    m_locked = false;
}

bool FileHold::NameShowsIt(const fs::path& target, bool asLink) const
{
    struct stat mine {};
    struct stat there {};
    const int looked = asLink ? ::lstat(target.c_str(), &there) : ::stat(target.c_str(), &there);
    return looked == 0 && ::fstat(m_fd.Get(), &mine) == 0 && IdentityOf(mine) == IdentityOf(there);
}

std::error_code FileHold::Hold(bool locked)
{
    struct stat status {};
    if (::fstat(m_fd.Get(), &status) != 0) {
        // Kept before the unlock can change errno. The lock is dropped here because m_held is
        // still false and Let would skip it.
        const std::error_code error = SystemError();
        if (locked)
            FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
        return error;
    }
    m_held = true;
    m_locked = locked;
    HeldFiles().push_back({m_fd.Get(), IdentityOf(status)});
    return {};
}

std::error_code FileHold::NotThatFile(const fs::path& target, std::string& reason)
{
    Let();
    m_fd = OwnedFd();
    reason = LoadStringFilled(kNotThatFile, {WholePath(target)});
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

std::error_code ReadFileAt(const std::string& path,
                           const std::function<std::error_code(std::string_view)>& each, bool forSave)
{
    struct stat named {};
    // stat follows links, so a link or second name of a held file leads to its descriptor too; if
    // it fails, the open below tells the error.
    if (::stat(path.c_str(), &named) == 0) {
        for (const HeldFile& held : HeldFiles()) {
            if (held.identity != IdentityOf(named))
                continue;
            return ReadBlocks(held.fd, each);
        }
    }
    const OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return SystemError();
    // Once a block was handed on, a second read from the start would give the same bytes twice, so
    // only a read refused at its first block is tried again.
    bool given = false;
    const std::error_code error = ReadBlocks(file.Get(), [&](std::string_view block) {
        given = true;
        return each(block);
    });
    if (!forSave || given || error != std::errc::permission_denied)
        return error;
    // Some file systems (SMB shares) refuse every descriptor but the one that holds a locked file, so
    // a file another copy of the program is saving cannot be read meanwhile: a save's read of it waits
    // for that copy, and asks, as the save itself does, then reads through a hold of its own. A file
    // nobody holds refuses the read for its own reasons.
    if (FileSystemCalls().flock(file.Get(), LOCK_SH | LOCK_NB) == 0) {
        FileSystemCalls().flock(file.Get(), LOCK_UN);
        return error;
    }
    if (errno != EWOULDBLOCK)
        return error;
    FileHold hold;
    std::string reason;
    // Only the user's Cancel replaces the first error; other failures to get the hold leave the
    // refused read as the reason.
    if (const std::error_code held = hold.Open(path, O_RDONLY | O_NONBLOCK, std::nullopt, reason))
        return held == std::errc::operation_canceled ? held : error;
    return ReadBlocks(hold.Descriptor(), each);
}

} // namespace plat
