// The window of a rolling process in the program: the shipped line opened as a process through its
// template, its title, menu, bars and status panes, the enabling of the process commands, the view's
// scroll area, pick modes, cursors and Escape, the double click that keeps or restores the layout,
// the printout, the chart kept while a calculation runs, and the commands that write files.

#include "AppTestSupport.h"

#include "app/ChildFrm.h"
#include "app/TextFormat.h"
#include "dialogs/NameDialogs.h"
#include "dialogs/ZorTableEx.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "devices/line/ui/TechnologyExchangeDialog.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "process/ui/ProcessView.h"
#include "process/ui/WaterboxSettingsDialog.h"

#include "devices/line/Descaler.h"
#include "materials/SlabRecord.h"
#include "platform/core/LocaleGuard.h"
#include "materials/SteelRecord.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutTechnology.h"
#include "model/Technology.h"
#include "settings/ZorSettings.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"
#include "platform/core/PrintfText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

// The document's run state, as a calculation sets it.
class CZorDocTestAccess {
public:
    // Stores the flag directly and starts no thread, so a test can change the layout itself while
    // the document counts as running. Both tests that set it to true set it back to false before
    // they end.
    static void SetRunning(CZorDoc& doc, bool running) { doc.m_running.store(running); }
};

using namespace apptest;

namespace {

// Gives a test the program already running with the shipped process open in an MDI window. The
// helpers go through the document at each call, because commands may replace objects that belong
// to it.
struct ProcessWindowTest : AppFixture {
    // Not owned. It points at the open process document and goes stale once that document is
    // closed or replaced, so tests that open another file look it up again.
    CZorDoc* doc = nullptr;
    std::string processPath;

    // The order counts: the application factory and the report template file have to be in place
    // before Start(). A failed ASSERT here makes the framework skip the test body, which is why
    // the tests use doc without checking it for null.
    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        WriteFile(data + "/Database/ReportTemplateUK.rtf", "{\\rtf1 }");
        ASSERT_TRUE(Start());
        processPath = data + "/Projects/WireRodMill_WIRE.prj";
        // The window gets its size before the process opens, so the view's client area does not
        // depend on a default window size.
        frame()->GetMainWindow()->resize(1000, 800);
        ASSERT_NE(app->OpenDocumentFile(processPath), nullptr) << ::testing::PrintToString(boxes.Texts());
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        ProcessEvents();
    }
    // Yields null when the first view is not a CZorView. The first test asserts that it is one.
    CZorView* view() const { return plat::DynamicDowncast<CZorView>(doc->GetFirstView()); }
    // Looked up at each call instead of being kept, since cancelling a dialog can put a copy of
    // the layout in place of the old object. Pointers to elements taken before such a command must
    // be fetched again.
    CLayout& layout() const { return *doc->GetLayout(); }
    bool Enabled(unsigned id) { return frame()->IsCommandEnabled(id); }
};

TEST_F(ProcessWindowTest, OpensThroughItsTemplateWithTitleMenuBarsAndPanes)
{
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Process: WireRodMill - Mill Layout");
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
    // 711 is 0x2C7. The expected value holds its lower eight bits, 0xC7, so bits 0, 1, 2, 6 and 7
    // are set.
    EXPECT_EQ(ShownBarMask(), 0xC7); // mask 711 of a process, the bars' bits
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, true));
    EXPECT_EQ(frame()->GetPaneText(4), "WIRE ROD");
    EXPECT_FALSE(frame()->GetPaneText(1).empty());
    // The list of technologies on the toolbar has one entry for each technology of the layout.
    EXPECT_EQ(frame()->GetTechnologyCombo().GetCount(), layout().GetTechnologyCount());
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(ProcessWindowTest, TechnologyExchangeRunsItsDialogAndCancelRestoresTheLayout)
{
    ASSERT_TRUE(Enabled(processcmd::kExchangeTechnologyData));
    // A full copy, compared later by content. Comparing addresses would not do, as Cancel may
    // leave a different object with the same content.
    const CLayout before(layout());
    ModalScript script;
    // The step is queued before the command runs, because RunCommand does not return until the
    // modal dialog is closed. The copy is made first so that Cancel has a change to undo.
    script.Then([](plat::DialogBase& dialog) {
        dialog.CheckDlgButton(935, 1); // slab dimensions
        dialog.DispatchCommand(887);   // Copy (into the last variant)
        dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kExchangeTechnologyData));
    // Shown() lists the resource ids of the dialogs in the order they opened, so this also proves
    // that no second dialog appeared.
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{31});
    EXPECT_TRUE(layout().IsEqual(before));
}

