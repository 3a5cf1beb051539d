// The result-graph arguments: the cache by graph id, the curve arguments, and the builders over a
// hand-filled measuring device (curves, measuring points, per-pass columns, pass captions).

#include "ResultsTestSupport.h"

using namespace proctest;
using namespace restest;

namespace {

// Returns the x values in point order, so that one comparison covers count, order and values.
// Comparing vectors of doubles is exact, with no tolerance for rounding.
std::vector<double> Xs(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    std::vector<double> xs;
    for (const auto& p : curve.points)
        xs.push_back(p.x);
    return xs;
}

std::vector<double> Ys(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    std::vector<double> ys;
    for (const auto& p : curve.points)
        ys.push_back(p.y);
    return ys;
}

// Returns the names in the order stored on the curve, so a comparison also detects a missing or
// misplaced point.
std::vector<std::string> CheckNames(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    std::vector<std::string> names;
    for (const auto& c : curve.checkPoints)
        names.push_back(c.name);
    return names;
}

} // namespace

// Follows entries of the cache through building, replacing, failing and removing. The holder owns
// the arguments; the pointers it returns are for reading and last until the entry is replaced or
// removed.
TEST(GraphArgsTest, CacheKeepsOneObjectPerIdAndKeepsItOnFailures)
{
    ResultsHolderScope scope;
    CZorDoc doc;
    CZorGraphViewFactoryHolder& holder = HolderOf(doc);
    EXPECT_EQ(&doc, holder.GetDocument());

    // No builder: null and no entry. An empty cache empties without harm.
    holder.RemoveAll();
    EXPECT_EQ(nullptr, holder.CreateArgs(1234));
    // A failed build must not leave a null entry behind, or Contains would report arguments that
    // do not exist.
    EXPECT_FALSE(holder.Contains(1234));

    // The microstructure panes from centre to surface get empty multiple-graph arguments; those of
    // the cross-section need its run.
    for (unsigned id : {488u, 672u}) {
        plat::Object* args = holder.CreateArgs(id);
        ASSERT_NE(nullptr, args) << id;
        EXPECT_TRUE(args->IsKindOf(CZorMultipleGraphsArgs::Class())) << id;
        EXPECT_EQ(args, holder.Lookup(id));
    }
    // No calculation has run in this document, so these builders fail and, with nothing cached
    // before, no entry appears.
    for (unsigned id : {480u, 484u, 62542u}) {
        EXPECT_EQ(nullptr, holder.CreateArgs(id)) << id;
        EXPECT_FALSE(holder.Contains(id)) << id;
    }
    // Rebuilding replaces; null from SetArgs and from a failing builder keeps what is there.
    plat::Object* second = holder.CreateArgs(488);
    EXPECT_NE(nullptr, second);
    // Just the entry is compared with the new pointer: a comparison with the replaced object's
    // address would prove nothing, since the allocator may hand out the same address again.
    EXPECT_EQ(second, holder.Lookup(488));
    holder.SetArgs(488, nullptr);
    EXPECT_EQ(second, holder.Lookup(488));
    auto own = std::make_unique<CZorCurveGraphViewArgs>();
    // Taken before the move below, because own is null afterwards; the address serves to recognise
    // the object in the cache.
    CZorCurveGraphViewArgs* kept = own.get();
    holder.SetArgs(2000, std::move(own));
    CZorDoc::SetCalculationMode(kModeProperties);
    // Makes sure there is a stock, so the failure of 136 below is not due to a missing one.
    EXPECT_NE(nullptr, doc.GetStock());
    // No layout technology in an empty document: 136 cannot be built.
    holder.SetArgs(136, std::make_unique<CZorFinalMechanicalPropertiesArg>());
    // The entry is there before the build fails, so the test can see that the failure leaves it
    // alone.
    plat::Object* final = holder.Lookup(136);
    EXPECT_EQ(nullptr, holder.CreateArgs(136));
    EXPECT_EQ(final, holder.Lookup(136));
    // The document gives out the cached object itself and not a rebuilt one: the pointer equals
    // that of the arguments stored under 2000.
    EXPECT_EQ(kept, doc.GetGraphViewFactory(2000));

    holder.Remove(672);
    EXPECT_FALSE(holder.Contains(672));
    // Removing an id that is no longer there does nothing.
    holder.Remove(672);
    // From here on second, kept and final must not be dereferenced. The lookups below find nothing
    // and do not build anything either.
    holder.RemoveAll();
    for (unsigned id : {480u, 488u, 672u, 2000u, 136u})
        EXPECT_EQ(nullptr, holder.Lookup(id)) << id;
}

