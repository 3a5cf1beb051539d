// The gallery: every dialog, sheet page, wizard page, tree editor and result window of the program,
// opened on the shipped data as a user opens them, each checked as a user sees it and photographed
// into the build folder (gallery/<width>x<height>/). The tests run in order on one program; the last
// one checks that every dialog class of the program's sources was met.

#include "tests/gallery/Gallery.h"
#include "tests/app/AppTestSupport.h"
#include "tests/gallery/SourceClasses.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include "app/AppIds.h"
#include "app/ChildFrm.h"
#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "app/ProcessWindows.h"
#include "app/Register.h"
#include "app/Splash.h"
#include "app/ZorApp.h"
#include "chartctl/PropertyPage.h"
#include "chartctl/TeskChartCtl.h"
#include "conditions/ui/CondBase.h"
#include "conditions/ui/DlgCtcFirst.h"
#include "conditions/ui/DlgMtnFirst.h"
#include "conditions/ui/DlgPtcFirst.h"
#include "conditions/ui/HeatEditorOptions.h"
#include "conditions/ui/HtcSequence.h"
#include "conditions/ui/Options.h"
#include "devices/cooling/HookCooling.h"
#include "devices/line/Coiler.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Shears.h"
#include "graph/Function.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/ChartControl.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/GraphMenus.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "graph/ui/ToolTip.h"
#include "graph/ui/ToolTipWnd.h"
#include "materials/MechCorrections.h"
#include "materials/ui/MechPropertiesCorrector.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutElement.h"
#include "model/Technology.h"
#include "model/base/Helpers.h"
#include "platform/com/Com.h"
#include "platform/core/Archive.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/View.h"
#include "process/ZorDoc.h"
#include "process/ui/DlgDummyResult.h"
#include "results/FinalPropertiesViews.h"
#include "results/GraphView.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"
#include "thermal/HtcItem.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>

using namespace apptest;

