#include "conditions/ColorGenerator.h"

#include <algorithm>
#include <array>

namespace ConditionSpace {

namespace {

// Handed out first, in this order.
constexpr std::array<COLORREF, 12> kBaseColors{
    0x0000FF, // red
    0x00FF00, // green
    0xFF0000, // blue
    0x00FFFF, // yellow
    0xFFFF00, // cyan
    0xFF00FF, // magenta
    0x8080FF, // light red
    0x80FF80, // light green
    0xFF8080, // light blue
    0x00C0C0, // olive
    0xC0C000, // teal
    0xC000C0, // purple
};

// A cube of the RGB space: a colour lies in it when each component is at least the corner's and
// below the corner's plus the edge.
struct ColorCube {
    int red = 0;
    int green = 0;
    int blue = 0;
    int edge = 256;

    bool Contains(COLORREF colour) const
    {
        const auto inside = [this](int component, int corner) {
            return component >= corner && component < corner + edge;
        };
        return inside(GetRValue(colour), red) && inside(GetGValue(colour), green) &&
               inside(GetBValue(colour), blue);
    }
    bool OnGreyDiagonal() const { return red == green && green == blue; }
    COLORREF Centre() const
    {
        const int half = edge / 2;
        return RGB((red + half) % 256, (green + half) % 256, (blue + half) % 256);
    }
};

int CountInside(const ColorCube& cube, const std::vector<COLORREF>& colours)
{
    return static_cast<int>(
        std::count_if(colours.begin(), colours.end(), [&cube](COLORREF c) { return cube.Contains(c); }));
}

// Descends into ever smaller cubes, each holding fewer used colours than the one it lies in and
// off the grey diagonal, until an empty one is found. Only the whole space can lack such a
// sub-cube (when every off-diagonal half-cube holds 256 or more colours); the search then ends
// there and hands out its centre, a colour that may be in use already.
ColorCube FindEmptyCube(const std::vector<COLORREF>& used)
{
    ColorCube current;
    int best = 256;
    while (best > 0) {
        const int h = current.edge / 2;
        bool chosen = false;
        ColorCube choice;
        for (int offset = 0; offset < 8; ++offset) {
            const ColorCube sub{current.red + ((offset & 4) ? h : 0), current.green + ((offset & 2) ? h : 0),
                                current.blue + ((offset & 1) ? h : 0), h};
            const int count = CountInside(sub, used);
            if (count < best && !sub.OnGreyDiagonal()) {
                best = count;
                choice = sub;
                chosen = true;
            }
        }
        if (!chosen)
            break;
        current = choice;
    }
    return current;
}

} // namespace

const plat::RuntimeClass* CColorGenerator::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CColorGenerator>("CColorGenerator", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CColorGenerator::UseColor(COLORREF colour)
{
    if (Enabled && !IsColorUsed(colour))
        UsedColors.push_back(colour);
}

void CColorGenerator::ReleaseColor(COLORREF colour)
{
    if (!Enabled)
        return;
    const auto found = std::find(UsedColors.begin(), UsedColors.end(), colour);
    if (found != UsedColors.end())
        UsedColors.erase(found);
}

bool CColorGenerator::IsColorUsed(COLORREF colour) const
{
    return Enabled && std::find(UsedColors.begin(), UsedColors.end(), colour) != UsedColors.end();
}

COLORREF CColorGenerator::GetNewColor()
{
    if (!Enabled)
        return 0;
    COLORREF colour = 0;
    const auto freeBase = std::find_if(kBaseColors.begin(), kBaseColors.end(),
                                       [this](COLORREF base) { return !IsColorUsed(base); });
    if (freeBase != kBaseColors.end())
        colour = *freeBase;
    else
        colour = FindEmptyCube(UsedColors).Centre();
    UseColor(colour);
    return colour;
}

} // namespace ConditionSpace
