/*
 * Carries Qt's events into the handlers of View and ScrollView and drives their printing. Create
 * makes one of two private widgets and binds it to the view. That widget offers each event to the
 * view's OnEvent first and then to the shared dispatch functions, and what they leave goes on to
 * Qt. The scroll bars are the one store of the scroll position, which ScrollView::OnPrepareDC
 * reads back at each paint. Printing runs from Print through OnPreparePrinting to PrintPages,
 * which is passed as a callback to the printer or the preview and calls the view's printing
 * handlers page by page.
 */
#include "platform/ui/View.h"

#include "platform/core/DeviceContext.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintOutput.h"
#include "platform/ui/PrintProgress.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace plat {

namespace {

constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;

// Paints the view and hands it the input of its client area; true when the event was used.
bool DispatchClientEvent(View* view, QWidget* client, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // The background is filled before OnPrepareDC, so it is drawn in plain client coordinates,
        // while OnDraw gets the mode and origin set there. The DC is declared after the painter it
        // draws with and is therefore destroyed before it.
        QPainter painter(client);
        DC dc(painter);
        view->OnEraseBkgnd(dc);
        view->OnPrepareDC(dc, nullptr);
        view->OnDraw(dc);
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string text = view->GetToolTipText(help->pos());
        // An empty text also takes down a tip that is still showing from another point of the same
        // client area.
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), client);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        // When a button is released, the flags name only the buttons still down: letting go of the
        // left one while the right is held passes the right one alone. The other events include
        // the button that caused them.
        const Qt::MouseButtons held = event->type() == QEvent::MouseButtonRelease
                                          ? mouse->buttons()
                                          : mouse->buttons() | mouse->button();
        const unsigned flags = MouseFlags(held, mouse->modifiers());
        // The view becomes the frame's active view before its own button handler runs, so a
        // command sent from that handler already finds it active.
        if (event->type() == QEvent::MouseButtonPress) {
            if (FrameWnd* frame = view->GetParentFrame())
                frame->SetActiveView(view);
        }
        const bool left = mouse->button() == Qt::LeftButton;
        const bool right = mouse->button() == Qt::RightButton;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (left)
                view->OnLButtonDown(flags, point);
            else if (right)
                view->OnRButtonDown(flags, point);
            break;
        case QEvent::MouseButtonRelease:
            if (left)
                view->OnLButtonUp(flags, point);
            else if (right)
                view->OnRButtonUp(flags, point);
            break;
        // A double click arrives in place of the second press. The right button has no
        // double-click handler, so its second press is passed on as an ordinary OnRButtonDown and
        // is not lost.
        case QEvent::MouseButtonDblClick:
            if (left)
                view->OnLButtonDblClk(flags, point);
            else if (right)
                view->OnRButtonDown(flags, point);
            break;
        default:
            view->OnMouseMove(flags, point);
            break;
        }
        // Mouse events count as used even when the view's handler is empty or the button is
        // neither left nor right, so they don't travel on to the parent widget.
        return true;
    }
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        view->OnSize(size.width(), size.height());
        // The view is told the size, but the event is not used up: Qt's own resize handling still
        // has to run.
        return false;
    }
    default:
        return false;
    }
}

// Hands key presses and releases to the view, with a repeat count of 1 for each event; 0x4000 in
// the flags marks a press made by auto-repeat. Both kinds are used up whatever the view does with
// them, so Qt's own key handling, such as Tab moving the focus, does not run.
bool DispatchKeyEvent(View* view, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const unsigned virtualKey = VirtualKey(key->key());
    if (event->type() == QEvent::KeyPress)
        view->OnKeyDown(virtualKey, 1, key->isAutoRepeat() ? 0x4000 : 0);
    else
        view->OnKeyUp(virtualKey, 1, 0);
    return true;
}

