#include "model/LayoutElement.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutHtcGroup.h"
#include "model/MeasuringPoint.h"
#include "model/MessageText.h"
#include "model/Technology.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/MessageBox.h"
#include "settings/RegistrySettings.h"
#include "thermal/HtcGroup.h"

#include <algorithm>
#include <stdexcept>

namespace {

// String ids.
constexpr unsigned kUnknownElementId = 28;
constexpr unsigned kUnknownHtcNameId = 709;
constexpr unsigned kMissingHtcFileId = 557;

constexpr const char* kCopyPrefix = "Copyof";

template <class T> T* ItemAt(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

int IndexIn(const std::vector<std::unique_ptr<CLayoutElement>>& list, const CLayoutElement* element,
            int hint = -1)
{
    if (!element)
        return -1;
    if (hint >= 0 && static_cast<std::size_t>(hint) < list.size() && list[static_cast<std::size_t>(hint)].get() == element)
        return hint;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == element)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

bool ElementClass::Matches(const CLayoutElement* element) const
{
    if (!element || IsNull())
        return false;
    if (m_hasKind)
        return element->IsOfKind(m_kind);
    return element->IsKindOf(m_class);
}

// ------------------------------------------------------------------------------------------------
// Construction, copy and comparison

const plat::RuntimeClass* CLayoutElement::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayoutElement>("CLayoutElement", 0xFFFF, plat::Object::Class());
    return &cls;
}

CLayoutElement::CLayoutElement(CLayoutElement* parent)
{
    CLayoutElement::SetDefaults();
    m_parent = parent;
}

CLayoutElement::CLayoutElement(const CLayoutElement& other) : plat::Object()
{
    CLayoutElement::SetDefaults();
    CLayoutElement::CopyFrom(other);
}

CLayoutElement::~CLayoutElement()
{
    CLayoutElement::DeleteAll();
}

CLayoutElement& CLayoutElement::operator=(const CLayoutElement& other)
{
    if (this == &other)
        return *this;
    // The element stays in its own place in the tree: a copy of a device elsewhere in the line
    // must not take over that device's parent.
    CLayoutElement* parent = m_parent;
    CLayoutElement* owner = m_ownerDevice;
    DeleteAll();
    CopyFrom(other);
    m_parent = parent;
    m_ownerDevice = owner;
    return *this;
}

void CLayoutElement::SetDefaults()
{
    // The parent and owner links are the tree's, not values: an element reset to its defaults
    // stays where it is.

    m_name.clear();
    m_readSchema = 0;
    m_objectSchema = 0;
    m_speedLock = 0;
    m_reversed = 0;
    m_y = 0;
    m_x = 0;
    m_rowSpacing = 0;
    m_topMargin = 0;
    m_bottomMargin = 0;
    m_leftMargin = 0;
    m_rightMargin = 0;
    m_symbolExtras = {};
    m_symbolScale = 1.0;
    m_symbol = 0;
    m_selected = 0;
    m_currentTechnology = -1;
    m_currentHtcGroup = -1;
}

void CLayoutElement::DeleteAll()
{
    // The rows point into the children, so they go first.
    m_rows.clear();
    m_children.clear();
    m_technologies.clear();
    m_htcGroups.clear();
}

void CLayoutElement::CopyFrom(const CLayoutElement& other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    m_symbol = other.m_symbol;
    m_rowSpacing = other.m_rowSpacing;
    m_parent = other.m_parent;
    m_symbolScale = other.m_symbolScale;
    m_topMargin = other.m_topMargin;
    m_leftMargin = other.m_leftMargin;
    m_rightMargin = other.m_rightMargin;
    m_bottomMargin = other.m_bottomMargin;
    m_symbolExtras = other.m_symbolExtras;
    m_selected = other.m_selected;
    m_currentTechnology = other.m_currentTechnology;
    m_currentHtcGroup = other.m_currentHtcGroup;
    m_speedLock = other.m_speedLock;
    m_reversed = other.m_reversed;
    m_readSchema = other.m_readSchema;
    m_objectSchema = other.m_objectSchema;
    m_ownerDevice = other.m_ownerDevice;

    for (const auto& technology : other.m_technologies)
        AddTechnologyCopy(*technology);
    for (const auto& group : other.m_htcGroups)
        AddHtcGroupCopy(*group);
    for (const auto& child : other.m_children) {
        if (std::unique_ptr<CLayoutElement> copy = CloneElement(*child))
            AddChild(std::move(copy));
    }
}

bool CLayoutElement::IsEqual(const CLayoutElement& other) const
{
    if (m_children.size() != other.m_children.size())
        return false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const CLayoutElement& mine = *m_children[i];
        const CLayoutElement& theirs = *other.m_children[i];
        if (mine.GetRuntimeClass() != theirs.GetRuntimeClass() || !mine.IsEqual(theirs))
            return false;
    }
    if (m_name != other.m_name || m_symbol != other.m_symbol || m_rowSpacing != other.m_rowSpacing ||
        DoublesDiffer(m_symbolScale, other.m_symbolScale) || m_topMargin != other.m_topMargin ||
        m_leftMargin != other.m_leftMargin || m_rightMargin != other.m_rightMargin ||
        m_bottomMargin != other.m_bottomMargin || m_symbolExtras != other.m_symbolExtras)
        return false;
    if (m_technologies.size() != other.m_technologies.size() ||
        m_htcGroups.size() != other.m_htcGroups.size())
        return false;
    for (std::size_t i = 0; i < m_technologies.size(); ++i) {
        if (*m_technologies[i] != *other.m_technologies[i])
            return false;
    }
    for (std::size_t i = 0; i < m_htcGroups.size(); ++i) {
        if (*m_htcGroups[i] != *other.m_htcGroups[i])
            return false;
    }
    return true;
}

