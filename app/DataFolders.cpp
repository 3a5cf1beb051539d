#include "app/DataFolders.h"

#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/FileWriter.h"
#include "platform/files/ProcessMark.h"
#include "platform/files/UserFolder.h"

#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

// Writes what the system holds of the folder (its names) to the disk, as the writer syncs a folder;
// the files in it were flushed as they were written.
void FlushFolder(const fs::path& path, std::error_code& ec)
{
    const plat::OwnedFd folder(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    ec = folder.Get() < 0 ? plat::SystemError() : plat::SyncFolder(folder.Get());
}

// Gives the owner the right to read and write the copy. A file system that keeps no modes refuses
// the change; the copy is the user's to edit all the same when they may write it.
void MakeOwnerWritable(const fs::path& file, std::error_code& ec)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec && ::access(file.c_str(), R_OK | W_OK) == 0)
        ec.clear();
}

// Copies the tree file by file into the new folder and flushes every file and folder of the copy,
// so that it is complete on the disk before it takes its name. The folders are made for the user
// alone, as the data folder is, and each file gets the owner's write permission: the copies belong
// to the user, who edits them, even where the shipped files and folders are read-only.
void CopyTree(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    ec = plat::MakeUserFolder(to);
    std::vector<fs::path> folders{to};
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec)
            return;
        if (it->is_directory(ec)) {
            ec = plat::MakeUserFolder(target);
            folders.push_back(target);
        } else if (it->is_regular_file(ec)) {
            // Through the one writer: on a file system that keeps no modes (FAT, exFAT) a copy that
            // cannot take the shipped file's mode is still made, and it is on the disk once written.
            ec = plat::WriteUserFileAsCopyOf(target.string(), it->path().string(),
                                             plat::ReplaceMode::NeverOver);
            if (!ec)
                MakeOwnerWritable(target, ec);
        }
        if (ec)
            return;
    }
    for (const fs::path& folder : folders) {
        if (ec)
            return;
        FlushFolder(folder, ec);
    }
}

constexpr std::string_view kStagingInfix = ".seeding-";

// The name of the copy a process makes beside the folder before it takes the folder's name:
// "<folder>.seeding-<mark>", the process's mark as the writer's files name it (plat::ProcessMark),
// so machines and containers that share the home folder tell their copies apart.
fs::path StagingFolder(const fs::path& target, const std::string& mark)
{
    return target.parent_path() / (target.filename().string() + std::string(kStagingInfix) + mark);
}

// Removes the copies of the folder that starts cut short on this system left beside it: those of
// processes that have ended, and an earlier one of this process's. A copy of a running start is
// left to it, and so is every copy of another machine or container, whose processes cannot be seen
// from here.
void RemoveStaleStagingFolders(const fs::path& target)
{
    const std::string prefix = target.filename().string() + std::string(kStagingInfix);
    const std::string own = plat::ProcessMark();
    std::error_code ec;
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(target.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string mark = name.substr(prefix.size());
        if (mark != own && !plat::MarkedProcessEnded(mark))
            continue;
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind))
            stale.push_back(it->path());
    }
    for (const fs::path& folder : stale)
        fs::remove_all(folder, ec);
}

// Whether the program's folder lies in the build tree: the build's marker file beside the program
// names the folder above it.
bool IsBuildTreeProgram(const fs::path& program, const fs::path& buildFolder)
{
    std::ifstream marker(program / std::string(kBuildTreeMarkerFile));
    std::string named;
    if (!marker || !std::getline(marker, named) || named.empty())
        return false;
    std::error_code ec;
    return fs::equivalent(fs::path(named), buildFolder, ec);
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
    if (const fs::path installed = prefix / "share" / "varosk" / name; fs::is_directory(installed, ec))
        return WithoutTrailingSeparator(installed.lexically_normal().string());
    if (const fs::path built = prefix / name;
        IsBuildTreeProgram(program, prefix) && fs::is_directory(built, ec))
        return WithoutTrailingSeparator(built.lexically_normal().string());
    return std::string();
}

std::string UserDataFolder()
{
    return WithoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
}

SeedResult SeedDataFolder(const std::string& shippedFolder, const std::string& workingFolder,
                          std::string* error)
{
    auto fail = [error](const std::string& what, const std::error_code& ec) {
        if (error)
            *error = what + ": " + ec.message();
        return SeedResult::Failed;
    };
    std::error_code ec;
    const fs::path target = fs::path(WithoutTrailingSeparator(workingFolder));
    RemoveStaleStagingFolders(target);
    // A folder that cannot be looked into may hold the user's data: nothing is copied there.
    auto unreadable = [error](const std::error_code& ec) {
        if (error)
            *error = ec.message();
        return SeedResult::Unreadable;
    };
    const fs::file_status status = fs::status(target, ec); // a missing folder is no error here
    if (ec && status.type() == fs::file_type::none)
        return unreadable(ec);
    ec.clear();
    const bool exists = fs::exists(status);
    if (exists) {
        if (!fs::is_directory(status))
            return SeedResult::Kept;
        struct stat owner {};
        if (::stat(target.c_str(), &owner) == 0 && plat::AnothersAccount(owner.st_uid)) {
            if (error)
                *error = plat::AccountName(owner.st_uid);
            return SeedResult::Anothers;
        }
        const bool empty = IsEmptyFolder(target, ec);
        if (ec)
            return unreadable(ec);
        if (!empty)
            return SeedResult::Kept;
    }
    if (shippedFolder.empty() || !fs::is_directory(shippedFolder, ec))
        return SeedResult::NoSource;

    // The copy is made in full beside the folder and only then takes its name. The folders above it
    // that the start makes are the user's alone too (~/.local, ~/.local/share).
    const fs::path parent = target.parent_path();
    fs::path stopped;
    ec = plat::MakeUserFolder(parent, &stopped);
    if (ec)
        return fail(stopped.string(), ec);
    const fs::path staging = StagingFolder(target, plat::ProcessMark());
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
    // The new name is on the disk once the folder that holds it is. The copy is usable either way:
    // should the name be lost in a crash, the next start makes the copy again.
    FlushFolder(parent, ec);
    return SeedResult::Seeded;
}
