#include "platform/core/KeptCopy.h"

#include "platform/core/FileWriter.h"
#include "platform/core/ProcessMark.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr unsigned kCopyNotMade = 62995;  // the file untouched: no copy of its old bytes
constexpr unsigned kMayBeDamaged = 62996; // the old bytes not put back: where they are
constexpr unsigned kNoPlace = 63000;      // the file untouched: no folder only the user may write
constexpr unsigned kCopyGone = 63002;     // saved, but the copy is gone or another file now

// Every copy and record starts so; a record ends in kRecordEnding.
constexpr std::string_view kPrefix = ".~varosk-kept-";
constexpr std::string_view kRecordEnding = ".record";
// The first field of a record; the fields are separated by NUL, which no path holds. Records of
// the first form named their copy by its path beside the file and carry nothing of its bytes.
constexpr std::string_view kRecordMark = "varosk kept copy 2";
constexpr std::string_view kFirstRecordMark = "varosk kept copy 1";
// A record is a few paths: anything longer is none of this program's.
constexpr std::size_t kRecordLimit = 16384;

// Copies the first `size` bytes of one open file over the start of another, in the kernel where it
// can (a file system that shares blocks shares them), otherwise a block at a time: never the whole
// file in memory. A source shorter than `size` is an error: it changed while it was copied. The
// reads of the source go through the writer's calls: it may be a file the writer holds.
std::error_code CopyBytes(int from, int to, std::uintmax_t size)
{
    const WriterCalls& calls = FileSystemCalls();
    off_t in = 0;
    off_t out = 0;
    bool inKernel = true;
    std::vector<char> buffer;
    while (static_cast<std::uintmax_t>(in) < size) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uintmax_t>(size - static_cast<std::uintmax_t>(in), 1u << 20));
        if (inKernel) {
            const ssize_t count = calls.copyFileRange(from, &in, to, &out, want, 0);
            if (count > 0)
                continue;
            if (count == 0)
                return std::make_error_code(std::errc::io_error);
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return SystemError();
            inKernel = false;
            buffer.resize(1u << 20);
        }
        const ssize_t count = calls.pread(from, buffer.data(), want, in);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return SystemError();
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        if (const std::error_code error =
                WriteAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(count)), out))
            return error;
        in += count;
        out += count;
    }
    return {};
}

// The hash of the open file's bytes, read from its start; none where it cannot be read.
std::optional<std::uint64_t> HashOf(int file)
{
    ContentHash hash;
    if (ReadFrom(file, 0, [&hash](std::string_view block) {
            hash.Add(block);
            return std::error_code();
        }))
        return std::nullopt;
    return hash.Value();
}

// Whether the two open files hold the same bytes.
bool SameBytes(int a, int b)
{
    struct stat left {};
    struct stat right {};
    if (::fstat(a, &left) != 0 || ::fstat(b, &right) != 0 || left.st_size != right.st_size)
        return false;
    std::vector<char> one(1 << 16);
    std::vector<char> two(1 << 16);
    for (off_t at = 0; at < left.st_size;) {
        const ssize_t count = ::pread(a, one.data(), one.size(), at);
        if (count <= 0)
            return false;
        for (ssize_t got = 0; got < count;) {
            const ssize_t more =
                ::pread(b, two.data() + got, static_cast<std::size_t>(count - got), at + got);
            if (more <= 0)
                return false;
            got += more;
        }
        if (std::memcmp(one.data(), two.data(), static_cast<std::size_t>(count)) != 0)
            return false;
        at += count;
    }
    return true;
}

