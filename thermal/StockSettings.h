#pragma once
// The calculation options that the calculation wizard collects and the stock follows: the point
// along the piece that is followed, the curves recorded over the cross-section (core, average,
// surface and up to three depths), the curve that feeds the metallurgy, the mechanical properties
// that are computed, and the position followed on a roller conveyor.

#include "thermal/MeasuringDevice.h"

#include "platform/core/RuntimeClass.h"

#include <array>

// The followed point along the piece (CStockSettings::Point).
inline constexpr int kStockPointHead = 0;
inline constexpr int kStockPointCenter = 1;
inline constexpr int kStockPointTail = 2;
inline constexpr int kStockPointCustom = 3;

// How the extra depths are given (CStockSettings::DepthMode).
inline constexpr int kDepthRelative = 0; // fraction of the equivalent radius (shown in per cent)
inline constexpr int kDepthAbsolute = 1; // metres below the surface (shown in millimetres)

class CStockSettings : public plat::Object {
public:
    // HEAD, relative depths, surface, core and average on, no extra depth, metallurgy on curve
    // 200, all four properties on, edge of loops.
    CStockSettings() = default;
    CStockSettings(const CStockSettings&) = default;
    CStockSettings& operator=(const CStockSettings&) = default;
    ~CStockSettings() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Extra depth i (0..2) in the unit of DepthMode; an index outside the range is ignored (0).
    void SetDepth(int index, double value);
    double GetDepth(int index) const;
    void SetDepthEnabled(int index, int enabled);
    int IsDepthEnabled(int index) const;

    bool operator==(const CStockSettings& other) const;

    int Point = kStockPointHead;
    int DepthMode = kDepthRelative;
    int SurfaceOn = 1; // curve 300
    int CoreOn = 1;    // curve 100
    int AverageOn = 1; // curve 200
    std::array<int, kExtraDepths> DepthOn{};
    std::array<double, kExtraDepths> Depth{};
    int MetallurgyCurve = static_cast<int>(kCurveAverage); // 100, 200, 300, 400, 401 or 402
    int HvOn = 1;
    int HbOn = 1;
    int TensileOn = 1;
    int YieldOn = 1;
    int LoopPosition = 0; // 0 edge of loops, 1 centre of loops
};
