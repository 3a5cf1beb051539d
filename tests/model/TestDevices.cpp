#include "TestDevices.h"

#include "model/LayoutQueries.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"
#include "thermal/SpecialGroups.h"

#include <sstream>

namespace modeltest {

// ------------------------------------------------------------------------------------------------
// CTestTechnology

const plat::RuntimeClass* CTestTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CTestTechnology>("CTestTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

bool CTestTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    auto it = m_doubles.find(name);
    if (it == m_doubles.end())
        return false;
    value = it->second;
    return true;
}

bool CTestTechnology::SetDoubleValue(std::string_view name, double value)
{
    auto it = m_doubles.find(name);
    if (it == m_doubles.end())
        return false;
    it->second = value;
    return true;
}

bool CTestTechnology::GetIntValue(std::string_view name, int& value) const
{
    auto it = m_ints.find(name);
    if (it == m_ints.end())
        return false;
    value = it->second;
    return true;
}

bool CTestTechnology::SetIntValue(std::string_view name, int value)
{
    auto it = m_ints.find(name);
    if (it == m_ints.end())
        return false;
    it->second = value;
    return true;
}

bool CTestTechnology::IsEqual(const CTechnology& other) const
{
    const auto* test = plat::DynamicDowncast<CTestTechnology>(&other);
    return test && m_typeName == test->m_typeName && m_kinds == test->m_kinds &&
           m_doubles == test->m_doubles && m_ints == test->m_ints && CTechnology::IsEqual(other);
}

void CTestTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* test = plat::DynamicDowncast<CTestTechnology>(&other)) {
        m_typeName = test->m_typeName;
        m_kinds = test->m_kinds;
        m_doubles = test->m_doubles;
        m_ints = test->m_ints;
    }
}

bool CTestTechnology::SaveXml(const plat::xml::Node& element) const
{
    if (m_failSave || !CTechnology::SaveXml(element))
        return false;
    for (const auto& [name, value] : m_doubles) {
        if (!WriteXmlDouble(name, value, element))
            return false;
    }
    for (const auto& [name, value] : m_ints) {
        if (!WriteXmlInt(name, value, element))
            return false;
    }
    return true;
}

bool CTestTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    for (auto& [name, value] : m_doubles)
        ReadXmlDouble(name, value, element);
    for (auto& [name, value] : m_ints)
        ReadXmlInt(name, value, element);
    return true;
}

std::unique_ptr<CTestTechnology> MakeRollerTechnology(double speed)
{
    auto technology = std::make_unique<CTestTechnology>();
    technology->m_typeName = "TestRollerTechnology";
    technology->m_kinds = {TechnologyKind::RollerTechnology};
    technology->m_doubles = {{"RollerSpeed", speed}};
    return technology;
}

std::unique_ptr<CTestTechnology> MakeRollGapTechnology(double reduction, int on)
{
    auto technology = std::make_unique<CTestTechnology>();
    technology->m_typeName = "TestRollGapTechnology";
    technology->m_kinds = {TechnologyKind::RollGapTechnology, TechnologyKind::ContinuousRollGapTechnology};
    technology->m_doubles = {{"StockExitSpeed", 0.0}, {"Reduction", reduction}, {"GrooveLengthA", 0.0},
                             {"GrooveLengthB", 0.0},  {"GrooveRadius", 0.0},    {"RollDiaMax", 0.0},
                             {"RollDiaMin", 0.0}};
    technology->m_ints = {{"RollGapSwitch", on}, {"Stream", 1},      {"Slitting", 0},
                          {"ShapeType", 0},      {"SurfaceType", 0}, {"ComputeDiameterFlag", 1}};
    return technology;
}

std::unique_ptr<CTestTechnology> MakeSpeedTechnology(TechnologyKind kind, const char* field)
{
    auto technology = std::make_unique<CTestTechnology>();
    technology->m_kinds = {kind};
    technology->m_doubles = {{field, 0.0}};
    return technology;
}

std::unique_ptr<CTestTechnology> MakeLayoutTechnology()
{
    auto technology = std::make_unique<CTestTechnology>();
    technology->m_typeName = "TestLayoutTechnology";
    technology->m_kinds = {TechnologyKind::LayoutTechnology};
    return technology;
}

// ------------------------------------------------------------------------------------------------
// CTestDevice

