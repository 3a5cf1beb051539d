/*
 * Implements a spreadsheet-like grid on QTableView: the cells are owned objects in a matrix, and
 * the fixed row and column are shown by the header views. Grid counts rows and columns with the
 * fixed ones, the model without them, so each crossing adds or subtracts the fixed counts. Changes
 * to the matrix are announced through the model, visible changes to one cell through CellChanged.
 * An edit runs from OnEditCell through the delegate's createEditor to FinishEdit or CancelEdit,
 * and m_ending keeps its end from running twice. Clicks and changed texts are reported through
 * SendNotify.
 */
#include "platform/ui/Grid.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/OneLineEdit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace plat {

namespace {

constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
// Both in pixels: a level moves a tree cell's box and text 12 to the right, and the box is 9 wide.
// Painting, GetCellExtent and the click test in viewportEvent all use these two, so they stay in
// step.
constexpr int kTreeIndent = 12;
constexpr int kTreeBox = 9;

// The type checks below rest on these base links: SetDefaultCellType and SetCellType refuse a
// class that does not derive from gridCellClass, and NewCell puts a plain cell in its place.
const RuntimeClass gridCellClass = RuntimeClass::Make<GridCell>("CGridCell", 0xFFFF, Object::Class());
const RuntimeClass gridBtnCellClass = RuntimeClass::Make<GridBtnCell>("CGridBtnCell", 0xFFFF, &gridCellClass);
const RuntimeClass gridTreeCellClass =
    RuntimeClass::Make<GridTreeCell>("CGridTreeCell", 0xFFFF, &gridCellClass);
const RuntimeClass gridClass = RuntimeClass::Make<Grid>("CGridCtrl", 0xFFFF, Object::Class());

// Left and top are 0 in the Win32 flags and have no bit to test, so they are what remains when the
// other bits are missing. DT_CENTER wins over DT_RIGHT, and DT_VCENTER over DT_BOTTOM.
Qt::Alignment AlignmentOf(unsigned format)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (format & DT_CENTER)
        alignment = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        alignment = Qt::AlignRight;
    if (format & DT_VCENTER)
        alignment |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

// The rectangle of control i of a button cell: the controls sit side by side from the left.
QRect ControlRect(const GridBtnCell& cell, int index, const QRect& cellRect)
{
    // Each control is preceded by a gap of 2. With two check boxes 13 wide in a cell whose left is
    // 100, control 0 starts at 102 and control 1 at 102 + 13 + 2 = 117.
    int x = cellRect.left() + 2;
    for (int i = 0; i < index; ++i)
        x += cell.controls[static_cast<std::size_t>(i)].width + 2;
    // QRect::right() is left + width - 1, so a lone push button in a cell 50 wide at 0 gets x = 2
    // and the width 49 - 1 - 2 = 46, which leaves 2 pixels free on either side. The clamp to 0
    // keeps a very narrow column from giving a negative width.
    const auto& control = cell.controls[static_cast<std::size_t>(index)];
    // A push button fills the rest of its cell, its whole height, and never reaches past it; the
    // sizing of the column gives it the room its caption needs.
    if (control.type == DFCS_BUTTONPUSH)
        return QRect(x, cellRect.top(), std::max(cellRect.right() - 1 - x, 0), cellRect.height());
    // The square shrinks in a low row to leave a pixel above and below: a control 13 wide in a row
    // 12 high becomes 10 by 10.
    const int side = std::min(control.width, cellRect.height() - 2);
    // A cell of one check box shows it centred, as check columns usually do.
    if (cell.controls.size() == 1)
        x = cellRect.left() + (cellRect.width() - side) / 2;
    return QRect(x, cellRect.top() + (cellRect.height() - side) / 2, side, side);
}

// The size a push button of the grid's style needs to show its whole caption: the caption, the
// button's frame and its margins.
QSize PushControlSize(const QWidget& grid, const std::string& caption)
{
    // With a frame of 2, a margin of 4 and a caption 40 wide in a font 15 high, the result is 40 +
    // 4 + 4 = 48 by 15 + 4 = 19.
    const QStyle* style = grid.style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &grid);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &grid);
    const QFontMetrics metrics(grid.font());
    return QSize(metrics.horizontalAdvance(QString::fromStdString(caption)) + 2 * frame + margin,
                 metrics.height() + 2 * frame);
}

// Cuts at line feeds and drops one carriage return at the end of a piece, so "a\r\nb" and "a\nb"
// both give "a" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= so that text ending in a line feed gives a last empty line, and empty text
    // gives one empty line. After the last piece start is size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cells

const RuntimeClass* GridCell::Class()
{
    return &gridCellClass;
}

// The assignment restores the fields of GridCell alone; a derived cell calls this first and then
// resets its own fields.
void GridCell::Reset()
{
    *this = GridCell();
}

const RuntimeClass* GridBtnCell::Class()
{
    return &gridBtnCellClass;
}

void GridBtnCell::Reset()
{
    // The base leaves the controls alone. After clear() the cell has none, so it paints as an
    // empty cell and no click finds a control.
    GridCell::Reset();
    controls.clear();
}

// Replaces control index whole and grows the list when needed: index 2 on an empty cell makes
// three controls, with 0 and 1 left at their defaults until they are set up. A negative index is
// ignored.
void GridBtnCell::SetupBtns(int index, unsigned type, unsigned state, int width, const std::string& caption)
{
    if (index < 0)
        return;
    if (controls.size() <= static_cast<std::size_t>(index))
        controls.resize(static_cast<std::size_t>(index) + 1);
    controls[static_cast<std::size_t>(index)] = Control{type, state, width, caption};
}

// An index out of range answers 0, the same as a control with no state bits set.
unsigned GridBtnCell::GetDrawCtlState(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= controls.size())
        return 0;
    return controls[static_cast<std::size_t>(index)].state;
}

// Changes the cell's data only and does not tell the grid; a repaint needs Grid::Refresh or
// another change to the cell that is announced. An index out of range is ignored.
void GridBtnCell::SetDrawCtlState(int index, unsigned state)
{
    if (index >= 0 && static_cast<std::size_t>(index) < controls.size())
        controls[static_cast<std::size_t>(index)].state = state;
}

const RuntimeClass* GridTreeCell::Class()
{
    return &gridTreeCellClass;
}

void GridTreeCell::Reset()
{
    // Back to an unfolded cell of the top level. Rows hidden below it stay hidden until
    // Grid::ApplyTreeFolding runs.
    GridCell::Reset();
    level = 0;
    expanded = true;
}

