#include "platform/store/Registry.h"

#include "platform/files/FileRights.h"
#include "tests/common/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSettingsKey = "SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = plat::Registry::SetLocationForTests(m_dir.path().toStdString());
    }
    void TearDown() override { plat::Registry::SetLocationForTests(m_previous); }

    // Copies both files to a fresh folder and reads from there, so values come from the disk and
    // not from anything the writing process still holds.
    void ReopenFromCopy() {
        QString from = m_dir.path() + "/Tesk Ltd.";
        QString to = m_copy.path() + "/Tesk Ltd.";
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name));
        plat::Registry::SetLocationForTests(m_copy.path().toStdString());
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_copy;
    std::string m_previous;
};

TEST_F(RegistryTest, TextValuesSurviveTheFileExactly) {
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
    EXPECT_FALSE(plat::Registry(kSettingsKey).GetString("File1").has_value());
}

TEST_F(RegistryTest, MissingValuesAndForeignKeysGiveDefaults) {
    plat::Registry key(kSettingsKey);
    EXPECT_FALSE(key.Exists());
    EXPECT_EQ(key.GetString("SEL_COLOR", "16711680"), "16711680");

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
    EXPECT_FALSE(key.Exists());
}

TEST_F(RegistryTest, ProfileIntegersAreDecimalText) {
    EXPECT_TRUE(plat::Registry::WriteProfileInt("2D font", "Height", -12));
    EXPECT_TRUE(plat::Registry::WriteProfileString("2D font", "FaceName", "Arial CE"));
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "Height"), "-12");
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Height", 0), -12);
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "FaceName", "Arial"), "Arial CE");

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
    EXPECT_EQ(root.SubKeyNames(), (std::vector<std::string>{"2D font", "Recent *.lay files"}));

    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File2"));
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File9"));
    EXPECT_EQ(recent.ValueNames(), (std::vector<std::string>{"File1", "File3"}));

    EXPECT_TRUE(plat::Registry::DeleteProfileSection("Recent *.lay files"));
    EXPECT_FALSE(recent.Exists());
    EXPECT_EQ(root.SubKeyNames(), (std::vector<std::string>{"2D font"}));

    // Deleting a key takes its sub keys with it.
    plat::Registry nested("SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings\\Inner");
    ASSERT_TRUE(nested.SetString("A", "1"));
    plat::Registry settings(kSettingsKey);
    EXPECT_TRUE(settings.Exists());
    EXPECT_TRUE(settings.DeleteKey());
    EXPECT_FALSE(nested.GetString("A").has_value());
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Height", 0), 8);
}

// A deletion that leaves the branch empty removes its file, unless another copy of the program wrote
// a key into it after the deletion's sync: that key stays.
TEST_F(RegistryTest, ADeletionKeepsWhatAnotherCopyWroteAfterItsSync) {
    ASSERT_TRUE(plat::Registry::WriteProfileString("Recent *.lay files", "File1", "x.lay"));
    const std::string profile = plat::Registry::ProfileFilePath();
    plat::Registry::SetAfterDeletionSyncedForTests([&] {
        std::ofstream(profile, std::ios::binary | std::ios::app) << "[Other]\nKey=written meanwhile\n";
    });
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Recent *.lay files", "File1"));
    plat::Registry::SetAfterDeletionSyncedForTests(nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(profile)));
    EXPECT_EQ(plat::Registry::GetProfileString("Other", "Key"), "written meanwhile");
    EXPECT_EQ(plat::Registry::GetProfileString("Recent *.lay files", "File1"), "");

    // Its last key gone, the file goes, and no lock file stays beside it.
    EXPECT_TRUE(plat::Registry::DeleteProfileEntry("Other", "Key"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(profile)));
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(profile)).path()).entryList(QDir::Files), QStringList());
}

// Runs the act in a child as the account (root stays root), with the umask; what the act tells.
template <typename Act> std::string AsAccount(uid_t account, mode_t mask, Act act)
{
    return testsupport::InChild([&] {
               if (account != 0) {
                   const gid_t groups[] = {account};
                   if (::setgroups(1, groups) != 0 || ::setresgid(account, account, account) != 0 ||
                       ::setresuid(account, account, account) != 0)
                       return std::string("no such account");
               }
               ::umask(mask);
               return act();
           })
        .told;
}

