#include "conditions/Register.h"

#include "conditions/ColorGenerator.h"

void RegisterConditions()
{
    plat::RuntimeClass::Register(ConditionSpace::CColorGenerator::Class());
}
