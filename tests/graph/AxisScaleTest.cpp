#include "graph/Axis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> Values(const std::vector<CAxis::Tick>& ticks)
{
    std::vector<double> values;
    for (const CAxis::Tick& tick : ticks)
        values.push_back(tick.value);
    return values;
}

std::vector<bool> Labelled(const std::vector<CAxis::Tick>& ticks)
{
    std::vector<bool> labelled;
    for (const CAxis::Tick& tick : ticks)
        labelled.push_back(tick.labelled);
    return labelled;
}

// An axis over [min, max] mapped onto logical 0..length.
CAxis Mapped(double min, double max, int length)
{
    CAxis axis;
    axis.SetRange(min, max);
    axis.SetScreenRange(0, length);
    return axis;
}

} // namespace

TEST(AxisMapping, LinearBothDirections)
{
    CAxis axis;
    axis.SetRange(0, 10);
    const CAxis::ScreenRange previous = axis.SetScreenRange(100, 0);
    EXPECT_EQ(previous, (CAxis::ScreenRange{0, 0}));
    EXPECT_DOUBLE_EQ(axis.GetScreenScale(), -10.0);
    EXPECT_EQ(axis.ValueToScreen(0), 100);
    EXPECT_EQ(axis.ValueToScreen(10), 0);
    EXPECT_EQ(axis.ValueToScreen(2.55), 75); // 100 + trunc(-25.5)
    EXPECT_DOUBLE_EQ(axis.ScreenToValue(25), 7.5);

    axis.SetScreenRange(0, 1000);
    EXPECT_EQ(axis.ValueToScreen(2.5), 250);
    EXPECT_DOUBLE_EQ(axis.ScreenToValue(500), 5.0);
    EXPECT_EQ(axis.ValueToScreen(1e300), INT_MAX); // far outside: clamped, not undefined
}

TEST(AxisMapping, LogarithmicScaling)
{
    CAxis axis;
    axis.SetScaling(CAxis::kLog10);
    axis.SetRange(1, 1000);
    axis.SetScreenRange(0, 300);
    EXPECT_EQ(axis.ValueToScreen(10), 100);
    EXPECT_EQ(axis.ScaleToScreen(2.0), 200);
    EXPECT_NEAR(axis.ScreenToValue(200), 100, 1e-9);
    EXPECT_NEAR(axis.ScreenToScale(150), 1.5, 1e-12);

    axis.SetScaling(CAxis::kLn);
    axis.SetRange(1, std::exp(3.0));
    axis.SetScreenRange(0, 300);
    EXPECT_EQ(axis.ValueToScreen(std::exp(1.5)), 150);
}

TEST(AxisMapping, NoMappingWithoutUsableRange)
{
    CAxis equal;
    equal.SetRange(5, 5);
    equal.SetScreenRange(0, 100);
    EXPECT_EQ(equal.GetScreenScale(), 0.0);
    EXPECT_EQ(equal.ValueToScreen(123), 50);
    EXPECT_EQ(equal.ScreenToValue(7), 5);

    CAxis tiny; // a scale of 1e154 or more counts as none
    tiny.SetRange(0, 1e-160);
    tiny.SetScreenRange(0, 1000);
    EXPECT_EQ(tiny.GetScreenScale(), 0.0);

    CAxis logOfNegative;
    logOfNegative.SetScaling(CAxis::kLog10);
    logOfNegative.SetRange(-1, 10);
    logOfNegative.SetScreenRange(0, 1000);
    EXPECT_EQ(logOfNegative.GetScreenScale(), 0.0);
}

TEST(AxisMapping, RestoreScreenRangeKeepsTheScale)
{
    CAxis axis = Mapped(0, 10, 100);
    const CAxis::ScreenRange saved = axis.SetScreenRange(0, 1000);
    EXPECT_DOUBLE_EQ(axis.GetScreenScale(), 100.0);
    axis.RestoreScreenRange(saved);
    EXPECT_EQ(axis.GetScreenRange(), (CAxis::ScreenRange{0, 100}));
    EXPECT_DOUBLE_EQ(axis.GetScreenScale(), 100.0);
}

