#include "devices/line/Furnace.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"

#include "materials/ChemCompos.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

#include <cmath>

namespace {

constexpr unsigned kLongWaitingMessage = 62611;

// String ids.
constexpr unsigned kTypeId = 586;
constexpr unsigned kNameId = 334;
constexpr unsigned kHtcNameId = 697;

constexpr const char* kTechnologyTag = "FurnaceTechnology";

// The value of π with which the equivalent radius of the piece is computed everywhere in the line.
constexpr double kPi = 3.1415926535897;

// The slab profile of the followed point along the piece. A custom point has no profile of its
// own: it starts from the centre's, so the piece is never calculated uninitialised.
const C2DPointArray& ProfileOf(const CSlabDbRecord& slab, int point)
{
    switch (point) {
    case kStockPointHead:
        return slab.TemperaturesHead;
    case kStockPointTail:
        return slab.TemperaturesTail;
    default:
        return slab.TemperaturesCentre;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CFurnaceTechnology

const plat::RuntimeClass* CFurnaceTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CFurnaceTechnology>("CFurnaceTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CFurnaceTechnology::CFurnaceTechnology()
{
    CFurnaceTechnology::SetDefaults();
}

std::string CFurnaceTechnology::GetTypeName() const
{
    return kTechnologyTag;
}

// ------------------------------------------------------------------------------------------------
// CFurnace

const plat::RuntimeClass* CFurnace::Class()
{
    // Creatable, so that copies of a layout keep their furnace.
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CFurnace>("CFurnace", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CFurnace::CFurnace(CLayoutElement* parent) : CLayoutElement(parent)
{
    CFurnace::SetDefaults();
    SetName(plat::LoadString(kNameId));
}

CFurnace::~CFurnace() = default;

int CFurnace::RegisterSegments(CStock& stock)
{
    return stock.AddSegment(this, GetRollerLength(), GetDownstreamSpeed()) ? devices::kStepOk
                                                                           : devices::kStepFailed;
}

int CFurnace::CalculateTemperatures(CStock& stock)
{
    CLayoutElement::CalculateTemperatures(stock);
    if (!stock.GetMeasuringDevice())
        return devices::kStepFailed;
    // The process data belong to the root, and the furnace is the root's own child.
    const auto* layout = plat::DynamicDowncast<CLayout>(GetParent());
    const CLayoutTechnology* process = layout ? layout->GetLayoutTechnology() : nullptr;
    if (!process)
        return devices::kStepFailed;
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!group)
        return devices::kStepFailed;
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    if (!rollerTechnology)
        return devices::kStepFailed;

    const CStockSettings& settings = stock.GetSettings();
    const CSlabDbRecord& slab = process->GetSlabRecord();
    const CSteelDbRecord& steel = process->GetSteelRecord();
    stock.Direction = kStockDirectionForward;
    stock.Area = slab.GetCrossSectionArea();
    stock.Radius = std::sqrt(stock.Area / kPi);
    stock.Speed = rollerTechnology->RollerSpeed;
    stock.Length = slab.Length;
    stock.FreeNodeBuffers();
    // A profile the stock cannot start from would leave the piece uninitialised.
    if (!stock.InitializeAtFurnace(ProfileOf(slab, settings.Point)))
        return devices::kStepFailed;

    SChemContents chemistry;
    steel.Chemistry.GetContents(chemistry);
    if (!stock.ComputeThermophysicalProperties(chemistry, steel.SkupinaOceli, steel.Name))
        return devices::kStepFailed;

    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, 0, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Radius, stock.Radius);
    if (!stock.CalculateDeviceTime(this, rollerTechnology->Time, 0))
        return devices::kStepFailed;
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CFurnace::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CFurnaceTechnology>(*this);
}

bool CFurnace::ReadTechnologies(const plat::xml::Node& container)
{
    if (!container)
        return false;
    for (const plat::xml::Node node : container.Children()) {
        CTechnology* technology = CreateDefaultTechnology();
        if (!technology)
            return false;
        const std::optional<std::string> schema = node.Attribute("ObjectSchema");
        technology->SetReadSchema(schema ? plat::TextToInt(*schema) : 0);
        // The technologies of the first furnaces held nothing worth reading.
        if (GetReadSchema() >= 1 && !technology->LoadXml(node))
            return false;
        for (int i = 0; i < technology->GetElementCount(); ++i)
            technology->GetElement(i)->SetOwnerDevice(this);
    }
    return true;
}

CHtcGroup* CFurnace::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CFurnace::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CFurnace::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CFurnace::SetDefaults()
{
    CLayoutElement::SetDefaults();
    SetObjectSchema(kSchema);
}

void CFurnace::InitSymbolSize()
{
    if (GetSymbol() == 0 || GetSymbol() == 1)
        SetMargins(30, 66, 50, 50);
    CLayoutElement::InitSymbolSize();
}

void CFurnace::AddDefaultChildren()
{
    EnsureRoller(*this);
}

bool CFurnace::CanBeDeleted() const
{
    return false;
}

void CFurnace::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 2, RGB(0, 0, 0), {}});
    dc.SelectBrush(plat::Brush::Solid(RGB(255, 0, 0)));
    const int x = GetX();
    const int y = GetY();
    DrawFrame(dc, plat::Rect{x + 15, y - 25, x + GetWidth() / 2, y + 25}, true);
    dc.RestoreDC(saved);
    DrawLine(dc, x + 28, GetRight(), y, RGB(255, 0, 0));
}

int CFurnace::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CFurnace::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

void CFurnace::Validate(CInfoLayoutArray& list)
{
    // A furnace without its roller has no speed after it; its waiting time is not checked then.
    CLayoutElement* roller = FindRoller();
    const double speed = roller ? roller->GetDownstreamSpeed() : GetDownstreamSpeed();
    if (speed < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId);
    const auto* technology = roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    if (technology && technology->Time < 0.0)
        devices::AddTechnologyError(list, this, devices::kWaitingTimeMessageId);
    else if (technology && !(technology->Time <= devices::kMaxDeviceTime))
        devices::AddTechnologyError(list, this, kLongWaitingMessage);
    // The distance to the next device.
    if (roller)
        roller->Validate(list);
    else if (GetCurrentTechnology())
        AddDistanceError(list, this, 0.0);
}

bool CFurnace::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Furnace;
}

void RegisterFurnace()
{
    plat::RuntimeClass::Register(CFurnaceTechnology::Class());
    plat::RuntimeClass::Register(CFurnace::Class());
    RegisterElementClass<CFurnace>(GetStringNoSpaces(kTypeId));
}
