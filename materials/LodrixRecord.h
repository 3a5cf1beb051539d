#pragma once
// The records of the rolling-microstructure model: the rolling-pass record that the measuring
// device keeps per roll bite (LODRIX_STRUCT, with one SLodrixNodeResult per radial node), and the
// input and output records of one model calculation (LODRIX_INPUT, LODRIX_OUTPUT).
// Per-node and per-pass arrays are vectors owned by the record; records copy deeply.

#include <array>
#include <cstdint>
#include <vector>

namespace lodrix {

// Element contents travel in this order: C, Mn, Si, Cr, V, Ti, Nb, Al, N, Mo, Ni, B, W.
enum Element : int { C, Mn, Si, Cr, V, Ti, Nb, Al, N, Mo, Ni, B, W, ElementCount };

// The radial node table of a pass record always has room for the full mesh.
inline constexpr int kMaxNodes = 16;

enum Precipitation : int32_t {
    PrecipitationNone = 0,    // no precipitation starts within the interpass time
    PrecipitationCarbide = 1, // it starts, timed by the carbide
    PrecipitationNitride = 2, // it starts, timed by the nitride
};

enum Route : int32_t {
    RouteStatic = 0,
    RouteDynamic = 1,            // dynamic without remainder
    RouteDynamicMetadynamic = 2, // dynamic followed by metadynamic
};

} // namespace lodrix

// The result of one pass at one node.
struct SLodrixNodeResult {
    double recrystallisedFraction = 0;  // 0..1 after the interpass time
    double grainSize = 0;               // mean austenite grain size [µm]
    double residualStrain = 0;          // strain carried into the next pass
    int32_t precipitationKind = 0;      // lodrix::Precipitation
    int32_t recrystallisationRoute = 0; // lodrix::Route
    double zenerHollomon = 0;           // [1/s]
    double grownGrainSize = 0;          // recrystallised grains after growth [µm]
    double recrystallisedGrainSize = 0; // statically recrystallised size before growth; 0 for dynamic
    double accumulatedStrain = 0;
    double activationEnergy = 0; // [kJ/mol]
};

// One rolling pass (roll bite). Every per-node array has NodeCount() entries.
struct LODRIX_STRUCT {
    LODRIX_STRUCT() = default;
    // A zeroed record with its per-node arrays sized for the node count (negative counts as 0).
    explicit LODRIX_STRUCT(int nodeCount);

    int32_t active = 0;                         // in-use mark kept by the measuring device
    std::vector<double> nodeRadii;              // radial positions of the nodes [m]
    std::vector<double> biteTemperatures;       // time-weighted mean over the roll bite [°C]
    std::vector<double> interstandTemperatures; // time-weighted mean after the bite [°C]
    std::vector<double> interstandTimes;        // end of this bite to start of the next pass [s]
    std::vector<double> strainRates;            // [1/s]
    std::vector<double> strains;                // ln(area before / area after)
    std::vector<SLodrixNodeResult> nodeResults;
    double averageGrainSize = 0;                             // stored grain size of the pass [µm]
    double averageResidualStrain = 0;                        // stored residual strain of the pass
    double biteStartTime = 0;                                // [s]
    double biteDuration = 0;                                 // [s]
    std::array<double, lodrix::kMaxNodes> nodeRadiusTable{}; // 0 at the axis, then cumulative sizes

    int NodeCount() const { return static_cast<int>(biteTemperatures.size()); }
    // Sizes every per-node array (radii, the five value arrays, the node results) to the node
    // count; entries kept where they exist, new ones zero. Negative counts as 0.
    void SetNodeCount(int nodeCount);
};

// The input of one model calculation for one node.
struct LODRIX_INPUT {
    double startTemperature = 0;                         // reference temperature T0 [°C]
    double initialGrainSize = 0;                         // grain size before the first pass [µm]
    std::array<double, lodrix::ElementCount> contents{}; // mass per cent, lodrix::Element order
    uint32_t passCount = 0;
    // Per pass, index 0 the first pass.
    std::vector<double> deformationTemperatures;
    std::vector<double> interpassTemperatures;
    std::vector<double> interpassTimes;
    std::vector<double> strains;
    std::vector<double> strainRates;

    // Sets the pass count and sizes the five arrays to it (entries kept, new ones zero).
    void SetPassCount(uint32_t count);
    // Whether every array holds at least passCount entries, so a model may read them all.
    bool IsConsistent() const;
};

// The output of one model calculation: entry p (1..passCount) of each array belongs to pass p;
// entry 0 is not written.
struct LODRIX_OUTPUT {
    int32_t passCount = 0;
    std::vector<double> recrystallisedFraction;
    std::vector<double> grainSize;
    std::vector<double> residualStrain;
    std::vector<int32_t> precipitationKind;
    std::vector<int32_t> recrystallisationRoute;
    std::vector<double> zenerHollomon;
    std::vector<double> grownGrainSize;
    std::vector<double> recrystallisedGrainSize;
    std::vector<double> accumulatedStrain;
    std::vector<double> activationEnergy;

    // Sets the pass count and gives each array passCount + 1 zeroed entries (negative counts as 0).
    void Allocate(int32_t count);
    // Releases the arrays; the pass count stays as it was.
    void Free();
    // Entry p of the ten arrays as one node result; false (result untouched) when p is outside
    // 1..passCount or an array is shorter than p + 1.
    bool GetPassResult(int p, SLodrixNodeResult& result) const;
};