std::unique_ptr<CLayoutElement> CloneElement(const CLayoutElement& element)
{
    std::unique_ptr<plat::Object> object = element.GetRuntimeClass()->CreateObject();
    auto* copy = plat::DynamicDowncast<CLayoutElement>(object.get());
    if (!copy)
        return nullptr;
    object.release();
    std::unique_ptr<CLayoutElement> result(copy);
    result->CopyFrom(element);
    return result;
}

// ------------------------------------------------------------------------------------------------
// Calculation steps and simple virtual answers

int CLayoutElement::RegisterSegments(CStock&)
{
    return 0;
}

int CLayoutElement::CalculateTemperatures(CStock&)
{
    return 0;
}

int CLayoutElement::FinishCalculation(CStock&)
{
    return 0;
}

bool CLayoutElement::RecalculateTechnology()
{
    return true;
}

void CLayoutElement::AddDefaultChildren() {}

bool CLayoutElement::ShowsChildNames() const
{
    return false;
}

std::unique_ptr<CLayoutElement> CLayoutElement::CreateElement(const std::string& typeName)
{
    return CreateElementOfType(typeName, this);
}

std::string CLayoutElement::GetHtcName() const
{
    return GetStringNoSpaces(kUnknownHtcNameId);
}

std::string CLayoutElement::GetTypeName() const
{
    return GetStringNoSpaces(kUnknownElementId);
}

void CLayoutElement::InitSymbolSize()
{
    for (CLayoutElement* item : BuildItems())
        item->InitSymbolSize();
}

bool CLayoutElement::IsSelectable() const
{
    return !IsInInactiveBranch(this);
}

bool CLayoutElement::CanBeDeleted() const
{
    return true;
}

void CLayoutElement::SetName(const std::string& name)
{
    m_name = name;
}

std::string CLayoutElement::GetName() const
{
    return m_name;
}

void CLayoutElement::Validate(CInfoLayoutArray& list)
{
    // The element's own order: a child intermediate switch validates its active stream itself.
    for (CLayoutElement* child = GetFirstChild(); child; child = GetChildAfter(child))
        child->Validate(list);
}

double CLayoutElement::GetLength() const
{
    return 0.0;
}

// ------------------------------------------------------------------------------------------------
// Editors

int CLayoutElement::EditLayoutParameters(QWidget*)
{
    return 1;
}

int CLayoutElement::EditTechnologyParameters(QWidget*)
{
    return 1;
}

int CLayoutElement::EditHtcGroup(QWidget* parent)
{
    CHtcGroup* group = GetCurrentHtcGroup();
    return group ? group->Edit(GetName(), parent) : 0;
}

