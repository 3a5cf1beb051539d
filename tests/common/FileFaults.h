#pragma once
// What the system can do to a write or a removal that the program cannot prevent, for a test's
// scope: a disk that refuses part way through a write, and a folder that refuses every change.

#include <csignal>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// Writes past the size fail with "File too large", as on a disk that fills up part way through a
// write (the signal such a write raises is ignored, so the program sees only the error).
class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~WriteLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
};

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

} // namespace testsupport
