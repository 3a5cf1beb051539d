#pragma once
// C2DGraphSet: a whole plot. A shared X axis, a top and a bottom plot area, subsets of graphs (of
// which up to four, one at each corner, have their Y axis drawn), titles, fonts, line styles and
// the X zoom stack; its drawing lays the chart out and answers what lies under the mouse.

#include "graph/Axis.h"
#include "graph/DrawHelpers.h"
#include "graph/LabelData.h"
#include "graph/Vector.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"
#include "platform/core/PlatformTypes.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class C2DGraph;
class C2DGraphSubSet;
class CLineStyle;

class C2DGraphSet : public CLabelData, public CAxisFontSource {
public:
    // One level of the X zoom stack; the last record is the current X range and area split.
    struct _2D_GRAPHSET_ZOOM_DATA {
        double xMin = 0.0;
        double xMax = 0.0;
        // Height of the top area over the height of the bottom area: 0 shows only the bottom
        // area, kOnlyTopArea only the top one.
        double ratio = 1.0;
    };
    static constexpr double kOnlyTopArea = std::numeric_limits<double>::max();
    // Chart areas that can be highlighted and opened for editing.
    enum Area {
        NoArea = 0,
        TitlesArea = 1,
        XAxisArea = 2,
        TopLeftAxisArea = 3,
        TopRightAxisArea = 4,
        BottomLeftAxisArea = 5,
        BottomRightAxisArea = 6
    };

    // The X axis is created from xAxisClass (null: C2DAxis), with the set as its owner.
    explicit C2DGraphSet(const plat::RuntimeClass* xAxisClass = nullptr);
    // A copy holds clones of the subsets (owned) and the axis; the labels of the source are not
    // carried over, and the drawing state starts empty.
    C2DGraphSet(const C2DGraphSet& other);
    C2DGraphSet& operator=(const C2DGraphSet&) = delete;
    ~C2DGraphSet() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the CLabelData record, version 1, line styles (the shared defaults are not stored),
    // subsets, the four corner references, flags, titles and fonts, the X axis and its settings,
    // hidden-graph display, zoom records.
    void Serialize(plat::Archive& ar) override;

    virtual std::unique_ptr<C2DGraphSet> Clone() const;
    // The axis font with its height converted from points to the context's logical units.
    LOGFONT GetAxisLogFont(plat::DC& dc) override { return ScaleAxisFont(dc); }
    // Lays out and draws the whole chart in the rectangle (logical units); reverse draws the
    // subsets and their graphs from last to first. IsLayoutValid tells whether the layout held.
    virtual void Draw(plat::DC& dc, const plat::Rect& chart, bool reverse = false);
    // The left and right edges the titles of the next drawings are centred between instead of the
    // chart's (a panel whose side columns narrow its plot gives the titles its whole width); an
    // empty rectangle: the chart's.
    void SetTitlesRect(const plat::Rect& titles) { m_titlesRequest = titles; }
    // Format 2 first writes the total graph count; then every subset's export in array order.
    virtual void ExportText(std::string& file, int format) const;

    // Assignment: reuses the own subsets where it can, deletes owned ones beyond the source's.
    void Copy(const C2DGraphSet& other);

    // Subsets. owned: the set deletes the subset. AddSubSet returns false when the subset is
    // already in the set (nothing changes then).
    bool AddSubSet(C2DGraphSubSet* subset, bool owned, bool top);
    // Each adds a non-null subset (top for the top corners) and then stores it, or none, at the
    // corner; the result is that of AddSubSet (false for null).
    bool SetTopLeftSubSet(C2DGraphSubSet* subset, bool owned);
    bool SetTopRightSubSet(C2DGraphSubSet* subset, bool owned);
    bool SetBottomLeftSubSet(C2DGraphSubSet* subset, bool owned);
    bool SetBottomRightSubSet(C2DGraphSubSet* subset, bool owned);
    C2DGraphSubSet* GetTopLeftSubSet() const { return m_corners[0]; }
    C2DGraphSubSet* GetTopRightSubSet() const { return m_corners[1]; }
    C2DGraphSubSet* GetBottomLeftSubSet() const { return m_corners[2]; }
    C2DGraphSubSet* GetBottomRightSubSet() const { return m_corners[3]; }
    int FindSubSet(const C2DGraphSubSet* subset) const;
    C2DGraphSubSet* GetSubSet(int index) const; // std::invalid_argument outside 0..count-1
    int GetSubSetCount() const { return static_cast<int>(m_subsets.size()); }
    // Removes the subset at the index from the list and every corner, deleting it when owned;
    // false for an index outside the list.
    bool RemoveSubSet(int index);
    void RemoveAllSubSets();

