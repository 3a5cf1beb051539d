/*
 * Draws one result graph from a block of series, captions, flags and string ids that the document
 * supplies. The block is copied into the view, and its graph id then chooses between a curve
 * layout and a layout of columns per pass. Both layouts reset the panel first, add their series to
 * a left and a right axis, and scale the axes from the largest values collected while the series
 * were built. Device temperatures, average properties and the steel are read from the document
 * itself, not from the block, so these parts are left out when the document lacks them.
 */
#include "results/GraphView.h"

#include "results/FinalPropertiesViews.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/ZorGraphViewBase.h"

#include "platform/core/PrintfText.h"
#include "process/ZorDoc.h"

#include "conditions/ColorGenerator.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Points.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/core/TextFit.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <QFontDatabase>
#include <QScreen>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr unsigned IDS_AVERAGE_TEMPERATURE = 207;
constexpr unsigned IDS_ROLLING_TEMPERATURE = 129;
constexpr unsigned IDS_INTERSTAND_TEMPERATURE = 130;
constexpr unsigned IDS_HB_HARDNESS = 476;
constexpr unsigned IDS_CORE_TEMPERATURE = 800;
constexpr const char* kTemperatureCaption = "Temperature|[°C]";
constexpr const char* kPassCaption = "Mill / Pass";

// Slots of the block that this view reads beyond those the document names.
constexpr int kLeftUnits = 3;
constexpr int kRightQuantity = 4;
constexpr int kRightUnits = 5;
constexpr int kTitleSuffix = 7;
// This constant and the next index the block's flags; the slots above index its strings.
constexpr int kLimitToSeries1 = 8;
constexpr int kSeries2Right = 12;

constexpr unsigned IDS_AVERAGE_PROPERTIES = 713;
constexpr unsigned IDS_AVERAGE_HARDNESS = 714;
constexpr unsigned IDS_AVERAGE_YIELD = 715;
constexpr unsigned IDS_AVERAGE_TENSILE = 716;

constexpr int kColumnPen = 25;
constexpr int kFilledCircle = 3;
constexpr int kOpaque = 2;

// Graph ids that are missing here are drawn as pass columns, so a new curve graph needs an entry.
bool IsCurveLayout(int id)
{
    switch (id) {
    case 2000:
    case 749:
    case 480:
    case 484:
    case 488:
    case 487:
    case 489:
    case 672:
        return true;
    default:
        return false;
    }
}

double L100(double m)
{
    // Gives the next multiple of 100 strictly above m: 1234 becomes 1300, and 1200 also becomes
    // 1300, so the highest value stays below the axis end. The start value -1 of a maximum gives
    // 0.
    return std::floor((m + 100.0) / 100.0) * 100.0;
}

double L10(double m)
{
    // The same with tens: 47.3 gives floor(5.73) * 10 = 50, and 50 gives 60.
    return std::floor((m + 10.0) / 10.0) * 10.0;
}

// A graph record of the points (x[i], y[i]) for the first n entries; raises m to the largest y.
graph::_2D_GRAPH_DATA Series(const std::vector<double>& x, const std::vector<double>& y, double& m)
{
    graph::_2D_GRAPH_DATA data;
    auto points = std::make_unique<C2DPointArray>();
    // The shorter vector decides; surplus entries of the other are ignored.
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        points->push_back(std::make_unique<C2DPoint>(x[i], y[i]));
        // m is raised and never reset, so a caller that passes the same variable for several
        // series gets their common maximum.
        m = std::max(m, y[i]);
    }
    // The points are a raw pointer from here on. A record that is not passed to AddGraph needs its
    // points deleted by the caller, as BuildCurveGraph does for a hidden first series.
    data.points = points.release();
    data.ownsPoints = true;
    return data;
}

// Columns at the passes 1 … n of the values.
graph::_2D_GRAPH_DATA Columns(const std::vector<double>& values, std::size_t n, double& m)
{
    // For n = 3 the columns stand at x = 1, 2 and 3. If there are fewer values than n, Series
    // stops at the last value and the remaining passes get no column.
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i)
        x.push_back(static_cast<double>(i + 1));
    graph::_2D_GRAPH_DATA data = Series(x, values, m);
    data.column = true;
    data.penWidth = kColumnPen;
    data.patternBrush = C2DGraphSet::GetPatternBrush(0);
    return data;
}

} // namespace

