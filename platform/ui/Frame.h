#pragma once
// Frames around views: the base frame with its active view and command routing, the MDI child
// frame that templates and documents create in the main frame's client area, and a child frame whose
// client area is a static splitter of two rows. No Qt Widgets here.

#include "platform/ui/CommandTarget.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QSize>

#include <string>
#include <vector>

namespace plat {

class DocTemplate;
class Document;
class MainFrame;
class View;

// What a frame needs to create its views: the view class and the document they show.
struct CreateContext {
    const RuntimeClass* newViewClass = nullptr;
    Document* currentDoc = nullptr;
    DocTemplate* newDocTemplate = nullptr;
    View* lastView = nullptr;
    class FrameWnd* currentFrame = nullptr;
    // A frame made for a document opened without a window shown (the report template a run fills):
    // it is never shown or activated, and the main frame's window area never holds it.
    bool unseen = false;
};

class FrameWnd : public Window, public CommandTarget {
public:
    FrameWnd() = default;
    ~FrameWnd() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The views inside the frame, in creation order.
    std::vector<View*> GetViews() const;
    // The view that gets commands first; the first view when none was made active.
    View* GetActiveView() const;
    virtual void SetActiveView(View* view, bool notify = true);
    Document* GetActiveDocument() const;

    // Creates a view of the context's class as a child of the parent widget (the frame's when
    // null) and adds it to the context's document; null when the class cannot be created.
    View* CreateView(const CreateContext& context, QWidget* parent = nullptr);
    // Fills the client area; the base creates one view of the context's class.
    virtual bool OnCreateClient(CreateContext& context);
    // Sends the first update to the views, makes a view active and shows the frame when asked.
    virtual void InitialUpdateFrame(Document* doc, bool makeVisible);
    virtual void ActivateFrame(int showCommand = -1);
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // Lays the client area out again.
    virtual void RecalcLayout();

    // The title the frame keeps for its window text.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    // The close request of the window (its close box, a posted or sent close). The base asks the
    // document whether the frame may close (the save question for its last frame), closes the
    // document with its last frame, or destroys the frame alone.
    virtual void OnClose();
    // Queues a close request; it is dropped when the window is gone before it runs.
    void PostClose();
    // Handles a close request now; while a print runs, the close cancels it and is handled once the
    // print has ended (PrintProgress).
    void SendClose();
    // The client area got the size cx by cy.
    virtual void OnSize(int cx, int cy);

    // The active view (which routes to its document), then the frame's own map.
    bool OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui) override;

protected:
    // Puts a widget into the frame's client area.
    virtual void SetClientWidget(QWidget* widget);
    // What a close request does; the main frame closes its window (which runs OnClose).
    virtual void HandleCloseRequest();

private:
    friend class View;
    void ForgetView(View* view);

    View* m_activeView = nullptr;
    std::string m_title;
};

// The frame of a document window inside the main frame's client area.
class ChildFrame : public FrameWnd {
public:
    ChildFrame() = default;
    ~ChildFrame() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Creates the window in the main frame's client area (a separate window without a main
    // frame), hidden, and its client area through OnCreateClient; false (and no window) when that
    // fails. The resource id names the template whose menu and accelerators the main frame shows
    // while the frame is active, and whose icon (else the main frame's) the window shows. A frame
    // of an unseen context stays out of the client area and never shows.
    virtual bool LoadFrame(unsigned resourceId, MainFrame* mainFrame, CreateContext* context);
    unsigned GetResourceId() const { return m_resourceId; }
    MainFrame* GetMDIFrame() const { return m_mainFrame; }
    // Made unseen: nothing shows, activates, lists or arranges it.
    bool IsUnseen() const { return m_unseen; }

    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    bool IsMaximized() const;

    // Shows the frame (maximised, normal or with the show command given) and activates it.
    void ActivateFrame(int showCommand = -1) override;
    // The window went back from maximised to its normal size, the size it had before it was
    // maximised; the base leaves it so.
    virtual void OnRestore() {}
    // The main frame's title first; then, when addToTitle, the document's title as window text.
    void OnUpdateFrameTitle(bool addToTitle) override;

protected:
    void SetClientWidget(QWidget* widget) override;

private:
    unsigned m_resourceId = 0;
    MainFrame* m_mainFrame = nullptr;
    bool m_unseen = false;
};

// A child frame whose client area holds two views one above the other.
class SplitterFrame : public ChildFrame {
public:
    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The base creates two views of the context's class, each half the height.
    bool OnCreateClient(CreateContext& context) override;
    // Creates the splitter with the two rows; each view asks for its initial size. False when a
    // view class cannot be created.
    bool CreateSplitterRows(CreateContext& context, const RuntimeClass* topClass, QSize topSize,
                            const RuntimeClass* bottomClass, QSize bottomSize);
    // The view in row 0 or 1, or null.
    View* GetPaneView(int row) const;
    // The ideal and the minimum height of a row; RecalcSplitterLayout applies them.
    void SetRowInfo(int row, int idealHeight, int minimumHeight);
    void RecalcSplitterLayout();
    void SetActivePane(int row);
    int GetRowHeight(int row) const;

private:
    QPointer<QObject> m_splitter; // the QSplitter
    int m_ideal[2] = {0, 0};
};

} // namespace plat
