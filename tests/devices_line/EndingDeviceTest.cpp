// The ending devices' cooling procedures and link values, on a coiler.

#include "EndingTestSupport.h"

#include "devices/line/Coiler.h"

#include "thermal/MeasuringDevice.h"

#include <cmath>

using namespace endtest;

namespace {

// A rod with a still-air table (10 W/m²K, 30 °C), ready for a standing step.
struct SCoolingRig : SRod {
    CCoiler coiler;
    explicit SCoolingRig(double T0 = 900.0, double R = 0.00275) : SRod(T0, R)
    {
        stock.Segment.HtcTable = stock_test::ConstantHtc(10.0, 30.0);
    }
};

TEST(EndingDeviceCoolingTest, CoolingForATimeTakesOneHundredSteps)
{
    struct Case {
        double t;
        double firstEnd;
        double lastStep;
    };
    // Up to 1 s the 100 steps are equal; above it step k ends at t^(k/100).
    const Case cases[] = {
        {0.5, 0.005, 0.005},
        {1.0, 0.01, 0.01},
        {100.0, 1.0471285480508996, 100.0 - std::pow(100.0, 0.99)},
        {3600.0, std::pow(3600.0, 0.01), 3600.0 - std::pow(3600.0, 0.99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SCoolingRig rig;
        const double t0 = rig.device.GetLastTime();
        const int from = rig.device.GetTimeCount();
        ASSERT_EQ(0, rig.coiler.CoolForTime(rig.stock, c.t));
        const std::vector<double> ends = StepEnds(rig.device, from, 100);
        ASSERT_EQ(100u, ends.size());
        EXPECT_NEAR(c.firstEnd, ends.front() - t0, 1e-12);
        EXPECT_NEAR(c.t, ends.back() - t0, 1e-9 * c.t);
        EXPECT_NEAR(c.lastStep, ends[99] - ends[98], 1e-9 * c.t);
        EXPECT_NEAR(c.lastStep, rig.stock.Segment.Time, 1e-12 * c.t);
        // From the second step on the steps grow (the first one spans e^a from the start).
        for (std::size_t k = 2; k < ends.size(); ++k) {
            const double step = ends[k] - ends[k - 1];
            if (c.t <= 1.0)
                EXPECT_NEAR(c.t / 100, step, 1e-12);
            else
                EXPECT_GT(step, ends[k - 1] - ends[k - 2]);
        }
        // A rod in air cools.
        EXPECT_LT(rig.device.GetLastAverageTemperature(), 900.0);
    }
}

TEST(EndingDeviceCoolingTest, CoolingRefusesNoTimeNegativeTargetsAndAMissingRecorder)
{
    for (double t : {0.0, -5.0, std::nan("")}) {
        SCoolingRig rig;
        const int count = rig.device.GetTimeCount();
        EXPECT_EQ(1, rig.coiler.CoolForTime(rig.stock, t)) << t;
        EXPECT_EQ(count, rig.device.GetTimeCount());
    }
    SCoolingRig rig;
    EXPECT_EQ(1, rig.coiler.CoolToTemperature(rig.stock, -1.0));
    rig.stock.SetMeasuringDevice(nullptr);
    EXPECT_EQ(1, rig.coiler.CoolForTime(rig.stock, 10.0));
    EXPECT_EQ(1, rig.coiler.CoolToTemperature(rig.stock, 400.0));
}

TEST(EndingDeviceCoolingTest, CoolingToATemperatureStopsBelowOnePercentAbove)
{
    // The stepping stops before the first step that starts below 1.01 × 400 = 404 °C.
    SCoolingRig rig;
    ASSERT_EQ(0, rig.coiler.CoolToTemperature(rig.stock, 400.0));
    const int n = rig.device.GetCurveValueCount(kCurveAverage);
    // A thin rod's profile stays flat, so every step records the solver's five sub-steps.
    const int perStep = 5;
    EXPECT_LT(rig.device.GetLastAverageTemperature(), 404.0);
    EXPECT_GE(rig.device.GetCurveValueCount(kCurveAverage), perStep + 1);
    EXPECT_GE(rig.device.GetCurveValue(kCurveAverage, n - perStep - 1), 404.0);
    // The whole cooling lies well inside the 100 hours of the longest one.
    EXPECT_LT(rig.device.GetLastTime(), 360000.0);

    // Already below the threshold: no step, success.
    SCoolingRig cold(403.0);
    const int count = cold.device.GetTimeCount();
    EXPECT_EQ(0, cold.coiler.CoolToTemperature(cold.stock, 400.0));
    EXPECT_EQ(count, cold.device.GetTimeCount());
}

TEST(EndingDeviceCoolingTest, CoolingToZeroRunsTheWholeHundredHours)
{
    // Air at 30 °C never takes the bar below 0 °C: all 100 steps, 360,000 s in all. (A bar of
    // 100 mm: the last steps of more than three hours are far beyond the time constant of a thin
    // rod, for which the stock's steps are not stable.)
    SCoolingRig rig(900.0, 0.05);
    const double t0 = rig.device.GetLastTime();
    const int from = rig.device.GetTimeCount();
    ASSERT_EQ(0, rig.coiler.CoolToTemperature(rig.stock, 0.0));
    const std::vector<double> ends = StepEnds(rig.device, from, 100);
    ASSERT_EQ(100u, ends.size());
    EXPECT_NEAR(std::pow(360000.0, 0.01), ends.front() - t0, 1e-12);
    EXPECT_NEAR(360000.0, ends.back() - t0, 1e-6);
    EXPECT_NEAR(30.0, rig.device.GetLastAverageTemperature(), 0.5);
}

// Layout values with a schema and the keys given.
std::string CoilerXml(int schema, const std::string& variables)
{
    return "<Coiler Name='C' ObjectSchema='" + std::to_string(schema) +
           "'><CoilerLayoutVariables><InnerDiameter>0.6</InnerDiameter><OuterDiameter>1.4</OuterDiameter>" +
           variables + "<Symbol>0</Symbol><SymbolSize>1</SymbolSize></CoilerLayoutVariables></Coiler>";
}

TEST(EndingDeviceXmlTest, LinkValuesByTheSchemaTheDeviceWasWrittenWith)
{
    const std::string all = "<Id>7</Id><Link>3</Link><MasteColor>255</MasteColor>";
    struct Case {
        int schema;
        std::string variables;
        bool loads;
        int id;
        int link;
        COLORREF colour;
    };
    const COLORREF coupled = GetCoupledColour();
    const Case cases[] = {
        {1, all, true, -1, -1, coupled},
        {2, all, true, 7, 3, coupled},
        {3, all, true, 7, 3, 255},
        {2, "<Id>7</Id>", false, -1, -1, coupled},
        {3, "<Id>7</Id><Link>3</Link>", false, -1, -1, coupled},
        {1, "", true, -1, -1, coupled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.schema) + c.variables);
        CCoiler coiler;
        EXPECT_EQ(c.loads, ReadElement(coiler, CoilerXml(c.schema, c.variables)));
        EXPECT_EQ(c.id, coiler.GetId());
        EXPECT_EQ(c.link, coiler.GetLink());
        EXPECT_EQ(c.colour, coiler.GetMasterColor());
    }
}

TEST(EndingDeviceXmlTest, LinkValuesComeFirstAndRoundTrip)
{
    CCoiler coiler;
    coiler.SetId(12);
    coiler.SetLink(4);
    coiler.SetMasterColor(0x123456);
    const std::string xml = WriteElement(coiler);
    EXPECT_NE(std::string::npos,
              xml.find("<CoilerLayoutVariables><InnerDiameter>5.000000000000000e-001</InnerDiameter>"
                       "<OuterDiameter>1.500000000000000e+000</OuterDiameter><Id>12</Id><Link>4</Link>"
                       "<MasteColor>1193046</MasteColor><Symbol>0</Symbol>"))
        << xml;
    EXPECT_NE(std::string::npos, xml.find("<Coiler Name=\"Coiler\" ObjectSchema=\"3\">")) << xml;
    CCoiler read;
    ASSERT_TRUE(ReadElement(read, xml));
    EXPECT_TRUE(read.IsEqual(coiler));
    EXPECT_EQ(xml, WriteElement(read));

    // Each link value takes part in the comparison and the copy.
    for (int field = 0; field < 3; ++field) {
        CCoiler other(coiler);
        EXPECT_TRUE(other.IsEqual(coiler));
        if (field == 0)
            other.SetId(13);
        if (field == 1)
            other.SetLink(5);
        if (field == 2)
            other.SetMasterColor(1);
        EXPECT_FALSE(other.IsEqual(coiler)) << field;
    }
}

} // namespace
