#include "materials/ui/MaterialPage.h"

#include "dialogs/ZorTableEx.h"
#include "materials/IraRecord.h"
#include "materials/SteelRecord.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "settings/ZorSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

constexpr unsigned IDS_RANGE = 197;
constexpr unsigned IDS_PERCENT = 198;
constexpr unsigned IDS_ENTER_NAME = 687;
constexpr unsigned IDS_INVALID_DENSITY = 685;
constexpr unsigned IDS_OUT_OF_RANGE = 712;
constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER;
constexpr unsigned kValueFormat = plat::DT_LEFT | plat::DT_SINGLELINE;
// The labels of the grade, type, group and hot density, by the ids the page anchors them by.
constexpr unsigned IDC_GRADE_LABEL = 1650;
constexpr unsigned IDC_CLASS_LABEL = 1651;
constexpr unsigned IDC_TYPE_LABEL = 1652;
constexpr unsigned IDC_DENSITY_LABEL = 1653;
constexpr unsigned IDC_DESCRIPTION_LABEL = 2355;

using ChemItem = CChemComposEx::SChemItem;

QComboBox* Combo(const CDlgMaterialPageEx& page, unsigned id)
{
    return page.ControlAs<QComboBox>(id);
}

} // namespace

CDlgMaterialPageEx::CDlgMaterialPageEx(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Slab Material");
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddControl(IDC_GRADE_LABEL, new QLabel("Grade", this)), 0, 0);
    layout->addWidget(AddControl(IDC_GRADE, new QLineEdit(this)), 0, 1);
    layout->addWidget(AddControl(IDC_CLASS_LABEL, new QLabel("Type ", this)), 1, 0);
    layout->addWidget(AddControl(IDC_CLASS, new QComboBox(this)), 1, 1);
    layout->addWidget(AddControl(IDC_TYPE_LABEL, new QLabel("Group", this)), 2, 0);
    layout->addWidget(AddControl(IDC_TYPE, new QComboBox(this)), 2, 1);
    layout->addWidget(AddControl(IDC_DESCRIPTION_LABEL, new QLabel("Description", this)), 3, 0);
    auto* description = new QPlainTextEdit(this);
    description->setTabChangesFocus(true);
    description->setMaximumHeight(60);
    layout->addWidget(AddControl(IDC_DESCRIPTION, description), 3, 1);
    auto* grid = new CZorTableEx(this);
    grid->SetControlId(IDC_GRID);
    layout->addWidget(AddControl(IDC_GRID, grid), 4, 0, 1, 2);
    layout->addWidget(AddControl(IDC_DENSITY_LABEL, new QLabel("Hot slab density [kg/m3]", this)), 5, 0);
    layout->addWidget(AddControl(IDC_DENSITY, new QLineEdit(this)), 5, 1);
    layout->addWidget(new QLabel("Final product density [kg/m3]", this), 6, 0);
    layout->addWidget(AddControl(IDC_FINAL_DENSITY, new QLineEdit(this)), 6, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons, 7, 0, 1, 2);
    AddOkCancelButtons(buttons);
    resize(420, 560);

    connect(Combo(*this, IDC_CLASS), qOverload<int>(&QComboBox::activated), this, [this] { OnSelChangeClass(); });
    connect(Combo(*this, IDC_TYPE), qOverload<int>(&QComboBox::activated), this, [this] { OnSelChangeType(); });
    grid->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code == plat::GVN_ENDLABELEDIT)
            OnChemistryEndEdit(notify.row, notify.col);
        return false;
    });
}

CZorTableEx* CDlgMaterialPageEx::Grid() const
{
    return ControlAs<CZorTableEx>(IDC_GRID);
}

bool CDlgMaterialPageEx::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    for (unsigned id : {IDC_GRADE_LABEL, IDC_CLASS_LABEL, IDC_TYPE_LABEL, IDC_DESCRIPTION_LABEL})
        Anchors().AddAnchor(this, id, 5);
    for (unsigned id : {IDC_GRADE, IDC_CLASS, IDC_TYPE, IDC_DESCRIPTION})
        Anchors().AddAnchor(this, id, 21);
    Anchors().AddAnchor(this, IDC_GRID, 85);
    for (unsigned id : {IDC_DENSITY_LABEL, IDC_DENSITY, IDC_FINAL_DENSITY, static_cast<unsigned>(IDOK), static_cast<unsigned>(IDCANCEL)})
        Anchors().AddAnchor(this, id, 66);
    if (m_record) {
        m_class = m_record->GetMaterialClass();
        m_type = m_record->SkupinaOceli;
        m_grade = m_record->Name;
        m_density = m_record->Density;
        m_finalDensity = m_record->FinalDensity;
        m_description = m_record->Description;
        m_chemistry = m_record->Chemistry;
        FillClassCombo(m_class);
        FillTypeCombo(m_class, m_type);
        InitChemistryGrid();
        FillChemistryGrid();
    }
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return true;
}

void CDlgMaterialPageEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDialogBase::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_DENSITY, m_density);
    plat::DDX_Text(dx, IDC_FINAL_DENSITY, m_finalDensity);
    plat::DDX_Text(dx, IDC_GRADE, m_grade);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

bool CDlgMaterialPageEx::IsClassAllowed(int code) const
{
    if (!m_restrictClasses)
        return true;
    const CZorSettings* settings = GetZorSettings();
    const int mode = settings ? settings->GetOptions().CalculationMode : 0;
    if (mode == 0 || mode == 2)
        return code == 100;
    return mode == 3;
}

bool CDlgMaterialPageEx::IsBaseElement(int type, const std::string& symbol)
{
    switch (type) {
    case 401:
        return symbol == "Fe";
    case 402:
        return symbol == "Ni";
    case 501:
    case 502:
        return symbol == "Ti";
    default:
        return false;
    }
}

void CDlgMaterialPageEx::FillClassCombo(int select)
{
    std::vector<int> codes;
    FillSteelGroupCodes(codes);
    QComboBox* combo = Combo(*this, IDC_CLASS);
    combo->clear();
    for (int code : codes) {
        if (!IsClassAllowed(code))
            continue;
        std::string name;
        LoadSteelGroupName(code, name);
        combo->addItem(QString::fromStdString(name), code);
        if (code == select)
            combo->setCurrentIndex(combo->count() - 1);
    }
}

void CDlgMaterialPageEx::FillTypeCombo(int materialClass, int select)
{
    std::vector<int> codes;
    FillSteelTypeCodes(materialClass, codes);
    QComboBox* combo = Combo(*this, IDC_TYPE);
    combo->setEnabled(materialClass != 200);
    combo->clear();
    int selected = 0;
    for (int code : codes) {
        std::string name;
        LoadSteelTypeName(code, name);
        combo->addItem(QString::fromStdString(name), code);
        if (code == select)
            selected = combo->count() - 1;
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
}

void CDlgMaterialPageEx::OnSelChangeClass()
{
    UpdateData(true);
    QComboBox* combo = Combo(*this, IDC_CLASS);
    if (combo->currentIndex() < 0)
        return;
    m_class = combo->currentData().toInt();
    FillTypeCombo(m_class, 0);
    OnSelChangeType();
}

void CDlgMaterialPageEx::OnSelChangeType()
{
    UpdateData(true);
    QComboBox* combo = Combo(*this, IDC_TYPE);
    if (combo->currentIndex() < 0)
        return;
    m_type = combo->currentData().toInt();
    FillChemistryGrid();
    UpdateData(false);
}

void CDlgMaterialPageEx::InitChemistryGrid()
{
    CZorTableEx* grid = Grid();
    grid->SetDefaultCellType(CZorTableCellEx::Class());
    grid->SetColumnCount(3);
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(0);
    grid->SetItemText(0, 1, plat::LoadString(IDS_RANGE));
    grid->SetItemText(0, 2, plat::LoadString(IDS_PERCENT));
    grid->AutoSizeRow(0, 25);
}

int CDlgMaterialPageEx::RowOfElement(const std::string& symbol) const
{
    const CZorTableEx* grid = Grid();
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (grid->GetItemText(row, 0) == symbol)
            return row;
    }
    return -1;
}

