// The import of rolling parameters (command 32918): the stand rows as the layout takes them, the
// changes to the process, the workbooks it refuses without touching the process, the choice dialog
// driven by its control ids, and the shipped workbook on the shipped process. The workbooks are
// written here with libxlsxwriter (the reader's two formats are tested in platform_core).

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "devices/line/Coiler.h"
#include "devices/line/Descaler.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "materials/Databases.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "platform/core/Spreadsheet.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/RollingParametersImport.h"
#include "process/ZorDoc.h"
#include "process/ui/ImportKalibraceDlg.h"

#include <QPushButton>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace proctest;
using testsupport::ModalScript;

namespace {

// Cross-sections in mm², speeds in m/s, dimensions in mm, as the sheet holds them.
struct StandRow {
    double area = 0.0;
    double speed = 0.0;
    int shape = 1;
    double diaMin = 400.0;
    double diaMax = 420.0;
    double radius = 20.0;
    double lengthA = 30.0;
    double lengthB = 20.0;
};

struct Technology {
    std::string table;
    std::string name;
    double defaultArea = 22500.0;
    double slabLength = 11.0;
    double tempCentre = 1150.0;
    double tempSurface = 1120.0;
    double grainSize = 90.0;
    std::vector<StandRow> rows{};
    bool withSheet = true; // false: the overview names a table the workbook does not hold
};

// The overview "list" and a sheet of stand rows per technology (each starting with a label column).
void WriteWorkbook(const fs::path& path, const std::vector<Technology>& technologies)
{
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    ASSERT_NE(nullptr, workbook);
    lxw_worksheet* list = workbook_add_worksheet(workbook, "list");
    worksheet_write_string(list, 0, 0, "Table", nullptr);
    for (std::size_t t = 0; t < technologies.size(); ++t) {
        const Technology& technology = technologies[t];
        const auto row = static_cast<lxw_row_t>(t + 1);
        worksheet_write_string(list, row, 0, technology.table.c_str(), nullptr);
        worksheet_write_string(list, row, 1, technology.name.c_str(), nullptr);
        const double values[] = {1,
                                 technology.defaultArea,
                                 technology.slabLength,
                                 technology.tempCentre,
                                 technology.tempSurface,
                                 technology.grainSize};
        for (int c = 0; c < 6; ++c)
            worksheet_write_number(list, row, static_cast<lxw_col_t>(c + 2), values[c], nullptr);
        if (!technology.withSheet)
            continue;
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, technology.table.c_str());
        worksheet_write_string(sheet, 0, 0, "Stand", nullptr);
        for (std::size_t r = 0; r < technology.rows.size(); ++r) {
            const StandRow& s = technology.rows[r];
            const auto sheetRow = static_cast<lxw_row_t>(r + 1);
            worksheet_write_string(sheet, sheetRow, 0, ("S" + std::to_string(r + 1)).c_str(), nullptr);
            const double cells[] = {s.area,    s.speed,  static_cast<double>(s.shape),
                                    s.diaMin,  s.diaMax, s.radius,
                                    s.lengthA, s.lengthB};
            for (int c = 0; c < 8; ++c)
                worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(c + 1), cells[c], nullptr);
        }
    }
    ASSERT_EQ(LXW_NO_ERROR, workbook_close(workbook));
}

std::vector<StandRow> Rows(std::initializer_list<double> areas, double lastSpeed)
{
    std::vector<StandRow> rows;
    for (double area : areas)
        rows.push_back({area});
    rows.back().speed = lastSpeed;
    return rows;
}

std::vector<CStand*> Stands(const CLayout& layout)
{
    std::vector<CLayoutElement*> elements;
    layout.CollectOfClass(ElementKind::Stand, elements);
    std::vector<CStand*> stands;
    for (CLayoutElement* element : elements)
        stands.push_back(static_cast<CStand*>(element));
    return stands;
}

