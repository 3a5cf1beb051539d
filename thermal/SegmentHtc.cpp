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
                return alfa[i] / 2.0 + alfa[i - 1] / 2.0;
            // As weights of the two rows, so that no intermediate product overflows: the result
            // stays between the two coefficients.
            double w = (t - T[i - 1]) / dx;
            w = w > 0.0 ? std::min(w, 1.0) : 0.0;
            return (1.0 - w) * alfa[i - 1] + w * alfa[i];
        }
    }
    return alfa[count - 1];
}

} // namespace

bool IsUsableTemperature(double celsius)
{
    return std::isfinite(celsius) && celsius >= -kKelvin;
}

bool IsUsableCoefficient(double alfa)
{
    return std::isfinite(alfa) && alfa >= 0.0;
}

bool IsUsableEmissivity(double emissivity)
{
    return std::isfinite(emissivity) && emissivity >= 0.0 && emissivity <= 1.0;
}

bool IsUsableHtcTable(const SHtcTable& table)
{
    if (table.count < 0 || table.count > kHtcTableRows || !IsUsableTemperature(table.ambientTemperature))
        return false;
    for (int i = 0; i < table.count; ++i) {
        if (!IsUsableTemperature(table.T[i]) || !IsUsableCoefficient(table.alfa[i]))
            return false;
    }
    return true;
}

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
    if (!IsUsableEmissivity(emissivity) || !IsUsableHtcTable(table))
        return false;
    const int n = table.count;
    // Without radiation, or without rows to fold it into, the table stays as it is.
    if (emissivity < kMinEmissivity || n == 0)
        return true;

    // Every coefficient below comes from the convective table as it was handed in; the result is
    // built beside it and handed over only when every coefficient is finite.
    const SHtcTable& convective = table;
    const double Ta = convective.ambientTemperature;
    auto combined = [&](double t) {
        return RadiationHtc(t, Ta, emissivity, convective.T.data(), convective.alfa.data(), n);
    };

    const double span = std::fabs(convective.T[n - 1] - convective.T[0]);
    // Rows of 50 °C the span needs (truncated toward zero); more than the table holds is refused.
    const double rows = std::trunc(span / 50.0 - 3.0);
    if (!(rows <= kHtcTableRows))
        return false;
    const int a = static_cast<int>(rows);

    SHtcTable result = convective;
    if (a >= n) {
        result.count = a;
        for (int k = 0; k < a; ++k)
            result.T[k] = 200.0 + 50.0 * k;
    }
    for (int j = 0; j < result.count; ++j) {
        result.alfa[j] = combined(result.T[j]);
        if (!std::isfinite(result.alfa[j]))
            return false;
    }
    table = result;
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
    if (!item->FillArguments(args) || !IsUsableHtcTable(args.Table))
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
