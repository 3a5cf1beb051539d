/*
 * Builds the main window and connects its commands with the documents. The constructor registers
 * menus, accelerators, command handlers and the callbacks through which process and layout code
 * reaches this window; OnCreate then makes tool bars, status bar and docking, each step relying on
 * the one before. Tool bars are kept in m_bars by resource id, and WrapToolBars breaks their rows
 * anew when the width or the set of shown bars changes. Process and layout documents are not held
 * here but looked up by class name when a command needs them. The status panes are written from
 * cached texts that are cleared when the active window no longer belongs to a process.
 */
#include "app/MainFrm.h"

#include "app/AppIds.h"
#include "app/ConditionsDatabase.h"
#include "app/DocKinds.h"
#include "app/LayoutDoc.h"
#include "app/LayoutSpecifications.h"
#include "app/ProcessWindows.h"
#include "app/ResourceTables.h"
#include "app/SheetCommands.h"
#include "app/Splash.h"
#include "app/TextFormat.h"
#include "app/ToolBarEx.h"
#include "app/ZorApp.h"

#include "materials/ui/DbDialogs.h"
#include "materials/ui/HtcGroupDbDialog.h"
#include "materials/ui/MaterialPage.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutFileCheck.h"
#include "model/base/Helpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/core/TextFit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "settings/RegistrySettings.h"
#include "settings/ZorSettings.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>

#include <filesystem>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// Widths of the panes 1 to 4, so pane n has entry n - 1. SetFittedPaneText treats them as minimum
// widths.
constexpr int kPaneWidths[] = {320, 110, 200, 85};
// The four pane bits used by HideStatusPanes and ShowStatusPanes together: 8 + 4 + 2 + 1 = 15.
constexpr int kAllPanes = 15;

// The rows the tool bars dock in: Process Manager, the process layout bar and Technology Manager;
// Heat Transfer Manager and Computation and Results; Layout Manager and the two device bars.
const std::vector<std::vector<unsigned>>& ToolBarRows()
{
    // The order inside a row is the order of docking and also the order in which WrapToolBars adds
    // up widths. Each id here needs an entry in MainFrameToolBars, because DockToolBars uses the
    // bar without a null test.
    static const std::vector<std::vector<unsigned>> rows = {
        {IDR_PROCESS_MANAGER_BAR, IDR_PROCESS_LAYOUT_BAR, IDR_TECHNOLOGY_MANAGER_BAR},
        {IDR_HEAT_TRANSFER_MANAGER_BAR, IDR_COMPUTATION_BAR},
        {IDR_LAYOUT_MANAGER_BAR, IDR_LAYOUT_DEVICES2_BAR, IDR_LAYOUT_DEVICES1_BAR}};
    return rows;
}

// The commands of the bars of a process, which a window of the process takes; the frame's own
// commands among them (New, Open, the databases, Help) have handlers here.
bool IsProcessBarCommand(unsigned id)
{
    // Collected once, on the first call, from the tool bar tables. Skipping the layout bars does
    // not exclude their commands as such: an id that also sits on another bar is still taken from
    // there.
    static const std::set<unsigned> commands = [] {
        std::set<unsigned> ids;
        for (const SToolBarResource& resource : MainFrameToolBars()) {
            const unsigned bar = resource.table.id;
            if (bar == IDR_LAYOUT_MANAGER_BAR || bar == IDR_LAYOUT_DEVICES1_BAR ||
                bar == IDR_LAYOUT_DEVICES2_BAR)
                continue;
            for (unsigned button : resource.table.buttons) {
                // Zero and the two placeholder ids stand in the button tables but are no commands
                // of a process.
                if (button != 0 && button != ID_COMBO_PLACEHOLDER && button != ID_DELETED_PLACEHOLDER)
                    ids.insert(button);
            }
        }
        return ids;
    }();
    return commands.count(id) != 0;
}

} // namespace

const plat::RuntimeClass* CMainFrame::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CMainFrame>("CMainFrame", 0xFFFF, plat::MainFrame::Class());
    return &cls;
}

