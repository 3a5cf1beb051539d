#include "platform/files/StagedFile.h"

#include "platform/files/FileError.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/files/ProcessMark.h"
#include "platform/files/WriterCalls.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

// Whether unnamed files can be given a name through /proc (linkat of /proc/self/fd/N).
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The names the writer's new files have where they have names: ".~varosk-save-<mark>-<n>"
// (ProcessMark), the mark telling a later write whose a file a kill left under it was (RemoveLeftovers).
constexpr std::string_view kStagingPrefix = ".~varosk-save-";

} // namespace

void RemoveLeftovers(int folder)
{
    const WriterCalls& calls = FileSystemCalls();
    // A folder that cannot be listed now is cleared by a later save.
    std::vector<std::string> names;
    if (NamesIn(folder, kStagingPrefix, names))
        return;
    for (const std::string& name : names) {
        const std::optional<std::string_view> mark = MarkOfOwnName(name, kStagingPrefix);
        struct stat leftover {};
        if (mark && MarkedProcessEnded(*mark) &&
            calls.fstatat(folder, name.c_str(), &leftover, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(leftover.st_mode) && leftover.st_uid == ::geteuid())
            (void)RemoveIfStill(folder, name, IdentityOf(leftover));
    }
}

std::error_code StagedFile::Create(int folder, mode_t mode, bool mayName)
{
    m_folder = folder;
    m_mayName = mayName;
    if (CanLinkUnnamedFiles()) {
        m_fd = FileSystemCalls().openUnnamed(m_folder, mode);
        if (m_fd >= 0)
            return {};
        // Only a file system without unnamed files goes on to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return SystemError();
    }
    if (!mayName)
        return std::make_error_code(std::errc::operation_not_supported);
    m_named = true;
    return CreateNamed(mode, m_fd, m_name);
}

void StagedFile::Drop()
{
    const WriterCalls& calls = FileSystemCalls();
    if (m_fd >= 0)
        calls.close(m_fd);
    m_fd = -1;
    if (!m_name.empty())
        calls.unlinkat(m_folder, m_name.c_str(), 0);
    m_name.clear();
}

bool StagedFile::TakeOver(const std::string& oldName, const struct stat& old)
{
    // Read from the file the name showed when it was looked at, held by a descriptor that needs no
    // right to read it; another file at the name since gives nothing of its own.
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd file(calls.openat(m_folder, oldName.c_str(), O_PATH | O_NOFOLLOW, 0));
    struct stat now {};
    return file.Get() >= 0 && calls.fstat(file.Get(), &now) == 0 && IdentityOf(now) == IdentityOf(old) &&
           GiveRightsOf(m_fd, file.Get(), now);
}

std::error_code StagedFile::Finish()
{
    const WriterCalls& calls = FileSystemCalls();
    std::error_code error;
    // A full disk may show only when the data reach it.
    if (calls.fsync(m_fd) != 0)
        error = SystemError();
    if (calls.fstat(m_fd, &m_written) != 0 && !error)
        error = SystemError();
    if (!m_name.empty()) {
        if (calls.close(m_fd) != 0 && !error)
            error = SystemError();
        m_fd = -1;
    }
    return error;
}

std::error_code StagedFile::PutInPlace(const std::string& target, const std::string& whole, ReplaceMode mode,
                                       std::string& reason)
{
    const std::error_code error = Place(target, mode);
    // Some FUSE file systems give a named file another inode number once renamed.
    if (error || NameShows(m_folder, target, m_written, m_named, &m_placed))
        return error;
    // Something else took the name on the way: the save is not done.
    reason = NameNoLongerShows(m_folder, target, whole);
    return std::make_error_code(std::errc::file_exists);
}

std::error_code StagedFile::Place(const std::string& target, ReplaceMode mode)
{
    if (!m_name.empty() && mode == ReplaceMode::NeverOver)
        return PutNamedWhereFree(target);
    if (m_name.empty()) {
        // Linked straight into place where nothing is there (a link never replaces a file) ...
        if (Link(target) == 0)
            return {};
        // ... and where a name of its own is not to be made (another's file could take it), only so.
        if (errno != EEXIST || mode == ReplaceMode::NeverOver || !m_mayName)
            return SystemError();
        // ... otherwise under a name of its own that the rename takes away at once.
        int linked = -1;
        if (const std::error_code error = MakeUnderOwnName(
                kStagingPrefix, [this](const std::string& name) { return Link(name) == 0 ? 0 : -1; }, linked,
                m_name))
            return error;
    }
    if (FileSystemCalls().renameat2(m_folder, m_name.c_str(), m_folder, target.c_str(), 0) != 0)
        return SystemError();
    m_name.clear();
    return {};
}

std::error_code StagedFile::CreateNamed(mode_t mode, int& fd, std::string& named) const
{
    return MakeUnderOwnName(
        kStagingPrefix,
        [&](const std::string& name) {
            return FileSystemCalls().openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                            mode);
        },
        fd, named);
}

