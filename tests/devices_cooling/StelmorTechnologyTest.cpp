// The technologies of the roller conveyor and its sections: defaults, the file form with its older
// schemas, the arrays of covers and fans, and comparison.

#include "CoolingTestSupport.h"

#include "devices/cooling/StelmorTechnology.h"

#include <gtest/gtest.h>

using namespace cooling_test;

namespace {

const char* const kSection = "STELMORSectionTechnology";

std::string Counts(int covers, int intensities, int velocities)
{
    return "<CoverSwitchArrCount>" + std::to_string(covers) +
           "</CoverSwitchArrCount><FansIntensityArrCount>" + std::to_string(intensities) +
           "</FansIntensityArrCount><FansVelocityArrCount>" + std::to_string(velocities) +
           "</FansVelocityArrCount>";
}

} // namespace

TEST(StelmorTechnology, DefaultsAndTypeNames)
{
    CStelmorTechnology conveyor;
    EXPECT_EQ("STELMORTechnology", conveyor.GetTypeName());
    EXPECT_EQ(1, conveyor.GetObjectSchema());
    EXPECT_EQ(0, conveyor.GetContiSwitch());
    EXPECT_EQ(0, conveyor.GetAirCooling());
    EXPECT_EQ(1.0, conveyor.GetLoopDiameter());

    CStelmorSectionTechnology section;
    EXPECT_EQ(kSection, section.GetTypeName());
    EXPECT_EQ(3, section.GetObjectSchema());
    EXPECT_EQ(0, section.GetContiSwitch());
    EXPECT_EQ(0.5, section.GetSpeed());
    EXPECT_EQ(0.0, section.GetSpeedChange());
    EXPECT_EQ(0, section.GetCoverCount());
    EXPECT_EQ(0, section.GetFanIntensityCount());
    EXPECT_TRUE(section.IsOfKind(TechnologyKind::StelmorSectionTechnology));
    double speed = 0.0;
    EXPECT_TRUE(section.GetDoubleValue("StSectSpeed", speed));
    EXPECT_EQ(0.5, speed);
    EXPECT_TRUE(section.SetDoubleValue("StSectSpeed", 1.25));
    EXPECT_EQ(1.25, section.GetSpeed());
    EXPECT_FALSE(section.GetDoubleValue("RollerSpeed", speed));
}

TEST(StelmorTechnology, TwoCoversAndThreeFansAreWrittenNumbered)
{
    CStelmorSectionTechnology technology;
    technology.SetContiSwitch(1);
    const int covers[] = {1, 0};
    const double intensities[] = {10, 20, 30};
    const double velocities[] = {4, 5, 6};
    technology.SetCoverCount(2, covers);
    technology.SetFanIntensityCount(3, intensities);
    technology.SetFanVelocityCount(3, velocities);
    technology.SetSpeed(0.75);
    technology.SetSpeedChange(5.0);

    const std::string xml = WriteTechnology(technology);
    EXPECT_NE(std::string::npos, xml.find("<ContiSwitch>0</ContiSwitch>"))
        << "saved technologies are uncoupled";
    EXPECT_EQ(0, technology.GetContiSwitch());
    EXPECT_NE(std::string::npos,
              xml.find(Counts(2, 3, 3) + "<Covers><CoverSwitch1>1</CoverSwitch1>"
                                         "<CoverSwitch2>0</CoverSwitch2></Covers>"
                                         "<Fans><FanIntensity1>1.000000000000000e+001"
                                         "</FanIntensity1><FanIntensity2>2.000000000000000e+001"
                                         "</FanIntensity2><FanIntensity3>3.000000000000000e+001"
                                         "</FanIntensity3><FanVelocity1>4.000000000000000e+000"
                                         "</FanVelocity1><FanVelocity2>5.000000000000000e+000"
                                         "</FanVelocity2><FanVelocity3>6.000000000000000e+000"
                                         "</FanVelocity3></Fans><StSectSpeed>7.500000000000000e-001"
                                         "</StSectSpeed><ProcentoBeforeSpeed>5.000000000000000e+000"
                                         "</ProcentoBeforeSpeed>"))
        << xml;

    CStelmorSectionTechnology read;
    ASSERT_TRUE(ReadTechnology(read, xml));
    EXPECT_EQ(2, read.GetCoverCount());
    EXPECT_EQ(1, read.GetCoverSwitch(0));
    EXPECT_EQ(30.0, read.GetFanIntensity(2));
    EXPECT_EQ(6.0, read.GetFanVelocity(2));
    EXPECT_EQ(5.0, read.GetSpeedChange());
    EXPECT_EQ(xml, WriteTechnology(read));
}

