/*
 * Finds the folder and file name that a save of a path writes into, and keeps the folder open by
 * descriptor so that later steps stay in it whatever happens to its path. Of opens the folder,
 * follows links at the name one at a time, and stops with an error at a link the rules refuse.
 * Each target it makes enters a per-thread list, where HeldFor finds it by path without owning it,
 * and leaves the list with its last owner. The remaining queries read this state or look at the
 * links again as they are now.
 */
#include "platform/core/SaveTarget.h"

#include "platform/core/FileError.h"
#include "platform/core/FileIo.h"
#include "platform/core/FileRights.h"
#include "platform/core/Strings.h"
#include "platform/core/WriterCalls.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

// Shared by the copies of a target. An open folder is the mark of success: where the search fails,
// folder is empty and error says why; reason is filled only for a refused link.
struct SaveTarget::Held {
    std::string path;
    OwnedFd folder;
    std::string name;
    std::string whole;
    std::string folderPath;          // the folder's path, once the links at the name are followed
    std::optional<WayLink> followed; // another account's link at the name that was followed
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
    // readlinkat writes no terminating zero, so the text is built from the returned length. A
    // failure gives an empty text, which Of and FirstAnothersLink do not follow.
    return length < 0 ? std::string() : std::string(text.data(), static_cast<std::size_t>(length));
}

constexpr int kMostLinks = 40;

// Whether the link (`link`, as looked at) in the open folder (`folder`, as looked at) is one a save
// does not follow: neither the user's nor the folder owner's, where others may write or rename in the
// folder. It may lead anywhere its owner chose, the user's own private files among them.
bool NotFollowed(int folder, const struct stat& status, const struct stat& link)
{
    return link.st_uid != ::geteuid() && link.st_uid != status.st_uid && OnlyOwnLinksIn(folder, status);
}

