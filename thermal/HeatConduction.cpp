#include "thermal/HeatConduction.h"

#include "thermal/SteelProperties.h"
#include "platform/core/VectorState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Weight of the time scheme: T_new = T + Δt((1 − θ)D + θD_new).
constexpr double kTheta = 0.75;
// Shape values of the two integration points of an element: the near node's and the far node's.
constexpr double kNear = 0.97735;
constexpr double kFar = 0.02265;
constexpr double kMaxTemperature = 1500.0;
constexpr double kMinPivot = 1e-45;
// Ratio of the largest element (axis or middle) to the smallest (surface).
constexpr double kMeshRatio = 10.0;

int ElementCount(int geometry)
{
    return geometry == kGeometryPlate ? kPlateElements : kCylinderElements;
}

double TableCoefficient(const SHtcTable* table, double T)
{
    if (!table)
        return 0.0;
    return InterpolateTable(table->T.data(), table->alfa.data(), T, std::min(table->count, kHtcTableRows));
}

// Share of the plastic work of a bite that turns into heat.
constexpr double kHeatShareOfWork = 0.9;

// Strain of a cylinder reduced from radius R0 to R (area reduction), at least 0.01.
double CylinderStrain(double R0, double R)
{
    return std::max(2.0 * std::log(R0 / R), 0.01);
}

// The deformation heat of the current step of a cylinder's bite, W/m³: the plastic work done on
// the piece since the previous step, σm(ε)·ε − σm(ε_prev)·ε_prev, over the step, at the mean rate
// of the whole bite. The steps of a bite thus release 0.9·σm·ε in all, the work of the pass.
double CylinderBiteSource(int n, double dt, SHeatConductionState& s, const SThermophysicalProperties& p,
                          const SRollBiteData& rb)
{
    const double share = s.biteFraction; // elapsed share of the bite at the end of the step
    if (!(share > 0.0) || !(s.t > 0.0) || !(dt > 0.0))
        return 0.0;
    const double R0 = s.entryRadius;
    // The radius runs linearly with the elapsed share: the exit radius, and the radius one step ago.
    const double exitRadius = R0 + (s.R - R0) / share;
    const double previousShare = std::max(share - dt / s.t, 0.0);
    const double rate = CylinderStrain(R0, exitRadius) / s.t;
    // The work done up to an elapsed share at temperature T, J/m³; both temperatures below use the
    // same strains.
    struct SWork {
        double strain = 0.0;
        const CMeanFlowStress* meanFlowStress = nullptr; // null before the bite has started
        double At(double rate, double T) const { return meanFlowStress ? meanFlowStress->At(rate, T) * strain : 0.0; }
    };
    auto worked = [&](double elapsedShare, int slot) {
        if (elapsedShare <= 1e-12)
            return SWork{};
        const double strain = CylinderStrain(R0, R0 + (exitRadius - R0) * elapsedShare);
        CMeanFlowStress& grid = s.biteWork[static_cast<std::size_t>(slot)];
        grid.Assign(p, strain);
        return SWork{strain, &grid};
    };
    // The last step's end slot takes this step's start, the other one its end.
    const int startSlot = s.biteWorkEnd;
    const SWork workBefore = worked(previousShare, startSlot);
    const SWork workNow = worked(share, 1 - startSlot);
    s.biteWorkEnd = 1 - startSlot;
    // The work over the step's strain at temperature T, J/m³.
    auto stepWork = [&](double T) {
        return kHeatShareOfWork * (workNow.At(rate, T) - workBefore.At(rate, T)) * rb.deformationHeatFactor;
    };
    // The piece heats while it is worked and the flow stress falls with it: the work is taken at
    // the mean temperature of the step, estimated from the heat of the work at its start.
    const double Tm = MeanTemperature(s, n);
    const double rhoC = InterpolateTable(p.densityT.data(), p.density.data(), Tm, p.densityCount) *
                        InterpolateTable(p.heatCapacityT.data(), p.heatCapacity.data(), Tm, p.heatCapacityCount);
    double heat = stepWork(Tm);
    if (rhoC > 0.0)
        heat = stepWork(Tm + heat / rhoC / 2.0);
    return heat / dt;
}

