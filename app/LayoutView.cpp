/*
 * Lays out and draws the schematic of the document's layout. OnUpdate positions it against an
 * off-screen image and sets the scroll range from the result, while OnDraw and OnPrint position it
 * again for their own device context before they draw the row. Points from the mouse and the tool
 * tip arrive in client coordinates and get the scroll position added before the layout is
 * searched. Without a layout document these methods do nothing. Open and delete commands go on to
 * the main frame, save goes to the document.
 */
#include "app/LayoutView.h"

#include "app/AppIds.h"
#include "app/LayoutDoc.h"
#include "app/MainFrm.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/Mapping.h"
#include "platform/ui/Application.h"
#include "platform/ui/PrintBox.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Null when there is no application object yet or its main window is of another class, so callers
// test the result.
CMainFrame* MainFrame()
{
    plat::Application* app = plat::GetApp();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

} // namespace

const plat::RuntimeClass* CLayoutView::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayoutView>("CLayoutView", 0xFFFF, plat::ScrollView::Class());
    return &cls;
}

CLayoutView::CLayoutView()
{
    OnCommand(ID_OPEN_MILL_LAYOUT, [] {
        if (CMainFrame* frame = MainFrame())
            frame->OpenMillLayout();
    });
    OnCommand(ID_DELETE_LAYOUT, [] {
        if (CMainFrame* frame = MainFrame())
            frame->DeleteActiveLayout();
    });
    OnCommand(ID_SAVE_LAYOUT, [this] {
        if (CLayoutDoc* doc = GetLayoutDoc())
            doc->SaveLayout();
    });
    MapPrintCommands();
}

CLayoutDoc* CLayoutView::GetLayoutDoc() const
{
    return plat::DynamicDowncast<CLayoutDoc>(GetDocument());
}

void CLayoutView::OnUpdate(plat::View*, long, plat::Object*)
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return;
    const QRect client = GetClientRect();
    // The layout is measured with the text metrics of the view's screen.
    QImage measure(1, 1, QImage::Format_ARGB32);
    if (const QWidget* widget = GetClientWidget()) {
        // Qt wants dots per metre and the widget gives dots per inch: 96 / 0.0254 = 3779.5,
        // rounded to 3780. Without a widget the image keeps its default resolution.
        measure.setDotsPerMeterX(qRound(widget->logicalDpiX() / 0.0254));
        measure.setDotsPerMeterY(qRound(widget->logicalDpiY() / 0.0254));
    }
    QPainter painter(&measure);
    plat::DC dc(painter);
    // QRect::right() is left + width - 1, so a client 800 wide from 0 gives 799 and the + 1 passes
    // the true edge, 800.
    doc->PositionLayout(client.left(), client.top(), client.right() + 1, client.bottom() + 1, dc);
    const CMainLayoutRow& row = doc->GetRow();
    // Read after PositionLayout, which sets these edges. A right edge of 150 is raised to 200, a
    // bottom of 400 becomes 450.
    const QSize total(std::max(row.GetRight(), kMinimumScrollSize),
                      std::max(row.GetFirstElementBottom() + 50, kMinimumScrollSize));
    SetScrollSizes(MM_TEXT, total);
    Invalidate();
}

bool CLayoutView::OnEraseBkgnd(plat::DC&)
{
    return false;
}

void CLayoutView::OnDraw(plat::DC& dc)
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return;
    const QRect client = GetClientRect();
    const QPoint scroll = GetScrollPosition();
    // Fills just the visible part, in scrolled coordinates: scrolled down by 300, a client of 800
    // x 600 is filled from (0, 300) to (800, 900).
    dc.FillSolidRect(
        plat::Rect{scroll.x(), scroll.y(), scroll.x() + client.width(), scroll.y() + client.height()},
        dc.GetBkColor());
    doc->PositionLayout(client.left(), client.top(), client.right() + 1, client.bottom() + 1, dc);
    doc->GetRow().Draw(dc);
}

void CLayoutView::SetPrintMapping(plat::Mapping& mapping, QSize page, QSize client)
{
    plat::MapClientIntoPrintBox(mapping, page, client);
}

void CLayoutView::OnPrint(plat::DC& dc, plat::PrintInfo& info)
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return;
    const QRect client = GetClientRect();
    // Set before the layout is positioned, so that text is measured under the same mapping it is
    // drawn with.
    SetPrintMapping(dc.GetMapping(), info.rectDraw.size(), client.size());
    doc->PositionLayout(client.left(), client.top(), client.right() + 1, client.bottom() + 1, dc);
    doc->GetRow().Draw(dc);
}

void CLayoutView::OnLButtonDown(unsigned, QPoint point)
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return;
    const QPoint at = point + GetScrollPosition();
    doc->GetLayout().HitTestSelect(at.x(), at.y());
    Invalidate();
}

void CLayoutView::OnLButtonDblClk(unsigned, QPoint point)
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return;
    CLocaleGuard locale("", "English");
    // The dialog edits the document's layout in place, so the copy must be taken first. It becomes
    // the undo state only on result 1; otherwise the earlier undo state stays.
    const CLayout before(doc->GetLayout());
    const QPoint at = point + GetScrollPosition();
    if (doc->GetLayout().EditLayoutParametersAt(at.x(), at.y(), GetWidget()) == 1)
        doc->GetUndoLayout() = before;
    doc->UpdateAllViews(nullptr);
    Invalidate();
}

std::string CLayoutView::GetToolTipText(QPoint point) const
{
    CLayoutDoc* doc = GetLayoutDoc();
    if (!doc)
        return std::string();
    const QPoint at = point + GetScrollPosition();
    const CLayoutElement* element = FindElementAt(doc->GetLayout(), at.x(), at.y());
    // The search can also give the layout itself, which is no device and gets no tip.
    return element && element != &doc->GetLayout() ? element->GetName() : std::string();
}

void CLayoutView::OnSize(int cx, int cy)
{
    plat::ScrollView::OnSize(cx, cy);
    // Positions depend on the client size, so a resize lays out again; OnUpdate ignores its three
    // arguments.
    OnUpdate(nullptr, 0, nullptr);
}
