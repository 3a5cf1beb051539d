#include "model/base/LoadFailures.h"

#include "platform/files/FileIo.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned IDS_FOLDER_UNREADABLE = 62604; // the folder of the file cannot be read: not saved over
constexpr unsigned IDS_FILE_UNREADABLE = 62870;   // the file itself cannot be read: not saved over
constexpr unsigned IDS_FOLDER_REFUSES = 62871;    // the folder cannot be read: not saved over (no more)
constexpr unsigned IDS_FILE_REFUSES = 62872;      // the file itself cannot be read: not saved over (no more)

// Why a file that is there cannot be read: the system refuses to open it (no right to read it), or it
// is a folder; clear when it opens as a file. A pipe does not hold the look up.
std::error_code ReadRefusal(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return plat::SystemError();
    struct stat status {};
    const bool folder = ::fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(file);
    return folder ? std::make_error_code(std::errc::is_a_directory) : std::error_code();
}

// The file's own error as the user reads it.
std::string FileErrorText(const std::string& path)
{
    std::error_code error = LoadFailures::FileError(path);
    if (!error)
        error = std::make_error_code(std::errc::io_error);
    return error.message();
}

// The message of a file that cannot be looked at, or of its folder; `folderId` and `fileId` tell
// the two apart.
std::string UnreadableMessage(LoadFailures::Recheck found, const std::string& path, unsigned folderId,
                              unsigned fileId)
{
    if (found == LoadFailures::Recheck::FileUnreadable)
        return plat::LoadStringFilled(fileId, {path, FileErrorText(path)});
    return plat::LoadStringFilled(folderId, {path});
}

} // namespace

std::string PathMessage(unsigned id, const std::string& path)
{
    return plat::LoadStringFilled(id, {path});
}

bool SamePath(const std::string& a, const std::string& b)
{
    return plat::SamePath(a, b);
}

std::string FileUnreadableMessage(unsigned id, const std::string& path)
{
    return plat::LoadStringFilled(id, {path, FileErrorText(path)});
}

void LoadFailures::Remember(const std::string& path)
{
    if (path.empty() || !AllowsSaveTo(path))
        return;
    // A folder that cannot be searched may well hold the file: only one certainly missing is left
    // to the save to create.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
        return;
    m_paths.push_back(path);
}

void LoadFailures::Forget(const std::string& path)
{
    std::erase_if(m_paths, [&](const std::string& failed) { return SamePath(failed, path); });
}

bool LoadFailures::AllowsSaveTo(const std::string& path) const
{
    return std::none_of(m_paths.begin(), m_paths.end(),
                        [&](const std::string& failed) { return SamePath(failed, path); });
}

LoadFailures::Recheck
LoadFailures::RecheckLoadFailure(const std::string& path,
                                 const std::function<bool(const std::string&)>& readsWhole, OnMended mended)
{
    if (AllowsSaveTo(path))
        return Recheck::NoFailure;
    // Only an answer without error is an answer: "not there" from a search that failed would let
    // the defaults overwrite the file as soon as its folder can be reached again.
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error)
        return FileError(path) ? Recheck::FileUnreadable : Recheck::FolderUnreadable;
    if (!exists) {
        Forget(path);
        return Recheck::Removed;
    }
    if (!readsWhole(path))
        return FileError(path) ? Recheck::FileUnreadable : Recheck::Refused;
    if (mended == OnMended::Take)
        Forget(path);
    return Recheck::Mended;
}

bool LoadFailures::FolderUnreadable(const std::string& path)
{
    // Only the error matters: whether the file is there is asked where it counts.
    std::error_code error;
    [[maybe_unused]] const bool exists = std::filesystem::exists(path, error);
    return error && !FileError(path);
}

std::error_code LoadFailures::FileError(const std::string& path)
{
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (!error)
        return exists ? ReadRefusal(path) : std::error_code();
    // The entry itself is found without following it only where the folder can be searched: the
    // error then comes from where the file leads.
    std::error_code entry;
    [[maybe_unused]] const auto status = std::filesystem::symlink_status(path, entry);
    return entry ? std::error_code() : error;
}

bool SaveMayGoAhead(LoadFailures::Recheck found)
{
    return found == LoadFailures::Recheck::NoFailure || found == LoadFailures::Recheck::Removed;
}

std::string LoadFailureMessage(LoadFailures::Recheck found, const std::string& path,
                               const LoadFailureMessages& messages)
{
    switch (found) {
    case LoadFailures::Recheck::NoFailure:
    case LoadFailures::Recheck::Removed:
        return {};
    case LoadFailures::Recheck::Mended:
        return messages.mended;
    case LoadFailures::Recheck::Refused:
        return messages.refused;
    case LoadFailures::Recheck::FolderUnreadable:
    case LoadFailures::Recheck::FileUnreadable:
        break;
    }
    return UnreadableMessage(found, path, IDS_FOLDER_UNREADABLE, IDS_FILE_UNREADABLE);
}

std::string SaveRefusalReason(LoadFailures::Recheck found, const std::string& path,
                              const std::string& refused)
{
    switch (found) {
    case LoadFailures::Recheck::NoFailure:
    case LoadFailures::Recheck::Removed:
    case LoadFailures::Recheck::Mended:
        return {};
    case LoadFailures::Recheck::Refused:
        return refused;
    case LoadFailures::Recheck::FolderUnreadable:
    case LoadFailures::Recheck::FileUnreadable:
        break;
    }
    return UnreadableMessage(found, path, IDS_FOLDER_REFUSES, IDS_FILE_REFUSES);
}

LoadFailureMessages LoadFailureMessages::Of(unsigned refusedId, unsigned mendedId, const std::string& path)
{
    return {PathMessage(refusedId, path), PathMessage(mendedId, path)};
}

bool MaySaveOver(LoadFailures::Recheck found, const std::string& path, const LoadFailureMessages& messages,
                 const std::function<void()>& showMended)
{
    if (SaveMayGoAhead(found))
        return true;
    const bool mended = found == LoadFailures::Recheck::Mended;
    if (mended && showMended)
        showMended();
    plat::MessageBox(LoadFailureMessage(found, path, messages),
                     MB_OK | (mended ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return false;
}
