#pragma once
// The parameters of a steel's transformation diagram from its chemistry: six regression sets, each a
// table of linear coefficients followed by corrections for boron, molybdenum, residual strain and
// grain size and by the conversion of continuous-cooling ln times into isothermal ones. The diagram
// builders (DiagramBuilders.h) select and blend the sets. Every function answers 0 and leaves the
// rows it does not compute as the caller passed them.

#include "materials/KavrinRecord.h"

#include <array>

// The parameter set of one diagram, P0 to P15 (temperatures in °C, times as ln seconds).
enum IraParam : int {
    IRA_AC1 = 0,      // Ac1; top of the pearlite curves
    IRA_AC3 = 1,      // Ac3; top of the ferrite curve
    IRA_MS = 2,       // martensite start
    IRA_F_NOSE_T = 3, // ferrite nose
    IRA_F_NOSE_S = 4,
    IRA_PS_NOSE_T = 5, // pearlite-start nose
    IRA_PS_NOSE_S = 6,
    IRA_PF_NOSE_T = 7, // pearlite-finish nose
    IRA_PF_NOSE_S = 8,
    IRA_BS_NOSE_T = 9, // bainite-start nose
    IRA_BS_NOSE_S = 10,
    IRA_BS_REFERENCE_S = 11, // bainite-start ln time on the upper branch at 600 °C
    IRA_BF_REFERENCE_S = 12, // bainite-finish ln time on the upper branch
    IRA_BF_NOSE_T = 13,      // bainite-finish nose
    IRA_BF_NOSE_S = 14,
    IRA_MF = 15, // martensite finish (chromium models)
    IRA_PARAM_COUNT = 16,
};

using IRA_PARAMS = std::array<double, IRA_PARAM_COUNT>;

// Grain-size factor of the nose temperatures: 1.18·e^(0.12·residualStrain) / grainSize^0.03.
double RegressionGrainFactor(const KAVRIN_STRUCT& record);

// Low-alloy steels, the reference set (P0-P14).
int RegressionLowAlloy(IRA_PARAMS& out, const KAVRIN_STRUCT& record, int reserved = 0);
// High-alloy steels (P0-P14). With more than 0.7 % Mo it also replaces every row of lowAlloySet by its
// own value without the tungsten term.
int RegressionHighAlloy(IRA_PARAMS& out, IRA_PARAMS& lowAlloySet, const KAVRIN_STRUCT& record,
                        int reserved = 0);
// High-carbon steels (P0-P15).
int RegressionHighCarbon(IRA_PARAMS& out, const KAVRIN_STRUCT& record);
// Steels of very low carbon equivalent (P0-P14; the bainite nose times and the bainite-finish nose
// are 0).
int RegressionLowCeq(IRA_PARAMS& out, const KAVRIN_STRUCT& record);
// Chromium steels of models 41 and 51 (P0-P15, no ferrite nose); linear values only.
int RegressionChromium41(IRA_PARAMS& out, const KAVRIN_STRUCT& record);
int RegressionChromium51(IRA_PARAMS& out, const KAVRIN_STRUCT& record);
