#include "metallurgy/Lodrix.h"
#include "platform/core/VectorState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKelvin = 273.0;
// Threshold below which a microalloying element counts as absent.
constexpr double kTrace = 0.005;
// 99 % recrystallised: the remainder 1 − 0.99 as the double arithmetic gives it.
constexpr double kRemainder99 = 1.0 - 0.99;
// The static growth law's exponent and its reciprocal, as the double arithmetic gives them.
constexpr double kStaticGrowthExponent = 6.300000000000001;
constexpr double kStaticGrowthRoot = 0.15873015873015872;
// Stoichiometric ratios of V and Ti to N, and of Nb to C.
constexpr double kVanadiumPerNitrogen = 1.8214285714285714;
constexpr double kTitaniumPerNitrogen = 1.7142857142857142;
constexpr double kNiobiumPerCarbon = 7.666666666666667;

bool IsPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

// Above absolute zero as the model counts it.
bool IsTemperature(double value)
{
    return std::isfinite(value) && value + kKelvin > 0;
}

} // namespace

namespace lodrix {

namespace {

struct SolubilityProduct {
    double a;
    double b;
};
// log k = a − b/T_K, indexed by Compound.
constexpr SolubilityProduct kSolubility[] = {
    {2.26, 6770},  // NbC
    {4.04, 10230}, // NbN
    {7.06, 10800}, // VC
    {3.46, 8330},  // VN
    {2.75, 7000},  // TiC
    {5.9, 16586},  // TiN
    {1.48, 7500},  // AlN
};

// The element whose content a compound's precipitation consumes.
Element MetalOf(Compound compound)
{
    switch (compound) {
    case NbC:
    case NbN:
        return Nb;
    case VC:
    case VN:
        return V;
    case TiC:
    case TiN:
        return Ti;
    default:
        return Al;
    }
}

// Whether the ratio of a compound is computed at all for the chemistry; otherwise it counts as 0.
bool HasRatio(Compound compound, const Contents& c)
{
    switch (compound) {
    case NbC:
    case NbN:
        return c[Nb] > kTrace;
    case VC:
    case VN:
        return c[V] > kTrace;
    case TiC:
    case TiN:
        return c[Ti] > kTrace;
    case AlN:
        return c[Ti] <= kTrace && c[Nb] <= kTrace && c[Al] > 0;
    default:
        return false;
    }
}

// The share of precipitates f (at most 0.05) that retards recrystallisation once precipitation
// has started within the interpass time.
double PrecipitationFactor(const Contents& c, double temperature)
{
    const double T = temperature + kKelvin;
    const double L =
        std::exp(-1000.0 *
                 (125.4 + 8 * c[Mo] + 4 * c[Cr] + 4 * c[V] + c[Mn] - 0.35 * c[Ni] + 8 * c[Nb] + 4 * c[Ti]) /
                 (kGasConstant * T)) *
        (0.07 + 0.02 * (c[Mo] + c[Cr] + c[V] + c[Nb] + c[Ti]));
    const double P = std::pow(c[N] + c[C], std::log(L) + 16.5 + 0.35 * c[Cr] + 0.7 * c[Mo] + 0.35 * c[V] +
                                               0.8 * c[Nb] + 0.8 * c[Ti]);
    const double M = std::exp(0.2 * c[V] - 0.17 * c[Cr] - 20.66 - 0.6 * c[Mo] - 0.6 * c[Nb] - 0.5 * c[Ti]);
    return std::min(M * P / L, 0.05);
}

double Ratio(Compound compound, const Contents& contents, double startTemperature, double temperature)
{
    return HasRatio(compound, contents) ? SupersaturationRatio(compound, startTemperature, temperature) : 0.0;
}

} // namespace

double SupersaturationRatio(Compound compound, double startTemperature, double temperature)
{
    if (compound < NbC || compound > AlN)
        return 0.0;
    const SolubilityProduct& k = kSolubility[compound];
    return std::pow(10.0, k.a - k.b / (startTemperature + kKelvin)) /
           std::pow(10.0, k.a - k.b / (temperature + kKelvin));
}

ControllingCompounds SelectControllingCompounds(const Contents& c)
{
    // The rules overlap on purpose: a later rule that holds overrides what an earlier one chose.
    ControllingCompounds s;
    const auto set = [&s](Compound nitride, Compound carbide) {
        if (nitride != NoCompound)
            s.nitride = nitride;
        if (carbide != NoCompound)
            s.carbide = carbide;
    };
    const double nb = c[Nb], v = c[V], ti = c[Ti];
    if (nb > kTrace && v + ti <= kTrace)
        set(NbN, NbC);
    if (v > kTrace && nb + ti <= kTrace)
        set(VN, VC);
    if (ti > kTrace && v + nb <= kTrace)
        set(TiN, TiC);
    if (nb > kTrace && v < kVanadiumPerNitrogen * c[N] && ti <= kTrace)
        set(NbN, NoCompound);
    if (nb >= 0.02 && v >= kVanadiumPerNitrogen * c[N] && ti <= kTrace)
        set(NbN, NoCompound);
    if (nb < 0.02 && v >= kVanadiumPerNitrogen * c[N] && ti <= kTrace)
        set(VN, NoCompound);
    if (v > kTrace && nb >= 0.02 && ti < kTrace)
        set(NbN, NbC);
    if (v > kTrace && nb < 0.02 && ti < kTrace)
        set(VN, NbC);
    if (ti >= kTitaniumPerNitrogen * c[N] && v > kTrace && nb <= kTrace)
        set(TiN, NoCompound);
    if (ti < kTitaniumPerNitrogen * c[N] && v > kTrace && nb <= kTrace)
        set(VN, NoCompound);
    if (ti > kTrace && v > kTrace && nb <= kTrace)
        set(TiN, TiC);
    if (nb > kTrace && ti > kTrace && v <= kTrace)
        set(NbN, NoCompound);
    if (nb < kNiobiumPerCarbon * c[C] && ti > kTrace && v <= kTrace)
        set(NoCompound, TiC);
    if (nb >= kNiobiumPerCarbon * c[C] && ti > kTrace && v <= kTrace)
        set(NoCompound, NbC);
    if (nb >= kTrace && v >= kTrace && ti >= kTrace)
        set(TiN, NbC);
    if (nb <= kTrace && v + ti < kTrace)
        set(AlN, NoCompound);
    return s;
}

StartTimeCoefficients SelectStartTimeCoefficients(const Contents& c, const StartTimeCoefficients& previous)
{
    StartTimeCoefficients k;
    k.nitrideA = previous.nitrideA;
    k.nitrideB = previous.nitrideB;
    if (c[Ti] < kTrace && c[V] + c[Nb] > kTrace)
        k = {3e-6, 2.5e10, 6.5e-11, 9.1e10};
    if (c[Ti] < kTrace && c[Nb] < kTrace && c[V] < kTrace) {
        k.nitrideA = 8e-5;
        k.nitrideB = 2.5e10;
    }
    if (c[Ti] > kTrace)
        k = {3e-6, 2.5e10, 8e-10, 5.5e10};
    return k;
}

double DeformationActivationEnergy(const Contents& c)
{
    return 288.8 - 40 * std::tanh(2 * c[C]) - c[Mn] + 3.8 * c[Cr] - 0.35 * c[Ni] + 5.8 * c[Mo] +
           0.4 * std::tanh(8 * c[V]) + 0.9 * std::tanh(7 * c[Nb]) + 2 * std::tanh(6 * c[Ti]);
}

double PrecipitationStartTime(double ratio, double content, double a, double b, double temperature,
                              double accumulatedStrain, double zenerHollomon)
{
    if (content == 0 || ratio == 0)
        return 0.0;
    const double T = temperature + kKelvin;
    const double lnS = std::log(ratio);
    const double J = b / (T * T * T * lnS * lnS);
    // A ratio of 1 leaves J infinite or undefined: nothing precipitates, like any J above 50.
    if (!(J <= 50))
        return 0.0;
    return a * std::exp(270000.0 / (kGasConstant * T)) * std::exp(J) /
           (content * accumulatedStrain * std::sqrt(zenerHollomon));
}

double RecrystallisedGrainSize(double m, double cr, double previousGrainSize, double accumulatedStrain,
                               double zenerHollomon, double activationEnergy)
{
    const double q = activationEnergy < 300 ? -0.125 : -0.1;
    return std::pow(1.27e8 * std::exp(0.27 * cr), m) * std::sqrt(previousGrainSize) *
           std::pow(accumulatedStrain, -0.7) * std::pow(zenerHollomon, q);
}

double GrainGrowth(double d0, double time, double activationEnergy, double temperature)
{
    const double E = std::exp(-1000.0 * activationEnergy / (kGasConstant * (temperature + kKelvin)));
    if (activationEnergy < 300) {
        if (time <= 20)
            return std::pow(std::pow(d0, 6) + 1.7e21 * E * time, 1.0 / 6);
        const double d1 = std::pow(std::pow(d0, 6) + 4e21 * E * 20, 1.0 / 6);
        return std::pow(std::pow(d1, 6) + 4e21 * E * (time - 20), 1.0 / 6);
    }
    if (time <= 20)
        return std::pow(std::pow(d0, 4.5) + 4e23 * E * time, 2.0 / 9);
    const double d1 = std::pow(std::pow(d0, 4.5) + 4e23 * E * 20, 2.0 / 9);
    return std::pow(std::pow(d1, 6) + 4e23 * E * (time - 20), 1.0 / 6);
}

} // namespace lodrix

