#include "thermal/SteelProperties.h"

#include "materials/ChemCompos.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Fixed property sets

struct SFixedRow {
    double T, c, rho, lambda;
};

struct SFixedSet {
    std::vector<SFixedRow> rows;
    double A;
    std::array<double, 10> m;
};

const std::vector<SFixedRow>& StainlessRows()
{
    static const std::vector<SFixedRow> rows = {
        {100, 510.5, 7886, 27.6},  {150, 527.2, 7865, 27.6},  {200, 531.4, 7843, 27.6},
        {250, 539.7, 7821, 28.0},  {300, 548.1, 7799, 28.0},  {350, 560.7, 7777, 28.0},
        {400, 569.0, 7754, 27.6},  {450, 581.5, 7730, 27.6},  {500, 594.1, 7707, 27.2},
        {550, 627.6, 7683, 26.8},  {600, 648.5, 7658, 26.4},  {650, 631.8, 7634, 25.9},
        {700, 623.4, 7609, 25.5},  {750, 627.6, 7584, 25.1},  {800, 640.2, 7559, 25.1},
        {850, 648.5, 7535, 25.9},  {900, 640.2, 7510, 26.8},  {950, 648.5, 7486, 26.8},
        {1000, 648.5, 7461, 27.6}, {1050, 652.7, 7436, 28.5}, {1100, 661.1, 7412, 28.9},
        {1150, 665.3, 7387, 29.7}, {1200, 673.6, 7363, 30.5},
    };
    return rows;
}

std::vector<SFixedRow> ToolSteelRows()
{
    const double c[] = {410.1, 426.8, 435.1, 451.9, 464.4, 485.4, 502.1, 523.1, 552.3, 581.6, 598.3, 615.1,
                        636.0, 715.5, 715.5, 682.0, 736.5, 581.6, 594.1, 606.7, 615.1, 610.9, 610.9};
    const double rho[] = {8667, 8651, 8635, 8619, 8602, 8586, 8569, 8552, 8534, 8516, 8498, 8481,
                          8462, 8441, 8425, 8429, 8430, 8404, 8372, 8342, 8313, 8285, 8257};
    const double lambda[] = {25.9, 26.8, 27.2, 27.6, 28.0, 28.5, 28.5, 28.5, 28.0, 27.6, 27.2, 27.2,
                             26.8, 26.4, 25.9, 26.4, 26.8, 27.2, 27.6, 28.0, 28.5, 28.9, 29.3};
    std::vector<SFixedRow> rows;
    for (int i = 0; i < 23; ++i)
        rows.push_back({100.0 + 50.0 * i, c[i], rho[i], lambda[i]});
    return rows;
}

std::vector<SFixedRow> NickelRows401()
{
    const double lambda[] = {11.4, 12.6, 14.3, 15.9, 17.5, 19.0, 20.6, 22.2, 23.8, 25.4, 27.1};
    std::vector<SFixedRow> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back({i == 0 ? 20.0 : 100.0 * i, 435, 8230, lambda[i]});
    return rows;
}

std::vector<SFixedRow> NickelRows402()
{
    const double T[] = {21, 38, 93, 204, 316, 427, 538, 649, 760, 871, 982};
    const double lambda[] = {9.9, 10.0, 10.7, 12.6, 14.2, 15.7, 17.5, 19.0, 20.8, 22.8, 25.3};
    std::vector<SFixedRow> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back({T[i], 410, 8440, lambda[i]});
    return rows;
}