const plat::RuntimeClass* CTestDevice::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CTestDevice>("CTestDevice", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

bool CTestDevice::IsInActiveBranch(const CLayoutElement* child) const
{
    return m_activeBranch == 0 ? IsInMainStream(this, child) : IsInBypass(this, child);
}

void CTestDevice::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* device = plat::DynamicDowncast<CTestDevice>(&other)) {
        m_id = device->m_id;
        m_link = device->m_link;
        m_masterColour = device->m_masterColour;
        m_mainColour = device->m_mainColour;
        m_bypassColour = device->m_bypassColour;
        m_activeBranch = device->m_activeBranch;
        m_rollerLength = device->m_rollerLength;
    }
}

bool CTestDevice::IsEqual(const CLayoutElement& other) const
{
    const auto* device = plat::DynamicDowncast<CTestDevice>(&other);
    return device && m_rollerLength == device->m_rollerLength && CLayoutElement::IsEqual(other);
}

bool CTestDevice::ReadLayoutVariables(const plat::xml::Node& node)
{
    if (m_throwOnRead)
        throw plat::ComError("the document went away");
    return CLayoutElement::ReadLayoutVariables(node);
}

namespace {

template <class Group> std::function<std::unique_ptr<CHtcGroup>()> GroupOf()
{
    return [] { return std::make_unique<Group>(); };
}

std::function<std::unique_ptr<CTechnology>()> Speed(TechnologyKind kind, const char* field)
{
    return [kind, field] { return MakeSpeedTechnology(kind, field); };
}

} // namespace

const SDeviceTraits kRollerTraits{
    "CTestRoller", "TestRoller", {ElementKind::Roller}, [] { return MakeRollerTechnology(); }, {}};
const SDeviceTraits kWaterBoxRollerTraits{"CTestWaterBoxRoller",
                                          "WaterBoxRoller",
                                          {ElementKind::Roller, ElementKind::WaterBoxRoller},
                                          [] { return MakeRollerTechnology(); },
                                          GroupOf<CHtcGroupEx>()};
const SDeviceTraits kRollGapTraits{"CTestRollGap",
                                   "TestRollGap",
                                   {ElementKind::RollGapBase, ElementKind::RollGap},
                                   [] { return MakeRollGapTechnology(); },
                                   {}};
const SDeviceTraits kStandTraits{
    "CTestStand", "TestStand", {ElementKind::StandBase, ElementKind::Stand}, {}, {}};
const SDeviceTraits kStandGroupTraits{
    "CTestStandGroup", "TestStandGroup", {ElementKind::StandGroupBase, ElementKind::StandGroup}, {}, {}};
const SDeviceTraits kMillTraits{"CTestMill", "TestMill", {ElementKind::Mill}, {}, {}};
const SDeviceTraits kLoopTraits{"CTestLoop", "TestLoop", {ElementKind::Loop}, {}, {}};
const SDeviceTraits kWaterBoxTraits{
    "CTestWaterBox", "TestWaterBox", {ElementKind::WaterBox}, {}, GroupOf<CHtcGroupWaterBox>()};
const SDeviceTraits kWaterBoxSectionTraits{"CTestWaterBoxSection",
                                           "TestWaterBoxSection",
                                           {ElementKind::WaterBoxSection},
                                           Speed(TechnologyKind::WaterBoxSectionTechnology, "WBSectionSpeed"),
                                           {}};
const SDeviceTraits kStelmorTraits{"CTestStelmor", "TestStelmor", {ElementKind::Stelmor}, {}, {}};
const SDeviceTraits kStelmorSectionTraits{"CTestStelmorSection",
                                          "TestStelmorSection",
                                          {ElementKind::StelmorSection},
                                          Speed(TechnologyKind::StelmorSectionTechnology, "StSectSpeed"),
                                          {}};
const SDeviceTraits kDescalerTraits{"CTestDescaler",
                                    "TestDescaler",
                                    {ElementKind::Descaler},
                                    Speed(TechnologyKind::DescalerTechnology, "DescalerSpeed"),
                                    {}};
const SDeviceTraits kSwitchTraits{"CTestSwitch", "TestSwitch", {ElementKind::IntermediateSwitch}, {}, {}};
const SDeviceTraits kSwitchBeginTraits{
    "CTestSwitchBegin",
    "TestSwitchBegin",
    {ElementKind::IntermediateSwitchBreakBase, ElementKind::IntermediateSwitchBegin},
    {},
    {}};
