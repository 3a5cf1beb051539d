#include "thermal/ui/DialogHTTStelmor.h"

#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "thermal/HtcItem.h"
#include "thermal/ui/DialogHTTTables.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kEmissivityRangeMessage = 1220;
constexpr unsigned kAirSpeedMessage = 1218;

} // namespace

CDialogHTTStelmorBase::CDialogHTTStelmorBase(unsigned templateId, QWidget* parent)
    : CZorDialogBase(templateId, parent)
{
}

QFormLayout* CDialogHTTStelmorBase::BeginLayout(const char* caption)
{
    setWindowTitle(caption);
    m_layout = new QVBoxLayout(this);
    m_box = new QGroupBox("Physical parameters ", this);
    m_layout->addWidget(m_box);
    return new QFormLayout(m_box);
}

void CDialogHTTStelmorBase::EndLayout()
{
    auto* descriptionForm = new QFormLayout;
    descriptionForm->addRow("Description", AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this)));
    m_layout->addLayout(descriptionForm);
    AddOkCancelButtons();
    OnCommand(IDC_USE_TABLE, [this] {
        UpdateData(true);
        ApplyEnabling();
    });
}

void CDialogHTTStelmorBase::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_AIR_TEMPERATURE, m_airTemperature);
    plat::DDX_Text(dx, IDC_EMISSIVITY, m_emissivity);
    plat::DDX_Check(dx, IDC_USE_TABLE, m_useTable);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

void CDialogHTTStelmorBase::LoadCommon(const CHtcGroupStelmorBaseItem& item)
{
    m_airTemperature = item.AirTemperature;
    m_emissivity = item.Emissivity;
    m_description = item.GetDescription();
}

void CDialogHTTStelmorBase::StoreCommon(CHtcGroupStelmorBaseItem& item) const
{
    item.AirTemperature = m_airTemperature;
    item.Emissivity = m_emissivity;
    item.SetDescription(m_description);
}

QWidget* CDialogHTTStelmorBase::AddNumberRow(QFormLayout* form, unsigned id, const char* label)
{
    auto* edit = AddControl(id, new QLineEdit(this));
    form->addRow(label, edit);
    return edit;
}

bool CDialogHTTStelmorBase::CheckEmissivity() const
{
    if (m_emissivity >= 0.0 && m_emissivity <= 1.0)
        return true;
    plat::MessageBox(plat::Printf(plat::LoadString(kEmissivityRangeMessage), 0.0, 1.0), MB_OK);
    return false;
}

// ------------------------------------------------------------------------------------------------

CDialogHTTStelmorClosedCover::CDialogHTTStelmorClosedCover(QWidget* parent)
    : CDialogHTTStelmorBase(IDD, parent)
{
    SetDialogUnitSize(188, 159);
    QFormLayout* form = BeginLayout("Heat Transfer Parameters - closed covers");
    AddNumberRow(form, IDC_AIR_TEMPERATURE, "Air temperature [°C]");
    form->addRow(AddControl(IDC_USE_TABLE, new QCheckBox("according to surface temperature", m_box)));
    form->addRow(AddControl(IDC_AIR_TEMPERATURE_TABLE, new QPushButton("Air temperature definition", m_box)));
    AddNumberRow(form, IDC_EMISSIVITY, "Emissivity [-]");
    EndLayout();
    OnCommand(IDC_AIR_TEMPERATURE_TABLE, [this] {
        if (auto* item = dynamic_cast<CHtcGroupStelmorClosedCoverItem*>(m_item))
            EditStelmorAirSurfaceTemperTable(item, this);
    });
}

bool CDialogHTTStelmorClosedCover::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    if (auto* item = dynamic_cast<CHtcGroupStelmorClosedCoverItem*>(m_item)) {
        LoadCommon(*item);
        m_useTable = item->UseAirTable;
    }
    UpdateData(false);
    ApplyEnabling();
    return true;
}

void CDialogHTTStelmorClosedCover::ApplyEnabling()
{
    EnableDlgItem(IDC_AIR_TEMPERATURE_TABLE, m_useTable != 0);
    EnableDlgItem(IDC_AIR_TEMPERATURE, m_useTable == 0);
}

void CDialogHTTStelmorClosedCover::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* item = dynamic_cast<CHtcGroupStelmorClosedCoverItem*>(m_item);
    if (!item || !CheckEmissivity())
        return;
    StoreCommon(*item);
    item->UseAirTable = m_useTable;
    EndDialog(IDOK);
}

// ------------------------------------------------------------------------------------------------

CDialogHTTStelmorOpenCover::CDialogHTTStelmorOpenCover(QWidget* parent) : CDialogHTTStelmorBase(IDD, parent)
{
    SetDialogUnitSize(188, 177);
    QFormLayout* form = BeginLayout("Heat Transfer Parameters - opened covers");
    AddNumberRow(form, IDC_AIR_TEMPERATURE, "Air temperature [°C]");
    AddNumberRow(form, IDC_EMISSIVITY, "Emissivity [-]");
    AddNumberRow(form, IDC_AIR_SPEED, "Air speed for fan's maximum intensity [m/s]");
    form->addRow(AddControl(IDC_USE_TABLE, new QCheckBox("according to fan intensity", m_box)));
    form->addRow(AddControl(IDC_AIR_SPEED_TABLE, new QPushButton("Air speed definition", m_box)));
    EndLayout();
    OnCommand(IDC_AIR_SPEED_TABLE, [this] {
        if (auto* item = dynamic_cast<CHtcGroupStelmorOpenCoverItem*>(m_item))
            EditStelmorAirSpeedTable(item, this);
    });
}

bool CDialogHTTStelmorOpenCover::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    if (auto* item = dynamic_cast<CHtcGroupStelmorOpenCoverItem*>(m_item)) {
        LoadCommon(*item);
        m_useTable = item->UseTable;
        m_airSpeed = item->AirSpeed;
    }
    UpdateData(false);
    ApplyEnabling();
    return true;
}

void CDialogHTTStelmorOpenCover::DoDataExchange(plat::DataExchange& dx)
{
    CDialogHTTStelmorBase::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_AIR_SPEED, m_airSpeed);
}

void CDialogHTTStelmorOpenCover::ApplyEnabling()
{
    EnableDlgItem(IDC_AIR_SPEED, m_useTable == 0);
    EnableDlgItem(IDC_AIR_SPEED_TABLE, true);
}

void CDialogHTTStelmorOpenCover::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* item = dynamic_cast<CHtcGroupStelmorOpenCoverItem*>(m_item);
    if (!item || !CheckEmissivity())
        return;
    if (m_useTable == 0 && m_airSpeed < 0.0) {
        plat::MessageBox(kAirSpeedMessage, MB_OK);
        return;
    }
    StoreCommon(*item);
    item->AirSpeed = m_airSpeed;
    item->UseTable = m_useTable;
    EndDialog(IDOK);
}