    C2DGraph* FindGraphById(int id) const;

    // Line styles: the four shared defaults in front (when present), then the styles the set owns.
    void AddLineStyle(std::unique_ptr<CLineStyle> style);
    CLineStyle* GetLineStyle(int index) const; // null outside 0..count-1
    int GetLineStyleCount() const;
    int FindLineStyle(const CLineStyle* style) const; // index or -1
    bool HasDefaultLineStyles() const { return m_defaultStyles; }
    void RemoveAllLineStyles();
    // The library's four shared default styles (graph::GetDefaultLineStyle).
    static CLineStyle* GetDefaultLineStyle(int index); // null outside 0..3

    // The library's shared pattern brushes; graphs refer to them by index in archives.
    static int GetPatternBrushCount() { return graph::kPatternBrushCount; }
    static const plat::Brush* GetPatternBrush(int index) { return graph::GetPatternBrush(index); }
    static int FindPatternBrush(const plat::Brush* brush) { return graph::FindPatternBrush(brush); }

    // Titles.
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitleFont(const LOGFONT& font) { m_titleFont = font; }
    LOGFONT& GetTitleFont() { return m_titleFont; }
    const LOGFONT& GetTitleFont() const { return m_titleFont; }
    void SetTitleAlign(unsigned align) { m_titleAlign = align & ~TA_VERTMASK; }
    unsigned GetTitleAlign() const { return m_titleAlign; }
    void SetTitleColor(COLORREF color) { m_titleColor = color; }
    COLORREF GetTitleColor() const { return m_titleColor; }
    void SetSubTitle(const std::string& title) { m_subTitle = title; }
    const std::string& GetSubTitle() const { return m_subTitle; }
    void SetSubTitleFont(const LOGFONT& font) { m_subTitleFont = font; }
    LOGFONT& GetSubTitleFont() { return m_subTitleFont; }
    const LOGFONT& GetSubTitleFont() const { return m_subTitleFont; }
    void SetSubTitleAlign(unsigned align) { m_subTitleAlign = align & ~TA_VERTMASK; }
    unsigned GetSubTitleAlign() const { return m_subTitleAlign; }
    void SetSubTitleColor(COLORREF color) { m_subTitleColor = color; }
    COLORREF GetSubTitleColor() const { return m_subTitleColor; }
    void SetAxisFont(const LOGFONT& font) { m_axisFont = font; }
    LOGFONT& GetAxisFont() { return m_axisFont; }
    const LOGFONT& GetAxisFont() const { return m_axisFont; }
    // A copy of the axis font whose height (points) is converted to the context's logical units.
    LOGFONT ScaleAxisFont(const plat::DC& dc) const;
    // A font height in points as a LOGFONT height in the context's logical units (negative for
    // positive points), bounded by plat::kMaxTextExtent whatever the points.
    static int PointsToLogicalHeight(const plat::DC& dc, int points);

    // X axis.
    CAxis* GetXAxis() const { return m_xAxis.get(); }
    void SetXAxisText(const std::string& text);
    const std::string& GetXAxisQuantity() const { return m_xQuantity; }
    const std::string& GetXAxisUnits() const { return m_xUnits; }
    void SetXSymbolDelimiters(char open, char close);
    char GetXSymbolOpen() const { return m_xSymbolOpen; }
    char GetXSymbolClose() const { return m_xSymbolClose; }
    const LOGFONT& GetXSymbolFont() const { return m_xSymbolFont; }
    void SetXSymbolFont(const LOGFONT& font) { m_xSymbolFont = font; }
    // The setters write the current zoom record and the axis and fix that end.
    void SetXMin(double value);
    void SetXMax(double value);
    void SetXRange(double minimum, double maximum);
    double GetXMin() const { return m_zoom.back().xMin; }
    double GetXMax() const { return m_zoom.back().xMax; }
    bool IsXMinFixed() const { return m_fixedXMin; }
    bool IsXMaxFixed() const { return m_fixedXMax; }
    void UnfixXMin() { m_fixedXMin = false; }
    void UnfixXMax() { m_fixedXMax = false; }
    void SetXStep(double step);
    double GetXStep() const;
    void SetXScaling(int scaling);
    int GetXScaling() const;
    void AddXNumberFormat(int exponentFrom, int exponentTo, const std::string& format);
    void AddXCheckPoint(double value);
    // A check point at the value on the axis of every subset.
    void AddYCheckPoint(double value);
    void SetXTextValues(bool on) { m_xTextValues = on; }
    bool GetXTextValues() const { return m_xTextValues; }

