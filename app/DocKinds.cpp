#include "app/DocKinds.h"

bool IsKindOfName(const plat::Object* object, std::string_view className)
{
    if (!object)
        return false;
    for (const plat::RuntimeClass* cls = object->GetRuntimeClass(); cls; cls = cls->base) {
        if (cls->name == className)
            return true;
    }
    return false;
}
