#include "devices/line/Roller.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"

#include "model/ElementFactory.h"
#include "model/LayoutQueries.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LimitText.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

namespace {

// String ids.
constexpr unsigned kRollerTypeId = 42;
constexpr unsigned kRollerNameId = 359;
constexpr unsigned kRollerTechnologyTypeId = 602;
constexpr unsigned kRollerHtcNameId = 704;
constexpr unsigned kWaterBoxRollerHtcNameId = 814;
constexpr unsigned kWaterBoxRollerTypeId = 815;

constexpr const char* kLengthKey = "RollerLenght";
// "Distance to the next device is %s mm: it must be greater than 0 !"
constexpr unsigned kDistanceMessageId = 62508;

} // namespace

// ------------------------------------------------------------------------------------------------
// CRollerTechnology

const plat::RuntimeClass* CRollerTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CRollerTechnology>("CRollerTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CRollerTechnology::CRollerTechnology()
{
    CRollerTechnology::SetDefaults();
}

bool CRollerTechnology::IsEqual(const CTechnology& other) const
{
    const auto* roller = plat::DynamicDowncast<CRollerTechnology>(&other);
    if (!roller || DoublesDiffer(RollerSpeed, roller->RollerSpeed) || ISCoolSwitch != roller->ISCoolSwitch ||
        DoublesDiffer(Time, roller->Time))
        return false;
    return CTechnology::IsEqual(other);
}

void CRollerTechnology::Clear() {}

void CRollerTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* roller = plat::DynamicDowncast<CRollerTechnology>(&other)) {
        RollerSpeed = roller->RollerSpeed;
        ISCoolSwitch = roller->ISCoolSwitch;
        Time = roller->Time;
    }
}

std::string CRollerTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kRollerTechnologyTypeId);
}

int CRollerTechnology::GetItemState(int) const
{
    return 0;
}

void CRollerTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    RollerSpeed = 0.0;
    ISCoolSwitch = 0;
    Time = 0.0;
    SetObjectSchema(kSchema);
}

bool CRollerTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    double speed = 0.0;
    int coolSwitch = 0;
    int contiSwitch = 0;
    if (!ReadXmlDouble("RollerSpeed", speed, element) || !ReadXmlInt("ISCoolSwitch", coolSwitch, element) ||
        !ReadXmlInt("ContinuousSwitch", contiSwitch, element))
        return false;
    RollerSpeed = speed;
    ISCoolSwitch = coolSwitch;
    // Stored twice; this copy is read last and wins over the base's "ContiSwitch".
    SetContiSwitch(contiSwitch);
    if (GetReadSchema() >= kFirstSchemaWithTime) {
        double time = 0.0;
        if (!ReadXmlDouble("Time", time, element))
            return false;
        Time = time;
    }
    return true;
}

bool CRollerTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CTechnology::SaveXml(element) && WriteXmlDouble("RollerSpeed", RollerSpeed, element) &&
           WriteXmlInt("ISCoolSwitch", ISCoolSwitch, element) &&
           WriteXmlInt("ContinuousSwitch", GetContiSwitch(), element) &&
           WriteXmlDouble("Time", Time, element);
}

bool CRollerTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::RollerTechnology;
}

bool CRollerTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    if (name == "RollerSpeed")
        value = RollerSpeed;
    else if (name == "Time")
        value = Time;
    else
        return false;
    return true;
}

bool CRollerTechnology::SetDoubleValue(std::string_view name, double value)
{
    if (name == "RollerSpeed")
        RollerSpeed = value;
    else if (name == "Time")
        Time = value;
    else
        return false;
    return true;
}

bool CRollerTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name != "ISCoolSwitch")
        return false;
    value = ISCoolSwitch;
    return true;
}

bool CRollerTechnology::SetIntValue(std::string_view name, int value)
{
    if (name != "ISCoolSwitch")
        return false;
    ISCoolSwitch = value;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CRoller

const plat::RuntimeClass* CRoller::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CRoller>("CRoller", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CRoller::CRoller(CLayoutElement* parent) : CLayoutElement(parent)
{
    CRoller::SetDefaults();
    CRoller::SetName({});
}

CRoller::~CRoller() = default;

int CRoller::RegisterSegments(CStock& stock)
{
    const auto* technology = devices::CurrentTechnologyAs<CRollerTechnology>(*this);
    if (!technology)
        return devices::kStepFailed;
    return stock.AddSegment(this, m_length, technology->RollerSpeed) ? devices::kStepOk
                                                                     : devices::kStepFailed;
}

int CRoller::CalculateTemperatures(CStock& stock)
{
    const auto* technology = devices::CurrentTechnologyAs<CRollerTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!technology || !group)
        return devices::kStepFailed;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, technology->GetItemState(0), table, emissivity))
        return devices::kStepFailed;
    // The piece enters with the radius it left the previous device with.
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.ExitRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(this, 0.0, 0))
        return devices::kStepFailed;
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CRoller::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CRollerTechnology>(*this);
}

