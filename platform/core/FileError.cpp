#include "platform/core/FileError.h"

#include "platform/core/FileIo.h"
#include "platform/core/KeptCopy.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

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

std::error_code& UnsyncedFolder()
{
    thread_local std::error_code error;
    return error;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
    Declined() = false;
    UnsyncedFolder().clear();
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
    Check unchanged;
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
// there leads to) still lets it be replaced: asked by their checks, which may ask the user.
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

// Whether the file is still as every consent held for it last let it be replaced, asked of those that
// can tell without asking the user, while the writer holds the file.
bool ConsentsStillHold(const std::string& path, const std::string& target)
{
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        if (!consent->unchanged ||
            !(SameFileName(consent->path, path) || SameFileName(consent->path, target)))
            continue;
        if (!consent->unchanged())
            return false;
    }
    return true;
}

int OpenUnnamed(const char* folder, mode_t mode)
{
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int RenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count, unsigned flags)
{
    return ::copy_file_range(from, fromOffset, to, toOffset, count, flags);
}

// Whether unnamed files can be given a name through /proc (linkat of /proc/self/fd/N).
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Hands the file's bytes to `each`, a block at a time, through the writer's reads: the file may be
// one a save holds.
template <typename Each> std::error_code ReadBlocks(int file, Each each)
{
    return ReadFrom(file, 0, each, FileSystemCalls().pread);
}

// Reads the whole file.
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

// The groups a user is a member of, by the system's user and group records; none for a user they
// do not know.
std::vector<gid_t> GroupsOf(uid_t user)
{
    std::vector<char> record(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, record.data(), record.size(), &found) != 0 || !found)
        return {};
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return {found->pw_gid};
        groups.resize(static_cast<std::size_t>(count));
    }
    groups.resize(static_cast<std::size_t>(count));
    return groups;
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// Who may do what with a file: its owner, group and mode, and the entries of its access ACL where
// it has one (as the system stores it: a version, then tag, rights and id of each entry).
struct Access {
    enum Tag : std::uint16_t { Owner = 0x01, User = 0x02, OwningGroup = 0x04, Group = 0x08, Mask = 0x10 };
    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t rights = 0;
        std::uint32_t id = 0;
    };
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::vector<Entry> acl;

    // The rights of a user (none: anyone who is neither the owner nor a user the ACL names) who is a
    // member of the groups, as the system grants them.
    mode_t RightsOf(const std::optional<uid_t>& user, const std::vector<gid_t>& groups) const
    {
        if (user && *user == owner)
            return (mode >> 6) & 07;
        const auto member = [&](gid_t g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); };
        // With an ACL the mode's group bits are its mask, and the group's own rights are its entry's.
        mode_t mask = 07;
        mode_t owningGroup = (mode >> 3) & 07;
        for (const Entry& entry : acl) {
            if (entry.tag == Mask)
                mask = entry.rights & 07;
            else if (entry.tag == OwningGroup)
                owningGroup = entry.rights & 07;
        }
        if (user) {
            for (const Entry& entry : acl) {
                if (entry.tag == User && entry.id == *user)
                    return entry.rights & mask;
            }
        }
        bool matched = false;
        mode_t granted = 0;
        if (member(group)) {
            matched = true;
            granted |= owningGroup;
        }
        for (const Entry& entry : acl) {
            if (entry.tag == Group && member(entry.id)) {
                matched = true;
                granted |= entry.rights & 07;
            }
        }
        return matched ? (granted & mask) : (mode & 07);
    }
};

// The ACL entries stored under the attribute; none where it is empty or missing, nothing where it
// cannot be read.
std::optional<std::vector<Access::Entry>> AclEntries(const std::string& stored)
{
    std::vector<Access::Entry> entries;
    if (stored.empty())
        return entries;
    const auto number = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(stored[at + static_cast<std::size_t>(i)]);
        return value;
    };
    if (stored.size() < 4 || (stored.size() - 4) % 8 != 0 || number(0, 4) != 2)
        return std::nullopt;
    for (std::size_t at = 4; at < stored.size(); at += 8) {
        entries.push_back({static_cast<std::uint16_t>(number(at, 2)), static_cast<std::uint16_t>(number(at + 2, 2)),
                           number(at + 4, 4)});
    }
    return entries;
}

