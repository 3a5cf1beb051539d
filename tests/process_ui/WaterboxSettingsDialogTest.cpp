// The water-box settings dialog by its control ids: the table of the chosen mill type, surface and
// cooling mode in the user's number convention, the defaults, edits and ranges added and deleted,
// the values and ranges it refuses, OK writing the file before the settings, Cancel and a failed
// save changing nothing, and a settings file that could not be read never saved over.

#include "tests/common/ModalScript.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/process/ProcessTestSupport.h"

#include "dialogs/ZorTableEx.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "process/ui/WaterboxSettingsDialog.h"
#include "settings/WaterboxCoolingSettings.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>

using namespace proctest;
using testsupport::ModalScript;

namespace {

using Dlg = CDlgWaterboxSettings;

// Chooses an entry of a combo box as the user does.
void Choose(plat::DialogBase& dialog, unsigned id, int index)
{
    auto* combo = dialog.ControlAs<QComboBox>(id);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

std::vector<std::string> Row(const CZorTableEx& table, int row)
{
    std::vector<std::string> texts;
    for (int col = 0; col < table.GetColumnCount(); ++col)
        texts.push_back(table.GetItemText(row, col));
    return texts;
}

std::vector<std::string> ComboItems(const plat::DialogBase& dialog, unsigned id)
{
    std::vector<std::string> items;
    auto* combo = dialog.ControlAs<QComboBox>(id);
    for (int i = 0; combo && i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

CCoolingTable& CoolingRange(CWaterboxCoolingSettings& settings, int mill, int surface, int mode, int index)
{
    return *static_cast<CCoolingTable*>(
        settings.GetCoolingParameters(mill)->FindProductTable(surface, mode)->GetAt(index));
}

CNozzleItem& NozzleRange(CWaterboxCoolingSettings& settings, int mill, int surface, int index)
{
    return *static_cast<CNozzleItem*>(settings.GetNozzleTable(mill, surface)->GetAt(index));
}

class WaterboxSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.SetDefaults();
        CoolingRange(m_settings, 0, 0, 0, 0).GetConstants(0)->SetConstant(2.5);
        NozzleRange(m_settings, 1, 1, 0).SetNozzleDiameter(0.0125);
        m_before.Copy(m_settings);
    }
    std::string Path() const { return m_dir.path().toStdString() + "/WaterboxCoolingParameters.xml"; }
    int Run(std::function<void(Dlg&)> step, const std::string& path)
    {
        ModalScript script;
        script.Then([&step](plat::DialogBase& dialog) { step(dynamic_cast<Dlg&>(dialog)); });
        const int result = RunWaterboxSettingsDialog(m_settings, path);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        return result;
    }

    QTemporaryDir m_dir;
    CWaterboxCoolingSettings m_settings;
    CWaterboxCoolingSettings m_before;
    plat::MessageBoxRecorder m_boxes;
    // The user writes a decimal comma.
    plat::ScopedUserLocale m_german{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(WaterboxSettingsDialogTest, ShowsTheChosenTablesFillsTheDefaultsAndCancelKeepsEverything)
{
    ASSERT_TRUE(m_settings.SaveToFile(Path()));
    const std::string file = ReadBytes(Path());
    const int result = Run(
        [](Dlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Water box settings");
            EXPECT_EQ(ComboItems(dialog, Dlg::IDC_MILL_TYPE), (std::vector<std::string>{"WIRE ROD", "BAR"}));
            EXPECT_EQ(ComboItems(dialog, Dlg::IDC_COOLING_SURFACE),
                      (std::vector<std::string>{"smooth", "ribbed"}));
            EXPECT_EQ(
                ComboItems(dialog, Dlg::IDC_COOLING_MODE),
                (std::vector<std::string>{"DSC - low pressure cooling", "QTR - high pressure cooling"}));
            CZorTableEx& cooling = *dialog.GetCoolingTable();
            CZorTableEx& nozzles = *dialog.GetNozzleTable();
            EXPECT_EQ(Row(cooling, 0), (std::vector<std::string>{"Dmin\n[mm]", "Dmax\n[mm]", "K1", "E1", "K2",
                                                                 "E2", "K3", "E3"}));
            EXPECT_EQ(Row(nozzles, 0),
                      (std::vector<std::string>{"Dmin\n[mm]", "Dmax\n[mm]", "Nozzle diameter\n[mm]",
                                                "Active length\n[%]"}));
            // Wire rod, smooth, low pressure: the ranges in millimetres, numbers with a comma.
            ASSERT_EQ(cooling.GetRowCount(), 3);
            EXPECT_EQ(Row(cooling, 1),
                      (std::vector<std::string>{"0", "200", "2,5", "1", "1", "1", "1", "1"}));
            EXPECT_EQ(Row(cooling, 2),
                      (std::vector<std::string>{"200", "500", "1", "1", "1", "1", "1", "1"}));

            // Bar: its high pressure is "QTB"; its ribbed nozzles.
            Choose(dialog, Dlg::IDC_MILL_TYPE, 1);
            EXPECT_EQ(ComboItems(dialog, Dlg::IDC_COOLING_MODE)[1], "QTB - high pressure cooling");
            EXPECT_EQ(cooling.GetItemText(1, 2), "1");
            EXPECT_EQ(Row(nozzles, 1), (std::vector<std::string>{"0", "200", "0", "100"}));
            Choose(dialog, Dlg::IDC_NOZZLE_SURFACE, 1);
            EXPECT_EQ(Row(nozzles, 1), (std::vector<std::string>{"0", "200", "12,5", "100"}));

            EXPECT_EQ(dlgtest::EditCell(nozzles, 2, 2, "30"), "-");
            dialog.DispatchCommand(Dlg::IDC_DEFAULTS);
            EXPECT_EQ(nozzles.GetItemText(1, 2), "0");
            EXPECT_EQ(nozzles.GetItemText(2, 2), "0");
            Choose(dialog, Dlg::IDC_MILL_TYPE, 0);
            EXPECT_EQ(cooling.GetItemText(1, 2), "1");
            CWaterboxCoolingSettings defaults;
            defaults.SetDefaults();
            EXPECT_TRUE(dialog.GetEdited().IsEqual(defaults));
            dialog.DispatchCommand(IDCANCEL);
        },
        Path());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_settings.IsEqual(m_before));
    EXPECT_EQ(ReadBytes(Path()), file);
    EXPECT_TRUE(m_boxes.Shown().empty()) << ::testing::PrintToString(m_boxes.Texts());
}

TEST_F(WaterboxSettingsDialogTest, OkWritesTheEditedTablesToTheFileAndTheSettings)
{
    const int result = Run(
        [](Dlg& dialog) {
            CZorTableEx& cooling = *dialog.GetCoolingTable();
            CZorTableEx& nozzles = *dialog.GetNozzleTable();
            // Wire rod, ribbed, high pressure.
            Choose(dialog, Dlg::IDC_COOLING_SURFACE, 1);
            Choose(dialog, Dlg::IDC_COOLING_MODE, 1);
            EXPECT_EQ(dlgtest::EditCell(cooling, 2, 2, "3,5"), "-");
            EXPECT_EQ(dlgtest::EditCell(cooling, 2, 5, "-0,25"), "-");
            // A range after the last one, widened; then the first one goes.
            dialog.DispatchCommand(Dlg::IDC_COOLING_ADD);
            ASSERT_EQ(cooling.GetRowCount(), 4);
            EXPECT_EQ(Row(cooling, 3),
                      (std::vector<std::string>{"500", "600", "1", "1", "1", "1", "1", "1"}));
            EXPECT_EQ(dlgtest::EditCell(cooling, 3, 1, "800"), "-");
            cooling.SetFocusCell(1, 0);
            dialog.DispatchCommand(Dlg::IDC_COOLING_DELETE);
            ASSERT_EQ(cooling.GetRowCount(), 3);
            EXPECT_EQ(cooling.GetItemText(1, 2), "3,5");
            // Bar, ribbed nozzles: millimetres and per cent.
            Choose(dialog, Dlg::IDC_MILL_TYPE, 1);
            Choose(dialog, Dlg::IDC_NOZZLE_SURFACE, 1);
            EXPECT_EQ(dlgtest::EditCell(nozzles, 2, 2, "30"), "-");
            EXPECT_EQ(dlgtest::EditCell(nozzles, 2, 3, "75"), "-");
            dialog.DispatchCommand(IDOK);
        },
        Path());
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_boxes.Shown().empty()) << ::testing::PrintToString(m_boxes.Texts());

    CWaterboxCoolingParameters& wire = *m_settings.GetCoolingParameters(0);
    CWaterBoxProductTable& ribbedHigh = *wire.FindProductTable(1, 1);
    ASSERT_EQ(ribbedHigh.GetCount(), 2);
    const CCoolingTable& first = CoolingRange(m_settings, 0, 1, 1, 0);
    EXPECT_EQ(first.GetDMin(), 0.2);
    EXPECT_EQ(first.GetDMax(), 0.5);
    EXPECT_EQ(first.GetConstant(0), 3.5);
    EXPECT_EQ(first.GetExponent(1), -0.25);
    const CCoolingTable& added = CoolingRange(m_settings, 0, 1, 1, 1);
    EXPECT_EQ(added.GetDMin(), 0.5);
    EXPECT_DOUBLE_EQ(added.GetDMax(), 0.8);
    EXPECT_EQ(added.GetCount(), 3);
    EXPECT_DOUBLE_EQ(NozzleRange(m_settings, 1, 1, 1).GetNozzleDiameter(), 0.03);
    EXPECT_DOUBLE_EQ(NozzleRange(m_settings, 1, 1, 1).GetActiveLength(), 0.75);
    // What was not edited keeps its value exactly.
    EXPECT_EQ(NozzleRange(m_settings, 1, 1, 0).GetNozzleDiameter(), 0.0125);

    CWaterboxCoolingSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(m_settings));
    // The file holds numbers with a point whatever the user's convention.
    EXPECT_NE(ReadBytes(Path()).find("<Constant>3.500000000000000e+000</Constant>"), std::string::npos);
}

// Values a cell refuses on its edit, with the range's message; and ranges that end at or below
// their start, which OK refuses with the table and row shown.
TEST_F(WaterboxSettingsDialogTest, RefusedValuesAndRanges)
{
    const int result = Run(
        [this](Dlg& dialog) {
            CZorTableEx& cooling = *dialog.GetCoolingTable();
            CZorTableEx& nozzles = *dialog.GetNozzleTable();
            struct Case {
                CZorTableEx* table;
                int col;
                const char* text;
                const char* message;
            };
            const Case cases[] = {
                {&cooling, 2, "0", "Enter number greater than 0 !"}, // a constant
                {&cooling, 6, "-1", "Enter number greater than 0 !"},
                {&cooling, 0, "-1", "Enter number greater or equal 0 !"}, // a diameter
                {&cooling, 1, "0", "Enter number greater than 0 !"},
                {&nozzles, 2, "-0,5", "Enter number greater or equal 0 !"},
                {&nozzles, 3, "0", nullptr}, // the active length, (0, 100] %
                {&nozzles, 3, "100,5", nullptr},
                {&cooling, 3, "abc", nullptr},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
                m_boxes.Clear();
                EXPECT_NE(dlgtest::EditCell(*c.table, 1, c.col, c.text), "-");
                dlgtest::CancelEditor(*c.table);
                ASSERT_EQ(m_boxes.Texts().size(), 1u);
                if (c.message) {
                    EXPECT_EQ(m_boxes.Texts()[0], c.message);
                }
            }
            EXPECT_TRUE(dialog.GetEdited().IsEqual(m_before));

            // A cooling range of bar, ribbed, high pressure and a nozzle range of wire rod, ribbed
            // that start at their end; the view is on wire rod, smooth, low pressure.
            struct Range {
                int mill, coolingSurface, coolingMode, nozzleSurface;
                CZorTableEx* table;
            };
            for (const Range& r : {Range{1, 1, 1, 0, &cooling}, Range{0, 0, 0, 1, &nozzles}}) {
                m_boxes.Clear();
                Choose(dialog, Dlg::IDC_MILL_TYPE, r.mill);
                Choose(dialog, Dlg::IDC_COOLING_SURFACE, r.coolingSurface);
                Choose(dialog, Dlg::IDC_COOLING_MODE, r.coolingMode);
                Choose(dialog, Dlg::IDC_NOZZLE_SURFACE, r.nozzleSurface);
                EXPECT_EQ(dlgtest::EditCell(*r.table, 2, 0, "500"), "-");
                Choose(dialog, Dlg::IDC_MILL_TYPE, 1 - r.mill);
                Choose(dialog, Dlg::IDC_COOLING_SURFACE, 0);
                Choose(dialog, Dlg::IDC_COOLING_MODE, 0);
                Choose(dialog, Dlg::IDC_NOZZLE_SURFACE, 0);
                dialog.DispatchCommand(IDOK);
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(m_boxes.Texts(),
                          std::vector<std::string>{"Diameter Dmax must be greater than Dmin !"});
                EXPECT_EQ(dialog.ControlAs<QComboBox>(Dlg::IDC_MILL_TYPE)->currentIndex(), r.mill);
                if (r.table == &cooling) {
                    EXPECT_EQ(dialog.ControlAs<QComboBox>(Dlg::IDC_COOLING_SURFACE)->currentIndex(), 1);
                    EXPECT_EQ(dialog.ControlAs<QComboBox>(Dlg::IDC_COOLING_MODE)->currentIndex(), 1);
                } else {
                    EXPECT_EQ(dialog.ControlAs<QComboBox>(Dlg::IDC_NOZZLE_SURFACE)->currentIndex(), 1);
                }
                EXPECT_EQ(r.table->GetFocusCellPos(), QPoint(Dlg::kColDMax, 2));
                // Mended for the next round.
                EXPECT_EQ(dlgtest::EditCell(*r.table, 2, 0, "200"), "-");
            }
            // The last range of a table stays.
            cooling.SetFocusCell(1, 0);
            dialog.DispatchCommand(Dlg::IDC_COOLING_DELETE);
            EXPECT_FALSE(dialog.Control(Dlg::IDC_COOLING_DELETE)->isEnabled());
            dialog.DispatchCommand(Dlg::IDC_COOLING_DELETE);
            EXPECT_EQ(cooling.GetRowCount(), 2);
            dialog.DispatchCommand(IDCANCEL);
        },
        Path());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_settings.IsEqual(m_before));
    EXPECT_FALSE(fs::exists(Path()));
}

