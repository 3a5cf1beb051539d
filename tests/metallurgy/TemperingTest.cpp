// Tempering of reheated products: the tempering parameter, the tempering tables and the tempered
// hardness of the reheating intervals.

#include "metallurgy/Tempering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;

KAVRIN_EVENT Event(double T, double time)
{
    KAVRIN_EVENT event;
    event.T = T;
    event.lnTime = std::log(time);
    return event;
}

// Hollomon-Jaffe with the constant 18: hours at T as hours at TPO.
double Converted(double hours, double T, double TPO)
{
    return std::pow(10.0, (std::log10(hours) + 18.0) * (T + 273.15) / (TPO + 273.15) - 18.0);
}

KAVRIN_STRUCT Steel(int model = Model17)
{
    KAVRIN_STRUCT record;
    record.modelType = model;
    record.C = 0.4;
    record.Mn = 0.8;
    record.XF = 0.2;
    record.XP = 0.3;
    record.XB = 0.2;
    record.XM = 0.2;
    record.XA = 0.1;
    return record;
}

TEST(TemperingTest, TemperingParameter)
{
    struct Case {
        const char* what;
        KavrinEvents events;
        double TAPO, TPO;
    } const cases[] = {
        {"peak 90 °C", {Event(80, 10), Event(90, 100), Event(80, 200)}, 0, 0},
        {"peak 800 °C", {Event(700, 10), Event(800, 110), Event(700, 210)}, 0, 0},
        {"peak just above 770 °C", {Event(771, 10), Event(771, 7210)}, 0, 0},
        {"2 hours at 600 °C", {Event(600, 1000), Event(600, 8200)}, 2.0, 600},
        {"2 hours at 720 °C", {Event(720, 1000), Event(720, 8200)}, Converted(2.0, 720, 700), 700},
    };
    for (const Case& c : cases) {
        double TAPO = -1, TPO = -1;
        TemperingParameter(c.events, 0, int(c.events.size()) - 1, TAPO, TPO);
        EXPECT_NEAR(TAPO, c.TAPO, 1e-12 * std::max(1.0, c.TAPO)) << c.what;
        EXPECT_EQ(TPO, c.TPO) << c.what;
    }
}

TEST(TemperingTest, ARampCountsDegreeByDegree)
{
    // 500 to 600 °C in 100 s: one-second steps taken half a degree beyond their end.
    const KavrinEvents events = {Event(500, 100), Event(600, 200)};
    double TAPO = 0, TPO = 0;
    TemperingParameter(events, 0, 1, TAPO, TPO);
    double expected = 0;
    for (int w = 501; w <= 600; ++w)
        expected += Converted(1.0 / 3600.0, w + 0.5, 600);
    EXPECT_EQ(TPO, 600);
    EXPECT_NEAR(TAPO, expected, 1e-12 * expected);
    // Steps ending below 100 °C do not count.
    const KavrinEvents cool = {Event(99, 100), Event(150, 200)};
    TemperingParameter(cool, 0, 1, TAPO, TPO);
    double fromHundred = 0;
    for (double w = 100; w <= 150; ++w)
        fromHundred += Converted(100.0 / 51.0 / 3600.0, w + 0.5, 150);
    EXPECT_NEAR(TAPO, fromHundred, 1e-9 * fromHundred);
}

TEST(TemperingTest, TableOfTheGeneralModel)
{
    TemperingTable table{};
    Pop17Ex(Steel(), 200, 250, 400, 700, 150, table);
    EXPECT_NEAR(table[1][TEMPERING_M], 626.41524, 1e-9); // (HM + row 2) / 2
    EXPECT_NEAR(table[2][TEMPERING_M], 552.83048, 1e-9);
    EXPECT_NEAR(table[7][TEMPERING_M], 226.726248, 1e-9); // times 1.05
    EXPECT_NEAR(table[8][TEMPERING_M], 0.95 * 226.726248, 1e-9);
    // Bainite row 2 falls below HB = 400, so row 1 lies on the line from 400 at 20 °C.
    EXPECT_NEAR(table[2][TEMPERING_B], 363.288601142857, 1e-9);
    EXPECT_NEAR(table[1][TEMPERING_B], 383.6838227301587, 1e-9);
    // Pearlite: the base is lowered to 0.95 x bainite row 7.
    EXPECT_NEAR(table[7][TEMPERING_B], 166.9970344, 1e-9);
    EXPECT_NEAR(table[7][TEMPERING_P], 158.64718268, 1e-9);
    EXPECT_NEAR(table[4][TEMPERING_P], 247.716179567, 1e-9);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(table[row][TEMPERING_P], 250.0);
    // Ferrite from 0.75 HF, austenite as formed.
    EXPECT_DOUBLE_EQ(table[4][TEMPERING_F], 150.0 + 3.7 * 12.5);
    EXPECT_DOUBLE_EQ(table[8][TEMPERING_F], 142.5);
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(table[row][TEMPERING_A], 150.0);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(table[0][column], 0.0);
}

