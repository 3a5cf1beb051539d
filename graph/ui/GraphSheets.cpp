#include "graph/ui/GraphSheets.h"

#include "graph/Function.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/PolygonChart.h"
#include "graph/ui/ChartDialogs.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/Strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_NO_SELECTION = 40130;
constexpr unsigned IDS_MULTIPLE_SELECTION = 40131;
constexpr unsigned IDS_LINE = 40132;
constexpr unsigned IDS_OUTLINE = 40133;

// The list's pictures: L, F, P and C in a frame.
QIcon LetterIcon(char letter)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(1, 1, 13, 13);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(QChar(letter)));
    return QIcon(pixmap);
}

template <class T> bool AllOf(const std::vector<C2DGraph*>& graphs)
{
    return std::all_of(graphs.begin(), graphs.end(),
                       [](C2DGraph* g) { return plat::DynamicDowncast<T>(g) != nullptr; });
}

} // namespace

// ---- C2DPropertySheet ----

C2DPropertySheet::C2DPropertySheet(unsigned captionId, QWidget* parent, int startPage)
    : plat::PropertySheet(plat::LoadString(captionId), parent, startPage)
{
}

bool C2DPropertySheet::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (id == ID_APPLY_NOW && code == plat::CmdCode::Command) {
        OnApplyNow();
        return true;
    }
    return plat::PropertySheet::OnCmdMsg(id, code, ui);
}

void C2DPropertySheet::OnApplyNow()
{
    if (!Apply())
        return;
    if (m_set && m_copy) {
        m_set->Copy(*m_copy);
        m_set->DeselectAllGraphs();
    }
    if (m_window)
        m_window->Invalidate(true);
}

// ---- C2DPreviewPropertyPage ----

C2DPreviewPropertyPage::C2DPreviewPropertyPage() : plat::PropertyPage(IDD_PREVIEW_PAGE)
{
    SetPageTitle("Preview");
    auto* layout = new QVBoxLayout(this);
    m_preview = AddControl(IDC_GRAPH_PREVIEW, new C2DGraphWnd(this));
    // 238 x 213 dialog units of the page's own font, as every dialog of the program measures them.
    m_preview->setMinimumSize(MapDialogUnits(238, 213));
    layout->addWidget(m_preview);
}

bool C2DPreviewPropertyPage::OnInitDialog()
{
    if (m_copy) {
        C2DLabel* label = m_preview->GetGraphLabel();
        label->SetData(m_copy);
        label->SetBehaviour(-1);
        m_preview->GetLabelManager()->SetLayoutLocked(true);
    }
    return plat::PropertyPage::OnInitDialog();
}

// ---- C2DGraphsPropertyPage ----

C2DGraphsPropertyPage::C2DGraphsPropertyPage() : plat::PropertyPage(IDD_GRAPHS_PAGE)
{
    SetPageTitle("Graphs");
    auto* layout = new QHBoxLayout(this);
    auto* graphs = new QGroupBox("Graphs", this);
    m_list = AddControl(IDC_GRAPH_LIST, new QTreeWidget(graphs));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setColumnCount(1);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(graphs))->addWidget(m_list);
    layout->addWidget(graphs);

    auto* right = new QVBoxLayout();
    auto* form = new QFormLayout();
    form->addRow("Title:", AddControl(IDC_GRAPH_TITLE, new QLineEdit(this)));
    right->addLayout(form);
    auto* line = AddControl(IDC_GRAPH_LINE_GROUP, new QGroupBox("Line", this));
    auto* lineForm = new QFormLayout(line);
    lineForm->addRow("Color:", m_color = AddControl(IDC_GRAPH_COLOR, new CColorComboBox(line)));
    lineForm->addRow("Thickness:",
                     m_thickness = AddControl(IDC_GRAPH_THICKNESS, new CLineThicknessComboBox(line)));
    lineForm->addRow("Style:", m_style = AddControl(IDC_GRAPH_STYLE, new CLineStyleComboBox(line)));
    right->addWidget(line);
    right->addWidget(AddControl(IDC_GRAPH_IN_LEGEND, new QCheckBox("Include in legend", this)));
    // The area of the chart settings: the settings of the selected graphs' kind, one at a time.
    auto* frame = AddControl(IDC_GRAPH_CHART_FRAME, new QFrame(this));
    frame->setMinimumSize(200, 150);
    auto* charts = new QVBoxLayout(frame);
    charts->setContentsMargins(0, 0, 0, 0);
    right->addWidget(frame);
    right->addStretch();
    layout->addLayout(right);
    m_lineDlg = new C2DLineChartDlg(frame);
    m_polygonDlg = new C2DPolygonChartDlg(frame);
    m_functionDlg = new C2DFunctionDlg(frame);
    for (QWidget* chart : std::initializer_list<QWidget*>{m_lineDlg, m_polygonDlg, m_functionDlg})
        charts->addWidget(chart);
    charts->addStretch();

    QObject::connect(m_list, &QTreeWidget::itemChanged, this,
                     [this](QTreeWidgetItem* item) { OnItemChanged(item); });
    QObject::connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    QObject::connect(ControlAs<QLineEdit>(IDC_GRAPH_TITLE), &QLineEdit::textEdited, this,
                     [this] { OnTitleChanged(); });
    Control(IDC_GRAPH_TITLE)->installEventFilter(this);
    QObject::connect(m_color, &QComboBox::activated, this, [this] { OnColor(); });
    QObject::connect(m_thickness, &QComboBox::activated, this, [this] { OnThickness(); });
    QObject::connect(m_style, &QComboBox::activated, this, [this] { OnStyle(); });
    OnCommand(IDC_GRAPH_IN_LEGEND, [this] { OnInLegend(); });
    OnCommand(ID_CHART_CHANGED, [this] { SetModified(); });
}

