#include "metallurgy/Tempering.h"

#include <algorithm>
#include <cmath>

using namespace kavrin;

namespace {

constexpr double kKelvin = 273.15;
constexpr double kHollomonJaffe = 18.0;
constexpr double kIsothermalRate = 0.0005; // °C/s; slower counts as a hold at one temperature
constexpr double kHighestPeakFactor = 1.1; // peaks above 1.1 x 700 °C are not tempering
constexpr double kTableHours = 3.0;        // holding time of the table rows

// One column of the tempering table, rows 0..8 (row r: 3 hours at 100 r °C; row 0 unused).
using Column = std::array<double, 9>;

// The time h (hours) at temperature T converted into the time at the tempering temperature TPO.
double HollomonJaffe(double hours, double T, double TPO)
{
    return std::pow(10.0,
                    (std::log10(hours) + kHollomonJaffe) * (T + kKelvin) / (TPO + kKelvin) - kHollomonJaffe);
}

// The tempering time of the cooler of two treatments converted to the hotter one's temperature;
// a time of 0 stays 0.
double ConvertTime(double hours, double fromT, double toT)
{
    return hours == 0.0 ? 0.0 : HollomonJaffe(hours, fromT, toT);
}

// Rows 1..k-1 above the first row k below the as-formed value become the straight line from the
// as-formed value at 20 °C to row k. Without such a row, tempering does not soften the component and
// every row holds the as-formed value.
void LineFromAsFormed(Column& column, double asFormed)
{
    int k = 1;
    while (k <= 8 && !(column[k] < asFormed))
        ++k;
    if (k > 8) {
        for (int row = 1; row <= 8; ++row)
            column[row] = asFormed;
        return;
    }
    for (int row = 1; row < k; ++row)
        column[row] = asFormed - (100.0 * row - 20.0) * (asFormed - column[k]) / (100.0 * k - 20.0);
}

struct Chemistry {
    double C, Mn, Si, Cr, Ni, Mo, V, W;
};

Chemistry ChemistryOf(const KAVRIN_STRUCT& r)
{
    return {r.C, r.Mn, r.Si, r.Cr, r.Ni, r.Mo, r.V, r.W};
}

// constant, C, Mn, Si, Cr, Ni, Mo, V, W
using Regression = std::array<double, 9>;

double Evaluate(const Regression& c, const Chemistry& x, double constantFactor = 1.0)
{
    return c[0] * constantFactor + c[1] * x.C + c[2] * x.Mn + c[3] * x.Si + c[4] * x.Cr + c[5] * x.Ni +
           c[6] * x.Mo + c[7] * x.V + c[8] * x.W;
}

// Martensite after tempering at 200..700 °C (rows 2..7) of the general model.
constexpr Regression kMartensite17[6] = {
    {363, 504.7188, -15.0713, 17.90662, 2, 1.3, 6.798371, -28.77625, 0.2511826},
    {336, 409, -14.24854, 51.62171, 0.2, 1.9, 10.73433, 6.323609, 2.236416},
    {270, 300.9883, 6.27, 72.61084, 40, 2.6, 24.73169, 57.04505, 7.429123},
    {186, 257.0664, 8.34, 68.07059, 80, 4, 47.91495, 147.4371, 16.27251},
    {116, 312.3906, 10.7, 28.30271, 65, 3.1, 56.07888, 170.5997, 24.9091},
    {105, 263.9844, 6.67, 12.94925, 18, 1, 20.53854, 78.17835, 9.186497},
};

// The same for steels with C < 0.06; the constants are scaled by K1 (rows 2..4) and K2 (rows 5..7).
constexpr Regression kMartensite61[6] = {
    {348, 504.7188, -15.07129, 17.90662, 0.412323, -5.273941, 6.798371, -28.77625, 0.2511826},
    {321, 409, -14.24854, 51.62171, 0.039314, -7.615952, 10.73433, 6.323609, 2.236416},
    {255, 300.9883, 4.177612, 72.61084, 7.999829, 1.015961, 24.73169, 57.04505, 7.429123},
    {186, 257.0664, -5.561646, 68.07059, 16.59489, 10.91702, 47.91495, 147.4371, 16.27251},
    {116, 312.3906, -7.120728, 28.30271, 13.302, 9.633041, 56.07888, 170.5997, 24.9091},
    {105, 263.9844, -18.54407, 12.94925, 3.785767, -7.54596, 20.53854, 78.17835, 9.186497},
};

// Martensite after tempering at 100..500 °C (rows 1..5) of the high-carbon model.
constexpr Regression kMartensite31[5] = {
    {738.0623, 105.0195, -15.56482, -7.025818, -8.308369, 12.56144, -6.866555, 6.604981, 4.28949},
    {686.9034, 96.10742, -18.80212, -15.20007, -7.663822, 25.91216, -8.111023, 22.03662, 0.5507813},
    {560.0797, 82.16993, -10.53125, 67.14893, -4.356076, 31.12249, 4.893051, 5.1875, 6.611939},
    {421.6535, 82.52881, 9.168091, 120.5467, 3.123238, 24.85308, 22.12337, -17.31641, 13.11221},
    {326.7206, 60.03369, 23.60254, 93.61054, 11.11757, 27.29718, -1.943146, 100.7998, 11.61493},
};

// Martensite after tempering at 100..600 °C (rows 1..6) of the chromium models: constant and the
// C, Mn, Si, Cr and Ni coefficients (Mo, V and W enter with 2, 15 and 10).
constexpr std::array<double, 6> kMartensiteChromium[6] = {
    {750, 105, -17, -20, -8, 12}, {690, 99, -15, 12, -6, 22}, {580, 89, -7, 50, -4, 25},
    {470, 75, 9, 65, -1, 27},     {360, 61, 17, 69, 0, 29},   {280, 46, 20, 72, 1, 30},
};

// Writes the columns into the table, only for the components present in the final structure.
void Store(const KAVRIN_STRUCT& record, const Column& F, const Column& P, const Column& B, const Column& M,
           const Column& A, TemperingTable& table)
{
    const std::pair<const Column*, double> columns[5] = {
        {&F, record.XF}, {&P, record.XP}, {&B, record.XB}, {&M, record.XM}, {&A, record.XA}};
    for (int c = 0; c < 5; ++c)
        for (int row = 0; row <= 8; ++row)
            table[row][c] = row > 0 && columns[c].second > 0.0 ? (*columns[c].first)[row] : 0.0;
}

Column Constant(double value)
{
    Column column{};
    for (int row = 1; row <= 8; ++row)
        column[row] = value;
    return column;
}

// Pop17Ex and Pop61Ex: they differ in the martensite regressions and the carbon factor.
void PopGeneral(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
                const Column& martensiteRegression, double carbonFactor, TemperingTable& table)
{
    const Chemistry x = ChemistryOf(record);
    const double fMn = x.Mn > 1.0 ? std::exp(0.1 * (x.Mn - 1.0)) : 1.0;

    Column M = martensiteRegression;
    M[7] *= 1.05;
    M[1] = std::max((HM + M[2]) / 2.0, M[2]);
    for (int row = 1; row <= 7; ++row)
        M[row] *= fMn * carbonFactor;
    M[8] = 0.95 * M[7];
    LineFromAsFormed(M, HM);

    Column B{};
    const double g = HM > 0.0 ? std::min(1.15 * HB / HM, 0.95) : 0.95;
    for (int row = 1; row <= 7; ++row)
        B[row] = g * M[row] * fMn;
    if (x.C > 0.25) {
        const double G = x.Cr >= 1.0 ? 1.0 + 0.025 * (x.Cr - 1.0) : 1.0;
        B[4] = (B[4] - 59.7013 - 62.195 * x.C + 44.3425 * x.Cr) * 1.02 * G;
        B[5] = (B[5] - 8.015 - 17.084 * x.C - 7.024 * x.Cr) * 0.98 * G;
        B[6] = (B[6] + 52.5663 - 93.785 * x.C + 8.9525 * x.Cr) * G;
        B[7] = (B[7] + 66.8175 - 122.03 * x.C - 9.935 * x.Cr) * G;
    }
    B[8] = 0.95 * B[7];
    LineFromAsFormed(B, HB);

    const bool hasB = record.XB > 0.0;
    const bool hasM = record.XM > 0.0;
    double base = 1.2 * (151.1081 + 29.99414 * x.C + 26.18858 * x.Mn + 27.68448 * x.Si + 2.199866 * x.Cr +
                         24.93912 * x.Ni + 7.007262 * x.Mo + 2.390381 * x.V + 5.249836 * x.W);
    if (hasB && B[7] < base)
        base = 0.95 * B[7];
    if (hasM && M[7] < base)
        base = 0.95 * M[7];
    Column P{};
    double q = (HP - base) / 4.0;
    P[1] = P[2] = P[3] = HP;
    P[4] = base + 3.9 * q;
    P[5] = base + 3.1 * q;
    P[6] = base + 1.8 * q;
    P[7] = base;
    P[8] = 0.95 * base;

    base = 0.75 * HF;
    if (record.XP > 0.0 && P[7] < base)
        base = 0.95 * P[7];
    if (hasB && B[7] < base)
        base = 0.95 * B[7];
    if (hasM && M[7] < base)
        base = 0.95 * M[7];
    Column F{};
    q = (HF - base) / 4.0;
    F[1] = F[2] = F[3] = HF;
    F[4] = base + 3.7 * q;
    F[5] = base + 2.9 * q;
    F[6] = base + 1.7 * q;
    F[7] = base;
    F[8] = 0.95 * base;

    Store(record, F, P, B, M, Constant(HA), table);
}

void PopChromium(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
                 TemperingTable& table)
{
    const Chemistry x = ChemistryOf(record);
    Column M{};
    for (int row = 1; row <= 6; ++row) {
        const auto& c = kMartensiteChromium[row - 1];
        const double value = c[0] + c[1] * x.C + c[2] * x.Mn + c[3] * x.Si + c[4] * x.Cr + c[5] * x.Ni +
                             2.0 * x.Mo + 15.0 * x.V + 10.0 * x.W;
        M[row] = std::min(value, HM);
    }
    const double B7 = 210.0 + 33.0 * x.C + 22.0 * x.Mn + 78.0 * x.Si + 2.0 * x.Cr + 31.0 * x.Ni + 2.0 * x.Mo +
                      15.0 * x.V + 8.0 * x.W;
    M[7] = std::min(B7, HM);
    M[8] = std::min(0.95 * B7, HM);
    const double cappedB7 = M[7];

    constexpr double f[7] = {0, 0.02, 0.1, 0.25, 0.4, 0.6, 0.8};
    Column P{};
    const double D = HP - cappedB7;
    for (int row = 1; row <= 6; ++row)
        P[row] = HP - f[row] * D;
    P[7] = cappedB7 < HF ? HF / 0.95 : cappedB7;
    P[8] = 0.95 * P[7];

    Column B{};
    const double E = HB - cappedB7;
    for (int row = 1; row <= 6; ++row)
        B[row] = std::max(HB - f[row] * E, P[row]);
    B[7] = std::max(cappedB7, P[7]);
    B[8] = std::max(0.95 * B[7], P[8]);
    for (int row = 1; row <= 8; ++row)
        if (B[row] > M[row])
            B[row] = M[row] / 1.05;

    Store(record, Constant(HF), P, B, M, Constant(HA), table);
}

// The pair of one reheating interval combined with the pair of a later one.
void Combine(double& TAPO, double& TPO, double laterTAPO, double laterTPO)
{
    if (laterTPO >= TPO) {
        TAPO = laterTAPO + ConvertTime(TAPO, TPO, laterTPO);
        TPO = laterTPO;
    } else {
        TAPO += ConvertTime(laterTAPO, laterTPO, TPO);
    }
}

// The transformation interval whose hardness stands for the untempered hardness of reheating
// interval i: the one of the same index, or the one it holds when there are fewer transformation
// intervals than reheating intervals.
const KAVRIN_INTERVAL* IntervalForReheat(const KavrinIntervals& intervals, const KavrinReheats& reheats,
                                         size_t i)
{
    if (i < intervals.size())
        return &intervals[i];
    const int held = reheats[i].intervalIndex;
    if (held >= 0 && held < static_cast<int>(intervals.size()))
        return &intervals[held];
    return nullptr;
}

} // namespace

