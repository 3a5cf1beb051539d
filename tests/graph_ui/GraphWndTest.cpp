// A graph window in a dialog, driven by QTest on the offscreen platform: selecting graphs, zooming,
// dragging the legend against a text label, the hover tip, clipping, and a printout.

#include "GraphUiTestSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/LabelWnd.h"
#include "graph/ui/Legend.h"
#include "graph/ui/LegendEdit.h"
#include "graph/ui/TextLabel.h"
#include "graph/ui/ToolTipWnd.h"
#include "platform/ui/DialogBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace gui_test;

namespace {

constexpr unsigned IDC_GRAPH = 1234;

// A dialog with one graph window, its panel showing three horizontal lines.
struct GraphDialog {
    GraphDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        wnd = dialog.AddControl(IDC_GRAPH, new C2DGraphWnd(&dialog));
        wnd->setFixedSize(600, 400);
        layout->addWidget(wnd);
    }
    void Show()
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Settle();
    }
    // Lets pending paints happen and draws what is still invalid.
    void Settle()
    {
        QCoreApplication::processEvents();
        wnd->GetHost().UpdateWindow();
    }
    const QImage& Image() { return *wnd->GetHost().GetBackingImage(); }
    C2DGraphSet* Set() { return wnd->GetGraphSet(); }
    CLabelManager& Manager() { return *wnd->GetLabelManager(); }
    QPoint On(double level, double x)
    {
        ClientDC dc(&wnd->GetHost());
        Manager().PrepareDC(*dc);
        const plat::Rect area = Set()->GetTopAreaRect();
        const double lx = area.left + (area.right - area.left) * x / 100.0;
        const double ly = area.bottom + (area.top - area.bottom) * level / 100.0;
        return dc->GetMapping().LPtoDP(QPoint(static_cast<int>(lx), static_cast<int>(ly)));
    }
    plat::Rect Pixels(CLabel* label)
    {
        ClientDC dc(&wnd->GetHost());
        Manager().PrepareDC(*dc);
        return dc->GetMapping().LPtoDP(label->GetRect(*dc)).Normalized();
    }

    plat::DialogBase dialog;
    C2DGraphWnd* wnd = nullptr;
};

} // namespace

TEST(GraphWindow, ADialogControlShowsAPanelThatSelectsGraphs)
{
    GraphDialog d;
    ASSERT_EQ(d.dialog.ControlAs<C2DGraphWnd>(IDC_GRAPH), d.wnd);
    EXPECT_TRUE(C2DGraphWnd::RegisterWndClass());
    // An empty panel until the dialog fills the graph set.
    ASSERT_NE(d.Set(), nullptr);
    EXPECT_EQ(d.Set()->GetSubSetCount(), 0);
    ASSERT_EQ(d.Manager().GetLabelCount(), 1);
    d.wnd->SetGraphSet(LineSet({25, 50, 75}).release());
    d.Show();
    ASSERT_TRUE(d.Set()->IsLayoutValid());
    const QImage before = d.Image();

    // Shift-click selects the middle graph; Ctrl+Shift-click elsewhere on it deselects it.
    QTest::mouseClick(d.wnd, Qt::LeftButton, Qt::ShiftModifier, d.On(50, 40));
    C2DGraph* middle = d.Set()->GetSubSet(0)->GetGraph(1);
    EXPECT_TRUE(middle->IsSelected());
    const QPoint at = d.On(50, 40);
    EXPECT_GT(CountPixels(d.Image(), {at.x() - 1, at.y() - 1, at.x() + 2, at.y() + 2}, qRgb(0, 120, 215)), 0);
    EXPECT_TRUE(d.Manager().IsModified());
    QTest::mouseClick(d.wnd, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, d.On(50, 60));
    EXPECT_FALSE(middle->IsSelected());
    d.Settle();
    EXPECT_EQ(d.Image(), before);

    // A zoom frame zooms.
    ASSERT_TRUE(RunCommand(*d.wnd, ID_GRAPH_ZOOM_IN));
    QTest::mousePress(d.wnd, Qt::LeftButton, Qt::NoModifier, d.On(20, 30));
    QTest::mouseMove(d.wnd, d.On(80, 70));
    QTest::mouseRelease(d.wnd, Qt::LeftButton, Qt::NoModifier, d.On(80, 70));
    EXPECT_EQ(d.Set()->GetZoomLevel(), 1);
    EXPECT_NEAR(d.Set()->GetXMin(), 30.0, 1.5);
    EXPECT_NEAR(d.Set()->GetXMax(), 70.0, 1.5);
    d.Settle();
    EXPECT_NE(d.Image(), before);
}

