#pragma once
// Label windows: CLabelWnd, a child window that owns a label manager, and C2DGraphWnd, such a
// window with one graph panel that fills it. Dialogs built in code place a C2DGraphWnd as a control
// under its control id and fill its graph set (C2DGraphWnd::GetGraphSet).

#include "graph/ui/LabelHost.h"
#include "platform/ui/CommandTarget.h"

#include <QWidget>

#include <memory>

class C2DGraphSet;
class C2DLabel;
class CLabelManager;

class CLabelWnd : public QWidget, public plat::CommandTarget {
public:
    explicit CLabelWnd(QWidget* parent = nullptr);
    // The manager goes, and every label with it, before the window's children.
    ~CLabelWnd() override;

    CLabelManager* GetLabelManager() const { return m_manager.get(); }
    LabelHost& GetHost() { return m_host; }

    // The manager's routing first (the selected label, then the manager), then the window's map.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

protected:
    bool event(QEvent* event) override;

private:
    LabelHost m_host;
    std::unique_ptr<CLabelManager> m_manager;
};

class C2DGraphWnd : public CLabelWnd {
public:
    explicit C2DGraphWnd(QWidget* parent = nullptr);

    // The window class of dialog templates needs no registration here.
    static bool RegisterWndClass() { return true; }

    // The panel's graph set (an empty one until a dialog fills it), and attaching another one.
    C2DGraphSet* GetGraphSet();
    void SetGraphSet(C2DGraphSet* set);
    C2DLabel* GetGraphLabel();

protected:
    // The panel, made when the window first shows or is first asked for it: a C2DLabel on the
    // whole logical space with its initial update, added to the manager.
    virtual C2DLabel* CreateGraphLabel();
    bool event(QEvent* event) override;

private:
    void EnsureLabel();

    C2DLabel* m_label = nullptr;
};
