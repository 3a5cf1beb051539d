// The analysis of a cooling curve through a transformation diagram: the curve check, the start of
// the analysis, the events along the curve, their areas and their grouping into intervals.

#include "metallurgy/CoolingAnalysis.h"

#include "KavrinTestDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace kavrin;
using namespace kavrin_test;

struct Analysis {
    int code = -1;
    KAVRIN_STATE state;
    KavrinEvents events;
    KavrinIntervals intervals;
    KavrinReheats reheats;
};

Analysis Analyse(KAVRIN_STRUCT& record)
{
    Analysis a;
    a.code = MS_X_Struct(record, a.state, a.events, a.intervals, a.reheats);
    return a;
}

std::vector<KAVRIN_EVENT> Crossings(const KavrinEvents& events)
{
    std::vector<KAVRIN_EVENT> crossings;
    for (const KAVRIN_EVENT& event : events)
        if (event.pointIndex < 0)
            crossings.push_back(event);
    return crossings;
}

// Where f changes sign between low and high.
double Root(const std::function<double(double)>& f, double low, double high)
{
    const bool lowNegative = f(low) < 0.0;
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        ((f(middle) < 0.0) == lowNegative ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

TEST(CoolingAnalysisTest, CurveCheck)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<KAVRIN_TPC_POINT> tpc;
        int code;
    } const cases[] = {
        {"cooling curve", {{0, 900}, {10, 500}, {20, 20}}, ResultOk},
        {"starts at Ms", {{0, 380}, {10, 20}}, ResultBadCoolingCurve},
        {"starts below Ms", {{0, 300}, {10, 20}}, ResultBadCoolingCurve},
        {"starts just above Ms", {{0, 380.5}, {10, 20}}, ResultOk},
        {"two points at one time", {{0, 900}, {10, 500}, {10, 400}}, ResultBadCoolingCurve},
        {"time going back", {{0, 900}, {10, 500}, {5, 400}}, ResultBadCoolingCurve},
        {"one point", {{0, 20}}, ResultOk},
        {"no point", {}, ResultOk},
        {"temperature not a number", {{0, 900}, {10, nan}, {20, 20}}, ResultBadCoolingCurve},
    };
    KAVRIN_STRUCT record = PlainDiagram();
    for (const Case& c : cases) {
        record.tpc = c.tpc;
        EXPECT_EQ(MS_CheckTPC(record), c.code) << c.what;
    }
}

TEST(CoolingAnalysisTest, StartOfTheAnalysis)
{
    struct Case {
        std::vector<double> T;
        int startIndex;
        bool canStart;
    } const cases[] = {
        {{900, 850, 800, 700}, 1, true},                        // the last point hotter than Ac3 = 820
        {{800, 700}, 0, true},           {{820, 700}, 0, true}, // at the critical temperature is not hotter
        {{900, 850}, 1, false},          {{700}, 0, false},     {{}, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<KAVRIN_TPC_POINT> tpc;
        for (size_t i = 0; i < c.T.size(); ++i)
            tpc.push_back({double(i), c.T[i]});
        KAVRIN_STATE state;
        state.Ac1 = 720;
        state.Ac3 = 820;
        EXPECT_EQ(MS_PreProcessingTPC(state, tpc), c.canStart) << c.T.size() << " points";
        EXPECT_EQ(state.startIndex, c.startIndex);
        EXPECT_EQ(state.endIndex, int(c.T.size()) - 1);
    }
}

TEST(CoolingAnalysisTest, CurveThatStaysAboveTheCriticalTemperature)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(950, 830, 1.0);
    record.startFound = 1;
    EXPECT_EQ(Analyse(record).code, ResultCriticalNotReached);
    record.mode = ModeStartCheck;
    EXPECT_EQ(Analyse(record).code, kStartCheckDone);
    EXPECT_EQ(record.startFound, 0);
}

TEST(CoolingAnalysisTest, TwoCrossingsOfOneCurveInOneSubStepAreBothKept)
{
    // A step of nearly no time through the ferrite nose (620 °C, ln time 1) enters the curve's late
    // side and leaves it again within a fifth of a degree.
    KAVRIN_STRUCT record = PlainDiagram();
    const KAVRIN_TPC_POINT tpc[] = {{std::exp(1.0 + 1.9e-7), 620.5}, {std::exp(1.0 + 2.1e-7), 619.5}};
    KAVRIN_STATE state;
    state.Ac1 = record.Ac1;
    state.Ac3 = record.Ac3;
    KavrinEvents events;
    ASSERT_EQ(MS_AnalyzeTPC(record, state, tpc, events), ResultOk);
    const std::vector<KAVRIN_EVENT> crossings = Crossings(events);
    ASSERT_EQ(crossings.size(), 2u);
    for (const KAVRIN_EVENT& crossing : crossings) {
        EXPECT_EQ(crossing.code, F);
        EXPECT_NEAR(crossing.lnTime, 1.0 + 2e-7, 1e-8);
    }
    EXPECT_EQ(crossings[0].branch, BranchUpper);
    EXPECT_EQ(crossings[1].branch, BranchLower);
    EXPECT_NE(crossings[0].kind, KindLeaving);
    EXPECT_EQ(crossings[1].kind, KindLeaving);
    EXPECT_EQ(events.size(), 4u); // with the two markers
}

