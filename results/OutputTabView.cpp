#include "results/OutputTabView.h"

#include "platform/core/PrintfText.h"
#include "process/OutputTabViewArgs.h"
#include "process/ZorDoc.h"

#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kHeaderIds[] = {232, 233, 230, 235, 236};
constexpr unsigned kRouteNames[] = {267, 268, 269};         // static, dynamic, dynamic & postdynamic
constexpr unsigned kPrecipitationNames[] = {237, 238, 252}; // no, carbides, nitrides
constexpr unsigned IDS_UNKNOWN = 62504;
constexpr unsigned kCentred = 5; // DT_CENTER | DT_VCENTER
constexpr int kColumns = 5;
constexpr COLORREF kContinuousColour = RGB(215, 255, 215);
constexpr COLORREF kReversingColour = RGB(255, 235, 204);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The header row: three lines of text; more when the lines are wrapped, with this room beside them.
constexpr int kHeaderHeight = 65;
constexpr int kHeaderPadding = 12;

// A name of a table of three, "unknown" outside it.
std::string NameOf(const unsigned (&names)[3], int index)
{
    return plat::LoadString(index >= 0 && index < 3 ? names[index] : IDS_UNKNOWN);
}

std::string CellText(const COutputTabViewArgs::SItem& item, int column)
{
    using plat::Printf;
    switch (column) {
    case 0:
        return Printf(std::string("%d\n%d/%d"), item.passNumber, item.stand, item.millNumber);
    case 1:
        return Printf(std::string("%.2lf\n%.2lf\n%.2lf"), item.strain, item.accumulatedStrain,
                      item.strainRate);
    case 2:
        // The model gives kJ/mol; the column is headed in J/mol.
        return Printf(std::string("%.0lf\n%.2lf\n%.2g"), item.temperature, item.activationEnergy * 1000.0,
                      item.zenerHollomon);
    case 3:
        return Printf(std::string("%s\n%.1lf\n%.2lf"), NameOf(kRouteNames, item.recrystallisationRoute),
                      item.recrystallisedFraction, item.residualStrain);
    default:
        return Printf(std::string("%.0lf\n%.0lf\n%s"), item.grainSize, item.grownGrainSize,
                      NameOf(kPrecipitationNames, item.precipitationKind));
    }
}

} // namespace

const plat::RuntimeClass* COutputTabView::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<COutputTabView>("COutputTabView", 0xFFFF, CTableViewEx::Class());
    return &cls;
}

COutputTabView::COutputTabView()
{
    MapPrintCommands();
}

void COutputTabView::OnInitialUpdate()
{
    plat::View::OnInitialUpdate();
    if (!GetTableCtrl())
        CreateTableCtrl(kTableId);
    CTableCtrlEx* table = GetTableCtrl();
    if (!table)
        return;
    table->DeleteAllItems();
    table->SetColumnCount(kColumns);
    table->SetRowCount(1);
    table->SetFixedRowCount(1);
    table->SetRowHeight(0, 45);
    table->SetFixedColumnCount(0);
    table->SetFocusCell(0, 0);
    m_headers.clear();
    for (int col = 0; col < kColumns; ++col) {
        SGridItemEx item;
        item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT | plat::GVIF_FGCLR;
        item.row = 0;
        item.col = col;
        item.valueInfo.kind = CELL_VALUE_TEXT;
        item.format = kCentred;
        item.fgColour = RGB(0, 0, 0);
        table->SetItemEx(&item);
        m_headers.push_back(plat::LoadString(kHeaderIds[col]));
        table->SetItemText(0, col, m_headers.back());
    }
    FillRows();
    m_built = true;
    LayoutColumns();
    MakeDisplayOnly(*table);
}

void COutputTabView::OnSize(int cx, int cy)
{
    CTableViewEx::OnSize(cx, cy);
    if (m_built)
        LayoutColumns();
}

int TableClientWidth(const CTableCtrlEx& table)
{
    int client = table.width() - 2 * table.frameWidth();
    // Rows taller than the room below the header bring the vertical scroll bar, which takes its
    // width from the columns (the scroll area shows it only later, so its state cannot be asked).
    int rows = 0;
    for (int row = table.GetFixedRowCount(); row < table.GetRowCount(); ++row)
        rows += table.GetRowHeight(row);
    int header = 0;
    for (int row = 0; row < table.GetFixedRowCount(); ++row)
        header += table.GetRowHeight(row);
    if (table.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        rows > table.height() - 2 * table.frameWidth() - header)
        client -= table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    return client;
}

