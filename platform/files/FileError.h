#pragma once
// The system's reason why the last write, removal or copy of a file on this thread failed, carried
// from the call that failed to the message that tells the user: a save passes through layers that
// answer only yes or no, and asking the file system afterwards cannot tell a full disk or a write
// limit. Each call that writes, removes or copies a user's file sets it when it fails.

#include "platform/files/FileIo.h"

#include <optional>
#include <string>
#include <system_error>

namespace plat {

// What the writer, its holds and its kept copies tell, by the ids of the string table.
namespace writer_text {
// Another program kept changing the file's bytes while a save looked at it: the save is given up,
// and the file stays as that program left it.
inline constexpr unsigned kChangedWhileSaved = 62994;
// The same where only its names or rights kept changing (another program linked it, set its mode).
inline constexpr unsigned kNamesChangedWhileSaved = 63030;
// No copy of the old bytes could be made in the folder tried: the file untouched.
inline constexpr unsigned kCopyNotMade = 62995;
// The old bytes could not be put back after a failed write: where they are.
inline constexpr unsigned kMayBeDamaged = 62996;
// The disk had no room to write new bytes beside the old ones kept (copy-on-write, or a copy that
// shares the file's blocks), and how much it needs: the file not touched, or the old bytes put back.
inline constexpr unsigned kNoRoomBeside = 63110;
// No folder nobody else may write could take the copy, and why for each: the file untouched.
inline constexpr unsigned kNoPlace = 63000;
inline constexpr unsigned kOwnFolderUnusable = 63031;
inline constexpr unsigned kNoOwnFolder = 63032;
inline constexpr unsigned kBesideUnusable = 63033;
// Saved, but the copy of the old bytes is gone or another file now.
inline constexpr unsigned kCopyGone = 63002;
// Another copy of the program holds the file a save is to write, or a load to read: wait again, or
// give it up.
inline constexpr unsigned kAnotherCopySaves = 63003;
inline constexpr unsigned kAnotherCopySavesWhileRead = 63020;
// The name no longer shows the file whose old bytes are to be put back.
inline constexpr unsigned kNotThatFile = 63004;
// The name shows another file than the one the save wrote: it is not saved; in place, where its old
// bytes are. The same where nothing is at the name now (the file was moved away or removed), and
// where a link is (NameNoLongerShows tells which).
inline constexpr unsigned kNameTaken = 63005;
inline constexpr unsigned kNameTakenCopyKept = 63034;
inline constexpr unsigned kNameEmpty = 63091;
inline constexpr unsigned kNameEmptyCopyKept = 63092;
inline constexpr unsigned kNameLinked = 63093;
inline constexpr unsigned kNameLinkedCopyKept = 63094;
// The file a copy is made of is no longer the one read there: other bytes, or a link put at its name.
inline constexpr unsigned kNotTheFileRead = 63160;
// The name shows something that is not a file (a named pipe, a device).
inline constexpr unsigned kNotAFile = 63008;
// The name is a link another account put in a folder others may rename in.
inline constexpr unsigned kAnothersLink = 63014;
// The way to the folder of a file never read nor saved here goes through another account's link:
// save there? The same for a file read from or last saved into another folder, and for a link that
// is the file's own name.
inline constexpr unsigned kAnothersLinkToFolder = 63090;
inline constexpr unsigned kAnothersLinkOnTheWay = 63036;
inline constexpr unsigned kAnothersLinkAtName = 63150;
// Another account's file is at the name of a write no owner judged (a print to a file, an export):
// write into it?
inline constexpr unsigned kAnothersFileUnjudged = 63161;
// Another program kept swapping the folders on the way to the file while the save looked for it.
inline constexpr unsigned kWayKeptChanging = 63095;
// Why a folder cannot keep copies out of everyone else's reach, naming the folder and what would
// make it usable: who else may write it (everyone, the members of its group, an account or a group
// its access ACL names), or whose it is.
inline constexpr unsigned kFolderIsLink = 63009;
inline constexpr unsigned kOthersMayWrite = 63010;
inline constexpr unsigned kGroupMayWrite = 63040;
inline constexpr unsigned kAclUserMayWrite = 63041;
inline constexpr unsigned kAclGroupMayWrite = 63042;
inline constexpr unsigned kFolderNotYours = 63011;
inline constexpr unsigned kFolderUnreachable = 63012;
inline constexpr unsigned kFolderNotWritable = 63013;
// Two such reasons, where more than one folder stops it.
inline constexpr unsigned kAnotherReason = 63100;
} // namespace writer_text

// What the user is told where the name in the open folder (`name`, the file `whole`) no longer shows
// the file a save wrote, by what is there now: nothing (the file was moved away or removed), a link,
// or another file. `copy`: where the old contents are kept, for a save written into the file itself.
std::string NameNoLongerShows(int folder, const std::string& name, const std::string& whole,
                              const std::string& copy = {});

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

// What the last write since ClearFileError that failed left at the name of its path, as the writer
// found and left it: for the message of a failure, what it may say of the file.
enum class FileLeft {
    NotReached,  // the writer never came to the name: nothing it did touched a file there
    NoFile,      // no file was there (or the way to it could not be walked), and none is made
    AsItWas,     // the file there is as it was
    WrittenInto, // the file was written into and is not as it was (its old contents are kept aside)
};
FileLeft LeftAtName();

// Why the folder of the last write since ClearFileError could not be synced after the new file took
// the old one's place: that write is done (the file holds the new bytes, and the write answers no
// error), but the file may not survive a power cut, which the caller warns of. None when the folder
// was synced, or the file system has no such sync.
std::error_code FolderSyncError();

// The file a write since ClearFileError that is done left at the name of the path (as the writer was
// given it), as the writer last saw the name show it, with the bytes it wrote: what the user last
// saved there. A look at the name afterwards may find another file that someone put there since (in
// a folder where others may rename), which is not the one the user saved.
std::optional<FileSeen> WrittenFile(const std::string& path);

// Set by the writer, for WriteDeclined, LeftAtName, FolderSyncError and WrittenFile.
void SetWriteDeclined();
void SetLeftAtName(FileLeft left);
void SetFolderSyncError(std::error_code error);
void SetWrittenFile(const std::string& path, const FileSeen& file);

} // namespace plat
