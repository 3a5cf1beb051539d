/*
 * Checks the state a graph keeps and what it does for drawing, export and storage, with line
 * charts as the concrete graphs. Charts are built from point lists, and byte streams are put
 * together by hand, so that writing and reading are both held to one fixed layout. Tests that
 * depend on a set, a subset or a device context place the chart in a scene first, because colours
 * and axis titles come from there. Records with an unknown version must end in an archive
 * exception.
 */
#include "graph/Graph.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/Mark.h"
#include "platform/core/Archive.h"
#include "tests/graph/ArchiveBytes.h"
#include "tests/graph/GraphChartScene.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <set>
#include <thread>

using plat::Archive;
using plat::ArchiveException;

namespace {

std::unique_ptr<C2DLineChart> LineThrough(std::initializer_list<C2DPoint> points)
{
    auto chart = std::make_unique<C2DLineChart>();
    for (const C2DPoint& p : points)
        chart->AddPoint(p);
    return chart;
}

// The graph record of a line chart as the fixture below writes it: name "T", tool tip "tip",
// colour blue, pen width 35, no line style, copy pen, interactive, not in the legend, hidden.
ArchiveBytes& GraphRecord(ArchiveBytes& b, unsigned version = 2)
{
    b.u8(version).u8(1).text("T").u8(3).text("tip").u32(0xFF0000).u32(35).u32(0).u32(13).u32(1).u32(0);
    // The hidden flag is the last field and exists only from version 2 on, so a version 1 record
    // simply ends earlier.
    if (version >= 2)
        b.u32(1);
    return b;
}

// A C2DLineChart stream: graph record, line part (connected, mark type 3 green 200 x 100, point
// search 0) and the points (1, 2), (3, 4).
std::vector<std::uint8_t> LineChartStream(unsigned graphVersion = 2, unsigned lineVersion = 1)
{
    ArchiveBytes b;
    b.newClass("C2DLineChart");
    GraphRecord(b, graphVersion);
    b.u8(lineVersion).u32(1);
    b.newClass("CMark").u8(1).u32(3).u32(0x00FF00).u32(200).u32(100);
    b.u32(0);
    // Classes and objects share one numbering. The chart's class and object take 1 and 2, the
    // mark's 3 and 4, and C2DPoint becomes 5, so 0x8005 starts the second point as a reference to
    // class 5 instead of repeating its name. The null line style takes no number.
    b.u8(1).u32(2).newClass("C2DPoint").vector({1, 2}).u16(0x8005).vector({3, 4});
    return b.v;
}

std::unique_ptr<C2DLineChart> ReadLineChart(const std::vector<std::uint8_t>& bytes)
{
    Archive in{std::vector<std::uint8_t>(bytes)};
    auto object = in.ReadObject();
    auto* chart = plat::DynamicDowncast<C2DLineChart>(object.get());
    EXPECT_NE(chart, nullptr);
    object.release();
    return std::unique_ptr<C2DLineChart>(chart);
}

} // namespace

TEST(Graph, IdentifiersComeFromOneCounter)
{
    C2DLineChart first;
    C2DLineChart second;
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(C2DGraph::GetLastId(), second.GetId());
    // A clone keeps the identifier of its original, while a chart read from an archive draws a new
    // one from the counter.
    EXPECT_EQ(first.Clone()->GetId(), first.GetId());

    Archive out;
    out.WriteObject(&first);
    const auto loaded = ReadLineChart(out.GetBuffer());
    EXPECT_GT(loaded->GetId(), second.GetId());
}

TEST(Graph, IdentifiersStayDistinctAcrossThreads)
{
    // Curves may be built on worker threads: no two graphs get the same identifier.
    constexpr int kThreads = 4;
    constexpr int kGraphs = 20000;
    // Each worker fills a list of its own and the outer vector is never resized while they run, so
    // no lock is needed. The lists are read only after the joins. The set drops duplicates:
    // anything short of 4 * 20000 = 80000 entries means an identifier was given out twice.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < kGraphs; ++i)
                ids[static_cast<std::size_t>(t)].push_back(C2DLineChart().GetId());
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::set<int> distinct;
    for (const auto& list : ids)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kGraphs));
    EXPECT_GT(*distinct.begin(), 0);
}

TEST(Graph, ChangingTheSelectionMarksTheGraphInvalid)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* chart = scene.Add(LineThrough({{1, 1}, {2, 2}}));
    // Setting the state the graph already has is not a change and does not mark it; drawing clears
    // the mark again.
    chart->SetSelected(false);
    EXPECT_FALSE(chart->IsInvalid());
    chart->SetSelected(true);
    EXPECT_TRUE(chart->IsInvalid());
    scene.Draw(*chart);
    EXPECT_FALSE(chart->IsInvalid());
    chart->SetSelected(true);
    EXPECT_FALSE(chart->IsInvalid());
}

