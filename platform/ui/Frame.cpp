/*
 * Ties documents and views to Qt windows: a frame finds its views among its widget's descendants
 * and offers commands to the active view before handling them itself. A child frame is loaded by
 * making its subwindow, then its client views, and last by joining the main frame's window area or
 * its unseen frames. Closing takes several steps: the close event is ignored and posted for later,
 * a running print may hold it back, and then the document is asked. After that either the whole
 * document closes or only this frame goes. SplitterFrame replaces the single client view with two
 * rows.
 */
#include "platform/ui/Frame.h"

#include "platform/core/UiThread.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace plat {

namespace {

// The window of a child frame: its close box asks the frame (later, outside the event) instead of
// closing at once.
class ChildFrameWidget : public QMdiSubWindow {
public:
    ChildFrameWidget()
    {
        // Closing must not delete the widget on its own; the frame's OnClose decides whether the
        // window goes.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Its system menu's keys (Ctrl+W closes) would shadow the program's accelerators.
        setSystemMenu(nullptr);
    }

    // A frame opened unseen never shows, whoever asks.
    void setVisible(bool visible) override
    {
        if (visible) {
            // The frame is looked up on each call because it is attached only after the widget is
            // constructed. Until then the widget behaves like a plain subwindow.
            if (auto* frame = dynamic_cast<ChildFrame*>(Window::FromWidget(this)); frame && frame->IsUnseen())
                return;
        }
        QMdiSubWindow::setVisible(visible);
    }

protected:
    // The window finds which title-bar button a press is on from the last move of the mouse, and a
    // move over its title only marks a move of the window, leaving the button to the next move: after
    // a click on the title, a click on a button reached with one move of the mouse went to nothing
    // and the button wanted a second click. Two moves without buttons, where the press is, bring what
    // is under the mouse up to date first.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && parent()) {
            for (int i = 0; i < 2; ++i) {
                QMouseEvent hover(QEvent::MouseMove, event->position(), event->scenePosition(),
                                  event->globalPosition(), Qt::NoButton, Qt::NoButton, event->modifiers());
                QMdiSubWindow::mouseMoveEvent(&hover);
            }
        }
        QMdiSubWindow::mousePressEvent(event);
    }

    bool event(QEvent* event) override
    {
        if (auto* frame = dynamic_cast<FrameWnd*>(Window::FromWidget(this))) {
            // The frame sees every event first; when it answers true, neither the close and resize
            // handling below nor Qt's own handling runs.
            if (frame->OnEvent(*event))
                return true;
            if (event->type() == QEvent::Close) {
                // Accepting the event would close the window before the document was asked.
                // Closing may also destroy this widget, which must not happen inside its own event
                // handler.
                event->ignore();
                frame->PostClose();
                return true;
            }
            if (event->type() == QEvent::Resize) {
                const QSize size = static_cast<QResizeEvent*>(event)->size();
                frame->OnSize(size.width(), size.height());
            }
        }
        // Qt's own state changes of the window (active, inactive) come as overrides.
        const bool restored =
            event->type() == QEvent::WindowStateChange &&
            !static_cast<QWindowStateChangeEvent*>(event)->isOverride() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) &&
            !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        // The old and new states were compared above, before Qt handles the event; the frame is
        // told afterwards, when Qt is done with the change. Maximized to normal counts as a
        // restore, maximized to minimized does not.
        const bool handled = QMdiSubWindow::event(event);
        if (restored) {
            if (auto* frame = dynamic_cast<ChildFrame*>(Window::FromWidget(this)))
                frame->OnRestore();
        }
        return handled;
    }
};

} // namespace

// FrameWnd ----------------------------------------------------------------------------------------

const RuntimeClass* FrameWnd::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<FrameWnd>("CFrameWnd", 0xFFFF, Window::Class());
    return &cls;
}

FrameWnd::~FrameWnd()
{
    // A view still below the widget must not keep a pointer to a frame that is gone.
    for (View* view : GetViews())
        view->m_frame = nullptr;
}

std::vector<View*> FrameWnd::GetViews() const
{
    std::vector<View*> views;
    QWidget* widget = GetWidget();
    if (!widget)
        return views;
    // The widget tree serves as the list of views, so there is no second list to keep in step. The
    // search covers all depths, which finds views inside a splitter, and the m_frame test leaves
    // out views that belong to another frame.
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children) {
        auto* view = dynamic_cast<View*>(Window::FromWidget(child));
        if (view && view->m_frame == this)
            views.push_back(view);
    }
    return views;
}

