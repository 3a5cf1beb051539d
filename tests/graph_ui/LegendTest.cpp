// The legend: its size and entries, selection by clicks, renaming in place, replacing text in the
// names, prefixes and suffixes, its font.

#include "GraphUiTestSupport.h"

#include "graph/DrawHelpers.h"
#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/Legend.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CommonDialogs.h"

#include <cmath>
#include <limits>

using namespace gui_test;

namespace {

// A panel filling the window with a legend in its top-right corner.
struct LegendWindow {
    explicit LegendWindow(const std::vector<double>& levels = {20, 40, 60, 80},
                          const std::vector<std::string>& names = {})
    {
        set = LineSet(levels, names).release();
        panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
        panel->SetPosition(0, 0, 2000, -2000);
        RunCommand(window.manager, ID_GRAPH_LEGEND);
        legend = plat::DynamicDowncast<C2DLegend>(window.manager.GetLabel(1));
        window.owner.Redraw();
    }
    C2DGraph* Graph(int i) const { return set->GetSubSet(0)->GetGraph(i); }
    std::vector<bool> Selected() const
    {
        std::vector<bool> selected;
        for (int i = 0; i < set->GetSubSet(0)->GetGraphCount(); ++i)
            selected.push_back(Graph(i)->IsSelected());
        return selected;
    }
    // The middle of an entry's name in client pixels.
    QPoint EntryPoint(int i)
    {
        ClientDC dc(&window.owner);
        window.manager.PrepareDC(*dc);
        const plat::Rect r =
            dc->GetMapping().LPtoDP(legend->GetEntries().at(static_cast<std::size_t>(i)).rect).Normalized();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(int entry, unsigned flags = 0)
    {
        const QPoint p = EntryPoint(entry);
        window.owner.Mouse(WM_MOUSEMOVE, p.x(), p.y(), flags);
        window.owner.Mouse(WM_LBUTTONDOWN, p.x(), p.y(), flags | MK_LBUTTON);
        window.owner.Mouse(WM_LBUTTONUP, p.x(), p.y(), flags);
        window.owner.Paint();
    }

    Window window{QSize(800, 600)};
    C2DGraphSet* set = nullptr;
    C2DLabel* panel = nullptr;
    C2DLegend* legend = nullptr;
};

} // namespace

TEST(LegendLayout, OneLinePerGraphInTheTopRightCorner)
{
    LegendWindow w;
    ASSERT_NE(w.legend, nullptr);
    EXPECT_EQ(w.legend->GetParentLabel(), w.panel);
    EXPECT_EQ(w.legend->GetBkColor(), RGB(255, 255, 225));
    ASSERT_EQ(w.legend->GetEntries().size(), 4u);
    ClientDC dc(&w.window.owner);
    w.window.manager.PrepareDC(*dc);
    const plat::Rect rect = w.legend->GetRect(*dc);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 2000);
    // Equal steps from line to line; the names start at the same x.
    const auto& e = w.legend->GetEntries();
    const int step = e[0].rect.bottom - e[1].rect.bottom;
    EXPECT_GT(step, 0);
    for (std::size_t i = 1; i < e.size(); ++i) {
        EXPECT_EQ(e[i - 1].rect.bottom - e[i].rect.bottom, step);
        EXPECT_EQ(e[i].rect.left, e[0].rect.left);
        EXPECT_EQ(e[i].graphId, w.Graph(static_cast<int>(i))->GetId());
    }
    // One graph more makes the legend one step taller; a longer name makes it wider by as much.
    const QSize size = w.legend->GetContentSize(*dc);
    w.Graph(3)->SetName("Graph 4 with a much longer name");
    const LOGFONT old = dc->SelectFont(w.legend->GetLegendFont(*dc));
    const int longer =
        dc->GetTextExtent("Graph 4 with a much longer name").width() - dc->GetTextExtent("Graph 4").width();
    dc->SelectFont(old);
    EXPECT_EQ(w.legend->GetContentSize(*dc).width(), size.width() + longer);
    graph::_2D_GRAPH_DATA data = LineData({{0, 10}, {100, 10}});
    w.set->GetSubSet(0)->AddGraph(data);
    EXPECT_EQ(w.legend->GetContentSize(*dc).height(), size.height() + step);

