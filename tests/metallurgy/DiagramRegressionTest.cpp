// Regression of the diagram parameters: the printed rows of every set and the corrections for boron,
// molybdenum, strain and grain size.

#include "metallurgy/DiagramRegression.h"
#include "metallurgy/DiagramCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

KAVRIN_STRUCT Steel(double C, double Mn, double Si = 0, double Cr = 0, double Ni = 0, double Mo = 0,
                    double V = 0, double W = 0)
{
    KAVRIN_STRUCT r;
    r.C = C;
    r.Mn = Mn;
    r.Si = Si;
    r.Cr = Cr;
    r.Ni = Ni;
    r.Mo = Mo;
    r.V = V;
    r.W = W;
    r.grainSize = 20;
    r.CEQ = C + Mn / 6 + Si / 24 + Cr / 5 + Ni / 40 + Mo / 4 + V / 14;
    return r;
}

TEST(DiagramRegression, LowAlloyOfAPlainCarbonSteel)
{
    const KAVRIN_STRUCT r = Steel(0.2, 0.5);
    IRA_PARAMS P{};
    EXPECT_EQ(0, RegressionLowAlloy(P, r));
    EXPECT_NEAR(726.5147788, P[IRA_AC1], 1e-9);
    EXPECT_NEAR(416.888935, P[IRA_MS], 1e-9);
    EXPECT_NEAR(912.0868 - 272.5459 * 0.2 - 17.82361 * 0.5, P[IRA_AC3], 1e-9);
    // Nose temperatures carry the grain factor, nose times the grain term of their rows.
    const double g = 1.18 / std::pow(20.0, 0.03);
    EXPECT_NEAR(g * (654.8233 - 159.7549 * 0.2 - 32.70233 * 0.5), P[IRA_F_NOSE_T], 1e-9);
    EXPECT_NEAR(-3.706509 + 3.156199 * 0.2 + 1.918766 * 0.5 + 0.01 * 20, P[IRA_F_NOSE_S], 1e-9);
    EXPECT_NEAR(0.438664 - 2.058563 * 0.2 + 1.946679 * 0.5 + 0.007 * 20, P[IRA_PS_NOSE_S], 1e-9);
    // The pearlite finish is a continuous-cooling time turned isothermal.
    const double finish = 0.865007 - 0.7487488 * 0.2 + 2.873824 * 0.5 + 0.005 * 20;
    EXPECT_NEAR(finish * ARA_IRA_Sn(finish, kavrin::P_F), P[IRA_PF_NOSE_S], 1e-9);
    EXPECT_EQ(0.0, P[IRA_MF]) << "not computed by this set";
}