// The same edit is made twice, ended first by Cancel and then by OK. The comparison between the
// two runs shows that Cancel dropped the name, and the check after the second that OK kept it.
TEST_F(ProcessWindowTest, ModifySlabTakesTheProcessSlabOnOkOnly)
{
    ASSERT_TRUE(Enabled(processcmd::kModifySlab));
    const CLayout before(layout());
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(1492, "renamed");
        dialog.DispatchCommand(IDCANCEL);
    });
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(1492, "renamed");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifySlab));
    EXPECT_TRUE(layout().IsEqual(before));
    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifySlab));
    EXPECT_EQ(layout().GetLayoutTechnology()->GetSlabRecord().Name, "renamed");
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{16, 16}));
}

// A command that changes what a status pane shows of the process leaves the pane showing it.
TEST_F(ProcessWindowTest, StatusPanesFollowTheCommandsThatChangeWhatTheyShow)
{
    ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodGrades_WIRE.prj"), nullptr);
    // Opening the second process replaced the first, so the pointer set in SetUp must be renewed
    // before it is used.
    doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    ASSERT_NE(doc, nullptr);
    ProcessEvents();
    ASSERT_EQ(frame()->GetPaneText(2), "150x150 mm / 12 m");
    // rfind(text, 0) looks at position 0 only, so a result of 0 means "starts with". The rest of
    // the pane's text is left open.
    ASSERT_EQ(frame()->GetPaneText(1).rfind("SAE 1008, ", 0), 0u) << frame()->GetPaneText(1);
    struct Case {
        const char* command;
        unsigned id;
        std::function<void(plat::DialogBase&)> edit;
        // Pane 1 begins with the steel grade, pane 2 holds the slab's name and pane 3 the name of
        // the layout.
        int pane;
        const char* shown; // the pane's text, or its start
    };
    // The cases run one after another on the same open process and their changes add up. Each
    // checks a different pane, so an earlier edit does not disturb a later check.
    const Case cases[] = {
        {"Modify Slab: the length 12 -> 13 m", processcmd::kModifySlab,
         [](plat::DialogBase& dialog) {
             dialog.SetDlgItemText(33002, "13");
             // Setting the text from code does not emit editingFinished in Qt, so the signal is
             // sent by hand. It makes the dialog rebuild the slab's name from the new length,
             // which the next line checks before OK.
             Q_EMIT dialog.ControlAs<QLineEdit>(33002)->editingFinished();
             EXPECT_EQ(dialog.GetDlgItemText(1492), "150x150 mm / 13 m");
             dialog.DispatchCommand(IDOK);
         },
         2, "150x150 mm / 13 m"},
        {"Exchange Technology data: the material of the second grade", processcmd::kExchangeTechnologyData,
         [](plat::DialogBase& dialog) {
             // The material goes from the second entry to the first, whose grade the pane shows,
             // so the start of pane 1 changes from "SAE 1008, " to "C72D2, ".
             dialog.ControlAs<QComboBox>(CDlgTechnologyExchangeEx::IDC_SOURCE)->setCurrentIndex(1);
             dialog.ControlAs<QComboBox>(CDlgTechnologyExchangeEx::IDC_TARGET)->setCurrentIndex(0);
             dialog.CheckDlgButton(CDlgTechnologyExchangeEx::IDC_MATERIAL, 1);
             dialog.DispatchCommand(CDlgTechnologyExchangeEx::IDC_COPY);
             dialog.DispatchCommand(IDOK);
         },
         1, "C72D2, "},
        {"Save active Layout under another name", processcmd::kSaveActiveLayout,
         [](plat::DialogBase& dialog) {
             dialog.SetDlgItemText(CDlgRename::IDC_NAME, "Renamed");
             dialog.DispatchCommand(IDOK);
         },
         3, "Renamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ModalScript script;
        script.Then(c.edit);
        ASSERT_TRUE(frame()->RunCommand(c.id));
        // Fails when the command opened no dialog and the queued step was left over. Without it a
        // command that did nothing would be noticed only through the pane.
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
        EXPECT_EQ(frame()->GetPaneText(c.pane).rfind(c.shown, 0), 0u) << frame()->GetPaneText(c.pane);
    }
}

TEST_F(ProcessWindowTest, LayoutTableKeepsItsEditsOnOkOnly)
{
    ASSERT_TRUE(Enabled(processcmd::kLayoutTable));
    const CLayout before(layout());
    ModalScript script;
    // Two steps are queued, for the Cancel run and then the OK run. The ending is captured by
    // value because the loop variable is gone by the time the dialogs open.
    for (unsigned ending : {unsigned(IDCANCEL), unsigned(IDOK)})
        script.Then([ending](plat::DialogBase& dialog) {
            auto& table = *dialog.ControlAs<plat::Grid>(1002);
            // EditCell returns "-" when the table takes the value without a message.
            EXPECT_EQ(dlgtest::EditCell(table, 2, 2, "2500"), "-"); // the furnace's distance
            dialog.DispatchCommand(ending);
        });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kLayoutTable));
    EXPECT_TRUE(layout().IsEqual(before));
    ASSERT_TRUE(frame()->RunCommand(processcmd::kLayoutTable));
    // Cancel put a copy of the layout in place: the furnace is looked up again.
    CLayoutElement* furnace = layout().GetChild(0);
    // The distance typed for the furnace is stored in its last child, as that element's own roller
    // length.
    CLayoutElement* roller = furnace->GetChild(furnace->GetChildCount() - 1);
    // The layout holds a thousandth of the number typed in the table: 2500 becomes 2.5.
    EXPECT_DOUBLE_EQ(roller->GetOwnRollerLength(), 2.5);
    // OK has to renew the backup too. A double click on empty space restores the layout from it,
    // and an old backup would then throw the edits away.
    EXPECT_TRUE(doc->GetBackupLayout()->IsEqual(layout()));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{792, 792}));
}

