/*
 * Shows a graph set as an interactive panel: it lays out and draws the chart, zooms, selects
 * graphs, shows tool tips and runs the menu commands. The root class ties a label to its graph set
 * and edits it through property sheets working on a copy; the panel class adds the rest. Labels
 * standing at the panel's sides form columns that take width from the plot, measured once per
 * layout pass and cached. Mouse and key messages arrive through OnMessage, and the state of a
 * running zoom or selection frame is kept in member flags between them.
 */
#include "graph/ui/GraphLabel.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/ChartControl.h"
#include "graph/ui/GraphDialogs.h"
#include "graph/ui/GraphMenus.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/ToolTip.h"
#include "graph/ui/WorkbookExport.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Registry.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/InputCodes.h"

#include <QCursor>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Each class writes its own version byte after its base class's data; a change to the fields that
// follow it must be made in both branches of the matching Serialize.
constexpr std::uint8_t kRootVersion = 1;
constexpr std::uint8_t kPanelVersion = 1;
constexpr const char* kFontSection = "2D font";
constexpr unsigned WS_POPUP_STYLE = 0x80000000u;
// Why a command of the panel's menu is greyed.
constexpr unsigned IDS_NOT_ZOOMED = 40161;
constexpr unsigned IDS_NO_GRAPH_SELECTED = 40162;
constexpr unsigned IDS_NO_GRAPH_SELECTABLE = 40163;
constexpr unsigned IDS_NOT_ZOOMABLE = 40164;

// A function-local static is built at first use, so a handler can be set from other static
// initialisers. While it is empty, the property edits below return without doing anything.
GraphSheetHandler& SheetHandler()
{
    static GraphSheetHandler handler;
    return handler;
}

// One menu serves all panels. Each panel acquires it in its constructor and releases it in its
// destructor, so the calls must stay paired.
SharedMenu& PanelMenu()
{
    static SharedMenu menu(IDR_GRAPH_MENU);
    return menu;
}

SharedMenu& EmptyPanelMenu()
{
    static SharedMenu menu(IDR_EMPTY_GRAPH_MENU);
    return menu;
}

// Whether a drawing of the invalid graphs only would draw any graph.
bool AnyGraphInvalid(const C2DGraphSet& set)
{
    for (int i = 0; i < set.GetSubSetCount(); ++i)
        for (const auto& graph : set.GetSubSet(i)->GetGraphs())
            if (graph->IsInvalid())
                return true;
    return false;
}

// The manager sets up the mapping first; without that the point would be converted with whatever
// mapping the context happened to have. The manager must not be null.
QPoint ToLogical(CLabelManager* manager, plat::DC& dc, QPoint device)
{
    manager->PrepareDC(dc);
    return dc.GetMapping().DPtoLP(device);
}

// The copy a sheet edits: no selection highlighting, and it stays when its preview lets it go.
std::unique_ptr<C2DGraphSet> WorkingCopy(const C2DGraphSet& set)
{
    std::unique_ptr<C2DGraphSet> copy = set.Clone();
    copy->SetNoSelectionHighlight(true);
    copy->SetAutoDelete(false);
    return copy;
}

} // namespace

GraphSheetHandler SetGraphSheetHandler(GraphSheetHandler handler)
{
    // The former handler is returned, so a caller can put it back later.
    return std::exchange(SheetHandler(), std::move(handler));
}

// ---- C2DLabelRoot ----

C2DLabelRoot::C2DLabelRoot(CLabelManager* manager, C2DGraphSet* set) : CLabel(manager, nullptr)
{
    // The call is qualified because a constructor never reaches an override of a derived class.
    // Without a set the label gets a new empty one.
    C2DLabelRoot::SetData(set ? set : new C2DGraphSet());
}

const plat::RuntimeClass* C2DLabelRoot::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DLabelRoot>("C2DLabelRoot", 0xFFFF, CLabel::Class());
    return &cls;
}

void C2DLabelRoot::Serialize(plat::Archive& ar)
{
    if (ar.IsLoading())
        m_graphSet = nullptr; // the set goes with the label's old data object
    // The base class stores the label's data first, then this class adds a version byte and the
    // set. Loading has to read them in that same order.
    CLabel::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kRootVersion);
        ar.WriteObject(m_graphSet);
        return;
    }
    ar.ReadVersionByte(kRootVersion);
    // The stream must name a graph set here; anything else gives null and the load is rejected,
    // since the panel's methods use the set without checking it.
    m_graphSet = plat::DynamicDowncast<C2DGraphSet>(ar.ReadReference());
    if (!m_graphSet)
        throw plat::ArchiveException(plat::ArchiveException::badSchema);
}

bool C2DLabelRoot::IsConsistentAfterLoad() const
{
    // The set is reachable by two ways, as the label's data and as m_graphSet, and these are read
    // from separate places in the stream. They must turn out to be one object.
    return m_graphSet && GetData() == m_graphSet;
}

void C2DLabelRoot::SetData(CLabelData* data)
{
    // m_graphSet is only a typed view of the label's data. It is cleared before the base class
    // replaces the data, so it never points at the old set meanwhile, and it stays null when the
    // new data is not a graph set.
    m_graphSet = nullptr;
    CLabel::SetData(data);
    m_graphSet = plat::DynamicDowncast<C2DGraphSet>(data);
}

void C2DLabelRoot::PrepareDC(plat::DC& dc)
{
    if (GetManager())
        GetManager()->PrepareDC(dc);
}

void C2DLabelRoot::InvalidateDeviceRect(bool erase)
{
    if (GetManager() && GetManager()->HasWindow())
        GetManager()->GetOwner()->InvalidateRect(GetDeviceRect(), erase);
}

void C2DLabelRoot::RenameGraph(const std::string& text, int graphId)
{
    C2DGraph* graph = m_graphSet ? m_graphSet->FindGraphById(graphId) : nullptr;
    if (!graph)
        return;
    // The labels are told and the present rectangle is invalidated while the old name still holds,
    // because the new name may take up another area. After the change the panel is invalidated
    // again and the labels get the second notice.
    m_graphSet->UpdateAllLabels(this, MakeHint(HINT_DATA_CHANGE, CLabelData::GraphNamesChanged));
    InvalidateDeviceRect(true);
    graph->SetName(text);
    Invalidate(true);
    m_graphSet->NotifyDataChanged(this, CLabelData::GraphNamesChanged);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLabelRoot::EditSubSetProperties(C2DGraphSubSet* subset, int page, int behaviour)
{
    if (!SheetHandler() || !subset || !m_graphSet)
        return;
    // The sheet edits a full copy, so cancelling needs no undo: the live set takes over the copy's
    // contents only on OK.
    std::unique_ptr<C2DGraphSet> copy = WorkingCopy(*m_graphSet);
    GraphSheetRequest request{GraphSheetRequest::SubSet, subset, page, behaviour};
    request.set = m_graphSet;
    request.workingCopy = copy.get();
    // The subset's counterpart in the copy is found by its place in the layout, or by its index
    // when it stands in none of the four places. leftSide keeps its default except for the two
    // right-hand places.
    if (subset == m_graphSet->GetTopLeftSubSet()) {
        request.workingSubSet = copy->GetTopLeftSubSet();
    } else if (subset == m_graphSet->GetTopRightSubSet()) {
        request.workingSubSet = copy->GetTopRightSubSet();
        request.leftSide = false;
    } else if (subset == m_graphSet->GetBottomLeftSubSet()) {
        request.workingSubSet = copy->GetBottomLeftSubSet();
    } else if (subset == m_graphSet->GetBottomRightSubSet()) {
        request.workingSubSet = copy->GetBottomRightSubSet();
        request.leftSide = false;
    } else {
        request.workingSubSet = copy->GetSubSet(m_graphSet->FindSubSet(subset));
    }
    if (!request.workingSubSet)
        return;
    // Without graphs the sheet has one page less, so a page number above 0 moves down by one: a
    // request for page 1 opens page 0.
    request.graphsPage = subset->GetGraphCount() > 0;
    if (!request.graphsPage && request.page > 0)
        --request.page;
    const int result = SheetHandler()(*this, request);
    if (result == IDOK) {
        const unsigned flags = CLabelData::AxesChanged | CLabelData::SubSetGraphsChanged;
        m_graphSet->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, flags), subset);
        // The selection served only to choose what to edit. It is cleared in the copy, so the live
        // set loses it together with taking over the edits.
        request.workingSubSet->DeselectAllGraphs();
        m_graphSet->Copy(*copy);
        Invalidate(true);
        m_graphSet->NotifyDataChanged(nullptr, flags, subset);
        if (GetManager())
            GetManager()->SetModified();
    } else {
        // On cancel the graphs of the live subset are deselected as well, with notices before and
        // after as for any change of selection, but the document is not marked as modified.
        m_graphSet->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::SelectionChanged),
                                    subset);
        subset->DeselectAllGraphs();
        Invalidate(false);
        m_graphSet->NotifyDataChanged(nullptr, CLabelData::SelectionChanged, subset);
    }
}