// Neither a file that cannot be written nor one that could not be read is lost: the dialog stays
// open with the path named, the settings unchanged.
TEST_F(WaterboxSettingsDialogTest, FilesThatCannotBeWrittenOrWereNotReadStayAsTheyAre)
{
    // A folder that cannot be made: its place is taken by a file.
    WriteBytes(m_dir.path().toStdString() + "/Database", "not a folder");
    const std::string unwritable = m_dir.path().toStdString() + "/Database/WaterboxCoolingParameters.xml";
    // A file whose bar tables are damaged: the built-in tables took its place at start-up.
    ASSERT_TRUE(m_settings.SaveToFile(Path()));
    std::string damaged = ReadBytes(Path());
    damaged.replace(damaged.find("<BAR>"), 5, "<Bar>").replace(damaged.find("</BAR>"), 6, "</Bar>");
    WriteBytes(Path(), damaged);
    CWaterboxCoolingSettings unread;
    ASSERT_FALSE(unread.LoadFromFile(Path()));
    unread.SetDefaults();

    struct Case {
        const char* name;
        CWaterboxCoolingSettings* settings;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"cannot be written", &m_settings, unwritable,
         plat::LoadString(190) + "\n" + unwritable + "\n" +
             std::make_error_code(std::errc::not_a_directory).message()},
        {"was not read", &unread, Path(),
         "The file " + Path() +
             " could not be read when the program started, so the built-in tables are in force. It is not "
             "saved "
             "over: mend or remove it first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        CWaterboxCoolingSettings before;
        before.Copy(*c.settings);
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            auto& d = dynamic_cast<Dlg&>(dialog);
            EXPECT_EQ(dlgtest::EditCell(*d.GetCoolingTable(), 1, 3, "2"), "-");
            dialog.DispatchCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(d.GetCoolingTable()->GetItemText(1, 3), "2");
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(RunWaterboxSettingsDialog(*c.settings, c.path), IDCANCEL);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(c.settings->IsEqual(before));
    }
    EXPECT_EQ(ReadBytes(Path()), damaged);
}

