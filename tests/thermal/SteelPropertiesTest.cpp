// Thermophysical properties and flow stress: the dispatch by material type, the fixed sets, the
// carbon-steel tables and their branches, the flow-stress regression and its worked figures.

#include "thermal/SteelProperties.h"
#include "thermal/HeatConduction.h"

#include "materials/ChemCompos.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

SChemContents Chemistry(double C, double Mn, double Si, double Cr = 0, double Ni = 0)
{
    SChemContents chem;
    chem.C = C;
    chem.Mn = Mn;
    chem.Si = Si;
    chem.Cr = Cr;
    chem.Ni = Ni;
    return chem;
}

double At(const double* T, const double* v, int count, double x)
{
    return InterpolateTable(T, v, x, count);
}

} // namespace

TEST(SteelProperties, DispatchByTypeCode)
{
    struct Case {
        int type;
        bool known;
    };
    const Case cases[] = {{101, true},  {105, true}, {106, false}, {110, true},  {111, true},  {112, false},
                          {120, true},  {130, true}, {138, true},  {139, false}, {140, true},  {141, true},
                          {142, false}, {201, true}, {202, false}, {301, true},  {303, true},  {304, false},
                          {401, true},  {402, true}, {501, true},  {502, true},  {503, false}, {-1, false}};
    for (const Case& c : cases) {
        SThermophysicalProperties p;
        p.A = 42; // an earlier material's value
        EXPECT_EQ(FillThermophysicalProperties(p, Chemistry(0.2, 0.5, 0.2), c.type), c.known ? 1 : 0)
            << c.type;
        EXPECT_EQ(HasThermophysicalProperties(c.type), c.known) << c.type;
        if (!c.known) {
            EXPECT_EQ(p.A, 42) << c.type << ": a failure leaves the tables alone";
        }
    }
}

TEST(SteelProperties, StainlessSetStartsAt100AndHoldsBelow)
{
    SThermophysicalProperties p;
    ASSERT_EQ(FillThermophysicalProperties(p, Chemistry(0.05, 1.5, 0.5, 18, 9), 301), 1);
    EXPECT_EQ(p.heatCapacityCount, 23);
    EXPECT_EQ(p.densityCount, 23);
    EXPECT_EQ(p.conductivityCount, 23);
    EXPECT_EQ(p.heatCapacityT[0], 100);
    EXPECT_EQ(p.conductivityT[22], 1200);
    EXPECT_EQ(p.heatCapacity[0], 510.5);
    EXPECT_EQ(p.density[0], 7886);
    EXPECT_EQ(p.conductivity[0], 27.6);
    // Below 100 °C the solver holds the first values.
    EXPECT_EQ(At(p.heatCapacityT.data(), p.heatCapacity.data(), 23, 20), 510.5);
    EXPECT_EQ(At(p.densityT.data(), p.density.data(), 23, -50), 7886);
    EXPECT_EQ(p.A, 5.951538e9);
    EXPECT_EQ(p.m[0], -0.00345);
    EXPECT_EQ(p.m[3], 6e-05);
    EXPECT_EQ(p.m[8], 0.0);
    EXPECT_EQ(p.contents[4], 9); // Ni in the property order
}

TEST(SteelProperties, FixedSetsOfTheOtherMaterials)
{
    struct Case {
        int type, rows;
        double T0, c0, rho0, lambda0, Tlast, lambdaLast, A;
    };
    const Case cases[] = {
        {201, 23, 100, 410.1, 8667, 25.9, 1200, 29.3, 3.0608591e9},
        {401, 11, 20, 435, 8230, 11.4, 1000, 27.1, 3.5622903e11},
        {402, 11, 21, 410, 8440, 9.9, 982, 25.3, 3.5622903e11},
        {501, 2, 20, 540, 4510, 16.3, 1200, 16.3, 1.671068e10},
        {502, 2, 20, 586, 4420, 6.6, 1200, 6.6, 1.671068e10},
    };
    for (const Case& c : cases) {
        SThermophysicalProperties p;
        ASSERT_EQ(FillThermophysicalProperties(p, Chemistry(0, 0, 0), c.type), 1) << c.type;
        EXPECT_EQ(p.heatCapacityCount, c.rows) << c.type;
        EXPECT_EQ(p.heatCapacityT[0], c.T0) << c.type;
        EXPECT_EQ(p.heatCapacity[0], c.c0) << c.type;
        EXPECT_EQ(p.density[0], c.rho0) << c.type;
        EXPECT_EQ(p.conductivity[0], c.lambda0) << c.type;
        EXPECT_EQ(p.conductivityT[c.rows - 1], c.Tlast) << c.type;
        EXPECT_EQ(p.conductivity[c.rows - 1], c.lambdaLast) << c.type;
        EXPECT_EQ(p.A, c.A) << c.type;
    }
}

