// The measuring device: curves by id, profiles with their core and surface values, time lookups,
// pass records, finish indices, samples, the lifecycle, and a long history kept in blocks.

#include "AllocationCounter.h"

#include "thermal/MeasuringDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> Profile(double core, double surface)
{
    std::vector<double> p(16);
    for (int j = 0; j < 16; ++j)
        p[j] = core + (surface - core) * j / 15.0;
    return p;
}

} // namespace

TEST(MeasuringDevice, CurvesByIdAndProfiles)
{
    CMeasuringDevice device;
    EXPECT_EQ(device.AddCurve(kCurveCore, 0, 0, 1), 1);
    EXPECT_EQ(device.AddCurve(kCurveAverage, 0, 0, 0), 1);
    EXPECT_EQ(device.AddCurve(kCurveCore, 0.5, 1, 0), 0); // exists: nothing changes
    EXPECT_EQ(device.FindCurve(kCurveCore)->enabled, 1);
    EXPECT_EQ(device.FindCurve(kCurveCore)->depth, 0);

    // Without curve 300 a profile still extends the profiles and curve 100.
    device.AddProfile(Profile(1100, 1000));
    device.AddProfile(std::vector<double>{}); // ignored
    EXPECT_EQ(device.GetProfileCount(), 1);
    EXPECT_EQ(device.GetCurveValueCount(kCurveCore), 1);
    EXPECT_EQ(device.GetCurveValue(kCurveCore, 0), 1100);
    EXPECT_EQ(device.GetCoreTemperature(0), 1100);
    EXPECT_EQ(device.GetSurfaceTemperature(0), 1000);
    EXPECT_EQ(device.GetLastSurfaceTemperature(), 1000);
    EXPECT_EQ(device.GetProfile(0).size(), 16u);

    device.AddAverageTemperature(1050);
    device.AddCurveValue(401, 7); // a missing curve ignores the value
    EXPECT_EQ(device.GetAverageTemperature(0), 1050);
    EXPECT_EQ(device.GetLastAverageTemperature(), 1050);

    // Missing curves and indices beyond a curve's values.
    EXPECT_EQ(device.GetCurveValue(kCurveSurface, 0), -1.0);
    EXPECT_EQ(device.GetCurveValue(kCurveCore, 1), -1.0);
    EXPECT_EQ(device.GetCurveValueCount(kCurveSurface), 0);
    EXPECT_EQ(device.IsCurveEnabled(kCurveSurface), 0);
    EXPECT_EQ(device.IsCurveEnabled(kCurveAverage), 0);
    EXPECT_EQ(device.FindCurve(402), nullptr);

    device.SetMetallurgyCurveId(kCurveAverage);
    EXPECT_EQ(device.GetSelectedCurveValueCount(), 1);
    EXPECT_EQ(device.GetSelectedCurveValue(0), 1050);
}

TEST(MeasuringDevice, TimeLookups)
{
    CMeasuringDevice device;
    for (double t : {0.0, 0.4, 0.8, 1.2, 2.0})
        device.AddTime(t);
    EXPECT_EQ(device.FindTimeIndex(0.8), 2);
    EXPECT_EQ(device.FindTimeIndex(0.0), 0);
    EXPECT_EQ(device.FindTimeIndex(2.0), 4);
    EXPECT_EQ(device.FindTimeIndex(0.8000001), -1); // exact times only
    EXPECT_EQ(device.FindTimeIndexAtOrAfter(0.8000001), 3);
    EXPECT_EQ(device.FindTimeIndexAtOrAfter(-1), 0);
    EXPECT_EQ(device.FindTimeIndexAtOrAfter(2.5), -1);
    EXPECT_EQ(device.GetLastTime(), 2.0);
}

