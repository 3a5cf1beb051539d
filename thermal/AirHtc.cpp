#include "thermal/AirHtc.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct AirRow {
    double T, Pr, nu, a, lambda;
};

// Properties of dry air at atmospheric pressure. Three cells had no value in the source table and
// are filled by linear interpolation in temperature between their neighbours in the same column:
// a at 130 °C (between 120 and 140 °C) and ν at 950 and 1000 °C (between 900 and 1100 °C).
constexpr std::array<AirRow, 35> kAirTable{{
    {0, 0.716, 1.33e-05, 1.87e-05, 0.02363},    {10, 0.717, 1.42e-05, 2e-05, 0.02437},
    {20, 0.718, 1.52e-05, 2.14e-05, 0.02511},   {30, 0.719, 1.62e-05, 2.29e-05, 0.02584},
    {40, 0.719, 1.71e-05, 2.42e-05, 0.02657},   {50, 0.72, 1.8e-05, 2.56e-05, 0.02728},
    {60, 0.721, 1.9e-05, 2.71e-05, 0.02799},    {70, 0.722, 2.01e-05, 2.87e-05, 0.02869},
    {80, 0.723, 2.12e-05, 3.04e-05, 0.02938},   {90, 0.724, 2.22e-05, 3.19e-05, 0.03007},
    {100, 0.725, 2.33e-05, 3.35e-05, 0.03075},  {110, 0.726, 2.44e-05, 3.52e-05, 0.03142},
    {120, 0.727, 2.56e-05, 3.7e-05, 0.03208},   {130, 0.729, 2.68e-05, 3.87e-05, 0.03274}, // a interpolated
    {140, 0.73, 2.79e-05, 4.04e-05, 0.03339},   {150, 0.731, 2.9e-05, 4.22e-05, 0.03404},
    {200, 0.732, 3.52e-05, 5.14e-05, 0.03717},  {250, 0.734, 4.18e-05, 6.11e-05, 0.04017},
    {300, 0.735, 4.87e-05, 7.12e-05, 0.04303},  {350, 0.736, 5.6e-05, 8.15e-05, 0.04578},
    {400, 0.738, 6.37e-05, 9.2e-05, 0.04843},   {450, 0.739, 7.18e-05, 0.000103, 0.05099},
    {500, 0.74, 8.02e-05, 0.000114, 0.05347},   {550, 0.742, 8.89e-05, 0.000125, 0.05589},
    {600, 0.743, 9.79e-05, 0.000136, 0.05825},  {650, 0.744, 0.000107, 0.000148, 0.06056},
    {700, 0.745, 0.000117, 0.000161, 0.06283},  {750, 0.747, 0.000126, 0.000174, 0.06508},
    {800, 0.748, 0.000136, 0.000187, 0.06729},  {850, 0.749, 0.000146, 0.000201, 0.06729},
    {900, 0.75, 0.000157, 0.000215, 0.06729},   {950, 0.751, 0.0001625, 0.000231, 0.06729}, // ν interpolated
    {1000, 0.752, 0.000168, 0.000248, 0.06729},                                             // ν interpolated
    {1100, 0.753, 0.000179, 0.00029, 0.06729},  {1200, 0.754, 0.000205, 0.000337, 0.06729},
}};

constexpr double kMaxAirTemperature = 1200.0;
constexpr double kKelvin = 273.15;

double Column(const AirRow& row, int column)
{
    switch (column) {
    case AIR_TEMPERATURE:
        return row.T;
    case AIR_PRANDTL:
        return row.Pr;
    case AIR_VISCOSITY:
        return row.nu;
    case AIR_DIFFUSIVITY:
        return row.a;
    case AIR_CONDUCTIVITY:
        return row.lambda;
    default:
        return 0.0;
    }
}

// Nusselt number of a horizontal cylinder in still air by ranges of the Rayleigh number.
double NaturalNusselt(double Ra)
{
    if (Ra <= 0.001)
        return 0.45;
    if (Ra <= 500.0)
        return 1.18 * std::pow(Ra, 0.125);
    if (Ra <= 2e7)
        return 0.54 * std::pow(Ra, 0.25);
    return 0.135 * std::pow(Ra, 0.333);
}

} // namespace

