#include "graph/Register.h"

#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Zoom.h"

void RegisterGraphSets()
{
    plat::RuntimeClass::Register(C2DGraphSubSet::Class());
    plat::RuntimeClass::Register(C2DGraphSet::Class());
    plat::RuntimeClass::Register(C2DGraphSetEx::Class());
    plat::RuntimeClass::Register(C2DLineChartEx::Class());
}
