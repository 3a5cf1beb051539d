#include "graph/ui/ChartDialogs.h"

#include "graph/Function.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/PolygonChart.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_COLUMN = 40135;
constexpr unsigned IDS_FUNCTION_RANGE = 40136;

template <class T> void ForEach(const std::vector<C2DGraph*>& graphs, const std::function<void(T&)>& action)
{
    for (C2DGraph* graph : graphs)
        if (T* typed = plat::DynamicDowncast<T>(graph))
            action(*typed);
}

} // namespace

C2DChartDlg::C2DChartDlg(unsigned templateId, QWidget* parent) : plat::DialogBase(templateId, parent)
{
    setWindowFlags(Qt::Widget);
}

std::vector<C2DGraph*> C2DChartDlg::Selected() const
{
    std::vector<C2DGraph*> graphs;
    if (m_subset)
        m_subset->GetSelectedGraphs(graphs);
    return graphs;
}

void C2DChartDlg::Notify()
{
    // The page the settings area lies in.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* page = dynamic_cast<plat::DialogBase*>(parent)) {
            page->DispatchCommand(ID_CHART_CHANGED);
            return;
        }
    }
}

// ---- C2DLineChartDlg ----

C2DLineChartDlg::C2DLineChartDlg(QWidget* parent) : C2DChartDlg(IDD_LINE_CHART, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* connection = new QGroupBox("Point connection", this);
    (new QVBoxLayout(connection))->addWidget(AddControl(IDC_CONNECT_POINTS, new QCheckBox("Connect points", connection)));
    layout->addWidget(connection);
    auto* marks = new QGroupBox("Marks", this);
    auto* form = new QFormLayout(marks);
    form->addRow("Color:", m_color = AddControl(IDC_MARK_COLOR, new CColorComboBox(marks)));
    form->addRow("Type:", m_type = AddControl(IDC_MARK_TYPE, new CMarkTypeComboBox(marks)));
    form->addRow("Size:", m_size = AddControl(IDC_MARK_SIZE, new CMarkSizeComboBox(marks)));
    layout->addWidget(marks);
    OnCommand(IDC_CONNECT_POINTS, [this] { OnConnect(); });
    QObject::connect(m_color, &QComboBox::activated, this, [this] { OnColor(); });
    QObject::connect(m_type, &QComboBox::activated, this, [this] { OnType(); });
    QObject::connect(m_size, &QComboBox::activated, this, [this] { OnMarkSize(); });
}

bool C2DLineChartDlg::OnInitDialog()
{
    m_color->InitColors();
    m_type->InitMarkTypes();
    m_size->InitMarkSizes();
    m_customColor = false;
    return plat::DialogBase::OnInitDialog();
}

void C2DLineChartDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Check(dx, IDC_CONNECT_POINTS, m_connect);
}

void C2DLineChartDlg::UpdateFromSelection()
{
    const std::vector<C2DGraph*> graphs = Selected();
    RemoveCustomEntry(*m_color, m_customColor);
    RemoveCustomEntry(*m_size, m_customSize);
    auto* line = graphs.size() == 1 ? plat::DynamicDowncast<C2DLineChartSkeleton>(graphs[0]) : nullptr;
    if (line) {
        m_connect = line->IsConnectPoints();
        SelectOrAddCustom(*m_color, line->GetMarkColor(nullptr, true), m_customColor);
        m_type->SetCurSel(line->GetMarkType());
        m_size->SetMarkType(line->GetMarkType());
        int width = 0;
        int height = 0;
        line->GetMarkSize(width, height);
        SelectOrAddCustom(*m_size, static_cast<std::uint16_t>(width), m_customSize);
    } else {
        m_connect = true;
        m_color->SetCurSel(-1);
        m_type->SetCurSel(-1);
        m_size->SetCurSel(-1);
        m_size->SetMarkType(0);
    }
    UpdateData(false);
    UpdateEnabling();
}

void C2DLineChartDlg::UpdateEnabling()
{
    const bool marks = m_type->GetCurSel() != 0;
    EnableDlgItem(IDC_MARK_COLOR, marks);
    EnableDlgItem(IDC_MARK_SIZE, marks);
}

void C2DLineChartDlg::OnConnect()
{
    UpdateData(true);
    ForEach<C2DLineChartSkeleton>(Selected(), [this](C2DLineChartSkeleton& g) { g.SetConnectPoints(m_connect); });
    Notify();
}

void C2DLineChartDlg::OnColor()
{
    const auto apply = [this](COLORREF color) {
        ForEach<C2DLineChartSkeleton>(Selected(), [color](C2DLineChartSkeleton& g) { g.SetMarkColor(color); });
    };
    if (ApplyChosenColor(*m_color, apply, [this] { UpdateFromSelection(); }))
        Notify();
}

void C2DLineChartDlg::OnType()
{
    const int type = m_type->GetCurSel();
    ForEach<C2DLineChartSkeleton>(Selected(), [type](C2DLineChartSkeleton& g) { g.SetMarkType(type); });
    m_size->SetMarkType(type);
    m_size->update();
    UpdateEnabling();
    Notify();
}

void C2DLineChartDlg::OnMarkSize()
{
    const int size = static_cast<std::uint16_t>(m_size->GetItemData(m_size->GetCurSel()));
    ForEach<C2DLineChartSkeleton>(Selected(), [size](C2DLineChartSkeleton& g) { g.SetMarkSize(size, size); });
    UpdateEnabling();
    Notify();
}

