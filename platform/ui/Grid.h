#pragma once
// The grid kit: a table of cells addressed by (row, column) with fixed header rows and columns,
// typed cell classes chosen by run-time class (text, button and tree cells), in-place editing with a
// virtual end of edit that may refuse, and notifications to the owner. The system's tables (the
// typed-value and program tables, the result tables) derive from Grid.
//
// Positions are the kit's: row 0 is the fixed header row and column 0 the fixed column when the
// table has them. Fixed cells are ordinary cells; the header views show them.

#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"
#include "platform/ui/CommandTarget.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QStyledItemDelegate;

namespace plat {

class Grid;
class GridModel;

// Mask bits of a GridItem: which fields SetItem and GetItem exchange.
constexpr unsigned GVIF_TEXT = 0x01;
constexpr unsigned GVIF_IMAGE = 0x02;
constexpr unsigned GVIF_PARAM = 0x04;
constexpr unsigned GVIF_STATE = 0x08;
constexpr unsigned GVIF_BKCLR = 0x10;
constexpr unsigned GVIF_FGCLR = 0x20;
constexpr unsigned GVIF_FORMAT = 0x40;
constexpr unsigned GVIF_FONT = 0x80;
constexpr unsigned GVIF_MARGIN = 0x100;

// Cell states.
constexpr unsigned GVIS_FOCUSED = 0x01;
constexpr unsigned GVIS_SELECTED = 0x02;
constexpr unsigned GVIS_READONLY = 0x08;
constexpr unsigned GVIS_FIXED = 0x10;
constexpr unsigned GVIS_MODIFIED = 0x80;

// Text formats of a cell (the DrawText flags).
constexpr unsigned DT_LEFT = 0x00;
constexpr unsigned DT_CENTER = 0x01;
constexpr unsigned DT_RIGHT = 0x02;
constexpr unsigned DT_VCENTER = 0x04;
constexpr unsigned DT_BOTTOM = 0x08;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;

// Draw states of a button cell's control.
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
constexpr unsigned DFCS_INACTIVE = 0x0100;
constexpr unsigned DFCS_PUSHED = 0x0200;
constexpr unsigned DFCS_CHECKED = 0x0400;

// The colour value that means "the grid's default".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Notification codes the owner receives.
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int GVN_BEGINLABELEDIT = -105;
constexpr int GVN_ENDLABELEDIT = -106;

// The first character that opens an editor as Enter does: old text, caret at its end.
constexpr unsigned GRID_EDIT_ENTER = 13;
// Opened by F2 or a double click: old text, caret at its end.
constexpr unsigned GRID_EDIT_KEEP = 0;

// One cell's fields as the owner sets and reads them.
struct GridItem {
    int row = 0;
    int col = 0;
    unsigned mask = 0;
    unsigned state = 0;
    unsigned format = 0;
    int image = -1;
    COLORREF bkColour = CLR_DEFAULT;
    COLORREF fgColour = CLR_DEFAULT;
    std::intptr_t lParam = 0;
    std::optional<QFont> font;
    unsigned margin = 0;
    std::string text;
};

// A notification from a grid to its owner: the code, the cell, and for the context menu the
// screen point and whether it is on a cell. Codes other than the kit's belong to derived tables.
struct GridNotify {
    Grid* grid = nullptr;
    unsigned id = 0;
    int code = 0;
    int row = -1;
    int col = -1;
    QPoint point;
    int onCell = 0;
};

// A plain text cell.
class GridCell : public Object {
public:
    GridCell() = default;
    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Back to an empty cell with the default colours; derived cells clear their own data too.
    virtual void Reset();

    std::string text;
    unsigned state = 0;
    unsigned format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    int image = -1;
    COLORREF bkColour = CLR_DEFAULT;
    COLORREF fgColour = CLR_DEFAULT;
    std::intptr_t lParam = 0;
    std::optional<QFont> font;
    unsigned margin = 3;
};

// A cell of check boxes and push buttons side by side. A click toggles a check box (the kit's
// DFCS_CHECKED) and then notifies the owner; an inactive control (0x100) is drawn greyed and
// ignores clicks.
class GridBtnCell : public GridCell {
public:
    struct Control {
        unsigned type = DFCS_BUTTONCHECK; // DFCS_BUTTONCHECK or DFCS_BUTTONPUSH
        unsigned state = 0;
        int width = 15;
        std::string caption;
    };

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Reset() override;

