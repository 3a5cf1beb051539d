#pragma once
// C2DPolygonChartSkeleton: a graph's points drawn as one closed area, filled with a shared
// pattern brush in the outline and graph colours, cut to the plot area and outlined.
// C2DRedPolygonChartSkeleton: the same area never cut, hit and selected along its open outline.
// C2DPolygonChart and C2DRedPolygonChart add a point store and are the storable kinds.

#include "graph/Graph.h"
#include "graph/PointStoreChart.h"
#include "graph/Points.h"

#include <memory>
#include <vector>

class CPolygon;

class C2DPolygonChartSkeleton : public C2DPointSkeleton {
public:
    C2DPolygonChartSkeleton() = default;
    C2DPolygonChartSkeleton(const C2DPolygonChartSkeleton&) = default;
    C2DPolygonChartSkeleton& operator=(const C2DPolygonChartSkeleton&) = default;
    ~C2DPolygonChartSkeleton() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the graph record, version byte 1, brush present and its index in the shared table,
    // outline colour, clip flag.
    void Serialize(plat::Archive& ar) override;

    C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest, double& distance,
                      C2DPoint& nearestValue, int& index) override;
    bool IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2, double y1,
                        double y2) override;
    void Draw(plat::DC& dc, const plat::Rect& plot) override;
    void DrawLegendSample(plat::DC& dc, const plat::Rect& sample) override;
    // A C2DPolygonChart holding copies of the points.
    std::unique_ptr<C2DGraph> CreateSerializableCopy() const override;
    // The point-graph part, then brush, outline colour and clip flag (the record's polygon flag).
    void SetData(const graph::_2D_GRAPH_DATA& data) override;

    // One of the shared pattern brushes of the graph sets, or null for none.
    void SetBrush(const plat::Brush* brush) { m_brush = brush; }
    const plat::Brush* GetBrush() const { return m_brush; }
    void SetPatternBrush(const plat::Brush* brush) { m_brush = brush; }
    const plat::Brush* GetPatternBrush() const { return m_brush; }
    void SetOutlineColor(COLORREF color) { m_outlineColor = color; }
    COLORREF GetOutlineColor() const { return m_outlineColor; }
    // On: the area is cut to the plot rectangle before it is painted.
    void SetClipFlag(bool clip) { m_clip = clip; }
    bool GetClipFlag() const { return m_clip; }

protected:
    // Copies brush, outline colour and clip flag and the point-graph properties into a new chart.
    void CopyPolygonPartTo(C2DPolygonChartSkeleton& target) const;
    // Fills and outlines polygons given in data values, with the axes already mapped.
    void PaintPolygons(plat::DC& dc, CAxis& xAxis, CAxis& yAxis,
                       const std::vector<std::vector<C2DPoint>>& polygons);
    // The polygon of all points, in order.
    CPolygon BuildPolygon() const;
    // The rectangle of the axis ranges in data values, as a clip polygon.
    static CPolygon AxisRectangle(const CAxis& x, const CAxis& y);
    // Whether a side of the area keeps a piece inside the rectangle x1..x2, y1..y2, or the area
    // holds its corner (x1, y1).
    static bool AreaMeetsRect(const CPolygon& area, double x1, double x2, double y1, double y2);

private:
    const plat::Brush* m_brush = nullptr;
    COLORREF m_outlineColor = 255;
    bool m_clip = true;
};

class C2DPolygonChart : public graph::PointStoreChart<C2DPolygonChartSkeleton, C2DPolygonChart> {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

class C2DRedPolygonChartSkeleton : public C2DPolygonChartSkeleton {
public:
    C2DRedPolygonChartSkeleton() = default;
    C2DRedPolygonChartSkeleton(const C2DRedPolygonChartSkeleton&) = default;
    C2DRedPolygonChartSkeleton& operator=(const C2DRedPolygonChartSkeleton&) = default;
    ~C2DRedPolygonChartSkeleton() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Along the outline between consecutive points, without the closing side.
    C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest, double& distance,
                      C2DPoint& nearestValue, int& index) override;
    bool IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2, double y1,
                        double y2) override;
    // Painted and outlined uncut.
    void Draw(plat::DC& dc, const plat::Rect& plot) override;
    // A C2DRedPolygonChart holding copies of the points.
    std::unique_ptr<C2DGraph> CreateSerializableCopy() const override;
    void SetData(const graph::_2D_GRAPH_DATA& data) override;
};

class C2DRedPolygonChart : public graph::PointStoreChart<C2DRedPolygonChartSkeleton, C2DRedPolygonChart> {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
