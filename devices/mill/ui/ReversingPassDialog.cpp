#include "devices/mill/ui/ReversingPassDialog.h"
#include "devices/mill/ui/PassTableSupport.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "dialogs/ZorTableEx.h"
#include "model/Layout.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UpDown.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr unsigned kPassName = 859; // "Pass %d"
constexpr unsigned kWorkingDiameterCaption = 1222;
constexpr unsigned kInvalidRollDimension = 964;
constexpr unsigned kZeroExitSpeed = 182;
// Headers of columns 3 to 11.
constexpr unsigned kHeaders[] = {965, 445, 448, 855, 856, 556, 441, 858, 857};
constexpr int kMinWidths[] = {25, 40, 125, 45, 45, 55, 50, 60, 55, 45, 55, 55};

constexpr COLORREF kOddPassColour = RGB(235, 250, 250);
constexpr COLORREF kEvenPassColour = RGB(255, 255, 255);
constexpr COLORREF kMenuColour = RGB(255, 235, 204);
constexpr double kTinyArea = 1e-12;
constexpr double kLowestExitSpeed = 0.00001;

const plat::MenuItem& PassMenu() // 905
{
    static const plat::MenuItem menu = plat::MenuItem::Popup(
        "", {plat::MenuItem::Command(33037, "Add pass"), plat::MenuItem::Command(33038, "Insert pass"),
             plat::MenuItem::Command(33039, "Delete pass"), plat::MenuItem::Separator(),
             plat::MenuItem::Command(33065, "Calculate diameter"),
             plat::MenuItem::Command(33066, "Copy diameter down")});
    return menu;
}

CReversingTechnology* PassListOf(const CLayoutElement* element)
{
    return element ? plat::DynamicDowncast<CReversingTechnology>(element->GetCurrentTechnology()) : nullptr;
}

CReversingInterstandCoolingTechnology* CoolingPass(const CLayoutElement* cooling, int pass)
{
    const CReversingTechnology* list = PassListOf(cooling);
    if (!list || pass < 0 || pass >= list->GetPasses().GetCount())
        return nullptr;
    return plat::DynamicDowncast<CReversingInterstandCoolingTechnology>(list->GetPasses().GetAt(pass));
}

template <class Visit> void WalkPass(CLayoutElement& element, bool backward, Visit visit)
{
    visit(element);
    const int count = element.GetChildCount();
    for (int i = 0; i < count; ++i)
        WalkPass(*element.GetChild(backward ? count - 1 - i : i), backward, visit);
}

} // namespace

CReversingMillTechnologyParameters::CReversingMillTechnologyParameters(QWidget* parent)
    : CZorDeviceDialog(IDD, parent)
{
    setWindowTitle("Technology - REVERSING MILL - $$$");
    auto* column = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) { return OnTableNotify(notify); });
    column->addWidget(m_table, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(AddControl(IDC_SURFACE_LABEL, new QLabel("Surface type", this)));
    m_surface = AddControl(IDC_SURFACE, new QComboBox(this));
    options->addWidget(m_surface);
    options->addWidget(AddControl(IDC_SLIP_LABEL, new QLabel("forward slip [%]", this)));
    auto* slip = AddControl(IDC_SLIP, new QLineEdit(this));
    options->addWidget(slip);
    m_slipSpin = AddControl(IDC_SLIP_SPIN, new plat::UpDown(this));
    m_slipSpin->SetControlId(IDC_SLIP_SPIN);
    options->addWidget(m_slipSpin);
    column->addLayout(options);
    AddOkCancelButtons();
    resize(820, 520);

    // The spin takes the position after the step.
    m_slipSpin->SetMovedHandler([this](plat::UpDown&, int position) { OnSlipMoved(position); });
    QObject::connect(slip, &QLineEdit::editingFinished, this, [this] { OnSlipLeft(); });
}

