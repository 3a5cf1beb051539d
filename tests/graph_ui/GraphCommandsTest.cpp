// The graph panel's commands: the context menus, the axis font, the sheets on a working copy, the
// choice of a subset and the labels list.

#include "GraphUiTestSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/Legend.h"
#include "platform/core/GdiConvert.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WindowMessages.h"

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

struct PanelWindow {
    explicit PanelWindow(std::unique_ptr<C2DGraphSet> graphs = LineSet({25, 50, 75}), int behaviour = 0)
    {
        set = graphs.release();
        panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
        panel->SetPosition(0, 0, 2000, -2000);
        panel->SetBehaviour(behaviour);
        panel->SetUseProfileFont(false);
        panel->OnInitialUpdate();
        window.owner.Redraw();
    }
    plat::LRESULT RightClick(QPoint p) { return window.owner.Mouse(WM_RBUTTONUP, p.x(), p.y(), 0); }

    Window window{QSize(800, 600)};
    C2DGraphSet* set = nullptr;
    C2DLabel* panel = nullptr;
};

// Records the sheets and answers them with a given result after an edit of the working copy.
struct SheetScript {
    explicit SheetScript(int answer, std::function<void(GraphSheetRequest&)> edit = {})
    {
        previous = SetGraphSheetHandler([this, answer, edit](C2DLabelRoot&, GraphSheetRequest& request) {
            requests.push_back(request);
            if (edit)
                edit(request);
            return answer;
        });
    }
    ~SheetScript() { SetGraphSheetHandler(std::move(previous)); }
    std::vector<GraphSheetRequest> requests;
    GraphSheetHandler previous;
};

} // namespace

TEST(GraphPanelMenu, FullMenuEmptyPlotMenuOrNone)
{
    {
        PanelWindow w;
        w.set->GetSubSet(0)->GetGraph(1)->SetSelected(true);
        EXPECT_NE(w.RightClick(QPoint(50, 60)), 0);
        ASSERT_EQ(w.window.owner.popups.size(), 1u);
        const PopupMenuRequest& menu = w.window.owner.popups[0];
        EXPECT_EQ(menu.screenPoint, QPoint(150, 110));
        EXPECT_EQ(menu.grayed, (std::set<unsigned>{ID_GRAPH_ZOOM_OUT, ID_GRAPH_RESTORE_SIZE}));
        // Each greyed item says why, as a greyed item of the menu bar does.
        const std::string notZoomed = "The graph shows its whole range: Zoom in first.";
        EXPECT_EQ(menu.reasons, (std::map<unsigned, std::string>{{ID_GRAPH_ZOOM_OUT, notZoomed},
                                                                 {ID_GRAPH_RESTORE_SIZE, notZoomed}}));
        EXPECT_TRUE(menu.checked.empty());
        ASSERT_NE(menu.popup, nullptr);
        EXPECT_EQ(menu.popup->text, "2D-Graph");
        EXPECT_GT(menu.popup->items.size(), 10u); // 1601, not the six items of 1602

        // With a legend the item is checked; without a selection "Properties..." is grey.
        w.panel->OnLegend();
        w.set->DeselectAllGraphs();
        w.RightClick(QPoint(50, 60));
        ASSERT_EQ(w.window.owner.popups.size(), 2u);
        EXPECT_EQ(w.window.owner.popups[1].checked, std::set<unsigned>{ID_GRAPH_LEGEND});
        EXPECT_TRUE(w.window.owner.popups[1].grayed.count(ID_GRAPH_PROPERTIES));
        EXPECT_EQ(w.window.owner.popups[1].reasons[ID_GRAPH_PROPERTIES],
                  "Select a graph first: Shift+click its curve, or click its line in the legend.");
    }
    {
        // An empty plot shows 1602 unchanged, even with the no-menu flag.
        PanelWindow w(std::make_unique<C2DGraphSet>(), GRAPH_NO_MENU);
        ASSERT_FALSE(w.set->IsLayoutValid());
        EXPECT_NE(w.RightClick(QPoint(10, 10)), 0);
        ASSERT_EQ(w.window.owner.popups.size(), 1u);
        EXPECT_EQ(w.window.owner.popups[0].popup->items.size(), 6u);
        EXPECT_TRUE(w.window.owner.popups[0].grayed.empty());
    }
    {
        PanelWindow w(LineSet({25}), GRAPH_NO_MENU);
        EXPECT_EQ(w.RightClick(QPoint(10, 10)), 0);
        EXPECT_TRUE(w.window.owner.popups.empty());
    }
}

TEST(GraphPanelFont, TenPointsShowAsMinusThirteenAndComeBackAsTen)
{
    PanelWindow w;
    w.set->GetAxisFont().lfHeight = 10;
    const int dpi = ScreenDpiY(&w.window.manager);
    plat::CommonDialogRecorder dialogs;
    LOGFONT chosen = w.set->GetAxisFont();
    chosen.lfHeight = PointsToDialogHeight(12, dpi);
    dialogs.AnswerFont(chosen);
    w.panel->OnFont();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].font.lfHeight, PointsToDialogHeight(10, dpi));
    if (dpi == 96) {
        EXPECT_EQ(dialogs.Shown()[0].font.lfHeight, -13);
    }
    EXPECT_EQ(w.set->GetAxisFont().lfHeight, 12);
    EXPECT_TRUE(w.window.manager.IsModified());

    // Cancel keeps the font and the modified flag as they were.
    w.window.manager.SetModified(false);
    w.panel->OnFont();
    EXPECT_EQ(w.set->GetAxisFont().lfHeight, 12);
    EXPECT_FALSE(w.window.manager.IsModified());
}