TEST(SteelProperties, PlainCarbonSteelTakesThePolynomials)
{
    SThermophysicalProperties p;
    ASSERT_EQ(FillThermophysicalProperties(p, Chemistry(0.2, 0.5, 0.2), 101), 1);
    const double w = AlloyContent(p);
    EXPECT_NEAR(w, 55.847 * (0.2 / 12.014 + 0.5 / 54.938 + 0.2 / 28.086), 1e-12);
    EXPECT_NEAR(w, 1.83, 0.01);
    EXPECT_EQ(p.densityCount, 53);
    EXPECT_EQ(p.densityT[52], 1300);
    EXPECT_EQ(p.densityT[1], 25);
    // At 0 °C the density is D1's constant terms: 7889.2 − 30.6231·w + 7.98138·w² − 0.695013·w³.
    EXPECT_NEAR(p.density[0], 7889.2 - 30.6231 * w + 7.98138 * w * w - 0.695013 * w * w * w, 1e-9);
    // Plausible room-temperature figures of a plain carbon steel.
    EXPECT_NEAR(p.density[1], 7850, 15);
    EXPECT_NEAR(p.heatCapacity[1], 460, 15);
    EXPECT_NEAR(p.conductivity[1], 52, 5);
    // Hot austenite: lighter, a higher heat capacity, a lower conductivity.
    EXPECT_NEAR(p.density[44], 7990 - 0.45 * 1100 + 0, 100);
    EXPECT_LT(p.conductivity[44], 35);
}

TEST(SteelProperties, HighAlloyBranches)
{
    // 18-10 stainless entered under a carbon-steel code: austenitic formulas.
    SThermophysicalProperties p;
    ASSERT_EQ(FillThermophysicalProperties(p, Chemistry(0.05, 1.5, 0.5, 18, 10), 101), 1);
    EXPECT_GT(AlloyContent(p), 8);
    const double rho0 = 8001 - 109.2 * 0.5;
    EXPECT_DOUBLE_EQ(p.density[0], rho0);
    EXPECT_DOUBLE_EQ(p.density[52], rho0 + 1300 * (0.94 * rho0 - rho0) / 1300);
    EXPECT_DOUBLE_EQ(p.heatCapacity[4], 454 + 0.388 * 100 - 0.000322 * 1e4 + 1.1e-7 * 1e6);
    EXPECT_DOUBLE_EQ(p.conductivity[4], 14.6 + 0.0127 * 100);

    // 13 % Cr without nickel: ferritic formulas, density by the aluminium content.
    SChemContents ferritic = Chemistry(0.1, 0.5, 0.5, 13, 0.2);
    ASSERT_EQ(FillThermophysicalProperties(p, ferritic, 101), 1);
    EXPECT_DOUBLE_EQ(p.density[0], 7820 - 0.008 * 13);
    EXPECT_EQ(p.heatCapacity[10], 600);
    EXPECT_DOUBLE_EQ(p.conductivity[4], 16.6 + 0.013 * 100);
    ferritic.Al = 1.0;
    ASSERT_EQ(FillThermophysicalProperties(p, ferritic, 101), 1);
    EXPECT_DOUBLE_EQ(p.density[0], 7740 - 0.012 * 13);
}

