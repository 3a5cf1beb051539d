#include "model/Layout.h"

#include "model/EndingDevices.h"
#include "model/InfoLayout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutHtcGroup.h"
#include "model/LayoutLegacy.h"
#include "model/LayoutQueries.h"
#include "model/LayoutTechnology.h"
#include "model/MessageText.h"
#include "model/Technology.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <cstdio>

namespace {

// String ids.
constexpr unsigned kLayoutNameId = 368;
constexpr unsigned kTypeNameId = 26;
constexpr unsigned kInvalidSlabId = 1160;
// The lengths of a slab or billet the calculation accepts, m.
constexpr double kMinSlabLength = 1e-3;
constexpr double kMaxSlabLength = 1000.0;
constexpr unsigned kCollectionMessage = 62621;
constexpr unsigned kSlabLengthMessage = 62622;
constexpr unsigned kInvalidChemistryId = 215;
constexpr unsigned kOutOfRangeId = 712;
constexpr unsigned kMillMissingId = 467;
constexpr unsigned kConveyorMissingId = 650;

// The first schemas that carry a value.
constexpr int kFirstSchemaWithSourceName = 1;
constexpr int kFirstSchemaWithLayoutId = 4;
constexpr int kFirstSchemaWithRecordsInTechnologies = 5;

// LayoutID of a root that was never stamped.
constexpr std::string_view kNeverStamped = "0";

constexpr int kSymbolX = 40;
constexpr int kSymbolRowSpacing = 35;
constexpr double kElementSpacing = 5.0;
constexpr COLORREF kLinkColour = 255;

// Answers of the editors when nothing is under the point.
constexpr int kNothingThere = 2;

std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.3f", value);
    return buffer;
}

// "%s is out of valid range <%.3f - %.3f> !" for the element.
std::string FormatRangeMessage(const std::string& symbol, double lower, double upper)
{
    std::string message = LoadMessage(kOutOfRangeId, symbol);
    message = FillMessageField(std::move(message), "%.3f", FormatNumber(lower));
    return FillMessageField(std::move(message), "%.3f", FormatNumber(upper));
}

bool IsKnownMaterialClass(int cls)
{
    return cls == 100 || cls == 200 || cls == 300 || cls == 400 || cls == 500;
}

// The drawn items of an element in order, or its children only.
std::vector<CLayoutElement*> CandidatesOf(const CLayoutElement& element, bool childrenOnly)
{
    std::vector<CLayoutElement*> candidates;
    const int count = childrenOnly ? element.GetChildCount() : element.GetItemCount();
    for (int i = 0; i < count; ++i)
        candidates.push_back(childrenOnly ? element.GetChild(i) : element.GetItem(i));
    return candidates;
}

// Depth first, outer boxes before the ones inside them.
CLayoutElement* FindBoxAt(const CLayoutElement& element, int x, int y, bool childrenOnly)
{
    for (CLayoutElement* candidate : CandidatesOf(element, childrenOnly)) {
        if (candidate->HitTest(x, y))
            return candidate;
        if (CLayoutElement* found = FindBoxAt(*candidate, x, y, childrenOnly))
            return found;
    }
    return nullptr;
}

// The measuring points a technology node holds, in either form of the list.
int CountStoredTechnologyElements(const plat::xml::Node& technology)
{
    int count = 0;
    auto countWrapper = [&count](const plat::xml::Node& wrapper) {
        const plat::xml::Node content = wrapper.FirstChild();
        if (content && content.IsElement())
            ++count;
    };
    if (const plat::xml::Node list = technology.FirstChildElement("TechnologyElements")) {
        for (const plat::xml::Node wrapper : list.Children())
            countWrapper(wrapper);
    }
    for (const plat::xml::Node wrapper : technology.Children()) {
        if (wrapper.BaseName() == "TechnologyElement")
            countWrapper(wrapper);
    }
    return count;
}

