#pragma once
// The one rule of the correction factors' arrows, shared by the corrections dialog and the
// corrections sheet: the step goes from the number the box shows, held within 0..100, and from the
// value held (1.3 in these cases) where the box shows no number; the arrows' position is the value's
// tenths and never comes from a number out of their range.

namespace testsupport {

struct CorrectionArrowCase {
    const char* typed;
    int arrow; // +1 up, -1 down
    const char* shown;
    double value;
    int position;
};

// Each case starts from a box whose value held is 1.3.
inline constexpr double kCorrectionArrowHeld = 1.3;

inline constexpr CorrectionArrowCase kCorrectionArrowCases[] = {
    {"0.83", 1, "0.93", 0.93, 9},   {"0.83", -1, "0.73", 0.73, 7},
    {"0.3", -1, "0.2", 0.2, 2},     {"1.234", 1, "1.334", 1.334, 13},
    {"99.95", 1, "100", 100, 1000}, {"100", 1, "100", 100, 1000},
    {"0", -1, "0", 0, 0},           {"1e9", 1, "100", 100, 1000},
    {"1e9", -1, "99.9", 99.9, 999}, {"1e10", 1, "100", 100, 1000},
    {"-1e10", -1, "0", 0, 0},       {"-5", 1, "0.1", 0.1, 1},
    {"1e400", 1, "1.4", 1.4, 14}, // no number: the value held steps
    {"abc", 1, "1.4", 1.4, 14},     {"", -1, "1.2", 1.2, 12},
};

} // namespace testsupport
