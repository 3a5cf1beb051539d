#include "devices/mill/Loop.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <cstdlib>

using devices::kStepOk;

namespace {

constexpr unsigned kLoopTypeId = 30;
constexpr unsigned kLoopNameId = 346;
constexpr unsigned kTooFewDevicesMessageId = 439;

constexpr int kRowSpacing = 10;
constexpr double kNoArea = 1e-12;

// The quarter arcs of the loop's turns, drawn as polylines.
constexpr int kArcSegments = 8;

// Points on the circle around (cx, cy) of the radius from angle a0 to a1 (radians, y downwards).
std::vector<QPoint> ArcPoints(double cx, double cy, double radius, double a0, double a1)
{
    std::vector<QPoint> points;
    for (int i = 0; i <= kArcSegments; ++i) {
        const double a = a0 + (a1 - a0) * i / kArcSegments;
        points.emplace_back(static_cast<int>(std::lround(cx + radius * std::cos(a))),
                            static_cast<int>(std::lround(cy + radius * std::sin(a))));
    }
    return points;
}

const CStand* LastActiveStand(const CLayoutElement& element)
{
    return plat::DynamicDowncast<CStand>(FindActiveContinuousStand(const_cast<CLayoutElement*>(&element)));
}

} // namespace

const plat::RuntimeClass* CLoop::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLoop>("CLoop", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CLoop::CLoop(CLayoutElement* parent) : CLayoutElement(parent)
{
    m_name = plat::LoadString(kLoopNameId);
    SetRowSpacing(kRowSpacing);
}

bool CLoop::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::Loop;
}

std::string CLoop::GetTypeName() const
{
    return GetStringNoSpaces(kLoopTypeId);
}

std::string CLoop::GetHtcName() const
{
    return {};
}

int CLoop::RegisterSegments(CStock& stock)
{
    for (const auto& child : m_children) {
        if (const int result = child->RegisterSegments(stock))
            return result;
    }
    return kStepOk;
}

int CLoop::CalculateTemperatures(CStock& stock)
{
    if (const int result = CLayoutElement::CalculateTemperatures(stock))
        return result;
    for (const auto& child : m_children) {
        if (!child->IsOfKind(ElementKind::WaterBox) && !plat::DynamicDowncast<CStandGroup>(child.get()))
            continue;
        if (const int result = child->CalculateTemperatures(stock))
            return result;
    }
    devices::RecordMeasuringPoints(*this, stock);
    return kStepOk;
}

double CLoop::GetReferenceSpeed() const
{
    const CLayout* layout = milldevices::FindLayout(*this);
    if (!layout)
        return 0.0;
    const CStand* stand = LastActiveStand(*this);
    if (stand && stand == layout->FindLastActiveStand())
        return stand->GetReferenceSpeed();
    return GetDownstreamSpeed();
}

double CLoop::GetSpeedByContinuity() const
{
    const double entryArea = GetEntryArea();
    if (!(entryArea > kNoArea))
        return 0.0;
    const int strands = GetSlitStrandCount();
    return GetDownstreamSpeed() * GetExitArea() * (strands > 0 ? strands : 1) / entryArea;
}

int CLoop::GetSlitStrandCount() const
{
    const CStand* stand = LastActiveStand(*this);
    const CContinuousRollGapTechnology* pass = stand ? stand->GetPassTechnology() : nullptr;
    return pass && pass->Slitting ? pass->Stream : 0;
}

double CLoop::GetLastStandForwardSlip() const
{
    const CLayout* layout = milldevices::FindLayout(*this);
    const CStand* stand = LastActiveStand(*this);
    if (!layout || !stand || stand != layout->FindLastActiveStand())
        return 0.0;
    const CContinuousRollGapTechnology* pass = stand->GetPassTechnology();
    return pass ? pass->ForwardSlip : 0.0;
}

void CLoop::Validate(CInfoLayoutArray& list)
{
    CLayoutElement::Validate(list);
    // The path of a loop needs a device in each of its two rows.
    if (GetChildCount() < 2)
        devices::AddTechnologyError(list, this, kTooFewDevicesMessageId);
}

