// The hook conveyor's layout and technology dialogs, on the shipped wire-rod line with a hook
// conveyor in place of its coiler (after the roller conveyor) and on a line without a conveyor.

#include "CoolingUiTestSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/ui/HookCoolingDialogs.h"
#include "devices/line/Coiler.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"

using lineui::Find;
using testsupport::ModalScript;

namespace {

using Dialog = CHookCoolingTechnologyParametersEx;

// The shipped wire-rod line whose coiler is replaced by a hook conveyor; without the conveyor the
// roller conveyor is taken out too.
std::unique_ptr<CLayout> LineWithHook(CHookCooling*& hook, bool withConveyor = true)
{
    auto layout = coolingui::ShippedWireLine();
    if (!layout)
        return nullptr;
    CCoiler* coiler = Find<CCoiler>(*layout);
    if (!coiler)
        return nullptr;
    CLayoutElement* parent = coiler->GetParent();
    const int index = parent->IndexOfChild(coiler);
    parent->RemoveChildAt(index);
    hook = static_cast<CHookCooling*>(parent->InsertChild(index, std::make_unique<CHookCooling>(parent)));
    if (!withConveyor) {
        if (CStelmor* conveyor = Find<CStelmor>(*layout))
            conveyor->GetParent()->RemoveChild(conveyor);
    }
    layout->NormalizeVariants();
    return layout;
}

TEST(HookCoolingDialogs, HookLengthBetween100And20000Millimetres)
{
    CHookCooling* hook = nullptr;
    auto layout = LineWithHook(hook);
    ASSERT_NE(layout, nullptr);
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    std::string shown;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CHookCoolingLayoutParameters::IDD);
        shown = dialog.GetDlgItemText(CHookCoolingLayoutParameters::IDC_HOOK_LENGTH);
        dialog.SetDlgItemText(CHookCoolingLayoutParameters::IDC_HOOK_LENGTH, "50");
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        dialog.SetDlgItemText(CHookCoolingLayoutParameters::IDC_HOOK_LENGTH, "6500");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_EQ(hook->EditLayoutParameters(), IDOK);
    EXPECT_EQ(shown, "4000");
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_DOUBLE_EQ(hook->GetHookLength(), 6.5);
}

TEST(HookCoolingDialogs, PackageTightnessFollowsTheTypedDimensions)
{
    CHookCooling* hook = nullptr;
    auto layout = LineWithHook(hook);
    ASSERT_NE(layout, nullptr);
    ASSERT_GT(hook->GetUpstreamLoopDiameter(), 0.0);
    const double loop = hook->GetUpstreamLoopDiameter() * 1000.0;
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    std::string computed, given;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_FALSE(dialog.Control(Dialog::IDC_TIGHTNESS)->isEnabled());
        dialog.SetDlgItemText(Dialog::IDC_INNER_DIAMETER, std::to_string(static_cast<int>(loop * 0.5)));
        dialog.SetDlgItemText(Dialog::IDC_OUTER_DIAMETER, std::to_string(static_cast<int>(loop)));
        dialog.SetDlgItemText(Dialog::IDC_LENGTH, "2000");
        dialog.DispatchCommand(Dialog::IDC_CALCULATE);
        computed = dialog.GetDlgItemText(Dialog::IDC_TIGHTNESS);
        // With no limits the tightness is the user's.
        dialog.CheckDlgButton(Dialog::IDC_NO_LIMITS, 1);
        dialog.DispatchCommand(Dialog::IDC_NO_LIMITS);
        EXPECT_TRUE(dialog.Control(Dialog::IDC_TIGHTNESS)->isEnabled());
        EXPECT_FALSE(dialog.Control(Dialog::IDC_CALCULATE)->isEnabled());
        dialog.SetDlgItemText(Dialog::IDC_TIGHTNESS, "45.5");
        dialog.CheckDlgButton(Dialog::IDC_FOR_TIME, 1);
        dialog.DispatchCommand(Dialog::IDC_FOR_TIME);
        EXPECT_TRUE(dialog.Control(Dialog::IDC_TIME)->isEnabled());
        EXPECT_FALSE(dialog.Control(Dialog::IDC_FINISH_TEMPERATURE)->isEnabled());
        dialog.SetDlgItemText(Dialog::IDC_TIME, "600");
        dialog.DispatchCommand(IDOK);
        if (dialog.isVisible())
            dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_EQ(hook->EditTechnologyParameters(), IDOK) << ::testing::PrintToString(boxes.Texts());
    const CHookCoolingTechnology* technology = hook->GetHookTechnology();
    const double expected = hook->ComputeCoilTightness(static_cast<int>(loop * 0.5) / 1000.0,
                                                       static_cast<int>(loop) / 1000.0, 2.0);
    EXPECT_DOUBLE_EQ(std::stod(computed), RoundToDecimals(expected * 100.0, 1));
    EXPECT_EQ(technology->CheckNoLimits, 1);
    EXPECT_DOUBLE_EQ(technology->HookCoilDensity, 0.455);
    EXPECT_DOUBLE_EQ(technology->CoilLength, 2.0);
    EXPECT_EQ(technology->HookCoolingTimeCondition, 1);
    EXPECT_DOUBLE_EQ(technology->HookCoolingTime, 600.0);
}

