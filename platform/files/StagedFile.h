#pragma once
// The new file of a write until it takes the target's place, and the names of those files where the
// file system has no unnamed ones.

#include "platform/files/FileWriter.h"

#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>

namespace plat {

// The new file of a write until it takes the target's place, in the target's folder (open as
// `folder`, which outlives it): unnamed where the file system has such files, otherwise under a short
// name of its own (so the rename stays within one file system and a target whose name is as long as
// the system allows can still be replaced). Whatever is left of it goes when it is dropped.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile() { Drop(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the file in the folder. With `mayName` false (others may rename files in the folder, and
    // so take any name it gives the file on the way), a file system without unnamed files is left
    // with "Operation not supported".
    std::error_code Create(int folder, mode_t mode, bool mayName = true);

    // Nothing of the file left.
    void Drop();

    int Descriptor() const { return m_fd; }
    // Gives the file the owner, group, extended attributes (the access ACL among them) and mode of
    // the old one (`oldName` in the folder) as far as the file system keeps them and the user may set
    // them; whether it then has the old one's owner, gives everyone the same rights as the old one
    // and has the same special mode bits and attributes (GiveRightsOf).
    bool TakeOver(const std::string& oldName, const struct stat& old);

    // The data on the disk and the file closed.
    std::error_code Finish();

    // Puts the file in the target's place; with NeverOver only where no file is. Done only where the
    // name shows this very file then; where it shows another one, `reason` says so.
    std::error_code PutInPlace(const std::string& target, const std::string& whole, ReplaceMode mode,
                               std::string& reason);
    // The file as the name showed it once put in place.
    const struct stat& Placed() const { return m_placed; }

private:
    std::error_code Place(const std::string& target, ReplaceMode mode);

    // A new file under a name of its own in the folder.
    std::error_code CreateNamed(mode_t mode, int& fd, std::string& named) const;

    // Gives the unnamed file the name.
    int Link(const std::string& name) const;

    // The named file to a free name, never over a file there, the ways WriteUserFile tells of
    // NeverOver: a rename that refuses to replace, a second link, or a claim of the name held open
    // over the rename.
    std::error_code PutNamedWhereFree(const std::string& target);

    // Puts the bytes another program wrote into the claim back at the name, in place of this
    // writer's file, unless that file has changed since it took the name (then what is there now
    // is the newer write). The bytes go into a new file of their own first, so a kill leaves either
    // file whole.
    void GiveClaimBack(const std::string& target, int claim, const struct stat& ours) const;

    int m_folder = -1;
    std::string m_name; // where the file has a name of its own
    int m_fd = -1;
    bool m_mayName = true;
    bool m_named = false;
    struct stat m_written {}; // the file once written
    struct stat m_placed {};  // the file as the name showed it once put in place
};

// Removes what writes of this program on this system left in the open folder when they were killed:
// the user's own files under the writer's names, of processes that are gone. A file of a process that
// still runs (or that this one may not ask about), of another system (another host, another
// container), or of anyone else, is left as it is.
void RemoveLeftovers(int folder);

} // namespace plat
