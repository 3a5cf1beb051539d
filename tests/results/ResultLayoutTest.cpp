// The layout of a result graph window: the legend and text boxes stand in columns over the graph
// panel, below its titles and beside its plot, in the window, on a printed page, in the report's
// picture and in the archive the chart control gets, with text at its own size everywhere; a panel
// the user moved or resized stays where the user left it.

#include "tests/common/ModalScript.h"
#include "tests/graph/TextRecorder.h"
#include "tests/results/PrintedPages.h"
#include "tests/results/ResultWindowLayout.h"

#include "graph/Graph.h"
#include "graph/ui/GraphDialogs.h"
#include "graph/ui/SmallDialogs.h"
#include "platform/core/Archive.h"
#include "platform/ui/CommonDialogs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <set>
#include <sstream>
#include <tuple>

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
    PrintedPage(MetalWindow& w, bool landscape) : PrintedPage(*w.view, landscape) {}
    PrintedPage(C2DView& view, bool landscape) : image(A4(landscape)), painter(&image), dc(painter)
    {
        dc.SetPrinting(true);
        plat::PrintInfo info;
        info.rectDraw = image.rect();
        info.currentPage = 1;
        view.OnPrepareDC(dc, &info);
        view.OnPrint(dc, info);
        // The context as it was drawn in.
        view.GetLabelManager()->PrepareDC(dc);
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
// legend and the text box stay off the title and the plot, and the report's text has its own size
// (a printed page scales the window's picture, text alike).
TEST(ResultLayoutTest, PrintedPagesAndTheReportsPictureShowTheColumnsBesideThePlot)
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

namespace {

// The window's print preview, its first page as the preview shows it.
QImage PreviewOf(MetalWindow& w)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&w](QPrinter* target) {
        plat::PrintInfo info;
        info.preview = true;
        info.printer = target;
        EXPECT_TRUE(w.view->PrintPages(*target, info));
    });
    preview.resize(1200, 900);
    preview.fitToWidth();
    preview.updatePreview();
    QApplication::processEvents();
    return preview.grab().toImage();
}

} // namespace

// A subtitle in a right-to-left script, or with a right-to-left override (a technology named so):
// the report's picture of the window and its print preview show it as the window lays it out, the
// same glyphs in the same order as the letters set left to right in the order they stand, where
// they showed the override's letters unturned and the spaces of a Hebrew name moved.
TEST(ResultLayoutTest, TheReportsPictureAndThePreviewShowRightToLeftTextAsTheWindowLaysItOut)
{
    const struct {
        const char* name;
        const char16_t* subtitle;
        const char16_t* shown; // the same glyphs, in the order they stand
    } cases[] = {
        {"a right-to-left override", u"\u202Eabc def\u202C", u"\u202Dfed cba\u202C"},
        {"a Hebrew name with a number and a unit", u"\u05E7\u05D5\u05E8\u05E8 150 \u05DE\u05DE",
         u"\u202D\u05DE\u05DE 150 \u05E8\u05E8\u05D5\u05E7\u202C"},
    };
    for (const bool preview : {false, true}) {
        auto picture = [preview](const char16_t* subtitle) {
            MetalWindow w;
            w.view->GetGraphSet()->SetSubTitle(QString::fromUtf16(subtitle).toStdString());
            w.Paint();
            return preview ? PreviewOf(w) : w.Manager().RenderLabels(QSize(18500, 9600));
        };
        // The first preview of a run fills its glyphs' outlines a shade apart from later ones at a
        // few edge pixels: the pages compared are later ones.
        picture(u"");
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + (preview ? " in the preview" : " in the report's picture"));
            const QImage expected = picture(row.shown);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(picture(row.subtitle), expected);
        }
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

namespace {

// The rectangles of the set's title and subtitle texts at its last drawing.
std::vector<plat::Rect> TitleLines(plat::DC& dc, const C2DGraphSet& set)
{
    std::vector<plat::Rect> lines;
    const plat::Rect& titles = set.GetTitlesRect();
    const int centre = (titles.left + titles.right) / 2;
    int y = titles.top;
    auto line = [&](bool shown, const std::string& text, LOGFONT font, int height) {
        if (!shown || text.empty())
            return;
        font.lfHeight = height;
        const LOGFONT old = dc.SelectFont(font);
        const QSize extent = dc.GetTextExtent(text);
        dc.SelectFont(old);
        y -= std::abs(height) / 4;
        lines.push_back({centre - extent.width() / 2, y, centre + extent.width() / 2, y - extent.height()});
        y -= 5 * std::abs(height) / 4;
    };
    line(set.IsTitleShown(), set.GetTitle(), set.GetTitleFont(), set.GetTitleHeight());
    line(set.IsSubTitleShown(), set.GetSubTitle(), set.GetSubTitleFont(), set.GetSubTitleHeight());
    return lines;
}

// The window's labels as the window (or page) shows them: inside the panel, clear of the title
// lines, of the plot and of each other.
void ExpectLabelsApart(plat::DC& dc, C2DLabel& panel, const std::vector<CLabel*>& labels)
{
    const C2DGraphSet& set = *panel.GetGraphSet();
    const plat::Rect area = panel.GetRect(dc);
    const plat::Rect plot = set.GetChartRect();
    const std::vector<plat::Rect> titles = TitleLines(dc, set);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const plat::Rect r = labels[i]->GetRect(dc);
        const std::string name = labels[i]->GetRuntimeClass()->name + std::string(" ") + std::to_string(i);
        EXPECT_TRUE(r.left >= area.left && r.right <= area.right && r.top <= area.top &&
                    r.bottom >= area.bottom)
            << name << " " << Describe(r) << " outside the panel " << Describe(area);
        EXPECT_FALSE(Meet(r, plot)) << name << " " << Describe(r) << " over the plot " << Describe(plot);
        for (const plat::Rect& title : titles)
            EXPECT_FALSE(Meet(r, title))
                << name << " " << Describe(r) << " over a title line " << Describe(title);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Meet(r, labels[j]->GetRect(dc))) << name << " " << Describe(r) << " over label " << j
                                                          << " " << Describe(labels[j]->GetRect(dc));
    }
}

} // namespace

