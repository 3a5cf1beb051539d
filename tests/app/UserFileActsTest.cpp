// Every save, removal, rename and copy of a user's file, through the command the user gives, over
// the states another program (or another copy of this one) can leave the file in between the
// program's read and the command: changed, created under a name the program only named, removed,
// replaced by a loop of links, in a folder that refuses every change, on a disk that refuses part
// way through a write. Each row asserts what the user is asked or told, and that the file the other
// program left is byte for byte as it left it unless the user agreed to lose it.

#include "AppTestSupport.h"

#include "app/FileManagementDialogs.h"
#include "app/LayoutSpecifications.h"
#include "app/ProcessSheets.h"
#include "dialogs/NameDialogs.h"
#include "dialogs/ZorTabSheet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/Label.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/LabelView.h"
#include "materials/Databases.h"
#include "materials/ui/DbDialogs.h"
#include "model/LayoutFileCheck.h"
#include "model/base/Helpers.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ResourceText.h"
#include "process/GraphViewFactory.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"
#include "tests/common/FileFaults.h"

#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <chrono>
#include <optional>
#include <random>

using namespace apptest;
using testsupport::LoopInPlace;
namespace fs = std::filesystem;

namespace {

// What another writer leaves: the same file with something of its own added.
constexpr const char* kOthersMark = "<!-- written by another program -->";

std::string Reason(std::errc error)
{
    return std::make_error_code(error).message();
}

std::string WithPath(unsigned id, const std::string& path, const std::string& second = {})
{
    std::string text = plat::LoadString(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
        const std::size_t next = text.find("%s", at + path.size());
        if (next != std::string::npos)
            text.replace(next, 2, second);
    }
    return text;
}

// What the user may be asked or told, by the file it names.
std::string SaveOverChange(const std::string& path) { return WithPath(62850, path); }
std::string SaveChanges(const std::string& path) { return plat::FormatString(61748, {path}); }
std::string NameTaken(const std::string& path) { return WithPath(376, path); }
std::string RemoveChange(const std::string& path) { return WithPath(62877, path); }
std::string NotSaved(const std::string& path, std::errc error)
{
    return plat::FormatString(61747, {path}) + "\n" + Reason(error);
}
std::string NotRemoved(const std::string& path, std::errc error)
{
    return WithPath(62878, path) + "\n" + Reason(error);
}
std::string NotCopied(const std::string& from, const std::string& to, std::errc error)
{
    return WithPath(62879, from, to) + "\n" + Reason(error);
}
std::string LoopNotSaved(const std::string& path)
{
    return WithPath(62870, path, Reason(std::errc::too_many_symbolic_link_levels));
}
std::string LoopNotRemoved(const std::string& path)
{
    return WithPath(62881, path, Reason(std::errc::too_many_symbolic_link_levels));
}
// The status bar after a run whose report stayed unsaved.
std::string ReportNotSaved(const std::string& path)
{
    return WithPath(62940, path);
}

// What another program does between the program's read and the command.
enum class Other {
    Changes,
    Creates,
    Touches,
    Removes,
    RemovesFolder,
    Garbles,
    Loops,
    FolderRefuses,
    DiskRefuses,
};

// The print dialog's own command.
constexpr unsigned kPrint = 57607;


struct UserFileActsTest : ProgramWithResultsFixture {
    ScopedProcessDialogs processDialogs;
    // What a calculated process had open when the command came.
    CZorDoc* held = nullptr;
    int heldWindows = 0;

