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

struct SaveTarget::Held {
    std::string path;
    OwnedFd folder;
    std::string name;
    std::string whole;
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
    const fs::path whole(WholePath(path));
    fs::path folderPath = whole.parent_path();
    held.name = whole.filename().string();
    held.whole = whole.string();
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
    for (int hop = 0; held.folder.Get() >= 0 && followLinks; ++hop) {
        struct stat link {};
        if (calls.fstatat(held.folder.Get(), held.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(link.st_mode))
            break;
        struct stat folder {};
        if (calls.fstat(held.folder.Get(), &folder) != 0)
            break;
        const std::string text = LinkText(held.folder.Get(), held.name);
        // Another account's link where others may rename: it may lead anywhere that account chose,
        // the user's own private files among them.
        if (OthersMayRenameIn(folder) && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
            held.error = std::make_error_code(std::errc::permission_denied);
            held.reason =
                LoadStringFilled(writer_text::kAnothersLink, {held.whole, AccountName(link.st_uid), text});
            held.folder = OwnedFd();
            return target;
        }
        if (hop == kMostLinks || text.empty()) {
            held.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            held.folder = OwnedFd();
            return target;
        }
        const fs::path to(text);
        const fs::path next = (to.is_absolute() ? to : folderPath / to).lexically_normal();
        const fs::path toFolder = to.parent_path();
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

} // namespace plat
