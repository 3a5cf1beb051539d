/*
 * Models a covered roller stretch followed by an open roller: its settings, file format,
 * temperature step, checks and symbol. The technology class adds one flag to the roller technology
 * and passes everything else to that base. The element takes the covered length from itself, the
 * inner speed and waiting time from its own technology, and the outside speed from the child
 * roller. Segments are registered and temperatures calculated in travel order, cover first and
 * roller second, and both steps fail unless the roller and both technologies exist.
 */
#include "devices/line/ThermoRoller.h"

#include "devices/line/Roller.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

namespace {

// String ids.
constexpr unsigned kTypeId = 44;
constexpr unsigned kNameId = 552;
constexpr unsigned kHtcNameId = 707;

// The spelling is part of the file format: reading and writing share this constant, and since the
// value is required, a changed key would make existing files fail to load.
constexpr const char* kLengthKey = "ThermoRollerLenght";

} // namespace

// ------------------------------------------------------------------------------------------------
// CThermoRollerTechnology

const plat::RuntimeClass* CThermoRollerTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CThermoRollerTechnology>(
        "CThermoRollerTechnology", 0xFFFF, CRollerTechnology::Class());
    return &cls;
}

CThermoRollerTechnology::CThermoRollerTechnology()
{
    CThermoRollerTechnology::SetDefaults();
}

bool CThermoRollerTechnology::IsEqual(const CTechnology& other) const
{
    const auto* thermo = plat::DynamicDowncast<CThermoRollerTechnology>(&other);
    // The flag is compared first; the cast has already ruled out a plain roller technology, even
    // one whose roller values are all the same.
    return thermo && SpeedsEqual == thermo->SpeedsEqual && CRollerTechnology::IsEqual(other);
}

void CThermoRollerTechnology::Copy(const CTechnology& other)
{
    CRollerTechnology::Copy(other);
    // A source that is only a roller technology still hands over its roller values, and
    // SpeedsEqual then keeps the value it had.
    if (const auto* thermo = plat::DynamicDowncast<CThermoRollerTechnology>(&other))
        SpeedsEqual = thermo->SpeedsEqual;
}

void CThermoRollerTechnology::SetDefaults()
{
    CRollerTechnology::SetDefaults();
    SpeedsEqual = 1;
    // Set after the base defaults so that this class's schema number stands, whatever number the
    // base sets.
    SetObjectSchema(kSchema);
}

bool CThermoRollerTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CRollerTechnology::LoadXml(element))
        return false;
    // The local starts at the default for older files. With read schema 2 the key is not looked up
    // and SpeedsEqual becomes 1, even if it held 0 before; with schema 3 a missing value fails the
    // read and leaves SpeedsEqual as it was.
    int speedsEqual = 1;
    if (GetReadSchema() >= kFirstSchemaWithSpeedsEqual && !ReadXmlInt("SpeedsEqual", speedsEqual, element))
        return false;
    SpeedsEqual = speedsEqual;
    return true;
}

bool CThermoRollerTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CRollerTechnology::SaveXml(element) && WriteXmlInt("SpeedsEqual", SpeedsEqual, element);
}

bool CThermoRollerTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::ThermoRollerTechnology || CRollerTechnology::IsOfKind(kind);
}

bool CThermoRollerTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name != "SpeedsEqual")
        return CRollerTechnology::GetIntValue(name, value);
    value = SpeedsEqual;
    return true;
}

bool CThermoRollerTechnology::SetIntValue(std::string_view name, int value)
{
    if (name != "SpeedsEqual")
        return CRollerTechnology::SetIntValue(name, value);
    SpeedsEqual = value;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CThermoRoller

const plat::RuntimeClass* CThermoRoller::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CThermoRoller>("CThermoRoller", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CThermoRoller::CThermoRoller(CLayoutElement* parent) : CLayoutElement(parent)
{
    CThermoRoller::SetDefaults();
    // The name follows the defaults, so nothing in SetDefaults can replace it.
    SetName(plat::LoadString(kNameId));
}

CThermoRoller::~CThermoRoller() = default;

int CThermoRoller::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    const auto* technology = devices::CurrentTechnologyAs<CThermoRollerTechnology>(*this);
    if (!rollerTechnology || !technology)
        return devices::kStepFailed;
    // The covered segment must come first because the piece meets it first. Its speed comes from
    // this element's technology, while the roller's segment uses the roller's own, so the two may
    // differ.
    if (!stock.AddSegment(this, m_length, technology->RollerSpeed) ||
        !stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed))
        return devices::kStepFailed;
    return devices::kStepOk;
}

