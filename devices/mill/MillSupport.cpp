#include "devices/mill/MillSupport.h"

#include "devices/mill/RollGapTechnology.h"

#include "devices/line/DeviceSupport.h"

#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

#include <array>
#include <cmath>

namespace milldevices {

namespace {

// Validation messages of the groove checks.
constexpr unsigned kCircleRadiusMessageId = 730;
constexpr unsigned kGrooveRadiusMessageId = 731;
constexpr unsigned kMinimumRadiusMessageId = 732;
constexpr unsigned kOvalRadiusMessageId = 733;
constexpr unsigned kGrooveLengthBMessageId = 734;
constexpr unsigned kRadiiOrderMessageId = 735;
constexpr unsigned kBoxRadiusMessageId = 736;
constexpr unsigned kGrooveLengthsMessageId = 738;
constexpr unsigned kReductionNotBelowOneId = 62616;
constexpr unsigned kForwardSlipId = 62617;
constexpr unsigned kSurfaceTypeId = 62618;

bool IsValidWorkingRadius(double radius)
{
    // Written so that a radius that is not a number is no valid radius either.
    return radius > 0.0 && radius <= kMaxWorkingRadius;
}

// Height, width and gap of the small strand triangles at scale 1, largest first.
struct STriangleSize {
    double height, width, gap;
};
constexpr std::array<STriangleSize, 4> kTriangleSizes{{{14, 13, 5}, {11, 9, 3}, {10, 8, 2}, {8, 6, 2}}};

const CTechnology* SlittingPassUpTo(CLayoutElement* start, const CLayoutElement* end)
{
    ElementList rollGaps;
    CollectElementsOfClassUpTo(rollGaps, start, end, true, ElementKind::RollGap);
    for (const CLayoutElement* gap : rollGaps) {
        const auto* pass = plat::DynamicDowncast<CContinuousRollGapTechnology>(gap->GetCurrentTechnology());
        if (pass && pass->IsRolling() && pass->Slitting != 0)
            return pass;
    }
    return nullptr;
}

} // namespace

CLayout* FindLayout(const CLayoutElement& element)
{
    return plat::DynamicDowncast<CLayout>(element.FindAncestor(ElementKind::Layout));
}

double EquivalentRadius(double area)
{
    return 0.5 * devices::BarDiameter(area);
}

double SlipFactor(const CRollGapTechnology& pass)
{
    const double factor = 1.0 + pass.ForwardSlip;
    return factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

void ValidatePassValues(CInfoLayoutArray& list, CLayoutElement* element, const CRollGapTechnology& pass)
{
    if (pass.IsRolling() && !(pass.Reduction < 1.0))
        devices::AddTechnologyError(list, element, kReductionNotBelowOneId);
    if (!(pass.ForwardSlip > -1.0) || !std::isfinite(pass.ForwardSlip))
        devices::AddTechnologyError(list, element, kForwardSlipId);
    if (pass.SurfaceType != kSurfaceSmooth && pass.SurfaceType != kSurfaceRibbed)
        devices::AddTechnologyError(list, element, kSurfaceTypeId);
}

std::string FormatNumberMessage(unsigned id, int number)
{
    std::string message = plat::LoadString(id);
    const std::size_t field = message.find("%d");
    if (field != std::string::npos)
        message.replace(field, 2, std::to_string(number));
    return message;
}

unsigned FindGrooveMessage(const CRollGapTechnology& pass)
{
    const double maximum = pass.RollDiaMax / 2.0;
    const double minimum = pass.RollDiaMin / 2.0;
    switch (pass.ShapeType) {
    case kGrooveCircle:
    case kGrooveOval:
        if (pass.GrooveRadius <= 0.0)
            return kGrooveRadiusMessageId;
        if (minimum <= 0.0)
            return kMinimumRadiusMessageId;
        if (!IsValidWorkingRadius(pass.ComputeGrooveRadius()))
            return pass.ShapeType == kGrooveCircle ? kCircleRadiusMessageId : kOvalRadiusMessageId;
        return 0;
    case kGrooveBox:
        if (pass.GrooveLengthB <= 0.0)
            return kGrooveLengthBMessageId;
        if (pass.GrooveLengthA >= pass.GrooveLengthB)
            return kGrooveLengthsMessageId;
        if (minimum <= 0.0)
            return kMinimumRadiusMessageId;
        if (minimum >= maximum)
            return kRadiiOrderMessageId;
        if (!IsValidWorkingRadius(pass.ComputeGrooveRadius()))
            return kBoxRadiusMessageId;
        return 0;
    default:
        return 0;
    }
}

double CompoundReferenceSpeed(const CLayoutElement& element)
{
    const CLayout* layout = FindLayout(element);
    if (!layout)
        return 0.0;
    const CLayoutElement* stand =
        FindActiveStand(const_cast<CLayoutElement*>(&element), ElementKind::StandBase);
    if (stand && stand == layout->FindLastActiveStand())
        return stand->GetReferenceSpeed();
    return element.GetDownstreamSpeed();
}

COLORREF SymbolColour(const CLayoutElement& element)
{
    return element.IsInInactiveBranch(&element) ? kInactiveLineColour : GetSwitchBranchColour(&element);
}

int MarkerStrandCount(CLayoutElement& element)
{
    if (element.IsInInactiveBranch(&element))
        return 0;
    const CLayout* layout = FindLayout(element);
    const CTechnology* pass = nullptr;
    if (element.GetCurrentTechnology() && layout && layout->HasChildren())
        pass = SlittingPassUpTo(layout->GetFirstChild(), &element);
    else
        pass = FindFlaggedRollGapTechnology(&element);
    const auto* continuous = plat::DynamicDowncast<CContinuousRollGapTechnology>(pass);
    return continuous ? continuous->Stream : 0;
}

void DrawStrandMarker(plat::DC& dc, const CLayoutElement& element, int y, int strands, int room,
                      COLORREF colour)
{
    const double s = element.GetSymbolScale();
    const int right = element.GetRight();
    const int saved = dc.SaveDC();
    if (strands < 1) {
        const int width = static_cast<int>(15.0 * s);
        const int half = static_cast<int>(8.0 * s);
        dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
        dc.SelectBrush(plat::Brush::Solid(colour));
        dc.Polygon({QPoint(right - width, y - half), QPoint(right, y), QPoint(right - width, y + half)});
        dc.RestoreDC(saved);
        return;
    }
    int h = 0, w = 0, g = 0;
    for (const STriangleSize& size : kTriangleSizes) {
        h = static_cast<int>(size.height * s);
        w = static_cast<int>(size.width * s);
        g = static_cast<int>(size.gap * s);
        if (room >= strands * h + (strands - 1) * g + h + g)
            break;
    }
    const int stack = strands * h + (strands - 1) * g;
    dc.SelectPen(plat::Pen{PS_SOLID, 2, colour, {}});
    for (int i = 0; i < strands; ++i) {
        const int top = y - stack / 2 + i * (h + g);
        dc.MoveTo(right - w - 4, top + h / 2);
        dc.LineTo(right - w, top + h / 2);
        dc.FillPolygon({QPoint(right - w, top), QPoint(right, top + h / 2), QPoint(right - w, top + h)},
                       plat::Brush::Solid(colour));
    }
    dc.RestoreDC(saved);
}

} // namespace milldevices
