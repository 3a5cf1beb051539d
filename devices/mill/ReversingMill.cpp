#include "devices/mill/ReversingMill.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/ReversingTechnology.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "thermal/SpecialGroups.h"

#include <cmath>

using devices::kStepFailed;
using devices::kStepOk;

namespace {

constexpr unsigned kReversingMillTypeId = 823;
constexpr unsigned kReversingMillNameId = 824;
constexpr unsigned kReversingStandGroupTypeId = 825;
constexpr unsigned kReversingStandGroupNameId = 826;
constexpr unsigned kReversingStandTypeId = 827;
constexpr unsigned kReversingStandNameId = 828;
constexpr unsigned kReversingRollGapTypeId = 831;
constexpr unsigned kReversingRollGapNameId = 832;
constexpr unsigned kRollGapHtcNameId = 702;

// Validation messages.
constexpr unsigned kReductionMessageId = 737;
constexpr unsigned kRollDimensionMessageId = 964;
constexpr unsigned kPreviousMillMessageId = 1238;
constexpr unsigned kNextMillMessageId = 1239;

constexpr double kNoArea = 1e-12;

// Appends a per-pass container of class T with one pass and makes it current.
template <class T> CTechnology* AppendPassList(CLayoutElement& element)
{
    T* list = devices::AppendCurrentTechnology<T>(element);
    list->AddPass();
    return list;
}

std::vector<CReversingRollgap*> CollectRollGaps(const CLayoutElement& root)
{
    std::vector<CLayoutElement*> found;
    root.CollectOfClass(CReversingRollgap::Class(), found);
    std::vector<CReversingRollgap*> rollGaps;
    for (CLayoutElement* element : found)
        rollGaps.push_back(static_cast<CReversingRollgap*>(element));
    return rollGaps;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CReversingMill

const plat::RuntimeClass* CReversingMill::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CReversingMill>("CReversingMill", 0xFFFF, CMillBase::Class());
    return &cls;
}

CReversingMill::CReversingMill(CLayoutElement* parent) : CMillBase(parent)
{
    CReversingMill::SetDefaults();
    m_name = plat::LoadString(kReversingMillNameId);
}

void CReversingMill::SetDefaults()
{
    CMillBase::SetDefaults();
    m_symbolColor = kDefaultReversingColor;
}

bool CReversingMill::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::ReversingMill;
}

std::string CReversingMill::GetTypeName() const
{
    return GetStringNoSpaces(kReversingMillTypeId);
}

CTechnology* CReversingMill::CreateDefaultTechnology()
{
    return AppendPassList<CReversingMillTechnologyEx>(*this);
}

CReversingMillTechnologyEx* CReversingMill::GetPassList() const
{
    return plat::DynamicDowncast<CReversingMillTechnologyEx>(GetCurrentTechnology());
}

int CReversingMill::RegisterSegments(CStock& stock)
{
    for (const auto& child : m_children) {
        if (const int result = child->RegisterSegments(stock))
            return result;
    }
    return kStepOk;
}

bool CReversingMill::IsPassActive(int index) const
{
    const std::vector<CReversingRollgap*> rollGaps = CollectRollGaps(*this);
    if (rollGaps.empty())
        return false;
    for (const CReversingRollgap* gap : rollGaps) {
        if (!gap->IsRollingInPass(index))
            return false;
    }
    return true;
}

double CReversingMill::GetSpeedByContinuity() const
{
    const CReversingMillTechnologyEx* list = GetPassList();
    if (!list)
        return 0.0;
    const std::vector<CReversingRollgap*> rollGaps = CollectRollGaps(*this);
    for (int i = 0; i < list->GetPasses().GetCount(); ++i) {
        for (const CReversingRollgap* gap : rollGaps) {
            const CRollGapTechnology* pass = gap->GetPass(i);
            if (pass && pass->IsRolling())
                return pass->GetEntrySpeed();
        }
    }
    return GetNextSpeed();
}

