#include "devices/cooling/Register.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/WaterBox.h"

void RegisterDevicesCooling()
{
    RegisterStelmor();
    RegisterWaterBox();
    RegisterHookCooling();
}