// ---------------------------------------------------------------------------------------------
// The model: non-fixed cells are the items, fixed row 0 and fixed column 0 the header sections.

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(Grid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent is a cell, and the cells of a table have no children. For the top level,
        // 5 grid rows with 1 fixed give 4 model rows.
        return parent.isValid() ? 0 : std::max(0, m_grid->GetRowCount() - m_grid->m_fixedRows);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_grid->m_columns - m_grid->m_fixedCols);
    }

    // Model (0, 0) is grid (1, 1) when one row and one column are fixed. The pointer stays owned
    // by the grid; an invalid index gives null.
    GridCell* CellAt(const QModelIndex& index) const
    {
        if (!index.isValid())
            return nullptr;
        return m_grid->GetCell(index.row() + m_grid->m_fixedRows, index.column() + m_grid->m_fixedCols);
    }

    QVariant data(const QModelIndex& index, int role) const override { return CellData(CellAt(index), role); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The text above a column comes from grid row 0 and the text beside a row from grid column
        // 0. Model column 2 with one fixed column reads grid cell (0, 3).
        GridCell* cell = nullptr;
        if (orientation == Qt::Horizontal && m_grid->m_fixedRows > 0)
            cell = m_grid->GetCell(0, section + m_grid->m_fixedCols);
        else if (orientation == Qt::Vertical && m_grid->m_fixedCols > 0)
            cell = m_grid->GetCell(section + m_grid->m_fixedRows, 0);
        // Without a fixed row or column no cell stands behind the section. The base class is not
        // asked, so its running section numbers do not appear.
        if (!cell)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        return CellData(cell, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        GridCell* cell = CellAt(index);
        if (!cell)
            return Qt::NoItemFlags;
        // Editability is worked out on each query, so a new read-only state or a grid switched to
        // not editable counts from the next edit on. The view opens an editor only for an index
        // with ItemIsEditable.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_grid->IsCellEditable(index.row() + m_grid->m_fixedRows, index.column() + m_grid->m_fixedCols))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Tells the view to read everything anew after cells and counts have changed. Callers that can
    // enclose the change use beginResetModel and endResetModel themselves.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void Changed(const QModelIndex& index) { emit dataChanged(index, index); }
    void HeaderChanged(Qt::Orientation orientation, int section)
    {
        emit headerDataChanged(orientation, section, section);
    }
    void AllChanged()
    {
        // The guards matter for an empty grid: without them the last row or column would be -1,
        // which is no valid index or section.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    // Serves items and header sections alike, so a fixed cell's text, colours, font and format
    // show in the header the way they do in the body.
    static QVariant CellData(const GridCell* cell, int role)
    {
        if (!cell)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A button cell reports no text, so its stored text is not painted beneath its
            // controls.
            if (cell->IsKindOf(GridBtnCell::Class()))
                return QString();
            return QString::fromStdString(cell->text);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(AlignmentOf(cell->format));
        case Qt::ForegroundRole:
            // CLR_DEFAULT means the cell sets no colour of its own; an empty value makes the view
            // use its palette.
            if (cell->fgColour != CLR_DEFAULT)
                return QBrush(ToQColor(cell->fgColour));
            return QVariant();
        case Qt::BackgroundRole:
            if (cell->bkColour != CLR_DEFAULT)
                return QBrush(ToQColor(cell->bkColour));
            return QVariant();
        case Qt::FontRole:
            if (cell->font)
                return *cell->font;
            return QVariant();
        case Qt::UserRole:
            return QVariant::fromValue(static_cast<qlonglong>(cell->lParam));
        case Qt::ToolTipRole:
            return QVariant(); // title tips are the view's (Grid::viewportEvent)
        default:
            return QVariant();
        }
    }

    Grid* m_grid;
};

// ---------------------------------------------------------------------------------------------
// The delegate: paints button and tree cells, makes the in-place editor and ends its edit once.

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Plain cells go to the base delegate. A tree cell gets its background, its shifted text
        // and its fold box, a button cell its background and then its controls one by one.
        GridCell* cell = m_grid->m_model->CellAt(index);
        auto* buttons = DynamicDowncast<GridBtnCell>(cell);
        auto* tree = DynamicDowncast<GridTreeCell>(cell);
        if (!buttons && !tree) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        if (tree) {
            // Level 2 gives 2 * 12 + 9 + 4 = 37: the box covers 26 to 34 from the cell's left and
            // the text area starts at 37.
            const int indent = tree->level * kTreeIndent + kTreeBox + 4;
            base.rect.adjust(indent, 0, 0, 0);
        }
        QStyle* style = m_grid->style();
        // Background and text (a tree cell's text sits right of its box).
        QStyleOptionViewItem background = option;
        // Drawn over the full cell and without text, so selection and cell colour also fill the
        // indent, which the shifted tree text leaves bare.
        initStyleOption(&background, index);
        background.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, m_grid);
        if (tree) {
            style->drawControl(QStyle::CE_ItemViewItem, &base, painter, m_grid);
            PaintTreeBox(painter, option.rect, index);
            return;
        }
        // Only button cells get here. ControlRect gives the same places to ClickButtonCell, so
        // what is painted is what a click hits.
        for (int i = 0; i < buttons->GetControlCount(); ++i) {
            const auto& control = buttons->controls[static_cast<std::size_t>(i)];
            QStyleOptionButton button;
            button.rect = ControlRect(*buttons, i, option.rect);
            // DFCS_INACTIVE takes away State_Enabled, which makes the style grey the control;
            // ClickButtonCell skips such a control too.
            button.state = (control.state & DFCS_INACTIVE) ? QStyle::State_None : QStyle::State_Enabled;
            if (control.type == DFCS_BUTTONPUSH) {
                button.text = QString::fromStdString(control.caption);
                button.state |= (control.state & DFCS_PUSHED) ? QStyle::State_Sunken : QStyle::State_Raised;
                style->drawControl(QStyle::CE_PushButton, &button, painter, m_grid);
            } else {
                button.state |= (control.state & DFCS_CHECKED) ? QStyle::State_On : QStyle::State_Off;
                style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, m_grid);
            }
        }
    }

    // The view calls this from within edit() in OnEditCell, while m_editChar and m_editTyped still
    // hold what opened the edit. OnEditCell clears them only after edit() has returned.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const int row = index.row() + m_grid->m_fixedRows;
        const int col = index.column() + m_grid->m_fixedCols;
        GridInPlaceEdit* editor =
            m_grid->CreateInPlaceEdit(parent, row, col, m_grid->GetItemText(row, col), m_grid->m_editChar);
        // From here on IsEditing answers true, and FinishEdit and CancelEdit accept this editor
        // and no other.
        m_grid->m_editor = editor;
        // One key press can give more than one character, while m_editChar carries just the first;
        // the whole typed text replaces it here. A space (32) does not count as typed text, so the
        // cell's own text stays.
        if (editor && !m_grid->m_editTyped.isEmpty() && m_grid->m_editChar > 32) {
            editor->setText(m_grid->m_editTyped);
            editor->setCursorPosition(static_cast<int>(editor->text().size()));
        }
        return editor;
    }

    // The editor got its text when it was made.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // The view commits by itself in some cases, for instance when the current cell changes during
    // an edit. The text then goes through FinishEdit like any other end of edit, not through the
    // model.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (auto* edit = dynamic_cast<GridInPlaceEdit*>(editor))
            m_grid->FinishEdit(edit);
    }

protected:
    // For the in-place editor the base filter is left out, because it would commit and close by
    // Qt's own rules beside FinishEdit. Returning false hands the event on to the editor, true
    // consumes it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = dynamic_cast<GridInPlaceEdit*>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                m_grid->FinishEdit(editor);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Down: {
                // These keys end the edit and, when it was taken, move on as they do in the grid.
                const int pressed = key->key();
                // OnEndEditCell may refuse the text and open the editor again. IsEditing is then
                // true after FinishEdit, and the focus cell stays where it is.
                m_grid->FinishEdit(editor);
                if (!m_grid->IsEditing())
                    m_grid->MoveFocusCell(pressed);
                return true;
            }
            case Qt::Key_Escape:
                m_grid->CancelEdit(editor);
                return true;
            default:
                return false;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            // Focus moving inside the editor (its context menu) does not end the edit.
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (w == editor)
                    return false;
            }
            m_grid->FinishEdit(editor);
            return false;
        }
        return false;
    }

