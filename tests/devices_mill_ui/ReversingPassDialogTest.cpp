// The reversing mill's technology dialog on the shipped bar process: passes switched as one run
// from the first, added, inserted and deleted for the whole mill, entry speeds walked through the
// stands, reversing times, the OK checks and the opener's undo, driven by control ids.

#include "MillUiTestSupport.h"

#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "devices/mill/ui/ReversingPassDialog.h"
#include "platform/core/Strings.h"

using lineui::Find;
using millui::Cell;

namespace {

using Dialog = CReversingMillTechnologyParameters;
using Step = std::function<void(Dialog&)>;

// The tests load a shipped bar process, bring its reversing mill to a known set of passes and
// drive the technology dialog through Run. The mill and its elements hold separate pass lists that
// must stay equally long, so the helpers gather these lists and the roll gaps by walking the
// layout. A table row is found by pass number alone for the mill's own pass, or by pass and
// element for a row beneath it. Edits act on the layout at once and are undone by Cancel, which
// RunEditor also sends if a step leaves the dialog open.
class ReversingPassDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = lineui::LoadShippedProcess("BarMill_BAR.prj");
        ASSERT_NE(layout, nullptr);
        mill = Find<CReversingMill>(*layout);
        ASSERT_NE(mill, nullptr);
        group = Find<CReversingStandGroup>(*mill);
        ASSERT_NE(group, nullptr);
    }
    std::vector<CReversingTechnology*> Lists() const
    {
        std::vector<CReversingTechnology*> lists;
        // The walk starts at the mill itself and goes down through all its children, collecting
        // the current technologies that are pass lists. It is a std::function because the lambda
        // calls itself by name.
        std::function<void(CLayoutElement&)> walk = [&](CLayoutElement& element) {
            if (auto* list = plat::DynamicDowncast<CReversingTechnology>(element.GetCurrentTechnology()))
                lists.push_back(list);
            for (int i = 0; i < element.GetChildCount(); ++i)
                walk(*element.GetChild(i));
        };
        walk(*mill);
        return lists;
    }
    std::vector<CReversingRollgap*> Gaps() const
    {
        std::vector<CReversingRollgap*> gaps;
        // Find returns null past the last roll gap, which ends the loop. The gaps come in layout
        // order, so front() is the first stand and back() the last.
        for (int i = 0; CReversingRollgap* gap = Find<CReversingRollgap>(*mill, i); ++i)
            gaps.push_back(gap);
        return gaps;
    }
    // Every list of the mill gets the passes; every pass rolls with a speed and a roll.
    void SetPasses(int count)
    {
        // The lists are brought to length first, since the second loop reads passes 0 to count - 1
        // of each gap. The values differ by pass: pass 2 gets an exit speed of 4.0 and a reduction
        // of 0.12, so a shifted pass can be recognised.
        for (CReversingTechnology* list : Lists()) {
            while (list->GetPasses().GetCount() < count)
                list->AddPass();
            while (list->GetPasses().GetCount() > count)
                list->GetPasses().RemoveAt(list->GetPasses().GetCount() - 1);
        }
        for (CReversingRollgap* gap : Gaps()) {
            for (int pass = 0; pass < count; ++pass) {
                CRollGapTechnology& technology = *gap->GetPass(pass);
                technology.RollGapSwitch = 1;
                technology.StockExitSpeed = 2.0 + pass;
                technology.RollDia = 0.75;
                technology.Reduction = 0.1 + 0.01 * pass;
            }
        }
    }
    // A second stand behind the first, a copy of it.
    CReversingRollgap* AddStand()
    {
        CLayoutElement* stand = Find<CReversingStand>(*group);
        group->AddChild(CloneElement(*stand));
        return Gaps().back();
    }
    CReversingMillTechnology* MillPass(int pass) const
    {
        return plat::DynamicDowncast<CReversingMillTechnology>(mill->GetPassList()->GetPasses().GetAt(pass));
    }
    void Menu(Dialog& dialog, int row, int col, unsigned choice, bool offered = true)
    {
        // The answer picks the command even if it is disabled, so with offered = false the caller
        // can check afterwards that nothing happened. Enabled also returns true for a command
        // whose state was not recorded.
        millui::PopupAnswer answer(choice);
        dialog.GetTable()->SendNotify(ZTN_CONTEXTMENU, row, col, QPoint(), 1);
        EXPECT_EQ(answer.Enabled(choice), offered) << choice << " at row " << row;
    }
    int Run(const Step& step) { return millui::RunEditor<Dialog>(*mill, step); }

    std::unique_ptr<CLayout> layout;
    CReversingMill* mill = nullptr;
    CReversingStandGroup* group = nullptr;
    plat::MessageBoxRecorder boxes;
};