// Whether the file is as this program makes its copies and records for the user who runs it: a
// regular file of theirs with no second name, that nobody else may write (where it has an ACL, the
// group's bits are its mask, which bounds every other user and group it names). Another user may
// give a second name to a file of this user's that they may write, and write into it what they
// like; such a file is never this program's.
bool OfThisUserAlone(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens the folder where it is one of the user's that nobody else may write (nor, so, rename
// anything in), and the user may: only there is a copy or record out of everyone else's reach. The
// folder's own name is no link; the checks are made on the folder opened. With `make`, the user's
// own folder for the copies is made first where it is missing, open to the user alone.
OwnedFd OpenOwnFolder(const fs::path& folder, bool make)
{
    if (folder.empty())
        return OwnedFd();
    if (make) {
        std::error_code ignored;
        fs::create_directories(folder.parent_path(), ignored);
        ::mkdir(folder.c_str(), 0700);
    }
    OwnedFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (opened.Get() < 0 || ::fstat(opened.Get(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
        ::faccessat(opened.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return OwnedFd();
    return opened;
}

// Syncs the folder's record of its names (by its descriptor); a file system without such a sync
// has nothing to write.
std::error_code SyncOpenFolder(int folder)
{
    if (::fsync(folder) == 0 || errno == EINVAL || errno == EROFS || errno == EOPNOTSUPP || errno == ENOSYS)
        return {};
    return SystemError();
}

// Removes the name where it still stands for that very file, alone; a name that is gone is no
// failure, one that now stands for another file is left as it is.
std::error_code RemoveIfStill(const std::string& path, const FileIdentity& identity)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::error_code() : SystemError();
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || IdentityOf(status) != identity)
        return {};
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return SystemError();
    return {};
}

// A record as it was read, before it is believed.
struct Record {
    bool first = false; // of the first form: nothing to confirm its copy by
    std::string mark;   // the writer's process mark (ProcessMark)
    long process = 0;
    std::string file;
    std::string copy; // the copy's path (in the record's folder, but for the first form)
    std::uintmax_t size = 0;
    std::uintmax_t copyInode = 0;
    std::uint64_t hash = 0;
    std::uintmax_t fileInode = 0;
    std::string machine; // the id of the machine the save ran on (MachineId), empty where it had none
    FileIdentity identity; // the record itself as it was read
};

template <typename Number> bool ParseNumber(const std::string& text, Number& number, int base = 10)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number, base);
    return error == std::errc() && end == last && first != last;
}

bool AbsoluteAndPlain(const fs::path& path)
{
    return path.is_absolute() && path.has_filename() && path.lexically_normal() == path;
}

// The record's fields, written as this program writes them.
std::string RecordBytes(const std::vector<std::string>& fields)
{
    std::string bytes;
    for (const std::string& field : fields) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

// Reads the record of the name in the folder: one that this program made for this user
// (OfThisUserAlone), short, of this program's fields, naming an absolute file and, in the second
// form, the copy of the record's own name in the record's folder.
bool ReadRecord(int folder, const fs::path& folderPath, const std::string& name, Record& record)
{
    const OwnedFd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !OfThisUserAlone(status) ||
        status.st_size <= 0 || static_cast<std::uintmax_t>(status.st_size) > kRecordLimit)
        return false;
    record.identity = IdentityOf(status);
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            return false; // every field ends in NUL
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() >= 6 && fields.size() <= 9 && fields[0] == kFirstRecordMark) {
        // Only told, with where its copy is: a form that cannot be confirmed.
        record.first = true;
        record.mark = fields[1];
        record.file = fields[3];
        record.copy = fields[4];
        if (fields.size() == 9)
            record.machine = fields[8];
        return ParseNumber(fields[2], record.process) && AbsoluteAndPlain(record.file) &&
               AbsoluteAndPlain(record.copy) &&
               fs::path(record.copy).filename().string().starts_with(kPrefix);
    }
    if (fields.size() != 10 || fields[0] != kRecordMark)
        return false;
    record.mark = fields[1];
    record.file = fields[3];
    record.machine = fields[9];
    const std::string& copy = fields[4];
    if (!ParseNumber(fields[2], record.process) || !ParseNumber(fields[5], record.size) ||
        !ParseNumber(fields[6], record.copyInode) || fields[7].size() != 16 ||
        !ParseNumber(fields[7], record.hash, 16) || !ParseNumber(fields[8], record.fileInode))
        return false;
    if (!record.machine.empty() && record.machine.size() != 32)
        return false;
    // The copy is the record's namesake in its folder.
    if (copy + std::string(kRecordEnding) != name || !AbsoluteAndPlain(record.file))
        return false;
    record.copy = (folderPath / copy).string();
    return true;
}

