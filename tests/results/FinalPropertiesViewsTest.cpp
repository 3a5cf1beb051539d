// The final-cooling windows: the final mechanical properties view (136) on hand-made arguments and
// the metallurgy view on the document's record.

#include "ResultsTestSupport.h"

#include "results/FinalPropertiesViews.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

#include <QWidget>

using namespace proctest;
using namespace restest;

namespace {

// Returns the texts in token order, so a row index used in the tests is the token index of the
// label.
std::vector<std::string> Rows(const CTextLabel& label)
{
    std::vector<std::string> rows;
    for (int i = 0; i < label.GetTokenCount(); ++i)
        rows.push_back(label.GetToken(i)->GetText());
    return rows;
}

// Keeps the manager's order and drops labels of other kinds, so an index here can differ from the
// manager's own. The tests rely on the position: the results label comes first and, in view 136,
// the steel label second.
std::vector<CTextLabel*> TextLabels(const C2DView& view)
{
    std::vector<CTextLabel*> labels;
    CLabelManager* manager = view.GetLabelManager();
    for (int i = 0; i < manager->GetLabelCount(); ++i) {
        if (auto* label = plat::DynamicDowncast<CTextLabel>(manager->GetLabel(i)))
            labels.push_back(label);
    }
    return labels;
}

// Builds the arguments by hand, so view 136 can be tested without a calculation. XA, HB and Rm are
// not set here: the tests choose XA, and the rows expected for a finished transformation show HB
// and Rm as 0.
std::unique_ptr<CZorFinalMechanicalPropertiesArg> MakeArgs()
{
    auto args = std::make_unique<CZorFinalMechanicalPropertiesArg>();
    args->m_title = "Final";
    args->m_xCaption = "Time|[s]";
    args->m_yCaption = "Temperature|[°C]";
    // The cooling curve is the surface (300), added first in the map.
    for (unsigned id : {200u, 300u, 500u, 506u, 507u}) {
        // The curve has to exist before its points: AddPoint on an unknown id is refused and
        // returns false.
        args->AddCurve(id, 0.0, 0);
        // 1180 is the highest value given to the view; the axis is expected to end at 1200 above
        // it.
        args->AddPoint(id, 0.01, id == 300 ? 1180.0 : 700.0);
        args->AddPoint(id, 100.0, 500.0);
    }
    args->m_coolingCurveId = 300;
    CZorCurveGraphViewArgs::SCurveCheckPoint point;
    point.name = "Pyro";
    point.x = 5.0;
    point.value = 820.0;
    // Attached to the cooling curve, the point becomes a graph of its own in the view, after the
    // curves.
    args->AddCheckPoint(300, point);
    args->m_materialName = "SAE 1008";
    args->m_materialType = 101;
    args->m_materialClass = 100;
    for (const char* symbol : {"C", "Mn", "Si", "Cr", "Ni"})
        args->m_chemistry.AddElement(symbol, 0.1, 0.1, 0.0, 5.0);
    args->m_kavrin.Ac3 = 870.0;
    args->m_kavrin.XF = 80.0;
    args->m_kavrin.XP = 20.0;
    args->m_kavrin.HV = 150.0;
    args->m_kavrin.Re = 300.0;
    args->m_hvOn = args->m_hbOn = args->m_tensileOn = args->m_yieldOn = 1;
    return args;
}

// Shows view 136 on arguments handed in by the test. Open has to run before the fixture ends,
// because the destructor calls through the view pointer it sets.
struct FinalFixture {
    FinalFixture()
    {
        // The document is a member and ends with the fixture, so it must not delete itself when
        // its view goes.
        doc.SetAutoDelete(false);
        parent.resize(1280, 800);
    }
    // The destructor's body runs before the members are destroyed, so the window closes while its
    // parent and the document still exist.
    ~FinalFixture() { view->DestroyWindow(); }

    CZorFinalMechanicalPropertiesView& Open(std::unique_ptr<CZorFinalMechanicalPropertiesArg> args)
    {
        // Stored under the id that the view receives below. Both the arguments and the id must be
        // in place before OnInitialUpdate, which builds the graphs from them.
        HolderOf(doc).SetArgs(136, std::move(args));
        view = new CZorFinalMechanicalPropertiesView;
        // A fatal ASSERT needs a function returning void; this one returns a reference.
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
        view->SetGraphId(136);
        view->OnInitialUpdate();
        return *view;
    }

