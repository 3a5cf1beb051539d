#include "materials/ChemCompos.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<std::string> Symbols(const std::vector<const CChemComposEx::SChemItem*>& items)
{
    std::vector<std::string> symbols;
    for (const auto* item : items)
        symbols.push_back(item->Symbol);
    return symbols;
}

TEST(ChemCompos, AddOperationsKeepTheFirstItemOfASymbol)
{
    CChemComposEx chemistry;
    EXPECT_TRUE(chemistry.AddElement("C", 0.1, 0.05, 0.2));
    EXPECT_FALSE(chemistry.AddElement("C", 0.3, 0.3, 0.0, 1.0));
    EXPECT_FALSE(chemistry.AddElementRange("C", 0.5, 0.9));
    ASSERT_EQ(chemistry.GetCount(), 1);
    const auto* carbon = chemistry.GetItem("C");
    ASSERT_NE(carbon, nullptr);
    EXPECT_DOUBLE_EQ(carbon->DefaultValue, 0.1);
    EXPECT_DOUBLE_EQ(carbon->Value, 0.1);
    EXPECT_DOUBLE_EQ(carbon->LowerLimit, 0.05);
    EXPECT_DOUBLE_EQ(carbon->UpperLimit, 0.2);

    EXPECT_TRUE(chemistry.AddElement("Mn", 0.7, 0.9, 0.2, 1.5));
    EXPECT_DOUBLE_EQ(chemistry.GetValue("Mn"), 0.9);
    EXPECT_DOUBLE_EQ(chemistry.GetItem("Mn")->DefaultValue, 0.7);

    EXPECT_TRUE(chemistry.AddElementRange("Ni", 45, 60));
    EXPECT_DOUBLE_EQ(chemistry.GetItem("Ni")->DefaultValue, 45);
    EXPECT_DOUBLE_EQ(chemistry.GetValue("Ni"), 45);
    EXPECT_DOUBLE_EQ(chemistry.GetItem("Ni")->UpperLimit, 60);

    // Symbols are case-sensitive keys.
    EXPECT_FALSE(chemistry.HasElement("c"));
    EXPECT_TRUE(chemistry.AddElement("c", 1, 0, 2));
}

TEST(ChemCompos, AbsentElementsReadAsZeroAndAreNeverAddedBySetValue)
{
    CChemComposEx chemistry;
    chemistry.AddElement("C", 0.1, 0, 1);
    chemistry.SetValue("Mn", 1.2);
    EXPECT_FALSE(chemistry.HasElement("Mn"));
    EXPECT_EQ(chemistry.GetValue("Mn"), 0);
    EXPECT_EQ(chemistry.GetItem("Mn"), nullptr);
    chemistry.SetValue("C", 0.45);
    EXPECT_DOUBLE_EQ(chemistry.GetValue("C"), 0.45);
}

TEST(ChemCompos, ContentsFillEverySlotInModelOrder)
{
    SChemContents contents;
    contents.C = 99; // every slot is written, also for absent elements
    CChemComposEx empty;
    empty.GetContents(contents);
    for (int slot = 0; slot < SChemContents::kCount; ++slot)
        EXPECT_EQ(contents.At(slot), 0) << slot;

    CChemComposEx nickelBase;
    nickelBase.AddElement("Cb+Ta", 4.5, 4.5, 6);
    nickelBase.GetContents(contents);
    EXPECT_DOUBLE_EQ(contents.At(17), 4.5);
    EXPECT_DOUBLE_EQ(contents.CbTa, 4.5);
    for (int slot = 0; slot < 17; ++slot)
        EXPECT_EQ(contents.At(slot), 0) << slot;

    // Every symbol lands in its own slot.
    CChemComposEx all;
    for (int slot = 0; slot < SChemContents::kCount; ++slot)
        all.AddElement(std::string(SChemContents::kSymbols[slot]), slot + 1.0, 0, 100);
    all.GetContents(contents);
    EXPECT_EQ(contents.C, 1);
    EXPECT_EQ(contents.Mn, 2);
    EXPECT_EQ(contents.Si, 3);
    EXPECT_EQ(contents.Cr, 4);
    EXPECT_EQ(contents.V, 5);
    EXPECT_EQ(contents.Ti, 6);
    EXPECT_EQ(contents.Nb, 7);
    EXPECT_EQ(contents.Al, 8);
    EXPECT_EQ(contents.N, 9);
    EXPECT_EQ(contents.Mo, 10);
    EXPECT_EQ(contents.Ni, 11);
    EXPECT_EQ(contents.B, 12);
    EXPECT_EQ(contents.W, 13);
    EXPECT_EQ(contents.Fe, 14);
    EXPECT_EQ(contents.H, 15);
    EXPECT_EQ(contents.O, 16);
    EXPECT_EQ(contents.Co, 17);
    EXPECT_EQ(contents.CbTa, 18);
    EXPECT_EQ(SChemContents::SlotOf("Cb+Ta"), 17);
    EXPECT_EQ(SChemContents::SlotOf("NbTa"), -1);
}

