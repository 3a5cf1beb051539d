/*
 * Wraps the system calls on open descriptors and on names in open folders, and turns their
 * failures into error codes. The calls go through the table FileSystemCalls() gives, while the
 * path helpers at the end use std::filesystem. Names are looked at without following a link and
 * matched to a file by device and inode, so a caller keeps the status of one look and hands it to
 * the next. The state the functions share is errno, which has to be read before another call can
 * overwrite it. ContentHash alone gathers state between calls, from blocks such as ReadFrom hands
 * out.
 */
#include "platform/files/FileIo.h"

#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>
#include <stdio.h>

namespace plat {

namespace {

// Whether the failed call is one the file system does not have, rather than a refusal.
bool NotSupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The word of the eight bytes, the first in its lowest byte, whatever the machine's byte order.
std::uint64_t WordAt(const char* bytes)
{
    std::uint64_t word = 0;
    // Copied rather than read through a cast pointer, as the bytes may stand at an address not
    // aligned for a word.
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word)
{
    // The multiplication carries a changed bit only upwards, so the shift then brings the high
    // bits down. The factor is odd, so for one word two different hashes stay different.
    hash = (hash ^ word) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

} // namespace

OwnedFd::~OwnedFd()
{
    if (m_fd >= 0)
        FileSystemCalls().close(m_fd);
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept
{
    // Moved onto itself, the object would close its descriptor and then keep the number of the
    // closed one.
    if (this != &other) {
        if (m_fd >= 0)
            FileSystemCalls().close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

int OwnedFd::Release()
{
    // The -1 left behind makes the destructor close nothing, so the descriptor has one owner at a
    // time.
    return std::exchange(m_fd, -1);
}

std::error_code SystemError()
{
    return std::error_code(errno, std::generic_category());
}

FileIdentity IdentityOf(const struct stat& status)
{
    return FileIdentity{static_cast<std::uintmax_t>(status.st_dev),
                        static_cast<std::uintmax_t>(status.st_ino)};
}

bool Unchanged(const struct stat& before, const struct stat& now)
{
    // The change time moves with a write, a new mode or a new link, and a program cannot set it
    // back as it can the modification time.
    return OnlyNamesOrRightsChanged(before, now) && before.st_ctim.tv_sec == now.st_ctim.tv_sec &&
           before.st_ctim.tv_nsec == now.st_ctim.tv_nsec;
}

bool OnlyNamesOrRightsChanged(const struct stat& before, const struct stat& now)
{
    return IdentityOf(before) == IdentityOf(now) && before.st_size == now.st_size &&
           before.st_mtim.tv_sec == now.st_mtim.tv_sec && before.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

bool NameShows(int folder, const std::string& name, const struct stat& file, bool renumbered,
               struct stat* shown)
{
    struct stat there {};
    if (FileSystemCalls().fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(there.st_mode))
        return false;
    // Filled before the comparison, so the caller also gets the status of a regular file that
    // turns out to be another one; a missing name or a link leaves it untouched.
    if (shown)
        *shown = there;
    if (renumbered)
        return there.st_dev == file.st_dev && there.st_size == file.st_size &&
               there.st_mtim.tv_sec == file.st_mtim.tv_sec && there.st_mtim.tv_nsec == file.st_mtim.tv_nsec;
    return IdentityOf(there) == IdentityOf(file);
}

bool NameShows(int folder, const std::string& name, const FileIdentity& file)
{
    struct stat there {};
    return FileSystemCalls().fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(there.st_mode) && IdentityOf(there) == file;
}

std::error_code RemoveIfStill(int folder, const std::string& name, const FileIdentity& identity)
{
    const WriterCalls& calls = FileSystemCalls();
    struct stat status {};
    if (calls.fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return SystemError();
    // A file with a second name is left alone too, with the same answer as another file at the
    // name.
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || IdentityOf(status) != identity)
        return std::make_error_code(std::errc::file_exists);
    if (calls.unlinkat(folder, name.c_str(), 0) != 0)
        return SystemError();
    return {};
}

std::error_code NamesIn(int folder, std::string_view prefix, std::vector<std::string>& names)
{
    names.clear();
    // Listed apart from the caller's names, so a listing that fails part way leaves those empty.
    std::vector<std::string> listed;
    if (FileSystemCalls().listFolder(folder, &listed) != 0)
        return SystemError();
    for (std::string& name : listed) {
        if (name.starts_with(prefix))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return {};
}

std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to, bool usersAlone)
{
    const WriterCalls& calls = FileSystemCalls();
    if (calls.renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // A taken name (EEXIST) ends here; only a rename the file system lacks goes on to the next
    // way.
    if (!NotSupported(errno))
        return SystemError();
    // A link is refused where the name is taken, so this way does not replace a file either.
    if (calls.linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
        if (calls.unlinkat(folder, from.c_str(), 0) == 0)
            return {};
        // Both names would stand for the file: it keeps its first one alone.
        const std::error_code error = SystemError();
        calls.unlinkat(folder, to.c_str(), 0);
        return error;
    }
    // EPERM is how a file system without hard links answers, and EMLINK means the file can take no
    // more of them; a name taken meanwhile is returned as the error it is.
    if (errno != EPERM && errno != EMLINK && !NotSupported(errno))
        return SystemError();
    if (!usersAlone)
        return std::make_error_code(std::errc::operation_not_supported);
    struct stat there {};
    if (calls.fstatat(folder, to.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    // Only ENOENT shows the name free; after another error a file may stand there, and the plain
    // rename below would replace it.
    if (errno != ENOENT)
        return SystemError();
    if (calls.renameat2(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return SystemError();
    return {};
}

std::error_code WriteAt(int file, std::string_view bytes, off_t offset)
{
    const WriterCalls& calls = FileSystemCalls();
    // With 10 bytes for offset 100 and a first write of 4, the next asks for 6 bytes at 104. On an
    // error the bytes already written stay in the file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            calls.pwrite(file, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return SystemError();
        if (written == 0)
            return std::make_error_code(std::errc::io_error);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code ReadFrom(int file, off_t from, const std::function<std::error_code(std::string_view)>& each,
                         std::uintmax_t most)
{
    const WriterCalls& calls = FileSystemCalls();
    std::vector<char> buffer(1 << 16);
    for (off_t at = from; most > 0;) {
        // With `most` at 70000 the first read asks for 65536 bytes and the second for 4464.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(buffer.size(), most));
        const ssize_t count = calls.pread(file, buffer.data(), want, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return SystemError();
        // The end of the file before `most` bytes is no error.
        if (count == 0)
            return {};
        // The view points into the buffer the next read overwrites, so `each` must copy what it
        // wants to keep.
        if (const std::error_code error =
                each(std::string_view(buffer.data(), static_cast<std::size_t>(count))))
            return error;
        at += count;
        most -= static_cast<std::uintmax_t>(count);
    }
    return {};
}

std::error_code ReadAll(int file, std::string& bytes, off_t from, std::uintmax_t most)
{
    // Blocks are appended: what `bytes` held before stays in front, and after a failed read it
    // keeps the part read so far.
    return ReadFrom(
        file, from,
        [&bytes](std::string_view block) {
            bytes.append(block);
            return std::error_code();
        },
        most);
}

void ContentHash::AddBlock(const char* block)
{
    // Lane 0 takes bytes 0 to 7 of the block, lane 3 bytes 24 to 31.
    for (std::size_t lane = 0; lane < m_lanes.size(); ++lane)
        m_lanes[lane] = Mixed(m_lanes[lane], WordAt(block + 8 * lane));
}

void ContentHash::Add(std::string_view bytes)
{
    m_length += bytes.size();
    if (m_pendingBytes != 0 && !bytes.empty()) {
        // With 20 bytes pending and 50 given, 12 fill the block, the loop below takes one block of
        // 32, and 6 are left pending.
        const std::size_t taken = std::min(kBlock - m_pendingBytes, bytes.size());
        std::memcpy(m_pending.data() + m_pendingBytes, bytes.data(), taken);
        m_pendingBytes += taken;
        bytes.remove_prefix(taken);
        if (m_pendingBytes < kBlock)
            return;
        AddBlock(m_pending.data());
        m_pendingBytes = 0;
    }
    for (; bytes.size() >= kBlock; bytes.remove_prefix(kBlock))
        AddBlock(bytes.data());
    // An empty view may hold a null pointer, which memcpy must not get even for no bytes.
    if (!bytes.empty())
        std::memcpy(m_pending.data(), bytes.data(), bytes.size());
    m_pendingBytes = bytes.size();
}

std::uint64_t ContentHash::Value() const
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint64_t lane : m_lanes)
        hash = Mixed(hash, lane);
    // The bytes of the last block, then the length, so a run of zero bytes at the end still counts.
    std::array<char, kBlock> last = {};
    // Copied into a zeroed block, because `m_pending` still holds older bytes past the count. Ten
    // pending bytes give two words, the second with two bytes and six zeros. The object itself is
    // not changed.
    std::memcpy(last.data(), m_pending.data(), m_pendingBytes);
    for (std::size_t at = 0; at < m_pendingBytes; at += 8)
        hash = Mixed(hash, WordAt(last.data() + at));
    return Mixed(hash, m_length);
}

std::string WholePath(const std::filesystem::path& path)
{
    // ".." stays where it stands: after a link the system takes it from where the link leads, not
    // back to the folder the text names before it. A "." at the end names a folder, as "/" does.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    std::filesystem::path whole;
    for (auto part = absolute.begin(); part != absolute.end(); ++part) {
        // "/a/./b" becomes "/a/b", and "/a/." becomes "/a/", as appending an empty part leaves a
        // slash at the end.
        if (*part != ".")
            whole /= *part;
        else if (std::next(part) == absolute.end())
            whole /= "";
    }
    return whole.string();
}

bool SamePath(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    // Compares the files the paths lead to, so two hard links, or a link and its target, count as
    // the same.
    if (std::filesystem::equivalent(a, b, error))
        return true;
    // Not both there (any more): the paths as they would be, links above them followed.
    const auto whole = [](const std::string& path, std::error_code& failed) {
        // Links are resolved in the part of the path that exists; the rest is only tidied as text.
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, failed), failed);
    };
    const std::filesystem::path left = whole(a, error);
    if (error)
        return false;
    const std::filesystem::path right = whole(b, error);
    return !error && left == right;
}

// Also for a file: one that refuses the sync on a descriptor opened for reading has nothing to write.
// A file system an error turned read-only answers EROFS and keeps in memory what never reaches disk.
std::error_code SyncFolder(int folder)
{
    if (FileSystemCalls().fsync(folder) == 0)
        return {};
    const int error = errno;
    // These errors count as nothing to write, while others, such as EIO or ENOSPC, reach the
    // caller. EBADF is also the answer for a descriptor that is not open, so the caller must pass
    // an open one.
    if (error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EBADF)
        return {};
    return std::error_code(error, std::generic_category());
}

std::error_code SyncBytes(int file)
{
    return SyncFolder(file);
}

} // namespace plat
