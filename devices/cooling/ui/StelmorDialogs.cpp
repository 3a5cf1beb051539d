#include "devices/cooling/ui/StelmorDialogs.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/ui/DropDownTable.h"
#include "devices/cooling/ui/StelmorTrees.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "devices/line/ui/SpeedPercentageDialog.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/DataExchange.h"
#include "thermal/SpecialGroups.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cfloat>
#include <cstdlib>

namespace {

constexpr unsigned kLoopDiameterLabel = 633; // "Diameter of wire rod loop [mm]"
constexpr unsigned kCoverLabel = 539;        // "Cover %d is closed"
constexpr unsigned kFanLabel = 544;          // "Fan %d"
constexpr unsigned kSpeedLabel = 450;        // "Transport speed [m/s]"
constexpr unsigned kNoSectionsMessage = 799;
constexpr unsigned kLengthLabel = 429;
constexpr unsigned kCoversLabel = 423;
constexpr unsigned kFansLabel = 426;
constexpr unsigned kModelOneTitle = 1005; // "Roller conveyor sections"

constexpr COLORREF kOddSectionColour = RGB(235, 250, 250);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr double kMaximumLoopDiameter = 5000.0; // mm
constexpr double kMaximumSpeed = 100.0;         // m/s
constexpr int kMostCovers = 4;
constexpr int kMostFans = 6;

// A real cell with a closed range 0 ... maximum.
void SetRealCell(CZorTableEx& table, int row, int col, double value, double minimum, double maximum)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.check = 1;
    item.valueInfo.realMin = minimum;
    item.valueInfo.realMax = maximum;
    item.valueInfo.precision = 6;
    item.valueInfo.realValue = value;
    table.SetItemEx(&item);
    table.SetCellClosedRange(row, col, true, true);
}

plat::GridBtnCell* ButtonCell(CZorTableEx& table, int row, int col)
{
    table.SetCellType(row, col, plat::GridBtnCell::Class());
    return plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(row, col));
}

// The list of the counts 0 ... most; a count beyond it (only from a file) is offered as a last
// entry so the dialog shows what the section holds until it is changed.
QStringList CountChoicesWith(int most, int count)
{
    QStringList choices = CountChoices(most);
    if (count > most)
        choices << QString::number(count);
    return choices;
}

} // namespace

// Technology dialog --------------------------------------------------------------------------------

CStelmorTechnologyParametersEx::CStelmorTechnologyParametersEx(QWidget* parent)
    : CZorDeviceDialog(IDD, parent)
{
    setWindowTitle("Technology - $$$");
    SetDialogUnitSize(342, 273);
    auto* column = new QVBoxLayout(this);
    m_table = AddControl(IDC_GRID, new CDropDownTable(this));
    m_table->SetControlId(IDC_GRID);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code == plat::NM_CLICK)
            return OnGridClick(notify.row, notify.col);
        if (notify.code == plat::GVN_ENDLABELEDIT)
            return OnGridEndEdit(notify.row, notify.col);
        return false;
    });
    column->addWidget(m_table, 1);
    AddOkCancelButtons();
}

CStelmorTechnologyParametersEx::~CStelmorTechnologyParametersEx() = default;

CStelmor* CStelmorTechnologyParametersEx::Conveyor() const
{
    return plat::DynamicDowncast<CStelmor>(GetElement());
}

const CStelmorTechnologyParametersEx::SItemData* CStelmorTechnologyParametersEx::ItemData(int row) const
{
    if (!m_table->IsValid(row, COL_NAME))
        return nullptr;
    return reinterpret_cast<const SItemData*>(m_table->GetItemData(row, COL_NAME));
}

bool CStelmorTechnologyParametersEx::HasClosedCover(const CStelmorSection& section)
{
    const CStelmorSectionTechnology* technology = section.GetSectionTechnology();
    if (!technology)
        return false;
    for (int i = 0; i < technology->GetCoverCount(); ++i) {
        if (technology->GetCoverSwitch(i) != 0)
            return true;
    }
    return false;
}

void CStelmorTechnologyParametersEx::PropagateSectionSpeeds(const CStelmorSection* start, bool includeStart)
{
    CStelmor* conveyor = Conveyor();
    if (!conveyor)
        return;
    bool first = true;
    bool reached = start == nullptr;
    double x = 0.0;
    for (int i = 0; i < conveyor->GetChildCount(); ++i) {
        auto* section = plat::DynamicDowncast<CStelmorSection>(conveyor->GetChild(i));
        CStelmorSectionTechnology* technology = section ? section->GetSectionTechnology() : nullptr;
        if (!technology)
            continue;
        if (first) {
            x = technology->GetSpeed();
            first = false;
        } else {
            x += x * technology->GetSpeedChange() / 100.0;
        }
        if (section == start) {
            reached = true;
            if (includeStart)
                technology->SetSpeed(x);
            continue;
        }
        if (reached)
            technology->SetSpeed(x);
    }
}

