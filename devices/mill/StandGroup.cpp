#include "devices/mill/StandGroup.h"

#include "devices/line/DeviceSupport.h"
#include "devices/mill/Mill.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

using devices::kStepOk;

namespace {

constexpr unsigned kStandGroupTypeId = 38;
constexpr unsigned kStandGroupNameId = 356;

// Validation messages.
constexpr unsigned kReductionMessageId = 737;
constexpr unsigned kRollDimensionMessageId = 964;
// "Stand %d": the stand of a mill that an item is about.
constexpr unsigned kStandNumberId = 62810;
constexpr unsigned kNoRollGapMessageId = 62615; // "Stand %d has no roll gap!"

constexpr COLORREF kDefaultGroupColour = 0xFFFF;

// Names the stand on the items about it that the mill's dialog mends: the items added to the
// list on the mill while it lives, whichever check of the stand ends it.
class CStandItems {
public:
    CStandItems(CInfoLayoutArray& list, const CLayoutElement* mill, int number)
        : m_list(list), m_mill(mill), m_number(number), m_before(list.GetCount())
    {
    }
    ~CStandItems()
    {
        for (int i = m_before; i < m_list.GetCount(); ++i) {
            if (CInfoLayoutBase* item = m_list.GetItem(i); item && item->GetElement() == m_mill)
                item->SetPart(milldevices::FormatNumberMessage(kStandNumberId, m_number));
        }
    }
    CStandItems(const CStandItems&) = delete;
    CStandItems& operator=(const CStandItems&) = delete;

private:
    CInfoLayoutArray& m_list;
    const CLayoutElement* m_mill;
    int m_number;
    int m_before;
};

} // namespace

// ------------------------------------------------------------------------------------------------
// CStandGroupBase

const plat::RuntimeClass* CStandGroupBase::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CStandGroupBase>("CStandGroupBase", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CStandGroupBase::CStandGroupBase(CLayoutElement* parent) : CLayoutElement(parent) {}

bool CStandGroupBase::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::StandGroupBase;
}

double CStandGroupBase::GetReferenceSpeed() const
{
    return milldevices::CompoundReferenceSpeed(*this);
}

void CStandGroupBase::InitSymbolSize()
{
    const int margin = static_cast<int>(4.0 * GetSymbolScale());
    SetMargins(margin, margin, margin, margin);
    SetRowSpacing(0);
    CLayoutElement::InitSymbolSize();
}

void CStandGroupBase::Draw(plat::DC& dc) const
{
    COLORREF fill = kDefaultGroupColour;
    if (IsInInactiveBranch(this))
        fill = kInactiveLineColour;
    else if (const auto* mill = plat::DynamicDowncast<CMillBase>(GetParent()))
        fill = mill->GetSymbolColor();
    const int saved = dc.SaveDC();
    dc.SelectPen(plat::Pen{PS_SOLID, 1, RGB(0, 0, 0), {}});
    dc.SelectBrush(plat::Brush::Solid(fill));
    DrawFrame(dc, plat::Rect{GetX(), GetTop(), GetRight(), GetBottom()}, true);
    dc.RestoreDC(saved);
    CLayoutElement::Draw(dc);
}

// ------------------------------------------------------------------------------------------------
// CStandGroup

const plat::RuntimeClass* CStandGroup::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CStandGroup>("CStandGroup", 0xFFFF, CStandGroupBase::Class());
    return &cls;
}

CStandGroup::CStandGroup(CLayoutElement* parent) : CStandGroupBase(parent)
{
    m_name = plat::LoadString(kStandGroupNameId);
}

bool CStandGroup::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::StandGroup || CStandGroupBase::IsOfKind(kind);
}

std::string CStandGroup::GetTypeName() const
{
    return GetStringNoSpaces(kStandGroupTypeId);
}

void CStandGroup::SetName(const std::string&)
{
    m_name = plat::LoadString(kStandGroupNameId);
}

std::string CStandGroup::GetName() const
{
    return plat::LoadString(kStandGroupNameId);
}

int CStandGroup::RegisterSegments(CStock& stock)
{
    for (const auto& child : m_children) {
        if (const int result = child->RegisterSegments(stock))
            return result;
    }
    return kStepOk;
}

int CStandGroup::CalculateTemperatures(CStock& stock)
{
    if (const int result = CLayoutElement::CalculateTemperatures(stock))
        return result;
    for (const auto& child : m_children) {
        if (!plat::DynamicDowncast<CStand>(child.get()) && !child->IsOfKind(ElementKind::InterstandCooling))
            continue;
        if (const int result = child->CalculateTemperatures(stock))
            return result;
    }
    devices::RecordMeasuringPoints(*this, stock);
    return kStepOk;
}

bool CStandGroup::IsRolling() const
{
    for (const auto& child : m_children) {
        const auto* stand = plat::DynamicDowncast<CStand>(child.get());
        const CRollGap* gap = stand ? stand->FindRollGap() : nullptr;
        const auto* pass =
            gap ? plat::DynamicDowncast<CRollGapTechnology>(gap->GetCurrentTechnology()) : nullptr;
        if (pass && pass->IsRolling())
            return true;
    }
    return false;
}

void CStandGroup::SetStandsRolling(int on)
{
    for (const auto& child : m_children) {
        const auto* stand = plat::DynamicDowncast<CStand>(child.get());
        const CRollGap* gap = stand ? stand->FindRollGap() : nullptr;
        if (auto* pass =
                gap ? plat::DynamicDowncast<CRollGapTechnology>(gap->GetCurrentTechnology()) : nullptr)
            pass->RollGapSwitch = on;
    }
}

void CStandGroup::Validate(CInfoLayoutArray& list)
{
    const CLayout* layout = milldevices::FindLayout(*this);
    const int standsBefore = layout ? layout->CountStandsBefore(this) : 0;
    CLayoutElement* mill = GetParent();
    std::vector<CLayoutElement*> stands;
    CollectOfClass(CStand::Class(), stands);
    // The coolings between the stands: a cooling of no length is passed in no time.
    for (int i = 0; i < GetChildCount(); ++i) {
        const CLayoutElement* child = GetChild(i);
        if (child->IsOfKind(ElementKind::InterstandCooling) && !devices::IsPassableLength(child->GetLength()))
            devices::AddTechnologyError(list, mill, devices::kLengthMessage);
    }
    for (std::size_t i = 0; i < stands.size(); ++i) {
        const int number = standsBefore + static_cast<int>(i) + 1;
        const CStandItems named(list, mill, number);
        CRollGap* gap = static_cast<CStand*>(stands[i])->FindRollGap();
        if (!gap) {
            devices::AddTechnologyError(list, mill, milldevices::FormatNumberMessage(kNoRollGapMessageId, number));
            continue;
        }
        const auto* pass = plat::DynamicDowncast<CRollGapTechnology>(gap->GetCurrentTechnology());
        if (!pass)
            continue;
        if (pass->StockExitSpeed <= 0.0)
            devices::AddTechnologyError(list, mill, devices::kTransportSpeedMessageId);
        milldevices::ValidatePassValues(list, mill, *pass);
        if (!pass->IsRolling())
            continue;
        if (pass->Reduction <= 0.0)
            devices::AddTechnologyError(list, mill, kReductionMessageId);
        if (pass->ComputeDiameterFlag == 0) {
            if (pass->RollDia <= 0.0)
                devices::AddTechnologyError(list, mill, kRollDimensionMessageId);
        } else if (const unsigned message = milldevices::FindGrooveMessage(*pass)) {
            devices::AddTechnologyError(list, gap, milldevices::FormatNumberMessage(message, number));
        }
    }
}