TEST(SteelProperties, BranchLimitsOfTheCarbonSteelFunctions)
{
    const double w = 1.5;
    struct Case {
        const char* name;
        double (*f)(double, double);
        double at;
        double expected;
    };
    const Case cases[] = {
        {"density above 1200", SteelDensity, 1200.5, 7990 - 0.45 * 1200.5},
        {"density at 1490", SteelDensity, 1490, 7990 - 0.45 * 1490},
        {"density above 1490", SteelDensity, 1491, 18748.793 - 7.6757 * 1491},
        {"heat capacity above 1275", SteelHeatCapacity, 1275.5, 668.8},
        {"conductivity above 1200", SteelConductivity, 1250,
         0.0902 * 1250 + 724.343 - 112.0256 * std::log(1250.0)},
        {"conductivity below 1726", SteelConductivity, 1725.9,
         0.0902 * 1725.9 + 724.343 - 112.0256 * std::log(1725.9)},
        {"conductivity from 1726", SteelConductivity, 1726, 60},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.f(c.at, w), c.expected, 1e-9) << c.name;

    // Just above 1200 °C the linear density and the logarithmic conductivity take over, just above
    // 1275 °C the constant heat capacity.
    EXPECT_DOUBLE_EQ(SteelDensity(1200.001, w), 7990 - 0.45 * 1200.001);
    EXPECT_DOUBLE_EQ(SteelConductivity(1200.001, w),
                     0.0902 * 1200.001 + 724.343 - 112.0256 * std::log(1200.001));
    EXPECT_DOUBLE_EQ(SteelHeatCapacity(1275.001, w), 668.8);
    EXPECT_NE(SteelHeatCapacity(1275, w), 668.8);
    // The lower records hold up to their limits inclusive: the heat capacity of the ferrite record
    // peaks at the transformation (775 °C) and the austenite record starts lower; at 800 °C the
    // austenite record is the denser one.
    EXPECT_GT(SteelHeatCapacity(775, w), 900);
    EXPECT_LT(SteelHeatCapacity(775.001, w), 700);
    EXPECT_LT(SteelDensity(800, w), SteelDensity(800.001, w));
    EXPECT_GT(SteelConductivity(800, w), SteelConductivity(800.001, w));

    // The alloy content is capped at 8 in the polynomials.
    EXPECT_DOUBLE_EQ(SteelDensity(500, 8), SteelDensity(500, 20));
}

TEST(SteelProperties, FlowStressRegressionOfAPlainCarbonSteel)
{
    SThermophysicalProperties p;
    ASSERT_EQ(FillThermophysicalProperties(p, Chemistry(0.2, 0.5, 0.2), 101), 1);
    // The regression by hand for C 0.2, Mn 0.5, Si 0.2.
    const double c15 = std::pow(0.2, 1.5), mn15 = std::pow(0.5, 1.5);
    const double R1 = -65.7 * 0.2 + 141 * c15 + 134 * 0.5 - 36.2 * mn15 + 31.9 * 0.2 - 37.8 * c15;
    const double R2 = -63 * 0.2 + 43.1 * c15 - 25.6 * 0.5 + 8.07 * mn15 + 59.3 * 0.2 - 45.5 * c15;
    const double R3 = 23 * 0.2 - 18.6 * c15 + 2.37 * 0.5 - 0.591 * mn15 + 5.3 * 0.2 - 3.39 * c15;
    const double R4 = 9.17 * 0.2 - 5.24 * c15 - 0.311 * 0.5 + 0.107 * mn15 - 4.98 * 0.2 + 3.57 * c15;
    const double S = 0.01 * R1 + 6.68, m9 = 0.01 * R2 - 2.82, m2 = 0.01 * R3 + 0.125, m3 = 0.01 * R4 + 0.126;
    EXPECT_NEAR(p.m[8], m9, 1e-12);
    EXPECT_NEAR(p.m[1], m2, 1e-12);
    EXPECT_NEAR(p.m[2], m3, 1e-12);
    EXPECT_NEAR(p.A, S * 9.81 * std::pow(6.6, m2) * std::pow(1000.0, -m9) * 1e6, 1e-6 * p.A);
    for (int k : {0, 3, 4, 5, 6, 7, 9})
        EXPECT_EQ(p.m[k], 0.0) << k;
    // At 1000 °C the law is S·9.81 MPa·(6.6ε)^m2·ε̇^m3: about 108 MPa at ε = 0.3, ε̇ = 10 1/s, a
    // usual figure for hot rolling.
    const double sigma = FlowStress(p, 0.3, 1000, 10);
    EXPECT_NEAR(sigma, S * 9.81e6 * std::pow(6.6 * 0.3, m2) * std::pow(10.0, m3), 1e-6 * sigma);
    EXPECT_NEAR(sigma / 1e6, 108, 5);
    EXPECT_GT(FlowStress(p, 0.3, 900, 10), sigma);
}

TEST(SteelProperties, CarbonIsRaisedForTheRegressionOnly)
{
    SThermophysicalProperties low, floor;
    ASSERT_EQ(FillThermophysicalProperties(low, Chemistry(0.001, 0.5, 0.2), 101), 1);
    ASSERT_EQ(FillThermophysicalProperties(floor, Chemistry(0.01, 0.5, 0.2), 101), 1);
    EXPECT_EQ(low.A, floor.A);
    EXPECT_EQ(low.m, floor.m);
    EXPECT_EQ(low.contents[0], 0.001);
    EXPECT_NE(low.density[0], floor.density[0]); // the tables use the carbon as entered
}

