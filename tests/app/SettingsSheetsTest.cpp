// The settings sheets and file dialogs of the main frame on a copy of the data folder: Delete
// Processes, the folder-location pages, the Others page, Global settings and the Open sheet's Cancel.

#include "AppTestSupport.h"

#include "app/FileManagementDialogs.h"
#include "app/FolderPages.h"
#include "app/GlobalSettings.h"
#include "app/ProcessSheets.h"
#include "model/base/Helpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/ui/CommonDialogs.h"
#include "settings/DefaultSlabProperties.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <filesystem>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// Fixture for tests that work on a running program. Some tests open a sheet by its menu command
// and put their checks in a ModalScript step; others build the dialog or page themselves and call
// Create, so they can set its members first and look at it without a modal loop. The message box
// answers and texts go through boxes in both cases.
struct SettingsSheetsTest : AppFixture {
    void SetUp() override
    {
        // The base SetUp has to come before Start. If Start fails, the fatal assertion in SetUp
        // makes GoogleTest skip the test body, so the tests may use app and frame() without
        // checking them.
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    CRegistrySettings& Registry() { return app->GetSettings().GetRegistrySettings(); }
    // Returns the row texts from top to bottom, so a comparison with an expected vector checks the
    // order of the list as well as its content. The id must be that of a QListWidget.
    static std::vector<std::string> Listed(plat::DialogBase& dialog, unsigned id)
    {
        std::vector<std::string> names;
        auto* list = dialog.ControlAs<QListWidget>(id);
        for (int row = 0; row < list->count(); ++row)
            names.push_back(list->item(row)->text().toStdString());
        return names;
    }
};

TEST_F(SettingsSheetsTest, DeleteProcessesDeletesTheSelectedFilesAfterAsking)
{
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_DELETE_PROCESSES));
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_DELETE_LAYOUTS));
    // The two files share the name "Same" and differ in the type suffix, which the list does not
    // show. Deleting "Same" from the bar list must therefore leave the wire-rod file alone, which
    // the check on sameWire at the end proves.
    Process("Same_BAR.prj");
    const std::string sameWire = Process("Same_WIRE.prj");
    ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodMill_WIRE.prj"), nullptr);

    // The step is queued before the command is run, because RunCommand does not return until the
    // sheet is closed. The step must end with a command that closes it, here IDOK.
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        // Wire-rod files first; the open process is not offered.
        EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgZorDeleteFiles::IDC_WIRE_ROD), 1);
        EXPECT_EQ(Listed(dialog, CDlgZorDeleteFiles::IDC_FILES),
                  (std::vector<std::string>{"Same", "WireRodGrades"}));
        EXPECT_FALSE(dialog.Control(CDlgZorDeleteFiles::IDC_DELETE)->isEnabled());
        // The bar list: "Same" there is the bar file only.
        dialog.CheckDlgButton(CDlgZorDeleteFiles::IDC_WIRE_ROD, 0);
        dialog.CheckDlgButton(CDlgZorDeleteFiles::IDC_BAR, 1);
        // The two buttons are set first and the command is sent after them, so the handler finds
        // the bar type chosen when it fills the list again.
        dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_BAR);
        EXPECT_EQ(Listed(dialog, CDlgZorDeleteFiles::IDC_FILES),
                  (std::vector<std::string>{"BarMill", "Same"}));
        dialog.ControlAs<QListWidget>(CDlgZorDeleteFiles::IDC_FILES)->selectAll();
        EXPECT_TRUE(dialog.Control(CDlgZorDeleteFiles::IDC_DELETE)->isEnabled());
        // The answer is queued ahead of the command, since the question is asked while
        // DispatchCommand runs. After No both rows are still listed and still selected, so the
        // second Delete asks about 2 files again without a new selectAll.
        boxes.Answer(IDNO);
        dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
        EXPECT_EQ(Listed(dialog, CDlgZorDeleteFiles::IDC_FILES).size(), 2u);
        boxes.Answer(IDYES);
        dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
        EXPECT_TRUE(Listed(dialog, CDlgZorDeleteFiles::IDC_FILES).empty());
        // With its last file deleted the bar type has nothing left to list, so its button is
        // disabled.
        EXPECT_FALSE(dialog.Control(CDlgZorDeleteFiles::IDC_BAR)->isEnabled());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_DELETE_PROCESSES));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Do you really want to delete 2 file(s)?",
                                                       "Do you really want to delete 2 file(s)?"}));
    EXPECT_FALSE(fs::exists(data + "/Projects/BarMill_BAR.prj"));
    EXPECT_FALSE(fs::exists(data + "/Projects/Same_BAR.prj"));
    EXPECT_TRUE(fs::exists(sameWire));
    EXPECT_TRUE(fs::exists(data + "/Projects/WireRodMill_WIRE.prj"));
}