// The extended attributes of a file, by name: those of the old file by its path, those of the new
// one by its descriptor. Nothing where they cannot be read; none where the file system has none.
using Attributes = std::vector<std::pair<std::string, std::string>>;
template <typename List, typename Get> std::optional<Attributes> ReadAttributes(List list, Get get)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == ENOSYS ? std::optional<Attributes>(Attributes{}) : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t listed = list(names.data(), names.size());
        if (listed < 0 && errno == ERANGE)
            continue;
        if (listed < 0)
            return std::nullopt;
        names.resize(static_cast<std::size_t>(listed));
        Attributes attributes;
        bool changed = false;
        for (std::size_t at = 0; at < names.size();) {
            const std::string name(names.c_str() + at);
            at += name.size() + 1;
            if (name.empty())
                continue;
            const ssize_t length = get(name.c_str(), nullptr, 0);
            if (length < 0 && errno == ENODATA)
                continue; // gone since it was listed
            if (length < 0)
                return std::nullopt;
            std::string value(static_cast<std::size_t>(length), '\0');
            const ssize_t read = get(name.c_str(), value.data(), value.size());
            if (read < 0 && errno == ERANGE) {
                changed = true;
                break;
            }
            if (read < 0)
                return std::nullopt;
            value.resize(static_cast<std::size_t>(read));
            attributes.emplace_back(name, std::move(value));
        }
        if (!changed) {
            std::sort(attributes.begin(), attributes.end());
            return attributes;
        }
    }
    return std::nullopt;
}
std::optional<Attributes> AttributesOf(const std::string& path)
{
    return ReadAttributes([&](char* names, std::size_t size) { return ::listxattr(path.c_str(), names, size); },
                          [&](const char* name, void* value, std::size_t size) {
                              return ::getxattr(path.c_str(), name, value, size);
                          });
}
std::optional<Attributes> AttributesOf(int file)
{
    return ReadAttributes([&](char* names, std::size_t size) { return ::flistxattr(file, names, size); },
                          [&](const char* name, void* value, std::size_t size) {
                              return ::fgetxattr(file, name, value, size);
                          });
}

// Who may do what with a file, from its status and its extended attributes.
std::optional<Access> AccessOf(const struct stat& status, const Attributes& attributes)
{
    Access access{status.st_uid, status.st_gid, status.st_mode & 07777, {}};
    for (const auto& [name, value] : attributes) {
        if (name != kAccessAcl)
            continue;
        std::optional<std::vector<Access::Entry>> entries = AclEntries(value);
        if (!entries)
            return std::nullopt;
        access.acl = std::move(*entries);
    }
    return access;
}

// Whether everyone has the same rights to the new file as to the old (which have the same owner):
// the owner and each user an ACL names (by the groups the system knows them in), and anyone else by
// which of the groups that count they are a member of.
bool SameRightsForOthers(const Access& old, const Access& now)
{
    const auto sameEntries = [](const Access::Entry& a, const Access::Entry& b) {
        return a.tag == b.tag && a.rights == b.rights && a.id == b.id;
    };
    if (old.owner == now.owner && old.group == now.group && old.mode == now.mode &&
        std::equal(old.acl.begin(), old.acl.end(), now.acl.begin(), now.acl.end(), sameEntries))
        return true;
    std::vector<uid_t> users{old.owner, now.owner};
    std::vector<gid_t> groups{old.group, now.group};
    for (const Access* access : {&old, &now}) {
        for (const Access::Entry& entry : access->acl) {
            if (entry.tag == Access::User)
                users.push_back(entry.id);
            else if (entry.tag == Access::Group)
                groups.push_back(entry.id);
        }
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    for (const uid_t user : users) {
        const std::vector<gid_t> memberOf = GroupsOf(user);
        if (old.RightsOf(user, memberOf) != now.RightsOf(user, memberOf))
            return false;
    }
    // Every combination of the groups that count: past a few, nobody can tell, and nothing is
    // replaced.
    if (groups.size() > 10)
        return false;
    for (unsigned combination = 0; combination < (1u << groups.size()); ++combination) {
        std::vector<gid_t> memberOf;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (combination & (1u << i))
                memberOf.push_back(groups[i]);
        }
        if (old.RightsOf(std::nullopt, memberOf) != now.RightsOf(std::nullopt, memberOf))
            return false;
    }
    return true;
}

