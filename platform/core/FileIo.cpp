/*
 * Wraps system calls so that a file's bytes are written whole and a file can be recognised later,
 * by its stat fields, its origin or a hash of its content. WriteAt and WriteAll share one loop,
 * WriteWhole, and differ only in the call they hand it. ContentHash gathers bytes in Add, mixes
 * each full block of 32 in AddBlock and finishes on a copy in Value. Errors are read from errno,
 * so nothing may come between a failed call and that read.
 */
#include "platform/core/FileIo.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

OwnedFd::~OwnedFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept
{
    // Without this check a move onto itself would close the descriptor and keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

int OwnedFd::Release()
{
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
    // A program can set the modification time back after a write, but the status change time still
    // moves.
    return IdentityOf(before) == IdentityOf(now) && before.st_size == now.st_size &&
           before.st_mtim.tv_sec == now.st_mtim.tv_sec && before.st_mtim.tv_nsec == now.st_mtim.tv_nsec &&
           before.st_ctim.tv_sec == now.st_ctim.tv_sec && before.st_ctim.tv_nsec == now.st_ctim.tv_nsec;
}

bool FileOrigin::Is(const FileOrigin& now) const
{
    // An empty text matches anything: with equal inodes, born "5.7" matches an empty one but not
    // "5.9".
    return inode == now.inode && (born.empty() || now.born.empty() || born == now.born) &&
           (generation.empty() || now.generation.empty() || generation == now.generation);
}

FileOrigin OriginOf(int file)
{
    FileOrigin origin;
    struct statx status {};
    if (::statx(file, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &status) == 0) {
        origin.inode = status.stx_ino;
        // Without the mask a file system that keeps no birth time would give "0.0", which would
        // count as known.
        if (status.stx_mask & STATX_BTIME) {
            origin.born =
                std::to_string(status.stx_btime.tv_sec) + "." + std::to_string(status.stx_btime.tv_nsec);
        }
    } else {
        struct stat plain {};
        if (::fstat(file, &plain) == 0)
            origin.inode = static_cast<std::uintmax_t>(plain.st_ino);
    }
    // The generation the file system gave the inode when the file was made (ext4, XFS, btrfs).
    unsigned int generation = 0;
    if (::ioctl(file, FS_IOC_GETVERSION, &generation) == 0)
        origin.generation = std::to_string(generation);
    return origin;
}

namespace {

// Writes the bytes through `each`, which answers what one call wrote.
template <typename Each> std::error_code WriteWhole(std::string_view bytes, Each each)
{
    // Of 10 bytes with 4 written, the next call gets the 6 from the fifth byte on and done = 4;
    // empty input makes no call and succeeds.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = each(bytes.data() + done, bytes.size() - done, done);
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

} // namespace

std::error_code WriteAt(int file, std::string_view bytes, off_t offset,
                        ssize_t (*pwrite)(int, const void*, size_t, off_t))
{
    return WriteWhole(bytes, [&](const char* data, std::size_t count, std::size_t done) {
        return pwrite(file, data, count, offset + static_cast<off_t>(done));
    });
}

std::error_code WriteAll(int file, std::string_view bytes)
{
    return WriteWhole(
        bytes, [&](const char* data, std::size_t count, std::size_t) { return ::write(file, data, count); });
}

namespace {

// The word of the eight bytes, the first in its lowest byte, whatever the machine's byte order.
std::uint64_t WordAt(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word)
{
    // The product wraps at 64 bits and carries only upwards, so the shift brings high bits back
    // down.
    hash = (hash ^ word) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

} // namespace

void ContentHash::AddBlock(const char* block)
{
    for (std::size_t lane = 0; lane < m_lanes.size(); ++lane)
        m_lanes[lane] = Mixed(m_lanes[lane], WordAt(block + 8 * lane));
}

void ContentHash::Add(std::string_view bytes)
{
    m_length += bytes.size();
    // Given 20 bytes and then 20 more, the second call takes 12 to fill the block, mixes it and
    // keeps 8 pending.
    if (m_pendingBytes != 0 && !bytes.empty()) {
        const std::size_t taken = std::min(kBlock - m_pendingBytes, bytes.size());
        std::memcpy(m_pending.data() + m_pendingBytes, bytes.data(), taken);
        m_pendingBytes += taken;
        bytes.remove_prefix(taken);
        // Returning here keeps the count, which the last line would set to zero.
        if (m_pendingBytes < kBlock)
            return;
        AddBlock(m_pending.data());
        m_pendingBytes = 0;
    }
    for (; bytes.size() >= kBlock; bytes.remove_prefix(kBlock))
        AddBlock(bytes.data());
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
    // With 10 bytes pending, two words are mixed, the second padded with six zero bytes. The
    // members stay as they are, so Add can go on afterwards.
    std::memcpy(last.data(), m_pending.data(), m_pendingBytes);
    for (std::size_t at = 0; at < m_pendingBytes; at += 8)
        hash = Mixed(hash, WordAt(last.data() + at));
    return Mixed(hash, m_length);
}

std::string WholePath(const std::filesystem::path& path)
{
    std::error_code ignored;
    // Only the text is normalised, links are not resolved; if the absolute path cannot be had, the
    // result is empty.
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

std::error_code SyncFolderWith(const std::filesystem::path& folder, int (*sync)(int))
{
    const OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || sync(dir.Get()) == 0)
        return {};
    const int error = errno;
    // These answers count as done; others, such as an input/output error, go to the caller.
    if (error == EINVAL || error == EROFS || error == EOPNOTSUPP || error == ENOSYS || error == EBADF)
        return {};
    return std::error_code(error, std::generic_category());
}

} // namespace plat