// ---- C2DPolygonChartDlg ----

C2DPolygonChartDlg::C2DPolygonChartDlg(QWidget* parent) : C2DChartDlg(IDD_POLYGON_CHART, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = AddControl(IDC_POLYGON_GROUP, new QGroupBox("Polygon", this));
    auto* form = new QFormLayout(group);
    form->addRow("Outline color:", m_color = AddControl(IDC_OUTLINE_COLOR, new CColorComboBox(group)));
    form->addRow("Brush type:", m_brush = AddControl(IDC_BRUSH_TYPE, new CBrushTypeComboBox(group)));
    layout->addWidget(group);
    QObject::connect(m_color, &QComboBox::activated, this, [this] { OnColor(); });
    QObject::connect(m_brush, &QComboBox::activated, this, [this] { OnBrush(); });
}

bool C2DPolygonChartDlg::OnInitDialog()
{
    m_color->InitColors();
    m_customColor = false;
    for (int i = 0; i < C2DGraphSet::GetPatternBrushCount(); ++i)
        m_brush->AddBrush(C2DGraphSet::GetPatternBrush(i));
    return plat::DialogBase::OnInitDialog();
}

void C2DPolygonChartDlg::UpdateFromSelection()
{
    const std::vector<C2DGraph*> graphs = Selected();
    ControlAs<QGroupBox>(IDC_POLYGON_GROUP)->setTitle(QString::fromStdString(plat::LoadString(IDS_COLUMN)));
    RemoveCustomEntry(*m_color, m_customColor);
    auto* polygon = graphs.size() == 1 ? plat::DynamicDowncast<C2DPolygonChartSkeleton>(graphs[0]) : nullptr;
    if (polygon) {
        SelectOrAddCustom(*m_color, polygon->GetOutlineColor(), m_customColor);
        m_brush->SetCurSel(m_brush->FindItemData(
            static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(polygon->GetBrush()))));
    } else {
        m_color->SetCurSel(-1);
        m_brush->SetCurSel(-1);
    }
}

void C2DPolygonChartDlg::OnColor()
{
    const auto apply = [this](COLORREF color) {
        ForEach<C2DPolygonChartSkeleton>(Selected(), [color](C2DPolygonChartSkeleton& g) { g.SetOutlineColor(color); });
    };
    if (ApplyChosenColor(*m_color, apply, [this] { UpdateFromSelection(); }))
        Notify();
}

void C2DPolygonChartDlg::OnBrush()
{
    const plat::Brush* brush = m_brush->GetBrush(m_brush->GetCurSel());
    ForEach<C2DPolygonChartSkeleton>(Selected(), [brush](C2DPolygonChartSkeleton& g) { g.SetBrush(brush); });
    Notify();
}

// ---- C2DFunctionDlg ----

C2DFunctionDlg::C2DFunctionDlg(QWidget* parent) : C2DChartDlg(IDD_FUNCTION, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox("X-Range", this);
    auto* form = new QFormLayout(group);
    auto* minimum = AddControl(IDC_FUNCTION_MIN, new QLineEdit(group));
    auto* maximum = AddControl(IDC_FUNCTION_MAX, new QLineEdit(group));
    form->addRow("Minimum:", minimum);
    form->addRow("Maximum:", maximum);
    layout->addWidget(group);
    minimum->installEventFilter(this);
    maximum->installEventFilter(this);
}

bool C2DFunctionDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Control(IDC_FUNCTION_MIN))
            OnMinKillFocus();
        else if (watched == Control(IDC_FUNCTION_MAX))
            OnMaxKillFocus();
    }
    return plat::DialogBase::eventFilter(watched, event);
}

void C2DFunctionDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_FUNCTION_MIN, m_min);
    plat::DDX_Text(dx, IDC_FUNCTION_MAX, m_max);
}

void C2DFunctionDlg::UpdateFromSelection()
{
    const std::vector<C2DGraph*> graphs = Selected();
    auto* function = graphs.size() == 1 ? plat::DynamicDowncast<C2DFunction>(graphs[0]) : nullptr;
    m_min = m_max = 0.0;
    if (function)
        function->GetXRange(m_min, m_max);
    UpdateData(false);
}

void C2DFunctionDlg::OnMinKillFocus()
{
    OnRangeKillFocus(true);
}

void C2DFunctionDlg::OnMaxKillFocus()
{
    OnRangeKillFocus(false);
}

void C2DFunctionDlg::OnRangeKillFocus(bool minimum)
{
    double& value = minimum ? m_min : m_max;
    const double old = value;
    if (!UpdateData(true) || value == old)
        return;
    std::vector<C2DFunction*> functions;
    for (C2DGraph* graph : Selected())
        if (auto* f = plat::DynamicDowncast<C2DFunction>(graph))
            functions.push_back(f);
    for (C2DFunction* f : functions) {
        if (minimum ? f->GetXMax() < value : f->GetXMin() > value) {
            plat::MessageBox(IDS_FUNCTION_RANGE, MB_OK | MB_ICONWARNING);
            value = old; // checked again when the focus leaves next time
            Control(minimum ? IDC_FUNCTION_MIN : IDC_FUNCTION_MAX)->setFocus();
            return;
        }
    }
    for (C2DFunction* f : functions) {
        if (minimum)
            f->SetXMin(value);
        else
            f->SetXMax(value);
    }
    Notify();
}
