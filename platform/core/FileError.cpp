#include "platform/core/FileError.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

std::string& Reason()
{
    thread_local std::string reason;
    return reason;
}

bool& Declined()
{
    thread_local bool declined = false;
    return declined;
}

} // namespace

void ClearFileError()
{
    Reason().clear();
    Declined() = false;
}

void SetFileError(const std::string& reason)
{
    Reason() = reason;
}

void SetFileError(std::error_code error)
{
    Reason() = error ? error.message() : std::string();
}

const std::string& LastFileError()
{
    return Reason();
}

std::string WithFileError(const std::string& message)
{
    const std::string& reason = LastFileError();
    return reason.empty() ? message : message + "\n" + reason;
}

std::error_code FileWriteRefusal(const std::string& path)
{
    if (path.empty() || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return std::error_code();
    // Only a refusal of the write itself; what else stands in the way (no file, a loop of links)
    // is for the write or the caller's own check to tell.
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY)
        return std::error_code();
    return std::error_code(error, std::generic_category());
}

struct WriteConsent::Held {
    std::string path;
    Check check;
};

namespace {

namespace fs = std::filesystem;

// The consents held on this thread, the latest last.
std::vector<WriteConsent::Held*>& HeldConsents()
{
    thread_local std::vector<WriteConsent::Held*> held;
    return held;
}

bool SameFileName(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path left = fs::absolute(a, error).lexically_normal();
    if (error)
        return false;
    const fs::path right = fs::absolute(b, error).lexically_normal();
    return !error && left == right;
}

// Whether every consent held for the file (by the name the writer was given, or the file a link
// there leads to) still lets it be replaced.
bool ConsentsHold(const std::string& path, const std::string& target)
{
    // Copied: a check may show a question, during which another consent may come or go.
    const std::vector<WriteConsent::Held*> held = HeldConsents();
    for (WriteConsent::Held* consent : held) {
        if (!consent->check || !(SameFileName(consent->path, path) || SameFileName(consent->path, target)))
            continue;
        if (!consent->check())
            return false;
    }
    return true;
}

std::error_code SystemError()
{
    return std::error_code(errno, std::generic_category());
}

// Whether unnamed files can be given a name through /proc (linkat of /proc/self/fd/N).
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The new file of a write until it takes the target's place: unnamed where the file system has
// such files, otherwise under a short name of its own in the target's folder (so the rename stays
// within one file system and a target whose name is as long as the system allows can still be
// replaced). Whatever is left of it goes when it is dropped.
class StagedFile {
public:
    ~StagedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }

    std::error_code Create(const fs::path& folder, mode_t mode)
    {
        m_folder = folder.empty() ? fs::path(".") : folder;
        if (CanLinkUnnamedFiles()) {
            m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0)
                return {};
            // Only a file system without unnamed files goes on to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return SystemError();
        }
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name = StagingName(attempt);
            m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST)
                return SystemError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    int Descriptor() const { return m_fd; }

    // The data on the disk and the file closed.
    std::error_code Finish()
    {
        std::error_code error;
        // A full disk may show only when the data reach it.
        if (::fsync(m_fd) != 0)
            error = SystemError();
        if (!m_name.empty()) {
            if (::close(m_fd) != 0 && !error)
                error = SystemError();
            m_fd = -1;
        }
        return error;
    }

    // Puts the file in the target's place; with NeverOver only where no file is.
    std::error_code PutInPlace(const std::string& target, ReplaceMode mode)
    {
        if (!m_name.empty()) {
            if (mode == ReplaceMode::NeverOver) {
                if (::link(m_name.c_str(), target.c_str()) != 0)
                    return SystemError();
                ::unlink(m_name.c_str());
                m_name.clear();
                return {};
            }
            if (::rename(m_name.c_str(), target.c_str()) != 0)
                return SystemError();
            m_name.clear();
            return {};
        }
        // Linked straight into place where nothing is there (a link never replaces a file) ...
        if (Link(target) == 0)
            return {};
        if (errno != EEXIST || mode == ReplaceMode::NeverOver)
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
            if (::rename(m_name.c_str(), target.c_str()) != 0)
                return SystemError();
            m_name.clear();
            return {};
        }
        return std::make_error_code(std::errc::file_exists);
    }

