#pragma once
// The chains of label borders: a fixed border may follow a border of another label (its anchor),
// and a free border follows the opposite border and the label's content. A chain that comes back
// to where it started would make the label's position ask for itself without end; streams with
// such chains are refused and dragging ties none.

#include <vector>

class CLabel;

// Whether the borders of the labels make a loop. Anchors to labels outside the list are not followed.
bool AnchorsFormCycle(const std::vector<CLabel*>& labels);
// Whether fixing `border` of `label` to `side` of `anchor` would make a loop.
bool AnchorWouldLoop(const std::vector<CLabel*>& labels, CLabel* label, int border, CLabel* anchor, int side);
