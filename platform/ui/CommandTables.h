#pragma once
// Menus, accelerators and toolbars as tables of command ids: the main frame builds its menu bar,
// shortcuts and toolbars from them. Captions are the system's own texts ("&New\tCtrl+N": the part
// after the tab is shown as the key); prompts and tool tips come from the string table by id.

#include <string>
#include <vector>

namespace plat {

// A menu entry: a command (id and caption), a popup (caption and entries) or a separator.
struct MenuItem {
    unsigned id = 0;
    std::string text;
    std::vector<MenuItem> items;

    bool IsSeparator() const { return id == 0 && text.empty() && items.empty(); }
    bool IsPopup() const { return !items.empty() || (id == 0 && !text.empty()); }

    static MenuItem Command(unsigned id, std::string text) { return MenuItem{id, std::move(text), {}}; }
    static MenuItem Popup(std::string text, std::vector<MenuItem> items)
    {
        return MenuItem{0, std::move(text), std::move(items)};
    }
    static MenuItem Separator() { return MenuItem{}; }
};

// A menu bar resource: its id and its top-level popups.
struct MenuTable {
    unsigned id = 0;
    std::vector<MenuItem> items;
};

// A key ("Ctrl+N", "Shift+Insert", "Delete", "F6") and the command it sends.
struct Accelerator {
    std::string keys;
    unsigned command = 0;
};

struct AcceleratorTable {
    unsigned id = 0;
    std::vector<Accelerator> entries;
};

// A toolbar resource: its id, the string id of its caption and its buttons (0 is a separator).
struct ToolBarTable {
    unsigned id = 0;
    unsigned captionId = 0;
    std::vector<unsigned> buttons;
};

} // namespace plat
