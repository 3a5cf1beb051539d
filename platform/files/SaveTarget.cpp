#include "platform/files/SaveTarget.h"

#include "platform/files/FileError.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/core/Strings.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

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

namespace {

// The targets alive on this thread, the latest last.
std::vector<SaveTarget::Held*>& HeldTargets()
{
    thread_local std::vector<SaveTarget::Held*> held;
    return held;
}

// The text of the link of the name in the open folder.
std::string LinkText(int folder, const std::string& name)
{
    std::vector<char> text(4096);
    const ssize_t length = FileSystemCalls().readlinkat(folder, name.c_str(), text.data(), text.size());
    return length < 0 ? std::string() : std::string(text.data(), static_cast<std::size_t>(length));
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

} // namespace

SaveTarget::Held::~Held()
{
    std::erase(HeldTargets(), this);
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

    // One walk from the root: each folder is opened below the one before it, never through a link
    // (O_NOFOLLOW), so what the walk judges is what it holds and what the save writes into; a folder
    // swapped for a link after it was opened changes nothing, and a link is met only by the walk,
    // which looks at it before it follows it.
    OwnedFd at(calls.openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0));
    if (at.Get() < 0)
        return fail(SystemError());
    fs::path reached("/");
    std::vector<std::string> left;
    PushParts(left, given);
    int hops = 0;
    // Whether a name the walk met changed between two of its looks (a folder and a link swapped).
    bool changing = false;
    // A link met: judged, then its text walked in its place, from the root where it is absolute and
    // from the folder it is in otherwise. Where the name shows no link by the time it is looked at
    // (another program put a folder back there), the part is walked again.
    enum class Met { Followed, Again, Failed };
    const auto follow = [&](const std::string& part, bool atName) -> Met {
        // Every look counts, so a link swapped back and forth ends the walk as a loop of links would,
        // told as the way another program kept changing.
        if (++hops > kMostLinks) {
            held.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            if (changing)
                held.reason = LoadStringFilled(writer_text::kWayKeptChanging, {held.givenWhole});
            return Met::Failed;
        }
        struct stat link {};
        if (calls.fstatat(at.Get(), part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
            held.error = SystemError();
            return Met::Failed;
        }
        if (!S_ISLNK(link.st_mode)) {
            changing = true;
            return Met::Again;
        }
        const std::string text = LinkText(at.Get(), part);
        if (text.empty()) {
            changing = true;
            return Met::Again;
        }
        const std::string where = (reached / part).string();
        if (atName && NotFollowed(at.Get(), link)) {
            held.error = std::make_error_code(std::errc::permission_denied);
            held.reason =
                LoadStringFilled(writer_text::kAnothersLink, {where, AccountName(link.st_uid), text});
            return Met::Failed;
        }
        if (AnothersAccount(link.st_uid) && !held.wayLink)
            held.wayLink = WayLink{where, link.st_uid, text};
        if (fs::path(text).is_absolute()) {
            at = OwnedFd(calls.openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0));
            reached = "/";
            if (at.Get() < 0) {
                held.error = SystemError();
                return Met::Failed;
            }
        }
        // A text that ends in a separator walks to an empty last part: it names a folder, not a file.
        PushParts(left, fs::path(text));
        return Met::Followed;
    };
    for (;;) {
        if (left.empty())
            return fail(std::make_error_code(std::errc::is_a_directory));
        const std::string part = std::move(left.back());
        left.pop_back();
        const bool atName = OnlyHereLeft(left);
        if (part.empty() || part == ".") {
            if (left.empty())
                return fail(std::make_error_code(std::errc::is_a_directory));
            continue;
        }
        if (part == "..") {
            if (atName)
                return fail(std::make_error_code(std::errc::is_a_directory));
            OwnedFd up(calls.openat(at.Get(), "..", O_PATH | O_DIRECTORY, 0));
            if (up.Get() < 0)
                return fail(SystemError());
            at = std::move(up);
            reached = reached.parent_path();
            continue;
        }
        if (atName) {
            // "name/" or "name/." names a folder.
            if (!left.empty())
                return fail(std::make_error_code(std::errc::is_a_directory));
            struct stat named {};
            if (followLinks && calls.fstatat(at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(named.st_mode)) {
                const Met met = follow(part, true);
                if (met == Met::Failed)
                    return fail(held.error, held.reason);
                if (met == Met::Again)
                    left.push_back(part);
                continue;
            }
            // The folder the walk holds, opened to be written in, listed and synced. One the user may
            // enter and write in but not list (its read right withheld, as an ACL that grants the
            // search right alone does) is held as the walk reached it: the save writes through it all
            // the same, it only cannot be listed nor synced.
            held.folder = OwnedFd(calls.openat(at.Get(), ".", O_RDONLY | O_DIRECTORY, 0));
            if (held.folder.Get() < 0 && errno == EACCES)
                held.folder = std::move(at);
            if (held.folder.Get() < 0)
                return fail(SystemError());
            held.name = part;
            held.whole = (reached / part).string();
            return target;
        }
        OwnedFd next(calls.openat(at.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW, 0));
        if (next.Get() < 0) {
            const std::error_code error = SystemError();
            // The system refuses to open a link as a folder: the walk looks at it and follows it itself.
            if (error != std::errc::too_many_symbolic_link_levels && error != std::errc::not_a_directory)
                return fail(error);
            const Met met = follow(part, false);
            if (met == Met::Failed)
                return fail(held.error, held.reason);
            if (met == Met::Again) {
                // Not a link now: a folder put back, walked again; a file there is no folder.
                struct stat named {};
                if (calls.fstatat(at.Get(), part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    !S_ISDIR(named.st_mode))
                    return fail(std::make_error_code(std::errc::not_a_directory));
                left.push_back(part);
            }
            continue;
        }
        at = std::move(next);
        reached /= part;
    }
}

SaveTarget SaveTarget::HeldFor(const std::string& path)
{
    const std::vector<Held*>& registry = HeldTargets();
    if (registry.empty())
        return SaveTarget();
    const std::string whole = WholePath(path);
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if ((*it)->givenWhole != whole)
            continue;
        // A copy shares the target: found through the object that holds it.
        SaveTarget target;
        target.m_held = std::shared_ptr<Held>(std::shared_ptr<Held>(), *it);
        return target;
    }
    return SaveTarget();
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
    if (FileSystemCalls().fstatat(folder, m_held->name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode) || !NotFollowed(folder, link))
        return std::string();
    return LoadStringFilled(writer_text::kAnothersLink,
                            {m_held->whole, AccountName(link.st_uid), LinkText(folder, m_held->name)});
}

std::optional<SaveTarget::WayLink> SaveTarget::AnothersLinkOnTheWay() const
{
    if (!*this)
        return std::nullopt;
    return m_held->wayLink;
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
