// The folders the program makes for the user's own files: the user's alone whatever the umask, and
// those that were there left as they are.

#include "platform/core/UserFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(UserFolder, MadeForTheUserAloneWhateverTheUmask)
{
    struct Case {
        mode_t umask;
        const char* what;
    };
    // Under 0277 a folder asked for with 0700 comes out as 0500, since the mask takes the owner's
    // write bit, so the 0700 expected below can't come from the mode given at its making alone.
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
        // The folder's making is itself subject to the umask the tests run under, so the rights
        // are set afterwards to be exactly 0775.
        fs::permissions(home / ".config", fs::perms(0775));
        // The umask belongs to the whole process: it is put back before the expectations, and
        // nothing in between may return early.
        const mode_t previous = ::umask(c.umask);
        const std::error_code made = plat::MakeUserFolder(home / ".config/Tesk Ltd./deeper");
        // A trailing slash names the same folder, and one already there is a success.
        const std::error_code again = plat::MakeUserFolder(home / ".config/Tesk Ltd./deeper/");
        ::umask(previous);
        EXPECT_FALSE(made) << made.message();
        EXPECT_FALSE(again) << again.message();
        EXPECT_EQ(fs::status(home / ".config/Tesk Ltd.").permissions(), fs::perms(0700));
        EXPECT_EQ(fs::status(home / ".config/Tesk Ltd./deeper").permissions(), fs::perms(0700));
        EXPECT_EQ(fs::status(home / ".config").permissions(), fs::perms(0775));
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
    // The file stands first as the folder itself, then as a parent, with the same error expected
    // for both.
    EXPECT_EQ(plat::MakeUserFolder(file), std::errc::not_a_directory);
    EXPECT_EQ(plat::MakeUserFolder(file / "varosk"), std::errc::not_a_directory);
    EXPECT_TRUE(fs::is_regular_file(file));
}

} // namespace