void MakeDisplayOnly(CTableCtrlEx& table)
{
    table.SetEditable(false);
    table.EnableSelection(false);
    table.EnableTitleTips(false);
    table.setFocusPolicy(Qt::NoFocus);
}

void COutputTabView::FitColumnsToClient()
{
    CTableCtrlEx* table = GetTableCtrl();
    const int client = TableClientWidth(*table);
    int total = 0;
    for (int col = 0; col < kColumns; ++col)
        total += table->GetColumnWidth(col);
    const int difference = client - total;
    if (difference == 0 || client <= 0)
        return;
    // Wider or narrower, the columns share the difference evenly.
    const int share = difference / kColumns;
    int rest = difference % kColumns;
    for (int col = 0; col < kColumns; ++col) {
        int extra = share;
        if (rest > 0) {
            ++extra;
            --rest;
        } else if (rest < 0) {
            --extra;
            ++rest;
        }
        table->SetColumnWidth(col, std::max(1, table->GetColumnWidth(col) + extra));
    }
}

void COutputTabView::LayoutColumns()
{
    CTableCtrlEx* table = GetTableCtrl();
    if (!table)
        return;
    table->SetColumnWidth(0, 25);
    FitColumnsToClient();
    const int w = table->GetColumnWidth(3);
    table->SetColumnWidth(4, static_cast<int>(std::trunc(w * 1.1)));
    table->SetColumnWidth(0, static_cast<int>(std::trunc(w * 0.42)));
    table->SetRowHeight(0, kHeaderHeight);
    FitColumnsToClient();
    // A header grown by wrapped lines may bring the vertical scroll bar, which narrows the columns.
    for (int pass = 0; pass < 2; ++pass) {
        const int client = TableClientWidth(*table);
        FitColumnsToTexts();
        if (TableClientWidth(*table) == client)
            break;
        FitColumnsToClient();
    }
}