namespace {

gallery::Gallery& TheGallery()
{
    static gallery::Gallery gallery;
    return gallery;
}

// The program on a copy of the shipped data, with the shipped report template.
struct GalleryTest : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        static const bool installed = [] {
            InstallProgramDialogs();
            // A calculation's progress dialog ends when its work does; its wizard and its correction
            // sheet go on.
            TheGallery().RunAsUsual("CDialogProgress");
            TheGallery().SetEnding("CDlgCalculationWizardBase", [](plat::DialogBase& dialog) {
                dialog.DispatchCommand(ID_WIZFINISH);
                // A process with errors cannot finish.
                if (dialog.isVisible())
                    dialog.DispatchCommand(IDCANCEL);
            });
            // The correction sheet's database of property corrections opens while its corrections
            // are in use; the sheet then goes on as it came.
            TheGallery().SetEnding("CAdaptationAndCorrectionSheet", [](plat::DialogBase& dialog) {
                auto& sheet = dynamic_cast<plat::PropertySheet&>(dialog);
                for (int i = 0; i < sheet.GetPageCount(); ++i) {
                    auto* page = dynamic_cast<CMechanicalPropertiesCorrector*>(sheet.GetPage(i));
                    if (!page || !sheet.SetActivePage(i))
                        continue;
                    const int used =
                        page->IsDlgButtonChecked(CMechanicalPropertiesCorrector::IDC_USE_CORRECTIONS);
                    page->CheckDlgButton(CMechanicalPropertiesCorrector::IDC_USE_CORRECTIONS, 1);
                    page->DispatchCommand(CMechanicalPropertiesCorrector::IDC_USE_CORRECTIONS);
                    gallery::Settle();
                    page->DispatchCommand(CMechanicalPropertiesCorrector::IDC_DATABASE);
                    gallery::Settle();
                    page->CheckDlgButton(CMechanicalPropertiesCorrector::IDC_USE_CORRECTIONS, used);
                    page->DispatchCommand(CMechanicalPropertiesCorrector::IDC_USE_CORRECTIONS);
                }
                dialog.DispatchCommand(IDOK);
            });
            return true;
        }();
        (void)installed;
        ASSERT_TRUE(Start());
        // As the program opens it: maximised on the screen.
        frame()->GetMainWindow()->showMaximized();
        gallery::Settle();
    }
    void TearDown() override
    {
        // What printed after the test's last look.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        TheGallery().TakeWarnings(std::string(test->name()) + " (after the last look)");
        const std::string report = TheGallery().TakeReport();
        EXPECT_TRUE(report.empty()) << report;
        AppFixture::TearDown();
    }
    QWidget* MainWindow() const { return frame()->GetMainWindow(); }
    // A view counts as met once it was shown and checked.
    void LookAtView(plat::View& view, const std::string& name)
    {
        QWidget* widget = view.GetWidget();
        if (!widget || !widget->isVisible())
            return;
        TheGallery().Look(widget, name);
        if (auto* labels = dynamic_cast<CLabelView*>(&view)) {
            TheGallery().AddFaults(name, gallery::CheckViewLabels(*labels));
            if (labels->GetLabelManager())
                TheGallery().AddFaults(name, gallery::CheckTextRows(*labels->GetLabelManager(), name));
        }
        TheGallery().MarkSeen(view.GetRuntimeClass()->name);
    }
    // The views no command opens, made as their frames would make them, on the document's results.
    void LookAtUnopenedViews(CZorDoc& doc)
    {
        QWidget parent;
        parent.resize(TheGallery().Screen() * 3 / 4);
        for (auto make : {+[]() -> plat::View* { return new CMetalView; },
                          +[]() -> plat::View* { return new CGraphView; }}) {
            plat::View* view = make();
            ASSERT_TRUE(view->Create(&parent));
            doc.AddView(view);
            view->OnInitialUpdate();
            view->GetWidget()->resize(parent.size());
            parent.show();
            // A child made after its parent was shown is shown by itself.
            view->GetWidget()->show();
            gallery::Settle();
            const std::string cls = view->GetRuntimeClass()->name;
            EXPECT_TRUE(view->GetWidget()->isVisible()) << cls;
            LookAtView(*view, cls);
            doc.RemoveView(view);
            delete view;
        }
    }
    // The frames no command opens (two graph views split evenly), made on the process as the
    // program makes its result windows.
    void LookAtUnopenedFrames(CZorDoc& doc)
    {
        for (const plat::RuntimeClass* cls :
             {CSpecialPostProcCoolFrame::Class(), CSpecialPostProcRollFrame::Class()}) {
            std::unique_ptr<plat::Object> object = cls->CreateObject();
            auto* child = dynamic_cast<CChildFrame*>(object.get());
            ASSERT_NE(child, nullptr) << cls->name;
            object.release();
            plat::CreateContext context;
            context.currentDoc = &doc;
            context.newDocTemplate = doc.GetDocTemplate();
            ASSERT_TRUE(child->LoadFrame(IDR_ZORTYPE, frame(), &context)) << cls->name;
            child->InitialUpdateFrame(&doc, true);
            // Placed among the result windows as the program places them.
            CProcessWindows::ArrangeCascaded(*qobject_cast<QMdiArea*>(frame()->GetMDIClient()), true);
            gallery::Settle();
            ASSERT_TRUE(child->GetWidget() && child->GetWidget()->isVisible()) << cls->name;
            TheGallery().Look(child->GetWidget(), cls->name);
            TheGallery().MarkSeen(cls->name);
            for (plat::View* view : child->GetViews())
                LookAtView(*view, std::string(cls->name) + "-" + view->GetRuntimeClass()->name);
            child->SendClose();
            gallery::Settle();
        }
    }
    // Every window of every open document, and the frames around them.
    void LookAtViews(CZorDoc&, const std::string& suffix)
    {
        for (plat::Document* document : app->GetDocuments()) {
            for (plat::View* view : document->GetViews())
                LookAtView(*view, std::string(view->GetRuntimeClass()->name) + "-" + suffix);
        }
        LookAtFrames(suffix);
    }
    // The document windows' frames as the main window shows them.
    void LookAtFrames(const std::string& suffix)
    {
        for (plat::ChildFrame* child : frame()->GetChildFrames()) {
            QWidget* window = child->GetWidget();
            if (!window || !window->isVisible())
                continue;
            const std::string cls = child->GetRuntimeClass()->name;
            TheGallery().Look(window, cls + "-" + suffix);
            TheGallery().MarkSeen(cls);
        }
    }
    // The main window with its menu bar, tool bars and status bar, and its document windows.
    void LookAtMainWindow(const std::string& suffix)
    {
        gallery::Settle();
        TheGallery().Look(MainWindow(), "CMainFrame-" + suffix);
        TheGallery().MarkSeen(frame()->GetRuntimeClass()->name);
        LookAtFrames(suffix);
    }
    // The open report printed to a PDF file, the dialog of the print's progress looked at as it shows
    // the first page printed.
    void LookAtPrintProgress()
    {
        auto* report = dynamic_cast<CReportDoc*>(frame()->FindDocument("CReportDoc"));
        ASSERT_NE(report, nullptr);
        QTemporaryDir folder;
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(folder.filePath(QStringLiteral("report.pdf")).toStdString());
        const std::string text = plat::LoadString(63144);
        const std::string printing = text.substr(0, text.find("%1"));
        bool looked = false;
        const plat::PrintProgress::Observer before =
            plat::PrintProgress::SetObserver([&](plat::DialogBase& dialog) {
                if (looked || !dialog.GetDlgItemText(plat::PrintProgress::kTextId).starts_with(printing))
                    return;
                looked = true;
                TheGallery().Look(&dialog);
            });
        EXPECT_TRUE(plat::RouteCommand(*report->GetReportView(), 57607));
        plat::PrintProgress::SetObserver(before);
        EXPECT_TRUE(looked);
        gallery::Settle();
    }
    CZorDoc* OpenProcess(const std::string& name)
    {
        EXPECT_NE(app->OpenDocumentFile(data + "/Projects/" + name), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        gallery::Settle();
        return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    }
};

void ForEachElement(CLayoutElement& element, const std::function<void(CLayoutElement&)>& visit)
{
    visit(element);
    for (int i = 0; i < element.GetChildCount(); ++i)
        ForEachElement(*element.GetChild(i), visit);
}

