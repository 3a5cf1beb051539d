#include "thermal/SegmentHtc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

SHtcTable MakeTable(double ambient, const std::vector<std::pair<double, double>>& rows)
{
    SHtcTable table;
    table.ambientTemperature = ambient;
    table.count = static_cast<int>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        table.T[i] = rows[i].first;
        table.alfa[i] = rows[i].second;
    }
    return table;
}

// Radiation part between t and 30 °C at emissivity 0.8, worked out by hand.
constexpr double kRad200 = 11.119228660317956;
constexpr double kRad250 = 13.702511357697958;
constexpr double kRad850 = 87.558666766258;
constexpr double kRad1000 = 122.467633418398;
constexpr double kRad1500 = 304.765924792198;

void ExpectRelative(double expected, double actual)
{
    EXPECT_NEAR(expected, actual, std::fabs(expected) * 1e-9);
}

TEST(SegmentHtcTest, TableCoefficientClampsAndInterpolates)
{
    const SHtcTable table = MakeTable(20, {{100, 10}, {200, 30}, {400, 70}});
    struct {
        double t, expected;
    } const cases[] = {{-50, 10}, {100, 10}, {150, 20}, {200, 30}, {300, 50}, {400, 70}, {1000, 70}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, HtcTableCoefficientAt(table, c.t)) << c.t;
    EXPECT_EQ(0.0, HtcTableCoefficientAt(SHtcTable{}, 500));

    // A coefficient of "1e999" in a file reads as the largest double: interpolating towards it
    // stays finite, between the two rows.
    const double huge = std::numeric_limits<double>::max();
    const SHtcTable steep = MakeTable(20, {{0, 0}, {1000, huge}, {1000, huge}, {2000, 0}});
    EXPECT_DOUBLE_EQ(huge / 2, HtcTableCoefficientAt(steep, 500));
    EXPECT_DOUBLE_EQ(huge, HtcTableCoefficientAt(steep, 1000));
    EXPECT_DOUBLE_EQ(huge / 2, HtcTableCoefficientAt(steep, 1500));
}

TEST(SegmentHtcTest, RadiationHtcAddsTheRadiativePartExceptAtTheAmbientTemperature)
{
    const SHtcTable table = MakeTable(30, {{0, 100}, {1500, 100}});
    ExpectRelative(100 + kRad1000, RadiationHtc(1000, 30, 0.8, table.T.data(), table.alfa.data(), 2));
    EXPECT_DOUBLE_EQ(100.0, RadiationHtc(30, 30, 0.8, table.T.data(), table.alfa.data(), 2));
    EXPECT_DOUBLE_EQ(100.0, RadiationHtc(30.0000005, 30, 0.8, table.T.data(), table.alfa.data(), 2));
    EXPECT_DOUBLE_EQ(100.0, RadiationHtc(1000, 30, 0.0, table.T.data(), table.alfa.data(), 2));
}

TEST(SegmentHtcTest, ConstantCoefficientIsResampledFrom200To1500)
{
    // A heat item's constant 100 W/m²K at ambient 30 °C: rows (0, 100) and (1500, 100); span 1500
    // gives 27 rows at 200, 250, ..., 1500 °C.
    SHtcTable table = MakeTable(30, {{0, 100}, {1500, 100}});
    ASSERT_TRUE(AddRadiationToHtcTable(table, 0.8));
    ASSERT_EQ(27, table.count);
    for (int k = 0; k < 27; ++k)
        EXPECT_DOUBLE_EQ(200.0 + 50.0 * k, table.T[k]);
    ExpectRelative(100 + kRad200, table.alfa[0]);
    ExpectRelative(100 + kRad250, table.alfa[1]);
    ExpectRelative(100 + kRad1000, table.alfa[16]);
    ExpectRelative(100 + kRad1500, table.alfa[26]);
    EXPECT_EQ(30.0, table.ambientTemperature);
}

TEST(SegmentHtcTest, RowCountsOfTheRadiationStep)
{
    struct Case {
        const char* what;
        double first, last;
        int rows;
        int expectedCount;
        double expectedFirstT, expectedLastT;
    } const cases[] = {
        {"25 rows 0..1200: a = 21 keeps them", 0, 1200, 25, 25, 0, 1200},
        {"800..900: a = -1 keeps them", 800, 900, 2, 2, 800, 900},
        {"one row: a = -3 keeps it", 850, 850, 1, 1, 850, 850},
        {"500..1500: a = 17 from 200 to 1000", 500, 1500, 2, 17, 200, 1000},
        {"span 2650: a = 50 fills the table", 0, 2650, 2, 50, 200, 2650},
        {"span 349: a = 3.98 truncated to 3 >= 2 rows", 0, 349, 2, 3, 200, 300},
        {"span 299: a = 2.98 truncated to 2 >= 2 rows", 0, 299, 2, 2, 200, 250},
        {"span 249: a = 1 keeps two rows", 0, 249, 2, 2, 0, 249},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<double, double>> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.emplace_back(c.rows == 1 ? c.first : c.first + (c.last - c.first) * i / (c.rows - 1), 50.0);
        SHtcTable table = MakeTable(30, rows);
        ASSERT_TRUE(AddRadiationToHtcTable(table, 0.8));
        ASSERT_EQ(c.expectedCount, table.count);
        EXPECT_DOUBLE_EQ(c.expectedFirstT, table.T[0]);
        EXPECT_DOUBLE_EQ(c.expectedLastT, table.T[table.count - 1]);
        for (int j = 0; j < table.count; ++j)
            EXPECT_GT(table.alfa[j], 50.0) << "row " << j;
    }
}

