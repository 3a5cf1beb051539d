#include "graph/ui/LabelView.h"

#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/PrintfText.h"
#include "platform/ui/ResourceText.h"

#include <QEvent>
#include <QPrinter>
#include <QWidget>

#include <cstdint>
#include <limits>

namespace {

constexpr unsigned IDS_PRINT_SMALL_TEXT_LANDSCAPE = 40170;
constexpr unsigned IDS_PRINT_SMALL_TEXT = 40171;
// The size in points below which printed text is hard to read.
constexpr double kReadablePoints = 6.0;

} // namespace

// ---- CLabelView ----

CLabelView::CLabelView() : m_manager(std::make_unique<CLabelManager>())
{
    MapPrintCommands();
}

CLabelView::~CLabelView()
{
    m_manager.reset();
    m_host.reset();
}

const plat::RuntimeClass* CLabelView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CLabelView>("CLabelView", 0xFFFF, plat::View::Class());
    return &cls;
}

bool CLabelView::Create(QWidget* parent)
{
    if (!plat::View::Create(parent))
        return false;
    m_host = std::make_unique<LabelHost>(GetClientWidget(), this);
    m_host->SetManager(m_manager.get());
    m_manager->SetOwner(m_host.get());
    return true;
}

void CLabelView::OnInitialUpdate()
{
    m_manager->OnInitialUpdate();
    plat::View::OnInitialUpdate();
}

void CLabelView::OnUpdate(plat::View*, long, plat::Object*)
{
    m_manager->Invalidate(true);
}

void CLabelView::OnDraw(plat::DC& dc)
{
    m_manager->Draw(dc);
}

bool CLabelView::OnPreparePrinting(plat::PrintInfo& info)
{
    if (info.printer && m_host) {
        const QSize client = m_host->GetClientSize();
        info.printer->setPageOrientation(client.width() > client.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    }
    return plat::View::OnPreparePrinting(info);
}

std::string CLabelView::GetPreviewNote(QPrinter& printer)
{
    const int dpi = printer.resolution();
    auto printed = [&](QPageLayout::Orientation orientation) {
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(orientation);
        return m_manager->GetPrintedTextPoints(layout.paintRectPixels(dpi).size(), dpi);
    };
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    const double points = printed(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (points <= 0.0 || points >= kReadablePoints)
        return std::string();
    const bool turn = portrait && printed(QPageLayout::Landscape) > points;
    return plat::FormatString(turn ? IDS_PRINT_SMALL_TEXT_LANDSCAPE : IDS_PRINT_SMALL_TEXT,
                              {plat::Printf("%.1f", points)});
}

bool CLabelView::OnEvent(QEvent& event)
{
    if (m_host && m_host->HandleEvent(&event))
        return true;
    return plat::View::OnEvent(event);
}

bool CLabelView::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (m_manager->OnCmdMsg(id, code, ui))
        return true;
    return plat::View::OnCmdMsg(id, code, ui);
}

// ---- C2DView ----

const plat::RuntimeClass* C2DView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DView>("C2DView", 0xFFFF, CLabelView::Class());
    return &cls;
}

bool C2DView::Create(QWidget* parent)
{
    if (!CLabelView::Create(parent))
        return false;
    m_label = CreateGraphLabel();
    return true;
}

C2DLabel* C2DView::CreateGraphLabel()
{
    auto label = std::make_unique<C2DLabel>();
    label->SetManager(GetLabelManager());
    label->SetPosition(0, 0, 2000, -2000);
    return static_cast<C2DLabel*>(GetLabelManager()->AddLabel(std::move(label), false));
}

C2DGraphSet* C2DView::GetGraphSet() const
{
    return m_label ? m_label->GetGraphSet() : nullptr;
}

void C2DView::SetGraphSet(C2DGraphSet* set)
{
    if (!m_label)
        return;
    m_label->SetData(set);
    GetLabelManager()->Invalidate(true);
}

int C2DView::GetLeastClientHeight()
{
    CLabelManager* manager = GetLabelManager();
    if (!m_label || !manager || !manager->HasWindow())
        return 0;
    ClientDC dc(manager->GetOwner());
    manager->PrepareDC(*dc);
    const plat::Rect panel = m_label->GetRect(*dc);
    const std::int64_t share = std::int64_t(panel.top) - panel.bottom;
    if (share <= 0)
        return 0;
    // Text keeps its size in device pixels whatever the client's height; the panel takes its share.
    const std::int64_t least =
        dc->GetMapping().LPtoDP(QSize(0, GetGraphSet()->GetLeastChartHeight(*dc))).height();
    return static_cast<int>(std::min<std::int64_t>(least * 2000 / share, std::numeric_limits<int>::max()));
}
