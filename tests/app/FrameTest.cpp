// Document windows and the main frame: window titles by document kind and mill type, the main
// title's trim, the status panes, the bars and panes of no document, how windows are activated, the
// process window that closes the whole process after asking, and the two-row frames.

#include "AppTestSupport.h"

#include "app/ChildFrm.h"
#include "app/TextFormat.h"

using namespace apptest;

namespace {

using FrameTest = AppFixture;

// Gives the window of the first view only, and null for no document, a document without a view, or
// a parent that is no child frame. Further windows of the same document are not reached this way.
plat::ChildFrame* FrameOf(plat::Document* doc)
{
    return doc && doc->GetFirstView() ? dynamic_cast<plat::ChildFrame*>(doc->GetFirstView()->GetParentFrame())
                                      : nullptr;
}

TEST_F(FrameTest, WindowTitles)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* file;
        unsigned captionId;
        const char* title;
    };
    // The suffixes _WIRE and _BAR choose the wording for layouts and are cut from the name. The
    // match is case-sensitive: Plan_wire keeps its ending and gets the neutral "Layout Manager". A
    // caption number of 0 gives the general title of the document kind, another number its own
    // text, as 136 does here.
    const Case cases[] = {
        {"Projects/Mill1_WIRE.prj", 0, "Process: Mill1 - Mill Layout"},
        {"Projects/Mill1_BAR.prj", 136, "Process: Mill1 - Final mechanical properties"},
        {"Reports/Mill1_WIRE.rtf", 0, "Process: Mill1 - Report"},
        {"Layouts/Roll2_WIRE.lay", 0, "Wire Layout Manager - Roll2"},
        {"Layouts/Roll3_BAR.lay", 0, "Bar Layout Manager - Roll3"},
        {"Layouts/Plan.lay", 0, "Layout Manager - Plan"},
        {"Layouts/Plan_wire.lay", 0, "Layout Manager - Plan_wire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = DataFile(c.file);
        // A layout is read before the open one closes, whatever its name.
        if (EndsWith(path, ".lay") && !IsLayoutFile(path)) {
            // Saves an empty layout over a file that does not pass as one, so that the opening
            // below has something it can read.
            ASSERT_TRUE(CLayout().SaveToFile(path));
        }
        // Files without the mill suffix are refused by the routing: their template opens them here.
        plat::Document* doc = EndsWith(path, ".rtf") ? app->OpenReportDocument(path, true)
                              : EndsWith(path, "Plan.lay") || EndsWith(path, "_wire.lay")
                                  ? app->OpenLayoutDocument(path, true)
                                  : app->OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        auto* frame = dynamic_cast<CChildFrame*>(FrameOf(doc));
        ASSERT_NE(frame, nullptr);
        // Set before the update, because the title is put together during OnUpdateFrameTitle.
        frame->SetCaptionId(c.captionId);
        frame->OnUpdateFrameTitle(true);
        EXPECT_EQ(frame->GetWindowText(), c.title);
        // The composing function alone must give the same text as the window.
        EXPECT_EQ(ComposeChildFrameTitle(doc, c.captionId), c.title);
    }
}

