#pragma once
// Who may do what with a file the writer replaces, and who else has a right to a file or folder: a
// new file takes an old one's place only where it has the old one's owner and gives everyone the same
// rights (its mode, group and access ACL); who else may write, rename in or read is read from every
// right the system gives, in one rule (OthersWith), which the choice of how to save, the links a save
// follows, the trust in the user's own folder for kept copies and the question about another file at
// a name all ask.

#include <string>
#include <vector>

#include <sys/stat.h>

namespace plat {

// Gives the new file (open as `file`) the owner, group, extended attributes (the access ACL among
// them) and mode of the old one, which the writer opened as `old` (any descriptor, O_PATH too) and
// looked at as `status`; read from that very file, never by its name again. Whether the new file
// then has the old one's owner, gives everyone the same rights as the old one and has the same special
// mode bits and attributes; not where the old file's rights changed while they were read. A file
// system without owners or modes (FAT) refuses to set them but gives every file the same, so only
// what the file has afterwards counts.
bool GiveRightsOf(int file, int old, const struct stat& status);

// Whether the folder lets the user put a new file in place of this one: in a folder with the sticky
// bit only the file's or the folder's owner may (and root).
bool FolderLetsReplace(const struct stat& folder, const struct stat& old);

// Whether the account is another than the user's own and root's: the one test of "another account's"
// file, folder or link.
bool AnothersAccount(uid_t account);

// The rights OthersWith asks about, as the mode's digits give them.
inline constexpr mode_t kReadRight = 4;
inline constexpr mode_t kWriteRight = 2;
inline constexpr mode_t kSearchRight = 1;

// Those other than the user and root who have a right to a file or folder, from every right the
// system gives it: its mode, every entry of its access ACL within the ACL's mask, and the members of
// each group it names.
struct OthersWithRight {
    bool everyone = false;     // everyone whom no other entry names (the mode's last digit)
    bool owner = false;        // its owner (`ownerId`), another account
    bool group = false;        // the members of its group (`groupId`), which has members but the user
    std::vector<uid_t> users;  // other accounts its access ACL names
    std::vector<gid_t> groups; // groups its access ACL names that have members but the user
    uid_t ownerId = 0;
    gid_t groupId = 0;

    bool Any() const { return everyone || owner || group || !users.empty() || !groups.empty(); }
    // Whether someone is among these who is not among `before` (every account of a group counted as
    // a member of it only where `before` names that very group).
    bool Wider(const OthersWithRight& before) const;
};

// Those other than the user and root who have the right (kReadRight, kWriteRight or kSearchRight) to
// the open file or folder (`file`, any descriptor, O_PATH too), as `status` shows it. A group counts
// as nobody else's only where the system shows it has no member but the user (and root): named in its
// record, or given it as their own group; a group whose record cannot be read whole, that the system
// does not know, or a system whose accounts cannot all be listed (account sources other than files,
// compat and systemd in /etc/nsswitch.conf: sss, winbind, ldap, nis) counts as others. An access ACL
// that cannot be read counts as everyone.
OthersWithRight OthersWith(int file, const struct stat& status, mode_t right);

// Of those, the ones who can reach the file or folder: who have the search right on its folder
// (`folder`, open) and on every folder above it. A class of them (a group, or everyone) that only
// some of a folder's searchers belong to stays whole.
OthersWithRight ThatReach(OthersWithRight holders, int folder);

// Whether someone other than the user (and root) may rename files in the folder (open as `folder`,
// looked at as `status`), and so put a file of theirs at a name the user's program gave a file of its
// own there, or take the user's: a folder others may write (OthersWith it the write right; a group of
// the user's own, which Debian and Ubuntu give every user, and under umask 002 a folder the user makes
// is written by it, lets nobody else in) that has no sticky bit, or one that belongs to another account
// (the owner of a folder may rename every file in it, and open it to others at any moment).
bool OthersMayRenameIn(int folder, const struct stat& status);

// Whether a link at a name in the folder is followed only where it is the user's or the folder
// owner's: in a folder others may rename in, and in one others may write that has the sticky bit (as
// /tmp), where they may put a link at a name that is free. The kernel's own rule for links in sticky
// folders never applies to a link the program follows itself.
bool OnlyOwnLinksIn(int folder, const struct stat& status);

// How the user knows an account and a group: its name, or its number where the system knows none.
std::string AccountName(uid_t user);
std::string GroupName(gid_t group);

} // namespace plat