void TemperingParameter(const KavrinEvents& events, int first, int last, double& TAPO, double& TPO)
{
    TAPO = 0.0;
    TPO = 0.0;
    if (first < 0 || last >= static_cast<int>(events.size()) || first > last)
        return;
    double peak = events[first].T;
    for (int j = first; j <= last; ++j)
        peak = std::max(peak, events[j].T);
    if (peak < TemperingLimits::lowestT || peak > kHighestPeakFactor * TemperingLimits::highestT)
        return;
    TPO = std::min(peak, TemperingLimits::highestT);

    for (int j = first; j < last; ++j) {
        const double T1 = events[j].T;
        const double T2 = events[j + 1].T;
        const double t1 = std::exp(events[j].lnTime);
        const double t2 = std::exp(events[j + 1].lnTime);
        const double dt = t2 - t1;
        if (dt != 0.0 && std::fabs((T2 - T1) / dt) <= kIsothermalRate && T1 >= TemperingLimits::lowestT) {
            TAPO += HollomonJaffe(dt / 3600.0, (T1 + T2) / 2.0, TPO);
            continue;
        }
        // Steps of one degree; the temperature used lies half a degree beyond each step's end.
        const double s = T2 > T1 ? 1.0 : -1.0;
        double T = T1;
        double t = t1;
        while (T != T2) {
            double next = T + s;
            if (s > 0 ? next >= T2 : next <= T2)
                next = T2;
            const double time = next == T2 ? t2 : t1 + dt * (next - T1) / (T2 - T1);
            const double hours = (time - t) / 3600.0;
            if (next >= TemperingLimits::lowestT && hours > 0.0)
                TAPO += HollomonJaffe(hours, next + s / 2.0, TPO);
            T = next;
            t = time;
        }
    }
}

