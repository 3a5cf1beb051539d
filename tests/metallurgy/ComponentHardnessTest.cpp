// Hardness of the structural components: base values of the four families, the refinement of the
// component that forms in an interval, the corrections and the ferrite grain size.

#include "metallurgy/ComponentHardness.h"
#include "metallurgy/DiagramCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;

constexpr int kAustenite = 7; // an area without refinement

struct Steel {
    double C = 0, Mn = 0, Si = 0, Cr = 0, Ni = 0, Mo = 0, V = 0, W = 0;
};

KAVRIN_STRUCT Record(const Steel& s)
{
    KAVRIN_STRUCT r;
    r.C = s.C;
    r.Mn = s.Mn;
    r.Si = s.Si;
    r.Cr = s.Cr;
    r.Ni = s.Ni;
    r.Mo = s.Mo;
    r.V = s.V;
    r.W = s.W;
    r.grainSize = 20;
    r.CEQ = s.C + s.Mn / 6 + s.Si / 24 + s.Cr / 5 + s.Ni / 40 + s.Mo / 4 + s.V / 14;
    r.alloySum = s.C + s.Mn + s.Si + s.Cr + s.Ni + s.Mo + s.V + s.W;
    r.HvFeCorr = r.HvPeCorr = r.HvBaCorr = r.HvMaCorr = 1;
    return r;
}

KAVRIN_CURVE Curve(double T0, double Tn, double S0, double Sn, double Thorni, double Sdolni)
{
    KAVRIN_CURVE c;
    c.T0 = T0;
    c.Tn = Tn;
    c.S0 = S0;
    c.Sn = Sn;
    c.S0B = Sn + 1;
    c.isExist = 1;
    c.Thorni = Thorni;
    c.Shorni = S0;
    c.Sdolni = Sdolni;
    return c;
}

// A completed diagram: ferrite, pearlite and bainite start curves with known end points.
void SetDiagram(KAVRIN_STRUCT& r)
{
    r.curves[F] = Curve(820, 640, 8, 1.0, 820, 1.3);
    r.curves[P_S] = Curve(720, 580, 9, 1.5, 720, 2.0);
    r.curves[P_F] = Curve(720, 560, 11, 3.0, 720, 4.0);
    r.curves[B_S] = Curve(600, 450, 8, 0.5, 600, 1.0);
    r.curves[B_F] = Curve(550, 420, 10, 2.0, 550, 5.0);
}

void ExpectHardness(const KAVRIN_HARDNESS& expected, const KAVRIN_HARDNESS& actual, const char* what)
{
    const char* names[] = {"ferrite", "pearlite", "martensite", "bainite", "austenite"};
    for (int i = 0; i < HARD_COUNT; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-6) << what << ", " << names[i];
}

TEST(ComponentHardness, BaseValuesOfHighCarbonEquivalent)
{
    struct Case {
        const char* what;
        Steel steel;
        KAVRIN_HARDNESS expected;
    } const cases[] = {
        {"alloy sum 3.65",
         {0.4, 1.2, 0.6, 0.9, 0.3, 0.2, 0.05},
         {164.968411, 284.3835708, 717.3105372, 496.2874673, 147.434019}},
        {"alloy sum 5.3, blended",
         {0.3, 1.0, 0.3, 1.5, 1.8, 0.4, 0.0},
         {141.7555691, 272.9230888, 660.8607536, 401.1502545, 141.7555691}},
        {"alloy sum 7.85, high-alloy values",
         {0.25, 0.6, 0.4, 2.0, 4.0, 0.5, 0.1},
         {194.296559, 225.0809475, 602.8610147, 406.400508, 149.9785602}},
    };
    for (const Case& c : cases) {
        KAVRIN_HARDNESS h{};
        EXPECT_EQ(0, HardnessHighCeq(Record(c.steel), {0, 0, kAustenite}, h));
        ExpectHardness(c.expected, h, c.what);
    }
}

TEST(ComponentHardness, BaseValuesOfHighCarbon)
{
    struct Case {
        const char* what;
        Steel steel;
        KAVRIN_HARDNESS expected;
    } const cases[] = {
        {"eutectoid",
         {0.8, 0.7, 0.25, 0.1, 0.05, 0.02},
         {188, 340.5138854, 739.9606528, 386.5019538, 149.14223}},
        {"alloy sum 5.1, blended",
         {0.9, 0.5, 0.3, 1.5, 1.5, 0.3, 0.1},
         {188, 298.4871685, 704.0321673, 427.6264379, 156.3866106}},
        {"alloy sum 8.2",
         {1.0, 0.4, 0.3, 4.0, 0.5, 0.5, 0.5, 1.0},
         {188, 302.5573502, 727.4565321, 432.1460502, 163.5167385}},
    };
    for (const Case& c : cases) {
        KAVRIN_HARDNESS h{};
        EXPECT_EQ(0, HardnessHighCarbon(Record(c.steel), {0, 0, kAustenite}, h));
        ExpectHardness(c.expected, h, c.what);
    }
}

