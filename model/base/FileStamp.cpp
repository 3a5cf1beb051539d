#include "model/base/FileStamp.h"

#include "model/base/LoadFailures.h"

#include "platform/files/FileHold.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/FileWriter.h"
#include "platform/files/KeptCopy.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <array>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned IDS_CHANGED_ON_DISK = 62850;  // changed since read or saved here: save over it?
constexpr unsigned IDS_NOT_WRITTEN_OVER = 62851; // No: nothing saved, the values stay in the window
constexpr unsigned IDS_REWRITE_FILE = 811;       // "File %s already exists! Rewrite it ?"
// The file, or its folder, cannot be looked at: not saved over, nothing saved ...
constexpr unsigned IDS_FOLDER_UNREADABLE = 62604;
constexpr unsigned IDS_FILE_UNREADABLE = 62870;
// ... or only "not saved over", for an owner that says what it keeps.
constexpr unsigned IDS_FOLDER_REFUSES = 62871;
constexpr unsigned IDS_FILE_REFUSES = 62872;
// Before a removal: changed since, remove it?; it could not be removed, or not be copied; it, or its
// folder, cannot be looked at, so it is not removed.
constexpr unsigned IDS_REMOVE_CHANGED = 62877;
constexpr unsigned IDS_NOT_REMOVED = 62878;
constexpr unsigned IDS_NOT_COPIED = 62879;
constexpr unsigned IDS_FOLDER_KEEPS_FILE = 62880;
constexpr unsigned IDS_FILE_KEPT_UNREAD = 62881;
// Saved, but the sync of its folder failed: it may not survive a power cut.
constexpr unsigned IDS_SAVED_UNSYNCED = 62993;
// A save in place was interrupted: put the kept version back?; it could not be put back, or the
// kept copy not be removed.
constexpr unsigned IDS_SAVE_INTERRUPTED = 62997;
constexpr unsigned IDS_KEPT_NOT_PUT_BACK = 62998;
constexpr unsigned IDS_KEPT_NOT_REMOVED = 62999;
// A put-back that failed once it wrote into the file: the copy stays, and what the file holds now.
constexpr unsigned IDS_KEPT_PUT_BACK_UNFINISHED = 63170;
// A copy kept by an interrupted save that is not offered back, where it is, and why: it cannot be
// confirmed as that save's, or its file holds something else now.
constexpr unsigned IDS_KEPT_UNCONFIRMED = 63001;
constexpr unsigned IDS_KEPT_HOLDS_OTHER = 63019;
// A record of an interrupted save that does not read, with where it and its copy are.
constexpr unsigned IDS_KEPT_RECORD_UNREADABLE = 63050;
// Nothing was done after Yes or No: the kept copy is gone, or (No) the file changed while the user
// was asked; each with what the file holds now.
constexpr unsigned IDS_KEPT_COPY_GONE = 63051;
constexpr unsigned IDS_KEPT_FILE_CHANGED = 63052;
constexpr unsigned IDS_NOW_HOLDS_NEW = 63053;
constexpr unsigned IDS_NOW_HOLDS_OLD = 63054;
constexpr unsigned IDS_NOW_HOLDS_MIX = 63055;
constexpr unsigned IDS_NOW_HOLDS_OTHER = 63056;
constexpr unsigned IDS_NOW_UNREADABLE = 63057;
// Another file was put at the name: whose it is and who may read it; save over it?
constexpr unsigned IDS_ANOTHERS_FILE = 63015;
constexpr unsigned IDS_READ_BY_EVERYONE = 63016;
constexpr unsigned IDS_READ_BY_GROUP = 63017;
constexpr unsigned IDS_READ_BY_OWNER = 63018;
constexpr unsigned IDS_READ_BY_OWNER_AND = 63038;
constexpr unsigned IDS_GROUP_MEMBERS = 63039;
// Another account's file the user may not read is at the name: nothing saved.
constexpr unsigned IDS_ANOTHERS_FILE_UNREAD = 63037;
// A file at the name that the owner never read nor wrote: whose it is and who may read it; save over it?
constexpr unsigned IDS_NEVER_READ_FILE = 63180;
// The folder at the path is another than the one the file was read from or last saved into: another
// account's, or reached through another account's link; save there?
constexpr unsigned IDS_ANOTHERS_FOLDER = 63035;