private:
    void PaintTreeBox(QPainter* painter, const QRect& rect, const QModelIndex& index) const
    {
        const int row = index.row() + m_grid->m_fixedRows;
        const int col = index.column() + m_grid->m_fixedCols;
        auto* tree = DynamicDowncast<GridTreeCell>(m_grid->GetCell(row, col));
        // Only a cell with a deeper row right below it has a block to fold.
        auto* next = DynamicDowncast<GridTreeCell>(m_grid->GetCell(row + 1, col));
        if (!tree || !next || next->level <= tree->level)
            return;
        // For level 1 in a cell at left 0 the box runs from 12 + 2 = 14 to 22. viewportEvent works
        // out the same left edge for clicks, so a change here belongs there too.
        const QRect box(rect.left() + tree->level * kTreeIndent + 2, rect.center().y() - kTreeBox / 2,
                        kTreeBox, kTreeBox);
        painter->save();
        painter->setPen(m_grid->palette().color(QPalette::Text));
        // A one-pixel pen draws a rectangle one larger than its size, so it is shrunk by 1 to stay
        // within the 9 pixels.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        const int y = box.center().y();
        painter->drawLine(box.left() + 2, y, box.right() - 2, y);
        // The horizontal stroke alone makes a minus for an open block; the vertical one turns it
        // into a plus for a folded block.
        if (!tree->expanded)
            painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        painter->restore();
    }

    Grid* m_grid;
};

// ---------------------------------------------------------------------------------------------
// The editor

GridInPlaceEdit::GridInPlaceEdit(QWidget* parent, int row, int col, const std::string& text,
                                 unsigned firstChar, const QString& typed)
    : QLineEdit(parent), m_row(row), m_col(col)
{
    setFrame(false);
    // A printable first character means that typing opened the edit, and it replaces the old text.
    // Control codes up to 32 and Delete (127) start the edit with the cell's text instead.
    if (firstChar > 32 && firstChar != 127) {
        setText(typed.isEmpty() ? QString(QChar(static_cast<char16_t>(firstChar))) : typed);
    } else {
        setText(QString::fromStdString(text));
    }
    setCursorPosition(static_cast<int>(this->text().size()));
    KeepOneLine(this);
}

// ---------------------------------------------------------------------------------------------
// The grid

const RuntimeClass* Grid::Class()
{
    return &gridClass;
}

Grid::Grid(QWidget* parent) : QTableView(parent), m_gridBkColour(GetSysColor(COLOR_WINDOW))
{
    // The default type must be set before rows or columns are added, as new cells are made from
    // it. The model and the delegate have the grid as parent, which deletes them with it.
    m_defaultCellType = GridCell::Class();
    m_model = new GridModel(this);
    m_delegate = new GridDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The view never opens an editor on its own triggers; OnEditCell is the way in, so its checks
    // and the typed character apply to each edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // The headers stand for fixed cells, so a click on them must not select a row or column.
        // The filters below turn it into a notification for the fixed cell in Grid::eventFilter.
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setMinimumSectionSize(1);
        header->viewport()->installEventFilter(this);
        header->installEventFilter(this);
    }
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SetDefaultRowHeight();
    UpdateHeaders();
    // The size the grid asks for follows its rows and columns, so a dialog filled after its layout
    // was made still opens showing them.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        QObject::connect(header, &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
        QObject::connect(header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
    }
    // The edit commands of the menu, when a view or dialog routes them to the grid.
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnCommand(ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); });
}

QSize Grid::sizeHint() const
{
    // Enough rows to read the table by, never more than about half a screen of them.
    constexpr int kMostRows = 16;
    const QHeaderView* columns = horizontalHeader();
    const QHeaderView* rows = verticalHeader();
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // header->length() is the sum of the column widths, so the hint grows with the columns; the
    // fixed column and row count only while their headers are shown.
    int width = frame + columns->length() + (rows->isHidden() ? 0 : rows->sizeHint().width());
    int height = frame + (columns->isHidden() ? 0 : columns->sizeHint().height());
    int shown = 0;
    const int count = model()->rowCount();
    for (int row = 0; row < count && shown < kMostRows; ++row) {
        if (isRowHidden(row))
            continue;
        height += rowHeight(row);
        ++shown;
    }
    // An empty or short table still shows room for a few rows.
    if (shown < 3)
        height += (3 - shown) * rows->defaultSectionSize();
    // Rows left out of the count mean a vertical scroll bar, whose width is added so that it does
    // not cover the last column.
    if (shown < count)
        width += scrollBar;
    // The lower limits keep a grid without columns or rows visible: 120 wide and four default rows
    // high.
    return QSize(std::max(width, 120), std::max(height, 4 * rows->defaultSectionSize()));
}

Grid::~Grid()
{
    // An editor torn down with the grid ends no edit.
    m_ending = true;
    if (m_editor)
        m_editor->removeEventFilter(m_delegate);
}

// Makes a cell of the class given, or a plain GridCell when the class is null, is no cell class or
// creates no cell. The result is therefore not null, which the matrix counts on.
std::unique_ptr<GridCell> Grid::NewCell(const RuntimeClass* cls) const
{
    if (cls && cls->IsDerivedFrom(GridCell::Class())) {
        std::unique_ptr<Object> object = cls->CreateObject();
        if (auto* cell = DynamicDowncast<GridCell>(object.get())) {
            // Ownership moves only after the cast has succeeded; an object that is no cell is
            // still held by its first pointer and deleted there.
            object.release();
            return std::unique_ptr<GridCell>(cell);
        }
    }
    return std::make_unique<GridCell>();
}

// Brings the headers in line with the fixed counts and has to follow each change to them. A stored
// size of 0 means none was set, and the header then keeps its own size.
void Grid::UpdateHeaders()
{
    horizontalHeader()->setVisible(m_fixedRows > 0);
    verticalHeader()->setVisible(m_fixedCols > 0);
    if (m_fixedRowHeight > 0)
        horizontalHeader()->setFixedHeight(m_fixedRowHeight);
    if (m_fixedColWidth > 0)
        verticalHeader()->setFixedWidth(m_fixedColWidth);
}

// Keeps the cells of the rows that remain and fills new rows with cells of the default type. A
// negative count is refused, and an unchanged count does nothing.
bool Grid::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    const int current = GetRowCount();
    if (rows == current)
        return true;
    const int fixed = m_fixedRows;
    if (rows > current) {
        // Model rows added: going from 4 to 6 rows with 1 fixed gives first = 3 and last = 4. Qt
        // wants the range announced before the matrix changes and closed afterwards.
        const int first = std::max(0, current - fixed);
        const int last = rows - fixed - 1;
        if (last >= first)
            m_model->beginInsertRows(QModelIndex(), first, last);
        for (int r = current; r < rows; ++r) {
            std::vector<std::unique_ptr<GridCell>> line;
            for (int c = 0; c < m_columns; ++c)
                line.push_back(NewCell(m_defaultCellType));
            m_cells.push_back(std::move(line));
        }
        if (last >= first)
            m_model->endInsertRows();
    } else {
        // The fixed count may not exceed the rows. When it shrinks, the header row itself is gone
        // and model row numbers no longer match, so the whole model is reset; otherwise a plain
        // removal keeps the view's selection and scroll position.
        m_fixedRows = std::min(m_fixedRows, rows);
        if (m_fixedRows != fixed) {
            m_cells.resize(static_cast<std::size_t>(rows));
            m_model->Reset();
            UpdateHeaders();
        } else {
            // Going from 6 to 4 rows with 1 fixed removes model rows 3 to 4.
            m_model->beginRemoveRows(QModelIndex(), rows - fixed, current - fixed - 1);
            m_cells.resize(static_cast<std::size_t>(rows));
            m_model->endRemoveRows();
        }
    }
    return true;
}

