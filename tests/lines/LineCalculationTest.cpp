// The shipped wire-rod and bar processes calculated from the furnace to the end of the line on a
// real stock with the standard heat-transfer templates and the shipped settings: the temperatures
// stay physical, every rolling pass leaves its record, the piece ends with the section and length
// of the pass schedule, water boxes quench the surface which then reheats, conveyor fans cool
// faster than closed covers in both heat-transfer models, and the end device stops where its
// technology says. The wire-rod line is also calculated with a hook conveyor in place of its
// coiler and with parametric water boxes on plausible cooling constants.

#include "LineSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/EndingDevice.h"
#include "devices/line/Furnace.h"
#include "devices/line/Shears.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"

#include "model/InfoLayout.h"
#include "model/LayoutTechnology.h"
#include "settings/NozzleDiameterParameters.h"
#include "settings/WaterboxCoolingParameters.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace lines;

namespace {

constexpr double kPi = 3.1415926535897;

// Every element of the tree in line order (pre-order).
void ForEachElement(CLayoutElement& element, const std::function<void(CLayoutElement&)>& visit)
{
    visit(element);
    for (int i = 0; i < element.GetChildCount(); ++i)
        ForEachElement(*element.GetChild(i), visit);
}

double MediumOf(const CHtcGroup* group, int item)
{
    const auto* heat = plat::DynamicDowncast<CHtcGroupHeatItem>(group ? group->GetActiveItem(item) : nullptr);
    double medium = std::numeric_limits<double>::quiet_NaN();
    if (heat)
        heat->GetMediumTemperature(medium);
    return medium;
}

// The coldest medium of every template the line's current heat-transfer groups hold.
double ColdestMedium(CLayout& process)
{
    double coldest = std::numeric_limits<double>::infinity();
    ForEachElement(process, [&](CLayoutElement& element) {
        const CHtcGroup* group = element.GetCurrentHtcGroup();
        for (int i = 0; group && i < group->GetCountInCollection(); ++i) {
            const double medium = MediumOf(group, i);
            if (std::isfinite(medium))
                coldest = std::min(coldest, medium);
        }
    });
    return coldest;
}

// The furnace's gas: the medium of item 0 of its group.
double FurnaceTemperature(CLayout& process)
{
    return MediumOf(process.GetFirstChild()->GetCurrentHtcGroup(), 0);
}

// Every node of every recorded profile finite and within the bounds.
void ExpectTemperaturesWithin(const CMeasuringDevice& device, double low, double high)
{
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (int i = 0; i < device.GetProfileCount(); ++i) {
        for (double T : device.GetProfile(i)) {
            ASSERT_TRUE(std::isfinite(T)) << "row " << i;
            lowest = std::min(lowest, T);
            highest = std::max(highest, T);
        }
    }
    EXPECT_GE(lowest, low);
    EXPECT_LE(highest, high);
}

// What the pass schedule of the process gives: the passes that roll (one record each), and the
// section and length of the piece after the last of them, cut by cropping shears on the way.
struct SSchedule {
    int passes = 0;
    double area = 0.0;
    double length = 0.0;
};

SSchedule ScheduleOf(CLayout& process)
{
    const CSlabDbRecord& slab = process.GetLayoutTechnology()->GetSlabRecord();
    SSchedule s;
    s.area = slab.GetCrossSectionArea();
    s.length = slab.Length;
    auto roll = [&s](const CRollGapTechnology& pass) {
        if (!pass.IsRolling())
            return;
        const double exit = (1.0 - pass.Reduction) * s.area;
        s.length *= s.area / exit;
        s.area = exit;
        ++s.passes;
    };
    ForEachElement(process, [&](CLayoutElement& element) {
        if (auto* stand = plat::DynamicDowncast<CStand>(&element)) {
            roll(*stand->GetPassTechnology());
        } else if (auto* gap = plat::DynamicDowncast<CReversingRollgap>(&element)) {
            for (int i = 0; i < gap->GetPassList()->GetPasses().GetCount(); ++i)
                roll(*gap->GetPass(i));
        } else if (auto* shears = plat::DynamicDowncast<CShears>(&element)) {
            const auto* crop = plat::DynamicDowncast<CShearsTechnology>(shears->GetCurrentTechnology());
            s.length -= crop->ShearsHeadSwitch * crop->ShearsHeadCropping +
                        crop->ShearsTailSwitch * crop->ShearsTailCropping;
        }
    });
    return s;
}

void ExpectSchedule(CLayout& process, const SLineRun& run, double productDiameter)
{
    const SSchedule schedule = ScheduleOf(process);
    EXPECT_EQ(schedule.passes, run.device.GetPassRecordCount());
    EXPECT_NEAR(kPi * productDiameter * productDiameter / 4.0, schedule.area, 1e-15);
    EXPECT_NEAR(schedule.area, run.stock.Area, 1e-12 * schedule.area);
    EXPECT_NEAR(schedule.length, run.stock.Length, 1e-9 * schedule.length);
    EXPECT_NEAR(std::sqrt(schedule.area / kPi), run.stock.Radius, 1e-12);
}

bool HasWaterOn(const CLayoutElement& box)
{
    for (int i = 0; i < box.GetChildCount(); ++i) {
        const auto* section = plat::DynamicDowncast<CWaterBoxSection>(box.GetChild(i));
        if (section && section->GetSectionTechnology()->CoolingSwitch == 1)
            return true;
    }
    return false;
}

// In every water box whose sections are on, the surface falls below the core under the water and
// reheats from the core on the roller after it.
int ExpectWaterBoxesQuenchAndReheat(const SLineRun& run)
{
    const CMeasuringDevice& d = run.device;
    int boxes = 0;
    for (const CLayoutElement* element : run.devices) {
        if (!element->IsOfKind(ElementKind::WaterBox) || !HasWaterOn(*element))
            continue;
        SCOPED_TRACE(element->GetName());
        ++boxes;
        const int first = run.First(element);
        const int last = run.Last(element);
        int coldest = first;
        for (int i = first; i <= last; ++i) {
            if (d.GetSurfaceTemperature(i) < d.GetSurfaceTemperature(coldest))
                coldest = i;
        }
        EXPECT_GT(d.GetSurfaceTemperature(first) - 50.0, d.GetSurfaceTemperature(coldest)) << "quenched";
        EXPECT_LT(d.GetSurfaceTemperature(coldest) + 30.0, d.GetCoreTemperature(coldest)) << "below the core";
        EXPECT_LT(coldest, last);
        EXPECT_GT(d.GetSurfaceTemperature(last), d.GetSurfaceTemperature(coldest) + 20.0) << "reheated";
        EXPECT_LT(d.GetAverageTemperature(last), d.GetAverageTemperature(first));
    }
    return boxes;
}

// The mean cooling rate of the average temperature (K/s) on the conveyor's sections with running
// fans and on those under closed covers with the fans off.
struct SConveyorRates {
    double fans = 0.0;
    double covers = 0.0;
};

SConveyorRates ConveyorRates(const SLineRun& run, const CStelmor& conveyor)
{
    const CMeasuringDevice& d = run.device;
    double t = d.GetTime(run.First(&conveyor));
    double fanDrop = 0.0, fanTime = 0.0, coverDrop = 0.0, coverTime = 0.0;
    for (const CStelmorSection* section : conveyor.GetSections()) {
        const CStelmorSectionTechnology& technology = *section->GetSectionTechnology();
        const double duration = section->GetSectionLength() / technology.GetSpeed();
        const int from = d.FindTimeIndexAtOrAfter(t - 1e-9);
        const int to = d.FindTimeIndexAtOrAfter(t + duration - 1e-9);
        EXPECT_NEAR(t + duration, d.GetTime(to), 1e-6);
        const double drop = d.GetAverageTemperature(from) - d.GetAverageTemperature(to);
        bool closed = true;
        for (int c = 0; c < technology.GetCoverCount(); ++c)
            closed = closed && technology.GetCoverSwitch(c) != 0;
        if (section->HasRunningFans()) {
            fanDrop += drop;
            fanTime += duration;
        } else if (closed) {
            coverDrop += drop;
            coverTime += duration;
        }
        t += duration;
    }
    EXPECT_GT(fanTime, 0.0);
    EXPECT_GT(coverTime, 0.0);
    EXPECT_EQ(run.Last(&conveyor), d.FindTimeIndexAtOrAfter(t - 1e-9));
    return {fanDrop / fanTime, coverDrop / coverTime};
}

// The run through the root's steps and the run device by device give the same history.
void ExpectSameHistory(const SLineRun& whole, const SLineRun& byDevice)
{
    ASSERT_EQ(0, whole.segments);
    ASSERT_EQ(0, whole.result);
    ASSERT_EQ(0, byDevice.result);
    ASSERT_EQ(whole.device.GetTimeCount(), byDevice.device.GetTimeCount());
    EXPECT_EQ(whole.device.GetLastTime(), byDevice.device.GetLastTime());
    EXPECT_EQ(whole.device.GetLastAverageTemperature(), byDevice.device.GetLastAverageTemperature());
    EXPECT_EQ(whole.device.GetPassRecordCount(), byDevice.device.GetPassRecordCount());
}

// An ending device cooling to its finish temperature steps in cooling steps growing geometrically
// from its entry, step k ending e^(k·a) s after it, with a = ln(n h) / n for n steps: it stops at
// the end of the first step that brings the average below 1.01 × the finish temperature.
void ExpectStopsAtFinishTemperature(const SLineRun& run, const CEndingDevice& device, double finish)
{
    const CMeasuringDevice& d = run.device;
    const int first = run.First(&device);
    const int last = run.Last(&device);
    EXPECT_EQ(d.GetTimeCount() - 1, last);
    const int n = device.GetStepCount(3600.0);
    const double a = std::log(n * 3600.0) / n;
    const double elapsed = d.GetTime(last) - d.GetTime(first);
    const int k = static_cast<int>(std::lround(std::log(elapsed) / a));
    ASSERT_GT(k, 1);
    EXPECT_NEAR(std::exp(k * a), elapsed, 1e-6 * elapsed) << "the last row ends a cooling step";
    const int before = d.FindTimeIndexAtOrAfter(d.GetTime(first) + std::exp((k - 1) * a) - 1e-9);
    EXPECT_NEAR(d.GetTime(first) + std::exp((k - 1) * a), d.GetTime(before), 1e-6 * elapsed);
    EXPECT_GE(d.GetAverageTemperature(before), 1.01 * finish);
    EXPECT_LT(d.GetAverageTemperature(last), 1.01 * finish);
}

template <class T> T* Find(CLayout& process)
{
    return static_cast<T*>(process.FindDescendantOfClass(T::Class()));
}

} // namespace

