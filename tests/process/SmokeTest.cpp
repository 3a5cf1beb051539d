// A process opened from its file runs in both modes of the properties command's family, one after
// the other on the same document.

#include "ProcessTestSupport.h"

using namespace proctest;

TEST(ProcessSmoke, TemperaturesAndProperties)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    auto layout = MakeBarProcess();
    const std::string path = SaveProcess(*layout, folder.Projects(), "Smoke");
    CZorDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << ::testing::PrintToString(boxes.Texts());
    for (int mode : {kModeTemperaturesOnly, kModeProperties}) {
        CZorDoc::SetCalculationMode(mode);
        ASSERT_TRUE(mode == kModeProperties ? doc.RunPropertiesWizard() : doc.RunTemperatureWizard())
            << ::testing::PrintToString(boxes.Texts());
        EXPECT_TRUE(doc.RunCalculation()) << doc.GetErrorCode() << " " << doc.GetCalculationErrorText()
                                          << ::testing::PrintToString(boxes.Texts());
        const CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
        EXPECT_EQ(6, device->GetPassRecordCount());
        EXPECT_TRUE(std::isfinite(device->GetLastAverageTemperature()));
        EXPECT_LT(device->GetLastAverageTemperature(), device->GetPassRecord(0)->biteTemperatures[0]);
    }
    // The properties run used both models.
    EXPECT_GT(doc.GetKavrinCallCount(), 0);
    EXPECT_GT(doc.GetLodrixCallCount(), 0);
}
