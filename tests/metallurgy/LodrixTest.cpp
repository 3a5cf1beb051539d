// The rolling-microstructure model: its laws one by one, whole pass schedules of a plain carbon and
// a niobium steel against figures worked out independently from the model's equations, the edges
// of the routes and of precipitation, and passes that cannot be computed.

#include "metallurgy/Lodrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace lodrix;

namespace {

void ExpectRelative(double expected, double actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected, actual, std::fabs(expected) * tolerance) << "expected " << expected;
}

// Element order C, Mn, Si, Cr, V, Ti, Nb, Al, N, Mo, Ni, B, W.
constexpr Contents kCarbonManganese = {0.20, 1.40, 0.25, 0.10, 0, 0, 0, 0.03, 0.008, 0.02, 0.05, 0, 0};
constexpr Contents kNiobium = {0.08, 1.40, 0.30, 0.05, 0.003, 0.002, 0.04, 0.03, 0.006, 0.01, 0.02, 0, 0};
constexpr Contents kChromiumMolybdenum = {0.42, 0.75, 0.25, 1.05, 0, 0, 0, 0.025, 0.009, 0.22, 0.15, 0, 0};

struct Pass {
    double temperature, interpassTemperature, interpassTime, strain, strainRate;
};

LODRIX_INPUT MakeInput(double startTemperature, double grainSize, const Contents& contents,
                       const std::vector<Pass>& passes)
{
    LODRIX_INPUT input;
    input.startTemperature = startTemperature;
    input.initialGrainSize = grainSize;
    input.contents = contents;
    input.SetPassCount(static_cast<uint32_t>(passes.size()));
    for (std::size_t i = 0; i < passes.size(); ++i) {
        input.deformationTemperatures[i] = passes[i].temperature;
        input.interpassTemperatures[i] = passes[i].interpassTemperature;
        input.interpassTimes[i] = passes[i].interpassTime;
        input.strains[i] = passes[i].strain;
        input.strainRates[i] = passes[i].strainRate;
    }
    return input;
}

// One pass of the output, in the order of the output record.
struct Expected {
    double fraction, grainSize, residualStrain;
    int kind, route;
    double zenerHollomon, grownGrainSize, recrystallisedGrainSize, accumulatedStrain, activationEnergy;
};

void ExpectPasses(const LODRIX_OUTPUT& output, const std::vector<Expected>& expected)
{
    ASSERT_EQ(output.passCount, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pass " << i + 1);
        SLodrixNodeResult r;
        ASSERT_TRUE(output.GetPassResult(static_cast<int>(i + 1), r));
        const Expected& e = expected[i];
        ExpectRelative(e.fraction, r.recrystallisedFraction);
        ExpectRelative(e.grainSize, r.grainSize);
        ExpectRelative(e.residualStrain, r.residualStrain);
        EXPECT_EQ(e.kind, r.precipitationKind);
        EXPECT_EQ(e.route, r.recrystallisationRoute);
        ExpectRelative(e.zenerHollomon, r.zenerHollomon);
        ExpectRelative(e.grownGrainSize, r.grownGrainSize);
        ExpectRelative(e.recrystallisedGrainSize, r.recrystallisedGrainSize);
        ExpectRelative(e.accumulatedStrain, r.accumulatedStrain);
        ExpectRelative(e.activationEnergy, r.activationEnergy);
    }
}

