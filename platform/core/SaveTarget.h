#pragma once
// Where a save of a path writes: its file's folder, opened once, and the file's name in it. The
// save is written through that folder's descriptor from its question to its end, so a folder renamed
// meanwhile takes the bytes as the user's file under its new name (or the save fails with its
// reason), never a folder another account put at the name; and a link another account put at the
// file's name in a folder others may write or rename in is not followed.

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <sys/types.h>

namespace plat {

class SaveTarget {
public:
    // None.
    SaveTarget() = default;

    // Finds the folder and name the path's save writes into: the path's folder, opened now, and
    // where the name is a link and `followLinks`, the folder and name it leads to (a link that
    // neither the user nor the folder's owner put in a folder others may write or rename in,
    // OnlyOwnLinksIn, is not followed, also where it leads to no file). Where none is found, the
    // error, and the reason the user is told where the error alone would not say it. While a target
    // (or a copy of it) lives, it is held for its path on this thread: the writer and the reads of a
    // save's check (ReadFileAt) find it there.
    static SaveTarget Of(const std::string& path, bool followLinks = true);
    // The target held for the path on this thread (the latest), or none.
    static SaveTarget HeldFor(const std::string& path);

    explicit operator bool() const;
    // The path as given.
    const std::string& Path() const;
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

    // A link of another account (AnothersAccount) on the way to the folder: where it is, whose it is
    // and what it leads to.
    struct WayLink {
        std::string path;
        uid_t owner = 0;
        std::string text;
    };
    // The first such link on the way to the folder as it is now: a folder of the path, or the file's
    // name that Of followed. None where the folder is reached through no other account's link.
    std::optional<WayLink> AnothersLinkOnTheWay() const;

    struct Held;

private:
    std::shared_ptr<Held> m_held;
};

} // namespace plat
