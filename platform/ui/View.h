#pragma once
// Views of documents: the window that shows a document inside a frame. The framework paints the
// view through OnDraw with a device context, hands it the mouse and key input as the system's
// handlers take it (MK_ flags, virtual keys, client coordinates), prints and previews it, and
// routes commands to the view first and then to its document. ScrollView adds the scroll sizes and
// the scroll position. No Qt Widgets here: views of the process and layout documents derive from
// these in libraries without widgets.

#include "platform/ui/CommandTarget.h"
#include "platform/ui/Window.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QCursor;
class QPagedPaintDevice;
class QPrinter;

namespace plat {

class DC;
class Document;
class FrameWnd;

// One printout or print preview: the page range, the page being printed, and the printable
// rectangle of the page in device units.
struct PrintInfo {
    bool preview = false;
    bool direct = false; // printed without the print dialog
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int currentPage = 1;
    bool continuePrinting = true;
    QRect rectDraw;
    QPrinter* printer = nullptr; // null when printing on another paged device
};

class View : public Window, public CommandTarget {
public:
    View() = default;
    ~View() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Creates the view's window as a child of the parent; the frame does this for its views.
    virtual bool Create(QWidget* parent);

    Document* GetDocument() const { return m_document; }
    FrameWnd* GetParentFrame() const { return m_frame; }

    // The document's changes: the first update after the frame was created, then every
    // UpdateAllViews. The base invalidates the view.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(View* sender, long hint, Object* hintObject);
    virtual void OnActivateView(bool activate, View* activateView, View* deactiveView);

    // Painting: the background first (the base fills the client area with white; answer false
    // to leave it as it is), then OnPrepareDC and OnDraw. A printout calls OnPrepareDC and OnPrint.
    virtual bool OnEraseBkgnd(DC& dc);
    virtual void OnPrepareDC(DC& dc, PrintInfo* info);
    virtual void OnDraw(DC& dc);

    // Input in client coordinates.
    virtual void OnLButtonDown(unsigned flags, QPoint point);
    virtual void OnLButtonUp(unsigned flags, QPoint point);
    virtual void OnLButtonDblClk(unsigned flags, QPoint point);
    virtual void OnRButtonDown(unsigned flags, QPoint point);
    virtual void OnRButtonUp(unsigned flags, QPoint point);
    virtual void OnMouseMove(unsigned flags, QPoint point);
    // The tool tip for a client point; an empty text shows none.
    virtual std::string GetToolTipText(QPoint point) const;
    virtual void OnKeyDown(unsigned virtualKey, unsigned repeatCount, unsigned flags);
    virtual void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags);
    // The client area got the size cx by cy.
    virtual void OnSize(int cx, int cy);

    // The cursor over the client area.
    void SetCursor(const QCursor& cursor);

    // Printing. OnPreparePrinting decides whether to print (the base asks DoPreparePrinting, which
    // shows the print dialog unless the print is direct or a preview).
    virtual bool OnPreparePrinting(PrintInfo& info);
    bool DoPreparePrinting(PrintInfo& info);
    virtual void OnBeginPrinting(DC& dc, PrintInfo& info);
    virtual void OnPrint(DC& dc, PrintInfo& info);
    virtual void OnEndPrinting(DC& dc, PrintInfo& info);
    // What the print preview says under the pages for the printer as it is set; the base says
    // nothing.
    virtual std::string GetPreviewNote(QPrinter& printer);
    // Prints the chosen pages on a paged device (a printer, a PDF writer); false when nothing could
    // be painted on it, and when the print was cancelled between pages (PrintProgress).
    bool PrintPages(QPagedPaintDevice& device, PrintInfo& info);
    // The handlers of the print commands: 57607 print (with the print dialog), 57608 print direct,
    // 57609 print preview. MapPrintCommands adds the three to the view's map.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void MapPrintCommands();

    // The view's own map, then its document's.
    bool OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui) override;
    bool OnEvent(QEvent& event) override;

    // The widget of the client area (the viewport of a scrolling view).
    QWidget* GetClientWidget() const override;

protected:
    // Binds the view to the window made by Create.
    void AttachViewWidget(QWidget* widget, QWidget* client);

private:
    friend class Document;
    friend class FrameWnd;
    void Print(bool direct, bool preview);

    Document* m_document = nullptr;
    FrameWnd* m_frame = nullptr;
    QWidget* m_client = nullptr;
};

// A view larger than its window: the scroll bars follow the total size set by the view, the drawing
// is shifted by the scroll position (screen only), mouse points stay client coordinates.
class ScrollView : public View {
public:
    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool Create(QWidget* parent) override;

    // Sizes in device pixels (MM_TEXT, the mode the system's views use; another mode is kept and
    // set on the drawing context, its sizes taken as pixels). An empty page size is a tenth of the
    // total, an empty line size a tenth of the page.
    void SetScrollSizes(int mapMode, QSize total, QSize page = QSize(), QSize line = QSize());
    int GetMapMode() const { return m_mapMode; }
    QSize GetTotalSize() const { return m_total; }
    QPoint GetScrollPosition() const;
    void ScrollToPosition(QPoint position);

    void OnPrepareDC(DC& dc, PrintInfo* info) override;

private:
    int m_mapMode = 1;
    QSize m_total;
};

} // namespace plat
