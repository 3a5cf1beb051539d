/*
 * Runs the technology dialogs of continuous mills and loops: a table with one row per stand group,
 * roll gap and cooling, the exit speed, slitting, forward slip and production figures. The editor
 * takes a snapshot of the line, fills in the dialog and restores the snapshot unless the user
 * presses OK. While the dialog is open, table edits write straight to the live technologies;
 * Refresh then recalculates speeds and figures and fills the table again from them. Vector m_rows
 * mirrors the table row by row. Members and controls are kept in step by UpdateData, so a changed
 * member must be written out before Recalculate reads the controls.
 */
#include "devices/mill/ui/PassTableDialogs.h"
#include "devices/mill/ui/PassTableSupport.h"
#include "devices/mill/ui/ReversingPassDialog.h"

#include "devices/cooling/WaterBox.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "devices/mill/Loop.h"
#include "devices/mill/Mill.h"
#include "devices/mill/MillSupport.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"
#include "dialogs/ZorTableEx.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "model/base/Helpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/UpDown.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <type_traits>

namespace {

constexpr unsigned kWorkingDiameterCaption = 1222; // "Working diameter - Stand %d/%d"
constexpr unsigned kInvalidRollDimension = 964;
constexpr unsigned kModify = 166;
constexpr unsigned kIntegerRange = 61742; // "Please enter an integer between %1 and %2."
// BuildRows indexes this by column less COL_SPEED, so it needs one entry for each column from
// COL_SPEED to the end.
constexpr unsigned kHeaders[] = {445, 448, 855, 856, 556, 441, 857}; // columns 3 to 9

// In order: the entry row, the row of the slitting pass, and the cell whose context menu is open.
constexpr COLORREF kEntryColour = RGB(255, 245, 145);
constexpr COLORREF kSlitColour = RGB(255, 215, 215);
constexpr COLORREF kMenuColour = RGB(255, 235, 204);

// The limits hold for the spin, for switching slitting on and for OK. A count of 1 means no
// slitting and lies outside them.
constexpr int kMinStrands = 2;
constexpr int kMaxStrands = 10;
// In m², so 1e-6 mm². Smaller areas count as none and are kept out of divisions.
constexpr double kTinyArea = 1e-12;

const plat::MenuItem& DiameterMenu() // 1287
{
    static const plat::MenuItem menu = plat::MenuItem::Popup(
        "", {plat::MenuItem::Command(33065, "&Calculate"), plat::MenuItem::Command(33066, "C&opy down")});
    return menu;
}

const plat::MenuItem& SlittingMenu() // 1293
{
    static const plat::MenuItem menu =
        plat::MenuItem::Popup("", {plat::MenuItem::Command(33071, "Slitting")});
    return menu;
}

// Null for a missing gap and for a gap whose current technology is of another class; callers have
// to test the result.
CContinuousRollGapTechnology* PassOf(const CLayoutElement* gap)
{
    return gap ? plat::DynamicDowncast<CContinuousRollGapTechnology>(gap->GetCurrentTechnology()) : nullptr;
}

CRollerTechnology* RollerTechnologyOf(const CLayoutElement* element)
{
    return element ? plat::DynamicDowncast<CRollerTechnology>(element->GetCurrentTechnology()) : nullptr;
}

// The radius comes in metres: 0.01 m gives 20 mm.
double EquivalentDiameterMm(double area)
{
    return 2.0 * milldevices::EquivalentRadius(area) * 1000.0;
}

// The element and its descendants in line order, depth first.
template <class Visit> void WalkLine(CLayoutElement& element, Visit visit)
{
    // The start element is visited too, before its children. The visitor is copied at each level,
    // so it must keep its counters outside and capture them by reference.
    visit(element);
    for (int i = 0; i < element.GetChildCount(); ++i)
        WalkLine(*element.GetChild(i), visit);
}

} // namespace

// ------------------------------------------------------------------------------------------------

