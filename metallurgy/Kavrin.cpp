#include "metallurgy/Kavrin.h"

#include "metallurgy/CoolingAnalysis.h"
#include "metallurgy/DiagramBuilders.h"
#include "metallurgy/ModelDrivers.h"

using namespace kavrin;

namespace {

// The caller's inputs that the model changes while it runs (the builders clamp the chemistry and
// compute the alloy sum; the corrections may replace grain size and strain).
struct SavedInput {
    double C, Mn, Si, Cr, Ni, Mo, V, W, Nb, B, Ti, Al, N;
    double grainSize, alloySum, residualStrain;
};

SavedInput Save(const KAVRIN_STRUCT& r)
{
    return {r.C,  r.Mn, r.Si, r.Cr, r.Ni, r.Mo,        r.V,        r.W,
            r.Nb, r.B,  r.Ti, r.Al, r.N,  r.grainSize, r.alloySum, r.residualStrain};
}

void Restore(KAVRIN_STRUCT& r, const SavedInput& s)
{
    r.C = s.C;
    r.Mn = s.Mn;
    r.Si = s.Si;
    r.Cr = s.Cr;
    r.Ni = s.Ni;
    r.Mo = s.Mo;
    r.V = s.V;
    r.W = s.W;
    r.Nb = s.Nb;
    r.B = s.B;
    r.Ti = s.Ti;
    r.Al = s.Al;
    r.N = s.N;
    r.grainSize = s.grainSize;
    r.alloySum = s.alloySum;
    r.residualStrain = s.residualStrain;
}

void ClearDiagramUnlessGiven(KAVRIN_STRUCT& record, int32_t useGivenDiagram)
{
    if (!useGivenDiagram)
        record.curves = {};
}

} // namespace

int32_t KavrinCalculate(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved)
{
    ClearDiagramUnlessGiven(record, useGivenDiagram);
    const SavedInput saved = Save(record);
    int code = ResultOk;
    switch (record.modelType) {
    case Model17:
    case Model21:
        code = RunModel17(record, useGivenDiagram, reserved);
        break;
    case Model31:
        code = RunModel31(record, useGivenDiagram, reserved);
        break;
    case Model41:
        code = RunModel41(record, useGivenDiagram, reserved);
        break;
    case Model51:
        code = RunModel51(record, useGivenDiagram, reserved);
        break;
    case Model61:
        code = RunModel61(record, useGivenDiagram, reserved);
        break;
    default:
        break;
    }
    Restore(record, saved);
    return code == kStartCheckDone ? ResultOk : code;
}

int32_t KavrinCalculateDiagram(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved)
{
    ClearDiagramUnlessGiven(record, useGivenDiagram);
    const SavedInput saved = Save(record);
    int code = ResultOk;
    switch (record.modelType) {
    case Model17:
    case Model21:
        code = IRA_Build17(record, useGivenDiagram, reserved);
        break;
    case Model31:
        code = IRA_Build31(record, useGivenDiagram, reserved);
        break;
    case Model41:
        code = IRA_Build41(record, useGivenDiagram, reserved);
        break;
    case Model51:
        code = IRA_Build51(record, useGivenDiagram, reserved);
        break;
    case Model61:
        code = IRA_Build61(record, useGivenDiagram, reserved);
        break;
    default:
        break;
    }
    if (code != ResultOk)
        return code;
    Restore(record, saved);
    return ResultOk;
}
