// The structure shares along the events: diffusional and athermal growth, heating back above the
// critical temperature, the start and finish outputs, the closing of the shares and per cent.

#include "metallurgy/StructureShares.h"

#include "KavrinTestDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;
using namespace kavrin_test;

struct Integration {
    int code = -1;
    KAVRIN_STATE state;
    KavrinEvents events;
    KavrinIntervals intervals;
    KavrinReheats reheats;
};

Integration Integrate(KAVRIN_STRUCT& record)
{
    Integration run;
    run.code = MS_X_Struct(record, run.state, run.events, run.intervals, run.reheats);
    return run;
}

const KAVRIN_EVENT* FirstCrossing(const KavrinEvents& events, int code)
{
    for (const KAVRIN_EVENT& event : events)
        if (event.pointIndex < 0 && event.code == code)
            return &event;
    return nullptr;
}

TEST(StructureSharesTest, FastCoolingFormsMartensiteOnly)
{
    // 300 °C/s from 900 to 250 °C: through Ms = 380 °C before any C-curve.
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(900, 250, 300.0);
    Integration run = Integrate(record);
    ASSERT_EQ(run.code, ResultOk);
    EXPECT_EQ(record.XF + record.XP + record.XB, 0.0);
    // exp(-0.011 Ms) XAms (exp(0.011 T) - exp(0.011 T')) summed from Ms down to 250 °C.
    const double XM = 0.99 * (1.0 - std::exp(-0.011 * (380.0 - 250.0)));
    EXPECT_NEAR(record.XM, XM, 1e-12);
    EXPECT_NEAR(record.XA, 0.99 - XM, 1e-12);
    EXPECT_EQ(record.startFound, 1);
    EXPECT_EQ(record.startT, 380.0);

    // The reserve goes back to the martensite; the austenite that is left stays.
    DOPOCET(record, run.intervals);
    EXPECT_NEAR(record.XM, XM + 0.01, 1e-12);
    EXPECT_NEAR(record.XA, 0.98 - XM, 1e-12);
    EXPECT_EQ(run.intervals.back().shares.XM, record.XM);
}

TEST(StructureSharesTest, CoolingThatMeetsNoCurveLeavesAustenite)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(900, 500, 300.0);
    KavrinIntervals intervals = Integrate(record).intervals;
    EXPECT_EQ(record.XA, 0.99);
    EXPECT_EQ(record.startFound, 0);
    DOPOCET(record, intervals);
    EXPECT_EQ(record.XA, 1.0);
    EXPECT_EQ(record.XF + record.XP + record.XB + record.XM, 0.0);
}

TEST(StructureSharesTest, SlowCoolingFinishesThePearliteAtItsFinishCurve)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(900, 20, 1.0);
    Integration run = Integrate(record);
    ASSERT_EQ(run.code, ResultOk);
    // The kinetics reaches 1 % austenite at the pearlite finish.
    EXPECT_GT(record.XF, 0.5);
    EXPECT_GT(record.XP, 0.1);
    EXPECT_NEAR(record.XF + record.XP, 0.98, 1e-6);
    EXPECT_NEAR(record.XA, 0.01, 1e-6);
    EXPECT_EQ(record.XB + record.XM, 0.0);

    const KAVRIN_EVENT* ferrite = FirstCrossing(run.events, F);
    const KAVRIN_EVENT* pearlite = FirstCrossing(run.events, P_S);
    const KAVRIN_EVENT* finish = FirstCrossing(run.events, P_F);
    ASSERT_TRUE(ferrite && pearlite && finish);
    EXPECT_EQ(record.startFound, 1);
    EXPECT_EQ(record.startT, ferrite->T);
    EXPECT_EQ(record.startLnTime, ferrite->lnTime);
    EXPECT_EQ(record.finishT, finish->T);
    EXPECT_EQ(run.state.TFerriteStart, ferrite->T);
    EXPECT_EQ(run.state.TPearliteStart, pearlite->T);

    // The snapshots of the intervals rise with the shares.
    ASSERT_EQ(run.intervals.size(), 3u);
    EXPECT_EQ(run.intervals[0].shares.XP, 0.0);
    EXPECT_EQ(run.intervals[1].shares.XF, run.intervals[0].shares.XF);
    EXPECT_EQ(run.intervals[2].shares.XP, record.XP);
}

