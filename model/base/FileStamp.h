#pragma once
// What a file held when its owner last read or wrote it, so that a save never writes over what
// someone else wrote there since (another program, another copy of this one, another window on the
// same file) without asking. Used by the open processes and layouts, the databases and the
// settings files.
//
// A stamp is taken after every read that succeeded and after every write (Renew). Before a save
// over the file, its owner asks MayWriteOver: the file is the one it read or wrote when it still
// holds the same bytes (a file only touched is unchanged). A file that is gone may be written, as
// may one the owner never read; when what is on disk cannot be told (its folder cannot be read),
// the write goes ahead and fails or not as it would have.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The contents of a file at one moment: whether it was there and, when it was, its size and a hash
// of its bytes.
struct FileStamp {
    bool present = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;

    // The stamp of the file as it is now; empty when that cannot be told (its folder cannot be
    // searched, it is no regular file, or it cannot be opened for reading).
    static std::optional<FileStamp> Of(const std::string& path);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamps of the files one owner read or wrote, by path.
class FileStamps {
public:
    // Takes the stamp of the file as it is now, after a read that succeeded or a write; a file that
    // is not there is remembered as missing. What cannot be told is forgotten.
    void Renew(const std::string& path);
    void Forget(const std::string& path);
    // After a load: one that read the file renews its stamp; one that failed keeps only the fact
    // that the file is not there, since what it holds otherwise was never taken in.
    void RenewAfterLoad(const std::string& path, bool read);
    // The file at `to` is a byte copy of the one at `from` (renamed or duplicated): it carries the
    // stamp `from` had, so a change made to the original before the copy is still seen.
    void Transfer(const std::string& from, const std::string& to);
    // Whether the file holds something else than at its last stamp: false for a path without one,
    // a file that is gone, or one that cannot be looked at.
    bool ChangedOnDisk(const std::string& path) const;
    // Whether a write over the file may go ahead: when it changed since its stamp, the user is asked
    // (Yes/No, naming the file; No is the default).
    bool MayWriteOver(const std::string& path) const;

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
    };
    const Entry* Find(const std::string& path) const;

    std::vector<Entry> m_entries;
};

// Tells the user, after No to MayWriteOver, that the values of the window that was to save them are
// not saved and stay in it (OK asks again, Cancel drops them).
void TellNotWrittenOver(const std::string& path);