TEST_F(SettingsSheetsTest, TheDeleteKeyInTheListDeletesToo)
{
    const std::string layout = Layout("Spare_WIRE.lay");
    CDlgZorDeleteFiles dialog(CDlgZorDeleteFiles::IDD_DELETE_LAYOUTS);
    // The members are set before Create because the list is filled from them by the time Create
    // returns; the lookup of "Spare" right after it relies on that.
    dialog.m_fileKind = 1;
    dialog.m_folder = data + "/Layouts";
    dialog.Create();
    auto* list = dialog.ControlAs<QListWidget>(CDlgZorDeleteFiles::IDC_FILES);
    list->setCurrentItem(list->findItems("Spare", Qt::MatchExactly).front());
    dialog.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits for the
    // activation before it calls setFocus and sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    list->setFocus();
    boxes.Answer(IDYES);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Do you really want to delete 1 file(s)?"});
    EXPECT_FALSE(fs::exists(layout));
}

TEST_F(SettingsSheetsTest, OpenSheetWithoutProcessFilesStartsOnTheFolders)
{
    // The folder is removed and made anew, so it exists but is empty. The case tested is a folder
    // without process files, not a missing folder.
    fs::remove_all(data + "/Projects");
    fs::create_directories(data + "/Projects");
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<CZorTabSheet&>(dialog);
        // Page indexes count from 0: the Selection page is 0 and the folders page 1. With no
        // process to choose, the sheet opens on the page where another folder can be set.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Open Rolling process");
        auto* selection = sheet.FindPage<CProjectSpecification>();
        EXPECT_FALSE(selection->Control(CProjectSpecification::IDC_PROCESSES)->isEnabled());
        EXPECT_FALSE(selection->Control(CProjectSpecification::IDC_WIRE_ROD)->isEnabled());
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_OPEN_PROCESS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(script.Shown().size(), 1u);
}

TEST_F(SettingsSheetsTest, DeleteFilesWithoutFilesSetsNoType)
{
    fs::remove_all(data + "/Layouts");
    fs::create_directories(data + "/Layouts");
    CDlgZorDeleteFiles dialog(CDlgZorDeleteFiles::IDD_DELETE_LAYOUTS);
    dialog.m_fileKind = 1;
    dialog.m_folder = data + "/Layouts";
    dialog.Create();
    // Without files of either type, -1 stands for no choice: neither button is checked, and the
    // list stays empty instead of showing one type by default.
    EXPECT_EQ(dialog.m_millType, -1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgZorDeleteFiles::IDC_WIRE_ROD), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgZorDeleteFiles::IDC_BAR), 0);
    EXPECT_FALSE(dialog.Control(CDlgZorDeleteFiles::IDC_WIRE_ROD)->isEnabled());
    EXPECT_TRUE(Listed(dialog, CDlgZorDeleteFiles::IDC_FILES).empty());
}

TEST_F(SettingsSheetsTest, OpenMillLayoutWithoutLayoutsEndsWithCancel)
{
    fs::remove_all(data + "/Layouts");
    fs::create_directories(data + "/Layouts");
    CDlgLayoutOpen dialog;
    // No ModalScript is prepared here: DoModal is expected to show the message and return IDCANCEL
    // by itself, without a user closing the dialog.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"No Layouts available in the current destination of Layouts ! "});
}

