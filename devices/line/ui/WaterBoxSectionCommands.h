#pragma once
// The water-box section commands that every tree showing a water box shares (the water box's own
// structure tree and the loop's): a new section, a pasted section and a deleted section, each on
// the tree's selection. Sections always stand before the water box's closing roller.

class CDeviceParametersTreeCtrl;
class CLayoutElement;

// The index of the water box's last roller among its children; -1 without one.
int LastRollerIndex(const CLayoutElement& box);

// On a selected water box with a roller: a new section before the roller, then its layout dialog;
// it stays and is selected only when the dialog is confirmed. True when a section was added.
bool NewWaterBoxSection(CDeviceParametersTreeCtrl& tree);
// On a selected water box with a roller and a section on the tree's clipboard: a copy of the
// section before the roller (also into a water box without sections), then selected.
bool PasteWaterBoxSection(CDeviceParametersTreeCtrl& tree);
// On a selected section, after the delete confirmation: the section goes; the child now at its
// place is selected, the one before it when that is the closing roller, the water box when only
// the roller is left. True when the section was deleted.
bool DeleteWaterBoxSection(CDeviceParametersTreeCtrl& tree);
