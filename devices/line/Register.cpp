#include "devices/line/Register.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/EndingDevice.h"

void RegisterDevicesLine()
{
    plat::RuntimeClass::Register(CEndingDevice::Class());
    RegisterCoiler();
    RegisterCoolingBed();
}