int CLayoutElement::EditHtcGroupAndSave(QWidget* parent)
{
    CHtcGroup* group = GetCurrentHtcGroup();
    return group ? group->EditGroupAndSave(parent) : 0;
}

int CLayoutElement::EditCompoundLayoutParameters(QWidget*)
{
    return 1;
}

int CLayoutElement::EditCompoundTechnologyParameters(QWidget*)
{
    return 1;
}

int CLayoutElement::EditMeasuringPoints(QWidget* parent)
{
    return EditDistanceMeasuringPoints(this, 0, parent);
}

CLayoutElement::MeasuringPointsEditor& CLayoutElement::PointsEditor()
{
    static MeasuringPointsEditor editor;
    return editor;
}

void CLayoutElement::SetMeasuringPointsEditor(MeasuringPointsEditor editor)
{
    PointsEditor() = std::move(editor);
}

// ------------------------------------------------------------------------------------------------
// Device and root queries

bool CLayoutElement::IsOfKind(ElementKind) const
{
    return false;
}

bool CLayoutElement::IsRolling() const
{
    if (IsOfKind(ElementKind::RollGap)) {
        const CTechnology* technology =
            GetCurrentTechnologyOfKind(TechnologyKind::ContinuousRollGapTechnology);
        int on = 0;
        return technology && technology->GetIntValue("RollGapSwitch", on) && on != 0;
    }
    if (IsOfKind(ElementKind::ReversingRollgap)) {
        const auto* passes = plat::DynamicDowncast<CReversingTechnology>(GetCurrentTechnology());
        if (!passes)
            return false;
        for (int i = 0; i < passes->GetPasses().GetCount(); ++i) {
            if (passes->GetPassProperty(i) != 0)
                return true;
        }
    }
    return false;
}

CLayoutElement* CLayoutElement::GetRollGap() const
{
    if (!IsOfKind(ElementKind::StandBase))
        return nullptr;
    for (const auto& child : m_children) {
        if (child->IsOfKind(ElementKind::RollGapBase))
            return child.get();
    }
    return nullptr;
}

int CLayoutElement::GetId() const
{
    return -1;
}

void CLayoutElement::SetId(int) {}

int CLayoutElement::GetLink() const
{
    return -1;
}

void CLayoutElement::SetLink(int) {}

void CLayoutElement::SetMasterColor(COLORREF) {}

COLORREF CLayoutElement::GetMainLineColor() const
{
    return RGB(255, 0, 0);
}

COLORREF CLayoutElement::GetBypassLineColor() const
{
    return RGB(255, 0, 0);
}

void CLayoutElement::SetMainLineColor(COLORREF) {}

void CLayoutElement::SetBypassLineColor(COLORREF) {}

bool CLayoutElement::IsInActiveBranch(const CLayoutElement*) const
{
    return false;
}

double CLayoutElement::GetOwnRollerLength() const
{
    return 0.0;
}

void CLayoutElement::SetOwnRollerLength(double) {}

double CLayoutElement::GetStockArea(const CLayoutElement&, bool, bool) const
{
    return -1.0;
}

double CLayoutElement::GetStockLengthAt(const CLayoutElement&, bool) const
{
    return 0.0;
}

CSlabDbRecord* CLayoutElement::GetSlabRecord() const
{
    return nullptr;
}

int CLayoutElement::GetLayoutType() const
{
    return -1;
}

// ------------------------------------------------------------------------------------------------
// Navigation

CLayoutElement* CLayoutElement::GetNext() const
{
    return m_parent ? m_parent->GetChildAfter(this) : nullptr;
}

CLayoutElement* CLayoutElement::GetPrevious() const
{
    for (const CLayoutElement* element = this; element->m_parent; element = element->m_parent) {
        if (CLayoutElement* previous = element->m_parent->GetChildBefore(element))
            return previous;
    }
    return nullptr;
}

CLayoutElement* CLayoutElement::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front().get();
}

CLayoutElement* CLayoutElement::GetLastChild() const
{
    return m_children.empty() ? nullptr : m_children.back().get();
}

int CLayoutElement::FindChildIndex(const CLayoutElement* child) const
{
    if (!child)
        return -1;
    const int index = IndexIn(m_children, child, child->m_siblingIndex);
    if (index >= 0)
        child->m_siblingIndex = index;
    return index;
}

