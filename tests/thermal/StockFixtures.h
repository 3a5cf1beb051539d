#pragma once
// Small builders shared by the solver and stock tests: constant property tables, constant
// heat-transfer tables, flat slab profiles and a stock with its measuring device.

#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include "graph/Points.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace stock_test {

// Tables of two rows (0 and 1500 °C) holding the same values: the properties do not depend on the
// temperature.
inline SThermophysicalProperties ConstantProperties(double c, double rho, double lambda)
{
    SThermophysicalProperties p;
    p.heatCapacityT = {0, 1500};
    p.densityT = {0, 1500};
    p.conductivityT = {0, 1500};
    p.heatCapacity = {c, c};
    p.density = {rho, rho};
    p.conductivity = {lambda, lambda};
    p.heatCapacityCount = p.densityCount = p.conductivityCount = 2;
    return p;
}

// A constant coefficient with the medium at the ambient temperature.
inline SHtcTable ConstantHtc(double alpha, double ambient)
{
    SHtcTable table;
    table.ambientTemperature = ambient;
    table.T[0] = 0;
    table.T[1] = 1500;
    table.alfa[0] = table.alfa[1] = alpha;
    table.count = 2;
    return table;
}

// Profile points (depth below the surface in % of the radius, temperature).
inline C2DPointArray Profile(std::initializer_list<std::pair<double, double>> points)
{
    C2DPointArray profile;
    for (const auto& [depth, T] : points)
        profile.push_back(std::make_unique<C2DPoint>(depth, T));
    return profile;
}

inline C2DPointArray FlatProfile(double T)
{
    return Profile({{0, T}, {100, T}});
}

inline double AreaOfRadius(double R)
{
    return std::numbers::pi * R * R;
}

// A stock of radius R with a measuring device, started at the furnace with a flat profile at T0,
// the given properties and the main table of the segment. Its segment list is empty.
struct StockRig {
    CMeasuringDevice device;
    CStock stock;

    StockRig(double R, double T0, const SThermophysicalProperties& properties, const SHtcTable& table)
    {
        stock.SetMeasuringDevice(&device);
        device.Prepare();
        device.SetNodeCount(1);
        stock.Area = AreaOfRadius(R);
        stock.Radius = R;
        stock.Length = 10.0;
        stock.InitializeAtFurnace(FlatProfile(T0));
        stock.SetThermophysicalProperties(properties);
        stock.Segment.HtcTable = table;
        stock.Segment.Mode = kSegmentModeNone;
        stock.Segment.EntryRadius = stock.Segment.ExitRadius = R;
    }
};

} // namespace stock_test
