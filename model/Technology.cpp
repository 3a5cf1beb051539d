#include "model/Technology.h"

#include "model/ElementFactory.h"
#include "model/LayoutElement.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/NumberText.h"

#include <algorithm>

namespace {

// String id of the base technology's type name.
constexpr unsigned kUnknownTechnologyId = 885;

constexpr std::string_view kElementsTag = "TechnologyElements";
constexpr std::string_view kElementTag = "TechnologyElement";
constexpr std::string_view kPassesTag = "PassTechnologies";
constexpr std::string_view kSchemaAttribute = "ObjectSchema";

// Technologies read from older files hold no technology elements.
constexpr int kFirstSchemaWithElements = 1;

template <class T, class Clone>
void AppendClones(std::vector<std::unique_ptr<T>>& target, const std::vector<std::unique_ptr<T>>& source,
                  Clone clone)
{
    // By index over the count before appending, so that a list copied into itself doubles.
    const std::size_t count = source.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (const T* item = source[i].get()) {
            if (std::unique_ptr<T> copy = clone(*item))
                target.push_back(std::move(copy));
        }
    }
}

template <class T, class Equal>
bool ListsEqual(const std::vector<std::unique_ptr<T>>& a, const std::vector<std::unique_ptr<T>>& b,
                Equal equal)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] || !equal(*a[i], *b[i]))
            return false;
    }
    return true;
}

template <class T> int IndexIn(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    if (!item)
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

template <class T> T* At(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CTechnologyElementArray

CTechnologyElementArray::CTechnologyElementArray() = default;

CTechnologyElementArray::CTechnologyElementArray(const CTechnologyElementArray& other)
{
    Copy(other);
}

CTechnologyElementArray& CTechnologyElementArray::operator=(const CTechnologyElementArray& other)
{
    if (this != &other) {
        RemoveAll();
        Copy(other);
    }
    return *this;
}

CTechnologyElementArray::~CTechnologyElementArray() = default;

CLayoutElement* CTechnologyElementArray::GetAt(int index) const
{
    return At(m_elements, index);
}

void CTechnologyElementArray::Add(std::unique_ptr<CLayoutElement> element)
{
    if (element)
        m_elements.push_back(std::move(element));
}

int CTechnologyElementArray::Find(const CLayoutElement* element) const
{
    return IndexIn(m_elements, element);
}

void CTechnologyElementArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_elements.erase(m_elements.begin() + index);
}

void CTechnologyElementArray::Remove(const CLayoutElement* element)
{
    RemoveAt(Find(element));
}

void CTechnologyElementArray::RemoveAll()
{
    m_elements.clear();
}

void CTechnologyElementArray::Sort(Comparison comparison)
{
    if (!comparison)
        return;
    std::sort(
        m_elements.begin(), m_elements.end(),
        [comparison](const std::unique_ptr<CLayoutElement>& a, const std::unique_ptr<CLayoutElement>& b) {
            return comparison(a.get(), b.get()) < 0;
        });
}

void CTechnologyElementArray::Copy(const CTechnologyElementArray& other)
{
    AppendClones(m_elements, other.m_elements, [](const CLayoutElement& e) { return CloneElement(e); });
}

bool CTechnologyElementArray::IsEqual(const CTechnologyElementArray& other) const
{
    return ListsEqual(m_elements, other.m_elements,
                      [](const CLayoutElement& a, const CLayoutElement& b) { return a.IsEqual(b); });
}

// ------------------------------------------------------------------------------------------------
// CPassTechnologyMng

CPassTechnologyMng::CPassTechnologyMng() = default;

CPassTechnologyMng::CPassTechnologyMng(const CPassTechnologyMng& other)
{
    Copy(other);
}

CPassTechnologyMng& CPassTechnologyMng::operator=(const CPassTechnologyMng& other)
{
    if (this != &other) {
        RemoveAll();
        Copy(other);
    }
    return *this;
}

CPassTechnologyMng::~CPassTechnologyMng() = default;

CTechnology* CPassTechnologyMng::GetAt(int index) const
{
    return At(m_passes, index);
}

void CPassTechnologyMng::Add(std::unique_ptr<CTechnology> technology)
{
    if (technology)
        m_passes.push_back(std::move(technology));
}

CTechnology* CPassTechnologyMng::InsertAt(int index, std::unique_ptr<CTechnology> technology)
{
    if (!technology || index < 0 || index >= GetCount())
        return nullptr;
    CTechnology* raw = technology.get();
    m_passes.insert(m_passes.begin() + index, std::move(technology));
    return raw;
}

int CPassTechnologyMng::Find(const CTechnology* technology) const
{
    return IndexIn(m_passes, technology);
}

void CPassTechnologyMng::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_passes.erase(m_passes.begin() + index);
}

void CPassTechnologyMng::Remove(const CTechnology* technology)
{
    RemoveAt(Find(technology));
}

void CPassTechnologyMng::RemoveAll()
{
    m_passes.clear();
}

