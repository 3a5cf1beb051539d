#include "graph/Register.h"

#include "graph/Axis.h"
#include "graph/FormatStr.h"
#include "graph/LineStyle.h"
#include "graph/Mark.h"

void RegisterGraphAxes()
{
    plat::RuntimeClass::Register(CAxis::Class());
    plat::RuntimeClass::Register(C2DAxis::Class());
    plat::RuntimeClass::Register(CFormatStr::Class());
    plat::RuntimeClass::Register(CLineStyle::Class());
    plat::RuntimeClass::Register(CMark::Class());
}
