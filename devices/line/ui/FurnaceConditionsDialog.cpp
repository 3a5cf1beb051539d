#include "devices/line/ui/FurnaceConditionsDialog.h"

#include "devices/line/ui/DeviceDialogSupport.h"
#include "dialogs/ZorTableEx.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "process/ZorDoc.h"
#include "thermal/HeatConduction.h"
#include "thermal/Stock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr unsigned kPositionNames[] = {1141, 1154, 1144}; // "Head", "Centre", "Tail"
constexpr unsigned kTemperatureAxis = 220;
constexpr unsigned kTemperatureOutOfRange = 720;
constexpr unsigned kGrainSizeOutOfRange = 686;
constexpr unsigned kScaleLossOutOfRange = 1688;
constexpr unsigned kNegativeInterBilletTime = 1690;
constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER;

constexpr double kMinTemperature = 700.0;
constexpr double kMaxTemperature = 1400.0;
constexpr double kMinGrainSize = 10.0;
constexpr double kMaxGrainSize = 800.0;
constexpr double kMaxScaleLoss = 50.0;
constexpr double kPi = 3.1415926535897;

constexpr COLORREF kContextRowColour = 0xCCEBFF;
constexpr COLORREF kCurrentColour = 255;
constexpr COLORREF kOtherColour = 0x808080;

// The range checks compare so that a value that is no number fails them too.
bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

LOGFONT BoldFont(LOGFONT font, int points)
{
    font.lfHeight = points;
    font.lfWeight = 700;
    font.lfCharSet = 238;
    return font;
}

} // namespace

const plat::MenuTable& FurnaceConditionsMenu()
{
    using D = CDlgFurnaceConditions;
    static const plat::MenuTable menu{
        1291,
        {plat::MenuItem::Popup("Profile",
                               {plat::MenuItem::Command(D::ID_INSERT_ROW, "&Insert row"),
                                plat::MenuItem::Command(D::ID_DELETE_ROW, "&Delete row"),
                                plat::MenuItem::Command(D::ID_COPY_PROFILE, "Copy profile"),
                                plat::MenuItem::Command(D::ID_PASTE_PROFILE, "Paste profile"),
                                plat::MenuItem::Command(D::ID_PARABOLIC, "Parabolic distribution")})}};
    return menu;
}

void CopyProfile(C2DPointArray& target, const C2DPointArray& source)
{
    target.clear();
    target.reserve(source.size());
    for (const auto& point : source)
        target.push_back(std::make_unique<C2DPoint>(*point));
}

bool MakeParabolicProfile(C2DPointArray& profile, double area)
{
    // Without a positive area there is no radius to grade the points over.
    if (profile.size() < 2 || !(area > 0.0) || !std::isfinite(area))
        return false;
    const double surface = profile.front()->Y();
    const double core = profile.back()->Y();
    const double radius = std::sqrt(area / kPi);
    constexpr int kElements = 10;
    double sizes[kElements + 1] = {};
    ComputeMeshSpacing(radius, kElements, sizes, kGeometryCylinder);
    profile.clear();
    double r = radius;
    for (int k = 0; k <= kElements; ++k) {
        r -= sizes[kElements - k];
        double depth = (radius - r) * 100.0 / radius;
        if (k == 0)
            depth = 0.0;
        else if (k == kElements)
            depth = 100.0;
        profile.push_back(std::make_unique<C2DPoint>(depth, InterpolateParabolic(core, surface, radius, r)));
    }
    return true;
}

