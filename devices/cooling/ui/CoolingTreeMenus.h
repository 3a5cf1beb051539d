#pragma once
// The context menus of the roller-conveyor and water-box trees, by menu id. Item n of a menu is
// enabled by bit n of the mask the tree shows it with.

namespace plat {
struct MenuTable;
} // namespace plat

// The menu table with the id (one popup); an empty table for an id that is not one of them.
const plat::MenuTable& CoolingTreeMenu(unsigned id);
