/*
 * Checks that the mill devices keep their values when written to XML and read back. AllDevices
 * builds a layout with values off their defaults; the tests write its elements, read them into new
 * ones and compare both the text and the objects. Further tests change one value at a time to show
 * that IsEqual notices it, read hand-written mill texts that must succeed or fail, and fix the
 * default names, colours and kinds. Read schemas have to be forgotten and symbol sizes set before
 * a read element is compared.
 */
#include "MillXml.h"
#include "MillFixture.h"

#include "devices/mill/Loop.h"
#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"

#include "model/ElementFactory.h"
#include "thermal/HtcGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace milltest;

namespace {

// A reversing mill of one group with two stands, two passes, values off the defaults.
CReversingMill* AddReversingMill(CLayoutElement& parent)
{
    auto* mill = Add<CReversingMill>(parent);
    auto* group = Add<CReversingStandGroup>(*mill);
    for (int s = 0; s < 2; ++s) {
        // The two stands become children 0 and 1 of the group and the cooling added after the loop
        // becomes child 2. The tests below fetch them by these indexes.
        auto* stand = Add<CReversingStand>(*group);
        auto* gap = Add<CReversingRollgap>(*stand);
        AddRoller(*stand)->SetOwnRollerLength(2.5);
        // The list already holds one pass, so a single AddPass gives the passes 0 and 1 that the
        // next lines fill.
        gap->GetPassList()->AddPass();
        // Different fields are changed in the two passes, so passes that were swapped or merged in
        // reading would show up.
        gap->GetPass(0)->Reduction = 0.15;
        gap->GetPass(1)->StockExitSpeed = 3.5;
        gap->GetPass(1)->RollGapSwitch = 0;
    }
    auto* cooling = Add<CReversingInterstandCooling>(*group);
    AddRoller(*cooling);
    cooling->GetPassList()->AddPass();
    static_cast<CRollerTechnology*>(cooling->GetPassList()->GetPasses().GetAt(1))->ISCoolSwitch = 1;
    // AddPass returns the new pass, which is pass 1 of the mill. The comparison test changes its
    // time of 4.5 later.
    auto* pass = static_cast<CReversingMillTechnology*>(mill->GetPassList()->AddPass());
    pass->ReversingTime = 4.5;
    return mill;
}

// Every device class of the library in a layout with values off their defaults.
struct AllDevices : Line {
    CMill* mill = nullptr;
    CReversingMill* reversing = nullptr;
    CLoop* loop = nullptr;