CMainFrame::CMainFrame()
{
    AddMenuTable(MainFrameMenu());
    AddMenuTable(ProcessMenu());
    AddMenuTable(LayoutMenu());
    AddMenuTable(ReportMenu());
    AddAcceleratorTable(MainFrameAccelerators());
    AddAcceleratorTable(LayoutAccelerators());
    AddAcceleratorTable(ReportAccelerators());

    OnCommand(ID_NEW_PROCESS, [this] { OnNewProcess(); });
    // App() can be null, so it is tested before the template; without a process template the
    // command is greyed, and OnNewProcess makes the same test again.
    OnUpdateCommandUI(ID_NEW_PROCESS,
                      [this](plat::CmdUI& ui) { ui.Enable(App() && App()->GetProcessTemplate()); });
    OnCommand(ID_OPEN_PROCESS, [this] { OnOpenProcess(); });
    OnUpdateCommandUI(ID_OPEN_PROCESS,
                      [this](plat::CmdUI& ui) { ui.Enable(App() && App()->GetProcessTemplate()); });
    OnCommand(ID_LAYOUT_MANAGER, [this] { OnLayoutManager(); });
    OnUpdateCommandUI(ID_LAYOUT_MANAGER,
                      [this](plat::CmdUI& ui) { ui.Enable(App() && App()->GetLayoutTemplate()); });
    OnCommand(ID_CANCEL_PICK_MODE, [this] { OnCancelPickMode(); });
    // One routine serves both delete commands; the flag is true for layouts and false for
    // processes.
    OnCommand(ID_DELETE_PROCESSES, [this] { RunDeleteFiles(*this, false); });
    OnCommand(ID_DELETE_LAYOUTS, [this] { RunDeleteFiles(*this, true); });
    OnCommand(ID_GLOBAL_SETTINGS, [this] { RunGlobalSettings(*this); });
    OnCommand(ID_WATERBOX_SETTINGS, [] { EditWaterboxSettings(); });
    OnUpdateCommandUI(ID_WATERBOX_SETTINGS, [](plat::CmdUI& ui) { ui.Enable(CanEditWaterboxSettings()); });
    OnCommand(ID_CONDITIONS_DATABASE, [this] { RunConditionsDatabase(*this); });
    for (unsigned id : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP}) {
        OnCommand(id, [this] {
            if (CZorApp* app = App())
                app->ShowHelp();
        });
    }
    // The framework's cascade sizes the windows by their contents: the program's fills the area.
    OnCommand(ID_WINDOW_CASCADE, [this] {
        // The cast gives null if the client is not a QMdiArea, and the command then does nothing.
        if (auto* area = qobject_cast<QMdiArea*>(GetMDIClient()))
            CProcessWindows::ArrangeCascaded(*area);
    });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(); });
    // The id is captured by value, so each handler keeps its own after the loop has ended, and
    // OnDatabase can tell slabs from materials.
    for (unsigned id : {ID_SLAB_DATABASE, ID_MATERIAL_DATABASE})
        OnCommand(id, [this, id] { OnDatabase(id); });
    // The process's database commands run the database dialogs; the owner loads and saves the file.
    SetProcessDatabaseDialog([this](ProcessDatabaseKind kind, CDbRecordBase& target, CDbRecordBase& process,
                                    bool& exported) {
        // Heat transfer templates have a dialog of their own; the other kinds share
        // OpenDatabaseDialog and differ only in the DatabaseKind passed.
        if (kind == ProcessDatabaseKind::HtcTemplates)
            return OpenHtcGroupDatabaseDialog(&target, &process, GetWidget(), "", &exported);
        // Whatever is neither slabs nor materials ends as Technologies, so a further process
        // database kind needs its own branch here.
        const DatabaseKind database = kind == ProcessDatabaseKind::Slabs       ? DatabaseKind::Slabs
                                      : kind == ProcessDatabaseKind::Materials ? DatabaseKind::Materials
                                                                               : DatabaseKind::Technologies;
        return OpenDatabaseDialog(database, &target, &process, GetWidget(), "", &exported);
    });
    SetProcessMaterialPage([this](CSteelDbRecord& material, CIraDbRecord* corrections, bool restrictClasses) {
        // The guard lives until RunMaterialPage has returned, so the locale holds for the whole
        // time the page is open.
        CLocaleGuard locale("", "English");
        return RunMaterialPage(material, corrections, restrictClasses, GetWidget());
    });
    // The layout's items ask the main window for a command or for the process material's page.
    CInfoTechnologyLayout::SetMainWindowSender([this](unsigned message, unsigned command) {
        // Only this message is answered with 1. A command message is routed through OnCmdMsg like
        // any other command, and the sender gets 0 whether or not it was handled.
        if (message == CInfoTechnologyLayout::kModifySlabMaterialMessage) {
            OnModifySlabMaterial();
            return 1;
        }
        if (message == CInfoTechnologyLayout::kCommandMessage)
            OnCmdMsg(command, plat::CmdCode::Command, nullptr);
        return 0;
    });
}