// Runs the element's editor of the kind as the program's commands do.
int RunEditor(CLayoutElement& element, devices::EditorKind kind, QWidget* parent)
{
    switch (kind) {
    case devices::EditorKind::Layout:
        return element.EditLayoutParameters(parent);
    case devices::EditorKind::Technology:
        return element.EditTechnologyParameters(parent);
    case devices::EditorKind::CompoundLayout:
        return element.EditCompoundLayoutParameters(parent);
    case devices::EditorKind::CompoundTechnology:
        return element.EditCompoundTechnologyParameters(parent);
    case devices::EditorKind::HeatTransfer:
        return element.EditHtcGroup(parent);
    case devices::EditorKind::MeasuringPoints:
        return element.EditMeasuringPoints(parent);
    }
    return 0;
}

std::set<std::pair<const plat::RuntimeClass*, devices::EditorKind>>& EditorsMet()
{
    static std::set<std::pair<const plat::RuntimeClass*, devices::EditorKind>> met;
    return met;
}

void RunDeviceEditors(CLayoutElement& root, QWidget* parent)
{
    const auto registered = devices::RegisteredDeviceEditors();
    // Devices whose editors the model runs through a hook of its own (a roll gap's pass).
    static std::set<const plat::RuntimeClass*> hooked;
    ForEachElement(root, [&](CLayoutElement& element) {
        const plat::RuntimeClass* cls = element.GetRuntimeClass();
        const bool registeredClass = std::any_of(registered.begin(), registered.end(),
                                                 [cls](const auto& entry) { return entry.first == cls; });
        if (!registeredClass && hooked.insert(cls).second) {
            element.EditLayoutParameters(parent);
            element.EditTechnologyParameters(parent);
        }
    });
    ForEachElement(root, [&](CLayoutElement& element) {
        for (const auto& [cls, kind] : registered) {
            if (cls != element.GetRuntimeClass())
                continue;
            // Each editor once per process: the same dialog with other devices' data adds nothing.
            if (!EditorsMet().insert({cls, kind}).second)
                continue;
            RunEditor(element, kind, parent);
        }
    });
}

TEST_F(GalleryTest, DeviceEditorsOfTheShippedProcesses)
{
    for (const char* name : {"WireRodGrades_WIRE.prj", "BarMill_BAR.prj"}) {
        CZorDoc* doc = OpenProcess(name);
        ASSERT_NE(doc, nullptr) << name;
        ASSERT_NE(doc->GetLayout(), nullptr);
        RunDeviceEditors(*doc->GetLayout(), MainWindow());
        doc->OnCloseDocument();
        gallery::Settle();
    }
}

// The main window as a user meets it: with a process open and with the Layout Manager, its tool
// bars and status bar, the document windows' frames, and the splash over it at the start.
TEST_F(GalleryTest, MainWindowFramesAndSplash)
{
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(MainWindow());
    gallery::Settle();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    TheGallery().Look(splash);
    CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(false);

    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    LookAtMainWindow("process");
    // A menu item's prompt in the status bar, as pointing at the item shows it: it comes first,
    // the panes give way.
    frame()->SetMessageText(plat::CommandPrompt(33053));
    TheGallery().Look(MainWindow(), "CMainFrame-prompt");
    frame()->SetMessageText(std::string());
    // A slab pane of hundreds of characters leaves every other pane its share.
    std::string slab;
    while (slab.size() < 300)
        slab += "SLAB-0123456789-";
    const std::string shownSlab = frame()->GetShownPaneText(2);
    frame()->SetPaneText(2, slab);
    frame()->SetPaneWidth(2, frame()->GetPaneWidthFor(2, slab));
    TheGallery().Look(MainWindow(), "CMainFrame-long-pane");
    frame()->SetPaneText(2, shownSlab);
    frame()->SetPaneWidth(2, frame()->GetPaneWidthFor(2, shownSlab));
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    LookAtMainWindow("layout-manager");
    // A calculated process: its result windows in their frames.
    doc->GetFirstView()->GetParentFrame()->ActivateFrame();
    gallery::Settle();
    ASSERT_TRUE(frame()->RunCommand(32901));
    LookAtMainWindow("results");
    // The same windows as the Windows menu's Cascade arranges them.
    ASSERT_TRUE(frame()->RunCommand(ID_WINDOW_CASCADE));
    LookAtMainWindow("cascaded");
    doc->OnCloseDocument();
    gallery::Settle();
}

// The program's messages as the user meets them: a question quoting a name with an open
// right-to-left override, and a refusal quoting a name of 32 766 characters, which must fit the
// screen with its reason and its buttons.
TEST_F(GalleryTest, MessageBoxes)
{
    std::string longName;
    while (longName.size() < 32766)
        longName += "mill ";
    longName.resize(32766);
    struct Case {
        const char* name;
        std::string text;
        unsigned flags;
    };
    const Case cases[] = {
        {"MessageBox-question",
         plat::LoadStringFilled(63036, {plat::IsolatedFileName("/srv/team/procs/Mill \u202eA1 B_WIRE.prj"),
                                        "/srv/team/procs", "bob", "/home/bob/drop"}),
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {"MessageBox-long-name",
         plat::LoadStringFilled(63005, {"/srv/team/" + longName + "_WIRE.prj"}), MB_OK | MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            TheGallery().Look(box, c.name);
            TheGallery().AddFaults(c.name, box->frameGeometry().height() <= TheGallery().Screen().height()
                                               ? std::vector<std::string>()
                                               : std::vector<std::string>{"taller than the screen"});
            looked = true;
            box->reject();
        });
        plat::ShowMessageBoxWidget("Varosk", c.text, c.flags);
        EXPECT_TRUE(looked);
    }
}

