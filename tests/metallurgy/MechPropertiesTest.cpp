// The property step: ferrite grain size, component and total hardness, and the final properties.

#include "metallurgy/MechProperties.h"

#include "metallurgy/HardnessConversion.h"

#include "KavrinTestDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;
using namespace kavrin_test;

KAVRIN_EVENT Event(double T, double time, int dir = DirCooling)
{
    KAVRIN_EVENT event;
    event.T = T;
    event.lnTime = std::log(time);
    event.dir = dir;
    return event;
}

KAVRIN_INTERVAL Interval(KAVRIN_EVENT first, KAVRIN_EVENT last, KAVRIN_SHARES shares)
{
    KAVRIN_INTERVAL interval;
    interval.first = first;
    interval.last = last;
    interval.area = AreaPastPearlite; // no refinement of the component hardness
    interval.shares = shares;
    return interval;
}

// The plain diagram with its steel: 30 µm austenite grains, neutral corrections.
KAVRIN_STRUCT Steel(double CEQ, KAVRIN_SHARES shares)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.C = 0.2;
    record.Mn = 0.6;
    record.Si = 0.2;
    record.Al = 0.03;
    record.N = 0.005;
    record.grainSize = 30;
    record.CEQ = CEQ;
    record.alloySum = 1.0;
    record.startT = 750;
    record.finishT = 650;
    record.HvFeCorr = record.HvPeCorr = record.HvBaCorr = record.HvMaCorr = 1.0;
    record.RELowC_Corr = record.REHighC_Corr = 1.0;
    record.XF = shares.XF;
    record.XP = shares.XP;
    record.XB = shares.XB;
    record.XM = shares.XM;
    record.XA = shares.XA;
    return record;
}

double GrainAt(double rate)
{
    return std::max(5.0, 2.5 * std::pow(30.0, 0.44) / std::pow(std::max(rate, 1e-6), 0.17));
}

int RunMechX(KAVRIN_STRUCT& record, KavrinIntervals& intervals)
{
    KavrinReheats reheats;
    return MechX(record, KAVRIN_STATE{}, KavrinEvents{}, intervals, reheats);
}

TEST(MechPropertiesTest, CoolingRate)
{
    EXPECT_DOUBLE_EQ(CoolR(800, std::log(10.0), 700, std::log(20.0)), 10.0);
    EXPECT_DOUBLE_EQ(CoolR(700, std::log(10.0), 750, std::log(20.0)), -5.0);
    EXPECT_EQ(CoolR(800, std::log(10.0), 700, std::log(10.0)), 1e30);
}

TEST(MechPropertiesTest, FerriteGrainSizeOfACoolingRate)
{
    KAVRIN_STRUCT record = Steel(0.3, {});
    struct Case {
        int model;
        double rate, size;
    } const cases[] = {
        {Model17, 10, 2.5 * std::pow(30.0, 0.44) / std::pow(10.0, 0.17)}, // 7.5487 µm
        {Model61, 10, 7.5487207664393},
        {Model17, 0, 2.5 * std::pow(30.0, 0.44) / std::pow(1e-6, 0.17)}, // large but finite
        {Model17, -5, 2.5 * std::pow(30.0, 0.44) / std::pow(1e-6, 0.17)},
        {Model17, 1e30, 5.0}, // never below 5 µm
        {Model41, 10, 5.0},
        {Model51, 0.01, 5.0},
    };
    for (const Case& c : cases) {
        record.modelType = c.model;
        EXPECT_NEAR(FerriteGrainSize(record, c.rate), c.size, 1e-9)
            << "model " << c.model << " rate " << c.rate;
    }
}

TEST(MechXTest, MeanFerriteGrainSizeOverTheIntervals)
{
    // 0.4 of ferrite at 10 °C/s, 0.2 more at 1 °C/s.
    KAVRIN_STRUCT record = Steel(0.3, {0.6, 0.39, 0, 0, 0.01});
    KavrinIntervals intervals = {Interval(Event(800, 10), Event(700, 20), {0.4, 0, 0, 0, 0.59}),
                                 Interval(Event(700, 20), Event(650, 70), {0.6, 0.39, 0, 0, 0.01})};
    ASSERT_EQ(RunMechX(record, intervals), 0);
    EXPECT_NEAR(record.ferriteGrainSize, (0.4 * GrainAt(10) + 0.2 * GrainAt(1)) / 0.6, 1e-9);

    KAVRIN_STRUCT single = Steel(0.3, {0.6, 0.39, 0, 0, 0.01});
    KavrinIntervals one = {Interval(Event(800, 10), Event(700, 20), {0.6, 0.39, 0, 0, 0.01})};
    RunMechX(single, one);
    EXPECT_NEAR(single.ferriteGrainSize, GrainAt(10), 1e-9);

    // Without ferrite it stays 0, and the properties stay finite.
    KAVRIN_STRUCT noFerrite = Steel(0.08, {0, 0, 0.3, 0.69, 0.01});
    KavrinIntervals martensite = {Interval(Event(400, 1), Event(200, 2), {0, 0, 0.3, 0.69, 0.01})};
    RunMechX(noFerrite, martensite);
    EXPECT_EQ(noFerrite.ferriteGrainSize, 0.0);
    EXPECT_TRUE(std::isfinite(noFerrite.HV));
    EXPECT_TRUE(std::isfinite(noFerrite.Re));
    EXPECT_GT(noFerrite.Re, 0.0);
}

