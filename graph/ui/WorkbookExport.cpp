#include "graph/ui/WorkbookExport.h"

#include "graph/Axis.h"
#include "graph/ColumnChart.h"
#include "graph/Function.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/PolygonChart.h"
#include "graph/ui/ExchangeDialogs.h"
#include "graph/ui/GraphExchange.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/DeviceContext.h"
#include "platform/files/FileError.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/store/Xml.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ResourceText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace {

constexpr int kFunctionSamples = 250;
// The width of a sheet's columns until they are set, in characters.
constexpr double kDefaultColumnWidth = 8.43;
constexpr unsigned IDS_WORKBOOK_FILTER = 40159;
constexpr unsigned IDS_WORKBOOK_NOT_OPENED = 40160;
constexpr unsigned IDS_SCRATCH_FOLDER_UNUSABLE = 63022;

SpreadsheetOpener& Opener()
{
    static SpreadsheetOpener opener = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    return opener;
}

lxw_color_t ToLxwColor(COLORREF c)
{
    const lxw_color_t rgb = (static_cast<lxw_color_t>(GetRValue(c)) << 16) |
                            (static_cast<lxw_color_t>(GetGValue(c)) << 8) | GetBValue(c);
    // The library reads 0 as "no colour set": black has a value of its own.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

uint8_t LxwDash(int excelLineStyle)
{
    switch (excelLineStyle) {
    case -4118:
        return LXW_CHART_LINE_DASH_ROUND_DOT;
    case -4115:
        return LXW_CHART_LINE_DASH_DASH;
    case 4:
        return LXW_CHART_LINE_DASH_DASH_DOT;
    case 5:
        return LXW_CHART_LINE_DASH_SYSTEM_DASH_DOT_DOT;
    default:
        return LXW_CHART_LINE_DASH_SOLID;
    }
}

float LxwWidth(int excelWeight)
{
    return excelWeight == 2 ? 0.75f : excelWeight == -4138 ? 1.5f : 2.25f;
}

uint8_t LxwMarker(int excelMarker)
{
    switch (excelMarker) {
    case -4142:
        return LXW_CHART_MARKER_NONE;
    case 8:
        return LXW_CHART_MARKER_CIRCLE;
    case 3:
        return LXW_CHART_MARKER_TRIANGLE;
    case 2:
        return LXW_CHART_MARKER_DIAMOND;
    case 5:
        return LXW_CHART_MARKER_STAR;
    default:
        return LXW_CHART_MARKER_SQUARE;
    }
}

// The window's hatches in the workbook's preset patterns, in the order of the graph set's pattern
// brushes; the last brush is solid ink.
constexpr std::array<uint8_t, 21> kLxwPatterns = {
    LXW_CHART_PATTERN_LIGHT_HORIZONTAL,
    LXW_CHART_PATTERN_LIGHT_VERTICAL,
    LXW_CHART_PATTERN_LIGHT_UPWARD_DIAGONAL,
    LXW_CHART_PATTERN_LIGHT_DOWNWARD_DIAGONAL,
    LXW_CHART_PATTERN_LARGE_GRID,
    LXW_CHART_PATTERN_OUTLINED_DIAMOND,
    LXW_CHART_PATTERN_PERCENT_5,
    LXW_CHART_PATTERN_PERCENT_10,
    LXW_CHART_PATTERN_PERCENT_25,
    LXW_CHART_PATTERN_PERCENT_50,
    LXW_CHART_PATTERN_PERCENT_75,
    LXW_CHART_PATTERN_NARROW_HORIZONTAL,
    LXW_CHART_PATTERN_NARROW_VERTICAL,
    LXW_CHART_PATTERN_DARK_UPWARD_DIAGONAL,
    LXW_CHART_PATTERN_DARK_DOWNWARD_DIAGONAL,
    LXW_CHART_PATTERN_SMALL_GRID,
    LXW_CHART_PATTERN_TRELLIS,
    LXW_CHART_PATTERN_HORIZONTAL_BRICK,
    LXW_CHART_PATTERN_DIAGONAL_BRICK,
    LXW_CHART_PATTERN_ZIGZAG,
    LXW_CHART_PATTERN_DASHED_HORIZONTAL,
};
static_assert(kLxwPatterns.size() + 1 == graph::kPatternBrushCount);

// The graphs mark a time that is never reached with a point at about 1e38 (computed as e to the
// ln of 1e38, which comes out a little below), and a value may be infinite: such a stand-in is no
// data, and its cell stays empty. No measured quantity comes near 1e37.
bool IsData(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e37;
}

// A text of the graphs as the workbook takes it: its parts are XML, and a character XML cannot hold
// (a control character pasted into a title) makes the spreadsheet program call the workbook damaged.
std::string BookText(const std::string& text)
{
    return plat::xml::XmlText(text);
}

// Characters of a UTF-8 text.
std::size_t TextLength(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

int ColumnIndex(const std::string& name)
{
    int index = 0;
    for (char c : name)
        index = index * 26 + (c - 'A' + 1);
    return index - 1;
}

bool IsExported(const C2DGraph& graph)
{
    return !graph.IsHidden() &&
           (plat::DynamicDowncast<C2DPointSkeleton>(&graph) || plat::DynamicDowncast<C2DFunction>(&graph));
}

const C2DColumnChartSkeleton* AsColumns(const C2DGraph& graph)
{
    return plat::DynamicDowncast<C2DColumnChartSkeleton>(&graph);
}

// A chart of columns alone: every exported graph of the subset is a vertical column graph.
bool ColumnsAlone(const C2DGraphSubSet& subset)
{
    bool any = false;
    for (const auto& graph : subset.GetGraphs()) {
        if (!IsExported(*graph))
            continue;
        const C2DColumnChartSkeleton* columns = AsColumns(*graph);
        if (!columns || !columns->IsVertical())
            return false;
        any = true;
    }
    return any;
}

// Whether an axis is written logarithmic: a logarithmic axis divided with a step (an axis that
// was never divided keeps a linear scale).
bool WrittenLogarithmic(const CAxis& axis)
{
    return (axis.GetScaling() == CAxis::kLog10 || axis.GetScaling() == CAxis::kLn) && axis.GetStep() > 0.0;
}

// The workbook's log axis. The spreadsheet labels a logarithmic axis at its minimum times the
// powers of its base, and takes whole-number bases only (libxlsxwriter writes 2 to 1000): the base
// is 10, for natural logarithms too, and the axis starts at the power of 10 at or below the
// window's minimum, so its labels are the window's decade bounds (10, 100, 1000 rather than 4,
// 40, 400 from a minimum of 4).
constexpr int kWorkbookLogBase = 10;

double WrittenMinimum(const CAxis& axis, double minimum)
{
    return WrittenLogarithmic(axis) ? CAxis::PowerOfBaseBelow(kWorkbookLogBase, minimum, true) : minimum;
}

class PanelWriter {
public:
    PanelWriter(lxw_workbook* book, C2DLabel& panel, std::string suffix)
        : m_book(book), m_panel(panel), m_set(*panel.GetGraphSet()), m_suffix(std::move(suffix))
    {
    }

    void Write()
    {
        m_sheetName = m_suffix.empty() ? std::string("Data") : "Data " + m_suffix;
        m_sheet = workbook_add_worksheet(m_book, m_sheetName.c_str());
        const std::vector<C2DGraphSubSet*> top = GetAreaSubSets(m_set, true);
        const std::vector<C2DGraphSubSet*> bottom = GetAreaSubSets(m_set, false);
        // The first chart sheet exists from the start: without top subsets it stays empty with
        // the program's own name, and the bottom area's charts follow it.
        lxw_chartsheet* first = workbook_add_chartsheet(m_book, top.empty() ? nullptr : ChartName().c_str());
        for (std::size_t p = 0; p < top.size() && !m_full; ++p)
            WriteChart(p == 0 ? first : workbook_add_chartsheet(m_book, ChartName().c_str()), *top[p]);
        for (std::size_t p = 0; p < bottom.size() && !m_full; ++p)
            WriteChart(workbook_add_chartsheet(m_book, ChartName().c_str()), *bottom[p]);
        if (top.empty()) {
            m_chart = workbook_add_chart(m_book, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
            m_series = 0;
            AttachChart(first);
        }
        WriteCellTexts();
    }

private:
    std::string ChartName() const { return "Charts " + m_suffix + std::to_string(m_chartNumber); }
    std::string XTitle() const { return graph::AxisTitle(m_set.GetXAxisQuantity(), m_set.GetXAxisUnits()); }

    void WriteChart(lxw_chartsheet* sheet, const C2DGraphSubSet& subset)
    {
        const bool columns = ColumnsAlone(subset);
        m_chart =
            workbook_add_chart(m_book, columns ? LXW_CHART_COLUMN : LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
        m_columns = columns;
        m_series = 0;
        WriteSubSet(subset, columns);
        FormatChart();
        AttachChart(sheet);
        ++m_chartNumber;
    }

    // A chart sheet takes a chart only with a series: a chart without graphs gets one over an
    // empty cell, which shows nothing.
    void AttachChart(lxw_chartsheet* sheet)
    {
        if (m_series == 0) {
            lxw_chart_series* series = chart_add_series(m_chart, nullptr, nullptr);
            const auto column = static_cast<lxw_col_t>(ColumnIndex(m_first));
            chart_series_set_categories(series, m_sheetName.c_str(), 1, column, 1, column);
            chart_series_set_values(series, m_sheetName.c_str(), 1, column + 1, 1, column + 1);
            lxw_chart_line none{};
            none.none = LXW_TRUE;
            chart_series_set_line(series, &none);
            chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
            chart_legend_delete_series(m_chart, std::array<int16_t, 2>{0, -1}.data());
        }
        chartsheet_set_chart(sheet, m_chart);
    }

    void WriteSubSet(const C2DGraphSubSet& subset, bool columns)
    {
        for (const auto& owned : subset.GetGraphs()) {
            const C2DGraph& graph = *owned;
            if (!IsExported(graph))
                continue;
            if (m_full)
                break;
            WriteGraph(graph, subset, columns);
        }
        // The Y axis, as the first of a pair: titled, ranged, crossing, gridded.
        lxw_chart_axis* axis = m_chart->y_axis;
        NameAxis(axis, graph::AxisTitle(subset.GetAxisQuantity(), subset.GetAxisUnits()));
        const double minimum = subset.GetAxisMin();
        const double maximum = subset.GetAxisMax();
        const CAxis& yAxis = *subset.GetAxis();
        if (maximum > minimum) {
            const double from = WrittenMinimum(yAxis, minimum);
            chart_axis_set_min(axis, from);
            chart_axis_set_max(axis, maximum);
            chart_axis_set_crossing(axis, from);
            SetGridlines(axis, yAxis.GetMainGrid(), yAxis.GetMainGridPenStyle(), yAxis.GetAuxGrid(),
                         yAxis.GetAuxGridPenStyle());
        }
        SetStep(axis, yAxis);
    }

    void SetGridlines(lxw_chart_axis* axis, bool main, int mainStyle, bool aux, int auxStyle)
    {
        chart_axis_major_gridlines_set_visible(axis, main ? LXW_TRUE : LXW_FALSE);
        if (main) {
            lxw_chart_line line{};
            line.dash_type = LxwDash(ExcelGridLineStyle(mainStyle));
            line.width = 0.75f;
            chart_axis_major_gridlines_set_line(axis, &line);
        }
        chart_axis_minor_gridlines_set_visible(axis, aux ? LXW_TRUE : LXW_FALSE);
        if (aux) {
            lxw_chart_line line{};
            line.dash_type = LxwDash(ExcelGridLineStyle(auxStyle));
            line.width = 0.75f;
            chart_axis_minor_gridlines_set_line(axis, &line);
        }
    }

    void SetStep(lxw_chart_axis* axis, const CAxis& source)
    {
        const double step = source.GetStep();
        if (!(step > 0.0))
            return;
        if (WrittenLogarithmic(source)) {
            chart_axis_set_log_base(axis, kWorkbookLogBase);
        } else {
            chart_axis_set_major_unit(axis, step);
            chart_axis_set_minor_unit(axis, step * 0.5);
        }
    }

    // Where a chart takes a text from: the cell's row and column in the data sheet.
    using ReferCell = std::function<void(lxw_row_t, lxw_col_t)>;

    // A text the workbook would take as a formula: a chart's title, axis title or series name that
    // begins with '=' names cells ("=x" names none, and the spreadsheet program calls the workbook
    // damaged). Such a text is written into a cell of the data sheet and the chart takes it from
    // there, as typed; `refer` points the chart at the cell once the data's columns are all known
    // (WriteCellTexts). False for any other text, which the chart holds itself.
    bool TakenFromCell(const std::string& text, ReferCell refer)
    {
        if (!text.starts_with('='))
            return false;
        m_cellTexts.push_back({text, std::move(refer)});
        return true;
    }

    // The texts charts take from cells, one cell each (the X axis of every chart shares one), in the
    // first column after the data: the sheet keeps the range of its data and one column.
    void WriteCellTexts()
    {
        const auto column = static_cast<lxw_col_t>(m_dataColumns);
        std::map<std::string, lxw_row_t> rows;
        for (const CellText& text : m_cellTexts) {
            const auto [at, added] = rows.emplace(text.text, static_cast<lxw_row_t>(rows.size()));
            if (added)
                worksheet_write_string(m_sheet, at->second, column, BookText(text.text).c_str(), nullptr);
            text.refer(at->second, column);
        }
    }

    void NameAxis(lxw_chart_axis* axis, const std::string& title)
    {
        const std::string sheet = m_sheetName;
        if (!TakenFromCell(title, [axis, sheet](lxw_row_t row, lxw_col_t column) {
                chart_axis_set_name_range(axis, sheet.c_str(), row, column);
            }))
            chart_axis_set_name(axis, BookText(title).c_str());
    }

    void WriteHeader(lxw_col_t column, const std::string& header)
    {
        const std::string text = BookText(header);
        worksheet_write_string(m_sheet, 0, column, text.c_str(), nullptr);
        // Wide enough for the header; never narrower than the sheet's own columns.
        const double width = std::max(kDefaultColumnWidth, static_cast<double>(TextLength(text)) + 2.0);
        worksheet_set_column(m_sheet, column, column, width, nullptr);
    }

    void WriteGraph(const C2DGraph& graph, const C2DGraphSubSet& subset, bool columnsChart)
    {
        const auto first = static_cast<lxw_col_t>(ColumnIndex(m_first));
        const auto second = static_cast<lxw_col_t>(ColumnIndex(m_second));
        WriteHeader(first, XTitle());
        WriteHeader(second, graph::AxisTitle(graph.GetName(), subset.GetAxisUnits()));
        m_dataColumns = std::max<int>(m_dataColumns, second + 1);
        // Columns stand on the categories the window's text axis names (mill/pass): the column
        // holds those texts, and the chart takes them from it.
        const CAxis& xAxis = *m_set.GetXAxis();
        const bool named =
            columnsChart && AsColumns(graph) && xAxis.IsTextAxis() && xAxis.GetTextNumberCount() > 0;
        // A line to a time never reached runs to the plot's end in the window: the sheet takes that
        // end, so the chart draws the line the window shows without a made-up value.
        const bool ranged = !columnsChart && m_set.GetXMax() > m_set.GetXMin() && IsData(m_set.GetXMax());
        lxw_row_t row = 1;
        auto put = [&](double x, double y) {
            if (ranged && std::isfinite(x) && x >= m_set.GetXMax() && !IsData(x))
                x = m_set.GetXMax();
            const std::string name = named && IsData(x) ? xAxis.GetValueText(x, true) : std::string();
            if (!name.empty())
                worksheet_write_string(m_sheet, row, first, BookText(name).c_str(), nullptr);
            else if (IsData(x))
                worksheet_write_number(m_sheet, row, first, x, nullptr);
            if (IsData(y))
                worksheet_write_number(m_sheet, row, second, y, nullptr);
            ++row;
        };
        if (const auto* points = plat::DynamicDowncast<C2DPointSkeleton>(&graph)) {
            const int n = points->GetPointCount();
            for (int i = 0; i < n; ++i) {
                const C2DPoint p = points->GetPoint(i);
                put(p.X(), p.Y());
            }
            const bool polygon = plat::DynamicDowncast<C2DPolygonChartSkeleton>(&graph) && !AsColumns(graph);
            if (polygon && n > 0) {
                const C2DPoint p = points->GetPoint(0);
                put(p.X(), p.Y());
            }
        } else if (const auto* function = plat::DynamicDowncast<C2DFunction>(&graph)) {
            const double x0 = m_set.GetXMin();
            const double x1 = m_set.GetXMax();
            for (int i = 0; i < kFunctionSamples; ++i) {
                const double x = x0 + (x1 - x0) * i / (kFunctionSamples - 1);
                double y = 0.0;
                function->GetValueAt(x, y);
                put(x, y);
            }
        }
        AddSeries(graph, columnsChart, first, second, row - 1);
        // The next column pair; the panel stops when the letters run out.
        const std::string nextFirst = NextColumnName(m_second);
        const std::string nextSecond = NextColumnName(nextFirst);
        if (nextFirst == m_second || nextSecond == nextFirst)
            m_full = true;
        m_first = nextFirst;
        m_second = nextSecond;
    }

    void AddSeries(const C2DGraph& graph, bool columnsChart, lxw_col_t first, lxw_col_t second,
                   lxw_row_t last)
    {
        const C2DColumnChartSkeleton* columns = AsColumns(graph);
        if (columns && (!columns->IsVertical() || !columnsChart))
            return; // no series of horizontal columns, nor of columns among other graphs
        if (last < 1)
            return;
        lxw_chart_series* series = chart_add_series(m_chart, nullptr, nullptr);
        ++m_series;
        const std::string sheet = m_sheetName;
        if (!TakenFromCell(graph.GetName(), [series, sheet](lxw_row_t row, lxw_col_t column) {
                chart_series_set_name_range(series, sheet.c_str(), row, column);
            }))
            chart_series_set_name(series, BookText(graph.GetName()).c_str());
        chart_series_set_categories(series, m_sheetName.c_str(), 1, first, last, first);
        chart_series_set_values(series, m_sheetName.c_str(), 1, second, last, second);
        if (columns) {
            // Filled as the window fills them: the hatch's ink in the outline colour over the
            // graph's colour; outlined in the outline colour.
            const lxw_color_t colour = ToLxwColor(graph.GetColor(nullptr, true));
            const lxw_color_t outline = ToLxwColor(columns->GetOutlineColor());
            const int hatch = C2DGraphSet::FindPatternBrush(columns->GetPatternBrush());
            if (hatch >= 0 && hatch < static_cast<int>(kLxwPatterns.size())) {
                lxw_chart_pattern pattern{};
                pattern.fg_color = outline;
                pattern.bg_color = colour;
                pattern.type = kLxwPatterns[static_cast<std::size_t>(hatch)];
                chart_series_set_pattern(series, &pattern);
            } else {
                // Solid ink in the outline colour. A chart never given a pattern paints with the
                // brush the window's context holds, its default white: hollow, not in its colour.
                lxw_chart_fill fill{};
                if (!columns->GetPatternBrush())
                    fill.color = ToLxwColor(plat::Brush().color);
                else
                    fill.color = hatch < 0 ? colour : outline;
                chart_series_set_fill(series, &fill);
            }
            lxw_chart_line line{};
            line.color = outline;
            line.width = LxwWidth(ExcelWeight(graph.GetPenWidth()));
            line.dash_type = LxwDash(ExcelGraphLineStyle(m_set, graph.GetLineStyle()));
            chart_series_set_line(series, &line);
            return;
        }
        const auto* line = plat::DynamicDowncast<C2DLineChartSkeleton>(&graph);
        const bool connected = !line || line->IsConnectPoints();
        const int markType = line ? line->GetMarkType() : 0;
        lxw_chart_line border{};
        if (connected) {
            const auto* polygon = plat::DynamicDowncast<C2DPolygonChartSkeleton>(&graph);
            border.color = ToLxwColor(polygon ? polygon->GetOutlineColor() : graph.GetColor(nullptr, true));
            border.width = LxwWidth(ExcelWeight(graph.GetPenWidth()));
            border.dash_type = LxwDash(ExcelGraphLineStyle(m_set, graph.GetLineStyle()));
        } else {
            border.none = LXW_TRUE; // -4169: marks only
        }
        chart_series_set_line(series, &border);
        if (!line || (connected && markType == 0)) {
            chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE); // 75
            return;
        }
        const int marker = ExcelMarkerStyle(markType);
        chart_series_set_marker_type(series, LxwMarker(marker));
        const lxw_color_t color = ToLxwColor(line->GetMarkColor(nullptr, true));
        lxw_chart_line markLine{};
        markLine.color = color;
        chart_series_set_marker_line(series, &markLine);
        lxw_chart_fill markFill{};
        const bool hollow = markType == 2 || markType == 4 || markType == 6 || markType == 8 || markType == 9;
        if (hollow)
            markFill.none = LXW_TRUE;
        else
            markFill.color = color;
        chart_series_set_marker_fill(series, &markFill);
        int width = 0;
        int height = 0;
        line->GetMarkSize(width, height);
        // HIMETRIC to points: the mean of width and height.
        const double points = (width + height) / 2.0 * 72.0 / 2540.0;
        chart_series_set_marker_size(series, static_cast<uint8_t>(std::clamp(std::lround(points), 2L, 72L)));
    }

    void FormatChart()
    {
        lxw_chart_fill white{};
        white.color = 0xFFFFFF;
        chart_plotarea_set_fill(m_chart, &white);
        if (!m_set.GetTitle().empty()) {
            lxw_chart* chart = m_chart;
            const std::string sheet = m_sheetName;
            if (!TakenFromCell(m_set.GetTitle(), [chart, sheet](lxw_row_t row, lxw_col_t column) {
                    chart_title_set_name_range(chart, sheet.c_str(), row, column);
                }))
                chart_title_set_name(m_chart, BookText(m_set.GetTitle()).c_str());
            const LOGFONT& font = m_set.GetTitleFont();
            const std::string face = BookText(plat::FaceName(font));
            lxw_chart_font title{};
            title.name = const_cast<char*>(face.c_str());
            title.size = std::abs(font.lfHeight);
            title.bold = font.lfWeight > 500 ? LXW_TRUE : LXW_FALSE;
            title.italic = font.lfItalic ? LXW_TRUE : LXW_FALSE;
            title.underline = font.lfUnderline ? LXW_TRUE : LXW_FALSE;
            title.color = ToLxwColor(m_set.GetTitleColor());
            chart_title_set_name_font(m_chart, &title);
        } else {
            chart_title_off(m_chart);
        }
        lxw_chart_axis* x = m_chart->x_axis;
        NameAxis(x, XTitle());
        // A column chart's X axis is a category axis: no range, crossing or step.
        if (!m_columns && m_set.GetXMax() > m_set.GetXMin()) {
            const double from = WrittenMinimum(*m_set.GetXAxis(), m_set.GetXMin());
            chart_axis_set_min(x, from);
            chart_axis_set_max(x, m_set.GetXMax());
            chart_axis_set_crossing(x, from);
            SetGridlines(x, m_set.GetXMainGrid(), m_set.GetXMainGridPenStyle(), m_set.GetXAuxGrid(),
                         m_set.GetXAuxGridPenStyle());
        }
        if (!m_columns)
            SetStep(x, *m_set.GetXAxis());
        if (!m_panel.HasLegend())
            chart_legend_set_position(m_chart, LXW_CHART_LEGEND_NONE);
    }

    lxw_workbook* m_book;
    C2DLabel& m_panel;
    const C2DGraphSet& m_set;
    std::string m_suffix;
    std::string m_sheetName;
    lxw_worksheet* m_sheet = nullptr;
    lxw_chart* m_chart = nullptr;
    int m_chartNumber = 1;
    struct CellText {
        std::string text;
        ReferCell refer;
    };
    std::vector<CellText> m_cellTexts; // in the order the charts take them
    int m_dataColumns = 0;             // the columns the graphs' data fill, from A
    int m_series = 0;
    bool m_columns = false;
    std::string m_first = "A";
    std::string m_second = "B";
    bool m_full = false;
};

} // namespace

std::string NextColumnName(const std::string& name)
{
    // The sheet suffixes' count, stopped at the last column of two letters.
    if (name.empty() || name.size() > 2 || name == "ZZ")
        return name;
    return NextSheetSuffix(name);
}

std::vector<C2DGraphSubSet*> GetAreaSubSets(const C2DGraphSet& set, bool top)
{
    std::vector<C2DGraphSubSet*> result;
    C2DGraphSubSet* left = top ? set.GetTopLeftSubSet() : set.GetBottomLeftSubSet();
    C2DGraphSubSet* right = top ? set.GetTopRightSubSet() : set.GetBottomRightSubSet();
    for (C2DGraphSubSet* corner : {left, right})
        if (corner && corner->IsTopArea() == top &&
            std::find(result.begin(), result.end(), corner) == result.end())
            result.push_back(corner);
    for (int i = 0; i < set.GetSubSetCount(); ++i) {
        C2DGraphSubSet* subset = set.GetSubSet(i);
        if (subset->IsTopArea() == top && std::find(result.begin(), result.end(), subset) == result.end())
            result.push_back(subset);
    }
    return result;
}

int ExcelWeight(int penWidth)
{
    return penWidth < 30 ? 2 : penWidth < 60 ? -4138 : 4;
}

int ExcelGraphLineStyle(const C2DGraphSet&, const CLineStyle* style)
{
    static const int styles[] = {1, -4118, -4115, 4};
    if (!style)
        return 1;
    for (int i = 0; i < 4; ++i)
        if (style == C2DGraphSet::GetDefaultLineStyle(i))
            return styles[i];
    return 1;
}

int ExcelGridLineStyle(int penStyle)
{
    switch (penStyle) {
    case 1:
        return -4115;
    case 2:
        return -4118;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 1;
    }
}

int ExcelMarkerStyle(int markType)
{
    switch (markType) {
    case 0:
        return -4142;
    case 3:
    case 4:
        return 8;
    case 5:
    case 6:
        return 3;
    case 7:
    case 8:
        return 2;
    case 9:
        return 5;
    default:
        return 1;
    }
}

std::string WriteGraphWorkbook(CLabelManager& manager, const std::string& path)
{
    std::vector<C2DLabel*> panels;
    for (int i = 0; i < manager.GetLabelCount(); ++i)
        if (auto* panel = plat::DynamicDowncast<C2DLabel>(manager.GetLabel(i)))
            panels.push_back(panel);
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book)
        return lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE);
    std::string suffix = "A";
    for (C2DLabel* panel : panels) {
        PanelWriter writer(book, *panel, panels.size() > 1 ? suffix : std::string());
        writer.Write();
        suffix = NextSheetSuffix(suffix);
    }
    if (panels.empty())
        workbook_add_worksheet(book, "Data");
    const lxw_error error = workbook_close(book);
    return error == LXW_NO_ERROR ? std::string() : std::string(lxw_strerror(error));
}

