#pragma once

// The core graph panel the graph benchmarks share: four subsets with twenty line graphs of 5,000
// points each (marks on, two dashed styles). A naming function gives each graph its name (none by
// default), since some benchmarks measure the panel's bytes.

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace benchpanel {

constexpr int kSubSets = 4;
constexpr int kGraphs = 20;
constexpr int kPoints = 5000;

using GraphName = std::function<std::string(int index)>;

inline graph::_2D_GRAPH_DATA Curve(int index, const GraphName& name = {})
{
    graph::_2D_GRAPH_DATA data;
    auto points = std::make_unique<C2DPointArray>();
    points->reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double x = i * 0.1;
        points->push_back(
            std::make_unique<C2DPoint>(x, 900.0 - 2.0 * index + 50.0 * std::sin(x * 0.05 + index)));
    }
    data.points = points.release();
    if (name)
        data.name = name(index);
    data.color = RGB(40 * index % 256, 90, 200 - 5 * index);
    data.markType = 1 + index % 9;
    data.markColor = data.color;
    data.markWidth = data.markHeight = 100;
    data.lineStyle = index % 3 == 1   ? C2DGraphSet::GetDefaultLineStyle(1)
                     : index % 3 == 2 ? C2DGraphSet::GetDefaultLineStyle(2)
                                      : nullptr;
    return data;
}

inline std::unique_ptr<C2DGraphSet> Panel(const GraphName& name = {})
{
    auto set = std::make_unique<C2DGraphSet>();
    set->SetTitle("Temperatures");
    set->SetXAxisText("Time|[s]");
    for (int s = 0; s < kSubSets; ++s) {
        auto* subset = new C2DGraphSubSet();
        subset->SetAxisText("Temperature|[°C]");
        for (int g = s; g < kGraphs; g += kSubSets)
            subset->AddGraph(Curve(g, name));
        switch (s) {
        case 0:
            set->SetTopLeftSubSet(subset, true);
            break;
        case 1:
            set->SetTopRightSubSet(subset, true);
            break;
        case 2:
            set->SetBottomLeftSubSet(subset, true);
            break;
        default:
            set->SetBottomRightSubSet(subset, true);
            break;
        }
    }
    return set;
}

} // namespace benchpanel
