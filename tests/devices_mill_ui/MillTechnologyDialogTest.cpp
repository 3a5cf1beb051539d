// The continuous mill's technology dialog on the shipped wire-rod process: the pass table, its
// switches and edits, slitting, forward slip, the production figures and the opener's undo, driven
// by control ids.

#include "MillUiTestSupport.h"

#include "devices/line/Roller.h"
#include "devices/mill/Mill.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"
#include "devices/mill/ui/PassTableDialogs.h"
#include "materials/SlabRecord.h"
#include "platform/core/Strings.h"
#include "platform/ui/UpDown.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

using lineui::Find;
using millui::Cell;

namespace {

using Dialog = CMillTechnologyParametersEx;
using Step = std::function<void(Dialog&)>;

// The tests load a shipped process afresh, open the technology dialog of one of its three mills
// through Run, and let a step work the pass table and controls while the dialog is open. Edits
// reach the passes of the layout directly, so a step can check a pass right after a cell edit.
// RunEditor cancels a dialog that the step leaves open, and Cancel puts the line back, so a test
// that checks stored results after Run has to send IDOK in its step. Messages shown meanwhile
// collect in one recorder, which a test clears before it compares the texts of a later action.
class MillTechnologyDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
        ASSERT_NE(layout, nullptr);
        for (int i = 0; i < 3; ++i) {
            mills[i] = Find<CMill>(*layout, i);
            ASSERT_NE(mills[i], nullptr);
        }
    }
    // The pass of the mill's stand k (from 1).
    CContinuousRollGapTechnology* Pass(CMill& mill, int k) const
    {
        // Find counts from 0 while the tests number stands from 1, so stand 5 is looked up at
        // index 4.
        CStand* stand = Find<CStand>(mill, k - 1);
        return stand ? stand->GetPassTechnology() : nullptr;
    }
    int RowOfStand(Dialog& dialog, CMill& mill, int k) const
    {
        // A stand's row is registered under its roll gap, not under the stand itself. The stand
        // must exist, as the result of Find is used without a check.
        return dialog.RowOf(Find<CStand>(mill, k - 1)->GetRollGap());
    }
    int Run(CMill& mill, const Step& step) { return millui::RunEditor<Dialog>(mill, step); }

    std::unique_ptr<CLayout> layout;
    CMill* mills[3] = {};
    plat::MessageBoxRecorder boxes;
};

