#include "platform/core/FileError.h"

#include "platform/core/KeptCopy.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

namespace plat {

namespace {

std::string& Reason()
{
    thread_local std::string reason;
    return reason;
}

bool& Declined()
{
    thread_local bool declined = false;
    return declined;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
    Declined() = false;
}

void SetFileError(const std::string& reason)
{
    Reason() = reason;
}

void SetFileError(std::error_code error)
{
    Reason() = error ? error.message() : std::string();
}

const std::string& LastFileError()
{
    return Reason();
}

std::string WithFileError(const std::string& message)
{
    const std::string& reason = LastFileError();
    return reason.empty() ? message : message + "\n" + reason;
}

std::error_code FileWriteRefusal(const std::string& path)
{
    if (path.empty() || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return std::error_code();
    // Only a refusal of the write itself; what else stands in the way (no file, a loop of links)
    // is for the write or the caller's own check to tell.
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY)
        return std::error_code();
    return std::error_code(error, std::generic_category());
}

struct WriteConsent::Held {
    std::string path;
    Check check;
};

namespace {

namespace fs = std::filesystem;

// The consents held on this thread, the latest last.
std::vector<WriteConsent::Held*>& HeldConsents()
{
    thread_local std::vector<WriteConsent::Held*> held;
    return held;
}

bool SameFileName(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path left = fs::absolute(a, error).lexically_normal();
    if (error)
        return false;
    const fs::path right = fs::absolute(b, error).lexically_normal();
    return !error && left == right;
}

// Whether every consent held for the file (by the name the writer was given, or the file a link
// there leads to) still lets it be replaced.
bool ConsentsHold(const std::string& path, const std::string& target)
{
    // Copied: a check may show a question, during which another consent may come or go.
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        if (!consent->check || !(SameFileName(consent->path, path) || SameFileName(consent->path, target)))
            continue;
        if (!consent->check())
            return false;
    }
    return true;
}

std::error_code SystemError()
{
    return std::error_code(errno, std::generic_category());
}

int OpenUnnamed(const char* folder, mode_t mode)
{
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int RenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Whether unnamed files can be given a name through /proc (linkat of /proc/self/fd/N).
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Closes a descriptor at the end of its scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd) : m_fd(fd) {}
    ~OwnedFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::error_code WriteAll(int file, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            return SystemError();
        if (written > 0)
            done += static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code WriteAt(int file, std::string_view bytes, off_t offset)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            ::pwrite(file, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (written < 0 && errno != EINTR)
            return SystemError();
        if (written > 0)
            done += static_cast<std::size_t>(written);
    }
    return {};
}

// Hands what is left to read of the file to `each`, a block at a time; stops at the first error.
template <typename Each> std::error_code ReadBlocks(int file, Each each)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t count = ::read(file, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return SystemError();
        if (count == 0)
            return {};
        if (const std::error_code error =
                each(std::string_view(buffer.data(), static_cast<std::size_t>(count))))
            return error;
    }
}

// Reads what is left to read of the file.
std::error_code ReadAll(int file, std::string& bytes)
{
    return ReadBlocks(file, [&bytes](std::string_view block) {
        bytes.append(block);
        return std::error_code();
    });
}

// What the writer puts in place: bytes in memory, or those of an open file read as they are written.
struct Source {
    std::string_view bytes;
    int from = -1;

