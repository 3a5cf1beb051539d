#include "process/ui/ProcessView.h"

#include "platform/core/GdiConvert.h"

#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Mapping.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/PrintBox.h"
#include "platform/ui/Resources.h"

#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Command of the toolbars' lists: leave the pick mode before anything else happens.
constexpr unsigned ID_CANCEL_PICK_MODE = 32832;

// An image measured and drawn with the text metrics of the view's screen.
QImage ScreenImage(const QWidget* widget, QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (widget) {
        image.setDotsPerMeterX(qRound(widget->logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(widget->logicalDpiY() / 0.0254));
    }
    return image;
}

} // namespace

const plat::RuntimeClass* CZorView::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CZorView>("CZorView", 0xFFFF, plat::ScrollView::Class());
    return &cls;
}

CZorView::CZorView()
{
    OnCommand(ID_CANCEL_PICK_MODE, [this] { CancelPickMode(); });
    MapPrintCommands();
}

CZorDoc* CZorView::GetZorDoc() const
{
    return plat::DynamicDowncast<CZorDoc>(GetDocument());
}

bool CZorView::IsShowingLastImage() const
{
    const CZorDoc* doc = GetZorDoc();
    return doc && doc->IsCalculationRunning();
}

void CZorView::OnInitialUpdate()
{
    if (CZorDoc* doc = GetZorDoc(); doc && !m_commandsInstalled) {
        InstallProcessCommands(*doc);
        m_commandsInstalled = true;
    }
    plat::ScrollView::OnInitialUpdate();
}

void CZorView::PositionLayout(const QRect& client, plat::DC& dc)
{
    CZorDoc* doc = GetZorDoc();
    CMainLayoutRow* row = doc ? doc->GetMainLayoutRow() : nullptr;
    CLayout* layout = doc ? doc->GetLayout() : nullptr;
    if (!row || !layout)
        return;
    row->SetX(client.left() + 40);
    row->SetY(client.top() + 30);
    layout->SetWidthLimit(client.width());
    row->ArrangeRows(dc);
    // Symbols widened to their names count as unchanged: the copies compared with the layout are
    // fitted alike.
    for (CLayout* copy : {doc->GetSavedLayout(), doc->GetBackupLayout()}) {
        if (copy)
            copy->FitNameWidth(dc);
    }
}

void CZorView::OnUpdate(plat::View*, long, plat::Object*)
{
    CZorDoc* doc = GetZorDoc();
    if (!doc || !doc->GetMainLayoutRow() || IsShowingLastImage()) {
        Invalidate();
        return;
    }
    const QRect client = GetClientRect();
    QImage measure = ScreenImage(GetClientWidget(), QSize(1, 1));
    QPainter painter(&measure);
    plat::DC dc(painter);
    PositionLayout(client, dc);
    const CMainLayoutRow& row = *doc->GetMainLayoutRow();
    const QSize total(std::max(row.GetRight(), kMinimumScrollSize),
                      std::max(row.GetFirstElementBottom() + 50, kMinimumScrollSize));
    SetScrollSizes(MM_TEXT, total);
    UpdatePickCursor();
    Invalidate();
}

bool CZorView::OnEraseBkgnd(plat::DC&)
{
    return false;
}

void CZorView::OnDraw(plat::DC& dc)
{
    CZorDoc* doc = GetZorDoc();
    if (!doc)
        return;
    // The screen's painter works in client pixels; the chart in layout coordinates, which the
    // context's mapping shifts by the scroll position.
    QPainter& screen = dc.Painter();
    const QRect client(QPoint(0, 0), GetClientRect().size());
    if (IsShowingLastImage()) {
        // The kept picture may be smaller than the window has grown (windows over it closed, or
        // it was maximized): the rest is background, never what lay there before.
        const QPoint at = dc.GetMapping().LPtoDP(m_lastImageAt);
        QRegion rest(client);
        if (!m_lastImage.isNull())
            rest -= QRect(at, m_lastImage.size());
        for (const QRect& part : rest)
            screen.fillRect(part, plat::ToQColor(dc.GetBkColor()));
        if (!m_lastImage.isNull())
            screen.drawImage(at, m_lastImage);
        return;
    }
    if (!doc->GetMainLayoutRow())
        return;
    // Drawn off screen and kept, so a calculation can show it while the worker owns the layout.
    // The buffer covers the client area, its top left corner at the scroll position of the chart.
    const QPoint scroll = GetScrollPosition();
    QImage image = ScreenImage(GetClientWidget(), client.size());
    {
        QPainter painter(&image);
        plat::DC buffer(painter);
        buffer.GetMapping().SetViewportOrg(-scroll.x(), -scroll.y());
        buffer.FillSolidRect(
            plat::Rect{scroll.x(), scroll.y(), scroll.x() + client.width(), scroll.y() + client.height()},
            dc.GetBkColor());
        PositionLayout(GetClientRect(), buffer);
        doc->GetMainLayoutRow()->Draw(buffer);
    }
    screen.drawImage(dc.GetMapping().LPtoDP(scroll), image);
    m_lastImage = std::move(image);
    m_lastImageAt = scroll;
}

