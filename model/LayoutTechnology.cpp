#include "model/LayoutTechnology.h"

#include "model/LayoutElement.h"

#include "model/base/XmlHelpers.h"

namespace {

// String id of the technology's type name ("Main Layout Technology").
constexpr unsigned kTypeNameId = 24;

constexpr int kFirstSchemaWithRecords = 1;
constexpr int kFirstSchemaWithSteel = 2;

} // namespace

const plat::RuntimeClass* CLayoutTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayoutTechnology>("CLayoutTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CLayoutTechnology::CLayoutTechnology()
{
    SetObjectSchema(kSchema);
}

CLayoutTechnology::CLayoutTechnology(const CLayoutTechnology& other) : CLayoutTechnology()
{
    Copy(other);
}

CLayoutTechnology::~CLayoutTechnology() = default;

bool CLayoutTechnology::IsEqual(const CTechnology& other) const
{
    const auto* theirs = plat::DynamicDowncast<CLayoutTechnology>(&other);
    if (!theirs)
        return false;
    if (m_slab != theirs->m_slab || m_steel != theirs->m_steel || m_ira != theirs->m_ira)
        return false;
    return CTechnology::IsEqual(other);
}

void CLayoutTechnology::Copy(const CTechnology& other)
{
    if (const auto* theirs = plat::DynamicDowncast<CLayoutTechnology>(&other)) {
        m_slab = theirs->m_slab;
        m_ira = theirs->m_ira;
        m_steel = theirs->m_steel;
    }
    CTechnology::Copy(other);
}

std::string CLayoutTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kTypeNameId);
}

bool CLayoutTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    try {
        if (GetReadSchema() >= kFirstSchemaWithRecords) {
            if (!LoadChildRecord(m_slab, element) || !LoadChildRecord(m_ira, element))
                return false;
            // Older processes kept the steel's grain size and type with the slab.
            m_steel.GrainSize = m_slab.GrainSize;
            m_steel.SkupinaOceli = m_slab.SkupinaOceli;
        }
        if (GetReadSchema() >= kFirstSchemaWithSteel && !LoadChildRecord(m_steel, element))
            return false;
    } catch (const plat::ComError&) {
        return false;
    }
    return true;
}

bool CLayoutTechnology::SaveXml(const plat::xml::Node& element) const
{
    if (!CTechnology::SaveXml(element))
        return false;
    try {
        // A record that cannot be written would be missing from the file: the save fails.
        return SaveChildRecord(m_slab, element) && SaveChildRecord(m_ira, element) &&
               SaveChildRecord(m_steel, element);
    } catch (const plat::ComError&) {
        return false;
    }
}
