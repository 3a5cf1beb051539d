#include "thermal/Register.h"

#include "thermal/SpecialGroups.h"
#include "thermal/TimeConditions.h"

void RegisterThermalGroups()
{
    for (const plat::RuntimeClass* cls :
         {CHtcGroupRollGap::Class(), CHtcGroupModel::Class(), CHtcGroupWaterBoxSection::Class(),
          CHtcGroupWaterBox::Class(), CHtcGroupStelmor::Class(), CTimeConditionOfHTTBase::Class(),
          CTimeConditionOfHTTEx::Class(), CTimeConditionManagerBase::Class(),
          CTimeConditionManagerEx::Class()})
        plat::RuntimeClass::Register(cls);
}
