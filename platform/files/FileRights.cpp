#include "platform/files/FileRights.h"

#include "platform/files/FileIo.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace plat {

namespace {

// The name and own group of an account, where the system knows it.
struct UserRecord {
    std::string name;
    gid_t group = 0;
};

// The name and the members a group's record names, where the system knows it and its record reads
// whole.
struct GroupRecord {
    std::string name;
    std::vector<std::string> members;
};

// What the program has learnt of the account databases, for as long as their files are as they were
// (which file, its size and its time of change): whether every account can be listed, the records of
// the accounts and groups it looked up, the groups each account is in, and which groups some account
// other than a user and root has as its own (a scan of every account). A save asks about the same few
// accounts and groups many times, and where the system lists many, each look-up reads its files
// afresh; so what a save learns is learnt once. A look-up that failed is not kept: the next asks
// again.
struct AccountsSeen {
    std::mutex lock;
    std::vector<std::tuple<int, std::uintmax_t, std::uintmax_t, off_t, std::int64_t, long>> files;
    bool stamped = false;
    bool listedWhole = true;
    std::map<uid_t, std::optional<UserRecord>> users;
    std::map<gid_t, std::optional<GroupRecord>> groups;
    std::map<uid_t, std::vector<gid_t>> memberOf;
    std::map<std::pair<gid_t, uid_t>, bool> ownGroupOfAnother;
    // The size a record's buffer last had to grow to, kept while the files change: a group of
    // thousands of members has a line longer than any first guess, and each try reads the files again.
    std::size_t recordBuffer = 0;
};
AccountsSeen& Accounts()
{
    static AccountsSeen seen;
    return seen;
}

// A record of the system's account databases, read into a buffer that starts at the size the last
// long record needed and grows as the record needs; the lookup's error (0 where the system answered,
// with the record or without one where it does not know it).
constexpr std::size_t kFirstRecordBuffer = 16384;
constexpr std::size_t kMostRecordBuffer = std::size_t(1) << 26;
template <typename Lookup> int ReadRecord(AccountsSeen& seen, std::vector<char>& buffer, Lookup lookup)
{
    buffer.resize(std::max(kFirstRecordBuffer, seen.recordBuffer));
    for (;;) {
        const int error = lookup(buffer.data(), buffer.size());
        if (error != ERANGE || buffer.size() >= kMostRecordBuffer)
            return error;
        buffer.resize(buffer.size() * 2);
        seen.recordBuffer = std::max(seen.recordBuffer, buffer.size());
    }
}

// The user record of an account, where the system knows it.
const UserRecord* UserRecordOf(AccountsSeen& seen, uid_t user)
{
    if (const auto known = seen.users.find(user); known != seen.users.end())
        return known->second ? &*known->second : nullptr;
    std::vector<char> buffer;
    passwd entry{};
    passwd* found = nullptr;
    if (ReadRecord(seen, buffer, [&](char* at, std::size_t size) {
            return ::getpwuid_r(user, &entry, at, size, &found);
        }) != 0)
        return nullptr;
    std::optional<UserRecord>& record = seen.users[user];
    if (found)
        record = UserRecord{found->pw_name, found->pw_gid};
    return record ? &*record : nullptr;
}

// The record of a group, where the system knows it and its record reads whole.
const GroupRecord* GroupRecordOf(AccountsSeen& seen, gid_t group)
{
    if (const auto known = seen.groups.find(group); known != seen.groups.end())
        return known->second ? &*known->second : nullptr;
    std::vector<char> buffer;
    ::group entry{};
    ::group* found = nullptr;
    if (ReadRecord(seen, buffer, [&](char* at, std::size_t size) {
            return ::getgrgid_r(group, &entry, at, size, &found);
        }) != 0)
        return nullptr;
    std::optional<GroupRecord>& record = seen.groups[group];
    if (found) {
        record = GroupRecord{found->gr_name, {}};
        for (char** member = found->gr_mem; member && *member; ++member)
            record->members.emplace_back(*member);
    }
    return record ? &*record : nullptr;
}

// The groups an account is a member of, by the system's user and group records; nothing where they
// cannot be told (an account the system does not know, or a lookup that fails).
const std::vector<gid_t>* GroupsOf(AccountsSeen& seen, uid_t user)
{
    if (const auto known = seen.memberOf.find(user); known != seen.memberOf.end())
        return &known->second;
    const UserRecord* found = UserRecordOf(seen, user);
    if (!found)
        return nullptr;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(found->name.c_str(), found->group, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return nullptr;
        groups.resize(static_cast<std::size_t>(count));
    }
    groups.resize(static_cast<std::size_t>(count));
    return &(seen.memberOf[user] = std::move(groups));
}

constexpr const char* kPasswd = "/etc/passwd";
constexpr const char* kGroup = "/etc/group";
constexpr const char* kNameServices = "/etc/nsswitch.conf";
// Where the directory service sss answers the name services; without it, sss knows no account.
constexpr const char* kSssSocket = "/var/lib/sss/pipes/nss";

// The text of the name services' file: nothing where it cannot be read to its end, and empty where
// there is none (the system then takes accounts from its files alone).
std::optional<std::string> NameServices()
{
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd file(calls.openat(AT_FDCWD, kNameServices, O_RDONLY | O_CLOEXEC, 0));
    if (file.Get() < 0)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string text;
    if (ReadAll(file.Get(), text))
        return std::nullopt;
    return text;
}

// Whether every account and group the system knows can be listed: the sources the name services take
// them from are files (or their compat form, or the read-only files of an image-based system,
// altfiles) and systemd's, which list all they know. A directory service (sss, winbind, ldap, nis)
// lists only some of them, so a group's members cannot be told; sss where it does not run (as many
// systems name it without using it) knows none. Nothing where the name services' file cannot be read.
std::optional<bool> ListedWhole()
{
    const std::optional<std::string> text = NameServices();
    if (!text)
        return std::nullopt;
    std::istringstream services(*text);
    std::string line;
    while (std::getline(services, line)) {
        line = line.substr(0, line.find('#'));
        // The database's name ends at its colon, with or without a blank after it ("passwd:files").
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream name(line.substr(0, colon));
        std::string database;
        name >> database;
        if (database != "passwd" && database != "group")
            continue;
        std::istringstream words(line.substr(colon + 1));
        bool action = false;
        for (std::string source; words >> source;) {
            // What to do on an answer ("[NOTFOUND=return]") is no source.
            if (action || source.front() == '[') {
                action = source.back() != ']';
                continue;
            }
            if (source == "sss") {
                struct stat socket {};
                if (::stat(kSssSocket, &socket) != 0 && errno == ENOENT)
                    continue;
            }
            if (source != "files" && source != "compat" && source != "altfiles" && source != "systemd")
                return false;
        }
    }
    return true;
}

// Forgets what was learnt where one of the databases' files changed since.
void LookAgainWhereChanged(AccountsSeen& seen)
{
    decltype(seen.files) files;
    for (const char* path : {kPasswd, kGroup, kNameServices, kSssSocket}) {
        struct stat status {};
        if (::stat(path, &status) != 0)
            files.emplace_back(errno, 0, 0, 0, 0, 0);
        else
            files.emplace_back(0, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                               status.st_mtim.tv_nsec);
    }
    if (seen.stamped && files == seen.files)
        return;
    seen.files = std::move(files);
    const std::optional<bool> listedWhole = ListedWhole();
    // A file that could not be read is read again at the next question.
    seen.stamped = listedWhole.has_value();
    seen.listedWhole = listedWhole.value_or(false);
    seen.users.clear();
    seen.groups.clear();
    seen.memberOf.clear();
    seen.ownGroupOfAnother.clear();
}

// Whether an account other than the user and root has the group as its own (its user record names
// it), as a scan of every account finds; one that cannot be read to its end counts as one, and so
// does a scan that never meets the user's own record (the files it reads are not the whole list).
bool OwnGroupOfAnother(AccountsSeen& seen, gid_t group, uid_t user)
{
    const auto known = seen.ownGroupOfAnother.find({group, user});
    if (known != seen.ownGroupOfAnother.end())
        return known->second;
    std::vector<char> buffer;
    bool another = false;
    bool usersOwn = false;
    ::setpwent();
    for (;;) {
        passwd entry{};
        passwd* next = nullptr;
        const int error = ReadRecord(
            seen, buffer, [&](char* at, std::size_t size) { return ::getpwent_r(&entry, at, size, &next); });
        if (error != 0 || !next) {
            another = (error != 0 && error != ENOENT) || !usersOwn;
            break;
        }
        usersOwn = usersOwn || next->pw_uid == user;
        if (next->pw_gid == group && next->pw_uid != user && next->pw_uid != 0) {
            another = true;
            break;
        }
    }
    ::endpwent();
    seen.ownGroupOfAnother[{group, user}] = another;
    return another;
}

// Whether the group is the user's own in the form every system makes one: its name the user's name,
// its number the user's number, and no member listed but the user (useradd's user private groups,
// the private groups a directory service gives a domain's users). Nobody else has such a group, under
// any name service.
bool UsersPrivateGroup(AccountsSeen& seen, gid_t group, const GroupRecord& record, uid_t user)
{
    if (group != static_cast<gid_t>(user))
        return false;
    const UserRecord* own = UserRecordOf(seen, user);
    return own && record.name == own->name &&
           std::all_of(record.members.begin(), record.members.end(),
                       [&](const std::string& member) { return member == own->name; });
}

// Whether anyone but the user (and root) is a member of the group, or may be: named in its record,
// or given it as their own group by their user record. Only where the system shows every member is
// the group nobody else's; where it cannot list every account, only a group of the user's own in the
// form every system makes one is.
bool GroupHasAnotherMember(gid_t group, uid_t user)
{
    AccountsSeen& seen = Accounts();
    const std::lock_guard<std::mutex> held(seen.lock);
    LookAgainWhereChanged(seen);
    const GroupRecord* record = GroupRecordOf(seen, group);
    if (!record)
        return true;
    if (!seen.listedWhole)
        return !UsersPrivateGroup(seen, group, *record, user);
    const UserRecord* own = UserRecordOf(seen, user);
    const UserRecord* root = UserRecordOf(seen, 0);
    for (const std::string& member : record->members) {
        if ((!own || member != own->name) && (!root || member != root->name))
            return true;
    }
    return OwnGroupOfAnother(seen, group, user);
}

// The groups an account is a member of; nothing where they cannot be told.
std::optional<std::vector<gid_t>> GroupsOf(uid_t user)
{
    AccountsSeen& seen = Accounts();
    const std::lock_guard<std::mutex> held(seen.lock);
    LookAgainWhereChanged(seen);
    const std::vector<gid_t>* groups = GroupsOf(seen, user);
    return groups ? std::optional<std::vector<gid_t>>(*groups) : std::nullopt;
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
        bool operator==(const Entry&) const = default;
    };
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::vector<Entry> acl;
    bool operator==(const Access&) const = default;

