#include "metallurgy/MechProperties.h"

#include "metallurgy/ComponentHardness.h"
#include "metallurgy/HardnessConversion.h"
#include "metallurgy/Tempering.h"

#include <algorithm>
#include <cmath>

using namespace kavrin;

namespace {

constexpr double kMinFerriteGrainSize = 5.0; // µm
constexpr double kMinCeq = 0.10;             // below: low-carbon-equivalent strength and hardness
constexpr double kMaxCeq = 0.16;             // above: high-carbon-equivalent ones
constexpr double kRmSlope = 3.424152;        // tensile strength from Vickers hardness
constexpr double kRmOffset = 74.38884;

// One component's share and its place among the hardness values, so that the steps can loop over
// the components.
struct Component {
    double KAVRIN_SHARES::*share;
    int hardness;
};
constexpr Component kFerrite{&KAVRIN_SHARES::XF, HARD_F};
constexpr Component kPearlite{&KAVRIN_SHARES::XP, HARD_P};
constexpr Component kBainite{&KAVRIN_SHARES::XB, HARD_B};
constexpr Component kMartensite{&KAVRIN_SHARES::XM, HARD_M};

KAVRIN_SHARES RecordShares(const KAVRIN_STRUCT& r)
{
    return {r.XF, r.XP, r.XB, r.XM, r.XA};
}

// Increment of a share from the snapshot before to this one (the first snapshot is its own
// increment).
double Increment(const KAVRIN_SHARES& now, const KAVRIN_SHARES* before, double KAVRIN_SHARES::*share)
{
    return now.*share - (before ? before->*share : 0.0);
}

// The grain size the strength formulas use. Without ferrite the mean ferrite grain size is 0, where
// the ferrite strength has no finite value; the finest grain the model forms stands in for it.
double StrengthGrainSize(const KAVRIN_STRUCT& record)
{
    return record.ferriteGrainSize > 0.0 ? record.ferriteGrainSize : kMinFerriteGrainSize;
}

KAVRIN_HARDNESS Blend(const KAVRIN_HARDNESS& a, const KAVRIN_HARDNESS& b, double weightOfA)
{
    KAVRIN_HARDNESS mixed{};
    for (int i = 0; i < HARD_COUNT; ++i)
        mixed[i] = weightOfA * a[i] + (1.0 - weightOfA) * b[i];
    return mixed;
}

using HardnessFunction = int (*)(const KAVRIN_STRUCT&, const KAVRIN_HARDNESS_SPAN&, KAVRIN_HARDNESS&);

// The component hardness of one transformation interval by the model's function or by a blend of
// two: weightOfFirst of the first and the rest of the second.
void ComponentHardness(const KAVRIN_STRUCT& record, KAVRIN_INTERVAL& interval)
{
    const KAVRIN_HARDNESS_SPAN span{interval.first.lnTime, interval.last.lnTime, interval.area};
    auto one = [&](HardnessFunction f) { f(record, span, interval.hardness); };
    auto blend = [&](HardnessFunction first, HardnessFunction second, double weightOfFirst) {
        KAVRIN_HARDNESS a{};
        KAVRIN_HARDNESS b{};
        first(record, span, a);
        second(record, span, b);
        interval.hardness = Blend(a, b, weightOfFirst);
    };
    switch (record.modelType) {
    case Model17:
    case Model21:
    case Model61:
        if (record.CEQ <= kMinCeq)
            one(HardnessLowCeq);
        else if (record.CEQ >= kMaxCeq)
            one(HardnessHighCeq);
        else
            blend(HardnessLowCeq, HardnessHighCeq, (kMaxCeq - record.CEQ) / (kMaxCeq - kMinCeq));
        break;
    case Model31:
        if (record.C <= 0.45)
            one(HardnessLowCeq);
        else if (record.C >= 0.55)
            one(HardnessHighCarbon);
        else
            blend(HardnessHighCeq, HardnessHighCarbon, (0.55 - record.C) / 0.1);
        break;
    case Model41:
    case Model51:
        one(HardnessChromium);
        break;
    default:
        break;
    }
}

// The transformation interval that stands for the untempered hardness of reheating interval k: the
// one of the same index, or the one it holds when there are fewer transformation intervals.
const KAVRIN_INTERVAL& IntervalForReheat(const KavrinIntervals& intervals, const KavrinReheats& reheats,
                                         size_t k)
{
    return k < intervals.size() ? intervals[k] : intervals[reheats[k].intervalIndex];
}

// One component's contribution: its increments over the reheating intervals (tempered where
// tempering applied below Ac1) and over the transformation intervals after them.
double Contribution(const KAVRIN_STRUCT& record, const KavrinIntervals& intervals,
                    const KavrinReheats& reheats, const Component& c)
{
    double sum = 0.0;
    for (size_t k = 0; k < reheats.size(); ++k) {
        const KAVRIN_REHEAT& reheat = reheats[k];
        const double increment = Increment(reheat.shares, k > 0 ? &reheats[k - 1].shares : nullptr, c.share);
        if (increment == 0.0)
            continue;
        if (!reheat.tempered)
            sum += increment * IntervalForReheat(intervals, reheats, k).hardness[c.hardness];
        else if (reheat.first.T < record.Ac1)
            sum += increment * reheat.hardness[c.hardness];
    }
    const size_t later = reheats.empty() ? 0 : static_cast<size_t>(reheats.back().intervalIndex + 1);
    for (size_t i = later; i < intervals.size(); ++i) {
        const double increment =
            Increment(intervals[i].shares, i > 0 ? &intervals[i - 1].shares : nullptr, c.share);
        sum += increment * intervals[i].hardness[c.hardness];
    }
    return sum;
}

void FerriteGrainSizeStep(KAVRIN_STRUCT& record, const KavrinIntervals& intervals)
{
    record.ferriteGrainSize = 0.0;
    if (record.XF == 0.0)
        return;
    double sum = 0.0;
    for (size_t i = 0; i < intervals.size(); ++i) {
        const KAVRIN_INTERVAL& interval = intervals[i];
        const double rate =
            CoolR(interval.first.T, interval.first.lnTime, interval.last.T, interval.last.lnTime);
        const double increment =
            Increment(interval.shares, i > 0 ? &intervals[i - 1].shares : nullptr, &KAVRIN_SHARES::XF);
        sum += FerriteGrainSize(record, rate) * increment;
    }
    // The increments add up to the computed ferrite share, which the user's share replaces in mode 1.
    const bool userShares = record.mode == ModeUserShares && !intervals.empty();
    const double ferrite = userShares ? intervals.back().shares.XF : record.XF;
    record.ferriteGrainSize = ferrite != 0.0 ? sum / ferrite : 0.0;
}

double MeanOrLast(double contribution, double share, const KavrinIntervals& intervals, int component)
{
    if (share != 0.0)
        return contribution / share;
    return intervals.empty() ? 0.0 : intervals.back().hardness[component];
}

// 100 when the shares are given in per cent, 1 for fractions.
double ShareScale(const KAVRIN_STRUCT& r)
{
    return r.XF + r.XP + r.XB + r.XM + r.XA > 1.05 ? 100.0 : 1.0;
}

void FinishCommon(KAVRIN_STRUCT& record, double totalHardness, double Re)
{
    record.HV = totalHardness;
    record.HB = HvToHb(totalHardness);
    record.HRC = HvToHrc(totalHardness);
    record.Re = Re;
    record.Rm = kRmSlope * totalHardness - kRmOffset;
    if (record.HV < 0.0) {
        record.HV = 0.0;
        record.HB = 0.0;
    }
    record.Rm = std::max(record.Rm, 0.0);
    record.Re = std::max(record.Re, 0.0);
}

} // namespace

