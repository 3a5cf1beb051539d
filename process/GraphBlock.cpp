/*
 * Maps curves to their visibility flags and copies a block without the data of hidden curves.
 */
#include "process/GraphBlock.h"

int GraphDatatag::VisibilitySlot(int curve)
{
    if (curve == kCurveCount)
        return kCurve8Visible;
    // Curves 1 to 4 take slots 3 to 6, curves 5 to 7 slots 9 to 11, stepping over kPassLayout at
    // 7.
    return curve <= 4 ? curve + 2 : curve + 4;
}

void GraphDatatag::CopyVisibleTo(GraphDatatag& target) const
{
    target.strings = strings;
    target.flags = flags;
    target.ids = ids;
    target.title = title;
    target.legend = legend;
    for (int curve = 1; curve <= kCurveCount; ++curve) {
        const bool copied = curve == 1 || IsVisible(curve);
        target.X(curve) = copied ? X(curve) : std::vector<double>();
        target.Y(curve) = copied ? Y(curve) : std::vector<double>();
    }
}
