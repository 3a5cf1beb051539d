#include "platform/core/FileError.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

std::string& Reason()
{
    thread_local std::string reason;
    return reason;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
}

void SetFileError(const std::string& reason)
{
    Reason() = reason;
}

void SetFileError(std::error_code error)
{
    Reason() = error ? error.message() : std::string();
}

const std::string& LastFileError()
{
    return Reason();
}

std::string WithFileError(const std::string& message)
{
    const std::string& reason = LastFileError();
    return reason.empty() ? message : message + "\n" + reason;
}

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

std::error_code ReplaceFile(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    const auto fail = [](std::error_code error) {
        SetFileError(error);
        return error;
    };
    const auto systemError = [] { return std::error_code(errno, std::generic_category()); };
    if (const std::error_code refusal = FileWriteRefusal(path))
        return fail(refusal);
    fs::path target(path);
    std::error_code ignored;
    if (fs::is_symlink(target, ignored)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error)
            return fail(error);
        target = resolved;
    }
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    // A short name of its own in the target's folder, so the rename stays within one file system
    // and a target whose name is as long as the system allows can still be replaced.
    std::string staging;
    int file = -1;
    for (int attempt = 0; attempt < 1000 && file < 0; ++attempt) {
        staging = (target.parent_path() / (".~varosk-save" + std::to_string(attempt))).string();
        file = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST)
            return fail(systemError());
    }
    if (file < 0)
        return fail(std::make_error_code(std::errc::file_exists));
    std::error_code error;
    if (replaces && ::fchmod(file, existing.st_mode & 07777) != 0)
        error = systemError();
    for (std::size_t done = 0; !error && done < bytes.size();) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            error = systemError();
        else if (written > 0)
            done += static_cast<std::size_t>(written);
    }
    // A full disk may show only when the data reach it.
    if (!error && ::fsync(file) != 0)
        error = systemError();
    if (::close(file) != 0 && !error)
        error = systemError();
    if (!error && ::rename(staging.c_str(), target.c_str()) != 0)
        error = systemError();
    if (error) {
        ::unlink(staging.c_str());
        return fail(error);
    }
    return {};
}

} // namespace plat
