/*
 * Runs the modal dialogs that edit a water box: technology, layout, the length of one section, and
 * heat transfer. The Edit functions at the end are the entry points; they prepare a dialog, run it
 * and apply or undo the result. Table clicks, tree edits and the model choice change the live
 * model at once, so three of the four editors take a copy or snapshot beforehand and put it back
 * on anything but OK. The cooling fields of the technology dialog wait in members until OnOK hands
 * them to the sections. Lengths and diameters are shown in millimetres and kept in metres.
 */
#include "devices/cooling/ui/WaterBoxDialogs.h"

#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/cooling/ui/DropDownTable.h"
#include "devices/cooling/ui/WaterBoxTrees.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "dialogs/ZorTableEx.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/DataExchange.h"
#include "settings/NozzleDiameterParameters.h"
#include "thermal/SpecialGroups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr unsigned kNeedsSectionMessage = 436; // "Every WaterBox must contain at least one Section !"
constexpr unsigned kGreaterThanMessage = 534;  // "Enter number greater than %s !"
constexpr unsigned kPressureTooLowMessage = 1030;
constexpr unsigned kLowPressureMode = 843;       // "DSC - low pressure cooling"
constexpr unsigned kHighPressureModeBar = 844;   // "QTB - high pressure cooling"
constexpr unsigned kHighPressureModeWire = 1155; // "QTR - high pressure cooling"
constexpr unsigned kStandardModel = 807;
constexpr unsigned kParametricModel = 808;

// The lowest pressure that still cools, bar, by cooling mode.
constexpr double kMinimumLowPressure = 0.5;
// OnOK compares strictly, so exactly 6.0 bar passes and 5.9 does not.
constexpr double kMinimumHighPressure = 6.0;

QFormLayout* NewForm(QWidget* dialog, QVBoxLayout*& column)
{
    column = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    column->addLayout(form);
    return form;
}

// The water box's sections that have a section technology, in child order.
std::vector<CWaterBoxSection*> SectionsOf(const CWaterBox& box)
{
    // Callers use the section technology of each result without a test and rely on this filter.
    // The order fixes the table too: entry i is shown in row i + 1, below the header.
    std::vector<CWaterBoxSection*> sections;
    for (int i = 0; i < box.GetChildCount(); ++i) {
        auto* section = plat::DynamicDowncast<CWaterBoxSection>(box.GetChild(i));
        if (section && section->GetSectionTechnology())
            sections.push_back(section);
    }
    return sections;
}

// Switch and intensity are changed together so that they do not contradict each other. Switching
// on means full intensity: a section at 0.4 that is switched off and on again comes back with 1.0.
void SwitchSection(CWaterBoxSectionTechnology& technology, bool on)
{
    technology.CoolingSwitch = on ? 1 : 0;
    technology.WBSectionIntensity = on ? 1.0 : 0.0;
}

} // namespace

// Technology dialog --------------------------------------------------------------------------------

CWaterBoxTechnologyParametersEx::CWaterBoxTechnologyParametersEx(QWidget* parent)
    : CZorRollerSpeedDialog(IDD, parent)
{
    setWindowTitle("Technology - $$$");
    QVBoxLayout* column = nullptr;
    QFormLayout* form = NewForm(this, column);
    AddSpeedEdit(form, "Transport speed [m/s]");
    AddContinuityCheck(form, "", false);

    m_table = AddControl(IDC_SECTIONS, new CDropDownTable(this));
    m_table->SetControlId(IDC_SECTIONS);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        return OnTableNotify(notify.code, notify.row, notify.col);
    });
    // The layout keeps the grid growing with the dialog and the cooling parameters below it.
    column->addWidget(m_table, 1);

    auto* group = AddControl(IDC_COOLING_GROUP, new QGroupBox("Cooling parameters ", this));
    auto* groupForm = new QFormLayout(group);
    m_modes = AddControl(IDC_COOLING_MODE, new QComboBox(group));
    groupForm->addRow("Cooling mode", m_modes);
    groupForm->addRow("Water pressure [bar]", AddControl(IDC_PRESSURE, new QLineEdit(group)));
    groupForm->addRow("Water temperature [°C]", AddControl(IDC_WATER_TEMPERATURE, new QLineEdit(group)));
    groupForm->addRow(AddControl(IDC_USER_NOZZLE, new QCheckBox("user defined nozzle diameter", group)));
    groupForm->addRow("Nozzle inner diameter [mm]", AddControl(IDC_NOZZLE_DIAMETER, new QLineEdit(group)));
    column->addWidget(group);
    AddOkCancelButtons();

    // Qt emits activated only when the user picks an entry, so setting the index in DoDataExchange
    // does not call the handler again.
    QObject::connect(m_modes, &QComboBox::activated, this,
                     [this](int index) { OnCoolingModeSelected(index); });
    OnCommand(IDC_USER_NOZZLE, [this] { OnUserNozzleClicked(); });
}

