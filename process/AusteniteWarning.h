#pragma once
// The graph of the warning that the austenite started to transform between two rolling passes: the
// transformation diagram of the steel as the metallurgy bridge drew it, with the rolling temperature
// curve of that interval, on a logarithmic time axis, titled with the warning and its line naming
// the mill, the pass and the depth. The warning's dialog shows this graph; building it needs no
// window.

#include "graph/Points.h"
#include "platform/core/PlatformTypes.h"

#include <string>

class C2DGraphSet;
class CMetal;
struct KAVRIN_STRUCT;

// The warning's fixed line that says why it matters (the dialog's text, and the message box's that
// stands in for the dialog).
inline constexpr const char* kAusteniteWarningReason =
    "Varosk requires all passes in austenitic phase! False results could be reached!";

// Colour of a diagram curve of the bridge by its id: 500 red, 501 magenta, 502 and 503 green,
// 504 and 505 blue, 506 and 507 RGB(158, 80, 80), any other black.
COLORREF GetAusteniteWarningCurveColor(unsigned curveId);
// The string id of a diagram curve's name (500 "Ferrite" ... 507 "Ac3"); 0 for any other id.
unsigned GetDiagramCurveNameId(unsigned curveId);
// The upper end of the temperature axis: the next hundred above the highest of Ac1, Ac3 and the
// curve's first temperature plus 50, plus 100 (Ac3 870 gives 1000).
double AusteniteWarningTemperatureMax(const KAVRIN_STRUCT& record, const C2DPointArray& curve);

// Builds the graph into the set, which must hold no subsets: one subset with every diagram curve of
// the bridge that has points (the points stay the bridge's, which must outlive the set), then the
// rolling curve (a copy whose first point is moved off time 0 so that the logarithmic axis can
// show it). The set takes the title 325 and the message as subtitle.
void BuildAusteniteWarningGraph(C2DGraphSet& set, const KAVRIN_STRUCT& record, const CMetal& metal,
                                const C2DPointArray& curve, const std::string& message);
