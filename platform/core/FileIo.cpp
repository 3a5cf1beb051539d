#include "platform/core/FileIo.h"

#include <cerrno>
#include <cstring>
#include <utility>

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
    return IdentityOf(before) == IdentityOf(now) && before.st_size == now.st_size &&
           before.st_mtim.tv_sec == now.st_mtim.tv_sec && before.st_mtim.tv_nsec == now.st_mtim.tv_nsec &&
           before.st_ctim.tv_sec == now.st_ctim.tv_sec && before.st_ctim.tv_nsec == now.st_ctim.tv_nsec;
}

namespace {

// Writes the bytes through `each`, which answers what one call wrote.
template <typename Each> std::error_code WriteWhole(std::string_view bytes, Each each)
{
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

void ContentHash::AddWord(std::uint64_t word)
{
    m_hash = (m_hash ^ word) * 1099511628211ull;
    m_hash ^= m_hash >> 29;
}

void ContentHash::Add(std::string_view bytes)
{
    m_length += bytes.size();
    std::size_t at = 0;
    while (m_pendingBytes != 0 && at < bytes.size()) {
        m_pending |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at++]))
                     << (8 * m_pendingBytes);
        if (++m_pendingBytes == 8) {
            AddWord(m_pending);
            m_pending = 0;
            m_pendingBytes = 0;
        }
    }
    for (; at + 8 <= bytes.size(); at += 8) {
        // The bytes in the order they come, whatever the machine's byte order.
        std::uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        AddWord(word);
    }
    for (; at < bytes.size(); ++at)
        m_pending |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at]))
                     << (8 * m_pendingBytes++);
}

std::uint64_t ContentHash::Value() const
{
    ContentHash last = *this;
    // The length ends the bytes, so a run of zero bytes at the end still counts.
    last.AddWord(last.m_pending);
    last.AddWord(last.m_length);
    return last.m_hash;
}

std::error_code SyncFolderWith(const std::filesystem::path& folder, int (*sync)(int))
{
    const OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || sync(dir.Get()) == 0)
        return {};
    const int error = errno;
    if (error == EINVAL || error == EROFS || error == EOPNOTSUPP || error == ENOSYS || error == EBADF)
        return {};
    return std::error_code(error, std::generic_category());
}

} // namespace plat
