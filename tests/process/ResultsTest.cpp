// The results of a run: the per-pass table's numbering over continuous and reversing mills, the mill
// and pass of a pass index, titles and legends, the result blocks, and the order in which the
// results are built and their windows opened.

#include "ProcessTestSupport.h"

#include "platform/core/PrintfText.h"

#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

using namespace proctest;

namespace {

// A furnace, the mills (named, each a group of the stands, the roll gaps off as given) with a table
// after each, and the slow table: a bar line of several continuous mills.
std::unique_ptr<CLayout> MillsProcess(const std::vector<std::pair<int, std::vector<int>>>& mills)
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Mills");
    layout->SetLayoutType(1);
    layout->SetLayoutID("20240101120001");
    layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    CSlabDbRecord* slab = layout->GetSlabRecord();
    slab->CrossSectionType = 1;
    slab->EdgeLength = 0.15;
    slab->Length = 2.0; // short enough to lie on the slow table whole after ten passes
    auto* furnace = Add<CFurnace>(*layout);
    CRoller* exit = AddRoller(*furnace);
    exit->SetOwnRollerLength(5.0);
    exit->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 0.3);
    double speed = 0.3;
    int index = 0;
    for (const auto& [stands, off] : mills) {
        const int active = stands - static_cast<int>(off.size());
        for (int i = 0; i < active; ++i)
            speed /= 0.8;
        CMill* mill = AddMill(*layout, stands, speed, off);
        mill->SetName("Mill " + std::to_string(++index));
        AddRollerTable(*layout, 10.0, speed);
    }
    AddRollerTable(*layout, 60.0, 0.05, 0);
    EXPECT_TRUE(layout->LoadHtcGroupFile((RepositoryData() / "HTT_Defaults").string(), "_BAR.htc"));
    layout->RecalculateTechnology();
    return layout;
}

std::unique_ptr<CLayout> ReversingProcess(int rollGaps, int passes)
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Reversing");
    layout->SetLayoutType(1);
    layout->SetLayoutID("20240101120002");
    layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    CSlabDbRecord* slab = layout->GetSlabRecord();
    slab->CrossSectionType = 1;
    slab->EdgeLength = 0.15;
    slab->Length = 6.0;
    auto* furnace = Add<CFurnace>(*layout);
    CRoller* exit = AddRoller(*furnace);
    exit->SetOwnRollerLength(5.0);
    exit->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 1.0);
    AddReversingMill(*layout, rollGaps, passes)->SetName("Blooming");
    AddRollerTable(*layout, 20.0, 1.0);
    AddRollerTable(*layout, 60.0, 0.05, 0);
    EXPECT_TRUE(layout->LoadHtcGroupFile((RepositoryData() / "HTT_Defaults").string(), "_BAR.htc"));
    layout->RecalculateTechnology();
    return layout;
}

struct Row {
    int kind;
    int pass;
    int stand;
    int mill;
    bool operator==(const Row&) const = default;
};

std::vector<Row> TableRows(const CZorDoc& doc)
{
    std::vector<Row> rows;
    for (const COutputTabViewArgs::SItem& item : doc.GetOutputTabViewArgs()->GetItems())
        rows.push_back({item.millKind, item.passNumber, item.stand, item.millNumber});
    return rows;
}

void PrintTo(const Row& row, std::ostream* os)
{
    *os << "{" << row.kind << "," << row.pass << "," << row.stand << "," << row.mill << "}";
}

} // namespace

TEST(ResultsTest, TableNumbersStandsOverTheContinuousMills)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<int>>> mills;
        std::vector<Row> rows;
    };
    std::vector<Row> all;
    for (int s = 1; s <= 10; ++s)
        all.push_back({1, s, s, s <= 4 ? 1 : 2});
    // The second roll gap of the first mill off: it counts for the numbers but has no row.
    std::vector<Row> oneOff;
    for (int s : {1, 3, 4, 5, 6, 7, 8, 9, 10})
        oneOff.push_back({1, static_cast<int>(oneOff.size()) + 1, s, s <= 4 ? 1 : 2});
    const Case cases[] = {
        {"4 + 6 stands", {{4, {}}, {6, {}}}, all},
        {"one roll gap off", {{4, {1}}, {6, {}}}, oneOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZorDoc doc;
        *doc.GetLayout() = *MillsProcess(c.mills);
        ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
        EXPECT_EQ(c.rows, TableRows(doc));
        // The values come from the pass records at the node.
        const COutputTabViewArgs::SItem& first = doc.GetOutputTabViewArgs()->GetAt(0);
        const LODRIX_STRUCT* record = doc.GetStock()->GetMeasuringDevice()->GetPassRecord(0);
        EXPECT_DOUBLE_EQ(record->biteTemperatures[0], first.temperature);
        EXPECT_DOUBLE_EQ(100.0 * record->nodeResults[0].recrystallisedFraction, first.recrystallisedFraction);
        EXPECT_DOUBLE_EQ(record->nodeResults[0].grainSize, first.grainSize);
    }
}

