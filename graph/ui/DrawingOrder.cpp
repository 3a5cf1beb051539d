#include "graph/ui/DrawingOrder.h"

#include "graph/ui/Label.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr int kNone = -1;
constexpr int kLayers = 256;

// The labels as a list that takes a label anywhere at once, with what placing the next one asks:
// - the run of each label: the labels over it that follow it without a gap; a new label over it
//   comes behind the last of them;
// - the steps: a label without a parent comes behind the last label of its layer or a lower one,
//   which is a label whose layer is below that of every label behind it. There is at most one such
//   step of each layer; each label knows the lowest layer from itself to the end, which tells when
//   a label put in front of others ends a step.
class Order {
public:
    explicit Order(std::vector<std::unique_ptr<CLabel>> labels);
    void Add(std::unique_ptr<CLabel> label);
    std::vector<std::unique_ptr<CLabel>> Take();

private:
    struct Node {
        std::unique_ptr<CLabel> label;
        const CLabel* parent = nullptr;
        std::uint8_t layer = 0;
        int prev = kNone;
        int next = kNone;
        int runEnd = kNone;      // the last label of its run; itself while none follows
        int runHead = kNone;     // the parent whose run it is in, or none
        std::uint8_t lowest = 0; // the lowest layer from here to the end
    };

    int NewNode(std::unique_ptr<CLabel> label);
    // The label the node comes behind, or none for the first place.
    int PlaceOf(const Node& node) const;
    void Link(int node, int after);
    void UpdateRuns(int node);
    void UpdateSteps(int node);
    void Join(int node, int head);
    // The run of `head` ends at `last`; its labels from `from` on leave it.
    void EndRun(int head, int last, int from);

    std::vector<Node> m_nodes;
    std::unordered_map<const CLabel*, int> m_indexOf;
    std::array<int, kLayers> m_stepOfLayer;
    int m_head = kNone;
    int m_tail = kNone;
};

Order::Order(std::vector<std::unique_ptr<CLabel>> labels)
{
    m_stepOfLayer.fill(kNone);
    m_nodes.reserve(labels.size());
    m_indexOf.reserve(labels.size());
    for (auto& label : labels) {
        const int node = NewNode(std::move(label));
        Link(node, m_tail);
        m_indexOf.emplace(m_nodes[static_cast<std::size_t>(node)].label.get(), node);
    }
    // The steps from the end, the runs from the front.
    std::uint8_t lowest = 0;
    for (int n = m_tail; n != kNone; n = m_nodes[static_cast<std::size_t>(n)].prev) {
        Node& node = m_nodes[static_cast<std::size_t>(n)];
        if (n == m_tail || node.layer < lowest)
            m_stepOfLayer[node.layer] = n;
        node.lowest = n == m_tail ? node.layer : std::min(node.layer, lowest);
        lowest = node.lowest;
    }
    for (int n = m_head; n != kNone; n = m_nodes[static_cast<std::size_t>(n)].next) {
        const Node& node = m_nodes[static_cast<std::size_t>(n)];
        if (node.prev == kNone || !node.parent)
            continue;
        const Node& before = m_nodes[static_cast<std::size_t>(node.prev)];
        if (node.parent == before.label.get())
            Join(n, node.prev);
        else if (before.runHead != kNone && node.parent == before.parent)
            Join(n, before.runHead);
    }
}

int Order::NewNode(std::unique_ptr<CLabel> label)
{
    Node node;
    node.parent = label->GetParentLabel();
    node.layer = label->GetLayer();
    node.label = std::move(label);
    const int index = static_cast<int>(m_nodes.size());
    node.runEnd = index;
    m_nodes.push_back(std::move(node));
    return index;
}

void Order::Add(std::unique_ptr<CLabel> label)
{
    const int node = NewNode(std::move(label));
    const Node& added = m_nodes[static_cast<std::size_t>(node)];
    Link(node, PlaceOf(added));
    UpdateRuns(node);
    UpdateSteps(node);
    // Only now: a label over itself is over a label that is not there.
    m_indexOf.emplace(added.label.get(), node);
}

std::vector<std::unique_ptr<CLabel>> Order::Take()
{
    std::vector<std::unique_ptr<CLabel>> labels;
    labels.reserve(m_nodes.size());
    for (int n = m_head; n != kNone; n = m_nodes[static_cast<std::size_t>(n)].next)
        labels.push_back(std::move(m_nodes[static_cast<std::size_t>(n)].label));
    m_nodes.clear();
    m_indexOf.clear();
    m_stepOfLayer.fill(kNone);
    m_head = m_tail = kNone;
    return labels;
}