void C2DLabelRoot::EditSetProperties(GraphSheetRequest::Kind kind, unsigned changeFlags, int behaviour)
{
    if (!SheetHandler() || !m_graphSet)
        return;
    std::unique_ptr<C2DGraphSet> copy = WorkingCopy(*m_graphSet);
    GraphSheetRequest request{kind, nullptr, 0, behaviour};
    request.set = m_graphSet;
    request.workingCopy = copy.get();
    // Leaving here drops the copy and with it all that the sheet changed.
    if (SheetHandler()(*this, request) != IDOK)
        return;
    // Of the kinds of sheet, only the axes layout is announced before the set changes; the others
    // are announced just once, after the copy is taken over.
    if (kind == GraphSheetRequest::AxesLayout)
        m_graphSet->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::AxesChanged));
    m_graphSet->Copy(*copy);
    Invalidate(true);
    m_graphSet->NotifyDataChanged(this, changeFlags);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLabelRoot::ClearAreaHighlight()
{
    if (!m_graphSet || m_graphSet->GetHotArea() == C2DGraphSet::NoArea)
        return;
    // The highlight is taken off through the window's own context with the panel's mapping.
    // Without a window a context for no owner is used, so the set's hot area is still reset.
    if (GetManager() && GetManager()->HasWindow()) {
        ClientDC dc(GetManager()->GetOwner());
        PrepareDC(*dc);
        m_graphSet->ClearAreaHighlight(*dc);
    } else {
        ClientDC dc(nullptr);
        m_graphSet->ClearAreaHighlight(*dc);
    }
    // The panel draws no handles while an area is hot, so they have to be painted again now.
    InvalidateHandles();
}

// ---- C2DLabel ----

C2DLabel::C2DLabel(CLabelManager* manager, C2DGraphSet* set)
    : C2DLabelRoot(manager, set), m_tips(std::make_unique<CToolTipCtrlEx>())
{
    PanelMenu().Acquire();
    EmptyPanelMenu().Acquire();
    OnCommand(ID_GRAPH_ZOOM_IN, [this] { OnZoomIn(); });
    OnUpdateCommandUI(ID_GRAPH_ZOOM_IN, [this](plat::CmdUI& ui) {
        // The commands read the set through GetGraphSet at each call and keep no pointer to it, so
        // they go on working after SetData or a load replaces it.
        ui.Enable(GetGraphSet()->IsLayoutValid() && !(m_behaviour & GRAPH_NO_ZOOM), IDS_NOT_ZOOMABLE);
    });
    OnCommand(ID_GRAPH_ZOOM_OUT, [this] { OnZoomOut(); });
    OnUpdateCommandUI(ID_GRAPH_ZOOM_OUT, [this](plat::CmdUI& ui) {
        ui.Enable(GetGraphSet()->GetZoomLevel() > 0, IDS_NOT_ZOOMED);
    });
    OnCommand(ID_GRAPH_RESTORE_SIZE, [this] { OnRestoreSize(); });
    OnUpdateCommandUI(ID_GRAPH_RESTORE_SIZE, [this](plat::CmdUI& ui) {
        ui.Enable(GetGraphSet()->GetZoomLevel() > 0, IDS_NOT_ZOOMED);
    });
    OnCommand(ID_GRAPH_LEGEND, [this] { OnLegend(); });
    OnUpdateCommandUI(ID_GRAPH_LEGEND, [this](plat::CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(HasLegend() ? 1 : 0);
    });
    // These commands have no condition: each is bound to its method and its menu item is always
    // enabled.
    const std::pair<unsigned, void (C2DLabel::*)()> always[] = {
        {ID_GRAPH_FONT, &C2DLabel::OnFont},     {ID_GRAPH_AXES_LAYOUT, &C2DLabel::OnAxesLayout},
        {ID_GRAPH_X_AXIS, &C2DLabel::OnXAxis},  {ID_GRAPH_Y_AXES, &C2DLabel::OnYAxes},
        {ID_GRAPH_GRID, &C2DLabel::OnGrid},     {ID_GRAPH_TITLES, &C2DLabel::OnTitles},
        {ID_GRAPH_LABELS, &C2DLabel::OnLabels}, {ID_GRAPH_EXPORT, &C2DLabel::OnExport},
        {ID_GRAPH_IMPORT, &C2DLabel::OnImport}, {ID_GRAPH_EXCEL, &C2DLabel::OnExportToExcel}};
    for (const auto& [id, handler] : always) {
        // The init-capture gives the lambda a copy of its own, because a name from a structured
        // binding cannot be captured directly in C++17.
        OnCommand(id, [this, handler = handler] { (this->*handler)(); });
        OnUpdateCommandUI(id, [](plat::CmdUI& ui) { ui.Enable(true); });
    }
    // Copy is bound apart from the table because OnCopy returns bool, while the table holds
    // pointers to methods that return nothing.
    OnCommand(ID_GRAPH_COPY, [this] { OnCopy(); });
    OnUpdateCommandUI(ID_GRAPH_COPY, [](plat::CmdUI& ui) { ui.Enable(true); });
    OnCommand(ID_GRAPH_PROPERTIES, [this] { OnProperties(); });
    OnUpdateCommandUI(ID_GRAPH_PROPERTIES, [this](plat::CmdUI& ui) {
        // The reason differs: on a panel where selecting is switched off the user is told that no
        // graph can be selected, otherwise that none is.
        ui.Enable(GetGraphSet()->GetSelectedGraphCount() > 0,
                  m_behaviour & GRAPH_NO_SELECTION ? IDS_NO_GRAPH_SELECTABLE : IDS_NO_GRAPH_SELECTED);
    });
}

C2DLabel::~C2DLabel()
{
    // The tip control holds callbacks into this panel, so it goes first, while the members those
    // callbacks use still exist.
    m_tips.reset();
    PanelMenu().Release();
    EmptyPanelMenu().Release();
}

bool C2DLabel::AreMenusLoaded()
{
    return PanelMenu().IsLoaded() && EmptyPanelMenu().IsLoaded();
}

const plat::RuntimeClass* C2DLabel::Class()
{
    // There is one static class object, so its address identifies the class; OnMessage compares it
    // to tell a plain panel from a derived one.
    static const auto cls = plat::RuntimeClass::Make<C2DLabel>("C2DLabel", 1, C2DLabelRoot::Class());
    return &cls;
}

void C2DLabel::Serialize(plat::Archive& ar)
{
    C2DLabelRoot::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kPanelVersion);
        ar.WriteInt32(m_useProfileFont);
        ar.WriteInt32(m_behaviour);
        return;
    }
    ar.ReadVersionByte(kPanelVersion);
    m_useProfileFont = ar.ReadInt32();
    m_behaviour = ar.ReadInt32();
}

C2DGraph* C2DLabel::GetLastToolTipGraph() const
{
    // The graph is remembered by id, with 0 for none, and looked up anew each time. A graph
    // deleted in the meantime gives null and not a dangling pointer.
    return m_lastTipGraph && GetGraphSet() ? GetGraphSet()->FindGraphById(m_lastTipGraph) : nullptr;
}

void C2DLabel::Select(bool selected, bool redraw)
{
    // Only the step from selected to unselected takes the highlight off; selecting a panel leaves
    // its hot area alone.
    if (IsSelected() && !selected)
        ClearAreaHighlight();
    C2DLabelRoot::Select(selected, redraw);
}

void C2DLabel::OnInitialUpdate()
{
    if (m_initialized)
        return;
    // The mark is set before the work, so a repeated or nested call returns at once and the tools
    // are not added twice.
    m_initialized = 1;
    InitToolTips();
    if (m_useProfileFont)
        LoadProfileFont();
}

void C2DLabel::PrepareDraw(plat::DC& dc)
{
    C2DLabelRoot::PrepareDraw(dc);
    // Once the background is erased, drawing only the invalid graphs would leave the axes and the
    // other graphs missing, so the whole panel is drawn.
    if (GetManager() && GetManager()->GetEraseBackground())
        GetGraphSet()->SetDrawInvalidOnly(false);
}

void C2DLabel::DrawContents(plat::DC& dc)
{
    // The titles keep the panel's whole width above the columns.
    GetGraphSet()->SetTitlesRect(GetRect(dc));
    GetGraphSet()->Draw(dc, GetChartRect(dc), m_reverse != 0);
    // The reverse request holds for one drawing only; RedrawInvalidGraphs has to set it again for
    // the next.
    m_reverse = 0;
}

int C2DLabel::GetBelowTitlesValue(plat::DC& dc)
{
    // Labels over the columns start below the title lines that reach over the columns. The
    // columns' borders may lead back here (a stream can tie the panel's own borders to a label
    // below its titles): such a circle is cut at the panel's top.
    if (m_measuringTitles)
        return GetTopValue(dc);
    // Labels ask for this value while the columns are being measured. Asking MeasuredColumns then
    // would start the same measurement again without end, so they get what the running one already
    // knows, or the panel's top.
    if (m_measuringColumns)
        return m_building && m_building->belowTitlesKnown ? m_building->belowTitles : GetTopValue(dc);
    return MeasuredColumns(dc)->belowTitles;
}

namespace {

// How far a column label's outer border may lie from the panel's side, in logical units: a few
// screen pixels, as a hand drag leaves it. Measured on the label's own borders, so a window and
// its printout agree.
// How far (1/100 mm) a label of a column may be left from its side by a move and still go back.
constexpr int kSideSnapHimetric = 500;

int ColumnSlack(const plat::Rect& panel)
{
    // Half a percent of the panel's width, at least one unit: a panel 10000 units wide allows 50.
    // The difference is taken in 64 bits because two int coordinates far apart could overflow.
    return std::max(1, static_cast<int>((std::int64_t(panel.right) - panel.left) / 200));
}

} // namespace

