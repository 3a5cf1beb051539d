#include "conditions/ui/DlgTabGraf.h"

#include "conditions/ConditionValue.h"
#include "graph/Axis.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/Mapping.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>

#include <algorithm>
#include <cstdint>

using namespace ConditionSpace;

namespace {

constexpr unsigned kLowerBoundMessage = 2770;
constexpr unsigned kRangeMessage = 2771;
constexpr int kDisplayPrecision = 5;
constexpr int kAxisFontPoints = 8;
constexpr std::uint8_t kDefaultCharset = 1;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
// How much darker than the window, in each of red, green and blue, hidden graphs are drawn when
// grey text would not show on it.
constexpr int kHiddenGraphShade = 0x32;

// "Temperature [°C]" shows its unit on a second line.
std::string HeaderText(const std::string& axisText)
{
    std::string text;
    for (char c : axisText) {
        if (c == '[')
            text += "\n[";
        else
            text += c;
    }
    return text;
}

} // namespace

COLORREF CDlgTabGraf::HiddenGraphColor(COLORREF window, COLORREF grayText)
{
    if (grayText != window)
        return grayText;
    // Each channel darkens on its own: a dark channel stops at 0 instead of borrowing from the next.
    auto darker = [](int channel) { return std::max(0, channel - kHiddenGraphShade); };
    return RGB(darker(GetRValue(window)), darker(GetGValue(window)), darker(GetBValue(window)));
}

CFceCurve::CFceCurve(const PointList* points, const graph::_2D_GRAPH_DATA& data)
    : m_points(points), m_data(data)
{
    m_data.points = nullptr;
    m_data.ownsPoints = false;
    SetData(m_data);
}

C2DPoint CFceCurve::GetPoint(int index) const
{
    if (!m_points || index < 0 || index >= static_cast<int>(m_points->size()))
        throw std::invalid_argument("point index out of range");
    return (*m_points)[static_cast<std::size_t>(index)];
}

std::unique_ptr<C2DGraph> CFceCurve::Clone() const
{
    return std::make_unique<CFceCurve>(*this);
}

CDlgTabGraf::CDlgTabGraf(unsigned templateId, QWidget* parent) : CConditionsDialog(templateId, parent)
{
    m_layout = new QGridLayout(this);
    m_table = AddControl(IDC_TABLE, new CConditionTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) { return OnTableNotify(notify); });
    m_table->setMinimumWidth(200);
    m_graph = AddControl(IDC_GRAPH, new C2DGraphWnd(this));
    m_graph->setMinimumSize(360, 280);
    m_layout->addWidget(m_table, 0, 0);
    m_layout->addWidget(m_graph, 0, 1);
    OnCommand(ID_APPEND_ROW, [this] { AppendRow(); });
    OnCommand(ID_SORT_TABLE, [this] { SortRows(); });
}

CDlgTabGraf::~CDlgTabGraf() = default;

bool CDlgTabGraf::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(WindowTitle));
    CreateGraph();
    std::map<unsigned, bool> enabled;
    const plat::MenuItem menu = BuildPopupMenu(-1, enabled);
    m_table->RegisterMenuCommands(menu, enabled);
    m_table->SetLowerBoundMessage(plat::LoadString(kLowerBoundMessage));
    m_table->SetRangeMessage(plat::LoadString(kRangeMessage));
    m_table->SetLowerBoundOnly(ColumnFlag0 != 0, 0);
    m_table->SetLowerBoundOnly(ColumnFlag1 != 0, 1);
    FillTable(m_points);
    OnPointsChanged();
    return CConditionsDialog::OnInitDialog();
}

