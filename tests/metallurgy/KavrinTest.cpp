// The entry points of the Kavrin model and the model drivers behind them, on real diagrams.

#include "metallurgy/Kavrin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;

// A steel as the process document fills it: chemistry, grain size, neutral corrections, and a
// cooling curve from 950 °C at `rate` °C/s, a point every 2 degrees.
KAVRIN_STRUCT Steel(int model, double C, double Mn, double Si, double Cr, double Mo, double rate)
{
    KAVRIN_STRUCT record;
    record.modelType = model;
    record.C = C;
    record.Mn = Mn;
    record.Si = Si;
    record.Cr = Cr;
    record.Mo = Mo;
    record.Al = 0.02;
    record.N = 0.008;
    record.grainSize = 30;
    record.HvFeCorr = record.HvPeCorr = record.HvBaCorr = record.HvMaCorr = 1.0;
    record.RELowC_Corr = record.REHighC_Corr = 1.0;
    for (double T = 950; T >= 20; T -= 2)
        record.tpc.push_back({(950 - T) / rate, T});
    return record;
}

KAVRIN_STRUCT PlainCarbon(double rate)
{
    return Steel(Model17, 0.2, 0.8, 0.25, 0.05, 0.01, rate);
}

double ShareSum(const KAVRIN_STRUCT& r)
{
    return r.XF + r.XP + r.XB + r.XM + r.XA;
}

TEST(KavrinCalculateTest, FullCalculationOfAPlainCarbonSteel)
{
    KAVRIN_STRUCT record = PlainCarbon(1.0);
    ASSERT_EQ(KavrinCalculate(record, 0, 0), ResultOk);
    // Ferrite and pearlite in per cent with one decimal, summing to 100.
    EXPECT_NEAR(ShareSum(record), 100.0, 1e-9);
    EXPECT_GT(record.XF, 40.0);
    EXPECT_GT(record.XP, 20.0);
    EXPECT_EQ(record.XM, 0.0);
    EXPECT_EQ(record.XF * 10, std::trunc(record.XF * 10));
    EXPECT_GT(record.HV, 150.0);
    EXPECT_LT(record.HV, 250.0);
    EXPECT_NEAR(record.Rm, 3.424152 * record.HV - 74.38884, 1e-9);
    EXPECT_GT(record.Re, 200.0);
    EXPECT_LT(record.Re, record.Rm);
    EXPECT_GT(record.Ac3, record.Ac1);
    EXPECT_EQ(record.startFound, 1);
    EXPECT_EQ(record.TFerriteStart, record.startT);
    EXPECT_GT(record.TPearliteStart, 0.0);
    EXPECT_LT(record.TPearliteStart, record.TFerriteStart);
    EXPECT_GE(record.ferriteGrainSize, 5.0);
}

TEST(KavrinCalculateTest, FasterCoolingMakesAHarderSteel)
{
    double previous = 0.0;
    for (double rate : {0.5, 5.0, 50.0}) {
        KAVRIN_STRUCT record = Steel(Model17, 0.42, 0.75, 0.25, 1.05, 0.22, rate);
        ASSERT_EQ(KavrinCalculate(record, 0, 0), ResultOk) << rate;
        EXPECT_GT(record.HV, previous) << rate;
        EXPECT_NEAR(ShareSum(record), 100.0, 1e-9);
        previous = record.HV;
    }
}

TEST(KavrinCalculateTest, Model21RunsAsModel17)
{
    KAVRIN_STRUCT as17 = PlainCarbon(5.0);
    KAVRIN_STRUCT as21 = PlainCarbon(5.0);
    as21.modelType = Model21;
    ASSERT_EQ(KavrinCalculate(as17, 0, 0), ResultOk);
    ASSERT_EQ(KavrinCalculate(as21, 0, 0), ResultOk);
    EXPECT_EQ(as21.modelType, Model17);
    EXPECT_EQ(as21.XF, as17.XF);
    EXPECT_EQ(as21.XB, as17.XB);
    EXPECT_EQ(as21.HV, as17.HV);
    EXPECT_EQ(as21.Re, as17.Re);
}

TEST(KavrinCalculateTest, ModelTypesWithoutAModelComputeNothing)
{
    for (int model : {int(ModelNone), 0, 18, 99}) {
        KAVRIN_STRUCT record = PlainCarbon(1.0);
        record.modelType = model;
        ASSERT_EQ(KavrinCalculate(record, 0, 0), ResultOk) << model;
        EXPECT_EQ(ShareSum(record), 0.0);
        EXPECT_EQ(record.HV, 0.0);
        EXPECT_EQ(record.Rm, 0.0);
        EXPECT_EQ(record.Ac3, 0.0);
        EXPECT_EQ(record.startFound, 0);
        EXPECT_EQ(record.curves[F].isExist, 0);
        EXPECT_EQ(record.modelType, model);
    }
}