// The commands of a process that open dialogs and sheets (those that only end, delete or compute
// are taken elsewhere or left out).
TEST_F(GalleryTest, ProcessCommands)
{
    const unsigned commands[] = {ID_LAYOUT_TABLE,
                                 32965,
                                 32958,
                                 ID_GLOBAL_SETTINGS,
                                 ID_DELETE_PROCESSES,
                                 32859,
                                 32986,
                                 33040,
                                 ID_SLAB_DATABASE,
                                 ID_MATERIAL_DATABASE,
                                 ID_CONDITIONS_DATABASE,
                                 32810,
                                 32809,
                                 32807,
                                 32953,
                                 32973,
                                 32918,
                                 32914,
                                 32915,
                                 32916,
                                 32952,
                                 32875,
                                 32970,
                                 33052,
                                 ID_WATERBOX_SETTINGS,
                                 33051,
                                 ID_APP_ABOUT,
                                 ID_OPEN_PROCESS,
                                 ID_NEW_PROCESS,
                                 33053,
                                 33055};
    for (const char* name : {"WireRodGrades_WIRE.prj", "BarMill_BAR.prj"}) {
        CZorDoc* doc = OpenProcess(name);
        ASSERT_NE(doc, nullptr) << name;
        for (unsigned id : commands) {
            frame()->RunCommand(id);
            gallery::Settle();
        }
        // The standard heat transfers of the water boxes and the roller conveyor have editors of
        // their own.
        ForEachElement(*doc->GetLayout(), [&](CLayoutElement& element) {
            if (devices::GetDeviceEditor(element.GetRuntimeClass(), devices::EditorKind::HeatTransfer))
                element.EditHtcGroup(MainWindow());
        });
        if (CZorDoc* open = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")))
            open->OnCloseDocument();
        gallery::Settle();
    }
}

// A process calculated in each mode, its result windows looked at.
TEST_F(GalleryTest, CalculationsAndResultWindows)
{
    for (const char* name : {"WireRodGrades_WIRE.prj", "BarMill_BAR.prj"}) {
        CZorDoc* doc = OpenProcess(name);
        ASSERT_NE(doc, nullptr) << name;
        for (unsigned command : {32968u, 32901u, 32885u}) {
            EXPECT_TRUE(frame()->RunCommand(command)) << command;
            gallery::Settle();
            LookAtViews(*doc, std::to_string(command));
            if (command == 32901) {
                // What a properties run offers: the properties display, the coil export, the
                // report and a graph put into it.
                for (unsigned id : {32920u, 33061u, 32774u, 32784u}) {
                    frame()->RunCommand(id);
                    gallery::Settle();
                }
                LookAtViews(*doc, "results");
                LookAtPrintProgress();
                LookAtUnopenedViews(*doc);
                LookAtUnopenedFrames(*doc);
                // The list of every window, which the Windows menu offers past the ninth.
                frame()->MDISelectWindow();
                gallery::Settle();
                // The warning of austenite that transformed during rolling, on this run's diagram.
                C2DPointArray curve;
                for (int i = 0; i < 5; ++i)
                    curve.push_back(std::make_unique<C2DPoint>(0.5 * i, 950.0 - 20.0 * i));
                RunAusteniteWarning(*doc, curve, "Mill: Finishing mill, Pass: 3, Depth: 0.0 mm");
            }
        }
        doc->OnCloseDocument();
        gallery::Settle();
    }
}

void RunLabelCommands(CLabelView& window);

void ForEachCommand(const plat::MenuItem& item, std::vector<unsigned>& ids)
{
    if (item.id)
        ids.push_back(item.id);
    for (const plat::MenuItem& child : item.items)
        ForEachCommand(child, ids);
}

// The graph dialogs, from the context menus of a result window's panel, legend and text labels.
TEST_F(GalleryTest, GraphDialogsOfAResultWindow)
{
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(frame()->RunCommand(32901));
    gallery::Settle();
    std::vector<CLabelView*> windows;
    for (plat::View* view : doc->GetViews()) {
        if (auto* labels = dynamic_cast<CLabelView*>(view); labels && labels->GetLabelManager())
            windows.push_back(labels);
    }
    ASSERT_FALSE(windows.empty());
    for (CLabelView* window : windows)
        RunLabelCommands(*window);

    // A tip over a curve of temperatures, as its window shows one while the mouse rests on it: the
    // value with the axis's unit, whose degree sign must reach the tip as UTF-8 and be drawn.
    {
        CLabelView* window = nullptr;
        C2DGraphSubSet* temperatures = nullptr;
        for (CLabelView* candidate : windows) {
            auto* panel = dynamic_cast<C2DView*>(candidate);
            C2DGraphSet* set = panel ? panel->GetGraphSet() : nullptr;
            for (int i = 0; set && !temperatures && i < set->GetSubSetCount(); ++i) {
                if (set->GetSubSet(i)->GetAxisUnits().find("\u00b0") != std::string::npos) {
                    window = candidate;
                    temperatures = set->GetSubSet(i);
                }
            }
        }
        ASSERT_NE(temperatures, nullptr) << "no result window with an axis in degrees";
        ILabelOwner* owner = window->GetLabelManager()->GetOwner();
        ASSERT_NE(owner, nullptr);
        CToolTipCtrlEx tips;
        ASSERT_TRUE(tips.Create(owner, 0, true, 0xFFFF));
        const std::string text = temperatures->FormatYText(852.4);
        CToolTipInfo* tool = tips.AddTool(owner, &text, nullptr, 1);
        tips.SetCurrentTool(tool);
        tips.ShowAt(window->GetWidget()->mapToGlobal(QPoint(200, 150)));
        gallery::Settle();
        ToolTipWnd* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<ToolTipWnd*>(widget); found && found->isVisible())
                tip = found;
        }
        ASSERT_NE(tip, nullptr);
        const QString shown = QString::fromStdString(tip->Text());
        EXPECT_TRUE(shown.contains(QChar(0x00B0))) << tip->Text();
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << tip->Text();
        // The tip's font has a glyph for it, so the picture shows the sign, not a box.
        EXPECT_TRUE(QFontMetrics(plat::ToQFont(CToolTipCtrlEx::NormalFont(), 1.0)).inFont(QChar(0x00B0)));
        TheGallery().Look(tip);
        tips.Hide();
    }

    // A polygon chart and a function, which a chart read from the clipboard or a file may hold,
    // have settings of their own on the graphs page.
    auto* panel = dynamic_cast<C2DView*>(windows.front());
    ASSERT_NE(panel, nullptr);
    C2DGraphSubSet* subset = panel->GetGraphSet()->GetTopLeftSubSet();
    ASSERT_NE(subset, nullptr);
    graph::_2D_GRAPH_DATA polygon;
    polygon.name = "polygon";
    polygon.points = new C2DPointArray;
    for (double x : {0.0, 10.0, 20.0})
        polygon.points->push_back(std::make_unique<C2DPoint>(x, 500.0 + x));
    polygon.polygon = true;
    subset->AddGraph(polygon);
    // A function over the curves' range, as a chart from elsewhere may bring one.
    auto function = std::make_unique<gui_test::TestFunction>(500.0);
    function->SetName("function");
    function->SetXMax(10.0);
    subset->AppendGraph(std::move(function));
    for (int i = 0; i < subset->GetGraphCount(); ++i)
        subset->GetGraph(i)->SetSelected(i >= subset->GetGraphCount() - 2);
    TheGallery().ForgetExplored();
    plat::RouteCommand(*panel->GetGraphLabel(), 40114);
    gallery::Settle();
}