CMainFrame::~CMainFrame()
{
    // The three callbacks captured this frame. They are taken back here, since a call after its
    // destruction would reach a dead object.
    SetProcessDatabaseDialog(nullptr);
    SetProcessMaterialPage(nullptr);
    CInfoTechnologyLayout::SetMainWindowSender(nullptr);
}

CZorApp* CMainFrame::App() const
{
    return CZorApp::Get();
}

// Creation ---------------------------------------------------------------------------------------

bool CMainFrame::OnCreate()
{
    if (!plat::MainFrame::OnCreate())
        return false;
    // CreateToolBars returns nothing. It stops at the first bar it cannot make, which leaves
    // m_bars smaller than the resource table, and the check below then fails the creation.
    CreateToolBars();
    if (m_bars.size() != MainFrameToolBars().size() || !m_technologyBar || !m_heatTransferBar)
        return false;
    GetMainWindow()->setWindowState(Qt::WindowMaximized);
    CreateStatusBar(std::vector<int>(std::begin(kPaneWidths), std::end(kPaneWidths)));
    // Needs the status bar made just above, as it writes all four panes. HideStatusPanes after it
    // greys them and leaves their texts.
    ResetProcessPanes();
    HideStatusPanes(kAllPanes);
    // Done before docking: DockToolBars ends in WrapToolBars, which measures each bar's size hint,
    // and the placeholder button must not count in it.
    for (const SToolBarResource& resource : MainFrameToolBars())
        m_bars[resource.table.id]->DeleteButton(ID_DELETED_PLACEHOLDER);
    DockToolBars();
    CSplashWnd::ShowSplashScreen(GetMainWindow());
    GetHeatTransferCombo().EnableWindow(false);
    return true;
}

void CMainFrame::CreateToolBars()
{
    for (const SToolBarResource& resource : MainFrameToolBars()) {
        QToolBar* bar = CreateToolBar(resource.table, resource.maskBit);
        if (!bar)
            return;
        const unsigned id = resource.table.id;
        // These two bars carry a combo box and are wrapped in CToolBarWindow; they are also kept
        // in a member each, for GetTechnologyCombo and GetHeatTransferCombo. The others are
        // reached through m_bars alone.
        if (id == IDR_TECHNOLOGY_MANAGER_BAR || id == IDR_HEAT_TRANSFER_MANAGER_BAR) {
            auto* window = new CToolBarWindow(bar);
            m_bars[id] = window;
            const bool technology = id == IDR_TECHNOLOGY_MANAGER_BAR;
            (technology ? m_technologyBar : m_heatTransferBar) = window;
            if (!window->AddCombo(technology ? IDS_TECHNOLOGY_LABEL : IDS_HEAT_TRANSFER_LABEL,
                                  technology ? ID_TECHNOLOGY_COMBO : ID_HEAT_TRANSFER_COMBO, 0, 262))
                return;
            // QComboBox::activated comes only from a choice by the user, so filling the list or
            // setting its selection in code does not run the handlers. The combo is also the
            // context object, which ends the connection when the combo is destroyed.
            QObject::connect(
                window->GetCombo(), &QComboBox::activated, window->GetCombo(),
                [this, technology](int) { technology ? OnTechnologySelected() : OnHeatTransferSelected(); });
        } else {
            m_bars[id] = new CToolBarEx(bar);
        }
    }
}