TEST(DiagramRegression, PrintedRowsOfTheOtherSets)
{
    const KAVRIN_STRUCT r = Steel(0.6, 0.8, 0.3, 1.2, 0.4, 0.3, 0.1, 0.5);
    const double C = r.C, Mn = r.Mn, Si = r.Si, Cr = r.Cr, Ni = r.Ni, Mo = r.Mo, V = r.V, W = r.W;
    IRA_PARAMS low{}, high{}, carbon{}, ceq{}, cr41{}, cr51{};
    RegressionLowAlloy(low, r);
    const IRA_PARAMS lowBefore = low;
    EXPECT_EQ(0, RegressionHighAlloy(high, low, r));
    EXPECT_EQ(lowBefore, low) << "0.3 % Mo does not touch the low-alloy set";
    EXPECT_EQ(0, RegressionHighCarbon(carbon, r));
    EXPECT_EQ(0, RegressionLowCeq(ceq, r));
    EXPECT_EQ(0, RegressionChromium41(cr41, r));
    EXPECT_EQ(0, RegressionChromium51(cr51, r));

    EXPECT_NEAR(755.8787 - 8.779297 * C - 29.64996 * Mn + 20.98029 * Si + 4.303882 * Cr - 18.20917 * Ni +
                    20.53723 * Mo + 55.96622 * V + 5.869431 * W,
                high[IRA_AC1], 1e-9);
    EXPECT_NEAR(504.7672 - 336.4849 * C - 24.70026 * Mn - 13.5137 * Si - 7.693252 * Cr - 19.0927 * Ni -
                    16.85875 * Mo - 59.34008 * V + 0.8314362 * W,
                high[IRA_MS], 1e-9);
    EXPECT_NEAR(912.086 - 272.54 * C - 17.82 * Mn + 35.41 * Si - 16.38 * Cr - 16.208 * Ni + 23.718 * Mo +
                    106.01 * V,
                carbon[IRA_AC3], 1e-9);
    EXPECT_NEAR(433.111 - 208.71 * C - 48.87 * Mn - 0.19 * Si - 3.96 * Cr - 21.02 * Ni - 14.99 * Mo +
                    34.57 * V - 3.22 * W,
                carbon[IRA_MS], 1e-9);
    EXPECT_NEAR(791.31 - 82.7461 * C - 30.7461 * Mn + 3.4289 * Si + 1.7454 * Cr - 25.93 * Ni - 7.958 * Mo +
                    47.858 * V,
                ceq[IRA_AC1], 1e-9);
    for (int k : {IRA_BS_NOSE_S, IRA_BS_REFERENCE_S, IRA_BF_NOSE_T, IRA_BF_NOSE_S})
        EXPECT_EQ(0.0, ceq[k]) << "P" << k;
    EXPECT_NEAR(low[IRA_BS_NOSE_T], ceq[IRA_BS_NOSE_T], 1e-9) << "bainite rows of the low-alloy set";
    EXPECT_NEAR(low[IRA_BF_REFERENCE_S], ceq[IRA_BF_REFERENCE_S], 1e-9);

    const double ms41 = 513.3099 - 53.5519 * C - 229.3044 * Mn - 14.7893 * Si - 11.1534 * Cr - 32.0312 * Ni -
                        55.4982 * Mo - 9.9954 * V + 33.1429 * W;
    EXPECT_NEAR(ms41, cr41[IRA_MS], 1e-9);
    EXPECT_NEAR(ms41 + (55.4982 - 27.7491) * Mo + (11.1429 - 33.1429) * W, cr51[IRA_MS], 1e-9);
    const double mf = 419.7643 - 11.2668 * C - 68.5992 * Mn - 47.8441 * Si - 15.0425 * Cr - 31.9426 * Ni -
                      72.0948 * Mo + 19.7531 * V + 19.3172 * W;
    for (const IRA_PARAMS* set : {&cr41, &cr51}) {
        EXPECT_NEAR(mf, (*set)[IRA_MF], 1e-9);
        EXPECT_EQ(0.0, (*set)[IRA_F_NOSE_T]);
        EXPECT_EQ(0.0, (*set)[IRA_F_NOSE_S]);
    }
    for (int k = 0; k < IRA_PARAM_COUNT; ++k) {
        if (k != IRA_MS) {
            EXPECT_EQ(cr41[k], cr51[k]) << "P" << k;
        }
    }
}

TEST(DiagramRegression, BoronLengthensTheFerriteNose)
{
    const KAVRIN_STRUCT plain = Steel(0.3, 1.0, 0.2);
    KAVRIN_STRUCT boron = plain;
    boron.B = 0.003;
    IRA_PARAMS a{}, b{}, unused{};
    RegressionLowAlloy(a, plain);
    RegressionLowAlloy(b, boron);
    EXPECT_NEAR(1.2, b[IRA_F_NOSE_S] - a[IRA_F_NOSE_S], 1e-12);
    RegressionHighAlloy(a, unused, plain);
    RegressionHighAlloy(b, unused, boron);
    EXPECT_NEAR(1.2, b[IRA_F_NOSE_S] - a[IRA_F_NOSE_S], 1e-12);
}