TEST_F(ReversingPassDialog, ActivePassesStayOneRunFromTheFirst)
{
    SetPasses(5);
    // Set on all five passes before the dialog opens, so the 0 found in the last one can only come
    // from the dialog.
    for (int pass = 0; pass < 5; ++pass)
        MillPass(pass)->ReversingTime = 5.0;
    CReversingRollgap* gap = Gaps().front();
    // One character a pass, 1 for rolling, so a gap in the run would be visible at once, as in
    // 11010.
    const auto states = [&] {
        std::string text;
        for (int pass = 0; pass < 5; ++pass)
            text += gap->IsRollingInPass(pass) ? '1' : '0';
        return text;
    };
    Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        // The last active pass ends the rolling: no reversing time, and none to edit.
        EXPECT_EQ(MillPass(4)->ReversingTime, 0.0);
        EXPECT_TRUE(table.GetItemState(dialog.RowOf(4), Dialog::COL_REVERSING_TIME) & plat::GVIS_READONLY);
        EXPECT_FALSE(table.GetItemState(dialog.RowOf(1), Dialog::COL_REVERSING_TIME) & plat::GVIS_READONLY);
        table.OnEndEditCell(dialog.RowOf(1), Dialog::COL_REVERSING_TIME, "7");
        EXPECT_EQ(MillPass(1)->ReversingTime, 7.0);

        table.SendNotify(plat::NM_CLICK, dialog.RowOf(2), Dialog::COL_SWITCH);
        // Switching off pass 2 takes the passes after it along. Pass 1 is now the last active one
        // and loses the reversing time of 7 just typed.
        EXPECT_EQ(states(), "11000");
        EXPECT_EQ(MillPass(1)->ReversingTime, 0.0);
        table.SendNotify(plat::NM_CLICK, dialog.RowOf(3), Dialog::COL_SWITCH);
        // Switching on pass 3 also switches on pass 2 before it, but leaves pass 4 behind it off.
        EXPECT_EQ(states(), "11110");
        // The header switches every pass to the opposite of the first.
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        EXPECT_EQ(states(), "00000");
        table.SendNotify(plat::NM_CLICK, 0, Dialog::COL_SWITCH);
        EXPECT_EQ(states(), "11111");
    });
}

