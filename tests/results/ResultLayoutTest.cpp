// The layout of a result graph window: the graph panel stands beside the columns of its legend and
// text boxes while it is the window's own arrangement, stays where the user puts it, and the
// arrangement holds in the report's picture, on a printed page and in the archive the chart
// control gets.

#include "ResultsTestSupport.h"

#include "results/FinalPropertiesViews.h"

#include "graph/GraphSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/Archive.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QWidget>

using namespace proctest;
using namespace restest;

namespace {

// A title as long as the program gives the final-cooling window.
constexpr const char* kLongTitle = "Final mechanical properties - Head, average, edge of loops";

template <class Label> Label* FindLabel(CLabelManager& manager)
{
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        if (auto* label = dynamic_cast<Label*>(manager.GetLabel(i)))
            return label;
    }
    return nullptr;
}

// The final-cooling window of a process: the panel, the legend at the top right and the text box
// of the final properties at the bottom left, 1280 by 800 pixels.
struct MetalWindow {
    // `painted`: the window has been drawn once (else it lies behind others and never was);
    // `size`: its size (empty while the window has not been laid out yet).
    explicit MetalWindow(bool painted = true, QSize size = QSize(1280, 800))
    {
        doc.SetAutoDelete(false);
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(*doc.GetStock()->GetMeasuringDevice());
        parent.resize(1280, 800);
        view = new CMetalView;
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
        view->OnInitialUpdate();
        view->GetWidget()->resize(size);
        view->GetGraphSet()->SetTitle(kLongTitle);
        if (painted)
            Paint();
        panel = view->GetGraphLabel();
        legend = FindLabel<C2DLegend>(Manager());
        text = FindLabel<CTextLabel>(Manager());
    }
    ~MetalWindow() { view->DestroyWindow(); }

    CLabelManager& Manager() const { return *view->GetLabelManager(); }
    void Paint()
    {
        Manager().Invalidate(true);
        view->GetHost()->UpdateWindow();
    }
    plat::Rect Pixels(CLabel* label) const
    {
        ClientDC dc(view->GetHost());
        Manager().PrepareDC(*dc);
        return dc->GetMapping().LPtoDP(label->GetRect(*dc)).Normalized();
    }
    // A press, one move and the release through the manager's own handling of the mouse.
    int Drag(QPoint from, QPoint to)
    {
        CLabelManager& manager = Manager();
        const QPoint screen = view->GetHost()->ClientToScreen(from);
        manager.HitTestLabels(screen.x(), screen.y());
        const int code = manager.GetHitLabel() == panel ? manager.GetHitCode() : 0;
        manager.OnLButtonDown(from.x(), from.y());
        manager.OnMouseMove(to.x(), to.y());
        manager.OnLButtonUp(to.x(), to.y());
        return code;
    }

    CZorDoc doc;
    QWidget parent;
    CMetalView* view = nullptr;
    C2DLabel* panel = nullptr;
    C2DLegend* legend = nullptr;
    CTextLabel* text = nullptr;
};

// The rectangle of the set's title at its last drawing, in the logical units of that drawing's
// context.
plat::Rect TitleRect(plat::DC& dc, const C2DGraphSet& set)
{
    LOGFONT font = set.GetTitleFont();
    font.lfHeight = set.GetTitleHeight();
    const LOGFONT old = dc.SelectFont(font);
    const QSize extent = dc.GetTextExtent(set.GetTitle());
    dc.SelectFont(old);
    const plat::Rect& chart = set.GetChartRect();
    const int centre = (chart.left + chart.right) / 2;
    const int top = chart.top - std::abs(set.GetTitleHeight()) / 4;
    return plat::Rect{centre - extent.width() / 2, top, centre + extent.width() / 2, top - extent.height()};
}

// Whether two logical rectangles (y upwards) share an area.
bool Meet(const plat::Rect& a, const plat::Rect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

std::string Describe(const plat::Rect& r)
{
    return std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.top) + ".." +
           std::to_string(r.bottom);
}

// The legend lies beside the panel and off the title, in the context the window was last drawn in.
void ExpectLegendBesideThePanel(plat::DC& dc, CLabel& panel, CLabel& legend, const C2DGraphSet& set)
{
    const plat::Rect beside = legend.GetRect(dc);
    const plat::Rect title = TitleRect(dc, set);
    EXPECT_FALSE(Meet(beside, panel.GetRect(dc)))
        << Describe(beside) << " over the panel " << Describe(panel.GetRect(dc));
    EXPECT_FALSE(Meet(beside, title)) << Describe(beside) << " over the title " << Describe(title);
}

} // namespace