std::string Text(unsigned id)
{
    return plat::LoadString(id);
}

class RollingParametersImportTest : public ::testing::Test {
protected:
    void SetUp() override { SetRollingTechnologyChoice(nullptr); }
    void TearDown() override { SetRollingTechnologyChoice(nullptr); }

    fs::path BarWorkbook() const { return m_folder.root / "Database" / "TECH_BAR.XLS"; }

    // The stand rows of the technology's table for the layout; false when refused.
    bool Read(const CLayout& layout, const Technology& technology, std::vector<SPassDesignRow>& rows)
    {
        WriteWorkbook(BarWorkbook(), {technology});
        rollingimport::STechnologyValues values;
        values.defaultArea = technology.defaultArea;
        return rollingimport::ReadStandRows(layout, BarWorkbook().string(), technology.table, values, rows);
    }

    // Opens the process in a document with the commands and a choice of the technology's index.
    void Open(CZorDoc& doc, const CLayout& layout, int choice = 0)
    {
        ASSERT_TRUE(OpenProcess(doc, SaveProcess(layout, m_folder.Projects(), "Import")));
        InstallProcessCommands(doc);
        SetRollingTechnologyChoice([choice](const std::vector<std::string>&, int& selected) {
            selected = choice;
            return IDOK;
        });
    }

    static void RunImport(CZorDoc& doc)
    {
        doc.OnCmdMsg(processcmd::kImportRollingParameters, plat::CmdCode::Command, nullptr);
    }

    ScratchFolder m_folder;
    plat::MessageBoxRecorder m_boxes;
};

// A row without a positive cross-section takes the default one before any positive row and the last
// positive one after it, and does not roll; a circle groove's radius is half the diameter difference;
// the mill's last stand is its reference with the first speed of the block, the others follow by
// mass flow, the first row keeping the sheet's speed.
TEST_F(RollingParametersImportTest, StandRowsAsTheLayoutTakesThem)
{
    const auto layout = MakeBarProcess(4);
    Technology technology{"Passes", "BAR - 30 mm"};
    technology.defaultArea = 20000.0;
    technology.rows = {{0.0, 0.7}, {16000.0, 0.0}, {0.0, 0.0}, {12000.0, 3.0, 0, 300.0, 310.0, 99.0}};
    std::vector<SPassDesignRow> rows;
    ASSERT_TRUE(Read(*layout, technology, rows));
    ASSERT_EQ(4u, rows.size());
    struct Expected {
        double area;
        int active;
        int conti;
        double speed;
        double radius;
    };
    // Row 3 is the reference with the block's first speed, 0.7 m/s; rows 2 and 1 follow it by mass
    // flow (12000 / 16000 × 0.7); row 0 keeps its own.
    const Expected expected[] = {
        {20000.0, 0, 1, 0.7, 20.0},
        {16000.0, 1, 1, 0.525, 20.0},
        {16000.0, 0, 1, 0.525, 20.0},
        {12000.0, 1, 0, 0.7, 5.0}, // a circle groove on rolls of 300 and 310 mm
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(expected[i].area, rows[i].ExitArea);
        EXPECT_EQ(expected[i].active, rows[i].Active);
        EXPECT_EQ(expected[i].conti, rows[i].ContiSwitch);
        EXPECT_DOUBLE_EQ(expected[i].speed, rows[i].Speed);
        EXPECT_DOUBLE_EQ(expected[i].radius, rows[i].GrooveRadius);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A mill whose rows have no speed gets no reference stand: its stands follow the next mill's first
// stand by continuity.
// The slab's name tells its section and length where it was made from them, so it follows the
// imported length, and the status bar with it; a name the user gave the slab stays.
TEST_F(RollingParametersImportTest, ASlabNamedAfterItsLengthFollowsTheImportedLength)
{
    Technology chosen{"Chosen", "BAR - 28 mm"};
    chosen.rows = Rows({18000.0, 15000.0, 12000.0}, 4.0);
    WriteWorkbook(BarWorkbook(), {chosen});
    for (const bool userNamed : {false, true}) {
        SCOPED_TRACE(userNamed ? "named by the user" : "named after its section");
        RecordingWindows windows;
        CZorDoc doc;
        Open(doc, *MakeBarProcess(3), 0);
        CSlabDbRecord& slab = *doc.GetLayout()->GetSlabRecord();
        slab.Length = 12.0;
        slab.Name = slab.NameFromSection();
        const std::string before = slab.Name;
        ASSERT_EQ(before.substr(before.size() - 6), "/ 12 m");
        if (userNamed)
            slab.Name = "Billet of the day";
        RunImport(doc);
        EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().front();
        EXPECT_DOUBLE_EQ(11.0, slab.Length);
        EXPECT_EQ(slab.Name, userNamed ? "Billet of the day" : before.substr(0, before.size() - 6) + "/ 11 m");
    }
}

TEST_F(RollingParametersImportTest, ABlockWithoutSpeedFollowsTheNextMill)
{
    auto layout = MakeBarProcess(2);
    AddMill(*layout, 2, 3.0);
    Technology technology{"Passes", "BAR - 30 mm"};
    technology.rows = Rows({18000.0, 15000.0, 12000.0, 10000.0}, 5.0);
    std::vector<SPassDesignRow> rows;
    ASSERT_TRUE(Read(*layout, technology, rows));
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0}), (std::vector<int>{rows[0].ContiSwitch, rows[1].ContiSwitch,
                                                                rows[2].ContiSwitch, rows[3].ContiSwitch}));
    EXPECT_DOUBLE_EQ(5.0 * 10000.0 / 12000.0, rows[2].Speed);
    EXPECT_DOUBLE_EQ(rows[2].Speed * 12000.0 / 15000.0, rows[1].Speed);
    EXPECT_DOUBLE_EQ(0.0, rows[0].Speed);
}

