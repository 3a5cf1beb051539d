#include "thermal/SegmentHtc.h"

#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKelvin = 273.15;
// Emissivities below this add no radiation.
constexpr double kMinEmissivity = 1e-6;

double Interpolate(const double* T, const double* alfa, int count, double t)
{
    if (count <= 0)
        return 0.0;
    if (t < T[0])
        return alfa[0];
    if (t >= T[count - 1])
        return alfa[count - 1];
    for (int i = 1; i < count; ++i) {
        if (t <= T[i]) {
            const double dx = T[i] - T[i - 1];
            // Two rows at the same temperature: their mean.
            if (std::fabs(dx) < 1e-20)
                return (alfa[i] + alfa[i - 1]) / 2.0;
            return alfa[i - 1] + (t - T[i - 1]) * (alfa[i] - alfa[i - 1]) / dx;
        }
    }
    return alfa[count - 1];
}

} // namespace

double HtcTableCoefficientAt(const SHtcTable& table, double t)
{
    return Interpolate(table.T.data(), table.alfa.data(), std::min(table.count, kHtcTableRows), t);
}

double RadiationHtc(double Ts, double Ta, double emissivity, const double* T, const double* alfa, int count)
{
    double alpha = Interpolate(T, alfa, count, Ts);
    if (std::fabs(Ts - Ta) >= 1e-6) {
        const double s = (Ts + kKelvin) / 100.0;
        const double a = (Ta + kKelvin) / 100.0;
        alpha += 5.67 * emissivity * (s * s * s * s - a * a * a * a) / (Ts - Ta);
    }
    return alpha;
}

bool AddRadiationToHtcTable(SHtcTable& table, double emissivity)
{
    if (emissivity < kMinEmissivity)
        return true;
    const int n = table.count;
    if (n > kHtcTableRows)
        return false;
    // A table without rows has nothing to fold radiation into.
    if (n <= 0)
        return true;

    // Every coefficient below comes from the convective table as it was handed in.
    const SHtcTable convective = table;
    const double Ta = convective.ambientTemperature;
    auto combined = [&](double t) {
        return RadiationHtc(t, Ta, emissivity, convective.T.data(), convective.alfa.data(), n);
    };

    const double span = std::fabs(convective.T[n - 1] - convective.T[0]);
    // Rows of 50 °C the span needs (truncated toward zero); more than the table holds is refused,
    // and so is a span that is not a number.
    const double rows = std::trunc(span / 50.0 - 3.0);
    if (!(rows <= kHtcTableRows))
        return false;
    const int a = static_cast<int>(rows);

    if (a < n) {
        for (int j = 0; j < n; ++j)
            table.alfa[j] = combined(convective.T[j]);
        return true;
    }
    table.count = a;
    for (int k = 0; k < a; ++k) {
        table.T[k] = 200.0 + 50.0 * k;
        table.alfa[k] = combined(table.T[k]);
    }
    return true;
}

namespace {

const CHtcGroupHeatItem* ActiveHeatItem(const CHtcGroup& group, int i)
{
    return plat::DynamicDowncast<CHtcGroupHeatItem>(static_cast<const plat::Object*>(group.GetActiveItem(i)));
}

} // namespace

bool ComputeActiveItemHtcTable(const CHtcGroup& group, int i, SHtcTable& table)
{
    const CHtcGroupHeatItem* item = ActiveHeatItem(group, i);
    if (!item)
        return false;
    // The item writes into a zeroed table of its own, so a failure leaves the caller's untouched.
    CHtcGroupHeatItemArgs args;
    if (!item->FillArguments(args))
        return false;
    table = args.Table;
    return true;
}

bool GetActiveItemEmissivity(const CHtcGroup& group, int i, double& emissivity)
{
    const CHtcGroupHeatItem* item = ActiveHeatItem(group, i);
    double value = emissivity;
    if (!item || !item->GetEmissivity(value))
        return false;
    emissivity = value;
    return true;
}