CReversingMill* CReversingMillTechnologyParameters::Mill() const
{
    return plat::DynamicDowncast<CReversingMill>(GetElement());
}

std::vector<CReversingRollgap*> CReversingMillTechnologyParameters::RollGaps() const
{
    std::vector<CReversingRollgap*> gaps;
    if (CReversingMill* mill = Mill()) {
        std::vector<CLayoutElement*> found;
        mill->CollectOfClass(ElementKind::ReversingRollgap, found);
        for (CLayoutElement* element : found) {
            if (auto* gap = plat::DynamicDowncast<CReversingRollgap>(element))
                gaps.push_back(gap);
        }
    }
    return gaps;
}

std::vector<CReversingTechnology*> CReversingMillTechnologyParameters::PassLists() const
{
    std::vector<CReversingTechnology*> lists;
    if (CReversingMill* mill = Mill()) {
        WalkPass(*mill, false, [&](CLayoutElement& element) {
            if (CReversingTechnology* list = PassListOf(&element))
                lists.push_back(list);
        });
    }
    return lists;
}

int CReversingMillTechnologyParameters::PassCount() const
{
    const CReversingMill* mill = Mill();
    const CReversingTechnology* list = mill ? PassListOf(mill) : nullptr;
    return list ? list->GetPasses().GetCount() : 0;
}

int CReversingMillTechnologyParameters::PassState(int pass) const
{
    for (CReversingRollgap* gap : RollGaps()) {
        if (const CRollGapTechnology* technology = gap->GetPass(pass))
            return technology->RollGapSwitch;
    }
    return 0;
}

double CReversingMillTechnologyParameters::PassEntrySpeed(int pass) const
{
    const std::vector<CReversingRollgap*> gaps = RollGaps();
    if (gaps.empty())
        return 0.0;
    const CRollGapTechnology* technology = (pass % 2 == 0 ? gaps.front() : gaps.back())->GetPass(pass);
    return technology ? technology->GetEntrySpeed() : 0.0;
}

void CReversingMillTechnologyParameters::SetExitSpeedsFrom(int pass, double entrySpeed)
{
    std::vector<CReversingRollgap*> gaps = RollGaps();
    if (pass % 2 != 0)
        std::reverse(gaps.begin(), gaps.end());
    double speed = entrySpeed;
    for (CReversingRollgap* gap : gaps) {
        CRollGapTechnology* technology = gap->GetPass(pass);
        if (!technology)
            continue;
        if (technology->IsRolling()) {
            // A pass that takes the whole section (only a file can hold one) has no exit speed:
            // the walk stops there instead of writing an endless one.
            if (technology->Reduction >= 1.0)
                return;
            speed /= 1.0 - technology->Reduction;
        }
        technology->StockExitSpeed = speed;
    }
}

bool CReversingMillTechnologyParameters::OnInitDialog()
{
    CZorDeviceDialog::OnInitDialog();
    CReversingMill* mill = Mill();
    if (!mill)
        return true;
    // Surface type and slip of the finishing pass: pass 0 of the mill's last roll gap.
    const std::vector<CReversingRollgap*> gaps = RollGaps();
    const CRollGapTechnology* reference = gaps.empty() ? nullptr : gaps.back()->GetPass(0);
    if (!reference)
        return false;
    passtable::FillSurfaceTypes(*m_surface, reference->SurfaceType);
    m_slipPercent = reference->ForwardSlip * 100.0;
    m_slipSpin->SetRange(0, 100);
    m_slipSpin->SetPos(static_cast<int>(m_slipPercent * 2.0));
    if (!FillTable())
        return false;
    setWindowTitle(
        windowTitle().replace("$$$", QString::fromStdString(plat::IsolatedIfDirectional(mill->GetName()))));
    for (unsigned id : {unsigned(IDC_SURFACE), unsigned(IDC_SURFACE_LABEL), unsigned(IDC_SLIP_LABEL),
                        unsigned(IDC_SLIP), unsigned(IDC_SLIP_SPIN)})
        EnableDlgItem(id, m_lastStand);
    UpdateData(false);
    return true;
}