    // Hidden graphs are not listed; without listed graphs the legend has no size.
    for (int i = 0; i < 5; ++i)
        w.Graph(i)->SetHidden(true);
    EXPECT_EQ(w.legend->GetContentSize(*dc), QSize(0, 0));
    w.set->SetShowHiddenGraphs(true);
    EXPECT_EQ(w.legend->GetListedGraphs().size(), 5u);
}

TEST(LegendLayout, ALegendTooSmallListsWhatFits)
{
    LegendWindow w;
    ClientDC dc(&w.window.owner);
    w.window.manager.PrepareDC(*dc);
    const plat::Rect full = w.legend->GetRect(*dc);
    const int step = w.legend->GetEntries()[0].rect.bottom - w.legend->GetEntries()[1].rect.bottom;
    w.legend->SetBottom(full.bottom + 2 * step); // two lines short
    w.window.owner.Redraw();
    EXPECT_EQ(w.legend->GetEntries().size(), 2u);
    // A page lists the lines the window lists, not every line the legend has.
    QImage page(2480, 3508, QImage::Format_RGB32); // A4 at 300 dpi
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    plat::DC paper(painter);
    paper.SetPrinting(true);
    w.window.manager.Draw(paper);
    EXPECT_EQ(w.legend->GetEntries().size(), 2u);
}

TEST(LegendLayout, LineSpacingFromAStreamKeepsTheLinesInOrder)
{
    // Spacings a stream may carry: no gap, a huge one, a negative one, none at all.
    struct Case {
        double spacing;
        bool noGap; // lines follow one another without a gap
    };
    const Case cases[] = {{0.0, true},
                          {1e300, false},
                          {-3.0, true},
                          {std::nan(""), true},
                          {std::numeric_limits<double>::infinity(), true}};
    for (const Case& c : cases) {
        LegendWindow w;
        w.legend->SetLineSpacing(c.spacing);
        w.window.owner.Redraw();
        ClientDC dc(&w.window.owner);
        w.window.manager.PrepareDC(*dc);
        const QSize size = w.legend->GetContentSize(*dc);
        EXPECT_GE(size.height(), 0) << c.spacing;
        EXPECT_LE(size.height(), plat::kMaxTextExtent) << c.spacing;
        const auto& e = w.legend->GetEntries();
        if (c.noGap) {
            ASSERT_EQ(e.size(), 4u) << c.spacing;
            for (std::size_t i = 1; i < e.size(); ++i)
                EXPECT_EQ(e[i - 1].rect.top, e[i].rect.bottom) << c.spacing; // normalised: top below bottom
        } else {
            // The gap above the first line alone leaves the logical space: nothing fits.
            EXPECT_EQ(size.height(), plat::kMaxTextExtent);
            EXPECT_TRUE(e.empty());
        }
    }
}

TEST(LegendLayout, SamplesOfLinesWiderThanAnyWindow)
{
    // A line width from a stream far beyond a small window still makes a pen of positive width,
    // the mean of its logical width and height, so the sample stays a broad line.
    Window window(QSize(64, 48));
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    const int himetric = 1000000000;
    const QSize logical = dc->GetMapping().HimetricToLogical(QSize(himetric, himetric));
    ASSERT_GT(static_cast<long long>(logical.width()) + logical.height(), std::numeric_limits<int>::max());
    const plat::Pen pen = graph::HimetricPen(*dc, PS_SOLID, himetric, RGB(0, 0, 0));
    EXPECT_EQ(pen.width, (static_cast<long long>(logical.width()) + logical.height()) / 2);
}

