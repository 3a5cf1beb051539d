// Diagram builders by model type: chemistry preparation, selection and blending of the regression
// sets, the curves each model builds and the codes they answer.

#include "metallurgy/DiagramBuilders.h"
#include "metallurgy/DiagramCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;

struct Chemistry {
    double C = 0, Mn = 0, Si = 0, Cr = 0, Ni = 0, Mo = 0, V = 0, W = 0, Nb = 0, B = 0, Ti = 0, Al = 0, N = 0;
};

KAVRIN_STRUCT Record(const Chemistry& c, int model = Model17, double grainSize = 20)
{
    KAVRIN_STRUCT r;
    r.modelType = model;
    r.C = c.C;
    r.Mn = c.Mn;
    r.Si = c.Si;
    r.Cr = c.Cr;
    r.Ni = c.Ni;
    r.Mo = c.Mo;
    r.V = c.V;
    r.W = c.W;
    r.Nb = c.Nb;
    r.B = c.B;
    r.Ti = c.Ti;
    r.Al = c.Al;
    r.N = c.N;
    r.grainSize = grainSize;
    return r;
}

// Printed martensite-start rows of the low-alloy, high-alloy and high-carbon sets.
double LowAlloyMs(const KAVRIN_STRUCT& r)
{
    return 491.2412 - 315.3652 * r.C - 22.55845 * r.Mn - 2.100811 * r.Si - 10.95596 * r.Cr - 23.97136 * r.Ni -
           15.07229 * r.Mo - 6.831665 * r.V;
}
double HighAlloyMs(const KAVRIN_STRUCT& r)
{
    return 504.7672 - 336.4849 * r.C - 24.70026 * r.Mn - 13.5137 * r.Si - 7.693252 * r.Cr - 19.0927 * r.Ni -
           16.85875 * r.Mo - 59.34008 * r.V + 0.8314362 * r.W;
}
double HighCarbonMs(const KAVRIN_STRUCT& r)
{
    return 433.111 - 208.71 * r.C - 48.87 * r.Mn - 0.19 * r.Si - 3.96 * r.Cr - 21.02 * r.Ni - 14.99 * r.Mo +
           34.57 * r.V - 3.22 * r.W;
}

TEST(DiagramBuilders, ClampsTheChemistry)
{
    KAVRIN_STRUCT r = Record({.C = -0.1,
                              .Mn = -1,
                              .Si = -0.2,
                              .Cr = 0.0009,
                              .Ni = 0.0009,
                              .Mo = 0.0009,
                              .V = 0.0009,
                              .W = -1,
                              .Nb = -0.01,
                              .B = 0.00009,
                              .Ti = -0.01,
                              .Al = 0.0001,
                              .N = 0});
    ClampChemistry(r);
    for (double value : {r.C, r.Mn, r.Si, r.Cr, r.Ni, r.Mo, r.V, r.W, r.Nb, r.B, r.Ti})
        EXPECT_EQ(0.0, value);
    EXPECT_EQ(0.0005, r.Al);
    EXPECT_EQ(0.001, r.N);

    KAVRIN_STRUCT kept =
        Record({.C = 0.2, .Cr = 0.001, .Ni = 0.002, .Nb = 0.0001, .B = 0.0001, .Al = 0.03, .N = 0.008});
    const KAVRIN_STRUCT before = kept;
    ClampChemistry(kept);
    for (auto field : {&KAVRIN_STRUCT::C, &KAVRIN_STRUCT::Cr, &KAVRIN_STRUCT::Ni, &KAVRIN_STRUCT::Nb,
                       &KAVRIN_STRUCT::B, &KAVRIN_STRUCT::Al, &KAVRIN_STRUCT::N})
        EXPECT_EQ(before.*field, kept.*field);
}

TEST(DiagramBuilders, Blends)
{
    EXPECT_DOUBLE_EQ(15.0, LinearBlend(0.1, 10, 0.16, 20, 0.13));
    EXPECT_DOUBLE_EQ(10.0, LinearBlend(0.1, 10, 0.16, 20, 0.1));
    IRA_PARAMS a{}, b{};
    for (int i = 0; i < IRA_PARAM_COUNT; ++i) {
        a[i] = i;
        b[i] = 10.0 * i;
    }
    BlendParameterSets(0, a, 1, b, 0.5, b, 3); // into one of its own inputs
    EXPECT_DOUBLE_EQ(0.0, b[0]);
    EXPECT_DOUBLE_EQ(5.5, b[1]);
    EXPECT_DOUBLE_EQ(11.0, b[2]);
    EXPECT_DOUBLE_EQ(30.0, b[3]) << "beyond count untouched";
}