// The volumetric source of the step, W/m³: deformation heat in a roll bite or the induction power
// spread over the skin.
double StepSource(int n, double dt, SHeatConductionState& s, const SThermophysicalProperties& p,
                  const SRollBiteData& rb)
{
    if (s.mode == kSegmentModeRolling) {
        if (s.geometry != kGeometryPlate)
            return CylinderBiteSource(n, dt, s, p, rb);
        double rate = 0.0;
        double strain = 0.0;
        if (ComputeStrainAndRate(s, rb, s.t, rate, strain) == kStrainNotReduced)
            return 0.0;
        const double Tm = MeanTemperature(s, n);
        return MeanFlowStress(p, rate, strain, Tm) * kHeatShareOfWork * rate * rb.deformationHeatFactor;
    }
    if (s.mode == kSegmentModeHeating) {
        const double R = s.R;
        const double delta = std::min(s.penetrationDepth, R);
        return s.power / (kPi * R * R - kPi * (R - delta) * (R - delta));
    }
    return 0.0;
}

// The share of the induction source that element e receives: the whole source inside the skin, a
// linear part in the element the skin ends in, none deeper.
double HeatingSource(double q, double distanceFromSurface, double h, double delta)
{
    if (distanceFromSurface <= delta)
        return q;
    if (distanceFromSurface - delta <= h)
        return q * (h - (distanceFromSurface - delta)) / h;
    return 0.0;
}

} // namespace

double InterpolateTable(const double* x, const double* y, double value, int count)
{
    if (count <= 0)
        return 0.0;
    if (value < x[0])
        return y[0];
    if (value >= x[count - 1])
        return y[count - 1];
    for (int i = 1; i < count; ++i) {
        if (value <= x[i])
            return InterpolateOrMean(value, x[i], x[i - 1], y[i], y[i - 1]);
    }
    return y[count - 1];
}

namespace {

bool IsNonDecreasing(const double* x, int count)
{
    // No early exit: the solver asks this of every table in every step, and the whole loop runs
    // as a few vector compares.
    bool ordered = true;
    for (int i = 1; i < count; ++i)
        ordered &= x[i - 1] <= x[i];
    return ordered;
}

// InterpolateTable by bisection: the first row at or above the value is the one the scan finds when
// the arguments never fall, so the result is the same to the bit.
double InterpolateNonDecreasingTable(const double* x, const double* y, double value, int count)
{
    if (count <= 0)
        return 0.0;
    if (value < x[0])
        return y[0];
    if (value >= x[count - 1])
        return y[count - 1];
    const double* row = std::lower_bound(x + 1, x + count, value);
    const auto i = static_cast<int>(row - x);
    return InterpolateOrMean(value, x[i], x[i - 1], y[i], y[i - 1]);
}

double InterpolateProperty(const double* x, const double* y, double value, int count, bool nonDecreasing)
{
    return nonDecreasing ? InterpolateNonDecreasingTable(x, y, value, count)
                         : InterpolateTable(x, y, value, count);
}

// Whether the row the node used in its last step is the first row at or above the value, the one
// the search of a non-decreasing table would find.
inline bool IsRowOf(const double* x, double value, int count, int row)
{
    return row >= 1 && row < count && x[row] >= value && (row == 1 || x[row - 1] < value);
}

// InterpolateProperty that first tries the row the node used in its last step (a node's
// temperature moves little from step to step): the row is taken only when IsRowOf, so the result
// is the same to the bit. row keeps the row found.
double InterpolatePropertyFrom(const double* x, const double* y, double value, int count, bool nonDecreasing,
                               int& row)
{
    if (!nonDecreasing || count <= 0 || value < x[0] || value >= x[count - 1])
        return InterpolateProperty(x, y, value, count, nonDecreasing);
    int i = row;
    if (!IsRowOf(x, value, count, i)) {
        i = static_cast<int>(std::lower_bound(x + 1, x + count, value) - x);
        row = i;
    }
    return InterpolateOrMean(value, x[i], x[i - 1], y[i], y[i - 1]);
}

// InterpolatePropertyFrom with its common case, the last row again, inline in the solver's loop.
inline double InterpolatePropertyNear(const double* x, const double* y, double value, int count,
                                      bool nonDecreasing, int& row)
{
    if (nonDecreasing && IsRowOf(x, value, count, row) && value >= x[0] && value < x[count - 1])
        return InterpolateOrMean(value, x[row], x[row - 1], y[row], y[row - 1]);
    return InterpolatePropertyFrom(x, y, value, count, nonDecreasing, row);
}

} // namespace

