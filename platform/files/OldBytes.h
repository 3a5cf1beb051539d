#pragma once
// The writer's side of the copies of a file's old bytes: a save that writes into the file itself
// keeps a plain copy of the bytes it writes over until its new bytes are on the disk, with a record
// of what the file held and what the save writes (KeptRecord), so a kill or a power cut in the
// middle leaves the old file, the new one, or a mix of both beside a whole copy of the old, which
// the next start offers back (FindKeptCopies).

#include "platform/files/FileIo.h"
#include "platform/files/KeptRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// Cuts the open file, written into in place, where its bytes end (`size`), whatever its length is
// now, and syncs it. Where it is longer, the rest of the page the cut falls in is zeroed and synced
// first, so a stop at any moment leaves a state the record tells (KeptRecord.h lists them).
std::error_code CutFileAt(int file, std::uintmax_t size);

class OldBytes {
public:
    OldBytes() = default;
    OldBytes(const OldBytes&) = delete;
    OldBytes& operator=(const OldBytes&) = delete;
    // Left as it is: what a failure left on the disk is the user's.
    ~OldBytes() = default;

    // Keeps the first `size` bytes of the open file (`path`, absolute) for the save: copied into a new
    // copy in the user's folder (KeptCopyFolder), or beside the file where that cannot be used and
    // nobody else may write the file's folder; where neither, nothing is made (KeepFailure says why).
    // The copy and its record are made first (the record empty), then the bytes are copied and the
    // copy synced. A copy that cannot be made whole (no room) leaves nothing and answers why. Where an
    // earlier stopped save of the file left a copy and the file holds a mix that save could have left,
    // that copy holds the file's old contents: it is taken as this save's, and no copy is made of the
    // torn bytes (they are kept in memory, to be written back after a failure). Until Arm, a stop
    // leaves only what the next start removes: the file is untouched.
    std::error_code Keep(int file, const std::string& path, std::uintmax_t size);
    // Right before the first byte of `written` goes into the file (open as `file`): writes the record
    // of what the file holds and what the save writes, and takes over an earlier save's copy where
    // Keep found one; on the disk (record and folder synced) when this answers.
    std::error_code Arm(std::string_view written);
    // Writes the bytes the file held before this save back over its start, cuts the file to their
    // length (CutFileAt) and syncs it: from the very copy this made (the descriptor it wrote them
    // through), or the torn bytes of an earlier stopped save that Keep found.
    std::error_code Undo(int file) const;
    // The copy and its record go: the file holds whole bytes again. Where the copy is gone or its name
    // stands for another file now, that file is left as it is and the error says so (RemoveFailure).
    std::error_code Remove();
    // After Undo: the file holds what it held before this save. A copy of whole old bytes goes; one
    // taken over from an earlier stopped save stays with this save's record, which names the torn
    // bytes the file holds again, so the next start offers it as before.
    void Undone();
    // The user has been told where the copy is (a save refused once its copy was armed): the record is
    // kept, but no later start tells of it again.
    void Told();

    // Where the copy is.
    const std::string& CopyPath() const { return m_copy; }
    // The reason told for a save refused since no copy could be made (the file untouched), for one
    // whose old bytes could not be written back (the file may be damaged; where the copy is), and for
    // one whose copy was no longer there to remove when it ended.
    std::string KeepFailure(std::error_code error, const std::string& file) const;
    std::string UndoFailure(std::error_code error, const std::string& file) const;
    std::string RemoveFailure(const std::string& file) const;

private:
    void Forget();
    // Where an earlier stopped save of the file left a copy whose file holds a mix it could have
    // left: takes it as this save's old contents.
    bool TakeEarlierCopy(int file, const std::string& path);

    OwnedFd m_folder;    // where the copy and its record are
    OwnedFd m_copyFile;  // the copy, open from its making to its removal
    std::string m_name;  // the copy's name in the folder; the record's adds kRecordEnding
    std::string m_copy;  // the copy's path, kept for what is told once the copy went
    std::string m_path;  // the file's
    KeptRecord m_record; // what the record is to hold, once armed
    FileIdentity m_copyIdentity;
    FileIdentity m_recordIdentity;
    OwnedFd m_recordFile;
    // Where this save writes over the torn bytes of an earlier stopped save: its copy's name, its
    // record's, and the torn bytes.
    std::string m_earlierName;
    std::string m_earlierRecord;
    FileIdentity m_earlierRecordIdentity;
    std::optional<std::string> m_torn;
    bool m_noPlace = false;     // no folder nobody else may write could take the copy
    std::string m_whyNoPlace;   // why the user's own folder could not be used
    std::string m_whyNotBeside; // why the file's folder could not be used
    std::string m_beside;       // the file's folder, where it was tried
    std::string m_tried;        // the folder where the copy was to be made
};

} // namespace plat
