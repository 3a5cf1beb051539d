#include "conditions/ui/DlgCtcFirst.h"

#include "conditions/ui/CondBase.h"
#include "conditions/ui/DlgConditionTablePages.h"
#include "conditions/ui/Exchange.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/OneLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ConditionSpace;

namespace {

constexpr unsigned kModelMismatch = 2828;
constexpr unsigned kTableBadlyFilled = 2825;
constexpr unsigned kNotBelow = 2770;
constexpr unsigned kContact = 2705;
constexpr unsigned kAdhesiveXY = 2720;
constexpr unsigned kCoulombXY = 2719;
constexpr unsigned kAdhesiveZ = 2729;
constexpr unsigned kCoulombZ = 2726;
constexpr unsigned kFrictionTitle = 2746;
constexpr unsigned kTemperatureTitle = 2742;
constexpr unsigned kTimeTitle = 2717;
constexpr unsigned kAlphaTitle = 2741;
constexpr unsigned kAlphaCurve = 2722;

bool IsFrictionTable(int code)
{
    return code == DEPENDENCY_TABLE || code == DEPENDENCY_TABLE_5;
}

// The other representation of a record: a two-point zero table for a constant, else the constant 0.
SConditionValue StandbyOf(const SConditionValue& active)
{
    SConditionValue standby;
    if (IsConstantCode(active.DependencyCode))
        InitZeroTable(standby, DEPENDENCY_TABLE_5);
    else
        standby.SetConstant(0.0);
    return standby;
}

// Runs the table page over the record; on OK the record takes its code and points.
void DefineTable(QWidget* parent, SConditionValue& record, const CGlobalOptions& options, const std::string& curve,
                 const std::string& valueTitle, double lower, double upper, bool upperBound, int columnFlag1)
{
    CDlgCtcSecond table(parent);
    table.WindowTitle = plat::LoadString(kContact);
    table.Options = options;
    table.LowestTemperature = -273.0;
    table.LowestTime = 0.0;
    table.CurveName = curve;
    table.ValueTitle = valueTitle;
    table.TemperatureTitle = plat::LoadString(kTemperatureTitle);
    table.TimeTitle = plat::LoadString(kTimeTitle);
    table.ValueMin = lower;
    table.ValueMax = upperBound ? upper : 0.0;
    table.BoundCheck0 = 1;
    table.BoundCheck1 = 1;
    table.ColumnFlag0 = 1;
    table.ColumnFlag1 = columnFlag1;
    table.DependencyCode = record.DependencyCode;
    table.Points() = PointsOf(record.T, record.Y);
    if (table.DoModal() != IDOK)
        return;
    const std::string description = record.Description;
    SetTableFromPoints(record, table.Points(), table.DependencyCode == DEPENDENCY_TABLE_5 ? DEPENDENCY_TABLE_5
                                                                                           : DEPENDENCY_TABLE);
    record.Description = description;
}

} // namespace

// --- friction pages

CDlgCtcFrictionPage::CDlgCtcFrictionPage(bool adhesive, bool twoDirections, bool zDirection)
    : CTabPage(adhesive ? IDD_ADHESIVE : IDD_COHESIVE), m_adhesive(adhesive), m_twoDirections(twoDirections),
      m_z(zDirection)
{
    Sticking = &m_unusedSticking;
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(adhesive ? QStringLiteral("Friction factor ") : QStringLiteral("Friction coefficient "), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(AddControl(DependsId(), new QCheckBox(QStringLiteral("depending on time or temperature"), group)), 0, 0);
    grid->addWidget(AddControl(DefinitionId(), new QPushButton(QStringLiteral("Dependence Definition"), group)), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("constant [-]"), group), 1, 0);
    grid->addWidget(AddControl(ConstantId(), new QLineEdit(group)), 1, 1);
    layout->addWidget(group);
    layout->addWidget(AddControl(StickingId(), new QCheckBox(QStringLiteral("sticking friction"), this)));
    layout->addStretch();
    OnCommand(DependsId(), [this] { OnDependsOnTime(); });
    OnCommand(DefinitionId(), [this] { OnDependenceDefinition(); });
    OnCommand(StickingId(), [this] { OnStickingFriction(); });
}