// Whether the open copy is the very one its record was written with: still the user's alone, of
// the inode, length and hash the record holds. The one check of a copy, before it is offered and
// again before it is put back.
bool Confirmed(int copy, const struct stat& status, std::uintmax_t inode, std::uintmax_t size,
               std::uint64_t hash)
{
    if (!OfThisUserAlone(status) || static_cast<std::uintmax_t>(status.st_ino) != inode ||
        static_cast<std::uintmax_t>(status.st_size) != size)
        return false;
    const std::optional<std::uint64_t> held = HashOf(copy);
    return held && *held == hash;
}

// Whether the save that wrote the record may still be running: only a process of this system (this
// boot, this process-id namespace) that has ended, a process of an earlier boot of this machine, or
// this process, is known not to write any more; a record of another system, or one whose mark does
// not name its own process, is left to its own.
bool SaveMayRun(const Record& record)
{
    // A save of an earlier boot of this very machine ended with it (a power cut, a crash of the
    // system); the machine's id tells it from another machine that shares the folder.
    if (MarkOfEarlierBoot(record.mark, record.machine))
        return false;
    if (record.process <= 0 || record.mark != ProcessMark(record.process))
        return true;
    if (record.process == ::getpid())
        return false;
    return !MarkedProcessEnded(record.mark);
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error)
        return false;
    const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && left == right;
}

// Whether the name is one this system gave a copy or record of a process that is gone; the name is
// "<prefix><process mark>-<n>" and ".record" after it for the record.
bool OfEndedProcess(std::string name)
{
    if (name.ends_with(kRecordEnding))
        name.resize(name.size() - kRecordEnding.size());
    if (!name.starts_with(kPrefix))
        return false;
    const std::string rest = name.substr(kPrefix.size());
    const std::size_t dash = rest.rfind('-');
    long attempt = 0;
    if (dash == std::string::npos || !ParseNumber(rest.substr(dash + 1), attempt))
        return false;
    return MarkedProcessEnded(rest.substr(0, dash));
}

