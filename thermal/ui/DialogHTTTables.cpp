#include "thermal/ui/DialogHTTTables.h"

#include "dialogs/ZorTableEx.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Points.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "thermal/HtcItem.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>

namespace {

constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER;
constexpr COLORREF kContextRowColour = RGB(255, 235, 204);
constexpr COLORREF kGraphColour = RGB(255, 0, 0);

const SHttTableSpec kAirSpeedSpec{1237,
                                  "Relation between Air speed and Fan intensity",
                                  "Speed Intensity graph",
                                  1540,
                                  40,
                                  999,
                                  1000,
                                  0.0,
                                  100.0,
                                  true,
                                  0,
                                  61718,
                                  1004,
                                  1001,
                                  "Intenisty in table rows must be increasing!"};
const SHttTableSpec kSurfaceSpec{1274,
                                 "Relation between air and surface temperature",
                                 "Air temperature upon Surface temperature",
                                 1627,
                                 50,
                                 1227,
                                 1226,
                                 0.0,
                                 1500.0,
                                 false,
                                 1,
                                 1228,
                                 1230,
                                 1229,
                                 "Surface temperature in table rows must be increasing!"};

template <class Row> const SHttTableSpec& SpecOf();
template <> const SHttTableSpec& SpecOf<SAirSpeedItem>()
{
    return kAirSpeedSpec;
}
template <> const SHttTableSpec& SpecOf<SAirSurfaceTemperItem>()
{
    return kSurfaceSpec;
}

// Runs the table dialog on a copy-protected row array of the item.
template <class Row, class Get, class Set> int EditRows(const Get& get, const Set& set, QWidget* parent)
{
    std::vector<Row> rows = get();
    const std::vector<Row> before = rows;
    CDialogHTTTable<Row> dialog(SpecOf<Row>(), parent);
    dialog.SetRows(&rows);
    const int result = dialog.DoModal();
    set(result == IDOK ? rows : before);
    return result;
}

} // namespace

const plat::MenuTable& HttTableRowMenu()
{
    using D = CDialogHTTAirSpeedSetting;
    static const plat::MenuTable menu{
        1275,
        {plat::MenuItem::Popup("Rows", {plat::MenuItem::Command(D::ID_ADD_ROW, "&Add row"),
                                        plat::MenuItem::Command(D::ID_INSERT_ROW, "&Insert row"),
                                        plat::MenuItem::Command(D::ID_DELETE_ROW, "&Delete row"),
                                        plat::MenuItem::Command(D::ID_SORT, "&Sort")})}};
    return menu;
}

template <> double& CDialogHTTTable<SAirSpeedItem>::First(SAirSpeedItem& row)
{
    return row.FanIntensity;
}
template <> double& CDialogHTTTable<SAirSpeedItem>::Second(SAirSpeedItem& row)
{
    return row.Speed;
}
template <> double& CDialogHTTTable<SAirSurfaceTemperItem>::First(SAirSurfaceTemperItem& row)
{
    return row.SurfaceTemperature;
}
template <> double& CDialogHTTTable<SAirSurfaceTemperItem>::Second(SAirSurfaceTemperItem& row)
{
    return row.AirTemperature;
}

template <class Row>
CDialogHTTTable<Row>::CDialogHTTTable(const SHttTableSpec& tableSpec, QWidget* parent)
    : CZorDialogBase(tableSpec.templateId, parent), m_spec(tableSpec)
{
    setWindowTitle(tableSpec.caption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* tableBox = new QGroupBox("Table ", this);
    auto* tableLayout = new QVBoxLayout(tableBox);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(tableBox));
    m_table->SetControlId(IDC_TABLE);
    tableLayout->addWidget(m_table);
    auto* graphBox = new QGroupBox("Graph ", this);
    auto* graphLayout = new QVBoxLayout(graphBox);
    auto* graph = AddControl(tableSpec.graphId, new C2DGraphWnd(graphBox));
    graph->setWindowTitle(tableSpec.graphCaption);
    graphLayout->addWidget(graph);
    row->addWidget(tableBox, 1);
    row->addWidget(graphBox, 1);
    layout->addLayout(row);
    AddOkCancelButtons();
    SetDialogUnitSize(369, 202);

    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        switch (notify.code) {
        case plat::GVN_ENDLABELEDIT:
            OnEndEdit(notify.row, notify.col);
            return true;
        case ZTN_CONTEXTMENU:
            OnTableContextMenu(notify.row, notify.point);
            return true;
        default:
            return false;
        }
    });
    OnCommand(ID_ADD_ROW, [this] { OnAddRow(); });
    OnCommand(ID_INSERT_ROW, [this] { OnInsertRow(); });
    OnCommand(ID_DELETE_ROW, [this] { OnDeleteRow(); });
    OnCommand(ID_SORT, [this] { OnSort(); });
}

