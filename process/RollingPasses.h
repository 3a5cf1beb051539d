#pragma once
// The rolling passes of a layout in the order the piece takes them, which is the order of the
// measuring device's rolling-pass records: over the top-level elements that hold a stand group (the
// mills, numbered from 1), each continuous roll gap that rolls, and in a reversing mill every active
// pass through its roll gaps, alternately forward and backward. The per-pass table and the
// austenite warning name passes by this list.

#include <vector>

class CLayout;
class CLayoutElement;

struct SRollingPass {
    CLayoutElement* rollGap = nullptr;
    // The element whose stand group holds the roll gap (the mill whose name the warning shows).
    CLayoutElement* mill = nullptr;
    int millNumber = 0; // from 1 over the top-level elements holding a stand group
    // A continuous roll gap: its number among every roll gap of the continuous mills, rolling or
    // not, from 1. A reversing roll gap: its position in the mill, from 1.
    int stand = 0;
    bool reversing = false;
    int passInMill = 0; // from 1
};

std::vector<SRollingPass> CollectRollingPasses(const CLayout& layout);