TEST_F(FrameTest, MainTitleLosesTheMillTypeSuffix)
{
    ASSERT_TRUE(Start());
    plat::Document* doc = app->OpenDocumentFile(Layout("Mill1_WIRE.lay"));
    plat::ChildFrame* child = FrameOf(doc);
    // Also guards the calls below, which use the child window without a further check.
    ASSERT_TRUE(child && child->IsMaximized()); // layout windows open maximised
    child->MDIRestore();
    frame()->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame()->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel - Mill1");
    // From here on no update is called for: setting the document title must reach the main window
    // by itself. Mill2_BAR loses its suffix, Plan has none and stays whole.
    doc->SetTitle("Mill2_BAR");
    EXPECT_EQ(frame()->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel - Mill2");
    doc->SetTitle("Plan");
    EXPECT_EQ(frame()->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel - Plan");
}

TEST_F(FrameTest, LayoutStatus)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        int millType;
        const char* pane3;
        const char* pane4;
    };
    // The extension goes in either case (.lay, .LAY), the suffix only in capitals: Roll_BAR.LAY
    // gives Roll, a_wire.lay gives a_wire. "None" in any of the spellings here leaves the name
    // empty. Mill type -1 empties both panes, while the unknown type 2 empties only the type and
    // keeps the name.
    const Case cases[] = {
        {"Mill1_WIRE.lay", 0, "Mill1", "WIRE ROD"},
        {"NONE", 0, "", "WIRE ROD"},
        {"Mill1_WIRE.lay", -1, "", ""},
        {"Roll_BAR.LAY", 1, "Roll", "BAR"},
        {"Roll_BAR", 1, "Roll", "BAR"},
        {"a_wire.lay", 0, "a_wire", "WIRE ROD"},
        {"None.lay", 1, "", "BAR"},
        {"Plan", 2, "Plan", ""},
    };
    // One frame serves all cases, so an expected empty pane also proves that the text of the case
    // before was cleared: "NONE" has to remove "Mill1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame()->SetLayoutStatus(c.name, c.millType);
        EXPECT_EQ(frame()->GetPaneText(3), c.pane3);
        EXPECT_EQ(frame()->GetPaneText(4), c.pane4);
    }
}

TEST_F(FrameTest, MaterialAndSlabPanes)
{
    ASSERT_TRUE(Start());
    frame()->SetStatusMaterialName("S355");
    frame()->SetStatusMaterialGroup("carbon steels");
    EXPECT_EQ(frame()->GetPaneText(1), "S355, carbon steels");
    frame()->SetStatusMaterialType("Mn steel");
    EXPECT_EQ(frame()->GetPaneText(1), "S355, carbon steels, Mn steel");
    // An empty type drops out together with its comma, whereas an empty name below is replaced by
    // "untyped" and keeps its place.
    frame()->SetStatusMaterialType("");
    EXPECT_EQ(frame()->GetPaneText(1), "S355, carbon steels");
    frame()->SetStatusMaterialName("");
    EXPECT_EQ(frame()->GetPaneText(1), "untyped, carbon steels");
    frame()->SetStatusSlabId("");
    EXPECT_EQ(frame()->GetPaneText(2), "untyped");
    frame()->SetStatusSlabId("B120");
    EXPECT_EQ(frame()->GetPaneText(2), "B120");
}

TEST_F(FrameTest, PaneMasks)
{
    ASSERT_TRUE(Start());
    // One bit for each of the four panes, 1 + 2 + 4 + 8 = 15, with the lowest bit for the first
    // pane in the list.
    frame()->ShowStatusPanes(15);
    EXPECT_EQ(frame()->GetPaneMask(), 15);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, true));
    // Taking 8 from 15 leaves 7, the first three panes, and the mask before the call, 15, is kept
    // as the previous one.
    frame()->HideStatusPanes(8);
    EXPECT_EQ(frame()->GetPaneMask(), 7);
    EXPECT_EQ(frame()->GetPreviousPaneMask(), 15);
    EXPECT_EQ(PanesEnabled(), (std::vector<bool>{true, true, true, false}));
    frame()->HideStatusPanes(15);
    EXPECT_EQ(frame()->GetPreviousPaneMask(), 7);
    // Hiding what is already hidden still counts as a call: the previous mask goes from 7 to 0,
    // the value just before it.
    frame()->HideStatusPanes(15);
    EXPECT_EQ(frame()->GetPaneMask(), 0);
    EXPECT_EQ(frame()->GetPreviousPaneMask(), 0);
    frame()->ShowStatusPanes(8);
    EXPECT_EQ(PanesEnabled(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(FrameTest, ActiveDocumentSetsTheBarsAndAFrameWithoutOneResetsThem)
{
    ASSERT_TRUE(Start());
    auto* doc = static_cast<LayoutDoc*>(app->OpenDocumentFile(Layout("Mill1_WIRE.lay")));
    // The unchecked cast passes a null pointer through, so this also catches a failed open.
    ASSERT_NE(doc, nullptr);
    EXPECT_GT(doc->indicatorUpdates, 0);
    // Bars and all four panes are switched on by hand first, so that the resets below have
    // something to undo.
    frame()->ShowControlBars(0x30);
    frame()->ShowStatusPanes(15);
    EXPECT_EQ(ShownBarMask(), 0x30);

    // A title update without the document (as while the view is replaced) resets the frame.
    FrameOf(doc)->OnUpdateFrameTitle(false);
    EXPECT_EQ(ShownBarMask(), BARS_NO_DOCUMENT);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, false));

    // So does the last document window closing.
    frame()->ShowControlBars(0x30);
    FrameOf(doc)->SendClose();
    // The closing is finished while the events are handled. The document is gone afterwards, so
    // its pointer is not used again.
    ProcessEvents();
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_EQ(ShownBarMask(), BARS_NO_DOCUMENT);
}

