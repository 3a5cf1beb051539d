// The metallurgy bridge: its input curves, the model run and the drawable curves it gives back.

#include "metallurgy/Metal.h"

#include "metallurgy/DiagramCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kavrin;

// A low-carbon steel (model 61, carbon equivalent 0.09: no bainite) cooled from 950 °C at 5 °C/s.
KAVRIN_STRUCT LowCarbon()
{
    KAVRIN_STRUCT record;
    record.C = 0.04;
    record.Mn = 0.3;
    record.Si = 0.02;
    record.Al = 0.02;
    record.N = 0.008;
    record.grainSize = 30;
    record.HvFeCorr = record.HvPeCorr = record.HvBaCorr = record.HvMaCorr = 1.0;
    record.RELowC_Corr = record.REHighC_Corr = 1.0;
    for (double T = 950; T >= 20; T -= 10)
        record.tpc.push_back({(950 - T) / 5.0, T});
    return record;
}

// Feeds the bridge as the process document does: one value per point for the main curve (the
// average, 200), the core (100) and the surface (300); the core has three older values before.
void Feed(CMetal& metal, const KAVRIN_STRUCT& record)
{
    metal.ResetInput();
    for (double old : {1200.0, 1150.0, 1100.0})
        metal.AddCurveValue(old, 100, 0, 1);
    for (const KAVRIN_TPC_POINT& p : record.tpc) {
        metal.AddMainCurveValue(p.T, 200, 0, 1);
        metal.AddCurveValue(p.T + 15, 100, 0, 1);
        metal.AddCurveValue(p.T - 20, 300, 0.002, 0);
    }
}

std::vector<C2DPoint> Points(const CMetal::STPCOutput& output)
{
    std::vector<C2DPoint> points;
    for (const auto& p : output.points)
        points.push_back(*p);
    return points;
}

TEST(MetalTest, InputCurves)
{
    CMetal metal;
    EXPECT_EQ(metal.GetMainInput().id, 0u);
    EXPECT_EQ(metal.GetMainInput().flag, 1);

    metal.AddMainCurveValue(900, 200, 0.0, 1);
    metal.AddMainCurveValue(890, 600, 0.004, 0);
    metal.AddMainCurveValue(880, 100, 0.0, 1);
    EXPECT_EQ(metal.GetMainInput().id, 200u);
    EXPECT_EQ(metal.GetMainInput().values, (std::vector<double>{900, 890, 880}));

    metal.AddCurveValue(700, 300, 0.01, 0);
    metal.AddCurveValue(690, 300, 0.02, 1); // the first parameter and flag stay
    const CMetal::STPCInput& surface = metal.GetInputCurves().at(300);
    EXPECT_EQ(surface.id, 300u);
    EXPECT_EQ(surface.parameter, 0.01);
    EXPECT_EQ(surface.flag, 0);
    EXPECT_EQ(surface.values, (std::vector<double>{700, 690}));

    EXPECT_TRUE(metal.ResetInput());
    EXPECT_EQ(metal.GetMainInput().id, 0u);
    EXPECT_EQ(metal.GetMainInput().parameter, 0.0);
    EXPECT_TRUE(metal.GetMainInput().values.empty());
    EXPECT_TRUE(metal.GetInputCurves().empty());
    // After a reset the next main value names the curve again.
    metal.AddMainCurveValue(900, 600, 0.004, 0);
    EXPECT_EQ(metal.GetMainInput().id, 600u);
    EXPECT_EQ(metal.GetMainInput().parameter, 0.004);
    EXPECT_EQ(metal.GetMainInput().flag, 0);
}

