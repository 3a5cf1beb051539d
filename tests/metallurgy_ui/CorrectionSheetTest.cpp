// The correction sheet with its property page on a process's corrections record: the two lines,
// typing or switching marks the properties as "not loaded from DB", the share checks block
// "Continue >>", Cancel leaves the record as it was, and the database button loads a stored set.
// The page's arrows step the number in the box as the corrections database's dialog does, and a
// message that opens while an arrow is held ends the press without a step.

#include "tests/common/CorrectionArrowCases.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TestData.h"
#include "tests/common/WindowMouse.h"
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
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr),
                  IDOK);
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
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr),
                  IDCANCEL);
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
        EXPECT_EQ(RunCorrectionSheet(record, metuitest::SteelAfterRolling(), metuitest::kModelType, nullptr),
                  IDOK);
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

// The sheet with its property page on a record whose pearlite hardness factor is 1.3 and whose
// corrections are used, running as the program runs it; the body acts on it while it is active.
struct ShownPage {
    Sheet& sheet;
    Page& page;
    QLineEdit* edit;
    plat::UpDown* arrows;

    void Type(const char* text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

void OnShownPage(const std::function<void(ShownPage&)>& body)
{
    CMetCorrections record;
    SMetCorrectionValues v = record.GetValues();
    v.HvPeCorr = testsupport::kCorrectionArrowHeld;
    v.HvFeCorr = 1.2;
    record.SetValues(v);
    record.SetUseMechanicalCorrections(true);
    Sheet sheet;
    Page page;
    page.LoadCorrections(record);
    sheet.AddPage(&page);
    QTimer::singleShot(0, &sheet, [&] {
        sheet.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
        ShownPage shown{sheet, page, page.ControlAs<QLineEdit>(Page::kEditIds[Dlg::HvPe]),
                        page.ControlAs<plat::UpDown>(Page::kSpinIds[Dlg::HvPe])};
        if (shown.edit && shown.arrows)
            body(shown);
        else
            ADD_FAILURE() << "no pearlite box";
        sheet.DispatchCommand(IDCANCEL);
    });
    sheet.DoModal();
}

// What the user typed into the box is where the arrows step from, within 0..100; a text that is no
// number steps from the value held, without a message. A number typed into another box stays.
TEST(CorrectionSheetTest, TheArrowsStepFromTheTypedNumber)
{
    for (const testsupport::CorrectionArrowCase& c : testsupport::kCorrectionArrowCases) {
        SCOPED_TRACE(std::string("typed ") + c.typed + (c.arrow > 0 ? " up" : " down"));
        plat::MessageBoxRecorder boxes;
        OnShownPage([&](ShownPage& shown) {
            auto* other = shown.page.ControlAs<QLineEdit>(Page::kEditIds[Dlg::HvFe]);
            other->setText("2.5");
            shown.Type(c.typed);
            QToolButton* arrow = c.arrow > 0 ? shown.arrows->UpButton() : shown.arrows->DownButton();
            testsupport::WindowPress(arrow);
            testsupport::WindowRelease(arrow);
            EXPECT_EQ(shown.edit->text().toStdString(), c.shown);
            EXPECT_EQ(shown.page.GetValues()[Dlg::HvPe], c.value);
            EXPECT_EQ(shown.arrows->GetPos(), c.position);
            EXPECT_EQ(other->text(), "2.5");
        });
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

// A message that opens while an arrow is held (recorded, or shown for real and taking the release)
// ends the press: the factor keeps its value, then and after the repeat's time.
TEST(CorrectionSheetTest, AMessageDuringAnArrowsPressStepsNothing)
{
    for (bool real : {false, true}) {
        SCOPED_TRACE(real ? "shown" : "recorded");
        std::optional<plat::MessageBoxRecorder> recorder;
        if (!real)
            recorder.emplace();
        OnShownPage([&](ShownPage& shown) {
            shown.Type("0.83");
            QToolButton* up = shown.arrows->UpButton();
            std::optional<testsupport::HeldMessageBox> held;
            if (real)
                held.emplace(up, 500);
            testsupport::WindowPress(up);
            if (real) {
                QTimer::singleShot(
                    50, [] { plat::MessageBox("Sum of structure shares has to be 100%!", MB_OK); });
                QTest::qWait(800);
            } else {
                plat::MessageBox("Sum of structure shares has to be 100%!", MB_OK);
                testsupport::WindowRelease(up);
            }
            QTest::qWait(700);
            EXPECT_EQ(shown.edit->text(), "0.83");
            EXPECT_EQ(shown.page.GetValues()[Dlg::HvPe], 1.3);
            EXPECT_EQ(shown.arrows->GetPos(), 13);
            EXPECT_EQ(real ? held->Count() : static_cast<int>(recorder->Shown().size()), 1);
            held.reset();
            // The next click steps the typed number.
            testsupport::WindowPress(up);
            testsupport::WindowRelease(up);
            EXPECT_EQ(shown.edit->text(), "0.93");
        });
    }
}

} // namespace
