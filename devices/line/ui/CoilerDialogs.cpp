#include "devices/line/ui/CoilerDialogs.h"

#include "devices/line/Coiler.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "dialogs/ZorTableEx.h"
#include "dialogs/ZorTimeHttTable.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "thermal/HtcGroup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kOuterNotGreater = 645;      // "Outer Diameter must be greater than inner one !"
constexpr unsigned kInvalidDensity = 685;       // "Invalid value of density ! "
constexpr unsigned kCoilTooSmall = 769;         // "Coil size doesn't match the final bar size!"
constexpr double kPi = devices::kSectionPi;

} // namespace

// Layout dialog ------------------------------------------------------------------------------------

CCoilerLayoutParameters::CCoilerLayoutParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout - COILER");
    QFormLayout* form = NewDialogForm(this);
    form->addRow("Inner diameter of drum [mm]", AddControl(IDC_INNER, new QLineEdit(this)));
    form->addRow("Outer diameter of drum [mm]", AddControl(IDC_OUTER, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CCoilerLayoutParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_INNER, m_inner);
    DDV_DeviceLength(dx, IDC_INNER, m_inner);
    plat::DDX_Text(dx, IDC_OUTER, m_outer);
    DDV_DeviceLength(dx, IDC_OUTER, m_outer);
}

void CCoilerLayoutParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!(m_outer > m_inner)) {
        plat::MessageBox(kOuterNotGreater);
        return;
    }
    EndDialog(IDOK);
}

int EditCoilerLayout(CCoiler& coiler, QWidget* parent)
{
    CCoilerLayoutParameters dialog(parent);
    dialog.m_inner = coiler.GetInnerDiameter() * 1000.0;
    dialog.m_outer = coiler.GetOuterDiameter() * 1000.0;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        coiler.SetInnerDiameter(dialog.m_inner * 0.001);
        coiler.SetOuterDiameter(dialog.m_outer * 0.001);
        coiler.SynchroniseLinkedDevices();
    }
    return result;
}

// Technology dialog --------------------------------------------------------------------------------

CCoilerTechnologyParametersEx::CCoilerTechnologyParametersEx(QWidget* parent) : CZorDeviceDialog(IDD, parent)
{
    setWindowTitle("TECHNOLOGY - Coiler");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* dimensions = AddControl(1655, new QGroupBox("Coil dimensions && density ", this));
    auto* form = new QFormLayout(dimensions);
    form->addRow("Inner diameter [mm]", AddControl(IDC_INNER, new QLineEdit(this)));
    form->addRow("Outer diameter [mm]", AddControl(IDC_OUTER, new QLineEdit(this)));
    form->addRow("Height [mm]", AddControl(IDC_HEIGHT, new QLineEdit(this)));
    form->addRow("Coil density [%]", AddControl(IDC_DENSITY, new QLineEdit(this)));
    form->addRow(AddControl(IDC_CALCULATE_DENSITY, new QPushButton("Calculate coil density", this)));
    form->addRow(AddControl(IDC_NO_LIMITS, new QCheckBox("dimensions of coil with no limits", this)));
    layout->addWidget(dimensions);

    auto* cooling = AddControl(1660, new QGroupBox("Cooling of the coil ", this));
    auto* coolingLayout = new QVBoxLayout(cooling);
    auto* until = new QHBoxLayout;
    until->addWidget(AddControl(IDC_UNTIL_TEMPERATURE, new QRadioButton("until temperature drops below", cooling)));
    until->addWidget(AddControl(IDC_FINISH_TEMPERATURE, new QLineEdit(cooling)));
    until->addWidget(new QLabel("[°C]", cooling));
    coolingLayout->addLayout(until);
    coolingLayout->addWidget(
        AddControl(IDC_SEQUENCE, new QRadioButton("for the sequence of heat transfer conditions", cooling)));
    m_table = AddControl(IDC_TABLE, new CZorTimeHttTable(cooling));
    m_table->SetControlId(IDC_TABLE);
    coolingLayout->addWidget(m_table);
    layout->addWidget(cooling, 1);
    AddOkCancelButtons();
    resize(460, 520);

    OnCommand(IDC_CALCULATE_DENSITY, [this] { OnCalculateDensity(); });
    OnCommand(IDC_NO_LIMITS, [this] { OnCalculateDensity(); });
    OnCommand(IDC_UNTIL_TEMPERATURE, [this] { OnModeChosen(); });
    OnCommand(IDC_SEQUENCE, [this] { OnModeChosen(); });
}

CCoilerTechnology* CCoilerTechnologyParametersEx::Technology() const
{
    return GetElement() ? devices::CurrentTechnologyAs<CCoilerTechnology>(*GetElement()) : nullptr;
}

void CCoilerTechnologyParametersEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceDialog::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_INNER, m_inner);
    plat::DDX_Text(dx, IDC_OUTER, m_outer);
    plat::DDX_Text(dx, IDC_HEIGHT, m_height);
    plat::DDX_Text(dx, IDC_DENSITY, m_density);
    plat::DDX_Check(dx, IDC_NO_LIMITS, m_noLimits);
    plat::DDX_Radio(dx, IDC_UNTIL_TEMPERATURE, m_mode);
    plat::DDX_Text(dx, IDC_FINISH_TEMPERATURE, m_finishTemperature);
}