// Gives the new file the extended attributes of the old one (its access ACL among them) and takes
// away those the old one lacks (an ACL the folder's default gave it); whether it then has them all.
bool CarryAttributes(const Attributes& old, int file)
{
    const std::optional<Attributes> now = AttributesOf(file);
    if (!now)
        return false;
    if (*now == old)
        return true;
    for (const auto& attribute : *now) {
        const bool kept =
            std::any_of(old.begin(), old.end(), [&](const auto& a) { return a.first == attribute.first; });
        if (!kept && ::fremovexattr(file, attribute.first.c_str()) != 0)
            return false;
    }
    for (const auto& attribute : old) {
        if (std::find(now->begin(), now->end(), attribute) != now->end())
            continue;
        if (FileSystemCalls().fsetxattr(file, attribute.first.c_str(), attribute.second.data(),
                                        attribute.second.size(), 0) != 0)
            return false;
    }
    return true;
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
    return SyncFolderWith(folder, FileSystemCalls().fsync);
}

// The names of the new files of this program's writes where the file system has no unnamed files:
// ".~varosk-save-<mark>-<n>" (ProcessMark). A write killed part way leaves its file under that name;
// the mark in it tells a later write of the same system whose it was.
constexpr std::string_view kStagingPrefix = ".~varosk-save-";

// Removes what writes of this program on this system left in the folder when they were killed: the
// new files of processes that are gone. A file of a process that still runs (or that this one may not
// ask about), or of another system (another host, another container), is left as it is.
void RemoveLeftovers(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t attempt = name.rfind('-');
        if (!name.starts_with(kStagingPrefix) || attempt == std::string::npos || attempt < kStagingPrefix.size() ||
            attempt + 1 == name.size() ||
            name.find_first_not_of("0123456789", attempt + 1) != std::string::npos)
            continue;
        const std::string_view mark =
            std::string_view(name).substr(kStagingPrefix.size(), attempt - kStagingPrefix.size());
        if (!MarkedProcessEnded(mark))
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
        return CreateNamed(mode, m_fd, m_name);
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

    // Gives the file the owner, group, extended attributes (the access ACL among them) and mode of
    // the old one as far as the file system keeps them and the user may set them; whether it then
    // has the old one's owner, gives everyone the same rights as the old one and has the same
    // special mode bits and attributes. A file system without owners or modes (FAT) refuses to set
    // them but gives every file the same, so only what the file has afterwards counts.
    bool TakeOver(const fs::path& oldPath, const struct stat& old)
    {
        const WriterCalls& calls = FileSystemCalls();
        struct stat own {};
        if (::fstat(m_fd, &own) != 0)
            return false;
        if (own.st_uid != old.st_uid || own.st_gid != old.st_gid) {
            // The owner only root may give; the group any member of it.
            if (calls.fchown(m_fd, old.st_uid, old.st_gid) != 0 && own.st_gid != old.st_gid)
                calls.fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
            // Owning a file is a right of its own (to change its mode and ACL, to shut others out):
            // a save never takes it from the owner.
            if (::fstat(m_fd, &own) != 0 || own.st_uid != old.st_uid)
                return false;
        }
        // After the owner (a change of it clears the set-id bits) and the ACL (which sets the mode's
        // group bits as its mask): the mode.
        const std::optional<Attributes> attributes = AttributesOf(oldPath.string());
        if (!attributes || !CarryAttributes(*attributes, m_fd))
            return false;
        if (::fstat(m_fd, &own) != 0)
            return false;
        if ((own.st_mode & 07777) != (old.st_mode & 07777))
            calls.fchmod(m_fd, old.st_mode & 07777);
        const std::optional<Attributes> carried = AttributesOf(m_fd);
        if (::fstat(m_fd, &own) != 0 || !carried || *carried != *attributes)
            return false;
        const std::optional<Access> before = AccessOf(old, *attributes);
        const std::optional<Access> after = AccessOf(own, *carried);
        return before && after && (own.st_mode & 07000) == (old.st_mode & 07000) &&
               SameRightsForOthers(*before, *after);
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
            if (FileSystemCalls().rename(m_name.c_str(), target.c_str()) != 0)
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
            if (FileSystemCalls().rename(m_name.c_str(), target.c_str()) != 0)
                return SystemError();
            m_name.clear();
            return {};
        }
        return std::make_error_code(std::errc::file_exists);
    }