TEST(MeasuringDevice, PassRecordsAndFinishIndices)
{
    CMeasuringDevice device;
    EXPECT_EQ(device.GetLastFinishTimeIndex(), 0);
    EXPECT_EQ(device.GetLastPassRecord(), nullptr);
    device.SetNodeCount(16);
    LODRIX_STRUCT* record = device.AddPassRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->active, 1);
    for (const std::vector<double>* array :
         {&record->nodeRadii, &record->biteTemperatures, &record->interstandTemperatures,
          &record->interstandTimes, &record->strainRates, &record->strains}) {
        EXPECT_EQ(array->size(), 16u);
        for (double v : *array)
            EXPECT_EQ(v, 0.0);
    }
    EXPECT_EQ(record->nodeResults.size(), 16u);
    EXPECT_EQ(device.GetLastPassRecord(), record);

    record->active = 0;
    EXPECT_EQ(device.GetPassRecord(0), record);
    EXPECT_EQ(record->active, 1); // handed out by index: flagged again
    EXPECT_EQ(device.GetPassRecord(1), nullptr);
    EXPECT_EQ(device.GetPassRecord(-1), nullptr);

    device.AddFinishTimeIndex(7);
    device.AddFinishTimeIndex(12);
    EXPECT_EQ(device.GetFinishTimeIndex(0), 7);
    EXPECT_EQ(device.GetLastFinishTimeIndex(), 12);
}

TEST(MeasuringDevice, SamplesAndLifecycle)
{
    CMeasuringDevice device;
    CMeasuringDevice::SMeasuringPoint sample;
    sample.kind = CMeasuringDevice::kTimePoint;
    sample.name = "MPoint";
    sample.waitingTime = 30;
    device.AddMeasuringPoint(sample);
    sample.name = "changed after adding";
    ASSERT_EQ(device.GetMeasuringPointCount(), 1);
    EXPECT_EQ(device.GetMeasuringPoint(0)->name, "MPoint");
    EXPECT_EQ(device.GetMeasuringPoint(0)->waitingTime, 30);
    EXPECT_EQ(device.GetMeasuringPoint(1), nullptr);

    device.SetNodeCount(1);
    device.AddCurve(kCurveCore, 0, 0, 1);
    device.AddProfile(Profile(900, 800));
    device.AddTime(1);
    device.AddPosition(5);
    device.AddPassRecord();
    device.AddFinishTimeIndex(0);

    // The history reset keeps the positions.
    device.ResetHistory();
    EXPECT_EQ(device.GetProfileCount(), 0);
    EXPECT_EQ(device.GetTimeCount(), 0);
    EXPECT_EQ(device.GetPositionCount(), 1);
    EXPECT_EQ(device.FindCurve(kCurveCore), nullptr);
    EXPECT_EQ(device.GetPassRecordCount(), 1);

    device.Reset();
    EXPECT_EQ(device.GetPositionCount(), 0);
    EXPECT_EQ(device.GetPassRecordCount(), 0);
    EXPECT_EQ(device.GetFinishTimeIndexCount(), 0);
    EXPECT_EQ(device.GetMeasuringPointCount(), 0);
    EXPECT_EQ(device.GetNodeCount(), 1);
    device.Clear();
    EXPECT_EQ(device.GetNodeCount(), 0);
    EXPECT_EQ(device.GetMetallurgyCurveId(), 0);
}

TEST(MeasuringDevice, LongHistoryIsKeptInBlocks)
{
    constexpr int kRows = 100000;
    CMeasuringDevice device;
    device.Prepare();
    device.AddCurve(kCurveCore, 0, 0, 1);
    device.AddCurve(kCurveSurface, 0, 0, 1);
    device.AddCurve(kCurveAverage, 0, 0, 1);
    const std::vector<double> profile = Profile(1000, 900);
    const test_alloc::Scope scope;
    for (int i = 0; i < kRows; ++i) {
        device.AddProfile(profile);
        device.AddAverageTemperature(950);
        device.AddTime(i);
        device.AddPosition(i);
    }
    // Growing arrays and blocks of rows: a few dozen allocations, not one per row.
    EXPECT_LT(scope.Made(), 200u);
    ASSERT_EQ(device.GetProfileCount(), kRows);
    EXPECT_EQ(device.GetProfile(kRows - 1)[0], 1000);
    EXPECT_EQ(device.GetProfile(54321)[15], 900);
    EXPECT_EQ(device.GetSurfaceTemperature(77777), 900);
    EXPECT_EQ(device.FindTimeIndex(99999), 99999);
}