void CReversingMillTechnologyParameters::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceDialog::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_SLIP, m_slipPercent);
}

int CReversingMillTechnologyParameters::RowOf(int pass, const void* element) const
{
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        const SRow& entry = m_rows[row];
        if (entry.pass != pass)
            continue;
        if (element ? entry.element == element : entry.kind == RowKind::Pass)
            return static_cast<int>(row);
    }
    return -1;
}

void CReversingMillTechnologyParameters::AddRow(const SRow& row, int level)
{
    const int index = m_table->InsertRow("");
    m_rows.push_back(row);
    passtable::SetTreeLevel(*m_table, index, COL_TREE, level);
    if (row.kind == RowKind::Pass || row.kind == RowKind::Cooling)
        passtable::SetButtonCell(*m_table, index, COL_SWITCH);
    m_table->SetItemData(index, COL_NAME, reinterpret_cast<std::intptr_t>(row.element));
    m_table->SetItemData(index, COL_ENTRY_SPEED, row.pass);
    m_table->SetItemData(index, COL_EXIT_SPEED, reinterpret_cast<std::intptr_t>(row.technology));
}

bool CReversingMillTechnologyParameters::FillTable()
{
    CReversingMill* mill = Mill();
    CReversingTechnology* millPasses = mill ? PassListOf(mill) : nullptr;
    if (!millPasses)
        return false;
    m_rows.assign(1, SRow{});
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(COL_COUNT);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetRowCount(1);
    m_table->SetTreeColumn(COL_TREE);
    for (int col = COL_ENTRY_SPEED; col < COL_COUNT; ++col) {
        m_table->SetItemText(0, col, plat::LoadString(kHeaders[col - COL_ENTRY_SPEED]));
        m_table->SetItemFormat(0, col, plat::DT_CENTER | plat::DT_VCENTER);
    }
    m_table->AutoSizeRow(0, 35);

    AddRow(SRow{RowKind::Stock, nullptr, -1, nullptr}, 0);
    const std::vector<CReversingRollgap*> gaps = RollGaps();
    for (int pass = 0; pass < millPasses->GetPasses().GetCount(); ++pass) {
        // Every roll gap takes the pass state of the first one: a pass runs through all or none.
        const int state = PassState(pass);
        for (CReversingRollgap* gap : gaps) {
            if (CRollGapTechnology* technology = gap->GetPass(pass))
                technology->RollGapSwitch = state;
        }
        WalkPass(*mill, pass % 2 != 0, [&](CLayoutElement& element) {
            if (&element == mill) {
                AddRow(SRow{RowKind::Pass, mill, pass, millPasses->GetPasses().GetAt(pass)}, 1);
            } else if (auto* gap = plat::DynamicDowncast<CReversingRollgap>(&element)) {
                AddRow(SRow{RowKind::RollGap, gap, pass, gap->GetPass(pass)}, 2);
            } else if (element.IsOfKind(ElementKind::ReversingInterstandCooling)) {
                AddRow(SRow{RowKind::Cooling, &element, pass, CoolingPass(&element, pass)}, 2);
            }
        });
    }
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        if (m_rows[row].kind == RowKind::Pass)
            m_table->SetRowExpanded(static_cast<int>(row), m_expanded);
    }
    Refresh();
    return true;
}

void CReversingMillTechnologyParameters::SetReal(int row, int col, double value, double low, double high,
                                                 bool lowClosed, bool highClosed, bool ranged, int precision)
{
    std::optional<passtable::SRange> range;
    if (ranged)
        range = passtable::SRange{low, high, lowClosed, highClosed};
    passtable::SetRealCell(*m_table, row, col, value, precision, range);
}

void CReversingMillTechnologyParameters::SetCheck(int row, bool on)
{
    passtable::SetCheckCell(*m_table, row, COL_SWITCH, on);
}

