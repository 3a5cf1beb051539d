// The spreadsheet export: the workbook unzipped and its parts read with pugixml: sheet names and
// order, data cells, series with their types, dashes, widths and marks, axes, titles and legend.

#include "GraphUiTestSupport.h"

#include "graph/ColumnChart.h"
#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/PolygonChart.h"
#include "graph/ui/WorkbookExport.h"
#include "platform/files/FileRights.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/common/FileFaults.h"
#include "tests/common/XmlCharacters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

std::string Unzip(const std::string& path, const std::string& member)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", QString::fromStdString(path), QString::fromStdString(member)});
    unzip.waitForFinished(10000);
    return unzip.readAllStandardOutput().toStdString();
}

struct Workbook {
    explicit Workbook(const std::string& path) : path(path)
    {
        EXPECT_TRUE(book.load_string(Unzip(path, "xl/workbook.xml").c_str()));
        strings.load_string(Unzip(path, "xl/sharedStrings.xml").c_str());
    }
    std::vector<std::string> SheetNames() const
    {
        std::vector<std::string> names;
        for (pugi::xml_node sheet : book.child("workbook").child("sheets").children("sheet"))
            names.push_back(sheet.attribute("name").value());
        return names;
    }
    pugi::xml_document Part(const std::string& member) const
    {
        pugi::xml_document doc;
        doc.load_string(Unzip(path, member).c_str());
        return doc;
    }
    // A cell's text (shared string) or number, by reference ("C1").
    std::string Cell(int sheet, const std::string& ref) const
    {
        const pugi::xml_document doc = Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        const pugi::xml_node cell = doc.select_node(("//c[@r='" + ref + "']").c_str()).node();
        if (!cell)
            return "";
        const std::string value = cell.child("v").text().get();
        if (std::string(cell.attribute("t").value()) == "s") {
            int i = 0;
            for (pugi::xml_node si : strings.child("sst").children("si"))
                if (i++ == std::stoi(value))
                    return si.child("t").text().get();
        }
        return value;
    }
    // A cell's type: "s" text, "" a number; "none" for a cell not written.
    std::string Type(int sheet, const std::string& ref) const
    {
        const pugi::xml_document doc = Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        const pugi::xml_node cell = doc.select_node(("//c[@r='" + ref + "']").c_str()).node();
        return cell ? cell.attribute("t").value() : "none";
    }
    std::string path;
    pugi::xml_document book;
    pugi::xml_document strings;
};

struct WorkbookWindow {
    WorkbookWindow()
    {
        previous = SetSpreadsheetOpener([this](const std::string& path) {
            opened.push_back(path);
            return open;
        });
    }
    ~WorkbookWindow() { SetSpreadsheetOpener(std::move(previous)); }
    C2DLabel* AddPanel(std::unique_ptr<C2DGraphSet> set)
    {
        C2DLabel* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set.release()));
        panel->SetUseProfileFont(false);
        return panel;
    }
    // The command with the file name given in the Save-as dialog.
    std::string Export(const std::string& name = "graphs.xlsx")
    {
        dialogs.AnswerFile(dir.filePath(QString::fromStdString(name)).toStdString());
        return ExportPanelsToWorkbook(window.manager);
    }

    Window window;
    QTemporaryDir dir;
    plat::CommonDialogRecorder dialogs;
    std::vector<std::string> opened;
    bool open = true;
    SpreadsheetOpener previous;
};

C2DGraph* AddGraph(C2DGraphSubSet* subset, const char* name, std::vector<std::pair<double, double>> points,
                   bool polygon = false, bool column = false, bool vertical = true)
{
    graph::_2D_GRAPH_DATA data = sets_test::LineData(points, RGB(255, 0, 0));
    data.name = name;
    data.polygon = polygon;
    data.column = column;
    data.verticalColumns = vertical;
    return subset->AddGraph(data);
}

bool Unzippable()
{
    return !QStandardPaths::findExecutable("unzip").isEmpty();
}

