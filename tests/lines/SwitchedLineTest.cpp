// The shipped bar mill with both switches of the bar toolbar inserted in the Layout Manager, as a
// user inserts them: an intermediate switch after the intermediate mill (its bypass closed by a
// second cooling bed) and a cooling bed and coiler after the finishing loop, inside the switch's
// main stream. The layout is saved, opened again, made a process with the shipped bar process's
// data and calculated down each of its three ways: the main stream to the new cooling bed or to
// the coiler, and the bypass to its cooling bed.

#include "LineSupport.h"

#include "app/LayoutDoc.h"
#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/ui/CoolingBedDialogs.h"
#include "devices/line/ui/SwitchDialogs.h"
#include "tests/common/ModalScript.h"

#include "platform/core/MessageBox.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <cmath>

using namespace lines;
using testsupport::ModalScript;

namespace {

constexpr unsigned kInsertIntermediateSwitch = 33004;
constexpr unsigned kInsertCoolingBedAndCoiler = 33072;

void Select(CLayout& layout, CLayoutElement* element)
{
    if (CLayoutElement* selected = layout.FindSelected())
        selected->SetSelected(0);
    element->SetSelected(1);
}

// A run that ended on an ending device cooling to the finish temperature, after the rolling
// passes of its way.
void ExpectEndedCooledTo(const SLineRun& run, int passes, double finish)
{
    EXPECT_EQ(0, run.segments);
    EXPECT_EQ(-1, run.result); // the regular end of a line inside a switch
    EXPECT_EQ(passes, run.device.GetPassRecordCount());
    const double last = run.device.GetLastAverageTemperature();
    EXPECT_TRUE(std::isfinite(last));
    EXPECT_LT(last, 1.01 * finish);
    EXPECT_GT(last, 0.8 * finish);
}

TEST(SwitchedBarLine, BothSwitchesInsertedSaveReopenAndCalculate)
{
    ScopedShippedSettings settings;
    plat::MessageBoxRecorder boxes;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    CLayoutDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(BarLine().LayoutPath().string()));
    CLayout& layout = doc.GetLayout();
    ASSERT_EQ(layout.GetChild(4)->GetName(), "Intermediate mill");
    Select(layout, layout.GetChild(4));
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CIntermediateSwitchLayoutParamaters::IDC_MAIN_DISTANCE, "6000");
        dialog.SetDlgItemText(CIntermediateSwitchLayoutParamaters::IDC_BYPASS_DISTANCE, "8000");
        dialog.ControlAs<QComboBox>(CIntermediateSwitchLayoutParamaters::IDC_KIND)->setCurrentIndex(0);
        dialog.DispatchCommand(IDOK);
    });
    doc.InsertDevice(kInsertIntermediateSwitch);
    auto* intermediateSwitch = plat::DynamicDowncast<CIntermediateSwitch>(layout.GetChild(5));
    ASSERT_NE(intermediateSwitch, nullptr);
    ASSERT_EQ(intermediateSwitch->GetChildCount(), 5); // Begin, loop, cooling bed, End, cooling bed
    ASSERT_EQ(intermediateSwitch->GetChild(1)->GetName(), "Finishing loop");
    Select(layout, intermediateSwitch->GetChild(1));
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CCoilerBedLayoutParameters::IDC_TO_COILER, "12000");
        dialog.SetDlgItemText(CCoilerBedLayoutParameters::IDC_TO_BED, "10000");
        dialog.DispatchCommand(IDOK);
    });
    doc.InsertDevice(kInsertCoolingBedAndCoiler);
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(intermediateSwitch->GetChildCount(), 6);
    ASSERT_TRUE(intermediateSwitch->GetChild(2)->IsOfKind(ElementKind::CoolingBedAndCoiler));

    const std::string path = scratch.path().toStdString() + "/SwitchedBarMill_BAR.lay";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CLayoutDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_FALSE(reopened.IsPartlyRead());
    EXPECT_TRUE(reopened.GetLayout().IsEqual(layout));
    EXPECT_TRUE(boxes.Texts().empty());

    std::unique_ptr<CLayout> process = BuildBarProcessOn(std::make_unique<CLayout>(reopened.GetLayout()));
    ASSERT_NE(process, nullptr);
    auto* composite =
        static_cast<CCoolingBedAndCoiler*>(process->FindDescendantOfClass(CCoolingBedAndCoiler::Class()));
    auto* coiler = plat::DynamicDowncast<CCoilerTechnology>(composite->GetCoiler()->GetCurrentTechnology());
    coiler->CoilHeight = 1.2;
    coiler->CoolingTempFinish = 400.0;
    // Both other cooling beds cool to 300 °C as the composite's does.
    std::vector<CLayoutElement*> beds;
    process->CollectOfClass(CLayTable::Class(), beds);
    ASSERT_EQ(beds.size(), 3u);
    for (CLayoutElement* bed : beds) {
        auto* cooling = plat::DynamicDowncast<CLayTableTechnology>(bed->GetCurrentTechnology());
        cooling->CoolingTimeCondition = 0;
        cooling->CoolingTempFinish = 300.0;
    }
    auto* reopenedSwitch =
        static_cast<CIntermediateSwitch*>(process->FindDescendantOfClass(CIntermediateSwitch::Class()));
    process->RecalculateSpeeds();

    // The main stream through the finishing loop (7 breakdown, 6 intermediate and 4 finishing
    // passes) to the composite's cooling bed, then to its coiler.
    ExpectValidationClean(*process);
    ExpectEndedCooledTo(SLineRun(*process, false), 17, 300.0);
    ASSERT_TRUE(composite->SetCoolingBedActive(false));
    ExpectValidationClean(*process);
    ExpectEndedCooledTo(SLineRun(*process, false), 17, 400.0);
    // The bypass, from the End node's roller on, leaves the finishing loop out.
    CLayoutElement* end = reopenedSwitch->FindItemOfClass(ElementKind::IntermediateSwitchEnd);
    reopenedSwitch->GetChild(0)->GetCurrentTechnology()->SetContiSwitch(0);
    end->GetCurrentTechnology()->SetContiSwitch(1);
    process->RecalculateSpeeds(end);
    ExpectValidationClean(*process);
    ExpectEndedCooledTo(SLineRun(*process, false), 13, 300.0);
}

} // namespace