const SDeviceTraits kSwitchEndTraits{
    "CTestSwitchEnd",
    "TestSwitchEnd",
    {ElementKind::IntermediateSwitchBreakBase, ElementKind::IntermediateSwitchEnd},
    {},
    {}};
const SDeviceTraits kCoilerTraits{
    "CTestCoiler", "Coiler", {ElementKind::EndingDevice, ElementKind::Coiler}, {}, {}};
const SDeviceTraits kLayTableTraits{
    "CTestLayTable", "CoolingBed", {ElementKind::EndingDevice, ElementKind::LayTable}, {}, {}};
const SDeviceTraits kHookCoolingTraits{
    "CTestHookCooling", "HookCooling", {ElementKind::EndingDevice, ElementKind::HookCooling}, {}, {}};
const SDeviceTraits kPlainTraits{"CTestPlain", "TestPlain", {}, {}, {}};
const SDeviceTraits kPointTraits{"CTestPoint", "TestPoint", {ElementKind::MeasuringPointBase}, {}, {}};

// ------------------------------------------------------------------------------------------------
// CTestLayout

const plat::RuntimeClass* CTestLayout::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CTestLayout>("CTestLayout", 0xFFFF, CTestDevice::Class());
    return &cls;
}

CTestLayout::CTestLayout(CLayoutElement* parent) : CTestDevice(parent)
{
    SetName("Line");
}

CTechnology* CTestLayout::CreateDefaultTechnology()
{
    std::unique_ptr<CTestTechnology> technology = MakeLayoutTechnology();
    technology->SetName("Line_T" + std::to_string(GetTechnologyCount() + 1));
    CTechnology* raw = technology.get();
    AddTechnology(std::move(technology));
    SetCurrentTechnology(GetTechnologyCount() - 1);
    return raw;
}

CHtcGroup* CTestLayout::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CLayoutHtcGroup>();
    group->Name = "Line_H" + std::to_string(GetHtcGroupCount() + 1);
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

double CTestLayout::GetStockArea(const CLayoutElement& element, bool before, bool) const
{
    if (!m_hasSlab)
        return -1.0;
    // The slab reduced by the rolling passes up to the element, the element itself included
    // unless the area before it is asked for.
    double area = m_slab.GetCrossSectionArea();
    ElementList line;
    CollectElementsUpTo(line, GetFirstChild(), &element, !before);
    for (const CLayoutElement* e : line) {
        double reduction = 0.0;
        if (e->IsOfKind(ElementKind::RollGap) && IntValue(e, "RollGapSwitch") != 0 &&
            e->GetCurrentTechnology()->GetDoubleValue("Reduction", reduction))
            area *= 1.0 - reduction;
    }
    return area;
}

double CTestLayout::GetStockLengthAt(const CLayoutElement&, bool) const
{
    return m_stockLength;
}

void CTestLayout::SetSquareSlab(double side)
{
    m_hasSlab = true;
    m_slab.CrossSectionType = 1;
    m_slab.EdgeLength = side;
}

// ------------------------------------------------------------------------------------------------
// Registration

ScopedTestTypes::ScopedTestTypes()
{
    AddElementClass<CTestRoller>(kRollerTraits.typeName);
    AddElementClass<CTestWaterBoxRoller>(kWaterBoxRollerTraits.typeName);
    AddElementClass<CTestRollGap>(kRollGapTraits.typeName);
    AddElementClass<CTestStand>(kStandTraits.typeName);
    AddElementClass<CTestStandGroup>(kStandGroupTraits.typeName);
    AddElementClass<CTestMill>(kMillTraits.typeName);
    AddElementClass<CTestLoop>(kLoopTraits.typeName);
    AddElementClass<CTestWaterBox>(kWaterBoxTraits.typeName);
    AddElementClass<CTestWaterBoxSection>(kWaterBoxSectionTraits.typeName);
    AddElementClass<CTestStelmor>(kStelmorTraits.typeName);
    AddElementClass<CTestStelmorSection>(kStelmorSectionTraits.typeName);
    AddElementClass<CTestDescaler>(kDescalerTraits.typeName);
    AddElementClass<CTestSwitch>(kSwitchTraits.typeName);
    AddElementClass<CTestSwitchBegin>(kSwitchBeginTraits.typeName);
    AddElementClass<CTestSwitchEnd>(kSwitchEndTraits.typeName);
    AddElementClass<CTestCoiler>(kCoilerTraits.typeName);
    AddElementClass<CTestLayTable>(kLayTableTraits.typeName);
    AddElementClass<CTestHookCooling>(kHookCoolingTraits.typeName);
    AddElementClass<CTestPlain>(kPlainTraits.typeName);
    AddTechnologyElement(kPointTraits.typeName,
                         []() -> std::unique_ptr<CLayoutElement> { return std::make_unique<CTestPoint>(); });
}

