#include "settings/WaterboxCoolingParameters.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"

// ---------------------------------------------------------------------------------------------
// CCoolingConstants

const plat::RuntimeClass* CCoolingConstants::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CCoolingConstants>("CCoolingConstants", 0xFFFF, CBasicObject::Class());
    return &cls;
}

void CCoolingConstants::SetDefaults()
{
    m_dConstant = 1.0;
    m_dExponent = 1.0;
}

std::string CCoolingConstants::GetXmlName() const
{
    return "CoolingConstants";
}

bool CCoolingConstants::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObject::LoadXml(element))
        return false;
    double constant = 0.0;
    double exponent = 0.0;
    if (!ReadXmlDouble("Constant", constant, element) || !ReadXmlDouble("Exponent", exponent, element))
        return false;
    m_dConstant = constant;
    m_dExponent = exponent;
    return true;
}

bool CCoolingConstants::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteXmlDouble("Constant", m_dConstant, element) &&
           WriteXmlDouble("Exponent", m_dExponent, element);
}

bool CCoolingConstants::IsEqual(const CBasicObject& other) const
{
    const auto* constants = plat::DynamicDowncast<CCoolingConstants>(&other);
    if (!constants || constants->m_dConstant != m_dConstant || constants->m_dExponent != m_dExponent)
        return false;
    return CBasicObject::IsEqual(other);
}

void CCoolingConstants::Copy(const CBasicObject& other)
{
    if (const auto* constants = plat::DynamicDowncast<CCoolingConstants>(&other)) {
        m_dConstant = constants->m_dConstant;
        m_dExponent = constants->m_dExponent;
    }
    CBasicObject::Copy(other);
}

// ---------------------------------------------------------------------------------------------
// CCoolingTable

const plat::RuntimeClass* CCoolingTable::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CCoolingTable>("CCoolingTable", 0xFFFF, CBasicObjectArray::Class());
    return &cls;
}

void CCoolingTable::SetDefaults()
{
    RemoveAll();
    for (int i = 0; i < 3; ++i)
        AddNew();
    m_dDMin = 0.0;
    m_dDMax = 0.2;
}

std::string CCoolingTable::GetXmlName() const
{
    return "CoolingTable";
}

bool CCoolingTable::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObjectArray::LoadXml(element))
        return false;
    double dMin = 0.0;
    double dMax = 0.0;
    if (!ReadXmlDouble("DMin", dMin, element) || !ReadXmlDouble("DMax", dMax, element))
        return false;
    m_dDMin = dMin;
    m_dDMax = dMax;
    return true;
}

bool CCoolingTable::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObjectArray::SaveXml(element) && WriteXmlDouble("DMin", m_dDMin, element) &&
           WriteXmlDouble("DMax", m_dDMax, element);
}

bool CCoolingTable::IsEqual(const CBasicObject& other) const
{
    const auto* table = plat::DynamicDowncast<CCoolingTable>(&other);
    if (!table || DoublesDiffer(m_dDMin, table->m_dDMin) || DoublesDiffer(m_dDMax, table->m_dDMax))
        return false;
    return CBasicObjectArray::IsEqual(other);
}

void CCoolingTable::Copy(const CBasicObject& other)
{
    CBasicObjectArray::Copy(other);
    if (const auto* table = plat::DynamicDowncast<CCoolingTable>(&other)) {
        m_dDMin = table->m_dDMin;
        m_dDMax = table->m_dDMax;
    }
}

std::unique_ptr<CBasicObject> CCoolingTable::CreateItem() const
{
    return std::make_unique<CCoolingConstants>();
}

CCoolingConstants* CCoolingTable::GetConstants(int i) const
{
    return plat::DynamicDowncast<CCoolingConstants>(GetAt(i));
}

double CCoolingTable::GetConstant(int i) const
{
    const CCoolingConstants* constants = GetConstants(i);
    return constants ? constants->GetConstant() : -1.0;
}

double CCoolingTable::GetExponent(int i) const
{
    const CCoolingConstants* constants = GetConstants(i);
    return constants ? constants->GetExponent() : -1.0;
}

