#pragma once
// The two entry points of the Kavrin model over a caller-filled KAVRIN_STRUCT: the whole chain
// (transformation diagram, cooling-curve analysis, structure shares, hardness and properties) and
// the transformation diagram alone. They dispatch on the record's model type and give the caller
// back its chemistry, grain size, alloy sum and residual strain as they were. The metallurgy bridge
// (CMetal) is their caller.

#include "materials/KavrinRecord.h"

#include <cstdint>

// Runs the model of the record's type. useGivenDiagram non-zero keeps the curves in the record (a
// user-edited diagram) instead of clearing and building them; reserved is passed on to the diagram
// builder (the bridge passes 0). 0 on success, after a finished start check and for a model type
// without a model (nothing computed); otherwise a code of kavrin::Result.
int32_t KavrinCalculate(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved);

// Builds (or, with useGivenDiagram, completes) only the transformation diagram. A builder's failure
// is returned at once and leaves the chemistry as the builder clamped it.
int32_t KavrinCalculateDiagram(KAVRIN_STRUCT& record, int32_t useGivenDiagram, int32_t reserved);
