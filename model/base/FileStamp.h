#pragma once
// What a file held when its owner last read or wrote it, so that a save never writes over what
// someone else wrote there since (another program, another copy of this one, another window on the
// same file) without asking, and never removes or replaces one without the same check, made at the
// moment of the act. Every removal, rename and replacement of a file a user reaches goes through
// here: the open processes and layouts, the reports and their working copies, the databases, the
// settings files and the file dialogs.
//
// A stamp is taken after every read that succeeded and after every write (Renew). Before a save
// over the file, its owner asks MayWriteOver: the file is the one it read or wrote when it still
// holds the same bytes (a file only touched is unchanged). The answer is held over the write, and
// the writer compares the file once more right before it replaces it: what the user agreed to lose
// is the file as it was when asked, so a change made while a question was on screen, or while the
// new file was written, is asked about again. A file that is gone may be written. One
// the owner never read nor wrote is replaced only after the owner's question for its kind of file
// (or the user's own choice of it). One that cannot be looked at (its folder cannot be read, or a
// loop of links stands in its place) is not written over: nobody could tell what it holds.

#include "platform/core/FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// What became of an act on a user's file (FileStamps::Remove, MayRemove, Copy).
enum class FileAct {
    Done,     // made as asked
    Kept,     // the file is another's (never read nor written by its owner, or it took a name a copy
              // was not to write over): left as it is, unasked
    Declined, // the user answered No to the question that named the file
    Refused,  // it cannot be looked at, or the system refused the act: the user was told why
};

// The contents of a file at one moment: whether it was there and, when it was, its size and a hash
// of its bytes.
struct FileStamp {
    bool present = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;

    // The stamp of the file as it is now; empty when that cannot be told. `error` then says why the
    // file cannot be looked at (its folder cannot be searched, a loop of links, no permission to
    // read it); it stays clear for a path that is no regular file (a folder) or a name longer than
    // the system takes, which a write fails on by itself.
    static std::optional<FileStamp> Of(const std::string& path, std::error_code* error = nullptr);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamps of the files one owner read or wrote, by path.
class FileStamps {
public:
    // Takes the stamp of the file as it is now, after a read that succeeded or a write; a file that
    // is not there is remembered as missing. What cannot be told is forgotten.
    void Renew(const std::string& path);
    void Forget(const std::string& path);
    // After a load: one that read the file renews its stamp; one that failed keeps only the fact
    // that the file is not there, since what it holds otherwise was never taken in.
    void RenewAfterLoad(const std::string& path, bool read);
    // The file at `to` is a byte copy of the one at `from` (renamed or duplicated): it carries the
    // stamp `from` had, so a change made to the original before the copy is still seen.
    void Transfer(const std::string& from, const std::string& to);
    // The user agreed to replace the file as it was when asked (`asked`, its stamp taken before the
    // command's question whether a file of that name is to be replaced): a later write over it asks
    // when it changed since, during the question included. A file with a stamp keeps it, so a change
    // by someone else is still asked about. Agreeing to replace a file is no leave to remove it:
    // until the owner writes it, Remove leaves it alone.
    void Agree(const std::string& path, const std::optional<FileStamp>& asked);
    // Whether a write over the file may go ahead. Changed since its stamp: the user is asked (Yes/No,
    // naming the file; No is the default). Without a stamp (never read nor written by this owner)
    // and there: `existsQuestion` is asked (Yes/No), the owner's question for its kind of file; with
    // none, the user has chosen the file already (a save dialog asked). A file that cannot be looked
    // at is not written over: the user is told why, as for a file that could not be read at all.
    // The consent is held over the write: right before the writer replaces the file, it is compared
    // with what it held when this looked at it, and a change since is asked about (the same question,
    // No the default; No ends the write, plat::WriteDeclined).
    [[nodiscard]] plat::WriteConsent MayWriteOver(const std::string& path,
                                                  const std::string& existsQuestion = {}) const;

    // Removes the owner's file, with the check made right before the removal, after every question
    // the command asked: a file the owner never read nor wrote (or knew to be missing) is another's
    // and is left as it is, unasked (Kept); one changed since its stamp is removed only after Yes to
    // the question that names it (No, the default: Declined); one that cannot be looked at is not
    // removed (Refused, the user told why). When the system refuses the removal the user is told the
    // file, the system's reason and `kept` (what the command keeps), each on a line of its own
    // (Refused). Done when the file is gone, or was gone already; its stamp then says it is missing.
    FileAct Remove(const std::string& path, const std::string& kept = {});
    // The question part of Remove, for a command that asks before it writes anything and removes
    // later: Declined or Refused end the command; otherwise the file as it is now is what the user
    // agreed to lose, and the later Remove asks again only if it changes meanwhile.
    FileAct MayRemove(const std::string& path);
    // Copies `from` over `to` through the one writer (plat::ReplaceFileWithCopy), with the check of
    // MayWriteOver(to, existsQuestion) made before the copy and held over it (No, or a file that
    // cannot be looked at: Declined). With NeverOver a file at `to`, there before or appearing while
    // the copy is written, is left as it is, unasked and untold (Kept). A copy the system refuses is
    // told with both files, the system's reason and `kept` (Refused), and leaves `to` as it was.
    // Done: `to` holds the bytes of `from`, and its stamp is of what was written.
    FileAct Copy(const std::string& from, const std::string& to, const std::string& existsQuestion,
                 const std::string& kept = {}, plat::ReplaceMode mode = plat::ReplaceMode::Over);

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        // Read or written by the owner; false for a file the user only agreed to replace, which is
        // still another's to remove.
        bool own = true;
    };
    const Entry* Find(const std::string& path) const;

    std::vector<Entry> m_entries;
};

// Tells the user, after No to MayWriteOver (or to its consent's question, plat::WriteDeclined), that the
// values of the window that was to save them are not saved and stay in it (OK asks again, Cancel drops them).
// A file that cannot be looked at was refused with its reason by MayWriteOver already: nothing more is said.
void TellNotWrittenOver(const std::string& path);
// The question before a file its owner never read nor wrote is replaced (MayWriteOver), for the
// kinds of file without one of their own: "File %s already exists! Rewrite it ?" with the path.
std::string RewriteFileQuestion(const std::string& path);
// Why a save over the file is refused while it cannot be looked at, for an owner that goes on to say
// what it keeps ("… cannot be read (…), so it is not saved over."); empty when it can be looked at.
std::string UnreadableFileReason(const std::string& path);
