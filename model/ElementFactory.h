#pragma once
// The factories by XML type name. Layout files name every device by its type name (a string-table
// entry with its blanks removed, "WaterBox Section" giving WaterBoxSection) and every measuring
// point likewise inside its technology. The device and process libraries register their classes
// here from their Register...() functions; the model creates what a file names, and a name nobody
// registered creates nothing. Names match exactly and case-sensitively.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CLayoutElement;

// Devices: created with their parent element.
using ElementFactory = std::function<std::unique_ptr<CLayoutElement>(CLayoutElement* parent)>;
// Technology elements (measuring points): created without a parent.
using TechnologyElementFactory = std::function<std::unique_ptr<CLayoutElement>()>;

// Registers the factory under the type name and returns the one it replaces (empty when there was
// none); an empty factory removes the name.
ElementFactory RegisterElementType(const std::string& typeName, ElementFactory factory);
TechnologyElementFactory RegisterTechnologyElementType(const std::string& typeName,
                                                       TechnologyElementFactory factory);

// A new element of the type registered under the name; null for a name nobody registered.
std::unique_ptr<CLayoutElement> CreateElementOfType(std::string_view typeName, CLayoutElement* parent);
std::unique_ptr<CLayoutElement> CreateTechnologyElementOfType(std::string_view typeName);

bool IsElementTypeRegistered(std::string_view typeName);

// Registers class T, constructed with its parent, under the type name.
template <class T> void RegisterElementClass(const std::string& typeName)
{
    RegisterElementType(typeName, [](CLayoutElement* parent) -> std::unique_ptr<CLayoutElement> {
        return std::make_unique<T>(parent);
    });
}

// Registers class T, default-constructed, as a technology element under the type name.
template <class T> void RegisterTechnologyElementClass(const std::string& typeName)
{
    RegisterTechnologyElementType(typeName,
                                  []() -> std::unique_ptr<CLayoutElement> { return std::make_unique<T>(); });
}