void CMainFrame::DockToolBars()
{
    QMainWindow* window = GetMainWindow();
    // Uses the map entry without a null test, which holds because OnCreate has compared the number
    // of bars with the table before docking starts.
    auto bar = [this](unsigned id) { return m_bars[id]->GetToolBar(); };
    // Process and Layout Manager dock at the top only; the others anywhere.
    bar(IDR_PROCESS_MANAGER_BAR)->setAllowedAreas(Qt::TopToolBarArea);
    bar(IDR_LAYOUT_MANAGER_BAR)->setAllowedAreas(Qt::TopToolBarArea);
    const std::vector<std::vector<unsigned>>& rows = ToolBarRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The first row needs no break; each later one starts with a break that WrapToolBars
        // leaves in place.
        if (row > 0)
            window->addToolBarBreak(Qt::TopToolBarArea);
        for (unsigned id : rows[row])
            window->addToolBar(Qt::TopToolBarArea, bar(id));
    }
    WrapToolBars();
}

// Works each row out afresh: breaks inside the row are removed and set again where the running
// width would pass the window's. In a window 1000 wide, bars of 500, 300 and 400 give 500, then
// 800, then 1200, so the third bar gets a break and the count goes on from its 400.
void CMainFrame::WrapToolBars()
{
    QMainWindow* window = GetMainWindow();
    if (!window)
        return;
    // A bar that does not fit beside the ones before it in its row starts a row of its own: a row
    // too long for the window would hide the last bar's buttons and lists behind its extension.
    const int width = window->width();
    for (const std::vector<unsigned>& row : ToolBarRows()) {
        int used = 0;
        for (unsigned id : row) {
            const CToolBarEx* barEx = GetToolBarEx(id);
            QToolBar* bar = barEx ? barEx->GetToolBar() : nullptr;
            // A bar that is missing, floating or docked at another side takes no room in the top
            // rows, so it is neither counted nor given a break.
            if (!bar || window->toolBarArea(bar) != Qt::TopToolBarArea || bar->isFloating())
                continue;
            // Clears the break of an earlier pass, or the bars would stay wrapped after the window
            // has grown. The first bar of a row keeps its break, which parts the rows. This comes
            // before the test for hidden bars, so a hidden bar loses its old break too.
            if (id != row.front() && window->toolBarBreak(bar))
                window->removeToolBarBreak(bar);
            if (bar->isHidden())
                continue;
            const int needed = bar->sizeHint().width();
            // With used at 0 the bar already starts a line, so a bar wider than the window by
            // itself gets no further break.
            if (used > 0 && used + needed > width) {
                window->insertToolBarBreak(bar);
                used = 0;
            }
            used += needed;
        }
    }
}

void CMainFrame::OnSize(int cx, int cy)
{
    plat::MainFrame::OnSize(cx, cy);
    WrapToolBars();
}

CToolBarEx* CMainFrame::GetToolBarEx(unsigned id) const
{
    auto it = m_bars.find(id);
    // Searches with find because operator[] would add an empty entry for an unknown id, and
    // OnCreate relies on the size of m_bars.
    return it == m_bars.end() ? nullptr : it->second;
}

// Bars and panes ---------------------------------------------------------------------------------

void CMainFrame::ShowControlBars(int mask)
{
    // Visibility must change first, since WrapToolBars leaves hidden bars out of the width.
    plat::MainFrame::ShowControlBars(static_cast<unsigned>(mask));
    WrapToolBars();
    RecalcLayout();
}

// Greys the panes named by the mask and clears their bits in m_paneMask; bits outside the mask
// keep their state. With m_paneMask at 15, a mask of 12 greys panes 4 and 3 and leaves 3.
// m_previousPaneMask gets the mask from before the call, even if nothing changes.
void CMainFrame::HideStatusPanes(int mask)
{
    m_previousPaneMask = m_paneMask;
    // Pairs of bit and pane number. Bit 4 belongs to pane 3 and bit 8 to pane 4, so a bit's value
    // cannot be used as the pane number.
    const int order[][2] = {{8, 4}, {2, 2}, {4, 3}, {1, 1}};
    for (const auto& [bit, pane] : order) {
        if (mask & bit) {
            m_paneMask &= ~bit;
            EnableStatusPane(pane, true);
        }
    }
}

// Counterpart of HideStatusPanes with the same pairs: from m_paneMask 0, a mask of 3 enables panes
// 2 and 1 and leaves 3. Panes outside the mask are not greyed, so switching from one set to
// another takes a call of each method.
void CMainFrame::ShowStatusPanes(int mask)
{
    m_previousPaneMask = m_paneMask;
    const int order[][2] = {{8, 4}, {2, 2}, {4, 3}, {1, 1}};
    for (const auto& [bit, pane] : order) {
        if (mask & bit) {
            m_paneMask |= bit;
            EnableStatusPane(pane, false);
        }
    }
}