TEST(DiagramBuilders, DerivedQuantities)
{
    KAVRIN_STRUCT r = Record(
        {.C = 0.4, .Mn = 0.7, .Si = 0.25, .Cr = 1.0, .Ni = 1.8, .Mo = 0.25, .V = 0.1, .W = 0.2, .Ti = 0.02});
    ASSERT_EQ(ResultOk, IRA_Build17(r, 0));
    EXPECT_NEAR(0.4 + 0.7 / 6 + 0.25 / 24 + 1.0 / 5 + 1.8 / 40 + 0.25 / 4 + 0.1 / 14, r.CEQ, 1e-12);
    EXPECT_NEAR(0.8 - 0.03 * 2.8 - 0.05 * 0.7 - 0.07 * 0.25 - 0.27 * 0.2, r.eutectoidCarbon, 1e-12);
    EXPECT_NEAR(0.4 + 0.7 + 0.25 + 1.0 + 1.8 + 0.25 + 0.1 + 0.2, r.alloySum, 1e-12);
    EXPECT_NEAR(1.0 + 0.25 + 0.25 / 4 + 0.1 / 2 + 0.2 + 0.02 / 2, r.crEquivalent, 1e-12);
    EXPECT_EQ(0.0, r.initialTransformed);

    // Chromium models keep a share of ferrite from the start in chromium-rich steels.
    KAVRIN_STRUCT cr = Record({.C = 0.05, .Mn = 0.5, .Si = 0.4, .Cr = 17, .Ni = 0.3}, Model51);
    ASSERT_EQ(ResultOk, IRA_Build51(cr, 0));
    EXPECT_NEAR(std::tanh((17 + 0.1 - 11.5) / 5) - 0.066 * 0.3 - (0.05 + 0.5 / 6), cr.initialTransformed,
                1e-12);
    KAVRIN_STRUCT lean = Record({.C = 0.2, .Mn = 0.5, .Cr = 12}, Model41);
    ASSERT_EQ(ResultOk, IRA_Build41(lean, 0));
    EXPECT_EQ(0.0, lean.initialTransformed) << "never below 0";
}

TEST(DiagramBuilders, BadChemistryLeavesTheCurvesUntouched)
{
    using Builder = int (*)(KAVRIN_STRUCT&, int, int);
    const Builder builders[] = {IRA_Build17, IRA_Build31, IRA_Build41, IRA_Build51, IRA_Build61};
    for (Builder build : builders) {
        for (int useGiven : {0, 1}) {
            KAVRIN_STRUCT noGrain = Record({.C = 0.2, .Mn = 0.5}, Model17, 0);
            noGrain.curves[P_S].T0 = 123;
            EXPECT_EQ(ResultBadChemistry, build(noGrain, useGiven, 0));
            EXPECT_EQ(123, noGrain.curves[P_S].T0);
            EXPECT_EQ(0.0, noGrain.curves[M_S].Tn);

            KAVRIN_STRUCT pureIron = Record({.Nb = 0.02}, Model17);
            EXPECT_EQ(ResultBadChemistry, build(pureIron, useGiven, 0));
            EXPECT_EQ(0.0, pureIron.curves[F].T0);
        }
    }
}

