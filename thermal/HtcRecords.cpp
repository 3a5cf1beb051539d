#include "thermal/HtcRecords.h"

namespace {

// The argument records carry run-time class information for the items' class tests, but nothing
// creates them by name.
template <class T> plat::RuntimeClass MakeArgsClass(const char* name, const plat::RuntimeClass* base)
{
    plat::RuntimeClass cls = plat::RuntimeClass::Make<T>(name, 0xFFFF, base);
    cls.factory = nullptr;
    return cls;
}

} // namespace

const plat::RuntimeClass* CHtcGroupItemArgs::Class()
{
    static const plat::RuntimeClass cls =
        MakeArgsClass<CHtcGroupItemArgs>("CHtcGroupItemArgs", plat::Object::Class());
    return &cls;
}

const plat::RuntimeClass* CHtcGroupHeatItemArgs::Class()
{
    static const plat::RuntimeClass cls =
        MakeArgsClass<CHtcGroupHeatItemArgs>("CHtcGroupHeatItemArgs", CHtcGroupItemArgs::Class());
    return &cls;
}

const plat::RuntimeClass* CHtcGroupStelmorItemArgs::Class()
{
    static const plat::RuntimeClass cls =
        MakeArgsClass<CHtcGroupStelmorItemArgs>("CHtcGroupStelmorItemArgs", CHtcGroupItemArgs::Class());
    return &cls;
}

const plat::RuntimeClass* CHtcGroupStelmorOpenedCoversArgs::Class()
{
    static const plat::RuntimeClass cls = MakeArgsClass<CHtcGroupStelmorOpenedCoversArgs>(
        "CHtcGroupStelmorOpenedCoversArgs", CHtcGroupStelmorItemArgs::Class());
    return &cls;
}

const plat::RuntimeClass* CHtcGroupStelmorClosedCoversArgs::Class()
{
    static const plat::RuntimeClass cls = MakeArgsClass<CHtcGroupStelmorClosedCoversArgs>(
        "CHtcGroupStelmorClosedCoversArgs", CHtcGroupStelmorItemArgs::Class());
    return &cls;
}