private:
    std::string StagingName(int attempt) const
    {
        return (m_folder / (".~varosk-save" + std::to_string(attempt))).string();
    }
    int Link(const std::string& name) const
    {
        std::array<char, 32> self{};
        std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", m_fd);
        return ::linkat(AT_FDCWD, self.data(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }

    fs::path m_folder;
    std::string m_name;
    int m_fd = -1;
};

std::error_code WriteAll(int file, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            return SystemError();
        if (written > 0)
            done += static_cast<std::size_t>(written);
    }
    return {};
}

// The one writer of a user's file: `fill` writes the new file's bytes into the descriptor.
template <typename Fill>
std::error_code PutFileInPlace(const std::string& path, ReplaceMode mode, const mode_t* ownMode, Fill fill)
{
    const auto fail = [](std::error_code error) {
        SetFileError(error);
        return error;
    };
    // A file that is never to be written over is refused as being there, whatever its permissions.
    if (mode == ReplaceMode::Over) {
        if (const std::error_code refusal = FileWriteRefusal(path))
            return fail(refusal);
    }
    fs::path target(path);
    std::error_code ignored;
    // A link is followed (its target replaced) only where a file may be replaced; where none may be,
    // a link there is a file there.
    if (mode == ReplaceMode::Over && fs::is_symlink(target, ignored)) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error)
            return fail(error);
        target = resolved;
    }
    struct stat existing {};
    const bool replaces = mode == ReplaceMode::Over && ::stat(target.c_str(), &existing) == 0;
    // A new file's mode is cut by the umask; a replaced file's own is kept whole.
    const bool keepsMode = replaces && !ownMode;
    StagedFile staged;
    const mode_t createdMode = keepsMode ? 0600 : ownMode ? *ownMode : 0666;
    if (const std::error_code error = staged.Create(target.parent_path(), createdMode))
        return fail(error);
    if (keepsMode && ::fchmod(staged.Descriptor(), existing.st_mode & 07777) != 0)
        return fail(SystemError());
    if (const std::error_code error = fill(staged.Descriptor()))
        return fail(error);
    if (const std::error_code error = staged.Finish())
        return fail(error);
    if (!ConsentsHold(path, target.string())) {
        Declined() = true;
        return fail(std::make_error_code(std::errc::operation_canceled));
    }
    if (const std::error_code error = staged.PutInPlace(target.string(), mode))
        return fail(error);
    return {};
}

} // namespace

WriteConsent WriteConsent::Given()
{
    WriteConsent consent;
    consent.m_given = true;
    return consent;
}

WriteConsent::WriteConsent(const std::string& path, Check check)
    : m_given(true), m_held(std::make_shared<Held>(Held{path, std::move(check)}))
{
    HeldConsents().push_back(m_held.get());
}

WriteConsent::~WriteConsent()
{
    if (m_held)
        std::erase(HeldConsents(), m_held.get());
}

WriteConsent::WriteConsent(WriteConsent&& other) noexcept
    : m_given(std::exchange(other.m_given, false)), m_held(std::move(other.m_held))
{
}

WriteConsent& WriteConsent::operator=(WriteConsent&& other) noexcept
{
    if (this != &other) {
        if (m_held)
            std::erase(HeldConsents(), m_held.get());
        m_given = std::exchange(other.m_given, false);
        m_held = std::move(other.m_held);
    }
    return *this;
}

bool WriteDeclined()
{
    return Declined();
}

std::error_code ReplaceFile(const std::string& path, std::string_view bytes, ReplaceMode mode)
{
    return PutFileInPlace(path, mode, nullptr, [bytes](int file) { return WriteAll(file, bytes); });
}

std::error_code ReplaceFileWithCopy(const std::string& path, const std::string& from, ReplaceMode mode)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        const std::error_code error = SystemError();
        SetFileError(error);
        return error;
    }
    struct stat status {};
    const mode_t own = ::fstat(source, &status) == 0 ? (status.st_mode & 07777) : 0644;
    const std::error_code error = PutFileInPlace(path, mode, &own, [source](int file) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t count = ::read(source, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return SystemError();
            if (count == 0)
                return std::error_code();
            if (const std::error_code written =
                    WriteAll(file, std::string_view(buffer.data(), static_cast<std::size_t>(count))))
                return written;
        }
    });
    ::close(source);
    return error;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