void CMainFrame::EnableStatusPane(int pane, bool grey)
{
    SetPaneEnabled(pane, !grey);
    Invalidate();
    RecalcLayout();
}

void CMainFrame::SetStatusMaterialName(const std::string& name)
{
    // The grade is the user's: where it could turn the group and type after it around, it is
    // isolated from them.
    m_materialName = name.empty() ? plat::LoadString(IDS_UNTYPED) : plat::IsolatedIfDirectional(name);
    RebuildMaterialPane();
}

void CMainFrame::SetStatusMaterialGroup(const std::string& group)
{
    // The group always takes its place in the pane text, so an empty one is replaced by the
    // untyped text; an empty type is simply left out by RebuildMaterialPane.
    m_materialGroup = group.empty() ? plat::LoadString(IDS_UNTYPED) : group;
    RebuildMaterialPane();
}

void CMainFrame::SetStatusMaterialType(const std::string& type)
{
    m_materialType = type;
    RebuildMaterialPane();
}

// Name, group and type are set one at a time, so the pane is put together from the cached parts
// after each change. Name "C45" and group "Carbon" without a type give "C45, Carbon".
void CMainFrame::RebuildMaterialPane()
{
    std::string text = m_materialName + ", " + m_materialGroup;
    if (!m_materialType.empty())
        text += ", " + m_materialType;
    SetFittedPaneText(1, text);
}

void CMainFrame::SetStatusSlabId(const std::string& id)
{
    // The Slab ID is the user's: where it could turn the mark of a cut around, it is isolated.
    m_slabId = id.empty() ? plat::LoadString(IDS_UNTYPED) : plat::IsolatedIfDirectional(id);
    SetFittedPaneText(2, m_slabId);
}

void CMainFrame::SetFittedPaneText(int pane, const std::string& text)
{
    SetPaneText(pane, text);
    // Guards the index into kPaneWidths below; a pane outside 1 to 4 gets its text but keeps its
    // width.
    if (pane < 1 || pane > static_cast<int>(std::size(kPaneWidths)))
        return;
    // Starts from the fixed width and not from the present one, so a pane widened for a long text
    // shrinks again. Pane 2 grows from 110 to 150 for a text that needs 150 and returns to 110 for
    // a short one.
    SetPaneWidth(pane, std::max(kPaneWidths[pane - 1], GetPaneWidthFor(pane, text)));
}

void CMainFrame::ResetMaterialPanes()
{
    // The cached parts go together with the shown text; otherwise the next RebuildMaterialPane
    // would mix parts of the former process with new ones. The neutral texts go straight to the
    // panes and are not cached.
    m_materialName.clear();
    m_materialGroup.clear();
    m_materialType.clear();
    m_slabId.clear();
    SetFittedPaneText(1, plat::LoadString(IDS_INDICATOR_MATERIAL));
    SetFittedPaneText(2, plat::LoadString(IDS_INDICATOR_SLAB));
}

void CMainFrame::ResetProcessPanes()
{
    // Clears the panes of material and slab first, then those that SetLayoutStatus fills: layout
    // name (3) and mill type (4).
    ResetMaterialPanes();
    SetPaneText(3, std::string());
    SetPaneText(4, std::string());
}

// Takes a layout name with or without extension: "Mill_A_WIRE.lay" with mill type 0 is first cut
// to "Mill_A_WIRE" and then shown as "Mill_A" beside the wire rod text.
void CMainFrame::SetLayoutStatus(const std::string& name, int millType)
{
    std::string layout = name;
    // The length is tested first, since size() - 4 is unsigned and would wrap around for a shorter
    // name. The extension is compared in lower case, so ".LAY" is cut as well.
    if (layout.size() >= 4 && plat::Lower(layout.substr(layout.size() - 4)) == ".lay")
        layout.resize(layout.size() - 4);
    // Mill type -1 or the name "none" means there is no layout to name. Pane 4 follows the mill
    // type alone, so "none" with type 1 still shows the bar text.
    if (millType == -1 || plat::Lower(layout) == "none") {
        layout.clear();
    } else if (EndsWith(layout, "_WIRE")) {
        layout.resize(layout.size() - 5);
    } else if (EndsWith(layout, "_BAR")) {
        layout.resize(layout.size() - 4);
    }
    SetPaneText(3, plat::IsolatedIfDirectional(layout));
    SetPaneText(4, millType == 0   ? plat::LoadString(IDS_MILL_WIRE_ROD)
                   : millType == 1 ? plat::LoadString(IDS_MILL_BAR)
                                   : std::string());
}

