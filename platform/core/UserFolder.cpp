/*
 * Walks the absolute path from the root down, trying to make each part and taking one that exists
 * as it is, then checks that the whole path is a folder.
 */
#include "platform/core/UserFolder.h"

#include <cerrno>

#include <sys/stat.h>

namespace plat {

namespace fs = std::filesystem;

std::error_code MakeUserFolder(const fs::path& folder)
{
    std::error_code error;
    // Normalised first, so "/a/b/../c" makes "/a/c" and no stray "/a/b".
    const fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (error)
        return error;
    if (fs::is_directory(whole, error))
        return {};
    fs::path reached;
    for (const fs::path& part : whole) {
        reached /= part;
        // A path ending in a slash has an empty last part.
        if (part.empty())
            continue;
        if (::mkdir(reached.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return std::error_code(errno, std::generic_category());
        }
        // A umask that takes some of the user's own rights too leaves the folder short of them.
        struct stat made {};
        // For example, a umask of 0277 would leave 0500, in which the next part could not be made.
        if (::lstat(reached.c_str(), &made) == 0 && S_ISDIR(made.st_mode) && (made.st_mode & 07777) != 0700 &&
            ::chmod(reached.c_str(), 0700) != 0)
            return std::error_code(errno, std::generic_category());
    }
    if (!fs::is_directory(whole, error))
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    return {};
}

} // namespace plat
