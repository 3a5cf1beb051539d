#include "devices/line/Register.h"

#include "devices/line/Roller.h"

void RegisterDevicesLine()
{
    RegisterRoller();
}