CContinuousPassTableDialog::CContinuousPassTableDialog(unsigned templateId, bool loop, QWidget* parent)
    : CZorRollerSpeedDialog(templateId, parent), m_loop(loop)
{
    // The $$$ is a placeholder that InitHeader replaces with the device's name.
    setWindowTitle("Technology - CONTINUOUS MILL - $$$");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    AddSpeedEdit(form, "Exit speed [m/s]");
    AddContinuityCheck(form, "keep continuity of speed", true);

    auto* options = new QHBoxLayout;
    options->addWidget(AddControl(IDC_STRANDS_LABEL, new QLabel("slitting into ", this)));
    auto* strands = AddControl(IDC_STRANDS, new QLineEdit(this));
    options->addWidget(strands);
    m_strandSpin = AddControl(IDC_STRANDS_SPIN, new plat::UpDown(this));
    m_strandSpin->SetControlId(IDC_STRANDS_SPIN);
    options->addWidget(m_strandSpin);
    options->addWidget(AddControl(IDC_STRANDS_UNIT, new QLabel("strands", this)));
    options->addWidget(AddControl(IDC_SLIP_LABEL, new QLabel("forward slip [%]", this)));
    auto* slip = AddControl(IDC_SLIP, new QLineEdit(this));
    options->addWidget(slip);
    m_slipSpin = AddControl(IDC_SLIP_SPIN, new plat::UpDown(this));
    m_slipSpin->SetControlId(IDC_SLIP_SPIN);
    options->addWidget(m_slipSpin);
    options->addWidget(AddControl(IDC_SURFACE_LABEL, new QLabel("Surface type", this)));
    m_surface = AddControl(IDC_SURFACE, new QComboBox(this));
    options->addWidget(m_surface);
    column->addLayout(options);

    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    // The handler's result tells the grid whether the notification was dealt with.
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) { return OnTableNotify(notify); });
    column->addWidget(m_table, 1);

    struct SFigureRow {
        unsigned label, edit, unit;
        const char *text, *unitText;
    };
    // The order here is the order on screen. The values are assigned by control id in
    // DoDataExchange, so rows can be moved without touching the calculation.
    const SFigureRow figures[] = {
        {1670, IDC_MASS_FLOW, 1672, "Mass flow", "[t/hour]"},
        {1673, IDC_THEORETICAL, 1675, "Theoretical Production Capacity", "[t/hour]"},
        {1676, IDC_ACTUAL, 1677, "Actual Production Capacity", "[t/hour]"},
        {1679, IDC_YIELD, 1681, "Material yield", "[%]"},
        {1682, IDC_TOTAL_TIME, 1683, "Total rolling time", "[s]"},
        {1685, IDC_PURE_TIME, 1687, "Pure rolling time", "[s]"},
    };
    auto* grid = new QGridLayout;
    int line = 0;
    for (const SFigureRow& f : figures) {
        grid->addWidget(AddControl(f.label, new QLabel(f.text, this)), line, 0);
        auto* edit = AddControl(f.edit, new QLineEdit(this));
        edit->setReadOnly(true);
        grid->addWidget(edit, line, 1);
        grid->addWidget(AddControl(f.unit, new QLabel(f.unitText, this)), line, 2);
        ++line;
    }
    column->addLayout(grid);
    AddOkCancelButtons();
    resize(760, 560);

    // The spins take the position after the step.
    m_strandSpin->SetMovedHandler([this](plat::UpDown&, int position) { OnStrandsMoved(position); });
    m_slipSpin->SetMovedHandler([this](plat::UpDown&, int position) { OnSlipMoved(position); });
    // textEdited fires for the user's typing only, so writing the count from code does not come
    // back here. The slip waits for editingFinished, that is Return or loss of focus.
    QObject::connect(strands, &QLineEdit::textEdited, this, [this] { OnStrandsTyped(); });
    QObject::connect(slip, &QLineEdit::editingFinished, this, [this] { OnSlipLeft(); });
    // The command carries no cell, so the table is asked which one its context menu was opened on.
    OnCommand(ID_SLITTING, [this] {
        int row = 0, col = 0;
        if (m_table->GetContextCell(row, col))
            OnSlitting(row);
    });
}

CMillTechnologyParametersEx::CMillTechnologyParametersEx(QWidget* parent)
    : CContinuousPassTableDialog(IDD, false, parent)
{
}

CLoopTechnologyParametersEx::CLoopTechnologyParametersEx(QWidget* parent)
    : CContinuousPassTableDialog(IDD, true, parent)
{
}

// Looked up on each call. Null without a device or when the device belongs to no layout, so
// callers test it.
CLayout* CContinuousPassTableDialog::Layout() const
{
    return Device() ? milldevices::FindLayout(*Device()) : nullptr;
}

// Refers to the whole line, not to the device. Slip, surface type and production figures apply
// only to the device with the line's last active stand.
bool CContinuousPassTableDialog::HoldsLastStand() const
{
    const CLayout* layout = Layout();
    return layout && layout->IsLastActiveStand(Device());
}

// Searches the device alone, while OnSlitting searches the layout for a slitting pass in another
// device.
bool CContinuousPassTableDialog::HasSlitting() const
{
    return Device() && FindFlaggedRollGapTechnology(Device()) != nullptr;
}

int CContinuousPassTableDialog::RowOf(const CLayoutElement* element) const
{
    // Row 0 is the header and stands for no element.
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        if (m_rows[row].element == element)
            return static_cast<int>(row);
    }
    return -1;
}

// The header and rows out of range count as Blank, so event handlers can pass the table's row
// unchecked.
CContinuousPassTableDialog::RowKind CContinuousPassTableDialog::KindOfRow(int row) const
{
    return row > 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].kind
                                                            : RowKind::Blank;
}

void CContinuousPassTableDialog::DoDataExchange(plat::DataExchange& dx)
{
    CZorRollerSpeedDialog::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_STRANDS, m_strands);
    plat::DDX_Text(dx, IDC_SLIP, m_slipPercent);
    // The check box state lives in the base class, so a local carries it: loaded before the
    // exchange, and stored back only when the controls are being read.
    int check = GetContiSwitchCheck();
    plat::DDX_Check(dx, IDC_CONTINUITY, check);
    if (dx.SaveAndValidate())
        SetContiSwitchCheck(check);
    if (!dx.SaveAndValidate()) {
        // The ids must stand in the order of the indices of m_figures. The figures are written to
        // the controls but not read from them.
        const unsigned ids[] = {IDC_MASS_FLOW, IDC_THEORETICAL, IDC_ACTUAL,
                                IDC_YIELD,     IDC_TOTAL_TIME,  IDC_PURE_TIME};
        for (int i = 0; i < FigureCount; ++i)
            SetDlgItemText(ids[i], plat::FormatDialogDouble(m_figures[i], plat::DisplayLocale()));
    }
}

bool CContinuousPassTableDialog::OnInitDialog()
{
    CZorRollerSpeedDialog::OnInitDialog();
    // InitHeader supplies the strand count and slip, BuildRows the rows that UpdateValues fills.
    // UpdateData(false) has to come before Recalculate, which begins by reading the controls and
    // would otherwise take their initial contents for the user's input.
    InitHeader();
    BuildRows();
    UpdateValues();
    UpdateData(false);
    Recalculate();
    UpdateEnableStates();
    return true;
}

