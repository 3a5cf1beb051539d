#pragma once
// The system's reason why the last write, removal or copy of a file on this thread failed, carried
// from the call that failed to the message that tells the user: a save passes through layers that
// answer only yes or no, and asking the file system afterwards cannot tell a full disk or a write
// limit. Each call that writes, removes or copies a user's file sets it when it fails.

#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// Forgets the reason: called before an act whose failure is to be told, so an older one is not
// shown for it.
void ClearFileError();
void SetFileError(const std::string& reason);
void SetFileError(std::error_code error);
// The reason of the last failure since ClearFileError; empty when none was given.
const std::string& LastFileError();
// The message with the carried reason on a line of its own, where there is one.
std::string WithFileError(const std::string& message);

// The system's refusal of a write over the file that is there at the path, for the user's own rights
// (not those of the program's real user); none when the file is missing or may be written. A save
// puts a new file in place of the old one, which the folder would allow even for a file the user
// may not write, so the file's own refusal is asked for before. Only a refusal counts (no
// permission, a read-only file system); a file that is missing or cannot be reached gives none.
std::error_code FileWriteRefusal(const std::string& path);

// Writes the bytes into a new file beside the path and puts it in the path's place in one step, so
// a write that fails part way (a full disk, a write limit) leaves the older file as it was. A link
// is followed: its target is replaced. The file keeps the permissions of the one it replaces. On
// failure the error of the call that failed, which is also carried (SetFileError); the new file
// is removed again.
std::error_code ReplaceFile(const std::string& path, std::string_view bytes);

} // namespace plat
