#pragma once
// The record that ties a copy of a file's old bytes to the file and to the save that was writing it,
// and what the file holds as the record tells it: the new bytes whole (the save had ended), the old
// bytes whole, a mix of them that the stopped save could have left, or anything else (saved since
// by anyone, with any program, on any file system, or another file). The bytes decide, piece by
// piece, so no name, number, mark or time the file system may or may not keep counts.
//
// Also where records and their copies stand and how they are read back, told of and removed: what
// the writer (OldBytes) and the finder of stopped saves' copies (KeptCopy) share.

#include "platform/files/FileIo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace plat {

// Every copy and record starts so; a record is named after its copy, with one of these endings.
inline constexpr std::string_view kKeptPrefix = ".~varosk-kept-";
inline constexpr std::string_view kRecordEnding = ".record";
// A record while it is written, before it takes the empty record's place.
inline constexpr std::string_view kWritingEnding = "~";
// A record whose copy the user has been told of, with where it is: it is looked at again quietly,
// and offered only where its file holds a mix its save could have left again.
inline constexpr std::string_view kToldEnding = ".told";
// The same, as an older form of this program named it.
inline constexpr std::string_view kOlderToldEnding = ".saved";
// Every ending a record may have.
inline constexpr std::string_view kRecordEndings[] = {kRecordEnding, kToldEnding, kOlderToldEnding};

// The pieces a file is compared in: what a kill or a power cut in the middle of a write can leave
// is whole pages of the old bytes and of the new (a write ends on a page of the file, and a disk
// keeps pages whole), so a piece is a page, or the part of one before a length the file had.
inline constexpr std::uintmax_t kPieceBytes = 4096;

// What a save in place stopped at each of its steps leaves in its file, as the writer orders them
// (WriteInPlace, CutFileAt):
//
//   step                                  a kill there leaves            a power failure there leaves
//   1. the part past the old end written  the old bytes, and new ones    the same; its length the old
//      (a file to get longer)             past them to a page's end or   one, a page's end past it or
//                                         the new end                    the new one, each page past
//                                                                        the old end new or zeros
//   2. the new bytes written over the     each page old or new           the same, the pages past the
//      old ones                                                          old end new or zeros
//   3. the rest of the page the new       the new bytes, zeros to that   each page as before the step
//      bytes end in zeroed, and synced    page's end, the old bytes      or as after it
//      (a file to get shorter)            after them
//   4. the file cut where the new bytes   the new bytes whole            the same, or as after 3, its
//      end, and synced                                                   zeros on to the end of a
//                                                                        block larger than a page
//
// Bytes written back after a failure, and a copy put back, go the same way: they stand for the new
// bytes there, and what the file held for the old. A cut zeroes the rest of the block it falls in,
// which a disk may hold before the shorter length (ext4, and XFS and btrfs without copy-on-write):
// step 3 puts those zeros on the disk first, so no piece holds zeros and other bytes. An earlier
// order of the writer cut the file without step 3: a power failure during that cut's sync left the
// new bytes, zeros to the end of the block the cut fell in (of any size a file system uses, 512
// bytes to a page), and past them what the disk held there, at the longer length; where that is the
// old bytes, the copy shows them.

// The smallest block a file system uses.
inline constexpr std::uintmax_t kSmallestBlock = 512;

// One state of a file's bytes: its length and the hash of each of its pieces.
struct BytesPrint {
    std::uintmax_t size = 0;
    std::vector<std::uint64_t> pieces;
    bool operator==(const BytesPrint&) const = default;
};

// What a file holds as the record tells it.
enum class FileHolds {
    Written, // the bytes the save was writing, whole: it had ended
    Old,     // the old bytes whole: it had not begun, or they were written back
    Mix,     // a mix of the states the record names that the stopped save could have left: its
             // length one of theirs or a page's end between them, each piece one of theirs, or zeros
             // past the shortest of their lengths (a length on the disk before its bytes), or zeros
             // from one of their lengths to the end of a block, the old bytes after them within a
             // piece
    Other,   // anything else
};

// What a file held when it was looked at: as the record tells it, and its print in the record's
// pieces (empty where its length alone told it was none of the record's states).
struct FileLook {
    FileHolds holds = FileHolds::Other;
    BytesPrint print;
};

// What a record of any form says of whose it is and where its file and copy are.
struct RecordSays {
    std::string mark;    // the process of the save (ProcessMark)
    long process = 0;    // its number
    std::string machine; // the id of the machine it ran on (MachineId), empty where it had none
    std::string file;    // the file it was writing into: absolute, without "." and ".." steps
    // The copy: its name in the record's folder in a record of this program's form; its path in a
    // record of an older form that names one (its first form), else empty; its path once found.
    std::string copy;
};

// A record as this program writes and reads it, each field by its name.
struct KeptRecord : RecordSays {
    BytesPrint old; // the file's old bytes, which the copy holds
    // What the file held when the save began where an earlier stopped save had left it torn: the
    // copy is that save's, of the bytes before both.
    std::vector<BytesPrint> between;
    BytesPrint written; // what the save was writing