private:
    // A new file under a name of its own in the folder.
    std::error_code CreateNamed(mode_t mode, int& fd, std::string& named) const
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name = StagingName(attempt);
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                named = name;
                return {};
            }
            if (errno != EEXIST)
                return SystemError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::string StagingName(int attempt) const
    {
        return (m_folder / (std::string(kStagingPrefix) + ProcessMark() + "-" + std::to_string(attempt))).string();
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
    // over that claim while it is still the empty one this writer made. The claim is held open
    // over the rename: bytes another program wrote into it in the moment between the look and the
    // rename are put back at the name, and the write fails as for a name taken.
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
        const OwnedFd claimed(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (claimed.Get() < 0 || ::fstat(claimed.Get(), &claim) != 0)
            return SystemError();
        const auto stillClaimed = [&] {
            struct stat now {};
            struct stat held {};
            return ::lstat(target.c_str(), &now) == 0 && IdentityOf(now) == IdentityOf(claim) &&
                   ::fstat(claimed.Get(), &held) == 0 && held.st_size == 0;
        };
        struct stat ours {};
        if (::lstat(m_name.c_str(), &ours) != 0)
            return SystemError();
        // Another program that wrote into the claim or put its own file there keeps it.
        if (!stillClaimed())
            return std::make_error_code(std::errc::file_exists);
        if (calls.rename(m_name.c_str(), target.c_str()) != 0) {
            const std::error_code error = SystemError();
            if (stillClaimed())
                ::unlink(target.c_str());
            return error;
        }
        m_name.clear();
        struct stat written {};
        if (::fstat(claimed.Get(), &written) != 0 || written.st_size == 0)
            return {};
        PutBack(target, claimed.Get(), ours);
        return std::make_error_code(std::errc::file_exists);
    }

    // Puts the bytes another program wrote into the claim back at the name, in place of this
    // writer's file, unless that file has changed since it took the name (then what is there now
    // is the newer write). The bytes go into a new file of their own first, so a kill leaves either
    // file whole.
    void PutBack(const std::string& target, int claim, const struct stat& ours) const
    {
        std::string bytes;
        if (ReadAll(claim, bytes))
            return;
        int fd = -1;
        std::string name;
        if (CreateNamed(S_IRUSR | S_IWUSR, fd, name))
            return;
        bool written = !WriteAll(fd, bytes) && ::fsync(fd) == 0;
        written = ::close(fd) == 0 && written;
        struct stat now {};
        // Still this writer's file: a rename sets its change time, and some FUSE file systems give a
        // file another inode number once renamed, so its size and modification time tell it.
        const bool stillOurs = ::lstat(target.c_str(), &now) == 0 && now.st_dev == ours.st_dev &&
                               now.st_size == ours.st_size && now.st_mtim.tv_sec == ours.st_mtim.tv_sec &&
                               now.st_mtim.tv_nsec == ours.st_mtim.tv_nsec;
        if (!written || !stillOurs || FileSystemCalls().rename(name.c_str(), target.c_str()) != 0)
            ::unlink(name.c_str());
    }

    fs::path m_folder;
    std::string m_name;
    int m_fd = -1;
};

// Where another program kept changing a file while a save looked at it (62994): the save is given
// up, and the file stays as that program left it.
constexpr unsigned kChangedWhileSaved = 62994;
// Another copy of the program holds the file a save is to write: wait again, or give the save up.
constexpr unsigned kAnotherCopySaves = 63003;
// The name no longer stands for the file whose old bytes are to be put back.
constexpr unsigned kNotThatFile = 63004;
// How often a save looks at the file, copies it (in place) and asks the consents before it gives up.
constexpr int kLookRounds = 3;
// How long a save waits for another copy's hold on the file before it asks the user.
constexpr std::chrono::seconds kQuietWait{3};

