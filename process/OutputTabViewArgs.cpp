/*
 * Supplies the table rows' run-time class, built once on first use.
 */
#include "process/OutputTabViewArgs.h"

const plat::RuntimeClass* COutputTabViewArgs::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<COutputTabViewArgs>("COutputTabViewArgs", 0xFFFF, plat::Object::Class());
    return &cls;
}
