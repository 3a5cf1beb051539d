// The spreadsheet reader on one workbook saved in both formats (tests/data/spreadsheet, README):
// tables by sheet and by defined name in any case, cells by position from the table's first column,
// numbers stored as text, formula results, and the files it refuses.

#include "platform/core/Spreadsheet.h"

#include "PlatformTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(VAROSK_TEST_DATA) + "/spreadsheet/" + name;
}

struct TableCase {
    const char* asked;
    std::size_t rows;
    const char* headerFirst; // the header's first cell
    int row;                 // a record and a cell of it
    int column;
    const char* text;
    double number;
    const char* onlyIn = nullptr; // the one fixture that holds the case
};

// The same tables whatever the format.
const TableCase kTables[] = {
    // The sheet "List": the name in another case, numbers written as text read with atof.
    {"list", 2, "Table", 0, 1, "WIRE - 5.5 mm", 0.0},
    {"LIST$", 2, "Table", 0, 4, "12.5", 12.5},
    {"List", 2, "Table", 0, 5, "1150.25", 1150.25},
    {"list", 2, "Table", 0, 6, " 1.1e3", 1100.0},
    {"list", 2, "Table", 1, 1, "Drát – 8 mm", 0.0},
    {"list", 2, "Table", 1, 2, "two", 0.0},
    {"list", 2, "Table", 1, 3, "", 0.0}, // beyond the cells of the row's end
    // The defined name "Rows" over B3:J6: its first column is column 0; an empty cell is empty.
    {"ROWS", 3, "Stand", 0, 0, "F1", 0.0},
    {"rows", 3, "Stand", 0, 1, "18000", 18000.0},
    {"rows", 3, "Stand", 1, 1, "", 0.0},
    {"rows", 3, "Stand", 1, 2, "0.625", 0.625},
    {"rows", 3, "Stand", 2, 6, "12.5", 12.5},
    // The sheet "Stands" spans A1:J6 with the note above the schedule as its header.
    {"Stands$", 5, "Pass schedule", 0, 0, "", 0.0},
    {"stands", 5, "Pass schedule", 1, 1, "Stand", 0.0},
    {"stands", 5, "Pass schedule", 2, 2, "18000", 18000.0},
    // Formulas read as their stored results.
    {"Formulas", 2, "Result", 0, 0, "6", 6.0},
    // LibreOffice keeps the text result of a formula only in the .xlsx file.
    {"formulas", 2, "Result", 1, 0, "ab", 0.0, "tables.xlsx"},
};

class SpreadsheetTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SpreadsheetTableTest, ReadsTablesBySheetAndByDefinedName)
{
    for (const TableCase& c : kTables) {
        if (c.onlyIn && std::string(c.onlyIn) != GetParam())
            continue;
        SCOPED_TRACE(std::string(GetParam()) + " " + c.asked + " row " + std::to_string(c.row) + " column " +
                     std::to_string(c.column));
        plat::SpreadsheetTable table;
        std::string error;
        ASSERT_TRUE(plat::ReadSpreadsheetTable(Fixture(GetParam()), c.asked, table, error)) << error;
        EXPECT_EQ(c.rows, table.rows.size());
        EXPECT_EQ(c.headerFirst, table.header.GetText(0));
        ASSERT_LT(static_cast<std::size_t>(c.row), table.rows.size());
        EXPECT_EQ(c.text, table.rows[static_cast<std::size_t>(c.row)].GetText(c.column));
        EXPECT_DOUBLE_EQ(c.number, table.rows[static_cast<std::size_t>(c.row)].GetDouble(c.column));
    }
}

TEST_P(SpreadsheetTableTest, ShapeTypesReadAsIntegers)
{
    plat::SpreadsheetTable table;
    std::string error;
    ASSERT_TRUE(plat::ReadSpreadsheetTable(Fixture(GetParam()), "Rows", table, error)) << error;
    ASSERT_EQ(3u, table.rows.size());
    EXPECT_EQ(1, table.rows[0].GetInt(3));
    EXPECT_EQ(2, table.rows[2].GetInt(3));
}

// Files that are no workbook, a table that is not there, and workbooks cut short: each refused
// with a text, the table left empty.
TEST_P(SpreadsheetTableTest, RefusesWithAText)
{
    QTemporaryDir folder;
    const std::string bytes = ReadFileBytes(Fixture(GetParam()));
    const std::string cut = folder.filePath("cut").toStdString();
    WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
    const std::string text = folder.filePath("text").toStdString();
    WriteFileBytes(text, "Table;Technology\n");
    struct Case {
        std::string path;
        const char* asked;
        const char* errorPart;
    };
    const Case cases[] = {
        {Fixture(GetParam()), "Missing", "no table named \"Missing\""},
        {Fixture(GetParam()), "Rows$", "no table named \"Rows$\""}, // a name is no sheet
        {cut, "list", "damaged"},
        {text, "list", "not an Excel workbook"},
        {folder.filePath("none.xls").toStdString(), "list", "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.asked);
        plat::SpreadsheetTable table;
        table.rows.resize(2);
        std::string error;
        EXPECT_FALSE(plat::ReadSpreadsheetTable(c.path, c.asked, table, error));
        EXPECT_NE(std::string::npos, error.find(c.errorPart)) << error;
        EXPECT_TRUE(table.rows.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetTableTest, ::testing::Values("tables.xls", "tables.xlsx"));

} // namespace