TEST_F(FrameTest, BarsAreSetOnActivationAndNewNamesOnly)
{
    ASSERT_TRUE(Start());
    auto* process = static_cast<ProcessDoc*>(app->OpenDocumentFile(Process("P_WIRE.prj")));
    auto* layout = static_cast<LayoutDoc*>(app->OpenDocumentFile(Layout("L_BAR.lay")));
    ASSERT_NE(process, nullptr);
    ASSERT_NE(layout, nullptr);
    // Taken once both documents are open, so the updates made by opening them are not counted.
    // This count is raised along with the expected updates, the one of the process is not.
    int layoutUpdates = layout->indicatorUpdates;
    const int processUpdates = process->indicatorUpdates;
    EXPECT_GT(layoutUpdates, 0);
    // Title updates that change nothing (the same name, the inactive window) set nothing.
    for (int i = 0; i < 5; ++i) {
        layout->SetTitle("L_BAR");
        // This name is a new one on each pass, P0_WIRE to P4_WIRE, but the layout window is the
        // active one. The layout gets the name it already has. Neither may touch the bars.
        process->SetTitle("P" + std::to_string(i) + "_WIRE");
        FrameOf(layout)->OnUpdateFrameTitle(true);
    }
    EXPECT_EQ(FrameOf(layout)->GetWindowText(), "Bar Layout Manager - L");
    EXPECT_EQ(layout->indicatorUpdates, layoutUpdates);
    EXPECT_EQ(process->indicatorUpdates, processUpdates);
    // A new name of the active document is shown.
    layout->SetTitle("M_BAR");
    // Raised by exactly one: a second update for the same change would fail here as well as none
    // at all.
    EXPECT_EQ(layout->indicatorUpdates, ++layoutUpdates);
    // Each activation sets them for the window activated.
    FrameOf(process)->MDIActivate();
    ProcessEvents();
    // One more than at the start: neither the five new names above nor the opening of the layout
    // counts, only this activation.
    EXPECT_EQ(process->indicatorUpdates, processUpdates + 1);
    FrameOf(layout)->MDIActivate();
    ProcessEvents();
    EXPECT_EQ(layout->indicatorUpdates, layoutUpdates + 1);
}

TEST_F(FrameTest, MenuBarFollowsTheActiveDocument)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_MAINFRAME);
    plat::Document* process = app->OpenDocumentFile(Process("P_WIRE.prj"));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
    plat::Document* layout = app->OpenDocumentFile(Layout("L_BAR.lay"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_LAYOUTTYPE);
    // The process window is still open and becomes active again, so its menu has to come back.
    // Only with the last window closed does the main menu return.
    FrameOf(layout)->SendClose();
    ProcessEvents();
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
    FrameOf(process)->SendClose();
    ProcessEvents();
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_MAINFRAME);
}