// Checks the container without a document: which additions are refused, how check points are
// counted by kind, and in what order curves are visited.
TEST(GraphArgsTest, CurveArgumentsRefuseDuplicatesAndMissingCurves)
{
    CZorCurveGraphViewArgs args;
    EXPECT_TRUE(args.AddCurve(300, 0.5, 1));
    // The second addition must not overwrite the first: the curve keeps 0.5 and 1, not 0.9 and 0.
    EXPECT_FALSE(args.AddCurve(300, 0.9, 0));
    EXPECT_DOUBLE_EQ(0.5, args.GetCurve(300)->parameter);
    EXPECT_EQ(1, args.GetCurve(300)->depthMode);
    // Adding a point or a check point does not create the curve; it returns false, and curve 100
    // is still missing afterwards.
    EXPECT_FALSE(args.AddPoint(100, 1.0, 2.0));
    EXPECT_FALSE(args.AddCheckPoint(100, {}));
    EXPECT_EQ(nullptr, args.GetCurve(100));
    // Counting on a missing curve gives 0 rather than failing.
    EXPECT_EQ(0, args.CountCheckPoints(100, 0));
    CZorCurveGraphViewArgs::SCurveCheckPoint waiting;
    waiting.kind = 1;
    EXPECT_TRUE(args.AddCheckPoint(300, waiting));
    // A check point made with defaults has kind 0, so each of the two counts below finds exactly
    // one.
    EXPECT_TRUE(args.AddCheckPoint(300, {}));
    EXPECT_EQ(1, args.CountCheckPoints(300, 1));
    EXPECT_EQ(1, args.CountCheckPoints(300, 0));
    // Curves come out by id whatever the order they were added in.
    args.AddCurve(200, 0, 0);
    args.AddCurve(100, 0, 0);
    std::vector<unsigned> order;
    // Code that walks the curves sees 100, 200, 300 here, although they were added as 300, 200,
    // 100.
    for (const auto& [id, curve] : args.GetCurves())
        order.push_back(id);
    EXPECT_EQ((std::vector<unsigned>{100, 200, 300}), order);

    // New column arguments already hold two separate, empty sets, so a builder can fill them
    // without creating them.
    CZorColumnGraphArgs columns;
    ASSERT_NE(nullptr, columns.GetTemperatures());
    ASSERT_NE(nullptr, columns.GetMicrostructure());
    EXPECT_NE(columns.GetTemperatures(), columns.GetMicrostructure());
    EXPECT_TRUE(columns.GetTemperatures()->GetCurves().empty());
    // A taken key keeps its arguments.
    EXPECT_FALSE(columns.AddSubArgs(0, std::make_unique<CZorCurveGraphViewArgs>()));
    // Key 2 is free in a new object, whereas key 0 is taken before any call to AddSubArgs.
    EXPECT_TRUE(columns.AddSubArgs(2, std::make_unique<CZorCurveGraphViewArgs>()));
}

