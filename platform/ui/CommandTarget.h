#pragma once
// Numeric commands and their update-UI state. The application, documents and window objects are
// command targets, each with its own map of handlers. A target's OnCmdMsg offers a command to its
// own map and to the targets behind it (a view: itself, then its document; a child frame: its active
// view, then itself; the main frame: the active child frame, then itself, then the application), so
// the first target in that chain that has a handler runs it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace plat {

// What a target is asked: run the command, fill in its update-UI state, or only say whether it has
// a handler for it.
enum class CmdCode { Command, UpdateUI, Probe };

// The state a command shows (enabled, check mark, text) while its update handlers run. A handler
// that leaves the decision to the targets behind it calls ContinueRouting. When the update is for a
// menu item about to be shown, Menu() and Action() name it (a recent-file list replaces its
// placeholder item there). A status text replaces the command's prompt in the status bar, so that
// a disabled command can say why it is disabled.
class CmdUI {
public:
    explicit CmdUI(unsigned id = 0) : m_id(id) {}

    unsigned Id() const { return m_id; }
    void Enable(bool enable = true);
    // Enables the command, or disables it with the text of the string id as its status text: a
    // greyed command says why it is greyed.
    void Enable(bool enable, unsigned reasonId);
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1);
    void SetText(const std::string& text);
    void SetStatusText(const std::string& text);
    void ContinueRouting() { m_continueRouting = true; }

    bool IsEnabled() const { return m_enabled; }
    bool EnableChanged() const { return m_enableChanged; }
    int GetCheck() const { return m_check; }
    bool CheckChanged() const { return m_checkChanged; }
    const std::optional<std::string>& Text() const { return m_text; }
    const std::optional<std::string>& StatusText() const { return m_statusText; }
    bool IsRoutingContinued() const { return m_continueRouting; }
    void ResetRouting() { m_continueRouting = false; }

    QMenu* Menu() const { return m_menu; }
    QAction* Action() const { return m_action; }
    void SetMenuItem(QMenu* menu, QAction* action)
    {
        m_menu = menu;
        m_action = action;
    }

private:
    unsigned m_id;
    bool m_enabled = true;
    bool m_enableChanged = false;
    int m_check = 0;
    bool m_checkChanged = false;
    std::optional<std::string> m_text;
    std::optional<std::string> m_statusText;
    bool m_continueRouting = false;
    QMenu* m_menu = nullptr;
    QAction* m_action = nullptr;
};

class CommandTarget {
public:
    CommandTarget() = default;
    virtual ~CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // Offers the command to this target and to the targets it routes to; true when one of them
    // handled it (Command: a handler ran; UpdateUI: an update handler decided; Probe: a handler
    // exists). The base offers it to the own map only.
    virtual bool OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui);

    // The message map. Handlers are tried in the order they were added.
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned id)> handler);
    // An extended handler answers whether it handled the command; false lets routing go on.
    void OnCommandEx(unsigned first, unsigned last, std::function<bool(unsigned id)> handler);
    void OnUpdateCommandUI(unsigned id, std::function<void(CmdUI&)> handler);
    void OnUpdateCommandUIRange(unsigned first, unsigned last, std::function<void(CmdUI&)> handler);

protected:
    // The own map alone.
    bool DispatchCmdMsg(unsigned id, CmdCode code, CmdUI* ui);

private:
    struct CommandEntry {
        unsigned first;
        unsigned last;
        std::function<bool(unsigned)> handler;
    };
    struct UpdateEntry {
        unsigned first;
        unsigned last;
        std::function<void(CmdUI&)> handler;
    };
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

// Runs the command through the target's routing; false when no target handled it.
bool RouteCommand(CommandTarget& target, unsigned id);

// Fills the command's update-UI state through the target's routing. The first update handler in the
// chain decides; without one, and when disableIfNoHandler is set, the command is enabled exactly when
// some target in the chain has a handler for it.
void RouteUpdateUI(CommandTarget& target, CmdUI& ui, bool disableIfNoHandler = true);

} // namespace plat
