#pragma once
// C2DLineChartSkeleton: a polyline through a graph's points, clipped to the plot area, with a
// point mark at every point inside the axis ranges; it draws, hit-tests and archives over the
// virtual points of C2DPointSkeleton, so program classes can derive their own curves from it.
// C2DLineChart: the same with a point store, the storable line graph.

#include "graph/Graph.h"
#include "graph/PointStoreChart.h"
#include "graph/Points.h"

#include <memory>

class CMark;

class C2DLineChartSkeleton : public C2DPointSkeleton {
public:
    // Connected points, a mark of type 1, colour 0, 150 x 150, point-search flag 0.
    C2DLineChartSkeleton();
    // Copies the point-graph properties, the connect and point-search flags and a clone of the mark.
    C2DLineChartSkeleton(const C2DLineChartSkeleton& other);
    C2DLineChartSkeleton& operator=(const C2DLineChartSkeleton& other);
    ~C2DLineChartSkeleton() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the graph record, version byte 1, connect points, the mark object, point-search flag.
    void Serialize(plat::Archive& ar) override;

    C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest, double& distance,
                      C2DPoint& nearestValue, int& index) override;
    bool IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2, double y1,
                        double y2) override;
    void Draw(plat::DC& dc, const plat::Rect& plot) override;
    void DrawLegendSample(plat::DC& dc, const plat::Rect& sample) override;
    // A C2DLineChart holding copies of the points.
    std::unique_ptr<C2DGraph> CreateSerializableCopy() const override;
    // The point-graph part, then connect points, mark type, colour and size; point search off.
    void SetData(const graph::_2D_GRAPH_DATA& data) override;

    virtual void SetConnectPoints(bool connect) { m_connectPoints = connect; }
    virtual bool IsConnectPoints() const { return m_connectPoints; }
    virtual void SetMarkType(int type);
    virtual int GetMarkType() const;
    virtual void SetMarkColor(COLORREF color);
    // The pure colour is the stored one; otherwise the colour the mark is drawn in now, by the
    // rules of C2DGraph::GetColor.
    virtual COLORREF GetMarkColor(const plat::DC* dc, bool pure) const;
    // Width and height in 1/100 mm.
    virtual void SetMarkSize(int width, int height);
    virtual void GetMarkSize(int& width, int& height) const;

    const CMark& GetMark() const { return *m_mark; }
    // Read by the subset's nearest-graph search, which on request skips line graphs with flag 0.
    int GetPointSearchFlag() const { return m_pointSearch; }
    void SetPointSearchFlag(int flag) { m_pointSearch = flag; }

protected:
    // Whether the chart's lines are the pieces of the base DrawLine, so that Draw may gather them
    // into batches; true for C2DLineChart. A program curve that keeps the base DrawLine may
    // answer true as well.
    virtual bool DrawsPlainLines() const;

private:
    // Draw for plain lines on a painter that paints opaquely: lines are drawn in batches, and a
    // mark that the next mark paints over again is left out; with line and mark in one colour,
    // all lines are drawn first and then the marks, each place once.
    void DrawBatched(plat::DC& dc, const CAxis& x, const CAxis& y, double xMin, double xMax, double yMin,
                     double yMax);

    bool m_connectPoints = true;
    std::unique_ptr<CMark> m_mark;
    int m_pointSearch = 0;
};

// Copies own new copies of the points.
class C2DLineChart : public graph::PointStoreChart<C2DLineChartSkeleton, C2DLineChart> {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
