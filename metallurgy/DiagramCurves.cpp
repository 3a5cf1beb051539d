#include "metallurgy/DiagramCurves.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace kavrin;

constexpr double kWalkStep = 0.2;         // temperature step of the walks down a curve
constexpr double kIntersectionSpan = 0.2; // a crossing lies within one walk step
constexpr double kIntersectionTolerance = 0.001;
constexpr double kInfiniteLimitTolerance = 0.0001;
constexpr double kDoubleEpsilon = 2.220446049250313e-16;
// No walk goes below absolute zero: a diagram with unusable martensite lines (a hand-edited one)
// must not keep a walk going for ever.
constexpr double kLowestWalkTemperature = -273.15;

bool Exists(const KAVRIN_CURVE& curve)
{
    return curve.isExist != 0;
}

bool Shorter(const KAVRIN_CURVE& curve, const KAVRIN_CURVE& than, double T)
{
    return CurveLnTime(curve, T) < CurveLnTime(than, T);
}

// Completion of one diagram: the working values of the walks and the steps that produce them.
class DiagramCompletion {
public:
    explicit DiagramCompletion(KAVRIN_STRUCT& record)
        : m_record(record), F(record.curves[kavrin::F]), PS(record.curves[P_S]), PF(record.curves[P_F]),
          BS(record.curves[B_S]), BF(record.curves[B_F]), MS(record.curves[M_S]), MF(record.curves[M_F])
    {
    }

    int Run()
    {
        m_ac3 = Exists(F) ? F.T0 : 0.0;
        BainiteTops();
        if (TopTemperaturesOutOfOrder())
            return ResultTopCurveOrder;
        RemoveDependentCurves();
        if (!PearliteFinishAgainstStart())
            return ResultFinishBeforeStart;
        if (!BainiteFinishAgainstStart())
            return ResultFinishBeforeStart;
        for (;;) {
            const double topBefore = m_TBS;
            if (!PearliteStartWalk())
                return ResultBadDiagram;
            FerriteWalk();
            PearliteFinishWalk();
            BainiteStartWalk();
            BainiteFinishWalk();
            if (!(std::fabs(m_TBS - topBefore) > kDoubleEpsilon))
                break;
        }
        MartensiteStartTimes();
        WriteResults();
        return ResultOk;
    }

private:
    bool IsChromiumModel() const { return m_record.modelType == Model41 || m_record.modelType == Model51; }

    // Top of a bainite curve: 600 °C, or where the curve reaches never below 600.
    void BainiteTop(const KAVRIN_CURVE& curve, double& T, double& S) const
    {
        constexpr double kBainiteTop = 600.0;
        T = kBainiteTop;
        S = CurveLnTime(curve, T);
        if (S > S_INFINITE)
            CurveInfiniteLimit(curve, &T, &S);
    }

    void BainiteTops()
    {
        if (Exists(BS))
            BainiteTop(BS, m_TBS, m_SBS);
        if (Exists(BF))
            BainiteTop(BF, m_TBF, m_SBF);
        if (m_TBS < m_TBF) {
            m_TBF = m_TBS;
            m_SBF = CurveLnTime(BF, m_TBS);
        }
    }

    bool TopTemperaturesOutOfOrder() const
    {
        if (!IsChromiumModel() && Exists(F) && Exists(PS) && F.T0 < PS.T0)
            return true;
        if (Exists(PS) && Exists(BS) && PS.T0 < m_TBS)
            return true;
        return MS.T0 < MF.T0;
    }

    void RemoveDependentCurves()
    {
        if (m_TBS <= MS.T0)
            BS.isExist = 0;
        if (!Exists(BS))
            BF.isExist = 0;
        if (!Exists(PS))
            PF.isExist = 0;
    }

    // Lowers T by one step; false once the walk has gone as far as it may.
    static bool StepDown(double& T, double limit)
    {
        T -= kWalkStep;
        return T > limit && T > kLowestWalkTemperature;
    }

    // The pearlite finish must not be shorter than the pearlite start above the start's nose: its nose
    // is lowered in 10-degree steps until it is, which fails once it lies below the start's nose.
    bool PearliteFinishAgainstStart()
    {
        if (!(Exists(PS) && Exists(PF))) {
            m_TPSend = MF.T0;
            m_SPSend = Exists(PS) ? CurveLnTime(PS, MF.T0) : 0.0;
            return true;
        }
        double T = PS.T0;
        while (StepDown(T, MF.T0)) {
            if (!Shorter(PF, PS, T))
                continue;
            if (T <= PS.Tn)
                break;
            if (PF.Tn < PS.Tn)
                return false;
            PF.Tn -= 10.0;
            T = PS.T0;
        }
        m_TPSend = T;
        m_SPSend = CurveLnTime(PS, T);
        return true;
    }

