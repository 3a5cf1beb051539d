// The result windows of the program end to end: the shipped wire-rod grades calculated in the
// program, the windows opened by graph id in their order with their titles, each drawn and checked
// against the run's own result data.

#include "tests/results/ResultsAppTestSupport.h"

#include "results/CrossSectionTableView.h"
#include "results/FinalPropertiesViews.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/OutputTabView.h"
#include "results/ResultGraphViews.h"

#include "app/AppIds.h"
#include "app/ChildFrm.h"
#include "app/ZorApp.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "model/Layout.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/ui/ResourceText.h"
#include "process/OutputTabViewArgs.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>

using namespace apptest;

namespace {

struct ResultWindowsTest : ShippedProcessFixture {
    void SetUp() override
    {
        ShippedProcessFixture::SetUp();
        ProcessEvents();
    }

    // The result frames in the order they were opened, with the graph id of each.
    std::vector<std::pair<unsigned, plat::View*>> ResultWindows() const
    {
        std::vector<std::pair<unsigned, plat::View*>> windows;
        auto* area = qobject_cast<QMdiArea*>(frame()->GetMDIClient());
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
            for (plat::View* view : doc->GetViews()) {
                auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
                if (child && child->GetWidget() == sub && child->GetCaptionId() != 0)
                    windows.emplace_back(child->GetCaptionId(), view);
            }
        }
        return windows;
    }
};

bool HasColour(const QImage& image, COLORREF colour)
{
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == wanted)
                return true;
        }
    }
    return false;
}

const QImage& Paint(CZorGraphViewBase& view)
{
    view.GetWidget()->resize(1280, 800);
    view.GetHost()->UpdateWindow();
    return *view.GetHost()->GetBackingImage();
}

// The next multiple of 100 above the hottest point of the graphs.
double NextHundredAbove(const C2DGraphSubSet& subset)
{
    double hottest = 0.0;
    for (const auto& graph : subset.GetGraphs()) {
        const auto* points = dynamic_cast<const C2DPointSkeleton*>(graph.get());
        if (!points)
            continue;
        for (int i = 0; i < points->GetPointCount(); ++i)
            hottest = std::max(hottest, points->GetPoint(i).Y());
    }
    return 100.0 * std::trunc((hottest + 100.0) / 100.0);
}

void CheckCurveWindow(CZorCurveGraphView& view, const CMeasuringDevice& device, bool overDistance)
{
    C2DGraphSet* set = view.GetGraphSet();
    ASSERT_NE(nullptr, set);
    C2DGraphSubSet* subset = set->GetTopLeftSubSet();
    ASSERT_NE(nullptr, subset);
    int shown = 0;
    for (const CMeasuringDevice::SCurveItem* curve : device.GetCurves())
        shown += curve->enabled && !curve->values.empty() ? 1 : 0;
    int points = 0;
    for (int j = 0; j < device.GetMeasuringPointCount(); ++j)
        points += !overDistance || device.GetMeasuringPoint(j)->kind == CMeasuringDevice::kDistancePoint ? 1 : 0;
    if (!device.IsCurveEnabled(kCurveSurface))
        points = 0;
    EXPECT_EQ(shown + points, subset->GetGraphCount());
    const QImage& image = Paint(view);
    EXPECT_TRUE(set->IsLayoutValid());
    // The X axis spans the recorded history.
    const double first = overDistance ? device.GetPosition(0) : device.GetTime(0);
    const double last = overDistance ? device.GetLastPosition() : device.GetLastTime();
    EXPECT_LE(set->GetXAxis()->GetMin(), first);
    EXPECT_GE(set->GetXAxis()->GetMax(), last);
    EXPECT_LT(set->GetXAxis()->GetMax(), last + 0.25 * (last - first));
    EXPECT_DOUBLE_EQ(NextHundredAbove(*subset), subset->GetAxisMax());
    const auto* args = plat::DynamicDowncast<CZorCurveGraphViewArgs>(view.GetArgs());
    ASSERT_NE(nullptr, args);
    for (const auto& [id, curve] : args->GetCurves())
        EXPECT_TRUE(HasColour(image, CZorCurveGraphView::GetCurveColor(*curve))) << id;
}

} // namespace