void CContinuousPassTableDialog::InitHeader()
{
    CLayoutElement* device = Device();
    CLayout* layout = Layout();
    if (!device || !layout)
        return;
    setWindowTitle(
        windowTitle().replace("$$$", QString::fromStdString(plat::IsolatedIfDirectional(device->GetName()))));
    // Puts the line's roll gap flags in order before the slitting pass is looked up below.
    NormalizeRollGapFlags(layout);

    // The surface type shown is the finishing pass's: the last rolling stand's in a mill.
    CLayoutElement* reference = nullptr;
    if (!m_loop) {
        if (CLayoutElement* stand = FindActiveStand(device, ElementKind::Stand))
            reference = stand->GetRollGap();
    }
    // A loop, or a mill where no active stand gave a roll gap, falls back to the first roll gap
    // found.
    if (!reference)
        reference = device->FindDescendantOfClass(ElementKind::RollGap);
    const CContinuousRollGapTechnology* pass = PassOf(reference);
    // Without a pass the surface list stays empty. It then has no current entry, and OnOK refuses
    // to close the dialog.
    if (!pass)
        return;
    passtable::FillSurfaceTypes(*m_surface, pass->SurfaceType);

    const auto* slit =
        plat::DynamicDowncast<CContinuousRollGapTechnology>(FindFlaggedRollGapTechnology(device));
    // The device's slitting pass gives the count only if it is also the one found for the whole
    // line; otherwise the count is 1.
    m_strands = slit && slit == FindFlaggedRollGapTechnology(layout) ? slit->Stream : 1;
    if (auto* mill = plat::DynamicDowncast<CMill>(device))
        m_slipPercent = mill->GetLastStandForwardSlip() * 100.0;
    else if (auto* loop = plat::DynamicDowncast<CLoop>(device))
        m_slipPercent = loop->GetLastStandForwardSlip() * 100.0;
    m_strandSpin->SetRange(kMinStrands, kMaxStrands);
    m_strandSpin->SetPos(m_strands);
    m_slipSpin->SetRange(0, 100);
    // One spin step is half a percent: 3.5 % gives 350 / 50 = 7, and OnSlipMoved turns 7 back into
    // 3.5. Values in between are cut off, so 3.7 % also gives 7. The range 0 to 100 covers 0 to 50
    // %.
    m_slipSpin->SetPos(static_cast<int>(m_slipPercent * 100.0 / 50.0));
}

void CContinuousPassTableDialog::AddRow(RowKind kind, CLayoutElement* element, int level,
                                        const std::string& name)
{
    const int row = m_table->InsertRow("");
    // Each table row gets its entry at once, which keeps the table's row numbers valid as indices
    // into m_rows.
    m_rows.push_back(SRow{kind, element, level});
    passtable::SetTreeLevel(*m_table, row, COL_TREE, level);
    if (kind == RowKind::Group || kind == RowKind::RollGap || kind == RowKind::Cooling)
        passtable::SetButtonCell(*m_table, row, COL_SWITCH);
    // The speed cell of a water box serves as a button; OnClick opens the box's own technology
    // dialog for it.
    if (kind == RowKind::WaterBox)
        passtable::SetButtonCell(*m_table, row, COL_SPEED, true, plat::LoadString(kModify));
    m_table->SetItemText(row, COL_NAME, name);
    m_table->SetItemData(row, m_loop ? COL_AREA : COL_SPEED, reinterpret_cast<std::intptr_t>(element));
    m_table->SetRowReadOnly(row, false);
}

void CContinuousPassTableDialog::BuildRows()
{
    // The one empty entry stands for the header row, so that data rows start at 1 in the vector as
    // in the table.
    m_rows.assign(1, SRow{});
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(COL_COUNT);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetRowCount(1);
    m_table->SetTreeColumn(COL_TREE);
    CLayoutElement* device = Device();
    if (!device)
        return;

    // The entry row has to be row 1: UpdateValues fills that row by its number.
    AddRow(RowKind::Entry, device, 0, "Entry:");
    int groups = 0, stands = 0, boxes = 0;
    bool groupSinceBlank = false;
    // The counters lie outside the visitor and are captured by reference, so they run on through
    // all levels. The device itself is skipped, as the entry row stands for it.
    WalkLine(*device, [&](CLayoutElement& element) {
        if (&element == device)
            return;
        if (element.IsOfKind(ElementKind::StandGroup)) {
            ++groups;
            groupSinceBlank = true;
            AddRow(RowKind::Group, &element, 1,
                   plat::Printf("%s %d", plat::IsolatedIfDirectional(element.GetName()).c_str(), groups));
        } else if (element.IsOfKind(ElementKind::Stand)) {
            // The row refers to the roll gap rather than the stand. A stand without a roll gap
            // gets neither a row nor a number.
            if (CLayoutElement* gap = element.GetRollGap()) {
                ++stands;
                // The name ends with the stand's number in the device and in the line: with six
                // stands upstream the second one shows "2 / 8".
                AddRow(RowKind::RollGap, gap, 2,
                       plat::Printf("%s %d / %d", plat::IsolatedIfDirectional(element.GetName()).c_str(),
                                    stands, m_upstreamStands + stands));
            }
        } else if (element.IsOfKind(ElementKind::InterstandCooling)) {
            const CLayoutElement* parent = element.GetParent();
            // A cooling inside a stand group is indented like the stands; one between groups
            // stands at the outer level.
            AddRow(RowKind::Cooling, &element, parent && parent->IsOfKind(ElementKind::StandGroup) ? 2 : 0,
                   element.GetName());
        } else if (m_loop && element.IsOfKind(ElementKind::WaterBox)) {
            // Sets off a water box from the stand groups before it. Boxes that follow each other,
            // or come first, get no blank row.
            if (groupSinceBlank)
                AddRow(RowKind::Blank, nullptr, 0, "");
            groupSinceBlank = false;
            ++boxes;
            AddRow(RowKind::WaterBox, &element, 0,
                   plat::Printf("%s %d", plat::IsolatedIfDirectional(element.GetName()).c_str(), boxes));
        }
    });
    // Groups that do not roll start folded.
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        // Done after the walk, when every group's rows are in the table.
        if (m_rows[row].kind == RowKind::Group && !m_rows[row].element->IsRolling())
            m_table->SetRowExpanded(static_cast<int>(row), false);
    }
    for (int col = COL_SPEED; col < COL_COUNT; ++col) {
        m_table->SetItemText(0, col, plat::LoadString(kHeaders[col - COL_SPEED]));
        m_table->SetItemFormat(0, col, plat::DT_CENTER | plat::DT_VCENTER);
    }
    m_table->AutoSizeRow(0, 55);
}