    CZorDoc* Process() const { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    CLayoutDoc* Layout() const { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
    CReportDoc* Report() const { return dynamic_cast<CReportDoc*>(frame()->FindDocument("CReportDoc")); }
    std::string Projects(const std::string& name) const { return data + "/Projects/" + name; }
    std::string Layouts(const std::string& name) const { return data + "/Layouts/" + name; }

    // A new process on the shipped wire-rod mill, named by the New Process page: its path is set,
    // no file is written.
    std::string NewProcess()
    {
        CLayoutSpecifications::MillType() = LayoutWireRod;
        ModalScript script;
        script.Then([](plat::DialogBase& page) { page.DispatchCommand(IDOK); });
        EXPECT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
        EXPECT_NE(Process(), nullptr);
        return Process() ? Process()->GetPathName() : std::string();
    }
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(frame()->GetMDIClient()); }
    int Windows() const { return static_cast<int>(Area()->subWindowList().size()); }
    // The shipped wire-rod process, calculated, its result windows open.
    void Calculated()
    {
        Open(Projects("WireRodMill_WIRE.prj"));
        Calculate();
    }
    // A run of the open process, which writes its report.
    void Calculate()
    {
        held = Process();
        ASSERT_NE(held, nullptr);
        // With the stored settings, no wizard.
        UninstallProcessDialogs();
        held->OnComputeTemperaturesOnly();
        InstallProcessDialogs();
        ProcessEvents();
        heldWindows = Windows();
        ASSERT_GT(heldWindows, 2) << "no result window";
    }
    // The report file the run of the open process writes.
    std::string RunReport() const { return Process() ? Process()->GetReportPath() : std::string(); }
    // Whether the status bar says that the run's report was not saved.
    bool ToldReportNotSaved() const { return frame()->GetMessageText() == ReportNotSaved(RunReport()); }
    // Whether the calculated process is still open with every result window.
    bool ResultsKept() const { return held && Process() == held && Windows() == heldWindows; }
    // What the user arranged among the result windows: a box moved in a graph, the graph's window
    // moved, the window in front.
    struct Arrangement {
        std::vector<QPointer<QMdiSubWindow>> windows;
        std::vector<QRect> places;
        QPointer<QMdiSubWindow> active;
        CLabel* box = nullptr;
        plat::Rect boxPlace;
    } arranged;
    static plat::Rect PlaceOf(C2DView& view, CLabel& box)
    {
        ClientDC dc(view.GetHost());
        view.GetLabelManager()->PrepareDC(*dc);
        return box.GetRect(*dc);
    }
    void Arrange()
    {
        arranged = Arrangement();
        auto* view = dynamic_cast<C2DView*>(GraphView());
        ASSERT_NE(view, nullptr);
        CLabelManager& labels = *view->GetLabelManager();
        for (int i = 0; i < labels.GetLabelCount() && !arranged.box; ++i) {
            if (labels.GetLabel(i) != view->GetGraphLabel())
                arranged.box = labels.GetLabel(i);
        }
        ASSERT_NE(arranged.box, nullptr);
        const plat::Rect was = PlaceOf(*view, *arranged.box);
        arranged.box->SetPosition(was.left + 300, was.top + 200, was.right + 300, was.bottom + 200);
        arranged.boxPlace = PlaceOf(*view, *arranged.box);
        ASSERT_NE(arranged.boxPlace, was);
        for (QMdiSubWindow* window : Area()->subWindowList()) {
            if (plat::Window::FromWidget(window) == view->GetParentFrame())
                window->move(window->pos() + QPoint(40, 30));
        }
        for (QMdiSubWindow* window : Area()->subWindowList()) {
            arranged.windows.emplace_back(window);
            arranged.places.push_back(window->geometry());
        }
        arranged.active = Area()->activeSubWindow();
        ASSERT_NE(arranged.active, nullptr);
    }
    // Whether the calculated process is still open with every result window as the user arranged it,
    // and the window that was in front still is.
    bool ArrangementKept() const
    {
        if (!ResultsKept() || Area()->activeSubWindow() != arranged.active)
            return false;
        for (std::size_t i = 0; i < arranged.windows.size(); ++i) {
            if (!arranged.windows[i] || arranged.windows[i]->geometry() != arranged.places[i])
                return false;
        }
        auto* view = dynamic_cast<C2DView*>(GraphView());
        return view && PlaceOf(*view, *arranged.box) == arranged.boxPlace;
    }
    // The Open Process sheet: the process chosen by its name, OK.
    void OpenThroughSheet(const std::string& name)
    {
        CProjectSpecification::MillType() = LayoutWireRod;
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            auto& sheet = dynamic_cast<CZorTabSheet&>(dialog);
            Choose(*sheet.FindPage<CProjectSpecification>(), CProjectSpecification::IDC_PROCESSES, name);
            sheet.DispatchCommand(IDOK);
        });
        EXPECT_TRUE(frame()->RunCommand(ID_OPEN_PROCESS));
        EXPECT_TRUE(script.Done());
    }
    // Open Mill Layout: the layout chosen by its name, OK.
    void OpenMillLayout(const std::string& name)
    {
        CDlgLayoutOpen::MillType() = LayoutWireRod;
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            Choose(dialog, CDlgLayoutOpen::IDC_LAYOUTS, name);
            dialog.DispatchCommand(IDOK);
        });
        frame()->OpenMillLayout();
        EXPECT_TRUE(script.Done());
    }
    // Whether the layout pane of the status bar names the open process's layout.
    bool LayoutPaneTellsTheLayout() const
    {
        return Process() && frame()->GetPaneText(3) == Process()->GetLayout()->GetName();
    }
    // The view of the first result window that is a graph.
    plat::View* GraphView() const
    {
        for (QMdiSubWindow* window : Area()->subWindowList(QMdiArea::CreationOrder)) {
            const auto* child = dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(window));
            plat::View* view = child ? child->GetActiveView() : nullptr;
            if (view && view->IsKindOf(C2DView::Class()))
                return view;
        }
        return nullptr;
    }
    // A PDF the user printed before, where the next printout goes.
    std::string OlderPrintout() const
    {
        const std::string path = data + "/Printouts/Mill.pdf";
        WriteFile(path, "%PDF-1.4\n" + std::string(600, '%') + "\n%%EOF\n");
        return path;
    }
    // Prints through the print dialog, its output sent to the file.
    void PrintToFile(plat::CommandTarget& view, const std::string& path)
    {
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(path);
        EXPECT_TRUE(plat::RouteCommand(view, kPrint));
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    // Chooses the name in the list of the dialog's page and presses OK.
    static void Choose(plat::DialogBase& page, unsigned list, const std::string& name)
    {
        auto* combo = page.ControlAs<QComboBox>(list);
        const int index = combo->findText(QString::fromStdString(name));
        ASSERT_GE(index, 0) << name;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The name dialog of a rename answered with the name.
    void Rename(unsigned command, const std::string& name)
    {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, name);
        EXPECT_TRUE(frame()->RunCommand(command));
        EXPECT_TRUE(script.Done());
    }
    // The same, when the command asks for a name again (nothing was done): Cancel then.
    void NameThenCancel(unsigned command, const std::string& name)
    {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, name);
        script.ThenCancel();
        EXPECT_TRUE(frame()->RunCommand(command));
        EXPECT_TRUE(script.Done());
    }
    // Closes the window of the document as the user does.
    static void CloseWindowOf(plat::Document* doc)
    {
        ASSERT_TRUE(doc && doc->GetFirstView() && doc->GetFirstView()->GetParentFrame());
        doc->GetFirstView()->GetParentFrame()->PostClose();
        ProcessEvents();
    }
};

// A command on a file the program holds.
struct Act {
    const char* name;
    // Brings the program to hold the file (read it, or name it for a new document); its path.
    std::function<std::string(UserFileActsTest&)> hold;
    // The command as the user gives it; the boxes it shows are answered by the row.
    std::function<void(UserFileActsTest&)> run;
    // Whether the program still has what the command was to act on (the document is open, the
    // layout is not emptied).
    std::function<bool(UserFileActsTest&)> kept;
};

// Where the file the other program left stands after the command.
enum class After {
    AsLeft,   // byte for byte as the other program left it
    Gone,     // removed, as the user agreed
    Written,  // the program wrote it
    Replaced, // the program wrote it, here with the same bytes
    Loop,     // the loop of links is still there
};

struct Row {
    Act act;
    Other other;
    // The boxes' answers, in order; the other program acts while box `during` is shown (before the
    // command when -1).
    std::vector<int> answers;
    int during;
    // What the user is asked or told (a text ending with "..." only starts so).
    std::function<std::vector<std::string>(UserFileActsTest&, const std::string& path)> told;
    After after;
    bool kept;
    // Another file the command writes, which must not be left behind when it failed.
    std::function<std::string(UserFileActsTest&)> target = nullptr;
    bool targetLeft = false;
    // What another program does as well while box `secondDuring` is shown; a target it leaves there
    // stays as it left it.
    std::function<void(UserFileActsTest&, const std::string& path)> second = nullptr;
    int secondDuring = -1;
};

