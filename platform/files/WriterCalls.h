#pragma once
// Every system call through which the writer of a user's file, its holds and its kept copies reach
// the file system, in one table: a test replaces some of them for its scope to stand for a file
// system that refuses them (exFAT and FAT32 through FUSE, as a USB stick is often mounted, have no
// unnamed files, hard links or rename that never replaces, and keep no mode or owner of a file's
// own; ramfs and some FUSE file systems keep no user attributes), that locks otherwise (NFS, SMB),
// that numbers its files afresh at each mount, or to stop a save at a given call.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

struct statfs;

namespace plat {

struct WriterCalls {
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*openUnnamed)(int folder, mode_t mode); // openat(folder, ".", O_TMPFILE | O_WRONLY, mode)
    int (*close)(int file);
    int (*fstat)(int file, struct stat* status);
    int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    // A rename that replaces what is at `to` (flags 0), or never does (RENAME_NOREPLACE).
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
    int (*unlinkat)(int folder, const char* name, int flags);
    int (*mkdirat)(int folder, const char* name, mode_t mode);
    int (*faccessat)(int folder, const char* name, int what, int flags);
    ssize_t (*readlinkat)(int folder, const char* name, char* text, size_t size);
    int (*fchown)(int file, uid_t owner, gid_t group);
    int (*fchmod)(int file, mode_t mode);
    int (*fsync)(int file);
    int (*ftruncate)(int file, off_t size);
    int (*fallocate)(int file, int mode, off_t offset, off_t length);
    int (*fstatfs)(int file, struct statfs* status);
    int (*fsetxattr)(int file, const char* name, const void* value, size_t size, int flags);
    ssize_t (*fgetxattr)(int file, const char* name, void* value, size_t size);
    int (*fremovexattr)(int file, const char* name);
    ssize_t (*flistxattr)(int file, char* names, size_t size);
    // Those of a file by its path, a link at its end followed: of a file the writer holds by a
    // descriptor that cannot read (O_PATH, for a file the user may replace but not open), through
    // /proc/self/fd.
    ssize_t (*listxattr)(const char* path, char* names, size_t size);
    ssize_t (*getxattr)(const char* path, const char* name, void* value, size_t size);
    int (*flock)(int file, int operation);
    ssize_t (*pwrite)(int file, const void* bytes, size_t count, off_t offset);
    ssize_t (*pread)(int file, void* bytes, size_t count, off_t offset);
    ssize_t (*copyFileRange)(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count,
                             unsigned flags);
    // The names in the open folder but "." and "..", in the order it lists them, listed through a
    // descriptor of its own: 0, or -1 with errno set where the listing cannot begin or fails part
    // way (then `names` holds no more than was listed).
    int (*listFolder)(int folder, std::vector<std::string>* names);
};

// The calls the writer uses now; the system's own unless a test replaced them.
WriterCalls& FileSystemCalls();
// The system's own calls.
WriterCalls SystemCalls();

} // namespace plat