bool CStelmorTechnologyParametersEx::OnInitDialog()
{
    CZorDeviceDialog::OnInitDialog();
    CStelmor* conveyor = Conveyor();
    if (!conveyor)
        return true;
    setWindowTitle(windowTitle().replace(
        "$$$", QString::fromStdString(plat::IsolatedIfDirectional(conveyor->GetName()))));
    PropagateSectionSpeeds(nullptr, false);
    FillGrid();
    UpdateGrid();
    return true;
}

int CStelmorTechnologyParametersEx::AddRow(int level, COLORREF background, SItemData* data)
{
    const int row = m_table->InsertRow("");
    m_table->SetCellType(row, COL_TREE, plat::GridTreeCell::Class());
    if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(row, COL_TREE)))
        tree->level = level;
    m_table->SetRowBackColour(row, background);
    m_table->SetItemData(row, COL_NAME, reinterpret_cast<std::intptr_t>(data));
    for (int col : {COL_TREE, COL_NAME, COL_LABEL, COL_BUTTON})
        m_table->SetCellReadOnly(row, col, false);
    return row;
}

void CStelmorTechnologyParametersEx::FillGrid()
{
    CStelmor* conveyor = Conveyor();
    CStelmorTechnology* conveyorTechnology = conveyor ? conveyor->GetConveyorTechnology() : nullptr;
    m_table->DeleteAllItems();
    m_table->ClearChoices();
    m_items.clear();
    m_table->SetColumnCount(5);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetRowCount(1);
    m_table->SetTreeColumn(COL_TREE);
    if (!conveyorTechnology)
        return;

    auto newItem = [this](int kind, void* element, int index) {
        m_items.push_back(std::make_unique<SItemData>(SItemData{kind, element, index}));
        return m_items.back().get();
    };
    int row = AddRow(0, kWhite, newItem(KIND_LOOP, conveyorTechnology, 0));
    m_table->SetItemText(row, COL_LABEL, plat::LoadString(kLoopDiameterLabel));
    SetRealCell(*m_table, row, COL_VALUE, conveyorTechnology->GetLoopDiameter() * 1000.0, 0.0,
                kMaximumLoopDiameter);

    int ordinal = 0;
    int coverNumber = 0;
    int fanNumber = 0;
    for (CStelmorSection* section : conveyor->GetSections()) {
        CStelmorSectionTechnology* technology = section->GetSectionTechnology();
        if (!technology)
            continue;
        ++ordinal;
        const COLORREF background = ordinal % 2 == 1 ? kOddSectionColour : kWhite;
        row = AddRow(1, background, nullptr);
        m_table->SetItemText(
            row, COL_NAME,
            plat::Printf("%s %d", plat::IsolatedIfDirectional(section->GetName()).c_str(), ordinal));
        // The section's own counts say how many covers and fans it has; the technology's arrays
        // are read and written only through their checked accessors.
        for (int i = 0; i < section->GetCoverCount(); ++i) {
            row = AddRow(2, background, newItem(KIND_COVER, section, i));
            m_table->SetItemText(row, COL_LABEL, plat::Printf(plat::LoadString(kCoverLabel), ++coverNumber));
            plat::GridBtnCell* check = ButtonCell(*m_table, row, COL_VALUE);
            check->SetupBtns(0, plat::DFCS_BUTTONCHECK,
                             technology->GetCoverSwitch(i) ? plat::DFCS_CHECKED : 0, 15, "");
        }
        for (int i = 0; i < section->GetFanCount(); ++i) {
            row = AddRow(2, background, newItem(KIND_FAN, section, i));
            m_table->SetItemText(row, COL_LABEL, plat::Printf(plat::LoadString(kFanLabel), ++fanNumber));
            m_table->SetCellChoices(row, COL_VALUE, PercentChoices());
            ButtonCell(*m_table, row, COL_BUTTON)->SetupBtns(0, plat::DFCS_BUTTONPUSH, 0, 40, "");
        }
        row = AddRow(2, background, newItem(KIND_SPEED, section, 0));
        m_table->SetItemText(row, COL_LABEL, plat::LoadString(kSpeedLabel));
        if (ordinal > 1)
            ButtonCell(*m_table, row, COL_BUTTON)->SetupBtns(0, plat::DFCS_BUTTONPUSH, 0, 60, "");
    }
    SizeColumns();
    m_outline = 1;
}

