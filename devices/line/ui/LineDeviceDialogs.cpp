#include "devices/line/ui/LineDeviceDialogs.h"

#include "devices/line/Descaler.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/ThermoRoller.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "model/Layout.h"
#include "platform/core/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned kInvalidActiveLength = 871; // "Invalid value of active length!"
constexpr unsigned kInvalidDistance = 872;     // "Invalid distance to the next device!"

// Runs the device's speed dialog: OK stores the device's values (store), writes the dialog's
// continuity switch back and spreads (inner speed, speed) from the device; anything else puts back
// everything the dialog changed, the speeds handed upstream and the coupling marks included.
template <class Store>
int RunSpeedDialog(CLayout& layout, CLayoutElement& device, CZorDeviceRollerSpeedDialog& dialog,
                   const CLayoutSpeedSnapshot& snapshot, Store store)
{
    const int result = dialog.DoModal();
    if (result == IDOK) {
        store();
        device.SetContiSwitch(dialog.GetContiSwitch());
        layout.PropagateSpeed(&device, dialog.GetInnerSpeed(), dialog.GetSpeed());
    } else {
        snapshot.Restore();
    }
    return result;
}

} // namespace

// Layout dialogs -----------------------------------------------------------------------------------

CRollerLayoutParameters::CRollerLayoutParameters(double length, QWidget* parent)
    : CDeviceLengthsDialog(IDD, "Mill Layout - ROLLER", {{IDC_LENGTH, "Roller lenght [mm]", length}}, parent)
{
}

CInterstandCoolingLayoutParameters::CInterstandCoolingLayoutParameters(double length, QWidget* parent)
    : CDeviceLengthsDialog(IDD, "Mill Layout - INTERSTAND COOLING", {{IDC_ACTIVE_LENGTH, "Active length [mm]", length}},
                           parent)
{
}

CDescalerLayoutParameters::CDescalerLayoutParameters(double distance, double length, QWidget* parent)
    : CDeviceLengthsDialog(IDD, "Mill Layout - DESCALER",
                           {{IDC_DISTANCE, "Distance to the next device [mm]", distance},
                            {IDC_ACTIVE_LENGTH, "Active length [mm]", length}},
                           parent)
{
}

CThermoRollerLayoutParameters::CThermoRollerLayoutParameters(double distance, double length, QWidget* parent)
    : CDeviceLengthsDialog(IDD, "Mill Layout - THERMO ROLLER",
                           {{IDC_DISTANCE, "Distance to the next device [mm]", distance},
                            {IDC_ACTIVE_LENGTH, "Active length [mm]", length}},
                           parent)
{
}

CInductionHeaterLayoutParameters::CInductionHeaterLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill layout - INDUCTION  HEATING");
    QFormLayout* form = NewDialogForm(this);
    form->addRow("Distance to the next device [mm] ", AddControl(IDC_DISTANCE, new QLineEdit(this)));
    form->addRow("Active length [mm]", AddControl(IDC_ACTIVE_LENGTH, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CInductionHeaterLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_DISTANCE, m_distance);
    DDV_DeviceLengthAtMost(dx, IDC_DISTANCE, m_distance);
    plat::DDX_Text(dx, IDC_ACTIVE_LENGTH, m_activeLength);
    DDV_DeviceLengthAtMost(dx, IDC_ACTIVE_LENGTH, m_activeLength);
}

void CInductionHeaterLayoutParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_activeLength <= 0.0) {
        plat::MessageBox(kInvalidActiveLength);
        return;
    }
    if (m_distance <= 0.0) {
        plat::MessageBox(kInvalidDistance);
        return;
    }
    EndDialog(IDOK);
}

int EditRollerLayout(CRoller& roller, QWidget* parent)
{
    CRollerLayoutParameters dialog(roller.GetOwnRollerLength() * 1000.0, parent);
    const int result = dialog.DoModal();
    if (result == IDOK)
        roller.SetOwnRollerLength(dialog.Value(CRollerLayoutParameters::IDC_LENGTH) / 1000.0);
    return result;
}

int EditInterstandCoolingLayout(CInterstandCooling& cooling, QWidget* parent)
{
    CInterstandCoolingLayoutParameters dialog(cooling.GetLength() * 1000.0, parent);
    const int result = dialog.DoModal();
    if (result == IDOK)
        cooling.SetLength(dialog.Value(CInterstandCoolingLayoutParameters::IDC_ACTIVE_LENGTH) / 1000.0);
    return result;
}

