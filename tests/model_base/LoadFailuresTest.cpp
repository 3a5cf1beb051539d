// The record of files whose load failed: a second look lifts the protection only for a file that is
// certainly gone or that now reads completely; a folder that cannot be searched keeps it.

#include "model/base/LoadFailures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using Recheck = LoadFailures::Recheck;

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class LoadFailuresTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        UseRoot("files");
    }
    // A fresh root with a folder holding a damaged file.
    void UseRoot(const std::string& name)
    {
        m_root = fs::path(m_temp.path().toStdString()) / name;
        fs::create_directories(Folder());
        Write(File(), "damaged");
    }
    fs::path Folder() const { return m_root / "Database"; }
    std::string File() const { return (Folder() / "settings.xml").string(); }
    // The folder cannot be searched: every look into it ends in an error other than "not there".
    void LoseFolder()
    {
        fs::rename(Folder(), m_root / "away");
        fs::create_directory_symlink("Database", Folder()); // a link to itself
    }
    void BringFolderBack()
    {
        fs::remove(Folder());
        fs::rename(m_root / "away", Folder());
    }

    QTemporaryDir m_temp;
    fs::path m_root;
    LoadFailures m_failures;
};

TEST_F(LoadFailuresTest, ARecheckForgetsOnlyAFileThatIsGoneOrReadsWhole)
{
    struct Case {
        const char* name;
        std::function<void(LoadFailuresTest&)> change;
        bool readsWhole;
        Recheck expected;
        bool readAsked;
    };
    const Case cases[] = {
        {"unchanged", [](LoadFailuresTest&) {}, false, Recheck::Refused, true},
        {"mended", [](LoadFailuresTest&) {}, true, Recheck::Mended, true},
        {"removed", [](LoadFailuresTest& t) { fs::remove(t.File()); }, true, Recheck::Removed, false},
        // Its folder replaced by a file: the file is certainly not there.
        {"folder now a file",
         [](LoadFailuresTest& t) {
             fs::remove_all(t.Folder());
             Write(t.Folder(), "a file");
         },
         true, Recheck::Removed, false},
        {"folder cannot be searched", [](LoadFailuresTest& t) { t.LoseFolder(); }, true, Recheck::Refused,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseRoot(c.name);
        LoadFailures failures;
        failures.Remember(File());
        ASSERT_FALSE(failures.AllowsSaveTo(File()));
        c.change(*this);
        bool asked = false;
        const Recheck found = failures.RecheckLoadFailure(File(), [&](const std::string& path) {
            asked = true;
            EXPECT_EQ(path, File());
            return c.readsWhole;
        });
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(asked, c.readAsked);
        EXPECT_EQ(failures.AllowsSaveTo(File()), c.expected != Recheck::Refused);
    }
}

// A share that was away while it was looked at is no removed file: when it is back with the damaged
// file, the file is still protected for the rest of the run.
TEST_F(LoadFailuresTest, AFolderThatCannotBeSearchedKeepsTheProtection)
{
    m_failures.Remember(File());
    LoseFolder();
    const auto neverRead = [](const std::string&) { return true; };
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), neverRead), Recheck::Refused);
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), neverRead), Recheck::Refused);
    BringFolderBack();
    EXPECT_FALSE(m_failures.AllowsSaveTo(File()));
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), [](const std::string&) { return false; }),
              Recheck::Refused);

    // A load that failed while the folder could not be searched is remembered too: the file may be
    // there. One that is certainly missing is not, nor is an empty path.
    LoadFailures atStart;
    LoseFolder();
    atStart.Remember(File());
    atStart.Remember((m_root / "missing.xml").string());
    atStart.Remember("");
    EXPECT_TRUE(atStart.Any());
    BringFolderBack();
    EXPECT_FALSE(atStart.AllowsSaveTo(File()));
    EXPECT_TRUE(atStart.AllowsSaveTo((m_root / "missing.xml").string()));

    LoadFailures none;
    EXPECT_EQ(none.RecheckLoadFailure(File(),
                                      [](const std::string&) {
                                          ADD_FAILURE() << "nothing to recheck";
                                          return false;
                                      }),
              Recheck::NoFailure);
}

} // namespace
