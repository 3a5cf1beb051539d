#pragma once
// The rolling-microstructure model: how the austenite of one point of the rolled piece evolves over
// a pass schedule. Per pass it adds the strain left by the previous pass, finds the Zener–Hollomon
// parameter, the start of strain-induced precipitation of Nb, V, Ti and Al carbides and nitrides
// with its retarding effect, chooses static recrystallisation (strain up to the critical strain) or
// dynamic recrystallisation followed by metadynamic recrystallisation, lets the new grains grow
// over the interpass time, and gives the mean austenite grain size and the residual strain that the
// next pass starts from. The calculation pipeline feeds it one node of the cross-section at a time.
//
// Units: °C (kelvin here is °C + 273), s, 1/s, µm, mass per cent, kJ/mol.

#include "materials/LodrixRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lodrix {

// Result codes of CLodrix::Calculate.
inline constexpr int32_t kCalculateOk = 0;
// A pass could not be computed: a grain size, strain or strain rate not above 0, a temperature not
// above −273 °C, a negative interpass time, a value that is not a number, or input arrays shorter
// than the pass count.
inline constexpr int32_t kCalculateBadInput = 3;

// Gas constant of the model [J/(mol K)].
inline constexpr double kGasConstant = 8.3;

using Contents = std::array<double, ElementCount>;

// The carbides and nitrides whose precipitation the model follows.
enum Compound : int { NoCompound = -1, NbC, NbN, VC, VN, TiC, TiN, AlN };

// S = 10^(a − b/(T0 + 273)) / 10^(a − b/(T + 273)) of the compound's solubility product
// log k = a − b/(T + 273): how far the austenite at T is supersaturated with what was dissolved at
// the start temperature T0. 0 for NoCompound.
double SupersaturationRatio(Compound compound, double startTemperature, double temperature);

// The compounds whose precipitation controls the pass: the nitride and the carbide that the
// microalloying elements select (NoCompound where no rule names one).
struct ControllingCompounds {
    Compound nitride = NoCompound;
    Compound carbide = NoCompound;
};
ControllingCompounds SelectControllingCompounds(const Contents& contents);

// The coefficients A (s) and B of the precipitation start times. The carbide's are chosen afresh
// for every pass (0 when no rule sets them); the nitride's carry over from the previous pass when
// no rule sets them.
struct StartTimeCoefficients {
    double carbideA = 0;
    double carbideB = 0;
    double nitrideA = 0;
    double nitrideB = 0;
};
StartTimeCoefficients SelectStartTimeCoefficients(const Contents& contents,
                                                  const StartTimeCoefficients& previous);

// Activation energy of hot deformation Q_d [kJ/mol] of the chemistry.
double DeformationActivationEnergy(const Contents& contents);

// Start time [s] of the strain-induced precipitation of a compound with supersaturation ratio S
// and content c at temperature T after an accumulated strain ε_a, with the Zener–Hollomon
// parameter Z of deformation: A·exp(270000/(R T_K))·exp(J) / (c ε_a Z^0.5) with
// J = B / (T_K³ (ln S)²). 0 (never) when c or S is 0 or J is above 50 (or undefined, S = 1).
double PrecipitationStartTime(double ratio, double content, double a, double b, double temperature,
                              double accumulatedStrain, double zenerHollomon);

// Size [µm] of grains recrystallised from grains of the previous size after an accumulated
// strain, with the prefactor exponent m, the Cr content, Z and the recrystallisation activation
// energy Q_x (Z's exponent is −0.125 below 300 kJ/mol, −0.1 from 300 on).
double RecrystallisedGrainSize(double m, double cr, double previousGrainSize, double accumulatedStrain,
                               double zenerHollomon, double activationEnergy);

