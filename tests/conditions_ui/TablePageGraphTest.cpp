// The graph of a table page: its axis font and grids as the page sets them up, and a new table
// whose points all lie at (0, 0).

#include "conditions/ui/DlgTabGraf.h"
#include "graph/Axis.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/Mapping.h"
#include "platform/core/SystemColors.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

using namespace ConditionSpace;

namespace {

class TablePageGraphTest : public ::testing::Test {
protected:
    void Open(PointList points)
    {
        page.TemperatureTitle = "Temperature [°C]";
        page.ValueTitle = "ALPHA [W/m2/K]";
        page.CurveName = "Heat Transfer Coefficient";
        page.Points() = std::move(points);
        ASSERT_TRUE(page.Create());
    }
    C2DGraphWnd& Graph() { return *page.ControlAs<C2DGraphWnd>(CDlgTabGraf::IDC_GRAPH); }
    C2DGraphSet& Set() { return *Graph().GetGraphSet(); }

    CDlgTabGraf page{0};
};

} // namespace

TEST_F(TablePageGraphTest, AxisFontAndGridsAfterInitialisation)
{
    Open({C2DPoint(20.0, 100.0), C2DPoint(600.0, 200.0)});
    const LOGFONT& font = Set().GetAxisFont();
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, -plat::MulDiv(8, page.logicalDpiY(), 72));
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);

    // The X axis and the value axis: light grey dotted main grids, both on.
    const COLORREF grey = plat::GetSysColor(COLOR_WINDOW) == 0xC0C0C0 ? 0xFFFFFF : 0xC0C0C0;
    C2DGraphSubSet* subset = Set().GetTopLeftSubSet();
    ASSERT_NE(subset, nullptr);
    for (const CAxis* axis : {Set().GetXAxis(), subset->GetAxis()}) {
        SCOPED_TRACE(axis == Set().GetXAxis() ? "X axis" : "value axis");
        EXPECT_TRUE(axis->GetMainGrid());
        EXPECT_EQ(axis->GetMainGridColor(), grey);
        EXPECT_EQ(axis->GetMainGridPenStyle(), PS_DOT);
    }
    EXPECT_EQ(Set().GetHiddenGraphColor(), plat::GetSysColor(COLOR_GRAYTEXT));
}

TEST(TablePageHiddenGraphColor, GreyTextOrEachChannelAShadeDarkerThanTheWindow)
{
    struct Case {
        COLORREF window;
        COLORREF grayText;
        COLORREF hidden;
    };
    const Case cases[] = {
        {0xFFFFFF, 0x808080, 0x808080}, // grey shows on the window
        {0xFFFFFF, 0xFFFFFF, 0xCDCDCD},
        {0xC0C0C0, 0xC0C0C0, 0x8E8E8E},
        // A dark channel stops at 0 and leaves its neighbours alone.
        {RGB(0x80, 0x10, 0x80), RGB(0x80, 0x10, 0x80), RGB(0x4E, 0x00, 0x4E)},
        {RGB(0x20, 0xFF, 0x00), RGB(0x20, 0xFF, 0x00), RGB(0x00, 0xCD, 0x00)},
        {0x000000, 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "window 0x" << c.window);
        EXPECT_EQ(CDlgTabGraf::HiddenGraphColor(c.window, c.grayText), c.hidden);
    }
}

TEST_F(TablePageGraphTest, ANewTableAtZeroDrawsItsAxesOfOneValueAndItsGridOnceThePointsSpreadOut)
{
    // Points that share one temperature and one value give each axis a range of one value: one
    // tick and label in its middle and no grid, as the graph library draws any collapsed range;
    // the grid comes with the table's span.
    Open({C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)});
    Graph().resize(400, 300);
    // Inside the panel's frame.
    auto inkOf = [this] {
        const QImage image = Graph().grab().toImage();
        int black = 0;
        int grid = 0;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                const QRgb pixel = image.pixel(x, y);
                black += pixel == qRgb(0, 0, 0);
                grid += pixel == qRgb(0xC0, 0xC0, 0xC0);
            }
        }
        return std::make_pair(black, grid);
    };
    const auto [blackAtZero, gridAtZero] = inkOf();
    EXPECT_TRUE(Set().IsLayoutValid());
    EXPECT_EQ(Set().GetXAxis()->GetMin(), 0.0);
    EXPECT_EQ(Set().GetXAxis()->GetMax(), 0.0);
    EXPECT_LT(gridAtZero, 10);  // no grid line, at most a grey edge pixel of a text
    EXPECT_GT(blackAtZero, 50); // the axis lines, their labels and the point's mark

    page.Points()[1] = C2DPoint(100.0, 50.0);
    page.AppendRow(); // shows the table and the curve again
    ASSERT_EQ(page.Points().size(), 3u);
    const auto [black, grid] = inkOf();
    EXPECT_TRUE(Set().IsLayoutValid());
    EXPECT_GT(black, 100);
    EXPECT_GT(grid, 20);
}