// The command on a process: the technology renamed without its six-character prefix (characters, not
// bytes), the slab and grain size of the overview, every stand's pass from its row, the result windows
// closed and the backup taken.
TEST_F(RollingParametersImportTest, CommandSetsTheProcessFromTheChosenTechnology)
{
    RecordingWindows windows;
    CZorDoc doc;
    Open(doc, *MakeBarProcess(3), 1);
    Technology other{"Other", "BAR - other", 20000.0};
    other.rows = Rows({1.0, 1.0, 1.0}, 1.0);
    Technology chosen{"Chosen", "Tyč – 28 mm"};
    chosen.rows = Rows({18000.0, 0.0, 12000.0}, 4.0);
    chosen.rows[1] = {0.0, 0.0, 0, 300.0, 310.0, 77.0, 0.0, 0.0};
    WriteWorkbook(BarWorkbook(), {other, chosen});

    plat::CmdUI ui(processcmd::kImportRollingParameters);
    doc.OnCmdMsg(processcmd::kImportRollingParameters, plat::CmdCode::UpdateUI, &ui);
    EXPECT_TRUE(ui.IsEnabled());
    RunImport(doc);

    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().front();
    const CLayout& layout = *doc.GetLayout();
    EXPECT_EQ("28 mm", layout.GetCurrentTechnology()->GetName());
    EXPECT_DOUBLE_EQ(11.0, layout.GetSlabRecord()->Length);
    EXPECT_DOUBLE_EQ(1150.0, layout.GetSlabRecord()->TempCentre);
    EXPECT_DOUBLE_EQ(1120.0, layout.GetSlabRecord()->TempSurface);
    EXPECT_DOUBLE_EQ(90.0, layout.GetSteelRecord()->GrainSize);
    const std::vector<CStand*> stands = Stands(layout);
    ASSERT_EQ(3u, stands.size());
    const double entry = 0.15 * 0.15;
    const double reductions[] = {1.0 - 0.018 / entry, 0.0, 1.0 - 0.012 / 0.018};
    for (std::size_t i = 0; i < stands.size(); ++i) {
        SCOPED_TRACE(i);
        const CContinuousRollGapTechnology* pass = stands[i]->GetPassTechnology();
        EXPECT_NEAR(reductions[i], pass->Reduction, 1e-12);
        EXPECT_EQ(i == 1 ? 0 : 1, pass->RollGapSwitch);
    }
    EXPECT_DOUBLE_EQ(0.005, stands[1]->GetPassTechnology()->GrooveRadius);
    EXPECT_DOUBLE_EQ(0.31, stands[1]->GetPassTechnology()->RollDiaMax);
    EXPECT_EQ(0, stands[1]->GetPassTechnology()->ShapeType);
    EXPECT_DOUBLE_EQ(0.42, stands[2]->GetPassTechnology()->RollDiaMax);
    EXPECT_DOUBLE_EQ(4.0, stands[2]->GetPassTechnology()->StockExitSpeed);
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "close results"), windows.calls.end());
    EXPECT_TRUE(doc.GetBackupLayout()->IsEqual(layout));
    EXPECT_EQ("28 mm", windows.technologies.currentText().toStdString());
    SetRollingTechnologyChoice(nullptr);
}

