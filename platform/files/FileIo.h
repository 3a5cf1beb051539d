#pragma once

// What the writer of a user's file, its holds and its kept copies share of file handling: a
// descriptor closed at the end of its scope, the error of the last system call, which file a name
// stands for, the listing of a folder, a rename that never replaces, whole reads and writes, a hash
// of bytes, the syncs of a file's bytes and of a folder's names and the one meaning of "the same
// path". Every call goes through the writer's table of calls (WriterCalls).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace plat {

// Closes a descriptor at the end of its scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : m_fd(fd) {}
    ~OwnedFd();
    OwnedFd(OwnedFd&& other) noexcept : m_fd(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return m_fd; }
    // The descriptor, which the caller closes from now on.
    int Release();

private:
    int m_fd;
};

// The error of the system call that just failed (errno).
std::error_code SystemError();

// Which file a name stood for when it was looked at.
struct FileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& status);

// Whether the file is as it was when `before` was taken: the same file, of the same size, neither
// written nor its times or rights set since. The one meaning of "unchanged" for a file the writer
// looks at twice.
bool Unchanged(const struct stat& before, const struct stat& now);
// Whether what changed between the two looks is only the file's names or rights (a second link, a
// mode), not its bytes: the same file, size and modification time.
bool OnlyNamesOrRightsChanged(const struct stat& before, const struct stat& now);

// Whether the name in the open folder shows the file (`file`, as it was looked at once written), not
// through a link: the same inode. `renumbered`: the file had a name of its own and was renamed to
// this one, which some FUSE file systems answer with another inode number, so the same device, size
// and modification time tell it there. The one test of "the name still shows this very file".
// `shown` (where given) receives the file as the name shows it.
bool NameShows(int folder, const std::string& name, const struct stat& file, bool renumbered = false,
               struct stat* shown = nullptr);
bool NameShows(int folder, const std::string& name, const FileIdentity& file);
// Removes the name from the open folder where it still shows that very file, a regular file of one
// name. A name that is gone answers "No such file or directory"; one that shows another file now is
// left as it is and answers "File exists".
std::error_code RemoveIfStill(int folder, const std::string& name, const FileIdentity& identity);

// The names in the open folder that begin with the prefix, sorted: where the writer finds what it
// made under names of its own. A folder that cannot be listed now, or whose listing fails part way,
// answers its error and no names: it is looked at again later, never taken for an empty folder.
std::error_code NamesIn(int folder, std::string_view prefix, std::vector<std::string>& names);

// Gives the file `from` in the open folder the name `to` there, never in place of a file at `to`
// ("File exists"): by a rename that never replaces; where the file system has none (exFAT through
// FUSE answers "Invalid argument"), by a second link and the removal of the first name; where it has
// no links either, and only with `usersAlone` (nobody but the user may write the folder, so nobody
// can take the name in between), by a plain rename once the name is seen free. Otherwise "Operation
// not supported", and `from` keeps its name. The one such rename of the writer.
std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to, bool usersAlone);

// Writes every byte at the offset, going on after an interrupted or short write. A write that writes
// nothing (a file system that takes no more) is an error, not a reason to try for ever.
std::error_code WriteAt(int file, std::string_view bytes, off_t offset);
// Hands the file's bytes from `from` to its end, or the first `most` of them, to `each` (which
// answers an error to stop), a block at a time; the error of the read that failed, or of `each`.
// The one read loop of the writer.
std::error_code ReadFrom(int file, off_t from, const std::function<std::error_code(std::string_view)>& each,
                         std::uintmax_t most = UINTMAX_MAX);
// Reads the whole file, or (from `from`) no more than its first `most` bytes from there.
std::error_code ReadAll(int file, std::string& bytes, off_t from = 0, std::uintmax_t most = UINTMAX_MAX);

// A 64-bit hash of bytes, given in blocks of any size: a size alone misses an edit that keeps the
// length, and a modification time misses two writes within its granularity. Not a protection
// against someone who chooses the bytes; it tells a change, not an attack. Four words are taken at a
// time, each into a lane of its own, so a large file hashes at about the speed it is read.
class ContentHash {
public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    static constexpr std::size_t kBlock = 32;
    void AddBlock(const char* block);

    std::array<std::uint64_t, 4> m_lanes = {14695981039346656037ull, 0x9e3779b97f4a7c15ull,
                                            0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    std::array<char, kBlock> m_pending = {}; // the bytes of a block not yet whole
    std::size_t m_pendingBytes = 0;
    std::uint64_t m_length = 0;
};

// A file as a load read it or a save left it at its name: which file, as it was looked at then, and
// the length and hash (ContentHash) of the bytes read or written. What the user read or last saved is
// that file, whatever the name shows by the time it is looked at again.
struct FileSeen {
    struct stat status {};
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
};

// Writes the open folder's record of its names to the disk, so a name just given, replaced or
// removed survives a power cut; a file system without such a sync has nothing to write, and one
// that cannot write (turned read-only by an error) fails.
std::error_code SyncFolder(int folder);
// The same for the bytes of an open file, which may be open for reading only: bytes another process
// wrote may still be in memory alone.
std::error_code SyncBytes(int file);

// The path as messages name it: absolute, without "." steps; its ".." steps are where the system
// meets them, after the links before them.
std::string WholePath(const std::filesystem::path& path);
// Whether the two paths name one file: the same text, one file (where both are there), or the same
// absolute path once "." and ".." are taken out (where they are not).
bool SamePath(const std::string& a, const std::string& b);

} // namespace plat