// A label dragged along its side (the legend lowered, the text box raised) keeps its column, the
// few pixels a hand drifts sideways included, and so does one moved in no further than over the
// values of the axis beside it: it stays at the panel's side and the plot stays beside it, in the
// window and on paper. One dragged into the plot is where the user wants it: the plot takes the
// column's room back.
TEST(ResultLayoutTest, ALabelDraggedAlongItsSideStaysAColumnAndOneDraggedIntoThePlotDoesNot)
{
    const struct {
        const char* what;
        bool legend;
        QPoint by;
        bool column;
    } drags[] = {
        {"legend 20 px down", true, QPoint(0, 20), true},
        {"legend 20 px down, 2 px in", true, QPoint(-2, 20), true},
        {"legend 20 px down, 4 px in", true, QPoint(-4, 20), true},
        {"text box 20 px up", false, QPoint(0, -20), true},
        {"text box 20 px up, 3 px in", false, QPoint(3, -20), true},
        // A hand's drift of a few millimetres off the side takes the label back to it.
        {"legend 20 px down, 15 px in", true, QPoint(-15, 20), true},
        {"text box 20 px up, 12 px in", false, QPoint(12, -20), true},
        // Moved a little further, it would lie over the values of the axis beside it.
        {"text box 9 px up, 37 px in", false, QPoint(37, -9), true},
        {"text box 20 px up, 55 px in", false, QPoint(55, -20), true},
        {"legend into the plot", true, QPoint(-300, 150), false},
        {"text box into the plot", false, QPoint(150, -20), false},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        MetalWindow w;
        CLabel* label = drag.legend ? static_cast<CLabel*>(w.legend) : w.text;
        const plat::Rect before = w.Pixels(label);
        DragLabel(*w.view, label, drag.by);
        const plat::Rect after = w.Pixels(label);
        EXPECT_NEAR(after.top - before.top, drag.by.y(), 1);
        EXPECT_NEAR(after.left - before.left, drag.column ? 0 : drag.by.x(), 1);
        const C2DGraphSet& set = *w.view->GetGraphSet();
        {
            Drawn drawn(*w.view);
            const plat::Rect panel = w.panel->GetRect(*drawn.dc);
            if (drag.column) {
                ExpectColumnsClearOfTheTitleAndThePlot(*drawn.dc, set, {w.legend, w.text});
            } else if (drag.legend) {
                EXPECT_EQ(set.GetChartRect().right, panel.right);
                ExpectColumnsClearOfTheTitleAndThePlot(*drawn.dc, set, {w.text});
            } else {
                // Over the plot, clear of the values of the axis beside it.
                EXPECT_EQ(set.GetChartRect().left, panel.left);
                EXPECT_GE(w.text->GetRect(*drawn.dc).left, set.GetTopAreaRect().left);
                ExpectColumnsClearOfTheTitleAndThePlot(*drawn.dc, set, {w.legend});
            }
        }
        PrintedPage page(w, false);
        if (drag.column)
            ExpectColumnsClearOfTheTitleAndThePlot(page.dc, set, {w.legend, w.text});
        else if (drag.legend)
            EXPECT_EQ(set.GetChartRect().right, w.panel->GetRect(page.dc).right);
        else
            EXPECT_EQ(set.GetChartRect().left, w.panel->GetRect(page.dc).left);
    }
}

// In the final mechanical properties window maximised at 1280 x 800, the legend lowered by a hand
// that drifts a little either way: the plot's right edge stays where it was, left of the legend.
TEST(ResultLayoutTest, ALegendLoweredWithDriftLeavesThePlotWhereItWas)
{
    for (const QPoint by : {QPoint(-2, 20), QPoint(2, 20), QPoint(-5, 40)}) {
        SCOPED_TRACE(std::to_string(by.x()) + "," + std::to_string(by.y()));
        FinalWindow w(QSize(1280, 760));
        auto* legend = w.Find<C2DLegend>();
        ASSERT_NE(legend, nullptr);
        const int plotRight = w.view->GetGraphSet()->GetChartRect().right;
        DragLabel(*w.view, legend, by);
        Drawn drawn(*w.view);
        EXPECT_EQ(w.view->GetGraphSet()->GetChartRect().right, plotRight);
        EXPECT_EQ(legend->GetRect(*drawn.dc).right, w.panel->GetRect(*drawn.dc).right);
        ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
    }
}

// Size -> Auto width on the "Final properties" box, unticked and ticked again ("Fixed border"
// answered with its preselected Right): the box stays at the panel's left side and stays a column,
// the plot and its value axis beside it.
TEST(ResultLayoutTest, AutoWidthTickedAgainKeepsTheBoxAColumn)
{
    FinalWindow w(QSize(1280, 760));
    auto* box = w.Find<CTextLabel>();
    ASSERT_NE(box, nullptr);
    const plat::Rect chartBefore = w.view->GetGraphSet()->GetChartRect();
    testsupport::ModalScript dialogs;
    dialogs.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDOK); });
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick == 0 ? "unticked" : "ticked again");
        ASSERT_TRUE(RunLabelCommand(*w.view, box, ID_LABEL_AUTOWIDTH));
        w.Paint();
        Drawn drawn(*w.view);
        const plat::Rect r = box->GetRect(*drawn.dc);
        EXPECT_EQ(r.left, w.panel->GetRect(*drawn.dc).left);
        EXPECT_EQ(w.view->GetGraphSet()->GetChartRect().left, chartBefore.left);
        ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
    }
    EXPECT_EQ(dialogs.Shown(), (std::vector<unsigned>{IDD_FIXED_BORDER}));
    EXPECT_TRUE(box->IsRightFixed());
    EXPECT_FALSE(box->IsLeftFixed());
}

