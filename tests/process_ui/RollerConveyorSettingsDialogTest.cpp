// The roller-conveyor settings dialog by its control ids: the values in the user's number
// convention, the defaults, the values it refuses, OK writing the settings and their file, Cancel
// and a failed save changing nothing; and command 33052 putting the results of the process out of
// date when the corrections change.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ui/InstallDialogs.h"
#include "process/ui/RollerConveyorSettingsDialog.h"
#include "settings/HtcRollerConveyorSettings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace proctest;
using testsupport::ModalScript;

namespace {

using Dlg = CDlgRollerConveyorSettings;

// The edits in the order opened covers (7), closed covers (5).
constexpr unsigned kEdits[] = {Dlg::IDC_OPENED_NATURAL_CONVECTION,
                               Dlg::IDC_OPENED_FORCE_CONVECTION,
                               Dlg::IDC_OPENED_RADIATION,
                               Dlg::IDC_OPENED_KB,
                               Dlg::IDC_OPENED_KC,
                               Dlg::IDC_OPENED_KPAC,
                               Dlg::IDC_OPENED_KPFC,
                               Dlg::IDC_CLOSED_NATURAL_CONVECTION,
                               Dlg::IDC_CLOSED_RADIATION,
                               Dlg::IDC_CLOSED_KB,
                               Dlg::IDC_CLOSED_KC,
                               Dlg::IDC_CLOSED_KPSC};

// Reads the edits in the order of kEdits, so in an expected list the first seven texts belong to
// the opened covers and the last five to the closed ones. A new edit has to be added to kEdits and
// to the lists in step.
std::vector<std::string> EditTexts(const plat::DialogBase& dialog)
{
    std::vector<std::string> texts;
    for (unsigned id : kEdits)
        texts.push_back(dialog.GetDlgItemText(id));
    return texts;
}

// Each test starts from settings that differ from the defaults in two values, with a German locale
// in force and no settings file on disk. The members are rebuilt for each test, so a file or
// message seen in a test comes from that test.
class RollerConveyorSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The defaults are 1 for KpAC and 3 for Kb. Values off the defaults make the effect of the
        // Defaults button visible, and their fractions show the decimal comma.
        m_settings.GetOpenedCoversCorrection().SetKpAC(0.85);
        m_settings.GetClosedCoversCorrection().SetKb(2.5);
        // Copied after the two changes, so equality with it means that the dialog wrote nothing,
        // not that the settings hold defaults.
        m_before = m_settings;
    }
    std::string Path() const { return m_dir.path().toStdString() + "/RollerConveyorSettings.xml"; }
    // Runs the dialog on the settings, answering it with the step.
    int Run(std::function<void(plat::DialogBase&)> step, const std::string& path)
    {
        // The step has to be queued before the dialog runs, because the call below returns only
        // when the dialog has ended. Each step therefore finishes with a command that closes it.
        ModalScript script;
        script.Then(std::move(step));
        const int result = RunRollerConveyorSettingsDialog(m_settings, path);
        // Without this check a dialog that never opened would skip the expectations inside the
        // step unnoticed.
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        return result;
    }

    QTemporaryDir m_dir;
    CHtcRollerConveyorSettings m_settings;
    CHtcRollerConveyorSettings m_before;
    plat::MessageBoxRecorder m_boxes;
    // The user writes a decimal comma.
    plat::ScopedUserLocale m_german{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(RollerConveyorSettingsDialogTest, ShowsTheValuesFillsTheDefaultsAndCancelKeepsEverything)
{
    // Puts a file with known bytes in place, so that a save made by mistake on Cancel can be
    // detected.
    ASSERT_TRUE(m_settings.SaveToFile(Path()));
    const std::string file = ReadBytes(Path());
    const int result = Run(
        [](plat::DialogBase& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Roller conveyor settings");
            // The sixth text is the opened KpAC of 0.85 and the tenth the closed Kb of 2.5; the
            // others are defaults.
            EXPECT_EQ(EditTexts(dialog), (std::vector<std::string>{"1", "1", "1", "3", "1", "0,85", "1", "1",
                                                                   "1", "2,5", "1", "1"}));
            // Defaults has to replace typed text as well as values taken from the settings: 7
            // becomes 3, 0,85 becomes 1 and 2,5 becomes 3.
            dialog.SetDlgItemText(Dlg::IDC_OPENED_KB, "7");
            dialog.DispatchCommand(Dlg::IDC_DEFAULTS);
            EXPECT_EQ(EditTexts(dialog),
                      (std::vector<std::string>{"1", "1", "1", "3", "1", "1", "1", "1", "1", "3", "1", "1"}));
            dialog.DispatchCommand(IDCANCEL);
        },
        Path());
    EXPECT_EQ(result, IDCANCEL);
    // Defaults filled only the edits, so after Cancel the settings still hold 0.85 and 2.5.
    EXPECT_TRUE(m_settings.IsEqual(m_before));
    EXPECT_EQ(ReadBytes(Path()), file);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(RollerConveyorSettingsDialogTest, OkWritesTheSettingsAndAFileThatLoadsBackEqual)
{
    const int result = Run(
        [](plat::DialogBase& dialog) {
            dialog.SetDlgItemText(Dlg::IDC_OPENED_KPFC, "1,25");
            dialog.SetDlgItemText(Dlg::IDC_CLOSED_RADIATION, "0"); // no radiation under the covers
            // Blanks around the number and an exponent are accepted: this reads as 0.4.
            dialog.SetDlgItemText(Dlg::IDC_CLOSED_KC, " 4e-1 ");
            dialog.DispatchCommand(IDOK);
        },
        Path());
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_settings.GetOpenedCoversCorrection().GetKpFC(), 1.25);
    // This edit was not touched, yet OK reads it back too. The exact comparison shows that 0.85
    // survives the way to the text 0,85 and back.
    EXPECT_EQ(m_settings.GetOpenedCoversCorrection().GetKpAC(), 0.85);
    EXPECT_EQ(m_settings.GetClosedCoversCorrection().GetRadiation(), 0.0);
    EXPECT_EQ(m_settings.GetClosedCoversCorrection().GetKc(), 0.4);
    CHtcRollerConveyorSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(m_settings));
    // The file holds numbers with a point whatever the user's convention.
    EXPECT_NE(ReadBytes(Path()).find("<KpFC>1.25"), std::string::npos);
}

