/*
 * Rolls a stock through a reversing mill pass by pass and compares area, length, time and position
 * with values worked out by hand. ReversingLine sets the mill between two roller tables, gives the
 * mill and each roll gap equally long pass lists, and runs the line by registering the segments of
 * its devices before calculating them in line order. The measuring device of the rig keeps a
 * record per stand and pass, from which the tests read what was rolled. ExitLengthLine adds
 * continuous mills on both sides for validation, and CooledLine adds interstand coolings.
 */
#include "MillFixture.h"

#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"

#include "model/InfoLayout.h"
#include "thermal/HtcItem.h"

#include "devices/mill/ui/RollGapDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace milltest;

namespace {

// The values of one stand in one pass.
struct SStandPass {
    // The field order matters to the brace lists of the tests: {0.1} is a rolling pass with an
    // exit speed of 2.0, and {0.1, 0} is the same pass switched off.
    double reduction = 0.1;
    int on = 1;
    double exitSpeed = 2.0;
};

// A roller table before, a reversing mill of one group with the stands (roller lengths), a roller
// table after. passes[i][s] is stand s in pass i; reversingTimes[i] the mill's time after pass i.
struct ReversingLine : Line {
    CRoller* before = nullptr;
    CReversingMill* mill = nullptr;
    CReversingStandGroup* group = nullptr;
    std::vector<CReversingStand*> stands;
    CRoller* after = nullptr;

    ReversingLine(const std::vector<double>& rollerLengths,
                  const std::vector<std::vector<SStandPass>>& passes,
                  const std::vector<double>& reversingTimes = {})
    {
        // Devices are added in the order in which the stock meets them, which is also the order
        // Devices() returns.
        before = AddRollerTable(5.0, 1.0);
        mill = Add<CReversingMill>(*layout);
        group = Add<CReversingStandGroup>(*mill);
        for (double length : rollerLengths) {
            auto* stand = Add<CReversingStand>(*group);
            Add<CReversingRollgap>(*stand);
            AddRoller(*stand)->SetOwnRollerLength(length);
            stands.push_back(stand);
        }
        after = AddRollerTable(20.0, 2.0);
        // The pass lists can be filled only now, because SetPasses walks through the stands
        // collected above.
        SetPasses(passes, reversingTimes);
        for (CLayoutElement* element : Devices())
            LoadGroups(*element);
    }

    std::vector<CLayoutElement*> Devices() const { return {before, mill, after}; }

    void SetPasses(const std::vector<std::vector<SStandPass>>& passes, const std::vector<double>& times)
    {
        CReversingMillTechnologyEx* millPasses = mill->GetPassList();
        // Existing passes are removed first, so the lists end up exactly as long as the argument
        // and not one pass longer.
        millPasses->GetPasses().RemoveAll();
        for (std::size_t i = 0; i < passes.size(); ++i) {
            auto* pass = static_cast<CReversingMillTechnology*>(millPasses->AddPass());
            // A list of times shorter than the passes is filled up with 0.0, so tests that do not
            // care about standstill can leave it out.
            pass->ReversingTime = i < times.size() ? times[i] : 0.0;
        }
        for (std::size_t s = 0; s < stands.size(); ++s) {
            CReversingRollGapTechnologyEx* list = stands[s]->FindRollGap()->GetPassList();
            list->GetPasses().RemoveAll();
            // Each roll gap gets one pass per row, as many as the mill has. A row must hold a
            // value for every stand, since pass[s] is read without a range check.
            for (const auto& pass : passes) {
                auto* values = static_cast<CRollGapTechnology*>(list->AddPass());
                values->Reduction = pass[s].reduction;
                values->RollGapSwitch = pass[s].on;
                values->StockExitSpeed = pass[s].exitSpeed;
                // Half of this diameter is the 0.25 m roll radius that the bite times are computed
                // with below.
                values->RollDia = 0.5;
            }
        }
    }