bool Matches(const std::vector<std::string>& shown, const std::vector<std::string>& expected)
{
    if (shown.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string& want = expected[i];
        const bool prefix = want.size() >= 3 && want.compare(want.size() - 3, 3, "...") == 0;
        if (prefix ? shown[i].compare(0, want.size() - 3, want, 0, want.size() - 3) != 0 : shown[i] != want)
            return false;
    }
    return true;
}

std::vector<Act> Acts()
{
    const auto openProcess = [](UserFileActsTest& t) {
        const std::string path = t.Projects("WireRodMill_WIRE.prj");
        t.Open(path);
        EXPECT_NE(t.Process(), nullptr);
        return path;
    };
    const auto openLayout = [](UserFileActsTest& t) {
        const std::string path = t.Layouts("WireRodMill_WIRE.lay");
        t.Open(path);
        EXPECT_NE(t.Layout(), nullptr);
        return path;
    };
    const auto processOpen = [](UserFileActsTest& t) { return t.Process() != nullptr; };
    const auto layoutKept = [](UserFileActsTest& t) {
        return t.Layout() != nullptr && t.Layout()->GetLayout().GetChildCount() > 0;
    };
    return {
        {"Save process", openProcess,
         [](UserFileActsTest& t) {
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             t.frame()->RunCommand(processcmd::kSaveProcess);
         },
         processOpen},
        {"Delete process", openProcess,
         [](UserFileActsTest& t) { t.frame()->RunCommand(processcmd::kDeleteProcess); }, processOpen},
        // Save As onto another process's file: the file the row acts on is that one.
        {"Save process as a taken name",
         [=](UserFileActsTest& t) {
             openProcess(t);
             const std::string taken = t.Projects("Taken_WIRE.prj");
             WriteFile(taken, ReadBytes(t.Projects("WireRodMill_WIRE.prj")));
             return taken;
         },
         [](UserFileActsTest& t) { t.NameThenCancel(processcmd::kSaveProcessAs, "Taken"); }, processOpen},
        // Save active Layout onto another's layout file: the file the row acts on is that one.
        {"Save active layout as a taken name",
         [=](UserFileActsTest& t) {
             openProcess(t);
             const std::string taken = t.Layouts("Taken_WIRE.lay");
             WriteFile(taken, ReadBytes(t.Layouts("WireRodMill_WIRE.lay")));
             return taken;
         },
         [](UserFileActsTest& t) { t.Rename(processcmd::kSaveActiveLayout, "Taken"); },
         // The layout's name as it stands after the command, written or not.
         [](UserFileActsTest& t) { return t.LayoutPaneTellsTheLayout(); }},
        // The same, where the write fails: the layout keeps the name of the file it still belongs to.
        {"Save active layout as a taken name, not written",
         [=](UserFileActsTest& t) {
             openProcess(t);
             const std::string taken = t.Layouts("Taken_WIRE.lay");
             WriteFile(taken, ReadBytes(t.Layouts("WireRodMill_WIRE.lay")));
             return taken;
         },
         [](UserFileActsTest& t) { t.Rename(processcmd::kSaveActiveLayout, "Taken"); },
         [](UserFileActsTest& t) {
             return t.LayoutPaneTellsTheLayout() && t.Process()->GetLayout()->GetName() != "Taken";
         }},
        {"Close process with save", openProcess,
         [](UserFileActsTest& t) {
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             t.frame()->RunCommand(processcmd::kCloseProcess);
         },
         processOpen},
        // The report window on its working copy: the user edits it and closes the window.
        {"Save report window",
         [](UserFileActsTest& t) {
             const std::string path = t.data + "/Database/WireRodMill.tmp";
             WriteFile(path, "{\\rtf1 the report}");
             EXPECT_NE(t.app->OpenReportDocument(path, true), nullptr);
             return path;
         },
         [](UserFileActsTest& t) {
             ASSERT_NE(t.Report(), nullptr);
             t.Report()->SetModifiedFlag(true);
             UserFileActsTest::CloseWindowOf(t.Report());
         },
         [](UserFileActsTest& t) { return t.Report() != nullptr; }},
        {"Rename process", openProcess, [](UserFileActsTest& t) { t.Rename(processcmd::kRenameProcess, "Renamed"); },
         processOpen},
        // Save As onto another process's file, then again when the first was not saved.
        {"Save process as a taken name twice",
         [=](UserFileActsTest& t) {
             openProcess(t);
             const std::string taken = t.Projects("Taken_WIRE.prj");
             WriteFile(taken, ReadBytes(t.Projects("WireRodMill_WIRE.prj")));
             return taken;
         },
         [](UserFileActsTest& t) {
             ModalScript script;
             script.ThenText(CDlgRename::IDC_NAME, "Taken");
             script.ThenText(CDlgRename::IDC_NAME, "Taken");
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kSaveProcessAs));
             EXPECT_TRUE(script.Done());
         },
         processOpen},
        // A command whose Yes to another's change did not lead to its act, then Save.
        {"Rename process onto a taken name, then Cancel, then Save", openProcess,
         [](UserFileActsTest& t) {
             WriteFile(t.Projects("Taken_WIRE.prj"), ReadBytes(t.Projects("WireRodMill_WIRE.prj")));
             t.NameThenCancel(processcmd::kRenameProcess, "Taken");
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             t.frame()->RunCommand(processcmd::kSaveProcess);
         },
         processOpen},
        {"Delete process, then Save", openProcess,
         [](UserFileActsTest& t) {
             t.frame()->RunCommand(processcmd::kDeleteProcess);
             ProcessEvents();
             ASSERT_NE(t.Process(), nullptr);
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             t.frame()->RunCommand(processcmd::kSaveProcess);
         },
         processOpen},
        {"Rename process onto a taken name", openProcess,
         [](UserFileActsTest& t) {
             WriteFile(t.Projects("Taken_WIRE.prj"), ReadBytes(t.Projects("WireRodMill_WIRE.prj")));
             t.Rename(processcmd::kRenameProcess, "Taken");
         },
         processOpen},
        {"Delete a new process", [](UserFileActsTest& t) { return t.NewProcess(); },
         [](UserFileActsTest& t) { t.frame()->RunCommand(processcmd::kDeleteProcess); }, processOpen},
        {"Rename a new process", [](UserFileActsTest& t) { return t.NewProcess(); },
         [](UserFileActsTest& t) { t.Rename(processcmd::kRenameProcess, "Renamed"); }, processOpen},
        {"Save layout", openLayout,
         [](UserFileActsTest& t) {
             t.Layout()->GetLayout().SetDescription("Changed in the Layout Manager");
             t.frame()->RunCommand(ID_SAVE_LAYOUT);
         },
         layoutKept},
        {"Delete layout", openLayout, [](UserFileActsTest& t) { t.frame()->RunCommand(ID_DELETE_LAYOUT); },
         layoutKept},
        {"Rename layout, then Cancel, then Save", openLayout,
         [](UserFileActsTest& t) {
             t.NameThenCancel(ID_RENAME_LAYOUT, "Renamed");
             t.Layout()->GetLayout().SetDescription("Changed in the Layout Manager");
             t.frame()->RunCommand(ID_SAVE_LAYOUT);
         },
         [](UserFileActsTest& t) {
             return t.Layout() != nullptr && t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        {"Rename layout", openLayout, [](UserFileActsTest& t) { t.Rename(ID_RENAME_LAYOUT, "Renamed"); },
         [](UserFileActsTest& t) {
             return t.Layout() != nullptr && t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        {"Duplicate layout", openLayout, [](UserFileActsTest& t) { t.frame()->RunCommand(ID_DUPLICATE_LAYOUT); },
         [](UserFileActsTest& t) {
             return t.Layout() != nullptr && t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        {"Rename layout, then Cancel", openLayout,
         [](UserFileActsTest& t) { t.NameThenCancel(ID_RENAME_LAYOUT, "Renamed"); },
         [](UserFileActsTest& t) {
             return t.Layout() != nullptr && t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        // Duplicate onto a name another program took: the file the row acts on is that one.
        {"Duplicate layout onto a taken name",
         [=](UserFileActsTest& t) {
             openLayout(t);
             return t.Layouts("CopyofWireRodMill_WIRE.lay");
         },
         [](UserFileActsTest& t) { t.frame()->RunCommand(ID_DUPLICATE_LAYOUT); },
         [](UserFileActsTest& t) {
             return t.Layout() != nullptr && t.Layout()->GetPathName() == t.Layouts("CopyofCopyofWireRodMill_WIRE.lay");
         }},
        // The material database, read when its dialog opens: a new record, OK (and Cancel when the
        // dialog stays open after a refusal).
        {"Save material database",
         [](UserFileActsTest& t) { return t.data + "/Database/" + std::string(kSteelDatabaseFile); },
         [](UserFileActsTest& t) {
             RunDialogCommand(*t.frame(), ID_MATERIAL_DATABASE, [&](plat::DialogBase& d) {
                 CZorDatabaseBase* database = dynamic_cast<CDlgZorDatabaseBase&>(d).GetDatabase();
                 database->Add(database->CreateItem());
                 OkThenClose(d, [] {});
             });
         },
         [](UserFileActsTest&) { return true; }},
        // The dialog lists the files of the type; the user picks one and deletes it.
        {"Delete Files dialog",
         [](UserFileActsTest& t) { return t.Layouts("WireRodMill_WIRE.lay"); },
         [](UserFileActsTest& t) {
             RunDialogCommand(*t.frame(), ID_DELETE_LAYOUTS, [&](plat::DialogBase& d) {
                 auto* list = d.ControlAs<QListWidget>(CDlgZorDeleteFiles::IDC_FILES);
                 const auto found = list->findItems("WireRodMill", Qt::MatchStartsWith);
                 ASSERT_FALSE(found.isEmpty());
                 found.front()->setSelected(true);
                 d.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
                 d.DispatchCommand(IDCANCEL);
             });
         },
         [](UserFileActsTest&) { return true; }},
        // The print dialog's file output: the printout goes in place of an older one.
        {"Print a graph to a file",
         [](UserFileActsTest& t) {
             t.Calculated();
             return t.OlderPrintout();
         },
         [](UserFileActsTest& t) {
             plat::View* view = t.GraphView();
             ASSERT_NE(view, nullptr);
             t.PrintToFile(*view, t.data + "/Printouts/Mill.pdf");
         },
         [](UserFileActsTest& t) { return t.ResultsKept(); }},
        {"Print the report to a file",
         [](UserFileActsTest& t) {
             t.Calculated();
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kReport));
             ProcessEvents();
             t.heldWindows = t.Windows();
             return t.OlderPrintout();
         },
         [](UserFileActsTest& t) {
             auto* report = dynamic_cast<CReportDoc*>(t.frame()->FindDocument("CReportDoc"));
             ASSERT_TRUE(report && report->GetReportView());
             t.PrintToFile(*report->GetReportView(), t.data + "/Printouts/Mill.pdf");
         },
         [](UserFileActsTest& t) { return t.ResultsKept() && t.frame()->FindDocument("CReportDoc"); }},
        // The report a run writes under the technology's name: the file the row acts on is that one,
        // there before the first run, or written by the run before. The results stay on screen
        // either way; the status bar says when the report was not saved.
        {"Calculate, the report not saved",
         [=](UserFileActsTest& t) {
             openProcess(t);
             return t.RunReport();
         },
         [](UserFileActsTest& t) { t.Calculate(); },
         [](UserFileActsTest& t) { return t.ResultsKept() && t.ToldReportNotSaved(); }},
        {"Calculate again, the report not saved",
         [](UserFileActsTest& t) {
             t.Calculated();
             return t.RunReport();
         },
         [](UserFileActsTest& t) { t.Calculate(); },
         [](UserFileActsTest& t) { return t.ResultsKept() && t.ToldReportNotSaved(); }},
        {"Calculate again",
         [](UserFileActsTest& t) {
             t.Calculated();
             return t.RunReport();
         },
         [](UserFileActsTest& t) { t.Calculate(); },
         [](UserFileActsTest& t) { return t.ResultsKept() && !t.ToldReportNotSaved(); }},
        // Opening a file the program cannot read, from the Open Process sheet and from Open Mill
        // Layout: chosen while a calculated process shows its results.
        {"Open Process",
         [](UserFileActsTest& t) {
             t.Calculated();
             const std::string path = t.Projects("Garbage_WIRE.prj");
             WriteFile(path, ReadBytes(t.Projects("WireRodGrades_WIRE.prj")));
             return path;
         },
         [](UserFileActsTest& t) { t.OpenThroughSheet("Garbage"); },
         [](UserFileActsTest& t) { return t.ResultsKept(); }},
        {"Open Mill Layout",
         [](UserFileActsTest& t) {
             t.Open(t.Layouts("WireRodMill_WIRE.lay"));
             t.Calculated();
             const std::string path = t.Layouts("Garbage_WIRE.lay");
             WriteFile(path, ReadBytes(t.Layouts("WireRodMill_WIRE.lay")));
             return path;
         },
         [](UserFileActsTest& t) { t.OpenMillLayout("Garbage"); },
         [](UserFileActsTest& t) {
             return t.ResultsKept() && t.Layout() &&
                    t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        // The same commands over a calculated process with a change (a new technology), a box moved
        // in a graph and its window moved: the process, or the layout the Layout Manager changed, is
        // asked about before anything closes. The file the rows act on is the one asked about.
        {"Open Process over a changed process",
         [](UserFileActsTest& t) {
             t.Calculated();
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             t.Arrange();
             return t.Projects("WireRodMill_WIRE.prj");
         },
         [](UserFileActsTest& t) { t.OpenThroughSheet("WireRodGrades"); },
         [](UserFileActsTest& t) { return t.ArrangementKept(); }},
        {"Open Mill Layout over a changed layout",
         [](UserFileActsTest& t) {
             t.Open(t.Layouts("WireRodMill_WIRE.lay"));
             t.Calculated();
             t.Layout()->GetLayout().SetDescription("Changed in the Layout Manager");
             t.Arrange();
             return t.Layouts("WireRodMill_WIRE.lay");
         },
         [](UserFileActsTest& t) { t.OpenMillLayout("Example"); },
         [](UserFileActsTest& t) {
             return t.ArrangementKept() && t.Layout() &&
                    t.Layout()->GetPathName() == t.Layouts("WireRodMill_WIRE.lay");
         }},
        // A new process replaces the process and its report: the report the user edited is asked
        // about before the process goes.
        {"New Process over a changed report",
         [](UserFileActsTest& t) {
             t.Calculated();
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kReport));
             ProcessEvents();
             EXPECT_NE(t.Report(), nullptr);
             t.heldWindows = t.Windows();
             t.Report()->SetModifiedFlag(true);
             t.Arrange();
             return t.Report()->GetPathName();
         },
         [](UserFileActsTest& t) {
             CLayoutSpecifications::MillType() = LayoutWireRod;
             ModalScript script;
             script.Then([](plat::DialogBase& page) { page.DispatchCommand(IDOK); });
             EXPECT_TRUE(t.frame()->RunCommand(ID_NEW_PROCESS));
             EXPECT_TRUE(script.Done());
         },
         [](UserFileActsTest& t) { return t.ArrangementKept() && t.Report() != nullptr; }},
    };
}

const Act& ActNamed(const std::vector<Act>& acts, std::string_view name)
{
    for (const Act& act : acts) {
        if (act.name == name)
            return act;
    }
    throw std::logic_error("no such command");
}

std::vector<Row> Rows()
{
    const std::vector<Act> acts = Acts();
    const auto act = [&](std::string_view name) { return ActNamed(acts, name); };
    using T = UserFileActsTest;
    using Texts = std::vector<std::string>;
    const std::string deleteProcess = plat::LoadString(646);
    const std::string deleteLayout = plat::LoadString(375);
    const auto renamedProcess = [](T& t) { return t.Projects("Renamed_WIRE.prj"); };
    const auto renamedLayout = [](T& t) { return t.Layouts("Renamed_WIRE.lay"); };
    const auto duplicate = [](T& t) { return t.Layouts("CopyofWireRodMill_WIRE.lay"); };
    const auto denied = std::errc::operation_not_permitted;
    // A second change by another copy, and another program taking the name a rename goes to.
    const auto changesAgain = [](T&, const std::string& p) { WriteFile(p, ReadBytes(p) + kOthersMark); };
    const auto renamedLayoutOf = [](T& t) { return t.Layouts("Renamed_WIRE.lay"); };
    const auto takesNewName = [](T& t, const std::string& p) {
        WriteFile(t.Layouts("Renamed_WIRE.lay"), ReadBytes(p) + kOthersMark);
    };
    const auto tooLarge = std::errc::file_too_large;
    const auto missing = std::errc::no_such_file_or_directory;
    return {
        // Save of a process.
        {act("Save process"), Other::Changes, {IDNO}, -1, [](T&, auto& p) { return Texts{SaveOverChange(p)}; },
         After::AsLeft, true},
        {act("Save process"), Other::Removes, {}, -1, [](T&, auto&) { return Texts{}; }, After::Written, true},
        // A third copy saves while the question about the second's change is on screen: Yes gave up
        // only what was asked about, so the save asks again before the file goes.
        {act("Save process"), Other::Changes, {IDYES, IDNO}, -1,
         [](T&, auto& p) { return Texts{SaveOverChange(p), SaveOverChange(p)}; }, After::AsLeft, true, nullptr,
         false, changesAgain, 0},
        {act("Save process"), Other::Changes, {IDYES, IDYES}, -1,
         [](T&, auto& p) { return Texts{SaveOverChange(p), SaveOverChange(p)}; }, After::Written, true, nullptr,
         false, changesAgain, 0},
        // Save As onto another process's file, changed while 711 is on screen.
        {act("Save process as a taken name"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{plat::LoadString(711), SaveOverChange(p)}; }, After::AsLeft, true},
        // Save active Layout: changed while 811 is on screen, the writer asks before it goes. After
        // No the layout's name goes back, in the status bar too.
        {act("Save active layout as a taken name"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{WithPath(811, p), SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Save active layout as a taken name"), Other::Changes, {IDYES, IDYES}, 0,
         [](T&, auto& p) { return Texts{WithPath(811, p), SaveOverChange(p)}; }, After::Written, true},
        {act("Save active layout as a taken name, not written"), Other::DiskRefuses, {IDYES}, -1,
         [=](T&, auto& p) { return Texts{WithPath(811, p), plat::LoadString(809) + "\n" + Reason(tooLarge)}; },
         After::AsLeft, true},
        // Close with save: changed while "Save changes" is on screen, and again while the question
        // about that change is.
        {act("Close process with save"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Close process with save"), Other::Changes, {IDYES, IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p), SaveOverChange(p)}; }, After::AsLeft,
         true, nullptr, false, changesAgain, 1},
        // The report window asks as every other document does.
        {act("Save report window"), Other::Changes, {IDYES, IDNO}, -1,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Save report window"), Other::Changes, {IDYES, IDYES, IDNO}, -1,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p), SaveOverChange(p)}; }, After::AsLeft,
         true, nullptr, false, changesAgain, 1},
        {act("Save process"), Other::Loops, {}, -1, [](T&, auto& p) { return Texts{LoopNotSaved(p)}; }, After::Loop,
         true},
        {act("Save process"), Other::FolderRefuses, {}, -1, [=](T&, auto& p) { return Texts{NotSaved(p, denied)}; },
         After::AsLeft, true},
        {act("Save process"), Other::DiskRefuses, {}, -1, [=](T&, auto& p) { return Texts{NotSaved(p, tooLarge)}; },
         After::AsLeft, true},
        // Delete Process: asked before another copy's change goes; a refusal keeps the process.
        {act("Delete process"), Other::Changes, {IDYES, IDNO}, -1,
         [=](T&, auto& p) { return Texts{deleteProcess, RemoveChange(p)}; }, After::AsLeft, true},
        {act("Delete process"), Other::Changes, {IDYES, IDYES}, -1,
         [=](T&, auto& p) { return Texts{deleteProcess, RemoveChange(p)}; }, After::Gone, false},
        {act("Delete process"), Other::Removes, {IDYES}, -1, [=](T&, auto&) { return Texts{deleteProcess}; },
         After::Gone, false},
        {act("Delete process"), Other::Loops, {IDYES}, -1,
         [=](T&, auto& p) { return Texts{deleteProcess, LoopNotRemoved(p)}; }, After::Loop, true},
        {act("Delete process"), Other::FolderRefuses, {IDYES}, -1,
         [=](T&, auto& p) { return Texts{deleteProcess, NotRemoved(p, denied) + "..."}; }, After::AsLeft, true},
        // The file of a new process is another copy's: never removed.
        {act("Delete a new process"), Other::Creates, {IDYES}, -1, [=](T&, auto&) { return Texts{deleteProcess}; },
         After::AsLeft, false},
        // Rename Process: asked before anything is written, and again right before the old file
        // goes when it changed while the command asked about the new name.
        {act("Rename process"), Other::Changes, {IDNO}, -1, [](T&, auto& p) { return Texts{RemoveChange(p)}; },
         After::AsLeft, true, renamedProcess, false},
        {act("Rename process"), Other::Loops, {}, -1, [](T&, auto& p) { return Texts{LoopNotRemoved(p)}; },
         After::Loop, true, renamedProcess, false},
        {act("Rename process"), Other::FolderRefuses, {}, -1,
         [=](T& t, auto&) { return Texts{NotSaved(renamedProcess(t), denied)}; }, After::AsLeft, true,
         renamedProcess, false},
        {act("Rename process"), Other::DiskRefuses, {}, -1,
         [=](T& t, auto&) { return Texts{NotSaved(renamedProcess(t), tooLarge)}; }, After::AsLeft, true,
         renamedProcess, false},
        {act("Rename process onto a taken name"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{plat::LoadString(711), RemoveChange(p)}; }, After::AsLeft, true},
        {act("Rename a new process"), Other::Creates, {}, -1, [](T&, auto&) { return Texts{}; }, After::AsLeft, true,
         renamedProcess, true},
        // A Yes counts only for the act it was given for: Rename called off after No to replacing
        // the taken name, and a removal the system refused, leave the next save to ask.
        {act("Rename process onto a taken name, then Cancel, then Save"), Other::Changes,
         {IDYES, IDNO, IDNO}, -1,
         [](T&, auto& p) { return Texts{RemoveChange(p), plat::LoadString(711), SaveOverChange(p)}; },
         After::AsLeft, true},
        {act("Delete process, then Save"), Other::FolderRefuses, {IDYES, IDYES, IDOK, IDNO}, -1,
         [=](T&, auto& p) {
             return Texts{deleteProcess, RemoveChange(p), NotRemoved(p, denied) + "...", SaveOverChange(p)};
         },
         After::AsLeft, true, nullptr, false, changesAgain, 0},
        // After No to a change made while 711 was on screen, a second Save As onto the name asks
        // only its own question: nothing changed since that answer.
        {act("Save process as a taken name twice"), Other::Changes, {IDYES, IDNO, IDYES}, 0,
         [](T&, auto& p) { return Texts{plat::LoadString(711), SaveOverChange(p), plat::LoadString(711)}; },
         After::Written, true},
        // Save of a layout.
        {act("Save layout"), Other::Changes, {IDNO}, -1, [](T&, auto& p) { return Texts{SaveOverChange(p)}; },
         After::AsLeft, true},
        {act("Save layout"), Other::Loops, {}, -1, [](T&, auto& p) { return Texts{LoopNotSaved(p)}; }, After::Loop,
         true},
        {act("Save layout"), Other::FolderRefuses, {}, -1, [=](T&, auto& p) { return Texts{NotSaved(p, denied)}; },
         After::AsLeft, true},
        {act("Save layout"), Other::DiskRefuses, {}, -1, [=](T&, auto& p) { return Texts{NotSaved(p, tooLarge)}; },
         After::AsLeft, true},
        // Delete Layout.
        {act("Delete layout"), Other::Changes, {IDYES, IDNO}, -1,
         [=](T&, auto& p) { return Texts{deleteLayout, RemoveChange(p)}; }, After::AsLeft, true},
        {act("Delete layout"), Other::Changes, {IDYES, IDYES}, -1,
         [=](T&, auto& p) { return Texts{deleteLayout, RemoveChange(p)}; }, After::Gone, false},
        // With no file to look at in its place, the command is not offered.
        {act("Delete layout"), Other::Loops, {IDYES}, -1, [](T&, auto&) { return Texts{}; }, After::Loop, true},
        {act("Delete layout"), Other::FolderRefuses, {IDYES}, -1,
         [=](T&, auto& p) { return Texts{deleteLayout, NotRemoved(p, denied) + "..."}; }, After::AsLeft, true},
        // Rename and Duplicate of a layout: the file and the system's reason.
        {act("Rename layout"), Other::Changes, {IDNO}, -1, [](T&, auto& p) { return Texts{RemoveChange(p)}; },
         After::AsLeft, true, renamedLayout, false},
        {act("Rename layout"), Other::FolderRefuses, {}, -1,
         [=](T& t, auto& p) { return Texts{NotCopied(p, renamedLayout(t), denied) + "..."}; }, After::AsLeft, true,
         renamedLayout, false},
        {act("Rename layout"), Other::DiskRefuses, {}, -1,
         [=](T& t, auto& p) { return Texts{NotCopied(p, renamedLayout(t), tooLarge) + "..."}; }, After::AsLeft, true,
         renamedLayout, false},
        // Another program takes the new name while the question about the old file is on screen:
        // Rename says the name is taken, writes nothing and asks for a name again.
        {act("Rename layout, then Cancel"), Other::Changes, {IDYES}, -1,
         [=](T& t, auto& p) { return Texts{RemoveChange(p), NameTaken(renamedLayoutOf(t))}; }, After::AsLeft, true,
         renamedLayoutOf, true, takesNewName, 0},
        // The Yes was for the rename, which did not happen: Save asks about the change again.
        {act("Rename layout, then Cancel, then Save"), Other::Changes, {IDYES, IDOK, IDNO}, -1,
         [=](T& t, auto& p) {
             return Texts{RemoveChange(p), NameTaken(renamedLayoutOf(t)), SaveOverChange(p)};
         },
         After::AsLeft, true, renamedLayoutOf, true, takesNewName, 0},
        // Duplicate goes on to the next free name, leaving another's file as it was.
        {act("Duplicate layout onto a taken name"), Other::Creates, {}, -1, [](T&, auto&) { return Texts{}; },
         After::AsLeft, true},
        {act("Duplicate layout"), Other::FolderRefuses, {}, -1,
         [=](T& t, auto& p) { return Texts{NotCopied(p, duplicate(t), denied) + "..."}; }, After::AsLeft, true,
         duplicate, false},
        {act("Duplicate layout"), Other::DiskRefuses, {}, -1,
         [=](T& t, auto& p) { return Texts{NotCopied(p, duplicate(t), tooLarge) + "..."}; }, After::AsLeft, true,
         duplicate, false},
        // A database: the file and the system's reason.
        {act("Save material database"), Other::DiskRefuses, {}, -1,
         [=](T&, auto& p) { return Texts{plat::LoadString(190) + "\n" + p + "\n" + Reason(tooLarge)}; },
         After::AsLeft, true},
        {act("Save material database"), Other::FolderRefuses, {}, -1,
         [=](T&, auto& p) { return Texts{plat::LoadString(190) + "\n" + p + "\n" + Reason(denied)}; },
         After::AsLeft, true},
        // The Delete Files dialog: the files it listed, with the same check.
        {act("Delete Files dialog"), Other::FolderRefuses, {IDYES}, -1,
         [=](T&, auto& p) { return Texts{plat::Printf(plat::LoadString(953), 1), NotRemoved(p, denied)}; },
         After::AsLeft, true},
        // A printout to a file goes in place whole, or not at all and told.
        {act("Print a graph to a file"), Other::Changes, {}, -1, [](T&, auto&) { return Texts{}; },
         After::Written, true},
        {act("Print a graph to a file"), Other::RemovesFolder, {}, -1,
         [=](T&, auto& p) { return Texts{NotSaved(p, missing)}; }, After::Gone, true},
        {act("Print a graph to a file"), Other::DiskRefuses, {}, -1,
         [=](T&, auto& p) { return Texts{NotSaved(p, tooLarge)}; }, After::AsLeft, true},
        {act("Print the report to a file"), Other::RemovesFolder, {}, -1,
         [=](T&, auto& p) { return Texts{NotSaved(p, missing)}; }, After::Gone, true},
        {act("Print the report to a file"), Other::DiskRefuses, {}, -1,
         [=](T&, auto& p) { return Texts{NotSaved(p, tooLarge)}; }, After::AsLeft, true},
        // The run's report: over a file another program wrote before the first run (asked as one
        // this program never read, with whose it is), or over the report of the run before that
        // someone changed since, the run asks (No the default); its own report unchanged since (only
        // touched) is replaced silently.
        {act("Calculate, the report not saved"), Other::Creates, {IDNO}, -1,
         [](T&, auto& p) { return Texts{NeverReadQuestion(p, *FileStamp::Of(p))}; }, After::AsLeft, true},
        {act("Calculate again, the report not saved"), Other::Changes, {IDNO}, -1,
         [](T&, auto& p) { return Texts{SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Calculate again, the report not saved"), Other::Loops, {}, -1,
         [](T&, auto& p) { return Texts{LoopNotSaved(p)}; }, After::Loop, true},
        {act("Calculate again"), Other::Changes, {IDYES}, -1,
         [](T&, auto& p) { return Texts{SaveOverChange(p)}; }, After::Written, true},
        {act("Calculate again"), Other::Touches, {}, -1, [](T&, auto&) { return Texts{}; }, After::Replaced,
         true},
        // A file that cannot be read is told before anything closes.
        {act("Open Process"), Other::Garbles, {}, -1,
         [](T&, auto& p) { return Texts{FileReadErrorMessage(p, true)}; }, After::AsLeft, true},
        {act("Open Mill Layout"), Other::Garbles, {}, -1,
         [](T&, auto& p) { return Texts{FileReadErrorMessage(p, false)}; }, After::AsLeft, true},
        // Nothing closes before the last answer: Cancel to "Save changes", or No to the question
        // about another copy's change while it was on screen, leaves every window as it was. After
        // Yes to both, the file is written and the chosen file replaces it.
        {act("Open Process over a changed process"), Other::Changes, {IDCANCEL}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p)}; }, After::AsLeft, true},
        {act("Open Process over a changed process"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Open Process over a changed process"), Other::Changes, {IDYES, IDYES}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::Written, false},
        {act("Open Mill Layout over a changed layout"), Other::Changes, {IDCANCEL}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p)}; }, After::AsLeft, true},
        {act("Open Mill Layout over a changed layout"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::AsLeft, true},
        {act("Open Mill Layout over a changed layout"), Other::Changes, {IDYES, IDYES}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::Written, false},
        {act("New Process over a changed report"), Other::Changes, {IDCANCEL}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p)}; }, After::AsLeft, true},
        {act("New Process over a changed report"), Other::Changes, {IDYES, IDNO}, 0,
         [](T&, auto& p) { return Texts{SaveChanges(p), SaveOverChange(p)}; }, After::AsLeft, true},
    };
}

std::string OtherName(Other other)
{
    switch (other) {
    case Other::Changes: return "changes it";
    case Other::Creates: return "creates it";
    case Other::Touches: return "touches it";
    case Other::Removes: return "removes it";
    case Other::RemovesFolder: return "removes its folder";
    case Other::Garbles: return "fills it with random bytes";
    case Other::Loops: return "puts a loop of links in its place";
    case Other::FolderRefuses: return "makes its folder refuse";
    case Other::DiskRefuses: return "fills the disk";
    }
    return {};
}

TEST_F(UserFileActsTest, EveryActOnAUsersFileAsksOrTellsAndLeavesAnothersFileAsItWas)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.act.name) + ", another program " + OtherName(row.other));
        CloseAll();
        // Each row on a fresh copy of the shipped data.
        fs::remove_all(data);
        fs::copy(ShippedDataFolder(), data, fs::copy_options::recursive);
        WriteFile(data + "/Database/ReportTemplateUK.rtf", "{\\rtf1 }");

        const std::string path = row.act.hold(*this);
        ASSERT_FALSE(path.empty());
        const std::string original = ReadBytes(path);
        std::string left;              // what the other program left there
        fs::file_time_type leftTime;   // when it was last written
        std::optional<LoopInPlace> loop;
        std::optional<testsupport::ImmutableFolder> frozen;
        std::optional<testsupport::WriteLimit> limit;
        const auto otherActs = [&] {
            switch (row.other) {
            case Other::Changes:
                WriteFile(path, ReadBytes(path) + kOthersMark);
                break;
            case Other::Creates:
                WriteFile(path, ReadBytes(data + "/Projects/WireRodMill_WIRE.prj") + kOthersMark);
                break;
            case Other::Touches:
                fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
                break;
            case Other::Removes:
                fs::remove(path);
                break;
            case Other::RemovesFolder:
                fs::remove_all(fs::path(path).parent_path());
                break;
            case Other::Garbles: {
                std::mt19937 random(72);
                std::string bytes(4096, '\0');
                for (char& byte : bytes)
                    byte = static_cast<char>(random());
                WriteFile(path, bytes);
                break;
            }
            case Other::Loops:
                loop.emplace(path);
                break;
            case Other::FolderRefuses:
                frozen.emplace(fs::path(path).parent_path().string());
                break;
            case Other::DiskRefuses:
                // Past half the file's size (and before anything of it is written in place).
                limit.emplace(std::max<rlim_t>(1, original.size() / 2));
                break;
            }
            left = ReadBytes(path);
            std::error_code error;
            leftTime = fs::last_write_time(path, error);
        };
        std::string targetLeft; // what the second act left at the target
        const auto secondActs = [&] {
            row.second(*this, path);
            left = ReadBytes(path);
            if (row.target)
                targetLeft = ReadBytes(row.target(*this));
        };
        plat::MessageBoxRecorder boxes;
        for (std::size_t i = 0; i < row.answers.size(); ++i) {
            const int answer = row.answers[i];
            const bool first = static_cast<int>(i) == row.during;
            const bool second = row.second && static_cast<int>(i) == row.secondDuring;
            boxes.AnswerWith([&, answer, first, second] {
                if (first)
                    otherActs();
                if (second)
                    secondActs();
                return answer;
            });
        }
        if (row.during < 0)
            otherActs();
        if (frozen && !frozen->Made()) {
            // Only root on a file system with the flag makes a folder refuse everyone.
            std::cout << "[  SKIPPED ] no immutable folder here\n";
            continue;
        }
        row.act.run(*this);
        ProcessEvents();
        limit.reset();
        const std::vector<std::string> told = row.told(*this, path);
        EXPECT_TRUE(Matches(boxes.Texts(), told))
            << "shown: " << ::testing::PrintToString(boxes.Texts()) << "\nexpected: " << ::testing::PrintToString(told);
        switch (row.after) {
        case After::AsLeft:
            EXPECT_EQ(ReadBytes(path), left);
            EXPECT_TRUE(fs::exists(path));
            break;
        case After::Gone:
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            break;
        case After::Written:
            EXPECT_TRUE(fs::is_regular_file(path));
            EXPECT_NE(ReadBytes(path), left);
            break;
        case After::Replaced:
            EXPECT_TRUE(fs::is_regular_file(path));
            EXPECT_NE(fs::last_write_time(path), leftTime);
            break;
        case After::Loop:
            EXPECT_TRUE(loop && loop->Intact());
            break;
        }
        EXPECT_EQ(row.kept, row.act.kept(*this));
        if (row.target) {
            EXPECT_EQ(row.targetLeft, fs::exists(row.target(*this)));
            if (!targetLeft.empty()) {
                EXPECT_EQ(targetLeft, ReadBytes(row.target(*this)));
            }
        }
        frozen.reset();
        loop.reset();
    }
    CloseAll();
}

} // namespace