TEST_F(ProcessWindowTest, FurnaceConditionsKeepTheirEditsOnOkOnly)
{
    ASSERT_TRUE(Enabled(processcmd::kFurnaceConditions));
    CSlabDbRecord& slab = layout().GetLayoutTechnology()->GetSlabRecord();
    const double centre = slab.TempCentre;
    const double surface = slab.TempSurface;
    const CLayout before(layout());
    ModalScript script;
    for (unsigned ending : {unsigned(IDCANCEL), unsigned(IDOK)})
        script.Then([ending](plat::DialogBase& dialog) {
            auto& table = *dialog.ControlAs<plat::Grid>(1683);
            // The table refuses a temperature out of its range and takes one inside it.
            EXPECT_NE(dlgtest::EditCell(table, 2, 1, "1500"), "-");
            // Ends the refused edit before the same cell is edited again.
            dlgtest::CancelEditor(table);
            EXPECT_EQ(dlgtest::EditCell(table, 2, 1, "1111"), "-");
            // Column 0 is the X of the point and column 1 its Y. Both edits go to the same row, so
            // together they make the point (40, 1111).
            EXPECT_EQ(dlgtest::EditCell(table, 2, 0, "40"), "-");
            dialog.SetDlgItemText(1201, "350"); // grain size
            dialog.SetDlgItemText(1202, "3.5"); // scale loss
            dialog.DispatchCommand(ending);
        });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kFurnaceConditions));
    EXPECT_TRUE(layout().IsEqual(before));
    ASSERT_TRUE(frame()->RunCommand(processcmd::kFurnaceConditions));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{909, 909}));
    // One message for each of the two runs, both caused by 1500, which lies above the limit of
    // 1400. The accepted values 1111 and 40 add none.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(2, "Write number from 700 to 1400."));
    EXPECT_DOUBLE_EQ(layout().GetLayoutTechnology()->GetSteelRecord().GrainSize, 350.0);
    EXPECT_DOUBLE_EQ(slab.ScaleLoss, 3.5);
    // Asserted before the indexing below, since an access past the end of the vector would be
    // undefined.
    ASSERT_GE(slab.TemperaturesHead.size(), 3u);
    // Table row 2 is the point with index 1, because row 0 is not a data row.
    EXPECT_EQ(slab.TemperaturesHead[1]->X(), 40.0);
    EXPECT_EQ(slab.TemperaturesHead[1]->Y(), 1111.0);
    // The furnace-exit temperatures pass through untouched.
    EXPECT_DOUBLE_EQ(slab.TempCentre, centre);
    EXPECT_DOUBLE_EQ(slab.TempSurface, surface);
    EXPECT_TRUE(doc->GetBackupLayout()->IsEqual(layout()));
    // Saved and read again, the process holds the edits.
    const std::string path = data + "/furnace_conditions.prj";
    // The round trip shows that the edited points are part of what is written to the file and not
    // just of the layout in memory.
    ASSERT_TRUE(layout().SaveToFile(path));
    CLayout reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(path));
    EXPECT_TRUE(reloaded.IsEqual(layout()));
    EXPECT_EQ(reloaded.GetLayoutTechnology()->GetSlabRecord().TemperaturesHead[1]->Y(), 1111.0);
}

