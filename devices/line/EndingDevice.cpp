/*
 * Gives ending devices their cooling, their links to one another and their names. Cooling first
 * puts a heat-transfer table into the stock's segment with speed 0, then advances the piece in
 * steps, each starting from the measuring device's last recorded time; the table must be set
 * before the stepping. Links are numbers resolved through the layout: a device that others link to
 * is a master and lends them its colour and name. Validation checks the finish temperature and the
 * intervals that the cooling works with.
 */
#include "devices/line/EndingDevice.h"

#include "devices/line/DeviceSupport.h"

#include "model/EndingDevices.h"
#include "model/InfoLayout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "settings/ZorSettings.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"
#include "thermal/TimeConditions.h"

#include <cmath>
#include <set>

namespace {

// The schemas from which the link values are stored.
constexpr int kFirstSchemaWithLinks = 2;
constexpr int kFirstSchemaWithColour = 3;

// Messages of the cooling validation.
constexpr unsigned kInvalidTemperatureId = 989;
constexpr unsigned kAmbientAboveExitId = 693;
constexpr unsigned kInvalidIntervalTimeId = 991;
constexpr unsigned kLongIntervalMessage = 62612;
constexpr unsigned kNoEnabledIntervalId = 992;

// The longest cooling down to a temperature lasts this many seconds per step.
constexpr double kHourPerStep = 3600.0;
// The stepping stops once the average temperature lies below this multiple of the target.
constexpr double kThresholdFactor = 1.01;

// The name line above the symbol box.
constexpr int kNameLineHeight = 17;

// The font of the element names.
LOGFONT NameFont()
{
    constexpr std::uint8_t kAnsiCharset = 0;
    constexpr std::uint8_t kSwissFamily = 0x20;
    LOGFONT font;
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = kAnsiCharset;
    font.lfPitchAndFamily = kSwissFamily;
    plat::SetFaceName(font, "System");
    return font;
}

// One heat-conduction step of the given length from the last recorded time.
bool Step(CStock& stock, const CMeasuringDevice& device, double length)
{
    // The step length is handed over through the segment, so it has to be set before the call. A
    // non-zero result of the stock means success here, whereas the Cool... methods return 0 for
    // success.
    stock.Segment.Time = length;
    return stock.CalculateTemperatureStep(device.GetLastTime(), kMainHtcTable, 0) != 0;
}

} // namespace

COLORREF GetCoupledColour()
{
    const CZorSettings* settings = GetZorSettings();
    return static_cast<COLORREF>(settings ? settings->GetOptions().CoupledColor : SAppOptions{}.CoupledColor);
}

COLORREF GetFrameColour()
{
    const CZorSettings* settings = GetZorSettings();
    return static_cast<COLORREF>(settings ? settings->GetOptions().FrameColor : SAppOptions{}.FrameColor);
}

const plat::RuntimeClass* CEndingDevice::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CEndingDevice>("CEndingDevice", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CEndingDevice::CEndingDevice(CLayoutElement* parent) : CLayoutElement(parent)
{
    CEndingDevice::SetDefaults();
    m_masterColor = GetCoupledColour();
}

// The copy starts without a parent. CopyFrom then brings the id, link and colour along, so the
// copy carries the same id as its source.
CEndingDevice::CEndingDevice(const CEndingDevice& other) : CLayoutElement(nullptr)
{
    CEndingDevice::SetDefaults();
    CEndingDevice::CopyFrom(other);
}

bool CEndingDevice::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::EndingDevice;
}

void CEndingDevice::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_objectSchema = kSchema;
}

void CEndingDevice::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    if (const auto* device = plat::DynamicDowncast<CEndingDevice>(&other)) {
        m_id = device->m_id;
        m_link = device->m_link;
        m_masterColor = device->m_masterColor;
    }
}

bool CEndingDevice::IsEqual(const CLayoutElement& other) const
{
    const auto* device = plat::DynamicDowncast<CEndingDevice>(&other);
    if (!device || device->m_id != m_id || device->m_link != m_link || device->m_masterColor != m_masterColor)
        return false;
    return CLayoutElement::IsEqual(other);
}