// The parts of the workbook, by name.
std::vector<std::string> Parts(const std::string& path)
{
    QProcess unzip;
    unzip.start("unzip", {"-Z1", QString::fromStdString(path)});
    unzip.waitForFinished(10000);
    std::vector<std::string> parts;
    for (const QString& line :
         QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        parts.push_back(line.toStdString());
    return parts;
}

// A window whose every text the workbook takes holds what XML cannot (control characters pasted in,
// U+FFFE, a lone surrogate): the title and its font, the axes' titles, the names of the graphs and
// of the categories of the text axis. Columns stand on the categories at the top, a line below.
std::unique_ptr<C2DGraphSet> SetWithUnwritableCharacters()
{
    auto set = std::make_unique<C2DGraphSet>();
    set->SetTitle("Cool\x01ing\x1b");
    plat::SetFaceName(set->GetTitleFont(), "Ari\x02"
                                           "al");
    set->SetXAxisText("Mill\x0B / Pass");
    set->SetXRange(0.0, 4.0);
    set->GetXAxis()->SetTextAxis(true);
    EXPECT_TRUE(set->GetXAxis()->SetTextNumbers("1|1/1\x03|2|1/3|3|3/13"));
    C2DGraphSubSet* temperatures = sets_test::AddSubSet(*set, 0);
    temperatures->SetAxisText("Temper\xEF\xBF\xBE"
                              "ature|[\x04\xC2\xB0"
                              "C]");
    AddGraph(temperatures, "Roll\x05ing", {{1, 1000}, {2, 990}, {3, 980}}, false, true);
    C2DGraphSubSet* curves = sets_test::AddSubSet(*set, 2);
    curves->SetAxisText("Ferrite start|[\xC2\xB0"
                        "C]");
    AddGraph(curves, "F\x1Fs\xED\xA0\x80", {{1, 700}, {3, 650}});
    return set;
}

// A window whose texts begin with '=', as a formula does: its title, the X axis's and a subset's
// title and a graph's name.
std::unique_ptr<C2DGraphSet> SetOfFormulaLikeTexts()
{
    auto set = std::make_unique<C2DGraphSet>();
    set->SetTitle("=Cooling");
    set->SetXAxisText("=t|[s]");
    set->SetXRange(0.0, 4.0);
    C2DGraphSubSet* temperatures = sets_test::AddSubSet(*set, 0);
    temperatures->SetAxisText("=T|[\xC2\xB0"
                              "C]");
    AddGraph(temperatures, "=SUM(A1:A3)", {{1, 1000}, {2, 990}, {3, 980}});
    return set;
}

} // namespace

TEST(Workbook, ColumnNamesAndSubsetOrder)
{
    struct Case {
        const char* from;
        const char* next;
    };
    for (const Case& c :
         {Case{"A", "B"}, Case{"Z", "AA"}, Case{"AZ", "BA"}, Case{"AB", "AC"}, Case{"ZZ", "ZZ"}})
        EXPECT_EQ(NextColumnName(c.from), c.next) << c.from;
    // Sheet suffixes never run out, so panel sheets keep names of their own.
    for (const Case& c :
         {Case{"A", "B"}, Case{"Z", "AA"}, Case{"AZ", "BA"}, Case{"ZZ", "AAA"}, Case{"AZZ", "BAA"}})
        EXPECT_EQ(NextSheetSuffix(c.from), c.next) << c.from;
    EXPECT_EQ(ExcelWeight(29), 2);
    EXPECT_EQ(ExcelWeight(30), -4138);
    EXPECT_EQ(ExcelWeight(60), 4);
    EXPECT_EQ(ExcelGridLineStyle(2), -4118);
    EXPECT_EQ(ExcelGridLineStyle(4), 5);
    EXPECT_EQ(ExcelMarkerStyle(4), 8);
    EXPECT_EQ(ExcelMarkerStyle(9), 5);
    EXPECT_EQ(ExcelMarkerStyle(12), 1);

    C2DGraphSet set;
    C2DGraphSubSet* loose = sets_test::AddSubSet(set, -1, true);
    C2DGraphSubSet* right = sets_test::AddSubSet(set, 1);
    C2DGraphSubSet* left = sets_test::AddSubSet(set, 0);
    C2DGraphSubSet* bottom = sets_test::AddSubSet(set, 3);
    EXPECT_EQ(GetAreaSubSets(set, true), (std::vector<C2DGraphSubSet*>{left, right, loose}));
    EXPECT_EQ(GetAreaSubSets(set, false), std::vector<C2DGraphSubSet*>{bottom});
}