// The message with its two "%s" filled in by the path and the reason.
std::string FileMessage(unsigned id, const std::string& path, const std::string& reason)
{
    return plat::LoadStringFilled(id, {path, reason});
}

// The messages that a file cannot be looked at, for its folder and for the file itself.
struct UnreadableIds {
    unsigned folder;
    unsigned file;
};
// A save that ends there (nothing was saved, try again) ...
constexpr UnreadableIds kSaveEnds{IDS_FOLDER_UNREADABLE, IDS_FILE_UNREADABLE};
// ... only that the file is not saved over ...
constexpr UnreadableIds kNotSavedOver{IDS_FOLDER_REFUSES, IDS_FILE_REFUSES};
// ... or that it is not removed.
constexpr UnreadableIds kNotRemoved{IDS_FOLDER_KEEPS_FILE, IDS_FILE_KEPT_UNREAD};

// Why the file cannot be looked at (`error`, from FileStamp::Of): its folder, or the file with its
// own error.
std::string UnreadableMessage(const std::string& path, std::error_code error, UnreadableIds ids)
{
    if (LoadFailures::FolderUnreadable(path))
        return PathMessage(ids.folder, path);
    if (const std::error_code own = LoadFailures::FileError(path))
        error = own;
    return FileMessage(ids.file, path, error.message());
}