void CStelmorTechnologyParametersEx::SizeColumns()
{
    m_table->AutoSizeColumn(COL_TREE, 35);
    m_table->AutoSizeColumn(COL_NAME, 150);
    m_table->AutoSizeColumn(COL_LABEL, 155);
    m_table->AutoSizeColumn(COL_VALUE, 50);
    m_table->AutoSizeColumn(COL_BUTTON, 40);
}

void CStelmorTechnologyParametersEx::UpdateGrid()
{
    for (int row = 1; row < m_table->GetRowCount(); ++row) {
        const SItemData* data = ItemData(row);
        if (!data)
            continue;
        if (data->kind == KIND_FAN) {
            auto* section = static_cast<CStelmorSection*>(data->element);
            CStelmorSectionTechnology* technology = section->GetSectionTechnology();
            // A closed cover stops every fan of its section.
            const bool closed = HasClosedCover(*section);
            if (closed)
                technology->SetFanIntensity(data->index, 0.0);
            const double intensity = technology->GetFanIntensity(data->index);
            m_table->SetItemText(row, COL_VALUE, plat::Printf("%d %%", static_cast<int>(intensity)));
            if (closed)
                m_table->SetCellReadOnly(row, COL_VALUE, true);
            else
                m_table->SetCellEditable(row, COL_VALUE);
            if (auto* button = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, COL_BUTTON))) {
                button->controls[0].caption = intensity > 0.0 ? "0 %" : "100 %";
                m_table->SetButtonCellInactive(row, COL_BUTTON, closed);
            }
        } else if (data->kind == KIND_SPEED) {
            auto* section = static_cast<CStelmorSection*>(data->element);
            const CStelmorSectionTechnology* technology = section->GetSectionTechnology();
            SetRealCell(*m_table, row, COL_VALUE, technology->GetSpeed(), 0.0, kMaximumSpeed);
            if (auto* button = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, COL_BUTTON)))
                button->controls[0].caption = plat::Printf("%3.2lf %%", technology->GetSpeedChange());
        }
    }
    // Again with the values and captions in place, so none is cut.
    SizeColumns();
    m_table->Refresh();
}

bool CStelmorTechnologyParametersEx::OnGridClick(int row, int col)
{
    if (row == 0 && (col == COL_TREE || col == COL_NAME)) {
        // The header folds the sections away or shows them all.
        m_outline = m_outline == 0 ? 1 : 0;
        for (int r = 1; r < m_table->GetRowCount(); ++r) {
            auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(r, COL_TREE));
            if (tree && tree->level == 1)
                m_table->SetRowExpanded(r, m_outline != 0);
        }
        UpdateGrid();
        return true;
    }
    const SItemData* data = ItemData(row);
    if (!data)
        return false;
    if (col == COL_VALUE && data->kind == KIND_COVER) {
        auto* check = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, COL_VALUE));
        if (!check)
            return false;
        const unsigned state = check->GetDrawCtlState(0) & ~plat::DFCS_INACTIVE;
        if (state != plat::DFCS_CHECKED && state != 0)
            return false;
        static_cast<CStelmorSection*>(data->element)
            ->GetSectionTechnology()
            ->SetCoverSwitch(data->index, state == plat::DFCS_CHECKED ? 1 : 0);
        UpdateGrid();
        return true;
    }
    if (col == COL_BUTTON && data->kind == KIND_FAN) {
        auto* section = static_cast<CStelmorSection*>(data->element);
        if (HasClosedCover(*section))
            return false;
        CStelmorSectionTechnology* technology = section->GetSectionTechnology();
        technology->SetFanIntensity(data->index,
                                    technology->GetFanIntensity(data->index) > 0.0 ? 0.0 : 100.0);
        UpdateGrid();
        return true;
    }
    if (col == COL_BUTTON && data->kind == KIND_SPEED &&
        plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, COL_BUTTON))) {
        auto* section = static_cast<CStelmorSection*>(data->element);
        CStelmorSectionTechnology* technology = section->GetSectionTechnology();
        CDlgProcentaVelocityStelmor dialog(this);
        dialog.m_percentage = RoundToDecimals(technology->GetSpeedChange(), 1);
        if (dialog.DoModal() == IDOK) {
            // The section and every later one follow the chain with the new change.
            technology->SetSpeedChange(dialog.m_percentage);
            PropagateSectionSpeeds(section, true);
        }
        UpdateGrid();
        return true;
    }
    return false;
}