TEST(Workbook, SheetsCellsSeriesAndAxes)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    auto set = std::make_unique<C2DGraphSet>();
    set->SetXAxisText("Time|[s]");
    set->SetXRange(0.0, 10.0);
    set->SetTitle("Cooling");
    set->GetTitleFont().lfHeight = 16;
    set->GetTitleFont().lfWeight = 700;
    C2DGraphSubSet* temp = sets_test::AddSubSet(*set, 0);
    temp->SetAxisText("Temp|[C]");
    temp->SetAxisMin(1.0);
    temp->SetAxisMax(1000.0);
    temp->GetAxis()->SetScaling(1); // log, but step 0: linear in the workbook
    temp->GetAxis()->SetStep(0.0);
    C2DGraph* line = AddGraph(temp, "Line", {{0, 1}, {5, 2}});
    line->SetColor(RGB(0, 0, 0)); // black is a colour too
    line->SetPenWidth(45);
    line->SetLineStyle(C2DGraphSet::GetDefaultLineStyle(1));
    auto* marked = static_cast<C2DLineChartSkeleton*>(AddGraph(temp, "Marks", {{1, 3}}));
    marked->SetConnectPoints(false);
    marked->SetMarkType(4); // hollow circle
    AddGraph(temp, "Polygon", {{0, 0}, {1, 0}, {1, 1}}, true);
    AddGraph(temp, "Bars", {{1, 5}}, false, true, false); // horizontal columns: cells only
    AddGraph(temp, "Hidden", {{1, 5}})->SetHidden(true);
    C2DGraphSubSet* speed = sets_test::AddSubSet(*set, 1);
    speed->SetAxisText("Speed|[m/s]");
    AddGraph(speed, "Columns", {{1, 2}, {2, 3}}, false, true, true);
    C2DGraphSubSet* low = sets_test::AddSubSet(*set, 2);
    low->SetAxisText("Low|[-]");
    AddGraph(low, "Thick", {{0, 1}})->SetPenWidth(80);
    C2DLabel* panel = w.AddPanel(std::move(set));
    panel->OnLegend();

    // The file the user names ("cooling" gets its extension), opened in the spreadsheet program.
    const std::string path = w.Export("cooling");
    ASSERT_EQ(path, w.dir.filePath("cooling.xlsx").toStdString());
    ASSERT_EQ(w.opened, std::vector<std::string>{path});
    ASSERT_EQ(w.dialogs.Shown().size(), 1u);
    EXPECT_EQ(w.dialogs.Shown()[0].file.filter, "Excel workbooks (*.xlsx)|*.xlsx||");
    EXPECT_EQ(QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cooling.xlsx"});
    Workbook book(path);
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Data", "Charts 1", "Charts 2", "Charts 3"}));

    // Cells: a column pair per exported graph, the polygon closed, the hidden graph left out.
    EXPECT_EQ(book.Cell(1, "A1"), "Time [s]");
    EXPECT_EQ(book.Cell(1, "B1"), "Line [C]"); // the graph with its axis unit
    EXPECT_EQ(book.Cell(1, "A3"), "5");
    EXPECT_EQ(book.Cell(1, "F1"), "Polygon [C]");
    EXPECT_EQ(book.Cell(1, "E5"), "0"); // the first point again
    EXPECT_EQ(book.Cell(1, "F5"), "0");
    EXPECT_EQ(book.Cell(1, "H1"), "Bars [C]");
    EXPECT_EQ(book.Cell(1, "J1"), "Columns [m/s]");
    EXPECT_EQ(book.Cell(1, "L1"), "Thick [-]");
    EXPECT_EQ(book.Cell(1, "N1"), "");

    const pugi::xml_document first = book.Part("xl/charts/chart1.xml");
    const pugi::xml_node chart = first.child("c:chartSpace").child("c:chart");
    const pugi::xml_node scatter = chart.child("c:plotArea").child("c:scatterChart");
    ASSERT_TRUE(scatter);
    std::vector<std::string> series;
    for (pugi::xml_node ser : scatter.children("c:ser"))
        series.push_back(ser.child("c:tx").child("c:v").text().get());
    EXPECT_EQ(series, (std::vector<std::string>{"Line", "Marks", "Polygon"}));
    const pugi::xml_node lineSer = scatter.child("c:ser");
    const pugi::xml_node ln = lineSer.child("c:spPr").child("a:ln");
    EXPECT_STREQ(ln.attribute("w").value(), "19050"); // medium: 1.5 pt
    EXPECT_STREQ(ln.child("a:prstDash").attribute("val").value(), "sysDot");
    EXPECT_STREQ(ln.child("a:solidFill").child("a:srgbClr").attribute("val").value(), "000000");
    EXPECT_STREQ(lineSer.child("c:marker").child("c:symbol").attribute("val").value(), "none");
    EXPECT_STREQ(lineSer.child("c:xVal").child("c:numRef").child("c:f").text().get(), "Data!$A$2:$A$3");
    const pugi::xml_node marks = lineSer.next_sibling("c:ser");
    EXPECT_TRUE(marks.child("c:spPr").child("a:ln").child("a:noFill"));
    EXPECT_STREQ(marks.child("c:marker").child("c:symbol").attribute("val").value(), "circle");
    EXPECT_TRUE(marks.child("c:marker").child("c:spPr").child("a:noFill"));
    // Title of 16 points, bold; legend shown; Y axis titled, ranged, linear.
    const pugi::xml_node title = chart.child("c:title");
    EXPECT_STREQ(title.select_node(".//a:t").node().text().get(), "Cooling");
    EXPECT_STREQ(title.select_node(".//a:defRPr").node().attribute("sz").value(), "1600");
    EXPECT_STREQ(title.select_node(".//a:defRPr").node().attribute("b").value(), "1");
    EXPECT_TRUE(chart.child("c:legend"));
    const pugi::xpath_node_set axes = chart.child("c:plotArea").select_nodes("c:valAx");
    ASSERT_EQ(axes.size(), 2u);
    std::vector<std::string> titles;
    for (const pugi::xpath_node& axis : axes)
        titles.push_back(axis.node().select_node(".//a:t").node().text().get());
    EXPECT_EQ(titles, (std::vector<std::string>{"Time [s]", "Temp [C]"}));
    const pugi::xml_node yAxis = axes[1].node();
    EXPECT_STREQ(yAxis.child("c:scaling").child("c:max").attribute("val").value(), "1000");
    EXPECT_FALSE(yAxis.child("c:scaling").child("c:logBase"));

    // Columns alone make a column chart; the bottom subset a chart of its own with a thick line.
    const pugi::xml_document second = book.Part("xl/charts/chart2.xml");
    const pugi::xml_node bars = second.select_node("//c:barChart").node();
    ASSERT_TRUE(bars);
    EXPECT_STREQ(bars.child("c:barDir").attribute("val").value(), "col");
    EXPECT_EQ(bars.select_nodes("c:ser").size(), 1u);
    const pugi::xml_document third = book.Part("xl/charts/chart3.xml");
    EXPECT_STREQ(third.select_node("//c:ser/c:spPr/a:ln").node().attribute("w").value(), "28575"); // 2.25 pt
}

