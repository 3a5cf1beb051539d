/*
 * Checks how numbers and colours turn into text and back: doubles in scientific and printf-like
 * forms, ints in decimal, COLORREF values in hex. Most tests walk a table of inputs and expected
 * results, and the readers also get partial, empty and overflowing text. Only the locale test
 * changes process state, LC_NUMERIC, which CommaLocaleScope sets back to "C" when the test ends.
 */
#include "platform/core/NumberText.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

TEST(NumberText, DoublesAreWrittenWithFifteenDecimalsAndThreeExponentDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {150.0, "1.500000000000000e+002"},
        {0.0, "0.000000000000000e+000"},
        {0.1 + 0.2, "3.000000000000000e-001"},
        {-2.5, "-2.500000000000000e+000"},
        {1e-300, "1.000000000000000e-300"},
        {123456789.0, "1.234567890000000e+008"},
        {DBL_MAX, "1.797693134862316e+308"},
        {-0.0, "-0.000000000000000e+000"},
        // Never written by a correct caller; the text is deterministic nonetheless.
        {std::numeric_limits<double>::quiet_NaN(), "0.000000000000000e+000"},
        {std::numeric_limits<double>::infinity(), "1.797693134862316e+308"},
        {-std::numeric_limits<double>::infinity(), "-1.797693134862316e+308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::DoubleToText(c.value), c.text) << c.value;
    EXPECT_EQ(plat::FormatScientific(100000.0, 6), "1.000000e+005");
    EXPECT_EQ(plat::FormatScientific(2.0, 0), "2e+000");
}

TEST(NumberText, WrittenDoublesReadBackToSixteenSignificantDigits)
{
    EXPECT_EQ(plat::TextToDouble(plat::DoubleToText(0.1)), 0.1);
    // Lossy by design: one digit fewer than a double needs, so the sum reads back as 0.3.
    const double sum = 0.1 + 0.2;
    const double read = plat::TextToDouble(plat::DoubleToText(sum));
    EXPECT_EQ(read, 0.3);
    EXPECT_NE(read, sum);
    // Sixteen digits round DBL_MAX up, from 1.7976931348623157e308 to 1.797693134862316e308, which
    // is past the largest double. It reads back as DBL_MAX because the reader clamps overflow, as
    // it does for "1e999" below.
    EXPECT_EQ(plat::TextToDouble(plat::DoubleToText(DBL_MAX)), DBL_MAX);
}

TEST(NumberText, DoublesAreReadLikeAtof)
{
    // The longest decimal prefix after white space counts, and 0 stands for no number. An exponent
    // without digits is dropped whole, so "2.5e-x" is 2.5. Unlike C99's atof, hex, inf and nan are
    // not read: "0x10" stops after its first 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.500000000000000e+002", 150.0},
        {"1.5e+0002", 150.0},
        {"1.5E2", 150.0},
        {"-3.000000000000000e-001", -0.3},
        {"  \t\n12.5abc", 12.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2.5e-x", 2.5},
        {"1,5", 1.0},
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"- 1", 0.0},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"0.0000e99999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::TextToDouble(c.text), c.value) << '"' << c.text << '"';
}

// TextToNumber tells a written zero from no number at all: "0" holds 0.0 while "abc" is empty,
// though TextToDouble gives 0 for both.
TEST(NumberText, NumbersAreFoundOnlyWhereAtofWouldReadOne)
{
    const struct {
        const char* text;
        bool found;
        double value;
    } cases[] = {
        {"0", true, 0.0},    {" 2.5|x", true, 2.5}, {"-.5e1", true, -5.0}, {"", false, 0.0},
        {"abc", false, 0.0}, {"-", false, 0.0},     {".", false, 0.0},     {"e5", false, 0.0},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = plat::TextToNumber(c.text);
        EXPECT_EQ(value.has_value(), c.found) << '"' << c.text << '"';
        if (value) {
            EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(NumberText, GeneralAndPrintfFormsWriteAPointInAnyLocale)
{
    // The precision counts significant digits, as in %g. 123456789012 has exponent 11, not below
    // the precision 10, so it turns scientific, and its trailing zero goes: 1.23456789e+11.
    const struct {
        double value;
        int precision;
        const char* text;
    } general[] = {
        {10.5, 10, "10.5"},
        {1e-12, 10, "1e-12"},
        {0.0, 10, "0"},
        {123456789012.0, 10, "1.23456789e+11"},
        {2.0 / 3.0, 10, "0.6666666667"},
        {-1234.5, 3, "-1.23e+03"},
        {std::numeric_limits<double>::quiet_NaN(), 10, "0"},
    };
    const struct {
        const char* format;
        double value;
        const char* text;
    } printed[] = {
        {"%0.2lf", 1.5, "1.50"},
        {"%.4g", 0.000123456, "0.0001235"},
        {"%e", -2.5, "-2.500000e+00"},
        {"x = %8.3f s", 3.14159, "x =    3.142 s"},
    };
    auto check = [&](const char* where) {
        for (const auto& c : general)
            EXPECT_EQ(plat::FormatGeneral(c.value, c.precision), c.text) << where << " " << c.value;
        for (const auto& c : printed)
            EXPECT_EQ(plat::FormatWithPoint(c.format, c.value), c.text) << where << " " << c.format;
        EXPECT_EQ(plat::TextToDouble("2.75"), 2.75) << where;
    };
    check("C locale");
    // Declared after the first check, so that one runs before the locale changes. It must live to
    // the end of the test; its destructor also restores "C" when FAIL or GTEST_SKIP returns early.
    CommaLocaleScope comma;
    if (!comma.IsSet()) {
        if (CommaLocaleRequired())
            FAIL() << kCommaLocaleMissing;
        GTEST_SKIP() << "no German locale on this machine";
    }
    check("comma locale");
}

TEST(NumberText, IntegersAreWrittenAndReadLikePrintfAndAtoi)
{
    EXPECT_EQ(plat::IntToText(0), "0");
    EXPECT_EQ(plat::IntToText(-42), "-42");
    EXPECT_EQ(plat::IntToText(INT_MIN), "-2147483648");

    // Values out of range clamp to INT_MAX or INT_MIN, where atoi's result is undefined. Reading
    // stops at the first non-digit, so "1e3" is 1.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -42", -42},
        {"+7", 7},
        {"1.9", 1},
        {"1e3", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"- 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, ColoursAreLowerCaseHexWithPrefix)
{
    EXPECT_EQ(plat::ColourToText(RGB(255, 0, 0)), "0xff");
    EXPECT_EQ(plat::ColourToText(0), "0x0");
    // A COLORREF keeps red in its lowest byte, so red 0x12, green 0xAB and blue 0x56 make
    // 0x56AB12.
    EXPECT_EQ(plat::ColourToText(RGB(0x12, 0xAB, 0x56)), "0x56ab12");

    // The prefix is optional and text after the digits is ignored. "-1" wraps to all 32 bits set,
    // and nine digits clamp to the same value. "0x" still has its 0 as a digit, while text without
    // any digit gives nullopt.
    const struct {
        const char* text;
        std::optional<COLORREF> value;
    } cases[] = {
        {"0xff", 0xFFu},
        {"  0XaB", 0xABu},
        {"ff", 0xFFu},
        {"0x56ab12rest", 0x56AB12u},
        {"-1", 0xFFFFFFFFu},
        {"0x", 0u},
        {"123456789", 0xFFFFFFFFu},
        {"xyz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::TextToColour(c.text), c.value) << '"' << c.text << '"';
}