TEST_F(RollerConveyorSettingsDialogTest, RefusedValuesKeepTheDialogOpenOnTheirEdit)
{
    const std::string notANumber = plat::LoadString(61713);
    const std::string notPositive = "Enter number greater than 0 !";
    const std::string negative = "Enter number greater or equal 0 !";
    struct Case {
        unsigned id;
        const char* text;
        std::string message;
    };
    // Three rules are covered: text that gives no finite number, values that must be above zero,
    // and the two radiation factors, for which zero is allowed and even -1e-9 is too low. C number
    // readers take "inf" and "nan", so a plain conversion would not refuse them.
    const Case cases[] = {
        {Dlg::IDC_OPENED_KB, "abc", notANumber},
        {Dlg::IDC_OPENED_KPAC, "1.5", notANumber}, // a point is no decimal separator here
        {Dlg::IDC_OPENED_FORCE_CONVECTION, "inf", notANumber},
        {Dlg::IDC_CLOSED_KC, "nan", notANumber},
        {Dlg::IDC_CLOSED_NATURAL_CONVECTION, "", notANumber},
        {Dlg::IDC_OPENED_NATURAL_CONVECTION, "0", notPositive},
        {Dlg::IDC_OPENED_KC, "0", notPositive},
        {Dlg::IDC_CLOSED_KPSC, "-1", notPositive},
        {Dlg::IDC_OPENED_RADIATION, "-0,5", negative},
        {Dlg::IDC_CLOSED_RADIATION, "-1e-9", negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The recorder lives through the whole loop, and the check below expects exactly one
        // message per case.
        m_boxes.Clear();
        const int result = Run(
            [&c](plat::DialogBase& dialog) {
                dialog.SetDlgItemText(Dlg::IDC_OPENED_KPFC, "2"); // a good value alongside
                dialog.SetDlgItemText(c.id, c.text);
                dialog.DispatchCommand(IDOK);
                EXPECT_TRUE(dialog.isVisible());
                // A result of 0 means that the dialog has not been ended; OK would have left IDOK
                // here.
                EXPECT_EQ(dialog.GetResult(), 0);
                EXPECT_EQ(dialog.focusWidget(), dialog.Control(c.id));
                dialog.DispatchCommand(IDCANCEL);
            },
            Path());
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.message});
        // KpFC was typed as a valid 2, so equality also proves that one refused edit holds back
        // all the others.
        EXPECT_TRUE(m_settings.IsEqual(m_before));
        // No case saves, so the file is absent from the first round to the last.
        EXPECT_FALSE(fs::exists(Path()));
    }
}

TEST_F(RollerConveyorSettingsDialogTest, FailedSaveShowsThePathAndKeepsTheDialogOpen)
{
    // A folder that cannot be made: its place is taken by a file.
    WriteBytes(m_dir.path().toStdString() + "/Database", "not a folder");
    const std::string path = m_dir.path().toStdString() + "/Database/RollerConveyorSettings.xml";
    const int result = Run(
        [](plat::DialogBase& dialog) {
            dialog.SetDlgItemText(Dlg::IDC_OPENED_KPAC, "2");
            dialog.DispatchCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            // The typed value stays in the edit, so the user can try OK again without entering it
            // anew.
            EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_OPENED_KPAC), "2");
            dialog.DispatchCommand(IDCANCEL);
        },
        path);
    EXPECT_EQ(result, IDCANCEL);
    // With the system's reason.
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{plat::LoadString(190) + "\n" + path + "\n" +
                                       std::make_error_code(std::errc::not_a_directory).message()});
    // The 2 typed for KpAC was valid, so only the failed save keeps it out of the settings, which
    // must still hold 0.85.
    EXPECT_TRUE(m_settings.IsEqual(m_before));
}