    std::error_code WriteTo(int file) const
    {
        if (from < 0)
            return WriteAll(file, bytes);
        return ReadBlocks(from, [file](std::string_view block) { return WriteAll(file, block); });
    }
};

// Whether the owner of a file is a member of the group, by the system's user and group records; an
// owner they do not know is taken for none.
bool OwnerIsMember(uid_t owner, gid_t group)
{
    std::vector<char> record(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &entry, record.data(), record.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == group)
        return true;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return false;
        groups.resize(static_cast<std::size_t>(count));
    }
    return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// Whether the owner of the old file keeps every right they had to it (read, write) once a new file
// of another owner with the same group and mode takes its place: as a member of the group or as
// anyone else.
bool OwnerKeepsRights(const struct stat& old)
{
    const mode_t asOwner = (old.st_mode >> 6) & 07;
    const mode_t after = OwnerIsMember(old.st_uid, old.st_gid) ? (old.st_mode >> 3) & 07 : old.st_mode & 07;
    return (asOwner & ~after) == 0;
}

// Whether the folder lets the user put a new file in place of this one: in a folder with the sticky
// bit only the file's or the folder's owner may (and root).
bool FolderLetsReplace(const fs::path& folder, const struct stat& old)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_ISVTX))
        return true;
    const uid_t user = ::geteuid();
    return user == 0 || user == old.st_uid || user == status.st_uid;
}

// Syncs the folder's record of its names, so a name just given or replaced survives a power cut. A
// folder that cannot be opened or synced where the file system has no such sync is left as it is;
// a disk that fails the sync is told.
std::error_code SyncFolder(const fs::path& folder)
{
    const OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || FileSystemCalls().fsync(dir.Get()) == 0)
        return {};
    const int error = errno;
    if (error == EINVAL || error == EROFS || error == EOPNOTSUPP || error == ENOSYS || error == EBADF)
        return {};
    return std::error_code(error, std::generic_category());
}

// The names of the new files of this program's writes where the file system has no unnamed files:
// ".~varosk-save-<host>-<process>-<n>". A write killed part way leaves its file under that name; the
// host and the process in it tell a later write on the same host whose it was.
std::string StagingPrefix()
{
    std::array<char, 256> host{};
    std::string kept;
    if (::gethostname(host.data(), host.size() - 1) == 0) {
        for (const char c : std::string(host.data())) {
            if (kept.size() < 32 &&
                ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                kept += c;
        }
    }
    return ".~varosk-save-" + (kept.empty() ? std::string("host") : kept) + "-";
}

// Removes what writes of this program on this host left in the folder when they were killed: the
// new files of processes that are gone. A file of a process that still runs (or that this one may not
// ask about), or of another host, is left as it is.
void RemoveLeftovers(const fs::path& folder)
{
    const std::string prefix = StagingPrefix();
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        pid_t process = 0;
        const auto [end, error] = std::from_chars(first, last, process);
        if (error != std::errc() || end == first || end == last || *end != '-' || process <= 0 ||
            process == ::getpid())
            continue;
        if (::kill(process, 0) == 0 || errno != ESRCH)
            continue;
        struct stat leftover {};
        if (::lstat(it->path().c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode))
            ::unlink(it->path().c_str());
    }
}

// The new file of a write until it takes the target's place: unnamed where the file system has
// such files, otherwise under a short name of its own in the target's folder (so the rename stays
// within one file system and a target whose name is as long as the system allows can still be
// replaced). Whatever is left of it goes when it is dropped.
class StagedFile {
public:
    ~StagedFile() { Drop(); }

