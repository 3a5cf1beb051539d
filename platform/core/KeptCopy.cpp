#include "platform/core/KeptCopy.h"

#include "platform/core/FileError.h"
#include "platform/core/FileIo.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr unsigned kCopyNotMade = 62995;  // the file untouched: no copy of its old bytes
constexpr unsigned kMayBeDamaged = 62996; // the old bytes not put back: where they are

// Every copy and record starts so; a record ends in kRecordEnding.
constexpr std::string_view kPrefix = ".~varosk-kept-";
constexpr std::string_view kRecordEnding = ".record";
// The first field of a record; the fields are separated by NUL, which no path holds.
constexpr std::string_view kRecordMark = "varosk kept copy 1";
// A record is a few paths: anything longer is none of this program's.
constexpr std::size_t kRecordLimit = 16384;

// The text of the id with each "%s" filled in turn.
std::string Filled(unsigned id, std::initializer_list<std::string> values)
{
    std::string text = LoadString(id);
    std::size_t at = 0;
    for (const std::string& value : values) {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

// Writes the record of the file's name in its folder to the disk.
std::error_code SyncFolderOf(const fs::path& file)
{
    return SyncFolderWith(file.parent_path(), ::fsync);
}

// Copies the first `size` bytes of one open file over the start of another, in the kernel where it
// can (a file system that shares blocks shares them), otherwise a block at a time: never the whole
// file in memory. A source shorter than `size` is an error: it changed while it was copied.
std::error_code CopyBytes(int from, int to, std::uintmax_t size)
{
    off_t in = 0;
    off_t out = 0;
    bool inKernel = true;
    std::vector<char> buffer;
    while (static_cast<std::uintmax_t>(in) < size) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uintmax_t>(size - static_cast<std::uintmax_t>(in), 1u << 20));
        if (inKernel) {
            const ssize_t count = ::copy_file_range(from, &in, to, &out, want, 0);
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
        const ssize_t count = ::pread(from, buffer.data(), want, in);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return SystemError();
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        if (const std::error_code error = WriteAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(count)), out))
            return error;
        in += count;
        out += count;
    }
    return {};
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

