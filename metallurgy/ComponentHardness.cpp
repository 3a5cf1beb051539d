#include "metallurgy/ComponentHardness.h"

#include "metallurgy/DiagramCurves.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace kavrin;

// The values a family works with before they are put into the interval's array.
struct Components {
    double HF = 0, HP = 0, HM = 0, HB = 0, HA = 0;
};

double MeanLnTime(const KAVRIN_HARDNESS_SPAN& interval)
{
    return 0.5 * (interval.firstLnTime + interval.lastLnTime);
}

// Where ln time L lies on the upper branch of a start curve: 0 at the nose, 1 at the curve's upper
// end point. Before the nose time (no temperature on the branch) and for a curve without a span
// above its nose, the interval counts as at the nose.
double PositionOnCurve(const KAVRIN_CURVE& curve, double L)
{
    if (L <= curve.Sn || curve.S0 == curve.Sn || curve.Thorni == curve.Tn)
        return 0.0;
    const double T = CurveUpperTemperature(curve, L);
    return (T - curve.Tn) / (curve.Thorni - curve.Tn);
}

double Position(const KAVRIN_STRUCT& r, int curve, const KAVRIN_HARDNESS_SPAN& interval)
{
    return PositionOnCurve(r.curves[curve], MeanLnTime(interval));
}

// Martensite formed soon after the diffusional products stopped is harder than martensite formed
// late: between the lower ends of the two last start or finish curves the hardness moves from HM to
// M2, and a very short interval gets 5 % more.
double RefineMartensite(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval, double HM, double M2)
{
    const auto& c = r.curves;
    auto exists = [&](int curve) { return c[curve].isExist != 0; };
    int lower = -1, upper = -1;
    if (exists(B_S)) {
        lower = B_S;
        upper = exists(B_F) ? B_F : P_F;
    } else if (exists(P_S)) {
        lower = P_S;
        upper = P_F;
    } else if (exists(kavrin::F)) {
        lower = kavrin::F;
        upper = P_S;
    } else {
        return HM; // no diffusional start curve: nothing to measure the time against
    }
    const double a = std::log(0.01);
    const double Shi = std::min(c[upper].Sdolni, std::log(100000.0));
    const double Slo = std::max(c[lower].Sdolni, a);
    const double L = MeanLnTime(interval);
    if (L < a)
        return 1.05 * HM;
    if (L < Slo)
        return HM + (1.05 * HM - HM) * (L - Slo) / (a - Slo);
    if (Shi > L)
        return HM + (L - Slo) * (M2 - HM) / (Shi - Slo);
    return M2;
}

double AusteniteHardness(const KAVRIN_STRUCT& r, double HF)
{
    return std::min(HF, 150.0 * std::pow(r.CEQ, 0.12));
}

// Between 4 and 6 % of alloying elements the high-alloy values take over linearly.
double AlloyBlend(const KAVRIN_STRUCT& r, double base, double highAlloy)
{
    if (r.alloySum > 6.0)
        return highAlloy;
    if (r.alloySum > 4.0) {
        const double w = (r.alloySum - 4.0) / 2.0;
        return (1.0 - w) * base + w * highAlloy;
    }
    return base;
}

// Refinement of the low-carbon-equivalent family, also used by the high-carbon and chromium families
// with their own bainite rule.
void RefineLowCeq(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval, Components& h,
                  bool bainiteFromMartensite)
{
    const double B1 = 0.7 * h.HB + 0.3 * h.HP;
    switch (interval.area) {
    case AREA_FERRITE:
        h.HF = h.HP + (0.7 * h.HF + 0.3 * h.HA - h.HP) * Position(r, kavrin::F, interval);
        break;
    case AREA_PEARLITE:
        h.HP = B1 + (1.2 * h.HF - B1) * Position(r, P_S, interval);
        break;
    case AREA_BAINITE:
        if (bainiteFromMartensite) {
            const double B0 = 0.8 * h.HM;
            h.HB = B0 + (B1 - B0) * Position(r, B_S, interval);
        } else {
            h.HB = h.HB + (B1 - h.HB) * Position(r, B_S, interval);
        }
        break;
    case AREA_MARTENSITE:
        h.HM = RefineMartensite(r, interval, h.HM, 0.5 * h.HB + 0.5 * h.HM);
        break;
    default:
        break;
    }
}

