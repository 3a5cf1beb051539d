#include "platform/files/UserFolder.h"

#include "platform/files/FileRights.h"
#include "platform/core/Strings.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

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

// Whether the folder at the path is there and belongs to another account.
bool AnothersFolder(const fs::path& folder)
{
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && AnothersAccount(status.st_uid);
}

} // namespace

std::error_code AnothersFolderError()
{
    static const UserFolderCategory category;
    return std::error_code(1, category);
}

std::error_code MakeUserFolder(const fs::path& folder, fs::path* stoppedAt)
{
    const auto stop = [stoppedAt](const fs::path& at, std::error_code error) {
        if (stoppedAt)
            *stoppedAt = at;
        return error;
    };
    std::error_code error;
    const fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (error)
        return stop(folder, error);
    // Another account may put a folder of theirs where the user's would go, wherever they may write
    // the folder above it: it holds what they choose, and they may read and rename what goes in.
    if (fs::is_directory(whole, error))
        return AnothersFolder(whole) ? stop(whole, AnothersFolderError()) : std::error_code();
    fs::path reached;
    for (const fs::path& part : whole) {
        const fs::path above = reached;
        reached /= part;
        if (part.empty())
            continue;
        struct stat there {};
        if (::stat(reached.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
            continue;
        if (AnothersFolder(above))
            return stop(above, AnothersFolderError());
        if (::mkdir(reached.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return stop(reached, std::error_code(errno, std::generic_category()));
        }
        // A umask that takes some of the user's own rights too leaves the folder short of them.
        struct stat made {};
        if (::lstat(reached.c_str(), &made) == 0 && S_ISDIR(made.st_mode) && (made.st_mode & 07777) != 0700 &&
            ::chmod(reached.c_str(), 0700) != 0)
            return stop(reached, std::error_code(errno, std::generic_category()));
    }
    if (!fs::is_directory(whole, error))
        return stop(whole, error ? error : std::make_error_code(std::errc::not_a_directory));
    if (AnothersFolder(whole))
        return stop(whole, AnothersFolderError());
    return {};
}

} // namespace plat