void CReversingMill::Draw(plat::DC& dc) const
{
    CMillBase::Draw(dc);
    const COLORREF colour = milldevices::SymbolColour(*this);
    const int k = static_cast<int>(GetSymbolScale());
    const int x = GetX();
    const int y = GetY();
    const int right = GetRight();
    const int saved = dc.SaveDC();
    dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
    dc.SelectBrush(plat::Brush::Solid(colour));
    dc.Polygon({QPoint(x + 1, y), QPoint(x + 1 + 15 * k, y - 8 * k), QPoint(x + 1 + 15 * k, y + 8 * k)});
    dc.Polygon({QPoint(right, y), QPoint(right - 15 * k, y - 8 * k), QPoint(right - 15 * k, y + 8 * k)});
    dc.RestoreDC(saved);
}

int CReversingMill::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CReversingMill::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CReversingMill::EditHtcGroup(QWidget* parent)
{
    return devices::RunHeatTransferEditor(*this, parent);
}

int CReversingMill::EditMeasuringPoints(QWidget*)
{
    return 1;
}

void CReversingMill::Validate(CInfoLayoutArray& list)
{
    CMillBase::Validate(list);
    const auto* stand =
        plat::DynamicDowncast<CReversingStand>(FindActiveStand(this, CReversingStand::Class()));
    const CReversingRollgap* gap = stand ? stand->FindRollGap() : nullptr;
    const CReversingRollGapTechnologyEx* passes = gap ? gap->GetPassList() : nullptr;
    const CLayout* layout = milldevices::FindLayout(*this);
    if (!passes || !layout)
        return;
    CLayoutElement* previous = FindPreviousStandElement(this);
    CLayoutElement* next = FindNextStandElement(this);
    const double previousDistance = previous ? layout->GetDistanceBetween(previous, this) : 0.0;
    const double nextDistance = next ? layout->GetDistanceBetween(this, next) : 0.0;

    // Without a section entering the mill there is no length to compare.
    const double entryArea = GetEntryArea();
    if (!(entryArea > 0.0))
        return;
    double area = entryArea;
    double length = GetStockVolume() / entryArea;
    // The lengths after the last active pass and after the one before it.
    double lastLength = 0.0;
    double previousLength = 0.0;
    int active = 0;
    for (int i = 0; i < passes->GetPasses().GetCount(); ++i) {
        const CRollGapTechnology* pass = passes->GetPass(i);
        if (!pass || !pass->IsRolling())
            continue;
        const double exitArea = (1.0 - pass->Reduction) * area;
        if (std::fabs(exitArea) > kNoArea)
            length = area * length / exitArea;
        area = exitArea;
        previousLength = lastLength;
        lastLength = length;
        ++active;
    }

    // After an odd number of passes the piece leaves forward, after an even number backward.
    const bool odd = active % 2 == 1;
    const double towardsPrevious = odd ? previousLength : lastLength;
    const double towardsNext = odd ? lastLength : previousLength;
    if (previous && previousDistance < towardsPrevious)
        devices::AddTechnologyError(list, this, kPreviousMillMessageId);
    else if (next && nextDistance < towardsNext)
        devices::AddTechnologyError(list, this, kNextMillMessageId);
}

// ------------------------------------------------------------------------------------------------
// CReversingStandGroup

const plat::RuntimeClass* CReversingStandGroup::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CReversingStandGroup>(
        "CReversingStandGroup", 0xFFFF, CStandGroupBase::Class());
    return &cls;
}

CReversingStandGroup::CReversingStandGroup(CLayoutElement* parent) : CStandGroupBase(parent)
{
    m_name = plat::LoadString(kReversingStandGroupNameId);
}

bool CReversingStandGroup::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::ReversingStandGroup || CStandGroupBase::IsOfKind(kind);
}

std::string CReversingStandGroup::GetTypeName() const
{
    return GetStringNoSpaces(kReversingStandGroupTypeId);
}

int CReversingStandGroup::RegisterSegments(CStock& stock)
{
    for (const auto& child : m_children) {
        if (const int result = child->RegisterSegments(stock))
            return result;
    }
    return kStepOk;
}

bool CReversingStandGroup::IsRolling() const
{
    for (const auto& child : m_children) {
        const auto* stand = plat::DynamicDowncast<CReversingStand>(child.get());
        const CReversingRollgap* gap = stand ? stand->FindRollGap() : nullptr;
        if (gap && gap->IsRolling())
            return true;
    }
    return false;
}