TEST_F(ResultWindowsTest, PropertiesOpenTheSevenWindowsInOrder)
{
    CZorDoc::SetCalculationMode(kModeProperties);
    doc->GetLayout()->SetCurrentTechnology(0);
    ASSERT_EQ("SAE 1008 slow cooling", doc->GetCurrentTechnologyName());
    doc->OnComputeProperties();
    ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
    ProcessEvents();

    const auto windows = ResultWindows();
    std::vector<unsigned> ids;
    for (const auto& [id, view] : windows)
        ids.push_back(id);
    EXPECT_EQ((std::vector<unsigned>{231, 118, 245, 119, 136, 2000, 749}), ids);
    const CMeasuringDevice& device = *doc->GetStock()->GetMeasuringDevice();
    const int passes = device.GetPassRecordCount();
    ASSERT_GT(passes, 0);
    for (const auto& [id, view] : windows) {
        SCOPED_TRACE(id);
        const std::string title = view->GetParentFrame()->GetWindowText();
        EXPECT_EQ(ComposeChildFrameTitle(doc, id), title);
        EXPECT_NE(std::string::npos, title.find(plat::LoadString(id)));
        EXPECT_EQ(view, id == 231 ? view : doc->FindResultViewById(id));
        switch (id) {
        case 231: {
            auto* table = plat::DynamicDowncast<COutputTabView>(view);
            ASSERT_NE(nullptr, table);
            EXPECT_EQ(passes + 1, table->GetTableCtrl()->GetRowCount());
            break;
        }
        case 118:
        case 119:
        case 245: {
            auto* columns = plat::DynamicDowncast<CZorColumnGraphView>(view);
            ASSERT_NE(nullptr, columns);
            const QImage& image = Paint(*columns);
            C2DGraphSubSet* left = columns->GetGraphSet()->GetTopLeftSubSet();
            C2DGraphSubSet* right = columns->GetGraphSet()->GetTopRightSubSet();
            ASSERT_GT(left->GetGraphCount(), 0);
            for (const auto& graph : left->GetGraphs())
                EXPECT_EQ(passes, dynamic_cast<C2DPointSkeleton&>(*graph).GetPointCount()) << graph->GetName();
            ASSERT_EQ(2, right->GetGraphCount());
            EXPECT_EQ(passes, dynamic_cast<C2DPointSkeleton&>(*right->GetGraph(0)).GetPointCount());
            EXPECT_DOUBLE_EQ(passes + 1.0, columns->GetGraphSet()->GetXMax());
            EXPECT_DOUBLE_EQ(NextHundredAbove(*right), right->GetAxisMax());
            EXPECT_TRUE(HasColour(image, CZorColumnGraphView::GetSeriesColor(id == 119 ? 703 : id == 118 ? 706 : 702)));
            break;
        }
        case 136: {
            auto* final = plat::DynamicDowncast<CZorFinalMechanicalPropertiesView>(view);
            ASSERT_NE(nullptr, final);
            const QImage& image = Paint(*final);
            C2DGraphSubSet* subset = final->GetGraphSet()->GetTopLeftSubSet();
            ASSERT_NE(nullptr, subset);
            EXPECT_GT(subset->GetGraphCount(), 0);
            EXPECT_DOUBLE_EQ(NextHundredAbove(*subset), subset->GetAxisMax());
            EXPECT_TRUE(HasColour(image, RGB(0, 255, 255)));
            EXPECT_TRUE(HasColour(image, RGB(255, 0, 0)));
            break;
        }
        case 2000:
        case 749: {
            auto* curves = plat::DynamicDowncast<CZorCurveGraphView>(view);
            ASSERT_NE(nullptr, curves);
            CheckCurveWindow(*curves, device, id == 749);
            break;
        }
        default:
            ADD_FAILURE();
        }
    }
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(ResultWindowsTest, TemperaturesOnlyOpenTheCurvesOnly)
{
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    doc->OnComputeTemperaturesOnly();
    ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
    ProcessEvents();
    std::vector<unsigned> ids;
    for (const auto& [id, view] : ResultWindows())
        ids.push_back(id);
    EXPECT_EQ((std::vector<unsigned>{2000, 749}), ids);
    const CMeasuringDevice& device = *doc->GetStock()->GetMeasuringDevice();
    for (const auto& [id, view] : ResultWindows())
        CheckCurveWindow(*plat::DynamicDowncast<CZorCurveGraphView>(view), device, id == 749);
}

TEST_F(ResultWindowsTest, MicrostructureFromCentreToSurfaceSplitsInTwoCurveViews)
{
    auto& holder = dynamic_cast<CZorGraphViewFactoryHolder&>(*doc->GetGraphViewFactoryHolder());
    for (unsigned id : {488u, 672u})
        ASSERT_NE(nullptr, holder.CreateArgs(id));
    struct Pane {
        unsigned id;
        int subsets;
        int legends;
        int texts;
    };
    struct Case {
        unsigned window;
        Pane top, bottom;
    };
    const Case cases[] = {{652, {672, 2, 1, 0}, {488, 1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(GetZorDocWindows()->OpenResultWindow(*doc, c.window));
        auto* split = dynamic_cast<CZorSplitterGraphViewFrame*>(frame()->MDIGetActive());
        ASSERT_NE(nullptr, split);
        EXPECT_EQ(ComposeChildFrameTitle(doc, c.window), split->GetWindowText());
        for (int row = 0; row < 2; ++row) {
            const Pane& pane = row == 0 ? c.top : c.bottom;
            auto* view = plat::DynamicDowncast<CZorCurveGraphView>(split->GetPaneView(row));
            ASSERT_NE(nullptr, view) << row;
            EXPECT_EQ(static_cast<int>(pane.id), view->GetGraphId());
            EXPECT_EQ(view, doc->FindResultViewById(pane.id));
            EXPECT_EQ(pane.subsets, view->GetGraphSet()->GetSubSetCount()) << pane.id;
            int legends = 0;
            int texts = 0;
            for (int i = 0; i < view->GetLabelManager()->GetLabelCount(); ++i) {
                legends += view->GetLabelManager()->GetLabel(i)->IsKindOf(C2DLegend::Class()) ? 1 : 0;
                texts += view->GetLabelManager()->GetLabel(i)->IsKindOf(CTextLabel::Class()) ? 1 : 0;
            }
            EXPECT_EQ(pane.legends, legends) << pane.id;
            EXPECT_EQ(pane.texts, texts) << pane.id;
        }
    }
    // Its two views close their one frame once.
    GetZorDocWindows()->CloseAllResultWindows(*doc);
    ProcessEvents();
    EXPECT_TRUE(ResultWindows().empty());
}

namespace {

// The points of a graph.
std::vector<C2DPoint> PointsOf(const C2DGraph& graph)
{
    std::vector<C2DPoint> points;
    const auto& skeleton = dynamic_cast<const C2DPointSkeleton&>(graph);
    for (int i = 0; i < skeleton.GetPointCount(); ++i)
        points.push_back(skeleton.GetPoint(i));
    return points;
}

// The graphs of a subset by name, each with its points.
std::map<std::string, std::vector<C2DPoint>> CurvesOf(const C2DGraphSubSet* subset)
{
    std::map<std::string, std::vector<C2DPoint>> curves;
    if (subset) {
        for (const auto& graph : subset->GetGraphs())
            curves[graph->GetName()] = PointsOf(*graph);
    }
    return curves;
}

} // namespace

TEST_F(ResultWindowsTest, CrossSectionRunShowsTheNodeResultsFromSurfaceToCore)
{
    // The ferritic grade with every property, the pearlitic one without its HB hardness.
    struct Case {
        int technology;
        bool hbOn;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.technology);
        doc->GetLayout()->SetCurrentTechnology(c.technology);
        doc->GetStockSettings(kModeDistribution).HbOn = c.hbOn ? 1 : 0;
        boxes.Clear();
        ASSERT_TRUE(frame()->RunCommand(processcmd::kComputeCrossSection));
        ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
        ProcessEvents();
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());

        // One window of two panes, shares above properties, then the table.
        std::vector<std::pair<unsigned, int>> opened;
        for (const auto& [id, view] : ResultWindows()) {
            auto* graph = dynamic_cast<CZorGraphViewBase*>(view);
            opened.emplace_back(id, graph ? graph->GetGraphId() : 0);
        }
        ASSERT_EQ((std::vector<std::pair<unsigned, int>>{{653, 484}, {653, 480}, {62542, 0}}), opened);

        // The nodes from the surface to the core: the last pass's radii, node 15 at the surface.
        const CMeasuringDevice& device = *doc->GetStock(kModeDistribution)->GetMeasuringDevice();
        ASSERT_EQ(16, device.GetNodeCount());
        const auto& radii = device.GetLastPassRecord()->nodeRadiusTable;
        const NodeResults& nodes = doc->GetNodeResults(kModeDistribution);
        auto node = [](int i) { return static_cast<std::size_t>(15 - i); };
        const double core = radii[15] * 1000.0;
        EXPECT_NEAR(GetProductEquivalentRadius(*doc->GetLayout()) * 1000.0, core, 1e-6);
        for (int i = 0; i < 16; ++i) {
            double sum = 0.0;
            for (int row : {kNodeXF, kNodeXP, kNodeXB, kNodeXM, kNodeXA})
                sum += nodes[row][node(i)];
            EXPECT_NEAR(100.0, sum, 0.1) << i;
            EXPECT_GT(nodes[kNodeHV][node(i)], 0.0) << i;
            EXPECT_LT(nodes[kNodeRe][node(i)], nodes[kNodeRm][node(i)]) << i;
        }

        auto* shares = dynamic_cast<CZorCurveGraphView*>(doc->FindResultViewById(484));
        auto* properties = dynamic_cast<CZorCurveGraphView*>(doc->FindResultViewById(480));
        ASSERT_NE(nullptr, shares);
        ASSERT_NE(nullptr, properties);
        const auto shareCurves = CurvesOf(shares->GetGraphSet()->GetTopLeftSubSet());
        const auto hardness = CurvesOf(properties->GetGraphSet()->GetTopLeftSubSet());
        const auto strength = CurvesOf(properties->GetGraphSet()->GetTopRightSubSet());
        EXPECT_EQ(5u, shareCurves.size());
        EXPECT_EQ(c.hbOn ? 2u : 1u, hardness.size());
        EXPECT_EQ(c.hbOn, hardness.count("hardness HB") == 1);
        EXPECT_EQ(2u, strength.size());
        const std::pair<const std::map<std::string, std::vector<C2DPoint>>*, std::pair<const char*, int>>
            curves[] = {
                {&shareCurves, {"ferrite", kNodeXF}},          {&shareCurves, {"pearlite", kNodeXP}},
                {&shareCurves, {"bainite", kNodeXB}},          {&shareCurves, {"martensite", kNodeXM}},
                {&shareCurves, {"austenite", kNodeXA}},        {&hardness, {"hardness HV", kNodeHV}},
                {&hardness, {"hardness HB", kNodeHB}},         {&strength, {"yield strength Re", kNodeRe}},
                {&strength, {"tensile strength Rm", kNodeRm}},
            };
        for (const auto& [graphs, curve] : curves) {
            SCOPED_TRACE(curve.first);
            auto found = graphs->find(curve.first);
            if (found == graphs->end())
                continue;
            const std::vector<C2DPoint>& points = found->second;
            ASSERT_EQ(16u, points.size());
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR((radii[15] - radii[node(i)]) * 1000.0, points[i].X(), 1e-9) << i;
                EXPECT_TRUE(std::isfinite(points[i].Y())) << i;
                EXPECT_DOUBLE_EQ(nodes[curve.second][node(i)], points[i].Y()) << i;
            }
            EXPECT_DOUBLE_EQ(0.0, points.front().X());
            EXPECT_NEAR(core, points.back().X(), 1e-9);
        }
        // The axes: the depth from the surface to the core, shares in per cent, units given.
        EXPECT_DOUBLE_EQ(0.0, shares->GetGraphSet()->GetXMin());
        EXPECT_DOUBLE_EQ(core, shares->GetGraphSet()->GetXMax());
        EXPECT_DOUBLE_EQ(100.0, shares->GetGraphSet()->GetTopLeftSubSet()->GetAxisMax());
        EXPECT_EQ("[mm]", shares->GetGraphSet()->GetXAxisUnits());
        EXPECT_EQ("[%]", shares->GetGraphSet()->GetTopLeftSubSet()->GetAxisUnits());
        EXPECT_EQ("[MPa]", properties->GetGraphSet()->GetTopRightSubSet()->GetAxisUnits());
        EXPECT_EQ(plat::LoadString(484), shares->GetGraphSet()->GetTitle());
        EXPECT_NE(std::string::npos,
                  properties->GetGraphSet()->GetSubTitle().find(doc->GetCurrentTechnologyName()));
        for (CZorCurveGraphView* view : {shares, properties}) {
            const QImage& image = Paint(*view);
            const auto* args = plat::DynamicDowncast<CZorDepthGraphArgs>(view->GetArgs());
            ASSERT_NE(nullptr, args);
            for (const CZorCurveGraphViewArgs* axis : {args->GetLeft(), args->GetRight()}) {
                if (!axis)
                    continue;
                for (const auto& [id, curve] : axis->GetCurves())
                    EXPECT_TRUE(HasColour(image, CZorCurveGraphView::GetCurveColor(*curve))) << id;
            }
        }

        // The table: a row per node from the surface to the core, as the curves.
        auto* table = dynamic_cast<CZorCrossSectionTableView*>(ResultWindows().back().second);
        ASSERT_NE(nullptr, table);
        CTableCtrlEx* grid = table->GetTableCtrl();
        ASSERT_EQ(17, grid->GetRowCount());
        ASSERT_EQ(10, grid->GetColumnCount());
        EXPECT_EQ(plat::LoadString(62556), grid->GetItemText(0, 0));
        EXPECT_EQ("0.00", grid->GetItemText(1, 0));
        EXPECT_EQ(plat::Printf("%.2f", core), grid->GetItemText(16, 0));
        // In a window of 800 pixels every column shows whole, beside the vertical scroll bar.
        table->GetParentFrame()->GetWidget()->resize(800, 300);
        ProcessEvents();
        int columns = 0;
        for (int col = 0; col < 10; ++col)
            columns += grid->GetColumnWidth(col);
        EXPECT_LE(columns, TableClientWidth(*grid));
        const int columnRows[] = {-1,      kNodeXF, kNodeXP, kNodeXB, kNodeXM,
                                  kNodeXA, kNodeHV, kNodeHB, kNodeRe, kNodeRm};
        for (int i = 0; i < 16; ++i) {
            for (int col = 1; col < 10; ++col) {
                const double value = nodes[columnRows[col]][node(i)];
                const std::string text = plat::Printf(col <= 5 ? "%.1f" : "%.0f", value);
                EXPECT_EQ(col == 7 && !c.hbOn ? std::string() : text, grid->GetItemText(i + 1, col))
                    << i << " " << col;
            }
        }
    }
    doc->GetStockSettings(kModeDistribution).HbOn = 1;
}

