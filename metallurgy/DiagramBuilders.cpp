#include "metallurgy/DiagramBuilders.h"

#include "metallurgy/DiagramCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace kavrin;

const double kLn2 = std::log(2.0);
const double kLn3 = std::log(3.0);
const double kLn10 = std::log(10.0);

struct Curves {
    explicit Curves(KAVRIN_STRUCT& r)
        : F(r.curves[kavrin::F]), PS(r.curves[P_S]), PF(r.curves[P_F]), BS(r.curves[B_S]), BF(r.curves[B_F]),
          MS(r.curves[M_S]), MF(r.curves[M_F])
    {
    }
    KAVRIN_CURVE& F;
    KAVRIN_CURVE& PS;
    KAVRIN_CURVE& PF;
    KAVRIN_CURVE& BS;
    KAVRIN_CURVE& BF;
    KAVRIN_CURVE& MS;
    KAVRIN_CURVE& MF;
};

// Derived quantities and the chemistry check, common to every builder and also done for an edited
// diagram.
int Prepare(KAVRIN_STRUCT& r, bool chromiumModel)
{
    ClampChemistry(r);
    r.CEQ = r.C + r.Mn / 6 + r.Si / 24 + r.Cr / 5 + r.Ni / 40 + r.Mo / 4 + r.V / 14;
    r.eutectoidCarbon = 0.8 - 0.03 * (r.Cr + r.Ni) - 0.05 * r.Mn - 0.07 * r.Si - 0.27 * r.W;
    r.alloySum = r.C + r.Mn + r.Si + r.Cr + r.Ni + r.Mo + r.V + r.W;
    r.crEquivalent = r.Cr + r.Mo + r.Si / 4 + r.V / 2 + r.W + r.Ti / 2;
    r.initialTransformed = 0.0;
    if (chromiumModel) {
        // Ferrite that stays from the austenitising temperature in chromium-rich steels.
        r.initialTransformed =
            std::max(0.0, std::tanh((r.crEquivalent - 11.5) / 5) - 0.066 * r.Ni - (r.C + r.Mn / 6));
    }
    if (r.alloySum == 0.0 || r.grainSize <= 0.0)
        return ResultBadChemistry;
    return ResultOk;
}

// Temperature range between martensite start and finish of model 17.
double MartensiteRange(double C)
{
    return 2348.4 * C * C - 2481.5 * C * C * C - 188.92 * C + 95.333;
}

// Temperature at which a parabola with its nose at (Tnose, Snose) through (Tref, Sref) reaches never;
// +infinity when it has no real value, so that the caller's upper limit applies.
double TopWhereNever(double Tnose, double Snose, double Tref, double Sref)
{
    const double ratio = (S_INFINITE - Snose) / (Sref - Snose);
    if (!(ratio >= 0.0) || std::isinf(ratio))
        return std::numeric_limits<double>::infinity();
    return Tnose + std::fabs(Tref - Tnose) * std::sqrt(ratio);
}

void SetFlags(Curves& c)
{
    for (KAVRIN_CURVE* curve : {&c.F, &c.PS, &c.PF, &c.BS, &c.BF, &c.MS})
        curve->isExist = 1;
    c.MF.isExist = 0;
}

// Pearlite-start nose ln time: the pearlite-start row, unless the finish row is not longer; then
// between the ferrite and pearlite-finish nose times by the carbon content.
double PearliteStartNoseTime(const IRA_PARAMS& P, double ferriteNose, double C)
{
    const double finish = P[IRA_PF_NOSE_S];
    if (finish > P[IRA_PS_NOSE_S])
        return P[IRA_PS_NOSE_S];
    if (finish > 0.0 && ferriteNose > 0.0)
        return std::exp(std::log(finish) - (std::log(finish) - std::log(ferriteNose)) * C / 0.8);
    return finish - 0.2;
}

