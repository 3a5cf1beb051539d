#include "devices/cooling/HookCooling.h"

#include "devices/cooling/CoolingDrawing.h"
#include "devices/cooling/CoolingHelpers.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/MessageText.h"
#include "model/MeasuringPoint.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/Stock.h"

#include <cmath>

namespace {

// String ids.
constexpr unsigned kTypeId = 588;
constexpr unsigned kNameId = 464;
constexpr unsigned kHtcNameId = 698;
constexpr unsigned kTechnologyTypeId = 587;
constexpr unsigned kCoilLongerThanHookId = 654;
constexpr unsigned kOuterNotAboveInnerId = 645;
constexpr unsigned kInnerAboveLoopId = 176;
constexpr unsigned kCoolingTimeId = 993;
constexpr unsigned kAmbientAboveFinishId = 693;
constexpr unsigned kTightnessTooHighId = 726;
constexpr unsigned kNoTightnessId = 62601;

// π as the system writes it in the package geometry.
constexpr double kPi = 3.1415926535897;
// Lengths are compared in millimetres with this tolerance.
constexpr double kMillimetreTolerance = 1e-6;

// The first schemas that store a value of the technology.
constexpr int kFirstCoilLengthSchema = 1;
constexpr int kFirstDiameterSchema = 2;
constexpr int kFirstConditionSchema = 3;
constexpr int kFirstFinishSchema = 4;
constexpr int kFirstNoLimitsSchema = 5;
constexpr int kSchemaWithoutDensity = 5;
// The first element schema that stores the hook length.
constexpr int kFirstHookLengthSchema = 1;

// Symbol margins of the full symbol, pixels at scale 1.
constexpr int kMarginAbove = 66;
constexpr int kMarginBelow = 50;
constexpr int kMarginSide = 70;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTeal = 0x808000;

} // namespace

// ------------------------------------------------------------------------------------------------
// Technology

const plat::RuntimeClass* CHookCoolingTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CHookCoolingTechnology>(
        "CHookCoolingTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CHookCoolingTechnology::CHookCoolingTechnology()
{
    CHookCoolingTechnology::SetDefaults();
}

CHookCoolingTechnology::CHookCoolingTechnology(const CHookCoolingTechnology& other) : CTechnology()
{
    CHookCoolingTechnology::SetDefaults();
    CHookCoolingTechnology::Copy(other);
}

bool CHookCoolingTechnology::IsEqual(const CTechnology& other) const
{
    const auto* that = plat::DynamicDowncast<CHookCoolingTechnology>(&other);
    if (!that || CoilLength != that->CoilLength || HookCoilInnerDiameter != that->HookCoilInnerDiameter ||
        HookCoilOuterDiameter != that->HookCoilOuterDiameter || HookCoilDensity != that->HookCoilDensity ||
        HookCoolingTimeCondition != that->HookCoolingTimeCondition ||
        HookCoolingTime != that->HookCoolingTime || HookTempFinish != that->HookTempFinish ||
        CheckNoLimits != that->CheckNoLimits || RbCoilDimAndTight != that->RbCoilDimAndTight)
        return false;
    return CTechnology::IsEqual(other);
}

void CHookCoolingTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* that = plat::DynamicDowncast<CHookCoolingTechnology>(&other)) {
        CoilLength = that->CoilLength;
        HookCoilInnerDiameter = that->HookCoilInnerDiameter;
        HookCoilOuterDiameter = that->HookCoilOuterDiameter;
        HookCoilDensity = that->HookCoilDensity;
        HookCoolingTimeCondition = that->HookCoolingTimeCondition;
        HookCoolingTime = that->HookCoolingTime;
        HookTempFinish = that->HookTempFinish;
        CheckNoLimits = that->CheckNoLimits;
        RbCoilDimAndTight = that->RbCoilDimAndTight;
    }
}

std::string CHookCoolingTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kTechnologyTypeId);
}

void CHookCoolingTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    CoilLength = 0.0;
    HookCoilInnerDiameter = 0.0;
    HookCoilOuterDiameter = 0.0;
    HookCoilDensity = 0.0;
    HookCoolingTimeCondition = 0;
    HookCoolingTime = 0.0;
    HookTempFinish = 200.0;
    CheckNoLimits = 0;
    RbCoilDimAndTight = 0;
    SetContiSwitch(0);
    SetObjectSchema(kSchema);
}