TEST_F(FrameTest, WindowsAreActivatedByTheirViewKind)
{
    ASSERT_TRUE(Start());
    plat::Document* process = app->OpenDocumentFile(Process("P_WIRE.prj"));
    ASSERT_TRUE(FrameOf(process)->IsShown());
    EXPECT_TRUE(FrameOf(process)->IsMaximized());
    plat::Document* report = app->OpenReportDocument(DataFile("Reports/P_WIRE.rtf"), true);
    ASSERT_TRUE(FrameOf(report)->IsShown());
    EXPECT_EQ(frame()->MDIGetActive(), FrameOf(report));

    // A window whose view is of no known kind is never activated.
    app->AddDocTemplate(std::make_unique<CMultiDocTemplateEx>(999, ReportDoc::Class(), CChildFrame::Class(),
                                                              OtherView::Class()));
    // The template just added is the last in the list. It is opened without a path, so no file is
    // needed.
    plat::Document* other = app->GetDocTemplates().back()->OpenDocumentFile(std::string(), true);
    ASSERT_NE(other, nullptr);
    // The document is created all the same. Only its window stays hidden, and the report window
    // stays the active one.
    EXPECT_FALSE(FrameOf(other)->IsShown());
    EXPECT_EQ(frame()->MDIGetActive(), FrameOf(report));
}

TEST_F(FrameTest, ClosingTheProcessWindowAsksAndClosesTheWholeProcess)
{
    ASSERT_TRUE(Start());
    plat::Document* process = app->OpenDocumentFile(Process("P_WIRE.prj"));
    ASSERT_NE(process, nullptr);
    // A result window of the same process.
    auto* result = new CChildFrame();
    // The context names the document already open together with a view class, so loading the frame
    // adds a second view to that document and creates no new one.
    plat::CreateContext context;
    context.newViewClass = ReportView::Class();
    context.currentDoc = process;
    ASSERT_TRUE(result->LoadFrame(IDR_ZORTYPE, frame(), &context));
    result->InitialUpdateFrame(process, true);
    EXPECT_EQ(process->GetViews().size(), 2u);
    // Without unsaved changes there would be nothing to ask about when the window closes.
    process->SetModifiedFlag(true);

    boxes.Answer(IDCANCEL);
    FrameOf(process)->SendClose();
    ProcessEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    // Cancel keeps the document and both of its windows, the result window included.
    ASSERT_EQ(app->GetDocuments().size(), 1u);
    EXPECT_EQ(process->GetViews().size(), 2u);

    // No drops the changes. Closing the one window then has to take the result window along, so no
    // child frame may be left.
    boxes.Answer(IDNO);
    FrameOf(process)->SendClose();
    ProcessEvents();
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_TRUE(frame()->GetChildFrames().empty());
}

TEST_F(FrameTest, SplitterFrameNeedsBothViewClasses)
{
    ASSERT_TRUE(Start());
    plat::Document* process = app->OpenDocumentFile(Process("P_WIRE.prj"));
    plat::CreateContext context;
    context.currentDoc = process;
    // Tries to load a new frame each time and gives null when loading fails. The view classes are
    // not in the context: they come from the static setters of the frame class.
    auto make = [&] {
        auto* splitter = new CZorSplitterGraphViewFrame();
        return splitter->LoadFrame(IDR_ZORTYPE, frame(), &context) ? splitter : nullptr;
    };
    EXPECT_EQ(make(), nullptr);
    CZorSplitterGraphViewFrame::SetTopViewClass(ReportView::Class());
    EXPECT_EQ(make(), nullptr);
    CZorSplitterGraphViewFrame::SetBottomViewClass(OtherView::Class());
    CZorSplitterGraphViewFrame* splitter = make();
    // The two classes are shared by all frames of this kind. They are reset before the fatal
    // check, because a failure there leaves the test at once and would hand them on to later
    // tests.
    CZorSplitterGraphViewFrame::SetTopViewClass(nullptr);
    CZorSplitterGraphViewFrame::SetBottomViewClass(nullptr);
    ASSERT_NE(splitter, nullptr);
    // Pane 0 is the top one and pane 1 the bottom one; different view classes are used so that a
    // swap would show.
    EXPECT_TRUE(splitter->GetPaneView(0)->IsKindOf(ReportView::Class()));
    EXPECT_TRUE(splitter->GetPaneView(1)->IsKindOf(OtherView::Class()));
    EXPECT_TRUE(splitter->IsKindOf(CChildFrame::Class()));
}

} // namespace