int C2DLabel::SideOf(plat::DC& dc, CLabel& label, const plat::Rect& panel)
{
    // Only visible labels whose parent is this panel can form a column; the panel itself is never
    // one.
    if (&label == this || !label.IsVisible() || label.GetParentLabel() != this)
        return 0;
    // A label standing at one side of the panel, whichever of its side borders is fixed; one that
    // spans the panel stands at neither.
    const std::int64_t slack = ColumnSlack(panel);
    const bool left = std::abs(std::int64_t(label.GetLeftValue(dc)) - panel.left) <= slack;
    const bool right = std::abs(std::int64_t(label.GetRightValue(dc)) - panel.right) <= slack;
    if (left && right) {
        // A box whose inner border follows its content reaches the far side only because its
        // content is that wide (a legend name of thousands of characters): it still stands at the
        // side its other border is tied to, cut at the plot's edge as any wide column is.
        if (label.IsLeftFixed() != label.IsRightFixed())
            return label.IsLeftFixed() ? LABEL_LEFT : LABEL_RIGHT;
        return 0;
    }
    if (!left && !right)
        return 0;
    return left ? LABEL_LEFT : LABEL_RIGHT;
}

int C2DLabel::GetColumnSide(plat::DC& dc, CLabel& label)
{
    if (&label == this || !label.IsVisible() || label.GetParentLabel() != this)
        return 0;
    // During a measurement the list of entries is still being built, so the side is worked out
    // from the borders. Afterwards the finished entries answer, which keeps the answer in step
    // with the layout that was drawn.
    if (m_measuringColumns)
        return SideOf(dc, label, GetBordersRect(dc));
    const std::shared_ptr<const ColumnMeasure> columns = MeasuredColumns(dc);
    for (const ColumnEntry& entry : columns->entries)
        if (entry.label == &label)
            return entry.side;
    return 0;
}

void C2DLabel::TieChildToSide(plat::DC& dc, CLabel& child, int formerSide)
{
    // A label of a column moved up or down by hand drifts sideways a little: within a few
    // millimetres of the side it stood at it goes back to it, so it stays a column and never comes
    // to lie over the plot's axis values by accident. Nor does one moved off its side a little
    // further, that would stand between the side and the plot, over the values of the axis there
    // (some of them cut by its edge): it goes back too. Moved into the plot, it stays there.
    if (formerSide != 0 && GetColumnSide(dc, child) == 0) {
        const plat::Rect panel = GetBordersRect(dc);
        const int left = child.GetLeftValue(dc);
        const int right = child.GetRightValue(dc);
        // Signed distance of the label's outer border from the side it stood at; positive means to
        // the right. Taking it off later brings that border exactly back to the side.
        const std::int64_t drift =
            formerSide == LABEL_LEFT ? std::int64_t(left) - panel.left : std::int64_t(right) - panel.right;
        // The 500 hundredths of a millimetre, 5 mm, in the units of this context, so the reach is
        // the same length at any zoom or resolution.
        const int snap = std::abs(dc.GetMapping().HimetricToLogical(QSize(kSideSnapHimetric, 0)).width());
        bool overValues = false;
        if (C2DGraphSet* set = GetGraphSet(); set && drift != 0) {
            // The chart as it is laid out with the label out of its column, and the plot inside it.
            const plat::Rect chart = GetChartRect(dc);
            const C2DGraphSet::PlotInsets insets = set->GetPlotInsets(dc);
            const plat::Rect r = child.GetBordersRect(dc);
            // The y axis grows upwards, so the label and the chart overlap in height when the
            // label's bottom lies below the chart's top and its top above the chart's bottom.
            const bool acrossChart = r.bottom < chart.top && r.top > chart.bottom;
            // The strip tested lies between the chart's edge and the plot's edge on the former
            // side, where that axis writes its values. A label reaching into it counts even when
            // it has drifted further than the 5 mm.
            overValues = acrossChart &&
                         (formerSide == LABEL_LEFT
                              ? std::int64_t(r.left) < chart.left + insets.left && r.right > chart.left
                              : std::int64_t(r.right) > chart.right - insets.right && r.left < chart.right);
        }
        if (drift != 0 && (std::abs(drift) <= snap || overValues)) {
            // Both borders were read before either is changed, and each fixed one moves by the
            // same drift, so the width stays: borders at 30 and 230 with the panel's side at 0
            // become 0 and 200. A border that follows the content is left to do so.
            if (child.IsLeftFixed())
                child.SetLeft(static_cast<int>(left - drift));
            if (child.IsRightFixed())
                child.SetRight(static_cast<int>(right - drift));
        }
    }
    // A label moved along its side, or across to the other one, stays tied to the side it was left
    // at as a label placed there is: its outer border follows the panel's side when the panel is
    // resized, and a box whose width followed its content still does, from the side.
    switch (GetColumnSide(dc, child)) {
    case LABEL_LEFT:
        if (!child.GetCoord(LABEL_LEFT).IsAnchored()) {
            // This must be read before anchoring, because anchoring fixes the left border. A box
            // fixed on the right and free on the left would then have both borders fixed; freeing
            // the right one lets its width follow the content again, now from the left side.
            const bool contentWidth = !child.IsLeftFixed() || !child.IsRightFixed();
            child.AnchorLeft(this, LABEL_LEFT);
            if (contentWidth && child.IsRightFixed())
                child.FreeRight();
        }
        break;
    case LABEL_RIGHT:
        if (!child.GetCoord(LABEL_RIGHT).IsAnchored()) {
            // The mirror case: the right border is tied to the panel, and the left one is freed
            // when the width followed the content before.
            const bool contentWidth = !child.IsLeftFixed() || !child.IsRightFixed();
            child.AnchorRight(this, LABEL_RIGHT);
            if (contentWidth && child.IsLeftFixed())
                child.FreeLeft();
        }
        break;
    default:
        break;
    }
}

plat::Rect C2DLabel::GetChartRect(plat::DC& dc)
{
    // While the columns are measured, the chart found so far is given, or the whole panel before
    // there is one; this breaks the circle with labels that ask for the chart. Without a manager
    // there are no other labels and the chart fills the panel.
    if (!GetManager() || m_measuringColumns)
        return m_building && m_building->chartKnown ? m_building->chart : GetRect(dc);
    return MeasuredColumns(dc)->chart;
}

int C2DLabel::GetTitlesOverColumn(plat::DC& dc, int side, const plat::Rect& panel, const plat::Rect& chart)
{
    // The title lines that reach past the plot's edge at the column's side.
    return side == LABEL_LEFT
               ? GetGraphSet()->GetTitlesHeight(dc, panel, chart.left, std::numeric_limits<int>::max())
               : GetGraphSet()->GetTitlesHeight(dc, panel, std::numeric_limits<int>::min(), chart.right);
}

bool C2DLabel::ColumnLayoutKey::Matches(plat::DC& dc, unsigned passId) const
{
    const plat::Mapping& m = dc.GetMapping();
    // Pass 0 means that no pass is running and never matches. The other fields fix the units of
    // the stored rectangles: the same pass on another device or with another mapping must measure
    // again.
    return pass != 0 && pass == passId && device == dc.Painter().device() &&
           printing == plat::IsPrintingDC(dc) && mode == m.GetMapMode() && windowOrg == m.GetWindowOrg() &&
           windowExt == m.GetWindowExt() && viewportOrg == m.GetViewportOrg() &&
           viewportExt == m.GetViewportExt() && dpi == QSize(m.DpiX(), m.DpiY());
}

C2DLabel::ColumnLayoutKey C2DLabel::ColumnLayoutKey::Of(plat::DC& dc, unsigned passId)
{
    const plat::Mapping& m = dc.GetMapping();
    // The values follow the order of the struct's fields; a field added there needs its place here
    // and a comparison in Matches.
    return ColumnLayoutKey{passId,
                           dc.Painter().device(),
                           plat::IsPrintingDC(dc),
                           m.GetMapMode(),
                           m.GetWindowOrg(),
                           m.GetWindowExt(),
                           m.GetViewportOrg(),
                           m.GetViewportExt(),
                           QSize(m.DpiX(), m.DpiY())};
}

std::shared_ptr<const C2DLabel::ColumnMeasure> C2DLabel::MeasuredColumns(plat::DC& dc)
{
    // One drawing (or hit test, or printout) measures the columns once: nothing a user or a
    // program can change happens within it. Outside one they are measured for each question.
    const unsigned pass = GetManager() ? GetManager()->GetLayoutPass() : 0;
    if (m_columns && m_columns->key.Matches(dc, pass))
        return m_columns;
    // The result is shared: a caller goes on holding its own measure even when a nested question
    // for another context replaces m_columns.
    auto columns = std::make_shared<ColumnMeasure>();
    columns->key = ColumnLayoutKey::Of(dc, pass);
    MeasureColumns(dc, *columns);
    if (pass != 0)
        m_columns = columns;
    return columns;
}

plat::Rect C2DLabel::ColumnExtent(plat::DC& dc, CLabel& label, int side, const plat::Rect& panel)
{
    // Where the label's borders put it: on paper that is as wide as its content at least.
    const plat::Rect borders = label.GetBordersRect(dc);
    // Only left and right are settled here. Top and bottom stay 0 until MeasureColumns stacks the
    // labels of the column.
    plat::Rect r{borders.left, 0, borders.right, 0};
    // A box whose outer border follows its content stands at its side and is as wide as its
    // content, however wide that comes out in the context.
    const bool outerFree = side == LABEL_LEFT ? !label.IsLeftFixed() : !label.IsRightFixed();
    if (!outerFree)
        return r;
    // The content can only widen the box. For a left column with the panel's side at 0, a right
    // border at 120 and content 150 wide, the box reaches to 150.
    const int content = label.GetContentSize(dc).width();
    if (side == LABEL_LEFT) {
        if (outerFree)
            r.left = panel.left;
        r.right = static_cast<int>(std::max<std::int64_t>(r.right, std::int64_t(r.left) + content));
    } else {
        if (outerFree)
            r.right = panel.right;
        r.left = static_cast<int>(std::min<std::int64_t>(r.left, std::int64_t(r.right) - content));
    }
    return r;
}