TEST(LodrixLaws, ActivationEnergyAndSupersaturation)
{
    ExpectRelative(272.68054150979106, DeformationActivationEnergy(kCarbonManganese));
    ExpectRelative(281.57427140589783, DeformationActivationEnergy(kNiobium));
    ExpectRelative(265.83113751083624, DeformationActivationEnergy(kChromiumMolybdenum));

    struct Case {
        Compound compound;
        double T0, T, expected;
    } const cases[] = {
        {NbC, 1250, 900, 21.200787987577542},
        {NbN, 1250, 900, 100.97682522779267},
        {VC, 1200, 950, 31.533233874119247},
        {VN, 1200, 950, 14.321700989155786},
        {TiC, 1250, 1000, 7.9915303696374531},
        {TiN, 1250, 1000, 137.6312971178755},
        {AlN, 1150, 850, 25.58494341835371},
        {AlN, 1000, 1050, 0.598879686014956}, // hotter than at the start: undersaturated
        {NbN, 1100, 1100, 1.0},
        {NoCompound, 1250, 900, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compound " << c.compound << " from " << c.T0 << " to " << c.T);
        if (c.expected == 0)
            EXPECT_EQ(0.0, SupersaturationRatio(c.compound, c.T0, c.T));
        else
            ExpectRelative(c.expected, SupersaturationRatio(c.compound, c.T0, c.T));
    }
}

TEST(LodrixLaws, ControllingCompoundsFollowTheLastRuleThatHolds)
{
    struct Case {
        const char* steel;
        double nb, v, ti, c;
        Compound nitride, carbide;
    } const cases[] = {
        {"no microalloying", 0, 0, 0, 0.08, AlN, NoCompound},
        {"Nb", 0.04, 0, 0, 0.08, NbN, NbC},
        {"V: the carbide rule for low Nb wins", 0, 0.08, 0, 0.08, VN, NbC},
        {"Ti", 0, 0, 0.02, 0.08, TiN, TiC},
        {"Nb-V, Nb from 0.02", 0.03, 0.06, 0, 0.08, NbN, NbC},
        {"Nb-V, Nb below 0.02", 0.01, 0.06, 0, 0.08, VN, NbC},
        {"Nb-Ti, Nb below 7.67 C", 0.03, 0, 0.015, 0.08, NbN, TiC},
        {"Nb-Ti, Nb from 7.67 C", 0.03, 0, 0.015, 0.003, NbN, NbC},
        {"V-Ti", 0, 0.06, 0.008, 0.08, TiN, TiC},
        {"V with Ti below 1.71 N", 0, 0.06, 0.004, 0.08, VN, NbC},
        {"Nb-V-Ti", 0.03, 0.05, 0.015, 0.08, TiN, NbC},
        {"Nb, V and Ti exactly 0.005", 0.005, 0.005, 0.005, 0.08, TiN, NbC},
        {"traces of V and Ti reaching 0.005", 0, 0.004, 0.002, 0.08, NoCompound, NoCompound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steel);
        Contents contents = kNiobium;
        contents[Nb] = c.nb;
        contents[V] = c.v;
        contents[Ti] = c.ti;
        contents[C] = c.c;
        const ControllingCompounds selected = SelectControllingCompounds(contents);
        EXPECT_EQ(c.nitride, selected.nitride);
        EXPECT_EQ(c.carbide, selected.carbide);
    }
}

TEST(LodrixLaws, StartTimeCoefficients)
{
    const StartTimeCoefficients carried{1, 2, 3, 4};
    struct Case {
        const char* steel;
        double nb, v, ti;
        StartTimeCoefficients expected;
    } const cases[] = {
        {"Nb", 0.04, 0, 0, {3e-6, 2.5e10, 6.5e-11, 9.1e10}},
        {"no microalloying", 0, 0, 0, {0, 0, 8e-5, 2.5e10}},
        {"Ti", 0, 0.003, 0.02, {3e-6, 2.5e10, 8e-10, 5.5e10}},
        {"Ti exactly 0.005: no row, the nitride's carry over", 0, 0.003, 0.005, {0, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steel);
        Contents contents = kNiobium;
        contents[Nb] = c.nb;
        contents[V] = c.v;
        contents[Ti] = c.ti;
        const StartTimeCoefficients k = SelectStartTimeCoefficients(contents, carried);
        EXPECT_EQ(c.expected.carbideA, k.carbideA);
        EXPECT_EQ(c.expected.carbideB, k.carbideB);
        EXPECT_EQ(c.expected.nitrideA, k.nitrideA);
        EXPECT_EQ(c.expected.nitrideB, k.nitrideB);
    }
}

TEST(LodrixLaws, PrecipitationStartTimeEndsAtExponent50)
{
    // NbN at 900 °C after a strain of 0.3 with Z = 1e12; the ratios put J just below and above 50.
    struct Case {
        const char* what;
        double ratio, content, a, b, expected;
    } const cases[] = {
        {"J 49.9", 2.8949732417447493, 0.04, 6.5e-11, 9.1e10, 2.812293904319742e+19},
        {"J 50.1: never", 2.8888313351296246, 0.04, 6.5e-11, 9.1e10, 0},
        {"carbide, S 50", 50, 0.04, 3e-6, 2.5e10, 761.2781911907291},
        {"ratio 1: never", 1, 0.04, 3e-6, 2.5e10, 0},
        {"ratio 1 without coefficients: never", 1, 0.04, 0, 0, 0},
        {"no content", 50, 0, 3e-6, 2.5e10, 0},
        {"no ratio", 0, 0.04, 3e-6, 2.5e10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double t = PrecipitationStartTime(c.ratio, c.content, c.a, c.b, 900, 0.3, 1e12);
        if (c.expected == 0)
            EXPECT_EQ(0.0, t);
        else
            ExpectRelative(c.expected, t, 1e-12);
    }
}

TEST(LodrixLaws, GrainGrowthSwitchesAt20SecondsAnd300KilojoulesPerMole)
{
    // Grains of 25 µm at 1000 °C.
    struct Case {
        double activationEnergy, time, expected;
    } const cases[] = {
        {280, 0, 25},
        {280, 5, 54.627613464356756},
        {280, 20, 68.747214912053877},   // one stage up to 20 s
        {280, 20.001, 79.2679426204366}, // two stages beyond
        {280, 60, 95.184596379980107},
        {300, 0, 25},
        {300, 5, 457.09028950243709}, // 300 already takes the 4.5-power law
        {300, 20, 622.0036781799663},
        {300, 20.001, 622.00367851410113},
        {300, 60, 622.01704286453014},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Q " << c.activationEnergy << " t " << c.time);
        ExpectRelative(c.expected, GrainGrowth(25, c.time, c.activationEnergy, 1000));
    }

    // The recrystallised size of the Cr-Mo steel: Z's exponent changes from −0.125 to −0.1 at 300.
    const double m = 1 / (4.2 - 0.035 * 1.05 - 0.075 * 0.22);
    ExpectRelative(33.618565682582826, RecrystallisedGrainSize(m, 1.05, 60, 0.4, 1e13, 299.999));
    ExpectRelative(71.052470105167203, RecrystallisedGrainSize(m, 1.05, 60, 0.4, 1e13, 300));
}

TEST(Lodrix, PlainCarbonScheduleFigures)
{
    // From 30 µm: a dynamic pass with a short metadynamic remainder, full static recrystallisation
    // with growth, a partial one, a pass without interpass time that carries its whole strain on,
    // and a dynamic pass whose metadynamic remainder ends long before the next pass.
    const LODRIX_INPUT input = MakeInput(1150, 30, kCarbonManganese,
                                         {{1100, 1090, 0.001, 1.0, 1.0},
                                          {1060, 1050, 6.0, 0.35, 5.0},
                                          {1000, 990, 0.5, 0.3, 20.0},
                                          {960, 960, 0.0, 0.3, 50.0},
                                          {950, 940, 30.0, 2.5, 1.0}});
    CLodrix model;
    LODRIX_OUTPUT output;
    ASSERT_EQ(kCalculateOk, model.Calculate(input, output));
    ExpectPasses(output,
                 {
                     {0.84826236175819347, 25.126620310110273, 0.15173763824180653, 0, 2, 24647748960.620712,
                      20.574491162856077, 0, 1, 272.68054150979106},
                     {1, 99.748469669735883, 0, 0, 0, 252684464787.50934, 99.748469669735883,
                      26.241162790170296, 0.50173763824180651, 272.68054150979106},
                     {0.33198561471434396, 84.7267383073914, 0.2004043155856968, 0, 0, 3229454100762.3511,
                      54.500330303004922, 54.500330303004922, 0.3, 272.68054150979106},
                     {0, 84.7267383073914, 0.50040431558569676, 0, 0, 18649762860034.555, 28.198329344977317,
                      28.198329344977317, 0.50040431558569676, 272.68054150979106},
                     {1, 79.825810063673416, 0, 0, 2, 463789242541.32825, 79.825810063673416, 0,
                      3.0004043155856968, 272.68054150979106},
                 });
    // Without Nb, V and Ti nothing precipitates: the nitride is AlN and no carbide is ever timed.
    for (const CLodrix::PassState& pass : model.Passes())
        EXPECT_EQ(0.0, pass.precipitationStartTime);

    CLodrix::FreeOutput(output);
    EXPECT_EQ(5, output.passCount);
    EXPECT_TRUE(output.grainSize.empty());
}

TEST(Lodrix, NiobiumPrecipitationRetardsRecrystallisation)
{
    // From the third pass on the nitride starts to precipitate within the interpass time and raises
    // the activation energy, past 300 kJ/mol in the last two passes.
    const LODRIX_INPUT input = MakeInput(1200, 100, kNiobium,
                                         {{1100, 1090, 12.0, 0.35, 2.0},
                                          {1060, 1050, 6.0, 0.40, 5.0},
                                          {1000, 990, 2.0, 0.30, 15.0},
                                          {950, 940, 0.5, 0.25, 60.0},
                                          {900, 880, 0.2, 0.3, 200.0},
                                          {850, 840, 5, 0.3, 400.0}});
    CLodrix model;
    LODRIX_OUTPUT output;
    ASSERT_EQ(kCalculateOk, model.Calculate(input, output));
    ExpectPasses(
        output, {
                    {1, 106.23738853398731, 0, 0, 0, 107583273395.92793, 106.23738853398731,
                     74.508755808621331, 0.35, 281.57427140589783},
                    {1, 81.195095629801955, 0, 0, 0, 564529584326.72009, 81.195095629801955,
                     56.853721500123477, 0.4, 281.57427140589783},
                    {0.54348835182929611, 59.557748403225915, 0.13695349445121116, 2, 0, 12241621741194.16,
                     41.383115936496409, 41.383115936496409, 0.3, 289.79952597796074},
                    {0.42787521723979205, 42.659365383338859, 0.22138568395120253, 2, 0, 279063328269742.97,
                     20.064030751388227, 20.064030751388227, 0.38695349445121119, 296.08262152585343},
                    {0.29125397691634514, 36.592949336065644, 0.3695300299931662, 2, 0, 11468360761349148,
                     21.830753491060296, 21.830753491060296, 0.52138568395120255, 308.43380886169308},
                    {0.97840570923039238, 11.0063785462727, 0.014458026146656538, 2, 0, 1.476153550650091e+18,
                     10.441660000357274, 10.441660000357274, 0.66953002999316613, 334.10306416994348},
                });
    // The first two passes start precipitating only long after the next pass.
    ExpectRelative(4.97025e+07, model.Passes()[1].precipitationStartTime, 1e-5);
    ExpectRelative(176.377, model.Passes()[2].precipitationStartTime, 1e-5);
}

TEST(Lodrix, EdgesOfTheRecrystallisationRoutes)
{
    CLodrix model;
    LODRIX_OUTPUT output;
    SLodrixNodeResult r;

    // A strain beyond the steady state is cut to it: all dynamic, nothing left over.
    ASSERT_EQ(kCalculateOk,
              model.Calculate(MakeInput(1150, 30, kCarbonManganese, {{1100, 1090, 1.0, 2.0, 1.0}}), output));
    ASSERT_TRUE(output.GetPassResult(1, r));
    const CLodrix::PassState& cut = model.Passes()[1];
    EXPECT_EQ(RouteDynamic, r.recrystallisationRoute);
    EXPECT_EQ(cut.steadyStateStrain, r.accumulatedStrain);
    EXPECT_LT(r.accumulatedStrain, 2.0);
    EXPECT_EQ(1.0, cut.dynamicFraction);
    EXPECT_EQ(1.0, r.recrystallisedFraction);
    EXPECT_EQ(0.0, r.residualStrain);
    EXPECT_EQ(0.0, r.recrystallisedGrainSize); // not written by the dynamic route
    EXPECT_EQ(r.grownGrainSize, r.grainSize);

    // A static pass without interpass time recrystallises nothing and carries its strain on.
    ASSERT_EQ(
        kCalculateOk,
        model.Calculate(MakeInput(1150, 100, kCarbonManganese, {{1000, 1000, 0.0, 0.3, 10.0}}), output));
    ASSERT_TRUE(output.GetPassResult(1, r));
    EXPECT_EQ(RouteStatic, r.recrystallisationRoute);
    EXPECT_EQ(0.0, r.recrystallisedFraction);
    EXPECT_EQ(100.0, r.grainSize);
    EXPECT_EQ(0.3, r.residualStrain);

    // Stopped before 99 %: no growth, the grown size is the recrystallised size.
    ASSERT_EQ(kCalculateOk,
              model.Calculate(MakeInput(1150, 100, kCarbonManganese, {{1000, 990, 0.5, 0.3, 10.0}}), output));
    ASSERT_TRUE(output.GetPassResult(1, r));
    EXPECT_GT(model.Passes()[1].staticTime99, 0.5);
    EXPECT_EQ(0.0, model.Passes()[1].growthTime);
    EXPECT_GT(r.recrystallisedFraction, 0.0);
    EXPECT_LT(r.recrystallisedFraction, 1.0);
    EXPECT_EQ(r.recrystallisedGrainSize, r.grownGrainSize);
}

TEST(Lodrix, MetadynamicRecrystallisationTakesOnlyWhatDynamicLeft)
{
    // A dynamic pass followed at once by the next: nothing recrystallises metadynamically, so the
    // grain size mixes the dynamic grains and the old ones by the dynamic fraction alone.
    CLodrix model;
    LODRIX_OUTPUT output;
    SLodrixNodeResult r;
    ASSERT_EQ(kCalculateOk,
              model.Calculate(MakeInput(1150, 30, kCarbonManganese, {{1100, 1090, 0.0, 1.5, 1.0}}), output));
    ASSERT_TRUE(output.GetPassResult(1, r));
    const CLodrix::PassState& pass = model.Passes()[1];
    EXPECT_EQ(RouteDynamicMetadynamic, r.recrystallisationRoute);
    EXPECT_EQ(0.0, pass.metadynamicFraction);
    ExpectRelative(0.76491830217998635, pass.dynamicFraction);
    EXPECT_EQ(pass.dynamicFraction, r.recrystallisedFraction);
    ExpectRelative((1 - pass.dynamicFraction) * 1.5, r.residualStrain);
    ExpectRelative(20.682947325889103, r.grainSize);
    EXPECT_GT(r.grainSize, pass.dynamicGrainSize);
    EXPECT_LT(r.grainSize, 30.0);

    // Part of the remainder recrystallises: the shares never add up to more than the whole.
    ASSERT_EQ(
        kCalculateOk,
        model.Calculate(MakeInput(1150, 30, kCarbonManganese, {{1100, 1090, 0.0001, 1.5, 1.0}}), output));
    ASSERT_TRUE(output.GetPassResult(1, r));
    const CLodrix::PassState& partial = model.Passes()[1];
    EXPECT_GT(partial.metadynamicTime99, 0.0001);
    EXPECT_GT(partial.metadynamicFraction, 0.0);
    ExpectRelative(0.88557141070847945, r.recrystallisedFraction);
    EXPECT_EQ(partial.dynamicFraction + partial.metadynamicFraction, r.recrystallisedFraction);
    ExpectRelative(0.17164288393728083, r.residualStrain);
    ExpectRelative(19.663822142207682, r.grainSize);
}

TEST(Lodrix, PrecipitationEdges)
{
    // A start exactly at the end of the interpass time does not count; a little later it does.
    const Pass niobiumPass{950, 940, 100.0, 0.3, 15.0};
    CLodrix model;
    LODRIX_OUTPUT output;
    ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1200, 50, kNiobium, {niobiumPass}), output));
    const double start = model.Passes()[1].precipitationStartTime;
    ASSERT_GT(start, 0.0);
    ASSERT_LT(start, 100.0);
    const double Qd = DeformationActivationEnergy(kNiobium);
    struct Case {
        double interpassTime;
        int kind;
    } const cases[] = {{start, PrecipitationNone}, {start * 1.0001, PrecipitationNitride}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interpassTime);
        Pass pass = niobiumPass;
        pass.interpassTime = c.interpassTime;
        ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1200, 50, kNiobium, {pass}), output));
        EXPECT_EQ(c.kind, output.precipitationKind[1]);
        if (c.kind == PrecipitationNone)
            EXPECT_EQ(Qd, output.activationEnergy[1]);
        else
            EXPECT_GT(output.activationEnergy[1], Qd);
    }

    // Which start controls, for a start temperature close above the pass (times in s): the
    // earlier one, where a nitride that never starts counts as the earlier.
    struct Control {
        double startTemperature, interpassTime;
        int kind;
        double startTime;
    } const controls[] = {
        {990, 1e10, PrecipitationNitride, 9.033e+08}, // the nitride first
        {980, 2e11, PrecipitationCarbide, 1.014e+11}, // the carbide first
        {965, 1e16, PrecipitationNone, 0},            // the nitride never
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.startTemperature);
        ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(c.startTemperature, 50, kNiobium,
                                                          {{900, 900, c.interpassTime, 0.3, 10}}),
                                                output));
        EXPECT_EQ(c.kind, output.precipitationKind[1]);
        if (c.startTime == 0)
            EXPECT_EQ(0.0, model.Passes()[1].precipitationStartTime);
        else
            ExpectRelative(c.startTime, model.Passes()[1].precipitationStartTime, 1e-3);
    }
}

