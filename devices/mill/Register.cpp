#include "devices/mill/Register.h"

#include "devices/mill/Loop.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/RollGap.h"

void RegisterDevicesMill()
{
    RegisterRollGap();
    RegisterMill();
    RegisterReversingMill();
    RegisterReversingCooling();
    RegisterLoop();
}