TEST(ResultsTest, TableAndPassesOfAReversingMill)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    CZorDoc doc;
    *doc.GetLayout() = *ReversingProcess(3, 5);
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
    // Stands 1, 2, 3 on passes 1, 3, 5 and 3, 2, 1 on passes 2 and 4.
    std::vector<Row> rows;
    for (int pass = 0; pass < 5; ++pass) {
        for (int j = 0; j < 3; ++j)
            rows.push_back({2, static_cast<int>(rows.size()) + 1, pass % 2 == 0 ? j + 1 : 3 - j, 1});
    }
    EXPECT_EQ(rows, TableRows(doc));

    // The mill and the pass within it of each rolling pass.
    for (int pass = 0; pass < 15; ++pass) {
        int inMill = -1;
        const CLayoutElement* mill = FindMillOfPass(*doc.GetLayout(), pass, inMill);
        ASSERT_NE(nullptr, mill) << pass;
        EXPECT_EQ("Blooming", mill->GetName());
        EXPECT_EQ(pass + 1, inMill);
    }
    int inMill = -1;
    EXPECT_EQ(nullptr, FindMillOfPass(*doc.GetLayout(), 15, inMill));
    EXPECT_EQ(0, inMill);
}

TEST(ResultsTest, FindMillOfPassOverContinuousMills)
{
    auto layout = MillsProcess({{4, {1}}, {6, {0}}});
    struct Case {
        int pass;
        const char* mill;
        int inMill;
    };
    // Mill 1 rolls in three of its four stands, mill 2 in five of six.
    const Case cases[] = {{0, "Mill 1", 1}, {2, "Mill 1", 3}, {3, "Mill 2", 1},
                          {7, "Mill 2", 5}, {8, nullptr, 0},  {-1, nullptr, 0}};
    for (const Case& c : cases) {
        int inMill = -1;
        const CLayoutElement* mill = FindMillOfPass(*layout, c.pass, inMill);
        if (!c.mill) {
            EXPECT_EQ(nullptr, mill) << c.pass;
        } else {
            ASSERT_NE(nullptr, mill) << c.pass;
            EXPECT_EQ(c.mill, mill->GetName()) << c.pass;
        }
        EXPECT_EQ(c.inMill, inMill) << c.pass;
    }
}

TEST(ResultsTest, TitlesAndLegends)
{
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(3);
    doc.GetLayout()->GetCurrentTechnology()->SetName("SAE 1008");
    doc.GetLayout()->GetSlabRecord()->Name = "150x150 mm / 12 m";
    CZorDoc::SetCalculationMode(kModeProperties);
    CStockSettings settings;
    settings.Point = kStockPointHead;
    doc.GetStock()->SetSettings(settings);
    CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
    device->AddCurve(401, 0.0025, 1, 1);
    device->SetMetallurgyCurveId(401);

    // 136 with curve 401 at an absolute depth of 2.5 mm at the head.
    const std::string head = plat::LoadString(1141);
    EXPECT_EQ(plat::LoadString(136) + " - " + head + ", " + plat::Printf(plat::LoadString(1074), 2.5),
              doc.GetResultTitle(136));
    EXPECT_EQ("Final mechanical properties - Head, 2.50 mm below surface ", doc.GetResultTitle(136));
    // Other graphs carry the point only; some graphs carry nothing.
    EXPECT_EQ(plat::LoadString(2000) + " - " + head, doc.GetResultTitle(2000));
    EXPECT_EQ(plat::LoadString(480), doc.GetResultTitle(480));

    struct Case {
        int curve;
        double depth;
        int mode;
        std::string part;
    };
    const Case cases[] = {{300, 0, 0, plat::LoadString(322)},
                          {100, 0, 0, plat::LoadString(1081)},
                          {200, 0, 0, plat::LoadString(320)},
                          {402, 0.25, 0, plat::Printf(plat::LoadString(1198), 25.0)}};
    for (const Case& c : cases) {
        if (c.curve >= 400)
            device->AddCurve(static_cast<unsigned>(c.curve), c.depth, c.mode, 1);
        device->SetMetallurgyCurveId(c.curve);
        EXPECT_EQ(plat::LoadString(136) + " - " + head + ", " + c.part, doc.GetResultTitle(136)) << c.curve;
    }

    // Legend: technology, the last active stand's speed, the slab, the user's names isolated from the
    // values; 672 adds the point.
    const CLayoutElement* last = doc.GetLayout()->FindLastActiveStand();
    ASSERT_NE(nullptr, last);
    const std::string legend = plat::IsolatedText("SAE 1008") + ", " +
                               plat::Printf("%.2f m/s", last->GetDownstreamSpeed()) + ", " +
                               plat::IsolatedText("150x150 mm / 12 m");
    EXPECT_EQ(legend, doc.GetResultLegend(2000));
    EXPECT_EQ(legend + ", " + head, doc.GetResultLegend(672));
    doc.GetLayout()->GetSlabRecord()->Name.clear();
    EXPECT_NE(std::string::npos, doc.GetResultLegend(2000).find(plat::LoadString(161)));
}