int Tempering(const KAVRIN_STRUCT& record, const KAVRIN_STATE& /*state*/, const KavrinEvents& events,
              KavrinReheats& reheats, const KavrinIntervals& intervals)
{
    for (size_t i = 0; i < reheats.size(); ++i) {
        double TAPO = 0.0;
        double TPO = 0.0;
        TemperingParameter(events, reheats[i].firstIndex, reheats[i].lastIndex, TAPO, TPO);
        for (size_t j = i + 1; j < reheats.size(); ++j) {
            double laterTAPO = 0.0;
            double laterTPO = 0.0;
            TemperingParameter(events, reheats[j].firstIndex, reheats[j].lastIndex, laterTAPO, laterTPO);
            Combine(TAPO, TPO, laterTAPO, laterTPO);
        }
        KAVRIN_REHEAT& reheat = reheats[i];
        reheat.TPO = TPO;
        reheat.TAPO = TAPO;
        bool applies = TPO >= TemperingLimits::lowestT && TAPO >= TemperingLimits::shortestHours;
        if (applies) {
            applies = TemperedHardness(record, reheat) != -1;
        } else if (const KAVRIN_INTERVAL* interval = IntervalForReheat(intervals, reheats, i)) {
            reheat.hardness = interval->hardness;
        }
        reheat.tempered = applies ? 1 : 0;
    }
    return 0;
}

