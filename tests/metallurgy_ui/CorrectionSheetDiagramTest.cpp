// The correction sheet with its diagram page on a process's corrections record: the diagram line
// (900) on opening and while typing, an unusable diagram keeping "Continue >>" from closing the
// sheet (745), a time-shifted diagram that stays shifted once however often the sheet is confirmed,
// and the database of diagram corrections loading a stored set into the page.

#include "tests/common/ModalScript.h"
#include "tests/common/TestData.h"
#include "tests/metallurgy_ui/SteelRecord.h"

#include "dialogs/ZorTableEx.h"
#include "materials/Databases.h"
#include "materials/HctCorrectionsDatabase.h"
#include "materials/IraRecord.h"
#include "materials/ui/HctCorrectionsDbDialog.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "metallurgy/ui/DiagramEditPage.h"
#include "platform/core/MessageBox.h"
#include "settings/ZorSettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using metuitest::kModelType;
using metuitest::SteelAfterRolling;
using testsupport::ModalScript;
using Page = CDlgEdit;
using Sheet = CAdaptationAndCorrectionSheet;

namespace {

// The computed diagram of the test steel as a stored, switched-on modified diagram.
CKavrinCorrections ModifiedDiagram(double timeShift)
{
    // The diagram comes from a real page instead of fixed numbers: the page gets the model type
    // and the steel, loads corrections that carry just the time shift, and writes its diagram back
    // into them. The sheet is declared first, so the page is destroyed before it.
    Sheet sheet;
    Page page;
    const KAVRIN_STRUCT record = SteelAfterRolling();
    page.SetModelType(kModelType);
    page.SetModelRecord(record);
    CKavrinCorrections corrections;
    corrections.SetTimeShift(timeShift);
    // The shift is set before loading, so the page has the factor when SaveCorrections writes the
    // times. With 2.0 the saved SFS_n lies ln 2, about 0.693, above the one saved with 1.0.
    page.LoadCorrections(corrections, record.grainSize, record.residualStrain);
    sheet.AddPage(&page);
    sheet.Create();
    page.SaveCorrections(corrections);
    sheet.hide();
    // Set after SaveCorrections, so that nothing the page writes can replace the switch or the
    // name.
    corrections.Diagram.UseMyTemp = 1;
    corrections.Name = "Diagram set";
    return corrections;
}

int RunSheet(CIraDbRecord& record, ModalScript::Step step)
{
    // The script has to exist before the sheet opens, because the step runs inside
    // RunCorrectionSheet, which returns when the sheet has closed. The step must therefore close
    // the sheet itself, and the code it closes with becomes the result.
    ModalScript script;
    script.Then(std::move(step));
    return RunCorrectionSheet(record, SteelAfterRolling(), kModelType, nullptr);
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode leaves line ends untranslated, so two results can be compared byte for byte. A
    // file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(CorrectionSheetDiagramTest, DiagramLineFollowsTheSwitchesAndTyping)
{
    // A predefined grain size is an active correction.
    CIraDbRecord record;
    // The correction is switched on while the record has been given no name, which is the case
    // where the line reads "not loaded from DB" instead of naming a set.
    record.GetKavrinCorrections().SetUseGrainSize(true);
    record.GetKavrinCorrections().SetGrainSize(50);
    std::string line;
    RunSheet(record, [&](plat::DialogBase& dialog) {
        line = dialog.GetDlgItemText(Sheet::IDC_DIAGRAM_TEXT);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(line, "not loaded from DB");

    // Typing in any of the three fields marks the corrections as set here.
    for (unsigned id : {Page::IDC_TIME_SHIFT, Page::IDC_GRAIN_SIZE, Page::IDC_STRAIN}) {
        // A fresh record for each field makes the line start from "no corrections" again, so the
        // change can come from that one field alone.
        CIraDbRecord plain;
        std::string before, after;
        RunSheet(plain, [&](plat::DialogBase& dialog) {
            auto& sheet = dynamic_cast<Sheet&>(dialog);
            before = sheet.GetDlgItemText(Sheet::IDC_DIAGRAM_TEXT);
            // The key event goes to the edit control itself, so the page learns of the change as
            // it does from a user, and the line is read straight after it.
            QTest::keyClick(sheet.FindPage<Page>()->Control(id), Qt::Key_5);
            after = sheet.GetDlgItemText(Sheet::IDC_DIAGRAM_TEXT);
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(before, "no corrections") << id;
        EXPECT_EQ(after, "not loaded from DB") << id;
    }
}

TEST(CorrectionSheetDiagramTest, UnusableDiagramKeepsTheSheetOpenAndCancelKeepsTheRecord)
{
    // Messages are recorded instead of shown, so the step runs on past them without an answer.
    plat::MessageBoxRecorder boxes;
    CIraDbRecord record;
    record.GetKavrinCorrections() = ModifiedDiagram(1.0);
    SModifiedDiagram& d = record.GetKavrinCorrections().Diagram;
    // The times are natural logarithms: 0.1 less puts the upper branch at e^-0.1, about 0.905 of
    // the nose time, whatever nose the steel gives.
    d.SFS_ub = d.SFS_n - 0.1; // the ferrite nose after its upper branch
    record.GetMetCorrections().Name = "Property set";
    // Copied after the diagram was spoiled, since Cancel has to hand back this very record, bad
    // diagram included.
    const CIraDbRecord before = record;
    std::vector<std::string> onContinue;
    bool stayedOpen = false;
    const int result = RunSheet(record, [&](plat::DialogBase& dialog) {
        // Drops anything recorded while the sheet opened, leaving the messages of IDOK alone.
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
        onContinue = boxes.Texts();
        // Has to be read between the two commands: the refused IDOK leaves the sheet visible, and
        // the IDCANCEL after it closes the sheet and supplies the result.
        stayedOpen = dialog.isVisible();
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(onContinue,
              (std::vector<std::string>{
                  "Ferrite Nose Time exceeds Ferrite Upper Branch one !",
                  "Invalid HTC Diagram, calculation of microstructure and mechanical properties cannot be "
                  "performed !"}));
    EXPECT_TRUE(record.IsEqual(before));
    EXPECT_TRUE(record.GetKavrinCorrections().IsEqual(before.GetKavrinCorrections()));
}

TEST(CorrectionSheetDiagramTest, ContinueTwiceShiftsTheDiagramOnce)
{
    // Stored for the model: every time carries the factor 2 once.
    CIraDbRecord record;
    record.GetKavrinCorrections() = ModifiedDiagram(2.0);
    const SModifiedDiagram stored = record.GetKavrinCorrections().Diagram;
    const CKavrinCorrections unshifted = ModifiedDiagram(1.0);
    // Confirms the starting point: on a logarithmic scale the factor 2 is a sum, so the two
    // diagrams lie ln 2 apart.
    EXPECT_NEAR(stored.SFS_n - unshifted.Diagram.SFS_n, std::log(2.0), 1e-9);

    // Both rounds use the same record, so the second opens on what the first stored. A factor
    // added again on saving would raise SFS_n by 0.693 a round; one removed on loading and not put
    // back would lower it as much.
    for (int run = 0; run < 2; ++run) {
        double shownNose = 0;
        const int result = RunSheet(record, [&](plat::DialogBase& dialog) {
            auto* page = dynamic_cast<Sheet&>(dialog).FindPage<Page>();
            // The grid shows plain times as text, hence the comparison with the exponential of the
            // stored value and a tolerance of 1 % for rounded digits.
            shownNose = std::stod(page->Grid()->GetItemText(3, Page::kTimeColumn));
            dialog.DispatchCommand(IDOK);
        });
        ASSERT_EQ(result, IDOK) << run;
        const SModifiedDiagram& d = record.GetKavrinCorrections().Diagram;
        EXPECT_NEAR(shownNose, std::exp(stored.SFS_n), std::exp(stored.SFS_n) * 1e-2) << run;
        EXPECT_NEAR(d.SFS_n, stored.SFS_n, 1e-9) << run;
        EXPECT_NEAR(d.SPF_ub, stored.SPF_ub, 1e-9) << run;
        EXPECT_NEAR(d.SBS_lb, stored.SBS_lb, 1e-9) << run;
        EXPECT_EQ(record.GetKavrinCorrections().GetTimeShift(), 2.0);
        EXPECT_TRUE(record.GetKavrinCorrections().IsModifiedDiagramUsed());
    }
}

TEST(CorrectionSheetDiagramTest, DatabaseButtonLoadsAStoredSetAndNamesTheCorrections)
{
    plat::MessageBoxRecorder boxes;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = MakeDatabasePath(folder, kHctCorrectionsDatabaseFile);
    // The test works on a copy because the import further down writes to the database file.
    std::filesystem::copy_file(MakeDatabasePath((std::filesystem::path(VAROSK_TEST_DATA) / "hct").string(),
                                                kHctCorrectionsDatabaseFile),
                               path);
    const std::string bytes = ReadBytes(path);
    CZorSettings settings;
    // The five folders all lead to the temporary one, so the page's database button finds the
    // copy.
    ASSERT_TRUE(settings.GetRegistrySettings().SetGlobalFolders({"", "", "", "", ""},
                                                                {folder, folder, folder, folder, folder}));
    SetZorSettings(&settings);

    CIraDbRecord record;
    record.GetKavrinCorrections().Name = "Process set";
    bool modifyGreyed = false;
    const int result = RunSheet(record, [&](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<Sheet&>(dialog);
        Page* page = sheet.FindPage<Page>();
        // Cancel leaves the page and the file as they were.
        {
            // The database dialog is modal inside the sheet's own step, so it needs a second
            // script, in place before the command that opens it.
            ModalScript database;
            database.ThenCancel();
            page->DispatchCommand(Page::IDC_DATABASE);
        }
        EXPECT_FALSE(page->IsLoadedFromDatabase());
        EXPECT_EQ(sheet.GetDiagramCorrectionsText(), "no corrections");
        {
            ModalScript database;
            database.Then([&](plat::DialogBase& db) {
                auto& list = dynamic_cast<CDlgZorHctCorrectionsDatabase&>(db);
                list.SelectItem(1);
                // No user opens the menu here, so its state is refreshed for the selected record
                // before it is read.
                list.UpdatePopupMenu();
                modifyGreyed = !list.IsMenuItemEnabled(ID_DB_MODIFY);
                // Export hands the selected set over, and IDOK then closes the dialog; the page is
                // checked after both.
                list.DispatchCommand(ID_DB_EXPORT);
                list.DispatchCommand(IDOK);
            });
            page->DispatchCommand(Page::IDC_DATABASE);
        }
        EXPECT_TRUE(page->IsLoadedFromDatabase());
        EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_DIAGRAM_TEXT), "Fine grain, slow ferrite");
        EXPECT_EQ(page->GetDlgItemText(Page::IDC_GRAIN_SIZE), "50");
        EXPECT_EQ(page->IsDlgButtonChecked(Page::IDC_USE_GRAIN_SIZE), 1);
        EXPECT_EQ(page->IsDlgButtonChecked(Page::IDC_USE_MODIFIED), 1);
        // The page edits the stored times without their factor.
        EXPECT_NEAR(page->GetUserDiagram().SFS_n, 12 - std::log(2.5), 1e-12);
        // The stored diagram fails the curve checks; the process keeps its own corrections.
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(modifyGreyed);
    EXPECT_EQ(record.GetKavrinCorrections().Name, "Process set");
    EXPECT_EQ(ReadBytes(path), bytes);

    // Loaded and confirmed as it is: the corrections take the set's name and values.
    CIraDbRecord confirmed;
    // These values differ from the stored set's, so the checks below prove replacement: the switch
    // goes off, 70 becomes 20 and the factor 3 becomes 1.
    confirmed.GetKavrinCorrections().SetUseGrainSize(true);
    confirmed.GetKavrinCorrections().SetGrainSize(70);
    confirmed.GetKavrinCorrections().SetTimeShift(3);
    RunSheet(confirmed, [&](plat::DialogBase& dialog) {
        Page* page = dynamic_cast<Sheet&>(dialog).FindPage<Page>();
        ModalScript database;
        database.Then([](plat::DialogBase& db) {
            auto& list = dynamic_cast<CDlgZorDatabaseBase&>(db);
            list.SelectItem(0);
            list.DispatchCommand(ID_DB_EXPORT);
            list.DispatchCommand(IDOK);
        });
        page->DispatchCommand(Page::IDC_DATABASE);
        dialog.DispatchCommand(IDOK);
    });
    const CKavrinCorrections& taken = confirmed.GetKavrinCorrections();
    EXPECT_EQ(taken.Name, "As computed");
    EXPECT_FALSE(taken.GetUseGrainSize());
    EXPECT_EQ(taken.GetGrainSize(), 20.0);
    EXPECT_EQ(taken.GetTimeShift(), 1.0);
    EXPECT_EQ(taken.Diagram.DataAreValid, 1);

    // The sheet's own corrections go into the database as the model uses them: shifted once.
    CIraDbRecord shifted;
    shifted.GetKavrinCorrections() = ModifiedDiagram(2.0);
    RunSheet(shifted, [&](plat::DialogBase& dialog) {
        ModalScript database;
        database.Then([](plat::DialogBase& db) {
            db.DispatchCommand(ID_DB_IMPORT);
            db.DispatchCommand(IDOK);
        });
        dynamic_cast<Sheet&>(dialog).FindPage<Page>()->DispatchCommand(Page::IDC_DATABASE);
        // Cancelling the sheet does not take back the import, which the database dialog's own IDOK
        // has already saved.
        dialog.DispatchCommand(IDCANCEL);
    });
    CZorHctCorrectionsDatabase saved;
    // Read from disk into a new object; the imported set is the third record, at index 2.
    ASSERT_TRUE(saved.LoadFromFile(path));
    ASSERT_EQ(saved.GetCount(), 3);
    const auto* imported = dynamic_cast<const CKavrinCorrections*>(saved.GetRecord(2));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->Name, "Diagram set");
    // A second shift on the way into the database would show here as a difference of 0.693.
    EXPECT_NEAR(imported->Diagram.SFS_n, shifted.GetKavrinCorrections().Diagram.SFS_n, 1e-9);
    EXPECT_EQ(imported->GetTimeShift(), 2.0);
    EXPECT_TRUE(imported->IsModifiedDiagramUsed());
    // The installed pointer refers to a local object, so it is cleared before that object is
    // destroyed.
    SetZorSettings(nullptr);
}

} // namespace