TEST(TemperingTest, ColumnsOfAbsentComponentsStayEmpty)
{
    for (int model : {Model17, Model31, Model41, Model61}) {
        KAVRIN_STRUCT record = Steel(model);
        record.XB = 0.0;
        record.XA = 0.0;
        TemperingTable table{};
        switch (model) {
        case Model17:
            Pop17Ex(record, 200, 250, 400, 700, 150, table);
            break;
        case Model31:
            Pop31Ex(record, 200, 250, 400, 700, 150, table);
            break;
        case Model41:
            Pop41Ex(record, 200, 250, 400, 700, 150, table);
            break;
        default:
            Pop61Ex(record, 200, 250, 400, 700, 150, table);
            break;
        }
        for (int row = 1; row <= 8; ++row) {
            SCOPED_TRACE(testing::Message() << "model " << model << " row " << row);
            EXPECT_EQ(table[row][TEMPERING_B], 0.0);
            EXPECT_EQ(table[row][TEMPERING_A], 0.0);
            EXPECT_GT(table[row][TEMPERING_M], 0.0);
            EXPECT_LE(table[row][TEMPERING_M], 700.0); // tempering never hardens the martensite
        }
    }
}

TEST(TemperingTest, ChromiumTableIsCappedByTheMartensite)
{
    TemperingTable table{};
    Pop51Ex(Steel(Model51), 250, 250, 400, 300, 150, table);
    TemperingTable same{};
    Pop41Ex(Steel(Model41), 250, 250, 400, 300, 150, same);
    EXPECT_EQ(table, same);
    for (int row = 1; row <= 8; ++row) {
        EXPECT_LE(table[row][TEMPERING_M], 300.0);
        EXPECT_LE(table[row][TEMPERING_B], table[row][TEMPERING_M]);
        EXPECT_EQ(table[row][TEMPERING_F], 250.0);
    }
    // Row 7 is B7 = 210 + 33 C + 22 Mn below the cap; below HF the pearlite holds HF / 0.95 there.
    EXPECT_DOUBLE_EQ(table[7][TEMPERING_M], 210 + 33 * 0.4 + 22 * 0.8);
    EXPECT_DOUBLE_EQ(table[7][TEMPERING_P], 250 / 0.95);
    EXPECT_DOUBLE_EQ(table[8][TEMPERING_P], 250);
}