// The speed change was stored as the ratio to the previous section until schema 3; files of schema
// 0 do not store it at all, so there is nothing to convert.
TEST(StelmorTechnology, SpeedChangeBySchema)
{
    struct Case {
        int schema;
        const char* stored; // null: no element
        double expected;
    };
    const Case cases[] = {{0, nullptr, 0.0}, {0, "105", 0.0}, {1, "105", 5.0},
                          {2, "105", 5.0},   {2, "95", -5.0}, {3, "105", 105.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "schema " << c.schema << " stored " << (c.stored ? c.stored : "none"));
        std::string body = Counts(0, 0, 0) + "<StSectSpeed>1.5</StSectSpeed>";
        if (c.stored)
            body += std::string("<ProcentoBeforeSpeed>") + c.stored + "</ProcentoBeforeSpeed>";
        CStelmorSectionTechnology technology;
        ASSERT_TRUE(ReadTechnology(technology, TechnologyXml(kSection, c.schema, body)));
        EXPECT_EQ(c.expected, technology.GetSpeedChange());
        EXPECT_EQ(1.5, technology.GetSpeed());
        EXPECT_EQ(0, technology.GetContiSwitch());
    }
    CStelmorSectionTechnology missing;
    EXPECT_FALSE(ReadTechnology(
        missing, TechnologyXml(kSection, 1, Counts(0, 0, 0) + "<StSectSpeed>1</StSectSpeed>")));
}