// Works like SetRowCount, but the number is kept in m_columns, so a grid without rows remembers
// its columns and rows added later get that many cells.
bool Grid::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    if (cols == m_columns)
        return true;
    const int fixed = m_fixedCols;
    if (cols > m_columns) {
        const int first = std::max(0, m_columns - fixed);
        const int last = cols - fixed - 1;
        if (last >= first)
            m_model->beginInsertColumns(QModelIndex(), first, last);
        // Each row must hold exactly m_columns cells, since GetCell checks the column against
        // m_columns and then indexes the row directly.
        for (auto& line : m_cells) {
            while (static_cast<int>(line.size()) < cols)
                line.push_back(NewCell(m_defaultCellType));
        }
        m_columns = cols;
        if (last >= first)
            m_model->endInsertColumns();
    } else {
        m_fixedCols = std::min(m_fixedCols, cols);
        // A removal is announced before the cells go, but a smaller fixed count shifts the model's
        // columns, which only a reset after the change can describe.
        const bool reset = m_fixedCols != fixed;
        if (!reset)
            m_model->beginRemoveColumns(QModelIndex(), cols - fixed, m_columns - fixed - 1);
        for (auto& line : m_cells)
            line.resize(static_cast<std::size_t>(cols));
        m_columns = cols;
        if (reset) {
            m_model->Reset();
            UpdateHeaders();
        } else {
            m_model->endRemoveColumns();
        }
    }
    return true;
}

bool Grid::SetFixedRowCount(int rows)
{
    // The header view shows one fixed row.
    if (rows < 0 || rows > 1)
        return false;
    // A fixed row needs a row to stand in: on an empty grid this adds it before the count is set.
    if (rows > GetRowCount())
        SetRowCount(rows);
    if (rows != m_fixedRows) {
        // Making a row fixed moves each model row by one, so the model is reset rather than told
        // of single rows.
        m_model->beginResetModel();
        m_fixedRows = rows;
        m_model->endResetModel();
        UpdateHeaders();
    }
    return true;
}

// The counterpart for columns: the vertical header shows one fixed column, so more are refused,
// and a missing column is added first.
bool Grid::SetFixedColumnCount(int cols)
{
    if (cols < 0 || cols > 1)
        return false;
    if (cols > m_columns)
        SetColumnCount(cols);
    if (cols != m_fixedCols) {
        m_model->beginResetModel();
        m_fixedCols = cols;
        m_model->endResetModel();
        UpdateHeaders();
    }
    return true;
}

// Puts a new row before the given one, or at the end for -1, and returns its index. A row equal to
// the row count is refused with -1, so appending always takes -1, on an empty grid too.
int Grid::InsertRow(const std::string& heading, int row)
{
    if (row >= GetRowCount() || row < -1)
        return -1;
    if (row == -1)
        row = GetRowCount();
    std::vector<std::unique_ptr<GridCell>> line;
    for (int c = 0; c < m_columns; ++c)
        line.push_back(NewCell(m_defaultCellType));
    // The heading goes to column 0, which is the fixed column when there is one; without columns
    // it is dropped.
    if (!line.empty())
        line[0]->text = heading;
    // Inserted before the fixed row, the new row becomes the fixed one and the old one moves down
    // among the items. That changes the header as well, hence the reset.
    if (row < m_fixedRows) {
        m_model->beginResetModel();
        m_cells.insert(m_cells.begin() + row, std::move(line));
        m_model->endResetModel();
    } else {
        // Model numbering again: appending to 4 rows with 1 fixed gives grid row 4 and model row
        // 3.
        m_model->beginInsertRows(QModelIndex(), row - m_fixedRows, row - m_fixedRows);
        m_cells.insert(m_cells.begin() + row, std::move(line));
        m_model->endInsertRows();
    }
    return row;
}

bool Grid::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    // The editor remembers its row by number. Ending the edit first stores the text in its own
    // cell before the rows below move up.
    if (IsEditing())
        EndEditing();
    if (row < m_fixedRows) {
        m_model->beginResetModel();
        m_cells.erase(m_cells.begin() + row);
        // Clamped after the erase: if the only row was the fixed one, no fixed row remains and
        // UpdateHeaders hides the header. Otherwise the next row moves up and becomes the fixed
        // one.
        m_fixedRows = std::min(m_fixedRows, GetRowCount());
        m_model->endResetModel();
        UpdateHeaders();
    } else {
        m_model->beginRemoveRows(QModelIndex(), row - m_fixedRows, row - m_fixedRows);
        m_cells.erase(m_cells.begin() + row);
        m_model->endRemoveRows();
    }
    return true;
}

void Grid::DeleteNonFixedRows()
{
    if (IsEditing())
        EndEditing();
    // Fixed rows, columns and the default cell type stay, so the grid can be filled again with
    // InsertRow right away.
    SetRowCount(m_fixedRows);
}

// Also sets the columns and both fixed counts to 0, so a caller has to set them again before
// filling the grid. The default cell type and the sizes stored for the fixed row and column stay.
void Grid::DeleteAllItems()
{
    if (IsEditing())
        EndEditing();
    m_model->beginResetModel();
    m_cells.clear();
    m_columns = 0;
    m_fixedRows = 0;
    m_fixedCols = 0;
    m_model->endResetModel();
    UpdateHeaders();
}

bool Grid::IsValid(int row, int col) const
{
    return row >= 0 && col >= 0 && row < GetRowCount() && col < m_columns;
}

// Does not check the range: a negative row or column counts as fixed. Callers that need a real
// cell test it with IsValid or GetCell as well.
bool Grid::IsCellFixed(int row, int col) const
{
    return row < m_fixedRows || col < m_fixedCols;
}

// The one rule for keyboard, mouse, paste and cut: the grid is editable, the cell exists, is not
// fixed, is not marked read-only and holds no buttons. The model's flags use it too.
bool Grid::IsCellEditable(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return m_editable && cell && !IsCellFixed(row, col) && !(cell->state & GVIS_READONLY) &&
           !cell->IsKindOf(GridBtnCell::Class());
}

// Null outside the grid. The grid owns the cell, so the pointer is good only until its row or
// column is removed or SetCellType replaces the cell.
GridCell* Grid::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

// Applies to cells made from now on; existing ones keep their type until SetCellType changes them.
// A class that is no cell class is ignored.
void Grid::SetDefaultCellType(const RuntimeClass* cls)
{
    if (cls && cls->IsDerivedFrom(GridCell::Class()))
        m_defaultCellType = cls;
}

bool Grid::SetCellType(int row, int col, const RuntimeClass* cls)
{
    GridCell* old = GetCell(row, col);
    if (!old || !cls || !cls->IsDerivedFrom(GridCell::Class()))
        return false;
    if (old->GetRuntimeClass() == cls)
        return true;
    // An object cannot change its class, so a new cell takes over the common fields. What belongs
    // to the new type, such as controls or the tree level, starts at its defaults.
    std::unique_ptr<GridCell> cell = NewCell(cls);
    cell->text = old->text;
    cell->state = old->state;
    cell->format = old->format;
    cell->image = old->image;
    cell->bkColour = old->bkColour;
    cell->fgColour = old->fgColour;
    cell->lParam = old->lParam;
    cell->font = old->font;
    cell->margin = old->margin;
    // Destroys the old cell, so pointers to it taken before this call must not be used afterwards.
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(cell);
    CellChanged(row, col);
    return true;
}

