#include "platform/files/OwnFolder.h"

#include "platform/core/Strings.h"
#include "platform/files/FileError.h"
#include "platform/files/FileRights.h"
#include "platform/files/SaveTarget.h"
#include "platform/files/WriterCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

std::string KeptCopyFolder()
{
    fs::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute())
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = fs::path(home) / ".local" / "state";
    else
        return std::string();
    return (state / "varosk" / "kept").lexically_normal().string();
}

bool OfThisUserAlone(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

using namespace writer_text;

// Why the folder cannot keep what is in it out of everyone else's reach, by who else may write it:
// the folder, and what would make it usable.
std::string WhyOthersMayWrite(const OthersWithRight& writers, const struct stat& status, const fs::path& path)
{
    if (writers.everyone)
        return LoadStringFilled(kOthersMayWrite, {path.string()});
    if (!writers.users.empty())
        return LoadStringFilled(kAclUserMayWrite, {AccountName(writers.users.front()), path.string()});
    if (!writers.groups.empty())
        return LoadStringFilled(kAclGroupMayWrite, {GroupName(writers.groups.front()), path.string()});
    return LoadStringFilled(kGroupMayWrite, {GroupName(status.st_gid), path.string()});
}

// OpenOwnFolder's test of the folder itself (`last`) or of one on the way to it, as the walk holds it
// (`folder`, looked at as `status`). Where it fails, `why` says so.
bool OutOfOthersReach(int folder, const struct stat& status, bool last, const fs::path& path,
                      std::string& why)
{
    if (last ? status.st_uid != ::geteuid() : AnothersAccount(status.st_uid)) {
        why = LoadStringFilled(kFolderNotYours, {path.string(), AccountName(status.st_uid)});
        return false;
    }
    // A folder on the way with the sticky bit lets others write it but rename nothing of the user's
    // there; elsewhere whoever else may write it may rename in it (OthersMayRenameIn).
    if (!last && (status.st_mode & S_ISVTX))
        return true;
    // Only those who can reach it count: a folder the user's group may write inside a home no one
    // else may enter is hers alone.
    const OthersWithRight writers = ThatReach(OthersWith(folder, status, kWriteRight), folder);
    if (!writers.Any())
        return true;
    why = WhyOthersMayWrite(writers, status, path);
    return false;
}

} // namespace

OwnedFd OpenOwnFolder(const fs::path& folder, bool make, std::string* why)
{
    const WriterCalls& calls = FileSystemCalls();
    // Every reason found on the way, in its order: the user learns at once all that stands in the
    // way, not one folder at each attempt.
    std::string reasons;
    const auto stopped = [&](std::string reason) {
        if (!reason.empty())
            reasons =
                reasons.empty() ? std::move(reason) : LoadStringFilled(kAnotherReason, {reasons, reason});
    };
    const auto refuse = [&](std::string text) {
        stopped(std::move(text));
        if (why)
            *why = std::move(reasons);
        return OwnedFd();
    };
    if (folder.empty())
        return refuse(std::string());
    if (!fs::path(WholePath(folder)).has_filename())
        return refuse(LoadStringFilled(kFolderUnreachable, {folder.string(), std::strerror(EINVAL)}));
    FolderWalk walk;
    walk.followLast = false;
    fs::path way = folder; // the folder's path as the walk reached it
    // Each folder judged as the walk holds it; where nobody reads the reasons, the first one ends it.
    walk.reached = [&](int opened, const fs::path& path, bool last) {
        if (last)
            way = path;
        struct stat status {};
        std::string reason;
        if (calls.fstat(opened, &status) != 0)
            reason = LoadStringFilled(kFolderUnreachable, {path.string(), SystemError().message()});
        else if (OutOfOthersReach(opened, status, last, path, reason))
            return true;
        stopped(std::move(reason));
        return why != nullptr;
    };
    if (make) {
        walk.missing = [&](int above, const std::string& name, const fs::path&) {
            // A folder below one that stops it is made by nobody: it would be the user's alone, and
            // nothing of it is needed to tell why.
            if (!reasons.empty())
                return std::make_error_code(std::errc::operation_canceled);
            return calls.mkdirat(above, name.c_str(), 0700) != 0 && errno != EEXIST ? SystemError()
                                                                                    : std::error_code();
        };
    }
    const OwnedFd reached = WalkToFolder(folder, walk);
    // Opened to be written in, listed and synced.
    OwnedFd at(reached.Get() < 0 ? -1 : calls.openat(reached.Get(), ".", O_RDONLY | O_DIRECTORY, 0));
    if (reached.Get() >= 0 && at.Get() < 0) {
        walk.error = SystemError();
        walk.stoppedAt = way;
    }
    if (walk.error == std::errc::operation_canceled)
        return refuse(std::string());
    if (walk.error == std::errc::too_many_symbolic_link_levels)
        return refuse(LoadStringFilled(kFolderIsLink, {walk.stoppedAt.string()}));
    if (walk.error)
        return refuse(LoadStringFilled(kFolderUnreachable, {walk.stoppedAt.string(), walk.error.message()}));
    if (calls.faccessat(at.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(LoadStringFilled(kFolderNotWritable, {way.string()}));
    if (!reasons.empty())
        return refuse(std::string());
    return at;
}

} // namespace plat