TEST(LineCalculation, WireRodFromFurnaceToCoiler)
{
    ScopedShippedSettings settings;
    std::unique_ptr<CLayout> process = LoadProcess(WireRodLine());
    ASSERT_NE(nullptr, process);
    ExpectValidationClean(*process);

    const SLineRun whole(*process, false);
    const SLineRun run(*process, true);
    ExpectSameHistory(whole, run);
    const CMeasuringDevice& d = run.device;

    ExpectTemperaturesWithin(d, ColdestMedium(*process), FurnaceTemperature(*process) + 150.0);
    ExpectSchedule(*process, run, 0.0055);
    EXPECT_EQ(28, d.GetPassRecordCount());
    EXPECT_EQ(2, ExpectWaterBoxesQuenchAndReheat(run)); // water box 1 stays off

    // The roller conveyor in the shipped (parametric) model: fans beat closed covers.
    auto* conveyor = Find<CStelmor>(*process);
    const SConveyorRates rates = ConveyorRates(run, *conveyor);
    EXPECT_GT(rates.fans, rates.covers);

    // The coil cools on the coiler for its one hour and stops there.
    auto* coiler = Find<CCoiler>(*process);
    EXPECT_NEAR(3600.0, d.GetTime(run.Last(coiler)) - d.GetTime(run.First(coiler)), 1e-6);
    EXPECT_EQ(d.GetTimeCount() - 1, run.Last(coiler));
    EXPECT_LT(d.GetAverageTemperature(run.Last(coiler)), d.GetAverageTemperature(run.First(coiler)));
}

