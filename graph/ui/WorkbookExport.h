#pragma once
// "Export to Excel...": the graph panels of a window rebuilt in a workbook (.xlsx, written with
// libxlsxwriter) in a file the user names, then opened in the desktop's spreadsheet program. Per
// panel a data sheet ("Data", or "Data A", "Data B", ..., "Data AA", ... for several panels) with a
// column pair per visible graph, headed by the X-axis title and the graph's name, and chart sheets
// ("Charts 1", ... or "Charts A1", ...) with the graphs as series, their colours, dashes, widths and
// marks, axis titles with units, ranges, steps, log scales, grid lines, chart title and legend.
//
// What libxlsxwriter cannot express changes the layout: a chart has one chart type and no
// secondary axis group, so every subset gets a chart sheet of its own (numbered on) set up as the
// first of a pair would be; scatter series stand for the scatter types with their line and mark
// settings; a column graph gets a series only on a chart whose graphs are all columns.

#include <functional>
#include <string>
#include <vector>

class C2DGraphSet;
class C2DGraphSubSet;
class C2DLabel;
class CLabelManager;

// The next column name: "Z" gives "AA", "AZ" gives "BA", "ZZ" stays "ZZ".
std::string NextColumnName(const std::string& name);
// The subsets of the top or bottom area: the left position, the right position, then the others
// in set order.
std::vector<C2DGraphSubSet*> GetAreaSubSets(const C2DGraphSet& set, bool top);
// Excel's values of the mapping: border weight for a pen width, line style of a graph's style,
// line style of a grid pen style, marker style of a mark type.
int ExcelWeight(int penWidth);
int ExcelGraphLineStyle(const C2DGraphSet& set, const class CLineStyle* style);
int ExcelGridLineStyle(int penStyle);
int ExcelMarkerStyle(int markType);

// The sheet-name suffix of the panel after the one with this suffix: "A" .. "Z", then "AA", "AB", ...
// so that every panel's sheets keep names of their own.
std::string NextSheetSuffix(const std::string& suffix);

// Writes the workbook of all graph panels of the manager; returns an empty string on success, else
// the error text of libxlsxwriter.
std::string WriteGraphWorkbook(CLabelManager& manager, const std::string& path);

// Opens a written workbook in the spreadsheet program; tests record instead. Returns the previous.
using SpreadsheetOpener = std::function<bool(const std::string& path)>;
SpreadsheetOpener SetSpreadsheetOpener(SpreadsheetOpener opener);
// The whole command: the user names the workbook's file (Save-as, "*.xlsx"), the workbook replaces
// it when complete and opens in the desktop's spreadsheet program. Where no program opens it, a
// message says where the file is; the file is kept either way. A file that cannot be written gives
// "File ... couldn't be created." and leaves an older file of that name alone. Returns the path of
// the written workbook, empty on Cancel or failure.
std::string ExportPanelsToWorkbook(CLabelManager& manager);