TEST(StructureSharesTest, StartCheckStopsAfterTheIntegration)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.mode = ModeStartCheck;
    record.tpc = Cooling(900, 20, 1.0);
    Integration run = Integrate(record);
    EXPECT_EQ(run.code, kStartCheckDone);
    EXPECT_EQ(record.startFound, 1);
    EXPECT_EQ(record.startT, FirstCrossing(run.events, F)->T);
    EXPECT_EQ(run.state.TFerriteStart, 0.0);
}

TEST(StructureSharesTest, HeatingAboveTheCriticalTemperatureAfterAProduct)
{
    struct Case {
        const char* what;
        double coolTo, rate;
        int mode;
        int code;
    } const cases[] = {
        {"ferrite only", 740, 1.0, ModeFull, ResultOk},
        {"pearlite formed", 650, 1.0, ModeFull, ResultTemperingOverAc},
        {"pearlite formed, user shares", 650, 1.0, ModeUserShares, ResultTemperingOverAc},
        {"pearlite formed, start check", 650, 1.0, ModeStartCheck, kStartCheckDone},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record = PlainDiagram();
        record.mode = c.mode;
        record.tpc = WithReheat(Cooling(900, c.coolTo, c.rate), 870, c.rate, 20);
        EXPECT_EQ(Integrate(record).code, c.code) << c.what;
    }
}

TEST(StructureSharesTest, DiffusionLaw)
{
    // Through the current share at the step's start, 1 % austenite at the finish.
    double XA = 0.6;
    EXPECT_NEAR(MS_DiffusionIncrement(XA, 1.0, 3.0, 3.0), 0.59, 1e-12);
    EXPECT_NEAR(XA, 0.01, 1e-12);
    XA = 0.6;
    const double d = std::log(1.0 / 0.6);
    const double n = (std::log(std::log(100.0)) - std::log(d)) / (3.0 - 1.0);
    const double increment = MS_DiffusionIncrement(XA, 1.0, 2.0, 3.0);
    EXPECT_NEAR(increment, 0.6 - std::exp(-d * std::exp(n * 1.0)), 1e-12);
    EXPECT_NEAR(XA, 0.6 - increment, 1e-15);
    // No growth when the finish lies at the step's start or the austenite is spent.
    XA = 0.6;
    EXPECT_EQ(MS_DiffusionIncrement(XA, 2.0, 3.0, 2.0), 0.0);
    XA = 1e-26;
    EXPECT_EQ(MS_DiffusionIncrement(XA, 1.0, 2.0, 3.0), 0.0);
    // Far beyond the finish all austenite goes.
    XA = 0.6;
    EXPECT_EQ(MS_DiffusionIncrement(XA, 1.0, 80.0, 1.1), 0.6);
    EXPECT_EQ(XA, 0.0);
}

TEST(StructureSharesTest, MartensiteStepIsLimitedByTheAustenite)
{
    double XA = 0.5;
    const double increment = MS_MartensiteIncrement(XA, 0.99, 380.0, 370.0, 380.0);
    EXPECT_NEAR(increment, 0.99 * (1.0 - std::exp(-0.11)), 1e-12);
    EXPECT_NEAR(XA, 0.5 - increment, 1e-12);
    // A step that would take more than there is takes what there is, reserve included.
    XA = 0.05;
    EXPECT_NEAR(MS_MartensiteIncrement(XA, 0.99, 380.0, 100.0, 380.0), 0.06, 1e-12);
    EXPECT_NEAR(XA, -0.01, 1e-12);
    // Heating forms nothing.
    XA = 0.5;
    EXPECT_EQ(MS_MartensiteIncrement(XA, 0.99, 300.0, 310.0, 380.0), 0.0);
    EXPECT_NEAR(XA, 0.5, 1e-15);
}

