// The layout of a result graph window: the graph panel stands beside the columns of its legend and
// text boxes while it is the window's own arrangement, stays where the user puts it, and the
// arrangement holds in the report's picture, on a printed page and in the archive the chart
// control gets.

#include "tests/results/ResultWindowLayout.h"

#include "platform/core/Archive.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

using namespace restest;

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