double CoolR(double startT, double startLnTime, double endT, double endLnTime)
{
    const double dt = std::exp(endLnTime) - std::exp(startLnTime);
    if (!(dt > 0.0))
        return 1e30;
    return (startT - endT) / dt;
}

double FerriteGrainSize(const KAVRIN_STRUCT& record, double rate)
{
    const bool chromium = record.modelType == Model41 || record.modelType == Model51;
    const double size = chromium ? kMinFerriteGrainSize : FerriteGrainSizeByRate(record, rate);
    return std::max(size, kMinFerriteGrainSize);
}

int MechX(KAVRIN_STRUCT& record, const KAVRIN_STATE& state, const KavrinEvents& events,
          KavrinIntervals& intervals, KavrinReheats& reheats)
{
    FerriteGrainSizeStep(record, intervals);

    for (KAVRIN_INTERVAL& interval : intervals)
        ComponentHardness(record, interval);
    for (KAVRIN_REHEAT& reheat : reheats)
        reheat.hardness = intervals[reheat.intervalIndex].hardness;

    Tempering(record, state, events, reheats, intervals);

    KAVRIN_CONTRIBUTIONS c;
    const std::pair<double*, const Component*> parts[] = {{&c.ferrite, &kFerrite},
                                                          {&c.pearlite, &kPearlite},
                                                          {&c.bainite, &kBainite},
                                                          {&c.martensite, &kMartensite}};
    const bool userShares = record.mode == ModeUserShares;
    const KAVRIN_SHARES shares = RecordShares(record);
    for (const auto& [contribution, component] : parts)
        if (shares.*component->share != 0.0)
            *contribution = Contribution(record, intervals, reheats, *component);
    if (!intervals.empty())
        c.austenite = intervals.back().shares.XA * intervals.back().hardness[HARD_A];
    if (userShares && !intervals.empty()) {
        // The contributions belong to the computed shares; with the user's shares each component
        // keeps its computed mean hardness, weighted by the user's share.
        const KAVRIN_SHARES& computed = intervals.back().shares;
        for (const auto& [contribution, component] : parts) {
            const double computedShare = computed.*component->share;
            const double mean = computedShare != 0.0 ? *contribution / computedShare
                                                     : intervals.back().hardness[component->hardness];
            *contribution = shares.*component->share * mean;
        }
        c.austenite = shares.XA * intervals.back().hardness[HARD_A];
    }
    const double total = c.ferrite + c.pearlite + c.bainite + c.martensite + c.austenite;

    record.HvF = MeanOrLast(c.ferrite, record.XF, intervals, HARD_F);
    record.HvP = MeanOrLast(c.pearlite, record.XP, intervals, HARD_P);
    record.HvB = MeanOrLast(c.bainite, record.XB, intervals, HARD_B);
    record.HvM = MeanOrLast(c.martensite, record.XM, intervals, HARD_M);
    record.HvA = MeanOrLast(c.austenite, record.XA, intervals, HARD_A);

    CalcFinishMech(record, total, c);
    return 0;
}

