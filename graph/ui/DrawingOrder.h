#pragma once
// The drawing order of a label manager's labels as labels are added to it, one after another: a
// label over a parent that is there already comes right behind the parent and the parent's labels
// that follow it; a label over a parent that is not there (yet) comes last; any other label comes
// behind the last label of its layer or a lower one, else first. The manager places a label added
// alone and a stream's labels, read together, through it. Beyond one pass over the labels there
// already, each label added takes a bounded time (the 256 layers bound it), so a stream of N labels
// is placed in time proportional to N.

#include <memory>
#include <vector>

class CLabel;

// Adds the labels to `order` (the labels in drawing order) one after another, each placed as above.
void AddInDrawingOrder(std::vector<std::unique_ptr<CLabel>>& order,
                       std::vector<std::unique_ptr<CLabel>> added);
