/*
 * Reads a whole workbook file into memory, picks the reader by the file's first bytes and cuts the
 * asked table out of a sheet's cells. ReadSpreadsheetTable is the way in and hands a view of the
 * bytes to the reader for the format. The helpers at the end serve such a reader: they match
 * names, write numbers as text and, in MakeTable, turn sparse cells into a header and rows of
 * equal length. On failure the table is left empty and error holds the text for the user.
 */
#include "platform/core/Spreadsheet.h"

#include "platform/core/NumberText.h"
#include "platform/core/SpreadsheetFormats.h"
#include "platform/core/TextFit.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <fstream>

namespace plat {

namespace {

const std::string kEmpty;

// The whole file, or false when it cannot be read or is larger than the limit.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "The file " + IsolatedIfDirectional(path) + " cannot be opened.";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    // The last block usually comes up short and sets the fail state, so the byte count has to be
    // asked too: 100000 bytes arrive as 65536 and then 34464.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(file.gcount()) > spreadsheet_limits::kMaxFileBytes) {
            error = "The file " + IsolatedIfDirectional(path) + " is too large for a workbook.";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        error = "The file " + IsolatedIfDirectional(path) + " cannot be read.";
        return false;
    }
    return true;
}

} // namespace

const std::string& SpreadsheetRow::GetText(int column) const
{
    if (column < 0 || column >= GetCount())
        return kEmpty;
    return m_cells[static_cast<std::size_t>(column)];
}

double SpreadsheetRow::GetDouble(int column) const
{
    return TextToDouble(GetText(column));
}

int SpreadsheetRow::GetInt(int column) const
{
    return TextToInt(GetText(column));
}

bool ReadSpreadsheetTable(const std::string& path, const std::string& tableName, SpreadsheetTable& table,
                          std::string& error)
{
    table = SpreadsheetTable();
    error.clear();
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    static constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    static constexpr std::string_view kZipSignature("PK\x03\x04", 4);
    const std::string_view view(bytes);
    bool read = false;
    // substr on a file shorter than the signature gives what there is, so the comparison fails
    // without reading past the end.
    if (view.substr(0, kCompoundSignature.size()) == kCompoundSignature) {
        read = spreadsheet_detail::ReadXlsTable(view, tableName, table, error);
    } else if (view.substr(0, kZipSignature.size()) == kZipSignature) {
        read = spreadsheet_detail::ReadXlsxTable(view, tableName, table, error);
    } else {
        error = "The file " + IsolatedIfDirectional(path) + " is not an Excel workbook.";
    }
    if (!read)
        table = SpreadsheetTable();
    return read;
}

namespace spreadsheet_detail {

bool MakeTable(const CellMap& cells, const CellRange* range, SpreadsheetTable& table, std::string& error)
{
    table = SpreadsheetTable();
    CellRange box;
    bool any = false;
    for (const auto& [position, text] : cells) {
        const auto [row, column] = position;
        if (range && (row < range->firstRow || row > range->lastRow || column < range->firstColumn ||
                      column > range->lastColumn))
            continue;
        if (!any) {
            box = {row, row, column, column};
            any = true;
        }
        box.firstRow = std::min(box.firstRow, row);
        box.lastRow = std::max(box.lastRow, row);
        box.firstColumn = std::min(box.firstColumn, column);
        box.lastColumn = std::max(box.lastColumn, column);
    }
    // No cell in reach is not an error: the table then has no header cells and no rows.
    if (!any)
        return true;
    // A name keeps its own first row and columns; only the rows after its last cell are dropped
    // (a name over whole columns spans a million rows).
    if (range) {
        // A name over rows 2 to 65535 and columns 1 to 5 whose last cells lie in row 9 and column
        // 3 gives rows 2 to 9 and columns 1 to 3.
        box.firstRow = range->firstRow;
        box.firstColumn = range->firstColumn;
        box.lastColumn = std::min(range->lastColumn, box.lastColumn);
    }
    // Counted in 64 bits, as the span of a full 32-bit range plus one would wrap, and checked
    // before the rows are allocated.
    const std::uint64_t rowCount = std::uint64_t{box.lastRow} - box.firstRow + 1;
    const std::uint64_t columnCount = std::uint64_t{box.lastColumn} - box.firstColumn + 1;
    if (rowCount * columnCount > spreadsheet_limits::kMaxCells) {
        error = "The table is too large.";
        return false;
    }
    std::vector<std::vector<std::string>> rows(rowCount, std::vector<std::string>(columnCount));
    // The map is ordered by row and then column, so the walk starts at the first row of the box
    // and stops after its last.
    for (auto it = cells.lower_bound({box.firstRow, 0}); it != cells.end() && it->first.first <= box.lastRow;
         ++it) {
        const auto [row, column] = it->first;
        if (column < box.firstColumn || column > box.lastColumn)
            continue;
        rows[row - box.firstRow][column - box.firstColumn] = it->second;
    }
    // There is at least one row here, so front is valid; sheet row firstRow + i becomes record i -
    // 1.
    table.header = SpreadsheetRow(std::move(rows.front()));
    table.rows.reserve(rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i)
        table.rows.emplace_back(std::move(rows[i]));
    return true;
}

bool SameTableName(std::string_view asked, std::string_view name)
{
    // Compared as Unicode, so letters beyond ASCII match in either case too.
    return QString::fromUtf8(asked.data(), static_cast<qsizetype>(asked.size()))
               .compare(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                        Qt::CaseInsensitive) == 0;
}

std::string_view SheetNameOf(std::string_view asked)
{
    if (!asked.empty() && asked.back() == '$')
        asked.remove_suffix(1);
    return asked;
}

std::string NumberToText(double value)
{
    // Enough for the shortest form of any double. to_chars ignores the locale, so the decimal sign
    // is a dot: 2.50 gives 2.5.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NoSuchTableText(std::string_view asked)
{
    return "The workbook holds no table named \"" + std::string(asked) + "\".";
}

} // namespace spreadsheet_detail

} // namespace plat
