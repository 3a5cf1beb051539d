// The parts a new line device is built with (the roller of its track, the nodes of a switch, the
// four parts of a cooling bed and coiler), and the distance to the next device that a process
// cannot calculate with: an error of the device, with the distance in millimetres.

#include "EndingTestSupport.h"

#include "devices/line/CoolingBed.h"
#include "devices/line/Descaler.h"
#include "devices/line/Furnace.h"
#include "devices/line/Shears.h"

#include "model/ElementFactory.h"
#include "model/EndingDevices.h"
#include "model/InfoLayout.h"

using namespace endtest;

namespace {

std::vector<std::string> PartTypes(const CLayoutElement& element)
{
    std::vector<std::string> types;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CLayoutElement* child = element.GetChild(i);
        types.push_back(child->GetTypeName());
        for (int j = 0; j < child->GetChildCount(); ++j)
            types.push_back("  " + child->GetChild(j)->GetTypeName());
    }
    return types;
}

TEST(DeviceParts, NewDevicesComeWithTheirPartsOnce)
{
    struct Case {
        const char* type;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"Furnace", {"Roller"}},
        {"Descaler", {"Roller"}},
        {"Shears", {"Roller"}},
        {"InductionHeater", {"Roller"}},
        {"ThermoRoller", {"Roller"}},
        {"IntermediateSwitch", {"SwitchBegin", "  Roller", "SwitchEnd", "  Roller"}},
        {"CoolingBedAndCoiler",
         {"SwitchUpNode", "  Roller", "CoolingBed", "SwitchDownNode", "  Roller", "Coiler"}},
        {"CoolingBed", {}},
        {"Coiler", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CLayoutElement> device = CreateElementOfType(c.type, nullptr);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(PartTypes(*device), std::vector<std::string>{});
        device->AddDefaultChildren();
        EXPECT_EQ(PartTypes(*device), c.parts);
        // A device that has its parts gets no second set.
        device->AddDefaultChildren();
        EXPECT_EQ(PartTypes(*device), c.parts);
    }
    // The bypass devices made by kind have their parts too.
    std::unique_ptr<CLayoutElement> composite =
        CreateEndingDeviceOfKind(kEndingDeviceCoolingBedAndCoiler, nullptr);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(PartTypes(*composite), cases[6].parts);
    EXPECT_EQ(CreateEndingDeviceOfKind(3, nullptr), nullptr);
}

TEST(DeviceParts, PartsTakeTheVariantsOfAProcess)
{
    auto layout = MakeLayout(true);
    CShears* shears = Insert<CShears>(*layout);
    shears->AddDefaultChildren();
    CLayoutElement* roller = shears->FindRoller();
    ASSERT_NE(roller, nullptr);
    EXPECT_EQ(roller->GetTechnologyCount(), 1);
    EXPECT_NE(roller->GetCurrentTechnology(), nullptr);
    EXPECT_EQ(roller->GetHtcGroupCount(), 1);
}

// The distance errors of the validation: the name of the element each names, and its message.
std::vector<std::pair<std::string, std::string>> DistanceErrors(CLayoutElement& element)
{
    CInfoLayoutArray list;
    element.Validate(list);
    std::vector<std::pair<std::string, std::string>> errors;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CInfoLayoutBase* item = list.GetItem(i);
        if (item->GetMessage().rfind("Distance to the next device", 0) == 0) {
            EXPECT_EQ(item->GetKind(), kInfoError);
            errors.emplace_back(item->GetElement()->GetName(), item->GetMessage());
        }
    }
    return errors;
}

TEST(DeviceParts, DistanceTheCalculationCannotPassIsAnErrorOfItsDevice)
{
    const std::string zero = "Distance to the next device is 0 mm: it must be greater than 0 !";
    auto layout = MakeLayout(true);
    CFurnace* furnace = Insert<CFurnace>(*layout);
    furnace->AddDefaultChildren();
    furnace->SetRollerLength(0.0);
    CShears* shears = Insert<CShears>(*layout);
    shears->SetName("Crop shears");
    shears->AddDefaultChildren();
    shears->SetRollerLength(2.0);
    CDescaler* descaler = Insert<CDescaler>(*layout); // stored without its roller
    descaler->SetName("Descaler 1");
    CRoller* table = Insert<CRoller>(*layout);
    table->SetOwnRollerLength(0.0);
    CIntermediateSwitch* intermediateSwitch = AddSwitch(*layout);
    AddToStream<CRoller>(*intermediateSwitch, false);
    AddToStream<CLayTable>(*intermediateSwitch, true);
    SetRoller(*intermediateSwitch->FindItemOfClass(ElementKind::IntermediateSwitchEnd), 0.0, 1.0);

    // The switch's bypass is off: its distance is not the line's.
    EXPECT_EQ(DistanceErrors(*layout), (std::vector<std::pair<std::string, std::string>>{
                                           {"Furnace", zero}, {"Descaler 1", zero}, {"Roller", zero}}));
    SelectBypass(*intermediateSwitch, true);
    const auto errors = DistanceErrors(*layout);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[3], (std::pair<std::string, std::string>{"Switch", zero}));
    // A layout without technologies is not checked.
    auto plain = MakeLayout(false);
    Insert<CRoller>(*plain)->SetOwnRollerLength(0.0);
    EXPECT_TRUE(DistanceErrors(*plain).empty());
}

} // namespace
