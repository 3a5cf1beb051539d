#include "dialogs/ZorTableEx.h"

#include "platform/core/LocaleGuard.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/ResourceText.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned IDS_REAL_RANGE = 30002;
constexpr unsigned IDS_GREATER_OR_EQUAL = 691;

const plat::RuntimeClass cellClass =
    plat::RuntimeClass::Make<CZorTableCellEx>("CZorTableCellEx", 0xFFFF, plat::GridCell::Class());
const plat::RuntimeClass comboCellClass =
    plat::RuntimeClass::Make<CZorComboCellEx>("CZorComboCellEx", 0xFFFF, &cellClass);
const plat::RuntimeClass tableClass =
    plat::RuntimeClass::Make<CZorTableEx>("CZorTableEx", 0xFFFF, CTableCtrlEx::Class());

// The list of a drop-down cell's edit: it goes away when its popup closes without a choice.
class CInPlaceCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        deleteLater();
    }
};

CZorTableEx::PopupMenuSeam& MenuSeam()
{
    static CZorTableEx::PopupMenuSeam seam;
    return seam;
}

void AddMenuItems(QMenu& menu, const std::vector<plat::MenuItem>& items,
                  const std::map<unsigned, bool>& enabled)
{
    for (const plat::MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            AddMenuItems(*sub, item.items, enabled);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            const auto state = enabled.find(item.id);
            action->setEnabled(state == enabled.end() || state->second);
        }
    }
}

} // namespace

std::string FormatRangeBound(double value)
{
    char buffer[512];
    const double magnitude = std::fabs(value);
    std::string text;
    if (value == 0.0 || (magnitude > 0.0001 && magnitude < 100000.0)) {
        std::snprintf(buffer, sizeof(buffer), "%.3f", value);
        text = buffer;
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        while (!text.empty() && text.back() == '.')
            text.pop_back();
        while (!text.empty() && text.back() == ',')
            text.pop_back();
    } else {
        std::snprintf(buffer, sizeof(buffer), "%e", value);
        text = buffer;
    }
    const std::string point = plat::DisplayLocale().decimalPoint().toStdString();
    if (point != ".") {
        const std::size_t dot = text.find('.');
        if (dot != std::string::npos)
            text.replace(dot, 1, point);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

const plat::RuntimeClass* CZorTableCellEx::Class()
{
    return &cellClass;
}

void CZorTableCellEx::Reset()
{
    // The grid's fields only; the range flags and messages belong to the cell for good.
    plat::GridCell::Reset();
    ResetValueInfo();
}

// ---------------------------------------------------------------------------------------------

const plat::RuntimeClass* CZorTableEx::Class()
{
    return &tableClass;
}

CZorTableEx::CZorTableEx(QWidget* parent) : CTableCtrlEx(parent)
{
    SetDefaultCellType(CZorTableCellEx::Class());
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

TypedValueCell* CZorTableEx::TypedCell(int row, int col) const
{
    return plat::DynamicDowncast<CZorTableCellEx>(GetCell(row, col));
}

std::string CZorTableEx::CheckRealRange(int row, int col, SCellValueInfo& info, double value)
{
    auto* cell = plat::DynamicDowncast<CZorTableCellEx>(GetCell(row, col));
    if (!cell)
        return CTableCtrlEx::CheckRealRange(row, col, info, value);
    if (cell->noUpperBound)
        info.realMax = DBL_MAX;
    if (info.check == 0)
        return std::string();
    const double low = info.realMin;
    const double high = info.realMax;
    bool outside = false;
    if (cell->closedRange)
        outside = value < low || value > high;
    else if (cell->lowerBoundClosed)
        outside = value < low || value >= high;
    else if (cell->upperBoundClosed)
        outside = value <= low || value > high;
    else
        outside = value <= low || value >= high;
    if (!outside)
        return std::string();
    if (cell->noUpperBound) {
        const std::string format =
            cell->openEndedMessage.empty() ? plat::LoadString(IDS_GREATER_OR_EQUAL) : cell->openEndedMessage;
        return plat::Printf(format, FormatRangeBound(low));
    }
    if (!cell->rangeMessage.empty())
        return plat::Printf(cell->rangeMessage, FormatRangeBound(low), FormatRangeBound(high));
    return plat::FormatString(IDS_REAL_RANGE,
                              {FormatTableReal(low, info.precision), FormatTableReal(high, info.precision)});
}

void CZorTableEx::SetCellReadOnly(int row, int col, bool grey)
{
    plat::GridCell* cell = GetCell(row, col);
    if (!cell)
        return;
    cell->state |= plat::GVIS_READONLY;
    if (grey)
        cell->fgColour = plat::GetSysColor(COLOR_GRAYTEXT);
    CellChanged(row, col);
}

void CZorTableEx::SetCellEditable(int row, int col, bool keepState)
{
    plat::GridCell* cell = GetCell(row, col);
    if (!cell)
        return;
    if (!keepState)
        cell->state &= ~plat::GVIS_READONLY;
    cell->fgColour = plat::GetSysColor(COLOR_WINDOWTEXT);
    CellChanged(row, col);
}

int CZorTableEx::SetColumnReadOnly(int col, bool grey)
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (!IsCellFixed(row, col))
            SetCellReadOnly(row, col, grey);
    }
    return GetRowCount();
}

void CZorTableEx::SetRowReadOnly(int row, bool grey)
{
    for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col) {
        if (!IsCellFixed(row, col))
            SetCellReadOnly(row, col, grey);
    }
}