// The fixed set of a type code, or null.
const SFixedSet* FixedSet(int typeCode)
{
    auto law = [](double A, double m1, double m2, double m3, double m4) {
        return std::pair<double, std::array<double, 10>>{A, {m1, m2, m3, m4, 0, 0, 0, 0, 0, 0}};
    };
    auto make = [](std::vector<SFixedRow> rows, std::pair<double, std::array<double, 10>> l) {
        return SFixedSet{std::move(rows), l.first, l.second};
    };
    static const SFixedSet s301 = make(StainlessRows(), law(5.951538e9, -0.00345, 0.15137, 0.11776, 6e-05));
    static const SFixedSet s302 =
        make(StainlessRows(), law(1.3575103e9, -0.0029, -0.2732, 0.12187, -0.06755));
    static const SFixedSet s303 = make(StainlessRows(), law(7.566466e9, -0.00346, 0.1759, 0.07438, -2e-05));
    static const SFixedSet s201 =
        make(ToolSteelRows(), law(3.0608591e9, -0.00293, -0.12748, 0.12185, -0.05089));
    static const auto nickelLaw = law(3.5622903e11, -0.00647, 0.02892, 0.15357, 1.2e-05);
    static const SFixedSet s401 = make(NickelRows401(), nickelLaw);
    static const SFixedSet s402 = make(NickelRows402(), nickelLaw);
    static const auto titaniumLaw = law(1.671068e10, -0.00564, -0.2858, 0.1518, -0.02193);
    static const SFixedSet s501 = make({{20, 540, 4510, 16.3}, {1200, 540, 4510, 16.3}}, titaniumLaw);
    static const SFixedSet s502 = make({{20, 586, 4420, 6.6}, {1200, 586, 4420, 6.6}}, titaniumLaw);
    switch (typeCode) {
    case 201:
        return &s201;
    case 301:
        return &s301;
    case 302:
        return &s302;
    case 303:
        return &s303;
    case 401:
        return &s401;
    case 402:
        return &s402;
    case 501:
        return &s501;
    case 502:
        return &s502;
    default:
        return nullptr;
    }
}

bool IsCarbonSteel(int typeCode)
{
    return (typeCode >= 101 && typeCode <= 105) || typeCode == 110 || typeCode == 111 || typeCode == 120 ||
           (typeCode >= 130 && typeCode <= 138) || typeCode == 140 || typeCode == 141;
}

// The chemistry record's first thirteen contents (C, Mn, Si, Cr, V, Ti, Nb, Al, N, Mo, Ni, B, W) in
// the property record's order.
std::array<double, kPropertyElements> PropertyContents(const SChemContents& chem)
{
    std::array<double, kPropertyElements> w{};
    w[prop::C] = chem.C;
    w[prop::Mn] = chem.Mn;
    w[prop::Si] = chem.Si;
    w[prop::Cr] = chem.Cr;
    w[prop::Ni] = chem.Ni;
    w[prop::Mo] = chem.Mo;
    w[prop::V] = chem.V;
    w[prop::W] = chem.W;
    w[prop::Nb] = chem.Nb;
    w[prop::B] = chem.B;
    w[prop::Ti] = chem.Ti;
    w[prop::Al] = chem.Al;
    w[prop::N] = chem.N;
    return w;
}

void LoadFixedSet(SThermophysicalProperties& p, const SFixedSet& set,
                  const std::array<double, kPropertyElements>& contents)
{
    p = SThermophysicalProperties{};
    p.contents = contents;
    p.A = set.A;
    const int n = static_cast<int>(set.rows.size());
    p.heatCapacityCount = p.densityCount = p.conductivityCount = n;
    p.m = set.m;
    for (int i = 0; i < n; ++i) {
        const SFixedRow& row = set.rows[i];
        p.heatCapacityT[i] = p.densityT[i] = p.conductivityT[i] = row.T;
        p.heatCapacity[i] = row.c;
        p.density[i] = row.rho;
        p.conductivity[i] = row.lambda;
    }
}

// ---------------------------------------------------------------------------------------------
// Flow-stress regression of carbon steels

// One element of the regression: its content limits and the coefficients a, b of the four sums
// R_k = Σ (a·x + b·x^1.5). Nitrogen and boron have no coefficients, so they take no part.
struct SRegressionRow {
    int element;
    double lo, hi;
    double a[4], b[4];
};

