// Transformation-diagram curves: evaluation, inverse, the continuous-to-isothermal factor, the two
// searches and the completion of whole diagrams built by hand.

#include "metallurgy/DiagramCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace kavrin;

KAVRIN_CURVE Curve(double T0, double Tn, double S0, double Sn, double S0B, int exists = 1)
{
    KAVRIN_CURVE curve;
    curve.T0 = T0;
    curve.Tn = Tn;
    curve.S0 = S0;
    curve.Sn = Sn;
    curve.S0B = S0B;
    curve.isExist = exists;
    return curve;
}

// Where f changes sign between low and high, found far finer than the model's searches.
double Root(const std::function<double(double)>& f, double low, double high)
{
    const bool lowNegative = f(low) < 0.0;
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        if ((f(middle) < 0.0) == lowNegative)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

double Crossing(const KAVRIN_CURVE& a, const KAVRIN_CURVE& b, double low, double high)
{
    return Root([&](double T) { return CurveLnTime(a, T) - CurveLnTime(b, T); }, low, high);
}

// A complete diagram of a plain carbon steel, shaped as the builders make them.
KAVRIN_STRUCT PlainDiagram()
{
    KAVRIN_STRUCT record;
    record.modelType = Model17;
    record.curves[F] = Curve(840, 650, 8, 1.0, 2.1);
    record.curves[P_S] = Curve(720, 560, 8, 0.5, 2.5);
    record.curves[P_F] = Curve(720, 540, 11, 3.0, 3.46);
    record.curves[B_S] = Curve(640, 450, 4, 2.0, 2.46);
    record.curves[B_F] = Curve(560, 420, 6, 2.5, 2.8);
    record.curves[M_S] = Curve(380, 340, 0, 0, 0);
    record.curves[M_F] = Curve(200, 230, 0, 0, 0, 0);
    return record;
}

TEST(DiagramCurves, LnTimeOfBothBranches)
{
    const KAVRIN_CURVE curve = Curve(700, 550, 5, 1, 3);
    struct Case {
        double T, S;
    } const cases[] = {{550, 1}, {700, 5}, {850, 17}, {400, 3}, {625, 2}, {475, 1.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.S, CurveLnTime(curve, c.T)) << "at " << c.T;
        if (c.T >= 550) {
            EXPECT_NEAR(c.T, CurveUpperTemperature(curve, c.S), 1e-9) << "back from " << c.S;
        }
    }
}

TEST(DiagramCurves, ContinuousToIsothermalFactor)
{
    struct Case {
        double S;
        int kind;
        double factor;
    } const cases[] = {
        {0, F, 1.5878},
        {0, P_S, 1.5878},
        {0, B_S, 1.5878},
        {0, P_F, 1.3583},
        {0, M_F, 1.3583},
        {-1, P_F, 1 / 1.4530},
        {-1, F, 1 / (1.5878 + 0.1331 + 0.0066)},
        {-20, F, 0.5}, // q limited to 2
        {3, F, 1.5878 - 0.3993 + 0.0594},
        {10, F, 1}, // q below 1 is raised to 1
        {10, P_F, 1},
        {30, F, 2},   // q limited to 2 above as well
        {-5, B_F, 1}, // bainite finish and martensite start are not converted
        {7, B_F, 1},
        {-5, M_S, 1},
        {7, M_S, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.factor, ARA_IRA_Sn(c.S, c.kind), 1e-12) << "S " << c.S << " kind " << c.kind;
}

TEST(DiagramCurves, InfiniteLimitFromAboveAndBelowTheNose)
{
    const KAVRIN_CURVE curve = Curve(700, 550, 5, 1, 3);
    const double upper = 550 + 150 * std::sqrt((S_INFINITE - 1) / 4);
    const double lower = 550 - 150 * std::sqrt((S_INFINITE - 1) / 2);
    for (auto [start, expected] : {std::pair{1400.0, upper}, std::pair{-1200.0, lower}}) {
        double T = start, S = 0;
        EXPECT_EQ(1, CurveInfiniteLimit(curve, &T, &S));
        EXPECT_NEAR(expected, T, 1e-4);
        EXPECT_EQ(S_INFINITE, S);
    }
}

TEST(DiagramCurves, IntersectionIsFoundWhicheverCurveComesFirst)
{
    const KAVRIN_CURVE fast = Curve(720, 560, 10, 3, 3.46);  // shorter above the crossing
    const KAVRIN_CURVE slow = Curve(600, 450, 6, 1.5, 1.96); // shorter below it
    const double crossing = Crossing(fast, slow, 520, 600);
    const double start = std::floor(crossing * 5) / 5; // the walk step below the crossing
    for (bool fastFirst : {true, false}) {
        const KAVRIN_CURVE& first = fastFirst ? fast : slow;
        const KAVRIN_CURVE& second = fastFirst ? slow : fast;
        double T = start, S = 0;
        EXPECT_EQ(1, CurveIntersection(first, second, &T, &S));
        EXPECT_NEAR(crossing, T, 0.0005) << (fastFirst ? "fast first" : "slow first");
        EXPECT_DOUBLE_EQ(CurveLnTime(first, T), S);
    }
}

TEST(DiagramCurves, CompletesAPlainDiagram)
{
    KAVRIN_STRUCT record = PlainDiagram();
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    const auto& c = record.curves;

    EXPECT_EQ(840, record.Ac3);
    EXPECT_EQ(720, record.Ac1);
    for (int kind : {F, P_S, P_F, B_S, B_F, M_S})
        EXPECT_NE(0, c[kind].isExist) << kind;

    // Ferrite runs from its top to where the pearlite start overtakes it.
    EXPECT_EQ(840, c[F].Thorni);
    EXPECT_EQ(8, c[F].Shorni);
    EXPECT_NEAR(Crossing(c[F], c[P_S], 600, 650), c[F].Tdolni, 0.001);
    EXPECT_DOUBLE_EQ(CurveLnTime(c[F], c[F].Tdolni), c[F].Sdolni);
    EXPECT_EQ(S_INFINITE, c[F].Skonec);

    // The pearlite start ends where the bainite start overtakes it.
    EXPECT_EQ(720, c[P_S].Thorni);
    EXPECT_NEAR(Crossing(c[P_S], c[B_S], 400, 450), c[P_S].Tdolni, 0.001);
    EXPECT_EQ(0, c[P_S].Skonec);

    // A bainite start finite at 600 °C keeps 600 as its top.
    EXPECT_EQ(600, c[B_S].Thorni);
    EXPECT_DOUBLE_EQ(CurveLnTime(c[B_S], 600), c[B_S].Shorni);
    EXPECT_DOUBLE_EQ(CurveLnTime(c[P_F], 600), c[B_S].Skonec);
    // Walked down to the martensite start.
    EXPECT_EQ(380, c[B_S].Tdolni);
    EXPECT_DOUBLE_EQ(CurveLnTime(c[B_S], 380), c[B_S].Sdolni);

    // Martensite lines: the start keeps its auxiliary temperature, the finish takes its own.
    EXPECT_EQ(340, c[M_S].Thorni);
    EXPECT_EQ(380, c[M_S].Tdolni);
    EXPECT_EQ(340, c[M_S].Tn);
    EXPECT_EQ(230, c[M_F].Thorni);
    EXPECT_EQ(200, c[M_F].Tdolni);
    EXPECT_EQ(200, c[M_F].Tn);
    // The fastest curve reaching the martensite start sets its ln time.
    const double atMs = std::min(CurveLnTime(c[B_S], 380), CurveLnTime(c[B_F], 380));
    for (double S : {c[M_S].S0, c[M_S].Sn, c[M_S].Shorni, c[M_S].Sdolni, c[M_S].Skonec})
        EXPECT_DOUBLE_EQ(atMs, S);
    const double atMf = std::min(CurveLnTime(c[B_S], 200), CurveLnTime(c[B_F], 200));
    EXPECT_DOUBLE_EQ(atMf, c[M_F].Sdolni);
}

TEST(DiagramCurves, BainiteTopWhereTheCurveReachesNever)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[B_S] = Curve(560, 450, 60, 2.0, 2.46); // beyond never at 600 °C
    record.curves[P_F].isExist = 0;
    record.curves[B_F].isExist = 0;
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    const KAVRIN_CURVE& bs = record.curves[B_S];
    EXPECT_NEAR(450 + 110 * std::sqrt((S_INFINITE - 2) / 58), bs.Thorni, 1e-4);
    EXPECT_EQ(S_INFINITE, bs.Shorni);
}

TEST(DiagramCurves, TopTemperaturesOutOfOrder)
{
    struct Case {
        const char* what;
        std::function<void(KAVRIN_STRUCT&)> change;
        int expected;
    } const cases[] = {
        {"ferrite starts below pearlite", [](KAVRIN_STRUCT& r) { r.curves[F].T0 = 710; },
         ResultTopCurveOrder},
        {"the same in model 41",
         [](KAVRIN_STRUCT& r) {
             r.modelType = Model41;
             r.curves[F].T0 = 710;
             r.curves[F].isExist = 0;
         },
         ResultOk},
        {"pearlite starts below the bainite top",
         [](KAVRIN_STRUCT& r) { r.curves[P_S].T0 = r.curves[P_F].T0 = 590; }, ResultTopCurveOrder},
        {"martensite finish above start", [](KAVRIN_STRUCT& r) { r.curves[M_F].T0 = 390; },
         ResultTopCurveOrder},
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record = PlainDiagram();
        c.change(record);
        const KAVRIN_STRUCT before = record;
        EXPECT_EQ(c.expected, IRA_Calculate(record)) << c.what;
        if (c.expected != ResultOk) {
            EXPECT_EQ(before.curves[F].Tdolni, record.curves[F].Tdolni) << c.what << ": nothing written";
        }
    }
}

TEST(DiagramCurves, RemovesCurvesThatTakeNoPart)
{
    // A bainite top at or below the martensite start removes both bainite curves.
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[M_S].T0 = 600;
    record.curves[M_S].Tn = 560;
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    EXPECT_EQ(0, record.curves[B_S].isExist);
    EXPECT_EQ(0, record.curves[B_F].isExist);
    EXPECT_EQ(0.0, record.curves[B_S].Thorni) << "end points of a removed curve stay as they were";

    // Without a pearlite start there is no pearlite finish.
    record = PlainDiagram();
    record.curves[P_S].isExist = 0;
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    EXPECT_EQ(0, record.curves[P_F].isExist);
    EXPECT_EQ(720, record.Ac1) << "Ac1 is the pearlite top whether or not the curve exists";
}

TEST(DiagramCurves, FerriteSlowerThanPearliteAtItsTopIsRemoved)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[F] = Curve(840, 620, 30, 12, 13);
    ASSERT_GE(CurveLnTime(record.curves[F], 720), record.curves[P_S].S0);
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    EXPECT_EQ(0, record.curves[F].isExist);
    EXPECT_EQ(record.Ac1, record.Ac3);
}