TEST(GraphWindow, HoveringShowsTheGraphsTip)
{
    GraphDialog d;
    d.wnd->SetGraphSet(LineSet({25, 50, 75}).release());
    d.Show();
    CToolTipCtrlEx* tips = d.wnd->GetGraphLabel()->GetToolTips();
    ASSERT_TRUE(tips->IsCreated());
    QTest::mouseMove(d.wnd, d.On(75, 50));
    ASSERT_EQ(tips->ShowTimerInterval(), 500);
    tips->OnShowTimer();
    EXPECT_TRUE(tips->IsShown());
    EXPECT_NE(tips->GetText().find("75"), std::string::npos) << tips->GetText();
    const auto windows = QApplication::topLevelWidgets();
    auto* tip = [&]() -> ToolTipWnd* {
        for (QWidget* w : windows)
            if (auto* t = dynamic_cast<ToolTipWnd*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text(), tips->GetText());
    EXPECT_FALSE(tip->isActiveWindow());
    EXPECT_TRUE(d.dialog.isActiveWindow());
    // A button press takes it away.
    QTest::mousePress(d.wnd, Qt::LeftButton, Qt::NoModifier, d.On(75, 50) + QPoint(0, -60));
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseRelease(d.wnd, Qt::LeftButton, Qt::NoModifier, d.On(75, 50) + QPoint(0, -60));

    // The mouse leaving the window takes the tip away and stops its timers.
    QTest::mouseMove(d.wnd, d.On(75, 40));
    ASSERT_TRUE(tips->IsShowTimerRunning());
    tips->OnShowTimer();
    ASSERT_TRUE(tip->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d.wnd, &leave);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tips->IsShown());
    EXPECT_FALSE(tips->IsShowTimerRunning());
    EXPECT_FALSE(tips->IsHideTimerRunning());
}