    // Grids.
    void SetXMainGrid(bool on);
    void SetXAuxGrid(bool on);
    void SetXMainGridPenStyle(int style);
    void SetXAuxGridPenStyle(int style);
    bool GetXMainGrid() const;
    bool GetXAuxGrid() const;
    int GetXMainGridPenStyle() const;
    int GetXAuxGridPenStyle() const;
    void SetTopGrid(bool on);
    void SetBottomGrid(bool on);
    void SetGrid(bool on);
    bool GetTopGrid() const { return m_topGrid; }
    bool GetBottomGrid() const { return m_bottomGrid; }

    // Display flags.
    void SetShowHiddenGraphs(bool on) { m_showHidden = on; }
    bool GetShowHiddenGraphs() const { return m_showHidden; }
    void SetHiddenGraphColor(COLORREF color) { m_hiddenColor = color; }
    COLORREF GetHiddenGraphColor() const { return m_hiddenColor; }
    void SetNoSelectionHighlight(bool on) { m_noSelectionHighlight = on; }
    bool GetNoSelectionHighlight() const { return m_noSelectionHighlight; }
    // The next drawing draws only the graphs marked invalid and no axes.
    void SetDrawInvalidOnly(bool on) { m_drawInvalidOnly = on; }
    bool GetDrawInvalidOnly() const { return m_drawInvalidOnly; }
    bool IsLayoutValid() const { return m_layoutValid; }
    int GetHotArea() const { return m_hotArea; }
    // Whether the top band of the bottom area is kept for the X axis labels.
    void SetBottomShift(bool on) { m_xLabelBand = on; }
    bool GetBottomShift() const { return m_xLabelBand; }
    // Whether the Y axes of the top (bottom) area grow upward.
    void SetTopAxisOrientation(bool upward) { m_topUpward = upward; }
    bool GetTopAxisOrientation() const { return m_topUpward; }
    void SetBottomAxisOrientation(bool upward) { m_bottomUpward = upward; }
    bool GetBottomAxisOrientation() const { return m_bottomUpward; }
    void SetDrawAxesFirst(bool on) { m_axesFirst = on; }
    bool GetDrawAxesFirst() const { return m_axesFirst; }

    // The area ratio of the current zoom record (no record is added).
    void SetAreaRatio(double ratio) { m_zoom.back().ratio = ratio; }
    double GetAreaRatio() const { return m_zoom.back().ratio; }
    void SetTopBottomRatio(double ratio) { SetAreaRatio(ratio); }
    // The X value at a logical x inside the top area's horizontal extent, else DBL_MAX.
    double GetXValueAt(int x) const;

    // Selection.
    int GetSelectedGraphCount() const;
    void DeselectAllGraphs();
    void SelectGraphsInRect(plat::DC& dc, const plat::Rect& rect);
    // Marks every graph drawn with the XOR pen as invalid, so that it is redrawn.
    void InvalidateXorGraphs();

    // Zoom into a logical rectangle of the last drawing; true when a level was pushed.
    bool Zoom(const plat::Rect& rect);
    bool ZoomOut();
    bool RestoreZoom();
    int GetZoomLevel() const { return static_cast<int>(m_zoom.size()) - 1; }
    bool AllXZoomMinimaPositive() const;
    const std::vector<_2D_GRAPHSET_ZOOM_DATA>& GetZoomStack() const { return m_zoom; }

    // Hit tests of the last drawing (logical units unless stated).
    C2DGraph* FindNearestGraph(plat::DC& dc, QPoint point, QPoint& nearest, double& distance, C2DPoint& data,
                               int& index, std::string& text) const;
    C2DGraph* HitTestGraph(plat::DC& dc, QPoint point, QPoint& nearest, double& distance, C2DPoint& data,
                           int& index) const;
    // The nearest interactive graph point closer than 200 HIMETRIC inside a plot area, with its
    // tool-tip text; shows the point marker there.
    C2DGraph* GetPointToolTip(plat::DC& dc, QPoint point, QPoint& nearest, C2DPoint& data, std::string& text);
    // The value of the nearest check point, or DBL_MAX when there is none.
    double GetCheckPointAt(plat::DC& dc, QPoint point, QPoint& position, double& distance,
                           std::string& text) const;
    void GetGraphsInRect(plat::DC& dc, const plat::Rect& rect, std::vector<C2DGraph*>& graphs) const;
    // Area 1..6 under the point (highlighted and made the hot area), or 0.
    int HitTestArea(plat::DC& dc, QPoint point);
    void HighlightArea(plat::DC& dc, int area, bool saveBackground);
    void ClearAreaHighlight(plat::DC& dc);
    bool GetAreaRect(plat::DC& dc, int area, plat::Rect& rect) const;
    void ShowPointMarker(plat::DC& dc, QPoint point);
    void HidePointMarker(plat::DC& dc);
    bool IsPointMarkerShown() const { return m_markerShown; }

