#pragma once
// The graph panel: the label that shows a whole plot (a C2DGraphSet) and lets the user work on it
// with the mouse: zoom into a frame, select graphs by Shift-click or a selection frame, click a
// chart area to highlight it, double-click an area to open its properties, read axis values and
// graph names in tool tips and see the coordinates of a clicked point. C2DLabelRoot binds a label
// to a graph set; the panel and the legend derive from it.

#include "graph/GraphSet.h"
#include "graph/ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class ChartCopyStep;
class C2DGraph;
class C2DGraphSubSet;
class QPaintDevice;
class CToolTipCtrlEx;
class CToolTipInfo;

// Commands of the panel built here.
constexpr unsigned ID_GRAPH_ZOOM_IN = 40100;
constexpr unsigned ID_GRAPH_ZOOM_OUT = 40101;
constexpr unsigned ID_GRAPH_RESTORE_SIZE = 40102;
constexpr unsigned ID_GRAPH_LEGEND = 40105;
constexpr unsigned ID_GRAPH_COPY = 40106;
constexpr unsigned ID_GRAPH_EXPORT = 40107;
constexpr unsigned ID_GRAPH_IMPORT = 40108;
constexpr unsigned ID_GRAPH_EXCEL = 40109;
constexpr unsigned ID_GRAPH_FONT = 40103;
constexpr unsigned ID_GRAPH_AXES_LAYOUT = 40104;
constexpr unsigned ID_GRAPH_X_AXIS = 40110;
constexpr unsigned ID_GRAPH_Y_AXES = 40111;
constexpr unsigned ID_GRAPH_GRID = 40112;
constexpr unsigned ID_GRAPH_TITLES = 40113;
constexpr unsigned ID_GRAPH_PROPERTIES = 40114;
constexpr unsigned ID_GRAPH_LABELS = 40147;
constexpr unsigned ID_COPY_METAFILE = 40001;

// Strings of the panel's sheets.
constexpr unsigned IDS_X_AXIS = 40121;
constexpr unsigned IDS_Y_AXIS = 40122;
constexpr unsigned IDS_PROPERTIES = 40125;
constexpr unsigned IDS_AXES_LAYOUT = 40138;

// Behaviour flags of a panel.
constexpr int GRAPH_NO_TIPS = 0x01;
constexpr int GRAPH_NO_SELECTION = 0x02;
constexpr int GRAPH_NO_MENU = 0x04;
constexpr int GRAPH_NO_ZOOM = 0x08;
constexpr int GRAPH_NO_AREA_CLICKS = 0x10;
constexpr int GRAPH_LOCK_MINIMUM = 0x20;
constexpr int GRAPH_LOCK_MAXIMUM = 0x40;

// The tip control's id and its tools.
constexpr int ID_GRAPH_TIPS = 240;
constexpr int TOOL_AXIS_VALUE = 1;
constexpr int TOOL_GRAPH_NAME = 2;
constexpr int TOOL_POINT = 3;

// Hits closer than this (HIMETRIC) count.
constexpr double kGraphHitDistance = 200.0;

class C2DLabelRoot;

// The property sheets of a panel. The panel makes the working copy, a clone of its graph set
// without selection highlighting, and takes it over on IDOK; the handler (the sheets library, or a
// test) builds the sheet on the copy and answers IDOK or IDCANCEL. Without a handler nothing opens.
struct GraphSheetRequest {
    enum Kind { Titles, XAxis, SubSet, Grid, AxesLayout };
    Kind kind = SubSet;
    C2DGraphSubSet* subset = nullptr; // the panel's subset (SubSet)
    int page = 0;                     // the page shown first (SubSet)
    int behaviour = 0;
    // Filled by the panel before the handler runs.
    C2DGraphSet* set = nullptr;              // the panel's own set (Apply copies into it)
    C2DGraphSet* workingCopy = nullptr;      // what the pages edit
    C2DGraphSubSet* workingSubSet = nullptr; // the copy's subset in the subset's place (SubSet)
    bool leftSide = true;                    // the subset's axis is on the left (SubSet)
    bool graphsPage = false;                 // the subset has graphs: the graphs page is shown
};
using GraphSheetHandler = std::function<int(C2DLabelRoot& label, GraphSheetRequest& request)>;
GraphSheetHandler SetGraphSheetHandler(GraphSheetHandler handler);

