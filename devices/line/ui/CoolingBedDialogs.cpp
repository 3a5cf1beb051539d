#include "devices/line/ui/CoolingBedDialogs.h"

#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/UpDownSwitch.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "dialogs/ZorTimeHttTable.h"
#include "platform/core/MessageBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kInvalidTemperature = 989; // "Invalid temperature!"

} // namespace

// Cooling bed ---------------------------------------------------------------------------------------

CLayTableLayoutParameters::CLayTableLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout - COOLING BED");
    QFormLayout* form = NewDialogForm(this);
    form->addRow("Distance between laying bars [mm]", AddControl(IDC_DISTANCE, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CLayTableLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_DISTANCE, m_distance);
    DDV_DeviceLength(dx, IDC_DISTANCE, m_distance);
}

int EditLayTableLayout(CLayTable& bed, QWidget* parent)
{
    CLayTableLayoutParameters dialog(parent);
    dialog.m_distance = bed.GetLayingBarsDistance() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        bed.SetLayingBarsDistance(dialog.m_distance / 1000.0);
        bed.SynchroniseLinkedDevices();
    }
    return result;
}

CCoolingBedTechnologyParametersEx::CCoolingBedTechnologyParametersEx(QWidget* parent) : CZorDeviceDialog(IDD, parent)
{
    setWindowTitle("Technology - COOLING BED");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = AddControl(1645, new QGroupBox("Cooling of the bar ", this));
    auto* groupLayout = new QVBoxLayout(group);
    auto* until = new QHBoxLayout;
    until->addWidget(AddControl(IDC_UNTIL_TEMPERATURE, new QRadioButton("until temperature drops below", group)));
    until->addWidget(AddControl(IDC_FINISH_TEMPERATURE, new QLineEdit(group)));
    until->addWidget(new QLabel("[C]", group));
    groupLayout->addLayout(until);
    groupLayout->addWidget(
        AddControl(IDC_SEQUENCE, new QRadioButton("for the sequence of heat transfer conditions", group)));
    m_table = AddControl(IDC_TABLE, new CZorTimeHttTable(group));
    m_table->SetControlId(IDC_TABLE);
    groupLayout->addWidget(m_table);
    layout->addWidget(group, 1);
    AddOkCancelButtons();
    resize(440, 420);
    OnCommand(IDC_UNTIL_TEMPERATURE, [this] { OnModeChosen(); });
    OnCommand(IDC_SEQUENCE, [this] { OnModeChosen(); });
}

void CCoolingBedTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceDialog::DoDataExchange(dx);
    plat::DDX_Radio(dx, IDC_UNTIL_TEMPERATURE, m_mode);
    plat::DDX_Text(dx, IDC_FINISH_TEMPERATURE, m_finishTemperature);
}

bool CCoolingBedTechnologyParametersEx::OnInitDialog()
{
    CZorDeviceDialog::OnInitDialog();
    TAnchors& anchors = Anchors();
    anchors.AddAnchor(this, 1645, 0x55);
    for (unsigned id : {unsigned(IDC_UNTIL_TEMPERATURE), unsigned(IDC_FINISH_TEMPERATURE), unsigned(IDC_SEQUENCE)})
        anchors.AddAnchor(this, id, 0x06);
    anchors.AddAnchor(this, IDC_TABLE, 0x55);
    anchors.AddAnchor(this, IDOK, 0x42);
    anchors.AddAnchor(this, IDCANCEL, 0x42);
    auto* technology = GetElement() ? devices::CurrentTechnologyAs<CLayTableTechnology>(*GetElement()) : nullptr;
    if (technology) {
        m_table->Initialize(&technology->TimeConditions, GetElement());
        m_mode = technology->CoolingTimeCondition != 0 ? 1 : 0;
        m_finishTemperature = static_cast<int>((technology->CoolingTempFinish + 0.005) * 100.0) / 100.0;
    }
    UpdateData(false);
    UpdateStates();
    return true;
}

void CCoolingBedTechnologyParametersEx::UpdateStates()
{
    EnableDlgItem(IDC_FINISH_TEMPERATURE, m_mode != 1);
    m_table->setEnabled(m_mode == 1);
    m_table->EnableEditing(m_mode == 1);
}

