#include "graph/Register.h"

#include "graph/Matrix.h"
#include "graph/Points.h"
#include "graph/Vector.h"

void RegisterGraph()
{
    plat::RuntimeClass::Register(CVector::Class());
    plat::RuntimeClass::Register(C2DPoint::Class());
    plat::RuntimeClass::Register(C2DPoints::Class());
    plat::RuntimeClass::Register(CMatrix::Class());
    RegisterGraphAxes();
    RegisterGraphCharts();
    RegisterGraphSets();
}