CDlgFurnaceConditions::CDlgFurnaceConditions(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("FURNACE Conditions");
    auto* layout = new QVBoxLayout(this);
    auto* billet = new QGroupBox("Billet initial temperature", this);
    auto* billetLayout = new QVBoxLayout(billet);
    auto* position = new QFormLayout;
    position->addRow("Lenghtwise position", AddControl(IDC_POSITION, new QComboBox(billet)));
    billetLayout->addLayout(position);
    auto* row = new QHBoxLayout;
    m_table = AddControl(IDC_TABLE, new CZorTableEx(billet));
    m_table->SetControlId(IDC_TABLE);
    row->addWidget(m_table, 1);
    row->addWidget(AddControl(IDC_GRAPH, new C2DGraphWnd(billet)), 2);
    billetLayout->addLayout(row, 1);
    layout->addWidget(billet, 1);
    auto* values = new QFormLayout;
    values->addRow("Initial grain size of austenite [microns]",
                   AddControl(IDC_GRAIN_SIZE, new QLineEdit(this)));
    values->addRow("Scale loss inside the furnace [%]", AddControl(IDC_SCALE_LOSS, new QLineEdit(this)));
    values->addRow("Inter-billet time [s]", AddControl(IDC_INTER_BILLET_TIME, new QLineEdit(this)));
    layout->addLayout(values);
    AddOkCancelButtons();
    resize(720, 480);

    m_table->SetContextMenu(&FurnaceConditionsMenu().items.front());
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        switch (notify.code) {
        case plat::GVN_ENDLABELEDIT:
            OnTableEndEdit(notify.row, notify.col);
            return true;
        case ZTN_CONTEXTMENU:
            OnTableContextMenu(notify.row, notify.point);
            return true;
        default:
            return false;
        }
    });
    QObject::connect(ControlAs<QComboBox>(IDC_POSITION), &QComboBox::activated, this,
                     [this] { OnPositionChanged(); });
    OnCommand(ID_INSERT_ROW, [this] { OnInsertRow(); });
    OnCommand(ID_DELETE_ROW, [this] { OnDeleteRow(); });
    OnCommand(ID_COPY_PROFILE, [this] { OnCopyProfile(); });
    OnCommand(ID_PASTE_PROFILE, [this] { OnPasteProfile(); });
    OnCommand(ID_PARABOLIC, [this] { OnParabolicDistribution(); });
}

void CDlgFurnaceConditions::DoDataExchange(plat::DataExchange& dx)
{
    CZorDialogBase::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_GRAIN_SIZE, grainSize);
    plat::DDX_Text(dx, IDC_INTER_BILLET_TIME, interBilletTime);
    plat::DDX_Text(dx, IDC_SCALE_LOSS, scaleLoss);
}

bool CDlgFurnaceConditions::OnInitDialog()
{
    auto* combo = ControlAs<QComboBox>(IDC_POSITION);
    for (unsigned name : kPositionNames)
        combo->addItem(QString::fromStdString(plat::LoadString(name)));
    combo->setCurrentIndex(m_position);

    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(2);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetItemText(0, 0, "Relative depth [%]");
    m_table->SetItemText(0, 1, "Temperature\n[°C]");
    for (int col = 0; col < 2; ++col)
        m_table->SetItemFormat(0, col, kCentred | plat::DT_WORDBREAK);
    m_table->AutoSizeRow(0, 35);
    const int width = std::max((m_table->viewport()->width() - 4) / 2, 60);
    m_table->SetColumnWidth(0, width);
    m_table->SetColumnWidth(1, width);

    if (auto* window = ControlAs<C2DGraphWnd>(IDC_GRAPH)) {
        if (C2DGraphSet* set = window->GetGraphSet()) {
            set->SetTitleFont(BoldFont(set->GetTitleFont(), 12));
            set->SetSubTitleFont(BoldFont(set->GetSubTitleFont(), 10));
        }
    }
    Refill();
    return CZorDialogBase::OnInitDialog();
}

void CDlgFurnaceConditions::FillTable()
{
    const C2DPointArray& profile = m_profiles[m_position];
    m_table->DeleteNonFixedRows();
    m_table->ResetCellBackColours();
    const int count = static_cast<int>(profile.size());
    for (int i = 0; i < count; ++i) {
        const int row = m_table->InsertRow("");
        for (int col = 0; col < 2; ++col) {
            SGridItemEx item;
            item.row = row;
            item.col = col;
            item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
            item.format = kCentred | plat::DT_SINGLELINE;
            item.valueInfo.kind = CELL_VALUE_REAL;
            item.valueInfo.precision = 15;
            item.valueInfo.check = 1;
            item.valueInfo.realValue = col == 0 ? profile[i]->X() : profile[i]->Y();
            item.valueInfo.realMin = col == 0 ? 0.0 : kMinTemperature;
            item.valueInfo.realMax = col == 0 ? 100.0 : kMaxTemperature;
            m_table->SetItemEx(&item);
            m_table->SetCellClosedRange(row, col, true, true);
        }
    }
    // The surface and the core stay where they are.
    if (count > 0) {
        m_table->SetItemText(1, 0, "0 (surface)");
        m_table->SetCellReadOnly(1, 0);
    }
    if (count > 1) {
        m_table->SetItemText(count, 0, "100 (core)");
        m_table->SetCellReadOnly(count, 0);
    }
    // The two columns share the table's width, each at least as wide as its texts: the second takes
    // what the first leaves, so together they fill the table without needing a scroll bar.
    const int share = std::max((m_table->viewport()->width() - 4) / 2, 60);
    m_table->AutoSizeColumn(0, share);
    m_table->AutoSizeColumn(1, std::max(m_table->viewport()->width() - m_table->GetColumnWidth(0), 60));
    m_table->Refresh();
}