    // Declared first, so it is set up before the document and outlives it.
    ResultsHolderScope scope;
    CZorDoc doc;
    QWidget parent;
    CZorFinalMechanicalPropertiesView* view = nullptr;
};

} // namespace

// Checks the order of the graphs, their colours and legend flags, the fixed axes, and the two text
// labels of view 136.
TEST(FinalPropertiesViewsTest, CoolingCurveLastAndDiagramOutOfTheLegend)
{
    FinalFixture f;
    auto& view = f.Open(MakeArgs());
    C2DGraphSet* set = view.GetGraphSet();
    C2DGraphSubSet* subset = set->GetTopLeftSubSet();
    ASSERT_EQ(6, subset->GetGraphCount()); // 200, 500, 506, 507, the cooling curve, the point
    // By id, curve 300 would come second, at index 1. It is moved behind the diagram curves to
    // index 4, and its check point follows at 5.
    C2DGraph* cooling = subset->GetGraph(4);
    EXPECT_EQ("surface temperature", cooling->GetName());
    EXPECT_EQ(RGB(0, 255, 255), cooling->GetColor(nullptr, true));
    EXPECT_EQ(50, cooling->GetPenWidth());
    EXPECT_TRUE(cooling->IsInLegend());
    EXPECT_EQ(RGB(192, 192, 192), subset->GetGraph(0)->GetColor(nullptr, true));
    EXPECT_TRUE(subset->GetGraph(0)->IsInLegend());
    // Indices 1 to 3 are the curves 500, 506 and 507; curve 200 at index 0 stays in the legend.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(subset->GetGraph(i)->IsInLegend()) << subset->GetGraph(i)->GetName();
    EXPECT_EQ("Ferrite", subset->GetGraph(1)->GetName());
    EXPECT_EQ(RGB(158, 80, 80), subset->GetGraph(3)->GetColor(nullptr, true));
    // The name joins the isolated point name and the value with one decimal; the blank at the end
    // belongs to the expected text.
    EXPECT_EQ(plat::IsolatedText("Pyro") + ": 820.0 °C ", subset->GetGraph(5)->GetName());
    EXPECT_EQ(1, set->GetXAxis()->GetCheckPointCount());
    // A logarithmic time axis from 0.001 s to 10000 s whatever the curves hold.
    EXPECT_DOUBLE_EQ(0.001, set->GetXMin());
    // The curves run from 0.01 s to 100 s, so limits taken from the data would fail here.
    EXPECT_DOUBLE_EQ(10000.0, set->GetXMax());
    EXPECT_EQ(1, set->GetXScaling());
    EXPECT_DOUBLE_EQ(1200.0, subset->GetAxisMax());

    const std::vector<CTextLabel*> labels = TextLabels(view);
    ASSERT_EQ(2u, labels.size());
    // Five elements in three rows, two to a row.
    const std::vector<std::string> steel = Rows(*labels[1]);
    // The group name is loaded for type 101, the one set in MakeArgs, so the check does not depend
    // on its wording.
    std::string group;
    ASSERT_TRUE(LoadSteelTypeName(101, group));
    // Four rows stand before the chemistry, and five elements at two to a row need three more: 4 +
    // 3 = 7.
    ASSERT_EQ(7u, steel.size());
    EXPECT_EQ("Steel Properties", steel[0]);
    EXPECT_EQ("Grade: " + plat::IsolatedText("SAE 1008"), steel[2]);
    EXPECT_EQ("Group: " + group, steel[3]);
    EXPECT_EQ("C = 0.100    Mn = 0.100    ", steel[4]);
    EXPECT_EQ("Ni = 0.100    ", steel[6]);
    EXPECT_TRUE(labels[1]->IsRightFixed());
    EXPECT_TRUE(labels[0]->IsLeftFixed());
}

