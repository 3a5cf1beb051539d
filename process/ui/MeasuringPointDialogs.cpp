#include "process/ui/MeasuringPointDialogs.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "dialogs/ZorTableEx.h"
#include "model/ElementKind.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "thermal/TimeConditions.h"

#include <QCheckBox>
#include <QString>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace {

constexpr unsigned IDS_NAME_HEADER = 1191;
constexpr unsigned IDS_DISTANCE_HEADER = 1033;
constexpr unsigned IDS_TIME_HEADER = 1192;
constexpr unsigned IDS_POINTS_TOO_CLOSE = 1234;
constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER;
constexpr COLORREF kContextRowColour = RGB(255, 235, 204);
constexpr int kMostDistancePoints = 10;
constexpr int kGroupNameLength = 16;

using D = CMeasuringPointGroupParametersBase;

plat::MenuItem AddItem()
{
    return plat::MenuItem::Command(D::ID_ADD_POINT, "Add Measuring point");
}
plat::MenuItem DeleteItem()
{
    return plat::MenuItem::Command(D::ID_DELETE_POINT, "Delete Measuring point");
}

CMeasuringPointBase* PointOf(const CLayoutElement* element)
{
    return dynamic_cast<CMeasuringPointBase*>(const_cast<CLayoutElement*>(element));
}

} // namespace

std::string GetMeasuringPointGroupName(const CLayoutElement* element)
{
    if (!element)
        return std::string();
    const CLayoutElement* named = element;
    auto firstSibling = [element](ElementKind kind) -> const CLayoutElement* {
        const CLayoutElement* parent = element->GetParent();
        for (int i = 0; parent && i < parent->GetChildCount(); ++i) {
            const CLayoutElement* child = parent->GetChild(i);
            if (child && child->IsOfKind(kind))
                return child;
        }
        return nullptr;
    };
    if (element->IsOfKind(ElementKind::SwitchDown))
        named = firstSibling(ElementKind::SwitchUp);
    else if (element->IsOfKind(ElementKind::IntermediateSwitchEnd))
        named = firstSibling(ElementKind::IntermediateSwitchBegin);
    if (!named)
        return std::string();
    // Characters, not bytes: a name is never cut inside a character.
    return QString::fromStdString(named->GetName()).left(kGroupNameLength).toStdString();
}

// ------------------------------------------------------------------------------------------------

CMeasuringPointGroupParametersBase::CMeasuringPointGroupParametersBase(QWidget* parent)
    : CZorTechnologyElemenstDialogBase(IDD, parent)
{
    setWindowTitle("Measuring points - $$$");
    auto* layout = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    m_table->setAccessibleName("Measuring point table");
    layout->addWidget(m_table);
    layout->addWidget(AddControl(IDC_MODIFY_ALL, new QCheckBox("modify all technologies", this)));
    AddOkCancelButtons();
    resize(400, 320);

    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        switch (notify.code) {
        case ZTN_CONTEXTMENU:
            OnTableContextMenu(notify.row, notify.point);
            return true;
        case plat::GVN_ENDLABELEDIT:
            OnTableEndEdit(notify.row, notify.col);
            return true;
        case plat::NM_CLICK:
            m_table->ResetCellBackColours();
            return true;
        default:
            return false;
        }
    });
    OnCommand(ID_ADD_POINT, [this] {
        if (AddPoint()) {
            RefreshTable(true);
            m_table->SetFocusCell(m_table->GetRowCount() - 1, m_table->GetColumnCount() - 1);
        }
    });
    OnCommand(ID_DELETE_POINT, [this] {
        if (m_contextRow > 0 && DeletePoint(m_contextRow, 0))
            RefreshTable(true);
    });
    OnCommand(IDC_MODIFY_ALL, [this] { UpdateData(true); });
}

bool CMeasuringPointGroupParametersBase::OnInitDialog()
{
    CZorTechnologyElemenstDialogBase::OnInitDialog();
    InitTable();
    RefreshTable(true);
    QString caption = windowTitle();
    caption.replace(
        "$$$", QString::fromStdString(plat::IsolatedIfDirectional(GetMeasuringPointGroupName(GetElement()))));
    setWindowTitle(caption);
    if (OwnPointCount() == 0)
        AddPoint();
    RefreshTable(true);
    return true;
}