void CDlgFurnaceConditions::BuildGraph()
{
    auto* window = ControlAs<C2DGraphWnd>(IDC_GRAPH);
    C2DGraphSet* set = window ? window->GetGraphSet() : nullptr;
    if (!set)
        return;
    set->RemoveAllSubSets();
    auto* subset = new C2DGraphSubSet(C2DAxis::Class());
    set->SetXAxisText("Relative depth|[%]");
    subset->SetAxisText(plat::LoadString(kTemperatureAxis));
    // The current position comes last, drawn over the other two.
    for (int step = 1; step <= kPositionCount; ++step) {
        const int position = (m_position + step) % kPositionCount;
        auto points = std::make_unique<C2DPointArray>();
        CopyProfile(*points, m_profiles[position]);
        const COLORREF colour = position == m_position ? kCurrentColour : kOtherColour;
        graph::_2D_GRAPH_DATA data;
        data.name = plat::LoadString(kPositionNames[position]);
        data.points = points.release();
        data.ownsPoints = true;
        data.connectPoints = true;
        data.color = colour;
        data.markColor = colour;
        data.penWidth = 25;
        data.markWidth = 100;
        data.markHeight = 100;
        subset->AddGraph(data);
    }
    set->SetTopLeftSubSet(subset, true);
    window->update();
}

void CDlgFurnaceConditions::Refill()
{
    FillTable();
    BuildGraph();
}

void CDlgFurnaceConditions::OnPositionChanged()
{
    if (!UpdateData(true))
        return;
    const int selected = ControlAs<QComboBox>(IDC_POSITION)->currentIndex();
    if (selected < 0 || selected >= kPositionCount)
        return;
    m_position = selected;
    Refill();
}

void CDlgFurnaceConditions::OnTableEndEdit(int row, int col)
{
    C2DPointArray& profile = m_profiles[m_position];
    if (row < 1 || row > static_cast<int>(profile.size()) || col < 0 || col > 1)
        return;
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    if (!m_table->GetItemEx(&item) || item.valueInfo.kind != CELL_VALUE_REAL)
        return;
    C2DPoint& point = *profile[static_cast<std::size_t>(row - 1)];
    if (col == 0)
        point.SetX(item.valueInfo.realValue);
    else
        point.SetY(item.valueInfo.realValue);
    BuildGraph();
}

void CDlgFurnaceConditions::OnTableContextMenu(int row, QPoint at)
{
    const C2DPointArray& profile = m_profiles[m_position];
    const int points = static_cast<int>(profile.size());
    if (row < 1 || row > points)
        return;
    const int rows = m_table->GetRowCount();
    const std::map<unsigned, bool> enabled{{ID_INSERT_ROW, row > 1 && row < rows},
                                           {ID_DELETE_ROW, row > 1 && row < rows - 1},
                                           {ID_COPY_PROFILE, true},
                                           {ID_PASTE_PROFILE, !m_copied.empty()},
                                           {ID_PARABOLIC, points > 1}};
    m_contextRow = row;
    const COLORREF saved = m_table->GetRowBackColour(row);
    m_table->SetRowBackColour(row, kContextRowColour);
    const unsigned chosen = m_table->TrackPopupMenu(FurnaceConditionsMenu().items.front(), enabled, at);
    if (m_table->IsValid(row, 0))
        m_table->SetRowBackColour(row, saved);
    if (chosen)
        DispatchCommand(chosen);
}

