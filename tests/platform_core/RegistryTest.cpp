/*
 * Tests a registry look-alike that keeps its keys in ini files, through key objects and through
 * the static profile functions. The fixture points the store at a temporary folder before a test
 * and puts the old location back afterwards. That location is shared by the whole process, so key
 * objects and static calls in a test meet the same files. The tests cover exact text, the split
 * into two files, refused paths, defaults, listing and deletion.
 */
#include "platform/core/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

const char* const kSettingsKey = "SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings";

// gtest builds a new fixture object for each test, so a test starts with two empty folders and
// sees no keys of an earlier one.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = plat::Registry::SetLocationForTests(m_dir.path().toStdString());
    }
    // m_previous was taken before the first redirection, so this one call also undoes the second
    // one, made by ReopenFromCopy.
    void TearDown() override { plat::Registry::SetLocationForTests(m_previous); }

    // Copies both files to a fresh folder and reads from there, so values come from the disk and
    // not from anything the writing process still holds.
    void ReopenFromCopy() {
        QString from = m_dir.path() + "/Tesk Ltd.";
        QString to = m_copy.path() + "/Tesk Ltd.";
        ASSERT_TRUE(QDir().mkpath(to));
        // QFile::copy does not overwrite an existing file, so this helper works once per test,
        // while m_copy is still empty.
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name));
        plat::Registry::SetLocationForTests(m_copy.path().toStdString());
    }

    // QTemporaryDir deletes its folder when destroyed. The members outlive TearDown, so the store
    // has already left the folders by then.
    QTemporaryDir m_dir;
    QTemporaryDir m_copy;
    std::string m_previous;
};

TEST_F(RegistryTest, TextValuesSurviveTheFileExactly) {
    // Each text could be bent by an ini file: a backslash at the end, outer blanks, separators,
    // quotes, a leading @, commas, line breaks. The degree sign and the "C" are separate literals
    // because C is a hex digit and would otherwise extend the \xB0 escape.
    const std::string texts[] = {
        "C:\\Varosk\\Reports\\",
        "  two leading and two trailing blanks  ",
        "a=b;c#d",
        "\"quoted\" text",
        "@looks like a type tag",
        "one, two,three",
        "\xC5\xBD\xC4\x8F\xC3\xA1r 1250 \xC2\xB0"
        "C",
        "line one\nline two\ttab",
        "",
        "16711680",
    };
    plat::Registry key(kSettingsKey);
    for (std::size_t i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(key.SetString("VALUE" + std::to_string(i), texts[i])) << i;

    ReopenFromCopy();
    plat::Registry reopened(kSettingsKey);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        std::optional<std::string> read = reopened.GetString("VALUE" + std::to_string(i));
        // Presence is checked apart from the content, so the empty text must come back as a stored
        // value and not as a missing one.
        ASSERT_TRUE(read.has_value()) << i;
        EXPECT_EQ(*read, texts[i]) << i;
    }
}

TEST_F(RegistryTest, BranchesLiveInTheirOwnFiles) {
    EXPECT_TRUE(plat::Registry(kSettingsKey).SetString("REPORTS", "D:\\Reports"));
    EXPECT_TRUE(plat::Registry::WriteProfileString("Recent *.prj files", "File1", "D:\\a_WIRE.prj"));

    QString organisation = m_dir.path() + "/Tesk Ltd./";
    EXPECT_EQ(QFileInfo(QString::fromStdString(plat::Registry::SettingsFilePath())).absoluteFilePath(),
              QFileInfo(organisation + "Dove Varosk.ini").absoluteFilePath());
    EXPECT_EQ(QFileInfo(QString::fromStdString(plat::Registry::ProfileFilePath())).absoluteFilePath(),
              QFileInfo(organisation + "Software Varosk.ini").absoluteFilePath());
    EXPECT_TRUE(QFile::exists(organisation + "Dove Varosk.ini"));
    EXPECT_TRUE(QFile::exists(organisation + "Software Varosk.ini"));

    // The registry's own spelling of the first keys does not matter; the profile is the same key
    // whichever way the path reaches it.
    EXPECT_EQ(plat::Registry("Software\\TESK LTD.\\dove varosk\\Settings").GetString("REPORTS", ""),
              "D:\\Reports");
    EXPECT_EQ(plat::Registry("HKEY_CURRENT_USER\\Software\\Tesk Ltd.\\Software Varosk\\Recent *.prj files")
                  .GetString("File1", ""),
              "D:\\a_WIRE.prj");
    // File1 was written under the profile, so a lookup in the settings key must not find it.
    EXPECT_FALSE(plat::Registry(kSettingsKey).GetString("File1").has_value());
}

