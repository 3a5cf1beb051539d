// The reversing interstand cooling and its pass step.

#include "devices/mill/ReversingCooling.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"

#include "model/base/XmlHelpers.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

using devices::kStepFailed;
using devices::kStepOk;

namespace {

constexpr unsigned kReversingCoolingTypeId = 870;

} // namespace

// ------------------------------------------------------------------------------------------------
// CReversingInterstandCooling

const plat::RuntimeClass* CReversingInterstandCooling::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingInterstandCooling>(
        "CReversingInterstandCooling", 0xFFFF, CInterstandCooling::Class());
    return &cls;
}

CReversingInterstandCooling::CReversingInterstandCooling(CLayoutElement* parent) : CInterstandCooling(parent)
{
    SetObjectSchema(0);
}

void CReversingInterstandCooling::SetDefaults()
{
    CInterstandCooling::SetDefaults();
    SetObjectSchema(0);
}

bool CReversingInterstandCooling::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::ReversingInterstandCooling || CInterstandCooling::IsOfKind(kind);
}

std::string CReversingInterstandCooling::GetTypeName() const
{
    return GetStringNoSpaces(kReversingCoolingTypeId);
}

CTechnology* CReversingInterstandCooling::CreateDefaultTechnology()
{
    CReversingInterstandCoolingTechnologyEx* list =
        devices::AppendCurrentTechnology<CReversingInterstandCoolingTechnologyEx>(*this);
    list->AddPass();
    return list;
}

CReversingInterstandCoolingTechnologyEx* CReversingInterstandCooling::GetPassList() const
{
    return plat::DynamicDowncast<CReversingInterstandCoolingTechnologyEx>(GetCurrentTechnology());
}

int CReversingInterstandCooling::RegisterSegments(CStock& stock)
{
    const CReversingInterstandCoolingTechnologyEx* list = GetPassList();
    const auto* pass = list ? plat::DynamicDowncast<CRollerTechnology>(list->GetPasses().GetAt(0)) : nullptr;
    const CLayoutElement* roller = FindRoller();
    const auto* rollerTechnology =
        roller ? devices::CurrentTechnologyAs<CRollerTechnology>(*roller) : nullptr;
    if (!pass || !rollerTechnology)
        return kStepFailed;
    if (!stock.AddSegment(this, GetLength(), pass->RollerSpeed) ||
        !stock.AddSegment(roller, roller->GetLength(), rollerTechnology->RollerSpeed))
        return kStepFailed;
    return kStepOk;
}

int CReversingInterstandCooling::CalculateTemperatures(CStock&)
{
    return kStepFailed;
}

void CReversingInterstandCooling::Draw(plat::DC& dc) const
{
    const CRollerTechnology* cooling = nullptr;
    if (const CReversingInterstandCoolingTechnologyEx* list = GetPassList()) {
        for (int i = 0; i < list->GetPasses().GetCount() && !cooling; ++i) {
            const auto* pass = plat::DynamicDowncast<CRollerTechnology>(list->GetPasses().GetAt(i));
            if (pass && pass->ISCoolSwitch)
                cooling = pass;
        }
    }
    DrawSymbol(dc, cooling);
}

// ------------------------------------------------------------------------------------------------
// Pass step

int CReversingInterstandCooling::RollPass(CStock& stock, int index, int)
{
    const CReversingInterstandCoolingTechnologyEx* list = GetPassList();
    const auto* pass =
        list ? plat::DynamicDowncast<CReversingInterstandCoolingTechnology>(list->GetPasses().GetAt(index))
             : nullptr;
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    if (!pass || !group)
        return kStepFailed;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, pass->ISCoolSwitch ? 0 : 1, table, emissivity))
        return kStepFailed;
    const double speed = GetDownstreamSpeed();
    // A section crossed at no speed would take for ever.
    if (!(speed > 0.0))
        return kStepFailed;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.EntryRadius);
    stock.Segment.Speed = speed;
    stock.Segment.Time = GetLength() / speed;
    const bool lastPass = index == list->GetPasses().GetCount() - 1;
    const int result = lastPass ? stock.CalculateSegmentInSteps(0) : stock.CalculateWaitingInSteps(0);
    return result ? kStepOk : kStepFailed;
}

int RollInterstandCoolingPass(CLayoutElement& cooling, CStock& stock, int index, int direction)
{
    auto* reversing = plat::DynamicDowncast<CReversingInterstandCooling>(&cooling);
    return reversing ? reversing->RollPass(stock, index, direction) : kStepFailed;
}

void RegisterReversingCooling()
{
    milldevices::RegisterDeviceClass<CReversingInterstandCooling>();
}
