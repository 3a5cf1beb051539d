#pragma once
// GraphDatatag: the graph block of one result, a flat record of captions, flags, curve arrays and
// ids that the process document fills after a calculation and a graph view copies to draw from.
// The fields keep the order and count of the stored block; the constants name the slots that the
// document writes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GraphDatatag {
    // Slots of the strings.
    static constexpr int kXCaption = 0;
    static constexpr int kYCaption = 2; // the left quantity; the left units (3) stay empty
    static constexpr int kCurve1Name = 6;
    // Slots of the flags.
    static constexpr int kCurveLayout = 0;   // the graph runs over time or distance
    static constexpr int kCurve8Visible = 1; //
    static constexpr int kPassLayout = 7;    // the graph runs over the passes (right temperature axis)
    // Slots after the arrays.
    static constexpr int kAfterArraysFlag = 0;
    static constexpr int kGraphId = 1;
    static constexpr int kCurve2LegendId = 2;
    static constexpr int kCurve3LegendId = 3;
    static constexpr int kCurve4LegendId = 4;

    static constexpr int kCurveCount = 8;

    std::array<std::string, 8> strings;
    std::array<int32_t, 13> flags{};
    // x and y of curves 1 to 8: arrays 2k and 2k + 1 for curve k + 1.
    std::array<std::vector<double>, 16> arrays;
    std::array<int32_t, 5> ids{};
    std::string title;
    std::string legend;

    // The visibility flag of curve 1 … 8 (1-based): flags 4 to 7 and 10 to 12 for curves 1 to 7,
    // flag 2 for curve 8 (1-based slots).
    static int VisibilitySlot(int curve);
    int32_t& Visible(int curve) { return flags[static_cast<std::size_t>(VisibilitySlot(curve))]; }
    int32_t IsVisible(int curve) const { return flags[static_cast<std::size_t>(VisibilitySlot(curve))]; }
    std::vector<double>& X(int curve) { return arrays[static_cast<std::size_t>(2 * (curve - 1))]; }
    std::vector<double>& Y(int curve) { return arrays[static_cast<std::size_t>(2 * (curve - 1) + 1)]; }
    const std::vector<double>& X(int curve) const
    {
        return arrays[static_cast<std::size_t>(2 * (curve - 1))];
    }
    const std::vector<double>& Y(int curve) const
    {
        return arrays[static_cast<std::size_t>(2 * (curve - 1) + 1)];
    }
    int32_t GetGraphId() const { return ids[kGraphId]; }

    // Copies the strings, flags and ids, the arrays of curve 1 and those of every other curve whose
    // visibility flag is set; the arrays of hidden curves become empty.
    void CopyVisibleTo(GraphDatatag& target) const;
};
