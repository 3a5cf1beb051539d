#pragma once
// What the graph panel's Copy needs of the chart control, the companion component that hosts one
// graph panel as an embeddable chart: its class id, its initialisation interface (it reads the
// graph archive from the caller's buffer during the call) and its data object, which goes on the
// clipboard as an embeddable chart. InitGraphOle and TermGraphOle start and stop the component
// services for whoever copies: the program, or the control's own library in a host.

#include "platform/com/Com.h"
#include "plotvane/ChartControl.h"

#include <functional>
#include <string>

// OleInitialize, remembering success; TermGraphOle, only after a successful start, leaves a plain
// copy of what the control put on the clipboard and stops the services.
void InitGraphOle();
void TermGraphOle();

// The step of the graph panel's Copy that failed.
enum class ChartCopyStep {
    Archive,    // the panel's archive could not be written (memory)
    Create,     // no control: not registered, its library missing, not running
    Initialize, // the control did not read the archive
    Clipboard,  // the clipboard did not take the control's data object
};

// Where the graph panel's Copy gets its chart control and what it says when it fails. By default
// the control is created by its class id from the user's registrations and every failure is
// message 40146, which names the registration. The control's own library, whose panels copy inside
// a host, makes its controls itself and names the step that failed.
struct ChartCopyService {
    // A new control owned by the caller; null when none can be made.
    std::function<QObject*()> createControl;
    std::function<std::string(ChartCopyStep step)> failureText;
};
void SetChartCopyService(ChartCopyService service);
const ChartCopyService& GetChartCopyService();