// Blend of the low-alloy and high-alloy sets by the alloy sum, then of the high-carbon set by carbon.
IRA_PARAMS BlendByAlloyAndCarbon(const KAVRIN_STRUCT& r, const IRA_PARAMS& A, const IRA_PARAMS& B,
                                 const IRA_PARAMS& H)
{
    IRA_PARAMS P = A;
    if (r.alloySum > 6.0) {
        P = B;
    } else if (r.alloySum > 4.0) {
        const double w = (r.alloySum - 4.0) / 2.0;
        for (int k = 0; k < IRA_PARAM_COUNT; ++k)
            P[k] = (1.0 - w) * A[k] + w * B[k];
    }
    if (r.C >= 0.45) {
        if (r.C > 0.55) {
            P = H;
        } else {
            const double w = 10.0 * r.C - 4.5;
            for (int k = 0; k < IRA_PARAM_COUNT; ++k)
                P[k] = w * H[k] + (1.0 - w) * P[k];
        }
    }
    return P;
}

// Very low carbon equivalent: the low-carbon-equivalent set, blended into the low-alloy set between
// CEQ 0.1 and 0.16.
IRA_PARAMS BlendByCarbonEquivalent(const KAVRIN_STRUCT& r, const IRA_PARAMS& D, const IRA_PARAMS& A)
{
    if (r.CEQ <= 0.1)
        return D;
    if (r.CEQ >= 0.16)
        return A;
    IRA_PARAMS P{};
    BlendParameterSets(0.1, D, 0.16, A, r.CEQ, P);
    return P;
}

IRA_PARAMS Parameters17(const KAVRIN_STRUCT& r, int reserved)
{
    IRA_PARAMS A{}, B{}, H{}, D{};
    RegressionLowAlloy(A, r, reserved);
    RegressionHighAlloy(B, A, r, reserved);
    RegressionHighCarbon(H, r);
    RegressionLowCeq(D, r);
    if (r.Cr > 0.4 && r.Mo > 0.1)
        B = A;
    A = BlendByCarbonEquivalent(r, D, A);
    IRA_PARAMS P = BlendByAlloyAndCarbon(r, A, B, H);

    // Micro-alloying elements delay the transformations of strained austenite.
    const double M = (r.Nb + r.Ti > 0.0) ? r.Nb + r.Ti + r.V + r.Al : 0.0;
    const double delta = 0.5 * std::tanh(2.0 * M) * std::cbrt(r.residualStrain);
    P[IRA_F_NOSE_S] -= delta;
    P[IRA_PS_NOSE_S] += 10.0 * delta;
    P[IRA_PF_NOSE_S] += 25.0 * delta;
    P[IRA_BF_REFERENCE_S] += 5.0 * delta;
    P[IRA_BF_NOSE_S] += 5.0 * delta;
    return P;
}

IRA_PARAMS Parameters31(const KAVRIN_STRUCT& r, int reserved)
{
    IRA_PARAMS A{}, B{}, H{};
    RegressionLowAlloy(A, r, reserved);
    RegressionHighAlloy(B, A, r, reserved);
    RegressionHighCarbon(H, r);
    return BlendByAlloyAndCarbon(r, A, B, H);
}

IRA_PARAMS Parameters61(const KAVRIN_STRUCT& r, int reserved)
{
    IRA_PARAMS D{}, A{};
    RegressionLowCeq(D, r);
    RegressionLowAlloy(A, r, reserved);
    return BlendByCarbonEquivalent(r, D, A);
}

// Ferrite start from its top (Ac3, at least Ac1) and nose.
void BuildFerrite(Curves& c, const IRA_PARAMS& P, double S0)
{
    const double top = std::max(P[IRA_AC1], P[IRA_AC3]);
    c.F.T0 = top;
    c.F.Tn = P[IRA_F_NOSE_T];
    c.F.Sn = P[IRA_F_NOSE_S];
    c.F.S0 = S0;
}

void RemoveFerrite(Curves& c, const IRA_PARAMS& P)
{
    c.F.isExist = 0;
    c.F.T0 = P[IRA_AC1];
}

