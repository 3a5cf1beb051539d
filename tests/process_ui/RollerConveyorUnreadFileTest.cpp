// The roller-conveyor settings dialog never saves over a settings file that cannot be read: the
// defaults in force stand in for it, and writing them would lose what the file holds (a damaged file
// the user may mend, or one of a newer program). Once the file is removed, OK saves again; once it is
// mended, OK shows what it holds and a second OK saves.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "platform/core/MessageBox.h"
#include "process/ui/RollerConveyorSettingsDialog.h"
#include "settings/HtcRollerConveyorSettings.h"

#include <gtest/gtest.h>

using namespace proctest;
using testsupport::ModalScript;

namespace {

using Dlg = CDlgRollerConveyorSettings;

// Runs the dialog, changes a value and presses OK; then Cancel when the dialog is still open.
int ChangeAndConfirm(CHtcRollerConveyorSettings& settings, const std::string& path, bool& stayedOpen)
{
    ModalScript script;
    script.Then([&stayedOpen](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(Dlg::IDC_CLOSED_KPSC, "2");
        dialog.DispatchCommand(IDOK);
        stayedOpen = dialog.isVisible();
        if (stayedOpen) {
            EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_CLOSED_KPSC), "2");
            dialog.DispatchCommand(IDCANCEL);
        }
    });
    const int result = RunRollerConveyorSettingsDialog(settings, path);
    EXPECT_TRUE(script.Done());
    return result;
}

TEST(RollerConveyorUnreadFileTest, AFileThatCannotBeReadIsNotSavedOverUntilItIsMendedOrRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/RollerConveyorSettings.xml";
    CHtcRollerConveyorSettings written;
    written.GetOpenedCoversCorrection().SetKb(2.5);
    ASSERT_TRUE(written.SaveToFile(path));
    const std::string good = ReadBytes(path);

    std::string noKpSC = good;
    noKpSC.erase(noKpSC.find("<KpSC>"), noKpSC.find("</KpSC>") + 7 - noKpSC.find("<KpSC>"));
    std::string newer = good; // a later program's corrections, under another element
    newer.replace(newer.find("ClosedCoversCorrections"), 23, "ClosedCoversCorrections2");
    newer.replace(newer.find("/ClosedCoversCorrections"), 24, "/ClosedCoversCorrections2");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"not XML", "garbage"},
        {"a value missing", noKpSC},
        {"of a newer program", newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        // The start-up: the file does not load, the defaults take its place.
        CHtcRollerConveyorSettings settings;
        ASSERT_FALSE(settings.LoadFromFile(path));
        settings.SetDefaults();
        const CHtcRollerConveyorSettings before = settings;
        plat::MessageBoxRecorder boxes;
        bool stayedOpen = false;
        EXPECT_EQ(ChangeAndConfirm(settings, path, stayedOpen), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{"The file " + path +
                                           " could not be read when the program started, so the "
                                           "built-in tables are in force. It is not saved over: "
                                           "mend or remove it first."});
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_TRUE(settings.IsEqual(before));
    }

    // Removed while the program runs, the file takes the values of the settings that could not read
    // it at the start.
    {
        SCOPED_TRACE("removed");
        WriteBytes(path, "garbage");
        CHtcRollerConveyorSettings settings;
        ASSERT_FALSE(settings.LoadFromFile(path));
        settings.SetDefaults();
        fs::remove(path);
        plat::MessageBoxRecorder boxes;
        bool stayedOpen = true;
        EXPECT_EQ(ChangeAndConfirm(settings, path, stayedOpen), IDOK);
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(settings.GetClosedCoversCorrection().GetKpSC(), 2.0);
        CHtcRollerConveyorSettings saved;
        ASSERT_TRUE(saved.LoadFromFile(path));
        EXPECT_EQ(saved.GetClosedCoversCorrection().GetKpSC(), 2.0);
        EXPECT_EQ(saved.GetOpenedCoversCorrection().GetKb(), 3.0);
    }
}

// Mended while the program runs, the file holds the values the user wants: OK reads them into the
// settings and the dialog in place of the defaults and the edit, and saves nothing; the second OK
// keeps them.
TEST(RollerConveyorUnreadFileTest, AMendedFileIsShownAndKeptBySecondOk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/RollerConveyorSettings.xml";
    CHtcRollerConveyorSettings written;
    written.GetOpenedCoversCorrection().SetKb(2.5);
    ASSERT_TRUE(written.SaveToFile(path));
    const std::string good = ReadBytes(path);
    WriteBytes(path, "garbage");
    CHtcRollerConveyorSettings settings;
    ASSERT_FALSE(settings.LoadFromFile(path));
    settings.SetDefaults();
    WriteBytes(path, good);

    plat::MessageBoxRecorder boxes;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_OPENED_KB), "3");
        dialog.SetDlgItemText(Dlg::IDC_CLOSED_KPSC, "2");
        dialog.DispatchCommand(IDOK);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + path +
                                                          " can be read now, so its values are in "
                                                          "force and shown here; nothing was saved. "
                                                          "Press OK again to keep them."});
        EXPECT_EQ(ReadBytes(path), good);
        EXPECT_TRUE(settings.IsEqual(written));
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_OPENED_KB), "2.5");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_CLOSED_KPSC), "1");
        dialog.SetDlgItemText(Dlg::IDC_CLOSED_KC, "1.5");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(RunRollerConveyorSettingsDialog(settings, path), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(boxes.Texts().size(), 1u);
    written.GetClosedCoversCorrection().SetKc(1.5);
    EXPECT_TRUE(settings.IsEqual(written));
    CHtcRollerConveyorSettings saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    EXPECT_TRUE(saved.IsEqual(written));
}

} // namespace
