#include "app/ProcessWindows.h"

#include "app/ChildFrm.h"
#include "app/DocKinds.h"
#include "app/MainFrm.h"
#include "dialogs/NameDialogs.h"

#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "process/ui/ProcessView.h"

#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/TextLabel.h"
#include "results/ZorGraphViewBase.h"

#include "platform/ui/Application.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Frame.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>

namespace {

bool IsResultView(const plat::View* view)
{
    for (std::string_view name : kResultViewClasses) {
        if (IsKindOfName(view, name))
            return true;
    }
    return false;
}

// The view class of a result window by graph id.
const plat::RuntimeClass* ResultViewClass(unsigned graphId)
{
    const char* name = nullptr;
    switch (graphId) {
    case graphid::kRollingTable:
        name = "COutputTabView";
        break;
    case graphid::kCrossSectionTable:
        name = "CZorCrossSectionTableView";
        break;
    case graphid::kRecrystallizedFraction:
    case graphid::kGrainSize:
    case graphid::kResidualStrain:
        name = "CZorColumnGraphView";
        break;
    case graphid::kFinalProperties:
        name = "CZorFinalMechanicalPropertiesView";
        break;
    case graphid::kTemperatureOverTime:
    case graphid::kTemperatureOverDistance:
        name = "CZorCurveGraphView";
        break;
    default:
        return nullptr;
    }
    return plat::RuntimeClass::FromName(name);
}

CZorView* ProcessViewOf(CZorDoc& doc)
{
    for (plat::View* view : doc.GetViews()) {
        if (auto* zorView = plat::DynamicDowncast<CZorView>(view))
            return zorView;
    }
    return nullptr;
}

bool RunTextDialog(unsigned templateId, std::string& text)
{
    plat::Application* app = plat::GetApp();
    QWidget* parent = app && app->GetMainWnd() ? app->GetMainWnd()->GetMainWindow() : nullptr;
    if (templateId == CDlgLayoutDescription::IDD) {
        CDlgLayoutDescription dialog(parent);
        dialog.m_description = text;
        if (dialog.DoModal() != IDOK)
            return false;
        text = dialog.m_description;
        return true;
    }
    CDlgRename dialog(templateId, parent);
    dialog.m_name = text;
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.m_name;
    return true;
}

} // namespace

CProcessWindows::CProcessWindows()
{
    SetZorDocWindows(this);
    SetProcessTextDialog(RunTextDialog);
}

CProcessWindows::~CProcessWindows()
{
    if (GetZorDocWindows() == this)
        SetZorDocWindows(nullptr);
    SetProcessTextDialog(nullptr);
    while (m_waitCursors-- > 0)
        QApplication::restoreOverrideCursor();
}

CMainFrame* CProcessWindows::Frame() const
{
    plat::Application* app = plat::GetApp();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

void CProcessWindows::ShowControlBars(int mask)
{
    if (CMainFrame* frame = Frame())
        frame->ShowControlBars(mask & 0xFF);
}

void CProcessWindows::RefreshProcessState(CZorDoc& doc)
{
    UpdateStatusBar(doc);
    if (CMainFrame* frame = Frame())
        frame->UpdateCommandUI();
}

void CProcessWindows::CascadeWindows()
{
    CMainFrame* frame = Frame();
    auto* area = frame ? qobject_cast<QMdiArea*>(frame->GetMDIClient()) : nullptr;
    if (!area)
        return;
    // Without result windows there is nothing to arrange: the user's window state stays.
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    const bool anyResult = std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* window) {
        // A report filled without its window (the template of a run) is no window of the user's.
        if (window->isHidden())
            return false;
        const auto* child = dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(window));
        const plat::View* view = child ? child->GetActiveView() : nullptr;
        return view && IsResultView(view);
    });
    if (!anyResult)
        return;
    ArrangeCascaded(*area, true);
}

