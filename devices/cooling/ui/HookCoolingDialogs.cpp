#include "devices/cooling/ui/HookCoolingDialogs.h"

#include "devices/cooling/HookCooling.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "model/base/Helpers.h"
#include "platform/ui/DataExchange.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kMinimumHookLength = 100.0;   // mm
constexpr double kMaximumHookLength = 20000.0; // mm

} // namespace

CHookCoolingLayoutParameters::CHookCoolingLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout - HOOK CONVEYOR");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    form->addRow("Hook length [mm]", AddControl(IDC_HOOK_LENGTH, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CHookCoolingLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_HOOK_LENGTH, m_hookLength);
    plat::DDV_MinMaxDouble(dx, m_hookLength, kMinimumHookLength, kMaximumHookLength);
}

CHookCoolingTechnologyParametersEx::CHookCoolingTechnologyParametersEx(CHookCooling& hook, QWidget* parent)
    : CZorDeviceDialog(IDD, parent), m_hook(hook)
{
    setWindowTitle("Technology - HOOK CONVEYOR");
    auto* column = new QVBoxLayout(this);

    auto* package = new QGroupBox("Package dimensions and density ", this);
    auto* packageForm = new QFormLayout(package);
    packageForm->addRow("Inner diameter [mm]", AddControl(IDC_INNER_DIAMETER, new QLineEdit(package)));
    packageForm->addRow("Outer diameter [mm]", AddControl(IDC_OUTER_DIAMETER, new QLineEdit(package)));
    packageForm->addRow("Lenght [mm]", AddControl(IDC_LENGTH, new QLineEdit(package)));
    packageForm->addRow("Package density [%]", AddControl(IDC_TIGHTNESS, new QLineEdit(package)));
    packageForm->addRow(AddControl(IDC_CALCULATE, new QPushButton("Calculate package density", package)));
    packageForm->addRow(
        AddControl(IDC_NO_LIMITS, new QCheckBox("dimensions of package with no limits", package)));
    column->addWidget(package);

    auto* cooling = new QGroupBox("Cooling of the package ", this);
    auto* coolingForm = new QFormLayout(cooling);
    auto* toTemperature =
        AddControl(IDC_TO_TEMPERATURE, new QRadioButton("until temperature drops below", cooling));
    auto* finish = AddControl(IDC_FINISH_TEMPERATURE, new QLineEdit(cooling));
    coolingForm->addRow(toTemperature, finish);
    auto* forTime = AddControl(IDC_FOR_TIME, new QRadioButton("for specified time [s]", cooling));
    coolingForm->addRow(forTime, AddControl(IDC_TIME, new QLineEdit(cooling)));
    column->addWidget(cooling);
    AddOkCancelButtons();

    OnCommand(IDC_CALCULATE, [this] { Refresh(); });
    OnCommand(IDC_NO_LIMITS, [this] { Refresh(); });
    OnCommand(IDC_TO_TEMPERATURE, [this] {
        if (UpdateData(true))
            UpdateEnableStates();
    });
    OnCommand(IDC_FOR_TIME, [this] {
        if (UpdateData(true))
            UpdateEnableStates();
    });
}

double CHookCoolingTechnologyParametersEx::ComputedTightness() const
{
    const double tightness =
        m_hook.ComputeCoilTightness(m_inner / 1000.0, m_outer / 1000.0, m_length / 1000.0);
    // Without rings upstream there is no tightness to compute: 0 rather than an endless number,
    // and the validation names the missing conveyor.
    if (!std::isfinite(tightness))
        return 0.0;
    return RoundToDecimals(tightness * 100.0, 1);
}

