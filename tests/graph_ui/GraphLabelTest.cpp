// The graph panel on a window stand-in: zoom, graph selection by Shift-click and by frame, tool
// tips and the point tip, fonts sent and kept in the profile, the legend command.

#include "GraphUiTestSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/store/Registry.h"

using namespace gui_test;

namespace {

// A panel filling an 800 x 600 window, with three horizontal lines at 25, 50 and 75 of 0..100.
struct Panel {
    explicit Panel(int behaviour = 0)
    {
        set = LineSet({25, 50, 75}).release();
        panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
        panel->SetPosition(0, 0, 2000, -2000);
        panel->SetBehaviour(behaviour);
        panel->SetUseProfileFont(false);
        panel->OnInitialUpdate();
        window.owner.Redraw();
        tip = window.owner.tips.empty() ? nullptr : window.owner.tips.back();
    }
    C2DGraph* Graph(int i) const { return set->GetSubSet(0)->GetGraph(i); }
    // A client point on graph i at the given x value.
    QPoint On(int i, double x)
    {
        ClientDC dc(&window.owner);
        window.manager.PrepareDC(*dc);
        const plat::Rect area = set->GetTopAreaRect();
        const double level = i == 0 ? 25 : i == 1 ? 50 : 75;
        const double lx = area.left + (area.right - area.left) * x / 100.0;
        const double ly = area.bottom + (area.top - area.bottom) * level / 100.0;
        return dc->GetMapping().LPtoDP(QPoint(static_cast<int>(lx), static_cast<int>(ly)));
    }
    void Click(QPoint p, unsigned flags = 0)
    {
        window.owner.Mouse(WM_MOUSEMOVE, p.x(), p.y(), flags);
        window.owner.Mouse(WM_LBUTTONDOWN, p.x(), p.y(), flags | MK_LBUTTON);
        window.owner.Mouse(WM_LBUTTONUP, p.x(), p.y(), flags);
    }

    Window window{QSize(800, 600)};
    C2DGraphSet* set = nullptr;
    C2DLabel* panel = nullptr;
    FakeTipWindow* tip = nullptr;
};

bool Enabled(CLabelManager& manager, unsigned id)
{
    plat::CmdUI ui(id);
    plat::RouteUpdateUI(manager, ui);
    return ui.IsEnabled();
}

} // namespace

TEST(GraphPanelZoom, AFrameZoomsAndTheCommandsFollowTheLevel)
{
    Panel p;
    ASSERT_TRUE(p.set->IsLayoutValid());
    EXPECT_TRUE(Enabled(p.window.manager, ID_GRAPH_ZOOM_IN));
    EXPECT_FALSE(Enabled(p.window.manager, ID_GRAPH_ZOOM_OUT));
    EXPECT_FALSE(RunCommand(p.window.manager, ID_GRAPH_RESTORE_SIZE));

    ASSERT_TRUE(RunCommand(p.window.manager, ID_GRAPH_ZOOM_IN));
    EXPECT_TRUE(p.panel->IsZoomMode());
    EXPECT_TRUE(p.window.manager.IsRouteToSelected());
    p.window.owner.SendMessage(WM_SETCURSOR, 0, 0);
    EXPECT_EQ(p.window.owner.cursor, IDC_GRAPH_ZOOM);

    const QPoint from = p.On(0, 20);
    const QPoint to = p.On(2, 60);
    const QImage before = p.window.owner.image;
    p.window.owner.Mouse(WM_LBUTTONDOWN, from.x(), from.y(), MK_LBUTTON);
    EXPECT_TRUE(p.window.owner.captured);
    p.window.owner.Mouse(WM_MOUSEMOVE, to.x(), to.y(), MK_LBUTTON);
    EXPECT_NE(p.window.owner.image, before); // the zoom frame
    p.window.owner.Mouse(WM_LBUTTONUP, to.x(), to.y());
    EXPECT_FALSE(p.panel->IsZoomMode());
    EXPECT_FALSE(p.window.manager.IsRouteToSelected());
    EXPECT_FALSE(p.window.owner.captured);
    EXPECT_EQ(p.set->GetZoomLevel(), 1);
    EXPECT_NEAR(p.set->GetXMin(), 20.0, 1.0);
    EXPECT_NEAR(p.set->GetXMax(), 60.0, 1.0);
    EXPECT_TRUE(p.window.manager.IsModified());

    EXPECT_TRUE(Enabled(p.window.manager, ID_GRAPH_ZOOM_OUT));
    ASSERT_TRUE(RunCommand(p.window.manager, ID_GRAPH_RESTORE_SIZE));
    EXPECT_EQ(p.set->GetZoomLevel(), 0);

    // Released without a move: no zoom, zoom mode over. Escape ends it as well.
    RunCommand(p.window.manager, ID_GRAPH_ZOOM_IN);
    p.window.owner.Mouse(WM_LBUTTONDOWN, from.x(), from.y(), MK_LBUTTON);
    p.window.owner.Mouse(WM_LBUTTONUP, from.x(), from.y());
    EXPECT_EQ(p.set->GetZoomLevel(), 0);
    EXPECT_FALSE(p.panel->IsZoomMode());
    RunCommand(p.window.manager, ID_GRAPH_ZOOM_IN);
    p.window.owner.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(p.panel->IsZoomMode());

    Panel locked(GRAPH_NO_ZOOM);
    EXPECT_FALSE(RunCommand(locked.window.manager, ID_GRAPH_ZOOM_IN));
}

