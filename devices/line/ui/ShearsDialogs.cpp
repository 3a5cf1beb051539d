#include "devices/line/ui/ShearsDialogs.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "devices/line/ui/LayoutSnapshot.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kShearsNameId = 363;       // "Shears"

} // namespace

// Layout dialog ------------------------------------------------------------------------------------

CShearsLayoutParameters::CShearsLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout - SHEARS");
    QFormLayout* form = NewDialogForm(this);
    form->addRow("Name [max. 15 chars]", AddControl(IDC_NAME, new QLineEdit(this)));
    form->addRow("Distance to the next device [mm]", AddControl(IDC_DISTANCE, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CShearsLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDV_MaxChars(dx, m_name, kMaxNameLength);
    plat::DDX_Text(dx, IDC_DISTANCE, m_distance);
    DDV_DeviceLength(dx, IDC_DISTANCE, m_distance);
}

int EditShearsLayout(CShears& shears, QWidget* parent)
{
    CShearsLayoutParameters dialog(parent);
    dialog.m_name = shears.GetName().empty() ? plat::LoadString(kShearsNameId) : shears.GetName();
    dialog.m_distance = shears.GetRollerLength() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        // A shears stored without the roller of its track gets one to take the distance.
        shears.AddDefaultChildren();
        shears.SetRollerLength(dialog.m_distance / 1000.0);
        shears.SetName(dialog.m_name);
    }
    return result;
}

// Technology dialog --------------------------------------------------------------------------------

CShearsTechnologyParametersEx::CShearsTechnologyParametersEx(QWidget* parent) : CZorRollerSpeedDialog(IDD, parent)
{
    setWindowTitle("Technology - SHEARS - $$$");
    QFormLayout* form = NewDialogForm(this);
    form->addRow(AddControl(IDC_HEAD, new QCheckBox("Head cropping", this)));
    AddEdit(form, IDC_HEAD_CROPPING, "[mm]");
    form->addRow(AddControl(IDC_TAIL, new QCheckBox("Tail cropping", this)));
    AddEdit(form, IDC_TAIL_CROPPING, "[mm]");
    AddEdit(form, IDC_LENGTH_AFTER, "Length after cropping [m]")->setReadOnly(true);
    AddEdit(form, IDC_CROP_MASS, "Mass of cropped part [kg]")->setReadOnly(true);
    AddSpeedEdit(form, "Transport speed after cropping [m/s]");
    AddContinuityCheck(form, "", false);
    AddOkCancelButtons();
    // OK is a plain button here: Return recomputes.
    if (auto* ok = ControlAs<QPushButton>(IDOK)) {
        ok->setDefault(false);
        ok->setAutoDefault(false);
    }
    OnCommand(IDC_HEAD, [this] { OnCroppingClicked(true); });
    OnCommand(IDC_TAIL, [this] { OnCroppingClicked(false); });
    for (unsigned id : {IDC_HEAD_CROPPING, IDC_TAIL_CROPPING})
        QObject::connect(ControlAs<QLineEdit>(id), &QLineEdit::editingFinished, this, [this] { OnCroppingEditLeft(); });
}

void CShearsTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorRollerSpeedDialog::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_HEAD, m_cropping.HeadSwitch);
    plat::DDX_Text(dx, IDC_HEAD_CROPPING, m_cropping.HeadCropping);
    plat::DDX_Check(dx, IDC_TAIL, m_cropping.TailSwitch);
    plat::DDX_Text(dx, IDC_TAIL_CROPPING, m_cropping.TailCropping);
    if (!dx.SaveAndValidate()) {
        plat::DDX_Text(dx, IDC_LENGTH_AFTER, m_lengthAfter);
        plat::DDX_Text(dx, IDC_CROP_MASS, m_cropMass);
    }
}

void CShearsTechnologyParametersEx::Compute()
{
    m_lengthAfter = RoundToSignificantDigits(m_cropping.LengthAfterCropping(), 5);
    m_cropMass = RoundToSignificantDigits(m_cropping.CropMass(), 5);
}

bool CShearsTechnologyParametersEx::OnInitDialog()
{
    CZorRollerSpeedDialog::OnInitDialog();
    Compute();
    ReplaceInWindowText(this, "$$$", plat::IsolatedIfDirectional(m_name));
    UpdateData(false);
    UpdateEnableStates();
    return true;
}