// The window of columns over mill/pass: the categories the axis names go with the data, the
// hatched series keeps its hatch; the graphs' point at infinity is no data.
TEST(Workbook, CategoriesHatchesAndStandIns)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    auto set = std::make_unique<C2DGraphSet>();
    set->SetXAxisText("Mill / Pass");
    set->SetXRange(0.0, 4.0);
    set->GetXAxis()->SetTextAxis(true);
    ASSERT_TRUE(set->GetXAxis()->SetTextNumbers("1|1/1|2|1/3|3|3/13"));
    C2DGraphSubSet* temperatures = sets_test::AddSubSet(*set, 0);
    temperatures->SetAxisText("Temperature|[°C]");
    C2DGraph* rolling = AddGraph(temperatures, "Rolling", {{1, 1000}, {2, 990}, {3, 980}}, false, true);
    rolling->SetColor(RGB(0, 0, 255));
    static_cast<C2DColumnChartSkeleton*>(rolling)->SetOutlineColor(RGB(0, 0, 0));
    C2DGraph* interstand = AddGraph(temperatures, "Interstand", {{1, 950}, {2, 940}, {3, 930}}, false, true);
    interstand->SetColor(RGB(0, 0, 255));
    static_cast<C2DColumnChartSkeleton*>(interstand)->SetOutlineColor(RGB(0, 255, 255));
    static_cast<C2DColumnChartSkeleton*>(interstand)->SetPatternBrush(C2DGraphSet::GetPatternBrush(4));
    C2DGraphSubSet* curves = sets_test::AddSubSet(*set, 2);
    curves->SetAxisText("Ferrite start|[°C]");
    // The diagrams' "never reached" time comes out of e^ln(1e38) a little below 1e38.
    AddGraph(curves, "Fs",
             {{2, 700}, {std::exp(std::log(1e38)), 650}, {3, std::numeric_limits<double>::infinity()}});
    // The window's fill of the column whose pattern was never set: the left one of the pair at 1.
    sets_test::Canvas canvas;
    set->Draw(canvas.dc, canvas.chart);
    const QPoint insideRolling = sets_test::PointInArea(*set, *temperatures, 0.8, 500, set->GetTopAreaRect());
    const QString windowFill = QColor(canvas.Pixel(insideRolling)).name().mid(1).toUpper();
    w.AddPanel(std::move(set));
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    Workbook book(path);

    // The categories as the axis names them, as text; the values as numbers.
    struct Case {
        const char* ref;
        const char* type;
        const char* value;
    };
    for (const Case& c : {Case{"A2", "s", "1/1"}, Case{"A4", "s", "3/13"}, Case{"B2", "", "1000"},
                          Case{"C3", "s", "1/3"}, Case{"D4", "", "930"},
                          // A line is no column: its x stays a number; a time never reached is
                          // the axis' end, where the window draws it, and an infinite value stays empty.
                          Case{"E2", "", "2"}, Case{"E3", "", "4"}, Case{"F3", "", "650"},
                          Case{"E4", "", "3"}, Case{"F4", "none", ""}}) {
        EXPECT_EQ(book.Type(1, c.ref), c.type) << c.ref;
        EXPECT_EQ(book.Cell(1, c.ref), c.value) << c.ref;
    }
    EXPECT_EQ(book.Cell(1, "B1"), "Rolling [°C]");
    EXPECT_EQ(book.Cell(1, "F1"), "Fs [°C]");
    // Columns wide enough for their headers.
    const pugi::xml_document sheet = book.Part("xl/worksheets/sheet1.xml");
    const pugi::xml_node interstandColumn = sheet.select_node("//cols/col[@min='4']").node();
    ASSERT_TRUE(interstandColumn);
    EXPECT_GE(interstandColumn.attribute("width").as_double(), 15.0); // "Interstand [°C]"

    const pugi::xml_document chart = book.Part("xl/charts/chart1.xml");
    const pugi::xpath_node_set series = chart.select_nodes("//c:barChart/c:ser");
    ASSERT_EQ(series.size(), 2u);
    const pugi::xml_node categories = series[0].node().child("c:cat");
    EXPECT_STREQ(categories.select_node(".//c:f").node().text().get(), "Data!$A$2:$A$4");
    EXPECT_STREQ(categories.select_node(".//c:pt[@idx='2']/c:v").node().text().get(), "3/13");
    // Without a pattern, hollow as the window paints it (white, not the graph's blue), outlined
    // in black; a cyan hatch over blue outlined in cyan.
    const pugi::xml_node solid = series[0].node().child("c:spPr");
    EXPECT_EQ(windowFill, "FFFFFF");
    EXPECT_EQ(solid.select_node("a:solidFill/a:srgbClr").node().attribute("val").value(),
              windowFill.toStdString());
    EXPECT_STREQ(solid.select_node("a:ln/a:solidFill/a:srgbClr").node().attribute("val").value(), "000000");
    const pugi::xml_node hatched = series[1].node().child("c:spPr");
    const pugi::xml_node pattern = hatched.child("a:pattFill");
    ASSERT_TRUE(pattern);
    EXPECT_STREQ(pattern.attribute("prst").value(), "lgGrid");
    EXPECT_STREQ(pattern.select_node("a:fgClr/a:srgbClr").node().attribute("val").value(), "00FFFF");
    EXPECT_STREQ(pattern.select_node("a:bgClr/a:srgbClr").node().attribute("val").value(), "0000FF");
    EXPECT_STREQ(hatched.select_node("a:ln/a:solidFill/a:srgbClr").node().attribute("val").value(), "00FFFF");
}