// Builds the temperature graphs over time (2000) and over distance (749) from the same device,
// then again with the surface curve hidden.
TEST(GraphArgsTest, TemperatureCurvesCarryTheMeasuringPointsOnTheSurfaceOnly)
{
    ResultsHolderScope scope;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(2);
    CZorDoc::SetCalculationMode(kModeProperties);
    FillDevice(*doc.GetStock()->GetMeasuringDevice());
    CZorGraphViewFactoryHolder& holder = HolderOf(doc);

    // The downcast gives null both for a failed build and for arguments of another class, so the
    // assertion below covers the two cases.
    auto* time = plat::DynamicDowncast<CZorCurveGraphViewArgs>(holder.CreateArgs(2000));
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(doc.GetResultTitle(2000), time->m_title);
    EXPECT_EQ(doc.GetResultLegend(2000), time->m_subTitle);
    EXPECT_EQ("Time|[s]", time->m_xCaption);
    EXPECT_EQ("Temperature|[°C]", time->m_yCaption);
    EXPECT_EQ(4u, time->GetCurves().size());
    EXPECT_EQ((std::vector<double>{0, 10, 20, 30, 40}), Xs(*time->GetCurve(300)));
    EXPECT_EQ((std::vector<double>{1000, 900, 800, 700, 600}), Ys(*time->GetCurve(300)));
    // This curve has three values where the surface has five; it ends early and is not padded.
    EXPECT_EQ(3u, time->GetCurve(400)->points.size());
    EXPECT_DOUBLE_EQ(0.25, time->GetCurve(400)->parameter);
    const auto& checks = time->GetCurve(300)->checkPoints;
    ASSERT_EQ(3u, checks.size());
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "W"}), CheckNames(*time->GetCurve(300)));
    // 25 s lies between the samples at 20 s and 30 s: a check point does not need a curve point at
    // its own time.
    EXPECT_DOUBLE_EQ(25.0, checks[1].x);
    EXPECT_DOUBLE_EQ(750.0, checks[1].value);
    EXPECT_EQ(1, checks[2].kind);
    // The waiting time is kept beside the position: W waits 12 s but stands at 35 s, its time of
    // measurement.
    EXPECT_DOUBLE_EQ(12.0, checks[2].waitingTime);
    EXPECT_DOUBLE_EQ(35.0, checks[2].x);
    for (unsigned id : {100u, 200u, 400u})
        EXPECT_TRUE(time->GetCurve(id)->checkPoints.empty()) << id;

    // Over the distance: a point at a distance at its position, the one after a waiting time at its
    // time; the depth curve of three values ends at its third position.
    auto* distance = plat::DynamicDowncast<CZorCurveGraphViewArgs>(holder.CreateArgs(749));
    ASSERT_NE(nullptr, distance);
    EXPECT_EQ("Distance | [m]", distance->m_xCaption);
    // The positions are paired with the values by index, so three values use the first three of
    // five positions: 0, 5 and 10.
    EXPECT_EQ((std::vector<double>{0, 5, 10}), Xs(*distance->GetCurve(400)));
    EXPECT_EQ((std::vector<double>{1020, 920, 820}), Ys(*distance->GetCurve(400)));
    EXPECT_EQ((std::vector<double>{0, 5, 10, 15, 20}), Xs(*distance->GetCurve(100)));
    const auto& placed = distance->GetCurve(300)->checkPoints;
    ASSERT_EQ(3u, placed.size());
    // The samples advance 5 m in 10 s, which agrees with these places: P1 at 5 s stands at 2.5 m
    // and P2 at 25 s at 12.5 m. W keeps 35, its time, on the distance axis.
    EXPECT_DOUBLE_EQ(2.5, placed[0].x);
    EXPECT_DOUBLE_EQ(12.5, placed[1].x);
    EXPECT_DOUBLE_EQ(35.0, placed[2].x);

    // The surface curve hidden: no curve carries the measuring points.
    FillDevice(*doc.GetStock()->GetMeasuringDevice(), false);
    // This rebuild replaces the entry 2000, so the pointer time and the reference checks must not
    // be used after it.
    auto* hidden = plat::DynamicDowncast<CZorCurveGraphViewArgs>(holder.CreateArgs(2000));
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(nullptr, hidden->GetCurve(300));
    for (const auto& [id, curve] : hidden->GetCurves())
        EXPECT_TRUE(curve->checkPoints.empty()) << id;
}