void CDlgCtcFrictionPage::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    plat::DDX_Check(dx, DependsId(), m_depends);
    plat::DDX_Check(dx, StickingId(), *Sticking);
    DDX_TextRounded(dx, ConstantId(), m_constant, &Options);
    if (!m_twoDirections)
        DDV_MinDoubleMsg(dx, ConstantId(), m_constant, 0.0, kNotBelow);
    else
        plat::DDV_MinMaxDouble(dx, m_constant, m_z ? -1.0 : 0.0, 1.0);
}

bool CDlgCtcFrictionPage::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    EnableDependence(false);
    if (IsConstantCode(Active.DependencyCode)) {
        m_depends = 0;
        m_constant = Active.Value;
    } else if (IsFrictionTable(Active.DependencyCode)) {
        EnableDependence(true);
        m_depends = 1;
    }
    UpdateData(false);
    OnStickingFriction();
    return true;
}

bool CDlgCtcFrictionPage::OnSetActive()
{
    const bool result = CTabPage::OnSetActive();
    UpdateData(false);
    OnStickingFriction();
    return result;
}

void CDlgCtcFrictionPage::EnableDependence(bool table)
{
    EnableDlgItem(DefinitionId(), table);
    EnableDlgItem(ConstantId(), !table);
}

void CDlgCtcFrictionPage::OnStickingFriction()
{
    *Sticking = IsDlgButtonChecked(StickingId()) ? 1 : 0;
    if (*Sticking) {
        EnableDlgItem(DefinitionId(), false);
        EnableDlgItem(ConstantId(), false);
        EnableDlgItem(DependsId(), false);
    } else {
        EnableDlgItem(DependsId(), true);
        EnableDependence(m_depends != 0);
    }
}

void CDlgCtcFrictionPage::OnDependsOnTime()
{
    const bool on = IsDlgButtonChecked(DependsId()) != 0;
    if (on) {
        if (IsConstantCode(Active.DependencyCode) && UpdateData(true))
            Active.SetConstant(m_constant, Active.DependencyCode);
        m_depends = 1;
        std::swap(Active, Standby);
        EnableDependence(true);
    } else {
        m_depends = 0;
        std::swap(Active, Standby);
        EnableDependence(false);
        m_constant = Active.Value;
        UpdateData(false);
    }
}

void CDlgCtcFrictionPage::OnDependenceDefinition()
{
    const double lower = m_twoDirections && m_z ? -1.0 : 0.0;
    DefineTable(this, Active, Options, GetPageTitle(), plat::LoadString(kFrictionTitle), lower, 1.0, true, 0);
    setFocus();
}

bool CDlgCtcFrictionPage::OnKillActive()
{
    if (!Arranged || !IsConstantCode(Active.DependencyCode))
        return true;
    if (!UpdateData(true))
        return false;
    Active.SetConstant(m_constant, Active.DependencyCode);
    return true;
}

bool CDlgCtcFrictionPage::IsValid()
{
    return IsValueFilled(Active) != 0;
}

// --- the sheet