// Logarithmic axes ranged by their data (or their margins) in the window start where the data
// does; the spreadsheet labels such an axis at its minimum times the powers of its base, so the
// workbook's starts at the power of 10 at or below, and its labels are the window's decade bounds.
TEST(Workbook, LogarithmicAxesStartAtAPowerOfTheirBase)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    using Points = std::vector<std::pair<double, double>>;
    const struct {
        const char* name;
        int yScaling, xScaling;
        Points points;
        bool columns;
        double inner, outer;
        double windowY, windowX; // the window's minima, the data's
        double bookY, bookX;     // the workbook's; 0: linear, no minimum checked
    } cases[] = {
        {"log Y", CAxis::kLog10, CAxis::kLinear, {{1, 4}, {2, 40}, {3, 1000}}, false, 0, 0, 4, 1, 1, 0},
        {"log Y with margins",
         CAxis::kLog10,
         CAxis::kLinear,
         {{1, 4}, {2, 40}, {3, 1000}},
         false,
         10,
         5,
         0,
         1,
         1,
         0},
        {"natural log Y, written in base 10",
         CAxis::kLn,
         CAxis::kLinear,
         {{1, 4}, {3, 1000}},
         false,
         0,
         0,
         4,
         1,
         1,
         0},
        {"log X", CAxis::kLinear, CAxis::kLog10, {{3, 1}, {40, 2}, {500, 3}}, false, 0, 0, 1, 3, 0, 1},
        {"log X below 1",
         CAxis::kLinear,
         CAxis::kLog10,
         {{0.05, 1}, {0.5, 2}},
         false,
         0,
         0,
         1,
         0.05,
         0,
         0.01},
        {"columns alone on log Y",
         CAxis::kLog10,
         CAxis::kLinear,
         {{1, 10}, {2, 100}, {3, 1000}},
         true,
         0,
         0,
         1,
         0.5,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookWindow w;
        auto set = std::make_unique<C2DGraphSet>();
        set->SetXAxisText("Pass|[-]");
        set->GetXAxis()->SetScaling(c.xScaling);
        C2DGraphSubSet* subset = sets_test::AddSubSet(*set, 0);
        subset->SetAxisText("Force|[kN]");
        subset->GetAxis()->SetScaling(c.yScaling);
        subset->SetMargins(c.inner, c.outer);
        AddGraph(subset, "Force", c.points, false, c.columns);
        // Drawn as the window draws it: ranged by the data and divided with a step.
        sets_test::Canvas canvas;
        set->Draw(canvas.dc, canvas.chart);
        ASSERT_TRUE(set->IsLayoutValid());
        if (c.windowY > 0)
            EXPECT_DOUBLE_EQ(subset->GetAxisMin(), c.windowY);
        else
            EXPECT_GT(subset->GetAxisMin(), 1.0); // the margin, a share of the decades below 4
        EXPECT_DOUBLE_EQ(set->GetXMin(), c.windowX);
        w.AddPanel(std::move(set));
        const std::string path = w.Export();
        ASSERT_FALSE(path.empty());
        const pugi::xml_document chart = Workbook(path).Part("xl/charts/chart1.xml");
        const pugi::xml_node plot = chart.child("c:chartSpace").child("c:chart").child("c:plotArea");
        // The value axes: the X axis first where it is one (not a column chart's categories).
        std::vector<pugi::xml_node> axes;
        for (pugi::xml_node axis : plot.children("c:valAx"))
            axes.push_back(axis);
        ASSERT_EQ(axes.size(), c.columns ? 1u : 2u);
        const pugi::xml_node yScaling = axes.back().child("c:scaling");
        const pugi::xml_node xScaling = c.columns ? pugi::xml_node() : axes.front().child("c:scaling");
        for (const auto& [scaling, minimum] : {std::pair{yScaling, c.bookY}, std::pair{xScaling, c.bookX}}) {
            if (minimum == 0) {
                EXPECT_FALSE(scaling.child("c:logBase"));
                continue;
            }
            EXPECT_STREQ(scaling.child("c:logBase").attribute("val").value(), "10");
            EXPECT_DOUBLE_EQ(scaling.child("c:min").attribute("val").as_double(), minimum);
        }
    }
}