void GradedSpacing(int n, double ratio, double* fractions)
{
    if (n <= 0)
        return;
    if (n == 1 || ratio == 1.0) {
        for (int i = 0; i < n; ++i)
            fractions[i] = 1.0 / n;
        return;
    }
    const double a = ratio;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        fractions[i] = 2.0 * a / (n * (a + 1.0)) + (1.0 - 2.0 * a / (a + 1.0)) * 2.0 * i / (n * (n - 1.0));
        sum += fractions[i];
    }
    while (std::fabs(1.0 - sum) >= 0.001) {
        double next = 0.0;
        for (int i = 0; i < n; ++i) {
            fractions[i] /= sum;
            next += fractions[i];
        }
        sum = next;
    }
}

int ComputeMeshSpacing(double R, int n, double* sizes, int geometry)
{
    if (n <= 0)
        return kConductionOk;
    if (n == 1) {
        sizes[0] = R;
        return kConductionOk;
    }
    if (geometry != kGeometryPlate) {
        std::array<double, kConductionNodes> p{};
        GradedSpacing(n, kMeshRatio, p.data());
        for (int i = 0; i < n; ++i)
            sizes[i] = R * p[i];
        return kConductionOk;
    }
    // The half from the middle to a face, mirrored: element n/2 + k equals element n/2 − 1 − k.
    const int half = n / 2;
    std::array<double, kConductionNodes> p{};
    GradedSpacing(half, kMeshRatio, p.data());
    for (int k = 0; k < half; ++k) {
        sizes[half + k] = R / 2.0 * p[k];
        sizes[half - 1 - k] = sizes[half + k];
    }
    return kConductionOk;
}

int SolveBandedSystem(double* matrix, int equations, int bandWidth, double* rhs)
{
    if (bandWidth == 2) {
        // The solver's own case, a tridiagonal system: the same operations in the same order as the
        // general loops below, without their bounds.
        for (int i = 0; i + 1 < equations; ++i) {
            const double pivot = matrix[2 * i];
            if (std::fabs(pivot) < kMinPivot)
                return kConductionSingular;
            const double factor = matrix[2 * i + 1] / pivot;
            matrix[2 * (i + 1)] -= factor * matrix[2 * i + 1];
            rhs[i + 1] -= factor * rhs[i];
        }
        if (equations > 0 && std::fabs(matrix[2 * (equations - 1)]) < kMinPivot)
            return kConductionSingular;
        for (int i = equations - 1; i >= 0; --i) {
            double sum = rhs[i];
            if (i + 1 < equations)
                sum -= matrix[2 * i + 1] * rhs[i + 1];
            rhs[i] = sum / matrix[2 * i];
        }
        return kConductionOk;
    }
    const int bw = bandWidth;
    auto at = [&](int row, int offset) -> double& { return matrix[row * bw + offset]; };
    for (int i = 0; i + 1 < equations; ++i) {
        const double pivot = at(i, 0);
        if (std::fabs(pivot) < kMinPivot)
            return kConductionSingular;
        for (int j = i + 1; j < std::min(i + bw, equations); ++j) {
            // The matrix is symmetric: entry (j, i) is entry (i, j).
            const double factor = at(i, j - i) / pivot;
            for (int k = j; k < std::min(i + bw, equations); ++k)
                at(j, k - j) -= factor * at(i, k - i);
            rhs[j] -= factor * rhs[i];
        }
    }
    // A vanishing last pivot would turn the solution into infinities that no later check catches.
    if (equations > 0 && std::fabs(at(equations - 1, 0)) < kMinPivot)
        return kConductionSingular;
    for (int i = equations - 1; i >= 0; --i) {
        double sum = rhs[i];
        for (int k = 1; k < bw && i + k < equations; ++k)
            sum -= at(i, k) * rhs[i + k];
        rhs[i] = sum / at(i, 0);
    }
    return kConductionOk;
}

