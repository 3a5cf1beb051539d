#pragma once
// Small rules the cooling devices share: the diameter of a round bar of a cross-section, the
// messages whose numbers are filled in, the settings of the program, the layout root above a
// device, and the recording of a device's measuring points at the end of its step.

#include <string>

class CLayoutElement;
class CStock;
class CZorSettings;
struct SHtcTable;

namespace cooling {

// Result of a device's calculation step.
inline constexpr int kStepOk = 0;
inline constexpr int kStepFailed = 1;

// 2·sqrt(A/π) with π as the system writes it, m; 0 for an area not above 0.
double BarDiameter(double area);

// The string-table text with each "%.2lf" replaced by the next value, two decimals.
std::string FormatBounds(unsigned messageId, double low, double high);

// The layout root above the element (the element itself when it is one); null outside a layout.
CLayoutElement* FindLayoutRoot(const CLayoutElement& element);

// Multiplies the first count coefficients of the table by the factor.
void ScaleCoefficients(SHtcTable& table, double factor);

// Every measuring point of the device's current technology records the piece's state.
void RecordPoints(CLayoutElement& device, CStock& stock);

} // namespace cooling
