// No command does nothing in silence: a command that cannot do what it is for, in a state the user
// brought about, says why. A greyed one says it in the status bar (the prompt of its button and menu
// item, and the word its key leaves there); an enabled one in a message when it is chosen; one whose
// work no window shows (a graph put into a report behind the others) in the status bar afterwards.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "dialogs/NameDialogs.h"

#include "platform/core/Strings.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "results/CrossSectionTableView.h"

#include "model/ElementKind.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <filesystem>
#include <functional>

using namespace apptest;

namespace {

struct SilentCommandsTest : ProgramWithResultsFixture {
    CZorDoc* doc = nullptr;

    void SetUp() override
    {
        ProgramWithResultsFixture::SetUp();
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
        frame()->GetMainWindow()->resize(1400, 1000);
    }
    void TearDown() override
    {
        ProgramWithResultsFixture::TearDown();
        SetAusteniteWarning(nullptr);
        CZorDoc::SetCalculationMode(kModeProperties);
    }

    // The shipped wire-rod process (two technologies, one heat-transfer set), just opened, with the
    // report template in place and no report of an earlier run.
    void Fresh()
    {
        CloseAll();
        WriteFile(app->GetReportTemplatePath(), "{\\rtf1 }");
        std::filesystem::remove_all(data + "/Reports");
        std::filesystem::create_directories(data + "/Reports");
        CZorDoc::SetCalculationMode(kModeProperties);
        Open(data + "/Projects/WireRodGrades_WIRE.prj");
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        boxes.Clear();
    }
    void Run(unsigned command)
    {
        ASSERT_TRUE(frame()->RunCommand(command));
        ProcessEvents();
        ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
    }
    // A run that writes the report, the report opened in front of its windows.
    void ReportOpen()
    {
        Run(processcmd::kComputeTemperaturesOnly);
        ASSERT_TRUE(std::filesystem::exists(doc->GetReportPath()));
        ASSERT_TRUE(frame()->RunCommand(processcmd::kReport));
        ProcessEvents();
        ASSERT_NE(frame()->FindDocument("CReportDoc"), nullptr);
    }
    // The Layout Manager in front, on the process's layout or, with no process, on none.
    CLayoutDoc* LayoutManager()
    {
        EXPECT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
        ProcessEvents();
        auto* manager = dynamic_cast<CLayoutDoc*>(frame()->FindDocument(kLayoutDoc));
        EXPECT_NE(manager, nullptr);
        return manager;
    }
    // The device of the Layout Manager's layout of the kind, alone selected.
    void SelectDevice(CLayoutDoc& manager, ElementKind kind)
    {
        CLayout& layout = manager.GetLayout();
        if (CLayoutElement* selected = layout.FindSelected())
            selected->SetSelected(0);
        for (int i = 0; i < layout.GetChildCount(); ++i) {
            if (layout.GetChild(i)->IsOfKind(kind)) {
                layout.GetChild(i)->SetSelected(1);
                return;
            }
        }
        ADD_FAILURE() << "no device of kind " << static_cast<int>(kind);
    }
    // A new wire-rod layout in the Layout Manager: its furnace alone, no file yet.
    void NewLayout()
    {
        LayoutManager();
        ASSERT_TRUE(frame()->RunCommand(ID_NEW_WIRE_LAYOUT));
        ProcessEvents();
    }
    // A cross-section run, its table in front.
    void CrossSectionTable()
    {
        Run(processcmd::kComputeCrossSection);
        for (plat::View* view : doc->GetViews()) {
            if (plat::DynamicDowncast<CZorCrossSectionTableView>(view)) {
                view->GetParentFrame()->ActivateFrame();
                ProcessEvents();
                return;
            }
        }
        ADD_FAILURE() << "no cross-section table";
    }
    void NoProcess()
    {
        CloseAll();
        doc = nullptr;
    }
    // The command's toolbar button, else its item in the menus of the active window (as they are
    // about to be shown).
    QAction* ItemOf(unsigned command) const
    {
        for (QToolBar* bar : frame()->GetMainWindow()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->data().toUInt() == command)
                    return action;
            }
        }
        for (QAction* top : frame()->GetMainWindow()->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->data().toUInt() == command)
                    return action;
            }
        }
        return nullptr;
    }
};

constexpr unsigned kPrint = 57607;
constexpr unsigned kPrintPreview = 57609;
constexpr unsigned kRollerConveyor = 32790;
constexpr unsigned kThermoRoller = 32793;

// How a command says why it did not do its work.
enum class Says {
    Greyed,  // disabled, with the reason as its prompt and as its key's word
    Message, // enabled; choosing it shows the reason in a message
    Told,    // enabled and done; the status bar tells what became of it
};

