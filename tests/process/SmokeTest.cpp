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
        const bool ok = doc.RunCalculation();
        EXPECT_TRUE(ok) << doc.GetErrorCode() << " " << doc.GetCalculationErrorText()
                        << ::testing::PrintToString(boxes.Texts());
        const CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
        std::cout << "mode " << mode << " passes " << device->GetPassRecordCount() << " history "
                  << device->GetTimeCount() << " last T " << device->GetLastAverageTemperature() << " t "
                  << device->GetLastTime() << "\n";
        const NodeResults& r = doc.GetNodeResults();
        std::cout << "HV " << r[kNodeHV][0] << " Rm " << r[kNodeRm][0] << " XF " << r[kNodeXF][0] << " XP "
                  << r[kNodeXP][0] << " XB " << r[kNodeXB][0] << " XM " << r[kNodeXM][0] << "\n";
        for (int i = 0; i < device->GetPassRecordCount(); ++i) {
            const auto* rec = device->GetPassRecord(i);
            std::cout << " pass " << i << " T " << rec->biteTemperatures[0] << " t_ip "
                      << rec->interstandTimes[0] << " X " << rec->nodeResults[0].recrystallisedFraction
                      << " d " << rec->nodeResults[0].grainSize << "\n";
        }
    }
}
