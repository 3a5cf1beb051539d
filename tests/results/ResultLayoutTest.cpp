// The layout of a result graph window: the legend and text boxes stand in columns over the graph
// panel, below its titles and beside its plot, in the window, on a printed page, in the report's
// picture and in the archive the chart control gets, with text at its own size everywhere; a panel
// the user moved or resized stays where the user left it.

#include "tests/results/ResultWindowLayout.h"

#include "platform/core/Archive.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

using namespace restest;

namespace {

// A white A4 page at 300 dpi.
QImage A4(bool landscape)
{
    QImage page(landscape ? 3508 : 2480, landscape ? 2480 : 3508, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    return page;
}

// An A4 page at 300 dpi, portrait or landscape, with the window printed on it.
struct PrintedPage {
    PrintedPage(MetalWindow& w, bool landscape) : image(A4(landscape)), painter(&image), dc(painter)
    {
        dc.SetPrinting(true);
        plat::PrintInfo info;
        info.rectDraw = image.rect();
        info.currentPage = 1;
        w.view->OnPrepareDC(dc, &info);
        w.view->OnPrint(dc, info);
        // The context as it was drawn in.
        w.Manager().PrepareDC(dc);
    }
    QImage image;
    QPainter painter;
    plat::DC dc;
};

// The context the report's picture of the window was drawn in.
struct ReportPicture {
    explicit ReportPicture(MetalWindow& w)
        : image(w.Manager().RenderLabels(QSize(18500, 9600))), painter(&recorded), dc(painter)
    {
        w.Manager().PrepareDC(dc, plat::Rect{0, 0, image.width(), image.height()});
    }
    QImage image;
    QPicture recorded;
    QPainter painter;
    plat::DC dc;
};

} // namespace

TEST(ResultLayoutTest, TheColumnsStandBesideThePlotBelowTheTitleAndGiveBackTheirRoomWhenHidden)
{
    MetalWindow w;
    ASSERT_NE(nullptr, w.legend);
    ASSERT_NE(nullptr, w.text);
    const C2DGraphSet& set = *w.view->GetGraphSet();
    // Measured in the window's context, which the window's own drawing must not be kept from.
    auto expectColumnsClear = [&] {
        ClientDC dc(w.view->GetHost());
        w.Manager().PrepareDC(*dc);
        ExpectColumnsClearOfTheTitleAndThePlot(*dc, set, {w.legend, w.text});
        // Above the columns the title has the panel's whole width.
        const plat::Rect panel = w.panel->GetRect(*dc);
        const plat::Rect title = TitleRect(*dc, set);
        EXPECT_NEAR((title.left + title.right) / 2, (panel.left + panel.right) / 2, 2);
        return panel.right;
    };
    const int panelRight = expectColumnsClear();
    EXPECT_LT(set.GetChartRect().right, panelRight);

    // Hiding the legend repaints only where it was; the plot takes its room back all the same, and
    // gives it up again when the legend comes back.
    w.Manager().ShowLabel(w.legend, false);
    w.view->GetHost()->UpdateWindow();
    w.view->GetHost()->UpdateWindow();
    EXPECT_EQ(set.GetChartRect().right, panelRight);
    w.Manager().ShowLabel(w.legend, true);
    w.view->GetHost()->UpdateWindow();
    w.view->GetHost()->UpdateWindow();
    expectColumnsClear();
}

// The legend at the top right starts at the top of the window unless a title line reaches over it;
// then it starts below that line.
TEST(ResultLayoutTest, TheLegendStartsBelowOnlyTheTitleLinesThatReachOverIt)
{
    MetalWindow w;
    C2DGraphSet& set = *w.view->GetGraphSet();
    auto legendTop = [&] {
        w.Paint();
        ClientDC dc(w.view->GetHost());
        w.Manager().PrepareDC(*dc);
        return std::make_pair(w.legend->GetRect(*dc).top, TitleRect(*dc, set));
    };
    set.SetTitle("Cooling");
    set.SetSubTitle("");
    EXPECT_EQ(legendTop().first, 0);
    set.SetTitle(kLongTitle);
    w.view->GetWidget()->resize(700, 500);
    const auto [top, title] = legendTop();
    EXPECT_LE(top, title.bottom);
}

TEST(ResultLayoutTest, APanelTheUserResizedOrMovedStaysWhereTheUserLeftIt)
{
    MetalWindow w;
    const plat::Rect panel = w.Pixels(w.panel);
    const int y = (panel.top + panel.bottom) / 2;
    const QPoint edge(panel.right - 1, y);
    ASSERT_EQ(9, w.Drag(edge, edge + QPoint(-150, 0)));
    const QPoint middle((panel.left + panel.right) / 2, y);
    ASSERT_EQ(1, w.Drag(middle, middle + QPoint(60, 0)));
    plat::Rect expected = panel;
    expected.left += 60;
    expected.right += -150 + 60;
    // Drawn again, and again after the window changed size and back: the panel stays.
    for (int round = 0; round < 2; ++round) {
        w.Paint();
        const plat::Rect now = w.Pixels(w.panel);
        EXPECT_NEAR(expected.left, now.left, 1) << round;
        EXPECT_NEAR(expected.right, now.right, 1) << round;
        w.view->GetWidget()->resize(1000, 700);
        w.Paint();
        w.view->GetWidget()->resize(1280, 800);
    }
    // It keeps its place on a printed page: the same share of the printed area.
    ClientDC window(w.view->GetHost());
    w.Manager().PrepareDC(*window);
    const plat::Rect inWindow = w.panel->GetRect(*window);
    PrintedPage page(w, false);
    EXPECT_EQ(w.panel->GetRect(page.dc), inWindow);
}

// A result window maximised on a 1920 by 1080 screen, printed on A4 and pictured in the report: the
// text has its own size, and the legend and the text box stay off the title and the plot.
TEST(ResultLayoutTest, PrintedPagesAndTheReportsPictureShowTextAtItsSizeAndTheColumnsBesideThePlot)
{
    MetalWindow w(true, QSize(1920, 960));
    ASSERT_TRUE(w.legend && w.text);
    const C2DGraphSet& set = *w.view->GetGraphSet();
    {
        SCOPED_TRACE("the report's picture");
        ReportPicture picture(w);
        ASSERT_FALSE(picture.image.isNull());
        ASSERT_TRUE(set.IsLayoutValid());
        ExpectAxisTextAtItsPointSize(picture.dc, set, picture.image.logicalDpiY());
        ExpectColumnsClearOfTheTitleAndThePlot(picture.dc, set, {w.legend, w.text});
    }
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "A4 landscape" : "A4 portrait");
        PrintedPage page(w, landscape);
        ASSERT_TRUE(set.IsLayoutValid());
        ExpectAxisTextAtItsPointSize(page.dc, set, 300);
        ExpectColumnsClearOfTheTitleAndThePlot(page.dc, set, {w.legend, w.text});
    }
}

