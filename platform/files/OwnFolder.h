#pragma once
// The user's own folder for the copies a save keeps of a file's old bytes, and the test of a folder
// and of a file found in it: only where nobody but the user may write or rename, all the way up, is
// a copy or its record out of everyone else's reach.

#include "platform/files/FileIo.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace plat {

// The user's own folder for kept copies and their records: "varosk/kept" in $XDG_STATE_HOME
// (~/.local/state when that is not set or not absolute); empty where neither is set.
std::string KeptCopyFolder();

// Opens the folder where it is one of the user's that nobody else may write, and the user may, and
// where nobody else may rename any folder on the way to it (OthersMayRenameIn, each as opened): only
// there is a copy or record out of everyone else's reach. The way to it is taken by a save's walk
// (WalkToFolder), each folder on it looked at as the walk holds it; the folder's own name is no
// link. With `make`, the folders missing on the way are made, open to the user alone. Who else may
// write or rename in a folder is read from every right the system gives it (OthersWith), of those
// who can reach it (ThatReach). Where it cannot be used, `why` (where given) names every folder that
// stops it, why, and what would make each usable: the way is walked to its end (or to a folder that
// cannot be opened) whatever stops it on the way, and nothing is made below a folder that stops it.
OwnedFd OpenOwnFolder(const std::filesystem::path& folder, bool make, std::string* why = nullptr);

// Whether the file is as this program makes its copies and records for the user who runs it: a
// regular file of theirs with no second name, that nobody else may write (where it has an ACL, the
// group's bits are its mask, which bounds every other user and group it names). Another user may
// give a second name to a file of this user's that they may write, and write into it what they
// like; such a file is never this program's.
bool OfThisUserAlone(const struct stat& status);

} // namespace plat