void CZorTableEx::SetRowEditable(int row, bool keepState)
{
    for (int col = 0; col < GetColumnCount(); ++col)
        SetCellEditable(row, col, keepState);
}

void CZorTableEx::SetRowBackColour(int row, COLORREF colour, int firstCol, int lastCol)
{
    firstCol = std::max(firstCol, 0);
    if (lastCol == -1 || lastCol >= GetColumnCount())
        lastCol = GetColumnCount() - 1;
    for (int col = firstCol; col <= lastCol; ++col) {
        plat::GridCell* cell = GetCell(row, col);
        if (!cell || IsCellFixed(row, col) || cell->IsKindOf(plat::GridBtnCell::Class()) ||
            cell->IsKindOf(plat::GridTreeCell::Class()))
            continue;
        cell->bkColour = colour;
    }
    Refresh();
}

COLORREF CZorTableEx::GetRowBackColour(int row, bool anyCell) const
{
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (plat::GridCell* cell = GetCell(row, col); cell && (anyCell || !IsCellFixed(row, col)))
            return cell->bkColour;
    }
    return GetGridBkColour();
}

void CZorTableEx::ResetCellBackColours()
{
    const COLORREF window = plat::GetSysColor(COLOR_WINDOW);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col) {
            plat::GridCell* cell = GetCell(row, col);
            if (cell && !cell->IsKindOf(plat::GridBtnCell::Class()))
                cell->bkColour = window;
        }
    }
    Refresh();
}

void CZorTableEx::SetButtonCellInactive(int row, int col, bool inactive)
{
    auto* buttons = plat::DynamicDowncast<plat::GridBtnCell>(GetCell(row, col));
    if (!buttons || buttons->GetControlCount() == 0)
        return;
    const unsigned state = buttons->GetDrawCtlState(0);
    buttons->SetDrawCtlState(0, inactive ? state | plat::DFCS_INACTIVE : state & ~plat::DFCS_INACTIVE);
    CellChanged(row, col);
}

void CZorTableEx::EnableTable(bool enable)
{
    m_enabled = enable;
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            plat::GridCell* cell = GetCell(row, col);
            if (cell && cell->IsKindOf(plat::GridBtnCell::Class()))
                SetButtonCellInactive(row, col, !enable);
            else if (enable)
                SetCellEditable(row, col, false);
            else
                SetCellReadOnly(row, col, true);
        }
    }
    Refresh();
}

