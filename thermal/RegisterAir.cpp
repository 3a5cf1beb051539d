#include "thermal/Register.h"

#include "thermal/HtcRecords.h"

void RegisterThermalAir()
{
    for (const plat::RuntimeClass* cls :
         {CHtcGroupItemArgs::Class(), CHtcGroupHeatItemArgs::Class(), CHtcGroupStelmorItemArgs::Class(),
          CHtcGroupStelmorOpenedCoversArgs::Class(), CHtcGroupStelmorClosedCoversArgs::Class()})
        plat::RuntimeClass::Register(cls);
}
