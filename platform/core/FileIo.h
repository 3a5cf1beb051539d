#pragma once

// What the writer of a user's file and its kept copies share of file handling: a descriptor closed
// at the end of its scope, the error of the last system call, which file a name stood for and
// whether it is as it was, whole writes, a hash of a file's bytes and the sync of a folder's names.

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include <unistd.h>

namespace plat {

// Closes a descriptor at the end of its scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : m_fd(fd) {}
    ~OwnedFd();
    OwnedFd(OwnedFd&& other) noexcept : m_fd(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return m_fd; }
    // The descriptor, which the caller closes from now on.
    int Release();

private:
    int m_fd;
};

// The error of the system call that just failed (errno).
std::error_code SystemError();

// Which file a name stood for when it was looked at.
struct FileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& status);

// What tells a file from one made later at its name, which may get its inode number at once (ext4
// gives the number of a file removed just before to the next one made there): its inode and, where
// the file system tells them, its birth time and its inode generation. Unlike its device number,
// all of them stay the same when its disk is mounted again.
struct FileOrigin {
    std::uintmax_t inode = 0;
    std::string born;       // "<seconds>.<nanoseconds>", empty where the file system keeps none
    std::string generation; // empty where the file system tells none
    // Whether the file as it is now (`now`) is this one: the same inode, and the same birth time and
    // generation wherever both tell them.
    bool Is(const FileOrigin& now) const;
};
// The origin of the open file; its inode alone where the rest cannot be asked.
FileOrigin OriginOf(int file);

// Whether the file is as it was when `before` was taken: the same file, of the same size, neither
// written nor its times or rights set since. The one meaning of "unchanged" for a file the writer
// looks at twice.
bool Unchanged(const struct stat& before, const struct stat& now);

// Writes every byte at the offset (through `pwrite`), or from where the file stands (WriteAll),
// going on after an interrupted or short write. A write that writes nothing (a file system that
// takes no more) is an error, not a reason to try for ever.
std::error_code WriteAt(int file, std::string_view bytes, off_t offset,
                        ssize_t (*pwrite)(int, const void*, size_t, off_t) = ::pwrite);
std::error_code WriteAll(int file, std::string_view bytes);

// Hands the file's bytes from `from` to its end to `each` (which answers an error to stop), a block
// at a time, read through `pread`; the error of the read that failed, or of `each`.
template <typename Each>
std::error_code ReadFrom(int file, off_t from, Each each,
                         ssize_t (*pread)(int, void*, size_t, off_t) = ::pread)
{
    std::vector<char> buffer(1 << 16);
    for (off_t at = from;;) {
        const ssize_t count = pread(file, buffer.data(), buffer.size(), at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return SystemError();
        if (count == 0)
            return {};
        if (const std::error_code error =
                each(std::string_view(buffer.data(), static_cast<std::size_t>(count))))
            return error;
        at += count;
    }
}

// A 64-bit hash of a file's bytes, given in blocks of any size: a size alone misses an edit that
// keeps the length, and a modification time misses two writes within its granularity. Not a
// protection against someone who chooses the bytes; it tells a change, not an attack. Four words are
// taken at a time, each into a lane of its own, so a large file hashes at about the speed it is read.
class ContentHash {
public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    static constexpr std::size_t kBlock = 32;
    void AddBlock(const char* block);

    std::array<std::uint64_t, 4> m_lanes = {14695981039346656037ull, 0x9e3779b97f4a7c15ull,
                                            0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    std::array<char, kBlock> m_pending = {}; // the bytes of a block not yet whole
    std::size_t m_pendingBytes = 0;
    std::uint64_t m_length = 0;
};

// Writes the folder's record of its names to the disk through `sync`; a folder that cannot be opened
// as one, or a file system without such a sync, has nothing to write.
std::error_code SyncFolderWith(const std::filesystem::path& folder, int (*sync)(int));

// The path as messages name it: absolute, without "." and ".." steps.
std::string WholePath(const std::filesystem::path& path);

} // namespace plat
