#pragma once
// A transformation diagram built by hand and completed by IRA_Calculate, shaped like that of a
// plain carbon steel, and cooling curves to run through it: the fixture of the analysis, share and
// tempering tests, which so do not depend on the regression data of the builders.

#include "materials/KavrinRecord.h"
#include "metallurgy/DiagramCurves.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kavrin_test {

inline KAVRIN_CURVE Curve(double T0, double Tn, double S0, double Sn, double S0B, int exists = 1)
{
    KAVRIN_CURVE curve;
    curve.T0 = T0;
    curve.Tn = Tn;
    curve.S0 = S0;
    curve.Sn = Sn;
    curve.S0B = S0B;
    curve.isExist = exists;
    return curve;
}

// Ac3 820, Ac1 720, ferrite nose 620 °C at 1 (ln s), pearlite start nose 570 °C, pearlite finish,
// bainite start (its finish is removed by the completion), Ms 380 °C; no martensite finish curve,
// its line at 200 °C.
inline KAVRIN_STRUCT PlainDiagram()
{
    KAVRIN_STRUCT record;
    record.modelType = kavrin::Model17;
    const double ln10 = std::log(10.0);
    record.curves[kavrin::F] = Curve(820, 620, 8, 1.0, 3.0);
    record.curves[kavrin::P_S] = Curve(720, 570, 9, 2.0, 2.0 + std::log(2.0));
    record.curves[kavrin::P_F] = Curve(720, 560, 11, 3.5, 3.5 + 0.2 * ln10);
    record.curves[kavrin::B_S] = Curve(600, 420, 20, 2.5, 2.5 + 0.2 * ln10);
    record.curves[kavrin::B_F] = Curve(550, 400, 22, 5.0, 5.0 + 0.2 * ln10);
    record.curves[kavrin::M_S] = Curve(380, 360, 0, 0, 0);
    record.curves[kavrin::M_F] = Curve(200, 230, 0, 0, 0, 0);
    IRA_Calculate(record);
    return record;
}

// Points (time, T) every 5 degrees from `from` down to `to` at a constant rate in °C/s, starting at
// time `start`.
inline std::vector<KAVRIN_TPC_POINT> Cooling(double from, double to, double rate, double start = 0.0)
{
    std::vector<KAVRIN_TPC_POINT> points;
    for (double T = from; T >= to - 1e-9; T -= 5.0)
        points.push_back({start + (from - T) / rate, T});
    return points;
}

// The curve followed by a rise from its last point to `peak` at `rate` °C/s (5-degree points) and a
// fall at the same rate down to `to`.
inline std::vector<KAVRIN_TPC_POINT> WithReheat(std::vector<KAVRIN_TPC_POINT> points, double peak,
                                                double rate, double to)
{
    const double T0 = points.back().T;
    double t = points.back().time;
    for (double T = T0 + 5.0; T <= peak + 1e-9; T += 5.0)
        points.push_back({t += 5.0 / rate, T});
    for (double T = peak - 5.0; T >= to - 1e-9; T -= 5.0)
        points.push_back({t += 5.0 / rate, T});
    return points;
}

} // namespace kavrin_test
