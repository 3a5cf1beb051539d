// The coiler: its technology's XML through every schema, the coil and cooling validation, and the
// thermal step by finish temperature and by intervals.

#include "EndingTestSupport.h"

#include "devices/line/Coiler.h"

#include "model/InfoLayout.h"
#include "thermal/MeasuringDevice.h"

using namespace endtest;

namespace {

std::vector<int> Errors(CLayoutElement& element)
{
    return ValidationErrors(element, {655, 656, 648, 645, 685, 989, 693, 991, 992});
}

// An interval of the time, switch and a constant template.
std::unique_ptr<CTimeConditionOfHTTEx> Interval(double time, bool enabled, double alpha = 10.0)
{
    auto interval = std::make_unique<CTimeConditionOfHTTEx>();
    interval->SetTime(time);
    interval->SetEnabled(enabled);
    FillGroup(*interval->GetGroup(), {{alpha, 30.0, 0.0}});
    return interval;
}

// A coiler with one technology and a still-air group.
struct SCoiler {
    CCoiler coiler;
    CCoilerTechnology* technology = nullptr;
    SCoiler()
    {
        technology = static_cast<CCoilerTechnology*>(coiler.CreateDefaultTechnology());
        FillGroup(*coiler.CreateDefaultHtcGroup(), {{10.0, 30.0, 0.0}});
        technology->CoilHeight = 1.5;
    }
};

TEST(CoilerTest, NewCoilerAndTechnology)
{
    SCoiler c;
    EXPECT_EQ("Coiler", c.coiler.GetTypeName());
    EXPECT_EQ("Coiler", c.coiler.GetHtcName());
    EXPECT_EQ("Coiler", c.coiler.GetName());
    EXPECT_EQ(3, c.coiler.GetObjectSchema());
    EXPECT_EQ(-1, c.coiler.GetId());
    EXPECT_EQ(-1, c.coiler.GetLink());
    EXPECT_EQ(GetCoupledColour(), c.coiler.GetMasterColor());
    EXPECT_FALSE(c.coiler.IsSelectable());
    EXPECT_FALSE(c.coiler.CanBeDeleted());
    EXPECT_TRUE(c.coiler.IsOfKind(ElementKind::Coiler));
    EXPECT_TRUE(c.coiler.IsOfKind(ElementKind::EndingDevice));
    EXPECT_EQ("CoilerTechnology", c.technology->GetTypeName());
    EXPECT_EQ(6, c.technology->GetObjectSchema());
    EXPECT_EQ(1, c.technology->GetContiSwitch());
    EXPECT_EQ(200.0, c.technology->CoolingTempFinish);
    EXPECT_EQ(1, c.technology->RbCoilDimAndTight);

    // A new technology takes the drum's diameters as the coil's.
    c.coiler.SetInnerDiameter(0.7);
    c.coiler.SetOuterDiameter(1.3);
    auto* second = static_cast<CCoilerTechnology*>(c.coiler.CreateDefaultTechnology());
    EXPECT_EQ(0.7, second->CoilerInnerDiameter);
    EXPECT_EQ(1.3, second->CoilerOuterDiameter);
    EXPECT_EQ(1, c.coiler.GetCurrentTechnologyIndex());
    c.coiler.InitSymbolSize();
    EXPECT_EQ(50, c.coiler.GetLeftMargin());
    EXPECT_EQ(66, c.coiler.GetTopMargin());
    EXPECT_EQ(50, c.coiler.GetBottomMargin());
}

TEST(CoilerTest, TechnologyValuesByTheSchemaTheyWereWrittenWith)
{
    const std::string v1 = "<CoilHeight>1.2</CoilHeight>";
    const std::string v2 =
        "<CoilerInnerDiameter>0.6</CoilerInnerDiameter><CoilerOuterDiameter>1.4</CoilerOuterDiameter>";
    const std::string v3 = "<CoilerDensity>0.3</CoilerDensity><CoolingTimeCondition>1</CoolingTimeCondition>";
    const std::string v4 = "<CoolingTempFinish>150</CoolingTempFinish>";
    const std::string v5 = "<CheckNoLimits>1</CheckNoLimits><RbCoilDimAndTight>0</RbCoilDimAndTight>";
    const std::string v6 =
        "<HttTimeConditions ObjectSchema='0'><TimeConditionOfHTT ObjectSchema='0'><Enabled>1"
        "</Enabled><Time>60</Time></TimeConditionOfHTT></HttTimeConditions>";
    const std::string all = v1 + v2 + v3 + v4 + v5 + v6;
    struct Case {
        const char* what;
        int schema;
        std::string body;
        bool loads;
        double height;
        double inner;
        double density;
        int byIntervals;
        double finish;
        int noLimits;
        int intervals;
    };
    const Case cases[] = {
        {"schema 0: base values only", 0, "", true, 0, 0.5, 0.1, 0, 200, 0, 0},
        {"schema 1", 1, v1, true, 1.2, 0.5, 0.1, 0, 200, 0, 0},
        {"schema 2, delta 0", 2, v1 + v2 + "<CoilerDelta>0</CoilerDelta>", true, 1.2, 0.6, 0.1, 0, 200, 0, 0},
        {"schema 2, delta 0.4", 2, v1 + v2 + "<CoilerDelta>0.4</CoilerDelta>", true, 1.2, 0.6, 0.4, 0, 200, 0,
         0},
        {"schema 3", 3, v1 + v2 + v3, true, 1.2, 0.6, 0.3, 1, 200, 0, 0},
        {"schema 4", 4, v1 + v2 + v3 + v4, true, 1.2, 0.6, 0.3, 1, 150, 0, 0},
        {"schema 5", 5, v1 + v2 + v3 + v4 + v5, true, 1.2, 0.6, 0.3, 1, 150, 1, 0},
        {"schema 6, delta ignored", 6, all + "<CoilerDelta>0.9</CoilerDelta>", true, 1.2, 0.6, 0.3, 1, 150, 1,
         1},
        {"schema 1 without height", 1, "", false, 0, 0.5, 0, 0, 200, 0, 0},
        {"schema 3 without density", 3, v1 + v2, false, 0, 0.5, 0, 0, 200, 0, 0},
        {"schema 5 without the switches", 5, v1 + v2 + v3 + v4, false, 0, 0.5, 0, 0, 200, 0, 0},
        {"schema 6 without intervals", 6, v1 + v2 + v3 + v4 + v5, false, 0, 0.5, 0, 0, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCoilerTechnology technology;
        ASSERT_EQ(c.loads,
                  ReadTechnologyXml(technology, TechnologyXml("CoilerTechnology", c.body), c.schema));
        EXPECT_EQ(c.height, technology.CoilHeight);
        EXPECT_EQ(c.inner, technology.CoilerInnerDiameter);
        EXPECT_EQ(c.density, technology.CoilerDensity);
        EXPECT_EQ(c.byIntervals, technology.CoolingTimeCondition);
        EXPECT_EQ(c.finish, technology.CoolingTempFinish);
        EXPECT_EQ(c.noLimits, technology.CheckNoLimits);
        EXPECT_EQ(c.intervals, technology.TimeConditions.GetCount());
        EXPECT_EQ(c.loads ? "T" : "", technology.GetName());
    }
}

TEST(CoilerTest, TechnologyWritesEveryValueAndRoundTrips)
{
    CCoilerTechnology technology;
    technology.CoilHeight = 1.6;
    technology.CoilerDensity = 0.25;
    technology.CoolingTimeCondition = 1;
    technology.CheckNoLimits = 1;
    technology.TimeConditions.Add(Interval(120.0, true));
    technology.TimeConditions.Add(Interval(30.0, false, 50.0));
    technology.SetName("Wire 5.5");
    const std::string xml = WriteTechnology(technology);
    EXPECT_NE(
        std::string::npos,
        xml.find("<CoilerTechnology><CoilHeight>1.600000000000000e+000</CoilHeight><CoilerInnerDiameter>"
                 "5.000000000000000e-001</CoilerInnerDiameter><CoilerOuterDiameter>1.500000000000000e+000"
                 "</CoilerOuterDiameter><CoilerDensity>2.500000000000000e-001</CoilerDensity>"
                 "<CoolingTimeCondition>1</CoolingTimeCondition><CoolingTempFinish>2.000000000000000e+002"
                 "</CoolingTempFinish><CheckNoLimits>1</CheckNoLimits><RbCoilDimAndTight>1"
                 "</RbCoilDimAndTight><HttTimeConditions"))
        << xml;
    EXPECT_LT(xml.find("</HttTimeConditions>"), xml.find("<Name>Wire 5.5</Name>"));
    EXPECT_EQ(std::string::npos, xml.find("CoilerDelta"));

    // Read back, the technology writes the same text and equals a second reading of it (groups
    // that were read remember the schema they were read with, so a new one never equals them).
    CCoilerTechnology read;
    ASSERT_TRUE(ReadTechnologyXml(read, xml, 6));
    EXPECT_EQ(xml, WriteTechnology(read));
    CCoilerTechnology again;
    ASSERT_TRUE(ReadTechnologyXml(again, WriteTechnology(read), 6));
    EXPECT_TRUE(again.IsEqual(read));
    EXPECT_EQ(2, read.TimeConditions.GetCount());

    // Copies are deep and every value takes part in the comparison.
    CCoilerTechnology copy(technology);
    EXPECT_TRUE(copy.IsEqual(technology));
    copy.TimeConditions.GetCondition(1)->SetTime(31.0);
    EXPECT_FALSE(copy.IsEqual(technology));
    EXPECT_EQ(30.0, technology.TimeConditions.GetCondition(1)->GetTime());
    copy = technology;
    copy.RbCoilDimAndTight = 0;
    EXPECT_FALSE(copy.IsEqual(technology));
}

TEST(CoilerTest, DrumDiametersFromSchemaOne)
{
    const auto xml = [](int schema, const std::string& diameters) {
        return "<Coiler Name='x' ObjectSchema='" + std::to_string(schema) + "'><CoilerLayoutVariables>" +
               diameters + "<Symbol>0</Symbol><SymbolSize>1</SymbolSize></CoilerLayoutVariables></Coiler>";
    };
    CCoiler old;
    ASSERT_TRUE(ReadElement(old, xml(0, "")));
    EXPECT_EQ(0.5, old.GetInnerDiameter());
    EXPECT_EQ(1.5, old.GetOuterDiameter());
    CCoiler missing;
    EXPECT_FALSE(ReadElement(missing, xml(1, "<InnerDiameter>0.6</InnerDiameter>")));
    CCoiler both;
    ASSERT_TRUE(
        ReadElement(both, xml(1, "<InnerDiameter>0.6</InnerDiameter><OuterDiameter>1.2</OuterDiameter>")));
    EXPECT_EQ(0.6, both.GetInnerDiameter());
    EXPECT_EQ(1.2, both.GetOuterDiameter());
    CCoiler other(both);
    EXPECT_TRUE(other.IsEqual(both));
    other.SetOuterDiameter(1.2 * (1 + 1e-9));
    EXPECT_FALSE(other.IsEqual(both));
}

TEST(CoilerTest, Validation)
{
    struct Case {
        const char* what;
        std::function<void(CCoilerTechnology&)> change;
        std::vector<int> errors;
    };
    const Case cases[] = {
        {"coil on the drum's diameters", [](CCoilerTechnology&) {}, {}},
        {"coil inside the drum", [](CCoilerTechnology& t) { t.CoilerInnerDiameter = 0.4999; }, {655}},
        {"coil beyond the drum", [](CCoilerTechnology& t) { t.CoilerOuterDiameter = 1.5001; }, {656}},
        {"no coil diameters",
         [](CCoilerTechnology& t) { t.CoilerInnerDiameter = t.CoilerOuterDiameter = 0; },
         {655, 656, 645}},
        {"no height", [](CCoilerTechnology& t) { t.CoilHeight = 0; }, {648}},
        {"outer not above inner",
         [](CCoilerTechnology& t) {
             t.CoilerInnerDiameter = 1.0;
             t.CoilerOuterDiameter = 1.0;
         },
         {645}},
        {"density without limits", [](CCoilerTechnology& t) { t.CheckNoLimits = 1; }, {685}},
        {"density given",
         [](CCoilerTechnology& t) {
             t.CheckNoLimits = 1;
             t.CoilerDensity = 0.4;
         },
         {}},
        {"finish temperature 0", [](CCoilerTechnology& t) { t.CoolingTempFinish = 0; }, {693}},
        {"negative finish temperature", [](CCoilerTechnology& t) { t.CoolingTempFinish = -1; }, {989, 693}},
        {"finish at the ambient", [](CCoilerTechnology& t) { t.CoolingTempFinish = 30; }, {}},
        {"no interval", [](CCoilerTechnology& t) { t.CoolingTimeCondition = 1; }, {992}},
        {"only disabled intervals",
         [](CCoilerTechnology& t) {
             t.CoolingTimeCondition = 1;
             t.TimeConditions.Add(Interval(-5, false));
         },
         {992}},
        {"intervals of no time",
         [](CCoilerTechnology& t) {
             t.CoolingTimeCondition = 1;
             t.TimeConditions.Add(Interval(0, true));
             t.TimeConditions.Add(Interval(60, true));
             t.TimeConditions.Add(Interval(-1, true));
         },
         {991, 991}},
        {"a negative finish temperature is not looked at while cooling by intervals",
         [](CCoilerTechnology& t) {
             t.CoolingTimeCondition = 1;
             t.CoolingTempFinish = -1;
             t.TimeConditions.Add(Interval(60, true));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCoiler coiler;
        c.change(*coiler.technology);
        EXPECT_EQ(c.errors, Errors(coiler.coiler));
    }
    // A coiler without group or without technology reports nothing it cannot check.
    CCoiler bare;
    EXPECT_EQ(std::vector<int>{}, Errors(bare));
    bare.CreateDefaultTechnology();
    static_cast<CCoilerTechnology*>(bare.GetCurrentTechnology())->CoilHeight = 1;
    EXPECT_EQ(std::vector<int>{}, Errors(bare));
}

TEST(CoilerTest, ThermalStepCoolsDownToTheFinishTemperature)
{
    SCoiler c;
    c.technology->CoolingTempFinish = 500.0;
    SRod rod(900.0);
    ASSERT_EQ(0, c.coiler.CalculateTemperatures(rod.stock));
    EXPECT_LT(rod.device.GetLastAverageTemperature(), 505.0);
    EXPECT_GT(rod.device.GetLastAverageTemperature(), 450.0);
    // The standing segment: the group's table, no rolling, no speed.
    EXPECT_EQ(10.0, rod.stock.Segment.HtcTable.alfa[0]);
    EXPECT_EQ(30.0, rod.stock.Segment.HtcTable.ambientTemperature);
    EXPECT_EQ(0.0, rod.stock.Segment.Speed);
    EXPECT_EQ(0.0, rod.stock.Segment.RollRadius);
    EXPECT_EQ(kSegmentModeNone, rod.stock.Segment.Mode);
    EXPECT_EQ(rod.stock.Segment.ExitRadius, rod.stock.Segment.EntryRadius);
}

TEST(CoilerTest, ThermalStepCoolsThroughTheEnabledIntervals)
{
    SCoiler c;
    c.technology->CoolingTimeCondition = 1;
    c.technology->TimeConditions.Add(Interval(20.0, true, 10.0));
    c.technology->TimeConditions.Add(Interval(500.0, false));
    c.technology->TimeConditions.Add(Interval(40.0, true, 80.0));
    SRod rod(900.0);
    const double t0 = rod.device.GetLastTime();
    ASSERT_EQ(0, c.coiler.CalculateTemperatures(rod.stock));
    EXPECT_NEAR(60.0, rod.device.GetLastTime() - t0, 1e-9);
    // The last interval's own template is the segment's.
    EXPECT_EQ(80.0, rod.stock.Segment.HtcTable.alfa[0]);
    EXPECT_LT(rod.device.GetLastAverageTemperature(), 900.0);
}

TEST(CoilerTest, ThermalStepFailures)
{
    struct Case {
        const char* what;
        std::function<void(SCoiler&, SRod&)> change;
    };
    const Case cases[] = {
        {"no measuring device", [](SCoiler&, SRod& r) { r.stock.SetMeasuringDevice(nullptr); }},
        {"no technology", [](SCoiler& c, SRod&) { c.coiler.RemoveCurrentTechnology(); }},
        {"a group without templates", [](SCoiler& c, SRod&) { c.coiler.GetCurrentHtcGroup()->RemoveAll(); }},
        {"a group of the wrong class",
         [](SCoiler& c, SRod&) {
             c.coiler.AddHtcGroup(std::make_unique<CHtcGroup>());
             c.coiler.SetCurrentHtcGroup(1);
         }},
        {"a negative finish temperature", [](SCoiler& c, SRod&) { c.technology->CoolingTempFinish = -1; }},
        {"an enabled interval of no time",
         [](SCoiler& c, SRod&) {
             c.technology->CoolingTimeCondition = 1;
             c.technology->TimeConditions.Add(Interval(0.0, true));
         }},
        {"an empty slot in the intervals",
         [](SCoiler& c, SRod&) {
             c.technology->CoolingTimeCondition = 1;
             c.technology->TimeConditions.Add(nullptr);
         }},
        {"an interval without templates",
         [](SCoiler& c, SRod&) {
             c.technology->CoolingTimeCondition = 1;
             c.technology->TimeConditions.Add(Interval(10.0, true));
             c.technology->TimeConditions.GetCondition(0)->GetGroup()->RemoveAll();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCoiler coiler;
        SRod rod;
        c.change(coiler, rod);
        EXPECT_EQ(1, coiler.coiler.CalculateTemperatures(rod.stock));
    }
}

} // namespace