CDlgCtcFirst::CDlgCtcFirst(bool twoDirections, QWidget* parent)
    : CTabSheet(IDD, std::string(), parent), m_twoDirections(twoDirections)
{
    setWindowTitle(QStringLiteral("Contact Conditions"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    auto* name = AddControl(IDC_NAME, new QLineEdit(this));
    plat::LimitCharacters(name, 32);
    top->addWidget(name, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    auto* description = AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this));
    description->setMaximumHeight(60);
    top->addWidget(description, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Friction"), this), 2, 0);
    auto* type = AddControl(IDC_TYPE, new QComboBox(this));
    top->addWidget(type, 2, 1);
    layout->insertLayout(0, top);
    auto* alpha = new QGroupBox(QStringLiteral("Heat Transfer Coefficient"), this);
    auto* alphaGrid = new QGridLayout(alpha);
    alphaGrid->addWidget(AddControl(IDC_ALPHA_DEPENDS, new QCheckBox(QStringLiteral("depending on time or temperature"), alpha)), 0, 0);
    alphaGrid->addWidget(AddControl(IDC_ALPHA_DEFINITION, new QPushButton(QStringLiteral("Dependence Definition"), alpha)), 0, 1);
    alphaGrid->addWidget(new QLabel(QStringLiteral("constant [W/m2/K]"), alpha), 1, 0);
    alphaGrid->addWidget(AddControl(IDC_ALPHA, new QLineEdit(alpha)), 1, 1);
    layout->insertWidget(layout->count() - 1, alpha);
    connect(type, qOverload<int>(&QComboBox::activated), this, [this] { OnContactTypeChanged(); });
    OnCommand(IDC_ALPHA_DEPENDS, [this] { OnDependsOnTime(); });
    OnCommand(IDC_ALPHA_DEFINITION, [this] { OnDependenceDefinition(); });
}

void CDlgCtcFirst::AddFrictionPage(CDlgCtcFrictionPage* page)
{
    m_all.push_back(page);
    AddPage(page);
}

void CDlgCtcFirst::DoDataExchange(plat::DataExchange& dx)
{
    CTabSheet::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDV_MaxChars(dx, m_name, 32);
    // An empty name keeps the focus in its edit; there is no message for it.
    if (dx.SaveAndValidate() && m_name.empty())
        dx.Fail();
    plat::DDX_Check(dx, IDC_ALPHA_DEPENDS, m_alphaDepends);
    DDX_TextRounded(dx, IDC_ALPHA, m_alpha, GetPageCount() > 0 ? &static_cast<CTabPage*>(GetPage(0))->Options : nullptr);
}

int CDlgCtcFirst::FindComboIndex(int data) const
{
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == data)
            return i;
    }
    return -1;
}

bool CDlgCtcFirst::OnInitDialog()
{
    CTabSheet::OnInitDialog();
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    combo->clear();
    combo->addItem(QStringLiteral("adhesive - friction factor"), 1);
    combo->addItem(QStringLiteral("coulomb - friction coefficient"), 0);
    combo->addItem(QStringLiteral("combined"), 2);
    if (const int index = FindComboIndex(ContactType); index >= 0) {
        combo->setCurrentIndex(index);
        ArrangePages(ContactType);
    }
    if (IsFrictionTable(AlphaActive.DependencyCode)) {
        m_alphaDepends = 1;
        EnableAlphaDependence(true);
    } else {
        m_alpha = AlphaActive.Value;
        m_alphaDepends = 0;
        EnableAlphaDependence(false);
    }
    UpdateData(false);
    return true;
}

void CDlgCtcFirst::EnableAlphaDependence(bool table)
{
    EnableDlgItem(IDC_ALPHA_DEFINITION, table);
    EnableDlgItem(IDC_ALPHA, !table);
}

void CDlgCtcFirst::ArrangePages(int type)
{
    for (CDlgCtcFrictionPage* page : m_all)
        page->Arranged = 0;
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    for (CDlgCtcFrictionPage* page : m_all) {
        const bool shown = type == 2 || (type == 1 && page->IsAdhesive()) || (type == 0 && !page->IsAdhesive());
        if (shown)
            AddPage(page);
    }
    if (GetPageCount() > 1)
        SetActivePage(1);
    SetActivePage(0);
    for (CDlgCtcFrictionPage* page : m_all)
        page->Arranged = 1;
}

void CDlgCtcFirst::OnContactTypeChanged()
{
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    ArrangePages(combo->currentData().toInt());
}