TEST(ComponentHardness, LowCarbonEquivalentFromTheFerriteStrength)
{
    KAVRIN_STRUCT r = Record({0.05, 0.3, 0.02});
    r.Al = 0.03;
    r.N = 0.005;
    r.startT = 650;
    r.finishT = 600;
    r.ferriteGrainSize = 12;
    KAVRIN_HARDNESS h{};
    EXPECT_EQ(0, HardnessLowCeq(r, {0, 0, kAustenite}, h));
    ExpectHardness({106.67937, 137.9655, 117.10808, 93.68646399, 106.67937}, h, "12 µm ferrite");

    // Without ferrite the grain size is 0: the finest grain of the formula, 5 µm, stands in.
    r.ferriteGrainSize = 0;
    EXPECT_EQ(0, HardnessLowCeq(r, {0, 0, kAustenite}, h));
    ExpectHardness({124.0760883, 137.9655, 128.7058922, 102.9647138, 113.9000078}, h, "no ferrite");
}

TEST(ComponentHardness, ChromiumDependsOnlyOnTheCarbonEquivalent)
{
    KAVRIN_STRUCT a = Record({0.2, 0.5, 0.4, 13});
    KAVRIN_STRUCT b = Record({0.1, 1.1, 0.1, 13.25, 2.0});
    b.CEQ = a.CEQ;
    KAVRIN_HARDNESS ha{}, hb{};
    HardnessChromium(a, {0, 0, kAustenite}, ha);
    HardnessChromium(b, {0, 0, kAustenite}, hb);
    ExpectHardness(ha, hb, "same CEQ");
    const double x = std::pow(a.CEQ, 0.12), y = std::pow(a.CEQ, 0.2);
    ExpectHardness({185 * x, 260 * y, 450 * y, 380 * y, 150 * x}, ha, "chromium");
}

TEST(ComponentHardness, AusteniteIsLimitedByTheCarbonEquivalent)
{
    KAVRIN_STRUCT r = Record({0.1, 0.6});
    r.CEQ = 0.2;
    r.ferriteGrainSize = 3;
    KAVRIN_HARDNESS h{};
    using Family = int (*)(const KAVRIN_STRUCT&, const KAVRIN_HARDNESS_SPAN&, KAVRIN_HARDNESS&);
    for (Family family : {HardnessHighCeq, HardnessLowCeq, HardnessHighCarbon, HardnessChromium}) {
        family(r, {0, 0, kAustenite}, h);
        EXPECT_LE(h[HARD_A], 123.6559046);
    }
}

TEST(ComponentHardness, FerriteRefinedByItsPlaceOnTheStartCurve)
{
    KAVRIN_STRUCT r = Record({0.2, 0.8, 0.3});
    SetDiagram(r);
    KAVRIN_HARDNESS base{}, h{};
    HardnessHighCeq(r, {0, 0, kAustenite}, base);

    // At the nose the ferrite takes the pearlite value.
    const double nose = r.curves[F].Sn;
    HardnessHighCeq(r, {nose - 0.5, nose + 0.5, AREA_FERRITE}, h);
    EXPECT_NEAR(base[HARD_P], h[HARD_F], 1e-9);
    // At the upper end point it is 0.7 ferrite + 0.3 austenite.
    const double top = CurveLnTime(r.curves[F], r.curves[F].Thorni);
    HardnessHighCeq(r, {top - 1, top + 1, AREA_FERRITE}, h);
    EXPECT_NEAR(0.7 * base[HARD_F] + 0.3 * base[HARD_A], h[HARD_F], 1e-9);
    // Half-way in temperature, half-way in hardness.
    const double middle = CurveLnTime(r.curves[F], 730);
    HardnessHighCeq(r, {middle, middle, AREA_FERRITE}, h);
    EXPECT_NEAR(base[HARD_P] + 0.5 * (0.7 * base[HARD_F] + 0.3 * base[HARD_A] - base[HARD_P]), h[HARD_F],
                1e-9);
    // Only the forming component changes.
    EXPECT_EQ(base[HARD_P], h[HARD_P]);
    EXPECT_EQ(base[HARD_M], h[HARD_M]);

    // An interval before the nose time counts as at the nose.
    HardnessHighCeq(r, {nose - 2, nose - 1, AREA_FERRITE}, h);
    EXPECT_NEAR(base[HARD_P], h[HARD_F], 1e-9);
}

