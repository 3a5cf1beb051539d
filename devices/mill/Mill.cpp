#include "devices/mill/Mill.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

using devices::kStepOk;

namespace {

constexpr unsigned kMillTypeId = 40;
constexpr unsigned kMillNameId = 337;

// Below this a section is none.
constexpr double kNoArea = 1e-12;

constexpr COLORREF kPassLineColour = RGB(255, 0, 0);

} // namespace

// ------------------------------------------------------------------------------------------------
// CMillBase

const plat::RuntimeClass* CMillBase::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CMillBase>("CMillBase", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CMillBase::CMillBase(CLayoutElement* parent) : CLayoutElement(parent) {}

void CMillBase::SetDefaults()
{
    m_symbolColor = kDefaultSymbolColor;
    CLayoutElement::SetDefaults();
}

bool CMillBase::ReadLayoutVariables(const plat::xml::Node& node)
{
    if (!CLayoutElement::ReadLayoutVariables(node))
        return false;
    int colour = 0;
    if (!ReadXmlInt("SymbolColor", colour, node))
        return false;
    m_symbolColor = static_cast<COLORREF>(colour);
    return true;
}

bool CMillBase::WriteLayoutVariables(const plat::xml::Node& node) const
{
    return CLayoutElement::WriteLayoutVariables(node) &&
           WriteXmlInt("SymbolColor", static_cast<int>(m_symbolColor), node);
}

double CMillBase::GetReferenceSpeed() const
{
    return milldevices::CompoundReferenceSpeed(*this);
}

bool CMillBase::IsRowFull(const CLayoutElementRow&) const
{
    return false;
}

bool CMillBase::IsEqual(const CLayoutElement& other) const
{
    const auto* mill = plat::DynamicDowncast<CMillBase>(&other);
    return mill && m_symbolColor == mill->m_symbolColor && CLayoutElement::IsEqual(other);
}

void CMillBase::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* mill = plat::DynamicDowncast<CMillBase>(&other))
        m_symbolColor = mill->m_symbolColor;
}

void CMillBase::InitSymbolSize()
{
    CLayoutElement::InitSymbolSize();
    const double s = GetSymbolScale();
    const int side = static_cast<int>(20.0 * s);
    SetMargins(side, static_cast<int>(37.0 * s), side, static_cast<int>(21.0 * s));
    SetRowSpacing(10);
}

int CMillBase::GetRowIndent(const CLayoutElementRow&) const
{
    return static_cast<int>(5.0 * GetSymbolScale());
}

int CMillBase::GetElementSpacing(const CLayoutElementRow&) const
{
    return static_cast<int>(15.0 * GetSymbolScale());
}

void CMillBase::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    CLayoutElement::Draw(dc);
    const COLORREF colour = milldevices::SymbolColour(*this);
    for (int i = 0; i < GetRowCount(); ++i)
        DrawLine(dc, GetX(), GetRight(), GetRow(i)->GetCentreY(), colour);
}

void CMillBase::DrawRowBaseLine(plat::DC& dc, const CLayoutElementRow& row) const
{
    DrawLine(dc, row.GetX(), row.GetX() + GetRowIndent(row), row.GetCentreY(), kPassLineColour);
}

void CMillBase::DrawRowOutline(plat::DC& dc, const CLayoutElementRow& row) const
{
    DrawLine(dc, row.GetRight() - GetRowIndent(row), row.GetRight(), row.GetCentreY(), kPassLineColour);
}

void CMillBase::DrawRowLinks(plat::DC& dc, const CLayoutElementRow& row) const
{
    for (int i = 1; i < row.GetElementCount(); ++i) {
        const CLayoutElement* before = row.GetElement(i - 1);
        const CLayoutElement* after = row.GetElement(i);
        if (before->GetY() == after->GetY())
            DrawLine(dc, before->GetRight(), after->GetX(), after->GetY(), kPassLineColour);
    }
}

// ------------------------------------------------------------------------------------------------
// CMill

const plat::RuntimeClass* CMill::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CMill>("CMill", 0xFFFF, CMillBase::Class());
    return &cls;
}

CMill::CMill(CLayoutElement* parent) : CMillBase(parent)
{
    CMillBase::SetDefaults();
    m_name = plat::LoadString(kMillNameId);
}

bool CMill::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Mill;
}

std::string CMill::GetTypeName() const
{
    return GetStringNoSpaces(kMillTypeId);
}

int CMill::RegisterSegments(CStock& stock)
{
    for (const auto& child : m_children) {
        if (const int result = child->RegisterSegments(stock))
            return result;
    }
    return kStepOk;
}

int CMill::CalculateTemperatures(CStock& stock)
{
    if (const int result = CLayoutElement::CalculateTemperatures(stock))
        return result;
    for (const auto& child : m_children) {
        if (!plat::DynamicDowncast<CStandGroup>(child.get()) &&
            !child->IsOfKind(ElementKind::InterstandCooling))
            continue;
        if (const int result = child->CalculateTemperatures(stock))
            return result;
    }
    devices::RecordMeasuringPoints(*this, stock);
    return kStepOk;
}

double CMill::GetSpeedByContinuity() const
{
    const double entryArea = GetEntryArea();
    // A mill entered by no section has no speed to give by continuity.
    if (!(entryArea > kNoArea))
        return 0.0;
    const int strands = GetSlitStrandCount();
    return GetExitArea() * (strands > 0 ? strands : 1) * GetReferenceSpeed() / entryArea;
}

int CMill::GetSlitStrandCount() const
{
    const CLayout* layout = milldevices::FindLayout(*this);
    if (!layout)
        return 0;
    auto* self = const_cast<CMill*>(this);
    const auto* stand = plat::DynamicDowncast<CStand>(FindActiveContinuousStand(self));
    const CLayoutElement* last = layout->FindLastActiveContinuousStand();
    if (!stand || !last)
        return 0;
    const CLayoutElement* next = GetNext();
    if (stand != last && !(next && next->IsOfKind(ElementKind::IntermediateSwitch)))
        return 0;
    const CContinuousRollGapTechnology* pass = stand->GetPassTechnology();
    return pass && pass->Slitting == 1 ? pass->Stream : 0;
}

double CMill::GetLastStandForwardSlip() const
{
    const auto* stand = plat::DynamicDowncast<CStand>(FindActiveContinuousStand(const_cast<CMill*>(this)));
    const CContinuousRollGapTechnology* pass = stand ? stand->GetPassTechnology() : nullptr;
    return pass ? pass->ForwardSlip : 0.0;
}

void CMill::Draw(plat::DC& dc) const
{
    CMillBase::Draw(dc);
    auto& self = const_cast<CMill&>(*this);
    milldevices::DrawStrandMarker(dc, *this, GetY(), milldevices::MarkerStrandCount(self), GetHeight(),
                                  milldevices::SymbolColour(*this));
}

int CMill::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CMill::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CMill::EditHtcGroup(QWidget* parent)
{
    return devices::RunHeatTransferEditor(*this, parent);
}

int CMill::EditMeasuringPoints(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::MeasuringPoints, parent);
}

void RegisterMill()
{
    milldevices::RegisterDeviceClass<CMill>();
    milldevices::RegisterDeviceClass<CStandGroup>();
    milldevices::RegisterDeviceClass<CStand>();
    for (const plat::RuntimeClass* cls : {CMillBase::Class(), CStandGroupBase::Class(), CStandBase::Class()})
        plat::RuntimeClass::Register(cls);
}
