#include "metallurgy/DiagramRegression.h"

#include "metallurgy/DiagramCurves.h"
#include "metallurgy/DiagramRegressionTables.h"

#include <cmath>

namespace {

using namespace kavrin;

RegressionRow Regressors(const KAVRIN_STRUCT& r)
{
    return {1.0, r.C, r.Mn, r.Si, r.Cr, r.Ni, r.Mo, r.V, r.W, r.grainSize};
}

void LinearValues(const RegressionTable& table, const KAVRIN_STRUCT& record, IRA_PARAMS& out)
{
    const RegressionRow x = Regressors(record);
    for (int k = 0; k < table.rowCount; ++k) {
        double value = 0.0;
        for (int column = 0; column < REG_COLUMN_COUNT; ++column)
            value += table.rows[k][column] * x[column];
        out[k] = value;
    }
}

// P ×Sn_k: a continuous-cooling ln time turned into the isothermal one.
void ToIsothermal(double& P, int kind)
{
    P *= ARA_IRA_Sn(P, kind);
}

// Chromium lowers the nose temperatures far less than the linear fit says: its term in the three nose
// temperatures is cut to one tenth.
void ReduceChromiumOfNoseTemperatures(const RegressionTable& table, const KAVRIN_STRUCT& r, IRA_PARAMS& P)
{
    for (int k : {IRA_F_NOSE_T, IRA_PS_NOSE_T, IRA_PF_NOSE_T})
        P[k] -= 0.9 * r.Cr * table.rows[k][REG_CR];
}

void ApplyGrainFactor(const KAVRIN_STRUCT& r, IRA_PARAMS& P)
{
    const double g = RegressionGrainFactor(r);
    for (int k : {IRA_F_NOSE_T, IRA_PS_NOSE_T, IRA_PF_NOSE_T})
        P[k] *= g;
}

void KeepPearliteFinishAfterStart(IRA_PARAMS& P)
{
    if (0.95 * P[IRA_PF_NOSE_S] < P[IRA_PS_NOSE_S])
        P[IRA_PF_NOSE_S] = 1.2 * P[IRA_PS_NOSE_S];
}

} // namespace

double RegressionGrainFactor(const KAVRIN_STRUCT& record)
{
    return 1.18 * std::exp(0.12 * record.residualStrain) / std::pow(record.grainSize, 0.03);
}

int RegressionLowAlloy(IRA_PARAMS& P, const KAVRIN_STRUCT& r, int /*reserved*/)
{
    const double e = r.residualStrain;
    LinearValues(kLowAlloyTable, r, P);
    ReduceChromiumOfNoseTemperatures(kLowAlloyTable, r, P);
    P[IRA_F_NOSE_S] += 400.0 * r.B + (r.CEQ / 2 - 2.0) * e;
    P[IRA_PF_NOSE_S] += 4.7 * r.Mo + 200.0 * r.B;
    ToIsothermal(P[IRA_PF_NOSE_S], P_F);
    P[IRA_PF_NOSE_S] += (r.CEQ / 2 - 1.5) * e;
    ToIsothermal(P[IRA_BS_REFERENCE_S], B_F);
    P[IRA_BS_REFERENCE_S] += (r.CEQ - 2.8) * e;
    ToIsothermal(P[IRA_BF_REFERENCE_S], M_S);
    P[IRA_BF_REFERENCE_S] += (r.CEQ / 2 - 1.5) * e;
    ToIsothermal(P[IRA_BF_NOSE_S], M_F);
    P[IRA_BF_NOSE_S] += (r.CEQ / 2 - 1.5) * e;
    ApplyGrainFactor(r, P);
    KeepPearliteFinishAfterStart(P);
    return 0;
}