// Central for all figures. At a reduction of 100 % the remaining area would be 0, and every later
// row is calculated from it.
void CContinuousPassTableDialog::SetReal(int row, int col, double value, int precision)
{
    // A pass keeps some section: its reduction stays below 100 %.
    if (col == COL_REDUCTION)
        passtable::SetRealCell(*m_table, row, col, value, precision,
                               passtable::SRange{0.0, 100.0, true, false});
    else
        passtable::SetRealCell(*m_table, row, col, value, precision);
}

void CContinuousPassTableDialog::SetCheck(int row, bool on)
{
    passtable::SetCheckCell(*m_table, row, COL_SWITCH, on);
}

// Walks back over the siblings. The first one in which no stand is found, such as a cooling,
// supplies its downstream speed; an active stand ends the search with the stand's own speed. Idle
// stands in between are passed over, and with nothing before it the own speed stays.
double CContinuousPassTableDialog::IdleStandSpeed(const CLayoutElement& stand, double own) const
{
    // The piece crosses an idle stand at the speed of the stretch before it, as the calculation
    // takes it.
    for (const CLayoutElement* element = stand.GetPrevious(); element; element = element->GetPrevious()) {
        if (!element->FindDescendantOfClass(ElementKind::Stand))
            return element->GetDownstreamSpeed();
        if (FindActiveContinuousStand(const_cast<CLayoutElement*>(element)))
            return own;
    }
    return own;
}

void CContinuousPassTableDialog::ApplySpeedPair(double speed)
{
    if (CLayoutElement* device = Device()) {
        double stockSpeed = speed;
        // On the line's last stand the rollers are given the stock speed plus the forward slip: 10
        // m/s at 5 % gives 10.5 m/s. Elsewhere both speeds are equal.
        double rollerSpeed = HoldsLastStand() ? speed * (1.0 + m_slipPercent / 100.0) : speed;
        device->ApplySpeeds(stockSpeed, rollerSpeed);
    }
}

void CContinuousPassTableDialog::UpdateValues()
{
    CLayoutElement* device = Device();
    if (!device || m_rows.size() < 2)
        return;
    // Comes first, because the exit speeds read from the passes below are to follow the speed in
    // the edit.
    ApplySpeedPair(m_speedEdit);
    // Clears the colour of a former slitting row, which may have moved or gone.
    m_table->ResetCellBackColours();
    m_table->SetRowBackColour(1, kEntryColour, COL_NAME);

    double area = device->GetEntryArea();
    // Volume over area, so 1.2 m³ at 0.01 m² gives 120 m. Without an entry section the length is
    // 0.
    double length = area > kTinyArea ? device->GetStockVolume() / area : 0.0;
    SetReal(1, COL_SPEED, device->GetSpeedByContinuity(), 4);
    SetReal(1, COL_AREA, area * 1e6);
    SetReal(1, COL_DIAMETER, EquivalentDiameterMm(area));
    SetReal(1, COL_LENGTH, length);
    m_table->SetRowReadOnly(1, false);

    // Finds the slitting row beforehand, since the fill below needs it for every row from there
    // on; -1 means none.
    int slitRow = -1;
    for (std::size_t row = 1; row < m_rows.size() && slitRow < 0; ++row) {
        const CContinuousRollGapTechnology* pass =
            m_rows[row].kind == RowKind::RollGap ? PassOf(m_rows[row].element) : nullptr;
        if (pass && pass->Slitting == 1)
            slitRow = static_cast<int>(row);
    }

    int stand = 0;
    // Area and length are carried from row to row, each roll gap starting with what the one before
    // left. The rows must therefore be filled from top to bottom, starting after the entry row.
    for (std::size_t index = 2; index < m_rows.size(); ++index) {
        const int row = static_cast<int>(index);
        const SRow& entry = m_rows[index];
        if (entry.kind == RowKind::RollGap) {
            CContinuousRollGapTechnology* pass = PassOf(entry.element);
            if (!pass)
                break;
            const double before = area;
            // From the slitting pass on, every later stand works on the divided stock, not the
            // slitting stand alone.
            const int strands = slitRow > 0 && row >= slitRow ? m_strands : 1;
            double speed = pass->StockExitSpeed;
            double reduction = pass->Reduction;
            if (pass->IsRolling()) {
                // Area here is the sum over all strands. With 0.010 m² and a reduction of 0.2 it
                // becomes 0.008 m², the elongation is 1.25, and a length of 100 m grows to 125 m.
                area = (1.0 - pass->Reduction) * area;
                if (area > kTinyArea)
                    length = before / area * length;
            } else {
                // An idle pass keeps its stored reduction for when it is switched on again; only
                // the display shows 0. Area and length pass through unchanged.
                reduction = 0.0;
                if (const CLayoutElement* owner = entry.element->GetParent())
                    speed = IdleStandSpeed(*owner, speed);
            }
            // Idle stands count too, so the number agrees with the row names from BuildRows.
            ++stand;
            pass->SetCaption(
                plat::Printf(plat::LoadString(kWorkingDiameterCaption), stand, m_upstreamStands + stand));
            // Area and diameter are shown per strand: 0.008 m² in two strands gives 4000 mm².
            // Elongation below uses the total area, so slitting by itself does not appear as
            // elongation.
            const double strandArea = area / strands;
            SetReal(row, COL_SPEED, m_loop ? RoundSpeed(speed) : speed, 4);
            SetReal(row, COL_AREA, strandArea * 1e6);
            SetReal(row, COL_DIAMETER, EquivalentDiameterMm(strandArea));
            SetReal(row, COL_ELONGATION, area > 0.0 ? before / area : 1.0);
            SetReal(row, COL_REDUCTION, reduction * 100.0);
            SetReal(row, COL_LENGTH, length);
            SetReal(row, COL_ROLL_DIAMETER, pass->RollDia * 1000.0);
            if (row == slitRow && strands > 1)
                m_table->SetRowBackColour(row, kSlitColour, COL_NAME);
            if (pass->IsRolling()) {
                m_table->SetRowEditable(row);
                m_table->SetCellReadOnly(row, COL_NAME, false);
                // Speed, diameter and length follow from other values, and OnEndEdit has no case
                // for them.
                for (int col : {COL_SPEED, COL_DIAMETER, COL_LENGTH})
                    m_table->SetCellReadOnly(row, col);
            } else {
                m_table->SetRowReadOnly(row);
            }
            SetCheck(row, pass->IsRolling());
        } else if (entry.kind == RowKind::Group || entry.kind == RowKind::Cooling) {
            bool on = false;
            if (entry.kind == RowKind::Group) {
                on = entry.element->IsRolling();
            } else {
                // A cooling's state is kept in its roller technology, not in the element.
                const CRollerTechnology* technology = RollerTechnologyOf(entry.element);
                if (!technology)
                    break;
                on = technology->ISCoolSwitch != 0;
            }
            m_table->SetRowReadOnly(row, false);
            if (on)
                m_table->SetCellEditable(row, COL_NAME);
            else
                m_table->SetCellReadOnly(row, COL_NAME);
            SetCheck(row, on);
        } else {
            m_table->SetRowReadOnly(row, false);
        }
    }
    m_table->SetColumnReadOnly(COL_SWITCH, false);
    m_table->SetColumnWidth(COL_SWITCH, 25);
    m_table->SetColumnWidth(COL_TREE, 50);
    const std::pair<int, int> widths[] = {{COL_NAME, 100},    {COL_SPEED, 50},        {COL_AREA, 75},
                                          {COL_DIAMETER, 40}, {COL_REDUCTION, 40},    {COL_ELONGATION, 40},
                                          {COL_LENGTH, 50},   {COL_ROLL_DIAMETER, 50}};
    for (const auto& [col, width] : widths)
        m_table->AutoSizeColumn(col, width);
    m_table->Refresh();
}