    int Run(CStock& stock) const
    {
        // Registration is completed for the whole line before the first calculation starts. The
        // first device that returns something other than 0 ends the run, and its code is handed
        // on.
        for (CLayoutElement* element : Devices()) {
            if (const int result = element->RegisterSegments(stock))
                return result;
        }
        for (CLayoutElement* element : Devices()) {
            if (const int result = element->CalculateTemperatures(stock))
                return result;
        }
        return 0;
    }
};

// The stand (by its reduction) that made each pass record.
std::vector<double> RecordedReductions(const CMeasuringDevice& device)
{
    std::vector<double> reductions;
    for (int i = 0; i < device.GetPassRecordCount(); ++i)
        reductions.push_back(std::round((1.0 - std::exp(-device.GetPassRecord(i)->strains[0])) * 100.0) /
                             100.0);
    return reductions;
}

TEST(ReversingMillTest, ActivePassesRunAlternatelyForwardAndBackward)
{
    // The reductions serve as labels: 0.1 in a record means the first stand and 0.2 the second.
    const SStandPass a{0.1}, b{0.2}, aOff{0.1, 0}, bOff{0.2, 0};
    struct Case {
        const char* what;
        std::vector<std::vector<SStandPass>> passes;
        std::vector<double> order;
    } const cases[] = {
        {"passes 0, 1, 2: forward, backward, forward",
         {{a, b}, {a, b}, {a, b}},
         {0.1, 0.2, 0.2, 0.1, 0.1, 0.2}},
        {"pass 1 off in one roll gap: passes 0 and 2, forward and backward",
         {{a, b}, {aOff, b}, {a, b}},
         {0.1, 0.2, 0.2, 0.1}},
        {"every pass off: nothing rolls", {{aOff, bOff}, {aOff, bOff}}, {}},
    };
    // Direction follows the count of active passes, not the pass index. In the second case pass 1
    // is dropped for both stands although only one is off, so pass 2 is the second to run and goes
    // backward: 0.2 comes before 0.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReversingLine line({3.0, 3.0}, c.passes);
        StockRig rig(0.01, 10.0);
        ASSERT_EQ(0, line.Run(rig.stock));
        EXPECT_EQ(c.order, RecordedReductions(rig.device));
        double area = 0.01;
        // Three passes through both stands leave 0.01 * (0.9 * 0.8)^3 = 0.00373 m². The volume of
        // 0.1 m³ is constant, so the length grows to about 26.8 m.
        for (double r : c.order)
            area *= 1.0 - r;
        EXPECT_NEAR(area, rig.stock.Area, 1e-15);
        EXPECT_NEAR(0.01 * 10.0 / area, rig.stock.Length, 1e-9);
    }
}