// An act that failed: what failed, the system's reason carried from the call that failed and what
// the command keeps, each on a line of its own.
void TellFailure(const std::string& failed, const std::string& kept)
{
    std::string message = plat::WithFileError(failed);
    if (!kept.empty())
        message += "\n" + kept;
    plat::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// An act the system refused, with its reason, which is carried on for a caller that tells more.
void TellRefusal(const std::string& failed, std::error_code error, const std::string& kept)
{
    plat::SetFileError(error);
    TellFailure(failed, kept);
}

// The question about a change someone else made to the file (No the default).
bool YesToAnothersChange(unsigned id, const std::string& path)
{
    return plat::MessageBox(PathMessage(id, path), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

// Who may read the file, besides its owner, of those who can reach it.
std::string Readers(const FileStamp& stamp)
{
    const plat::OthersWithRight& readers = stamp.readers;
    if (readers.everyone)
        return plat::LoadString(IDS_READ_BY_EVERYONE);
    std::vector<std::string> named;
    for (const uid_t user : readers.users) {
        if (user != stamp.owner)
            named.push_back(plat::AccountName(user));
    }
    // A group is named once: the file's own group may be among those its ACL names, or among those
    // who may reach it.
    std::vector<gid_t> groups;
    for (const gid_t group : readers.groups) {
        if ((!readers.group || group != readers.groupId) &&
            std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    for (const gid_t group : groups)
        named.push_back(plat::LoadStringFilled(IDS_GROUP_MEMBERS, {plat::GroupName(group)}));
    if (named.empty()) {
        return readers.group ? plat::LoadStringFilled(IDS_READ_BY_GROUP, {plat::GroupName(readers.groupId)})
                             : plat::LoadString(IDS_READ_BY_OWNER);
    }
    if (readers.group)
        named.insert(named.begin(),
                     plat::LoadStringFilled(IDS_GROUP_MEMBERS, {plat::GroupName(readers.groupId)}));
    std::string all;
    for (const std::string& one : named)
        all += (all.empty() ? "" : ", ") + one;
    return plat::LoadStringFilled(IDS_READ_BY_OWNER_AND, {all});
}

// The question about another file at the name, which another account owns or more people may read
// than the one the user read or wrote (No the default): it says whose it is and who may read it.
bool YesToAnothersFile(const std::string& path, const FileStamp& now)
{
    return plat::MessageBox(
               plat::LoadStringFilled(IDS_ANOTHERS_FILE, {path, plat::AccountName(now.owner), Readers(now)}),
               MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

// Whether the last refusal of a save's check was told with its reason (a link at the name, a file
// that cannot be looked at): the window that keeps its values then adds nothing, and looks at nothing
// there again, where the user may have refused the way to it.
bool& RefusalTold()
{
    thread_local bool told = false;
    return told;
}

// Why the save's look at the file failed (`error`), told: a link another account put at the name,
// another account's file the user may not read, or what the file's own error says.
void TellUnreadable(const plat::SaveTarget& target, const std::string& path, std::error_code error)
{
    RefusalTold() = true;
    if (target) {
        if (const std::string link = target.AnothersLinkAtName(); !link.empty()) {
            plat::MessageBox(link, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        struct stat there {};
        if (error == std::errc::permission_denied &&
            plat::FileSystemCalls().fstatat(target.Folder(), target.Name().c_str(), &there,
                                            AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(there.st_mode) && there.st_uid != ::geteuid()) {
            plat::MessageBox(
                plat::LoadStringFilled(IDS_ANOTHERS_FILE_UNREAD, {path, plat::AccountName(there.st_uid)}),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    plat::MessageBox(UnreadableMessage(path, error, kSaveEnds), MB_OK | MB_ICONEXCLAMATION);
}

// Whether the save may go into the folder its walk holds (the target's), asked where the walk went
// through another account's link on the way (for a new file, or one never read, as for one read
// before), or where the folder is another than the one the file was read from or last saved into
// (`known`, where it is known), or that one given to someone else since, and another account's (No
// the default). The folder the file was read from or last saved into needs no question, whichever
// way leads to it: the bytes go where the user read them. A folder the user renamed and made anew is
// hers. The answer is the way's judgement, which the writer then holds to (SaveTarget::AgreeToWay).
bool YesToTheWay(plat::SaveTarget& target, const std::string& path, const FileStamp* known)
{
    struct stat folder {};
    if (!target || plat::FileSystemCalls().fstat(target.Folder(), &folder) != 0) {
        target.AgreeToWay();
        return true;
    }
    const bool read = known && known->folderKnown;
    std::string question;
    if (!read || plat::IdentityOf(folder) != known->folder || folder.st_uid != known->folderOwner) {
        question = target.AnothersLinkQuestion(path, read);
        if (question.empty() && read && plat::AnothersAccount(folder.st_uid))
            question = plat::LoadStringFilled(IDS_ANOTHERS_FOLDER, {path, plat::AccountName(folder.st_uid)});
    }
    if (!question.empty() &&
        plat::MessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return false;
    target.AgreeToWay();
    return true;
}

// Takes the folder a save of the path writes into, and who may read the stamp's file there (as the
// name in that folder shows it); whether it could tell who may read it: not where the name shows
// another file now, or none.
bool LookAround(FileStamp& stamp, const std::string& path)
{
    const plat::SaveTarget held = plat::SaveTarget::HeldFor(path);
    const plat::SaveTarget target = held.Walked() ? held : plat::SaveTarget::Of(path);
    stamp.folderKnown = false;
    if (!target)
        return false;
    const plat::WriterCalls& calls = plat::FileSystemCalls();
    struct stat folder {};
    if (calls.fstat(target.Folder(), &folder) == 0) {
        stamp.folderKnown = true;
        stamp.folder = plat::IdentityOf(folder);
        stamp.folderOwner = folder.st_uid;
    }
    if (!stamp.present)
        return false;
    const plat::OwnedFd file(calls.openat(target.Folder(), target.Name().c_str(), O_PATH | O_NOFOLLOW, 0));
    struct stat status {};
    if (file.Get() < 0 || calls.fstat(file.Get(), &status) != 0 || plat::IdentityOf(status) != stamp.identity)
        return false;
    stamp.readers = plat::ThatReach(plat::OthersWith(file.Get(), status, plat::kReadRight), target.Folder());
    return true;
}

// The stamp of the file a load read or a save left at the name (`seen`): what its owner read or last
// saved, whatever the name shows by now (another account may put a file of theirs there the moment
// the load or the save ends, even one with the same bytes). Who may read it is told where the name
// still shows that file; otherwise nobody is taken to, so whoever may read a file there counts as more.
FileStamp StampOfSeen(const std::string& path, const plat::FileSeen& seen)
{
    FileStamp stamp;
    stamp.present = true;
    stamp.size = seen.size;
    stamp.hash = seen.hash;
    stamp.identity = plat::IdentityOf(seen.status);
    stamp.owner = seen.status.st_uid;
    stamp.group = seen.status.st_gid;
    stamp.mode = seen.status.st_mode & 07777;
    (void)LookAround(stamp, path);
    return stamp;
}

// What the user agreed to lose is the file as it was when asked (`agreed`): before the writer
// replaces it, a change since is asked about (No the default), another file put at the name that
// another account owns or more people may read too, even with the same bytes, and what the user
// agrees to then is looked at once more; once the writer holds the file, it is compared with what
// the user last agreed to, without a question. Gone since, it may be written; one that can no longer
// be looked at is not written over, with the reason. The save writes into the target's folder; a new
// file it makes there lets nobody read it whom `read`, the file read, did not, where one was read.
plat::WriteConsent ConsentAsAsked(plat::SaveTarget target, FileStamp asked,
                                  std::optional<plat::WriteConsent::Read> read)
{
    const std::string path = target.Path();
    const auto agreed = std::make_shared<FileStamp>(asked);
    return plat::WriteConsent(
        std::move(target),
        [path, agreed]() {
            RefusalTold() = false;
            for (;;) {
                std::error_code error;
                const std::optional<FileStamp> now = FileStamp::Of(path, &error, true);
                if (!now) {
                    if (!error)
                        return true;
                    // Cancel to the wait for another copy that holds the file: the save is given up.
                    if (error == std::errc::operation_canceled)
                        return false;
                    TellUnreadable(plat::SaveTarget::HeldFor(path), path, error);
                    return false;
                }
                if (!now->present || (*now == *agreed && !now->TakenFrom(*agreed)))
                    return true;
                if (now->TakenFrom(*agreed) ? !YesToAnothersFile(path, *now)
                                            : !YesToAnothersChange(IDS_CHANGED_ON_DISK, path))
                    return false;
                *agreed = *now;
            }
        },
        [path, agreed]() {
            const std::optional<FileStamp> now = FileStamp::Of(path);
            return now && (!now->present || (*now == *agreed && !now->TakenFrom(*agreed)));
        },
        std::move(read));
}

} // namespace

std::optional<FileStamp> FileStamp::Of(const std::string& path, std::error_code* error, bool forSave)
{
    auto fail = [error](std::error_code why) -> std::optional<FileStamp> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // In the folder of a save's target where one is held for the path (the save's own look).
    struct stat named {};
    if (const std::error_code why = plat::StatusAt(path, named)) {
        if (why == std::errc::no_such_file_or_directory || why == std::errc::not_a_directory)
            return FileStamp{};
        // A name longer than the system takes names no file: there is nothing to look at, and an act
        // on it fails by itself with that reason.
        if (why == std::errc::filename_too_long)
            return std::nullopt;
        return fail(why);
    }
    // A link at the name in a save's folder was put there since the save found its target, which
    // followed every link there: the save writes through none.
    if (S_ISLNK(named.st_mode))
        return fail(std::make_error_code(std::errc::too_many_symbolic_link_levels));
    if (!S_ISREG(named.st_mode))
        return std::nullopt;
    // Read through the writer's own descriptor where it holds the file: some file systems refuse
    // every other descriptor of a locked file.
    plat::ContentHash hash;
    FileStamp stamp;
    stamp.present = true;
    struct stat status {};
    if (const std::error_code failed = plat::ReadFileAt(
            path,
            [&](std::string_view block) {
                hash.Add(block);
                stamp.size += block.size();
                return std::error_code();
            },
            forSave, &status)) {
        // Gone between the two looks.
        if (failed == std::errc::no_such_file_or_directory)
            return FileStamp{};
        return fail(failed);
    }
    stamp.hash = hash.Value();
    stamp.identity = plat::IdentityOf(status);
    stamp.owner = status.st_uid;
    stamp.group = status.st_gid;
    stamp.mode = status.st_mode & 07777;
    // Where it cannot be told who may read it, everyone may.
    if (!LookAround(stamp, path))
        stamp.readers.everyone = true;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return present == other.present && size == other.size && hash == other.hash;
}

bool FileStamp::TakenFrom(const FileStamp& before) const
{
    if (!present || !before.present || identity == before.identity)
        return false;
    // Another account's, not the one whose file it was.
    if (owner != before.owner && owner != ::geteuid())
        return true;
    // Someone may read it who could not read the file before.
    return readers.Wider(before.readers);
}

const FileStamps::Entry* FileStamps::Find(const std::string& path) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return SamePath(entry.path, path); });
    return found == m_entries.end() ? nullptr : &*found;
}

void FileStamps::Renew(const std::string& path)
{
    RenewAfterLoad(path, true);
}

void FileStamps::Forget(const std::string& path)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return SamePath(entry.path, path); });
}

void FileStamps::RenewAfterLoad(const std::string& path, bool read)
{
    // Of the very file the load read, where it read it whole.
    const std::optional<plat::FileSeen> loaded = plat::TakeFileRead(path);
    const std::optional<FileStamp> stamp = read && loaded ? StampOfSeen(path, *loaded) : FileStamp::Of(path);
    Forget(path);
    if (stamp && !path.empty() && (read || !stamp->present))
        m_entries.push_back({path, *stamp});
}

void FileStamps::Transfer(const std::string& from, const std::string& to, const RemovalConsent& removal)
{
    const Entry* source = Find(from);
    if (!source) {
        Forget(to);
        return;
    }
    Entry copy{to, source->stamp, source->own};
    if (removal.agreed && !removal.path.empty() && SamePath(removal.path, from))
        copy.stamp = *removal.agreed;
    // The copy's folder is its own, and so are its readers where it is the very file.
    (void)LookAround(copy.stamp, to);
    Forget(to);
    m_entries.push_back(copy);
}

void FileStamps::Agree(const std::string& path, const std::optional<FileStamp>& asked)
{
    if (path.empty() || !asked || !asked->present)
        return;
    if (const Entry* known = Find(path); known && known->own)
        return;
    // The latest answer is the one that counts.
    Forget(path);
    m_entries.push_back({path, *asked, false});
}

void FileStamps::Withdraw(const std::string& path)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return !entry.own && SamePath(entry.path, path); });
}

plat::WriteConsent FileStamps::MayWriteOver(const std::string& path, const std::string& existsQuestion) const
{
    SaveTexts texts;
    texts.existsQuestion = existsQuestion;
    return Consent(path, texts);
}

plat::WriteConsent FileStamps::Consent(const std::string& path, const SaveTexts& texts,
                                       const std::optional<FileStamp>& agreed) const
{
    RefusalTold() = false;
    // The folder the save writes into is held from here, before any question, to the end of the write.
    plat::SaveTarget target = plat::SaveTarget::Of(path);
    if (!target && !target.Reason().empty()) {
        // Another account's link at the name: nothing is written through it.
        RefusalTold() = true;
        plat::MessageBox(target.Reason(), MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    // The folder the file was read from or last saved into, and the file's mode then.
    const Entry* known = Find(path);
    if (target && !YesToTheWay(target, path, known ? &known->stamp : nullptr))
        return {};
    std::optional<plat::WriteConsent::Read> read;
    const Entry* renamed = texts.renamedFrom.empty() ? nullptr : Find(texts.renamedFrom);
    if (renamed && renamed->stamp.present)
        read = plat::WriteConsent::Read{renamed->stamp.mode, renamed->stamp.readers};
    else if (known && known->stamp.present)
        read = plat::WriteConsent::Read{known->stamp.mode, known->stamp.readers};
    else if (agreed && agreed->present)
        read = plat::WriteConsent::Read{agreed->mode, agreed->readers};
    std::error_code error;
    // Taken before any question: a change made while it is on screen is not agreed to.
    const std::optional<FileStamp> now = FileStamp::Of(path, &error, true);
    if (!now) {
        // No regular file (a folder): the write fails on it by itself.
        if (!error)
            return plat::WriteConsent::Given();
        // Cancel to the wait for another copy that holds the file: the save is given up.
        if (error == std::errc::operation_canceled)
            return {};
        // Whatever stands there now cannot be compared with what was read: it is left as it is.
        TellUnreadable(target, path, error);
        return {};
    }
    // The user was asked about this file already, by the command: only a change since is asked about.
    if (agreed && agreed->present && now->present) {
        if (now->TakenFrom(*agreed) ? !YesToAnothersFile(path, *now)
                                    : *now != *agreed && !YesToAnothersChange(IDS_CHANGED_ON_DISK, path))
            return {};
        return ConsentAsAsked(std::move(target), *now, read);
    }
    const Entry* entry = now->present ? Find(path) : nullptr;
    if (now->present && !entry) {
        if (texts.neverReadAsked) {
            if (plat::MessageBox(NeverReadQuestion(path, *now),
                                 MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return {};
        } else if (!texts.existsQuestion.empty() &&
                   plat::MessageBox(texts.existsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return {};
        }
    }
    // Another file at the name than the one the owner read or wrote, which another account owns or
    // more people may read: asked about even where it holds the same bytes.
    if (entry && now->TakenFrom(entry->stamp)) {
        if (!YesToAnothersFile(path, *now))
            return {};
    } else if (entry && *now != entry->stamp && !YesToAnothersChange(IDS_CHANGED_ON_DISK, path)) {
        return {};
    }
    return ConsentAsAsked(std::move(target), *now, read);
}

FileAct FileStamps::Save(const std::string& path, const SaveTexts& texts, const std::function<bool()>& write)
{
    return Put(path, texts, plat::ReplaceMode::Over,
               [&write] { return write() ? std::error_code() : std::make_error_code(std::errc::io_error); });
}

FileAct FileStamps::Put(const std::string& path, const SaveTexts& texts, plat::ReplaceMode mode,
                        const std::function<std::error_code()>& write, const std::optional<FileStamp>& agreed)
{
    RefusalTold() = false;
    const auto declined = [&] {
        Withdraw(path);
        if (texts.valuesStay)
            TellNotWrittenOver(path);
        return FileAct::Declined;
    };
    // Held over the write, so the writer looks at the file again right before it replaces it.
    plat::WriteConsent consent;
    // The folder a copy that takes a free name writes into, held from its question to its end.
    plat::SaveTarget target;
    if (mode == plat::ReplaceMode::Over) {
        consent = Consent(path, texts, agreed);
        if (!consent)
            return declined();
    } else {
        target = plat::SaveTarget::Of(path, false);
        const Entry* known = Find(path);
        if (target && !YesToTheWay(target, path, known ? &known->stamp : nullptr))
            return declined();
        // A name taken is left as it is; one that cannot be looked at is tried all the same, and the
        // write fails with its reason.
        const std::optional<FileStamp> there = FileStamp::Of(path);
        if (there && there->present)
            return FileAct::Kept;
    }
    plat::ClearFileError();
    if (const std::error_code error = write()) {
        // No to a change made while the user was asked, or while the new file was written.
        if (plat::WriteDeclined())
            return declined();
        // The name was taken while the new file was written.
        if (mode == plat::ReplaceMode::NeverOver && error == std::errc::file_exists)
            return FileAct::Kept;
        Withdraw(path);
        TellFailure(texts.failed, texts.kept);
        return FileAct::Refused;
    }
    // The file holds what was written even where its folder could not be synced: the stamp follows
    // it, and the user learns that it may not survive a power cut. It is of the very file the writer
    // left at the name: another put there since is another's to the next save.
    if (const std::optional<plat::FileSeen> written = plat::WrittenFile(path)) {
        Forget(path);
        m_entries.push_back({path, StampOfSeen(path, *written)});
    } else {
        Renew(path);
    }
    if (const std::error_code unsynced = plat::FolderSyncError())
        plat::MessageBox(FileMessage(IDS_SAVED_UNSYNCED, path, unsynced.message()),
                         MB_OK | MB_ICONEXCLAMATION);
    return FileAct::Done;
}

RemovalConsent FileStamps::MayRemove(const std::string& path) const
{
    return AskRemoval(path, std::nullopt);
}

RemovalConsent FileStamps::AskRemoval(const std::string& path, std::optional<FileStamp> agreed) const
{
    RemovalConsent consent{FileAct::Done, path, std::move(agreed)};
    if (path.empty())
        return consent;
    for (;;) {
        std::error_code error;
        const std::optional<FileStamp> now = FileStamp::Of(path, &error);
        if (!now) {
            if (error) {
                plat::MessageBox(UnreadableMessage(path, error, kNotRemoved), MB_OK | MB_ICONEXCLAMATION);
                consent.act = FileAct::Refused;
                return consent;
            }
            consent.act = FileAct::Kept; // no regular file (a folder): not the owner's
            return consent;
        }
        if (!now->present)
            return consent;
        // As the user agreed to lose it in this act.
        if (consent.agreed && *now == *consent.agreed)
            return consent;
        const Entry* entry = Find(path);
        // Never read nor written here, or made by someone else after it was found missing.
        if (!entry || !entry->own || !entry->stamp.present) {
            consent.act = FileAct::Kept;
            return consent;
        }
        if (*now == entry->stamp)
            return consent;
        if (!YesToAnothersChange(IDS_REMOVE_CHANGED, path)) {
            consent.act = FileAct::Declined;
            return consent;
        }
        // What the user agreed to lose, for this act only; looked at again, since it may have
        // changed while asked.
        consent.agreed = *now;
    }
}

FileAct FileStamps::Remove(const std::string& path, const std::string& kept)
{
    RemovalConsent consent;
    consent.path = path;
    return Remove(consent, kept);
}

FileAct FileStamps::Remove(const RemovalConsent& consent, const std::string& kept)
{
    const std::string& path = consent.path;
    const RemovalConsent check = AskRemoval(path, consent.agreed);
    if (check.act != FileAct::Done || path.empty())
        return check.act;
    std::error_code error;
    fs::remove(path, error);
    if (error) {
        TellRefusal(PathMessage(IDS_NOT_REMOVED, path), error, kept);
        return FileAct::Refused;
    }
    RenewAfterLoad(path, false);
    return FileAct::Done;
}

std::optional<plat::FileSeen> FileStamps::CopiedBytes(const std::string& from,
                                                      const RemovalConsent& removed) const
{
    const Entry* known = Find(from);
    const FileStamp* stamp = removed.agreed && SamePath(removed.path, from) ? &*removed.agreed
                             : known                                        ? &known->stamp
                                                                            : nullptr;
    if (!stamp)
        return std::nullopt;
    // A file known to be missing was read as no bytes at all, which no file there now holds (not even
    // an empty one): it was put there since.
    return plat::FileSeen{{}, stamp->size, stamp->present ? stamp->hash : ~plat::ContentHash().Value()};
}

FileAct FileStamps::Copy(const std::string& from, const std::string& to, const std::string& existsQuestion,
                         const std::string& kept, plat::ReplaceMode mode, const RemovalConsent& removed)
{
    SaveTexts texts;
    texts.existsQuestion = existsQuestion;
    texts.failed = FileMessage(IDS_NOT_COPIED, from, to);
    texts.kept = kept;
    const std::optional<plat::FileSeen> read = CopiedBytes(from, removed);
    return Put(to, texts, mode, [&] { return plat::WriteUserFileAsCopyOf(to, from, mode, read); });
}

FileAct FileStamps::Copy(const std::string& from, const RemovalConsent& over, const std::string& kept)
{
    SaveTexts texts;
    texts.failed = FileMessage(IDS_NOT_COPIED, from, over.path);
    texts.kept = kept;
    // A working copy is of the file as it is now, whatever edited it since it was read (the report in
    // a word processor): the walk alone keeps another account's link at its name out.
    return Put(
        over.path, texts, plat::ReplaceMode::Over,
        [&] { return plat::WriteUserFileAsCopyOf(over.path, from); }, over.agreed);
}

void TellNotWrittenOver(const std::string& path)
{
    if (RefusalTold())
        return;
    plat::MessageBox(PathMessage(IDS_NOT_WRITTEN_OVER, path), MB_OK | MB_ICONINFORMATION);
}

std::string NeverReadQuestion(const std::string& path, const FileStamp& now)
{
    return plat::LoadStringFilled(IDS_NEVER_READ_FILE, {path, plat::AccountName(now.owner), Readers(now)});
}

std::string RewriteFileQuestion(const std::string& path)
{
    return PathMessage(IDS_REWRITE_FILE, path);
}

std::string UnreadableFileReason(const std::string& path)
{
    std::error_code error;
    if (FileStamp::Of(path, &error) || !error)
        return std::string();
    return UnreadableMessage(path, error, kNotSavedOver);
}

namespace {

// The interrupted saves this start of the program has asked or told about, each by its record and
// copy as they were found: a question answered Cancel at start-up is not asked again when the file
// opens.
using KeptCopyKey = std::tuple<std::string, std::uintmax_t, std::uintmax_t, std::uintmax_t, std::uint64_t>;
std::set<KeptCopyKey>& AskedThisStart()
{
    static std::set<KeptCopyKey> asked;
    return asked;
}

// What the file of a kept copy holds now, as a sentence.
std::string HoldsNow(const std::optional<plat::FileHolds>& holds)
{
    if (!holds)
        return plat::LoadString(IDS_NOW_UNREADABLE);
    switch (*holds) {
    case plat::FileHolds::Written:
        return plat::LoadString(IDS_NOW_HOLDS_NEW);
    case plat::FileHolds::Old:
        return plat::LoadString(IDS_NOW_HOLDS_OLD);
    case plat::FileHolds::Mix:
        return plat::LoadString(IDS_NOW_HOLDS_MIX);
    case plat::FileHolds::Other:
        break;
    }
    return plat::LoadString(IDS_NOW_HOLDS_OTHER);
}

// Tells what a put-back or removal of a kept copy did instead of what was answered; `failed` is the
// message of a failure, told with the system's reason.
void TellKeptCopyEnd(const plat::KeptCopyEnd& end, const plat::KeptCopy& kept, const std::string& failed)
{
    switch (end.what) {
    case plat::KeptCopyEnd::What::Done:
        return;
    case plat::KeptCopyEnd::What::Failed:
        plat::MessageBox(
            plat::WithFileError(end.fileHolds
                                    ? plat::LoadStringFilled(IDS_KEPT_PUT_BACK_UNFINISHED,
                                                             {kept.file, kept.copy, HoldsNow(end.fileHolds)})
                                    : failed),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    case plat::KeptCopyEnd::What::CopyGone:
        plat::MessageBox(
            plat::LoadStringFilled(IDS_KEPT_COPY_GONE, {kept.copy, kept.file, HoldsNow(end.fileHolds)}),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    case plat::KeptCopyEnd::What::FileChanged:
        plat::MessageBox(
            plat::LoadStringFilled(IDS_KEPT_FILE_CHANGED, {kept.file, kept.copy, HoldsNow(end.fileHolds)}),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
}

// Where a copy that is not offered back is, and why, told once. The record is named where it will
// be: it takes its told name as the message closes.
std::string WhyNotOffered(const plat::KeptCopy& kept)
{
    const std::string record = plat::ToldNameOf(kept.record);
    switch (kept.state) {
    case plat::KeptCopy::State::Unreadable:
        return plat::LoadStringFilled(IDS_KEPT_RECORD_UNREADABLE, {record, kept.copy});
    case plat::KeptCopy::State::Other:
        return plat::LoadStringFilled(IDS_KEPT_HOLDS_OTHER, {kept.file, kept.copy, record});
    case plat::KeptCopy::State::Offered:
    case plat::KeptCopy::State::Unconfirmed:
        break;
    }
    return plat::LoadStringFilled(IDS_KEPT_UNCONFIRMED, {kept.file, kept.copy, record});
}

} // namespace

void OfferKeptCopies(const std::string& file)
{
    for (const plat::KeptCopy& kept : plat::FindKeptCopies(file)) {
        const KeptCopyKey key{kept.record, kept.recordIdentity.inode, kept.copyIdentity.inode,
                              kept.held ? kept.held->old.size : 0, kept.held ? kept.held->written.size : 0};
        if (!AskedThisStart().insert(key).second)
            continue;
        // A copy that is not what the question says (the old contents of the file as the stopped save
        // left it) is never put back: the user learns once where it is, and why.
        if (kept.state != plat::KeptCopy::State::Offered) {
            plat::MessageBox(WhyNotOffered(kept), MB_OK | MB_ICONEXCLAMATION);
            plat::KeptCopyTold(kept);
            continue;
        }
        const int answer = plat::MessageBox(FileMessage(IDS_SAVE_INTERRUPTED, kept.file, kept.copy),
                                            MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3);
        if (answer == IDYES)
            TellKeptCopyEnd(plat::RestoreKeptCopy(kept), kept,
                            FileMessage(IDS_KEPT_NOT_PUT_BACK, kept.file, kept.copy));
        else if (answer == IDNO)
            TellKeptCopyEnd(plat::DropKeptCopy(kept), kept, FileMessage(IDS_KEPT_NOT_REMOVED, kept.copy, {}));
    }
}

void ForgetKeptCopiesAsked()
{
    AskedThisStart().clear();
}
