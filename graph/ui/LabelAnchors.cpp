#include "graph/ui/LabelAnchors.h"

#include "graph/ui/Label.h"

#include <unordered_map>
#include <utility>

namespace {

constexpr int kSides[4] = {LABEL_TOP, LABEL_LEFT, LABEL_BOTTOM, LABEL_RIGHT};

int SideIndex(int side)
{
    switch (side) {
    case LABEL_TOP:
    case LABEL_BELOW_TITLES: // follows the top border
        return 0;
    case LABEL_LEFT:
        return 1;
    case LABEL_BOTTOM:
        return 2;
    case LABEL_RIGHT:
        return 3;
    default:
        return -1;
    }
}

int Opposite(int index)
{
    return (index + 2) % 4;
}

// A border as the check sees it: the stored one, or the planned anchor in its place.
struct BorderView {
    bool fixed = false;
    CLabel* target = nullptr;
    int side = 0;
};

struct Plan {
    CLabel* label = nullptr;
    int border = 0;
    CLabel* anchor = nullptr;
    int side = 0;
};

BorderView View(CLabel* label, int index, const Plan& plan)
{
    const int side = kSides[index];
    if (label == plan.label && side == plan.border)
        return {true, plan.anchor, plan.side};
    const CLabelCoord& coord = label->GetCoord(side);
    return {coord.IsFixed(), coord.GetAnchorTarget(), coord.GetAnchorSide()};
}

bool HasCycle(const std::vector<CLabel*>& labels, const Plan& plan)
{
    std::unordered_map<const CLabel*, int> indexOf;
    for (std::size_t i = 0; i < labels.size(); ++i)
        indexOf.emplace(labels[i], static_cast<int>(i));
    auto edges = [&](int node) {
        std::vector<int> out;
        CLabel* label = labels[static_cast<std::size_t>(node / 4)];
        const int index = node % 4;
        const BorderView own = View(label, index, plan);
        const BorderView used = own.fixed ? own : View(label, Opposite(index), plan);
        if (used.target) {
            auto it = indexOf.find(used.target);
            const int side = SideIndex(used.side);
            if (it != indexOf.end() && side >= 0)
                out.push_back(it->second * 4 + side);
        }
        if (!own.fixed && label->ContentFollowsWidth() && View(label, 1, plan).fixed &&
            View(label, 3, plan).fixed) {
            out.push_back(node / 4 * 4 + 1);
            out.push_back(node / 4 * 4 + 3);
        }
        return out;
    };
    const int nodes = static_cast<int>(labels.size()) * 4;
    std::vector<char> state(static_cast<std::size_t>(nodes), 0); // 0 new, 1 on the path, 2 done
    for (int start = 0; start < nodes; ++start) {
        if (state[static_cast<std::size_t>(start)] != 0)
            continue;
        std::vector<std::pair<int, std::vector<int>>> stack;
        stack.emplace_back(start, edges(start));
        state[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next.empty()) {
                state[static_cast<std::size_t>(node)] = 2;
                stack.pop_back();
                continue;
            }
            const int to = next.back();
            next.pop_back();
            if (state[static_cast<std::size_t>(to)] == 1)
                return true;
            if (state[static_cast<std::size_t>(to)] == 0) {
                state[static_cast<std::size_t>(to)] = 1;
                stack.emplace_back(to, edges(to));
            }
        }
    }
    return false;
}

} // namespace

bool AnchorsFormCycle(const std::vector<CLabel*>& labels)
{
    return HasCycle(labels, Plan());
}

bool AnchorWouldLoop(const std::vector<CLabel*>& labels, CLabel* label, int border, CLabel* anchor, int side)
{
    return HasCycle(labels, Plan{label, border, anchor, side});
}
