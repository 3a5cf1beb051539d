/*
 * Supplies the popup menus of the mill and loop structure trees and of their heat-transfer trees.
 * BuildMenus assembles the tables and files them in a map under their menu id. MillTreeMenu builds
 * that map on its first call and afterwards only looks tables up, so callers share one fixed set.
 */
#include "devices/mill/ui/MillTreeMenus.h"

#include <initializer_list>
#include <map>

using plat::MenuItem;

namespace {

// The table holds a single outer popup, and the commands are that popup's children, one level
// down.
plat::MenuTable Menu(unsigned id, std::vector<MenuItem> items)
{
    return {id, {MenuItem::Popup("Popup", std::move(items))}};
}

// An ampersand marks the next letter as the mnemonic key. The loop menu uses N, W, P and B, so its
// second paste entry marks the B of Box.
MenuItem Item(unsigned id, const char* text)
{
    return MenuItem::Command(id, text);
}

// Some command ids appear in more than one menu: ID_NEW_COOLING is offered for a stand group and
// for a stand. A handler therefore cannot tell from the id alone which menu was used.
std::map<unsigned, plat::MenuTable> BuildMenus()
{
    const MenuItem separator = MenuItem::Separator();
    std::map<unsigned, plat::MenuTable> menus;
    // The key is the table's own id. As emplace keeps the first entry when a key occurs twice, a
    // new menu needs an id of its own.
    for (const plat::MenuTable& table : std::initializer_list<plat::MenuTable>{
             Menu(IDR_MILL_MENU,
                  {Item(ID_NEW_STAND_GROUP, "&New Stand Group"), separator, Item(ID_PASTE_STAND_GROUP, "&Paste")}),
             Menu(IDR_STAND_GROUP_MENU,
                  {Item(ID_NEW_STAND, "&New Stand"), Item(ID_NEW_COOLING, "New &Interstand Cooling"), separator,
                   Item(ID_COPY_STAND_GROUP, "&Copy"), Item(ID_PASTE_INTO_STAND_GROUP, "&Paste"),
                   Item(ID_DELETE_STAND_GROUP, "&Delete")}),
             Menu(IDR_STAND_MENU,
                  {Item(ID_NEW_COOLING, "&New Interstand Cooling"), separator, Item(ID_MODIFY_STAND, "Modify"),
                   separator, Item(ID_COPY_STAND, "&Copy"), Item(ID_PASTE_COOLING_AFTER, "&Paste"),
                   Item(ID_DELETE_STAND, "&Delete")}),
             Menu(IDR_MILL_COOLING_MENU,
                  {Item(ID_MODIFY_COOLING, "&Modify"), Item(ID_DELETE_COOLING, "&Delete"),
                   Item(ID_COPY_COOLING, "&Copy")}),
             Menu(IDR_LOOP_MENU,
                  {Item(ID_NEW_STAND_GROUP, "&New Stand Group"), Item(ID_NEW_WATER_BOX, "New &Water Box"), separator,
                   Item(ID_PASTE_STAND_GROUP, "&Paste Stand Group"), Item(ID_PASTE_WATER_BOX, "Paste Water &Box")}),
             Menu(IDR_WATER_BOX_MENU,
                  {Item(ID_NEW_SECTION, "&New Water Box Section"), separator, Item(ID_COPY_WATER_BOX, "&Copy"),
                   Item(ID_PASTE_SECTION, "&Paste"), Item(ID_DELETE_WATER_BOX, "&Delete")}),
             Menu(IDR_SECTION_MENU,
                  {Item(ID_MODIFY_SECTION, "&Modify"), Item(ID_COPY_SECTION, "&Copy"),
                   Item(ID_DELETE_SECTION, "&Delete")}),
             Menu(IDR_LOOP_COOLING_MENU,
                  {Item(ID_MODIFY_COOLING, "&Modify"), Item(ID_COPY_COOLING, "&Copy"),
                   Item(ID_DELETE_COOLING, "&Delete")}),
             Menu(IDR_HTC_MILL_MENU, {Item(ID_HTC_PASTE_ALL_MILL, "Paste to &All")}),
             Menu(IDR_HTC_STAND_GROUP_MENU,
                  {Item(ID_HTC_COPY_STAND_GROUP, "&Copy"), Item(ID_HTC_PASTE_STAND_GROUP, "&Paste"),
                   Item(ID_HTC_PASTE_ALL_STAND_GROUP, "Paste to &All")}),
             Menu(IDR_HTC_STAND_MENU, {Item(ID_HTC_COPY_STAND, "&Copy"), Item(ID_HTC_PASTE_STAND, "&Paste")}),
             Menu(IDR_HTC_COOLING_MENU,
                  {Item(ID_HTC_MODIFY_COOLING, "&Modify"), Item(ID_HTC_COPY_COOLING, "&Copy"),
                   Item(ID_HTC_PASTE_COOLING, "&Paste")}),
             Menu(IDR_HTC_ROLL_GAP_MENU,
                  {Item(ID_HTC_MODIFY_ROLL_GAP, "&Modify"), Item(ID_HTC_COPY_ROLL_GAP, "&Copy"),
                   Item(ID_HTC_PASTE_ROLL_GAP, "&Paste")}),
             Menu(IDR_HTC_ROLLER_MENU,
                  {Item(ID_HTC_MODIFY_ROLLER, "&Modify"), Item(ID_HTC_COPY_ROLLER, "&Copy"),
                   Item(ID_HTC_PASTE_ROLLER, "&Paste")}),
             Menu(IDR_HTC_LOOP_MENU, {Item(ID_HTC_PASTE_ALL_LOOP, "Paste to All")}),
             Menu(IDR_HTC_WATER_BOX_MENU,
                  {Item(ID_HTC_COPY_WATER_BOX, "&Copy"), Item(ID_HTC_PASTE_WATER_BOX, "&Paste"),
                   Item(ID_HTC_PASTE_ALL_WATER_BOX, "Paste to &All")}),
             Menu(IDR_HTC_SECTION_MENU,
                  {Item(ID_HTC_MODIFY_SECTION, "&Modify"), Item(ID_HTC_COPY_SECTION, "&Copy"),
                   Item(ID_HTC_PASTE_SECTION, "&Paste")}),
         })
        menus.emplace(table.id, table);
    return menus;
}

} // namespace

// The reference points to static data, so it stays valid after the call. An unknown id gives an
// empty default table, not an error.
const plat::MenuTable& MillTreeMenu(unsigned id)
{
    // Built once, on the first call; C++ guarantees this even when several threads arrive
    // together.
    static const std::map<unsigned, plat::MenuTable> menus = BuildMenus();
    static const plat::MenuTable none;
    const auto found = menus.find(id);
    return found == menus.end() ? none : found->second;
}