const plat::RuntimeClass* CGraphView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CGraphView>("CGraphView", 0xFFFF, C2DView::Class());
    return &cls;
}

void CGraphView::OnInitialUpdate()
{
    if (GetWidget())
        GetWidget()->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    GraphDatatag block;
    // A stored index of -1 selects the current results, any other index a stored block. Without a
    // CZorDoc the block stays as constructed and is still passed to Build.
    if (const auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument())) {
        if (m_storedIndex == -1)
            doc->GetGraphData(block);
        else
            doc->GetStoredGraphData(block, m_storedIndex);
    }
    // The graph set is filled before the base class does its own initial update.
    Build(block);
    C2DView::OnInitialUpdate();
}

void CGraphView::Build(const GraphDatatag& block)
{
    // The three members have to be set before a layout is built: the builders take no arguments
    // and read the document, the block and the graph id from here.
    m_doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    m_block = block;
    m_graphId = m_block.GetGraphId();
    if (IsCurveLayout(m_graphId))
        BuildCurveGraph();
    else
        BuildPassColumnGraph();
}

// The same rows as the final-properties view writes.
void CGraphView::AddValueRow(unsigned stringId, double value, CTextLabel& label, const LOGFONT& font)
{
    CZorFinalMechanicalPropertiesView::AddValueRow(stringId, value, label, font);
}

void CGraphView::AddTextRow(unsigned stringId, const std::string& value, CTextLabel& label, const LOGFONT& font)
{
    CZorFinalMechanicalPropertiesView::AddTextRow(stringId, value, label, font);
}

C2DGraphSet* CGraphView::NewGraphSet()
{
    // Both builders call this method first, because the fonts, axes and labels that follow belong
    // to the panel as it is after the reset.
    ResetGraphPanel(*this);
    C2DGraphSet* set = GetGraphSet();
    LOGFONT title = set->GetTitleFont();
    title.lfHeight = 12;
    title.lfWeight = 700;
    title.lfCharSet = 238;
    set->SetTitleFont(title);
    LOGFONT subTitle = set->GetSubTitleFont();
    subTitle.lfHeight = 10;
    subTitle.lfWeight = 400;
    subTitle.lfCharSet = 238;
    set->SetSubTitleFont(subTitle);
    LOGFONT axis = set->GetAxisFont();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    // Converts 8 points to pixels; the 36 is half of 72 and rounds to the nearest pixel. At 96 dpi
    // this is (768 + 36) / 72 = 11, so the height is -11; the negative sign makes it the character
    // height without the internal leading.
    axis.lfHeight = -((8 * dpi + 36) / 72);
    axis.lfWeight = 400;
    axis.lfCharSet = 238;
    set->SetAxisFont(axis);
    return set;
}

C2DGraphSubSet* CGraphView::RightSubSet(C2DGraphSet& set)
{
    // The right axis is made on first demand, so graphs with nothing on that side have none, and
    // several series of one graph share the same one.
    if (C2DGraphSubSet* right = set.GetTopRightSubSet())
        return right;
    auto* right = new C2DGraphSubSet(C2DAxis::Class());
    set.SetTopRightSubSet(right, true);
    return right;
}

void CGraphView::AddLegend(C2DGraphSet& set, bool keep)
{
    if (!keep)
        return;
    auto legend = std::make_unique<C2DLegend>(GetLabelManager(), &set);
    // Placing and colouring come before the move below, after which the local pointer is empty.
    PlaceOnPanel(*this, legend.get(), kPlaceTop | kPlaceRight);
    legend->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    legend->SetBkMode(kOpaque);
    GetLabelManager()->AddLabel(std::move(legend), 1, false);
}

