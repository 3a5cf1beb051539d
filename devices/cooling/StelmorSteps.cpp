// The calculation step of the roller conveyor and its sections, and the conveyor's validation.

#include "devices/cooling/CoolingHelpers.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/line/DeviceSupport.h"

#include "model/InfoLayout.h"
#include "settings/ZorSettings.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"
#include "thermal/Stock.h"

#include <cmath>

namespace {

// String ids of the validation messages.
constexpr unsigned kSpeedNotPositiveId = 967;
constexpr unsigned kEmissivityRangeId = 1220;
constexpr unsigned kAirSpeedTableId = 1223;
constexpr unsigned kAirSpeedId = 1218;
constexpr unsigned kFanCoverCountMessageId = 62620;

// Item types of the conveyor's heat-transfer findings: what showing the place opens.
constexpr int kOpenCoverItem = 0;
constexpr int kClosedCoverItem = 1;
constexpr int kOpenCoverAirSpeedTable = 3;

// Items of the conveyor group's active collection.
constexpr int kOpenCoverIndex = 0;
constexpr int kClosedCoverIndex = 1;

// A fan below this intensity (%) counts as off in the standard model.
constexpr double kFanOnIntensity = 1.0;

double SectionSpeed(const CStelmorSection& section)
{
    const CStelmorSectionTechnology* technology = section.GetSectionTechnology();
    return technology ? technology->GetSpeed() : 0.0;
}

bool IsEmissivityOutOfRange(double emissivity)
{
    return emissivity < 0.0 || emissivity > 1.0;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Conveyor step

bool CStelmor::AssignPartStepCounts() const
{
    const std::vector<CStelmorSection*> sections = GetSections();
    double total = 0.0;
    for (const CStelmorSection* section : sections) {
        const double speed = SectionSpeed(*section);
        // Without a technology, and with a standing or reversed section, the rings never leave it.
        if (!section->GetSectionTechnology() || !(speed > 0.0))
            return false;
        total += section->GetSectionLength() / speed;
    }

    // The double nearest ln 100 lies slightly above it: the very first part gets 101 steps.
    const double a = std::log(100.0);
    const double b = std::log(5.0);
    const double rate = total > 0.0 ? (a - b) / total : 0.0;
    double time = 0.0;
    for (CStelmorSection* section : sections) {
        const int parts = section->GetPartCount();
        const double partTime = section->GetSectionLength() / SectionSpeed(*section) / parts;
        section->SetPartStepCounts(parts);
        for (int k = 0; k < parts; ++k) {
            section->SetPartStepCount(k, static_cast<int>(std::ceil(std::exp(a - rate * time))));
            time += partTime;
        }
    }
    return true;
}

int CStelmor::CalculateTemperatures(CStock& stock)
{
    if (!stock.GetMeasuringDevice() || !AssignPartStepCounts())
        return devices::kStepFailed;
    for (CStelmorSection* section : GetSections()) {
        const int result = section->CalculateTemperatures(stock);
        section->ClearPartStepCounts();
        if (result != devices::kStepOk)
            return result;
    }
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

// ------------------------------------------------------------------------------------------------
// Section step

int CStelmorSection::Step(CStock& stock, double time) const
{
    stock.Segment.Time = time;
    return stock.CalculateTemperature(stock.GetMeasuringDevice()->GetLastTime()) ? devices::kStepOk
                                                                                 : devices::kStepFailed;
}

int CStelmorSection::CalculateTemperatures(CStock& stock)
{
    const CStelmorSectionTechnology* technology = GetSectionTechnology();
    if (!stock.GetMeasuringDevice() || !technology)
        return devices::kStepFailed;
    const double speed = technology->GetSpeed();
    if (!(speed > 0.0))
        return devices::kStepFailed;

    stock.Segment.Mode = kSegmentModeNone;
    stock.Segment.RollRadius = 0.0;
    stock.Segment.Speed = speed;
    stock.Segment.EntryRadius = stock.Segment.ExitRadius;

    const double sectionTime = m_length / speed;
    if (m_covers <= 0 && m_fans <= 0) {
        if (!SetWholeHtc(stock) || Step(stock, sectionTime) != devices::kStepOk)
            return devices::kStepFailed;
    } else {
        const int parts = GetPartCount();
        for (int part = 0; part < parts; ++part) {
            if (m_covers > 0) {
                // A closed cover's air may follow the surface temperature: such a part takes its
                // table anew before each of its steps. Any other part's table depends on nothing
                // its steps change, so its first step's table serves them all.
                const int steps = GetPartStepCount(part);
                if (steps <= 0)
                    return devices::kStepFailed;
                const bool followsSurface = PartHtcFollowsSurface(part);
                SHtcTable table;
                double emissivity = 0.0;
                for (int n = 0; n < steps; ++n) {
                    if ((n == 0 || followsSurface) && !ComputePartHtc(stock, part, table, emissivity))
                        return devices::kStepFailed;
                    stock.Segment.HtcTable = table;
                    stock.Segment.Emissivity = emissivity;
                    if (Step(stock, sectionTime / parts / steps) != devices::kStepOk)
                        return devices::kStepFailed;
                }
            } else if (!SetPartHtc(stock, part) || Step(stock, sectionTime / parts) != devices::kStepOk) {
                return devices::kStepFailed;
            }
        }
    }
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

bool CStelmorSection::SetPartHtc(CStock& stock, int part) const
{
    SHtcTable table;
    double emissivity = 0.0;
    if (!ComputePartHtc(stock, part, table, emissivity))
        return false;
    stock.Segment.HtcTable = table;
    stock.Segment.Emissivity = emissivity;
    return true;
}

bool CStelmorSection::ComputePartHtc(CStock& stock, int part, SHtcTable& table, double& emissivity) const
{
    const CStelmorSectionTechnology* technology = GetSectionTechnology();
    if (!technology)
        return false;
    const bool open = technology->GetCoverSwitch(part) == 0;
    const double intensity = technology->GetFanIntensity(part);
    return ComputeHtc(stock, open, intensity, intensity >= kFanOnIntensity, table, emissivity);
}

bool CStelmorSection::PartHtcFollowsSurface(int part) const
{
    const CStelmorSectionTechnology* technology = GetSectionTechnology();
    const auto* conveyor = plat::DynamicDowncast<CStelmor>(GetParent());
    const CHtcGroupStelmor* group = conveyor ? conveyor->GetStelmorGroup() : nullptr;
    if (!technology || !group)
        return true; // the table fails anyway; nothing to keep
    if (group->GetModel() != kHtcModelParametric || technology->GetCoverSwitch(part) == 0)
        return false;
    const auto* closed = plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(group->GetItem(kClosedCoverIndex));
    return !closed || closed->UseAirTable != 0;
}

bool CStelmorSection::SetWholeHtc(CStock& stock) const
{
    if (!GetSectionTechnology())
        return false;
    SHtcTable table;
    double emissivity = 0.0;
    if (!ComputeHtc(stock, true, 0.0, false, table, emissivity))
        return false;
    stock.Segment.HtcTable = table;
    stock.Segment.Emissivity = emissivity;
    return true;
}

bool CStelmorSection::ComputeHtc(CStock& stock, bool open, double fanIntensity, bool fansOn, SHtcTable& table,
                                 double& emissivity) const
{
    const auto* conveyor = plat::DynamicDowncast<CStelmor>(GetParent());
    if (!conveyor || !conveyor->GetConveyorTechnology())
        return false;
    const CHtcGroupStelmor* group = conveyor->GetStelmorGroup();
    if (!group)
        return false;
    switch (group->GetModel()) {
    case kHtcModelStandard: {
        const int item = !open ? kItemCoversClosed : fansOn ? kItemFansOn : kItemCoversOpen;
        return ComputeStandardHtc(item, fanIntensity, table, emissivity);
    }
    case kHtcModelParametric:
        // The correlations hold the radiation already.
        emissivity = 0.0;
        return ComputeParametricHtc(stock, *conveyor, *group, open, fanIntensity, table);
    default:
        return false;
    }
}

bool CStelmorSection::ComputeStandardHtc(int item, double fanIntensity, SHtcTable& table,
                                         double& emissivity) const
{
    const auto* group = plat::DynamicDowncast<CHtcGroupEx>(GetCurrentHtcGroup());
    if (!group || !GetHtcTable(group, table, emissivity, item))
        return false;
    // The fans-on template holds full fan power; the fans scale it by their intensity.
    if (item == kItemFansOn)
        cooling::ScaleCoefficients(table, fanIntensity / 100.0);
    return true;
}

bool CStelmorSection::ComputeParametricHtc(const CStock& stock, const CStelmor& conveyor,
                                           const CHtcGroupStelmor& group, bool open, double fanIntensity,
                                           SHtcTable& table) const
{
    const CZorSettings* settings = GetZorSettings();
    const CMeasuringDevice* device = stock.GetMeasuringDevice();
    if (!settings || !device)
        return false;
    const CHtcRollerConveyorSettings& corrections = settings->GetRollerConveyorSettings();
    const CStelmorTechnology& conveyorTechnology = *conveyor.GetConveyorTechnology();

    auto fillCommon = [&](CHtcGroupStelmorItemArgs& args) {
        args.WireDiameter = devices::BarDiameter(stock.Area);
        args.LoopDiameter = conveyorTechnology.GetLoopDiameter();
        args.SectionSpeed = SectionSpeed(*this);
        args.InletSpeed = conveyor.GetPreviousSpeed();
        args.CentreOfLoops = stock.GetSettings().LoopPosition;
    };

    if (open) {
        const CHtcRollerConveyorOpenedCoversCorrection& c = corrections.GetOpenedCoversCorrection();
        CHtcGroupStelmorOpenedCoversArgs args;
        fillCommon(args);
        args.FanIntensity = fanIntensity;
        args.NaturalConvection = c.GetNaturalConvection();
        args.Radiation = c.GetRadiation();
        args.Kb = c.GetKb();
        args.Kc = c.GetKc();
        args.ForceConvection = c.GetForceConvection();
        args.KpAC = c.GetKpAC();
        args.KpFC = c.GetKpFC();
        return group.ComputeHtcTable(args, table, kOpenCoverIndex);
    }
    const CHtcRollerConveyorClosedCoversCorrection& c = corrections.GetClosedCoversCorrection();
    CHtcGroupStelmorClosedCoversArgs args;
    fillCommon(args);
    args.FanIntensity = 0.0;
    args.NaturalConvection = c.GetNaturalConvection();
    args.Radiation = c.GetRadiation();
    args.Kb = c.GetKb();
    args.Kc = c.GetKc();
    args.KpSC = c.GetKpSC();
    args.SurfaceTemperature = device->GetLastSurfaceTemperature();
    return group.ComputeHtcTable(args, table, kClosedCoverIndex);
}

// ------------------------------------------------------------------------------------------------
// Validation

void CStelmor::Validate(CInfoLayoutArray& list)
{
    CLayoutElement::Validate(list);
    const std::vector<CStelmorSection*> sections = GetSections();
    for (const CStelmorSection* section : sections) {
        if (!(SectionSpeed(*section) > 0.0))
            list.Add(std::make_unique<CTechnologyInfo>(this, kInfoError, kSpeedNotPositiveId));
        if (!devices::IsPassableLength(section->GetSectionLength()))
            devices::AddTechnologyError(list, this, devices::kLengthMessage);
        if (section->GetFanCount() < 0 || section->GetFanCount() > kMaxSectionFans ||
            section->GetCoverCount() < 0 || section->GetCoverCount() > kMaxSectionCovers)
            devices::AddTechnologyError(list, this, kFanCoverCountMessageId);
    }
    const CHtcGroupStelmor* group = GetStelmorGroup();
    if (group && group->GetModel() == kHtcModelParametric)
        ValidateParametricItems(sections, list);
}

void CStelmor::ValidateParametricItems(const std::vector<CStelmorSection*>& sections, CInfoLayoutArray& list)
{
    const CHtcGroupStelmor& group = *GetStelmorGroup();
    const auto* openItem =
        plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(group.GetActiveItem(kOpenCoverIndex));
    const auto* closedItem =
        plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(group.GetActiveItem(kClosedCoverIndex));
    bool openEmissivityReported = false;
    bool closedEmissivityReported = false;
    bool airSpeedReported = false;
    const std::string emissivityMessage = cooling::FormatBounds(kEmissivityRangeId, 0.0, 1.0);

    for (const CStelmorSection* section : sections) {
        if (!section->HasRunningFans()) {
            if (closedItem && !closedEmissivityReported && IsEmissivityOutOfRange(closedItem->Emissivity)) {
                list.Add(std::make_unique<CInfoHtcStelmorItems>(this, kInfoError, emissivityMessage,
                                                                kClosedCoverItem));
                closedEmissivityReported = true;
            }
            continue;
        }
        if (!openItem)
            continue;
        if (!openEmissivityReported && IsEmissivityOutOfRange(openItem->Emissivity)) {
            list.Add(
                std::make_unique<CInfoHtcStelmorItems>(this, kInfoError, emissivityMessage, kOpenCoverItem));
            openEmissivityReported = true;
        }
        if (airSpeedReported)
            continue;
        if (openItem->UseTable) {
            // Every row counts, the first one included: a negative air speed anywhere in the table
            // would give the correlation a negative flow.
            for (const SAirSpeedItem& row : openItem->GetAirItems()) {
                if (row.Speed < 0.0) {
                    list.Add(std::make_unique<CInfoHtcStelmorItems>(this, kInfoError, kAirSpeedTableId,
                                                                    kOpenCoverAirSpeedTable));
                    airSpeedReported = true;
                    break;
                }
            }
        } else if (openItem->AirSpeed < 0.0) {
            list.Add(std::make_unique<CInfoHtcStelmorItems>(this, kInfoError, kAirSpeedId, kOpenCoverItem));
            airSpeedReported = true;
        }
    }
}