TEST(LegendClicks, ShiftControlAndPlainClicks)
{
    LegendWindow w;
    // Shift-click on the fourth entry with nothing selected selects the first four.
    w.Click(3, MK_SHIFT);
    EXPECT_EQ(w.Selected(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(w.window.manager.IsModified());
    // Ctrl-click on a selected name deselects just that graph.
    w.Click(1, MK_CONTROL);
    EXPECT_EQ(w.Selected(), (std::vector<bool>{true, false, true, true}));
    // Shift-click from the last selected entry before the hit one.
    w.Click(1, 0);
    EXPECT_EQ(w.Selected(), (std::vector<bool>{false, true, false, false}));
    w.Click(3, MK_SHIFT);
    EXPECT_EQ(w.Selected(), (std::vector<bool>{false, true, true, true}));
    // A plain click on a selected name renames it in place.
    ASSERT_TRUE(w.window.owner.edits.empty());
    w.Click(3, 0);
    ASSERT_EQ(w.window.owner.edits.size(), 1u);
    InPlaceEditRequest edit = w.window.owner.edits[0];
    EXPECT_EQ(edit.text, "Graph 4");
    EXPECT_EQ(edit.graphId, w.Graph(3)->GetId());
    EXPECT_LT(edit.font.lfHeight, 0);
    const QPoint p = w.EntryPoint(3);
    EXPECT_TRUE(edit.rect.contains(p));
    edit.rename("Renamed", edit.graphId);
    EXPECT_EQ(w.Graph(3)->GetName(), "Renamed");

    // A graph gone since, or a legend gone since, renames nothing.
    edit.rename("Again", 999999);
    w.set->GetSubSet(0)->RemoveGraph(w.Graph(3));
    edit.rename("Again", edit.graphId);
    // The legend's first entry is clicked where it was: the legend itself is gone.
    const QPoint first = w.EntryPoint(0);
    ASSERT_TRUE(w.window.manager.RemoveLabel(w.legend));
    w.legend = nullptr;
    w.window.owner.Mouse(WM_LBUTTONDOWN, first.x(), first.y(), MK_LBUTTON);
    w.window.owner.Mouse(WM_LBUTTONUP, first.x(), first.y(), 0);
    const InPlaceEditRequest stale{QRect(), LOGFONT(), "x", w.Graph(0)->GetId(), edit.rename};
    stale.rename("Ghost", w.Graph(0)->GetId());
    EXPECT_EQ(w.Graph(0)->GetName(), "Graph 1");
}

TEST(LegendNames, ReplaceFoldsCasePerCharacter)
{
    struct Case {
        std::string name, find, replace;
        bool matchCase;
        int count;
        std::string result;
    };
    const Case cases[] = {
        {"banana", "a", "A", false, 3, "bAnAnA"},
        {"banana", "a", "aa", false, 3, "baanaanaa"},
        {"banana", "A", "o", true, 0, "banana"},
        {"Tēmperātūra ĀĒ", "ā", "a", false, 2, "Tēmperatūra aĒ"},
        {"ŽŽ", "ž", "z", true, 0, "ŽŽ"},
        {"straße", "SS", "x", false, 0, "straße"}, // ß stays one character
        {"abc", "", "x", false, 0, "abc"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(ReplaceInName(name, c.find, c.replace, c.matchCase), c.count) << c.name;
        EXPECT_EQ(name, c.result);
    }
}

TEST(LegendNames, ReplaceCommandReportsTheCount)
{
    LegendWindow w({20, 40}, {"banana", "apple"});
    // A click on the legend beside its names selects it; its commands then reach it.
    ClientDC dc(&w.window.owner);
    w.window.manager.PrepareDC(*dc);
    const plat::Rect box = dc->GetMapping().LPtoDP(w.legend->GetRect(*dc)).Normalized();
    w.window.owner.Drag({box.left + 4, box.top + 4}, {});
    ASSERT_EQ(w.window.manager.GetSelectedLabel(), w.legend);
    w.window.manager.SetModified(false);

    DialogScript dialogs;
    plat::MessageBoxRecorder boxes;
    auto answer = [&](std::string find, std::string replace, int scope, ReplaceDialogData* seen) {
        dialogs.answers.push_back([=](GraphDialogRequest& request) {
            auto* data = std::get<ReplaceDialogData*>(request.data);
            if (seen)
                *seen = *data;
            data->find = find;
            data->replace = replace;
            data->scope = scope;
            return IDOK;
        });
    };
    ReplaceDialogData first;
    answer("a", "A", 1, &first);
    ASSERT_TRUE(RunCommand(w.window.manager, ID_LEGEND_REPLACE));
    EXPECT_TRUE(first.noSelection);
    EXPECT_EQ(first.scope, 1);
    EXPECT_EQ(w.Graph(0)->GetName(), "bAnAnA");
    EXPECT_EQ(w.Graph(1)->GetName(), "Apple");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"4 occurence(s) have been replaced."}));
    EXPECT_EQ(boxes.Shown()[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(w.window.manager.IsModified());

    // The next use starts from the last texts; only the selected graphs are taken.
    w.Graph(1)->SetSelected(true);
    ReplaceDialogData second;
    answer("p", "P", 0, &second);
    ASSERT_TRUE(RunCommand(w.window.manager, ID_LEGEND_REPLACE));
    EXPECT_EQ(second.find, "a");
    EXPECT_EQ(second.replace, "A");
    EXPECT_FALSE(second.noSelection);
    EXPECT_EQ(second.scope, 0);
    EXPECT_EQ(w.Graph(1)->GetName(), "APPle");
    EXPECT_EQ(w.Graph(0)->GetName(), "bAnAnA");

    // Nothing found: the count is still reported, nothing is marked changed.
    w.window.manager.SetModified(false);
    answer("zzz", "y", 1, nullptr);
    ASSERT_TRUE(RunCommand(w.window.manager, ID_LEGEND_REPLACE));
    EXPECT_EQ(boxes.Texts().back(), "0 occurence(s) have been replaced.");
    EXPECT_FALSE(w.window.manager.IsModified());

    // Prefix and suffix; an empty text changes nothing.
    dialogs.answers.push_back([](GraphDialogRequest& request) {
        std::get<AffixDialogData*>(request.data)->text = "T ";
        std::get<AffixDialogData*>(request.data)->scope = 1;
        return IDOK;
    });
    ASSERT_TRUE(RunCommand(w.window.manager, ID_LEGEND_ADD_PREFIX));
    dialogs.answers.push_back([](GraphDialogRequest&) { return IDOK; });
    ASSERT_TRUE(RunCommand(w.window.manager, ID_LEGEND_ADD_SUFFIX));
    EXPECT_EQ(w.Graph(0)->GetName(), "T bAnAnA");
    EXPECT_EQ(w.Graph(1)->GetName(), "T APPle");
    EXPECT_EQ(dialogs.shown,
              (std::vector<unsigned>{IDD_REPLACE, IDD_REPLACE, IDD_REPLACE, IDD_ADD_PREFIX, IDD_ADD_SUFFIX}));
}

TEST(LegendFont, TenPointsShowAsMinusThirteenAndComeBackAsTen)
{
    struct Case {
        int points, dpi, shown;
    };
    for (const Case& c : {Case{10, 96, -13}, Case{8, 96, -11}, Case{12, 96, -16}, Case{9, 120, -15}}) {
        EXPECT_EQ(PointsToDialogHeight(c.points, c.dpi), c.shown);
        EXPECT_EQ(DialogHeightToPoints(c.shown, c.dpi), c.points);
    }

    LegendWindow w;
    plat::CommonDialogRecorder dialogs;
    LOGFONT chosen;
    chosen.lfHeight = -13;
    plat::SetFaceName(chosen, "Courier");
    dialogs.AnswerFont(chosen);
    w.legend->OnFont();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].font.lfHeight, PointsToDialogHeight(8, 96)); // the set's 8 points
    EXPECT_FALSE(w.legend->GetUseSetFont());
    EXPECT_EQ(w.legend->GetOwnFont().lfHeight, 10);
    EXPECT_EQ(plat::FaceName(w.legend->GetOwnFont()), "Courier");
    EXPECT_TRUE(w.window.manager.IsModified());
}