TEST(GraphPanelSelection, ShiftClickTogglesAndTheImageComesBack)
{
    Panel p;
    const QImage before = p.window.owner.image;
    const QPoint onMiddle = p.On(1, 50);
    p.Click(onMiddle, MK_SHIFT);
    EXPECT_TRUE(p.Graph(1)->IsSelected());
    EXPECT_FALSE(p.Graph(0)->IsSelected());
    EXPECT_TRUE(p.window.manager.IsModified());
    EXPECT_EQ(p.window.owner.image.pixel(onMiddle), qRgb(0, 120, 215)); // highlighted at once

    // Shift-click on another graph selects it instead; with Ctrl it is added.
    p.Click(p.On(2, 50), MK_SHIFT | MK_CONTROL);
    EXPECT_TRUE(p.Graph(1)->IsSelected() && p.Graph(2)->IsSelected());
    p.Click(p.On(2, 50), MK_SHIFT | MK_CONTROL);
    p.Click(onMiddle, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(p.set->GetSelectedGraphCount(), 0);
    EXPECT_EQ(p.window.owner.image, before);
}

TEST(GraphPanelSelection, AFrameBesideTheGraphsSelectsWhatItMeets)
{
    Panel p;
    p.Click(p.On(0, 50), MK_SHIFT);
    ASSERT_TRUE(p.Graph(0)->IsSelected());
    // Shift-press far from every graph: all deselected, a frame starts.
    const QPoint start = p.On(2, 40) + QPoint(0, -30); // above the top line
    const QPoint end = p.On(1, 60) + QPoint(0, 30);    // below the middle one
    p.window.owner.Mouse(WM_MOUSEMOVE, start.x(), start.y(), MK_SHIFT);
    p.window.owner.Mouse(WM_LBUTTONDOWN, start.x(), start.y(), MK_SHIFT | MK_LBUTTON);
    EXPECT_FALSE(p.Graph(0)->IsSelected());
    EXPECT_TRUE(p.panel->IsSelectionFrame());
    EXPECT_TRUE(p.window.manager.IsRouteToSelected());
    p.window.owner.Mouse(WM_MOUSEMOVE, end.x(), end.y(), MK_SHIFT | MK_LBUTTON);
    p.window.owner.Mouse(WM_LBUTTONUP, end.x(), end.y(), MK_SHIFT);
    EXPECT_FALSE(p.panel->IsSelectionFrame());
    EXPECT_FALSE(p.Graph(0)->IsSelected());
    EXPECT_TRUE(p.Graph(1)->IsSelected());
    EXPECT_TRUE(p.Graph(2)->IsSelected());

    Panel fixed(GRAPH_NO_SELECTION);
    fixed.Click(fixed.On(1, 50), MK_SHIFT);
    EXPECT_EQ(fixed.set->GetSelectedGraphCount(), 0);
}

TEST(GraphPanelTips, HoverTipsAndThePointTip)
{
    Panel p;
    ASSERT_NE(p.tip, nullptr);
    CToolTipCtrlEx* tips = p.panel->GetToolTips();
    EXPECT_EQ(tips->GetToolCount(), 2);

    // Resting on a graph: the axis value tip after the show delay.
    const QPoint on = p.On(1, 30);
    p.window.owner.Mouse(WM_MOUSEMOVE, on.x(), on.y());
    EXPECT_EQ(tips->ShowTimerInterval(), 500);
    tips->OnShowTimer();
    EXPECT_TRUE(p.tip->visible);
    EXPECT_NE(p.tip->text.find("50"), std::string::npos) << p.tip->text;
    EXPECT_EQ(p.tip->position, p.window.owner.ClientToScreen(on) + QPoint(0, 19));
    // Far from the graphs no tip is wanted.
    p.window.owner.Mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_FALSE(p.tip->visible);
    EXPECT_FALSE(tips->IsShowTimerRunning());

    // A click near a point shows its coordinates at once and the marker there.
    const QPoint near = p.On(0, 50) + QPoint(1, 1);
    p.Click(near);
    EXPECT_TRUE(p.panel->IsPointTipShown());
    EXPECT_TRUE(p.tip->visible);
    EXPECT_NE(p.tip->text.find("50"), std::string::npos) << p.tip->text;
    EXPECT_NE(p.tip->text.find("[s]"), std::string::npos) << p.tip->text;
    EXPECT_EQ(p.panel->GetLastToolTipGraph(), p.Graph(0));
    EXPECT_TRUE(p.set->IsPointMarkerShown());
    EXPECT_EQ(tips->FindTool(&p.window.owner, TOOL_AXIS_VALUE), nullptr);
    EXPECT_NE(tips->FindTool(&p.window.owner, TOOL_POINT), nullptr);
    // When it hides, the hover tips come back and the marker goes.
    tips->OnHideTimer();
    EXPECT_FALSE(p.panel->IsPointTipShown());
    EXPECT_FALSE(p.set->IsPointMarkerShown());
    EXPECT_EQ(tips->FindTool(&p.window.owner, TOOL_POINT), nullptr);
    EXPECT_NE(tips->FindTool(&p.window.owner, TOOL_GRAPH_NAME), nullptr);
    EXPECT_EQ(p.panel->GetLastToolTipGraph(), nullptr);

    // Without tips a click on a point falls through: the panel is dragged.
    Panel quiet(GRAPH_NO_TIPS);
    const QPoint q = quiet.On(0, 50);
    quiet.window.owner.Mouse(WM_MOUSEMOVE, q.x(), q.y());
    quiet.window.owner.Mouse(WM_LBUTTONDOWN, q.x(), q.y(), MK_LBUTTON);
    EXPECT_TRUE(quiet.window.manager.IsButtonDown());
    EXPECT_FALSE(quiet.panel->IsPointTipShown());
    quiet.window.owner.Mouse(WM_LBUTTONUP, q.x(), q.y());
}

TEST(GraphPanelFont, SentFontsAndTheProfile)
{
    Panel p;
    LOGFONT font;
    font.lfHeight = 12;
    plat::SetFaceName(font, "Courier");
    const int invalidations = static_cast<int>(p.window.owner.invalidated.size());
    p.window.manager.SetModified(false);
    p.panel->OnMessage(WM_SETFONT, reinterpret_cast<plat::WPARAM>(&font), 0);
    EXPECT_EQ(p.set->GetAxisFont().lfHeight, 12);
    EXPECT_TRUE(p.window.manager.IsModified());
    EXPECT_EQ(static_cast<int>(p.window.owner.invalidated.size()), invalidations);

    // The profile section "2D font": written in full, read back by a panel's initial update.
    plat::Registry::DeleteProfileSection("2D font");
    p.panel->SaveProfileFont();
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "Height", 0), 12);
    EXPECT_EQ(plat::Registry::GetProfileString("2D font", "FaceName"), "Courier");
    EXPECT_EQ(plat::Registry::GetProfileInt("2D font", "CharSet", -1), 0);
    Window window;
    auto* fresh = window.Add(std::make_unique<C2DLabel>(&window.manager));
    fresh->OnInitialUpdate();
    EXPECT_EQ(fresh->GetGraphSet()->GetAxisFont().lfHeight, 12);
    EXPECT_EQ(plat::FaceName(fresh->GetGraphSet()->GetAxisFont()), "Courier");
    // A height of 0 leaves the font as it is; a missing face is "Arial".
    plat::Registry::DeleteProfileSection("2D font");
    plat::Registry::WriteProfileInt("2D font", "Height", 0);
    auto* other = window.Add(std::make_unique<C2DLabel>(&window.manager));
    const LOGFONT unchanged = other->GetGraphSet()->GetAxisFont();
    other->LoadProfileFont();
    EXPECT_EQ(other->GetGraphSet()->GetAxisFont().lfHeight, unchanged.lfHeight);
    plat::Registry::WriteProfileInt("2D font", "Height", 9);
    other->LoadProfileFont();
    EXPECT_EQ(plat::FaceName(other->GetGraphSet()->GetAxisFont()), "Arial");
    EXPECT_EQ(other->GetGraphSet()->GetAxisFont().lfCharSet, 1);
    plat::Registry::DeleteProfileSection("2D font");
}