TEST_F(MillTechnologyDialog, ReductionIsEditedAsSectionElongationOrPercent)
{
    // A 10 mm square enters the first mill: 100 mm².
    CSlabDbRecord* slab = layout->GetSlabRecord();
    ASSERT_NE(slab, nullptr);
    slab->EdgeLength = slab->SideLengthA = slab->SideLengthB = 0.01;
    // The diameter of the circle with the same 100 mm²: d² = 4 · 1e-4 / π, so d is about 11.3 mm.
    // The entry area is then the same whether the slab is taken as square or round.
    slab->Diameter = std::sqrt(4.0e-4 / 3.1415926535897);
    CMill& mill = *mills[0];
    // With 20 % in the first pass the second one enters with 100 · 0.8 = 80 mm², the base of the
    // numbers typed below.
    Pass(mill, 1)->Reduction = 0.2;
    CContinuousRollGapTechnology& second = *Pass(mill, 2);
    // Set to 1 so that the diameter edit at the end has a flag to clear.
    second.ComputeDiameterFlag = 1;
    // The copy is taken after the preparations above, so the final comparison covers only what the
    // dialog did.
    const auto before = lineui::Copy(*layout);

    struct Case {
        int col;
        const char* text;
    };
    // Three ways to say the same 20 % on an entry of 80 mm²: 1 - 64/80, 1 - 1/1.25 and 20/100 all
    // give 0.2.
    const Case cases[] = {
        {Dialog::COL_AREA, "64"}, {Dialog::COL_ELONGATION, "1.25"}, {Dialog::COL_REDUCTION, "20"}};
    EXPECT_EQ(Run(mill,
                  [&](Dialog& dialog) {
                      CZorTableEx& table = *dialog.GetTable();
                      // Row 0 is the header and row 1 shows the stock as it enters, before any
                      // stand.
                      EXPECT_DOUBLE_EQ(Cell(table, 1, Dialog::COL_AREA), 100.0);
                      const int first = RowOfStand(dialog, mill, 1);
                      EXPECT_NEAR(Cell(table, first, Dialog::COL_AREA), 80.0, 1e-9);
                      EXPECT_NEAR(Cell(table, first, Dialog::COL_ELONGATION), 1.25, 1e-12);
                      // The volume stays constant, so the length grows by the same factor 1/0.8 =
                      // 1.25 by which the section shrinks.
                      EXPECT_NEAR(Cell(table, first, Dialog::COL_LENGTH),
                                  Cell(table, 1, Dialog::COL_LENGTH) * 1.25, 1e-9);
                      const int row = RowOfStand(dialog, mill, 2);
                      for (const Case& c : cases) {
                          SCOPED_TRACE(c.text);
                          // Moving the reduction away to 50 % first makes each case reach 0.2 by
                          // its own edit. Otherwise the later cases would pass on the value left
                          // by the first.
                          table.OnEndEditCell(row, Dialog::COL_REDUCTION, "50");
                          ASSERT_DOUBLE_EQ(second.Reduction, 0.5);
                          table.OnEndEditCell(row, c.col, c.text);
                          EXPECT_NEAR(second.Reduction, 0.2, 1e-12);
                          EXPECT_NEAR(Cell(table, row, Dialog::COL_AREA), 64.0, 1e-9);
                      }
                      // A reduction of 100 % or more is refused by the cell.
                      boxes.Clear();
                      table.OnEndEditCell(row, Dialog::COL_REDUCTION, "100");
                      EXPECT_NEAR(second.Reduction, 0.2, 1e-12);
                      EXPECT_EQ(boxes.Texts().size(), 1u);
                      // The cell takes millimetres and the pass stores metres, so 430 becomes
                      // 0.43. Typing a diameter also ends its computation, which the cleared flag
                      // shows.
                      table.OnEndEditCell(row, Dialog::COL_ROLL_DIAMETER, "430");
                      EXPECT_DOUBLE_EQ(second.RollDia, 0.43);
                      EXPECT_EQ(second.ComputeDiameterFlag, 0);
                      dialog.DispatchCommand(IDCANCEL);
                  }),
              IDCANCEL);
    // Every edit went into the live passes; Cancel gave the line back as it was.
    EXPECT_TRUE(layout->IsEqual(*before));
}

TEST_F(MillTechnologyDialog, SwitchesOfHeaderGroupStandAndCooling)
{
    CMill& mill = *mills[2];
    CStandGroup* group = Find<CStandGroup>(mill, 1);
    CLayoutElement* cooling = Find<CLayoutElement>(mill, 0);
    std::vector<CLayoutElement*> coolings;
    mill.CollectOfClass(ElementKind::InterstandCooling, coolings);
    ASSERT_FALSE(coolings.empty());
    cooling = coolings.front();
    auto* coolingTechnology = plat::DynamicDowncast<CRollerTechnology>(cooling->GetCurrentTechnology());
    ASSERT_NE(coolingTechnology, nullptr);
    // The header click takes the opposite of the first pass, so the expected order of 0 and then 1
    // holds only if this pass starts switched on.
    ASSERT_EQ(Pass(mill, 1)->RollGapSwitch, 1);
    Run(mill, [&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        // The header: everything goes to the opposite of the first pass, and back.
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        for (int k = 1; k <= 14; ++k)
            EXPECT_EQ(Pass(mill, k)->RollGapSwitch, 0) << k;
        for (CLayoutElement* each : coolings)
            EXPECT_EQ(plat::DynamicDowncast<CRollerTechnology>(each->GetCurrentTechnology())->ISCoolSwitch,
                      0);
        // GetItemState returns a bit mask. The read-only bit shows that the section of a
        // switched-off pass cannot be edited.
        EXPECT_TRUE(table.GetItemState(RowOfStand(dialog, mill, 3), Dialog::COL_AREA) & plat::GVIS_READONLY);
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        for (int k = 1; k <= 14; ++k)
            EXPECT_EQ(Pass(mill, k)->RollGapSwitch, 1) << k;
        EXPECT_EQ(coolingTechnology->ISCoolSwitch, 1);

        // A group row switches its stands, a stand row its pass, a cooling row its water.
        table.SendNotify(plat::NM_CLICK, dialog.RowOf(group), Dialog::COL_SWITCH);
        // The group stops rolling, yet the first pass keeps its own switch at 1: the click does
        // not write to that pass.
        EXPECT_FALSE(group->IsRolling());
        EXPECT_EQ(Pass(mill, 1)->RollGapSwitch, 1);
        table.SendNotify(plat::NM_CLICK, RowOfStand(dialog, mill, 2), Dialog::COL_SWITCH);
        EXPECT_EQ(Pass(mill, 2)->RollGapSwitch, 0);
        // A switched-off pass shows a reduction of 0 in the table, as it leaves the section
        // unchanged.
        EXPECT_EQ(Cell(table, RowOfStand(dialog, mill, 2), Dialog::COL_REDUCTION), 0.0);
        table.SendNotify(plat::NM_CLICK, dialog.RowOf(cooling), Dialog::COL_SWITCH);
        EXPECT_EQ(coolingTechnology->ISCoolSwitch, 0);
        // Other columns do not switch.
        table.SendNotify(plat::NM_CLICK, RowOfStand(dialog, mill, 3), Dialog::COL_NAME);
        EXPECT_EQ(Pass(mill, 3)->RollGapSwitch, 1);
    });
}

