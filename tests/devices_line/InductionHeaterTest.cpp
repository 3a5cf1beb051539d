/*
 * Tests an induction heater, which moves the stock through two stretches: the coil at its own
 * inner speed, then the roller. The heat-transfer group is positional: item 0 serves the heating
 * coil, item 1 the coil when switched off, item 2 the roller. Tests that need a working device add
 * it to a CTestLine, set its values through TechnologyOf and register segments before calculating
 * temperatures. Others check the defaults, the stored schemas, the validation ranges and the speed
 * by continuity.
 */
#include "DeviceTestSupport.h"
#include "tests/common/ModalScript.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/InductionHeater.h"

#include "model/InfoLayout.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

using namespace linetest;

namespace {

// The cast is unchecked, so the element passed in must be an induction heater with a current
// technology.
CInductionHeaterTechnology* TechnologyOf(CLayoutElement* heater)
{
    return static_cast<CInductionHeaterTechnology*>(heater->GetCurrentTechnology());
}

// Returns the message texts in the order reported and also expects each item to be an error. That
// check is not fatal, so the list is still complete when it fails.
std::vector<std::string> Messages(CLayoutElement& element)
{
    CInfoLayoutArray list;
    element.Validate(list);
    std::vector<std::string> messages;
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(kInfoError, list.GetItem(i)->GetKind());
        messages.push_back(list.GetItem(i)->GetMessage());
    }
    return messages;
}

const std::string kSpeedMessage = "Transport speed must be greater than zero!";
const std::string kFrequencyMessage = "Frequence is out of range <500.00-1200.00> Hz!";
// Loaded by id during static initialisation, so the string table must be usable before the first
// test starts.
const std::string kLengthMessage = plat::LoadString(devices::kLengthMessage);
// The text gives kilowatts while the Power field holds values a thousand times larger: the limits
// are 200000 and 4000000 there.
const std::string kPowerMessage = "Unit power is out of range <200.00- 4000.00> kW/m!";

} // namespace

TEST(InductionHeaterTest, NewHeaterAndItsTechnology)
{
    CInductionHeater heater;
    EXPECT_EQ("InductionHeater", heater.GetTypeName());
    EXPECT_EQ("Induction Heater", heater.GetName());
    EXPECT_EQ("Induction Heater", heater.GetHtcName());
    EXPECT_EQ(0, heater.GetObjectSchema());
    EXPECT_DOUBLE_EQ(1.0, heater.GetLength());
    testsupport::ModalScript cancelDialogs; // the ui library's dialogs are cancelled (IDCANCEL = 2)
    EXPECT_EQ(devices::kEditNotApplicable, heater.EditLayoutParameters());
    EXPECT_EQ(devices::kEditNotApplicable, heater.EditTechnologyParameters());

    CInductionHeaterTechnology technology;
    EXPECT_EQ("InductionHeaterTechnology", technology.GetTypeName());
    // Frequency and power start on their lower limits, which validation accepts. The inner speed
    // starts at 0, which registration refuses, so it has to be set before a new heater can be
    // used.
    EXPECT_DOUBLE_EQ(500.0, technology.Frequency);
    EXPECT_DOUBLE_EQ(200000.0, technology.Power);
    EXPECT_DOUBLE_EQ(0.0, technology.InductionHeaterSpeed);
    EXPECT_EQ(1, technology.InductionHeaterSwitch);
    EXPECT_EQ(1, technology.SpeedsEqual);
    EXPECT_EQ(2, technology.GetObjectSchema());
}

