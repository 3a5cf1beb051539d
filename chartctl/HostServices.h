#pragma once
// What the library's own copy of the graph panels needs inside a host that is not the program: a
// Copy that makes the control here in the library, with the library's own component services, and
// says which step failed; and message boxes shown as real windows over the host's, captioned with
// the control's name. The module starts them when a host loads it.

#include "graph/ui/ChartControl.h"

// Copy through a control of this library, each failure named by its step.
ChartCopyService InHostCopyService();

// Once, when the host has an application object: the caption and presenter of boxes, the copy
// service, and the component services (with the clipboard's plain copy when the host ends).
void StartChartControlInHost();
