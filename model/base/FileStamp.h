#pragma once
// What a file held when its owner last read or wrote it, so that a save never writes over what
// someone else wrote there since (another program, another copy of this one, another window on the
// same file) without asking, and never removes or replaces one without the same check, made at the
// moment of the act. Every save, removal, rename and replacement of a file a user reaches goes
// through here: the open processes and layouts, the reports of the runs and their working copies,
// the databases, the settings files and the file dialogs. A save goes through one call,
// FileStamps::Save, which makes the check, holds it over the write and tells what became of it.
//
// A stamp is taken after every read that succeeded and after every write (Renew). Before a save
// over the file, the check looks at it (MayWriteOver): the file is the one the owner read or wrote
// when it still holds the same bytes (a file only touched is unchanged). The answer is held over the
// write, and the writer compares the file once more right before it replaces it: what the user
// agreed to lose is the file as it was when asked, so a change made while a question was on screen,
// or while the new file was written, is asked about again. A file that is gone may be written. One
// the owner never read nor wrote is replaced only after the owner's question for its kind of file
// (or the user's own choice of it). One that cannot be looked at (its folder cannot be read, or a
// loop of links stands in its place) is not written over: nobody could tell what it holds.
//
// What the user agrees to lose belongs to the act they were asked about: the owner's stamp stays
// what it read or last wrote until the owner writes or removes the file, so when that act does not
// happen (called off, refused, failed) the next save asks as before.

#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/FileWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>

// What became of an act on a user's file (FileStamps::Save, Remove, MayRemove, Copy).
enum class FileAct {
    Done,     // made as asked
    Kept,     // the file is another's (never read nor written by its owner, or it took a name a copy
              // was not to write over): left as it is, unasked
    Declined, // the user answered No to the question that named the file (for a save, also a file
              // that cannot be looked at: the user was told why)
    Refused,  // it cannot be looked at, or the system refused the act: the user was told why
};

// The contents of a file at one moment: whether it was there and, when it was, its size and a hash
// of its bytes; and which file it was, whose, who could read it, and the folder it was in.
struct FileStamp {
    bool present = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    plat::FileIdentity identity;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    // Who other than the user and root could read it, of those who can reach it (plat::OthersWith,
    // plat::ThatReach).
    plat::OthersWithRight readers;
    // The folder a save of the path writes into (plat::SaveTarget), where it could be told: which
    // one, and whose.
    bool folderKnown = false;
    plat::FileIdentity folder;
    uid_t folderOwner = 0;

    // The stamp of the file as it is now; empty when that cannot be told. `error` then says why the
    // file cannot be looked at (its folder cannot be searched, a loop of links, no permission to
    // read it); it stays clear for a path that is no regular file (a folder) or a name longer than
    // the system takes, which a write fails on by itself.
    // `forSave`: the look of a save's check, which waits for another copy of the program that holds
    // the file as the save does, and asks (plat::ReadFileAt); Cancel is "Operation canceled".
    static std::optional<FileStamp> Of(const std::string& path, std::error_code* error = nullptr,
                                       bool forSave = false);

    // Whether the two hold the same contents (or are both missing), whichever files they are.
    bool operator==(const FileStamp& other) const;
    // Whether this is another file than `before` (another program put it at the name), and one that
    // another account owns or that lets someone read it who could not read `before` (by every right
    // the system gives, counting only those who can reach it): what the user saves there reaches
    // others, whatever bytes it holds.
    bool TakenFrom(const FileStamp& before) const;
};

