#pragma once
// graph::PointStoreChart: the storable form of a chart skeleton, which draws from a point store of
// its own. The storing chart classes (C2DLineChart, C2DLineChartEx, C2DPolygonChart,
// C2DRedPolygonChart, C2DColumnChart) derive from it and add only their run-time class.

#include "graph/Graph.h"
#include "graph/Points.h"

#include <memory>
#include <type_traits>

namespace graph {

// Skeleton: the chart skeleton the points are shown by; Chart: the storing class deriving from
// this one, which Clone copies.
template <class Skeleton, class Chart> class PointStoreChart : public Skeleton {
public:
    // The skeleton's record, then the point store's record.
    void Serialize(plat::Archive& ar) override
    {
        Skeleton::Serialize(ar);
        m_points.Serialize(ar);
    }

    std::unique_ptr<C2DGraph> Clone() const override
    {
        return std::make_unique<Chart>(static_cast<const Chart&>(*this));
    }
    // The skeleton's part, then the record's point array with its ownership flag.
    void SetData(const _2D_GRAPH_DATA& data) override
    {
        Skeleton::SetData(data);
        m_points.Attach(data.points, data.ownsPoints);
    }
    int GetPointCount() const override { return m_points.GetCount(); }
    // An index outside 0..count-1 raises std::invalid_argument.
    C2DPoint GetPoint(int index) const override { return m_points.GetPoint(index); }

    // Adds a copy of the point (sorted by x, or appended) and returns its index.
    int AddPoint(const C2DPoint& point, bool sorted = false) { return m_points.AddPoint(point, sorted); }
    C2DPoints& GetPoints() { return m_points; }
    const C2DPoints& GetPoints() const { return m_points; }

protected:
    PointStoreChart() = default;
    // Copies hold their own copy of every point.
    PointStoreChart(const PointStoreChart&) = default;
    PointStoreChart& operator=(const PointStoreChart&) = default;
    // The skeleton part made from another skeleton (as Skeleton's constructors allow), without points.
    template <class Source>
    explicit PointStoreChart(const Source& skeleton) requires(!std::is_base_of_v<PointStoreChart, Source>)
        : Skeleton(skeleton)
    {
    }
    ~PointStoreChart() override = default;

private:
    C2DPoints m_points;
};

} // namespace graph