TEST(ResultsTest, BuildAndOpenOrderOfTheModes)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    HolderScope holders;
    RecordingWindows windows;
    const std::string path = SaveProcess(*MakeBarProcess(4), folder.Projects(), "Order");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));

    struct Case {
        int mode;
        std::vector<unsigned> built;
        std::vector<unsigned> opened;
    };
    const Case cases[] = {
        {kModeProperties, {118, 119, 245, 136, 2000, 749}, {231, 118, 245, 119, 136, 2000, 749}},
        {kModeTemperaturesOnly, {2000, 749}, {2000, 749}},
        {kModeDistribution, {118, 119, 245, 136, 2000, 749, 484, 480, 62542}, {653, 62542}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        holders.created.clear();
        windows.opened.clear();
        windows.calls.clear();
        ASSERT_TRUE(RunUnchecked(doc, c.mode)) << doc.GetCalculationErrorText();
        EXPECT_EQ(c.built, holders.created);
        EXPECT_EQ(c.opened, windows.opened);
        // Result windows are closed before the run and before they open again; then the cascade.
        ASSERT_FALSE(windows.calls.empty());
        EXPECT_EQ("close results", windows.calls.front());
        EXPECT_EQ("cascade", windows.calls.back());
    }
    // The distribution's table has the outer node's values; its rows are the passes.
    EXPECT_EQ(4, doc.GetOutputTabViewArgs()->GetCount());
    // A graph id outside the table opens nothing.
    EXPECT_FALSE(doc.OpenResultWindow(999));
    EXPECT_TRUE(doc.OpenResultWindow(231));
    // The current block is the last built: 749 over distance.
    EXPECT_EQ(749, doc.GetCurrentGraphData().GetGraphId());
    EXPECT_EQ(plat::LoadString(748), doc.GetCurrentGraphData().strings[GraphDatatag::kXCaption]);
}

TEST(ResultsTest, BlocksFollowTheCurvesOfTheRun)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(4);
    CStockSettings& settings = doc.GetStockSettings(kModeTemperaturesOnly);
    settings.SurfaceOn = 0;
    settings.CoreOn = 1;
    settings.AverageOn = 1;
    ASSERT_TRUE(RunUnchecked(doc, kModeTemperaturesOnly));
    const CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
    GraphDatatag block;
    doc.BuildAverageTemperatureOverTimeBlock();
    doc.GetGraphData(block);
    EXPECT_EQ(2000, block.GetGraphId());
    EXPECT_EQ((std::array<int, 3>{1, 0, 1}),
              (std::array<int, 3>{block.IsVisible(1), block.IsVisible(2), block.IsVisible(3)}));
    EXPECT_TRUE(block.X(2).empty());
    ASSERT_EQ(static_cast<std::size_t>(device->GetTimeCount()), block.X(1).size());
    EXPECT_DOUBLE_EQ(device->GetLastTime(), block.X(1).back());
    EXPECT_DOUBLE_EQ(device->GetLastAverageTemperature(), block.Y(1).back());
    EXPECT_DOUBLE_EQ(device->GetLastCoreTemperature(), block.Y(3).back());
    EXPECT_EQ(1, block.flags[GraphDatatag::kCurveLayout]);
    EXPECT_EQ(0, block.flags[GraphDatatag::kPassLayout]);

    // Per-pass blocks after a properties run: x the pass index, y the model's values in per cent.
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties));
    doc.BuildRecrystallizedFractionBlock();
    doc.GetGraphData(block);
    ASSERT_EQ(4u, block.X(1).size());
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), block.X(1));
    EXPECT_DOUBLE_EQ(100.0 * device->GetPassRecord(3)->nodeResults[0].recrystallisedFraction, block.Y(1)[3]);
    EXPECT_EQ(0, block.flags[GraphDatatag::kCurveLayout]);
    EXPECT_EQ(1, block.flags[GraphDatatag::kPassLayout]);
}
