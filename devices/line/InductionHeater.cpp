/*
 * Models a coil followed by a roller as two consecutive segments of the line. The technology
 * object holds the speed, frequency, power and switches of the heater, while the layout element
 * holds the coil length and looks up its roller when it needs it. For a calculation,
 * RegisterSegments enters the coil and then the roller, and CalculateTemperatures runs through
 * both in that order, taking its heat-transfer values from the heater's own group. Drawing,
 * validation and calculation read the same current technology, so the on/off switch changes the
 * symbol colour, the range checks and the heat input together.
 */
#include "devices/line/InductionHeater.h"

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

#include <cstdio>

namespace {

// String ids.
constexpr unsigned kTypeId = 834;
constexpr unsigned kNameId = 835;
constexpr unsigned kTechnologyTypeId = 836;
constexpr unsigned kHtcNameId = 837;
constexpr unsigned kFrequencyRangeMessageId = 873;
constexpr unsigned kPowerRangeMessageId = 874;

// Reading and writing share this key, so a saved length is found again under the same name.
constexpr const char* kLengthKey = "InductionHeaterLength";

// The message of the string with its two "%.2lf" limits filled in.
std::string FormatRangeMessage(unsigned id, double lower, double upper)
{
    // The loaded text is used as the format itself, so a translated string must keep exactly two
    // floating-point placeholders, the lower limit first.
    const std::string format = plat::LoadString(id);
    char text[256];
    // The size argument limits the output to 255 characters and the terminating zero; a longer
    // message is cut off.
    std::snprintf(text, sizeof text, format.c_str(), lower, upper);
    return text;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CInductionHeaterTechnology

const plat::RuntimeClass* CInductionHeaterTechnology::Class()
{
    // The static local is built on the first call and shared afterwards, so the descriptor's
    // address identifies the class. Asking for the base descriptor here makes sure that it exists
    // first, whatever the order of the calls.
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CInductionHeaterTechnology>(
        "CInductionHeaterTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CInductionHeaterTechnology::CInductionHeaterTechnology()
{
    CInductionHeaterTechnology::SetDefaults();
}

bool CInductionHeaterTechnology::IsEqual(const CTechnology& other) const
{
    // The downcast gives null for a technology of another class, which therefore counts as
    // different. The doubles go through DoublesDiffer instead of an exact comparison; the two
    // switches are compared exactly.
    const auto* heater = plat::DynamicDowncast<CInductionHeaterTechnology>(&other);
    if (!heater || DoublesDiffer(InductionHeaterSpeed, heater->InductionHeaterSpeed) ||
        DoublesDiffer(Frequency, heater->Frequency) || DoublesDiffer(Power, heater->Power) ||
        InductionHeaterSwitch != heater->InductionHeaterSwitch || SpeedsEqual != heater->SpeedsEqual)
        return false;
    return CTechnology::IsEqual(other);
}

void CInductionHeaterTechnology::Copy(const CTechnology& other)
{
    // The base values are taken from any technology. The heater's five values follow only when the
    // source is a heater technology too; otherwise they keep what they held.
    CTechnology::Copy(other);
    if (const auto* heater = plat::DynamicDowncast<CInductionHeaterTechnology>(&other)) {
        InductionHeaterSpeed = heater->InductionHeaterSpeed;
        Frequency = heater->Frequency;
        Power = heater->Power;
        InductionHeaterSwitch = heater->InductionHeaterSwitch;
        SpeedsEqual = heater->SpeedsEqual;
    }
}

std::string CInductionHeaterTechnology::GetTypeName() const
{
    return plat::LoadString(kTechnologyTypeId);
}

void CInductionHeaterTechnology::SetDefaults()
{
    // The base runs first so that the heater's values and its schema number are set last.
    // Frequency and power start exactly on the lower limits of validation, which are included, but
    // the speed of 0 is reported until a real one is entered.
    CTechnology::SetDefaults();
    InductionHeaterSpeed = 0.0;
    Frequency = 500.0;
    Power = 200000.0;
    InductionHeaterSwitch = 1;
    SpeedsEqual = 1;
    SetObjectSchema(kSchema);
}

bool CInductionHeaterTechnology::LoadXml(const plat::xml::Node& element)
{
    // The base part is read before the heater's fields, so a failure further down leaves those
    // five unchanged while the base read has already taken place.
    if (!CTechnology::LoadXml(element))
        return false;
    double frequency = 0.0;
    double power = 0.0;
    double speed = 0.0;
    // These start values stand for what an older schema lacks, and they differ from SetDefaults: a
    // schema 0 element gives a heater that is switched off, whereas a new technology is switched
    // on. A schema 1 element supplies speed and switch, and SpeedsEqual stays 1.
    int heaterSwitch = 0;
    int speedsEqual = 1;
    if (!ReadXmlDouble("Frequency", frequency, element) || !ReadXmlDouble("Power", power, element))
        return false;
    if (GetReadSchema() >= 1 && (!ReadXmlDouble("InductionHeaterSpeed", speed, element) ||
                                 !ReadXmlInt("InductionHeaterSwitch", heaterSwitch, element)))
        return false;
    if (GetReadSchema() >= 2 && !ReadXmlInt("SpeedsEqual", speedsEqual, element))
        return false;
    Frequency = frequency;
    Power = power;
    InductionHeaterSpeed = speed;
    InductionHeaterSwitch = heaterSwitch;
    SpeedsEqual = speedsEqual;
    return true;
}

bool CInductionHeaterTechnology::SaveXml(const plat::xml::Node& element) const
{
    // The chain stops at the first write that fails and answers false, leaving the values before
    // it in the element. All five values are written whatever schema was read, so the output has
    // the full schema 2 content.
    return WriteXmlDouble("Frequency", Frequency, element) && WriteXmlDouble("Power", Power, element) &&
           WriteXmlDouble("InductionHeaterSpeed", InductionHeaterSpeed, element) &&
           WriteXmlInt("InductionHeaterSwitch", InductionHeaterSwitch, element) &&
           WriteXmlInt("SpeedsEqual", SpeedsEqual, element) && CTechnology::SaveXml(element);
}

bool CInductionHeaterTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::InductionHeaterTechnology;
}

bool CInductionHeaterTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    // Access by name uses the same spelling as the XML. An unknown name answers false and leaves
    // the output argument untouched; the base class is not asked. The three other accessors follow
    // the same pattern, so a new field has to be added to the getter and the setter of its type.
    if (name == "InductionHeaterSpeed")
        value = InductionHeaterSpeed;
    else if (name == "Frequency")
        value = Frequency;
    else if (name == "Power")
        value = Power;
    else
        return false;
    return true;
}

bool CInductionHeaterTechnology::SetDoubleValue(std::string_view name, double value)
{
    // The value is stored without a range check; Validate reports limits that are not met.
    if (name == "InductionHeaterSpeed")
        InductionHeaterSpeed = value;
    else if (name == "Frequency")
        Frequency = value;
    else if (name == "Power")
        Power = value;
    else
        return false;
    return true;
}

bool CInductionHeaterTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name == "InductionHeaterSwitch")
        value = InductionHeaterSwitch;
    else if (name == "SpeedsEqual")
        value = SpeedsEqual;
    else
        return false;
    return true;
}