TEST(MetalTest, CalculationDrawsTheDiagramAndTheCoolingCurves)
{
    CMetal metal;
    KAVRIN_STRUCT record = LowCarbon();
    Feed(metal, record);
    ASSERT_EQ(metal.Calculate(record, Model61, 0), ResultOk);
    EXPECT_EQ(record.modelType, Model61);
    EXPECT_GT(record.XF, 50.0);

    std::vector<unsigned> ids;
    for (const auto& [id, output] : metal.GetOutputCurves()) {
        ids.push_back(id);
        EXPECT_EQ(output.id, id);
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{100, 300, 500, 501, 502, 503, 504, 505, 506, 507}));

    // Every diagram curve has its entry; the absent bainite curves have no points.
    ASSERT_EQ(record.curves[B_S].isExist, 0);
    EXPECT_TRUE(metal.GetOutputCurve(504)->points.empty());
    EXPECT_TRUE(metal.GetOutputCurve(505)->points.empty());
    EXPECT_EQ(metal.GetOutputCurve(504)->flag, 1);

    const double tmax = std::exp(S_INFINITE); // 1e38 s
    for (auto [id, T] : {std::pair{506u, record.Ac1}, std::pair{507u, record.Ac3}}) {
        const std::vector<C2DPoint> line = Points(*metal.GetOutputCurve(id));
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0], C2DPoint(1e-6, T));
        EXPECT_DOUBLE_EQ(line[1].X(), tmax);
        EXPECT_EQ(line[1].Y(), T);
    }
    const KAVRIN_CURVE& ms = record.curves[M_S];
    const std::vector<C2DPoint> martensite = Points(*metal.GetOutputCurve(501));
    ASSERT_EQ(martensite.size(), 2u);
    EXPECT_EQ(martensite[0], C2DPoint(1e-6, ms.T0));
    EXPECT_EQ(martensite[1], C2DPoint(std::exp(ms.S0), ms.T0));

    // Ferrite: its top line, then the curve from its upper end down in steps of 0.2 degree.
    const KAVRIN_CURVE& f = record.curves[F];
    const std::vector<C2DPoint> ferrite = Points(*metal.GetOutputCurve(500));
    ASSERT_GT(ferrite.size(), 3u);
    EXPECT_EQ(ferrite[0], C2DPoint(std::exp(f.S0), f.T0));
    EXPECT_EQ(ferrite[1].Y(), f.T0);
    EXPECT_DOUBLE_EQ(ferrite[1].X(), tmax);
    EXPECT_EQ(ferrite[2], C2DPoint(std::exp(CurveLnTime(f, f.Thorni)), f.Thorni));
    EXPECT_NEAR(ferrite[3].Y(), f.Thorni - 0.2, 1e-9);
    EXPECT_LE(ferrite.back().Y(), f.Tdolni);
    EXPECT_GT(ferrite.back().Y(), f.Tdolni - 0.2 - 1e-9);
    // The pearlite start has a top line too, the pearlite finish none.
    EXPECT_EQ(Points(*metal.GetOutputCurve(502))[0],
              C2DPoint(std::exp(record.curves[P_S].S0), record.curves[P_S].T0));
    EXPECT_EQ(Points(*metal.GetOutputCurve(503))[0].Y(), record.curves[P_F].T0);

    // The cooling curves: one point per point of the model's curve, the first at 1e-6 s.
    const size_t n = record.tpc.size();
    const CMetal::STPCOutput& main = metal.GetMainOutput();
    EXPECT_EQ(main.id, 200u);
    const std::vector<C2DPoint> cooling = Points(main);
    ASSERT_EQ(cooling.size(), n);
    EXPECT_EQ(cooling[0], C2DPoint(1e-6, 950));
    EXPECT_EQ(cooling[5], C2DPoint(record.tpc[5].time, record.tpc[5].T));
    // The other curves pair the model's times with their own last n values.
    const std::vector<C2DPoint> core = Points(*metal.GetOutputCurve(100));
    ASSERT_EQ(core.size(), n);
    EXPECT_EQ(core[0], C2DPoint(1e-6, 965));
    EXPECT_EQ(core[n - 1], C2DPoint(record.tpc[n - 1].time, record.tpc[n - 1].T + 15));
    const CMetal::STPCOutput& surface = *metal.GetOutputCurve(300);
    EXPECT_EQ(surface.value, 0.002);
    EXPECT_EQ(surface.flag, 0);
    EXPECT_EQ(Points(surface)[1].Y(), record.tpc[1].T - 20);
}

