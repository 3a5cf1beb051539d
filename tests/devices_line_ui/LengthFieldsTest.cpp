// Every length field of the line devices' layout dialogs takes what the calculation can use and
// refuses the rest with the dialogs' messages, keeping the dialog open on the value: 0 (or less),
// and a length beyond any line (1e300 mm would be stored, and the file could not be read back).
// A device stored without the roller of its track keeps the distance it is given.

#include "LineUiTestSupport.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/Descaler.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/Shears.h"
#include "devices/line/UpDownSwitch.h"

#include <QLineEdit>

using lineui::Find;
using testsupport::ModalScript;

namespace {

const std::string kTooLong = "Please enter a number between 0 and 500000.";
const std::string kNotAboveZero = "Enter number greater than 0 !";

struct SFieldCase {
    const char* what;
    const char* file;
    std::function<CLayoutElement*(CLayout&)> find;
    bool compound; // the device's compound layout dialog
    unsigned id;
    std::string zeroMessage;
    std::function<double(CLayoutElement&)> length; // what the edit sets, m
};

double RollerLength(CLayoutElement& device)
{
    return device.GetRollerLength();
}

TEST(LengthFields, LayoutDialogsRefuseLengthsTheCalculationCannotUse)
{
    auto composite = [](CLayout& l) -> CLayoutElement* { return Find<CCoolingBedAndCoiler>(l); };
    auto begin = [](CLayout& l) -> CLayoutElement* { return Find<CIntermediateSwitchBegin>(l); };
    const SFieldCase cases[] = {
        // The shipped example's shears and descaler were stored without their rollers.
        {"shears", "Example_WIRE.lay", [](CLayout& l) -> CLayoutElement* { return Find<CShears>(l); }, false,
         1053, kNotAboveZero, RollerLength},
        {"descaler distance", "Example_WIRE.lay",
         [](CLayout& l) -> CLayoutElement* { return Find<CDescaler>(l); }, false, 1053, kNotAboveZero,
         RollerLength},
        {"heater distance", "LineDevices_WIRE.lay",
         [](CLayout& l) -> CLayoutElement* { return Find<CInductionHeater>(l); }, false, 906,
         "Invalid distance to the next device!", RollerLength},
        {"heater length", "LineDevices_WIRE.lay",
         [](CLayout& l) -> CLayoutElement* { return Find<CInductionHeater>(l); }, false, 908,
         "Invalid value of active length!", [](CLayoutElement& e) { return e.GetLength(); }},
        {"cooling bed", "LineDevices_WIRE.lay",
         [](CLayout& l) -> CLayoutElement* { return Find<CLayTable>(l); }, false, 1016, kNotAboveZero,
         [](CLayoutElement& e) { return static_cast<CLayTable&>(e).GetLayingBarsDistance(); }},
        {"coiler drum", "LineDevices_WIRE.lay",
         [](CLayout& l) -> CLayoutElement* { return Find<CCoiler>(l); }, false, 1108, kNotAboveZero,
         [](CLayoutElement& e) { return static_cast<CCoiler&>(e).GetOuterDiameter(); }},
        {"to the coiler", "LineDevices_WIRE.lay", composite, true, 1123, kNotAboveZero,
         [](CLayoutElement& e) {
             return static_cast<CCoolingBedAndCoiler&>(e).GetSwitchDown()->GetRollerLength();
         }},
        {"to the cooling bed", "LineDevices_WIRE.lay", composite, true, 1124, kNotAboveZero,
         [](CLayoutElement& e) {
             return static_cast<CCoolingBedAndCoiler&>(e).GetSwitchUp()->GetRollerLength();
         }},
        {"main stream", "LineDevices_WIRE.lay", begin, false, 1506, "Invalid main stream length! ",
         RollerLength},
    };
    for (const SFieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = lineui::LoadShipped(c.file);
        ASSERT_NE(layout, nullptr);
        CLayoutElement* device = c.find(*layout);
        ASSERT_NE(device, nullptr);
        plat::MessageBoxRecorder boxes;
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            // The other edits hold what the device can use.
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                if (edit->text() == "0" || edit->text().isEmpty())
                    edit->setText("100");
            }
            for (const char* refused : {"1e300", "500001", "0", "-3"}) {
                dialog.SetDlgItemText(c.id, refused);
                dialog.DispatchCommand(IDOK);
                EXPECT_TRUE(dialog.isVisible()) << refused;
            }
            dialog.SetDlgItemText(c.id, "2000");
            dialog.DispatchCommand(IDOK);
        });
        const int result =
            c.compound ? device->EditCompoundLayoutParameters() : device->EditLayoutParameters();
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_EQ(boxes.Texts(),
                  (std::vector<std::string>{kTooLong, kTooLong, c.zeroMessage, c.zeroMessage}));
        EXPECT_DOUBLE_EQ(c.length(*device), 2.0);
        // What was stored is read back.
        auto reloaded = lineui::SaveAndReload(*layout, "fields");
        ASSERT_NE(reloaded, nullptr);
        EXPECT_TRUE(reloaded->IsEqual(*layout));
    }
}

} // namespace
