#include "conditions/ConditionManager.h"

#include "platform/core/ComError.h"

#include <functional>
#include <stdexcept>

using plat::xml::Document;
using plat::xml::Node;

namespace {

template <class Condition> void RemoveAt(ConditionList<Condition>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw std::invalid_argument("condition index out of range");
    list.erase(list.begin() + index);
}

// Every element of that name below root, in document order. The walk keeps no stack: the nesting
// comes from the file, however deep.
void CollectElements(const Node& root, const std::string& name, std::vector<Node>& found)
{
    Node node = root.FirstChild();
    while (node && !(node == root)) {
        if (node.IsElement() && node.Name() == name)
            found.push_back(node);
        if (Node child = node.IsElement() ? node.FirstChild() : Node()) {
            node = child;
            continue;
        }
        while (!(node == root) && !node.NextSibling())
            node = node.Parent();
        if (node == root)
            break;
        node = node.NextSibling();
    }
}

template <class Condition>
bool AppendConditions(ConditionList<Condition>& list, const std::vector<Node>& elements)
{
    for (const Node& element : elements) {
        bool ok = false;
        list.push_back(std::make_unique<Condition>(element, &ok));
        if (!ok)
            return false;
    }
    return true;
}

// The elements of that name anywhere in an "Assembly" document; false when it has no "Assembly".
bool SelectAnywhere(const Document& document, const std::string& name, std::vector<Node>& found)
{
    const Node root = document.DocumentElement();
    if (root.IsNull() || document.FindFirst("Assembly").IsNull())
        return false;
    if (root.Name() == name)
        found.push_back(root);
    CollectElements(root, name, found);
    return true;
}

template <class Condition> bool LoadAnywhere(ConditionList<Condition>& list, const Document& document, const char* name)
{
    try {
        std::vector<Node> elements;
        if (!SelectAnywhere(document, name, elements))
            return false;
        return AppendConditions(list, elements);
    } catch (const plat::ComError&) {
        return false;
    }
}

template <class Condition>
bool SaveList(const ConditionList<Condition>& list, const std::string& path, const std::string& storedPath,
              std::string* failedCondition)
{
    try {
        Document document;
        if (!CConditionManager::BuildAssembly(list, document, failedCondition))
            return false;
        return document.Save(path.empty() ? storedPath : path);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool LoadFile(const std::string& path, const std::function<bool(const Document&)>& load)
{
    Document document;
    if (!document.Load(path))
        return false;
    return load(document);
}

} // namespace

CConditionManager& CConditionManager::operator=(const CConditionManager& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CConditionManager::~CConditionManager()
{
    DeleteAllConditions(Contacts);
    DeleteAllConditions(Motions);
    DeleteAllConditions(Heats);
    DeleteAllConditions(PressureTensions);
}

void CConditionManager::CopyFrom(const CConditionManager& other)
{
    if (this == &other)
        return;
    CopyMotionList(Motions, other.Motions);
    CopyContactList(Contacts, other.Contacts);
    CopyPressureTensionList(PressureTensions, other.PressureTensions);
    CopyConditionList(Heats, other.Heats);
    MotionsPath = other.MotionsPath;
    ContactsPath = other.ContactsPath;
    PressureTensionsPath = other.PressureTensionsPath;
    HeatsPath = other.HeatsPath;
}

void CConditionManager::RemoveMotionAt(int index) { RemoveAt(Motions, index); }
void CConditionManager::RemoveContactAt(int index) { RemoveAt(Contacts, index); }
void CConditionManager::RemovePressureTensionAt(int index) { RemoveAt(PressureTensions, index); }
void CConditionManager::RemoveHeatAt(int index) { RemoveAt(Heats, index); }

bool CConditionManager::LoadMotions(const Document& document) { return LoadAnywhere(Motions, document, "Motion"); }
bool CConditionManager::LoadContacts(const Document& document) { return LoadAnywhere(Contacts, document, "Contact"); }
bool CConditionManager::LoadPressureTensions(const Document& document)
{
    return LoadAnywhere(PressureTensions, document, "PressureTension");
}

bool CConditionManager::LoadHeats(const Document& document)
{
    try {
        if (document.DocumentElement().IsNull())
            return false;
        const Node assembly = document.FindFirst("Assembly");
        if (assembly.IsNull())
            return false;
        std::vector<Node> elements;
        for (Node child : assembly.Children()) {
            if (child.IsElement() && child.Name() == "Heat")
                elements.push_back(child);
        }
        return AppendConditions(Heats, elements);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CConditionManager::LoadMotions(const std::string& path)
{
    return LoadFile(path, [this](const Document& d) { return LoadMotions(d); });
}

bool CConditionManager::LoadContacts(const std::string& path)
{
    return LoadFile(path, [this](const Document& d) { return LoadContacts(d); });
}

bool CConditionManager::LoadPressureTensions(const std::string& path)
{
    return LoadFile(path, [this](const Document& d) { return LoadPressureTensions(d); });
}

bool CConditionManager::LoadHeats(const std::string& path)
{
    return LoadFile(path, [this](const Document& d) { return LoadHeats(d); });
}

bool CConditionManager::SaveMotions(const std::string& path, std::string* failedCondition) const
{
    return SaveList(Motions, path, MotionsPath, failedCondition);
}

bool CConditionManager::SaveContacts(const std::string& path, std::string* failedCondition) const
{
    return SaveList(Contacts, path, ContactsPath, failedCondition);
}

bool CConditionManager::SavePressureTensions(const std::string& path, std::string* failedCondition) const
{
    return SaveList(PressureTensions, path, PressureTensionsPath, failedCondition);
}

bool CConditionManager::SaveHeats(const std::string& path, std::string* failedCondition) const
{
    return SaveList(Heats, path, HeatsPath, failedCondition);
}