void CGraphView::BuildPassColumnGraph()
{
    C2DGraphSet& set = *NewGraphSet();
    auto* left = new C2DGraphSubSet(C2DAxis::Class());
    set.SetTopLeftSubSet(left, true);
    C2DGraphSubSet* right = RightSubSet(set);
    const GraphDatatag& block = m_block;
    // The length of the first X series is the number of passes; it limits the columns of both
    // axes.
    const std::size_t n = block.X(1).size();

    // One rule for the pass captions of every column graph.
    std::string captions;
    // Without a document or a layout the captions stay empty.
    if (m_doc && m_doc->GetLayout())
        captions = CZorGraphViewFactoryHolder::FormatPassCaptions(
            CZorGraphViewFactoryHolder::CollectPassCaptions(*m_doc->GetLayout()));
    // With 5 passes the axis ends at 6, which leaves room beyond the last column at 5.
    SetPassAxis(set, static_cast<double>(n) + 1.0, kPassCaption, captions);
    left->SetAxisText(block.strings[GraphDatatag::kYCaption] + block.strings[kLeftUnits]);
    left->SetAxisMin(0.0);
    right->SetAxisText(kTemperatureCaption);
    right->SetAxisMin(0.0);
    right->SetAxisStep(100.0);
    set.SetTitle(block.title);
    set.SetSubTitle(block.legend);

    // Shared by the left-hand series, so SetPassColumnRange gets the largest value among them.
    double m = -1.0;
    graph::_2D_GRAPH_DATA first = Columns(block.Y(1), n, m);
    first.name = block.strings[GraphDatatag::kCurve1Name];
    first.color = RGB(255, 0, 0);
    left->AddGraph(first);
    // Stays null when the second series is hidden or empty; the third series then gets 0 as its
    // base column.
    C2DGraph* second = nullptr;
    if (block.IsVisible(2) && !block.Y(2).empty()) {
        graph::_2D_GRAPH_DATA data = Columns(block.Y(2), std::min(n, block.Y(2).size()), m);
        data.name = plat::LoadString(static_cast<unsigned>(block.ids[GraphDatatag::kCurve2LegendId]));
        data.color = RGB(0, 255, 0);
        second = left->AddGraph(data);
    }
    if (block.IsVisible(3)) {
        graph::_2D_GRAPH_DATA data = Columns(block.Y(3), std::min(n, block.Y(3).size()), m);
        data.name = plat::LoadString(static_cast<unsigned>(block.ids[GraphDatatag::kCurve3LegendId]));
        data.color = RGB(255, 255, 0);
        // The recrystallised grains stand on the grown ones.
        data.baseColumnChart = m_graphId == graphid::kGrainSize && second ? second->GetId() : 0;
        left->AddGraph(data);
    }

    // The pass temperatures of the measuring device at the outer node.
    std::vector<double> rolling;
    std::vector<double> interstand;
    const CStock* stock = m_doc ? m_doc->GetStock() : nullptr;
    const CMeasuringDevice* device = stock ? stock->GetMeasuringDevice() : nullptr;
    if (device) {
        // Counts back from the last node: with 21 nodes, calculation mode 1 reads index 19 and the
        // other modes read index 20. The max keeps the index at 0 or above when there are too few
        // nodes.
        const int offset = CZorDoc::GetCalculationMode() == 1 ? 2 : 1;
        const int node = std::max(device->GetNodeCount() - offset, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const LODRIX_STRUCT* record = device->GetPassRecord(static_cast<int>(i));
            // The loop ends at the first pass without a usable record instead of skipping it. The
            // position in the vectors becomes the pass number in Columns, so a skipped pass would
            // shift the later temperatures to the wrong passes.
            if (!record || static_cast<std::size_t>(node) >= record->biteTemperatures.size())
                break;
            rolling.push_back(record->biteTemperatures[static_cast<std::size_t>(node)]);
            interstand.push_back(record->interstandTemperatures[static_cast<std::size_t>(node)]);
        }
    }
    // Kept apart from m because the temperatures have their own axis. Both temperature series
    // raise it, so 1087 as the hottest value makes the axis end at 1100.
    double hottest = -1.0;
    graph::_2D_GRAPH_DATA bite = Columns(rolling, rolling.size(), hottest);
    bite.name = plat::LoadString(IDS_ROLLING_TEMPERATURE);
    bite.color = RGB(0, 0, 255);
    right->AddGraph(bite);
    graph::_2D_GRAPH_DATA after = Columns(interstand, interstand.size(), hottest);
    after.name = plat::LoadString(IDS_INTERSTAND_TEMPERATURE);
    after.color = RGB(0, 0, 255);
    // Both temperature series are blue; the pattern and the outline tell this one from the rolling
    // temperature.
    after.patternBrush = C2DGraphSet::GetPatternBrush(4);
    after.outlineColor = RGB(0, 255, 255);
    right->AddGraph(after);
    right->SetAxisMax(L100(hottest));

    SetPassColumnRange(*left, m_graphId, m);
    for (C2DGraphSubSet* subset : {left, right}) {
        subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
        subset->SetAxisMainGrid(true);
    }
    set.SetXMainGridPenStyle(set.GetXAuxGridPenStyle());
    set.SetXMainGrid(true);
    AddLegend(set, true);
}

