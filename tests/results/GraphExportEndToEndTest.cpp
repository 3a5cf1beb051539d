// The graph exports of a real result window: the shipped wire-rod process calculated in the
// program, then the temperature window's panel exported through the program's own commands as
// text, PNG and workbook. Each file holds every curve of the window with its name (and the
// workbook its colour, the black average temperature included). Two curves exported as text come
// back through the panel's Import and show at once.

#include "tests/results/ResultsAppTestSupport.h"

#include "results/GraphViewFactoryHolder.h"
#include "results/ResultGraphViews.h"

#include "app/ZorApp.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/ExchangeDialogs.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/Legend.h"
#include "graph/ui/WorkbookExport.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/Spreadsheet.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"

#include <QFile>
#include <QImage>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <pugixml.hpp>
#include <zip.h>

#include <map>
#include <set>
#include <sstream>

using namespace apptest;

namespace {

struct GraphExportEndToEnd : ShippedProcessFixture {
    CZorCurveGraphView* view = nullptr;
    plat::CommonDialogRecorder dialogs;

    void SetUp() override
    {
        ShippedProcessFixture::SetUp();
        if (HasFatalFailure())
            return;
        CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
        doc->OnComputeTemperaturesOnly();
        ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
        ProcessEvents();
        view = dynamic_cast<CZorCurveGraphView*>(doc->FindResultViewById(2000));
        ASSERT_NE(view, nullptr);
        view->GetParentFrame()->ActivateFrame();
        view->GetWidget()->resize(1100, 700);
        view->GetHost()->UpdateWindow();
        ProcessEvents();
        boxes.Clear();
    }

    // A command of the window's panel, as its context menu runs it: the panel is selected first.
    bool RunPanelCommand(unsigned id)
    {
        view->GetGraphLabel()->Select(true, true);
        return frame()->RunCommand(id);
    }
    std::vector<const C2DGraph*> ShownGraphs() const
    {
        std::vector<const C2DGraph*> graphs;
        const C2DGraphSet& set = *view->GetGraphSet();
        for (int i = 0; i < set.GetSubSetCount(); ++i)
            for (const auto& graph : set.GetSubSet(i)->GetGraphs())
                if (!graph->IsHidden())
                    graphs.push_back(graph.get());
        return graphs;
    }
    std::multiset<std::string> ShownNames() const
    {
        std::multiset<std::string> names;
        for (const C2DGraph* graph : ShownGraphs())
            names.insert(graph->GetName());
        return names;
    }
};

std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
}

std::string ZipMember(const std::string& path, const char* member)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return std::string();
    std::string text;
    zip_stat_t stat;
    if (zip_stat(archive, member, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, member, 0)) {
            text.resize(static_cast<std::size_t>(stat.size));
            text.resize(
                static_cast<std::size_t>(std::max<zip_int64_t>(0, zip_fread(file, text.data(), stat.size))));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return text;
}

std::string HexColour(COLORREF c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

} // namespace

// The export dialog of a panel where nothing is selected, left as it opens: a block per shown
// curve, each headed by the axis titles with units and the curve's name.
TEST_F(GraphExportEndToEnd, TextHoldsEveryCurveWithItsName)
{
    const std::string path = Path("curves.txt");
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        dialogs.AnswerFile(path, 1);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
    });
    ASSERT_TRUE(RunPanelCommand(ID_GRAPH_EXPORT));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());

    const C2DGraphSet& set = *view->GetGraphSet();
    const std::string xTitle = graph::AxisTitle(set.GetXAxisQuantity(), set.GetXAxisUnits());
    ASSERT_NE(xTitle.find('['), std::string::npos) << xTitle; // units are part of the title
    std::multiset<std::string> names;
    std::istringstream text(ReadFile(path));
    std::string line;
    bool header = true;
    int points = 0;
    while (std::getline(text, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        if (line.empty()) {
            EXPECT_GT(points, 0);
            header = true;
            continue;
        }
        if (header) {
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            ASSERT_NE(second, std::string::npos) << line;
            EXPECT_EQ(line.substr(0, first), xTitle);
            EXPECT_NE(line.substr(first + 1, second - first - 1).find('['), std::string::npos) << line;
            names.insert(line.substr(second + 1));
            header = false;
            points = 0;
        } else {
            ++points;
        }
    }
    EXPECT_GE(names.size(), 3u); // core, average and surface at least
    EXPECT_EQ(names, ShownNames());
}

// The PNG holds every label of the window: the legend with a sample of each curve's colour.
TEST_F(GraphExportEndToEnd, ImageHoldsTheLegendWithEveryCurve)
{
    CLabelManager& manager = *view->GetLabelManager();
    C2DLegend* legend = nullptr;
    for (int i = 0; i < manager.GetLabelCount() && !legend; ++i)
        legend = plat::DynamicDowncast<C2DLegend>(manager.GetLabel(i));
    ASSERT_NE(legend, nullptr);
    const std::string path = Path("curves.png");
    dialogs.AnswerFile(path);
    ASSERT_TRUE(RunPanelCommand(ID_EXPORT_BMP + 6));
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->GetHost()->GetClientSize());

    plat::Rect r;
    {
        ClientDC dc(view->GetHost());
        manager.PrepareDC(*dc);
        r = dc->GetMapping().LPtoDP(legend->GetRect(*dc)).Normalized();
    }
    ASSERT_GT(r.right - r.left, 10);
    std::map<QRgb, int> inLegend;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            ++inLegend[image.pixel(x, y) & 0xFFFFFF];
    EXPECT_GT(inLegend[plat::ToQColor(legend->GetBkColor()).rgb() & 0xFFFFFF],
              (r.right - r.left) * (r.bottom - r.top) / 4);
    for (const C2DGraph* graph : ShownGraphs()) {
        if (graph->IsInLegend()) {
            EXPECT_GT(inLegend[plat::ToQColor(graph->GetColor(nullptr, true)).rgb() & 0xFFFFFF], 0)
                << graph->GetName();
        }
    }
}