// Pearlite start and finish from Ac1, their noses, and the ln times their tops lie beyond the noses.
void BuildPearlite(Curves& c, const IRA_PARAMS& P, double startNose, double startTn, double startTopOffset,
                   double finishTn, double finishTopOffset)
{
    c.PS.T0 = P[IRA_AC1];
    c.PS.Tn = startTn;
    if (startNose > S_INFINITE) {
        c.PS.isExist = 0;
    } else {
        c.PS.S0 = std::min(S_INFINITE, startNose + startTopOffset);
        c.PS.Sn = startNose;
    }
    if (!c.PS.isExist)
        return;
    c.PF.T0 = P[IRA_AC1];
    c.PF.Tn = finishTn;
    if (P[IRA_PF_NOSE_S] > S_INFINITE) {
        c.PF.isExist = 0;
    } else {
        c.PF.S0 = std::min(S_INFINITE, P[IRA_PF_NOSE_S] + finishTopOffset);
        c.PF.Sn = P[IRA_PF_NOSE_S];
    }
}

// Bainite start of models 17, 31 and 61: its top where the curve through the reference ln time at
// refTop reaches never, at most 600 °C.
void BuildBainiteStart(Curves& c, const IRA_PARAMS& P, double refTop)
{
    const double Tn = P[IRA_BS_NOSE_T];
    const double Sn = P[IRA_BS_NOSE_S];
    c.BS.Tn = Tn;
    if (Sn > S_INFINITE) {
        c.BS.isExist = 0;
        c.BS.T0 = refTop;
        return;
    }
    const double U = Sn + std::fabs(P[IRA_BS_REFERENCE_S] - Sn);
    c.BS.Sn = Sn;
    c.BS.T0 = std::min(600.0, TopWhereNever(Tn, Sn, refTop, U));
    c.BS.S0 = Sn + std::log(50000.0);
}

// Bainite finish of models 17, 31 and 61; false when its nose lies beyond never.
bool BuildBainiteFinish(Curves& c, const IRA_PARAMS& P, double refTop)
{
    const double Tn = P[IRA_BF_NOSE_T];
    const double Sn = P[IRA_BF_NOSE_S];
    c.BF.Tn = Tn;
    if (Sn > S_INFINITE) {
        c.BF.isExist = 0;
        c.BF.T0 = refTop;
        return false;
    }
    const double U = Sn + std::fabs(P[IRA_BF_REFERENCE_S] - Sn);
    c.BF.Sn = Sn;
    c.BF.T0 = std::min(c.BS.T0, TopWhereNever(Tn, Sn, refTop, U));
    c.BF.S0 = Sn + std::log(100000.0);
    return true;
}

void SetLowerBranchesOfFinishCurves(Curves& c)
{
    for (KAVRIN_CURVE* curve : {&c.PF, &c.BS, &c.BF})
        curve->S0B = curve->Sn + 0.2 * kLn10;
}

void BuildCurves17(KAVRIN_STRUCT& r, const IRA_PARAMS& P, double martensiteRange)
{
    Curves c(r);
    SetFlags(c);
    const double P0 = P[IRA_AC1];
    const double P1 = std::max(P0, P[IRA_AC3]);
    const double P4 = P[IRA_F_NOSE_S];
    // ln((t + 20000)/t) with t the ferrite nose time: the pearlite tops lie 20000 s beyond the noses.
    const double J = std::log1p(20000.0 * std::exp(-P4));
    BuildFerrite(c, P, std::min(S_INFINITE, (1.5 - 0.005 * (100.0 - (P1 - P0))) * (J + P[IRA_PS_NOSE_S])));
    if (r.C > 0.2 && (P4 > S_INFINITE || r.C > r.eutectoidCarbon || r.CEQ > 1.35))
        RemoveFerrite(c, P);

    const double L = PearliteStartNoseTime(P, P4, r.C);
    BuildPearlite(c, P, L, std::min(P[IRA_PS_NOSE_T] + 15.0, P0 - 50.0), J,
                  std::min(P[IRA_PF_NOSE_T] - 20.0, P0 - 50.0), J);
    BuildBainiteStart(c, P, 600.0);
    BuildBainiteFinish(c, P, 550.0);
    if (!c.BS.isExist || P[IRA_BF_NOSE_S] < P[IRA_PF_NOSE_S])
        c.BF.isExist = 0;

    c.MS.T0 = P[IRA_MS];
    c.MF.T0 = P[IRA_MS] - martensiteRange;
    c.F.S0B = P4 + kLn3;
    c.PS.S0B = c.PS.Sn + kLn2;
    if (r.CEQ <= 0.02) {
        c.PS.Tn = c.PF.Tn;
        c.PS.Sn = c.PF.Sn;
    }
    SetLowerBranchesOfFinishCurves(c);
}