// The files this thread's saves hold now: every read of one goes through the descriptor that holds
// it (ReadFileAt).
struct HeldFile {
    int fd;
    FileIdentity identity;
};
std::vector<HeldFile>& HeldFiles()
{
    thread_local std::vector<HeldFile> held;
    return held;
}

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
    // held then. With `inode`, only that very file, its name no link: another one is told
    // (kNotThatFile). `reason` is what the user is told where the error alone would not say it.
    std::error_code Open(const fs::path& target, int flags, std::optional<std::uintmax_t> inode,
                         std::string& reason)
    {
        for (int round = 1; round <= kLookRounds; ++round) {
            Let();
            m_fd = OwnedFd(::open(target.c_str(), flags | O_CLOEXEC | (inode ? O_NOFOLLOW : 0)));
            if (m_fd.Get() < 0) {
                if (inode && (errno == ELOOP || errno == ENOENT))
                    return NotThatFile(target, reason);
                return SystemError();
            }
            struct stat mine {};
            if (::fstat(m_fd.Get(), &mine) != 0)
                return SystemError();
            if (inode && (!S_ISREG(mine.st_mode) || static_cast<std::uintmax_t>(mine.st_ino) != *inode))
                return NotThatFile(target, reason);
            std::error_code error = Take(target);
            if (error == std::errc::bad_file_descriptor && (flags & O_ACCMODE) == O_RDONLY) {
                // An exclusive lock wants a descriptor open for writing (NFS): one where the user may
                // write the file, and none where they may not.
                OwnedFd writable(::open(target.c_str(), (flags & ~O_ACCMODE) | O_RDWR | O_CLOEXEC |
                                                            (inode ? O_NOFOLLOW : 0)));
                struct stat reopened {};
                if (writable.Get() >= 0 && ::fstat(writable.Get(), &reopened) == 0 &&
                    IdentityOf(reopened) == IdentityOf(mine)) {
                    m_fd = std::move(writable);
                    error = Take(target);
                }
            }
            if (error == std::errc::bad_file_descriptor)
                error = Hold(false);
            if (error)
                return error;
            if (NameShowsIt(target, inode.has_value()))
                return {};
        }
        Let();
        reason = LoadStringFilled(kChangedWhileSaved, {Whole(target)});
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    }

    // Holds the open file again (or first): waits a few seconds at most for another copy that holds
    // it, then asks the user whether to wait again; Cancel gives the save up (WriteDeclined). A file
    // system without locks (NFS without its lock service, some FUSE ones) is held without.
    std::error_code Take(const fs::path& target)
    {
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kQuietWait;
            for (;;) {
                if (FileSystemCalls().flock(m_fd.Get(), LOCK_EX | LOCK_NB) == 0)
                    return Hold(true);
                const int error = errno;
                if (error == EINTR)
                    continue;
                if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
                    return Hold(false);
                if (error != EWOULDBLOCK)
                    return std::error_code(error, std::generic_category());
                if (std::chrono::steady_clock::now() >= until)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (MessageBox(LoadStringFilled(kAnotherCopySaves, {Whole(target)}),
                           MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDRETRY) {
                Declined() = true;
                return std::make_error_code(std::errc::operation_canceled);
            }
        }
    }

    // Lets other copies of the program have the file; the descriptor stays open.
    void Let()
    {
        if (!m_held)
            return;
        std::erase_if(HeldFiles(), [this](const HeldFile& held) { return held.fd == m_fd.Get(); });
        if (m_locked)
            FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
        m_held = false;
        m_locked = false;
    }

    // Whether the name shows the held file (a link followed unless `asLink`).
    bool NameShowsIt(const fs::path& target, bool asLink) const
    {
        struct stat mine {};
        struct stat there {};
        const int looked = asLink ? ::lstat(target.c_str(), &there) : ::stat(target.c_str(), &there);
        return looked == 0 && ::fstat(m_fd.Get(), &mine) == 0 && IdentityOf(mine) == IdentityOf(there);
    }

private:
    std::error_code Hold(bool locked)
    {
        struct stat status {};
        if (::fstat(m_fd.Get(), &status) != 0) {
            const std::error_code error = SystemError();
            if (locked)
                FileSystemCalls().flock(m_fd.Get(), LOCK_UN);
            return error;
        }
        m_held = true;
        m_locked = locked;
        HeldFiles().push_back({m_fd.Get(), IdentityOf(status)});
        return {};
    }

    static std::string Whole(const fs::path& target)
    {
        std::error_code ignored;
        return fs::absolute(target, ignored).lexically_normal().string();
    }

    std::error_code NotThatFile(const fs::path& target, std::string& reason)
    {
        Let();
        m_fd = OwnedFd();
        reason = LoadStringFilled(kNotThatFile, {Whole(target)});
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }

    OwnedFd m_fd;
    bool m_held = false;
    bool m_locked = false;
};