    void SetupBtns(int index, unsigned type, unsigned state, int width, const std::string& caption);
    int GetControlCount() const { return static_cast<int>(controls.size()); }
    unsigned GetDrawCtlState(int index) const;
    void SetDrawCtlState(int index, unsigned state);

    std::vector<Control> controls;
};

// A cell of the tree column: its level, and whether the block of deeper rows below it is shown.
class GridTreeCell : public GridCell {
public:
    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Reset() override;

    int level = 0;
    bool expanded = true;
};

// The in-place editor of a text cell, made for one edit. A typed first character replaces the text;
// Enter, F2 and a double click keep it with the caret at its end. Enter, Tab and a loss of focus end
// the edit, Escape cancels it.
class GridInPlaceEdit : public QLineEdit {
public:
    GridInPlaceEdit(QWidget* parent, int row, int col, const std::string& text, unsigned firstChar,
                    const QString& typed = QString());
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    // Asked when the edit is to end (Enter, Tab, loss of focus): true when it ends now. The kit's
    // editor ends at each request; the grid ends an edit only once in any case.
    virtual bool TakeEndOfEdit() { return true; }

private:
    int m_row;
    int m_col;
};

class Grid : public QTableView, public Object, public CommandTarget {
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The control id sent with the notifications; the owner's handler of notifications (true:
    // handled). The grid's own OnNotifyReflect sees each notification first.
    void SetControlId(unsigned id) { m_controlId = id; }
    unsigned GetControlId() const { return m_controlId; }
    using NotifyHandler = std::function<bool(const GridNotify&)>;
    void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }

    // Size. Fixed rows and columns (at most one of each is shown, by the header views).
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int cols);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_columns; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    // Appends a row (row -1) or inserts one before the row; the new row's index or -1.
    int InsertRow(const std::string& heading, int row = -1);
    bool DeleteRow(int row);
    void DeleteNonFixedRows();
    void DeleteAllItems();

    bool IsValid(int row, int col) const;
    bool IsCellFixed(int row, int col) const;
    bool IsCellEditable(int row, int col) const;
    GridCell* GetCell(int row, int col) const;

    // The class of new cells, and the class of one cell (its text, colours and data are kept).
    void SetDefaultCellType(const RuntimeClass* cls);
    const RuntimeClass* GetDefaultCellType() const { return m_defaultCellType; }
    bool SetCellType(int row, int col, const RuntimeClass* cls);

    // Cell fields by mask; false for a position without a cell.
    virtual bool SetItem(const GridItem& item);
    virtual bool GetItem(GridItem& item) const;
    bool SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col) const;
    bool SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, unsigned format);
    bool SetItemBkColour(int row, int col, COLORREF colour);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF colour);
    COLORREF GetItemFgColour(int row, int col) const;
    bool SetItemData(int row, int col, std::intptr_t data);
    std::intptr_t GetItemData(int row, int col) const;
    bool SetItemFont(int row, int col, const QFont& font);
    COLORREF GetGridBkColour() const { return m_gridBkColour; }

    // Geometry in pixels.
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    // The extent of the text with the cell's font (or the grid's), lines split at line feeds.
    QSize GetTextExtent(int row, int col, const std::string& text) const;
    // The kit's cell extent: the text extent plus twice the margin (a button cell: its controls).
    virtual QSize GetCellExtent(int row, int col) const;
    // The rectangle control `index` of a button cell takes in the viewport, as it is drawn and
    // clicked; empty for a fixed cell or a control the cell does not have.
    QRect GetCellControlRect(int row, int col, int index) const;
    void AutoSizeColumn(int col);
    void AutoSizeRow(int row);
    void AutoSize();

    // The focus cell, or (-1, -1).
    QPoint GetFocusCellPos() const; // x column, y row
    void SetFocusCell(int row, int col);
    // The cell under a point of the widget (header views included); (-1, -1) off the cells.
    void HitTest(QPoint point, int& row, int& col) const;

    void EnableTitleTips(bool enable) { m_titleTips = enable; }
    void EnableSelection(bool enable);
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    // Redraws the whole grid.
    void Refresh();

    // Tree column: the column whose GridTreeCell cells fold the rows below them that have a deeper
    // level; -1 for none.
    void SetTreeColumn(int col) { m_treeColumn = col; }
    int GetTreeColumn() const { return m_treeColumn; }
    void SetRowExpanded(int row, bool expanded);

    // Editing. OnEditCell opens the editor of an editable cell (first character: a typed character
    // replaces the text, GRID_EDIT_ENTER or GRID_EDIT_KEEP keep it with the caret at its end).
    virtual void OnEditCell(int row, int col, QPoint point, unsigned firstChar);
    // The end of an edit with the edited text; the kit stores a changed text, marks the cell
    // modified and notifies the owner (-106). Derived tables check the text first and may refuse.
    virtual void OnEndEditCell(int row, int col, const std::string& text);
    // The editor of a cell; derived tables make their own.
    virtual GridInPlaceEdit* CreateInPlaceEdit(QWidget* parent, int row, int col, const std::string& text,
                                               unsigned firstChar);
    // Ends the edit in progress, as a loss of focus does.
    void EndEditing();
    bool IsEditing() const;
    QLineEdit* GetInPlaceEditor() const;
    // Reopens the editor as Enter does, once control is back in the event loop (after a refusal).
    void ReopenEditor(int row, int col);

    // Clipboard: the selected cells (or the focus cell) as rows of tab-separated texts, and texts
    // pasted from the focus cell on (read-only cells and cells outside the grid are skipped).
    std::string CopyText() const;
    void PasteText(const std::string& text);
    void OnEditCopy();
    void OnEditPaste();
    void OnEditCut();
    void OnEditSelectAll();
    // A pasted text for one cell; the kit stores it. Typed tables refuse texts they cannot hold.
    virtual bool PasteCellText(int row, int col, const std::string& text);

    // Room for every column and for the rows up to a screenful, so a dialog opens showing its table.
    QSize sizeHint() const override;

    // Sends a notification to the grid's own handler, then to the owner.
    bool SendNotify(int code, int row, int col, QPoint point = QPoint(), int onCell = 0);

    // Model positions of kit positions and back.
    QModelIndex IndexOf(int row, int col) const;