int RegressionHighAlloy(IRA_PARAMS& P, IRA_PARAMS& lowAlloySet, const KAVRIN_STRUCT& r, int /*reserved*/)
{
    const double e = r.residualStrain;
    LinearValues(kHighAlloyTable, r, P);
    ReduceChromiumOfNoseTemperatures(kHighAlloyTable, r, P);
    P[IRA_F_NOSE_S] += 400.0 * r.B + (r.CEQ / 2 - 2.0) * e;
    P[IRA_PS_NOSE_S] += 200.0 * r.B;
    ToIsothermal(P[IRA_PS_NOSE_S], P_S);
    P[IRA_PS_NOSE_S] += (r.CEQ / 2 - 1.0) * e;
    P[IRA_PF_NOSE_S] += 200.0 * r.B;
    ToIsothermal(P[IRA_PF_NOSE_S], P_F);
    P[IRA_PF_NOSE_S] += (r.CEQ / 2 - 1.0) * e;
    ToIsothermal(P[IRA_BS_NOSE_S], B_S);
    P[IRA_BS_NOSE_S] += (r.CEQ / 2 - 2.3) * e;
    ToIsothermal(P[IRA_BS_REFERENCE_S], B_F);
    P[IRA_BS_REFERENCE_S] += (r.CEQ / 2 - 2.3) * e;
    ToIsothermal(P[IRA_BF_REFERENCE_S], M_S);
    P[IRA_BF_REFERENCE_S] += (r.CEQ / 2 - 1.0) * e;
    ToIsothermal(P[IRA_BF_NOSE_S], M_F);
    P[IRA_BF_NOSE_S] += (r.CEQ / 2 - 1.0) * e;
    ApplyGrainFactor(r, P);
    // Much molybdenum: the high-alloy rows, without their tungsten term, stand for the low-alloy set.
    if (r.Mo > 0.7) {
        for (int k = 0; k < kLowAlloyTable.rowCount; ++k)
            lowAlloySet[k] = P[k] - r.W * kHighAlloyTable.rows[k][REG_W];
    }
    KeepPearliteFinishAfterStart(P);
    return 0;
}

int RegressionHighCarbon(IRA_PARAMS& P, const KAVRIN_STRUCT& r)
{
    const double e = r.residualStrain;
    LinearValues(kHighCarbonTable, r, P);
    P[IRA_F_NOSE_S] += -3.7 * r.Mo + 400.0 * r.B;
    ToIsothermal(P[IRA_F_NOSE_S], F);
    P[IRA_F_NOSE_S] += (r.CEQ - 3.0) * e;
    for (auto [k, kind] : {std::pair{IRA_PS_NOSE_S, P_S}, std::pair{IRA_PF_NOSE_S, P_F}}) {
        P[k] += 200.0 * r.B;
        ToIsothermal(P[k], kind);
        P[k] += (r.CEQ / 2 - 1.5) * e;
    }
    ToIsothermal(P[IRA_BS_NOSE_S], B_S);
    P[IRA_BS_NOSE_S] += (r.CEQ - 2.8) * e;
    ToIsothermal(P[IRA_BS_REFERENCE_S], B_F);
    P[IRA_BS_REFERENCE_S] += (r.CEQ - 2.8) * e;
    ToIsothermal(P[IRA_BF_REFERENCE_S], M_S);
    P[IRA_BF_REFERENCE_S] += (r.CEQ / 2 - 1.5) * e;
    ToIsothermal(P[IRA_BF_NOSE_S], M_F);
    P[IRA_BF_NOSE_S] += (r.CEQ / 2 - 1.5) * e;
    ApplyGrainFactor(r, P);
    return 0;
}

int RegressionLowCeq(IRA_PARAMS& P, const KAVRIN_STRUCT& r)
{
    const double e = r.residualStrain;
    // Micro-alloying slows the transformations of strained austenite.
    const double M = (r.Nb + r.Ti > 0.0) ? r.V + r.Nb + r.Ti + r.Al : 0.0;
    const double microStrain = M * std::cbrt(e);
    LinearValues(kLowCeqTable, r, P);
    P[IRA_F_NOSE_S] += -3.7 * r.Mo + 400.0 * r.B;
    ToIsothermal(P[IRA_F_NOSE_S], F);
    P[IRA_F_NOSE_S] += 10.0 * microStrain - 2.35 * e;
    P[IRA_PS_NOSE_S] += 200.0 * r.B;
    ToIsothermal(P[IRA_PS_NOSE_S], P_S);
    P[IRA_PS_NOSE_S] += 15.0 * microStrain - 1.2 * e;
    P[IRA_PF_NOSE_S] += 200.0 * r.B;
    ToIsothermal(P[IRA_PF_NOSE_S], P_F);
    P[IRA_PF_NOSE_S] += 40.0 * microStrain - 1.2 * e;
    ApplyGrainFactor(r, P);
    for (int k : {IRA_BS_NOSE_S, IRA_BS_REFERENCE_S, IRA_BF_NOSE_T, IRA_BF_NOSE_S})
        P[k] = 0.0;
    return 0;
}

int RegressionChromium41(IRA_PARAMS& P, const KAVRIN_STRUCT& r)
{
    LinearValues(kChromium41Table, r, P);
    return 0;
}

int RegressionChromium51(IRA_PARAMS& P, const KAVRIN_STRUCT& r)
{
    LinearValues(kChromium51Table, r, P);
    return 0;
}
