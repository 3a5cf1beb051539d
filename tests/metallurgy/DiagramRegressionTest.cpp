// Regression of the diagram parameters: the printed rows of every set and the corrections for boron,
// molybdenum, strain and grain size.

#include "metallurgy/DiagramRegression.h"
#include "metallurgy/DiagramBuilders.h"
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

// The regression sets that are not the model's reference set were fitted to published transformation
// data of representative steels (metallurgy/README.md): Andrews' critical temperatures and martensite
// start, the 1 % and 99 % isothermal nose positions of the Kirkaldy-type kinetics of Li et al. (1998)
// at ASTM grain size 8 (20 µm), and data-sheet values of the 13 % chromium steels. The built diagrams
// must agree within the tolerance the fit reached.
struct Published {
    const char* steel;
    int model;
    double C, Mn, Si, Cr, Ni;
    int curve;     // nose of this curve
    double Tn, Sn; // published nose temperature and ln time (0: not checked)
    double Ac1, Ac3, Ms;
    double dT, dS; // tolerances reached
};

KAVRIN_STRUCT Build(const Published& p)
{
    KAVRIN_STRUCT r;
    r.modelType = p.model;
    r.C = p.C;
    r.Mn = p.Mn;
    r.Si = p.Si;
    r.Cr = p.Cr;
    r.Ni = p.Ni;
    r.grainSize = 20;
    int code = -1;
    switch (p.model) {
    case kavrin::Model17:
        code = IRA_Build17(r, 0);
        break;
    case kavrin::Model31:
        code = IRA_Build31(r, 0);
        break;
    case kavrin::Model41:
        code = IRA_Build41(r, 0);
        break;
    case kavrin::Model51:
        code = IRA_Build51(r, 0);
        break;
    case kavrin::Model61:
        code = IRA_Build61(r, 0);
        break;
    }
    EXPECT_EQ(kavrin::ResultOk, code) << p.steel;
    return r;
}

TEST(DiagramRegression, BuiltDiagramsAgreeWithPublishedTransformationData)
{
    using namespace kavrin;
    const Published cases[] = {
        // High-carbon set (model 31): pearlite start and finish noses, Ac1 of Andrews.
        {"1060", Model31, 0.6, 0.75, 0.25, 0, 0, P_S, 568.8, -1.09, 722.2, 0, 0, 3, 0.15},
        {"1060 finish", Model31, 0.6, 0.75, 0.25, 0, 0, P_F, 568.8, 1.83, 0, 0, 0, 3, 0.15},
        {"1070", Model31, 0.7, 0.75, 0.25, 0, 0, P_S, 568.8, -0.68, 722.2, 0, 0, 3, 0.15},
        {"1080", Model31, 0.8, 0.75, 0.25, 0, 0, P_S, 568.8, -0.27, 722.2, 0, 0, 3, 0.15},
        {"1080 finish", Model31, 0.8, 0.75, 0.25, 0, 0, P_F, 568.8, 2.66, 0, 0, 0, 3, 0.15},
        {"1086", Model31, 0.86, 0.4, 0.25, 0, 0, P_S, 571.5, -1.62, 726.0, 0, 0, 3, 0.15},
        {"1095", Model31, 0.95, 0.4, 0.25, 0, 0, P_S, 571.5, -1.25, 726.0, 0, 0, 3, 0.15},
        {"52100", Model31, 1.0, 0.35, 0.25, 1.45, 0, P_S, 589.5, 3.09, 751.0, 0, 0, 3, 0.15},
        {"52100 finish", Model31, 1.0, 0.35, 0.25, 1.45, 0, P_F, 589.5, 6.02, 0, 0, 0, 3, 0.15},
        {"5160", Model31, 0.6, 0.85, 0.25, 0.8, 0, P_S, 577.7, 1.77, 734.7, 0, 0, 3, 0.2},
        // Very-low-carbon-equivalent set: ferrite nose, Ac3 and Ms of Andrews.
        {"0.02 C", Model61, 0.02, 0.15, 0.01, 0, 0, F, 681.7, -4.50, 0, 881.7, 526.0, 5, 0.35},
        {"0.04 C", Model61, 0.04, 0.25, 0.02, 0, 0, F, 671.3, -3.97, 0, 870.3, 514.5, 5, 0.35},
        {"0.06 C", Model17, 0.06, 0.2, 0.03, 0, 0, F, 666.1, -3.82, 0, 861.6, 507.5, 5, 0.35},
        // High-alloy set (model 17): ferrite and bainite noses, Ac3 of Andrews and of X20Cr13's data sheet.
        {"0.2C-5.5Ni", Model17, 0.2, 0.6, 0.3, 0, 5.5, F, 576.5, 6.18, 0, 749.0, 0, 15, 1.3},
        {"0.2C-5.5Ni bainite", Model17, 0.2, 0.6, 0.3, 0, 5.5, B_S, 446.9, 2.06, 0, 0, 0, 15, 1.3},
        {"0.3C-1.5Cr-4Ni", Model17, 0.3, 0.5, 0.3, 1.5, 4.0, F, 568.4, 9.22, 0, 751.4, 0, 15, 1.3},
        {"0.3C-1.5Cr-4Ni bainite", Model17, 0.3, 0.5, 0.3, 1.5, 4.0, B_S, 421.6, 4.37, 0, 0, 0, 15, 1.3},
        {"X20Cr13", Model17, 0.2, 0.5, 0.4, 13, 0, -1, 0, 0, 0, 850, 0, 3, 0},
        // Chromium sets: data sheets of X20Cr13 and X30Cr13.
        {"X20Cr13, model 51", Model51, 0.2, 0.5, 0.4, 13, 0, -1, 0, 0, 790, 0, 240, 5, 0},
        {"X20Cr13, model 41", Model41, 0.2, 0.5, 0.4, 13, 0, -1, 0, 0, 790, 0, 0, 5, 0},
        {"X30Cr13, model 51", Model51, 0.3, 0.5, 0.4, 13, 0, -1, 0, 0, 785, 0, 0, 5, 0},
    };
    for (const Published& p : cases) {
        SCOPED_TRACE(p.steel);
        const KAVRIN_STRUCT r = Build(p);
        if (p.curve >= 0) {
            EXPECT_NE(0, r.curves[p.curve].isExist);
            EXPECT_NEAR(p.Tn, r.curves[p.curve].Tn, p.dT);
            EXPECT_NEAR(p.Sn, r.curves[p.curve].Sn, p.dS);
        }
        if (p.Ac1 != 0) {
            EXPECT_NEAR(p.Ac1, r.Ac1, std::max(0.5, 0.1 * p.dT));
        }
        if (p.Ac3 != 0) {
            EXPECT_NEAR(p.Ac3, std::max(r.Ac3, r.curves[kavrin::F].T0), 5);
        }
        if (p.Ms != 0) {
            EXPECT_NEAR(p.Ms, r.curves[M_S].T0, 5);
        }
    }

    // Ac3 of the chromium sets, which never build a ferrite curve.
    for (auto [C, Ac3] : {std::pair{0.2, 850.0}, std::pair{0.3, 885.0}}) {
        KAVRIN_STRUCT r;
        r.C = C;
        r.Mn = 0.5;
        r.Si = 0.4;
        r.Cr = 13;
        r.grainSize = 20;
        IRA_PARAMS a{}, b{};
        RegressionChromium41(a, r);
        RegressionChromium51(b, r);
        EXPECT_NEAR(Ac3, a[IRA_AC3], 0.5) << C;
        EXPECT_EQ(a[IRA_AC3], b[IRA_AC3]);
    }
}

} // namespace