namespace {

// The widest line of a text, and with `words` the widest word (what the line needs at least once it
// is broken between words).
int Widest(const QFontMetrics& metrics, const std::string& text, bool words = false)
{
    int widest = 0;
    for (const QString& line : QString::fromStdString(text).split(QChar('\n'))) {
        if (!words) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
            continue;
        }
        for (const QString& word : line.split(QChar(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

// The text with each line that would pass the width broken between words (the lines that fit stay
// as they are); a word wider than the width keeps a line of its own.
std::string WrapLines(const QFontMetrics& metrics, const std::string& text, int width)
{
    QStringList wrapped;
    for (const QString& line : QString::fromStdString(text).split(QChar('\n'))) {
        if (metrics.horizontalAdvance(line) <= width) {
            wrapped.push_back(line);
            continue;
        }
        QString current;
        for (const QString& word : line.split(QChar(' '), Qt::SkipEmptyParts)) {
            const QString longer = current.isEmpty() ? word : current + QChar(' ') + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                wrapped.push_back(current);
                current = word;
            } else {
                current = longer;
            }
        }
        wrapped.push_back(current);
    }
    return wrapped.join(QChar('\n')).toStdString();
}

} // namespace

void COutputTabView::FitColumnsToTexts()
{
    CTableCtrlEx* table = GetTableCtrl();
    const int client = TableClientWidth(*table);
    if (client <= 0 || static_cast<int>(m_headers.size()) != kColumns)
        return;
    // What a column needs beside its text: the style's margins on both sides and the grid line.
    const QStyle* style = table->style();
    const int margin = 2 * std::max(style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table),
                                    style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) +
                       2;
    const QFontMetrics header(table->horizontalHeader()->font());
    const QFontMetrics body(table->font());
    // Each column needs its header's and its cells' widest lines; broken between words, the
    // header needs its widest word (cells are not broken).
    std::vector<int> widths(kColumns);
    std::vector<int> needs(kColumns);
    std::vector<int> least(kColumns);
    int total = 0;
    int totalLeast = 0;
    for (int col = 0; col < kColumns; ++col) {
        widths[col] = table->GetColumnWidth(col);
        int cells = 0;
        for (int row = table->GetFixedRowCount(); row < table->GetRowCount(); ++row)
            cells = std::max(cells, Widest(body, table->GetItemText(row, col)));
        needs[col] = std::max(cells, Widest(header, m_headers[col])) + margin;
        least[col] = std::max(cells, Widest(header, m_headers[col], true)) + margin;
        total += needs[col];
        totalLeast += least[col];
    }
    if (total <= client) {
        // Columns short of their texts take the room they lack from the others, in proportion to
        // the room those have to spare.
        int lacking = 0;
        int spare = 0;
        for (int col = 0; col < kColumns; ++col) {
            lacking += std::max(0, needs[col] - widths[col]);
            spare += std::max(0, widths[col] - needs[col]);
        }
        if (lacking > 0 && spare > 0) {
            int given = 0;
            for (int col = 0; col < kColumns; ++col) {
                if (widths[col] < needs[col]) {
                    widths[col] = needs[col];
                    continue;
                }
                const int share =
                    static_cast<int>(static_cast<long long>(widths[col] - needs[col]) * lacking / spare);
                widths[col] -= share;
                given += share;
            }
            // What the rounding left over, a pixel at a time from columns that still have room.
            for (int col = 0; given < lacking; col = (col + 1) % kColumns) {
                if (widths[col] > needs[col]) {
                    --widths[col];
                    ++given;
                }
            }
        }
    } else {
        // Too narrow for the header's lines: each column gets what its widest word needs and a
        // share of the rest by what its lines would need more (when even the words do not fit, a
        // share of the whole by what they need).
        const bool words = totalLeast <= client;
        int used = 0;
        for (int col = 0; col < kColumns; ++col) {
            const long long part =
                words ? static_cast<long long>(needs[col] - least[col]) * (client - totalLeast) /
                            std::max(1, total - totalLeast)
                      : static_cast<long long>(least[col]) * client / std::max(1, totalLeast);
            widths[col] = std::max(1, static_cast<int>((words ? least[col] : 0) + part));
            used += widths[col];
        }
        widths[kColumns - 1] = std::max(1, widths[kColumns - 1] + client - used);
    }
    // Header lines the columns cannot hold are broken between words, the header row growing to
    // show them all.
    int lines = 0;
    for (int col = 0; col < kColumns; ++col) {
        table->SetColumnWidth(col, widths[col]);
        const std::string text = WrapLines(header, m_headers[col], widths[col] - margin);
        if (table->GetItemText(0, col) != text)
            table->SetItemText(0, col, text);
        lines = std::max(lines, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1);
    }
    table->SetRowHeight(0, std::max(kHeaderHeight, lines * header.lineSpacing() + kHeaderPadding));
}

void COutputTabView::SetRowAppearance(int row, COLORREF colour, int height)
{
    CTableCtrlEx* table = GetTableCtrl();
    table->SetRowHeight(row, height);
    for (int col = 0; col < kColumns; ++col) {
        table->SetItemBkColour(row, col, colour);
        table->SetItemFormat(row, col, kCentred);
    }
}

void COutputTabView::FillRows()
{
    const auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    const COutputTabViewArgs* args = doc ? doc->GetOutputTabViewArgs() : nullptr;
    CTableCtrlEx* table = GetTableCtrl();
    if (!args || !table)
        return;
    table->DeleteNonFixedRows();
    int previousMill = -1;
    int continuous = 0;
    int reversing = 0;
    for (const COutputTabViewArgs::SItem& item : args->GetItems()) {
        const int row = table->InsertRow(std::string());
        for (int col = 0; col < kColumns; ++col)
            table->SetItemText(row, col, CellText(item, col));
        if (item.millNumber != previousMill) {
            if (item.millKind == COutputTabViewArgs::kContinuousPass)
                ++continuous;
            else if (item.millKind == COutputTabViewArgs::kReversingPass)
                ++reversing;
        }
        COLORREF colour = kWhite;
        if (item.millKind == COutputTabViewArgs::kContinuousPass && continuous % 2 == 1)
            colour = kContinuousColour;
        else if (item.millKind == COutputTabViewArgs::kReversingPass && reversing % 2 == 1)
            colour = kReversingColour;
        SetRowAppearance(row, colour, 50);
        previousMill = item.millNumber;
    }
}

// ------------------------------------------------------------------------------------------------
// Printing

namespace {

// The rows' heights on the page are those of the window, so a printed line is as tall as a line
// on the screen; the column widths are the window's shares of the page's width.
constexpr int kCellMargin = 3;    // in pixels of the window, as the grid draws its cells
constexpr int kGridLineWidth = 1; // likewise
const QColor kGridLineColour(128, 128, 128);

int TableWidth(const CTableCtrlEx& table)
{
    int width = 0;
    for (int col = 0; col < table.GetColumnCount(); ++col)
        width += table.GetColumnWidth(col);
    return width;
}

// Device pixels of a window pixel at the same physical size.
double DeviceScale(const QPaintDevice& device, const CTableCtrlEx& table)
{
    return device.logicalDpiY() / static_cast<double>(std::max(1, table.logicalDpiY()));
}

// The first body row of every page: the rows that fit below the header, one at least on a page.
std::vector<int> PageBreaks(const std::vector<int>& bodyHeights, int firstBodyRow, int headerHeight,
                            int pageHeight)
{
    std::vector<int> firstRows{firstBodyRow};
    const int room = pageHeight - headerHeight;
    int used = 0;
    for (std::size_t i = 0; i < bodyHeights.size(); ++i) {
        if (used > 0 && used + bodyHeights[i] > room) {
            firstRows.push_back(firstBodyRow + static_cast<int>(i));
            used = 0;
        }
        used += bodyHeights[i];
    }
    return firstRows;
}

// Draws rows of a table without fixed columns one under the other on a page, each cell with the
// text, colours, font and alignment the window gives it.
class CTablePrinter {
public:
    CTablePrinter(QPainter& painter, const CTableCtrlEx& table, const QRect& area, double scale)
        : m_painter(painter), m_table(table), m_scale(scale), m_y(area.top())
    {
        const int width = std::max(1, TableWidth(table));
        int sum = 0;
        m_edges.push_back(area.left());
        for (int col = 0; col < table.GetColumnCount(); ++col) {
            sum += table.GetColumnWidth(col);
            m_edges.push_back(area.left() +
                              static_cast<int>(std::lround(double(sum) * area.width() / width)));
        }
        m_font = Font(table.font());
        m_headerColour = table.horizontalHeader()->palette().color(QPalette::Button);
        m_grid = QPen(kGridLineColour);
        m_grid.setWidth(std::max(1, Scaled(kGridLineWidth)));
    }

    void DrawRow(int row)
    {
        const int height = Scaled(m_table.GetRowHeight(row));
        for (int col = 0; col < m_table.GetColumnCount(); ++col)
            DrawCell(row, col, QRect(m_edges[col], m_y, m_edges[col + 1] - m_edges[col], height));
        m_y += height;
    }

private:
    int Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * m_scale)); }