plat::ComboBoxRef CMainFrame::GetTechnologyCombo()
{
    // Before the bars exist this wraps a null combo; the selection handlers therefore ask
    // HasWindow before they read the text.
    return plat::ComboBoxRef(m_technologyBar ? m_technologyBar->GetCombo() : nullptr);
}

plat::ComboBoxRef CMainFrame::GetHeatTransferCombo()
{
    return plat::ComboBoxRef(m_heatTransferBar ? m_heatTransferBar->GetCombo() : nullptr);
}

// Gives the first match in the application's list, which need not be the document of the active
// window. Code that needs the active one goes through MDIGetActive, as ActiveProcessLayoutFile
// does.
plat::Document* CMainFrame::FindDocument(std::string_view className) const
{
    plat::Application* app = plat::GetApp();
    if (!app)
        return nullptr;
    for (plat::Document* doc : app->GetDocuments()) {
        if (IsKindOfName(doc, className))
            return doc;
    }
    return nullptr;
}

// Title, activation, routing ------------------------------------------------------------------------

void CMainFrame::OnUpdateFrameTitle(bool addToTitle)
{
    plat::ChildFrame* child = MDIGetActive();
    // These cases are left to the framework's own title. Only an active child that is not
    // maximized gets the shortened name below.
    if (!addToTitle || !child || child->IsMaximized()) {
        plat::MainFrame::OnUpdateFrameTitle(addToTitle);
        return;
    }
    // The active window's document is named without its mill type's suffix; the name is cut before
    // it goes into the title, where it may be isolated from the program's words.
    const plat::Document* doc = child->GetActiveDocument();
    // A copy is cut, so the document keeps its full title: "Line3_WIRE" appears as "Line3" in the
    // frame only.
    std::string name = doc ? doc->GetTitle() : child->GetTitle();
    if (EndsWith(name, "_WIRE"))
        name.resize(name.size() - 5);
    else if (EndsWith(name, "_BAR"))
        name.resize(name.size() - 4);
    UpdateFrameTitleForDocument(name);
}

void CMainFrame::OnActiveChildChanged(plat::ChildFrame* child)
{
    plat::MainFrame::OnActiveChildChanged(child);
    // The test of m_bars keeps bars and panes untouched when a change of the active child is
    // reported while no tool bars exist.
    if (!child && !m_bars.empty()) {
        ShowControlBars(BARS_NO_DOCUMENT);
        HideStatusPanes(kAllPanes);
    }
    // The material and slab of a process do not stay behind once no process window is active (the
    // process sets them again when it is activated); the Layout Manager sets its own layout panes.
    if (!child)
        ResetProcessPanes();
    else if (IsKindOfName(child->GetActiveDocument(), kLayoutDocClass))
        ResetMaterialPanes();
}

bool CMainFrame::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    // Stops the two report commands before normal routing when the template is missing, so no
    // handler further on can run them.
    if ((id == ID_REPORT || id == ID_GRAPH_INTO_REPORT) && App() && !App()->IsReportTemplateAvailable()) {
        if (code == plat::CmdCode::UpdateUI && ui) {
            ui->Enable(false);
            ui->SetStatusText(plat::LoadString(IDS_REPORT_TEMPLATE_MISSING));
        }
        // An update or a command counts as handled, which greys the item and lets the command end
        // without effect. A probe gets false, the answer for a command nobody takes.
        return code != plat::CmdCode::Probe;
    }
    if (plat::MainFrame::OnCmdMsg(id, code, ui))
        return true;
    // A process's button or item that no window on the way takes is greyed, and says where it works.
    if (code == plat::CmdCode::UpdateUI && ui && IsProcessBarCommand(id) &&
        !plat::MainFrame::OnCmdMsg(id, plat::CmdCode::Probe, nullptr)) {
        // Reached only if the probe finds no handler either. A command that has a handler but no
        // update handler also comes back false from the first routing, and the probe keeps it from
        // being greyed here. The text depends on whether a process is open at all or merely not
        // active.
        ui->Enable(false, FindDocument(kProcessDocClass) ? IDS_NOT_A_PROCESS_WINDOW : IDS_NO_PROCESS_OPEN);
        return true;
    }
    return false;
}

