#include "devices/line/LineSteps.h"

#include "model/LayoutElement.h"

#include "thermal/Stock.h"

void RecordDeviceMeasuringPoints(const CLayoutElement&, CStock&) {}
