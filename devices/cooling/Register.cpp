#include "devices/cooling/Register.h"

void RegisterDevicesCooling() {}
