// The file form of every cooling device together: each element with its children, technologies and
// heat-transfer groups written, read back, compared, copied and written again byte for byte; and
// elements of older files read and written in the current form.

#include "CoolingTestSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Roller.h"

#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cooling_test;

namespace {

template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

// Every element gets two variants and two heat-transfer sets, the second current.
template <class T> std::unique_ptr<T> Variants()
{
    auto element = std::make_unique<T>();
    element->CreateDefaultTechnology();
    element->CreateDefaultTechnology();
    element->CreateDefaultHtcGroup();
    element->CreateDefaultHtcGroup();
    return element;
}

void FillStelmorSection(CStelmorSection& section, double length, int covers, int fans)
{
    section.SetSectionLength(length);
    section.SetCoverCount(covers);
    section.SetFanCount(fans);
    for (int v = 0; v < section.GetTechnologyCount(); ++v) {
        auto& technology = *plat::DynamicDowncast<CStelmorSectionTechnology>(section.GetTechnology(v));
        technology.ResizeArrays(covers, fans);
        technology.SetSpeed(0.75 + v);
        technology.SetSpeedChange(5.0);
        technology.SetCoverSwitch(0, 1);
        technology.SetFanIntensity(fans - 1, 40.0);
        technology.SetFanVelocity(0, 12.5);
    }
    FillGroup(*section.GetCurrentHtcGroup(), {20, 40, 160});
}

std::unique_ptr<CLayoutElement> MakeStelmorSection()
{
    auto section = Variants<CStelmorSection>();
    FillStelmorSection(*section, 2.5, 2, 3);
    return section;
}

std::unique_ptr<CLayoutElement> MakeStelmor()
{
    auto conveyor = Variants<CStelmor>();
    conveyor->SetName("Conveyor 2");
    conveyor->SetSymbolSize(1.5);
    auto* technology = plat::DynamicDowncast<CStelmorTechnology>(conveyor->GetTechnology(1));
    technology->SetLoopDiameter(1.05);
    technology->SetAirCooling(1);
    conveyor->GetStelmorGroup()->SetModel(kHtcModelParametric);
    FillStelmorSection(*Add<CStelmorSection>(*conveyor), 3.0, 0, 0);
    FillStelmorSection(*Add<CStelmorSection>(*conveyor), 4.0, 4, 6);
    return conveyor;
}

void FillWaterBoxSection(CWaterBoxSection& section, double length, int on)
{
    section.SetSectionLength(length);
    for (int v = 0; v < section.GetTechnologyCount(); ++v) {
        auto& technology = *plat::DynamicDowncast<CWaterBoxSectionTechnology>(section.GetTechnology(v));
        technology.CoolingSwitch = on;
        technology.WBSectionSpeed = 12.5;
        technology.WBSectionIntensity = 0.75;
        technology.NozzleDiameter = 0.025;
        technology.WaterPressureQTB = 14.0;
        technology.WaterPressureDSC = 3.5;
        technology.WaterTemperature = 28.0;
        technology.CoolingMode = 1;
        technology.UserDefinedNozzle = 1;
    }
    FillGroup(*section.GetCurrentHtcGroup(), {9000, 10000, 60});
}

std::unique_ptr<CLayoutElement> MakeWaterBoxSection()
{
    auto section = Variants<CWaterBoxSection>();
    FillWaterBoxSection(*section, 0.75, 1);
    return section;
}

std::unique_ptr<CLayoutElement> MakeWaterBox()
{
    auto box = Variants<CWaterBox>();
    box->SetName("WB 3");
    box->SetSymbol(1);
    FillGroup(*box->GetCurrentHtcGroup(), {60, 1800});
    box->GetWaterBoxGroup()->SetModel(kHtcModelParametric);
    FillWaterBoxSection(*Add<CWaterBoxSection>(*box), 1.25, 1);
    FillWaterBoxSection(*Add<CWaterBoxSection>(*box), 1.5, 0);
    auto* roller = Add<CWaterBoxRoller>(*box);
    roller->SetOwnRollerLength(6.5);
    static_cast<CRollerTechnology*>(roller->GetCurrentTechnology())->RollerSpeed = 12.5;
    FillGroup(*roller->GetCurrentHtcGroup(), {25});
    return box;
}

std::unique_ptr<CLayoutElement> MakeHookCooling()
{
    auto hook = Variants<CHookCooling>();
    hook->SetHookLength(3.5);
    hook->SetId(12);
    hook->SetLink(3);
    hook->SetMasterColor(0x00FF00);
    for (int v = 0; v < hook->GetTechnologyCount(); ++v) {
        auto& technology = *plat::DynamicDowncast<CHookCoolingTechnology>(hook->GetTechnology(v));
        technology.CoilLength = 1.5;
        technology.HookCoilInnerDiameter = 0.85;
        technology.HookCoilOuterDiameter = 1.25;
        technology.HookCoilDensity = 0.375;
        technology.HookCoolingTimeCondition = 1;
        technology.HookCoolingTime = 3600.0;
        technology.HookTempFinish = 250.0;
        technology.CheckNoLimits = 1;
        technology.RbCoilDimAndTight = 1;
    }
    FillGroup(*hook->GetCurrentHtcGroup(), {8});
    return hook;
}

} // namespace