// Command 33052 on an open process: a change of the corrections makes its finished results out of
// date; Cancel or OK without a change keeps them.
TEST(RollerConveyorSettingsCommandTest, ChangedCorrectionsDiscardTheResults)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    InstallProcessDialogs();
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, SaveProcess(*MakeBarProcess(2), folder.Projects(), "Conveyor")));
    InstallProcessCommands(doc); // as the process view does
    const std::string path = folder.Settings().GetRollerConveyorSettingsPath();
    // A reference to the settings in force, so the checks in the loop see what each run of the
    // command left there.
    const CHtcRollerConveyorSettings& settings = folder.Settings().GetRollerConveyorSettings();
    // The command counts as handled even when it is disabled, so the state is read from the CmdUI
    // and not from the return value.
    auto enabled = [&doc] {
        plat::CmdUI ui(processcmd::kRollerConveyorSettings);
        EXPECT_TRUE(doc.OnCmdMsg(processcmd::kRollerConveyorSettings, plat::CmdCode::UpdateUI, &ui));
        return ui.IsEnabled();
    };
    EXPECT_TRUE(enabled());

    struct Case {
        const char* name;
        const char* kpsc;
        unsigned ending;
        double expectedKpSC;
        int expectedFinished;
    };
    // The order matters, as the cases share one document and its settings. "nothing changed" types
    // 1, which equals KpSC only because the cancelled 2 before it was dropped; "changed" comes
    // last because it leaves 2 behind.
    const Case cases[] = {
        {"cancelled", "2", IDCANCEL, 1.0, 1},
        {"nothing changed", "1", IDOK, 1.0, 1},
        {"changed", "2", IDOK, 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each round finished results to lose, and the cleared calls make sure that a "close
        // results" found below comes from this round.
        doc.SetFinished(1);
        windows.calls.clear();
        ModalScript script;
        script.Then([&c](plat::DialogBase& dialog) {
            dialog.SetDlgItemText(Dlg::IDC_CLOSED_KPSC, c.kpsc);
            dialog.DispatchCommand(c.ending);
        });
        EXPECT_TRUE(doc.OnCmdMsg(processcmd::kRollerConveyorSettings, plat::CmdCode::Command, nullptr));
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{Dlg::IDD});
        EXPECT_EQ(settings.GetClosedCoversCorrection().GetKpSC(), c.expectedKpSC);
        EXPECT_EQ(doc.IsFinished(), c.expectedFinished);
        // The result windows must close exactly when the finished flag falls to 0, which is in the
        // last case alone.
        const bool closed =
            std::find(windows.calls.begin(), windows.calls.end(), "close results") != windows.calls.end();
        EXPECT_EQ(closed, c.expectedFinished == 0);
    }
    CHtcRollerConveyorSettings saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    EXPECT_TRUE(saved.IsEqual(settings));
    EXPECT_TRUE(boxes.Shown().empty());

    // Without an editor the command has nothing to run and is disabled.
    SetRollerConveyorSettingsEditor(nullptr);
    EXPECT_FALSE(enabled());
    // The hooks outlive the document, so they are removed before other tests run.
    UninstallProcessDialogs();
}

// A mended file that OK read again changes the corrections in force even when the dialog is then
// cancelled: the results computed with the defaults go.
TEST(RollerConveyorSettingsCommandTest, AMendedFileReadAgainDiscardsTheResultsEvenOnCancel)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    InstallProcessDialogs();
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, SaveProcess(*MakeBarProcess(2), folder.Projects(), "Conveyor")));
    InstallProcessCommands(doc);
    const std::string path = folder.Settings().GetRollerConveyorSettingsPath();
    CHtcRollerConveyorSettings& corrections = folder.Settings().GetRollerConveyorSettings();
    CHtcRollerConveyorSettings mended;
    // Differs from the default of 1, so reading the file again is a real change of the
    // corrections.
    mended.GetClosedCoversCorrection().SetKpSC(2.0);
    ASSERT_TRUE(mended.SaveToFile(path));
    const std::string good = ReadBytes(path);
    WriteBytes(path, "garbage");
    // This failed load makes the later OK read the file again instead of saving over it; setting
    // the defaults afterwards does not undo that.
    ASSERT_FALSE(corrections.LoadFromFile(path));
    corrections.SetDefaults();
    WriteBytes(path, good);

    doc.SetFinished(1);
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        // The edits still show the defaults here. OK takes the 2 from the file into the settings
        // and the edit, and leaves the dialog open.
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::IDC_CLOSED_KPSC), "2");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(doc.OnCmdMsg(processcmd::kRollerConveyorSettings, plat::CmdCode::Command, nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(corrections.GetClosedCoversCorrection().GetKpSC(), 2.0);
    // KpSC went from 1 to 2 while the command ran, so the results are out of date although the
    // dialog ended with Cancel. The ending alone cannot decide this.
    EXPECT_EQ(doc.IsFinished(), 0);
    EXPECT_EQ(ReadBytes(path), good);
    // The one message tells that the file was read; the Cancel after it adds none.
    EXPECT_EQ(boxes.Texts().size(), 1u);
    UninstallProcessDialogs();
}

} // namespace