bool C2DGraphsPropertyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == Control(IDC_GRAPH_TITLE))
        OnTitleKillFocus();
    return plat::PropertyPage::eventFilter(watched, event);
}

bool C2DGraphsPropertyPage::OnInitDialog()
{
    plat::PropertyPage::OnInitDialog();
    static const QIcon icons[] = {LetterIcon('L'), LetterIcon('F'), LetterIcon('P'), LetterIcon('C')};
    if (m_subset) {
        for (const auto& owned : m_subset->GetGraphs()) {
            C2DGraph* graph = owned.get();
            if (!graph->IsInteractive())
                continue;
            auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(graph->GetName())});
            if (plat::DynamicDowncast<C2DLineChartSkeleton>(graph))
                item->setIcon(0, icons[0]);
            else if (plat::DynamicDowncast<C2DFunction>(graph))
                item->setIcon(0, icons[1]);
            else if (plat::DynamicDowncast<C2DPolygonChartSkeleton>(graph))
                item->setIcon(0, icons[2]);
            item->setToolTip(0, item->text(0));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, graph->IsHidden() ? Qt::Unchecked : Qt::Checked);
            item->setData(0, Qt::UserRole, graph->GetId());
            item->setSelected(graph->IsSelected());
        }
    }
    m_color->InitColors();
    m_thickness->InitThicknesses();
    if (C2DGraphSet* set = m_subset ? m_subset->GetParent() : nullptr)
        for (int i = 0; i < set->GetLineStyleCount(); ++i)
            m_style->AddLineStyle(set->GetLineStyle(i));
    for (C2DChartDlg* dialog : std::initializer_list<C2DChartDlg*>{m_lineDlg, m_polygonDlg, m_functionDlg}) {
        dialog->SetSubSet(m_subset);
        dialog->Create();
        dialog->hide();
    }
    UpdateSelection();
    m_initialized = 1;
    return true;
}

void C2DGraphsPropertyPage::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_GRAPH_TITLE, m_title);
    plat::DDX_Check(dx, IDC_GRAPH_IN_LEGEND, m_inLegend);
}

C2DGraph* C2DGraphsPropertyPage::ItemGraph(const QTreeWidgetItem* item) const
{
    return item && m_subset && m_subset->GetParent()
               ? m_subset->GetParent()->FindGraphById(item->data(0, Qt::UserRole).toInt())
               : nullptr;
}

std::vector<C2DGraph*> C2DGraphsPropertyPage::SelectedGraphs() const
{
    std::vector<C2DGraph*> graphs;
    if (m_subset)
        m_subset->GetSelectedGraphs(graphs);
    return graphs;
}

void C2DGraphsPropertyPage::OnItemChanged(QTreeWidgetItem* item)
{
    if (!m_initialized)
        return;
    if (C2DGraph* graph = ItemGraph(item)) {
        const bool hidden = item->checkState(0) != Qt::Checked;
        if (hidden != graph->IsHidden()) {
            graph->SetHidden(hidden);
            SetModified();
        }
    }
}

void C2DGraphsPropertyPage::OnSelectionChanged()
{
    if (!m_initialized)
        return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (C2DGraph* graph = ItemGraph(item); graph && graph->IsSelected() != item->isSelected())
            graph->SetSelected(item->isSelected());
    }
    UpdateSelection();
}

void C2DGraphsPropertyPage::UpdateEnabling()
{
    const bool any = !m_list->selectedItems().isEmpty();
    for (unsigned id :
         {IDC_GRAPH_TITLE, IDC_GRAPH_COLOR, IDC_GRAPH_THICKNESS, IDC_GRAPH_STYLE, IDC_GRAPH_IN_LEGEND})
        EnableDlgItem(id, any);
}

