#include "chartctl/Automation.h"

#include "chartctl/TeskChartCtl.h"
#include "graph/Axis.h"
#include "graph/ColumnChart.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/PolygonChart.h"
#include "graph/ui/GraphLabel.h"

#include <cstring>

namespace chartctl {

ErrorInfo& ThreadErrorInfo()
{
    thread_local ErrorInfo info;
    return info;
}

void ClearErrorInfo()
{
    ThreadErrorInfo() = ErrorInfo();
}

int FromBool(bool value)
{
    return value ? -1 : 0;
}

bool ToBool(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number == -1;
}

namespace {

QVariant CannotBeRead()
{
    ThreadErrorInfo() = {DISP_E_PARAMNOTOPTIONAL_READ, QStringLiteral("Property cannot be read")};
    return QVariant();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// 0..3 pass; anything else is 0.
int PenStyleOrSolid(int style)
{
    return style >= 0 && style <= 3 ? style : 0;
}

int MarkTypeOrSquare(int type)
{
    return type == 0 || (type >= 2 && type <= 9) ? type : 1;
}

int AxisMarkType(int type)
{
    return type == 1 || type == 2 ? type : 0;
}

} // namespace

} // namespace chartctl

using namespace chartctl;

// ---- Enumerator ----

QList<QObject*> CEnumVariant::Next(int count)
{
    ClearErrorInfo();
    QList<QObject*> out;
    while (count-- > 0 && m_position < static_cast<int>(m_items.size()))
        out.append(m_items[static_cast<std::size_t>(m_position++)].data());
    return out;
}

bool CEnumVariant::Skip(int count)
{
    ClearErrorInfo();
    const long long target = static_cast<long long>(m_position) + (count > 0 ? count : 0);
    if (target > static_cast<long long>(m_items.size())) {
        m_position = static_cast<int>(m_items.size());
        return false;
    }
    m_position = static_cast<int>(target);
    return true;
}

// ---- Font ----

LOGFONT* CFontWrapper::Font() const
{
    C2DLabel* label = m_control ? m_control->GetGraphLabel() : nullptr;
    C2DGraphSet* set = label ? label->GetGraphSet() : nullptr;
    if (!set)
        return nullptr;
    switch (m_index) {
    case 0: return &set->GetAxisFont();
    case 1: return &set->GetTitleFont();
    default: return &set->GetSubTitleFont();
    }
}

QString CFontWrapper::FaceName() const
{
    ClearErrorInfo();
    const LOGFONT* font = Font();
    return font ? QString::fromUtf8(font->lfFaceName, static_cast<qsizetype>(strnlen(font->lfFaceName, LF_FACESIZE))) : QString();
}

void CFontWrapper::SetFaceName(const QString& name)
{
    ClearErrorInfo();
    LOGFONT* font = Font();
    if (!font)
        return;
    // At most 31 bytes, never a character cut in half.
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray next = name.mid(i, length).toUtf8();
        if (bytes.size() + next.size() > LF_FACESIZE - 1)
            break;
        bytes += next;
        i += length;
    }
    std::memset(font->lfFaceName, 0, LF_FACESIZE);
    std::memcpy(font->lfFaceName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int CFontWrapper::Height() const
{
    ClearErrorInfo();
    const LOGFONT* font = Font();
    return font ? font->lfHeight : 0;
}

void CFontWrapper::SetHeight(int height)
{
    ClearErrorInfo();
    if (LOGFONT* font = Font())
        font->lfHeight = height;
}

// ---- Axis ----

CAxisWrapper::CAxisWrapper(CChartSubSet* subset) : QObject(subset), m_subset(subset) {}

CAxis* CAxisWrapper::Axis() const
{
    ClearErrorInfo();
    if (m_control) {
        C2DLabel* label = m_control->GetGraphLabel();
        return label && label->GetGraphSet() ? label->GetGraphSet()->GetXAxis() : nullptr;
    }
    return m_subset && m_subset->SubSet() ? m_subset->SubSet()->GetAxis() : nullptr;
}

#define AXIS_GET(expr, fallback)                                                                   \
    const CAxis* a = Axis();                                                                       \
    return a ? (expr) : (fallback)
#define AXIS_SET(stmt)                                                                             \
    if (CAxis* a = Axis())                                                                         \
    stmt

double CAxisWrapper::Min() const { AXIS_GET(a->GetMin(), 0.0); }
void CAxisWrapper::SetMin(double v) { AXIS_SET(a->SetMin(v);) }
double CAxisWrapper::Max() const { AXIS_GET(a->GetMax(), 0.0); }
void CAxisWrapper::SetMax(double v) { AXIS_SET(a->SetMax(v);) }
QVariant CAxisWrapper::DescribeMin() const { AXIS_GET(QVariant(FromBool(a->IsDescribeMin())), QVariant(0)); }
void CAxisWrapper::SetDescribeMin(const QVariant& v) { AXIS_SET(a->SetDescribeMin(ToBool(v));) }
QVariant CAxisWrapper::DescribeMax() const { AXIS_GET(QVariant(FromBool(a->IsDescribeMax())), QVariant(0)); }
void CAxisWrapper::SetDescribeMax(const QVariant& v) { AXIS_SET(a->SetDescribeMax(ToBool(v));) }
int CAxisWrapper::ScalingType() const { AXIS_GET(a->GetScaling() == 1 || a->GetScaling() == 2 ? a->GetScaling() : 0, 0); }
void CAxisWrapper::SetScalingType(int v) { AXIS_SET(a->SetScaling(v >= 0 && v <= 2 ? v : 0);) }
int CAxisWrapper::NumberingType() const { AXIS_GET(a->GetNumbering() == 1 ? 1 : 0, 0); }
void CAxisWrapper::SetNumberingType(int v) { AXIS_SET(a->SetNumbering(v == 1 ? 1 : 0);) }
double CAxisWrapper::Step() const { AXIS_GET(a->GetStep(), 0.0); }
void CAxisWrapper::SetStep(double v) { AXIS_SET(a->SetStep(v);) }
void CAxisWrapper::SetAutomaticDivision() { AXIS_SET(a->SetAutomaticDivision();) }
QVariant CAxisWrapper::StepMultipliers() const { AXIS_GET(QVariant(FromBool(a->HasStepMultipliers())), QVariant(0)); }
void CAxisWrapper::SetStepMultipliers(const QVariant& v) { AXIS_SET(a->SetStepMultipliers(ToBool(v));) }
QVariant CAxisWrapper::PutOnly() const { return CannotBeRead(); }
void CAxisWrapper::SetDecPlaceCount(const QVariant& v) { AXIS_SET(a->SetDecPlaceCount(v.toInt());) }
void CAxisWrapper::SetDefNumberFormat() { AXIS_SET(a->SetDefNumberFormat();) }
QVariant CAxisWrapper::IsTextAxis() const { AXIS_GET(QVariant(FromBool(a->IsTextAxis())), QVariant(0)); }
void CAxisWrapper::SetIsTextAxis(const QVariant& v) { AXIS_SET(a->SetTextAxis(ToBool(v));) }
// A text that does not parse leaves the axis without text numbers and reports nothing.
void CAxisWrapper::SetTextNumbers(const QVariant& v) { AXIS_SET(a->SetTextNumbers(v.toString().toStdString());) }
int CAxisWrapper::MainMarkType() const { AXIS_GET(AxisMarkType(a->GetMainMarkType()), 0); }
void CAxisWrapper::SetMainMarkType(int v) { AXIS_SET(a->SetMainMarkType(AxisMarkType(v));) }
int CAxisWrapper::AuxMarkType() const { AXIS_GET(AxisMarkType(a->GetAuxMarkType()), 0); }
void CAxisWrapper::SetAuxMarkType(int v) { AXIS_SET(a->SetAuxMarkType(AxisMarkType(v));) }
void CAxisWrapper::AddCheckPoint(double coord) { AXIS_SET(a->AddCheckPoint(coord);) }
void CAxisWrapper::CancelCheckPoints() { AXIS_SET(a->RemoveCheckPoints();) }
QVariant CAxisWrapper::Grid() const { AXIS_GET(QVariant(FromBool(a->GetMainGrid() || a->GetAuxGrid())), QVariant(0)); }
void CAxisWrapper::SetGrid(const QVariant& v) { AXIS_SET(a->SetGrid(ToBool(v));) }
QVariant CAxisWrapper::MainGrid() const { AXIS_GET(QVariant(FromBool(a->GetMainGrid())), QVariant(0)); }
void CAxisWrapper::SetMainGrid(const QVariant& v) { AXIS_SET(a->SetMainGrid(ToBool(v));) }
QVariant CAxisWrapper::AuxGrid() const { AXIS_GET(QVariant(FromBool(a->GetAuxGrid())), QVariant(0)); }
void CAxisWrapper::SetAuxGrid(const QVariant& v) { AXIS_SET(a->SetAuxGrid(ToBool(v));) }
int CAxisWrapper::MainGridPenStyle() const { AXIS_GET(PenStyleOrSolid(a->GetMainGridPenStyle()), 0); }
void CAxisWrapper::SetMainGridPenStyle(int v) { AXIS_SET(a->SetMainGridPenStyle(PenStyleOrSolid(v));) }
int CAxisWrapper::AuxGridPenStyle() const { AXIS_GET(PenStyleOrSolid(a->GetAuxGridPenStyle()), 0); }
void CAxisWrapper::SetAuxGridPenStyle(int v) { AXIS_SET(a->SetAuxGridPenStyle(PenStyleOrSolid(v));) }
int CAxisWrapper::CheckPtPenStyle() const { AXIS_GET(PenStyleOrSolid(a->GetCheckPtPenStyle()), 0); }
void CAxisWrapper::SetCheckPtPenStyle(int v) { AXIS_SET(a->SetCheckPtPenStyle(PenStyleOrSolid(v));) }

#undef AXIS_GET
#undef AXIS_SET

// ---- Chart ----

C2DGraphSubSet* CChart::SubSet() const
{
    auto* charts = qobject_cast<CCharts*>(parent());
    return charts && m_id != 0 ? charts->SubSet() : nullptr;
}

C2DGraph* CChart::Graph() const
{
    ClearErrorInfo();
    C2DGraphSubSet* subset = SubSet();
    return subset ? subset->FindGraphById(m_id) : nullptr;
}

int CChart::ChartType() const
{
    const C2DGraph* graph = Graph();
    if (!graph)
        return pvNoChart;
    if (dynamic_cast<const C2DLineChartSkeleton*>(graph))
        return pvLineChart;
    if (dynamic_cast<const C2DColumnChartSkeleton*>(graph))
        return pvColumnChart;
    if (dynamic_cast<const C2DPolygonChartSkeleton*>(graph))
        return pvPolygonChart;
    return pvLineChart;
}

void CChart::AddPoint(double x, double y, const QVariant& accordingToXCoord)
{
    C2DGraph* graph = Graph();
    const bool sorted = ToBool(accordingToXCoord);
    if (auto* line = dynamic_cast<C2DLineChart*>(graph))
        line->AddPoint(C2DPoint(x, y), sorted);
    else if (auto* column = dynamic_cast<C2DColumnChart*>(graph))
        column->AddPoint(C2DPoint(x, y), sorted);
    else if (auto* polygon = dynamic_cast<C2DPolygonChart*>(graph))
        polygon->AddPoint(C2DPoint(x, y), sorted);
}

QString CChart::Title() const
{
    const C2DGraph* g = Graph();
    return g ? FromUtf8(g->GetName()) : QString();
}

void CChart::SetTitle(const QString& t)
{
    if (C2DGraph* g = Graph())
        g->SetName(t.toStdString());
}

QString CChart::TooltipText() const
{
    const C2DGraph* g = Graph();
    return g ? FromUtf8(g->GetToolTipText()) : QString();
}

void CChart::SetTooltipText(const QString& t)
{
    if (C2DGraph* g = Graph())
        g->SetToolTipText(t.toStdString());
}

int CChart::Color() const
{
    const C2DGraph* g = Graph();
    return g ? static_cast<int>(g->GetColor(nullptr, true)) : 255;
}

void CChart::SetColor(int c)
{
    if (C2DGraph* g = Graph())
        g->SetColor(static_cast<COLORREF>(c));
}

int CChart::PenWidth() const
{
    const C2DGraph* g = Graph();
    return g ? g->GetPenWidth() : 0;
}

void CChart::SetPenWidth(int w)
{
    if (C2DGraph* g = Graph())
        g->SetPenWidth(w);
}

namespace {
// PenStyles to the graph set's default line styles (0 solid, 1 dotted, 2 dashed, 3 dash-dot).
constexpr int kStyleOfPen[4] = {0, 2, 1, 3};
} // namespace

int CChart::PenStyle() const
{
    const C2DGraph* g = Graph();
    const C2DGraphSet* set = g ? SubSet()->GetParent() : nullptr;
    if (!set || !g->GetLineStyle())
        return pvPsSolid;
    for (int pen = 0; pen < 4; ++pen) {
        if (set->GetLineStyle(kStyleOfPen[pen]) == g->GetLineStyle())
            return pen;
    }
    return pvPsSolid;
}

void CChart::SetPenStyle(int s)
{
    C2DGraph* g = Graph();
    C2DGraphSet* set = g ? SubSet()->GetParent() : nullptr;
    if (set)
        g->SetLineStyle(set->GetLineStyle(kStyleOfPen[PenStyleOrSolid(s)]));
}

QVariant CChart::Connect() const
{
    const auto* line = dynamic_cast<const C2DLineChartSkeleton*>(Graph());
    return FromBool(line ? line->IsConnectPoints() : true);
}

void CChart::SetConnect(const QVariant& v)
{
    if (auto* line = dynamic_cast<C2DLineChartSkeleton*>(Graph()))
        line->SetConnectPoints(ToBool(v));
}

int CChart::MarkType() const
{
    const auto* line = dynamic_cast<const C2DLineChartSkeleton*>(Graph());
    return line ? MarkTypeOrSquare(line->GetMarkType()) : 1;
}

void CChart::SetMarkType(int v)
{
    if (auto* line = dynamic_cast<C2DLineChartSkeleton*>(Graph()))
        line->SetMarkType(MarkTypeOrSquare(v));
}

int CChart::MarkColor() const
{
    const auto* line = dynamic_cast<const C2DLineChartSkeleton*>(Graph());
    return line ? static_cast<int>(line->GetMarkColor(nullptr, true)) : 255;
}

void CChart::SetMarkColor(int v)
{
    if (auto* line = dynamic_cast<C2DLineChartSkeleton*>(Graph()))
        line->SetMarkColor(static_cast<COLORREF>(v));
}

int CChart::MarkSize() const
{
    const auto* line = dynamic_cast<const C2DLineChartSkeleton*>(Graph());
    int width = 100;
    int height = 100;
    if (line)
        line->GetMarkSize(width, height);
    return width;
}

void CChart::SetMarkSize(int v)
{
    if (auto* line = dynamic_cast<C2DLineChartSkeleton*>(Graph()))
        line->SetMarkSize(v, v);
}

int CChart::Pattern() const
{
    const auto* polygon = dynamic_cast<const C2DPolygonChartSkeleton*>(Graph());
    if (!polygon)
        return 255;
    const int index = C2DGraphSet::FindPatternBrush(polygon->GetBrush());
    return index >= 0 ? index + 1 : 1;
}

void CChart::SetPattern(int v)
{
    auto* polygon = dynamic_cast<C2DPolygonChartSkeleton*>(Graph());
    if (polygon && v >= 1 && v <= C2DGraphSet::GetPatternBrushCount())
        polygon->SetBrush(C2DGraphSet::GetPatternBrush(v - 1));
}

int CChart::OutlineColor() const
{
    const auto* polygon = dynamic_cast<const C2DPolygonChartSkeleton*>(Graph());
    return polygon ? static_cast<int>(polygon->GetOutlineColor()) : 255;
}

void CChart::SetOutlineColor(int v)
{
    if (auto* polygon = dynamic_cast<C2DPolygonChartSkeleton*>(Graph()))
        polygon->SetOutlineColor(static_cast<COLORREF>(v));
}

QVariant CChart::VertCols() const
{
    const auto* column = dynamic_cast<const C2DColumnChartSkeleton*>(Graph());
    return FromBool(column ? column->IsVertical() : true);
}

void CChart::SetVertCols(const QVariant& v)
{
    if (auto* column = dynamic_cast<C2DColumnChartSkeleton*>(Graph()))
        column->SetVertical(ToBool(v));
}

// ---- Charts ----

CCharts::CCharts(CChartSubSet* owner) : QObject(owner), m_owner(owner) {}

C2DGraphSubSet* CCharts::SubSet() const
{
    return m_owner ? m_owner->SubSet() : nullptr;
}

QObject* CCharts::_NewEnum() const
{
    ClearErrorInfo();
    std::vector<QPointer<QObject>> items(m_charts.begin(), m_charts.end());
    return new CEnumVariant(std::move(items));
}

QObject* CCharts::Create(int chartType)
{
    ClearErrorInfo();
    C2DGraphSubSet* subset = SubSet();
    if (!subset)
        return nullptr;
    std::unique_ptr<C2DGraph> graph;
    switch (chartType) {
    case CChart::pvLineChart: graph = std::make_unique<C2DLineChart>(); break;
    case CChart::pvColumnChart: graph = std::make_unique<C2DColumnChart>(); break;
    case CChart::pvPolygonChart: graph = std::make_unique<C2DPolygonChart>(); break;
    default: return nullptr;
    }
    C2DGraph* added = subset->AppendGraph(std::move(graph));
    if (!added)
        return nullptr;
    CChart* chart = chartType == CChart::pvLineChart     ? static_cast<CChart*>(new CLineChart(this, added->GetId()))
                    : chartType == CChart::pvColumnChart ? new CColumnChart(this, added->GetId())
                                                         : new CPolygonChart(this, added->GetId());
    m_charts.push_back(chart);
    return chart;
}

void CCharts::Remove(QObject* object)
{
    ClearErrorInfo();
    const auto found = std::find(m_charts.begin(), m_charts.end(), object);
    if (!object || found == m_charts.end())
        return;
    CChart* chart = *found;
    if (C2DGraph* graph = chart->Graph())
        SubSet()->RemoveGraph(graph);
    chart->Detach();
    m_charts.erase(found);
}

void CCharts::RemoveAll()
{
    ClearErrorInfo();
    if (C2DGraphSubSet* subset = SubSet())
        subset->RemoveAllGraphs();
    for (CChart* chart : m_charts)
        chart->Detach();
    m_charts.clear();
}

// ---- Subset ----

QObject* CChartSubSet::Charts()
{
    ClearErrorInfo();
    if (!m_subset)
        return nullptr;
    if (!m_charts)
        m_charts = new CCharts(this);
    return m_charts;
}

// The axis and font objects are views without state of their own: each owner keeps one, as its
// child, and hands that out to every read. A script host does not own what a property read gives
// it, so a fresh object per read would be left to nobody; a caller that deletes the object gets a
// new one at its next read.
QObject* CChartSubSet::Axis()
{
    ClearErrorInfo();
    if (!m_subset)
        return nullptr;
    if (!m_axis)
        m_axis = new CAxisWrapper(this);
    return m_axis;
}

double CChartSubSet::AxisRangeShift(int which) const
{
    ClearErrorInfo();
    double shifts[2] = {0, 0};
    if (m_subset)
        m_subset->GetAxisRangeShifts(shifts[0], shifts[1]);
    return shifts[which];
}

// Both shifts are read and written back with the one named replaced.
void CChartSubSet::SetAxisRangeShift(int which, double v)
{
    ClearErrorInfo();
    if (!m_subset)
        return;
    double shifts[2] = {0, 0};
    m_subset->GetAxisRangeShifts(shifts[0], shifts[1]);
    shifts[which] = v;
    m_subset->SetAxisRangeShifts(shifts[0], shifts[1]);
}

QString CChartSubSet::AxisText() const
{
    ClearErrorInfo();
    return m_subset ? FromUtf8(m_subset->GetAxisQuantity()) : QString();
}

void CChartSubSet::SetAxisText(const QString& t)
{
    ClearErrorInfo();
    if (m_subset)
        m_subset->SetAxisText(t.toStdString());
}

// ---- Subset collection ----

C2DGraphSet* CChartSubSets::GraphSet() const
{
    C2DLabel* label = m_control ? m_control->GetGraphLabel() : nullptr;
    return label ? label->GetGraphSet() : nullptr;
}

QObject* CChartSubSets::_NewEnum() const
{
    ClearErrorInfo();
    std::vector<QPointer<QObject>> items(m_subsets.begin(), m_subsets.end());
    return new CEnumVariant(std::move(items));
}

QObject* CChartSubSets::Create(const QVariant& top)
{
    ClearErrorInfo();
    C2DGraphSet* set = GraphSet();
    if (!set)
        return nullptr;
    auto subset = std::make_unique<C2DGraphSubSet>(C2DAxis::Class());
    C2DGraphSubSet* raw = subset.get();
    if (!set->AddSubSet(raw, true, ToBool(top)))
        return nullptr;
    subset.release();
    auto* object = new CChartSubSet(this, raw);
    m_subsets.push_back(object);
    return object;
}

CChartSubSet* CChartSubSets::Find(const C2DGraphSubSet* subset) const
{
    if (!subset)
        return nullptr;
    for (CChartSubSet* object : m_subsets) {
        if (object->SubSet() == subset)
            return object;
    }
    return nullptr;
}

C2DGraphSubSet* CChartSubSets::SubSetOf(QObject* object) const
{
    const auto found = std::find(m_subsets.begin(), m_subsets.end(), object);
    return object && found != m_subsets.end() ? (*found)->SubSet() : nullptr;
}

void CChartSubSets::Remove(QObject* object)
{
    ClearErrorInfo();
    const auto found = std::find(m_subsets.begin(), m_subsets.end(), object);
    C2DGraphSet* set = GraphSet();
    if (!object || found == m_subsets.end() || !set)
        return;
    const int index = set->FindSubSet((*found)->SubSet());
    if (index < 0)
        return;
    set->RemoveSubSet(index);
    (*found)->Detach();
    m_subsets.erase(found);
}

void CChartSubSets::RemoveAll()
{
    ClearErrorInfo();
    if (C2DGraphSet* set = GraphSet())
        set->RemoveAllSubSets();
    for (CChartSubSet* object : m_subsets)
        object->Detach();
    m_subsets.clear();
}

// ---- Chart set ----

CChartSet::CChartSet(CTeskChartCtl* control) : QObject(control), m_control(control) {}

C2DGraphSet* CChartSet::GraphSet() const
{
    ClearErrorInfo();
    C2DLabel* label = m_control ? m_control->GetGraphLabel() : nullptr;
    return label ? label->GetGraphSet() : nullptr;
}

QVariant CChartSet::Flag(bool (C2DGraphSet::*get)() const) const
{
    const C2DGraphSet* set = GraphSet();
    return FromBool(set && (set->*get)());
}

void CChartSet::SetFlag(void (C2DGraphSet::*put)(bool), const QVariant& v)
{
    if (C2DGraphSet* set = GraphSet())
        (set->*put)(ToBool(v));
}

QObject* CChartSet::SubSets()
{
    ClearErrorInfo();
    if (!m_subsets)
        m_subsets = new CChartSubSets(this, m_control);
    return m_subsets;
}

QObject* CChartSet::Corner(int corner) const
{
    C2DGraphSet* set = GraphSet();
    if (!set || !m_subsets)
        return nullptr;
    C2DGraphSubSet* subsets[4] = {set->GetTopLeftSubSet(), set->GetTopRightSubSet(), set->GetBottomLeftSubSet(),
                                  set->GetBottomRightSubSet()};
    return m_subsets->Find(subsets[corner]);
}

void CChartSet::SetCorner(int corner, QObject* object)
{
    C2DGraphSet* set = GraphSet();
    if (!set)
        return;
    C2DGraphSubSet* subset = m_subsets ? m_subsets->SubSetOf(object) : nullptr;
    try {
        switch (corner) {
        case 0: set->SetTopLeftSubSet(subset, true); break;
        case 1: set->SetTopRightSubSet(subset, true); break;
        case 2: set->SetBottomLeftSubSet(subset, true); break;
        default: set->SetBottomRightSubSet(subset, true); break;
        }
    } catch (const std::bad_alloc&) {
        ThreadErrorInfo() = {static_cast<std::int32_t>(0x8007000Eu), QString()};
    } catch (...) {
        ThreadErrorInfo() = {static_cast<std::int32_t>(0x8000FFFFu), QString()};
    }
}

QObject* CChartSet::XAxis()
{
    if (!GraphSet())
        return nullptr;
    if (!m_xAxis)
        m_xAxis = new CAxisWrapper(m_control.data(), this);
    return m_xAxis;
}

QObject* CChartSet::Font(int index)
{
    if (!GraphSet())
        return nullptr;
    QPointer<CFontWrapper>& font = m_fonts[index];
    if (!font)
        font = new CFontWrapper(m_control.data(), index, this);
    return font;
}

QString CChartSet::XAxisText() const
{
    const C2DGraphSet* set = GraphSet();
    return set ? FromUtf8(set->GetXAxisQuantity()) : QString();
}

void CChartSet::SetXAxisText(const QString& t)
{
    if (C2DGraphSet* set = GraphSet())
        set->SetXAxisText(t.toStdString());
}

QVariant CChartSet::BottomShift() const
{
    return Flag(&C2DGraphSet::GetBottomShift);
}

void CChartSet::SetBottomShift(const QVariant& v)
{
    SetFlag(&C2DGraphSet::SetBottomShift, v);
}

QVariant CChartSet::PutOnly() const
{
    return CannotBeRead();
}

void CChartSet::SetTopBottomRatio(const QVariant& v)
{
    if (C2DGraphSet* set = GraphSet())
        set->SetTopBottomRatio(v.toDouble());
}

QVariant CChartSet::TopAxisOrientation() const
{
    return Flag(&C2DGraphSet::GetTopAxisOrientation);
}

void CChartSet::SetTopAxisOrientation(const QVariant& v)
{
    SetFlag(&C2DGraphSet::SetTopAxisOrientation, v);
}

QVariant CChartSet::BottomAxisOrientation() const
{
    return Flag(&C2DGraphSet::GetBottomAxisOrientation);
}

void CChartSet::SetBottomAxisOrientation(const QVariant& v)
{
    SetFlag(&C2DGraphSet::SetBottomAxisOrientation, v);
}

QVariant CChartSet::DrawAxesFirst() const
{
    return Flag(&C2DGraphSet::GetDrawAxesFirst);
}

void CChartSet::SetDrawAxesFirst(const QVariant& v)
{
    SetFlag(&C2DGraphSet::SetDrawAxesFirst, v);
}

QObject* CChartSet::AxisFont()
{
    return Font(0);
}

QString CChartSet::Title() const
{
    const C2DGraphSet* set = GraphSet();
    return set ? FromUtf8(set->GetTitle()) : QString();
}

void CChartSet::SetTitle(const QString& t)
{
    if (C2DGraphSet* set = GraphSet())
        set->SetTitle(t.toStdString());
}

QObject* CChartSet::TitleFont()
{
    return Font(1);
}

QString CChartSet::SubTitle() const
{
    const C2DGraphSet* set = GraphSet();
    return set ? FromUtf8(set->GetSubTitle()) : QString();
}

void CChartSet::SetSubTitle(const QString& t)
{
    if (C2DGraphSet* set = GraphSet())
        set->SetSubTitle(t.toStdString());
}

QObject* CChartSet::SubTitleFont()
{
    return Font(2);
}