// Every command of the context menus of the window's labels.
void RunLabelCommands(CLabelView& window)
{
    // Hiding a label, copying through the chart control and printing show no dialog of ours.
    const std::set<unsigned> skipped = {40004, 40106, 57607};
    CLabelManager& manager = *window.GetLabelManager();
    // The legend and the text labels first: the panel's Legend command takes its legend away.
    std::vector<CLabel*> labels;
    for (int i = 0; i < manager.GetLabelCount(); ++i)
        labels.push_back(manager.GetLabel(i));
    std::stable_partition(labels.begin(), labels.end(),
                          [](CLabel* label) { return dynamic_cast<C2DLabel*>(label) == nullptr; });
    for (CLabel* label : labels) {
        unsigned menu = IDR_LABEL_MENU;
        if (dynamic_cast<C2DLabel*>(label))
            menu = IDR_GRAPH_MENU;
        else if (dynamic_cast<C2DLegend*>(label))
            menu = IDR_LEGEND_MENU;
        std::vector<unsigned> ids;
        for (const plat::MenuItem& item : GraphMenuTable(menu).items)
            ForEachCommand(item, ids);
        for (unsigned id : ids) {
            if (skipped.count(id))
                continue;
            // What the label leaves goes to its window's label manager, as the menu's commands do.
            if (!plat::RouteCommand(*label, id))
                plat::RouteCommand(manager, id);
            gallery::Settle();
        }
        // A text label whose both side borders are fixed asks which one its automatic width keeps.
        if (auto* text = dynamic_cast<CTextLabel*>(label)) {
            text->SetLeft(100);
            text->SetRight(600);
            plat::RouteCommand(*text, ID_LABEL_AUTOWIDTH);
            gallery::Settle();
        }
    }
}