// Size [µm] of grains of size d0 after growing for a time t at temperature T, for the
// recrystallisation activation energy Q_x: below 300 kJ/mol a sixth-power law, from 300 on a
// 4.5-power law; beyond 20 s both go on with the sixth-power law from the size reached at 20 s.
double GrainGrowth(double d0, double time, double activationEnergy, double temperature);

} // namespace lodrix

// One calculation of the model over a pass schedule. Calculate fills the output record (entry p
// of every array for pass p); FreeOutput releases the output arrays again.
class CLodrix {
public:
    // The state of the point before the first pass (entry 0: start temperature, initial grain
    // size) and after each pass p.
    struct PassState {
        double strain = 0;                    // ε
        double temperature = 0;               // T, deformation temperature [°C]
        double interpassTemperature = 0;      // T_ip [°C]
        double interpassTime = 0;             // t_ip [s]
        double strainRate = 0;                // ε̇ [1/s]
        double zenerHollomon = 0;             // Z [1/s], with the recrystallisation activation energy
        double accumulatedStrain = 0;         // ε_a, after the cap of the dynamic route
        int32_t precipitationKind = 0;        // lodrix::Precipitation
        double nitrideRatio = 0;              // S_N of the controlling nitride
        double carbideRatio = 0;              // S_C of the controlling carbide
        double precipitationStartTime = 0;    // t_s [s], 0 for none
        int32_t route = 0;                    // lodrix::Route
        double criticalStrain = 0;            // ε_c
        double steadyStateStrain = 0;         // ε_ss
        double recrystallisedFraction = 0;    // X after the interpass time
        double dynamicFraction = 0;           // X_d
        double metadynamicFraction = 0;       // X_m, share of the whole austenite
        double totalDynamicFraction = 0;      // X_t of the dynamic route
        double staticTime99 = 0;              // t_99 [s]
        double metadynamicTime99 = 0;         // t_m99 [s]
        double unrecrystallisedFraction = 0;  // U
        double residualStrain = 0;            // ε_r
        double recrystallisedGrainSize = 0;   // d_x, static route only [µm]
        double dynamicGrainSize = 0;          // d_dx [µm]
        double growthTime = 0;                // t_g [s]
        double metadynamicGrownGrainSize = 0; // d_mg [µm]
        double dynamicGrownGrainSize = 0;     // d_dg [µm]
        double grownGrainSize = 0;            // d_g [µm]
        double grainSize = 0;                 // d, mean austenite grain size [µm]
        double activationEnergy = 0;          // Q_x [kJ/mol]
    };

    CLodrix() = default;
    virtual ~CLodrix() = default;

    // Computes every pass of the input and fills the output: its count and arrays of count + 1
    // entries. kCalculateOk, also for no passes (count 0). kCalculateBadInput when a pass cannot be
    // computed; the output then holds the passes before it (its count says how many).
    int32_t Calculate(const LODRIX_INPUT& input, LODRIX_OUTPUT& output);
    // Releases the output's arrays; the count stays.
    static void FreeOutput(LODRIX_OUTPUT& output);

    // The state of the last calculation: entry 0 and the passes computed.
    const std::vector<PassState>& Passes() const { return m_passes; }

private:
    bool PrepareInput(const LODRIX_INPUT& input);
    bool IsPassComputable(int p) const;
    void ComputePassKinetics(int p);
    void StaticRecrystallization(int p);
    void DynamicRecrystallization(int p);
    void FillOutput(LODRIX_OUTPUT& output, int passCount) const;
    // 1/τ at temperature θ: the reciprocal recrystallisation time constant of pass p.
    double InverseTimeConstant(int p, double temperature) const;

    int m_passCount = 0;
    lodrix::Contents m_contents{}; // Al raised to at least 0.01, N to at least 0.005
    std::vector<PassState> m_passes;
    double m_nitrideContent = 0; // c_N, content of the controlling nitride's metal
    double m_carbideContent = 0; // c_C
    lodrix::StartTimeCoefficients m_coefficients;
    double m_exponent = 0; // m of the recrystallised-grain-size prefactor
};