TEST(Graph, DrawingColour)
{
    const COLORREF own = RGB(10, 20, 30);
    const COLORREF grey = RGB(1, 2, 3);
    // Highlighting comes first: a selected graph gets the highlight colour, even over the grey,
    // unless the set forbids it. Next, a hidden graph turns grey only while the set shows hidden
    // graphs. Otherwise the own colour stays, which is also the answer when the second argument is
    // true.
    struct Case {
        bool selected, hidden, showHidden, noHighlight;
        COLORREF expected;
    } cases[] = {
        {false, false, false, false, own}, {true, false, false, false, graph::kHighlightColor},
        {true, false, false, true, own},   {false, true, false, false, own},
        {false, true, true, false, grey},  {true, true, true, false, graph::kHighlightColor},
        {true, true, true, true, grey},
    };
    for (const Case& c : cases) {
        ChartScene scene(0, 10, 0, 10);
        C2DLineChart* chart = scene.Add(LineThrough({}));
        chart->SetColor(own);
        chart->SetMarkColor(own);
        chart->SetSelected(c.selected);
        chart->SetHidden(c.hidden);
        scene.set.SetShowHiddenGraphs(c.showHidden);
        scene.set.SetHiddenGraphColor(grey);
        scene.set.SetNoSelectionHighlight(c.noHighlight);
        EXPECT_EQ(chart->GetColor(&scene.DC(), false), c.expected);
        EXPECT_EQ(chart->GetMarkColor(&scene.DC(), false), c.expected);
        EXPECT_EQ(chart->GetColor(&scene.DC(), true), own);
    }
}

TEST(Graph, XorPenColourCombinesWithTheBackground)
{
    ChartScene scene(0, 10, 0, 10);
    C2DLineChart* chart = scene.Add(LineThrough({}));
    chart->SetRasterOp(R2_XORPEN);
    chart->SetSelected(true);
    scene.DC().SetBkColor(RGB(255, 255, 255));
    // An XOR pen combines with what is on the canvas, so the colour is combined with the
    // background beforehand: c ^ white, drawn over white, comes out as c. The own colour is
    // returned uncombined.
    EXPECT_EQ(chart->GetColor(&scene.DC(), false), graph::kHighlightColor ^ RGB(255, 255, 255));
    EXPECT_EQ(chart->GetColor(&scene.DC(), true), 255u);
}