// The legend dropped onto the "Steel Properties" box at the bottom right: no label of the column
// vanishes while the column has room, each keeps its whole height and none lies over another. A
// label dropped where the column is free stays where it was dropped.
TEST(ResultLayoutTest, ALegendDroppedOnTheSteelBoxLeavesBothWholeAndOneDroppedInFreeRoomStays)
{
    {
        SCOPED_TRACE("onto the steel box");
        FinalWindow w(QSize(1280, 760));
        auto* legend = w.Find<C2DLegend>();
        const std::vector<CLabel*> labels = w.Labels();
        ASSERT_EQ(labels.size(), 3u);
        CLabel* steel = labels.back();
        const plat::Rect from = w.Pixels(legend);
        const plat::Rect onto = w.Pixels(steel);
        DragLabel(*w.view, legend, QPoint(0, (onto.top + onto.bottom) / 2 - (from.top + from.bottom) / 2));
        Drawn drawn(*w.view);
        ExpectLabelsApart(*drawn.dc, *w.panel, labels);
        for (CLabel* label : {static_cast<CLabel*>(legend), steel}) {
            const plat::Rect r = label->GetRect(*drawn.dc);
            EXPECT_EQ(r.top - r.bottom, label->GetContentSize(*drawn.dc).height())
                << label->GetRuntimeClass()->name;
        }
    }
    {
        SCOPED_TRACE("into free room");
        FinalWindow w(QSize(1280, 760));
        auto* legend = w.Find<C2DLegend>();
        const plat::Rect before = w.Pixels(legend);
        DragLabel(*w.view, legend, QPoint(0, 60));
        EXPECT_EQ(w.Pixels(legend).top, before.top + 60);
        Drawn drawn(*w.view);
        ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
    }
}

// The panel narrowed by its right handle: the legend at its right side follows the side and the
// plot keeps clear of it.
TEST(ResultLayoutTest, APanelNarrowedByItsRightHandleKeepsItsLegendInsideAndBesideThePlot)
{
    for (const int cut : {20, 35, 50}) {
        SCOPED_TRACE(cut);
        MetalWindow w(true, QSize(560, 400));
        const plat::Rect panel = w.Pixels(w.panel);
        const QPoint edge(panel.right - 1, (panel.top + panel.bottom) / 2);
        ASSERT_EQ(9, w.Drag(edge, edge - QPoint(cut, 0)));
        Drawn drawn(*w.view);
        const plat::Rect narrowed = w.panel->GetRect(*drawn.dc);
        EXPECT_EQ(w.legend->GetRect(*drawn.dc).right, narrowed.right);
        ExpectColumnsClearOfTheTitleAndThePlot(*drawn.dc, *w.view->GetGraphSet(), {w.legend, w.text});
    }
}

// The legend taken away by its Hide command and shown again by the panel's Legend command stands where
// the window put the first one: in the right column below the title lines, the plot beside it, in
// the window and on a printed page.
TEST(ResultLayoutTest, TheLegendShownAgainStandsInTheRightColumnBelowTheTitle)
{
    FinalWindow w(QSize(660, 420));
    C2DLegend* first = FindLabel<C2DLegend>(w.Manager());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RunLabelCommand(*w.view, first, ID_LABEL_HIDE));
    ASSERT_EQ(FindLabel<C2DLegend>(w.Manager()), nullptr);
    w.Paint();
    ASSERT_TRUE(RunLabelCommand(*w.view, w.panel, ID_GRAPH_LEGEND));
    C2DLegend* legend = FindLabel<C2DLegend>(w.Manager());
    ASSERT_NE(legend, nullptr);
    w.Paint();
    {
        Drawn drawn(*w.view);
        const plat::Rect panel = w.panel->GetRect(*drawn.dc);
        const plat::Rect r = legend->GetRect(*drawn.dc);
        EXPECT_EQ(r.right, panel.right);
        EXPECT_LE(w.view->GetGraphSet()->GetChartRect().right, r.left);
        ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
    }
    PrintedPage page(*w.view, false);
    ExpectLabelsApart(page.dc, *w.panel, w.Labels());
}

// The final mechanical properties window cascaded on small screens and on scaled ones (a window
// of the same size in points is smaller in pixels at 96 dpi): its boxes start below the title
// lines that reach over them and never lie over each other; a column too long for the window is
// cut at its bottom (the legend at its top stays), and the window made larger shows the rest.
TEST(ResultLayoutTest, TheFinalPropertiesBoxesKeepApartInSmallWindowsAndShowAllInLargeOnes)
{
    const struct {
        const char* what;
        QSize size;
    } windows[] = {
        {"cascaded on 1024x768", QSize(825, 355)},
        {"cascaded on 1024x768, fewer windows", QSize(660, 420)},
        {"cascaded on 1366x768 at 150 %", QSize(560, 300)},
        {"hardly any height", QSize(600, 150)},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        FinalWindow w(window.size);
        const std::vector<CLabel*> labels = w.Labels();
        ASSERT_EQ(labels.size(), 3u);
        {
            Drawn drawn(*w.view);
            ExpectLabelsApart(*drawn.dc, *w.panel, labels);
            // The column is cut at the bottom: the legend at its top keeps its place.
            const plat::Rect legend = FindLabel<C2DLegend>(w.Manager())->GetRect(*drawn.dc);
            EXPECT_GT(legend.top, legend.bottom) << Describe(legend);
        }
        // Large enough, every box shows all of its rows.
        w.view->GetWidget()->resize(1600, 1000);
        w.Paint();
        Drawn drawn(*w.view);
        ExpectLabelsApart(*drawn.dc, *w.panel, labels);
        for (CLabel* label : labels) {
            const plat::Rect r = label->GetRect(*drawn.dc);
            EXPECT_EQ(r.top - r.bottom, label->GetContentSize(*drawn.dc).height())
                << label->GetRuntimeClass()->name;
        }
    }
}