TEST_F(ReversingPassDialog, PassesAreAddedInsertedAndDeletedForTheWholeMill)
{
    SetPasses(3);
    CReversingRollgap* gap = Gaps().front();
    // With the last pass off, the inserted pass can be seen to roll although its successor does
    // not.
    gap->GetPass(2)->RollGapSwitch = 0;
    const auto before = lineui::Copy(*layout);
    const auto counts = [&] {
        std::vector<int> list;
        for (CReversingTechnology* passes : Lists())
            list.push_back(passes->GetPasses().GetCount());
        return list;
    };
    Run([&](Dialog& dialog) {
        // Neither Insert nor Delete on the first pass.
        Menu(dialog, dialog.RowOf(0), Dialog::COL_NAME, Dialog::ID_INSERT_PASS, false);
        Menu(dialog, dialog.RowOf(0, gap), Dialog::COL_NAME, Dialog::ID_DELETE_PASS, false);
        // Comparing with a vector of equal entries checks every list of the mill at once: one list
        // of another length would fail.
        EXPECT_EQ(counts(), std::vector<int>(counts().size(), 3));

        Menu(dialog, dialog.RowOf(0), Dialog::COL_NAME, Dialog::ID_ADD_PASS);
        EXPECT_EQ(counts(), std::vector<int>(counts().size(), 4));
        EXPECT_EQ(gap->IsRollingInPass(3), 0);
        EXPECT_NE(dialog.RowOf(3), -1);

        // A default pass before the third one, rolling although the pass after it does not.
        const double third = gap->GetPass(2)->Reduction;
        // Insert is chosen on a roll gap's row and Delete below on the mill's own row; both change
        // the lists of the whole mill.
        Menu(dialog, dialog.RowOf(2, gap), Dialog::COL_NAME, Dialog::ID_INSERT_PASS);
        EXPECT_EQ(counts(), std::vector<int>(counts().size(), 5));
        EXPECT_EQ(gap->IsRollingInPass(2), 1);
        EXPECT_EQ(gap->GetPass(2)->Reduction, 0.0);
        // The new pass takes index 2 and pushes the old third pass, with its reduction of 0.12, to
        // index 3. Deleting index 2 brings it back.
        EXPECT_EQ(gap->GetPass(3)->Reduction, third);

        Menu(dialog, dialog.RowOf(2), Dialog::COL_NAME, Dialog::ID_DELETE_PASS);
        EXPECT_EQ(counts(), std::vector<int>(counts().size(), 4));
        EXPECT_EQ(gap->GetPass(2)->Reduction, third);
        dialog.DispatchCommand(IDCANCEL);
    });
    // The opener's copy gives back the passes as they were, no more and no fewer.
    EXPECT_TRUE(layout->IsEqual(*before));
}

TEST_F(ReversingPassDialog, EntrySpeedSetsTheExitSpeedsInThePassDirection)
{
    // The stand is added before SetPasses, so that both stands get the same passes, speeds and
    // rolls.
    AddStand();
    SetPasses(2);
    const std::vector<CReversingRollgap*> gaps = Gaps();
    ASSERT_EQ(gaps.size(), 2u);
    struct Case {
        int pass;
        double secondReduction;
        double firstExit, secondExit; // expected; NaN: unchanged
    };
    // No walk below yields this speed, so an exit speed still at 9.0 shows that the stand was not
    // written.
    const double kept = 9.0;
    // The exit speed is the entry speed over 1 - reduction: 2 / 0.8 = 2.5 for the first stand
    // rolled, then 2.5 / 0.8 = 3.125 for the next. A reduction of 1.0 would divide by zero, so
    // that stand keeps its speed.
    const Case cases[] = {
        {0, 0.2, 2.5, 3.125},
        // Backward: the last stand starts the pass.
        {1, 0.2, 3.125, 2.5},
        // A pass that takes the whole section stops the walk: no endless speed behind it.
        {0, 1.0, 2.5, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pass << " " << c.secondReduction);
        for (CReversingRollgap* gap : gaps) {
            gap->GetPass(c.pass)->Reduction = 0.2;
            gap->GetPass(c.pass)->StockExitSpeed = kept;
        }
        gaps[1]->GetPass(c.pass)->Reduction = c.secondReduction;
        Run([&](Dialog& dialog) {
            // Even passes run forward and start at the first stand, odd ones run back and start at
            // the last. The entry speed is typed in the row of the starting stand.
            CReversingRollgap* start = c.pass % 2 == 0 ? gaps[0] : gaps[1];
            const int row = dialog.RowOf(c.pass, start);
            EXPECT_FALSE(dialog.GetTable()->GetItemState(row, Dialog::COL_ENTRY_SPEED) & plat::GVIS_READONLY);
            dialog.GetTable()->OnEndEditCell(row, Dialog::COL_ENTRY_SPEED, "2");
            EXPECT_DOUBLE_EQ(gaps[0]->GetPass(c.pass)->StockExitSpeed, c.firstExit);
            EXPECT_DOUBLE_EQ(gaps[1]->GetPass(c.pass)->StockExitSpeed, c.secondExit);
        });
    }
}