// ------------------------------------------------------------------------------------------------
// Drawing

void CLoop::InitSymbolSize()
{
    if (GetSymbol() == 0)
        SetMargins(50, 88, 50, 12);
    CLayoutElement::InitSymbolSize();
}

int CLoop::GetHeightAbove() const
{
    return GetTopMargin() * 3 / 4;
}

int CLoop::GetHeightBelow() const
{
    int height = GetTopMargin() / 4;
    for (int i = 0; i < GetRowCount(); ++i)
        height += (i > 0 ? GetRowSpacing() : 0) + GetRow(i)->GetHeight();
    return height + GetBottomMargin();
}

bool CLoop::IsRowFull(const CLayoutElementRow& row) const
{
    if (GetChildCount() < 2 || IndexOfRow(&row) != 0)
        return false;
    return row.GetElementCount() > GetChildCount() / 2;
}

bool CLoop::IsRowReversed(const CLayoutElementRow& row) const
{
    return IndexOfRow(&row) == 1;
}

int CLoop::GetRowIndent(const CLayoutElementRow&) const
{
    const int n = GetChildCount();
    int first = 0;
    int second = 0;
    for (int i = 0; i < n; ++i)
        (i < n / 2 ? first : second) += GetChild(i)->GetLeafWidth();
    return static_cast<int>(GetSymbolScale() * (std::abs(first - second) / 2 + 5));
}

int CLoop::GetElementSpacing(const CLayoutElementRow&) const
{
    return static_cast<int>(10.0 * GetSymbolScale());
}

void CLoop::Draw(plat::DC& dc) const
{
    CLayoutElement::Draw(dc);
    DrawNameAndFrame(dc);
    if (GetRowCount() == 0)
        return;
    const COLORREF colour = milldevices::SymbolColour(*this);
    const int x = GetX();
    const int right = GetRight();
    const int y = GetY();
    const int L = GetLeftMargin();
    const int R = GetRightMargin();
    const int y0 = GetRow(0)->GetCentreY();

    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 2, colour, {}});
    for (int i = 0; i < GetRowCount(); ++i)
        DrawLine(dc, x + L, right - R, GetRow(i)->GetCentreY(), colour);
    dc.MoveTo(x, y);
    dc.LineTo(x + L, y0);
    if (GetRowCount() > 1) {
        // Down on the right from the first row to the second, up on the left to the exit line.
        const int y1 = GetRow(1)->GetCentreY();
        const double halfPi = milldevices::kPi / 2.0;
        const double rightCentre = right - R;
        std::vector<QPoint> turn = ArcPoints(rightCentre, y0 + R / 2.0, R / 2.0, -halfPi, 0.0);
        for (const QPoint& p : ArcPoints(rightCentre, y1 - R / 2.0, R / 2.0, 0.0, halfPi))
            turn.push_back(p);
        dc.Polyline(turn);
        const double leftCentre = x + L;
        turn = ArcPoints(leftCentre, y1 - L / 2.0, L / 2.0, halfPi, milldevices::kPi);
        for (const QPoint& p : ArcPoints(leftCentre, y + L / 2.0, L / 2.0, milldevices::kPi, 3.0 * halfPi))
            turn.push_back(p);
        dc.Polyline(turn);
        DrawLine(dc, x + L, right, y, colour);
    }
    dc.RestoreDC(saved);

    if (FindDescendantOfClass(CStandGroup::Class())) {
        auto& self = const_cast<CLoop&>(*this);
        const int room = GetRow(0)->GetHeight() + GetTopMargin() * 3 / 4;
        milldevices::DrawStrandMarker(dc, *this, y, milldevices::MarkerStrandCount(self), room, colour);
    }
}

int CLoop::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CLoop::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CLoop::EditHtcGroup(QWidget* parent)
{
    return devices::RunHeatTransferEditor(*this, parent);
}

int CLoop::EditMeasuringPoints(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::MeasuringPoints, parent);
}

void RegisterLoop()
{
    milldevices::RegisterDeviceClass<CLoop>();
}
