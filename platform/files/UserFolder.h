#pragma once
// The folders the program makes for the user's own files: the data folder and its copy of the
// shipped data, the desktop entry's folders, the settings' folder and the private run-time folder.
// Each is made for the user alone, as the XDG base directory rules ask, so a group-writable umask
// (002) never leaves ~/.local or ~/.config open to the user's group; a folder of the user's that
// exists keeps the rights it has, and one of another account is never taken for the user's.

#include <filesystem>
#include <system_error>

namespace plat {

// Makes the folder and each folder above it that is missing with mode 0700, whatever the umask;
// folders of the user's (or root's) that exist are left as they are. A folder of another account
// (AnothersAccount) is not the user's to use: where the folder itself is one, or a missing folder
// would be made in one, nothing is made and the error is AnothersFolderError(). Otherwise the error
// of the first folder that cannot be made, or "Not a directory" where the path names something
// else. `stoppedAt` (where given) gets the folder that stopped it. The way is a save's walk
// (WalkToFolder): each folder made in the one the walk holds.
std::error_code MakeUserFolder(const std::filesystem::path& folder,
                               std::filesystem::path* stoppedAt = nullptr);

// The error MakeUserFolder gives where another account's folder stops it.
std::error_code AnothersFolderError();

} // namespace plat