// The working-folders page alone on a sheet.
struct FolderPageTest : SettingsSheetsTest {
    // Declared before the page, and so destroyed after it: the sheet is given the address of the
    // page in Open and must not be outlived by it.
    CZorTabSheet sheet{CNewOpenSheet::IDD, ""};
    CDlgProjectSetting page{true, CDlgProjectSetting::IDD_OPEN};
    // Kept apart from SetUp so that a test can set members of the page, such as m_allowNewFolder,
    // before the page is created. The names and locations are read first because the rows are made
    // from them.
    void Open()
    {
        Registry().GetWorkingFolders(page.m_names, page.m_locations);
        sheet.AddPage(&page);
        sheet.Create();
    }
};

TEST_F(FolderPageTest, TrailingSeparatorsGoAndSetPathToAllCopiesTheStoredLocation)
{
    // This flag is what adds BIF_NONEWFOLDERBUTTON to the flags of the browse dialog checked
    // further down.
    page.m_allowNewFolder = false;
    Open();
    EXPECT_FALSE(page.Control(CFolderLocationPage::IDC_BROWSE)->isEnabled());
    page.DispatchCommand(CFolderLocationPage::IDC_SET_PATH_TO_ALL); // no row: nothing
    page.SelectRow(0);
    EXPECT_TRUE(page.Control(CFolderLocationPage::IDC_BROWSE)->isEnabled());
    EXPECT_EQ(page.GetDlgItemText(CFolderLocationPage::IDC_PATH), data + "/Reports");
    // The literal ends in two backslashes. Selecting another row stores the path exactly as typed,
    // both separators included; FillList is the step that cuts them, leaving the plain folder
    // path.
    page.SetDlgItemText(CFolderLocationPage::IDC_PATH, data + "/Projects\\\\");
    page.SelectRow(1); // commits row 0
    EXPECT_EQ(page.m_locations[0], data + "/Projects\\\\");
    page.FillList();
    EXPECT_EQ(page.m_locations[0], data + "/Projects");

    // Browsing the processes row on the Open sheet offers no new folder.
    plat::CommonDialogRecorder dialogs;
    // The recorder answers in place of the folder dialog, so the answer must be set before Browse
    // is dispatched. The chosen folder goes straight into the location of the selected row 1, with
    // no change of row needed to commit it.
    dialogs.AnswerFolder(data + "/Database");
    page.DispatchCommand(CFolderLocationPage::IDC_BROWSE);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].flags, plat::BIF_NEWDIALOGSTYLE | plat::BIF_NONEWFOLDERBUTTON);
    EXPECT_EQ(dialogs.Shown()[0].title, "Select new folder for location of Processes  !");
    EXPECT_EQ(page.m_locations[1], data + "/Database");

    // A typed path not yet committed is not what Set path to all copies.
    page.SetDlgItemText(CFolderLocationPage::IDC_PATH, "/elsewhere");
    page.DispatchCommand(CFolderLocationPage::IDC_SET_PATH_TO_ALL);
    // All four rows get the stored location of row 1, the folder chosen by Browse, and not the
    // "/elsewhere" still standing in the edit field.
    EXPECT_EQ(page.m_locations, std::vector<std::string>(4, data + "/Database"));
}

TEST_F(FolderPageTest, MissingFoldersRefuseLeavingAndOk)
{
    Open();
    page.SelectRow(2);
    page.SetDlgItemText(CFolderLocationPage::IDC_PATH, "");
    EXPECT_FALSE(page.OnKillActive()); // an empty path is taken on leaving
    EXPECT_EQ(boxes.Texts().back(), "Folder was not found where Technologies files are located !");

    // Row 2 gets an existing folder again, so the next refusal can come only from the processes
    // folder. That one exists but is empty, which gives a different message from a missing folder.
    page.SetDlgItemText(CFolderLocationPage::IDC_PATH, data + "/Database");
    fs::remove_all(data + "/Projects");
    fs::create_directories(data + "/Projects");
    sheet.DispatchCommand(IDOK);
    EXPECT_EQ(boxes.Texts().back(), "Selected folder doesnt contain any Process file!");
    // A result of 0 means that the sheet has not ended: the refused OK leaves it open, so the same
    // sheet can take the second OK once a process file is there.
    EXPECT_EQ(sheet.GetResult(), 0);
    WriteFile(data + "/Projects/A_BAR.prj");
    sheet.DispatchCommand(IDOK);
    EXPECT_EQ(sheet.GetResult(), IDOK);
    EXPECT_FALSE(page.GetError());
}