void CProcessWindows::CascadeUnderActiveWindow()
{
    CMainFrame* frame = Frame();
    auto* area = frame ? qobject_cast<QMdiArea*>(frame->GetMDIClient()) : nullptr;
    QPointer<QMdiSubWindow> shown = area ? area->activeSubWindow() : nullptr;
    CascadeWindows();
    if (!shown || shown->isHidden())
        return;
    // A window the cascade maximised took the activation with it: the shown window comes back in
    // front of it.
    if (auto* child = dynamic_cast<plat::ChildFrame*>(plat::Window::FromWidget(shown)))
        frame->MDIActivateInFront(child);
}

void CProcessWindows::ArrangeCascaded(QMdiArea& area, bool opening)
{
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    QList<QMdiSubWindow*> shown;
    QSize smallest;
    for (QMdiSubWindow* window : windows) {
        if (window->isHidden())
            continue;
        shown.push_back(window);
        smallest = smallest.expandedTo(window->minimumSizeHint());
    }
    if (shown.isEmpty())
        return;
    // Every window at its normal size draws its title bar: the step is the tallest of them.
    int titleBar = 1;
    int titleText = 1;
    for (QMdiSubWindow* window : shown) {
        window->showNormal();
        titleBar = std::max(titleBar, TitleBarStep(*window));
        titleText = std::max(titleText, TitleTextStep(*window));
    }
    const QSize space = area.viewport() ? area.viewport()->size() : area.size();
    // The program arranging the windows it opened keeps them tall enough for what they show (and
    // fills the area with those whose place is still too small, which then covers the windows
    // before them); a user's Cascade shows every window's name, in windows as tall as that leaves.
    const std::vector<QRect> places =
        CascadeGeometry(space, titleBar, static_cast<int>(shown.size()), smallest, opening ? 0 : titleText);
    for (int index = 0; index < shown.size(); ++index) {
        QMdiSubWindow* window = shown[index];
        QRect place = places[static_cast<std::size_t>(index)];
        // A window of two plots one above the other needs the height for both: it reaches down to
        // the area's bottom (the windows after it lie over it, so their title bars stay in sight).
        // Where even that leaves its plots too short to read, the program opens it filling the area.
        const auto* frame = dynamic_cast<const plat::SplitterFrame*>(plat::Window::FromWidget(window));
        const bool twoPlots = frame && frame->GetPaneView(1);
        if (twoPlots)
            place.setBottom(std::max(place.bottom(), space.height() - 1));
        window->setGeometry(place);
        // A window maximised here never had a place of its own: restored, it is given one where
        // what it shows fits (PlaceRestored), not this one.
        auto* child = dynamic_cast<CChildFrame*>(plat::Window::FromWidget(window));
        if (opening && twoPlots && PanesTooShort(*frame, *window)) {
            window->showMaximized();
            if (child)
                child->PlaceOnRestore();
            continue;
        }
        // The values of a window's text boxes are what a user opened it for: where its place cuts
        // a row, the window reaches down as a window of two plots does, and fills the area where
        // even that is too little.
        if (!twoPlots && BoxesCut(*window)) {
            place.setBottom(std::max(place.bottom(), space.height() - 1));
            window->setGeometry(place);
            if (opening && BoxesCut(*window)) {
                window->showMaximized();
                if (child)
                    child->PlaceOnRestore();
            }
        }
    }
}

int CProcessWindows::TitleBarStep(const QMdiSubWindow& window)
{
    // A window at its normal size keeps its title bar, frame edge included, above its contents; a
    // maximised one shows none, so its style says how high it draws the bar for its font.
    int bar = window.isMaximized() || window.isMinimized() ? 0 : window.contentsMargins().top();
    if (bar <= 0) {
        QStyleOptionTitleBar option;
        option.initFrom(&window);
        option.titleBarFlags = window.windowFlags();
        option.text = window.windowTitle();
        bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window) +
              window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    }
    // On a scaled screen a bar of whole logical pixels may end inside a screen pixel: the step
    // covers that pixel too, so the next window leaves the bar's last row whole.
    const qreal ratio = std::max<qreal>(1.0, window.devicePixelRatio());
    const int screenPixels = static_cast<int>(std::ceil(bar * ratio - 1e-6));
    return std::max(1, static_cast<int>(std::ceil(screenPixels / ratio - 1e-6)));
}