TEST(LineCalculation, WireRodConveyorInBothModels)
{
    ScopedShippedSettings settings;
    std::unique_ptr<CLayout> process = LoadProcess(WireRodLine());
    ASSERT_NE(nullptr, process);
    auto* conveyor = Find<CStelmor>(*process);
    for (int model : {kHtcModelStandard, kHtcModelParametric}) {
        SCOPED_TRACE(model);
        process->SetStelmorHtcMode(model);
        ASSERT_EQ(model, conveyor->GetStelmorGroup()->GetModel());
        ExpectValidationClean(*process);
        const SLineRun run(*process, true);
        ASSERT_EQ(0, run.result);
        const SConveyorRates rates = ConveyorRates(run, *conveyor);
        EXPECT_GT(rates.fans, rates.covers);
        EXPECT_GT(rates.covers, 0.0);
    }
}

TEST(LineCalculation, WireRodWithHookConveyor)
{
    ScopedShippedSettings settings;
    std::unique_ptr<CLayout> process = LoadProcess(WireRodLine());
    ASSERT_NE(nullptr, process);

    // The hook conveyor in place of the coiler, its template from the standard file.
    process->RemoveChild(Find<CCoiler>(*process));
    auto* hook = static_cast<CHookCooling*>(process->AddChild(std::make_unique<CHookCooling>(process.get())));
    hook->EnsureTechnologyCount(1);
    hook->EnsureHtcGroupCount(1);
    hook->SetCurrentTechnology(0);
    hook->SetCurrentHtcGroup(0);
    ASSERT_TRUE(process->LoadHtcGroupFile((DataFolder() / "HTT_Defaults").string() + "/", "_WIRE.htc"));
    CHookCoolingTechnology& technology = *hook->GetHookTechnology();
    technology.CoilLength = 1.6;
    technology.HookCoilInnerDiameter = 0.85;
    technology.HookCoilOuterDiameter = 1.25;
    technology.HookCoolingTimeCondition = 0;
    technology.HookTempFinish = 350.0;
    ExpectValidationClean(*process);
    // About half the turns of the package touch: what the wire's length gives for its room.
    EXPECT_GT(hook->GetCoilTightness(), 0.3);
    EXPECT_LT(hook->GetCoilTightness(), 0.8);

    const SLineRun whole(*process, false);
    const SLineRun run(*process, true);
    ExpectSameHistory(whole, run);
    const CMeasuringDevice& d = run.device;
    ExpectTemperaturesWithin(d, ColdestMedium(*process), FurnaceTemperature(*process) + 150.0);

    // The package hangs until its average falls below 1.01 × the finish temperature, and no longer.
    EXPECT_GT(d.GetAverageTemperature(run.First(hook)), 1.01 * 350.0);
    ExpectStopsAtFinishTemperature(run, *hook, 350.0);
}