TEST_F(ProcessWindowTest, ValidationItemsOfTheProcessOpenSlabAndFurnaceDialogs)
{
    struct Case {
        int action;
        unsigned dialog;
    };
    const Case cases[] = {{CInfoTechnologyLayout::kActionSlab, 16},
                          {CInfoTechnologyLayout::kActionFurnaceConditions, 909}};
    for (const Case& c : cases) {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDCANCEL); });
        CInfoTechnologyLayout item(&layout(), 1, std::string("item"), c.action);
        // Opening the place of a validation item leads to the same dialogs, 16 and 909, as the
        // Modify Slab and Furnace Conditions commands. The step has to be queued first, as the
        // call returns only after the dialog is closed.
        item.OpenPlace();
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{c.dialog}) << c.action;
    }
}

TEST_F(ProcessWindowTest, CommandStates)
{
    // The dialogs the program's start-up installs (the test main does not); some commands are
    // enabled only while their dialog is there.
    const ScopedProcessDialogs dialogs;
    struct Case {
        unsigned id;
        bool enabled;
    };
    // The states expected right after opening, with no calculation run. A test that computes first
    // would find other values for the commands that show results.
    const Case cases[] = {
        {processcmd::kSaveProcess, true},
        {processcmd::kMeasuringPoints, true},
        {processcmd::kComputeTemperaturesOnly, true},
        {processcmd::kModifyLayout, true},
        {processcmd::kFocusMainWindow, true},
        {processcmd::kDisplayProperties, false},   // nothing computed yet
        {processcmd::kDisplayCrossSection, false}, // nor a cross-section
        {processcmd::kCloseAllResults, false},     // no result window
        {processcmd::kRollerConveyorSettings, true},
        {processcmd::kDatabaseOfTechnologies, true},
        {processcmd::kImportRollingParameters, true},
        {processcmd::kFurnaceConditions, true},
        {ID_SLAB_DATABASE, true},
        {ID_MATERIAL_DATABASE, true},
        {ID_NEW_PROCESS, true},
        {ID_OPEN_PROCESS, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), c.enabled) << c.id;
}

// "Water box settings" from the process window: the main frame edits the program's tables. A change
// is written to the settings file and puts the finished results of the process out of date; Cancel
// and an OK without a change keep them.
TEST_F(ProcessWindowTest, WaterBoxSettingsChangeDropsTheFinishedResults)
{
    const ScopedProcessDialogs dialogs;
    ASSERT_TRUE(Enabled(ID_WATERBOX_SETTINGS));
    CZorSettings& settings = app->GetSettings();
    // Goes through the settings at each call, so it reads the constant from the tables in force at
    // that moment, even if the dialog has replaced them.
    auto k1 = [&settings] {
        return settings.GetWaterboxSettings().GetCoolingParameters(0)->FindCoolingTable(0, 0, 0.1)->GetConstant(0);
    };
    const double shipped = k1();
    struct Case {
        const char* name;
        std::string k1;
        unsigned ending;
        double expectedK1;
        int expectedFinished;
    };
    // The case that changes the value comes last, because the two before it expect the shipped
    // constant to be still in force.
    const Case cases[] = {
        {"cancelled", "3", IDCANCEL, shipped, 1},
        {"nothing changed", plat::Printf("%g", shipped), IDOK, shipped, 1},
        {"changed", "3", IDOK, 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks the results as finished without computing any. It is set anew for each case, so
        // that a case does not depend on what the one before left.
        doc->SetFinished(1);
        ModalScript script;
        script.Then([&c](plat::DialogBase& dialog) {
            // The cast is to a reference, so it throws if another dialog opens, instead of going
            // on with a null pointer.
            auto& d = dynamic_cast<CDlgWaterboxSettings&>(dialog);
            EXPECT_EQ(dlgtest::EditCell(*d.GetCoolingTable(), 1, 2, c.k1), "-");
            dialog.DispatchCommand(c.ending);
        });
        EXPECT_TRUE(frame()->RunCommand(ID_WATERBOX_SETTINGS));
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{CDlgWaterboxSettings::IDD});
        EXPECT_EQ(k1(), c.expectedK1);
        EXPECT_EQ(doc->IsFinished(), c.expectedFinished);
    }
    // Read into a separate object from the path the settings name. Equality with the settings in
    // memory shows that the last case reached the disk.
    CWaterboxCoolingSettings saved;
    ASSERT_TRUE(saved.LoadFromFile(settings.GetWaterboxSettingsPath()));
    EXPECT_TRUE(saved.IsEqual(settings.GetWaterboxSettings()));
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(ProcessWindowTest, ScrollAreaOfAtLeast200By200)
{
    view()->OnUpdate(nullptr, 0, nullptr);
    const CMainLayoutRow& row = *doc->GetMainLayoutRow();
    // The width is the right edge of the row and the height the bottom of its first element plus
    // 50, neither below 200. A right edge of 150 would give 200, and a bottom of 170 would give
    // 170 + 50 = 220.
    EXPECT_EQ(view()->GetTotalSize().width(), std::max(row.GetRight(), 200));
    EXPECT_EQ(view()->GetTotalSize().height(), std::max(row.GetFirstElementBottom() + 50, 200));
    // A line of the furnace alone is smaller than that.
    while (layout().GetChildCount() > 1)
        layout().RemoveChildAt(layout().GetChildCount() - 1);
    // The scroll area follows the layout when the view is updated, so the call is needed after the
    // children are removed.
    view()->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view()->GetTotalSize(), QSize(200, 200));
}