// The working roll diameter each pass rolls with follows the imported rolls: the larger roll where
// it is entered directly, the groove's working diameter where the pass computes it (the circle
// groove of rolls of 400 and 360 mm: 2 × 0.1871 m); a row without rolls leaves it as it was. The
// passes then validate without a roll-dimension error.
TEST_F(RollingParametersImportTest, WorkingRollDiametersFollowTheImportedRolls)
{
    CZorDoc doc;
    std::unique_ptr<CLayout> process = MakeBarProcess(3);
    Stands(*process)[1]->GetPassTechnology()->ComputeDiameterFlag = 1;
    Open(doc, *process);
    Technology technology{"Rolls", "BAR - rolls"};
    technology.rows = Rows({18000.0, 15000.0, 12000.0}, 4.0);
    technology.rows[1].shape = 0;
    technology.rows[1].diaMin = 360.0;
    technology.rows[1].diaMax = 400.0;
    technology.rows[2].diaMin = technology.rows[2].diaMax = technology.rows[2].radius = 0.0;
    technology.rows[2].lengthA = technology.rows[2].lengthB = 0.0;
    WriteWorkbook(BarWorkbook(), {technology});
    RunImport(doc);

    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().front();
    const std::vector<CStand*> stands = Stands(*doc.GetLayout());
    ASSERT_EQ(3u, stands.size());
    EXPECT_DOUBLE_EQ(0.42, stands[0]->GetPassTechnology()->RollDia);
    EXPECT_NEAR(0.3741, stands[1]->GetPassTechnology()->RollDia, 5e-5);
    EXPECT_DOUBLE_EQ(0.4, stands[2]->GetPassTechnology()->RollDia);
    CInfoLayoutArray items;
    doc.GetLayout()->Validate(items);
    for (int i = 0; i < items.GetCount(); ++i)
        EXPECT_EQ(std::string::npos, items.GetItem(i)->GetMessage().find("roll"))
            << items.GetItem(i)->GetMessage();
}

