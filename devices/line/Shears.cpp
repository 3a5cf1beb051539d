#include "devices/line/Shears.h"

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

#include <cmath>

namespace {

// String ids.
constexpr unsigned kTechnologyTypeId = 48;
constexpr unsigned kTypeId = 50;
constexpr unsigned kNameId = 363;
constexpr unsigned kHtcNameId = 705;
constexpr unsigned kLongerAfterCuttingMessageId = 575;

// Below this there is no cross-section, m².
constexpr double kNoArea = 1e-12;
// How much longer than the incoming piece a length after cutting may be before it is an error, m.
constexpr double kLengthTolerance = 1e-6;
constexpr unsigned kCropsTooLongMessage = 62613;

// The schema that stored one switch for both croppings.
constexpr int kSingleSwitchSchema = 2;

// Whether the node holds the values every technology stores.
bool HasBaseValues(const plat::xml::Node& element)
{
    return element.FirstChildElement("Name") && element.FirstChildElement("Description") &&
           element.FirstChildElement("ContiSwitch");
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CShearsTechnology

const plat::RuntimeClass* CShearsTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CShearsTechnology>("CShearsTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CShearsTechnology::CShearsTechnology()
{
    CShearsTechnology::SetDefaults();
}

bool CShearsTechnology::IsEqual(const CTechnology& other) const
{
    const auto* shears = plat::DynamicDowncast<CShearsTechnology>(&other);
    if (!shears || DoublesDiffer(StockLenghtAfterCutting, shears->StockLenghtAfterCutting) ||
        DoublesDiffer(ShearsHeadCropping, shears->ShearsHeadCropping) ||
        DoublesDiffer(ShearsTailCropping, shears->ShearsTailCropping) ||
        ShearsHeadSwitch != shears->ShearsHeadSwitch || ShearsTailSwitch != shears->ShearsTailSwitch)
        return false;
    return CTechnology::IsEqual(other);
}

void CShearsTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* shears = plat::DynamicDowncast<CShearsTechnology>(&other)) {
        StockLenghtAfterCutting = shears->StockLenghtAfterCutting;
        ShearsHeadCropping = shears->ShearsHeadCropping;
        ShearsTailCropping = shears->ShearsTailCropping;
        ShearsHeadSwitch = shears->ShearsHeadSwitch;
        ShearsTailSwitch = shears->ShearsTailSwitch;
    }
}

std::string CShearsTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kTechnologyTypeId);
}

void CShearsTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    StockLenghtAfterCutting = 0.0;
    ShearsHeadCropping = 0.0;
    ShearsTailCropping = 0.0;
    ShearsHeadSwitch = 0;
    ShearsTailSwitch = 0;
    SetObjectSchema(kSchema);
}

bool CShearsTechnology::LoadXml(const plat::xml::Node& element)
{
    // Older files may lack the base values and still load; but base values that are there and
    // fail (a measuring point that cannot be read) must not vanish from the shears unnoticed.
    if (!CTechnology::LoadXml(element) && HasBaseValues(element))
        return false;
    double length = 0.0;
    if (!ReadXmlDouble("StockLenghtAfterCutting", length, element))
        return false;
    double head = ShearsHeadCropping;
    double tail = ShearsTailCropping;
    int headSwitch = ShearsHeadSwitch;
    int tailSwitch = ShearsTailSwitch;
    if (GetReadSchema() == kSingleSwitchSchema) {
        int both = 0;
        if (!ReadXmlInt("ShearsSwicth", both, element))
            return false;
        headSwitch = tailSwitch = both;
    } else if (GetReadSchema() > kSingleSwitchSchema) {
        if (!ReadXmlDouble("ShearsHeadCropping", head, element) ||
            !ReadXmlDouble("ShearsTailCropping", tail, element) ||
            !ReadXmlInt("ShearsHeadSwitch", headSwitch, element) ||
            !ReadXmlInt("ShearsTailSwitch", tailSwitch, element))
            return false;
    }
    StockLenghtAfterCutting = length;
    ShearsHeadCropping = head;
    ShearsTailCropping = tail;
    ShearsHeadSwitch = headSwitch;
    ShearsTailSwitch = tailSwitch;
    return true;
}

