#pragma once
// Where a save of a path writes: its file's folder and the file's name in it, found by one walk from
// the root, each folder opened below the one before it and never through a link the system follows
// by itself, each link met judged as it is met. The save is written through the folder that walk
// holds from its question to its end, so a folder renamed or swapped meanwhile takes the bytes as the
// user's file under its new name (or the save fails with its reason), never a folder another account
// put at the name; a link another account put at the file's name in a folder others may write or
// rename in is not followed; and one of theirs on the way to the folder is followed only once the
// user agreed to it.

#include "platform/files/FileIo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace plat {

// What a walk to a folder does besides walking: `reached` is told of each folder it holds (O_PATH),
// its path and whether it is the last, and ends the walk there ("Operation canceled") with false;
// `missing` makes a folder missing on the way (`name` in `folder`, at `path`) or answers why not;
// a link at the folder's own name is followed only with `followLast` ("Too many levels of symbolic
// links" otherwise). Where the walk stops: why, and at which path.
struct FolderWalk {
    std::function<bool(int folder, const std::filesystem::path& path, bool last)> reached;
    std::function<std::error_code(int folder, const std::string& name, const std::filesystem::path& path)>
        missing;
    bool followLast = true;
    std::error_code error;
    std::filesystem::path stoppedAt;
};

// Walks to the folder by the one walk a save takes (SaveTarget::Of), ".." met where the system
// meets it: the folder reached, held (O_PATH), or none.
OwnedFd WalkToFolder(const std::filesystem::path& folder, FolderWalk& steps);

class SaveTarget {
public:
    // None.
    SaveTarget() = default;

    // Walks to the folder and name the path's save writes into, by the one walk: a link met on the
    // way (and, where `followLinks`, at the file's name) is followed by the walk itself, to where its
    // text leads. A link at the file's name that another account (not root) put in a folder others may
    // write or rename in (OnlyOwnLinksIn) is not followed, also where it leads to no file: the
    // target is none, and Reason says so. The first link of another account (AnothersAccount) the
    // walk followed, on the way to the folder or at the file's name, is kept for the question before
    // anything is written through it (AnothersLinkQuestion). Where none is
    // found, the error, and the reason the user is told where the error alone would not say it. While
    // a target (or a copy of it) lives, it is held for its path on this thread: the writer and the
    // reads of a save's check (ReadFileAt) find it there, and look at no path again.
    static SaveTarget Of(const std::string& path, bool followLinks = true);
    // The target held for the path on this thread (the latest), or none: the same path, once made
    // absolute and plain, with no look at the file system.
    static SaveTarget HeldFor(const std::string& path);

    // Whether the target was found; and whether a walk was made for it at all (found or not): a save
    // whose walk found nothing looks at no path again, it fails with the walk's error.
    explicit operator bool() const;
    bool Walked() const;
    // The path as given.
    const std::string& Path() const;
    // Whether a link at the file's name was to be followed.
    bool FollowsLinks() const;
    // The folder's descriptor, and the file's name in it.
    int Folder() const;
    const std::string& Name() const;
    // The file's path as messages name it (where a link was followed, the file it leads to).
    const std::string& Whole() const;
    // Why none was found.
    std::error_code Error() const;
    const std::string& Reason() const;

    // Where the name in the folder is now a link that Of would not follow (another account put it
    // there since the target was found), what the user is told of it; empty otherwise.
    std::string AnothersLinkAtName() const;

    // The question before a save of the path goes through another account's link the walk followed
    // (No the default), naming it, whose it is and where it leads: `readElsewhere`, where the file was
    // read from or last saved into another folder than the one the way leads to now. Empty where the
    // folder was reached through no other account's link.
    std::string AnothersLinkQuestion(const std::string& path, bool readElsewhere) const;

    // The owner of the save has judged the way to the folder: it asked the user about another
    // account's link or folder there and was answered Yes, or found nothing to ask. The writer asks
    // about a way nobody judged before it writes anything through it.
    void AgreeToWay();
    bool WayAgreedTo() const;

    struct Held;

private:
    std::shared_ptr<Held> m_held;
};

} // namespace plat
