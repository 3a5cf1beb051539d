#pragma once
// Run-time class information: a registry of classes by name with schema number, factory and base,
// so archives and factories can create objects by name and code can test an object's class.

#include <memory>
#include <string>
#include <string_view>

namespace plat {

class Archive;
class Object;

struct RuntimeClass {
    std::string name;
    unsigned schema = 0xFFFF;              // 0xFFFF: not archived as a class of its own
    Object* (*factory)() = nullptr;        // null: not dynamically creatable
    const RuntimeClass* base = nullptr;

    bool IsDerivedFrom(const RuntimeClass* other) const;
    // A new object of this class, or null when the class is not creatable.
    std::unique_ptr<Object> CreateObject() const;

    // Registry by name; registering the same class twice is harmless, another class under a
    // registered name replaces nothing and returns false.
    static bool Register(const RuntimeClass* cls);
    static const RuntimeClass* FromName(std::string_view name);

    // Describes class T; T is creatable when it is default-constructible.
    template <class T>
    static RuntimeClass Make(std::string name, unsigned schema, const RuntimeClass* base)
    {
        RuntimeClass rc;
        rc.name = std::move(name);
        rc.schema = schema;
        rc.base = base;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            rc.factory = [] { return static_cast<Object*>(new T()); };
        return rc;
    }
};

// Root of every object that has run-time class information or is archived.
class Object {
public:
    virtual ~Object() = default;
    virtual const RuntimeClass* GetRuntimeClass() const { return Class(); }
    virtual void Serialize(Archive& ar);
    bool IsKindOf(const RuntimeClass* cls) const;

    static const RuntimeClass* Class();
};

// The object as a T when it is of class T or derived from it, else null.
template <class T>
T* DynamicDowncast(Object* object)
{
    return object && object->IsKindOf(T::Class()) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* DynamicDowncast(const Object* object)
{
    return object && object->IsKindOf(T::Class()) ? static_cast<const T*>(object) : nullptr;
}

} // namespace plat
