// What the writer and its kept copies share: a whole write that ends where a file system takes no
// more, and the hash that tells a file's bytes whatever blocks they are read in.

#include "platform/core/FileIo.h"
#include "platform/core/WriterCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A file system that takes a few bytes a call, then nothing at all (a FUSE file system may answer a
// write with 0), or fails.
int g_calls = 0;
ssize_t TakesThreeThenNothing(int, const void*, size_t count, off_t)
{
    ++g_calls;
    if (g_calls > 2)
        return 0;
    return static_cast<ssize_t>(std::min<size_t>(count, 3));
}
ssize_t Interrupted(int, const void*, size_t count, off_t)
{
    if (++g_calls == 1) {
        errno = EINTR;
        return -1;
    }
    return static_cast<ssize_t>(count);
}
ssize_t Full(int, const void*, size_t, off_t)
{
    errno = ENOSPC;
    return -1;
}

TEST(FileIo, AWholeWriteEndsWithItsReasonWhereTheFileSystemTakesNoMore)
{
    const struct {
        const char* name;
        ssize_t (*pwrite)(int, const void*, size_t, off_t);
        std::error_code expected;
    } cases[] = {
        {"short writes, then none", TakesThreeThenNothing, std::make_error_code(std::errc::io_error)},
        {"interrupted once", Interrupted, {}},
        {"a full disk", Full, std::make_error_code(std::errc::no_space_on_device)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls = 0;
        plat::FileSystemCalls().pwrite = c.pwrite;
        EXPECT_EQ(c.expected, plat::WriteAt(-1, "twelve bytes", 0));
        plat::FileSystemCalls() = plat::SystemCalls();
    }
}

TEST(FileIo, AHashTellsTheBytesWhateverBlocksTheyComeIn)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7 + i / 13);
    const auto whole = [](const std::string& text) {
        plat::ContentHash hash;
        hash.Add(text);
        return hash.Value();
    };
    const std::uint64_t expected = whole(bytes);
    for (const std::size_t block : {1u, 3u, 7u, 8u, 9u, 64u, 999u}) {
        SCOPED_TRACE(block);
        plat::ContentHash hash;
        for (std::size_t at = 0; at < bytes.size(); at += block)
            hash.Add(std::string_view(bytes).substr(at, block));
        EXPECT_EQ(expected, hash.Value());
    }
    // One byte other, bytes swapped, a zero byte more at the end, one less: other hashes.
    std::string changed = bytes;
    changed[500] = static_cast<char>(changed[500] + 1);
    std::string swapped = bytes;
    std::swap(swapped[8], swapped[9]);
    for (const std::string& other : {changed, swapped, bytes + std::string(1, '\0'), bytes.substr(1),
                                     std::string(8, '\0') + bytes.substr(8)}) {
        EXPECT_NE(expected, whole(other));
    }
    EXPECT_NE(whole(std::string()), whole(std::string(1, '\0')));
}

} // namespace
