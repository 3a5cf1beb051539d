#pragma once
// The built-in element sets by material type code: which elements a material of the type holds,
// with default content and admissible range in mass percent. CChemComposEx::SetDefaultsForType
// builds a chemistry from it.

#include <span>
#include <string_view>

struct SDefaultChemItem {
    std::string_view symbol;
    double defaultValue;
    double lowerLimit;
    double upperLimit;
};

// The element set of a type code in table order; empty for a code without an entry (every code but
// 101-104, 110, 132-135, 138, 141, 201, 301-303, 401, 402, 501, 502).
std::span<const SDefaultChemItem> GetDefaultChemistry(int typeCode);

// Whether the type code has an element set.
bool HasDefaultChemistry(int typeCode);