// Printed on A4 from windows cascaded on small screens and from one maximised on a large screen, on
// the page the Print command offers (landscape for a window wider than tall, portrait otherwise,
// and portrait for the largest as a user may turn it): the boxes keep clear of the title lines, the
// plot and each other, and a box the window shows whole is whole on paper.
TEST(ResultLayoutTest, TheFinalPropertiesWindowPrintedOnA4KeepsItsBoxesApartAndWhole)
{
    for (const QSize size :
         {QSize(825, 355), QSize(850, 370), QSize(660, 420), QSize(1062, 270), QSize(1920, 960)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        FinalWindow w(size);
        std::vector<bool> whole;
        {
            Drawn drawn(*w.view);
            for (CLabel* label : w.Labels()) {
                const plat::Rect r = label->GetRect(*drawn.dc);
                const QSize content = label->GetContentSize(*drawn.dc);
                whole.push_back(r.right - r.left >= content.width() && r.top - r.bottom >= content.height());
            }
        }
        PrintedPage page(*w.view, size.width() > size.height() && size.width() < 1920);
        ExpectLabelsApart(page.dc, *w.panel, w.Labels());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            CLabel* label = w.Labels()[i];
            if (!whole[i])
                continue;
            const plat::Rect r = label->GetRect(page.dc);
            const QSize content = label->GetContentSize(page.dc);
            EXPECT_GE(r.right - r.left, content.width()) << label->GetRuntimeClass()->name;
            EXPECT_GE(r.top - r.bottom, content.height()) << label->GetRuntimeClass()->name;
        }
    }
}
// A plot narrowed by the columns of a small window keeps its value axis title whole: on its row
// the ink runs from the end of the two leading blanks to the end of the text.
TEST(ResultLayoutTest, TheValueAxisTitleBesideTheColumnsIsWhole)
{
    FinalWindow w(QSize(560, 300));
    const QImage image = w.view->GetWidget()->grab().toImage();
    Drawn drawn(*w.view);
    plat::DC& dc = *drawn.dc;
    C2DGraphSet& set = *w.view->GetGraphSet();
    ASSERT_TRUE(set.IsLayoutValid());
    const plat::Mapping& mapping = dc.GetMapping();
    const plat::Rect chart = mapping.LPtoDP(set.GetChartRect()).Normalized();
    const int cy = set.GetTextHeight();
    // The text's row: from two text heights above the plot's top down to one.
    const int top = mapping.LPtoDP(QPoint(0, set.GetTopAreaRect().top + 2 * cy)).y();
    const int bottom = mapping.LPtoDP(QPoint(0, set.GetTopAreaRect().top + cy)).y();
    const LOGFONT old = dc.SelectFont(set.GetAxisLogFont(dc));
    const int lead = mapping.LPtoDP(QSize(dc.GetTextExtent("  ").width(), 0)).width();
    const int whole = mapping.LPtoDP(QSize(dc.GetTextExtent("  Temperature [°C]").width(), 0)).width();
    dc.SelectFont(old);
    int first = image.width();
    int last = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = std::max(chart.left, 0); x < std::min(chart.right, image.width()); ++x) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    ASSERT_GE(last, 0) << "no axis title in rows " << top << ".." << bottom;
    EXPECT_NEAR(first, chart.left + lead, 3);
    EXPECT_NEAR(last, chart.left + whole, 3);
}

namespace {

// The words of every text the window's labels show: the rows of its text boxes and the names of
// the graphs its legend lists.
std::vector<std::string> WordsOfTheLabels(const std::vector<CLabel*>& labels)
{
    std::vector<std::string> texts;
    for (CLabel* label : labels) {
        if (auto* text = dynamic_cast<CTextLabel*>(label)) {
            for (int i = 0; i < text->GetTokenCount(); ++i)
                texts.push_back(text->GetToken(i)->GetText());
        } else if (auto* legend = dynamic_cast<C2DLegend*>(label)) {
            for (const C2DGraph* graph : legend->GetListedGraphs())
                texts.push_back(graph->GetName());
        }
    }
    std::vector<std::string> words;
    for (const std::string& text : texts)
        for (const std::string& word : printtest::ShownWords(text))
            words.push_back(word);
    return words;
}

} // namespace

// Printed on A4 portrait through the window's Print command, from windows cascaded on small screens
// (1024 x 768, and 1366 x 768 at 150 %) and from one maximised on a large screen: nothing can be
// enlarged on paper, so the
// picture grows down the page until every row of both boxes and every entry of the legend is
// printed.
TEST(ResultLayoutTest, EveryValueOfTheFinalPropertiesBoxesIsOnThePrintedPage)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    for (const QSize size : {QSize(825, 355), QSize(1062, 270), QSize(1920, 960)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        FinalWindow w(size);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("final.pdf"));
        w.PrintTo(pdf);
        std::multiset<std::string> printed;
        for (const printtest::Word& word : printtest::Words(pdf))
            if (word.page == 1)
                printed.insert(word.text);
        ASSERT_FALSE(printed.empty());
        const std::vector<CLabel*> labels = w.Labels();
        ASSERT_EQ(labels.size(), 3u);
        for (const std::string& word : WordsOfTheLabels(labels))
            EXPECT_TRUE(printed.count(word) > 0) << "\"" << word << "\" is not on the page";
        for (const char* value : {"HV", "HB", "Re", "Rm", "300", "420"})
            EXPECT_TRUE(printed.count(value) > 0) << value;
        EXPECT_TRUE(w.view->GetGraphSet()->IsLayoutValid());
    }
}

