// The XML form of a line element: an element named by its type name with the attributes "Name" and
// "ObjectSchema" and the four containers of its layout values, children, technologies and
// heat-transfer groups.

#include "model/LayoutElement.h"

#include "model/Technology.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/NumberText.h"
#include "thermal/HtcGroup.h"

namespace {

constexpr std::string_view kNameAttribute = "Name";
constexpr std::string_view kSchemaAttribute = "ObjectSchema";
constexpr std::string_view kNumberAttribute = "Number";
constexpr std::string_view kGroupTag = "GroupOfHtc";

constexpr int kMaxNodeDepth = CLayoutElement::kMaxNodeDepth;

int NodeDepth(const plat::xml::Node& node)
{
    int depth = 0;
    for (plat::xml::Node parent = node.Parent(); parent && depth <= kMaxNodeDepth; parent = parent.Parent())
        ++depth;
    return depth;
}

constexpr const char* kLayoutVariables = "LayoutVariables";
constexpr const char* kChildren = "Children";
constexpr const char* kTechnologies = "Technologies";
constexpr const char* kHtcConditions = "HtcConditions";

} // namespace

bool CLayoutElement::WriteXml(const plat::xml::Node& parent) const
{
    try {
        plat::xml::Document document = parent.OwnerDocument();
        const std::string type = GetTypeName();
        plat::xml::Node element = document.CreateElement(type);
        element.SetAttribute(kNameAttribute, m_name);
        element.SetAttribute(kSchemaAttribute, plat::IntToText(m_objectSchema));
        plat::xml::Node variables = document.CreateElement(type + kLayoutVariables);
        plat::xml::Node children = document.CreateElement(type + kChildren);
        plat::xml::Node technologies = document.CreateElement(type + kTechnologies);
        plat::xml::Node groups = document.CreateElement(type + kHtcConditions);

        if (!WriteLayoutVariables(variables) || !WriteChildren(children))
            return false;
        for (std::size_t j = 0; j < m_technologies.size(); ++j) {
            const CTechnology& technology = *m_technologies[j];
            plat::xml::Node node = document.CreateElement(technology.GetTypeName());
            node.SetAttribute(kNumberAttribute, plat::IntToText(static_cast<int>(j)));
            node.SetAttribute(kSchemaAttribute, plat::IntToText(technology.GetObjectSchema()));
            if (!technology.SaveXml(node))
                return false;
            technologies.AppendChild(node);
        }
        if (!WriteHtcGroups(groups))
            return false;

        element.AppendChild(variables);
        element.AppendChild(children);
        element.AppendChild(technologies);
        element.AppendChild(groups);
        parent.AppendChild(element);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CLayoutElement::WriteChildren(const plat::xml::Node& container) const
{
    // The roller conveyor rebuilds its rollers itself; they are not stored.
    const bool skipRollers = IsOfKind(ElementKind::Stelmor);
    for (const auto& child : m_children) {
        if (skipRollers && child->IsOfKind(ElementKind::Roller))
            continue;
        // A device that cannot write itself would be missing from the file.
        if (!child->WriteXml(container))
            return false;
    }
    return true;
}

bool CLayoutElement::ReadXml(const plat::xml::Node& element)
{
    if (!element)
        return false;
    try {
        if (NodeDepth(element) > kMaxNodeDepth)
            return false;
        const std::optional<std::string> name = element.Attribute(kNameAttribute);
        if (!name)
            return false;
        SetName(*name);
        const std::optional<std::string> schema = element.Attribute(kSchemaAttribute);
        if (!schema)
            return false;
        m_readSchema = plat::TextToInt(*schema);

        const std::string type = GetTypeName();
        for (const plat::xml::Node node : element.Children()) {
            const std::string tag = node.Name();
            if (tag == type + kLayoutVariables && !ReadLayoutVariables(node))
                return false;
            if (tag == type + kChildren && !ReadChildren(node))
                return false;
            if (tag == type + kHtcConditions && !ReadHtcGroups(node))
                return false;
            if (tag == type + kTechnologies && !ReadTechnologies(node))
                return false;
        }
    } catch (const plat::ComError&) {
        // A tree cut off in the middle must not pass for the whole file.
        return false;
    } catch (const std::exception&) {
        // A value out of its range or a count the memory cannot hold refuses the load.
        return false;
    }
    NormalizeVariants();
    return true;
}

bool CLayoutElement::ReadChildren(const plat::xml::Node& container)
{
    for (const plat::xml::Node node : container.Children()) {
        std::unique_ptr<CLayoutElement> child = CreateElement(node.Name());
        if (!child)
            continue;
        if (!child->ReadXml(node))
            return false;
        child->InitSymbolSize();
        AddChild(std::move(child));
    }
    return true;
}

bool CLayoutElement::ReadTechnologies(const plat::xml::Node& container)
{
    if (!container)
        return false;
    for (const plat::xml::Node node : container.Children()) {
        CTechnology* technology = CreateDefaultTechnology();
        if (!technology)
            return false;
        const std::optional<std::string> schema = node.Attribute(kSchemaAttribute);
        if (!schema)
            return false;
        technology->SetReadSchema(plat::TextToInt(*schema));
        if (!technology->LoadXml(node))
            return false;
        for (int i = 0; i < technology->GetElementCount(); ++i)
            technology->GetElement(i)->SetOwnerDevice(this);
    }
    return true;
}

bool CLayoutElement::ReadHtcGroups(const plat::xml::Node& container)
{
    if (!container)
        return false;
    for (const plat::xml::Node node : container.Children()) {
        CHtcGroup* group = CreateDefaultHtcGroup();
        if (!group || !group->ReadXml(node))
            return false;
    }
    return true;
}

bool CLayoutElement::WriteHtcGroups(const plat::xml::Node& container) const
{
    try {
        plat::xml::Document document = container.OwnerDocument();
        for (std::size_t i = 0; i < m_htcGroups.size(); ++i) {
            plat::xml::Node node = document.CreateElement(kGroupTag);
            node.SetAttribute(kNumberAttribute, plat::IntToText(static_cast<int>(i)));
            if (!m_htcGroups[i]->WriteXml(node))
                return false;
            container.AppendChild(node);
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CLayoutElement::ReadLayoutVariables(const plat::xml::Node& node)
{
    int symbol = 0;
    double scale = 0.0;
    // The symbol size scales every drawn coordinate; beyond this the drawing leaves int.
    constexpr double kMaxSymbolSize = 100.0;
    if (!ReadXmlInt("Symbol", symbol, node) || !ReadXmlNumber("SymbolSize", scale, node, 0.0, kMaxSymbolSize))
        return false;
    m_symbol = symbol;
    SetSymbolSize(scale);
    return true;
}

bool CLayoutElement::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlInt("Symbol", m_symbol, node) && WriteXmlDouble("SymbolSize", m_symbolScale, node);
}