TEST_F(RegistryTest, MissingValuesAndForeignKeysGiveDefaults) {
    plat::Registry key(kSettingsKey);
    // Making a key object creates nothing; the key exists once something is stored in it.
    EXPECT_FALSE(key.Exists());
    EXPECT_EQ(key.GetString("SEL_COLOR", "16711680"), "16711680");

    // In turn: another organisation, an unknown name below the right one, a path without its
    // SOFTWARE root, and a slash inside a key name. Such a key refuses writes and answers reads
    // with the default.
    const char* foreign[] = {"SOFTWARE\\Other Ltd.\\Dove Varosk\\Settings", "SOFTWARE\\Tesk Ltd.\\Other",
                             "Tesk Ltd.\\Dove Varosk", "SOFTWARE\\Tesk Ltd.\\Dove Varosk\\a/b"};
    for (const char* path : foreign) {
        plat::Registry bad(path);
        EXPECT_FALSE(bad.IsValid()) << path;
        EXPECT_FALSE(bad.SetString("REPORTS", "x")) << path;
        EXPECT_EQ(bad.GetString("REPORTS", "default"), "default") << path;
    }
    // Names that would address another key are refused, not stored elsewhere.
    EXPECT_FALSE(key.SetString("a/b", "x"));
    EXPECT_FALSE(key.SetString("", "x"));
    // The refused writes left nothing behind, not even an empty key.
    EXPECT_FALSE(key.Exists());
}

TEST_F(RegistryTest, ProfileIntegersAreDecimalText) {
    EXPECT_TRUE(plat::Registry::WriteProfileInt("2D font", "Height", -12));
    EXPECT_TRUE(plat::Registry::WriteProfileString("2D font", "FaceName", "Arial CE"));
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "Height"), "-12");
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Height", 0), -12);
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "FaceName", "Arial"), "Arial CE");

    // The default 400 is for a missing value only. Text that is present but holds no number, such
    // as "abc" or "", gives 0, and 99999999999 clamps to the largest int.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{" 42xyz", 42}, {"abc", 0}, {"+7", 7}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        plat::Registry::WriteProfileString("2D font", "Weight", c.text);
        EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Weight", 400), c.value) << c.text;
    }
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "CharSet", 1), 1);
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "Missing", "Arial"), "Arial");
}

TEST_F(RegistryTest, EnumerateAndDelete) {
    plat::Registry root("Software\\Tesk Ltd.\\Software Varosk");
    for (int i = 1; i <= 3; ++i)
        plat::Registry::WriteProfileString("Recent *.lay files", "File" + std::to_string(i), "x.lay");
    plat::Registry::WriteProfileInt("2D font", "Height", 8);

    plat::Registry recent("Software\\Tesk Ltd.\\Software Varosk\\Recent *.lay files");
    EXPECT_EQ(recent.ValueNames(), (std::vector<std::string>{"File1", "File2", "File3"}));
    // "2D font" was written last but is listed first, so sub keys do not come in the order of
    // writing.
    EXPECT_EQ(root.SubKeyNames(), (std::vector<std::string>{"2D font", "Recent *.lay files"}));

    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File2"));
    // File9 never existed; deleting a missing entry counts as success.
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File9"));
    EXPECT_EQ(recent.ValueNames(), (std::vector<std::string>{"File1", "File3"}));

    EXPECT_TRUE(plat::Registry::DeleteProfileSection("Recent *.lay files"));
    EXPECT_FALSE(recent.Exists());
    EXPECT_EQ(root.SubKeyNames(), (std::vector<std::string>{"2D font"}));

    // Deleting a key takes its sub keys with it.
    plat::Registry nested("SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings\\Inner");
    ASSERT_TRUE(nested.SetString("A", "1"));
    plat::Registry settings(kSettingsKey);
    // Nothing was stored in the settings key itself; a value in its sub key is enough to make it
    // exist.
    EXPECT_TRUE(settings.Exists());
    EXPECT_TRUE(settings.DeleteKey());
    EXPECT_FALSE(nested.GetString("A").has_value());
    // The profile is another branch, so deleting the settings key leaves its font height alone.
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Height", 0), 8);
}

// A deletion that leaves the branch empty removes its file, unless another copy of the program wrote
// a key into it after the deletion's sync: that key stays.
TEST_F(RegistryTest, ADeletionKeepsWhatAnotherCopyWroteAfterItsSync) {
    ASSERT_TRUE(plat::Registry::WriteProfileString("Recent *.lay files", "File1", "x.lay"));
    const std::string profile = plat::Registry::ProfileFilePath();
    // The hook plays the other copy: it appends a section straight to the file, past the Registry
    // class. The stream is a temporary, so it is closed and its bytes are written before the hook
    // returns.
    plat::Registry::SetAfterDeletionSyncedForTests([&] {
        std::ofstream(profile, std::ios::binary | std::ios::app) << "[Other]\nKey=written meanwhile\n";
    });
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File1"));
    // The hook refers to the local variable profile and must be gone before the test returns. The
    // second deletion below also has to run without it.
    plat::Registry::SetAfterDeletionSyncedForTests(nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(profile)));
    EXPECT_EQ(plat::Registry::GetProfileString("Other", "Key"), "written meanwhile");
    EXPECT_EQ(plat::Registry::GetProfileString("Recent *.lay files", "File1"), "");

    // Its last key gone, the file goes, and no lock file stays beside it.
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Other", "Key"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(profile)));
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(profile)).path()).entryList(QDir::Files), QStringList());
}

} // namespace