TEST(ReversingMillTest, ReversalStandsStillAtTheEndStand)
{
    // One stand is both end stands: every section is a reversal. The head is followed, so in a
    // forward pass it runs out over the whole piece and back in, in a backward pass it stays.
    const double h0 = 4.0, h1 = 6.0;
    const std::vector<std::vector<SStandPass>> passes = {{{0.2, 1, 2.0}}, {{0.2, 1, 2.5}}, {{0.2, 1, 3.0}}};
    // The 100 s belong to the last pass, after which there is nothing to reverse for. They are
    // large enough to be noticed if they were applied anyway.
    ReversingLine line({3.0}, passes, {h0, h1, 100.0});
    StockRig rig(0.01, 10.0);
    // RollPass is called directly here, so the test does by hand what Run would have done before
    // the mill: register all devices, then bring the stock across the first roller table.
    for (CLayoutElement* element : line.Devices())
        ASSERT_EQ(0, element->RegisterSegments(rig.stock));
    ASSERT_EQ(0, line.before->CalculateTemperatures(rig.stock));
    CReversingStand* stand = line.stands[0];

    double biteTime = 0.0;
    const double t0 = rig.device.GetLastTime();
    const double x0 = rig.device.GetLastPosition();
    // The entry speed is the exit speed times 0.8, the area ratio of the pass: 2.0 * 0.8 = 1.6.
    // The bite is timed with the mean of entry and exit speed.
    ASSERT_TRUE(rig.stock.ComputeRollBiteTime(0.01, 0.008, (1.6 + 2.0) / 2, 0.25, biteTime));
    ASSERT_EQ(0, stand->RollPass(rig.stock, 0, kPassForward));
    // The volume of 0.1 m³ at an area of 0.008 m² gives 12.5 m.
    const double L1 = 12.5;
    // After the bite the piece runs out for 12.5 / 2.0 = 6.25 s, stands for 4 s and comes back at
    // the entry speed of the next pass, 2.5 * 0.8 = 2.0 m/s, for another 6.25 s: 16.5 s in all.
    EXPECT_NEAR(t0 + biteTime + L1 / 2.0 + h0 + L1 / (2.5 * 0.8), rig.device.GetLastTime(), 1e-9);
    EXPECT_EQ(x0, rig.device.GetLastPosition()) << "the line position is kept until the last pass";

    const double t1 = rig.device.GetLastTime();
    ASSERT_TRUE(rig.stock.ComputeRollBiteTime(0.008, 0.0064, (2.0 + 2.5) / 2, 0.25, biteTime));
    ASSERT_EQ(0, stand->RollPass(rig.stock, 1, kPassBackward));
    // Only the bite and the standstill of 6 s pass for the head here. There is no running out and
    // back as in the forward pass.
    EXPECT_NEAR(t1 + biteTime + h1, rig.device.GetLastTime(), 1e-9) << "the head stays at the stand";

    // The last pass: no standstill, the ordinary section to the next device, the line advances.
    const double t2 = rig.device.GetLastTime();
    ASSERT_EQ(0, stand->RollPass(rig.stock, 2, kPassForward));
    // The upper bound shows that the 100 s were left out, and the position check after it shows
    // that the piece has now moved down the line.
    EXPECT_LT(rig.device.GetLastTime(), t2 + 100.0);
    EXPECT_GT(rig.device.GetLastPosition(), x0);
    EXPECT_EQ(3, rig.device.GetPassRecordCount());
    EXPECT_NEAR(0.01 * 0.8 * 0.8 * 0.8, rig.stock.Area, 1e-15);

    // The stand passes on the time kept by the mill. An index without a pass gives -1.0, which
    // cannot be mistaken for a real time, not even for a standstill of 0.
    EXPECT_EQ(h0, stand->GetReversingTime(0));
    EXPECT_EQ(-1.0, stand->GetReversingTime(7));
}