bool CRoller::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    if (!ReadXmlNumber(kLengthKey, length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CRoller::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble(kLengthKey, m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

bool CRoller::IsEqual(const CLayoutElement& other) const
{
    const auto* roller = plat::DynamicDowncast<CRoller>(&other);
    if (!roller || DoublesDiffer(m_length, roller->m_length))
        return false;
    return CLayoutElement::IsEqual(other);
}

CHtcGroup* CRoller::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CRoller::GetHtcName() const
{
    return plat::LoadString(kRollerHtcNameId);
}

std::string CRoller::GetTypeName() const
{
    return GetStringNoSpaces(kRollerTypeId);
}

void CRoller::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_length = kDefaultLength;
}

namespace {

// The device whose distance to the next one the roller is: its parent when it is the parent's
// track (a switch's node, or a node of a cooling bed and coiler, speaks for its switch), else the
// roller itself (a roller table standing in the line).
CLayoutElement* DistanceOwner(CRoller& roller)
{
    CLayoutElement* owner = roller.GetParent();
    if (!owner || owner->IsOfKind(ElementKind::Layout) || owner->IsOfKind(ElementKind::IntermediateSwitch) ||
        owner->FindRoller() != &roller)
        return &roller;
    const bool switchNode = owner->IsOfKind(ElementKind::IntermediateSwitchBreakBase) ||
                            owner->IsOfKind(ElementKind::SwitchUp) ||
                            owner->IsOfKind(ElementKind::SwitchDown);
    return switchNode && owner->GetParent() ? owner->GetParent() : owner;
}

} // namespace

void CRoller::Validate(CInfoLayoutArray& list)
{
    if (GetCurrentTechnology() && !devices::IsPassableLength(m_length))
        AddDistanceError(list, DistanceOwner(*this), m_length);
    CLayoutElement::Validate(list);
}

void AddDistanceError(CInfoLayoutArray& list, CLayoutElement* device, double metres)
{
    devices::AddTechnologyError(list, device,
                                plat::FormatGreaterThanMessage(kDistanceMessageId, metres * 1000.0));
}

bool CRoller::IsSelectable() const
{
    return false;
}

bool CRoller::CanBeDeleted() const
{
    return false;
}

void CRoller::Draw(plat::DC& dc) const
{
    DrawLine(dc, GetX(), GetRight(), GetY(), GetSwitchBranchColour(this));
}

int CRoller::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

void CRoller::SetName(const std::string&)
{
    CLayoutElement::SetName(plat::LoadString(kRollerNameId));
}

std::string CRoller::GetName() const
{
    return plat::LoadString(kRollerNameId);
}

void CRoller::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* roller = plat::DynamicDowncast<CRoller>(&other))
        m_length = roller->m_length;
}

bool CRoller::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Roller;
}

// ------------------------------------------------------------------------------------------------
// CWaterBoxRoller

const plat::RuntimeClass* CWaterBoxRoller::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CWaterBoxRoller>("CWaterBoxRoller", 0xFFFF, CRoller::Class());
    return &cls;
}

CWaterBoxRoller::CWaterBoxRoller(CLayoutElement* parent) : CRoller(parent)
{
    CWaterBoxRoller::SetDefaults();
    SetName({});
}

std::string CWaterBoxRoller::GetHtcName() const
{
    return plat::LoadString(kWaterBoxRollerHtcNameId);
}

std::string CWaterBoxRoller::GetTypeName() const
{
    return GetStringNoSpaces(kWaterBoxRollerTypeId);
}

void CWaterBoxRoller::SetDefaults()
{
    CRoller::SetDefaults();
    SetObjectSchema(kSchema);
}

bool CWaterBoxRoller::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::WaterBoxRoller || CRoller::IsOfKind(kind);
}

// ------------------------------------------------------------------------------------------------

CRoller* AddRoller(CLayoutElement& owner)
{
    return static_cast<CRoller*>(owner.AddChildWithVariants(std::make_unique<CRoller>(&owner)));
}

CLayoutElement* EnsureRoller(CLayoutElement& owner)
{
    if (CLayoutElement* roller = owner.FindRoller())
        return roller;
    return AddRoller(owner);
}

void RegisterRoller()
{
    for (const plat::RuntimeClass* cls :
         {CRollerTechnology::Class(), CRoller::Class(), CWaterBoxRoller::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CRoller>(GetStringNoSpaces(kRollerTypeId));
    RegisterElementClass<CWaterBoxRoller>(GetStringNoSpaces(kWaterBoxRollerTypeId));
}
