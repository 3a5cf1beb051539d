#pragma once
// C2DGraphSubSet: the graphs of a graph set that share one Y axis, with the axis text, the range
// settings (fixed ends, margins) and the Y zoom stack.

#include "graph/Axis.h"
#include "graph/Vector.h"
#include "platform/core/Mapping.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

namespace plat {
class Archive;
class DC;
} // namespace plat

class C2DGraph;
class C2DGraphSet;
namespace graph {
struct _2D_GRAPH_DATA;
}

class C2DGraphSubSet : public plat::Object, public CAxisFontSource {
public:
    // One level of the Y zoom stack; the last record is the current Y range.
    struct _2D_GRAPHSUBSET_ZOOM_DATA {
        double min = 0.0;
        double max = 0.0;
    };

    // Axis positions of the drawing: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-left below
    // the X label band, 4 bottom-right, 5 bottom-right below the band.
    static constexpr int kPositionCount = 6;

    // The Y axis is created from axisClass (null: C2DAxis), with the subset as its owner.
    explicit C2DGraphSubSet(const plat::RuntimeClass* axisClass = nullptr);
    // A copy holds clones of the graphs and the axis; it has no parent and no set owns it.
    C2DGraphSubSet(const C2DGraphSubSet& other);
    C2DGraphSubSet& operator=(const C2DGraphSubSet&) = delete;
    ~C2DGraphSubSet() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version 1, parent (present flag + reference), graph count and graphs (a graph that
    // cannot be stored as it is goes as its serializable substitute), the axis, fixed flags,
    // margins, text-values and axis-shown flags, quantity, delimiters, symbol font, units, top
    // area and hidden flags, zoom records.
    void Serialize(plat::Archive& ar) override;

    virtual std::unique_ptr<C2DGraphSubSet> Clone() const;
    // The set's axis font scaled for the context (the context's current font without a set).
    LOGFONT GetAxisLogFont(plat::DC& dc) override;
    // Draws the Y axis at a position 0..5 in the area; false when the subset is not drawable or
    // the position is outside 0..5, true otherwise (also when the axis is switched off).
    virtual bool DrawAxis(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area, int position,
                          bool upward);
    // Draws the graphs in the area; false when the subset is not drawable.
    virtual bool DrawGraphs(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area, int position,
                            bool upward, bool reverse);
    // Text export of every graph in list order (format 1 or 2).
    virtual void ExportText(std::string& file, int format) const;

    // Replaces the content by copies of the other subset's; keeps the own parent and ownership.
    void Copy(const C2DGraphSubSet& other);

    // The set the subset belongs to; a set that lists a subset it does not own is told when the
    // subset dies, so it never keeps a dead pointer.
    C2DGraphSet* GetParent() const { return m_parent; }
    void SetParent(C2DGraphSet* parent) { m_parent = parent; }
    bool IsOwnedBySet() const { return m_ownedBySet; }
    void SetOwnedBySet(bool owned) { m_ownedBySet = owned; }

    // Graphs. The subset owns them; list order is drawing order.
    // Creates a C2DRedPolygonChart (polygon and red polygon), a C2DPolygonChart (polygon), a
    // C2DColumnChart (column) or a C2DLineChart from the record, applies it and appends it.
    C2DGraph* AddGraph(const graph::_2D_GRAPH_DATA& data);
    // Takes the graph, makes the subset its parent and appends it; returns it.
    C2DGraph* AppendGraph(std::unique_ptr<C2DGraph> graph);
    // Removes the graph from the list and deletes it; false when it is not in the list.
    bool RemoveGraph(C2DGraph* graph);
    // Deletes every graph, restores the base zoom of the whole set and unfixes both ends.
    void RemoveAllGraphs();
    C2DGraph* FindGraphById(int id) const;
    int GetGraphCount() const { return static_cast<int>(m_graphs.size()); }
    C2DGraph* GetGraph(int index) const; // std::invalid_argument outside 0..count-1
    const std::vector<std::unique_ptr<C2DGraph>>& GetGraphs() const { return m_graphs; }
    // Head-to-tail iteration: a position is 0 past the end; GetNextGraph with 0 raises
    // std::invalid_argument.
    int GetFirstGraphPosition() const { return m_graphs.empty() ? 0 : 1; }
    C2DGraph* GetNextGraph(int& position) const;
    void GetSelectedGraphs(std::vector<C2DGraph*>& graphs) const;
    int GetSelectedGraphCount() const;
    void DeselectAllGraphs();
    // The graphs created to store graphs that cannot be stored themselves (kept until deletion).
    int GetSubstituteCount() const { return static_cast<int>(m_substitutes.size()); }

    // Axis text "quantity|units", split at the first '|'.
    void SetAxisText(const std::string& text);
    const std::string& GetAxisQuantity() const { return m_quantity; }
    const std::string& GetAxisUnits() const { return m_units; }
    void SetSymbolDelimiters(char open, char close);
    char GetSymbolOpen() const { return m_symbolOpen; }
    char GetSymbolClose() const { return m_symbolClose; }
    const LOGFONT& GetSymbolFont() const { return m_symbolFont; }
    void SetSymbolFont(const LOGFONT& font) { m_symbolFont = font; }

    // Range. The setters write the current zoom record and the axis and fix that end.
    void SetAxisMin(double value);
    void SetAxisMax(double value);
    void UnfixAxisMin() { m_fixedMin = false; }
    void UnfixAxisMax() { m_fixedMax = false; }
    bool IsAxisMinFixed() const { return m_fixedMin; }
    bool IsAxisMaxFixed() const { return m_fixedMax; }
    double GetAxisMin() const;
    double GetAxisMax() const;
    // Margins in percent of the data range: inner at the end facing the X axis line, outer at the
    // other end.
    void SetMargins(double inner, double outer);
    void GetMargins(double& inner, double& outer) const;
    void SetAxisRangeShifts(double inner, double outer) { SetMargins(inner, outer); }
    void GetAxisRangeShifts(double& inner, double& outer) const { GetMargins(inner, outer); }

    // The Y axis and its settings.
    CAxis* GetAxis() const { return m_axis.get(); }
    void SetAxisStep(double step);
    double GetAxisStep() const;
    int GetAxisScaling() const;
    void SetAxisGrid(bool on);
    void SetAxisMainGrid(bool on);
    void SetAxisAuxGrid(bool on);
    bool GetAxisMainGrid() const;
    bool GetAxisAuxGrid() const;
    void SetAxisMainGridPenStyle(int style);
    void SetAxisAuxGridPenStyle(int style);
    int GetAxisMainGridPenStyle() const;
    int GetAxisAuxGridPenStyle() const;

    // Display flags.
    void SetTextValues(bool on) { m_textValues = on; }
    bool GetTextValues() const { return m_textValues; }
    void SetAxisShown(bool on) { m_axisShown = on; }
    bool IsAxisShown() const { return m_axisShown; }
    void SetTopArea(bool top) { m_topArea = top; }
    bool IsTopArea() const { return m_topArea; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsHidden() const { return m_hidden; }

    // True when the hidden flag is set or every graph is hidden (an empty subset included).
    bool AreAllGraphsHidden() const;
    // No graph, or the current zoom record holds no usable range.
    bool HasNoRange() const;
    // Has a range and is not all hidden (unless the set shows hidden graphs).
    bool IsDrawable() const;
    // Auto-ranging of the current zoom record over the set's current X range; false when there is
    // no data inside it.
    bool UpdateYRange();
    // The x range of the point graphs; true when minimum < maximum. Points that all share one x
    // give that x as both ends (and false); without points the ends are DBL_MAX and -DBL_MAX.
    // `lowestBar`, where given, receives the lowest x of the horizontal bars (DBL_MAX for none).
    bool GetXRange(double& minimum, double& maximum, double* lowestBar = nullptr) const;
    bool AllZoomMinimaPositive() const;

    // Zoom stack (the set pushes and pops the levels of all its subsets together).
    bool ZoomY(double low, double high);
    bool ZoomOut();
    bool RestoreZoom();
    int GetZoomLevel() const { return static_cast<int>(m_zoom.size()) - 1; }
    const std::vector<_2D_GRAPHSUBSET_ZOOM_DATA>& GetZoomStack() const { return m_zoom; }

    // Hit and text queries for the set. The area is the plot area the subset draws in, with top
    // and bottom already exchanged where the axes point downward.
    // Nearest graph over the graphs from last to first; updates best* only when strictly nearer.
    // Returns the graph found nearer than bestDistance, or null.
    C2DGraph* FindNearestGraph(plat::DC& dc, const plat::Rect& area, QPoint point, QPoint& bestPoint,
                               double& bestDistance, C2DPoint& bestData, int& bestIndex,
                               std::string* text) const;
    // Nearest check point of the Y axis mapped onto the area; returns its value, or DBL_MAX when
    // none is strictly nearer than distance (then the outputs are unchanged).
    double GetCheckPointAt(plat::DC& dc, const plat::Rect& area, bool upward, QPoint point, QPoint& position,
                           double& distance, std::string& text) const;
    // The graphs (hidden ones included) that meet the value rectangle [x1, x2] x the fractions
    // [low, high] of the current Y range; appended in list order.
    void GetGraphsInRect(plat::DC& dc, double x1, double x2, double low, double high,
                         std::vector<C2DGraph*>& graphs) const;
    // The axis text at a position, with its Symbol-font runs.
    void DrawAxisText(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area, int position) const;

    // The value text of a y value as tool tips show it: the axis's number (or text-number label
    // with the text-values flag), "\n" as " ", then " " and the units when there are units.
    std::string FormatYText(double y) const;

private:
    friend class C2DGraphSet;
    void CopyFrom(const C2DGraphSubSet& other);
    void SetAxisOwner();
    void SetRangeToAxis();
    _2D_GRAPHSUBSET_ZOOM_DATA& Current() { return m_zoom.back(); }
    const _2D_GRAPHSUBSET_ZOOM_DATA& Current() const { return m_zoom.back(); }
    void StoreGraphs(plat::Archive& ar);
    void LoadGraphs(plat::Archive& ar);

    C2DGraphSet* m_parent = nullptr;
    std::vector<std::unique_ptr<C2DGraph>> m_graphs;
    std::unique_ptr<CAxis> m_axis;
    bool m_fixedMin = false;
    bool m_fixedMax = false;
    double m_innerMargin = 0.0;
    double m_outerMargin = 0.0;
    bool m_textValues = false;
    bool m_axisShown = true;
    std::string m_quantity;
    char m_symbolOpen = '<';
    char m_symbolClose = '>';
    LOGFONT m_symbolFont;
    std::string m_units;
    bool m_topArea = true;
    bool m_hidden = false;
    bool m_ownedBySet = false;
    std::vector<_2D_GRAPHSUBSET_ZOOM_DATA> m_zoom;
    std::vector<std::unique_ptr<C2DGraph>> m_substitutes;
    // The sets that list the subset (kept by the sets, not copied).
    std::vector<C2DGraphSet*> m_listedIn;
};

// The default Symbol font of axis texts: weight 400, SYMBOL_CHARSET, face "Symbol".
LOGFONT DefaultSymbolFont();
