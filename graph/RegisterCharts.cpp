#include "graph/Register.h"

#include "graph/ColumnChart.h"
#include "graph/LineChart.h"
#include "graph/PolygonChart.h"

void RegisterGraphCharts()
{
    plat::RuntimeClass::Register(C2DLineChart::Class());
    plat::RuntimeClass::Register(C2DColumnChart::Class());
    plat::RuntimeClass::Register(C2DPolygonChart::Class());
    plat::RuntimeClass::Register(C2DRedPolygonChart::Class());
}