// The first link of another account on the way to the folder at the path (absolute), each link on
// it followed as the system follows it.
std::optional<SaveTarget::WayLink> FirstAnothersLink(const fs::path& folder)
{
    const WriterCalls& calls = FileSystemCalls();
    // A stack of the parts still to walk, the next one last. With /a/b/c, where b links to x/y,
    // left goes from [c, b, a] to [c] at the link and then to [c, y, x], so the walk goes on to
    // /a/x/y/c.
    std::vector<std::string> left;
    for (const fs::path& part : folder.relative_path())
        left.insert(left.begin(), part.string());
    fs::path reached("/");
    for (int hops = 0; !left.empty();) {
        const std::string part = std::move(left.back());
        left.pop_back();
        if (part.empty() || part == ".")
            continue;
        // Taken after links are resolved, so it leaves the folder really reached. Removing a/..
        // from the text beforehand would give another folder where a is a link.
        if (part == "..") {
            reached = reached.parent_path();
            continue;
        }
        const fs::path next = reached / part;
        struct stat status {};
        if (calls.fstatat(AT_FDCWD, next.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        if (!S_ISLNK(status.st_mode)) {
            reached = next;
            continue;
        }
        const std::string text = LinkText(AT_FDCWD, next.string());
        if (AnothersAccount(status.st_uid))
            return SaveTarget::WayLink{next.string(), status.st_uid, text};
        if (++hops > kMostLinks || text.empty())
            return std::nullopt;
        const fs::path to(text);
        if (to.is_absolute())
            reached = "/";
        std::vector<std::string> parts;
        for (const fs::path& part : to.relative_path())
            parts.push_back(part.string());
        left.insert(left.end(), parts.rbegin(), parts.rend());
    }
    return std::nullopt;
}

} // namespace

SaveTarget::Held::~Held()
{
    // Takes the raw pointer out of the list before the memory goes. The list is per thread, so the
    // last copy must be released on the thread that called Of.
    std::erase(HeldTargets(), this);
}

SaveTarget SaveTarget::Of(const std::string& path, bool followLinks)
{
    const WriterCalls& calls = FileSystemCalls();
    SaveTarget target;
    target.m_held = std::make_shared<Held>();
    Held& held = *target.m_held;
    held.path = path;
    const fs::path whole(WholePath(path));
    fs::path folderPath = whole.parent_path();
    held.name = whole.filename().string();
    held.whole = whole.string();
    // Entered before the checks, so HeldFor also finds a target whose search failed, and a caller
    // can read its error.
    HeldTargets().push_back(&held);
    // No path names no file.
    if (path.empty()) {
        held.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return target;
    }
    if (held.name.empty()) {
        held.error = std::make_error_code(std::errc::is_a_directory);
        return target;
    }
    held.folder = OwnedFd(calls.openat(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY, 0));
    // Each round looks at the name in the open folder and moves on by one link. A name that is
    // missing or is no link ends the search with the folder open, so a new file can be saved.
    for (int hop = 0; held.folder.Get() >= 0 && followLinks; ++hop) {
        struct stat link {};
        if (calls.fstatat(held.folder.Get(), held.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(link.st_mode))
            break;
        struct stat folder {};
        if (calls.fstat(held.folder.Get(), &folder) != 0)
            break;
        const std::string text = LinkText(held.folder.Get(), held.name);
        if (NotFollowed(held.folder.Get(), folder, link)) {
            held.error = std::make_error_code(std::errc::permission_denied);
            held.reason =
                LoadStringFilled(writer_text::kAnothersLink, {held.whole, AccountName(link.st_uid), text});
            held.folder = OwnedFd();
            return target;
        }
        if (AnothersAccount(link.st_uid) && !held.followed)
            held.followed = WayLink{held.whole, link.st_uid, text};
        // Rounds count from 0, so forty links are followed and the forty-first is refused. This
        // also ends links that lead in a circle.
        if (hop == kMostLinks || text.empty()) {
            held.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            held.folder = OwnedFd();
            return target;
        }
        const fs::path to(text);
        const fs::path next = (to.is_absolute() ? to : folderPath / to).lexically_normal();
        const fs::path toFolder = to.parent_path();
        // Opened relative to the descriptor, not to folderPath, so a renamed folder does not
        // divert the step. A text of ../b/f.txt opens ../b from the held folder, and one of f.txt
        // opens the same folder as ".". The old descriptor is replaced only after this call
        // returns.
        held.folder = OwnedFd(calls.openat(held.folder.Get(), toFolder.empty() ? "." : toFolder.c_str(),
                                           O_RDONLY | O_DIRECTORY, 0));
        folderPath = next.parent_path();
        held.name = next.filename().string();
        held.whole = next.string();
        if (held.name.empty()) {
            held.error = std::make_error_code(std::errc::is_a_directory);
            held.folder = OwnedFd();
            return target;
        }
    }
    if (held.folder.Get() < 0 && !held.error)
        held.error = SystemError();
    held.folderPath = folderPath.string();
    return target;
}

SaveTarget SaveTarget::HeldFor(const std::string& path)
{
    const std::vector<Held*>& registry = HeldTargets();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if (!SamePath((*it)->path, path))
            continue;
        // A copy shares the target: found through the object that holds it.
        SaveTarget target;
        // Made with an empty owner, so the result does not keep the target alive and must not
        // outlast the object that Of returned and its copies.
        target.m_held = std::shared_ptr<Held>(std::shared_ptr<Held>(), *it);
        return target;
    }
    return SaveTarget();
}

SaveTarget::operator bool() const
{
    return m_held && m_held->folder.Get() >= 0;
}

const std::string& SaveTarget::Path() const
{
    return m_held->path;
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
    const WriterCalls& calls = FileSystemCalls();
    const int folder = m_held->folder.Get();
    struct stat link {};
    struct stat status {};
    if (calls.fstatat(folder, m_held->name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode) || calls.fstat(folder, &status) != 0 || !NotFollowed(folder, status, link))
        return std::string();
    return LoadStringFilled(writer_text::kAnothersLink,
                            {m_held->whole, AccountName(link.st_uid), LinkText(folder, m_held->name)});
}

std::optional<SaveTarget::WayLink> SaveTarget::AnothersLinkOnTheWay() const
{
    if (!*this)
        return std::nullopt;
    // folderPath is that of the folder the link led to, so walking it need not meet this link.
    if (m_held->followed)
        return m_held->followed;
    return FirstAnothersLink(m_held->folderPath);
}

} // namespace plat