void CReversingMillTechnologyParameters::Refresh()
{
    CReversingMill* mill = Mill();
    if (!mill || m_rows.size() < 2)
        return;
    double area = mill->GetEntryArea();
    double length = area > kTinyArea ? mill->GetStockVolume() / area : 0.0;
    SetReal(1, COL_AREA, area * 1e6, 0, 0, false, false, false);
    SetReal(1, COL_DIAMETER, std::sqrt(4.0 * area * 1e6 / milldevices::kPi), 0, 0, false, false, false);
    SetReal(1, COL_LENGTH, length, 0, 0, false, false, false);
    m_table->SetRowReadOnly(1);

    const std::vector<CReversingRollgap*> gaps = RollGaps();
    const CLayoutElement* firstStand = gaps.empty() ? nullptr : gaps.front()->GetParent();
    const CLayoutElement* lastStand = gaps.empty() ? nullptr : gaps.back()->GetParent();
    int lastActive = -1;
    for (int pass = 0; pass < PassCount(); ++pass) {
        if (PassState(pass) != 0)
            lastActive = pass;
    }
    for (std::size_t index = 2; index < m_rows.size(); ++index) {
        const int row = static_cast<int>(index);
        const SRow& entry = m_rows[index];
        const COLORREF background = entry.pass % 2 != 0 ? kOddPassColour : kEvenPassColour;
        if (entry.kind == RowKind::Pass) {
            auto* technology = plat::DynamicDowncast<CReversingMillTechnology>(entry.technology);
            const bool active = PassState(entry.pass) != 0;
            m_table->SetRowReadOnly(row, false);
            if (technology) {
                // The last pass ends the rolling: no reversal follows it.
                if (entry.pass == lastActive)
                    technology->ReversingTime = 0.0;
                SetReal(row, COL_REVERSING_TIME, technology->ReversingTime, 0.0, DBL_MAX, true, false, true);
                if (active && entry.pass != lastActive)
                    m_table->SetCellEditable(row, COL_REVERSING_TIME);
                else
                    m_table->SetCellReadOnly(row, COL_REVERSING_TIME);
            }
            m_table->SetItemText(row, COL_NAME, plat::Printf(plat::LoadString(kPassName), entry.pass + 1));
            m_table->SetCellReadOnly(row, COL_NAME, false);
            SetCheck(row, active);
            m_table->SetRowBackColour(row, background, COL_NAME);
        } else if (entry.kind == RowKind::RollGap) {
            auto* technology = plat::DynamicDowncast<CRollGapTechnology>(entry.technology);
            const CLayoutElement* stand = entry.element->GetParent();
            if (!technology || !stand)
                continue;
            const bool on = technology->IsRolling();
            const double r = on ? technology->Reduction : 0.0;
            const double exitArea = on ? (1.0 - r) * area : area;
            const double exitLength =
                on && std::fabs(exitArea) > kTinyArea ? area * length / exitArea : length;
            const bool startsPass =
                (stand == firstStand && entry.pass % 2 == 0) || (stand == lastStand && entry.pass % 2 != 0);
            if (startsPass)
                SetReal(row, COL_ENTRY_SPEED, (1.0 - r) * technology->StockExitSpeed, 0, 0, false, false,
                        false, 4);
            else
                m_table->SetItemText(row, COL_ENTRY_SPEED, "");
            SetReal(row, COL_EXIT_SPEED, technology->StockExitSpeed, 0.0, 200.0, false, false, true, 4);
            SetReal(row, COL_AREA, exitArea * 1e6, 0.0, 500000.0, false, false, true);
            SetReal(row, COL_DIAMETER, std::sqrt(4.0 * exitArea * 1e6 / milldevices::kPi), 0, 0, false, false,
                    false);
            SetReal(row, COL_ELONGATION, exitArea != 0.0 ? area / exitArea : 1.0, 1.0, 100.0, true, false,
                    true);
            SetReal(row, COL_REDUCTION, r * 100.0, 0.0, 100.0, true, false, true);
            SetReal(row, COL_LENGTH, exitLength, 0, 0, false, false, false);
            SetReal(row, COL_ROLL_DIAMETER, technology->RollDia * 1000.0, 0, 0, false, false, false);
            const int number = Mill()->GetStandNumber(stand);
            const std::string name =
                plat::Printf("%s %d/%d", plat::IsolatedIfDirectional(stand->GetName()).c_str(), number,
                             number + m_upstreamStands);
            m_table->SetItemText(row, COL_NAME, name);
            technology->SetCaption(
                plat::Printf(plat::LoadString(kWorkingDiameterCaption), number, number + m_upstreamStands));
            if (on) {
                area = exitArea;
                length = exitLength;
                m_table->SetRowEditable(row);
                m_table->SetCellReadOnly(row, COL_NAME, false);
                if (stand != firstStand && stand != lastStand)
                    m_table->SetCellReadOnly(row, COL_ENTRY_SPEED);
            } else {
                m_table->SetRowReadOnly(row);
            }
            m_table->SetRowBackColour(row, background, COL_NAME);
        } else if (entry.kind == RowKind::Cooling) {
            // The water of the cooling in this pass.
            const auto* technology =
                plat::DynamicDowncast<CReversingInterstandCoolingTechnology>(entry.technology);
            m_table->SetItemText(row, COL_NAME, entry.element->GetName());
            m_table->SetRowReadOnly(row);
            SetCheck(row, technology && technology->ISCoolSwitch != 0);
            m_table->SetRowBackColour(row, background, COL_NAME);
        }
    }
    for (int col : {COL_EXIT_SPEED, COL_DIAMETER, COL_LENGTH})
        m_table->SetColumnReadOnly(col);
    for (int col : {COL_SWITCH, COL_TREE})
        m_table->SetColumnReadOnly(col, false);
    for (int col = 0; col < COL_COUNT; ++col)
        m_table->AutoSizeColumn(col, kMinWidths[col]);
    m_table->Refresh();
}

