#pragma once
// Small rules the cooling devices share beyond those of all line devices (DeviceSupport.h): the
// messages whose numbers are filled in and the scaling of a heat-transfer table.

#include <string>

struct SHtcTable;

namespace cooling {

// The string-table text with each "%.2lf" replaced by the next value, two decimals.
std::string FormatBounds(unsigned messageId, double low, double high);

// Multiplies the first count coefficients of the table by the factor.
void ScaleCoefficients(SHtcTable& table, double factor);

} // namespace cooling