CLayoutElement* CLayoutElement::GetChildAfter(const CLayoutElement* child) const
{
    const int index = FindChildIndex(child);
    return index < 0 ? nullptr : GetChild(index + 1);
}

CLayoutElement* CLayoutElement::GetChildBefore(const CLayoutElement* child) const
{
    const int index = FindChildIndex(child);
    return index < 0 ? nullptr : GetChild(index - 1);
}

CLayoutElement* CLayoutElement::GetFirstSiblingOf(const CLayoutElement* child) const
{
    return IndexIn(m_children, child) < 0 ? nullptr : GetFirstChild();
}

// ------------------------------------------------------------------------------------------------
// Tree

CLayoutElement* CLayoutElement::GetChild(int index) const
{
    return ItemAt(m_children, index);
}

CLayoutElement* CLayoutElement::AddChild(std::unique_ptr<CLayoutElement> element)
{
    return InsertChild(GetChildCount(), std::move(element));
}

CLayoutElement* CLayoutElement::InsertChild(int index, std::unique_ptr<CLayoutElement> element)
{
    if (index < 0 || index > GetChildCount())
        throw std::invalid_argument("child index outside the children");
    // Measuring points live in technologies, never among the children.
    if (!element || element->IsOfKind(ElementKind::MeasuringPointBase))
        return nullptr;
    element->m_parent = this;
    CLayoutElement* raw = element.get();
    m_children.insert(m_children.begin() + index, std::move(element));
    return raw;
}

CLayoutElement* CLayoutElement::InsertChildWithVariants(int index, std::unique_ptr<CLayoutElement> element)
{
    CLayoutElement* child = InsertChild(index, std::move(element));
    if (!child)
        return nullptr;
    child->EnsureTechnologyCount(GetTechnologyCount());
    child->EnsureHtcGroupCount(GetHtcGroupCount());
    child->SetCurrentTechnology(GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(GetCurrentHtcGroupIndex());
    return child;
}

void CLayoutElement::RemoveChild(const CLayoutElement* element)
{
    const int index = IndexIn(m_children, element);
    if (index >= 0)
        RemoveChildAt(index);
}

void CLayoutElement::RemoveChildAt(int index)
{
    if (index < 0 || index >= GetChildCount())
        throw std::invalid_argument("child index outside the children");
    m_rows.clear();
    // Out of the array first, then deleted: the destructor may look at the tree.
    std::unique_ptr<CLayoutElement> child = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
}

int CLayoutElement::IndexOfChild(const CLayoutElement* element, bool byClass) const
{
    const int index = FindChildIndex(element);
    if (index < 0 || !byClass)
        return index;
    const std::string& name = element->GetRuntimeClass()->name;
    int ordinal = 0;
    for (int i = 0; i < index; ++i) {
        if (m_children[static_cast<std::size_t>(i)]->GetRuntimeClass()->name == name)
            ++ordinal;
    }
    return ordinal;
}

int CLayoutElement::CountChildrenOfClass(const ElementClass& cls) const
{
    if (cls.IsNull())
        return GetChildCount();
    int count = 0;
    for (const auto& child : m_children) {
        if (cls.Matches(child.get()))
            ++count;
    }
    return count;
}

CLayoutElement* CLayoutElement::FindAncestor(const ElementClass& cls) const
{
    for (const CLayoutElement* element = this; element; element = element->m_parent) {
        if (cls.Matches(element))
            return const_cast<CLayoutElement*>(element);
    }
    return nullptr;
}

CLayoutElement* CLayoutElement::FindDescendantOfClass(const ElementClass& cls) const
{
    if (cls.Matches(this))
        return const_cast<CLayoutElement*>(this);
    for (const auto& child : m_children) {
        if (CLayoutElement* found = child->FindDescendantOfClass(cls))
            return found;
    }
    return nullptr;
}

void CLayoutElement::CollectOfClass(const ElementClass& cls, std::vector<CLayoutElement*>& list) const
{
    if (cls.IsNull())
        return;
    if (cls.Matches(this))
        list.push_back(const_cast<CLayoutElement*>(this));
    for (const auto& child : m_children)
        child->CollectOfClass(cls, list);
}

CLayoutElement* CLayoutElement::FindRoller() const
{
    if (IsOfKind(ElementKind::Roller))
        return const_cast<CLayoutElement*>(this);
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (CLayoutElement* roller = (*it)->FindRoller())
            return roller;
    }
    return nullptr;
}