// Fixed cells have no model index, so they give an invalid one, as do cells outside the grid.
QModelIndex Grid::IndexOf(int row, int col) const
{
    if (!IsValid(row, col) || IsCellFixed(row, col))
        return QModelIndex();
    return m_model->index(row - m_fixedRows, col - m_fixedCols);
}

void Grid::CellChanged(int row, int col)
{
    // Fixed cells are repainted through their header section. The corner where the fixed row and
    // column meet belongs to no section, so nothing is announced for it.
    if (row < m_fixedRows) {
        if (col >= m_fixedCols)
            m_model->HeaderChanged(Qt::Horizontal, col - m_fixedCols);
        return;
    }
    if (col < m_fixedCols) {
        m_model->HeaderChanged(Qt::Vertical, row - m_fixedRows);
        return;
    }
    m_model->Changed(IndexOf(row, col));
}

// Writes just the fields named in the mask and announces them once, which costs a single repaint
// where separate setters would cause several. False when the cell does not exist.
bool Grid::SetItem(const GridItem& item)
{
    GridCell* cell = GetCell(item.row, item.col);
    if (!cell)
        return false;
    if (item.mask & GVIF_TEXT)
        cell->text = item.text;
    if (item.mask & GVIF_PARAM)
        cell->lParam = item.lParam;
    if (item.mask & GVIF_IMAGE)
        cell->image = item.image;
    if (item.mask & GVIF_STATE)
        cell->state = item.state;
    if (item.mask & GVIF_FORMAT)
        cell->format = item.format;
    if (item.mask & GVIF_BKCLR)
        cell->bkColour = item.bkColour;
    if (item.mask & GVIF_FGCLR)
        cell->fgColour = item.fgColour;
    if (item.mask & GVIF_FONT)
        cell->font = item.font;
    if (item.mask & GVIF_MARGIN)
        cell->margin = item.margin;
    CellChanged(item.row, item.col);
    return true;
}

// The caller sets row, col and mask; fields not in the mask keep what they held before the call.
bool Grid::GetItem(GridItem& item) const
{
    GridCell* cell = GetCell(item.row, item.col);
    if (!cell)
        return false;
    if (item.mask & GVIF_TEXT)
        item.text = cell->text;
    if (item.mask & GVIF_PARAM)
        item.lParam = cell->lParam;
    if (item.mask & GVIF_IMAGE)
        item.image = cell->image;
    if (item.mask & GVIF_STATE)
        item.state = cell->state;
    if (item.mask & GVIF_FORMAT)
        item.format = cell->format;
    if (item.mask & GVIF_BKCLR)
        item.bkColour = cell->bkColour;
    if (item.mask & GVIF_FGCLR)
        item.fgColour = cell->fgColour;
    if (item.mask & GVIF_FONT)
        item.font = cell->font;
    if (item.mask & GVIF_MARGIN)
        item.margin = cell->margin;
    return true;
}

// For text set by the program: it neither marks the cell as modified nor sends a notification,
// unlike OnEndEditCell and PasteCellText.
bool Grid::SetItemText(int row, int col, const std::string& text)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->text = text;
    CellChanged(row, col);
    return true;
}

// A missing cell and an empty one both give an empty string; IsValid tells them apart.
std::string Grid::GetItemText(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return cell ? cell->text : std::string();
}

// Replaces the whole state. To add one bit such as GVIS_READONLY, combine it with GetItemState, or
// a GVIS_MODIFIED mark is lost.
bool Grid::SetItemState(int row, int col, unsigned state)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->state = state;
    CellChanged(row, col);
    return true;
}

unsigned Grid::GetItemState(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return cell ? cell->state : 0;
}

bool Grid::SetItemFormat(int row, int col, unsigned format)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->format = format;
    CellChanged(row, col);
    return true;
}

// CLR_DEFAULT gives the cell back to the palette's colour.
bool Grid::SetItemBkColour(int row, int col, COLORREF colour)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->bkColour = colour;
    CellChanged(row, col);
    return true;
}

COLORREF Grid::GetItemBkColour(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return cell ? cell->bkColour : CLR_DEFAULT;
}

bool Grid::SetItemFgColour(int row, int col, COLORREF colour)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->fgColour = colour;
    CellChanged(row, col);
    return true;
}

COLORREF Grid::GetItemFgColour(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return cell ? cell->fgColour : CLR_DEFAULT;
}

// The value is not painted, so no change is announced.
bool Grid::SetItemData(int row, int col, std::intptr_t data)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->lParam = data;
    return true;
}

std::intptr_t Grid::GetItemData(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    return cell ? cell->lParam : 0;
}

// The row keeps its height; AutoSizeRow or AutoSize measures the cell with the new font.
bool Grid::SetItemFont(int row, int col, const QFont& font)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->font = font;
    CellChanged(row, col);
    return true;
}

// The height of the fixed row is also stored, because UpdateHeaders applies it again each time the
// fixed counts change. For other rows the view itself keeps the height.
bool Grid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    if (row < m_fixedRows) {
        m_fixedRowHeight = height;
        horizontalHeader()->setFixedHeight(height);
    } else {
        setRowHeight(row - m_fixedRows, height);
    }
    return true;
}

// Column 0 is the vertical header when it is fixed; otherwise grid column 3 with one fixed column
// is view column 2.
bool Grid::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_columns || width < 0)
        return false;
    if (col < m_fixedCols) {
        m_fixedColWidth = width;
        verticalHeader()->setFixedWidth(width);
    } else {
        setColumnWidth(col - m_fixedCols, width);
    }
    return true;
}

int Grid::GetRowHeight(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    // Without a stored height the fixed row reports what its header asks for. An invalid row
    // answers -1, which is no possible height.
    if (row < m_fixedRows)
        return m_fixedRowHeight > 0 ? m_fixedRowHeight : horizontalHeader()->sizeHint().height();
    return verticalHeader()->sectionSize(row - m_fixedRows);
}

int Grid::GetColumnWidth(int col) const
{
    if (col < 0 || col >= m_columns)
        return -1;
    if (col < m_fixedCols)
        return m_fixedColWidth > 0 ? m_fixedColWidth : verticalHeader()->sizeHint().width();
    return horizontalHeader()->sectionSize(col - m_fixedCols);
}

// Measures with the cell's own font when it has one, else with the grid's; a missing cell is
// measured with the grid's font too.
QSize Grid::GetTextExtent(int row, int col, const std::string& text) const
{
    GridCell* cell = GetCell(row, col);
    const QFontMetrics metrics(cell && cell->font ? *cell->font : font());
    if (text.find('\n') == std::string::npos)
        return QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
    int width = 0;
    int height = 0;
    // The widest line sets the width. Empty lines add no height, so "a\n\nbb" measures two lines
    // high and as wide as the wider of the two.
    for (const std::string& line : SplitLines(text)) {
        if (line.empty())
            continue;
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
        height += metrics.height();
    }
    return QSize(width, height);
}