protected:
    // The grid's own look at its notifications (the kit reflects them to the control): true when
    // the owner must not see it.
    virtual bool OnNotifyReflect(const GridNotify& notify);
    // The context menu (menu key, Shift+F10 or right click) at a screen point.
    virtual void OnContextMenu(QPoint screenPoint);
    // A changed cell or layout: tells the views.
    void CellChanged(int row, int col);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridModel;
    friend class GridDelegate;
    std::unique_ptr<GridCell> NewCell(const RuntimeClass* cls) const;
    void UpdateHeaders();
    void SetDefaultRowHeight();
    void UpdateSpans();
    void ApplyTreeFolding();
    void HeaderClicked(Qt::Orientation orientation, int section, bool right, QPoint globalPos);
    bool ClickButtonCell(int row, int col, QPoint point);
    void FinishEdit(GridInPlaceEdit* editor);
    void CancelEdit(GridInPlaceEdit* editor);
    // Moves the focus cell as Tab, Backtab, Up or Down (the Qt key) does.
    void MoveFocusCell(int key);
    void CloseInPlaceEdit(GridInPlaceEdit* editor, QAbstractItemDelegate::EndEditHint hint);

    GridModel* m_model = nullptr;
    QStyledItemDelegate* m_delegate = nullptr;
    std::vector<std::vector<std::unique_ptr<GridCell>>> m_cells;
    int m_columns = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    const RuntimeClass* m_defaultCellType = nullptr;
    unsigned m_controlId = 0;
    NotifyHandler m_notify;
    bool m_titleTips = true;
    bool m_editable = true;
    int m_treeColumn = -1;
    COLORREF m_gridBkColour;
    // The edit being opened: its cell and first character, read by the delegate.
    int m_editRow = -1;
    int m_editCol = -1;
    unsigned m_editChar = 0;
    QString m_editTyped;
    QPointer<GridInPlaceEdit> m_editor;
    bool m_ending = false;
    int m_fixedRowHeight = 0;
    int m_fixedColWidth = 0;
};

} // namespace plat