    AllDevices()
    {
        mill = AddMill();
        // A value left at its default would look right even if the reader dropped it, because a
        // new element starts with the same one. That is why colour, pass values and groove
        // settings are all set here.
        mill->SetSymbolColor(RGB(10, 20, 30));
        CStandGroup* group = AddGroup(*mill);
        SPass pass;
        pass.reduction = 0.25;
        pass.forwardSlip = 0.03;
        CStand* stand = AddStand(*group, pass);
        Line::Pass(stand).Slitting = 1;
        Line::Pass(stand).Stream = 4;
        Line::Pass(stand).ComputeDiameterFlag = 1;
        Line::Pass(stand).ShapeType = kGrooveOval;
        AddStand(*group);
        reversing = AddReversingMill(*layout);
        loop = Add<CLoop>(*layout);
        AddStand(*AddGroup(*loop));
        AddStand(*AddGroup(*loop));
        LoadGroups(*layout);
        // The reader sizes the symbols of what it reads.
        layout->InitSymbolSize();
    }
};

TEST(MillXmlTest, EveryClassSurvivesWriteAndRead)
{
    AllDevices line;
    CStandGroup* group = static_cast<CStandGroup*>(line.mill->GetChild(0));
    CStand* stand = static_cast<CStand*>(group->GetChild(0));
    auto* reversingGroup = static_cast<CReversingStandGroup*>(line.reversing->GetChild(0));
    auto* reversingStand = static_cast<CReversingStand*>(reversingGroup->GetChild(0));
    // Parents and their children are both listed, so a fault deep in the tree shows under the
    // trace of the smallest element that has it.
    const CLayoutElement* elements[] = {line.mill,
                                        group,
                                        stand,
                                        stand->FindRollGap(),
                                        line.reversing,
                                        reversingGroup,
                                        reversingStand,
                                        reversingStand->FindRollGap(),
                                        reversingGroup->GetChild(2),
                                        line.loop};
    for (const CLayoutElement* element : elements) {
        SCOPED_TRACE(element->GetTypeName());
        const std::string text = WriteElement(*element);
        // The new element is made from the type name alone, so the name must lead back to the same
        // class. The runtime class check after it would catch a name registered for a different
        // one.
        std::unique_ptr<CLayoutElement> read = CreateElementOfType(element->GetTypeName(), nullptr);
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(element->GetRuntimeClass(), read->GetRuntimeClass());
        ASSERT_TRUE(ReadElement(*read, text));
        // Comparing the two texts finds values that are lost or reformatted on the way, also those
        // that IsEqual might not look at.
        EXPECT_EQ(text, WriteElement(*read)) << "written again byte for byte";
        ForgetReadSchemas(*read);
        read->InitSymbolSize();
        // Equality is asked from both sides, so a comparison that ignores something in one
        // direction would be noticed.
        EXPECT_TRUE(read->IsEqual(*element));
        EXPECT_TRUE(element->IsEqual(*read));

        // A deep copy compares equal too.
        std::unique_ptr<CLayoutElement> copy = CloneElement(*element);
        EXPECT_TRUE(copy->IsEqual(*element));
    }

    // The devices of the whole layout, through its file form.
    CLayout read;
    ASSERT_TRUE(ReadElement(read, WriteElement(*line.layout)));
    ForgetReadSchemas(read);
    read.InitSymbolSize();
    // The devices are compared one by one with the child at the same index, so their order in the
    // layout has to survive as well.
    for (int i = 0; i < read.GetChildCount(); ++i)
        EXPECT_TRUE(read.GetChild(i)->IsEqual(*line.layout->GetChild(i))) << read.GetChild(i)->GetTypeName();
}

TEST(MillXmlTest, ValuesTheComparisonSees)
{
    struct Change {
        const char* what;
        std::function<void(AllDevices&)> apply;
    } const changes[] = {
        {"mill colour", [](AllDevices& d) { d.mill->SetSymbolColor(0); }},
        {"reversing time",
         [](AllDevices& d) {
             // This is the pass added in AddReversingMill, with a time of 4.5 before the change.
             static_cast<CReversingMillTechnology*>(d.reversing->GetPassList()->GetPasses().GetAt(1))
                 ->ReversingTime = 5.0;
         }},
        {"a pass of a reversing roll gap",
         [](AllDevices& d) {
             // Child 0 of the mill is its group and child 1 of that is the second stand, so the
             // change lies three levels below the mill and the comparison must descend to find it.
             auto* stand = static_cast<CReversingStand*>(d.reversing->GetChild(0)->GetChild(1));
             stand->FindRollGap()->GetPass(1)->RollDia = 0.7;
         }},
        {"a pass more", [](AllDevices& d) { d.reversing->GetPassList()->AddPass(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        AllDevices base;
        AllDevices changed;
        // Two lines built separately must be equal first. Otherwise the inequality after the
        // change would prove nothing about the changed value.
        EXPECT_TRUE(changed.layout->IsEqual(*base.layout));
        c.apply(changed);
        EXPECT_FALSE(changed.layout->IsEqual(*base.layout));
    }
}

// A reversing mill as stored: its technology a container of passes.
std::string ReversingMillText(const std::string& passes,
                              const std::string& variables = "<SymbolColor>843516</SymbolColor>")
{
    // The container is tagged UnknownTechnology because that is the type name a list of passes
    // reports. The passes stand in their own element after the base values. An empty second
    // argument leaves the colour out, which one of the failing cases uses.
    return "<ReversingMill Name='R' ObjectSchema='0'><ReversingMillLayoutVariables><Symbol>0</Symbol>"
           "<SymbolSize>1.0</SymbolSize>" +
           variables +
           "</ReversingMillLayoutVariables><ReversingMillChildren/><ReversingMillTechnologies>"
           "<UnknownTechnology Number='0' "
           "ObjectSchema='5'><Name>T1</Name><Description/><ContiSwitch>1</ContiSwitch>"
           "<TechnologyElements/><PassTechnologies>" +
           passes +
           "</PassTechnologies></UnknownTechnology></ReversingMillTechnologies><ReversingMillHtcConditions/>"
           "</ReversingMill>";
}

std::string MillPass(const std::string& time)
{
    // The time goes in front of the base values, the order the writer is checked for below. An
    // empty argument yields a pass that lacks the element altogether.
    return "<ReversingMillTechnology ObjectSchema='5'>" + time +
           "<Name/><Description/><ContiSwitch>1</ContiSwitch><TechnologyElements/></ReversingMillTechnology>";
}

TEST(MillXmlTest, StoredFormsThatReadAndThatFail)
{
    struct Case {
        const char* what;
        std::string text;
        bool reads;
        // Failing cases leave the count at 0, since it is not looked at when the read fails.
        int passes = 0;
    } const cases[] = {
        {"two passes",
         ReversingMillText(MillPass(Double("ReversingTime", 3.0)) + MillPass(Double("ReversingTime", 0.0))),
         true, 2},
        {"a pass of another kind is passed over",
         ReversingMillText(MillPass(Double("ReversingTime", 3.0)) +
                           "<RollerTechnology ObjectSchema='3'><Name/></RollerTechnology>"),
         true, 1},
        {"no passes: an empty schedule", ReversingMillText(""), true, 0},
        {"a pass without its reversing time", ReversingMillText(MillPass("")), false},
        {"a mill without its colour", ReversingMillText(MillPass(Double("ReversingTime", 3.0)), ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReversingMill mill;
        // A missing reversing time or colour makes the whole read fail and is not replaced by a
        // default, while an unfamiliar pass element is simply not counted.
        ASSERT_EQ(c.reads, ReadElement(mill, c.text));
        if (!c.reads)
            continue;
        ASSERT_NE(nullptr, mill.GetPassList());
        EXPECT_EQ(c.passes, mill.GetPassList()->GetPasses().GetCount());
        if (c.passes > 0) {
            // Both cases that yield passes have 3.0 in their first one, so this also shows that
            // the passes keep their order.
            EXPECT_EQ(3.0, static_cast<CReversingMillTechnology*>(mill.GetPassList()->GetPasses().GetAt(0))
                               ->ReversingTime);
        }
    }

    // What the writers put first: the reversing time before the base values, the colour after the
    // symbol values.
    AllDevices line;
    const std::string text = WriteElement(*line.reversing);
    // AllDevices recolours the continuous mill only, so the reversing mill still writes its
    // default colour here.
    EXPECT_LT(text.find("<SymbolSize>"), text.find("<SymbolColor>843516</SymbolColor>"));
    EXPECT_NE(std::string::npos, text.find("<ReversingMillTechnology ObjectSchema=\"5\"><ReversingTime>"));
    EXPECT_NE(std::string::npos, text.find("<RollGapTechnology ObjectSchema=\"7\">"));
    EXPECT_NE(std::string::npos, text.find("<UnknownTechnology Number=\"0\" ObjectSchema=\"5\">"));
}

TEST(MillXmlTest, DefaultsOfTheElements)
{
    CReversingMill reversing;
    // Red is the lowest byte of the colour value: 252 + 222 * 256 + 12 * 65536 = 843516, the
    // number found in the stored texts. The 0xFFFF of the continuous mill is 255 + 255 * 256, full
    // red and green without blue.
    EXPECT_EQ(843516u, reversing.GetSymbolColor());
    EXPECT_EQ(RGB(252, 222, 12), reversing.GetSymbolColor());
    EXPECT_EQ(0xFFFFu, CMill().GetSymbolColor());
    EXPECT_EQ("Mill", CMill().GetName());
    EXPECT_EQ("Mill", reversing.GetName());
    EXPECT_EQ("ReversingMill", reversing.GetTypeName());
    EXPECT_EQ("Reversing Stand Group", CReversingStandGroup().GetName());
    EXPECT_EQ("ReversingStandGroup", CReversingStandGroup().GetTypeName());
    EXPECT_EQ("Reversing Stand", CReversingStand().GetName());
    EXPECT_EQ("ReversingStand", CReversingStand().GetTypeName());
    EXPECT_EQ("Reversing Rollgap", CReversingRollgap().GetName());
    EXPECT_EQ("ReversingRollGap", CReversingRollgap().GetTypeName());
    EXPECT_EQ("Roll gap", CReversingRollgap().GetHtcName());
    EXPECT_EQ("Loop", CLoop().GetName());
    CStand stand;
    // Setting a name has no effect on what a stand or a stand group reports: GetName keeps
    // returning the fixed text.
    stand.SetName("x");
    EXPECT_EQ("Stand", stand.GetName());
    CStandGroup group;
    group.SetName("x");
    EXPECT_EQ("Stand Group", group.GetName());

    // A default technology is a container of one pass of the element's pass class.
    reversing.CreateDefaultTechnology();
    ASSERT_EQ(1, reversing.GetPassList()->GetPasses().GetCount());
    EXPECT_NE(nullptr,
              plat::DynamicDowncast<CReversingMillTechnology>(reversing.GetPassList()->GetPasses().GetAt(0)));
    CReversingRollgap gap;
    gap.CreateDefaultTechnology();
    EXPECT_TRUE(gap.GetPass(0)->IsOfKind(TechnologyKind::ReversingRollGapTechnology));
    // The default list has one pass, so index 0 answers 1. Index 1 is past the end and answers 0
    // without failing.
    EXPECT_EQ(1, gap.GetPassList()->GetPassProperty(0));
    EXPECT_EQ(0, gap.GetPassList()->GetPassProperty(1));
    EXPECT_EQ("UnknownTechnology", gap.GetPassList()->GetTypeName());

    // The families the model asks about.
    EXPECT_TRUE(reversing.IsOfKind(ElementKind::ReversingMill));
    // The reversing classes answer to the shared base kinds, such as StandBase and RollGapBase,
    // but not to the kinds of their continuous counterparts. Code that asks for Stand therefore
    // skips a reversing stand.
    EXPECT_FALSE(reversing.IsOfKind(ElementKind::Mill));
    EXPECT_TRUE(CReversingStand().IsOfKind(ElementKind::StandBase));
    EXPECT_FALSE(CReversingStand().IsOfKind(ElementKind::Stand));
    EXPECT_TRUE(CReversingStandGroup().IsOfKind(ElementKind::StandGroupBase));
    EXPECT_TRUE(gap.IsOfKind(ElementKind::RollGapBase));
    EXPECT_FALSE(gap.IsOfKind(ElementKind::RollGap));
    EXPECT_TRUE(CStandGroup().IsOfKind(ElementKind::StandGroup));
    EXPECT_TRUE(CLoop().IsOfKind(ElementKind::Loop));
}

} // namespace