TEST(Workbook, EmptyPanelsBottomOnlyAndSeveralPanels)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    auto empty = std::make_unique<C2DGraphSet>();
    sets_test::AddSubSet(*empty, 0)->SetAxisText("Nothing|[-]");
    w.AddPanel(std::move(empty));
    auto bottom = std::make_unique<C2DGraphSet>();
    C2DGraphSubSet* low = sets_test::AddSubSet(*bottom, 2);
    low->SetAxisText("Low|[-]");
    AddGraph(low, "g", {{0, 1}});
    w.AddPanel(std::move(bottom));
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    Workbook book(path);
    // A: a data sheet without columns and one chart without series; B: the first chart sheet
    // keeps the program's own name, the bottom area's chart follows.
    const std::vector<std::string> names = book.SheetNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "Data A");
    EXPECT_EQ(names[1], "Charts A1");
    EXPECT_EQ(names[2], "Data B");
    EXPECT_EQ(names[3].rfind("Chart", 0), 0u);
    EXPECT_NE(names[3], "Charts B1");
    EXPECT_EQ(names[4], "Charts B1");
    // A chart sheet needs a series: the empty chart's one shows nothing and has no legend entry.
    const pugi::xml_document emptyChart = book.Part("xl/charts/chart1.xml");
    EXPECT_EQ(emptyChart.select_nodes("//c:ser").size(), 1u);
    EXPECT_FALSE(emptyChart.select_node("//c:ser/c:tx"));
    EXPECT_STREQ(emptyChart.select_node("//c:ser/c:xVal//c:f").node().text().get(), "'Data A'!$A$2");
}

TEST(Workbook, LettersRunOutAtZZ)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    auto set = std::make_unique<C2DGraphSet>();
    C2DGraphSubSet* subset = sets_test::AddSubSet(*set, 0);
    subset->SetAxisText("Many|[-]");
    set->SetXAxisText("Time|[s]");
    // 13 graphs reach Z; pairs go on to ZY/ZZ, 351 pairs in all; more are not written.
    for (int i = 0; i < 360; ++i)
        AddGraph(subset, ("g" + std::to_string(i)).c_str(), {{0, static_cast<double>(i)}});
    w.AddPanel(std::move(set));
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    Workbook book(path);
    EXPECT_EQ(book.Cell(1, "Z1"), "g12 [-]");
    EXPECT_EQ(book.Cell(1, "AA1"), "Time [s]");
    EXPECT_EQ(book.Cell(1, "ZZ1"), "g350 [-]");
    EXPECT_EQ(book.Cell(1, "AAA1"), "");
}

TEST(Workbook, ManyPanelsKeepSheetsOfTheirOwn)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    for (int i = 0; i < 28; ++i)
        w.AddPanel(LineSet({10.0 + i}));
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    const std::vector<std::string> names = Workbook(path).SheetNames();
    ASSERT_EQ(names.size(), 56u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[50], "Data Z");
    EXPECT_EQ(names[52], "Data AA");
    EXPECT_EQ(names[55], "Charts AB1");
}

// Where no program opens workbooks the file stays where the user put it and a message says where;
// Cancel writes nothing; a file that cannot be written is reported and an older one left alone.
TEST(Workbook, TheFileIsKeptWhateverOpensIt)
{
    WorkbookWindow w;
    w.open = false;
    w.AddPanel(LineSet({10}));
    plat::MessageBoxRecorder boxes;
    const std::string path = w.Export();
    ASSERT_EQ(path, w.dir.filePath("graphs.xlsx").toStdString());
    EXPECT_EQ(w.opened, std::vector<std::string>{path});
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "No program is set to open workbooks. The workbook is here:\n" + path});

    boxes.Clear();
    w.opened.clear();
    w.dialogs.AnswerCancel();
    EXPECT_EQ(ExportPanelsToWorkbook(w.window.manager), "");
    EXPECT_TRUE(w.opened.empty());
    EXPECT_TRUE(boxes.Shown().empty());

    const std::string bad = w.dir.filePath("missing/graphs.xlsx").toStdString();
    EXPECT_EQ(w.Export("missing/graphs.xlsx"), "");
    EXPECT_TRUE(w.opened.empty());
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"File " + bad + " couldn't be created.\n" + NoSuchFolder()});
    EXPECT_EQ(QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"graphs.xlsx"});
}

