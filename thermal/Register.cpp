#include "thermal/Register.h"

void RegisterThermal()
{
    RegisterThermalAir();
    RegisterThermalItems();
    RegisterThermalGroups();
    RegisterThermalStock();
}