void BuildCurves31(KAVRIN_STRUCT& r, const IRA_PARAMS& P)
{
    Curves c(r);
    SetFlags(c);
    const double P4 = P[IRA_F_NOSE_S];
    BuildFerrite(c, P, std::min(S_INFINITE, P4 + std::log(10000.0)));
    if (P4 > S_INFINITE || r.eutectoidCarbon < r.C)
        RemoveFerrite(c, P);

    const double L = PearliteStartNoseTime(P, P4, r.C);
    BuildPearlite(c, P, L, P[IRA_PS_NOSE_T], std::log(1000.0), P[IRA_PF_NOSE_T], std::log(800.0));

    // Chromium lowers the bainite tops; a top at or below its nose lies a little above it instead.
    double bainiteTop = 600.0 - 20.0 * r.Cr;
    if (bainiteTop <= P[IRA_BS_NOSE_T])
        bainiteTop = P[IRA_BS_NOSE_T] + 50.0;
    BuildBainiteStart(c, P, bainiteTop);
    if (P[IRA_BS_NOSE_T] > 500.0 || (r.C > 1.0 && P[IRA_BS_NOSE_T] > 440.0))
        c.BS.isExist = 0;
    double finishTop = 500.0 - 20.0 * r.Cr;
    if (finishTop <= P[IRA_BF_NOSE_T])
        finishTop = P[IRA_BF_NOSE_T] + 30.0;
    BuildBainiteFinish(c, P, finishTop);
    if (P[IRA_BF_NOSE_S] < P[IRA_PF_NOSE_S])
        c.BF.isExist = 0;

    c.MS.T0 = P[IRA_MS];
    c.MF.T0 = P[IRA_MS] - 50.0;
    c.F.S0B = P4 + std::log(6.0);
    c.PS.S0B = c.PS.Sn + std::log(1.2) + 2.0 * r.Cr;
    SetLowerBranchesOfFinishCurves(c);
}

void BuildCurves61(KAVRIN_STRUCT& r, const IRA_PARAMS& P)
{
    Curves c(r);
    SetFlags(c);
    const double P4 = P[IRA_F_NOSE_S];
    BuildFerrite(c, P, std::min(S_INFINITE, P4 + std::log(100000.0)));
    if (P4 > S_INFINITE)
        RemoveFerrite(c, P);

    const double L = PearliteStartNoseTime(P, P4, r.C);
    const double ln500 = std::log(500.0);
    BuildPearlite(c, P, L, P[IRA_PS_NOSE_T], ln500, P[IRA_PF_NOSE_T], ln500);
    BuildBainiteStart(c, P, 600.0);
    if (r.CEQ > 0.05)
        c.BS.isExist = 0;
    if (P[IRA_BF_NOSE_S] > S_INFINITE) {
        c.BF.isExist = 0;
        c.BF.T0 = 550.0;
        c.BF.Tn = P[IRA_BF_NOSE_T];
    } else {
        BuildBainiteFinish(c, P, 550.0);
    }
    c.MS.T0 = P[IRA_MS];
    c.MF.T0 = P[IRA_MS] - 50.0;

    // Almost no carbon: the pearlite start moves onto the pearlite finish.
    if (r.CEQ <= 0.05 && r.CEQ >= 0.02) {
        const double tF = std::exp(c.PF.Sn);
        const double tS = std::exp(c.PS.Sn);
        const double ln10000 = std::log(10000.0);
        c.PS.Sn = std::min(c.PF.Sn, std::log(tF - (tF - tS) * (r.CEQ - 0.02) / 0.03));
        c.PS.Tn = c.PF.Tn;
        c.PS.S0 = std::min(S_INFINITE, c.PS.Sn + ln10000);
        c.PF.S0 = std::min(S_INFINITE, c.PF.Sn + ln10000);
    } else if (r.CEQ < 0.02) {
        c.PS.Tn = c.PF.Tn;
        c.PS.Sn = c.PF.Sn;
        c.PS.S0 = c.PF.S0;
    }
    c.F.S0B = P4 + std::log(6.0);
    c.PS.S0B = c.PS.Sn + std::log(5.0);
    c.PF.S0B = c.PF.Sn + std::log(5.0);
    c.BS.S0B = c.BS.Sn + 0.2 * kLn10;
    c.BF.S0B = c.BF.Sn + 0.2 * kLn10;
}