void CContinuousPassTableDialog::ComputeProductionFigures()
{
    // Cleared first, so every early return leaves zeros on display instead of figures from an
    // earlier state.
    for (double& figure : m_figures)
        figure = 0.0;
    CLayoutElement* device = Device();
    CLayout* layout = Layout();
    if (!IsSpeedEditable() || !device || !layout)
        return;
    const CSlabDbRecord* slab = layout->GetSlabRecord();
    const CSteelDbRecord* steel = layout->GetSteelRecord();
    if (!slab || !steel)
        return;
    const double v = m_speedEdit;
    // Area times length times density gives kg, divided by 1000 for tonnes: 0.0225 m² × 12 m ×
    // 7850 kg/m³ is about 2.12 t.
    const double mass = slab->GetCrossSectionArea() * slab->Length * steel->Density / 1000.0; // t
    // A mill counts the length at the line's first ending device, a loop its own.
    const CLayoutElement* at = device;
    if (!m_loop) {
        const CLayoutElement* ending = nullptr;
        // The walk cannot be stopped early, so the test for an empty pointer keeps the first
        // ending device.
        WalkLine(*layout, [&](CLayoutElement& element) {
            if (!ending && element.IsOfKind(ElementKind::EndingDevice))
                ending = &element;
        });
        if (ending)
            at = ending;
    }
    const double endLength = layout->GetStockLengthAt(*at, true);
    const double area = layout->GetStockArea(*device, false, false);
    const double density = steel->FinalDensity;
    // Written as a negated conjunction, so that a NaN, for which every comparison is false, also
    // ends here before the divisions.
    if (!(v > 0.0 && area > 0.0 && mass > 0.0 && density > 0.0))
        return;
    // Mass in kg over the mass leaving per second: 2000 kg at 10 m/s, 7800 kg/m³ and 0.0005 m² is
    // 2000 / 39, about 51.3 s.
    const double pure = mass * 1000.0 / (v * density * area);
    // The time between billets counts in the total but not in the pure time. Mass flow uses the
    // pure time, both capacities the total.
    const double total = pure + slab->InterBilletTime;
    const double theoretical = mass / total * 3600.0;
    // Takes off the scale loss and counts the length at the chosen end device, whereas the
    // theoretical figure uses the whole slab mass.
    const double actual =
        (1.0 - slab->ScaleLoss / 100.0) * (area * endLength * density / 1000.0) / total * 3600.0;
    m_figures[PureTime] = RoundToDecimals(pure, 1);
    m_figures[TotalTime] = RoundToDecimals(total, 1);
    m_figures[MassFlow] = RoundToDecimals(mass / pure * 3600.0, 1);
    m_figures[Theoretical] = RoundToDecimals(theoretical, 1);
    m_figures[Actual] = RoundToDecimals(actual, 1);
    // Uses the unrounded values. The total time cancels out, so the yield depends on masses and
    // scale loss alone.
    m_figures[Yield] = RoundToDecimals(actual / theoretical * 100.0, 2);
}