using namespace lodrix;

int32_t CLodrix::Calculate(const LODRIX_INPUT& input, LODRIX_OUTPUT& output)
{
    plat::ClearUpperVectorState();
    if (!PrepareInput(input)) {
        FillOutput(output, 0);
        return kCalculateBadInput;
    }
    for (int p = 1; p <= m_passCount; ++p) {
        if (!IsPassComputable(p)) {
            m_passes.resize(static_cast<std::size_t>(p));
            FillOutput(output, p - 1);
            return kCalculateBadInput;
        }
        ComputePassKinetics(p);
        if (m_passes[p].accumulatedStrain <= m_passes[p].criticalStrain)
            StaticRecrystallization(p);
        else
            DynamicRecrystallization(p);
    }
    FillOutput(output, m_passCount);
    return kCalculateOk;
}

void CLodrix::FreeOutput(LODRIX_OUTPUT& output)
{
    output.Free();
}

bool CLodrix::PrepareInput(const LODRIX_INPUT& input)
{
    m_passCount = 0;
    m_passes.clear();
    m_nitrideContent = 0;
    m_carbideContent = 0;
    m_coefficients = {};
    m_exponent = 0;
    // The arrays are the caller's; a count they do not back would read past them.
    if (!input.IsConsistent())
        return false;

    m_contents = input.contents;
    m_contents[Al] = std::max(m_contents[Al], 0.01);
    m_contents[N] = std::max(m_contents[N], 0.005);

    const uint32_t count = input.passCount;
    m_passes.assign(static_cast<std::size_t>(count) + 1, PassState{});
    m_passCount = static_cast<int>(count);
    PassState& start = m_passes[0];
    start.temperature = input.startTemperature;
    start.interpassTemperature = input.startTemperature;
    start.grainSize = input.initialGrainSize;
    for (std::size_t p = 1; p <= count; ++p) {
        PassState& pass = m_passes[p];
        pass.strain = input.strains[p - 1];
        pass.strainRate = input.strainRates[p - 1];
        pass.temperature = input.deformationTemperatures[p - 1];
        pass.interpassTemperature = input.interpassTemperatures[p - 1];
        pass.interpassTime = input.interpassTimes[p - 1];
    }
    return true;
}