bool CEndingDevice::ReadLayoutVariables(const plat::xml::Node& node)
{
    // The locals start from the current values, so older data keeps them: schema 2 brings Id and
    // Link but no colour, schema 1 none of the three. A missing value returns before any of them
    // is set.
    int id = m_id;
    int link = m_link;
    int colour = static_cast<int>(m_masterColor);
    if (GetReadSchema() >= kFirstSchemaWithLinks &&
        (!ReadXmlInt("Id", id, node) || !ReadXmlInt("Link", link, node)))
        return false;
    if (GetReadSchema() >= kFirstSchemaWithColour && !ReadXmlInt("MasteColor", colour, node))
        return false;
    SetId(id);
    SetLink(link);
    SetMasterColor(static_cast<COLORREF>(colour));
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CEndingDevice::WriteLayoutVariables(const plat::xml::Node& node) const
{
    if (!WriteXmlInt("Id", GetId(), node) || !WriteXmlInt("Link", GetLink(), node) ||
        !WriteXmlInt("MasteColor", static_cast<int>(GetMasterColor()), node))
        return false;
    return CLayoutElement::WriteLayoutVariables(node);
}

// ------------------------------------------------------------------------------------------------
// Cooling

int CEndingDevice::GetStepCount(double) const
{
    // The number does not depend on the time, so a longer cooling gets longer steps rather than
    // more of them.
    return kCoolingSteps;
}

int CEndingDevice::CoolForTime(CStock& stock, double t)
{
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(t > 0.0))
        return 1;
    const CMeasuringDevice* device = stock.GetMeasuringDevice();
    if (!device)
        return 1;
    const int n = GetStepCount(t);
    // Up to one second the steps are equal, because the geometric ones need log(end) above 0: for
    // 0.5 s the powers would fall from step to step and the second length would be negative. The
    // test on length stops a time so small that t / n rounds to 0.
    if (t <= 1.0) {
        const double length = t / n;
        for (int i = 0; i < n && length > 0.0; ++i) {
            if (!Step(stock, *device, length))
                return 1;
        }
        return 0;
    }
    return CoolInGeometricSteps(stock, t, 0.0, false);
}

int CEndingDevice::CoolToTemperature(CStock& stock, double T)
{
    if (!(T >= 0.0))
        return 1;
    if (!stock.GetMeasuringDevice())
        return 1;
    // The time limit grows with the number of steps, at one hour each. The threshold lies 1 %
    // above the target, so for a target of 50 the stepping ends once the average is below 50.5.
    // The result is 0 both when the threshold is passed and when the time runs out.
    const double longest = GetStepCount(kHourPerStep) * kHourPerStep;
    return CoolInGeometricSteps(stock, longest, kThresholdFactor * T, true);
}

