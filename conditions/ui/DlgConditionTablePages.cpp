#include "conditions/ui/DlgConditionTablePages.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ConditionSpace;

namespace {

constexpr unsigned kNotIncreasing = 2834;
constexpr unsigned kTableBadlyFilled = 2825;
constexpr unsigned kTemperatureDependence = 2727;
constexpr unsigned kTimeDependence = 2728;

} // namespace

CDlgPtcSecond::CDlgPtcSecond(unsigned templateId, QWidget* parent) : CDlgPtcSecond(templateId, "Surface stress ", parent)
{
}

CDlgPtcSecond::CDlgPtcSecond(unsigned templateId, const char* groupTitle, QWidget* parent)
    : CDlgTabGraf(templateId, parent)
{
    auto* group = AddControl(IDC_GROUP, new QGroupBox(QString::fromUtf8(groupTitle), this));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Control(IDC_TABLE));
    m_layout->addWidget(group, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_layout->addLayout(buttons, 2, 0, 1, 2);
    AddOkCancelButtons(buttons);
}

bool CDlgPtcSecond::OnInitDialog()
{
    return CDlgTabGraf::OnInitDialog();
}

void CDlgPtcSecond::OnOK()
{
    if (!IsStrictlyIncreasingX(Points())) {
        plat::MessageBox(kNotIncreasing, MB_OK);
        return;
    }
    if (!HasNonZeroY(Points())) {
        plat::MessageBox(kTableBadlyFilled, MB_OK);
        return;
    }
    CDlgTabGraf::OnOK();
}

CDlgMtnSecond::CDlgMtnSecond(unsigned templateId, QWidget* parent) : CDlgPtcSecond(templateId, "Velocity ", parent) {}

CDlgCtcSecond::CDlgCtcSecond(QWidget* parent) : CDlgPtcSecond(IDD, "Friction factor ", parent)
{
    auto* radios = new QHBoxLayout;
    radios->addWidget(AddControl(IDC_TEMPERATURE, new QRadioButton(this)));
    radios->addWidget(AddControl(IDC_TIME, new QRadioButton(this)));
    radios->addStretch();
    m_layout->addLayout(radios, 1, 0, 1, 2);
    OnCommand(IDC_TEMPERATURE, [this] { OnTemperatureDependence(); });
    OnCommand(IDC_TIME, [this] { OnTimeDependence(); });
}

bool CDlgCtcSecond::OnInitDialog()
{
    ControlAs<QRadioButton>(IDC_TEMPERATURE)->setText(QString::fromStdString(plat::LoadString(kTemperatureDependence)));
    ControlAs<QRadioButton>(IDC_TIME)->setText(QString::fromStdString(plat::LoadString(kTimeDependence)));
    RadioIndex = DependencyCode == DEPENDENCY_TABLE_5 ? 1 : 0;
    const bool result = CDlgPtcSecond::OnInitDialog();
    if (auto* group = ControlAs<QGroupBox>(IDC_GROUP))
        group->setTitle(QString::fromStdString(CurveName));
    if (RadioIndex == 1)
        UseTimeTable();
    else
        UseTemperatureTable();
    return result;
}

void CDlgCtcSecond::DoDataExchange(plat::DataExchange& dx)
{
    CDlgPtcSecond::DoDataExchange(dx);
    // The buttons stand in id order, temperature first.
    int checked = IsDlgButtonChecked(IDC_TIME) ? 1 : IsDlgButtonChecked(IDC_TEMPERATURE) ? 0 : -1;
    if (dx.SaveAndValidate()) {
        if (checked >= 0)
            RadioIndex = checked;
    } else {
        CheckDlgButton(IDC_TEMPERATURE, RadioIndex == 0 ? 1 : 0);
        CheckDlgButton(IDC_TIME, RadioIndex == 1 ? 1 : 0);
    }
}

void CDlgCtcSecond::OnTemperatureDependence()
{
    RadioIndex = 0;
    CheckDlgButton(IDC_TEMPERATURE, 1);
    CheckDlgButton(IDC_TIME, 0);
    UseTemperatureTable();
}

void CDlgCtcSecond::OnTimeDependence()
{
    RadioIndex = 1;
    CheckDlgButton(IDC_TEMPERATURE, 0);
    CheckDlgButton(IDC_TIME, 1);
    UseTimeTable();
}