// A file that could not be read at the start and is removed since is saved by OK. One that is
// mended since holds the tables the user wants: OK reads it into the settings and the dialog, says
// so and saves nothing, so the repair is never overwritten by the built-in tables; a second OK keeps
// the file's tables with whatever the user changed in them.
TEST_F(WaterboxSettingsDialogTest, AFileThatWasNotReadIsShownOnceMendedAndSavedOnceRemoved)
{
    // The file holds tables other than the built-in ones (a constant 2.5, a nozzle of 12.5 mm).
    ASSERT_TRUE(m_settings.SaveToFile(Path()));
    const std::string good = ReadBytes(Path());
    CWaterboxCoolingSettings defaults;
    defaults.SetDefaults();
    ASSERT_FALSE(m_before.IsEqual(defaults));
    const std::string readAgain = "The file " + Path() +
                                  " can be read now, so its values are in force and shown here; nothing "
                                  "was saved. Press OK again to keep them.";
    auto startWithDefaults = [&] {
        WriteBytes(Path(), good.substr(0, good.size() / 2));
        ASSERT_FALSE(m_settings.LoadFromFile(Path()));
        m_settings.SetDefaults();
    };

    {
        SCOPED_TRACE("mended");
        startWithDefaults();
        WriteBytes(Path(), good);
        const int result = Run(
            [&](Dlg& dialog) {
                CZorTableEx& cooling = *dialog.GetCoolingTable();
                EXPECT_EQ(cooling.GetItemText(1, 2), "1");
                EXPECT_EQ(dlgtest::EditCell(cooling, 1, 2, "3,5"), "-");
                dialog.DispatchCommand(IDOK);
                ASSERT_TRUE(dialog.isVisible());
                EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{readAgain});
                // Nothing saved, the file's tables in force and in sight, the edit given up for them.
                EXPECT_EQ(ReadBytes(Path()), good);
                EXPECT_TRUE(m_settings.IsEqual(m_before));
                EXPECT_TRUE(dialog.GetEdited().IsEqual(m_before));
                EXPECT_EQ(Row(cooling, 1),
                          (std::vector<std::string>{"0", "200", "2,5", "1", "1", "1", "1", "1"}));
                Choose(dialog, Dlg::IDC_MILL_TYPE, 1);
                Choose(dialog, Dlg::IDC_NOZZLE_SURFACE, 1);
                EXPECT_EQ(dialog.GetNozzleTable()->GetItemText(1, 2), "12,5");
                // The user changes one of them and keeps the rest.
                Choose(dialog, Dlg::IDC_MILL_TYPE, 0);
                EXPECT_EQ(dlgtest::EditCell(cooling, 2, 3, "0,5"), "-");
                dialog.DispatchCommand(IDOK);
            },
            Path());
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{readAgain});
        CWaterboxCoolingSettings expected;
        expected.Copy(m_before);
        CoolingRange(expected, 0, 0, 0, 1).GetConstants(0)->SetExponent(0.5);
        EXPECT_TRUE(m_settings.IsEqual(expected));
        CWaterboxCoolingSettings saved;
        ASSERT_TRUE(saved.LoadFromFile(Path()));
        EXPECT_TRUE(saved.IsEqual(expected));
    }
    {
        SCOPED_TRACE("removed");
        m_boxes.Clear();
        startWithDefaults();
        fs::remove(Path());
        const int result = Run(
            [](Dlg& dialog) {
                EXPECT_EQ(dlgtest::EditCell(*dialog.GetCoolingTable(), 1, 2, "3,5"), "-");
                dialog.DispatchCommand(IDOK);
                if (dialog.isVisible())
                    dialog.DispatchCommand(IDCANCEL);
            },
            Path());
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(m_boxes.Shown().empty()) << ::testing::PrintToString(m_boxes.Texts());
        CoolingRange(defaults, 0, 0, 0, 0).GetConstants(0)->SetConstant(3.5);
        EXPECT_TRUE(m_settings.IsEqual(defaults));
        CWaterboxCoolingSettings saved;
        ASSERT_TRUE(saved.LoadFromFile(Path()));
        EXPECT_TRUE(saved.IsEqual(defaults));
    }
}

