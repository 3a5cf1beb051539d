// The water box and its sections as layout elements: values, file form and variants, and the
// water box's validation. The calculation is in WaterBoxSteps.cpp, the symbols in WaterBoxDraw.cpp.

#include "devices/cooling/WaterBox.h"

#include "devices/cooling/CoolingHelpers.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/Strings.h"
#include "settings/ZorSettings.h"
#include "thermal/SpecialGroups.h"
#include "thermal/Stock.h"

namespace {

// String ids.
constexpr unsigned kSectionTypeId = 60;
constexpr unsigned kSectionNameId = 547;
constexpr unsigned kSectionHtcNameId = 708;
constexpr unsigned kWaterBoxTypeId = 64;
constexpr unsigned kWaterBoxNameId = 348;
constexpr unsigned kWaterBoxHtcNameId = 1050;
constexpr unsigned kWaterTemperatureMessageId = 1217;
constexpr unsigned kPressureMessageId = 846;
constexpr unsigned kNegativeIntensityMessageId = 62619;

// Symbol margins (above, below, left, right), pixels at scale 1.
constexpr int kSectionMarginAboveBelow = 10;
constexpr int kSectionMarginSide = 9;
constexpr int kFullMarginAbove = 56;
constexpr int kFullMarginBelow = 40;
constexpr int kFullMarginSide = 20;
constexpr int kSmallMarginAboveBelow = 15;
constexpr int kRowIndent = 10;

// The first schema whose heat-transfer groups are stored with the water box.
constexpr int kFirstStoredGroupSchema = 2;

// Pressure ranges of the cooling modes, bar (bounds allowed).
constexpr double kLowPressureMin = 0.5;
constexpr double kLowPressureMax = 8.0;
constexpr double kHighPressureMin = 6.0;
constexpr double kHighPressureMax = 16.0;

bool IsOutside(double value, double low, double high)
{
    return value < low || value > high;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Section

const plat::RuntimeClass* CWaterBoxSection::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CWaterBoxSection>("CWaterBoxSection", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CWaterBoxSection::CWaterBoxSection(CLayoutElement* parent) : CLayoutElement(parent)
{
    CWaterBoxSection::SetDefaults();
}

CWaterBoxSection::CWaterBoxSection(const CWaterBoxSection& other) : CLayoutElement(other.GetParent())
{
    CWaterBoxSection::SetDefaults();
    CWaterBoxSection::CopyFrom(other);
}

bool CWaterBoxSection::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::WaterBoxSection;
}

int CWaterBoxSection::RegisterSegments(CStock& stock)
{
    const CWaterBoxSectionTechnology* technology = GetSectionTechnology();
    if (!technology)
        return devices::kStepFailed;
    return stock.AddSegment(this, m_length, technology->WBSectionSpeed) ? devices::kStepOk
                                                                        : devices::kStepFailed;
}

CTechnology* CWaterBoxSection::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CWaterBoxSectionTechnology>(*this);
}

bool CWaterBoxSection::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    if (!ReadXmlNumber("WBSectLength", length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CWaterBoxSection::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble("WBSectLength", m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

bool CWaterBoxSection::IsEqual(const CLayoutElement& other) const
{
    const auto* that = plat::DynamicDowncast<CWaterBoxSection>(&other);
    return that && m_length == that->m_length && CLayoutElement::IsEqual(other);
}

CHtcGroup* CWaterBoxSection::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroupWaterBoxSection>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

std::string CWaterBoxSection::GetHtcName() const
{
    return plat::LoadString(kSectionHtcNameId);
}

std::string CWaterBoxSection::GetTypeName() const
{
    return GetStringNoSpaces(kSectionTypeId);
}

void CWaterBoxSection::SetDefaults()
{
    CLayoutElement::SetDefaults();
    CWaterBoxSection::SetName({});
    m_length = kDefaultLength;
    SetObjectSchema(kSchema);
}

void CWaterBoxSection::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(kSectionMarginSide, kSectionMarginAboveBelow, kSectionMarginSide,
                   kSectionMarginAboveBelow);
    CLayoutElement::InitSymbolSize();
}

int CWaterBoxSection::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

void CWaterBoxSection::SetName(const std::string&)
{
    CLayoutElement::SetName(plat::LoadString(kSectionNameId));
}

std::string CWaterBoxSection::GetName() const
{
    return plat::LoadString(kSectionNameId);
}

void CWaterBoxSection::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* that = plat::DynamicDowncast<CWaterBoxSection>(&other))
        m_length = that->m_length;
}

CWaterBoxSectionTechnology* CWaterBoxSection::GetSectionTechnology() const
{
    return devices::CurrentTechnologyAs<CWaterBoxSectionTechnology>(*this);
}

CWaterBox* CWaterBoxSection::GetWaterBox() const
{
    return plat::DynamicDowncast<CWaterBox>(GetParent());
}

// ------------------------------------------------------------------------------------------------
// Water box

const plat::RuntimeClass* CWaterBox::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CWaterBox>("CWaterBox", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CWaterBox::CWaterBox(CLayoutElement* parent) : CLayoutElement(parent)
{
    CWaterBox::SetDefaults();
}

CWaterBox::CWaterBox(const CWaterBox& other) : CLayoutElement(other.GetParent())
{
    CWaterBox::SetDefaults();
    CopyFrom(other);
}

bool CWaterBox::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::WaterBox;
}

int CWaterBox::RegisterSegments(CStock& stock)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        const int result = GetChild(i)->RegisterSegments(stock);
        if (result != devices::kStepOk)
            return result;
    }
    return devices::kStepOk;
}