int TemperedHardness(const KAVRIN_STRUCT& record, KAVRIN_REHEAT& reheat)
{
    using PopFunction =
        void (*)(const KAVRIN_STRUCT&, double, double, double, double, double, TemperingTable&);
    PopFunction pop = nullptr;
    switch (record.modelType) {
    case Model17:
    case Model21:
        pop = Pop17Ex;
        break;
    case Model31:
        pop = Pop31Ex;
        break;
    case Model41:
        pop = Pop41Ex;
        break;
    case Model51:
        pop = Pop51Ex;
        break;
    case Model61:
        pop = Pop61Ex;
        break;
    default:
        return -1;
    }
    KAVRIN_HARDNESS& h = reheat.hardness;
    TemperingTable table{};
    pop(record, h[HARD_F], h[HARD_P], h[HARD_B], h[HARD_M], h[HARD_A], table);

    if (!(reheat.TAPO > 0.0) || !std::isfinite(reheat.TAPO) || !std::isfinite(reheat.TPO))
        return 0; // no tempering time: nothing to temper
    const double P = (reheat.TPO + kKelvin) * (std::log10(reheat.TAPO) + kHollomonJaffe);
    const double Teq = P / (std::log10(kTableHours) + kHollomonJaffe) - kKelvin;
    const int i = Teq >= 800.0 ? 7 : (Teq < 100.0 ? 0 : static_cast<int>(std::trunc(Teq / 100.0)));
    auto tempered = [&](int column, double asFormed) {
        if (i < 1) {
            // Below the first row: from the as-formed value at 20 °C towards row 1.
            return asFormed + (table[1][column] - asFormed) * (Teq - 20.0) / 80.0;
        }
        const double Hi = table[i][column];
        const double Hnext = table[i + 1][column];
        return Hi - (Hi - Hnext) * (Teq - 100.0 * i) / 100.0;
    };
    const KAVRIN_HARDNESS asFormed = h;
    h[HARD_F] = tempered(TEMPERING_F, asFormed[HARD_F]);
    h[HARD_P] = tempered(TEMPERING_P, asFormed[HARD_P]);
    h[HARD_B] = tempered(TEMPERING_B, asFormed[HARD_B]);
    h[HARD_M] = tempered(TEMPERING_M, asFormed[HARD_M]);
    return 0;
}

