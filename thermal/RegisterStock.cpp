#include "thermal/Register.h"

#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"
#include "thermal/StockSettings.h"

void RegisterThermalStock()
{
    for (const plat::RuntimeClass* cls :
         {CStock::Class(), CStockSettings::Class(), CMeasuringDevice::Class()})
        plat::RuntimeClass::Register(cls);
}
