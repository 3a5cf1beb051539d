// The water box and its sections: the section technology and its older schemas, the heat transfer
// of a section in both models, the split of a parametric section into its active length and
// inactive halves, the step's failures, the water box's validation and a quenched bar that reheats
// on the roller after the box.

#include "tests/common/TestData.h"
#include "CoolingTestSupport.h"

#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Roller.h"

#include "materials/SlabRecord.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "settings/NozzleDiameterParameters.h"
#include "settings/WaterboxCoolingParameters.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cooling_test;

namespace {

const char* const kSectionTag = "WaterBoxSectionTechnology";

// Templates of the tests: section smooth, ribbed, switched off; water box section off, inactive
// halves.
constexpr double kSmooth = 8000.0;
constexpr double kRibbed = 9000.0;
// The five template values all differ, so a table's first coefficient tells which template was
// taken. The section's off value 50 and the box's off value 60 must stay apart for the same
// reason.
constexpr double kOff = 50.0;
constexpr double kBoxOff = 60.0;
constexpr double kInactive = 100.0;

// Creates a child of the parent, which takes ownership through the unique_ptr, and then gives it
// as many technologies and heat transfer groups as the parent has, with the same ones current. The
// parent must therefore have its own technology and group before a child is added; the returned
// pointer lives only as long as the parent keeps the child.
template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

// A wire-rod (or bar) layout of a round billet of the diameter holding a water box.
struct BoxRig {
    // Declared before the layout, so the settings are constructed first and destroyed last, and
    // the layout never outlives them.
    ScopedSettings settings;
    CLayout layout;
    CWaterBox* box = nullptr;

    explicit BoxRig(double diameter = 0.01, int layoutType = 0)
    {
        // The layout gets its technology and its group here, before the box is added, because Add
        // copies the counts and the current indices from the parent. Sections and rollers later
        // copy them from the box in the same way.
        layout.SetLayoutType(layoutType);
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        CSlabDbRecord& slab = *layout.GetSlabRecord();
        slab.CrossSectionType = 0;
        slab.Diameter = diameter;
        slab.Length = 100.0;
        box = Add<CWaterBox>(layout);
        // The order is fixed: the first template is used for a switched-off section in the
        // parametric model, the second for the inactive halves around the nozzles.
        FillGroup(*box->GetCurrentHtcGroup(), {kBoxOff, kInactive});
    }

    CWaterBoxSection* AddSection(double length, double speed, int on, double intensity = 1.0)
    {
        auto* section = Add<CWaterBoxSection>(*box);
        section->SetSectionLength(length);
        CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
        technology.WBSectionSpeed = speed;
        technology.CoolingSwitch = on;
        technology.WBSectionIntensity = intensity;
        // The position of a template selects its use: surface type 0 takes the first, surface type
        // 1 the second, and a switched-off section the third. Reordering this list breaks the
        // expectations of the standard model.
        FillGroup(*section->GetCurrentHtcGroup(), {kSmooth, kRibbed, kOff});
        return section;
    }

    CWaterBoxRoller* AddRoller(double length, double speed)
    {
        auto* roller = Add<CWaterBoxRoller>(*box);
        roller->SetOwnRollerLength(length);
        static_cast<CRollerTechnology*>(roller->GetCurrentTechnology())->RollerSpeed = speed;
        FillGroup(*roller->GetCurrentHtcGroup(), {20.0});
        return roller;
    }

    void SetModel(int model) { box->GetWaterBoxGroup()->SetModel(model); }