// Works in stages that build on each other: find the labels in the columns, share the width
// between columns and plot, measure the titles over the plot, then stack each column. Labels asked
// for their borders on the way call back into this panel, and get from m_building whatever the
// earlier stages have finished.
void C2DLabel::MeasureColumns(plat::DC& dc, ColumnMeasure& out)
{
    CLabelManager* manager = GetManager();
    const Measuring measuring(m_measuringColumns);
    ColumnMeasure* outer = std::exchange(m_building, &out);
    // Puts the former m_building back on every way out, by return or exception, so a nested
    // measurement leaves the outer one as it was.
    struct Restore {
        ColumnMeasure*& building;
        ColumnMeasure* outer;
        ~Restore() { building = outer; }
    } restore{m_building, outer};

    const plat::Rect panel = GetRect(dc);
    const plat::Rect borders = GetBordersRect(dc);
    out.panel = panel;
    out.chart = panel;
    // Without a manager there is nothing to share the panel with, so the titles are measured over
    // its full width and no entries are made.
    if (!manager) {
        out.belowTitles = panel.top - GetGraphSet()->GetTitlesHeight(dc, panel, panel.left, panel.right);
        return;
    }
    // Which labels stand in a column, and how far across.
    for (int i = 0; i < manager->GetLabelCount(); ++i) {
        CLabel* label = manager->GetLabel(i);
        // The side is judged on the border rectangle, while the extent below is computed against
        // the panel's drawing rectangle, in which the chart is laid out too.
        const int side = SideOf(dc, *label, borders);
        if (side == 0)
            continue;
        ColumnEntry entry;
        entry.label = label;
        entry.side = side;
        entry.rect = ColumnExtent(dc, *label, side, panel);
        out.entries.push_back(entry);
    }
    plat::Rect chart = panel;
    // A column is as wide as the label in it that reaches furthest towards the plot; an empty one
    // stays at 0 and takes nothing.
    std::int64_t left = 0;
    std::int64_t right = 0;
    for (const ColumnEntry& entry : out.entries) {
        if (entry.side == LABEL_LEFT)
            left = std::max<std::int64_t>(left, std::int64_t(entry.rect.right) - chart.left);
        else
            right = std::max<std::int64_t>(right, std::int64_t(chart.right) - entry.rect.left);
    }
    if (left != 0 || right != 0) {
        // The plot goes last: the columns give way to the narrowest chart that keeps its axes and a
        // plot a reader can use, and whatever that leaves, the plot keeps a quarter of the panel.
        const std::int64_t width = std::max<std::int64_t>(0, std::int64_t(chart.right) - chart.left);
        const std::int64_t least = GetGraphSet()->GetLeastChartWidth(dc);
        // With a width of 1000 and a least chart of 400 the columns may take 600, the smaller of
        // 750 and 600. A panel narrower than its least chart leaves them 0.
        const std::int64_t most = std::max<std::int64_t>(0, std::min(width * 3 / 4, width - least));
        const std::int64_t wanted = left + right;
        if (wanted > most) {
            // A column that wants no more than half the room keeps its width, so a box's values
            // are not cut for a legend whose long names are cut anyway; columns wider than that
            // share the room as they want it.
            if (left <= most / 2) {
                // With room for 600, columns that want 200 and 700 get 200 and 400: the left one
                // keeps its width because it needs no more than 300.
                right = most - left;
            } else if (right <= most / 2) {
                left = most - right;
            } else {
                // With room for 600, columns that want 400 and 500 get 266 and 334. The second
                // width is the remainder, so rounding never makes the sum exceed the room. The
                // divisor is above 0 here, because it is greater than `most`.
                left = left * most / wanted;
                right = most - left;
            }
        }
        chart.left = static_cast<int>(chart.left + left);
        chart.right = static_cast<int>(chart.right - right);
    }
    // The chart is published before the titles are measured, since that and the border questions
    // that follow may ask GetChartRect for it.
    out.chart = chart;
    out.chartKnown = true;
    {
        // While this flag is held GetBelowTitlesValue answers with the panel's top, so a title
        // measurement that leads back to it ends there.
        const Measuring titles(m_measuringTitles);
        out.belowTitles = panel.top - GetGraphSet()->GetTitlesHeight(dc, panel, chart.left, chart.right);
    }
    // From here on, labels tied below the titles get the real value, which is why the columns are
    // stacked only now and their borders are read again.
    out.belowTitlesKnown = true;

    // Each column from the top down: the labels below the title lines that reach over the column,
    // one below the other in the order of where they are tied (the top of a label hanging from its
    // top, the bottom of one growing up from its bottom), each as high as its borders put it where
    // that is free.
    for (const int side : {LABEL_LEFT, LABEL_RIGHT}) {
        int titles = 0;
        {
            const Measuring measuringTitles(m_measuringTitles);
            titles = GetTitlesOverColumn(dc, side, panel, chart);
        }
        (side == LABEL_LEFT ? out.titlesLeft : out.titlesRight) = titles;
        struct Member {
            ColumnEntry* entry;
            std::int64_t top;    // where the label's borders put its top
            std::int64_t height; // its height
            std::int64_t order;  // where the label is tied: its top, or its bottom when only that is fixed
        };
        std::vector<Member> column;
        for (ColumnEntry& entry : out.entries) {
            if (entry.side != side)
                continue;
            CLabel* label = entry.label;
            // Read afresh and not taken from the entry: the entry holds only left and right, and
            // the top may depend on the title height found just before.
            const plat::Rect r = label->GetBordersRect(dc);
            const std::int64_t height = std::max<std::int64_t>(0, std::int64_t(r.top) - r.bottom);
            // A box growing up from the bottom that is taller than the panel still comes below the
            // labels that hang from the top.
            const bool fromBottom = label->IsBottomFixed() && !label->IsTopFixed();
            column.push_back({&entry, r.top, height, fromBottom ? r.bottom : r.top});
        }
        // From the top down (y grows upwards); labels with one place keep the manager's order.
        std::stable_sort(column.begin(), column.end(),
                         [](const Member& a, const Member& b) { return a.order > b.order; });
        // Each column starts below the title lines over that column alone, so the two may begin at
        // different heights.
        const std::int64_t columnTop = std::int64_t(panel.top) - titles;
        const std::int64_t columnBottom = panel.bottom;
        std::vector<std::int64_t> tops(column.size());
        // Each label as high as its borders put it, below the one above it...
        std::int64_t free = columnTop;
        // The first run goes downwards. With the column's top at 1000 and heights of 300, labels
        // wanting their tops at 500 and 400 get 500 and 200, so the second would end at -100.
        for (std::size_t i = 0; i < column.size(); ++i) {
            tops[i] = std::min(column[i].top, free);
            free = tops[i] - column[i].height;
        }
        // ... the ones pushed past the panel's bottom raised, and those above them as far as
        // needed, so a label dropped where another one stands moves only as far as the column has
        // room...
        std::int64_t floor = columnBottom;
        // The second run goes upwards from a bottom at 0: the lower label is raised from 200 to
        // 300, and the upper one from 500 to 600 to make room. Labels that already fit keep their
        // places.
        for (std::size_t i = column.size(); i-- > 0;) {
            tops[i] = std::max(tops[i], floor + column[i].height);
            floor = tops[i];
        }
        // ... and a column longer than its room stacked from its top and cut at the panel's bottom.
        if (!column.empty() && tops.front() > columnTop) {
            free = columnTop;
            // The third run is needed only when the raising went past the column's top. With that
            // top at 500, the same two labels get 500 and 200, and what hangs below the panel is
            // cut. Tops never go below the panel's bottom, so a label without room ends up with no
            // height.
            for (std::size_t i = 0; i < column.size(); ++i) {
                tops[i] = std::max(free, columnBottom);
                free = tops[i] - column[i].height;
            }
        }
        for (std::size_t i = 0; i < column.size(); ++i) {
            ColumnEntry& entry = *column[i].entry;
            entry.rect.top = static_cast<int>(tops[i]);
            entry.rect.bottom = static_cast<int>(std::max(tops[i] - column[i].height, columnBottom));
            // A column wider than the chart leaves it is cut at the plot's edge.
            if (side == LABEL_LEFT)
                entry.rect.right = std::min(entry.rect.right, std::max(entry.rect.left, chart.left));
            else
                entry.rect.left = std::max(entry.rect.left, std::min(entry.rect.right, chart.right));
        }
    }
}

void C2DLabel::PlaceChild(plat::DC& dc, CLabel& child, plat::Rect& rect)
{
    // While the columns or the titles are measured the labels stand where their borders put them:
    // those measures read the borders only.
    if (!GetManager() || m_measuringColumns || m_measuringTitles)
        return;
    // Only a label with an entry in a column gets a new rectangle; for all others `rect` stays as
    // the caller passed it.
    const std::shared_ptr<const ColumnMeasure> columns = MeasuredColumns(dc);
    for (const ColumnEntry& entry : columns->entries) {
        if (entry.label == &child) {
            rect = entry.rect;
            return;
        }
    }
}

double C2DLabel::GetSmallestTextPixels(plat::DC& dc) const
{
    // Every text the panel writes: the axes' values and texts in the axis font (their symbol runs
    // at its height), the title and the subtitle in fonts of their own, which a user may set
    // smaller; each as the set draws it.
    const C2DGraphSet* set = GetGraphSet();
    if (!set)
        return 0.0;
    double smallest = FontPixels(dc, set->ScaleAxisFont(dc));
    // The font comes in by value because its height is changed. Titles keep their heights in
    // points and must be converted for this context before they are compared; an empty title draws
    // nothing and does not count.
    auto title = [&](const std::string& text, LOGFONT font) {
        if (text.empty())
            return;
        font.lfHeight = C2DGraphSet::PointsToLogicalHeight(dc, font.lfHeight);
        smallest = SmallerText(smallest, FontPixels(dc, font));
    };
    title(set->GetTitle(), set->GetTitleFont());
    title(set->GetSubTitle(), set->GetSubTitleFont());
    return smallest;
}