// Workbooks the process refuses: the messages, and the process as it was (the same bytes when saved,
// the same name, no window closed).
TEST_F(RollingParametersImportTest, RefusedWorkbooksLeaveTheProcessAsItWas)
{
    struct Case {
        const char* what;
        std::vector<Technology> workbook;
        std::vector<std::string> messages;
    };
    Technology shortTable{"Passes", "BAR - short"};
    shortTable.rows = Rows({18000.0, 15000.0}, 3.0);
    Technology zeroArea{"Passes", "BAR - zero", 0.0};
    zeroArea.rows = Rows({0.0, 15000.0, 12000.0}, 3.0);
    Technology negative{"Passes", "BAR - negative"};
    negative.rows = Rows({18000.0, -5.0, 12000.0}, 3.0);
    negative.defaultArea = -1.0;
    negative.rows[0].area = -2.0;
    Technology overflow{"Passes", "BAR - overflow"};
    overflow.rows = Rows({18000.0, 1000.0, 10000.0}, 1e308); // 10 × 1e308 m/s is no speed
    Technology missingTable{"Absent", "BAR - absent"};
    missingTable.withSheet = false;
    const std::string load = Text(rollingimport::IDS_TABLE_LOAD_ERROR);
    const std::string invalid = Text(rollingimport::IDS_INVALID_TABLE);
    const Case cases[] = {
        {"one row short", {shortTable}, {Text(rollingimport::IDS_STAND_COUNT_MISMATCH), invalid}},
        {"no positive cross-section", {zeroArea}, {invalid}},
        {"negative cross-sections", {negative}, {invalid}},
        {"a speed beyond a double", {overflow}, {invalid}},
        {"no stand table", {missingTable}, {load, invalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWindows windows;
        CZorDoc doc;
        Open(doc, *MakeBarProcess(3));
        const std::string before = m_folder.root.string() + "/before.prj";
        ASSERT_TRUE(doc.GetLayout()->SaveToFile(before));
        const std::string name = doc.GetLayout()->GetCurrentTechnology()->GetName();
        WriteWorkbook(BarWorkbook(), c.workbook);
        windows.calls.clear();
        m_boxes.Clear();
        RunImport(doc);
        EXPECT_EQ(c.messages, m_boxes.Texts());
        const std::string after = m_folder.root.string() + "/after.prj";
        ASSERT_TRUE(doc.GetLayout()->SaveToFile(after));
        EXPECT_EQ(ReadBytes(before), ReadBytes(after));
        EXPECT_EQ(name, doc.GetLayout()->GetCurrentTechnology()->GetName());
        EXPECT_EQ(std::find(windows.calls.begin(), windows.calls.end(), "close results"),
                  windows.calls.end());
    }
}

// A workbook the reader cannot take: its own text under "Popis chyby", then 561; nothing chosen.
TEST_F(RollingParametersImportTest, UnreadableOverviewShowsTheReadersText)
{
    CZorDoc doc;
    Open(doc, *MakeBarProcess(3));
    WriteBytes(BarWorkbook(), "not a workbook");
    bool asked = false;
    SetRollingTechnologyChoice([&asked](const std::vector<std::string>&, int&) {
        asked = true;
        return IDOK;
    });
    RunImport(doc);
    ASSERT_EQ(2u, m_boxes.Shown().size());
    EXPECT_EQ(rollingimport::kErrorCaption, m_boxes.Shown()[0].caption);
    EXPECT_NE(std::string::npos, m_boxes.Shown()[0].text.find("not an Excel workbook"));
    EXPECT_EQ(Text(rollingimport::IDS_TABLE_LOAD_ERROR), m_boxes.Shown()[1].text);
    EXPECT_FALSE(asked);
}

// Without the mill type's workbook the user is asked (559); No ends the command, Yes opens the file
// dialog on the database folder with the filter for .xls and .xlsx files.
TEST_F(RollingParametersImportTest, MissingWorkbookIsLookedFor)
{
    RecordingWindows windows;
    CZorDoc doc;
    Open(doc, *MakeBarProcess(2));
    Technology technology{"Passes", "BAR - found"};
    technology.rows = Rows({18000.0, 15000.0}, 3.0);
    const fs::path elsewhere = m_folder.root / "mill.xlsx";
    WriteWorkbook(elsewhere, {technology});

    plat::CommonDialogRecorder dialogs;
    m_boxes.Answer(IDNO);
    RunImport(doc);
    EXPECT_EQ((std::vector<std::string>{Text(rollingimport::IDS_TECHNOLOGY_FILE_NOT_FOUND)}),
              m_boxes.Texts());
    EXPECT_TRUE(dialogs.Shown().empty());

    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    dialogs.AnswerFile(elsewhere.string());
    RunImport(doc);
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ("XLS Files|*.XLS;*.XLSX||", dialogs.Shown()[0].file.filter);
    EXPECT_EQ("XLS", dialogs.Shown()[0].file.defaultExtension);
    EXPECT_EQ("found", doc.GetLayout()->GetCurrentTechnology()->GetName());
}

// The names drop their first 7 (wire rod) or 6 (bar) characters, whatever their bytes.
TEST(TechnologyNameTest, DropsCharactersNotBytes)
{
    struct Case {
        const char* name;
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {"WIRE - 5.5 mm", 0, "5.5 mm"},
        {"BAR - 32 mm", 1, "32 mm"},
        {"Drát – 8 mm", 0, "8 mm"},
        {"Tyč – 28 mm", 1, "28 mm"},
        {"short", 0, ""},
        {"𝔸𝔹𝔸𝔹𝔸𝔹x", 1, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, rollingimport::TechnologyNameWithoutPrefix(c.name, c.type)) << c.name;
}

// The dialog by its control ids: OK waits for a choice; a click that selects nothing keeps it.
TEST(ImportKalibraceDlgTest, OkWaitsForAChoiceThatAClickOnNothingKeeps)
{
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        auto* list = dialog.ControlAs<QTreeWidget>(CImportKalibraceDlg::IDC_LIST);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ("Technology for", list->headerItem()->text(0).toStdString());
        EXPECT_EQ(2, list->topLevelItemCount());
        EXPECT_FALSE(dialog.Control(IDOK)->isEnabled());
        list->topLevelItem(1)->setSelected(true);
        EXPECT_TRUE(dialog.Control(IDOK)->isEnabled());
        list->clearSelection();
        EXPECT_TRUE(list->topLevelItem(1)->isSelected());
        dialog.DispatchCommand(IDOK);
    });
    int selected = -1;
    EXPECT_EQ(IDOK, RunImportKalibraceDlg({"WIRE - a", "WIRE - b"}, selected));
    EXPECT_EQ(1, selected);
    EXPECT_TRUE(script.Done());
}

// The shipped wire-rod workbook on the shipped wire-rod process, through the installed dialog: the
// technology takes the workbook's name and every stand its row.
TEST_F(RollingParametersImportTest, ShippedWorkbookOnTheShippedProcess)
{
    fs::copy_file(RepositoryData() / "Database" / "TECH_WIRE.XLS",
                  m_folder.root / "Database" / "TECH_WIRE.XLS");
    RecordingWindows windows;
    CZorDoc doc;
    const fs::path process = m_folder.Projects() / "WireRodMill_WIRE.prj";
    fs::copy_file(RepositoryData() / "Projects" / "WireRodMill_WIRE.prj", process);
    ASSERT_TRUE(OpenProcess(doc, process.string()));
    InstallProcessCommands(doc);
    SetRollingTechnologyChoice([](const std::vector<std::string>& names, int& selected) {
        return RunImportKalibraceDlg(names, selected);
    });
    const std::string before = doc.GetLayout()->GetCurrentTechnology()->GetName();

    plat::SpreadsheetTable list;
    plat::SpreadsheetTable passes;
    std::string error;
    const std::string workbook = (m_folder.root / "Database" / "TECH_WIRE.XLS").string();
    ASSERT_TRUE(plat::ReadSpreadsheetTable(workbook, "list", list, error)) << error;
    ASSERT_FALSE(list.rows.empty());
    ASSERT_TRUE(plat::ReadSpreadsheetTable(workbook, list.rows[0].GetText(0), passes, error)) << error;

    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        dialog.ControlAs<QTreeWidget>(CImportKalibraceDlg::IDC_LIST)->topLevelItem(0)->setSelected(true);
        dialog.DispatchCommand(IDOK);
    });
    RunImport(doc);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().front();

    const CLayout& layout = *doc.GetLayout();
    const std::string name = layout.GetCurrentTechnology()->GetName();
    EXPECT_NE(before, name);
    EXPECT_EQ(rollingimport::TechnologyNameWithoutPrefix(list.rows[0].GetText(1), 0), name);
    const std::vector<CStand*> stands = Stands(layout);
    ASSERT_EQ(passes.rows.size(), stands.size());
    double previous = layout.GetSlabRecord()->GetCrossSectionArea();
    for (std::size_t i = 0; i < stands.size(); ++i) {
        SCOPED_TRACE(i);
        const plat::SpreadsheetRow& row = passes.rows[i];
        const CContinuousRollGapTechnology* pass = stands[i]->GetPassTechnology();
        const double area = row.GetDouble(1) / 1e6;
        EXPECT_NEAR(1.0 - area / previous, pass->Reduction, 1e-12);
        previous = area;
        EXPECT_DOUBLE_EQ(row.GetDouble(4) / 1000.0, pass->RollDiaMin);
        EXPECT_DOUBLE_EQ(row.GetDouble(5) / 1000.0, pass->RollDiaMax);
        EXPECT_EQ(row.GetInt(3), pass->ShapeType);
        EXPECT_EQ(1, pass->RollGapSwitch);
    }
    SetRollingTechnologyChoice(nullptr);
}

