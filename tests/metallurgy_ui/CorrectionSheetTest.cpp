// The correction sheet with its property page on a process's corrections record: the two lines,
// typing or switching marks the properties as "not loaded from DB", the share checks block
// "Continue >>", Cancel leaves the record as it was, and the database button loads a stored set.

#include "tests/common/ModalScript.h"
#include "tests/common/TestData.h"
#include "tests/metallurgy_ui/SteelRecord.h"

#include "materials/Databases.h"
#include "materials/IraRecord.h"
#include "materials/ui/DbDialogs.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UpDown.h"
#include "settings/ZorSettings.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using testsupport::ModalScript;
using Page = CMechanicalPropertiesCorrector;
using Sheet = CAdaptationAndCorrectionSheet;
using Dlg = CDlgMechanicalPropertiesCorrector;

namespace {

CIraDbRecord MakeCorrections(bool useShares)
{
    CIraDbRecord record;
    record.GetKavrinCorrections().Name = "Diagram set";
    CMetCorrections& met = record.GetMetCorrections();
    met.Name = "Property set";
    SMetCorrectionValues v;
    v.Ferrite = v.Pearlite = v.Bainite = v.Martensite = 0.25;
    met.SetValues(v);
    met.SetUserDefinedStructureShares(useShares);
    return record;
}

// Sets the page's shares and presses the button, from inside the running sheet.
ModalScript::Step SharesThen(std::vector<const char*> shares, unsigned button, std::string* line = nullptr)
{
    return [shares, button, line](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<Sheet&>(dialog);
        auto* page = sheet.FindPage<Page>();
        for (int i = 0; i < 4; ++i)
            page->SetDlgItemText(Page::kEditIds[Dlg::Ferrite + i], shares[i]);
        if (line)
            *line = sheet.GetDlgItemText(Sheet::IDC_PROPERTIES_TEXT);
        sheet.DispatchCommand(button);
        if (sheet.isVisible())
            sheet.DispatchCommand(IDCANCEL);
    };
}

TEST(CorrectionSheetTest, LinesChecksAndCancel)
{
    plat::MessageBoxRecorder boxes;
    // Nothing active: "no corrections"; the diagram line names its set.
    {
        CIraDbRecord record = MakeCorrections(false);
        ModalScript script;
        std::string diagram, properties;
        script.Then([&](plat::DialogBase& dialog) {
            diagram = dialog.GetDlgItemText(Sheet::IDC_DIAGRAM_TEXT);
            properties = dialog.GetDlgItemText(Sheet::IDC_PROPERTIES_TEXT);
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr), IDOK);
        EXPECT_EQ(diagram, "no corrections");
        EXPECT_EQ(properties, "no corrections");
    }
    // Typing switches the line; shares off 100 % keep the sheet open; Cancel leaves the record.
    {
        CIraDbRecord record = MakeCorrections(true);
        const CIraDbRecord before = record;
        ModalScript script;
        std::string line;
        script.Then(SharesThen({"33.3", "33.3", "33.3", "0"}, IDOK, &line));
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr), IDCANCEL);
        EXPECT_EQ(line, "not loaded from DB");
        EXPECT_EQ(boxes.Texts().back(), "Sum of structure shares has to be 100%!");
        EXPECT_TRUE(record.IsEqual(before));
    }
    // 33.3 + 33.3 + 33.4 + 0 misses 100 by a rounding step only: it passes and is written back.
    {
        CIraDbRecord record = MakeCorrections(true);
        ModalScript script;
        script.Then(SharesThen({"33.3", "33.3", "33.4", "0"}, IDOK));
        boxes.Clear();
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr), IDOK);
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_DOUBLE_EQ(record.GetMetCorrections().GetBainiteShare(), 0.334);
        EXPECT_EQ(record.GetMetCorrections().Name, "Property set");
    }
}

