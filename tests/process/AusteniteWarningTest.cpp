// The warning that the austenite transformed between two rolling passes: its graph (temperature
// range, colours, the diagram's curves kept from the start check, the rolling curve moved off time
// 0), and the warning in a run: asked from the worker with the mill, pass and depth, Continue goes
// on, Cancel ends with 634.

#include "ProcessTestSupport.h"

#include "process/AusteniteWarning.h"
#include "platform/core/PrintfText.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/core/UiThread.h"

using namespace proctest;

namespace {

C2DPointArray Curve(std::initializer_list<std::pair<double, double>> points)
{
    C2DPointArray curve;
    for (const auto& [t, T] : points)
        curve.push_back(std::make_unique<C2DPoint>(t, T));
    return curve;
}

} // namespace

TEST(AusteniteWarningTest, TemperatureRangeAndColours)
{
    struct Case {
        double ac1;
        double ac3;
        double first;
        double top;
    };
    // The next hundred above the highest of Ac1, Ac3 and the first temperature plus 50, plus 100.
    const Case cases[] = {{720, 870, 800, 1000},
                          {727, 850, 1000, 1100},
                          {700, 949.9, 900, 1000},
                          {700, 950, 900, 1100},
                          {700, 800, 1149, 1200}};
    for (const Case& c : cases) {
        KAVRIN_STRUCT record{};
        record.Ac1 = c.ac1;
        record.Ac3 = c.ac3;
        EXPECT_DOUBLE_EQ(c.top,
                         AusteniteWarningTemperatureMax(record, Curve({{0, c.first}, {5, c.first - 200}})))
            << c.ac3 << " " << c.first;
    }

    const std::pair<unsigned, COLORREF> colours[] = {
        {500, RGB(255, 0, 0)}, {501, RGB(255, 0, 255)}, {502, RGB(0, 128, 0)},   {503, RGB(0, 128, 0)},
        {504, RGB(0, 0, 255)}, {505, RGB(0, 0, 255)},   {506, RGB(158, 80, 80)}, {507, RGB(158, 80, 80)},
        {508, RGB(0, 0, 0)},   {200, RGB(0, 0, 0)}};
    for (const auto& [id, colour] : colours)
        EXPECT_EQ(colour, GetAusteniteWarningCurveColor(id)) << id;
}

TEST(AusteniteWarningTest, GraphOfAStartCheckHasTheDiagramAndTheRollingCurve)
{
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(2);
    CZorDoc::SetCalculationMode(kModeProperties);
    // Air cooling of a thin section from rolling heat: the ferrite starts on the way down.
    const C2DPointArray curve = Curve({{0, 1000}, {20, 880}, {40, 800}, {60, 740}, {80, 690}, {100, 650}});
    double start = 0;
    double startT = 0;
    ASSERT_EQ(calc::kAusteniteTransformation,
              doc.CheckInterpassCooling(curve, 30.0, 0.0, start, startT, false));
    EXPECT_GT(start, 0.0);
    EXPECT_LT(startT, 1000.0);

    // The start check leaves the diagram drawn in the bridge: the warning's graph shows it.
    const CMetal& metal = doc.GetMetal();
    int drawn = 0;
    for (const auto& [id, output] : metal.GetOutputCurves())
        drawn += id >= 500 && id <= 507 && !output.points.empty() ? 1 : 0;
    EXPECT_GE(drawn, 3);

    C2DGraphSet set;
    const std::string line = plat::Printf(plat::LoadString(718), "Roughing", 2, 7.5);
    BuildAusteniteWarningGraph(set, doc.GetKavrinInput(), metal, curve, line);
    EXPECT_EQ(plat::LoadString(325), set.GetTitle());
    EXPECT_EQ("Mill: Roughing, Pass: 2, Depth: 7.50 mm ", set.GetSubTitle());
    EXPECT_DOUBLE_EQ(0.01, set.GetXMin());
    EXPECT_EQ(1, set.GetXScaling());
    const C2DGraphSubSet* subset = set.GetTopLeftSubSet();
    ASSERT_NE(nullptr, subset);
    EXPECT_DOUBLE_EQ(AusteniteWarningTemperatureMax(doc.GetKavrinInput(), curve), subset->GetAxisMax());
    ASSERT_EQ(drawn + 1, subset->GetGraphCount());
    // The rolling curve comes last, black; it is drawn from a copy, the caller's points untouched.
    const C2DGraph* rolling = subset->GetGraph(drawn);
    EXPECT_EQ(plat::LoadString(327), rolling->GetName());
    EXPECT_EQ(RGB(0, 0, 0), rolling->GetColor(nullptr, true));
    double y = 0;
    EXPECT_TRUE(rolling->GetValueAt(60.0, y));
    EXPECT_NEAR(740.0, y, 1e-9);
    EXPECT_EQ(0.0, curve.front()->X());
}

TEST(AusteniteWarningTest, WarningDuringARunIsAskedFromTheWorker)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    // Without the program's dialog the warning asks in a message box.
    AusteniteWarningScope fallback(nullptr);
    const std::string path = SaveProcess(*TransformingProcess(), folder.Projects(), "Thin");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    CZorDoc::SetCalculationMode(kModeProperties);
    ASSERT_TRUE(doc.RunPropertiesWizard()) << ::testing::PrintToString(boxes.Texts());

    // Cancel: the run ends with 634 after the warning.
    boxes.Clear();
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc.RunCalculation());
    EXPECT_EQ(calc::kCancelled, doc.GetErrorCode());
    ASSERT_FALSE(boxes.Shown().empty());
    const std::string warning = boxes.Texts()[0];
    EXPECT_EQ(unsigned(MB_OKCANCEL), boxes.Shown()[0].flags & 0xF);
    // The warning names the mill of the pass before the cooling, that pass within its mill and the
    // depth of the node; the mill's name, the user's, isolated from the values after it.
    const std::string mill = "Mill: " + plat::IsolatedText("Roughing") + ", Pass: 2, Depth: ";
    EXPECT_NE(std::string::npos, warning.find(mill)) << warning;
    EXPECT_NE(std::string::npos, warning.find(plat::LoadString(325))) << warning;

    // Continue: the run goes on through the second mill to the final properties.
    boxes.Clear();
    boxes.Answer(IDOK);
    EXPECT_TRUE(doc.RunCalculation()) << doc.GetCalculationErrorText();
    EXPECT_EQ(calc::kOk, doc.GetErrorCode());
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(warning, boxes.Texts()[0]);
    EXPECT_EQ(4, doc.GetStock()->GetMeasuringDevice()->GetPassRecordCount());

    // A warning installed by the program gets the rolling curve and the line on the UI thread.
    std::string line;
    std::size_t points = 0;
    bool onUiThread = false;
    SetAusteniteWarning([&](CZorDoc&, const C2DPointArray& curve, const std::string& message) {
        line = message;
        points = curve.size();
        onUiThread = plat::IsUiThread();
        return IDCANCEL;
    });
    EXPECT_FALSE(doc.RunCalculation());
    SetAusteniteWarning(nullptr);
    EXPECT_EQ(calc::kCancelled, doc.GetErrorCode());
    EXPECT_EQ(0u, line.rfind(mill, 0)) << line;
    EXPECT_GT(points, 1u);
    EXPECT_TRUE(onUiThread);
}