int CThermoRoller::CalculateTemperatures(CStock& stock)
{
    CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CThermoRollerTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    // Everything both stages need is checked before the stock is touched. The roller's technology
    // is only required to exist here; none of its values are read in this method.
    if (!roller || !devices::CurrentTechnologyAs<CRollerTechnology>(*roller) || !technology || !group ||
        !stock.GetMeasuringDevice())
        return devices::kStepFailed;

    SHtcTable table;
    double emissivity = 0.0;
    // The table and emissivity are shared by both stages, so each stage must read its item and set
    // the transport segment before its time calculation; otherwise the roller would cool with the
    // values for the cover.
    if (!devices::ReadHtcItem(group, kItemUnderCover, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Radius, stock.Radius);
    if (!stock.CalculateThermoRollerTime(this, technology->Time))
        return devices::kStepFailed;

    // The roller after the cover cools with the thermo roller's group, not with its own.
    if (!devices::ReadHtcItem(group, kItemRoller, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Radius, stock.Radius);
    if (!stock.CalculateDeviceTime(roller, 0.0, 0))
        return devices::kStepFailed;

    // Reached only when both stages succeeded, so a failed step records no measuring points here.
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CThermoRoller::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CThermoRollerTechnology>(*this);
}

bool CThermoRoller::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    // Reads into a local with the limits 0 and the longest line length, so a failed read leaves
    // the current length unchanged. The base values are read only after the length was accepted.
    if (!ReadXmlNumber(kLengthKey, length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CThermoRoller::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble(kLengthKey, m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

double CThermoRoller::GetSpeedByContinuity() const
{
    return devices::InnerSpeedByContinuity(
        *this, devices::CurrentTechnologyAs<CThermoRollerTechnology>(*this), "RollerSpeed");
}

bool CThermoRoller::IsEqual(const CLayoutElement& other) const
{
    const auto* thermo = plat::DynamicDowncast<CThermoRoller>(&other);
    // Lengths are compared exactly, without a tolerance: 1.0 m and 1.0001 m count as different.
    return thermo && m_length == thermo->m_length && CLayoutElement::IsEqual(other);
}

CHtcGroup* CThermoRoller::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CThermoRoller::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CThermoRoller::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CThermoRoller::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_length = kDefaultLength;
    SetObjectSchema(kSchema);
}

void CThermoRoller::InitSymbolSize()
{
    SetMargins(50, 66, 50, 50);
    CLayoutElement::InitSymbolSize();
}

void CThermoRoller::AddDefaultChildren()
{
    EnsureRoller(*this);
}

void CThermoRoller::Draw(plat::DC& dc) const
{
    const bool inactive = devices::IsInactive(*this);
    const COLORREF inactiveColour = devices::InactiveColour();
    DrawNameAndFrame(dc);
    const int x = GetX();
    const int y = GetY();
    const int right = GetRight();
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, devices::kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(inactive ? inactiveColour : devices::kTeal));
    // The plates lie on either side of the line, 4 units thick and 4 units short of both ends.
    // With x = 20, right = 80 and y = 100 they span 24 to 76, at heights 90 to 94 and 106 to 110,
    // which leaves a gap of 12 units with the line in its middle.
    DrawFrame(dc, plat::Rect{x + 4, y - 10, right - 4, y - 6}, true);
    DrawFrame(dc, plat::Rect{x + 4, y + 6, right - 4, y + 10}, true);
    dc.RestoreDC(saved);
    // Drawn after the restore, so the plates' pen and brush are no longer selected and the line
    // gets its own colour.
    DrawLine(dc, x, right, y, inactive ? inactiveColour : devices::kRed);
}

int CThermoRoller::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CThermoRoller::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

void CThermoRoller::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* thermo = plat::DynamicDowncast<CThermoRoller>(&other))
        m_length = thermo->m_length;
}

void CThermoRoller::Validate(CInfoLayoutArray& list)
{
    const CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CThermoRollerTechnology>(*this);
    // A missing roller is reported as a distance of 0, provided the element is in a layout and has
    // its technology. The next check then returns, so the speeds, the waiting time and the base
    // checks are skipped.
    if (devices::FindLayoutRoot(*this) && technology && !roller)
        AddDistanceError(list, this, 0.0);
    if (!devices::FindLayoutRoot(*this) || !technology || !roller)
        return;
    // Both speeds have the same message; the part tells the two findings apart.
    if (roller->GetSpeed() < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kOutsidePartId);
    // The comparison is strict, here and for the roller: a speed exactly at the limit passes.
    if (technology->RollerSpeed < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kInsidePartId);
    // A waiting time of 0 is valid and means the piece does not stop under the cover.
    if (technology->Time < 0.0)
        devices::AddTechnologyError(list, this, devices::kWaitingTimeMessageId);
    CLayoutElement::Validate(list);
}

bool CThermoRoller::IsContiSwitchOn() const
{
    return GetContiSwitch() != 0;
}

bool CThermoRoller::IsOfKind(ElementKind kind) const
{
    // Answers for its own kind alone and does not ask the base class, unlike the technology's
    // IsOfKind, which passes other kinds on.
    return kind == ElementKind::ThermoRoller;
}

void RegisterThermoRoller()
{
    plat::RuntimeClass::Register(CThermoRollerTechnology::Class());
    plat::RuntimeClass::Register(CThermoRoller::Class());
    // Registered under the same string that GetTypeName returns; both must keep using the same id
    // so that the factory's name and the element's own name agree.
    RegisterElementClass<CThermoRoller>(GetStringNoSpaces(kTypeId));
}