// The step ends grow by a constant factor, so the piece is followed finely at first and coarsely
// later. With n = 4 and end = 16, a is ln 16 / 4 = 0.693 and the steps end at 2, 4, 8 and 16, with
// lengths 2, 2, 4 and 8. The end must be above 1, and the stock must have a measuring device;
// neither is tested again here.
int CEndingDevice::CoolInGeometricSteps(CStock& stock, double end, double threshold, bool toTemperature)
{
    const CMeasuringDevice* device = stock.GetMeasuringDevice();
    const int n = GetStepCount(end);
    const double a = std::log(end) / n;
    // Step i ends at e^(i·a); the last one at the end itself, so that the steps add up to it
    // whatever the rounding of the powers.
    double previousEnd = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double stepEnd = i == n ? end : std::exp(i * a);
        const double length = stepEnd - previousEnd;
        if (!(length > 0.0))
            break;
        // Tested before the step, so a piece already cool enough is not cooled at all and still
        // counts as success.
        if (toTemperature && device->GetLastAverageTemperature() < threshold)
            break;
        if (!Step(stock, *device, length))
            return 1;
        previousEnd = stepEnd;
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Links and names

bool CEndingDevice::IsMaster() const
{
    ElementList linked;
    CollectLinkedEndingDevices(linked, const_cast<CEndingDevice*>(this), false);
    return !linked.empty();
}

void CEndingDevice::GetLinkColour(COLORREF& colour, int& penWidth) const
{
    // Being a master comes first: a master that is itself linked still shows its own colour. A
    // link whose id finds nothing falls through to the thin frame colour.
    if (IsMaster()) {
        colour = m_masterColor;
        penWidth = 2;
        return;
    }
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    const auto* master = plat::DynamicDowncast<CEndingDevice>(FindEndingDeviceById(layout, m_link));
    if (master) {
        colour = master->m_masterColor;
        penWidth = 2;
        return;
    }
    colour = GetFrameColour();
    penWidth = 1;
}

void CEndingDevice::DrawName(plat::DC& dc) const
{
    COLORREF colour = 0;
    int width = 0;
    GetLinkColour(colour, width);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
    dc.SetTextColor(colour);
    dc.SelectFont(NameFont());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const std::string name = FitTextToWidth(dc, GetDrawnName(), GetWidth());
    const int textWidth = dc.GetTextExtent(name).width();
    dc.TextOut(GetX() + (GetWidth() - textWidth) / 2, GetTop(), name);
    dc.RestoreDC(saved);
}

void CEndingDevice::DrawSymbolFrame(plat::DC& dc) const
{
    COLORREF colour = 0;
    int width = 0;
    GetLinkColour(colour, width);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(plat::Pen{PS_DOT, width, colour, {}});
    DrawFrame(dc, plat::Rect{GetX(), GetTop() + kNameLineHeight, GetRight(), GetBottom()}, false);
    dc.RestoreDC(saved);
}

std::string CEndingDevice::GetDrawnName() const
{
    const std::string name = GetName();
    if (name.empty() || !IsMaster())
        return name;
    // The star goes before the last character, which keeps it inside the closing bracket of a
    // numbered name: "Bed (1)" becomes "Bed (1*)".
    return name.substr(0, name.size() - 1) + '*' + name.back();
}

std::string CEndingDevice::ComputeName(const std::string& text, bool (*counted)(const CLayoutElement*)) const
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    // Without an intermediate switch in the layout the plain text is the name, with no number.
    if (!layout || !layout->FindDescendantOfClass(ElementKind::IntermediateSwitch))
        return text;

    // A linked device shows its master's name. The chain of links is followed to a device that is
    // linked to nothing, so that links that run in a circle (a damaged file) end instead of
    // recursing for ever.
    const CLayoutElement* master = this;
    std::set<const CLayoutElement*> visited{this};
    while (const CLayoutElement* next = FindEndingDeviceById(layout, master->GetLink())) {
        if (!visited.insert(next).second)
            return text;
        master = next;
    }
    if (master != this)
        return master->GetName();

    ElementList devices;
    CollectDescendantsOfClass(devices, const_cast<CLayoutElement*>(layout), GetRuntimeClass(), false);
    // Only devices of this class that counted accepts take part, and one whose link resolves does
    // not use up a number. With A unlinked, B linked to A and C unlinked, A is "text (1)" and C is
    // "text (2)", while B has already returned A's name above.
    int n = 1;
    for (const CLayoutElement* device : devices) {
        if (!counted(device))
            continue;
        if (device == this)
            return text + " (" + std::to_string(n) + ")";
        if (device->GetLink() < 0 || !FindEndingDeviceById(layout, device->GetLink()))
            ++n;
    }
    return text;
}

// ------------------------------------------------------------------------------------------------
// Cooling of the coiler and the cooling bed

bool CEndingDevice::IsInsideComposite(const CLayoutElement* element)
{
    const CLayoutElement* parent = element->GetParent();
    return parent && parent->IsOfKind(ElementKind::CoolingBedAndCoiler);
}

void CEndingDevice::SynchroniseLinkedDevices()
{
    SyncSameClassDevices(IsInsideComposite(this) ? GetParent() : this);
}

bool CEndingDevice::IsDrawnInactiveBehind(ElementKind branchSwitch) const
{
    if (IsInsideComposite(this)) {
        const CLayoutElement* branch = GetParent()->FindItemOfClass(branchSwitch);
        const CTechnology* technology = branch ? branch->GetCurrentTechnology() : nullptr;
        // A switch element without a technology decides nothing and leaves the question to the
        // branch test below.
        if (technology && technology->GetContiSwitch() == 0)
            return true;
    }
    // Asked through the parents, so inside a composite the composite's branch counts.
    return IsInInactiveBranch(this);
}