TEST_F(SettingsSheetsTest, OthersPageSectionsAreaAndRanges)
{
    CZorTabSheet sheet(CProjectSettingsSheet::IDD, "Global settings");
    COthersGlobalPage page;
    page.m_diameter = 120.0;
    page.m_sectionType = 0;
    sheet.AddPage(&page);
    sheet.Create();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // The area is rounded to whole square millimetres: a diameter of 120 gives 3.14159 / 4 * 14400
    // = 11309.7, shown as 11310.
    EXPECT_EQ(page.GetDlgItemText(COthersGlobalPage::IDC_AREA), "11310");
    EXPECT_EQ(page.GetDlgItemText(COthersGlobalPage::IDC_SIZE_LABEL), "Diameter [mm]");
    EXPECT_FALSE(page.Control(COthersGlobalPage::IDC_SIDE_B)->isVisibleTo(&page));

    struct Case {
        // One check of the section dimensions. Type 0 is round, 1 has a single edge length and 2
        // is a rectangle, the one type that uses sideB. A focus of 0 means that the focus stays on
        // the length field. The limits themselves are accepted (2000 for a diameter, 1000 for an
        // edge), and with both sides of a rectangle out of range there is one message and side B
        // gets the focus.
        int type;
        const char* size;
        const char* sideB;
        const char* message; // empty: none
        unsigned focus;
    } const cases[] = {
        {0, "2000", "", "", 0},
        {0, "2000.5", "", "The diameter is out of range<1.000-2000.000> !", COthersGlobalPage::IDC_SIZE},
        {0, "0.5", "", "The diameter is out of range<1.000-2000.000> !", COthersGlobalPage::IDC_SIZE},
        {1, "1000", "", "", 0},
        {1, "1000.5", "", "The edge length is out of range <1.000-1000.000> !", COthersGlobalPage::IDC_SIZE},
        {2, "100", "1000.5", "The edge length is out of range <1.000-1000.000> !",
         COthersGlobalPage::IDC_SIDE_B},
        {2, "0.5", "0.5", "The edge length is out of range <1.000-1000.000> !",
         COthersGlobalPage::IDC_SIDE_B},
        {2, "0.5", "10", "The edge length is out of range <1.000-1000.000> !", COthersGlobalPage::IDC_SIZE},
    };
    auto* combo = page.ControlAs<QComboBox>(COthersGlobalPage::IDC_SECTION);
    // Focus moves of the test itself must not run the check again.
    QSignalBlocker sizeSignals(page.Control(COthersGlobalPage::IDC_SIZE));
    QSignalBlocker sideSignals(page.Control(COthersGlobalPage::IDC_SIDE_B));
    for (const Case& c : cases) {
        // The type first, then the dimensions of that type.
        combo->setCurrentIndex(c.type);
        page.OnSectionChanged();
        page.SetDlgItemText(COthersGlobalPage::IDC_SIZE, c.size);
        if (c.type == 2)
            page.SetDlgItemText(COthersGlobalPage::IDC_SIDE_B, c.sideB);
        // The first OnSectionChanged may have complained about dimensions left from the case
        // before, so those messages are dropped. The second call below is the one under test.
        boxes.Clear();
        // The focus is put on a neutral field first. Afterwards it shows whether the check moved
        // it to the faulty dimension or, for accepted values, left it alone.
        page.Control(COthersGlobalPage::IDC_LENGTH)->setFocus();
        page.OnSectionChanged();
        const std::vector<std::string> expected =
            *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(boxes.Texts(), expected) << c.size;
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, page.Control(c.focus ? c.focus : COthersGlobalPage::IDC_LENGTH)) << c.size;
    }
    // Round to rectangle and back keeps the diameter.
    combo->setCurrentIndex(0);
    page.OnSectionChanged();
    page.SetDlgItemText(COthersGlobalPage::IDC_SIZE, "120");
    combo->setCurrentIndex(2);
    page.OnSectionChanged();
    EXPECT_EQ(page.GetDlgItemText(COthersGlobalPage::IDC_SIZE_LABEL), "Side A length [mm]");
    EXPECT_TRUE(page.Control(COthersGlobalPage::IDC_SIDE_B)->isVisibleTo(&page));
    combo->setCurrentIndex(0);
    page.OnSectionChanged();
    EXPECT_EQ(page.GetDlgItemText(COthersGlobalPage::IDC_SIZE), "120");
    // The stored area is the rounded one too, exactly 11310 and not 11309.7, so what the page
    // shows and what it holds agree.
    EXPECT_DOUBLE_EQ(page.m_area, 11310.0);

    // A cancelled colour dialog keeps the colour; a chosen one is taken.
    plat::CommonDialogRecorder dialogs;
    // No colour answer is set yet, and the recorder then acts as a cancelled dialog. The call is
    // still recorded, so two dialogs are counted below, the first opened with the colour in force.
    page.DispatchCommand(COthersGlobalPage::IDC_BYPASS_COLOR);
    EXPECT_EQ(page.m_bypassColor, 255u);
    dialogs.AnswerColor(0x123456);
    page.DispatchCommand(COthersGlobalPage::IDC_BYPASS_COLOR);
    EXPECT_EQ(page.m_bypassColor, 0x123456u);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].color, 255u);
}

