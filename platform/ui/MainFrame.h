#pragma once
// The main window of the MDI program: a menu bar that follows the template of the active document
// window, accelerators, toolbars and a status bar built from command tables, the client area that
// holds the document windows, and the command routing from menus, buttons and keys to the active
// view, its document, its frame, the main frame and the application. No Qt Widgets in this header;
// the program's main frame reaches the widgets through GetMainWindow and GetToolBar.

#include "platform/ui/CommandTables.h"
#include "platform/ui/Frame.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace plat {

class ChildFrame;

class MainFrame : public FrameWnd {
public:
    MainFrame();
    ~MainFrame() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Tables the frame may show; add them before LoadFrame.
    void AddMenuTable(MenuTable table);
    void AddAcceleratorTable(AcceleratorTable table);

    // Creates the window: the title is string `resourceId`, the menu bar and accelerators are the
    // tables of that id (those of the active document window's template take their place while it
    // is active); then OnCreate, whose false makes the frame fail (the window is destroyed).
    bool LoadFrame(unsigned resourceId);
    virtual bool OnCreate();
    unsigned GetResourceId() const { return m_resourceId; }
    QMainWindow* GetMainWindow() const;
    // The id of the menu table on the menu bar now (0 when none).
    unsigned GetActiveMenuId() const { return m_activeMenuId; }
    unsigned GetActiveAcceleratorId() const { return m_activeAccelId; }

    // The document windows of the client area (frames opened unseen are none of them and are
    // never activated).
    ChildFrame* MDIGetActive() const;
    void MDIActivate(ChildFrame* frame);
    // Activates the window in front of the others and leaves theirs as they are: over a maximised
    // window it fills the area too, and the maximised ones stay so behind it (the area's own
    // activation restores them, and they would come back too small for what they show when it
    // closes).
    void MDIActivateInFront(ChildFrame* frame);
    std::vector<ChildFrame*> GetChildFrames() const;
    void MDICascade();
    void MDITile();
    // The next window (Ctrl+F6, Ctrl+Tab) is the one behind the active window, which goes to the
    // back; the previous one (with Shift) is the one at the back.
    void MDINext();
    void MDIPrev();
    QWidget* GetMDIClient() const;

    // The Windows menu's list of the shown document windows, in the order they were opened: a menu
    // table's item of command kWindowListFirst holds its place. The first nine windows are listed
    // ("&1 title", the title as it is, the active one checked; an active window beyond the ninth
    // takes the ninth entry); with more, "More Windows..." (kMoreWindows) follows and opens the list
    // of every window (MDISelectWindow).
    static constexpr unsigned kWindowListFirst = 0xFF00;
    static constexpr int kWindowListSize = 9;
    static constexpr unsigned kMoreWindows = kWindowListFirst + kWindowListSize;
    // The list of every shown document window (dialog kMoreWindows, its list control
    // kWindowSelectList, the active window selected): OK or a double click activates the chosen one.
    static constexpr unsigned kWindowSelectList = 100;
    void MDISelectWindow();