TEST(GraphPanelLegend, TheCommandTogglesTheLegend)
{
    Panel p;
    plat::CmdUI ui(ID_GRAPH_LEGEND);
    plat::RouteUpdateUI(p.window.manager, ui);
    EXPECT_EQ(ui.GetCheck(), 0);
    ASSERT_TRUE(RunCommand(p.window.manager, ID_GRAPH_LEGEND));
    ASSERT_EQ(p.window.manager.GetLabelCount(), 2);
    EXPECT_TRUE(p.panel->HasLegend());
    auto* legend = plat::DynamicDowncast<C2DLegend>(p.window.manager.GetLabel(1));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->IsTopFixed() && legend->IsRightFixed());
    EXPECT_FALSE(legend->IsLeftFixed() || legend->IsBottomFixed());
    plat::RouteUpdateUI(p.window.manager, ui);
    EXPECT_EQ(ui.GetCheck(), 1);
    ASSERT_TRUE(RunCommand(p.window.manager, ID_GRAPH_LEGEND));
    EXPECT_EQ(p.window.manager.GetLabelCount(), 1);
    EXPECT_FALSE(p.panel->HasLegend());
}

TEST(GraphPanelMenus, LoadedWhilePanelsLive)
{
    EXPECT_FALSE(C2DLabel::AreMenusLoaded());
    {
        C2DLabel first;
        EXPECT_TRUE(C2DLabel::AreMenusLoaded());
        {
            C2DLabel second;
        }
        EXPECT_TRUE(C2DLabel::AreMenusLoaded());
    }
    EXPECT_FALSE(C2DLabel::AreMenusLoaded());
    C2DLabel again;
    EXPECT_TRUE(C2DLabel::AreMenusLoaded());
}

