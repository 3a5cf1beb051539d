// The loop's technology dialog on the shipped bar process (two stand groups around a water box):
// its rows, the water box's own dialog from its row, the finishing checks on OK and the opener's
// undo, driven by control ids.

#include "MillUiTestSupport.h"
#include "tests/devices_cooling/CoolingTestSupport.h"

#include "devices/cooling/WaterBox.h"
#include "devices/mill/Loop.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"
#include "devices/mill/ui/PassTableDialogs.h"
#include "platform/core/Strings.h"

#include <QStyle>

using lineui::Find;
using millui::Cell;
using testsupport::ModalScript;

namespace {

using Dialog = CLoopTechnologyParametersEx;
using Kind = Dialog::RowKind;

// Each test works on its own freshly loaded layout, so edits and switches set by one test can't
// reach the next. The loop pointer refers into that layout and is valid as long as the layout
// lives.
class LoopTechnologyDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = lineui::LoadShippedProcess("BarMill_BAR.prj");
        ASSERT_NE(layout, nullptr);
        loop = Find<CLoop>(*layout);
        ASSERT_NE(loop, nullptr);
    }
    // Passes count from 1 while Find counts from 0, so Pass(3) is the stand that
    // Find<CStand>(*loop, 2) returns. The result is null when the loop has no such stand.
    CContinuousRollGapTechnology* Pass(int k) const
    {
        CStand* stand = Find<CStand>(*loop, k - 1);
        return stand ? stand->GetPassTechnology() : nullptr;
    }
    int Run(const std::function<void(Dialog&)>& step) { return millui::RunEditor<Dialog>(*loop, step); }

    std::unique_ptr<CLayout> layout;
    CLoop* loop = nullptr;
    plat::MessageBoxRecorder boxes;
};

TEST_F(LoopTechnologyDialog, RowsFollowTheLineWithTheWaterBoxAndItsOwnDialog)
{
    CWaterBox* box = Find<CWaterBox>(*loop);
    ASSERT_NE(box, nullptr);
    cooling_test::ScopedSettings settings; // the water box's nozzle tables
    // Declared outside the step because the ids are checked after the loop's dialog has closed.
    std::vector<unsigned> nested;
    Run([&](Dialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Technology - CONTINUOUS MILL - " + loop->GetName());
        const std::vector<Kind> expected = {Kind::Entry,   Kind::Group,   Kind::RollGap,
                                            Kind::RollGap, Kind::Blank,   Kind::WaterBox,
                                            Kind::Group,   Kind::RollGap, Kind::RollGap};
        std::vector<Kind> kinds;
        // Row 0 comes before the entry row and is left out, so kinds[0] belongs to row 1.
        for (int row = 1; row < dialog.GetTable()->GetRowCount(); ++row)
            kinds.push_back(dialog.KindOfRow(row));
        EXPECT_EQ(kinds, expected);
        const int boxRow = dialog.RowOf(box);
        EXPECT_EQ(dialog.GetTable()->GetItemText(boxRow, Dialog::COL_NAME), box->GetName() + " 1");
        // The loop finishes the line: slip and surface are its to set.
        EXPECT_TRUE(dialog.Control(Dialog::IDC_SLIP)->isEnabled());

        // "Modify" opens the water box's own technology dialog.
        {
            // The script has to exist before the click, because the click runs the nested dialog
            // and returns once that is closed.
            ModalScript inner;
            inner.ThenCancel();
            // The loop's dialog is active again for a moment before the click returns.
            inner.Then([](plat::DialogBase&) {});
            dialog.GetTable()->SendNotify(plat::NM_CLICK, boxRow, Dialog::COL_SPEED);
            nested = inner.Shown();
        }
        EXPECT_TRUE(dialog.isVisible());
        dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_FALSE(nested.empty());
    // The script's empty second step is met by the loop's own dialog, so just the first id tells
    // which dialog the click opened.
    EXPECT_EQ(nested.front(), 107u);
}

// The water box's "Modify" lies inside its cell and shows its whole caption.
TEST_F(LoopTechnologyDialog, TheWaterBoxButtonShowsItsWholeCaptionInItsCell)
{
    CWaterBox* box = Find<CWaterBox>(*loop);
    ASSERT_NE(box, nullptr);
    Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        const int row = dialog.RowOf(box);
        const QRect button = table.GetCellControlRect(row, Dialog::COL_SPEED, 0);
        ASSERT_FALSE(button.isEmpty());
        EXPECT_TRUE(table.visualRect(table.IndexOf(row, Dialog::COL_SPEED)).contains(button));
        const int frame = table.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &table);
        // Comparing the caption with its expected text keeps the width check below from passing on
        // an empty string.
        const QString caption = QString::fromStdString(plat::LoadString(166));
        EXPECT_EQ(caption, "Modify");
        // The frame counts on both sides: a caption 40 pixels wide with a frame of 1 needs a
        // button of at least 42.
        EXPECT_GE(button.width(), table.fontMetrics().horizontalAdvance(caption) + 2 * frame);
        EXPECT_GE(button.height(), table.fontMetrics().height() + 2 * frame);
    });
}