TEST(MetalTest, CurvesWithFewerValuesThanPointsKeepTheirLastPoints)
{
    CMetal metal;
    KAVRIN_STRUCT record = LowCarbon();
    Feed(metal, record);
    metal.AddCurveValue(500, 401, 0.003, 0);
    metal.AddCurveValue(400, 401, 0.003, 0);
    ASSERT_EQ(metal.Calculate(record, Model61, 0), ResultOk);
    const size_t n = record.tpc.size();
    const std::vector<C2DPoint> depth = Points(*metal.GetOutputCurve(401));
    ASSERT_EQ(depth.size(), 2u);
    EXPECT_EQ(depth[0], C2DPoint(record.tpc[n - 2].time, 500));
    EXPECT_EQ(depth[1], C2DPoint(record.tpc[n - 1].time, 400));
}

TEST(MetalTest, FailedCalculationKeepsTheCurvesDrawnBefore)
{
    CMetal metal;
    KAVRIN_STRUCT record = LowCarbon();
    Feed(metal, record);
    ASSERT_EQ(metal.Calculate(record, Model61, 0), ResultOk);
    const std::vector<C2DPoint> ferrite = Points(*metal.GetOutputCurve(500));
    const size_t coolingPoints = metal.GetMainOutput().points.size();

    KAVRIN_STRUCT hot = LowCarbon();
    hot.tpc.resize(5); // 950 to 910 °C: never below the critical temperature
    Feed(metal, hot);
    EXPECT_EQ(metal.Calculate(hot, Model61, 0), ResultCriticalNotReached);
    EXPECT_EQ(Points(*metal.GetOutputCurve(500)), ferrite);
    EXPECT_EQ(metal.GetMainOutput().points.size(), coolingPoints);
}

TEST(MetalTest, DiagramAlone)
{
    CMetal metal;
    KAVRIN_STRUCT record = LowCarbon();
    Feed(metal, record);
    ASSERT_EQ(metal.Calculate(record, Model61, 0), ResultOk);
    const std::vector<C2DPoint> ferrite = Points(*metal.GetOutputCurve(500));

    KAVRIN_STRUCT diagram = LowCarbon();
    metal.ResetInput();
    ASSERT_EQ(metal.CalculateDiagram(diagram, Model61, 0), ResultOk);
    EXPECT_EQ(diagram.XF, 0.0);
    EXPECT_TRUE(metal.GetMainOutput().points.empty());
    EXPECT_EQ(metal.GetOutputCurve(100), nullptr);
    EXPECT_EQ(metal.GetOutputCurves().size(), 8u);
    EXPECT_EQ(Points(*metal.GetOutputCurve(500)), ferrite);
    EXPECT_EQ(Points(*metal.GetOutputCurve(506))[0], C2DPoint(1e-6, diagram.Ac1));

    // A chemistry the builder rejects leaves the diagram drawn before.
    KAVRIN_STRUCT bad = LowCarbon();
    bad.grainSize = 0;
    EXPECT_EQ(metal.CalculateDiagram(bad, Model61, 0), ResultBadChemistry);
    EXPECT_EQ(metal.GetOutputCurves().size(), 8u);
}

TEST(MetalTest, BainiteCurvesOfAPlainCarbonSteel)
{
    CMetal metal;
    KAVRIN_STRUCT record = LowCarbon();
    record.C = 0.2;
    record.Mn = 0.8;
    record.Si = 0.25;
    ASSERT_EQ(metal.CalculateDiagram(record, Model17, 0), ResultOk);
    const KAVRIN_CURVE& bs = record.curves[B_S];
    ASSERT_EQ(bs.isExist, 1);
    const std::vector<C2DPoint> bainite = Points(*metal.GetOutputCurve(504));
    ASSERT_GT(bainite.size(), 2u);
    EXPECT_EQ(bainite[0], C2DPoint(std::exp(bs.Shorni), bs.Thorni));
    EXPECT_EQ(bainite[1], C2DPoint(std::exp(bs.Skonec), bs.Thorni));
    EXPECT_EQ(bainite[2].Y(), bs.Thorni);
}

} // namespace