ScopedTestTypes::~ScopedTestTypes()
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        RegisterElementType(it->first, std::move(it->second));
    for (auto it = m_technologyElements.rbegin(); it != m_technologyElements.rend(); ++it)
        RegisterTechnologyElementType(it->first, std::move(it->second));
}

void ScopedTestTypes::AddElement(const std::string& typeName, ElementFactory factory)
{
    m_elements.emplace_back(typeName, RegisterElementType(typeName, std::move(factory)));
}

void ScopedTestTypes::AddTechnologyElement(const std::string& typeName, TechnologyElementFactory factory)
{
    m_technologyElements.emplace_back(typeName, RegisterTechnologyElementType(typeName, std::move(factory)));
}

// ------------------------------------------------------------------------------------------------
// Helpers

double Value(const CLayoutElement* element, const char* name)
{
    double value = -999.0;
    if (const CTechnology* technology = element->GetCurrentTechnology())
        technology->GetDoubleValue(name, value);
    return value;
}

int IntValue(const CLayoutElement* element, const char* name)
{
    int value = -999;
    if (const CTechnology* technology = element->GetCurrentTechnology())
        technology->GetIntValue(name, value);
    return value;
}

void SetValue(CLayoutElement* element, const char* name, double value)
{
    element->GetCurrentTechnology()->SetDoubleValue(name, value);
}

void SetIntValue(CLayoutElement* element, const char* name, int value)
{
    element->GetCurrentTechnology()->SetIntValue(name, value);
}

namespace {

void Check(const CLayoutElement& element, const CLayoutElement& root, std::ostringstream& out)
{
    if (!out.str().empty())
        return;
    const std::string where = "element \"" + element.GetName() + "\": ";
    if (element.GetTechnologyCount() != root.GetTechnologyCount())
        out << where << element.GetTechnologyCount() << " technologies, root " << root.GetTechnologyCount();
    else if (element.GetHtcGroupCount() != root.GetHtcGroupCount())
        out << where << element.GetHtcGroupCount() << " groups, root " << root.GetHtcGroupCount();
    else if (element.GetCurrentTechnologyIndex() != root.GetCurrentTechnologyIndex())
        out << where << "current technology " << element.GetCurrentTechnologyIndex() << ", root "
            << root.GetCurrentTechnologyIndex();
    else if (element.GetCurrentHtcGroupIndex() != root.GetCurrentHtcGroupIndex())
        out << where << "current group " << element.GetCurrentHtcGroupIndex() << ", root "
            << root.GetCurrentHtcGroupIndex();
    else if (element.GetCurrentTechnologyIndex() < -1 ||
             element.GetCurrentTechnologyIndex() >= element.GetTechnologyCount())
        out << where << "current technology " << element.GetCurrentTechnologyIndex() << " outside";
    else if (element.GetCurrentHtcGroupIndex() < -1 ||
             element.GetCurrentHtcGroupIndex() >= element.GetHtcGroupCount())
        out << where << "current group " << element.GetCurrentHtcGroupIndex() << " outside";
    for (int t = 0; t < element.GetTechnologyCount() && out.str().empty(); ++t) {
        const CTechnology* technology = element.GetTechnology(t);
        for (int e = 0; e < technology->GetElementCount(); ++e) {
            if (technology->GetElement(e)->GetOwnerDevice() != &element)
                out << where << "technology element not owned by it";
        }
    }
    for (int i = 0; i < element.GetChildCount() && out.str().empty(); ++i) {
        const CLayoutElement* child = element.GetChild(i);
        if (child->GetParent() != &element)
            out << where << "child " << i << " names another parent";
        else
            Check(*child, root, out);
    }
}

} // namespace

std::string CheckVariantInvariants(const CLayoutElement& root)
{
    std::ostringstream out;
    Check(root, root, out);
    return out.str();
}

} // namespace modeltest