TEST(StructureSharesTest, ClosingTheShares)
{
    struct Case {
        KAVRIN_SHARES before, after;
    } const cases[] = {
        {{0, 0, 0, 0, 0.99}, {0, 0, 0, 0, 1}},                // nothing formed
        {{0.005, 0, 0, 0, 0.995}, {0, 0, 0, 0, 1}},           // still all austenite
        {{0.2, 0.3, 0, 0, 0.49}, {0.204, 0.306, 0, 0, 0.48}}, // the 1 % reserve goes back
        // Nearly spent: each raised in turn by its share of what is left at that moment.
        {{0.5, 0.3, 0.15, 0.04, 0.01},
         {0.5 + 0.5 * 0.01 / 0.99, 0.3 + 0.3 * (1 - 0.5 - 0.5 * 0.01 / 0.99 - 0.3 - 0.15 - 0.04) / 0.99, 0, 0,
          0}},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record;
        record.XF = c.before.XF;
        record.XP = c.before.XP;
        record.XB = c.before.XB;
        record.XM = c.before.XM;
        record.XA = c.before.XA;
        KavrinIntervals intervals(1);
        DOPOCET(record, intervals);
        EXPECT_NEAR(record.XF, c.after.XF, 1e-12);
        EXPECT_NEAR(record.XP, c.after.XP, 1e-12);
        EXPECT_NEAR(record.XA, c.after.XA, 1e-12);
        EXPECT_EQ(intervals[0].shares.XF, record.XF);
        EXPECT_EQ(intervals[0].shares.XA, record.XA);
    }
}

TEST(StructureSharesTest, ClosingTheSharesRecomputesTheRest)
{
    KAVRIN_STRUCT record;
    record.XF = 0.5;
    record.XP = 0.3;
    record.XB = 0.15;
    record.XM = 0.04;
    record.XA = 0.01;
    KavrinIntervals none;
    DOPOCET(record, none);
    double XF = 0.5, XP = 0.3, XB = 0.15, XM = 0.04;
    for (double* x : {&XF, &XP, &XB, &XM})
        *x += *x * (1.0 - (XF + XP + XB + XM)) / 0.99;
    EXPECT_DOUBLE_EQ(record.XF, XF);
    EXPECT_DOUBLE_EQ(record.XP, XP);
    EXPECT_DOUBLE_EQ(record.XB, XB);
    EXPECT_DOUBLE_EQ(record.XM, XM);
    EXPECT_EQ(record.XA, 0.0);
}

TEST(StructureSharesTest, SharesToPercent)
{
    struct Case {
        KAVRIN_SHARES fractions, percent;
    } const cases[] = {
        {{0.12345, 0.5, 0.37655, 0, 0}, {12.3, 50.0, 37.7, 0, 0}},
        {{0.2, 0.3, 0.1, 0.3, 0.1}, {20.0, 30.0, 10.0, 30.0, 10.0}},
        {{0.33333, 0.33333, 0, 0.33334, 0}, {33.3, 33.3, 0, 33.4, 0}},
        {{1, 0, 0, 0, 0}, {100, 0, 0, 0, 0}},
        {{0.6666, 0, 0, 0, 0.3334}, {66.6, 0, 0, 0, 33.4}},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record;
        record.XF = c.fractions.XF;
        record.XP = c.fractions.XP;
        record.XB = c.fractions.XB;
        record.XM = c.fractions.XM;
        record.XA = c.fractions.XA;
        MS_SharesToPercent(record);
        EXPECT_NEAR(record.XF, c.percent.XF, 1e-9);
        EXPECT_NEAR(record.XP, c.percent.XP, 1e-9);
        EXPECT_NEAR(record.XB, c.percent.XB, 1e-9);
        EXPECT_NEAR(record.XM, c.percent.XM, 1e-9);
        EXPECT_NEAR(record.XA, c.percent.XA, 1e-9);
    }
}

} // namespace
