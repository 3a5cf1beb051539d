#include "TestDevices.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace modeltest;

namespace {

// A reversing interstand cooling whose passes are two roller technologies and a plain one.
class CTestRollerPasses : public CReversingTechnology {
public:
    std::unique_ptr<CTechnology> CreatePassTechnology() const override { return MakeRollerTechnology(); }
};

const SDeviceTraits kReversingCoolingTraits{
    "CTestReversingCooling",
    "TestReversingCooling",
    {ElementKind::InterstandCooling, ElementKind::ReversingInterstandCooling},
    [] {
        auto passes = std::make_unique<CTestRollerPasses>();
        passes->AddPass();
        passes->AddPass();
        passes->GetPasses().Add(std::make_unique<CTechnology>());
        return passes;
    },
    {}};
using CTestReversingCooling = TTestDevice<kReversingCoolingTraits>;

// Three devices in line order under a parent that is not a layout: roller A, roll gap G with a
// reduction of 0.2, roller B.
struct ThreeDevices {
    CTestPlain parent;
    CLayoutElement* a = nullptr;
    CLayoutElement* g = nullptr;
    CLayoutElement* b = nullptr;

    ThreeDevices()
    {
        parent.CreateDefaultTechnology();
        a = Add<CTestRoller>(parent);
        g = Add<CTestRollGap>(parent);
        b = Add<CTestRoller>(parent);
        SetValue(g, "Reduction", 0.2);
    }
};

TEST(SpeedTest, PropagatingUpstreamThroughARollingPass)
{
    struct Case {
        const char* what;
        std::function<void(ThreeDevices&)> setUp;
        double a, g, b;
    } const cases[] = {
        {"all coupled", [](ThreeDevices&) {}, 8.0, 10.0, 10.0},
        {"A decoupled keeps its speed", [](ThreeDevices& d) { d.a->SetContiSwitch(0); }, 3.0, 10.0, 10.0},
        {"an inactive pass takes the roller speed",
         [](ThreeDevices& d) { SetIntValue(d.g, "RollGapSwitch", 0); }, 10.0, 10.0, 10.0},
        {"an intermediate switch is passed over",
         [](ThreeDevices& d) { d.parent.InsertChild(2, std::make_unique<CTestSwitch>()); }, 8.0, 10.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeDevices d;
        SetValue(d.a, "RollerSpeed", 3.0);
        c.setUp(d);
        d.b->PropagateSpeedUpstream(10.0, 10.0);
        EXPECT_DOUBLE_EQ(c.a, Value(d.a, "RollerSpeed"));
        EXPECT_DOUBLE_EQ(c.g, Value(d.g, "StockExitSpeed"));
        EXPECT_DOUBLE_EQ(c.b, Value(d.b, "RollerSpeed"));
    }
}

TEST(SpeedTest, ApplyingThePairByKind)
{
    // Devices through which the stock passes take the stock speed; decoupled, they hand it on as
    // the roller speed.
    struct Case {
        const char* what;
        int descalerSwitch;
        double roller;
    } const cases[] = {
        {"coupled descaler", 1, 4.0},
        {"decoupled descaler", 0, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestPlain parent;
        parent.CreateDefaultTechnology();
        CLayoutElement* roller = Add<CTestRoller>(parent);
        CLayoutElement* section = Add<CTestWaterBoxSection>(parent);
        CLayoutElement* cooling = Add<CTestReversingCooling>(parent);
        CLayoutElement* descaler = Add<CTestDescaler>(parent);
        descaler->SetContiSwitch(c.descalerSwitch);
        descaler->PropagateSpeedUpstream(6.0, 4.0);
        EXPECT_EQ(6.0, Value(descaler, "DescalerSpeed"));
        EXPECT_EQ(c.roller, Value(section, "WBSectionSpeed"));
        EXPECT_EQ(c.roller, Value(roller, "RollerSpeed"));
        const auto* passes = static_cast<const CReversingTechnology*>(cooling->GetCurrentTechnology());
        for (int i = 0; i < 2; ++i) {
            double speed = 0.0;
            passes->GetPasses().GetAt(i)->GetDoubleValue("RollerSpeed", speed);
            EXPECT_EQ(c.roller, speed) << "pass " << i;
        }
    }
}

TEST(SpeedTest, OwnAndDownstreamSpeeds)
{
    CTestLayout root;
    root.CreateDefaultTechnology();
    CLayoutElement* mill = Add<CTestMill>(root);
    CLayoutElement* stand = Add<CTestRoller>(*mill);
    CLayoutElement* stopper = Add<CTestRoller>(root);
    CLayoutElement* section = Add<CTestStelmorSection>(root);
    CLayoutElement* last = Add<CTestRoller>(root);
    SetValue(section, "StSectSpeed", 6.0);

    EXPECT_EQ(6.0, section->GetSpeed());
    EXPECT_EQ(0.0, mill->GetSpeed());
    SetValue(stand, "RollerSpeed", 2.0);
    EXPECT_EQ(2.0, mill->GetSpeed()) << "a container answers from its children";
    SetValue(stand, "RollerSpeed", 0.0);

    EXPECT_EQ(6.0, stand->GetDownstreamSpeed()) << "climbs from the mill along its following siblings";
    stopper->SetContiSwitch(0);
    EXPECT_EQ(0.0, stand->GetDownstreamSpeed()) << "a decoupled device without speed ends the search";
    EXPECT_EQ(0.0, last->GetDownstreamSpeed()) << "the layout root is never asked";
    EXPECT_EQ(0.0, root.GetDownstreamSpeed());
    EXPECT_EQ(6.0, last->GetPreviousSpeed());
    EXPECT_EQ(0.0, mill->GetPreviousSpeed());
}

TEST(SpeedTest, SpeedByContinuity)
{
    CTestLayout root;
    root.CreateDefaultTechnology();
    CLayoutElement* gap = Add<CTestRollGap>(root);
    CLayoutElement* table = Add<CTestRoller>(root);
    SetValue(gap, "Reduction", 0.2);
    SetValue(gap, "StockExitSpeed", 10.0);
    SetValue(table, "RollerSpeed", 12.0);

    EXPECT_EQ(0.0, gap->GetSpeedByContinuity()) << "no slab, no area";
    root.SetSquareSlab(0.12);
    EXPECT_NEAR(0.0144, gap->GetEntryArea(), 1e-15);
    EXPECT_NEAR(0.0144 * 0.8, gap->GetExitArea(), 1e-15);
    EXPECT_NEAR(8.0, gap->GetSpeedByContinuity(), 1e-12) << "10 m/s after a pass of 20 %";
    EXPECT_NEAR(8.0, gap->GetReferenceSpeed(), 1e-12);
    EXPECT_EQ(10.0, table->GetSpeedByContinuity()) << "the last device takes the downstream speed before it";
    EXPECT_NEAR(8.0, root.GetFirstChild()->GetSpeedByContinuity(), 1e-12);

    root.RemoveChild(gap);
    EXPECT_EQ(0.0, table->GetSpeedByContinuity()) << "the only device of a line has nothing to take";

    CTestRoller alone;
    alone.CreateDefaultTechnology();
    EXPECT_EQ(0.0, alone.GetSpeedByContinuity()) << "outside any layout";
    EXPECT_EQ(-1.0, alone.GetEntryArea());
    EXPECT_EQ(0.0, alone.GetNextSpeed());
}

TEST(SpeedTest, GuardedAndDecoupledEntries)
{
    struct Case {
        const char* what;
        bool inLayout;
        double slabSide;
        double speed;
        bool result;
        bool changed;
    } const cases[] = {
        {"roller speed 0 does nothing", false, 0.0, 0.0, true, false},
        {"outside a layout", false, 0.0, 5.0, false, false},
        {"a slab of no area", true, 0.0, 5.0, false, false},
        {"in a layout with a slab", true, 0.12, 5.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayout root;
        CTestPlain plain;
        CLayoutElement& parent = c.inLayout ? static_cast<CLayoutElement&>(root) : plain;
        parent.CreateDefaultTechnology();
        if (c.slabSide >= 0.0 && c.inLayout)
            root.SetSquareSlab(c.slabSide);
        CLayoutElement* a = Add<CTestRoller>(parent);
        CLayoutElement* b = Add<CTestRoller>(parent);
        SetValue(a, "RollerSpeed", 1.0);
        SetValue(b, "RollerSpeed", 1.0);
        EXPECT_EQ(c.result, b->SetSpeeds(c.speed, c.speed));
        EXPECT_EQ(c.changed ? c.speed : 1.0, Value(b, "RollerSpeed"));
        EXPECT_EQ(c.changed ? c.speed : 1.0, Value(a, "RollerSpeed"));
    }

    CTestLayout root;
    root.SetSquareSlab(0.12);
    root.CreateDefaultTechnology();
    CLayoutElement* a = Add<CTestRoller>(root);
    CLayoutElement* b = Add<CTestRoller>(root);
    b->SetSpeedDecoupled(4.0);
    EXPECT_EQ(4.0, Value(b, "RollerSpeed"));
    EXPECT_EQ(0.0, Value(a, "RollerSpeed")) << "only the element itself";
    EXPECT_EQ(1, a->GetContiSwitch()) << "the previous switch is put back";
    a->SetSpeedDecoupled(3.0);
    EXPECT_EQ(3.0, Value(a, "RollerSpeed"));
    b->SetSpeed(2.0);
    EXPECT_EQ(2.0, Value(a, "RollerSpeed"));
}

TEST(SpeedTest, PropagatingByContinuityWritesEntrySpeedsUpstream)
{
    CTestLayout root;
    root.SetSquareSlab(0.12);
    root.CreateDefaultTechnology();
    CLayoutElement* a = Add<CTestRoller>(root);
    CLayoutElement* g = Add<CTestRollGap>(root);
    CLayoutElement* b = Add<CTestRoller>(root);
    SetValue(g, "Reduction", 0.2);

    b->PropagateSpeedByContinuity(10.0);
    EXPECT_NEAR(10.0, Value(b, "RollerSpeed"), 1e-12);
    EXPECT_NEAR(10.0, Value(g, "StockExitSpeed"), 1e-12);
    EXPECT_NEAR(8.0, Value(a, "RollerSpeed"), 1e-12);

    a->SetContiSwitch(0);
    SetValue(a, "RollerSpeed", 1.0);
    b->PropagateSpeedByContinuity(20.0);
    EXPECT_NEAR(20.0, Value(g, "StockExitSpeed"), 1e-12);
    EXPECT_EQ(1.0, Value(a, "RollerSpeed"));
}

TEST(SpeedTest, AreasAndVolumeAlongTheLine)
{
    CTestLayout root;
    root.SetSquareSlab(0.12);
    root.m_stockLength = 20.0;
    root.CreateDefaultTechnology();
    CLayoutElement* head = Add<CTestRoller>(root);
    CLayoutElement* mill = Add<CTestMill>(root);
    const double reductions[] = {0.2, 0.5, 0.25};
    const int active[] = {1, 0, 1};
    CLayoutElement* stands[3] = {};
    for (int i = 0; i < 3; ++i) {
        stands[i] = Add<CTestStand>(*mill);
        CLayoutElement* gap = Add<CTestRollGap>(*stands[i]);
        SetValue(gap, "Reduction", reductions[i]);
        SetIntValue(gap, "RollGapSwitch", active[i]);
    }
    CLayoutElement* tail = Add<CTestRoller>(root);

    struct Case {
        const char* what;
        const CLayoutElement* element;
        bool entrySide;
        double area;
    } const cases[] = {
        {"before the mill", mill, true, 0.0144},
        {"after the mill", mill, false, 0.0144 * 0.8 * 0.75},
        {"before the third stand", stands[2], true, 0.0144 * 0.8},
        {"after the second, inactive, stand", stands[1], false, 0.0144 * 0.8},
        {"a leaf: both sides alike", tail, false, 0.0144 * 0.8 * 0.75},
        {"a leaf: entry side", tail, true, 0.0144 * 0.8 * 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.area, c.element->GetSectionArea(c.entrySide), 1e-15);
    }

    EXPECT_EQ(0.0, head->GetStockVolume()) << "head of the line";
    EXPECT_NEAR(20.0 * 0.0144 * 0.6, tail->GetStockVolume(), 1e-12);
    CTestPlain outside;
    EXPECT_EQ(-1.0, outside.GetSectionArea(true));
}

TEST(SpeedTest, RollerLengthAndContinuitySwitchGoThroughTheRoller)
{
    CTestPlain parent;
    parent.CreateDefaultTechnology();
    CLayoutElement* descaler = Add<CTestDescaler>(parent);
    CLayoutElement* roller = Add<CTestRoller>(*descaler);
    descaler->SetRollerLength(2.5);
    EXPECT_EQ(2.5, static_cast<CTestDevice*>(roller)->m_rollerLength);
    EXPECT_EQ(2.5, descaler->GetRollerLength());

    descaler->SetContiSwitch(0);
    EXPECT_EQ(0, roller->GetCurrentTechnology()->GetContiSwitch());
    EXPECT_EQ(1, descaler->GetCurrentTechnology()->GetContiSwitch());
    EXPECT_EQ(0, descaler->GetContiSwitch());
    EXPECT_FALSE(descaler->IsContiSwitchOff()) << "its own technology stays coupled";
    EXPECT_TRUE(roller->IsContiSwitchOff());
    EXPECT_TRUE(descaler->IsContiSwitchOn());

    CTestPlain bare;
    EXPECT_EQ(0.0, bare.GetRollerLength());
    EXPECT_EQ(1, bare.GetContiSwitch()) << "no technology counts as coupled";
    EXPECT_FALSE(bare.IsContiSwitchOff());
}

TEST(SpeedTest, PassDesignWritesTheStandsInLineOrder)
{
    CTestLayout root;
    root.CreateDefaultTechnology();
    CLayoutElement* mill = Add<CTestMill>(root);
    CLayoutElement* gaps[3] = {};
    CLayoutElement* rollers[3] = {};
    for (int i = 0; i < 3; ++i) {
        CLayoutElement* group = Add<CTestStandGroup>(*mill);
        CLayoutElement* stand = Add<CTestStand>(*group);
        rollers[i] = Add<CTestRoller>(*stand);
        gaps[i] = Add<CTestRollGap>(*stand);
    }
    std::vector<SPassDesignRow> rows(3);
    const double areas[] = {900.0, 600.0, 450.0};
    for (int i = 0; i < 3; ++i) {
        rows[i].ExitArea = areas[i];
        rows[i].Speed = 1.0 + i;
        rows[i].ShapeType = i;
        rows[i].ContiSwitch = 1;
        rows[i].Active = 1;
    }
    rows[1].RollDiaMin = 300.0;
    rows[1].RollDiaMax = 400.0;
    rows[1].GrooveRadius = 12.0;
    rows[1].GrooveLengthA = 5.0;
    rows[1].GrooveLengthB = 6.0;
    rows[2].ContiSwitch = 0;
    rows[2].Active = 0;

    int rowIndex = 0;
    double previousArea = 0.0012;
    root.ApplyPassDesign(rows, rowIndex, previousArea);
    EXPECT_EQ(3, rowIndex);
    EXPECT_NEAR(0.00045, previousArea, 1e-18);
    const double reductions[] = {0.25, 1.0 / 3.0, 0.25};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(reductions[i], Value(gaps[i], "Reduction"), 1e-12);
        EXPECT_EQ(1.0 + i, Value(gaps[i], "StockExitSpeed"));
        EXPECT_EQ(1.0 + i, Value(rollers[i], "RollerSpeed"));
        EXPECT_EQ(i, IntValue(gaps[i], "ShapeType"));
        EXPECT_EQ(i == 1 ? 1 : 0, IntValue(gaps[i], "ComputeDiameterFlag"))
            << "no groove dimensions, no diameter computation";
    }
    EXPECT_EQ(0.3, Value(gaps[1], "RollDiaMin"));
    EXPECT_EQ(0.4, Value(gaps[1], "RollDiaMax"));
    EXPECT_EQ(0.012, Value(gaps[1], "GrooveRadius"));
    EXPECT_EQ(0.005, Value(gaps[1], "GrooveLengthA"));
    EXPECT_EQ(0.006, Value(gaps[1], "GrooveLengthB"));
    EXPECT_EQ(0, IntValue(gaps[2], "RollGapSwitch"));
    EXPECT_EQ(0, gaps[2]->GetCurrentTechnology()->GetContiSwitch());
    EXPECT_EQ(0, mill->GetContiSwitch()) << "a decoupled pass decouples its mill";

    rowIndex = 1;
    EXPECT_THROW(root.ApplyPassDesign(rows, rowIndex, previousArea), std::invalid_argument);
}

} // namespace
