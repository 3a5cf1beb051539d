#include "platform/ui/PrintBox.h"

#include "platform/core/Mapping.h"

#include <algorithm>

namespace plat {

void MapClientIntoPrintBox(Mapping& mapping, QSize page, QSize client)
{
    const int cw = std::max(client.width(), 1);
    const int ch = std::max(client.height(), 1);
    int w = static_cast<int>(0.8 * page.width());
    int h = static_cast<int>(static_cast<double>(w) * ch / cw);
    if (static_cast<int>(0.8 * page.height()) < h) {
        h = static_cast<int>(0.8 * page.height());
        w = static_cast<int>(static_cast<double>(h) * cw / ch);
    }
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowOrg(0, 0);
    mapping.SetWindowExt(cw, ch);
    mapping.SetViewportOrg(static_cast<int>(0.1 * page.width()), static_cast<int>(0.1 * page.height()));
    mapping.SetViewportExt(std::max(w, 1), std::max(h, 1));
}

} // namespace plat