void CMeasuringPointGroupParametersBase::DoDataExchange(plat::DataExchange& dx)
{
    CZorTechnologyElemenstDialogBase::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_MODIFY_ALL, m_modifyAll);
}

int CMeasuringPointGroupParametersBase::OwnPointCount() const
{
    int count = 0;
    for (int i = 0; m_elements && i < m_elements->GetCount(); ++i)
        count += IsOwnPoint(m_elements->GetAt(i)) ? 1 : 0;
    return count;
}

std::string CMeasuringPointGroupParametersBase::GetDefaultPointName() const
{
    return plat::Printf(std::string("%s #%d"), GetMeasuringPointGroupName(GetElement()), OwnPointCount());
}

void CMeasuringPointGroupParametersBase::AppendPoint(std::unique_ptr<CMeasuringPointBase> point)
{
    point->SetName(GetDefaultPointName());
    point->SetOwnerDevice(GetElement());
    point->InitSymbolSize();
    m_elements->Add(std::move(point));
}

int CMeasuringPointGroupParametersBase::DeletePoint(int row, int)
{
    if (!m_elements || !m_table->IsValid(row, 0) || row < 1)
        return 0;
    auto* element = reinterpret_cast<CLayoutElement*>(m_table->GetItemData(row, 0));
    if (!element || m_elements->Find(element) < 0 || !IsOwnPoint(element))
        return 0;
    m_elements->Remove(element);
    return 1;
}

int CMeasuringPointGroupParametersBase::ApplyCellEdit(int row, int col)
{
    if (!m_elements || !m_table->IsValid(row, 0))
        return 0;
    auto* element = reinterpret_cast<CLayoutElement*>(m_table->GetItemData(row, 0));
    CMeasuringPointBase* point = m_elements->Find(element) >= 0 ? PointOf(element) : nullptr;
    if (!point)
        return 0;
    if (col == 0) {
        const std::string name = m_table->GetItemText(row, 0);
        point->SetName(name.empty() ? GetDefaultPointName() : name);
        return 1;
    }
    SGridItemEx item;
    item.row = row;
    item.col = 1;
    item.mask = GVIF_VALUEINFO;
    StoreValue(*point, m_table->GetItemEx(&item) ? item.valueInfo.realValue : 0.0);
    return 1;
}

void CMeasuringPointGroupParametersBase::InitTable()
{
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(2);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetItemText(0, 0, plat::LoadString(IDS_NAME_HEADER));
    m_table->SetItemText(0, 1, ValueHeader());
    m_table->SetItemFormat(0, 0, kCentred);
    m_table->SetItemFormat(0, 1, kCentred);
    // The widths of the dialog's design, wider where the titles need it.
    m_table->AutoSizeColumn(0, 200);
    m_table->AutoSizeColumn(1, 130);
    m_table->AutoSizeRow(0, 0);
}

void CMeasuringPointGroupParametersBase::FillTable(bool rebuild)
{
    if (!m_elements)
        return;
    if (rebuild)
        m_table->DeleteNonFixedRows();
    int row = 0;
    for (int i = 0; i < m_elements->GetCount(); ++i) {
        CLayoutElement* element = m_elements->GetAt(i);
        if (!IsOwnPoint(element))
            continue;
        ++row;
        if (rebuild)
            m_table->InsertRow("");
        if (!m_table->IsValid(row, 1))
            break;
        const CMeasuringPointBase& point = *PointOf(element);
        m_table->SetItemText(row, 0, point.GetName());
        m_table->SetItemData(row, 0, reinterpret_cast<std::intptr_t>(element));
        m_table->SetItemFormat(row, 0, kCentred | plat::DT_SINGLELINE);
        SetValueCell(row, point);
    }
}

void CMeasuringPointGroupParametersBase::SetRealValueCell(int row, double value, double most, bool mostClosed)
{
    SGridItemEx item;
    item.row = row;
    item.col = 1;
    item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
    item.format = kCentred | plat::DT_SINGLELINE;
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.check = 1;
    item.valueInfo.realMin = 0.0;
    item.valueInfo.realMax = most;
    item.valueInfo.precision = 5;
    item.valueInfo.realValue = value;
    m_table->SetItemEx(&item);
    m_table->SetCellClosedRange(row, 1, true, mostClosed);
}