double AirProperty(double T, int column)
{
    if (column < AIR_TEMPERATURE || column > AIR_CONDUCTIVITY)
        return 0.0;
    T = std::min(T, kMaxAirTemperature);
    std::size_t i = 1;
    while (i < kAirTable.size() - 1 && kAirTable[i].T < T)
        ++i;
    const AirRow& lo = kAirTable[i - 1];
    const AirRow& hi = kAirTable[i];
    const double y0 = Column(lo, column);
    return y0 + (T - lo.T) * (Column(hi, column) - y0) / (hi.T - lo.T);
}

double RadiationHtcAir(double Ts, double Ta, double emissivity)
{
    const double T1 = Ts + kKelvin;
    const double T2 = Ta + kKelvin;
    return emissivity * 5.67e-8 * (T1 * T1 + T2 * T2) * (T1 + T2);
}

double AirHtcCylinder(double Ts, double Ta, double D, double emissivity, double v, bool withRadiation)
{
    double alpha = 0.0;
    // A zero diameter would give an infinite coefficient; such a cylinder has no convection.
    if (D > 0.0) {
        const double nu = AirProperty(Ta, AIR_VISCOSITY);
        const double Pr = AirProperty(Ta, AIR_PRANDTL);
        const double lambda = AirProperty(Ta, AIR_CONDUCTIVITY);
        const double beta = 1.0 / ((Ts + Ta) / 2.0 + kKelvin);
        const double dT = std::fabs(Ts - Ta);
        double Nu;
        if (v > 1e-6) {
            const double Re = D * v / nu;
            Nu = 0.021 * std::pow(Re, 0.8) * std::pow(Pr, 0.43);
        } else {
            const double Ra = Pr * D * beta * 9.80665 * D * D * dT / (nu * nu);
            Nu = NaturalNusselt(Ra);
        }
        alpha = Nu * lambda / D;
    }
    if (withRadiation)
        alpha += RadiationHtcAir(Ts, Ta, emissivity);
    return alpha;
}

double AirHtcCylinderMax(double Ts, double Ta, double D, double emissivity, double v, bool withRadiation)
{
    return std::max(AirHtcCylinder(Ts, Ta, D, emissivity, 0.0, withRadiation),
                    AirHtcCylinder(Ts, Ta, D, emissivity, v, withRadiation));
}

double NaturalConvectionChurchillChu(double Ts, double Ta, double D)
{
    if (D <= 0.0)
        return 0.0;
    const double Tf = (Ts + Ta) / 2.0;
    const double lambda = AirProperty(Tf, AIR_CONDUCTIVITY);
    const double a = AirProperty(Tf, AIR_DIFFUSIVITY);
    const double nu = AirProperty(Tf, AIR_VISCOSITY);
    if (lambda <= 0.0 || a <= 0.0 || nu <= 0.0)
        return 0.0;
    // The correlation is written for a surface hotter than the air; a cooler surface drives the
    // same buoyant flow the other way, so the size of the difference counts.
    const double Ra = D * D * D * (1.0 / (Tf + kKelvin)) * 9.81 * std::fabs(Ts - Ta) / (a * nu);
    const double Pr = nu / a;
    const double root =
        0.6 + 0.387 * std::pow(Ra, 1.0 / 6.0) / std::pow(1.0 + std::pow(0.559 / Pr, 0.5625), 8.0 / 27.0);
    return root * root * lambda / D;
}

double ForcedConvectionChurchillBernstein(double Ts, double Ta, double D, double v)
{
    if (D <= 0.0)
        return 0.0;
    const double Tf = (Ts + Ta) / 2.0;
    const double lambda = AirProperty(Tf, AIR_CONDUCTIVITY);
    const double a = AirProperty(Tf, AIR_DIFFUSIVITY);
    const double nu = AirProperty(Tf, AIR_VISCOSITY);
    if (lambda <= 0.0 || a <= 0.0 || nu <= 0.0)
        return 0.0;
    // The direction of the flow across the cylinder does not matter; a negative speed would make
    // the powers below undefined.
    const double Re = D * std::fabs(v) / nu;
    const double Pr = nu / a;
    const double Nu = 0.3 + 0.62 * std::sqrt(Re) * std::pow(Pr, 0.33) /
                                std::pow(1.0 + std::pow(0.4 / Pr, 0.66), 0.25) *
                                std::pow(1.0 + std::pow(Re / 282000.0, 0.625), 0.8);
    return Nu * lambda / D;
}

double TrapezoidArea(double x1, double x2, double y1, double y2)
{
    return std::fabs(x2 - x1) * (std::fabs(y2 - y1) / 2.0 + std::min(y1, y2));
}