bool CInductionHeaterTechnology::SetIntValue(std::string_view name, int value)
{
    if (name == "InductionHeaterSwitch")
        InductionHeaterSwitch = value;
    else if (name == "SpeedsEqual")
        SpeedsEqual = value;
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CInductionHeater

const plat::RuntimeClass* CInductionHeater::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CInductionHeater>("CInductionHeater", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CInductionHeater::CInductionHeater(CLayoutElement* parent) : CLayoutElement(parent)
{
    // The qualified call names this class's version explicitly. The name is set after the
    // defaults, so it stands whatever the base defaults do.
    CInductionHeater::SetDefaults();
    SetName(plat::LoadString(kNameId));
}

CInductionHeater::~CInductionHeater() = default;

int CInductionHeater::RegisterSegments(CStock& stock)
{
    // Roller and roller technology are looked up before the first AddSegment, so a heater without
    // them registers nothing.
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    if (!rollerTechnology)
        return devices::kStepFailed;
    // The coil is entered under this element and the roller under its own pointer.
    // CalculateTemperatures passes the same two pointers to CalculateDeviceTime in the same order,
    // so a change here needs the same change there.
    const auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*this);
    if (!technology || !stock.AddSegment(this, m_length, technology->InductionHeaterSpeed))
        return devices::kStepFailed;
    return stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed)
               ? devices::kStepOk
               : devices::kStepFailed;
}

