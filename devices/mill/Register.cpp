#include "devices/mill/Register.h"

void RegisterDevicesMill() {}