int EditDescalerLayout(CDescaler& descaler, QWidget* parent)
{
    CDescalerLayoutParameters dialog(descaler.GetRollerLength() * 1000.0, descaler.GetLength() * 1000.0, parent);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        descaler.AddDefaultChildren(); // the roller of its track, when it was stored without
        descaler.SetRollerLength(dialog.Value(CDescalerLayoutParameters::IDC_DISTANCE) / 1000.0);
        descaler.SetLength(dialog.Value(CDescalerLayoutParameters::IDC_ACTIVE_LENGTH) / 1000.0);
    }
    return result;
}

int EditThermoRollerLayout(CThermoRoller& thermo, QWidget* parent)
{
    CThermoRollerLayoutParameters dialog(thermo.GetRollerLength() * 1000.0, thermo.GetLength() * 1000.0, parent);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        thermo.AddDefaultChildren(); // the roller of its track, when it was stored without
        thermo.SetRollerLength(dialog.Value(CThermoRollerLayoutParameters::IDC_DISTANCE) / 1000.0);
        thermo.SetLength(dialog.Value(CThermoRollerLayoutParameters::IDC_ACTIVE_LENGTH) / 1000.0);
    }
    return result;
}

int EditInductionHeaterLayout(CInductionHeater& heater, QWidget* parent)
{
    CInductionHeaterLayoutParameters dialog(parent);
    dialog.m_distance = heater.GetRollerLength() * 1000.0;
    dialog.m_activeLength = heater.GetLength() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        heater.SetLength(dialog.m_activeLength / 1000.0);
        heater.AddDefaultChildren(); // the roller of its track, when it was stored without
        heater.SetRollerLength(dialog.m_distance / 1000.0);
    }
    return result;
}

// Technology dialogs -------------------------------------------------------------------------------

CDescalerTechnologyParametersEx::CDescalerTechnologyParametersEx(QWidget* parent)
    : CZorDeviceRollerSpeedDialog(IDD, parent)
{
    setWindowTitle("Technology - DESCALER");
    QFormLayout* form = NewDialogForm(this);
    AddSpeedEdit(form, "Transport speed outside descaler [m/s]");
    AddSpeedsEqualCheck(form, "transport speeds are equal");
    AddInnerSpeedEdit(form, "Transport speed inside descaler [m/s]");
    form->addRow(AddControl(IDC_DESCALING, new QCheckBox("descaling is switched on", this)));
    AddOkCancelButtons();
}

void CDescalerTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceRollerSpeedDialog::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_DESCALING, m_descalerSwitch);
}

CInductionHeaterTechnologyParameters::CInductionHeaterTechnologyParameters(QWidget* parent)
    : CZorDeviceRollerSpeedDialog(IDD, parent)
{
    setWindowTitle("Technology - INDUCTION HEATING");
    QFormLayout* form = NewDialogForm(this);
    AddSpeedEdit(form, "Transport speed outside heater [m/s]");
    AddSpeedsEqualCheck(form, "transport speeds are equal");
    AddInnerSpeedEdit(form, "Transport speed inside heater [m/s]");
    form->addRow(AddControl(IDC_HEATING_ON, new QCheckBox("Induction heating is on", this)));
    AddEdit(form, IDC_FREQUENCY, "Current frequency [Hz]");
    AddEdit(form, IDC_UNIT_POWER, "Unit power [kW/m] ");
    AddOkCancelButtons();
    OnCommand(IDC_HEATING_ON, [this] {
        if (UpdateData(true))
            UpdateEnableStates();
    });
}

void CInductionHeaterTechnologyParameters::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceRollerSpeedDialog::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_HEATING_ON, m_switchedOn);
    plat::DDX_Text(dx, IDC_FREQUENCY, m_frequency);
    plat::DDX_Text(dx, IDC_UNIT_POWER, m_unitPower);
}

void CInductionHeaterTechnologyParameters::UpdateEnableStates()
{
    CZorDeviceRollerSpeedDialog::UpdateEnableStates();
    EnableDlgItem(IDC_FREQUENCY, m_switchedOn != 0);
    EnableDlgItem(IDC_UNIT_POWER, m_switchedOn != 0);
}

void CInductionHeaterTechnologyParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    if (CLayoutElement* element = GetElement()) {
        if (auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(*element)) {
            technology->InductionHeaterSwitch = m_switchedOn;
            technology->Frequency = m_frequency;
            technology->Power = m_unitPower * 1000.0;
        }
    }
    CZorDeviceRollerSpeedDialog::OnOK();
}

CThermoRollerTechnologyParametersEx::CThermoRollerTechnologyParametersEx(QWidget* parent)
    : CZorDeviceRollerSpeedDialog(IDD, parent)
{
    setWindowTitle("Technology - THERMO ROLLER");
    QFormLayout* form = NewDialogForm(this);
    AddSpeedEdit(form, "Transport speed outside cover [m/s]");
    AddSpeedsEqualCheck(form, "transport speeds are equal");
    AddInnerSpeedEdit(form, "Transport speed under cover [m/s]");
    AddEdit(form, IDC_WAITING_TIME, "Waiting time under cover [sec]");
    AddOkCancelButtons();
}

void CThermoRollerTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceRollerSpeedDialog::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_WAITING_TIME, m_waitingTime);
}

void CThermoRollerTechnologyParametersEx::OnOK()
{
    if (!UpdateData(true) || !GetElement())
        return;
    auto* technology = devices::CurrentTechnologyAs<CThermoRollerTechnology>(*GetElement());
    if (!technology)
        return;
    technology->Time = m_waitingTime;
    CZorDeviceRollerSpeedDialog::OnOK();
}

int EditDescalerTechnology(CDescaler& descaler, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(descaler);
    auto* technology = devices::CurrentTechnologyAs<CDescalerTechnology>(descaler);
    if (!layout || !technology || !descaler.FindRoller())
        return devices::kEditNotApplicable;
    const CLayoutSpeedSnapshot snapshot(descaler);
    CDescalerTechnologyParametersEx dialog(parent);
    PrepareSpeedCoupling(*layout, descaler, dialog, false);
    dialog.SetInnerSpeed(technology->DescalerSpeed);
    dialog.m_descalerSwitch = technology->DescalerSwitch;
    dialog.SetSpeedsEqual(technology->SpeedsEqual);
    return RunSpeedDialog(*layout, descaler, dialog, snapshot, [&] {
        technology->DescalerSwitch = dialog.m_descalerSwitch;
        technology->SpeedsEqual = dialog.GetSpeedsEqual();
        technology->DescalerSpeed = dialog.GetInnerSpeed();
    });
}

int EditInductionHeaterTechnology(CInductionHeater& heater, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(heater);
    auto* technology = devices::CurrentTechnologyAs<CInductionHeaterTechnology>(heater);
    if (!layout || !technology)
        return devices::kEditNotApplicable;
    const CLayoutSpeedSnapshot snapshot(heater);
    CInductionHeaterTechnologyParameters dialog(parent);
    PrepareSpeedCoupling(*layout, heater, dialog, true);
    dialog.SetInnerSpeed(technology->InductionHeaterSpeed);
    dialog.SetSpeedsEqual(technology->SpeedsEqual);
    dialog.m_switchedOn = technology->InductionHeaterSwitch;
    dialog.m_unitPower = technology->Power * 0.001;
    dialog.m_frequency = technology->Frequency;
    return RunSpeedDialog(*layout, heater, dialog, snapshot, [&] {
        technology->Power = dialog.m_unitPower * 1000.0;
        technology->Frequency = dialog.m_frequency;
        technology->InductionHeaterSwitch = dialog.m_switchedOn;
        technology->SpeedsEqual = dialog.GetSpeedsEqual();
    });
}

int EditThermoRollerTechnology(CThermoRoller& thermo, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(thermo);
    auto* technology = devices::CurrentTechnologyAs<CThermoRollerTechnology>(thermo);
    if (!layout || !technology)
        return devices::kEditNotApplicable;
    const CLayoutSpeedSnapshot snapshot(thermo);
    CThermoRollerTechnologyParametersEx dialog(parent);
    PrepareSpeedCoupling(*layout, thermo, dialog, true);
    dialog.SetInnerSpeed(technology->RollerSpeed);
    dialog.SetWaitingTime(technology->Time);
    dialog.SetSpeedsEqual(technology->SpeedsEqual);
    return RunSpeedDialog(*layout, thermo, dialog, snapshot,
                          [&] { technology->SpeedsEqual = dialog.GetSpeedsEqual(); });
}
