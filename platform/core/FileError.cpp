/*
 * Keeps a reason text, a declined flag and a folder sync error for each thread, which stay
 * readable until overwritten or until ClearFileError resets all three.
 */
#include "platform/core/FileError.h"

namespace plat {

namespace {

std::string& Reason()
{
    thread_local std::string reason;
    return reason;
}

bool& Declined()
{
    thread_local bool declined = false;
    return declined;
}

std::error_code& UnsyncedFolder()
{
    thread_local std::error_code error;
    return error;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
    Declined() = false;
    UnsyncedFolder().clear();
}

void SetFileError(const std::string& reason)
{
    Reason() = reason;
}

void SetFileError(std::error_code error)
{
    // A zero code empties the reason, so WithFileError then returns its message unchanged.
    Reason() = error ? error.message() : std::string();
}

// The reference follows later changes on this thread; copy the string to keep it.
const std::string& LastFileError()
{
    return Reason();
}

std::string WithFileError(const std::string& message)
{
    const std::string& reason = LastFileError();
    return reason.empty() ? message : message + "\n" + reason;
}

bool WriteDeclined()
{
    return Declined();
}

void SetWriteDeclined()
{
    Declined() = true;
}

std::error_code FolderSyncError()
{
    return UnsyncedFolder();
}

void SetFolderSyncError(std::error_code error)
{
    UnsyncedFolder() = error;
}

} // namespace plat
