#pragma once
// The system colours that the system's drawing asks for by index (window background, selection
// highlight, tip background). They are fixed to the platform's standard scheme, so that what is
// drawn does not change with the desktop theme: printouts, exported images and tests stay alike.

#include "platform/core/PlatformTypes.h"

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

namespace plat {

// The colour of a COLOR_ index; black for an index without one.
COLORREF GetSysColor(int index);

} // namespace plat
