#include "devices/cooling/ui/CoolingTreeMenus.h"

#include "platform/ui/CommandTables.h"

#include <vector>

namespace {

using plat::MenuItem;
using plat::MenuTable;

MenuTable Menu(unsigned id, std::vector<MenuItem> items)
{
    return MenuTable{id, {MenuItem::Popup("", std::move(items))}};
}

std::vector<MenuTable> BuildMenus()
{
    const auto cmd = MenuItem::Command;
    return {
        // Roller conveyor: structure tree, then heat-transfer tree.
        Menu(355, {cmd(32844, "&New Roller Conveyor section"), cmd(32843, "&Paste")}),
        Menu(357, {cmd(32845, "&Modify"), cmd(32846, "&Copy"), cmd(32847, "&Delete")}),
        Menu(667, {cmd(32912, "&Modify"), cmd(32911, "&Copy"), cmd(32913, "&Paste")}),
        Menu(83, {cmd(32934, "Paste to All")}),
        // Water box: structure tree, then heat-transfer tree.
        Menu(353, {cmd(32836, "&New Water Box Section"), cmd(32842, "&Paste")}),
        Menu(351, {cmd(32837, "&Modify"), cmd(32838, "&Copy"), cmd(32839, "&Delete")}),
        Menu(666, {cmd(32899, "&Modify"), cmd(32898, "&Copy"), cmd(32900, "&Paste")}),
        Menu(915, {cmd(33043, "&Modify")}),
        Menu(679, {cmd(32933, "Paste to All")}),
    };
}

} // namespace

const MenuTable& CoolingTreeMenu(unsigned id)
{
    static const std::vector<MenuTable> menus = BuildMenus();
    static const MenuTable none;
    for (const MenuTable& menu : menus) {
        if (menu.id == id)
            return menu;
    }
    return none;
}