// Makes the user's folder for the copies, open to the user alone where it is made.
bool MakeKeptCopyFolder(const fs::path& folder)
{
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool RefusedHere(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

FileIdentity IdentityOf(const struct stat& status)
{
    return FileIdentity{static_cast<std::uintmax_t>(status.st_dev),
                        static_cast<std::uintmax_t>(status.st_ino)};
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
    std::string mark; // the writer's process mark (ProcessMark)
    long process = 0;
    std::string file;
    std::string copy;
    std::uintmax_t size = 0;
    std::string machine; // the id of the machine the save ran on (MachineId), empty where it had none
    // The copy the record was written with, and the record itself as it was read.
    FileIdentity copyIdentity;
    FileIdentity identity;
};

template <typename Number> bool ParseNumber(const std::string& text, Number& number)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && first != last;
}

// Reads the record at the path: one that this program made for this user (OfThisUserAlone), short,
// of this program's fields, naming an absolute file and a copy of this program's name beside the
// record or beside the file, and the copy's device and inode.
bool ReadRecord(const fs::path& path, Record& record)
{
    const OwnedFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
    if (fields.size() != 9 || fields[0] != kRecordMark)
        return false;
    record.mark = fields[1];
    record.file = fields[3];
    record.copy = fields[4];
    if (!ParseNumber(fields[2], record.process) || !ParseNumber(fields[5], record.size) ||
        !ParseNumber(fields[6], record.copyIdentity.device) ||
        !ParseNumber(fields[7], record.copyIdentity.inode))
        return false;
    record.machine = fields[8];
    if (!record.machine.empty() && record.machine.size() != 32)
        return false;
    const fs::path file_ = record.file;
    const fs::path copy = record.copy;
    if (!file_.is_absolute() || !copy.is_absolute() || !file_.has_filename() ||
        file_.lexically_normal() != file_ || copy.lexically_normal() != copy ||
        !copy.filename().string().starts_with(kPrefix))
        return false;
    return copy.parent_path() == path.parent_path() || copy.parent_path() == file_.parent_path();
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

// Whether the path is an empty file this program made for this user (OfThisUserAlone).
bool EmptyOwnFile(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && OfThisUserAlone(status) && status.st_size == 0;
}

// Removes what a save killed while it made its copy and record left before either held anything:
// an empty record (its copy, named alike, was not begun) or an empty copy that no record names. The
// records go first, so an empty copy whose empty record goes now goes with it, whatever the order
// of the folder.
void RemoveEmptyBeginnings(const fs::path& folder, const std::vector<fs::path>& names, const fs::path& own)
{
    for (const bool records : {true, false}) {
        for (const fs::path& path : names) {
            const std::string name = path.filename().string();
            if (name.ends_with(kRecordEnding) != records || !OfEndedProcess(name) || !EmptyOwnFile(path))
                continue;
            if (!records) {
                const std::string record = name + std::string(kRecordEnding);
                std::error_code ignored;
                if (fs::exists(folder / record, ignored) ||
                    (!own.empty() && fs::exists(own / record, ignored)))
                    continue;
            }
            ::unlink(path.c_str());
        }
    }
}

// What became of a record once looked at.
enum class Found { PassedOver, Offered, Removed };

Found LookAt(const fs::path& path, const std::string& onlyFile, KeptCopy& kept)
{
    Record record;
    if (!ReadRecord(path, record) || (!onlyFile.empty() && !SameFile(record.file, onlyFile)) ||
        SaveMayRun(record))
        return Found::PassedOver;
    kept = KeptCopy{record.file, record.copy, path.string(), record.copyIdentity, record.identity};
    const OwnedFd copy(::open(record.copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (copy.Get() < 0) {
        // Nothing is kept there any more: the record ties nothing.
        if (errno != ENOENT)
            return Found::PassedOver;
        (void)RemoveIfStill(kept.record, kept.recordIdentity);
        return Found::Removed;
    }
    // Only the very copy the record was written with, still the user's alone.
    struct stat copyStatus {};
    if (::fstat(copy.Get(), &copyStatus) != 0 || !OfThisUserAlone(copyStatus) ||
        IdentityOf(copyStatus) != record.copyIdentity)
        return Found::PassedOver;
    // A copy short of its length: the save stopped before it touched the file.
    if (static_cast<std::uintmax_t>(copyStatus.st_size) != record.size) {
        (void)DropKeptCopy(kept);
        return Found::Removed;
    }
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
    for (const fs::path& folder : folders) {
        std::vector<fs::path> names;
        std::error_code error;
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
             it.increment(error)) {
            if (it->path().filename().string().starts_with(kPrefix))
                names.push_back(it->path());
        }
        RemoveEmptyBeginnings(folder, names, own);
        std::vector<fs::path> records;
        for (const fs::path& name : names) {
            if (name.filename().string().ends_with(kRecordEnding))
                records.push_back(name);
        }
        std::sort(records.begin(), records.end());
        for (const fs::path& record : records) {
            KeptCopy kept;
            if (LookAt(record, file, kept) == Found::Offered)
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
    else if (!OfThisUserAlone(status) || IdentityOf(status) != kept.copyIdentity)
        error = std::make_error_code(std::errc::no_such_file_or_directory); // the kept copy is gone
    if (error) {
        SetFileError(error);
        return error;
    }
    if (const std::error_code failed = RestoreFileFromCopy(kept.file, copy.Get()))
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
    (void)SyncFolderOf(kept.record);
    return {};
}

std::error_code OldBytes::Keep(int file, const std::string& path, std::uintmax_t size)
{
    m_copy.clear();
    m_record.clear();
    m_size = size;
    const fs::path target(path);
    const fs::path own = KeptCopyFolder();
    const bool ownUsable = !own.empty() && MakeKeptCopyFolder(own);
    const std::string mark = ProcessMark();
    const std::string base = std::string(kPrefix) + mark + "-";
    std::string record = std::string(kRecordMark);
    const auto fail = [this](std::error_code error) {
        ::unlink(m_copy.c_str());
        if (!m_record.empty())
            ::unlink(m_record.c_str());
        m_copy.clear();
        m_record.clear();
        return error;
    };
    // Beside the file where the user may write there; in their own folder otherwise. The record goes
    // where the next start looks for it; where the user has no such folder, beside the copy, where
    // the next open of the file looks.
    fs::path copyFolder = target.parent_path();
    int copyFd = -1;
    int recordFd = -1;
    for (int attempt = 0; attempt < 1000 && recordFd < 0; ++attempt) {
        const std::string name = base + std::to_string(attempt);
        const fs::path copyPath = copyFolder / name;
        copyFd = ::open(copyPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (copyFd < 0) {
            const std::error_code error = SystemError();
            if (error == std::errc::file_exists)
                continue;
            if (!RefusedHere(error) || !ownUsable || copyFolder == own)
                return error;
            copyFolder = own;
            attempt = -1;
            continue;
        }
        m_copy = copyPath.string();
        const fs::path recordPath = (ownUsable ? own : copyFolder) / (name + std::string(kRecordEnding));
        recordFd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (recordFd >= 0) {
            m_record = recordPath.string();
            break;
        }
        const std::error_code error = SystemError();
        ::close(copyFd);
        copyFd = -1;
        fail(error);
        if (error != std::errc::file_exists)
            return error;
    }
    if (recordFd < 0)
        return std::make_error_code(std::errc::file_exists);
    const OwnedFd copy(copyFd);
    struct stat copyStatus {};
    if (::fstat(copy.Get(), &copyStatus) != 0) {
        ::close(recordFd);
        return fail(SystemError());
    }
    const FileIdentity copyIdentity = IdentityOf(copyStatus);
    for (const std::string& field :
         {mark, std::to_string(::getpid()), target.string(), m_copy, std::to_string(size),
          std::to_string(copyIdentity.device), std::to_string(copyIdentity.inode), MachineId()}) {
        record += '\0';
        record += field;
    }
    record += '\0';
    {
        const OwnedFd recordFile(recordFd);
        if (const std::error_code error = WriteAt(recordFile.Get(), record, 0))
            return fail(error);
        if (::fsync(recordFile.Get()) != 0)
            return fail(SystemError());
    }
    if (const std::error_code error = CopyBytes(file, copy.Get(), size))
        return fail(error);
    if (::fsync(copy.Get()) != 0)
        return fail(SystemError());
    if (const std::error_code error = SyncFolderOf(m_copy))
        return fail(error);
    if (fs::path(m_record).parent_path() != copyFolder) {
        if (const std::error_code error = SyncFolderOf(m_record))
            return fail(error);
    }
    return {};
}

std::error_code OldBytes::PutBack(int file) const
{
    const OwnedFd copy(::open(m_copy.c_str(), O_RDONLY | O_CLOEXEC));
    if (copy.Get() < 0)
        return SystemError();
    if (const std::error_code error = CopyBytes(copy.Get(), file, m_size))
        return error;
    if (::ftruncate(file, static_cast<off_t>(m_size)) != 0 || FileSystemCalls().fsync(file) != 0)
        return SystemError();
    return {};
}

void OldBytes::Remove()
{
    if (m_copy.empty())
        return;
    ::unlink(m_copy.c_str());
    ::unlink(m_record.c_str());
    (void)SyncFolderOf(m_record);
    m_copy.clear();
    m_record.clear();
}

std::string OldBytes::KeepFailure(std::error_code error, const std::string& file)
{
    return error.message() + "\n" + Filled(kCopyNotMade, {file, KeptCopyFolder()});
}

std::string OldBytes::PutBackFailure(std::error_code error, const std::string& file) const
{
    return error.message() + "\n" + Filled(kMayBeDamaged, {file, m_copy});
}

} // namespace plat