TEST(ChemCompos, EqualityComparesValuesAndRangesButNotDefaults)
{
    CChemComposEx a;
    a.AddElement("C", 0.1, 0.4, 0.2, 0.6);
    a.AddElement("Mn", 0.7, 0.2, 1.5);
    CChemComposEx b;
    b.AddElement("Mn", 0.5, 0.7, 0.2, 1.5); // other order, other default
    b.AddElement("C", 0.3, 0.4, 0.2, 0.6);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsDifferent(b));

    struct Case {
        const char* what;
        std::function<void(CChemComposEx&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"value within 1e-12 relative", [](CChemComposEx& c) { c.SetValue("C", 0.4 * (1 + 1e-13)); }, true},
        {"value beyond 1e-12 relative", [](CChemComposEx& c) { c.SetValue("C", 0.4 * (1 + 1e-10)); }, false},
        {"lower bound", [](CChemComposEx& c) { c.GetItem("C")->LowerLimit = 0.21; }, false},
        {"upper bound", [](CChemComposEx& c) { c.GetItem("Mn")->UpperLimit = 1.4; }, false},
        {"default only", [](CChemComposEx& c) { c.GetItem("Mn")->DefaultValue = 9; }, true},
        {"one more element", [](CChemComposEx& c) { c.AddElement("Si", 0, 0, 1); }, false},
        {"other symbol",
         [](CChemComposEx& c) {
             c.RemoveAll();
             c.AddElement("C", 0.1, 0.4, 0.2, 0.6);
             c.AddElement("Si", 0.7, 0.2, 1.5);
         },
         false},
    };
    for (const Case& test : cases) {
        CChemComposEx changed = b;
        test.change(changed);
        EXPECT_EQ(a.IsEqual(changed), test.equal) << test.what;
        EXPECT_EQ(changed.IsEqual(a), test.equal) << test.what;
    }
}

TEST(ChemCompos, RangeTestIsInclusiveAndResetIsStrict)
{
    CChemComposEx chemistry;
    chemistry.AddElement("C", 0.1, 0.06, 0.06, 0.25); // on the lower bound
    chemistry.AddElement("Mn", 0.7, 1.5, 0.2, 1.5);   // on the upper bound
    chemistry.AddElement("Cr", 0.1, 0.0, 0.0, 0.4);   // default above value, lower bound 0
    EXPECT_EQ(chemistry.FindOutOfRangeItem(), nullptr);

    chemistry.SetValue("Mn", 1.5000001);
    ASSERT_NE(chemistry.FindOutOfRangeItem(), nullptr);
    EXPECT_EQ(chemistry.FindOutOfRangeItem()->Symbol, "Mn");
    chemistry.SetValue("Mn", 1.0);
    chemistry.SetValue("C", 0.0599);
    ASSERT_NE(chemistry.FindOutOfRangeItem(), nullptr);
    EXPECT_EQ(chemistry.FindOutOfRangeItem()->Symbol, "C");

    chemistry.ResetValuesBelowLower();
    EXPECT_DOUBLE_EQ(chemistry.GetValue("C"), 0.1);  // below its lower bound: default
    EXPECT_DOUBLE_EQ(chemistry.GetValue("Mn"), 1.0); // inside: kept
    EXPECT_DOUBLE_EQ(chemistry.GetValue("Cr"), 0.0); // lower bound 0 is not above 0: kept
}

TEST(ChemCompos, DisplayOrderDependsOnTheTypeAndSkipsAbsentElements)
{
    CChemComposEx ni718;
    ni718.SetDefaultsForType(401);
    std::vector<const CChemComposEx::SChemItem*> items;
    ni718.GetItemsInDisplayOrder(items, 402);
    EXPECT_EQ(Symbols(items), (std::vector<std::string>{"Ni", "C", "Mn", "Si", "Cr", "Mo", "B", "Ti", "Al",
                                                        "Co", "Fe", "Cb+Ta"}));

    items.clear();
    ni718.GetItemsInDisplayOrder(items, 401);
    EXPECT_EQ(Symbols(items), (std::vector<std::string>{"Fe", "C", "Mn", "Si", "Cr", "Ni", "Mo", "B", "Ti",
                                                        "Al", "Co", "Cb+Ta"}));

    CChemComposEx titanium;
    titanium.SetDefaultsForType(502);
    items.clear();
    titanium.GetItemsInDisplayOrder(items, 502);
    EXPECT_EQ(Symbols(items), (std::vector<std::string>{"Ti", "C", "V", "Al", "N", "O", "Fe", "H"}));

    // The items are appended to what the array holds, and they are the chemistry's own items.
    CChemComposEx steel;
    steel.SetDefaultsForType(201);
    std::vector<CChemComposEx::SChemItem*> mutableItems(1, nullptr);
    steel.GetItemsInDisplayOrder(mutableItems, 201);
    ASSERT_EQ(mutableItems.size(), 9u);
    EXPECT_EQ(mutableItems[0], nullptr);
    EXPECT_EQ(mutableItems[1], steel.GetItem("C"));
    EXPECT_EQ(mutableItems[8], steel.GetItem("W"));
}

TEST(ChemCompos, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    CChemComposEx original;
    original.AddElement("C", 0.1, 0.2, 0.0, 1.0);
    original.AddElement("Mn", 0.7, 0.2, 1.5);

    CChemComposEx copy(original);
    copy.SetValue("C", 0.9);
    EXPECT_DOUBLE_EQ(original.GetValue("C"), 0.2);

    CChemComposEx assigned;
    assigned.AddElement("W", 1, 0, 2);
    assigned = original;
    EXPECT_FALSE(assigned.HasElement("W"));
    EXPECT_TRUE(assigned.IsEqual(original));
    EXPECT_DOUBLE_EQ(assigned.GetItem("C")->DefaultValue, 0.1);

    auto& self = original;
    original = self;
    EXPECT_EQ(original.GetCount(), 2);
    EXPECT_DOUBLE_EQ(original.GetValue("C"), 0.2);

    // Appending keeps the items already held.
    CChemComposEx target;
    target.AddElement("C", 0.5, 0.5, 0, 1);
    target.AppendItems(original);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_DOUBLE_EQ(target.GetValue("C"), 0.5);
    EXPECT_DOUBLE_EQ(target.GetValue("Mn"), 0.7);
    target.AppendItems(target);
    EXPECT_EQ(target.GetCount(), 2);

    target.RemoveAll();
    EXPECT_EQ(target.GetCount(), 0);
}

} // namespace