TEST(DiagramBuilders, Model17SelectsAndBlendsTheSets)
{
    struct Case {
        const char* what;
        Chemistry chemistry;
        double (*expectedMs)(const KAVRIN_STRUCT&);
    } const cases[] = {
        {"plain carbon, low-alloy set", {.C = 0.2, .Mn = 0.5}, LowAlloyMs},
        {"C 0.5: half high-carbon",
         {.C = 0.5, .Mn = 0.7},
         [](const KAVRIN_STRUCT& r) { return 0.5 * HighCarbonMs(r) + 0.5 * LowAlloyMs(r); }},
        {"C 0.6: high-carbon alone", {.C = 0.6, .Mn = 0.7}, HighCarbonMs},
        {"alloy sum 5: mean of low- and high-alloy",
         {.C = 0.2, .Mn = 1.0, .Si = 0.3, .Ni = 3.5},
         [](const KAVRIN_STRUCT& r) { return 0.5 * LowAlloyMs(r) + 0.5 * HighAlloyMs(r); }},
        {"alloy sum 7: high-alloy", {.C = 0.1, .Mn = 0.5, .Si = 0.4, .Ni = 6.0}, HighAlloyMs},
        {"Cr 0.5 and Mo 0.2: high-alloy replaced by low-alloy",
         {.C = 0.2, .Mn = 1.0, .Si = 0.3, .Cr = 0.5, .Ni = 2.8, .Mo = 0.2},
         LowAlloyMs},
        {"Mo 0.8: low-alloy replaced by high-alloy without W",
         {.C = 0.3, .Mn = 0.6, .Mo = 0.8, .W = 1.0},
         [](const KAVRIN_STRUCT& r) { return HighAlloyMs(r) - 0.8314362 * r.W; }},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT r = Record(c.chemistry);
        ASSERT_EQ(ResultOk, IRA_Build17(r, 0)) << c.what;
        EXPECT_NEAR(c.expectedMs(r), r.curves[M_S].T0, 1e-9) << c.what;
        const double range = 2348.4 * r.C * r.C - 2481.5 * std::pow(r.C, 3) - 188.92 * r.C + 95.333;
        EXPECT_NEAR(r.curves[M_S].T0 - range, r.curves[M_F].T0, 1e-9) << c.what;
        EXPECT_NEAR(r.curves[M_S].T0 - 0.3 * range, r.curves[M_S].Tn, 1e-9) << c.what;
        EXPECT_EQ(r.curves[M_F].T0, r.curves[M_F].Tn) << c.what;
        EXPECT_EQ(0, r.curves[M_F].isExist) << c.what;
    }

    // CEQ 0.13: the mean of the very-low-carbon-equivalent and low-alloy sets; Ac1 rows are printed.
    KAVRIN_STRUCT r = Record({.C = 0.08, .Mn = 0.3});
    ASSERT_EQ(ResultOk, IRA_Build17(r, 0));
    ASSERT_NEAR(0.13, r.CEQ, 1e-12);
    const double lowAlloyAc1 = 734.8093 - 9.035156 * 0.08 - 12.97498 * 0.3;
    const double lowCeqAc1 = 791.31 - 82.7461 * 0.08 - 30.7461 * 0.3;
    EXPECT_NEAR(0.5 * (lowAlloyAc1 + lowCeqAc1), r.Ac1, 1e-9);
}

TEST(DiagramBuilders, Model17MicroAlloyingShiftsNoseTimesOfStrainedAustenite)
{
    const Chemistry base{.C = 0.2, .Mn = 1.2, .Si = 0.3, .Al = 0.03};
    Chemistry niobium = base;
    niobium.Nb = 0.03;
    auto build = [](const Chemistry& c, double strain) {
        KAVRIN_STRUCT r = Record(c);
        r.residualStrain = strain;
        EXPECT_EQ(ResultOk, IRA_Build17(r, 0));
        return r;
    };
    const double delta = 0.5 * std::tanh(2 * (0.03 + 0.03)) * std::cbrt(0.3);
    const KAVRIN_STRUCT plain = build(base, 0.3), micro = build(niobium, 0.3);
    EXPECT_NEAR(-delta, micro.curves[F].Sn - plain.curves[F].Sn, 1e-9);
    EXPECT_NEAR(25 * delta, micro.curves[P_F].Sn - plain.curves[P_F].Sn, 1e-9);
    // Without strain, or without Nb and Ti, nothing shifts.
    EXPECT_DOUBLE_EQ(build(base, 0).curves[F].Sn, build(niobium, 0).curves[F].Sn);
    Chemistry vanadium = base;
    vanadium.V = 0.0; // V alone does not count
    EXPECT_DOUBLE_EQ(plain.curves[P_F].Sn, build(vanadium, 0.3).curves[P_F].Sn);
}

TEST(DiagramBuilders, Model17FerriteAboveTheEutectoidCarbon)
{
    // 1.8 % W lowers the eutectoid carbon to about 0.29 %.
    KAVRIN_STRUCT low = Record({.C = 0.15, .Mn = 0.5, .W = 1.8});
    ASSERT_EQ(ResultOk, IRA_Build17(low, 0));
    EXPECT_NE(0, low.curves[F].isExist);
    EXPECT_GT(low.Ac3, low.Ac1);

    KAVRIN_STRUCT high = Record({.C = 0.3, .Mn = 0.5, .W = 1.8});
    ASSERT_EQ(ResultOk, IRA_Build17(high, 0));
    ASSERT_GT(high.C, high.eutectoidCarbon);
    EXPECT_EQ(0, high.curves[F].isExist);
    EXPECT_EQ(high.Ac1, high.curves[F].T0) << "an absent ferrite curve starts at Ac1";
}