TEST(CoolingFiles, EveryDeviceRoundTrips)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CLayoutElement>()> make;
        const char* tag;
    };
    const Case cases[] = {
        {"roller conveyor", MakeStelmor, "<Stelmor "},
        {"roller conveyor section", MakeStelmorSection, "<StelmorSection "},
        {"water box", MakeWaterBox, "<WaterBox "},
        {"water-box section", MakeWaterBoxSection, "<WaterBoxSection "},
        {"hook conveyor", MakeHookCooling, "<HookCooling "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CLayoutElement> original = c.make();
        const std::string xml = Write(*original);
        EXPECT_NE(std::string::npos, xml.find(c.tag)) << xml;

        std::unique_ptr<CLayoutElement> read = CloneElement(*original);
        read->DeleteAll();
        read->SetDefaults();
        ASSERT_TRUE(Read(*read, xml));
        EXPECT_EQ(xml, Write(*read)) << "a second write gives the same bytes";

        std::unique_ptr<CLayoutElement> again = CloneElement(*original);
        again->DeleteAll();
        again->SetDefaults();
        ASSERT_TRUE(Read(*again, xml));
        EXPECT_TRUE(read->IsEqual(*again));
        EXPECT_EQ(2, read->GetTechnologyCount());
        EXPECT_EQ(1, read->GetCurrentHtcGroupIndex());

        // A deep copy compares equal and writes the same bytes; a change shows.
        const std::unique_ptr<CLayoutElement> copy = CloneElement(*read);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->IsEqual(*read));
        EXPECT_EQ(xml, Write(*copy));
        copy->SetName("Changed");
        copy->GetCurrentTechnology()->SetName("Changed");
        EXPECT_FALSE(copy->IsEqual(*read));
    }
}