CTechnology* CWaterBox::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CWaterBoxTechnology>(*this);
}

bool CWaterBox::ReadHtcGroups(const plat::xml::Node& container)
{
    if (!container)
        return false;
    for (const plat::xml::Node node : container.Children()) {
        CHtcGroup* group = CreateDefaultHtcGroup();
        if (!group)
            return false;
        if (GetReadSchema() >= kFirstStoredGroupSchema && !group->ReadXml(node))
            return false;
    }
    return true;
}

CHtcGroup* CWaterBox::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroupWaterBox>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

std::string CWaterBox::GetHtcName() const
{
    return plat::LoadString(kWaterBoxHtcNameId);
}

std::string CWaterBox::GetTypeName() const
{
    return GetStringNoSpaces(kWaterBoxTypeId);
}

void CWaterBox::SetDefaults()
{
    CLayoutElement::SetDefaults();
    SetName(plat::LoadString(kWaterBoxNameId));
    m_entrySurfaceTemperature = 0.0;
    SetObjectSchema(kSchema);
}

void CWaterBox::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(kFullMarginSide, kFullMarginAbove, kFullMarginSide, kFullMarginBelow);
    else if (GetSymbol() == 1)
        SetMargins(0, kSmallMarginAboveBelow, 0, kSmallMarginAboveBelow);
    CLayoutElement::InitSymbolSize();
}

int CWaterBox::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CWaterBox::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CWaterBox::EditHtcGroup(QWidget* parent)
{
    // Without a registered dialog nothing is edited: 0, as for a cancelled one.
    const int result = devices::RunDeviceEditor(*this, devices::EditorKind::HeatTransfer, parent);
    return result == devices::kEditNotApplicable ? 0 : result;
}

std::string CWaterBox::GetName() const
{
    const CLayoutElement* parent = GetParent();
    if (parent && parent->IsOfKind(ElementKind::Loop))
        return plat::LoadString(kWaterBoxNameId);
    return CLayoutElement::GetName();
}

int CWaterBox::GetRowIndent(const CLayoutElementRow&) const
{
    return static_cast<int>(kRowIndent * GetSymbolScale());
}

int CWaterBox::GetElementSpacing(const CLayoutElementRow&) const
{
    return 0;
}

CHtcGroupWaterBox* CWaterBox::GetWaterBoxGroup() const
{
    return plat::DynamicDowncast<CHtcGroupWaterBox>(GetCurrentHtcGroup());
}

int CWaterBox::GetModel() const
{
    const CHtcGroupWaterBox* group = GetWaterBoxGroup();
    return group ? group->GetModel() : -1;
}

