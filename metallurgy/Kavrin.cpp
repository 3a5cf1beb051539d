#include "metallurgy/Kavrin.h"

#include "metallurgy/CoolingAnalysis.h"
#include "metallurgy/DiagramBuilders.h"
#include "metallurgy/ModelDrivers.h"
#include "platform/core/VectorState.h"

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

// The driver and the diagram builder of a model type; both null for a type without a model.
struct ModelEntry {
    int (*run)(KAVRIN_STRUCT&, int, int) = nullptr;
    int (*build)(KAVRIN_STRUCT&, int, int) = nullptr;
};

ModelEntry ModelOf(int modelType)
{
    switch (modelType) {
    case Model17:
    case Model21:
        return {RunModel17, IRA_Build17};
    case Model31:
        return {RunModel31, IRA_Build31};
    case Model41:
        return {RunModel41, IRA_Build41};
    case Model51:
        return {RunModel51, IRA_Build51};
    case Model61:
        return {RunModel61, IRA_Build61};
    default:
        return {};
    }
}

} // namespace

int32_t KavrinCalculate(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved)
{
    plat::ClearUpperVectorState();
    ClearDiagramUnlessGiven(record, useGivenDiagram);
    const SavedInput saved = Save(record);
    const ModelEntry model = ModelOf(record.modelType);
    const int code = model.run ? model.run(record, useGivenDiagram, reserved) : ResultOk;
    Restore(record, saved);
    return code == kStartCheckDone ? ResultOk : code;
}

int32_t KavrinCalculateDiagram(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved)
{
    plat::ClearUpperVectorState();
    ClearDiagramUnlessGiven(record, useGivenDiagram);
    const SavedInput saved = Save(record);
    const ModelEntry model = ModelOf(record.modelType);
    const int code = model.build ? model.build(record, useGivenDiagram, reserved) : ResultOk;
    // A failed build leaves the record as the builder left it.
    if (code != ResultOk)
        return code;
    Restore(record, saved);
    return ResultOk;
}