void CGraphView::BuildCurveGraph()
{
    C2DGraphSet& set = *NewGraphSet();
    const GraphDatatag& block = m_block;
    set.SetXAxisText(block.strings[GraphDatatag::kXCaption]);
    auto* left = new C2DGraphSubSet(C2DAxis::Class());
    set.SetTopLeftSubSet(left, true);
    left->SetAxisMin(0.0);
    const CStock* stock = m_doc ? m_doc->GetStock() : nullptr;
    const CMeasuringDevice* device = stock ? stock->GetMeasuringDevice() : nullptr;
    // The generated colours mark the measuring points. The colours reserved here are those of the
    // curves on the graphs with such points; green is not among them because the second series is
    // blue there.
    ConditionSpace::CColorGenerator colours;
    colours.Enabled = true;
    for (COLORREF used : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)})
        colours.UseColor(used);

    // The empty case is handled first because max_element would return the end iterator, which
    // must not be dereferenced.
    const double series1End =
        block.X(1).empty() ? 0.0 : *std::max_element(block.X(1).begin(), block.X(1).end());
    if (block.flags[GraphDatatag::kPassLayout] && device) {
        C2DGraphSubSet* right = RightSubSet(set);
        right->SetAxisText(kTemperatureCaption);
        std::vector<double> times;
        std::vector<double> averages;
        for (int i = 0; i < device->GetTimeCount(); ++i) {
            // With the flag set, the average curve stops where the first series ends. Leaving at
            // the first later time relies on the device's times being in ascending order.
            if (block.flags[kLimitToSeries1] && device->GetTime(i) > series1End)
                break;
            times.push_back(device->GetTime(i));
            averages.push_back(device->GetAverageTemperature(i));
        }
        // A separate maximum, so the temperatures on the right do not stretch the left axis.
        double hottest = -1.0;
        graph::_2D_GRAPH_DATA data = Series(times, averages, hottest);
        data.name = plat::LoadString(IDS_AVERAGE_TEMPERATURE);
        data.color = RGB(0, 0, 255);
        data.markType = 0;
        right->AddGraph(data);
        right->SetAxisMin(0.0);
        right->SetAxisStep(100.0);
        right->SetAxisMax(L100(hottest));
    }
    left->SetAxisText(block.strings[GraphDatatag::kYCaption] + block.strings[kLeftUnits]);
    // The document makes the title from the graph id; the block's own title serves only when there
    // is no document.
    std::string title = m_doc ? m_doc->GetResultTitle(static_cast<unsigned>(m_graphId)) : block.title;
    if (m_graphId == 672 || m_graphId == 488)
        title += block.strings[kTitleSuffix];
    set.SetTitle(title);
    set.SetSubTitle(m_doc ? m_doc->GetResultLegend(static_cast<unsigned>(m_graphId)) : block.legend);

    const bool overTime = m_graphId == graphid::kTemperatureOverTime;
    const bool overDistance = m_graphId == graphid::kTemperatureOverDistance;
    if (overTime) {
        set.SetGrid(false);
        left->SetAxisGrid(false);
    }
    if ((overTime || overDistance) && device) {
        // Each measuring point becomes a graph of a single point, which gives it its own colour
        // and its own name, for example "P1 912.4°C".
        for (int j = 0; j < device->GetMeasuringPointCount(); ++j) {
            const CMeasuringDevice::SMeasuringPoint* point = device->GetMeasuringPoint(j);
            // Over distance only the points at a distance along the line are drawn; over time each
            // point is drawn at its time.
            if (overDistance && point->kind != CMeasuringDevice::kDistancePoint)
                continue;
            graph::_2D_GRAPH_DATA data;
            auto points = std::make_unique<C2DPointArray>();
            points->push_back(
                std::make_unique<C2DPoint>(overTime ? point->time : point->position, point->surfaceTemperature));
            data.points = points.release();
            data.ownsPoints = true;
            data.name = plat::Printf(std::string("%s %.1f°C"), plat::IsolatedText(point->name),
                                     point->surfaceTemperature);
            data.connectPoints = false;
            data.penWidth = 0;
            data.markType = kFilledCircle;
            data.markColor = colours.GetNewColor();
            left->AddGraph(data);
        }
    }

    // One maximum per axis: m for the left, rightMax for a second series on the right. They have
    // to be complete before the axis ends are set.
    double m = -1.0;
    double rightMax = -1.0;
    graph::_2D_GRAPH_DATA first = Series(block.X(1), block.Y(1), m);
    first.name = block.strings[GraphDatatag::kCurve1Name];
    first.color = RGB(255, 0, 0);
    first.markType = 0;
    // The record goes to one of the two axes or to none. In the last case no graph takes its
    // points, so they are deleted here or they would leak.
    if (block.ids[GraphDatatag::kCurve2LegendId] == static_cast<int32_t>(IDS_HB_HARDNESS))
        RightSubSet(set)->AddGraph(first);
    else if (block.IsVisible(1))
        left->AddGraph(first);
    else
        delete first.points;
    if (block.IsVisible(2)) {
        const unsigned nameId = static_cast<unsigned>(block.ids[GraphDatatag::kCurve2LegendId]);
        // Decided before the series is built, because it selects the maximum that Series raises.
        // The temperature graphs keep the second series on the left whatever the flag says.
        const bool onRight = block.flags[kSeries2Right] && !overTime && !overDistance;
        graph::_2D_GRAPH_DATA data = Series(block.X(2), block.Y(2), onRight ? rightMax : m);
        data.name = plat::LoadString(nameId);
        data.color = overTime || overDistance || m_graphId == 489 ? RGB(0, 0, 255) : RGB(0, 255, 0);
        data.markType = 0;
        if (onRight) {
            C2DGraphSubSet* right = RightSubSet(set);
            right->SetAxisText(block.strings[kRightQuantity] + block.strings[kRightUnits]);
            right->AddGraph(data);
            // This 487 is the string id of the series name, not the graph id 487 of the switch
            // below. Such a series gets a fixed range from 0 to 1; for the HB hardness a largest
            // value of 212 gives an axis end of 220.
            if (nameId == 487) {
                right->SetAxisMin(0.0);
                right->SetAxisMax(1.0);
                right->SetAxisStep(0.2);
            } else if (nameId == IDS_HB_HARDNESS) {
                right->SetAxisMin(0.0);
                right->SetAxisMax(L10(rightMax));
            }
        } else {
            left->AddGraph(data);
        }
    }
    if (block.IsVisible(3)) {
        const unsigned nameId = static_cast<unsigned>(block.ids[GraphDatatag::kCurve3LegendId]);
        // The third and fourth series are always on the left and raise m, so they count in its
        // axis end.
        graph::_2D_GRAPH_DATA data = Series(block.X(3), block.Y(3), m);
        data.name = plat::LoadString(nameId);
        data.color = nameId == IDS_CORE_TEMPERATURE ? RGB(0, 0, 0) : RGB(255, 255, 0);
        data.markType = 0;
        left->AddGraph(data);
    }
    if (block.IsVisible(4)) {
        graph::_2D_GRAPH_DATA data = Series(block.X(4), block.Y(4), m);
        data.name = plat::LoadString(static_cast<unsigned>(block.ids[GraphDatatag::kCurve4LegendId]));
        data.color = RGB(0, 0, 255);
        data.markType = 0;
        left->AddGraph(data);
    }

    // Runs after the last series, when m is final. Some graphs take their axis end from m, others
    // have a fixed range.
    switch (m_graphId) {
    case graphid::kTemperatureOverTime:
    case graphid::kTemperatureOverDistance:
        set.SetXMainGridPenStyle(set.GetXAuxGridPenStyle());
        set.SetXMainGrid(true);
        left->SetAxisMainGridPenStyle(left->GetAxisAuxGridPenStyle());
        left->SetAxisMainGrid(true);
        left->SetAxisStep(100.0);
        left->SetAxisMax(L100(m));
        break;
    // A fixed range, so m is not used: the axis runs from 0 to 100 in steps of 20.
    case 672:
        left->SetAxisMin(0.0);
        left->SetAxisMax(100.0);
        left->SetAxisStep(20.0);
        break;
    case 488:
    case 480:
        left->SetAxisMin(0.0);
        left->SetAxisMax(L10(m));
        break;
    case 487:
    case 484:
        left->SetAxisMin(0.0);
        left->SetAxisMax(100.0);
        break;
    // Nothing is set here, so this graph keeps only the minimum of 0 from the start of the method.
    case 489:
        break;
    default:
        left->SetAxisMax(L10(m));
        break;
    }
    // Graph 488 is the one curve graph without a legend.
    AddLegend(set, m_graphId != 488);
    if (m_graphId == 480)
        AddAveragePropertiesLabel();
    // Graph 480 gets both boxes, which do not collide because the averages stand at the bottom
    // left and the steel at the bottom right. Graph 484 gets the steel alone.
    if (m_graphId == 480 || m_graphId == 484)
        AddSteelLabel();
}