class ViewWidget : public QWidget {
public:
    ViewWidget(View* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // Qt no longer clears the area before a paint, so OnEraseBkgnd or OnDraw must cover all of
        // it; a view that answers the first without filling has to draw every pixel itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Release() { m_view = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        if (View* view = Bound()) {
            // OnEvent comes first, so a view can take an event away from the focus, paint and
            // input handling below by answering true.
            if (view->OnEvent(*event))
                return true;
            if (event->type() == QEvent::FocusIn && view->GetParentFrame())
                view->GetParentFrame()->SetActiveView(view);
            if (DispatchClientEvent(view, this, event) || DispatchKeyEvent(view, event))
                return true;
        }
        return QWidget::event(event);
    }

private:
    // The widget can outlive its view, since deletion is put off to the event loop. Detaching
    // clears the widget's property, so the comparison fails then and events go to Qt alone. The
    // stored pointer is only compared here, not followed.
    View* Bound() const { return Window::FromWidget(this) == m_view ? m_view : nullptr; }
    View* m_view;
};

class ScrollViewWidget : public QAbstractScrollArea {
public:
    ScrollViewWidget(ScrollView* view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void UpdateBars(QSize total, QSize page, QSize line)
    {
        m_total = total;
        m_page = page;
        m_line = line;
        UpdateRanges();
    }

protected:
    // Focus and keys arrive at the scroll area itself, painting and the mouse at its viewport;
    // hence the split between this method and viewportEvent. The view's OnEvent sees the events of
    // both.
    bool event(QEvent* event) override
    {
        if (ScrollView* view = Bound()) {
            if (view->OnEvent(*event))
                return true;
            if (event->type() == QEvent::FocusIn && view->GetParentFrame())
                view->GetParentFrame()->SetActiveView(view);
            if (DispatchKeyEvent(view, event))
                return true;
        }
        return QAbstractScrollArea::event(event);
    }
    bool viewportEvent(QEvent* event) override
    {
        if (ScrollView* view = Bound()) {
            // The ranges are renewed before the view hears of the new size, so OnSize already
            // reads a scroll position that fits it.
            if (event->type() == QEvent::Resize)
                UpdateRanges();
            if (view->OnEvent(*event))
                return true;
            if (DispatchClientEvent(view, viewport(), event))
                return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    }
    // The whole viewport is repainted rather than its pixels moved; the next paint picks up the
    // new position in OnPrepareDC.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    ScrollView* Bound() const { return Window::FromWidget(this) == m_view ? m_view : nullptr; }
    void UpdateRanges()
    {
        const QSize client = viewport()->size();
        // The last position shows the far edge: a total width of 1000 in a client width of 300
        // gives 0 to 700. A total smaller than the client gives 0 to 0, which leaves nothing to
        // scroll.
        horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - client.width()));
        verticalScrollBar()->setRange(0, std::max(0, m_total.height() - client.height()));
        // Steps are at least 1, because a small total divides down to 0 and the arrows would then
        // not move.
        horizontalScrollBar()->setPageStep(std::max(1, m_page.width()));
        verticalScrollBar()->setPageStep(std::max(1, m_page.height()));
        horizontalScrollBar()->setSingleStep(std::max(1, m_line.width()));
        verticalScrollBar()->setSingleStep(std::max(1, m_line.height()));
    }

    ScrollView* m_view;
    QSize m_total;
    QSize m_page;
    QSize m_line;
};

} // namespace

// View --------------------------------------------------------------------------------------------

const RuntimeClass* View::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<View>("CView", 0xFFFF, Window::Class());
    return &cls;
}

// Signs the view off from its frame and its document, whichever are set, before Window's
// destructor deals with the widget.
View::~View()
{
    if (m_frame)
        m_frame->ForgetView(this);
    if (m_document)
        m_document->RemoveView(this);
}

bool View::Create(QWidget* parent)
{
    // The widget owns the view from here on: when Qt deletes it, say with its parent, the view is
    // deleted too. A view must therefore be made with new.
    auto* widget = new ViewWidget(this, parent);
    AttachViewWidget(widget, widget);
    return true;
}

