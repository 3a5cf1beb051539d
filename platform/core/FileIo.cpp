#include "platform/core/FileIo.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

OwnedFd::~OwnedFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::error_code SystemError()
{
    return std::error_code(errno, std::generic_category());
}

std::error_code WriteAt(int file, std::string_view bytes, off_t offset,
                        ssize_t (*pwrite)(int, const void*, size_t, off_t))
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            pwrite(file, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (written < 0 && errno != EINTR)
            return SystemError();
        if (written > 0)
            done += static_cast<std::size_t>(written);
    }
    return {};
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