void CalcFinishMech(KAVRIN_STRUCT& record, double totalHardness, const KAVRIN_CONTRIBUTIONS& contributions)
{
    if (record.modelType == Model41 || record.modelType == Model51)
        CalcFinishMechCr(record, totalHardness, contributions);
    else
        CalcFinishMechCEQ(record, totalHardness, contributions);
}

void CalcFinishMechCEQ(KAVRIN_STRUCT& record, double totalHardness, const KAVRIN_CONTRIBUTIONS& contributions)
{
    double Re = 0.0;
    if (record.CEQ <= kMinCeq) {
        Re = Re12(record);
    } else if (record.CEQ >= kMaxCeq) {
        Re = Re16(record, contributions);
    } else {
        const double e = (kMaxCeq - record.CEQ) / (kMaxCeq - kMinCeq);
        Re = Re16(record, contributions) * (1.0 - e) + e * Re12(record);
    }
    FinishCommon(record, totalHardness, Re);
}

void CalcFinishMechCr(KAVRIN_STRUCT& record, double totalHardness, const KAVRIN_CONTRIBUTIONS& contributions)
{
    FinishCommon(record, totalHardness, ReCr(record, contributions));
}

double Re12(const KAVRIN_STRUCT& r)
{
    const double root = std::sqrt(StrengthGrainSize(r));
    const double REI = 195.0 + 214.3 / root;
    const double REJ = 83.0 + 435.0 / root;
    double REFE = (REI + REJ) / 2.0;
    const double REREG = 275.2891 + 533.754 * r.C + 148.2378 * r.Mn + 128.8242 * r.Si + 1929.754 * r.Al -
                         2234.453 * r.N + 1354.312 * r.Ti + 1110.816 * r.Nb - 0.06 * r.startT -
                         0.14 * r.finishT;
    if (REFE > REREG)
        REFE = (REI + REJ + REREG) / 3.0;
    const double H = (1.287 * r.C + 4.005 + 0.472 * r.Mn - 2.678) * 0.9 * 100.0;
    const double REPE = (kRmSlope * H - kRmOffset) * 0.7;
    // The inner constant is 74.3884, one digit shorter than the tensile-strength offset.
    const double REMA =
        (((REFE / 0.8 + 74.3884) / kRmSlope * 2.0 / 3.0 + H / 3.0) * kRmSlope - kRmOffset) * 0.6;
    return (REFE * r.XF + REPE * r.XP + REMA * r.XM) / ShareScale(r) * r.RELowC_Corr;
}

double Re16(const KAVRIN_STRUCT& r, const KAVRIN_CONTRIBUTIONS& c)
{
    const double s = ShareScale(r);
    const double ReF = r.XF != 0.0 ? r.XF * (12.0 / std::sqrt(r.ferriteGrainSize / 1000.0) + 230.0) / s : 0.0;
    const double ReP = r.XP != 0.0 ? (3.2 * c.pearlite - 240.0 * r.XP) / s : 0.0;
    const double ReB = r.XB != 0.0 ? (3.54 * c.bainite - 240.0 * r.XB) / s : 0.0;
    const double ReM = r.XM != 0.0 ? (3.24 * c.martensite - 240.0 * r.XM) / s : 0.0;
    double Re = ReF + 0.9 * ReP + ReB + ReM;
    if (r.Ni > 0.5)
        Re *= 1.0 + 0.07 * std::tanh(4.0 * (r.Ni - 0.5));
    return r.REHighC_Corr * std::max(Re, 0.0);
}

double ReCr(const KAVRIN_STRUCT& r, const KAVRIN_CONTRIBUTIONS& c)
{
    const double l = 1700.0 * r.C * (r.Ti + r.Nb);
    const double austenite = l > 85.0 ? r.XA * 285.0 : r.XA * (l + 200.0);
    const double Re = (austenite + 3.1 * (c.pearlite + c.ferrite) - 360.0 * (r.XP + r.XF) +
                       3.1 * (c.martensite + c.bainite) - 240.0 * (r.XB + r.XM)) /
                      ShareScale(r);
    return r.REHighC_Corr * std::max(Re, 0.0);
}