TEST_F(ProcessWindowTest, PickModesTheirCursorsAndEscape)
{
    struct Case {
        unsigned command;
        unsigned cursor;
    };
    const Case cases[] = {{processcmd::kMeasuringPoints, 578},
                          {processcmd::kModifyLayout, 576},
                          {processcmd::kModifyHtcTemplates, 543}};
    QWidget* client = view()->GetClientWidget();
    ASSERT_NE(client, nullptr);
    for (const Case& c : cases) {
        ASSERT_TRUE(frame()->RunCommand(c.command));
        // The cursor id tells which pick mode is on, and 0 stands for none.
        EXPECT_EQ(view()->GetPickCursorId(), c.cursor);
        // Qt reports BitmapCursor for a cursor made from a picture, so this shows that the widget
        // really carries the mode's own cursor and that the id is not just stored.
        EXPECT_EQ(client->cursor().shape(), Qt::BitmapCursor);
        QTest::keyClick(client, Qt::Key_Escape);
        EXPECT_EQ(view()->GetPickCursorId(), 0u);
        EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
    }
    // Escape without a pick mode changes nothing.
    const CLayout before(layout());
    QTest::keyClick(client, Qt::Key_Escape);
    EXPECT_TRUE(layout().IsEqual(before));
    // Also covers the loop above: entering and leaving the pick modes did not mark the process as
    // modified.
    EXPECT_FALSE(doc->IsModified());
    // A list of the toolbars ends the pick mode of the active process window.
    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifyLayout));
    ASSERT_TRUE(frame()->RunCommand(ID_CANCEL_PICK_MODE));
    EXPECT_EQ(view()->GetPickCursorId(), 0u);
}

TEST_F(ProcessWindowTest, DoubleClickOnEmptySpaceRestoresTheBackupAndKeepsThePickMode)
{
    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifyLayout));
    const CLayout before(layout());
    // The point (2, 2) lies in the corner of the view, clear of the drawn devices.
    view()->OnLButtonDblClk(MK_LBUTTON, QPoint(2, 2));
    EXPECT_TRUE(layout().IsEqual(before));
    EXPECT_TRUE(doc->GetBackupLayout()->IsEqual(before));
    EXPECT_EQ(view()->GetPickCursorId(), 576u);
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(ProcessWindowTest, DoubleClickOnADeviceOpensItsDialogAndKeepsItOnOkOnly)
{
    // Updates the view before the element's coordinates are read, since the click point is
    // computed from them.
    view()->OnUpdate(nullptr, 0, nullptr);
    CLayoutElement* device = layout().GetChild(1);
    ASSERT_EQ(device->GetTypeName(), "Descaler");
    // The element's coordinates belong to the whole drawing, while the mouse handler expects a
    // point in the visible area, so the scroll position is taken off. With edges 100 and 140 and a
    // scroll of 30 the click is at 120 - 30 = 90. The point is a plain value and stays usable
    // after Cancel, when the element pointer may not be.
    const QPoint inside = QPoint((device->GetX() + device->GetRight()) / 2, (device->GetTop() + device->GetBottom()) / 2) -
                          view()->GetScrollPosition();
    struct Case {
        unsigned pickMode; // 0: none
        unsigned dialog;
        unsigned edit; // an edit of the dialog
    };
    // The technology dialog, or in the layout pick mode the layout dialog.
    const Case cases[] = {{0, 1211, 0}, {processcmd::kModifyLayout, 331, 1016}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        if (c.pickMode) {
            ASSERT_TRUE(frame()->RunCommand(c.pickMode));
        }
        const CLayout before(layout());
        ModalScript script;
        script.ThenCancel();
        view()->OnLButtonDblClk(MK_LBUTTON, inside);
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{c.dialog});
        EXPECT_TRUE(layout().IsEqual(before));
        // Runs for the layout dialog only. It opens at the same point again, which also shows that
        // the pick mode outlived the Cancel before.
        if (c.edit) {
            script.Then([&c](plat::DialogBase& dialog) {
                dialog.SetDlgItemText(c.edit, "1234");
                dialog.DispatchCommand(IDOK);
            });
            view()->OnLButtonDblClk(MK_LBUTTON, inside);
            EXPECT_FALSE(layout().IsEqual(before));
            EXPECT_TRUE(doc->GetBackupLayout()->IsEqual(layout()));
        }
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    }
}