TEST(KavrinCalculateTest, CallerInputsComeBackUnchanged)
{
    struct Case {
        const char* what;
        double grainSize;
        double firstT; // of the cooling curve
        int code;
    } const cases[] = {
        {"success", 30, 950, ResultOk},
        {"bad chemistry", 0, 950, ResultBadChemistry},
        {"curve starting below Ms", 30, 200, ResultBadCoolingCurve},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record = PlainCarbon(1.0);
        record.grainSize = c.grainSize;
        record.tpc.front().T = c.firstT;
        record.Al = 0.0; // the builders raise it to 0.0005
        record.N = 0.0;
        record.B = -1.0; // and clamp this to 0
        record.alloySum = 7.0;
        record.residualStrain = 0.25;
        const KAVRIN_STRUCT before = record;
        EXPECT_EQ(KavrinCalculate(record, 0, 0), c.code) << c.what;
        EXPECT_EQ(record.Al, 0.0) << c.what;
        EXPECT_EQ(record.N, 0.0);
        EXPECT_EQ(record.B, -1.0);
        EXPECT_EQ(record.C, before.C);
        EXPECT_EQ(record.Mn, before.Mn);
        EXPECT_EQ(record.grainSize, before.grainSize);
        EXPECT_EQ(record.alloySum, 7.0);
        EXPECT_EQ(record.residualStrain, 0.25);
    }
}

TEST(KavrinCalculateTest, StartCheck)
{
    // Cooling into the ferrite: the start is found and nothing else is produced.
    KAVRIN_STRUCT record = PlainCarbon(1.0);
    record.mode = ModeStartCheck;
    ASSERT_EQ(KavrinCalculate(record, 0, 0), ResultOk);
    EXPECT_EQ(record.startFound, 1);
    EXPECT_GT(record.startT, 600.0);
    EXPECT_LT(record.startT, record.Ac3);
    EXPECT_EQ(record.HV, 0.0);
    EXPECT_EQ(record.TFerriteStart, 0.0);

    // A curve that never falls to the critical temperature: no start, and no error in mode 2.
    KAVRIN_STRUCT hot = PlainCarbon(1.0);
    hot.tpc.resize(20); // 950 to 912 °C
    hot.mode = ModeStartCheck;
    hot.startFound = 1;
    EXPECT_EQ(KavrinCalculate(hot, 0, 0), ResultOk);
    EXPECT_EQ(hot.startFound, 0);
    hot.mode = ModeFull;
    EXPECT_EQ(KavrinCalculate(hot, 0, 0), ResultCriticalNotReached);
}

TEST(KavrinCalculateTest, UserSharesReplaceTheComputedOnes)
{
    KAVRIN_STRUCT record = PlainCarbon(1.0);
    record.mode = ModeUserShares;
    record.userXF = 0.2;
    record.userXP = 0.3;
    record.userXB = 0.1;
    record.userXM = 0.3;
    record.userXA = 1.0 - 0.2 - 0.3 - 0.1 - 0.3;
    ASSERT_EQ(KavrinCalculate(record, 0, 0), ResultOk);
    EXPECT_NEAR(record.XF, 20.0, 1e-9);
    EXPECT_NEAR(record.XP, 30.0, 1e-9);
    EXPECT_NEAR(record.XB, 10.0, 1e-9);
    EXPECT_NEAR(record.XM, 30.0, 1e-9);
    EXPECT_NEAR(record.XA, 10.0, 1e-9);
    // Each component keeps the hardness it was computed with; the user's shares weigh them.
    KAVRIN_STRUCT computed = PlainCarbon(1.0);
    KavrinCalculate(computed, 0, 0);
    ASSERT_GT(computed.XF, 0.0);
    ASSERT_EQ(computed.XM, 0.0);
    EXPECT_NEAR(record.ferriteGrainSize, computed.ferriteGrainSize, 1e-9);
    EXPECT_NEAR(record.HvF, computed.HvF, 1e-9);
    EXPECT_NEAR(record.HvP, computed.HvP, 1e-9);
    EXPECT_NEAR(record.HV,
                0.2 * record.HvF + 0.3 * record.HvP + 0.1 * record.HvB + 0.3 * record.HvM + 0.1 * record.HvA,
                1e-6);
    EXPECT_GT(record.HV, computed.HV);
}