TEST_F(SettingsSheetsTest, GlobalSettingsStoresFileAndRegistry)
{
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_GLOBAL_SETTINGS));
    const std::string database = data + "/Database";
    const std::string layouts = data + "/Layouts";
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<CZorTabSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Global settings");
        auto* folders = sheet.FindPage<CGlobalSettingPage>();
        auto* others = sheet.FindPage<COthersGlobalPage>();
        ASSERT_TRUE(folders && others);
        // A path that names no folder keeps the sheet open on the folders page.
        folders->SelectRow(0);
        folders->SetDlgItemText(CFolderLocationPage::IDC_PATH, data + "/nowhere");
        // The sheet is moved to the other page before OK, so that the active index of 0 afterwards
        // proves that the failed check brought the folders page back.
        sheet.SetActivePage(1);
        sheet.DispatchCommand(IDOK);
        EXPECT_TRUE(folders->GetError());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(boxes.Texts().back(), "Folder " + data + "/nowhere was not found !");
        // Emptying the path keeps the error.
        folders->SetDlgItemText(CFolderLocationPage::IDC_PATH, "");
        sheet.DispatchCommand(IDOK);
        EXPECT_EQ(sheet.GetResult(), 0);
        // Set path to all with an existing folder, then OK.
        folders->SetDlgItemText(CFolderLocationPage::IDC_PATH, layouts);
        folders->DispatchCommand(CFolderLocationPage::IDC_SET_PATH_TO_ALL);
        sheet.SetActivePage(1);
        others->SetDlgItemText(COthersGlobalPage::IDC_LENGTH, "12.5");
        others->SetDlgItemText(COthersGlobalPage::IDC_SIZE, "150");
        others->CheckDlgButton(COthersGlobalPage::IDC_SIG_TEMP, 0);
        sheet.DispatchCommand(IDOK);
        EXPECT_EQ(sheet.GetResult(), IDOK);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_GLOBAL_SETTINGS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(Registry().GetLayoutsFolder(), layouts);
    EXPECT_EQ(Registry().GetSlabsFolder(), layouts);
    // The empty default makes a missing entry differ from the expected path. Folders and report
    // options are looked up in the registry, while the slab values are read from the settings file
    // below.
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "LAYOUTS", ""), layouts);
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "SIG_TEMP", ""), "0");
    EXPECT_EQ(app->GetSettings().GetOptions().SigTemp, 0);
    // A fresh object is loaded from the file, so the checks see what was written and not what the
    // program holds in memory.
    SDefaultSlabProperties stored;
    ASSERT_TRUE(stored.LoadFromFile(app->GetSettings().GetGlobalSettingsPath()));
    EXPECT_DOUBLE_EQ(stored.Length, 12.5);
    // The page works in millimetres and the file in metres: the 150 typed above is stored as 0.15.
    // The length is stored as typed.
    EXPECT_DOUBLE_EQ(stored.Diameter, 0.15);
}

