#pragma once
// The old bytes of a file that a save writes into the file itself, kept in a plain copy of their
// own until the new bytes are on the disk: a kill or a power cut in the middle of such a write then
// leaves the old file, the new one, or a mix of both beside a whole copy of the old. A record ties
// the copy to its file, so the copy left by a save that was stopped is found again (FindKeptCopies)
// and put back or dropped as the user says; nothing finds it removed unasked unless it holds nothing
// the file lacks.
//
// The copy and its record stand only where nobody but the user may write or rename: the user's own
// folder for them (KeptCopyFolder), and where that cannot be used, beside the file in a folder of the
// user's that nobody else may write; and only where every folder above is the user's or root's and
// nobody else may write it (or it has the sticky bit), so nobody can rename a folder on the way
// either. They are read only from there; nothing found elsewhere is offered, put back or removed.
// There too a copy or record counts as this program's only where it made it for the user who runs
// it: a regular file of theirs with a single name, that nobody else may write. A copy is recognised
// by what a new mount of its disk does not change: its inode, and the length and hash of its bytes
// that the record holds; the file it was kept for by its origin (its inode, birth time and
// generation), so a file made anew at its name is another file. A copy that is found but cannot be
// confirmed so is told to the user with where it is, never offered back.
//
// A copy is offered back as an interrupted save's only while that is what it is: the record is
// written once the save is about to write its first byte into the file (a save stopped before that,
// during its question, leaves nothing to offer), and a copy whose file has been saved whole since is
// told, not offered: by this user's program (every whole save of the file marks the records of its
// earlier stopped saves), and by anyone's where the file system keeps extended attributes (a save
// writing into a file marks it as its own until it is done, so a later save's mark, or none, tells
// that the file was saved since).

#include "platform/core/FileIo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

// The extended attribute by which a save writing into a file marks it as its own until it is done
// (OldBytes::Arm): a file written whole carries none, and a new file never takes an old one's.
inline constexpr const char* kSaveMarkAttribute = "user.varosk.save";

// A copy of a file's old bytes left by a save that did not end, as its record tells.
struct KeptCopy {
    std::string file;   // the file the save wrote into
    std::string copy;   // the copy of its old bytes
    std::string record; // the record that ties them
    // The copy and the record as they were found: only these very files are put back or removed,
    // never another file put at their names since.
    FileIdentity copyIdentity;
    FileIdentity recordIdentity;
    // What the record holds of the file and the copy: the file's origin, the copy's length and hash.
    FileOrigin fileOrigin;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    // Whether the copy is the very one its save made.
    bool confirmed = false;
    // Whether it is offered back, or only told, with where it is, and why.
    enum class State {
        Offered,     // confirmed, and its file as the stopped save left it
        Unconfirmed, // not the very copy its save made, or a record of an older version that cannot tell
        AnotherFile, // its file was removed, or made anew at its name, since
        SavedSince,  // its file has been saved whole since
    };
    State state = State::Unconfirmed;
};

// The user's own folder for the copies and their records: "varosk/kept" in $XDG_STATE_HOME
// (~/.local/state when that is not set or not absolute). It is used only where it is a folder of the
// user's that nobody else may write, below folders nobody else may rename it out of.
std::string KeptCopyFolder();

// The copies that stopped saves left: those recorded in the user's folder and, for a file named, only
// that file's, and those beside it where its folder is one nobody else may write. A record is outside
// input: one that does not read as this program writes them, or that is not this program's for the
// user, or whose save may still be running (a process of this system that is alive, or of another
// system), is passed over and left as it is; one of an earlier boot of this very machine (a power
// cut, a crash of the system), which the record tells by the machine's id, counts. A confirmed copy
// whose file holds its bytes again is removed with its record, for nothing would be lost; a record
// whose copy is gone goes too. A record of an ended process that was never written, and a copy that
// no record names (a save stopped before its first write into its file), go. What is left is
// answered: the copies to be offered back, and the others, to be told (KeptCopy::State).
std::vector<KeptCopy> FindKeptCopies(const std::string& file = {});