CWaterBox* CWaterBoxTechnologyParametersEx::WaterBox() const
{
    return plat::DynamicDowncast<CWaterBox>(GetElement());
}

bool CWaterBoxTechnologyParametersEx::OnInitDialog()
{
    CWaterBox* box = WaterBox();
    // The cooling parameters shown are the first section's; OK gives them to every section.
    const std::vector<CWaterBoxSection*> sections = box ? SectionsOf(*box) : std::vector<CWaterBoxSection*>();
    if (!sections.empty()) {
        const CWaterBoxSectionTechnology& first = *sections.front()->GetSectionTechnology();
        m_pressureLow = first.WaterPressureDSC;
        m_pressureHigh = first.WaterPressureQTB;
        m_coolingMode = first.CoolingMode;
        m_waterTemperature = first.WaterTemperature;
        m_userNozzle = first.UserDefinedNozzle;
        // Metres become millimetres, so 0.012 is shown as 12; the default was already given in
        // millimetres. Without a user-defined nozzle the stored diameter is not shown.
        m_nozzleDiameter = m_userNozzle ? first.NozzleDiameter * 1000.0 : m_defaultNozzle;
    } else {
        m_nozzleDiameter = m_defaultNozzle;
    }
    // The entries must exist before the fields are loaded, because DoDataExchange finds the
    // current one by its mode value.
    FillCoolingModes();
    CZorRollerSpeedDialog::OnInitDialog();
    if (box)
        setWindowTitle(windowTitle().replace(
            "$$$", QString::fromStdString(plat::IsolatedIfDirectional(box->GetName()))));

    m_table->DeleteAllItems();
    m_table->SetColumnCount(3);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetRowCount(1);
    FillTable(true);
    m_table->AutoSizeColumn(COL_NAME, 150);
    m_table->AutoSizeColumn(COL_SWITCH, 30);
    m_table->AutoSizeColumn(COL_INTENSITY, 50);
    m_table->AutoSizeRow(0, 25);
    UpdateData(false);
    // Comes after the fields are loaded, since the nozzle field is enabled by the state of the
    // check box itself.
    UpdateEnableStates();
    return true;
}

void CWaterBoxTechnologyParametersEx::FillCoolingModes()
{
    m_modes->clear();
    m_modes->addItem(QString::fromStdString(plat::LoadString(kLowPressureMode)), kWaterBoxLowPressure);
    // The layout type changes only the wording; both texts stand for the same mode value, kept as
    // the entry's data.
    m_modes->addItem(QString::fromStdString(
                         plat::LoadString(m_layoutType == 1 ? kHighPressureModeBar : kHighPressureModeWire)),
                     kWaterBoxHighPressure);
}

void CWaterBoxTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorRollerSpeedDialog::DoDataExchange(dx);
    // Edit 617 is the pressure of the mode in force; the combo changes the mode only by its own
    // selection handler, so the pressure typed for the previous mode is kept.
    double* pressure = m_coolingMode == kWaterBoxLowPressure    ? &m_pressureLow
                       : m_coolingMode == kWaterBoxHighPressure ? &m_pressureHigh
                                                                : nullptr;
    // With a mode that is neither low nor high pressure the field is emptied, and nothing is read
    // from it on saving.
    if (pressure)
        plat::DDX_Text(dx, IDC_PRESSURE, *pressure);
    else if (!dx.SaveAndValidate())
        SetDlgItemText(IDC_PRESSURE, "");
    plat::DDX_Text(dx, IDC_WATER_TEMPERATURE, m_waterTemperature);
    plat::DDX_Check(dx, IDC_USER_NOZZLE, m_userNozzle);
    plat::DDX_Text(dx, IDC_NOZZLE_DIAMETER, m_nozzleDiameter);
    // The combo is only written in this exchange, not read. A mode without an entry gives index
    // -1, which leaves nothing selected and makes OnOK return without closing.
    if (!dx.SaveAndValidate())
        m_modes->setCurrentIndex(m_modes->findData(m_coolingMode));
}

