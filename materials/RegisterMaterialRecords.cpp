#include "materials/Databases.h"
#include "materials/DbRecord.h"
#include "materials/Register.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"

void RegisterMaterialRecords()
{
    plat::RuntimeClass::Register(CDbRecordBase::Class());
    plat::RuntimeClass::Register(CZorDatabaseBase::Class());
    plat::RuntimeClass::Register(CSteelDbRecord::Class());
    plat::RuntimeClass::Register(CSlabDbRecord::Class());
    plat::RuntimeClass::Register(CZorSlabDatabase::Class());
    plat::RuntimeClass::Register(CZorSteelDatabase::Class());
    plat::RuntimeClass::Register(CZorMetCorrectionsDatabase::Class());
}