void CMeasuringPointGroupParametersBase::RefreshTable(bool rebuild)
{
    m_table->ResetCellBackColours();
    FillTable(rebuild);
    m_table->Refresh();
    UpdateData(false);
}

void CMeasuringPointGroupParametersBase::OnTableContextMenu(int row, QPoint at)
{
    m_contextRow = row;
    std::map<unsigned, bool> enabled{{ID_DELETE_POINT, row > 0 && row < m_table->GetRowCount()}};
    SetMenuStates(enabled);
    const bool onRow = m_table->IsValid(row, 0);
    const COLORREF saved = onRow ? m_table->GetItemBkColour(row, 0) : 0;
    if (onRow && row > 0)
        m_table->SetRowBackColour(row, kContextRowColour);
    const unsigned chosen = m_table->TrackPopupMenu(ContextMenu().items.front(), enabled, at);
    if (onRow && row > 0)
        m_table->SetRowBackColour(row, saved);
    if (chosen)
        DispatchCommand(chosen);
}

void CMeasuringPointGroupParametersBase::OnTableEndEdit(int row, int col)
{
    if (ApplyCellEdit(row, col))
        RefreshTable(false);
}

void CMeasuringPointGroupParametersBase::OnOK()
{
    if (!UpdateData(true) || !m_elements)
        return;
    const CMeasuringPointBase* previous = nullptr;
    for (int i = 0; i < m_elements->GetCount(); ++i) {
        CLayoutElement* element = m_elements->GetAt(i);
        if (!IsOwnPoint(element))
            continue;
        const CMeasuringPointBase* point = PointOf(element);
        if (previous && std::fabs(point->GetValue() - previous->GetValue()) < MinimumSpacing()) {
            plat::MessageBox(IDS_POINTS_TOO_CLOSE, MB_OK);
            return;
        }
        previous = point;
    }
    for (int i = 0; i < m_elements->GetCount(); ++i) {
        if (CMeasuringPointBase* point = PointOf(m_elements->GetAt(i)))
            point->InitSymbolSize();
    }
    if (!UpdateData(true))
        return;
    m_elements->Sort(CompareMeasuringPoints);
    CZorTechnologyElemenstDialogBase::OnOK();
}

// ------------------------------------------------------------------------------------------------

int CDistanceMeasurnigPointsParameters::AddPoint()
{
    if (!m_elements || (m_mode == 1 && OwnPointCount() > 0))
        return 0;
    AppendPoint(std::make_unique<CMeasuringPoint>());
    return 1;
}

bool CDistanceMeasurnigPointsParameters::IsOwnPoint(const CLayoutElement* element) const
{
    return dynamic_cast<const CMeasuringPoint*>(element) != nullptr;
}

double CDistanceMeasurnigPointsParameters::ShownValue(const CMeasuringPointBase& point) const
{
    return point.GetValue() * 1000.0;
}

void CDistanceMeasurnigPointsParameters::StoreValue(CMeasuringPointBase& point, double shown) const
{
    static_cast<CMeasuringPoint&>(point).SetDistance(shown * 0.001);
}

double CDistanceMeasurnigPointsParameters::RollerLengthMm() const
{
    return GetElement() ? GetElement()->GetRollerLength() * 1000.0 : 0.0;
}

std::string CDistanceMeasurnigPointsParameters::ValueHeader() const
{
    return plat::Printf(plat::LoadString(IDS_DISTANCE_HEADER), RollerLengthMm());
}

void CDistanceMeasurnigPointsParameters::SetValueCell(int row, const CMeasuringPointBase& point)
{
    SetRealValueCell(row, ShownValue(point), RollerLengthMm(), true);
    if (m_mode == 1 && std::fabs(ShownValue(point) - RollerLengthMm()) <= 0.00001)
        m_table->SetCellReadOnly(row, 1);
}

const plat::MenuTable& CDistanceMeasurnigPointsParameters::ContextMenu() const
{
    static const plat::MenuTable menu{1249, {plat::MenuItem::Popup("Points", {AddItem(), DeleteItem()})}};
    return menu;
}

void CDistanceMeasurnigPointsParameters::SetMenuStates(std::map<unsigned, bool>& enabled) const
{
    const int count = m_elements ? m_elements->GetCount() : 0;
    enabled[ID_ADD_POINT] = count < kMostDistancePoints && !(m_mode == 1 && OwnPointCount() > 0);
}