// The report's picture depends on the window only through a panel the user placed: windows of any
// size, drawn or never drawn (behind others, or not laid out yet), give the same picture.
TEST(ResultLayoutTest, TheReportsPictureIsTheSameWhateverTheWindowsSizeAndWhetherItWasDrawn)
{
    MetalWindow first;
    const QImage expected = first.Manager().RenderLabels(QSize(18500, 9600));
    ASSERT_FALSE(expected.isNull());
    const struct {
        const char* what;
        bool painted;
        QSize size;
    } windows[] = {
        {"maximised", true, QSize(1920, 960)},
        {"small", true, QSize(700, 450)},
        {"never drawn", false, QSize(1280, 800)},
        {"not laid out yet", false, QSize(140, 0)},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        MetalWindow w(window.painted, window.size);
        EXPECT_EQ(w.Manager().RenderLabels(QSize(18500, 9600)), expected);
    }
}

// The archive the chart control reads holds the columns' ties, so they are measured anew wherever
// it is drawn: at the size of the control's example host they still stand clear of the plot.
TEST(ResultLayoutTest, TheChartArchiveKeepsTheColumnsBesideThePlotAtAnySize)
{
    MetalWindow w;
    plat::Archive out;
    out.WriteObject(&w.Manager());
    plat::Archive in{out.TakeBuffer()};
    std::unique_ptr<CLabelManager> read = in.ReadObjectOf<CLabelManager>();
    auto* panel = FindLabel<C2DLabel>(*read);
    auto* legend = FindLabel<C2DLegend>(*read);
    auto* text = FindLabel<CTextLabel>(*read);
    ASSERT_TRUE(panel && legend && text);
    for (const QSize size : {QSize(491, 302), QSize(1600, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        read->Draw(dc, plat::Rect{0, 0, size.width(), size.height()});
        ExpectColumnsClearOfTheTitleAndThePlot(dc, *panel->GetGraphSet(), {legend, text});
    }
}
