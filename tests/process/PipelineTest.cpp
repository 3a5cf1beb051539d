// Steps of the properties pipeline where a careless walk would go on with wrong data: the mean
// temperature after the last pass over a span the history does not reach or of no length, a final
// cooling curve that cannot be built in the second run, and a pass the rolling model refuses.

#include "ProcessTestSupport.h"

#include "materials/IraRecord.h"
#include "platform/core/Strings.h"

using namespace proctest;

namespace {

// A history of five entries one second apart cooling by 100 K each, one pass finishing at entry 1.
CMeasuringDevice& SyntheticHistory(CZorDoc& doc)
{
    CZorDoc::SetCalculationMode(kModeProperties);
    CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
    device.Reset();
    device.Prepare();
    device.SetNodeCount(1);
    device.AddCurve(kCurveAverage, 0.0, 0, 1);
    device.SetMetallurgyCurveId(static_cast<int>(kCurveAverage));
    for (int i = 0; i < 5; ++i) {
        device.AddTime(i);
        device.AddAverageTemperature(1000.0 - 100.0 * i);
    }
    device.AddPassRecord();
    device.AddFinishTimeIndex(1);
    return device;
}

} // namespace

TEST(PipelineTest, MeanTemperatureAfterTheLastPass)
{
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(1);
    CMeasuringDevice& device = SyntheticHistory(doc);
    struct Case {
        double span;
        double mean;
    };
    const Case cases[] = {
        {1.5, 800.0},  // up to the first entry at or after 2.5 s: the mean of 900 .. 700
        {3.0, 750.0},  // exactly to the last entry
        {10.0, 750.0}, // beyond the history: up to its last entry
        {0.0, 900.0},  // no length: the temperature at the finish of the pass
        {0.4, 850.0},  // inside the first step: up to the next entry
    };
    for (const Case& c : cases) {
        device.GetLastPassRecord()->interstandTemperatures[0] = -1.0;
        EXPECT_TRUE(doc.AverageFinalInterpass(c.span, 0)) << c.span;
        EXPECT_DOUBLE_EQ(c.mean, device.GetLastPassRecord()->interstandTemperatures[0]) << c.span;
    }
    // A node outside the records changes nothing; without a finished pass there is nothing to do.
    device.GetLastPassRecord()->interstandTemperatures[0] = -1.0;
    doc.AverageAfterLastPass(3, 4);
    EXPECT_EQ(-1.0, device.GetLastPassRecord()->interstandTemperatures[0]);
    device.Reset();
    device.Prepare();
    EXPECT_FALSE(doc.AverageFinalInterpass(1.0, 0));
}

TEST(PipelineTest, SecondRunEndsWhenItsFinalCurveCannotBeBuilt)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(3);
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
    CKavrinCorrections& corrections = doc.GetLayout()->GetIraRecord()->GetKavrinCorrections();
    corrections.SetUseGrainSize(true);
    corrections.SetGrainSize(20.0);
    // The corrections on, the second run goes through again and takes the grain size given.
    ASSERT_EQ(calc::kOk, doc.RecalculateWithCorrections());
    EXPECT_DOUBLE_EQ(20.0, doc.GetStock()->GetMeasuringDevice()->GetLastPassRecord()->averageGrainSize);

    // No history after the last finish: no final cooling curve, and the run ends with 3 instead of
    // computing the final structure from a curve that is not there.
    CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
    device.AddFinishTimeIndex(device.GetTimeCount() - 1);
    for (auto& row : doc.GetNodeResults())
        row.fill(0.0);
    EXPECT_EQ(calc::kMetallurgyFailed, doc.RecalculateWithCorrections());
    EXPECT_EQ(0.0, doc.GetNodeResults()[kNodeRm][0]);
    C2DPointArray curve;
    EXPECT_FALSE(doc.BuildFinalCoolingCurve(curve));
}

TEST(PipelineTest, APassTheRollingModelRefusesEndsTheRunWith554)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(3);
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties));
    CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
    const double grain = device.GetPassRecord(0)->nodeResults[0].grainSize;

    // A pass without strain cannot be computed: the model keeps the passes before it and the step
    // says so.
    device.GetPassRecord(1)->strains[0] = 0.0;
    double g = 400.0;
    double e = 0.0;
    EXPECT_EQ(calc::kMetallurgyFailed, doc.CalculateRollingMicrostructure(3, 1150.0, g, e, 0));
    EXPECT_DOUBLE_EQ(grain, device.GetPassRecord(0)->nodeResults[0].grainSize);
    EXPECT_DOUBLE_EQ(grain, g);
    // Bad arguments change nothing.
    for (int passes : {0, 4}) {
        g = 1.0;
        EXPECT_EQ(calc::kMetallurgyFailed, doc.CalculateRollingMicrostructure(passes, 1150.0, g, e, 0));
        EXPECT_EQ(1.0, g);
    }
    EXPECT_EQ(calc::kMetallurgyFailed, doc.CalculateRollingMicrostructure(3, 1150.0, g, e, 1));

    // The message of the code.
    CZorDocTestAccess::SetErrorCode(doc, calc::kMetallurgyFailed);
    EXPECT_EQ(plat::LoadString(554), doc.GetCalculationErrorText());
}
