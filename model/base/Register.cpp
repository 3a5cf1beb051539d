#include "model/base/Register.h"

#include "model/base/BasicObject.h"

void RegisterModelBase()
{
    plat::RuntimeClass::Register(CBasicObject::Class());
    plat::RuntimeClass::Register(CBasicObjectArray::Class());
}
