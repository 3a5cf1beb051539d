#include "materials/ChemCompos.h"
#include "materials/DefaultChemistry.h"
#include "model/base/Helpers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const int kTypesWithElementSet[] = {101, 102, 103, 104, 110, 132, 133, 134, 135, 138,
                                    141, 201, 301, 302, 303, 401, 402, 501, 502};

std::set<std::string> ElementSet(int type)
{
    std::set<std::string> symbols;
    for (const SDefaultChemItem& item : GetDefaultChemistry(type))
        symbols.insert(std::string(item.symbol));
    return symbols;
}

TEST(ChemDefaults, EachTypeHoldsItsElements)
{
    const std::set<std::string> carbon = {"C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "Ti", "Nb", "B", "Al", "N"};
    const std::set<std::string> chromium = {"C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "B", "Al", "N"};
    const std::set<std::string> stainless = {"C", "Mn", "Si", "Cr", "Ni", "Mo", "Ti", "Al", "N"};
    struct Case {
        int type;
        std::set<std::string> symbols;
    };
    const Case cases[] = {
        {101, carbon},
        {102, carbon},
        {103, carbon},
        {104, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "Ti", "B", "Al", "N"}},
        {110, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "Nb", "B", "Al", "N"}},
        {132, chromium},
        {133, chromium},
        {134, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "B", "Al", "N"}},
        {135, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "Al", "N"}},
        {138, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "Al", "N"}},
        {141, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "Al", "N"}},
        {201, {"C", "Mn", "Si", "Cr", "Ni", "Mo", "W", "V"}},
        {301, stainless},
        {302, stainless},
        {303, stainless},
        {401, {"Fe", "Ni", "Ti", "C", "Mn", "Si", "Cr", "Mo", "Co", "Al", "B", "Cb+Ta"}},
        {402, {"Ni", "Ti", "C", "Mn", "Si", "Cr", "Mo", "Co", "Al", "Cb+Ta"}},
        {501, {"Fe", "Ti", "C", "Al", "V", "N", "H", "O"}},
        {502, {"Fe", "Ti", "C", "Al", "V", "N", "H", "O"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ElementSet(test.type), test.symbols) << test.type;
}

// A sample of cells, with the irregular ones: the wider N range of 135, 138 and 141, the base
// metals, and the tool and stainless steels.
TEST(ChemDefaults, SelectedCells)
{
    struct Case {
        int type;
        const char* symbol;
        double defaultValue, lower, upper;
    };
    const Case cases[] = {
        {101, "C", 0.06, 0.001, 0.06}, {101, "Si", 0.2, 0.02, 0.3}, {102, "N", 0.012, 0, 0.015},
        {103, "C", 0.4, 0.2, 0.55},    {104, "C", 0.85, 0.5, 1.15}, {110, "Mn", 1.4, 1, 2},
        {110, "Cr", 0.1, 0, 2},        {132, "B", 0.002, 0, 0.004}, {133, "C", 0.9, 0.6, 1.15},
        {134, "Mo", 0.3, 0, 0.4},      {134, "N", 0.008, 0, 0.015}, {135, "N", 0.008, 0, 0.15},
        {138, "Si", 1.5, 1, 2},        {138, "N", 0.008, 0, 0.15},  {141, "Ni", 2.5, 0, 3.5},
        {141, "N", 0.008, 0, 0.15},    {201, "W", 11.5, 0, 18.5},   {201, "C", 0.9, 0.5, 2.1},
        {301, "Cr", 12, 7, 18},        {302, "Al", 0.1, 0, 0.3},    {303, "Mn", 0.9, 0.2, 14},
        {303, "Ni", 8, 5, 22},         {401, "Fe", 0, 0, 100},      {401, "Ni", 45, 45, 60},
        {401, "Cb+Ta", 4.5, 4.5, 6},   {402, "Ni", 0, 0, 100},      {402, "Mo", 5, 5, 15},
        {501, "H", 0, 0, 0.015},       {502, "Al", 5, 5, 7},        {502, "V", 3, 3, 5.5},
    };
    for (const Case& test : cases) {
        CChemComposEx chemistry;
        chemistry.SetDefaultsForType(test.type);
        const auto* item = chemistry.GetItem(test.symbol);
        ASSERT_NE(item, nullptr) << test.type << " " << test.symbol;
        EXPECT_DOUBLE_EQ(item->DefaultValue, test.defaultValue) << test.type << " " << test.symbol;
        EXPECT_DOUBLE_EQ(item->LowerLimit, test.lower) << test.type << " " << test.symbol;
        EXPECT_DOUBLE_EQ(item->UpperLimit, test.upper) << test.type << " " << test.symbol;
    }
}

