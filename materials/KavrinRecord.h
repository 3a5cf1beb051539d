#pragma once
// KAVRIN_STRUCT: the flat input and output record of the cooling-transformation and
// mechanical-property model, with its seven diagram curves (KAVRIN_CURVE). Plain data owned by the
// caller and copied as a whole; a value-initialised record (KAVRIN_STRUCT{}) is the zeroed record
// that every run starts from. The corrections records fill its correction fields.

#include <array>
#include <cstdint>
#include <vector>

// ln(1e38): the ln time that stands for "never reached".
inline constexpr double S_INFINITE = 87.4982335337737;

namespace kavrin {

// Model types (KAVRIN_STRUCT::modelType). ModelNone: no model; nothing is computed.
enum ModelType : int32_t {
    ModelNone = -1,
    Model17 = 17,
    Model21 = 21,
    Model31 = 31,
    Model41 = 41,
    Model51 = 51,
    Model61 = 61,
};

// Calculation modes (KAVRIN_STRUCT::mode).
enum Mode : int32_t {
    ModeFull = 0,       // full calculation
    ModeUserShares = 1, // full calculation with the user-defined structure shares
    ModeStartCheck = 2, // stop once the start of transformation is located
};

// Return codes of the model; 0 is success.
enum Result : int32_t {
    ResultOk = 0,
    ResultBadChemistry = 10,          // alloy sum 0 or grain size not positive
    ResultCriticalNotReached = 11,    // the curve never reaches max(Ac1, Ac3) before its last point
    ResultTopCurveOrder = 20,         // top curve temperature out of order
    ResultFinishBeforeStart = 21,     // a finish curve lies before its start curve
    ResultBadCoolingCurve = 22,       // first point at or below Ms, or times not increasing
    ResultTemperingOverAc = 23,       // reheated to max(Ac1, Ac3) after a product had formed
    ResultBadTempering = 24,          // reserved
    ResultBadTemperingCondition = 25, // reserved
    ResultBadDiagram = 26,
};

// Curve indices of KAVRIN_STRUCT::curves; the index is the curve's kind.
enum CurveIndex : int {
    F = 0,   // ferrite start
    P_S = 1, // pearlite start
    P_F = 2, // pearlite finish
    B_S = 3, // bainite start
    B_F = 4, // bainite finish
    M_S = 5, // martensite start
    M_F = 6, // martensite finish
    CurveCount = 7,
};

// String-table id of a curve's caption (200 "Ferrite" ... 206 "Martensite Finish"); 0 for an
// index outside 0..6.
unsigned CurveCaptionId(int curve);

} // namespace kavrin

// One transformation-diagram curve. The first five values and isExist define the curve; the last
// five are results of the diagram completion. Temperatures in °C, times as ln seconds.
struct KAVRIN_CURVE {
    double T0 = 0;  // reference temperature of the upper branch
    double Tn = 0;  // nose temperature
    double S0 = 0;  // ln time at T0 on the upper branch
    double Sn = 0;  // ln time at the nose
    double S0B = 0; // ln time of the lower branch at 2·Tn − T0
    int32_t isExist = 0;
    double Thorni = 0; // upper end point of the valid part
    double Shorni = 0;
    double Tdolni = 0; // lower end point of the valid part
    double Sdolni = 0;
    double Skonec = 0; // closing ln time
};

// One point of the cooling curve: time in seconds (strictly increasing along the curve) and
// temperature in °C.
struct KAVRIN_TPC_POINT {
    double time = 0;
    double T = 0;
};

struct KAVRIN_STRUCT {
    int32_t modelType = 0;
    int32_t mode = 0; // kavrin::Mode

    // Element contents in mass per cent, in this order.
    double C = 0, Mn = 0, Si = 0, Cr = 0, Ni = 0, Mo = 0, V = 0, W = 0, Nb = 0, B = 0, Ti = 0, Al = 0, N = 0;

    double grainSize = 0; // austenite grain size [µm]
    double alloySum = 0;  // computed by the diagram builder

    std::array<KAVRIN_CURVE, kavrin::CurveCount> curves{};

    // Structure shares: fractions while the model runs, per cent with one decimal on return.
    double XF = 0, XP = 0, XB = 0, XM = 0, XA = 0;
    // Vickers hardness of each structural component.
    double HvF = 0, HvP = 0, HvB = 0, HvM = 0, HvA = 0;
    double HV = 0, HB = 0, HRC = 0;
    double Rm = 0, Re = 0; // tensile and yield strength [MPa]

    // The cooling curve, filled by the caller; the model never changes it.
    std::vector<KAVRIN_TPC_POINT> tpc;
    int32_t tpcCount() const { return static_cast<int32_t>(tpc.size()); }

    double Ac3 = 0;
    double Ac1 = 0;
    double TFerriteStart = 0;  // first crossing of the ferrite start curve; 0 when none
    double TPearliteStart = 0; // first crossing of the pearlite start curve; 0 when none
    int32_t startFound = 0;
    double startT = 0;
    double startLnTime = 0;
    double finishT = 0;
    double finishLnTime = 0;
    double CEQ = 0;
    double crEquivalent = 0;
    double initialTransformed = 0;
    double eutectoidCarbon = 0;
    double residualStrain = 0;
    double ferriteGrainSize = 0;

    // Correction factors of the component hardness and of the yield strength (1: no correction).
    double HvFeCorr = 0, HvPeCorr = 0, HvBaCorr = 0, HvMaCorr = 0;
    double RELowC_Corr = 0, REHighC_Corr = 0;

    // User-defined structure shares (fractions); userXA = 1 − the other four. All 0 when unused.
    double userXF = 0, userXP = 0, userXB = 0, userXM = 0, userXA = 0;
};
