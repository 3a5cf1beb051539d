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
#include <sys/xattr.h>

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
// Why the user's own folder for the copies cannot be used.
constexpr unsigned kFolderIsLink = 63009;
constexpr unsigned kOthersMayWrite = 63010;
constexpr unsigned kFolderNotYours = 63011;
constexpr unsigned kFolderUnreachable = 63012;
constexpr unsigned kFolderNotWritable = 63013;

// Every copy and record starts so; a record ends in kRecordEnding, or in kSavedSinceEnding once its
// file has been saved whole since its save stopped.
constexpr std::string_view kPrefix = ".~varosk-kept-";
constexpr std::string_view kRecordEnding = ".record";
constexpr std::string_view kSavedSinceEnding = ".saved";
// The first field of a record; the fields are separated by NUL, which no path holds. Records of
// the first form named their copy by its path beside the file and carry nothing of its bytes; those
// of the second tie the file by its inode number alone, which a file made anew may get: both are
// told, never offered.
constexpr std::string_view kRecordMark = "varosk kept copy 3";
constexpr std::string_view kSecondRecordMark = "varosk kept copy 2";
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

// Whether the folder, as opened, keeps what is in it out of everyone else's reach: for the folder
// itself (`last`), one of the user's that nobody else may write; for one on the way to it, one of the
// user's or root's that nobody else may write, or that has the sticky bit (nobody renames another's
// entry there). Where it does not, `why` says so.
bool OutOfOthersReach(const struct stat& status, bool last, const fs::path& path, std::string& why)
{
    const uid_t user = ::geteuid();
    if (!S_ISDIR(status.st_mode)) {
        why = LoadStringFilled(kFolderUnreachable, {path.string(), std::strerror(ENOTDIR)});
        return false;
    }
    if (status.st_uid != user && (last || status.st_uid != 0)) {
        why = LoadStringFilled(kFolderNotYours, {path.string()});
        return false;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (last || !(status.st_mode & S_ISVTX))) {
        why = LoadStringFilled(kOthersMayWrite, {path.string()});
        return false;
    }
    return true;
}