int CLayoutElement::GetStandNumber(const CLayoutElement* stand) const
{
    int number = 0;
    for (const auto& group : m_children) {
        if (!group->IsOfKind(ElementKind::StandGroupBase))
            continue;
        for (const auto& child : group->m_children) {
            if (!child->IsOfKind(ElementKind::StandBase))
                continue;
            ++number;
            if (child.get() == stand)
                return number;
        }
    }
    return -1;
}

std::vector<CLayoutElement*> CLayoutElement::BuildItems() const
{
    std::vector<CLayoutElement*> items;
    for (const auto& child : m_children) {
        items.push_back(child.get());
        if (const CTechnology* technology = child->GetCurrentTechnology()) {
            for (int i = 0; i < technology->GetElementCount(); ++i)
                items.push_back(technology->GetElement(i));
        }
    }
    return items;
}

int CLayoutElement::GetItemCount() const
{
    return static_cast<int>(BuildItems().size());
}

CLayoutElement* CLayoutElement::GetItem(int index) const
{
    if (index < 1)
        return GetFirstChild();
    const std::vector<CLayoutElement*> items = BuildItems();
    if (index >= static_cast<int>(items.size()))
        throw std::invalid_argument("item index beyond the last item");
    return items[static_cast<std::size_t>(index)];
}

CLayoutElement* CLayoutElement::FindItemOfClass(const ElementClass& cls, int start) const
{
    if (cls.IsNull())
        return nullptr;
    const std::vector<CLayoutElement*> items = BuildItems();
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < items.size(); ++i) {
        if (cls.Matches(items[i]))
            return items[i];
    }
    return nullptr;
}

CLayoutElement* CLayoutElement::FindLastItemOfClass(const ElementClass& cls, int start) const
{
    if (cls.IsNull())
        return nullptr;
    const std::vector<CLayoutElement*> items = BuildItems();
    const int count = static_cast<int>(items.size());
    if (start >= count)
        return nullptr;
    for (int i = start < 0 ? count - 1 : start; i >= 0; --i) {
        if (cls.Matches(items[static_cast<std::size_t>(i)]))
            return items[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

CLayoutElement* CLayoutElement::FindSelected() const
{
    if (m_selected)
        return const_cast<CLayoutElement*>(this);
    for (CLayoutElement* item : BuildItems()) {
        if (CLayoutElement* selected = item->FindSelected())
            return selected;
    }
    return nullptr;
}

int CLayoutElement::GetSelectedChildIndex() const
{
    for (const auto& child : m_children) {
        const int index = child->GetSelectedChildIndex();
        if (index >= 0)
            return index;
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_selected)
            return static_cast<int>(i);
    }
    return -1;
}

void CLayoutElement::SetMargins(int left, int top, int right, int bottom)
{
    m_leftMargin = left;
    m_topMargin = top;
    m_rightMargin = right;
    m_bottomMargin = bottom;
}

void CLayoutElement::SetSymbolSize(double scale)
{
    m_symbolScale = scale;
    for (CLayoutElement* item : BuildItems())
        item->SetSymbolSize(scale);
}

// ------------------------------------------------------------------------------------------------
// Technology variants

CTechnology* CLayoutElement::CreateDefaultTechnology()
{
    auto technology = std::make_unique<CTechnology>();
    CTechnology* raw = technology.get();
    AddTechnology(std::move(technology));
    SetCurrentTechnology(GetTechnologyCount() - 1);
    return raw;
}

void CLayoutElement::AddTechnology(std::unique_ptr<CTechnology> technology)
{
    if (technology)
        m_technologies.push_back(std::move(technology));
}

CTechnology* CLayoutElement::GetTechnology(int index) const
{
    return ItemAt(m_technologies, index);
}

CTechnology* CLayoutElement::GetCurrentTechnology() const
{
    return GetTechnology(m_currentTechnology);
}

CTechnology* CLayoutElement::GetCurrentTechnologyOfKind(TechnologyKind kind) const
{
    CTechnology* technology = GetCurrentTechnology();
    return technology && technology->IsOfKind(kind) ? technology : nullptr;
}

void CLayoutElement::SetCurrentTechnology(int index)
{
    m_currentTechnology = index;
    for (const auto& child : m_children)
        child->SetCurrentTechnology(index);
}

void CLayoutElement::AddTechnologyCopy(const CTechnology& technology)
{
    std::unique_ptr<CTechnology> copy = CloneTechnology(technology);
    if (!copy)
        return;
    for (int i = 0; i < copy->GetElementCount(); ++i)
        copy->GetElement(i)->SetOwnerDevice(this);
    AddTechnology(std::move(copy));
}

void CLayoutElement::AppendDefaultTechnologyKeepingCurrent()
{
    const int current = m_currentTechnology;
    CreateDefaultTechnology();
    SetCurrentTechnology(current);
}

void CLayoutElement::DuplicateCurrentTechnology()
{
    for (const auto& child : m_children)
        child->DuplicateCurrentTechnology();
    const CTechnology* current = GetCurrentTechnology();
    if (!current) {
        // Keeps the counts equal over the tree.
        AppendDefaultTechnologyKeepingCurrent();
        return;
    }
    const int count = GetTechnologyCount();
    AddTechnologyCopy(*current);
    if (GetTechnologyCount() == count) {
        AppendDefaultTechnologyKeepingCurrent();
        return;
    }
    if (current->IsOfKind(TechnologyKind::LayoutTechnology)) {
        CTechnology* copy = GetTechnology(GetTechnologyCount() - 1);
        SetCurrentTechnology(GetTechnologyCount() - 1);
        copy->SetName(MakeCopyName(current->GetName()));
    }
}

bool CLayoutElement::HasTechnologyInEveryCounterpart(const CLayoutElement& other, int index) const
{
    if (!other.GetTechnology(index) || other.m_children.size() != m_children.size())
        return false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->HasTechnologyInEveryCounterpart(*other.m_children[i], index))
            return false;
    }
    return true;
}

