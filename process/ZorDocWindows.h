#pragma once
// What a process document asks of the windows around it: the main frame's combo boxes, docking bars
// and process state, its process view, the result windows by graph id, the cascade and the wait
// cursor. The document knows none of their classes; the application shell installs one object that
// answers (SetZorDocWindows). Without one every request does nothing, so a process works headless.

#include "platform/ui/FrameIndicators.h"

#include <string>
#include <string_view>

class CZorDoc;

// The run-time class names of the views of result windows.
inline constexpr std::string_view kResultViewClasses[] = {"CGraphView",     "CZorGraphViewBase",
                                                          "COutputTabView", "CZorCrossSectionTableView",
                                                          "CMetalView",     "CReportView"};

namespace plat {
class View;
}

class IZorDocWindows {
public:
    virtual ~IZorDocWindows() = default;

    // Main frame. The combo boxes and bars default to the main frame's FrameIndicators.
    virtual plat::ComboBoxRef GetTechnologyCombo();
    virtual plat::ComboBoxRef GetHeatTransferCombo();
    // Shows the docking bars of the mask's bits (129: no process, 711: a process) and hides the rest.
    virtual void ShowControlBars(int mask);
    // Brings the main frame's state of the process up to date (toolbars, status panes, commands).
    virtual void RefreshProcessState(CZorDoc& doc) {}
    // The main window's cascade command (57650).
    virtual void CascadeWindows() {}
    // The cascade after a command opened or showed one window, the active one: whatever the cascade
    // does with the others, that window stays active and in front.
    virtual void CascadeUnderActiveWindow() { CascadeWindows(); }
    virtual void SetWaitCursor(bool on) {}
    // The main window's status bar shows the message until the next one (none: it is cleared).
    virtual void ShowStatusMessage(const std::string& text) {}

    // The document's process view: redraw it (at once, or when the event loop gets to it), and
    // activate its frame and bring it to the front.
    virtual void RedrawLayoutView(CZorDoc& doc, bool immediately) {}
    virtual void ActivateLayoutView(CZorDoc& doc) {}

    // Result windows: close every result window of every document (graph, table, metallurgy and
    // report windows and the post-processing frames), open the window of a graph id for the
    // document (false when it cannot be made), find the document's open result view of a graph id,
    // and the active view of the main window's active frame.
    virtual void CloseAllResultWindows(CZorDoc& doc) {}
    virtual bool OpenResultWindow(CZorDoc& doc, unsigned graphId) { return false; }
    virtual plat::View* FindResultViewById(CZorDoc& doc, unsigned graphId) { return nullptr; }
    virtual plat::View* GetActiveView() { return nullptr; }
};

// The object the documents ask, not owned; null: nobody answers.
IZorDocWindows* GetZorDocWindows();
void SetZorDocWindows(IZorDocWindows* windows);