bool CLodrix::IsPassComputable(int p) const
{
    // Anything else would pass infinite or undefined values on to every later pass.
    const PassState& pass = m_passes[p];
    return IsPositive(m_passes[p - 1].grainSize) && IsPositive(pass.strain) && IsPositive(pass.strainRate) &&
           IsTemperature(m_passes[0].temperature) && IsTemperature(pass.temperature) &&
           IsTemperature(pass.interpassTemperature) && std::isfinite(pass.interpassTime) &&
           pass.interpassTime >= 0;
}

void CLodrix::ComputePassKinetics(int p)
{
    const Contents& c = m_contents;
    PassState& pass = m_passes[p];
    const double previousGrainSize = m_passes[p - 1].grainSize;
    const double T = pass.temperature + kKelvin;

    m_exponent = 1.0 / (4.2 - 0.035 * c[Cr] - 0.075 * c[Mo]);
    pass.accumulatedStrain = m_passes[p - 1].residualStrain + pass.strain;
    const double Qd = DeformationActivationEnergy(c);
    const double deformationZ = pass.strainRate * std::exp(1000.0 * Qd / (kGasConstant * T));

    // The controlling compounds; a content chosen in an earlier pass stays when no rule names one.
    const ControllingCompounds controlling = SelectControllingCompounds(c);
    const double T0 = m_passes[0].temperature;
    if (controlling.nitride != NoCompound) {
        pass.nitrideRatio = Ratio(controlling.nitride, c, T0, pass.temperature);
        m_nitrideContent = c[MetalOf(controlling.nitride)];
    }
    if (controlling.carbide != NoCompound) {
        pass.carbideRatio = Ratio(controlling.carbide, c, T0, pass.temperature);
        m_carbideContent = c[MetalOf(controlling.carbide)];
    }
    m_coefficients = SelectStartTimeCoefficients(c, m_coefficients);

    const double carbideTime = PrecipitationStartTime(pass.carbideRatio, m_carbideContent,
                                                      m_coefficients.carbideA, m_coefficients.carbideB,
                                                      pass.temperature, pass.accumulatedStrain, deformationZ);
    const double nitrideTime = PrecipitationStartTime(pass.nitrideRatio, m_nitrideContent,
                                                      m_coefficients.nitrideA, m_coefficients.nitrideB,
                                                      pass.temperature, pass.accumulatedStrain, deformationZ);
    // The earlier of the two starts controls; a nitride that never starts counts as the earlier.
    pass.precipitationStartTime = carbideTime;
    int32_t kind = PrecipitationCarbide;
    if (carbideTime > 0 && carbideTime > nitrideTime) {
        pass.precipitationStartTime = nitrideTime;
        kind = PrecipitationNitride;
    }

    double f = 0;
    if (pass.precipitationStartTime > 0 && pass.precipitationStartTime < pass.interpassTime) {
        f = PrecipitationFactor(c, pass.temperature);
        pass.precipitationKind = kind;
    }
    pass.activationEnergy = Qd * (1 + std::cbrt(f));
    pass.zenerHollomon = pass.strainRate * std::exp(1000.0 * pass.activationEnergy / (kGasConstant * T));
    const double rootGrainSize = std::sqrt(previousGrainSize);
    pass.criticalStrain = 0.023 * rootGrainSize * std::pow(pass.zenerHollomon, 0.06);
    pass.steadyStateStrain = 0.03 * rootGrainSize * std::pow(pass.zenerHollomon, 0.1);
}