bool CReversingMillTechnologyParameters::OnTableNotify(const plat::GridNotify& notify)
{
    return passtable::RoutePassTableNotify(
        notify,
        {[this](int row, int col) { OnEndEdit(row, col); }, [this](int row, int col) { OnClick(row, col); },
         [this](int row, int col, QPoint at) { OnContextMenu(row, col, at); }});
}

void CReversingMillTechnologyParameters::OnEndEdit(int row, int col)
{
    if (row < 1 || row >= static_cast<int>(m_rows.size()))
        return;
    const SRow& entry = m_rows[static_cast<std::size_t>(row)];
    double value = 0.0;
    if (!passtable::ReadRealCell(*m_table, row, col, value))
        return;
    if (entry.kind == RowKind::Pass && col == COL_REVERSING_TIME) {
        if (auto* technology = plat::DynamicDowncast<CReversingMillTechnology>(entry.technology);
            technology && PassState(entry.pass) != 0)
            technology->ReversingTime = value;
        Refresh();
        return;
    }
    auto* gap = plat::DynamicDowncast<CReversingRollgap>(entry.element);
    auto* technology = plat::DynamicDowncast<CRollGapTechnology>(entry.technology);
    if (entry.kind != RowKind::RollGap || !gap || !technology)
        return;
    const double entrySpeed = PassEntrySpeed(entry.pass);
    const double before = gap->GetPassEntryArea(entry.pass);
    switch (col) {
    case COL_ENTRY_SPEED:
        if (technology->IsRolling())
            SetExitSpeedsFrom(entry.pass, value);
        break;
    case COL_AREA:
        if (value / 1e6 > kTinyArea && before > kTinyArea) {
            technology->Reduction = 1.0 - value / 1e6 / before;
            SetExitSpeedsFrom(entry.pass, entrySpeed);
        }
        break;
    case COL_ELONGATION:
        if (before * (1.0 - technology->Reduction) > kTinyArea) {
            const double reduction = 1.0 - 1.0 / value;
            if (reduction >= 0.0 && reduction < 1.0)
                technology->Reduction = reduction;
            SetExitSpeedsFrom(entry.pass, entrySpeed);
        }
        break;
    case COL_REDUCTION:
        technology->Reduction = value / 100.0;
        SetExitSpeedsFrom(entry.pass, entrySpeed);
        break;
    case COL_ROLL_DIAMETER:
        technology->RollDia = value / 1000.0;
        technology->ComputeDiameterFlag = 0;
        break;
    default:
        return;
    }
    Refresh();
}