int CProcessWindows::TitleTextStep(const QMdiSubWindow& window)
{
    const int bar = TitleBarStep(window);
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.titleBarFlags = window.windowFlags();
    option.text = window.windowTitle();
    const QStyle* style = window.style();
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    option.rect = QRect(0, 0, std::max(1, window.width()), std::max(1, bar - frame));
    const QRect label =
        style->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &window);
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // The text, descenders included, stands centred in the bar's label, the bar below the frame's
    // top edge.
    const int text = frame + label.top() + (label.height() + metrics.height() + 1) / 2;
    const qreal ratio = std::max<qreal>(1.0, window.devicePixelRatio());
    const int screenPixels = static_cast<int>(std::ceil(text * ratio - 1e-6));
    return std::clamp(static_cast<int>(std::ceil(screenPixels / ratio - 1e-6)), 1, bar);
}

QRect CProcessWindows::OpeningPlace(QMdiArea& area, const QMdiSubWindow& window)
{
    QList<QMdiSubWindow*> shown;
    QSize smallest;
    int titleBar = TitleBarStep(window);
    for (QMdiSubWindow* other : area.subWindowList(QMdiArea::CreationOrder)) {
        if (other->isHidden() && other != &window)
            continue;
        shown.push_back(other);
        smallest = smallest.expandedTo(other->minimumSizeHint());
        titleBar = std::max(titleBar, TitleBarStep(*other));
    }
    const QSize space = area.viewport() ? area.viewport()->size() : area.size();
    const std::vector<QRect> places =
        CascadeGeometry(space, titleBar, static_cast<int>(shown.size()), smallest);
    const qsizetype index = shown.indexOf(const_cast<QMdiSubWindow*>(&window));
    return index >= 0 && static_cast<std::size_t>(index) < places.size()
               ? places[static_cast<std::size_t>(index)]
               : window.geometry();
}

void CProcessWindows::PlaceRestored(QMdiArea& area, QMdiSubWindow& window)
{
    const QSize space = area.viewport() ? area.viewport()->size() : area.size();
    QRect place = OpeningPlace(area, window);
    window.setGeometry(place);
    auto hidden = [&window] { return PlotsTooShort(window) || BoxesCut(window); };
    const auto* frame = dynamic_cast<const plat::SplitterFrame*>(plat::Window::FromWidget(&window));
    const bool twoPlots = frame && frame->GetPaneView(1);
    if (!twoPlots && !hidden())
        return;
    // As the window would have opened: down to the area's bottom.
    place.setBottom(std::max(place.bottom(), space.height() - 1));
    window.setGeometry(place);
    // Then up over the title bars of the windows before it, as far as its plots and boxes need.
    const int step = TitleBarStep(window);
    while (place.top() > 0 && hidden()) {
        place.setTop(std::max(0, place.top() - step));
        window.setGeometry(place);
    }
    if (hidden())
        window.setGeometry(QRect(QPoint(), space));
}

bool CProcessWindows::PlotsTooShort(const QWidget& window)
{
    const auto* frame =
        dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(const_cast<QWidget*>(&window)));
    if (!frame)
        return false;
    // What the frame takes besides its plots' views (title bar, borders, a splitter's bar) stays;
    // the views share the rest.
    int chrome = window.height();
    int least = 0;
    bool any = false;
    for (plat::View* view : frame->GetViews()) {
        auto* graph = dynamic_cast<C2DView*>(view);
        const QWidget* pane = graph ? graph->GetWidget() : nullptr;
        if (!pane || !pane->isVisible())
            continue;
        if (pane->height() <= 0)
            return true;
        any = true;
        chrome -= pane->height();
        least += static_cast<int>(std::ceil(graph->GetLeastClientHeight() / pane->devicePixelRatioF()));
    }
    return any && window.height() < chrome + least;
}