void CPassTechnologyMng::Sort(Comparison comparison)
{
    if (!comparison)
        return;
    std::sort(m_passes.begin(), m_passes.end(),
              [comparison](const std::unique_ptr<CTechnology>& a, const std::unique_ptr<CTechnology>& b) {
                  return comparison(a.get(), b.get()) < 0;
              });
}

void CPassTechnologyMng::Copy(const CPassTechnologyMng& other)
{
    AppendClones(m_passes, other.m_passes, [](const CTechnology& t) { return CloneTechnology(t); });
}

bool CPassTechnologyMng::IsEqual(const CPassTechnologyMng& other) const
{
    return ListsEqual(m_passes, other.m_passes,
                      [](const CTechnology& a, const CTechnology& b) { return a.IsEqual(b); });
}

// ------------------------------------------------------------------------------------------------
// CTechnology

const plat::RuntimeClass* CTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CTechnology>("CTechnology", 0xFFFF, plat::Object::Class());
    return &cls;
}

CTechnology::CTechnology()
{
    CTechnology::SetDefaults();
}

CTechnology::CTechnology(const CTechnology& other) : plat::Object()
{
    CTechnology::SetDefaults();
    CTechnology::Copy(other);
}

CTechnology::~CTechnology() = default;

CTechnology& CTechnology::operator=(const CTechnology& other)
{
    if (this != &other) {
        Clear();
        Copy(other);
    }
    return *this;
}

void CTechnology::SetName(const std::string& name)
{
    m_name = name;
}

std::string CTechnology::GetName() const
{
    return m_name;
}

bool CTechnology::IsEqual(const CTechnology& other) const
{
    if (m_name != other.m_name || m_description != other.m_description ||
        m_contiSwitch != other.m_contiSwitch || m_readSchema != other.m_readSchema ||
        m_objectSchema != other.m_objectSchema)
        return false;
    if (!m_ownedElement != !other.m_ownedElement)
        return false;
    if (m_ownedElement && !m_ownedElement->IsEqual(*other.m_ownedElement))
        return false;
    return m_elements.IsEqual(other.m_elements);
}

void CTechnology::Clear()
{
    m_ownedElement.reset();
    m_elements.RemoveAll();
}

void CTechnology::Copy(const CTechnology& other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    m_description = other.m_description;
    m_contiSwitch = other.m_contiSwitch;
    m_readSchema = other.m_readSchema;
    m_objectSchema = other.m_objectSchema;
    m_ownedElement = other.m_ownedElement ? CloneElement(*other.m_ownedElement) : nullptr;
    m_elements = other.m_elements;
}

std::string CTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kUnknownTechnologyId);
}

int CTechnology::GetItemState(int) const
{
    return 0;
}

void CTechnology::SetDefaults()
{
    m_name.clear();
    m_description.clear();
    m_contiSwitch = kDefaultContiSwitch;
    m_readSchema = 0;
    m_objectSchema = kDefaultSchema;
}

bool CTechnology::LoadXml(const plat::xml::Node& element)
{
    std::string name;
    std::string description;
    int contiSwitch = 0;
    if (!ReadXmlString("Name", name, element) || !ReadXmlString("Description", description, element) ||
        !ReadXmlInt("ContiSwitch", contiSwitch, element))
        return false;
    if (m_readSchema >= kFirstSchemaWithElements) {
        // A measuring point that fails to read would otherwise vanish from the saved file.
        if (!ReadElements(element) || !ReadElementList(element))
            return false;
    }
    SetName(name);
    m_description = DecodeLineBreaks(description);
    m_contiSwitch = contiSwitch;
    return true;
}

bool CTechnology::SaveXml(const plat::xml::Node& element) const
{
    if (!WriteXmlString("Name", GetName(), element) ||
        !WriteXmlString("Description", EncodeLineBreaks(m_description), element) ||
        !WriteXmlInt("ContiSwitch", m_contiSwitch, element))
        return false;
    return WriteElements(element);
}

bool CTechnology::IsOfKind(TechnologyKind) const
{
    return false;
}

bool CTechnology::GetDoubleValue(std::string_view, double&) const
{
    return false;
}

bool CTechnology::SetDoubleValue(std::string_view, double)
{
    return false;
}

bool CTechnology::GetIntValue(std::string_view, int&) const
{
    return false;
}

bool CTechnology::SetIntValue(std::string_view, int)
{
    return false;
}

void CTechnology::AddElement(std::unique_ptr<CLayoutElement> element)
{
    m_elements.Add(std::move(element));
}

void CTechnology::SetOwnedElement(std::unique_ptr<CLayoutElement> element)
{
    m_ownedElement = std::move(element);
}