namespace {

// The words of a text box's rows.
std::multiset<std::string> WordsOf(const CTextLabel& box)
{
    std::multiset<std::string> words;
    for (int i = 0; i < box.GetTokenCount(); ++i)
        for (const std::string& word : printtest::ShownWords(box.GetToken(i)->GetText()))
            words.insert(word);
    return words;
}

// Whether a page rendered at the resolution has ink inside the box of the word.
bool Inked(const QImage& page, int dpi, const printtest::Word& word)
{
    auto pixel = [dpi](double mm) { return static_cast<int>(mm * dpi / 25.4); };
    for (int y = std::max(pixel(word.top), 0); y <= std::min(pixel(word.bottom), page.height() - 1); ++y)
        for (int x = std::max(pixel(word.left), 0); x <= std::min(pixel(word.right), page.width() - 1); ++x)
            if (printtest::IsInk(page.pixel(x, y)))
                return true;
    return false;
}

// Whether a pixel is a text box's or the legend's background (the tooltip yellow).
bool IsBoxBackground(QRgb pixel)
{
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 210 && qBlue(pixel) <= 240;
}

// The window printed on A4 portrait through its Print command, the page rendered at a resolution
// and its words read back: where the panel's frame (the page's outermost ink) and the chart lie.
struct PrintedWindow {
    PrintedWindow(FinalWindow& w, int dpi) : dpi(dpi)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("final.pdf"));
        w.PrintTo(pdf);
        // The chart as the printout laid it out, in the logical space the panel spans.
        chart = w.view->GetGraphSet()->GetChartRect();
        pages = printtest::RenderPages(pdf, dpi);
        for (const printtest::Word& word : printtest::Words(pdf))
            if (word.page == 1)
                words.push_back(word);
        if (!pages.empty())
            std::tie(frameLeft, frameRight) = printtest::InkColumnsMm(pages.front(), dpi);
    }
    bool Read() const { return !pages.empty() && frameLeft < frameRight; }
    // A logical x of the panel on the page, in millimetres.
    double Mm(int x) const { return frameLeft + (frameRight - frameLeft) * x / 2000.0; }
    bool Inked(const printtest::Word& word) const { return ::Inked(pages.front(), dpi, word); }

    int dpi;
    plat::Rect chart;
    std::vector<QImage> pages;
    std::vector<printtest::Word> words;
    double frameLeft = -1.0;
    double frameRight = -1.0;
};

// Whether a word of the page lies on a box or the legend: over their background.
bool OnABox(const PrintedWindow& page, const printtest::Word& word)
{
    const int dpi = page.dpi;
    const QImage& image = page.pages.front();
    auto pixel = [dpi](double mm) { return static_cast<int>(mm * dpi / 25.4); };
    for (int y = std::max(pixel(word.top), 0); y <= std::min(pixel(word.bottom), image.height() - 1); ++y)
        for (int x = std::max(pixel(word.left), 0); x <= std::min(pixel(word.right), image.width() - 1); ++x)
            if (IsBoxBackground(image.pixel(x, y)))
                return true;
    return false;
}

// The "Final properties" and "Steel Properties" boxes of the window.
struct Boxes {
    explicit Boxes(FinalWindow& w)
    {
        for (CLabel* label : w.Labels())
            if (auto* text = dynamic_cast<CTextLabel*>(label); text && text->GetTokenCount() > 0)
                (text->GetToken(0)->GetText() == "Final properties" ? result : steel) = text;
    }
    CTextLabel* result = nullptr;
    CTextLabel* steel = nullptr;
};

// The words of the X axis' end values and of its text that the window shows clear of its boxes and
// legend: what a drawing of the window at its size writes below the plot, the leftmost and the
// rightmost number and every other text, those outside every label over the panel. (On paper the
// axis may have room for fewer values between its ends.)
std::multiset<std::string> XAxisWordsTheWindowShows(FinalWindow& w)
{
    const QSize size = w.view->GetWidget()->size();
    TextRecorder device(size);
    QPainter painter(&device);
    plat::DC dc(painter);
    w.Manager().Draw(dc, plat::Rect{0, 0, size.width(), size.height()});
    const plat::Mapping& mapping = dc.GetMapping();
    const int plotBottom = mapping.LPtoDP(QPoint(0, w.view->GetGraphSet()->GetTopAreaRect().bottom)).y();
    const plat::Rect panel = mapping.LPtoDP(w.panel->GetRect(dc)).Normalized();
    std::vector<DrawnText> numbers;
    std::vector<DrawnText> texts;
    for (const DrawnText& text : device.Texts()) {
        const QRectF& r = text.rect;
        if (r.center().y() < plotBottom || r.bottom() > panel.bottom || r.left() < panel.left ||
            r.right() > panel.right)
            continue;
        const bool number =
            !text.text.empty() && text.text.find_first_not_of("0123456789.-+eE") == std::string::npos;
        (number ? numbers : texts).push_back(text);
    }
    auto leftOf = [](const DrawnText& a, const DrawnText& b) { return a.rect.left() < b.rect.left(); };
    if (!numbers.empty()) {
        texts.push_back(*std::min_element(numbers.begin(), numbers.end(), leftOf));
        texts.push_back(*std::max_element(numbers.begin(), numbers.end(), leftOf));
    }
    std::vector<QRectF> labels;
    for (CLabel* label : w.Labels()) {
        const plat::Rect r = mapping.LPtoDP(label->GetRect(dc)).Normalized();
        labels.emplace_back(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
    }
    std::multiset<std::string> words;
    for (const DrawnText& text : texts) {
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QRectF& l) { return l.intersects(text.rect); }))
            continue;
        std::istringstream split(text.text);
        for (std::string word; split >> word;)
            words.insert(word);
    }
    return words;
}

// Each word of the box printed, inked, as often as the box holds it; for a box of a column
// (`side` LABEL_LEFT or LABEL_RIGHT), beside the chart at that side.
void ExpectPrintedWhole(const PrintedWindow& page, const CTextLabel& box, int side)
{
    std::multiset<std::string> found;
    for (const printtest::Word& word : page.words) {
        if (!page.Inked(word))
            continue;
        if ((side == LABEL_LEFT && word.right > page.Mm(page.chart.left) + 0.5) ||
            (side == LABEL_RIGHT && word.left < page.Mm(page.chart.right) - 0.5))
            continue;
        found.insert(word.text);
    }
    const std::multiset<std::string> words = WordsOf(box);
    for (auto it = words.begin(); it != words.end(); it = words.upper_bound(*it))
        EXPECT_GE(found.count(*it), words.count(*it))
            << "\"" << *it << "\" of \"" << box.GetToken(0)->GetText() << "\""
            << (side != 0 ? " beside the plot" : "");
}

} // namespace