    // The window's font at the printout's scale, for the device printed on.
    QFont Font(const QFont& font) const
    {
        const QPaintDevice& device = *m_painter.device();
        QFont printed(font, &device);
        // A point size is physical already: it shrinks only with a table shrunk to the page.
        if (font.pointSizeF() > 0)
            printed.setPointSizeF(font.pointSizeF() * m_scale / DeviceScale(device, m_table));
        else
            printed.setPixelSize(std::max(1, Scaled(font.pixelSize())));
        return printed;
    }

    // The fixed rows are the header's sections, the others the items.
    QVariant Data(int row, int col, int role) const
    {
        const QAbstractItemModel* model = m_table.model();
        if (row < m_table.GetFixedRowCount())
            return model->headerData(col, Qt::Horizontal, role);
        return model->data(m_table.IndexOf(row, col), role);
    }

    void DrawCell(int row, int col, const QRect& cell)
    {
        // Cells of no colour of their own print white; the header as the window shows it.
        const QVariant background = Data(row, col, Qt::BackgroundRole);
        QColor fill = row < m_table.GetFixedRowCount() ? m_headerColour : QColor(Qt::white);
        if (background.isValid())
            fill = background.value<QBrush>().color();
        m_painter.fillRect(cell, fill);
        const QVariant foreground = Data(row, col, Qt::ForegroundRole);
        m_painter.setPen(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(Qt::black));
        const QVariant font = Data(row, col, Qt::FontRole);
        m_painter.setFont(font.isValid() ? Font(font.value<QFont>()) : m_font);
        const QVariant alignment = Data(row, col, Qt::TextAlignmentRole);
        const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        const int margin = Scaled(kCellMargin);
        m_painter.drawText(cell.adjusted(margin, 0, -margin, 0), flags,
                           Data(row, col, Qt::DisplayRole).toString());
        m_painter.setPen(m_grid);
        m_painter.drawRect(cell);
    }

