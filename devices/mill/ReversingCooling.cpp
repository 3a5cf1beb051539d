#include "devices/mill/ReversingMill.h"

#include "devices/line/DeviceSupport.h"

int RollInterstandCoolingPass(CLayoutElement&, CStock&, int, int)
{
    return devices::kStepFailed;
}
