#pragma once
// Conversions of older layouts: heat-transfer groups of water boxes, water-box sections and roll
// gaps stored in an older arrangement are brought into line with the devices' standard heat-transfer
// files, and water boxes that still end with a plain roller table get their water-box roller.

#include "model/ElementKind.h"

#include <string>

class CLayoutElement;

// For the element and its subtree, every group of every element of the class converts itself from
// the file folder + heat-transfer name + suffix. False at a missing group or a failed conversion.
bool ConvertHtcGroupsOfClass(CLayoutElement* element, const ElementClass& cls, const std::string& folder,
                             const std::string& suffix, bool& changed);
// The conversion for the water boxes, the water-box sections and the roll gaps of a layout, with
// the standard files of the layout type in the folder. The first failure is reported in a message
// box and gives false; an element that is not a layout root gives false without a message.
bool ConvertHtcConditions(CLayoutElement* layout, const std::string& folder, int layoutType, bool& changed);
// Every water box of the subtree without a water-box roller among its items gets one in place of
// its roller: same length, same variants, its group read from the standard file. False for a null
// element, a water box without roller, or a roller that cannot be made or loaded.
bool AddMissingWaterBoxRoller(CLayoutElement* element, const std::string& folder, const std::string& suffix,
                              bool& changed);