bool CContinuousPassTableDialog::Recalculate()
{
    // When the controls hold invalid text nothing is recalculated, and device and members keep
    // what was set before.
    if (!UpdateData(true))
        return false;
    CLayoutElement* device = Device();
    CLayout* layout = Layout();
    if (!device || !layout)
        return false;
    const CLayout::SCouplingFlags flags = layout->GetSpeedCouplingFlags(device);
    // Coupling takes precedence over the lock, and the lock over the user's check box. Each branch
    // sets the device, the dialog and, where forced, the check box alike, so that the three agree.
    if (flags.couple) {
        device->SetContiSwitch(1);
        device->SetSpeedLock(0);
        SetContiSwitch(1);
        SetContiSwitchCheck(1);
    } else if (flags.lock) {
        device->SetContiSwitch(0);
        device->SetSpeedLock(1);
        SetContiSwitch(0);
        SetContiSwitchCheck(0);
    } else {
        device->SetSpeedLock(0);
        device->SetContiSwitch(GetContiSwitchCheck());
        SetContiSwitch(GetContiSwitchCheck());
    }
    if (m_loop)
        SetPreviousSpeed(flags.fromPrevious ? device->GetPreviousSpeed() : device->GetNextSpeed());
    else
        SetPreviousSpeed(flags.fromPrevious ? layout->GetPreviousStandSpeed(device)
                                            : layout->GetNextStandSpeed(device));
    // The figures are calculated before UpdateData(false), which is the step that puts them into
    // their controls.
    ComputeProductionFigures();
    UpdateData(false);
    CZorRollerSpeedDialog::Recalculate();
    UpdateEnableStates();
    return true;
}

void CContinuousPassTableDialog::Refresh()
{
    // The result is not looked at: even after invalid input the table is filled again from the
    // live technologies, which replaces a refused cell value with the stored one.
    Recalculate();
    UpdateValues();
}

void CContinuousPassTableDialog::OnContinuityChanged()
{
    Refresh();
}

void CContinuousPassTableDialog::TakeSpeedFromEdit()
{
    // The base class takes over the new speed first, since the recalculation and the table depend
    // on it.
    CZorRollerSpeedDialog::TakeSpeedFromEdit();
    Refresh();
}

// The user may choose only where the line leaves it open: no speed lock, not the last stand, and
// no stock longer than the stand gap. A reversing mill behind rules it out for mills but is not
// considered for loops.
bool CContinuousPassTableDialog::IsContinuityEditable() const
{
    CLayoutElement* device = Device();
    CLayout* layout = Layout();
    return device && layout && device->GetSpeedLock() == 0 && (m_loop || !m_followedByReversingMill) &&
           !HoldsLastStand() && !layout->IsStockLongerThanStandGap(device);
}

void CContinuousPassTableDialog::UpdateEnableStates()
{
    CZorRollerSpeedDialog::UpdateEnableStates();
    const bool slitting = HasSlitting();
    for (unsigned id : {unsigned(IDC_STRANDS), unsigned(IDC_STRANDS_UNIT), unsigned(IDC_STRANDS_LABEL)})
        EnableDlgItem(id, slitting);
    const bool last = HoldsLastStand();
    for (unsigned id :
         {unsigned(IDC_SLIP), unsigned(IDC_SLIP_LABEL), unsigned(IDC_SURFACE), unsigned(IDC_SURFACE_LABEL)})
        EnableDlgItem(id, last);
    // This id range spans the labels, edits and units of the production figures, which apply to
    // the end of the line.
    for (unsigned id = 1670; id <= 1687; ++id)
        EnableDlgItem(id, last);
}

// Sorts the grid's notifications into end of edit, click and context menu, in the order of the
// three handlers.
bool CContinuousPassTableDialog::OnTableNotify(const plat::GridNotify& notify)
{
    return passtable::RoutePassTableNotify(
        notify,
        {[this](int row, int col) { OnEndEdit(row, col); }, [this](int row, int col) { OnClick(row, col); },
         [this](int row, int col, QPoint at) { OnContextMenu(row, col, at); }});
}

void CContinuousPassTableDialog::OnEndEdit(int row, int col)
{
    if (KindOfRow(row) != RowKind::RollGap)
        return;
    CLayoutElement* gap = m_rows[static_cast<std::size_t>(row)].element;
    CContinuousRollGapTechnology* pass = PassOf(gap);
    double x = 0.0;
    if (!pass || !passtable::ReadRealCell(*m_table, row, col, x))
        return;
    const double entryArea = gap->GetEntryArea();
    switch (col) {
    case COL_AREA:
        if (x / 1e6 > kTinyArea && entryArea > kTinyArea)
            pass->Reduction = 1.0 - (x / 1e6) / entryArea;
        break;
    // An elongation of 1.25 gives 1 - 1 / 1.25 = 0.2. A value that fails the test changes nothing,
    // and Refresh below shows the stored one again.
    case COL_ELONGATION:
        if (x > 0.0 && entryArea / x > kTinyArea)
            pass->Reduction = 1.0 - 1.0 / x;
        break;
    case COL_REDUCTION:
        pass->Reduction = x * 0.01;
        break;
    case COL_ROLL_DIAMETER:
        // A diameter typed by hand ends the calculated one for this pass. 500 mm is stored as 0.5
        // m.
        pass->ComputeDiameterFlag = 0;
        pass->RollDia = x * 0.001;
        break;
    default:
        return;
    }
    Refresh();
}

void CContinuousPassTableDialog::OnClick(int row, int col)
{
    CLayoutElement* device = Device();
    if (!device)
        return;
    // Only loops have water box rows. The box edits its technology in its own dialog, and the
    // table is refreshed whatever that dialog returned.
    if (m_loop && col == COL_SPEED && KindOfRow(row) == RowKind::WaterBox) {
        m_rows[static_cast<std::size_t>(row)].element->EditTechnologyParameters(this);
        Refresh();
        return;
    }
    if (col != COL_SWITCH)
        return;
    if (row == 0) {
        // Every pass and every cooling goes to the opposite of the first switch in line order.
        int first = -1;
        // Pointers to the switches are collected first, because the new value depends on the first
        // one and applies to all. They point into live technologies and are used within this block
        // only.
        std::vector<int*> switches;
        WalkLine(*device, [&](CLayoutElement& element) {
            CTechnology* technology = element.GetCurrentTechnology();
            if (auto* pass = plat::DynamicDowncast<CRollGapTechnology>(technology))
                switches.push_back(&pass->RollGapSwitch);
            else if (auto* roller = plat::DynamicDowncast<CRollerTechnology>(technology))
                switches.push_back(&roller->ISCoolSwitch);
        });
        if (!switches.empty())
            first = *switches.front();
        // If the first switch is on, everything goes off; if it is off, everything goes on,
        // including elements that were on already.
        for (int* value : switches)
            *value = first != 0 ? 0 : 1;
    } else {
        CLayoutElement* element =
            row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].element : nullptr;
        switch (KindOfRow(row)) {
        case RowKind::Group:
            // A group has no switch of its own here: the click sets all its stands to the opposite
            // of the group's state.
            if (auto* group = plat::DynamicDowncast<CStandGroup>(element))
                group->SetStandsRolling(group->IsRolling() ? 0 : 1);
            break;
        case RowKind::RollGap:
            if (CContinuousRollGapTechnology* pass = PassOf(element))
                pass->RollGapSwitch = pass->RollGapSwitch != 0 ? 0 : 1;
            break;
        case RowKind::Cooling:
            if (CRollerTechnology* technology = RollerTechnologyOf(element))
                technology->ISCoolSwitch = technology->ISCoolSwitch != 0 ? 0 : 1;
            break;
        default:
            // Entry, water box and blank rows have no switch, so the recalculation is left out.
            return;
        }
    }
    AfterSwitchChange();
}