bool CProcessWindows::PanesTooShort(const plat::SplitterFrame& frame, const QWidget& window)
{
    // What the frame takes besides its panes (title bar, borders, the splitter's bar) stays; the
    // panes share the rest.
    int chrome = window.height();
    int least = 0;
    for (int row = 0; row < 2; ++row) {
        auto* view = dynamic_cast<C2DView*>(frame.GetPaneView(row));
        const QWidget* pane = view ? view->GetWidget() : nullptr;
        if (!pane || pane->height() <= 0)
            return false;
        chrome -= pane->height();
        least += static_cast<int>(std::ceil(view->GetLeastClientHeight() / pane->devicePixelRatioF()));
    }
    return window.height() < chrome + least;
}

bool CProcessWindows::BoxesCut(const QWidget& window)
{
    const auto* frame =
        dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(const_cast<QWidget*>(&window)));
    if (!frame)
        return false;
    for (plat::View* view : frame->GetViews()) {
        auto* labels = dynamic_cast<CLabelView*>(view);
        CLabelManager* manager = labels ? labels->GetLabelManager() : nullptr;
        if (!manager || !manager->HasWindow())
            continue;
        ClientDC dc(manager->GetOwner());
        manager->PrepareDC(*dc);
        // The columns are measured once for all the boxes asked about.
        const CLabelManager::LayoutPass pass(*manager);
        const plat::Mapping& mapping = dc->GetMapping();
        // A pixel of rounding each side between a box and the text it was made to hold.
        const QRect client = QRect(QPoint(), manager->GetOwner()->GetClientSize()).adjusted(-1, -1, 1, 1);
        for (int i = 0; i < manager->GetLabelCount(); ++i) {
            auto* text = dynamic_cast<CTextLabel*>(manager->GetLabel(i));
            if (!text || !text->IsVisible() || text->GetTokenCount() == 0)
                continue;
            const plat::Rect r = mapping.LPtoDP(text->GetRect(*dc)).Normalized();
            const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
            const QSize content = mapping.LPtoDP(text->GetContentSize(*dc));
            if (!client.contains(box) || std::abs(content.height()) > box.height() + 1 ||
                std::abs(content.width()) > box.width() + 1)
                return true;
        }
    }
    return false;
}