// Covers both sides of the limit for remaining austenite: 0.002 counts as unfinished and replaces
// the four values by a message, while 0.001 counts as finished and shows numbers. With the
// switches at 0 the block is absent and the label ends with the austenite row.
TEST(FinalPropertiesViewsTest, UnfinishedTransformationAndChosenProperties)
{
    struct Case {
        double austenite;
        int switches;
        std::vector<std::string> tail;
    };
    const std::string notFinished = "Transformation of austenite has not finished !";
    const Case cases[] = {
        {0.002, 1, {" Mechanical Properties", "    HV         = " + notFinished, "    HB          = " + notFinished,
                    "    Re          = " + notFinished, "    Rm         = " + notFinished}},
        {0.001, 1, {" Mechanical Properties", "    HV         =   150", "    HB          =     0",
                    "    Re          =   300 MPa", "    Rm         =     0 MPa"}},
        {0.001, 0, {"    Austenite   =   0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.austenite);
        FinalFixture f;
        auto args = MakeArgs();
        args->m_kavrin.XA = c.austenite;
        args->m_hvOn = args->m_hbOn = args->m_tensileOn = args->m_yieldOn = c.switches;
        auto& view = f.Open(std::move(args));
        const std::vector<std::string> rows = Rows(*TextLabels(view)[0]);
        // Must be fatal: with fewer rows than the tail, the iterator arithmetic below would step
        // before the beginning of the vector.
        ASSERT_GE(rows.size(), c.tail.size());
        EXPECT_EQ(c.tail, std::vector<std::string>(rows.end() - static_cast<long>(c.tail.size()), rows.end()));
        EXPECT_EQ("Final properties", rows[0]);
        EXPECT_EQ("    Ac3 =   870", rows[2]);
    }
}

// Runs the metallurgy view with Ac3 just below and just above 950: 949 gives an axis up to 1000,
// 951 one up to 1100.
TEST(FinalPropertiesViewsTest, MetalViewRangeAndPointsAfterTheLastPass)
{
    struct Case {
        double ac3, max;
    };
    for (const Case c : {Case{949, 1000}, Case{951, 1100}}) {
        SCOPED_TRACE(c.ac3);
        CZorDoc doc;
        doc.SetAutoDelete(false);
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(*doc.GetStock()->GetMeasuringDevice());
        doc.GetKavrinInput().Ac3 = c.ac3;
        QWidget parent;
        auto* view = new CMetalView;
        ASSERT_TRUE(view->Create(&parent));
        doc.AddView(view);
        view->OnInitialUpdate();
        view->OnUpdate(nullptr, 0, nullptr);
        C2DGraphSubSet* subset = view->GetGraphSet()->GetTopLeftSubSet();
        ASSERT_NE(nullptr, subset);
        EXPECT_DOUBLE_EQ(c.max, subset->GetAxisMax());
        // P1 came before the last pass finished (20 s); P2 and W lie 5 s and 15 s after it.
        ASSERT_EQ(2, subset->GetGraphCount());
        EXPECT_EQ(plat::IsolatedText("P2") + " 750.0°C", subset->GetGraph(0)->GetName());
        EXPECT_EQ(2, view->GetGraphSet()->GetXAxis()->GetCheckPointCount());
        // P2 was measured at 25 s and the last pass finished at 20 s: 25 - 20 = 5.
        EXPECT_DOUBLE_EQ(5.0, view->GetGraphSet()->GetXAxis()->GetCheckPoint(0)->GetValue());
        EXPECT_DOUBLE_EQ(750.0, subset->GetAxis()->GetCheckPoint(0)->GetValue());
        ASSERT_EQ(1u, TextLabels(*view).size());
        EXPECT_EQ("Final properties", Rows(*TextLabels(*view)[0])[0]);
        // A second update rebuilds rather than adds.
        view->OnUpdate(nullptr, 0, nullptr);
        // One of the three is the text label checked above. An update that added to the old labels
        // would raise the count.
        EXPECT_EQ(3, view->GetLabelManager()->GetLabelCount());
        // Without a pass record the time counts from the start: every point at its own time.
        CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
        // This drops the measuring points along with the passes, which is why one graph, that of
        // E, is expected below.
        device.Reset();
        CMeasuringDevice::SMeasuringPoint early;
        early.name = "E";
        early.time = 3.0;
        early.surfaceTemperature = 900.0;
        device.AddMeasuringPoint(early);
        view->OnUpdate(nullptr, 0, nullptr);
        // Fetched again, because the update rebuilds the graphs and the earlier pointer need not
        // be valid any more.
        subset = view->GetGraphSet()->GetTopLeftSubSet();
        ASSERT_EQ(1, subset->GetGraphCount());
        EXPECT_DOUBLE_EQ(3.0, view->GetGraphSet()->GetXAxis()->GetCheckPoint(0)->GetValue());
        // The window has to go before the parent and the document, which end with this round of
        // the loop.
        view->DestroyWindow();
    }
}