TEST(DiagramBuilders, Model61LowCarbonEquivalent)
{
    KAVRIN_STRUCT r = Record({.C = 0.04, .Mn = 0.12}, Model61);
    ASSERT_EQ(ResultOk, IRA_Build61(r, 0));
    ASSERT_NEAR(0.06, r.CEQ, 1e-12);
    EXPECT_EQ(0, r.curves[B_S].isExist);
    EXPECT_EQ(0, r.curves[B_F].isExist);
    EXPECT_EQ(r.curves[M_S].T0 - 50, r.curves[M_F].T0);

    KAVRIN_STRUCT iron = Record({.C = 0.005, .Mn = 0.03}, Model61);
    ASSERT_EQ(ResultOk, IRA_Build61(iron, 0));
    ASSERT_LT(iron.CEQ, 0.02);
    const KAVRIN_CURVE& ps = iron.curves[P_S];
    const KAVRIN_CURVE& pf = iron.curves[P_F];
    EXPECT_EQ(pf.Tn, ps.Tn);
    EXPECT_EQ(pf.Sn, ps.Sn);
    EXPECT_EQ(pf.S0, ps.S0);
}

TEST(DiagramBuilders, ChromiumModelsHaveNoFerriteAndKeepTheirMartensiteApart)
{
    struct Case {
        int model;
        Chemistry chemistry;
    } const cases[] = {
        {Model51, {.C = 0.2, .Mn = 0.5, .Si = 0.4, .Cr = 13}},
        {Model41, {.C = 0.2, .Mn = 0.5, .Si = 0.4, .Cr = 13}},
        {Model51, {.C = 0.1, .Mn = 3.0, .Si = 0.4, .Cr = 17, .Ni = 2}}, // martensite start far below −200
        {Model41, {.C = 0.1, .Mn = 3.0, .Si = 0.4, .Cr = 17, .Ni = 2}},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT r = Record(c.chemistry, c.model);
        const int code = c.model == Model41 ? IRA_Build41(r, 0) : IRA_Build51(r, 0);
        EXPECT_EQ(ResultOk, code) << c.model;
        EXPECT_EQ(0, r.curves[F].isExist) << c.model;
        EXPECT_GE(r.curves[M_S].T0, -200.0) << c.model;
        EXPECT_LE(r.curves[M_F].T0, r.curves[M_S].T0 - 50) << c.model;
        EXPECT_GE(r.curves[M_F].T0, std::min(-210.0, r.curves[M_S].T0 - 50)) << c.model;
    }
    KAVRIN_STRUCT r = Record(cases[0].chemistry, Model51);
    ASSERT_EQ(ResultOk, IRA_Build51(r, 0));
    const double ms51 = 513.3099 - 53.5519 * 0.2 - 229.3044 * 0.5 - 14.7893 * 0.4 - 11.1534 * 13;
    EXPECT_NEAR(ms51, r.curves[M_S].T0, 1e-9);
    r = Record(cases[1].chemistry, Model41);
    ASSERT_EQ(ResultOk, IRA_Build41(r, 0));
    EXPECT_NEAR(1.25 * ms51, r.curves[M_S].T0, 1e-9);
}

TEST(DiagramBuilders, EditedDiagramKeepsItsCurves)
{
    KAVRIN_STRUCT built = Record({.C = 0.2, .Mn = 0.5});
    ASSERT_EQ(ResultOk, IRA_Build17(built, 0));

    // The user's diagram: the built one with the bainite curves switched off.
    KAVRIN_STRUCT edited = Record({.C = 0.2, .Mn = 0.5});
    edited.curves = built.curves;
    edited.curves[B_S].isExist = 0;
    edited.curves[M_S].Tn = 0;
    ASSERT_EQ(ResultOk, IRA_Build17(edited, 1));
    EXPECT_EQ(0, edited.curves[B_S].isExist);
    EXPECT_EQ(0, edited.curves[B_F].isExist);
    EXPECT_EQ(built.curves[P_S].Sn, edited.curves[P_S].Sn);
    EXPECT_EQ(built.curves[M_S].Tn, edited.curves[M_S].Tn)
        << "model 17 sets the auxiliary martensite temperature";
    EXPECT_EQ(built.CEQ, edited.CEQ);
}

TEST(DiagramBuilders, Model31AnswersTheCodeOfTheDiagramCheck)
{
    KAVRIN_STRUCT built = Record({.C = 0.8, .Mn = 0.7, .Si = 0.2}, Model31);
    ASSERT_EQ(ResultOk, IRA_Build31(built, 0));
    EXPECT_EQ(built.curves[M_S].T0 - 50, built.curves[M_F].T0);

    // An edited diagram whose martensite finish lies above its start is rejected.
    KAVRIN_STRUCT edited = built;
    edited.curves[M_F].T0 = edited.curves[M_S].T0 + 10;
    EXPECT_EQ(ResultTopCurveOrder, IRA_Build31(edited, 1, 0));
}

} // namespace
