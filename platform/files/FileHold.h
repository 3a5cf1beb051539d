#pragma once
// A file held against the saves of other copies of the program, and the reads of a file that go
// through the descriptor that holds it: a save holds its file alone while it copies and writes it, a
// read shares its hold with other reads, so a load or a save's look never meets another copy's save
// half written.

#include "platform/files/FileIo.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// How often a save looks at the file, copies it (in place) and asks the consents before it gives up.
constexpr int kLookRounds = 3;
// How long a save or a read waits for another copy's hold on the file before it asks the user.
constexpr std::chrono::seconds kQuietWait{3};

// A file held against the saves of other copies of the program, by its lock where the file system
// has locks. The lock is the file's, not its name's, so every name of a file with several is held.
// While held, the file is read and written only through this descriptor.
class FileHold {
public:
    FileHold() = default;
    ~FileHold() { Let(); }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    int Descriptor() const { return m_fd.Get(); }
    // Opens the file the name shows in the open folder (a link there is not followed) and holds it
    // alone, once it is still the file the name shows: another copy that replaced it while this one
    // waited left the name to a new file, which is opened and held then. `whole` names the file in
    // what the user is asked or told; `reason` is what the user is told where the error alone would
    // not say it.
    std::error_code Open(int folder, const std::string& name, const std::string& whole, int flags,
                         std::string& reason);

    // Opens the file of the name in the open folder (AT_FDCWD: the name is a path, a link followed;
    // otherwise a save's folder, where a link at the name is not) for reading, and holds it shared with
    // other reads (Take).
    std::error_code OpenToRead(int folder, const std::string& name, const std::string& whole, bool forRead);

    // Holds the open file again (or first), alone or `shared` with other reads: waits a few seconds
    // at most for another copy that holds it, then asks the user whether to wait again (the question
    // of a save, or of a read where `forRead`); Cancel gives the act up ("Operation canceled"; a save
    // also WriteDeclined). A file system without locks (NFS without its lock service, some FUSE ones)
    // is held without.
    std::error_code Take(const std::string& whole, bool shared = false, bool forRead = false);

    // Lets other copies of the program have the file; the descriptor stays open.
    void Let();

    // Whether the name in the open folder shows the held file, not through a link.
    bool NameShowsIt(int folder, const std::string& name) const;

private:
    std::error_code Hold(bool locked);

    OwnedFd m_fd;
    bool m_held = false;
    bool m_locked = false;
};

// Reads the file at the path a block at a time into `each` (which answers an error to stop): where
// this thread's writer holds that file, through the descriptor that holds it; otherwise through one
// of its own, held shared with other reads, so another copy of the program that saves the file
// meanwhile is waited for (and asked about after a few seconds, as a save does: Cancel is "Operation
// canceled"). Where a save's target is held for the path (SaveTarget), the name is read in that
// target's folder. `forSave`: the read of a save's check (its Cancel is WriteDeclined too). `status`
// (where given) receives what the opened file is. The error of the open or the read that failed, or
// of `each`.
std::error_code ReadFileAt(const std::string& path,
                           const std::function<std::error_code(std::string_view)>& each, bool forSave = false,
                           struct stat* status = nullptr);
// What the name of the path stands for (a link followed), in the folder of a save's target held for
// the path where there is one (a link there is what it stands for).
std::error_code StatusAt(const std::string& path, struct stat& status);

// Reads a user's file whole for a load, held shared as ReadFileAt does; a file longer than `most`
// bytes is not read ("File too large"). The file read is kept for TakeFileRead.
std::error_code ReadUserFile(const std::string& path, std::string& bytes, std::uintmax_t most = UINTMAX_MAX);
// The file the last load of the path on this thread read whole (ReadUserFile), as it was opened, with
// the length and hash of its bytes; taken once. What the load read is that file, whatever the name
// shows by the time it is looked at again (another account may put a file of theirs there at once).
std::optional<FileSeen> TakeFileRead(const std::string& path);

} // namespace plat
