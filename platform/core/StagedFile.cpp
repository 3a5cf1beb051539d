#include "platform/core/StagedFile.h"

#include "platform/core/FileHold.h"
#include "platform/core/FileIo.h"
#include "platform/core/FileRights.h"
#include "platform/core/ProcessMark.h"
#include "platform/core/Strings.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

namespace {

// Whether unnamed files can be given a name through /proc (linkat of /proc/self/fd/N).
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The names of the new files of this program's writes where the file system has no unnamed files:
// ".~varosk-save-<mark>-<n>" (ProcessMark). A write killed part way leaves its file under that name;
// the mark in it tells a later write of the same system whose it was.
constexpr std::string_view kStagingPrefix = ".~varosk-save-";

// Removes what writes of this program on this system left in the folder when they were killed: the
// new files of processes that are gone. A file of a process that still runs (or that this one may not
// ask about), or of another system (another host, another container), is left as it is.
void RemoveLeftovers(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t attempt = name.rfind('-');
        if (!name.starts_with(kStagingPrefix) || attempt == std::string::npos ||
            attempt < kStagingPrefix.size() || attempt + 1 == name.size() ||
            name.find_first_not_of("0123456789", attempt + 1) != std::string::npos)
            continue;
        const std::string_view mark =
            std::string_view(name).substr(kStagingPrefix.size(), attempt - kStagingPrefix.size());
        if (!MarkedProcessEnded(mark))
            continue;
        struct stat leftover {};
        if (::lstat(it->path().c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode))
            ::unlink(it->path().c_str());
    }
}

} // namespace

std::error_code StagedFile::Create(const fs::path& folder, mode_t mode, bool mayName)
{
    m_folder = folder;
    m_mayName = mayName;
    if (CanLinkUnnamedFiles()) {
        m_fd = FileSystemCalls().openUnnamed(m_folder.c_str(), mode);
        if (m_fd >= 0)
            return {};
        // Only a file system without unnamed files goes on to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return SystemError();
    }
    if (!mayName)
        return std::make_error_code(std::errc::operation_not_supported);
    // The files of earlier writes killed here would otherwise stay for good.
    RemoveLeftovers(m_folder);
    m_named = true;
    return CreateNamed(mode, m_fd, m_name);
}

void StagedFile::Drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_name.empty())
        ::unlink(m_name.c_str());
    m_name.clear();
}

bool StagedFile::TakeOver(const fs::path& oldPath, const struct stat& old)
{
    return GiveRightsOf(m_fd, oldPath, old);
}

std::error_code StagedFile::Finish()
{
    std::error_code error;
    // A full disk may show only when the data reach it.
    if (::fsync(m_fd) != 0)
        error = SystemError();
    if (::fstat(m_fd, &m_written) != 0 && !error)
        error = SystemError();
    if (!m_name.empty()) {
        if (::close(m_fd) != 0 && !error)
            error = SystemError();
        m_fd = -1;
    }
    return error;
}

std::error_code StagedFile::PutInPlace(const std::string& target, ReplaceMode mode, std::string& reason)
{
    const std::error_code error = Place(target, mode);
    if (error || NameShowsIt(target))
        return error;
    // Something else took the name on the way: the save is not done.
    reason = LoadStringFilled(kNameTaken, {WholePath(target)});
    return std::make_error_code(std::errc::file_exists);
}

bool StagedFile::NameShowsIt(const std::string& target) const
{
    struct stat there {};
    if (::lstat(target.c_str(), &there) != 0)
        return false;
    // Some FUSE file systems give a named file another inode number once renamed: its size and
    // modification time tell it there.
    if (m_named)
        return there.st_dev == m_written.st_dev && there.st_size == m_written.st_size &&
               there.st_mtim.tv_sec == m_written.st_mtim.tv_sec &&
               there.st_mtim.tv_nsec == m_written.st_mtim.tv_nsec;
    return IdentityOf(there) == IdentityOf(m_written);
}