    bool BainiteFinishAgainstStart()
    {
        if (!(Exists(BS) && Exists(BF))) {
            m_TBSend = MF.T0;
            m_SBSend = Exists(BS) ? CurveLnTime(BS, MF.T0) : 0.0;
            return true;
        }
        double T = BS.T0;
        while (StepDown(T, MF.T0)) {
            if (!Shorter(BF, BS, T))
                continue;
            if (T > BS.Tn)
                return false;
            break;
        }
        m_TBSend = T;
        m_SBSend = CurveLnTime(BS, T);
        return true;
    }

    // 7a: the pearlite start ends where it reaches never, where a bainite curve overtakes it or at Ms.
    bool PearliteStartWalk()
    {
        if (!Exists(PS))
            return true;
        double T = PS.T0;
        double S = 0.0;
        for (;;) {
            const bool more = StepDown(T, kLowestWalkTemperature);
            S = CurveLnTime(PS, T);
            if (S >= S_INFINITE) {
                CurveInfiniteLimit(PS, &T, &S);
                const bool belowBainiteNose = Exists(BS) && CurveLnTime(PS, BS.Tn) > BS.Sn && T < BS.Tn;
                if (T < MS.T0 || belowBainiteNose) {
                    BS.isExist = 0;
                    BF.isExist = 0;
                    return false;
                }
                break;
            }
            bool crossing = false;
            if (Exists(BS) && T <= m_TBS) {
                if (Shorter(BS, PS, T)) {
                    CurveIntersection(PS, BS, &T, &S);
                    crossing = true;
                }
            } else if (Exists(BF) && T <= m_TBF) {
                if (Shorter(BF, PS, T)) {
                    CurveIntersection(PS, BF, &T, &S);
                    crossing = true;
                }
            }
            if (T <= MS.T0) {
                T = MS.T0;
                S = CurveLnTime(PS, T);
                break;
            }
            if (crossing || T <= m_TPSend || !more)
                break;
        }
        if (T > m_TPSend) {
            m_TPSend = T;
            m_SPSend = S;
        }
        return true;
    }

    // 7b: the ferrite start ends at the first curve that overtakes it, where it reaches never or at Ms.
    void FerriteWalk()
    {
        if (!Exists(F))
            return;
        double T = 0.0;
        double S = 0.0;
        if (Exists(PS) && CurveLnTime(F, PS.T0) >= PS.S0) {
            T = PS.T0;
            S = CurveLnTime(F, T);
            if (S < S_INFINITE) {
                // Slower than pearlite already at the pearlite top: no ferrite forms at all.
                F.isExist = 0;
                m_ac3 = PS.T0;
            } else {
                CurveInfiniteLimit(F, &T, &S);
            }
        } else {
            double earlierCrossing = -1.0;
            T = F.T0;
            for (;;) {
                const bool more = StepDown(T, kLowestWalkTemperature);
                S = CurveLnTime(F, T);
                if (S >= S_INFINITE) {
                    CurveInfiniteLimit(F, &T, &S);
                    break;
                }
                bool crossing = false;
                if (Exists(PF) && T <= PF.T0 && Shorter(PF, F, T)) {
                    CurveIntersection(F, PS, &T, &S);
                    earlierCrossing = T;
                    crossing = true;
                }
                if (Exists(PS) && T <= PS.T0 && Shorter(PS, F, T)) {
                    CurveIntersection(F, PS, &T, &S);
                    earlierCrossing = T;
                    crossing = true;
                }
                if (Exists(BS) && T <= m_TBS && Shorter(BS, F, T)) {
                    CurveIntersection(F, BS, &T, &S);
                    crossing = true;
                    if (earlierCrossing > T) {
                        T = earlierCrossing;
                        S = CurveLnTime(F, T);
                    }
                }
                if (T <= MS.T0) {
                    T = MS.T0;
                    S = CurveLnTime(F, T);
                    break;
                }
                if (crossing || !more)
                    break;
            }
        }
        m_TFend = T;
        m_SFend = S;
    }

    // 7c: the pearlite finish ends at the bainite finish, where it reaches never or at Ms; a crossing
    // with the bainite finish also becomes the bainite-finish top.
    void PearliteFinishWalk()
    {
        if (!Exists(PF))
            return;
        double T = 0.0;
        double S = 0.0;
        if (Exists(BF) && CurveLnTime(PF, m_TBF) >= m_SBF) {
            T = m_TBF;
            S = CurveLnTime(PF, T);
            if (S > S_INFINITE)
                CurveInfiniteLimit(PF, &T, &S);
        } else {
            T = PF.T0;
            for (;;) {
                const bool more = StepDown(T, kLowestWalkTemperature);
                S = CurveLnTime(PF, T);
                if (S >= S_INFINITE) {
                    CurveInfiniteLimit(PF, &T, &S);
                    break;
                }
                bool crossing = false;
                if (Exists(BF) && T <= m_TBF && Shorter(BF, PF, T)) {
                    CurveIntersection(PF, BF, &T, &S);
                    m_TBF = T;
                    m_SBF = S;
                    crossing = true;
                }
                if (T <= MS.T0) {
                    T = MS.T0;
                    S = CurveLnTime(PF, T);
                    break;
                }
                if (crossing || !more)
                    break;
            }
        }
        m_TPFend = T;
        m_SPFend = S;
    }

