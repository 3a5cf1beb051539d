#pragma once
// The old bytes of a file that a save writes into the file itself, kept in a plain copy of their
// own until the new bytes are on the disk: a kill or a power cut in the middle of such a write then
// leaves the old file, the new one, or a mix of both beside a whole copy of the old. A record ties
// the copy to its file, so the copy left by a save that was stopped is found again (FindKeptCopies)
// and put back or dropped as the user says; nothing finds it removed unasked unless it holds nothing
// the file lacks.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

// A copy of a file's old bytes left by a save that did not end, as its record tells.
struct KeptCopy {
    std::string file;   // the file the save wrote into
    std::string copy;   // the copy of its old bytes
    std::string record; // the record that ties them
};

// The user's own folder for the copies and their records: "varosk/kept" in $XDG_STATE_HOME
// (~/.local/state when that is not set or not absolute). The records go there, and the copies too
// where the file's own folder may not be written.
std::string KeptCopyFolder();

// The copies that stopped saves left: those recorded in the user's folder and, for a file named,
// only that file's, and those recorded beside it as well. A record is outside input: one that does
// not read as this program writes them, or that is not the user's, is passed over. A copy whose save
// stopped before the file was touched (the copy short of its recorded length) or whose file holds
// its bytes again is removed with its record, for nothing would be lost; the copy of a save that is
// still running (a process of this system that is alive, or of another system) is left to it.
std::vector<KeptCopy> FindKeptCopies(const std::string& file = {});

// Puts the kept bytes back as the file's own through the one writer (the file keeps its mode, group
// and owner), then removes the copy and its record. On failure its error, also carried
// (SetFileError); both stay.
std::error_code PutKeptCopyBack(const KeptCopy& kept);
// Removes the copy and its record: the user keeps the file as it is.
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
    // in KeptCopyFolder(). Its record is written first and the copy after it; both are on the disk
    // (files and folders synced) when this answers. A copy that cannot be made whole (no room, no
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
