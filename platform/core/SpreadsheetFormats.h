#pragma once
// The parts the two workbook formats share: the cells of one sheet, the range a defined name spans,
// the matching of table names and the cutting of a table out of a sheet. Private to the spreadsheet
// reader.

#include "platform/core/Spreadsheet.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace plat::spreadsheet_detail {

// Row and column from 0, both ends inclusive.
struct CellRange {
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0;
    std::uint32_t firstColumn = 0;
    std::uint32_t lastColumn = 0;
};

// The non-empty cells of a sheet by (row, column).
using CellMap = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

// The table over the range (the bounding box of the cells without one); rows after the last one
// holding a cell are dropped. False when the table would span more than kMaxCells cells.
bool MakeTable(const CellMap& cells, const CellRange* range, SpreadsheetTable& table, std::string& error);

// Whether a workbook's name for a table or sheet is the asked one, in any case.
bool SameTableName(std::string_view asked, std::string_view name);
// The asked name as a worksheet name: a trailing "$" dropped.
std::string_view SheetNameOf(std::string_view asked);

// The shortest text that reads back to the value.
std::string NumberToText(double value);

// "No table named …" for the asked name.
std::string NoSuchTableText(std::string_view asked);

// The table of an .xls file from its bytes.
bool ReadXlsTable(std::string_view bytes, const std::string& tableName, SpreadsheetTable& table,
                  std::string& error);
// The table of an .xlsx file from its bytes.
bool ReadXlsxTable(std::string_view bytes, const std::string& tableName, SpreadsheetTable& table,
                   std::string& error);

} // namespace plat::spreadsheet_detail
