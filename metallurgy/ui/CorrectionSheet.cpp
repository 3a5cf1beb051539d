#include "metallurgy/ui/CorrectionSheet.h"

#include "materials/Databases.h"
#include "materials/IraRecord.h"
#include "materials/MechCorrections.h"
#include "materials/SteelRecord.h"
#include "materials/ui/DbDialogs.h"
#include "metallurgy/ui/DiagramEditPage.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/UpDown.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_NOT_LOADED = 1240;
constexpr unsigned IDS_NO_CORRECTIONS = 1241;
constexpr unsigned IDS_INVALID_DIAGRAM = 745;
constexpr int kSpinMax = 1000;
using Dlg = CDlgMechanicalPropertiesCorrector;

const char* const kLabels[] = {"Ferrite",        "Pearlite",      "Bainite",     "Martensite",
                               "Ferrite [%]",    "Pearlite [%]",  "Bainite [%]", "Martensite [%]",
                               "for Ceq < 0.10", "for Ceq > 0.16"};

bool IsShare(int value)
{
    return value >= Dlg::Ferrite && value <= Dlg::Martensite;
}

} // namespace

// CAdaptationAndCorrectionSheet -------------------------------------------------------------------

CAdaptationAndCorrectionSheet::CAdaptationAndCorrectionSheet(QWidget* parent, int initialPage)
    : CZorTabSheet(IDD, "", parent, initialPage)
{
    setWindowTitle("Corrections of the metallurgical model");
    auto* group = new QGroupBox("Active metallurgical corrections", this);
    auto* lines = new QGridLayout(group);
    lines->addWidget(new QLabel("HCT Diagram and microstructure of austenite: ", group), 0, 0);
    lines->addWidget(AddControl(IDC_DIAGRAM_TEXT, new QLabel("Text", group)), 0, 1);
    lines->addWidget(new QLabel("Structure shares and mechanical properties:", group), 1, 0);
    lines->addWidget(AddControl(IDC_PROPERTIES_TEXT, new QLabel("Text", group)), 1, 1);
    lines->setColumnStretch(1, 1);
    AddBelowPages(group);
    SetButtonCaptions("Continue >>", "Cancel calculations");
    SetDialogUnitSize(537, 337);
}

void CAdaptationAndCorrectionSheet::SetDiagramCorrectionsText(const std::string& text)
{
    m_diagramText = text;
    if (Control(IDC_DIAGRAM_TEXT))
        SetDlgItemText(IDC_DIAGRAM_TEXT, text);
}

void CAdaptationAndCorrectionSheet::SetPropertyCorrectionsText(const std::string& text)
{
    m_propertiesText = text;
    if (Control(IDC_PROPERTIES_TEXT))
        SetDlgItemText(IDC_PROPERTIES_TEXT, text);
}

bool CAdaptationAndCorrectionSheet::OnInitDialog()
{
    CZorTabSheet::OnInitDialog();
    SetDlgItemText(IDC_DIAGRAM_TEXT, m_diagramText);
    SetDlgItemText(IDC_PROPERTIES_TEXT, m_propertiesText);
    return true;
}

void CAdaptationAndCorrectionSheet::OnOK()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* diagram = dynamic_cast<CDlgEdit*>(GetPage(i));
        if (!diagram)
            continue;
        const int answer = diagram->IsDiagramInvalid();
        if (answer == CDlgEdit::kDiagramInvalid)
            plat::MessageBox(IDS_INVALID_DIAGRAM, MB_OK | MB_ICONEXCLAMATION);
        if (answer != CDlgEdit::kDiagramValid)
            return;
    }
    CZorTabSheet::OnOK();
}

// CMechanicalPropertiesCorrector ------------------------------------------------------------------