// Older files read into the current devices and written in the current form.
TEST(CoolingFiles, OlderElementsAreWrittenInTheCurrentForm)
{
    const std::string base = "<Name>v</Name><Description></Description><ContiSwitch>1</ContiSwitch>";
    const std::string symbol = "<Symbol>0</Symbol><SymbolSize>1</SymbolSize>";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CLayoutElement>()> make;
        std::string xml;
        std::vector<std::string> written; // parts of the current form
        std::function<void(const CLayoutElement&)> check;
    };
    const Case cases[] = {
        {"section of a conveyor of the first version",
         [] { return std::make_unique<CStelmorSection>(); },
         "<StelmorSection Name='s' "
         "ObjectSchema='0'><StelmorSectionLayoutVariables><StSectLength>2</StSectLength>"
         "<NStSectCovers>2</NStSectCovers><NStSectFans>1</NStSectFans>" +
             symbol +
             "</StelmorSectionLayoutVariables><StelmorSectionTechnologies><STELMORSectionTechnology "
             "Number='0' "
             "ObjectSchema='0'>" +
             base +
             "<CoverSwitchArrCount>2</CoverSwitchArrCount><FansIntensityArrCount>1</FansIntensityArrCount>"
             "<FansVelocityArrCount>0</FansVelocityArrCount><Covers><CoverSwitch>1</CoverSwitch></"
             "Covers><Fans>"
             "<FanIntensity>60</FanIntensity></Fans><StSectSpeed>0.8</StSectSpeed></STELMORSectionTechnology>"
             "</StelmorSectionTechnologies></StelmorSection>",
         {"ObjectSchema=\"3\"", "<ContiSwitch>0</ContiSwitch>",
          "<CoverSwitch1>1</CoverSwitch1><CoverSwitch2>1",
          "<FanIntensity1>6.000000000000000e+001</FanIntensity1><FanVelocity1>0.0",
          "<ProcentoBeforeSpeed>0.000000000000000e+000"},
         [](const CLayoutElement& e) {
             const auto& s = static_cast<const CStelmorSection&>(e);
             EXPECT_EQ(1, s.GetSectionTechnology()->GetFanVelocityCount()) << "counts follow the section";
             EXPECT_EQ(0.0, s.GetSectionTechnology()->GetSpeedChange());
         }},
        {"water box whose groups came from the standard file",
         [] { return std::make_unique<CWaterBox>(); },
         "<WaterBox Name='w' ObjectSchema='1'><WaterBoxLayoutVariables>" + symbol +
             "</WaterBoxLayoutVariables><WaterBoxChildren><WaterBoxSection Name='x' ObjectSchema='1'>"
             "<WaterBoxSectionLayoutVariables><WBSectLength>0.4</WBSectLength>" +
             symbol +
             "</WaterBoxSectionLayoutVariables><WaterBoxSectionTechnologies><WaterBoxSectionTechnology "
             "Number='0' ObjectSchema='1'>" +
             base +
             "<CoolingSwitch>1</CoolingSwitch><WBSectionSpeed>3</WBSectionSpeed></WaterBoxSectionTechnology>"
             "</WaterBoxSectionTechnologies></WaterBoxSection></WaterBoxChildren><WaterBoxTechnologies>"
             "<WaterBoxTechnology Number='0' ObjectSchema='5'>" +
             base +
             "</WaterBoxTechnology></WaterBoxTechnologies><WaterBoxHtcConditions><GroupOfHtc Number='0'>"
             "<Whatever/></GroupOfHtc></WaterBoxHtcConditions></WaterBox>",
         {"<WaterBox Name=\"w\" ObjectSchema=\"2\"",
          "<WaterBoxSection Name=\"Water Box Section\" ObjectSchema=\"1\"", "ObjectSchema=\"6\"",
          "<WBSectionIntensity>1.000000000000000e+000</WBSectionIntensity>",
          "<WaterPressureQTB>0.000000000000000e+000"},
         [](const CLayoutElement& e) {
             const auto& box = static_cast<const CWaterBox&>(e);
             EXPECT_EQ(0, box.GetWaterBoxGroup()->GetItemCount());
         }},
        {"hook conveyor of the first version",
         [] { return std::make_unique<CHookCooling>(); },
         "<HookCooling Name='h' ObjectSchema='0'><HookCoolingLayoutVariables><HookLength>9</HookLength>"
         "<Id>5</Id><Link>-1</Link>" +
             symbol +
             "</HookCoolingLayoutVariables><HookCoolingTechnologies><HookCoolingTechnology Number='0' "
             "ObjectSchema='0'><HookCoilDelta>0.3</HookCoilDelta>" +
             base + "</HookCoolingTechnology></HookCoolingTechnologies></HookCooling>",
         {"ObjectSchema=\"3\"", "<HookLength>4.000000000000000e+000</HookLength><Id>-1</Id>",
          "<HookCoilDensity>3.000000000000000e-001</HookCoilDensity>", "ObjectSchema=\"6\""},
         [](const CLayoutElement& e) {
             const auto& hook = static_cast<const CHookCooling&>(e);
             EXPECT_EQ(0.3, hook.GetHookTechnology()->HookCoilDensity);
             EXPECT_EQ(1, hook.GetHookTechnology()->GetContiSwitch()) << "the stored switch is kept";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CLayoutElement> element = c.make();
        ASSERT_TRUE(Read(*element, c.xml));
        c.check(*element);
        const std::string written = Write(*element);
        for (const std::string& part : c.written)
            EXPECT_NE(std::string::npos, written.find(part)) << part << "\n" << written;
        std::unique_ptr<CLayoutElement> again = c.make();
        ASSERT_TRUE(Read(*again, written));
        EXPECT_EQ(written, Write(*again));
    }
}
