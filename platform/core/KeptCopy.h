#pragma once
// The old bytes of a file that a save writes into the file itself, kept in a plain copy of their
// own until the new bytes are on the disk: a kill or a power cut in the middle of such a write then
// leaves the old file, the new one, or a mix of both beside a whole copy of the old. A record ties
// the copy to its file, so the copy left by a save that was stopped is found again (FindKeptCopies)
// and put back or dropped as the user says; nothing finds it removed unasked unless it holds nothing
// the file lacks. A copy or record counts as this program's only where it made it for the user who
// runs it: a regular file of theirs with a single name, that nobody else may write, and the copy the
// very one its record was written with. Anything else at such a name (another user may give a second
// name to a file of this user's that they may write, and write into it) is passed over and never
// removed.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

// Which file a name stood for when it was looked at.
struct FileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A copy of a file's old bytes left by a save that did not end, as its record tells.
struct KeptCopy {
    std::string file;   // the file the save wrote into
    std::string copy;   // the copy of its old bytes
    std::string record; // the record that ties them
    // The copy and the record as they were found: only these very files are put back or removed,
    // never another file put at their names since.
    FileIdentity copyIdentity;
    FileIdentity recordIdentity;
};

// The user's own folder for the copies and their records: "varosk/kept" in $XDG_STATE_HOME
// (~/.local/state when that is not set or not absolute). The records go there, and the copies too
// where the file's own folder may not be written.
std::string KeptCopyFolder();

// The copies that stopped saves left: those recorded in the user's folder and, for a file named,
// only that file's, and those recorded beside it as well. A record is outside input: one that does
// not read as this program writes them (a record of an older version, without its copy's device
// and inode, among them), or that is not this program's for the user, or whose copy is not, is
// passed over and left as it is. Only where the record and its copy are both this program's, a
// copy whose save stopped before the file was touched (the copy short of its recorded length) or
// whose file holds its bytes again is removed with its record, for nothing would be lost; a record
// whose copy is gone goes too. The copy of a save that may still be running (a process of this
// system that is alive, or of another system) is left to it; one of an earlier boot of this very
// machine (a power cut, a crash of the system), which the record tells by the machine's id, is
// offered. An empty record, and an empty copy that no record names, of a process that has ended,
// are what a save killed as it began them left: they go.
std::vector<KeptCopy> FindKeptCopies(const std::string& file = {});

// Puts the kept bytes back as the file's own through the one writer (the file keeps its mode, group
// and owner), then removes the copy and its record. On failure its error, also carried
// (SetFileError); both stay. A copy that is no longer the one found (another file at its name) is
// told as missing, and nothing is written.
std::error_code PutKeptCopyBack(const KeptCopy& kept);
// Removes the copy and its record: the user keeps the file as it is. A name that now stands for
// another file than the one found is left as it is.
std::error_code DropKeptCopy(const KeptCopy& kept);

// The writer's side: the copy made of a file before it is written in place.
class OldBytes {
public:
    OldBytes() = default;
    OldBytes(const OldBytes&) = delete;
    OldBytes& operator=(const OldBytes&) = delete;
    // Left as it is: what a failure left on the disk is the user's.
    ~OldBytes() = default;

    // Copies the first `size` bytes of the open file (`path`, absolute) into a new copy, read from
    // the file as they are written: in the file's folder where the user may write there, otherwise
    // in KeptCopyFolder(). The copy is made first (empty), then its record, which names its device
    // and inode, is written, and then the copy's bytes; both are on the disk (files and folders
    // synced) when this answers. A copy that cannot be made whole (no room, no
    // folder that takes it) leaves nothing and answers why.
    std::error_code Keep(int file, const std::string& path, std::uintmax_t size);
    // Writes the kept bytes back over the file's start, cuts it to their length and syncs it.
    std::error_code PutBack(int file) const;
    // The copy and its record go: the file holds whole bytes again.
    void Remove();
    const std::string& Copy() const { return m_copy; }

    // The reason told for a save refused since no copy could be made (the file untouched), and
    // for one whose old bytes could not be put back (the file may be damaged; where the copy is).
    static std::string KeepFailure(std::error_code error, const std::string& file);
    std::string PutBackFailure(std::error_code error, const std::string& file) const;

private:
    std::string m_copy;
    std::string m_record;
    std::uintmax_t m_size = 0;
};

} // namespace plat