int StagedFile::Link(const std::string& name) const
{
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", m_fd);
    return FileSystemCalls().linkat(AT_FDCWD, self.data(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

std::error_code StagedFile::PutNamedWhereFree(const std::string& target)
{
    const WriterCalls& calls = FileSystemCalls();
    // Others may write the folder, so a name seen free may be taken before a plain rename: where
    // neither a rename that never replaces nor a link is had, the name is claimed below.
    if (const std::error_code error = RenameNoReplace(m_folder, m_name, target, false);
        error != std::errc::operation_not_supported) {
        if (!error)
            m_name.clear();
        return error;
    }
    struct stat claim {};
    const OwnedFd claimed(
        calls.openat(m_folder, target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (claimed.Get() < 0 || calls.fstat(claimed.Get(), &claim) != 0)
        return SystemError();
    const auto stillClaimed = [&] {
        struct stat held {};
        return NameShows(m_folder, target, claim) && calls.fstat(claimed.Get(), &held) == 0 &&
               held.st_size == 0;
    };
    struct stat ours {};
    if (calls.fstatat(m_folder, m_name.c_str(), &ours, AT_SYMLINK_NOFOLLOW) != 0)
        return SystemError();
    // Another program that wrote into the claim or put its own file there keeps it.
    if (!stillClaimed())
        return std::make_error_code(std::errc::file_exists);
    if (calls.renameat2(m_folder, m_name.c_str(), m_folder, target.c_str(), 0) != 0) {
        const std::error_code error = SystemError();
        if (stillClaimed())
            calls.unlinkat(m_folder, target.c_str(), 0);
        return error;
    }
    m_name.clear();
    struct stat written {};
    if (calls.fstat(claimed.Get(), &written) != 0 || written.st_size == 0)
        return {};
    GiveClaimBack(target, claimed.Get(), ours);
    return std::make_error_code(std::errc::file_exists);
}

void StagedFile::GiveClaimBack(const std::string& target, int claim, const struct stat& ours) const
{
    const WriterCalls& calls = FileSystemCalls();
    std::string bytes;
    if (ReadAll(claim, bytes))
        return;
    int fd = -1;
    std::string name;
    if (CreateNamed(S_IRUSR | S_IWUSR, fd, name))
        return;
    bool written = !WriteAt(fd, bytes, 0) && calls.fsync(fd) == 0;
    written = calls.close(fd) == 0 && written;
    // Still this writer's file: a rename sets its change time, and some FUSE file systems give a
    // file another inode number once renamed, so its size and modification time tell it.
    if (!written || !NameShows(m_folder, target, ours, true) ||
        calls.renameat2(m_folder, name.c_str(), m_folder, target.c_str(), 0) != 0)
        calls.unlinkat(m_folder, name.c_str(), 0);
}

} // namespace plat