TEST(ChemDefaults, TableIsConsistent)
{
    for (int type : kTypesWithElementSet) {
        const std::set<std::string> symbols = ElementSet(type);
        EXPECT_EQ(symbols.size(), GetDefaultChemistry(type).size()) << type << ": a symbol twice";
        EXPECT_FALSE(symbols.count("Nb") && symbols.count("Cb+Ta")) << type;
        EXPECT_EQ(symbols.count("W") == 1, type == 201) << type;
        for (const char* rare : {"Co", "H", "O", "Fe", "Cb+Ta"})
            EXPECT_TRUE(symbols.count(rare) == 0 || type >= 401) << type << " " << rare;
        for (const SDefaultChemItem& item : GetDefaultChemistry(type)) {
            EXPECT_GE(SChemContents::SlotOf(item.symbol), 0) << type << " " << item.symbol;
            EXPECT_LE(item.lowerLimit, item.defaultValue) << type << " " << item.symbol;
            EXPECT_LE(item.defaultValue, item.upperLimit) << type << " " << item.symbol;
            if (type >= 401) {
                EXPECT_EQ(item.defaultValue, item.lowerLimit) << type << " " << item.symbol;
            }
        }
        // Every type with a set belongs to a group that lists it.
        EXPECT_TRUE(HasDefaultChemistry(type));
    }
    std::vector<int> listed;
    for (int group : {100, 200, 300, 400, 500}) {
        std::vector<int> codes;
        FillSteelTypeCodes(group, codes);
        listed.insert(listed.end(), codes.begin(), codes.end());
    }
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()),
              std::set<int>(std::begin(kTypesWithElementSet), std::end(kTypesWithElementSet)));
}

TEST(ChemDefaults, TypesWithoutEntryEmptyTheChemistry)
{
    for (int type : {105, 111, 120, 130, 131, 136, 137, 140, 999, -1, 0}) {
        CChemComposEx chemistry;
        chemistry.SetDefaultsForType(101);
        EXPECT_TRUE(chemistry.SetDefaultsForType(type)) << type;
        EXPECT_EQ(chemistry.GetCount(), 0) << type;
        EXPECT_FALSE(HasDefaultChemistry(type)) << type;
    }
}

TEST(ChemDefaults, ResetFromEmptyGivesDefaultsOnlyWhereTheLowerBoundExceedsZero)
{
    CChemComposEx steel;
    steel.SetDefaultsForType(101);
    for (const SDefaultChemItem& item : GetDefaultChemistry(101))
        EXPECT_EQ(steel.GetValue(item.symbol), 0) << item.symbol; // values carried over from nothing
    steel.ResetValuesBelowLower();
    SChemContents contents;
    steel.GetContents(contents);
    EXPECT_DOUBLE_EQ(contents.C, 0.06);
    EXPECT_DOUBLE_EQ(contents.Mn, 0.4);
    EXPECT_DOUBLE_EQ(contents.Si, 0.2);
    EXPECT_EQ(contents.Cr, 0); // default 0.1, lower bound 0
    EXPECT_EQ(contents.Ni, 0);
    EXPECT_EQ(contents.N, 0);

    CChemComposEx ni718;
    ni718.SetDefaultsForType(401);
    ni718.ResetValuesBelowLower();
    ni718.GetContents(contents);
    EXPECT_EQ(contents.Fe, 0);
    EXPECT_DOUBLE_EQ(contents.Ni, 45);
    EXPECT_DOUBLE_EQ(contents.Cr, 15);
    EXPECT_DOUBLE_EQ(contents.Mo, 2);
    EXPECT_DOUBLE_EQ(contents.Ti, 0.5);
    EXPECT_DOUBLE_EQ(contents.Al, 0.1);
    EXPECT_DOUBLE_EQ(contents.CbTa, 4.5);
    EXPECT_EQ(contents.C, 0);
}

TEST(ChemDefaults, SwitchingTypesCarriesValuesOverUnchecked)
{
    CChemComposEx chemistry;
    chemistry.SetDefaultsForType(102);
    chemistry.SetValue("C", 0.22); // outside 0.5-1.15 of type 104
    chemistry.SetValue("Mn", 1.1);
    chemistry.SetValue("Nb", 0.03);
    chemistry.SetDefaultsForType(104);
    EXPECT_FALSE(chemistry.HasElement("Nb"));
    EXPECT_DOUBLE_EQ(chemistry.GetValue("C"), 0.22);
    EXPECT_DOUBLE_EQ(chemistry.GetValue("Mn"), 1.1);
    EXPECT_DOUBLE_EQ(chemistry.GetItem("C")->LowerLimit, 0.5);
    ASSERT_NE(chemistry.FindOutOfRangeItem(), nullptr);
    EXPECT_EQ(chemistry.FindOutOfRangeItem()->Symbol, "C");

    CChemComposEx nickel;
    nickel.SetDefaultsForType(401);
    nickel.ResetValuesBelowLower();
    const char* kept[] = {"Ni", "Cr", "Mo", "Ti", "Al", "Co", "C", "Mn", "Si", "Cb+Ta"};
    double value = 1;
    for (const char* symbol : kept)
        nickel.SetValue(symbol, value++);
    nickel.SetValue("Fe", 20);
    nickel.SetValue("B", 0.005);
    nickel.SetDefaultsForType(402);
    EXPECT_FALSE(nickel.HasElement("Fe"));
    EXPECT_FALSE(nickel.HasElement("B"));
    value = 1;
    for (const char* symbol : kept)
        EXPECT_DOUBLE_EQ(nickel.GetValue(symbol), value++) << symbol;
    EXPECT_EQ(nickel.GetCount(), 10);
}

} // namespace
