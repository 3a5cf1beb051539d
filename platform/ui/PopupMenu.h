#pragma once
// Context menus from the menu tables: a popup of a menu table shown at a screen point with some of
// its commands greyed or checked, answering the command chosen (0 for none). Tests set a seam that
// answers instead of showing the menu.

#include "platform/ui/CommandTables.h"

#include <QPoint>

#include <functional>
#include <map>
#include <set>
#include <string>

class QWidget;

namespace plat {

// A context menu to show: the popup of a menu table with the items that are greyed or checked.
struct PopupMenuRequest {
    const MenuItem* popup = nullptr;
    QPoint screenPoint;
    std::set<unsigned> grayed;
    std::set<unsigned> checked;
    // Why a greyed item is greyed: the status bar says it while the mouse rests on the item.
    std::map<unsigned, std::string> reasons;
    // The menu's right edge at the point (else its left edge).
    bool rightAligned = false;
};

// Test seam: while set, menus are not shown; the function answers the command chosen (0 for none).
using PopupMenuSeam = std::function<unsigned(const PopupMenuRequest& request)>;
// Sets the seam and returns the one set before.
PopupMenuSeam SetPopupMenuSeam(PopupMenuSeam seam);

// Shows the request's popup over the owner at the global point (in logical pixels) and returns the
// chosen command, 0 when none was chosen or there is no popup. A greyed item's reason goes to the
// owner as a status tip, which the main window's status bar shows. Menu texts lose their '&' marks
// ("&&" stays one '&').
unsigned TrackPopupMenu(QWidget* owner, const PopupMenuRequest& request, QPoint globalPoint);

} // namespace plat