int Order::PlaceOf(const Node& node) const
{
    if (node.parent) {
        const auto it = m_indexOf.find(node.parent);
        return it == m_indexOf.end() ? m_tail : m_nodes[static_cast<std::size_t>(it->second)].runEnd;
    }
    if (m_tail == kNone)
        return kNone;
    // The last label is the step of the highest layer.
    for (int layer = std::min(node.layer, m_nodes[static_cast<std::size_t>(m_tail)].layer); layer >= 0;
         --layer) {
        if (m_stepOfLayer[static_cast<std::size_t>(layer)] != kNone)
            return m_stepOfLayer[static_cast<std::size_t>(layer)];
    }
    return kNone;
}

void Order::Link(int node, int after)
{
    Node& linked = m_nodes[static_cast<std::size_t>(node)];
    const int next = after == kNone ? m_head : m_nodes[static_cast<std::size_t>(after)].next;
    linked.prev = after;
    linked.next = next;
    (after == kNone ? m_head : m_nodes[static_cast<std::size_t>(after)].next) = node;
    (next == kNone ? m_tail : m_nodes[static_cast<std::size_t>(next)].prev) = node;
}

void Order::Join(int node, int head)
{
    m_nodes[static_cast<std::size_t>(node)].runHead = head;
    m_nodes[static_cast<std::size_t>(head)].runEnd = node;
}

void Order::EndRun(int head, int last, int from)
{
    const int end = m_nodes[static_cast<std::size_t>(head)].runEnd;
    if (end == last)
        return;
    // Each label leaves a run once: nothing comes between a parent and its labels again.
    for (int n = from;; n = m_nodes[static_cast<std::size_t>(n)].next) {
        m_nodes[static_cast<std::size_t>(n)].runHead = kNone;
        if (n == end)
            break;
    }
    m_nodes[static_cast<std::size_t>(head)].runEnd = last;
}

void Order::UpdateRuns(int node)
{
    const Node& added = m_nodes[static_cast<std::size_t>(node)];
    const int before = added.prev;
    if (before != kNone) {
        // The runs that went on from the label in front to the one behind: the one of the label
        // in front, and the one it is in. The new label carries on the one it is over.
        const Node& front = m_nodes[static_cast<std::size_t>(before)];
        if (front.runEnd != before)
            EndRun(before, before, added.next);
        else if (added.parent == front.label.get())
            Join(node, before);
        if (const int head = front.runHead; head != kNone) {
            if (added.parent == m_nodes[static_cast<std::size_t>(head)].label.get())
                Join(node, head);
            else
                EndRun(head, before, added.next);
        }
    }
    // Labels over the new one that came before it (their parent not there then) and now follow it.
    for (int n = added.next; n != kNone && m_nodes[static_cast<std::size_t>(n)].parent == added.label.get();
         n = m_nodes[static_cast<std::size_t>(n)].next)
        Join(n, node);
}

void Order::UpdateSteps(int node)
{
    Node& added = m_nodes[static_cast<std::size_t>(node)];
    const int next = added.next;
    const std::uint8_t behind = next == kNone ? 0 : m_nodes[static_cast<std::size_t>(next)].lowest;
    added.lowest = next == kNone ? added.layer : std::min(added.layer, behind);
    // The labels in front whose lowest layer behind them falls (each falls at most 256 times): a
    // step among them that now has a label of its layer or a lower one behind it is one no more.
    for (int n = added.prev; n != kNone; n = m_nodes[static_cast<std::size_t>(n)].prev) {
        Node& front = m_nodes[static_cast<std::size_t>(n)];
        if (m_stepOfLayer[front.layer] == n &&
            front.layer >= m_nodes[static_cast<std::size_t>(front.next)].lowest)
            m_stepOfLayer[front.layer] = kNone;
        if (front.lowest <= added.layer)
            break;
        front.lowest = added.layer;
    }
    if (next == kNone || added.layer < behind)
        m_stepOfLayer[added.layer] = node;
}

} // namespace

void AddInDrawingOrder(std::vector<std::unique_ptr<CLabel>>& order,
                       std::vector<std::unique_ptr<CLabel>> added)
{
    std::size_t i = 0;
    // A label without a parent that goes last asks nothing of the others: a window built label by
    // label takes this way.
    for (; i < added.size(); ++i) {
        const CLabel& label = *added[i];
        if (label.GetParentLabel() || (!order.empty() && order.back()->GetLayer() > label.GetLayer()))
            break;
        order.push_back(std::move(added[i]));
    }
    if (i == added.size())
        return;
    Order placed(std::move(order));
    for (; i < added.size(); ++i)
        placed.Add(std::move(added[i]));
    order = placed.Take();
}