// Rebuilding deletes and re-inserts the section rows, for the first fill; otherwise the existing
// rows are rewritten in place after a click or an edit. Either way the values come from the
// section technologies, so the handlers change the model first and then call this.
void CWaterBoxTechnologyParametersEx::FillTable(bool rebuildRows)
{
    CWaterBox* box = WaterBox();
    if (!box)
        return;
    const std::vector<CWaterBoxSection*> sections = SectionsOf(*box);
    if (rebuildRows) {
        m_table->DeleteNonFixedRows();
        for (size_t i = 0; i < sections.size(); ++i)
            m_table->InsertRow("");
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (!m_table->IsValid(row, COL_INTENSITY))
            break;
        const CWaterBoxSectionTechnology& technology = *sections[i]->GetSectionTechnology();
        // A section without intensity shows as off, and an off section without intensity.
        const bool on = technology.CoolingSwitch != 0 && technology.WBSectionIntensity != 0.0;
        const int percent = on ? static_cast<int>(technology.WBSectionIntensity * 100.0) : 0;

        m_table->SetItemText(
            row, COL_NAME,
            plat::Printf("%s %d", plat::IsolatedIfDirectional(sections[i]->GetName()).c_str(), row));
        // The pointer is stored as CLayoutElement* because the handlers read it back as that type
        // before downcasting. Storing the CWaterBoxSection* unconverted could give a different
        // address, since a base need not start where the derived object does.
        m_table->SetItemData(row, COL_NAME,
                             reinterpret_cast<std::intptr_t>(static_cast<CLayoutElement*>(sections[i])));
        m_table->SetCellType(row, COL_SWITCH, plat::GridBtnCell::Class());
        auto* check = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, COL_SWITCH));
        check->SetupBtns(0, plat::DFCS_BUTTONCHECK, on ? plat::DFCS_CHECKED : 0, 15, "");
        m_table->SetItemText(row, COL_INTENSITY, plat::Printf("%d %%", percent));
        m_table->SetCellChoices(row, COL_INTENSITY, PercentChoices());
        if (on) {
            m_table->SetCellEditable(row, COL_NAME);
            m_table->SetCellEditable(row, COL_INTENSITY);
        } else {
            m_table->SetCellReadOnly(row, COL_NAME, true);
            m_table->SetCellReadOnly(row, COL_INTENSITY, true);
        }
        m_table->SetCellReadOnly(row, COL_SWITCH, false);
        // Set after both branches, so the name stays read-only even where the branch above made
        // its cell editable. The or keeps the other state bits.
        m_table->SetItemState(row, COL_NAME, m_table->GetItemState(row, COL_NAME) | plat::GVIS_READONLY);
    }
    m_table->AutoSizeRows(0, -1);
    m_table->Refresh();
}

// True tells that the event was dealt with here. A click toggles sections, the end of an edit sets
// an intensity, and both write to the live section technology and redraw the table.
bool CWaterBoxTechnologyParametersEx::OnTableNotify(int code, int row, int col)
{
    CWaterBox* box = WaterBox();
    if (!box)
        return false;
    if (code == plat::NM_CLICK) {
        if (row == 0 && col == COL_SWITCH) {
            // The header switches every section to the opposite of the first one.
            const std::vector<CWaterBoxSection*> sections = SectionsOf(*box);
            if (sections.empty())
                return true;
            // The new state is worked out once, before the loop changes the first section, so
            // mixed rows end up alike: with the first off and the second on, both go on.
            const bool on = sections.front()->GetSectionTechnology()->CoolingSwitch == 0;
            for (CWaterBoxSection* section : sections)
                SwitchSection(*section->GetSectionTechnology(), on);
            FillTable(false);
            return true;
        }
        if (row < 1 || (col != COL_SWITCH && col != COL_NAME))
            return false;
        auto* section = plat::DynamicDowncast<CWaterBoxSection>(
            reinterpret_cast<CLayoutElement*>(m_table->GetItemData(row, COL_NAME)));
        if (!section || !section->GetSectionTechnology())
            return false;
        CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
        SwitchSection(technology, technology.CoolingSwitch == 0);
        FillTable(false);
        return true;
    }
    if (code == plat::GVN_ENDLABELEDIT && row >= 1 && col == COL_INTENSITY) {
        auto* section = plat::DynamicDowncast<CWaterBoxSection>(
            reinterpret_cast<CLayoutElement*>(m_table->GetItemData(row, COL_NAME)));
        if (!section || !section->GetSectionTechnology())
            return false;
        // The "%" sign is no part of the number.
        const std::string text = m_table->GetItemText(row, col);
        // atof stops at the first character that cannot belong to a number, so "50 %" gives 50 and
        // is stored as 0.5. Text without a leading number gives 0, which also turns the switch
        // off.
        const double percent = std::atof(text.c_str());
        CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
        technology.WBSectionIntensity = percent / 100.0;
        technology.CoolingSwitch = technology.WBSectionIntensity != 0.0 ? 1 : 0;
        FillTable(false);
        return true;
    }
    return false;
}

