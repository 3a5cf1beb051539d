/*
 * Fills the table of file system calls with the system's own and holds the one copy its callers
 * share. Most entries are the C library's functions as they are; the wrappers add close-on-exec or
 * turn a directory stream into a list. Failures keep the system's form, -1 with errno set, so
 * errno must be read before another call.
 */
#include "platform/files/WriterCalls.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace plat {

namespace {

int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags | O_CLOEXEC, mode);
}

int OpenUnnamed(int folder, mode_t mode)
{
    // No O_EXCL here: with O_TMPFILE it would forbid linkat to name the file later, as StagedFile
    // does.
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int ListFolder(int folder, std::vector<std::string>* names)
{
    // A descriptor of its own: the folder's may be read by others meanwhile, and closing the
    // listing closes only this one.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return -1;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // open here.
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        const int error = errno;
        ::close(listed);
        errno = error;
        return -1;
    }
    int error = 0;
    for (;;) {
        // readdir tells the end of the folder from a failure only by errno.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names->emplace_back(name);
    }
    ::closedir(dir);
    // closedir may change errno, so the loop's result is set after it; names read before a failure
    // stay in the list.
    errno = error;
    return error == 0 ? 0 : -1;
}

} // namespace

WriterCalls SystemCalls()
{
    WriterCalls calls{};
    calls.openat = OpenAt;
    calls.openUnnamed = OpenUnnamed;
    calls.close = ::close;
    calls.fstat = ::fstat;
    calls.fstatat = ::fstatat;
    calls.linkat = ::linkat;
    calls.renameat2 = ::renameat2;
    calls.unlinkat = ::unlinkat;
    calls.mkdirat = ::mkdirat;
    calls.faccessat = ::faccessat;
    calls.readlinkat = ::readlinkat;
    calls.fchown = ::fchown;
    calls.fchmod = ::fchmod;
    calls.fsync = ::fsync;
    calls.ftruncate = ::ftruncate;
    calls.fallocate = ::fallocate;
    calls.fstatfs = ::fstatfs;
    calls.fsetxattr = ::fsetxattr;
    calls.fgetxattr = ::fgetxattr;
    calls.fremovexattr = ::fremovexattr;
    calls.flistxattr = ::flistxattr;
    calls.listxattr = ::listxattr;
    calls.getxattr = ::getxattr;
    calls.flock = ::flock;
    calls.pwrite = ::pwrite;
    calls.pread = ::pread;
    calls.copyFileRange = ::copy_file_range;
    calls.listFolder = ListFolder;
    return calls;
}

WriterCalls& FileSystemCalls()
{
    // Filled once, at the first call; a change through the reference reaches all threads, without
    // a lock.
    static WriterCalls calls = SystemCalls();
    return calls;
}

} // namespace plat