constexpr SRegressionRow kRegression[] = {
    {prop::C, 0.01, 1.2, {-65.7, -63, 23, 9.17}, {141, 43.1, -18.6, -5.24}},
    {prop::Mn, 0, 16, {134, -25.6, 2.37, -0.311}, {-36.2, 8.07, -0.591, 0.107}},
    {prop::Si, 0, 2, {31.9, 59.3, 5.3, -4.98}, {-37.8, -45.5, -3.39, 3.57}},
    {prop::Cr, 0, 25, {155, -15.9, 1.32, -0.29}, {-31.3, 2.66, -0.385, 0.0612}},
    {prop::Ni, 0, 40, {70.6, 7.28, 0.45, -0.315}, {-5.04, -0.633, -0.037, 0.0319}},
    {prop::Mo, 0, 6.5, {-371, 16.5, -2.64, 3.07}, {175, 5.56, 0.428, -1.07}},
    {prop::V, 0, 1, {2204, 286, -28.9, -20.8}, {-1521, -496, 24, 19.3}},
    {prop::W, 0, 8, {-155, -29.3, 1.9, 0.559}, {40.1, 11, -0.549, -0.148}},
    {prop::Ti, 0, 2, {757, -44.7, -0.0365, -8.44}, {-625, 28.3, -6.19, 5.56}},
    {prop::Nb, 0, 0.5, {-291, -1529, 56.3, -7.09}, {219, 1610, -63.9, 5.3}},
    {prop::Al, 0, 5, {1303, -804, 60.6, 15.2}, {-908, 503, -36.5, -9.55}},
};

void CarbonSteelFlowStress(SThermophysicalProperties& p)
{
    double R[4] = {0, 0, 0, 0};
    for (const SRegressionRow& row : kRegression) {
        const double x = std::clamp(p.contents[row.element], row.lo, row.hi);
        for (int k = 0; k < 4; ++k) {
            // A term whose coefficient is zero is skipped, so no content can bring a NaN in.
            if (row.a[k] != 0.0)
                R[k] += row.a[k] * x;
            if (row.b[k] != 0.0)
                R[k] += row.b[k] * std::pow(x, 1.5);
        }
    }
    const double S = 0.01 * R[0] + 6.68;
    const double m9 = 0.01 * R[1] - 2.82;
    const double m2 = 0.01 * R[2] + 0.125;
    const double m3 = 0.01 * R[3] + 0.126;
    p.m = {};
    p.m[1] = m2;
    p.m[2] = m3;
    p.m[8] = m9;
    p.A = S * 9.81 * std::pow(6.6, m2) * std::pow(1000.0, -m9) * 1e6;
}

// ---------------------------------------------------------------------------------------------
// Property polynomials of carbon steels

using Coefficients = std::array<double, 16>;

constexpr Coefficients kC1 = {0.106779,     0.0945725, -0.0848434, 0.221083,   -0.000370462, 0.0279611,
                              -0.145048,    0.182982,  0.00116038, -0.0186602, 0.0835928,    -0.101472,
                              -0.000172656, 0.0025125, -0.0105294, 0.0121615};
constexpr Coefficients kC2 = {0.73366,   -1.91905,  1.95335,    -0.629459, -0.764353, 2.53124,
                              -2.58841,  0.843215,  0.233964,   -0.781669, 0.800247,  -0.259826,
                              -0.020062, 0.0671806, -0.0687099, 0.0222395};
constexpr Coefficients kD1 = {7889.2,  -265.999, -134.187, 45.4501,  -30.6231,  104.348, -483.253, 475.76,
                              7.98138, -22.7512, 112.685,  -109.538, -0.695013, 1.33626, -6.87683, 6.38774};
constexpr Coefficients kD2 = {7566.37, 723.997,  -1104.63, 374.633,  -43.4879, 677.03,  -993.903, 357.31,
                              95.3789, -489.033, 603.193,  -212.574, -13.206,  58.9829, -70.8907, 25.2225};
constexpr Coefficients kL1 = {65.3262, -68.5506, 21.9342, 3.78321,  -15.3123,  56.7126, -73.0021, 29.816,
                              3.53221, -15.7678, 22.0831, -9.56468, -0.271284, 1.28197, -1.82179, 0.78804};