// The final mechanical properties window maximised on a 1280 x 800 screen, printed on A4 portrait
// through the window's Print command as it opens, after Size > Auto width was unticked on its
// "Final properties" box, and after it was ticked again ("Fixed border" answered with its
// preselected Right): on the rendered page every word of both boxes is printed, inked, and clear of
// the plot: the result box's at the left of the chart, the steel box's at its right.
TEST(ResultLayoutTest, TheFinalPropertiesBoxesPrintWholeBesideThePlotAfterTheAutoWidthToggle)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    FinalWindow w(QSize(1280, 700));
    const Boxes boxes(w);
    ASSERT_TRUE(boxes.result && boxes.steel);
    testsupport::ModalScript dialogs;
    dialogs.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDOK); });
    for (const char* step : {"as opened", "Auto width unticked", "Auto width ticked again"}) {
        SCOPED_TRACE(step);
        if (step[0] == 'A') {
            ASSERT_TRUE(RunLabelCommand(*w.view, boxes.result, ID_LABEL_AUTOWIDTH));
            w.Paint();
        }
        const PrintedWindow page(w, 150);
        ASSERT_TRUE(page.Read());
        ExpectPrintedWhole(page, *boxes.result, LABEL_LEFT);
        ExpectPrintedWhole(page, *boxes.steel, LABEL_RIGHT);
    }
    EXPECT_EQ(dialogs.Shown(), (std::vector<unsigned>{IDD_FIXED_BORDER}));
}

// A legend name of 32 766 short words (as many as the Replace box takes) or of 120, wider than the
// room the window has for the legend: the legend stays in the right column, below the title lines
// and beside the plot, its names cut there, where the longest one spread it over the titles and the
// plot; and the boxes keep their width, so on the printed page every word of both stands whole
// beside the plot, where the legend's want squeezed the result box's rows to "Martensite = ...".
TEST(ResultLayoutTest, ALegendNameWiderThanItsRoomStaysInItsColumnAndLeavesTheBoxesWhole)
{
    for (const std::size_t length : {std::size_t(120), std::size_t(32766)}) {
        SCOPED_TRACE(length);
        FinalWindow w(QSize(1360, 760));
        std::string name;
        while (name.size() < length)
            name += "ab ";
        name.resize(length);
        w.view->GetGraphSet()->GetSubSet(0)->GetGraph(0)->SetName(name);
        w.Manager().Invalidate(true);
        w.Paint();
        C2DLegend* legend = FindLabel<C2DLegend>(w.Manager());
        ASSERT_NE(legend, nullptr);
        const Boxes boxes(w);
        ASSERT_TRUE(boxes.result && boxes.steel);
        {
            Drawn drawn(*w.view);
            EXPECT_EQ(w.panel->GetColumnSide(*drawn.dc, *legend), LABEL_RIGHT);
            ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
            const plat::Rect box = boxes.result->GetRect(*drawn.dc);
            EXPECT_GE(box.right - box.left, boxes.result->GetContentSize(*drawn.dc).width());
        }
        if (!printtest::HavePoppler())
            continue;
        const PrintedWindow page(w, 150);
        ASSERT_TRUE(page.Read());
        ExpectPrintedWhole(page, *boxes.result, LABEL_LEFT);
        ExpectPrintedWhole(page, *boxes.steel, LABEL_RIGHT);
    }
}