// Opens the folder where it is one of the user's that nobody else may write (nor, so, rename
// anything in), and the user may, and where each folder above it is out of everyone else's reach
// (OutOfOthersReach), so nobody can rename a folder on the way and put another in its place: only
// there is a copy or record out of everyone else's reach. The way to it is taken as it is now (links
// above it followed once, to the folders they lead to), and each folder on it is opened below the
// one above it, by no link, and looked at as opened; the folder's own name is no link. With `make`,
// the folders missing on the way are made, open to the user alone. Where it cannot be used, `why`
// (where given) says why.
OwnedFd OpenOwnFolder(const fs::path& folder, bool make, std::string* why = nullptr)
{
    std::string reason;
    const auto refuse = [&](std::string text) {
        if (why)
            *why = std::move(text);
        return OwnedFd();
    };
    if (folder.empty())
        return refuse(LoadStringFilled(kFolderUnreachable, {std::string(), std::strerror(ENOENT)}));
    std::error_code error;
    const fs::path whole = fs::absolute(folder, error).lexically_normal();
    if (error || !whole.has_filename())
        return refuse(LoadStringFilled(kFolderUnreachable, {folder.string(), std::strerror(EINVAL)}));
    const fs::path above = fs::weakly_canonical(whole.parent_path(), error);
    if (error)
        return refuse(LoadStringFilled(kFolderUnreachable, {whole.string(), error.message()}));
    const fs::path way = above / whole.filename();
    OwnedFd at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fs::path reached("/");
    struct stat status {};
    if (at.Get() < 0 || ::fstat(at.Get(), &status) != 0)
        return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
    if (!OutOfOthersReach(status, false, reached, reason))
        return refuse(reason);
    for (const fs::path& part : way.relative_path()) {
        reached /= part;
        const bool last = reached == way;
        OwnedFd next(::openat(at.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0 && errno == ENOENT && make) {
            if (::mkdirat(at.Get(), part.c_str(), 0700) != 0 && errno != EEXIST)
                return refuse(
                    LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
            next = OwnedFd(::openat(at.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (next.Get() < 0) {
            const std::error_code failed = SystemError();
            struct stat named {};
            if (::fstatat(at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(named.st_mode))
                return refuse(LoadStringFilled(kFolderIsLink, {reached.string()}));
            return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), failed.message()}));
        }
        if (::fstat(next.Get(), &status) != 0)
            return refuse(LoadStringFilled(kFolderUnreachable, {reached.string(), SystemError().message()}));
        if (!OutOfOthersReach(status, last, reached, reason))
            return refuse(reason);
        at = std::move(next);
    }
    if (::faccessat(at.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(LoadStringFilled(kFolderNotWritable, {way.string()}));
    return at;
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
    bool older = false; // of an older form: nothing to confirm its copy or its file by
    std::string mark;   // the writer's process mark (ProcessMark)
    long process = 0;
    std::string file;
    std::string copy; // the copy's path (in the record's folder, but for the first form)
    std::uintmax_t size = 0;
    std::uintmax_t copyInode = 0;
    std::uint64_t hash = 0;
    FileOrigin fileOrigin;
    std::string saveMark;    // the mark the save put on the file, empty where it could put none
    std::string machine;     // the id of the machine the save ran on (MachineId), empty where it had none
    bool savedSince = false; // its file has been saved whole since (kSavedSinceEnding)
    FileIdentity identity;   // the record itself as it was read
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
    record.savedSince = name.ends_with(kSavedSinceEnding);
    const std::string copyName =
        name.substr(0, name.size() - (record.savedSince ? kSavedSinceEnding : kRecordEnding).size());
    if (fields.size() >= 6 && fields.size() <= 9 && fields[0] == kFirstRecordMark) {
        // Only told, with where its copy is: a form that cannot be confirmed.
        record.older = true;
        record.mark = fields[1];
        record.file = fields[3];
        record.copy = fields[4];
        if (fields.size() == 9)
            record.machine = fields[8];
        return ParseNumber(fields[2], record.process) && AbsoluteAndPlain(record.file) &&
               AbsoluteAndPlain(record.copy) &&
               fs::path(record.copy).filename().string().starts_with(kPrefix);
    }
    const bool second = fields.size() == 10 && fields[0] == kSecondRecordMark;
    if (!second && (fields.size() != 13 || fields[0] != kRecordMark))
        return false;
    record.older = second;
    record.mark = fields[1];
    record.file = fields[3];
    record.machine = fields[9];
    const std::string& copy = fields[4];
    if (!ParseNumber(fields[2], record.process) || !ParseNumber(fields[5], record.size) ||
        !ParseNumber(fields[6], record.copyInode) || fields[7].size() != 16 ||
        !ParseNumber(fields[7], record.hash, 16) || !ParseNumber(fields[8], record.fileOrigin.inode))
        return false;
    if (!record.machine.empty() && record.machine.size() != 32)
        return false;
    if (!second) {
        record.fileOrigin.born = fields[10];
        record.fileOrigin.generation = fields[11];
        record.saveMark = fields[12];
        std::uintmax_t number = 0;
        const std::size_t point = record.fileOrigin.born.find('.');
        if ((!record.fileOrigin.born.empty() &&
             (point == std::string::npos || !ParseNumber(record.fileOrigin.born.substr(0, point), number) ||
              !ParseNumber(record.fileOrigin.born.substr(point + 1), number))) ||
            (!record.fileOrigin.generation.empty() && !ParseNumber(record.fileOrigin.generation, number)) ||
            (!record.saveMark.empty() && record.saveMark != copy))
            return false;
    }
    // The copy is the record's namesake in its folder.
    if (copy != copyName || !AbsoluteAndPlain(record.file))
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

// The name of the copy a record is named after.
std::string CopyNameOf(const std::string& record)
{
    for (const std::string_view ending : {kRecordEnding, kSavedSinceEnding}) {
        if (record.ends_with(ending))
            return record.substr(0, record.size() - ending.size());
    }
    return record;
}

bool IsRecordName(const std::string& name)
{
    return name.ends_with(kRecordEnding) || name.ends_with(kSavedSinceEnding);
}

// Whether the name is one this system gave a copy or record of a process that is gone; the name is
// "<prefix><process mark>-<n>" and ".record" (or ".saved") after it for the record.
bool OfEndedProcess(std::string name)
{
    name = CopyNameOf(name);
    if (!name.starts_with(kPrefix))
        return false;
    const std::string rest = name.substr(kPrefix.size());
    const std::size_t dash = rest.rfind('-');
    long attempt = 0;
    if (dash == std::string::npos || !ParseNumber(rest.substr(dash + 1), attempt))
        return false;
    return MarkedProcessEnded(rest.substr(0, dash));
}

// Removes what a save stopped before it had written its record left, which holds nothing its file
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
    const auto recorded = [folder](const std::string& copy) {
        struct stat status {};
        for (const std::string_view ending : {kRecordEnding, kSavedSinceEnding}) {
            if (::fstatat(folder, (copy + std::string(ending)).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                return true;
        }
        return false;
    };
    for (const bool records : {true, false}) {
        for (const std::string& name : names) {
            if (name.ends_with(kRecordEnding) != records || name.ends_with(kSavedSinceEnding) ||
                !OfEndedProcess(name))
                continue;
            if (records ? !own(name, true) : !own(name, false) || recorded(name))
                continue;
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

// What became of a record once looked at.
enum class Found { PassedOver, Told, Offered, Removed };

// The mark a save put on the file (OldBytes::Arm), read from the open file: empty where it has none,
// none where the file system cannot tell.
std::optional<std::string> SaveMarkOf(int file)
{
    std::array<char, 256> value{};
    const ssize_t length = ::fgetxattr(file, kSaveMarkAttribute, value.data(), value.size());
    if (length >= 0)
        return std::string(value.data(), static_cast<std::size_t>(length));
    if (errno == ENODATA || errno == ERANGE)
        return std::string();
    return std::nullopt;
}

Found LookAt(int folder, const fs::path& folderPath, const std::string& name, const std::string& onlyFile,
             KeptCopy& kept)
{
    Record record;
    if (!ReadRecord(folder, folderPath, name, record) ||
        (!onlyFile.empty() && !SameFile(record.file, onlyFile)) || SaveMayRun(record))
        return Found::PassedOver;
    kept = KeptCopy{record.file,
                    record.copy,
                    (folderPath / name).string(),
                    {},
                    record.identity,
                    record.fileOrigin,
                    record.size,
                    record.hash,
                    false,
                    KeptCopy::State::Unconfirmed};
    if (record.older)
        return Found::Told;
    const OwnedFd copy(
        ::openat(folder, CopyNameOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
    const OwnedFd file(::open(record.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat fileStatus {};
    const bool regular =
        file.Get() >= 0 && ::fstat(file.Get(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode);
    // The file holds the kept bytes (stopped before its first write, or after they were put back).
    if (regular && SameBytes(copy.Get(), file.Get())) {
        (void)DropKeptCopy(kept);
        return Found::Removed;
    }
    if (!regular || !record.fileOrigin.Is(OriginOf(file.Get()))) {
        kept.state = KeptCopy::State::AnotherFile;
        return Found::Told;
    }
    // Saved whole since: by this user's program, which marked the record, or by a save that put its
    // own mark on the file, or took this save's away.
    const std::optional<std::string> mark = record.saveMark.empty() ? std::nullopt : SaveMarkOf(file.Get());
    if (record.savedSince || (mark && *mark != record.saveMark)) {
        kept.state = KeptCopy::State::SavedSince;
        return Found::Told;
    }
    kept.state = KeptCopy::State::Offered;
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

namespace {

// The folders where copies and records of the file (any file, where none is named) may stand: the
// user's own, and beside the file.
std::vector<fs::path> FoldersOfCopies(const std::string& file)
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
    return folders;
}

} // namespace

std::vector<KeptCopy> FindKeptCopies(const std::string& file)
{
    std::vector<KeptCopy> found;
    for (const fs::path& folderPath : FoldersOfCopies(file)) {
        const OwnedFd folder = OpenOwnFolder(folderPath, false);
        if (folder.Get() < 0)
            continue;
        const std::vector<std::string> names = KeptNames(folder.Get());
        RemoveUnrecorded(folder.Get(), names);
        for (const std::string& name : names) {
            KeptCopy kept;
            if (!IsRecordName(name))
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
    else if (kept.state != KeptCopy::State::Offered || IdentityOf(status) != kept.copyIdentity ||
             !Confirmed(copy.Get(), status, kept.copyIdentity.inode, kept.size, kept.hash))
        error = std::make_error_code(std::errc::no_such_file_or_directory); // the kept copy is gone
    if (error) {
        SetFileError(error);
        return error;
    }
    if (const std::error_code failed = RestoreFileFromCopy(kept.file, copy.Get(), kept.fileOrigin))
        return failed;
    return DropKeptCopy(kept);
}

void MarkKeptCopiesSavedSince(const std::string& path)
{
    for (const fs::path& folderPath : FoldersOfCopies(path)) {
        const OwnedFd folder = OpenOwnFolder(folderPath, false);
        if (folder.Get() < 0)
            continue;
        bool marked = false;
        for (const std::string& name : KeptNames(folder.Get())) {
            Record record;
            if (!name.ends_with(kRecordEnding) || !ReadRecord(folder.Get(), folderPath, name, record) ||
                record.older || SaveMayRun(record) || !SameFile(record.file, path))
                continue;
            // Renamed, never written over: a stop leaves the record whole, under either name.
            const std::string since = CopyNameOf(name) + std::string(kSavedSinceEnding);
            marked =
                ::renameat2(folder.Get(), name.c_str(), folder.Get(), since.c_str(), RENAME_NOREPLACE) == 0 ||
                marked;
        }
        if (marked)
            (void)SyncOpenFolder(folder.Get());
    }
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
    m_record = OwnedFd();
    m_name.clear();
    m_copy.clear();
}

std::error_code OldBytes::Keep(int file, const std::string& path, std::uintmax_t size)
{
    Forget();
    m_size = size;
    m_noPlace = false;
    m_whyNoPlace.clear();
    const fs::path target(path);
    // The user's own folder; beside the file only where that cannot be used and nobody else may
    // write the file's folder; nowhere else.
    fs::path folderPath = KeptCopyFolder();
    m_tried = folderPath.string();
    OwnedFd folder = OpenOwnFolder(folderPath, true, &m_whyNoPlace);
    if (folder.Get() < 0) {
        folderPath = target.parent_path();
        folder = OpenOwnFolder(folderPath, false);
        m_tried = folderPath.string();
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
    m_folder = std::move(folder);
    m_copyFile = std::move(copy);
    m_record = std::move(record);
    m_name = name;
    m_copy = (folderPath / name).string();
    m_path = path;
    m_hash = *hash;
    m_copyIdentity = IdentityOf(copyStatus);
    m_recordIdentity = IdentityOf(recordStatus);
    return {};
}

std::error_code OldBytes::Arm(int file)
{
    if (m_record.Get() < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    const FileOrigin origin = OriginOf(file);
    // The mark goes on before the record names it: a stop in between leaves a record never written,
    // which goes with its copy, and a mark that nothing names.
    const std::optional<std::string> before = SaveMarkOf(file);
    const bool marked =
        FileSystemCalls().fsetxattr(file, kSaveMarkAttribute, m_name.data(), m_name.size(), 0) == 0;
    m_marked = marked && before;
    if (m_marked)
        m_markBefore = before->empty() ? std::nullopt : before;
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(m_hash));
    const std::string fields =
        RecordBytes({std::string(kRecordMark), ProcessMark(), std::to_string(::getpid()), m_path, m_name,
                     std::to_string(m_size), std::to_string(m_copyIdentity.inode), hex.data(),
                     std::to_string(origin.inode), MachineId(), origin.born, origin.generation,
                     marked ? m_name : std::string()});
    if (const std::error_code error = WriteAt(m_record.Get(), fields, 0))
        return error;
    if (::fsync(m_record.Get()) != 0)
        return SystemError();
    if (const std::error_code error = SyncOpenFolder(m_folder.Get()))
        return error;
    m_record = OwnedFd();
    return {};
}

void OldBytes::Disarm(int file)
{
    if (!m_marked)
        return;
    m_marked = false;
    if (m_markBefore)
        (void)FileSystemCalls().fsetxattr(file, kSaveMarkAttribute, m_markBefore->data(), m_markBefore->size(), 0);
    else
        (void)::fremovexattr(file, kSaveMarkAttribute);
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
    m_record = OwnedFd();
    m_name.clear();
    return copyRemoved ? std::error_code() : std::make_error_code(std::errc::no_such_file_or_directory);
}

std::string OldBytes::KeepFailure(std::error_code error, const std::string& file) const
{
    if (m_noPlace)
        return LoadStringFilled(kNoPlace, {file, KeptCopyFolder(), m_whyNoPlace});
    return error.message() + "\n" + LoadStringFilled(kCopyNotMade, {file, m_tried});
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
