#pragma once
// The diagram builders of the Kavrin model, one per model type: each turns the chemistry and the
// austenite grain size of a record into the seven curves of its transformation diagram (or keeps the
// diagram the user edited), writes the derived quantities CEQ, alloySum, eutectoidCarbon,
// crEquivalent and initialTransformed, and completes the diagram with IRA_Calculate.
//
// Every builder answers kavrin::ResultOk, ResultBadChemistry (alloy sum 0 or grain size not positive,
// curves untouched) or the code of IRA_Calculate. useGivenDiagram non-zero keeps the record's curves
// and their flags; reserved is passed on to the regressions and is 0 in every call.

#include "materials/KavrinRecord.h"
#include "metallurgy/DiagramRegression.h"

// Model types 17 and 21: the general model.
int IRA_Build17(KAVRIN_STRUCT& record, int useGivenDiagram, int reserved = 0);
// Model type 31: high-carbon steels.
int IRA_Build31(KAVRIN_STRUCT& record, int useGivenDiagram, int reserved = 0);
// Model types 41 and 51: chromium steels; no ferrite start curve, a share transformed before cooling.
int IRA_Build41(KAVRIN_STRUCT& record, int useGivenDiagram, int reserved = 0);
int IRA_Build51(KAVRIN_STRUCT& record, int useGivenDiagram, int reserved = 0);
// Model type 61: steels with less than 0.06 % C.
int IRA_Build61(KAVRIN_STRUCT& record, int useGivenDiagram, int reserved = 0);

// In place: contents below their meaningful minimum become 0 (Al and N their minimum).
void ClampChemistry(KAVRIN_STRUCT& record);

// a + (b − a)·(x − x0)/(x1 − x0).
double LinearBlend(double x0, double a, double x1, double b, double x);

// out[i] = LinearBlend(x0, setA[i], x1, setB[i], x) for i < count; out may be setB.
void BlendParameterSets(double x0, const IRA_PARAMS& setA, double x1, const IRA_PARAMS& setB, double x,
                        IRA_PARAMS& out, int count = IRA_PARAM_COUNT);