TEST_F(MillTechnologyDialog, SlittingIntoThreeStrandsFromTheFifthStandKeepsOneSlittingPass)
{
    CMill& mill = *mills[2];
    double areas[3] = {};
    const int result = Run(mill, [&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        const int fourth = RowOfStand(dialog, mill, 4);
        const int fifth = RowOfStand(dialog, mill, 5);
        const int sixth = RowOfStand(dialog, mill, 6);
        // Areas of the undivided stock, read before slitting; the strand areas below are measured
        // against them.
        const double whole[3] = {Cell(table, fourth, Dialog::COL_AREA), Cell(table, fifth, Dialog::COL_AREA),
                                 Cell(table, sixth, Dialog::COL_AREA)};
        EXPECT_FALSE(dialog.Control(Dialog::IDC_STRANDS)->isEnabled());
        {
            // The answer has to exist before the menu is requested, because its constructor
            // installs the choice. The braces end it at once, and its destructor puts the former
            // popup handler back.
            millui::PopupAnswer answer(Dialog::ID_SLITTING);
            table.SendNotify(ZTN_CONTEXTMENU, fifth, Dialog::COL_NAME, QPoint(), 1);
            EXPECT_TRUE(answer.Enabled(Dialog::ID_SLITTING));
        }
        EXPECT_EQ(Pass(mill, 5)->Slitting, 1);
        // Choosing a slitting stand starts with two strands and unlocks the strand count, which
        // was disabled while nothing was slit.
        EXPECT_EQ(dialog.GetStrandCount(), 2);
        EXPECT_TRUE(dialog.Control(Dialog::IDC_STRANDS)->isEnabled());
        // One step up the spin gives the count after the step.
        dialog.ControlAs<plat::UpDown>(Dialog::IDC_STRANDS_SPIN)->Step(1);
        EXPECT_EQ(dialog.GetStrandCount(), 3);
        EXPECT_EQ(dialog.GetDlgItemText(Dialog::IDC_STRANDS), "3");
        EXPECT_NEAR(Cell(table, fourth, Dialog::COL_AREA), whole[0], 1e-9);
        // From the slitting stand onwards the table gives the area of one strand, a third of the
        // whole, while the fourth stand before it keeps the full area.
        EXPECT_NEAR(Cell(table, fifth, Dialog::COL_AREA), whole[1] / 3.0, 1e-6);
        EXPECT_NEAR(Cell(table, sixth, Dialog::COL_AREA), whole[2] / 3.0, 1e-6);
        // The tinted background marks the slitting pass alone; the sixth stand carries three
        // strands too but is not tinted.
        EXPECT_EQ(table.GetItemBkColour(fifth, Dialog::COL_AREA), RGB(255, 215, 215));
        EXPECT_NE(table.GetItemBkColour(sixth, Dialog::COL_AREA), RGB(255, 215, 215));

        // Slitting in the seventh stand takes it from the fifth.
        {
            millui::PopupAnswer answer(Dialog::ID_SLITTING);
            table.SendNotify(ZTN_CONTEXTMENU, RowOfStand(dialog, mill, 7), Dialog::COL_AREA, QPoint(), 1);
        }
        // Only one pass may slit. The move clears the fifth stand and sets its stream back to 1,
        // while the seventh takes over the count of three. The sixth now lies before the slitting
        // and shows its whole area again.
        EXPECT_EQ(Pass(mill, 5)->Slitting, 0);
        EXPECT_EQ(Pass(mill, 5)->Stream, 1);
        EXPECT_EQ(Pass(mill, 7)->Slitting, 1);
        EXPECT_NEAR(Cell(table, sixth, Dialog::COL_AREA), whole[2], 1e-9);
        for (int i = 0; i < 3; ++i)
            areas[i] = whole[i];
        // A stand that does not roll offers no slitting.
        Pass(mill, 9)->RollGapSwitch = 0;
        millui::PopupAnswer answer(Dialog::ID_SLITTING);
        table.SendNotify(ZTN_CONTEXTMENU, RowOfStand(dialog, mill, 9), Dialog::COL_AREA, QPoint(), 1);
        // PopupAnswer returns the chosen command even when it was shown disabled, so the unchanged
        // Slitting below also proves that a disabled command has no effect.
        EXPECT_FALSE(answer.Enabled(Dialog::ID_SLITTING));
        EXPECT_EQ(Pass(mill, 9)->Slitting, 0);
        Pass(mill, 9)->RollGapSwitch = 1;
        // A strand count no file can hold is refused before anything is written.
        dialog.SetDlgItemText(Dialog::IDC_STRANDS, "12");
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter an integer between 2 and 10."});
        // The refused 12 has not reached the pass, which still holds the three strands set with
        // the spin.
        EXPECT_EQ(Pass(mill, 7)->Stream, 3);
        dialog.SetDlgItemText(Dialog::IDC_STRANDS, "3");
        // Without this the failure message after Run would also print the refusal that was
        // expected above.
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK) << ::testing::PrintToString(boxes.Texts());
    // Slitting is 0 or 1 in a pass, so the sum counts the slitting passes of the mill.
    int slitting = 0;
    for (int k = 1; k <= 14; ++k)
        slitting += Pass(mill, k)->Slitting;
    EXPECT_EQ(slitting, 1);
    EXPECT_EQ(Pass(mill, 7)->Stream, 3);
    auto reloaded = lineui::SaveAndReload(*layout, "mill_slitting");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));
}