void CContinuousPassTableDialog::AfterSwitchChange()
{
    // Has to come before HasSlitting, which reads the flags that may be changed here.
    if (CLayout* layout = Layout())
        NormalizeRollGapFlags(layout);
    if (!HasSlitting())
        m_strands = 1;
    // Writes the strand count to its control first. Refresh reads the controls back, and the old
    // count would otherwise return.
    UpdateData(false);
    Refresh();
}

void CContinuousPassTableDialog::OnContextMenu(int row, int col, QPoint at)
{
    if (KindOfRow(row) != RowKind::RollGap || !m_table->IsValid(row, col))
        return;
    CLayoutElement* gap = m_rows[static_cast<std::size_t>(row)].element;
    CContinuousRollGapTechnology* pass = PassOf(gap);
    if (!pass)
        return;
    // The cell is coloured while its menu is open and gets its old colour back before any command
    // runs, as the commands may recolour the table.
    const COLORREF saved = m_table->GetItemBkColour(row, col);
    m_table->SetItemBkColour(row, col, kMenuColour);
    m_table->SetFocusCell(row, col);
    const bool diameter = col == COL_ROLL_DIAMETER;
    const unsigned chosen =
        diameter ? m_table->TrackPopupMenu(DiameterMenu(), {}, at)
                 : m_table->TrackPopupMenu(SlittingMenu(), {{ID_SLITTING, pass->IsRolling()}}, at);
    m_table->SetItemBkColour(row, col, saved);
    if (chosen == ID_CALCULATE && diameter) {
        if (gap->EditTechnologyParameters(this) == IDOK)
            UpdateValues();
    } else if (chosen == ID_COPY_DOWN && diameter) {
        // Copies to every roll gap row below, across group boundaries and to idle stands as well.
        // Rows above stay unchanged.
        for (std::size_t below = static_cast<std::size_t>(row) + 1; below < m_rows.size(); ++below) {
            if (m_rows[below].kind != RowKind::RollGap)
                continue;
            if (CContinuousRollGapTechnology* other = PassOf(m_rows[below].element))
                other->CopyRollGeometry(*pass);
        }
        UpdateValues();
    } else if (chosen == ID_SLITTING && !diameter && pass->IsRolling()) {
        OnSlitting(row);
    }
}

// Toggles slitting for the pass of the row; the context menu's command ends here.
void CContinuousPassTableDialog::OnSlitting(int row)
{
    CContinuousRollGapTechnology* pass =
        KindOfRow(row) == RowKind::RollGap ? PassOf(m_rows[static_cast<std::size_t>(row)].element) : nullptr;
    CLayout* layout = Layout();
    if (!pass || !layout)
        return;
    // One slitting pass in the line: the one slitting so far gives way.
    if (pass->Slitting == 0) {
        if (auto* current =
                plat::DynamicDowncast<CContinuousRollGapTechnology>(FindFlaggedRollGapTechnology(layout))) {
            // Flag and count are reset together, since a pass that does not slit carries a stream
            // of 1. The pass may belong to another device of the line.
            current->Slitting = 0;
            current->Stream = 1;
        }
    }
    const bool wasOn = pass->Slitting != 0;
    pass->Slitting = wasOn ? 0 : 1;
    // Switching off gives 1. Switching on keeps a count from 2 to 10 and replaces anything else,
    // such as the 1 left from before, with 2.
    if (wasOn || m_strands < kMinStrands || m_strands > kMaxStrands)
        m_strands = wasOn ? 1 : kMinStrands;
    pass->Stream = m_strands;
    m_strandSpin->SetPos(m_strands);
    // Refresh is not used here, because it would begin by reading the old count from the control.
    // Table and figures are renewed from the members, then written out.
    UpdateValues();
    ComputeProductionFigures();
    UpdateData(false);
    UpdateEnableStates();
}

void CContinuousPassTableDialog::OnStrandsMoved(int position)
{
    m_strands = position;
    // The new position must reach the edit before Refresh reads it back.
    UpdateData(false);
    Refresh();
}

void CContinuousPassTableDialog::OnStrandsTyped()
{
    // Read quietly: a half-typed count is no reason for a message.
    bool plain = false;
    int count = 0;
    if (!ParseTableInt(GetDlgItemText(IDC_STRANDS), count, plain))
        return;
    m_strands = count;
    // A count outside the limits is kept but does not move the spin: a 1 may be the start of 10.
    // OnOK checks the final count.
    if (count >= kMinStrands && count <= kMaxStrands)
        m_strandSpin->SetPos(count);
    Refresh();
}

void CContinuousPassTableDialog::OnSlipMoved(int position)
{
    // The counterpart of the half-percent steps set in InitHeader: position 7 is 3.5 %.
    m_slipPercent = position / 2.0;
    UpdateData(false);
    Refresh();
}