TEST_F(LoopTechnologyDialog, ReductionOfTheFirstPassShowsSectionElongationAndLength)
{
    // Reduction is a fraction of the section. With 0.2 the area falls to 0.8 of the entry's, and
    // at constant volume the elongation is 1 / 0.8 = 1.25, which also scales the length.
    Pass(1)->Reduction = 0.2;
    Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        const int row = dialog.RowOf(Find<CStand>(*loop)->GetRollGap());
        EXPECT_NEAR(Cell(table, row, Dialog::COL_AREA), 0.8 * Cell(table, 1, Dialog::COL_AREA), 1e-6);
        EXPECT_NEAR(Cell(table, row, Dialog::COL_ELONGATION), 1.25, 1e-12);
        EXPECT_NEAR(Cell(table, row, Dialog::COL_LENGTH), 1.25 * Cell(table, 1, Dialog::COL_LENGTH), 1e-6);
    });
}

TEST_F(LoopTechnologyDialog, OkChecksSlipAndRollsThenKeepsTheLine)
{
    CContinuousRollGapTechnology& third = *Pass(3);
    // Set before the dialog opens, so the pass starts without a roll and switched off, the one
    // combination OK accepts for it.
    third.RollDia = 0.0;
    third.RollGapSwitch = 0;
    std::vector<std::string> shown;
    // A slip above 50 % writes nothing; a pass without a roll may stay off but not roll.
    const int result = Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        // Copied after opening, so the comparison shows what the refused OK wrote and not what
        // opening the dialog may have changed.
        const auto opened = lineui::Copy(*layout);
        dialog.SetDlgItemText(Dialog::IDC_SLIP, "50.5");
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(layout->IsEqual(*opened));
        // The click turns the pass from 0 to 1 while its roll diameter is still 0, which sets up
        // the second refusal.
        table.SendNotify(plat::NM_CLICK, dialog.RowOf(Find<CStand>(*loop, 2)->GetRollGap()),
                         Dialog::COL_SWITCH);
        EXPECT_EQ(third.RollGapSwitch, 1);
        // With a valid slip the next OK gets past the slip check and reaches the roll check.
        dialog.SetDlgItemText(Dialog::IDC_SLIP, "1.5");
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        // Taken before the last OK, so the list holds the messages of the two refusals in their
        // order.
        shown = boxes.Texts();
        // Switched off again, the pass no longer blocks OK although its roll diameter is still 0.
        table.SendNotify(plat::NM_CLICK, dialog.RowOf(Find<CStand>(*loop, 2)->GetRollGap()),
                         Dialog::COL_SWITCH);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{plat::LoadString(33075), "Invalid roll dimension!"}));
    ASSERT_EQ(result, IDOK) << ::testing::PrintToString(boxes.Texts());
    // The slip typed once in percent reaches all four passes as a fraction: 1.5 becomes 0.015.
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(Pass(k)->ForwardSlip, 0.015) << k;
    auto reloaded = lineui::SaveAndReload(*layout, "loop");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));
}

TEST_F(LoopTechnologyDialog, CancelGivesBackTheWholeLine)
{
    // Copied before the dialog opens, so Cancel must also take back anything that opening it
    // changes.
    const auto before = lineui::Copy(*layout);
    Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        // The edits go in by different routes, through clicks on row 0, a table cell and an edit
        // control, and Cancel has to undo them together.
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        table.OnEndEditCell(dialog.RowOf(Find<CStand>(*loop)->GetRollGap()), Dialog::COL_REDUCTION, "30");
        dialog.SetDlgItemText(Dialog::IDC_SPEED, "9");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(layout->IsEqual(*before));
}

} // namespace