void CWaterBoxTechnologyParametersEx::OnCoolingModeSelected(int index)
{
    // The old mode is still set here, so the typed pressure lands in its member. Only then does
    // the mode change, and the second exchange shows the other member: 2 bar typed for low
    // pressure is kept and comes back when low pressure is chosen again.
    if (!UpdateData(true))
        return;
    if (index >= 0)
        m_coolingMode = m_modes->itemData(index).toInt();
    UpdateData(false);
}

void CWaterBoxTechnologyParametersEx::OnUserNozzleClicked()
{
    if (!UpdateData(true))
        return;
    // Both ticking and clearing the box return the field to the default diameter, so a typed value
    // is dropped. The exchange above has already saved the other fields, which the next one writes
    // back.
    m_nozzleDiameter = m_defaultNozzle;
    UpdateData(false);
    UpdateEnableStates();
}

void CWaterBoxTechnologyParametersEx::UpdateEnableStates()
{
    CZorRollerSpeedDialog::UpdateEnableStates();
    for (unsigned id : {unsigned(IDC_COOLING_MODE), unsigned(IDC_PRESSURE), unsigned(IDC_WATER_TEMPERATURE),
                        unsigned(IDC_USER_NOZZLE)})
        EnableDlgItem(id, m_coolingEnabled);
    EnableDlgItem(IDC_NOZZLE_DIAMETER, m_coolingEnabled && IsDlgButtonChecked(IDC_USER_NOZZLE) != 0);
}

void CWaterBoxTechnologyParametersEx::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_modes->currentIndex() < 0)
        return;
    CWaterBox* box = WaterBox();
    if (box) {
        const std::vector<CWaterBoxSection*> sections = SectionsOf(*box);
        bool tooLow = false;
        if (m_coolingEnabled) {
            if (m_coolingMode == kWaterBoxLowPressure)
                tooLow = m_pressureLow < kMinimumLowPressure;
            else if (m_coolingMode == kWaterBoxHighPressure)
                tooLow = m_pressureHigh < kMinimumHighPressure;
        }
        // A pressure that is too low does not keep the dialog open: after the message every listed
        // section is switched off, and the values are still stored below.
        if (tooLow) {
            plat::MessageBox(kPressureTooLowMessage);
            for (CWaterBoxSection* section : sections) {
                section->GetSectionTechnology()->CoolingSwitch = 0;
                section->GetSectionTechnology()->WBSectionIntensity = 0.0;
            }
            FillTable(false);
        }
        for (CWaterBoxSection* section : sections) {
            CWaterBoxSectionTechnology& technology = *section->GetSectionTechnology();
            technology.CoolingMode = m_coolingMode;
            technology.WaterPressureQTB = m_pressureHigh;
            technology.WaterPressureDSC = m_pressureLow;
            technology.WaterTemperature = m_waterTemperature;
            technology.UserDefinedNozzle = m_userNozzle;
            // Stored in metres, 12 mm as 0.012. Without a user-defined nozzle the section's
            // diameter is left as it was.
            if (m_userNozzle)
                technology.NozzleDiameter = m_nozzleDiameter / 1000.0;
        }
    }
    CZorRollerSpeedDialog::OnOK();
}

// Layout dialogs -----------------------------------------------------------------------------------