// Another account's file at the name the user chose (and agreed to replace in the file dialog) is
// asked about, with whose it is: No writes nothing, is told as no failure, and nothing opens.
TEST(Workbook, AnotherAccountsFileAtTheNameIsAskedAbout)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    WorkbookWindow w;
    w.AddPanel(LineSet({10}));
    const std::string his = w.dir.filePath("his.xlsx").toStdString();
    ASSERT_TRUE(testsupport::AnothersFileAt(his, "his"));
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(w.Export("his.xlsx"), "");
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{plat::LoadStringFilled(63161, {his, plat::AccountName(65534)})});
    EXPECT_TRUE(w.opened.empty());
    QFile theirs(QString::fromStdString(his));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "his");
}

// The workbook is put together in the system's temporary folder: where that cannot be used (TMPDIR
// names a file, or a folder the user may not write), the message names it with the system's reason,
// and says that the file the user chose was not written and is as it was.
TEST(Workbook, ATemporaryFolderThatCannotBeUsedIsToldWithItsReason)
{
    WorkbookWindow w;
    w.AddPanel(LineSet({10}));
    const std::string target = w.dir.filePath("graphs.xlsx").toStdString();
    {
        QFile older(QString::fromStdString(target));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    const QString file = w.dir.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    const QString readOnly = w.dir.filePath("read-only");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        QString folder;
        std::errc reason;
    } cases[] = {{file, std::errc::not_a_directory}, {readOnly, std::errc::permission_denied}};
    const QByteArray before = qgetenv("TMPDIR");
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Root writes into any folder.
        if (c.reason == std::errc::permission_denied && geteuid() == 0)
            continue;
        qputenv("TMPDIR", c.folder.toLocal8Bit());
        plat::MessageBoxRecorder boxes;
        const std::string path = w.Export();
        if (had)
            qputenv("TMPDIR", before);
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(path, "");
        EXPECT_TRUE(w.opened.empty());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                     "The file " + target +
                                     " was not written and is as it was.\nThe workbook is put together in "
                                     "the temporary folder " +
                                     c.folder.toStdString() + " first, and that folder cannot be used: " +
                                     std::make_error_code(c.reason).message()});
        QFile older(QString::fromStdString(target));
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), "older");
    }
}

// Every part of the workbook is XML a strict reader takes, whatever the window's texts hold: what XML
// cannot hold is left out of each text, which is otherwise as the window has it.
TEST(Workbook, EveryPartIsXmlWhateverTheTextsHold)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    w.AddPanel(SetWithUnwritableCharacters())->OnLegend();
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    const std::vector<std::string> parts = Parts(path);
    ASSERT_GE(parts.size(), 10u);
    for (const std::string& part : parts) {
        // unzip takes a member's name as a pattern: "[[]" is the '[' of "[Content_Types].xml".
        const std::string member = part.starts_with('[') ? "[[]" + part.substr(1) : part;
        EXPECT_EQ(testsupport::FirstNonXmlText(Unzip(path, member)), "") << part;
    }
    Workbook book(path);
    EXPECT_EQ(book.Cell(1, "A1"), "Mill / Pass");
    EXPECT_EQ(book.Cell(1, "B1"), "Rolling [\xC2\xB0"
                                  "C]");
    EXPECT_EQ(book.Cell(1, "A2"), "1/1");
    EXPECT_EQ(book.Cell(1, "D1"), "F\x73\xEF\xBF\xBD [\xC2\xB0"
                                  "C]");
    const pugi::xml_document columns = book.Part("xl/charts/chart1.xml");
    EXPECT_STREQ(columns.select_node("//c:title//a:t").node().text().get(), "Cooling");
    EXPECT_STREQ(columns.select_node("//c:title//a:latin").node().attribute("typeface").value(), "Arial");
    EXPECT_STREQ(columns.select_node("//c:ser/c:tx//c:v").node().text().get(), "Rolling");
    EXPECT_STREQ(columns.select_node("//c:valAx//a:t").node().text().get(), "Temperature [\xC2\xB0"
                                                                            "C]");
    EXPECT_STREQ(columns.select_node("//c:catAx//a:t").node().text().get(), "Mill / Pass");
    const pugi::xml_document line = book.Part("xl/charts/chart2.xml");
    EXPECT_STREQ(line.select_node("//c:ser/c:tx//c:v").node().text().get(), "Fs\xEF\xBF\xBD");
}

