/*
 * Models a two-part line device: a spray stretch passed at the technology's DescalerSpeed, then
 * the roller passed at the roller technology's RollerSpeed. RegisterSegments announces both
 * stretches to the stock, and CalculateTemperatures walks them in the same order, picking
 * heat-transfer items through the technology's GetItemState. Both need the roller and the two
 * current technologies, and the temperature step also needs a current heat-transfer group. The
 * technology's values can also be reached by name, which is how GetSpeedByContinuity finds the
 * inner speed. Validate reports speeds and lengths the calculation could not pass.
 */
#include "devices/line/Descaler.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

#include <memory>

namespace {

// String ids.
constexpr unsigned kDescalerTechnologyTypeId = 583;
constexpr unsigned kDescalerTypeId = 584;
constexpr unsigned kDescalerNameId = 335;
constexpr unsigned kDescalerHtcNameId = 696;

// Read and written under this one spelling; a change here would make ReadLayoutVariables fail on
// layouts already stored, because the key is required.
constexpr const char* kLengthKey = "DescalerLenght";

} // namespace

// ------------------------------------------------------------------------------------------------
// CDescalerTechnology

const plat::RuntimeClass* CDescalerTechnology::Class()
{
    // Built on the first call and kept for the whole run, so the address stays the same and can
    // serve as an identity, as the editor registry does with its keys.
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CDescalerTechnology>("CDescalerTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CDescalerTechnology::CDescalerTechnology()
{
    CDescalerTechnology::SetDefaults();
}

// Type first: a technology of another class is never equal, whatever its values. The speed goes
// through DoublesDiffer, while the two switches are compared as stored, so 1 and 2 differ although
// both mean on.
bool CDescalerTechnology::IsEqual(const CTechnology& other) const
{
    const auto* descaler = plat::DynamicDowncast<CDescalerTechnology>(&other);
    if (!descaler || DoublesDiffer(DescalerSpeed, descaler->DescalerSpeed) ||
        DescalerSwitch != descaler->DescalerSwitch || SpeedsEqual != descaler->SpeedsEqual)
        return false;
    return CTechnology::IsEqual(other);
}

void CDescalerTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* descaler = plat::DynamicDowncast<CDescalerTechnology>(&other)) {
        DescalerSpeed = descaler->DescalerSpeed;
        DescalerSwitch = descaler->DescalerSwitch;
        SpeedsEqual = descaler->SpeedsEqual;
    }
}

std::string CDescalerTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kDescalerTechnologyTypeId);
}

// CalculateTemperatures asks for part 0 before the spray step and for part 1 before the roller
// step, and uses the answer as the item number in the descaler's group. Any non-zero switch counts
// as on.
int CDescalerTechnology::GetItemState(int index) const
{
    switch (index) {
    case 0:
        return DescalerSwitch ? kItemDescalingOn : kItemDescalingOff;
    case 1:
        return kItemRoller;
    default:
        return -1;
    }
}

void CDescalerTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    SpeedsEqual = 1;
    DescalerSpeed = 0.0;
    DescalerSwitch = 0;
    // Set after the base defaults, so that this class's schema number is the one that stays. It
    // has to match SaveXml, which writes SpeedsEqual, a value read only from schema 5 on.
    SetObjectSchema(kSchema);
}

bool CDescalerTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    // Read into locals first, so a missing value returns false with these three members untouched.
    // speedsEqual starts at 1 for older data: an element of schema 4 is not asked for the value
    // and ends up with equal speeds.
    double speed = 0.0;
    int descalerSwitch = 0;
    int speedsEqual = 1;
    if (!ReadXmlDouble("DescalerSpeed", speed, element) ||
        !ReadXmlInt("DescalerSwitch", descalerSwitch, element))
        return false;
    if (GetReadSchema() >= kFirstSchemaWithSpeedsEqual && !ReadXmlInt("SpeedsEqual", speedsEqual, element))
        return false;
    DescalerSpeed = speed;
    DescalerSwitch = descalerSwitch;
    SpeedsEqual = speedsEqual;
    return true;
}

