#include "settings/NozzleDiameterParameters.h"

#include "model/base/XmlHelpers.h"

// ---------------------------------------------------------------------------------------------
// CNozzleItem

const plat::RuntimeClass* CNozzleItem::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CNozzleItem>("CNozzleItem", 0xFFFF, CBasicObject::Class());
    return &cls;
}

void CNozzleItem::SetDefaults()
{
    m_dDMin = 0.0;
    m_dDMax = 0.5;
    m_dActiveLength = 1.0;
    m_dNozzleDiameter = 0.0;
}

std::string CNozzleItem::GetXmlName() const
{
    return "NozzleItem";
}

bool CNozzleItem::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObject::LoadXml(element))
        return false;
    double dMax = 0.0;
    double dMin = 0.0;
    double nozzleDiameter = 0.0;
    double activeLength = 0.0;
    if (!ReadXmlDouble("DMax", dMax, element) || !ReadXmlDouble("DMin", dMin, element) ||
        !ReadXmlDouble("NozzleDiameter", nozzleDiameter, element) ||
        !ReadXmlDouble("ActiveLength", activeLength, element))
        return false;
    m_dDMin = dMin;
    m_dDMax = dMax;
    m_dActiveLength = activeLength;
    m_dNozzleDiameter = nozzleDiameter;
    return true;
}

bool CNozzleItem::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteXmlDouble("DMax", m_dDMax, element) &&
           WriteXmlDouble("DMin", m_dDMin, element) &&
           WriteXmlDouble("NozzleDiameter", m_dNozzleDiameter, element) &&
           WriteXmlDouble("ActiveLength", m_dActiveLength, element);
}

bool CNozzleItem::IsEqual(const CBasicObject& other) const
{
    const auto* item = plat::DynamicDowncast<CNozzleItem>(&other);
    if (!item || item->m_dDMin != m_dDMin || item->m_dDMax != m_dDMax ||
        item->m_dActiveLength != m_dActiveLength || item->m_dNozzleDiameter != m_dNozzleDiameter)
        return false;
    return CBasicObject::IsEqual(other);
}

void CNozzleItem::Copy(const CBasicObject& other)
{
    if (const auto* item = plat::DynamicDowncast<CNozzleItem>(&other)) {
        m_dDMin = item->m_dDMin;
        m_dDMax = item->m_dDMax;
        m_dActiveLength = item->m_dActiveLength;
        m_dNozzleDiameter = item->m_dNozzleDiameter;
    }
    CBasicObject::Copy(other);
}

// ---------------------------------------------------------------------------------------------
// CNozzleDiameterTable

namespace {
// The first schema of the nozzle table that stores its surface type.
constexpr int kNozzleTableSurfaceTypeSchema = 1;
} // namespace

CNozzleDiameterTable::CNozzleDiameterTable()
{
    m_nSchema = kNozzleTableSurfaceTypeSchema;
}

const plat::RuntimeClass* CNozzleDiameterTable::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CNozzleDiameterTable>("CNozzleDiameterTable", 0xFFFF,
                                                                           CBasicObjectArray::Class());
    return &cls;
}

void CNozzleDiameterTable::SetDefaults()
{
    RemoveAll();
    auto first = std::make_unique<CNozzleItem>();
    first->SetDMax(0.2);
    auto second = std::make_unique<CNozzleItem>();
    second->SetDMin(0.2);
    Add(std::move(first));
    Add(std::move(second));
    m_nSurfaceType = 0;
}

std::string CNozzleDiameterTable::GetXmlName() const
{
    return "NozzleDiameterTable";
}

bool CNozzleDiameterTable::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObjectArray::LoadXml(element))
        return false;
    if (m_nSchema < kNozzleTableSurfaceTypeSchema) {
        m_nSurfaceType = 0;
        return true;
    }
    return ReadXmlInt("SurfaceType", m_nSurfaceType, element);
}

bool CNozzleDiameterTable::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObjectArray::SaveXml(element) && WriteXmlInt("SurfaceType", m_nSurfaceType, element);
}

bool CNozzleDiameterTable::IsEqual(const CBasicObject& other) const
{
    const auto* table = plat::DynamicDowncast<CNozzleDiameterTable>(&other);
    if (!table || table->m_nSurfaceType != m_nSurfaceType)
        return false;
    return CBasicObjectArray::IsEqual(other);
}

void CNozzleDiameterTable::Copy(const CBasicObject& other)
{
    CBasicObjectArray::Copy(other);
    if (const auto* table = plat::DynamicDowncast<CNozzleDiameterTable>(&other))
        m_nSurfaceType = table->m_nSurfaceType;
}

std::unique_ptr<CBasicObject> CNozzleDiameterTable::CreateItem() const
{
    return std::make_unique<CNozzleItem>();
}

CNozzleItem* CNozzleDiameterTable::FindNozzleItem(double d) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = plat::DynamicDowncast<CNozzleItem>(GetAt(i));
        if (item && item->GetDMin() <= d && d < item->GetDMax())
            return item;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CNozzleDiameterParameters

const plat::RuntimeClass* CNozzleDiameterParameters::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CNozzleDiameterParameters>(
        "CNozzleDiameterParameters", 0xFFFF, CBasicObjectArray::Class());
    return &cls;
}

void CNozzleDiameterParameters::SetDefaults()
{
    RemoveAll();
    for (int surfaceType = 0; surfaceType < 2; ++surfaceType) {
        auto table = std::make_unique<CNozzleDiameterTable>();
        table->SetDefaults();
        table->SetSurfaceType(surfaceType);
        Add(std::move(table));
    }
}

std::string CNozzleDiameterParameters::GetXmlName() const
{
    return "NozzleDiametersParameters";
}

std::unique_ptr<CBasicObject> CNozzleDiameterParameters::CreateItem() const
{
    return std::make_unique<CNozzleDiameterTable>();
}

CNozzleDiameterTable* CNozzleDiameterParameters::GetTable(int index) const
{
    if (index != 0 && index != 1)
        return nullptr;
    return plat::DynamicDowncast<CNozzleDiameterTable>(GetAt(index));
}