TEST(TemperedHardnessTest, InterpolatesBetweenTheRowsOfTheEquivalentTemperature)
{
    const KAVRIN_STRUCT record = Steel();
    TemperingTable table{};
    Pop17Ex(record, 200, 250, 400, 700, 150, table);
    struct Case {
        double TPO, TAPO;
        int row;
        double fraction;
    } const cases[] = {
        // 2 hours at 600 °C: Teq = 873.15 (log 2 + 18) / (log 3 + 18) - 273.15, between rows 5 and 6.
        {600, 2, 5, (873.15 * (std::log10(2.0) + 18) / (std::log10(3.0) + 18) - 273.15 - 500) / 100},
        // 3 hours at 300 °C is row 3 itself.
        {300, 3, 3, 0.0},
        // Teq = 850 °C extrapolates from rows 7 and 8.
        {700, std::pow(10.0, 1123.15 * (std::log10(3.0) + 18) / 973.15 - 18), 7, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TPO " << c.TPO);
        KAVRIN_REHEAT reheat;
        reheat.hardness = {200, 250, 700, 400, 150};
        reheat.TPO = c.TPO;
        reheat.TAPO = c.TAPO;
        ASSERT_EQ(TemperedHardness(record, reheat), 0);
        auto expected = [&](int column) {
            return table[c.row][column] - (table[c.row][column] - table[c.row + 1][column]) * c.fraction;
        };
        EXPECT_NEAR(reheat.hardness[HARD_F], expected(TEMPERING_F), 1e-9);
        EXPECT_NEAR(reheat.hardness[HARD_P], expected(TEMPERING_P), 1e-9);
        EXPECT_NEAR(reheat.hardness[HARD_B], expected(TEMPERING_B), 1e-9);
        EXPECT_NEAR(reheat.hardness[HARD_M], expected(TEMPERING_M), 1e-9);
        EXPECT_EQ(reheat.hardness[HARD_A], 150.0);
    }
}

TEST(TemperedHardnessTest, BelowTheFirstRowFromTheAsFormedHardness)
{
    // Half an hour at 100 °C: Teq about 84 °C, between the as-formed value at 20 °C and row 1.
    const KAVRIN_STRUCT record = Steel();
    TemperingTable table{};
    Pop17Ex(record, 200, 250, 400, 700, 150, table);
    KAVRIN_REHEAT reheat;
    reheat.hardness = {200, 250, 700, 400, 150};
    reheat.TPO = 100;
    reheat.TAPO = 0.5;
    ASSERT_EQ(TemperedHardness(record, reheat), 0);
    const double Teq = 373.15 * (std::log10(0.5) + 18) / (std::log10(3.0) + 18) - 273.15;
    ASSERT_LT(Teq, 100);
    EXPECT_NEAR(reheat.hardness[HARD_M], 700 + (table[1][TEMPERING_M] - 700) * (Teq - 20) / 80, 1e-9);
    EXPECT_GT(reheat.hardness[HARD_M], table[1][TEMPERING_M]);
}

TEST(TemperedHardnessTest, ModelWithoutATable)
{
    KAVRIN_STRUCT record = Steel(ModelNone);
    KAVRIN_REHEAT reheat;
    reheat.hardness = {200, 250, 700, 400, 150};
    reheat.TPO = 600;
    reheat.TAPO = 2;
    EXPECT_EQ(TemperedHardness(record, reheat), -1);
    EXPECT_EQ(reheat.hardness[HARD_M], 700.0);
}

// Two reheating intervals on one event list: 2 hours at 600 °C, then 1 hour at 650 °C.
struct TwoReheats {
    KavrinEvents events = {Event(600, 1000), Event(600, 8200),  Event(500, 8300),
                           Event(650, 8400), Event(650, 12000), Event(20, 12100)};
    KavrinIntervals intervals = KavrinIntervals(2);
    KavrinReheats reheats = KavrinReheats(2);
    TwoReheats()
    {
        reheats[0].firstIndex = 0;
        reheats[0].lastIndex = 1;
        reheats[1].firstIndex = 3;
        reheats[1].lastIndex = 4;
        for (int i = 0; i < 2; ++i) {
            reheats[i].intervalIndex = i;
            reheats[i].hardness = {200, 250, 700, 400, 150};
            intervals[i].hardness = {190.0 + i, 240, 690, 390, 140};
        }
    }
};

TEST(TemperingStepTest, LaterHotterTreatmentsAddUp)
{
    TwoReheats f;
    const KAVRIN_STRUCT record = Steel();
    ASSERT_EQ(Tempering(record, KAVRIN_STATE{}, f.events, f.reheats, f.intervals), 0);
    // The first interval: 1 hour at 650 °C plus its 2 hours at 600 °C converted to 650 °C.
    EXPECT_EQ(f.reheats[0].TPO, 650);
    EXPECT_NEAR(f.reheats[0].TAPO, 1.0 + Converted(2.0, 600, 650), 1e-9);
    EXPECT_EQ(f.reheats[1].TPO, 650);
    EXPECT_NEAR(f.reheats[1].TAPO, 1.0, 1e-9);
    for (const KAVRIN_REHEAT& reheat : f.reheats) {
        EXPECT_EQ(reheat.tempered, 1);
        EXPECT_LT(reheat.hardness[HARD_M], 700);
        EXPECT_EQ(reheat.hardness[HARD_A], 150);
    }
}

TEST(TemperingStepTest, ShortTreatmentsKeepTheUntemperedHardness)
{
    TwoReheats f;
    f.events[1] = Event(600, 1000 + 1200); // 20 minutes
    f.events[4] = Event(650, 8400 + 600);  // 10 minutes
    // One transformation interval only: the second reheating interval falls back to the one it holds.
    f.intervals.resize(1);
    f.reheats[1].intervalIndex = 0;
    const KAVRIN_STRUCT record = Steel();
    Tempering(record, KAVRIN_STATE{}, f.events, f.reheats, f.intervals);
    for (const KAVRIN_REHEAT& reheat : f.reheats) {
        EXPECT_EQ(reheat.tempered, 0);
        EXPECT_LT(reheat.TAPO, 0.5);
        EXPECT_EQ(reheat.hardness[HARD_F], 190);
        EXPECT_EQ(reheat.hardness[HARD_M], 690);
    }
}

} // namespace
