#pragma once
// A file a save holds against the saves of other copies of the program, and the reads of a file
// that go through the descriptor that holds it.

#include "platform/core/FileIo.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// Where another program kept changing a file while a save looked at it (62994): the save is given
// up, and the file stays as that program left it.
constexpr unsigned kChangedWhileSaved = 62994;
// Another copy of the program holds the file a save is to write: wait again, or give the save up.
constexpr unsigned kAnotherCopySaves = 63003;
// The name no longer stands for the file whose old bytes are to be put back.
constexpr unsigned kNotThatFile = 63004;
// The name shows another file than the one the save wrote: it is not saved.
constexpr unsigned kNameTaken = 63005;
// The name shows something that is not a file (a named pipe, a device).
constexpr unsigned kNotAFile = 63008;
// How often a save looks at the file, copies it (in place) and asks the consents before it gives up.
constexpr int kLookRounds = 3;
// How long a save waits for another copy's hold on the file before it asks the user.
constexpr std::chrono::seconds kQuietWait{3};

// Hands the file's bytes from its start to `each`, a block at a time, through the writer's reads
// (FileSystemCalls): the file may be one a save holds.
std::error_code ReadBlocks(int file, const std::function<std::error_code(std::string_view)>& each);
// Reads the whole file.
std::error_code ReadAll(int file, std::string& bytes);

// A file a save holds against the saves of other copies of the program, by its lock where the file
// system has locks. The lock is the file's, not its name's, so every name of a file with several is
// held. While held, the file is read and written only through this descriptor.
class FileHold {
public:
    FileHold() = default;
    ~FileHold() { Let(); }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    int Descriptor() const { return m_fd.Get(); }
    // Opens the file the name shows and holds it, once it is still the file the name shows: another
    // copy that replaced it while this one waited left the name to a new file, which is opened and
    // held then. With `origin`, only that very file, its name no link: another one, or one made
    // anew at its name, is told (kNotThatFile). `reason` is what the user is told where the error
    // alone would not say it.
    std::error_code Open(const std::filesystem::path& target, int flags,
                         const std::optional<FileOrigin>& origin, std::string& reason);

    // Holds the open file again (or first): waits a few seconds at most for another copy that holds
    // it, then asks the user whether to wait again; Cancel gives the save up (WriteDeclined). A file
    // system without locks (NFS without its lock service, some FUSE ones) is held without.
    std::error_code Take(const std::filesystem::path& target);

    // Lets other copies of the program have the file; the descriptor stays open.
    void Let();

    // Whether the name shows the held file (a link followed unless `asLink`).
    bool NameShowsIt(const std::filesystem::path& target, bool asLink) const;

private:
    std::error_code Hold(bool locked);


    std::error_code NotThatFile(const std::filesystem::path& target, std::string& reason);

    OwnedFd m_fd;
    bool m_held = false;
    bool m_locked = false;
};

} // namespace plat