// Writes the bytes into the file itself, for a file whose replacement would take from others what
// they rely on or which the folder does not let the user replace (see WriteUserFile in the header for
// the order of the steps and why); with `inode`, only into that very file. `reason` is what the user
// is told of a failure where the system's error alone would not say it (no copy made, the file
// changed under the save, the old bytes not put back, the copy gone).
std::error_code WriteInPlace(const std::string& path, const fs::path& target, std::string_view bytes,
                             std::optional<std::uintmax_t> inode, std::string& reason)
{
    std::error_code ignored;
    const std::string whole = fs::absolute(target, ignored).lexically_normal().string();
    FileHold file;
    OldBytes kept;
    struct stat status {};
    for (int round = 1;; ++round) {
        if (round > kLookRounds) {
            reason = LoadStringFilled(kChangedWhileSaved, {whole});
            return std::make_error_code(std::errc::resource_unavailable_try_again);
        }
        // Held while its old bytes are copied, so they are another copy's save whole or none of it.
        if (const std::error_code error = file.Open(target, O_RDWR, inode, reason))
            return error;
        if (::fstat(file.Descriptor(), &status) != 0)
            return SystemError();
        if (!S_ISREG(status.st_mode))
            return std::make_error_code(std::errc::operation_not_supported);
        if (const std::error_code error =
                kept.Keep(file.Descriptor(), whole, static_cast<std::uintmax_t>(status.st_size))) {
            reason = kept.KeepFailure(error, whole);
            return error;
        }
        // Asked with the file let go: another copy of the program waits for no answer.
        file.Let();
        if (!ConsentsHold(path, target.string())) {
            (void)kept.Remove();
            Declined() = true;
            return std::make_error_code(std::errc::operation_canceled);
        }
        if (const std::error_code error = file.Take(target)) {
            (void)kept.Remove();
            return error;
        }
        // Written only over the bytes the copy holds and the consents saw, into the file the name shows.
        struct stat now {};
        if (::fstat(file.Descriptor(), &now) != 0) {
            const std::error_code error = SystemError();
            (void)kept.Remove();
            return error;
        }
        if (Unchanged(status, now) && file.NameShowsIt(target, inode.has_value()) &&
            ConsentsStillHold(path, target.string()))
            break;
        (void)kept.Remove();
    }
    const int fd = file.Descriptor();
    const std::uintmax_t oldSize = static_cast<std::uintmax_t>(status.st_size);
    const auto restore = [&](std::error_code error) {
        if (const std::error_code failed = kept.PutBack(fd)) {
            // The copy stays for the user, and the next start offers it back.
            reason = kept.PutBackFailure(error, whole);
            return error;
        }
        (void)kept.Remove();
        return error;
    };
    // Room first: a full disk or a write limit is met before a byte of the old file is touched.
    if (bytes.size() > oldSize) {
        if (const std::error_code error =
                WriteAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize), FileSystemCalls().pwrite)) {
            if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0)
                return restore(error);
            (void)kept.Remove();
            return error;
        }
    }
    if (const std::error_code error =
            WriteAt(fd, bytes.substr(0, std::min<std::uintmax_t>(bytes.size(), oldSize)), 0, FileSystemCalls().pwrite))
        return restore(error);
    // Cut where the new bytes end whatever the size is now: nothing another program wrote past them
    // is left behind as part of the save.
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return restore(SystemError());
    if (FileSystemCalls().fsync(fd) != 0)
        return restore(SystemError());
    // A copy that is no longer the one this save made is left as it is, and the save says so.
    if (const std::error_code error = kept.Remove()) {
        reason = kept.RemoveFailure(whole);
        return error;
    }
    return {};
}