void Pop17Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table)
{
    const Chemistry x = ChemistryOf(record);
    Column M{};
    for (int row = 2; row <= 7; ++row)
        M[row] = Evaluate(kMartensite17[row - 2], x);
    double fC = 1.0;
    if (x.C < 0.1)
        fC = 1.2;
    else if (x.C < 0.4)
        fC = 1.2 - 0.2 * (x.C - 0.1) / 0.3;
    PopGeneral(record, HF, HP, HB, HM, HA, M, fC, table);
}

void Pop61Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table)
{
    const Chemistry x = ChemistryOf(record);
    const double K1 = 1.0 + 0.15 * x.Cr + 0.04 * x.Mn * x.Mn;
    const double K2 = 1.0 + 0.3 * x.Cr + 0.04 * x.Mn * x.Mn;
    Column M{};
    for (int row = 2; row <= 7; ++row)
        M[row] = Evaluate(kMartensite61[row - 2], x, row <= 4 ? K1 : K2);
    double fC = 0.97;
    if (x.C < 0.1)
        fC = 1.17;
    else if (x.C < 0.3)
        fC = 1.27 - x.C;
    PopGeneral(record, HF, HP, HB, HM, HA, M, fC, table);
}

void Pop31Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table)
{
    const Chemistry x = ChemistryOf(record);
    Column P{};
    const double base = 211.501 + 30.88672 * x.C - 16.2229 * x.Mn + 22.46056 * x.Si - 2.358159 * x.Cr +
                        2.816773 * x.Ni + 2.636376 * x.Mo + 51.32178 * x.V - 4.650269 * x.W;
    const double q = (HP - base) / 4.0;
    P[1] = P[2] = P[3] = HP;
    P[4] = base + 3.0 * q;
    P[5] = base + 2.0 * q;
    P[6] = base + q;
    P[7] = base;
    P[8] = 0.95 * base;
    LineFromAsFormed(P, HP);

    Column M{};
    for (int row = 1; row <= 5; ++row)
        M[row] = Evaluate(kMartensite31[row - 1], x);
    if (M[1] < M[2])
        M[1] = (HM + M[2]) / 2.0;
    M[6] = (M[5] + P[7]) / 2.0;
    M[7] = 1.05 * P[7];
    M[8] = 0.95 * M[7];
    LineFromAsFormed(M, HM);

    Column B{};
    const double g = HM > 0.0 ? 1.3 * HB / HM : 1.0;
    for (int row = 1; row <= 5; ++row) {
        double v = g * M[row];
        if (v < P[row])
            v = 1.1 * P[row];
        if (v > M[row])
            v = g * M[row];
        B[row] = v;
    }
    B[6] = 1.03 * P[6];
    B[7] = 1.03 * P[7];
    B[8] = 0.95 * B[7];
    LineFromAsFormed(B, HB);

    Store(record, Constant(HF), P, B, M, Constant(HA), table);
}

void Pop41Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table)
{
    PopChromium(record, HF, HP, HB, HM, HA, table);
}

void Pop51Ex(const KAVRIN_STRUCT& record, double HF, double HP, double HB, double HM, double HA,
             TemperingTable& table)
{
    PopChromium(record, HF, HP, HB, HM, HA, table);
}