// The devices only the line-device layouts hold, and a hook conveyor in place of the wire line's
// coiler, each with a technology as a process gives it.
TEST_F(GalleryTest, DeviceEditorsOfTheOtherDevices)
{
    std::vector<std::unique_ptr<CLayout>> layouts;
    for (const char* name : {"LineDevices_WIRE.lay", "Example_WIRE.lay", "WireRodMill_WIRE.lay"}) {
        std::unique_ptr<CLayout> layout = LoadLayoutFile(data + "/Layouts/" + name, false);
        ASSERT_NE(layout, nullptr) << name;
        layouts.push_back(std::move(layout));
    }
    CLayout& wire = *layouts.back();
    CCoiler* coiler = nullptr;
    ForEachElement(wire, [&](CLayoutElement& element) {
        if (auto* found = plat::DynamicDowncast<CCoiler>(&element))
            coiler = coiler ? coiler : found;
    });
    ASSERT_NE(coiler, nullptr);
    CLayoutElement* line = coiler->GetParent();
    const int index = line->IndexOfChild(coiler);
    line->RemoveChildAt(index);
    line->InsertChild(index, std::make_unique<CHookCooling>(line));
    for (auto& layout : layouts) {
        if (layout->GetTechnologyCount() == 0)
            layout->CreateDefaultTechnology();
        layout->NormalizeVariants();
        RunDeviceEditors(*layout, MainWindow());
    }
}

// The Layout Manager: its view on the shipped layouts, its commands, the layout dialog of every
// device a user inserts, and the editors of the devices only the line-device layouts hold.
TEST_F(GalleryTest, LayoutManager)
{
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    gallery::Settle();
    for (const char* name : {"LineDevices_WIRE.lay", "Example_WIRE.lay", "BarMill_BAR.lay"}) {
        ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/" + name), nullptr) << name;
        gallery::Settle();
        auto* doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CLayoutView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        LookAtView(*view, std::string("CLayoutView-") + name);
        RunDeviceEditors(doc->GetLayout(), MainWindow());
    }
    for (unsigned id : {ID_OPEN_MILL_LAYOUT, ID_RENAME_LAYOUT, ID_DELETE_LAYOUTS, ID_LAYOUT_TABLE,
                        ID_LAYOUT_DESCRIPTION, ID_GLOBAL_SETTINGS}) {
        frame()->RunCommand(id);
        gallery::Settle();
    }
    // Each device a user can insert, after the layout's last device.
    auto* doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    for (int type : {LayoutWireRod, LayoutBar}) {
        doc->NewLayout(type);
        doc->GetLayout().GetChild(doc->GetLayout().GetChildCount() - 1)->SetSelected(1);
        for (unsigned id : {32780u, 32791u, 32793u, 33000u, 32850u, 32997u, 33004u, 32789u, 32794u, 32788u,
                            33072u, 32792u, 32790u, 32776u}) {
            frame()->RunCommand(id);
            gallery::Settle();
        }
        RunDeviceEditors(doc->GetLayout(), MainWindow());
    }
}

// A process whose shears crop more than the piece is long: the wizard lists the error.
TEST_F(GalleryTest, CalculationWizardWithErrors)
{
    CZorDoc* doc = OpenProcess("BarMill_BAR.prj");
    ASSERT_NE(doc, nullptr);
    CShears* shears = nullptr;
    ForEachElement(*doc->GetLayout(), [&](CLayoutElement& element) {
        if (auto* found = plat::DynamicDowncast<CShears>(&element))
            shears = shears ? shears : found;
    });
    ASSERT_NE(shears, nullptr);
    auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(*shears);
    ASSERT_NE(technology, nullptr);
    technology->ShearsHeadSwitch = 1;
    technology->ShearsHeadCropping = 1.0e6;
    frame()->RunCommand(32968);
    gallery::Settle();
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
}