TEST(ComponentHardness, PearliteAndBainiteRefinement)
{
    KAVRIN_STRUCT r = Record({0.2, 0.8, 0.3});
    SetDiagram(r);
    KAVRIN_HARDNESS base{}, h{};
    const double pearliteTop = CurveLnTime(r.curves[P_S], 720);
    const double bainiteNose = r.curves[B_S].Sn;

    HardnessHighCeq(r, {0, 0, kAustenite}, base);
    HardnessHighCeq(r, {pearliteTop, pearliteTop, AREA_PEARLITE}, h);
    EXPECT_NEAR(1.2 * base[HARD_F], h[HARD_P], 1e-9);
    HardnessHighCeq(r, {bainiteNose, bainiteNose, AREA_BAINITE}, h);
    EXPECT_NEAR(0.8 * base[HARD_M], h[HARD_B], 1e-9);

    HardnessLowCeq(r, {0, 0, kAustenite}, base);
    HardnessLowCeq(r, {bainiteNose, bainiteNose, AREA_BAINITE}, h);
    EXPECT_NEAR(base[HARD_B], h[HARD_B], 1e-9) << "the low family keeps its bainite value at the nose";
    HardnessHighCarbon(r, {0, 0, kAustenite}, base);
    HardnessHighCarbon(r, {bainiteNose, bainiteNose, AREA_BAINITE}, h);
    EXPECT_NEAR(0.8 * base[HARD_M], h[HARD_B], 1e-9);
}

TEST(ComponentHardness, MartensiteRefinedByTime)
{
    KAVRIN_STRUCT r = Record({0.4, 1.2, 0.6, 0.9, 0.3, 0.2, 0.05});
    SetDiagram(r);
    KAVRIN_HARDNESS base{}, h{};
    HardnessHighCeq(r, {0, 0, kAustenite}, base);
    const double HM = base[HARD_M], M2 = 0.4 * base[HARD_B] + 0.6 * HM;
    // Limits: the lower ends of the bainite start (1.0) and finish (5.0).
    struct Case {
        double L;
        double expected;
    } const cases[] = {
        {std::log(0.01) - 0.5, 1.05 * HM},                    // before 0.01 s
        {std::log(0.01), 1.05 * HM},                          // at 0.01 s
        {0.5 * (std::log(0.01) + 1.0), HM + 0.05 * HM * 0.5}, // towards the lower end
        {1.0, HM},                                            // at the lower end
        {3.0, HM + 0.5 * (M2 - HM)},                          // half-way
        {6.0, M2},                                            // beyond the upper end
    };
    for (const Case& c : cases) {
        for (int area : {AREA_MARTENSITE, AREA_BELOW_MF}) {
            HardnessHighCeq(r, {c.L, c.L, area}, h);
            EXPECT_NEAR(c.expected, h[HARD_M], 1e-9) << "L " << c.L << " area " << area;
        }
    }
    // Without bainite curves the pearlite ends (2.0 and 4.0) are the limits.
    r.curves[B_S].isExist = r.curves[B_F].isExist = 0;
    HardnessHighCeq(r, {3.0, 3.0, AREA_MARTENSITE}, h);
    EXPECT_NEAR(HM + 0.5 * (M2 - HM), h[HARD_M], 1e-9);
    // Without any diffusional start curve nothing is refined.
    r.curves[P_S].isExist = r.curves[F].isExist = 0;
    HardnessHighCeq(r, {-10, -10, AREA_MARTENSITE}, h);
    EXPECT_NEAR(HM, h[HARD_M], 1e-9);
    // The low family does not refine below the martensite finish line.
    SetDiagram(r);
    HardnessLowCeq(r, {0, 0, kAustenite}, base);
    HardnessLowCeq(r, {-10, -10, AREA_BELOW_MF}, h);
    EXPECT_EQ(base[HARD_M], h[HARD_M]);
}

TEST(ComponentHardness, CorrectionFactorsLeaveAusteniteAlone)
{
    KAVRIN_STRUCT r = Record({0.4, 1.2, 0.6, 0.9, 0.3, 0.2, 0.05});
    KAVRIN_HARDNESS plain{}, corrected{};
    HardnessHighCeq(r, {0, 0, kAustenite}, plain);
    r.HvFeCorr = 1.1;
    r.HvPeCorr = 1.2;
    r.HvBaCorr = 0.9;
    r.HvMaCorr = 0.8;
    HardnessHighCeq(r, {0, 0, kAustenite}, corrected);
    ExpectHardness(
        {1.1 * plain[HARD_F], 1.2 * plain[HARD_P], 0.8 * plain[HARD_M], 0.9 * plain[HARD_B], plain[HARD_A]},
        corrected, "corrected");
}

TEST(ComponentHardness, FerriteGrainSizeFromTheCoolingRate)
{
    KAVRIN_STRUCT r;
    r.grainSize = 30;
    EXPECT_NEAR(7.5487207664393, FerriteGrainSizeByRate(r, 10), 1e-9);
    EXPECT_NEAR(116.91584174590955, FerriteGrainSizeByRate(r, 0), 1e-9);
    EXPECT_NEAR(116.91584174590955, FerriteGrainSizeByRate(r, -5), 1e-9);
}

} // namespace