double CLodrix::InverseTimeConstant(int p, double temperature) const
{
    const PassState& pass = m_passes[p];
    const double d = m_passes[p - 1].grainSize;
    const double strain = pass.accumulatedStrain;
    return 4e12 * std::exp(-1000.0 * pass.activationEnergy / (kGasConstant * (temperature + kKelvin))) /
           (d * d) * (strain * strain * strain * strain) * std::pow(pass.zenerHollomon, 0.375);
}

void CLodrix::StaticRecrystallization(int p)
{
    PassState& pass = m_passes[p];
    const double previousGrainSize = m_passes[p - 1].grainSize;
    const double rate = InverseTimeConstant(p, pass.interpassTemperature);

    pass.staticTime99 = std::log(1.0 / kRemainder99) / rate;
    if (pass.staticTime99 <= pass.interpassTime) {
        pass.recrystallisedFraction = 1;
        pass.growthTime = pass.interpassTime - pass.staticTime99;
    } else {
        pass.recrystallisedFraction = 1 - std::exp(-pass.interpassTime * rate);
    }
    pass.unrecrystallisedFraction = 1 - pass.recrystallisedFraction;
    pass.residualStrain = pass.unrecrystallisedFraction * pass.accumulatedStrain;

    pass.recrystallisedGrainSize =
        RecrystallisedGrainSize(m_exponent, m_contents[Cr], previousGrainSize, pass.accumulatedStrain,
                                pass.zenerHollomon, pass.activationEnergy);
    pass.grownGrainSize = pass.recrystallisedGrainSize;
    if (pass.growthTime > 0) {
        const double E = std::exp(-1000.0 * pass.activationEnergy /
                                  (kGasConstant * (pass.interpassTemperature + kKelvin)));
        pass.grownGrainSize = std::pow(std::pow(pass.recrystallisedGrainSize, kStaticGrowthExponent) +
                                           4e22 * E * pass.growthTime,
                                       kStaticGrowthRoot);
    }
    pass.grainSize = (1 - pass.recrystallisedFraction) * previousGrainSize +
                     pass.recrystallisedFraction * pass.grownGrainSize;
}

