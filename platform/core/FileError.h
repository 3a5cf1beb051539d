#pragma once
// The system's reason why the last write, removal or copy of a file on this thread failed, carried
// from the call that failed to the message that tells the user: a save passes through layers that
// answer only yes or no, and asking the file system afterwards cannot tell a full disk or a write
// limit. Each call that writes, removes or copies a user's file sets it when it fails.

#include <string>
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
// may not write, so the file's own refusal is asked for before.
std::error_code FileWriteRefusal(const std::string& path);

} // namespace plat