    // The rights of a user (none: anyone who is neither the owner nor a user the ACL names) who is a
    // member of the groups, as the system grants them.
    mode_t RightsOf(const std::optional<uid_t>& user, const std::vector<gid_t>& groups) const
    {
        if (user && *user == owner)
            return (mode >> 6) & 07;
        const auto member = [&](gid_t g) {
            return std::find(groups.begin(), groups.end(), g) != groups.end();
        };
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
        entries.push_back({static_cast<std::uint16_t>(number(at, 2)),
                           static_cast<std::uint16_t>(number(at + 2, 2)), number(at + 4, 4)});
    }
    return entries;
}

// The calls for the extended attributes of an open file: through its own descriptor, or (`byPath`)
// through the path by which the file it holds is reached by path calls, for a descriptor that cannot
// read (O_PATH) has no calls of its own for its attributes.
struct AttributeCalls {
    int file;
    bool byPath = false;
    std::string path = "/proc/self/fd/" + std::to_string(file);

    ssize_t List(char* names, std::size_t size) const
    {
        return byPath ? FileSystemCalls().listxattr(path.c_str(), names, size)
                      : FileSystemCalls().flistxattr(file, names, size);
    }
    ssize_t Get(const char* name, void* value, std::size_t size) const
    {
        return byPath ? FileSystemCalls().getxattr(path.c_str(), name, value, size)
                      : FileSystemCalls().fgetxattr(file, name, value, size);
    }
};