bool CReversingStandGroup::IsEndStand(const CLayoutElement* stand) const
{
    const CLayoutElement* first = nullptr;
    const CLayoutElement* last = nullptr;
    for (const auto& child : m_children) {
        if (!plat::DynamicDowncast<CReversingStand>(child.get()))
            continue;
        if (!first)
            first = child.get();
        last = child.get();
    }
    return stand && (stand == first || stand == last);
}

void CReversingStandGroup::Validate(CInfoLayoutArray& list)
{
    const CLayout* layout = milldevices::FindLayout(*this);
    const int standsBefore = layout ? layout->CountStandsBefore(this) : 0;
    CLayoutElement* mill = GetParent();
    int position = 0;
    for (const auto& child : m_children) {
        const auto* stand = plat::DynamicDowncast<CReversingStand>(child.get());
        if (!stand)
            continue;
        ++position;
        CReversingRollgap* gap = stand->FindRollGap();
        const CReversingRollGapTechnologyEx* passes = gap ? gap->GetPassList() : nullptr;
        if (!passes)
            continue;
        for (int i = 0; i < passes->GetPasses().GetCount(); ++i) {
            const CRollGapTechnology* pass = passes->GetPass(i);
            if (!pass || !pass->IsRolling())
                continue;
            // A pass at no speed never ends.
            if (!(pass->StockExitSpeed >= devices::kNoSpeed))
                devices::AddTechnologyError(list, mill, devices::kTransportSpeedMessageId);
            milldevices::ValidatePassValues(list, mill, *pass);
            if (pass->Reduction <= 0.0)
                devices::AddTechnologyError(list, mill, kReductionMessageId);
            if (pass->ComputeDiameterFlag == 0) {
                if (pass->RollDia <= 0.0)
                    devices::AddTechnologyError(list, mill, kRollDimensionMessageId);
            } else if (const unsigned message = milldevices::FindGrooveMessage(*pass)) {
                devices::AddTechnologyError(
                    list, gap, milldevices::FormatNumberMessage(message, standsBefore + position));
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------
// CReversingRollgap

const plat::RuntimeClass* CReversingRollgap::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CReversingRollgap>("CReversingRollgap", 0xFFFF, CRollGapBase::Class());
    return &cls;
}

CReversingRollgap::CReversingRollgap(CLayoutElement* parent) : CRollGapBase(parent)
{
    m_name = plat::LoadString(kReversingRollGapNameId);
}

bool CReversingRollgap::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::ReversingRollgap || CRollGapBase::IsOfKind(kind);
}

std::string CReversingRollgap::GetTypeName() const
{
    return GetStringNoSpaces(kReversingRollGapTypeId);
}

std::string CReversingRollgap::GetHtcName() const
{
    return plat::LoadString(kRollGapHtcNameId);
}

CTechnology* CReversingRollgap::CreateDefaultTechnology()
{
    return AppendPassList<CReversingRollGapTechnologyEx>(*this);
}

CHtcGroup* CReversingRollgap::CreateDefaultHtcGroup()
{
    auto group = std::make_unique<CHtcGroupRollGap>();
    CHtcGroup* raw = group.get();
    AddHtcGroup(std::move(group));
    SetCurrentHtcGroup(GetHtcGroupCount() - 1);
    return raw;
}

CReversingRollGapTechnologyEx* CReversingRollgap::GetPassList() const
{
    return plat::DynamicDowncast<CReversingRollGapTechnologyEx>(GetCurrentTechnology());
}

CRollGapTechnology* CReversingRollgap::GetPass(int index) const
{
    const CReversingRollGapTechnologyEx* list = GetPassList();
    return list ? list->GetPass(index) : nullptr;
}

double CReversingRollgap::GetSpeed() const
{
    const CReversingRollGapTechnologyEx* list = GetPassList();
    const CRollGapTechnology* last = list ? list->GetPass(list->GetPasses().GetCount() - 1) : nullptr;
    return last ? last->StockExitSpeed : 0.0;
}

int CReversingRollgap::IsRollingInPass(int index) const
{
    const CReversingRollGapTechnologyEx* list = GetPassList();
    return list ? list->GetPassProperty(index) : 0;
}

int CReversingRollgap::GetLastActivePass() const
{
    const CReversingRollGapTechnologyEx* list = GetPassList();
    if (!list)
        return -1;
    for (int i = list->GetPasses().GetCount() - 1; i >= 0; --i) {
        if (list->GetPassProperty(i))
            return i;
    }
    return -1;
}

double CReversingRollgap::GetPassEntryArea(int index) const
{
    const CReversingRollGapTechnologyEx* list = GetPassList();
    if (!list)
        return 0.0;
    double area = GetEntryArea();
    for (int i = 0; i < index; ++i) {
        const CRollGapTechnology* pass = list->GetPass(i);
        if (!pass)
            return 0.0;
        area *= 1.0 - pass->Reduction;
    }
    return area;
}

int CReversingRollgap::EditPassTechnology(int index)
{
    CRollGapTechnology* pass = GetPass(index);
    if (!pass)
        return devices::kEditNotApplicable;
    return EditRollPass(*this, *pass, nullptr);
}

// ------------------------------------------------------------------------------------------------
// CReversingStand

const plat::RuntimeClass* CReversingStand::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CReversingStand>("CReversingStand", 0xFFFF, CStandBase::Class());
    return &cls;
}

CReversingStand::CReversingStand(CLayoutElement* parent) : CStandBase(parent)
{
    m_name = plat::LoadString(kReversingStandNameId);
}

bool CReversingStand::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::ReversingStand || CStandBase::IsOfKind(kind);
}

