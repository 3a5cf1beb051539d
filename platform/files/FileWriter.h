#pragma once
// The one writer of a user's file: every save, copy and put-back of a file a user reaches goes
// through WriteUserFile and its kin, which write the new bytes whole or not at all, keep who may do
// what with the file, take turns with other copies of the program and ask no question while they
// hold a file. What became of a write is carried as FileError.h tells.

#include "platform/files/FileError.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/SaveTarget.h"
#include "platform/files/WriterCalls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace plat {

// The system's refusal of a write over the file that is there at the path, for the user's own rights
// (not those of the program's real user); none when the file is missing or may be written. A save
// puts a new file in place of the old one, which the folder would allow even for a file the user
// may not write, so the file's own refusal is asked for before. Only a refusal counts (no
// permission, a read-only file system); a file that is missing or cannot be reached gives none.
std::error_code FileWriteRefusal(const std::string& path);

// The user's leave to replace the file at a path as it was when they were asked, held by a command
// over the write that follows its question. While it is held, the writer (WriteUserFile on this thread)
// asks its check once the new file is complete (a file written into in place: once its old bytes
// are copied), before it holds the file against other copies of the program: the file may have
// changed while the question was on screen or the new file was written, and what the user agreed
// to lose is only what they were asked about. Once the writer holds the file, it asks `unchanged`,
// which never asks the user, whether the file is still as the check last let it be replaced (read,
// like every read of the held file, through the writer's own descriptor, ReadFileAt); where it is
// not, the writer lets the file go and asks the check again, so no question is on screen while the
// file is held. A check that answers false has asked or told the user already; the write then ends
// with nothing changed (WriteDeclined).
class WriteConsent {
public:
    using Check = std::function<bool()>;

    // No leave: the write is not to go ahead.
    WriteConsent() = default;
    // Leave with nothing to look at again (nothing is there to lose, or the user chose the file in a
    // save dialog just now).
    static WriteConsent Given();
    // What the file the user read or last saved at the path let others do: its mode, and who other
    // than the user could read it (OthersWith, ThatReach).
    struct Read {
        mode_t mode = 0;
        OthersWithRight readers;
    };
    // Leave to replace the file at the path, confirmed by `check` before it is replaced, and by
    // `unchanged` (where given) while it is held. The save writes into the target's folder (found now
    // where none is given, SaveTarget), held from the question to the end of the write. `read`: the
    // file the user read or last saved there, where the consent knows it; a new file the save makes
    // where that file is gone lets nobody read or write it whom that file did not, neither by its mode
    // nor by an ACL the folder gives new files (its default ACL) or the group a folder with the
    // set-group-ID bit gives them.
    WriteConsent(const std::string& path, Check check, Check unchanged = {});
    WriteConsent(SaveTarget target, Check check, Check unchanged = {},
                 std::optional<Read> read = std::nullopt);
    ~WriteConsent();
    WriteConsent(WriteConsent&& other) noexcept;
    WriteConsent& operator=(WriteConsent&& other) noexcept;
    WriteConsent(const WriteConsent&) = delete;
    WriteConsent& operator=(const WriteConsent&) = delete;

    explicit operator bool() const { return m_given; }

    // The path and checks as the writer finds them.
    struct Held;

private:
    bool m_given = false;
    std::shared_ptr<Held> m_held;
};

// Whether a write may replace a file that is at the path.
enum class ReplaceMode {
    Over,      // an existing file is replaced
    NeverOver, // the path must be free: a file there (even one that appears while the new file is
               // written) is left as it is and the write fails with "File exists"
};

