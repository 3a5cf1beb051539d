#pragma once
// The one-dimensional heat-conduction solver of the rolled piece: linear elements over the radius of
// a cylinder (or the thickness of a plate cooled on both faces), temperature-dependent properties,
// a weighted implicit time scheme, heat exchange through a heat-transfer table at the surface,
// deformation heat in a roll bite and an induction source in a skin layer. The stock calls it once
// per group of time steps and records the rows it leaves in the result buffer; the solver knows
// nothing of devices. A step allocates nothing: every work array is fixed-size.

#include "thermal/HtcRecords.h"
#include "thermal/SteelProperties.h"

#include <array>
#include <cmath>

// Nodes the state's arrays hold.
inline constexpr int kConductionNodes = 50;
// Elements of the two geometries: a cylinder has 15 (16 nodes), a plate 40 (41 nodes).
inline constexpr int kCylinderElements = 15;
inline constexpr int kPlateElements = 40;

// Geometry of the state.
inline constexpr int kGeometryPlate = 1;
inline constexpr int kGeometryCylinder = 2; // any value other than kGeometryPlate counts as cylinder

// Segment modes.
inline constexpr int kSegmentModeNone = 0;
inline constexpr int kSegmentModeRolling = 1; // deformation heat in a roll bite
inline constexpr int kSegmentModeHeating = 2; // induction source in a skin layer

// Result codes of the solver.
inline constexpr int kConductionOk = 20;
inline constexpr int kConductionSingular = 21; // a pivot below 1e-45 in magnitude
inline constexpr int kConductionNoSteps = 22;  // step count 0
inline constexpr int kConductionTooHot = 28;   // a node above 1500 °C after a step
// ComputeStrainAndRate: a plate that is not reduced gets no deformation heat.
inline constexpr int kStrainNotReduced = -1;

// The solver's state, kept in the stock between calls.
struct SHeatConductionState {
    std::array<double, kConductionNodes> T{}; // node temperatures, °C; node 0 at the axis (face)
    std::array<double, kConductionNodes> D{}; // node rates from the previous step, K/s
    std::array<double, kConductionNodes> h{}; // element sizes, m; element i between nodes i and i+1
    double entryRadius = 0.0;                 // m, radius at the start of the segment
    double R = 0.0;                           // m, current radius (cylinder) or thickness (plate)
    double biteFraction = 0.0;                // elapsed share of the bite at the end of the step
    int geometry = kGeometryCylinder;
    const SHtcTable* innerTable = nullptr; // boundary of node 0 of a plate
    const SHtcTable* outerTable = nullptr; // boundary of the surface node
    double* results = nullptr;             // one row of n+1 node temperatures per time step; null: not kept
    double t = 0.0;                        // segment time, s
    double dt = 0.0;                       // time increment, s (t / steps)
    int steps = 0;                         // number of time steps
    int mode = kSegmentModeNone;
    double power = 0.0;            // induction power per metre of piece, W/m
    double penetrationDepth = 0.0; // m
    // Per node, the property-table rows (conductivity, heat capacity, density) its last step used:
    // where the next lookup starts. Any value is safe; a wrong one only costs the search.
    std::array<int, 3 * kConductionNodes> propertyRows{};
    // The mean flow stresses of a cylinder bite's last step, up to its start and end strains: a
    // step's start is mostly the last step's end, whose strain factors then serve again. Any
    // content is safe; a grid is kept only for the same strain and strain exponents.
    std::array<CMeanFlowStress, 2> biteWork{};
    int biteWorkEnd = 0; // the slot of the last step's end
};

// Integrates the segment: builds the mesh for R, runs `steps` time steps of t/steps and copies the
// node temperatures of each into the result buffer. In rolling mode the radius runs linearly from
// the entry radius to R over the steps and the mesh follows it. kConductionOk, kConductionNoSteps
// (the state untouched), or the first failing step's code.
int SolveHeatConduction(SHeatConductionState& state, const SThermophysicalProperties& properties,
                        const SRollBiteData& rollBite);

// One time step over n elements; kConductionOk, kConductionSingular or kConductionTooHot. After
// kConductionTooHot the nodes beyond the first one above 1500 °C keep their old values.
int HeatConductionStep(int n, double dt, SHeatConductionState& state,
                       const SThermophysicalProperties& properties, const SRollBiteData& rollBite);

// The n element sizes over R: graded 10 : 1 from the axis to the surface for a cylinder, from the
// middle to both faces for a plate (whose n and R are halved and the half mirrored). Returns
// kConductionOk.
int ComputeMeshSpacing(double R, int n, double* sizes, int geometry);
// n fractions in arithmetic progression, the first `ratio` times the last, summing to 1.
void GradedSpacing(int n, double ratio, double* fractions);

// Symmetric banded elimination without pivoting, in place: row i holds its diagonal followed by
// bandWidth − 1 entries to the right of it; the solution replaces the right-hand side.
// kConductionOk, or kConductionSingular when a pivot is below 1e-45 in magnitude.
int SolveBandedSystem(double* matrix, int equations, int bandWidth, double* rhs);

// The mean temperature of the section: the element means weighted by their thickness (plate) or
// ring area (cylinder).
double MeanTemperature(const SHeatConductionState& state, int n);
// The same for node temperatures T and element sizes h given apart from a state.
double MeanTemperature(const double* T, const double* h, int n, int geometry);

// Linear interpolation in a table of count points, clamped at both ends; 0 for an empty table.
double InterpolateTable(const double* x, const double* y, double value, int count);
// y1 + (x − x1)(y2 − y1)/(x2 − x1); the mean of y1 and y2 when |x2 − x1| < 1e-20.
inline double InterpolateOrMean(double x, double x1, double x2, double y1, double y2)
{
    if (std::fabs(x2 - x1) < 1e-20)
        return (y1 + y2) / 2.0;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

// Strain and strain rate of the current step of a roll bite: kConductionOk, or kStrainNotReduced for
// a plate that is not reduced (strain 0.03, rate 1).
int ComputeStrainAndRate(const SHeatConductionState& state, const SRollBiteData& rollBite, double segmentTime,
                         double& rate, double& strain);