TEST(InductionHeaterTest, TechnologyReadsItsSchemas)
{
    const std::string base = BaseTechnologyValues() + "<Frequency>800</Frequency><Power>300000</Power>";
    const std::string speed =
        "<InductionHeaterSpeed>0.5</InductionHeaterSpeed><InductionHeaterSwitch>1</InductionHeaterSwitch>";
    struct Case {
        int schema;
        std::string body;
        bool loads;
        double speed;
        int heaterSwitch;
        int speedsEqual;
    };
    // Schema 0 holds only frequency and power and leaves the switch at 0, although a new
    // technology has 1. Schema 1 adds speed and switch, schema 2 SpeedsEqual. The last two rows
    // offer a body that is one schema too old for the number given, and the read is refused.
    const Case cases[] = {
        {0, base, true, 0.0, 0, 1},
        {1, base + speed, true, 0.5, 1, 1},
        {2, base + speed + "<SpeedsEqual>0</SpeedsEqual>", true, 0.5, 1, 0},
        {1, base, false, 0.0, 1, 1},
        {2, base + speed, false, 0.0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh object for each case, so after a refused read the expected values are those of
        // the constructor: 500, 200000, 0, 1 and 1.
        CInductionHeaterTechnology technology;
        ASSERT_EQ(c.loads, ReadTechnology(technology, c.schema, c.body));
        // A failed read takes nothing.
        EXPECT_DOUBLE_EQ(c.loads ? 800.0 : 500.0, technology.Frequency);
        EXPECT_DOUBLE_EQ(c.loads ? 300000.0 : 200000.0, technology.Power);
        EXPECT_DOUBLE_EQ(c.speed, technology.InductionHeaterSpeed);
        EXPECT_EQ(c.heaterSwitch, technology.InductionHeaterSwitch);
        EXPECT_EQ(c.speedsEqual, technology.SpeedsEqual);
    }

    // The heater's values come before the base values.
    CInductionHeaterTechnology technology;
    const std::string text = WriteTechnology(technology);
    // The empty Name element marks where the base values begin, which fixes the order of the
    // heater's own values as well as their number format.
    EXPECT_NE(
        std::string::npos,
        text.find("<InductionHeaterTechnology><Frequency>5.000000000000000e+002</Frequency>"
                  "<Power>2.000000000000000e+005</Power>"
                  "<InductionHeaterSpeed>0.000000000000000e+000</InductionHeaterSpeed>"
                  "<InductionHeaterSwitch>1</InductionHeaterSwitch><SpeedsEqual>1</SpeedsEqual><Name/>"))
        << text;
}

TEST(InductionHeaterTest, ValidationOfSpeedsAndRanges)
{
    struct Case {
        const char* what;
        int heaterSwitch;
        double frequency;
        double power;
        double innerSpeed;
        std::vector<std::string> messages;
        // Only the last two rows set a length; the others take this 1 m.
        double length = 1.0;
    };
    // The limits themselves are valid, and 1200.5 or 4000001 is already outside. Switching the
    // heater off skips the frequency and power checks, but the inner speed and the length are
    // checked all the same.
    const Case cases[] = {
        {"limits are allowed", 1, 1200.0, 4000000.0, 1.0, {}},
        {"lower limits are allowed", 1, 500.0, 200000.0, 1.0, {}},
        {"frequency above", 1, 1200.5, 4000000.0, 1.0, {kFrequencyMessage}},
        {"frequency below", 1, 499.0, 200000.0, 1.0, {kFrequencyMessage}},
        {"power above", 1, 800.0, 4000001.0, 1.0, {kPowerMessage}},
        {"both out", 1, 100.0, 100.0, 1.0, {kFrequencyMessage, kPowerMessage}},
        {"switched off is not checked", 0, 100.0, 100.0, 1.0, {}},
        {"no inner speed", 0, 800.0, 300000.0, 0.0, {kSpeedMessage}},
        {"no length", 0, 800.0, 300000.0, 1.0, {kLengthMessage}, 0.0},
        {"longer than a line", 0, 800.0, 300000.0, 1.0, {kLengthMessage}, 2e4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLine line;
        auto* heater = AddDevice<CInductionHeater>(line, 1.0, 2.0);
        CInductionHeaterTechnology& technology = *TechnologyOf(heater);
        technology.InductionHeaterSwitch = c.heaterSwitch;
        technology.Frequency = c.frequency;
        technology.Power = c.power;
        technology.InductionHeaterSpeed = c.innerSpeed;
        heater->SetLength(c.length);
        // Comparing whole vectors also fixes the order, frequency before power, and rules out
        // additional messages.
        EXPECT_EQ(c.messages, Messages(*heater));
    }

    // A technology stored with schema 0 has no inner speed.
    CTestLine line;
    auto* heater = AddDevice<CInductionHeater>(line, 1.0, 2.0);
    ASSERT_TRUE(ReadTechnology(*TechnologyOf(heater), 0,
                               BaseTechnologyValues() + "<Frequency>800</Frequency><Power>300000</Power>"));
    // 800 and 300000 lie within their ranges, so the missing inner speed is the only thing left to
    // report.
    EXPECT_EQ(std::vector<std::string>{kSpeedMessage}, Messages(*heater));
}

TEST(InductionHeaterTest, ElementRoundTripAndSegments)
{
    CTestLine line;
    auto* heater = AddDevice<CInductionHeater>(line, 6.0, 2.0);
    heater->SetLength(1.5);
    // With no inner speed the whole registration is refused: not even the valid roller stretch may
    // be left in the stock.
    TechnologyOf(heater)->InductionHeaterSpeed = 0.0;
    CStock refused;
    EXPECT_EQ(1, heater->RegisterSegments(refused));
    EXPECT_TRUE(refused.GetSegments().empty());

    TechnologyOf(heater)->InductionHeaterSpeed = 0.75;
    CStock stock;
    ASSERT_EQ(0, heater->RegisterSegments(stock));
    // The coil comes first with its own length and inner speed, then the roller with the 6 m and 2
    // m/s given to AddDevice.
    ASSERT_EQ(2u, stock.GetSegments().size());
    EXPECT_DOUBLE_EQ(1.5, stock.GetSegments()[0].Length);
    EXPECT_DOUBLE_EQ(0.75, stock.GetSegments()[0].Speed);
    EXPECT_DOUBLE_EQ(6.0, stock.GetSegments()[1].Length);
    EXPECT_DOUBLE_EQ(2.0, stock.GetSegments()[1].Speed);

    const std::string text = WriteElement(*heater);
    EXPECT_NE(std::string::npos,
              text.find("<InductionHeaterLayoutVariables><InductionHeaterLength>1.500000000000000e+000"))
        << text;
    CInductionHeater read;
    ASSERT_TRUE(ReadElement(read, text));
    // Comparing the text written again catches a value lost in reading without naming each field.
    EXPECT_EQ(text, WriteElement(read));
    auto copy = CloneElement(*heater);
    EXPECT_TRUE(copy->IsEqual(*heater));
}

// Coil 1 m at 0.2 m/s (5 s), roller 1 m at 1 m/s (1 s).
TEST(InductionHeaterTest, HeatsInTheCoilOnlyWhenSwitchedOn)
{
    struct Case {
        const char* what;
        int heaterSwitch;
        std::initializer_list<double> group;
        bool heats;
        bool coolsInCoil;
        bool coolsOnRoller;
    };
    // Only one item per row has a coefficient of 5000, the others 0, so the stretch where the
    // stock cools shows which item was used. In the first row the 5000 sits in item 1 and must
    // have no effect while the coil heats.
    const Case cases[] = {
        {"heating with item 0", 1, {0, 5000, 0}, true, false, false},
        {"switched off takes item 1", 0, {0, 5000, 0}, false, true, false},
        {"switched off and item 1 idle", 0, {5000, 0, 0}, false, false, false},
        {"the roller takes item 2", 0, {0, 0, 5000}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLine line;
        auto* heater = AddDevice<CInductionHeater>(line, 1.0, 1.0);
        TechnologyOf(heater)->InductionHeaterSpeed = 0.2;
        TechnologyOf(heater)->InductionHeaterSwitch = c.heaterSwitch;
        FillGroup(*heater, c.group);
        StockRig rig;
        ASSERT_EQ(0, heater->RegisterSegments(rig.stock));
        ASSERT_EQ(0, heater->CalculateTemperatures(rig.stock));
        // 1 m at 0.2 m/s takes 5 s in the coil, and 1 m at 1 m/s another 1 s on the roller.
        EXPECT_NEAR(6.0, rig.Time(), 1e-9);
        // Finds the record that separates coil and roller; going back 1e-9 allows for a coil end
        // rounded to just under 5 s.
        const int coilEnd = rig.device.FindTimeIndexAtOrAfter(5.0 - 1e-9);
        const double averageAfterCoil = rig.device.GetAverageTemperature(coilEnd);
        // The stock starts at 1100 °C. Heating and cooling must each move the mean by more than 10
        // °C, while an idle coil must leave it unchanged.
        if (c.heats)
            EXPECT_GT(averageAfterCoil, 1110.0);
        else if (c.coolsInCoil)
            EXPECT_LT(averageAfterCoil, 1090.0);
        else
            EXPECT_NEAR(1100.0, averageAfterCoil, 1e-6);
        // Without heat transfer the profile only evens out, which moves the mean of the mesh a
        // little.
        if (c.coolsOnRoller)
            EXPECT_LT(rig.Average(), averageAfterCoil - 5.0);
        else
            EXPECT_NEAR(averageAfterCoil, rig.Average(), 0.5);
        // The calculation has to leave the segment mode at none, even after the coil has heated,
        // so that no mode is left set in the stock.
        EXPECT_EQ(kSegmentModeNone, rig.stock.Segment.Mode);
    }
}

TEST(InductionHeaterTest, SpeedByContinuity)
{
    struct Case {
        int contiSwitch;
        int speedsEqual;
        double expected;
    };
    // Either flag alone gives the roller's 3 m/s; the heater's own 0.5 m/s counts only when both
    // are 0.
    for (const Case& c : {Case{1, 0, 3.0}, Case{0, 1, 3.0}, Case{0, 0, 0.5}}) {
        CTestLine line;
        auto* heater = AddDevice<CInductionHeater>(line, 1.0, 3.0);
        TechnologyOf(heater)->InductionHeaterSpeed = 0.5;
        TechnologyOf(heater)->SpeedsEqual = c.speedsEqual;
        heater->SetContiSwitch(c.contiSwitch);
        EXPECT_DOUBLE_EQ(c.expected, heater->GetSpeedByContinuity());
    }
}