TEST_F(MillTechnologyDialog, ForwardSlipAndSurfaceOfTheFinishingMill)
{
    struct Case {
        const char* slip;
        unsigned message; // 0: accepted
    };
    // One step above the upper limit, one below zero, and the limit itself. The accepted value has
    // to come last, because its OK closes the dialog that the other cases still need.
    const Case cases[] = {{"50.5", 33075}, {"-0.5", 963}, {"50", 0}};
    CMill& mill = *mills[2];
    std::vector<std::string> shown;
    const int result = Run(mill, [&](Dialog& dialog) {
        EXPECT_TRUE(dialog.Control(Dialog::IDC_SLIP)->isEnabled());
        EXPECT_TRUE(dialog.Control(Dialog::IDC_SURFACE)->isEnabled());
        // Chosen once before the refused attempts, so the check after Run also shows that a
        // refused OK does not lose the surface.
        dialog.ControlAs<QComboBox>(Dialog::IDC_SURFACE)->setCurrentIndex(1);
        // The spin gives the slip after its step: half a percent a step.
        auto* spin = dialog.ControlAs<plat::UpDown>(Dialog::IDC_SLIP_SPIN);
        // The spin counts in half percents: position 3 is 1.5 %, and one step up gives 4 · 0.5 =
        // 2.0 %.
        spin->SetPos(3);
        spin->Step(1);
        EXPECT_DOUBLE_EQ(dialog.GetForwardSlipPercent(), 2.0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.slip);
            boxes.Clear();
            dialog.SetDlgItemText(Dialog::IDC_SLIP, c.slip);
            dialog.DispatchCommand(IDOK);
            shown = boxes.Texts();
            if (c.message) {
                EXPECT_EQ(shown, std::vector<std::string>{plat::LoadString(c.message)});
                EXPECT_TRUE(dialog.isVisible());
                // The pass stores the slip as a fraction, so a -0.5 % that slipped through would
                // be found here as -0.005.
                EXPECT_NE(Pass(mill, 1)->ForwardSlip, -0.005);
            }
        }
    });
    ASSERT_EQ(result, IDOK) << ::testing::PrintToString(shown);
    for (int k = 1; k <= 14; ++k) {
        // The one slip field goes into the passes of all 14 stands, 50 % as 0.5.
        EXPECT_DOUBLE_EQ(Pass(mill, k)->ForwardSlip, 0.5) << k;
        EXPECT_EQ(Pass(mill, k)->SurfaceType, kSurfaceRibbed) << k;
    }
    auto reloaded = lineui::SaveAndReload(*layout, "mill_slip");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));

    // A mill that does not finish the line greys both and leaves its passes alone.
    CMill& first = *mills[0];
    const double slip = Pass(first, 1)->ForwardSlip;
    ASSERT_EQ(Run(first,
                  [&](Dialog& dialog) {
                      EXPECT_FALSE(dialog.Control(Dialog::IDC_SLIP)->isEnabled());
                      EXPECT_FALSE(dialog.Control(Dialog::IDC_SURFACE)->isEnabled());
                      EXPECT_FALSE(dialog.Control(Dialog::IDC_MASS_FLOW)->isEnabled());
                      dialog.DispatchCommand(IDOK);
                  }),
              IDOK);
    EXPECT_DOUBLE_EQ(Pass(first, 1)->ForwardSlip, slip);
}