TEST(ResultLayoutTest, APanelTheUserMovedOrResizedStaysWhereTheUserLeftIt)
{
    struct Case {
        const char* what;
        int code;
        int dx;
    };
    for (const Case c : {Case{"right edge dragged in", 9, -150}, Case{"moved to the left", 1, -60}}) {
        SCOPED_TRACE(c.what);
        MetalWindow w;
        ASSERT_NE(nullptr, w.legend);
        ASSERT_NE(nullptr, w.text);
        // While the panel is the window's arrangement it stands beside its columns and follows them.
        plat::Rect panel = w.Pixels(w.panel);
        EXPECT_LE(panel.right, w.Pixels(w.legend).left);
        EXPECT_GE(panel.left, w.Pixels(w.text).right);
        w.Manager().ShowLabel(w.legend, false);
        w.Paint();
        EXPECT_EQ(1280, w.Pixels(w.panel).right);
        w.Manager().ShowLabel(w.legend, true);
        w.Paint();
        panel = w.Pixels(w.panel);
        EXPECT_LE(panel.right, w.Pixels(w.legend).left);
        EXPECT_GT(panel.right, w.Pixels(w.legend).left - 10);

        const int y = (panel.top + panel.bottom) / 2;
        const QPoint from(c.code == 9 ? panel.right - 1 : (panel.left + panel.right) / 2, y);
        ASSERT_EQ(c.code, w.Drag(from, from + QPoint(c.dx, 0)));
        plat::Rect expected = panel;
        expected.right += c.dx;
        if (c.code == 1)
            expected.left += c.dx;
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
    }
}

TEST(ResultLayoutTest, TheReportsPictureAPrintedPageAndTheChartArchiveKeepTheLegendBesideThePanel)
{
    MetalWindow w;
    ASSERT_NE(nullptr, w.legend);
    const C2DGraphSet& set = *w.view->GetGraphSet();
    {
        SCOPED_TRACE("the report's picture");
        const QImage picture = w.Manager().RenderLabels(QSize(18500, 9600));
        ASSERT_FALSE(picture.isNull());
        // A context as the picture was drawn in.
        QPicture recorded;
        QPainter painter(&recorded);
        plat::DC dc(painter);
        w.Manager().PrepareDC(dc, plat::Rect{0, 0, picture.width(), picture.height()});
        ExpectLegendBesideThePanel(dc, *w.panel, *w.legend, set);
    }
    {
        SCOPED_TRACE("a printed A4 page at 300 dpi");
        QImage page(2480, 3508, QImage::Format_RGB32);
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        page.fill(Qt::white);
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        plat::PrintInfo info;
        info.rectDraw = page.rect();
        info.currentPage = 1;
        w.view->OnPrepareDC(dc, &info);
        w.view->OnPrint(dc, info);
        w.Manager().PrepareDC(dc);
        ExpectLegendBesideThePanel(dc, *w.panel, *w.legend, set);
    }
    {
        SCOPED_TRACE("the archive the chart control reads, drawn at the size of its example host");
        plat::Archive out;
        out.WriteObject(&w.Manager());
        plat::Archive in{out.TakeBuffer()};
        std::unique_ptr<CLabelManager> read = in.ReadObjectOf<CLabelManager>();
        auto* panel = FindLabel<C2DLabel>(*read);
        auto* legend = FindLabel<C2DLegend>(*read);
        auto* text = FindLabel<CTextLabel>(*read);
        ASSERT_TRUE(panel && legend && text);
        QImage image(491, 302, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        read->Draw(dc, plat::Rect{0, 0, 491, 302});
        for (CLabel* column : {static_cast<CLabel*>(legend), static_cast<CLabel*>(text)})
            EXPECT_FALSE(Meet(column->GetRect(dc), panel->GetRect(dc)))
                << Describe(column->GetRect(dc)) << " over the panel " << Describe(panel->GetRect(dc));
    }
}

// A window behind the others has never been drawn when the report takes its picture: the picture
// keeps the legend beside the panel and off the title all the same. A window not laid out yet has
// no arrangement of its own; its picture is arranged in its own context, the legend beside the
// panel.
TEST(ResultLayoutTest, TheReportsPictureOfAWindowNeverDrawnKeepsTheLegendBesideThePanel)
{
    for (const QSize size : {QSize(1280, 800), QSize(140, 0)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        MetalWindow w(false, size);
        ASSERT_NE(nullptr, w.legend);
        const QImage picture = w.Manager().RenderLabels(QSize(18500, 9600));
        ASSERT_FALSE(picture.isNull());
        QPicture recorded;
        QPainter painter(&recorded);
        plat::DC dc(painter);
        w.Manager().PrepareDC(dc, plat::Rect{0, 0, picture.width(), picture.height()});
        if (size.isEmpty()) {
            EXPECT_FALSE(Meet(w.legend->GetRect(dc), w.panel->GetRect(dc)))
                << Describe(w.legend->GetRect(dc)) << " over the panel " << Describe(w.panel->GetRect(dc));
        } else {
            ExpectLegendBesideThePanel(dc, *w.panel, *w.legend, *w.view->GetGraphSet());
        }
    }
}