TEST(DiagramCurves, PearliteFinishNoseIsLoweredUntilItNoLongerOvertakesTheStart)
{
    // The finish nose 20 degrees above the start nose crosses the start above that nose.
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[P_F] = Curve(720, 600, 11, 1.6, 2.1);
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    const KAVRIN_CURVE& ps = record.curves[P_S];
    const KAVRIN_CURVE& pf = record.curves[P_F];
    EXPECT_LE(pf.Tn, 600);
    EXPECT_EQ(0, std::fmod(600 - pf.Tn, 10.0)) << "lowered in steps of 10";
    EXPECT_GE(pf.Tn, ps.Tn);
    for (double T = ps.T0 - 0.2; T > ps.Tn; T -= 0.2)
        ASSERT_GE(CurveLnTime(pf, T), CurveLnTime(ps, T)) << "finish before start at " << T;

    // A finish curve that stays shorter above the nose once its nose is below the start's: 21.
    record = PlainDiagram();
    record.curves[P_F] = Curve(720, 585, 5, 0.5, 1.0);
    EXPECT_EQ(ResultFinishBeforeStart, IRA_Calculate(record));
    EXPECT_EQ(555, record.curves[P_F].Tn);

    // The same for the bainite pair, which is never moved.
    record = PlainDiagram();
    record.curves[B_F] = Curve(560, 470, 8, 1.0, 1.5);
    EXPECT_EQ(ResultFinishBeforeStart, IRA_Calculate(record));
}

