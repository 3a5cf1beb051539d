#pragma once
// The model record the correction sheet's tests start from: a medium-carbon steel after rolling,
// with the chemistry, grain size and residual strain a last pass leaves.

#include "materials/KavrinRecord.h"

namespace metuitest {

constexpr int kModelType = kavrin::Model17;

inline KAVRIN_STRUCT SteelAfterRolling()
{
    KAVRIN_STRUCT record;
    record.C = 0.45;
    record.Mn = 0.7;
    record.Si = 0.25;
    record.Cr = 0.1;
    record.Ni = 0.1;
    record.grainSize = 20.4;
    record.residualStrain = 0.104;
    return record;
}

} // namespace metuitest
