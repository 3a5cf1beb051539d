#include "platform/files/UserFolder.h"

#include "platform/files/FileRights.h"
#include "platform/files/SaveTarget.h"
#include "platform/core/Strings.h"
#include "platform/files/WriterCalls.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include <fcntl.h>

namespace plat {

namespace fs = std::filesystem;

namespace {

// "The folder belongs to another account."
constexpr unsigned kAnothersFolder = 63126;

class UserFolderCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "user folder"; }
    std::string message(int) const override { return LoadString(kAnothersFolder); }
};

} // namespace

std::error_code AnothersFolderError()
{
    static const UserFolderCategory category;
    return std::error_code(1, category);
}

std::error_code MakeUserFolder(const fs::path& folder, fs::path* stoppedAt)
{
    const WriterCalls& calls = FileSystemCalls();
    // Another account may put a folder of theirs where the user's would go, wherever they may write
    // the folder above it: it holds what they choose, and they may read and rename what goes in.
    fs::path anothers;
    const auto isAnothers = [&](int at, const fs::path& path) {
        struct stat status {};
        if (calls.fstat(at, &status) != 0 || !AnothersAccount(status.st_uid))
            return false;
        anothers = path;
        return true;
    };
    FolderWalk walk;
    walk.reached = [&](int at, const fs::path& path, bool last) { return !last || !isAnothers(at, path); };
    walk.missing = [&](int above, const std::string& name, const fs::path& path) {
        if (isAnothers(above, path.parent_path()))
            return AnothersFolderError();
        if (calls.mkdirat(above, name.c_str(), 0700) != 0)
            return errno == EEXIST ? std::error_code() : SystemError();
        // A umask that takes some of the user's own rights too leaves the folder short of them.
        const OwnedFd made(calls.openat(above, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0));
        struct stat status {};
        if (made.Get() >= 0 && calls.fstat(made.Get(), &status) == 0 && (status.st_mode & 07777) != 0700 &&
            calls.fchmod(made.Get(), 0700) != 0)
            return SystemError();
        return std::error_code();
    };
    WalkToFolder(folder, walk);
    const std::error_code error = !anothers.empty() ? AnothersFolderError() : walk.error;
    if (error && stoppedAt)
        *stoppedAt = !anothers.empty() ? anothers : walk.stoppedAt;
    return error;
}

} // namespace plat
