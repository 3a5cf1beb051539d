#include "devices/line/Register.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/Descaler.h"
#include "devices/line/EndingDevice.h"
#include "devices/line/Furnace.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/Shears.h"
#include "devices/line/ThermoRoller.h"
#include "devices/line/UpDownSwitch.h"

void RegisterDevicesLine()
{
    RegisterRoller();
    RegisterFurnace();
    RegisterDescaler();
    RegisterInductionHeater();
    RegisterShears();
    RegisterThermoRoller();
    RegisterInterstandCooling();
    RegisterEndingDevice();
    RegisterCoiler();
    RegisterCoolingBed();
    RegisterUpDownSwitch();
    RegisterCoolingBedAndCoiler();
    RegisterIntermediateSwitch();
}
