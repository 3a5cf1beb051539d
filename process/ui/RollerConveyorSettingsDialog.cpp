#include "process/ui/RollerConveyorSettingsDialog.h"

#include "model/base/FileStamp.h"
#include "platform/files/FileError.h"
#include "platform/core/LimitText.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Document.h"
#include "settings/HtcRollerConveyorSettings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr unsigned IDS_SAVE_FAILED = 190;
constexpr unsigned IDS_GREATER_THAN = 534;      // "Enter number greater than %s !"
constexpr unsigned IDS_GREATER_OR_EQUAL = 691;  // "Enter number greater or equal %s !"
constexpr unsigned IDS_UNREAD_FILE = 62602;     // the file that could not be read is not saved over
constexpr unsigned IDS_FILE_READ_AGAIN = 62603; // that file reads now: shown, not saved over
constexpr unsigned IDS_OPENED_COVERS = 1165;
constexpr unsigned IDS_CLOSED_COVERS = 1167;

using Dlg = CDlgRollerConveyorSettings;

struct SRow {
    unsigned id;
    const char* label;
    // Only a radiation factor may be 0: it switches the radiation part off. A zero convection
    // factor or packing coefficient leaves the model without a usable heat-transfer table.
    bool zeroAllowed;
};

// In the order of Dlg::Values; the first seven are the opened covers'.
constexpr int kOpenedCount = 7;
constexpr SRow kRows[Dlg::kValueCount] = {
    {Dlg::IDC_OPENED_NATURAL_CONVECTION, "Natural convection", false},
    {Dlg::IDC_OPENED_FORCE_CONVECTION, "Forced convection", false},
    {Dlg::IDC_OPENED_RADIATION, "Radiation", true},
    {Dlg::IDC_OPENED_KB, "Kb (edge of the rings)", false},
    {Dlg::IDC_OPENED_KC, "Kc (centre of the rings)", false},
    {Dlg::IDC_OPENED_KPAC, "KpAC (fans off) [%]", false},
    {Dlg::IDC_OPENED_KPFC, "KpFC (fans on) [%]", false},
    {Dlg::IDC_CLOSED_NATURAL_CONVECTION, "Natural convection", false},
    {Dlg::IDC_CLOSED_RADIATION, "Radiation", true},
    {Dlg::IDC_CLOSED_KB, "Kb (edge of the rings)", false},
    {Dlg::IDC_CLOSED_KC, "Kc (centre of the rings)", false},
    {Dlg::IDC_CLOSED_KPSC, "KpSC [%]", false},
};

Dlg::Values ValuesOf(const CHtcRollerConveyorSettings& settings)
{
    const CHtcRollerConveyorOpenedCoversCorrection& o = settings.GetOpenedCoversCorrection();
    const CHtcRollerConveyorClosedCoversCorrection& c = settings.GetClosedCoversCorrection();
    return {o.GetNaturalConvection(),
            o.GetForceConvection(),
            o.GetRadiation(),
            o.GetKb(),
            o.GetKc(),
            o.GetKpAC(),
            o.GetKpFC(),
            c.GetNaturalConvection(),
            c.GetRadiation(),
            c.GetKb(),
            c.GetKc(),
            c.GetKpSC()};
}

void StoreValues(const Dlg::Values& v, CHtcRollerConveyorSettings& settings)
{
    CHtcRollerConveyorOpenedCoversCorrection& o = settings.GetOpenedCoversCorrection();
    o.SetNaturalConvection(v[0]);
    o.SetForceConvection(v[1]);
    o.SetRadiation(v[2]);
    o.SetKb(v[3]);
    o.SetKc(v[4]);
    o.SetKpAC(v[5]);
    o.SetKpFC(v[6]);
    CHtcRollerConveyorClosedCoversCorrection& c = settings.GetClosedCoversCorrection();
    c.SetNaturalConvection(v[7]);
    c.SetRadiation(v[8]);
    c.SetKb(v[9]);
    c.SetKc(v[10]);
    c.SetKpSC(v[11]);
}

// While saving, a negative value shows message 691 with 0 and fails the exchange on the control.
void DDV_NotNegative(plat::DataExchange& dx, unsigned id, double value)
{
    if (!dx.SaveAndValidate() || value >= 0.0)
        return;
    dx.PrepareEditCtrl(id);
    plat::MessageBox(plat::FormatGreaterThanMessage(IDS_GREATER_OR_EQUAL, 0.0), MB_OK | MB_ICONEXCLAMATION);
    dx.Fail();
}