CWaterBoxLayoutParameters::CWaterBoxLayoutParameters(CWaterBox& box, QWidget* parent)
    : CZorDialogBase(IDD, parent), m_box(box)
{
    setWindowTitle("Mill Layout - WATER BOX");
    QVBoxLayout* column = nullptr;
    QFormLayout* form = NewForm(this, column);
    auto* name = AddControl(IDC_NAME, new QLineEdit(this));
    form->addRow("Name [max. 15 char]", name);
    m_tree = AddControl(IDC_TREE, new CWaterBoxTree(this));
    column->addWidget(m_tree, 1);
    AddOkCancelButtons();
}

bool CWaterBoxLayoutParameters::OnInitDialog()
{
    // The name is edited in a member and reaches the box only in OnOK, while the tree works on the
    // box itself.
    m_name = m_box.GetName();
    m_tree->InitTree(&m_box);
    return CZorDialogBase::OnInitDialog();
}

void CWaterBoxLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDV_MaxChars(dx, m_name, 15);
}

void CWaterBoxLayoutParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    bool hasSection = false;
    for (int i = 0; i < m_box.GetChildCount() && !hasSection; ++i)
        hasSection = plat::DynamicDowncast<CWaterBoxSection>(m_box.GetChild(i)) != nullptr;
    // The box must have at least one child that is a section; until then OK shows the message and
    // the dialog stays open, with the name not yet applied.
    if (!hasSection) {
        plat::MessageBox(kNeedsSectionMessage);
        return;
    }
    m_box.SetName(m_name);
    EndDialog(IDOK);
}

CWaterBoxSectionLayoutParameters::CWaterBoxSectionLayoutParameters(double length, int number, QWidget* parent)
    : CZorDialogBase(IDD, parent), m_length(length), m_number(number)
{
    // The length is in millimetres and is read back from m_length by the caller; the number serves
    // only the title.
    setWindowTitle("Mill Layout - WATER BOX SECTION");
    QVBoxLayout* column = nullptr;
    QFormLayout* form = NewForm(this, column);
    form->addRow("Section length [mm]", AddControl(IDC_LENGTH, new QLineEdit(this)));
    AddOkCancelButtons();
}

bool CWaterBoxSectionLayoutParameters::OnInitDialog()
{
    setWindowTitle(
        QString::fromStdString(plat::Printf("%s %d", windowTitle().toStdString().c_str(), m_number)));
    return CZorDialogBase::OnInitDialog();
}

void CWaterBoxSectionLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_LENGTH, m_length);
    DDV_GreaterThan(dx, IDC_LENGTH, m_length, 0.0, kGreaterThanMessage);
}

// Heat-transfer dialog -----------------------------------------------------------------------------

CWaterBoxHtcParameters::CWaterBoxHtcParameters(CWaterBox& box, QWidget* parent)
    : CZorDeviceDialog(IDD, parent), m_box(box)
{
    setWindowTitle("Heat Transfer Parameters - WATER BOX");
    QVBoxLayout* column = nullptr;
    QFormLayout* form = NewForm(this, column);
    m_tree = AddControl(IDC_TREE, new CWaterBoxHtcTree(this));
    // NewForm has already put the form into the column, so index 0 is needed to place the tree
    // above it.
    column->insertWidget(0, m_tree, 1);
    m_models = AddControl(IDC_MODEL, new QComboBox(this));
    form->addRow("Model of Heat transfer conditions", m_models);
    AddOkCancelButtons();
    QObject::connect(m_models, &QComboBox::activated, this, [this](int index) { OnModelSelected(index); });
}

bool CWaterBoxHtcParameters::OnInitDialog()
{
    m_tree->InitTree(&m_box);
    SetElement(&m_box);
    // The list is filled only when the current group is a CHtcGroupModel; otherwise nothing is
    // added to it. The entries carry 0 and 1, the values that GetModel is matched against and
    // SetModel receives.
    if (auto* group = plat::DynamicDowncast<CHtcGroupModel>(m_box.GetCurrentHtcGroup())) {
        m_models->addItem(QString::fromStdString(plat::LoadString(kStandardModel)), 0);
        m_models->addItem(QString::fromStdString(plat::LoadString(kParametricModel)), 1);
        m_models->setCurrentIndex(m_models->findData(group->GetModel()));
    }
    return CZorDeviceDialog::OnInitDialog();
}