void CDlgTabGraf::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDlgTabGraf::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDlgTabGraf::CreateGraph()
{
    LOGFONT font;
    plat::SetFaceName(font, "Arial");
    font.lfHeight = -plat::MulDiv(kAxisFontPoints, logicalDpiY(), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = kDefaultCharset;

    m_graph->GetLabelManager()->OnInitialUpdate();
    C2DGraphSet* set = m_graph->GetGraphSet();
    set->RemoveAllSubSets();
    set->SetAxisFont(font);
    set->SetTitle(GraphTitle);
    set->SetXMainGrid(true);

    // A light grey grid, white on a light grey window where grey would not show.
    const COLORREF gridColor =
        plat::GetSysColor(COLOR_WINDOW) == kLightGrey ? RGB(255, 255, 255) : kLightGrey;
    set->GetXAxis()->SetMainGridColor(gridColor);
    set->SetXMainGridPenStyle(PS_DOT);
    auto* subset = new C2DGraphSubSet();
    subset->GetAxis()->SetMainGridColor(gridColor);
    subset->SetAxisMainGridPenStyle(PS_DOT);
    subset->SetAxisText(ValueTitle);
    subset->SetAxisMainGrid(true);
    set->SetTopLeftSubSet(subset, true);
    set->SetXAxisText(TemperatureTitle);
    set->SetHiddenGraphColor(
        HiddenGraphColor(plat::GetSysColor(COLOR_WINDOW), plat::GetSysColor(COLOR_GRAYTEXT)));

    graph::_2D_GRAPH_DATA data;
    data.color = 255;
    data.name = CurveName;
    data.connectPoints = true;
    data.markType = 1;
    data.markWidth = 100;
    data.markHeight = 100;
    auto curve = std::make_unique<CFceCurve>(&m_points, data);
    m_curve = curve.get();
    subset->AppendGraph(std::move(curve));
}

void CDlgTabGraf::FillTable(const PointList& points)
{
    m_table->DeleteAllItems();
    m_table->SetColumnCount(2);
    m_table->SetRowCount(static_cast<int>(points.size()) + 1);
    m_table->SetFixedRowCount(1);
    m_table->SetFixedColumnCount(0);
    const C2DGraphSet* set = m_graph->GetGraphSet();
    const C2DGraphSubSet* subset = set ? set->GetTopLeftSubSet() : nullptr;
    m_table->SetItemText(0, 0, HeaderText(set ? set->GetXAxisQuantity() : TemperatureTitle));
    m_table->SetItemText(0, 1, HeaderText(subset ? subset->GetAxisQuantity() : ValueTitle));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        for (int col = 0; col < 2; ++col) {
            double value = col == 0 ? points[i].X() : points[i].Y();
            Options.Round(value);
            SGridItemEx item;
            item.row = row;
            item.col = col;
            item.mask = plat::GVIF_FORMAT | GVIF_VALUEINFO;
            item.format = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
            item.valueInfo.kind = CELL_VALUE_REAL;
            item.valueInfo.precision = kDisplayPrecision;
            item.valueInfo.realValue = value;
            item.valueInfo.check = col == 0 ? BoundCheck0 : BoundCheck1;
            item.valueInfo.realMin = col == 0 ? Column0Min : ValueMin;
            item.valueInfo.realMax = col == 0 ? Column0Max : ValueMax;
            m_table->SetItemEx(&item);
        }
    }
    // The configured width at least, more where a title or a value needs it.
    m_table->AutoSizeColumn(0);
    const int first = std::max(ColumnWidth, m_table->GetColumnWidth(0));
    m_table->SetColumnWidth(0, first);
    m_table->AutoSizeColumn(1);
    m_table->SetColumnWidth(
        1, std::max({ColumnWidth, m_table->GetColumnWidth(1), m_table->viewport()->width() - first}));
    m_table->SetRowHeight(0, 2 * m_table->verticalHeader()->defaultSectionSize());
    m_table->SetFocusCell(-1, -1);
}

plat::MenuItem CDlgTabGraf::BuildPopupMenu(int clickedRow, std::map<unsigned, bool>& enabled) const
{
    const int rows = m_table->GetRowCount();
    enabled.clear();
    enabled[ID_APPEND_ROW] = true;
    enabled[ID_INSERT_ROW] = clickedRow > 0 && rows >= 2;
    enabled[ID_DELETE_ROW] = clickedRow > 0 && rows >= 4;
    enabled[ID_SORT_TABLE] = rows >= 3;
    return plat::MenuItem::Popup("", {plat::MenuItem::Command(ID_APPEND_ROW, plat::LoadString(2757)),
                                      plat::MenuItem::Command(ID_INSERT_ROW, plat::LoadString(2758)),
                                      plat::MenuItem::Command(ID_DELETE_ROW, plat::LoadString(2759)),
                                      plat::MenuItem::Command(ID_SORT_TABLE, plat::LoadString(2835))});
}