void CReversingMillTechnologyParameters::OnClick(int row, int col)
{
    if (row == 0) {
        if (col == COL_TREE || col == COL_NAME) {
            m_expanded = !m_expanded;
            for (std::size_t index = 1; index < m_rows.size(); ++index) {
                if (m_rows[index].kind == RowKind::Pass)
                    m_table->SetRowExpanded(static_cast<int>(index), m_expanded);
            }
        } else if (col == COL_SWITCH) {
            const int state = PassState(0) != 0 ? 0 : 1;
            for (CReversingRollgap* gap : RollGaps()) {
                for (int pass = 0; pass < PassCount(); ++pass) {
                    if (CRollGapTechnology* technology = gap->GetPass(pass))
                        technology->RollGapSwitch = state;
                }
            }
            Refresh();
        }
        return;
    }
    if (col != COL_SWITCH || row >= static_cast<int>(m_rows.size()))
        return;
    const SRow& entry = m_rows[static_cast<std::size_t>(row)];
    if (entry.kind == RowKind::Pass) {
        // The active passes stay one run from the first.
        const bool active = PassState(entry.pass) != 0;
        for (CReversingRollgap* gap : RollGaps()) {
            for (int pass = 0; pass < PassCount(); ++pass) {
                CRollGapTechnology* technology = gap->GetPass(pass);
                if (!technology)
                    continue;
                if (active && pass >= entry.pass)
                    technology->RollGapSwitch = 0;
                else if (!active && pass <= entry.pass)
                    technology->RollGapSwitch = 1;
            }
        }
    } else if (entry.kind == RowKind::Cooling) {
        if (auto* technology = plat::DynamicDowncast<CReversingInterstandCoolingTechnology>(entry.technology))
            technology->ISCoolSwitch = technology->ISCoolSwitch != 0 ? 0 : 1;
    } else {
        return;
    }
    Refresh();
}

