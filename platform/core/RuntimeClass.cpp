#include "platform/core/RuntimeClass.h"

#include <map>

namespace plat {

namespace {

std::map<std::string, const RuntimeClass*, std::less<>>& Registry()
{
    static std::map<std::string, const RuntimeClass*, std::less<>> registry;
    return registry;
}

} // namespace

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const
{
    for (const RuntimeClass* cls = this; cls; cls = cls->base) {
        if (cls == other)
            return true;
    }
    return false;
}

std::unique_ptr<Object> RuntimeClass::CreateObject() const
{
    return factory ? std::unique_ptr<Object>(factory()) : nullptr;
}

bool RuntimeClass::Register(const RuntimeClass* cls)
{
    auto [it, inserted] = Registry().emplace(cls->name, cls);
    return inserted || it->second == cls;
}

const RuntimeClass* RuntimeClass::FromName(std::string_view name)
{
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

void Object::Serialize(Archive&) {}

bool Object::IsKindOf(const RuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

const RuntimeClass* Object::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<Object>("CObject", 0xFFFF, nullptr);
    return &cls;
}

} // namespace plat
