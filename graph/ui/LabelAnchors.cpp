#include "graph/ui/LabelAnchors.h"

#include "graph/ui/Label.h"

#include <algorithm>
#include <unordered_map>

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

// What a border's value asks for, as node indices (label index * 4 + side index); a border asked
// twice is listed twice.
class BorderGraph {
public:
    BorderGraph(const std::vector<CLabel*>& labels, const Plan& plan) : m_labels(labels), m_plan(plan)
    {
        for (std::size_t i = 0; i < labels.size(); ++i)
            m_indexOf.emplace(labels[i], static_cast<int>(i));
    }

    int Nodes() const { return static_cast<int>(m_labels.size()) * 4; }

    std::vector<int> Edges(int node) const
    {
        std::vector<int> out;
        CLabel* label = m_labels[static_cast<std::size_t>(node / 4)];
        const int index = node % 4;
        // A label over a parent takes its top and bottom from its whole rectangle: all four borders
        // as they stand without a parent, the content once.
        if (label->GetParentLabel() && (index == 0 || index == 2)) {
            bool content = false;
            for (int border = 0; border < 4; ++border)
                content = Border(label, border, out) || content;
            if (content)
                Content(label, node / 4 * 4, out);
        } else if (Border(label, index, out)) {
            Content(label, node / 4 * 4, out);
        }
        return out;
    }

private:
    // The border's own anchor when fixed, else the opposite one's; true when the border is free
    // and so follows the content too.
    bool Border(CLabel* label, int index, std::vector<int>& out) const
    {
        const BorderView own = View(label, index, m_plan);
        const BorderView used = own.fixed ? own : View(label, Opposite(index), m_plan);
        if (used.target) {
            auto it = m_indexOf.find(used.target);
            const int side = SideIndex(used.side);
            if (it != m_indexOf.end() && side >= 0)
                out.push_back(it->second * 4 + side);
        }
        return !own.fixed;
    }
    // The borders the content's size follows: the sides when both are fixed and it follows the
    // width, else the top and bottom when both are fixed and it follows the height.
    void Content(CLabel* label, int first, std::vector<int>& out) const
    {
        if (label->ContentFollowsWidth() && View(label, 1, m_plan).fixed && View(label, 3, m_plan).fixed) {
            out.push_back(first + 1);
            out.push_back(first + 3);
        } else if (label->ContentFollowsHeight() && View(label, 0, m_plan).fixed &&
                   View(label, 2, m_plan).fixed) {
            out.push_back(first + 0);
            out.push_back(first + 2);
        }
    }

    const std::vector<CLabel*>& m_labels;
    const Plan& m_plan;
    std::unordered_map<const CLabel*, int> m_indexOf;
};

// One walk over every border, keeping its own stack: the chains come from a stream, however long.
AnchorChains Measure(const std::vector<CLabel*>& labels, const Plan& plan)
{
    const BorderGraph graph(labels, plan);
    const auto nodes = static_cast<std::size_t>(graph.Nodes());
    std::vector<char> state(nodes, 0); // 0 new, 1 on the path, 2 done
    std::vector<int> depth(nodes, 0);
    std::vector<long long> values(nodes, 0);
    AnchorChains chains;
    chains.budget = static_cast<long long>(labels.size()) * kMaxAnchorValuesPerLabel;
    const long long counted = chains.budget + 1;
    struct Visit {
        int node;
        std::vector<int> edges;
        std::size_t next = 0;
    };
    for (std::size_t start = 0; start < nodes; ++start) {
        if (state[start] != 0)
            continue;
        std::vector<Visit> stack;
        stack.push_back({static_cast<int>(start), graph.Edges(static_cast<int>(start))});
        state[start] = 1;
        while (!stack.empty()) {
            Visit& visit = stack.back();
            if (visit.next == visit.edges.size()) {
                // Every border it asks for is known: its longest chain and the values it asks for.
                int deepest = 0;
                long long asked = 1;
                for (const int to : visit.edges) {
                    deepest = std::max(deepest, depth[static_cast<std::size_t>(to)] + 1);
                    asked = std::min(asked + values[static_cast<std::size_t>(to)], counted);
                }
                const auto node = static_cast<std::size_t>(visit.node);
                depth[node] = deepest;
                values[node] = asked;
                chains.depth = std::max(chains.depth, deepest);
                chains.values = std::min(chains.values + asked, counted);
                state[node] = 2;
                stack.pop_back();
                continue;
            }
            const int to = visit.edges[visit.next++];
            if (state[static_cast<std::size_t>(to)] == 1)
                return AnchorChains{true, 0, 0, chains.budget};
            if (state[static_cast<std::size_t>(to)] == 0) {
                state[static_cast<std::size_t>(to)] = 1;
                stack.push_back({to, graph.Edges(to)});
            }
        }
    }
    return chains;
}

} // namespace

AnchorChains MeasureAnchorChains(const std::vector<CLabel*>& labels)
{
    return Measure(labels, Plan());
}

bool AnchorWouldLoop(const std::vector<CLabel*>& labels, CLabel* label, int border, CLabel* anchor, int side)
{
    return Measure(labels, Plan{label, border, anchor, side}).cycle;
}