bool CStelmorTechnologyParametersEx::OnGridEndEdit(int row, int col)
{
    const SItemData* data = ItemData(row);
    if (!data || col != COL_VALUE)
        return false;
    const std::string text = m_table->GetItemText(row, col);
    switch (data->kind) {
    case KIND_FAN: {
        auto* section = static_cast<CStelmorSection*>(data->element);
        section->GetSectionTechnology()->SetFanIntensity(data->index, std::atoi(text.c_str()));
        break;
    }
    case KIND_SPEED: {
        SCellValueInfo info;
        auto* cell = dynamic_cast<TypedValueCell*>(m_table->GetCell(row, col));
        if (!cell)
            return false;
        const double d = cell->GetValueInfo(&info)->realValue;
        auto* section = static_cast<CStelmorSection*>(data->element);
        CStelmorSectionTechnology* technology = section->GetSectionTechnology();
        const double f = technology->GetSpeed();
        const double e = technology->GetSpeedChange();
        // The section's change against the one before it follows its new speed; the sections after
        // it keep their own changes.
        technology->SetSpeedChange(f > 1e-12 ? 100.0 * (d / f * (1.0 + e / 100.0) - 1.0) : 0.0);
        technology->SetSpeed(d);
        PropagateSectionSpeeds(section, false);
        break;
    }
    case KIND_LOOP: {
        SCellValueInfo info;
        auto* cell = dynamic_cast<TypedValueCell*>(m_table->GetCell(row, col));
        if (!cell)
            return false;
        static_cast<CStelmorTechnology*>(data->element)
            ->SetLoopDiameter(cell->GetValueInfo(&info)->realValue / 1000.0);
        break;
    }
    default:
        return false;
    }
    UpdateGrid();
    return true;
}

// Layout dialogs -----------------------------------------------------------------------------------

CStelmorLayoutParameters::CStelmorLayoutParameters(CStelmor& conveyor, QWidget* parent)
    : CZorDialogBase(IDD, parent), m_conveyor(conveyor)
{
    setWindowTitle("Mill Layout - ROLLER CONVEYOR");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    form->addRow("Name [max. 30 char]", AddControl(IDC_NAME, new QLineEdit(this)));
    m_tree = AddControl(IDC_TREE, new CStelmorTree(this));
    column->addWidget(m_tree, 1);
    AddOkCancelButtons();
}

bool CStelmorLayoutParameters::OnInitDialog()
{
    m_name = m_conveyor.GetName();
    m_tree->InitTree(&m_conveyor);
    return CZorDialogBase::OnInitDialog();
}

void CStelmorLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDV_MaxChars(dx, m_name, 30);
}

void CStelmorLayoutParameters::OnOK()
{
    if (m_conveyor.GetSections().empty()) {
        plat::MessageBox(kNoSectionsMessage);
        return;
    }
    if (!UpdateData(true))
        return;
    m_conveyor.SetName(m_name);
    EndDialog(IDOK);
}

CStelmorSectionLayoutParameters::CStelmorSectionLayoutParameters(CStelmorSection& section, bool lengthOnly,
                                                                 QWidget* parent)
    : CZorDialogBase(IDD, parent), m_section(section), m_lengthOnly(lengthOnly)
{
    setWindowTitle("Mill Layout - ROLLER CONVEYOR SECTION");
    auto* column = new QVBoxLayout(this);
    m_table = AddControl(IDC_GRID, new CDropDownTable(this));
    m_table->SetControlId(IDC_GRID);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        return notify.code == plat::GVN_ENDLABELEDIT && OnGridEndEdit(notify.row, notify.col);
    });
    column->addWidget(m_table, 1);
    AddOkCancelButtons();
}

bool CStelmorSectionLayoutParameters::OnInitDialog()
{
    const CLayoutElement* conveyor = m_section.GetParent();
    const int number = conveyor ? conveyor->IndexOfChild(&m_section) + 1 : 1;
    setWindowTitle(
        QString::fromStdString(plat::Printf("%s %d", windowTitle().toStdString().c_str(), number)));
    CZorDialogBase::OnInitDialog();

    m_table->SetColumnCount(2);
    m_table->SetFixedRowCount(0);
    m_table->SetFixedColumnCount(0);
    m_table->SetRowCount(m_lengthOnly ? 1 : 3);
    m_table->SetColumnWidth(0, 210);
    m_table->SetItemText(ROW_LENGTH, 0, plat::LoadString(kLengthLabel));
    SetRealCell(*m_table, ROW_LENGTH, 1, m_section.GetSectionLength() * 1000.0, 1000.0, 20000.0);
    if (!m_lengthOnly) {
        m_table->SetItemText(ROW_COVERS, 0, plat::LoadString(kCoversLabel));
        m_table->SetItemText(ROW_COVERS, 1, std::to_string(m_section.GetCoverCount()));
        m_table->SetCellChoices(ROW_COVERS, 1, CountChoicesWith(kMostCovers, m_section.GetCoverCount()));
        m_table->SetItemText(ROW_FANS, 0, plat::LoadString(kFansLabel));
        m_table->SetItemText(ROW_FANS, 1, std::to_string(m_section.GetFanCount()));
        m_table->SetCellChoices(ROW_FANS, 1, CountChoicesWith(kMostFans, m_section.GetFanCount()));
    }
    for (int row = 0; row < m_table->GetRowCount(); ++row)
        m_table->SetCellReadOnly(row, 0, false);
    m_table->AutoSizeColumn(1, 80);
    return true;
}