CMechanicalPropertiesCorrector::CMechanicalPropertiesCorrector(unsigned templateId, QWidget* parent)
    : CZorTabPage(templateId)
{
    if (parent)
        setParent(parent);
    SetPageTitle(plat::LoadString(IDS_CAPTION));
    auto* layout = new QGridLayout(this);
    auto* hardness = new QGroupBox("HV Hardness corrections ", this);
    auto* yield = new QGroupBox("Yield stress corrections ", this);
    auto* shares = new QGroupBox("Structure shares ", this);
    auto* hardnessLayout = new QGridLayout(hardness);
    auto* yieldLayout = new QGridLayout(yield);
    auto* sharesLayout = new QGridLayout(shares);
    for (int i = 0; i < Dlg::kValueCount; ++i) {
        QGroupBox* box = IsShare(i) ? shares : i >= Dlg::RELowC ? yield : hardness;
        QGridLayout* grid = IsShare(i) ? sharesLayout : i >= Dlg::RELowC ? yieldLayout : hardnessLayout;
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(kLabels[i], box), row, 0);
        auto* edit = new CNotifiableEdit(box);
        grid->addWidget(AddControl(kEditIds[i], edit), row, 1);
        auto* spin = new plat::UpDown(box);
        spin->SetControlId(kSpinIds[i]);
        // The arrows step the number in the box as the corrections database's dialog does.
        spin->SetDeltaHandler([this, i](plat::UpDownNotify& notify) {
            m_values[i] = StepCorrectionBox(*this, kEditIds[i], m_values[i], notify);
            if (!IsShare(i))
                SetSheetText(IDS_NOT_LOADED);
            return true;
        });
        grid->addWidget(AddControl(kSpinIds[i], spin), row, 2);
    }
    layout->addWidget(
        AddControl(IDC_USE_CORRECTIONS, new QCheckBox("use modified HV Hardness or Yield stress", this)), 0,
        0);
    layout->addWidget(hardness, 1, 0);
    layout->addWidget(yield, 2, 0);
    layout->addWidget(AddControl(IDC_USE_SHARES, new QCheckBox("use predefined structure shares", this)), 0,
                      1);
    layout->addWidget(shares, 1, 1, 2, 1);
    layout->addWidget(
        AddControl(IDC_DATABASE, new QPushButton("Database of Mechanical properties corrections", this)), 3,
        0, 1, 2);
    for (unsigned id : {IDC_USE_SHARES, IDC_USE_CORRECTIONS})
        OnCommand(id, [this] {
            if (!UpdateData(true))
                return;
            SetSheetText(IDS_NOT_LOADED);
            UpdateEnabling();
            update();
        });
    OnCommand(IDC_DATABASE, [this] { OnCorrectionsDatabase(); });
}

void CMechanicalPropertiesCorrector::SetSheetText(unsigned stringId)
{
    if (auto* sheet = dynamic_cast<CAdaptationAndCorrectionSheet*>(GetZorSheet()))
        sheet->SetPropertyCorrectionsText(plat::LoadString(stringId));
}

void CMechanicalPropertiesCorrector::UpdateEnabling()
{
    for (int i = 0; i < Dlg::kValueCount; ++i)
        EnableDlgItem(kEditIds[i], IsShare(i) ? m_useShares : m_useCorrections);
    if (m_sharesLock) {
        m_useShares = false;
        CheckDlgButton(IDC_USE_SHARES, 0);
        EnableDlgItem(IDC_USE_SHARES, false);
        for (int i = Dlg::Ferrite; i <= Dlg::Martensite; ++i)
            EnableDlgItem(kEditIds[i], false);
    }
}

void CMechanicalPropertiesCorrector::SetPositions()
{
    for (int i = 0; i < Dlg::kValueCount; ++i) {
        auto* spin = ControlAs<plat::UpDown>(kSpinIds[i]);
        spin->SetRange(0, kSpinMax);
        spin->SetPos(CorrectionSpinPosition(m_values[i]));
    }
}

void CMechanicalPropertiesCorrector::LoadCorrections(const CMetCorrections& record)
{
    const SMetCorrectionValues& v = record.GetValues();
    m_values = {v.HvFeCorr,       v.HvPeCorr,      v.HvBaCorr,         v.HvMaCorr,    v.Ferrite * 100,
                v.Pearlite * 100, v.Bainite * 100, v.Martensite * 100, v.RELowC_Corr, v.REHighC_Corr};
    m_name = record.Name;
    m_loaded = true;
    m_useCorrections = record.GetUseMechanicalCorrections();
    m_useShares = record.GetUserDefinedStructureShares() && !m_sharesLock;
    if (Control(IDC_USE_SHARES)) {
        SetPositions();
        UpdateData(false);
        UpdateEnabling();
    }
}

void CMechanicalPropertiesCorrector::SaveCorrections(CMetCorrections& record) const
{
    record.Name = m_name;
    SMetCorrectionValues v = record.GetValues();
    v.HvFeCorr = m_values[Dlg::HvFe];
    v.HvPeCorr = m_values[Dlg::HvPe];
    v.HvBaCorr = m_values[Dlg::HvBa];
    v.HvMaCorr = m_values[Dlg::HvMa];
    v.RELowC_Corr = m_values[Dlg::RELowC];
    v.REHighC_Corr = m_values[Dlg::REHighC];
    v.Ferrite = m_values[Dlg::Ferrite] / 100;
    v.Pearlite = m_values[Dlg::Pearlite] / 100;
    v.Bainite = m_values[Dlg::Bainite] / 100;
    v.Martensite = m_values[Dlg::Martensite] / 100;
    record.SetValues(v);
    record.SetUserDefinedStructureShares(m_useShares);
    record.SetUseMechanicalCorrections(m_useCorrections);
}

