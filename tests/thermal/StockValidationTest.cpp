// The solver, run as the stock runs it (2-s steps of five or twenty-five time steps, the piece
// started at the furnace), against solutions that no one here wrote: the series solution of an
// infinite cylinder with constant properties cooled by constant convection, and the lumped solution
// of a cylinder whose Biot number is small.

#include "StockFixtures.h"

#include "materials/ChemCompos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace stock_test;

namespace {

// The titanium alloy set 501 has constant properties.
constexpr double kConductivity = 16.3;
constexpr double kDensity = 4510;
constexpr double kHeatCapacity = 540;
constexpr double kDiffusivity = kConductivity / (kDensity * kHeatCapacity);

// θ/θ0 of an infinite cylinder at Biot number Bi: Σ C_n e^(−ζ_n² Fo) J0(ζ_n r/R), with
// ζ J1(ζ) = Bi J0(ζ) and C_n = 2 J1(ζ_n) / (ζ_n (J0²(ζ_n) + J1²(ζ_n))).
class CylinderSeries {
public:
    explicit CylinderSeries(double Bi, int terms = 20)
    {
        auto f = [Bi](double z) { return z * std::cyl_bessel_j(1, z) - Bi * std::cyl_bessel_j(0, z); };
        double a = 1e-9;
        for (double b = 0.01; static_cast<int>(m_roots.size()) < terms; b += 0.01) {
            if (f(a) * f(b) <= 0) {
                double lo = a, hi = b;
                for (int i = 0; i < 200; ++i) {
                    const double mid = (lo + hi) / 2;
                    (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
                }
                const double z = (lo + hi) / 2;
                const double j0 = std::cyl_bessel_j(0, z), j1 = std::cyl_bessel_j(1, z);
                m_roots.push_back(z);
                m_coefficients.push_back(2 * j1 / (z * (j0 * j0 + j1 * j1)));
            }
            a = b;
        }
    }
    double Root(int n) const { return m_roots[n]; }
    double Coefficient(int n) const { return m_coefficients[n]; }
    // θ/θ0 at the relative radius r* = r/R.
    double Local(double Fo, double rStar) const
    {
        double sum = 0;
        for (std::size_t n = 0; n < m_roots.size(); ++n)
            sum += m_coefficients[n] * std::exp(-m_roots[n] * m_roots[n] * Fo) *
                   std::cyl_bessel_j(0, m_roots[n] * rStar);
        return sum;
    }
    double Mean(double Fo) const
    {
        double sum = 0;
        for (std::size_t n = 0; n < m_roots.size(); ++n)
            sum += m_coefficients[n] * std::exp(-m_roots[n] * m_roots[n] * Fo) * 2 *
                   std::cyl_bessel_j(1, m_roots[n]) / m_roots[n];
        return sum;
    }

private:
    std::vector<double> m_roots;
    std::vector<double> m_coefficients;
};

// A cylinder of radius R at T0 cooled by a constant coefficient in a medium at 0 °C for `seconds`,
// integrated by the stock as a stationary wait.
struct Cooling {
    StockRig rig;

    Cooling(double R, double T0, double alpha, double seconds)
        : rig(R, T0, SThermophysicalProperties{}, ConstantHtc(alpha, 0))
    {
        SChemContents titanium;
        titanium.Ti = 90;
        EXPECT_EQ(rig.stock.ComputeThermophysicalProperties(titanium, 501), 1);
        rig.stock.Segment.Time = seconds;
        rig.stock.Segment.Speed = 0.0;
        EXPECT_EQ(rig.stock.CalculateWaitingInSteps(), 1);
    }
};

struct Deviation {
    double worst = 0; // |numerical − analytic| / (T0 − T∞), largest over the compared rows
    double atFo = 0;
    void Take(double d, double Fo)
    {
        if (d > worst) {
            worst = d;
            atFo = Fo;
        }
    }
};

} // namespace

TEST(StockValidation, SeriesSolutionReproducesTheTextbookFirstTerm)
{
    // Biot 1: ζ1 = 1.2558, C1 = 1.2071 (tables of the one-term approximation for an infinite
    // cylinder). At Fo = 0 the series gives θ/θ0 = 1 inside.
    const CylinderSeries series(1.0);
    EXPECT_NEAR(series.Root(0), 1.2558, 1e-4);
    EXPECT_NEAR(series.Coefficient(0), 1.2071, 1e-4);
    EXPECT_NEAR(series.Local(1e-4, 0.5), 1.0, 1e-3);
    EXPECT_NEAR(series.Mean(0.0), 1.0, 1e-2);
}

TEST(StockValidation, CylinderAtBiot1FollowsTheSeriesSolution)
{
    const double R = 0.05, T0 = 1000;
    const double alpha = 1.0 * kConductivity / R;      // Bi = 1
    const double seconds = 2.0 * R * R / kDiffusivity; // up to Fo = 2
    Cooling cooling(R, T0, alpha, seconds);
    const CMeasuringDevice& device = cooling.rig.device;
    const CylinderSeries series(1.0);

    Deviation mean, surface, centre;
    int compared = 0;
    for (int i = 1; i < device.GetTimeCount(); ++i) {
        const double Fo = kDiffusivity * device.GetTime(i) / (R * R);
        if (Fo < 0.05)
            continue;
        ++compared;
        mean.Take(std::fabs(device.GetAverageTemperature(i) / T0 - series.Mean(Fo)), Fo);
        surface.Take(std::fabs(device.GetSurfaceTemperature(i) / T0 - series.Local(Fo, 1.0)), Fo);
        if (Fo >= 0.2)
            centre.Take(std::fabs(device.GetCoreTemperature(i) / T0 - series.Local(Fo, 0.0)), Fo);
    }
    EXPECT_GT(compared, 100);
    EXPECT_LT(mean.worst, 0.01) << "mean, worst at Fo " << mean.atFo;
    EXPECT_LT(surface.worst, 0.01) << "surface, worst at Fo " << surface.atFo;
    EXPECT_LT(centre.worst, 0.01) << "centre, worst at Fo " << centre.atFo;
    std::printf("Biot 1: worst deviations / (T0 - Tinf): mean %.5f (Fo %.3f), surface %.5f (Fo %.3f), "
                "centre %.5f (Fo %.3f)\n",
                mean.worst, mean.atFo, surface.worst, surface.atFo, centre.worst, centre.atFo);
}

TEST(StockValidation, CylinderAtBiot002FollowsTheLumpedSolution)
{
    // θ̄/θ0 = e^(−2·Bi·Fo) for a cylinder; 25 Fourier numbers bring it to e^(−1).
    const double R = 0.05, T0 = 1000, Bi = 0.02;
    const double alpha = Bi * kConductivity / R;
    const double seconds = 25.0 * R * R / kDiffusivity;
    Cooling cooling(R, T0, alpha, seconds);
    const CMeasuringDevice& device = cooling.rig.device;

    Deviation mean;
    for (int i = 1; i < device.GetTimeCount(); ++i) {
        const double Fo = kDiffusivity * device.GetTime(i) / (R * R);
        mean.Take(std::fabs(device.GetAverageTemperature(i) / T0 - std::exp(-2 * Bi * Fo)), Fo);
    }
    EXPECT_NEAR(device.GetLastAverageTemperature() / T0, std::exp(-1.0), 0.005);
    EXPECT_LT(mean.worst, 0.005) << "worst at Fo " << mean.atFo;
    std::printf("Biot 0.02: worst mean deviation / (T0 - Tinf): %.5f (Fo %.2f)\n", mean.worst, mean.atFo);
}