TEST(SegmentHtcTest, KeptTemperaturesGainTheirRadiativePart)
{
    // 800..900 keeps both rows; the coefficient at 850 °C is read at the row's own temperature.
    SHtcTable table = MakeTable(30, {{800, 40}, {850, 60}, {900, 80}});
    ASSERT_TRUE(AddRadiationToHtcTable(table, 0.8));
    ASSERT_EQ(3, table.count);
    ExpectRelative(60 + kRad850, table.alfa[1]);

    // A row at the ambient temperature gets no radiative part.
    SHtcTable atAmbient = MakeTable(30, {{30, 15}});
    ASSERT_TRUE(AddRadiationToHtcTable(atAmbient, 0.8));
    EXPECT_EQ(15.0, atAmbient.alfa[0]);
}

TEST(SegmentHtcTest, ResamplingReadsTheConvectiveTableNotTheRowsAlreadyWritten)
{
    // 500..1500 resampled from 200 °C: rows below 500 °C hold the first convective coefficient,
    // the row at 1000 °C the value half-way, even though rows 0..5 were overwritten before it.
    SHtcTable table = MakeTable(30, {{500, 100}, {1500, 300}});
    table.T[20] = 777; // beyond the new count: left as it was
    table.alfa[20] = 888;
    ASSERT_TRUE(AddRadiationToHtcTable(table, 0.8));
    ASSERT_EQ(17, table.count);
    ExpectRelative(100 + kRad200, table.alfa[0]);
    ExpectRelative(200 + kRad1000, table.alfa[16]);
    EXPECT_EQ(777.0, table.T[20]);
    EXPECT_EQ(888.0, table.alfa[20]);
}

TEST(SegmentHtcTest, TablesLeftAloneOrRefused)
{
    const SHtcTable convective = MakeTable(30, {{0, 100}, {1500, 100}});
    struct Case {
        const char* what;
        SHtcTable table;
        double emissivity;
        bool result;
    } const cases[] = {
        {"emissivity 0", convective, 0.0, true},
        {"emissivity just below 1e-6", convective, 0.99e-6, true},
        {"span 2700 needs 51 rows", MakeTable(30, {{0, 100}, {2700, 100}}), 0.8, false},
        {"no rows", SHtcTable{}, 0.8, true},
        {"count beyond the table",
         [] {
             SHtcTable t = MakeTable(30, {{0, 100}});
             t.count = kHtcTableRows + 1;
             return t;
         }(),
         0.8, false},
        {"negative count",
         [] {
             SHtcTable t = MakeTable(30, {{0, 100}});
             t.count = -1;
             return t;
         }(),
         0.8, false},
        {"emissivity above 1", convective, 1.2, false},
        {"emissivity below 0", convective, -0.5, false},
        {"emissivity not a number", convective, std::nan(""), false},
        {"coefficient below 0", MakeTable(30, {{0, -100}, {1500, 100}}), 0.8, false},
        {"coefficient not a number", MakeTable(30, {{0, std::nan("")}, {1500, 100}}), 0.8, false},
        {"ambient below absolute zero", MakeTable(-300, {{0, 100}, {1500, 100}}), 0.8, false},
        {"row below absolute zero", MakeTable(30, {{-300, 100}, {1500, 100}}), 0.8, false},
        {"unusable table without radiation", MakeTable(30, {{0, -100}}), 0.0, false},
        // "1e999" in a file reads as the largest double: its radiation has no finite coefficient.
        {"medium temperature of 1e999",
         MakeTable(std::numeric_limits<double>::max(), {{0, 100}, {1500, 100}}), 0.8, false},
        {"row temperature of 1e999", MakeTable(30, {{std::numeric_limits<double>::max(), 100}}), 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SHtcTable table = c.table;
        EXPECT_EQ(c.result, AddRadiationToHtcTable(table, c.emissivity));
        EXPECT_EQ(c.table.count, table.count);
        // Bit for bit, so that a NaN handed in compares equal to itself.
        EXPECT_EQ(0, std::memcmp(c.table.T.data(), table.T.data(), sizeof(table.T)));
        EXPECT_EQ(0, std::memcmp(c.table.alfa.data(), table.alfa.data(), sizeof(table.alfa)));
        EXPECT_EQ(c.table.ambientTemperature, table.ambientTemperature);
    }
}

TEST(SegmentHtcTest, EmissivityOf1e6IsProcessed)
{
    SHtcTable table = MakeTable(30, {{0, 100}, {1500, 100}});
    ASSERT_TRUE(AddRadiationToHtcTable(table, 1e-6));
    EXPECT_EQ(27, table.count);
    EXPECT_GT(table.alfa[16], 100.0);
}

} // namespace