// The one writer of a user's file: the bytes put in the file's place, or written into it where a
// new file cannot take its place; with `inode`, only where the path shows that very file.
std::error_code SaveFrom(const std::string& path, ReplaceMode mode, const mode_t* ownMode,
                         const Source& source, std::optional<std::uintmax_t> inode = std::nullopt)
{
    std::string reason;
    const auto fail = [&reason](std::error_code error) {
        if (!reason.empty())
            SetFileError(reason);
        else
            SetFileError(error);
        return error;
    };
    fs::path target(path);
    std::error_code ignored;
    struct stat existing {};
    // Bytes for one very file go nowhere else: not through a link, not into another file at its name.
    if (inode && (::lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode) ||
                  static_cast<std::uintmax_t>(existing.st_ino) != *inode)) {
        reason = LoadStringFilled(kNotThatFile, {fs::absolute(target, ignored).lexically_normal().string()});
        return fail(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // A file that is never to be written over is refused as being there, whatever its permissions.
    if (mode == ReplaceMode::Over) {
        if (const std::error_code refusal = FileWriteRefusal(path))
            return fail(refusal);
    }
    // A link is followed (its target replaced) only where a file may be replaced, and never where the
    // bytes are for one very file; where none may be, a link there is a file there.
    if (mode == ReplaceMode::Over && !inode && fs::is_symlink(target, ignored)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error)
            return fail(error);
        target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const bool replaces = mode == ReplaceMode::Over && (inode ? ::lstat(target.c_str(), &existing)
                                                              : ::stat(target.c_str(), &existing)) == 0;
    const auto inPlace = [&]() {
        if (source.from < 0)
            return WriteInPlace(path, target, source.bytes, inode, reason);
        // The whole copy is read before the file is touched.
        std::string bytes;
        if (const std::error_code error = ReadAll(source.from, bytes))
            return error;
        return WriteInPlace(path, target, bytes, inode, reason);
    };
    const auto told = [&](std::error_code error) { return error ? fail(error) : error; };
    // A file with a second name keeps it: every name sees the save.
    if (replaces && (existing.st_nlink > 1 || !FolderLetsReplace(folder, existing)))
        return told(inPlace());
    // A new file's mode is cut by the umask; a replaced file's own is kept whole.
    const bool keepsMode = replaces && !ownMode;
    StagedFile staged;
    const mode_t createdMode = keepsMode ? 0600 : ownMode ? *ownMode : 0666;
    if (const std::error_code error = staged.Create(folder, createdMode)) {
        // A file the user may write in a folder they may not.
        if (replaces && error == std::errc::permission_denied)
            return told(inPlace());
        return fail(error);
    }
    if (keepsMode && !staged.TakeOver(target, existing)) {
        staged.Drop();
        return told(inPlace());
    }
    if (const std::error_code error = source.WriteTo(staged.Descriptor()))
        return fail(error);
    if (const std::error_code error = staged.Finish())
        return fail(error);
    // The consents are asked with nothing held; then a copy of the program saving the file in place
    // is waited for, and the file looked at again once it is held, until the rename: the later save
    // meets the earlier one's bytes as any change. A file the user may not read is replaced without.
    std::optional<FileHold> held;
    for (int round = 1;; ++round) {
        if (round > kLookRounds) {
            reason = LoadStringFilled(kChangedWhileSaved,
                                      {fs::absolute(target, ignored).lexically_normal().string()});
            return fail(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        struct stat before {};
        const bool there =
            replaces && (inode ? ::lstat(target.c_str(), &before) : ::stat(target.c_str(), &before)) == 0;
        if (!ConsentsHold(path, target.string())) {
            Declined() = true;
            return fail(std::make_error_code(std::errc::operation_canceled));
        }
        if (!there && !inode)
            break;
        held.emplace();
        const std::error_code error = held->Open(target, O_RDONLY | O_NONBLOCK, inode, reason);
        if (!inode &&
            (error == std::errc::permission_denied || error == std::errc::no_such_file_or_directory)) {
            held.reset();
            break;
        }
        if (error)
            return fail(error);
        struct stat now {};
        if (there && ::fstat(held->Descriptor(), &now) == 0 && Unchanged(before, now) &&
            ConsentsStillHold(path, target.string()))
            break;
        held.reset();
    }
    if (const std::error_code error = staged.PutInPlace(target.string(), mode))
        return fail(error);
    // The new file is in place: a failed sync of the folder leaves the save done, only not sure to
    // survive a power cut.
    if (const std::error_code error = SyncFolder(folder))
        UnsyncedFolder() = error;
    return {};
}

} // namespace

WriteConsent WriteConsent::Given()
{
    WriteConsent consent;
    consent.m_given = true;
    return consent;
}

WriteConsent::WriteConsent(const std::string& path, Check check, Check unchanged)
    : m_given(true), m_held(std::make_shared<Held>(Held{path, std::move(check), std::move(unchanged)}))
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

std::error_code FolderSyncError()
{
    return UnsyncedFolder();
}

std::error_code WriteUserFile(const std::string& path, std::string_view bytes, ReplaceMode mode)
{
    return SaveFrom(path, mode, nullptr, Source{bytes});
}

std::error_code RestoreFileFromCopy(const std::string& path, int from, std::uintmax_t inode)
{
    return SaveFrom(path, ReplaceMode::Over, nullptr, Source{{}, from}, inode);
}

std::error_code ReadFileAt(const std::string& path,
                           const std::function<std::error_code(std::string_view)>& each)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0) {
        for (const HeldFile& held : HeldFiles()) {
            if (held.identity != IdentityOf(named))
                continue;
            return ReadBlocks(held.fd, each);
        }
    }
    const OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return SystemError();
    return ReadBlocks(file.Get(), each);
}

std::error_code WriteUserFileAsCopyOf(const std::string& path, const std::string& from, ReplaceMode mode)
{
    const OwnedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
        const std::error_code error = SystemError();
        SetFileError(error);
        return error;
    }
    struct stat status {};
    const mode_t own = ::fstat(source.Get(), &status) == 0 ? (status.st_mode & 07777) : 0644;
    return SaveFrom(path, mode, &own, Source{{}, source.Get()});
}

WriterCalls SystemCalls()
{
    return WriterCalls{OpenUnnamed, ::linkat,    ::link,  RenameNoReplace, ::fchown, ::fchmod,     ::fsync,
                       ::rename,    ::fsetxattr, ::flock, ::pwrite,        ::pread,  CopyFileRange};
}

