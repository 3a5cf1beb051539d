#include "platform/files/FileWriter.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/files/FileHold.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/OldBytes.h"
#include "platform/files/StagedFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

using namespace writer_text;

struct WriteConsent::Held {
    std::string given; // the path, absolute and plain: what the writer's paths are matched with
    SaveTarget target;
    Check check;
    Check unchanged;
    std::optional<WriteConsent::Read> read;
};

namespace {

// FileWriteRefusal of the name in the open folder (AT_FDCWD: the name is a path): what else stands in
// the way (no file, a loop of links) is for the write or the caller's own check to tell.
std::error_code WriteRefusal(int folder, const char* name)
{
    if (FileSystemCalls().faccessat(folder, name, W_OK, AT_EACCESS) == 0)
        return std::error_code();
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY)
        return std::error_code();
    return std::error_code(error, std::generic_category());
}

// The consents held on this thread, the latest last.
std::vector<WriteConsent::Held*>& HeldConsents()
{
    thread_local std::vector<WriteConsent::Held*> held;
    return held;
}

// Whether the consent is held for the file the writer writes: by the name the writer was given, or
// the file a link there leads to (`whole`), matched as text, with no look at the file system (the
// save's walk found the file once, SaveTarget).
bool HeldForFile(const WriteConsent::Held& consent, const std::string& path, const std::string& whole)
{
    return consent.given == WholePath(path) || consent.given == whole;
}

// Whether every consent held for the file (by the name the writer was given, or the file a link
// there leads to) still lets it be replaced: asked by their checks, which may ask the user; or, with
// `quietly`, by those that can tell without asking the user, while the writer holds the file.
bool ConsentsHold(const std::string& path, const std::string& whole, bool quietly = false)
{
    // Copied: a check may show a question, during which another consent may come or go.
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        const WriteConsent::Check& check = quietly ? consent->unchanged : consent->check;
        if (!check || !HeldForFile(*consent, path, whole))
            continue;
        if (!check())
            return false;
    }
    return true;
}

// The mode of a new file the save makes at the name, cut to the file read there (WriteConsent::Read);
// the owner's own rights are the save's.
mode_t NewFileMode(const std::string& path, const std::string& whole, mode_t mode)
{
    for (const WriteConsent::Held* consent : HeldConsents()) {
        if (consent->read && HeldForFile(*consent, path, whole))
            mode &= ~(077 & ~consent->read->mode);
    }
    return mode;
}

// Takes from a new file the readers the folder gave it (its default ACL, a set-group-ID folder's group)
// whom the file read there did not let in (WriteConsent::Read), before a byte is written: the ACL
// first, then the group's, then everyone else's.
std::error_code NoMoreReadersThanRead(int file, int folder, const std::string& path, const std::string& whole)
{
    const WriterCalls& calls = FileSystemCalls();
    for (const WriteConsent::Held* consent : HeldConsents()) {
        if (!consent->read || !HeldForFile(*consent, path, whole))
            continue;
        for (int step = 0;; ++step) {
            struct stat status {};
            if (calls.fstat(file, &status) != 0)
                return SystemError();
            if (!ThatReach(OthersWith(file, status, kReadRight), folder).Wider(consent->read->readers))
                break;
            const mode_t mode = status.st_mode & 07777;
            if (step == 0) {
                // A file system without ACLs, or a file without one, has none to take away.
                if (calls.fremovexattr(file, "system.posix_acl_access") != 0 && errno != ENODATA &&
                    errno != ENOTSUP)
                    return SystemError();
            } else if (step == 1 || step == 2) {
                if (calls.fchmod(file, mode & ~(step == 1 ? 070 : 077)) != 0)
                    return SystemError();
            } else {
                return std::make_error_code(std::errc::permission_denied);
            }
        }
    }
    return {};
}

// What the writer puts in place: bytes in memory, or those of an open file read as they are written.
struct Source {
    explicit Source(std::string_view inMemory) : bytes(inMemory) {}
    explicit Source(int file) : from(file) {}

    std::string_view bytes;
    int from = -1;
    // The bytes the open file is to hold (those its owner read there), where known: a file that
    // holds others is not copied.
    const FileSeen* read = nullptr;
    // The length and hash of the bytes the last WriteTo wrote; whether they were others than read.
    mutable std::uintmax_t written = 0;
    mutable ContentHash hash;
    mutable bool notAsRead = false;