// What a save of a user's file asks and tells (FileStamps::Save).
struct SaveTexts {
    // Asked (Yes/No) before a file there that the owner never read nor wrote is replaced: the
    // owner's question for its kind of file. Empty: the user chose the file already (a save dialog
    // asked) ...
    std::string existsQuestion;
    // ... unless such a file is to be asked about as one the owner never read nor wrote
    // (NeverReadQuestion: the file, whose it is and who may read it; No the default): for a file the
    // owner writes under a name of its own making, such as the report of a run.
    bool neverReadAsked = false;
    // The message of a failure, told with the system's reason on a line of its own and `kept` (what
    // the owner keeps) after it.
    std::string failed;
    std::string kept;
    // The file of a rename, which the saved file takes the place of (as the owner read or last wrote
    // it): a new file the save makes lets nobody read it whom that one did not, by its mode or its
    // readers, as a move of that file would.
    std::string renamedFrom;
    // After No: the window keeps the values it was to save and says so (TellNotWrittenOver);
    // otherwise the owner says what became of them, if anything.
    bool valuesStay = false;
};

// The user's leave to remove a file (FileStamps::MayRemove), for the one act that asked for it:
// whether the act may go on and, after Yes to the question about another's change, the file as the
// user agreed to lose it. The owner's stamps are left as they were: the act hands the leave to its
// removal (FileStamps::Remove) and to a copy it made of the file (FileStamps::Transfer); when the
// act does not happen, the next save over the file asks as before.
struct RemovalConsent {
    FileAct act = FileAct::Done;
    std::string path;
    // The file as it was when the user answered Yes; none when nothing was asked.
    std::optional<FileStamp> agreed;
};