class C2DLabelRoot : public CLabel {
public:
    // Without a graph set a new empty one is made (it goes with the last label showing it).
    explicit C2DLabelRoot(CLabelManager* manager = nullptr, C2DGraphSet* set = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the label's, version 1, the graph set.
    void Serialize(plat::Archive& ar) override;
    bool IsConsistentAfterLoad() const override;

    void SetData(CLabelData* data) override;
    C2DGraphSet* GetGraphSet() const { return m_graphSet; }
    // The manager's mapping for a context.
    void PrepareDC(plat::DC& dc);

    // Renames the graph with the identifier (nothing when it is gone) and tells the labels.
    void RenameGraph(const std::string& text, int graphId);
    // The subset property sheet on a page, with the panel's behaviour flags.
    void EditSubSetProperties(C2DGraphSubSet* subset, int page, int behaviour);
    // A highlighted chart area goes, and the handles come back.
    void ClearAreaHighlight();
    // A sheet of the whole set on a working copy (Titles, XAxis, Grid, AxesLayout); on OK the set
    // takes the copy over and the labels hear of `changeFlags`.
    void EditSetProperties(GraphSheetRequest::Kind kind, unsigned changeFlags, int behaviour);

protected:
    // Invalidates the label's device rectangle in the window (with erase: the background too).
    void InvalidateDeviceRect(bool erase);

private:
    C2DGraphSet* m_graphSet = nullptr;
};

class C2DLabel : public C2DLabelRoot {
public:
    explicit C2DLabel(CLabelManager* manager = nullptr, C2DGraphSet* set = nullptr);
    ~C2DLabel() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the root's, version 1, use-profile-font flag, behaviour flags.
    void Serialize(plat::Archive& ar) override;

    void Select(bool selected, bool redraw) override;
    void OnInitialUpdate() override;
    void PrepareDraw(plat::DC& dc) override;
    void DrawContents(plat::DC& dc) override;
    int GetBelowTitlesValue(plat::DC& dc) override;
    bool UpdateLayout(plat::DC& dc) override;
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnUpdate(plat::Object* sender, long hint, plat::Object* object) override;
    void OnDataChanged(plat::Object* sender, unsigned flags, plat::Object* object) override;

    virtual void InitToolTips();
    virtual bool GetAxisValueTip(int x, int y, CToolTipInfo& tool);
    virtual bool GetGraphTip(int x, int y, CToolTipInfo& tool);

    void SetUseProfileFont(bool use) { m_useProfileFont = use ? 1 : 0; }
    bool GetUseProfileFont() const { return m_useProfileFont != 0; }
    void SetBehaviour(int flags) { m_behaviour = flags; }
    int GetBehaviour() const { return m_behaviour; }
    bool IsZoomMode() const { return m_zoomMode != 0; }
    bool IsSelectionFrame() const { return m_selectionFrame != 0; }
    bool IsPointTipShown() const { return m_pointTip != 0; }
    CToolTipCtrlEx* GetToolTips() const { return m_tips.get(); }
    // The graph of the last graph tip or point tip, while it is still in the set.
    C2DGraph* GetLastToolTipGraph() const;

    // The axis font of the graph set from the profile section "2D font", and back.
    void LoadProfileFont();
    void SaveProfileFont() const;

    // Whether a legend of the manager shows this panel's graph set.
    bool HasLegend() const;

    // Side columns: child labels that stand at the panel's left or right side (their outer border
    // within a few screen pixels of it, by their own borders) and not at both: a result window's
    // legend and text boxes, a legend shown by the Legend command. They stand over the panel, the
    // plot keeps clear of them and the titles keep the panel's whole width. A label the user drags
    // away from the side is no longer a column; one dragged along it stays tied to it.
    // The rectangle the graph set is drawn into: the panel's, less the columns at each side. The
    // plot goes last: the columns give way to the narrowest chart that keeps a plot a reader can
    // use, and the two together take at most three quarters of the panel's width.
    plat::Rect GetChartRect(plat::DC& dc);
    // LABEL_LEFT or LABEL_RIGHT for a visible child label in a column at that side, else 0.
    int GetColumnSide(plat::DC& dc, CLabel& label) override;
    // The labels of a column start below the title lines that reach over the column and lie one
    // below the other in the order of where they are tied (the top of a label hanging from its
    // top, the bottom of one growing up from its bottom), each as high as its borders put it where
    // that is free; labels pushed past the panel's bottom rise as far as the column has room. Only
    // a column longer than the panel is cut at its bottom, and a column wider than the chart leaves
    // it at the plot's edge. A label whose outer border follows its content stands at the side as
    // wide as its content. The columns are measured once for a drawing, printout or hit test of the manager's labels.
    void PlaceChild(plat::DC& dc, CLabel& child, plat::Rect& rect) override;
    void TieChildToSide(plat::DC& dc, CLabel& child, int formerSide = 0) override;
    // The height of the title lines that reach over the column at the side (LABEL_LEFT or
    // LABEL_RIGHT), for the panel and chart rectangles given.
    int GetTitlesOverColumn(plat::DC& dc, int side, const plat::Rect& panel, const plat::Rect& chart);
    double GetSmallestTextPixels(plat::DC& dc) const override;

    // Commands.
    void OnZoomIn();
    void OnZoomOut();
    void OnRestoreSize();
    void OnLegend();
    void OnFont();
    void OnAxesLayout();
    void OnXAxis();
    void OnYAxes();
    void OnGrid();
    void OnTitles();
    void OnProperties();
    void OnLabels();
    void OnExport();
    void OnImport();
    void OnExportToExcel();
    // Hands the manager's archive to the chart control, which goes on the clipboard; a failure
    // shows the copy message. True when the clipboard took it.
    bool OnCopy();
    // The context menu at a client point; false when none is shown.
    bool OnRButtonUp(int x, int y);

