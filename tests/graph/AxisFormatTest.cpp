#include "graph/Axis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    double value;
    const char* text;
};

} // namespace

TEST(AxisNumberFormat, DefaultFormatsByDecimalExponent)
{
    const CAxis axis;
    EXPECT_TRUE(axis.IsDefNumberFormat());
    EXPECT_EQ(axis.GetNumberFormatCount(), 6);
    const NumberCase cases[] = {
        {0.00123, "0.00123"}, {0.0123, "0.012"}, {1.5, "1.50"},      {15, "15.00"},      {150, "150.0"},
        {1500, "1500.0"},     {15000, "15000"},  {1.5e7, "1.5e+07"}, {0, "0.00"},        {-1.5, "-1.50"},
        {-0.111, "-0.11"},    {1000, "1000.0"},  {999999, "999999"}, {1e-300, "1e-300"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(axis.FormatNumber(c.value), c.text) << c.value;
}

TEST(AxisNumberFormat, NonFiniteValuesTakeExponentZero)
{
    const CAxis axis;
    EXPECT_EQ(axis.FormatNumber(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(axis.FormatNumber(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_NE(axis.FormatNumber(std::numeric_limits<double>::quiet_NaN()).find("nan"), std::string::npos);
}

TEST(AxisNumberFormat, FixedDecimalPlaces)
{
    CAxis axis;
    axis.SetDecPlaceCount(3);
    EXPECT_FALSE(axis.IsDefNumberFormat());
    EXPECT_TRUE(axis.HasDecPlaceCount());
    EXPECT_EQ(axis.GetDecPlaceCount(), 3);
    ASSERT_EQ(axis.GetNumberFormatCount(), 3);
    EXPECT_EQ(axis.GetNumberFormat(1).GetFormat(), "%0.3lf");
    EXPECT_EQ(axis.GetNumberFormat(1).GetFrom(), -6);
    EXPECT_EQ(axis.GetNumberFormat(1).GetTo(), 6);
    EXPECT_EQ(axis.FormatNumber(2.5), "2.500");
    EXPECT_EQ(axis.FormatNumber(0.0000001), "1e-07");

    // Counts that make no safe format (the property is passed on unchecked by automation).
    axis.SetDecPlaceCount(-4);
    EXPECT_EQ(axis.GetNumberFormat(1).GetFormat(), "%.4g");
    axis.SetDecPlaceCount(100000);
    EXPECT_EQ(axis.GetNumberFormat(1).GetFormat(), "%.4g");
    EXPECT_EQ(axis.FormatNumber(2.5), "2.5");

    axis.SetDefNumberFormat();
    EXPECT_TRUE(axis.IsDefNumberFormat());
    EXPECT_FALSE(axis.HasDecPlaceCount());
    EXPECT_EQ(axis.GetNumberFormatCount(), 6);
}

TEST(AxisNumberFormat, ScientificFormat)
{
    CAxis axis;
    axis.SetScientificNumberFormat();
    EXPECT_TRUE(axis.IsScientific());
    EXPECT_EQ(axis.GetDecPlaceCount(), -1);
    ASSERT_EQ(axis.GetNumberFormatCount(), 1);
    EXPECT_EQ(axis.GetNumberFormat(0).GetFrom(), INT_MIN);
    EXPECT_EQ(axis.GetNumberFormat(0).GetTo(), INT_MAX);
    EXPECT_EQ(axis.FormatNumber(1234.5), "1.234500e+03");
}

TEST(AxisNumberFormat, AddedFormatsReplaceTheDefaultsAndFallBack)
{
    CAxis axis;
    axis.AddNumberFormat(INT_MIN, INT_MAX, "%.lf");
    EXPECT_FALSE(axis.IsDefNumberFormat());
    ASSERT_EQ(axis.GetNumberFormatCount(), 1);
    EXPECT_EQ(axis.FormatNumber(3.0), "3");

    CAxis narrow;
    narrow.AddNumberFormat(0, 1, "%0.1lf");
    EXPECT_EQ(narrow.GetNumberFormatCount(), 1);
    EXPECT_EQ(narrow.FormatNumber(2.25), "2.2");
    EXPECT_EQ(narrow.FormatNumber(12346.0), "1.235e+04"); // exponent 4: no format covers it

    CAxis fixed;
    fixed.SetDecPlaceCount(2);
    fixed.AddNumberFormat(7, 9, "%s");
    EXPECT_EQ(fixed.GetNumberFormatCount(), 4);
    EXPECT_FALSE(fixed.HasDecPlaceCount());
    EXPECT_EQ(fixed.GetNumberFormat(3).GetFormat(), "%.4g");
}

TEST(AxisNumberFormat, ScaledNumberingShowsTheScaleCoordinate)
{
    CAxis axis;
    axis.SetScaling(CAxis::kLog10);
    axis.SetNumbering(CAxis::kScaledNumbering);
    EXPECT_EQ(axis.FormatDataValue(1000), "3.00");
    EXPECT_DOUBLE_EQ(axis.FromAxisValue(2), 100);

    axis.SetScaling(CAxis::kLn);
    EXPECT_DOUBLE_EQ(axis.ToAxisValue(std::exp(2.0)), 2.0);
    EXPECT_DOUBLE_EQ(axis.FromAxisValue(1.0), std::exp(1.0));

    axis.SetNumbering(CAxis::kNormalNumbering);
    EXPECT_EQ(axis.FormatDataValue(1000), "1000.0");
}

TEST(AxisTextNumbers, ParsingValueAndTextPairs)
{
    struct Case {
        const char* text;
        bool ok;
        int count;
    };
    const Case cases[] = {
        {"1|C1/1|2|C1/2", true, 2},
        {"1|January|2|February|3|March", true, 3},
        {"", true, 0},
        {"1|", true, 1},
        {"1|a|2", false, 0},
        {"x|a", false, 0},
        {"1.5abc|t", true, 1},
        {"  7|seven|", true, 1},
        {"1|a||b", false, 0},
    };
    for (const Case& c : cases) {
        CAxis axis;
        axis.SetTextNumbers("9|old");
        EXPECT_EQ(axis.SetTextNumbers(c.text), c.ok) << c.text;
        EXPECT_EQ(axis.GetTextNumberCount(), c.count) << c.text;
    }

    CAxis axis;
    ASSERT_TRUE(axis.SetTextNumbers("1.5abc|first line\nsecond|2|"));
    EXPECT_DOUBLE_EQ(axis.GetTextNumber(0).value, 1.5);
    EXPECT_EQ(axis.GetTextNumber(0).text, "first line\nsecond");
    EXPECT_EQ(axis.GetTextNumber(1).text, "");
    EXPECT_THROW(axis.GetTextNumber(2), std::invalid_argument);
    EXPECT_THROW(axis.GetTextNumber(-1), std::invalid_argument);
}

TEST(AxisTextNumbers, LabelsNeedAnExactValue)
{
    CAxis axis;
    axis.SetTextNumbers("1|C1/1|2|C1/2|2|again");
    EXPECT_EQ(axis.GetTextNumberLabel(2), "C1/2");
    EXPECT_EQ(axis.GetTextNumberLabel(2.0000001), "");
    EXPECT_EQ(axis.FormatValue(1), "1.00"); // a number axis still shows numbers
    axis.SetTextAxis(true);
    EXPECT_EQ(axis.FormatValue(1), "C1/1");
    EXPECT_EQ(axis.FormatDataValue(3), "");
    axis.RemoveTextNumbers();
    EXPECT_EQ(axis.GetTextNumberCount(), 0);
}