void View::AttachViewWidget(QWidget* widget, QWidget* client)
{
    m_client = client;
    AttachWidget(widget, Ownership::WindowOwnsObject);
}

QWidget* View::GetClientWidget() const
{
    // m_client is not reset when the widget goes, so it counts only while there is a window.
    return HasWindow() ? m_client : nullptr;
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, long, Object*)
{
    Invalidate();
}

void View::OnActivateView(bool, View*, View*) {}

bool View::OnEraseBkgnd(DC& dc)
{
    const QRect client = GetClientRect();
    dc.FillSolidRect(Rect{0, 0, client.width(), client.height()}, RGB(255, 255, 255));
    return true;
}

void View::OnPrepareDC(DC&, PrintInfo*) {}
void View::OnDraw(DC&) {}
void View::OnLButtonDown(unsigned, QPoint) {}
void View::OnLButtonUp(unsigned, QPoint) {}
void View::OnLButtonDblClk(unsigned, QPoint) {}
void View::OnRButtonDown(unsigned, QPoint) {}
void View::OnRButtonUp(unsigned, QPoint) {}
void View::OnMouseMove(unsigned, QPoint) {}
void View::OnKeyDown(unsigned, unsigned, unsigned) {}
void View::OnKeyUp(unsigned, unsigned, unsigned) {}
void View::OnSize(int, int) {}

void View::SetCursor(const QCursor& cursor)
{
    if (QWidget* client = GetClientWidget())
        client->setCursor(cursor);
}

std::string View::GetToolTipText(QPoint) const
{
    return std::string();
}

bool View::OnEvent(QEvent& event)
{
    return Window::OnEvent(event);
}

bool View::OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui)
{
    // The document is asked only for what the view's own map did not handle.
    if (DispatchCmdMsg(id, code, ui))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, ui);
}

bool View::OnPreparePrinting(PrintInfo& info)
{
    return DoPreparePrinting(info);
}

bool View::DoPreparePrinting(PrintInfo& info)
{
    // A preview, or a print without a QPrinter, goes ahead without asking. Otherwise the result of
    // PrintSetup decides, also for a direct print, which it is told of by the flag.
    if (info.preview || !info.printer)
        return true;
    return CommonDialogs::PrintSetup(*info.printer, info.direct, info.fromPage, info.toPage, info.minPage,
                                     info.maxPage);
}

std::string View::GetPreviewNote(QPrinter&)
{
    return std::string();
}

void View::OnBeginPrinting(DC&, PrintInfo&) {}

void View::OnPrint(DC& dc, PrintInfo&)
{
    OnDraw(dc);
}

void View::OnEndPrinting(DC&, PrintInfo&) {}

bool View::PrintPages(QPagedPaintDevice& device, PrintInfo& info)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    DC dc(painter);
    dc.SetPrinting(true);
    // Set before OnBeginPrinting so that the handlers can lay out pages by it. The page range is
    // worked out after that call, so a handler may still set maxPage once it knows the page count.
    info.rectDraw = QRect(0, 0, device.width(), device.height());
    OnBeginPrinting(dc, info);
    const int from = std::max(info.fromPage, info.minPage);
    // An end before the start means up to the last page: from 3 to 0 with a maximum of 8 prints 3
    // to 8. An end past the maximum is cut, so 2 to 20 with a maximum of 5 prints 2 to 5.
    const int to = info.toPage < from ? info.maxPage : std::min(info.toPage, info.maxPage);
    bool cancelled = false;
    for (int page = from; page <= to && info.continuePrinting; ++page) {
        if (page > from) {
            // Between pages the print tells how far it is, and stops where it was cancelled.
            if (!PrintProgress::Reached(PrintStage::Printing, page - from + 1, to - from + 1)) {
                cancelled = true;
                break;
            }
            device.newPage();
        }
        info.currentPage = page;
        // Each page starts from the same DC state, so a mapping set by OnPrepareDC doesn't carry
        // over to the next page. OnPrepareDC may also clear continuePrinting, which skips OnPrint
        // and ends the loop.
        const int saved = dc.SaveDC();
        OnPrepareDC(dc, &info);
        if (info.continuePrinting)
            OnPrint(dc, info);
        dc.RestoreDC(saved);
    }
    // Runs after a cancelled print as well, so what OnBeginPrinting set up can be released here. A
    // print ended through continuePrinting still counts as done; only a cancelled one answers
    // false.
    OnEndPrinting(dc, info);
    painter.end();
    return !cancelled;
}

