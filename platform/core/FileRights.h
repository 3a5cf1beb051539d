#pragma once
// Who may do what with a file the writer replaces: a new file takes an old one's place only where it
// has the old one's owner and gives everyone the same rights (its mode, group and access ACL), and a
// folder with the sticky bit lets only some users replace a file in it.

#include <filesystem>

#include <sys/stat.h>

namespace plat {

// Gives the new file (open as `file`) the owner, group, extended attributes (the access ACL among
// them) and mode of the old one at `oldPath` (`old` its status) as far as the file system keeps them
// and the user may set them; whether it then has the old one's owner, gives everyone the same rights
// as the old one and has the same special mode bits and attributes. A file system without owners or
// modes (FAT) refuses to set them but gives every file the same, so only what the file has
// afterwards counts.
bool GiveRightsOf(int file, const std::filesystem::path& oldPath, const struct stat& old);

// Whether the folder lets the user put a new file in place of this one: in a folder with the sticky
// bit only the file's or the folder's owner may (and root).
bool FolderLetsReplace(const std::filesystem::path& folder, const struct stat& old);

// Whether someone else than the user (and root) may rename files in the folder, and so put a file of
// theirs at a name the user's program gave a file of its own there: a folder others may write that
// has no sticky bit, or one that belongs to someone else who may write it (the owner of a folder
// with the sticky bit may still rename every file in it). A folder that cannot be looked at counts as
// one they may.
bool OthersMayRenameIn(const std::filesystem::path& folder);

} // namespace plat
