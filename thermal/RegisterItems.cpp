#include "thermal/Register.h"

#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"

void RegisterThermalItems()
{
    for (const plat::RuntimeClass* cls :
         {CHtcGroupItem::Class(), CHtcGroupHeatItem::Class(), CHtcGroupStelmorBaseItem::Class(),
          CHtcGroupStelmorClosedCoverItem::Class(), CHtcGroupStelmorOpenCoverItem::Class(),
          CHtcGroup::Class(), CHtcGroupEx::Class()})
        plat::RuntimeClass::Register(cls);
}