bool CShearsTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CTechnology::SaveXml(element) &&
           WriteXmlDouble("StockLenghtAfterCutting", StockLenghtAfterCutting, element) &&
           WriteXmlDouble("ShearsHeadCropping", ShearsHeadCropping, element) &&
           WriteXmlDouble("ShearsTailCropping", ShearsTailCropping, element) &&
           WriteXmlInt("ShearsHeadSwitch", ShearsHeadSwitch, element) &&
           WriteXmlInt("ShearsTailSwitch", ShearsTailSwitch, element);
}

bool CShearsTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::ShearsTechnology;
}

bool CShearsTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    if (name == "StockLenghtAfterCutting")
        value = StockLenghtAfterCutting;
    else if (name == "ShearsHeadCropping")
        value = ShearsHeadCropping;
    else if (name == "ShearsTailCropping")
        value = ShearsTailCropping;
    else
        return false;
    return true;
}

bool CShearsTechnology::SetDoubleValue(std::string_view name, double value)
{
    if (name == "StockLenghtAfterCutting")
        StockLenghtAfterCutting = value;
    else if (name == "ShearsHeadCropping")
        ShearsHeadCropping = value;
    else if (name == "ShearsTailCropping")
        ShearsTailCropping = value;
    else
        return false;
    return true;
}

bool CShearsTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name == "ShearsHeadSwitch")
        value = ShearsHeadSwitch;
    else if (name == "ShearsTailSwitch")
        value = ShearsTailSwitch;
    else
        return false;
    return true;
}

bool CShearsTechnology::SetIntValue(std::string_view name, int value)
{
    if (name == "ShearsHeadSwitch")
        ShearsHeadSwitch = value;
    else if (name == "ShearsTailSwitch")
        ShearsTailSwitch = value;
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------------------------------
// SShearsCropping

double SShearsCropping::LengthAfterCropping() const
{
    double length = StockLength;
    if (HeadSwitch)
        length -= HeadCropping / 1000.0;
    if (TailSwitch)
        length -= TailCropping / 1000.0;
    return length;
}

double SShearsCropping::CropMass() const
{
    return (StockLength - LengthAfterCropping()) * Area * Density;
}

void SShearsCropping::SwitchOffEmptyCroppings()
{
    if (HeadSwitch && HeadCropping == 0.0)
        HeadSwitch = 0;
    if (TailSwitch && TailCropping == 0.0)
        TailSwitch = 0;
}

bool SShearsCropping::Store(CShearsTechnology& technology)
{
    SwitchOffEmptyCroppings();
    double length = LengthAfterCropping();
    const bool cropping = HeadSwitch || TailSwitch;
    if (cropping && (StockLength <= 0.0 || length / StockLength < kMinRemainingShare))
        return false;
    if (std::abs(length - StockLength) < kSnapDistance)
        length = StockLength;
    technology.ShearsHeadSwitch = HeadSwitch;
    technology.ShearsTailSwitch = TailSwitch;
    technology.ShearsHeadCropping = HeadCropping / 1000.0;
    technology.ShearsTailCropping = TailCropping / 1000.0;
    technology.StockLenghtAfterCutting = length;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CShears

const plat::RuntimeClass* CShears::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CShears>("CShears", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CShears::CShears(CLayoutElement* parent) : CLayoutElement(parent)
{
    SetName(plat::LoadString(kNameId));
}

CShears::~CShears() = default;

int CShears::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    if (!rollerTechnology)
        return devices::kStepFailed;
    return stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed)
               ? devices::kStepOk
               : devices::kStepFailed;
}

int CShears::CalculateTemperatures(CStock& stock)
{
    CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!roller || !devices::CurrentTechnologyAs<CRollerTechnology>(*roller) || !technology || !group)
        return devices::kStepFailed;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, 0, table, emissivity))
        return devices::kStepFailed;
    if (technology->IsCropping()) {
        // Crops longer than the piece leave no piece to calculate.
        if (!(technology->StockLenghtAfterCutting > 0.0) || !std::isfinite(technology->StockLenghtAfterCutting))
            return devices::kStepFailed;
        stock.Length = technology->StockLenghtAfterCutting;
    }
    devices::SetTransportSegment(stock, table, emissivity, stock.Radius, stock.Radius);
    if (!stock.CalculateDeviceTime(roller, 0.0, 0))
        return devices::kStepFailed;
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