// Writes the bytes into a new file in the path's folder and puts it in the path's place in one step,
// so a write that fails part way (a full disk, a write limit) leaves the older file as it was. The
// new file has no name until it is complete (where the file system allows unnamed files), so a
// program killed while it writes leaves nothing in the folder; elsewhere, and on its way to a name
// that is taken, it has a short name of its own (the process's mark in it, ProcessMark), removed on
// every failure, and what a write killed there left is removed by the next write into that folder
// from the same system, once the process that wrote it is gone. Its data reach the disk before it
// takes the old file's place, and the folder's record of the name right after (a sync of the
// folder), so a file told as saved is still there after a power cut. A file the user may not write
// is refused as it stands (FileWriteRefusal). A link is followed: its target is replaced.
//
// The new file keeps the mode, group and owner of the one it replaces, as far as the user may set
// them (a group the user is a member of; an owner only root may give), and its access ACL and other
// extended attributes. A file system that keeps none of them (FAT) refuses to set them but gives
// every file the same, so what counts is what the new file has once they are set: only a file that
// has the old one's owner, gives its group, everyone else and each user and group its ACL names the
// same rights as the old one, and has its special mode bits and extended attributes, takes the old
// one's place. Owning a file is a right of its own (to change its mode and ACL, to shut others out),
// so a save never changes who owns a file; a file of the user's own whose group is one they are not
// in is replaced where that group's members read it as everyone else does.
//
// Where a new file would have another owner (a colleague's file in a team's folder: only root may
// give a file to someone else) or give someone other rights (a group the user is no member of
// whose members would lose a right, an ACL or a mode the file system keeps but the user may not
// set), where the file has a second name (a hard link, which a new file would leave with the old
// bytes), or the folder refuses the user a new name while the file lets them write it (a file the
// user may write in a folder they may not, a folder with the sticky bit), the bytes are written
// into the file itself, so everyone who could read or save it before still can, nobody gains or
// loses a right, and nothing is refused that the user may do. So are they where someone else may
// rename files in the folder (OthersMayRenameIn): a file of theirs could take any name the save gave
// its new file on the way; a new file there is linked straight to its own name (or, without unnamed
// files, made at it), never under a name of the save's own.
//
// Two copies of the program that save one file take turns: a save holds the file against the others
// (a lock on the file, where the file system has locks) while it copies its old bytes and while it
// writes them, and a replacement holds it over its last look and the rename, so the later one finds
// the file as the earlier left it, as any save finds a changed file. No question is on screen while
// a file is held: the consents are asked first and the file looked at again once it is held (see
// WriteConsent). A save that meets a file another copy holds waits a few seconds without a word,
// then says which file another copy is saving and asks whether to wait again (Retry) or give the
// save up (Cancel: nothing is written, as after No to a consent). While the file is held, every read
// and write of it goes through the descriptor that holds it (ReadFileAt), since some file systems
// (SMB shares) refuse every other descriptor of a locked file; where an exclusive lock needs a
// descriptor open for writing (NFS), the file is held through one where the user may write it, and
// saved without a lock where the lock cannot be had, as on a file system without locks.
//
// A save in place loses nothing at any moment: a plain copy of the old bytes is made first
// (OldBytes), in the user's own folder for it (KeptCopyFolder), which nobody else may write, and it
// is on the disk before a byte of the file is touched; where that folder cannot be used, beside the
// file only where nobody else may write the file's folder, and otherwise nowhere: the save is
// refused with that reason, as where no copy can be made (no room), and the file is left as it is.
// The consents are asked once the copy is made; where the file changed meanwhile (another program
// wrote it while the consents were asked) or its name shows another file now (another program
// replaced it), the file the name shows is copied and the consents asked again, so the write goes
// only into the file the name shows, over bytes the copy holds and the consents saw; where it keeps
// changing, the save gives up with that reason and the file stays as the other program left it. A
// disk that writes new bytes beside the old ones (copy-on-write, or a copy that shares the file's
// blocks) needs room for every byte the save writes: where it has not that room, the save is refused
// before a byte of the file is touched, the reason saying how much room it needs. The part past the
// old end is written first, so a full disk or a write limit is met before a byte of the old file is
// touched (a failure there cuts the file back to its old length, synced); then the rest goes over
// the old bytes, and the file is cut where the new bytes end, whatever its size has become
// (CutFileAt), and synced; then the copy goes. A failure on the way puts the old bytes back from the
// very copy the save made, synced before the copy goes, and is told; where they cannot be put back,
// the reason says the file may be damaged and where the copy is. A copy that is gone, or no longer
// the one the save made, when the save ends is told as a failure of the save; another file put at
// the name while the bytes were written leaves the save undone, told with where the copy is. A kill
// or a power cut in the middle leaves the copy and its record of what the file held and what the
// save wrote, and the next start (or the next open of the file) offers it back while the file holds
// a mix of the two (FindKeptCopies). A save into a file such a stop left torn keeps that earlier copy
// as the file's old contents, and makes no copy of the torn bytes.
//
// With NeverOver the new file takes the name only where it is free, in one step: by a rename that
// never replaces, by a second link where the file system has no such rename, and where it has
// neither (exFAT and FAT32 through FUSE) by claiming the name with a file created only where none is
// and renaming the new file over that claim while it is still the empty one the writer made. There
// a program that writes into the claim between that look and the rename would lose its write: the
// writer holds the claim open, and where it finds the claim written once the rename is done it puts
// the other program's bytes back at the name in place of its own and fails with "File exists". Only
// a file another program renames onto the name in the instant between the look and the rename, or
// bytes written into the claim after the writer looked at it again, are beyond its reach there: no
// call such a file system has closes that gap. A kill in the moment between the claim and the rename
// leaves the claim, an empty file of the new name.
//
// A consent held for the path is asked before the replacement (WriteConsent), or before the first
// byte is written into the file itself. Where no owner judged the write (a print to a file, an
// export), the writer asks so itself before it goes through another account's link on the way or
// into another account's file at the name; No ends the write as a consent's No does (WriteDeclined).
// On failure the error of the call that failed, which is also carried (SetFileError), and what the
// write left at the name (LeftAtName); nothing of the new file is left.
std::error_code WriteUserFile(const std::string& path, std::string_view bytes,
                              ReplaceMode mode = ReplaceMode::Over);
// The same with the bytes of the file at `from`, read as they are written; a new file gets the
// permissions of `from`, while a copy written over an existing file keeps that file's owner, group,
// mode and ACL, as every save does (so over another account's file it is written into the file
// itself). `from` is reached by the walk a save takes (SaveTarget) and opened in its folder with no
// link at its name followed; with `read` (the size and hash of what its owner read there), a file
// that holds other bytes is not copied. Either way the carried reason says it is no longer the file
// read, and nothing reaches the path.
std::error_code WriteUserFileAsCopyOf(const std::string& path, const std::string& from,
                                      ReplaceMode mode = ReplaceMode::Over,
                                      const std::optional<FileSeen>& read = std::nullopt);

// Puts the bytes of the open file `from`, read from its start to its end, into the file at the path
// as a save does (the file keeps its own mode, group and owner): for bytes that were the file's own,
// such as a kept copy, which the caller opened and knows to be that very copy and keeps until this
// is done (no copy is kept of the bytes they replace). Only into a file `stillFor` (asked of the open
// file once the writer holds it, and again after every question) answers the bytes are for: a link
// at the path is not followed, and where the path is gone or shows a file the bytes are not for,
// nothing is written and the carried reason says so.
std::error_code RestoreFileFromCopy(const std::string& path, int from,
                                    const std::function<bool(int file)>& stillFor);

// The program's start-up (and every test main, so the children of tests act as the program does): a
// write past the size limit of the process fails with "File too large" and is told as a full disk is,
// rather than ending the program with every unsaved change.
void IgnoreFileSizeSignal();

} // namespace plat