std::vector<QRect> CProcessWindows::CascadeGeometry(QSize space, int titleBar, int count, QSize smallest,
                                                    int titleText)
{
    // Each window a whole title bar below and right of the one before, as the platform cascades
    // them, all of one size: as large as the area leaves with every title bar in sight, but as the
    // platform does no lower than two thirds of the area, and no narrower than a result window
    // needs to show its graph beside its legend and text boxes. Where there are too many windows
    // for that, the windows shrink to half the area; a step down is never less than a title bar,
    // or the bar would be cut and its title unreadable. Where even half the area is too much, the
    // windows go in runs side by side, each starting at the top as far right of the one before as
    // their width allows, so the title bars of the run before keep their left ends in sight.
    std::vector<QRect> places;
    if (count <= 0 || space.isEmpty())
        return places;
    const int step = std::max(1, titleBar);
    auto leastOf = [&](int share, int of, int length, int hint) {
        return std::min(length, std::max(hint, (share * length + of - 1) / of));
    };
    const int hintWidth = std::max(0, smallest.width());
    smallest.setWidth(std::max(smallest.width(), kUsableWidth));
    const int leastWidth = leastOf(1, 2, space.width(), smallest.width());
    int leastHeight = leastOf(2, 3, space.height(), smallest.height());
    int down = step;
    int run = count;
    // Windows shorter than half the area each keep all the height the area leaves below them.
    bool reachBottom = false;
    if (count > 1) {
        const int thirds = (space.height() - leastHeight) / (count - 1);
        const int halfHeight = leastOf(1, 2, space.height(), smallest.height());
        const int halves = (space.height() - halfHeight) / (count - 1);
        if (thirds >= step) {
            down = step;
        } else if (halves >= step) {
            down = step;
            leastHeight = halfHeight;
        } else {
            run = std::clamp(1 + (space.height() - leastHeight) / step, 1, count);
            // Runs beside each other at the usable width cover the titles of the run before, which
            // the bars centre: rather one run whose windows each lie over the lower edge of the bar
            // before it, below its text, as little as leaves them half the area's height, where
            // that leaves them a third of it.
            const int text = std::clamp(titleText > 0 ? titleText : step, 1, step);
            const int textDown = std::max(text, std::min(step, halves));
            if (run < count &&
                space.height() - (count - 1) * textDown >= leastOf(1, 3, space.height(), smallest.height())) {
                run = count;
                down = textDown;
                reachBottom = true;
            }
        }
    }
    const int runs = (count + run - 1) / run;
    // The steps to the right within a run, and from run to run, as large as the windows' least
    // width lets them be.
    constexpr int kShownSteps = 6;
    const int room = std::max(0, space.width() - leastWidth);
    const int steps = (run - 1) * runs + kShownSteps * (runs - 1);
    int across = steps > 0 ? std::min(step, room / steps) : 0;
    int shift = (run - 1 + kShownSteps) * across;
    // The left end of a title bar: its icon and the start of the title, wide enough to click.
    const int lead = 3 * step;
    if (runs > 1 && kShownSteps * across < lead) {
        // Too narrow for runs that also step right within themselves: the windows of a run stand
        // one below the other at the run's left edge, and each run starts the left end of a title
        // bar right of the one before, so no run covers the title bars of the run before it. The
        // windows grow narrower than the usable width where the area has no room for that, and
        // where even windows as narrow as they may be leave too little, the runs keep as much of
        // the title bars in sight as the area leaves, never lying exactly on top of each other.
        across = 0;
        shift = std::min((run - 1 + kShownSteps) * step, room / (runs - 1));
        if (shift < lead) {
            const int narrowest = std::min(space.width(), std::max(hintWidth, lead));
            shift = std::min(lead, (space.width() - narrowest) / (runs - 1));
            if (shift < 1 && space.width() > runs - 1)
                shift = 1;
            shift = std::max(0, shift);
        }
    }
    const QSize size(std::max(1, space.width() - (run - 1) * across - (runs - 1) * shift),
                     std::max(1, space.height() - (run - 1) * down));
    places.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const int inRun = index % run;
        const QPoint corner((index / run) * shift + inRun * across, inRun * down);
        places.emplace_back(
            corner, reachBottom ? QSize(size.width(), std::max(1, space.height() - corner.y())) : size);
    }
    return places;
}

void CProcessWindows::ShowStatusMessage(const std::string& text)
{
    if (CMainFrame* frame = Frame())
        frame->SetMessageText(text);
}

void CProcessWindows::SetWaitCursor(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++m_waitCursors;
    } else if (m_waitCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitCursors;
    }
}

void CProcessWindows::RedrawLayoutView(CZorDoc& doc, bool immediately)
{
    CZorView* view = ProcessViewOf(doc);
    if (!view)
        return;
    view->Invalidate();
    if (immediately && view->GetClientWidget())
        view->GetClientWidget()->repaint();
}

void CProcessWindows::ActivateLayoutView(CZorDoc& doc)
{
    CZorView* view = ProcessViewOf(doc);
    if (!view || !view->GetParentFrame())
        return;
    view->GetParentFrame()->ActivateFrame();
}