double MeanTemperature(const double* T, const double* h, int n, int geometry)
{
    double sum = 0.0;
    double weights = 0.0;
    double r = 0.0;
    for (int i = 0; i < n; ++i) {
        double w = h[i];
        if (geometry != kGeometryPlate)
            w *= 2.0 * kPi * (r + h[i] / 2.0);
        sum += (T[i] + T[i + 1]) / 2.0 * w;
        weights += w;
        r += h[i];
    }
    return weights != 0.0 ? sum / weights : T[0];
}

double MeanTemperature(const SHeatConductionState& state, int n)
{
    return MeanTemperature(state.T.data(), state.h.data(), n, state.geometry);
}

int ComputeStrainAndRate(const SHeatConductionState& state, const SRollBiteData& rollBite, double segmentTime,
                         double& rate, double& strain)
{
    const double R0 = state.entryRadius;
    const double R = state.R;
    if (state.geometry != kGeometryPlate) {
        strain = CylinderStrain(R0, R);
        rate = strain / (state.biteFraction * segmentTime);
        return kConductionOk;
    }
    const double reduction = (R0 - R) / R0;
    if (reduction < 1e-5) {
        strain = 0.03;
        rate = 1.0;
        return kStrainNotReduced;
    }
    strain = std::log(R0 / R);
    rate = rollBite.speed * reduction / std::sqrt((R0 - R) * rollBite.rollDiameter / 2.0);
    return kConductionOk;
}

