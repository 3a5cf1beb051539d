#include "materials/ChemCompos.h"

#include "model/base/Helpers.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// SChemContents

namespace {

using ContentSlot = double SChemContents::*;

constexpr std::array<ContentSlot, SChemContents::kCount> kSlots = {
    &SChemContents::C,  &SChemContents::Mn, &SChemContents::Si,  &SChemContents::Cr, &SChemContents::V,
    &SChemContents::Ti, &SChemContents::Nb, &SChemContents::Al,  &SChemContents::N,  &SChemContents::Mo,
    &SChemContents::Ni, &SChemContents::B,  &SChemContents::W,   &SChemContents::Fe, &SChemContents::H,
    &SChemContents::O,  &SChemContents::Co, &SChemContents::CbTa};

// The display orders of the element lists: nickel-base alloys start with their base metal, titanium
// alloys with titanium, everything else with carbon.
constexpr std::array<std::string_view, 18> kOrderNi718 = {
    "Fe", "C", "Mn", "Si", "Cr", "Ni", "Mo", "B", "V", "W", "Ti", "Nb", "Al", "N", "Co", "O", "Cb+Ta", "H"};
constexpr std::array<std::string_view, 18> kOrderNi625 = {
    "Ni", "C", "Mn", "Si", "Cr", "Mo", "B", "V", "W", "Ti", "Nb", "Al", "N", "Co", "O", "Fe", "Cb+Ta", "H"};
constexpr std::array<std::string_view, 18> kOrderTitanium = {
    "Ti", "C", "Mn", "Si", "Cr", "Ni", "Mo", "B", "V", "W", "Nb", "Al", "N", "Co", "O", "Fe", "Cb+Ta", "H"};
constexpr std::array<std::string_view, 18> kOrderSteel = {
    "C", "Mn", "Si", "Cr", "Ni", "Mo", "B", "V", "W", "Ti", "Nb", "Al", "N", "Co", "O", "Fe", "Cb+Ta", "H"};

const std::array<std::string_view, 18>& DisplayOrder(int typeCode)
{
    switch (typeCode) {
    case 401:
        return kOrderNi718;
    case 402:
        return kOrderNi625;
    case 501:
    case 502:
        return kOrderTitanium;
    default:
        return kOrderSteel;
    }
}

} // namespace

double& SChemContents::At(int slot)
{
    return this->*kSlots[static_cast<std::size_t>(slot)];
}

double SChemContents::At(int slot) const
{
    return this->*kSlots[static_cast<std::size_t>(slot)];
}

int SChemContents::SlotOf(std::string_view symbol)
{
    const auto it = std::find(kSymbols.begin(), kSymbols.end(), symbol);
    return it == kSymbols.end() ? -1 : static_cast<int>(it - kSymbols.begin());
}

// ---------------------------------------------------------------------------------------------
// CChemComposEx

CChemComposEx::CChemComposEx(const CChemComposEx& other)
{
    AppendItems(other);
}

CChemComposEx& CChemComposEx::operator=(const CChemComposEx& other)
{
    if (this != &other) {
        RemoveAll();
        AppendItems(other);
    }
    return *this;
}

CChemComposEx::~CChemComposEx() = default;

bool CChemComposEx::AddElement(const std::string& symbol, double defaultValue, double lower, double upper)
{
    return AddElement(symbol, defaultValue, defaultValue, lower, upper);
}

bool CChemComposEx::AddElement(const std::string& symbol, double defaultValue, double value, double lower,
                               double upper)
{
    if (HasElement(symbol))
        return false;
    auto item = std::make_unique<SChemItem>();
    item->Symbol = symbol;
    item->DefaultValue = defaultValue;
    item->Value = value;
    item->LowerLimit = lower;
    item->UpperLimit = upper;
    m_items.push_back(std::move(item));
    return true;
}

bool CChemComposEx::AddElementRange(const std::string& symbol, double lower, double upper)
{
    return AddElement(symbol, lower, lower, lower, upper);
}

bool CChemComposEx::HasElement(std::string_view symbol) const
{
    return GetItem(symbol) != nullptr;
}

CChemComposEx::SChemItem* CChemComposEx::GetItem(std::string_view symbol)
{
    for (const auto& item : m_items) {
        if (item->Symbol == symbol)
            return item.get();
    }
    return nullptr;
}

const CChemComposEx::SChemItem* CChemComposEx::GetItem(std::string_view symbol) const
{
    return const_cast<CChemComposEx*>(this)->GetItem(symbol);
}

double CChemComposEx::GetValue(std::string_view symbol) const
{
    const SChemItem* item = GetItem(symbol);
    return item ? item->Value : 0.0;
}

void CChemComposEx::SetValue(std::string_view symbol, double value)
{
    if (SChemItem* item = GetItem(symbol))
        item->Value = value;
}

void CChemComposEx::RemoveAll()
{
    m_items.clear();
}

void CChemComposEx::AppendItems(const CChemComposEx& other)
{
    // By index with the count taken first, so appending a chemistry to itself stays bounded.
    const std::size_t count = other.m_items.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SChemItem& item = *other.m_items[i];
        AddElement(item.Symbol, item.DefaultValue, item.Value, item.LowerLimit, item.UpperLimit);
    }
}

void CChemComposEx::ResetValuesBelowLower()
{
    for (const auto& item : m_items) {
        if (item->LowerLimit > item->Value)
            item->Value = item->DefaultValue;
    }
}

CChemComposEx::SChemItem* CChemComposEx::FindOutOfRangeItem()
{
    for (const auto& item : m_items) {
        if (item->Value < item->LowerLimit || item->Value > item->UpperLimit)
            return item.get();
    }
    return nullptr;
}

const CChemComposEx::SChemItem* CChemComposEx::FindOutOfRangeItem() const
{
    return const_cast<CChemComposEx*>(this)->FindOutOfRangeItem();
}

SChemContents& CChemComposEx::GetContents(SChemContents& contents) const
{
    for (int slot = 0; slot < SChemContents::kCount; ++slot)
        contents.At(slot) = GetValue(SChemContents::kSymbols[static_cast<std::size_t>(slot)]);
    return contents;
}

void CChemComposEx::GetItemsInDisplayOrder(std::vector<SChemItem*>& items, int typeCode)
{
    for (std::string_view symbol : DisplayOrder(typeCode)) {
        if (SChemItem* item = GetItem(symbol))
            items.push_back(item);
    }
}

void CChemComposEx::GetItemsInDisplayOrder(std::vector<const SChemItem*>& items, int typeCode) const
{
    for (std::string_view symbol : DisplayOrder(typeCode)) {
        if (const SChemItem* item = GetItem(symbol))
            items.push_back(item);
    }
}

bool CChemComposEx::IsEqual(const CChemComposEx& other) const
{
    if (other.GetCount() != GetCount())
        return false;
    for (const auto& item : m_items) {
        const SChemItem* match = other.GetItem(item->Symbol);
        if (!match || DoublesDiffer(item->UpperLimit, match->UpperLimit) ||
            DoublesDiffer(item->LowerLimit, match->LowerLimit) || DoublesDiffer(item->Value, match->Value))
            return false;
    }
    return true;
}