int CInductionHeater::CalculateTemperatures(CStock& stock)
{
    // All inputs are checked before the stock's segment is touched. The roller's technology is not
    // used for a value here, but a roller without one fails just as it does in RegisterSegments.
    CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!technology || !group || !roller || !devices::CurrentTechnologyAs<CRollerTechnology>(*roller))
        return devices::kStepFailed;

    const bool heating = technology->InductionHeaterSwitch != 0;
    SHtcTable table;
    double emissivity = 0.0;
    const int item =
        heating ? CInductionHeaterTechnology::kItemHeating : CInductionHeaterTechnology::kItemSwitchedOff;
    if (!devices::ReadHtcItem(group, item, table, emissivity))
        return devices::kStepFailed;
    // The entry and exit radius are handed back as they are, so the heater changes the heat
    // transfer but not the section of the piece.
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.ExitRadius);
    // A heater that is off writes zeros explicitly, so frequency and power of an earlier heating
    // segment cannot remain in the shared segment.
    stock.Segment.Mode = heating ? kSegmentModeHeating : kSegmentModeNone;
    stock.Segment.Frequency = heating ? technology->Frequency : 0.0;
    stock.Segment.Power = heating ? technology->Power : 0.0;
    if (!stock.CalculateDeviceTime(this, 0.0, 0))
        return devices::kStepFailed;

    // The second pass reuses the table and emissivity, now filled with the roller's item. The coil
    // must have been calculated by then, because the piece reaches the roller with the
    // temperatures it has on leaving the coil.
    if (!devices::ReadHtcItem(group, CInductionHeaterTechnology::kItemRoller, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(roller, 0.0, 0))
        return devices::kStepFailed;

    // Recorded after both passes; a failure in either returns before this point.
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CInductionHeater::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CInductionHeaterTechnology>(*this);
}

bool CInductionHeater::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = 0.0;
    // The key is required and the number must lie between 0 and the maximum line length. On
    // failure the old length stays. Length 0 is meant to be judged by Validate through
    // IsPassableLength.
    if (!ReadXmlNumber(kLengthKey, length, node, 0.0, devices::kMaxLineLength))
        return false;
    m_length = length;
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CInductionHeater::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble(kLengthKey, m_length, node) && CLayoutElement::WriteLayoutVariables(node);
}

double CInductionHeater::GetSpeedByContinuity() const
{
    return devices::InnerSpeedByContinuity(
        *this, devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*this), "InductionHeaterSpeed");
}

bool CInductionHeater::IsEqual(const CLayoutElement& other) const
{
    const auto* heater = plat::DynamicDowncast<CInductionHeater>(&other);
    return heater && !DoublesDiffer(m_length, heater->m_length) && CLayoutElement::IsEqual(other);
}

CHtcGroup* CInductionHeater::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CInductionHeater::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CInductionHeater::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CInductionHeater::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_length = kDefaultLength;
}

void CInductionHeater::InitSymbolSize()
{
    // The margins are set before the base call, so the base sizes the symbol with them already in
    // place.
    SetMargins(55, 66, 55, 50);
    CLayoutElement::InitSymbolSize();
}

void CInductionHeater::AddDefaultChildren()
{
    EnsureRoller(*this);
}

