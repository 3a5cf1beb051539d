#include "graph/ui/LabelWnd.h"

#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"

#include <QEvent>

CLabelWnd::CLabelWnd(QWidget* parent)
    : QWidget(parent), m_host(this, this), m_manager(std::make_unique<CLabelManager>(&m_host))
{
    m_host.SetManager(m_manager.get());
}

CLabelWnd::~CLabelWnd()
{
    m_manager.reset();
    m_host.SetManager(nullptr);
}

bool CLabelWnd::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (m_manager && m_manager->OnCmdMsg(id, code, ui))
        return true;
    return DispatchCmdMsg(id, code, ui);
}

bool CLabelWnd::event(QEvent* event)
{
    if (m_host.HandleEvent(event))
        return true;
    return QWidget::event(event);
}

C2DGraphWnd::C2DGraphWnd(QWidget* parent) : CLabelWnd(parent) {}

C2DLabel* C2DGraphWnd::CreateGraphLabel()
{
    auto label = std::make_unique<C2DLabel>();
    label->SetManager(GetLabelManager());
    label->SetPosition(0, 0, 2000, -2000);
    label->OnInitialUpdate();
    return static_cast<C2DLabel*>(GetLabelManager()->AddLabel(std::move(label), false));
}

void C2DGraphWnd::EnsureLabel()
{
    if (!m_label)
        m_label = CreateGraphLabel();
}

C2DLabel* C2DGraphWnd::GetGraphLabel()
{
    EnsureLabel();
    return m_label;
}

C2DGraphSet* C2DGraphWnd::GetGraphSet()
{
    return GetGraphLabel()->GetGraphSet();
}

void C2DGraphWnd::SetGraphSet(C2DGraphSet* set)
{
    GetGraphLabel()->SetData(set);
    GetLabelManager()->Invalidate(true);
}

bool C2DGraphWnd::event(QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show || event->type() == QEvent::Paint)
        EnsureLabel();
    return CLabelWnd::event(event);
}