TEST(Lodrix, AluminiumAndNitrogenCountFromTheirFloors)
{
    const std::vector<Pass> passes = {{1100, 1090, 5.0, 0.3, 5.0}, {1000, 990, 1.0, 0.3, 20.0}};
    Contents none = kCarbonManganese;
    none[Al] = 0;
    none[N] = 0;
    Contents floors = kCarbonManganese;
    floors[Al] = 0.01;
    floors[N] = 0.005;
    CLodrix model;
    LODRIX_OUTPUT withNone, withFloors;
    ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1150, 60, none, passes), withNone));
    ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1150, 60, floors, passes), withFloors));
    EXPECT_EQ(withFloors.grainSize, withNone.grainSize);
    EXPECT_EQ(withFloors.residualStrain, withNone.residualStrain);
    EXPECT_EQ(withFloors.activationEnergy, withNone.activationEnergy);
}

TEST(Lodrix, NoPassesGiveAnEmptyOutput)
{
    CLodrix model;
    LODRIX_OUTPUT output;
    EXPECT_EQ(kCalculateOk, model.Calculate(MakeInput(1150, 60, kNiobium, {}), output));
    EXPECT_EQ(0, output.passCount);
    EXPECT_EQ(1u, output.grainSize.size());
    EXPECT_EQ(1u, output.recrystallisationRoute.size());
}

