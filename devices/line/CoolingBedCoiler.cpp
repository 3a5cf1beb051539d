#include "devices/line/CoolingBedCoiler.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"
#include "devices/line/UpDownSwitch.h"

#include "model/ElementFactory.h"
#include "model/EndingDevices.h"
#include "model/LayoutElementRow.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

namespace {

// String ids.
constexpr unsigned kTypeNameId = 618;
constexpr unsigned kHtcNameId = 695;
constexpr unsigned kDefaultNameId = 1694;
constexpr unsigned kNameId = 1225;

// Rows of the drawing: the coiler row lies this far below the cooling-bed row.
constexpr int kRowSpacing = 10;

// Items of the composite's group.
constexpr int kCoolingBedItem = 0;
constexpr int kCoilerItem = 1;

bool EveryComposite(const CLayoutElement*)
{
    return true;
}

// The roller of the node with its roller technology; false when either is missing.
bool ActiveRoller(const CLayoutElement* node, const CLayoutElement*& roller,
                  const CRollerTechnology*& technology)
{
    roller = node ? node->FindRoller() : nullptr;
    technology = roller ? plat::DynamicDowncast<CRollerTechnology>(roller->GetCurrentTechnology()) : nullptr;
    return technology != nullptr;
}

} // namespace

const plat::RuntimeClass* CCoolingBedAndCoiler::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CCoolingBedAndCoiler>(
        "CCoolingBedAndCoiler", 0xFFFF, CEndingDevice::Class());
    return &cls;
}

CCoolingBedAndCoiler::CCoolingBedAndCoiler(CLayoutElement* parent) : CEndingDevice(parent)
{
    m_name = plat::LoadString(kDefaultNameId);
    m_rowSpacing = kRowSpacing;
}

CCoolingBedAndCoiler::CCoolingBedAndCoiler(const CCoolingBedAndCoiler& other) : CEndingDevice(nullptr)
{
    CEndingDevice::CopyFrom(other);
}

bool CCoolingBedAndCoiler::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::CoolingBedAndCoiler || CEndingDevice::IsOfKind(kind);
}

std::string CCoolingBedAndCoiler::GetTypeName() const
{
    return GetStringNoSpaces(kTypeNameId);
}

std::string CCoolingBedAndCoiler::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CCoolingBedAndCoiler::GetName() const
{
    return ComputeName(plat::LoadString(kNameId), &EveryComposite);
}

CHtcGroup* CCoolingBedAndCoiler::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

void CCoolingBedAndCoiler::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(0, 0, 0, 0);
    CEndingDevice::InitSymbolSize();
}

bool CCoolingBedAndCoiler::IsRowFull(const CLayoutElementRow& row) const
{
    const CLayoutElement* last = row.GetLastElement();
    return IndexOfRow(&row) == 0 && last && last->IsOfKind(ElementKind::SwitchDown);
}

// ------------------------------------------------------------------------------------------------
// Children and branch

CSwitchUp* CCoolingBedAndCoiler::GetSwitchUp() const
{
    return plat::DynamicDowncast<CSwitchUp>(FindItemOfClass(CSwitchUp::Class()));
}

CSwitchDown* CCoolingBedAndCoiler::GetSwitchDown() const
{
    return plat::DynamicDowncast<CSwitchDown>(FindItemOfClass(CSwitchDown::Class()));
}

CLayTable* CCoolingBedAndCoiler::GetCoolingBed() const
{
    return plat::DynamicDowncast<CLayTable>(FindItemOfClass(CLayTable::Class()));
}

CCoiler* CCoolingBedAndCoiler::GetCoiler() const
{
    return plat::DynamicDowncast<CCoiler>(FindItemOfClass(CCoiler::Class()));
}

bool CCoolingBedAndCoiler::IsCoolingBedActive() const
{
    const CSwitchUp* up = GetSwitchUp();
    const auto* technology =
        up ? plat::DynamicDowncast<CSwitchUpTechnology>(up->GetCurrentTechnology()) : nullptr;
    return technology && technology->GetContiSwitch() != 0;
}

bool CCoolingBedAndCoiler::SetCoolingBedActive(bool coolingBed)
{
    CSwitchUp* up = GetSwitchUp();
    CSwitchDown* down = GetSwitchDown();
    CTechnology* upTechnology = up ? up->GetCurrentTechnology() : nullptr;
    CTechnology* downTechnology = down ? down->GetCurrentTechnology() : nullptr;
    if (!upTechnology || !downTechnology)
        return false;
    upTechnology->SetContiSwitch(coolingBed ? 1 : 0);
    downTechnology->SetContiSwitch(coolingBed ? 0 : 1);
    return true;
}

void CCoolingBedAndCoiler::AddDefaultChildren()
{
    if (HasChildren())
        return;
    AddRoller(*AddChildWithVariants(std::make_unique<CSwitchUp>(this)));
    AddChildWithVariants(std::make_unique<CLayTable>(this));
    AddRoller(*AddChildWithVariants(std::make_unique<CSwitchDown>(this)));
    AddChildWithVariants(std::make_unique<CCoiler>(this));
}

// ------------------------------------------------------------------------------------------------
// Calculation