    // 7d: where the pearlite finish, faster at the bainite top, is overtaken by the bainite start, the
    // bainite start begins at that crossing.
    void BainiteStartWalk()
    {
        m_bainiteCrossingInLastPass = false;
        if (!Exists(BS))
            return;
        const double topAtPassStart = m_TBS;
        bool crossing = false;
        double T = m_TBS;
        double S = 0.0;
        for (;;) {
            const bool more = StepDown(T, kLowestWalkTemperature);
            S = CurveLnTime(BS, T);
            if (S >= S_INFINITE) {
                CurveInfiniteLimit(BS, &T, &S);
                break;
            }
            if (!crossing && Exists(PF) && BS.Tn < T && T < PF.T0 && S < CurveLnTime(PF, T) &&
                CurveLnTime(PF, topAtPassStart) < m_SBS) {
                CurveIntersection(BS, PF, &T, &S);
                m_TBS = T;
                m_SBS = S;
                crossing = true;
            }
            if (T <= MS.T0) {
                T = MS.T0;
                S = CurveLnTime(BS, T);
                break;
            }
            if (T <= m_TBSend || !more)
                break;
        }
        if (T > m_TBSend) {
            m_TBSend = T;
            m_SBSend = S;
        }
        m_bainiteCrossingInLastPass = crossing;
    }

    // 7e: the bainite finish ends where it reaches never or at Ms; it is dropped where the pearlite
    // finish covers it.
    void BainiteFinishWalk()
    {
        if (!Exists(BF))
            return;
        double T = m_TBF;
        double S = 0.0;
        for (;;) {
            const bool more = StepDown(T, kLowestWalkTemperature);
            S = CurveLnTime(BF, T);
            if (S >= S_INFINITE) {
                CurveInfiniteLimit(BF, &T, &S);
                break;
            }
            if (T <= MS.T0) {
                T = MS.T0;
                S = CurveLnTime(BF, T);
                break;
            }
            if (!more)
                break;
        }
        m_TBFend = T;
        m_SBFend = S;
        // Without a pearlite finish there is nothing that could cover the bainite finish.
        if (!Exists(PF))
            return;
        if (m_TBF != m_TPFend && m_SBFend > m_SPFend)
            BF.isExist = 0;
        else if (CurveLnTime(PF, m_TBF) <= m_SBF && CurveLnTime(PF, BF.Tn) <= BF.Sn &&
                 CurveLnTime(PF, m_TBFend) <= m_SBFend)
            BF.isExist = 0;
    }

    void MartensiteStartTimes()
    {
        m_SMS = S_INFINITE;
        m_SMF = S_INFINITE;
        auto take = [&](const KAVRIN_CURVE& curve, double lowerEnd) {
            if (!Exists(curve) || lowerEnd > MS.T0)
                return;
            m_SMS = std::min(m_SMS, CurveLnTime(curve, MS.T0));
            m_SMF = std::min(m_SMF, CurveLnTime(curve, MF.T0));
        };
        if (!IsChromiumModel())
            take(F, m_TFend);
        take(PS, m_TPSend);
        take(PF, m_TPFend);
        take(BS, m_TBSend);
        take(BF, m_TBFend);
    }

    static void SetEnds(KAVRIN_CURVE& curve, double Thorni, double Shorni, double Tdolni, double Sdolni,
                        double Skonec)
    {
        curve.Thorni = Thorni;
        curve.Shorni = Shorni;
        curve.Tdolni = Tdolni;
        curve.Sdolni = Sdolni;
        curve.Skonec = Skonec;
    }

    static void SetMartensiteLine(KAVRIN_CURVE& line, double S)
    {
        line.Thorni = line.Tn;
        line.Tdolni = line.T0;
        line.S0 = line.Sn = line.Shorni = line.Sdolni = line.Skonec = S;
    }

