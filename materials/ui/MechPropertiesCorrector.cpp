#include "materials/ui/MechPropertiesCorrector.h"

#include "materials/MechCorrections.h"
#include "model/base/Helpers.h"
#include "platform/core/LimitText.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/UpDown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// The arrows step by a tenth within 0..100; their position counts tenths.
constexpr int kSpinMax = 1000;
constexpr double kTenths = 10.0;
constexpr double kStep = 0.1;
constexpr double kLargest = kSpinMax / kTenths;
constexpr unsigned IDS_GREATER_THAN = 534;

const char* const kLabels[] = {
    "Ferrite HV",   "Pearlite HV", "Bainite HV",     "Martensite HV",           "Ferrite [%]",
    "Pearlite [%]", "Bainite [%]", "Martensite [%]", "Yield stress Ceq < 0.10", "Yield stress Ceq > 0.16"};

} // namespace

int CorrectionSpinPosition(double value)
{
    // Held within the arrows' range before it becomes an integer: a typed 1e10 is no integer
    // position, nor is NaN.
    const double tenths = std::trunc(value * kTenths);
    if (!(tenths > 0))
        return 0;
    return tenths < kSpinMax ? static_cast<int>(tenths) : kSpinMax;
}

double StepCorrectionValue(double value, int steps)
{
    // A value outside 0..100 (typed) is held within it first, as the arrows hold their position.
    const double from = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, kLargest);
    const double stepped = std::clamp(from + steps * kStep, 0.0, kLargest);
    // 0.83 + 0.1 is 0.9299999999999999 in binary: the box shows 15 digits, and holds what it shows.
    return RoundToSignificantDigits(stepped, 15);
}

double StepCorrectionBox(plat::DialogBase& dialog, unsigned editId, double held, plat::UpDownNotify& notify)
{
    // A click on the arrows takes the focus from the box, and the box's own check reads it then; the
    // wheel over the arrows leaves the focus in the box, its text not read yet. Either way the step
    // goes from what the box shows, from the value held where it shows no number.
    double from = held;
    plat::ParseDialogDouble(dialog.GetDlgItemText(editId), plat::DisplayLocale(), from);
    const double value = StepCorrectionValue(from, notify.delta);
    dialog.SetDlgItemText(editId, plat::FormatDialogDouble(value, plat::DisplayLocale()));
    notify.delta = CorrectionSpinPosition(value) - notify.pos;
    return value;
}

int CheckCorrectionValues(const std::array<double, CDlgMechanicalPropertiesCorrector::kValueCount>& values,
                          bool useCorrections, bool useShares)
{
    using Dlg = CDlgMechanicalPropertiesCorrector;
    // A share lies in 0..100 %, a factor above 0: other values make no sense to the model.
    if (useShares) {
        for (int share : {Dlg::Ferrite, Dlg::Pearlite, Dlg::Bainite, Dlg::Martensite}) {
            if (values[share] < 0 || values[share] > 100) {
                plat::MessageBox(plat::FormatString(61743, {"0", "100"}), MB_OK | MB_ICONEXCLAMATION);
                return share;
            }
        }
        if (!Dlg::SharesSumToHundred(values[Dlg::Ferrite], values[Dlg::Pearlite], values[Dlg::Bainite],
                                     values[Dlg::Martensite])) {
            plat::MessageBox(Dlg::IDS_SHARES_SUM, MB_OK | MB_ICONEXCLAMATION);
            return Dlg::kValueCount;
        }
    }
    if (useCorrections) {
        for (int factor : {Dlg::HvFe, Dlg::HvPe, Dlg::HvBa, Dlg::HvMa, Dlg::RELowC, Dlg::REHighC}) {
            if (values[factor] <= 0) {
                plat::MessageBox(plat::FormatGreaterThanMessage(IDS_GREATER_THAN, 0.0),
                                 MB_OK | MB_ICONEXCLAMATION);
                return factor;
            }
        }
    }
    return -1;
}

CDlgMechanicalPropertiesCorrector::CDlgMechanicalPropertiesCorrector(QWidget* parent)
    : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mechanical properties and structure shares corrections ");
    auto* layout = new QGridLayout(this);
    auto* corrections = new QCheckBox("use modified HV Hardness or Yield stress", this);
    auto* shares = new QCheckBox("use predefined structure shares", this);
    layout->addWidget(AddControl(IDC_USE_CORRECTIONS, corrections), 0, 0, 1, 3);
    for (int i = 0; i < kValueCount; ++i) {
        const auto value = static_cast<Value>(i);
        const int row = 1 + i + (IsShare(value) || i > Martensite ? 1 : 0);
        layout->addWidget(new QLabel(kLabels[i], this), row, 0);
        auto* edit = new QLineEdit(this);
        layout->addWidget(AddControl(kEditIds[i], edit), row, 1);
        auto* spin = new plat::UpDown(this);
        spin->SetControlId(kSpinIds[i]);
        spin->SetDeltaHandler(
            [this, value](plat::UpDownNotify& notify) { return OnDeltaPos(value, notify); });
        layout->addWidget(AddControl(kSpinIds[i], spin), row, 2);
        connect(edit, &QLineEdit::editingFinished, this, [this, value] { OnEditDone(value); });
        OnUpdateCommandUI(kEditIds[i], [this, value](plat::CmdUI& ui) {
            ui.Enable(IsShare(value) ? m_useShares : m_useCorrections);
        });
        // The yield-stress arrows respond in every case; the others follow their switch.
        if (value != RELowC && value != REHighC)
            OnUpdateCommandUI(kSpinIds[i], [this, value](plat::CmdUI& ui) {
                ui.Enable(IsShare(value) ? m_useShares : m_useCorrections);
            });
    }
    layout->addWidget(AddControl(IDC_USE_SHARES, shares), 5, 0, 1, 3);
    layout->addWidget(new QLabel("Description", this), 12, 0, 1, 3);
    layout->addWidget(AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this)), 13, 0, 1, 3);
    for (unsigned id : {IDC_USE_CORRECTIONS, IDC_USE_SHARES})
        OnCommand(id, [this] {
            UpdateData(true);
            UpdateDialogControls(*this, false);
        });
    AddOkCancelButtons();
}