TEST(LineCalculation, BarFromFurnaceToCoolingBed)
{
    ScopedShippedSettings settings;
    std::unique_ptr<CLayout> process = LoadProcess(BarLine());
    ASSERT_NE(nullptr, process);
    ExpectValidationClean(*process);

    const SLineRun whole(*process, false);
    const SLineRun run(*process, true);
    ExpectSameHistory(whole, run);
    const CMeasuringDevice& d = run.device;

    ExpectTemperaturesWithin(d, ColdestMedium(*process), FurnaceTemperature(*process) + 150.0);
    ExpectSchedule(*process, run, 0.032);
    EXPECT_EQ(7 + 10, d.GetPassRecordCount());
    EXPECT_EQ(1, ExpectWaterBoxesQuenchAndReheat(run));

    // The breakdown mill: seven passes and six reversals standing still for their reversing times.
    auto* mill = Find<CReversingMill>(*process);
    double reversing = 0.0;
    for (int i = 0; i < mill->GetPassList()->GetPasses().GetCount(); ++i) {
        if (i + 1 < mill->GetPassList()->GetPasses().GetCount())
            reversing += static_cast<CReversingMillTechnology*>(mill->GetPassList()->GetPasses().GetAt(i))
                             ->ReversingTime;
    }
    EXPECT_NEAR(4.0 + 4.0 + 4.0 + 3.5 + 3.5 + 3.0, reversing, 1e-12);
    const double millTime = d.GetTime(run.Last(mill)) - d.GetTime(run.First(mill));
    EXPECT_GT(millTime, reversing);

    // The bars cool on the bed down to the finish temperature and stop.
    ExpectStopsAtFinishTemperature(run, *Find<CLayTable>(*process), 300.0);
}

// The parametric water boxes on cooling constants of the order that water-box tests give: a
// coefficient of (d/dn)^-0.3 · 2500 · √p · Ts^-0.1 W/m²K for a bar of diameter d in a nozzle of
// dn = 40 mm, p in bar and Ts the entry surface in °C, 4.6 kW/m²K for the rod at 900 °C.
TEST(LineCalculation, WireRodWithParametricWaterBoxes)
{
    ScopedShippedSettings settings;
    CWaterboxCoolingSettings& waterbox = settings.settings.GetWaterboxSettings();
    for (double d : {0.0055, 0.026}) {
        waterbox.GetNozzleTable(0, 0)->FindNozzleItem(d)->SetNozzleDiameter(0.04);
        CCoolingTable* constants =
            waterbox.GetCoolingParameters(0)->FindCoolingTable(0, kWaterBoxLowPressure, d);
        ASSERT_NE(nullptr, constants);
        const double K[] = {2500.0, 1.0, 1.0};
        const double E[] = {-0.15, 0.5, -0.1};
        for (int i = 0; i < 3; ++i) {
            constants->GetConstants(i)->SetConstant(K[i]);
            constants->GetConstants(i)->SetExponent(E[i]);
        }
    }
    std::unique_ptr<CLayout> process = LoadProcess(WireRodLine());
    ASSERT_NE(nullptr, process);
    process->SetWaterBoxHtcMode(kHtcModelParametric);
    ExpectValidationClean(*process);

    const SLineRun run(*process, true);
    ASSERT_EQ(0, run.result);
    ExpectTemperaturesWithin(run.device, ColdestMedium(*process), FurnaceTemperature(*process) + 150.0);
    EXPECT_EQ(2, ExpectWaterBoxesQuenchAndReheat(run)); // water box 1 stays off
    // Each box took the surface temperature at its entry for the formula.
    for (const CLayoutElement* element : run.devices) {
        if (const auto* box = plat::DynamicDowncast<CWaterBox>(element)) {
            EXPECT_EQ(run.device.GetSurfaceTemperature(run.First(box)), box->GetEntrySurfaceTemperature());
        }
    }
}
