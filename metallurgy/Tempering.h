#pragma once
// Tempering of the transformation products when the cooling curve runs through a reheating
// interval: the tempering temperature and the equivalent tempering time (Hollomon-Jaffe with the
// constant 18), whether tempering applies, and the tempered hardness of ferrite, pearlite, bainite
// and martensite from a per-model tempering table. The property step runs it once the component
// hardness of the intervals is known.

#include "metallurgy/CoolingAnalysis.h"

#include <array>

// The range in which tempering is considered.
struct TemperingLimits {
    static constexpr double lowestT = 100.0;     // °C
    static constexpr double highestT = 700.0;    // °C; a peak above 1.1 times it is no tempering
    static constexpr double shortestHours = 0.5; // equivalent time at the tempering temperature
    static constexpr double unused = 500.0;
};

// Hardness after 3 hours of tempering at 100·row °C (rows 1..8; row 0 stays 0), columns ferrite,
// pearlite, bainite, martensite, austenite.
enum TemperingColumn : int {
    TEMPERING_F = 0,
    TEMPERING_P = 1,
    TEMPERING_B = 2,
    TEMPERING_M = 3,
    TEMPERING_A = 4,
};
using TemperingTable = std::array<std::array<double, 5>, 9>;

// Tempering temperature TPO (the peak of the events first..last, at most 700) and the equivalent
// time TAPO in hours at TPO; both 0 when the peak lies below 100 or above 770 °C.
void TemperingParameter(const KavrinEvents& events, int first, int last, double& TAPO, double& TPO);

// Sets TPO, TAPO and tempered of every reheating interval; where tempering applies its ferrite,
// pearlite, bainite and martensite hardness become the tempered values, where it does not they are
// those of the transformation interval of the same index. Returns 0.
int Tempering(const KAVRIN_STRUCT& record, const KAVRIN_STATE& state, const KavrinEvents& events,
              KavrinReheats& reheats, const KavrinIntervals& intervals);

// Replaces the reheating interval's ferrite, pearlite, bainite and martensite hardness by the
// values tempered at its TPO for TAPO hours. 0, or -1 for a model type without a tempering table
// (nothing changed).
int TemperedHardness(const KAVRIN_STRUCT& record, KAVRIN_REHEAT& reheat);

// The tempering tables of the model types from the as-formed hardness (ferrite, pearlite,
// bainite, martensite, austenite). Only the columns of components with a final share above 0 are
// filled; the others stay 0. Pop17Ex serves model types 17 and 21; Pop41Ex and Pop51Ex are the same.
void Pop17Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table);
void Pop31Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table);
void Pop41Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table);
void Pop51Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table);
void Pop61Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table);