    // The ends of the pieces the prints are taken in: every page, and every length a print has.
    std::vector<std::uintmax_t> Cuts() const;
    // The record's bytes, and a record read back from them; none where they are not this program's
    // form of a record. The bytes are outside input: every field is checked before anything is sized
    // from it, each print's count of pieces against the count its length gives among the others', so
    // a record claiming a length of petabytes is refused at once rather than cut.
    std::string Bytes() const;
    static std::optional<KeptRecord> Read(std::string_view bytes);
    // What the open file (read through the writer's calls from its start) holds as this record tells
    // it. Its length is looked at before its pieces are cut, and no more of it is read than the
    // longest state. `copy`, where given, is the confirmed copy, open: old bytes past a cut's zeros
    // within a piece are compared with its bytes, as the record holds no print of part of a piece.
    // None where either cannot be read now.
    std::optional<FileLook> LookAtFile(int file, int copy = -1) const;
};

// A record of an older form of this program's, which named neither what its save was writing nor
// every state it left, and so can tell nothing of its file: its copy is told, never offered.
struct OlderRecord : RecordSays {
    static std::optional<OlderRecord> Read(std::string_view bytes);
};

// The prints of bytes in the pieces the cuts make: of bytes in memory, and of the open file read
// from its start, of no more than `most` of its bytes (the error of the read that failed).
BytesPrint PrintOf(std::string_view bytes, const std::vector<std::uintmax_t>& cuts);
std::error_code PrintOf(int file, const std::vector<std::uintmax_t>& cuts, BytesPrint& print,
                        std::uintmax_t most = UINTMAX_MAX);
// The cuts of prints of bytes of these lengths.
std::vector<std::uintmax_t> CutsOf(const std::vector<std::uintmax_t>& sizes);

// Whether the name is a record's (a told one's too), and whether it is a told one's.
bool IsRecordName(std::string_view name);
bool IsToldName(std::string_view name);
// The name of the copy a record is named after.
std::string CopyNameOf(const std::string& record);
// The name (or path) a record takes once the user has been told of its copy.
std::string ToldNameOf(const std::string& record);

// The folders where copies and records of the file (any file, where none is named) may stand: the
// user's own, and beside the file.
std::vector<std::filesystem::path> FoldersOfCopies(const std::string& file);

// A record as read from its folder, before it is believed: of this program's form, or of an older
// one that can tell nothing of its file (which is told once, with where its copy is).
struct FoundRecord : RecordSays {
    std::optional<KeptRecord> record;
    FileIdentity identity; // the record itself as it was read
};
enum class RecordRead {
    Read,       // of this program's form, naming the copy of its own name, or of an older form
    Unreadable, // the user's own, but of no form of this program's, or longer than a record of its
                // copy can be: told once, with where it is
    PassedOver, // not the user's alone (OfThisUserAlone), empty (a save that was about to write
                // it), or not to be read now: looked at again later
};
// Reads the record of the name in the open folder. A record holds a few paths and, for each state of
// the file, a hash of each page: its length is bounded by a limit that grows with its copy's, so
// a stopped save of a file of gigabytes still reads and nothing longer is read. It is read no
// further than bytes that cannot be a record (a first field that is no form of one, more fields
// than a form has), so anything else costs a block whatever its length.
RecordRead ReadRecord(int folder, const std::filesystem::path& folderPath, const std::string& name,
                      FoundRecord& read);
// Whether the save that wrote the record may still be running: only a process of this system (this
// boot, this process-id namespace) that has ended, a process of an earlier boot of this machine, or
// this process, is known not to write any more; a record of another system, or one whose mark does
// not name its own process, is left to its own.
bool SaveMayRun(const FoundRecord& read);

// The copy of the record, opened, where it is the very copy its record names: the user's alone, of
// the length the record names (looked at before a byte of it is read) and holding the old bytes the
// record names. Where it is not, `error` says so: "No such file or directory" where nothing is
// there, another error where something else is.
OwnedFd ConfirmedCopy(int folder, const std::string& name, const KeptRecord& record, struct stat& status,
                      std::error_code& error);

// The user has been told of the copy of the record (a record of the name in the open folder, a
// folder of the user's alone, where the name still shows that very file): it takes a told name,
// renamed and never written over, so a stop leaves it whole under either name.
void MarkRecordTold(int folder, const std::string& record, const FileIdentity& identity);
// Removes the copy (where one is named) and then its record from the open folder, each only where
// its name still shows the very file found (RemoveIfStill), and syncs the folder. A copy that is gone
// or another file now takes its record with it (the record ties nothing then); one that could not be
// removed for another reason keeps it. The copy's error: a record left behind is removed by the next
// start, which finds its copy gone.
std::error_code RemoveCopyAndRecord(int folder, const std::string& copy, const FileIdentity& copyIdentity,
                                    const std::string& record, const FileIdentity& recordIdentity);

} // namespace plat