bool C2DLabel::UpdateLayout(plat::DC& dc)
{
    // Gathers what the other labels' actions can shift: the chart, the bottom of the titles and
    // the rectangle of each column label. The order of the labels is part of the comparison.
    ColumnLayout now{dc.GetMapping().GetViewportExt(), GetChartRect(dc), GetBelowTitlesValue(dc), {}};
    // A label of a column moves when another one of its column grows or shrinks.
    if (CLabelManager* manager = GetManager())
        for (int i = 0; i < manager->GetLabelCount(); ++i)
            if (GetColumnSide(dc, *manager->GetLabel(i)) != 0)
                now.columns.push_back(manager->GetLabel(i)->GetRect(dc));
    // A new size repaints the window whole anyway.
    const bool changed = now.viewport == m_columnLayout.viewport && !(now == m_columnLayout);
    // Stored even when only the viewport differs, so the next call compares with the latest state.
    m_columnLayout = now;
    return changed;
}

bool C2DLabel::DrawsHandles() const
{
    return GetGraphSet()->GetHotArea() == C2DGraphSet::NoArea;
}

// ---- Profile font ----

void C2DLabel::LoadProfileFont()
{
    using plat::Registry;
    // A height of 0 stands for no saved font, and the set keeps its own. The height is in points,
    // the unit in which OnFont hands the axis font to the set.
    const int height = Registry::GetProfileInt(kFontSection, "Height", 0);
    if (height == 0)
        return;
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = Registry::GetProfileInt(kFontSection, "Width", 0);
    font.lfEscapement = Registry::GetProfileInt(kFontSection, "Escapement", 0);
    font.lfOrientation = Registry::GetProfileInt(kFontSection, "Orientation", 0);
    font.lfWeight = Registry::GetProfileInt(kFontSection, "Weight", 0);
    font.lfItalic = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "Italic", 0));
    font.lfUnderline = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "Underline", 0));
    font.lfStrikeOut = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "StrikeOut", 0));
    font.lfCharSet = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "CharSet", 1));
    font.lfOutPrecision = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "OutPrecision", 0));
    font.lfClipPrecision =
        static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "ClipPrecision", 0));
    font.lfQuality = static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "Quality", 0));
    font.lfPitchAndFamily =
        static_cast<std::uint8_t>(Registry::GetProfileInt(kFontSection, "PitchAndFamily", 0));
    plat::SetFaceName(font, Registry::GetProfileString(kFontSection, "FaceName", "Arial"));
    GetGraphSet()->SetAxisFont(font);
}

void C2DLabel::SaveProfileFont() const
{
    using plat::Registry;
    // The value names must match those in LoadProfileFont one for one; a name changed on one side
    // would silently load as its default.
    const LOGFONT& font = GetGraphSet()->GetAxisFont();
    Registry::WriteProfileInt(kFontSection, "Height", font.lfHeight);
    Registry::WriteProfileInt(kFontSection, "Width", font.lfWidth);
    Registry::WriteProfileInt(kFontSection, "Escapement", font.lfEscapement);
    Registry::WriteProfileInt(kFontSection, "Orientation", font.lfOrientation);
    Registry::WriteProfileInt(kFontSection, "Weight", font.lfWeight);
    Registry::WriteProfileInt(kFontSection, "Italic", font.lfItalic);
    Registry::WriteProfileInt(kFontSection, "Underline", font.lfUnderline);
    Registry::WriteProfileInt(kFontSection, "StrikeOut", font.lfStrikeOut);
    Registry::WriteProfileInt(kFontSection, "CharSet", font.lfCharSet);
    Registry::WriteProfileInt(kFontSection, "OutPrecision", font.lfOutPrecision);
    Registry::WriteProfileInt(kFontSection, "ClipPrecision", font.lfClipPrecision);
    Registry::WriteProfileInt(kFontSection, "Quality", font.lfQuality);
    Registry::WriteProfileInt(kFontSection, "PitchAndFamily", font.lfPitchAndFamily);
    Registry::WriteProfileString(kFontSection, "FaceName", plat::FaceName(font));
}

// ---- Notifications ----

void C2DLabel::PartialRedraw(bool reverse)
{
    CLabelManager* manager = GetManager();
    // Without a window there is nothing on screen to bring up to date; the next full drawing shows
    // the state as it is then.
    if (!manager || !manager->HasWindow())
        return;
    GetGraphSet()->InvalidateXorGraphs();
    RedrawInvalidGraphs(reverse);
}

void C2DLabel::RedrawInvalidGraphs(bool reverse)
{
    // With no graph to draw again the drawing would leave every pixel as it is.
    if (!AnyGraphInvalid(*GetGraphSet()))
        return;
    // The flag goes up before the drawing, which is started at once by DrawNow and not left to a
    // later paint. A manager must exist here; the callers see to that.
    GetGraphSet()->SetDrawInvalidOnly(true);
    if (reverse)
        m_reverse = 1;
    SetInvalid();
    GetManager()->DrawNow();
}

void C2DLabel::OnUpdate(plat::Object* sender, long hint, plat::Object* object)
{
    if (HintKind(hint) == HINT_DATA_CHANGE) {
        // This notice comes before the selection changes, so the affected graphs are drawn in
        // reverse while the old selection still holds. The notice after the change, in
        // OnDataChanged, draws them in their new state.
        if (HintFlags(hint) == CLabelData::SelectionChanged)
            PartialRedraw(true);
        return;
    }
    C2DLabelRoot::OnUpdate(sender, hint, object);
}

void C2DLabel::OnDataChanged(plat::Object*, unsigned flags, plat::Object*)
{
    // The comparison is with the flag alone: a selection change combined with others takes the
    // full repaint. A change of names asks for none here; RenameGraph invalidates its own label.
    if (flags == CLabelData::SelectionChanged)
        PartialRedraw(false);
    else if (!(flags & CLabelData::GraphNamesChanged))
        Invalidate(true);
}

// ---- Messages ----

plat::LRESULT C2DLabel::OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // The tips see each mouse message before the panel acts on it. Only a panel of exactly this
    // class relays them, not one of a derived class.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && GetRuntimeClass() == Class())
        RelayToolTipEvent(message, wParam, lParam);
    const int x = plat::LParamX(lParam);
    const int y = plat::LParamY(lParam);
    switch (message) {
    case WM_SIZE:
        // The frame's corners are window pixels and mean nothing after a resize, so a zoom in
        // progress is given up.
        if (m_zoomMode) {
            if (GetManager())
                GetManager()->ClearRouteToSelected();
            EndFrames();
        }
        return 0;
    case WM_ERASEBKGND:
        GetGraphSet()->SetDrawInvalidOnly(false);
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor() ? 1 : 0;
    case WM_SETFONT:
        OnSetFont(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<unsigned>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        return 0;
    case WM_LBUTTONDOWN:
        // The results 1 and 0 of the button messages tell the caller whether the panel has used
        // the click.
        return OnLButtonDown(static_cast<unsigned>(wParam), x, y) ? 1 : 0;
    case WM_LBUTTONUP:
        return OnLButtonUp(x, y) ? 1 : 0;
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(x, y) ? 1 : 0;
    case WM_RBUTTONUP:
        return OnRButtonUp(x, y) ? 1 : 0;
    default:
        return C2DLabelRoot::OnMessage(message, wParam, lParam);
    }
}

bool C2DLabel::OnSetCursor()
{
    // The zoom cursor gives way while the menu is open; false lets the caller choose the cursor.
    if (!m_zoomMode || m_menuShown || !GetManager() || !GetManager()->HasWindow())
        return false;
    GetManager()->GetOwner()->SetCursor(IDC_GRAPH_ZOOM);
    return true;
}

void C2DLabel::OnSetFont(plat::WPARAM font, plat::LPARAM redraw)
{
    // The message parameter carries a pointer to a LOGFONT here, not a font handle as the window
    // message of that name does.
    const auto* logFont = reinterpret_cast<const LOGFONT*>(font);
    if (!logFont)
        return;
    C2DGraphSet* set = GetGraphSet();
    set->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::AxisFontChanged));
    set->SetAxisFont(*logFont);
    // Only a redraw parameter of exactly 1 repaints and sends the second notice; the font is
    // changed and the document marked in either case.
    if (redraw == 1) {
        Invalidate(true);
        set->NotifyDataChanged(this, CLabelData::AxisFontChanged);
    }
    if (GetManager())
        GetManager()->SetModified();
}

plat::Rect C2DLabel::FrameInLogical(QPoint start, QPoint end)
{
    // The corners keep the order of the drag and are not sorted as in Frame. A manager with a
    // window is required.
    ClientDC dc(GetManager()->GetOwner());
    const QPoint a = ToLogical(GetManager(), *dc, start);
    const QPoint b = ToLogical(GetManager(), *dc, end);
    return plat::Rect{a.x(), a.y(), b.x(), b.y()};
}

namespace {

plat::Rect Frame(QPoint a, QPoint b)
{
    // Sorts the corners, so a drag in any direction gives the same rectangle and the second
    // drawing hits the same pixels as the first.
    return plat::Rect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                      std::max(a.y(), b.y())};
}

bool IsSet(QPoint p)
{
    // (-1, -1) marks a point not yet set; it is enough that one coordinate differs.
    return p.x() != -1 || p.y() != -1;
}

} // namespace