void CLayoutElement::CopyTechnologyFromUnchecked(const CLayoutElement& other, int index)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->CopyTechnologyFromUnchecked(*other.m_children[i], index);
    AddTechnologyCopy(*other.GetTechnology(index));
}

bool CLayoutElement::CopyTechnologyFrom(const CLayoutElement& other, int index)
{
    // Checked first, so that a tree of another shape never leaves the counts unequal.
    if (&other == this || !HasTechnologyInEveryCounterpart(other, index))
        return false;
    CopyTechnologyFromUnchecked(other, index);
    return true;
}

void CLayoutElement::ReplaceTechnologyFromUnchecked(const CLayoutElement& other, int otherIndex, int index)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->ReplaceTechnologyFromUnchecked(*other.m_children[i], otherIndex, index);
    const int count = GetTechnologyCount();
    if (index >= count)
        return;
    AddTechnologyCopy(*other.GetTechnology(otherIndex));
    if (GetTechnologyCount() == count)
        return;
    m_technologies[static_cast<std::size_t>(index)] = std::move(m_technologies.back());
    m_technologies.pop_back();
}

bool CLayoutElement::ReplaceTechnologyFrom(const CLayoutElement& other, int otherIndex, int index)
{
    if (&other == this || index < 0 || index >= GetTechnologyCount() ||
        !HasTechnologyInEveryCounterpart(other, otherIndex))
        return false;
    ReplaceTechnologyFromUnchecked(other, otherIndex, index);
    return true;
}

void CLayoutElement::RemoveTechnologyAt(int index)
{
    for (const auto& child : m_children)
        child->RemoveTechnologyAt(index);
    if (index < 0 || index >= GetTechnologyCount())
        return;
    m_technologies.erase(m_technologies.begin() + index);
    // The current index never points past the technologies.
    m_currentTechnology = std::min(m_currentTechnology, GetTechnologyCount() - 1);
}

void CLayoutElement::RemoveCurrentTechnology()
{
    for (const auto& child : m_children)
        child->RemoveCurrentTechnology();
    const int index = m_currentTechnology;
    if (index < 0 || index >= GetTechnologyCount())
        return;
    m_technologies.erase(m_technologies.begin() + index);
    if (index == GetTechnologyCount())
        SetCurrentTechnology(index - 1);
}