TEST_F(SilentCommandsTest, EveryCommandThatCannotDoItsWorkSaysWhy)
{
    using T = SilentCommandsTest;
    struct Row {
        unsigned command;
        const char* state;
        std::function<void(T&)> bringAbout;
        Says says;
        unsigned text;
        // The dialog the command opens, answered as the user does; none when it opens none.
        ModalScript::Step answer = nullptr;
    };
    // The name emptied and OK in the name dialog: the dialog says why it stays open, then Cancel.
    const ModalScript::Step emptyName = [](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CDlgRename::IDC_NAME, "");
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        dialog.DispatchCommand(IDCANCEL);
    };
    const Row rows[] = {
        {processcmd::kReport, "a process just opened", [](T&) {}, Says::Message, 62960},
        {processcmd::kReport, "the report is the active window", [](T& t) { t.ReportOpen(); }, Says::Greyed,
         62969},
        {processcmd::kReport, "a cross-section run after the report of a temperatures run",
         [](T& t) {
             t.Run(processcmd::kComputeTemperaturesOnly);
             t.Run(processcmd::kComputeCrossSection);
         },
         Says::Greyed, 62961},
        {processcmd::kReport, "a cross-section run and no report of another",
         [](T& t) { t.Run(processcmd::kComputeCrossSection); }, Says::Greyed, 62540},
        {processcmd::kReport, "the report template missing",
         [](T& t) { std::filesystem::remove(t.app->GetReportTemplatePath()); }, Says::Greyed, 313},
        {processcmd::kGraphIntoReport, "no report open", [](T&) {}, Says::Message, 62962},
        {processcmd::kGraphIntoReport, "the report is the active window", [](T& t) { t.ReportOpen(); },
         Says::Message, 62963},
        {processcmd::kGraphIntoReport, "a graph window active, the report open behind it",
         [](T& t) {
             t.ReportOpen();
             plat::View* graph = t.doc->FindResultViewById(2000);
             ASSERT_NE(graph, nullptr);
             graph->GetParentFrame()->ActivateFrame();
             ProcessEvents();
         },
         Says::Told, 62964},
        {processcmd::kGraphIntoReport, "the report template missing",
         [](T& t) { std::filesystem::remove(t.app->GetReportTemplatePath()); }, Says::Greyed, 313},
        {processcmd::kDisplayProperties, "nothing calculated", [](T&) {}, Says::Greyed, 62967},
        {processcmd::kExportCoilRecords, "a temperatures run",
         [](T& t) { t.Run(processcmd::kComputeTemperaturesOnly); }, Says::Greyed, 62971},
        {processcmd::kComputeProperties, "a stainless steel",
         [](T& t) { t.doc->GetLayout()->GetSteelRecord()->SkupinaOceli = 301; }, Says::Greyed, 62968},
        {processcmd::kComputeCrossSection, "a stainless steel",
         [](T& t) { t.doc->GetLayout()->GetSteelRecord()->SkupinaOceli = 301; }, Says::Greyed, 62968},
        {processcmd::kDeleteTechnology, "the process's only technology",
         [](T& t) {
             t.boxes.Answer(IDYES);
             ASSERT_TRUE(t.frame()->RunCommand(processcmd::kDeleteTechnology));
             ASSERT_EQ(1, t.doc->GetLayout()->GetTechnologyCount());
             t.boxes.Clear();
         },
         Says::Message, 62965},
        {processcmd::kDeleteHeatTransfer, "the process's only heat-transfer set",
         [](T& t) { ASSERT_EQ(1, t.doc->GetLayout()->GetHtcGroupCount()); }, Says::Message, 62966},
        {processcmd::kRenameTechnology, "its name emptied in the Rename dialog", [](T&) {}, Says::Message,
         62970, emptyName},
        {processcmd::kRenameHeatTransfer, "its name emptied in the Rename dialog", [](T&) {}, Says::Message,
         62970, emptyName},
        {ID_RENAME_LAYOUT, "the Layout Manager's layout, its name emptied in the Rename dialog",
         [](T& t) { ASSERT_TRUE(t.frame()->RunCommand(ID_LAYOUT_MANAGER)); }, Says::Message, 62970,
         emptyName},
        // Commands that no window offers a handler for.
        {processcmd::kFullPrint, "a process just opened", [](T&) {}, Says::Greyed, 62972},
        {kPrint, "the cross-section table in front", [](T& t) { t.CrossSectionTable(); }, Says::Greyed,
         62973},
        {kPrintPreview, "the cross-section table in front", [](T& t) { t.CrossSectionTable(); }, Says::Greyed,
         62973},
        {processcmd::kCloseAllResults, "a process just opened", [](T&) {}, Says::Greyed, 62974},
        // The buttons of the process bars where no window of a process takes them.
        {processcmd::kSaveProcess, "no process open", [](T& t) { t.NoProcess(); }, Says::Greyed, 62975},
        {processcmd::kLayoutTable, "no process open", [](T& t) { t.NoProcess(); }, Says::Greyed, 62975},
        {processcmd::kDeleteProcess, "the report in front", [](T& t) { t.ReportOpen(); }, Says::Greyed,
         62976},
        {processcmd::kStandardHtcWaterBoxes, "the report in front", [](T& t) { t.ReportOpen(); },
         Says::Greyed, 62976},
        {ID_FILE_MRU_PROCESS1, "no process open, none opened before",
         [](T& t) {
             t.NoProcess();
             t.app->RemoveFromRecentFileList(t.data + "/Projects/WireRodGrades_WIRE.prj");
         },
         Says::Greyed, 62977},
        // The Layout Manager's commands, by what they miss.
        {ID_SAVE_LAYOUT, "the Layout Manager without a layout",
         [](T& t) {
             t.NoProcess();
             t.LayoutManager();
         },
         Says::Greyed, 62979},
        {ID_DUPLICATE_LAYOUT, "a new layout, not saved yet", [](T& t) { t.NewLayout(); }, Says::Greyed,
         62980},
        {ID_RENAME_LAYOUT, "a new layout of its furnace alone", [](T& t) { t.NewLayout(); }, Says::Greyed,
         62981},
        {ID_DELETE_DEVICE, "the Layout Manager, no device selected", [](T& t) { t.LayoutManager(); },
         Says::Greyed, 62982},
        {ID_DELETE_DEVICE, "the furnace selected",
         [](T& t) { t.SelectDevice(*t.LayoutManager(), ElementKind::Furnace); }, Says::Greyed, 62983},
        {ID_UNDO_LAYOUT, "the Layout Manager's layout as it was opened", [](T& t) { t.LayoutManager(); },
         Says::Greyed, 62984},
        {ID_CUT_DEVICE, "the furnace selected",
         [](T& t) { t.SelectDevice(*t.LayoutManager(), ElementKind::Furnace); }, Says::Greyed, 62985},
        {ID_COPY_DEVICE, "the roller conveyor selected",
         [](T& t) { t.SelectDevice(*t.LayoutManager(), ElementKind::Stelmor); }, Says::Greyed, 62986},
        {ID_PASTE_DEVICE, "nothing cut or copied", [](T& t) { t.LayoutManager(); }, Says::Greyed, 62987},
        {kRollerConveyor, "a layout with its roller conveyor", [](T& t) { t.LayoutManager(); }, Says::Greyed,
         62988},
        {kThermoRoller, "the roller conveyor selected",
         [](T& t) { t.SelectDevice(*t.LayoutManager(), ElementKind::Stelmor); }, Says::Greyed, 62989},
        {ID_PASTE_DEVICE, "a copied descaler, the roller conveyor selected",
         [](T& t) {
             CLayoutDoc* manager = t.LayoutManager();
             t.SelectDevice(*manager, ElementKind::Descaler);
             ASSERT_TRUE(t.frame()->RunCommand(ID_COPY_DEVICE));
             t.SelectDevice(*manager, ElementKind::Stelmor);
         },
         Says::Greyed, 62990},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.command) + ", " + row.state);
        const int failures =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        Fresh();
        row.bringAbout(*this);
        // A state that could not be brought about has nothing to say about its command.
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failures)
            continue;
        frame()->UpdateCommandUI();
        frame()->SetMessageText(std::string());
        boxes.Clear();
        const std::string reason = plat::LoadString(row.text);
        switch (row.says) {
        case Says::Greyed: {
            QAction* item = ItemOf(row.command);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->isEnabled());
            EXPECT_EQ(reason, item->statusTip().toStdString());
            EXPECT_FALSE(frame()->RunCommand(row.command));
            EXPECT_EQ(reason, frame()->GetMessageText());
            EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
            break;
        }
        case Says::Message: {
            const CLayout& layout = *doc->GetLayout();
            const int technologies = layout.GetTechnologyCount();
            const int sets = layout.GetHtcGroupCount();
            const std::string technology = doc->GetCurrentTechnologyName();
            const std::string set = doc->GetCurrentHeatTransferName();
            EXPECT_TRUE(frame()->IsCommandEnabled(row.command));
            ModalScript script;
            if (row.answer)
                script.Then(row.answer);
            EXPECT_TRUE(frame()->RunCommand(row.command));
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(0, script.Unexpected());
            EXPECT_EQ(std::vector<std::string>{reason}, boxes.Texts());
            // Saying why, it changed nothing.
            EXPECT_EQ(technologies, layout.GetTechnologyCount());
            EXPECT_EQ(sets, layout.GetHtcGroupCount());
            EXPECT_EQ(technology, doc->GetCurrentTechnologyName());
            EXPECT_EQ(set, doc->GetCurrentHeatTransferName());
            break;
        }
        case Says::Told:
            EXPECT_TRUE(frame()->IsCommandEnabled(row.command));
            EXPECT_TRUE(frame()->RunCommand(row.command));
            EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
            EXPECT_EQ(reason, frame()->GetMessageText());
            break;
        }
    }
}

} // namespace
