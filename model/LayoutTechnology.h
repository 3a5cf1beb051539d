#pragma once
// The technology of a whole line (CLayoutTechnology): what a rolling process starts from, kept by
// the layout root once per technology variant. It holds the initial slab or billet, the
// transformation-diagram and property corrections of the metallurgy, and the steel. A process hands
// these records to its calculation through the layout root (CLayout::GetSlabRecord and the like).

#include "model/Technology.h"

#include "materials/IraRecord.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"

class CLayoutTechnology : public CTechnology {
public:
    // The schema written with the technology.
    static constexpr int kSchema = 2;

    // The three records at their defaults, the technology defaults, schema 2.
    CLayoutTechnology();
    CLayoutTechnology(const CLayoutTechnology& other);
    ~CLayoutTechnology() override;
    CLayoutTechnology& operator=(const CLayoutTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // False when the slab, steel or corrections record differs, else the base comparison.
    bool IsEqual(const CTechnology& other) const override;
    // The three records, then the base copy.
    void Copy(const CTechnology& other) override;
    // "MainLayoutTechnology".
    std::string GetTypeName() const override;
    // The base values, then "SlabTechnology", "UnknownTechnology" and "SteelTechnology" (from
    // schema 1 the first two, from schema 2 the steel; each required then). Before schema 2 the
    // steel takes its grain size and type code from the slab.
    bool LoadXml(const plat::xml::Node& element) override;
    // The base values, then the three records in that order; false when any of them fails.
    bool SaveXml(const plat::xml::Node& element) const override;
    bool IsOfKind(TechnologyKind kind) const override { return kind == TechnologyKind::LayoutTechnology; }

    CSlabDbRecord& GetSlabRecord() { return m_slab; }
    const CSlabDbRecord& GetSlabRecord() const { return m_slab; }
    CIraDbRecord& GetIraRecord() { return m_ira; }
    const CIraDbRecord& GetIraRecord() const { return m_ira; }
    CSteelDbRecord& GetSteelRecord() { return m_steel; }
    const CSteelDbRecord& GetSteelRecord() const { return m_steel; }

private:
    CSlabDbRecord m_slab;
    CIraDbRecord m_ira;
    CSteelDbRecord m_steel;
};