// Commands ---------------------------------------------------------------------------------------

void CMainFrame::OnOpenProcess()
{
    RunOpenProcessSheet(*this);
}

void CMainFrame::OpenProcessFile(const std::string& path, const std::function<void()>& agreed)
{
    if (CZorApp* app = App())
        app->OpenDocumentFile(path, agreed);
}

namespace {

// The file of the layout the active process was made from, when it is in the layouts folder.
std::string ActiveProcessLayoutFile(const CMainFrame& frame)
{
    // Each step can fail: no active window, a window of another kind, a process without layout or
    // without a layout name. All of them give an empty path, which OnLayoutManager takes as no
    // wish for a particular layout.
    plat::FrameWnd* child = frame.MDIGetActive();
    auto* process = child ? dynamic_cast<CZorDoc*>(child->GetActiveDocument()) : nullptr;
    const CLayout* layout = process ? process->GetLayout() : nullptr;
    if (!layout || layout->GetLayoutFromName().empty())
        return std::string();
    const std::string path = CombinePath(::LayoutsFolder(),
                                         layout->GetLayoutFromName() + GetLayoutFileSuffix(layout->GetLayoutType()));
    // With an error code the test does not throw. A layout file that was deleted or renamed since
    // the process was made counts as none.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

// Compares the files themselves and not the spelling, so "x/../a.lay" and "a.lay" match where
// folder x exists. If the files cannot be compared the answer is false.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

} // namespace

void CMainFrame::OnLayoutManager()
{
    CZorApp* app = App();
    if (!app)
        return;
    // Called from a process, the Layout Manager shows the layout the process was made from.
    const std::string processLayout = ActiveProcessLayoutFile(*this);
    plat::Document* layout = FindDocument(kLayoutDocClass);
    // The open layout is just brought to the front if no particular one is wanted or it is the
    // wanted one. Otherwise, or if it has no view with a frame, control goes on to
    // OpenLayoutDocument.
    if (layout && (processLayout.empty() || SameFile(layout->GetPathName(), processLayout))) {
        if (plat::View* view = layout->GetFirstView()) {
            if (plat::FrameWnd* frame = view->GetParentFrame()) {
                frame->ActivateFrame();
                return;
            }
        }
    }
    // The layout shown before is asked (and closed) by the replacement.
    app->OpenLayoutDocument(processLayout, true);
}

void CMainFrame::OpenMillLayout()
{
    RunOpenMillLayout(*this);
}

void CMainFrame::OpenLayoutFile(const std::string& path, const std::function<void()>& agreed)
{
    CZorApp* app = App();
    plat::Document* layout = FindDocument(kLayoutDocClass);
    // Replaces an open layout only: without a layout document nothing is opened, unlike in
    // OnLayoutManager, which can open the first one.
    if (!app || !layout)
        return;
    // The open layout is asked (and closed) by the replacement.
    app->OpenLayoutDocument(path, true, agreed);
}

void CMainFrame::OnNewProcess()
{
    CZorApp* app = App();
    if (!app || !app->GetProcessTemplate())
        return;
    // Comes round again only for a layout that cannot be read or cannot become a process.
    // Cancelling the sheet, a failed opening and the end of the creation all return. The choice is
    // a new object in each round, so nothing in it carries over from the one before.
    for (;;) {
        SNewProcessChoice page;
        if (!RunNewProcessSheet(*this, page))
            return;
        // Loaded only to test the file before a document is opened; the process reads its layout
        // again from the path in InitNewProcess.
        CLayout layout;
        if (!layout.LoadFromFile(page.layoutFilePath)) {
            plat::MessageBox(FileReadErrorMessage(page.layoutFilePath, false), MB_OK | MB_ICONERROR);
            continue;
        }
        // A layout that cannot become a process says why, and the sheet comes again.
        if (!layout.CanCreateProcess(MB_ICONERROR))
            continue;
        // Kept until the layout has passed both tests, so a refused choice does not change the
        // stored folders.
        StoreWorkingFolders(page);
        plat::Document* doc = app->OpenProcessDocument(std::string(), true);
        if (!doc)
            return;
        // The document was opened with an empty path, so it gets path and title here, before the
        // process is filled.
        doc->SetPathName(page.processFilePath, false);
        doc->SetTitle(GetFileNameFromPath(page.processFilePath));
        // The sheet asked before it took the name of a process that is there: the first save asks
        // only if that file changes meanwhile.
        if (auto* process = plat::DynamicDowncast<CZorDoc>(doc))
            process->AgreeToReplace(page.processFilePath, page.processFileAsAsked);
        if (!InitNewProcess(doc, page.layoutFilePath, page.layoutName)) {
            // Only the new document goes; the program and the other documents stay.
            plat::MessageBox(plat::LoadStringFilled(IDS_LAYOUT_READ_ERROR, {page.layoutFilePath}),
                             MB_OK | MB_ICONEXCLAMATION);
            // Closes the half-made document, so doc must not be used after this line. The method
            // then returns without showing the sheet again.
            doc->OnCloseDocument();
        }
        return;
    }
}

bool CMainFrame::InitNewProcess(plat::Document* doc, const std::string& layoutPath,
                                const std::string& layoutName)
{
    // Returns false for a document that is no process or a layout that cannot be loaded, and
    // OnNewProcess closes the document in both cases.
    auto* process = plat::DynamicDowncast<CZorDoc>(doc);
    if (!process || !process->InitNewProcess(layoutPath))
        return false;
    // The lists and the layout name come after the loading, since GetLayout is used without a null
    // test. The name set here is what ActiveProcessLayoutFile later turns back into a file path.
    process->FillTechnologyCombo();
    process->FillHeatTransferCombo();
    process->GetLayout()->SetLayoutFromName(layoutName);
    process->UpdateProcessBars();
    return true;
}

void CMainFrame::OnTechnologySelected()
{
    auto* process = plat::DynamicDowncast<CZorDoc>(FindDocument(kProcessDocClass));
    plat::ComboBoxRef combo = GetTechnologyCombo();
    // The entry is passed on by its text and not by its index, so the name shown in the list must
    // be the one the process knows.
    if (process && combo.HasWindow())
        SelectTechnologyByName(*process, combo.GetWindowText());
}

void CMainFrame::OnDatabase(unsigned command)
{
    // An open process takes the command itself, and its dialog comes back through the callback set
    // in the constructor, with the process's own record. Without a process the database opens
    // alone, with null for both records.
    if (auto* process = plat::DynamicDowncast<CZorDoc>(FindDocument(kProcessDocClass))) {
        process->OnCmdMsg(command, plat::CmdCode::Command, nullptr);
        return;
    }
    OpenDatabaseDialog(command == ID_SLAB_DATABASE ? DatabaseKind::Slabs : DatabaseKind::Materials, nullptr, nullptr,
                       GetWidget());
}

void CMainFrame::OnModifySlabMaterial()
{
    // Reached through the callback for layout items. With no process open the request is dropped,
    // though the sender is still told 1.
    if (auto* process = plat::DynamicDowncast<CZorDoc>(FindDocument(kProcessDocClass)))
        ModifySlabMaterial(*process, true);
}

void CMainFrame::OnHeatTransferSelected()
{
    auto* process = plat::DynamicDowncast<CZorDoc>(FindDocument(kProcessDocClass));
    plat::ComboBoxRef combo = GetHeatTransferCombo();
    // Goes the same way as OnTechnologySelected: the chosen text is handed to the first process
    // found, and nothing happens without one.
    if (process && combo.HasWindow())
        SelectHeatTransferByName(*process, combo.GetWindowText());
}

void CMainFrame::DeleteActiveLayout()
{
    auto* layout = dynamic_cast<CLayoutDoc*>(FindDocument(kLayoutDocClass));
    // The window closes only after a deletion answered with IDYES; any other answer leaves the
    // layout open. The layout is looked up by class, so it need not be in the active window.
    if (layout && layout->DeleteLayoutFile() == IDYES)
        layout->OnCloseLayout();
}
