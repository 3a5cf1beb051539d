#pragma once
// Label views: CLabelView, a document view that owns a label manager, draws it on the screen, on
// paper and in the print preview, and routes input and commands to its labels first; C2DView, such
// a view with one graph panel filling it, the base of the result views.

#include "platform/ui/View.h"

#include <memory>

class C2DGraphSet;
class C2DLabel;
class CLabelManager;
class LabelHost;

class CLabelView : public plat::View {
public:
    CLabelView();
    ~CLabelView() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool Create(QWidget* parent) override;
    CLabelManager* GetLabelManager() const { return m_manager.get(); }
    // The owner of the labels on the view's client area (null before Create).
    LabelHost* GetHost() const { return m_host.get(); }

    // The labels' first update, then the view's.
    void OnInitialUpdate() override;
    // Any change of the document redraws every label.
    void OnUpdate(plat::View* sender, long hint, plat::Object* hintObject) override;
    // Screen, printer and preview alike: the manager draws into the client area or 80 % of the page.
    void OnDraw(plat::DC& dc) override;
    // A window wider than tall is offered on a landscape page, a page of its own shape (the user
    // may still turn it), then the framework's preparation.
    bool OnPreparePrinting(plat::PrintInfo& info) override;
    // Where the smallest text prints below a readable size on the printer's page: how large it
    // prints, and that landscape (where the page is not yet) or a smaller window prints it larger.
    std::string GetPreviewNote(QPrinter& printer) override;
    bool OnEvent(QEvent& event) override;
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

private:
    std::unique_ptr<CLabelManager> m_manager;
    std::unique_ptr<LabelHost> m_host;
};

class C2DView : public CLabelView {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Creates the window, then the graph panel.
    bool Create(QWidget* parent) override;
    C2DLabel* GetGraphLabel() const { return m_label; }
    // The panel's graph set, or null without a panel.
    C2DGraphSet* GetGraphSet() const;
    void SetGraphSet(C2DGraphSet* set);
    // The client height (device pixels) the panel needs to draw a plot a reader can use, at its
    // share of the view's height; 0 without a panel or a window.
    int GetLeastClientHeight();

protected:
    // A C2DLabel on the whole logical space, added without invalidation; its initial update comes
    // with the view's.
    virtual C2DLabel* CreateGraphLabel();

private:
    C2DLabel* m_label = nullptr;
};
