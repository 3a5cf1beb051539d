// The steel hardness conversion table and its lookup.

#include "metallurgy/HardnessConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Row = std::array<double, kHardnessColumns>;

Row TableRow(int row)
{
    Row values{};
    for (int column = 0; column < kHardnessColumns; ++column)
        values[column] = HardnessTable[row][column];
    return values;
}

Row Convert(double x, int keyColumn, int* result)
{
    Row values{};
    values.fill(-99.0);
    int size = sizeof(values);
    *result = ConvertHardness(x, keyColumn, values.data(), &size);
    return values;
}

TEST(HardnessTableTest, QuotedRows)
{
    struct Case {
        int row;
        Row values;
    } const cases[] = {
        {0, {1865, -1, 80, -1, -1, -1, -1, -1}},     {19, {720, -1, 61, -1, 670, 83, -1, -1}},
        {20, {697, -1, 60, -1, 654, 81, 320, 2206}}, {40, {392, 112, 40, -1, 371, 54, 182, 1255}},
        {60, {238, 97, 20, 184, 222, 34, 109, 752}}, {80, {156, 81, 0, 133, 153, 24, 75, 517}},
        {100, {111, 61, -2, 96, 108, -2, -2, -2}},   {161, {70, 0, -2, 53, -2, -2, -2, -2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableRow(c.row), c.values) << "row " << c.row;
}

TEST(HardnessTableTest, EachScaleHasOneRangeWithMarkersAroundIt)
{
    struct Case {
        int column, firstRow, lastRow;
        double first, last;
    } const cases[] = {
        {HARDNESS_HV, 0, 161, 1865, 70},
        {HARDNESS_HRB, 25, 161, 120, 0},
        {HARDNESS_HRC, 0, 80, 80, 0},
        {HARDNESS_SOFT, 57, 161, 201, 53},
        {HARDNESS_HB, 15, 106, 739, 99},
        {HARDNESS_SHORE, 10, 80, 101, 24},
        {HARDNESS_TENSILE_KSI, 20, 81, 320, 73},
        {HARDNESS_TENSILE_MPA, 20, 81, 2206, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column);
        EXPECT_EQ(HardnessTable[c.firstRow][c.column], c.first);
        EXPECT_EQ(HardnessTable[c.lastRow][c.column], c.last);
        for (int row = 0; row < kHardnessRows; ++row) {
            const double value = HardnessTable[row][c.column];
            if (row < c.firstRow) {
                EXPECT_EQ(value, kHardnessAboveScale) << "row " << row;
            } else if (row > c.lastRow) {
                EXPECT_EQ(value, kHardnessBelowScale) << "row " << row;
            } else if (row > c.firstRow) {
                EXPECT_LE(value, HardnessTable[row - 1][c.column]) << "row " << row;
            }
        }
    }
}

TEST(HardnessTableTest, FirstEqualNeighboursOfTheVickersColumn)
{
    std::vector<double> equal;
    for (int row = 1; row < kHardnessRows; ++row)
        if (HardnessTable[row][HARDNESS_HV] == HardnessTable[row - 1][HARDNESS_HV])
            equal.push_back(HardnessTable[row][HARDNESS_HV]);
    ASSERT_GE(equal.size(), 4u);
    EXPECT_EQ(std::vector<double>(equal.begin(), equal.begin() + 4), (std::vector<double>{100, 95, 90, 88}));
    // The two scales that step the rows: one Rockwell C per row above 156 HV, one B-type step below.
    for (int row = 0; row <= 80; ++row)
        EXPECT_EQ(HardnessTable[row][HARDNESS_HRC], 80 - row);
    for (int row = 80; row < kHardnessRows; ++row)
        EXPECT_EQ(HardnessTable[row][HARDNESS_HRB], 161 - row);
    for (int row = 20; row <= 81; ++row)
        EXPECT_NEAR(HardnessTable[row][HARDNESS_TENSILE_MPA],
                    HardnessTable[row][HARDNESS_TENSILE_KSI] * 6.894757, 0.5);
}

TEST(ConvertHardnessTest, Lookups)
{
    int result = 1;
    Row values = Convert(238, HARDNESS_HV, &result);
    EXPECT_EQ(result, CONVERT_HARDNESS_OK);
    EXPECT_EQ(values, TableRow(60));

    // Between rows 19 and 20; the tensile strength starts at row 20, so row 19's marker is the result.
    values = Convert(700, HARDNESS_HV, &result);
    EXPECT_EQ(result, CONVERT_HARDNESS_OK);
    EXPECT_DOUBLE_EQ(values[HARDNESS_HRC], 61.0 - 20.0 / 23.0);
    EXPECT_DOUBLE_EQ(values[HARDNESS_HB], 670.0 - 16.0 * 20.0 / 23.0);
    EXPECT_EQ(values[HARDNESS_TENSILE_KSI], kHardnessAboveScale);
    EXPECT_EQ(values[HARDNESS_TENSILE_MPA], kHardnessAboveScale);

    // 100 HV is the first of its two equal rows, reached from the row above it.
    values = Convert(100, HARDNESS_HV, &result);
    EXPECT_EQ(values, TableRow(111));
    EXPECT_EQ(HardnessTable[111][HARDNESS_HV], 100.0);
    EXPECT_EQ(HardnessTable[110][HARDNESS_HV], 101.0);

    EXPECT_EQ(Convert(120, HARDNESS_HV, &result)[HARDNESS_HRC], kHardnessBelowScale);
    // The ends of the key column are values of their rows.
    EXPECT_EQ(Convert(1865, HARDNESS_HV, &result), TableRow(0));
    EXPECT_EQ(Convert(70, HARDNESS_HV, &result), TableRow(161));
    // Keyed on other scales.
    EXPECT_EQ(Convert(40, HARDNESS_HRC, &result)[HARDNESS_HV], 392.0);
    EXPECT_EQ(Convert(739, HARDNESS_HB, &result), TableRow(15));
    EXPECT_DOUBLE_EQ(Convert(60.5, HARDNESS_HRB, &result)[HARDNESS_HV], 110.5);
}

TEST(ConvertHardnessTest, ErrorsLeaveTheOutputAlone)
{
    struct Case {
        double x;
        int column;
        int size;
        int result;
    } const cases[] = {
        {60, HARDNESS_HV, 64, CONVERT_HARDNESS_BELOW},
        {2000, HARDNESS_HV, 64, CONVERT_HARDNESS_ABOVE},
        {98, HARDNESS_HB, 64, CONVERT_HARDNESS_BELOW},
        {81, HARDNESS_HRC, 64, CONVERT_HARDNESS_ABOVE},
        {300, 8, 64, CONVERT_HARDNESS_BAD_COLUMN},
        {300, -1, 64, CONVERT_HARDNESS_BAD_COLUMN},
        {300, HARDNESS_HV, 63, CONVERT_HARDNESS_SMALL_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " column " << c.column);
        Row values{};
        values.fill(-99.0);
        int size = c.size;
        EXPECT_EQ(ConvertHardness(c.x, c.column, values.data(), &size), c.result);
        for (double value : values)
            EXPECT_EQ(value, -99.0);
    }
    int size = 0;
    EXPECT_EQ(ConvertHardness(300, HARDNESS_HV, nullptr, &size), CONVERT_HARDNESS_OK);
    EXPECT_EQ(size, 64);
    double values[kHardnessColumns];
    EXPECT_EQ(ConvertHardness(300, HARDNESS_HV, values, nullptr), CONVERT_HARDNESS_SMALL_BUFFER);
}

TEST(ConvertHardnessTest, VickersToBrinellAndRockwellC)
{
    struct Case {
        double hv, hb, hrc;
    } const cases[] = {
        {238, 222, 20},
        {392, 371, 40},
        {156, 153, 0},
        {150, 147, kHardnessBelowScale}, // Rockwell C ends at 156 HV
        {90, kHardnessBelowScale, kHardnessBelowScale},
        {850, kHardnessAboveScale, 66.0 - 15.0 / 33.0},   // Brinell starts at 832 HV
        {60, kHardnessBelowScale, kHardnessBelowScale},   // softer than the table
        {2000, kHardnessAboveScale, kHardnessAboveScale}, // harder than the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HV " << c.hv);
        EXPECT_DOUBLE_EQ(HvToHb(c.hv), c.hb);
        EXPECT_DOUBLE_EQ(HvToHrc(c.hv), c.hrc);
    }
}

} // namespace