// Needs a real calculation for the metallurgy curves and a hand-made device for predictable
// measuring points. The curves therefore come from the run and the check points from FillDevice.
TEST(GraphArgsTest, FinalPropertiesStartAtTheEndOfTheLastPass)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    ResultsHolderScope scope;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(2);
    doc.GetLayout()->GetSteelRecord()->Name = "SAE 1008";
    CStockSettings& settings = doc.GetStockSettings(kModeProperties);
    // Hardness HB is switched off while HV keeps its default, so the two flags checked below must
    // differ.
    settings.HbOn = 0;
    // Selects the surface as cooling curve; the builder is expected to report the same id in
    // m_coolingCurveId.
    settings.MetallurgyCurve = static_cast<int>(kCurveSurface);
    // A run fills the metallurgy's curves; the measuring device is then replaced by the hand-made one.
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
    CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
    FillDevice(device);
    CZorGraphViewFactoryHolder& holder = HolderOf(doc);

    auto* args = plat::DynamicDowncast<CZorFinalMechanicalPropertiesArg>(holder.CreateArgs(136));
    ASSERT_NE(nullptr, args);
    EXPECT_EQ("SAE 1008", args->m_materialName);
    EXPECT_EQ(doc.GetLayout()->GetSteelRecord()->SkupinaOceli, args->m_materialType);
    EXPECT_EQ(1, args->m_hvOn);
    EXPECT_EQ(0, args->m_hbOn);
    EXPECT_DOUBLE_EQ(doc.GetKavrinInput().C, args->m_kavrin.C);
    EXPECT_EQ("Time|[s]", args->m_xCaption);
    // The diagram curves and the cooling curve of the surface, whose points are the model's.
    for (unsigned id = 500; id <= 507; ++id) {
        // An id without output, or with an empty one, is passed over: the test demands nothing of
        // such a curve.
        const CMetal::STPCOutput* output = doc.GetMetal().GetOutputCurve(id);
        if (output && !output->points.empty()) {
            EXPECT_EQ(output->points.size(), args->GetCurve(id)->points.size()) << id;
        }
    }
    ASSERT_EQ(static_cast<int>(kCurveSurface), args->m_coolingCurveId);
    const CZorCurveGraphViewArgs::SCurveItem* surface = args->GetCurve(kCurveSurface);
    ASSERT_NE(nullptr, surface);
    // The count has to match the metallurgy's main output. Points taken from the device would be
    // the five samples of FillDevice.
    EXPECT_EQ(doc.GetMetal().GetMainOutput().points.size(), surface->points.size());

    // The last pass finished at index 2 (20 s): P1 (5 s) is left out, P2 and W lie 5 and 15 s on.
    EXPECT_EQ((std::vector<std::string>{"P2", "W"}), CheckNames(*surface));
    // Times are shifted by the end of the last pass: P2 gives 25 - 20 = 5 and W gives 35 - 20 =
    // 15. The waiting time is a duration and stays at 12.
    EXPECT_DOUBLE_EQ(5.0, surface->checkPoints[0].x);
    EXPECT_DOUBLE_EQ(15.0, surface->checkPoints[1].x);
    EXPECT_DOUBLE_EQ(12.0, surface->checkPoints[1].waitingTime);

    // Without a pass record the time counts from the start: every point stays where it was.
    device.Reset();
    device.SetNodeCount(1);
    CMeasuringDevice::SMeasuringPoint early;
    early.name = "E";
    early.time = 3.0;
    device.AddMeasuringPoint(early);
    // The rebuild replaces the entry, so args is assigned anew and surface, which pointed into the
    // old arguments, is not used again.
    args = plat::DynamicDowncast<CZorFinalMechanicalPropertiesArg>(holder.CreateArgs(136));
    ASSERT_NE(nullptr, args);
    ASSERT_NE(nullptr, args->GetCurve(kCurveSurface));
    ASSERT_EQ(1u, args->GetCurve(kCurveSurface)->checkPoints.size());
    // With no pass there is nothing to subtract, and E stays at 3 s.
    EXPECT_DOUBLE_EQ(3.0, args->GetCurve(kCurveSurface)->checkPoints[0].x);
}