// A given tightness of 0 % would hang the package on the hook without cooling it: OK refuses it on
// its edit before anything is written. Ticking the box with the computed 0 shown is no refusal yet.
TEST(HookCoolingDialogs, GivenTightnessOfZeroIsRefused)
{
    CHookCooling* hook = nullptr;
    auto layout = LineWithHook(hook);
    ASSERT_NE(layout, nullptr);
    const int loop = static_cast<int>(hook->GetUpstreamLoopDiameter() * 1000.0);
    ASSERT_GT(loop, 0);
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    std::vector<std::string> afterTicking;
    script.Then([&](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(Dialog::IDC_INNER_DIAMETER, std::to_string(loop / 2));
        dialog.SetDlgItemText(Dialog::IDC_OUTER_DIAMETER, std::to_string(loop));
        // A package of no length has no computed tightness: 0 is shown.
        dialog.SetDlgItemText(Dialog::IDC_LENGTH, "0");
        dialog.CheckDlgButton(Dialog::IDC_NO_LIMITS, 1);
        dialog.DispatchCommand(Dialog::IDC_NO_LIMITS);
        afterTicking = boxes.Texts();
        EXPECT_EQ(dialog.GetDlgItemText(Dialog::IDC_TIGHTNESS), "0");
        dialog.SetDlgItemText(Dialog::IDC_LENGTH, "2000");
        for (const char* refused : {"0", "-5"}) {
            dialog.SetDlgItemText(Dialog::IDC_TIGHTNESS, refused);
            dialog.DispatchCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible()) << refused;
            EXPECT_EQ(dialog.focusWidget(), dialog.Control(Dialog::IDC_TIGHTNESS)) << refused;
            EXPECT_EQ(hook->GetHookTechnology()->CheckNoLimits, 0) << "nothing written yet";
        }
        dialog.SetDlgItemText(Dialog::IDC_TIGHTNESS, "0.5");
        dialog.DispatchCommand(IDOK);
        if (dialog.isVisible())
            dialog.DispatchCommand(IDCANCEL);
    });
    const std::vector<std::string> greater(2, "Enter number greater than 0 !");
    ASSERT_EQ(hook->EditTechnologyParameters(), IDOK) << ::testing::PrintToString(boxes.Texts());
    EXPECT_TRUE(afterTicking.empty());
    EXPECT_EQ(boxes.Texts(), greater);
    EXPECT_EQ(hook->GetHookTechnology()->CheckNoLimits, 1);
    EXPECT_DOUBLE_EQ(hook->GetHookTechnology()->HookCoilDensity, 0.005);
}

TEST(HookCoolingDialogs, WithoutConveyorTheTightnessIsZeroAndTheRingsAreNamed)
{
    CHookCooling* hook = nullptr;
    auto layout = LineWithHook(hook, false);
    ASSERT_NE(layout, nullptr);
    ASSERT_DOUBLE_EQ(hook->GetUpstreamLoopDiameter(), 0.0);
    const auto before = lineui::Copy(*layout);
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    std::string tightness;
    script.Then([&](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(Dialog::IDC_INNER_DIAMETER, "800");
        dialog.SetDlgItemText(Dialog::IDC_OUTER_DIAMETER, "1400");
        dialog.SetDlgItemText(Dialog::IDC_LENGTH, "2000");
        dialog.DispatchCommand(Dialog::IDC_CALCULATE);
        tightness = dialog.GetDlgItemText(Dialog::IDC_TIGHTNESS);
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(hook->EditTechnologyParameters(), IDCANCEL);
    EXPECT_EQ(tightness, "0");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(176)});
    EXPECT_TRUE(layout->IsEqual(*before));
}

} // namespace
