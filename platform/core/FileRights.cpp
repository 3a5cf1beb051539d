#include "platform/core/FileRights.h"

#include "platform/core/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/xattr.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace plat {

namespace {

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

// Whether anyone but the user is a member of the group: named in its record, or given it as their
// own group by their user record. A group the system does not know has nobody in it.
bool GroupHasAnotherMember(gid_t group, uid_t user)
{
    std::vector<char> buffer(16384);
    passwd self{};
    passwd* found = nullptr;
    std::string userName;
    if (::getpwuid_r(user, &self, buffer.data(), buffer.size(), &found) == 0 && found)
        userName = found->pw_name;
    std::vector<char> record(65536);
    ::group named{};
    ::group* known = nullptr;
    if (::getgrgid_r(group, &named, record.data(), record.size(), &known) == 0 && known) {
        for (char** member = known->gr_mem; member && *member; ++member) {
            if (userName != *member)
                return true;
        }
    }
    // Those whose own group it is: the user records, as the system lists them.
    ::setpwent();
    bool another = false;
    passwd entry{};
    passwd* next = nullptr;
    while (!another && ::getpwent_r(&entry, buffer.data(), buffer.size(), &next) == 0 && next)
        another = next->pw_gid == group && next->pw_uid != user;
    ::endpwent();
    return another;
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

// The extended attributes of a file, by name: those of the old file by its path, those of the new
// one by its descriptor. Nothing where they cannot be read; none where the file system has none.
using Attributes = std::vector<std::pair<std::string, std::string>>;
template <typename List, typename Get> std::optional<Attributes> ReadAttributes(List list, Get get)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == ENOSYS ? std::optional<Attributes>(Attributes{})
                                                       : std::nullopt;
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
// Those of the file of the name in the open folder, which the user may not be able to open.
std::optional<Attributes> AttributesOf(int folder, const std::string& name)
{
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    const WriterCalls& calls = FileSystemCalls();
    return ReadAttributes(
        [&](char* names, std::size_t size) { return calls.llistxattr(path.c_str(), names, size); },
        [&](const char* attribute, void* value, std::size_t size) {
            return calls.lgetxattr(path.c_str(), attribute, value, size);
        });
}
std::optional<Attributes> AttributesOf(int file)
{
    const WriterCalls& calls = FileSystemCalls();
    return ReadAttributes([&](char* names, std::size_t size) { return calls.flistxattr(file, names, size); },
                          [&](const char* attribute, void* value, std::size_t size) {
                              return calls.fgetxattr(file, attribute, value, size);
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

} // namespace

bool GiveRightsOf(int file, int folder, const std::string& oldName, const struct stat& old)
{
    const WriterCalls& calls = FileSystemCalls();
    struct stat own {};
    if (calls.fstat(file, &own) != 0)
        return false;
    if (own.st_uid != old.st_uid || own.st_gid != old.st_gid) {
        // The owner only root may give; the group any member of it.
        if (calls.fchown(file, old.st_uid, old.st_gid) != 0 && own.st_gid != old.st_gid)
            calls.fchown(file, static_cast<uid_t>(-1), old.st_gid);
        // Owning a file is a right of its own (to change its mode and ACL, to shut others out):
        // a save never takes it from the owner.
        if (calls.fstat(file, &own) != 0 || own.st_uid != old.st_uid)
            return false;
    }
    // After the owner (a change of it clears the set-id bits) and the ACL (which sets the mode's
    // group bits as its mask): the mode.
    const std::optional<Attributes> attributes = AttributesOf(folder, oldName);
    if (!attributes || !CarryAttributes(*attributes, file))
        return false;
    if (calls.fstat(file, &own) != 0)
        return false;
    if ((own.st_mode & 07777) != (old.st_mode & 07777))
        calls.fchmod(file, old.st_mode & 07777);
    const std::optional<Attributes> carried = AttributesOf(file);
    if (calls.fstat(file, &own) != 0 || !carried || *carried != *attributes)
        return false;
    const std::optional<Access> before = AccessOf(old, *attributes);
    const std::optional<Access> after = AccessOf(own, *carried);
    return before && after && (own.st_mode & 07000) == (old.st_mode & 07000) &&
           SameRightsForOthers(*before, *after);
}

std::string AccountName(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

std::string GroupName(gid_t group)
{
    std::vector<char> buffer(65536);
    ::group entry{};
    ::group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(group);
}

bool FolderLetsReplace(const struct stat& folder, const struct stat& old)
{
    if (!(folder.st_mode & S_ISVTX))
        return true;
    const uid_t user = ::geteuid();
    return user == 0 || user == old.st_uid || user == folder.st_uid;
}

bool OthersMayWrite(const struct stat& folder)
{
    const uid_t user = ::geteuid();
    if (folder.st_uid != user && folder.st_uid != 0 && (folder.st_mode & S_IWUSR))
        return true;
    if (folder.st_mode & S_IWOTH)
        return true;
    return (folder.st_mode & S_IWGRP) && GroupHasAnotherMember(folder.st_gid, user);
}

bool OthersMayRenameIn(const struct stat& folder)
{
    const uid_t user = ::geteuid();
    // Another account's folder is theirs to open to others at any moment.
    if (folder.st_uid != user && folder.st_uid != 0)
        return true;
    return OthersMayWrite(folder) && !(folder.st_mode & S_ISVTX);
}

} // namespace plat