void CCoolingBedTechnologyParametersEx::OnModeChosen()
{
    if (!UpdateData(true))
        return;
    auto* technology = GetElement() ? devices::CurrentTechnologyAs<CLayTableTechnology>(*GetElement()) : nullptr;
    if (m_mode == 1 && technology)
        StartIntervalList(technology->TimeConditions, *GetElement(), *m_table);
    UpdateData(false);
    UpdateStates();
}

void CCoolingBedTechnologyParametersEx::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_finishTemperature < 0.0) {
        plat::MessageBox(kInvalidTemperature);
        return;
    }
    if (auto* technology = GetElement() ? devices::CurrentTechnologyAs<CLayTableTechnology>(*GetElement()) : nullptr) {
        technology->CoolingTempFinish = m_finishTemperature;
        technology->CoolingTimeCondition = m_mode == 1 ? 1 : 0;
    }
    CZorDeviceDialog::OnOK();
}

int EditLayTableTechnology(CLayTable& bed, QWidget* parent)
{
    if (!devices::FindLayoutRoot(bed) || devices::IsInactive(bed))
        return devices::kEditNotApplicable;
    const auto copy = CloneElement(bed);
    CCoolingBedTechnologyParametersEx dialog(parent);
    dialog.SetElement(&bed);
    const int result = dialog.DoModal();
    if (result == IDOK)
        bed.SynchroniseLinkedDevices();
    else
        static_cast<CLayoutElement&>(bed) = *copy; // a deep copy back (CopyFrom)
    return result;
}

// Cooling bed and coiler ----------------------------------------------------------------------------

CCoilerBedLayoutParameters::CCoilerBedLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout - SWITCH");
    QFormLayout* form = NewDialogForm(this);
    form->addRow("Distance to the Coiler [mm]", AddControl(IDC_TO_COILER, new QLineEdit(this)));
    form->addRow("Distance to the Cooling bed [mm]", AddControl(IDC_TO_BED, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CCoilerBedLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_TO_COILER, m_toCoiler);
    DDV_DeviceLength(dx, IDC_TO_COILER, m_toCoiler);
    plat::DDX_Text(dx, IDC_TO_BED, m_toBed);
    DDV_DeviceLength(dx, IDC_TO_BED, m_toBed);
}

CCoilerBedTechnologyParameters::CCoilerBedTechnologyParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Technology - SWITCH");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Active device in the Mill layout  ", this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(AddControl(IDC_COILER, new QRadioButton("Coiler", group)));
    groupLayout->addWidget(AddControl(IDC_COOLING_BED, new QRadioButton("Cooling bed", group)));
    layout->addWidget(group);
    AddOkCancelButtons();
    // A click takes the value at once.
    OnCommand(IDC_COILER, [this] { m_active = 0; });
    OnCommand(IDC_COOLING_BED, [this] { m_active = 1; });
}

void CCoilerBedTechnologyParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Radio(dx, IDC_COILER, m_active);
}

int EditCoilerBedLayout(CCoolingBedAndCoiler& composite, QWidget* parent)
{
    CSwitchUp* up = composite.GetSwitchUp();
    CSwitchDown* down = composite.GetSwitchDown();
    if (!up || !down)
        return devices::kEditNotApplicable;
    CCoilerBedLayoutParameters dialog(parent);
    dialog.m_toCoiler = down->GetRollerLength() * 1000.0;
    dialog.m_toBed = up->GetRollerLength() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        down->SetRollerLength(dialog.m_toCoiler / 1000.0);
        up->SetRollerLength(dialog.m_toBed / 1000.0);
        composite.SynchroniseLinkedDevices();
    }
    return result;
}

int EditCoilerBedTechnology(CCoolingBedAndCoiler& composite, QWidget* parent)
{
    CSwitchUp* up = composite.GetSwitchUp();
    CSwitchDown* down = composite.GetSwitchDown();
    CTechnology* upTechnology = up ? up->GetCurrentTechnology() : nullptr;
    CTechnology* downTechnology = down ? down->GetCurrentTechnology() : nullptr;
    if (!upTechnology || !downTechnology)
        return devices::kEditNotApplicable;
    CCoilerBedTechnologyParameters dialog(parent);
    dialog.m_active = downTechnology->GetContiSwitch() == 0 ? 1 : 0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        downTechnology->SetContiSwitch(dialog.m_active == 0 ? 1 : 0);
        upTechnology->SetContiSwitch(dialog.m_active == 0 ? 0 : 1);
        composite.SynchroniseLinkedDevices();
    }
    return result;
}