CNozzleDiameterTable* CWaterBox::GetNozzleTable() const
{
    const auto* layout = plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(*this));
    const CZorSettings* settings = GetZorSettings();
    if (!layout || !settings)
        return nullptr;
    return settings->GetWaterboxSettings().GetNozzleTable(layout->GetLayoutType(),
                                                          layout->GetLastStandPassFlag(this));
}

void CWaterBox::Validate(CInfoLayoutArray& list)
{
    if (!devices::FindLayoutRoot(*this) || !GetWaterBoxGroup())
        return;

    const double d = RoundToDecimals(devices::BarDiameter(GetEntryArea()), 3);
    const CNozzleDiameterTable* nozzles = GetNozzleTable();
    const CNozzleItem* nozzleItem = nozzles ? nozzles->FindNozzleItem(d) : nullptr;
    const double tableNozzle = nozzleItem ? nozzleItem->GetNozzleDiameter() : 0.0;

    if (GetDownstreamSpeed() < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId);

    // A section without a technology has nothing to check; the calculation refuses it.
    std::vector<const CWaterBoxSectionTechnology*> sections;
    for (int i = 0; i < GetChildCount(); ++i) {
        const auto* section = plat::DynamicDowncast<CWaterBoxSection>(GetChild(i));
        if (section && !devices::IsPassableLength(section->GetLength()))
            devices::AddTechnologyError(list, this, devices::kLengthMessage);
        if (const CWaterBoxSectionTechnology* technology = section ? section->GetSectionTechnology() : nullptr) {
            if (!(technology->WBSectionIntensity >= 0.0))
                devices::AddTechnologyError(list, this, kNegativeIntensityMessageId);
        }
        if (const CWaterBoxSectionTechnology* technology =
                section ? section->GetSectionTechnology() : nullptr)
            sections.push_back(technology);
    }
    if (GetModel() != kHtcModelParametric)
        return;

    bool allOff = true;
    for (const CWaterBoxSectionTechnology* technology : sections)
        allOff = allOff && technology->CoolingSwitch == 0;

    bool nozzleReported = false;
    bool temperatureReported = false;
    bool pressureReported = false;
    for (const CWaterBoxSectionTechnology* technology : sections) {
        const double nozzle = technology->UserDefinedNozzle ? technology->NozzleDiameter : tableNozzle;
        if ((nozzle <= 0.0 || nozzle <= d) && !nozzleReported) {
            list.AddNozzleDiameterError(this);
            nozzleReported = true;
        }
        if (allOff)
            continue;
        if (technology->WaterTemperature <= 0.0 && !temperatureReported) {
            devices::AddTechnologyError(list, this, kWaterTemperatureMessageId);
            temperatureReported = true;
        }
        if (technology->CoolingSwitch == 0 || pressureReported)
            continue;
        if (technology->CoolingMode == kWaterBoxLowPressure &&
            IsOutside(technology->WaterPressureDSC, kLowPressureMin, kLowPressureMax)) {
            devices::AddTechnologyError(
                list, this, cooling::FormatBounds(kPressureMessageId, kLowPressureMin, kLowPressureMax));
            pressureReported = true;
        } else if (technology->CoolingMode == kWaterBoxHighPressure &&
                   IsOutside(technology->WaterPressureQTB, kHighPressureMin, kHighPressureMax)) {
            devices::AddTechnologyError(
                list, this, cooling::FormatBounds(kPressureMessageId, kHighPressureMin, kHighPressureMax));
            pressureReported = true;
        }
    }
}

// ------------------------------------------------------------------------------------------------

void RegisterWaterBox()
{
    for (const plat::RuntimeClass* cls : {CWaterBoxTechnology::Class(), CWaterBoxSectionTechnology::Class(),
                                          CWaterBoxSection::Class(), CWaterBox::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CWaterBox>(GetStringNoSpaces(kWaterBoxTypeId));
    RegisterElementClass<CWaterBoxSection>(GetStringNoSpaces(kSectionTypeId));
}