TEST(KavrinCalculateTest, GivenDiagramIsUsedAsItStands)
{
    KAVRIN_STRUCT built = PlainCarbon(1.0);
    ASSERT_EQ(KavrinCalculateDiagram(built, 0, 0), ResultOk);

    // The same diagram given back, with the ferrite curve switched off by the user.
    KAVRIN_STRUCT record = PlainCarbon(1.0);
    record.curves = built.curves;
    record.curves[F].isExist = 0;
    ASSERT_EQ(KavrinCalculate(record, 1, 0), ResultOk);
    EXPECT_EQ(record.curves[F].isExist, 0);
    EXPECT_EQ(record.curves[P_S].T0, built.curves[P_S].T0);
    EXPECT_EQ(record.XF, 0.0);
    EXPECT_GT(record.XP, 50.0);

    // Without the flag the curves are built again.
    KAVRIN_STRUCT rebuilt = record;
    ASSERT_EQ(KavrinCalculate(rebuilt, 0, 0), ResultOk);
    EXPECT_EQ(rebuilt.curves[F].isExist, 1);
    EXPECT_GT(rebuilt.XF, 0.0);
}

TEST(KavrinCalculateTest, ChromiumModels)
{
    for (int model : {int(Model41), int(Model51)}) {
        SCOPED_TRACE(model);
        KAVRIN_STRUCT built = Steel(model, 0.2, 0.5, 0.5, 13.0, 0.0, 5.0);
        ASSERT_EQ(KavrinCalculate(built, 0, 0), ResultOk);
        EXPECT_EQ(built.curves[F].isExist, 0);
        EXPECT_NEAR(ShareSum(built), 100.0, 1e-9);

        // A given diagram with a ferrite curve: the analysis runs without it, the flag comes back.
        KAVRIN_STRUCT given = Steel(model, 0.2, 0.5, 0.5, 13.0, 0.0, 5.0);
        given.curves = built.curves;
        given.curves[F] = built.curves[P_S];
        given.curves[F].T0 += 20;
        given.curves[F].isExist = 1;
        ASSERT_EQ(KavrinCalculate(given, 1, 0), ResultOk);
        EXPECT_EQ(given.curves[F].isExist, 1);
        EXPECT_EQ(given.TFerriteStart, 0.0);
        EXPECT_EQ(given.XF, built.XF);
    }
}

TEST(KavrinCalculateDiagramTest, DiagramOnly)
{
    KAVRIN_STRUCT record = PlainCarbon(1.0);
    record.Al = 0.0;
    ASSERT_EQ(KavrinCalculateDiagram(record, 0, 0), ResultOk);
    EXPECT_EQ(record.curves[F].isExist, 1);
    EXPECT_GT(record.Ac3, record.Ac1);
    EXPECT_EQ(ShareSum(record), 0.0);
    EXPECT_EQ(record.Al, 0.0); // restored

    // A failing builder returns at once and leaves the clamped chemistry.
    KAVRIN_STRUCT bad = PlainCarbon(1.0);
    bad.grainSize = 0.0;
    bad.Al = 0.0;
    EXPECT_EQ(KavrinCalculateDiagram(bad, 0, 0), ResultBadChemistry);
    EXPECT_EQ(bad.Al, 0.0005);

    KAVRIN_STRUCT none = PlainCarbon(1.0);
    none.modelType = ModelNone;
    EXPECT_EQ(KavrinCalculateDiagram(none, 0, 0), ResultOk);
    EXPECT_EQ(none.curves[F].isExist, 0);
}

TEST(KavrinCalculateTest, TemperingSoftensAReheatedMartensite)
{
    // Quenched at 100 °C/s to 100 °C, then held for 2 hours at 600 °C and cooled again.
    KAVRIN_STRUCT quenched = Steel(Model17, 0.42, 0.75, 0.25, 1.05, 0.22, 100.0);
    quenched.tpc.resize(426); // down to 100 °C
    KAVRIN_STRUCT tempered = quenched;
    double t = tempered.tpc.back().time;
    for (double T = 120; T <= 600; T += 20)
        tempered.tpc.push_back({t += 1.0, T});
    tempered.tpc.push_back({t += 7200.0, 600});
    for (double T = 580; T >= 20; T -= 20)
        tempered.tpc.push_back({t += 10.0, T});
    ASSERT_EQ(KavrinCalculate(quenched, 0, 0), ResultOk);
    ASSERT_EQ(KavrinCalculate(tempered, 0, 0), ResultOk);
    EXPECT_GT(quenched.XM, 50.0);
    EXPECT_LT(tempered.HV, 0.8 * quenched.HV);
}

} // namespace