TEST(StelmorTechnology, OlderSchemasAndMissingValues)
{
    struct Case {
        const char* name;
        int schema;
        std::string body;
        bool loads;
    };
    const std::string speed = "<StSectSpeed>1</StSectSpeed><ProcentoBeforeSpeed>100</ProcentoBeforeSpeed>";
    const Case cases[] = {
        // Before schema 2 every cover and fan takes the first unnumbered value.
        {"unnumbered", 1,
         Counts(3, 2, 2) +
             "<Covers><CoverSwitch>1</CoverSwitch><CoverSwitch>0</CoverSwitch></Covers>"
             "<Fans><FanIntensity>40</FanIntensity><FanVelocity>7</FanVelocity></Fans>" +
             speed,
         true},
        {"numbered value missing", 2,
         Counts(2, 0, 0) + "<Covers><CoverSwitch1>1</CoverSwitch1></Covers>" + speed, false},
        {"unnumbered value missing", 1, Counts(0, 1, 0) + "<Fans><FanVelocity>7</FanVelocity></Fans>" + speed,
         false},
        {"count missing", 2, "<CoverSwitchArrCount>0</CoverSwitchArrCount>" + speed, false},
        {"speed missing", 2, Counts(0, 0, 0) + "<ProcentoBeforeSpeed>100</ProcentoBeforeSpeed>", false},
        // A technology without the arrays' elements keeps zeros.
        {"no array elements", 2, Counts(1, 1, 1) + speed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStelmorSectionTechnology technology;
        EXPECT_EQ(c.loads, ReadTechnology(technology, TechnologyXml(kSection, c.schema, c.body)));
    }

    CStelmorSectionTechnology unnumbered;
    ASSERT_TRUE(ReadTechnology(unnumbered, TechnologyXml(kSection, 1, cases[0].body)));
    EXPECT_EQ(3, unnumbered.GetCoverCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1, unnumbered.GetCoverSwitch(i));
    EXPECT_EQ(40.0, unnumbered.GetFanIntensity(1));
    EXPECT_EQ(7.0, unnumbered.GetFanVelocity(1));
    EXPECT_EQ(0.0, unnumbered.GetSpeedChange());
}

TEST(StelmorTechnology, ConveyorLoopDiameterBySchema)
{
    CStelmorTechnology old;
    ASSERT_TRUE(
        ReadTechnology(old, TechnologyXml("STELMORTechnology", 0,
                                          "<AirCooling>1</AirCooling><LoopDiameter>1.2</LoopDiameter>")));
    EXPECT_EQ(1.0, old.GetLoopDiameter());
    EXPECT_EQ(1, old.GetAirCooling());

    CStelmorTechnology current;
    ASSERT_TRUE(
        ReadTechnology(current, TechnologyXml("STELMORTechnology", 1,
                                              "<AirCooling>0</AirCooling><LoopDiameter>1.2</LoopDiameter>")));
    EXPECT_EQ(1.2, current.GetLoopDiameter());
    CStelmorTechnology missingDiameter;
    EXPECT_FALSE(
        ReadTechnology(missingDiameter, TechnologyXml("STELMORTechnology", 1, "<AirCooling>0</AirCooling>")));
    CStelmorTechnology missingAir;
    EXPECT_FALSE(ReadTechnology(missingAir, TechnologyXml("STELMORTechnology", 0, "")));

    current.SetContiSwitch(1);
    const std::string xml = WriteTechnology(current);
    EXPECT_NE(std::string::npos,
              xml.find("<ContiSwitch>0</ContiSwitch><TechnologyElements/><AirCooling>0</AirCooling>"
                       "<LoopDiameter>1.200000000000000e+000</LoopDiameter>"))
        << xml;
}

TEST(StelmorTechnology, ArraysIndexingAndItemStates)
{
    CStelmorSectionTechnology technology;
    technology.SetCoverCount(4);
    technology.SetFanIntensityCount(6);
    // Reading beyond the arrays gives an open cover and a fan at rest.
    EXPECT_EQ(0, technology.GetCoverSwitch(7));
    EXPECT_EQ(0.0, technology.GetFanIntensity(7));
    EXPECT_EQ(0.0, technology.GetFanIntensity(-1));
    // Writing beyond them writes nothing.
    EXPECT_FALSE(technology.SetCoverSwitch(4, 1));
    EXPECT_FALSE(technology.SetFanIntensity(6, 50.0));
    EXPECT_FALSE(technology.SetFanVelocity(0, 1.0));
    EXPECT_EQ(4, technology.GetCoverCount());

    ASSERT_TRUE(technology.SetCoverSwitch(0, 1));
    ASSERT_TRUE(technology.SetFanIntensity(1, 0.5));
    ASSERT_TRUE(technology.SetFanIntensity(2, 1.0));
    ASSERT_TRUE(technology.SetFanIntensity(3, 100.0));
    ASSERT_TRUE(technology.SetFanIntensity(0, 100.0));
    const int expected[] = {0, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], technology.GetItemState(i)) << i;

    technology.SetCoverCount(0);
    EXPECT_EQ(0, technology.GetCoverCount());
    technology.ResizeArrays(2, 4);
    EXPECT_EQ(2, technology.GetCoverCount());
    EXPECT_EQ(4, technology.GetFanVelocityCount());
    EXPECT_EQ(100.0, technology.GetFanIntensity(3)) << "resizing keeps the values that fit";
}

TEST(StelmorTechnology, ComparisonIgnoresTheSpeedChange)
{
    CStelmorSectionTechnology a;
    a.SetFanIntensityCount(2);
    a.SetFanIntensity(1, 30.0);
    CStelmorSectionTechnology b(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.SetSpeedChange(7.0);
    EXPECT_TRUE(a.IsEqual(b));
    b.SetFanIntensity(1, 31.0);
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.SetFanVelocityCount(2);
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.SetSpeed(0.6);
    EXPECT_FALSE(a.IsEqual(b));

    CStelmorTechnology c;
    CStelmorTechnology d;
    d.SetLoopDiameter(1.1);
    EXPECT_FALSE(c.IsEqual(d));
    d = c;
    EXPECT_TRUE(c.IsEqual(d));
    EXPECT_FALSE(c.IsEqual(a));
}