    // Layout of the last drawing.
    const plat::Rect& GetChartRect() const { return m_chartRect; }
    // Where the titles of the last drawing were centred: the chart's rectangle or SetTitlesRect's.
    const plat::Rect& GetTitlesRect() const { return m_titlesRect; }
    const plat::Rect& GetTopAreaRect() const { return m_topRect; }
    const plat::Rect& GetBottomAreaRect() const { return m_bottomRect; }
    int GetTextHeight() const { return m_textHeight; }
    int GetTitleHeight() const { return m_titleHeight; }
    int GetSubTitleHeight() const { return m_subTitleHeight; }
    // The title lines the last drawing showed.
    bool IsTitleShown() const { return m_shownTitles.title; }
    bool IsSubTitleShown() const { return m_shownTitles.subTitle; }
    // The height, from the top, of the title lines placed over `titles` as a drawing in the context
    // places them, down to the last line whose text reaches left of `left` or right of `right`,
    // with the gap the titles area keeps below the titles; 0 when no line reaches that far.
    int GetTitlesHeight(plat::DC& dc, const plat::Rect& titles, int left, int right);

    // The least plot a reader can use is this many axis text heights tall, room for three labels
    // of its value axis one above the other...
    static constexpr int kLeastPlotTextHeights = 3;
    // ... and this many wide.
    static constexpr int kLeastPlotWidthTextHeights = 8;
    // Which title lines a chart of the height shows. Where with both lines the plot would be
    // shorter than the least a reader can use, the subtitle gives way, then the title: the plot
    // goes last. The title and subtitle heights of a drawing are 0 for a line it leaves out.
    struct ShownTitles {
        bool title = false;
        bool subTitle = false;
    };
    ShownTitles GetShownTitles(plat::DC& dc, int chartHeight);
    // The narrowest chart (logical units) that keeps its axes' labels and the least plot a reader
    // can use beside them, at the axes' present ranges; side columns over a panel give way to it.
    int GetLeastChartWidth(plat::DC& dc);
    // The shortest chart (logical units) that keeps the least plot a reader can use with its axes'
    // texts and labels, its titles given way.
    int GetLeastChartHeight(plat::DC& dc);
    // How far inside a chart's sides the plot stands (logical units), at the axes' present ranges:
    // left and right the room of the value axes' labels and of half the X axis' widest label; below
    // it the room of the X axis' labels and text, or of the lower area's axis texts where that area
    // is shown and the X axis' labels stand between the two.
    struct PlotInsets {
        std::int64_t left = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
    };
    PlotInsets GetPlotInsets(plat::DC& dc);

    // The X text drawn right-aligned at y, with its Symbol-font runs.
    void DrawXAxisText(plat::DC& dc, const plat::Rect& chart, int y) const;

private:
    friend class C2DGraphSubSet;
    struct SubSetEntry {
        C2DGraphSubSet* subset = nullptr;
        std::unique_ptr<C2DGraphSubSet> owned; // set when the set owns the subset
    };

    // Whether the set's record is being read now (a subset's parent link must point to it).
    static bool IsBeingLoaded(const C2DGraphSet* set);
    // After reading: a graph's line style that the set does not hold (a shared default written by
    // the graph, or a style of another set) would live only as long as the archive, so the graph
    // is pointed at an equal style of the set (or the shared defaults without a set); a style
    // without an equal one becomes a style the set owns (or solid without a set).
    static void ResolveLineStyles(C2DGraphSubSet& subset, C2DGraphSet* set);

    // Lists a subset (owned when `owned` holds it) and makes the set its parent.
    void Attach(C2DGraphSubSet* subset, std::unique_ptr<C2DGraphSubSet> owned);
    // Lets go of a listed subset: it no longer names the set, and an owned one is handed back
    // (to be deleted once the list is consistent again).
    std::unique_ptr<C2DGraphSubSet> Detach(SubSetEntry& entry);
    // A listed subset that the set does not own is dying: drop it from the list and the corners.
    void ForgetSubSet(C2DGraphSubSet* subset);