QSize Grid::GetCellExtent(int row, int col) const
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return QSize();
    const int margin = static_cast<int>(cell->margin);
    if (auto* buttons = DynamicDowncast<GridBtnCell>(cell)) {
        // The controls sit 2 pixels apart and 2 pixels inside the cell across (ControlRect), which
        // loses the grid line.
        const int line = showGrid() ? 1 : 0;
        // Mirrors ControlRect so that a push button fits: one needing 46 pixels gives 2 + 46 + 2 =
        // 50, plus 1 for the grid line. The cell then shows 50 pixels, of which ControlRect gives
        // the button 46.
        int width = 2;
        int height = QFontMetrics(font()).height() + 2 * margin;
        for (const auto& control : buttons->controls) {
            int w = control.width;
            if (control.type == DFCS_BUTTONPUSH) {
                const QSize needed = PushControlSize(*this, control.caption);
                w = std::max(w, needed.width());
                height = std::max(height, needed.height() + line);
            }
            width += w + 2;
        }
        return QSize(width + line + 2 * margin, height);
    }
    QSize extent = GetTextExtent(row, col, cell->text);
    // The same offset the delegate shifts the text by: 12 + 9 + 4 = 25 pixels at level 1.
    if (auto* tree = DynamicDowncast<GridTreeCell>(cell))
        extent.rwidth() += tree->level * kTreeIndent + kTreeBox + 4;
    return QSize(extent.width() + 2 * margin, extent.height() + 2 * margin);
}

// The fixed row counts as well, so the heading fits. For a column outside the grid the width stays
// 0 and SetColumnWidth refuses it.
void Grid::AutoSizeColumn(int col)
{
    int width = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        width = std::max(width, GetCellExtent(row, col).width());
    SetColumnWidth(col, width);
}

void Grid::AutoSizeRow(int row)
{
    int height = 0;
    for (int col = 0; col < m_columns; ++col)
        height = std::max(height, GetCellExtent(row, col).height());
    SetRowHeight(row, height);
}

void Grid::AutoSize()
{
    // Each cell measured once for both its column and its row.
    std::vector<int> widths(static_cast<std::size_t>(m_columns), 0);
    for (int row = 0; row < GetRowCount(); ++row) {
        int height = 0;
        for (int col = 0; col < m_columns; ++col) {
            const QSize extent = GetCellExtent(row, col);
            height = std::max(height, extent.height());
            widths[static_cast<std::size_t>(col)] =
                std::max(widths[static_cast<std::size_t>(col)], extent.width());
        }
        SetRowHeight(row, height);
    }
    for (int col = 0; col < m_columns; ++col)
        SetColumnWidth(col, widths[static_cast<std::size_t>(col)]);
}

// Returned as a point: x is the column and y the row, (-1, -1) when no cell is current. Callers
// test x below 0.
QPoint Grid::GetFocusCellPos() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QPoint(-1, -1);
    return QPoint(current.column() + m_fixedCols, current.row() + m_fixedRows);
}

// A fixed or missing cell cannot be current, so asking for one clears the current cell.
void Grid::SetFocusCell(int row, int col)
{
    const QModelIndex index = IndexOf(row, col);
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clearCurrentIndex();
}

// The point is in the grid's own coordinates, not the viewport's. Row and column are found
// separately, so beside the last column the row can be set while col stays -1.
void Grid::HitTest(QPoint point, int& row, int& col) const
{
    row = -1;
    col = -1;
    const QRect top = horizontalHeader()->isVisible() ? horizontalHeader()->geometry() : QRect();
    const QRect left = verticalHeader()->isVisible() ? verticalHeader()->geometry() : QRect();
    const QPoint inViewport = viewport()->mapFrom(this, point);
    const int modelRow = rowAt(inViewport.y());
    const int modelCol = columnAt(inViewport.x());
    // The headers lie outside the viewport and are tested first, in grid coordinates; a point in
    // the corner where they meet gives row 0 and column 0.
    if (top.isValid() && point.y() >= top.top() && point.y() <= top.bottom())
        row = 0;
    else if (modelRow >= 0)
        row = modelRow + m_fixedRows;
    if (left.isValid() && point.x() >= left.left() && point.x() <= left.right())
        col = 0;
    else if (modelCol >= 0)
        col = modelCol + m_fixedCols;
}

// With selection off the current cell still moves, so editing and CopyText go on working on the
// focus cell.
void Grid::EnableSelection(bool enable)
{
    setSelectionMode(enable ? QAbstractItemView::ContiguousSelection : QAbstractItemView::NoSelection);
}