// A new process on the shipped wire-rod layout, as a user sets it up: the billet and the steel of the
// databases, the descaler's speed and the coil's height (data a pass schedule does not hold), then the
// shipped workbook for every stand. It validates without an error and calculates.
TEST_F(RollingParametersImportTest, ShippedWorkbookMakesANewProcessOfTheWireMillCalculable)
{
    fs::copy_file(RepositoryData() / "Database" / "TECH_WIRE.XLS",
                  m_folder.root / "Database" / "TECH_WIRE.XLS");
    RecordingWindows windows;
    CZorDoc doc;
    RecordProgress(doc);
    ASSERT_TRUE(doc.InitNewProcess((RepositoryData() / "Layouts" / "WireRodMill_WIRE.lay").string()));
    InstallProcessCommands(doc);
    CLayout& layout = *doc.GetLayout();
    const auto take = [](auto& database, const std::string_view file, const std::string& name, auto& record) {
        ASSERT_TRUE(database.LoadFromFile((RepositoryData() / "Database" / file).string()));
        for (int i = 0; i < database.GetCount(); ++i) {
            using Record = std::remove_reference_t<decltype(record)>;
            if (const auto* found = plat::DynamicDowncast<Record>(database.GetRecord(i));
                found && found->Name == name) {
                record = *found;
                return;
            }
        }
        FAIL() << name;
    };
    CZorSlabDatabase slabs;
    take(slabs, kSlabDatabaseFile, "150x150 mm / 12 m", *layout.GetSlabRecord());
    CZorSteelDatabase steels;
    take(steels, kSteelDatabaseFile, "SAE 1008", *layout.GetSteelRecord());
    auto* descaler = static_cast<CDescaler*>(layout.FindDescendantOfClass(CDescaler::Class()));
    static_cast<CDescalerTechnology*>(descaler->GetCurrentTechnology())->DescalerSpeed = 1.0;
    descaler->FindRoller()->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 1.0);
    auto* coiler = static_cast<CCoiler*>(layout.FindDescendantOfClass(CCoiler::Class()));
    static_cast<CCoilerTechnology*>(coiler->GetCurrentTechnology())->CoilHeight = 1.6;
    layout.RecalculateSpeeds();

    SetRollingTechnologyChoice([](const std::vector<std::string>&, int& selected) {
        selected = 0;
        return IDOK;
    });
    RunImport(doc);
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().front();
    ASSERT_EQ(28u, Stands(layout).size());

    CInfoLayoutArray items;
    layout.Validate(items);
    EXPECT_EQ(0, items.CountOfKind(kInfoError));
    for (int i = 0; i < items.GetCount(); ++i)
        ADD_FAILURE() << items.GetItem(i)->GetDeviceName() << ": " << items.GetItem(i)->GetMessage();
    ASSERT_TRUE(RunUnchecked(doc, kModeTemperaturesOnly)) << doc.GetCalculationErrorText();
    EXPECT_EQ(calc::kOk, doc.GetErrorCode());
    SetRollingTechnologyChoice(nullptr);
}

} // namespace