int HeatConductionStep(int n, double dt, SHeatConductionState& s, const SThermophysicalProperties& p,
                       const SRollBiteData& rb)
{
    const double q = StepSource(n, dt, s, p, rb);
    const double thetaDt = kTheta * dt;
    const bool cylinder = s.geometry != kGeometryPlate;
    const double delta = std::min(s.penetrationDepth, s.R);

    // Diagonal and super-diagonal of each row, the right-hand side, and the scheme's X values. The
    // arrays are sized for the largest mesh: only the n + 1 rows in use are set (and the sums
    // cleared), which a step of the small meshes would otherwise spend much of its time on.
    std::array<double, 2 * kConductionNodes> A;
    std::array<double, kConductionNodes> B;
    std::array<double, kConductionNodes> X;
    std::fill_n(A.begin(), 2 * (n + 1), 0.0);
    std::fill_n(B.begin(), n + 1, 0.0);
    // The old rates' share, also taken off the new rates at the end.
    std::array<double, kConductionNodes> oldRateShare;
    for (int j = 0; j <= n; ++j) {
        oldRateShare[j] = s.D[j] * (1.0 - kTheta) / kTheta;
        X[j] = s.T[j] / thetaDt + oldRateShare[j];
    }

    double totalSize = 0.0;
    for (int e = 0; e < n; ++e)
        totalSize += s.h[e];

    // The properties depend on a node's temperature only: each node is looked up once, though both
    // elements beside it use it.
    std::array<double, kConductionNodes> nodeLambda;
    std::array<double, kConductionNodes> nodeRhoC;
    const bool lambdaSorted = IsNonDecreasing(p.conductivityT.data(), p.conductivityCount);
    const bool cSorted = IsNonDecreasing(p.heatCapacityT.data(), p.heatCapacityCount);
    const bool rhoSorted = IsNonDecreasing(p.densityT.data(), p.densityCount);
    for (int j = 0; j <= n; ++j) {
        const double Tj = s.T[j];
        int* rows = &s.propertyRows[static_cast<std::size_t>(3 * j)];
        nodeLambda[j] = InterpolatePropertyNear(p.conductivityT.data(), p.conductivity.data(), Tj,
                                                p.conductivityCount, lambdaSorted, rows[0]);
        const double c = InterpolatePropertyNear(p.heatCapacityT.data(), p.heatCapacity.data(), Tj,
                                                 p.heatCapacityCount, cSorted, rows[1]);
        const double rho = InterpolatePropertyNear(p.densityT.data(), p.density.data(), Tj, p.densityCount,
                                                   rhoSorted, rows[2]);
        nodeRhoC[j] = rho * c;
    }
    // A node's capacity terms over the time step with the same shape value twice are the same
    // quotients in both elements beside it: computed once per node.
    std::array<double, kConductionNodes> nearNear;
    std::array<double, kConductionNodes> farFar;
    for (int j = 0; j <= n; ++j) {
        nearNear[j] = nodeRhoC[j] * kNear * kNear / thetaDt;
        farFar[j] = nodeRhoC[j] * kFar * kFar / thetaDt;
    }

    double innerRadius = 0.0; // r_e: the sizes of the elements inside element e
    for (int e = 0; e < n; ++e) {
        const double h = s.h[e];
        const double fromSurface = totalSize - innerRadius; // node e's distance from the surface
        double source = 0.0;
        if (s.mode == kSegmentModeRolling)
            source = q;
        else if (s.mode == kSegmentModeHeating)
            source = HeatingSource(q, fromSurface, h, delta);

        for (int k = 0; k < 2; ++k) {
            const int node = k == 0 ? e : e + 1;
            const double lambda = nodeLambda[node];
            const double rhoC = nodeRhoC[node];
            const double Ne = k == 0 ? kNear : kFar;
            const double Nf = k == 0 ? kFar : kNear;
            double w = h / 2.0;
            if (cylinder)
                w = kPi * h * (innerRadius + (k == 0 ? kFar : kNear) * h);

            // rhoC·Ne·Ne/θΔt and rhoC·Nf·Nf/θΔt: nearNear and farFar of the node.
            const double NeNe = k == 0 ? nearNear[node] : farFar[node];
            const double NfNf = k == 0 ? farFar[node] : nearNear[node];
            A[2 * e] += w * (lambda / (h * h) + NeNe);
            A[2 * e + 1] += w * (rhoC * Ne * Nf / thetaDt - lambda / (h * h));
            A[2 * (e + 1)] += w * (lambda / (h * h) + NfNf);

            B[e] += w * (source * Ne + rhoC * Ne * Ne * X[e] + rhoC * Ne * Nf * X[e + 1]);
            B[e + 1] += w * (source * Nf + rhoC * Ne * Nf * X[e] + rhoC * Nf * Nf * X[e + 1]);
        }
        innerRadius += h;
    }

    // The surface exchange is explicit: it uses the temperatures at the start of the step.
    const double Tn = s.T[n];
    const double alphaOuter = TableCoefficient(s.outerTable, Tn);
    const double ambientOuter = s.outerTable ? s.outerTable->ambientTemperature : 0.0;
    if (cylinder) {
        B[n] -= alphaOuter * (Tn - ambientOuter) * 2.0 * kPi * totalSize;
    } else {
        B[n] -= alphaOuter * (Tn - ambientOuter);
        const double alphaInner = TableCoefficient(s.innerTable, s.T[0]);
        const double ambientInner = s.innerTable ? s.innerTable->ambientTemperature : 0.0;
        B[0] -= alphaInner * (s.T[0] - ambientInner);
    }

    const int code = SolveBandedSystem(A.data(), n + 1, 2, B.data());
    if (code != kConductionOk)
        return code;

    for (int j = 0; j <= n; ++j) {
        s.D[j] = (B[j] - s.T[j]) / thetaDt - oldRateShare[j];
        s.T[j] = B[j];
        if (B[j] > kMaxTemperature)
            return kConductionTooHot;
    }
    return kConductionOk;
}

int SolveHeatConduction(SHeatConductionState& state, const SThermophysicalProperties& properties,
                        const SRollBiteData& rollBite)
{
    plat::ClearUpperVectorState();
    if (state.steps <= 0)
        return kConductionNoSteps;
    const int n = ElementCount(state.geometry);
    int code = ComputeMeshSpacing(state.R, n, state.h.data(), state.geometry);
    if (code != kConductionOk)
        return code;
    state.dt = state.t / state.steps;

    const double R0 = state.entryRadius;
    const double R1 = state.R;
    for (int i = 0; i < state.steps; ++i) {
        if (state.mode == kSegmentModeRolling) {
            state.biteFraction = (i + 1) * state.dt / state.t;
            state.R = R0 + (i + 1) * (R1 - R0) / state.steps;
            ComputeMeshSpacing(state.R, n, state.h.data(), state.geometry);
        }
        code = HeatConductionStep(n, state.dt, state, properties, rollBite);
        if (code > kConductionOk)
            return code;
        if (state.results)
            std::copy_n(state.T.begin(), n + 1, state.results + static_cast<std::ptrdiff_t>(i) * (n + 1));
    }
    return kConductionOk;
}