void CShearsTechnologyParametersEx::UpdateEnableStates()
{
    CZorRollerSpeedDialog::UpdateEnableStates();
    const bool cropping = m_cropping.HeadSwitch || m_cropping.TailSwitch;
    if (!cropping) {
        EnableDlgItem(IDC_SPEED, false);
        EnableDlgItem(IDC_CONTINUITY, false);
    }
    EnableDlgItem(IDC_HEAD_CROPPING, m_cropping.HeadSwitch != 0);
    EnableDlgItem(IDC_TAIL_CROPPING, m_cropping.TailSwitch != 0);
}

void CShearsTechnologyParametersEx::OnCroppingClicked(bool head)
{
    const double shownLength = m_lengthAfter;
    if (!UpdateData(true) || !GetElement())
        return;
    auto* layout = plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(*GetElement()));
    if (!layout)
        return;
    const CLayout::SCouplingFlags flags = layout->GetSpeedCouplingFlags(GetElement());
    const bool cropping = m_cropping.HeadSwitch || m_cropping.TailSwitch;
    if (flags.couple || !cropping || !(GetElement()->GetRollerLength() > shownLength)) {
        SetContiSwitch(1);
        SetContiSwitchCheck(1);
        m_speedEdit = GetPreviousSpeed();
    } else {
        SetContiSwitch(0);
        SetContiSwitchCheck(0);
    }
    (head ? m_cropping.HeadCropping : m_cropping.TailCropping) = 0.0;
    Compute();
    UpdateData(false);
    UpdateEnableStates();
}

void CShearsTechnologyParametersEx::OnCroppingEditLeft()
{
    if (!UpdateData(true))
        return;
    Compute();
    UpdateData(false);
}

void CShearsTechnologyParametersEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CZorRollerSpeedDialog::keyPressEvent(event);
        return;
    }
    if (!UpdateData(true))
        return;
    m_cropping.SwitchOffEmptyCroppings();
    Compute();
    UpdateData(false);
    UpdateEnableStates();
}

void CShearsTechnologyParametersEx::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* technology = GetElement() ? devices::CurrentTechnologyAs<CShearsTechnology>(*GetElement()) : nullptr;
    if (!technology)
        return;
    if (!m_cropping.Store(*technology)) {
        Compute();
        UpdateData(false);
        plat::MessageBox(SShearsCropping::kTooMuchCroppedMessageId);
        return;
    }
    Compute();
    UpdateData(false);
    CZorRollerSpeedDialog::OnOK();
}

int EditShearsTechnology(CShears& shears, QWidget* parent)
{
    CLayout* layout = EditableLayoutOf(shears);
    auto* technology = devices::CurrentTechnologyAs<CShearsTechnology>(shears);
    if (!layout || !technology)
        return devices::kEditNotApplicable;
    const CLayoutSpeedSnapshot snapshot(shears);
    CShearsTechnologyParametersEx dialog(parent);
    const CLayout::SCouplingFlags flags = layout->GetSpeedCouplingFlags(&shears);
    dialog.SetPreviousSpeed(flags.fromPrevious ? shears.GetPreviousSpeed() : shears.GetNextSpeed());
    const bool cropping = technology->ShearsHeadSwitch || technology->ShearsTailSwitch;
    if (flags.lock) {
        shears.SetContiSwitch(0);
        shears.SetSpeedLock(1);
    } else if (flags.couple || !cropping) {
        shears.SetContiSwitch(1);
        shears.SetSpeedLock(0);
    }
    dialog.SetContiSwitch(shears.GetContiSwitch());
    dialog.SetSpeed(shears.GetDownstreamSpeed());
    dialog.SetElement(&shears);
    SShearsCropping& crop = dialog.m_cropping;
    crop.StockLength = shears.GetIncomingStockLength();
    crop.HeadSwitch = technology->ShearsHeadSwitch;
    crop.TailSwitch = technology->ShearsTailSwitch;
    crop.HeadCropping = technology->ShearsHeadCropping * 1000.0;
    crop.TailCropping = technology->ShearsTailCropping * 1000.0;
    crop.Area = shears.GetEntryArea();
    if (const CSteelDbRecord* steel = layout->GetSteelRecord())
        crop.Density = steel->Density;
    dialog.m_name = shears.GetName();

    const int result = dialog.DoModal();
    if (result == IDOK) {
        const bool on = technology->ShearsHeadSwitch || technology->ShearsTailSwitch;
        shears.SetContiSwitch(on && dialog.GetContiSwitch() != 0 ? 1 : 0);
        layout->SetSpeedFrom(&shears, dialog.GetSpeed());
        layout->RecalculateTechnology();
    } else {
        snapshot.Restore();
    }
    return result;
}