TEST_F(SettingsSheetsTest, ADimensionOutOfRangeRefusesOk)
{
    CZorTabSheet sheet(CProjectSettingsSheet::IDD, "Global settings");
    CGlobalSettingPage folders;
    COthersGlobalPage others;
    // The bad value is set in the member before Create and never typed, so no edit or change of
    // focus can have reported it before OK.
    others.m_diameter = 2000.5;
    sheet.AddPage(&folders);
    sheet.AddPage(&others);
    sheet.Create();
    // OK is pressed without ever opening the second page. It is checked all the same, becomes the
    // active page and gives exactly one message.
    sheet.DispatchCommand(IDOK);
    EXPECT_TRUE(others.GetError());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetResult(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The diameter is out of range<1.000-2000.000> !"});
    others.SetDlgItemText(COthersGlobalPage::IDC_SIZE, "2000");
    sheet.DispatchCommand(IDOK);
    EXPECT_EQ(sheet.GetResult(), IDOK);
    EXPECT_DOUBLE_EQ(others.m_diameter, 2000.0);
}

TEST_F(SettingsSheetsTest, AFileThatFailedToLoadIsNotWrittenOverAndTheFailureIsShown)
{
    const std::string path = app->GetSettings().GetGlobalSettingsPath();
    WriteFile(path, "<damaged");
    // The failed load is remembered by the settings, and that is what keeps the later OK from
    // writing the file.
    EXPECT_FALSE(app->GetSettings().LoadGlobalSettings());
    ModalScript script;
    script.Then([](plat::DialogBase& sheet) { sheet.DispatchCommand(IDOK); });
    EXPECT_TRUE(frame()->RunCommand(ID_GLOBAL_SETTINGS));
    // Only the slab values go into that file: the rest of the sheet is kept, as the message says.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + path +
                                                      " could not be read completely, so it is not saved "
                                                      "over: mend or remove it first.\nThe default slab values "
                                                      "are in force until the program ends, but they are not "
                                                      "saved. The folders, the colours and the report options "
                                                      "are kept."});
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "<damaged");
}

// The settings file could not be read at start-up and is mended since: OK shows its values in the
// page in place of the edited ones and saves nothing; a second OK keeps them with what the user
// changed since.
TEST_F(SettingsSheetsTest, AGlobalSettingsFileMendedSinceIsShownAndKeptBySecondOk)
{
    const std::string path = app->GetSettings().GetGlobalSettingsPath();
    SDefaultSlabProperties mended;
    mended.Length = 12.5;
    mended.Diameter = 0.15;
    ASSERT_TRUE(mended.SaveToFile(path));
    // The bytes of a valid file are kept, the damaged text is loaded and fails, and the good bytes
    // are put back without loading again. The program is then still in the failed state while the
    // file on disk is readable.
    const std::string good = ReadBytes(path);
    WriteFile(path, "<damaged");
    ASSERT_FALSE(app->GetSettings().LoadGlobalSettings());
    WriteFile(path, good);
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto* others = dynamic_cast<CZorTabSheet&>(dialog).FindPage<COthersGlobalPage>();
        ASSERT_NE(others, nullptr);
        // The default length is in force here, not the 12.5 of the file, because the mended file
        // has not been read yet.
        EXPECT_EQ(others->GetDlgItemText(COthersGlobalPage::IDC_LENGTH), "10");
        others->SetDlgItemText(COthersGlobalPage::IDC_LENGTH, "11");
        dialog.DispatchCommand(IDOK);
        ASSERT_TRUE(dialog.isVisible());
        // The first OK reads the file but must not write it. The 11 typed before is given up for
        // the 12.5 of the file, and the sheet stays open so that the user sees the values before
        // keeping them.
        EXPECT_EQ(ReadBytes(path), good);
        EXPECT_EQ(others->GetDlgItemText(COthersGlobalPage::IDC_LENGTH), "12.5");
        EXPECT_EQ(others->GetDlgItemText(COthersGlobalPage::IDC_SIZE), "150");
        // Worked out anew from the loaded diameter: 0.15 m is shown as 150 mm, and 3.14159 / 4 *
        // 22500 = 17671.5, shown as 17671.
        EXPECT_EQ(others->GetDlgItemText(COthersGlobalPage::IDC_AREA), "17671");
        others->SetDlgItemText(COthersGlobalPage::IDC_FINAL_DENSITY, "7600");
        dialog.DispatchCommand(IDOK);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(frame()->RunCommand(ID_GLOBAL_SETTINGS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + path +
                                                      " can be read now, so its values are in force and "
                                                      "shown here; nothing was saved. Press OK again to keep "
                                                      "them."});
    SDefaultSlabProperties stored;
    ASSERT_TRUE(stored.LoadFromFile(path));
    // Length and diameter come from the mended file and the density from the edit made after the
    // first OK, so the second OK saved both together.
    EXPECT_DOUBLE_EQ(stored.Length, 12.5);
    EXPECT_DOUBLE_EQ(stored.Diameter, 0.15);
    EXPECT_DOUBLE_EQ(stored.FinalDensity, 7600.0);
    EXPECT_DOUBLE_EQ(app->GetSettings().GetDefaultSlabProperties().Length, 12.5);
}

