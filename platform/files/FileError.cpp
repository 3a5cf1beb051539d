#include "platform/files/FileError.h"

#include "platform/core/Strings.h"
#include "platform/files/WriterCalls.h"

#include <cerrno>

#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <utility>
#include <vector>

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

FileLeft& Left()
{
    thread_local FileLeft left = FileLeft::NotReached;
    return left;
}

std::error_code& UnsyncedFolder()
{
    thread_local std::error_code error;
    return error;
}

// The files the writes since ClearFileError left, by the paths they were given (WholePath), the
// latest last.
std::vector<std::pair<std::string, FileSeen>>& Written()
{
    thread_local std::vector<std::pair<std::string, FileSeen>> written;
    return written;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
    Declined() = false;
    Left() = FileLeft::NotReached;
    UnsyncedFolder().clear();
    Written().clear();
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

bool WriteDeclined()
{
    return Declined();
}

void SetWriteDeclined()
{
    Declined() = true;
}

FileLeft LeftAtName()
{
    return Left();
}

void SetLeftAtName(FileLeft left)
{
    Left() = left;
}

std::error_code FolderSyncError()
{
    return UnsyncedFolder();
}

void SetFolderSyncError(std::error_code error)
{
    UnsyncedFolder() = error;
}

std::optional<FileSeen> WrittenFile(const std::string& path)
{
    const std::string whole = WholePath(path);
    const auto& written = Written();
    const auto found =
        std::find_if(written.rbegin(), written.rend(), [&](const auto& file) { return file.first == whole; });
    return found == written.rend() ? std::nullopt : std::optional<FileSeen>(found->second);
}

void SetWrittenFile(const std::string& path, const FileSeen& file)
{
    const std::string whole = WholePath(path);
    std::erase_if(Written(), [&](const auto& written) { return written.first == whole; });
    Written().emplace_back(whole, file);
}

std::string NameNoLongerShows(int folder, const std::string& name, const std::string& whole,
                              const std::string& copy)
{
    using namespace writer_text;
    struct stat there {};
    const bool empty =
        FileSystemCalls().fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    const bool link = !empty && S_ISLNK(there.st_mode);
    const unsigned id = empty  ? (copy.empty() ? kNameEmpty : kNameEmptyCopyKept)
                        : link ? (copy.empty() ? kNameLinked : kNameLinkedCopyKept)
                               : (copy.empty() ? kNameTaken : kNameTakenCopyKept);
    return copy.empty() ? LoadStringFilled(id, {whole}) : LoadStringFilled(id, {whole, copy});
}

} // namespace plat