    // The smooth-bar nozzle item and cooling constants of low pressure for wire rod of diameter d.
    CNozzleItem& Nozzle(double d, int surface = 0)
    {
        // Returns a reference into the rig's own settings, so a test that changes the item changes
        // what the section finds afterwards. The search result is dereferenced at once, so d must
        // be a diameter the table covers.
        return *settings.settings.GetWaterboxSettings().GetNozzleTable(0, surface)->FindNozzleItem(d);
    }
    CCoolingTable& Cooling(double d, int mode = 0, int surface = 0)
    {
        // Mode 0 gives the table of low pressure and mode 1 that of high pressure. They are
        // separate objects, so constants set for one mode do not apply to the other.
        return *settings.settings.GetWaterboxSettings().GetCoolingParameters(0)->FindCoolingTable(surface,
                                                                                                  mode, d);
    }
};

// Builds the content of a section technology as a file of the given schema holds it. Each
// threshold adds the values that came with that schema, so schema 4 has the water temperature,
// nozzle diameter and mode but no pressures, and schema 3 has the same content as schema 2.
std::string Body(int schema)
{
    std::string body =
        "<TechnologyElements/><CoolingSwitch>1</CoolingSwitch><WBSectionSpeed>2.5</WBSectionSpeed>";
    if (schema >= 2)
        body += "<WBSectionIntensity>0.7</WBSectionIntensity>";
    if (schema >= 4)
        body += "<WaterTemperature>25</WaterTemperature><NozzleDiameter>0.03</NozzleDiameter>"
                "<CoolingMode>1</CoolingMode>";
    if (schema >= 5)
        body += "<WaterPressureDSC>3</WaterPressureDSC><WaterPressureQTB>11</WaterPressureQTB>";
    if (schema >= 6)
        body += "<UserDefinedNozzle>1</UserDefinedNozzle>";
    return body;
}

// The times at which a new integration stretch began (the step length changed), and the last time,
// over the history from the index on.
std::vector<double> StretchEnds(const CMeasuringDevice& device, int from)
{
    // Works on time differences alone: for times 0, 0.1, 0.2, 0.25, 0.3 the step changes after
    // 0.2, and the result is 0.2 and 0.3. Neighbouring stretches with the same step length cannot
    // be told apart and count as one.
    std::vector<double> ends;
    // A negative value means that no step has been measured yet, so the first difference is not
    // taken for a change.
    double previousStep = -1.0;
    for (int i = from + 1; i < device.GetTimeCount(); ++i) {
        const double step = device.GetTime(i) - device.GetTime(i - 1);
        // The tolerance keeps rounding in the accumulated times from looking like a new step
        // length.
        if (previousStep > 0.0 && std::fabs(step - previousStep) > 1e-9)
            ends.push_back(device.GetTime(i - 1));
        previousStep = step;
    }
    // The last stretch has no change of step after it, so its end is added here; the result
    // therefore holds at least one time.
    ends.push_back(device.GetLastTime());
    return ends;
}

} // namespace

TEST(WaterBox, NamesDefaultsAndSymbols)
{
    CWaterBox box;
    EXPECT_EQ("WaterBox", box.GetTypeName());
    EXPECT_EQ("Water Box", box.GetName());
    EXPECT_EQ("Water box parametric", box.GetHtcName());
    EXPECT_EQ(2, box.GetObjectSchema());
    EXPECT_EQ(0.0, box.GetEntrySurfaceTemperature());
    EXPECT_TRUE(plat::DynamicDowncast<CHtcGroupWaterBox>(box.CreateDefaultHtcGroup()));
    CTechnology* boxTechnology = box.CreateDefaultTechnology();
    EXPECT_EQ("WaterBoxTechnology", boxTechnology->GetTypeName());
    EXPECT_EQ(5, boxTechnology->GetObjectSchema());
    struct Margins {
        int symbol, above, below, side;
    };
    for (const Margins& m : {Margins{0, 56, 40, 20}, Margins{1, 15, 15, 0}}) {
        box.SetSymbol(m.symbol);
        // The margins are asked for only after this call, which has to follow each change of the
        // symbol.
        box.InitSymbolSize();
        EXPECT_EQ(m.above, box.GetTopMargin());
        EXPECT_EQ(m.below, box.GetBottomMargin());
        EXPECT_EQ(m.side, box.GetLeftMargin());
    }

    // A new section.
    CWaterBoxSection section;
    EXPECT_EQ("WaterBoxSection", section.GetTypeName());
    EXPECT_EQ("Water box standard", section.GetHtcName());
    section.SetName("Mine");
    // A section keeps its fixed name even after SetName, unlike a water box outside a loop.
    EXPECT_EQ("Water Box Section", section.GetName());
    EXPECT_EQ(0.5, section.GetLength());
    EXPECT_EQ(1, section.GetObjectSchema());
    EXPECT_TRUE(plat::DynamicDowncast<CHtcGroupWaterBoxSection>(section.CreateDefaultHtcGroup()));
    const auto* technology =
        plat::DynamicDowncast<CWaterBoxSectionTechnology>(section.CreateDefaultTechnology());
    ASSERT_TRUE(technology);
    EXPECT_EQ(0, technology->CoolingSwitch);
    EXPECT_EQ(0.0, technology->WBSectionSpeed);
    EXPECT_EQ(0.0, technology->WBSectionIntensity);
    EXPECT_EQ(12.0, technology->WaterPressureQTB);
    EXPECT_EQ(4.0, technology->WaterPressureDSC);
    EXPECT_EQ(20.0, technology->WaterTemperature);
    EXPECT_EQ(0, technology->CoolingMode);
    EXPECT_EQ(0, technology->UserDefinedNozzle);
    EXPECT_EQ(6, technology->GetObjectSchema());
    EXPECT_EQ(-1, technology->GetItemState(0));
    section.InitSymbolSize();
    EXPECT_EQ(10, section.GetTopMargin());
    EXPECT_EQ(9, section.GetLeftMargin());
    EXPECT_FALSE(section.IsSelectable());
    EXPECT_FALSE(section.CanBeDeleted());

    // Inside a loop the water box is always called "Water Box".
    struct CLoopStandIn : CLayoutElement {
        bool IsOfKind(ElementKind kind) const override { return kind == ElementKind::Loop; }
    } loop;
    auto* inLoop = static_cast<CWaterBox*>(loop.AddChild(std::make_unique<CWaterBox>(&loop)));
    inLoop->SetName("Quench 1");
    EXPECT_EQ("Water Box", inLoop->GetName());
    box.SetName("Quench 1");
    EXPECT_EQ("Quench 1", box.GetName());
}