    std::error_code Create(const fs::path& folder, mode_t mode)
    {
        m_folder = folder;
        if (CanLinkUnnamedFiles()) {
            m_fd = FileSystemCalls().openUnnamed(m_folder.c_str(), mode);
            if (m_fd >= 0)
                return {};
            // Only a file system without unnamed files goes on to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return SystemError();
        }
        // The files of earlier writes killed here would otherwise stay for good.
        RemoveLeftovers(m_folder);
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name = StagingName(attempt);
            m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST)
                return SystemError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    // Nothing of the file left.
    void Drop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_name.empty())
            ::unlink(m_name.c_str());
        m_name.clear();
    }

    int Descriptor() const { return m_fd; }

    // Gives the file the owner, group and mode of the old one as far as the file system keeps them
    // and the user may set them; whether it then keeps what others rely on. A file system without
    // owners or modes (FAT) refuses to set them but gives every file the same, so only what the file
    // has afterwards counts. A new owner is no loss where the old one keeps every right they had.
    bool TakeOver(const struct stat& old)
    {
        const WriterCalls& calls = FileSystemCalls();
        struct stat own {};
        if (::fstat(m_fd, &own) != 0)
            return false;
        if (own.st_uid != old.st_uid || own.st_gid != old.st_gid) {
            // The owner only root may give; the group any member of it.
            if (calls.fchown(m_fd, old.st_uid, old.st_gid) != 0 && own.st_gid != old.st_gid)
                calls.fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
        }
        // After the owner: a change of it clears the set-id bits.
        if ((own.st_mode & 07777) != (old.st_mode & 07777))
            calls.fchmod(m_fd, old.st_mode & 07777);
        if (::fstat(m_fd, &own) != 0)
            return false;
        return (own.st_mode & 07777) == (old.st_mode & 07777) && own.st_gid == old.st_gid &&
               (own.st_uid == old.st_uid || OwnerKeepsRights(old));
    }

    // The data on the disk and the file closed.
    std::error_code Finish()
    {
        std::error_code error;
        // A full disk may show only when the data reach it.
        if (::fsync(m_fd) != 0)
            error = SystemError();
        if (!m_name.empty()) {
            if (::close(m_fd) != 0 && !error)
                error = SystemError();
            m_fd = -1;
        }
        return error;
    }

    // Puts the file in the target's place; with NeverOver only where no file is.
    std::error_code PutInPlace(const std::string& target, ReplaceMode mode)
    {
        if (!m_name.empty()) {
            if (mode == ReplaceMode::NeverOver)
                return PutNamedWhereFree(target);
            if (::rename(m_name.c_str(), target.c_str()) != 0)
                return SystemError();
            m_name.clear();
            return {};
        }
        // Linked straight into place where nothing is there (a link never replaces a file) ...
        if (Link(target) == 0)
            return {};
        if (errno != EEXIST || mode == ReplaceMode::NeverOver)
            return SystemError();
        // ... otherwise under a name of its own that the rename takes away at once.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name = StagingName(attempt);
            if (Link(name) != 0) {
                if (errno == EEXIST)
                    continue;
                return SystemError();
            }
            m_name = name;
            if (::rename(m_name.c_str(), target.c_str()) != 0)
                return SystemError();
            m_name.clear();
            return {};
        }
        return std::make_error_code(std::errc::file_exists);
    }