// The editors of the boundary conditions, as the condition lists open them: a heat transfer with a
// table, a contact, a motion and a surface stress.
TEST_F(GalleryTest, ConditionEditors)
{
    CCondBase facade;
    facade.SetGlobalOptions(ConditionSpace::HeatEditorOptions());
    CHeat heat;
    heat.SetName("Roller table");
    heat.Model = facade.GetGlobalOptions()->ModelOfGeometry;
    heat.ALPHA.SetTable({20.0, 600.0, 1200.0}, {10.0, 30.0, 80.0});
    heat.EMISS.SetConstant(0.8);
    heat.MTEMP.SetConstant(25.0);
    facade.EditHeatCondition(&heat, MainWindow());
    facade.EditHeat(&heat, MainWindow(), nullptr, true);
    // A heat transfer given as a sequence of intervals has an editor of its own, and each interval
    // its dialog.
    {
        using namespace ConditionSpace;
        HeatSequence sequence;
        CHeat first = heat;
        first.SetName("Air");
        first.VELOCITY.SetConstant(10.0);
        first.ROZMER.SetConstant(1.0);
        AddSequenceFromCondition(sequence, first);
        first.SetName("Water");
        first.ALPHA.SetConstant(3000.0);
        AddSequenceFromCondition(sequence, first);
        CHeat timed = heat;
        timed.SetName("Timed");
        timed.ALPHA = sequence[SEQ_ALPHA];
        timed.EMISS = sequence[SEQ_EMISS];
        timed.MTEMP = sequence[SEQ_MTEMP];
        timed.VELOCITY = sequence[SEQ_VELOCITY];
        timed.ROZMER = sequence[SEQ_ROZMER];
        facade.EditHeat(&timed, MainWindow(), nullptr, true);
    }

    ConditionSpace::CGlobalOptions options;
    options.ModelOfGeometry = 0;
    options.Decimals = 3;
    facade.SetGlobalOptions(options);
    CContact contact;
    contact.Name = "Roll";
    contact.Model = 0;
    contact.ContactCode = 1;
    contact.FR_FACT.SetConstant(0.7);
    contact.FR_KOEF.SetConstant(0.3);
    // Each friction law with its own pages.
    for (int law = 0; law < 4; ++law) {
        contact.ContactCode = law;
        EditContact(facade, &contact, MainWindow(), false);
    }
    // The motion editor with a motion type chosen and the pages the type needs (a translation with
    // a rotation on the plane, the torsion stands on an axisymmetric assembly), and on a motion
    // without a type, still to be chosen. The pictures of the pages show the chosen types.
    CMotion motion;
    motion.Name = "Ram";
    motion.Model = 0;
    motion.VelX.SetConstant(1.0);
    motion.VelY.SetConstant(2.0);
    motion.MotionCode = 0;
    motion.OmegaZ.SetConstant(0.5);
    motion.CenterZX = 0.01;
    ASSERT_EQ(ConditionSpace::GetMotionModels(motion),
              unsigned(ConditionSpace::MOTION_TRANSLATION | ConditionSpace::MOTION_ROTATION_Z));
    EditMotionCondition(facade, &motion, MainWindow(), false);
    CMotion untyped = motion;
    untyped.MotionCode = -1;
    EditMotionCondition(facade, &untyped, MainWindow(), false);
    options.ModelOfGeometry = 3;
    facade.SetGlobalOptions(options);
    CMotion stand;
    stand.Name = "Torsion stand";
    stand.Model = 3;
    stand.VelY.SetConstant(0.02);
    stand.EccentricFrequency = 2.0;
    stand.Eccentricity = 0.005;
    for (int code : {8, 11}) {
        stand.MotionCode = code;
        ASSERT_NE(ConditionSpace::GetMotionModels(stand), 0u) << code;
        EditMotionCondition(facade, &stand, MainWindow(), false);
    }
    options.ModelOfGeometry = 0;
    facade.SetGlobalOptions(options);
    CPressureTension stress;
    stress.Name = "Pressure";
    stress.Model = 0;
    stress.NORM.SetConstant(1000000.0);
    stress.TANG.SetConstant(0.0);
    EditPressureTension(facade, &stress, MainWindow(), false);
}

// The editors the models reach through their hooks: the measuring points of a device of either
// kind, and the items and tables of the roller conveyor's heat transfer.
TEST_F(GalleryTest, EditorsOfTheModelHooks)
{
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    CLayoutElement* device = doc->GetLayout()->GetChild(1);
    ASSERT_NE(device, nullptr);
    const CLayoutElement::MeasuringPointsEditor& points = CLayoutElement::GetMeasuringPointsEditor();
    ASSERT_TRUE(points);
    for (auto kind :
         {CLayoutElement::MeasuringPointKind::Distance, CLayoutElement::MeasuringPointKind::Time}) {
        CTechnologyElementArray elements;
        CLayoutElement::MeasuringPointsEdit edit{kind, *device, elements};
        points(edit, MainWindow());
    }
    HtcItemEditors& items = GetHtcItemEditors();
    CHtcGroupStelmorClosedCoverItem closed;
    CHtcGroupStelmorOpenCoverItem open;
    ASSERT_TRUE(items.closedCover && items.openCover);
    items.closedCover(closed, MainWindow());
    items.openCover(open, MainWindow());
    CInfoHtcStelmorItems::TableEditors& tables = CInfoHtcStelmorItems::GetTableEditors();
    ASSERT_TRUE(tables.airSpeed && tables.airSurfaceTemperature);
    tables.airSpeed(open);
    tables.airSurfaceTemperature(closed);
    // Modify in the database of property corrections.
    CMetCorrections corrections;
    RunMechanicalPropertiesCorrector(corrections, MainWindow());
}