// ---------------------------------------------------------------------------------------------
// CWaterBoxProductTable

const plat::RuntimeClass* CWaterBoxProductTable::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CWaterBoxProductTable>("CWaterBoxProductTable", 0xFFFF,
                                                                            CBasicObjectArray::Class());
    return &cls;
}

void CWaterBoxProductTable::SetDefaults()
{
    RemoveAll();
    const double ranges[][2] = {{0.0, 0.2}, {0.2, 0.5}};
    for (const auto& range : ranges) {
        auto table = std::make_unique<CCoolingTable>();
        table->SetDefaults();
        table->SetDMin(range[0]);
        table->SetDMax(range[1]);
        Add(std::move(table));
    }
}

std::string CWaterBoxProductTable::GetXmlName() const
{
    return "WaterBoxProductTable";
}

bool CWaterBoxProductTable::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObjectArray::LoadXml(element))
        return false;
    int surfaceType = 0;
    int coolingMode = 0;
    if (!ReadXmlInt("SurfaceType", surfaceType, element) || !ReadXmlInt("CoolingMode", coolingMode, element))
        return false;
    m_nSurfaceType = surfaceType;
    m_nCoolingMode = coolingMode;
    return true;
}

bool CWaterBoxProductTable::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObjectArray::SaveXml(element) && WriteXmlInt("SurfaceType", m_nSurfaceType, element) &&
           WriteXmlInt("CoolingMode", m_nCoolingMode, element);
}

bool CWaterBoxProductTable::IsEqual(const CBasicObject& other) const
{
    const auto* table = plat::DynamicDowncast<CWaterBoxProductTable>(&other);
    if (!table || table->m_nSurfaceType != m_nSurfaceType || table->m_nCoolingMode != m_nCoolingMode)
        return false;
    return CBasicObjectArray::IsEqual(other);
}

void CWaterBoxProductTable::Copy(const CBasicObject& other)
{
    CBasicObjectArray::Copy(other);
    if (const auto* table = plat::DynamicDowncast<CWaterBoxProductTable>(&other)) {
        m_nSurfaceType = table->m_nSurfaceType;
        m_nCoolingMode = table->m_nCoolingMode;
    }
}

std::unique_ptr<CBasicObject> CWaterBoxProductTable::CreateItem() const
{
    return std::make_unique<CCoolingTable>();
}

CCoolingTable* CWaterBoxProductTable::FindCoolingTable(double d) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* table = plat::DynamicDowncast<CCoolingTable>(GetAt(i));
        if (table && table->GetDMin() <= d && d <= table->GetDMax())
            return table;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CWaterboxCoolingParameters

const plat::RuntimeClass* CWaterboxCoolingParameters::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CWaterboxCoolingParameters>(
        "CWaterboxCoolingParameters", 0xFFFF, CBasicObjectArray::Class());
    return &cls;
}

void CWaterboxCoolingParameters::SetDefaults()
{
    RemoveAll();
    const int kinds[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& kind : kinds) {
        auto table = std::make_unique<CWaterBoxProductTable>();
        table->SetDefaults();
        table->SetSurfaceType(kind[0]);
        table->SetCoolingMode(kind[1]);
        Add(std::move(table));
    }
}

std::string CWaterboxCoolingParameters::GetXmlName() const
{
    return "WBCoolingParameters";
}

std::unique_ptr<CBasicObject> CWaterboxCoolingParameters::CreateItem() const
{
    return std::make_unique<CWaterBoxProductTable>();
}

CWaterBoxProductTable* CWaterboxCoolingParameters::FindProductTable(int surfaceType, int coolingMode) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* table = plat::DynamicDowncast<CWaterBoxProductTable>(GetAt(i));
        if (table && table->GetSurfaceType() == surfaceType && table->GetCoolingMode() == coolingMode)
            return table;
    }
    return nullptr;
}

CCoolingTable* CWaterboxCoolingParameters::FindCoolingTable(int surfaceType, int coolingMode, double d) const
{
    const CWaterBoxProductTable* product = FindProductTable(surfaceType, coolingMode);
    return product ? product->FindCoolingTable(d) : nullptr;
}