bool CDlgTabGraf::OnTableNotify(const plat::GridNotify& notify)
{
    switch (notify.code) {
    case plat::GVN_ENDLABELEDIT: {
        auto* cell = dynamic_cast<TypedValueCell*>(m_table->GetCell(notify.row, notify.col));
        const int index = notify.row - 1;
        if (!cell || index < 0 || index >= static_cast<int>(m_points.size()))
            return true;
        SCellValueInfo info;
        cell->GetValueInfo(&info);
        double value = info.realValue;
        Options.Round(value);
        if (notify.col == 0)
            m_points[static_cast<std::size_t>(index)].SetX(value);
        else
            m_points[static_cast<std::size_t>(index)].SetY(value);
        Redraw();
        return true;
    }
    case CTN_CONTEXTMENU: {
        std::map<unsigned, bool> enabled;
        const plat::MenuItem menu = BuildPopupMenu(notify.row, enabled);
        m_table->RegisterMenuCommands(menu, enabled);
        return true;
    }
    case CTN_INSERT_BEFORE:
    case ID_INSERT_ROW:
        InsertRow(notify.row);
        return true;
    case CTN_APPEND:
    case ID_APPEND_ROW:
        AppendRow();
        return true;
    case CTN_DELETE:
    case ID_DELETE_ROW:
        DeleteRow(notify.row);
        return true;
    case ID_SORT_TABLE:
        SortRows();
        return true;
    default:
        return false;
    }
}

void CDlgTabGraf::Redraw()
{
    // The graph window paints from its backing image: the labels must draw the points again.
    m_graph->GetLabelManager()->Invalidate(true);
    m_graph->update();
    m_table->viewport()->update();
}

void CDlgTabGraf::AfterRowOperation(int focusRow)
{
    FillTable(m_points);
    if (focusRow > 0 && focusRow < m_table->GetRowCount()) {
        m_table->SetFocusCell(focusRow, 0);
        m_table->scrollTo(m_table->IndexOf(focusRow, 0));
    }
    Redraw();
    m_table->setFocus();
    OnPointsChanged();
}

void CDlgTabGraf::AppendRow()
{
    m_points.emplace_back(0.0, 0.0);
    AfterRowOperation(static_cast<int>(m_points.size()));
}

void CDlgTabGraf::InsertRow(int row)
{
    if (row <= 0 || row > static_cast<int>(m_points.size()))
        return;
    m_points.insert(m_points.begin() + (row - 1), C2DPoint(0.0, 0.0));
    AfterRowOperation(row);
}

void CDlgTabGraf::DeleteRow(int row)
{
    if (row <= 0 || m_table->GetRowCount() <= 3 || row > static_cast<int>(m_points.size()))
        return;
    m_points.erase(m_points.begin() + (row - 1));
    AfterRowOperation(std::max(1, row - 1));
}

void CDlgTabGraf::UseTemperatureTable()
{
    UseTable(TableMode::Temperature);
}

void CDlgTabGraf::UseTimeTable()
{
    UseTable(TableMode::Time);
}

void CDlgTabGraf::UseTable(TableMode mode)
{
    const bool temperature = mode == TableMode::Temperature;
    if (m_mode != mode) {
        if (m_mode != TableMode::None) {
            std::optional<PointList>& left = temperature ? m_timePoints : m_temperaturePoints;
            std::optional<PointList>& chosen = temperature ? m_temperaturePoints : m_timePoints;
            left = std::move(m_points);
            m_points = chosen ? std::move(*chosen) : PointList{C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};
            chosen.reset();
        }
        m_mode = mode;
    }
    // The curve draws m_points in place, so it follows the switch by itself.
    Column0Min = temperature ? LowestTemperature : LowestTime;
    if (C2DGraphSet* set = m_graph->GetGraphSet())
        set->SetXAxisText(temperature ? TemperatureTitle : TimeTitle);
    Redraw();
    FillTable(m_points);
    DependencyCode = temperature ? DEPENDENCY_TABLE : DEPENDENCY_TABLE_5;
}

void CDlgTabGraf::SortRows()
{
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const C2DPoint& a, const C2DPoint& b) { return a.X() < b.X(); });
    AfterRowOperation(1);
}
