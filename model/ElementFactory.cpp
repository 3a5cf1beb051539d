#include "model/ElementFactory.h"

#include "model/LayoutElement.h"

#include <map>

namespace {

template <class Factory> std::map<std::string, Factory, std::less<>>& Registry()
{
    static std::map<std::string, Factory, std::less<>> registry;
    return registry;
}

template <class Factory> Factory Register(const std::string& typeName, Factory factory)
{
    auto& registry = Registry<Factory>();
    Factory previous;
    auto it = registry.find(typeName);
    if (it != registry.end()) {
        previous = std::move(it->second);
        registry.erase(it);
    }
    if (factory)
        registry.emplace(typeName, std::move(factory));
    return previous;
}

template <class Factory> const Factory* Find(std::string_view typeName)
{
    const auto& registry = Registry<Factory>();
    auto it = registry.find(typeName);
    return it == registry.end() ? nullptr : &it->second;
}

} // namespace

ElementFactory RegisterElementType(const std::string& typeName, ElementFactory factory)
{
    return Register(typeName, std::move(factory));
}

TechnologyElementFactory RegisterTechnologyElementType(const std::string& typeName,
                                                       TechnologyElementFactory factory)
{
    return Register(typeName, std::move(factory));
}

std::unique_ptr<CLayoutElement> CreateElementOfType(std::string_view typeName, CLayoutElement* parent)
{
    const ElementFactory* factory = Find<ElementFactory>(typeName);
    return factory ? (*factory)(parent) : nullptr;
}

std::unique_ptr<CLayoutElement> CreateTechnologyElementOfType(std::string_view typeName)
{
    const TechnologyElementFactory* factory = Find<TechnologyElementFactory>(typeName);
    return factory ? (*factory)() : nullptr;
}

bool IsElementTypeRegistered(std::string_view typeName)
{
    return Find<ElementFactory>(typeName) != nullptr;
}