std::error_code StagedFile::Place(const std::string& target, ReplaceMode mode)
{
    if (!m_name.empty()) {
        if (mode == ReplaceMode::NeverOver)
            return PutNamedWhereFree(target);
        if (FileSystemCalls().rename(m_name.c_str(), target.c_str()) != 0)
            return SystemError();
        m_name.clear();
        return {};
    }
    // Linked straight into place where nothing is there (a link never replaces a file) ...
    if (Link(target) == 0)
        return {};
    // ... and where a name of its own is not to be made (another's file could take it), only so.
    if (errno != EEXIST || mode == ReplaceMode::NeverOver || !m_mayName)
        return SystemError();
    // ... otherwise under a name of its own that the rename takes away at once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = StagingName(attempt);
        if (Link(name) != 0) {
            if (errno == EEXIST)
                continue;
            return SystemError();
        }
        m_name = name;
        if (FileSystemCalls().rename(m_name.c_str(), target.c_str()) != 0)
            return SystemError();
        m_name.clear();
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code StagedFile::CreateNamed(mode_t mode, int& fd, std::string& named) const
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = StagingName(attempt);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            named = name;
            return {};
        }
        if (errno != EEXIST)
            return SystemError();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::string StagedFile::StagingName(int attempt) const
{
    return (m_folder / (std::string(kStagingPrefix) + ProcessMark() + "-" + std::to_string(attempt)))
        .string();
}

int StagedFile::Link(const std::string& name) const
{
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", m_fd);
    return FileSystemCalls().linkat(AT_FDCWD, self.data(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

std::error_code StagedFile::PutNamedWhereFree(const std::string& target)
{
    const WriterCalls& calls = FileSystemCalls();
    if (calls.renameNoReplace(m_name.c_str(), target.c_str()) == 0) {
        m_name.clear();
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return SystemError();
    if (calls.link(m_name.c_str(), target.c_str()) == 0) {
        ::unlink(m_name.c_str());
        m_name.clear();
        return {};
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return SystemError();
    struct stat claim {};
    const OwnedFd claimed(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (claimed.Get() < 0 || ::fstat(claimed.Get(), &claim) != 0)
        return SystemError();
    const auto stillClaimed = [&] {
        struct stat now {};
        struct stat held {};
        return ::lstat(target.c_str(), &now) == 0 && IdentityOf(now) == IdentityOf(claim) &&
               ::fstat(claimed.Get(), &held) == 0 && held.st_size == 0;
    };
    struct stat ours {};
    if (::lstat(m_name.c_str(), &ours) != 0)
        return SystemError();
    // Another program that wrote into the claim or put its own file there keeps it.
    if (!stillClaimed())
        return std::make_error_code(std::errc::file_exists);
    if (calls.rename(m_name.c_str(), target.c_str()) != 0) {
        const std::error_code error = SystemError();
        if (stillClaimed())
            ::unlink(target.c_str());
        return error;
    }
    m_name.clear();
    struct stat written {};
    if (::fstat(claimed.Get(), &written) != 0 || written.st_size == 0)
        return {};
    PutBack(target, claimed.Get(), ours);
    return std::make_error_code(std::errc::file_exists);
}

void StagedFile::PutBack(const std::string& target, int claim, const struct stat& ours) const
{
    std::string bytes;
    if (ReadAll(claim, bytes))
        return;
    int fd = -1;
    std::string name;
    if (CreateNamed(S_IRUSR | S_IWUSR, fd, name))
        return;
    bool written = !WriteAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    struct stat now {};
    // Still this writer's file: a rename sets its change time, and some FUSE file systems give a
    // file another inode number once renamed, so its size and modification time tell it.
    const bool stillOurs = ::lstat(target.c_str(), &now) == 0 && now.st_dev == ours.st_dev &&
                           now.st_size == ours.st_size && now.st_mtim.tv_sec == ours.st_mtim.tv_sec &&
                           now.st_mtim.tv_nsec == ours.st_mtim.tv_nsec;
    if (!written || !stillOurs || FileSystemCalls().rename(name.c_str(), target.c_str()) != 0)
        ::unlink(name.c_str());
}

} // namespace plat