TEST(AxisTicks, AutomaticStepForTwelveLabels)
{
    CAxis axis = Mapped(0, 100, 1200);
    int last = INT_MIN;
    const auto ticks = axis.LayoutTicks(0, 100, 100, false, true, true, last);
    EXPECT_EQ(Values(ticks), (std::vector<double>{0, 16, 32, 48, 64, 80, 96, 100}));
    EXPECT_DOUBLE_EQ(axis.GetStep(), 16);
    // 96 lies within one label extent of the maximum's label, so it stays bare.
    EXPECT_EQ(Labelled(ticks), (std::vector<bool>{true, true, true, true, true, true, false, true}));
    EXPECT_EQ(last, 1200);
}

TEST(AxisTicks, FixedStepsAndMultipliers)
{
    struct Case {
        double min, max, step;
        bool multipliers;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {3, 10, 2, true, {3, 5, 7, 9, 10}},
        {3, 10, 2, false, {3, 5, 7, 9, 10}},
        {0, 1, 0.25, true, {0, 0.25, 0.5, 0.75, 1}},
        {-1, 1, 0.5, false, {-1, -0.5, 0, 0.5, 1}},
        {0, 1, 0.001, true, {0, 1}}, // 1000 intervals: degenerate on a vertical axis
        {0, 1, 2, true, {0, 1}},     // one step beyond the range
    };
    for (const Case& c : cases) {
        CAxis axis = Mapped(c.min, c.max, 1000);
        axis.SetStep(c.step);
        axis.SetStepMultipliers(c.multipliers);
        int last = INT_MIN;
        EXPECT_EQ(Values(axis.LayoutTicks(c.min, c.max, 20, false, true, true, last)), c.ticks) << c.step;
        EXPECT_FALSE(axis.IsAutomaticDivision());
        EXPECT_DOUBLE_EQ(axis.GetStep(), c.step); // a degenerate layout keeps the fixed step
    }
}

TEST(AxisTicks, HorizontalTextAxesAreNotLimitedToThirtySixIntervals)
{
    CAxis axis = Mapped(0, 100, 1000);
    axis.SetStep(1);
    int last = INT_MIN;
    EXPECT_EQ(axis.LayoutTicks(0, 100, 5, true, true, true, last).size(), 2u); // number axis
    axis.SetTextAxis(true);
    last = INT_MIN;
    EXPECT_EQ(axis.LayoutTicks(0, 100, 5, false, true, true, last).size(), 2u); // vertical
    last = INT_MIN;
    const auto ticks = axis.LayoutTicks(0, 100, 5, true, true, true, last);
    ASSERT_EQ(ticks.size(), 101u);
    EXPECT_EQ(ticks[42].value, 42);

    // Still bounded: a tiny step over a wide range does not produce millions of ticks.
    axis.SetRange(0, 1e6);
    axis.SetScreenRange(0, 1000);
    axis.SetStep(0.5);
    last = INT_MIN;
    EXPECT_EQ(axis.LayoutTicks(0, 1e6, 5, true, true, true, last).size(), 2u);
}

TEST(AxisTicks, LabelsKeepOneExtentApart)
{
    CAxis axis = Mapped(0, 100, 1200);
    axis.SetStep(5); // ticks 60 units apart, labels need 100
    int last = INT_MIN;
    const auto ticks = axis.LayoutTicks(0, 100, 100, false, true, true, last);
    ASSERT_EQ(ticks.size(), 21u);
    for (std::size_t i = 0; i + 2 < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].labelled, i % 2 == 0) << i;
    EXPECT_FALSE(ticks[19].labelled); // 95 at 1140: too close to the maximum
    EXPECT_TRUE(ticks[20].labelled);
}

