#pragma once
// Who may do what with a file the writer replaces, and who else may write or rename in a folder: a
// new file takes an old one's place only where it has the old one's owner and gives everyone the same
// rights (its mode, group and access ACL), and a folder with the sticky bit lets only some users
// replace a file in it.

#include <string>

#include <sys/stat.h>

namespace plat {

// Gives the new file (open as `file`) the owner, group, extended attributes (the access ACL among
// them) and mode of the old one, `oldName` in the open folder (`old` its status), as far as the file system
// keeps them and the user may set them; whether it then has the old one's owner, gives everyone the same
// rights as the old one and has the same special mode bits and attributes. A file system without owners or
// modes (FAT) refuses to set them but gives every file the same, so only what the file has
// afterwards counts.
bool GiveRightsOf(int file, int folder, const std::string& oldName, const struct stat& old);

// Whether the folder lets the user put a new file in place of this one: in a folder with the sticky
// bit only the file's or the folder's owner may (and root).
bool FolderLetsReplace(const struct stat& folder, const struct stat& old);

// Whether someone other than the user may write into the folder (`folder`, as looked at): everyone
// may, or its group may and has a member other than the user. A group of the user's own, which
// Debian and Ubuntu give every user (and under umask 002 a folder the user makes is written by it),
// lets nobody else in; a folder that belongs to another account is its owner's to write.
bool OthersMayWrite(const struct stat& folder);

// Whether someone other than the user (and root) may rename files in the folder, and so put a file
// of theirs at a name the user's program gave a file of its own there, or take the user's: a folder
// others may write (OthersMayWrite) that has no sticky bit, or one that belongs to another account
// (the owner of a folder may rename every file in it, and open it to others at any moment). The one
// answer to "may anyone else write or rename here", which the choice of how to save and the trust in
// the user's own folder for kept copies both ask.
bool OthersMayRenameIn(const struct stat& folder);

// How the user knows an account and a group: its name, or its number where the system knows none.
std::string AccountName(uid_t user);
std::string GroupName(gid_t group);

} // namespace plat