TEST(GraphPanelAreas, ClickHighlightsAndDoubleClickOpensTheSheet)
{
    Panel p;
    std::vector<GraphSheetRequest> requests;
    GraphSheetHandler previous = SetGraphSheetHandler([&](C2DLabelRoot&, GraphSheetRequest& request) {
        requests.push_back(request);
        return IDCANCEL;
    });
    plat::Rect area;
    {
        ClientDC dc(&p.window.owner);
        p.window.manager.PrepareDC(*dc);
        ASSERT_TRUE(p.set->GetAreaRect(*dc, C2DGraphSet::TopLeftAxisArea, area));
        area = dc->GetMapping().LPtoDP(area).Normalized();
    }
    const QPoint inside((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    p.Click(inside);
    EXPECT_EQ(p.set->GetHotArea(), C2DGraphSet::TopLeftAxisArea);
    p.window.owner.Mouse(WM_LBUTTONDBLCLK, inside.x(), inside.y(), MK_LBUTTON);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, GraphSheetRequest::SubSet);
    EXPECT_EQ(requests[0].subset, p.set->GetTopLeftSubSet());
    EXPECT_EQ(requests[0].page, 0);
    SetGraphSheetHandler(std::move(previous));
}

TEST(GraphPanelTips, ADoubleClickOpensThePointTipsGraphWhileItLives)
{
    for (const bool removed : {false, true}) {
        Panel p;
        std::vector<GraphSheetRequest> requests;
        bool selectedInSheet = false;
        GraphSheetHandler previous = SetGraphSheetHandler([&](C2DLabelRoot&, GraphSheetRequest& request) {
            requests.push_back(request);
            selectedInSheet = request.workingSubSet->GetGraph(0)->IsSelected();
            return IDCANCEL;
        });
        const QPoint near = p.On(0, 50) + QPoint(1, 1);
        p.Click(near);
        ASSERT_TRUE(p.panel->IsPointTipShown());
        ASSERT_EQ(p.set->GetHotArea(), C2DGraphSet::NoArea);
        C2DGraphSubSet* subset = p.set->GetSubSet(0);
        if (removed) {
            ASSERT_TRUE(subset->RemoveGraph(p.Graph(0)));
        }
        const plat::LRESULT handled = p.window.owner.Mouse(WM_LBUTTONDBLCLK, near.x(), near.y(), MK_LBUTTON);
        if (removed) {
            // The graph went away while its tip was up: nothing to open, nothing selected.
            EXPECT_EQ(p.panel->GetLastToolTipGraph(), nullptr);
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(p.set->GetSelectedGraphCount(), 0);
        } else {
            EXPECT_NE(handled, 0);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].kind, GraphSheetRequest::SubSet);
            EXPECT_EQ(requests[0].subset, subset);
            EXPECT_EQ(requests[0].page, 1);
            // The working copy shows the graph selected; Cancel deselects it again.
            EXPECT_TRUE(selectedInSheet);
            EXPECT_FALSE(p.Graph(0)->IsSelected());
        }
        SetGraphSheetHandler(std::move(previous));
    }
}