    // Whether the panel and legend menus are loaded (while any panel lives).
    static bool AreMenusLoaded();

protected:
    bool DrawsHandles() const override;

private:
    // The copy itself; the step that failed, or nothing when the clipboard took the chart.
    std::optional<ChartCopyStep> CopyToChartControl();
    void RelayToolTipEvent(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
    void OnToolTipNotify(int code);
    void OnToolTipHidden();
    bool OnSetCursor();
    void OnSetFont(plat::WPARAM font, plat::LPARAM redraw);
    // "Y-Axes..." and "Properties...": a subset chosen among the candidates, then its sheet.
    void EditChosenSubSet(const std::vector<C2DGraphSubSet*>& candidates, int page);
    void OnKeyDown(unsigned key);
    void OnMouseMove(int x, int y);
    bool OnLButtonDown(unsigned flags, int x, int y);
    bool OnLButtonUp(int x, int y);
    bool OnLButtonDblClk(int x, int y);
    void PartialRedraw(bool reverse);
    void RedrawInvalidGraphs(bool reverse);
    // The selection changes between two partial redraws: the old highlighting goes, then the new
    // one is drawn.
    void ChangeSelection(const std::function<void()>& change);
    void EndFrames();
    plat::Rect FrameInLogical(QPoint start, QPoint end);

    int m_useProfileFont = 1;
    std::unique_ptr<CToolTipCtrlEx> m_tips;
    std::string m_lastTipText;
    int m_lastTipGraph = 0; // identifier; 0 none
    int m_pointTip = 0;
    int m_behaviour = 0;
    int m_menuShown = 0;
    int m_selectionFrame = 0;
    int m_selectionStarted = 0;
    QPoint m_selStart{-1, -1};
    QPoint m_selEnd{-1, -1};
    int m_zoomMode = 0;
    int m_zoomButtonDown = 0;
    QPoint m_zoomStart{-1, -1};
    QPoint m_zoomEnd{-1, -1};
    int m_initialized = 0;
    int m_reverse = 0;
    // What the last drawing of the window made of the columns: the viewport it was measured in,
    // the chart rectangle, where the labels below the titles start and where the columns' labels
    // stand.
    struct ColumnLayout {
        QSize viewport;
        plat::Rect chart;
        int belowTitles = 0;
        std::vector<plat::Rect> columns;
        bool operator==(const ColumnLayout&) const = default;
    };
    ColumnLayout m_columnLayout;
    // Set while the columns, or where labels start below the titles, are measured: borders that
    // lead back to the same measure end there.
    bool m_measuringColumns = false;
    bool m_measuringTitles = false;
    // The columns as measured in one context: which labels stand in them and where, the chart
    // beside them and where the labels below the titles start. A measure holds for the drawing,
    // printout or hit test (the manager's layout pass) and the context it was taken in.
    struct ColumnEntry {
        CLabel* label = nullptr;
        int side = 0;
        plat::Rect rect; // where the label stands
    };
    struct ColumnLayoutKey {
        unsigned pass = 0;
        const QPaintDevice* device = nullptr;
        bool printing = false;
        int mode = 0;
        QPoint windowOrg;
        QSize windowExt;
        QPoint viewportOrg;
        QSize viewportExt;
        QSize dpi;
        bool Matches(plat::DC& dc, unsigned passId) const;
        static ColumnLayoutKey Of(plat::DC& dc, unsigned passId);
    };
    struct ColumnMeasure {
        ColumnLayoutKey key;
        plat::Rect panel;
        plat::Rect chart;
        bool chartKnown = false;
        int belowTitles = 0;
        bool belowTitlesKnown = false;
        int titlesLeft = 0;
        int titlesRight = 0;
        std::vector<ColumnEntry> entries;
    };
    std::shared_ptr<const ColumnMeasure> m_columns;
    ColumnMeasure* m_building = nullptr; // the measure being taken
    std::shared_ptr<const ColumnMeasure> MeasuredColumns(plat::DC& dc);
    void MeasureColumns(plat::DC& dc, ColumnMeasure& out);
    // The side (LABEL_LEFT, LABEL_RIGHT or 0) a child label stands at by its own borders.
    int SideOf(plat::DC& dc, CLabel& label, const plat::Rect& panel);
    // How far across a label of a column at the side reaches (left and right only).
    plat::Rect ColumnExtent(plat::DC& dc, CLabel& label, int side, const plat::Rect& panel);
    struct Measuring {
        explicit Measuring(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Measuring() { m_flag = false; }
        Measuring(const Measuring&) = delete;
        Measuring& operator=(const Measuring&) = delete;
        bool& m_flag;
    };
    // The nearest graph the axis value tip found during the mouse message being relayed.
    struct NearestGraph {
        bool valid = false;
        QPoint point;
        int graphId = 0;
        double distance = 0.0;
    };
    NearestGraph m_nearest;
};