TEST(AxisTicks, DescribeFlags)
{
    struct Case {
        bool describeMin, describeMax;
        std::vector<bool> labelled;
    };
    const Case cases[] = {
        {true, true, {true, true, true, true, true, true, false, true}},
        // Without the maximum's label, ticks within half an extent of the end stay bare.
        {true, false, {true, true, true, true, true, true, false, false}},
        {false, true, {false, true, true, true, true, true, false, true}},
        {false, false, {false, true, true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        CAxis axis = Mapped(0, 100, 1200);
        int last = INT_MIN;
        EXPECT_EQ(Labelled(axis.LayoutTicks(0, 100, 100, false, c.describeMin, c.describeMax, last)),
                  c.labelled);
    }
}

TEST(AxisTicks, ReversedDirection)
{
    CAxis axis;
    axis.SetRange(0, 100);
    axis.SetScreenRange(1200, 0);
    int last = INT_MAX;
    const auto ticks = axis.LayoutTicks(0, 100, 100, false, true, true, last);
    EXPECT_EQ(Values(ticks), (std::vector<double>{0, 16, 32, 48, 64, 80, 96, 100}));
    EXPECT_EQ(ticks.front().position, 1200);
    EXPECT_EQ(ticks[1].position, 1008);
    EXPECT_EQ(Labelled(ticks), (std::vector<bool>{true, true, true, true, true, true, false, true}));
}

TEST(AxisTicks, DegenerateInputsEndQuickly)
{
    // No label measured (extent 0): the room is counted in single units instead of dividing by 0.
    CAxis axis = Mapped(0, 100, 1200);
    int last = INT_MIN;
    EXPECT_EQ(axis.LayoutTicks(0, 100, 0, false, true, true, last).size(), 8u);
    EXPECT_DOUBLE_EQ(axis.GetStep(), 16);

    const double ranges[][2] = {{0, 1e-310}, {-1e308, 1e308}, {5, 5}, {1, 1 + 1e-15}};
    for (const auto& r : ranges) {
        CAxis odd;
        odd.SetRange(r[0], r[1]);
        odd.SetScreenRange(0, 1000);
        last = INT_MIN;
        const auto ticks = odd.LayoutTicks(r[0], r[1], 10, false, true, true, last);
        EXPECT_LE(ticks.size(), 38u) << r[0] << " " << r[1];
        EXPECT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks.back().value, r[1]);
    }
}

TEST(AxisTicks, LogarithmicDecades)
{
    CAxis axis;
    axis.SetScaling(CAxis::kLog10);
    using Pieces = std::vector<std::pair<double, double>>;
    EXPECT_EQ(axis.LogDecades(2, 500), (Pieces{{2, 10}, {10, 100}, {100, 500}}));
    EXPECT_EQ(axis.LogDecades(10, 1000), (Pieces{{10, 100}, {100, 1000}}));
    EXPECT_EQ(axis.LogDecades(0.5, 0.8), (Pieces{{0.5, 0.8}}));
    EXPECT_TRUE(axis.LogDecades(0, 10).empty());
    EXPECT_TRUE(axis.LogDecades(-5, 10).empty());

    axis.SetScaling(CAxis::kLn);
    const Pieces natural = axis.LogDecades(1, 10);
    ASSERT_EQ(natural.size(), 3u);
    EXPECT_DOUBLE_EQ(natural[0].second, std::exp(1.0));
    EXPECT_DOUBLE_EQ(natural[2].second, 10);
}

// Where a logarithmic axis starts so that its divisions fall on powers of its base: the power
// below a value, or at it.
TEST(AxisTicks, PowersOfTheBaseBelowAValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double base, value;
        bool orAt;
        double power;
    } cases[] = {
        {10, 4, true, 1},
        {10, 2.51, true, 1},
        {10, 10, true, 10},
        {10, 10, false, 1},
        {10, 1000, true, 1000},
        {10, 1000, false, 100},
        {10, 1, false, 0.1},
        {10, 0.05, true, 0.01},
        {10, 999.99, true, 100},
        {10, 1e300, false, 1e299},
        {10, 0, true, 0},
        {10, -5, false, -5},
        {10, inf, true, inf},
        {10, 4.9e-324, false, 4.9e-324},
        // Powers that the computation rounds a unit in the last place off the value.
        {10, 1e-300, false, 1e-301},
        {10, 1e-300, true, 1e-300},
        {10, 1e300, true, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CAxis::PowerOfBaseBelow(c.base, c.value, c.orAt), c.power)
            << c.value << (c.orAt ? " or at" : " below");
    EXPECT_TRUE(std::isnan(CAxis::PowerOfBaseBelow(10, std::nan(""), true)));

    // An axis in its own base: e for natural logarithms, none for a linear one.
    CAxis axis;
    axis.SetScaling(CAxis::kLn);
    EXPECT_EQ(axis.PowerBelow(10, false), std::exp(2.0));
    EXPECT_EQ(axis.PowerBelow(std::exp(2.0), false), std::exp(1.0));
    axis.SetScaling(CAxis::kLog10);
    EXPECT_EQ(axis.PowerBelow(100, false), 10.0);
    axis.SetScaling(CAxis::kLinear);
    EXPECT_EQ(axis.PowerBelow(100, false), 100.0);
}