plat::UpDown* CDlgMechanicalPropertiesCorrector::Spin(Value value) const
{
    return ControlAs<plat::UpDown>(kSpinIds[value]);
}

void CDlgMechanicalPropertiesCorrector::SetupSpin(Value value, double number)
{
    m_values[value] = number;
    Spin(value)->SetRange(0, kSpinMax);
    Spin(value)->SetPos(CorrectionSpinPosition(number));
}

bool CDlgMechanicalPropertiesCorrector::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    if (m_record) {
        const SMetCorrectionValues& v = m_record->GetValues();
        SetupSpin(HvFe, v.HvFeCorr);
        SetupSpin(HvPe, v.HvPeCorr);
        SetupSpin(HvBa, v.HvBaCorr);
        SetupSpin(HvMa, v.HvMaCorr);
        SetupSpin(Ferrite, v.Ferrite * 100);
        SetupSpin(Pearlite, v.Pearlite * 100);
        SetupSpin(Bainite, v.Bainite * 100);
        SetupSpin(Martensite, v.Martensite * 100);
        SetupSpin(RELowC, v.RELowC_Corr);
        SetupSpin(REHighC, v.REHighC_Corr);
        m_useCorrections = m_record->GetUseMechanicalCorrections();
        m_useShares = m_record->GetUserDefinedStructureShares();
        m_description = m_record->Description;
    } else {
        for (int i = 0; i < kValueCount; ++i)
            SetupSpin(static_cast<Value>(i), 0);
    }
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return true;
}

void CDlgMechanicalPropertiesCorrector::DoDataExchange(plat::DataExchange& dx)
{
    CZorDialogBase::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_USE_CORRECTIONS, m_useCorrections);
    plat::DDX_Check(dx, IDC_USE_SHARES, m_useShares);
    for (int i = 0; i < kValueCount; ++i)
        plat::DDX_Text(dx, kEditIds[i], m_values[i]);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

bool CDlgMechanicalPropertiesCorrector::OnDeltaPos(Value value, plat::UpDownNotify& notify)
{
    // Text typed into another box stays as typed until the box is left or OK read.
    m_values[value] = StepCorrectionBox(*this, kEditIds[value], m_values[value], notify);
    UpdateDialogControls(*this, false);
    return true;
}

void CDlgMechanicalPropertiesCorrector::OnEditDone(Value value)
{
    if (!UpdateData(true))
        return;
    Spin(value)->SetPos(CorrectionSpinPosition(m_values[value]));
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

bool CDlgMechanicalPropertiesCorrector::SharesSumToHundred(double ferrite, double pearlite, double bainite,
                                                           double martensite)
{
    // Typed shares such as 95.8 + 2.8 + 0.8 + 0.6 miss 100 by a rounding step: the record's own
    // tolerance decides, as it does when the model takes the shares.
    const double sum = ferrite + bainite + pearlite + martensite;
    return std::fabs(sum / 100.0 - 1.0) <= CMetCorrections::kShareSumTolerance;
}

void CDlgMechanicalPropertiesCorrector::OnOK()
{
    if (!UpdateData(true))
        return;
    const int wrong = CheckCorrectionValues(m_values, m_useCorrections, m_useShares);
    if (wrong >= 0) {
        if (wrong < kValueCount)
            Control(kEditIds[wrong])->setFocus();
        return;
    }
    if (!m_record)
        return;
    m_record->SetUseMechanicalCorrections(m_useCorrections);
    m_record->SetUserDefinedStructureShares(m_useShares);
    m_record->Description = m_description;
    SMetCorrectionValues v = m_record->GetValues();
    v.HvFeCorr = m_values[HvFe];
    v.HvPeCorr = m_values[HvPe];
    v.HvBaCorr = m_values[HvBa];
    v.HvMaCorr = m_values[HvMa];
    v.RELowC_Corr = m_values[RELowC];
    v.REHighC_Corr = m_values[REHighC];
    v.Ferrite = m_values[Ferrite] * 0.01;
    v.Pearlite = m_values[Pearlite] * 0.01;
    v.Bainite = m_values[Bainite] * 0.01;
    v.Martensite = m_values[Martensite] * 0.01;
    m_record->SetValues(v);
    EndDialog(IDOK);
}

int RunMechanicalPropertiesCorrector(CMetCorrections& record, QWidget* parent)
{
    CDlgMechanicalPropertiesCorrector dialog(parent);
    dialog.SetRecord(&record);
    return dialog.DoModal();
}