WriterCalls& FileSystemCalls()
{
    static WriterCalls calls = SystemCalls();
    return calls;
}

namespace {

// This host's name cut to letters and digits (at most 32), so it can stand in any file name.
std::string HostPart()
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
    return kept.empty() ? std::string("host") : kept;
}

// The boot id of this system (32 hex digits, random at every boot), or empty where it cannot be read.
const std::string& BootPart()
{
    static const std::string boot = [] {
        std::ifstream file("/proc/sys/kernel/random/boot_id");
        std::string id;
        std::string hex;
        if (file && std::getline(file, id)) {
            for (const char c : id) {
                if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                    hex += c;
                else if (c >= 'A' && c <= 'F')
                    hex += static_cast<char>(c - 'A' + 'a');
            }
        }
        return hex.size() == 32 ? hex : std::string();
    }();
    return boot;
}

// The number of this process's process-id namespace, or empty where it cannot be read. Asked each
// time: a process may enter another namespace.
std::string NamespacePart()
{
    std::array<char, 64> link{};
    const ssize_t length = ::readlink("/proc/self/ns/pid", link.data(), link.size() - 1);
    if (length <= 0)
        return {};
    const std::string_view text(link.data(), static_cast<std::size_t>(length));
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    if (!text.starts_with("pid:") || open == std::string_view::npos || close == std::string_view::npos ||
        close <= open + 1)
        return {};
    const std::string_view number = text.substr(open + 1, close - open - 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    return std::string(number);
}

bool AllOf(std::string_view text, std::string_view characters)
{
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

} // namespace

std::string ProcessMark()
{
    return ProcessMark(static_cast<long>(::getpid()));
}

std::string ProcessMark(long process)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    return HostPart() + "-" + (boot.empty() ? std::string("0") : boot) + "-" + (space.empty() ? std::string("0") : space) +
           "-" + std::to_string(process);
}

bool MarkedProcessEnded(std::string_view mark)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    if (boot.empty() || space.empty())
        return false;
    // "<host>-<boot>-<namespace>-<process>", read from the end: the host has letters and digits only.
    const std::size_t processAt = mark.rfind('-');
    if (processAt == std::string_view::npos || processAt == 0)
        return false;
    const std::size_t spaceAt = mark.rfind('-', processAt - 1);
    if (spaceAt == std::string_view::npos || spaceAt == 0)
        return false;
    const std::size_t bootAt = mark.rfind('-', spaceAt - 1);
    if (bootAt == std::string_view::npos)
        return false;
    const std::string_view host = mark.substr(0, bootAt);
    const std::string_view ofProcess = mark.substr(processAt + 1);
    if (!AllOf(host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ||
        mark.substr(bootAt + 1, spaceAt - bootAt - 1) != boot ||
        mark.substr(spaceAt + 1, processAt - spaceAt - 1) != space || !AllOf(ofProcess, "0123456789"))
        return false;
    pid_t process = 0;
    const auto [end, error] = std::from_chars(ofProcess.data(), ofProcess.data() + ofProcess.size(), process);
    if (error != std::errc() || process <= 0 || process == ::getpid())
        return false;
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

const std::string& MachineId()
{
    static const std::string id = [] {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            std::ifstream file(path);
            std::string line;
            if (file && std::getline(file, line) && line.size() == 32 && AllOf(line, "0123456789abcdef"))
                return line;
        }
        return std::string();
    }();
    return id;
}

bool MarkOfEarlierBoot(std::string_view mark, std::string_view machine)
{
    const std::string& boot = BootPart();
    if (boot.empty() || MachineId().empty() || machine != MachineId())
        return false;
    // "<host>-<boot>-<namespace>-<process>", the boot 32 hex digits.
    const std::string host = HostPart();
    if (!mark.starts_with(host + "-"))
        return false;
    const std::string_view rest = mark.substr(host.size() + 1);
    const std::size_t bootEnd = rest.find('-');
    if (bootEnd != 32)
        return false;
    const std::string_view ofBoot = rest.substr(0, bootEnd);
    const std::string_view after = rest.substr(bootEnd + 1);
    const std::size_t spaceEnd = after.find('-');
    return AllOf(ofBoot, "0123456789abcdef") && ofBoot != boot && spaceEnd != std::string_view::npos &&
           AllOf(after.substr(0, spaceEnd), "0123456789") && AllOf(after.substr(spaceEnd + 1), "0123456789");
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
