#pragma once
// COutputTabViewArgs: the rows of the per-pass results table, one per rolling pass in line order,
// filled by the process document from the measuring device's rolling-pass records after a
// calculation and shown by the table window. Emptied before every run.

#include "platform/core/RuntimeClass.h"

#include <cstdint>
#include <vector>

class COutputTabViewArgs : public plat::Object {
public:
    // Kinds of mill a pass belongs to.
    static constexpr int32_t kContinuousPass = 1;
    static constexpr int32_t kReversingPass = 2;

    struct SItem {
        int32_t millKind = kContinuousPass;
        int32_t passNumber = 0; // from 1 over the whole table
        // A continuous stand counted over every roll gap of the continuous mills (those that do not
        // roll included), from 1; in a reversing mill the roll gap's position in the mill, from 1.
        int32_t stand = 0;
        int32_t millNumber = 0; // the ordinal, from 1, of the top-level element holding a stand group
        double strain = 0.0;
        double accumulatedStrain = 0.0;
        double strainRate = 0.0;       // 1/s
        double temperature = 0.0;      // deformation temperature, °C
        double activationEnergy = 0.0; // of recrystallisation, kJ/mol
        double zenerHollomon = 0.0;    // 1/s
        int32_t recrystallisationRoute = 0;
        double recrystallisedFraction = 0.0; // per cent
        double residualStrain = 0.0;
        double grainSize = 0.0;      // µm
        double grownGrainSize = 0.0; // µm
        int32_t precipitationKind = 0;
    };

    COutputTabViewArgs() = default;
    ~COutputTabViewArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void Add(const SItem& item) { m_items.push_back(item); }
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const SItem& GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    const std::vector<SItem>& GetItems() const { return m_items; }

private:
    std::vector<SItem> m_items;
};
