/*
 * Keeps one record per thread of how its writes went, which the setters fill and the getters read
 * until ClearFileError replaces it with a fresh one. It also turns what a look at a name finds now
 * into the message for it.
 */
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

// What the writes since ClearFileError left to tell, on this thread: the reason of the last failure,
// a consent's No, what was left at the name, a folder not synced, and the files the writes that are
// done left by the paths they were given (WholePath), the latest last.
struct Outcome {
    std::string reason;
    bool declined = false;
    FileLeft left = FileLeft::NotReached;
    std::error_code unsyncedFolder;
    std::vector<std::pair<std::string, FileSeen>> written;
};
Outcome& Told()
{
    // One record for each thread: a failure on a worker thread has to be read there, since another
    // thread sees only its own.
    thread_local Outcome outcome;
    return outcome;
}

} // namespace

void ClearFileError()
{
    Told() = Outcome();
}

void SetFileError(const std::string& reason)
{
    Told().reason = reason;
}

void SetFileError(std::error_code error)
{
    // An error code of zero empties the reason, so WithFileError then adds no line.
    Told().reason = error ? error.message() : std::string();
}

const std::string& LastFileError()
{
    // The reference points into the thread's record, so its text changes with the next set or
    // clear.
    return Told().reason;
}

std::string WithFileError(const std::string& message)
{
    const std::string& reason = LastFileError();
    return reason.empty() ? message : message + "\n" + reason;
}

bool WriteDeclined()
{
    return Told().declined;
}

void SetWriteDeclined()
{
    Told().declined = true;
}

FileLeft LeftAtName()
{
    return Told().left;
}

void SetLeftAtName(FileLeft left)
{
    Told().left = left;
}

std::error_code FolderSyncError()
{
    return Told().unsyncedFolder;
}

void SetFolderSyncError(std::error_code error)
{
    Told().unsyncedFolder = error;
}

std::optional<FileSeen> WrittenFile(const std::string& path)
{
    const std::string whole = WholePath(path);
    const auto& written = Told().written;
    const auto found =
        std::find_if(written.rbegin(), written.rend(), [&](const auto& file) { return file.first == whole; });
    return found == written.rend() ? std::nullopt : std::optional<FileSeen>(found->second);
}

void SetWrittenFile(const std::string& path, const FileSeen& file)
{
    const std::string whole = WholePath(path);
    // An older entry of the same path goes first, so a path has one entry at most and the newest
    // file stands last.
    std::erase_if(Told().written, [&](const auto& written) { return written.first == whole; });
    Told().written.emplace_back(whole, file);
}

std::string NameNoLongerShows(int folder, const std::string& name, const std::string& whole,
                              const std::string& copy)
{
    using namespace writer_text;
    struct stat there {};
    // Only ENOENT counts as an empty name. After another failure the zeroed status is no link
    // either, so the message is the one for a name taken.
    const bool empty =
        FileSystemCalls().fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    const bool link = !empty && S_ISLNK(there.st_mode);
    // For example, a link at the name gives kNameLinked where `copy` is empty, and
    // kNameLinkedCopyKept where it names the old contents.
    const unsigned id = empty  ? (copy.empty() ? kNameEmpty : kNameEmptyCopyKept)
                        : link ? (copy.empty() ? kNameLinked : kNameLinkedCopyKept)
                               : (copy.empty() ? kNameTaken : kNameTakenCopyKept);
    return copy.empty() ? LoadStringFilled(id, {whole}) : LoadStringFilled(id, {whole, copy});
}

} // namespace plat