TEST_F(MillTechnologyDialog, ProductionFiguresAreZeroWhileTheSpeedFollowsContinuity)
{
    // The intermediate mill takes its speed by continuity; the finishing mill has its own.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        Run(*mills[index], [&](Dialog& dialog) {
            const bool continuity = index == 1;
            EXPECT_EQ(dialog.GetContiSwitch(), continuity ? 1 : 0);
            EXPECT_EQ(dialog.Control(Dialog::IDC_SPEED)->isEnabled(), !continuity);
            const double pure = dialog.GetFigure(Dialog::PureTime);
            if (continuity) {
                for (int figure = 0; figure < Dialog::FigureCount; ++figure)
                    EXPECT_EQ(dialog.GetFigure(static_cast<Dialog::Figure>(figure)), 0.0) << figure;
                EXPECT_EQ(dialog.GetDlgItemText(Dialog::IDC_MASS_FLOW), "0");
                // This leaves only the step; RunEditor cancels the dialog and the loop goes on
                // with the finishing mill.
                return;
            }
            // With a time of 0 the product check below would compare 0 with 0 and prove nothing,
            // hence the assertion.
            ASSERT_GT(pure, 0.0);
            // The figures hold together: total = pure + the inter-billet time, and mass flow and
            // capacity divide one slab mass by these times.
            EXPECT_NEAR(dialog.GetFigure(Dialog::TotalTime), pure + layout->GetSlabRecord()->InterBilletTime,
                        0.1);
            // Mass flow times pure time and theoretical capacity times total time both give back
            // the slab mass. They must agree within 1 %, without the test having to know the mass.
            EXPECT_NEAR(dialog.GetFigure(Dialog::MassFlow) * pure,
                        dialog.GetFigure(Dialog::Theoretical) * dialog.GetFigure(Dialog::TotalTime),
                        0.01 * dialog.GetFigure(Dialog::MassFlow) * pure);
            // A faster finishing speed shortens the rolling time in proportion.
            const double speed = std::stod(dialog.GetDlgItemText(Dialog::IDC_SPEED));
            dialog.SetDlgItemText(Dialog::IDC_SPEED, std::to_string(speed * 2.0));
            // Setting the text from code does not make a QLineEdit emit editingFinished, so the
            // signal is sent by hand to have the figures recomputed.
            dialog.ControlAs<QLineEdit>(Dialog::IDC_SPEED)->editingFinished();
            EXPECT_NEAR(dialog.GetFigure(Dialog::PureTime), pure / 2.0, 0.1);
        });
    }
}

