/*
 * Small steps that line devices combine into their own calculation, validation and drawing. The
 * descaler, for example, reads one item of its group with ReadHtcItem, hands the result to
 * SetTransportSegment, lets the stock calculate and finally calls RecordMeasuringPoints. A missing
 * group or item comes back as null or false, so the caller decides what that means.
 */
#include "devices/line/DeviceSupport.h"

#include "model/InfoLayout.h"
#include "platform/core/Strings.h"
#include "model/MeasuringPoint.h"

#include "settings/AppOptions.h"
#include "settings/ZorSettings.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/Stock.h"

#include <cmath>

namespace devices {

// An area of 0.0314159 m² gives 2·sqrt(0.01) = 0.2 m. NaN fails the test and gives 0.
double BarDiameter(double area)
{
    return area > 0.0 ? 2.0 * std::sqrt(area / kSectionPi) : 0.0;
}

CHtcGroup* AppendCurrentHtcGroupEx(CLayoutElement& element)
{
    auto group = std::make_unique<CHtcGroupEx>();
    // Taken before the move, since the unique pointer is empty afterwards; ownership goes to the
    // element, and the caller only borrows the group.
    CHtcGroup* raw = group.get();
    element.AddHtcGroup(std::move(group));
    element.SetCurrentHtcGroup(element.GetHtcGroupCount() - 1);
    return raw;
}

const CHtcGroupEx* CurrentHtcGroupEx(const CLayoutElement& element)
{
    return plat::DynamicDowncast<CHtcGroupEx>(element.GetCurrentHtcGroup());
}

bool ReadHtcItem(const CHtcGroup* group, int item, SHtcTable& table, double& emissivity)
{
    table = SHtcTable{};
    emissivity = 0.0;
    return GetHtcTable(group, table, emissivity, item);
}

// Segment.Speed and Segment.Time are not touched here; a caller that needs them changed sets them
// itself, as SetStandingSegmentHtc does with the speed.
void SetTransportSegment(CStock& stock, const SHtcTable& table, double emissivity, double entryRadius,
                         double exitRadius)
{
    stock.Segment.HtcTable = table;
    stock.Segment.Emissivity = emissivity;
    stock.Segment.EntryRadius = entryRadius;
    stock.Segment.ExitRadius = exitRadius;
    stock.Segment.Mode = kSegmentModeNone;
    stock.Segment.RollRadius = 0.0;
}

void RecordMeasuringPoints(CLayoutElement& device, CStock& stock)
{
    ::RecordMeasuringPoints(&device, stock);
}

void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, unsigned messageId)
{
    list.Add(std::make_unique<CTechnologyInfo>(element, kInfoError, messageId));
}

void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, std::string message)
{
    list.Add(std::make_unique<CTechnologyInfo>(element, kInfoError, std::move(message)));
}

void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, unsigned messageId, unsigned partId)
{
    auto item = std::make_unique<CTechnologyInfo>(element, kInfoError, messageId);
    item->SetPart(plat::LoadString(partId));
    list.Add(std::move(item));
}

COLORREF InactiveColour()
{
    const CZorSettings* settings = GetZorSettings();
    return static_cast<COLORREF>(settings ? settings->GetOptions().FillColor : SAppOptions().FillColor);
}

bool IsInactive(const CLayoutElement& element)
{
    return element.IsInInactiveBranch(&element);
}

CLayoutElement* FindLayoutRoot(const CLayoutElement& element)
{
    return element.FindAncestor(ElementKind::Layout);
}

// Example: device speed 1.5, inner speed 0.8. With the continuity switch on, or off with
// SpeedsEqual 1, the result is 1.5; with both off it is 0.8. A technology that does not know
// SpeedsEqual is treated as if it were off.
double InnerSpeedByContinuity(const CLayoutElement& device, const CTechnology* technology,
                              const char* innerSpeedName)
{
    if (device.GetContiSwitch() != 0)
        return device.GetSpeed();
    if (!technology)
        return 0.0;
    int speedsEqual = 0;
    if (technology->GetIntValue("SpeedsEqual", speedsEqual) && speedsEqual != 0)
        return device.GetSpeed();
    double inner = 0.0;
    technology->GetDoubleValue(innerSpeedName, inner);
    return inner;
}

} // namespace devices
