// The graph-block view: per-pass columns with the pass temperatures and the pass captions, and the
// temperature curves with one marked point per measuring point.

#include "ResultsTestSupport.h"
#include "tests/graph/TextRecorder.h"

#include "results/GraphView.h"

#include "graph/ColumnChart.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/TextLabel.h"
#include "model/LayoutTechnology.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/PrintfText.h"
#include "platform/core/TextFit.h"

#include <QPainter>
#include <QWidget>

using namespace proctest;
using namespace restest;

namespace {

// Holds a two-pass bar process, a filled measuring device and a view attached to the document, so
// a test can hand blocks straight to Build or let the view fetch one from the document.
struct BlockFixture {
    BlockFixture()
    {
        // The document is a member of the fixture, so it must not delete itself when its last view
        // goes.
        doc.SetAutoDelete(false);
        *doc.GetLayout() = *MakeBarProcess(2);
        // The mode is static, shared by all documents, and the fixture does not put the previous
        // one back.
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(*doc.GetStock()->GetMeasuringDevice());
        view = new CGraphView;
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
    }
    // The body runs before the members are destroyed, so the window closes while its parent and
    // its document still exist.
    ~BlockFixture() { view->DestroyWindow(); }

    // Keeps the order of the subset, so comparing the result with a list also checks the order of
    // the graphs.
    std::vector<std::string> Names(const C2DGraphSubSet* subset) const
    {
        std::vector<std::string> names;
        for (const auto& graph : subset->GetGraphs())
            names.push_back(graph->GetName());
        return names;
    }

    CZorDoc doc;
    QWidget parent;
    CGraphView* view = nullptr;
};

// Only series 1 gets points and is switched on here, with one value for each of the two passes.
// Series 2 and 3 get just their legend ids; a test that wants them adds points and visibility.
GraphDatatag PassBlock(unsigned id)
{
    GraphDatatag block;
    block.ids[GraphDatatag::kGraphId] = static_cast<int32_t>(id);
    block.strings[GraphDatatag::kCurve1Name] = "average grain size";
    block.strings[GraphDatatag::kYCaption] = "Grain size|[microns]";
    block.X(1) = {0, 1};
    block.Y(1) = {40, 30};
    block.Visible(1) = 1;
    block.ids[GraphDatatag::kCurve2LegendId] = 32812;
    block.ids[GraphDatatag::kCurve3LegendId] = 32813;
    return block;
}

} // namespace

TEST(GraphViewTest, PassColumnsWithTheirTemperaturesAndCaptions)
{
    BlockFixture f;
    GraphDatatag block = PassBlock(119);
    block.Visible(2) = 1;
    block.X(2) = {0, 1};
    block.Y(2) = {45, 35};
    block.Visible(3) = 1;
    block.X(3) = {0, 1};
    block.Y(3) = {30, 20};
    f.view->Build(block);
    C2DGraphSet* set = f.view->GetGraphSet();
    // With all three series present, index 0 to 2 stands for series 1 to 3.
    C2DGraphSubSet* left = set->GetTopLeftSubSet();
    ASSERT_EQ(3, left->GetGraphCount());
    // Series 3 stands on series 2.
    EXPECT_EQ(left->GetGraph(1)->GetId(), static_cast<C2DColumnChartSkeleton*>(left->GetGraph(2))->GetBaseColumnChart());
    // The axis follows the highest single value, 45, and not the stacked sum of series 2 and 3, 45
    // + 30 = 75.
    EXPECT_DOUBLE_EQ(50.0, left->GetAxisMax()); // 45 → L10 with step 5
    // The pass temperatures of the device at the right, up to the next hundred.
    C2DGraphSubSet* right = set->GetTopRightSubSet();
    EXPECT_EQ((std::vector<std::string>{"average rolling temperature", "average interstand temperature"}),
              f.Names(right));
    EXPECT_DOUBLE_EQ(1100.0, right->GetAxisMax());
    EXPECT_EQ("1/2", set->GetXAxis()->GetTextNumberLabel(2.0));
    EXPECT_DOUBLE_EQ(3.0, set->GetXMax());

    // Series 2 switched on without points: no series 2, and series 3 stands on nothing.
    GraphDatatag empty = PassBlock(119);
    empty.Visible(2) = 1;
    empty.Visible(3) = 1;
    empty.X(3) = {0, 1};
    empty.Y(3) = {30, 20};
    f.view->Build(empty);
    // The subset is fetched again because the second Build fills the graph set anew.
    left = f.view->GetGraphSet()->GetTopLeftSubSet();
    EXPECT_EQ((std::vector<std::string>{"average grain size", "grain after recrystallization"}), f.Names(left));
    // With series 2 dropped, series 3 moves up to index 1; a base of 0 means that the column
    // stands on no other.
    EXPECT_EQ(0, static_cast<C2DColumnChartSkeleton*>(left->GetGraph(1))->GetBaseColumnChart());
    EXPECT_EQ(2, f.view->GetLabelManager()->GetLabelCount()); // the panel and one legend
}