// Puts the kept bytes back as the file's own through the one writer (the file keeps its mode, group
// and owner), into the very file they were kept for, then removes the copy and its record. The writer
// keeps no copy of the bytes it writes over (they are the stopped save's torn ones): the copy and its
// record stay until the file holds the kept bytes on the disk, so a put-back stopped at any moment
// leaves the same copy to offer again. On failure its error, also carried (SetFileError); both stay.
// A copy that is no longer the confirmed one found (another file at its name, other bytes) is told as
// missing, and a file name that now leads elsewhere (a link, another file) as such: nothing is
// written.
std::error_code PutKeptCopyBack(const KeptCopy& kept);
// Removes the copy and its record: the user keeps the file as it is. A name that now stands for
// another file than the one found is left as it is.
std::error_code DropKeptCopy(const KeptCopy& kept);

// After a whole save of the file (`path`, absolute): the copies that earlier stopped saves of it left
// are no longer its old contents, and are told, not offered, from now on.
void MarkKeptCopiesSavedSince(const std::string& path);

// The writer's side: the copy made of a file before it is written in place.
class OldBytes {
public:
    OldBytes() = default;
    OldBytes(const OldBytes&) = delete;
    OldBytes& operator=(const OldBytes&) = delete;
    // Left as it is: what a failure left on the disk is the user's.
    ~OldBytes() = default;

    // Copies the first `size` bytes of the open file (`path`, absolute) into a new copy in the user's
    // folder (KeptCopyFolder), or beside the file where that cannot be used and nobody else may write
    // the file's folder; where neither, nothing is made (KeepFailure says why). The copy and its
    // record are made first (the record empty), then the bytes are copied and the copy synced. A copy
    // that cannot be made whole (no room) leaves nothing and answers why. Until Arm, a stop leaves
    // only what the next start removes: the file is untouched.
    std::error_code Keep(int file, const std::string& path, std::uintmax_t size);
    // Right before the first byte is written into the file (open as `file`): marks the file as this
    // save's where the file system keeps extended attributes, and writes the record with what it
    // holds of the file and the copy; both are on the disk (record and folder synced) when this
    // answers.
    std::error_code Arm(int file);
    // After Arm, where the save ends with the file's bytes as they were (never written, or put back):
    // the file gets back the mark it had before, so an earlier stopped save's copy is still its own.
    void Disarm(int file);
    // Writes the kept bytes back over the file's start from the very copy this made (the descriptor
    // it wrote them through), cuts the file to their length and syncs it.
    std::error_code PutBack(int file) const;
    // The copy and its record go: the file holds whole bytes again. Where the copy is gone or its name
    // stands for another file now, that file is left as it is and the error says so (RemoveFailure).
    std::error_code Remove();

    // The reason told for a save refused since no copy could be made (the file untouched), for one
    // whose old bytes could not be put back (the file may be damaged; where the copy is), and for one
    // whose copy was no longer there to remove when it ended.
    std::string KeepFailure(std::error_code error, const std::string& file) const;
    std::string PutBackFailure(std::error_code error, const std::string& file) const;
    std::string RemoveFailure(const std::string& file) const;

private:
    void Forget();

    OwnedFd m_folder;   // where the copy and its record are
    OwnedFd m_copyFile; // the copy, open from its making to its removal
    std::string m_name; // the copy's name in the folder; the record's adds kRecordEnding
    std::string m_copy; // the copy's path
    std::string m_path; // the file's
    std::uint64_t m_hash = 0;
    FileIdentity m_copyIdentity;
    FileIdentity m_recordIdentity;
    std::uintmax_t m_size = 0;
    OwnedFd m_record;
    bool m_marked = false;                   // Arm put its mark on the file
    std::optional<std::string> m_markBefore; // the file's mark then: none where it had none
    bool m_noPlace = false;   // no folder nobody else may write could take the copy
    std::string m_whyNoPlace; // why the user's own folder could not be used
    std::string m_tried;      // the folder where the copy was to be made
};

} // namespace plat
