#pragma once
// What the system and other programs can do to a write or a removal that the program cannot
// prevent, for a test's scope: a disk that refuses part way through a write, a folder that refuses
// every change, a loop of links in place of a file, the rights of an ordinary user, and a kill in
// the middle of an act (run in a child process), and a file system that has less than the one the
// tests run on.

#include "platform/files/FileWriter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Writes past the size fail with "File too large", as on a disk that fills up part way through a
// write. The signal such a write raises is left as the program sets it at start-up (the test main
// does the same), so a program that would die of it dies here too.
class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~WriteLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit m_previous{};
};

// Runs `act` in a child process (a fork of the test) and gives what it wrote to `told` and how it
// ended; the child ends right after the act, touching nothing of the parent's.
struct ChildEnd {
    bool exited = false; // ended by itself (not by a signal)
    int signal = 0;      // the signal that ended it
    std::string told;
};
// A child started on its act, for a test that runs several at once; EndOf waits for it. Started from
// the test's own thread, so the act may show (recorded) message boxes.
struct StartedChild {
    pid_t pid = -1;
    int told = -1; // what the act tells comes through here
};
template <typename Act> StartedChild StartChild(Act act)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string told = act();
        (void)!::write(channel[1], told.data(), told.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    return {child, channel[0]};
}
inline ChildEnd EndOf(StartedChild child, std::chrono::milliseconds killAfter = std::chrono::milliseconds(-1))
{
    ChildEnd end;
    if (child.pid < 0)
        return end;
    if (killAfter.count() >= 0) {
        std::this_thread::sleep_for(killAfter);
        ::kill(child.pid, SIGKILL);
    }
    char buffer[256];
    for (ssize_t count; (count = ::read(child.told, buffer, sizeof buffer)) > 0;)
        end.told.append(buffer, static_cast<std::size_t>(count));
    ::close(child.told);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    end.exited = WIFEXITED(status);
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
template <typename Act>
ChildEnd InChild(Act act, std::chrono::milliseconds killAfter = std::chrono::milliseconds(-1))
{
    return EndOf(StartChild(std::move(act)), killAfter);
}

// An immutable folder: nothing in it can be created, removed or renamed, not even by root. Only
// root can make one, on a file system that has the flag (ext4); Made() says whether it took.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::string path) : m_path(std::move(path)) { m_made = Set(true); }
    ~ImmutableFolder()
    {
        if (m_made)
            Set(false);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool Made() const { return m_made; }

private:
    bool Set(bool on)
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string m_path;
    bool m_made = false;
};

// Another program moves the file away and puts a loop of links in its place; undone by Restore, or
// at the end of the scope.
class LoopInPlace {
public:
    explicit LoopInPlace(std::string file)
        : m_path(std::move(file)), m_partner(std::filesystem::path(m_path).parent_path() / "loop-partner")
    {
        std::filesystem::rename(m_path, m_path + ".moved");
        std::filesystem::create_symlink(m_partner.filename(), m_path);
        std::filesystem::create_symlink(std::filesystem::path(m_path).filename(), m_partner);
    }
    ~LoopInPlace() { Restore(); }
    LoopInPlace(const LoopInPlace&) = delete;
    LoopInPlace& operator=(const LoopInPlace&) = delete;
    // Whether the loop is still there, as the other program left it.
    bool Intact() const
    {
        return std::filesystem::is_symlink(m_path) && std::filesystem::is_symlink(m_partner);
    }
    void Restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_partner, ignored);
        std::filesystem::rename(m_path + ".moved", m_path, ignored);
    }

private:
    std::string m_path;
    std::filesystem::path m_partner;
    bool m_restored = false;
};