// ------------------------------------------------------------------------------------------------

CTimeMeasuringPointsParameters::CTimeMeasuringPointsParameters(QWidget* parent)
    : CMeasuringPointGroupParametersBase(parent)
{
    OnCommand(ID_COOLING_SEQUENCES, [this] { AddPointsFromCoolingSequences(CoolingSequences()); });
}

int CTimeMeasuringPointsParameters::AddPoint()
{
    if (!m_elements)
        return 0;
    AppendPoint(std::make_unique<CTimeMeasuringPoint>());
    return 1;
}

bool CTimeMeasuringPointsParameters::IsOwnPoint(const CLayoutElement* element) const
{
    return dynamic_cast<const CTimeMeasuringPoint*>(element) != nullptr;
}

double CTimeMeasuringPointsParameters::ShownValue(const CMeasuringPointBase& point) const
{
    return point.GetValue();
}

void CTimeMeasuringPointsParameters::StoreValue(CMeasuringPointBase& point, double shown) const
{
    static_cast<CTimeMeasuringPoint&>(point).SetWaitingTime(shown);
}

std::string CTimeMeasuringPointsParameters::ValueHeader() const
{
    return plat::LoadString(IDS_TIME_HEADER);
}

void CTimeMeasuringPointsParameters::SetValueCell(int row, const CMeasuringPointBase& point)
{
    SetRealValueCell(row, ShownValue(point), DBL_MAX, false);
}

const plat::MenuTable& CTimeMeasuringPointsParameters::ContextMenu() const
{
    static const plat::MenuTable sequences{
        1252,
        {plat::MenuItem::Popup(
            "Points", {AddItem(), DeleteItem(),
                       plat::MenuItem::Command(ID_COOLING_SEQUENCES, "Bounds of Cooling sequences")})}};
    static const plat::MenuTable plain{1259, {plat::MenuItem::Popup("Points", {AddItem(), DeleteItem()})}};
    return m_mode == 1 ? sequences : plain;
}

void CTimeMeasuringPointsParameters::SetMenuStates(std::map<unsigned, bool>& enabled) const
{
    enabled[ID_ADD_POINT] = true;
    if (m_mode == 1)
        enabled[ID_COOLING_SEQUENCES] = GetCoolingSequenceCount() > 0;
}

const CTimeConditionManagerEx* CTimeMeasuringPointsParameters::CoolingSequences() const
{
    const CLayoutElement* device = GetElement();
    CTechnology* technology = device ? device->GetCurrentTechnology() : nullptr;
    if (device && device->IsOfKind(ElementKind::Coiler)) {
        if (auto* coiler = dynamic_cast<CCoilerTechnology*>(technology))
            return &coiler->TimeConditions;
    } else if (device && device->IsOfKind(ElementKind::LayTable)) {
        if (auto* bed = dynamic_cast<CLayTableTechnology*>(technology))
            return &bed->TimeConditions;
    }
    return nullptr;
}

int CTimeMeasuringPointsParameters::GetCoolingSequenceCount() const
{
    const CLayoutElement* device = GetElement();
    CTechnology* technology = device ? device->GetCurrentTechnology() : nullptr;
    if (auto* bed = dynamic_cast<CLayTableTechnology*>(technology))
        return bed->TimeConditions.GetCount();
    if (auto* coiler = dynamic_cast<CCoilerTechnology*>(technology))
        return coiler->TimeConditions.GetCount();
    return 0;
}

void CTimeMeasuringPointsParameters::AddPointsFromCoolingSequences(const CTimeConditionManagerEx* sequences)
{
    if (!sequences || !m_elements)
        return;
    if (sequences->GetCount() == 0)
        AddPoint();
    double sum = 0.0;
    for (int i = 0; i < sequences->GetCount(); ++i) {
        const CTimeConditionOfHTTBase* condition = sequences->GetCondition(i);
        if (!condition || !condition->IsEnabled())
            continue;
        sum += condition->GetTime();
        auto point = std::make_unique<CTimeMeasuringPoint>();
        point->SetOwnerDevice(GetElement());
        point->InitSymbolSize();
        point->SetWaitingTime(sum);
        m_elements->Add(std::move(point));
    }
    RefreshTable(true);
}
