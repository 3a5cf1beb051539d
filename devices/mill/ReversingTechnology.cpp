#include "devices/mill/ReversingTechnology.h"

#include "model/base/XmlHelpers.h"

// ------------------------------------------------------------------------------------------------
// CReversingMillTechnology

const plat::RuntimeClass* CReversingMillTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingMillTechnology>(
        "CReversingMillTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CReversingMillTechnology::CReversingMillTechnology()
{
    CReversingMillTechnology::SetDefaults();
}

CReversingMillTechnology::CReversingMillTechnology(const CReversingMillTechnology& other) : CTechnology()
{
    CReversingMillTechnology::SetDefaults();
    CReversingMillTechnology::Copy(other);
}

void CReversingMillTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    ReversingTime = 0.0;
    SetObjectSchema(kSchema);
}

bool CReversingMillTechnology::IsEqual(const CTechnology& other) const
{
    const auto* pass = plat::DynamicDowncast<CReversingMillTechnology>(&other);
    return pass && ReversingTime == pass->ReversingTime && CTechnology::IsEqual(other);
}

void CReversingMillTechnology::Copy(const CTechnology& other)
{
    if (this == &other)
        return;
    CTechnology::Copy(other);
    if (const auto* pass = plat::DynamicDowncast<CReversingMillTechnology>(&other))
        ReversingTime = pass->ReversingTime;
}

std::string CReversingMillTechnology::GetTypeName() const
{
    return "ReversingMillTechnology";
}

bool CReversingMillTechnology::LoadXml(const plat::xml::Node& element)
{
    double time = 0.0;
    if (!ReadXmlDouble("ReversingTime", time, element) || !CTechnology::LoadXml(element))
        return false;
    ReversingTime = time;
    return true;
}

bool CReversingMillTechnology::SaveXml(const plat::xml::Node& element) const
{
    return WriteXmlDouble("ReversingTime", ReversingTime, element) && CTechnology::SaveXml(element);
}

bool CReversingMillTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    if (name != "ReversingTime")
        return false;
    value = ReversingTime;
    return true;
}

bool CReversingMillTechnology::SetDoubleValue(std::string_view name, double value)
{
    if (name != "ReversingTime")
        return false;
    ReversingTime = value;
    return true;
}

// ------------------------------------------------------------------------------------------------
// Passes of roll gaps and interstand coolings

const plat::RuntimeClass* CReversingRollGapTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingRollGapTechnology>(
        "CReversingRollGapTechnology", 0xFFFF, CRollGapTechnology::Class());
    return &cls;
}

bool CReversingRollGapTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::ReversingRollGapTechnology || CRollGapTechnology::IsOfKind(kind);
}

const plat::RuntimeClass* CReversingInterstandCoolingTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingInterstandCoolingTechnology>(
        "CReversingInterstandCoolingTechnology", 0xFFFF, CRollerTechnology::Class());
    return &cls;
}

// ------------------------------------------------------------------------------------------------
// Containers

const plat::RuntimeClass* CReversingMillTechnologyEx::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingMillTechnologyEx>(
        "CReversingMillTechnologyEx", 0xFFFF, CReversingTechnology::Class());
    return &cls;
}

std::unique_ptr<CTechnology> CReversingMillTechnologyEx::CreatePassTechnology() const
{
    return std::make_unique<CReversingMillTechnology>();
}

const plat::RuntimeClass* CReversingRollGapTechnologyEx::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingRollGapTechnologyEx>(
        "CReversingRollGapTechnologyEx", 0xFFFF, CReversingTechnology::Class());
    return &cls;
}

std::unique_ptr<CTechnology> CReversingRollGapTechnologyEx::CreatePassTechnology() const
{
    return std::make_unique<CReversingRollGapTechnology>();
}

CRollGapTechnology* CReversingRollGapTechnologyEx::GetPass(int index) const
{
    return plat::DynamicDowncast<CRollGapTechnology>(GetPasses().GetAt(index));
}

int CReversingRollGapTechnologyEx::GetPassProperty(int index) const
{
    const CRollGapTechnology* pass = GetPass(index);
    return pass ? pass->RollGapSwitch : 0;
}

const plat::RuntimeClass* CReversingInterstandCoolingTechnologyEx::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingInterstandCoolingTechnologyEx>(
        "CReversingInterstandCoolingTechnologyEx", 0xFFFF, CReversingTechnology::Class());
    return &cls;
}

std::unique_ptr<CTechnology> CReversingInterstandCoolingTechnologyEx::CreatePassTechnology() const
{
    return std::make_unique<CReversingInterstandCoolingTechnology>();
}