TEST(Lodrix, PassesThatCannotBeComputedFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Pass> schedule = {
        {1100, 1090, 5.0, 0.3, 5.0}, {1050, 1040, 2.0, 0.3, 10.0}, {1000, 990, 1.0, 0.3, 20.0}};
    CLodrix model;
    LODRIX_OUTPUT clean;
    ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1150, 60, kCarbonManganese, schedule), clean));

    struct Case {
        const char* what;
        int failingPass;
        void (*spoil)(LODRIX_INPUT&, double nan, double inf);
    } const cases[] = {
        {"grain size 0", 1, [](LODRIX_INPUT& in, double, double) { in.initialGrainSize = 0; }},
        {"negative grain size", 1, [](LODRIX_INPUT& in, double, double) { in.initialGrainSize = -20; }},
        {"grain size not a number", 1,
         [](LODRIX_INPUT& in, double nan, double) { in.initialGrainSize = nan; }},
        {"strain 0", 2, [](LODRIX_INPUT& in, double, double) { in.strains[1] = 0; }},
        {"negative strain", 2, [](LODRIX_INPUT& in, double, double) { in.strains[1] = -0.2; }},
        {"infinite strain", 3, [](LODRIX_INPUT& in, double, double inf) { in.strains[2] = inf; }},
        {"strain rate 0", 3, [](LODRIX_INPUT& in, double, double) { in.strainRates[2] = 0; }},
        {"negative strain rate", 2, [](LODRIX_INPUT& in, double, double) { in.strainRates[1] = -1; }},
        {"start temperature -273", 1, [](LODRIX_INPUT& in, double, double) { in.startTemperature = -273; }},
        {"deformation temperature -300", 2,
         [](LODRIX_INPUT& in, double, double) { in.deformationTemperatures[1] = -300; }},
        {"interpass temperature not a number", 3,
         [](LODRIX_INPUT& in, double nan, double) { in.interpassTemperatures[2] = nan; }},
        {"negative interpass time", 2, [](LODRIX_INPUT& in, double, double) { in.interpassTimes[1] = -1; }},
        {"arrays shorter than the count", 1,
         [](LODRIX_INPUT& in, double, double) { in.strainRates.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LODRIX_INPUT input = MakeInput(1150, 60, kCarbonManganese, schedule);
        c.spoil(input, nan, inf);
        LODRIX_OUTPUT output;
        EXPECT_EQ(kCalculateBadInput, model.Calculate(input, output));
        // The output holds the passes before the one that failed, as a clean run gives them.
        ASSERT_EQ(c.failingPass - 1, output.passCount);
        EXPECT_EQ(static_cast<std::size_t>(c.failingPass), output.grainSize.size());
        for (int p = 1; p < c.failingPass; ++p) {
            EXPECT_EQ(clean.grainSize[p], output.grainSize[p]);
            EXPECT_EQ(clean.residualStrain[p], output.residualStrain[p]);
        }
    }

    // The same object computes a sound schedule again afterwards.
    LODRIX_OUTPUT again;
    ASSERT_EQ(kCalculateOk, model.Calculate(MakeInput(1150, 60, kCarbonManganese, schedule), again));
    EXPECT_EQ(clean.grainSize, again.grainSize);
}

} // namespace