    void CopyCommon(const C2DGraphSet& other);
    void Clear();
    bool SetCorner(int corner, C2DGraphSubSet* subset, bool owned, bool top);
    void SetAxisOwner();
    bool DrawLayout(plat::DC& dc, const plat::Rect& chart, bool reverse);
    // What the axes need beside and below the plot, in the context with the axis font selected:
    // the gap, the X labels' widest label plus a gap, the widest labels of the drawable left and
    // right corners and the X labels' height.
    struct AxisMargins {
        int gap = 0;
        std::int64_t wx = 0;
        int wl = 0;
        int wr = 0;
        int d = 0;
    };
    AxisMargins MeasureAxisMargins(plat::DC& dc);
    // The insets of margins measured with the axis font selected (text height cy), with or without
    // the lower area shown.
    static PlotInsets InsetsOf(const AxisMargins& margins, int cy, bool lowerShown);
    // Whether a drawing shows the lower area: a drawable subset is in it and the areas' ratio
    // leaves it room.
    bool IsLowerAreaShown() const;
    // The title lines shown over a chart of the height, with the axis font selected (text height cy)
    // and the X labels `d` high.
    ShownTitles ShownTitleLines(plat::DC& dc, std::int64_t chartHeight, int cy, int d) const;
    // Whether the drawing ranges X over the graphs (not zoomed, not both ends fixed).
    bool IsXAutoRanged() const;
    // The X range the next layout takes; false when it leaves no usable range (no point the axis
    // can place), and the chart then lays out no plot. A range of one value is usable.
    bool GetXRangeToLayOut(double& xMin, double& xMax) const;
    void DrawTitles(plat::DC& dc, const plat::Rect& chart) const;
    plat::Rect BottomSearchArea() const;
    int Himetric(const plat::DC& dc, int himetric, bool vertical) const;

    // A rectangle (logical units) met with the plot areas that the zoom ratio shows.
    struct AreaHit {
        plat::Rect top;    // the normalised top area
        plat::Rect bottom; // the normalised bottom area, with the x label band
        plat::Rect inTop;  // the rectangle's part in each area
        plat::Rect inBottom;
        bool hitTop = false;
        bool hitBottom = false;
        double xMin = 0.0; // the X values across the part
        double xMax = 0.0;
    };
    // False when the rectangle meets neither area.
    bool HitAreas(const plat::Rect& rect, AreaHit& hit) const;
    // The edges of a part of a normalised area as fractions of its height, measured from the edge
    // where the axis minimum lies; low first. A part of a hit has a height, so nothing divides by 0.
    static void HeightFractions(const plat::Rect& area, const plat::Rect& part, bool upward, double& low,
                                double& high);

    // Data.
    bool m_defaultStyles = true;
    std::vector<std::unique_ptr<CLineStyle>> m_ownedStyles;
    std::vector<SubSetEntry> m_subsets;
    std::array<C2DGraphSubSet*, 4> m_corners{}; // top-left, top-right, bottom-left, bottom-right
    bool m_xLabelBand = true;
    bool m_topUpward = true;
    bool m_bottomUpward = true;
    bool m_axesFirst = true;
    std::string m_title;
    LOGFONT m_titleFont;
    int m_titleHeight = 0;
    unsigned m_titleAlign = TA_CENTER;
    COLORREF m_titleColor = RGB(255, 0, 0);
    std::string m_subTitle;
    LOGFONT m_subTitleFont;
    int m_subTitleHeight = 0;
    unsigned m_subTitleAlign = TA_CENTER;
    COLORREF m_subTitleColor = RGB(0, 0, 0);
    LOGFONT m_axisFont;
    std::unique_ptr<CAxis> m_xAxis;
    bool m_fixedXMin = false;
    bool m_fixedXMax = false;
    bool m_xTextValues = false;
    bool m_topGrid = false;
    bool m_bottomGrid = false;
    std::string m_xQuantity;
    char m_xSymbolOpen = '<';
    char m_xSymbolClose = '>';
    LOGFONT m_xSymbolFont;
    std::string m_xUnits;
    bool m_showHidden = false;
    COLORREF m_hiddenColor = graph::kGrayTextColor;
    std::vector<_2D_GRAPHSET_ZOOM_DATA> m_zoom;

    // Drawing state (not stored, not copied).
    bool m_noSelectionHighlight = false;
    bool m_drawInvalidOnly = false;
    bool m_layoutValid = false;
    plat::Rect m_chartRect;
    plat::Rect m_titlesRequest;
    plat::Rect m_titlesRect;
    plat::Rect m_topRect;
    plat::Rect m_bottomRect;
    int m_textHeight = 0;
    ShownTitles m_shownTitles;
    bool m_markerShown = false;
    plat::Rect m_markerRect; // device units
    QImage m_markerBackground;
    int m_hotArea = 0;
    std::array<plat::Rect, 4> m_highlightRects{}; // device units
    std::array<QImage, 4> m_highlightBackgrounds;
};