std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Settings that someone other than the user could change are neither read nor written, and what the
// start tells names each place, and whose it is or who else may write it; the user's own are read
// and written as before. We run as root: the other account is 65534, and a user whose own group
// other accounts have as theirs too (65534's, on Debian that of _apt and sync) is 65534 in a child.
TEST_F(RegistryTest, SettingsAnotherCouldChangeAreNeitherReadNorWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    struct Rights {
        uid_t owner;
        mode_t mode;
    };
    struct Case {
        const char* what;
        uid_t user; // who runs the program
        Rights config, organisation, file;
        // The place told and why, with {config}, {org} (the organisation's folder), {file}, {him} and {g}
        // (the members of 65534's group) filled in; empty where the settings are read and written.
        std::string told;
    };
    const uid_t his = 65534;
    const Case cases[] = {
        {"her own", 0, {0, 0700}, {0, 0700}, {0, 0600}, ""},
        {"his 0777 folder, his file", 0, {0, 0700}, {his, 0777}, {his, 0666}, "{org} belongs to {him}."},
        {"~/.config his", 0, {his, 0777}, {0, 0700}, {0, 0600}, "{config} belongs to {him}."},
        {"her file 0666, everyone may reach it", 0, {0, 0755}, {0, 0755}, {0, 0666},
         "{file} may be written by everyone."},
        // Those who may write a file but cannot reach it change nothing.
        {"her file 0666 in her 0700 folder", 0, {0, 0755}, {0, 0700}, {0, 0666}, ""},
        // She is 65534 herself, whose own group other accounts have as theirs too.
        {"her own, group shared", his, {his, 0700}, {his, 0700}, {his, 0600}, ""},
        {"her file 0660, her group may reach it", his, {his, 0750}, {his, 0750}, {his, 0660},
         "{file} may be written by {g}."},
        {"her file 0660 in her 0700 folders, as an older start under umask 002 left it", his, {his, 0700},
         {his, 0700}, {his, 0660}, ""},
        {"~/.config 0770", his, {his, 0770}, {his, 0700}, {his, 0600}, "{config} may be written by {g}."},
    };
    ASSERT_EQ(::chmod(m_dir.path().toLocal8Bit().constData(), 0711), 0);
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string config = m_dir.path().toStdString() + "/" + std::to_string(++row);
        const std::string organisation = config + "/Tesk Ltd.";
        const std::string file = organisation + "/Dove Varosk.ini";
        // The settings file names a folder of his as the reports' folder.
        const std::string stored = "[Settings]\nREPORTS=/home/his/Reports\n";
        std::filesystem::create_directories(organisation);
        std::ofstream(file, std::ios::binary) << stored;
        for (const auto& [path, rights] : {std::pair{file, c.file}, std::pair{organisation, c.organisation},
                                           std::pair{config, c.config}}) {
            ASSERT_EQ(::chown(path.c_str(), rights.owner, rights.owner), 0);
            ASSERT_EQ(::chmod(path.c_str(), rights.mode), 0);
        }
        plat::Registry::SetLocationForTests(config);
        const std::string told = AsAccount(c.user, 022, [] {
            const std::optional<std::string> read = plat::Registry(kSettingsKey).GetString("REPORTS");
            const bool written = plat::Registry(kSettingsKey).SetString("REPORTS", "/home/her/Reports");
            return read.value_or("(nothing)") + "\n" + (written ? "written" : "not written") + "\n" +
                   plat::Registry::UnusedSettingsMessage();
        });
        std::string line = c.told;
        for (const auto& [field, text] : {std::pair<std::string, std::string>{"{config}", config},
                                          {"{org}", organisation},
                                          {"{file}", file},
                                          {"{him}", plat::AccountName(his)},
                                          {"{g}", "the members of the group " + plat::GroupName(his)}}) {
            if (const std::size_t at = line.find(field); at != std::string::npos)
                line.replace(at, field.size(), text);
        }
        const std::string message = "Your settings are neither read nor written where someone else could "
                                    "change them, so the program runs on their defaults meanwhile:\n" +
                                    line +
                                    "\nThey are read and written again once each of these is yours "
                                    "alone.";
        EXPECT_EQ(told, line.empty() ? "/home/his/Reports\nwritten\n" : "(nothing)\nnot written\n" + message);
        EXPECT_EQ(Bytes(file), line.empty() ? "[Settings]\nREPORTS=/home/her/Reports\n" : stored);
    }
}

// A settings file the program makes is the user's alone, as its folder is, whatever the umask: under
// umask 002 a user whose group others share would otherwise make a file that group may write, and
// read nothing back from it.
TEST_F(RegistryTest, ANewSettingsFileIsTheUsersAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run as another account";
    const uid_t user = 65534;
    ASSERT_EQ(::chmod(m_dir.path().toLocal8Bit().constData(), 0711), 0);
    const std::string config = m_dir.path().toStdString() + "/config";
    std::filesystem::create_directory(config);
    ASSERT_EQ(::chown(config.c_str(), user, user), 0);
    ASSERT_EQ(::chmod(config.c_str(), 0700), 0);
    plat::Registry::SetLocationForTests(config);
    const std::string told = AsAccount(user, 002, [] {
        const bool written = plat::Registry(kSettingsKey).SetString("REPORTS", "/home/her/Reports");
        return (written ? "written|" : "not written|") +
               plat::Registry(kSettingsKey).GetString("REPORTS", "(nothing)");
    });
    EXPECT_EQ(told, "written|/home/her/Reports");
    struct stat made {};
    ASSERT_EQ(::stat((config + "/Tesk Ltd./Dove Varosk.ini").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(made.st_uid, user);
}

} // namespace