    // Whether the bytes written are those the file was to hold; "No such file" where they are not:
    // the file read is no longer the one at the name.
    std::error_code AsRead() const
    {
        notAsRead = read && (written != read->size || hash.Value() != read->hash);
        return notAsRead ? std::make_error_code(std::errc::no_such_file_or_directory) : std::error_code();
    }

    std::error_code WriteTo(int file) const
    {
        written = 0;
        hash = ContentHash();
        if (from < 0) {
            written = bytes.size();
            hash.Add(bytes);
            return WriteAt(file, bytes, 0);
        }
        off_t at = 0;
        const std::error_code error = ReadFrom(from, 0, [this, file, &at](std::string_view block) {
            const std::error_code error = WriteAt(file, block, at);
            at += static_cast<off_t>(block.size());
            written += block.size();
            hash.Add(block);
            return error;
        });
        return error ? error : AsRead();
    }
};

// The write of the path is done: the file it left at the name (as the name showed it) holds the
// bytes of this length and hash, which is what the user saved there (WrittenFile), and no longer what
// a load read there before (TakeFileRead). Where a new file took the name in `folder`, a failed sync
// of the folder leaves the save done, only not sure to survive a power cut.
void Written(const std::string& path, const struct stat& shown, std::uintmax_t size, const ContentHash& hash,
             int folder = -1)
{
    SetWrittenFile(path, FileSeen{shown, size, hash.Value()});
    (void)TakeFileRead(path);
    if (const std::error_code error = folder < 0 ? std::error_code() : SyncFolder(folder))
        SetFolderSyncError(error);
}

// The write ends on a consent's No (WriteDeclined).
std::error_code Declined()
{
    SetWriteDeclined();
    return std::make_error_code(std::errc::operation_canceled);
}

// An amount of room as the user reads it: whole KiB below a MiB, whole MiB above, rounded up.
std::string RoomText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t kKiB = 1024;
    constexpr std::uintmax_t kMiB = kKiB * kKiB;
    if (bytes < kMiB)
        return std::to_string((bytes + kKiB - 1) / kKiB) + " KiB";
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