TEST(DiagramCurves, BainiteStartTopMovesToThePearliteFinishCrossingInOnePass)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[F].isExist = 0;
    record.curves[P_S] = Curve(720, 580, 8, 1.0, 1.7);
    record.curves[P_F] = Curve(720, 560, 10, 3.0, 3.46);
    record.curves[B_S] = Curve(600, 450, 6, 1.5, 1.96);
    record.curves[B_F].isExist = 0;
    record.curves[M_S] = Curve(350, 320, 0, 0, 0);
    const double crossing = Crossing(record.curves[B_S], record.curves[P_F], 520, 599);
    ASSERT_EQ(ResultOk, IRA_Calculate(record));
    const KAVRIN_CURVE& bs = record.curves[B_S];
    EXPECT_NEAR(crossing, bs.Thorni, 0.001);
    EXPECT_NEAR(CurveLnTime(record.curves[P_F], crossing), bs.Shorni, 1e-3);
    EXPECT_NEAR(bs.Shorni, bs.Skonec, 1e-3);
}

TEST(DiagramCurves, PearliteStartThatReachesNeverBelowMartensiteIsABadDiagram)
{
    // The lower branch of the pearlite start reaches never at 400.1 °C.
    KAVRIN_STRUCT record = PlainDiagram();
    record.curves[P_S].S0B = 0.5 + (S_INFINITE - 0.5) * std::pow(160 / 159.9, 2);
    record.curves[P_F].isExist = 0;
    record.curves[B_S].isExist = 0;
    record.curves[B_F].isExist = 0;

    for (auto [ms, expected] : {std::pair{400.15, ResultBadDiagram}, std::pair{399.9, ResultOk}}) {
        KAVRIN_STRUCT diagram = record;
        diagram.curves[M_S].T0 = ms;
        EXPECT_EQ(expected, IRA_Calculate(diagram)) << "Ms " << ms;
        if (expected == ResultOk) {
            EXPECT_NEAR(400.1, diagram.curves[P_S].Tdolni, 1e-4);
            EXPECT_EQ(S_INFINITE, diagram.curves[P_S].Sdolni);
        }
    }
}

} // namespace