TEST_F(ReversingPassDialog, SectionElongationAndReductionKeepThePassEntrySpeed)
{
    SetPasses(2);
    CReversingRollgap* gap = Gaps().front();
    CRollGapTechnology& pass = *gap->GetPass(1);
    struct Case {
        int col;
        const char* text;
    };
    Run([&](Dialog& dialog) {
        CZorTableEx& table = *dialog.GetTable();
        const int row = dialog.RowOf(1, gap);
        const double entryArea = gap->GetPassEntryArea(1);
        // The cell works in mm², hence the factor 1e6. std::to_string keeps six decimals, so the
        // typed text is at most 5e-7 mm² off, within the tolerance of the area check.
        const std::string area = std::to_string(entryArea * 0.8 * 1e6);
        // The first case only points into the string area, which therefore has to stay alive as a
        // named variable.
        const Case cases[] = {{Dialog::COL_AREA, area.c_str()},
                              {Dialog::COL_ELONGATION, "1.25"},
                              {Dialog::COL_REDUCTION, "20"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            table.OnEndEditCell(row, Dialog::COL_REDUCTION, "50");
            // Read after the reset to 50 % and before the edit under test. To hold the entry speed
            // v, the exit speed has to give way, from v / 0.5 = 2v to v / 0.8 = 1.25v.
            const double entrySpeed = pass.GetEntrySpeed();
            table.OnEndEditCell(row, c.col, c.text);
            EXPECT_NEAR(pass.Reduction, 0.2, 1e-9);
            EXPECT_NEAR(pass.GetEntrySpeed(), entrySpeed, 1e-9);
            EXPECT_NEAR(Cell(table, row, Dialog::COL_AREA), entryArea * 0.8 * 1e6, 1e-6);
        }
        table.OnEndEditCell(row, Dialog::COL_ROLL_DIAMETER, "620");
        EXPECT_DOUBLE_EQ(pass.RollDia, 0.62);
        EXPECT_EQ(pass.ComputeDiameterFlag, 0);
    });
}

TEST_F(ReversingPassDialog, OkRefusesZeroExitSpeedsAndMissingRolls)
{
    SetPasses(3);
    CReversingRollgap* gap = Gaps().front();
    struct Case {
        std::function<void()> spoil;
        const char* message; // null: accepted
    };
    // The exit speed is checked even in a pass that is switched off, as the first case shows. The
    // roll is checked only where the pass rolls: the same zero diameter is refused in the rolling
    // pass 1 and accepted in the switched-off pass 2.
    const Case cases[] = {
        {[&] { gap->GetPass(2)->RollGapSwitch = 0, gap->GetPass(2)->StockExitSpeed = 0.0; },
         "Zero exit speed is not allowed!"},
        {[&] { gap->GetPass(1)->RollDia = 0.0; }, "Invalid roll dimension!"},
        {[&] { gap->GetPass(2)->RollGapSwitch = 0, gap->GetPass(2)->RollDia = 0.0; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // Undoes the damage of the previous case. Cancel cannot do that, because a case spoils the
        // pass before the dialog opens and its undo returns to that spoilt state.
        SetPasses(3);
        c.spoil();
        const double slip = gap->GetPass(0)->ForwardSlip;
        boxes.Clear();
        const int result = Run([&](Dialog& dialog) {
            // The breakdown mill does not finish the line: no surface type or slip.
            EXPECT_FALSE(dialog.Control(Dialog::IDC_SLIP)->isEnabled());
            EXPECT_FALSE(dialog.Control(Dialog::IDC_SURFACE)->isEnabled());
            // Text can be set from code in a disabled field too. OK has to ignore it, which the
            // unchanged slip proves below.
            dialog.SetDlgItemText(Dialog::IDC_SLIP, "3");
            dialog.DispatchCommand(IDOK);
        });
        if (c.message) {
            // The refusal leaves the dialog open and RunEditor then cancels it, so IDCANCEL here
            // means that OK did not go through.
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, IDOK) << ::testing::PrintToString(boxes.Texts());
            EXPECT_EQ(gap->GetPass(0)->ForwardSlip, slip);
            auto reloaded = lineui::SaveAndReload(*layout, "reversing");
            ASSERT_NE(reloaded, nullptr);
            EXPECT_TRUE(reloaded->IsEqual(*layout));
        }
    }
}

TEST_F(ReversingPassDialog, CoolingRowsShowAndToggleTheWaterOfTheirPass)
{
    SetPasses(3);
    auto cooling = std::make_unique<CReversingInterstandCooling>();
    cooling->CreateDefaultTechnology();
    auto* list = plat::DynamicDowncast<CReversingTechnology>(cooling->GetCurrentTechnology());
    ASSERT_NE(list, nullptr);
    // The element is created after SetPasses ran, so its list has to be brought to the mill's
    // three passes by hand.
    while (list->GetPasses().GetCount() < 3)
        list->AddPass();
    // The move leaves cooling empty, so the returned pointer is what finds the element's row from
    // here on.
    CLayoutElement* added = group->AddChild(std::move(cooling));
    ASSERT_NE(added, nullptr);
    const auto water = [&](int pass) {
        return plat::DynamicDowncast<CReversingInterstandCoolingTechnology>(list->GetPasses().GetAt(pass))
            ->ISCoolSwitch;
    };
    Run([&](Dialog& dialog) {
        const int row = dialog.RowOf(1, added);
        ASSERT_NE(row, -1);
        dialog.GetTable()->SendNotify(plat::NM_CLICK, row, Dialog::COL_SWITCH);
        // Only the water of pass 1 changes; the neighbouring passes of the same element keep
        // theirs off.
        EXPECT_EQ(water(1), 1);
        EXPECT_EQ(water(0), 0);
        EXPECT_EQ(water(2), 0);
        dialog.GetTable()->SendNotify(plat::NM_CLICK, row, Dialog::COL_SWITCH);
        EXPECT_EQ(water(1), 0);
    });
}

} // namespace

namespace {

TEST_F(ReversingPassDialog, DiameterIsCopiedToEveryOtherPassOfTheStand)
{
    SetPasses(3);
    CReversingRollgap* gap = Gaps().front();
    gap->GetPass(1)->RollDiaMax = 0.81;
    gap->GetPass(1)->ShapeType = kGrooveBox;
    Run([&](Dialog& dialog) {
        // Only in the roll-diameter column.
        Menu(dialog, dialog.RowOf(1, gap), Dialog::COL_AREA, Dialog::ID_COPY_DOWN, false);
        // The menu answer chose the copy although it was disabled in this column, and pass 0 still
        // has its own diameter.
        EXPECT_NE(gap->GetPass(0)->RollDiaMax, 0.81);
        Menu(dialog, dialog.RowOf(1, gap), Dialog::COL_ROLL_DIAMETER, Dialog::ID_COPY_DOWN);
        dialog.DispatchCommand(IDOK);
    });
    // Passes on both sides of the source are checked: despite the command's id, the copy reaches
    // pass 0 before it as well as pass 2 after it.
    for (int pass : {0, 2}) {
        EXPECT_DOUBLE_EQ(gap->GetPass(pass)->RollDiaMax, 0.81) << pass;
        EXPECT_EQ(gap->GetPass(pass)->ShapeType, kGrooveBox) << pass;
    }
}

} // namespace
