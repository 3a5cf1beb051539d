// The cooling bed: its layout value and technology XML, its fixed name, its validation order and
// its thermal step (shared with the coiler, so only its own path is run here).

#include "EndingTestSupport.h"

#include "devices/line/CoolingBed.h"

#include "thermal/MeasuringDevice.h"

using namespace endtest;

namespace {

std::unique_ptr<CTimeConditionOfHTTEx> Interval(double time, bool enabled)
{
    auto interval = std::make_unique<CTimeConditionOfHTTEx>();
    interval->SetTime(time);
    interval->SetEnabled(enabled);
    FillGroup(*interval->GetGroup(), {{15.0, 30.0, 0.6}});
    return interval;
}

std::string BedXml(int schema, const std::string& variables)
{
    return "<CoolingBed Name='My bed' ObjectSchema='" + std::to_string(schema) +
           "'><CoolingBedLayoutVariables>" + variables +
           "<Symbol>0</Symbol><SymbolSize>1</SymbolSize></CoolingBedLayoutVariables></CoolingBed>";
}

TEST(CoolingBedTest, LayoutValueIsRequiredWhateverTheSchemaAndTheNameIsFixed)
{
    for (int schema : {0, 3}) {
        CLayTable bed;
        EXPECT_FALSE(ReadElement(bed, BedXml(schema, ""))) << schema;
    }
    CLayTable bed;
    ASSERT_TRUE(ReadElement(bed, BedXml(0, "<DistanceOfLayingRots>0.08</DistanceOfLayingRots>")));
    EXPECT_EQ(0.08, bed.GetLayingBarsDistance());
    EXPECT_EQ("Cooling Bed", bed.GetName());
    bed.SetName("Renamed");
    EXPECT_EQ("Cooling Bed", bed.GetName());

    CLayTable fresh;
    EXPECT_EQ(0.05, fresh.GetLayingBarsDistance());
    EXPECT_EQ("CoolingBed", fresh.GetTypeName());
    EXPECT_EQ("Cooling bed", fresh.GetHtcName());
    const std::string xml = WriteElement(fresh);
    EXPECT_NE(std::string::npos,
              xml.find("<CoolingBedLayoutVariables><DistanceOfLayingRots>5.000000000000000e-002"
                       "</DistanceOfLayingRots><Id>-1</Id>"))
        << xml;
    CLayTable read;
    ASSERT_TRUE(ReadElement(read, xml));
    EXPECT_TRUE(read.IsEqual(fresh));
    read.SetLayingBarsDistance(0.06);
    EXPECT_FALSE(read.IsEqual(fresh));
}

TEST(CoolingBedTest, TechnologyBySchema)
{
    const std::string v1 =
        "<CoolingTimeCondition>1</CoolingTimeCondition><CoolingTempFinish>250</CoolingTempFinish>";
    const std::string v2 =
        "<HttTimeConditions ObjectSchema='0'><TimeConditionOfHTT ObjectSchema='0'><Enabled>0"
        "</Enabled><Time>60</Time></TimeConditionOfHTT></HttTimeConditions>";
    struct Case {
        int schema;
        std::string body;
        bool loads;
        int byIntervals;
        double finish;
        int intervals;
    };
    const Case cases[] = {
        {0, v1 + v2, true, 0, 200, 0}, {1, v1, true, 1, 250, 0},  {2, v1 + v2, true, 1, 250, 1},
        {1, "", false, 0, 200, 0},     {2, v1, false, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.schema) + c.body);
        CLayTableTechnology technology;
        EXPECT_EQ(c.loads,
                  ReadTechnologyXml(technology, TechnologyXml("CoolingBedTechnology", c.body), c.schema));
        EXPECT_EQ(c.byIntervals, technology.CoolingTimeCondition);
        EXPECT_EQ(c.finish, technology.CoolingTempFinish);
        EXPECT_EQ(c.intervals, technology.TimeConditions.GetCount());
    }

    CLayTableTechnology technology;
    EXPECT_EQ("CoolingBedTechnology", technology.GetTypeName());
    EXPECT_EQ(2, technology.GetObjectSchema());
    technology.CoolingTimeCondition = 1;
    technology.TimeConditions.Add(Interval(30.0, true));
    const std::string xml = WriteTechnology(technology);
    EXPECT_NE(std::string::npos,
              xml.find("<CoolingBedTechnology><CoolingTimeCondition>1</CoolingTimeCondition>"
                       "<CoolingTempFinish>2.000000000000000e+002</CoolingTempFinish>"
                       "<HttTimeConditions"))
        << xml;
    CLayTableTechnology read;
    ASSERT_TRUE(ReadTechnologyXml(read, xml, 2));
    EXPECT_EQ(xml, WriteTechnology(read));
    CLayTableTechnology copy(read);
    EXPECT_TRUE(copy.IsEqual(read));
    copy.CoolingTempFinish = 201;
    EXPECT_FALSE(copy.IsEqual(read));
}

TEST(CoolingBedTest, ValidationReportsTheIntervalCountFirst)
{
    struct Case {
        const char* what;
        int byIntervals;
        double finish;
        std::vector<std::pair<double, bool>> intervals;
        std::vector<int> errors;
    };
    const Case cases[] = {
        {"finish temperature", 0, 200, {}, {}},
        {"finish below the ambient", 0, 20, {}, {693}},
        {"negative finish", 0, -1, {}, {989, 693}},
        {"no enabled interval of no time", 1, 200, {{0, false}}, {992}},
        {"intervals", 1, 200, {{60, true}, {0, true}}, {991}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayTable bed;
        auto* technology = static_cast<CLayTableTechnology*>(bed.CreateDefaultTechnology());
        FillGroup(*bed.CreateDefaultHtcGroup(), {{15.0, 30.0, 0.6}});
        technology->CoolingTimeCondition = c.byIntervals;
        technology->CoolingTempFinish = c.finish;
        for (const auto& [time, enabled] : c.intervals)
            technology->TimeConditions.Add(Interval(time, enabled));
        EXPECT_EQ(c.errors, ValidationErrors(bed, {989, 693, 991, 992}));
    }
}

TEST(CoolingBedTest, ThermalStepCoolsBarsDownToTheFinishTemperature)
{
    CLayTable bed;
    auto* technology = static_cast<CLayTableTechnology*>(bed.CreateDefaultTechnology());
    FillGroup(*bed.CreateDefaultHtcGroup(), {{15.0, 30.0, 0.6}});
    technology->CoolingTempFinish = 300.0;
    SRod bar(950.0, 0.02);
    ASSERT_EQ(0, bed.CalculateTemperatures(bar.stock));
    EXPECT_LT(bar.device.GetLastAverageTemperature(), 303.0);
    EXPECT_GT(bar.device.GetLastAverageTemperature(), 250.0);
    // The radiation of the template is folded into the segment's table.
    EXPECT_GT(bar.stock.Segment.HtcTable.alfa[bar.stock.Segment.HtcTable.count - 1], 15.0);

    bed.GetCurrentHtcGroup()->RemoveAll();
    SRod other(950.0, 0.02);
    EXPECT_EQ(1, bed.CalculateTemperatures(other.stock));
}

} // namespace