int CCoolingBedAndCoiler::RegisterSegments(CStock& stock)
{
    const CSwitchUp* up = GetSwitchUp();
    const CSwitchDown* down = GetSwitchDown();
    if (!up || !down || !plat::DynamicDowncast<CSwitchUpTechnology>(up->GetCurrentTechnology()))
        return devices::kStepFailed;
    const CLayoutElement* roller = nullptr;
    const CRollerTechnology* technology = nullptr;
    if (!ActiveRoller(IsCoolingBedActive() ? static_cast<const CLayoutElement*>(up) : down, roller,
                      technology))
        return devices::kStepFailed;
    return stock.AddSegment(roller, roller->GetLength(), technology->RollerSpeed) ? devices::kStepOk
                                                                                  : devices::kStepFailed;
}

int CCoolingBedAndCoiler::CalculateTemperatures(CStock& stock)
{
    CSwitchUp* up = GetSwitchUp();
    CSwitchDown* down = GetSwitchDown();
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!up || !down || !plat::DynamicDowncast<CSwitchUpTechnology>(up->GetCurrentTechnology()) || !group)
        return devices::kStepFailed;
    const bool coolingBed = IsCoolingBedActive();
    CLayoutElement* node = coolingBed ? static_cast<CLayoutElement*>(up) : down;
    const CLayoutElement* roller = node->FindRoller();

    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, coolingBed ? kCoolingBedItem : kCoilerItem, table, emissivity))
        return devices::kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.ExitRadius);
    if (!roller || !stock.CalculateDeviceTime(roller, 0.0))
        return devices::kStepFailed;

    CLayoutElement* device = coolingBed ? static_cast<CLayoutElement*>(GetCoolingBed()) : GetCoiler();
    if (!device)
        return devices::kStepFailed;
    const int result = device->CalculateTemperatures(stock);
    devices::RecordMeasuringPoints(*node, stock);
    return result;
}

// ------------------------------------------------------------------------------------------------
// Validation, drawing, editing

void CCoolingBedAndCoiler::Validate(CInfoLayoutArray& list)
{
    const CSwitchUp* up = GetSwitchUp();
    if (!up || !up->GetCurrentTechnology())
        return;
    const bool coolingBed = IsCoolingBedActive();
    // The distance to the chosen device.
    CLayoutElement* node = coolingBed ? static_cast<CLayoutElement*>(GetSwitchUp()) : GetSwitchDown();
    if (CLayoutElement* roller = node ? node->FindRoller() : nullptr)
        roller->Validate(list);
    CLayoutElement* device = coolingBed ? static_cast<CLayoutElement*>(GetCoolingBed()) : GetCoiler();
    if (device)
        device->Validate(list);
}

void CCoolingBedAndCoiler::Draw(plat::DC& dc) const
{
    DrawName(dc);
    DrawSymbolFrame(dc);
    CEndingDevice::Draw(dc);
}

CLayoutElement* CCoolingBedAndCoiler::ChildAtClickPoint() const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        CLayoutElement* child = GetChild(i);
        if (child->HitTest(GetClickX(), GetClickY())) {
            child->SetClickPoint(GetClickX(), GetClickY());
            return child;
        }
    }
    return nullptr;
}

int CCoolingBedAndCoiler::EditLayoutParameters(QWidget* parent)
{
    CLayoutElement* child = ChildAtClickPoint();
    return child ? child->EditLayoutParameters(parent) : devices::kEditNotApplicable;
}

int CCoolingBedAndCoiler::EditTechnologyParameters(QWidget* parent)
{
    CLayoutElement* child = ChildAtClickPoint();
    return child ? child->EditTechnologyParameters(parent) : devices::kEditNotApplicable;
}

int CCoolingBedAndCoiler::EditHtcGroup(QWidget* parent)
{
    CLayoutElement* child = ChildAtClickPoint();
    int result = 0;
    if (child && (child->IsOfKind(ElementKind::SwitchUp) || child->IsOfKind(ElementKind::SwitchDown)))
        result = CEndingDevice::EditHtcGroup(parent);
    else if (child)
        result = child->EditHtcGroup(parent);
    else
        result = CEndingDevice::EditHtcGroup(parent);
    SyncSameClassDevices(this);
    return result;
}

int CCoolingBedAndCoiler::EditCompoundLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::CompoundLayout, parent);
}

int CCoolingBedAndCoiler::EditCompoundTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::CompoundTechnology, parent);
}

int CCoolingBedAndCoiler::EditMeasuringPoints(QWidget* parent)
{
    CLayoutElement* item = nullptr;
    for (int i = 0; i < GetItemCount() && !item; ++i) {
        CLayoutElement* candidate = GetItem(i);
        if (!candidate->IsOfKind(ElementKind::SwitchDown) && candidate->HitTest(GetClickX(), GetClickY()))
            item = candidate;
    }
    if (!item)
        return devices::kEditNotApplicable;
    if (item->IsOfKind(ElementKind::SwitchUp) && !IsCoolingBedActive() && GetSwitchDown())
        item = GetSwitchDown();
    int result = 0;
    {
        CLocaleGuard guard("", "English");
        result = item->EditMeasuringPoints(parent);
    }
    SyncSameClassDevices(this);
    return result;
}

void RegisterCoolingBedAndCoiler()
{
    plat::RuntimeClass::Register(CCoolingBedAndCoiler::Class());
    RegisterElementClass<CCoolingBedAndCoiler>(GetStringNoSpaces(kTypeNameId));
}
