// The hook conveyor: its technology and older schemas, the ending-device values that come back from
// its file, the package tightness and the scaled template, the thermal step and the validation.

#include "CoolingTestSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"

#include "materials/SlabRecord.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "thermal/HtcItem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cooling_test;

namespace {

constexpr double kPi = 3.1415926535897;
const char* const kTechnologyTag = "HookCoolingTechnology";

template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

// A wire-rod layout of a round slab of 10 mm and 1000 m (the rolled wire itself), with a roller
// conveyor (when asked) and a hook conveyor with a package of 0.85 / 1.25 m and 1.6 m.
struct HookRig {
    CLayout layout;
    CStelmor* conveyor = nullptr;
    CHookCooling* hook = nullptr;

    explicit HookRig(bool withConveyor = true, double loopDiameter = 1.0)
    {
        layout.SetLayoutType(0);
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        CSlabDbRecord& slab = *layout.GetSlabRecord();
        slab.CrossSectionType = 0;
        slab.Diameter = 0.01;
        slab.Length = 1000.0;
        if (withConveyor) {
            conveyor = Add<CStelmor>(layout);
            conveyor->GetConveyorTechnology()->SetLoopDiameter(loopDiameter);
        }
        hook = Add<CHookCooling>(layout);
        CHookCoolingTechnology& technology = Technology();
        technology.HookCoilInnerDiameter = 0.85;
        technology.HookCoilOuterDiameter = 1.25;
        technology.CoilLength = 1.6;
        FillGroup(*hook->GetCurrentHtcGroup(), {500.0}, 30.0);
    }
    CHookCoolingTechnology& Technology() { return *hook->GetHookTechnology(); }
};

std::string AllValues()
{
    return "<CoilLength>1.6</CoilLength><HookCoilInnerDiameter>0.8</HookCoilInnerDiameter>"
           "<HookCoilOuterDiameter>1.2</HookCoilOuterDiameter><HookCoilDensity>0.4</HookCoilDensity>"
           "<HookCoilDelta>0.7</HookCoilDelta><HookCoolingTime>900</HookCoolingTime>"
           "<HookCoolingTimeCondition>1</HookCoolingTimeCondition><HookTempFinish>350</HookTempFinish>"
           "<CheckNoLimits>1</CheckNoLimits><RbCoilDimAndTight>2</RbCoilDimAndTight><TechnologyElements/>";
}

} // namespace

TEST(HookCooling, NamesAndDefaults)
{
    CHookCooling hook;
    EXPECT_EQ("HookCooling", hook.GetTypeName());
    EXPECT_EQ("Hook Conveyor", hook.GetName());
    EXPECT_EQ("Hook conveyor", hook.GetHtcName());
    EXPECT_EQ(4.0, hook.GetHookLength());
    EXPECT_EQ(3, hook.GetObjectSchema()) << "the ending device's values must come back from the file";
    EXPECT_TRUE(hook.IsOfKind(ElementKind::HookCooling));
    EXPECT_TRUE(hook.IsOfKind(ElementKind::EndingDevice));
    EXPECT_FALSE(hook.IsSelectable());
    EXPECT_FALSE(hook.CanBeDeleted());
    hook.InitSymbolSize();
    EXPECT_EQ(66, hook.GetTopMargin());
    EXPECT_EQ(50, hook.GetBottomMargin());
    EXPECT_EQ(70, hook.GetLeftMargin());
    EXPECT_TRUE(plat::DynamicDowncast<CHtcGroupEx>(hook.CreateDefaultHtcGroup()));
    hook.SetHookLength(3.5);
    const auto* technology = plat::DynamicDowncast<CHookCoolingTechnology>(hook.CreateDefaultTechnology());
    ASSERT_TRUE(technology);
    EXPECT_EQ(3.5, technology->CoilLength);
    EXPECT_EQ(200.0, technology->HookTempFinish);
    EXPECT_EQ(0, technology->GetContiSwitch());
    EXPECT_EQ(6, technology->GetObjectSchema());
    EXPECT_EQ("HookCoolingTechnology", technology->GetTypeName());
}