bool CHookCoolingTechnology::LoadXml(const plat::xml::Node& element)
{
    const int schema = GetReadSchema();
    // Read into copies, so that a required value that is missing leaves everything as it was.
    double coilLength = CoilLength;
    double inner = HookCoilInnerDiameter;
    double outer = HookCoilOuterDiameter;
    double density = HookCoilDensity;
    int condition = HookCoolingTimeCondition;
    double time = HookCoolingTime;
    double finish = HookTempFinish;
    int noLimits = CheckNoLimits;
    int dimensionsAndTightness = RbCoilDimAndTight;
    auto readDouble = [&](int fromSchema, const char* key, double& value) {
        return schema < fromSchema || ReadXmlDouble(key, value, element);
    };
    auto readInt = [&](int fromSchema, const char* key, int& value) {
        return schema < fromSchema || ReadXmlInt(key, value, element);
    };
    if (!readDouble(kFirstCoilLengthSchema, "CoilLength", coilLength) ||
        !readDouble(kFirstDiameterSchema, "HookCoilInnerDiameter", inner) ||
        !readDouble(kFirstDiameterSchema, "HookCoilOuterDiameter", outer) ||
        !readInt(kFirstConditionSchema, "HookCoolingTimeCondition", condition) ||
        !readDouble(kFirstConditionSchema, "HookCoolingTime", time) ||
        !readDouble(kFirstFinishSchema, "HookTempFinish", finish) ||
        !readInt(kFirstNoLimitsSchema, "CheckNoLimits", noLimits) ||
        !readInt(kFirstNoLimitsSchema, "RbCoilDimAndTight", dimensionsAndTightness))
        return false;
    // The tightness was stored under another name before schema 3, and not at all in schema 5.
    if (schema < kFirstConditionSchema) {
        if (!ReadXmlDouble("HookCoilDelta", density, element))
            return false;
    } else if (schema != kSchemaWithoutDensity && !ReadXmlDouble("HookCoilDensity", density, element)) {
        return false;
    }
    if (!CTechnology::LoadXml(element))
        return false;
    CoilLength = coilLength;
    HookCoilInnerDiameter = inner;
    HookCoilOuterDiameter = outer;
    HookCoilDensity = density;
    HookCoolingTimeCondition = condition;
    HookCoolingTime = time;
    HookTempFinish = finish;
    CheckNoLimits = noLimits;
    RbCoilDimAndTight = dimensionsAndTightness;
    return true;
}

bool CHookCoolingTechnology::SaveXml(const plat::xml::Node& element) const
{
    return WriteXmlDouble("CoilLength", CoilLength, element) &&
           WriteXmlDouble("HookCoilInnerDiameter", HookCoilInnerDiameter, element) &&
           WriteXmlDouble("HookCoilOuterDiameter", HookCoilOuterDiameter, element) &&
           WriteXmlDouble("HookCoilDensity", HookCoilDensity, element) &&
           WriteXmlDouble("HookCoolingTime", HookCoolingTime, element) &&
           WriteXmlInt("HookCoolingTimeCondition", HookCoolingTimeCondition, element) &&
           WriteXmlDouble("HookTempFinish", HookTempFinish, element) &&
           WriteXmlInt("CheckNoLimits", CheckNoLimits, element) &&
           WriteXmlInt("RbCoilDimAndTight", RbCoilDimAndTight, element) && CTechnology::SaveXml(element);
}

// ------------------------------------------------------------------------------------------------
// Hook conveyor

const plat::RuntimeClass* CHookCooling::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHookCooling>("CHookCooling", 0xFFFF, CEndingDevice::Class());
    return &cls;
}

CHookCooling::CHookCooling(CLayoutElement* parent) : CEndingDevice(parent)
{
    CHookCooling::SetDefaults();
}

CHookCooling::CHookCooling(const CHookCooling& other) : CEndingDevice(other.GetParent())
{
    CHookCooling::SetDefaults();
    CHookCooling::CopyFrom(other);
}