void CDlgCtcFirst::OnDependsOnTime()
{
    const bool on = IsDlgButtonChecked(IDC_ALPHA_DEPENDS) != 0;
    if (on) {
        if (IsConstantCode(AlphaActive.DependencyCode) && UpdateData(true))
            AlphaActive.SetConstant(m_alpha, AlphaActive.DependencyCode);
        m_alphaDepends = 1;
        std::swap(AlphaActive, AlphaStandby);
        EnableAlphaDependence(true);
    } else {
        m_alphaDepends = 0;
        std::swap(AlphaActive, AlphaStandby);
        EnableAlphaDependence(false);
        m_alpha = AlphaActive.Value;
        SetDlgItemText(IDC_ALPHA, FormatLimitValue(m_alpha));
    }
}

void CDlgCtcFirst::OnDependenceDefinition()
{
    const CGlobalOptions options = GetPageCount() > 0 ? static_cast<CTabPage*>(GetPage(0))->Options : CGlobalOptions();
    DefineTable(this, AlphaActive, options, plat::LoadString(kAlphaCurve), plat::LoadString(kAlphaTitle), 0.0, 0.0,
                false, 1);
}

void CDlgCtcFirst::OnOK()
{
    if (!UpdateData(true)) {
        Control(IDC_NAME)->setFocus();
        return;
    }
    if (plat::PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    if (!IsValueFilled(AlphaActive)) {
        plat::MessageBox(kTableBadlyFilled, MB_OK);
        return;
    }
    if (!m_alphaDepends)
        AlphaActive.SetConstant(m_alpha);
    ContactType = ControlAs<QComboBox>(IDC_TYPE)->currentData().toInt();
    CTabSheet::OnOK();
}

// --- filling and reading

void FillContactSheet(CDlgCtcFirst& sheet, const CContact& contact)
{
    const bool two = sheet.TwoDirections();
    for (CDlgCtcFrictionPage* page : sheet.AllPages()) {
        const unsigned title = page->IsAdhesive() ? (page->IsZ() ? kAdhesiveZ : kAdhesiveXY)
                                                  : (page->IsZ() ? kCoulombZ : kCoulombXY);
        page->SetPageTitle(plat::LoadString(title));
        page->ValueTitle = plat::LoadString(kFrictionTitle);
        page->TemperatureTitle = plat::LoadString(kTemperatureTitle);
        page->TimeTitle = plat::LoadString(kTimeTitle);
        page->Active = SConditionValue();
        page->Sticking = page->IsZ() ? &sheet.StickingZ : &sheet.StickingXY;
    }
    sheet.ContactType = contact.ContactCode;
    for (CDlgCtcFrictionPage* page : sheet.AllPages()) {
        const bool take = contact.ContactCode == 2 || (contact.ContactCode == 1 && page->IsAdhesive()) ||
                          (contact.ContactCode == 0 && !page->IsAdhesive());
        if (take) {
            if (page->IsAdhesive())
                page->Active = page->IsZ() ? contact.FR_FACT_Z : contact.FR_FACT;
            else
                page->Active = page->IsZ() ? contact.FR_KOEF_Z : contact.FR_KOEF;
        }
        if (page->Active.DependencyCode == DEPENDENCY_UNDEFINED)
            page->Active.SetConstant(0.0);
        page->Standby = StandbyOf(page->Active);
    }
    sheet.AlphaActive = contact.ALPHA;
    if (sheet.AlphaActive.DependencyCode == DEPENDENCY_UNDEFINED)
        sheet.AlphaActive.SetConstant(0.0);
    sheet.AlphaStandby = StandbyOf(sheet.AlphaActive);
    sheet.StickingXY = contact.BoundingXY;
    sheet.StickingZ = two ? contact.BoundingZ : 0;
}

void ReadContactSheet(CDlgCtcFirst& sheet, CContact& contact)
{
    const bool two = sheet.TwoDirections();
    contact.FR_FACT = contact.FR_FACT_Z = contact.FR_KOEF = contact.FR_KOEF_Z = contact.ALPHA = SConditionValue();
    contact.ContactCode = sheet.ContactType;
    contact.Description = sheet.m_description;
    contact.Name = sheet.m_name;
    contact.ALPHA = sheet.AlphaActive;
    SConditionValue fact, factZ, koef, koefZ;
    for (CDlgCtcFrictionPage* page : sheet.AllPages()) {
        SConditionValue value = page->Active;
        // Sticking friction leaves nothing to the friction values of its direction.
        if (two && *page->Sticking)
            value.SetConstant(0.0);
        if (page->IsAdhesive())
            (page->IsZ() ? factZ : fact) = value;
        else
            (page->IsZ() ? koefZ : koef) = value;
    }
    if (sheet.ContactType == 1)
        koef = koefZ = SConditionValue();
    else if (sheet.ContactType == 0)
        fact = factZ = SConditionValue();
    contact.FR_FACT = fact;
    contact.FR_KOEF = koef;
    if (two) {
        contact.FR_FACT_Z = factZ;
        contact.FR_KOEF_Z = koefZ;
    }
    contact.BoundingXY = sheet.StickingXY;
    contact.BoundingZ = two ? sheet.StickingZ : 0;
    const int model = sheet.GetPageCount() > 0 || !sheet.AllPages().empty()
                          ? sheet.AllPages().front()->Options.ModelOfGeometry
                          : 0;
    contact.Model = ModelCodeFromOptions(model);
}

namespace {

// Runs the family's sheet over contact; IDOK or IDCANCEL. The contact holds what the sheet read.
int RunContactSheet(const CGlobalOptions& options, CContact& contact, QWidget* parent)
{
    const bool two = options.ModelOfGeometry == 1 || options.ModelOfGeometry == 3;
    CDlgCtcFirst sheet(two, parent);
    std::vector<std::unique_ptr<CDlgCtcFrictionPage>> pages;
    const bool kinds[][2] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& kind : kinds) {
        if (!two && kind[1])
            continue;
        pages.push_back(std::make_unique<CDlgCtcFrictionPage>(kind[0], two, kind[1]));
        pages.back()->Options = options;
        sheet.AddFrictionPage(pages.back().get());
    }
    sheet.ContactType = contact.ContactCode;
    sheet.m_description = contact.Description;
    sheet.m_name = contact.Name;
    FillContactSheet(sheet, contact);
    const int result = sheet.DoModal();
    ReadContactSheet(sheet, contact);
    return result;
}

bool IsContactModel(int model)
{
    return model >= 0 && model <= 4;
}

} // namespace

int EditContact(CCondBase& facade, CContact* contact, QWidget* source, bool fromDatabase)
{
    if (!contact)
        return 0;
    const CGlobalOptions& options = *facade.GetGlobalOptions();
    if (!fromDatabase && ModelCodeFromOptions(contact->Model) != options.ModelOfGeometry) {
        plat::MessageBox(kModelMismatch, MB_OK);
        return 0;
    }
    if (!IsContactModel(options.ModelOfGeometry))
        return 0;
    const CContact before = *contact;
    if (RunContactSheet(options, *contact, source) == IDOK)
        return 1;
    *contact = before;
    return 0;
}

std::unique_ptr<CContact> NewContactCondition(const CGlobalOptions& options, const std::string& name, QWidget* parent)
{
    if (!IsContactModel(options.ModelOfGeometry))
        return nullptr;
    auto contact = std::make_unique<CContact>();
    contact->ContactCode = 1;
    contact->Name = name;
    contact->BoundingXY = 0;
    contact->BoundingZ = 0;
    if (RunContactSheet(options, *contact, parent) != IDOK)
        return nullptr;
    return contact;
}