void CLayoutElement::EnsureTechnologyCount(int count)
{
    for (const auto& child : m_children)
        child->EnsureTechnologyCount(count);
    while (GetTechnologyCount() < count) {
        const CTechnology* remembered = GetCurrentTechnology();
        const CLayoutElement* pattern = remembered ? remembered->GetElement(0) : nullptr;
        const plat::RuntimeClass* patternClass = pattern ? pattern->GetRuntimeClass() : nullptr;
        const int before = GetTechnologyCount();
        CTechnology* created = CreateDefaultTechnology();
        if (!created || GetTechnologyCount() == before)
            break;
        if (!patternClass)
            continue;
        std::unique_ptr<plat::Object> object = patternClass->CreateObject();
        if (auto* point = plat::DynamicDowncast<CLayoutElement>(object.get())) {
            object.release();
            std::unique_ptr<CLayoutElement> element(point);
            element->InitSymbolSize();
            element->SetOwnerDevice(this);
            created->AddElement(std::move(element));
        }
    }
}

void CLayoutElement::GetMaxTechnologyCount(int& count) const
{
    count = std::max(count, GetTechnologyCount());
    for (const auto& child : m_children)
        child->GetMaxTechnologyCount(count);
}

std::string CLayoutElement::MakeCopyName(const std::string& name) const
{
    std::string copyName = kCopyPrefix + name;
    auto taken = [this](const std::string& candidate) {
        for (const auto& technology : m_technologies) {
            if (technology->GetName() == candidate)
                return true;
        }
        return false;
    };
    while (taken(copyName))
        copyName = kCopyPrefix + copyName;
    return copyName;
}

// ------------------------------------------------------------------------------------------------
// Heat-transfer sets

CHtcGroup* CLayoutElement::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroup>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

void CLayoutElement::AddHtcGroup(std::unique_ptr<CHtcGroup> group)
{
    if (group)
        m_htcGroups.push_back(std::move(group));
}

CHtcGroup* CLayoutElement::GetHtcGroup(int index) const
{
    return ItemAt(m_htcGroups, index);
}

CHtcGroup* CLayoutElement::GetCurrentHtcGroup() const
{
    return GetHtcGroup(m_currentHtcGroup);
}

void CLayoutElement::SetCurrentHtcGroup(int index)
{
    m_currentHtcGroup = index;
    for (const auto& child : m_children)
        child->SetCurrentHtcGroup(index);
}

void CLayoutElement::AddHtcGroupCopy(const CHtcGroup& group)
{
    AddHtcGroup(group.Clone());
}

void CLayoutElement::AppendDefaultHtcGroupKeepingCurrent()
{
    const int current = m_currentHtcGroup;
    CreateDefaultHtcGroup();
    SetCurrentHtcGroup(current);
}

std::string CLayoutElement::MakeHtcCopyName(const std::string& name) const
{
    // The sets are chosen by name, so a copy must not repeat the name of another set.
    std::string copyName = kCopyPrefix + name;
    auto taken = [this](const std::string& candidate) {
        for (const auto& group : m_htcGroups) {
            const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(group.get());
            if (set && set->Name == candidate)
                return true;
        }
        return false;
    };
    while (taken(copyName))
        copyName = kCopyPrefix + copyName;
    return copyName;
}

void CLayoutElement::DuplicateCurrentHtcGroup()
{
    for (const auto& child : m_children)
        child->DuplicateCurrentHtcGroup();
    const CHtcGroup* current = GetCurrentHtcGroup();
    if (!current) {
        AppendDefaultHtcGroupKeepingCurrent();
        return;
    }
    AddHtcGroupCopy(*current);
    if (const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(current)) {
        auto* copy = static_cast<CLayoutHtcGroup*>(GetHtcGroup(GetHtcGroupCount() - 1));
        copy->Name = MakeHtcCopyName(set->Name);
        SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    }
}

bool CLayoutElement::HasHtcGroupInEveryCounterpart(const CLayoutElement& other, int index) const
{
    if (!other.GetHtcGroup(index) || other.m_children.size() != m_children.size())
        return false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->HasHtcGroupInEveryCounterpart(*other.m_children[i], index))
            return false;
    }
    return true;
}