TEST_F(ResultWindowsTest, AfterACrossSectionRunReportIsDisabledAndSaysWhy)
{
    doc->GetLayout()->SetCurrentTechnology(0);
    ASSERT_TRUE(frame()->RunCommand(processcmd::kComputeCrossSection));
    ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
    ProcessEvents();
    frame()->UpdateCommandUI();
    QAction* report = nullptr;
    for (QToolBar* bar : frame()->GetMainWindow()->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions())
            report = action->data().toUInt() == processcmd::kReport ? action : report;
    }
    ASSERT_NE(nullptr, report);
    const std::string reason = plat::LoadString(62540);
    EXPECT_FALSE(report->isEnabled());
    EXPECT_EQ(reason, report->statusTip().toStdString());
    // Its key says the same.
    EXPECT_FALSE(frame()->RunCommand(processcmd::kReport));
    EXPECT_EQ(reason, frame()->GetMessageText());

    // "Display cross-section properties" opens the same windows again.
    ASSERT_TRUE(frame()->RunCommand(processcmd::kDisplayCrossSection));
    ProcessEvents();
    std::vector<unsigned> ids;
    for (const auto& [id, view] : ResultWindows())
        ids.push_back(id);
    EXPECT_EQ((std::vector<unsigned>{653, 653, 62542}), ids);

    // Back to the properties: Report has its prompt again.
    doc->OnComputeProperties();
    ASSERT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
    ProcessEvents();
    frame()->UpdateCommandUI();
    EXPECT_TRUE(report->isEnabled());
    EXPECT_EQ(plat::CommandPrompt(processcmd::kReport), report->statusTip().toStdString());
}

TEST_F(ResultWindowsTest, HelpFromAResultWindowOpensTheProgramsHelp)
{
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    doc->OnComputeTemperaturesOnly();
    ProcessEvents();
    ASSERT_NE(nullptr, doc->FindResultViewById(2000));
    doc->FindResultViewById(2000)->GetParentFrame()->ActivateFrame();
    ProcessEvents();
    int opened = 0;
    CZorApp::SetHelpOpener([&](const std::string&) {
        ++opened;
        return true;
    });
    boxes.Clear();
    EXPECT_TRUE(frame()->RunCommand(ID_HELP));
    CZorApp::SetHelpOpener(nullptr);
    // The help file opens, or the program says that it cannot.
    EXPECT_EQ(1, opened + static_cast<int>(boxes.Shown().size()));
}
