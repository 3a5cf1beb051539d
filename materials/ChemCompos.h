#pragma once
// The chemical composition of a material (CChemComposEx): the elements it holds, each with a current
// content, a default content and an admissible range, all in mass percent. The models take the
// contents as the fixed record SChemContents.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The contents handed to the models: 18 values in mass percent, 0 for an element the chemistry
// does not hold. The slots are in the order of kSymbols.
struct SChemContents {
    static constexpr int kCount = 18;
    // Element symbols by slot; "Cb+Ta" is niobium plus tantalum of the nickel-base alloys.
    static constexpr std::array<std::string_view, kCount> kSymbols = {"C",  "Mn", "Si", "Cr", "V",  "Ti",
                                                                      "Nb", "Al", "N",  "Mo", "Ni", "B",
                                                                      "W",  "Fe", "H",  "O",  "Co", "Cb+Ta"};

    double C = 0;
    double Mn = 0;
    double Si = 0;
    double Cr = 0;
    double V = 0;
    double Ti = 0;
    double Nb = 0;
    double Al = 0;
    double N = 0;
    double Mo = 0;
    double Ni = 0;
    double B = 0;
    double W = 0;
    double Fe = 0;
    double H = 0;
    double O = 0;
    double Co = 0;
    double CbTa = 0;

    // The value of a slot 0..17 (in the order of kSymbols); callers keep to that range.
    double& At(int slot);
    double At(int slot) const;
    // The slot of a symbol, or -1.
    static int SlotOf(std::string_view symbol);
};

class CChemComposEx {
public:
    // One element of a chemistry; owned by the chemistry that holds it.
    struct SChemItem {
        std::string Symbol;      // the key: exact, case-sensitive
        double DefaultValue = 0; // [mass %]
        double Value = 0;        // current content [mass %]
        double UpperLimit = 0;   // admissible range, bounds inside [mass %]
        double LowerLimit = 0;
    };

    CChemComposEx() = default;
    CChemComposEx(const CChemComposEx& other);
    CChemComposEx& operator=(const CChemComposEx& other);
    ~CChemComposEx();

    // A new element with Value = DefaultValue = the default; false and no change when present.
    bool AddElement(const std::string& symbol, double defaultValue, double lower, double upper);
    // A new element with all four numbers; false and no change when present.
    bool AddElement(const std::string& symbol, double defaultValue, double value, double lower, double upper);
    // A new element whose default and value are the lower bound; false when present.
    bool AddElementRange(const std::string& symbol, double lower, double upper);

    bool HasElement(std::string_view symbol) const;
    // The element, or null; valid until an operation removes elements.
    SChemItem* GetItem(std::string_view symbol);
    const SChemItem* GetItem(std::string_view symbol) const;
    // The current content; 0 for an element the chemistry does not hold.
    double GetValue(std::string_view symbol) const;
    // Sets the current content of an element the chemistry holds; an absent element is not added.
    void SetValue(std::string_view symbol, double value);
    // The number of elements.
    int GetCount() const { return static_cast<int>(m_items.size()); }

    void RemoveAll();
    // Adds a copy of every element of the other chemistry that this one does not hold.
    void AppendItems(const CChemComposEx& other);

    // Rebuilds the element set of the material type with its defaults and ranges; every element
    // keeps the current value it had here (0 when it was absent), even outside the new range.
    // A type without a table entry empties the chemistry. Always true.
    bool SetDefaultsForType(int typeCode);
    // Every element whose lower bound is above its value gets its default value.
    void ResetValuesBelowLower();
    // The first element whose value lies outside its closed range, or null.
    SChemItem* FindOutOfRangeItem();
    const SChemItem* FindOutOfRangeItem() const;

    // Fills all 18 slots and returns the record.
    SChemContents& GetContents(SChemContents& contents) const;
    // Appends the elements held, in the display order of the material type (Ni first for 402,
    // Ti first for 501 and 502, Fe first for 401, C first otherwise).
    void GetItemsInDisplayOrder(std::vector<SChemItem*>& items, int typeCode);
    void GetItemsInDisplayOrder(std::vector<const SChemItem*>& items, int typeCode) const;

    // Same element count and, for every element, the same symbol in the other with Value,
    // LowerLimit and UpperLimit not differing (DoublesDiffer). Defaults are not compared.
    bool IsEqual(const CChemComposEx& other) const;
    bool IsDifferent(const CChemComposEx& other) const { return !IsEqual(other); }

private:
    // Few elements (at most 18), so a list in insertion order serves as the map; lookups are linear
    // and the iteration order, which FindOutOfRangeItem exposes, is the order elements were added.
    std::vector<std::unique_ptr<SChemItem>> m_items;
};
