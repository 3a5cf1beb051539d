#include "platform/files/SaveTarget.h"

#include "platform/core/Strings.h"
#include "platform/files/FileError.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>

namespace plat {

namespace fs = std::filesystem;

namespace {

// A link of another account (AnothersAccount) that the walk followed: where it is, whose it is and
// what it leads to.
struct WayLink {
    std::string path;
    uid_t owner = 0;
    std::string text;
    bool atName = false; // the link is the file's own name, not a folder on the way
};

// The targets alive on this thread, the latest last.
std::vector<SaveTarget::Held*>& HeldTargets()
{
    thread_local std::vector<SaveTarget::Held*> held;
    return held;
}

// Looks at what is at the name in the open folder, opened once and never followed (`status`), and
// reads a link's text through that very descriptor: the link judged is the link read, whatever is
// renamed onto its name between the two. False (errno set) where nothing can be opened there.
bool LookAtName(int folder, const std::string& name, struct stat& status, std::string& text)
{
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd held(calls.openat(folder, name.c_str(), O_PATH | O_NOFOLLOW, 0));
    if (held.Get() < 0 || calls.fstat(held.Get(), &status) != 0)
        return false;
    std::vector<char> read(4096);
    const ssize_t length =
        S_ISLNK(status.st_mode) ? calls.readlinkat(held.Get(), "", read.data(), read.size()) : 0;
    text.assign(read.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    return length >= 0;
}

constexpr int kMostLinks = 40;

// Whether the link (`link`, as looked at) at a file's name in the open folder is one a save does not
// follow: another account's (root's aside), where others may write or rename in the folder, whoever
// owns the folder. It may lead anywhere its owner chose, the user's own private files among them; a
// team's folder is owned by a colleague, so its owner's links count as anyone else's.
bool NotFollowed(int folder, const struct stat& link)
{
    if (!AnothersAccount(link.st_uid))
        return false;
    struct stat status {};
    return FileSystemCalls().fstat(folder, &status) != 0 || OnlyOwnLinksIn(folder, status);
}

// The parts of a path, or of a link's text, in the order a walk takes them, the next one last.
void PushParts(std::vector<std::string>& left, const fs::path& path)
{
    std::vector<std::string> parts;
    for (const fs::path& part : path.relative_path())
        parts.push_back(part.string());
    left.insert(left.end(), parts.rbegin(), parts.rend());
}

// Whether nothing but "." (or the empty part a trailing separator gives) is left of a walk.
bool OnlyHereLeft(const std::vector<std::string>& left)
{
    return std::all_of(left.begin(), left.end(),
                       [](const std::string& part) { return part.empty() || part == "."; });
}

// The one walk (SaveTarget.h), never through a link (O_NOFOLLOW), so what it judges is what it holds
// and what is written into: a folder swapped for a link after it was opened changes nothing. Where
// it stops, why (and where) is in its steps.
struct Walk {
    // Through the parts of the path (absolute), told as `whole`.
    Walk(FolderWalk& steps, std::string whole, const fs::path& path) : steps(steps), whole(std::move(whole))
    {
        PushParts(left, path);
    }

    FolderWalk& steps;
    std::string whole; // the path walked, as messages name it
    OwnedFd at{FileSystemCalls().openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0)};
    fs::path reached{"/"};
    std::vector<std::string> left;
    int hops = 0;
    bool changing = false;          // a name the walk met changed between two of its looks
    std::optional<WayLink> wayLink; // the first link of another account it followed
    std::string reason;

    bool Stop(std::error_code error, const fs::path& where = {})
    {
        steps.error = error;
        steps.stoppedAt = where.empty() ? reached : where;
        return false;
    }
    // Tells the steps of the folder reached: false where they end the walk there.
    bool Judged(bool last)
    {
        return at.Get() < 0 || !steps.reached || steps.reached(at.Get(), reached, last) ||
               Stop(std::make_error_code(std::errc::operation_canceled));
    }

    // Walks the parts left a folder at a time. With `toName`, up to the last part, which is left for
    // the caller; otherwise through every part, the last one a folder too. False where it stopped.
    bool Through(bool toName)
    {
        const WriterCalls& calls = FileSystemCalls();
        if (at.Get() < 0 && !steps.error)
            return Stop(SystemError());
        while (!steps.error) {
            if (left.empty())
                return !toName || Stop(std::make_error_code(std::errc::is_a_directory));
            const std::string part = std::move(left.back());
            left.pop_back();
            const bool last = OnlyHereLeft(left);
            if (toName && ((left.empty() && (part.empty() || part == ".")) || (last && part == "..")))
                return Stop(std::make_error_code(std::errc::is_a_directory));
            if (part.empty() || part == ".")
                continue;
            if (last && toName) {
                left.push_back(part);
                return true;
            }
            const bool up = part == "..";
            const fs::path path = up ? reached.parent_path() : reached / part;
            const auto open = [&] {
                return OwnedFd(
                    calls.openat(at.Get(), part.c_str(), O_PATH | O_DIRECTORY | (up ? 0 : O_NOFOLLOW), 0));
            };
            OwnedFd next = open();
            if (up && next.Get() < 0)
                return Stop(SystemError(), path);
            if (next.Get() < 0 && errno == ENOENT && steps.missing) {
                if (const std::error_code error = steps.missing(at.Get(), part, path))
                    return Stop(error, path);
                next = open();
            }
            if (next.Get() < 0) {
                const std::error_code error = SystemError();
                // The system refuses to open a link as a folder: the walk looks at it and follows it
                // itself, at a folder's own name only where it may.
                struct stat named {};
                if (error != std::errc::too_many_symbolic_link_levels && error != std::errc::not_a_directory)
                    return Stop(error, path);
                if (last && !steps.followLast &&
                    calls.fstatat(at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(named.st_mode))
                    return Stop(std::make_error_code(std::errc::too_many_symbolic_link_levels), path);
                Follow(part, false);
                continue;
            }
            at = std::move(next);
            reached = path;
            if (!Judged(last))
                return false;
        }
        return false;
    }

    // A link met at `part` of the folder the walk is in: opened once, judged, and its text, read
    // through it, walked in its place, from the root where it is absolute and from the folder it is
    // in otherwise. Where the name shows no link by the time it is opened (another program put a
    // folder back there), the part is left to be walked again. At a file's name (`atName`) a link
    // that another account put where others may write or rename is not followed. False where the
    // walk stopped.
    bool Follow(const std::string& part, bool atName)
    {
        const std::string where = (reached / part).string();
        // Every look counts, so a link swapped back and forth ends the walk as a loop of links would,
        // told as the way another program kept changing.
        if (++hops > kMostLinks) {
            if (changing)
                reason = LoadStringFilled(writer_text::kWayKeptChanging, {whole});
            return Stop(std::make_error_code(std::errc::too_many_symbolic_link_levels), where);
        }
        struct stat link {};
        std::string text;
        if (!LookAtName(at.Get(), part, link, text))
            return Stop(SystemError(), where);
        if (!S_ISLNK(link.st_mode)) {
            // Not a link now: a folder put back is walked again; a file on the way is no folder.
            if (!atName && !S_ISDIR(link.st_mode))
                return Stop(std::make_error_code(std::errc::not_a_directory), where);
            changing = true;
            left.push_back(part);
            return true;
        }
        if (atName && NotFollowed(at.Get(), link)) {
            reason = LoadStringFilled(writer_text::kAnothersLink, {where, AccountName(link.st_uid), text});
            return Stop(std::make_error_code(std::errc::permission_denied), where);
        }
        if (AnothersAccount(link.st_uid) && !wayLink)
            wayLink = WayLink{where, link.st_uid, text, atName};
        if (fs::path(text).is_absolute()) {
            at = OwnedFd(FileSystemCalls().openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0));
            reached = "/";
            if (at.Get() < 0)
                return Stop(SystemError(), "/");
        }
        // A text that ends in a separator walks to an empty last part: it names a folder, not a file.
        PushParts(left, fs::path(text));
        return true;
    }
};

} // namespace

struct SaveTarget::Held {
    std::string path;
    std::string givenWhole; // the path as given, absolute and plain: what HeldFor matches
    bool followLinks = true;
    OwnedFd folder;
    std::string name;
    std::string whole;
    std::optional<WayLink> wayLink; // the first link of another account the walk followed
    bool wayAgreed = false;
    std::error_code error;
    std::string reason;
    ~Held();
};

SaveTarget::Held::~Held()
{
    std::erase(HeldTargets(), this);
}

OwnedFd WalkToFolder(const fs::path& folder, FolderWalk& steps)
{
    const fs::path whole = fs::absolute(folder, steps.error);
    if (steps.error)
        return OwnedFd();
    Walk walk(steps, WholePath(whole), whole);
    return walk.Judged(OnlyHereLeft(walk.left)) && walk.Through(false) ? std::move(walk.at) : OwnedFd();
}

SaveTarget SaveTarget::Of(const std::string& path, bool followLinks)
{
    const WriterCalls& calls = FileSystemCalls();
    SaveTarget target;
    target.m_held = std::make_shared<Held>();
    Held& held = *target.m_held;
    held.path = path;
    held.givenWhole = WholePath(path);
    held.followLinks = followLinks;
    const fs::path given(held.givenWhole);
    held.name = given.filename().string();
    held.whole = held.givenWhole;
    HeldTargets().push_back(&held);
    const auto fail = [&](std::error_code error, std::string reason = {}) {
        held.folder = OwnedFd();
        held.error = error;
        held.reason = std::move(reason);
        return target;
    };
    // No path names no file.
    if (path.empty())
        return fail(std::make_error_code(std::errc::no_such_file_or_directory));
    if (held.name.empty())
        return fail(std::make_error_code(std::errc::is_a_directory));
    FolderWalk steps;
    Walk walk(steps, held.givenWhole, given);
    while (walk.Through(true)) {
        const std::string part = std::move(walk.left.back());
        walk.left.pop_back();
        // "name/" or "name/." names a folder.
        if (!walk.left.empty())
            return fail(std::make_error_code(std::errc::is_a_directory));
        struct stat named {};
        if (followLinks && calls.fstatat(walk.at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(named.st_mode)) {
            walk.Follow(part, true);
            continue;
        }
        // The folder the walk holds, opened to be written in, listed and synced. One the user may
        // enter and write in but not list (its read right withheld, as an ACL that grants the search
        // right alone does) is held as the walk reached it: the save writes through it all the same,
        // it only cannot be listed nor synced.
        held.folder = OwnedFd(calls.openat(walk.at.Get(), ".", O_RDONLY | O_DIRECTORY, 0));
        if (held.folder.Get() < 0 && errno == EACCES)
            held.folder = std::move(walk.at);
        if (held.folder.Get() < 0)
            return fail(SystemError());
        held.name = part;
        held.whole = (walk.reached / part).string();
        held.wayLink = walk.wayLink;
        return target;
    }
    return fail(steps.error, walk.reason);
}

SaveTarget SaveTarget::HeldFor(const std::string& path)
{
    const std::vector<Held*>& registry = HeldTargets();
    const std::string whole = registry.empty() ? std::string() : WholePath(path);
    const auto found = std::find_if(registry.rbegin(), registry.rend(),
                                    [&](const Held* held) { return held->givenWhole == whole; });
    SaveTarget target;
    // A copy shares the target: found through the object that holds it.
    if (found != registry.rend())
        target.m_held = std::shared_ptr<Held>(std::shared_ptr<Held>(), *found);
    return target;
}

SaveTarget::operator bool() const
{
    return m_held && m_held->folder.Get() >= 0;
}

bool SaveTarget::Walked() const
{
    return m_held != nullptr;
}

const std::string& SaveTarget::Path() const
{
    return m_held->path;
}

bool SaveTarget::FollowsLinks() const
{
    return m_held && m_held->followLinks;
}

int SaveTarget::Folder() const
{
    return m_held ? m_held->folder.Get() : -1;
}

const std::string& SaveTarget::Name() const
{
    return m_held->name;
}

const std::string& SaveTarget::Whole() const
{
    return m_held->whole;
}

std::error_code SaveTarget::Error() const
{
    return m_held ? m_held->error : std::make_error_code(std::errc::bad_file_descriptor);
}

const std::string& SaveTarget::Reason() const
{
    static const std::string none;
    return m_held ? m_held->reason : none;
}

std::string SaveTarget::AnothersLinkAtName() const
{
    if (!*this)
        return std::string();
    const int folder = m_held->folder.Get();
    struct stat link {};
    std::string text;
    if (!LookAtName(folder, m_held->name, link, text) || !S_ISLNK(link.st_mode) || !NotFollowed(folder, link))
        return std::string();
    return LoadStringFilled(writer_text::kAnothersLink, {m_held->whole, AccountName(link.st_uid), text});
}

std::string SaveTarget::AnothersLinkQuestion(const std::string& path, bool readElsewhere) const
{
    using namespace writer_text;
    if (!*this || !m_held->wayLink)
        return std::string();
    const WayLink& link = *m_held->wayLink;
    if (link.atName)
        return LoadStringFilled(kAnothersLinkAtName, {path, AccountName(link.owner), link.text});
    return LoadStringFilled(readElsewhere ? kAnothersLinkOnTheWay : kAnothersLinkToFolder,
                            {path, link.path, AccountName(link.owner), link.text});
}

void SaveTarget::AgreeToWay()
{
    if (m_held)
        m_held->wayAgreed = true;
}

bool SaveTarget::WayAgreedTo() const
{
    return m_held && m_held->wayAgreed;
}

} // namespace plat
