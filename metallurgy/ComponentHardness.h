#pragma once
// Vickers hardness of the structural components (ferrite, pearlite, martensite, bainite, austenite)
// formed in one transformation interval of a cooling curve, for four families of steels, and the
// ferrite grain size from the cooling rate. The property step blends the families by model type and
// carbon equivalent. Each function starts from the chemistry, refines the component that forms in the
// interval by where the interval lies on its start curve (or, for martensite, in time), and applies
// the record's correction factors (not to austenite).

#include "materials/KavrinRecord.h"

#include <array>

namespace kavrin {

// Order of the five values of KAVRIN_HARDNESS.
enum ComponentHardnessIndex : int {
    HARD_F = 0, // ferrite
    HARD_P = 1, // pearlite
    HARD_M = 2, // martensite
    HARD_B = 3, // bainite
    HARD_A = 4, // austenite
    HARD_COUNT = 5,
};

// Transformation areas of the cooling-curve analysis that the refinement distinguishes.
enum HardnessArea : int {
    AREA_FERRITE = 0,
    AREA_PEARLITE = 1,
    AREA_BAINITE = 3,
    AREA_MARTENSITE = 5,
    AREA_BELOW_MF = 6, // past the martensite finish line
};

} // namespace kavrin

// Component hardness HV of one interval, in the order of kavrin::ComponentHardnessIndex.
using KAVRIN_HARDNESS = std::array<double, kavrin::HARD_COUNT>;

// The part of a transformation interval the hardness functions read: the ln times of its first and
// last event and the area of its first event.
struct KAVRIN_HARDNESS_SPAN {
    double firstLnTime = 0;
    double lastLnTime = 0;
    int area = 0;
};

// The four families. The record must hold a completed diagram (IRA_Calculate), CEQ and alloySum of
// its builder, and startT, finishT and ferriteGrainSize of the analysis and the property step. Each
// overwrites the five values and answers 0.
int HardnessHighCeq(const KAVRIN_STRUCT& record, const KAVRIN_HARDNESS_SPAN& interval,
                    KAVRIN_HARDNESS& hardness);
int HardnessLowCeq(const KAVRIN_STRUCT& record, const KAVRIN_HARDNESS_SPAN& interval,
                   KAVRIN_HARDNESS& hardness);
int HardnessHighCarbon(const KAVRIN_STRUCT& record, const KAVRIN_HARDNESS_SPAN& interval,
                       KAVRIN_HARDNESS& hardness);
int HardnessChromium(const KAVRIN_STRUCT& record, const KAVRIN_HARDNESS_SPAN& interval,
                     KAVRIN_HARDNESS& hardness);

// Ferrite grain size in µm after cooling at rate °C/s: 2.5·grainSize^0.44 / rate^0.17, the rate
// taken as at least 1e-6.
double FerriteGrainSizeByRate(const KAVRIN_STRUCT& record, double rate);