// A chart's text that begins with '=' is no formula to the workbook: the chart shows it as typed,
// from a cell in the column after the data, so the sheet's range is the data's and one column.
TEST(Workbook, TextsThatBeginAsFormulasDoStayTexts)
{
    if (!Unzippable())
        GTEST_SKIP() << "unzip is not installed";
    WorkbookWindow w;
    w.AddPanel(SetOfFormulaLikeTexts());
    const std::string path = w.Export();
    ASSERT_FALSE(path.empty());
    Workbook book(path);
    const pugi::xml_document chart = book.Part("xl/charts/chart1.xml");
    const auto shown = [&](const char* where) {
        const pugi::xml_node text =
            chart.select_node((std::string(where) + "//c:strCache//c:v").c_str()).node();
        const pugi::xml_node formula =
            chart.select_node((std::string(where) + "//c:strRef/c:f").c_str()).node();
        // Taken from a cell of the data sheet, whose text is the one typed.
        const std::string cell = formula.text().get();
        const std::size_t mark = cell.rfind('$');
        const std::size_t column = cell.find('$');
        const std::string ref = mark == std::string::npos || column == mark
                                    ? std::string()
                                    : cell.substr(column + 1, mark - column - 1) + cell.substr(mark + 1);
        EXPECT_EQ(book.Cell(1, ref), text.text().get()) << where;
        EXPECT_EQ(ref.substr(0, 1), "C") << where;
        return std::string(text.text().get());
    };
    EXPECT_EQ(shown("//c:title"), "=Cooling");
    EXPECT_EQ(shown("//c:ser/c:tx"), "=SUM(A1:A3)");
    EXPECT_EQ(shown("//c:valAx[1]/c:title"), "=t [s]");
    EXPECT_EQ(shown("//c:valAx[2]/c:title"), "=T [\xC2\xB0"
                                             "C]");
    EXPECT_EQ(book.Cell(1, "A1"), "=t [s]");
    // The graph's three points under its headers in A and B, the four texts in C.
    const pugi::xml_document sheet = book.Part("xl/worksheets/sheet1.xml");
    EXPECT_STREQ(sheet.select_node("//dimension").node().attribute("ref").value(), "A1:C4");
}

// LibreOffice Calc, which users open the workbooks with, reads them whole: a workbook of lines and
// one whose texts held characters XML cannot, converted by one start of the program, print their
// data, the charts' titles and the graphs' names.
TEST(Workbook, LibreOfficeOpensIt)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    const QString calc = QFileInfo(QFileInfo(office).canonicalFilePath()).dir().filePath("libsclo.so");
    if (office.isEmpty() || !QFile::exists(calc))
        GTEST_SKIP() << "LibreOffice Calc is not installed (scripts/setup installs libreoffice-calc-nogui)";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    struct Book {
        std::string name;
        std::function<std::unique_ptr<C2DGraphSet>()> set;
        std::vector<std::string> shown;
    };
    const Book books[] = {
        {"lines",
         [] {
             auto set = LineSet({10, 20});
             set->SetTitle("Title");
             return set;
         },
         {"Time [s]",
          "Graph 1 [\xC2\xB0"
          "C]",
          "Graph 2 [\xC2\xB0"
          "C]",
          "Title"}},
        {"pasted",
         SetWithUnwritableCharacters,
         {"Mill / Pass",
          "Rolling [\xC2\xB0"
          "C]",
          "3/13", "Cooling",
          "Temperature [\xC2\xB0"
          "C]",
          "Rolling"}},
        {"formulas", SetOfFormulaLikeTexts, {"=Cooling", "=SUM(A1:A3)", "=t [s]"}},
    };
    std::vector<std::unique_ptr<WorkbookWindow>> windows;
    QStringList paths;
    for (const Book& book : books) {
        windows.push_back(std::make_unique<WorkbookWindow>());
        windows.back()->AddPanel(book.set())->OnLegend();
        const std::string path = windows.back()->Export(book.name + ".xlsx");
        ASSERT_FALSE(path.empty()) << book.name;
        paths.push_back(QString::fromStdString(path));
    }
    QTemporaryDir out;
    QProcess convert;
    convert.start(office, QStringList{"--headless", "-env:UserInstallation=file://" + out.filePath("profile"),
                                      "--convert-to", "pdf", "--outdir", out.path()} +
                              paths);
    ASSERT_TRUE(convert.waitForFinished(120000));
    const std::string said =
        convert.readAllStandardOutput().toStdString() + convert.readAllStandardError().toStdString();
    for (const Book& book : books) {
        SCOPED_TRACE(book.name);
        const QString pdf = out.filePath(QString::fromStdString(book.name) + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << said;
        QProcess text;
        text.start(pdftotext, {pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const std::string printed = text.readAllStandardOutput().toStdString();
        for (const std::string& shown : book.shown)
            EXPECT_NE(printed.find(shown), std::string::npos) << shown << " in:\n" << printed;
    }
}