void CDlgFurnaceConditions::OnInsertRow()
{
    C2DPointArray& profile = m_profiles[m_position];
    const int row = m_contextRow;
    if (row < 2 || row > static_cast<int>(profile.size()))
        return;
    const C2DPoint& above = *profile[static_cast<std::size_t>(row - 2)];
    const C2DPoint& below = *profile[static_cast<std::size_t>(row - 1)];
    profile.insert(profile.begin() + (row - 1),
                   std::make_unique<C2DPoint>((above.X() + below.X()) / 2.0, (above.Y() + below.Y()) / 2.0));
    Refill();
}

void CDlgFurnaceConditions::OnDeleteRow()
{
    C2DPointArray& profile = m_profiles[m_position];
    const int row = m_contextRow;
    if (profile.size() < 3 || row < 1 || row > static_cast<int>(profile.size()))
        return;
    profile.erase(profile.begin() + (row - 1));
    Refill();
}

void CDlgFurnaceConditions::OnCopyProfile()
{
    CopyProfile(m_copied, m_profiles[m_position]);
}

void CDlgFurnaceConditions::OnPasteProfile()
{
    if (m_copied.empty())
        return;
    CopyProfile(m_profiles[m_position], m_copied);
    Refill();
}

void CDlgFurnaceConditions::OnParabolicDistribution()
{
    if (MakeParabolicProfile(m_profiles[m_position], area))
        Refill();
}

void CDlgFurnaceConditions::OnOK()
{
    if (!UpdateData(true))
        return;
    for (const C2DPointArray& profile : m_profiles) {
        for (const auto& point : profile) {
            if (!InRange(point->Y(), kMinTemperature, kMaxTemperature)) {
                RangeMessage(kTemperatureOutOfRange, kMinTemperature, kMaxTemperature);
                return;
            }
        }
    }
    if (!InRange(grainSize, kMinGrainSize, kMaxGrainSize)) {
        RangeMessage(kGrainSizeOutOfRange, kMinGrainSize, kMaxGrainSize);
        return;
    }
    if (!InRange(scaleLoss, 0.0, kMaxScaleLoss)) {
        RangeMessage(kScaleLossOutOfRange, 0.0, kMaxScaleLoss);
        return;
    }
    if (interBilletTime < 0.0) {
        plat::MessageBox(kNegativeInterBilletTime);
        return;
    }
    EndDialog(IDOK);
}

int EditProcessFurnaceConditions(CZorDoc& doc, QWidget* parent)
{
    CLayout* layout = doc.GetLayout();
    CSlabDbRecord* slab = layout ? layout->GetSlabRecord() : nullptr;
    CSteelDbRecord* material = layout ? layout->GetSteelRecord() : nullptr;
    if (!slab || !material)
        return IDCANCEL;
    int result = IDCANCEL;
    {
        CLocaleGuard locale("English", "English");
        CDlgFurnaceConditions dialog(parent);
        dialog.grainSize = material->GrainSize;
        dialog.interBilletTime = slab->InterBilletTime;
        dialog.scaleLoss = slab->ScaleLoss;
        dialog.area = slab->GetCrossSectionArea();
        const C2DPointArray* profiles[] = {&slab->TemperaturesHead, &slab->TemperaturesCentre,
                                           &slab->TemperaturesTail};
        for (int position = 0; position < CDlgFurnaceConditions::kPositionCount; ++position)
            CopyProfile(dialog.Profile(position), *profiles[position]);
        result = dialog.DoModal();
        if (result == IDOK) {
            material->GrainSize = dialog.grainSize;
            slab->InterBilletTime = dialog.interBilletTime;
            slab->ScaleLoss = dialog.scaleLoss;
            CSlabDbRecord::CopyPointArray(slab->TemperaturesHead,
                                          dialog.Profile(CDlgFurnaceConditions::kHead));
            CSlabDbRecord::CopyPointArray(slab->TemperaturesCentre,
                                          dialog.Profile(CDlgFurnaceConditions::kCentre));
            CSlabDbRecord::CopyPointArray(slab->TemperaturesTail,
                                          dialog.Profile(CDlgFurnaceConditions::kTail));
        }
    }
    if (result == IDOK)
        doc.BackupLayout();
    return result;
}