template <class Row> bool CDialogHTTTable<Row>::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InitTable();
    FillTable(true);
    RedrawGraph();
    QApplication::restoreOverrideCursor();
    return true;
}

template <class Row> void CDialogHTTTable<Row>::InitTable()
{
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(2);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetItemText(0, 0, plat::LoadString(m_spec.header0));
    m_table->SetItemText(0, 1, plat::LoadString(m_spec.header1));
    m_table->SetItemFormat(0, 0, kCentred);
    m_table->SetItemFormat(0, 1, kCentred);
    m_table->SetRowHeight(0, m_spec.headerHeight);
    // Half the table each, or as wide as the titles need.
    const int width = std::max((m_table->viewport()->width() - 15) / 2, 60);
    m_table->AutoSizeColumn(0, width);
    m_table->AutoSizeColumn(1, width);
}

template <class Row> void CDialogHTTTable<Row>::FillTable(bool rebuild)
{
    if (!m_rows)
        return;
    if (rebuild)
        m_table->DeleteNonFixedRows();
    m_table->ResetCellBackColours();
    for (std::size_t i = 0; i < m_rows->size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (rebuild)
            m_table->InsertRow("");
        if (!m_table->IsValid(row, 1))
            break;
        Row& data = (*m_rows)[i];
        for (int col = 0; col < 2; ++col) {
            SGridItemEx item;
            item.row = row;
            item.col = col;
            item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
            item.format = kCentred | plat::DT_SINGLELINE;
            item.valueInfo.kind = CELL_VALUE_REAL;
            item.valueInfo.precision = 5;
            item.valueInfo.realValue = col == 0 ? First(data) : Second(data);
            if (col == 0) {
                item.valueInfo.check = 1;
                item.valueInfo.realMin = m_spec.min0;
                item.valueInfo.realMax = m_spec.max0;
            } else if (m_spec.bounded1) {
                item.valueInfo.check = 1;
                item.valueInfo.realMin = 0.0;
                item.valueInfo.realMax = DBL_MAX;
            }
            m_table->SetItemEx(&item);
            if (col == 0)
                m_table->SetCellClosedRange(row, col, true, true);
            else if (m_spec.bounded1)
                m_table->SetCellClosedRange(row, col, true, false);
        }
        m_table->SetItemData(row, m_spec.dataColumn, static_cast<std::intptr_t>(i + 1));
    }
    m_table->Refresh();
}

template <class Row> void CDialogHTTTable<Row>::RedrawGraph()
{
    auto* window = ControlAs<C2DGraphWnd>(m_spec.graphId);
    C2DGraphSet* set = window ? window->GetGraphSet() : nullptr;
    if (!set || !m_rows)
        return;
    set->RemoveAllSubSets();
    auto* subset = new C2DGraphSubSet(C2DAxis::Class());

    auto points = std::make_unique<C2DPointArray>();
    for (Row& row : *m_rows)
        points->push_back(std::make_unique<C2DPoint>(First(row), Second(row)));
    graph::_2D_GRAPH_DATA data;
    data.name = plat::LoadString(m_spec.graphName);
    data.points = points.release();
    data.ownsPoints = true;
    data.connectPoints = true;
    data.color = kGraphColour;
    data.markType = 7;
    data.markColor = kGraphColour;
    data.markWidth = 120;
    data.markHeight = 120;

    LOGFONT font = set->GetAxisFont();
    font.lfHeight = 8;
    font.lfWeight = 400;
    font.lfCharSet = 238;
    set->SetAxisFont(font);
    subset->SetAxisText(plat::LoadString(m_spec.yText));
    set->SetXAxisText(plat::LoadString(m_spec.xText));
    subset->AddGraph(data);
    set->SetTopLeftSubSet(subset, true);
    set->SetXMainGridPenStyle(set->GetXAuxGridPenStyle());
    subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
    set->SetXMainGrid(true);
    subset->SetAxisMainGrid(true);
    window->update();
    update();
}