TEST(WaterBox, SectionTechnologyBySchema)
{
    struct Case {
        int schema;
        // These are the values expected after the read, not the constructor's defaults. A value
        // the older schema lacks becomes 0 although a new technology starts with, for example,
        // water at 20 and pressures of 4 and 12; only the intensity becomes 1.0, so that an old
        // section cools at full strength.
        double intensity, dsc, qtb, water, nozzle;
        int mode, user;
    };
    const Case cases[] = {
        {1, 1.0, 0, 0, 0, 0, 0, 0},      {3, 0.7, 0, 0, 0, 0, 0, 0},      {4, 0.7, 0, 0, 25, 0.03, 1, 0},
        {5, 0.7, 3, 11, 25, 0.03, 1, 0}, {6, 0.7, 3, 11, 25, 0.03, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        CWaterBoxSectionTechnology technology;
        ASSERT_TRUE(ReadTechnology(technology, TechnologyXml(kSectionTag, c.schema, Body(c.schema))));
        EXPECT_EQ(1, technology.CoolingSwitch);
        EXPECT_EQ(2.5, technology.WBSectionSpeed);
        EXPECT_EQ(c.intensity, technology.WBSectionIntensity);
        EXPECT_EQ(c.dsc, technology.WaterPressureDSC);
        EXPECT_EQ(c.qtb, technology.WaterPressureQTB);
        EXPECT_EQ(c.water, technology.WaterTemperature);
        EXPECT_EQ(c.nozzle, technology.NozzleDiameter);
        EXPECT_EQ(c.mode, technology.CoolingMode);
        EXPECT_EQ(c.user, technology.UserDefinedNozzle);
    }
    // A value the schema requires must be there; a failed read changes nothing.
    for (const char* key :
         {"CoolingSwitch", "WBSectionSpeed", "WBSectionIntensity", "WaterTemperature", "NozzleDiameter",
          "CoolingMode", "WaterPressureDSC", "WaterPressureQTB", "UserDefinedNozzle"}) {
        std::string body = Body(6);
        const std::size_t from = body.find(std::string("<") + key + ">");
        // Cuts the whole element out of the text. The 3 counts the characters "</" and ">" of the
        // closing tag: for CoolingSwitch the closing tag starts 16 characters after the opening
        // one and is 13 + 3 long, so 32 characters go.
        body.erase(from, body.find(std::string("</") + key + ">") + std::string(key).size() + 3 - from);
        CWaterBoxSectionTechnology technology;
        EXPECT_FALSE(ReadTechnology(technology, TechnologyXml(kSectionTag, 6, body))) << key;
        // The body holds 25, so finding the default of 20 shows that the values read before the
        // failure were not kept.
        EXPECT_EQ(20.0, technology.WaterTemperature) << key;
    }

    CWaterBoxSectionTechnology written;
    written.CoolingMode = 1;
    const std::string xml = WriteTechnology(written);
    // The text is compared with its order and number format, fifteen decimals and a three-digit
    // exponent. The order differs from that in Body, which must be readable all the same.
    EXPECT_NE(std::string::npos,
              xml.find("<CoolingSwitch>0</CoolingSwitch><WBSectionSpeed>0.000000000000000e+000"
                       "</WBSectionSpeed><WBSectionIntensity>0.000000000000000e+000"
                       "</WBSectionIntensity><WaterPressureQTB>1.200000000000000e+001"
                       "</WaterPressureQTB><WaterPressureDSC>4.000000000000000e+000"
                       "</WaterPressureDSC><CoolingMode>1</CoolingMode><NozzleDiameter>"
                       "0.000000000000000e+000</NozzleDiameter><WaterTemperature>"
                       "2.000000000000000e+001</WaterTemperature><UserDefinedNozzle>0"
                       "</UserDefinedNozzle>"))
        << xml;
    // The mode selects the pressure: 1 gives the QTB value, 0 the DSC value, and another mode
    // gives -1.0.
    EXPECT_EQ(12.0, written.GetWaterPressure());
    written.CoolingMode = 0;
    EXPECT_EQ(4.0, written.GetWaterPressure());
    written.CoolingMode = 2;
    EXPECT_EQ(-1.0, written.GetWaterPressure());
}

TEST(WaterBox, StandardSectionTables)
{
    BoxRig rig;
    // With intensity 0.5 the smooth template must give 4000 and the ribbed one 4500. The off
    // template stays at 50, since the intensity scales only a section that is switched on.
    CWaterBoxSection* section = rig.AddSection(1.0, 2.0, 1, 0.5);
    Piece piece(0.01, 1000.0);
    struct Case {
        int surface;
        int on;
        double alpha;
    };
    for (const Case& c :
         {Case{0, 1, kSmooth * 0.5}, Case{1, 1, kRibbed * 0.5}, Case{0, 0, kOff}, Case{1, 0, kOff}}) {
        piece.stock.SetSurfaceType(c.surface);
        section->GetSectionTechnology()->CoolingSwitch = c.on;
        ASSERT_TRUE(section->SetSectionHtcTable(piece.stock));
        EXPECT_EQ(c.alpha, piece.stock.Segment.HtcTable.alfa[0]) << c.surface << " " << c.on;
    }
    section->GetSectionTechnology()->CoolingSwitch = 1;
    piece.stock.SetSurfaceType(2);
    EXPECT_FALSE(section->SetSectionHtcTable(piece.stock)) << "no template for another surface";

    // Without the program's settings there are no nozzle tables, and the section cannot cool.
    piece.stock.SetSurfaceType(0);
    SetZorSettings(nullptr);
    EXPECT_FALSE(section->SetSectionHtcTable(piece.stock));
    // The settings are put back before the step below, which needs them to build the section's
    // table again.
    SetZorSettings(&rig.settings.settings);

    // The standard step integrates the whole section at its speed.
    const int from = piece.Times() - 1;
    ASSERT_EQ(0, section->CalculateTemperatures(piece.stock));
    // The section is 1.0 m long and moves at 2.0 m/s, which takes 0.5 s; a single entry means the
    // step length did not change on the way.
    EXPECT_EQ(std::vector<double>{0.5}, StretchEnds(piece.device, from));
}

TEST(WaterBox, ParametricTableFromTheCoolingConstants)
{
    BoxRig rig;
    rig.SetModel(kHtcModelParametric);
    CWaterBoxSection* section = rig.AddSection(1.0, 2.0, 1, 0.8);
    CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
    technology.WaterPressureDSC = 4.0;
    technology.WaterTemperature = 25.0;
    rig.Nozzle(0.01).SetNozzleDiameter(0.02);
    CCoolingTable& constants = rig.Cooling(0.01);
    const double K[] = {20000.0, 1.0, 1.0};
    // The constants act in order on the squared ratio of bar to nozzle diameter, on the water
    // pressure and on the surface temperature. The last exponent is negative, so a hotter surface
    // lowers the coefficient.
    const double E[] = {0.5, 0.5, -0.2};
    for (int i = 0; i < 3; ++i) {
        constants.GetConstants(i)->SetConstant(K[i]);
        constants.GetConstants(i)->SetExponent(E[i]);
    }
    // Set by hand because nothing in this test records it. It starts at 0.0, which has no finite
    // power with the exponent -0.2.
    rig.box->SetEntrySurfaceTemperature(1000.0);
    Piece piece(0.01, 1000.0);

    // (0.01/0.02)^1 = 0.25 → 0.5; 4^0.5 = 2; 1000^-0.2 = 0.2512; × 20000 × 0.8.
    const double alpha = 20000.0 * 0.5 * 2.0 * std::pow(1000.0, -0.2) * 0.8;
    ASSERT_TRUE(section->SetSectionHtcTable(piece.stock));
    EXPECT_NEAR(alpha, piece.stock.Segment.HtcTable.alfa[0], 1e-9 * alpha);
    // Both points of the table carry the same coefficient, so the heat transfer is constant from 0
    // to 1200 degrees.
    EXPECT_NEAR(alpha, piece.stock.Segment.HtcTable.alfa[1], 1e-9 * alpha);
    EXPECT_EQ(0.0, piece.stock.Segment.HtcTable.T[0]);
    EXPECT_EQ(1200.0, piece.stock.Segment.HtcTable.T[1]);
    EXPECT_EQ(25.0, piece.stock.Segment.HtcTable.ambientTemperature);
    // The formula's coefficient stands for the whole heat loss, so no radiation is added to it.
    EXPECT_EQ(0.0, piece.stock.Segment.Emissivity);

    // A nozzle of the user's own; high pressure.
    technology.UserDefinedNozzle = 1;
    technology.NozzleDiameter = 0.04;
    technology.CoolingMode = 1;
    technology.WaterPressureQTB = 9.0;
    // High pressure reads its own table, which needs the same constants before the two results can
    // be compared.
    CCoolingTable& high = rig.Cooling(0.01, 1);
    for (int i = 0; i < 3; ++i) {
        high.GetConstants(i)->SetConstant(K[i]);
        high.GetConstants(i)->SetExponent(E[i]);
    }
    ASSERT_TRUE(section->SetSectionHtcTable(piece.stock));
    // The nozzle of 0.04 instead of 0.02 lowers the squared ratio from 0.25 to 0.0625, whose root
    // is 0.25 instead of 0.5: a factor of 0.5. The pressure of 9 instead of 4 gives a root of 3
    // instead of 2: a factor of 1.5.
    EXPECT_NEAR(alpha * 0.5 * 1.5, piece.stock.Segment.HtcTable.alfa[0], 1e-9 * alpha);

    // Switched off: the water box's own template.
    technology.CoolingSwitch = 0;
    ASSERT_TRUE(section->SetSectionHtcTable(piece.stock));
    // In the parametric model the value is the box's 60 and not the section's own off value of 50.
    EXPECT_EQ(kBoxOff, piece.stock.Segment.HtcTable.alfa[0]);

    // A model neither standard nor parametric.
    rig.SetModel(2);
    EXPECT_FALSE(section->SetSectionHtcTable(piece.stock));
    // The step reports the failure of the table as 1 instead of going on with the table set
    // before.
    EXPECT_EQ(1, section->CalculateTemperatures(piece.stock));
}

// Only the nozzles' active length of a switched-on section cools with the formula; the rest, half
// before and half after it, with the water box's template of the inactive halves.
TEST(WaterBox, ParametricSectionSplitsIntoActiveLengthAndInactiveHalves)
{
    struct Case {
        double active;
        int on;
        std::vector<double> ends; // s, at 1 m/s
    };
    // For an active length of 0.6 each inactive half is (1 - 0.6) / 2 = 0.2 long, so at 1 m/s the
    // boundaries lie at 0.2 and 0.8 s. A switched-off section is not split and runs as one
    // stretch, whatever the active length.
    const Case cases[] = {
        {0.6, 1, {0.2, 0.8, 1.0}},
        {1.0, 1, {1.0}},
        {0.0, 1, {1.0}}, // two halves of equal length and step: one run of steps
        {0.6, 0, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " on " << c.on);
        // Each case gets a new rig, so that the active length and the history of one case do not
        // reach the next.
        BoxRig rig;
        rig.SetModel(kHtcModelParametric);
        CWaterBoxSection* section = rig.AddSection(1.0, 1.0, c.on, 1.0);
        rig.Nozzle(0.01).SetNozzleDiameter(0.02);
        rig.Nozzle(0.01).SetActiveLength(c.active);
        rig.box->SetEntrySurfaceTemperature(1000.0);
        Piece piece(0.01, 1000.0);
        const int from = piece.Times() - 1;
        ASSERT_EQ(0, section->CalculateTemperatures(piece.stock));
        const std::vector<double> ends = StretchEnds(piece.device, from);
        ASSERT_EQ(c.ends.size(), ends.size());
        for (std::size_t i = 0; i < ends.size(); ++i)
            EXPECT_NEAR(c.ends[i], ends[i], 1e-12);
        // With only the weak templates of 60 or 100 at work, the bar may lose no more than 15
        // degrees on average in the second it takes.
        if (c.active == 0.0 || c.on == 0) {
            EXPECT_GT(piece.Average(), 985.0) << "nothing under the nozzles";
        }
    }

    // Active lengths outside 0 … 1 and a bar thicker than every nozzle item fail the step.
    for (double active : {-0.1, 1.1}) {
        BoxRig rig;
        rig.SetModel(kHtcModelParametric);
        CWaterBoxSection* section = rig.AddSection(1.0, 1.0, 1);
        rig.Nozzle(0.01).SetActiveLength(active);
        Piece piece(0.01, 1000.0);
        EXPECT_EQ(1, section->CalculateTemperatures(piece.stock)) << active;
    }
    // The diameter of 0.5 goes into the layout's slab record while the piece below stays at 0.01.
    // The failure shows that the nozzle item is searched by the layout's diameter, and that the
    // upper bound of an item does not belong to it.
    BoxRig thick(0.5);
    thick.SetModel(kHtcModelParametric);
    CWaterBoxSection* section = thick.AddSection(1.0, 1.0, 1);
    Piece piece(0.01, 1000.0);
    EXPECT_EQ(1, section->CalculateTemperatures(piece.stock)) << "at the DMax of the last nozzle item";
}

TEST(WaterBox, SegmentsAndTheStepOverTheChildren)
{
    BoxRig rig;
    rig.AddSection(1.0, 2.0, 1, 1.0);
    rig.AddSection(0.5, 2.0, 0);
    rig.AddRoller(4.0, 2.0);
    Piece piece(0.01, 1000.0);
    ASSERT_EQ(0, rig.box->RegisterSegments(piece.stock));
    ASSERT_EQ(3u, piece.stock.GetSegments().size());
    EXPECT_EQ(0.5, piece.stock.GetSegments()[1].Length);

    ASSERT_EQ(0, rig.box->CalculateTemperatures(piece.stock));
    // The travel times add up over the children: 1.0 / 2 + 0.5 / 2 + 4.0 / 2 = 2.75 s. The
    // switched-off section takes its time too.
    EXPECT_NEAR(2.75, piece.Time(), 1e-9);

    // Standard model: the entry surface temperature is not taken.
    EXPECT_EQ(0.0, rig.box->GetEntrySurfaceTemperature());
    rig.SetModel(kHtcModelParametric);
    // Called directly, so that the effect of the model shows without a further step: only the
    // parametric model takes over the surface temperature of the piece.
    rig.box->RecordEntrySurfaceTemperature(piece.stock);
    EXPECT_EQ(piece.Surface(), rig.box->GetEntrySurfaceTemperature());

    // A standing section refuses its segment; a failing child stops the step.
    BoxRig standing;
    standing.AddSection(1.0, 0.0, 1);
    standing.AddRoller(4.0, 2.0);
    Piece other(0.01, 1000.0);
    EXPECT_EQ(1, standing.box->RegisterSegments(other.stock));
    // The roller behind the standing section could register, but the box stops at the first child
    // that refuses.
    EXPECT_TRUE(other.stock.GetSegments().empty());
    const int rows = other.Times();
    EXPECT_EQ(1, standing.box->CalculateTemperatures(other.stock));
    // The failing section comes first, so no row may be added to the history, not even by the
    // roller behind it.
    EXPECT_EQ(rows, other.Times());
}

TEST(WaterBox, Validation)
{
    const std::string lowRange = "Water pressure is out of range <0.50-8.00> bar!";
    const std::string highRange = "Water pressure is out of range <6.00-16.00> bar!";
    const std::string nozzle = "Wire rod diameter is greater than diameter of nozzle in some Water box!";
    const std::string speed = "Transport speed must be greater than zero!";
    const std::string water = "Water box temperature must be greater than zero!";
    // The defaults let a case list only the values it is about; the ones left out describe a
    // section with valid water and a technology.
    struct SectionValues {
        int on;
        int mode;
        double pressure;
        double water = 20.0;
        bool technology = true;
    };
    struct Case {
        const char* name;
        int model;
        double tableNozzle;
        double rollerSpeed;
        std::vector<SectionValues> sections;
        std::vector<std::string> messages;
    };
    // The pressure bounds themselves are allowed, and several faulty sections give one message for
    // each check, the first faulty pressure choosing its text. Pressure and water temperature are
    // checked only for switched-on sections, the nozzle also for switched-off ones, and the
    // standard model checks the speed alone. A nozzle exactly as wide as the bar is reported.
    // Where both occur, the speed message comes before the nozzle message.
    const Case cases[] = {
        {"sound at the bounds", 1, 0.02, 2, {{1, 0, 0.5}, {1, 1, 16.0}, {1, 0, 8.0}, {1, 1, 6.0}}, {}},
        {"one pressure message", 1, 0.02, 2, {{1, 0, 0.49}, {1, 1, 16.01}, {1, 0, 9.0}}, {lowRange}},
        {"high pressure", 1, 0.02, 2, {{0, 0, 0.1}, {1, 1, 5.9}}, {highRange}},
        {"water temperature once", 1, 0.02, 2, {{1, 0, 4, 0.0}, {0, 0, 4, -1.0}}, {water}},
        {"nozzle not wider than the bar", 1, 0.01, 2, {{1, 0, 4}, {1, 0, 4}}, {nozzle}},
        {"all off: nozzle and speed only", 1, 0.0, 0, {{0, 0, 0.1, -5.0}, {0, 1, 50.0}}, {speed, nozzle}},
        {"standard model: speed only", 0, 0.0, 0, {{1, 0, 0.1, -5.0}}, {speed}},
        {"sections without technology are skipped", 1, 0.02, 2, {{1, 0, 0.1, 20.0, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRig rig;
        rig.SetModel(c.model);
        rig.Nozzle(0.01).SetNozzleDiameter(c.tableNozzle);
        for (const SectionValues& v : c.sections) {
            // The case's roller speed is used for the section as well, so a speed of 0 is wrong in
            // several children and must still give a single message.
            CWaterBoxSection* section = rig.AddSection(1.0, c.rollerSpeed, v.on);
            CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
            technology.CoolingMode = v.mode;
            (v.mode == 0 ? technology.WaterPressureDSC : technology.WaterPressureQTB) = v.pressure;
            technology.WaterTemperature = v.water;
            // Done last, because the reference above points to the technology that is removed
            // here.
            if (!v.technology)
                section->RemoveCurrentTechnology();
        }
        rig.AddRoller(2.0, c.rollerSpeed);
        CInfoLayoutArray list;
        rig.box->Validate(list);
        // Stops the case on a wrong count, so the loop below does not ask for a message that is
        // not in the list.
        ASSERT_EQ(static_cast<int>(c.messages.size()), list.GetCount());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(c.messages[i], list.GetItem(static_cast<int>(i))->GetMessage());
            EXPECT_EQ(kInfoError, list.GetItem(static_cast<int>(i))->GetKind());
            EXPECT_EQ(rig.box, list.GetItem(static_cast<int>(i))->GetElement());
        }
    }

    // A user's nozzle wider than the bar passes, in a bar layout the message names the bar.
    BoxRig bar(0.3, 1);
    bar.SetModel(kHtcModelParametric);
    CWaterBoxSection* wide = bar.AddSection(1.0, 2.0, 1);
    bar.AddRoller(2.0, 2.0);
    CInfoLayoutArray barList;
    bar.box->Validate(barList);
    ASSERT_EQ(1, barList.GetCount());
    EXPECT_EQ("Bar diameter is greater than diameter of nozzle in some Water box!",
              barList.GetItem(0)->GetMessage());
    wide->GetSectionTechnology()->UserDefinedNozzle = 1;
    wide->GetSectionTechnology()->NozzleDiameter = 0.35;
    // Validate adds to the list it is given, so the second check starts with an empty one.
    CInfoLayoutArray userList;
    bar.box->Validate(userList);
    EXPECT_EQ(0, userList.GetCount());

    // Outside a layout nothing is checked.
    CWaterBox alone;
    // The box has a group but no parent, so the empty list comes from the absent layout and not
    // from an absent group.
    alone.CreateDefaultHtcGroup();
    CInfoLayoutArray none;
    alone.Validate(none);
    EXPECT_EQ(0, none.GetCount());
}

TEST(WaterBox, OlderWaterBoxesKeepDefaultGroups)
{
    BoxRig rig;
    rig.AddSection(1.0, 2.0, 1);
    rig.AddRoller(2.0, 2.0);
    // The parametric model is not the default, so the two reads below show whether the stored
    // model was kept or dropped.
    rig.SetModel(kHtcModelParametric);
    std::string xml = Write(*rig.box);
    CWaterBox current;
    ASSERT_TRUE(Read(current, xml));
    // The two templates are those the rig filled in, for the switched-off section and for the
    // inactive halves.
    EXPECT_EQ(2, current.GetWaterBoxGroup()->GetItemCount());
    EXPECT_EQ(kHtcModelParametric, current.GetModel());

    const std::size_t at = xml.find("ObjectSchema=\"2\"");
    ASSERT_NE(std::string::npos, at) << xml;
    // Only the first match is changed, which has to be the box's own schema; the sections have
    // schema 1. The length 16 covers the name, the equals sign and the quoted digit.
    xml.replace(at, 16, "ObjectSchema=\"1\"");
    CWaterBox older;
    ASSERT_TRUE(Read(older, xml));
    EXPECT_EQ(1, older.GetHtcGroupCount());
    EXPECT_EQ(0, older.GetWaterBoxGroup()->GetItemCount()) << "filled from the standard file later";
    // The file still says parametric, but under schema 1 the stored group is passed over, and the
    // box falls back to the standard model with an empty group.
    EXPECT_EQ(kHtcModelStandard, older.GetModel());
}

TEST(WaterBox, EditorsRunTheRegisteredDialogs)
{
    BoxRig rig;
    CWaterBoxSection* section = rig.AddSection(1.0, 2.0, 1);
    rig.AddRoller(2.0, 2.0);
    CWaterBox& box = *rig.box;
    // The written XML serves as a snapshot, compared at the end to show that none of the calls
    // changed the box or its children.
    const std::string before = Write(box);
    using devices::EditorKind;
    // The calls are wrapped so that WithEditor can run them while its dialog is in place.
    auto layout = [&] { return box.EditLayoutParameters(); };
    auto technology = [&] { return box.EditTechnologyParameters(); };
    auto htc = [&] { return box.EditHtcGroup(); };
    auto sectionLayout = [&] { return section->EditLayoutParameters(); };
    EXPECT_EQ(7, WithEditor(box, EditorKind::Layout, AnswerFor(box, 7), layout));
    EXPECT_EQ(7, WithEditor(box, EditorKind::Technology, AnswerFor(box, 7), technology));
    EXPECT_EQ(1, WithEditor(box, EditorKind::HeatTransfer, AnswerFor(box, 1), htc));
    EXPECT_EQ(7, WithEditor(*section, EditorKind::Layout, AnswerFor(*section, 7), sectionLayout));
    // Without dialogs nothing opens and nothing changes.
    EXPECT_EQ(2, WithEditor(box, EditorKind::Layout, {}, layout));
    EXPECT_EQ(2, WithEditor(box, EditorKind::Technology, {}, technology));
    // Without a dialog the heat transfer editor answers 0, while the layout and technology editors
    // answer 2.
    EXPECT_EQ(0, WithEditor(box, EditorKind::HeatTransfer, {}, htc));
    EXPECT_EQ(2, WithEditor(*section, EditorKind::Layout, {}, sectionLayout));
    EXPECT_EQ(1, section->EditTechnologyParameters()) << "a section has no technology dialog of its own";
    EXPECT_EQ(before, Write(box));
}

// With the shipped templates of a wire-rod line: under the water the surface falls below the core,
// and on the roller after the box the core heats the surface again.
TEST(WaterBox, QuenchedSurfaceReheatsAfterTheBox)
{
    // The shipped templates lie beside the tests, so the path goes two folders up from the test
    // data and then down into the data folder.
    const std::filesystem::path folder =
        std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "HTT_Defaults";
    BoxRig rig(0.012);
    // Three sections of 1.0 m at 10 m/s keep the bar under water for 0.3 s, and the 20 m roller
    // adds 2.0 s, which gives the 2.3 s checked at the end.
    for (int i = 0; i < 3; ++i) {
        CWaterBoxSection* section = rig.AddSection(1.0, 10.0, 1, 1.0);
        // Loading replaces the round numbers that AddSection filled in. The assertion ends the
        // test if the file cannot be read, as the temperatures below would then mean nothing.
        ASSERT_TRUE(
            section->GetCurrentHtcGroup()->LoadFromFile((folder / "Water box standard_WIRE.htc").string()));
    }
    CWaterBoxRoller* roller = rig.AddRoller(20.0, 10.0);
    ASSERT_TRUE(
        roller->GetCurrentHtcGroup()->LoadFromFile((folder / "Roller after Water box_WIRE.htc").string()));

    Piece piece(0.012, 1050.0);
    ASSERT_EQ(0, rig.box->RegisterSegments(piece.stock));
    ASSERT_EQ(0, rig.box->CalculateTemperatures(piece.stock));
    const CMeasuringDevice& device = piece.device;
    // The end of the water: the last row at or before 0.3 s.
    int quenched = 0;
    // The small tolerance accepts a row at 0.3 s whose time was rounded slightly upwards. The
    // check of the count ends the search at the last row.
    while (quenched + 1 < device.GetTimeCount() && device.GetTime(quenched + 1) <= 0.3 + 1e-9)
        ++quenched;
    EXPECT_LT(device.GetSurfaceTemperature(quenched) + 50.0, device.GetCoreTemperature(quenched));
    // Compares the surface at the end of the roller with the surface at the end of the water. Heat
    // from the core must have raised it by more than 20 degrees, although the bar as a whole has
    // only lost heat.
    EXPECT_GT(piece.Surface(), device.GetSurfaceTemperature(quenched) + 20.0) << "the surface reheats";
    EXPECT_LT(piece.Average(), 1050.0);
    EXPECT_NEAR(2.3, piece.Time(), 1e-9);
}