bool CMechanicalPropertiesCorrector::OnInitDialog()
{
    CZorTabPage::OnInitDialog();
    for (unsigned id : kEditIds)
        if (auto* edit = ControlAs<CNotifiableEdit>(id))
            edit->AddListener(this);
    SetPositions();
    SetSheetText(m_useShares || m_useCorrections ? IDS_NOT_LOADED : IDS_NO_CORRECTIONS);
    UpdateData(false);
    UpdateEnabling();
    return true;
}

void CMechanicalPropertiesCorrector::DoDataExchange(plat::DataExchange& dx)
{
    CZorTabPage::DoDataExchange(dx);
    for (int i = 0; i < Dlg::kValueCount; ++i)
        plat::DDX_Text(dx, kEditIds[i], m_values[i]);
    plat::DDX_Check(dx, IDC_USE_SHARES, m_useShares);
    plat::DDX_Check(dx, IDC_USE_CORRECTIONS, m_useCorrections);
}

bool CMechanicalPropertiesCorrector::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    const int wrong = CheckCorrectionValues(m_values, m_useCorrections, m_useShares);
    if (wrong >= 0) {
        if (wrong < Dlg::kValueCount)
            Control(kEditIds[wrong])->setFocus();
        return false;
    }
    return CZorTabPage::OnKillActive();
}

void CMechanicalPropertiesCorrector::OnOK()
{
    // The sheet's OK asks the page as leaving it does.
    SetError(!OnKillActive());
}

void CMechanicalPropertiesCorrector::OnEditChanged(CNotifiableEdit*, const std::string&, const std::string&)
{
    SetSheetText(IDS_NOT_LOADED);
}

void CMechanicalPropertiesCorrector::OnCorrectionsDatabase()
{
    if (!UpdateData(true))
        return;
    auto* sheet = dynamic_cast<CAdaptationAndCorrectionSheet*>(GetZorSheet());
    if (!sheet)
        return;
    CMetCorrections own;
    SaveCorrections(own);
    CMetCorrections chosen;
    bool exported = false;
    if (OpenDatabaseDialog(DatabaseKind::MetCorrections, &chosen, &own, this, "English", &exported) == IDOK &&
        exported) {
        LoadCorrections(chosen);
        sheet->SetPropertyCorrectionsText(chosen.Name);
    }
    SetPositions();
    UpdateData(false);
    UpdateEnabling();
}

int RunCorrectionSheet(CIraDbRecord& corrections, const KAVRIN_STRUCT& model, int modelType, QWidget* parent)
{
    CKavrinCorrections& diagramCorrections = corrections.GetKavrinCorrections();
    CAdaptationAndCorrectionSheet sheet(parent, 0);
    sheet.SetDiagramCorrectionsText(diagramCorrections.Name);
    sheet.SetPropertyCorrectionsText(corrections.GetMetCorrections().Name);
    CDlgEdit diagram;
    diagram.SetModelType(modelType);
    diagram.SetModelRecord(model);
    diagram.LoadCorrections(diagramCorrections, model.grainSize, model.residualStrain);
    CMechanicalPropertiesCorrector properties;
    properties.LoadCorrections(corrections.GetMetCorrections());
    sheet.AddPage(&diagram);
    sheet.AddPage(&properties);
    int result = IDCANCEL;
    {
        CLocaleGuard locale("English", "English");
        result = sheet.DoModal();
    }
    if (result != IDOK)
        return result;
    if (diagram.IsLoadedFromDatabase())
        diagramCorrections.Name = sheet.GetDiagramCorrectionsText();
    diagram.SaveCorrections(diagramCorrections);
    properties.SaveCorrections(corrections.GetMetCorrections());
    return result;
}

void InstallCorrectionSheet()
{
    SetCorrectionSheet([](CZorDoc& doc, KAVRIN_STRUCT& model) {
        CLayoutTechnology* technology = doc.GetLayout() ? doc.GetLayout()->GetLayoutTechnology() : nullptr;
        if (!technology)
            return static_cast<int>(IDOK);
        const CSteelDbRecord* steel = doc.GetLayout()->GetSteelRecord();
        const int modelType = steel ? steel->GetMetallurgicalModelType() : kavrin::ModelNone;
        plat::Application* app = plat::GetApp();
        QWidget* parent = app && app->GetMainWnd() ? app->GetMainWnd()->GetWidget() : nullptr;
        return RunCorrectionSheet(technology->GetIraRecord(), model, modelType, parent);
    });
}