// A stream may tie the panel's own border to a label that starts below the panel's titles: the
// measures of the columns and of the titles then lead back to themselves, and end instead of
// recursing without end.
TEST(GraphLabelColumns, BordersThatLeadBackToThePanelEnd)
{
    CLabelManager manager;
    auto* panel = static_cast<C2DLabel*>(manager.AddLabel(std::make_unique<C2DLabel>(&manager), false));
    panel->SetPosition(0, 0, 2000, -2000);
    panel->GetGraphSet()->SetTitle("A title long enough to reach over the column at the right");
    auto column = std::make_unique<CTextLabel>(&manager);
    column->AddToken(std::make_unique<CRow>("column"));
    column->SetParentLabel(panel);
    column->AnchorBorder(LABEL_RIGHT, panel, LABEL_RIGHT);
    column->FreeLeft();
    column->AnchorBorder(LABEL_TOP, panel, LABEL_BELOW_TITLES);
    column->FreeBottom();
    CLabel* text = manager.AddLabel(std::move(column), false);
    panel->AnchorBorder(LABEL_LEFT, text, LABEL_TOP);

    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    manager.Draw(dc, plat::Rect{0, 0, 400, 300});
    const plat::Rect chart = panel->GetChartRect(dc);
    EXPECT_LE(chart.left, chart.right);
    EXPECT_LE(text->GetRect(dc).top, 0);
}

// A chart whose one curve has no points lays out no plot and draws its titles; in a
// window 500 pixels wide and too short for a plot with titles, the legend the Legend command puts
// in the right column starts below the title it reaches under, as it does over a plot.
TEST(GraphLabelColumns, WithoutAnXRangeTheLegendStartsBelowTheTitlesDrawn)
{
    for (const int height : {100, 140, 180}) {
        SCOPED_TRACE(height);
        Window window{QSize(500, height)};
        auto set = std::make_unique<C2DGraphSet>();
        graph::_2D_GRAPH_DATA data = LineData({});
        data.name = "Strip surface";
        sets_test::AddSubSet(*set, 0)->AddGraph(data);
        set->SetTitle("Cooling of the strip on the run-out table, head end");
        C2DGraphSet* shown = set.get();
        auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set.release()));
        panel->SetPosition(0, 0, 2000, -2000);
        panel->SetUseProfileFont(false);
        panel->OnInitialUpdate();
        panel->OnLegend();
        window.owner.Redraw();
        ClientDC dc(&window.owner);
        window.manager.PrepareDC(*dc);
        EXPECT_FALSE(shown->IsLayoutValid());
        const plat::Rect title = sets_test::TitleTextRect(*dc, *shown);
        ASSERT_LT(title.left, title.right) << "the title is drawn";
        CLabel* legend = window.manager.GetLabel(window.manager.GetLabelCount() - 1);
        const plat::Rect r = legend->GetRect(*dc);
        ASSERT_LT(r.left, title.right) << "the legend stands under the title's right end";
        EXPECT_LE(r.top, title.bottom);
    }
}