int Finish(const KAVRIN_STRUCT& r, const Components& h, KAVRIN_HARDNESS& hardness)
{
    hardness[HARD_F] = h.HF * r.HvFeCorr;
    hardness[HARD_P] = h.HP * r.HvPeCorr;
    hardness[HARD_M] = h.HM * r.HvMaCorr;
    hardness[HARD_B] = h.HB * r.HvBaCorr;
    hardness[HARD_A] = h.HA;
    return 0;
}

double MartensiteFactor(const KAVRIN_STRUCT& r)
{
    const double k = (r.C >= 0.3 && r.C < 0.45) ? 0.09 : 0.06;
    const double fC = 1.0 + k * std::tanh(18.0 * (r.C - 0.2));
    const double fB = std::exp(170.0 * r.B);
    const double fMn = r.Mn > 1.0 ? 1.0 + 0.1 * std::tanh(0.75 * (r.Mn - 1.0)) : 1.0;
    const double NiCr = r.Ni + r.Cr;
    const double fNiCr = NiCr > 0.1 ? 1.0 + 0.11 * std::tanh((NiCr - 0.1) * 3.0 / 3.5) : 1.0;
    const double fSi = r.Si > 0.5 ? 1.0 + 0.17 * std::tanh(2.0 * (r.Si - 0.5)) : 1.0;
    return fC * fB * fMn * fNiCr * fSi;
}

} // namespace

int HardnessHighCeq(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval, KAVRIN_HARDNESS& hardness)
{
    const double C = r.C, Mn = r.Mn, Si = r.Si, Cr = r.Cr, Ni = r.Ni, Mo = r.Mo, V = r.V;
    Components h;
    h.HF = 100.0 * (0.4602661 * C - 0.3711329 * Mn + 2.790403 * V - 2.533583) + 430.5;
    h.HP = 1.05 * (100.0 * (1.287884 * C + 0.4723053 * Mn - 2.678505) + 430.5);
    h.HB = 100.0 * (2.89494 * C + 0.4390364 * Mn + 2.571137 * Si + 0.2421889 * Cr + 0.1556751 * Ni +
                    0.07025475 * Mo + 1.155296 * V - 3.004387) +
           430.5;
    if (Mn > 1.0)
        h.HB *= std::exp(0.1 * (Mn - 1.0));
    double HM0 = 100.0 * (6.430311 * C + 0.4974506 * Mn + 0.1301508 * Ni + 0.54744 * Mo - 1.818301) + 430.5;

    if (r.alloySum > 4.0) {
        const double HMh =
            100.0 * (7.633706 * C - 0.1607056 * Mn - 0.02504873 * Ni + 0.2234877 * Mo + 7.816368) - 443.25;
        const double HPh = 100.0 * (0.6969147 * C + 1.270218 * Mn + 5.74695) - 443.25;
        const double HBh = 100.0 * (2.386883 * C + 0.4851036 * Mn + 1.503013 * Si - 0.03482294 * Cr +
                                    0.0797292 * Ni + 0.07857216 * Mo + 0.7104397 * V + 6.647916) -
                           443.25;
        const double HFh = 100.0 * (1.256409 * C - 0.9640016 * Mn + 2.676803 * V + 6.372084) - 443.25;
        HM0 = AlloyBlend(r, HM0, HMh);
        h.HP = AlloyBlend(r, h.HP, HPh);
        h.HB = AlloyBlend(r, h.HB, HBh);
        h.HF = AlloyBlend(r, h.HF, HFh);
    }
    h.HM = HM0 * MartensiteFactor(r);
    h.HA = AusteniteHardness(r, h.HF);

    switch (interval.area) {
    case AREA_FERRITE:
        h.HF = h.HP + (0.7 * h.HF + 0.3 * h.HA - h.HP) * Position(r, kavrin::F, interval);
        break;
    case AREA_PEARLITE: {
        const double B0 = 0.19 * h.HP + 0.81 * h.HB;
        h.HP = B0 + (1.2 * h.HF - B0) * Position(r, P_S, interval);
        break;
    }
    case AREA_BAINITE: {
        const double B0 = 0.8 * h.HM;
        h.HB = B0 + (0.8 * h.HB + 0.2 * h.HP - B0) * Position(r, B_S, interval);
        break;
    }
    case AREA_MARTENSITE:
    case AREA_BELOW_MF:
        h.HM = RefineMartensite(r, interval, h.HM, 0.4 * h.HB + 0.6 * h.HM);
        break;
    default:
        break;
    }
    return Finish(r, h, hardness);
}