// Only a plain group is accepted, and its item 0 is used. The exit radius serves as both radii,
// because the standing piece keeps the size it came in with. The speed is set separately, since
// SetTransportSegment leaves it as it was.
bool CEndingDevice::SetStandingSegmentHtc(CStock& stock, const CHtcGroup* group)
{
    if (!plat::DynamicDowncast<CHtcGroupEx>(group))
        return false;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, 0, table, emissivity))
        return false;
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.ExitRadius,
                                 stock.Segment.ExitRadius);
    stock.Segment.Speed = 0.0;
    return true;
}

// The piece cools through the enabled intervals in list order, each starting from the state the
// one before left. A condition of another type fails the whole run even when it is disabled,
// because the type is tested first.
int CEndingDevice::CoolThroughIntervals(CStock& stock, const CTimeConditionManagerEx& intervals)
{
    for (int i = 0; i < intervals.GetCount(); ++i) {
        const auto* interval = plat::DynamicDowncast<CTimeConditionOfHTTEx>(intervals.GetCondition(i));
        if (!interval)
            return 1;
        if (!interval->IsEnabled())
            continue;
        if (!SetStandingSegmentHtc(stock, interval->GetGroup()) ||
            CoolForTime(stock, interval->GetTime()) != 0)
            return 1;
    }
    return 0;
}

int CEndingDevice::CoolDownWithCurrentGroup(CStock& stock, double finishTemperature)
{
    if (!SetStandingSegmentHtc(stock, GetCurrentHtcGroup()))
        return 1;
    return CoolToTemperature(stock, finishTemperature);
}

void CEndingDevice::ValidateFinishTemperature(CInfoLayoutArray& list, double finishTemperature)
{
    if (finishTemperature < 0.0)
        devices::AddTechnologyError(list, this, kInvalidTemperatureId);
    // Without a group or a heat item there is no ambient temperature to compare; the thermal step
    // reports the missing table itself.
    const CHtcGroup* group = GetCurrentHtcGroup();
    const auto* item = plat::DynamicDowncast<CHtcGroupHeatItem>(group ? group->GetActiveItem(0) : nullptr);
    double ambient = 0.0;
    // An ambient equal to the finish temperature passes, as only a higher one is reported; a
    // finish of -5 with an ambient of 20 gives both errors.
    if (item && item->GetMediumTemperature(ambient) && ambient > finishTemperature)
        devices::AddTechnologyError(list, this, kAmbientAboveExitId);
}

void CEndingDevice::ValidateIntervals(CInfoLayoutArray& list, const CTimeConditionManagerEx& intervals,
                                      bool countCheckFirst)
{
    int enabled = 0;
    int badTimes = 0;
    int longTimes = 0;
    for (int i = 0; i < intervals.GetCount(); ++i) {
        const CTimeConditionOfHTTBase* interval = intervals.GetCondition(i);
        if (!interval || !interval->IsEnabled())
            continue;
        ++enabled;
        // A time too short to step (1e-300 s) is as bad as none; one too long to count has its
        // own message.
        const double time = interval->GetTime();
        // The negated comparisons put NaN among the bad times. Enabled times of 0, 60 and 2e6 s
        // give one invalid-time error and one long-time error.
        if (!(time >= devices::kNoTime))
            ++badTimes;
        else if (!(time <= devices::kMaxDeviceTime))
            ++longTimes;
    }
    auto addCountError = [&] {
        if (enabled == 0)
            devices::AddTechnologyError(list, this, kNoEnabledIntervalId);
    };
    if (countCheckFirst)
        addCountError();
    for (int i = 0; i < badTimes; ++i)
        devices::AddTechnologyError(list, this, kInvalidIntervalTimeId);
    for (int i = 0; i < longTimes; ++i)
        devices::AddTechnologyError(list, this, kLongIntervalMessage);
    if (!countCheckFirst)
        addCountError();
}

void RegisterEndingDevice()
{
    plat::RuntimeClass::Register(CEndingDevice::Class());
}
