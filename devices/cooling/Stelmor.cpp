// The roller conveyor and its sections as layout elements: values, layout file form, variants,
// symbol metrics and editors. The calculation and the validation are in StelmorSteps.cpp.

#include "devices/cooling/Stelmor.h"

#include "devices/cooling/StelmorTechnology.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "model/ElementFactory.h"
#include "model/MeasuringPoint.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/Strings.h"
#include "thermal/SpecialGroups.h"

#include <cmath>

namespace {

// String ids.
constexpr unsigned kSectionTypeId = 54;
constexpr unsigned kSectionNameId = 365;
constexpr unsigned kSectionHtcNameId = 706;
constexpr unsigned kConveyorTypeId = 58;
constexpr unsigned kConveyorNameId = 354;
constexpr unsigned kConveyorHtcNameId = 61721;

constexpr double kDefaultSectionLength = 1.0;

// Symbol margins, pixels at scale 1.
constexpr int kSectionMarginAboveBelow = 50;
constexpr int kSectionMarginSide = 39;
constexpr int kFanPitch = 28;
constexpr int kConveyorMarginAbove = 30;
constexpr int kConveyorMarginBelow = 15;

} // namespace

// ------------------------------------------------------------------------------------------------
// Section

const plat::RuntimeClass* CStelmorSection::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CStelmorSection>("CStelmorSection", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CStelmorSection::CStelmorSection(CLayoutElement* parent) : CLayoutElement(parent)
{
    CStelmorSection::SetDefaults();
}

CStelmorSection::CStelmorSection(const CStelmorSection& other) : CLayoutElement(other.GetParent())
{
    CStelmorSection::SetDefaults();
    CStelmorSection::CopyFrom(other);
}

bool CStelmorSection::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::StelmorSection;
}

CTechnology* CStelmorSection::CreateDefaultTechnology()
{
    auto technology = std::make_unique<CStelmorSectionTechnology>();
    technology->SetCoverCount(m_covers);
    technology->SetFanIntensityCount(m_fans);
    CTechnology* raw = technology.get();
    AddTechnology(std::move(technology));
    SetCurrentTechnology(GetTechnologyCount() - 1);
    return raw;
}

void CStelmorSection::AddTechnology(std::unique_ptr<CTechnology> technology)
{
    if (auto* section = plat::DynamicDowncast<CStelmorSectionTechnology>(technology.get())) {
        if (section->GetCoverCount() != m_covers)
            section->SetCoverCount(m_covers);
        if (section->GetFanIntensityCount() != m_fans)
            section->SetFanIntensityCount(m_fans);
        if (section->GetFanVelocityCount() != m_fans)
            section->SetFanVelocityCount(m_fans);
    }
    CLayoutElement::AddTechnology(std::move(technology));
}

bool CStelmorSection::ReadXml(const plat::xml::Node& element)
{
    if (!CLayoutElement::ReadXml(element))
        return false;
    for (int i = 0; i < GetTechnologyCount(); ++i) {
        if (auto* technology = plat::DynamicDowncast<CStelmorSectionTechnology>(GetTechnology(i)))
            technology->ResizeArrays(m_covers, m_fans);
    }
    return true;
}

bool CStelmorSection::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    int covers = 0;
    int fans = 0;
    if (!ReadXmlNumber("StSectLength", length, node, 0.0, devices::kMaxLineLength) ||
        !ReadXmlCount("NStSectCovers", covers, node, 0, kMaxSectionCovers) ||
        !ReadXmlCount("NStSectFans", fans, node, 0, kMaxSectionFans))
        return false;
    m_length = length;
    m_covers = covers;
    m_fans = fans;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CStelmorSection::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble("StSectLength", m_length, node) && WriteXmlInt("NStSectCovers", m_covers, node) &&
           WriteXmlInt("NStSectFans", m_fans, node) && CLayoutElement::WriteLayoutVariables(node);
}

bool CStelmorSection::IsEqual(const CLayoutElement& other) const
{
    const auto* that = plat::DynamicDowncast<CStelmorSection>(&other);
    if (!that || DoublesDiffer(m_length, that->m_length) || m_covers != that->m_covers ||
        m_fans != that->m_fans)
        return false;
    return CLayoutElement::IsEqual(other);
}

CHtcGroup* CStelmorSection::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroupEx>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

std::string CStelmorSection::GetHtcName() const
{
    return plat::LoadString(kSectionHtcNameId);
}

std::string CStelmorSection::GetTypeName() const
{
    return GetStringNoSpaces(kSectionTypeId);
}

void CStelmorSection::SetDefaults()
{
    CLayoutElement::SetDefaults();
    SetName(plat::LoadString(kSectionNameId));
    m_length = kDefaultSectionLength;
    m_covers = 0;
    m_fans = 0;
    SetObjectSchema(0);
}

void CStelmorSection::DeleteAll()
{
    CLayoutElement::DeleteAll();
    m_partSteps.clear();
}

void CStelmorSection::InitSymbolSize()
{
    if (GetSymbol() == 0) {
        const int side =
            m_fans > 2 ? static_cast<int>(std::ceil((kFanPitch * m_fans - 2) / 2.0)) : kSectionMarginSide;
        SetMargins(side, kSectionMarginAboveBelow, side, kSectionMarginAboveBelow);
    }
    CLayoutElement::InitSymbolSize();
}

