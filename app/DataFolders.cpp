#include "app/DataFolders.h"

#include <QStandardPaths>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsEmptyFolder(const fs::path& folder, std::error_code& ec)
{
    return fs::directory_iterator(folder, ec) == fs::directory_iterator();
}

// Copies the tree file by file into the new folder. The folders are made with the user's default
// permissions and each file gets the owner's write permission: the copies belong to the user, who
// edits them, even where the shipped files and folders are read-only.
void CopyTree(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    fs::create_directory(to, ec);
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec)
            return;
        if (it->is_directory(ec)) {
            fs::create_directory(target, ec);
        } else if (it->is_regular_file(ec)) {
            fs::copy_file(it->path(), target, ec);
            if (!ec)
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
        if (ec)
            return;
    }
}

} // namespace

std::string FindShippedFolder(const std::string& programFolder, std::string_view name)
{
    if (programFolder.empty())
        return std::string();
    std::error_code ec;
    const fs::path program = fs::absolute(fs::path(WithoutTrailingSeparator(programFolder)), ec);
    if (ec)
        return std::string();
    const fs::path prefix = program.lexically_normal().parent_path();
    for (const fs::path& candidate : {prefix / "share" / "varosk" / name, prefix / name}) {
        if (fs::is_directory(candidate, ec))
            return WithoutTrailingSeparator(candidate.lexically_normal().string());
    }
    return std::string();
}

std::string UserDataFolder()
{
    return WithoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
}

SeedResult SeedDataFolder(const std::string& shippedFolder, const std::string& workingFolder, std::string* error)
{
    auto fail = [error](const std::string& what, const std::error_code& ec) {
        if (error)
            *error = what + ": " + ec.message();
        return SeedResult::Failed;
    };
    std::error_code ec;
    const fs::path target = fs::path(WithoutTrailingSeparator(workingFolder));
    const fs::file_status status = fs::status(target, ec); // a missing folder is no error here
    ec.clear();
    const bool exists = fs::exists(status);
    if (exists) {
        if (!fs::is_directory(status))
            return SeedResult::Kept;
        const bool empty = IsEmptyFolder(target, ec);
        if (ec)
            return fail(target.string(), ec);
        if (!empty)
            return SeedResult::Kept;
    }
    if (shippedFolder.empty() || !fs::is_directory(shippedFolder, ec))
        return SeedResult::NoSource;

    // The copy is made in full beside the folder and only then takes its name.
    const fs::path parent = target.parent_path();
    fs::create_directories(parent, ec);
    if (ec)
        return fail(parent.string(), ec);
    const fs::path staging =
        parent / (target.filename().string() + ".seeding-" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(staging, ec);
    if (!ec)
        CopyTree(shippedFolder, staging, ec);
    if (!ec && exists)
        fs::remove(target, ec); // the empty folder the copy replaces
    if (!ec)
        fs::rename(staging, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return fail(target.string(), ec);
    }
    return SeedResult::Seeded;
}
