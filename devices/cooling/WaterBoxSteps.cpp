// The calculation step of the water box and its sections in the standard and the parametric model.

#include "devices/cooling/CoolingHelpers.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/DeviceSupport.h"

#include "settings/ZorSettings.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"
#include "thermal/Stock.h"

// ------------------------------------------------------------------------------------------------
// Water box

void CWaterBox::RecordEntrySurfaceTemperature(const CStock& stock)
{
    if (GetModel() == kHtcModelParametric && stock.GetMeasuringDevice())
        m_entrySurfaceTemperature = stock.GetMeasuringDevice()->GetLastSurfaceTemperature();
}

int CWaterBox::CalculateTemperatures(CStock& stock)
{
    CLayoutElement::CalculateTemperatures(stock);
    RecordEntrySurfaceTemperature(stock);
    int result = devices::kStepOk;
    for (int i = 0; i < GetChildCount() && result == devices::kStepOk; ++i) {
        CLayoutElement* child = GetChild(i);
        if (child->IsOfKind(ElementKind::WaterBoxSection) || child->IsOfKind(ElementKind::Roller))
            result = child->CalculateTemperatures(stock);
    }
    devices::RecordMeasuringPoints(*this, stock);
    return result;
}

// ------------------------------------------------------------------------------------------------
// Section

int CWaterBoxSection::CalculateTemperatures(CStock& stock)
{
    const CWaterBox* box = GetWaterBox();
    if (!box || !box->GetWaterBoxGroup() || !GetSectionTechnology())
        return devices::kStepFailed;
    switch (box->GetModel()) {
    case kHtcModelStandard:
        return CalculateStandard(stock);
    case kHtcModelParametric:
        return CalculateParametric(stock);
    default:
        return devices::kStepFailed;
    }
}

int CWaterBoxSection::CalculateStandard(CStock& stock)
{
    const int result = CalculateStretch(stock, m_length);
    devices::RecordMeasuringPoints(*this, stock);
    return result;
}

// Only the active length of a switched-on section lies under the nozzles; the stretches before and
// after it, half of the rest each, cool with the water box's template of the inactive halves.
int CWaterBoxSection::CalculateParametric(CStock& stock)
{
    const CWaterBox& box = *GetWaterBox();
    const CWaterBoxSectionTechnology& technology = *GetSectionTechnology();
    const CNozzleDiameterTable* nozzles = box.GetNozzleTable();
    if (!nozzles)
        return devices::kStepFailed;
    const CNozzleItem* nozzle = nozzles->FindNozzleItem(devices::BarDiameter(GetExitArea()));
    if (!nozzle)
        return devices::kStepFailed;

    const double length = m_length;
    if (technology.CoolingSwitch == 1) {
        const double fraction = nozzle->GetActiveLength();
        if (fraction < 0.0)
            return devices::kStepFailed;
        const double active = length * fraction;
        if (active < 0.0 || active > length)
            return devices::kStepFailed;
        const double half = (length - active) / 2.0;
        if (half < 0.0 || half >= length)
            return devices::kStepFailed;
        if (half > 0.0 && CalculateInactiveStretch(stock, half) != devices::kStepOk)
            return devices::kStepFailed;
        if (active > 0.0 && CalculateStretch(stock, active) != devices::kStepOk)
            return devices::kStepFailed;
        if (half > 0.0 && CalculateInactiveStretch(stock, half) != devices::kStepOk)
            return devices::kStepFailed;
    } else if (CalculateStretch(stock, length) != devices::kStepOk) {
        return devices::kStepFailed;
    }
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

int CWaterBoxSection::IntegrateStretch(CStock& stock, double length) const
{
    const double speed = GetSpeed();
    // A standing piece never leaves the section; RegisterSegments has refused it already.
    if (!(speed > 0.0))
        return devices::kStepFailed;
    stock.Segment.EntryRadius = stock.Segment.ExitRadius;
    stock.Segment.Mode = kSegmentModeNone;
    stock.Segment.RollRadius = 0.0;
    stock.Segment.Speed = speed;
    stock.Segment.Time = length / speed;
    return stock.CalculateSegmentInSteps() ? devices::kStepOk : devices::kStepFailed;
}

int CWaterBoxSection::CalculateStretch(CStock& stock, double length) const
{
    if (!SetSectionHtcTable(stock))
        return devices::kStepFailed;
    return IntegrateStretch(stock, length);
}

int CWaterBoxSection::CalculateInactiveStretch(CStock& stock, double length) const
{
    const CWaterBox* box = GetWaterBox();
    if (!GetSectionTechnology() || !box || !box->GetWaterBoxGroup())
        return devices::kStepFailed;
    const double speed = GetSpeed();
    if (!(speed > 0.0) || !(length / speed > 0.0))
        return devices::kStepOk;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(box->GetWaterBoxGroup(), CWaterBox::kItemInactiveHalves, table, emissivity))
        return devices::kStepFailed;
    stock.Segment.HtcTable = table;
    stock.Segment.Emissivity = emissivity;
    return IntegrateStretch(stock, length);
}

