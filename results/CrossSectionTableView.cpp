/*
 * Fills a grid with one row for each stored row of the cross-section and spreads its columns over
 * the window. OnInitialUpdate rebuilds the whole table: it finds the arguments through GetArgs,
 * takes each body text from CellText and has LayoutColumns set the widths. OnSize repeats only
 * that last step, and only once m_built tells that the header cells to be measured are there. The
 * values flow one way, from the document's arguments to the cells.
 */
#include "results/CrossSectionTableView.h"

#include "results/GraphArgs.h"
#include "results/OutputTabView.h"

#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "process/ZorDoc.h"

#include <algorithm>
#include <vector>

namespace {

// The headers of the columns, in the order of the columns.
constexpr unsigned IDS_FIRST_HEADER = 62556;
constexpr unsigned kCentred = 5; // DT_CENTER | DT_VCENTER
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
constexpr unsigned IDS_TABLE_NOT_PRINTED = 62973;

} // namespace

CZorCrossSectionTableView::CZorCrossSectionTableView()
{
    // The table has no page of its own: the graph window of the run draws the same values.
    for (unsigned id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        OnUpdateCommandUI(id, [](plat::CmdUI& ui) { ui.Enable(false, IDS_TABLE_NOT_PRINTED); });
}

const plat::RuntimeClass* CZorCrossSectionTableView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CZorCrossSectionTableView>(
        "CZorCrossSectionTableView", 0xFFFF, CTableViewEx::Class());
    return &cls;
}

// Null in two cases: the document is no CZorDoc, or what it gives for this graph id is of another
// type. The lookup is made anew on each call and callers must test the result.
const CZorCrossSectionTableArgs* CZorCrossSectionTableView::GetArgs() const
{
    const auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    return doc ? plat::DynamicDowncast<CZorCrossSectionTableArgs>(
                     doc->GetGraphViewFactory(graphid::kCrossSectionTable))
               : nullptr;
}

std::string CZorCrossSectionTableView::CellText(const CZorCrossSectionTableArgs& args, int row, int column)
{
    // The row counts the stored rows from 0, without the table's header. Outside them the text is
    // empty.
    if (row < 0 || row >= static_cast<int>(args.m_rows.size()))
        return std::string();
    const CZorCrossSectionTableArgs::SRow& r = args.m_rows[static_cast<std::size_t>(row)];
    switch (column) {
    case 0:
        return plat::Printf("%.2f", r.depth);
    case 1:
        return plat::Printf("%.1f", r.ferrite);
    case 2:
        return plat::Printf("%.1f", r.pearlite);
    case 3:
        return plat::Printf("%.1f", r.bainite);
    case 4:
        return plat::Printf("%.1f", r.martensite);
    case 5:
        return plat::Printf("%.1f", r.austenite);
    case 6:
        // A blank keeps a property that is switched off apart from a computed 0. A hardness of
        // 243.6 shows as 244.
        return args.m_hvOn ? plat::Printf("%.0f", r.hardnessHV) : std::string();
    case 7:
        return args.m_hbOn ? plat::Printf("%.0f", r.hardnessHB) : std::string();
    case 8:
        return args.m_yieldOn ? plat::Printf("%.0f", r.yieldStrength) : std::string();
    case 9:
        return args.m_tensileOn ? plat::Printf("%.0f", r.tensileStrength) : std::string();
    default:
        return std::string();
    }
}

void CZorCrossSectionTableView::OnInitialUpdate()
{
    plat::View::OnInitialUpdate();
    // A repeated call reuses the control, so the steps below must clear old rows and set the
    // counts again.
    if (!GetTableCtrl())
        CreateTableCtrl(kTableId);
    CTableCtrlEx* table = GetTableCtrl();
    if (!table)
        return;
    table->DeleteAllItems();
    table->SetColumnCount(kColumns);
    table->SetRowCount(1);
    table->SetFixedRowCount(1);
    table->SetFixedColumnCount(0);
    for (int col = 0; col < kColumns; ++col) {
        table->SetItemText(0, col, plat::LoadString(IDS_FIRST_HEADER + static_cast<unsigned>(col)));
        table->SetItemFormat(0, col, kCentred);
    }
    table->SetFocusCell(0, 0);
    if (const CZorCrossSectionTableArgs* args = GetArgs()) {
        for (int i = 0; i < static_cast<int>(args->m_rows.size()); ++i) {
            // The header holds row 0, so stored row i = 0 lands in table row 1; the cells need the
            // returned number, not i.
            const int row = table->InsertRow(std::string());
            for (int col = 0; col < kColumns; ++col) {
                table->SetItemText(row, col, CellText(*args, i, col));
                table->SetItemFormat(row, col, kCentred);
            }
        }
    }
    // The header as high as its tallest caption.
    int header = 0;
    for (int col = 0; col < kColumns; ++col)
        header = std::max(header, table->GetCellExtent(0, col).height());
    table->SetRowHeight(0, header);
    // Set before the first layout and not cleared here: a resize that comes earlier has no header
    // cells to measure.
    m_built = true;
    LayoutColumns();
    MakeDisplayOnly(*table);
}

void CZorCrossSectionTableView::OnSize(int cx, int cy)
{
    CTableViewEx::OnSize(cx, cy);
    if (m_built)
        LayoutColumns();
}

void CZorCrossSectionTableView::LayoutColumns()
{
    CTableCtrlEx* table = GetTableCtrl();
    if (!table)
        return;
    const int client = TableClientWidth(*table);
    // Every column at least as wide as its header needs; the rest of the width shared out.
    int needed = 0;
    std::vector<int> widths(kColumns);
    for (int col = 0; col < kColumns; ++col) {
        widths[static_cast<std::size_t>(col)] = table->GetCellExtent(0, col).width();
        needed += widths[static_cast<std::size_t>(col)];
    }
    // With 1000 pixels of client width and headers needing 870, each of the 10 columns gets 13
    // more. With 800 the difference is negative and counts as 0, so the columns keep their header
    // widths and together exceed the window.
    const int extra = std::max(0, client - needed) / kColumns;
    for (int col = 0; col < kColumns; ++col)
        table->SetColumnWidth(col, widths[static_cast<std::size_t>(col)] + extra);
}