void CInductionHeater::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    CLayoutElement::Draw(dc);
    const auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*this);
    const bool inBranchOff = devices::IsInactive(*this);
    // Without a technology, as in a plain layout, the heater counts as active and is drawn yellow.
    // It turns grey when its branch is off or its own switch is 0.
    const bool active = !inBranchOff && !(technology && technology->InductionHeaterSwitch == 0);
    const int x = GetX();
    const int y = GetY();
    // The coil takes the middle third of the symbol. Its halves are bars 10 pixels high, from 20
    // to 10 above the centre line and from 10 to 20 below it.
    const int w = GetWidth() / 3;
    const int x0 = x + w;
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, devices::kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(active ? RGB(252, 215, 67) : devices::InactiveColour()));
    DrawFrame(dc, plat::Rect{x0, y - 20, x0 + w, y - 10}, true);
    DrawFrame(dc, plat::Rect{x0, y + 10, x0 + w, y + 20}, true);
    if (active) {
        dc.SelectPen(plat::Pen{PS_DOT, 1, devices::kRed, {}});
        // The division rounds up, so the step does not become 0 for a narrow symbol. With w = 60
        // the step is 69 / 10 = 6 and the ten lines stand at offsets 0 to 54.
        const int step = (w + 9) / 10;
        for (int i = 0; i < 10; ++i) {
            dc.MoveTo(x0 + i * step, y - 10);
            dc.LineTo(x0 + i * step, y + 10);
        }
    }
    dc.RestoreDC(saved);
    // The line is drawn after the device context is restored and depends on the branch alone: a
    // piece still passes a heater that is merely switched off, so the line stays red.
    DrawLine(dc, x, GetRight(), y, inBranchOff ? devices::kLightGrey : devices::kRed);
}

int CInductionHeater::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CInductionHeater::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

void CInductionHeater::CopyFrom(const CLayoutElement& other)
{
    // From an element of another class only the base part is copied and the coil length stays.
    CLayoutElement::CopyFrom(other);
    if (const auto* heater = plat::DynamicDowncast<CInductionHeater>(&other))
        m_length = heater->m_length;
}

void CInductionHeater::Validate(CInfoLayoutArray& list)
{
    const CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*this);
    // A technology without a roller gives a distance finding, while a missing technology gives
    // none. Either way the return below also skips the base validation.
    if (technology && !roller)
        AddDistanceError(list, this, 0.0);
    if (!roller || !technology)
        return;
    using T = CInductionHeaterTechnology;
    // Both speeds have the same message; the part tells the two findings apart.
    if (roller->GetSpeed() < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kOutsidePartId);
    if (technology->InductionHeaterSpeed < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId, devices::kInsidePartId);
    if (!devices::IsPassableLength(m_length))
        devices::AddTechnologyError(list, this, devices::kLengthMessage);
    // Frequency and power have no effect while the heater is off, so they are checked only when it
    // is on. The limits pass: 200000 W/m is accepted and 199999 W/m is reported, with 200.00 and
    // 4000.00 as the range shown.
    if (technology->InductionHeaterSwitch != 0) {
        if (technology->Frequency < T::kMinFrequency || technology->Frequency > T::kMaxFrequency)
            devices::AddTechnologyError(
                list, this, FormatRangeMessage(kFrequencyRangeMessageId, T::kMinFrequency, T::kMaxFrequency));
        // The message shows the range in kW/m.
        if (technology->Power < T::kMinPower || technology->Power > T::kMaxPower)
            devices::AddTechnologyError(
                list, this,
                FormatRangeMessage(kPowerRangeMessageId, T::kMinPower / 1000.0, T::kMaxPower / 1000.0));
    }
    CLayoutElement::Validate(list);
}

bool CInductionHeater::IsContiSwitchOn() const
{
    // This asks the conti switch of the element; InductionHeaterSwitch plays no part, so the two
    // must not be mixed up.
    return GetContiSwitch() != 0;
}

bool CInductionHeater::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::InductionHeater;
}

void RegisterInductionHeater()
{
    plat::RuntimeClass::Register(CInductionHeaterTechnology::Class());
    plat::RuntimeClass::Register(CInductionHeater::Class());
    // The key is the same string that GetTypeName answers, which ties a type name to the class
    // that is created for it.
    RegisterElementClass<CInductionHeater>(GetStringNoSpaces(kTypeId));
}