// The extended attributes of a file, by name: those of the old file through the descriptor the writer
// holds it by (`held`: by path, for a file the user may replace but not open), those of the new one by
// its own. Nothing where they cannot be read; none where the file system has none.
using Attributes = std::vector<std::pair<std::string, std::string>>;
std::optional<Attributes> AttributesOf(int file, bool held = false)
{
    const AttributeCalls calls{file, held};
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = calls.List(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == ENOSYS ? std::optional<Attributes>(Attributes{})
                                                       : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t listed = calls.List(names.data(), names.size());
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
            const ssize_t length = calls.Get(name.c_str(), nullptr, 0);
            if (length < 0 && errno == ENODATA)
                continue; // gone since it was listed
            if (length < 0)
                return std::nullopt;
            std::string value(static_cast<std::size_t>(length), '\0');
            const ssize_t read = calls.Get(name.c_str(), value.data(), value.size());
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

// The entries of the access ACL of the open file or folder (any descriptor): none where it has no
// ACL or the file system keeps none; nothing where it cannot be read.
std::optional<std::vector<Access::Entry>> AccessAclOf(int file)
{
    AttributeCalls calls{file};
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = calls.Get(kAccessAcl, nullptr, 0);
        if (size < 0 && errno == EBADF && !calls.byPath) {
            calls.byPath = true;
            size = calls.Get(kAccessAcl, nullptr, 0);
        }
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP || errno == ENOSYS
                       ? std::optional<std::vector<Access::Entry>>(std::vector<Access::Entry>{})
                       : std::nullopt;
        std::string stored(static_cast<std::size_t>(size), '\0');
        const ssize_t read = calls.Get(kAccessAcl, stored.data(), stored.size());
        if (read < 0 && (errno == ERANGE || errno == ENODATA))
            continue; // set or taken away since its size was asked
        if (read < 0)
            return std::nullopt;
        stored.resize(static_cast<std::size_t>(read));
        return AclEntries(stored);
    }
    return std::nullopt;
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
    if (old == now)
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
    // Every combination of the groups that count: past a few, nobody can tell, and nothing is
    // replaced.
    if (groups.size() > 10)
        return false;
    const auto sameInEveryCombination = [&](const std::optional<uid_t>& user) {
        for (unsigned combination = 0; combination < (1u << groups.size()); ++combination) {
            std::vector<gid_t> memberOf;
            for (std::size_t i = 0; i < groups.size(); ++i) {
                if (combination & (1u << i))
                    memberOf.push_back(groups[i]);
            }
            if (old.RightsOf(user, memberOf) != now.RightsOf(user, memberOf))
                return false;
        }
        return true;
    };
    for (const uid_t user : users) {
        // An account whose groups cannot be told may be a member of any of them.
        const std::optional<std::vector<gid_t>> memberOf = GroupsOf(user);
        if (memberOf ? old.RightsOf(user, *memberOf) != now.RightsOf(user, *memberOf)
                     : !sameInEveryCombination(user))
            return false;
    }
    return sameInEveryCombination(std::nullopt);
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
        if (!kept && FileSystemCalls().fremovexattr(file, attribute.first.c_str()) != 0)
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

// The members of `holders` who are among `searchers`: a user named by them, or a member of a group
// they name; a group, or everyone, wherever some of its members may be.
OthersWithRight Among(const OthersWithRight& holders, const OthersWithRight& searchers)
{
    if (searchers.everyone)
        return holders;
    OthersWithRight among;
    among.ownerId = holders.ownerId;
    among.groupId = holders.groupId;
    const auto named = [](const auto& list, auto id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    const auto userAmong = [&](uid_t user) {
        if ((searchers.owner && searchers.ownerId == user) || named(searchers.users, user))
            return true;
        if (!searchers.group && searchers.groups.empty())
            return false;
        // An account whose groups cannot be told counts as a member of each of them.
        const std::optional<std::vector<gid_t>> memberOf = GroupsOf(user);
        if (!memberOf)
            return true;
        for (const gid_t group : *memberOf) {
            if ((searchers.group && searchers.groupId == group) || named(searchers.groups, group))
                return true;
        }
        return false;
    };
    const bool groupAmong = searchers.Any();
    among.owner = holders.owner && userAmong(holders.ownerId);
    among.group = holders.group && groupAmong;
    for (const uid_t user : holders.users) {
        if (userAmong(user))
            among.users.push_back(user);
    }
    if (groupAmong)
        among.groups = holders.groups;
    // Everyone who has the right, of those who may search: the searchers themselves.
    if (holders.everyone) {
        const auto add = [&](auto& list, auto id) {
            if (!named(list, id))
                list.push_back(id);
        };
        if (searchers.owner)
            add(among.users, searchers.ownerId);
        for (const uid_t user : searchers.users)
            add(among.users, user);
        if (searchers.group)
            add(among.groups, searchers.groupId);
        for (const gid_t group : searchers.groups)
            add(among.groups, group);
    }
    return among;
}

} // namespace

bool AnothersAccount(uid_t account)
{
    return account != ::geteuid() && account != 0;
}

bool OthersWithRight::Wider(const OthersWithRight& before) const
{
    if (before.everyone)
        return false;
    // Whether an account (or a group) of these is not among those before: each list with the owner
    // (or the group) where it counts.
    const auto anyNew = [](auto now, bool one, auto id, auto was, bool wasOne, auto wasId) {
        if (one)
            now.push_back(id);
        if (wasOne)
            was.push_back(wasId);
        return std::any_of(now.begin(), now.end(),
                           [&](auto of) { return std::find(was.begin(), was.end(), of) == was.end(); });
    };
    return everyone || anyNew(users, owner, ownerId, before.users, before.owner, before.ownerId) ||
           anyNew(groups, group, groupId, before.groups, before.group, before.groupId);
}

OthersWithRight OthersWith(int file, const struct stat& status, mode_t right)
{
    OthersWithRight others;
    others.ownerId = status.st_uid;
    others.groupId = status.st_gid;
    const std::optional<std::vector<Access::Entry>> acl = AccessAclOf(file);
    if (!acl) {
        others.everyone = true;
        return others;
    }
    const uid_t user = ::geteuid();
    const mode_t mode = status.st_mode;
    const auto has = [right](mode_t rights) { return (rights & right) == right; };
    others.everyone = has(mode & 07);
    others.owner = AnothersAccount(status.st_uid) && has((mode >> 6) & 07);
    // With an ACL the mode's group digit is its mask, which bounds every entry but the owner's and
    // everyone's; the group's own rights are its entry's.
    mode_t mask = 07;
    mode_t owningGroup = (mode >> 3) & 07;
    for (const Access::Entry& entry : *acl) {
        if (entry.tag == Access::Mask)
            mask = entry.rights & 07;
        else if (entry.tag == Access::OwningGroup)
            owningGroup = entry.rights & 07;
    }
    others.group = has(owningGroup & mask) && GroupHasAnotherMember(status.st_gid, user);
    for (const Access::Entry& entry : *acl) {
        if (!has(entry.rights & mask))
            continue;
        if (entry.tag == Access::User && entry.id != status.st_uid && AnothersAccount(entry.id))
            others.users.push_back(entry.id);
        else if (entry.tag == Access::Group && GroupHasAnotherMember(entry.id, user))
            others.groups.push_back(entry.id);
    }
    return others;
}

OthersWithRight ThatReach(OthersWithRight holders, int folder)
{
    const WriterCalls& calls = FileSystemCalls();
    OwnedFd at(calls.openat(folder, ".", O_PATH | O_DIRECTORY, 0));
    // Up to the root, where ".." is the folder itself; a way that cannot be followed leaves them all.
    for (int depth = 0; holders.Any() && at.Get() >= 0 && depth < 4096; ++depth) {
        struct stat status {};
        if (calls.fstat(at.Get(), &status) != 0)
            break;
        if (!(status.st_mode & S_IXOTH))
            holders = Among(holders, OthersWith(at.Get(), status, kSearchRight));
        OwnedFd up(calls.openat(at.Get(), "..", O_PATH | O_DIRECTORY, 0));
        struct stat above {};
        if (up.Get() < 0 || calls.fstat(up.Get(), &above) != 0 || IdentityOf(above) == IdentityOf(status))
            break;
        at = std::move(up);
    }
    return holders;
}

bool GiveRightsOf(int file, int old, const struct stat& status)
{
    const WriterCalls& calls = FileSystemCalls();
    struct stat own {};
    if (calls.fstat(file, &own) != 0)
        return false;
    if (own.st_uid != status.st_uid || own.st_gid != status.st_gid) {
        // The owner only root may give; the group any member of it.
        if (calls.fchown(file, status.st_uid, status.st_gid) != 0 && own.st_gid != status.st_gid)
            calls.fchown(file, static_cast<uid_t>(-1), status.st_gid);
        // Owning a file is a right of its own (to change its mode and ACL, to shut others out):
        // a save never takes it from the owner.
        if (calls.fstat(file, &own) != 0 || own.st_uid != status.st_uid)
            return false;
    }
    // Read from the very file the writer looked at, and only while its rights stay as they were.
    const std::optional<Attributes> attributes = AttributesOf(old, true);
    struct stat still {};
    if (!attributes || calls.fstat(old, &still) != 0 || !Unchanged(status, still))
        return false;
    // After the owner (a change of it clears the set-id bits) and the ACL (which sets the mode's
    // group bits as its mask): the mode.
    if (!CarryAttributes(*attributes, file))
        return false;
    if (calls.fstat(file, &own) != 0)
        return false;
    if ((own.st_mode & 07777) != (status.st_mode & 07777))
        calls.fchmod(file, status.st_mode & 07777);
    const std::optional<Attributes> carried = AttributesOf(file);
    if (calls.fstat(file, &own) != 0 || !carried || *carried != *attributes)
        return false;
    const std::optional<Access> before = AccessOf(status, *attributes);
    const std::optional<Access> after = AccessOf(own, *carried);
    return before && after && (own.st_mode & 07000) == (status.st_mode & 07000) &&
           SameRightsForOthers(*before, *after);
}

std::string AccountName(uid_t user)
{
    AccountsSeen& seen = Accounts();
    const std::lock_guard<std::mutex> held(seen.lock);
    LookAgainWhereChanged(seen);
    const UserRecord* record = UserRecordOf(seen, user);
    return record ? record->name : std::to_string(user);
}

std::string GroupName(gid_t group)
{
    AccountsSeen& seen = Accounts();
    const std::lock_guard<std::mutex> held(seen.lock);
    LookAgainWhereChanged(seen);
    const GroupRecord* record = GroupRecordOf(seen, group);
    return record ? record->name : std::to_string(group);
}

bool FolderLetsReplace(const struct stat& folder, const struct stat& old)
{
    if (!(folder.st_mode & S_ISVTX))
        return true;
    const uid_t user = ::geteuid();
    return user == 0 || user == old.st_uid || user == folder.st_uid;
}

bool OthersMayRenameIn(int folder, const struct stat& status)
{
    // Another account's folder is theirs to open to others at any moment.
    return AnothersAccount(status.st_uid) ||
           (!(status.st_mode & S_ISVTX) && OthersWith(folder, status, kWriteRight).Any());
}

bool OnlyOwnLinksIn(int folder, const struct stat& status)
{
    return AnothersAccount(status.st_uid) || OthersWith(folder, status, kWriteRight).Any();
}

} // namespace plat