TEST(GraphPanelSheets, OkTakesTheWorkingCopyOverCancelLeavesTheSet)
{
    struct Case {
        unsigned command;
        GraphSheetRequest::Kind kind;
    };
    for (const Case& c : {Case{ID_GRAPH_TITLES, GraphSheetRequest::Titles},
                          Case{ID_GRAPH_X_AXIS, GraphSheetRequest::XAxis},
                          Case{ID_GRAPH_GRID, GraphSheetRequest::Grid},
                          Case{ID_GRAPH_AXES_LAYOUT, GraphSheetRequest::AxesLayout}}) {
        for (const int answer : {IDOK, IDCANCEL}) {
            PanelWindow w;
            w.window.manager.SetModified(false);
            SheetScript script(answer, [](GraphSheetRequest& r) {
                EXPECT_NE(r.workingCopy, r.set);
                r.workingCopy->SetTitle("Edited");
            });
            ASSERT_TRUE(RunCommand(w.window.manager, c.command));
            ASSERT_EQ(script.requests.size(), 1u);
            EXPECT_EQ(script.requests[0].kind, c.kind);
            EXPECT_EQ(script.requests[0].set, w.set);
            EXPECT_EQ(w.set->GetTitle(), answer == IDOK ? "Edited" : "");
            EXPECT_EQ(w.window.manager.IsModified(), answer == IDOK);
        }
    }
}

TEST(GraphPanelSheets, PropertiesWithOneSubsetSkipsTheChooser)
{
    PanelWindow w;
    C2DGraphSubSet* first = w.set->GetSubSet(0);
    C2DGraphSubSet* second = sets_test::AddSubSet(*w.set, 3);
    second->AddGraph(sets_test::LineData({{0, 1}, {1, 2}}));
    first->GetGraph(2)->SetSelected(true);
    DialogScript dialogs;
    SheetScript sheets(IDOK, [](GraphSheetRequest& r) {
        if (r.page == 1)
            r.workingSubSet->GetGraph(2)->SetName("Renamed");
    });
    w.panel->OnProperties();
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(sheets.requests.size(), 1u);
    const GraphSheetRequest& r = sheets.requests[0];
    EXPECT_EQ(r.subset, first);
    EXPECT_EQ(r.page, 1);
    EXPECT_TRUE(r.graphsPage);
    EXPECT_TRUE(r.leftSide);
    EXPECT_EQ(first->GetGraph(2)->GetName(), "Renamed");
    EXPECT_EQ(w.set->GetSelectedGraphCount(), 0); // OK deselects the subset's graphs

    // "Y-Axes..." asks among all subsets; the chooser's OK without a choice opens nothing.
    w.panel->OnYAxes();
    EXPECT_EQ(dialogs.shown, std::vector<unsigned>{IDD_GRAPH_SUBSET});
    EXPECT_EQ(sheets.requests.size(), 1u);
    dialogs.answers.push_back([&](GraphDialogRequest& request) {
        auto* data = std::get<SubSetDialogData*>(request.data);
        EXPECT_EQ(data->candidates.size(), 2u);
        data->chosen = second;
        return IDOK;
    });
    w.panel->OnYAxes();
    ASSERT_EQ(sheets.requests.size(), 2u);
    EXPECT_EQ(sheets.requests[1].page, 0);
    EXPECT_FALSE(sheets.requests[1].leftSide);
}

TEST(GraphPanelSheets, ASubsetWithoutGraphsAskedForPageOneOpensPageZero)
{
    PanelWindow w;
    C2DGraphSubSet* empty = sets_test::AddSubSet(*w.set, 1);
    SheetScript sheets(IDCANCEL);
    w.panel->EditSubSetProperties(empty, 1, 0);
    ASSERT_EQ(sheets.requests.size(), 1u);
    EXPECT_EQ(sheets.requests[0].page, 0);
    EXPECT_FALSE(sheets.requests[0].graphsPage);
    EXPECT_FALSE(sheets.requests[0].leftSide);
}

TEST(GraphPanelCommands, PropertiesNeedASelectionLabelsOpensTheList)
{
    PanelWindow w;
    auto enabled = [&](unsigned id) {
        plat::CmdUI ui(id);
        plat::RouteUpdateUI(w.window.manager, ui);
        return ui.IsEnabled();
    };
    EXPECT_FALSE(enabled(ID_GRAPH_PROPERTIES));
    EXPECT_TRUE(enabled(ID_GRAPH_GRID));
    w.set->GetSubSet(0)->GetGraph(0)->SetSelected(true);
    EXPECT_TRUE(enabled(ID_GRAPH_PROPERTIES));

    DialogScript dialogs;
    dialogs.answers.push_back([&](GraphDialogRequest& request) {
        auto* data = std::get<LabelsDialogData*>(request.data);
        EXPECT_EQ(data->manager, nullptr);
        EXPECT_EQ(data->parent, w.panel);
        return IDOK;
    });
    w.panel->OnLabels();
    EXPECT_EQ(dialogs.shown, std::vector<unsigned>{IDD_LABELS});
}