constexpr Coefficients kL2 = {185.98,  -463.42,  434.472, -132.364, -98.5062,  246.52,  -204.228,  55.0183,
                              16.2414, -35.1882, 23.2414, -3.99333, -0.808247, 1.32799, -0.349217, -0.196186};

constexpr double kKcalPerKgKToJ = 4186.6;
constexpr double kKcalPerMhKToW = 1.163;

constexpr int kChemistryRows = 53;

} // namespace

double AlloyPolynomial(double T, double w, const std::array<double, 16>& k)
{
    w = std::min(w, 8.0);
    const double d = T / 1000.0;
    double result = 0.0;
    double wPower = 1.0;
    for (int j = 0; j < 4; ++j) {
        const double P = k[4 * j] + k[4 * j + 1] * d + k[4 * j + 2] * d * d + k[4 * j + 3] * d * d * d;
        result += wPower * P;
        wPower *= w;
    }
    return result;
}

double SteelDensity(double T, double w)
{
    if (T <= 800)
        return AlloyPolynomial(T, w, kD1);
    if (T <= 1200)
        return AlloyPolynomial(T, w, kD2);
    if (T <= 1490)
        return 7990 - 0.45 * T;
    return 18748.793 - 7.6757 * T;
}

double SteelHeatCapacity(double T, double w)
{
    if (T <= 775)
        return AlloyPolynomial(T, w, kC1) * kKcalPerKgKToJ;
    if (T <= 1275)
        return AlloyPolynomial(T, w, kC2) * kKcalPerKgKToJ;
    return 668.8;
}

double SteelConductivity(double T, double w)
{
    if (T <= 800)
        return AlloyPolynomial(T, w, kL1) * kKcalPerMhKToW;
    if (T <= 1200)
        return AlloyPolynomial(T, w, kL2) * kKcalPerMhKToW;
    if (T < 1726)
        return 0.0902 * T + 724.343 - 112.0256 * std::log(T);
    return 60;
}

double AlloyContent(const SThermophysicalProperties& p)
{
    const auto& w = p.contents;
    return 55.847 *
           (w[prop::C] / 12.014 + w[prop::Mn] / 54.938 + w[prop::Si] / 28.086 + w[prop::Cr] / 51.996 +
            w[prop::Ni] / 58.71 + w[prop::Mo] / 95.94 + w[prop::V] / 50.942 + w[prop::W] / 183.85);
}

int SteelTablesFromChemistry(SThermophysicalProperties& p)
{
    const double w = AlloyContent(p);
    const double Cr = p.contents[prop::Cr];
    const double Ni = p.contents[prop::Ni];
    const double Si = p.contents[prop::Si];
    const double Al = p.contents[prop::Al];
    const bool austenitic = w > 8 && Cr > 17 && Ni > 8;
    const bool ferritic = !austenitic && w > 8 && Cr > 5 && Ni < 1;
    double rho0 = 0.0;
    if (austenitic)
        rho0 = 8001 - 109.2 * Si;
    else if (ferritic)
        rho0 = Al >= 1 ? 7740 - 0.012 * Cr : 7820 - 0.008 * Cr;

    for (int i = 0; i < kChemistryRows; ++i) {
        const double T = 25.0 * i;
        p.heatCapacityT[i] = p.densityT[i] = p.conductivityT[i] = T;
        if (austenitic || ferritic) {
            p.density[i] = rho0 + T * (0.94 * rho0 - rho0) / 1300;
            p.heatCapacity[i] = austenitic ? 454 + 0.388 * T - 0.000322 * T * T + 1.1e-7 * T * T * T : 600;
            p.conductivity[i] = austenitic ? 14.6 + 0.0127 * T : 16.6 + 0.013 * T;
        } else {
            p.density[i] = SteelDensity(T, w);
            p.heatCapacity[i] = SteelHeatCapacity(T, w);
            p.conductivity[i] = SteelConductivity(T, w);
        }
    }
    p.heatCapacityCount = p.densityCount = p.conductivityCount = kChemistryRows;
    return 20;
}

