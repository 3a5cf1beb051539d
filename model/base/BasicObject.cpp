#include "model/base/BasicObject.h"

#include "platform/core/LocaleGuard.h"
#include "platform/core/NumberText.h"

#include <stdexcept>

namespace {
constexpr std::string_view kSchemaAttribute = "ObjectSchema";
}

// ---------------------------------------------------------------------------------------------
// CBasicObject

const plat::RuntimeClass* CBasicObject::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CBasicObject>("CBasicObject", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CBasicObject::SetDefaults() {}

void CBasicObject::Clear() {}

std::string CBasicObject::GetXmlName() const
{
    return "BasicObject";
}

bool CBasicObject::LoadXml(const plat::xml::Node& element)
{
    CLocaleGuard guard("English", "English", 0);
    try {
        std::optional<std::string> schema = element.Attribute(kSchemaAttribute);
        if (!schema)
            return false;
        m_nSchema = plat::TextToInt(*schema);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CBasicObject::SaveXml(const plat::xml::Node& element) const
{
    try {
        element.SetAttribute(kSchemaAttribute, plat::IntToText(m_nSchema));
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CBasicObject::IsEqual(const CBasicObject& other) const
{
    return m_nSchema == other.m_nSchema;
}

void CBasicObject::Copy(const CBasicObject& other)
{
    m_nSchema = other.m_nSchema;
}

CBasicObject& CBasicObject::operator=(const CBasicObject& other)
{
    if (this != &other) {
        Clear();
        Copy(other);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// CBasicObjectArray

const plat::RuntimeClass* CBasicObjectArray::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CBasicObjectArray>("CBasicObjectArray", 0xFFFF, CBasicObject::Class());
    return &cls;
}

void CBasicObjectArray::Clear()
{
    CBasicObject::Clear();
    RemoveAll();
}

bool CBasicObjectArray::LoadXml(const plat::xml::Node& element)
{
    CLocaleGuard guard("English", "English", 0);
    if (!CBasicObject::LoadXml(element))
        return false;
    try {
        for (const plat::xml::Node& child : element.Children()) {
            std::unique_ptr<CBasicObject> item = CreateItem();
            if (!item || child.BaseName() != item->GetXmlName())
                continue;
            if (!item->LoadXml(child))
                return false;
            m_items.push_back(std::move(item));
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CBasicObjectArray::SaveXml(const plat::xml::Node& element) const
{
    if (!CBasicObject::SaveXml(element))
        return false;
    try {
        plat::xml::Document document = element.OwnerDocument();
        for (const auto& item : m_items) {
            if (!item)
                continue;
            plat::xml::Node child = document.CreateElement(item->GetXmlName());
            if (!item->SaveXml(child))
                return false;
            element.AppendChild(child);
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CBasicObjectArray::IsEqual(const CBasicObject& other) const
{
    const auto* list = plat::DynamicDowncast<CBasicObjectArray>(&other);
    if (!list || list->GetCount() != GetCount())
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const CBasicObject* a = m_items[i].get();
        const CBasicObject* b = list->m_items[i].get();
        if (!a || !b || !a->IsEqual(*b))
            return false;
    }
    return CBasicObject::IsEqual(other);
}

void CBasicObjectArray::Copy(const CBasicObject& other)
{
    CBasicObject::Copy(other);
    const auto* list = plat::DynamicDowncast<CBasicObjectArray>(&other);
    if (!list)
        return;
    // By index with the count taken first, so copying a list into itself doubles it cleanly.
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i)
        Add(CloneItem(list->GetAt(i)));
}

std::unique_ptr<CBasicObject> CBasicObjectArray::CreateItem() const
{
    return std::make_unique<CBasicObject>();
}

CBasicObject* CBasicObjectArray::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

int CBasicObjectArray::Find(const CBasicObject* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

void CBasicObjectArray::Add(std::unique_ptr<CBasicObject> item)
{
    m_items.push_back(std::move(item));
}

CBasicObject* CBasicObjectArray::AddNew()
{
    std::unique_ptr<CBasicObject> item = CreateItem();
    CBasicObject* raw = item.get();
    Add(std::move(item));
    return raw;
}

void CBasicObjectArray::InsertAt(std::unique_ptr<CBasicObject> item, int index)
{
    if (index < 0)
        throw std::invalid_argument("CBasicObjectArray::InsertAt: negative index");
    const auto position = static_cast<std::size_t>(index);
    if (position >= m_items.size()) {
        m_items.resize(position);
        m_items.push_back(std::move(item));
    } else {
        m_items.insert(m_items.begin() + index, std::move(item));
    }
}

CBasicObject* CBasicObjectArray::InsertNew(int index)
{
    std::unique_ptr<CBasicObject> item = CreateItem();
    CBasicObject* raw = item.get();
    InsertAt(std::move(item), index);
    return raw;
}

void CBasicObjectArray::RemoveAt(int index)
{
    if (!GetAt(index))
        return;
    m_items.erase(m_items.begin() + index);
}

void CBasicObjectArray::Remove(const CBasicObject* item)
{
    RemoveAt(Find(item));
}

void CBasicObjectArray::RemoveAll()
{
    m_items.clear();
}

std::unique_ptr<CBasicObject> CBasicObjectArray::CloneItem(const CBasicObject* item) const
{
    if (!item)
        return nullptr;
    std::unique_ptr<CBasicObject> clone = CreateItem();
    if (clone && clone->IsKindOf(item->GetRuntimeClass()))
        *clone = *item;
    return clone;
}

bool LoadChildRecord(CBasicObject& record, const plat::xml::Node& parent)
{
    const plat::xml::Node element = parent.FirstChildElement(record.GetXmlName());
    return element && record.LoadXml(element);
}

bool SaveChildRecord(const CBasicObject& record, const plat::xml::Node& parent)
{
    plat::xml::Node element = parent.OwnerDocument().CreateElement(record.GetXmlName());
    if (!record.SaveXml(element))
        return false;
    parent.AppendChild(element);
    return true;
}