    void WriteResults()
    {
        m_record.Ac3 = m_ac3;
        m_record.Ac1 = PS.T0;
        if (Exists(F))
            SetEnds(F, F.T0, F.S0, m_TFend, m_SFend, S_INFINITE);
        if (Exists(PS))
            SetEnds(PS, PS.T0, PS.S0, m_TPSend, m_SPSend, 0.0);
        if (Exists(PF))
            SetEnds(PF, PF.T0, PF.S0, m_TPFend, m_SPFend, 0.0);
        if (Exists(BS)) {
            double closing = S_INFINITE;
            if (m_bainiteCrossingInLastPass)
                closing = m_SBS;
            else if (Exists(PF))
                closing = CurveLnTime(PF, m_TBS);
            SetEnds(BS, m_TBS, m_SBS, m_TBSend, m_SBSend, closing);
        }
        if (Exists(BF))
            SetEnds(BF, m_TBF, m_SBF, m_TBFend, m_SBFend, 0.0);
        if (Exists(MS))
            SetMartensiteLine(MS, m_SMS);
        SetMartensiteLine(MF, m_SMF);
        MF.Tn = MF.T0;
    }

    KAVRIN_STRUCT& m_record;
    KAVRIN_CURVE& F;
    KAVRIN_CURVE& PS;
    KAVRIN_CURVE& PF;
    KAVRIN_CURVE& BS;
    KAVRIN_CURVE& BF;
    KAVRIN_CURVE& MS;
    KAVRIN_CURVE& MF;

    double m_ac3 = 0.0;
    double m_TBS = 0.0, m_SBS = 0.0, m_TBF = 0.0, m_SBF = 0.0;
    double m_TPSend = 0.0, m_SPSend = 0.0, m_TBSend = 0.0, m_SBSend = 0.0;
    double m_TFend = 0.0, m_SFend = 0.0, m_TPFend = 0.0, m_SPFend = 0.0, m_TBFend = 0.0, m_SBFend = 0.0;
    double m_SMS = S_INFINITE, m_SMF = S_INFINITE;
    bool m_bainiteCrossingInLastPass = false;
};

} // namespace

double CurveLnTime(const KAVRIN_CURVE& curve, double T)
{
    const double branch = T > curve.Tn ? curve.S0 : curve.S0B;
    const double dT = T - curve.Tn;
    const double span = curve.T0 - curve.Tn;
    return curve.Sn + dT * dT * (branch - curve.Sn) / (span * span);
}

double CurveUpperTemperature(const KAVRIN_CURVE& curve, double S)
{
    return curve.Tn + (curve.T0 - curve.Tn) * std::sqrt((S - curve.Sn) / (curve.S0 - curve.Sn));
}

double ARA_IRA_Sn(double S, int kind)
{
    double q = 1.0;
    switch (kind) {
    case kavrin::F:
    case P_S:
    case B_S:
        q = 1.5878 - 0.1331 * S + 0.0066 * S * S;
        break;
    case P_F:
    case M_F:
        q = 1.3583 - 0.0901 * S + 0.0046 * S * S;
        break;
    default: // bainite finish, martensite start: continuous and isothermal times agree
        return 1.0;
    }
    q = std::min(q, 2.0);
    if (S < 0.0)
        return 1.0 / q;
    return std::max(q, 1.0);
}

int CurveIntersection(const KAVRIN_CURVE& curve1, const KAVRIN_CURVE& curve2, double* T, double* S)
{
    double lower = *T;
    double upper = *T + kIntersectionSpan;
    // The bisection keeps the side on which curve1 is the shorter one at the top of the interval, so
    // the crossing stays bracketed whichever of the two curves the caller passes first. Without a
    // change of order in the interval, curve1 counts as the shorter one above the crossing.
    const bool firstShorterAbove = Shorter(curve1, curve2, upper);
    const bool firstShorterBelow = Shorter(curve1, curve2, lower);
    const bool reversed = !firstShorterAbove && firstShorterBelow;
    while (upper - lower >= kIntersectionTolerance) {
        const double middle = 0.5 * (lower + upper);
        *T = middle;
        const bool firstShorter = Shorter(curve1, curve2, middle);
        if (firstShorter != reversed)
            upper = middle;
        else
            lower = middle;
    }
    *T = 0.5 * (lower + upper);
    *S = CurveLnTime(curve1, *T);
    return 1;
}

int CurveInfiniteLimit(const KAVRIN_CURVE& curve, double* T, double* S)
{
    double infiniteEnd = *T;
    double finiteEnd = curve.Tn;
    while (std::fabs(infiniteEnd - finiteEnd) >= kInfiniteLimitTolerance) {
        const double middle = 0.5 * (infiniteEnd + finiteEnd);
        if (CurveLnTime(curve, middle) < S_INFINITE)
            finiteEnd = middle;
        else
            infiniteEnd = middle;
    }
    *T = 0.5 * (infiniteEnd + finiteEnd);
    *S = S_INFINITE;
    return 1;
}

int IRA_Calculate(KAVRIN_STRUCT& record)
{
    return DiagramCompletion(record).Run();
}
