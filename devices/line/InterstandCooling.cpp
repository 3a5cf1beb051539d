#include "devices/line/InterstandCooling.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"

#include "model/ElementFactory.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

namespace {

// String ids.
constexpr unsigned kTypeId = 46;
constexpr unsigned kNameId = 406;
constexpr unsigned kHtcNameId = 703;

constexpr const char* kLengthKey = "InterstandCoolingLenght";

} // namespace

const plat::RuntimeClass* CInterstandCooling::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CInterstandCooling>("CInterstandCooling", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CInterstandCooling::CInterstandCooling(CLayoutElement* parent) : CLayoutElement(parent)
{
    CInterstandCooling::SetDefaults();
    CInterstandCooling::SetName({});
}

CInterstandCooling::~CInterstandCooling() = default;

int CInterstandCooling::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    const auto* technology = devices::CurrentTechnologyAs<CRollerTechnology>(*this);
    if (!rollerTechnology || !technology)
        return devices::kStepFailed;
    if (!stock.AddSegment(this, m_length, technology->RollerSpeed) ||
        !stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed))
        return devices::kStepFailed;
    return devices::kStepOk;
}

int CInterstandCooling::CalculateTemperatures(CStock& stock)
{
    CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CRollerTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    const CHtcGroupEx* rollerGroup = roller ? devices::CurrentHtcGroupEx(*roller) : nullptr;
    if (!technology || !group || !roller || !devices::CurrentTechnologyAs<CRollerTechnology>(*roller) ||
        !rollerGroup)
        return devices::kStepFailed;

    SHtcTable table;
    double emissivity = 0.0;
    const int item = technology->ISCoolSwitch != 0 ? kItemCoolingOn : kItemCoolingOff;
    if (!devices::ReadHtcItem(group, item, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.ExitRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(this, 0.0, 0))
        return devices::kStepFailed;

    if (!devices::ReadHtcItem(rollerGroup, 0, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.ExitRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(roller, 0.0, 0))
        return devices::kStepFailed;

    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CInterstandCooling::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CRollerTechnology>(*this);
}

bool CInterstandCooling::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    if (!ReadXmlNumber(kLengthKey, length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CInterstandCooling::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble(kLengthKey, m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

bool CInterstandCooling::IsEqual(const CLayoutElement& other) const
{
    const auto* cooling = plat::DynamicDowncast<CInterstandCooling>(&other);
    return cooling && CLayoutElement::IsEqual(other) && !DoublesDiffer(m_length, cooling->m_length);
}

CHtcGroup* CInterstandCooling::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CInterstandCooling::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CInterstandCooling::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CInterstandCooling::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_length = kDefaultLength;
    SetObjectSchema(kSchema);
}

void CInterstandCooling::InitSymbolSize()
{
    const double scale = GetSymbolScale();
    const int vertical = static_cast<int>(10 * scale);
    const int horizontal = static_cast<int>(5 * scale);
    SetMargins(horizontal, vertical, horizontal, vertical);
    CLayoutElement::InitSymbolSize();
}

void CInterstandCooling::AddDefaultChildren()
{
    EnsureRoller(*this);
}

void CInterstandCooling::Draw(plat::DC& dc) const
{
    DrawSymbol(dc, GetCurrentTechnology());
}

void CInterstandCooling::DrawSymbol(plat::DC& dc, const CTechnology* technology) const
{
    const auto* roller = plat::DynamicDowncast<CRollerTechnology>(technology);
    const bool grey = (roller && roller->ISCoolSwitch == 0) || devices::IsInactive(*this);
    const int saved = dc.SaveDC();
    dc.SelectPen(plat::Pen{PS_SOLID, 1, devices::kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(grey ? devices::kLightGrey : devices::kCyan));
    DrawFrame(dc, plat::Rect{GetX(), GetTop(), GetRight(), GetBottom()}, true);
    dc.RestoreDC(saved);
    CLayoutElement::Draw(dc);
    DrawLine(dc, GetX(), GetRight(), GetY(), devices::kRed);
}

int CInterstandCooling::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

void CInterstandCooling::SetName(const std::string&)
{
    CLayoutElement::SetName(plat::LoadString(kNameId));
}

std::string CInterstandCooling::GetName() const
{
    return plat::LoadString(kNameId);
}

void CInterstandCooling::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* cooling = plat::DynamicDowncast<CInterstandCooling>(&other))
        m_length = cooling->m_length;
}

bool CInterstandCooling::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::InterstandCooling;
}

void RegisterInterstandCooling()
{
    plat::RuntimeClass::Register(CInterstandCooling::Class());
    RegisterElementClass<CInterstandCooling>(GetStringNoSpaces(kTypeId));
}