void CLayoutElement::CopyHtcGroupFromUnchecked(const CLayoutElement& other, int index)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->CopyHtcGroupFromUnchecked(*other.m_children[i], index);
    AddHtcGroupCopy(*other.GetHtcGroup(index));
}

bool CLayoutElement::CopyHtcGroupFrom(const CLayoutElement& other, int index)
{
    if (&other == this || !HasHtcGroupInEveryCounterpart(other, index))
        return false;
    CopyHtcGroupFromUnchecked(other, index);
    return true;
}

void CLayoutElement::ReplaceHtcGroupFromUnchecked(const CLayoutElement& other, int otherIndex, int index)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->ReplaceHtcGroupFromUnchecked(*other.m_children[i], otherIndex, index);
    const int count = GetHtcGroupCount();
    if (index >= count)
        return;
    AddHtcGroupCopy(*other.GetHtcGroup(otherIndex));
    if (GetHtcGroupCount() == count)
        return;
    m_htcGroups[static_cast<std::size_t>(index)] = std::move(m_htcGroups.back());
    m_htcGroups.pop_back();
}

bool CLayoutElement::ReplaceHtcGroupFrom(const CLayoutElement& other, int otherIndex, int index)
{
    if (&other == this || index < 0 || index >= GetHtcGroupCount() ||
        !HasHtcGroupInEveryCounterpart(other, otherIndex))
        return false;
    ReplaceHtcGroupFromUnchecked(other, otherIndex, index);
    return true;
}

void CLayoutElement::RemoveHtcGroupAt(int index)
{
    for (const auto& child : m_children)
        child->RemoveHtcGroupAt(index);
    if (index < 0 || index >= GetHtcGroupCount())
        return;
    m_htcGroups.erase(m_htcGroups.begin() + index);
    m_currentHtcGroup = std::min(m_currentHtcGroup, GetHtcGroupCount() - 1);
}

void CLayoutElement::RemoveCurrentHtcGroup()
{
    for (const auto& child : m_children)
        child->RemoveCurrentHtcGroup();
    const int index = m_currentHtcGroup;
    if (index < 0 || index >= GetHtcGroupCount())
        return;
    m_htcGroups.erase(m_htcGroups.begin() + index);
    if (index == GetHtcGroupCount())
        SetCurrentHtcGroup(index - 1);
}

void CLayoutElement::EnsureHtcGroupCount(int count)
{
    for (const auto& child : m_children)
        child->EnsureHtcGroupCount(count);
    while (GetHtcGroupCount() < count) {
        const int before = GetHtcGroupCount();
        if (!CreateDefaultHtcGroup() || GetHtcGroupCount() == before)
            break;
    }
}

void CLayoutElement::GetMaxHtcGroupCount(int& count) const
{
    count = std::max(count, GetHtcGroupCount());
    for (const auto& child : m_children)
        child->GetMaxHtcGroupCount(count);
}

bool CLayoutElement::LoadHtcGroupFile(const std::string& folder, const std::string& suffix)
{
    CHtcGroup* group = GetCurrentHtcGroup();
    if (group && group->GetCollectionCount() == 0) {
        if (!group->LoadFromFile(CombinePath(folder, GetHtcName() + suffix))) {
            plat::MessageBox(LoadMessage(kMissingHtcFileId, GetName()), MB_OK);
            return false;
        }
    }
    for (const auto& child : m_children) {
        if (!child->LoadHtcGroupFile(folder, suffix))
            return false;
    }
    return true;
}

void CLayoutElement::NormalizeVariants()
{
    auto currentIndex = [](int current, int count) {
        if (current == -1 || (current >= 0 && current < count))
            return current;
        return count - 1;
    };
    int technologies = 0;
    GetMaxTechnologyCount(technologies);
    const int technology = currentIndex(m_currentTechnology, technologies);
    EnsureTechnologyCount(technologies);
    SetCurrentTechnology(technology);

    int groups = 0;
    GetMaxHtcGroupCount(groups);
    const int group = currentIndex(m_currentHtcGroup, groups);
    EnsureHtcGroupCount(groups);
    SetCurrentHtcGroup(group);
}