bool CStelmorSectionLayoutParameters::OnGridEndEdit(int row, int col)
{
    if (col != 1)
        return false;
    if (row == ROW_LENGTH) {
        SCellValueInfo info;
        auto* cell = dynamic_cast<TypedValueCell*>(m_table->GetCell(row, col));
        if (!cell)
            return false;
        m_section.SetSectionLength(cell->GetValueInfo(&info)->realValue / 1000.0);
    } else if (row == ROW_COVERS) {
        m_section.SetCoverCount(std::atoi(m_table->GetItemText(row, col).c_str()));
    } else if (row == ROW_FANS) {
        m_section.SetFanCount(std::atoi(m_table->GetItemText(row, col).c_str()));
    } else {
        return false;
    }
    m_table->Refresh();
    return true;
}

// Editors ------------------------------------------------------------------------------------------

int EditStelmorLayout(CStelmor& conveyor, QWidget* parent)
{
    if (!devices::FindLayoutRoot(conveyor))
        return devices::kEditNotApplicable;
    const auto backup = CloneElement(conveyor);
    CStelmorLayoutParameters dialog(conveyor, parent);
    const auto* layout = plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(conveyor));
    CStelmorTree& tree = *dialog.GetTree();
    tree.SetLayoutEditLock(layout ? layout->GetModifyLayoutFlag() : 0);
    tree.SetMeasuringPointMode(0);
    tree.SetConveyorMask(1);
    tree.SetSectionMask(31);
    const int result = dialog.DoModal();
    if (result != IDOK)
        conveyor.Assign(*backup);
    conveyor.InitSymbolSize();
    return result;
}

int EditStelmorTechnology(CStelmor& conveyor, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(conveyor);
    if (!layout)
        return devices::kEditNotApplicable;
    const CLayoutSpeedSnapshot snapshot(conveyor);
    CStelmorTechnologyParametersEx dialog(parent);
    dialog.SetElement(&conveyor);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        const std::vector<CStelmorSection*> sections = conveyor.GetSections();
        const CStelmorSectionTechnology* last =
            sections.empty() ? nullptr : sections.back()->GetSectionTechnology();
        layout->SetSpeedFrom(&conveyor, last ? last->GetSpeed() : 0.0);
    } else {
        snapshot.Restore();
    }
    return result;
}

int EditStelmorHtc(CStelmor& conveyor, QWidget* parent)
{
    CHtcGroupStelmor* group = conveyor.GetStelmorGroup();
    if (!group || (group->GetModel() != 0 && group->GetModel() != 1))
        return 0;
    const auto backup = CloneElement(conveyor);
    bool confirmed = false;
    if (group->GetModel() == 0) {
        // The standard model: the sections' own groups, edited and copied in the tree.
        CStelmorHtcParameters dialog(conveyor, parent);
        dialog.GetTree()->Mask(CDeviceParametersTreeCtrl::MaskKind::StelmorSection) = 3;
        dialog.GetTree()->Mask(CDeviceParametersTreeCtrl::MaskKind::Stelmor) = 0;
        confirmed = dialog.DoModal() == IDOK;
    } else {
        confirmed = group->Edit(plat::LoadString(kModelOneTitle), parent) != 0;
    }
    if (confirmed)
        return 1;
    conveyor.Assign(*backup);
    return 0;
}

int EditStelmorSectionLayout(CStelmorSection& section, QWidget* parent)
{
    const auto* layout =
        plat::DynamicDowncast<CLayout>(section.GetParent() ? section.GetParent()->GetParent() : nullptr);
    const bool lengthOnly = layout && layout->GetModifyLayoutFlag() != 0;
    const auto backup = CloneElement(section);
    CStelmorSectionLayoutParameters dialog(section, lengthOnly, parent);
    const int result = dialog.DoModal();
    if (result != IDOK)
        section = static_cast<const CStelmorSection&>(*backup);
    return result;
}