void CZorView::OnPrint(plat::DC& dc, plat::PrintInfo& info)
{
    CZorDoc* doc = GetZorDoc();
    if (!doc || !doc->GetMainLayoutRow() || IsShowingLastImage())
        return;
    const QRect client = GetClientRect();
    plat::MapClientIntoPrintBox(dc.GetMapping(), info.rectDraw.size(), client.size());
    PositionLayout(client, dc);
    doc->GetMainLayoutRow()->Draw(dc);
}

void CZorView::OnLButtonDown(unsigned, QPoint point)
{
    CZorDoc* doc = GetZorDoc();
    if (!doc || !doc->GetLayout() || IsShowingLastImage())
        return;
    const QPoint at = point + GetScrollPosition();
    doc->GetLayout()->HitTestSelect(at.x(), at.y());
    Invalidate();
    OnUpdate(nullptr, 0, nullptr);
}

void CZorView::OnLButtonDblClk(unsigned, QPoint point)
{
    CZorDoc* doc = GetZorDoc();
    CLayout* layout = doc ? doc->GetLayout() : nullptr;
    if (!layout || IsShowingLastImage())
        return;
    doc->BackupLayout();
    const QPoint at = point + GetScrollPosition();
    int result = 2;
    // The element dialogs run under the user's number locale themselves.
    if (layout->GetMeasuringPointFlag())
        result = layout->EditMeasuringPointsAt(at.x(), at.y(), GetWidget());
    else if (layout->GetModifyLayoutFlag())
        result = layout->EditLayoutParametersAt(at.x(), at.y(), GetWidget());
    else if (layout->GetModifyHtcFlag())
        result = layout->EditHtcGroupAt(at.x(), at.y(), GetWidget());
    else
        result = layout->EditTechnologyParametersAt(at.x(), at.y(), GetWidget());
    if (result == 1) {
        doc->BackupLayout();
        UpdateStatusBar(*doc);
    } else {
        doc->RestoreLayout();
    }
    SetCursor(QCursor(Qt::ArrowCursor));
    doc->UpdateAllViews(nullptr);
    Invalidate();
}

std::string CZorView::GetToolTipText(QPoint point) const
{
    CZorDoc* doc = GetZorDoc();
    const CLayout* layout = doc ? doc->GetLayout() : nullptr;
    if (!layout || IsShowingLastImage())
        return std::string();
    const QPoint at = point + GetScrollPosition();
    const CLayoutElement* element = FindElementAt(*layout, at.x(), at.y());
    return element && element != layout ? element->GetName() : std::string();
}

void CZorView::OnMouseMove(unsigned, QPoint)
{
    UpdatePickCursor();
}

void CZorView::OnKeyDown(unsigned virtualKey, unsigned, unsigned)
{
    if (virtualKey == VK_ESCAPE)
        CancelPickMode();
}

void CZorView::OnSize(int cx, int cy)
{
    plat::ScrollView::OnSize(cx, cy);
    OnUpdate(nullptr, 0, nullptr);
}

unsigned CZorView::GetPickCursorId() const
{
    const CZorDoc* doc = GetZorDoc();
    const CLayout* layout = doc ? doc->GetLayout() : nullptr;
    if (!layout)
        return 0;
    if (layout->GetMeasuringPointFlag())
        return IDC_PICK_MEASURING_POINTS;
    if (layout->GetModifyLayoutFlag())
        return IDC_PICK_LAYOUT_PARAMETERS;
    if (layout->GetModifyHtcFlag())
        return IDC_PICK_HTC_TEMPLATES;
    return 0;
}

void CZorView::UpdatePickCursor()
{
    const unsigned id = GetPickCursorId();
    SetCursor(id ? plat::LoadCursorResource(id) : QCursor(Qt::ArrowCursor));
}

void CZorView::CancelPickMode()
{
    CZorDoc* doc = GetZorDoc();
    CLayout* layout = doc ? doc->GetLayout() : nullptr;
    if (!layout || GetPickCursorId() == 0)
        return;
    layout->SetMeasuringPointFlag(0);
    layout->SetModifyLayoutFlag(0);
    layout->SetModifyHtcFlag(0);
    SetCursor(QCursor(Qt::ArrowCursor));
}
