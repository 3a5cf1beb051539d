#include "settings/Register.h"

#include "settings/HtcRollerConveyorSettings.h"
#include "settings/NozzleDiameterParameters.h"
#include "settings/WaterboxCoolingParameters.h"

void RegisterSettings()
{
    for (const plat::RuntimeClass* cls : {
             CCoolingConstants::Class(),
             CCoolingTable::Class(),
             CWaterBoxProductTable::Class(),
             CWaterboxCoolingParameters::Class(),
             CNozzleItem::Class(),
             CNozzleDiameterTable::Class(),
             CNozzleDiameterParameters::Class(),
             CHtcRollerConveyorCorrectionsBase::Class(),
             CHtcRollerConveyorOpenedCoversCorrection::Class(),
             CHtcRollerConveyorClosedCoversCorrection::Class(),
             CHtcRollerConveyorSettings::Class(),
         })
        plat::RuntimeClass::Register(cls);
}