TEST(CorrectionSheetTest, PageStepsFactorsLocksSharesAndMapsTheRecord)
{
    Sheet sheet;
    Page page;
    page.SetSharesLock(true);
    CMetCorrections record;
    record.SetUserDefinedStructureShares(true);
    record.SetUseMechanicalCorrections(true);
    page.LoadCorrections(record);
    sheet.AddPage(&page);
    sheet.show();
    // A first click changes a factor of 1.0 by 0.1.
    page.ControlAs<plat::UpDown>(Page::kSpinIds[Dlg::HvFe])->Step(1);
    EXPECT_DOUBLE_EQ(page.GetValues()[Dlg::HvFe], 1.1);
    EXPECT_EQ(sheet.GetPropertyCorrectionsText(), "not loaded from DB");
    // The lock clears and disables the shares switch, also after loading a record.
    EXPECT_FALSE(page.Control(Page::IDC_USE_SHARES)->isEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(Page::IDC_USE_SHARES), 0);
    page.LoadCorrections(record);
    EXPECT_EQ(page.IsDlgButtonChecked(Page::IDC_USE_SHARES), 0);

    CMetCorrections out;
    page.SaveCorrections(out);
    EXPECT_FALSE(out.GetUserDefinedStructureShares());
    EXPECT_TRUE(out.GetUseMechanicalCorrections());
    sheet.hide();
}

TEST(CorrectionSheetTest, DatabaseButtonLoadsTheExportedSetAndCancelKeepsPageAndFile)
{
    plat::MessageBoxRecorder boxes;
    QTemporaryDir dir;
    const std::filesystem::path shipped =
        std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "Database";
    const std::string path = MakeDatabasePath(dir.path().toStdString(), kMetCorrectionsDatabaseFile);
    std::filesystem::copy_file(shipped / std::string(kMetCorrectionsDatabaseFile), path);
    CZorSettings settings;
    ASSERT_TRUE(settings.GetRegistrySettings().SetGlobalFolders(
        {"", "", "", "", ""}, {dir.path().toStdString(), dir.path().toStdString(), dir.path().toStdString(),
                               dir.path().toStdString(), dir.path().toStdString()}));
    SetZorSettings(&settings);
    CZorMetCorrectionsDatabase database;
    ASSERT_TRUE(database.LoadFromFile(path));
    const std::string stored = database.GetRecord(1)->Name;
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();

    Sheet sheet;
    Page page;
    page.LoadCorrections(MakeCorrections(false).GetMetCorrections());
    sheet.AddPage(&page);
    sheet.show();
    {
        ModalScript script;
        script.ThenCancel();
        page.DispatchCommand(Page::IDC_DATABASE);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(page.GetValues()[Dlg::Ferrite], 25.0);
    std::ifstream again(path, std::ios::binary);
    std::stringstream after;
    after << again.rdbuf();
    EXPECT_EQ(after.str(), bytes.str());
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            auto& db = dynamic_cast<CDlgZorDatabaseBase&>(dialog);
            db.SelectItem(1);
            db.DispatchCommand(ID_DB_EXPORT);
            db.DispatchCommand(IDOK);
        });
        page.DispatchCommand(Page::IDC_DATABASE);
    }
    EXPECT_EQ(sheet.GetPropertyCorrectionsText(), stored);
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_PROPERTIES_TEXT), stored);
    CMetCorrections out;
    page.SaveCorrections(out);
    const auto& expected = dynamic_cast<const CMetCorrections&>(*database.GetRecord(1));
    EXPECT_EQ(out.Name, stored);
    EXPECT_DOUBLE_EQ(out.GetValues().HvPeCorr, expected.GetValues().HvPeCorr);
    EXPECT_DOUBLE_EQ(out.GetValues().Ferrite, expected.GetValues().Ferrite);
    EXPECT_EQ(out.GetUseMechanicalCorrections(), expected.GetUseMechanicalCorrections());
    sheet.hide();
    SetZorSettings(nullptr);
}

} // namespace
