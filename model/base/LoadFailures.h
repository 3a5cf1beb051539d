#pragma once
// The files an object could not read completely. What the object holds after such a load is the
// part read before the failure (or its defaults), so writing it back over that file would lose the
// rest: saving to any of these files is refused, while saving elsewhere (Save As) stays possible.
// Used by the databases, the heat-transfer groups, the settings files and the open layouts and
// processes.
//
// Every save over a remembered file looks at it again first (RecheckLoadFailure) and tells the user
// what stops it (MaySaveOver): a file that is gone is saved, one that reads whole now is what the
// user wants (its owner takes it, or has it opened again) and nothing is saved, and one that still
// cannot be read, or whose folder cannot be read, is refused with the reason.

#include <functional>
#include <string>
#include <system_error>
#include <vector>

class LoadFailures {
public:
    // What a second look at a file whose load failed found.
    enum class Recheck {
        NoFailure,        // no failed load of the path is remembered: a save may go ahead
        Removed,          // the file is gone: the failure is forgotten, a save may go ahead
        Mended,           // the file reads completely now (see OnMended); nothing may be saved
        Refused,          // the file still fails to read
        FolderUnreadable, // its folder cannot be read, so whether the file is there cannot be told
        FileUnreadable,   // its folder reads, but the file itself cannot be looked at (a loop of links)
                          // or read (no right to read it, a folder at its name)
    };
    // What a file that reads completely now means to its owner: it takes what `readsWhole` read in
    // place of what it holds, and the failure is forgotten; or it cannot take it in place (an open
    // document), so the file stays protected until it is opened again.
    enum class OnMended { Take, KeepProtection };

    // Remembers a failed load of the path. A path that certainly names no file is no such failure
    // (a save may create it), nor is an empty path; one whose folder cannot be searched is.
    void Remember(const std::string& path);
    // Forgets the path again after a load that read the file completely.
    void Forget(const std::string& path);
    // Whether a save to the path may go ahead: false when it names a file whose load failed,
    // however the path is spelled ("dir/./file", a link to it).
    bool AllowsSaveTo(const std::string& path) const;
    // Looks at a file whose load failed once more. The failure is forgotten only when the file is
    // certainly gone, or when `readsWhole` now reads it completely and the owner takes what it read
    // (the caller reads it into a scratch object, so that a file that still fails leaves nothing).
    // A folder that cannot be searched (no permission, a network share that is away) says nothing
    // about the file: the protection stays.
    Recheck RecheckLoadFailure(const std::string& path,
                               const std::function<bool(const std::string&)>& readsWhole,
                               OnMended mended = OnMended::Take);
    // The same for an object that reads its own files: a fresh object of its class reads the file
    // (`read`), and `target` copies it (Copy) when it read the file completely.
    template <class T>
    Recheck RecheckInto(T& target, const std::string& path, bool (T::*read)(const std::string&))
    {
        T onDisk;
        const Recheck found = RecheckLoadFailure(
            path, [&onDisk, read](const std::string& file) { return (onDisk.*read)(file); });
        if (found == Recheck::Mended)
            target.Copy(onDisk);
        return found;
    }
    // Whether any load failure is remembered.
    bool Any() const { return !m_paths.empty(); }

    // Whether the folder of the path cannot be read now: a look for the file ends in an error
    // other than "not there", and so does the look for its entry in the folder.
    static bool FolderUnreadable(const std::string& path);
    // The file's own error while its folder reads: its entry is there, but the look through it
    // fails (a symbolic link that leads round in a loop, or into a folder that cannot be read), or
    // the file cannot be opened to be read (no right to read it; a folder at its name). No error
    // when the file can be read, is certainly missing, or its folder is the cause.
    static std::error_code FileError(const std::string& path);

private:
    std::vector<std::string> m_paths;
};

// The owner's messages for a save that a second look stops, with the path filled in.
struct LoadFailureMessages {
    std::string refused; // the file still cannot be read completely: it is not saved over
    std::string mended;  // it reads completely now: nothing was saved

    // The two string-table messages with their "%s" filled in by the path.
    static LoadFailureMessages Of(unsigned refusedId, unsigned mendedId, const std::string& path);
};

// Whether two spellings name one file ("dir/./file", a link to it), or the same place where the file
// is gone.
bool SamePath(const std::string& a, const std::string& b);
// The string-table message with its "%s" filled in by the path.
std::string PathMessage(unsigned id, const std::string& path);
// The string-table message with its two "%s" filled in by the path and the file's own error.
std::string FileUnreadableMessage(unsigned id, const std::string& path);

// Whether a save may go ahead after the second look: with no failure remembered, or the file gone.
bool SaveMayGoAhead(LoadFailures::Recheck found);
// What stops a save after the second look: the owner's message for a file that still fails or
// reads whole now, or the message that the folder of the file, or the file itself (with its error),
// cannot be read; empty when the save may go ahead.
std::string LoadFailureMessage(LoadFailures::Recheck found, const std::string& path,
                               const LoadFailureMessages& messages);
// Why a save over the file is refused, for an owner that goes on to say itself what it does
// instead: the owner's message for a file that still fails (`refused`), or that the file or its
// folder cannot be read, without "nothing was saved"; empty when the save may go ahead or the file
// reads whole now.
std::string SaveRefusalReason(LoadFailures::Recheck found, const std::string& path,
                              const std::string& refused);
// Tells the user what stops a save after the second look and returns whether the save may go ahead.
// For a file that reads whole now, `showMended` runs first (the owner shows what the file holds).
bool MaySaveOver(LoadFailures::Recheck found, const std::string& path, const LoadFailureMessages& messages,
                 const std::function<void()>& showMended = {});