QGroupBox* NewGroup(Dlg& dialog, unsigned titleId, int first, int last)
{
    auto* group = new QGroupBox(QString::fromStdString(plat::LoadString(titleId)), &dialog);
    auto* form = new QFormLayout(group);
    for (int i = first; i < last; ++i)
        form->addRow(kRows[i].label, dialog.AddControl(kRows[i].id, new QLineEdit(group)));
    return group;
}

} // namespace

CDlgRollerConveyorSettings::CDlgRollerConveyorSettings(CHtcRollerConveyorSettings& settings, std::string path,
                                                       QWidget* parent)
    : CZorDialogBase(IDD, parent), m_settings(settings), m_path(std::move(path))
{
    setWindowTitle("Roller conveyor settings");
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(NewGroup(*this, IDS_OPENED_COVERS, 0, kOpenedCount), 0, Qt::AlignTop);
    groups->addWidget(NewGroup(*this, IDS_CLOSED_COVERS, kOpenedCount, kValueCount), 0, Qt::AlignTop);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddControl(IDC_DEFAULTS, new QPushButton("Defaults", this)));
    buttons->addStretch();
    layout->addLayout(buttons);
    AddOkCancelButtons(buttons);
    OnCommand(IDC_DEFAULTS, [this] { OnDefaults(); });
}

bool CDlgRollerConveyorSettings::OnInitDialog()
{
    m_values = ValuesOf(m_settings);
    return CZorDialogBase::OnInitDialog();
}

void CDlgRollerConveyorSettings::DoDataExchange(plat::DataExchange& dx)
{
    CZorDialogBase::DoDataExchange(dx);
    for (int i = 0; i < kValueCount; ++i) {
        const SRow& row = kRows[i];
        plat::DDX_Text(dx, row.id, m_values[i]);
        if (row.zeroAllowed)
            DDV_NotNegative(dx, row.id, m_values[i]);
        else
            DDV_GreaterThan(dx, row.id, m_values[i], 0.0, IDS_GREATER_THAN);
    }
}

void CDlgRollerConveyorSettings::OnOK()
{
    if (!UpdateData(true))
        return;
    // The settings in force replaced a file that could not be read: writing them would lose it.
    // Once the user has removed it, it is saved; once mended, its values are what the user wants:
    // they take the place of the edited ones, for a second OK to keep.
    LoadFailures::Recheck found = LoadFailures::Recheck::NoFailure;
    {
        // The file is read in "English"; the dialog goes on in the user's convention.
        CLocaleGuard userNumbers("English", "");
        found = m_settings.RecheckLoadFailure(m_path);
    }
    const auto showMended = [this] {
        m_values = ValuesOf(m_settings);
        UpdateData(false);
    };
    if (!MaySaveOver(found, m_path, LoadFailureMessages::Of(IDS_UNREAD_FILE, IDS_FILE_READ_AGAIN, m_path),
                     showMended))
        return;
    // Written by someone else since it was read or saved here: the user decides, and No keeps the
    // edited values here, unsaved.
    CHtcRollerConveyorSettings edited(m_settings);
    StoreValues(m_values, edited);
    SaveTexts texts;
    texts.failed = plat::LoadString(IDS_SAVE_FAILED) + "\n" + m_path;
    texts.valuesStay = true;
    FileAct saved = FileAct::Refused;
    {
        // The file is written in "English"; the dialog goes on in the user's convention.
        CLocaleGuard userNumbers("English", "");
        saved = edited.Save(m_path, texts);
    }
    if (saved != FileAct::Done)
        return;
    m_settings.Copy(edited);
    EndDialog(IDOK);
}

void CDlgRollerConveyorSettings::OnDefaults()
{
    m_values = ValuesOf(CHtcRollerConveyorSettings());
    UpdateData(false);
}

int RunRollerConveyorSettingsDialog(CHtcRollerConveyorSettings& settings, const std::string& path,
                                    QWidget* parent)
{
    CLocaleGuard userNumbers("", "English");
    CDlgRollerConveyorSettings dialog(settings, path, parent);
    return dialog.DoModal();
}