TEST_F(ProcessWindowTest, InGermanDeviceDialogsShowACommaAndProcessDialogsAPoint)
{
    const QLocale german("de_DE");
    // Skips where the installed locale data gives no decimal comma, since the texts expected below
    // could not appear.
    if (german.decimalPoint() != QChar(','))
        GTEST_SKIP() << "no German locale";
    // Holds to the end of the test and then puts the earlier locale back.
    plat::ScopedUserLocale user(german);
    view()->OnUpdate(nullptr, 0, nullptr);
    auto* descaler = dynamic_cast<CDescaler*>(layout().GetChild(1));
    ASSERT_NE(descaler, nullptr);
    descaler->SetLength(1.2345);
    layout().GetLayoutTechnology()->GetSlabRecord().ScaleLoss = 2.5;
    // The two values were set directly on the layout, not through a command, so the backup does
    // not have them yet. Without this call, a restore from the backup would bring the old values
    // back before the second dialog shows them.
    doc->BackupLayout();
    std::vector<std::string> texts;
    ModalScript script;
    // The steps follow the order of the commands below: field 1016 belongs to the descaler's
    // layout dialog and field 1202 to the furnace conditions.
    for (unsigned id : {1016u, 1202u})
        script.Then([&texts, id](plat::DialogBase& dialog) {
            texts.push_back(dialog.GetDlgItemText(id));
            dialog.DispatchCommand(IDCANCEL);
        });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifyLayout));
    const QPoint inside = QPoint((descaler->GetX() + descaler->GetRight()) / 2,
                                 (descaler->GetTop() + descaler->GetBottom()) / 2) -
                          view()->GetScrollPosition();
    view()->OnLButtonDblClk(MK_LBUTTON, inside);
    ASSERT_TRUE(frame()->RunCommand(processcmd::kFurnaceConditions));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{331, 909}));
    // The length 1.2345 is shown times a thousand, as 1234,5 with the user's comma. The scale loss
    // of 2.5 keeps its point in the process dialog.
    EXPECT_EQ(texts, (std::vector<std::string>{"1234,5", "2.5"}));
    // Both leave the program's own point behind them.
    EXPECT_EQ(plat::DisplayLocale().decimalPoint(), QChar('.'));
}

TEST_F(ProcessWindowTest, ClickSelectsTheDeviceUnderIt)
{
    view()->OnUpdate(nullptr, 0, nullptr);
    const CLayoutElement* device = layout().GetChild(1);
    const QPoint inside((device->GetX() + device->GetRight()) / 2,
                        (device->GetTop() + device->GetBottom()) / 2);
    view()->OnLButtonDown(MK_LBUTTON, inside - view()->GetScrollPosition());
    // Compares addresses, so the click must have selected this very element and not an equal one.
    EXPECT_EQ(layout().FindSelected(), device)
        << device->GetTypeName() << " " << inside.x() << "," << inside.y();
    // The tool tip names the device in full (its drawn name may be cut), nothing over empty space.
    EXPECT_EQ(view()->GetToolTipText(inside - view()->GetScrollPosition()), device->GetName());
    // A point far outside the drawing hits no device and gives an empty text.
    EXPECT_EQ(view()->GetToolTipText(QPoint(-1000, -1000)), "");
}

TEST_F(ProcessWindowTest, PrintoutFillsTheBoxOfThePage)
{
    // The picture serves only as something to draw on. The checks read the mapping that OnPrint
    // leaves in the DC, not the pixels.
    QImage page(1000, 2000, QImage::Format_ARGB32);
    QPainter painter(&page);
    plat::DC dc(painter);
    plat::PrintInfo info;
    info.rectDraw = QRect(0, 0, 1000, 2000);
    view()->OnPrint(dc, info);
    const QSize client = view()->GetClientRect().size();
    // A tenth of the page stays free on each side: 1000 / 10 = 100 from the left and 2000 / 10 =
    // 200 from the top.
    EXPECT_EQ(dc.GetMapping().LPtoDP(QPoint(0, 0)), QPoint(100, 200));
    // The right edge of the client area lands at 1000 - 100 = 900, so the client width is scaled
    // to 800 device units. The height is not checked.
    EXPECT_EQ(dc.GetMapping().LPtoDP(QPoint(client.width(), 0)).x(), 900);
}

