#include "devices/line/Register.h"

void RegisterDevicesLine() {}