bool HasThermophysicalProperties(int typeCode)
{
    return IsCarbonSteel(typeCode) || FixedSet(typeCode) != nullptr;
}

int FillThermophysicalProperties(SThermophysicalProperties& properties, const SChemContents& chemistry,
                                 int typeCode)
{
    const std::array<double, kPropertyElements> contents = PropertyContents(chemistry);
    if (const SFixedSet* set = FixedSet(typeCode)) {
        LoadFixedSet(properties, *set, contents);
        return 1;
    }
    if (!IsCarbonSteel(typeCode))
        return 0;
    SThermophysicalProperties p = properties;
    p.contents = contents;
    CarbonSteelFlowStress(p);
    if (SteelTablesFromChemistry(p) != 20)
        return 0;
    properties = p;
    return 1;
}

double FlowStress(const SThermophysicalProperties& p, double strain, double T, double rate)
{
    const auto& m = p.m;
    return p.A * std::exp(m[0] * T) * std::pow(T, m[8]) * std::pow(strain, m[1]) * std::exp(m[3] / strain) *
           std::pow(1.0 + strain, m[4] * T) * std::exp(m[6] * strain) * std::pow(rate, m[2]) *
           std::pow(rate, m[7] * T);
}

namespace {

// pow and exp of a zero exponent are exactly 1 whatever the base, so a zero term is not computed.
// The products keep FlowStress's order, so the values are its bits.
double PowTerm(double x, double exponent)
{
    return exponent == 0.0 ? 1.0 : std::pow(x, exponent);
}

double ExpTerm(double exponent)
{
    return exponent == 0.0 ? 1.0 : std::exp(exponent);
}

constexpr double kMeanStrainStart = 0.025;

} // namespace

void CMeanFlowStress::Assign(const SThermophysicalProperties& p, double strain)
{
    m_p = &p;
    const std::array<double, 3> exponents = {p.m[1], p.m[3], p.m[6]};
    // Bits, not values: a NaN asked again is computed again, and -0 is not +0.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (m_filled && same(m_strainAsked, strain) && same(m_strainExponents[0], exponents[0]) &&
        same(m_strainExponents[1], exponents[1]) && same(m_strainExponents[2], exponents[2]))
        return;
    m_filled = true;
    m_strainAsked = strain;
    m_strainExponents = exponents;
    const double end = std::max(strain, 0.0275);
    m_span = end - kMeanStrainStart;
    m_step = m_span / kIntervals;
    m_strain[0] = kMeanStrainStart;
    for (int i = 1; i < kIntervals; ++i)
        m_strain[i] = kMeanStrainStart + i * m_step;
    m_strain[kIntervals] = end;
    for (int i = 0; i <= kIntervals; ++i) {
        const double e = m_strain[i];
        m_powStrain[i] = PowTerm(e, p.m[1]);
        m_expInverse[i] = ExpTerm(p.m[3] / e);
        m_expStrain[i] = ExpTerm(p.m[6] * e);
    }
}

double CMeanFlowStress::At(double rate, double T) const
{
    if (!m_p)
        return std::numeric_limits<double>::quiet_NaN();
    const auto& m = m_p->m;
    const double lead = m_p->A * ExpTerm(m[0] * T) * PowTerm(T, m[8]);
    const double hardeningExponent = m[4] * T;
    const double rateTerm = PowTerm(rate, m[2]);
    const double rateTemperatureTerm = PowTerm(rate, m[7] * T);
    auto at = [&](int i) {
        return lead * m_powStrain[i] * m_expInverse[i] * PowTerm(1.0 + m_strain[i], hardeningExponent) *
               m_expStrain[i] * rateTerm * rateTemperatureTerm;
    };
    double sum = (at(0) + at(kIntervals)) / 2.0;
    for (int i = 1; i < kIntervals; ++i)
        sum += at(i);
    return sum * m_step / m_span;
}

double MeanFlowStress(const SThermophysicalProperties& p, double rate, double strain, double T)
{
    return CMeanFlowStress(p, strain).At(rate, T);
}
