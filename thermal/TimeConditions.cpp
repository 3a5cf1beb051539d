#include "thermal/TimeConditions.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"

namespace {

constexpr double kDefaultTime = 3600.0; // s
constexpr int kDefaultEnabled = 1;

// A class that is known by name but cannot be created on its own.
template <class T> plat::RuntimeClass MakeAbstractClass(std::string name, const plat::RuntimeClass* base)
{
    plat::RuntimeClass cls = plat::RuntimeClass::Make<T>(std::move(name), 0xFFFF, base);
    cls.factory = nullptr;
    return cls;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CTimeConditionOfHTTBase

const plat::RuntimeClass* CTimeConditionOfHTTBase::Class()
{
    static const plat::RuntimeClass cls =
        MakeAbstractClass<CTimeConditionOfHTTBase>("CTimeConditionOfHTTBase", CBasicObject::Class());
    return &cls;
}

void CTimeConditionOfHTTBase::SetDefaults()
{
    Time = kDefaultTime;
    Enabled = kDefaultEnabled;
}

std::string CTimeConditionOfHTTBase::GetXmlName() const
{
    return "TimeConditionOfHTTBase";
}

bool CTimeConditionOfHTTBase::LoadXml(const plat::xml::Node& element)
{
    const bool schemaRead = CBasicObject::LoadXml(element);
    int enabled = 0;
    double time = 0.0;
    const bool enabledRead = ReadXmlInt("Enabled", enabled, element);
    const bool timeRead = ReadXmlDouble("Time", time, element);
    if (enabledRead && timeRead) {
        Enabled = enabled;
        Time = time;
    }
    return schemaRead && enabledRead && timeRead;
}

bool CTimeConditionOfHTTBase::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteXmlInt("Enabled", Enabled, element) &&
           WriteXmlDouble("Time", Time, element);
}

bool CTimeConditionOfHTTBase::IsEqual(const CBasicObject& other) const
{
    const auto* condition = plat::DynamicDowncast<CTimeConditionOfHTTBase>(&other);
    if (!condition || Enabled != condition->Enabled || Time != condition->Time)
        return false;
    return CBasicObject::IsEqual(other);
}

void CTimeConditionOfHTTBase::Copy(const CBasicObject& other)
{
    CBasicObject::Copy(other);
    if (const auto* condition = plat::DynamicDowncast<CTimeConditionOfHTTBase>(&other)) {
        Enabled = condition->Enabled;
        Time = condition->Time;
    }
}

// ------------------------------------------------------------------------------------------------
// CTimeConditionOfHTTEx

const plat::RuntimeClass* CTimeConditionOfHTTEx::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CTimeConditionOfHTTEx>(
        "CTimeConditionOfHTTEx", 0xFFFF, CTimeConditionOfHTTBase::Class());
    return &cls;
}

CTimeConditionOfHTTEx::CTimeConditionOfHTTEx() : m_pGroup(std::make_unique<CHtcGroupEx>()) {}

CTimeConditionOfHTTEx::CTimeConditionOfHTTEx(const CTimeConditionOfHTTEx& other)
    : CTimeConditionOfHTTBase(), m_pGroup(std::make_unique<CHtcGroupEx>())
{
    CTimeConditionOfHTTEx::Copy(other);
}

CTimeConditionOfHTTEx::~CTimeConditionOfHTTEx() = default;

void CTimeConditionOfHTTEx::SetDefaults()
{
    CTimeConditionOfHTTBase::SetDefaults();
}

std::string CTimeConditionOfHTTEx::GetXmlName() const
{
    return "TimeConditionOfHTT";
}

bool CTimeConditionOfHTTEx::LoadXml(const plat::xml::Node& element)
{
    if (!CTimeConditionOfHTTBase::LoadXml(element))
        return false;
    // The group's children share the condition's element. They are found by name, so files that
    // hold them in another order read the same.
    return m_pGroup->ReadXml(element);
}

bool CTimeConditionOfHTTEx::SaveXml(const plat::xml::Node& element) const
{
    if (!CTimeConditionOfHTTBase::SaveXml(element))
        return false;
    return m_pGroup->WriteXml(element);
}

bool CTimeConditionOfHTTEx::IsEqual(const CBasicObject& other) const
{
    const auto* condition = plat::DynamicDowncast<CTimeConditionOfHTTEx>(&other);
    if (!condition || *m_pGroup != *condition->m_pGroup)
        return false;
    return CTimeConditionOfHTTBase::IsEqual(other);
}

void CTimeConditionOfHTTEx::Copy(const CBasicObject& other)
{
    CTimeConditionOfHTTBase::Copy(other);
    if (const auto* condition = plat::DynamicDowncast<CTimeConditionOfHTTEx>(&other)) {
        if (condition != this)
            *m_pGroup = *condition->m_pGroup;
    }
}

std::unique_ptr<CTimeConditionOfHTTBase> CTimeConditionOfHTTEx::Clone() const
{
    return std::make_unique<CTimeConditionOfHTTEx>(*this);
}

bool CTimeConditionOfHTTEx::SetGroup(const CHtcGroup* group)
{
    const auto* groupEx = plat::DynamicDowncast<CHtcGroupEx>(group);
    if (!groupEx)
        return false;
    *m_pGroup = *groupEx;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CTimeConditionManagerBase

const plat::RuntimeClass* CTimeConditionManagerBase::Class()
{
    static const plat::RuntimeClass cls =
        MakeAbstractClass<CTimeConditionManagerBase>("CTimeConditionManagerBase", CBasicObjectArray::Class());
    return &cls;
}

bool CTimeConditionManagerBase::LoadXml(const plat::xml::Node& element)
{
    try {
        const plat::xml::Node list = element.FirstChildElement(GetXmlName());
        if (!list)
            return false;
        return CBasicObjectArray::LoadXml(list);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CTimeConditionManagerBase::SaveXml(const plat::xml::Node& element) const
{
    try {
        plat::xml::Node list = element.OwnerDocument().CreateElement(GetXmlName());
        if (!CBasicObjectArray::SaveXml(list))
            return false;
        element.AppendChild(list);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

// ------------------------------------------------------------------------------------------------
// CTimeConditionManagerEx

const plat::RuntimeClass* CTimeConditionManagerEx::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CTimeConditionManagerEx>(
        "CTimeConditionManagerEx", 0xFFFF, CTimeConditionManagerBase::Class());
    return &cls;
}

CTimeConditionManagerEx::CTimeConditionManagerEx(const CTimeConditionManagerEx& other)
    : CTimeConditionManagerBase()
{
    CTimeConditionManagerEx::Copy(other);
}

std::string CTimeConditionManagerEx::GetXmlName() const
{
    return "HttTimeConditions";
}

std::unique_ptr<CBasicObject> CTimeConditionManagerEx::CreateItem() const
{
    return std::make_unique<CTimeConditionOfHTTEx>();
}

CTimeConditionOfHTTBase* CTimeConditionManagerEx::GetCondition(int index) const
{
    return plat::DynamicDowncast<CTimeConditionOfHTTBase>(GetAt(index));
}