void View::Print(bool direct, bool preview)
{
    QPrinter printer(QPrinter::HighResolution);
    PrintInfo info;
    info.direct = direct;
    info.preview = preview;
    info.printer = &printer;
    if (!OnPreparePrinting(info))
        return;
    if (!preview) {
        PrintOnPrinter(printer,
                       [this, &info](QPagedPaintDevice& device) { return PrintPages(device, info); });
        return;
    }
    // The preview callback keeps its own copy of the prepared info. Its printer is set anew for
    // each target and becomes null when the target is no QPrinter.
    CommonDialogs::PrintPreview(
        printer,
        [this, info](QPagedPaintDevice& target) mutable {
            info.printer = dynamic_cast<QPrinter*>(&target);
            return PrintPages(target, info);
        },
        [this](QPrinter& target) { return GetPreviewNote(target); });
}

void View::OnFilePrint()
{
    Print(false, false);
}

void View::OnFilePrintDirect()
{
    Print(true, false);
}

void View::OnFilePrintPreview()
{
    Print(false, true);
}

void View::MapPrintCommands()
{
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

// ScrollView --------------------------------------------------------------------------------------

const RuntimeClass* ScrollView::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<ScrollView>("CScrollView", 0xFFFF, View::Class());
    return &cls;
}

bool ScrollView::Create(QWidget* parent)
{
    auto* widget = new ScrollViewWidget(this, parent);
    AttachViewWidget(widget, widget->viewport());
    return true;
}

// Stores mode and total, and passes the sizes to the scroll bars if the window exists; Create does
// not pass them on later, so call this after it. A total of 1000 by 500 with no other sizes gives
// a page of 100 by 50 and a line of 10 by 5. A size with either side zero counts as empty and is
// replaced whole.
void ScrollView::SetScrollSizes(int mapMode, QSize total, QSize page, QSize line)
{
    m_mapMode = mapMode;
    m_total = total;
    if (page.isEmpty())
        page = QSize(total.width() / 10, total.height() / 10);
    if (line.isEmpty())
        line = QSize(page.width() / 10, page.height() / 10);
    if (auto* widget = dynamic_cast<ScrollViewWidget*>(GetWidget()))
        widget->UpdateBars(total, page, line);
}

QPoint ScrollView::GetScrollPosition() const
{
    auto* widget = dynamic_cast<QAbstractScrollArea*>(GetWidget());
    if (!widget)
        return QPoint();
    return QPoint(widget->horizontalScrollBar()->value(), widget->verticalScrollBar()->value());
}

// The scroll bars hold the values within their ranges, so 900 in a range of 0 to 700 ends at 700.
// A changed value repaints the viewport; without a window nothing happens.
void ScrollView::ScrollToPosition(QPoint position)
{
    if (auto* widget = dynamic_cast<QAbstractScrollArea*>(GetWidget())) {
        widget->horizontalScrollBar()->setValue(position.x());
        widget->verticalScrollBar()->setValue(position.y());
    }
}

void ScrollView::OnPrepareDC(DC& dc, PrintInfo* info)
{
    View::OnPrepareDC(dc, info);
    // A print info means paper, where neither the screen's scroll position nor its mapping mode
    // applies.
    if (info)
        return;
    dc.GetMapping().SetMapMode(m_mapMode);
    const QPoint position = GetScrollPosition();
    // Moves the drawing against the scroll: at position 120 in MM_TEXT, a line drawn at y 150
    // appears at client y 30.
    dc.GetMapping().SetViewportOrg(-position.x(), -position.y());
}

} // namespace plat