TEST_F(ProcessWindowTest, WhileACalculationRunsTheViewShowsItsLastImage)
{
    QWidget* client = view()->GetClientWidget();
    // Grabbing paints the widget, so a picture of the whole line exists before the run state is
    // set.
    const QImage before = client->grab().toImage();
    const QSize total = view()->GetTotalSize();
    CZorDocTestAccess::SetRunning(*doc, true);
    // The worker may change the layout at any time: nothing of it is read.
    while (layout().GetChildCount() > 1)
        layout().RemoveChildAt(layout().GetChildCount() - 1);
    view()->OnUpdate(nullptr, 0, nullptr);
    // With the furnace alone an update would shrink the area to 200 by 200. The old size shows
    // that the update did not read the layout.
    EXPECT_EQ(view()->GetTotalSize(), total);
    EXPECT_EQ(client->grab().toImage(), before);
    // A click looks for a device in the layout as well, so it must select nothing while the
    // calculation runs.
    view()->OnLButtonDown(MK_LBUTTON, QPoint(50, 50));
    EXPECT_EQ(layout().FindSelected(), nullptr);
    CZorDocTestAccess::SetRunning(*doc, false);
    // Once the flag is cleared the same update reads the layout again, and the picture shows the
    // line without the removed devices.
    view()->OnUpdate(nullptr, 0, nullptr);
    EXPECT_NE(client->grab().toImage(), before);
}

TEST_F(ProcessWindowTest, AViewGrownDuringACalculationShowsBackgroundBesideItsLastImage)
{
    // Windows over the view closed, or the view was maximized, while the worker owned the layout:
    // what the kept picture does not cover is the window's background, not old pixels.
    QWidget* client = view()->GetClientWidget();
    // The result is not needed. The call makes the view paint once, so that it has an image to
    // keep before the run starts.
    client->grab();
    CZorDocTestAccess::SetRunning(*doc, true);
    QWidget* window = view()->GetParentFrame()->GetWidget();
    window->resize(window->size() + QSize(300, 200));
    // Lets the resize reach the view before it is grabbed.
    ProcessEvents();
    const QImage grown = client->grab().toImage();
    // Five pixels from the lower right corner lies well inside the 300 by 200 added, so the kept
    // image does not cover it.
    const QColor background = grown.pixelColor(grown.width() - 5, grown.height() - 5);
    EXPECT_EQ(background, QColor(Qt::white)) << background.name().toStdString();
    CZorDocTestAccess::SetRunning(*doc, false);
}

TEST_F(ProcessWindowTest, SaveActiveLayoutWritesTheLayoutWithoutTechnologies)
{
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "Saved");
    ASSERT_TRUE(frame()->RunCommand(processcmd::kSaveActiveLayout));
    EXPECT_TRUE(script.Done());
    const std::string path = data + "/Layouts/Saved_WIRE.lay";
    CLayout saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    // The file leaves out the technologies and the HTC groups, while the checks below show that
    // the open process still has its own.
    EXPECT_EQ(saved.GetTechnologyCount(), 0);
    EXPECT_EQ(saved.GetHtcGroupCount(), 0);
    EXPECT_GT(layout().GetTechnologyCount(), 0);
    EXPECT_GT(layout().GetHtcGroupCount(), 0);

    // An existing file is rewritten only after Yes.
    script.ThenText(CDlgRename::IDC_NAME, "Saved");
    // The answer is set before the command, because the question is asked while the command runs.
    boxes.Answer(IDNO);
    std::filesystem::remove(path);
    WriteFile(path, "kept");
    ASSERT_TRUE(frame()->RunCommand(processcmd::kSaveActiveLayout));
    // "kept" is four bytes long, so a size of 4 shows that the file was not written over.
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    // The question names the file (no field left unfilled).
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "File " + path + " already exists! Rewrite it ?");

    // A loop of links under the name cannot be looked at: it is left as it is, with the reason.
    std::filesystem::remove(path);
    // The two links point at each other: Saved_WIRE.lay to Saved-partner and back. Relative
    // targets are resolved from the folder of the link, so the bare names are enough.
    std::filesystem::create_symlink("Saved-partner", path);
    std::filesystem::create_symlink("Saved_WIRE.lay", data + "/Layouts/Saved-partner");
    script.ThenText(CDlgRename::IDC_NAME, "Saved");
    // Drops the question recorded above, so that the count below covers this attempt alone.
    boxes.Clear();
    ASSERT_TRUE(frame()->RunCommand(processcmd::kSaveActiveLayout));
    EXPECT_TRUE(script.Done());
    // is_symlink looks at the link itself without following it, so it also works on a loop.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts().back().find(
                  std::make_error_code(std::errc::too_many_symbolic_link_levels).message()),
              std::string::npos)
        << boxes.Texts().back();
}