// A settings folder that cannot be searched when OK is pressed (a network share that is away) says
// nothing of the file that could not be read: it is not taken for removed, the message names the
// file and its folder, and when the folder is back, the file is still not saved over.
TEST_F(WaterboxSettingsDialogTest, AFolderThatCannotBeSearchedIsNoRemovedFile)
{
    const fs::path root = m_dir.path().toStdString();
    fs::create_directory(root / "Database");
    const std::string path = (root / "Database" / "WaterboxCoolingParameters.xml").string();
    WriteBytes(path, "<Object><MainNode><WIRE>");
    ASSERT_FALSE(m_settings.LoadFromFile(path));
    m_settings.SetDefaults();
    const std::string unread = "The file " + path +
                               " could not be read when the program started, so the built-in tables are "
                               "in force. It is not saved over: mend or remove it first.";
    const int result = Run(
        [&](Dlg& dialog) {
            EXPECT_EQ(dlgtest::EditCell(*dialog.GetCoolingTable(), 1, 2, "3,5"), "-");
            // The folder is away: every look into it fails.
            fs::rename(root / "Database", root / "away");
            fs::create_directory_symlink("Database", root / "Database");
            dialog.DispatchCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            // Back with the damaged file.
            fs::remove(root / "Database");
            fs::rename(root / "away", root / "Database");
            dialog.DispatchCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            dialog.DispatchCommand(IDCANCEL);
        },
        path);
    EXPECT_EQ(result, IDCANCEL);
    const std::string folder = "The folder of the file " + path +
                               " cannot be read, so the file is not saved over and nothing was saved. Try "
                               "again once the folder can be read.";
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{folder, unread}));
    EXPECT_EQ(ReadBytes(path), "<Object><MainNode><WIRE>");
}

} // namespace