void CContinuousPassTableDialog::OnSlipLeft()
{
    if (!UpdateData(true))
        return;
    // A slip that would be refused does not move the spin. It stays in the edit, and OnOK reports
    // it if the device holds the last stand.
    if (passtable::ForwardSlipRefusal(m_slipPercent) == 0)
        m_slipSpin->SetPos(static_cast<int>(m_slipPercent * 100.0 / 50.0));
    Refresh();
}

void CContinuousPassTableDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    CLayoutElement* device = Device();
    CLayout* layout = Layout();
    if (m_surface->currentIndex() < 0 || !device || !layout)
        return;
    // A strand count a file cannot hold is refused before anything is written.
    if (HasSlitting() && (m_strands < kMinStrands || m_strands > kMaxStrands)) {
        plat::MessageBox(
            plat::FormatString(kIntegerRange, {std::to_string(kMinStrands), std::to_string(kMaxStrands)}));
        return;
    }
    const bool last = HoldsLastStand();
    // Where another device holds the last stand, the slip field is disabled and its value is not
    // checked or stored.
    if (const unsigned refusal = last ? passtable::ForwardSlipRefusal(m_slipPercent) : 0) {
        plat::MessageBox(refusal);
        return;
    }
    std::vector<CLayoutElement*> gaps;
    device->CollectOfClass(ElementKind::RollGap, gaps);
    // Checks and writes pass by pass. When a later pass is refused, earlier ones already hold the
    // new values; the dialog stays open, and Cancel restores them from the editor's snapshot.
    for (CLayoutElement* gap : gaps) {
        CContinuousRollGapTechnology* pass = PassOf(gap);
        if (!pass)
            return;
        if (pass->IsRolling()) {
            // Loops, and passes with a diameter given by hand, are judged by the roll diameter,
            // other mill passes by the corrected radius. Idle passes are not checked.
            const bool badDiameter = m_loop || pass->ComputeDiameterFlag == 0
                                         ? pass->RollDia <= 0.0
                                         : pass->GetCorrectedRadius() <= 0.0;
            if (badDiameter) {
                plat::MessageBox(kInvalidRollDimension);
                return;
            }
        }
        // Surface type and slip go to every pass of the device, not just to its last stand. The
        // first list entry means smooth, any other ribbed.
        if (last) {
            pass->SurfaceType = m_surface->currentIndex() != 0 ? kSurfaceRibbed : kSurfaceSmooth;
            pass->ForwardSlip = m_slipPercent * 0.01;
        }
        // Only the slitting pass carries the strand count; all others are set to 1.
        pass->Stream = pass->Slitting == 1 ? m_strands : 1;
    }
    NormalizeRollGapFlags(layout);
    CZorRollerSpeedDialog::OnOK();
}

// Editors ----------------------------------------------------------------------------------------

namespace {

template <class Dialog, class Device> int RunPassTableEditor(Device& device, QWidget* parent)
{
    constexpr bool loop = std::is_same_v<Device, CLoop>;
    CLayout* layout = EditableLayoutOf(device);
    if (!layout)
        return devices::kEditNotApplicable;
    // The dialog edits live technologies along the whole line (the slitting pass of another mill
    // included) and the device's coupling: Cancel puts every one of them back.
    const CLayoutSpeedSnapshot snapshot(device);
    Dialog dialog(parent);
    const CLayout::SCouplingFlags flags = layout->GetSpeedCouplingFlags(&device);
    // A mill continues the speed of the stands around it, a loop that of its neighbours.
    if constexpr (loop) {
        dialog.SetPreviousSpeed(flags.fromPrevious ? device.GetPreviousSpeed() : device.GetNextSpeed());
    } else {
        dialog.SetPreviousSpeed(flags.fromPrevious ? layout->GetPreviousStandSpeed(&device)
                                                   : layout->GetNextStandSpeed(&device));
        dialog.SetFollowedByReversingMill(layout->IsFollowedByReversingMill(&device));
    }
    // Device, speeds and upstream stand count have to be set before DoModal, because the dialog's
    // initialisation builds titles, row names and values from them.
    dialog.SetElement(&device);
    dialog.SetSpeed(device.GetReferenceSpeed());
    dialog.SetContiSwitch(device.GetContiSwitch());
    dialog.SetUpstreamStands(layout->CountStandsBefore(&device));
    const int result = dialog.DoModal();
    // Any result other than OK puts the line back as it was and passes the result on.
    if (result != IDOK) {
        snapshot.Restore();
        return result;
    }
    device.SetContiSwitch(dialog.GetContiSwitch());
    // The loop settles its technology before it hands its speeds on, the mill after.
    if (loop)
        layout->RecalculateTechnology();
    const double speed = dialog.GetSpeed();
    // Hands on the stock speed and the roller speed, which is higher by the slip fraction: 10 m/s
    // at 0.05 gives 10 and 10.5. The slip is read from the device, where OnOK has just stored it.
    layout->PropagateSpeed(&device, speed, speed * (1.0 + device.GetLastStandForwardSlip()));
    if (!loop)
        layout->RecalculateTechnology();
    return result;
}

} // namespace

int EditMillTechnology(CMill& mill, QWidget* parent)
{
    return RunPassTableEditor<CMillTechnologyParametersEx>(mill, parent);
}

int EditLoopTechnology(CLoop& loop, QWidget* parent)
{
    return RunPassTableEditor<CLoopTechnologyParametersEx>(loop, parent);
}

// Has to run before the technology editor of one of these devices is requested, as it links each
// device class to its editor function.
void RegisterPassTableDialogs()
{
    devices::SetDeviceEditorOf<CMill>(devices::EditorKind::Technology, &EditMillTechnology);
    devices::SetDeviceEditorOf<CLoop>(devices::EditorKind::Technology, &EditLoopTechnology);
    devices::SetDeviceEditorOf<CReversingMill>(devices::EditorKind::Technology, &EditReversingMillTechnology);
}
