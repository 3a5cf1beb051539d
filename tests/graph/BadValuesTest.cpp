// What a graph set draws from values a user's data can hold: values a logarithmic axis cannot
// place, infinities, ends near the largest double, one point, one x, columns on a logarithmic
// axis and a tick that lands next to 0. The values an axis cannot place are left out, and the
// rest is drawn on an axis with a range, ticks and labels: the ranges computed, the marks found
// in the pixels where the axes put their points, the labels read back from the drawing.

#include "GraphSetSupport.h"
#include "TextRecorder.h"
#include "graph/Axis.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

using namespace sets_test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);

using Points = std::vector<std::pair<double, double>>;

// A line in grey whose points carry blue squares of 1.5 mm, so each drawn point shows.
graph::_2D_GRAPH_DATA MarkedLine(const Points& points)
{
    graph::_2D_GRAPH_DATA data = LineData(points, RGB(128, 128, 128));
    data.markType = 1;
    data.markColor = RGB(0, 0, 255);
    return data;
}

// Vertical columns outlined in green.
graph::_2D_GRAPH_DATA GreenColumns(const Points& points)
{
    graph::_2D_GRAPH_DATA data = LineData(points, RGB(255, 255, 255));
    data.column = true;
    data.outlineColor = RGB(0, 255, 0);
    return data;
}

struct BadValuePlot {
    C2DGraphSet set;
    C2DGraphSubSet* top = nullptr;

    BadValuePlot(int scaling, const Points& line, const Points& columns)
    {
        set.SetXAxisText("Pass|-");
        top = AddSubSet(set, 0);
        top->SetAxisText("Force|kN");
        top->GetAxis()->SetScaling(scaling);
        if (!columns.empty())
            top->AddGraph(GreenColumns(columns));
        if (!line.empty())
            top->AddGraph(MarkedLine(line));
    }
    // The logical place of a data point in the top area of the last drawing.
    QPoint At(double x, double y) { return sets_test::PointInArea(set, *top, x, y, set.GetTopAreaRect()); }
};

// The length in device pixels of the green column or bar inside a logical band: the longest run
// from the first to the last green pixel along any device line through the band in the column's
// direction (its outline's sides span the whole column).
int GreenLength(const Canvas& canvas, const plat::Rect& logicalBand, bool vertical)
{
    const plat::Rect band = canvas.dc.GetMapping().LPtoDP(logicalBand).Normalized();
    const int width = canvas.image.width();
    const int height = canvas.image.height();
    const int acrossFrom = std::max(vertical ? band.left : band.top, 0);
    const int acrossTo = std::min(vertical ? band.right : band.bottom, (vertical ? width : height) - 1);
    const int alongFrom = std::max((vertical ? band.top : band.left) - 2, 0);
    const int alongTo = std::min((vertical ? band.bottom : band.right) + 2, (vertical ? height : width) - 1);
    int length = 0;
    for (int a = acrossFrom; a <= acrossTo; ++a) {
        int first = -1;
        int last = -1;
        for (int b = alongFrom; b <= alongTo; ++b) {
            if (canvas.image.pixel(vertical ? a : b, vertical ? b : a) != kGreen)
                continue;
            if (first < 0)
                first = b;
            last = b;
        }
        if (first >= 0)
            length = std::max(length, last - first);
    }
    return length;
}

// The heights of columns, or the lengths of bars, by value: each is drawn, and a greater value
// is a longer one.
void ExpectOrderedAsValues(const std::vector<std::pair<double, int>>& lengths)
{
    for (const auto& [value, length] : lengths) {
        EXPECT_GT(length, 2) << "nothing drawn for " << value;
        for (const auto& [other, otherLength] : lengths) {
            if (other < value) {
                EXPECT_LT(otherLength, length) << other << " against " << value;
            } else if (other == value) {
                EXPECT_EQ(otherLength, length) << value;
            }
        }
    }
}

// The texts of the Y axis' labels (left of the area) in a drawing of the set onto a recording
// device, each required to lie inside the chart.
std::vector<std::string> YLabels(BadValuePlot& plot)
{
    TextRecorder device(QSize(860, 660));
    QPainter painter(&device);
    plat::DC dc(painter);
    plat::Mapping& mapping = dc.GetMapping();
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowExt(1, -1);
    mapping.SetViewportExt(1, 1);
    const plat::Rect chart{30, -30, 830, -630};
    plot.set.Draw(dc, chart);
    const plat::Rect area = plot.set.GetTopAreaRect();
    std::vector<std::string> labels;
    for (const DrawnText& text : device.Texts()) {
        // Device y runs down from the logical 0.
        const double middle = text.rect.center().y();
        if (text.rect.right() > area.left || middle < -area.top - 2 || middle > -area.bottom + 2)
            continue; // not in the Y label column
        labels.push_back(text.text);
        EXPECT_GE(text.rect.left(), chart.left) << text.text << " is cut off at the chart's edge";
    }
    return labels;
}

} // namespace