void C2DLabel::EndFrames()
{
    // Resets only the state. A frame still on the screen has to be taken off before, while its
    // corners are known, and the capture released by the caller.
    m_zoomMode = 0;
    m_zoomButtonDown = 0;
    m_zoomStart = m_zoomEnd = QPoint(-1, -1);
    m_selectionFrame = 0;
    m_selectionStarted = 0;
    m_selStart = m_selEnd = QPoint(-1, -1);
}

void C2DLabel::OnKeyDown(unsigned key)
{
    if (key != VK_ESCAPE || !(m_zoomMode || m_selectionFrame))
        return;
    CLabelManager* manager = GetManager();
    manager->ClearRouteToSelected();
    if (manager->HasWindow()) {
        // A frame is on the screen only when its end point is set. Drawing it a second time at the
        // same place takes it off again.
        const bool zoomFrame = m_zoomMode && IsSet(m_zoomEnd);
        const bool selectionFrame = m_selectionFrame && IsSet(m_selEnd);
        if (zoomFrame || selectionFrame) {
            ClientDC dc(manager->GetOwner());
            CLabelManager::DrawFocusFrame(*dc, zoomFrame ? Frame(m_zoomStart, m_zoomEnd)
                                                         : Frame(m_selStart, m_selEnd));
        }
        manager->GetOwner()->ReleaseCapture();
    }
    EndFrames();
    // Sent after the zoom mode has ended, so OnSetCursor declines and the ordinary cursor returns
    // without waiting for a mouse move.
    manager->SendOwnerMessage(WM_SETCURSOR, 0, 0);
}

void C2DLabel::OnMouseMove(int x, int y)
{
    CLabelManager* manager = GetManager();
    if (!GetGraphSet()->IsLayoutValid() || !manager || !manager->HasWindow())
        return;
    // The two pointers choose which of the frames is being dragged, so the steps below serve both
    // zooming and selecting.
    QPoint* start = nullptr;
    QPoint* end = nullptr;
    if (m_zoomMode && m_zoomButtonDown) {
        start = &m_zoomStart;
        end = &m_zoomEnd;
    } else if (m_selectionStarted) {
        start = &m_selStart;
        end = &m_selEnd;
    } else {
        return;
    }
    ClientDC dc(manager->GetOwner());
    // The old frame is taken off by drawing it again before the end point moves on. At the first
    // move there is none yet, and that step is left out.
    if (IsSet(*end))
        CLabelManager::DrawFocusFrame(*dc, Frame(*start, *end));
    *end = QPoint(x, y);
    CLabelManager::DrawFocusFrame(*dc, Frame(*start, *end));
}

void C2DLabel::ChangeSelection(const std::function<void()>& change)
{
    C2DGraphSet* set = GetGraphSet();
    CLabelManager* manager = GetManager();
    // The order matters: the labels are told, the graphs are drawn in reverse as they are, the
    // change runs, and they are drawn again as they now are. Making the change earlier would leave
    // the first drawing no old state to work from.
    set->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::SelectionChanged));
    set->InvalidateXorGraphs();
    RedrawInvalidGraphs(true);
    // The graphs are marked a second time for the drawing that follows the change.
    set->InvalidateXorGraphs();
    change();
    RedrawInvalidGraphs(false);
    set->NotifyDataChanged(this, CLabelData::SelectionChanged);
    manager->SetModified();
}

bool C2DLabel::OnLButtonDown(unsigned flags, int x, int y)
{
    CLabelManager* manager = GetManager();
    if (!manager || !manager->HasWindow())
        return false;
    ILabelOwner* owner = manager->GetOwner();
    C2DGraphSet* set = GetGraphSet();
    if (m_zoomMode) {
        // The end point stays unset until the mouse moves, which lets OnLButtonUp tell a mere
        // click from a drag.
        m_zoomStart = QPoint(x, y);
        m_zoomButtonDown = 1;
        owner->SetCapture();
        return true;
    }
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool control = (flags & MK_CONTROL) != 0;
    QPoint point;
    {
        ClientDC dc(owner);
        point = ToLogical(manager, *dc, QPoint(x, y));
        if (!shift && !(m_behaviour & GRAPH_NO_AREA_CLICKS)) {
            const int before = set->GetHotArea();
            // A hit area takes the click before any graph does. The area that was hot before is
            // kept in `before`, because the handles must come back when the click has left it for
            // none.
            if (set->HitTestArea(*dc, point) != C2DGraphSet::NoArea) {
                if (IsSelected())
                    InvalidateHandles(); // no handles while an area is highlighted
                else
                    manager->SelectHitLabel();
                return true;
            }
            if (before != C2DGraphSet::NoArea)
                InvalidateHandles();
        }
    }
    if (!set->IsLayoutValid())
        return false;
    manager->SelectHitLabel();
    // Any waiting repaint is done now, so that the frames and graphs drawn directly afterwards are
    // not painted over by it.
    owner->UpdateWindow();

    if (shift && !(m_behaviour & GRAPH_NO_SELECTION)) {
        QPoint nearest;
        double distance = 0.0;
        C2DPoint data;
        int index = -1;
        C2DGraph* graph = nullptr;
        {
            ClientDC dc(owner);
            PrepareDC(*dc);
            graph = set->HitTestGraph(*dc, point, nearest, distance, data, index);
        }
        if (graph && distance < kGraphHitDistance && graph->IsInteractive()) {
            // The change looks the graph up by id, because redraws and notices run between here
            // and there.
            const int id = graph->GetId();
            ChangeSelection([set, id, control] {
                // Without Ctrl all graphs are deselected first, so the toggle below finds the hit
                // one unselected and always selects it. With Ctrl the others stay and the hit one
                // is switched.
                if (!control)
                    set->DeselectAllGraphs();
                if (C2DGraph* hit = set->FindGraphById(id))
                    hit->SetSelected(!hit->IsSelected());
            });
            return true;
        }
        // Shift beside any graph starts a selection frame. Without Ctrl the present selection is
        // dropped at once, even if the mouse is then released without a drag.
        if (!control)
            ChangeSelection([set] { set->DeselectAllGraphs(); });
        m_selStart = QPoint(x, y);
        m_selEnd = QPoint(-1, -1);
        m_selectionFrame = 1;
        m_selectionStarted = 1;
        // The moves and the release must reach this panel even when the mouse leaves it;
        // OnLButtonUp and OnKeyDown undo both the route and the capture.
        manager->SetRouteToSelected();
        owner->SetCapture();
        return true;
    }
    if (!shift && !(m_behaviour & GRAPH_NO_TIPS)) {
        QPoint nearest;
        C2DPoint data;
        std::string text;
        C2DGraph* graph = nullptr;
        plat::Rect around;
        {
            ClientDC dc(owner);
            PrepareDC(*dc);
            graph = set->GetPointToolTip(*dc, point, nearest, data, text);
            if (graph) {
                // The tip belongs to a square around the point on the graph, not around the mouse:
                // 200 hundredths of a millimetre, 2 mm, to each side, converted to pixels.
                const QPoint centre = dc->GetMapping().LPtoDP(nearest);
                const QSize d = dc->GetMapping().HimetricToPixels(QSize(200, 200));
                around = plat::Rect{centre.x() - d.width(), centre.y() - d.height(), centre.x() + d.width(),
                                    centre.y() + d.height()};
            }
        }
        // Remembered so that the double click which may follow this click opens the properties of
        // the same graph.
        m_lastTipGraph = graph ? graph->GetId() : 0;
        if (graph) {
            m_pointTip = 1;
            // The two hovering tools are removed while the point's tip is shown; OnToolTipHidden
            // adds them again.
            m_tips->DelTool(owner, TOOL_AXIS_VALUE);
            m_tips->DelTool(owner, TOOL_GRAPH_NAME);
            // A QRect built from two points includes its last column and row, hence the 1 taken
            // off at the right and bottom.
            const QRect rect(QPoint(around.left, around.top), QPoint(around.right - 1, around.bottom - 1));
            CToolTipInfo* tool = m_tips->AddTool(owner, &text, &rect, TOOL_POINT);
            tool->SetText(text);
            m_tips->SetCurrentTool(tool);
            m_tips->ShowAt(owner->ClientToScreen(QPoint(x, y)));
            return true;
        }
    }
    return false;
}

bool C2DLabel::OnLButtonUp(int, int)
{
    CLabelManager* manager = GetManager();
    C2DGraphSet* set = GetGraphSet();
    if (!manager || !manager->HasWindow() || !set->IsLayoutValid())
        return false;
    ILabelOwner* owner = manager->GetOwner();
    if (m_zoomMode) {
        owner->ReleaseCapture();
        manager->ClearRouteToSelected();
        // A click without a drag leaves the end point unset; it ends the zoom mode without
        // zooming.
        if (m_zoomButtonDown && IsSet(m_zoomEnd)) {
            {
                ClientDC dc(owner);
                CLabelManager::DrawFocusFrame(*dc, Frame(m_zoomStart, m_zoomEnd));
            }
            const plat::Rect frame = FrameInLogical(m_zoomStart, m_zoomEnd);
            set->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::ZoomChanged));
            // The labels have been told already, but only a zoom that the set accepts repaints the
            // panel and marks the document.
            if (set->Zoom(frame)) {
                Invalidate(true);
                set->NotifyDataChanged(this, CLabelData::ZoomChanged);
                manager->SetModified();
            }
        }
        EndFrames();
        manager->SendOwnerMessage(WM_SETCURSOR, 0, 0);
        return true;
    }
    if (!m_selectionStarted)
        return false;
    owner->ReleaseCapture();
    manager->ClearRouteToSelected();
    if (IsSet(m_selEnd)) {
        {
            ClientDC dc(owner);
            CLabelManager::DrawFocusFrame(*dc, Frame(m_selStart, m_selEnd));
        }
        const plat::Rect frame = FrameInLogical(m_selStart, m_selEnd);
        // The change gets a context of its own because it runs later, between the two drawings of
        // ChangeSelection. The frame is captured by value in logical units.
        ChangeSelection([this, set, frame] {
            ClientDC dc(GetManager()->GetOwner());
            PrepareDC(*dc);
            set->SelectGraphsInRect(*dc, frame);
        });
    }
    EndFrames();
    manager->SendOwnerMessage(WM_SETCURSOR, 0, 0);
    return true;
}