void CLodrix::DynamicRecrystallization(int p)
{
    PassState& pass = m_passes[p];
    const double previousGrainSize = m_passes[p - 1].grainSize;

    pass.route = RouteDynamic;
    if (pass.steadyStateStrain < pass.accumulatedStrain)
        pass.accumulatedStrain = pass.steadyStateStrain;
    // At the steady state everything has recrystallised dynamically; this also covers a steady-state
    // strain equal to the critical strain, where the quotient would be 0/0.
    pass.dynamicFraction =
        pass.accumulatedStrain >= pass.steadyStateStrain
            ? 1.0
            : (pass.accumulatedStrain - pass.criticalStrain) / (pass.steadyStateStrain - pass.criticalStrain);

    double U = 1 - pass.dynamicFraction;
    if (U <= kRemainder99)
        U = 0;
    if (U >= 0.99)
        U = 1;
    pass.unrecrystallisedFraction = U;
    pass.residualStrain = U * pass.accumulatedStrain;

    if (U != 0) {
        pass.route = RouteDynamicMetadynamic;
        const double remainder = 1 - pass.dynamicFraction;
        const double rate = InverseTimeConstant(p, pass.temperature);
        pass.metadynamicTime99 = std::log(remainder / kRemainder99) / rate;
        if (pass.metadynamicTime99 <= pass.interpassTime) {
            pass.growthTime = pass.interpassTime - pass.metadynamicTime99;
            pass.metadynamicFraction = remainder;
        } else {
            // The share of the whole austenite that recrystallises metadynamically out of the
            // remainder; with the dynamic share the fractions add up to at most 1.
            pass.metadynamicFraction = remainder * (1 - std::exp(-pass.interpassTime * rate));
        }
        pass.totalDynamicFraction = std::min(pass.dynamicFraction + pass.metadynamicFraction, 1.0);
        pass.unrecrystallisedFraction = 1 - pass.totalDynamicFraction;
        pass.residualStrain = pass.unrecrystallisedFraction * pass.accumulatedStrain;
    } else {
        pass.metadynamicFraction = 0;
        pass.totalDynamicFraction = 1;
    }

    pass.dynamicGrainSize =
        RecrystallisedGrainSize(m_exponent, m_contents[Cr], previousGrainSize, pass.accumulatedStrain,
                                pass.zenerHollomon, pass.activationEnergy);
    pass.dynamicGrownGrainSize =
        GrainGrowth(pass.dynamicGrainSize, pass.interpassTime, pass.activationEnergy, pass.temperature);
    pass.metadynamicGrownGrainSize =
        pass.growthTime > 0
            ? GrainGrowth(pass.dynamicGrainSize, pass.growthTime, pass.activationEnergy, pass.temperature)
            : pass.dynamicGrainSize;
    pass.grownGrainSize = pass.dynamicFraction * pass.dynamicGrownGrainSize +
                          pass.metadynamicFraction * pass.metadynamicGrownGrainSize;
    pass.grainSize = pass.grownGrainSize + (1 - pass.totalDynamicFraction) * previousGrainSize;
    pass.recrystallisedFraction = pass.totalDynamicFraction;
}

void CLodrix::FillOutput(LODRIX_OUTPUT& output, int passCount) const
{
    output.Allocate(passCount);
    for (int p = 1; p <= passCount; ++p) {
        const PassState& pass = m_passes[p];
        output.recrystallisedFraction[p] = pass.recrystallisedFraction;
        output.grainSize[p] = pass.grainSize;
        output.residualStrain[p] = pass.residualStrain;
        output.precipitationKind[p] = pass.precipitationKind;
        output.recrystallisationRoute[p] = pass.route;
        output.zenerHollomon[p] = pass.zenerHollomon;
        output.grownGrainSize[p] = pass.grownGrainSize;
        output.recrystallisedGrainSize[p] = pass.recrystallisedGrainSize;
        output.accumulatedStrain[p] = pass.accumulatedStrain;
        output.activationEnergy[p] = pass.activationEnergy;
    }
}