TEST(BadValues, ValuesTheAxesCannotPlaceAreLeftOutAndTheRestIsDrawnOnAProperAxis)
{
    struct Range {
        double min, max;
    };
    const struct Case {
        const char* name;
        int scaling;
        Points line;
        Points columns;
        Range y, x;                       // the ranges the drawing computes
        Points drawn;                     // points whose marks show
        std::optional<std::string> label; // a label the Y axis reads
    } cases[] = {
        {"0 on a logarithmic axis",
         CAxis::kLog10,
         {{1, 1}, {2, 10}, {3, 0}, {4, 100}},
         {},
         {1, 100},
         {1, 4},
         {{1, 1}, {2, 10}, {4, 100}},
         "10.00"},
        {"-5 on a logarithmic axis",
         CAxis::kLog10,
         {{1, 2}, {2, -5}, {3, 200}},
         {},
         {2, 200},
         {1, 3},
         {{1, 2}, {3, 200}},
         "100.0"},
        {"+inf on a logarithmic axis",
         CAxis::kLog10,
         {{1, 1}, {2, kInf}, {3, 1000}},
         {},
         {1, 1000},
         {1, 3},
         {{1, 1}, {3, 1000}},
         "100.0"},
        {"-inf on a natural logarithmic axis",
         CAxis::kLn,
         {{1, 1}, {2, -kInf}, {3, 50}},
         {},
         {1, 50},
         {1, 3},
         {{1, 1}, {3, 50}},
         std::nullopt},
        {"+inf and -inf on a linear axis",
         CAxis::kLinear,
         {{1, 1}, {2, kInf}, {3, -kInf}, {4, 3}},
         {},
         {1, 3},
         {1, 4},
         {{1, 1}, {4, 3}},
         "2.00"},
        {"an infinite x",
         CAxis::kLinear,
         {{1, 1}, {kInf, 5}, {3, 3}},
         {},
         {1, 3},
         {1, 3},
         {{1, 1}, {3, 3}},
         std::nullopt},
        {"1e308 and -1e308 in one series",
         CAxis::kLinear,
         {{1, -1e308}, {2, 0}, {3, 1e308}},
         {},
         {-1e308, 1e308},
         {1, 3},
         {{1, -1e308}, {2, 0}, {3, 1e308}},
         "1e+308"},
        {"a single point", CAxis::kLinear, {{5, 7}}, {}, {7, 7}, {5, 5}, {{5, 7}}, "7.00"},
        {"all points at one x",
         CAxis::kLinear,
         {{3, 1}, {3, 2}},
         {},
         {1, 2},
         {3, 3},
         {{3, 1}, {3, 2}},
         std::nullopt},
        {"columns beside a line on a logarithmic axis",
         CAxis::kLog10,
         {{1, 20}, {2, 50}},
         {{1, 30}, {2, 100}},
         {20, 100},
         {0.5, 2.5},
         {{1, 20}, {2, 50}},
         "100.0"},
        {"a tick next to 0",
         CAxis::kLinear,
         {{0, -0.6}, {1, 1}},
         {},
         {-0.6, 1},
         {0, 1},
         {{0, -0.6}, {1, 1}},
         "0.00"},
        // Columns alone on a logarithmic axis reach down to the power of 10 below the lowest, so
        // that one rises from the plot's bottom too.
        {"columns 10, 100 and 1000 alone on a logarithmic axis",
         CAxis::kLog10,
         {},
         {{1, 10}, {2, 100}, {3, 1000}},
         {1, 1000},
         {0.5, 3.5},
         {},
         "10.00"},
        {"columns of one value alone on a logarithmic axis",
         CAxis::kLog10,
         {},
         {{1, 100}, {2, 100}, {3, 100}},
         {10, 100},
         {0.5, 3.5},
         {},
         "100.0"},
        {"columns 10, 1000, 1e6 and 50 alone on a logarithmic axis",
         CAxis::kLog10,
         {},
         {{1, 10}, {2, 1000}, {3, 1e6}, {4, 50}},
         {1, 1e6},
         {0.5, 4.5},
         {},
         std::nullopt},
        {"columns alone on a natural logarithmic axis",
         CAxis::kLn,
         {},
         {{1, 10}, {2, 100}},
         {std::exp(2.0), 100},
         {0.5, 2.5},
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BadValuePlot plot(c.scaling, c.line, c.columns);
        Canvas canvas;
        plot.set.Draw(canvas.dc, canvas.chart);
        if (!plot.set.IsLayoutValid()) {
            ADD_FAILURE() << "no plot laid out";
            continue;
        }
        EXPECT_DOUBLE_EQ(plot.top->GetAxisMin(), c.y.min);
        EXPECT_DOUBLE_EQ(plot.top->GetAxisMax(), c.y.max);
        EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMin(), c.x.min);
        EXPECT_DOUBLE_EQ(plot.set.GetXAxis()->GetMax(), c.x.max);

        // The Y axis stands beside the area: its line and labels in black.
        const plat::Rect area = plot.set.GetTopAreaRect();
        const plat::Rect column{canvas.chart.left, area.top, area.left - 1, area.bottom};
        EXPECT_GT(canvas.Count(column, kBlack), 10);

        // Each point the axes can place is drawn at its own height and place: its mark is there.
        std::set<double> values;
        std::set<int> heights;
        for (const auto& [x, y] : c.drawn) {
            const QPoint at = plot.At(x, y);
            EXPECT_TRUE(area.Normalized().left <= at.x() && at.x() <= area.Normalized().right) << x;
            EXPECT_EQ(canvas.Pixel(at), kBlue) << "no mark at (" << x << ", " << y << ")";
            values.insert(y);
            heights.insert(at.y());
        }
        EXPECT_EQ(heights.size(), values.size());

        // Columns rise from the plot's bottom edge to their values: each has a height, and the
        // heights are ordered as the values are.
        const int half = (area.Normalized().right - area.Normalized().left) / 20;
        std::vector<std::pair<double, int>> columnHeights;
        for (const auto& [x, y] : c.columns) {
            const int at = plot.At(x, y).x();
            columnHeights.emplace_back(
                y, GreenLength(canvas, {at - half, area.top, at + half, area.bottom}, true));
        }
        ExpectOrderedAsValues(columnHeights);
        for (const auto& [x, y] : c.columns) {
            const QPoint top = plot.At(x, y);
            const QPoint bottom = plot.At(x, c.y.min);
            const int half = (area.Normalized().right - area.Normalized().left) / 20;
            EXPECT_GT(
                canvas.Count(plat::Rect{top.x() - half, top.y() + 8, top.x() + half, top.y() - 8}, kGreen), 0)
                << "no column top at x = " << x;
            EXPECT_GT(
                canvas.Count(plat::Rect{top.x() - half, bottom.y() + 8, top.x() + half, bottom.y()}, kGreen),
                0)
                << "no column foot at x = " << x;
        }

        // Every label is a number, none is cut off, and the ones expected are there.
        const std::vector<std::string> labels = YLabels(plot);
        EXPECT_FALSE(labels.empty());
        for (const std::string& label : labels) {
            EXPECT_EQ(label.find("inf"), std::string::npos) << label;
            EXPECT_EQ(label.find("nan"), std::string::npos) << label;
            EXPECT_EQ(label.find("e-"), std::string::npos) << label;
        }
        if (c.label) {
            EXPECT_NE(std::find(labels.begin(), labels.end(), *c.label), labels.end()) << *c.label;
        }
    }
}