TEST(CoolingAnalysisTest, PointsFiveDegreesApartAreWalkedInOneDegreeSteps)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(902.5, 20, 30.0);
    const Analysis a = Analyse(record);
    ASSERT_EQ(a.code, ResultOk);
    ASSERT_EQ(a.state.startIndex, 16); // 822.5 °C, the last point above Ac3
    // One marker for the start point and for every point after it.
    int markers = 0;
    for (const KAVRIN_EVENT& event : a.events)
        markers += event.pointIndex >= 0;
    EXPECT_EQ(markers, record.tpcCount() - a.state.startIndex);
    // Ac3 lies half way in the sub-step from 820.5 to 819.5 °C; times are linear in time between
    // the points, ln times linear within the sub-step.
    const KAVRIN_EVENT ac3 = Crossings(a.events).front();
    EXPECT_EQ(ac3.code, CodeAc3);
    EXPECT_EQ(ac3.T, 820.0);
    EXPECT_NEAR(ac3.lnTime, 0.5 * (std::log(82.0 / 30.0) + std::log(83.0 / 30.0)), 1e-12);
}

TEST(CoolingAnalysisTest, SlowCoolingThroughFerriteAndPearlite)
{
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(900, 20, 1.0);
    const Analysis a = Analyse(record);
    ASSERT_EQ(a.code, ResultOk);

    // The crossings in order (a crossing met at a curve point is met again by the next step).
    std::vector<KAVRIN_EVENT> crossings;
    for (const KAVRIN_EVENT& event : Crossings(a.events))
        if (crossings.empty() || crossings.back().code != event.code)
            crossings.push_back(event);
    struct Expected {
        int code, area;
        double T;
    } const expected[] = {{CodeAc3, AreaAustenite, 820.0},
                          {F, AreaFerrite, 0},
                          {CodeAc1, AreaFerrite, 720.0},
                          {P_S, AreaPearlite, 0},
                          {P_F, AreaPastPearlite, 0}};
    ASSERT_EQ(crossings.size(), std::size(expected));
    for (size_t i = 0; i < crossings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(crossings[i].code, expected[i].code);
        EXPECT_EQ(crossings[i].area, expected[i].area);
        EXPECT_EQ(crossings[i].kind, KindEntering);
        EXPECT_EQ(crossings[i].dir, DirCooling);
        if (expected[i].T != 0) {
            EXPECT_EQ(crossings[i].T, expected[i].T);
        } else {
            // Where the curve meets the C-curve, to the accuracy of a one-degree chord.
            const KAVRIN_CURVE& curve = record.curves[expected[i].code];
            const double T = Root([&](double T) { return CurveLnTime(curve, T) - std::log(900.0 - T); },
                                  curve.Tn, curve.T0);
            EXPECT_NEAR(crossings[i].T, T, 0.01);
            EXPECT_DOUBLE_EQ(crossings[i].lnTime, CurveLnTime(curve, crossings[i].T));
        }
    }

    // One cooling interval per product area, each starting at its crossing and ending where the
    // next starts; the markers inside carry the area as their code.
    ASSERT_EQ(a.intervals.size(), 3u);
    EXPECT_TRUE(a.reheats.empty());
    const int firstEvents[] = {1, 3, 4}; // F, P_S, P_F in `crossings`
    for (size_t i = 0; i < a.intervals.size(); ++i) {
        const KAVRIN_INTERVAL& interval = a.intervals[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(interval.area, crossings[firstEvents[i]].area);
        EXPECT_EQ(interval.first.lnTime, crossings[firstEvents[i]].lnTime);
        EXPECT_EQ(interval.reheatIndex, -1);
        const int end = i + 1 < a.intervals.size() ? a.intervals[i + 1].firstIndex : int(a.events.size()) - 1;
        EXPECT_EQ(interval.lastIndex, end);
        for (int j = interval.firstIndex; j < interval.lastIndex; ++j) {
            EXPECT_EQ(a.events[j].intervalIndex, int(i));
            if (a.events[j].pointIndex >= 0) {
                EXPECT_EQ(a.events[j].code, interval.area);
            }
        }
    }
    // Before the ferrite no interval is made.
    for (int j = 0; j < a.intervals[0].firstIndex; ++j)
        EXPECT_EQ(a.events[j].intervalIndex, -1);
}

TEST(CoolingAnalysisTest, ReheatingAfterPearliteHasStarted)
{
    // Cooling at 3 °C/s into the pearlite, heating at 1 °C/s to 700 °C, then cooling at 30 °C/s.
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = WithReheat(Cooling(900, 650, 3.0), 700, 1.0, 20);
    const Analysis a = Analyse(record);
    ASSERT_EQ(a.code, ResultOk);
    // Heating leaves the pearlite start curve back into the ferrite area.
    const std::vector<KAVRIN_EVENT> crossings = Crossings(a.events);
    auto leaving = std::find_if(crossings.begin(), crossings.end(),
                                [](const KAVRIN_EVENT& e) { return e.kind == KindLeaving; });
    ASSERT_NE(leaving, crossings.end());
    EXPECT_EQ(leaving->code, P_S);
    EXPECT_EQ(leaving->dir, DirHeating);
    EXPECT_EQ(leaving->area, AreaFerrite);

    // The heating run forms reheating intervals that hold the latest transformation interval.
    ASSERT_FALSE(a.reheats.empty());
    for (const KAVRIN_REHEAT& reheat : a.reheats) {
        EXPECT_NE(reheat.first.dir, DirCooling);
        ASSERT_GE(reheat.intervalIndex, 0);
        EXPECT_LE(a.intervals[reheat.intervalIndex].firstIndex, reheat.firstIndex);
        for (int j = reheat.firstIndex; j < reheat.lastIndex; ++j)
            EXPECT_EQ(a.events[j].reheatIndex, int(&reheat - a.reheats.data()));
    }
    // Heating transformation intervals carry the number of reheating intervals made before them.
    for (const KAVRIN_INTERVAL& interval : a.intervals)
        EXPECT_EQ(interval.reheatIndex == -1, interval.first.dir == DirCooling);
}

TEST(CoolingAnalysisTest, NothingCarriesOverFromAnEarlierDiagram)
{
    // Without ferrite, pearlite and bainite curves the martensite start line has no slanted part
    // to take from the diagram: it is horizontal up to ln time 0 only, so a curve that reaches Ms
    // after a second does not meet it; an analysis of another diagram before must not change that.
    KAVRIN_STRUCT bare = PlainDiagram();
    for (int curve : {F, P_S, P_F, B_S, B_F})
        bare.curves[curve].isExist = 0;
    bare.tpc = Cooling(900, 200, 100.0);
    KAVRIN_STRUCT first = bare;
    const Analysis alone = Analyse(first);

    KAVRIN_STRUCT plain = PlainDiagram();
    plain.tpc = Cooling(900, 200, 100.0);
    const Analysis before = Analyse(plain);
    ASSERT_TRUE(std::any_of(before.events.begin(), before.events.end(),
                            [](const KAVRIN_EVENT& e) { return e.pointIndex < 0 && e.code == M_S; }));

    KAVRIN_STRUCT second = bare;
    const Analysis after = Analyse(second);
    ASSERT_EQ(after.events.size(), alone.events.size());
    for (const KAVRIN_EVENT& e : after.events)
        EXPECT_FALSE(e.pointIndex < 0 && e.code == M_S);
    EXPECT_EQ(second.XM, first.XM);
}

TEST(CoolingAnalysisTest, ListsGrowWithTheCurve)
{
    // Cooling into the ferrite, then 150 swings between 690 and 700 °C that cross the pearlite
    // start curve again and again: more events and intervals than fixed lists would hold.
    KAVRIN_STRUCT record = PlainDiagram();
    record.tpc = Cooling(900, 700, 1.0);
    double t = record.tpc.back().time;
    for (int swing = 0; swing < 150; ++swing) {
        record.tpc.push_back({t += 5.0, 690.0});
        record.tpc.push_back({t += 5.0, 700.0});
    }
    record.tpc.push_back({t += 10.0, 20.0});
    const Analysis a = Analyse(record);
    ASSERT_EQ(a.code, ResultOk);
    const size_t fixedEvents = record.tpc.size() + 15 * 5; // five curves of the diagram exist
    EXPECT_GT(a.events.size(), fixedEvents);
    EXPECT_GT(a.intervals.size(), 49u);
    EXPECT_GT(a.reheats.size(), 49u);
    // The last interval ends at the last event and holds the final shares.
    EXPECT_EQ(a.intervals.back().lastIndex, int(a.events.size()) - 1);
    EXPECT_EQ(a.intervals.back().shares.XF, record.XF);
    EXPECT_EQ(a.intervals.back().shares.XP, record.XP);
    EXPECT_EQ(a.intervals.back().shares.XA, record.XA);
}

} // namespace