CTechnology* CShears::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CShearsTechnology>(*this);
}

double CShears::GetIncomingStockLength() const
{
    const double area = GetEntryArea();
    return area > kNoArea ? GetStockVolume() / area : 0.0;
}

bool CShears::RecalculateTechnology()
{
    auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(*this);
    if (!technology || !(GetEntryArea() > kNoArea))
        return false;
    double length = GetIncomingStockLength();
    if (technology->ShearsHeadSwitch)
        length -= technology->ShearsHeadCropping;
    if (technology->ShearsTailSwitch)
        length -= technology->ShearsTailCropping;
    technology->StockLenghtAfterCutting = length;
    return true;
}

CHtcGroup* CShears::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

std::string CShears::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CShears::GetTypeName() const
{
    return GetStringNoSpaces(kTypeId);
}

void CShears::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(40, 66, 40, 50);
    CLayoutElement::InitSymbolSize();
}

void CShears::AddDefaultChildren()
{
    EnsureRoller(*this);
}

void CShears::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    const auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(*this);
    const bool cutting = !GetCurrentTechnology() || (technology && technology->IsCropping());
    const bool inactive = devices::IsInactive(*this);
    const int x = GetX();
    const int y = GetY();
    const int right = GetRight();
    const int top = GetTop();
    const int d = GetRightMargin() / 5 * 4;
    const int h = GetTopMargin() / 5 * 4;

    COLORREF fill = devices::InactiveColour();
    COLORREF line = devices::kRed;
    int offset = 0;
    bool gap = false;
    if (inactive) {
        line = devices::kLightGrey;
    } else if (cutting) {
        fill = RGB(0, 128, 128);
        gap = true;
    } else {
        offset = 8;
    }
    const std::vector<QPoint> upper = {{x + d, top + 25 - offset},
                                       {right - d, top + 25 - offset},
                                       {right - d, top + h - offset},
                                       {x + d, y - offset - 2}};
    std::vector<QPoint> lower;
    for (const QPoint& corner : upper)
        lower.emplace_back(corner.x(), 2 * y - corner.y());

    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, devices::kBlack, {}});
    dc.SelectBrush(plat::Brush::Solid(fill));
    dc.Polygon(upper);
    dc.Polygon(lower);
    dc.RestoreDC(saved);
    DrawLine(dc, x, x + d, y, line);
    DrawLine(dc, gap ? right - d : x + d, right, y, line);
}

int CShears::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CShears::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

void CShears::Validate(CInfoLayoutArray& list)
{
    const CLayoutElement* roller = FindRoller();
    const auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(*this);
    if (technology && !roller)
        AddDistanceError(list, this, 0.0);
    if (!roller || !technology)
        return;
    // Without a cross-section at the shears there is no incoming length to compare with.
    if (technology->IsCropping() && GetEntryArea() > kNoArea &&
        technology->StockLenghtAfterCutting - GetIncomingStockLength() > kLengthTolerance)
        devices::AddTechnologyError(list, this, kLongerAfterCuttingMessageId);
    // The crops must leave a piece to go on with.
    const double crops = (technology->ShearsHeadSwitch ? technology->ShearsHeadCropping : 0.0) +
                         (technology->ShearsTailSwitch ? technology->ShearsTailCropping : 0.0);
    if (technology->IsCropping() && GetEntryArea() > kNoArea &&
        (!(GetIncomingStockLength() - crops > 0.0) || !(technology->StockLenghtAfterCutting > 0.0)))
        devices::AddTechnologyError(list, this, kCropsTooLongMessage);
    if (roller->GetDownstreamSpeed() < devices::kNoSpeed)
        devices::AddTechnologyError(list, this, devices::kTransportSpeedMessageId);
    CLayoutElement::Validate(list);
}

bool CShears::IsContiSwitchOn() const
{
    return GetContiSwitch() != 0;
}

bool CShears::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Shears;
}

void RegisterShears()
{
    plat::RuntimeClass::Register(CShearsTechnology::Class());
    plat::RuntimeClass::Register(CShears::Class());
    RegisterElementClass<CShears>(GetStringNoSpaces(kTypeId));
}