bool CTechnology::ReadWrappedElement(const plat::xml::Node& wrapper)
{
    // An empty wrapper holds nothing to read; the elements after it still belong to the list.
    const plat::xml::Node node = wrapper.FirstChild();
    if (!node)
        return true;
    std::unique_ptr<CLayoutElement> element = CreateTechnologyElementOfType(node.BaseName());
    if (!element)
        return true;
    if (!element->ReadXml(node))
        return false;
    element->InitSymbolSize();
    AddElement(std::move(element));
    return true;
}

bool CTechnology::ReadElements(const plat::xml::Node& element)
{
    try {
        const plat::xml::Node list = element.FirstChildElement(kElementsTag);
        if (!list)
            return true;
        for (const plat::xml::Node wrapper : list.Children()) {
            if (!ReadWrappedElement(wrapper))
                return false;
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CTechnology::ReadElementList(const plat::xml::Node& element)
{
    try {
        for (const plat::xml::Node wrapper : element.Children()) {
            if (wrapper.BaseName() != kElementTag)
                continue;
            if (!ReadWrappedElement(wrapper))
                return false;
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CTechnology::WriteElements(const plat::xml::Node& element) const
{
    try {
        plat::xml::Document document = element.OwnerDocument();
        plat::xml::Node list = document.CreateElement(kElementsTag);
        for (int i = 0; i < m_elements.GetCount(); ++i) {
            const CLayoutElement* item = m_elements.GetAt(i);
            plat::xml::Node wrapper = document.CreateElement(kElementTag);
            if (!item->WriteXml(wrapper))
                return false;
            list.AppendChild(wrapper);
        }
        element.AppendChild(list);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

std::unique_ptr<CTechnology> CloneTechnology(const CTechnology& technology)
{
    std::unique_ptr<plat::Object> object = technology.GetRuntimeClass()->CreateObject();
    auto* copy = plat::DynamicDowncast<CTechnology>(object.get());
    if (!copy)
        return nullptr;
    object.release();
    std::unique_ptr<CTechnology> result(copy);
    *result = technology;
    return result;
}

// ------------------------------------------------------------------------------------------------
// CReversingTechnology

const plat::RuntimeClass* CReversingTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CReversingTechnology>("CReversingTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CReversingTechnology::CReversingTechnology() = default;

CReversingTechnology::CReversingTechnology(const CReversingTechnology& other) : CTechnology(other)
{
    m_passes.Copy(other.m_passes);
}

CReversingTechnology::~CReversingTechnology()
{
    m_passes.RemoveAll();
}

bool CReversingTechnology::IsEqual(const CTechnology& other) const
{
    const auto* reversing = plat::DynamicDowncast<CReversingTechnology>(&other);
    if (!reversing || !m_passes.IsEqual(reversing->m_passes))
        return false;
    return CTechnology::IsEqual(other);
}

void CReversingTechnology::Clear()
{
    CTechnology::Clear();
    m_passes.RemoveAll();
}

void CReversingTechnology::Copy(const CTechnology& other)
{
    if (this == &other)
        return;
    CTechnology::Copy(other);
    if (const auto* reversing = plat::DynamicDowncast<CReversingTechnology>(&other))
        m_passes.Copy(reversing->m_passes);
}

bool CReversingTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    m_passes.RemoveAll();
    try {
        const plat::xml::Node list = element.FirstChildElement(kPassesTag);
        if (!list)
            return false;
        for (const plat::xml::Node node : list.Children()) {
            std::unique_ptr<CTechnology> pass = CreatePassTechnology();
            if (!pass || node.BaseName() != pass->GetTypeName())
                continue;
            const std::optional<std::string> schema = node.Attribute(kSchemaAttribute);
            if (!schema)
                return false;
            pass->SetReadSchema(plat::TextToInt(*schema));
            if (!pass->LoadXml(node))
                return false;
            m_passes.Add(std::move(pass));
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CReversingTechnology::SaveXml(const plat::xml::Node& element) const
{
    if (!CTechnology::SaveXml(element))
        return false;
    try {
        plat::xml::Document document = element.OwnerDocument();
        plat::xml::Node list = document.CreateElement(kPassesTag);
        for (int i = 0; i < m_passes.GetCount(); ++i) {
            const CTechnology* pass = m_passes.GetAt(i);
            plat::xml::Node node = document.CreateElement(pass->GetTypeName());
            node.SetAttribute(kSchemaAttribute, plat::IntToText(pass->GetObjectSchema()));
            if (!pass->SaveXml(node))
                return false;
            list.AppendChild(node);
        }
        element.AppendChild(list);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

int CReversingTechnology::GetPassProperty(int) const
{
    return 0;
}

std::unique_ptr<CTechnology> CReversingTechnology::CreatePassTechnology() const
{
    return std::make_unique<CTechnology>();
}

CTechnology* CReversingTechnology::AddPass()
{
    std::unique_ptr<CTechnology> pass = CreatePassTechnology();
    CTechnology* raw = pass.get();
    m_passes.Add(std::move(pass));
    return raw;
}

CTechnology* CReversingTechnology::InsertPass(int index)
{
    return m_passes.InsertAt(index, CreatePassTechnology());
}