void CWaterBoxHtcParameters::OnModelSelected(int index)
{
    if (!UpdateData(true) || index < 0)
        return;
    if (auto* group = plat::DynamicDowncast<CHtcGroupModel>(m_box.GetCurrentHtcGroup()))
        group->SetModel(m_models->itemData(index).toInt());
    m_tree->Refill();
}

// Editors ------------------------------------------------------------------------------------------

int EditWaterBoxLayout(CWaterBox& box, QWidget* parent)
{
    // The dialog's tree works on the box itself, so the copy must be made first. Assigning it back
    // keeps the caller's object and replaces only its content.
    const auto copy = CloneElement(box);
    CWaterBoxLayoutParameters dialog(box, parent);
    const auto* layout = plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(box));
    CWaterBoxTree& tree = *dialog.GetTree();
    tree.SetLayoutEditLock(layout ? layout->GetModifyLayoutFlag() : 0);
    tree.SetWaterBoxMask(1);
    tree.SetSectionMask(7);
    const int result = dialog.DoModal();
    if (result == IDOK)
        box.InitSymbolSize();
    else
        box = static_cast<const CWaterBox&>(*copy);
    return result;
}

int EditWaterBoxSectionLayout(CWaterBoxSection& section, QWidget* parent)
{
    const CLayoutElement* box = section.GetParent();
    const int number = box ? box->IndexOfChild(&section) + 1 : 1;
    // The dialog works on plain numbers, so no copy is needed: 1.5 m goes in as 1500, and the
    // section is written only after OK, with the length divided by 1000 again.
    CWaterBoxSectionLayoutParameters dialog(section.GetLength() * 1000.0, number, parent);
    const int result = dialog.DoModal();
    if (result == IDOK)
        section.SetSectionLength(dialog.m_length / 1000.0);
    return result;
}

int EditWaterBoxHtc(CWaterBox& box, QWidget* parent)
{
    const auto copy = CloneElement(box);
    CWaterBoxHtcParameters dialog(box, parent);
    dialog.GetTree()->Mask(CDeviceParametersTreeCtrl::MaskKind::LoopAndWaterBox) = 0;
    dialog.GetTree()->Mask(CDeviceParametersTreeCtrl::MaskKind::WaterBoxSection) = 3;
    if (dialog.DoModal() == IDOK)
        return 1;
    box = static_cast<const CWaterBox&>(*copy);
    return 0;
}

int EditWaterBoxTechnology(CWaterBox& box, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(box);
    // The box needs an editable layout and a nozzle table; without either, the function returns
    // before it changes anything and tells the caller that the edit does not apply.
    if (!layout)
        return devices::kEditNotApplicable;
    const CNozzleDiameterTable* nozzles = box.GetNozzleTable();
    if (!nozzles)
        return devices::kEditNotApplicable;
    // The default nozzle is looked up by the bar diameter derived from the entry area; 0.0 is used
    // when the table has no matching item.
    const CNozzleItem* item = nozzles->FindNozzleItem(devices::BarDiameter(box.GetEntryArea()));
    const double defaultNozzle = item ? item->GetNozzleDiameter() : 0.0;

    // Taken before the speed coupling marks the water box, so Cancel puts back its continuity
    // switch and mark as well as every technology the dialog changed, upstream speeds included.
    const CLayoutSpeedSnapshot snapshot(box);
    CWaterBoxTechnologyParametersEx dialog(parent);
    PrepareSpeedCoupling(*layout, box, dialog, true);
    // These setters must run before DoModal, because OnInitDialog already uses the default nozzle,
    // in millimetres, the enabled flag and the layout type.
    dialog.SetDefaultNozzleDiameter(defaultNozzle * 1000.0);
    dialog.SetCoolingParametersEnabled(HasHtcModelOne(&box));
    dialog.SetLayoutType(layout->GetLayoutType());
    const int result = dialog.DoModal();
    // After OK the sections already hold their cooling values from the dialog's OnOK, so only the
    // continuity switch and the speed are left to apply.
    if (result == IDOK) {
        box.SetContiSwitch(dialog.GetContiSwitch());
        layout->SetSpeedFrom(&box, dialog.GetSpeed());
    } else {
        snapshot.Restore();
    }
    return result;
}