// Checks the three column graphs per pass, then the choice of node with 16 nodes and the failure
// with none.
TEST(GraphArgsTest, ColumnsPerPassAtTheLastNode)
{
    ResultsHolderScope scope;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(2);
    CZorDoc::SetCalculationMode(kModeProperties);
    CMeasuringDevice& device = *doc.GetStock()->GetMeasuringDevice();
    FillDevice(device);
    CZorGraphViewFactoryHolder& holder = HolderOf(doc);

    struct Case {
        unsigned id;
        const char* caption;
        // Expected y values by curve id, one for each pass in rolling order.
        std::map<unsigned, std::vector<double>> values;
    };
    const Case cases[] = {
        {118, "Recrystallized fraction |[%]", {{706, {50, 75}}}},
        {119, "Grain size|[microns]", {{703, {40, 30}}, {704, {45, 35}}, {705, {30, 20}}}},
        {245, "Residual strain [-]", {{702, {0.1, 0.2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* args = plat::DynamicDowncast<CZorColumnGraphArgs>(holder.CreateArgs(c.id));
        ASSERT_NE(nullptr, args);
        EXPECT_EQ(doc.GetResultTitle(c.id), args->m_title);
        EXPECT_EQ("Mill / Pass", args->m_xCaption);
        // The text alternates column position and caption: position 1 carries 1/1, position 2
        // carries 1/2.
        EXPECT_EQ("1|1/1|2|1/2", args->m_xTextNumbers);
        // Two passes stand at 1 and 2, and the range ends one step beyond the last column, at 3.
        EXPECT_DOUBLE_EQ(3.0, args->m_columnRangeEnd);
        const CZorCurveGraphViewArgs& structure = *args->GetMicrostructure();
        EXPECT_EQ(c.caption, structure.m_yCaption);
        // Comparing the counts catches extra curves, which the loop over the expected ids would
        // not see.
        EXPECT_EQ(c.values.size(), structure.GetCurves().size());
        for (const auto& [id, values] : c.values) {
            ASSERT_NE(nullptr, structure.GetCurve(id)) << id;
            EXPECT_EQ((std::vector<double>{1, 2}), Xs(*structure.GetCurve(id))) << id;
            const std::vector<double> ys = Ys(*structure.GetCurve(id));
            ASSERT_EQ(values.size(), ys.size()) << id;
            // Compared one by one because EXPECT_DOUBLE_EQ allows a few units of rounding, which
            // matters for values such as 0.1 and 0.2.
            for (std::size_t i = 0; i < ys.size(); ++i)
                EXPECT_DOUBLE_EQ(values[i], ys[i]) << id;
        }
        // The temperatures do not depend on the graph id: 118, 119 and 245 are expected to carry
        // the same two curves.
        const CZorCurveGraphViewArgs& temperatures = *args->GetTemperatures();
        EXPECT_EQ("Temperature|[°C]", temperatures.m_yCaption);
        EXPECT_EQ((std::vector<double>{1000, 950}), Ys(*temperatures.GetCurve(701)));
        EXPECT_EQ((std::vector<double>{980, 930}), Ys(*temperatures.GetCurve(700)));
    }

    // The distribution keeps 16 nodes: the columns show the last one.
    device.Reset();
    device.SetNodeCount(16);
    AddPass(device, 900, 880, 0.2, 25, 26, 20, 0.3);
    auto* distribution = plat::DynamicDowncast<CZorColumnGraphArgs>(holder.CreateArgs(118));
    ASSERT_NE(nullptr, distribution);
    // One pass was added, so one value is expected, even though the device has 16 nodes.
    EXPECT_EQ((std::vector<double>{20}), Ys(*distribution->GetMicrostructure()->GetCurve(706)));
    // No node: no arguments, the old ones stay.
    device.SetNodeCount(0);
    EXPECT_EQ(nullptr, holder.CreateArgs(118));
    EXPECT_EQ(distribution, holder.Lookup(118));
}

// Checks the caption text on layouts alone, without a run. Positions count on across mills, and
// the letters C and R appear when continuous and reversing passes are mixed. A stand switched off
// leaves no gap: three stands with one off give 1/1 and 1/2.
TEST(GraphArgsTest, PassCaptionsOverContinuousAndReversingMills)
{
    ResultsHolderScope scope;
    struct Case {
        const char* name;
        std::function<void(CLayout&)> build;
        const char* captions;
    };
    const Case cases[] = {
        {"continuous and reversing",
         [](CLayout& layout) {
             AddMill(layout, 2, 3.0);
             // The three reversing passes follow the two continuous ones, so they take positions 3
             // to 5 and mill number 2: R2/1 to R2/3.
             AddReversingMill(layout, 1, 3);
         },
         "1|C1/1|2|C1/2|3|R2/1|4|R2/2|5|R2/3"},
        {"continuous only", [](CLayout& layout) { AddMill(layout, 2, 3.0); }, "1|1/1|2|1/2"},
        {"a stand off", [](CLayout& layout) { AddMill(layout, 3, 3.0, {1}); }, "1|1/1|2|1/2"},
        {"reversing group without a reversing technology",
         [](CLayout& layout) {
             // Built by hand down to the roll gap but without a technology, this mill yields no
             // passes. It gets no caption, does not use up a mill number, and does not bring in
             // the letters: the mill after it is plain 1/1 and 1/2.
             auto* mill = Add<CMill>(layout);
             auto* group = Add<CReversingStandGroup>(*mill);
             auto* stand = Add<CReversingStand>(*group);
             Add<CReversingRollgap>(*stand);
             AddMill(layout, 2, 3.0);
         },
         "1|1/1|2|1/2"},
        {"no mill", [](CLayout&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZorDoc doc;
        CLayout& layout = *doc.GetLayout();
        // The layout of a new document has no technology, so the defaults are created before the
        // case adds its mills.
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        c.build(layout);
        EXPECT_EQ(c.captions, HolderOf(doc).BuildPassCaptions());
    }
    // A holder without a document must give an empty text, the same as a layout without mills.
    CZorGraphViewFactoryHolder orphan;
    EXPECT_EQ("", orphan.BuildPassCaptions());
}
