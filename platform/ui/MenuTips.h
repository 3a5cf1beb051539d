#pragma once
// What the status bar says of a menu's greyed items. A menu shows the prompt of the item under the
// mouse only for an item it highlights, and it highlights no disabled one: for such an item the
// menu's owner shows the item's status tip itself (why it is greyed), as a greyed toolbar button
// does, and takes it away where the mouse leaves the item, never over another item's prompt.

#include <functional>
#include <string>

class QMenu;

namespace plat {

// `show` puts a text in the status bar, `shown` answers what it shows now. The tips live as long as
// the menu.
void ShowGreyedItemTips(QMenu& menu, std::function<void(const std::string&)> show,
                        std::function<std::string()> shown);

} // namespace plat