void CReversingMillTechnologyParameters::OnContextMenu(int row, int col, QPoint at)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const SRow entry = m_rows[static_cast<std::size_t>(row)];
    const bool passRow = row > 0 && entry.element != nullptr && entry.pass > 0;
    const bool diameter = passRow && entry.kind == RowKind::RollGap && col == COL_ROLL_DIAMETER;
    const std::map<unsigned, bool> enabled{{ID_ADD_PASS, true},
                                           {ID_INSERT_PASS, passRow},
                                           {ID_DELETE_PASS, passRow},
                                           {ID_CALCULATE, diameter},
                                           {ID_COPY_DOWN, diameter}};
    const bool colour = row > 0;
    COLORREF saved = 0;
    if (colour) {
        saved = m_table->GetItemBkColour(row, COL_NAME);
        m_table->SetRowBackColour(row, kMenuColour, COL_NAME);
    }
    const unsigned chosen = m_table->TrackPopupMenu(PassMenu(), enabled, at);
    if (colour)
        m_table->SetRowBackColour(row, saved, COL_NAME);
    const auto offered = enabled.find(chosen);
    if (offered == enabled.end() || !offered->second)
        return;
    switch (chosen) {
    case ID_ADD_PASS: {
        for (CReversingTechnology* list : PassLists())
            list->AddPass();
        // The new pass starts switched off.
        const int last = PassCount() - 1;
        for (CReversingRollgap* gap : RollGaps()) {
            if (CRollGapTechnology* technology = gap->GetPass(last))
                technology->RollGapSwitch = 0;
        }
        break;
    }
    case ID_INSERT_PASS:
        for (CReversingTechnology* list : PassLists())
            list->InsertPass(entry.pass);
        break;
    case ID_DELETE_PASS:
        for (CReversingTechnology* list : PassLists()) {
            if (entry.pass < list->GetPasses().GetCount())
                list->GetPasses().RemoveAt(entry.pass);
        }
        break;
    case ID_CALCULATE:
        if (static_cast<CReversingRollgap*>(entry.element)->EditPassTechnology(entry.pass) != IDOK)
            return;
        break;
    case ID_COPY_DOWN: {
        auto* gap = static_cast<CReversingRollgap*>(entry.element);
        const CRollGapTechnology* source = gap->GetPass(entry.pass);
        for (int pass = 0; source && pass < PassCount(); ++pass) {
            CRollGapTechnology* target = gap->GetPass(pass);
            if (target && target != source)
                target->CopyRollGeometry(*source);
        }
        break;
    }
    default:
        return;
    }
    FillTable();
}

void CReversingMillTechnologyParameters::OnSlipMoved(int position)
{
    m_slipPercent = position / 2.0;
    UpdateData(false);
}

void CReversingMillTechnologyParameters::OnSlipLeft()
{
    if (!UpdateData(true))
        return;
    if (passtable::ForwardSlipRefusal(m_slipPercent) == 0)
        m_slipSpin->SetPos(static_cast<int>(m_slipPercent * 2.0));
}

void CReversingMillTechnologyParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    CReversingMill* mill = Mill();
    if (!mill || !PassListOf(mill) || m_surface->currentIndex() < 0)
        return;
    if (const unsigned refusal = m_lastStand ? passtable::ForwardSlipRefusal(m_slipPercent) : 0) {
        plat::MessageBox(refusal);
        return;
    }
    const std::vector<CReversingRollgap*> gaps = RollGaps();
    for (int pass = 0; pass < PassCount(); ++pass) {
        for (CReversingRollgap* gap : gaps) {
            CRollGapTechnology* technology = gap->GetPass(pass);
            if (!technology)
                return;
            if (technology->IsRolling() && technology->RollDia <= 0.0) {
                plat::MessageBox(kInvalidRollDimension);
                return;
            }
            if (technology->StockExitSpeed < kLowestExitSpeed) {
                plat::MessageBox(kZeroExitSpeed);
                return;
            }
            if (m_lastStand) {
                technology->SurfaceType =
                    m_surface->currentData().toInt() != 0 ? kSurfaceRibbed : kSurfaceSmooth;
                technology->ForwardSlip = m_slipPercent * 0.01;
            }
        }
    }
    CZorDeviceDialog::OnOK();
}

int EditReversingMillTechnology(CReversingMill& mill, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(mill);
    if (!layout)
        return devices::kEditNotApplicable;
    // Taken before the coupling marks change, so Cancel puts those back with every pass.
    const CLayoutSpeedSnapshot snapshot(mill);
    mill.SetContiSwitch(0);
    mill.SetSpeedLock(1);
    CReversingMillTechnologyParameters dialog(parent);
    dialog.SetElement(&mill);
    dialog.SetUpstreamStands(layout->CountStandsBefore(&mill));
    dialog.SetLastStand(layout->IsLastActiveStand(&mill));
    const int result = dialog.DoModal();
    if (result == IDOK)
        layout->SetSpeedFrom(&mill, mill.GetDownstreamSpeed());
    else
        snapshot.Restore();
    return result;
}