void CProcessWindows::CloseAllResultWindows(CZorDoc&)
{
    plat::Application* app = plat::GetApp();
    if (!app)
        return;
    // A frame of two panes holds two result views: it is closed once.
    std::vector<plat::FrameWnd*> frames;
    for (plat::Document* doc : app->GetDocuments()) {
        for (plat::View* view : doc->GetViews()) {
            plat::FrameWnd* frame = view->GetParentFrame();
            if (IsResultView(view) && frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
    }
    for (plat::FrameWnd* frame : frames)
        frame->SendClose();
}

plat::View* CProcessWindows::GetActiveView()
{
    CMainFrame* frame = Frame();
    plat::FrameWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? child->GetActiveView() : nullptr;
}

// The two panes, top and bottom, of the centre-to-surface windows.
static bool SplitResultPanes(unsigned graphId, unsigned& top, unsigned& bottom)
{
    switch (graphId) {
    case 652:
        top = 672;
        bottom = 488;
        return true;
    case graphid::kCrossSectionWindow:
        top = graphid::kCrossSectionShares;
        bottom = graphid::kCrossSectionProperties;
        return true;
    default:
        return false;
    }
}

bool CProcessWindows::OpenResultWindow(CZorDoc& doc, unsigned graphId)
{
    unsigned top = 0;
    unsigned bottom = 0;
    if (SplitResultPanes(graphId, top, bottom))
        return OpenSplitResultWindow(doc, graphId, top, bottom);
    const plat::RuntimeClass* viewClass = ResultViewClass(graphId);
    if (!viewClass || !viewClass->factory)
        return false;
    std::unique_ptr<plat::Object> object = CChildFrame::Class()->CreateObject();
    auto* frame = dynamic_cast<CChildFrame*>(object.get());
    if (!frame)
        return false;
    object.release();
    frame->SetCaptionId(graphId);
    plat::CreateContext context;
    context.newViewClass = viewClass;
    context.currentDoc = &doc;
    context.newDocTemplate = doc.GetDocTemplate();
    const unsigned resourceId = doc.GetDocTemplate() ? doc.GetDocTemplate()->GetResourceId() : 0;
    // A frame that cannot be loaded has destroyed itself.
    if (!frame->LoadFrame(resourceId, Frame(), &context))
        return false;
    for (plat::View* view : frame->GetViews()) {
        if (auto* graphView = plat::DynamicDowncast<CZorGraphViewBase>(view))
            graphView->SetGraphId(static_cast<int>(graphId));
    }
    frame->InitialUpdateFrame(&doc, true);
    return true;
}

plat::View* CProcessWindows::FindResultViewById(CZorDoc& doc, unsigned graphId)
{
    for (plat::View* view : doc.GetViews()) {
        auto* graphView = plat::DynamicDowncast<CZorGraphViewBase>(view);
        if (graphView && graphView->GetGraphId() == static_cast<int>(graphId))
            return view;
    }
    return nullptr;
}

bool CProcessWindows::OpenSplitResultWindow(CZorDoc& doc, unsigned graphId, unsigned top, unsigned bottom)
{
    const plat::RuntimeClass* viewClass = plat::RuntimeClass::FromName("CZorCurveGraphView");
    if (!viewClass)
        return false;
    CZorSplitterGraphViewFrame::SetTopViewClass(viewClass);
    CZorSplitterGraphViewFrame::SetBottomViewClass(viewClass);
    std::unique_ptr<plat::Object> object = CZorSplitterGraphViewFrame::Class()->CreateObject();
    auto* frame = dynamic_cast<CZorSplitterGraphViewFrame*>(object.get());
    if (!frame)
        return false;
    object.release();
    frame->SetCaptionId(graphId);
    plat::CreateContext context;
    context.currentDoc = &doc;
    context.newDocTemplate = doc.GetDocTemplate();
    const unsigned resourceId = doc.GetDocTemplate() ? doc.GetDocTemplate()->GetResourceId() : 0;
    if (!frame->LoadFrame(resourceId, Frame(), &context))
        return false;
    // Both panes know their graph before the frame's only initial update.
    const unsigned ids[] = {top, bottom};
    for (int row = 0; row < 2; ++row) {
        if (auto* view = plat::DynamicDowncast<CZorGraphViewBase>(frame->GetPaneView(row)))
            view->SetGraphId(static_cast<int>(ids[row]));
    }
    frame->InitialUpdateFrame(&doc, true);
    return true;
}