TEST(DiagramRegression, StrainTerms)
{
    // With CEQ = 4 the strain term of the low-alloy ferrite nose vanishes (CEQ/2 − 2 = 0).
    KAVRIN_STRUCT r = Steel(0.2, 0.5);
    r.CEQ = 4;
    KAVRIN_STRUCT strained = r;
    strained.residualStrain = 0.2;
    IRA_PARAMS a{}, b{};
    RegressionLowAlloy(a, r);
    RegressionLowAlloy(b, strained);
    EXPECT_DOUBLE_EQ(a[IRA_F_NOSE_S], b[IRA_F_NOSE_S]);
    EXPECT_NEAR((4.0 / 2 - 1.5) * 0.2, b[IRA_PF_NOSE_S] - a[IRA_PF_NOSE_S], 1e-12);
    // The grain factor grows with strain as e^(0.12·ε).
    EXPECT_NEAR(std::exp(0.12 * 0.2), b[IRA_F_NOSE_T] / a[IRA_F_NOSE_T], 1e-12);

    // Without strain nothing of it acts, whatever the set.
    KAVRIN_STRUCT microAlloyed = Steel(0.05, 0.3);
    microAlloyed.Nb = 0.03;
    IRA_PARAMS c{}, d{};
    RegressionLowCeq(c, microAlloyed);
    microAlloyed.Nb = 0;
    RegressionLowCeq(d, microAlloyed);
    EXPECT_EQ(c, d);
}

TEST(DiagramRegression, GrainOfOneMicrometreRaisesNoseTemperaturesBy118Percent)
{
    KAVRIN_STRUCT r = Steel(0.2, 0.5, 0, 0.5);
    r.grainSize = 1;
    IRA_PARAMS P{};
    RegressionLowAlloy(P, r);
    // The chromium term of the nose temperatures is cut to one tenth.
    EXPECT_NEAR(1.18 * (654.8233 - 159.7549 * 0.2 - 32.70233 * 0.5 + 0.1 * 31.31473 * 0.5), P[IRA_F_NOSE_T],
                1e-9);
    EXPECT_NEAR(1.18 * (518.724 - 1.011719 * 0.2 + 18.51733 * 0.5 + 0.1 * 76.8379 * 0.5), P[IRA_PS_NOSE_T],
                1e-9);
    EXPECT_NEAR(1.18 * (501.8236 + 47.57277 * 0.2 + 27.18909 * 0.5 + 0.1 * 75.95537 * 0.5), P[IRA_PF_NOSE_T],
                1e-9);
}

TEST(DiagramRegression, MuchMolybdenumReplacesTheLowAlloySet)
{
    const KAVRIN_STRUCT r = Steel(0.3, 0.6, 0.3, 0.3, 0.5, 0.8, 0.1, 1.5);
    IRA_PARAMS low{}, high{};
    RegressionLowAlloy(low, r);
    RegressionHighAlloy(high, low, r);
    EXPECT_NEAR(high[IRA_AC1] - 5.869431 * r.W, low[IRA_AC1], 1e-9);
    EXPECT_NEAR(high[IRA_MS] - 0.8314362 * r.W, low[IRA_MS], 1e-9);
    EXPECT_EQ(0.0, low[IRA_MF]);
}

TEST(DiagramRegression, PearliteFinishKeptBehindTheStart)
{
    // Vanadium shortens the pearlite finish below the start: it becomes 1.2 times the start.
    const KAVRIN_STRUCT r = Steel(0.2, 0.5, 0, 0, 0, 0, 1.0);
    IRA_PARAMS P{};
    RegressionLowAlloy(P, r);
    EXPECT_NEAR(0.438664 - 2.058563 * 0.2 + 1.946679 * 0.5 + 0.3852978 + 0.007 * 20, P[IRA_PS_NOSE_S], 1e-9);
    EXPECT_DOUBLE_EQ(1.2 * P[IRA_PS_NOSE_S], P[IRA_PF_NOSE_S]);
}

} // namespace