// Removes what a save killed before it had written its record left, which holds nothing its file
// lacks (the file is touched only once the record is on the disk): a record never written, and a
// copy that no record names. The records go first, so a copy whose empty record goes now goes with
// it, whatever the order of the folder.
void RemoveUnrecorded(int folder, const std::vector<std::string>& names)
{
    const auto own = [folder](const std::string& name, bool empty) {
        struct stat status {};
        return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               OfThisUserAlone(status) && (!empty || status.st_size == 0);
    };
    for (const bool records : {true, false}) {
        for (const std::string& name : names) {
            if (name.ends_with(kRecordEnding) != records || !OfEndedProcess(name))
                continue;
            struct stat recorded {};
            if (records ? !own(name, true)
                        : !own(name, false) || ::fstatat(folder, (name + std::string(kRecordEnding)).c_str(),
                                                         &recorded, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

// What became of a record once looked at.
enum class Found { PassedOver, Told, Offered, Removed };

Found LookAt(int folder, const fs::path& folderPath, const std::string& name, const std::string& onlyFile,
             KeptCopy& kept)
{
    Record record;
    if (!ReadRecord(folder, folderPath, name, record) ||
        (!onlyFile.empty() && !SameFile(record.file, onlyFile)) || SaveMayRun(record))
        return Found::PassedOver;
    kept = KeptCopy{record.file, record.copy,     (folderPath / name).string(),
                    {},          record.identity, record.fileInode,
                    record.size, record.hash,     false};
    if (record.first)
        return Found::Told;
    const std::string copyName = name.substr(0, name.size() - kRecordEnding.size());
    const OwnedFd copy(::openat(folder, copyName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (copy.Get() < 0) {
        // Nothing is kept there any more: the record ties nothing.
        if (errno != ENOENT)
            return Found::Told;
        (void)RemoveIfStill(kept.record, kept.recordIdentity);
        return Found::Removed;
    }
    struct stat copyStatus {};
    if (::fstat(copy.Get(), &copyStatus) != 0)
        return Found::Told;
    kept.copyIdentity = IdentityOf(copyStatus);
    if (!Confirmed(copy.Get(), copyStatus, record.copyInode, record.size, record.hash))
        return Found::Told;
    kept.confirmed = true;
    // The file holds the kept bytes (stopped before its first write, or after they were put back).
    const OwnedFd file(::open(record.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat fileStatus {};
    if (file.Get() >= 0 && ::fstat(file.Get(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode) &&
        SameBytes(copy.Get(), file.Get())) {
        (void)DropKeptCopy(kept);
        return Found::Removed;
    }
    return Found::Offered;
}

// The names of copies and records in the open folder.
std::vector<std::string> KeptNames(int folder)
{
    std::vector<std::string> names;
    const int listed = ::dup(folder);
    if (listed < 0)
        return names;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).starts_with(kPrefix))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string KeptCopyFolder()
{
    fs::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute())
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = fs::path(home) / ".local" / "state";
    else
        return std::string();
    return (state / "varosk" / "kept").lexically_normal().string();
}

std::vector<KeptCopy> FindKeptCopies(const std::string& file)
{
    std::vector<fs::path> folders;
    const fs::path own = KeptCopyFolder();
    if (!own.empty())
        folders.push_back(own);
    if (!file.empty()) {
        std::error_code error;
        const fs::path whole = fs::weakly_canonical(fs::absolute(file, error), error);
        if (!error && (own.empty() || !SameFile(whole.parent_path(), own)))
            folders.push_back(whole.parent_path());
    }
    std::vector<KeptCopy> found;
    for (const fs::path& folderPath : folders) {
        const OwnedFd folder = OpenOwnFolder(folderPath, false);
        if (folder.Get() < 0)
            continue;
        const std::vector<std::string> names = KeptNames(folder.Get());
        RemoveUnrecorded(folder.Get(), names);
        for (const std::string& name : names) {
            KeptCopy kept;
            if (!name.ends_with(kRecordEnding))
                continue;
            const Found what = LookAt(folder.Get(), folderPath, name, file, kept);
            if (what == Found::Offered || what == Found::Told)
                found.push_back(std::move(kept));
        }
    }
    return found;
}

std::error_code PutKeptCopyBack(const KeptCopy& kept)
{
    ClearFileError();
    const OwnedFd copy(::open(kept.copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    std::error_code error;
    if (copy.Get() < 0 || ::fstat(copy.Get(), &status) != 0)
        error = SystemError();
    else if (!kept.confirmed || IdentityOf(status) != kept.copyIdentity ||
             !Confirmed(copy.Get(), status, kept.copyIdentity.inode, kept.size, kept.hash))
        error = std::make_error_code(std::errc::no_such_file_or_directory); // the kept copy is gone
    if (error) {
        SetFileError(error);
        return error;
    }
    if (const std::error_code failed = RestoreFileFromCopy(kept.file, copy.Get(), kept.fileInode))
        return failed;
    return DropKeptCopy(kept);
}

std::error_code DropKeptCopy(const KeptCopy& kept)
{
    std::error_code error = RemoveIfStill(kept.copy, kept.copyIdentity);
    if (!error)
        error = RemoveIfStill(kept.record, kept.recordIdentity);
    if (error) {
        SetFileError(error);
        return error;
    }
    (void)SyncFolderWith(fs::path(kept.record).parent_path(), ::fsync);
    return {};
}

void OldBytes::Forget()
{
    m_folder = OwnedFd();
    m_copyFile = OwnedFd();
    m_name.clear();
    m_copy.clear();
}

std::error_code OldBytes::Keep(int file, const std::string& path, std::uintmax_t size)
{
    Forget();
    m_size = size;
    m_noPlace = false;
    const fs::path target(path);
    struct stat fileStatus {};
    if (::fstat(file, &fileStatus) != 0)
        return SystemError();
    // The user's own folder; beside the file only where that cannot be used and nobody else may
    // write the file's folder; nowhere else.
    fs::path folderPath = KeptCopyFolder();
    OwnedFd folder = OpenOwnFolder(folderPath, true);
    if (folder.Get() < 0) {
        folderPath = target.parent_path();
        folder = OpenOwnFolder(folderPath, false);
    }
    if (folder.Get() < 0) {
        m_noPlace = true;
        return std::make_error_code(std::errc::permission_denied);
    }
    const std::string mark = ProcessMark();
    std::string name;
    OwnedFd copy;
    OwnedFd record;
    for (int attempt = 0; attempt < 1000 && record.Get() < 0; ++attempt) {
        name = std::string(kPrefix) + mark + "-" + std::to_string(attempt);
        copy = OwnedFd(
            ::openat(folder.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (copy.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return SystemError();
        }
        const std::string recordName = name + std::string(kRecordEnding);
        record = OwnedFd(::openat(folder.Get(), recordName.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (record.Get() >= 0)
            break;
        const std::error_code error = SystemError();
        copy = OwnedFd();
        ::unlinkat(folder.Get(), name.c_str(), 0);
        if (error != std::errc::file_exists)
            return error;
    }
    if (record.Get() < 0)
        return std::make_error_code(std::errc::file_exists);
    const auto fail = [&](std::error_code error) {
        ::unlinkat(folder.Get(), name.c_str(), 0);
        ::unlinkat(folder.Get(), (name + std::string(kRecordEnding)).c_str(), 0);
        return error;
    };
    struct stat copyStatus {};
    struct stat recordStatus {};
    if (::fstat(copy.Get(), &copyStatus) != 0 || ::fstat(record.Get(), &recordStatus) != 0)
        return fail(SystemError());
    if (const std::error_code error = CopyBytes(file, copy.Get(), size))
        return fail(error);
    const std::optional<std::uint64_t> hash = HashOf(copy.Get());
    if (!hash)
        return fail(SystemError());
    if (::fsync(copy.Get()) != 0)
        return fail(SystemError());
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(*hash));
    const std::string fields = RecordBytes({std::string(kRecordMark), mark, std::to_string(::getpid()), path,
                                            name, std::to_string(size), std::to_string(copyStatus.st_ino),
                                            hex.data(), std::to_string(fileStatus.st_ino), MachineId()});
    if (const std::error_code error = WriteAt(record.Get(), fields, 0))
        return fail(error);
    if (::fsync(record.Get()) != 0)
        return fail(SystemError());
    if (const std::error_code error = SyncOpenFolder(folder.Get()))
        return fail(error);
    m_folder = std::move(folder);
    m_copyFile = std::move(copy);
    m_name = name;
    m_copy = (folderPath / name).string();
    m_copyIdentity = IdentityOf(copyStatus);
    m_recordIdentity = IdentityOf(recordStatus);
    return {};
}

std::error_code OldBytes::PutBack(int file) const
{
    if (m_copyFile.Get() < 0)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (const std::error_code error = CopyBytes(m_copyFile.Get(), file, m_size))
        return error;
    if (::ftruncate(file, static_cast<off_t>(m_size)) != 0 || FileSystemCalls().fsync(file) != 0)
        return SystemError();
    return {};
}

std::error_code OldBytes::Remove()
{
    if (m_name.empty())
        return {};
    // Only the very files this made go; another file at a name is left as it is.
    const auto removeIfOurs = [this](const std::string& name, const FileIdentity& identity) {
        struct stat status {};
        if (::fstatat(m_folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            IdentityOf(status) != identity)
            return false;
        return ::unlinkat(m_folder.Get(), name.c_str(), 0) == 0;
    };
    const bool copyRemoved = removeIfOurs(m_name, m_copyIdentity);
    (void)removeIfOurs(m_name + std::string(kRecordEnding), m_recordIdentity);
    (void)SyncOpenFolder(m_folder.Get());
    m_folder = OwnedFd();
    m_copyFile = OwnedFd();
    m_name.clear();
    return copyRemoved ? std::error_code() : std::make_error_code(std::errc::no_such_file_or_directory);
}

std::string OldBytes::KeepFailure(std::error_code error, const std::string& file) const
{
    if (m_noPlace)
        return LoadStringFilled(kNoPlace, {file, KeptCopyFolder()});
    return error.message() + "\n" + LoadStringFilled(kCopyNotMade, {file, KeptCopyFolder()});
}

std::string OldBytes::PutBackFailure(std::error_code error, const std::string& file) const
{
    return error.message() + "\n" + LoadStringFilled(kMayBeDamaged, {file, m_copy});
}

std::string OldBytes::RemoveFailure(const std::string& file) const
{
    return LoadStringFilled(kCopyGone, {file, m_copy});
}

} // namespace plat