CTextLabel* CGraphView::AddBottomLabel(bool left)
{
    auto label = std::make_unique<CTextLabel>(GetLabelManager());
    PlaceOnPanel(*this, label.get(), kPlaceBottom | (left ? kPlaceLeft : kPlaceRight));
    label->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    label->SetBkMode(kOpaque);
    // The label manager holds the label from here on; the pointer returned is for adding rows and
    // must not be deleted.
    return static_cast<CTextLabel*>(GetLabelManager()->AddLabel(std::move(label), 1, false));
}

void CGraphView::AddAveragePropertiesLabel()
{
    // Tested before the label is made, so that no empty box appears without a document.
    if (!m_doc)
        return;
    const CZorDoc::SAverageProperties& averages = m_doc->GetAverageProperties();
    CTextLabel& label = *AddBottomLabel(true);
    LOGFONT font = ResultTextFont(8, 700);
    label.AddToken(std::make_unique<CRow>(plat::LoadString(IDS_AVERAGE_PROPERTIES), &font, RGB(255, 0, 0),
                                          TA_CENTER, true));
    // The same font is reused for the rows: one size smaller than the heading, with the weight of
    // 700 unchanged.
    font.lfHeight = 7;
    // Both hardnesses share one row, rounded to whole numbers and padded to five places: 243.4 and
    // 231.0 give "  243 HV /   231 HB".
    AddTextRow(IDS_AVERAGE_HARDNESS,
               plat::Printf(std::string("%5.0lf HV / %5.0lf HB"), averages.hardnessHV, averages.hardnessHB),
               label, font);
    AddValueRow(IDS_AVERAGE_YIELD, averages.yieldStrength, label, font);
    AddValueRow(IDS_AVERAGE_TENSILE, averages.tensileStrength, label, font);
}

void CGraphView::AddSteelLabel()
{
    // The layout is checked before its steel record is read. If either is missing, no box is
    // added.
    const CSteelDbRecord* steel = m_doc && m_doc->GetLayout() ? m_doc->GetLayout()->GetSteelRecord() : nullptr;
    if (steel)
        AddSteelNameRows(*AddBottomLabel(false), steel->GetMaterialClass(), steel->SkupinaOceli, steel->Name);
}