    QPainter& m_painter;
    const CTableCtrlEx& m_table;
    double m_scale;
    int m_y;
    std::vector<int> m_edges;
    QFont m_font;
    QColor m_headerColour;
    QPen m_grid;
};

} // namespace

int COutputTabView::LayOutPages(const QPaintDevice& device, const QSize& page)
{
    m_pageFirstRows.clear();
    CTableCtrlEx* table = GetTableCtrl();
    if (!table || page.width() <= 0 || page.height() <= 0) {
        m_pageFirstRows.push_back(0);
        return 1;
    }
    // At the window's size, unless that is wider than the page.
    const int width = TableWidth(*table);
    m_printScale = DeviceScale(device, *table);
    if (width > 0)
        m_printScale = std::min(m_printScale, page.width() / static_cast<double>(width));
    auto scaled = [this](int pixels) { return static_cast<int>(std::lround(pixels * m_printScale)); };
    const int fixed = table->GetFixedRowCount();
    int header = 0;
    for (int row = 0; row < fixed; ++row)
        header += scaled(table->GetRowHeight(row));
    std::vector<int> heights;
    for (int row = fixed; row < table->GetRowCount(); ++row)
        heights.push_back(scaled(table->GetRowHeight(row)));
    m_pageFirstRows = PageBreaks(heights, fixed, header, page.height());
    return static_cast<int>(m_pageFirstRows.size());
}

bool COutputTabView::OnPreparePrinting(plat::PrintInfo& info)
{
    if (info.printer) {
        info.minPage = 1;
        info.maxPage = LayOutPages(*info.printer, QSize(info.printer->width(), info.printer->height()));
        info.toPage = info.maxPage;
    }
    return DoPreparePrinting(info);
}

void COutputTabView::OnBeginPrinting(plat::DC& dc, plat::PrintInfo& info)
{
    CTableViewEx::OnBeginPrinting(dc, info);
    const QPaintDevice* device = dc.Painter().device();
    if (!device)
        return;
    const int pages = LayOutPages(*device, info.rectDraw.size());
    // The device may hold more or fewer pages than the printer offered: all pages stay all.
    if (info.toPage >= info.maxPage)
        info.toPage = pages;
    info.maxPage = pages;
}

void COutputTabView::OnEndPrinting(plat::DC& dc, plat::PrintInfo& info)
{
    m_pageFirstRows.clear();
    CTableViewEx::OnEndPrinting(dc, info);
}

void COutputTabView::OnPrint(plat::DC& dc, plat::PrintInfo& info)
{
    CTableCtrlEx* table = GetTableCtrl();
    QPainter& painter = dc.Painter();
    if (!table || !painter.device())
        return;
    if (m_pageFirstRows.empty())
        LayOutPages(*painter.device(), info.rectDraw.size());
    const int page = info.currentPage - 1;
    const int pages = static_cast<int>(m_pageFirstRows.size());
    if (page < 0 || page >= pages)
        return;
    painter.save();
    CTablePrinter printer(painter, *table, info.rectDraw.isValid() ? info.rectDraw : painter.viewport(),
                          m_printScale);
    for (int row = 0; row < table->GetFixedRowCount(); ++row)
        printer.DrawRow(row);
    const int end = page + 1 < pages ? m_pageFirstRows[page + 1] : table->GetRowCount();
    for (int row = m_pageFirstRows[page]; row < end; ++row)
        printer.DrawRow(row);
    painter.restore();
}