// For changes made directly in the cell objects, which announce nothing themselves.
void Grid::Refresh()
{
    m_model->AllChanged();
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// Does nothing when the row has no tree cell in the tree column. Folding works on the whole grid,
// since blocks can lie inside one another.
void Grid::SetRowExpanded(int row, bool expanded)
{
    auto* tree = DynamicDowncast<GridTreeCell>(GetCell(row, m_treeColumn));
    if (!tree)
        return;
    tree->expanded = expanded;
    ApplyTreeFolding();
}

void Grid::ApplyTreeFolding()
{
    // A row is hidden when a tree cell above it with a lower level is folded.
    std::vector<int> foldedLevels; // levels of the folded ancestors still open
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        auto* tree = DynamicDowncast<GridTreeCell>(GetCell(row, m_treeColumn));
        // A row without a tree cell counts as level 0. It closes the open blocks above it and
        // stays visible.
        const int level = tree ? tree->level : 0;
        // For levels 0 (folded), 1, 2, 0 the stack holds 0 while the two deeper rows are hidden;
        // the last row removes it and is shown. A folded row inside is remembered as well, so
        // opening the outer block leaves the inner one folded.
        while (!foldedLevels.empty() && foldedLevels.back() >= level)
            foldedLevels.pop_back();
        setRowHidden(row - m_fixedRows, !foldedLevels.empty());
        if (tree && !tree->expanded)
            foldedLevels.push_back(level);
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

void Grid::OnEditCell(int row, int col, QPoint, unsigned firstChar)
{
    // Leaves at once for a cell that cannot be edited and while another edit is open, so there is
    // one editor at a time.
    if (!IsCellEditable(row, col) || IsEditing())
        return;
    const QModelIndex index = IndexOf(row, col);
    setCurrentIndex(index);
    scrollTo(index);
    // Kept in members because edit() takes only an index: createEditor reads m_editChar from here.
    // The fields are cleared right after, or the next edit would start with the old character.
    m_editRow = row;
    m_editCol = col;
    m_editChar = firstChar;
    edit(index);
    m_editTyped.clear();
    m_editChar = 0;
    // The view selects an editor's whole text; the kit's editor starts with the caret at the end.
    if (QLineEdit* editor = GetInPlaceEditor()) {
        editor->deselect();
        editor->end(false);
        editor->setFocus();
    }
}

// Makes the editor that createEditor hands to the view. FinishEdit and CancelEdit close it, so
// whoever makes another kind must return a new GridInPlaceEdit with the given parent.
GridInPlaceEdit* Grid::CreateInPlaceEdit(QWidget* parent, int row, int col, const std::string& text,
                                         unsigned firstChar)
{
    return new GridInPlaceEdit(parent, row, col, text, firstChar);
}

bool Grid::IsEditing() const
{
    return GetInPlaceEditor() != nullptr;
}

QLineEdit* Grid::GetInPlaceEditor() const
{
    return m_editor.data();
}

// Takes over the text as if the user had left the cell; CancelEdit is the way to drop it.
void Grid::EndEditing()
{
    if (m_editor)
        FinishEdit(m_editor);
}

void Grid::FinishEdit(GridInPlaceEdit* editor)
{
    // One end per edit: the editor's own check, and the grid's while an end is running (a message
    // box shown by the end of edit takes the focus away from the editor once more).
    if (m_ending || editor != m_editor || !editor->TakeEndOfEdit())
        return;
    m_ending = true;
    // All that is needed from the editor is read before it is closed, since the view disposes of a
    // closed editor.
    const int row = editor->Row();
    const int col = editor->Col();
    const std::string text = editor->text().toStdString();
    CloseInPlaceEdit(editor, QAbstractItemDelegate::NoHint);
    // Runs after m_editor is cleared, so the handler may call ReopenEditor. m_ending is still set
    // then, and a loss of focus in the meantime does not end the new editor.
    OnEndEditCell(row, col, text);
    m_ending = false;
}

void Grid::CloseInPlaceEdit(GridInPlaceEdit* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The focus goes back to the grid first: hiding a focused editor would pass the focus on as Tab
    // does, and the view would move to the next cell.
    m_editor = nullptr;
    // Taking the focus sends the editor a FocusOut, which reaches FinishEdit again. With m_editor
    // already null it does nothing there.
    if (editor->hasFocus())
        setFocus();
    closeEditor(editor, hint);
}

void Grid::CancelEdit(GridInPlaceEdit* editor)
{
    if (m_ending || editor != m_editor)
        return;
    m_ending = true;
    // The cell still holds its old text, as an edit writes to it only in OnEndEditCell. Closing
    // without that call is enough to cancel.
    CloseInPlaceEdit(editor, QAbstractItemDelegate::RevertModelCache);
    m_ending = false;
}

void Grid::MoveFocusCell(int key)
{
    // The cursor actions are the view's own (protected) names, so the key is mapped here.
    const CursorAction move = key == Qt::Key_Tab       ? MoveNext
                              : key == Qt::Key_Backtab ? MovePrevious
                              : key == Qt::Key_Up      ? MoveUp
                                                       : MoveDown;
    const QModelIndex next = moveCursor(move, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

// For a handler that refuses the text of an edit. It opens only once the previous editor is
// closed, because OnEditCell does nothing during an edit.
void Grid::ReopenEditor(int row, int col)
{
    OnEditCell(row, col, QPoint(1, 1), GRID_EDIT_ENTER);
}

void Grid::OnEndEditCell(int row, int col, const std::string& text)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return;
    // Unchanged text leaves no modified mark and sends nothing. The text is stored before the
    // notification, so a handler reads the new value with GetItemText.
    if (cell->text != text) {
        cell->text = text;
        cell->state |= GVIS_MODIFIED;
        CellChanged(row, col);
        SendNotify(GVN_ENDLABELEDIT, row, col);
    }
}

// ---------------------------------------------------------------------------------------------
// Clipboard

std::string Grid::CopyText() const
{
    // -1 marks the bounds as not set yet. The copy is the rectangle around the selection: cells
    // (1, 1) and (3, 2) give rows 1 to 3 and columns 1 to 2. Without a selection the focus cell is
    // copied.
    int top = -1, left = -1, bottom = -1, right = -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        for (const QModelIndex& index : selected) {
            const int r = index.row() + m_fixedRows;
            const int c = index.column() + m_fixedCols;
            top = top < 0 ? r : std::min(top, r);
            left = left < 0 ? c : std::min(left, c);
            bottom = std::max(bottom, r);
            right = std::max(right, c);
        }
    } else {
        const QPoint focus = GetFocusCellPos();
        if (focus.x() < 0)
            return std::string();
        top = bottom = focus.y();
        left = right = focus.x();
    }
    // Tabs between cells and a line break after each row, the form PasteText reads back.
    std::string text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += '\t';
            text += GetItemText(r, c);
        }
        text += "\r\n";
    }
    return text;
}

// Writes from the focus cell to the right and down and does nothing without one. Lines and values
// beyond the last row or column are dropped; the grid does not grow.
void Grid::PasteText(const std::string& text)
{
    const QPoint focus = GetFocusCellPos();
    if (focus.x() < 0)
        return;
    std::vector<std::string> lines = SplitLines(text);
    // Copied text ends in a line break, which SplitLines turns into a last empty line; kept, it
    // would empty one more cell below the block.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = focus.y() + static_cast<int>(i);
        if (row >= GetRowCount())
            break;
        std::size_t start = 0;
        for (int col = focus.x(); col < m_columns; ++col) {
            const std::size_t tab = lines[i].find('\t', start);
            const std::string value =
                lines[i].substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            // A cell that cannot be edited is passed over, but its value is used up, so the
            // following values still land in their own columns.
            if (IsCellEditable(row, col))
                PasteCellText(row, col, value);
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
    }
}

// Stores one pasted or cut value with the mark and notification of a typed edit, so a handler sees
// no difference. True also when the text was the same; false only without a cell.
bool Grid::PasteCellText(int row, int col, const std::string& text)
{
    GridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    if (cell->text != text) {
        cell->text = text;
        cell->state |= GVIS_MODIFIED;
        CellChanged(row, col);
        SendNotify(GVN_ENDLABELEDIT, row, col);
    }
    return true;
}

void Grid::OnEditCopy()
{
    QApplication::clipboard()->setText(QString::fromStdString(CopyText()));
}

void Grid::OnEditPaste()
{
    PasteText(QApplication::clipboard()->text().toStdString());
}

void Grid::OnEditCut()
{
    OnEditCopy();
    // Only selected cells that can be edited are emptied. Without a selection the focus cell is
    // copied but keeps its text.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        const int row = index.row() + m_fixedRows;
        const int col = index.column() + m_fixedCols;
        if (IsCellEditable(row, col))
            PasteCellText(row, col, std::string());
    }
}

void Grid::OnEditSelectAll()
{
    selectAll();
}

// ---------------------------------------------------------------------------------------------
// Notifications and input

bool Grid::SendNotify(int code, int row, int col, QPoint point, int onCell)
{
    GridNotify notify;
    notify.grid = this;
    notify.id = m_controlId;
    notify.code = code;
    notify.row = row;
    notify.col = col;
    notify.point = point;
    notify.onCell = onCell;
    // The grid's own handler goes first; when it returns true the callback does not hear of the
    // event. Without a callback the answer is false.
    if (OnNotifyReflect(notify))
        return true;
    return m_notify ? m_notify(notify) : false;
}

bool Grid::OnNotifyReflect(const GridNotify&)
{
    return false;
}

void Grid::OnContextMenu(QPoint) {}

// In viewport coordinates, the same as the points ClickButtonCell takes. Fixed cells, other cell
// types and a bad index give an empty rectangle.
QRect Grid::GetCellControlRect(int row, int col, int index) const
{
    auto* buttons = DynamicDowncast<GridBtnCell>(GetCell(row, col));
    if (!buttons || index < 0 || index >= buttons->GetControlCount() || IsCellFixed(row, col))
        return QRect();
    return ControlRect(*buttons, index, visualRect(IndexOf(row, col)));
}