// The same window after each command a user can give a box: Size > Auto height unticked, and
// ticked again with either answer of "Fixed border"; Auto width ticked again with "Left"; the box
// dragged along its side, and 400 pixels into the plot, there with Auto width or Auto height
// unticked; the steel box's Auto height and Auto width unticked; a box with Auto height unticked
// dragged into the plot, then Auto width unticked, in a large and in a small window. The window
// shows both boxes whole each time, so the rendered page shows every word of both, inked, none cut
// short ("…"), a box that stands in a column beside the plot keeps clear of it on paper too, and no
// box lies over the titles, nor over the X axis' end values and text that the window shows clear:
// the text is larger there against the page than against the window, and the boxes grow on the
// page where their borders were fixed for the window's text.
TEST(ResultLayoutTest, EveryRowTheWindowShowsIsOnThePageAfterEachLabelCommand)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    // A step: a command of a box ("Fixed border" answered with its first or second choice, or not
    // asked), or a drag of the result box by some pixels.
    struct Step {
        bool steel = false;
        unsigned command = 0;
        int answer = -1; // 0 Left / Top, 1 Right / Bottom, -1 no dialog
        QPoint drag;
    };
    auto result = [](unsigned command, int answer = -1) { return Step{false, command, answer, QPoint()}; };
    auto steel = [](unsigned command) { return Step{true, command, -1, QPoint()}; };
    auto drag = [](int x, int y) { return Step{false, 0, -1, QPoint(x, y)}; };
    constexpr unsigned kHeight = ID_LABEL_AUTOHEIGHT;
    constexpr unsigned kWidth = ID_LABEL_AUTOWIDTH;
    const QSize large(1280, 700);
    // As the window maximised on a 1366 x 768 screen at 150 % is to its text.
    const QSize small(911, 313);
    const struct {
        const char* name;
        std::vector<Step> steps;
        QSize size;
    } cases[] = {
        {"Auto height unticked", {result(kHeight)}, large},
        {"Auto height ticked again, Bottom", {result(kHeight), result(kHeight, 1)}, large},
        {"Auto height ticked again, Top", {result(kHeight), result(kHeight, 0)}, large},
        {"Auto width ticked again, Left", {result(kWidth), result(kWidth, 0)}, large},
        {"dragged up along its side", {drag(0, -60)}, large},
        {"dragged up along its side, Auto height unticked", {drag(0, -60), result(kHeight)}, large},
        {"dragged into the plot", {drag(400, 0)}, large},
        {"dragged into the plot, Auto width unticked", {drag(400, 0), result(kWidth)}, large},
        {"dragged into the plot, Auto height unticked", {drag(400, 0), result(kHeight)}, large},
        {"steel box's Auto height unticked", {steel(kHeight)}, large},
        {"steel box's Auto width unticked", {steel(kWidth)}, large},
        {"a small window's box dragged into the plot", {drag(300, 0)}, small},
        {"a small window's box with Auto height unticked dragged into the plot, Auto width unticked",
         {result(kHeight), drag(200, 0), result(kWidth)},
         small},
        // The box grows down on paper from where its top is fixed in the plot.
        {"Auto height unticked, dragged into the plot, Auto width unticked",
         {result(kHeight), drag(400, 0), result(kWidth)},
         large},
        {"a small window's box with Auto height unticked dragged far into the plot, Auto width unticked",
         {result(kHeight), drag(400, 0), result(kWidth)},
         small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FinalWindow w(c.size);
        const Boxes boxes(w);
        ASSERT_TRUE(boxes.result && boxes.steel);
        testsupport::ModalScript dialogs;
        std::vector<unsigned> asked;
        for (const Step& step : c.steps) {
            CTextLabel* box = step.steel ? boxes.steel : boxes.result;
            if (step.command == 0) {
                DragLabel(*w.view, box, step.drag);
                continue;
            }
            if (step.answer >= 0) {
                asked.push_back(IDD_FIXED_BORDER);
                dialogs.Then([answer = step.answer](plat::DialogBase& dialog) {
                    dialog.ControlAs<QRadioButton>(answer == 0 ? 1526 : 1527)->setChecked(true);
                    dialog.DispatchCommand(IDOK);
                });
            }
            ASSERT_TRUE(RunLabelCommand(*w.view, box, step.command));
            w.Paint();
        }
        EXPECT_EQ(dialogs.Shown(), asked);
        // The window shows both boxes whole: each as large as its content, inside the window.
        int sides[2] = {};
        {
            Drawn drawn(*w.view);
            for (int i = 0; i < 2; ++i) {
                CTextLabel* box = i == 0 ? boxes.result : boxes.steel;
                const plat::Rect r = box->GetRect(*drawn.dc);
                const QSize content = box->GetContentSize(*drawn.dc);
                ASSERT_GE(r.right - r.left, content.width() - 1) << Describe(r);
                ASSERT_GE(r.top - r.bottom, content.height() - 1) << Describe(r);
                ASSERT_TRUE(r.left >= 0 && r.right <= 2000 && r.top <= 0 && r.bottom >= -2000) << Describe(r);
                sides[i] = w.panel->GetColumnSide(*drawn.dc, *box);
            }
        }
        EXPECT_EQ(sides[1], LABEL_RIGHT);
        const std::multiset<std::string> axis = XAxisWordsTheWindowShows(w);
        const PrintedWindow page(w, 150);
        ASSERT_TRUE(page.Read());
        ExpectPrintedWhole(page, *boxes.result, sides[0]);
        ExpectPrintedWhole(page, *boxes.steel, sides[1]);
        for (const printtest::Word& word : page.words) {
            if (OnABox(page, word)) {
                EXPECT_EQ(word.text.find("\u2026"), std::string::npos) << "\"" << word.text << "\" cut short";
            }
        }
        // No box grows over the titles.
        std::multiset<std::string> clear;
        for (const printtest::Word& word : page.words)
            if (!OnABox(page, word))
                clear.insert(word.text);
        const C2DGraphSet& set = *w.view->GetGraphSet();
        std::multiset<std::string> words;
        for (const std::string& word : printtest::ShownWords(set.GetTitle() + " " + set.GetSubTitle()))
            words.insert(word);
        for (auto it = words.begin(); it != words.end(); it = words.upper_bound(*it))
            EXPECT_GE(clear.count(*it), words.count(*it)) << "\"" << *it << "\" of the titles under a box";
        // Nor over the X axis' values and text that the window shows clear.
        ASSERT_FALSE(axis.empty());
        std::multiset<std::string> inked;
        for (const printtest::Word& word : page.words)
            if (!OnABox(page, word) && page.Inked(word))
                inked.insert(word.text);
        for (auto it = axis.begin(); it != axis.end(); it = axis.upper_bound(*it))
            EXPECT_GE(inked.count(*it), axis.count(*it)) << "\"" << *it << "\" of the X axis under a box";
    }
}

namespace {

// The bounding rectangles of the page's areas of box background at least `least` pixels wide and
// high (letters' counters and the like are smaller).
std::vector<QRect> BoxAreas(const QImage& page, int least)
{
    std::vector<QRect> areas;
    std::vector<bool> seen(static_cast<std::size_t>(page.width()) * page.height(), false);
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * page.width() + x; };
    for (int y0 = 0; y0 < page.height(); ++y0)
        for (int x0 = 0; x0 < page.width(); ++x0) {
            if (seen[index(x0, y0)] || !IsBoxBackground(page.pixel(x0, y0)))
                continue;
            QRect area(x0, y0, 1, 1);
            std::vector<QPoint> open{QPoint(x0, y0)};
            seen[index(x0, y0)] = true;
            while (!open.empty()) {
                const QPoint p = open.back();
                open.pop_back();
                area |= QRect(p, QSize(1, 1));
                for (const QPoint& n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= page.width() || n.y() >= page.height() ||
                        seen[index(n.x(), n.y())] || !IsBoxBackground(page.pixel(n)))
                        continue;
                    seen[index(n.x(), n.y())] = true;
                    open.push_back(n);
                }
            }
            if (area.width() >= least && area.height() >= least)
                areas.push_back(area);
        }
    return areas;
}

// The share of the `count` pixels from `from` on in steps of `step` that have ink within `reach`
// pixels of them in the direction `out`.
double InkedShare(const QImage& page, QPoint from, QPoint step, int count, QPoint out, int reach)
{
    int inked = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        for (int d = 0; d <= reach; ++d) {
            const QPoint q = p + out * d;
            if (page.rect().contains(q) && printtest::IsInk(page.pixel(q))) {
                ++inked;
                break;
            }
        }
    }
    return count > 0 ? static_cast<double>(inked) / count : 0.0;
}