int HardnessLowCeq(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval, KAVRIN_HARDNESS& hardness)
{
    // Without ferrite the property step leaves the ferrite grain size at 0; the finest grain its
    // formula gives stands in for it, so that the strength of the ferrite stays finite.
    constexpr double kFinestFerriteGrain = 5.0;
    const double d = r.ferriteGrainSize > 0.0 ? r.ferriteGrainSize : kFinestFerriteGrain;
    const double REI = 195.0 + 214.3 / std::sqrt(d);
    const double REJ = 83.0 + 435.0 / std::sqrt(d);
    const double REFE = (REI + REJ) / 2.0;
    const double REREG = 275.2891 + 533.754 * r.C + 148.2378 * r.Mn + 128.8242 * r.Si + 1929.754 * r.Al -
                         2234.453 * r.N + 1354.312 * r.Ti + 1110.816 * r.Nb - 0.06 * r.startT -
                         0.14 * r.finishT;
    const double Re = REREG < REFE ? (REI + REJ + REREG) / 3.0 : REFE;

    Components h;
    h.HF = (Re / 0.8 + 74.3884) / 3.424152;
    h.HP = 90.0 * (1.287 * r.C + 4.005 + 0.472 * r.Mn - 2.678);
    h.HM = 2.0 / 3.0 * h.HF + 1.0 / 3.0 * h.HP;
    h.HB = 0.8 * h.HM;
    h.HA = AusteniteHardness(r, h.HF);
    RefineLowCeq(r, interval, h, false);
    return Finish(r, h, hardness);
}

namespace {

void HighCarbonBase(const KAVRIN_STRUCT& r, Components& h)
{
    const double C = r.C, Mn = r.Mn, Si = r.Si, Cr = r.Cr, Ni = r.Ni, Mo = r.Mo, V = r.V, W = r.W;
    h.HM = 100.0 * (2.088838 * C - 0.2106705 * Mn - 0.265339 * Si - 0.4498263 * Cr + 0.06531477 * Ni -
                    2.323394 * Mo + 5.711632 * V - 0.4960485 * W + 6.030525);
    h.HP = 100.0 * (-0.8375035 * Mn + 0.1564293 * Si + 0.1639091 * Cr - 0.1597612 * Ni - 1.466015 * Mo -
                    0.5406647 * V - 0.7041028 * W + 3.906434);
    h.HB = 100.0 * (0.7969666 * Mn + 0.179419 * Si + 0.3869209 * Cr + 0.0965762 * Ni + 0.4909134 * Mo -
                    1.530151 * V + 3.208949);
    h.HF = 188.0;
    if (r.alloySum <= 4.0) {
        h.HP *= 1.02;
    } else {
        const double ceq = C + Mn / 6 + Si / 24 + Ni / 40 + Cr / 5 + Mo / 4 + V / 14;
        const double E = 0.08265698 * std::log(ceq) + 5.937216;
        const double ln100 = std::log(100.0);
        h.HP = AlloyBlend(r, h.HP, std::exp(E - 0.06175137 * ln100));
        h.HB = AlloyBlend(r, h.HB, std::exp(E + 0.01566005 * ln100));
        h.HM = AlloyBlend(r, h.HM, std::exp(E + 0.1287483 * ln100));
    }
    h.HA = AusteniteHardness(r, h.HF);
}

} // namespace

int HardnessHighCarbon(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval,
                       KAVRIN_HARDNESS& hardness)
{
    Components h;
    HighCarbonBase(r, h);
    RefineLowCeq(r, interval, h, true);
    return Finish(r, h, hardness);
}

int HardnessChromium(const KAVRIN_STRUCT& r, const KAVRIN_HARDNESS_SPAN& interval, KAVRIN_HARDNESS& hardness)
{
    const double a = std::pow(r.CEQ, 0.12);
    const double b = std::pow(r.CEQ, 0.2);
    Components h;
    h.HF = 185.0 * a;
    h.HP = 260.0 * b;
    h.HB = 380.0 * b;
    h.HM = 450.0 * b;
    h.HA = std::min(185.0 * a, 150.0 * a);
    RefineLowCeq(r, interval, h, true);
    return Finish(r, h, hardness);
}

double FerriteGrainSizeByRate(const KAVRIN_STRUCT& record, double rate)
{
    const double r = rate < 1e-6 ? 1e-6 : rate;
    return 2.5 * std::pow(record.grainSize, 0.44) / std::pow(r, 0.17);
}