TEST(BadValues, MarginsKeepARangeTheAxisCanPlace)
{
    // Inner margin at the minimum of a top axis drawn upward, outer margin at the maximum.
    const struct {
        const char* name;
        int scaling;
        Points line;
        double inner, outer;
        double yMin, yMax;
    } cases[] = {
        // The minimum's linear margin would reach below 0: it is taken in decades instead, a tenth
        // of the two decades below 1; the maximum's stays linear.
        {"a logarithmic axis", CAxis::kLog10, {{0, 1}, {1, 100}}, 10, 5, std::pow(10.0, -0.2), 104.95},
        {"a logarithmic axis, margins that stay above 0",
         CAxis::kLog10,
         {{0, 10}, {1, 100}},
         10,
         5,
         1,
         104.5},
        {"ends near the largest double", CAxis::kLinear, {{0, -1e308}, {1, 1e308}}, 10, 5, -1.2e308, 1.1e308},
        {"margins past the largest double",
         CAxis::kLinear,
         {{0, -1e308}, {1, 1e308}},
         100,
         100,
         -DBL_MAX,
         DBL_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BadValuePlot plot(c.scaling, c.line, {});
        plot.top->SetMargins(c.inner, c.outer);
        Canvas canvas;
        plot.set.Draw(canvas.dc, canvas.chart);
        EXPECT_TRUE(plot.set.IsLayoutValid());
        EXPECT_NEAR(plot.top->GetAxisMin(), c.yMin, std::fabs(c.yMin) * 1e-12);
        EXPECT_NEAR(plot.top->GetAxisMax(), c.yMax, std::fabs(c.yMax) * 1e-12);
        // Both ends of the curve are drawn, apart.
        const QPoint low = plot.At(c.line.front().first, c.line.front().second);
        const QPoint high = plot.At(c.line.back().first, c.line.back().second);
        EXPECT_EQ(canvas.Pixel(low), kBlue);
        EXPECT_EQ(canvas.Pixel(high), kBlue);
        EXPECT_GT(high.y() - low.y(), 500);
        const std::vector<std::string> labels = YLabels(plot);
        EXPECT_GE(labels.size(), 2u);
        for (const std::string& label : labels)
            EXPECT_EQ(label.find_first_of("ni"), std::string::npos) << label; // no inf, no nan
    }
}

// Horizontal bars on a logarithmic X axis: their value axis reaches below the lowest as that of
// columns does, and each bar shows, from the plot's left edge.
TEST(BadValues, BarsAloneOnALogarithmicXAxisEachShow)
{
    const struct {
        const char* name;
        Points bars;
        double xMin, xMax;
    } cases[] = {
        {"10, 100 and 1000", {{10, 1}, {100, 2}, {1000, 3}}, 1, 1000},
        {"one value", {{100, 1}, {100, 2}}, 10, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C2DGraphSet set;
        set.SetXAxisText("Force|kN");
        set.GetXAxis()->SetScaling(CAxis::kLog10);
        C2DGraphSubSet* top = AddSubSet(set, 0);
        top->SetAxisText("Pass|-");
        graph::_2D_GRAPH_DATA bars = GreenColumns(c.bars);
        bars.verticalColumns = false;
        top->AddGraph(bars);
        Canvas canvas;
        set.Draw(canvas.dc, canvas.chart);
        ASSERT_TRUE(set.IsLayoutValid());
        EXPECT_DOUBLE_EQ(set.GetXAxis()->GetMin(), c.xMin);
        EXPECT_DOUBLE_EQ(set.GetXAxis()->GetMax(), c.xMax);
        const plat::Rect area = set.GetTopAreaRect().Normalized();
        const int half = (area.bottom - area.top) / 20;
        std::vector<std::pair<double, int>> lengths;
        for (const auto& [x, y] : c.bars) {
            const int at = PointInArea(set, *top, x, y, set.GetTopAreaRect()).y();
            lengths.emplace_back(x,
                                 GreenLength(canvas, {area.left, at - half, area.right, at + half}, false));
        }
        ExpectOrderedAsValues(lengths);
    }
}

// Columns on a logarithmic axis of 600 decades: cut to the plot, each keeps its foot at the plot's
// bottom under a top of 1e300, and rises to its value.
TEST(BadValues, ColumnsOverHundredsOfDecadesEachShow)
{
    BadValuePlot plot(CAxis::kLog10, {{1, 1e-300}}, {{2, 1e-100}, {3, 1e100}, {4, 1e300}});
    Canvas canvas;
    plot.set.Draw(canvas.dc, canvas.chart);
    ASSERT_TRUE(plot.set.IsLayoutValid());
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMin(), 1e-300);
    EXPECT_DOUBLE_EQ(plot.top->GetAxisMax(), 1e300);
    const plat::Rect area = plot.set.GetTopAreaRect().Normalized();
    const int half = (area.right - area.left) / 20;
    std::vector<std::pair<double, int>> heights;
    for (const double y : {1e-100, 1e100, 1e300}) {
        const int at = plot.At(y == 1e-100 ? 2 : y == 1e100 ? 3 : 4, y).x();
        heights.emplace_back(y, GreenLength(canvas, {at - half, area.top, at + half, area.bottom}, true));
    }
    ExpectOrderedAsValues(heights);
    // The highest rises from the plot's bottom to its top.
    EXPECT_GT(heights.back().second,
              canvas.dc.GetMapping().LPtoDP(QSize(0, area.bottom - area.top)).height() * 9 / 10);
}
