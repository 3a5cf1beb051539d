#pragma once
// The program table that device, technology and material dialogs put into their layouts: a
// typed-value table whose real cells may have ranges open or closed at each end or no upper bound,
// with their own range messages; read-only and editable cells, rows and columns, row colours,
// enabling the whole table, sizing rows and columns to their texts, and a context-menu notification
// (code 107) to the owner with forwarding of the context menu's commands; drop-down cells whose
// edit is a choice among their options.

#include "dialogs/TableCtrlEx.h"
#include "platform/ui/CommandTables.h"

#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The notification code of a program table's context menu.
constexpr int ZTN_CONTEXTMENU = 107;

// A cell of a program table: a typed cell with the range closures of a real value and its messages.
class CZorTableCellEx : public plat::GridCell, public TypedValueCell {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Clears the descriptor; the range flags and messages stay.
    void Reset() override;

    bool noUpperBound = false;
    bool closedRange = false;
    bool lowerBoundClosed = false;
    bool upperBoundClosed = false;
    // printf formats: the open-ended message gets the lower bound text, the range message both.
    std::string openEndedMessage;
    std::string rangeMessage;
};

// A drop-down cell: its edit is a list of its options, and the chosen one ends the edit as a typed
// text does (the owner's end-of-edit notification when it differs from the cell's text).
class CZorComboCellEx : public CZorTableCellEx {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Clears the options as well.
    void Reset() override;

    std::vector<std::string> options;
};

class QComboBox;

class CZorTableEx : public CTableCtrlEx {
public:
    explicit CZorTableEx(QWidget* parent = nullptr);
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Cell states and colours (kit positions; fixed cells are header cells).
    void SetCellReadOnly(int row, int col, bool grey = true);
    void SetCellEditable(int row, int col, bool keepState = false);
    int SetColumnReadOnly(int col, bool grey = true);
    void SetRowReadOnly(int row, bool grey = true);
    void SetRowEditable(int row, bool keepState = false);
    // Colours the row's cells from the first column to the last (-1: the last column), skipping
    // fixed, button and tree cells; repaints.
    void SetRowBackColour(int row, COLORREF colour, int firstCol = 0, int lastCol = -1);
    COLORREF GetRowBackColour(int row, bool anyCell = false) const;
    void ResetCellBackColours();
    void SetButtonCellInactive(int row, int col, bool inactive);
    void EnableTable(bool enable);
    bool IsTableEnabled() const { return m_enabled; }

    // Range closures of a real cell; null when the position has no program cell.
    CZorTableCellEx* SetCellClosedRange(int row, int col, bool lowerClosed, bool upperClosed);
    CZorTableCellEx* SetCellNoUpperBound(int row, int col, bool flag);

    // Makes the cell a drop-down cell with the options, showing option `selected` (none when out of
    // range); null when the position has no cell.
    CZorComboCellEx* SetComboCell(int row, int col, const std::vector<std::string>& options, int selected);
    // The open list of a drop-down cell's edit; null when none is open.
    QComboBox* GetInPlaceCombo() const;
    // A drop-down cell opens its list; other cells their typed editor.
    void OnEditCell(int row, int col, QPoint point, unsigned firstChar) override;
    // A drop-down cell takes only one of its options.
    bool PasteCellText(int row, int col, const std::string& text) override;

    // Sizing to the texts (plus 12 pixels) and to the controls of button cells, never below the
    // minimum.
    void AutoSizeRow(int row, int minHeight);
    void AutoSizeColumn(int col, int minWidth);
    void AutoSizeRows(int firstRow = 0, int lastRow = -1);
    // The extent of a text with the cell's font: the widest line and the sum of the line heights,
    // empty lines ignored.
    QSize MeasureText(int row, int col, const std::string& text) const;

    // The context menu the owner shows: its command ids are forwarded to the owner when they reach
    // the table (every item of the popup and of its first-level submenus).
    bool SetContextMenu(const plat::MenuItem* menu);
    const std::vector<unsigned>& GetContextCommandIds() const { return m_contextIds; }
    // The focus cell; false (outputs untouched) when there is none.
    bool GetContextCell(int& row, int& col) const;
    // A command of the table: a context command is forwarded to the owner (code = the command, row
    // and column the context row and column) and counts as handled; others are not handled.
    using plat::CommandTarget::OnCommand;
    virtual bool OnCommand(unsigned wParam, std::intptr_t lParam);

    // Shows a popup at the screen point with the given items greyed; the chosen command or 0.
    using PopupMenuSeam = std::function<unsigned(const plat::MenuItem& popup,
                                                 const std::map<unsigned, bool>& enabled, QPoint at)>;
    // Test seam: while set, popups are not shown and the function answers the choice.
    static PopupMenuSeam SetPopupMenuSeam(PopupMenuSeam seam);
    unsigned TrackPopupMenu(const plat::MenuItem& popup, const std::map<unsigned, bool>& enabled, QPoint at);

protected:
    TypedValueCell* TypedCell(int row, int col) const override;
    std::string CheckRealRange(int row, int col, SCellValueInfo& info, double value) override;
    void OnContextMenu(QPoint screenPoint) override;

private:
    // The extent AutoSizeRow and AutoSizeColumn fit a cell to: its text plus 12 pixels, or what the
    // controls of a button cell need.
    QSize FittingExtent(int row, int col) const;
    // The extent AutoSizeRows raises a row to: lines and margins of a text, 0 for an empty one.
    QSize SizingExtent(int row, int col) const;

    void CloseInPlaceCombo();

    QPointer<QComboBox> m_combo;
    const plat::MenuItem* m_contextMenu = nullptr;
    std::vector<unsigned> m_contextIds;
    int m_contextRow = -1;
    int m_contextCol = -1;
    bool m_enabled = true;
};

// A bound of a range message: "%.3f" without trailing zeros and separator for 0 and for
// 0.0001 < |x| < 100000, "%e" otherwise; in the display locale.
std::string FormatRangeBound(double value);