TEST(Graph, ValueLookupAndRanges)
{
    const auto chart = LineThrough({{0, 0}, {10, 10}});
    // The end points belong to the curve, and outside them there is no extrapolation. Between them
    // x = 5 is interpolated to y = 5.
    struct Case {
        double x;
        bool found;
        double y;
    } cases[] = {{5, true, 5}, {10, true, 10}, {0, true, 0}, {11, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        double y = -99;
        EXPECT_EQ(chart->GetValueAt(c.x, y), c.found) << c.x;
        if (c.found) {
            EXPECT_DOUBLE_EQ(y, c.y);
        }
    }

    const auto peak = LineThrough({{0, 0}, {10, 10}, {20, 0}});
    double yMin = 0;
    double yMax = 0;
    peak->GetYRange(5, 15, yMin, yMax);
    EXPECT_DOUBLE_EQ(yMin, 5);
    EXPECT_DOUBLE_EQ(yMax, 10);

    const auto empty = LineThrough({});
    double xMin = 0;
    double xMax = 0;
    empty->GetXRange(xMin, xMax);
    // Without points the range is reversed, so a caller taking minimum and maximum over several
    // graphs is not affected by an empty one.
    EXPECT_EQ(xMin, DBL_MAX);
    EXPECT_EQ(xMax, -DBL_MAX);
    double y = 0;
    EXPECT_FALSE(empty->GetValueAt(0, y));
    // A vertical segment contributes nothing at the window's borders.
    const auto vertical = LineThrough({{5, 0}, {5, 10}});
    vertical->GetYRange(6, 8, yMin, yMax);
    EXPECT_EQ(yMin, DBL_MAX);
}

TEST(Graph, TextExport)
{
    ChartScene scene(0, 10, 0, 10);
    scene.set.SetXAxisText("Time  | [s]"); // the panel's layout blanks: one is left in the title
    scene.subset->SetAxisText("Temperature|[C]");
    C2DLineChart* chart = scene.Add(LineThrough({{0, 0}, {10, 10.5}, {20, 1e-12}}));
    // The header names the axes with their units and the graph; a tab in the name would split it.
    chart->SetName("Core\tline");
    const std::string body = "Time [s]\tTemperature [C]\tCore line\n0\t0\n10\t10.5\n20\t1e-12\n\n";
    std::string format1;
    chart->ExportText(format1, 1);
    EXPECT_EQ(format1, body);
    std::string format2;
    chart->ExportText(format2, 2);
    // Format 2 puts the number of points, 3, in front of the same text; an unknown format writes
    // nothing.
    EXPECT_EQ(format2, "3\n" + body);
    std::string other;
    chart->ExportText(other, 3);
    EXPECT_TRUE(other.empty());
}

TEST(Graph, ClipSegment)
{
    // The window limits are inclusive and may even coincide (y from 3 to 3). The sixth segment
    // follows y = x + 10, which meets the window only at the corner (0, 10), so both ends collapse
    // to that point and it still counts as visible. A segment that misses the window is returned
    // unchanged.
    struct Case {
        C2DPoint p1, p2;
        double x1, x2, y1, y2;
        bool visible;
        C2DPoint q1, q2;
    } cases[] = {
        {{-5, 5}, {15, 5}, 0, 10, 0, 10, true, {0, 5}, {10, 5}},
        {{-5, -5}, {-1, 20}, 0, 10, 0, 10, false, {-5, -5}, {-1, 20}},
        {{1, 2}, {3, 4}, 0, 10, 0, 10, true, {1, 2}, {3, 4}},
        {{-5, 3}, {15, 3}, 0, 10, 3, 3, true, {0, 3}, {10, 3}},
        {{5, -5}, {5, 15}, 0, 10, 0, 10, true, {5, 0}, {5, 10}},
        {{-10, 0}, {10, 20}, 0, 10, 0, 10, true, {0, 10}, {0, 10}}, // touches the corner only
        {{12, 5}, {20, 5}, 0, 10, 0, 10, false, {12, 5}, {20, 5}},
    };
    for (const Case& c : cases) {
        C2DPoint p1 = c.p1;
        C2DPoint p2 = c.p2;
        EXPECT_EQ(ClipSegment(p1, p2, c.x1, c.x2, c.y1, c.y2), c.visible) << c.p1.X() << "," << c.p1.Y();
        EXPECT_EQ(p1, c.q1);
        EXPECT_EQ(p2, c.q2);
    }
}

TEST(Graph, HimetricDistance)
{
    ChartScene scene(0, 10, 0, 10);
    scene.DC().GetMapping().SetDeviceDpi(2540, 2540); // one pixel per 1/100 mm
    // An inch has 2540 hundredths of a millimetre, so at 2540 dpi the sides 300 and 400 give a
    // distance of 500. At 254 dpi one pixel covers 10 units, and 10 pixels make 100.
    EXPECT_DOUBLE_EQ(HimetricDistance(scene.DC(), 0, 0, 300, -400), 500.0);
    scene.DC().GetMapping().SetDeviceDpi(254, 254);
    EXPECT_DOUBLE_EQ(HimetricDistance(scene.DC(), 10, 10, 10, 20), 100.0);
}

TEST(Graph, LineChartRecord)
{
    auto chart = LineThrough({{1, 2}, {3, 4}});
    chart->SetName("T");
    chart->SetToolTipText("tip");
    chart->SetColor(0xFF0000);
    chart->SetPenWidth(35);
    chart->SetInLegend(false);
    chart->SetHidden(true);
    chart->SetMarkType(3);
    chart->SetMarkColor(0x00FF00);
    chart->SetMarkSize(200, 100);
    chart->SetSelected(true); // not archived
    Archive out;
    out.WriteObject(chart.get());
    EXPECT_EQ(out.GetBuffer(), LineChartStream());

    // Reading starts from the hand-built bytes, not from what was just written, so that matching
    // mistakes in writer and reader cannot cancel out.
    const auto loaded = ReadLineChart(LineChartStream());
    EXPECT_EQ(loaded->GetName(), "T");
    EXPECT_EQ(loaded->GetToolTipText(), "tip");
    EXPECT_EQ(loaded->GetColor(nullptr, true), 0xFF0000u);
    EXPECT_EQ(loaded->GetPenWidth(), 35);
    EXPECT_EQ(loaded->GetLineStyle(), nullptr);
    EXPECT_EQ(loaded->GetRasterOp(), R2_COPYPEN);
    EXPECT_TRUE(loaded->IsInteractive());
    EXPECT_FALSE(loaded->IsInLegend());
    EXPECT_TRUE(loaded->IsHidden());
    EXPECT_FALSE(loaded->IsSelected());
    EXPECT_TRUE(loaded->IsConnectPoints());
    EXPECT_EQ(loaded->GetMarkType(), 3);
    EXPECT_EQ(loaded->GetMarkColor(nullptr, true), 0x00FF00u);
    int w = 0;
    int h = 0;
    loaded->GetMarkSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    ASSERT_EQ(loaded->GetPointCount(), 2);
    EXPECT_EQ(loaded->GetPoint(1), C2DPoint(3, 4));
}

TEST(Graph, RecordVersions)
{
    // Version 1 has no hidden flag.
    EXPECT_FALSE(ReadLineChart(LineChartStream(1))->IsHidden());
    // The graph part accepts versions 1 and 2, so the numbers on either side must be refused. The
    // line part below accepts 1 and refuses 2.
    for (unsigned version : {0u, 3u}) {
        const auto bytes = LineChartStream(version);
        EXPECT_EQ(CauseOf([&] {
                      Archive in{std::vector<std::uint8_t>(bytes)};
                      in.ReadObject();
                  }),
                  ArchiveException::badSchema)
            << version;
    }
    const auto line2 = LineChartStream(2, 2);
    EXPECT_EQ(CauseOf([&] {
                  Archive in{std::vector<std::uint8_t>(line2)};
                  in.ReadObject();
              }),
              ArchiveException::badSchema);
}

TEST(Graph, LineStyleInTheRecord)
{
    // A default style travels in the graph's record (sets never store the defaults) and comes
    // back as the shared default, which outlives the archive.
    CLineStyle* dotted = graph::GetDefaultLineStyle(1);
    ASSERT_NE(dotted, nullptr);
    auto chart = LineThrough({{1, 1}});
    chart->SetLineStyle(dotted);
    Archive out;
    out.WriteObject(chart.get());
    const auto loaded = ReadLineChart(out.GetBuffer());
    EXPECT_EQ(loaded->GetLineStyle(), dotted);

    // Any other style outlives the stream as well: the graph keeps a copy until a set links it to
    // one of its own styles, and its clones keep copies of their own.
    std::unique_ptr<C2DLineChart> custom;
    {
        CLineStyle mine;
        mine.SetStyle("Mine|300|1|100|0");
        chart->SetLineStyle(&mine);
        Archive stream;
        stream.WriteObject(chart.get());
        // The local style ends with this block, so the chart must not keep pointing to it.
        chart->SetLineStyle(nullptr);
        custom = ReadLineChart(stream.GetBuffer());
    }
    ASSERT_NE(custom->GetLineStyle(), nullptr);
    EXPECT_EQ(custom->GetLineStyle()->GetName(), "Mine");
    EXPECT_EQ(custom->GetLineStyle()->GetPartCount(), 2);
    const auto clone = custom->Clone();
    ASSERT_NE(clone->GetLineStyle(), nullptr);
    EXPECT_NE(clone->GetLineStyle(), custom->GetLineStyle());
    EXPECT_TRUE(clone->GetLineStyle()->IsEqual(*custom->GetLineStyle()));

    // Another kind of object in the style's place leaves the graph without a style.
    ArchiveBytes b;
    // The 1 at the end announces a line style, but a CMark follows in its place. It is read
    // completely, so the fields behind it stay aligned, and it takes its numbers as usual: the
    // chart uses 1 and 2 and the class CMark 3, hence 0x8003 for the real mark further down.
    b.newClass("C2DLineChart").u8(2).u8(0).u8(0).u32(255).u32(0).u32(1);
    b.newClass("CMark").u8(1).u32(1).u32(0).u32(150).u32(150);
    b.u32(13).u32(1).u32(1).u32(0);
    b.u8(1).u32(1).u16(0x8003).u8(1).u32(1).u32(0).u32(150).u32(150).u32(0);
    b.u8(1).u32(0);
    const auto odd = ReadLineChart(b.v);
    EXPECT_EQ(odd->GetLineStyle(), nullptr);
    EXPECT_EQ(odd->GetPointCount(), 0);
}

TEST(Graph, MarkOfAnotherClassIsRefused)
{
    ArchiveBytes b;
    b.newClass("C2DLineChart");
    GraphRecord(b);
    // Unlike a foreign object in the style's place, one in the mark's place makes the whole read
    // fail.
    b.u8(1).u32(1).newClass("C2DPoint").vector({1, 2}).u32(0).u8(1).u32(0);
    EXPECT_EQ(CauseOf([&] {
                  Archive in{std::vector<std::uint8_t>(b.v)};
                  in.ReadObject();
              }),
              ArchiveException::badSchema);
}