bool CCoilerTechnologyParametersEx::PieceAndRing(double& volume, double& ring, double& density) const
{
    const auto* layout =
        GetElement() ? plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(*GetElement())) : nullptr;
    const CSlabDbRecord* slab = layout ? layout->GetSlabRecord() : nullptr;
    const CSteelDbRecord* steel = layout ? layout->GetSteelRecord() : nullptr;
    if (!slab || !steel)
        return false;
    const double ro = m_outer / 2.0 * 0.001;
    const double ri = m_inner / 2.0 * 0.001;
    ring = ro * ro - ri * ri;
    density = steel->Density;
    volume = slab->GetCrossSectionArea() * slab->Length;
    return ring > 0.0 && density > 0.0;
}

double CCoilerTechnologyParametersEx::ComputeHeight() const
{
    double volume = 0.0, ring = 0.0, density = 0.0;
    if (!PieceAndRing(volume, ring, density))
        return 0.0;
    return volume / (kPi * ring);
}

double CCoilerTechnologyParametersEx::ComputeDensity() const
{
    double volume = 0.0, ring = 0.0, density = 0.0;
    if (!(m_height > 0.0) || !PieceAndRing(volume, ring, density))
        return 0.0;
    return volume / (m_height * 0.001 * kPi * ring);
}

bool CCoilerTechnologyParametersEx::OnInitDialog()
{
    CZorDeviceDialog::OnInitDialog();
    TAnchors& anchors = Anchors();
    anchors.AddAnchor(this, 1655, 0x15);
    for (unsigned id : {unsigned(IDC_INNER), unsigned(IDC_OUTER), unsigned(IDC_HEIGHT), unsigned(IDC_DENSITY),
                        unsigned(IDC_CALCULATE_DENSITY), unsigned(IDC_NO_LIMITS), unsigned(IDC_UNTIL_TEMPERATURE),
                        unsigned(IDC_FINISH_TEMPERATURE), unsigned(IDC_SEQUENCE)})
        anchors.AddAnchor(this, id, 0x06);
    anchors.AddAnchor(this, 1660, 0x55);
    anchors.AddAnchor(this, IDC_TABLE, 0x55);
    anchors.AddAnchor(this, IDOK, 0x42);
    anchors.AddAnchor(this, IDCANCEL, 0x42);

    CCoilerTechnology* technology = Technology();
    if (technology && m_table->Initialize(&technology->TimeConditions, GetElement())) {
        m_noLimits = technology->CheckNoLimits;
        m_finishTemperature = technology->CoolingTempFinish;
        m_mode = technology->CoolingTimeCondition != 0 ? 1 : 0;
        m_inner = technology->CoilerInnerDiameter * 1000.0;
        m_outer = technology->CoilerOuterDiameter * 1000.0;
        m_height = technology->CoilHeight * 1000.0;
        double density = 0.0;
        if (m_noLimits) {
            density = technology->CoilerDensity;
        } else {
            if (!(m_height > 0.0))
                m_height = RoundToDecimals(ComputeHeight() * 1000.0, 1);
            density = ComputeDensity();
        }
        m_density = RoundToDecimals(density * 100.0, 1);
    }
    UpdateData(false);
    UpdateStates();
    return true;
}

void CCoilerTechnologyParametersEx::UpdateStates()
{
    EnableDlgItem(IDC_FINISH_TEMPERATURE, m_mode == 0);
    m_table->setEnabled(m_mode == 1);
    m_table->EnableEditing(m_mode == 1);
}

void CCoilerTechnologyParametersEx::OnCalculateDensity()
{
    if (!UpdateData(true))
        return;
    m_density = RoundToDecimals(ComputeDensity() * 100.0, 1);
    UpdateData(false);
    UpdateStates();
}

void CCoilerTechnologyParametersEx::OnModeChosen()
{
    if (!UpdateData(true))
        return;
    CCoilerTechnology* technology = Technology();
    if (m_mode == 1 && technology)
        StartIntervalList(technology->TimeConditions, *GetElement(), *m_table);
    UpdateData(false);
    UpdateStates();
}

void CCoilerTechnologyParametersEx::OnOK()
{
    if (!UpdateData(true))
        return;
    CCoilerTechnology* technology = Technology();
    if (!technology)
        return;
    if (!m_noLimits) {
        m_density = RoundToDecimals(ComputeDensity() * 100.0, 1);
        UpdateData(false);
        if (m_density > 100.0) {
            plat::MessageBox(kCoilTooSmall);
            UpdateStates();
            return;
        }
    } else if (!(m_density > 0.0)) {
        plat::MessageBox(kInvalidDensity);
        return;
    }
    technology->CoilerOuterDiameter = m_outer * 0.001;
    technology->CoilHeight = m_height * 0.001;
    technology->CoilerInnerDiameter = m_inner * 0.001;
    technology->CoolingTempFinish = m_finishTemperature;
    technology->CoolingTimeCondition = m_mode == 1 ? 1 : 0;
    technology->CheckNoLimits = m_noLimits;
    technology->CoilerDensity = m_density * 0.01;
    CZorDeviceDialog::OnOK();
}

int EditCoilerTechnology(CCoiler& coiler, QWidget* parent)
{
    if (!devices::FindLayoutRoot(coiler) || devices::IsInactive(coiler))
        return devices::kEditNotApplicable;
    const auto copy = CloneElement(coiler);
    CCoilerTechnologyParametersEx dialog(parent);
    dialog.SetElement(&coiler);
    const int result = dialog.DoModal();
    if (result == IDOK)
        coiler.SynchroniseLinkedDevices();
    else
        static_cast<CLayoutElement&>(coiler) = *copy; // a deep copy back (CopyFrom)
    return result;
}