bool CWaterBoxSection::SetSectionHtcTable(CStock& stock) const
{
    const CLayoutElement* layout = devices::FindLayoutRoot(*this);
    const CHtcGroupEx* group = devices::CurrentHtcGroupEx(*this);
    const CWaterBoxSectionTechnology* technology = GetSectionTechnology();
    const CWaterBox* box = GetWaterBox();
    const CZorSettings* settings = GetZorSettings();
    if (!layout || !group || !technology || !box || !box->GetWaterBoxGroup() || !settings)
        return false;
    const int surface = stock.GetSurfaceType();
    if (!settings->GetWaterboxSettings().GetNozzleTable(layout->GetLayoutType(), surface))
        return false;

    SHtcTable table;
    double emissivity = 0.0;
    const bool on = technology->CoolingSwitch == 1;
    switch (box->GetModel()) {
    case kHtcModelStandard:
        if (!on) {
            if (!devices::ReadHtcItem(group, kItemSwitchedOff, table, emissivity))
                return false;
            break;
        }
        if (surface != kItemSmooth && surface != kItemRibbed)
            return false;
        if (!devices::ReadHtcItem(group, surface, table, emissivity))
            return false;
        cooling::ScaleCoefficients(table, technology->WBSectionIntensity);
        break;
    case kHtcModelParametric:
        if (!on) {
            if (!devices::ReadHtcItem(box->GetWaterBoxGroup(), CWaterBox::kItemSectionOff, table, emissivity))
                return false;
            break;
        }
        if (!ParametricTable(stock, *box, *technology, surface, table))
            return false;
        cooling::ScaleCoefficients(table, technology->WBSectionIntensity);
        break;
    default:
        return false;
    }
    stock.Segment.HtcTable = table;
    stock.Segment.Emissivity = emissivity;
    return true;
}

bool CWaterBoxSection::ParametricTable(const CStock& stock, const CWaterBox& box,
                                       const CWaterBoxSectionTechnology& technology, int surface,
                                       SHtcTable& table) const
{
    const int layoutType = devices::FindLayoutRoot(*this)->GetLayoutType();
    const CWaterboxCoolingSettings& settings = GetZorSettings()->GetWaterboxSettings();
    const double d = devices::BarDiameter(stock.Area);
    const CNozzleItem* nozzle = settings.GetNozzleTable(layoutType, surface)->FindNozzleItem(d);
    const CWaterboxCoolingParameters* parameters = settings.GetCoolingParameters(layoutType);
    if (!nozzle || !parameters)
        return false;
    const CCoolingTable* cooling = parameters->FindCoolingTable(surface, technology.CoolingMode, d);
    if (!cooling)
        return false;

    SWaterBoxParametricArgs args;
    args.d1 = technology.UserDefinedNozzle ? technology.NozzleDiameter : nozzle->GetNozzleDiameter();
    args.d2 = d;
    args.P = technology.GetWaterPressure();
    args.Tw = technology.WaterTemperature;
    args.V = box.GetEntrySurfaceTemperature();
    args.K1 = cooling->GetConstant(0);
    args.K2 = cooling->GetConstant(1);
    args.K3 = cooling->GetConstant(2);
    args.E1 = cooling->GetExponent(0);
    args.E2 = cooling->GetExponent(1);
    args.E3 = cooling->GetExponent(2);
    return CHtcGroupWaterBox::ComputeParametricHtc(args, table);
}
