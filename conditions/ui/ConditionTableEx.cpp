#include "conditions/ui/ConditionTableEx.h"

#include "platform/ui/PopupMenu.h"

#include "conditions/ui/Options.h"
#include "platform/core/PrintfText.h"
#include "platform/core/SystemColors.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cfloat>

using namespace ConditionSpace;

namespace {

const plat::RuntimeClass cellClass =
    plat::RuntimeClass::Make<CCondTableCellEx>("CCondTableCellEx", 0xFFFF, plat::GridCell::Class());

CConditionTableEx::PopupSeam& Seam()
{
    static CConditionTableEx::PopupSeam seam;
    return seam;
}

} // namespace

const plat::RuntimeClass* CCondTableCellEx::Class()
{
    return &cellClass;
}

void CCondTableCellEx::Reset()
{
    plat::GridCell::Reset();
    ResetValueInfo();
}

CConditionTableEx::CConditionTableEx(QWidget* parent) : CTableCtrlEx(parent)
{
    SetDefaultCellType(CCondTableCellEx::Class());
}

void CConditionTableEx::SetLowerBoundOnly(bool flag, int col)
{
    if (col == 0 || col == 1)
        m_lowerOnly[col] = flag;
}

void CConditionTableEx::SetBoundsInclusive(bool flag, int col)
{
    if (col == 0 || col == 1)
        m_inclusive[col] = flag;
}

bool CConditionTableEx::IsBoundsInclusive(int col) const
{
    return (col == 0 || col == 1) && m_inclusive[col];
}

TypedValueCell* CConditionTableEx::TypedCell(int row, int col) const
{
    return plat::DynamicDowncast<CCondTableCellEx>(GetCell(row, col));
}

std::string CConditionTableEx::CheckRealRange(int, int col, SCellValueInfo& info, double value)
{
    const bool lowerOnly = (col == 0 || col == 1) && m_lowerOnly[col];
    const double low = info.realMin;
    const double high = lowerOnly ? DBL_MAX : info.realMax;
    const bool outside =
        IsBoundsInclusive(col) ? (value < low || value > high) : !(value > low && value < high);
    if (info.check == 0 || !outside)
        return std::string();
    if (lowerOnly)
        return plat::Printf(m_lowerBoundMessage, FormatLimitValue(low));
    return plat::Printf(m_rangeMessage, FormatLimitValue(low), FormatLimitValue(high));
}

void CConditionTableEx::RegisterMenuCommands(const plat::MenuItem& menu, std::map<unsigned, bool> enabled)
{
    m_menu = menu;
    m_enabled = std::move(enabled);
    for (const plat::MenuItem& item : menu.items) {
        const std::vector<plat::MenuItem> single{item};
        for (const plat::MenuItem& entry : item.IsPopup() ? item.items : single) {
            if (entry.id != 0 && entry.id != static_cast<unsigned>(-1) && !entry.IsPopup())
                m_commands.push_back(entry.id);
        }
    }
}

bool CConditionTableEx::ForwardCommand(unsigned id)
{
    if (std::find(m_commands.begin(), m_commands.end(), id) == m_commands.end())
        return false;
    SendNotify(static_cast<int>(id), m_clickedRow, m_clickedColumn);
    return true;
}

void CConditionTableEx::SetClickedCell(int row, int col)
{
    m_clickedRow = row;
    m_clickedColumn = col;
}

void CConditionTableEx::ClearHighlight()
{
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            plat::GridCell* cell = GetCell(row, col);
            if (cell && !plat::DynamicDowncast<plat::GridBtnCell>(cell))
                SetItemBkColour(row, col, plat::GetSysColor(COLOR_WINDOW));
        }
    }
}

void CConditionTableEx::HighlightRow(int row)
{
    for (int col = 0; col < GetColumnCount(); ++col) {
        plat::GridCell* cell = GetCell(row, col);
        if (cell && !plat::DynamicDowncast<plat::GridBtnCell>(cell))
            SetItemBkColour(row, col, kHighlightColour);
    }
    viewport()->update();
}

void CConditionTableEx::NotifyFocusCell(int code)
{
    const QPoint focus = GetFocusCellPos();
    SendNotify(code, focus.y(), focus.x());
}

void CConditionTableEx::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        NotifyFocusCell(event->modifiers() & Qt::ShiftModifier ? CTN_INSERT_BEFORE : CTN_APPEND);
        return;
    case Qt::Key_Delete:
        NotifyFocusCell(CTN_DELETE);
        return;
    case Qt::Key_C:
        if (ctrl) {
            NotifyFocusCell(CTN_COPY);
            return;
        }
        break;
    case Qt::Key_V:
        if (ctrl) {
            NotifyFocusCell(CTN_PASTE);
            return;
        }
        break;
    default:
        break;
    }
    CTableCtrlEx::keyPressEvent(event);
}

void CConditionTableEx::ClickAt(QPoint widgetPoint)
{
    int row = -1;
    int col = -1;
    HitTest(widgetPoint, row, col);
    if (row < 0 && col < 0 && GetRowCount() > 1) {
        row = GetRowCount() - 1; // below the cells: the last row
        col = 0;
    } else if (row < GetFixedRowCount()) {
        row = -1; // the header
        col = -1;
    }
    SetClickedCell(row, col);
}

void CConditionTableEx::mousePressEvent(QMouseEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QPoint point = mapFromGlobal(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (ctrl) {
            ClickAt(point);
            SendNotify(CTN_CTRL_CLICK, m_clickedRow, m_clickedColumn);
            return;
        }
        ClearHighlight();
        CTableCtrlEx::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        EndEditing();
        clearSelection();
        if (ctrl) {
            viewport()->update();
            return;
        }
        ClearHighlight();
        ClickAt(point);
        if (m_clickedRow >= 0)
            HighlightRow(m_clickedRow);
        ShowMenu(event->globalPosition().toPoint());
        return;
    }
    CTableCtrlEx::mousePressEvent(event);
}

void CConditionTableEx::OnContextMenu(QPoint)
{
    // The menu opens on the right click itself.
}

void CConditionTableEx::ShowMenu(QPoint screenPoint)
{
    SendNotify(CTN_CONTEXTMENU, m_clickedRow, m_clickedColumn);
    unsigned chosen = 0;
    if (Seam()) {
        chosen = Seam()(m_menu, m_enabled);
    } else if (!m_menu.items.empty()) {
        plat::PopupMenuRequest request;
        request.popup = &m_menu;
        request.rightAligned = true;
        for (const auto& [id, on] : m_enabled) {
            if (!on)
                request.grayed.insert(id);
        }
        chosen = plat::TrackPopupMenu(this, request, screenPoint);
    }
    if (chosen)
        ForwardCommand(chosen);
}

void CConditionTableEx::focusOutEvent(QFocusEvent* event)
{
    if (m_clickedRow >= 0 && m_clickedRow < GetRowCount()) {
        for (int col = 0; col < GetColumnCount(); ++col)
            SetItemBkColour(m_clickedRow, col, plat::GetSysColor(COLOR_WINDOW));
    }
    CTableCtrlEx::focusOutEvent(event);
}

CConditionTableEx::PopupSeam CConditionTableEx::SetPopupSeam(PopupSeam seam)
{
    PopupSeam previous = std::move(Seam());
    Seam() = std::move(seam);
    return previous;
}
