#include "devices/cooling/Register.h"

#include "devices/cooling/Stelmor.h"

void RegisterDevicesCooling()
{
    RegisterStelmor();
}