bool CHookCooling::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::HookCooling || CEndingDevice::IsOfKind(kind);
}

CTechnology* CHookCooling::CreateDefaultTechnology()
{
    CHookCoolingTechnology* technology = devices::AppendCurrentTechnology<CHookCoolingTechnology>(*this);
    technology->CoilLength = m_hookLength;
    return technology;
}

bool CHookCooling::ReadLayoutVariables(const plat::xml::Node& node)
{
    double length = m_hookLength;
    if (GetReadSchema() >= kFirstHookLengthSchema && !ReadXmlNumber("HookLength", length, node, 0.0, devices::kMaxLineLength))
        return false;
    if (!CEndingDevice::ReadLayoutVariables(node))
        return false;
    m_hookLength = length;
    return true;
}

bool CHookCooling::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return WriteXmlDouble("HookLength", m_hookLength, node) && CEndingDevice::WriteLayoutVariables(node);
}

bool CHookCooling::IsEqual(const CLayoutElement& other) const
{
    const auto* that = plat::DynamicDowncast<CHookCooling>(&other);
    return that && m_hookLength == that->m_hookLength && CEndingDevice::IsEqual(other);
}

CHtcGroup* CHookCooling::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CHookCooling::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CHookCooling::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CHookCooling::SetDefaults()
{
    m_hookLength = kDefaultHookLength;
    CEndingDevice::SetDefaults();
    SetName(plat::LoadString(kNameId));
    SetObjectSchema(CEndingDevice::kSchema);
}

void CHookCooling::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(kMarginSide, kMarginAbove, kMarginSide, kMarginBelow);
    CEndingDevice::InitSymbolSize();
}

int CHookCooling::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CHookCooling::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CHookCooling::EditMeasuringPoints(QWidget* parent)
{
    return EditTimeMeasuringPoints(this, 0, parent);
}

void CHookCooling::CopyFrom(const CLayoutElement& other)
{
    CEndingDevice::CopyFrom(other);
    if (const auto* that = plat::DynamicDowncast<CHookCooling>(&other))
        m_hookLength = that->m_hookLength;
}

CHookCoolingTechnology* CHookCooling::GetHookTechnology() const
{
    return devices::CurrentTechnologyAs<CHookCoolingTechnology>(*this);
}

// ------------------------------------------------------------------------------------------------
// Package and calculation

double CHookCooling::GetUpstreamLoopDiameter() const
{
    for (const CLayoutElement* element = GetPrevious(); element; element = element->GetPrevious()) {
        const auto* conveyor = plat::DynamicDowncast<CStelmor>(element);
        if (const CStelmorTechnology* technology = conveyor ? conveyor->GetConveyorTechnology() : nullptr)
            return technology->GetLoopDiameter();
    }
    return 0.0;
}

double CHookCooling::GetCoilTightness() const
{
    const CHookCoolingTechnology* technology = GetHookTechnology();
    if (!technology)
        return 0.0;
    if (technology->CheckNoLimits)
        return technology->HookCoilDensity;
    return ComputeCoilTightness(technology->HookCoilInnerDiameter, technology->HookCoilOuterDiameter,
                                technology->CoilLength);
}

double CHookCooling::ComputeCoilTightness(double inner, double outer, double length) const
{
    const double area = GetEntryArea();
    const double d = devices::BarDiameter(area);
    const double wireLength = GetStockVolume() / area;
    // The wire lies in L / (π·Dl) rings, which fill the package's section Lc·(Do − Di) / 2.
    return d * std::sqrt(2.0 * wireLength / ((outer - inner) * length * kPi * GetUpstreamLoopDiameter()));
}

bool CHookCooling::SetSegmentHtcTable(CStock& stock) const
{
    const double tightness = GetCoilTightness();
    // Without rings upstream, or with a package of no size, there is no tightness to scale by.
    if (!std::isfinite(tightness) || !(tightness > 0.0))
        return false;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::CurrentHtcGroupEx(*this) ||
        !devices::ReadHtcItem(GetCurrentHtcGroup(), 0, table, emissivity))
        return false;
    cooling::ScaleCoefficients(table, 4.0 * tightness / 100.0);
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.ExitRadius,
                                 stock.Segment.ExitRadius);
    stock.Segment.Speed = 0.0;
    return true;
}