CZorTableCellEx* CZorTableEx::SetCellClosedRange(int row, int col, bool lowerClosed, bool upperClosed)
{
    auto* cell = plat::DynamicDowncast<CZorTableCellEx>(GetCell(row, col));
    if (cell && (lowerClosed || upperClosed)) {
        cell->lowerBoundClosed = lowerClosed;
        cell->upperBoundClosed = upperClosed;
        cell->closedRange = lowerClosed && upperClosed;
    }
    return cell;
}

CZorTableCellEx* CZorTableEx::SetCellNoUpperBound(int row, int col, bool flag)
{
    auto* cell = plat::DynamicDowncast<CZorTableCellEx>(GetCell(row, col));
    if (cell)
        cell->noUpperBound = flag;
    return cell;
}

QSize CZorTableEx::MeasureText(int row, int col, const std::string& text) const
{
    return GetTextExtent(row, col, text);
}

QSize CZorTableEx::FittingExtent(int row, int col) const
{
    plat::GridCell* cell = GetCell(row, col);
    if (!cell)
        return QSize(0, 0);
    // A button cell's controls are measured as the kit draws them.
    if (cell->IsKindOf(plat::GridBtnCell::Class()))
        return GetCellExtent(row, col);
    return MeasureText(row, col, cell->text) + QSize(12, 12);
}

void CZorTableEx::AutoSizeRow(int row, int minHeight)
{
    int height = minHeight;
    for (int col = 0; col < GetColumnCount(); ++col)
        height = std::max(height, FittingExtent(row, col).height());
    SetRowHeight(row, height);
}

void CZorTableEx::AutoSizeColumn(int col, int minWidth)
{
    int width = minWidth;
    for (int row = 0; row < GetRowCount(); ++row)
        width = std::max(width, FittingExtent(row, col).width());
    SetColumnWidth(col, width);
}

QSize CZorTableEx::SizingExtent(int row, int col) const
{
    plat::GridCell* cell = GetCell(row, col);
    if (!cell || cell->text.empty())
        return QSize(0, 0);
    if (cell->text.find('\n') == std::string::npos)
        return GetCellExtent(row, col);
    const QSize lines = MeasureText(row, col, cell->text);
    const int margin = 2 * static_cast<int>(cell->margin);
    return QSize(lines.width() + margin, lines.height() + margin);
}

void CZorTableEx::AutoSizeRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, GetFixedRowCount());
    if (lastRow == -1 || lastRow >= GetRowCount())
        lastRow = GetRowCount() - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        int height = GetRowHeight(row);
        for (int col = 0; col < GetColumnCount(); ++col)
            height = std::max(height, SizingExtent(row, col).height());
        AutoSizeRow(row, height);
    }
}

bool CZorTableEx::SetContextMenu(const plat::MenuItem* menu)
{
    m_contextMenu = menu;
    m_contextIds.clear();
    if (!menu)
        return true;
    for (const plat::MenuItem& item : menu->items) {
        if (item.IsPopup()) {
            for (const plat::MenuItem& sub : item.items) {
                if (!sub.IsSeparator() && !sub.IsPopup() && sub.id != 0)
                    m_contextIds.push_back(sub.id);
            }
        } else if (!item.IsSeparator() && item.id != 0) {
            m_contextIds.push_back(item.id);
        }
    }
    return true;
}

bool CZorTableEx::GetContextCell(int& row, int& col) const
{
    const QPoint focus = GetFocusCellPos();
    if (!IsValid(focus.y(), focus.x()))
        return false;
    row = focus.y();
    col = focus.x();
    return true;
}

bool CZorTableEx::OnCommand(unsigned wParam, std::intptr_t)
{
    const unsigned id = wParam & 0xFFFF;
    if (std::find(m_contextIds.begin(), m_contextIds.end(), id) == m_contextIds.end())
        return false;
    SendNotify(static_cast<int>(wParam), m_contextRow, m_contextCol);
    return true;
}