bool CDescalerTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CTechnology::SaveXml(element) && WriteXmlDouble("DescalerSpeed", DescalerSpeed, element) &&
           WriteXmlInt("DescalerSwitch", DescalerSwitch, element) &&
           WriteXmlInt("SpeedsEqual", SpeedsEqual, element);
}

bool CDescalerTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::DescalerTechnology;
}

// The names are matched exactly, and an unknown name returns false with the output left alone.
// InnerSpeedByContinuity looks up DescalerSpeed here and SpeedsEqual in GetIntValue, so renaming
// either changes the speed it finds.
bool CDescalerTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    if (name != "DescalerSpeed")
        return false;
    value = DescalerSpeed;
    return true;
}

bool CDescalerTechnology::SetDoubleValue(std::string_view name, double value)
{
    if (name != "DescalerSpeed")
        return false;
    DescalerSpeed = value;
    return true;
}

bool CDescalerTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name == "DescalerSwitch")
        value = DescalerSwitch;
    else if (name == "SpeedsEqual")
        value = SpeedsEqual;
    else
        return false;
    return true;
}

bool CDescalerTechnology::SetIntValue(std::string_view name, int value)
{
    if (name == "DescalerSwitch")
        DescalerSwitch = value;
    else if (name == "SpeedsEqual")
        SpeedsEqual = value;
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CDescaler

const plat::RuntimeClass* CDescaler::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CDescaler>("CDescaler", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CDescaler::CDescaler(CLayoutElement* parent) : CLayoutElement(parent)
{
    CDescaler::SetDefaults();
    SetName(plat::LoadString(kDescalerNameId));
}

CDescaler::~CDescaler() = default;

// Everything is looked up before the stock is touched, so a missing part adds no segment. If the
// stock refuses the roller, the descaler's segment has already been added when the failure is
// returned.
int CDescaler::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    const auto* technology = devices::CurrentTechnologyAs<CDescalerTechnology>(*this);
    if (!rollerTechnology || !technology)
        return devices::kStepFailed;
    if (!stock.AddSegment(this, m_length, technology->DescalerSpeed))
        return devices::kStepFailed;
    if (!stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed))
        return devices::kStepFailed;
    return devices::kStepOk;
}

// Two steps, each with its own table, in the order RegisterSegments adds the segments. The roller
// technology is required although no value of it is read here.
int CDescaler::CalculateTemperatures(CStock& stock)
{
    CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CDescalerTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!stock.GetMeasuringDevice() || !technology || !roller ||
        !devices::CurrentTechnologyAs<CRollerTechnology>(*roller) || !group)
        return devices::kStepFailed;

    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, technology->GetItemState(0), table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(this, 0.0, 0))
        return devices::kStepFailed;

    // The roller after the descaler cools with the descaler's group, not with its own.
    if (!devices::ReadHtcItem(group, technology->GetItemState(1), table, emissivity))
        return devices::kStepFailed;
    // Behind the spray the piece keeps one radius: the stock's current radius serves as both entry
    // and exit, where the spray step kept the segment's own two radii.
    devices::SetTransportSegment(stock, table, emissivity, stock.Radius, stock.Radius);
    if (!stock.CalculateDeviceTime(roller, 0.0, 0))
        return devices::kStepFailed;

    // Last, so the points record the state behind the roller; a failed step returns earlier and
    // records nothing.
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CDescaler::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CDescalerTechnology>(*this);
}

