#include "platform/files/OwnFolder.h"

#include "platform/files/FileError.h"
#include "platform/files/FileRights.h"
#include "platform/core/Strings.h"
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

// Whether the folder, as opened (`folder`, looked at as `status`), keeps what is in it out of
// everyone else's reach: for the folder itself (`last`), one of the user's that nobody else may
// write; for one on the way to it, one of the user's or root's in which nobody else may rename
// (OthersMayRenameIn). Where it does not, `why` says so.
bool OutOfOthersReach(int folder, const struct stat& status, bool last, const fs::path& path,
                      std::string& why)
{
    if (!S_ISDIR(status.st_mode)) {
        why = LoadStringFilled(kFolderUnreachable, {path.string(), std::strerror(ENOTDIR)});
        return false;
    }
    if (last ? status.st_uid != ::geteuid() : AnothersAccount(status.st_uid)) {
        why = LoadStringFilled(kFolderNotYours, {path.string(), AccountName(status.st_uid)});
        return false;
    }
    // A folder on the way with the sticky bit lets others write it but rename nothing of the user's
    // there; elsewhere whoever else may write it may rename in it (OthersMayRenameIn).
    if (!last && (status.st_mode & S_ISVTX))
        return true;
    const OthersWithRight writers = OthersWith(folder, status, kWriteRight);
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
    std::error_code error;
    const fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (error || !whole.has_filename())
        return refuse(LoadStringFilled(kFolderUnreachable, {folder.string(), std::strerror(EINVAL)}));
    const fs::path above = fs::weakly_canonical(whole.parent_path(), error);
    if (error)
        return refuse(LoadStringFilled(kFolderUnreachable, {whole.string(), error.message()}));
    const fs::path way = above / whole.filename();
    OwnedFd at(calls.openat(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY, 0));
    fs::path reached("/");
    struct stat status {};
    if (at.Get() < 0 || calls.fstat(at.Get(), &status) != 0)
        return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
    std::string reason;
    // Where nobody reads the reasons, the first one ends the walk.
    const auto judge = [&](int opened, bool last) {
        if (OutOfOthersReach(opened, status, last, reached, reason))
            return true;
        stopped(std::move(reason));
        return false;
    };
    if (!judge(at.Get(), false) && !why)
        return OwnedFd();
    constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    for (const fs::path& part : way.relative_path()) {
        reached /= part;
        const bool last = reached == way;
        OwnedFd next(calls.openat(at.Get(), part.c_str(), kFolderFlags, 0));
        if (next.Get() < 0 && errno == ENOENT && make) {
            // A folder below one that stops it is made by nobody: it would be the user's alone,
            // and nothing of it is needed to tell why.
            if (!reasons.empty())
                return refuse(std::string());
            if (calls.mkdirat(at.Get(), part.c_str(), 0700) != 0 && errno != EEXIST)
                return refuse(
                    LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
            next = OwnedFd(calls.openat(at.Get(), part.c_str(), kFolderFlags, 0));
        }
        if (next.Get() < 0) {
            const std::error_code failed = SystemError();
            struct stat named {};
            if (calls.fstatat(at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(named.st_mode))
                return refuse(LoadStringFilled(kFolderIsLink, {reached.string()}));
            return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), failed.message()}));
        }
        if (calls.fstat(next.Get(), &status) != 0)
            return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
        if (!judge(next.Get(), last) && !why)
            return OwnedFd();
        at = std::move(next);
    }
    if (FileSystemCalls().faccessat(at.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(LoadStringFilled(kFolderNotWritable, {way.string()}));
    if (!reasons.empty())
        return refuse(std::string());
    return at;
}

} // namespace plat