TEST_F(ProcessWindowTest, RenameToItsOwnNameLeavesOneFile)
{
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "WireRodMill");
    boxes.Answer(IDYES); // replace the file of that name: its own
    ASSERT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
    // Under its own name the old path and the new one are the same file. Removing the old file
    // after the save would delete the only copy.
    EXPECT_TRUE(std::filesystem::exists(processPath));
    EXPECT_EQ(doc->GetPathName(), processPath);

    script.ThenText(CDlgRename::IDC_NAME, "Other");
    ASSERT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
    // Under a different name the old file has to go, and the process lives on as Other_WIRE.prj.
    // The title keeps the suffix but not the extension.
    EXPECT_FALSE(std::filesystem::exists(processPath));
    EXPECT_TRUE(std::filesystem::exists(data + "/Projects/Other_WIRE.prj"));
    EXPECT_EQ(doc->GetTitle(), "Other_WIRE");
    EXPECT_TRUE(script.Done());
}

TEST_F(ProcessWindowTest, TechnologyListSelectsByName)
{
    // Kept as a copy of the text, so it does not depend on what duplicating does to the
    // technologies.
    const std::string first = layout().GetCurrentTechnology()->GetName();
    doc->OnDuplicateTechnology();
    // The shipped process holds one technology. The duplicate is added after it at index 1 and
    // becomes the current one.
    ASSERT_EQ(layout().GetTechnologyCount(), 2);
    ASSERT_EQ(layout().GetCurrentTechnologyIndex(), 1);
    plat::ComboBoxRef combo = frame()->GetTechnologyCombo();
    ASSERT_EQ(combo.GetCount(), 2);

    // A choice in the list makes that technology current.
    auto* list = dynamic_cast<CToolBarWindow*>(frame()->GetToolBarEx(IDR_TECHNOLOGY_MANAGER_BAR))->GetCombo();
    list->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so it
    // is emitted by hand.
    emit list->activated(0);
    EXPECT_EQ(layout().GetCurrentTechnologyIndex(), 0);
    EXPECT_EQ(layout().GetCurrentTechnology()->GetName(), first);
    // The active one again, or a name the process does not hold, changes nothing.
    EXPECT_EQ(SelectTechnologyByName(*doc, first), 1);
    EXPECT_EQ(layout().GetCurrentTechnologyIndex(), 0);
    EXPECT_EQ(SelectTechnologyByName(*doc, "no such technology"), 0);
    EXPECT_EQ(layout().GetCurrentTechnologyIndex(), 0);
    EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(ProcessWindowTest, ClosingAModifiedProcessAsks)
{
    // The change is made on the layout itself, without a command, and closing still has to notice
    // it.
    layout().SetDescription("changed");
    boxes.Answer(IDCANCEL);
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u) << ::testing::PrintToString(boxes.Texts());
    // The flags also carry bits for the icon and the default button. The mask leaves the set of
    // buttons.
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    ASSERT_NE(frame()->FindDocument("CZorDoc"), nullptr);
    boxes.Answer(IDNO);
    // The second attempt is answered with No, so the window closes without saving. From here on
    // doc points to a document that is gone and must not be used.
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    EXPECT_EQ(frame()->FindDocument("CZorDoc"), nullptr);
}

TEST_F(ProcessWindowTest, ShippedProcessesOpenThroughTheirTemplate)
{
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/Projects")) {
        const std::string file = entry.path().string();
        if (!EndsWith(file, "_WIRE.prj") && !EndsWith(file, "_BAR.prj"))
            continue;
        SCOPED_TRACE(file);
        // Clears the messages for each file, so that one shown for an earlier process is not
        // counted against this one.
        boxes.Clear();
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        // It replaced the process before (its report template lies open beside it, hidden).
        const std::vector<plat::Document*> docs = app->GetDocuments();
        // Counts by type, because the list of open documents also holds the report.
        EXPECT_EQ(std::count_if(docs.begin(), docs.end(),
                                [](plat::Document* d) { return dynamic_cast<CZorDoc*>(d) != nullptr; }),
                  1);
        EXPECT_EQ(doc->GetPathName(), file);
        EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
        EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, true));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
        ++opened;
    }
    // Without this the test would pass on a folder that holds no matching file.
    EXPECT_GT(opened, 0);
}

} // namespace
