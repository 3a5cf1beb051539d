#include "materials/IraRecord.h"
#include "materials/MechCorrections.h"
#include "materials/Register.h"
#include "materials/TtdCorrections.h"

void RegisterCorrectionRecords()
{
    plat::RuntimeClass::Register(CMetCorrections::Class());
    plat::RuntimeClass::Register(CKavrinCorrections::Class());
    plat::RuntimeClass::Register(CIraDbRecord::Class());
}