// Whether the element holds every device and measuring point that its node stores; the reader
// passes over what no device is registered for.
bool IsReadCompletely(const CLayoutElement& element, const plat::xml::Node& node, bool withTechnologies)
{
    const std::string type = element.GetTypeName();
    int stored = 0;
    if (const plat::xml::Node technologies = node.FirstChildElement(type + "Technologies")) {
        int index = 0;
        for (const plat::xml::Node technologyNode : technologies.Children()) {
            if (!technologyNode.IsElement())
                continue;
            ++stored;
            const CTechnology* technology = element.GetTechnology(index++);
            if (technology && technology->GetReadSchema() >= 1 &&
                CountStoredTechnologyElements(technologyNode) > technology->GetElementCount())
                return false;
        }
    }
    // A technology the file lacks was made up with defaults (a slab, a waiting time of 0 s) that
    // the file never said.
    if (withTechnologies && element.GetTechnologyCount() > stored)
        return false;
    const plat::xml::Node children = node.FirstChildElement(type + "Children");
    if (!children)
        return true;
    // Devices may add children of their own while reading: every stored child must be found among
    // the children in order.
    int next = 0;
    for (const plat::xml::Node childNode : children.Children()) {
        if (!childNode.IsElement())
            continue;
        const CLayoutElement* match = nullptr;
        for (; next < element.GetChildCount() && !match; ++next) {
            if (element.GetChild(next)->GetTypeName() == childNode.Name())
                match = element.GetChild(next);
        }
        if (!match || !IsReadCompletely(*match, childNode, withTechnologies))
            return false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Construction, copy and comparison

const plat::RuntimeClass* CLayout::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayout>("CLayout", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CLayout::CLayout(CLayoutElement* parent) : CLayoutElement(parent)
{
    CLayout::SetDefaults();
    SetParent(parent);
    SetName(plat::LoadString(kLayoutNameId));
    m_layoutType = -1;
}

CLayout::CLayout(const CLayout& other) : CLayout(nullptr)
{
    CLayout::CopyFrom(other);
}

CLayout::~CLayout() = default;

void CLayout::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_modifyLayout = 0;
    m_modifyHtc = 0;
    m_measuringPoint = 0;
    m_layoutType = -1;
    m_widthLimit = 0;
    m_description.clear();
    m_layoutFromName.clear();
    m_layoutId = std::string(kNeverStamped);
    m_objectSchema = kSchema;
}

void CLayout::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* theirs = plat::DynamicDowncast<CLayout>(&other)) {
        m_layoutType = theirs->m_layoutType;
        m_description = theirs->m_description;
        m_layoutFromName = theirs->m_layoutFromName;
    }
}

bool CLayout::IsEqual(const CLayoutElement& other) const
{
    const auto* theirs = plat::DynamicDowncast<CLayout>(&other);
    if (!theirs || m_layoutType != theirs->m_layoutType || m_description != theirs->m_description ||
        m_layoutFromName != theirs->m_layoutFromName)
        return false;
    return CLayoutElement::IsEqual(other);
}

std::string CLayout::GetTypeName() const
{
    return GetStringNoSpaces(kTypeNameId);
}

// ------------------------------------------------------------------------------------------------
// Calculation

template <class Step> int CLayout::WalkChildren(Step step)
{
    RecalculateSpeeds();
    // The root's own order: an intermediate switch's next element is its active stream, which the
    // switch walks itself, and the line goes on after the switch.
    for (CLayoutElement* child = GetFirstChild(); child; child = GetChildAfter(child)) {
        if (const int result = step(*child))
            return result;
    }
    return 0;
}

int CLayout::RegisterSegments(CStock& stock)
{
    return WalkChildren([&stock](CLayoutElement& child) { return child.RegisterSegments(stock); });
}

int CLayout::CalculateTemperatures(CStock& stock)
{
    return WalkChildren([&stock](CLayoutElement& child) { return child.CalculateTemperatures(stock); });
}