// A disk that puts new bytes beside the old ones (btrfs, bcachefs and ZFS always; XFS where the
// file's blocks are shared, as with a copy the kernel made) needs room for every byte a save in place
// writes: one that ran out part way could not put the old bytes back either. So the room is made sure
// of before the file is touched: shared blocks are unshared, which takes their room or fails; on a
// disk that writes every byte anew, its free room (its count, not a reservation) is compared with the
// bytes written, a sixteenth and 64 KiB more for its records of them. `needed`: that room, 0 where
// the disk writes over the old bytes.
std::error_code RoomToWriteOver(int file, std::uintmax_t overwritten, std::uintmax_t written,
                                std::uintmax_t& needed)
{
    const WriterCalls& calls = FileSystemCalls();
    constexpr std::uint32_t kWritesAnew[] = {0x9123683e /* btrfs */, 0xca451a4e /* bcachefs */,
                                             0x2fc12fc1 /* ZFS */};
    needed = written + written / 16 + (64u << 10);
    if (overwritten > 0 &&
        calls.fallocate(file, FALLOC_FL_UNSHARE_RANGE, 0, static_cast<off_t>(overwritten)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return SystemError();
    struct statfs disk {};
    if (calls.fstatfs(file, &disk) != 0 ||
        std::find(std::begin(kWritesAnew), std::end(kWritesAnew), static_cast<std::uint32_t>(disk.f_type)) ==
            std::end(kWritesAnew)) {
        needed = 0;
        return {};
    }
    const std::uintmax_t free = static_cast<std::uintmax_t>(disk.f_bavail) *
                                static_cast<std::uintmax_t>(disk.f_frsize ? disk.f_frsize : disk.f_bsize);
    return free < needed ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
}

// The save given up where another program kept changing the file while the save looked at it, and
// the reason told: its bytes, or only its names or rights, kept changing.
std::error_code KeptChanging(bool onlyNames, const std::string& whole, std::string& reason)
{
    reason = LoadStringFilled(onlyNames ? kNamesChangedWhileSaved : kChangedWhileSaved, {whole});
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// What the writer knows of a save when it chooses how to write it.
struct Situation {
    bool restoring = false;    // the file's own kept bytes, for that very file only
    bool replaces = false;     // a file is at the name, to be written over
    bool secondName = false;   // it has a second name
    bool othersRename = false; // someone else may rename files in the folder (OthersMayRenameIn)
    bool folderLets = true;    // the folder lets the user put a new file in its place
    enum class Staged { NotYet, Made, Refused, Unsupported, Failed } staged = Staged::NotYet;
    bool rightsCarried = true; // the new file has the old one's owner and gives everyone its rights
};

// The ways a save is written.
enum class Way {
    InPlace,      // into the file itself, a copy of its old bytes kept first
    Stage,        // a new file is to be made first, to see what the folder and file system allow
    Replace,      // the new file takes the old one's place by a rename
    NewFile,      // the new file takes a free name
    NewAtItsName, // a new file made at its own name and written there
    Fail,         // the new file could not be made
};

// The one choice of how a save is written (WriteUserFile): a file is replaced only where everyone
// keeps their rights and nobody else can take the names on the way, and written into otherwise.
Way WayOfSaving(const Situation& s)
{
    if (s.restoring)
        return Way::InPlace;
    if (s.replaces && (s.secondName || s.othersRename || !s.folderLets))
        return Way::InPlace;
    switch (s.staged) {
    case Situation::Staged::NotYet:
        return Way::Stage;
    case Situation::Staged::Refused: // a file the user may write in a folder they may not
        return s.replaces ? Way::InPlace : Way::Fail;
    case Situation::Staged::Unsupported: // no unnamed file, and no name of its own nobody could take
        return s.replaces ? Way::Fail : Way::NewAtItsName;
    case Situation::Staged::Failed:
        return Way::Fail;
    case Situation::Staged::Made:
        break;
    }
    if (!s.replaces)
        return Way::NewFile;
    return s.rightsCarried ? Way::Replace : Way::InPlace;
}

// Writes the bytes into the file itself (see WriteUserFile in the header for when, the order of the
// steps and why); with `stillFor`, the file's own kept bytes put back as RestoreFileFromCopy tells.
// `reason` is what the user is told of a failure where the system's error alone would not say it.
std::error_code WriteInPlace(const std::string& path, const SaveTarget& target, std::string_view bytes,
                             const std::function<bool(int)>* stillFor, std::string& reason)
{
    const WriterCalls& calls = FileSystemCalls();
    const int folder = target.Folder();
    const std::string& name = target.Name();
    const std::string& whole = target.Whole();
    const bool keeps = !stillFor;
    const auto notThatFile = [&] {
        reason = LoadStringFilled(kNotThatFile, {whole});
        return std::make_error_code(std::errc::no_such_file_or_directory);
    };
    FileHold file;
    OldBytes kept;
    const auto giveUp = [&kept](std::error_code error) {
        (void)kept.Remove();
        return error;
    };
    struct stat status {};
    bool onlyNames = true;
    for (int round = 1;; ++round) {
        if (round > kLookRounds)
            return KeptChanging(onlyNames, whole, reason);
        // Held while its old bytes are copied, so they are another copy's save whole or none of it.
        if (const std::error_code error = file.Open(folder, name, whole, O_RDWR | O_NONBLOCK, reason))
            return stillFor && (error == std::errc::no_such_file_or_directory ||
                                error == std::errc::too_many_symbolic_link_levels)
                       ? notThatFile()
                       : error;
        if (calls.fstat(file.Descriptor(), &status) != 0)
            return SystemError();
        if (!S_ISREG(status.st_mode)) {
            reason = LoadStringFilled(kNotAFile, {whole});
            return std::make_error_code(std::errc::operation_not_supported);
        }
        if (stillFor && !(*stillFor)(file.Descriptor()))
            return notThatFile();
        if (keeps) {
            if (const std::error_code error =
                    kept.Keep(file.Descriptor(), whole, static_cast<std::uintmax_t>(status.st_size))) {
                reason = kept.KeepFailure(error, whole);
                return error;
            }
        }
        // Asked with the file let go: another copy of the program waits for no answer.
        file.Let();
        if (const std::error_code error = !ConsentsHold(path, whole) ? Declined() : file.Take(whole))
            return giveUp(error);
        // Written only over the bytes the copy holds and the consents saw, into the file the name shows.
        struct stat now {};
        if (calls.fstat(file.Descriptor(), &now) != 0)
            return giveUp(SystemError());
        if (stillFor && !(*stillFor)(file.Descriptor()))
            return notThatFile();
        if (Unchanged(status, now) && file.NameShowsIt(folder, name) && ConsentsHold(path, whole, true))
            break;
        onlyNames = onlyNames && OnlyNamesOrRightsChanged(status, now);
        (void)kept.Remove();
    }
    const int fd = file.Descriptor();
    const std::uintmax_t oldSize = static_cast<std::uintmax_t>(status.st_size);
    const std::uintmax_t overwritten = std::min<std::uintmax_t>(bytes.size(), oldSize);
    std::uintmax_t needed = 0;
    if (const std::error_code error = RoomToWriteOver(fd, overwritten, bytes.size(), needed)) {
        reason = LoadStringFilled(kNoRoomBeside, {whole, RoomText(needed)});
        return giveUp(error);
    }
    // Only now is the copy one of old contents the file may lack: a save stopped before this (during
    // its question) leaves nothing to offer back.
    if (keeps) {
        if (const std::error_code error = kept.Arm(bytes)) {
            reason = kept.KeepFailure(error, whole);
            return giveUp(error);
        }
    }
    // What a failure leaves: the old bytes written back (or, where only the part past the old end was
    // written, the file cut back to its old length) and on the disk before the copy goes. Bytes put
    // back from a kept copy have that copy still, which the next start offers again. Where the disk
    // had no room for what the save writes, the user is told how much it needs.
    const auto undo = [&](std::error_code error, bool overOld = true) {
        if (!keeps) {
            if (!overOld)
                (void)CutFileAt(fd, oldSize);
            return error;
        }
        if (overOld ? kept.Undo(fd) : CutFileAt(fd, oldSize)) {
            // The copy stays for the user, and the next start offers it back.
            SetLeftAtName(FileLeft::WrittenInto);
            reason = kept.UndoFailure(error, whole);
            return error;
        }
        kept.Undone();
        if (needed > 0 && (error == std::errc::no_space_on_device ||
                           error == std::error_code(EDQUOT, std::generic_category())))
            reason = LoadStringFilled(kNoRoomBeside, {whole, RoomText(needed)});
        return error;
    };
    // Room first: a full disk or a write limit is met before a byte of the old file is touched.
    if (bytes.size() > oldSize) {
        if (const std::error_code error = WriteAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize)))
            return undo(error, false);
    }
    if (const std::error_code error = WriteAt(fd, bytes.substr(0, overwritten), 0))
        return undo(error);
    // Cut where the new bytes end whatever the size is now: nothing another program wrote past them
    // is left behind as part of the save.
    if (const std::error_code error = CutFileAt(fd, bytes.size()))
        return undo(error);
    // Another file put at the name while this one was written (where others may rename files in its
    // folder) leaves these bytes in a file no name shows: not saved, and the copy of the old bytes
    // stays for the user, who is told where it is now and not again at the next start.
    if (!file.NameShowsIt(folder, name)) {
        reason = NameNoLongerShows(folder, name, whole, keeps ? kept.CopyPath() : std::string());
        if (keeps)
            kept.Told();
        return std::make_error_code(std::errc::file_exists);
    }
    // A copy that is no longer the one this save made is left as it is, and the save says so.
    if (const std::error_code error = kept.Remove()) {
        SetLeftAtName(FileLeft::WrittenInto);
        reason = kept.RemoveFailure(whole);
        return error;
    }
    struct stat shown {};
    if (calls.fstat(fd, &shown) == 0) {
        ContentHash hash;
        hash.Add(bytes);
        Written(path, shown, bytes.size(), hash);
    }
    return {};
}

// A new file made at its own name where others may rename in its folder and the file system has no
// unnamed files (WriteUserFile), once the consents let it; a file at the name by then is left as it is.
std::error_code WriteNewAtItsName(const std::string& path, const SaveTarget& target, mode_t mode,
                                  const Source& source, std::string& reason)
{
    const WriterCalls& calls = FileSystemCalls();
    const int folder = target.Folder();
    const std::string& name = target.Name();
    if (!ConsentsHold(path, target.Whole()))
        return Declined();
    OwnedFd file(calls.openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
    if (file.Get() < 0)
        return SystemError();
    struct stat made {};
    if (calls.fstat(file.Get(), &made) != 0) {
        // Made a moment ago and not yet looked at: the empty file at the name is this save's.
        const std::error_code error = SystemError();
        calls.unlinkat(folder, name.c_str(), 0);
        return error;
    }
    // What is left of it on a failure goes, unless the name shows another file by then.
    const auto drop = [&](std::error_code error) {
        if (NameShows(folder, name, made))
            calls.unlinkat(folder, name.c_str(), 0);
        return error;
    };
    if (const std::error_code error = NoMoreReadersThanRead(file.Get(), folder, path, target.Whole()))
        return drop(error);
    if (const std::error_code error = source.WriteTo(file.Get()))
        return drop(error);
    if (calls.fsync(file.Get()) != 0)
        return drop(SystemError());
    struct stat written {};
    if (calls.fstat(file.Get(), &written) != 0)
        return drop(SystemError());
    if (calls.close(file.Release()) != 0)
        return drop(SystemError());
    if (!NameShows(folder, name, made)) {
        reason = NameNoLongerShows(folder, name, target.Whole());
        return std::make_error_code(std::errc::file_exists);
    }
    Written(path, written, source.written, source.hash, folder);
    return {};
}

// Puts the new file, made and given its rights already, in its place, the consents asked with nothing
// held and the file held over its last look and the rename (WriteUserFile). A file the user may not
// read is replaced without.
std::error_code PutStaged(const std::string& path, const SaveTarget& target, StagedFile& staged,
                          const Source& source, ReplaceMode mode, bool replaces, std::string& reason)
{
    const WriterCalls& calls = FileSystemCalls();
    const int folder = target.Folder();
    const std::string& name = target.Name();
    const std::string& whole = target.Whole();
    if (const std::error_code error = source.WriteTo(staged.Descriptor()))
        return error;
    if (const std::error_code error = staged.Finish())
        return error;
    std::optional<FileHold> held;
    bool onlyNames = true;
    for (int round = 1;; ++round) {
        if (round > kLookRounds)
            return KeptChanging(onlyNames, whole, reason);
        struct stat before {};
        const bool there = replaces && calls.fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
        if (!ConsentsHold(path, whole))
            return Declined();
        if (!there)
            break;
        held.emplace();
        const std::error_code error = held->Open(folder, name, whole, O_RDONLY | O_NONBLOCK, reason);
        if (error == std::errc::permission_denied || error == std::errc::no_such_file_or_directory) {
            held.reset();
            break;
        }
        if (error)
            return error;
        struct stat now {};
        if (calls.fstat(held->Descriptor(), &now) == 0 && Unchanged(before, now) &&
            ConsentsHold(path, whole, true))
            break;
        onlyNames = onlyNames && OnlyNamesOrRightsChanged(before, now);
        held.reset();
    }
    if (const std::error_code error = staged.PutInPlace(name, whole, mode, reason))
        return error;
    Written(path, staged.Placed(), source.written, source.hash, folder);
    return {};
}

// The one writer behind WriteUserFile and its kin; with `stillFor`, RestoreFileFromCopy's.
std::error_code SaveFrom(const std::string& path, ReplaceMode mode, const mode_t* ownMode,
                         const Source& source, const std::function<bool(int)>* stillFor = nullptr)
{
    const WriterCalls& calls = FileSystemCalls();
    std::string reason;
    SaveTarget target;
    const auto told = [&](std::error_code error) {
        if (!error)
            return error;
        // A link put at the name since the walk, which an open that follows none met: whose it is,
        // or what is there by now.
        if (reason.empty() && error == std::errc::too_many_symbolic_link_levels && target) {
            reason = target.AnothersLinkAtName();
            if (reason.empty())
                reason = NameNoLongerShows(target.Folder(), target.Name(), target.Whole());
        }
        reason.empty() ? SetFileError(error) : SetFileError(reason);
        return error;
    };
    // A link is followed (its target replaced) only where a file may be replaced, and never where the
    // bytes are for one very file; where none may be, a link there is a file there.
    const bool followLinks = mode == ReplaceMode::Over && !stillFor;
    // The folder the owner's walk found and judged where it holds one for the path: the save writes
    // there, whatever the path leads to by now.
    target = SaveTarget::HeldFor(path);
    if (!target.Walked() || target.FollowsLinks() != followLinks)
        target = SaveTarget::Of(path, followLinks);
    if (!target) {
        SetLeftAtName(FileLeft::NoFile);
        reason = target.Reason();
        return told(target.Error());
    }
    // Nothing goes through another account's link on the way unasked, and nothing into another
    // account's file at the name: where no owner judged the write (a write of its own, such as a
    // print to a file or an export), the writer asks before it writes anything. Bytes put back into
    // one very file go only into that file, wherever the way leads.
    const bool judged = stillFor || target.WayAgreedTo();
    if (!judged) {
        if (const std::string question = target.AnothersLinkQuestion(path, false); !question.empty()) {
            if (MessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return Declined();
            target.AgreeToWay();
        }
    }
    const int folder = target.Folder();
    const std::string& name = target.Name();
    const std::string& whole = target.Whole();
    // The user chose the name, not whose file is there: what goes into another account's file stays
    // theirs to read and give. Asked before a byte goes into it, as the consents are, and again where
    // another such file is put at the name meanwhile.
    std::optional<WriteConsent> intoAnothers;
    if (!judged && mode == ReplaceMode::Over) {
        const auto mayWrite = [folder, name, whole, agreed = std::make_shared<FileIdentity>()](bool ask) {
            struct stat at {};
            if (FileSystemCalls().fstatat(folder, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(at.st_mode) || !AnothersAccount(at.st_uid) || IdentityOf(at) == *agreed)
                return true;
            if (!ask || MessageBox(LoadStringFilled(kAnothersFileUnjudged, {whole, AccountName(at.st_uid)}),
                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return false;
            *agreed = IdentityOf(at);
            return true;
        };
        intoAnothers.emplace(
            target, [mayWrite] { return mayWrite(true); }, [mayWrite] { return mayWrite(false); });
    }
    struct stat existing {};
    const bool there = calls.fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    SetLeftAtName(there ? FileLeft::AsItWas : FileLeft::NoFile);
    // Bytes for one very file go nowhere else: not through a link, not into another file at its name.
    if (stillFor && (!there || !S_ISREG(existing.st_mode))) {
        reason = LoadStringFilled(kNotThatFile, {whole});
        return told(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const bool replaces = mode == ReplaceMode::Over && there;
    if (replaces) {
        // A save writes a file, and in place of a file only: not into a named pipe, a device or a link
        // put at its name since its target was found (told as another account's link where it is one).
        if (!S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
            reason = S_ISLNK(existing.st_mode) ? target.AnothersLinkAtName() : std::string();
            if (reason.empty())
                reason = LoadStringFilled(kNotAFile, {whole});
            return told(std::make_error_code(std::errc::operation_not_supported));
        }
        // A file the user may not write is refused as it stands: the folder would let a new file
        // take its place.
        if (const std::error_code refused = WriteRefusal(folder, name.c_str()))
            return told(refused);
    }
    struct stat folderStatus {};
    if (calls.fstat(folder, &folderStatus) != 0)
        return told(SystemError());
    if (!stillFor)
        RemoveLeftovers(folder);
    Situation situation;
    situation.restoring = stillFor != nullptr;
    situation.replaces = replaces;
    situation.secondName = replaces && existing.st_nlink > 1;
    situation.othersRename = OthersMayRenameIn(folder, folderStatus);
    situation.folderLets = !replaces || FolderLetsReplace(folderStatus, existing);
    // A new file's mode is cut by the umask; a replaced file's own is kept whole, also by a copy.
    const mode_t createdMode = replaces ? 0600 : NewFileMode(path, whole, ownMode ? *ownMode : 0666);
    StagedFile staged;
    std::error_code stagedError;
    for (;;) {
        switch (WayOfSaving(situation)) {
        case Way::InPlace: {
            if (source.from < 0)
                return told(WriteInPlace(path, target, source.bytes, stillFor, reason));
            // The whole copy is read, and found to be what was read there, before the file is touched.
            std::string bytes;
            if (const std::error_code error = ReadAll(source.from, bytes))
                return told(error);
            source.written = bytes.size();
            source.hash = ContentHash();
            source.hash.Add(bytes);
            if (const std::error_code error = source.AsRead())
                return told(error);
            return told(WriteInPlace(path, target, bytes, stillFor, reason));
        }
        case Way::Stage:
            stagedError = staged.Create(folder, createdMode, !situation.othersRename);
            situation.staged = !stagedError                                  ? Situation::Staged::Made
                               : stagedError == std::errc::permission_denied ? Situation::Staged::Refused
                               : stagedError == std::errc::operation_not_supported
                                   ? Situation::Staged::Unsupported
                                   : Situation::Staged::Failed;
            if (stagedError)
                break;
            if (replaces) {
                situation.rightsCarried = staged.TakeOver(name, existing);
                if (!situation.rightsCarried)
                    staged.Drop();
            } else if (const std::error_code error =
                           NoMoreReadersThanRead(staged.Descriptor(), folder, path, whole)) {
                staged.Drop();
                return told(error);
            }
            break;
        case Way::NewAtItsName:
            return told(WriteNewAtItsName(path, target, createdMode, source, reason));
        case Way::Replace:
        case Way::NewFile:
            return told(PutStaged(path, target, staged, source, mode, replaces, reason));
        case Way::Fail:
            return told(stagedError);
        }
    }
}

} // namespace

std::error_code FileWriteRefusal(const std::string& path)
{
    return path.empty() ? std::error_code() : WriteRefusal(AT_FDCWD, path.c_str());
}

WriteConsent WriteConsent::Given()
{
    WriteConsent consent;
    consent.m_given = true;
    return consent;
}

WriteConsent::WriteConsent(const std::string& path, Check check, Check unchanged)
    : WriteConsent(SaveTarget::Of(path), std::move(check), std::move(unchanged))
{
}

WriteConsent::WriteConsent(SaveTarget target, Check check, Check unchanged, std::optional<Read> read)
    : m_given(true)
{
    m_held = std::make_shared<Held>(Held{WholePath(target.Path()), std::move(target), std::move(check),
                                         std::move(unchanged), std::move(read)});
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

std::error_code WriteUserFile(const std::string& path, std::string_view bytes, ReplaceMode mode)
{
    return SaveFrom(path, mode, nullptr, Source(bytes));
}

std::error_code RestoreFileFromCopy(const std::string& path, int from,
                                    const std::function<bool(int file)>& stillFor)
{
    return SaveFrom(path, ReplaceMode::Over, nullptr, Source(from), &stillFor);
}

std::error_code WriteUserFileAsCopyOf(const std::string& path, const std::string& from, ReplaceMode mode,
                                      const std::optional<FileSeen>& read)
{
    // Reached as a save reaches its file, and opened in the folder that walk holds with no link at
    // the name followed: a link another account put there since is no way to another file.
    OwnedFd file;
    {
        const SaveTarget source = SaveTarget::Of(from);
        if (source)
            file = OwnedFd(FileSystemCalls().openat(source.Folder(), source.Name().c_str(),
                                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
        const std::error_code error = !source          ? source.Error()
                                      : file.Get() < 0 ? SystemError()
                                                       : std::error_code();
        if (!source.Reason().empty() || error == std::errc::too_many_symbolic_link_levels)
            SetFileError(LoadStringFilled(kNotTheFileRead, {from}));
        else if (error)
            SetFileError(error);
        if (error)
            return error;
    }
    struct stat status {};
    const mode_t own = FileSystemCalls().fstat(file.Get(), &status) == 0 ? (status.st_mode & 07777) : 0644;
    Source source(file.Get());
    source.read = read ? &*read : nullptr;
    const std::error_code error = SaveFrom(path, mode, &own, source);
    if (source.notAsRead)
        SetFileError(LoadStringFilled(kNotTheFileRead, {from}));
    return error;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
