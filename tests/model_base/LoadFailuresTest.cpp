// The record of files whose load failed: a second look lifts the protection only for a file that is
// certainly gone or that now reads completely (and is taken by its owner); a folder that cannot be
// searched keeps it. What stops a save is told with the reason.

#include "model/base/LoadFailures.h"
#include "platform/core/MessageBox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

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
    // The file becomes a link to a second one that leads back to it.
    void MakeLoop()
    {
        fs::remove(File());
        fs::create_symlink("loop2.xml", File());
        fs::create_symlink(fs::path(File()).filename(), Folder() / "loop2.xml");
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
        {"folder cannot be searched", [](LoadFailuresTest& t) { t.LoseFolder(); }, true,
         Recheck::FolderUnreadable, false},
        // The folder lists fine; the file leads round in a loop: its own error, not the folder's.
        {"file a loop of links", [](LoadFailuresTest& t) { t.MakeLoop(); }, true, Recheck::FileUnreadable,
         false},
        // A folder at its name does not read either: its own error, not a damaged file's.
        {"a folder at its name",
         [](LoadFailuresTest& t) {
             fs::remove(t.File());
             fs::create_directory(t.File());
         },
         false, Recheck::FileUnreadable, true},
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
        EXPECT_EQ(failures.AllowsSaveTo(File()), SaveMayGoAhead(c.expected) || c.expected == Recheck::Mended);
        EXPECT_EQ(LoadFailures::FolderUnreadable(File()), c.expected == Recheck::FolderUnreadable);
        EXPECT_EQ(LoadFailures::FileError(File()).value() != 0, c.expected == Recheck::FileUnreadable);
    }
}

// An owner that cannot take a mended file in place (an open document) keeps it protected until it is
// opened again; a removed file is forgotten all the same.
TEST_F(LoadFailuresTest, AnOwnerThatCannotTakeAMendedFileKeepsItProtected)
{
    const auto readsWhole = [](const std::string&) { return true; };
    m_failures.Remember(File());
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), readsWhole, LoadFailures::OnMended::KeepProtection),
              Recheck::Mended);
    EXPECT_FALSE(m_failures.AllowsSaveTo(File()));
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), readsWhole, LoadFailures::OnMended::KeepProtection),
              Recheck::Mended);
    fs::remove(File());
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), readsWhole, LoadFailures::OnMended::KeepProtection),
              Recheck::Removed);
    EXPECT_TRUE(m_failures.AllowsSaveTo(File()));
}

// Every outcome of the second look as the user hears of it: nothing while a save may go ahead, the
// owner's message for a file that still fails or reads whole now (after it showed what the file
// holds), and the file's name with its folder that cannot be read.
TEST_F(LoadFailuresTest, WhatStopsASaveIsToldWithTheReason)
{
    const LoadFailureMessages messages{"still damaged", "mended"};
    const std::string folder = "The folder of the file " + File() +
                               " cannot be read, so the file is not saved over and nothing was saved. Try "
                               "again once the folder can be read.";
    struct Case {
        Recheck found;
        bool goesAhead;
        const char* shown; // null: the folder's message
        bool mendedShown;
    };
    MakeLoop();
    const std::string loop =
        "The file " + File() + " cannot be read (" +
        std::make_error_code(std::errc::too_many_symbolic_link_levels).message() +
        "), so it is not saved over and nothing was saved. Try again once the file can be "
        "read.";
    const Case cases[] = {
        {Recheck::NoFailure, true, "", false},
        {Recheck::Removed, true, "", false},
        {Recheck::Mended, false, "mended", true},
        {Recheck::Refused, false, "still damaged", false},
        {Recheck::FolderUnreadable, false, nullptr, false},
        {Recheck::FileUnreadable, false, loop.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.found));
        plat::MessageBoxRecorder boxes;
        bool mendedShown = false;
        EXPECT_EQ(MaySaveOver(c.found, File(), messages,
                              [&] {
                                  mendedShown = true;
                                  EXPECT_TRUE(boxes.Shown().empty())
                                      << "what the file holds is in sight before the message";
                              }),
                  c.goesAhead);
        EXPECT_EQ(SaveMayGoAhead(c.found), c.goesAhead);
        EXPECT_EQ(mendedShown, c.mendedShown);
        const std::string expected = c.shown ? c.shown : folder;
        EXPECT_EQ(LoadFailureMessage(c.found, File(), messages), expected);
        if (c.goesAhead) {
            EXPECT_TRUE(boxes.Shown().empty());
        } else {
            ASSERT_EQ(boxes.Texts(), std::vector<std::string>{expected});
            EXPECT_EQ(boxes.Shown()[0].flags & MB_ICONMASK,
                      c.found == Recheck::Mended ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
        }
    }
}

// An owner that goes on to say itself what it does instead hears the reason alone, without
// "nothing was saved".
TEST_F(LoadFailuresTest, TheReasonAloneLeavesOutWhatFollows)
{
    const std::string folder =
        "The folder of the file " + File() + " cannot be read, so the file is not saved over.";
    EXPECT_EQ(SaveRefusalReason(Recheck::NoFailure, File(), "damaged"), "");
    EXPECT_EQ(SaveRefusalReason(Recheck::Removed, File(), "damaged"), "");
    EXPECT_EQ(SaveRefusalReason(Recheck::Mended, File(), "damaged"), "");
    EXPECT_EQ(SaveRefusalReason(Recheck::Refused, File(), "damaged"), "damaged");
    EXPECT_EQ(SaveRefusalReason(Recheck::FolderUnreadable, File(), "damaged"), folder);
    MakeLoop();
    EXPECT_EQ(SaveRefusalReason(Recheck::FileUnreadable, File(), "damaged"),
              "The file " + File() + " cannot be read (" +
                  std::make_error_code(std::errc::too_many_symbolic_link_levels).message() +
                  "), so it is not saved over.");
}

// A share that was away while it was looked at is no removed file: when it is back with the damaged
// file, the file is still protected for the rest of the run.
TEST_F(LoadFailuresTest, AFolderThatCannotBeSearchedKeepsTheProtection)
{
    m_failures.Remember(File());
    LoseFolder();
    const auto neverRead = [](const std::string&) { return true; };
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), neverRead), Recheck::FolderUnreadable);
    EXPECT_EQ(m_failures.RecheckLoadFailure(File(), neverRead), Recheck::FolderUnreadable);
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