void CDlgMaterialPageEx::FillChemistryGrid()
{
    CZorTableEx* grid = Grid();
    m_baseRow = -1;
    grid->DeleteNonFixedRows();
    const bool recordsOwn = m_record && m_record->GetMaterialClass() == m_class && m_record->SkupinaOceli == m_type;
    if (recordsOwn)
        m_chemistry = m_record->Chemistry;
    m_chemistry.SetDefaultsForType(m_type);
    std::vector<ChemItem*> items;
    m_chemistry.GetItemsInDisplayOrder(items, m_type);
    for (ChemItem* item : items) {
        const int row = grid->InsertRow("");
        grid->SetItemText(row, 0, item->Symbol);
        grid->SetItemText(row, 1, plat::Printf("[%.3f-%.3f]", item->LowerLimit, item->UpperLimit));
        for (int col : {0, 1}) {
            grid->SetItemFormat(row, col, kCentred);
            grid->SetCellReadOnly(row, col, false);
        }
        if (!recordsOwn)
            item->Value = item->DefaultValue;
        SGridItemEx cell;
        cell.row = row;
        cell.col = 2;
        cell.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT | plat::GVIF_PARAM;
        cell.format = kValueFormat;
        cell.lParam = reinterpret_cast<std::intptr_t>(item);
        cell.valueInfo.kind = CELL_VALUE_REAL;
        cell.valueInfo.check = 10;
        cell.valueInfo.realMin = item->LowerLimit;
        cell.valueInfo.realMax = item->UpperLimit;
        cell.valueInfo.precision = 5;
        cell.valueInfo.realValue = item->Value;
        grid->SetItemEx(&cell);
        grid->SetCellClosedRange(row, 2, true, true);
        if (IsBaseElement(m_type, item->Symbol))
            m_baseRow = row;
    }
    UpdateBaseElement();
    grid->AutoSizeColumn(0, 40);
    grid->AutoSizeColumn(1, 90);
    grid->AutoSizeColumn(2, 50);
    grid->AutoSizeRows();
    grid->Refresh();
}

void CDlgMaterialPageEx::UpdateBaseElement()
{
    if (m_baseRow < 0)
        return;
    CZorTableEx* grid = Grid();
    auto* base = reinterpret_cast<ChemItem*>(grid->GetItemData(m_baseRow, 2));
    if (!base)
        return;
    std::vector<ChemItem*> items;
    m_chemistry.GetItemsInDisplayOrder(items, m_type);
    double sum = 0;
    for (const ChemItem* item : items) {
        if (item != base)
            sum += item->Value;
    }
    base->Value = 100.0 - sum;
    SGridItemEx cell;
    cell.row = m_baseRow;
    cell.col = 2;
    cell.mask = GVIF_VALUEINFO;
    grid->GetItemEx(&cell);
    cell.mask = GVIF_VALUEINFO;
    cell.valueInfo.realValue = base->Value;
    grid->SetItemEx(&cell);
    grid->SetRowReadOnly(m_baseRow);
    grid->SetCellClosedRange(m_baseRow, 2, true, true);
}

void CDlgMaterialPageEx::OnChemistryEndEdit(int row, int col)
{
    if (col != 2)
        return;
    CZorTableEx* grid = Grid();
    auto* item = reinterpret_cast<ChemItem*>(grid->GetItemData(row, col));
    SGridItemEx cell;
    cell.row = row;
    cell.col = col;
    cell.mask = GVIF_VALUEINFO;
    if (!item || !grid->GetItemEx(&cell))
        return;
    item->Value = cell.valueInfo.realValue;
    UpdateBaseElement();
}

void CDlgMaterialPageEx::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_grade.empty()) {
        plat::MessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_density <= 0 || m_finalDensity <= 0) {
        plat::MessageBox(IDS_INVALID_DENSITY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (const ChemItem* out = m_chemistry.FindOutOfRangeItem()) {
        plat::MessageBox(plat::Printf(plat::LoadString(IDS_OUT_OF_RANGE), out->Symbol, out->LowerLimit, out->UpperLimit),
                         MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_record)
        return;
    const bool typeChanged = m_class != m_record->GetMaterialClass() || m_type != m_record->SkupinaOceli;
    // A diagram modified for the old type means nothing for another one.
    if (typeChanged && m_corrections && m_corrections->GetKavrinCorrections().Diagram.DataAreValid)
        m_corrections->GetKavrinCorrections().Diagram = SModifiedDiagram();
    m_record->Density = m_density;
    m_record->FinalDensity = m_finalDensity;
    m_record->SkupinaOceli = m_type;
    m_record->Name = m_grade;
    m_record->Description = m_description;
    m_record->Chemistry = m_chemistry;
    EndDialog(IDOK);
}

int RunMaterialPage(CSteelDbRecord& record, CIraDbRecord* corrections, bool restrictClasses, QWidget* parent)
{
    CDlgMaterialPageEx page(parent);
    page.SetRecord(&record);
    page.SetCorrections(corrections);
    page.SetClassRestriction(restrictClasses);
    return page.DoModal();
}
