// What the writer and its kept copies share: a whole write that ends where a file system takes no
// more, the hash that tells a file's bytes whatever blocks they are read in, the listing of a folder
// and the rename that never replaces.

#include "platform/files/FileIo.h"
#include "platform/files/WriterCalls.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// A file system that takes a few bytes a call, then nothing at all (a FUSE file system may answer a
// write with 0), or fails.
int g_calls = 0;
ssize_t TakesThreeThenNothing(int, const void*, size_t count, off_t)
{
    // Of twelve bytes, the first two calls take three each and the third takes none, so six are
    // left. A writer that went on for as long as bytes remain would never end, hence the error
    // expected for a 0.
    ++g_calls;
    if (g_calls > 2)
        return 0;
    return static_cast<ssize_t>(std::min<size_t>(count, 3));
}
ssize_t Interrupted(int, const void*, size_t count, off_t)
{
    // Only the first call is interrupted and the second takes the rest, so a writer that tries
    // again ends without an error.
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
        // The answers above depend on how many calls came before, so a count left from the last
        // case would change this one.
        g_calls = 0;
        plat::FileSystemCalls().pwrite = c.pwrite;
        // The replaced pwrite ignores its descriptor, so -1 will do and no file is needed.
        EXPECT_EQ(c.expected, plat::WriteAt(-1, "twelve bytes", 0));
        plat::FileSystemCalls() = plat::SystemCalls();
    }
}

TEST(FileIo, AHashTellsTheBytesWhateverBlocksTheyComeIn)
{
    std::string bytes;
    // Without i / 13 the bytes would repeat every 256. With it, byte 0 is 0 while byte 256 is
    // 1811, which leaves 19 in eight bits.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7 + i / 13);
    const auto whole = [](const std::string& text) {
        plat::ContentHash hash;
        hash.Add(text);
        return hash.Value();
    };
    const std::uint64_t expected = whole(bytes);
    // Blocks of 1 and 8 divide the 1000 bytes evenly; the others end in a shorter one, such as 40
    // bytes after fifteen blocks of 64. substr cuts that last block to what is left.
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
    // The first byte is 0 already, so bytes.substr(1) loses only a leading zero, which the hash
    // must still notice.
    for (const std::string& other : {changed, swapped, bytes + std::string(1, '\0'), bytes.substr(1),
                                     std::string(8, '\0') + bytes.substr(8)}) {
        EXPECT_NE(expected, whole(other));
    }
    EXPECT_NE(whole(std::string()), whole(std::string(1, '\0')));
}

// A listing that fails part way, as a disk that fails does, after the names it gave.
int ListingFailsPartWay(int, std::vector<std::string>* names)
{
    // A matching name is handed over before the failure, so the empty list expected for this case
    // shows that a partial listing is dropped.
    names->push_back(".~varosk-kept-a");
    errno = EIO;
    return -1;
}

TEST(FileIo, AFolderThatCannotBeListedIsNoEmptyFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString();
    // Made out of order and with one name that lacks the prefix, so the expected list shows both
    // the sorting and the filtering.
    for (const char* name : {".~varosk-kept-b", "other", ".~varosk-kept-a"})
        std::ofstream(folder + "/" + name) << name;
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const int file = ::open((folder + "/other").c_str(), O_RDONLY);
    const struct {
        const char* name;
        int folder;
        int (*list)(int, std::vector<std::string>*);
        std::error_code error;
        std::vector<std::string> names;
    } cases[] = {
        {"a folder", opened, nullptr, {}, {".~varosk-kept-a", ".~varosk-kept-b"}},
        {"a file", file, nullptr, std::make_error_code(std::errc::not_a_directory), {}},
        {"a listing that fails part way",
         opened,
         ListingFailsPartWay,
         std::make_error_code(std::errc::io_error),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.list)
            plat::FileSystemCalls().listFolder = c.list;
        // The old entry must be gone in every case, the failing ones included: the list is
        // replaced, not added to.
        std::vector<std::string> names{"left from before"};
        EXPECT_EQ(c.error, plat::NamesIn(c.folder, ".~varosk-kept-", names));
        EXPECT_EQ(c.names, names);
        plat::FileSystemCalls() = plat::SystemCalls();
    }
    // Listed through a descriptor of its own: the folder's own reads on from where it was.
    EXPECT_EQ(0, ::lseek(opened, 0, SEEK_CUR));
    ::close(file);
    ::close(opened);
}

// Answers as a file system without RENAME_NOREPLACE does, while a plain rename still goes through
// for the case that has neither that flag nor links.
int RefusesNoReplace(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}
// EPERM is what linkat gives on a file system that has no hard links.
int HasNoLinks(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}

TEST(FileIo, ARenameThatNeverReplacesHasAWayOnEveryFileSystem)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString();
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A missing file reads as empty text, which the checks below use to tell that a name is gone.
    const auto read = [&](const std::string& name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        const char* name;
        bool noReplace;
        bool links;
        bool usersAlone;
        bool taken;
        std::error_code error;
    } cases[] = {
        {"a rename that never replaces", true, true, false, false, {}},
        {"a rename that never replaces, the name taken", true, true, false, true,
         std::make_error_code(std::errc::file_exists)},
        {"a second link", false, true, false, false, {}},
        {"a second link, the name taken", false, true, false, true,
         std::make_error_code(std::errc::file_exists)},
        {"neither, in a folder of the user's alone", false, false, true, false, {}},
        {"neither, in a folder of the user's alone, the name taken", false, false, true, true,
         std::make_error_code(std::errc::file_exists)},
        {"neither, in a folder others may write", false, false, false, false,
         std::make_error_code(std::errc::operation_not_supported)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder serves all the cases, so the target of the last one is removed first; "from"
        // is simply written anew, whether or not a failed rename left it.
        std::filesystem::remove(folder + "/to");
        std::ofstream(folder + "/from") << "the record";
        if (c.taken)
            std::ofstream(folder + "/to") << "another file";
        if (!c.noReplace)
            plat::FileSystemCalls().renameat2 = RefusesNoReplace;
        if (!c.links)
            plat::FileSystemCalls().linkat = HasNoLinks;
        // The folder on the disk is the same in each case; only this last argument says whether
        // others may write it.
        EXPECT_EQ(c.error, plat::RenameNoReplace(opened, "from", "to", c.usersAlone));
        plat::FileSystemCalls() = plat::SystemCalls();
        // A refused rename must leave the record under its old name, and one that worked must
        // leave nothing there.
        EXPECT_EQ(c.error ? "the record" : "", read("from"));
        // A taken name keeps its own file. In the last case the rename fails with the name free,
        // and nothing may appear under it.
        EXPECT_EQ(c.taken ? "another file" : c.error ? "" : "the record", read("to"));
        struct stat status {};
        if (!c.error) {
            ASSERT_EQ(0, ::stat((folder + "/to").c_str(), &status));
            // The way by a second link gives the file two names for a while; a count of 1 shows
            // that the old one was removed.
            EXPECT_EQ(1u, status.st_nlink);
        }
    }
    ::close(opened);
}

} // namespace