View* FrameWnd::GetActiveView() const
{
    if (m_activeView)
        return m_activeView;
    // With no view activated yet, the first one found stands in, so commands and titles still
    // reach a document. The choice is not stored in m_activeView.
    const std::vector<View*> views = GetViews();
    return views.empty() ? nullptr : views.front();
}

void FrameWnd::SetActiveView(View* view, bool notify)
{
    View* previous = m_activeView;
    // Stored before either view is told, so a handler that asks for the active view already gets
    // the new one. The old view hears first, and both calls carry the new view and then the old.
    m_activeView = view;
    if (!notify || previous == view)
        return;
    if (previous)
        previous->OnActivateView(false, view, previous);
    if (view)
        view->OnActivateView(true, view, previous);
}

void FrameWnd::ForgetView(View* view)
{
    // Clears the pointer without notifying the view; GetActiveView then falls back to the first
    // view it finds.
    if (m_activeView == view)
        m_activeView = nullptr;
}

Document* FrameWnd::GetActiveDocument() const
{
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

View* FrameWnd::CreateView(const CreateContext& context, QWidget* parent)
{
    if (!context.newViewClass)
        return nullptr;
    std::unique_ptr<Object> object = context.newViewClass->CreateObject();
    auto* view = dynamic_cast<View*>(object.get());
    if (!view)
        return nullptr;
    object.release();
    // Set before Create, so code that runs while the window is being made can already reach the
    // frame.
    view->m_frame = this;
    if (!view->Create(parent ? parent : GetWidget())) {
        // After release() nothing else owns the view, and without a window there is nothing to
        // take it along, so it is deleted here.
        delete view;
        return nullptr;
    }
    // The document gets the view only once its window exists, because AddView goes on to update
    // frame titles through its views.
    if (context.currentDoc)
        context.currentDoc->AddView(view);
    return view;
}

bool FrameWnd::OnCreateClient(CreateContext& context)
{
    View* view = CreateView(context);
    if (!view)
        return false;
    SetClientWidget(view->GetWidget());
    return true;
}

void FrameWnd::SetClientWidget(QWidget* widget)
{
    QWidget* frame = GetWidget();
    if (!frame || !widget)
        return;
    // An existing layout is reused, since a widget can have only one. A new one gets zero margins
    // so that the client fills the frame.
    auto* layout = qobject_cast<QVBoxLayout*>(frame->layout());
    if (!layout) {
        layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(widget);
}

void FrameWnd::InitialUpdateFrame(Document*, bool makeVisible)
{
    // The first view is made active silently here. Its activation call follows below, after each
    // view has had OnInitialUpdate, and only when the frame is to be visible.
    if (!m_activeView) {
        if (View* first = GetActiveView())
            SetActiveView(first, false);
    }
    for (View* view : GetViews())
        view->OnInitialUpdate();
    if (makeVisible) {
        ActivateFrame();
        if (View* view = GetActiveView())
            view->OnActivateView(true, view, view);
    }
    OnUpdateFrameTitle(true);
}

void FrameWnd::ActivateFrame(int showCommand)
{
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
    if (QWidget* widget = GetWidget()) {
        widget->raise();
        widget->activateWindow();
    }
}

void FrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    Document* doc = GetActiveDocument();
    SetWindowText(addToTitle && doc ? doc->GetTitle() : m_title);
}

void FrameWnd::RecalcLayout()
{
    if (QWidget* widget = GetWidget()) {
        if (widget->layout())
            widget->layout()->activate();
        widget->updateGeometry();
    }
}

void FrameWnd::OnClose()
{
    Document* doc = GetActiveDocument();
    // False when the user cancels or a save fails. While another frame shows the document, the
    // base document agrees without asking.
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (doc && doc->GetAutoDelete()) {
        // With a second frame on the same document only this frame is destroyed and the document
        // lives on. If this is the last one, the document closes and takes the frame with it, so
        // nothing here may touch the frame afterwards.
        const bool otherFrame =
            std::any_of(doc->GetViews().begin(), doc->GetViews().end(), [this](View* view) {
                return view->GetParentFrame() && view->GetParentFrame() != this;
            });
        if (!otherFrame) {
            doc->OnCloseDocument(); // destroys this frame with the document's others
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void FrameWnd::PostClose()
{
    // The posted call carries a guarded pointer to the widget and looks the frame up again when it
    // runs, because the frame may be destroyed in the meantime.
    QPointer<QWidget> widget = GetWidget();
    if (!widget)
        return;
    PostToUiThread(
        [widget] {
            if (auto* frame = dynamic_cast<FrameWnd*>(Window::FromWidget(widget)))
                frame->SendClose();
        },
        widget);
}

void FrameWnd::SendClose()
{
    // A posted close can arrive after another path has already destroyed the window.
    if (!HasWindow())
        return;
    // Closed while a print runs, the window would go under the print that draws it or reads its
    // document: the close cancels the print and is carried out once the print has ended.
    const QPointer<QWidget> widget = GetWidget();
    // True means the close was taken over for later. The callback goes through SendClose again
    // rather than straight to OnClose, so the window and print checks are repeated at that time.
    const bool held = PrintProgress::CloseAfterPrint([widget] {
        if (auto* frame = dynamic_cast<FrameWnd*>(Window::FromWidget(widget)))
            frame->SendClose();
    });
    if (!held)
        HandleCloseRequest();
}

void FrameWnd::HandleCloseRequest()
{
    OnClose();
}

void FrameWnd::OnSize(int, int) {}

bool FrameWnd::OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui)
{
    // The active view comes first; the frame's own handlers run only if the view did not take the
    // command.
    if (View* view = GetActiveView()) {
        if (view->OnCmdMsg(id, code, ui))
            return true;
    }
    return DispatchCmdMsg(id, code, ui);
}

// ChildFrame --------------------------------------------------------------------------------------

const RuntimeClass* ChildFrame::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<ChildFrame>("CMDIChildWnd", 0xFFFF, FrameWnd::Class());
    return &cls;
}

ChildFrame::~ChildFrame()
{
    if (m_mainFrame)
        m_mainFrame->ChildFrameGone(this);
}

bool ChildFrame::LoadFrame(unsigned resourceId, MainFrame* mainFrame, CreateContext* context)
{
    m_resourceId = resourceId;
    m_mainFrame = mainFrame;
    // Must be known before the widget exists, since its setVisible asks IsUnseen.
    m_unseen = context && context->unseen;
    auto* widget = new ChildFrameWidget();
    // The window owns the frame object from here on, so a failure below ends in DestroyWindow and
    // not in a delete.
    AttachWidget(widget, Ownership::WindowOwnsObject);
    // The document kind's icon, else the program's: the toolkit would show its own logo.
    QIcon icon = LoadIconResource(resourceId);
    if (icon.isNull() && mainFrame)
        icon = LoadIconResource(mainFrame->GetResourceId());
    if (!icon.isNull())
        widget->setWindowIcon(icon);
    if (context && !OnCreateClient(*context)) {
        DestroyWindow(); // the frame object goes with its window
        return false;
    }
    // The window area activates windows of its own accord (the one it last activated, whenever the
    // program is activated again), shown or not: an unseen frame is kept out of its reach.
    if (mainFrame && m_unseen) {
        mainFrame->AddUnseenFrame(this);
    } else if (mainFrame) {
        if (auto* area = qobject_cast<QMdiArea*>(mainFrame->GetMDIClient())) {
            area->addSubWindow(widget);
            // Stays hidden after joining the area; ActivateFrame shows it later, once the document
            // has its contents.
            widget->hide();
        }
    }
    return true;
}

void ChildFrame::SetClientWidget(QWidget* widget)
{
    // A subwindow lays out its title bar and content itself, so the client goes in through
    // setWidget instead of the base class's box layout.
    if (auto* window = qobject_cast<QMdiSubWindow*>(GetWidget()))
        window->setWidget(widget);
}

void ChildFrame::MDIActivate()
{
    if (m_mainFrame && !m_unseen)
        m_mainFrame->MDIActivate(this);
}

void ChildFrame::MDIMaximize()
{
    if (QWidget* widget = GetWidget(); widget && !m_unseen)
        widget->showMaximized();
}

void ChildFrame::MDIRestore()
{
    if (QWidget* widget = GetWidget(); widget && !m_unseen)
        widget->showNormal();
}

bool ChildFrame::IsMaximized() const
{
    return GetWidget() && GetWidget()->isMaximized();
}

void ChildFrame::ActivateFrame(int showCommand)
{
    if (m_unseen)
        return;
    if (showCommand == -1) {
        // A frame opened over a maximized one is maximized too. If there is no active frame, or
        // this one is active already, it is shown with SW_SHOW.
        ChildFrame* active = m_mainFrame ? m_mainFrame->MDIGetActive() : nullptr;
        showCommand = active && active != this && active->IsMaximized() ? SW_SHOWMAXIMIZED : SW_SHOW;
    }
    ShowWindow(showCommand);
    if (showCommand != SW_HIDE)
        MDIActivate();
}

void ChildFrame::OnUpdateFrameTitle(bool addToTitle)
{
    if (m_mainFrame)
        m_mainFrame->OnUpdateFrameTitle(addToTitle);
    FrameWnd::OnUpdateFrameTitle(addToTitle);
}

// SplitterFrame -----------------------------------------------------------------------------------

const RuntimeClass* SplitterFrame::Class()
{
    static const RuntimeClass cls =
        RuntimeClass::Make<SplitterFrame>("CSplitterFrame", 0xFFFF, ChildFrame::Class());
    return &cls;
}

bool SplitterFrame::OnCreateClient(CreateContext& context)
{
    // Only the heights are used: 100 and 100 give two even rows, and the width has no effect.
    const QSize half(200, 100);
    return CreateSplitterRows(context, context.newViewClass, half, context.newViewClass, half);
}

bool SplitterFrame::CreateSplitterRows(CreateContext& context, const RuntimeClass* topClass, QSize topSize,
                                       const RuntimeClass* bottomClass, QSize bottomSize)
{
    auto* splitter = new QSplitter(Qt::Vertical, GetWidget());
    splitter->setChildrenCollapsible(false);
    // Each row gets its own copy of the context, so the caller's view class stays unchanged.
    CreateContext top = context;
    top.newViewClass = topClass;
    CreateContext bottom = context;
    bottom.newViewClass = bottomClass;
    View* upper = CreateView(top, splitter);
    // The second view is not tried when the first has failed.
    View* lower = upper ? CreateView(bottom, splitter) : nullptr;
    if (!upper || !lower) {
        delete splitter; // and with it the view made
        return false;
    }
    // The order of these two calls fixes the row numbers: the upper view is row 0 and the lower is
    // row 1, matching the indexes of m_ideal.
    splitter->addWidget(upper->GetWidget());
    splitter->addWidget(lower->GetWidget());
    m_ideal[0] = topSize.height();
    m_ideal[1] = bottomSize.height();
    splitter->setSizes({topSize.height(), bottomSize.height()});
    m_splitter = splitter;
    SetClientWidget(splitter);
    return true;
}

View* SplitterFrame::GetPaneView(int row) const
{
    auto* splitter = qobject_cast<QSplitter*>(m_splitter.data());
    if (!HasWindow() || !splitter || row < 0 || row >= splitter->count())
        return nullptr;
    auto* view = dynamic_cast<View*>(Window::FromWidget(splitter->widget(row)));
    // A pane whose view has lost its window counts as missing, so callers need to test only for
    // null.
    return view && view->HasWindow() ? view : nullptr;
}

void SplitterFrame::SetRowInfo(int row, int idealHeight, int minimumHeight)
{
    auto* splitter = qobject_cast<QSplitter*>(m_splitter.data());
    // Ideal heights are kept for rows 0 and 1 only, hence the fixed upper bound besides the
    // splitter's own count.
    if (!splitter || row < 0 || row > 1 || row >= splitter->count())
        return;
    // The ideal height takes effect at the next RecalcSplitterLayout, the minimum height below
    // directly.
    m_ideal[row] = idealHeight;
    splitter->widget(row)->setMinimumHeight(minimumHeight);
}

void SplitterFrame::RecalcSplitterLayout()
{
    // Qt treats the sizes as weights when they do not add up to the space there is: ideals of 100
    // and 300 in a height of 800 give about 200 and 600, minimum heights and the handle aside.
    if (auto* splitter = qobject_cast<QSplitter*>(m_splitter.data()))
        splitter->setSizes({m_ideal[0], m_ideal[1]});
}

void SplitterFrame::SetActivePane(int row)
{
    if (View* view = GetPaneView(row))
        SetActiveView(view);
}

int SplitterFrame::GetRowHeight(int row) const
{
    auto* splitter = qobject_cast<QSplitter*>(m_splitter.data());
    if (!splitter || row < 0 || row >= splitter->count())
        return 0;
    // The current height as Qt has it, so it follows a dragged handle while m_ideal keeps the
    // wanted height.
    return splitter->sizes().value(row);
}

} // namespace plat