TEST(SteelProperties, NegativeNitrogenOrBoronGivesNoNaN)
{
    SChemContents chem = Chemistry(0.2, 0.5, 0.2);
    chem.N = -0.01;
    chem.B = -0.002;
    SThermophysicalProperties p;
    ASSERT_EQ(FillThermophysicalProperties(p, chem, 101), 1);
    EXPECT_TRUE(std::isfinite(p.A));
    for (double m : p.m)
        EXPECT_TRUE(std::isfinite(m));
    SThermophysicalProperties reference;
    ASSERT_EQ(FillThermophysicalProperties(reference, Chemistry(0.2, 0.5, 0.2), 101), 1);
    EXPECT_EQ(p.A, reference.A);
    EXPECT_TRUE(std::isfinite(FlowStress(p, 0.3, 1000, 10)));
}

TEST(SteelProperties, MeanFlowStressIntegratesFromTheStartStrain)
{
    SThermophysicalProperties p;
    p.A = 1e8;
    p.m[1] = 0.25; // σ = A·ε^0.25
    // ∫ A ε^0.25 dε from 0.025 to 0.4, divided by the span.
    const double exact = 1e8 * (std::pow(0.4, 1.25) - std::pow(0.025, 1.25)) / 1.25 / (0.4 - 0.025);
    EXPECT_NEAR(MeanFlowStress(p, 1.0, 0.4, 1000), exact, 1e-4 * exact);
    // Strains below 0.0275 integrate up to 0.0275.
    EXPECT_DOUBLE_EQ(MeanFlowStress(p, 1.0, 0.001, 1000), MeanFlowStress(p, 1.0, 0.0275, 1000));
}

// The mean flow stress computes the strain factors once and skips zero terms; its bits must stay
// those of the trapezoids summed over FlowStress, for laws with every term present or absent.
TEST(SteelProperties, MeanFlowStressHasTheBitsOfTheTrapezoidsOverFlowStress)
{
    auto trapezoids = [](const SThermophysicalProperties& p, double rate, double strain, double T) {
        const double end = std::max(strain, 0.0275);
        const double step = (end - 0.025) / 50;
        double sum = (FlowStress(p, 0.025, T, rate) + FlowStress(p, end, T, rate)) / 2.0;
        for (int i = 1; i < 50; ++i)
            sum += FlowStress(p, 0.025 + i * step, T, rate);
        return sum * step / (end - 0.025);
    };
    SThermophysicalProperties everyTerm;
    everyTerm.A = 3.2e8;
    everyTerm.m = {-0.0025, 0.21, 0.13, 4e-5, -2e-4, 0.0, 0.3, 1e-4, -0.4, 0.0};
    struct Case {
        const char* law;
        int type;
        SChemContents chemistry;
    };
    const Case cases[] = {{"carbon steel", 101, Chemistry(0.2, 0.5, 0.2)},
                          {"high carbon", 101, Chemistry(0.72, 0.7, 0.25)},
                          {"stainless set", 301, Chemistry(0.05, 1.5, 0.5, 18, 9)},
                          {"every term", 0, {}}};
    std::vector<SThermophysicalProperties> laws;
    for (const Case& c : cases) {
        SThermophysicalProperties p = everyTerm;
        if (c.type != 0) {
            ASSERT_EQ(FillThermophysicalProperties(p, c.chemistry, c.type), 1) << c.law;
        }
        laws.push_back(p);
    }
    // One object assigned again for every case: it keeps its strain factors for the same strain
    // and exponents and must compute them anew when either changes (the laws of one strain follow
    // each other).
    CMeanFlowStress reused;
    for (const double strain : {0.001, 0.0275, 0.05, 0.31, 1.7})
        for (std::size_t law = 0; law < laws.size(); ++law)
            for (const double T : {-20.0, 0.0, 750.0, 1180.0})
                for (const double rate : {0.0, 0.5, 35.0}) {
                    const SThermophysicalProperties& p = laws[law];
                    const CMeanFlowStress grid(p, strain);
                    reused.Assign(p, strain);
                    // Bits, not values: a NaN (a power of a negative temperature) must stay one.
                    const std::uint64_t bits = std::bit_cast<std::uint64_t>(trapezoids(p, rate, strain, T));
                    SCOPED_TRACE(::testing::Message() << cases[law].law << " strain " << strain << " T " << T
                                                      << " rate " << rate);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(grid.At(rate, T)), bits);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(reused.At(rate, T)), bits);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(MeanFlowStress(p, rate, strain, T)), bits);
                }
}
