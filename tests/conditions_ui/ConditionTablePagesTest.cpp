// The table pages of the surface-stress, contact and motion editors: OK's checks and the contact
// page's two tables, each headed, plotted and bounded by its own quantity.

#include "conditions/ui/DlgConditionTablePages.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/MessageBox.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace ConditionSpace;

TEST(ConditionTablePages, OkTakesOnlyRisingTablesWithAValue)
{
    const struct {
        PointList Points;
        const char* Message;
    } cases[] = {
        {{C2DPoint(0.0, 0.0), C2DPoint(1.0, 0.0)}, "Table has been badly or deficiently filled !"},
        {{C2DPoint(1.0, 5.0), C2DPoint(1.0, 6.0)}, "Times or Temperatures in table rows must be increasing !"},
        {{C2DPoint(0.0, 0.0), C2DPoint(1.0, 2.5e6)}, nullptr},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            plat::MessageBoxRecorder boxes;
            std::unique_ptr<CDlgPtcSecond> page;
            if (kind == 0)
                page = std::make_unique<CDlgPtcSecond>();
            else
                page = std::make_unique<CDlgMtnSecond>();
            page->Points() = c.Points;
            ASSERT_TRUE(page->Create());
            page->DispatchCommand(IDOK);
            if (c.Message) {
                ASSERT_EQ(boxes.Texts().size(), 1u);
                EXPECT_EQ(boxes.Texts()[0], c.Message);
                EXPECT_EQ(page->GetResult(), 0);
            } else {
                EXPECT_TRUE(boxes.Texts().empty());
                EXPECT_EQ(page->GetResult(), IDOK);
            }
        }
    }
}

namespace {

// The contact page as its opener fills it: a friction factor over temperature from -273 °C or over
// time from 0 s.
void FillContactPage(CDlgCtcSecond& page, int dependencyCode, PointList points)
{
    page.TemperatureTitle = "Temperature [°C]";
    page.TimeTitle = "Time [s]";
    page.ValueTitle = "Friction factor [-]";
    page.LowestTemperature = -273.0;
    page.LowestTime = 0.0;
    page.BoundCheck0 = 1;
    page.BoundCheck1 = 1;
    page.ColumnFlag0 = 1;
    page.ColumnFlag1 = 1;
    page.DependencyCode = dependencyCode;
    page.Points() = std::move(points);
}

const C2DGraphSet& GraphOf(const CDlgCtcSecond& page)
{
    return *page.ControlAs<C2DGraphWnd>(CDlgTabGraf::IDC_GRAPH)->GetGraphSet();
}

} // namespace

TEST(ConditionTablePages, TheContactPageSwitchesBetweenItsTemperatureAndTimeTables)
{
    struct Mode {
        int code;
        unsigned radio;
        const char* header;   // the graph's X axis
        const char* cell;     // column 0's header: the unit on a line of its own
        const char* refused;  // a first x below the mode's lower bound
        const char* accepted; // a first x inside its range
        std::string message;
    };
    const Mode temperature{DEPENDENCY_TABLE, CDlgCtcSecond::IDC_TEMPERATURE, "Temperature [°C]",
                           "Temperature \n[°C]", "-300", "-100",
                           "Enter number greather or equal -273 !"};
    const Mode time{DEPENDENCY_TABLE_5, CDlgCtcSecond::IDC_TIME, "Time [s]", "Time \n[s]", "-1", "0",
                    "Enter number greather or equal 0 !"};
    const PointList given{C2DPoint(10.0, 0.3), C2DPoint(20.0, 0.5), C2DPoint(30.0, 0.4)};
    const PointList fresh{C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};

    // Opened in either mode, then switched to the other and back.
    for (const auto& [first, second] : {std::pair(temperature, time), std::pair(time, temperature)}) {
        SCOPED_TRACE(first.header);
        plat::MessageBoxRecorder boxes;
        CDlgCtcSecond page;
        FillContactPage(page, first.code, given);
        ASSERT_TRUE(page.Create());
        auto check = [&](const Mode& mode, const PointList& points) {
            EXPECT_EQ(page.DependencyCode, mode.code);
            EXPECT_EQ(page.IsDlgButtonChecked(mode.radio), 1);
            EXPECT_EQ(page.Table().GetItemText(0, 0), mode.cell);
            EXPECT_EQ(GraphOf(page).GetXAxisQuantity(), mode.header);
            EXPECT_EQ(page.Points(), points);
            // The curve draws the table shown.
            EXPECT_EQ(dynamic_cast<const CFceCurve&>(*GraphOf(page).GetTopLeftSubSet()->GetGraph(0)).GetPointCount(),
                      static_cast<int>(points.size()));
            EXPECT_EQ(page.Table().GetRowCount(), static_cast<int>(points.size()) + 1);
            // Column 0 reaches down to the mode's own lower bound.
            boxes.Clear();
            dlgtest::EditCell(page.Table(), 1, 0, mode.refused);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{mode.message});
            dlgtest::CancelEditor(page.Table());
            boxes.Clear();
            dlgtest::EditCell(page.Table(), 1, 0, mode.accepted);
            EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
        };
        check(first, given);
        PointList firstEdited = given;
        firstEdited[0].SetX(std::stod(first.accepted));

        // The other mode starts from two points (0, 0), and the graph is drawn again.
        auto* graph = page.ControlAs<C2DGraphWnd>(CDlgTabGraf::IDC_GRAPH);
        graph->resize(400, 300);
        const QImage before = graph->grab().toImage();
        page.DispatchCommand(second.radio);
        EXPECT_NE(before, graph->grab().toImage());
        EXPECT_EQ(page.RadioIndex, second.code == DEPENDENCY_TABLE_5 ? 1 : 0);
        check(second, fresh);
        PointList secondEdited = fresh;
        secondEdited[0].SetX(std::stod(second.accepted));

        // Back: the first table as it was left, then the second one likewise.
        page.DispatchCommand(first.radio);
        EXPECT_EQ(page.Points(), firstEdited);
        EXPECT_EQ(page.Table().GetItemText(0, 0), first.cell);
        page.DispatchCommand(second.radio);
        EXPECT_EQ(page.Points(), secondEdited);
        EXPECT_EQ(page.DependencyCode, second.code);
    }
}