void CZorTableEx::OnContextMenu(QPoint screenPoint)
{
    if (!isVisible())
        return;
    if (IsEditing())
        EndEditing();
    int row = -1;
    int col = -1;
    HitTest(mapFromGlobal(screenPoint), row, col);
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    // From the keyboard the point lies off the table: the menu opens at its top-left corner.
    const QPoint at = window.contains(screenPoint) ? screenPoint : window.topLeft();
    SendNotify(ZTN_CONTEXTMENU, row, col, at, row >= 0 && col >= 1 ? 1 : 0);
}

CZorTableEx::PopupMenuSeam CZorTableEx::SetPopupMenuSeam(PopupMenuSeam seam)
{
    PopupMenuSeam previous = std::move(MenuSeam());
    MenuSeam() = std::move(seam);
    return previous;
}

unsigned CZorTableEx::TrackPopupMenu(const plat::MenuItem& popup, const std::map<unsigned, bool>& enabled,
                                     QPoint at)
{
    if (MenuSeam())
        return MenuSeam()(popup, enabled, at);
    QMenu menu(this);
    AddMenuItems(menu, popup.items, enabled);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toUInt() : 0;
}

// ------------------------------------------------------------------------------------------------
// Drop-down cells

const plat::RuntimeClass* CZorComboCellEx::Class()
{
    return &comboCellClass;
}

void CZorComboCellEx::Reset()
{
    CZorTableCellEx::Reset();
    options.clear();
}

CZorComboCellEx* CZorTableEx::SetComboCell(int row, int col, const std::vector<std::string>& options, int selected)
{
    if (!IsValid(row, col) || !SetCellType(row, col, CZorComboCellEx::Class()))
        return nullptr;
    auto* cell = plat::DynamicDowncast<CZorComboCellEx>(GetCell(row, col));
    if (!cell)
        return nullptr;
    cell->options = options;
    const bool shown = selected >= 0 && selected < static_cast<int>(options.size());
    SetItemText(row, col, shown ? options[static_cast<std::size_t>(selected)] : std::string());
    return cell;
}

void CZorTableEx::OnEditCell(int row, int col, QPoint point, unsigned firstChar)
{
    auto* cell = plat::DynamicDowncast<CZorComboCellEx>(GetCell(row, col));
    if (!cell) {
        CTableCtrlEx::OnEditCell(row, col, point, firstChar);
        return;
    }
    if (!IsCellEditable(row, col) || IsEditing())
        return;
    CloseInPlaceCombo();
    auto* combo = new CInPlaceCombo(viewport());
    for (const std::string& option : cell->options)
        combo->addItem(QString::fromStdString(option));
    combo->setCurrentIndex(combo->findText(QString::fromStdString(GetItemText(row, col))));
    combo->setGeometry(visualRect(IndexOf(row, col)));
    m_combo = combo;
    QObject::connect(combo, &QComboBox::activated, this, [this, combo, row, col](int index) {
        const std::string text = combo->itemText(index).toStdString();
        if (m_combo == combo)
            CloseInPlaceCombo();
        if (IsValid(row, col))
            OnEndEditCell(row, col, text);
    });
    combo->show();
    combo->setFocus();
    combo->showPopup();
}

QComboBox* CZorTableEx::GetInPlaceCombo() const
{
    return m_combo.data();
}

void CZorTableEx::CloseInPlaceCombo()
{
    if (QComboBox* combo = m_combo.data()) {
        m_combo = nullptr;
        combo->hide();
        combo->deleteLater();
        setFocus();
    }
}

bool CZorTableEx::PasteCellText(int row, int col, const std::string& text)
{
    if (auto* cell = plat::DynamicDowncast<CZorComboCellEx>(GetCell(row, col))) {
        if (std::find(cell->options.begin(), cell->options.end(), text) == cell->options.end())
            return false;
    }
    return CTableCtrlEx::PasteCellText(row, col, text);
}
