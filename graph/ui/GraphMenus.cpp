/*
 * Builds the context menus of the plot panel, its legend and the labels as constant tables and
 * hands them out by resource id. Four builder functions each describe one menu, and GraphMenuTable
 * keeps the results for the life of the program. SharedMenu::Popup is the way from a menu object
 * to its popup: it checks that the menu counts as loaded, looks up the table by its id and returns
 * the table's first item. So each table wraps its commands in one outer popup, which has to stay
 * the first entry.
 */
#include "graph/ui/GraphMenus.h"

using plat::MenuItem;

namespace {

// The command numbers are written out here, while the panel's header names many of them as
// constants (40100 is ID_GRAPH_ZOOM_IN, 40147 is ID_GRAPH_LABELS). A number changed in one place
// must be changed in the other, or the menu item no longer matches its command.
plat::MenuTable GraphMenu()
{
    return {IDR_GRAPH_MENU,
            {MenuItem::Popup("2D-Graph", {
                                             MenuItem::Command(40100, "Zoom in"),
                                             MenuItem::Command(40101, "Zoom out"),
                                             MenuItem::Command(40102, "Restore size"),
                                             MenuItem::Separator(),
                                             MenuItem::Command(40105, "Legend"),
                                             MenuItem::Command(40147, "Labels"),
                                             MenuItem::Separator(),
                                             MenuItem::Command(40106, "Copy"),
                                             MenuItem::Command(40001, "Copy as metafile"),
                                             MenuItem::Command(40107, "Export..."),
                                             MenuItem::Command(40108, "Import..."),
                                             MenuItem::Separator(),
                                             MenuItem::Command(40109, "Export to Excel..."),
                                             MenuItem::Popup("Export",
                                                             {
                                                                 MenuItem::Command(40003, "Export to bmp"),
                                                                 MenuItem::Command(40005, "Export to jpeg"),
                                                                 MenuItem::Command(40007, "Export to gif"),
                                                                 MenuItem::Command(40009, "Export to png"),
                                                             }),
                                             MenuItem::Separator(),
                                             MenuItem::Command(40103, "Font..."),
                                             MenuItem::Command(40104, "Axes layout..."),
                                             MenuItem::Command(40110, "X-Axis..."),
                                             MenuItem::Command(40111, "Y-Axes..."),
                                             MenuItem::Command(40112, "Grid..."),
                                             MenuItem::Command(40113, "Titles..."),
                                             MenuItem::Separator(),
                                             MenuItem::Command(40114, "Properties..."),
                                             MenuItem::Separator(),
                                             MenuItem::Command(57609, "Print preview..."),
                                             MenuItem::Command(57607, "Print..."),
                                         })}};
}

// A subset of the full graph menu: the six layout commands, with the same numbers and texts as
// there. Zooming, copying, export, printing and "Properties..." are left out. A change to one of
// these six items belongs in both tables.
plat::MenuTable EmptyGraphMenu()
{
    return {IDR_EMPTY_GRAPH_MENU,
            {MenuItem::Popup("2D-Graph", {
                                             MenuItem::Command(40103, "Font..."),
                                             MenuItem::Command(40104, "Axes layout..."),
                                             MenuItem::Command(40110, "X-Axis..."),
                                             MenuItem::Command(40111, "Y-Axes..."),
                                             MenuItem::Command(40112, "Grid..."),
                                             MenuItem::Command(40113, "Titles..."),
                                         })}};
}

// Font and Properties reuse the graph menu's 40103 and 40114, so the number alone doesn't tell
// whether the plot or the legend is meant. The ampersand marks the access key of an item.
plat::MenuTable LegendMenu()
{
    return {IDR_LEGEND_MENU,
            {MenuItem::Popup("2D-Legend", {
                                              MenuItem::Command(40103, "&Font..."),
                                              MenuItem::Command(40115, "&Replace..."),
                                              MenuItem::Command(40116, "Add &prefix..."),
                                              MenuItem::Command(40117, "Add &suffix..."),
                                              MenuItem::Command(40114, "&Properties..."),
                                              MenuItem::Command(40004, "&Hide"),
                                          })}};
}

// Numbers overlap with other menus here too: 40003 is "Auto height" in this table but "Export to
// bmp" in the graph menu, and 40004 hides from both this menu and the legend's. A command has to
// be read together with the menu it came from.
plat::MenuTable LabelMenu()
{
    return {
        IDR_LABEL_MENU,
        {MenuItem::Popup("Label", {
                                      MenuItem::Popup("&Size", {MenuItem::Command(40002, "Auto &width"),
                                                                MenuItem::Command(40003, "Auto &height")}),
                                      MenuItem::Separator(),
                                      MenuItem::Command(40004, "&Hide"),
                                  })}};
}

} // namespace

const plat::MenuTable& GraphMenuTable(unsigned id)
{
    // The first call builds the tables, whichever id is asked for; later calls only choose among
    // them. Being static, they can be returned by reference without a copy.
    static const plat::MenuTable graph = GraphMenu();
    static const plat::MenuTable empty = EmptyGraphMenu();
    static const plat::MenuTable legend = LegendMenu();
    static const plat::MenuTable label = LabelMenu();
    static const plat::MenuTable none;
    switch (id) {
    case IDR_GRAPH_MENU:
        return graph;
    case IDR_EMPTY_GRAPH_MENU:
        return empty;
    case IDR_LEGEND_MENU:
        return legend;
    case IDR_LABEL_MENU:
        return label;
    // An unknown id gives the table without items instead of an error, which Popup turns into
    // null.
    default:
        return none;
    }
}

// Null means that the menu isn't loaded or its id has no table, so callers must check. The pointer
// leads into the shared static table: the caller doesn't own it, and it outlives this object.
const plat::MenuItem* SharedMenu::Popup() const
{
    if (!IsLoaded())
        return nullptr;
    const plat::MenuTable& table = GraphMenuTable(m_id);
    return table.items.empty() ? nullptr : &table.items.front();
}
