#pragma once
// The program's main window: eight toolbars grouped by task (process, layout, devices, computation,
// technology, heat transfer), a status bar whose four information panes show the material, slab,
// layout and mill type of the open process, and the program-wide commands. Documents set its bars,
// panes and combo boxes through plat::FrameIndicators. No Qt Widgets here.

#include "platform/ui/FrameIndicators.h"
#include "platform/ui/MainFrame.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class CToolBarEx;
class CToolBarWindow;
class CZorApp;

namespace plat {
class Document;
}

class CMainFrame : public plat::MainFrame, public plat::FrameIndicators {
public:
    CMainFrame();
    ~CMainFrame() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The toolbars, the status bar and the splash.
    bool OnCreate() override;

    // Bars and panes -------------------------------------------------------------------------------
    // Shows the bars of the mask's bits (see AppIds.h) and hides the others.
    void ShowControlBars(int mask) override;
    // The bars keep to their rows where the window is wide enough; one that does not fit goes on
    // a row of its own below (the window's width changes and shown bars call this).
    void WrapToolBars();
    void OnSize(int cx, int cy) override;
    // Greys (hide) or shows normally the panes of the bits 8, 2, 4, 1 (panes 4, 2, 3, 1), keeping
    // the mask in force before as the previous mask.
    void HideStatusPanes(int mask) override;
    void ShowStatusPanes(int mask) override;
    void EnableStatusPane(int pane, bool grey);
    int GetPaneMask() const { return m_paneMask; }
    int GetPreviousPaneMask() const { return m_previousPaneMask; }
    void SetStatusMaterialName(const std::string& name) override;
    void SetStatusMaterialGroup(const std::string& group) override;
    void SetStatusMaterialType(const std::string& type) override;
    void SetStatusSlabId(const std::string& id) override;
    // Pane 3: the name without ".lay" (any case) and then without "_WIRE" or "_BAR"; empty for
    // type -1 or the name "None" (any case). Pane 4: "WIRE ROD", "BAR" or empty.
    void SetLayoutStatus(const std::string& name, int millType) override;
    plat::ComboBoxRef GetTechnologyCombo() override;
    plat::ComboBoxRef GetHeatTransferCombo() override;
    void ShowMessage(const std::string& text) override { SetMessageText(text); }

    CToolBarEx* GetToolBarEx(unsigned id) const;

    // The first open document of the kind (a run-time class name, bases included), or null.
    plat::Document* FindDocument(std::string_view className) const;

    // Title: the framework's, then without a trailing "_WIRE" or "_BAR" while a document window
    // that is not maximised is active.
    void OnUpdateFrameTitle(bool addToTitle) override;
    // With no document window left the frame shows the bars and panes of no document.
    void OnActiveChildChanged(plat::ChildFrame* child) override;
    // Report commands are disabled while the report template is missing, and say so.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

    // Commands -------------------------------------------------------------------------------------
    // A new process: the layout page (again while the layout cannot become a process), a new
    // process document named by the page, set up from the layout. A set-up that fails closes the
    // new document alone, with a message.
    void OnNewProcess();
    // Open a process with the open dialog in the processes folder.
    void OnOpenProcess();
    // Opens the process file in place of the open process; `agreed` runs once the documents it
    // replaces agreed, right before they close (CZorApp::OpenDocumentFile).
    void OpenProcessFile(const std::string& path, const std::function<void()>& agreed = {});
    // Activates the layout window, or opens an empty layout.
    void OnLayoutManager();
    // Open a layout with the open dialog in the layouts folder (for the layout view's command).
    void OpenMillLayout();
    // Replaces the open layout by the file when it agrees to close; nothing without one. `agreed`
    // runs once it agreed, right before it closes.
    void OpenLayoutFile(const std::string& path, const std::function<void()>& agreed = {});
    // Deletes the open layout's file after asking, and closes its window.
    void DeleteActiveLayout();
    // Ends a pick mode of the process view. The process view answers the command itself, before
    // the frame, when it is the active view; the frame's own handler has nothing to do.
    void OnCancelPickMode() {}
    // A choice in the technology / heat-transfer list selects that technology / set of the open
    // process; nothing without one.
    void OnTechnologySelected();
    // The slab and material databases: the open process's own command when there is one, else the
    // database on its own (no export).
    void OnDatabase(unsigned command);
    // The process material's page with the classes of the calculation mode (the layout's request).
    void OnModifySlabMaterial();
    void OnHeatTransferSelected();

protected:
    // Sets the new process up from the layout file (the process document's set-up); false when it
    // cannot be set up. The shell has no process document of its own: false.
    virtual bool InitNewProcess(plat::Document* doc, const std::string& layoutPath,
                                const std::string& layoutName);

private:
    void CreateToolBars();
    void DockToolBars();
    void RebuildMaterialPane();
    // The pane's text; the pane grows to show it whole (its tool tip holds it too).
    void SetFittedPaneText(int pane, const std::string& text);
    // The material and slab panes back to their captions; with them the layout panes empty (no
    // process).
    void ResetMaterialPanes();
    void ResetProcessPanes();
    CZorApp* App() const;

    std::map<unsigned, CToolBarEx*> m_bars;
    CToolBarWindow* m_technologyBar = nullptr;
    CToolBarWindow* m_heatTransferBar = nullptr;
    std::string m_materialName;
    std::string m_materialGroup;
    std::string m_materialType;
    std::string m_slabId;
    int m_paneMask = 0;
    int m_previousPaneMask = 0;
};