TEST_F(SettingsSheetsTest, NumbersShowInTheUsersLocaleWhileTheSheetRuns)
{
    // The German locale holds until the end of the test, yet DisplayLocale is the C locale again
    // once the command has returned: the user's locale is applied just while the sheet runs. With
    // it "10,5" is read as 10.5.
    plat::ScopedUserLocale german(QLocale(QLocale::German, QLocale::Germany));
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<CZorTabSheet&>(dialog);
        auto* others = sheet.FindPage<COthersGlobalPage>();
        sheet.SetActivePage(1);
        EXPECT_EQ(others->GetDlgItemText(COthersGlobalPage::IDC_LENGTH), "10");
        others->SetDlgItemText(COthersGlobalPage::IDC_LENGTH, "10,5");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_GLOBAL_SETTINGS));
    EXPECT_DOUBLE_EQ(app->GetSettings().GetDefaultSlabProperties().Length, 10.5);
    EXPECT_EQ(plat::DisplayLocale(), QLocale::c());
}

TEST_F(SettingsSheetsTest, OpenSheetCancelRestoresTheFoldersAndOkOnFoldersOpensNothing)
{
    const std::string projects = Registry().GetProcessesFolder();
    const std::string other = data + "/Other";
    // The other folder holds a single bar file, so the Selection page has to list "Q" and switch
    // to the bar type by itself.
    WriteFile(other + "/Q_BAR.prj");
    ModalScript script;
    // Shared by both runs of the sheet. Leaving the folders page commits the path typed in row 1,
    // the processes folder, so the new location is already in use before OK or Cancel.
    auto moveProcesses = [other](plat::DialogBase& dialog) {
        auto& sheet = dynamic_cast<CZorTabSheet&>(dialog);
        auto* folders = sheet.FindPage<CDlgProjectSetting>();
        sheet.SetActivePage(1);
        folders->SelectRow(1);
        folders->SetDlgItemText(CFolderLocationPage::IDC_PATH, other);
        // Back on Selection, the new folder's processes are listed.
        sheet.SetActivePage(0);
        EXPECT_EQ(
            sheet.FindPage<CProjectSpecification>()->GetDlgItemText(CProjectSpecification::IDC_PROCESSES),
            "Q");
        EXPECT_EQ(sheet.FindPage<CProjectSpecification>()->IsDlgButtonChecked(CProjectSpecification::IDC_BAR),
                  1);
    };
    script.Then([&](plat::DialogBase& dialog) {
        moveProcesses(dialog);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_OPEN_PROCESS));
    EXPECT_EQ(Registry().GetProcessesFolder(), projects);
    // The registry entry is checked besides the settings object, so that Cancel leaves the old
    // folder in both places.
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "PROJECTS", ""), projects);

    script.Then([&](plat::DialogBase& dialog) {
        moveProcesses(dialog);
        // OK is pressed with the folders page active. The new folder is kept, but "Q" is not
        // opened although the Selection page had it chosen, so no process document exists
        // afterwards.
        dynamic_cast<CZorTabSheet&>(dialog).SetActivePage(1);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_OPEN_PROCESS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(Registry().GetProcessesFolder(), other);
    EXPECT_EQ(frame()->FindDocument("CZorDoc"), nullptr);
}

} // namespace
