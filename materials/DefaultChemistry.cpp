#include "materials/DefaultChemistry.h"

#include "materials/ChemCompos.h"

#include <array>
#include <string>

namespace {

using Item = SDefaultChemItem;

// Carbon and low-alloy steels. Elements of each set: default (lower - upper) in mass percent.
constexpr Item kType101[] = {{"C", 0.06, 0.001, 0.06}, {"Mn", 0.4, 0.05, 0.7}, {"Si", 0.2, 0.02, 0.3},
                             {"Cr", 0.1, 0, 0.1},      {"Ni", 0.1, 0, 0.1},    {"Mo", 0, 0, 0.1},
                             {"V", 0, 0, 0.05},        {"Ti", 0, 0, 0.05},     {"Nb", 0, 0, 0.1},
                             {"B", 0, 0, 0.004},       {"Al", 0, 0, 0.05},     {"N", 0, 0, 0.015}};
constexpr Item kType102[] = {{"C", 0.1, 0.06, 0.25}, {"Mn", 0.7, 0.2, 1.5}, {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 0.1, 0, 0.4},    {"Ni", 0.1, 0, 0.25},  {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.1},       {"Ti", 0, 0, 0.05},    {"Nb", 0, 0, 0.1},
                             {"B", 0, 0, 0.004},     {"Al", 0, 0, 0.05},    {"N", 0.012, 0, 0.015}};
constexpr Item kType103[] = {{"C", 0.4, 0.2, 0.55}, {"Mn", 0.7, 0.2, 1.5}, {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 0.1, 0, 0.4},   {"Ni", 0.1, 0, 0.25},  {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.1},      {"Ti", 0, 0, 0.05},    {"Nb", 0, 0, 0.1},
                             {"B", 0, 0, 0.004},    {"Al", 0, 0, 0.05},    {"N", 0.012, 0, 0.015}};
constexpr Item kType104[] = {{"C", 0.85, 0.5, 1.15}, {"Mn", 0.7, 0.2, 1.5}, {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 0.1, 0, 0.4},    {"Ni", 0.1, 0, 0.25},  {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.1},       {"Ti", 0, 0, 0.05},    {"B", 0, 0, 0.004},
                             {"Al", 0, 0, 0.05},     {"N", 0.012, 0, 0.015}};
constexpr Item kType110[] = {{"C", 0.3, 0.1, 0.5},  {"Mn", 1.4, 1, 2},     {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 0.1, 0, 2},     {"Ni", 0.1, 0, 0.25},  {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.25},     {"Nb", 0, 0, 0.1},     {"B", 0, 0, 0.004},
                             {"Al", 0.02, 0, 0.05}, {"N", 0.008, 0, 0.015}};
constexpr Item kType132[] = {{"C", 0.35, 0.15, 0.65}, {"Mn", 0.7, 0.2, 1.2},  {"Si", 0.15, 0.05, 0.4},
                             {"Cr", 1.1, 0, 1.5},     {"Ni", 0.1, 0, 0.25},   {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.4},        {"B", 0.002, 0, 0.004}, {"Al", 0.02, 0, 0.05},
                             {"N", 0.008, 0, 0.015}};
constexpr Item kType133[] = {{"C", 0.9, 0.6, 1.15}, {"Mn", 0.7, 0.2, 1.2},  {"Si", 0.15, 0.05, 0.4},
                             {"Cr", 1.1, 0, 1.5},   {"Ni", 0.1, 0, 0.25},   {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.4},      {"B", 0.002, 0, 0.004}, {"Al", 0.02, 0, 0.05},
                             {"N", 0.008, 0, 0.015}};
constexpr Item kType134[] = {{"C", 0.4, 0.15, 0.55}, {"Mn", 0.7, 0.4, 1.2}, {"Si", 0.15, 0.05, 0.4},
                             {"Cr", 0.1, 0, 0.4},    {"Ni", 0.1, 0, 0.25},  {"Mo", 0.3, 0, 0.4},
                             {"B", 0.002, 0, 0.004}, {"Al", 0.02, 0, 0.05}, {"N", 0.008, 0, 0.015}};
// 135, 138 and 141 admit up to 0.15 % N.
constexpr Item kType135[] = {{"C", 0.4, 0.15, 0.65}, {"Mn", 0.7, 0.4, 1},  {"Si", 0.15, 0.05, 0.4},
                             {"Cr", 1.1, 0, 1.5},    {"Ni", 0.1, 0, 0.25}, {"Mo", 0.3, 0, 0.4},
                             {"Al", 0.02, 0, 0.05},  {"N", 0.008, 0, 0.15}};
constexpr Item kType138[] = {{"C", 0.55, 0.45, 0.7}, {"Mn", 0.9, 0.2, 2},   {"Si", 1.5, 1, 2},
                             {"Cr", 1.1, 0, 1.5},    {"Ni", 0.1, 0, 0.25},  {"Mo", 0.05, 0, 0.1},
                             {"V", 0, 0, 0.1},       {"Al", 0.02, 0, 0.05}, {"N", 0.008, 0, 0.15}};
constexpr Item kType141[] = {{"C", 0.4, 0.15, 0.65}, {"Mn", 0.7, 0.4, 1},  {"Si", 0.15, 0.05, 0.4},
                             {"Cr", 1.1, 0, 1.5},    {"Ni", 2.5, 0, 3.5},  {"Mo", 0.3, 0, 0.4},
                             {"Al", 0.02, 0, 0.05},  {"N", 0.008, 0, 0.15}};

// Tool steels and stainless steels.
constexpr Item kType201[] = {{"C", 0.9, 0.5, 2.1}, {"Mn", 1.3, 0.3, 2}, {"Si", 0.4, 0.05, 2},
                             {"Cr", 8, 0, 12},     {"Ni", 3, 0, 5},     {"Mo", 1, 0, 1.5},
                             {"W", 11.5, 0, 18.5}, {"V", 1, 0, 1.5}};
constexpr Item kType301[] = {{"C", 0.4, 0.05, 1.5}, {"Mn", 0.7, 0.2, 2},   {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 12, 7, 18},     {"Ni", 1, 0, 2.5},     {"Mo", 1, 0, 1.5},
                             {"Ti", 0.1, 0, 0.6},   {"Al", 0.02, 0, 0.05}, {"N", 0.008, 0, 0.015}};
constexpr Item kType302[] = {{"C", 0.1, 0.01, 0.2}, {"Mn", 0.7, 0.2, 2},  {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 22, 7, 26},     {"Ni", 0.15, 0, 0.3}, {"Mo", 1, 0, 1.5},
                             {"Ti", 0.1, 0, 0.6},   {"Al", 0.1, 0, 0.3},  {"N", 0.008, 0, 0.015}};
constexpr Item kType303[] = {{"C", 0.08, 0.03, 0.25}, {"Mn", 0.9, 0.2, 14},  {"Si", 0.25, 0.05, 1.5},
                             {"Cr", 18, 12, 26},      {"Ni", 8, 5, 22},      {"Mo", 2, 0, 4},
                             {"Ti", 0.2, 0, 0.6},     {"Al", 0.02, 0, 0.05}, {"N", 0.008, 0, 0.015}};

// Nickel- and titanium-base alloys: every default is the lower bound; the base metal spans 0-100.
constexpr Item kType401[] = {{"Fe", 0, 0, 100},   {"Ni", 45, 45, 60}, {"Ti", 0.5, 0.5, 1.5},
                             {"C", 0, 0, 0.1},    {"Mn", 0, 0, 0.4},  {"Si", 0, 0, 0.02},
                             {"Cr", 15, 15, 25},  {"Mo", 2, 2, 4},    {"Co", 0, 0, 1.5},
                             {"Al", 0.1, 0.1, 1}, {"B", 0, 0, 0.01},  {"Cb+Ta", 4.5, 4.5, 6}};
constexpr Item kType402[] = {{"Ni", 0, 0, 100}, {"Ti", 0, 0, 0.5},  {"C", 0, 0, 0.15}, {"Mn", 0, 0, 0.7},
                             {"Si", 0, 0, 0.7}, {"Cr", 15, 15, 25}, {"Mo", 5, 5, 15},  {"Co", 0, 0, 1.5},
                             {"Al", 0, 0, 0.5}, {"Cb+Ta", 3, 3, 5}};
constexpr Item kType501[] = {{"Fe", 0, 0, 0.07}, {"Ti", 0, 0, 100}, {"C", 0, 0, 0.15},  {"Al", 0, 0, 0.05},
                             {"V", 0, 0, 0.05},  {"N", 0, 0, 0.08}, {"H", 0, 0, 0.015}, {"O", 0, 0, 0.5}};
constexpr Item kType502[] = {{"Fe", 0, 0, 0.04}, {"Ti", 0, 0, 100}, {"C", 0, 0, 0.25}, {"Al", 5, 5, 7},
                             {"V", 3, 3, 5.5},   {"N", 0, 0, 0.1},  {"H", 0, 0, 0.02}, {"O", 0, 0, 0.3}};

struct TypeEntry {
    int code;
    std::span<const Item> items;
};

constexpr TypeEntry kTable[] = {{101, kType101}, {102, kType102}, {103, kType103}, {104, kType104},
                                {110, kType110}, {132, kType132}, {133, kType133}, {134, kType134},
                                {135, kType135}, {138, kType138}, {141, kType141}, {201, kType201},
                                {301, kType301}, {302, kType302}, {303, kType303}, {401, kType401},
                                {402, kType402}, {501, kType501}, {502, kType502}};

} // namespace

std::span<const SDefaultChemItem> GetDefaultChemistry(int typeCode)
{
    for (const TypeEntry& entry : kTable) {
        if (entry.code == typeCode)
            return entry.items;
    }
    return {};
}

bool HasDefaultChemistry(int typeCode)
{
    return !GetDefaultChemistry(typeCode).empty();
}

bool CChemComposEx::SetDefaultsForType(int typeCode)
{
    CChemComposEx rebuilt;
    for (const SDefaultChemItem& item : GetDefaultChemistry(typeCode))
        rebuilt.AddElement(std::string(item.symbol), item.defaultValue, item.lowerLimit, item.upperLimit);
    // The material keeps what it had, unchecked: the caller decides whether values outside the
    // new ranges are reset.
    for (const auto& item : rebuilt.m_items)
        item->Value = GetValue(item->Symbol);
    m_items = std::move(rebuilt.m_items);
    return true;
}
