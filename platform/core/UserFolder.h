#pragma once
// The folders the program makes for the user's own files: the data folder and its copy of the
// shipped data, the desktop entry's folders, the settings' folder and the private run-time folder.
// Each is made for the user alone, as the XDG base directory rules ask, so a group-writable umask
// (002) never leaves ~/.local or ~/.config open to the user's group; a folder that exists keeps the
// rights it has.

#include <filesystem>
#include <system_error>

namespace plat {

// Makes the folder and each folder above it that is missing with mode 0700, whatever the umask;
// folders that exist are left as they are. The error of the first folder that cannot be made, or
// "Not a directory" where the path names something else.
std::error_code MakeUserFolder(const std::filesystem::path& folder);

} // namespace plat