namespace {

// Writes the pass schedule of the shipped wire-rod process as an .xlsx workbook: every stand's exit
// cross-section from its reduction, its groove and rolls (a round pass with the groove of its round),
// and each mill's exit speed on the mill's last stand (the reference stand the import takes it for).
// Converted to TECH_WIRE.XLS as
// ../data/Database/README.md says.
TEST(ShippedWorkbook, DISABLED_WriteShippedWorkbook)
{
    ScratchFolder folder;
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, (RepositoryData() / "Projects" / "WireRodMill_WIRE.prj").string()));
    const CLayout& layout = *doc.GetLayout();
    Technology technology{"SAE1008_5_5", "WIRE - SAE 1008 - 5.5 mm, 28 passes"};
    technology.defaultArea = layout.GetSlabRecord()->GetCrossSectionArea() * 1e6;
    technology.slabLength = layout.GetSlabRecord()->Length;
    technology.tempCentre = layout.GetSlabRecord()->TempCentre;
    technology.tempSurface = layout.GetSlabRecord()->TempSurface;
    technology.grainSize = layout.GetSteelRecord()->GrainSize;
    double area = layout.GetSlabRecord()->GetCrossSectionArea();
    for (int c = 0; c < layout.GetChildCount(); ++c) {
        const CLayoutElement* mill = layout.GetChild(c);
        if (!mill->IsOfKind(ElementKind::Mill) && !mill->IsOfKind(ElementKind::Loop))
            continue;
        std::vector<CLayoutElement*> stands;
        mill->CollectOfClass(ElementKind::Stand, stands);
        for (std::size_t s = 0; s < stands.size(); ++s) {
            const CContinuousRollGapTechnology* pass = static_cast<CStand*>(stands[s])->GetPassTechnology();
            ASSERT_NE(nullptr, pass);
            ASSERT_TRUE(pass->IsRolling());
            area *= 1.0 - pass->Reduction;
            StandRow row;
            row.area = std::round(area * 1e6 * 100.0) / 100.0;
            row.speed = s + 1 == stands.size() ? std::round(pass->StockExitSpeed * 1000.0) / 1000.0 : 0.0;
            row.shape = pass->ShapeType;
            row.diaMin = pass->RollDiaMin * 1000.0;
            row.diaMax = pass->RollDiaMax * 1000.0;
            row.radius = pass->GrooveRadius * 1000.0;
            if (row.shape == kGrooveCircle) {
                // A round pass: the groove is the round of the pass's section, its bottom the
                // smaller roll diameter (the import takes half the difference as the radius).
                row.radius = std::round(std::sqrt(row.area / M_PI) * 100.0) / 100.0;
                row.diaMin = row.diaMax - 2.0 * row.radius;
            }
            row.lengthA = pass->GrooveLengthA * 1000.0;
            row.lengthB = pass->GrooveLengthB * 1000.0;
            technology.rows.push_back(row);
        }
    }
    ASSERT_EQ(28u, technology.rows.size());
    WriteWorkbook("/tmp/TECH_WIRE.xlsx", {technology});
}

} // namespace