// The stamps of the files one owner read or wrote, by path.
class FileStamps {
public:
    // Takes the stamp of the file as it is now, after a read that succeeded or a write; a file that
    // is not there is remembered as missing. What cannot be told is forgotten. After a load through
    // the one reader (plat::ReadUserFile), the stamp is of the very file and bytes it read, so a file
    // another account put at the name the moment the load ended is not taken for the user's.
    void Renew(const std::string& path);
    void Forget(const std::string& path);
    // After a load: one that read the file renews its stamp; one that failed keeps only the fact
    // that the file is not there, since what it holds otherwise was never taken in.
    void RenewAfterLoad(const std::string& path, bool read);
    // The file at `to` is a byte copy of the one at `from` (renamed or duplicated): it carries the
    // stamp `from` had, so a change made to the original before the copy is still seen. With the
    // leave to remove `from` that the act of the copy was given (a rename), it carries the file as
    // the user agreed to lose it there: the copy holds that change, which the act gave up.
    void Transfer(const std::string& from, const std::string& to, const RemovalConsent& removal = {});
    // The user agreed to replace the file as it was when asked (`asked`, its stamp taken before the
    // command's question whether a file of that name is to be replaced): a later write over it asks
    // when it changed since, during the question included. A file with a stamp keeps it, so a change
    // by someone else is still asked about; a later answer takes the place of an earlier one. The
    // leave is for the owner's next save of the file: one that does not happen takes it back
    // (Save), and the save after asks the owner's question again. Agreeing to replace a file is no
    // leave to remove it: until the owner writes it, Remove leaves it alone.
    void Agree(const std::string& path, const std::optional<FileStamp>& asked);
    // Saves the owner's file: the one way a user's file is saved, so that no save goes without the
    // check. The check of MayWriteOver (with the question of `texts`) is made first and held over
    // `write`, which writes the file through the one writer (plat::WriteUserFile) and answers whether
    // it did; the reason of an older failure is forgotten before. Done: the file holds what was
    // written, and its stamp is of that very file (plat::WrittenFile), whatever the name shows by the
    // time the save ends (where the folder could not be synced afterwards, the user is
    // warned that the file may not survive a power cut, plat::FolderSyncError). Declined: No to the
    // question about another's change (before the write, or the writer's own right before the file
    // is replaced), or to the owner's question,
    // or a file that cannot be looked at (the user was told why): nothing was written. Refused: the
    // write failed, told with `texts.failed` and the system's reason. A save that did not happen takes
    // back a leave to replace the file (Agree): the leave was for it.
    FileAct Save(const std::string& path, const SaveTexts& texts, const std::function<bool()>& write);
    // Removes the owner's file, with the check made right before the removal, after every question
    // the command asked: a file the owner never read nor wrote (or knew to be missing) is another's
    // and is left as it is, unasked (Kept); one changed since its stamp is removed only after Yes to
    // the question that names it (No, the default: Declined); one that cannot be looked at is not
    // removed (Refused, the user told why). When the system refuses the removal the user is told the
    // file, the system's reason and `kept` (what the command keeps), each on a line of its own
    // (Refused). Done when the file is gone, or was gone already; its stamp then says it is missing.
    // A removal that does not happen leaves the stamp as it was, whatever the user agreed to.
    FileAct Remove(const std::string& path, const std::string& kept = {});
    // The same for the file of a leave that MayRemove (or the command's own question) gave earlier in
    // the command: the file as the user agreed to lose it then goes unasked, even one the owner never
    // read nor wrote; a change made since is asked about as above.
    FileAct Remove(const RemovalConsent& consent, const std::string& kept = {});
    // The question part of Remove, for a command that asks before it writes anything and removes
    // later: Declined or Refused end the command; otherwise the command hands the leave to its later
    // Remove, which asks again only if the file changes meanwhile.
    [[nodiscard]] RemovalConsent MayRemove(const std::string& path) const;
    // Copies `from` over `to` through the one writer (plat::WriteUserFileAsCopyOf), with the check of
    // MayWriteOver(to, existsQuestion) made before the copy and held over it (No, or a file that
    // cannot be looked at: Declined). With NeverOver a file at `to`, there before or appearing while
    // the copy is written, is left as it is, unasked and untold (Kept). A copy the system refuses is
    // told with both files, the system's reason and `kept` (Refused), and leaves `to` as it was.
    // Done: `to` holds the bytes of `from`, and its stamp is of what was written.
    // Only the file the owner read or last wrote at `from` is copied (or, with the leave to remove
    // `from` that the act was given, `removed`, the file as the user agreed to lose it): another
    // file or a link put at its name since is not, and the user is told so (Refused).
    FileAct Copy(const std::string& from, const std::string& to, const std::string& existsQuestion,
                 const std::string& kept = {}, plat::ReplaceMode mode = plat::ReplaceMode::Over,
                 const RemovalConsent& removed = {});
    // The same over the file of a leave the command's own question gave (`over`, its path): the file
    // as the user agreed to lose it then is replaced unasked, a change made since is asked about (the
    // question of MayWriteOver, No the default). A working copy: `from` is copied as it is now,
    // reached as a save's walk reaches it (no other account's link at its name).
    FileAct Copy(const std::string& from, const RemovalConsent& over, const std::string& kept = {});

private:
    // The check of a save, which only Save makes and holds over its write, so that no save goes
    // without it; a test of the check itself reaches it through FileStampsTestAccess.
    friend struct FileStampsTestAccess;
    // Whether a write over the file may go ahead. Changed since its stamp: the user is asked (Yes/No,
    // naming the file; No is the default). Without a stamp (never read nor written by this owner)
    // and there: `existsQuestion` is asked (Yes/No), the owner's question for its kind of file; with
    // none, the user has chosen the file already (a save dialog asked). A file that cannot be looked
    // at is not written over: the user is told why, as for a file that could not be read at all (a
    // link another account put at the name, or another account's file the user may not read, told as
    // such). The folder the save's one walk holds (plat::SaveTarget) is asked about where the walk
    // went through another account's link, for a new file as for one read before, unless it is the
    // folder the file was read from or last saved into; and where it is another than that one and
    // another account's (Yes/No, naming whose it is; No the default). The consent is held over the
    // write: right before the writer replaces the file, it is compared with what it held when this
    // looked at it, and a change since is asked about (the same question, No the default; No ends the
    // write, plat::WriteDeclined). A new file made where the file read is gone lets nobody read it whom that
    // file did not: neither by its mode nor by what the folder gives new files (a default ACL, the
    // group of a folder with the set-group-ID bit).
    [[nodiscard]] plat::WriteConsent MayWriteOver(const std::string& path,
                                                  const std::string& existsQuestion = {}) const;