bool C2DLabel::OnLButtonDblClk(int, int)
{
    C2DGraphSet* set = GetGraphSet();
    switch (set->GetHotArea()) {
    case C2DGraphSet::NoArea:
        // The first click of the pair has left the graph's id. The graph is selected for the
        // sheet, which opens at the graphs page; EditSubSetProperties clears the selection again
        // on OK and on cancel.
        if (C2DGraph* graph = GetLastToolTipGraph()) {
            graph->SetSelected(true);
            EditSubSetProperties(graph->GetSubSet(), 1, m_behaviour);
            return true;
        }
        return false;
    case C2DGraphSet::TitlesArea:
        OnTitles();
        return true;
    case C2DGraphSet::XAxisArea:
        OnXAxis();
        return true;
    case C2DGraphSet::TopLeftAxisArea:
        // Page 0 is the axis page. A place without a subset gives null, and EditSubSetProperties
        // then returns at once, yet the click still counts as used.
        EditSubSetProperties(set->GetTopLeftSubSet(), 0, m_behaviour);
        return true;
    case C2DGraphSet::TopRightAxisArea:
        EditSubSetProperties(set->GetTopRightSubSet(), 0, m_behaviour);
        return true;
    case C2DGraphSet::BottomLeftAxisArea:
        EditSubSetProperties(set->GetBottomLeftSubSet(), 0, m_behaviour);
        return true;
    case C2DGraphSet::BottomRightAxisArea:
        EditSubSetProperties(set->GetBottomRightSubSet(), 0, m_behaviour);
        return true;
    default:
        return false;
    }
}

// ---- Tool tips ----

void C2DLabel::InitToolTips()
{
    m_pointTip = 0;
    m_lastTipText.clear();
    m_lastTipGraph = 0;
    CLabelManager* manager = GetManager();
    if (!manager || !manager->HasWindow())
        return;
    ILabelOwner* owner = manager->GetOwner();
    if (!m_tips->Create(owner, WS_POPUP_STYLE, true, ID_GRAPH_TIPS))
        return;
    m_tips->SetNotifyHandler([this](int code) { OnToolTipNotify(code); });
    // The axis value tool is added before the graph name tool. GetGraphTip can use the nearest
    // graph found by GetAxisValueTip when it is asked second; otherwise it searches itself.
    m_tips->AddTool(
        owner, nullptr, nullptr, TOOL_AXIS_VALUE, this,
        [](C2DLabel* label, int x, int y, CToolTipInfo& tool) { return label->GetAxisValueTip(x, y, tool); });
    m_tips->AddTool(
        owner, nullptr, nullptr, TOOL_GRAPH_NAME, this,
        [](C2DLabel* label, int x, int y, CToolTipInfo& tool) { return label->GetGraphTip(x, y, tool); });
}

void C2DLabel::RelayToolTipEvent(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    CLabelManager* manager = GetManager();
    if (!manager || !manager->HasWindow() || !m_tips->IsCreated())
        return;
    ILabelOwner* owner = manager->GetOwner();
    // The nearest graph is kept for one relayed event only. It is dropped before and after, since
    // the graphs may change before the next message even if the mouse stays where it is.
    m_nearest.valid = false;
    CToolTipCtrlEx::Message record;
    record.window = owner;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.screen = owner->ClientToScreen(QPoint(plat::LParamX(lParam), plat::LParamY(lParam)));
    m_tips->RelayEvent(record);
    m_nearest.valid = false;
}

bool C2DLabel::GetAxisValueTip(int x, int y, CToolTipInfo& tool)
{
    // No tip appears while a frame is being drawn or the zoom mode waits for one.
    if ((m_behaviour & GRAPH_NO_TIPS) || m_selectionFrame || m_zoomMode || !GetManager())
        return false;
    QPoint nearest;
    double distance = 0.0;
    C2DPoint data;
    int index = -1;
    std::string text;
    C2DGraph* graph = nullptr;
    {
        ClientDC dc(GetManager()->GetOwner());
        const QPoint point = ToLogical(GetManager(), *dc, QPoint(x, y));
        graph = GetGraphSet()->FindNearestGraph(*dc, point, nearest, distance, data, index, text);
    }
    // The graph tip asks for the same graph at the same point right after.
    m_nearest = NearestGraph{true, QPoint(x, y), graph ? graph->GetId() : 0, distance};
    // The negated comparison also turns down a distance that is not a number.
    if (!graph || !(distance < kGraphHitDistance))
        return false;
    // The tip is reset only when the text differs; resetting at every mouse move would keep it
    // from settling.
    if (text != m_lastTipText) {
        tool.SetText(text);
        m_lastTipText = text;
        m_tips->Reset();
    }
    return true;
}

bool C2DLabel::GetGraphTip(int x, int y, CToolTipInfo& tool)
{
    if ((m_behaviour & GRAPH_NO_TIPS) || m_selectionFrame || m_zoomMode || !GetManager())
        return false;
    QPoint nearest;
    double distance = 0.0;
    C2DPoint data;
    int index = -1;
    C2DGraph* graph = nullptr;
    // The stored result counts only for the very same pixel. An id of 0 means that the search
    // found no graph, so it is not repeated.
    if (m_nearest.valid && m_nearest.point == QPoint(x, y)) {
        graph = m_nearest.graphId ? GetGraphSet()->FindGraphById(m_nearest.graphId) : nullptr;
        distance = m_nearest.distance;
    } else {
        ClientDC dc(GetManager()->GetOwner());
        const QPoint point = ToLogical(GetManager(), *dc, QPoint(x, y));
        graph = GetGraphSet()->HitTestGraph(*dc, point, nearest, distance, data, index);
    }
    if (!graph || !(distance < kGraphHitDistance)) {
        m_lastTipGraph = 0;
        return false;
    }
    std::string text = graph->GetToolTipText();
    if (text.empty())
        text = graph->GetName();
    // The text is set only when the mouse comes to another graph. Leaving all graphs clears the id
    // above, so returning to the same one sets it again.
    if (graph->GetId() != m_lastTipGraph && !text.empty()) {
        tool.SetText(text);
        m_lastTipGraph = graph->GetId();
        m_tips->Reset();
    }
    return !text.empty();
}

void C2DLabel::OnToolTipNotify(int code)
{
    if (code == TTN_HIDDEN)
        OnToolTipHidden();
}

void C2DLabel::OnToolTipHidden()
{
    if (!m_pointTip)
        return;
    // The flag goes down first: should removing the tool below report a hidden tip again, that
    // call returns at once.
    m_pointTip = 0;
    m_lastTipGraph = 0;
    CLabelManager* manager = GetManager();
    if (!manager || !manager->HasWindow())
        return;
    ILabelOwner* owner = manager->GetOwner();
    // Undoes what the click in OnLButtonDown set up: the point's tool goes, the two hovering tools
    // return in their first order, and the marker is taken off the graph.
    m_tips->DelTool(owner, TOOL_POINT);
    m_tips->SetInitialDelay(500);
    m_tips->AddTool(
        owner, nullptr, nullptr, TOOL_AXIS_VALUE, this,
        [](C2DLabel* label, int x, int y, CToolTipInfo& tool) { return label->GetAxisValueTip(x, y, tool); });
    m_tips->AddTool(
        owner, nullptr, nullptr, TOOL_GRAPH_NAME, this,
        [](C2DLabel* label, int x, int y, CToolTipInfo& tool) { return label->GetGraphTip(x, y, tool); });
    ClientDC dc(owner);
    PrepareDC(*dc);
    GetGraphSet()->HidePointMarker(*dc);
}

// ---- Commands ----

bool C2DLabel::HasLegend() const
{
    const CLabelManager* manager = GetManager();
    if (!manager)
        return false;
    for (int i = 0; i < manager->GetLabelCount(); ++i) {
        // A legend counts only when it shows this panel's set; another panel's legend on the same
        // sheet is passed over.
        const auto* legend = plat::DynamicDowncast<C2DLegend>(manager->GetLabel(i));
        if (legend && legend->GetData() == GetGraphSet())
            return true;
    }
    return false;
}

void C2DLabel::OnZoomIn()
{
    // This only arms the zoom: the frame starts with the next press of the left button. The route
    // is set now, so that the press and the Escape key reach this panel.
    ClearAreaHighlight();
    if (GetManager())
        GetManager()->SetRouteToSelected();
    m_zoomMode = 1;
    m_zoomButtonDown = 0;
    m_zoomStart = m_zoomEnd = QPoint(-1, -1);
}