TEST(GraphViewTest, CurvesWithTheMeasuringPoints)
{
    BlockFixture f;
    // The block must be in the document before OnInitialUpdate, which is where the view picks it
    // up.
    f.doc.BuildAverageTemperatureOverTimeBlock();
    f.view->OnInitialUpdate();
    EXPECT_EQ(2000, f.view->GetGraphId());
    C2DGraphSubSet* left = f.view->GetGraphSet()->GetTopLeftSubSet();
    const std::vector<std::string> names = f.Names(left);
    // Stops the test before names.begin() + 3 could run past the end.
    ASSERT_GE(names.size(), 3u);
    using plat::IsolatedText;
    // The marked points come ahead of the curves. IsolatedText puts invisible direction marks
    // around a name, so the expected text has to be built with it too.
    EXPECT_EQ((std::vector<std::string>{IsolatedText("P1") + " 950.0°C", IsolatedText("P2") + " 750.0°C",
                                        IsolatedText("W") + " 650.0°C"}),
              std::vector<std::string>(names.begin(), names.begin() + 3));
    EXPECT_DOUBLE_EQ(1200.0, left->GetAxisMax());

    // Over the distance the point after a waiting time is left out.
    BlockFixture g;
    g.doc.BuildAverageTemperatureOverDistanceBlock();
    g.view->OnInitialUpdate();
    EXPECT_EQ(749, g.view->GetGraphId());
    const std::vector<std::string> along = g.Names(g.view->GetGraphSet()->GetTopLeftSubSet());
    // Counts by the unit in the name, wherever the graph stands: two of the three measuring points
    // remain.
    EXPECT_EQ(2, std::count_if(along.begin(), along.end(),
                               [](const std::string& name) { return name.find("°C") != std::string::npos; }));
}

TEST(GraphViewTest, TextBoxesOfTheAveragePropertiesAndTheSteel)
{
    BlockFixture f;
    f.doc.SetAverageProperties({250.0, 240.0, 480.5, 610.0});
    // The texts of the view's text boxes, one string per box, rows joined by "|".
    auto boxes = [&f] {
        std::vector<std::string> texts;
        for (int i = 0; i < f.view->GetLabelManager()->GetLabelCount(); ++i) {
            // Labels of other kinds, such as the panel and the legends, fail the cast and are
            // skipped.
            const auto* label = dynamic_cast<const CTextLabel*>(f.view->GetLabelManager()->GetLabel(i));
            if (!label)
                continue;
            std::string text;
            for (int t = 0; t < label->GetTokenCount(); ++t)
                text += (t ? "|" : "") + label->GetToken(t)->GetText();
            texts.push_back(text);
        }
        return texts;
    };
    GraphDatatag block = PassBlock(480);
    f.view->Build(block);
    const std::vector<std::string> texts = boxes();
    ASSERT_EQ(texts.size(), 2u);
    // The numbers are padded to a fixed width and shown without decimals; 480.5 comes out as 480,
    // not 481.
    EXPECT_EQ(texts[0], "Average mechanical properties:|Hardness   250 HV /   240 HB|Yield stress   480 MPa|"
                        "Tensile strength   610 MPa");
    EXPECT_EQ(texts[1].substr(0, texts[1].find('|')), "Steel Properties");
    EXPECT_NE(texts[1].find("Grade: "), std::string::npos);

    f.view->Build(PassBlock(484)); // the steel alone
    EXPECT_EQ(boxes().size(), 1u);
    f.view->Build(PassBlock(487)); // neither
    EXPECT_TRUE(boxes().empty());
}

// A technology named in 90 characters, in a window 800 pixels wide: the subtitle shows the start of
// the name, cut at a character and marked, and after it the speed and the Slab ID whole.
TEST(GraphViewTest, ALongTechnologyNameGivesWayToTheValuesInTheSubtitle)
{
    std::string japanese;
    for (int i = 0; i < 90; ++i)
        japanese += "\u92FC";
    std::string words;
    // Eight rounds of 12 characters give 96, and the resize cuts them to 90, ending in "Slow c".
    // The Japanese name also has 90 characters but takes 270 bytes in UTF-8, so a cut counted in
    // bytes would show up.
    while (words.size() < 90)
        words += "Slow cooled ";
    words.resize(90);
    for (const std::string& name : {japanese, words}) {
        SCOPED_TRACE(name);
        BlockFixture f;
        f.doc.GetLayout()->GetCurrentTechnology()->SetName(name);
        f.doc.BuildAverageTemperatureOverTimeBlock();
        f.view->OnInitialUpdate();
        const QSize size(800, 600);
        f.view->GetWidget()->resize(size);
        TextRecorder device(size);
        QPainter painter(&device);
        plat::DC dc(painter);
        // The rectangle drawn into matches the widget and the recorder, so the text is fitted to
        // 800 pixels throughout.
        f.view->GetLabelManager()->Draw(dc, plat::Rect{0, 0, size.width(), size.height()});

        const CLayoutElement* last = f.doc.GetLayout()->FindLastActiveStand();
        ASSERT_NE(nullptr, last);
        const std::string values = plat::Printf("%.2f m/s", last->GetDownstreamSpeed()) + ", " +
                                   f.doc.GetLayout()->GetSlabRecord()->Name;
        std::string shown;
        for (const DrawnText& text : device.Texts()) {
            QString visible = QString::fromStdString(text.text);
            // The direction marks U+2068 and U+2069 are taken out, as they would break the
            // comparison with the plain name and values.
            visible.remove(QChar(0x2068)).remove(QChar(0x2069));
            if (visible.contains(" m/s, "))
                shown = visible.toStdString();
        }
        const std::string tail = "\u2026, " + values;
        // At least one byte of the name must be left before the tail. This also keeps the
        // subtraction below from wrapping round when no subtitle was found and shown is empty.
        ASSERT_GT(shown.size(), tail.size()) << shown;
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
        const std::string start = shown.substr(0, shown.size() - tail.size());
        // A cut inside a three-byte character would have turned into a replacement character in
        // the QString, and the start would no longer match the name.
        EXPECT_EQ(name.compare(0, start.size(), start), 0) << shown;
    }
}
