#pragma once
// The chains of label borders: a fixed border may follow a border of another label (its anchor),
// a free border follows the opposite border and the label's content, and the top and bottom of a
// label standing over a parent follow all four of its borders (it is placed whole). A chain that
// comes back to where it started would make the label's position ask for itself without end;
// streams with such chains are refused and dragging ties none. A border's value walks its chain
// anew each time it is asked for, so a stream whose chains are far longer than any window's, or
// branch into more values than a window ever asks, is refused too.

#include "platform/core/Archive.h"

#include <vector>

class CLabel;

// The most borders a border's value may follow one after another (a row of labels, each tied to
// the one before), and the most border values placing every border once may ask for, a label on
// average (the content of a label between fixed sides asks for both sides, so chains that branch
// grow fast). Far beyond any window.
constexpr int kMaxAnchorDepth = 64;
// The most parents a label may stand over one above the other: a window's labels stand over a
// panel, which stands over none, and each parent places its labels with a deep measure of its own.
constexpr int kMaxParentDepth = 8;
constexpr int kMaxAnchorValuesPerLabel = 256;

struct AnchorChains {
    bool cycle = false;
    // The longest chain, in borders followed, and the values placing every border once asks for,
    // counted up to just beyond the labels' budget (kMaxAnchorValuesPerLabel each); 0 for a loop.
    int depth = 0;
    long long values = 0;
    long long budget = 0;
    bool TooLong() const { return depth > kMaxAnchorDepth || values > budget; }
};

// The chains of the labels' borders. Anchors to labels outside the list are not followed.
AnchorChains MeasureAnchorChains(const std::vector<CLabel*>& labels);
// Whether fixing `border` of `label` to `side` of `anchor` would make a loop.
bool AnchorWouldLoop(const std::vector<CLabel*>& labels, CLabel* label, int border, CLabel* anchor, int side);

// What a manager's reader raises (as badSchema) for a stream whose labels hold together but whose
// chains are longer than kMaxAnchorDepth or ask for more values than kMaxAnchorValuesPerLabel allows.
class AnchorChainsTooLong : public plat::ArchiveException {
public:
    AnchorChainsTooLong() : plat::ArchiveException(badSchema) {}
};

// What a manager's reader raises (as badSchema) for a stream whose labels hold together but stand
// over one another deeper than kMaxParentDepth (a label over more parents one above the other, or
// over parents that come back to it).
class LabelsNestedTooDeep : public plat::ArchiveException {
public:
    LabelsNestedTooDeep() : plat::ArchiveException(badSchema) {}
};