    // Routing: the active document window (view, document, child frame), the main frame's own map,
    // then the application.
    bool OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui) override;
    // A command as menus, buttons and keys send it: nothing happens when its update-UI state is
    // disabled, else it is routed; true when a target handled it.
    bool RunCommand(unsigned id);
    // The routed update-UI state of a command (disabled when no target handles it).
    bool IsCommandEnabled(unsigned id);
    // Brings the toolbar buttons and accelerators up to date with the routed update-UI states. The
    // frame does this after every command, on activation changes and after input.
    void UpdateCommandUI();

    // Toolbars from tables: icons by command id, tool tips and status prompts from the string
    // table, the caption from the table's string. A bit of ShowControlBars' mask may be given.
    QToolBar* CreateToolBar(const ToolBarTable& table, int maskBit = -1);
    QToolBar* GetToolBar(unsigned id) const;
    // Shows the bars whose bit is set in the mask and hides the others.
    void ShowControlBars(unsigned mask);

    // Status bar: pane 0 shows prompts and messages and stretches; panes 1.. have the widths given.
    // A message gets the room it needs first, up to half the bar; the panes give way to it, and each
    // pane's tool tip gives its whole text.
    void CreateStatusBar(const std::vector<int>& paneWidths);
    int GetPaneCount() const;
    void SetPaneText(int pane, const std::string& text);
    std::string GetPaneText(int pane) const;
    // The width pane 1.. asks for; where the status bar is narrower than its panes they give way,
    // and their text shows what fits of it (GetShownPaneText) with a mark where it is cut.
    void SetPaneWidth(int pane, int width);
    // The width pane 1.. needs to show the text whole in its font.
    int GetPaneWidthFor(int pane, const std::string& text) const;
    std::string GetShownPaneText(int pane) const;
    // A pane that is not enabled is shown greyed.
    void SetPaneEnabled(int pane, bool enabled);
    bool IsPaneEnabled(int pane) const;
    void SetMessageText(const std::string& text);
    std::string GetMessageText() const;

    // Title: string resourceId, and " - " with the active document's title when addToTitle and the
    // active document window is not maximised.
    void OnUpdateFrameTitle(bool addToTitle) override;
    void UpdateFrameTitleForDocument(const std::string& documentName);

    // Closing the main window: every document may ask to save (Cancel keeps the program open),
    // then all documents are closed and the window closes.
    void OnClose() override;
    // Files dropped on the window; the base opens each through the application.
    virtual void OnDropFiles(const std::vector<std::string>& paths);
    void DragAcceptFiles(bool accept = true);

    // Called when another document window becomes active (or none): the menu bar and the
    // accelerators follow its template, the titles are updated. Every key a menu item of the menu
    // bar shows after a tab ("&Open\tCtrl+O") runs that item's command from wherever the focus is
    // in the main window, where the accelerators in force do not give the key a command.
    virtual void OnActiveChildChanged(ChildFrame* child);

protected:
    void HandleCloseRequest() override;

private:
    friend class ChildFrame;
    struct Impl;
    // The window of the active document window, else the area's active one.
    QMdiSubWindow* ActiveSubWindow() const;
    void ShowMenuTable(unsigned menuId);
    void EnableMenuKeys();
    void UpdateWindowList(CmdUI& ui);
    void UpdateActionState(QAction* action, unsigned id, QMenu* menu);
    void ScheduleUpdateCommandUI();
    void ChildFrameGone(ChildFrame* child);
    // A frame made unseen stays out of the client area; the frame still destroys it with its own.
    void AddUnseenFrame(ChildFrame* child);
    void DestroyMainWindow();
    void ActiveChildFromArea();
    ChildFrame* ChildOf(QWidget* window) const;

    unsigned m_resourceId = 0;
    unsigned m_activeMenuId = 0;
    unsigned m_activeAccelId = 0;
    ChildFrame* m_activeChild = nullptr;
    bool m_destroying = false;
    bool m_closeAccepted = false;
    std::unique_ptr<Impl> m_impl;
};

// Sends a command as a menu item does: through the application's main frame, or straight to the
// application when there is none. True when a target handled it.
bool SendCommand(unsigned id);

// An entry of a list that a menu shows in place of one of its items (the recent files, the
// windows): its text as the menu shows it, its id, what choosing it does, and what the status bar
// says of it (none: nothing).
struct MenuListEntry {
    std::string text;
    std::string statusTip;
    unsigned id = 0;
    bool enabled = true;
    bool visible = true;
    bool checkable = false;
    bool checked = false;
    std::function<void()> run;
};
// Puts the entries where the menu shows the list now: its entries of ids first..last so far (or
// the placeholder item of that range) go, and the new ones take their place, in order.
void ReplaceMenuList(QMenu& menu, unsigned first, unsigned last, const std::vector<MenuListEntry>& entries);

} // namespace plat