TEST(MechXTest, HardnessIsTheShareWeightedSumOfTheComponents)
{
    const KAVRIN_SHARES shares{0.5, 0.29, 0.1, 0.1, 0.01};
    struct Case {
        double CEQ;
        double lowWeight; // weight of HardnessLowCeq against HardnessHighCeq
    } const cases[] = {{0.3, 0.0}, {0.16, 0.0}, {0.13, 0.5}, {0.10, 1.0}, {0.05, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CEQ " << c.CEQ);
        KAVRIN_STRUCT record = Steel(c.CEQ, shares);
        KavrinIntervals intervals = {Interval(Event(800, 10), Event(700, 20), shares)};
        ASSERT_EQ(RunMechX(record, intervals), 0);

        // The component functions on the same interval, with the grain size the step worked out.
        KAVRIN_STRUCT input = record;
        const KAVRIN_HARDNESS_SPAN span{intervals[0].first.lnTime, intervals[0].last.lnTime,
                                        AreaPastPearlite};
        KAVRIN_HARDNESS low{}, high{}, h{};
        HardnessLowCeq(input, span, low);
        HardnessHighCeq(input, span, high);
        for (int i = 0; i < HARD_COUNT; ++i)
            h[i] = c.lowWeight * low[i] + (1 - c.lowWeight) * high[i];
        const double HV =
            0.5 * h[HARD_F] + 0.29 * h[HARD_P] + 0.1 * h[HARD_B] + 0.1 * h[HARD_M] + 0.01 * h[HARD_A];
        EXPECT_NEAR(record.HV, HV, 1e-9);
        EXPECT_NEAR(record.HvF, h[HARD_F], 1e-9);
        EXPECT_NEAR(record.HvM, h[HARD_M], 1e-9);
        EXPECT_NEAR(record.HvA, h[HARD_A], 1e-9);
        EXPECT_DOUBLE_EQ(record.HB, HvToHb(HV));
        EXPECT_DOUBLE_EQ(record.HRC, HvToHrc(HV));
        EXPECT_NEAR(record.Rm, 3.424152 * HV - 74.38884, 1e-9);
    }
}

TEST(MechXTest, HardnessOfALowCarbonSteelIsContinuousAtTheLowCarbonEquivalent)
{
    const KAVRIN_SHARES shares{0.8, 0.19, 0, 0, 0.01};
    double HV[2];
    for (int i = 0; i < 2; ++i) {
        KAVRIN_STRUCT record = Steel(i == 0 ? 0.10 : 0.1001, shares);
        record.modelType = Model61;
        KavrinIntervals intervals = {Interval(Event(800, 10), Event(700, 20), shares)};
        RunMechX(record, intervals);
        HV[i] = record.HV;
    }
    EXPECT_NEAR(HV[1], HV[0], 1e-3 * HV[0]);
}

TEST(MechXTest, AbsentComponentsTakeTheHardnessOfTheLastInterval)
{
    const KAVRIN_SHARES shares{0.7, 0.29, 0, 0, 0.01};
    KAVRIN_STRUCT record = Steel(0.3, shares);
    KavrinIntervals intervals = {Interval(Event(800, 10), Event(700, 20), {0.5, 0, 0, 0, 0.49}),
                                 Interval(Event(700, 20), Event(650, 60), shares)};
    RunMechX(record, intervals);
    EXPECT_EQ(record.HvB, intervals.back().hardness[HARD_B]);
    EXPECT_EQ(record.HvM, intervals.back().hardness[HARD_M]);
    // Ferrite formed in both intervals: its mean weighs the two.
    const double HF = (0.5 * intervals[0].hardness[HARD_F] + 0.2 * intervals[1].hardness[HARD_F]) / 0.7;
    EXPECT_NEAR(record.HvF, HF, 1e-9);
}

TEST(MechXTest, WithoutAnyIntervalNothingIsHard)
{
    KAVRIN_STRUCT record = Steel(0.3, {0, 0, 0, 0, 1});
    KavrinIntervals none;
    ASSERT_EQ(RunMechX(record, none), 0);
    EXPECT_EQ(record.HV, 0.0);
    EXPECT_EQ(record.Rm, 0.0);
    EXPECT_EQ(record.HvA, 0.0);
}

// Ferrite and pearlite formed on cooling, a hold at `holdT` for `hours`, then martensite: one
// transformation interval before the reheating interval and one after it.
struct ReheatedSteel {
    KAVRIN_STRUCT record = Steel(0.3, {0.5, 0.29, 0, 0.2, 0.01});
    KavrinEvents events;
    KavrinIntervals intervals;
    KavrinReheats reheats = KavrinReheats(1);

    ReheatedSteel(double holdT, double hours)
    {
        events = {Event(800, 10), Event(holdT, 100, DirIsothermal), Event(holdT, 100 + 3600 * hours),
                  Event(300, 110 + 3600 * hours), Event(20, 120 + 3600 * hours)};
        intervals = {Interval(events[0], events[1], {0.5, 0.29, 0, 0, 0.21}),
                     Interval(events[3], events[4], {0.5, 0.29, 0, 0.2, 0.01})};
        intervals[1].area = AreaMartensite;
        KAVRIN_REHEAT& reheat = reheats[0];
        reheat.first = events[1];
        reheat.last = events[2];
        reheat.firstIndex = 1;
        reheat.lastIndex = 2;
        reheat.intervalIndex = 0;
        reheat.shares = intervals[0].shares;
        MechX(record, KAVRIN_STATE{}, events, intervals, reheats);
    }
    double Later() const
    {
        return 0.2 * intervals[1].hardness[HARD_M] + 0.01 * intervals[1].hardness[HARD_A];
    }
};

TEST(MechXTest, ReheatedProductsCountWithTheirTemperedHardness)
{
    // Two hours at 600 °C temper the ferrite and pearlite formed before.
    const ReheatedSteel tempered(600, 2);
    ASSERT_EQ(tempered.reheats[0].tempered, 1);
    const KAVRIN_HARDNESS& h = tempered.reheats[0].hardness;
    EXPECT_LT(h[HARD_P], tempered.intervals[0].hardness[HARD_P]);
    EXPECT_NEAR(tempered.record.HV, 0.5 * h[HARD_F] + 0.29 * h[HARD_P] + tempered.Later(), 1e-9);

    // A hold too short to temper: the hardness as formed.
    const ReheatedSteel brief(600, 0.1);
    ASSERT_EQ(brief.reheats[0].tempered, 0);
    const KAVRIN_HARDNESS& formed = brief.intervals[0].hardness;
    EXPECT_NEAR(brief.record.HV, 0.5 * formed[HARD_F] + 0.29 * formed[HARD_P] + brief.Later(), 1e-9);

    // Held above Ac1 (720 °C): the products formed before count no more.
    const ReheatedSteel austenitised(730, 2);
    ASSERT_EQ(austenitised.reheats[0].tempered, 1);
    EXPECT_NEAR(austenitised.record.HV, austenitised.Later(), 1e-9);
}

TEST(FinalPropertiesTest, YieldStrengthForALowCarbonEquivalent)
{
    struct Case {
        double d, startT, finishT;
        KAVRIN_SHARES shares;
        double Re;
    } const cases[] = {
        {10, 750, 650, {0.8, 0.2, 0, 0, 0}, 255.90347581373314},   // ferrite strength below the regression
        {2, 900, 850, {0.8, 0.2, 0, 0, 0}, 339.74427456368676},    // above it: the mean of the three
        {10, 750, 650, {0.7, 0.2, 0, 0.1, 0}, 252.75926249098478}, // with martensite
        {10, 750, 650, {80, 20, 0, 0, 0}, 255.90347581373314},     // shares in per cent
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record;
        record.C = 0.1;
        record.Mn = 0.5;
        record.Si = 0.2;
        record.Al = 0.03;
        record.N = 0.005;
        record.ferriteGrainSize = c.d;
        record.startT = c.startT;
        record.finishT = c.finishT;
        record.XF = c.shares.XF;
        record.XP = c.shares.XP;
        record.XM = c.shares.XM;
        record.RELowC_Corr = 1.0;
        EXPECT_NEAR(Re12(record), c.Re, 1e-9);
        record.RELowC_Corr = 1.1;
        EXPECT_NEAR(Re12(record), 1.1 * c.Re, 1e-9);
    }
}

TEST(FinalPropertiesTest, YieldStrengthFromTheContributions)
{
    KAVRIN_STRUCT record;
    record.ferriteGrainSize = 8;
    record.XF = 0.5;
    record.XP = 0.3;
    record.XB = 0.1;
    record.XM = 0.1;
    record.REHighC_Corr = 1.0;
    KAVRIN_CONTRIBUTIONS c;
    c.pearlite = 0.3 * 220;
    c.bainite = 0.1 * 350;
    c.martensite = 0.1 * 600;
    EXPECT_NEAR(Re16(record, c), 577.6620393249937, 1e-9);
    record.Ni = 1.0; // nickel above 0.5 % strengthens
    EXPECT_NEAR(Re16(record, c), 616.6437889760431, 1e-9);

    KAVRIN_STRUCT chromium;
    chromium.C = 0.1;
    chromium.Ti = 0.02;
    chromium.Nb = 0.03;
    chromium.XF = 0.4;
    chromium.XP = 0.3;
    chromium.XB = 0.1;
    chromium.XM = 0.1;
    chromium.XA = 0.1;
    chromium.REHighC_Corr = 1.0;
    KAVRIN_CONTRIBUTIONS cr;
    cr.ferrite = 0.4 * 185;
    cr.pearlite = 0.3 * 260;
    cr.bainite = 0.1 * 380;
    cr.martensite = 0.1 * 450;
    EXPECT_NEAR(ReCr(chromium, cr), 449.35, 1e-9);
    // A negative strength is none.
    KAVRIN_CONTRIBUTIONS soft;
    EXPECT_EQ(ReCr(chromium, soft), 0.0);
}

TEST(FinalPropertiesTest, BlendOfTheYieldStrengthsByCarbonEquivalent)
{
    KAVRIN_STRUCT record;
    record.modelType = Model17;
    record.C = 0.1;
    record.Mn = 0.5;
    record.ferriteGrainSize = 10;
    record.XF = 0.6;
    record.XP = 0.3;
    record.XB = 0.1;
    record.RELowC_Corr = record.REHighC_Corr = 1.0;
    KAVRIN_CONTRIBUTIONS c;
    c.ferrite = 0.6 * 150;
    c.pearlite = 0.3 * 220;
    c.bainite = 0.1 * 300;
    const double total = c.ferrite + c.pearlite + c.bainite;
    const double low = Re12(record);
    const double high = Re16(record, c);
    ASSERT_NE(low, high);
    struct Case {
        double CEQ, Re;
    } const cases[] = {{0.10, low}, {0.16, high}, {0.13, 0.5 * (low + high)}, {0.05, low}, {0.4, high}};
    for (const Case& k : cases) {
        record.CEQ = k.CEQ;
        CalcFinishMech(record, total, c);
        EXPECT_NEAR(record.Re, k.Re, 1e-9) << "CEQ " << k.CEQ;
        EXPECT_EQ(record.HV, total);
        EXPECT_NEAR(record.Rm, 3.424152 * total - 74.38884, 1e-9);
    }
}

TEST(FinalPropertiesTest, ConversionAndLimits)
{
    KAVRIN_STRUCT record;
    record.modelType = Model17;
    record.CEQ = 0.3;
    record.REHighC_Corr = 1.0;
    record.XP = 1.0;
    KAVRIN_CONTRIBUTIONS c;
    c.pearlite = 238;
    CalcFinishMech(record, 238, c);
    EXPECT_EQ(record.HB, 222);
    EXPECT_EQ(record.HRC, 20);

    // Zero hardness gives no tensile strength (the formula would give a negative one).
    CalcFinishMech(record, 0, KAVRIN_CONTRIBUTIONS{});
    EXPECT_EQ(record.HV, 0.0);
    EXPECT_EQ(record.Rm, 0.0);
    EXPECT_EQ(record.Re, 0.0);
    CalcFinishMech(record, -5, KAVRIN_CONTRIBUTIONS{});
    EXPECT_EQ(record.HV, 0.0);
    EXPECT_EQ(record.HB, 0.0);

    // The chromium models take their own yield strength.
    record.modelType = Model41;
    record.XP = 0.5;
    record.XA = 0.5;
    c.pearlite = 0.5 * 260;
    CalcFinishMech(record, 200, c);
    EXPECT_NEAR(record.Re, 0.5 * 200 + 3.1 * 130 - 360 * 0.5, 1e-9);
}

} // namespace