std::string CReversingStand::GetTypeName() const
{
    return GetStringNoSpaces(kReversingStandTypeId);
}

CLayoutElement* CReversingStand::GetRollGap() const
{
    return FindRollGap();
}

CReversingRollgap* CReversingStand::FindRollGap() const
{
    for (const auto& child : m_children) {
        if (auto* gap = plat::DynamicDowncast<CReversingRollgap>(child.get()))
            return gap;
    }
    return nullptr;
}

double CReversingStand::GetSpeed() const
{
    const CReversingRollgap* gap = FindRollGap();
    const CReversingRollGapTechnologyEx* list = gap ? gap->GetPassList() : nullptr;
    const CRollGapTechnology* last = list ? list->GetPass(list->GetPasses().GetCount() - 1) : nullptr;
    if (!last)
        return 0.0;
    const CLayout* layout = milldevices::FindLayout(*this);
    if (layout && layout->FindLastActiveStand() == this)
        return last->StockExitSpeed * milldevices::SlipFactor(*last);
    return last->StockExitSpeed;
}

double CReversingStand::GetReferenceSpeed() const
{
    const CReversingRollgap* gap = FindRollGap();
    const CReversingRollGapTechnologyEx* list = gap ? gap->GetPassList() : nullptr;
    const CRollGapTechnology* last = list ? list->GetPass(list->GetPasses().GetCount() - 1) : nullptr;
    if (!last)
        return 0.0;
    const CLayout* layout = milldevices::FindLayout(*this);
    if (layout && layout->FindLastActiveStand() == this)
        return last->StockExitSpeed / milldevices::SlipFactor(*last);
    return last->StockExitSpeed;
}

double CReversingStand::GetReversingTime(int index) const
{
    const auto* group = plat::DynamicDowncast<CReversingStandGroup>(GetParent());
    const auto* mill = group ? plat::DynamicDowncast<CReversingMill>(group->GetParent()) : nullptr;
    const CReversingMillTechnologyEx* list = mill ? mill->GetPassList() : nullptr;
    const auto* pass =
        list ? plat::DynamicDowncast<CReversingMillTechnology>(list->GetPasses().GetAt(index)) : nullptr;
    if (!pass)
        return -1.0;
    return group->IsEndStand(this) ? pass->ReversingTime : 0.0;
}

void RegisterReversingMill()
{
    milldevices::RegisterDeviceClass<CReversingMill>();
    milldevices::RegisterDeviceClass<CReversingStandGroup>();
    milldevices::RegisterDeviceClass<CReversingStand>();
    milldevices::RegisterDeviceClass<CReversingRollgap>();
    for (const plat::RuntimeClass* cls :
         {CReversingMillTechnology::Class(), CReversingRollGapTechnology::Class(),
          CReversingInterstandCoolingTechnology::Class(), CReversingMillTechnologyEx::Class(),
          CReversingRollGapTechnologyEx::Class(), CReversingInterstandCoolingTechnologyEx::Class()})
        plat::RuntimeClass::Register(cls);
}
