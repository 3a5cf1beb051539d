#pragma once
// C2DGraph: the abstract base of every graph a subset holds (line, column and polygon charts),
// with the properties all graphs share, their drawing colour rule and archive record.
// C2DPointSkeleton: a graph whose points come from two virtual operations, with value lookup,
// ranges and text export built on them. graph::_2D_GRAPH_DATA describes a graph to be created.

#include "graph/Points.h"
#include "graph/Vector.h"
#include "platform/core/Mapping.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class C2DGraphSubSet;
class C2DGraphSet;
class CAxis;
class CLineStyle;

namespace plat {
class Archive;
class DC;
struct Brush;
} // namespace plat

// GDI mix modes that a graph keeps as its raster operation.
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;

namespace graph {

// The colour in which selected graphs are drawn (the system highlight colour).
constexpr COLORREF kHighlightColor = RGB(0, 120, 215);

// Description of a graph to be created: a subset makes a line, column or polygon chart from it
// and applies it with C2DPointSkeleton::SetData. The defaults are those of a red line chart with
// square marks.
struct _2D_GRAPH_DATA {
    std::string name;
    std::string toolTipText;
    // The points; with ownsPoints set the chart takes the array over and deletes it, otherwise it
    // only refers to it and the caller keeps it alive for the chart's lifetime.
    C2DPointArray* points = nullptr;
    bool ownsPoints = true;
    bool connectPoints = true;
    COLORREF color = 255;
    int penWidth = 0; // 1/100 mm
    CLineStyle* lineStyle = nullptr;
    int markType = 1;
    COLORREF markColor = 0;
    int markWidth = 150;  // 1/100 mm
    int markHeight = 150; // 1/100 mm
    bool polygon = false;
    int polygonFlag = 1; // the clip flag of polygon and column charts
    bool redPolygon = false;
    bool column = false;
    bool verticalColumns = true;
    int baseColumnChart = 0; // identifier of another column chart, 0 for none
    const plat::Brush* patternBrush = nullptr;
    COLORREF outlineColor = 0;
    bool interactive = true;
    bool inLegend = true;
    bool hidden = false;
};

} // namespace graph

class C2DGraph : public plat::Object {
public:
    // Takes the next identifier of the process-wide counter (thread-safe; positive, restarting at
    // 1 after INT_MAX).
    C2DGraph();
    // Copies keep the source's identifier, are not invalid and have no parent.
    C2DGraph(const C2DGraph& other);
    C2DGraph& operator=(const C2DGraph& other);
    ~C2DGraph() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 2, name, tool tip, colour, pen width, the optional line style,
    // raster operation, interactive, in legend, hidden. Versions 1 (without hidden) and 2 are read.
    void Serialize(plat::Archive& ar) override;

    virtual std::unique_ptr<C2DGraph> Clone() const = 0;

    virtual void SetName(const std::string& name) { m_name = name; }
    virtual std::string GetName() const { return m_name; }
    virtual void SetToolTipText(const std::string& text) { m_toolTipText = text; }
    virtual std::string GetToolTipText() const { return m_toolTipText; }
    virtual void SetColor(COLORREF color) { m_color = color; }
    // The pure colour is the stored one; otherwise the colour the graph is drawn in now: the
    // highlight colour when selected, the set's hidden colour when hidden and shown greyed, XORed
    // with the context's background under R2_XORPEN. Without a context no XOR is applied.
    virtual COLORREF GetColor(const plat::DC* dc, bool pure) const;
    virtual void SetPenWidth(int width) { m_penWidth = width; }
    virtual int GetPenWidth() const { return m_penWidth; }
    // The style belongs to the graph set or is a shared default; null draws solid lines.
    virtual void SetLineStyle(CLineStyle* style);
    virtual CLineStyle* GetLineStyle() const { return m_lineStyle; }
    virtual void SetInteractive(bool on) { m_interactive = on; }
    virtual bool IsInteractive() const { return m_interactive; }
    virtual void SetInLegend(bool on) { m_inLegend = on; }
    virtual bool IsInLegend() const { return m_inLegend; }
    virtual void SetHidden(bool on) { m_hidden = on; }
    virtual bool IsHidden() const { return m_hidden; }
    // A change of selection marks the graph invalid, so that it is redrawn.
    virtual void SetSelected(bool on);
    virtual bool IsSelected() const { return m_selected; }