private:
    std::string StagingName(int attempt) const
    {
        return (m_folder / (StagingPrefix() + std::to_string(::getpid()) + "-" + std::to_string(attempt)))
            .string();
    }
    int Link(const std::string& name) const
    {
        std::array<char, 32> self{};
        std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", m_fd);
        return FileSystemCalls().linkat(AT_FDCWD, self.data(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }

    // The named file to a free name, never over a file there: a rename that refuses to replace;
    // where the file system has none, a second link; where it has neither (exFAT and FAT through
    // FUSE), the name is claimed by creating it, which fails where a file is, and the file renamed
    // over that claim while it is still the empty one this writer made.
    std::error_code PutNamedWhereFree(const std::string& target)
    {
        const WriterCalls& calls = FileSystemCalls();
        if (calls.renameNoReplace(m_name.c_str(), target.c_str()) == 0) {
            m_name.clear();
            return {};
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return SystemError();
        if (calls.link(m_name.c_str(), target.c_str()) == 0) {
            ::unlink(m_name.c_str());
            m_name.clear();
            return {};
        }
        if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
            return SystemError();
        struct stat claim {};
        {
            const OwnedFd claimed(
                ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
            if (claimed.Get() < 0 || ::fstat(claimed.Get(), &claim) != 0)
                return SystemError();
        }
        const auto stillClaimed = [&] {
            struct stat now {};
            return ::lstat(target.c_str(), &now) == 0 && now.st_dev == claim.st_dev &&
                   now.st_ino == claim.st_ino && now.st_size == 0;
        };
        // Another program that wrote into the claim or put its own file there keeps it.
        if (!stillClaimed())
            return std::make_error_code(std::errc::file_exists);
        if (::rename(m_name.c_str(), target.c_str()) != 0) {
            const std::error_code error = SystemError();
            if (stillClaimed())
                ::unlink(target.c_str());
            return error;
        }
        m_name.clear();
        return {};
    }

    fs::path m_folder;
    std::string m_name;
    int m_fd = -1;
};

// Writes the bytes into the file itself, for a file whose replacement would take from others what
// they rely on or which the folder does not let the user replace (see ReplaceFile in the header for
// the order of the steps and why). `reason` is what the user is told of a failure where the system's
// error alone would not say it (no copy made, or the old bytes not put back).
std::error_code WriteInPlace(const std::string& path, const fs::path& target, std::string_view bytes,
                             std::string& reason)
{
    const OwnedFd file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (file.Get() < 0)
        return SystemError();
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return SystemError();
    if (!S_ISREG(status.st_mode))
        return std::make_error_code(std::errc::operation_not_supported);
    const int fd = file.Get();
    const std::uintmax_t oldSize = static_cast<std::uintmax_t>(status.st_size);
    std::error_code ignored;
    const std::string whole = fs::absolute(target, ignored).lexically_normal().string();
    // The old bytes are whole on the disk, in a copy of their own, before the first is overwritten.
    OldBytes kept;
    if (const std::error_code error = kept.Keep(fd, whole, oldSize)) {
        reason = OldBytes::KeepFailure(error, whole);
        return error;
    }
    if (!ConsentsHold(path, target.string())) {
        kept.Remove();
        Declined() = true;
        return std::make_error_code(std::errc::operation_canceled);
    }
    const auto restore = [&](std::error_code error) {
        if (const std::error_code failed = kept.PutBack(fd)) {
            // The copy stays for the user, and the next start offers it back.
            reason = kept.PutBackFailure(error, whole);
            return error;
        }
        kept.Remove();
        return error;
    };
    // Room first: a full disk or a write limit is met before a byte of the old file is touched.
    if (bytes.size() > oldSize) {
        if (const std::error_code error = WriteAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize))) {
            if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0)
                return restore(error);
            kept.Remove();
            return error;
        }
    }
    if (const std::error_code error =
            WriteAt(fd, bytes.substr(0, std::min<std::uintmax_t>(bytes.size(), oldSize)), 0))
        return restore(error);
    if (bytes.size() < oldSize && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return restore(SystemError());
    if (FileSystemCalls().fsync(fd) != 0)
        return restore(SystemError());
    kept.Remove();
    return {};
}

// The one writer of a user's file.
std::error_code PutFileInPlace(const std::string& path, ReplaceMode mode, const mode_t* ownMode,
                               const Source& source)
{
    const auto fail = [](std::error_code error) {
        SetFileError(error);
        return error;
    };
    // A file that is never to be written over is refused as being there, whatever its permissions.
    if (mode == ReplaceMode::Over) {
        if (const std::error_code refusal = FileWriteRefusal(path))
            return fail(refusal);
    }
    fs::path target(path);
    std::error_code ignored;
    // A link is followed (its target replaced) only where a file may be replaced; where none may be,
    // a link there is a file there.
    if (mode == ReplaceMode::Over && fs::is_symlink(target, ignored)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error)
            return fail(error);
        target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat existing {};
    const bool replaces = mode == ReplaceMode::Over && ::stat(target.c_str(), &existing) == 0;
    std::string reason;
    const auto inPlace = [&]() {
        if (source.from < 0)
            return WriteInPlace(path, target, source.bytes, reason);
        // The whole copy is read before the file is touched.
        std::string bytes;
        if (const std::error_code error = ReadAll(source.from, bytes))
            return error;
        return WriteInPlace(path, target, bytes, reason);
    };
    const auto inPlaceTold = [&]() {
        const std::error_code error = inPlace();
        if (error && !reason.empty()) {
            SetFileError(reason);
            return error;
        }
        return error ? fail(error) : error;
    };
    if (replaces && !FolderLetsReplace(folder, existing))
        return inPlaceTold();
    // A new file's mode is cut by the umask; a replaced file's own is kept whole.
    const bool keepsMode = replaces && !ownMode;
    StagedFile staged;
    const mode_t createdMode = keepsMode ? 0600 : ownMode ? *ownMode : 0666;
    if (const std::error_code error = staged.Create(folder, createdMode)) {
        // A file the user may write in a folder they may not.
        if (replaces && error == std::errc::permission_denied)
            return inPlaceTold();
        return fail(error);
    }
    if (keepsMode && !staged.TakeOver(existing)) {
        staged.Drop();
        return inPlaceTold();
    }
    if (const std::error_code error = source.WriteTo(staged.Descriptor()))
        return fail(error);
    if (const std::error_code error = staged.Finish())
        return fail(error);
    if (!ConsentsHold(path, target.string())) {
        Declined() = true;
        return fail(std::make_error_code(std::errc::operation_canceled));
    }
    if (const std::error_code error = staged.PutInPlace(target.string(), mode))
        return fail(error);
    if (const std::error_code error = SyncFolder(folder))
        return fail(error);
    return {};
}

} // namespace