int CStelmorSection::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CStelmorSection::EditMeasuringPoints(QWidget* parent)
{
    return EditDistanceMeasuringPoints(this, 1, parent);
}

std::string CStelmorSection::GetName() const
{
    return plat::LoadString(kSectionNameId);
}

void CStelmorSection::CopyFrom(const CLayoutElement& other)
{
    if (const auto* that = plat::DynamicDowncast<CStelmorSection>(&other)) {
        m_length = that->m_length;
        m_covers = that->m_covers;
        m_fans = that->m_fans;
    }
    CLayoutElement::CopyFrom(other);
}

CStelmorSectionTechnology* CStelmorSection::GetSectionTechnology() const
{
    return plat::DynamicDowncast<CStelmorSectionTechnology>(GetCurrentTechnology());
}

bool CStelmorSection::HasRunningFans() const
{
    const CStelmorSectionTechnology* technology = GetSectionTechnology();
    if (!technology)
        return false;
    for (int i = 0; i < technology->GetFanIntensityCount(); ++i) {
        if (technology->GetFanIntensity(i) > 0.0)
            return true;
    }
    return false;
}

int CStelmorSection::GetPartCount() const
{
    if (m_covers > 0 && m_fans > 0)
        return HasRunningFans() ? m_fans : m_covers;
    if (m_covers > 0)
        return m_covers;
    if (m_fans > 0)
        return m_fans;
    return 1;
}

void CStelmorSection::SetPartStepCounts(int count, const int* values)
{
    m_partSteps.clear();
    if (count <= 0)
        return;
    if (values)
        m_partSteps.assign(values, values + count);
    else
        m_partSteps.assign(static_cast<std::size_t>(count), 0);
}

int CStelmorSection::GetPartStepCount(int i) const
{
    return i >= 0 && i < GetPartStepCountSize() ? m_partSteps[static_cast<std::size_t>(i)] : 0;
}

bool CStelmorSection::SetPartStepCount(int i, int n)
{
    if (i < 0 || i >= GetPartStepCountSize())
        return false;
    m_partSteps[static_cast<std::size_t>(i)] = n;
    return true;
}

// ------------------------------------------------------------------------------------------------
// Conveyor

const plat::RuntimeClass* CStelmor::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CStelmor>("CStelmor", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CStelmor::CStelmor(CLayoutElement* parent) : CLayoutElement(parent)
{
    CStelmor::SetDefaults();
}

CStelmor::CStelmor(const CStelmor& other) : CLayoutElement(other.GetParent())
{
    CStelmor::SetDefaults();
    CopyElement(other);
}

bool CStelmor::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Stelmor;
}

CTechnology* CStelmor::CreateDefaultTechnology()
{
    auto technology = std::make_unique<CStelmorTechnology>();
    CTechnology* raw = technology.get();
    AddTechnology(std::move(technology));
    SetCurrentTechnology(GetTechnologyCount() - 1);
    return raw;
}

double CStelmor::GetSpeedByContinuity() const
{
    return GetPreviousSpeed();
}

CHtcGroup* CStelmor::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroupStelmor>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

std::string CStelmor::GetHtcName() const
{
    return plat::LoadString(kConveyorHtcNameId);
}

std::string CStelmor::GetTypeName() const
{
    return GetStringNoSpaces(kConveyorTypeId);
}

void CStelmor::SetDefaults()
{
    CLayoutElement::SetDefaults();
    SetName(plat::LoadString(kConveyorNameId));
    SetObjectSchema(0);
}

void CStelmor::InitSymbolSize()
{
    SetMargins(GetLeftMargin(), kConveyorMarginAbove, GetRightMargin(), kConveyorMarginBelow);
    CLayoutElement::InitSymbolSize();
}

int CStelmor::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CStelmor::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CStelmor::EditHtcGroup(QWidget* parent)
{
    // Without a registered dialog nothing is edited: 0, as for a cancelled one.
    const int result = devices::RunDeviceEditor(*this, devices::EditorKind::HeatTransfer, parent);
    return result == devices::kEditNotApplicable ? 0 : result;
}

int CStelmor::EditMeasuringPoints(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::MeasuringPoints, parent);
}

std::vector<CStelmorSection*> CStelmor::GetSections() const
{
    std::vector<CStelmorSection*> sections;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* section = plat::DynamicDowncast<CStelmorSection>(GetChild(i)))
            sections.push_back(section);
    }
    return sections;
}

CStelmorTechnology* CStelmor::GetConveyorTechnology() const
{
    return plat::DynamicDowncast<CStelmorTechnology>(GetCurrentTechnology());
}

CHtcGroupStelmor* CStelmor::GetStelmorGroup() const
{
    return plat::DynamicDowncast<CHtcGroupStelmor>(GetCurrentHtcGroup());
}

// ------------------------------------------------------------------------------------------------

void RegisterStelmor()
{
    for (const plat::RuntimeClass* cls : {CStelmorTechnology::Class(), CStelmorSectionTechnology::Class(),
                                          CStelmorSection::Class(), CStelmor::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CStelmor>(GetStringNoSpaces(kConveyorTypeId));
    RegisterElementClass<CStelmorSection>(GetStringNoSpaces(kSectionTypeId));
}
