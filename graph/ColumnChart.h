#pragma once
// C2DColumnChartSkeleton: each point drawn as a filled column from the value axis' zero to the
// point's value, side by side with the other visible column charts of the graph set (or over
// the columns of a base chart), cut to the plot area and outlined.
// C2DColumnChart: the same with a point store, the storable kind.

#include "graph/PointStoreChart.h"
#include "graph/PolygonChart.h"

#include <memory>

class C2DColumnChartSkeleton : public C2DPolygonChartSkeleton {
public:
    C2DColumnChartSkeleton() = default;
    // Copies the polygon part, the vertical flag and the base identifier; the layout starts over.
    C2DColumnChartSkeleton(const C2DColumnChartSkeleton& other);
    C2DColumnChartSkeleton& operator=(const C2DColumnChartSkeleton& other);
    ~C2DColumnChartSkeleton() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the polygon-skeleton record, version byte 1, vertical, base present and the base
    // column chart as an object.
    void Serialize(plat::Archive& ar) override;

    // Vertical columns: the point range widened by half a unit in x; y ranges start or end at 0
    // (not on a logarithmic value axis, which has no 0).
    void GetXRange(double& xMin, double& xMax) const override;
    void GetYRange(double x1, double x2, double& yMin, double& yMax) const override;
    C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest, double& distance,
                      C2DPoint& nearestValue, int& index) override;
    bool IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2, double y1,
                        double y2) override;
    void Draw(plat::DC& dc, const plat::Rect& plot) override;
    // A C2DColumnChart holding copies of the points.
    std::unique_ptr<C2DGraph> CreateSerializableCopy() const override;
    // The polygon part, then vertical and base column chart.
    void SetData(const graph::_2D_GRAPH_DATA& data) override;

    // Vertical: columns stand on the X axis; otherwise horizontal bars stand on the Y axis.
    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    // Identifier of the column chart whose slot this chart shares, 0 for none.
    void SetBaseColumnChart(int id) { m_baseId = id; }
    int GetBaseColumnChart() const { return m_baseId; }
    // Maximum column width in 1/100 mm; 0 or a value outside 1..800 means 800.
    void SetMaxColumnWidth(int width) { m_maxWidth = width; }
    int GetMaxColumnWidth() const { return m_maxWidth; }

    // Slot count, this chart's slot and the column width in data units of the placing axis, from
    // the visible column charts of the graph set and the axes as they are mapped now.
    void ComputeLayout(const plat::DC& dc, CAxis& xAxis, CAxis& yAxis);
    int GetColumnCount() const { return m_columnCount; }
    int GetColumnIndex() const { return m_columnIndex; }
    double GetColumnWidth() const { return m_columnWidth; }
    // The minimum of a value axis' range under columns whose lowest value is `lowest` (DBL_MAX for
    // none). An axis with a place for 0 keeps `minimum`: its columns stand on 0, which the charts'
    // own ranges include. A logarithmic one has none, and its columns rise from the plot's edge at
    // the minimum: a minimum that does not reach below the lowest column goes down to the power of
    // the axis' base below it, so that column shows too.
    static double RangeMinimumUnder(const CAxis& valueAxis, double lowest, double minimum);
    // The column of point i by the last layout; false (and an empty polygon) when the point's value
    // is exactly 0 or the layout found no slot.
    bool BuildColumn(int index, CPolygon& polygon) const;

private:
    bool m_vertical = true;
    int m_baseId = 0;
    int m_columnCount = -1;
    int m_columnIndex = -1;
    double m_columnWidth = 800.0;
    int m_maxWidth = 0;
};

class C2DColumnChart : public graph::PointStoreChart<C2DColumnChartSkeleton, C2DColumnChart> {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
