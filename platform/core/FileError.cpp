#include "platform/core/FileError.h"

#include <cerrno>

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
    if (path.empty() || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return std::error_code();
    return std::error_code(errno, std::generic_category());
}

} // namespace plat