void C2DLabel::OnZoomOut()
{
    // When there is no zoom step to go back, nothing is repainted and the document stays unmarked.
    if (!GetGraphSet()->ZoomOut())
        return;
    Invalidate(true);
    GetGraphSet()->NotifyDataChanged(this, CLabelData::ZoomChanged);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLabel::OnRestoreSize()
{
    // As in OnZoomOut, a false result means the view has not changed.
    if (!GetGraphSet()->RestoreZoom())
        return;
    Invalidate(true);
    GetGraphSet()->NotifyDataChanged(this, CLabelData::ZoomChanged);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLabel::OnLegend()
{
    CLabelManager* manager = GetManager();
    if (!manager)
        return;
    if (HasLegend()) {
        // Runs backwards, because deleting a label moves those behind it down by one and a forward
        // run would skip some.
        for (int i = manager->GetLabelCount(); i-- > 0;) {
            const auto* legend = plat::DynamicDowncast<C2DLegend>(manager->GetLabel(i));
            if (legend && legend->GetData() == GetGraphSet())
                manager->DeleteLabel(i);
        }
        manager->SetModified();
        return;
    }
    auto legend = std::make_unique<C2DLegend>(manager, GetGraphSet(), nullptr);
    legend->SetParentLabel(this);
    // In the panel's right column, as the result windows place theirs: below the title lines
    // that reach over it, the plot giving it its width.
    legend->AnchorTop(this, LABEL_BELOW_TITLES);
    // With left and bottom free and the other two borders tied to the panel, the legend grows with
    // its content to the left and downwards.
    legend->FreeLeft();
    legend->FreeBottom();
    legend->AnchorRight(this, LABEL_RIGHT);
    legend->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    manager->AddLabel(std::move(legend), true);
    manager->SetModified();
}

void C2DLabel::OnFont()
{
    const int dpi = plat::CommonDialogs::FontDialogDpi();
    // The set keeps the height in points while the dialog wants its own unit, so the height is
    // converted with the same dpi on the way in and out.
    LOGFONT font = GetGraphSet()->GetAxisFont();
    font.lfHeight = PointsToDialogHeight(font.lfHeight, dpi);
    const bool ok = plat::CommonDialogs::ChooseFont(font);
    font.lfHeight = DialogHeightToPoints(font.lfHeight, dpi);
    if (!ok)
        return;
    C2DGraphSet* set = GetGraphSet();
    set->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, CLabelData::AxisFontChanged));
    set->SetAxisFont(font);
    Invalidate(true);
    set->NotifyDataChanged(this, CLabelData::AxisFontChanged);
    if (GetManager())
        GetManager()->SetModified();
    // Saved only after an accepted choice; panels that use the profile font load it in
    // OnInitialUpdate.
    SaveProfileFont();
}

void C2DLabel::OnAxesLayout()
{
    EditSetProperties(GraphSheetRequest::AxesLayout, CLabelData::AxesChanged, m_behaviour);
}

void C2DLabel::OnXAxis()
{
    EditSetProperties(GraphSheetRequest::XAxis, CLabelData::AxesChanged, m_behaviour);
}

void C2DLabel::OnGrid()
{
    EditSetProperties(GraphSheetRequest::Grid, CLabelData::GridChanged, m_behaviour);
}

void C2DLabel::OnTitles()
{
    EditSetProperties(GraphSheetRequest::Titles, CLabelData::TitlesChanged, m_behaviour);
}

void C2DLabel::EditChosenSubSet(const std::vector<C2DGraphSubSet*>& candidates, int page)
{
    // A null choice means there is nothing to edit, and no sheet opens.
    if (C2DGraphSubSet* chosen = ChooseSubSet(candidates))
        EditSubSetProperties(chosen, page, m_behaviour);
}

void C2DLabel::OnYAxes()
{
    std::vector<C2DGraphSubSet*> candidates;
    for (int i = 0; i < GetGraphSet()->GetSubSetCount(); ++i)
        candidates.push_back(GetGraphSet()->GetSubSet(i));
    EditChosenSubSet(candidates, 0);
}

void C2DLabel::OnProperties()
{
    std::vector<C2DGraphSubSet*> candidates;
    // Only subsets with a selected graph are offered, and the sheet opens at the graphs page
    // instead of the axis page.
    for (int i = 0; i < GetGraphSet()->GetSubSetCount(); ++i)
        if (GetGraphSet()->GetSubSet(i)->GetSelectedGraphCount() > 0)
            candidates.push_back(GetGraphSet()->GetSubSet(i));
    EditChosenSubSet(candidates, 1);
}

void C2DLabel::OnLabels()
{
    LabelsDialogData data;
    data.parent = this;
    RunGraphDialog(IDD_LABELS, data);
}

bool C2DLabel::OnRButtonUp(int x, int y)
{
    CLabelManager* manager = GetManager();
    if (!manager || !manager->HasWindow())
        return false;
    C2DGraphSet* set = GetGraphSet();
    const bool valid = set->IsLayoutValid();
    PopupMenuRequest request;
    // A panel with a valid layout gets the full menu, but not during a frame or zoom; one without
    // gets the menu for empty panels. In all other cases false leaves the click to the caller.
    if (valid && !(m_behaviour & GRAPH_NO_MENU) && PanelMenu().IsLoaded() && !m_selectionFrame &&
        !m_zoomMode) {
        request.popup = PanelMenu().Popup();
        // The panel's own update rules grey its items, each with the reason the status bar gives
        // while the mouse rests on it.
        for (unsigned id :
             {ID_GRAPH_ZOOM_IN, ID_GRAPH_ZOOM_OUT, ID_GRAPH_RESTORE_SIZE, ID_GRAPH_PROPERTIES}) {
            plat::CmdUI ui(id);
            // The update rules registered in the constructor are asked here, so the conditions for
            // greying stand in one place only.
            DispatchCmdMsg(id, plat::CmdCode::UpdateUI, &ui);
            if (ui.IsEnabled())
                continue;
            request.grayed.insert(id);
            if (ui.StatusText())
                request.reasons[id] = *ui.StatusText();
        }
        if (HasLegend())
            request.checked.insert(ID_GRAPH_LEGEND);
    } else if (!valid && EmptyPanelMenu().IsLoaded()) {
        request.popup = EmptyPanelMenu().Popup();
    } else {
        return false;
    }
    ILabelOwner* owner = manager->GetOwner();
    // While the flag is set OnSetCursor declines, so the menu shows the ordinary cursor; the
    // cursor is asked for again once it is cleared.
    m_menuShown = 1;
    manager->SendOwnerMessage(WM_SETCURSOR, 0, 0);
    request.screenPoint = owner->ClientToScreen(QPoint(x, y));
    owner->TrackPopupMenu(request);
    m_menuShown = 0;
    manager->SendOwnerMessage(WM_SETCURSOR, 0, 0);
    return true;
}

void C2DLabel::OnExport()
{
    ExchangeDialogData data;
    data.set = GetGraphSet();
    RunGraphDialog(IDD_EXPORT, data);
}

void C2DLabel::OnImport()
{
    ExchangeDialogData data;
    data.set = GetGraphSet();
    if (RunGraphDialog(IDD_IMPORT, data) != IDOK)
        return;
    Invalidate(true);
    // The set holds new graphs: the document has changed.
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLabel::OnExportToExcel()
{
    if (GetManager())
        ExportPanelsToWorkbook(*GetManager());
}

bool C2DLabel::OnCopy()
{
    using namespace plat::com;
    std::optional<ChartCopyStep> failed;
    // An exception from any step is reported as a failure of the archive step; the others are told
    // apart by the value returned.
    try {
        failed = CopyToChartControl();
    } catch (const std::exception&) {
        failed = ChartCopyStep::Archive;
    }
    if (failed)
        plat::MessageBox(GetChartCopyService().failureText(*failed), MB_OK | MB_ICONWARNING);
    return !failed;
}

std::optional<ChartCopyStep> C2DLabel::CopyToChartControl()
{
    using namespace plat::com;
    // The whole graph archive, rooted at the manager with all its labels.
    plat::Archive ar;
    ar.WriteObject(GetManager());
    std::vector<std::uint8_t> buffer = ar.TakeBuffer();
    // The control takes the size as an int, so a larger buffer is refused before the conversion
    // below could spoil it.
    if (buffer.size() > 0x7FFFFFFF)
        return ChartCopyStep::Archive;
    // The control is deleted on every way out. The data object obtained from it is handled
    // separately below.
    const std::unique_ptr<QObject> control(GetChartCopyService().createControl());
    auto* init = qobject_cast<ITeskChartCtlInit*>(control.get());
    if (!init || !Succeeded(OleRun(control.get())))
        return ChartCopyStep::Create;
    if (!Succeeded(init->Initialize(buffer.data(), static_cast<int>(buffer.size()))))
        return ChartCopyStep::Initialize;
    // The archive can be large; its memory is given back here, before the data object is made.
    buffer = std::vector<std::uint8_t>();
    // The chart's natural size is the window's. The control is known by its member's name only;
    // without it the chart keeps the control's default size.
    if (GetManager() && GetManager()->HasWindow() &&
        control->metaObject()->indexOfMethod("SetExtent(QSize)") >= 0) {
        ILabelOwner* window = GetManager()->GetOwner();
        ClientDC dc(window);
        const QSize extent = dc->GetMapping().PixelsToHimetric(window->GetClientSize());
        // A window without a width or height would give an empty chart, so the size is then not
        // passed on.
        if (extent.width() > 0 && extent.height() > 0)
            QMetaObject::invokeMethod(control.get(), "SetExtent", Q_ARG(QSize, extent));
    }
    auto* source = qobject_cast<IDataObjectSource*>(control.get());
    QMimeData* data = source ? source->GetDataObject() : nullptr;
    if (!data)
        return ChartCopyStep::Initialize;
    if (!Succeeded(OleSetClipboard(data))) {
        // A refused data object still belongs to this method and must be deleted here; after
        // success it is left to the clipboard.
        delete data;
        return ChartCopyStep::Clipboard;
    }
    return std::nullopt;
}