int CHookCooling::CalculateTemperatures(CStock& stock)
{
    const CHookCoolingTechnology* technology = GetHookTechnology();
    if (!stock.GetMeasuringDevice() || !technology || !SetSegmentHtcTable(stock))
        return devices::kStepFailed;
    const int result = technology->HookCoolingTimeCondition == 0
                           ? CoolToTemperature(stock, technology->HookTempFinish)
                           : CoolForTime(stock, technology->HookCoolingTime);
    if (result != 0)
        return devices::kStepFailed;
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

// ------------------------------------------------------------------------------------------------
// Validation

void CHookCooling::Validate(CInfoLayoutArray& list)
{
    CEndingDevice::Validate(list);
    const CHookCoolingTechnology* technology = GetHookTechnology();
    if (!technology)
        return;
    const double coilLength = technology->CoilLength * 1000.0;
    const double inner = technology->HookCoilInnerDiameter * 1000.0;
    const double outer = technology->HookCoilOuterDiameter * 1000.0;
    const double loop = GetUpstreamLoopDiameter() * 1000.0;

    if (coilLength > m_hookLength * 1000.0 + kMillimetreTolerance)
        devices::AddTechnologyError(list, this, kCoilLongerThanHookId);
    if (outer <= inner)
        devices::AddTechnologyError(list, this, kOuterNotAboveInnerId);
    // Without rings upstream the tightness cannot be computed: the user must give it.
    const bool noRings = !technology->CheckNoLimits && !(loop > 0.0);
    if (inner > loop + kMillimetreTolerance || noRings)
        devices::AddTechnologyError(list, this, kInnerAboveLoopId);
    if (technology->HookCoolingTimeCondition != 0) {
        if (technology->HookCoolingTime <= 0.0)
            devices::AddTechnologyError(list, this, kCoolingTimeId);
    } else {
        const CHtcGroup* group = GetCurrentHtcGroup();
        const auto* item =
            plat::DynamicDowncast<CHtcGroupHeatItem>(group ? group->GetActiveItem(0) : nullptr);
        double ambient = 0.0;
        if (item && item->GetMediumTemperature(ambient) && ambient > technology->HookTempFinish)
            devices::AddTechnologyError(list, this, kAmbientAboveFinishId);
    }
    const double tightness = GetCoilTightness();
    // A computed tightness that is not finite comes from a package or rings already named above,
    // except for a package of no length, which is endlessly tight.
    const bool geometryNamed = !technology->CheckNoLimits && (outer <= inner || noRings);
    if (tightness > 1.0 && (std::isfinite(tightness) || !geometryNamed)) {
        devices::AddTechnologyError(list, this, kTightnessTooHighId);
    } else if (!(tightness > 0.0) && !geometryNamed) {
        // The calculation scales the template by the tightness: none would not cool the package.
        devices::AddTechnologyError(list, this, LoadMessage(kNoTightnessId, plat::Printf("%g", tightness * 100.0)));
    }
}

// ------------------------------------------------------------------------------------------------
// Drawing

void CHookCooling::Draw(plat::DC& dc) const
{
    const int x = GetX();
    const int y = GetY();
    const int right = GetRight();
    DrawNameAndFrame(dc);
    DrawLine(dc, x, right, y, kRed);
    const int saved = dc.SaveDC();
    dc.SelectPen(plat::Pen{PS_SOLID, 1, kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(kTeal));
    DrawFrame(dc, plat::Rect{x + 15, y - 5, right - 15, y + 5}, true);
    DrawFrame(dc, plat::Rect{x + 10, y - 40, x + 20, y + 5}, true);
    dc.RestoreDC(saved);
    for (int i = 0; i < 5; ++i)
        cooling::HollowEllipse(dc, plat::Rect{x + 25 + 12 * i, y - 20, x + 65 + 12 * i, y + 20}, 2, kRed);
}

// ------------------------------------------------------------------------------------------------

void RegisterHookCooling()
{
    for (const plat::RuntimeClass* cls : {CHookCoolingTechnology::Class(), CHookCooling::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CHookCooling>(GetStringNoSpaces(kTypeId));
}