bool CHookCoolingTechnologyParametersEx::OnInitDialog()
{
    SetElement(&m_hook);
    if (const CHookCoolingTechnology* technology = m_hook.GetHookTechnology()) {
        m_noLimits = technology->CheckNoLimits;
        m_length = technology->CoilLength * 1000.0;
        m_inner = technology->HookCoilInnerDiameter * 1000.0;
        m_outer = technology->HookCoilOuterDiameter * 1000.0;
        m_tightness =
            m_noLimits ? RoundToDecimals(technology->HookCoilDensity * 100.0, 1) : ComputedTightness();
        m_mode = technology->HookCoolingTimeCondition != 0 ? 1 : 0;
        m_time = technology->HookCoolingTime;
        m_finishTemperature = technology->HookTempFinish;
    }
    CZorDeviceDialog::OnInitDialog();
    UpdateEnableStates();
    return true;
}

void CHookCoolingTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceDialog::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_INNER_DIAMETER, m_inner);
    plat::DDX_Text(dx, IDC_OUTER_DIAMETER, m_outer);
    plat::DDX_Text(dx, IDC_LENGTH, m_length);
    plat::DDX_Text(dx, IDC_TIGHTNESS, m_tightness);
    plat::DDX_Check(dx, IDC_NO_LIMITS, m_noLimits);
    plat::DDX_Radio(dx, IDC_TO_TEMPERATURE, m_mode);
    plat::DDX_Text(dx, IDC_FINISH_TEMPERATURE, m_finishTemperature);
    plat::DDX_Text(dx, IDC_TIME, m_time);
    // The package cools in proportion to its tightness: a given one of 0 % would not cool it.
    if (m_checkGivenTightness && m_noLimits)
        DDV_GreaterThan(dx, IDC_TIGHTNESS, m_tightness, 0.0, kGreaterThanMessageId);
}

bool CHookCoolingTechnologyParametersEx::Refresh()
{
    if (!UpdateData(true))
        return false;
    if (!m_noLimits)
        m_tightness = ComputedTightness();
    UpdateData(false);
    UpdateEnableStates();
    return true;
}

void CHookCoolingTechnologyParametersEx::UpdateEnableStates()
{
    EnableDlgItem(IDC_TIGHTNESS, m_noLimits != 0);
    EnableDlgItem(IDC_CALCULATE, m_noLimits == 0);
    EnableDlgItem(IDC_FINISH_TEMPERATURE, m_mode == 0);
    EnableDlgItem(IDC_TIME, m_mode == 1);
}

void CHookCoolingTechnologyParametersEx::OnOK()
{
    // Only OK checks the given tightness: ticking the box shows the computed one first, which may
    // be 0 without rings upstream.
    m_checkGivenTightness = true;
    const bool read = Refresh();
    m_checkGivenTightness = false;
    if (!read)
        return;
    if (CHookCoolingTechnology* technology = m_hook.GetHookTechnology()) {
        technology->HookCoilDensity = m_tightness * 0.01;
        technology->CoilLength = m_length * 0.001;
        technology->HookCoilInnerDiameter = m_inner * 0.001;
        technology->HookCoilOuterDiameter = m_outer * 0.001;
        technology->HookCoolingTimeCondition = m_mode == 1 ? 1 : 0;
        technology->CheckNoLimits = m_noLimits;
        technology->HookCoolingTime = m_time;
        technology->HookTempFinish = m_finishTemperature;
    }
    CZorDeviceDialog::OnOK();
}

int EditHookCoolingLayout(CHookCooling& hook, QWidget* parent)
{
    CHookCoolingLayoutParameters dialog(parent);
    dialog.m_hookLength = hook.GetHookLength() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK)
        hook.SetHookLength(dialog.m_hookLength / 1000.0);
    return result;
}

int EditHookCoolingTechnology(CHookCooling& hook, QWidget* parent)
{
    if (!EditableLayoutOf(hook))
        return devices::kEditNotApplicable;
    const auto copy = CloneElement(hook);
    CHookCoolingTechnologyParametersEx dialog(hook, parent);
    const int result = dialog.DoModal();
    if (result != IDOK)
        hook = static_cast<const CHookCooling&>(*copy);
    return result;
}
