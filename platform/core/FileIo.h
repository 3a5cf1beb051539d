#pragma once

// What the writer of a user's file and its kept copies share of file handling: a descriptor closed
// at the end of its scope, the error of the last system call, a whole write at an offset and the
// sync of a folder's names.

#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/types.h>

#include <unistd.h>

namespace plat {

// Closes a descriptor at the end of its scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd) : m_fd(fd) {}
    ~OwnedFd();
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The error of the system call that just failed (errno).
std::error_code SystemError();

// Writes every byte at the offset, going on after an interrupted or short write.
std::error_code WriteAt(int file, std::string_view bytes, off_t offset,
                        ssize_t (*pwrite)(int, const void*, size_t, off_t) = ::pwrite);

// Writes the folder's record of its names to the disk through `sync`; a folder that cannot be opened
// as one, or a file system without such a sync, has nothing to write.
std::error_code SyncFolderWith(const std::filesystem::path& folder, int (*sync)(int));

} // namespace plat