TEST(ReversingMillTest, SectionsBetweenStandsAndTheirFailures)
{
    const std::vector<std::vector<SStandPass>> passes = {{{0.1}, {0.1}, {0.1}}, {{0.1}, {0.1}, {0.1}}};
    {
        // The middle stand's forward section is its own roller, the backward one that of the stand
        // before it.
        ReversingLine line({2.0, 4.0, 2.0}, passes);
        // The first and last stands of a group are the places where the piece reverses. The middle
        // one always has a neighbour to roll towards.
        EXPECT_FALSE(line.group->IsEndStand(line.stands[1]));
        StockRig rig;
        ASSERT_EQ(0, line.Run(rig.stock));
        EXPECT_EQ(6, rig.device.GetPassRecordCount());
        // Record 1 is the middle stand in the forward pass, as record 0 belongs to the first
        // stand. The value must be filled in from the section that led there.
        EXPECT_GT(rig.device.GetPassRecord(1)->interstandTemperatures[0], 0.0);
    }
    struct Case {
        const char* what;
        void (*spoil)(ReversingLine&);
    } const cases[] = {
        {"a roller shorter than the bite", [](ReversingLine& l) { l.stands[1]->SetRollerLength(0.001); }},
        {"a pass without exit speed",
         [](ReversingLine& l) { l.stands[0]->FindRollGap()->GetPass(0)->StockExitSpeed = 0.0; }},
        {"a next pass without entry speed",
         [](ReversingLine& l) { l.stands[2]->FindRollGap()->GetPass(1)->StockExitSpeed = 0.0; }},
        {"a reduction of 1",
         [](ReversingLine& l) { l.stands[1]->FindRollGap()->GetPass(1)->Reduction = 1.0; }},
        {"a mill pass of the wrong class",
         [](ReversingLine& l) {
             // The list holds two passes, so removing index 1 and adding at the end puts the plain
             // technology exactly in place of pass 1. The count stays right and only the class is
             // wrong.
             l.mill->GetPassList()->GetPasses().RemoveAt(1);
             l.mill->GetPassList()->GetPasses().Add(std::make_unique<CTechnology>());
         }},
        {"nothing before the mill for an odd pass", [](ReversingLine& l) { l.layout->RemoveChildAt(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReversingLine line({2.0, 4.0, 2.0}, passes);
        c.spoil(line);
        StockRig rig;
        // Once the last case has removed child 0, the mill is the first child and line.before must
        // not be used any more. The stock then enters the mill without a device before it.
        CLayoutElement* before = line.layout->GetChild(0) == line.mill ? nullptr : line.before;
        if (before) {
            ASSERT_EQ(0, before->RegisterSegments(rig.stock));
        }
        line.mill->RegisterSegments(rig.stock);
        if (before) {
            ASSERT_EQ(0, before->CalculateTemperatures(rig.stock));
        }
        // The mill has to report each of these faults as an error code, whichever pass or stand it
        // occurs in.
        EXPECT_EQ(1, line.mill->CalculateTemperatures(rig.stock));
    }
}

TEST(ReversingMillTest, PassQueriesAndSpeeds)
{
    const std::vector<std::vector<SStandPass>> passes = {
        {{0.1, 1, 2.0}, {0.2, 1, 2.5}}, {{0.1, 0, 2.0}, {0.2, 1, 3.0}}, {{0.1, 1, 4.0}, {0.2, 1, 5.0}}};
    ReversingLine line({3.0, 3.0}, passes);
    CReversingRollgap* first = line.stands[0]->FindRollGap();
    CReversingRollgap* second = line.stands[1]->FindRollGap();
    // A mill pass is active only if no roll gap is off in it, so pass 1 is inactive although the
    // second stand would roll. Index 3 lies past the end and counts as inactive.
    EXPECT_TRUE(line.mill->IsPassActive(0));
    EXPECT_FALSE(line.mill->IsPassActive(1));
    EXPECT_FALSE(line.mill->IsPassActive(3));
    // A roll gap answers for itself alone: in pass 1 the first is off and the second is on. A
    // negative index gives 0.
    EXPECT_EQ(0, first->IsRollingInPass(1));
    EXPECT_EQ(1, second->IsRollingInPass(1));
    EXPECT_EQ(0, second->IsRollingInPass(-1));
    EXPECT_EQ(2, first->GetLastActivePass());
    EXPECT_TRUE(first->IsRolling());
    EXPECT_TRUE(line.group->IsRolling());

    // The section before a pass: every earlier pass reduces it, rolling or not.
    const double entry = first->GetEntryArea();
    EXPECT_NEAR(0.01, entry, 1e-15);
    // For pass 2 this is 0.01 * 0.9 * 0.9 = 0.0081 m². Only the reductions of this stand are
    // counted, not the 0.2 of its neighbour, and the idle pass 1 is counted too.
    EXPECT_NEAR(entry * 0.9 * 0.9, first->GetPassEntryArea(2), 1e-15);
    EXPECT_EQ(entry, first->GetPassEntryArea(0));

    // Speeds: the last pass's exit speed; the mill takes the piece at the first rolling pass's
    // entry speed.
    EXPECT_EQ(4.0, first->GetSpeed());
    EXPECT_EQ(4.0, line.stands[0]->GetSpeed());
    // Pass 0 leaves the first stand at 2.0 m/s with a reduction of 0.1, so the piece enters at 2.0
    // * 0.9 = 1.8 m/s.
    EXPECT_NEAR(2.0 * 0.9, line.mill->GetSpeedByContinuity(), 1e-12);
    // The last stand of the line carries its forward slip both ways.
    second->GetPass(2)->ForwardSlip = 0.05;
    // The slip multiplies the speed to 5.25 m/s and divides the reference speed to about 4.76 m/s.
    // The first stand has another stand after it, so its reference speed stays at the plain 4.0.
    EXPECT_NEAR(5.0 * 1.05, line.stands[1]->GetSpeed(), 1e-12);
    EXPECT_NEAR(5.0 / 1.05, line.stands[1]->GetReferenceSpeed(), 1e-12);
    EXPECT_EQ(4.0, line.stands[0]->GetReferenceSpeed());

    // Without any rolling pass the mill passes the question on.
    for (auto* gap : {first, second})
        for (int i = 0; i < 3; ++i)
            gap->GetPass(i)->RollGapSwitch = 0;
    EXPECT_EQ(line.mill->GetNextSpeed(), line.mill->GetSpeedByContinuity());
    EXPECT_FALSE(line.group->IsRolling());
    // With every pass switched off there is no last active one, which is reported as -1 because 0
    // is a valid pass.
    EXPECT_EQ(-1, first->GetLastActivePass());
    // The stub answers 2 without opening a window, and EditPassTechnology hands that answer back
    // unchanged. It is set through a free function and not on the line, so it applies beyond the
    // objects of this test.
    SetRollPassEditor([](CRollGapBase&, CRollGapTechnology&, QWidget*) { return 2; });
    EXPECT_EQ(2, first->EditPassTechnology(0));
    RegisterRollGapDialog();
    EXPECT_EQ(1, line.mill->EditMeasuringPoints());
}

// Reductions of 0.2 from 0.01 m² and 12.5 m: 15.625 m after one pass, 19.53 m after two, 24.41 m
// after three. A continuous stand before (to 0.008 m² and 12.5 m) at `previous` metres of roller
// table, one after at `next`.
struct ExitLengthLine : Line {
    CReversingMill* mill = nullptr;

    ExitLengthLine(int activePasses, double previous, double next, int idlePass = -1)
    {
        CStandGroup* upstream = AddGroup(*AddMill());
        SPass pass;
        // Rollers of half a metre keep the stands' own share of the distances small. The verdicts
        // in the table hold even with a full metre added to a roller table length.
        pass.rollerLength = 0.5;
        AddStand(*upstream, pass);
        AddRollerTable(previous, 1.0);
        mill = Add<CReversingMill>(*layout);
        auto* group = Add<CReversingStandGroup>(*mill);
        auto* stand = Add<CReversingStand>(*group);
        Add<CReversingRollgap>(*stand);
        AddRoller(*stand)->SetOwnRollerLength(0.5);
        AddRollerTable(next, 1.0);
        AddStand(*AddGroup(*AddMill()), pass);

        // An idle pass comes on top of the active ones: two active passes with an idle one make a
        // list of three.
        const int count = activePasses + (idlePass >= 0 ? 1 : 0);
        CReversingRollGapTechnologyEx* list = stand->FindRollGap()->GetPassList();
        list->GetPasses().RemoveAll();
        for (int i = 0; i < count; ++i) {
            auto* values = static_cast<CRollGapTechnology*>(list->AddPass());
            values->Reduction = 0.2;
            values->RollDia = 0.5;
            values->StockExitSpeed = 2.0;
            values->RollGapSwitch = i == idlePass ? 0 : 1;
        }
        // The mill's list is topped up to the length of the roll gap's list, because both are
        // indexed by the same pass number.
        while (mill->GetPassList()->GetPasses().GetCount() < count)
            mill->GetPassList()->AddPass();
    }
};

TEST(ReversingMillTest, ExitLengthsMustFitBetweenTheNeighbouringMills)
{
    // The last pass and the one before it leave in opposite directions, and odd active passes go
    // forward. With three passes the last sends 24.41 m towards the next mill, where 22 m are too
    // short and 30 m are enough. The one before sends 19.53 m back, where 17 m are too short and
    // 21 m are enough.
    struct Case {
        const char* what;
        int passes;
        double previous, next;
        unsigned message; // 0: none
        int idlePass = -1;
    } const cases[] = {
        {"one pass, the piece leaves forward and does not fit", 1, 1.0, 14.0, 1239},
        {"one pass that fits", 1, 1.0, 17.0, 0},
        {"two passes: the last length back towards the previous mill", 2, 17.0, 30.0, 1238},
        {"two passes: the one before towards the next mill", 2, 21.0, 14.0, 1239},
        {"two passes that fit", 2, 21.0, 17.0, 0},
        {"three passes: the one before the last towards the previous mill", 3, 17.0, 30.0, 1238},
        {"three passes: the last towards the next mill", 3, 21.0, 22.0, 1239},
        {"three passes that fit", 3, 21.0, 30.0, 0},
        {"both too short: one item, the previous mill", 3, 1.0, 1.0, 1238},
        {"an idle pass among three: two active passes", 2, 17.0, 30.0, 1238, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the idle case the middle one of three passes is skipped, so the lengths are those of
        // two passes: 15.625 m forward and then 19.53 m back, more than the 17 m available.
        ExitLengthLine line(c.passes, c.previous, c.next, c.idlePass);
        CInfoLayoutArray list;
        line.mill->Validate(list);
        if (c.message == 0) {
            EXPECT_EQ(0, list.GetCount());
            continue;
        }
        // Exactly one item is allowed, also when both sides are too short. The previous mill then
        // takes precedence.
        ASSERT_EQ(1, list.GetCount());
        EXPECT_EQ(line.mill, list.GetItem(0)->GetElement());
        EXPECT_EQ(kInfoError, list.GetItem(0)->GetKind());
        EXPECT_EQ(c.message == 1238
                      ? "Exit length from the reversing mill exceeds the distance to the previeous Mill!"
                      : "Exit length from the reversing mill exceeds the distance to the next Mill!",
                  list.GetItem(0)->GetMessage());
    }

    // A mill entered by no section has no exit length to check.
    ExitLengthLine empty(1, 1.0, 1.0);
    // A single metre on either side would be far too short for a real piece, so an empty list can
    // only come from the missing section.
    empty.layout->GetSlabRecord()->EdgeLength = 0.0;
    CInfoLayoutArray list;
    empty.mill->Validate(list);
    EXPECT_EQ(0, list.GetCount());
}

TEST(ReversingMillTest, GroupValidationChecksEveryRollingPass)
{
    // The first stand has a zero reduction in pass 0 and again in pass 2, where it is switched
    // off. The second has one in pass 1. Only the two rolling passes may be reported.
    const std::vector<std::vector<SStandPass>> passes = {{{0.0}, {0.1}}, {{0.1}, {0.0}}, {{0.0, 0}, {0.1}}};
    ReversingLine line({3.0, 3.0}, passes);
    CRollGapTechnology* groove = line.stands[1]->FindRollGap()->GetPass(0);
    groove->ComputeDiameterFlag = 1;
    groove->ShapeType = kGrooveBox;
    groove->GrooveLengthA = groove->GrooveLengthB = 0.02;
    line.stands[0]->FindRollGap()->GetPass(1)->RollDia = 0.0;
    CInfoLayoutArray list;
    line.layout->Validate(list);
    std::vector<std::string> messages;
    for (int i = 0; i < list.GetCount(); ++i)
        messages.push_back(list.GetItem(i)->GetMessage());
    // The items come stand by stand and, within a stand, pass by pass: two for the first stand,
    // then the groove of the second in pass 0 and its reduction in pass 1.
    EXPECT_EQ((std::vector<std::string>{"Reduction is less or equal zero!", "Invalid roll dimension!",
                                        "Groove length A is greater or equal B one (Stand 2)!",
                                        "Reduction is less or equal zero!"}),
              messages);
    // As in a continuous mill, the groove fault points to the roll gap and the pass fault to the
    // mill.
    EXPECT_EQ(line.stands[1]->FindRollGap(), list.GetItem(2)->GetElement());
    EXPECT_EQ(line.mill, list.GetItem(3)->GetElement());
}

} // namespace

namespace {

// Two passes through a group of two stands with a reversing interstand cooling between them and
// one before the group, the water on in pass 0 and off in pass 1.
struct CooledLine : ReversingLine {
    CReversingInterstandCooling* between = nullptr;
    CReversingInterstandCooling* entry = nullptr;

    CooledLine() : ReversingLine({3.0, 3.0}, {{{0.1}, {0.1}}, {{0.1}, {0.1}}})
    {
        // Index 1 of the group lies between its two stands. Index 0 of the mill lies before the
        // group, so the second cooling belongs to the mill itself.
        between = AddCooling(*group, 1);
        entry = AddCooling(*mill, 0);
        // The base constructor loaded the groups before these coolings existed, so they need it
        // done separately.
        LoadGroups(*between);
        LoadGroups(*entry);
    }

    static CReversingInterstandCooling* AddCooling(CLayoutElement& parent, int index)
    {
        auto* cooling = static_cast<CReversingInterstandCooling*>(
            parent.InsertChild(index, std::make_unique<CReversingInterstandCooling>(&parent)));
        // The cooling is inserted at a position and not appended by the helper, so it must be
        // matched to its parent by hand: as many technologies and heat transfer groups, and the
        // same current index for both.
        cooling->EnsureTechnologyCount(parent.GetTechnologyCount());
        cooling->EnsureHtcGroupCount(parent.GetHtcGroupCount());
        cooling->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
        cooling->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
        AddRoller(*cooling)->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 2.0);
        CReversingInterstandCoolingTechnologyEx* list = cooling->GetPassList();
        // As with the other pass lists, one pass is there already and this adds the second. The
        // loop relies on both being present.
        list->AddPass();
        for (int i = 0; i < 2; ++i) {
            auto* pass = static_cast<CRollerTechnology*>(list->GetPasses().GetAt(i));
            pass->ISCoolSwitch = i == 0 ? 1 : 0;
            pass->RollerSpeed = 2.0;
        }
        return cooling;
    }
};

TEST(ReversingCoolingTest, WaterOnOrOffPassByPass)
{
    CooledLine line;
    StockRig rig;
    for (CLayoutElement* element : line.Devices())
        ASSERT_EQ(0, element->RegisterSegments(rig.stock));
    ASSERT_EQ(0, line.before->CalculateTemperatures(rig.stock));

    // Pass 0 with the water on: item 0, the piece waits in place; pass 1 off: item 1, it moves on.
    struct Case {
        int pass;
        int item;
        bool moves;
    } const cases[] = {{0, 0, false}, {1, 1, true}};
    // Both passes are rolled in the same direction, so the difference in position comes from the
    // pass: it is kept in pass 0 and advances in pass 1, the last of the two, as it does at a
    // stand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        SHtcTable expected;
        double emissivity = 0.0;
        ASSERT_TRUE(GetHtcTable(line.between->GetCurrentHtcGroup(), expected, emissivity, c.item));
        const double t0 = rig.device.GetLastTime();
        const double x0 = rig.device.GetLastPosition();
        ASSERT_EQ(0, line.between->RollPass(rig.stock, c.pass, kPassBackward));
        // The table left in the stock's segment must be the one of the expected item, which shows
        // that the switch of the pass selected it.
        EXPECT_EQ(expected.alfa[0], rig.stock.Segment.HtcTable.alfa[0]);
        EXPECT_EQ(expected.count, rig.stock.Segment.HtcTable.count);
        EXPECT_NEAR(t0 + 1.0 / 2.0, rig.device.GetLastTime(), 1e-9) << "its length at its roller's speed";
        EXPECT_EQ(c.moves, rig.device.GetLastPosition() > x0);
    }

    // A cooling whose roller stands still cannot be crossed; one of no pass fails too.
    CTechnology* roller = line.between->FindRoller()->GetCurrentTechnology();
    // The passes still hold a RollerSpeed of 2.0, which does not help: it is the roller's own
    // technology that decides whether the cooling can be crossed.
    roller->SetDoubleValue("RollerSpeed", 0.0);
    roller->SetContiSwitch(0);
    EXPECT_EQ(1, line.between->RollPass(rig.stock, 0, kPassForward));
    EXPECT_EQ(1, line.entry->RollPass(rig.stock, 5, kPassForward));
    // Even an intact cooling refuses this call. It is crossed through RollPass, with a pass and a
    // direction.
    EXPECT_EQ(1, line.entry->CalculateTemperatures(rig.stock)) << "the mill runs its passes";
}

TEST(ReversingCoolingTest, CooledMillRunsBothPasses)
{
    CooledLine line;
    StockRig rig;
    ASSERT_EQ(0, line.Run(rig.stock));
    // Two stands in two passes make four records, and the coolings add none. The area falls to
    // 0.01 * 0.9^4 = 0.006561 m², so the coolings leave the section alone too.
    EXPECT_EQ(4, rig.device.GetPassRecordCount());
    EXPECT_NEAR(0.01 * std::pow(0.9, 4), rig.stock.Area, 1e-15);
    EXPECT_EQ("ReversingInterstandCooling", line.between->GetTypeName());
    EXPECT_EQ("Interstand Cooling", line.between->GetName());
    EXPECT_EQ(0, line.between->GetObjectSchema());
    EXPECT_TRUE(line.between->IsOfKind(ElementKind::InterstandCooling));
}

} // namespace
