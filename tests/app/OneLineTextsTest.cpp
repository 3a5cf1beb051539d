// Texts on one line: every kind of single-line edit keeps one line of printable text whatever is
// pasted into it, while a multi-line edit keeps its lines; a process file whose names hold line breaks
// shows them on one line in the status bar, the window titles, the tool bar's list and the final
// properties window, and keeps them as stored; a file or window name shows its '&' in the menus; a
// name that carries directions of its own leaves the program's words around it as written.

#include "AppTestSupport.h"
#include "tests/common/TextDirections.h"

#include "app/ChildFrm.h"
#include "app/TextFormat.h"
#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "devices/line/ui/SlabDimensionsDialog.h"
#include "devices/line/ui/SwitchDialogs.h"
#include "devices/line/ui/TechnologyExchangeDialog.h"
#include "dialogs/NameDialogs.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/LegendEdit.h"
#include "graph/ui/TextLabel.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "materials/ui/MaterialPage.h"
#include "model/LayoutTechnology.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceText.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

using namespace apptest;
using namespace ConditionSpace;
using testsupport::ModalScript;

namespace {

// Line breaks, a tab, C0, DEL and NEL (a C1 line break), as another program may copy them.
const QString kPasted = QStringLiteral("A\r\nB\tC") + QChar(0x01) + QStringLiteral("D") + QChar(0x7F) +
                        QChar(0x85) + QStringLiteral("E");
// Expected form of kPasted, derived character by character: CR LF count as one break and give one
// space, the tab gives one space, 0x01 and 0x7F vanish without leaving a gap, and 0x85 gives a
// space because it is a line break too. So eleven characters become eight: A, space, B, space, C,
// D, space, E.
const char* const kOneLine = "A B CD E";

// A dialog of the kit with what the program's dialogs do not have yet (an edit without an id, an
// editable combo box) and a grid whose cells take text.
struct KitDialog : plat::DialogBase {
    // The constructor only builds the controls. The window itself exists once Create() has been
    // called, so a test must call that before it expects one of these edits to be visible.
    KitDialog()
    {
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox("Group", this);
        // Deliberately not passed through AddControl, and a child of the group box rather than of
        // the dialog. It therefore has no id and is no direct child, so a cleaning rule that
        // reached edits only by id or only one level deep would miss it.
        unnamed = new QLineEdit(group);
        (new QVBoxLayout(group))->addWidget(unnamed);
        layout->addWidget(group);
        combo = AddControl(1001, new QComboBox(this));
        combo->setEditable(true);
        layout->addWidget(combo);
        grid = AddControl(1002, new plat::Grid(this));
        // Two rows and two columns with one of each fixed leave (1, 1) as the only ordinary cell,
        // which is the one the test edits.
        grid->SetColumnCount(2);
        grid->SetRowCount(2);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        layout->addWidget(grid);
    }
    QLineEdit* unnamed = nullptr;
    QComboBox* combo = nullptr;
    plat::Grid* grid = nullptr;
};

// A sheet whose second page is shown only when the user turns to it.
struct TwoPages {
    TwoPages()
    {
        // The edit belongs to the second page and is made before the sheet is created, so it
        // exists long before its page is turned to. It must clean pasted text all the same.
        edit = second.AddControl(1003, new QLineEdit(&second));
        (new QVBoxLayout(&second))->addWidget(edit);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
    }
    // Members are destroyed in reverse order, so both pages go before the sheet they were added
    // to. Keep the sheet declared first.
    plat::PropertySheet sheet{"Sheet"};
    plat::PropertyPage first;
    plat::PropertyPage second;
    QLineEdit* edit = nullptr;
};

// Lookups into the running main window, shared by the tests below. They answer null when nothing
// matches, so callers assert on the result before using it.
struct OneLineTextsTest : ProgramWithResultsFixture {
    CZorDoc* Process() const { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(frame()->GetMDIClient()); }
    // The window whose title ends so, or null.
    QMdiSubWindow* WindowEnding(const QString& end) const
    {
        // Matching by the ending lets a test find a window whatever document name stands before
        // it, which matters here because the names are what is under test. With several matches
        // the first in the area's list wins.
        for (QMdiSubWindow* window : Area()->subWindowList()) {
            if (window->windowTitle().endsWith(end))
                return window;
        }
        return nullptr;
    }
    QMenu* MenuNamed(const QString& title) const
    {
        // The title is compared with its mnemonic mark, so callers pass "&Windows" and not
        // "Windows". Actions of the menu bar that open no menu are skipped.
        for (QAction* action : frame()->GetMainWindow()->menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    // The texts of the menu's entries of the command range, as the menu shows them once opened.
    std::vector<std::string> Entries(QMenu& menu, unsigned first, unsigned last) const
    {
        // The signal is sent by hand because the menu's entries are brought up to date when it is
        // about to open. Without it the texts could be those of an earlier state. The menu itself
        // is never popped up, so nothing blocks the test.
        Q_EMIT menu.aboutToShow();
        std::vector<std::string> texts;
        for (QAction* action : menu.actions()) {
            // An action that carries no data, such as a separator, gives id 0 and so falls outside
            // a command range that starts above zero. Both ends of the range count: passing the
            // same id twice asks for one entry at most.
            const unsigned id = action->data().toUInt();
            if (action->isVisible() && id >= first && id <= last)
                texts.push_back(action->text().toStdString());
        }
        return texts;
    }
    // A copy of the shipped process with some of its texts replaced, as another program may have
    // written them.
    std::string CopyOfShippedProcess(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& replaced) const
    {
        std::ifstream in(data + "/Projects/WireRodGrades_WIRE.prj", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        // The pairs are applied one after the other to the same text, so a later pair also sees
        // what an earlier one put in. The replacement goes in as raw XML without escaping.
        for (const auto& [from, to] : replaced) {
            // The search goes on behind the inserted text, so a replacement that contains the text
            // searched for is not replaced again without end. The text searched for must not be
            // empty, since an empty one is found at every position and the loop would not finish.
            for (std::size_t at = xml.find(from); at != std::string::npos;
                 at = xml.find(from, at + to.size()))
                xml.replace(at, from.size(), to);
        }
        const std::string path = data + "/Projects/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path is returned and opened. Binary mode keeps the line breaks put into
        // the names exactly as given.
        std::ofstream(path, std::ios::binary) << xml;
        return path;
    }
};

TEST_F(OneLineTextsTest, EverySingleLineEditKeepsOneLineOfWhatIsPasted)
{
    CSlabDbRecord slab;
    slab.CrossSectionType = 0;
    slab.Diameter = 0.150;
    slab.Length = 10.0;
    // Differs from the expected text on purpose: if OK did not write the record, the name would
    // stay "old" and the comparison would fail.
    slab.Name = "old";
    CDlgSlabTechnologyPage slabDialog;
    slabDialog.SetRecord(&slab);
    slabDialog.SetDensity(7850.0);

    CSteelDbRecord steel;
    steel.Name = "Grade";
    // The chemistry below is set up for the same type number, 101, so that group and composition
    // agree. The record has to be one the page takes on OK, because the end of the test expects
    // that no message box was shown.
    steel.SkupinaOceli = 101;
    steel.Chemistry.SetDefaultsForType(101);
    steel.Chemistry.ResetValuesBelowLower();
    steel.Density = steel.FinalDensity = 7850.0;
    CDlgMaterialPageEx materialPage;
    materialPage.SetRecord(&steel);

    CDlgRename saveAs(CDlgRename::IDD_SAVE_AS);
    saveAs.m_name = "WireRodGrades";

    KitDialog kit;
    TwoPages pages;

    CCondBase facade;
    facade.MotionModels = 0xFF;
    CGlobalOptions options;
    options.ModelOfGeometry = 0;
    facade.SetGlobalOptions(options);
    CConditionManager conditions;
    // The list needs one motion to rename. The motion is owned by the conditions, which are
    // declared before the list and so outlive it, and the rename is checked by reading this
    // object's Name.
    conditions.Motions.push_back(std::make_unique<CMotion>());
    conditions.Motions.back()->MotionCode = 0;
    CMtnList conditionList;
    conditionList.SetFacade(&facade);
    conditionList.SetAssemblyConditions(&conditions);
    // Shown here because a rename box can only be visible inside a visible list, and the loop
    // asserts that the edit is visible.
    conditionList.resize(300, 200);
    conditionList.show();

    QWidget graph;
    graph.resize(300, 200);
    graph.show();
    std::string legendName;
    // The legend's edit has no record behind it. It hands its final text to this callback, so
    // legendName stays empty until the edit has ended.
    InPlaceEditRequest legend{QRect(10, 10, 120, 24), LOGFONT(), "surface temperature", 1,
                              [&legendName](const std::string& text, int) { legendName = text; }};

    // One row of the table: open brings up the edit, the loop pastes into it, and keep ends the
    // edit and reads the result from where the place stores it. The two are separate so that the
    // text can be checked both in the edit and after it has been taken over.
    struct Place {
        const char* name;
        // Shows the place as the user meets it and answers its edit.
        std::function<QLineEdit*()> open;
        // Takes the text as the place does (OK, the end of the edit) and answers what it keeps.
        std::function<std::string()> keep;
    };
    // The order of the rows matters. The row for the edit without an id creates the kit dialog,
    // and the combo box and grid rows after it use that same open dialog, so they cannot be moved
    // ahead of it or run alone.
    const Place places[] = {
        {"Slab ID of the slab dimensions",
         [&] {
             slabDialog.Create();
             // Its description is a multi-line edit: the lines pasted there stay.
             QGuiApplication::clipboard()->setText(QStringLiteral("first line\nsecond\tline"));
             // This paste uses its own clipboard text. The loop puts kPasted on the clipboard only
             // after open has returned, so the two pastes do not mix. The description is checked
             // after the loop, once OK has stored it.
             slabDialog.ControlAs<QPlainTextEdit>(CDlgSlabTechnologyPage::IDC_DESCRIPTION)->paste();
             return slabDialog.ControlAs<QLineEdit>(CDlgSlabTechnologyPage::IDC_SLAB_ID);
         },
         [&] {
             slabDialog.DispatchCommand(IDOK);
             return slab.Name;
         }},
        {"Grade of the material",
         [&] {
             materialPage.Create();
             return materialPage.ControlAs<QLineEdit>(CDlgMaterialPageEx::IDC_GRADE);
         },
         [&] {
             materialPage.DispatchCommand(IDOK);
             return steel.Name;
         }},
        {"name of Save As",
         [&] {
             saveAs.Create();
             return saveAs.ControlAs<QLineEdit>(CDlgRename::IDC_NAME);
         },
         [&] {
             saveAs.DispatchCommand(IDOK);
             return saveAs.m_name;
         }},
        {"edit without an id in a group box",
         [&] {
             kit.Create();
             return kit.unnamed;
         },
         [&] { return kit.unnamed->text().toStdString(); }},
        {"editable combo box", [&] { return kit.combo->lineEdit(); },
         [&] { return plat::GetWindowText(kit.combo); }},
        {"grid cell",
         [&] {
             // Key presses and focus need an active window. The result of the wait is dropped
             // because a failure shows up anyway: without an in-place editor the assertion on the
             // edit stops the test.
             kit.activateWindow();
             (void)QTest::qWaitForWindowActive(&kit);
             kit.grid->SetFocusCell(1, 1);
             kit.grid->setFocus();
             // F2 opens the editor over the focus cell, so the cell has to be chosen and the grid
             // focused first. The editor exists only while a cell is being edited, which is why it
             // is fetched here and not earlier.
             QTest::keyClick(kit.grid, Qt::Key_F2);
             return kit.grid->GetInPlaceEditor();
         },
         [&] {
             // Return ends the edit and moves its text into the cell. The result is then read from
             // the grid, not from the editor, which may be gone by now.
             QTest::keyClick(kit.grid->GetInPlaceEditor(), Qt::Key_Return);
             return kit.grid->GetItemText(1, 1);
         }},
        {"edit of a page turned to later",
         [&] {
             pages.sheet.Create();
             // Pages count from 0, so 1 is the second page, which the sheet did not open with.
             pages.sheet.SetActivePage(1);
             return pages.edit;
         },
         [&] { return pages.edit->text().toStdString(); }},
        {"rename box of a condition list",
         [&] {
             conditionList.StartRename(0);
             return conditionList.RenameEditor();
         },
         [&] {
             // Sent by hand in place of the user pressing Return or leaving the box. The list
             // answers it by storing the name in the motion, which is read straight afterwards.
             emit conditionList.RenameEditor()->editingFinished();
             return conditions.Motions[0]->Name;
         }},
        {"rename box of a legend entry",
         [&] {
             // The legend's edit ends when it loses the focus, and focus changes are delivered
             // only in an active window, so the graph is activated before the edit is made.
             graph.activateWindow();
             (void)QTest::qWaitForWindowActive(&graph);
             return new C2DLegendEdit(&graph, legend);
         },
         [&] {
             // Moving the focus to the graph takes it away from the edit, which makes the edit
             // call back with its text. legendName must be set by the time this call returns.
             graph.setFocus();
             return legendName;
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // A fatal assertion here leaves the whole test, because a null or hidden edit would make
        // the paste below meaningless. The later checks are not fatal, so one bad place does not
        // hide the others.
        QLineEdit* edit = place.open();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        QGuiApplication::clipboard()->setText(kPasted);
        // Text already there, such as "WireRodGrades", is selected so that the paste replaces it.
        // Otherwise the old text would be mixed with the pasted one and the comparison would fail.
        edit->selectAll();
        edit->paste();
        EXPECT_EQ(edit->text().toStdString(), kOneLine);
        // The cursor has to stand behind the cleaned text, at 8. Code that reckoned with the
        // eleven characters of the raw paste, or that set the text anew and lost the position,
        // could leave it elsewhere.
        EXPECT_EQ(edit->cursorPosition(), static_cast<int>(std::strlen(kOneLine)));
        EXPECT_EQ(place.keep(), kOneLine);
    }
    // The counterpart to the single-line edits: both lines and the tab survive, and the break is
    // stored as CR LF although it was pasted as a lone LF.
    EXPECT_EQ(slab.Description, "first line\r\nsecond\tline");
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(OneLineTextsTest, StoredNamesWithLineBreaksShowOnOneLineAndStayAsStored)
{
    QStatusBar* status = frame()->GetMainWindow()->statusBar();
    // Measured before the process is opened, as the height of a bar with one line of text. A pane
    // that showed a second line would raise the hint, which is compared again at the end.
    const int oneLine = status->sizeHint().height();
    // The closing tag is part of the text searched for, so the pair for "SAE 1008" leaves "SAE
    // 1008 slow cooling" alone and the third pair still finds it. The grade gets a line break
    // followed by a tab, which must show as one space, not two.
    const std::string path =
        CopyOfShippedProcess("Two\nLines_WIRE.prj",
                             {{"<Name>SAE 1008</Name>", "<Name>SAE\n\t1008</Name>"},
                              {"<Name>150x150 mm / 12 m</Name>", "<Name>150x150\nmm\n/\n12\nm</Name>"},
                              {"<Name>SAE 1008 slow cooling</Name>", "<Name>SAE 1008\nslow cooling</Name>"}});
    Open(path);
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    // The list is reached in two ways. This reference answers the texts as stored, line breaks
    // included, while the Qt widget below it answers what the user sees. The test compares both.
    plat::ComboBoxRef technologies = frame()->GetTechnologyCombo();
    ASSERT_TRUE(technologies.HasWindow());
    auto* technologyCombo =
        frame()->GetToolBarEx(IDR_TECHNOLOGY_MANAGER_BAR)->GetToolBar()->findChild<QComboBox*>();
    ASSERT_NE(technologyCombo, nullptr);
    // Brings up the final properties window that is looked up next. Pending events are handled
    // first so that the window and its title are in place.
    doc->OnComputeProperties();
    ProcessEvents();

    // The final properties window's steel box, and its grade row as the box shows it.
    QMdiSubWindow* finalWindow = WindowEnding("Final mechanical properties");
    ASSERT_NE(finalWindow, nullptr);
    QMdiSubWindow* processWindow = WindowEnding(" - Mill Layout");
    ASSERT_NE(processWindow, nullptr);
    // Goes from the Qt window to its frame, to the active view and through the view's labels, and
    // answers the first row that starts with "Grade". Failed steps answer a text of their own, so
    // they appear as a mismatch in the table below instead of a crash.
    auto gradeRow = [&]() -> std::string {
        auto* frame = dynamic_cast<plat::FrameWnd*>(plat::Window::FromWidget(finalWindow));
        auto* view = frame ? dynamic_cast<C2DView*>(frame->GetActiveView()) : nullptr;
        if (!view)
            return "no view";
        // The row's text depends on a device context, so one is made over a small image. Nothing
        // has to be painted on screen for it.
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        plat::DC dc(painter);
        CLabelManager* manager = view->GetLabelManager();
        for (int i = 0; i < manager->GetLabelCount(); ++i) {
            auto* box = plat::DynamicDowncast<CTextLabel>(manager->GetLabel(i));
            // Labels that are not text boxes come out of the cast as null, and the loop condition
            // passes over them.
            for (int row = 0; box && row < box->GetTokenCount(); ++row) {
                if (box->GetToken(row)->GetText().rfind("Grade", 0) == 0)
                    return box->GetToken(row)->ShownText(dc, 100000, false);
            }
        }
        return "no grade row";
    };
    QMenu* windows = MenuNamed("&Windows");
    ASSERT_NE(windows, nullptr);
    std::string exchangeList;
    ModalScript script;
    // The step is set up before the command runs, because the dialog is modal and the command
    // returns only once it has closed. The text is copied out while the dialog is still open, and
    // the cancel leaves the process unchanged.
    script.Then([&exchangeList](plat::DialogBase& dialog) {
        exchangeList =
            dialog.ControlAs<QComboBox>(CDlgTechnologyExchangeEx::IDC_SOURCE)->itemText(0).toStdString();
        dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kExchangeTechnologyData));
    // A device of a stored layout may be named so too; a switch offers it for coupling.
    CLayoutElement* furnace = doc->GetLayout()->GetChild(0);
    // The name is set on the open document's own device, and the switch dialog gets a pointer to
    // that device. The candidate is added before Create so that the box is filled with it.
    furnace->SetName("Reheating\nfurnace");
    CIntermediateSwitchLayoutParamaters coupling;
    coupling.m_candidates.push_back(furnace);
    coupling.Create();

    struct Shown {
        const char* place;
        std::string text;
        std::string expected;
    };
    // The texts are collected when this table is built, before the first comparison. The grade
    // row's expectation uses IsolatedText because the box wraps the name in direction marks, so a
    // plain "SAE 1008" would not compare equal.
    const Shown shown[] = {
        {"material pane", frame()->GetPaneText(1), "SAE 1008, carbon steels, steel with C < 0.06"},
        {"slab pane", frame()->GetPaneText(2), "150x150 mm / 12 m"},
        {"technology list", technologyCombo->currentText().toStdString(), "SAE 1008 slow cooling"},
        {"Exchange Technology data's list", exchangeList, "SAE 1008 slow cooling"},
        {"switch's coupled devices",
         coupling.ControlAs<QComboBox>(CIntermediateSwitchLayoutParamaters::IDC_COUPLED)
             ->itemText(0)
             .toStdString(),
         "Reheating furnace"},
        {"process window", processWindow->windowTitle().toStdString(), "Process: Two Lines - Mill Layout"},
        {"Windows menu", Entries(*windows, CMainFrame::kWindowListFirst, CMainFrame::kWindowListFirst).at(0),
         "&1 Process: Two Lines - Mill Layout"},
        {"grade row of the steel box", gradeRow(), "Grade: " + plat::IsolatedText("SAE 1008")},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(s.text, s.expected) << s.place;
    EXPECT_EQ(status->sizeHint().height(), oneLine);
    EXPECT_EQ(frame()->GetMainWindow()->windowTitle().indexOf(QLatin1Char('\n')), -1);

    // Stored as read; the list still finds the technology by its name.
    CLayoutTechnology* technology = doc->GetLayout()->GetLayoutTechnology();
    ASSERT_NE(technology, nullptr);
    EXPECT_EQ(technology->GetSteelRecord().Name, "SAE\n\t1008");
    EXPECT_EQ(technology->GetSlabRecord().Name, "150x150\nmm\n/\n12\nm");
    EXPECT_EQ(technologies.GetWindowText(), "SAE 1008\nslow cooling");
    // The list entry has to equal the technology's name exactly, because the technology is found
    // through it. If the cleaned text "SAE 1008 slow cooling" were stored in the list, it would no
    // longer match the name with the line break.
    EXPECT_EQ(technologies.GetLBText(technologies.GetCurSel()), technology->GetName());
}

TEST_F(OneLineTextsTest, FileAndWindowNamesShowTheirAmpersandsInTheMenus)
{
    // In a menu a single '&' marks the mnemonic and "&&" shows one '&', so the names must arrive
    // doubled: "R&D" as "R&&D", and "A&&B" as "A&&&&B". The second case also checks that its line
    // break turns into a space along with the doubling.
    struct Case {
        const char* file;
        const char* recent;
        const char* window;
    };
    const Case cases[] = {
        {"R&D_WIRE.prj", "/R&&D_WIRE.prj", "Process: R&&D - Mill Layout"},
        {"A&&B\nC_WIRE.prj", "/A&&&&B C_WIRE.prj", "Process: A&&&&B C - Mill Layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Open(CopyOfShippedProcess(c.file, {}));
        ASSERT_NE(Process(), nullptr);
        QMenu* rolling = MenuNamed("&Rolling process");
        QMenu* windows = MenuNamed("&Windows");
        ASSERT_NE(rolling, nullptr);
        ASSERT_NE(windows, nullptr);
        const std::vector<std::string> recent =
            Entries(*rolling, ID_FILE_MRU_PROCESS1, ID_FILE_MRU_PROCESS1 + 3);
        ASSERT_FALSE(recent.empty());
        // The number's own '&' stays single because it is the mnemonic. Only the path after it is
        // doubled. The newest file stands first, so entry 0 is the one just opened.
        EXPECT_EQ(recent[0].substr(0, 3), "&1 ");
        // Only the end is compared, since the folders before the file name depend on where the
        // test data lies.
        EXPECT_TRUE(EndsWith(recent[0], c.recent)) << recent[0];
        EXPECT_EQ(Entries(*windows, CMainFrame::kWindowListFirst, CMainFrame::kWindowListFirst),
                  std::vector<std::string>{std::string("&1 ") + c.window});
        // The window is closed before the next case so that the next process is again the first in
        // the Windows menu and gets "&1 ".
        CloseAll();
    }
}

// A name that carries directions of its own (an override left open, right-to-left letters, marks,
// isolates it opens or closes) leaves the program's words around it as written wherever the program
// sets it into a text of its own: the window titles, the Windows menu, the main title, the status
// bar's material pane and the messages that quote it.
TEST_F(OneLineTextsTest, NamesWithDirectionsOfTheirOwnLeaveTheProgramsWordsAsWritten)
{
    for (const testsupport::DirectionalName& n : testsupport::DirectionalNames()) {
        SCOPED_TRACE(n.what);
        // The same name goes into the file name and into the steel's name, so one opened process
        // serves the titles and menus as well as the material pane.
        Open(CopyOfShippedProcess(n.name + "_WIRE.prj",
                                  {{"<Name>SAE 1008</Name>", "<Name>" + n.name + "</Name>"}}));
        plat::Document* report = app->OpenReportDocument(data + "/Database/ReportTemplateUK.rtf", true);
        ASSERT_NE(report, nullptr);
        // The report's working copy is named after the technology, with an ending of the program's.
        report->SetTitle(n.name + ".tmp");
        QMdiSubWindow* process = WindowEnding(" - Mill Layout");
        ASSERT_NE(process, nullptr);
        // The process has to be the active and maximized window, because the main title takes on a
        // child's title in brackets only while that child is maximized.
        Area()->setActiveSubWindow(process);
        process->showMaximized();
        ProcessEvents();
        QMenu* windows = MenuNamed("&Windows");
        ASSERT_NE(windows, nullptr);
        const std::vector<std::string> listed =
            Entries(*windows, CMainFrame::kWindowListFirst, CMainFrame::kWindowListFirst + 8);
        ASSERT_FALSE(listed.empty());
        QMenu* rolling = MenuNamed("&Rolling process");
        ASSERT_NE(rolling, nullptr);
        const std::vector<std::string> recent =
            Entries(*rolling, ID_FILE_MRU_PROCESS1, ID_FILE_MRU_PROCESS1 + 3);
        ASSERT_FALSE(recent.empty());
        // The words are the program's own pieces of a text, listed in the order they are written,
        // with the name left out. The name itself may read in its own direction.
        struct Place {
            const char* what;
            std::string text;
            std::vector<std::string> words;
        };
        const Place places[] = {
            {"process window", process->windowTitle().toStdString(), {"Process: ", " - Mill Layout"}},
            {"report window", ComposeChildFrameTitle(report, 0), {"Process: ", ".tmp", " - Report"}},
            {"Windows menu, the process", listed.front(), {"&1 ", "Process: ", " - Mill Layout"}},
            {"Windows menu, the report", listed.back(), {"&2 ", "Process: ", ".tmp", " - Report"}},
            {"recent processes", recent.front(), {"&1 ", "_WIRE.prj"}},
            {"main title",
             frame()->GetMainWindow()->windowTitle().toStdString(),
             {"Varosk", " - [Process: ", " - Mill Layout]"}},
            {"material pane", frame()->GetPaneText(1), {", carbon steels, steel with C < 0.06"}},
            {"message filled by number",
             plat::FormatString(61781, {n.name}),
             {" is not a process or layout file: the name of a process ends with _WIRE.prj or _BAR.prj, of a "
              "layout with _WIRE.lay or _BAR.lay."}},
            {"message quoting a path",
             plat::LoadStringFilled(62850, {"/home/her/Reports/" + n.name + ".doc"}),
             {"The file ", "/home/her/Reports/", ".doc", " has been changed since it was read or last saved here"}},
            {"message filled in order",
             plat::LoadStringFilled(61778, {n.name, "Pusher"}),
             {" was read only in part: it holds devices this program does not know (", "Pusher",
              "). Saving would lose them, so it is not saved over."}},
        };
        // These checks are not fatal, so one run reports all the places that fail for a name, and
        // CloseAll is still reached before the next name opens its windows.
        for (const Place& place : places)
            EXPECT_TRUE(testsupport::ReadsAsWritten(place.text, place.words)) << place.what;
        CloseAll();
    }
}

} // namespace