void C2DGraphsPropertyPage::UpdateSelection()
{
    const std::vector<C2DGraph*> graphs = SelectedGraphs();
    if (graphs.empty()) {
        m_title = plat::LoadString(IDS_NO_SELECTION);
        m_color->SetCurSel(-1);
        m_thickness->SetCurSel(-1);
        m_style->SetCurSel(-1);
        UpdateData(false);
        UpdateEnabling();
        m_lineDlg->hide();
        m_polygonDlg->hide();
        m_functionDlg->hide();
        return;
    }
    RemoveCustomEntry(*m_color, m_customColor);
    RemoveCustomEntry(*m_thickness, m_customThickness);
    if (graphs.size() == 1) {
        C2DGraph* graph = graphs[0];
        m_title = graph->GetName();
        SelectOrAddCustom(*m_color, graph->GetColor(nullptr, true), m_customColor);
        SelectOrAddCustom(*m_thickness, static_cast<std::uint16_t>(graph->GetPenWidth()), m_customThickness);
        const int style = m_style->FindItemData(
            static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(graph->GetLineStyle())));
        m_style->SetCurSel(style >= 0 ? style : (m_style->count() > 0 ? 0 : -1));
        m_inLegend = graph->IsInLegend() ? 1 : 0;
    } else {
        m_title = plat::LoadString(IDS_MULTIPLE_SELECTION);
        m_color->SetCurSel(-1);
        m_thickness->SetCurSel(-1);
        m_style->SetCurSel(-1);
        m_inLegend = 1;
    }
    UpdateData(false);
    UpdateEnabling();
    auto* group = ControlAs<QGroupBox>(IDC_GRAPH_LINE_GROUP);
    group->setTitle(QString::fromStdString(plat::LoadString(IDS_LINE)));
    C2DGraph* first = graphs[0];
    m_functionDlg->hide();
    if (plat::DynamicDowncast<C2DLineChartSkeleton>(first)) {
        m_polygonDlg->hide();
        if (AllOf<C2DLineChartSkeleton>(graphs)) {
            m_lineDlg->show();
            m_lineDlg->UpdateFromSelection();
        } else {
            m_lineDlg->hide();
        }
    } else if (plat::DynamicDowncast<C2DPolygonChartSkeleton>(first)) {
        m_lineDlg->hide();
        if (AllOf<C2DPolygonChartSkeleton>(graphs)) {
            group->setTitle(QString::fromStdString(plat::LoadString(IDS_OUTLINE)));
            m_polygonDlg->show();
            m_polygonDlg->UpdateFromSelection();
        } else {
            m_polygonDlg->hide();
        }
    } else {
        m_lineDlg->hide();
        m_polygonDlg->hide();
        if (plat::DynamicDowncast<C2DFunction>(first) && AllOf<C2DFunction>(graphs)) {
            m_functionDlg->show();
            m_functionDlg->UpdateFromSelection();
        }
    }
}

void C2DGraphsPropertyPage::OnTitleChanged()
{
    const std::vector<C2DGraph*> graphs = SelectedGraphs();
    if (graphs.empty())
        return;
    graphs[0]->SetName(GetDlgItemText(IDC_GRAPH_TITLE));
    SetModified();
}

void C2DGraphsPropertyPage::OnTitleKillFocus()
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return;
    // The first selected item in list order.
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount() && !first; ++i)
        if (m_list->topLevelItem(i)->isSelected())
            first = m_list->topLevelItem(i);
    const QSignalBlocker block(m_list);
    first->setText(0, QString::fromStdString(GetDlgItemText(IDC_GRAPH_TITLE)));
}

void C2DGraphsPropertyPage::OnColor()
{
    const auto apply = [this](COLORREF color) {
        for (C2DGraph* graph : SelectedGraphs())
            graph->SetColor(color);
    };
    if (ApplyChosenColor(*m_color, apply, [this] { UpdateSelection(); }))
        SetModified();
}

void C2DGraphsPropertyPage::OnThickness()
{
    const int width = static_cast<std::uint16_t>(m_thickness->GetItemData(m_thickness->GetCurSel()));
    for (C2DGraph* graph : SelectedGraphs())
        graph->SetPenWidth(width);
    SetModified();
}

void C2DGraphsPropertyPage::OnStyle()
{
    CLineStyle* style = m_style->GetLineStyle(m_style->GetCurSel());
    for (C2DGraph* graph : SelectedGraphs())
        graph->SetLineStyle(style);
    SetModified();
}

void C2DGraphsPropertyPage::OnInLegend()
{
    m_inLegend = IsDlgButtonChecked(IDC_GRAPH_IN_LEGEND);
    for (C2DGraph* graph : SelectedGraphs())
        graph->SetInLegend(m_inLegend != 0);
    SetModified();
}