// The point is in viewport coordinates. True when it lies on an active control, also for a push
// button, whose state does not change here; the reaction to it belongs to the NM_CLICK handler.
bool Grid::ClickButtonCell(int row, int col, QPoint point)
{
    auto* buttons = DynamicDowncast<GridBtnCell>(GetCell(row, col));
    if (!buttons)
        return false;
    const QRect rect = visualRect(IndexOf(row, col));
    for (int i = 0; i < buttons->GetControlCount(); ++i) {
        auto& control = buttons->controls[static_cast<std::size_t>(i)];
        if (!ControlRect(*buttons, i, rect).contains(point) || (control.state & DFCS_INACTIVE))
            continue;
        // Toggles the one bit and leaves the others. In a grid that is not editable the box keeps
        // its state.
        if (control.type == DFCS_BUTTONCHECK && m_editable)
            control.state ^= DFCS_CHECKED;
        CellChanged(row, col);
        return true;
    }
    return false;
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    const QPoint focus = GetFocusCellPos();
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control) {
        switch (event->key()) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            OnEditCopy();
            return;
        case Qt::Key_V:
            OnEditPaste();
            return;
        case Qt::Key_X:
            OnEditCut();
            return;
        case Qt::Key_A:
            OnEditSelectAll();
            return;
        default:
            break;
        }
    }
    // Ctrl and Alt combinations do not start an edit; those not handled above go on to the menu
    // check and the view.
    if (focus.x() >= 0 && !control && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_F2:
            OnEditCell(focus.y(), focus.x(), QPoint(-1, -1), GRID_EDIT_KEEP);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnEditCell(focus.y(), focus.x(), QPoint(1, 1), GRID_EDIT_ENTER);
            return;
        default:
            break;
        }
        const QString typed = event->text();
        // m_editTyped is set only when the cell can be edited, as createEditor uses it and
        // OnEditCell clears it after opening the editor.
        if (!typed.isEmpty() && typed.at(0).isPrint() && IsCellEditable(focus.y(), focus.x())) {
            m_editTyped = typed;
            OnEditCell(focus.y(), focus.x(), QPoint(-1, -1), typed.at(0).unicode());
            return;
        }
    }
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
        // A screen point off the grid: the menu comes from the keyboard.
        OnContextMenu(mapToGlobal(QPoint(-1, -1)));
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    // The view handles the press first, so a handler of the notification already finds the clicked
    // cell as the focus cell.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() + m_fixedRows : -1;
    const int col = index.isValid() ? index.column() + m_fixedCols : -1;
    if (event->button() == Qt::LeftButton) {
        // The check box changes before NM_CLICK goes out, so the handler reads its new state. A
        // click beside the cells is reported with row and column -1.
        if (index.isValid())
            ClickButtonCell(row, col, event->position().toPoint());
        SendNotify(NM_CLICK, row, col);
    } else if (event->button() == Qt::RightButton) {
        SendNotify(NM_RCLICK, row, col);
    }
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    const int row = index.row() + m_fixedRows;
    const int col = index.column() + m_fixedCols;
    // In the tree column a double click folds or unfolds and starts no edit.
    if (auto* tree = DynamicDowncast<GridTreeCell>(GetCell(row, col)); tree && col == m_treeColumn) {
        SetRowExpanded(row, !tree->expanded);
        return;
    }
    SendNotify(NM_DBLCLK, row, col);
    // The cell is looked up again because the handler of the notification may have removed or
    // replaced it.
    if (GetCell(row, col) && GetCell(row, col)->IsKindOf(GridBtnCell::Class())) {
        // A double click on a check box is two clicks.
        ClickButtonCell(row, col, event->position().toPoint());
        SendNotify(NM_CLICK, row, col);
        return;
    }
    OnEditCell(row, col, event->position().toPoint(), GRID_EDIT_KEEP);
}

void Grid::contextMenuEvent(QContextMenuEvent* event)
{
    // A keyboard request passes a point just off the grid in place of the mouse position, the same
    // as the keys in keyPressEvent.
    OnContextMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                              : mapToGlobal(QPoint(-1, -1)));
}

void Grid::SetDefaultRowHeight()
{
    // A line of the grid's font, with room for a push button's frame round it. (Setting the size
    // resizes every row, those sized on purpose too: only a new size is set.)
    const int height = QFontMetrics(font()).height() + 6;
    if (verticalHeader()->defaultSectionSize() != height)
        verticalHeader()->setDefaultSectionSize(height);
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Rows follow a font set on the grid (a table sets its own as it is made).
    if (event->type() == QEvent::FontChange)
        SetDefaultRowHeight();
}

bool Grid::viewportEvent(QEvent* event)
{
    // Title tips: the whole text of a cell too narrow to show it.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        GridCell* cell = m_model->CellAt(index);
        if (m_titleTips && cell && !cell->text.empty()) {
            const int row = index.row() + m_fixedRows;
            const int col = index.column() + m_fixedCols;
            // GetCellExtent includes margins and tree indent, so it compares with the full cell:
            // an extent of 80 in a column 60 wide shows the tip.
            if (GetCellExtent(row, col).width() > visualRect(index).width()) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(cell->text), viewport(),
                                   visualRect(index));
                return true;
            }
        }
        // Tooltip events end here, so moving on to a cell that needs no tip removes the one still
        // showing.
        QToolTip::hideText();
        return true;
    }
    // A click on a tree cell's box folds or unfolds its block.
    if (event->type() == QEvent::MouseButtonPress && m_treeColumn >= 0) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = indexAt(mouse->position().toPoint());
        const int row = index.row() + m_fixedRows;
        const int col = index.column() + m_fixedCols;
        if (index.isValid() && col == m_treeColumn) {
            if (auto* tree = DynamicDowncast<GridTreeCell>(GetCell(row, col))) {
                const QRect rect = visualRect(index);
                const int boxLeft = rect.left() + tree->level * kTreeIndent + 2;
                const int x = static_cast<int>(mouse->position().x());
                // Two pixels right of the box count as well: at level 1 in a cell at left 0, x
                // from 14 to 24. Height is not tested, and returning true keeps the press from
                // selecting the cell or sending NM_CLICK.
                if (x >= boxLeft && x < boxLeft + kTreeBox + 2) {
                    SetRowExpanded(row, !tree->expanded);
                    return true;
                }
            }
        }
    }
    return QTableView::viewportEvent(event);
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = nullptr;
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        // Both the header and its viewport are watched, as either can receive the context menu
        // event.
        if (watched == h->viewport() || watched == h)
            header = h;
    }
    if (!header)
        return QTableView::eventFilter(watched, event);
    // Presses on the header become clicks on fixed cells: the horizontal header gives row 0, the
    // vertical one column 0. Past the last section the other number is -1.
    if (event->type() == QEvent::MouseButtonPress && watched == header->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int section = header->logicalIndexAt(mouse->position().toPoint());
        int row = -1;
        int col = -1;
        if (header->orientation() == Qt::Horizontal) {
            row = 0;
            col = section >= 0 ? section + m_fixedCols : -1;
        } else {
            col = 0;
            row = section >= 0 ? section + m_fixedRows : -1;
        }
        // A header takes no focus on a press, so an open edit would not end by itself; it is ended
        // before the handler runs and can read the stored text.
        if (IsEditing())
            EndEditing();
        if (mouse->button() == Qt::LeftButton)
            SendNotify(NM_CLICK, row, col);
        else if (mouse->button() == Qt::RightButton)
            SendNotify(NM_RCLICK, row, col);
        // The header goes on with the press, so a section edge still resizes its row or column.
        return false;
    }
    // Consumed after the call, so the header does not handle the same request again.
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        OnContextMenu(menu->globalPos());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace plat
