// The folders the program makes for the user's own files: the user's alone whatever the umask, and
// those that were there left as they are.

#include "platform/files/UserFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(UserFolder, MadeForTheUserAloneWhateverTheUmask)
{
    struct Case {
        mode_t umask;
        const char* what;
    };
    const Case cases[] = {
        {002, "the group may write"},
        {000, "everyone may write"},
        {077, "the user's alone already"},
        {0277, "even the user may not write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const fs::path home = scratch.path().toStdString();
        fs::create_directory(home / ".config");
        fs::permissions(home / ".config", fs::perms(0775));
        const mode_t previous = ::umask(c.umask);
        const std::error_code made = plat::MakeUserFolder(home / ".config/Tesk Ltd./deeper");
        const std::error_code again = plat::MakeUserFolder(home / ".config/Tesk Ltd./deeper/");
        ::umask(previous);
        EXPECT_FALSE(made) << made.message();
        EXPECT_FALSE(again) << again.message();
        EXPECT_EQ(fs::status(home / ".config/Tesk Ltd.").permissions(), fs::perms(0700));
        EXPECT_EQ(fs::status(home / ".config/Tesk Ltd./deeper").permissions(), fs::perms(0700));
        EXPECT_EQ(fs::status(home / ".config").permissions(), fs::perms(0775));
    }
}

// Another account may put a folder of theirs where the user's would go, wherever they may write the
// folder above: it is never taken for the user's, nor is one of the user's made in it. Root's
// folders are the system's, and taken. We run as root: the other account's folders are 65534's.
TEST(UserFolder, AnotherAccountsFolderIsNotTaken)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    struct Case {
        const char* folder;  // asked for, below the scratch folder, where "his" is another account's
        const char* stopped; // the folder that stops it; empty: made
    };
    const Case cases[] = {
        {"his", "his"},
        {"his/varosk", "his"},
        {"his/.local/share", "his"},
        {"his/inner/varosk", "his/inner"},
        {"roots/varosk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const fs::path root = scratch.path().toStdString();
        fs::create_directories(root / "his/inner");
        fs::create_directory(root / "roots");
        ASSERT_EQ(::chown((root / "his").c_str(), 65534, 65534), 0);
        fs::permissions(root / "his", fs::perms(0777));
        ASSERT_EQ(::chown((root / "his/inner").c_str(), 65534, 65534), 0);
        fs::path stopped;
        const std::error_code made = plat::MakeUserFolder(root / c.folder, &stopped);
        if (*c.stopped) {
            EXPECT_EQ(made, plat::AnothersFolderError()) << made.message();
            EXPECT_EQ(stopped, root / c.stopped);
            EXPECT_EQ(made.message(), "The folder belongs to another account");
        } else {
            EXPECT_FALSE(made) << made.message();
        }
        // Nothing was made in his folders, and they keep their rights.
        EXPECT_FALSE(fs::exists(root / "his/varosk"));
        EXPECT_FALSE(fs::exists(root / "his/.local"));
        EXPECT_FALSE(fs::exists(root / "his/inner/varosk"));
        EXPECT_EQ(fs::status(root / "his").permissions(), fs::perms(0777));
    }
}

TEST(UserFolder, APathThroughAFileIsNoFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path file = fs::path(scratch.path().toStdString()) / "file";
    std::FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_EQ(plat::MakeUserFolder(file), std::errc::not_a_directory);
    EXPECT_EQ(plat::MakeUserFolder(file / "varosk"), std::errc::not_a_directory);
    EXPECT_TRUE(fs::is_regular_file(file));
}

// ".." after a link leads where the system takes it: beside the folder the link leads to.
TEST(UserFolder, MadeWhereTheSystemTakesADotDotAfterALink)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path root = scratch.path().toStdString();
    fs::create_directories(root / "home");
    fs::create_directories(root / "disk/current");
    fs::create_directory_symlink(root / "disk/current", root / "home/Current");
    EXPECT_FALSE(plat::MakeUserFolder(root / "home/Current/../varosk/state"));
    EXPECT_TRUE(fs::is_directory(root / "disk/varosk/state"));
    EXPECT_EQ(fs::status(root / "disk/varosk").permissions(), fs::perms(0700));
    EXPECT_FALSE(fs::exists(root / "home/varosk"));
}

} // namespace