// The frames of a printed final properties window whole on its rendered page: the panel's (the
// page's outermost ink) on all four sides, and the one around each box and the legend just outside
// its background.
void ExpectFramesInked(const PrintedWindow& printed)
{
    const QImage& page = printed.pages.front();
    const int dpi = printed.dpi;
    auto column = [dpi](double mm) { return static_cast<int>(mm * dpi / 25.4); };
    const int left = column(printed.frameLeft);
    const int right = column(printed.frameRight) - 1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        if (InkedShare(page, QPoint(left, y), QPoint(1, 0), right - left + 1, QPoint(0, 1), 0) > 0.0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    ASSERT_LT(top, bottom);
    const int wide = right - left + 1;
    const int tall = bottom - top + 1;
    const QPoint across(1, 0);
    const QPoint down(0, 1);
    EXPECT_GE(InkedShare(page, QPoint(left, top), down, tall, across, 1), 0.95) << "the panel's left";
    EXPECT_GE(InkedShare(page, QPoint(right, top), down, tall, -across, 1), 0.95) << "the panel's right";
    EXPECT_GE(InkedShare(page, QPoint(left, top), across, wide, down, 1), 0.95) << "the panel's top";
    EXPECT_GE(InkedShare(page, QPoint(left, bottom), across, wide, -down, 1), 0.95) << "the panel's bottom";
    const std::vector<QRect> boxes = BoxAreas(page, dpi / 10);
    EXPECT_EQ(boxes.size(), 3u);
    for (const QRect& box : boxes) {
        SCOPED_TRACE("the box at " + std::to_string(box.x()) + "," + std::to_string(box.y()));
        EXPECT_GE(InkedShare(page, box.topLeft() - across, down, box.height(), -across, 1), 0.95) << "left";
        EXPECT_GE(InkedShare(page, box.topRight() + across, down, box.height(), across, 1), 0.95) << "right";
        EXPECT_GE(InkedShare(page, box.topLeft() - down, across, box.width(), -down, 1), 0.95) << "top";
        EXPECT_GE(InkedShare(page, box.bottomLeft() + down, across, box.width(), down, 1), 0.95) << "bottom";
    }
}

} // namespace

// The final mechanical properties window at a few sizes printed through its Print command, the
// page rendered at 150 and at 300 dpi: every border the window draws is inked there, whole, the
// right-hand lines at the panel's right edge too (those of the panel, the legend and the steel box).
TEST(ResultLayoutTest, EveryBorderTheWindowDrawsIsInkedOnThePrintedPage)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    for (const QSize size : {QSize(1280, 700), QSize(1280, 760), QSize(1366, 650), QSize(1062, 270)}) {
        FinalWindow w(size);
        for (const int dpi : {150, 300}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " at " +
                         std::to_string(dpi) + " dpi");
            const PrintedWindow printed(w, dpi);
            ASSERT_TRUE(printed.Read());
            ExpectFramesInked(printed);
        }
    }
}

// The "Final properties" box of the window maximised at 1280 x 760 dragged across under the legend,
// its right edge dropped a pixel short of the panel's: it becomes a column of the right side, tied
// to it as the legend is, so the panel narrowed by its right handle takes it along inside.
TEST(ResultLayoutTest, ABoxDraggedAcrossToTheOtherSideIsTiedToItAndFollowsThePanel)
{
    FinalWindow w(QSize(1280, 760));
    CTextLabel* box = nullptr;
    for (CLabel* label : w.Labels())
        if (auto* text = dynamic_cast<CTextLabel*>(label);
            text && text->GetTokenCount() > 0 && text->GetToken(0)->GetText() == "Final properties")
            box = text;
    auto* legend = w.Find<C2DLegend>();
    ASSERT_TRUE(box && legend);
    const plat::Rect panel = w.Pixels(w.panel);
    const plat::Rect from = w.Pixels(box);
    const plat::Rect under = w.Pixels(legend);
    const QPoint by(panel.right - 1 - from.right, under.bottom + 10 - from.top);
    DragLabel(*w.view, box, by);
    {
        Drawn drawn(*w.view);
        EXPECT_EQ(w.panel->GetColumnSide(*drawn.dc, *box), LABEL_RIGHT);
        EXPECT_EQ(box->GetCoord(LABEL_RIGHT).GetAnchorLabel(), w.panel);
    }
    // The panel's right handle where no box covers the edge.
    CLabelManager& manager = w.Manager();
    QPoint grip(-1, -1);
    for (int y = panel.top + 2; y < panel.bottom - 2 && grip.y() < 0; y += 2) {
        const QPoint screen = w.view->GetHost()->ClientToScreen(QPoint(panel.right - 1, y));
        manager.HitTestLabels(screen.x(), screen.y());
        if (manager.GetHitLabel() == w.panel && manager.GetHitCode() == 9)
            grip = QPoint(panel.right - 1, y);
    }
    ASSERT_GE(grip.y(), 0) << "no free stretch of the panel's right edge";
    const Pressed pressed = PressMoveRelease(*w.view, grip, grip - QPoint(50, 0));
    ASSERT_EQ(pressed.label, w.panel);
    ASSERT_EQ(pressed.code, 9);
    Drawn drawn(*w.view);
    const plat::Rect narrowed = w.panel->GetRect(*drawn.dc);
    ASSERT_LT(narrowed.right, 2000);
    const plat::Rect r = box->GetRect(*drawn.dc);
    EXPECT_EQ(r.right, narrowed.right);
    EXPECT_GE(r.left, narrowed.left);
    EXPECT_EQ(w.panel->GetColumnSide(*drawn.dc, *box), LABEL_RIGHT);
    ExpectLabelsApart(*drawn.dc, *w.panel, w.Labels());
}

// A box of the final properties window that the user hid is in the panel's Labels list by its
// heading, and ticking it there shows it again.
TEST(ResultLayoutTest, AHiddenBoxIsListedByItsHeadingAndShownAgain)
{
    FinalWindow w(QSize(1280, 760));
    for (const char* heading : {"Final properties", "Steel Properties"}) {
        SCOPED_TRACE(heading);
        CLabel* box = nullptr;
        for (CLabel* label : w.Labels())
            if (label->GetName() == heading)
                box = label;
        ASSERT_NE(box, nullptr);
        w.Manager().ShowLabel(box, false);
        ASSERT_FALSE(box->IsVisible());

        LabelsDialogData data;
        data.parent = w.panel;
        CLabelsDlg dialog(data);
        dialog.Create();
        auto* list = dialog.ControlAs<QTreeWidget>(1525);
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).toStdString() == heading)
                item = list->topLevelItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
        item->setCheckState(0, Qt::Checked);
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(box->IsVisible());
    }
}