WriteConsent WriteConsent::Given()
{
    WriteConsent consent;
    consent.m_given = true;
    return consent;
}

WriteConsent::WriteConsent(const std::string& path, Check check)
    : m_given(true), m_held(std::make_shared<Held>(Held{path, std::move(check)}))
{
    HeldConsents().push_back(m_held.get());
}

WriteConsent::~WriteConsent()
{
    if (m_held)
        std::erase(HeldConsents(), m_held.get());
}

WriteConsent::WriteConsent(WriteConsent&& other) noexcept
    : m_given(std::exchange(other.m_given, false)), m_held(std::move(other.m_held))
{
}

WriteConsent& WriteConsent::operator=(WriteConsent&& other) noexcept
{
    if (this != &other) {
        if (m_held)
            std::erase(HeldConsents(), m_held.get());
        m_given = std::exchange(other.m_given, false);
        m_held = std::move(other.m_held);
    }
    return *this;
}

bool WriteDeclined()
{
    return Declined();
}

std::error_code ReplaceFile(const std::string& path, std::string_view bytes, ReplaceMode mode)
{
    return PutFileInPlace(path, mode, nullptr, Source{bytes});
}

std::error_code RestoreFileFromCopy(const std::string& path, const std::string& from)
{
    // The copy is a file this program made, never a link another may have put in its place.
    const OwnedFd source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source.Get() < 0) {
        const std::error_code error = SystemError();
        SetFileError(error);
        return error;
    }
    return PutFileInPlace(path, ReplaceMode::Over, nullptr, Source{{}, source.Get()});
}

std::error_code ReplaceFileWithCopy(const std::string& path, const std::string& from, ReplaceMode mode)
{
    const OwnedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
        const std::error_code error = SystemError();
        SetFileError(error);
        return error;
    }
    struct stat status {};
    const mode_t own = ::fstat(source.Get(), &status) == 0 ? (status.st_mode & 07777) : 0644;
    return PutFileInPlace(path, mode, &own, Source{{}, source.Get()});
}

WriterCalls SystemCalls()
{
    return WriterCalls{OpenUnnamed, ::linkat, ::link, RenameNoReplace, ::fchown, ::fchmod, ::fsync};
}

WriterCalls& FileSystemCalls()
{
    static WriterCalls calls = SystemCalls();
    return calls;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