// The chart control, empty and holding a result window's chart, and its About box and property
// page, as a host shows them.
TEST_F(GalleryTest, ChartControlDialogs)
{
    // The control itself, as a host shows it in a window of its own.
    {
        CTeskChartCtl control;
        control.resize(control.ExtentInPixels());
        control.show();
        gallery::Settle();
        TheGallery().Look(&control);
    }
    // A result window's chart pasted into a host, as the panel's Copy hands it over: the window's
    // whole graph archive, at the window's size.
    {
        CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(frame()->RunCommand(32901));
        gallery::Settle();
        C2DView* window = nullptr;
        for (plat::View* view : doc->GetViews()) {
            auto* panel = dynamic_cast<C2DView*>(view);
            if (!window && panel && panel->GetGraphLabel() && panel->GetLabelManager()->HasWindow())
                window = panel;
        }
        ASSERT_NE(window, nullptr);
        // Copied from the window in front, as drawn: its drawing sets the panel beside its legend.
        window->GetParentFrame()->ActivateFrame();
        gallery::Settle();
        CLabelManager* manager = window->GetLabelManager();
        manager->Invalidate(true);
        manager->DrawNow();
        plat::Archive ar;
        ar.WriteObject(manager);
        const std::vector<std::uint8_t> bytes = ar.TakeBuffer();
        CTeskChartCtl control;
        ASSERT_EQ(control.Initialize(bytes.data(), static_cast<int>(bytes.size())), plat::com::S_OK);
        {
            ClientDC dc(manager->GetOwner());
            control.SetExtent(dc->GetMapping().PixelsToHimetric(manager->GetOwner()->GetClientSize()));
        }
        ASSERT_NE(control.GetGraphLabel(), nullptr);
        EXPECT_GT(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);
        control.resize(control.ExtentInPixels());
        control.show();
        gallery::Settle();
        TheGallery().Look(&control, "CTeskChartCtl-pasted");
        TheGallery().AddFaults(
            "CTeskChartCtl-pasted",
            gallery::CheckLabels(*control.GetLabelManager(), control.GetGraphLabel(), "CTeskChartCtl"));
        control.hide();
        doc->OnCloseDocument();
        gallery::Settle();
    }
    // The final mechanical properties window maximised on the screen, copied by its panel's Copy
    // through the real control and handed to a host as the example host does: `paste` saves the
    // state of the chart the clipboard holds, `show` loads it into a control of its own and draws
    // that at 491 x 302.
    {
        CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(frame()->RunCommand(32901));
        gallery::Settle();
        CZorFinalMechanicalPropertiesView* window = nullptr;
        for (plat::View* view : doc->GetViews()) {
            if (auto* found = plat::DynamicDowncast<CZorFinalMechanicalPropertiesView>(view))
                window = found;
        }
        ASSERT_NE(window, nullptr);
        window->GetParentFrame()->ActivateFrame();
        auto* sub = qobject_cast<QMdiSubWindow*>(window->GetParentFrame()->GetWidget());
        ASSERT_NE(sub, nullptr);
        sub->showMaximized();
        gallery::Settle();
        window->GetLabelManager()->Invalidate(true);
        window->GetLabelManager()->DrawNow();
        const plat::com::Guid clsid = *plat::com::Guid::Parse(kChartControlClassId);
        const std::string library =
            (QCoreApplication::applicationDirPath() + "/../chartctl/libplotvane.so").toStdString();
        ASSERT_TRUE(std::filesystem::exists(library)) << library;
        ASSERT_TRUE(plat::com::RegisterClass(clsid, library));
        InitGraphOle();
        const bool copied = window->GetGraphLabel()->OnCopy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray embedded = data ? data->data("Embedded Object") : QByteArray();
        TermGraphOle();
        plat::com::UnregisterClass(clsid);
        ASSERT_TRUE(copied);
        ASSERT_GT(embedded.size(), 16);
        CTeskChartCtl pasted;
        ASSERT_TRUE(pasted.LoadState(embedded.mid(16)));
        const QByteArray state = pasted.SaveState();
        CTeskChartCtl shown;
        ASSERT_TRUE(shown.LoadState(state));
        ASSERT_NE(shown.GetGraphLabel(), nullptr);
        shown.resize(491, 302);
        QImage image(shown.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        shown.render(&image);
        EXPECT_TRUE(
            image.save(gallery::PictureFolder(TheGallery().Screen()) + "/CTeskChartCtl-pasted-final.png"));
        doc->OnCloseDocument();
        gallery::Settle();
    }
    CChartAboutBox about(MainWindow());
    about.DoModal();
    CTeskChartCtlPropPage pages;
    std::unique_ptr<plat::PropertyPage> page(pages.CreatePage());
    plat::PropertySheet sheet("Properties", MainWindow());
    sheet.AddPage(page.get());
    sheet.DoModal();
}

} // namespace

namespace {

TEST(GalleryCoverage, EveryDialogAndWindowClassWasMet)
{
    const std::string sources = std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path().string();
    const gallery::ClassBases classes = gallery::ReadSourceClasses(sources);
    const std::set<std::string> windows =
        gallery::DerivedFrom(classes, {"QDialog", "DialogBase", "PropertyPage", "PropertySheet", "View",
                                       "ScrollView", "QTreeWidget", "FrameWnd", "QWidget"});
    ASSERT_GT(windows.size(), 50u);
    std::set<std::string> created = gallery::CreatedAsThemselves(sources);
    // Made by the program but never shown as themselves, each for its reason.
    const std::map<std::string, std::string> neverShown = {
        {"CConditionsList",
         "the condition browser's first list holds no kind of its own: its tree offers the "
         "kinds' lists only"},
    };
    for (const auto& [name, reason] : neverShown) {
        EXPECT_TRUE(created.erase(name)) << name << " is no longer made by the program";
        std::cout << "Made but never shown as itself: " << name << " (" << reason << ")\n";
    }
    const gallery::Coverage coverage = gallery::Cover(classes, windows, TheGallery().Seen(), created);
    std::string list;
    for (const std::string& name : coverage.missing)
        list += " " + name;
    EXPECT_TRUE(coverage.missing.empty())
        << coverage.missing.size() << " classes without a gallery entry:" << list;
    // The bases that show on screen only as their subclasses.
    std::string through;
    for (const auto& [base, subclass] : coverage.throughSubclass)
        through += "\n    " + base + " (as " + subclass + ")";
    std::cout << "Met only through a subclass (never created as themselves):" << through << "\n";
}

} // namespace
