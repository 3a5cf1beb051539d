#pragma once
// X intervals of a graph set and of its line graphs: inside an interval a line graph's lines and
// marks are drawn in the set's hidden-graph colour or left out. C2DGraphSetEx holds the set's
// intervals; C2DLineChartSkeletonEx and C2DLineChartEx are line graphs with intervals of their own.
// (The zoom stacks themselves are operations of C2DGraphSet and C2DGraphSubSet.)

#include "graph/GraphSet.h"
#include "graph/LineChart.h"
#include "graph/PointStoreChart.h"
#include "graph/Points.h"

#include <climits>
#include <vector>

// An x interval in data units and the same interval in logical x coordinates (an end beyond the X
// axis range becomes INT_MIN or INT_MAX).
struct IntervalTypes {
    struct _2D_INTERVAL {
        double from = 0.0;
        double to = 0.0;
    };
    struct _2D_INTERVAL_SCREEN {
        int from = 0;
        int to = 0;
    };
};
using IntervalList = std::vector<IntervalTypes::_2D_INTERVAL>;
using ScreenIntervalList = std::vector<IntervalTypes::_2D_INTERVAL_SCREEN>;

// The screen form of the intervals on an axis in its current mapping.
ScreenIntervalList BuildScreenIntervals(const IntervalList& intervals, const CAxis& xAxis);
// Whether x lies inside: some interval containing x (ends included) starts left of x and some ends
// right of it, so a point exactly on the border of a single interval is outside.
bool IsInScreenIntervals(const ScreenIntervalList& intervals, int x);
// The next point where the segment (a, b)-(c, d), a <= c, enters or leaves an interval: break is
// (c, d) when nothing intervenes; inside tells whether the segment starts inside an interval.
void NextScreenIntervalBreak(const ScreenIntervalList& intervals, int a, int b, int c, int d,
                             QPoint& breakPoint, bool& inside);

class C2DGraphSetEx : public C2DGraphSet {
public:
    using _2D_INTERVAL = IntervalTypes::_2D_INTERVAL;
    using _2D_INTERVAL_SCREEN = IntervalTypes::_2D_INTERVAL_SCREEN;

    explicit C2DGraphSetEx(const plat::RuntimeClass* xAxisClass = nullptr);
    // Copies any set; the intervals and the show flag of a source that is a C2DGraphSetEx.
    C2DGraphSetEx(const C2DGraphSet& other);
    C2DGraphSetEx(const C2DGraphSetEx& other) : C2DGraphSetEx(static_cast<const C2DGraphSet&>(other)) {}
    ~C2DGraphSetEx() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the C2DGraphSet record, version 1, show flag, interval count, per interval from, to.
    void Serialize(plat::Archive& ar) override;
    std::unique_ptr<C2DGraphSet> Clone() const override;
    // Marks the screen intervals stale, then draws as any set.
    void Draw(plat::DC& dc, const plat::Rect& chart, bool reverse = false) override;

    void SetShowIntervalParts(bool show) { m_showIntervalParts = show; }
    bool GetShowIntervalParts() const { return m_showIntervalParts; }
    void AddInterval(double from, double to) { m_intervals.push_back({from, to}); }
    const IntervalList& GetIntervals() const { return m_intervals; }
    void RemoveAllIntervals();

    // Interval tests in logical x of the last drawing; stale screen intervals are rebuilt first
    // with the X axis mapped onto the top area.
    bool IsInInterval(int x) const;
    void NextIntervalBreak(int a, int b, int c, int d, QPoint& breakPoint, bool& inside) const;
    void BuildScreenIntervals() const;
    const ScreenIntervalList& GetScreenIntervals() const { return m_screenIntervals; }

private:
    void RebuildIfStale() const;

    bool m_showIntervalParts = false;
    IntervalList m_intervals;
    mutable ScreenIntervalList m_screenIntervals;
    mutable bool m_screenStale = true;
};

// A line graph with x intervals of its own; while drawing it also honours the intervals of its
// set when that is a C2DGraphSetEx (in a plain set, parts inside the graph's own intervals are
// left out, as with the show flag clear).
class C2DLineChartSkeletonEx : public C2DLineChartSkeleton {
public:
    using _2D_INTERVAL = IntervalTypes::_2D_INTERVAL;
    using _2D_INTERVAL_SCREEN = IntervalTypes::_2D_INTERVAL_SCREEN;

    C2DLineChartSkeletonEx() = default;
    // Copies any line skeleton; the intervals when the source is a C2DLineChartSkeletonEx.
    C2DLineChartSkeletonEx(const C2DLineChartSkeleton& other);
    C2DLineChartSkeletonEx(const C2DLineChartSkeletonEx& other)
        : C2DLineChartSkeletonEx(static_cast<const C2DLineChartSkeleton&>(other))
    {
    }
    ~C2DLineChartSkeletonEx() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the line-skeleton record, version 1, interval count, per interval from and to.
    void Serialize(plat::Archive& ar) override;

    // The line graph's hit test; a point inside the graph's own intervals (of the last drawing)
    // is refused unless the set shows interval parts.
    C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest, double& distance,
                      C2DPoint& nearestValue, int& index) override;
    void Draw(plat::DC& dc, const plat::Rect& plot) override;
    void DrawLegendSample(plat::DC& dc, const plat::Rect& sample) override;
    // Splits the segment at the interval borders: parts outside with the graph's pen, parts inside
    // in the interval colour or left out.
    void DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2) override;
    // A C2DLineChartEx with the same settings and intervals and copies of the points.
    std::unique_ptr<C2DGraph> CreateSerializableCopy() const override;

    void AddInterval(double from, double to) { m_intervals.push_back({from, to}); }
    const IntervalList& GetIntervals() const { return m_intervals; }
    void RemoveAllIntervals();
    bool IsInInterval(int x) const { return IsInScreenIntervals(m_screenIntervals, x); }
    void NextIntervalBreak(int a, int b, int c, int d, QPoint& breakPoint, bool& inside) const
    {
        NextScreenIntervalBreak(m_screenIntervals, a, b, c, d, breakPoint, inside);
    }
    // Rebuilds the screen intervals with the X axis in its current mapping.
    void BuildScreenIntervals();
    const ScreenIntervalList& GetScreenIntervals() const { return m_screenIntervals; }

protected:
    // The set's interval state: its show flag (false for a plain set) and the set itself.
    const C2DGraphSetEx* IntervalSet() const;
    bool ShowsIntervalParts() const;

private:
    void DrawPiece(plat::DC& dc, QPoint from, QPoint to, bool inside, const plat::Pen& intervalPen);

    IntervalList m_intervals;
    ScreenIntervalList m_screenIntervals;
    bool m_drawingLegendSample = false;
};

class C2DLineChartEx : public graph::PointStoreChart<C2DLineChartSkeletonEx, C2DLineChartEx> {
public:
    C2DLineChartEx() = default;
    // Any line skeleton: its settings (and intervals), with a copy of every point.
    explicit C2DLineChartEx(const C2DLineChartSkeleton& other);
    C2DLineChartEx(const C2DLineChartEx& other) = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