// Where the desktop has no program for workbooks the file stays and the program says where. The
// data sheet heads a column pair per curve with its name; every series keeps its curve's colour.
TEST_F(GraphExportEndToEnd, WorkbookHoldsEveryCurveWithItsNameAndColour)
{
    std::vector<std::string> opened;
    SpreadsheetOpener previous = SetSpreadsheetOpener([&](const std::string& file) {
        opened.push_back(file);
        return false;
    });
    const std::string path = Path("curves.xlsx");
    dialogs.AnswerFile(path);
    const bool ran = RunPanelCommand(ID_GRAPH_EXCEL);
    SetSpreadsheetOpener(std::move(previous));
    ASSERT_TRUE(ran);
    EXPECT_EQ(opened, std::vector<std::string>{path});
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(path), std::string::npos) << boxes.Texts()[0];

    plat::SpreadsheetTable table;
    std::string error;
    ASSERT_TRUE(plat::ReadSpreadsheetTable(path, "Data", table, error)) << error;
    const C2DGraphSet& set = *view->GetGraphSet();
    const std::string xTitle = graph::AxisTitle(set.GetXAxisQuantity(), set.GetXAxisUnits());
    std::multiset<std::string> names;
    for (int column = 0; column + 1 < table.header.GetCount(); column += 2) {
        EXPECT_EQ(table.header.GetText(column), xTitle);
        names.insert(table.header.GetText(column + 1));
    }
    // Each curve's column is headed by its name and the unit of its axis.
    std::multiset<std::string> headers;
    for (const C2DGraph* graph : ShownGraphs())
        headers.insert(graph::AxisTitle(graph->GetName(), graph->GetSubSet()->GetAxisUnits()));
    EXPECT_EQ(names, headers);
    ASSERT_FALSE(table.rows.empty());
    EXPECT_FALSE(table.rows[0].GetText(1).empty());

    pugi::xml_document chart;
    ASSERT_TRUE(chart.load_string(ZipMember(path, "xl/charts/chart1.xml").c_str()));
    std::map<std::string, std::string> colours;
    for (const pugi::xpath_node& series : chart.select_nodes("//c:ser"))
        colours[series.node().select_node("c:tx//c:v").node().text().get()] =
            series.node().select_node("c:spPr/a:ln/a:solidFill/a:srgbClr").node().attribute("val").value();
    bool black = false;
    for (const C2DGraph* graph : ShownGraphs()) {
        const COLORREF colour = graph->GetColor(nullptr, true);
        black = black || colour == RGB(0, 0, 0);
        EXPECT_EQ(colours[graph->GetName()], HexColour(colour)) << graph->GetName();
    }
    EXPECT_TRUE(black); // the average temperature
}

// Two curves exported as text and imported back through the panel's Import: the first drawing
// after OK shows them in the legend and in the plot, as a full redraw would.
TEST_F(GraphExportEndToEnd, ImportedCurvesShowInTheLegendAndThePlotAtOnce)
{
    CLabelManager& manager = *view->GetLabelManager();
    C2DLegend* legend = nullptr;
    for (int i = 0; i < manager.GetLabelCount() && !legend; ++i)
        legend = plat::DynamicDowncast<C2DLegend>(manager.GetLabel(i));
    ASSERT_NE(legend, nullptr);
    const std::size_t listed = legend->GetEntries().size();
    ASSERT_GE(listed, 3u);

    const std::string path = Path("two.txt");
    {
        ModalScript exportTwo;
        exportTwo.Then([&](plat::DialogBase& dialog) {
            auto* tree = dialog.ControlAs<QTreeWidget>(IDC_EXCHANGE_TREE);
            int checked = 0;
            for (int r = 0; r < tree->topLevelItemCount(); ++r)
                for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c)
                    tree->topLevelItem(r)->child(c)->setCheckState(0, checked++ < 2 ? Qt::Checked
                                                                                    : Qt::Unchecked);
            dialogs.AnswerFile(path, 1);
            QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        });
        ASSERT_TRUE(RunPanelCommand(ID_GRAPH_EXPORT));
        ASSERT_TRUE(exportTwo.Done());
    }

    ModalScript importThem;
    importThem.Then([&](plat::DialogBase& dialog) {
        dialogs.AnswerFile(path, 1);
        QTest::mouseClick(dialog.Control(IDC_IMPORT_FILE), Qt::LeftButton);
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(RunPanelCommand(ID_GRAPH_IMPORT));
    EXPECT_TRUE(importThem.Done());
    EXPECT_EQ(importThem.Unexpected(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    ProcessEvents();
    view->GetHost()->UpdateWindow();

    // The legend lists the two imported curves beside the old ones.
    EXPECT_EQ(legend->GetEntries().size(), listed + 2);
    EXPECT_EQ(legend->GetEntries().size(), legend->GetListedGraphs().size());
    // What the window shows is what a full redraw draws.
    const QImage shown = view->GetHost()->GetBackingImage()->copy();
    manager.SetRedrawAll();
    manager.Invalidate(true);
    view->GetHost()->UpdateWindow();
    EXPECT_TRUE(shown == *view->GetHost()->GetBackingImage()) << "a full redraw changes the window";
}