template <class Row> void CDialogHTTTable<Row>::OnEndEdit(int row, int col)
{
    if (!m_rows || !m_table->IsValid(row, col))
        return;
    const auto index = m_table->GetItemData(row, m_spec.dataColumn);
    if (index <= 0 || static_cast<std::size_t>(index) > m_rows->size())
        return;
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    if (!m_table->GetItemEx(&item))
        return;
    Row& data = (*m_rows)[static_cast<std::size_t>(index - 1)];
    (col == 0 ? First(data) : Second(data)) = item.valueInfo.realValue;
    RedrawGraph();
}

template <class Row> void CDialogHTTTable<Row>::OnTableContextMenu(int row, QPoint at)
{
    if (row <= 0 || !m_rows)
        return;
    m_contextRow = row;
    const std::map<unsigned, bool> enabled{
        {ID_ADD_ROW, true}, {ID_INSERT_ROW, row > 1}, {ID_DELETE_ROW, m_rows->size() > 2}, {ID_SORT, true}};
    const COLORREF saved = m_table->GetRowBackColour(row);
    m_table->SetRowBackColour(row, kContextRowColour);
    const unsigned chosen = m_table->TrackPopupMenu(HttTableRowMenu().items.front(), enabled, at);
    m_table->SetRowBackColour(row, saved);
    if (chosen)
        DispatchCommand(chosen);
}

template <class Row> void CDialogHTTTable<Row>::OnAddRow()
{
    if (!m_rows)
        return;
    m_rows->push_back(Row{});
    FillTable(true);
    RedrawGraph();
}

template <class Row> void CDialogHTTTable<Row>::OnInsertRow()
{
    if (!m_rows || m_contextRow <= 1 || static_cast<std::size_t>(m_contextRow) > m_rows->size())
        return;
    m_rows->insert(m_rows->begin() + (m_contextRow - 1), Row{});
    FillTable(true);
    RedrawGraph();
}

template <class Row> void CDialogHTTTable<Row>::OnDeleteRow()
{
    if (!m_rows || m_contextRow <= 0 || static_cast<std::size_t>(m_contextRow) > m_rows->size())
        return;
    m_rows->erase(m_rows->begin() + (m_contextRow - 1));
    FillTable(true);
    RedrawGraph();
}

template <class Row> void CDialogHTTTable<Row>::OnSort()
{
    if (!m_rows)
        return;
    std::sort(m_rows->begin(), m_rows->end(), [](Row& a, Row& b) { return First(a) < First(b); });
    FillTable(true);
    RedrawGraph();
}

template <class Row> void CDialogHTTTable<Row>::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_rows) {
        for (std::size_t i = 1; i < m_rows->size(); ++i) {
            if (First((*m_rows)[i]) < First((*m_rows)[i - 1])) {
                plat::MessageBox(m_spec.decreasingMessage, MB_OK);
                return;
            }
        }
    }
    EndDialog(IDOK);
}

template class CDialogHTTTable<SAirSpeedItem>;
template class CDialogHTTTable<SAirSurfaceTemperItem>;

int EditStelmorAirSpeedTable(CHtcGroupStelmorOpenCoverItem* item, QWidget* parent)
{
    if (!item)
        return IDCANCEL;
    return EditRows<SAirSpeedItem>(
        [item] { return item->GetAirItems(); },
        [item](const std::vector<SAirSpeedItem>& rows) { item->SetAirItems(rows); }, parent);
}

int EditStelmorAirSurfaceTemperTable(CHtcGroupStelmorClosedCoverItem* item, QWidget* parent)
{
    if (!item)
        return IDCANCEL;
    return EditRows<SAirSurfaceTemperItem>(
        [item] { return item->GetAirSurfaceTemperItems(); },
        [item](const std::vector<SAirSurfaceTemperItem>& rows) { item->SetAirSurfaceTemperItems(rows); },
        parent);
}