TEST(HookCooling, TechnologyBySchema)
{
    struct Case {
        int schema;
        double coilLength, inner, density, time, finish;
        int condition, noLimits, rb;
    };
    const Case cases[] = {
        {0, 0, 0, 0.7, 0, 200, 0, 0, 0},       {1, 1.6, 0, 0.7, 0, 200, 0, 0, 0},
        {2, 1.6, 0.8, 0.7, 0, 200, 0, 0, 0},   {3, 1.6, 0.8, 0.4, 900, 200, 1, 0, 0},
        {4, 1.6, 0.8, 0.4, 900, 350, 1, 0, 0}, {5, 1.6, 0.8, 0.0, 900, 350, 1, 1, 2},
        {6, 1.6, 0.8, 0.4, 900, 350, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        CHookCoolingTechnology technology;
        ASSERT_TRUE(ReadTechnology(technology, TechnologyXml(kTechnologyTag, c.schema, AllValues())));
        EXPECT_EQ(c.coilLength, technology.CoilLength);
        EXPECT_EQ(c.inner, technology.HookCoilInnerDiameter);
        EXPECT_EQ(c.density, technology.HookCoilDensity);
        EXPECT_EQ(c.time, technology.HookCoolingTime);
        EXPECT_EQ(c.finish, technology.HookTempFinish);
        EXPECT_EQ(c.condition, technology.HookCoolingTimeCondition);
        EXPECT_EQ(c.noLimits, technology.CheckNoLimits);
        EXPECT_EQ(c.rb, technology.RbCoilDimAndTight);
    }
    // Schema 2 takes the old tightness as it stands, 0 included.
    CHookCoolingTechnology zero;
    ASSERT_TRUE(
        ReadTechnology(zero, TechnologyXml(kTechnologyTag, 2,
                                           "<CoilLength>1</CoilLength><HookCoilInnerDiameter>0.8"
                                           "</HookCoilInnerDiameter><HookCoilOuterDiameter>1.2"
                                           "</HookCoilOuterDiameter><HookCoilDelta>0</HookCoilDelta>")));
    EXPECT_EQ(0.0, zero.HookCoilDensity);

    for (const char* key : {"CoilLength", "HookCoilInnerDiameter", "HookCoilOuterDiameter", "HookCoilDensity",
                            "HookCoolingTime", "HookCoolingTimeCondition", "HookTempFinish", "CheckNoLimits",
                            "RbCoilDimAndTight"}) {
        std::string body = AllValues();
        const std::size_t from = body.find(std::string("<") + key + ">");
        body.erase(from, body.find(std::string("</") + key + ">") + std::string(key).size() + 3 - from);
        CHookCoolingTechnology technology;
        EXPECT_FALSE(ReadTechnology(technology, TechnologyXml(kTechnologyTag, 6, body))) << key;
        EXPECT_EQ(200.0, technology.HookTempFinish) << key;
    }
    CHookCoolingTechnology delta;
    EXPECT_FALSE(ReadTechnology(delta, TechnologyXml(kTechnologyTag, 2,
                                                     "<CoilLength>1</CoilLength>"
                                                     "<HookCoilInnerDiameter>0.8</HookCoilInnerDiameter>"
                                                     "<HookCoilOuterDiameter>1.2</HookCoilOuterDiameter>")));

    // The writer: the own values in their order, never the old tightness, then the base values.
    CHookCoolingTechnology written;
    ASSERT_TRUE(ReadTechnology(written, TechnologyXml(kTechnologyTag, 6, AllValues())));
    const std::string xml = WriteTechnology(written);
    EXPECT_NE(
        std::string::npos,
        xml.find(
            "<CoilLength>1.600000000000000e+000</CoilLength><HookCoilInnerDiameter>8.000000000000000e-001"
            "</HookCoilInnerDiameter><HookCoilOuterDiameter>1.200000000000000e+000</HookCoilOuterDiameter>"
            "<HookCoilDensity>4.000000000000000e-001</HookCoilDensity><HookCoolingTime>"
            "9.000000000000000e+002</HookCoolingTime><HookCoolingTimeCondition>1"
            "</HookCoolingTimeCondition><HookTempFinish>3.500000000000000e+002</HookTempFinish>"
            "<CheckNoLimits>1</CheckNoLimits><RbCoilDimAndTight>2</RbCoilDimAndTight><Name>t</Name>"))
        << xml;
    EXPECT_EQ(std::string::npos, xml.find("HookCoilDelta"));
}

// Written with schema 3, the identifier, link and colour of the ending device come back; a file of
// schema 1 does not hold them and a device read from it keeps its own.
TEST(HookCooling, EndingDeviceValuesComeBackFromTheFile)
{
    CHookCooling hook;
    hook.SetHookLength(3.0);
    hook.SetId(17);
    hook.SetLink(4);
    hook.SetMasterColor(0x123456);
    const std::string xml = Write(hook);
    EXPECT_NE(std::string::npos,
              xml.find("<HookCoolingLayoutVariables><HookLength>3.000000000000000e+000"
                       "</HookLength><Id>17</Id><Link>4</Link><MasteColor>1193046</MasteColor>"))
        << xml;
    CHookCooling read;
    ASSERT_TRUE(Read(read, xml));
    EXPECT_EQ(17, read.GetId());
    EXPECT_EQ(4, read.GetLink());
    EXPECT_EQ(3.0, read.GetHookLength());
    EXPECT_EQ(0x123456u, read.GetMasterColor());
    EXPECT_TRUE(read.IsEqual(hook));

    struct Older {
        int schema;
        double hookLength;
        int id;
    };
    for (const Older& o : {Older{0, 4.0, -1}, Older{1, 3.0, -1}, Older{2, 3.0, 17}}) {
        std::string old = xml;
        old.replace(old.find("ObjectSchema=\"3\""), 16, "ObjectSchema=\"" + std::to_string(o.schema) + "\"");
        CHookCooling device;
        ASSERT_TRUE(Read(device, old)) << o.schema;
        EXPECT_EQ(o.hookLength, device.GetHookLength()) << o.schema;
        EXPECT_EQ(o.id, device.GetId()) << o.schema;
    }
    std::string missing = xml;
    missing.erase(missing.find("<HookLength>"),
                  std::string("<HookLength>3.000000000000000e+000</HookLength>").size());
    CHookCooling broken;
    EXPECT_FALSE(Read(broken, missing));
}

TEST(HookCooling, TightnessAndTheScaledTemplate)
{
    HookRig rig;
    // d·sqrt(2L / ((Do − Di)·Lc·π·Dl)) with d = 10 mm, L = 1000 m.
    const double expected = 0.01 * std::sqrt(2.0 * 1000.0 / (0.4 * 1.6 * kPi * 1.0));
    EXPECT_NEAR(1.0, rig.hook->GetUpstreamLoopDiameter(), 0.0);
    EXPECT_NEAR(expected, rig.hook->GetCoilTightness(), 1e-12);

    Piece piece(0.01, 700.0);
    ASSERT_TRUE(rig.hook->SetSegmentHtcTable(piece.stock));
    EXPECT_NEAR(500.0 * 4.0 * expected / 100.0, piece.stock.Segment.HtcTable.alfa[0], 1e-9);
    EXPECT_EQ(0.0, piece.stock.Segment.Speed);

    // The user's tightness of 0.5 multiplies every coefficient by 4 × 0.5 / 100.
    rig.Technology().CheckNoLimits = 1;
    rig.Technology().HookCoilDensity = 0.5;
    EXPECT_EQ(0.5, rig.hook->GetCoilTightness());
    ASSERT_TRUE(rig.hook->SetSegmentHtcTable(piece.stock));
    EXPECT_NEAR(500.0 * 0.02, piece.stock.Segment.HtcTable.alfa[0], 1e-12);
    EXPECT_NEAR(500.0 * 0.02, piece.stock.Segment.HtcTable.alfa[1], 1e-12);

    // Tightnesses that give no factor fail the step instead of cooling with it.
    for (double density : {0.0, -0.2, std::nan("")}) {
        rig.Technology().HookCoilDensity = density;
        EXPECT_FALSE(rig.hook->SetSegmentHtcTable(piece.stock)) << density;
        EXPECT_EQ(1, rig.hook->CalculateTemperatures(piece.stock)) << density;
    }
    // Without rings upstream the computed tightness is not finite.
    HookRig bare(false);
    EXPECT_EQ(0.0, bare.hook->GetUpstreamLoopDiameter());
    EXPECT_FALSE(std::isfinite(bare.hook->GetCoilTightness()));
    EXPECT_EQ(1, bare.hook->CalculateTemperatures(piece.stock));
}

TEST(HookCooling, CoolsForTheTimeOrToTheTemperature)
{
    HookRig rig;
    rig.Technology().CheckNoLimits = 1;
    rig.Technology().HookCoilDensity = 50.0; // a factor of 2: the template's 500 W/m²K doubled
    rig.Technology().HookCoolingTimeCondition = 1;
    rig.Technology().HookCoolingTime = 120.0;
    Piece timed(0.01, 700.0);
    ASSERT_EQ(0, rig.hook->CalculateTemperatures(timed.stock));
    EXPECT_NEAR(120.0, timed.Time(), 1e-6);
    EXPECT_LT(timed.Average(), 100.0);

    rig.Technology().HookCoolingTimeCondition = 0;
    rig.Technology().HookTempFinish = 400.0;
    Piece cooled(0.01, 700.0);
    ASSERT_EQ(0, rig.hook->CalculateTemperatures(cooled.stock));
    EXPECT_LT(cooled.Average(), 404.0);
    EXPECT_GT(cooled.Average(), 250.0) << "stops once below the finish temperature";

    CStock bare;
    EXPECT_EQ(1, rig.hook->CalculateTemperatures(bare));
}

TEST(HookCooling, Validation)
{
    const std::string coil = "Coil length is greater than hook length !";
    const std::string outer = "Outer Diameter must be greater than inner one !";
    const std::string loop =
        "Inner diameter of coil cannot be greater than diameter of wire rod loop in the Roller conveyor !";
    const std::string time = "Invalid value of end cooling time!";
    const std::string ambient = "Ambient temperature exceeds the exit temperature of the end device!";
    const std::string tight = "Tightening value is too high ! Coil is not tighten enough !";
    auto none = [](const char* value) {
        return "Package density must be greater than 0 % (it is " + std::string(value) + " %) !";
    };
    struct Case {
        const char* name;
        std::function<void(HookRig&)> set;
        std::vector<std::string> messages;
        bool conveyor = true;
    };
    const Case cases[] = {
        {"sound", [](HookRig&) {}, {}},
        {"coil longer than the hook", [](HookRig& r) { r.Technology().CoilLength = 4.0 + 1e-8; }, {coil}},
        {"coil as long as the hook", [](HookRig& r) { r.Technology().CoilLength = 4.0; }, {}},
        {"outer not above inner", [](HookRig& r) { r.Technology().HookCoilOuterDiameter = 0.85; }, {outer}},
        {"inner wider than the rings",
         [](HookRig& r) { r.Technology().HookCoilInnerDiameter = 1.01; },
         {loop}},
        {"no conveyor upstream", [](HookRig&) {}, {loop}, false},
        {"no conveyor, no inner diameter",
         [](HookRig& r) { r.Technology().HookCoilInnerDiameter = 0.0; },
         {loop},
         false},
        {"no conveyor, the user's tightness, no inner diameter",
         [](HookRig& r) {
             r.Technology().HookCoilInnerDiameter = 0.0;
             r.Technology().CheckNoLimits = 1;
             r.Technology().HookCoilDensity = 0.5;
         },
         {},
         false},
        {"cooling for no time",
         [](HookRig& r) {
             r.Technology().HookCoolingTimeCondition = 1;
             r.Technology().HookCoolingTime = 0.0;
         },
         {time}},
        {"hall warmer than the finish", [](HookRig& r) { r.Technology().HookTempFinish = 25.0; }, {ambient}},
        {"no group, no ambient check",
         [](HookRig& r) {
             r.Technology().HookTempFinish = 25.0;
             r.hook->RemoveCurrentHtcGroup();
         },
         {}},
        {"no active item, no ambient check",
         [](HookRig& r) {
             r.Technology().HookTempFinish = 25.0;
             r.hook->GetCurrentHtcGroup()->RemoveAll();
         },
         {}},
        {"package too tight",
         [](HookRig& r) {
             r.Technology().CheckNoLimits = 1;
             r.Technology().HookCoilDensity = 1.2;
         },
         {tight}},
        {"computed tightness too high", [](HookRig& r) { r.Technology().CoilLength = 0.001; }, {tight}},
        // Tightnesses the calculation cannot scale the template by name their value.
        {"the user's tightness 0",
         [](HookRig& r) {
             r.Technology().CheckNoLimits = 1;
             r.Technology().HookCoilDensity = 0.0;
         },
         {none("0")}},
        {"a negative tightness",
         [](HookRig& r) {
             r.Technology().CheckNoLimits = 1;
             r.Technology().HookCoilDensity = -0.2;
         },
         {none("-20")}},
        {"the user's tightness 0 without a conveyor",
         [](HookRig& r) {
             r.Technology().HookCoilInnerDiameter = 0.0;
             r.Technology().CheckNoLimits = 1;
         },
         {none("0")},
         false},
        // A package of no length is endlessly tight.
        {"package of no length", [](HookRig& r) { r.Technology().CoilLength = 0.0; }, {tight}},
        // What makes the computed tightness endless is named once, by its own message.
        {"outer equal inner, nothing more",
         [](HookRig& r) { r.Technology().HookCoilOuterDiameter = r.Technology().HookCoilInnerDiameter; },
         {outer}},
        {"outer below inner, nothing more", [](HookRig& r) { r.Technology().HookCoilOuterDiameter = 0.5; }, {outer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookRig rig(c.conveyor);
        c.set(rig);
        CInfoLayoutArray list;
        rig.hook->Validate(list);
        ASSERT_EQ(static_cast<int>(c.messages.size()), list.GetCount());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(c.messages[i], list.GetItem(static_cast<int>(i))->GetMessage());
            EXPECT_EQ(kInfoError, list.GetItem(static_cast<int>(i))->GetKind());
        }
    }
}

// A file of schema 5 stores no tightness: with "no limits" the package would hang without cooling.
// The validation that refuses the run names the device and the value, where the calculation failed
// without saying why.
TEST(HookCooling, SchemaFiveFileWithoutTightnessIsRefusedNamingIt)
{
    HookRig rig;
    CHookCoolingTechnology read;
    ASSERT_TRUE(ReadTechnology(read, TechnologyXml(kTechnologyTag, 5, AllValues())));
    ASSERT_EQ(1, read.CheckNoLimits);
    ASSERT_EQ(0.0, read.HookCoilDensity);
    read.HookCoolingTimeCondition = 0;
    rig.Technology().Copy(read);

    Piece piece(0.01, 700.0);
    EXPECT_EQ(1, rig.hook->CalculateTemperatures(piece.stock));
    CInfoLayoutArray list;
    rig.layout.Validate(list);
    std::vector<std::string> errors;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CInfoLayoutBase* item = list.GetItem(i);
        if (item->GetKind() == kInfoError && item->GetElement() == rig.hook)
            errors.push_back(item->GetMessage());
    }
    EXPECT_EQ(errors, std::vector<std::string>{"Package density must be greater than 0 % (it is 0 %) !"});
}

TEST(HookCooling, EditorsRunTheRegisteredDialogs)
{
    HookRig rig;
    CHookCooling& hook = *rig.hook;
    const std::string before = Write(hook);
    for (devices::EditorKind kind : {devices::EditorKind::Layout, devices::EditorKind::Technology}) {
        auto edit = [&] {
            return kind == devices::EditorKind::Layout ? hook.EditLayoutParameters()
                                                       : hook.EditTechnologyParameters();
        };
        EXPECT_EQ(7, WithEditor(hook, kind, AnswerFor(hook, 7), edit));
        EXPECT_EQ(2, WithEditor(hook, kind, {}, edit)) << "nothing to open";
    }
    EXPECT_EQ(2, hook.EditMeasuringPoints());
    EXPECT_EQ(before, Write(hook));
}
