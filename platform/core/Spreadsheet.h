#pragma once
// Tables of spreadsheet workbooks, read without a database driver: a table is a defined name of
// the workbook or, when no name matches, a worksheet (a trailing "$" of the asked name is
// ignored); both are matched in any case. The first row of the table is its header; the other rows
// are its records, their cells read by column position as text. The content picks the format: a
// compound file is an Excel 97-2003 workbook (.xls), a zip archive an Office Open XML workbook
// (.xlsx). Every size read from the file is bounded before it is used.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One record of a table: its cells by column position from the table's first column, as text
// (numbers as the shortest text that reads back to the same value, empty cells empty).
class SpreadsheetRow {
public:
    SpreadsheetRow() = default;
    explicit SpreadsheetRow(std::vector<std::string> cells) : m_cells(std::move(cells)) {}

    int GetCount() const { return static_cast<int>(m_cells.size()); }
    // The cell's text; empty beyond the row.
    const std::string& GetText(int column) const;
    // The cell read with the atof / atoi rules (TextToDouble, TextToInt): text that is not a
    // number gives 0.
    double GetDouble(int column) const;
    int GetInt(int column) const;

private:
    std::vector<std::string> m_cells;
};

struct SpreadsheetTable {
    SpreadsheetRow header;
    std::vector<SpreadsheetRow> rows;
};

// Limits of what a workbook may hold; a file beyond them is refused with an error text.
namespace spreadsheet_limits {
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr std::size_t kMaxPartBytes = 64u << 20; // an uncompressed zip entry, a stream
inline constexpr std::size_t kMaxZipEntries = 4096;
inline constexpr std::size_t kMaxRecords = 1u << 20; // records of the workbook globals
inline constexpr std::size_t kMaxCells = 1u << 20;   // cells a table may span
inline constexpr std::size_t kMaxSharedStrings = 1u << 20;
} // namespace spreadsheet_limits

// Reads the table of the workbook at the path. False with a text for the user when the file cannot
// be read, is no workbook, is damaged or too large, or holds no such table.
bool ReadSpreadsheetTable(const std::string& path, const std::string& tableName, SpreadsheetTable& table,
                          std::string& error);

} // namespace plat