// The two chromium models differ in their regression set, the bainite-finish top, the scale of the
// martensite temperatures and the final shifts of the curves.
struct ChromiumVariant {
    double finishTop;
    double martensiteScale;
    double psTnShift, pfTnShift, bsTnBelowNose, bfTnShift;
    double psSnShift, pfSnShift, bsSnShift, bfSnShift;
    double bsS0Shift, bfS0Shift;
};

const ChromiumVariant kChromium51 = {500.0,          1.0,   -40.0, -80.0,          100.0, -100.0, 0.0,
                                     -std::log(5.0), -kLn2, -kLn2, -std::log(1e6), -kLn10};
const ChromiumVariant kChromium41 = {450.0, 1.25,           -40.0,          -120.0,         80.0,   -80.0,
                                     kLn3,  std::log(15.0), -std::log(5.0), -std::log(5.0), -kLn10, -kLn10};

void BuildCurvesChromium(KAVRIN_STRUCT& r, const IRA_PARAMS& P, const ChromiumVariant& v)
{
    Curves c(r);
    SetFlags(c);
    const double P0 = P[IRA_AC1];
    c.F.T0 = P[IRA_AC3];
    c.F.Tn = P[IRA_F_NOSE_T];
    // Titanium or niobium bind the carbon; the ferrite curve is kept only for show, it never takes part.
    if (P[IRA_F_NOSE_S] <= S_INFINITE && r.Ti / r.C <= 5.0 && r.Nb / r.C <= 10.0) {
        c.F.S0 = std::min(S_INFINITE, P[IRA_F_NOSE_S] + std::log(10000.0));
        c.F.Sn = P[IRA_F_NOSE_S];
    }
    c.F.isExist = 0;
    c.F.S0B = P[IRA_F_NOSE_S] + kLn3;

    const double ln1000 = std::log(1000.0);
    const double L = PearliteStartNoseTime(P, c.F.Sn, r.C);
    BuildPearlite(c, P, L, std::min(P[IRA_PS_NOSE_T], P0 - 50.0), ln1000,
                  std::min(P[IRA_PF_NOSE_T], P0 - 50.0), ln1000);
    if (c.PS.Tn + 20.0 < c.PF.Tn)
        c.PF.Tn = c.PS.Tn + 15.0;

    constexpr double kStartTop = 500.0;
    c.BS.Tn = P[IRA_BS_NOSE_T];
    if (P[IRA_BS_NOSE_S] > S_INFINITE) {
        c.BS.isExist = 0;
        c.BS.T0 = kStartTop;
    } else {
        c.BS.S0 = P[IRA_BS_REFERENCE_S];
        c.BS.Sn = P[IRA_BS_NOSE_S];
        c.BS.T0 = std::min(
            kStartTop, TopWhereNever(P[IRA_BS_NOSE_T], P[IRA_BS_NOSE_S], kStartTop, P[IRA_BS_REFERENCE_S]));
    }
    if (c.BS.isExist) {
        c.BF.Tn = P[IRA_BF_NOSE_T];
        if (P[IRA_BF_NOSE_S] > S_INFINITE) {
            c.BF.isExist = 0;
            c.BF.T0 = v.finishTop;
        } else {
            c.BF.S0 = P[IRA_BF_REFERENCE_S];
            c.BF.Sn = P[IRA_BF_NOSE_S];
            c.BF.T0 = std::min(c.BS.T0, TopWhereNever(P[IRA_BF_NOSE_T], P[IRA_BF_NOSE_S], v.finishTop,
                                                      P[IRA_BF_REFERENCE_S]));
        }
        if (P[IRA_BF_NOSE_T] > P[IRA_BS_NOSE_T] + 20.0)
            c.BF.Tn = P[IRA_BS_NOSE_T] + 15.0;
    }

    c.MS.T0 = std::max(-200.0, v.martensiteScale * P[IRA_MS]);
    c.MF.T0 = std::max(-210.0, v.martensiteScale * P[IRA_MF]);
    c.MF.T0 = std::min(c.MF.T0, c.MS.T0 - 50.0);

    c.PS.Tn += v.psTnShift;
    c.PF.Tn += v.pfTnShift;
    c.BS.Tn = P[IRA_BS_NOSE_T] - v.bsTnBelowNose;
    c.BF.Tn += v.bfTnShift;
    c.PS.Sn += v.psSnShift;
    c.PF.Sn += v.pfSnShift;
    c.BS.Sn += v.bsSnShift;
    c.BF.Sn += v.bfSnShift;
    c.PS.S0B = c.PS.Sn + 10.0 * kLn10;
    c.PF.S0B = c.PF.Sn + 10.0 * kLn10;
    c.BS.S0 += v.bsS0Shift;
    c.BF.S0 += v.bfS0Shift;
    c.BS.S0B = c.BS.Sn + 0.7 * kLn10;
    c.BF.S0B = c.BF.Sn + 0.7 * kLn10;
}

