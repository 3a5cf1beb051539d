#pragma once
// What the thermal steps of the line devices share beyond the stock's own services.

class CLayoutElement;
class CStock;

// What a device editor answers when it does not apply (no dialog of its own, no layout, a device
// in a switched-off branch).
inline constexpr int kEditNotApplicable = 2;

// Records the measuring points of the element's current technology into the stock's measuring
// device; every device's thermal step ends with it.
void RecordDeviceMeasuringPoints(const CLayoutElement& element, CStock& stock);
