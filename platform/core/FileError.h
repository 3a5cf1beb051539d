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

// Whether the last write since ClearFileError ended because a held consent's check answered false:
// the user was asked or told already, and no message of a failure is due.
bool WriteDeclined();

// Why the folder of the last write since ClearFileError could not be synced after the new file took
// the old one's place: that write is done (the file holds the new bytes, and the write answers no
// error), but the file may not survive a power cut, which the caller warns of. None when the folder
// was synced, or the file system has no such sync.
std::error_code FolderSyncError();

// Set by the writer: the write ended on a consent's No (WriteDeclined), and the folder of a write that
// is done could not be synced (FolderSyncError).
void SetWriteDeclined();
void SetFolderSyncError(std::error_code error);

} // namespace plat