TEST_F(MillTechnologyDialog, RollingPassWithoutRollDimensionRefusesOk)
{
    struct Case {
        int computeFlag;
        double rollDia;
        int rolling;
        bool refused;
    };
    // With the groove computation a circle groove of no size gives a working radius of 0.
    const Case cases[] = {{1, 0.3, 1, true}, {0, 0.0, 1, true}, {0, 0.0, 0, false}, {0, 0.3, 1, false}};
    CMill& mill = *mills[2];
    // The loop uses this reference across several runs, some ended by Cancel, so it needs the undo
    // to leave the pass object in place.
    CContinuousRollGapTechnology& pass = *Pass(mill, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.computeFlag << " " << c.rollDia << " " << c.rolling);
        pass.ComputeDiameterFlag = c.computeFlag;
        pass.RollDiaMax = pass.RollDiaMin = pass.GrooveRadius = 0.0;
        pass.RollDia = c.rollDia;
        pass.RollGapSwitch = c.rolling;
        boxes.Clear();
        bool open = false;
        Run(mill, [&](Dialog& dialog) {
            dialog.DispatchCommand(IDOK);
            // A refused OK leaves the dialog open. This has to be read inside the step, as
            // RunEditor closes the dialog right afterwards.
            open = dialog.isVisible();
        });
        EXPECT_EQ(open, c.refused);
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{"Invalid roll dimension!"} : std::vector<std::string>{};
        EXPECT_EQ(boxes.Texts(), expected);
    }
}

TEST_F(MillTechnologyDialog, CancelPutsBackTheSlittingPassOfAnotherMill)
{
    CMill& last = *mills[2];
    Pass(last, 5)->Slitting = 1;
    Pass(last, 5)->Stream = 2;
    // Taken with the fifth stand of the last mill already slitting, so equality at the end demands
    // that this very state returns.
    const auto before = lineui::Copy(*layout);
    CMill& middle = *mills[1];
    Run(middle, [&](Dialog& dialog) {
        millui::PopupAnswer answer(Dialog::ID_SLITTING);
        dialog.GetTable()->SendNotify(ZTN_CONTEXTMENU, RowOfStand(dialog, middle, 2), Dialog::COL_NAME,
                                      QPoint(), 1);
        // The line as a whole has one slitting pass: choosing it in the middle mill takes it from
        // the last one. An undo limited to the edited mill would therefore not be enough.
        EXPECT_EQ(Pass(last, 5)->Slitting, 0);
        EXPECT_EQ(Pass(middle, 2)->Slitting, 1);
        dialog.SetDlgItemText(Dialog::IDC_SPEED, "7");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(layout->IsEqual(*before));
}

} // namespace

namespace {

TEST_F(MillTechnologyDialog, CopyDownGivesTheRollGeometryToEveryPassBelow)
{
    CMill& mill = *mills[2];
    CContinuousRollGapTechnology& source = *Pass(mill, 12);
    source.RollDiaMax = 0.161;
    source.RollDiaMin = 0.149;
    source.ShapeType = kGrooveOval;
    // The pass above the source is remembered to show that the copy runs downwards only.
    const double above = Pass(mill, 11)->RollDiaMax;
    Run(mill, [&](Dialog& dialog) {
        millui::PopupAnswer answer(Dialog::ID_COPY_DOWN);
        dialog.GetTable()->SendNotify(ZTN_CONTEXTMENU, RowOfStand(dialog, mill, 12),
                                      Dialog::COL_ROLL_DIAMETER, QPoint(), 1);
        EXPECT_EQ(answer.Shown(), 1);
        // OK keeps the copied values; left open, the dialog would be cancelled and the checks
        // below would see the old geometry.
        dialog.DispatchCommand(IDOK);
    });
    for (int k : {13, 14}) {
        EXPECT_DOUBLE_EQ(Pass(mill, k)->RollDiaMax, 0.161) << k;
        EXPECT_DOUBLE_EQ(Pass(mill, k)->RollDiaMin, 0.149) << k;
        EXPECT_EQ(Pass(mill, k)->ShapeType, kGrooveOval) << k;
    }
    EXPECT_DOUBLE_EQ(Pass(mill, 11)->RollDiaMax, above);
}

} // namespace
