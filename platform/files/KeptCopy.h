#pragma once
// The copies of files' old bytes that stopped saves left (OldBytes), found again and offered back:
// a copy is offered only while its file holds a mix of old and new bytes that its save could have
// left (KeptRecord), and put back only into a file that still holds such a mix once the writer holds
// it. A file that holds the new bytes whole or the old ones whole needs nothing: the copy goes
// unasked. Anything else (saved since by anyone, with any program, on any file system, or another
// file at the name) is told once, with where the copy is, and never written into (FindKeptCopies).
//
// The copies and their records stand only where nobody but the user may write or rename (OwnFolder):
// the user's own folder for them, and where that cannot be used, beside the file in a folder of the
// user's that nobody else may write. They are read only from there; nothing found elsewhere is
// offered, put back or removed. There too a copy or record counts as this program's only where it
// made it for the user who runs it (OfThisUserAlone), and a copy only where its bytes are those its
// record names; a copy that cannot be confirmed so is told, never offered back.

#include "platform/files/FileIo.h"
#include "platform/files/KeptRecord.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

// A copy of a file's old bytes left by a save that did not end, as its record tells.
struct KeptCopy {
    std::string file;   // the file the save wrote into (empty where its record does not read)
    std::string copy;   // the copy of its old bytes
    std::string record; // the record that ties them
    // The copy and the record as they were found: only these very files are put back, renamed or
    // removed, never another file put at their names since.
    FileIdentity copyIdentity;
    FileIdentity recordIdentity;
    // What the record holds, where it is of this program's form.
    std::optional<KeptRecord> held;
    // What the file held when it was looked at and found to be offered: the copy goes on No only while
    // the file still holds this, or the old or new bytes whole.
    BytesPrint offered;
    // Whether it is offered back, or only told, with where it is, and why.
    enum class State {
        Offered,     // confirmed, and its file holds a mix its save could have left
        Unconfirmed, // not the very copy its save made, or a record of an older form that cannot tell
        Other,       // its file holds anything else: saved since, or another file
        Unreadable,  // its record is the user's, but of no form of this program's, or longer than a
                     // record of its copy can be: which file it is of is not known
    };
    State state = State::Unconfirmed;
};

// The copies that stopped saves left: those recorded in the user's folder and, for a file named, only
// that file's, and those beside it where its folder is one nobody else may write. A folder that
// cannot be listed now is looked at again later. A record is outside input: one that is not this
// program's for the user, or whose save may still be running (a process of this system that is
// alive, or of another system), is passed over and left as it is; one of an earlier boot of this
// very machine (a power cut, a crash of the system), which the record tells by the machine's id,
// counts. A record of the user's that does not read as any form of this program's, or is longer than
// a record of its copy can be, is answered to be told once (Unreadable). A copy whose file cannot be
// reached or read now (its disk is not mounted, its folder is away, no access), or that another copy
// of the program holds, is passed over without a word and looked at again at the next start or open.
// A confirmed copy whose file holds the new bytes whole or its old bytes whole is removed with its
// record once those bytes are on the disk (synced through the descriptor they were read by), for
// nothing would be lost; a record whose copy is gone goes too. A record of an ended process that was
// never written, and a copy that no record names (a save stopped before its first write into its
// file), go. A record the user has been told of already is looked at again too, quietly: its copy is
// offered where its file holds a mix its save could have left again, goes where it holds whole bytes,
// and is never told again. What is left is answered: the copies to be offered back, and the others,
// to be told (KeptCopy::State).
std::vector<KeptCopy> FindKeptCopies(const std::string& file = {});

// What a put-back or a removal of a kept copy ended with.
struct KeptCopyEnd {
    enum class What {
        Done,
        Failed,      // the system's reason is carried (SetFileError); the copy and its record stay
        CopyGone,    // the copy is gone, or is another file now: nothing was done
        FileChanged, // the file holds neither what it held when offered nor the old or new bytes
                     // whole now, or cannot be read: the copy and its record stay
    };
    What what = What::Done;
    // Where the copy is gone or the file changed, or a put-back failed once it wrote into the file:
    // what the file holds now; none where it cannot be read now (or, Failed, was not written into).
    std::optional<FileHolds> fileHolds;
};

// Puts the kept bytes back as the file's own through the one writer (the file keeps its mode, group
// and owner), into the file at the record's name once the writer holds it and finds it still holding
// a mix its stopped save could have left (or its old bytes), then removes the copy and its record.
// The writer keeps no copy of the bytes it writes over (they are the stopped save's torn ones): the
// copy and its record stay until the file holds the kept bytes on the disk, so a restore stopped at
// any moment leaves the same copy to offer again. A copy that is no longer the confirmed one found
// (gone, another file at its name, other bytes) is CopyGone; a file that now holds anything else, or
// a name that leads elsewhere (a link), is no longer the file whose save was interrupted: nothing is
// written (Failed, with that reason carried). A failure once the file was written into (its sync,
// the copy's removal) is Failed with what the file holds now.
KeptCopyEnd RestoreKeptCopy(const KeptCopy& kept);
// Removes the copy and its record: the user keeps the file as it is. The file is looked at again
// under a shared hold, as the offer looked at it: the copy goes only where the file still holds what
// it held when offered, or the old or new bytes whole, and once those are on the disk; otherwise both
// stay (FileChanged). A copy that is gone or another file now is CopyGone.
KeptCopyEnd DropKeptCopy(const KeptCopy& kept);
// The user has been told of the copy, with where it is: no later start tells of it again. The copy
// and its record stay for the user.
void KeptCopyTold(const KeptCopy& kept);

} // namespace plat
