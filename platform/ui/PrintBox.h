#pragma once
// The printing map of a document window: the window's client area, mapped anisotropically into a
// box of 80 % of the page with margins of 10 %, in the window's proportions, y downwards. No Qt
// Widgets here.

#include <QSize>

namespace plat {

class Mapping;

// Sets the mapping (MM_ANISOTROPIC, window (0, 0) with the client's extent, viewport at 10 % of
// the page with the box's extent). Sizes in device units of the page; an empty client counts as 1
// by 1.
void MapClientIntoPrintBox(Mapping& mapping, QSize page, QSize client);

} // namespace plat