// Write permissions hold for the program only when it is not root: a test run as root acts as an
// unprivileged user for the scope.
class Unprivileged {
public:
    Unprivileged()
    {
        if (::geteuid() == 0)
            m_changed = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        if (m_changed && ::seteuid(0) == 0)
            (void)::setegid(0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    // Whether the permissions now hold for the test.
    bool Bound() const { return m_changed || ::geteuid() != 0; }

private:
    bool m_changed = false;
};

// A file system without what the writer uses where it can (for the scope): unnamed files, hard
// links, a rename that never replaces (exFAT and FAT32 through FUSE have none of them), modes and
// owners (FAT keeps none), locks (NFS without its lock service). Each call it lacks fails as such a
// file system fails it. Or one whose locks work otherwise: NFS takes an exclusive lock only on a
// descriptor open for writing (EBADF otherwise), and an SMB share refuses every read and write of a
// locked file through any other descriptor than the one that holds it alone (EACCES), in the same
// process too. Or one that keeps no extended attributes of a file's own.
struct FileSystemLacks {
    bool unnamedFiles = false;
    bool links = false;
    bool renameNoReplace = false;
    bool modes = false;
    bool locks = false;
    bool locksNeedWriting = false;  // NFS
    bool locksAreMandatory = false; // SMB
    bool attributes = false;        // no extended attributes of a file's own (ramfs, exFAT through FUSE)
};
class LesserFileSystem {
public:
    explicit LesserFileSystem(FileSystemLacks lacks)
    {
        plat::WriterCalls& calls = plat::FileSystemCalls();
        if (lacks.unnamedFiles)
            calls.openUnnamed = [](int, mode_t) { return Refuse(EOPNOTSUPP); };
        if (lacks.links)
            calls.linkat = [](int, const char*, int, const char*, int) { return Refuse(EPERM); };
        if (lacks.renameNoReplace) {
            calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to,
                                 unsigned flags) {
                return (flags & RENAME_NOREPLACE) ? Refuse(EINVAL)
                                                  : ::renameat2(fromFolder, from, toFolder, to, flags);
            };
        }
        if (lacks.attributes) {
            calls.fsetxattr = [](int, const char*, const void*, size_t, int) { return Refuse(ENOTSUP); };
            calls.fgetxattr = [](int, const char*, void*, size_t) -> ssize_t { return Refuse(ENOTSUP); };
            calls.fremovexattr = [](int, const char*) { return Refuse(ENOTSUP); };
            calls.flistxattr = [](int, char*, size_t) -> ssize_t { return Refuse(ENOTSUP); };
            calls.listxattr = [](const char*, char*, size_t) -> ssize_t { return Refuse(ENOTSUP); };
            calls.getxattr = [](const char*, const char*, void*, size_t) -> ssize_t {
                return Refuse(ENOTSUP);
            };
        }
        if (lacks.modes) {
            calls.fchown = [](int, uid_t, gid_t) { return Refuse(EPERM); };
            calls.fchmod = [](int, mode_t) { return Refuse(ENOSYS); };
        }
        if (lacks.locks)
            calls.flock = [](int, int) { return Refuse(ENOLCK); };
        if (lacks.locksNeedWriting) {
            calls.flock = [](int file, int operation) {
                if ((operation & LOCK_EX) && (::fcntl(file, F_GETFL) & O_ACCMODE) == O_RDONLY)
                    return Refuse(EBADF);
                return ::flock(file, operation);
            };
        }
        if (lacks.locksAreMandatory) {
            Holders().clear();
            calls.flock = [](int file, int operation) {
                const int done = ::flock(file, operation);
                if (done == 0 && (operation & (LOCK_EX | LOCK_SH))) {
                    std::erase_if(Holders(), [file](const Holder& h) { return h.fd == file; });
                    Holders().push_back({FileOf(file), file, (operation & LOCK_EX) != 0});
                } else if (done == 0 && (operation & LOCK_UN))
                    std::erase_if(Holders(), [file](const Holder& h) { return h.fd == file; });
                return done;
            };
            calls.pread = [](int file, void* bytes, size_t count, off_t at) -> ssize_t {
                return HeldElsewhere(file) ? Refuse(EACCES) : ::pread(file, bytes, count, at);
            };
            calls.pwrite = [](int file, const void* bytes, size_t count, off_t at) -> ssize_t {
                return HeldElsewhere(file) ? Refuse(EACCES) : ::pwrite(file, bytes, count, at);
            };
            calls.copyFileRange = [](int from, off_t* fromAt, int to, off_t* toAt, size_t count,
                                     unsigned flags) -> ssize_t {
                return HeldElsewhere(from) || HeldElsewhere(to)
                           ? Refuse(EACCES)
                           : ::copy_file_range(from, fromAt, to, toAt, count, flags);
            };
        }
    }
    ~LesserFileSystem()
    {
        plat::FileSystemCalls() = plat::SystemCalls();
        Holders().clear();
    }
    LesserFileSystem(const LesserFileSystem&) = delete;
    LesserFileSystem& operator=(const LesserFileSystem&) = delete;
    // How many reads and writes a mandatory lock refused.
    static int& Refused()
    {
        static int refused = 0;
        return refused;
    }

private:
    static int Refuse(int error)
    {
        errno = error;
        return -1;
    }
    struct Holder {
        std::pair<dev_t, ino_t> file;
        int fd;
        bool alone; // an exclusive lock; shared ones let every descriptor read
    };
    static std::vector<Holder>& Holders()
    {
        static std::vector<Holder> holders;
        return holders;
    }
    static std::pair<dev_t, ino_t> FileOf(int fd)
    {
        struct stat status {};
        ::fstat(fd, &status);
        return {status.st_dev, status.st_ino};
    }
    static bool HeldElsewhere(int fd)
    {
        const std::pair<dev_t, ino_t> file = FileOf(fd);
        for (const Holder& holder : Holders()) {
            if (holder.file == file && holder.fd != fd && holder.alone) {
                ++Refused();
                return true;
            }
        }
        return false;
    }
};

// The user's own folder for what saves keep ($XDG_STATE_HOME) at the path, for the scope.
class StateHome {
public:
    explicit StateHome(const std::string& path)
    {
        if (const char* previous = std::getenv("XDG_STATE_HOME")) {
            m_had = true;
            m_previous = previous;
        }
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome()
    {
        if (m_had)
            ::setenv("XDG_STATE_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    bool m_had = false;
    std::string m_previous;
};

// The syncs of the file now at the path fail with "Input/output error", as on a disk that fails
// under the write; every other file syncs. Until the test puts the system's calls back.
inline void FailSyncsOf(const std::string& path)
{
    static ino_t failing = 0;
    struct stat status {};
    failing = ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    plat::FileSystemCalls().fsync = [](int fd) {
        struct stat own {};
        if (::fstat(fd, &own) == 0 && own.st_ino == failing) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
}

// A colleague's file at the path, which everyone may write (0666), with the bytes: as another account
// (nobody's) gives it. Only root can give a file to another account: false elsewhere.
inline bool AnothersFileAt(const std::string& path, const std::string& bytes)
{
    if (::geteuid() != 0)
        return false;
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    return ::chmod(path.c_str(), 0666) == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
}

} // namespace testsupport