int BuildChromium(KAVRIN_STRUCT& r, int useGivenDiagram, const ChromiumVariant& v,
                  int (*regression)(IRA_PARAMS&, const KAVRIN_STRUCT&))
{
    if (const int code = Prepare(r, true))
        return code;
    if (!useGivenDiagram) {
        IRA_PARAMS P{};
        regression(P, r);
        BuildCurvesChromium(r, P, v);
    }
    return IRA_Calculate(r);
}

} // namespace

void ClampChemistry(KAVRIN_STRUCT& r)
{
    for (double* content : {&r.Mo, &r.V, &r.Cr, &r.Ni})
        if (*content < 0.001)
            *content = 0.0;
    for (double* content : {&r.Nb, &r.Ti, &r.C, &r.Mn, &r.Si, &r.W})
        if (*content < 0.0)
            *content = 0.0;
    if (r.B < 0.0001)
        r.B = 0.0;
    r.Al = std::max(r.Al, 0.0005);
    r.N = std::max(r.N, 0.001);
}

double LinearBlend(double x0, double a, double x1, double b, double x)
{
    return a + (b - a) * (x - x0) / (x1 - x0);
}

void BlendParameterSets(double x0, const IRA_PARAMS& setA, double x1, const IRA_PARAMS& setB, double x,
                        IRA_PARAMS& out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = LinearBlend(x0, setA[i], x1, setB[i], x);
}

int IRA_Build17(KAVRIN_STRUCT& r, int useGivenDiagram, int reserved)
{
    if (const int code = Prepare(r, false))
        return code;
    const double martensiteRange = MartensiteRange(r.C);
    if (!useGivenDiagram)
        BuildCurves17(r, Parameters17(r, reserved), martensiteRange);
    Curves c(r);
    c.MS.Tn = c.MS.T0 - 0.3 * martensiteRange;
    c.MF.Tn = c.MF.T0 + 0.3 * martensiteRange;
    return IRA_Calculate(r);
}

int IRA_Build31(KAVRIN_STRUCT& r, int useGivenDiagram, int reserved)
{
    if (const int code = Prepare(r, false))
        return code;
    if (!useGivenDiagram)
        BuildCurves31(r, Parameters31(r, reserved));
    // The diagram check decides like in every other model: a rejected diagram is not analysed.
    return IRA_Calculate(r);
}

int IRA_Build41(KAVRIN_STRUCT& r, int useGivenDiagram, int /*reserved*/)
{
    return BuildChromium(r, useGivenDiagram, kChromium41, RegressionChromium41);
}

int IRA_Build51(KAVRIN_STRUCT& r, int useGivenDiagram, int /*reserved*/)
{
    return BuildChromium(r, useGivenDiagram, kChromium51, RegressionChromium51);
}

int IRA_Build61(KAVRIN_STRUCT& r, int useGivenDiagram, int reserved)
{
    if (const int code = Prepare(r, false))
        return code;
    if (!useGivenDiagram)
        BuildCurves61(r, Parameters61(r, reserved));
    return IRA_Calculate(r);
}
