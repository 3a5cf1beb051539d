/*
 * Fills one table with the system's file calls and hands out a reference to it, so callers reach
 * the file system through its entries. Calls that need a fixed signature or an extra flag go
 * through small wrappers; the others are entered directly.
 */
#include "platform/core/WriterCalls.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace plat {

namespace {

int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    // The system's openat is variadic, so this wrapper gives it a fixed signature; O_CLOEXEC keeps
    // the descriptor out of programs started later.
    return ::openat(folder, name, flags | O_CLOEXEC, mode);
}

int OpenUnnamed(int folder, mode_t mode)
{
    // The file has no name in the folder until it is linked in, and vanishes if it is closed
    // before that.
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count, unsigned flags)
{
    return ::copy_file_range(from, fromOffset, to, toOffset, count, flags);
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
    calls.renameat2 = RenameAt;
    calls.unlinkat = ::unlinkat;
    calls.mkdirat = ::mkdirat;
    calls.faccessat = ::faccessat;
    calls.readlinkat = ::readlinkat;
    calls.fchown = ::fchown;
    calls.fchmod = ::fchmod;
    calls.fsync = ::fsync;
    calls.ftruncate = ::ftruncate;
    calls.fsetxattr = ::fsetxattr;
    calls.fgetxattr = ::fgetxattr;
    calls.fremovexattr = ::fremovexattr;
    calls.flistxattr = ::flistxattr;
    calls.listxattr = ::listxattr;
    calls.getxattr = ::getxattr;
    calls.flock = ::flock;
    calls.pwrite = ::pwrite;
    calls.pread = ::pread;
    calls.copyFileRange = CopyFileRange;
    return calls;
}

WriterCalls& FileSystemCalls()
{
    // Filled at the first call and shared by all threads; an entry changed through the reference
    // changes for every later caller.
    static WriterCalls calls = SystemCalls();
    return calls;
}

} // namespace plat