    struct Entry {
        std::string path;
        FileStamp stamp;
        // Read or written by the owner; false for a file the user only agreed to replace, which is
        // still another's to remove.
        bool own = true;
    };
    const Entry* Find(const std::string& path) const;
    // MayRemove, with what the user agreed to lose of the file earlier in the act.
    RemovalConsent AskRemoval(const std::string& path, std::optional<FileStamp> agreed) const;
    // MayWriteOver, asking about a file the owner never read nor wrote as `texts` say; the file as
    // the user agreed to lose it to the command's own question (`agreed`) is not asked about again.
    plat::WriteConsent Consent(const std::string& path, const SaveTexts& texts,
                               const std::optional<FileStamp>& agreed = std::nullopt) const;
    // Save and Copy: `write` answers the error of the write; with NeverOver a file at the path, there
    // before or appearing while the new file is written, is another's (Kept, untold).
    FileAct Put(const std::string& path, const SaveTexts& texts, plat::ReplaceMode mode,
                const std::function<std::error_code()>& write,
                const std::optional<FileStamp>& agreed = std::nullopt);
    // A save that did not happen: the leave to replace the file that was given for it goes.
    void Withdraw(const std::string& path);
    // What a copy of the file at `from` is to be made of: the bytes the owner read or last wrote
    // there, or those the user agreed to lose of it in the act (`removed`); none where neither is known.
    std::optional<plat::FileSeen> CopiedBytes(const std::string& from, const RemovalConsent& removed) const;

    std::vector<Entry> m_entries;
};

// Tells the user, after No to MayWriteOver (or to its consent's question, plat::WriteDeclined), that the
// values of the window that was to save them are not saved and stay in it (OK asks again, Cancel drops them).
// A file that cannot be looked at was refused with its reason by MayWriteOver already: nothing more is said.
// Nothing is looked at there: the user may have refused the way to it.
void TellNotWrittenOver(const std::string& path);
// The question before a file at a name the owner makes itself (a run's report, its working copy) is
// written over where the owner never read nor wrote that file: it says so, whose the file is (`now`)
// and who may read it, so who reads what is saved there (Yes/No, No the default).
std::string NeverReadQuestion(const std::string& path, const FileStamp& now);
// The question before a file its owner never read nor wrote is replaced (MayWriteOver), for the
// kinds of file without one of their own: "File %s already exists! Rewrite it ?" with the path.
std::string RewriteFileQuestion(const std::string& path);
// Why a save over the file is refused while it cannot be looked at, for an owner that goes on to say
// what it keeps ("… cannot be read (…), so it is not saved over."); empty when it can be looked at.
std::string UnreadableFileReason(const std::string& path);
// Tells the user of each save written into a file in place that was interrupted (a kill, a power
// cut) and left a copy of the file's old contents (plat::FindKeptCopies: every one, or with a file
// named only its own) and offers the kept version back: Yes puts it back, No keeps the file as it is
// and removes the copy, Cancel (the default) leaves both and asks again next time. Nothing is
// removed unasked: where the file changed while the user was asked, No keeps the copy too, and a
// copy gone meanwhile is told as gone; either with what the file holds now. A copy that cannot be
// confirmed as its save's own, whose file holds neither its bytes nor the new ones nor a mix of them,
// or whose record does not read, is only told, once, with where it is.
// At start-up, and before a file is opened, so what is read is what the user chose; each copy once a
// start, so Cancel at start-up is not asked again when the file opens.
void OfferKeptCopies(const std::string& file = {});
// Forgets which kept copies this start asked about, as the next start of the program does: for a
// test that stands for one.
void ForgetKeptCopiesAsked();