    // The y value at x, interpolated between points; false when x lies outside the graph.
    virtual bool GetValueAt(double x, double& y) const = 0;
    // The y range of the graph inside x1..x2 (DBL_MAX and -DBL_MAX when nothing lies inside).
    virtual void GetYRange(double x1, double x2, double& yMin, double& yMax) const = 0;
    // Nearest place of the graph to a logical point within the plot rectangle. The outputs are
    // the nearest logical point, its distance in 1/100 mm (DBL_MAX when nothing was found), the
    // nearest data point and the point index (-1 on a segment). Returns this graph when anything
    // was found, else null.
    virtual C2DGraph* HitTest(plat::DC& dc, const plat::Rect& plot, QPoint point, QPoint& nearest,
                              double& distance, C2DPoint& nearestValue, int& index) = 0;
    // Whether a point or a clipped segment of the graph lies in the data rectangle.
    virtual bool IntersectsRect(plat::DC& dc, CAxis& xAxis, CAxis& yAxis, double x1, double x2, double y1,
                                double y2) = 0;
    // The drawing bracket: the subset calls BeginDraw, Draw and EndDraw in this order.
    virtual void BeginDraw(plat::DC& dc, const plat::Rect& plot);
    virtual void Draw(plat::DC& dc, const plat::Rect& plot);
    virtual void EndDraw(plat::DC& dc, const plat::Rect& plot);
    virtual void DrawLegendSample(plat::DC& dc, const plat::Rect& sample) = 0;
    // A line in logical units with the graph's line style, or plain without one.
    virtual void DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2);
    // A graph of an archivable class to store in place of this one; null when this graph is
    // archived itself.
    virtual std::unique_ptr<C2DGraph> CreateSerializableCopy() const { return nullptr; }
    // Appends the graph to the text of an export in the given format (1 or 2); the base writes
    // nothing.
    virtual void ExportText(std::string& file, int format) const {}

    int GetId() const { return m_id; }
    C2DGraphSubSet* GetSubSet() const { return m_subSet; }
    void SetSubSet(C2DGraphSubSet* subSet) { m_subSet = subSet; }
    // The graph set through the parent subset, or null.
    C2DGraphSet* GetGraphSet() const;

    // GDI mix mode, R2_COPYPEN or R2_XORPEN.
    void SetRasterOp(int rop) { m_rasterOp = rop; }
    int GetRasterOp() const { return m_rasterOp; }
    // The graph needs redrawing (set by a change of selection, cleared by Draw).
    bool IsInvalid() const { return m_invalid; }
    void SetInvalid(bool invalid) { m_invalid = invalid; }

    // Restarts the dash pattern of the line style, before each new polyline.
    void ResetLineStyle();
    // The pieces the base DrawLine would draw for a line, as pairs of end points appended to
    // `ends` for one batch (plat::DC::LineSegments); the dash pattern goes on as in DrawLine.
    void AddLine(const plat::Mapping& mapping, std::vector<QPoint>& ends, int x1, int y1, int x2, int y2);

    // The last identifier given out by the process-wide counter.
    static int GetLastId();

protected:
    // Copies the shared properties, the identifier included (copy constructor and assignment).
    void CopyGraph(const C2DGraph& other);
    // The colour rule of GetColor applied to a stored colour (a graph's or its mark's).
    COLORREF DrawingColor(COLORREF stored, const plat::DC* dc) const;
    // Sets the selected flag without marking the graph invalid (legend samples draw unselected).
    void SetSelectedFlag(bool on) { m_selected = on; }
    // The set's X axis and the subset's Y axis; null when the graph is not in a subset of a set.
    CAxis* GetXAxis() const;
    CAxis* GetYAxis() const;

private:
    C2DGraphSubSet* m_subSet = nullptr;
    int m_id = 0;
    std::string m_name;
    std::string m_toolTipText;
    COLORREF m_color = 255;
    int m_penWidth = 0;
    CLineStyle* m_lineStyle = nullptr;
    // A style read from an archive that is not a shared default: the graph holds its own copy,
    // since the object read belongs to the stream, until the graph set links it to one of its own.
    std::unique_ptr<CLineStyle> m_ownStyle;
    int m_rasterOp = R2_COPYPEN;
    bool m_interactive = true;
    bool m_inLegend = true;
    bool m_hidden = false;
    bool m_selected = false;
    bool m_invalid = false;
    int m_savedRasterOp = R2_COPYPEN;
};

class C2DPointSkeleton : public C2DGraph {
public:
    C2DPointSkeleton() = default;
    C2DPointSkeleton(const C2DPointSkeleton&) = default;
    C2DPointSkeleton& operator=(const C2DPointSkeleton&) = default;
    ~C2DPointSkeleton() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool GetValueAt(double x, double& y) const override;
    void GetYRange(double x1, double x2, double& yMin, double& yMax) const override;
    // Format 2 starts with the point count; formats 1 and 2 write the header "X title<TAB>Y
    // title<TAB>name" (titles with their units), one "x<TAB>y" line per point ("%.10g") and an
    // empty line.
    void ExportText(std::string& file, int format) const override;

    // Applies name, tool tip, colour, pen width, line style, interactive, in legend and hidden
    // through the virtual setters; charts extend it.
    virtual void SetData(const graph::_2D_GRAPH_DATA& data);
    virtual int GetPointCount() const = 0;
    // Point i, 0-based.
    virtual C2DPoint GetPoint(int index) const = 0;
    // The x range of all points (DBL_MAX and -DBL_MAX without points). The ranges leave out the
    // points the axes cannot place (infinite or NaN values, 0 and below on a logarithmic axis),
    // which are not drawn either.
    virtual void GetXRange(double& xMin, double& xMax) const;
};

namespace graph {
// Maps the X axis onto left..right and the Y axis onto bottom..top of a plot rectangle for as long
// as it lives, then gives both axes back their previous screen ranges.
class ScopedAxisMapping {
public:
    ScopedAxisMapping(CAxis& xAxis, CAxis& yAxis, const plat::Rect& plot);
    ~ScopedAxisMapping();
    ScopedAxisMapping(const ScopedAxisMapping&) = delete;
    ScopedAxisMapping& operator=(const ScopedAxisMapping&) = delete;

private:
    CAxis& m_x;
    CAxis& m_y;
    int m_saved[4];
};
} // namespace graph

// Clips the segment p1-p2 in place to the rectangle x1..x2, y1..y2 (x1 <= x2, y1 <= y2) and
// returns whether a part of it remains.
bool ClipSegment(C2DPoint& p1, C2DPoint& p2, double x1, double x2, double y1, double y2);

// The distance between two logical points in 1/100 mm on the context's device (the mapping's
// unrounded measure, the same that dash patterns walk with).
double HimetricDistance(const plat::DC& dc, int xa, int ya, int xb, int yb);
