#include "thermal/AirHtc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectRelative(double expected, double actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected, actual, std::fabs(expected) * tolerance) << "expected " << expected;
}

TEST(AirPropertyTest, InterpolatesClampsAndExtrapolates)
{
    struct Case {
        double T;
        int column;
        double expected;
    } const cases[] = {
        {20.0, AIR_PRANDTL, 0.718},       // a row of the table
        {25.0, AIR_VISCOSITY, 1.57e-05},  // half-way between 20 and 30 °C
        {-10.0, AIR_VISCOSITY, 1.24e-05}, // below 0 °C the first two rows go on
        {-10.0, AIR_PRANDTL, 0.715},
        {1200.0, AIR_DIFFUSIVITY, 0.000337}, // last row
        {1500.0, AIR_VISCOSITY, 0.000205},   // limited to 1200 °C
        {1500.0, AIR_CONDUCTIVITY, 0.06729},
        {900.0, AIR_CONDUCTIVITY, 0.06729}, // conductivity stays from 800 °C on
        {130.0, AIR_DIFFUSIVITY, 3.87e-05}, // the three filled cells
        {950.0, AIR_VISCOSITY, 1.625e-04},
        {1000.0, AIR_VISCOSITY, 1.68e-04},
        {975.0, AIR_VISCOSITY, 1.6525e-04},
        {55.0, AIR_TEMPERATURE, 55.0},
        {20.0, 5, 0.0}, // no such column
        {20.0, -1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T " << c.T << " column " << c.column);
        if (c.expected == 0.0)
            EXPECT_EQ(0.0, AirProperty(c.T, c.column));
        else
            ExpectRelative(c.expected, AirProperty(c.T, c.column));
    }
}

TEST(AirPropertyTest, ViscosityAndDiffusivityRiseOverTheWholeTable)
{
    for (int column : {AIR_VISCOSITY, AIR_DIFFUSIVITY}) {
        double previous = AirProperty(0.0, column);
        for (double T = 10.0; T <= 1200.0; T += 10.0) {
            const double value = AirProperty(T, column);
            EXPECT_GT(value, previous) << "column " << column << " at " << T;
            previous = value;
        }
    }
}

TEST(AirHtcTest, RadiationCoefficient)
{
    ExpectRelative(121.26704696372201, RadiationHtcAir(1000.0, 20.0, 0.8));
    ExpectRelative(4.570910658273959, RadiationHtcAir(20.0, 20.0, 0.8));
    EXPECT_EQ(0.0, RadiationHtcAir(1000.0, 20.0, 0.0));
}

TEST(AirHtcTest, CylinderCoversEveryRangeOfTheCorrelation)
{
    struct Case {
        const char* what;
        double Ts, Ta, D, emissivity, v;
        bool withRadiation;
        double expected;
    } const cases[] = {
        // Ts = Ta gives Ra = 0 and Nu = 0.45 with λ(20 °C) = 0.02511.
        {"still, equal temperatures", 20, 20, 0.01, 0.8, 0, false, 0.45 * 0.02511 / 0.01},
        {"the same with radiation", 20, 20, 0.01, 0.8, 0, true, 1.12995 + 4.570910658273959},
        {"Ra 1e-4, Nu 0.45", 21, 20, 0.0001, 0, 0, false, 112.995},
        {"Ra 36.6, 1.18 Ra^0.125", 900, 20, 0.001, 0, 0, false, 46.465936241282144},
        {"Ra 3.66e4, 0.54 Ra^0.25", 900, 20, 0.01, 0, 0, false, 18.752208227033787},
        {"Ra 4.57e9, 0.135 Ra^0.333", 900, 20, 0.5, 0, 0, false, 11.169738891951274},
        {"forced at 10 m/s", 900, 20, 0.01, 0.8, 10, false, 51.84712129864452},
        {"forced with radiation", 900, 20, 0.01, 0.8, 10, true, 149.1012304836065},
        {"1e-6 m/s is still air", 900, 20, 0.01, 0, 1e-6, false, 18.752208227033787},
        // A cylinder without diameter has no convection (instead of an infinite coefficient).
        {"zero diameter", 900, 20, 0.0, 0.8, 0, false, 0.0},
        {"zero diameter, radiation only", 1000, 20, 0.0, 0.8, 0, true, 121.26704696372201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double alpha = AirHtcCylinder(c.Ts, c.Ta, c.D, c.emissivity, c.v, c.withRadiation);
        EXPECT_TRUE(std::isfinite(alpha));
        ExpectRelative(c.expected, alpha);
    }
}

TEST(AirHtcTest, CylinderMaxTakesTheLargerOfStillAndMovingAir)
{
    ExpectRelative(51.84712129864452, AirHtcCylinderMax(900, 20, 0.01, 0.8, 10, false));
    // At a crawl the forced correlation gives less than natural convection.
    const double still = AirHtcCylinder(900, 20, 0.01, 0.8, 0, true);
    ExpectRelative(still, AirHtcCylinderMax(900, 20, 0.01, 0.8, 0.001, true));
    EXPECT_LT(AirHtcCylinder(900, 20, 0.01, 0.8, 0.001, true), still);
}

TEST(AirHtcTest, ChurchillChuNaturalConvection)
{
    ExpectRelative(14.677090959136683, NaturalConvectionChurchillChu(900, 20, 0.01));
    // Equal temperatures: Ra = 0, Nu = 0.36, λ at 20 °C.
    ExpectRelative(0.36 * 0.02511 / 0.01, NaturalConvectionChurchillChu(20, 20, 0.01));
    // A surface cooler than the air: the same coefficient as the mirrored difference, not NaN.
    ExpectRelative(NaturalConvectionChurchillChu(900, 20, 0.01),
                   NaturalConvectionChurchillChu(20, 900, 0.01));
    EXPECT_EQ(0.0, NaturalConvectionChurchillChu(900, 20, 0.0));
    EXPECT_EQ(0.0, NaturalConvectionChurchillChu(900, 20, -0.01));
}

TEST(AirHtcTest, ChurchillBernsteinForcedConvection)
{
    // v = 0 gives Nu = 0.3 with λ at the film temperature (460 °C).
    ExpectRelative(0.3 * AirProperty(460, AIR_CONDUCTIVITY) / 0.01,
                   ForcedConvectionChurchillBernstein(900, 20, 0.01, 0));
    ExpectRelative(95.87041629933424, ForcedConvectionChurchillBernstein(900, 20, 0.01, 10));
    ExpectRelative(95.87041629933424, ForcedConvectionChurchillBernstein(900, 20, 0.01, -10));
    EXPECT_EQ(0.0, ForcedConvectionChurchillBernstein(900, 20, 0.0, 10));
}

TEST(AirHtcTest, TrapezoidArea)
{
    EXPECT_DOUBLE_EQ(8.0, TrapezoidArea(0, 2, 3, 5));
    EXPECT_DOUBLE_EQ(8.0, TrapezoidArea(2, 0, 5, 3));
    EXPECT_DOUBLE_EQ(0.0, TrapezoidArea(1, 1, 3, 5));
    EXPECT_DOUBLE_EQ(-2.0, TrapezoidArea(0, 2, -1, -1));
}

} // namespace