bool CDescaler::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    // The reader gets the range 0 to 10000 m, while Validate asks for at least 1e-6 m: a stored
    // 1e-7 m loads and is then reported. On failure m_length keeps its value.
    if (!ReadXmlNumber(kLengthKey, length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CDescaler::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble(kLengthKey, m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

double CDescaler::GetSpeedByContinuity() const
{
    return devices::InnerSpeedByContinuity(*this, devices::CurrentTechnologyAs<CDescalerTechnology>(*this),
                                           "DescalerSpeed");
}

bool CDescaler::IsEqual(const CLayoutElement& other) const
{
    const auto* descaler = plat::DynamicDowncast<CDescaler>(&other);
    return descaler && !DoublesDiffer(m_length, descaler->m_length) && CLayoutElement::IsEqual(other);
}

CHtcGroup* CDescaler::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CDescaler::GetHtcName() const
{
    return plat::LoadString(kDescalerHtcNameId);
}

std::string CDescaler::GetTypeName() const
{
    return GetStringNoSpaces(kDescalerTypeId);
}

void CDescaler::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_length = kDefaultLength;
}

void CDescaler::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(40, 66, 40, 50);
    CLayoutElement::InitSymbolSize();
}

void CDescaler::AddDefaultChildren()
{
    EnsureRoller(*this);
}

void CDescaler::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    const int x = GetX();
    const int y = GetY();
    const auto* technology = devices::CurrentTechnologyAs<CDescalerTechnology>(*this);
    // Without a technology the symbol is shown as descaling; with one that is not a
    // CDescalerTechnology it is shown as off.
    const bool descaling = !GetCurrentTechnology() || (technology && technology->DescalerSwitch != 0);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 2, devices::kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(descaling ? devices::kCyan : devices::InactiveColour()));
    DrawFrame(dc, plat::Rect{x + 25, y - 12, x + 55, y + 13}, true);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, devices::kBlack, {}});
    // Offsets from the element's origin as start x, start y, end x, end y, in pairs below and
    // above the line. With x = 100 and y = 50 the first jet runs from (140, 62) to (140, 54),
    // stopping 4 short of the line.
    const int jets[6][4] = {{40, 12, 40, 4},   {40, -12, 40, -4}, {35, 11, 29, 4},
                            {35, -12, 29, -4}, {45, 11, 51, 4},   {45, -12, 51, -4}};
    for (const auto& jet : jets) {
        dc.MoveTo(x + jet[0], y + jet[1]);
        dc.LineTo(x + jet[2], y + jet[3]);
    }
    dc.RestoreDC(saved);
    DrawLine(dc, x, GetRight(), y, devices::IsInactive(*this) ? devices::kLightGrey : devices::kRed);
}

int CDescaler::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CDescaler::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

void CDescaler::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* descaler = plat::DynamicDowncast<CDescaler>(&other))
        m_length = descaler->m_length;
}

void CDescaler::Validate(CInfoLayoutArray& list)
{
    const CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CDescalerTechnology>(*this);
    // A missing roller is reported only for a device that is in a layout and has its technology;
    // the next test then returns, so the base validation does not run.
    if (devices::FindLayoutRoot(*this) && technology && !roller)
        AddDistanceError(list, this, 0.0);
    if (!devices::FindLayoutRoot(*this) || !roller || !technology)
        return;
    // Both speeds have the same message; the part tells the two findings apart where they are
    // listed by device.
    if (roller->GetSpeed() < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kOutsidePartId);
    // A technology still at its defaults has speed 0, which lies below 1e-5 m/s, so this finding
    // appears until a speed is set.
    if (technology->DescalerSpeed < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kInsidePartId);
    if (!devices::IsPassableLength(m_length))
        devices::AddTechnologyError(list, this, devices::kLengthMessage);
    CLayoutElement::Validate(list);
}

bool CDescaler::IsContiSwitchOn() const
{
    return GetContiSwitch() != 0;
}

bool CDescaler::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Descaler;
}

void RegisterDescaler()
{
    plat::RuntimeClass::Register(CDescalerTechnology::Class());
    plat::RuntimeClass::Register(CDescaler::Class());
    // Uses the same string id as GetTypeName, so the registered name and the name an element
    // reports agree.
    RegisterElementClass<CDescaler>(GetStringNoSpaces(kDescalerTypeId));
}