bool CLayout::RecalculateTechnology()
{
    for (CLayoutElement* child = GetFirstChild(); child; child = GetChildAfter(child)) {
        if (!child->RecalculateTechnology())
            return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Variants

std::string CLayout::MakeUniqueName(const std::string& prefix, const std::string& tag, int n) const
{
    auto taken = [this](const std::string& candidate) {
        for (int i = 0; i < GetTechnologyCount(); ++i) {
            if (GetTechnology(i)->GetName() == candidate)
                return true;
        }
        return false;
    };
    while (true) {
        char number[16];
        std::snprintf(number, sizeof(number), "%03d", n + 1);
        std::string candidate = prefix + tag + number;
        if (!taken(candidate))
            return candidate;
        ++n;
    }
}

CTechnology* CLayout::CreateDefaultTechnology()
{
    auto technology = std::make_unique<CLayoutTechnology>();
    technology->SetName(MakeUniqueName(GetName(), "_T", GetTechnologyCount()));
    CTechnology* raw = technology.get();
    AddTechnology(std::move(technology));
    SetCurrentTechnology(GetTechnologyCount() - 1);
    return raw;
}

CHtcGroup* CLayout::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CLayoutHtcGroup>();
    group->Name = MakeUniqueName(GetName(), "_H", GetHtcGroupCount());
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

// ------------------------------------------------------------------------------------------------
// XML

bool CLayout::ReadXml(const plat::xml::Node& element)
{
    // The base has brought the technology and heat-transfer counts of the tree in line and the
    // current indices inside them, so every index used below exists.
    m_readTechnologyIndex = -2;
    // Numbers a calculation would go on with are never "nan" or "inf" in a layout or process. The
    // element reader catches the refusal; the legacy import below reads as it always has.
    bool read = false;
    {
        const CFiniteNumbersScope finite;
        read = CLayoutElement::ReadXml(element);
    }
    if (!read)
        return false;
    if (m_readTechnologyIndex >= 0 && m_readTechnologyIndex < GetTechnologyCount())
        SetCurrentTechnology(m_readTechnologyIndex);
    // Technologies are checked where the file is a process of the current schema.
    m_partlyRead = !IsReadCompletely(*this, element,
                                     GetTechnologyCount() > 0 && GetReadSchema() >= kFirstSchemaWithRecordsInTechnologies);
    if (GetReadSchema() < kFirstSchemaWithRecordsInTechnologies && !ImportLegacyLayout(*this, element))
        return false;
    RepairRollGapReductions(*this);
    AssignEndingDeviceIds(this);
    ElementList switches;
    CollectDescendantsOfClass(switches, this, ElementKind::IntermediateSwitch, false);
    if (switches.size() == 1)
        RepairSwitchBranchEnd(switches.front());
    NormalizeRollGapFlags(this);
    InitIntermediateSwitches(this);
    return true;
}

bool CLayout::ReadLayoutVariables(const plat::xml::Node& node)
{
    int layoutType = 0;
    if (ReadXmlInt("LayoutType", layoutType, node))
        m_layoutType = layoutType;
    int technology = 0;
    if (ReadXmlInt("ProjectTechnologyNuber", technology, node)) {
        SetCurrentTechnology(technology);
        m_readTechnologyIndex = technology;
    }
    std::string description;
    if (ReadXmlString("Description", description, node))
        m_description = DecodeLineBreaks(description);
    if (GetReadSchema() >= kFirstSchemaWithSourceName) {
        std::string source;
        if (ReadXmlString("LayoutFromName", source, node))
            m_layoutFromName = source.empty() ? GetName() : source;
    }
    if (GetReadSchema() >= kFirstSchemaWithLayoutId) {
        std::string id;
        if (!ReadXmlString("LayoutID", id, node))
            return false;
        m_layoutId = id;
    }
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CLayout::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlInt("LayoutType", m_layoutType, node) &&
           WriteXmlInt("ProjectTechnologyNuber", GetCurrentTechnologyIndex(), node) &&
           WriteXmlString("Description", EncodeLineBreaks(m_description), node) &&
           WriteXmlString("LayoutFromName", m_layoutFromName, node) &&
           WriteXmlString("LayoutID", m_layoutId, node) && CLayoutElement::WriteLayoutVariables(node);
}

// ------------------------------------------------------------------------------------------------
// Records and validation

CLayoutTechnology* CLayout::GetLayoutTechnology() const
{
    return plat::DynamicDowncast<CLayoutTechnology>(GetCurrentTechnology());
}

CSlabDbRecord* CLayout::GetSlabRecord() const
{
    CLayoutTechnology* technology = GetLayoutTechnology();
    return technology ? &technology->GetSlabRecord() : nullptr;
}

CIraDbRecord* CLayout::GetIraRecord() const
{
    CLayoutTechnology* technology = GetLayoutTechnology();
    return technology ? &technology->GetIraRecord() : nullptr;
}

CSteelDbRecord* CLayout::GetSteelRecord() const
{
    CLayoutTechnology* technology = GetLayoutTechnology();
    return technology ? &technology->GetSteelRecord() : nullptr;
}

void CLayout::Validate(CInfoLayoutArray& list)
{
    if (const CLayoutTechnology* technology = GetLayoutTechnology()) {
        auto add = [&](unsigned id, int action) {
            list.Add(std::make_unique<CInfoTechnologyLayout>(this, kInfoError, id, action));
        };
        const int sectionType = technology->GetSlabRecord().CrossSectionType;
        if (sectionType != 0 && sectionType != 1 && sectionType != 2)
            add(kInvalidSlabId, CInfoTechnologyLayout::kActionSlab);
        // A piece of no length or of endless length leaves nothing to step through.
        const double length = technology->GetSlabRecord().Length;
        if (!(length >= kMinSlabLength && length <= kMaxSlabLength))
            list.Add(std::make_unique<CInfoTechnologyLayout>(this, kInfoError, kSlabLengthMessage,
                                                             CInfoTechnologyLayout::kActionSlab));
        const CSteelDbRecord& steel = technology->GetSteelRecord();
        if (!IsKnownMaterialClass(steel.GetMaterialClass()) || steel.SkupinaOceli < 100)
            add(kInvalidChemistryId, CInfoTechnologyLayout::kActionMaterial);
        // The chemistry hands out its elements through its range check only: on a scratch copy,
        // each element reported is put in range, which walks the elements in the chemistry's own
        // order.
        CChemComposEx chemistry = steel.Chemistry;
        while (CChemComposEx::SChemItem* item = chemistry.FindOutOfRangeItem()) {
            list.Add(std::make_unique<CInfoTechnologyLayout>(
                this, kInfoError, FormatRangeMessage(item->Symbol, item->LowerLimit, item->UpperLimit),
                CInfoTechnologyLayout::kActionMaterial));
            item->Value = item->LowerLimit = item->UpperLimit = 0.0;
        }
    }
    // Every element's heat transfer comes from the active collection of its group; one outside
    // the group's collections has no items to give.
    struct Walker {
        static void Visit(CLayoutElement& element, CInfoLayoutArray& list)
        {
            if (const CHtcGroup* group = element.GetCurrentHtcGroup()) {
                const int count = group->GetCountInCollection();
                const int active = group->GetActiveCollection();
                if (count > 0 && (active < 0 || active >= count))
                    list.Add(std::make_unique<CTechnologyInfo>(&element, kInfoError, kCollectionMessage));
            }
            for (int i = 0; i < element.GetChildCount(); ++i)
                Visit(*element.GetChild(i), list);
        }
    };
    if (GetLayoutTechnology())
        Walker::Visit(*this, list);
    CLayoutElement::Validate(list);
}

bool CLayout::CanCreateProcess(unsigned style) const
{
    if (m_layoutType != LayoutWireRod && m_layoutType != LayoutBar)
        return false;
    if (!FindDescendantOfClass(ElementKind::StandGroupBase)) {
        plat::MessageBox(kMillMissingId, style);
        return false;
    }
    if (m_layoutType == LayoutWireRod && !FindDescendantOfClass(ElementKind::Stelmor)) {
        plat::MessageBox(kConveyorMissingId, style);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Drawing and picking

void CLayout::InitSymbolSize()
{
    if (m_symbol == 0 || m_symbol == 1) {
        m_x = kSymbolX;
        m_rowSpacing = kSymbolRowSpacing;
    }
    CLayoutElement::InitSymbolSize();
}

CLayoutElement* CLayout::HitTestSelect(int x, int y)
{
    CLayoutElement* previous = FindSelected();
    CLayoutElement* hit = CLayoutElement::HitTestSelect(x, y);
    if (hit && previous && hit != previous)
        previous->SetSelected(0);
    return hit;
}

bool CLayout::IsRowFull(const CLayoutElementRow& row) const
{
    // A switch with its two branches stays in one row whatever its width.
    if (row.FindOfClass(ElementKind::IntermediateSwitch))
        return false;
    return GetRight() >= m_widthLimit;
}

int CLayout::GetElementSpacing(const CLayoutElementRow&) const
{
    return static_cast<int>(kElementSpacing * m_symbolScale);
}

void CLayout::FitNameWidth(plat::DC& dc)
{
    CLayoutElement::FitNameWidth(dc);
    BuildRows();
}

void CLayout::DrawRowLinks(plat::DC& dc, const CLayoutElementRow& row) const
{
    const int centre = row.GetCentreY();
    for (CLayoutElement* child = GetFirstChild(); child; child = child->GetNext()) {
        const CLayoutElement* next = child->GetNext();
        if (next && child->GetY() == centre && next->GetY() == centre)
            DrawLine(dc, child->GetRight(), next->GetX(), centre, kLinkColour);
    }
}

CLayoutElement* CLayout::FindItemAt(int x, int y) const
{
    return FindBoxAt(*this, x, y, false);
}

CLayoutElement* CLayout::FindChildAt(int x, int y) const
{
    return FindBoxAt(*this, x, y, true);
}

template <class Edit> int CLayout::EditAt(CLayoutElement* element, int x, int y, Edit edit)
{
    if (!element)
        return kNothingThere;
    // The dialogs show numbers as the user writes them; the program goes on in "English".
    CLocaleGuard guard("", "English");
    element->SetClickPoint(x, y);
    return edit(*element);
}

int CLayout::EditLayoutParametersAt(int x, int y, QWidget* parent)
{
    CLayoutElement* element = FindItemAt(x, y);
    const int result =
        EditAt(element, x, y, [parent](CLayoutElement& e) { return e.EditLayoutParameters(parent); });
    if (element && m_modifyLayout)
        RecalculateSpeeds();
    return result;
}

int CLayout::EditTechnologyParametersAt(int x, int y, QWidget* parent)
{
    return EditAt(FindItemAt(x, y), x, y,
                  [parent](CLayoutElement& e) { return e.EditTechnologyParameters(parent); });
}

int CLayout::EditHtcGroupAt(int x, int y, QWidget* parent)
{
    return EditAt(FindChildAt(x, y), x, y, [parent](CLayoutElement& e) { return e.EditHtcGroup(parent); });
}

int CLayout::EditMeasuringPointsAt(int x, int y, QWidget* parent)
{
    return EditAt(FindItemAt(x, y), x, y,
                  [parent](CLayoutElement& e) { return e.EditMeasuringPoints(parent); });
}