SpreadsheetOpener SetSpreadsheetOpener(SpreadsheetOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

std::string NextSheetSuffix(const std::string& suffix)
{
    // Letters counted like column names without their limit: Z, AA, ..., AZ, BA, ..., ZZ, AAA.
    std::string next = suffix;
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        if (*it != 'Z') {
            ++*it;
            return next;
        }
        *it = 'A';
    }
    return "A" + next;
}

std::string ExportPanelsToWorkbook(CLabelManager& manager)
{
    plat::FileDialogOptions options;
    options.filter = plat::LoadString(IDS_WORKBOOK_FILTER);
    options.defaultExtension = "xlsx";
    std::string path;
    if (!plat::CommonDialogs::SaveFile(options, path))
        return std::string();
    // libxlsxwriter writes a file of its own: the workbook is made in a scratch folder and then
    // replaces the target in one step, so a failed export leaves an older file of that name as it was.
    bool written = false;
    plat::ClearFileError();
    {
        WaitCursor wait;
        QTemporaryDir scratch;
        if (!scratch.isValid()) {
            // The user learns which folder stood in the way, and why: the system's reason, asked for
            // before any other call can replace it.
            const std::string reason = scratch.errorString().toStdString();
            plat::SetFileError(plat::LoadStringFilled(IDS_SCRATCH_FOLDER_UNUSABLE,
                                                      {QDir::tempPath().toStdString(), reason}));
        } else {
            const QString made = scratch.filePath("workbook.xlsx");
            QFile file(made);
            const std::string madeError = WriteGraphWorkbook(manager, made.toStdString());
            if (!madeError.empty())
                plat::SetFileError(madeError);
            written = madeError.empty() && file.open(QIODevice::ReadOnly) &&
                      WriteFileReplacing(path, file.readAll().toStdString());
        }
    }
    if (!written) {
        TellNotWritten(path);
        return std::string();
    }
    // The workbook stays where the user put it, whether or not a program opens it.
    if (!Opener() || !Opener()(path))
        plat::MessageBox(plat::FormatString(IDS_WORKBOOK_NOT_OPENED, {path}), MB_OK | MB_ICONINFORMATION);
    return path;
}