TEST(GraphWindow, TheLegendDraggedToATextLabelsEdgeTiesThem)
{
    GraphDialog d;
    d.wnd->SetGraphSet(LineSet({25, 50}).release());
    d.Show();
    ASSERT_TRUE(RunCommand(*d.wnd, ID_GRAPH_LEGEND));
    auto* legend = plat::DynamicDowncast<C2DLegend>(d.Manager().GetLabel(1));
    ASSERT_NE(legend, nullptr);
    auto* text = static_cast<CTextLabel*>(d.Manager().AddLabel(std::make_unique<CTextLabel>(&d.Manager())));
    text->SetPosition(200, -100, 900, -600);
    text->SetBkColor(RGB(255, 255, 0));
    d.Settle();

    // Move the legend left until its left edge is on the text label's right edge.
    const plat::Rect legendPx = d.Pixels(legend);
    const plat::Rect textPx = d.Pixels(text);
    ASSERT_LT(textPx.top, legendPx.bottom);
    const QPoint grip(legendPx.left + 3, legendPx.top + 3);
    const QPoint to = grip + QPoint(textPx.right - legendPx.left, 0);
    QTest::mousePress(d.wnd, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(d.wnd, grip + QPoint(-20, 0));
    QTest::mouseMove(d.wnd, to);
    const CLabelManager::Guide& guide = d.Manager().GetGuide(CLabelManager::LeftGuide);
    EXPECT_EQ(guide.label, text);
    EXPECT_EQ(guide.matched, LABEL_RIGHT);
    const int row = (std::max(legendPx.top, textPx.top) + std::min(legendPx.bottom, textPx.bottom)) / 2;
    EXPECT_EQ(d.Image().pixel(textPx.right - 1, row), qRgb(255, 0, 0)); // inside the text label
    QTest::mouseRelease(d.wnd, Qt::LeftButton, Qt::NoModifier, to);
    d.Settle();
    EXPECT_EQ(text->GetCoord(LABEL_RIGHT).GetAnchorLabel(), legend);
    EXPECT_EQ(text->GetCoord(LABEL_RIGHT).GetAnchorSide(), LABEL_LEFT);
    EXPECT_EQ(d.Pixels(legend).left, textPx.right);
    EXPECT_EQ(CountPixels(d.Image(), {0, 0, 600, 400}, qRgb(255, 0, 0)), 0);
    // The text label now ends where the legend starts, whatever the legend's width.
    EXPECT_EQ(d.Pixels(text).right, d.Pixels(legend).left);
}

TEST(GraphWindow, ALegendNameIsRenamedInPlace)
{
    GraphDialog d;
    d.wnd->SetGraphSet(LineSet({25, 50}).release());
    d.Show();
    ASSERT_TRUE(RunCommand(*d.wnd, ID_GRAPH_LEGEND));
    auto* legend = plat::DynamicDowncast<C2DLegend>(d.Manager().GetLabel(1));
    ASSERT_NE(legend, nullptr);
    d.Settle();
    C2DGraph* first = d.Set()->GetSubSet(0)->GetGraph(0);
    const std::string original = first->GetName();
    auto entry = [&] {
        ClientDC dc(&d.wnd->GetHost());
        d.Manager().PrepareDC(*dc);
        const plat::Rect r = dc->GetMapping().LPtoDP(legend->GetEntries().at(0).rect).Normalized();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // The first click selects the graph, a second one on its name opens the edit over it.
    auto openEdit = [&]() -> C2DLegendEdit* {
        const QPoint at = entry();
        if (!first->IsSelected()) {
            QTest::mouseClick(d.wnd, Qt::LeftButton, Qt::NoModifier, at);
            d.Settle();
            EXPECT_TRUE(first->IsSelected());
        }
        QTest::mouseClick(d.wnd, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        auto* edit = d.wnd->findChild<C2DLegendEdit*>();
        if (edit) {
            EXPECT_TRUE(edit->isVisible());
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(edit->selectedText().toStdString(), original);
            EXPECT_LE(edit->geometry().right(), d.wnd->width() - 1);
        }
        return edit;
    };

    // Escape keeps the name; the dialog stays open.
    C2DLegendEdit* edit = openEdit();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Nothing");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->GetName(), original);
    EXPECT_TRUE(d.dialog.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d.wnd->findChild<C2DLegendEdit*>(), nullptr);

    // Enter renames the graph, and the legend shows the new name.
    edit = openEdit();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Strand speed with a long name");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->GetName(), "Strand speed with a long name");
    EXPECT_TRUE(d.Manager().IsModified());
    EXPECT_TRUE(d.dialog.isVisible());
    d.Settle();
    ClientDC dc(&d.wnd->GetHost());
    d.Manager().PrepareDC(*dc);
    const LOGFONT old = dc->SelectFont(legend->GetLegendFont(*dc));
    const int wide = dc->GetTextExtent("Strand speed with a long name").width();
    dc->SelectFont(old);
    const plat::Rect named = legend->GetEntries().at(0).rect;
    EXPECT_EQ(named.right - named.left, wide);
}

TEST(GraphWindow, LaterLabelsClipEarlierOnesAndPrintoutsHaveNoHandles)
{
    GraphDialog d;
    d.wnd->SetGraphSet(LineSet({25, 50, 75}).release());
    C2DLabel* panel = d.wnd->GetGraphLabel();
    panel->SetPosition(0, 0, 1500, -2000); // the right quarter is left uncovered
    auto* text = static_cast<CTextLabel*>(d.Manager().AddLabel(std::make_unique<CTextLabel>(&d.Manager())));
    text->SetPosition(500, -500, 1000, -1000);
    text->SetBkColor(RGB(255, 255, 0));
    d.Show();
    const QImage& image = d.Image();
    const plat::Rect textPx = d.Pixels(text);
    // Inside the text label only its own background and frame, none of the plot's lines.
    const plat::Rect inner{textPx.left + 1, textPx.top + 1, textPx.right - 1, textPx.bottom - 1};
    const int area = (inner.right - inner.left) * (inner.bottom - inner.top);
    EXPECT_EQ(CountPixels(image, inner, qRgb(255, 255, 0)), area);
    EXPECT_EQ(CountPixels(image, {451, 0, 600, 400}, qRgb(255, 255, 255)), 149 * 400);
    // Redrawing the panel alone keeps out of the text label: the same pixels as the full redraw.
    const QImage full = image;
    panel->Invalidate(true);
    d.Settle();
    EXPECT_EQ(image, full);
    // The selected panel shows its corner handles on the screen, never on paper.
    ASSERT_TRUE(panel->IsSelected());
    const QRgb highlight = qRgb(0, 120, 215);
    EXPECT_EQ(image.pixel(1, 1), highlight);
    QImage page(1200, 1600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        d.Manager().Draw(dc);
    }
    EXPECT_EQ(CountPixels(page, {0, 0, 1200, 1600}, highlight), 0);
    EXPECT_EQ(page.pixel(119, 159), qRgb(255, 255, 255)); // 10 % in from the page's corner
    EXPECT_EQ(page.pixel(120, 160), qRgb(0, 0, 0));       // the panel's frame
}

TEST(GraphWindow, ContextMenuCommandsRunAfterTheMenu)
{
    GraphDialog d;
    d.wnd->SetGraphSet(LineSet({25, 50}).release());
    d.Show();
    ASSERT_TRUE(RunCommand(*d.wnd, ID_GRAPH_LEGEND));
    auto* legend = d.Manager().GetLabel(1);
    d.Settle();
    std::vector<PopupMenuRequest> shown;
    LabelHost::PopupMenuSeam previous = LabelHost::SetPopupMenuSeam([&](const PopupMenuRequest& request) {
        shown.push_back(request);
        return ID_LABEL_HIDE;
    });
    const plat::Rect px = d.Pixels(legend);
    const QPoint inside(px.left + 3, px.top + 3);
    QTest::mouseClick(d.wnd, Qt::LeftButton, Qt::NoModifier, inside); // the legend becomes selected
    QTest::mouseClick(d.wnd, Qt::RightButton, Qt::NoModifier, inside);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].grayed, (std::set<unsigned>{ID_LEGEND_PROPERTIES}));
    // Greyed, it says why.
    EXPECT_EQ(shown[0].reasons, (std::map<unsigned, std::string>{
                                    {ID_LEGEND_PROPERTIES, "Select a line of the legend first: click it."}}));
    EXPECT_EQ(d.Manager().GetLabelCount(), 2); // the command comes after the menu has gone
    QCoreApplication::processEvents();
    EXPECT_EQ(d.Manager().GetLabelCount(), 1);
    LabelHost::SetPopupMenuSeam(std::move(previous));
}

TEST(GraphView, APanelViewDrawsAndPrints)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* view = new C2DView;
    ASSERT_TRUE(view->Create(&parent));
    view->GetWidget()->resize(400, 300);
    ASSERT_NE(view->GetGraphLabel(), nullptr);
    ASSERT_NE(view->GetGraphSet(), nullptr);
    view->SetGraphSet(LineSet({50}).release());
    view->OnInitialUpdate();
    EXPECT_TRUE(view->GetGraphLabel()->GetToolTips()->IsCreated());
    view->GetHost()->UpdateWindow();
    EXPECT_TRUE(view->GetGraphSet()->IsLayoutValid());
    // Printing: 80 % of the page with the view's proportions, 10 % in from the corner.
    QImage page(1000, 1500, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        view->OnDraw(dc);
    }
    EXPECT_EQ(page.pixel(100, 150), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(899, 749), qRgb(0, 0, 0)); // 800 wide, 600 high
    EXPECT_EQ(page.pixel(899, 751), qRgb(255, 255, 255));
    view->DestroyWindow();
}
