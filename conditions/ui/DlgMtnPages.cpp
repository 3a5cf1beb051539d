#include "conditions/ui/DlgMtnPages.h"

#include "conditions/ui/DlgConditionTablePages.h"
#include "conditions/ui/DlgMtnStrojGraf.h"
#include "conditions/ui/Exchange.h"
#include "platform/core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cfloat>
#include <climits>

using namespace ConditionSpace;

namespace {

constexpr unsigned kMachineBadlyDefined = 2826;
constexpr unsigned kOutsideInterval = 2823;

bool IsVelocityTable(int code)
{
    return IsTableCode(code);
}

// The controls of one velocity in a group of their own: the box, the definition button, the
// label and the constant.
void AddVelocityControls(CMtnPage& page, QGridLayout* grid, int row, const SMotionVelocity& velocity,
                         const QString& title, const QString& label)
{
    auto* group = new QGroupBox(title, &page);
    auto* inner = new QGridLayout(group);
    inner->addWidget(page.AddControl(velocity.CheckId, new QCheckBox(QStringLiteral("depending on time"), group)), 0, 0);
    inner->addWidget(page.AddControl(velocity.ButtonId, new QPushButton(QStringLiteral("Dependence Definition"), group)),
                     0, 1);
    inner->addWidget(page.AddControl(velocity.LabelId, new QLabel(label, group)), 1, 0);
    inner->addWidget(page.AddControl(velocity.EditId, new QLineEdit(group)), 1, 1);
    grid->addWidget(group, row, 0, 1, 2);
}

void SetIds(SMotionVelocity& velocity, unsigned edit, unsigned check, unsigned button, unsigned label)
{
    velocity.EditId = edit;
    velocity.CheckId = check;
    velocity.ButtonId = button;
    velocity.LabelId = label;
}

// The four directions of the hammer and the crank press, the first radio under firstId.
void AddDirectionControls(CMtnPage& page, QGridLayout* grid, int row, unsigned firstId)
{
    auto* group = new QGroupBox(QStringLiteral("Direction of motion"), &page);
    auto* radios = new QVBoxLayout(group);
    const unsigned ids[] = {firstId, 2372, 2373, 2374};
    const char* texts[] = {"+ X axis", "- X axis", "+ Y axis", "- Y axis"};
    for (int i = 0; i < 4; ++i)
        radios->addWidget(page.AddControl(ids[i], new QRadioButton(QString::fromUtf8(texts[i]), group)));
    grid->addWidget(group, row, 0, 1, 2);
}

void AddEdit(CMtnPage& page, QGridLayout* grid, int row, unsigned id, const QString& label, unsigned labelId = 0)
{
    auto* text = new QLabel(label, &page);
    if (labelId)
        page.AddControl(labelId, text);
    grid->addWidget(text, row, 0);
    grid->addWidget(page.AddControl(id, new QLineEdit(&page)), row, 1);
}

void ReplaceUnit(plat::DialogBase& page, unsigned labelId, const std::string& unit)
{
    if (auto* label = page.ControlAs<QLabel>(labelId))
        label->setText(label->text().replace(QStringLiteral("$$"), QString::fromStdString(unit)));
}

} // namespace

// --- the velocity of a page

void CMtnPage::EnableVelocity(const SMotionVelocity& velocity, bool table)
{
    EnableDlgItem(velocity.ButtonId, table);
    EnableDlgItem(velocity.LabelId, !table);
    EnableDlgItem(velocity.EditId, !table);
}

void CMtnPage::InitVelocity(SMotionVelocity& velocity, double factor, bool replaceUnit)
{
    if (replaceUnit)
        ReplaceUnit(*this, velocity.LabelId, Options.VelocityUnit);
    if (IsVelocityTable(velocity.Active.DependencyCode)) {
        velocity.Depends = 1;
        EnableVelocity(velocity, true);
        return;
    }
    velocity.Depends = 0;
    EnableVelocity(velocity, false);
    if (IsConstantCode(velocity.Active.DependencyCode))
        velocity.Shown = velocity.Active.Value * factor;
}

void CMtnPage::StoreVelocity(SMotionVelocity& velocity, double factor)
{
    if (velocity.Depends)
        return;
    if (velocity.Shown == 0.0)
        velocity.Active.SetUndefined();
    else
        velocity.Active.SetConstant(factor != 0.0 ? velocity.Shown / factor : velocity.Shown);
}

void CMtnPage::OnVelocityDependsOnTime(SMotionVelocity& velocity)
{
    UpdateData(true);
    velocity.Depends = IsDlgButtonChecked(velocity.CheckId) ? 1 : 0;
    EnableVelocity(velocity, velocity.Depends != 0);
    // The other representation waits in the stand-by record, so switching back restores it.
    std::swap(velocity.Active, velocity.Standby);
}

void CMtnPage::DefineVelocity(SMotionVelocity& velocity, double factor)
{
    CDlgMtnSecond table(CDlgMtnSecond::IDD, this);
    table.ValueTitle = velocity.ValueTitle;
    table.TimeTitle = TimeTitle;
    table.TemperatureTitle = TimeTitle;
    table.CurveName = CurveName;
    table.WindowTitle = WindowTitle;
    table.GraphTitle.clear();
    table.LowestTemperature = -273.0;
    table.LowestTime = 0.0;
    table.ValueMin = 0.0;
    table.BoundCheck0 = 1;
    table.BoundCheck1 = 0;
    table.ColumnFlag0 = 1;
    table.ColumnFlag1 = 1;
    table.Options = Options;
    table.DependencyCode = velocity.Active.DependencyCode;
    for (std::size_t i = 0; i < velocity.Active.T.size() && i < velocity.Active.Y.size(); ++i)
        table.Points().emplace_back(velocity.Active.T[i], velocity.Active.Y[i] * factor);
    if (table.DoModal() == IDOK) {
        velocity.Active.T.clear();
        velocity.Active.Y.clear();
        for (const C2DPoint& point : table.Points()) {
            velocity.Active.T.push_back(point.X());
            velocity.Active.Y.push_back(factor != 0.0 ? point.Y() / factor : point.Y());
        }
    }
    setFocus();
}

// --- translation

CDlgMtnTranslationPage::CDlgMtnTranslationPage(unsigned templateId) : CMtnPage(templateId)
{
    SetIds(Velocity[X], 2433, 2453, 2410, 2458);
    SetIds(Velocity[Y], 2454, 2455, 2456, 2457);
    SetIds(Velocity[Z], 1001, 1002, 1003, 1004);
    auto* grid = new QGridLayout(this);
    const char* titles[] = {"Velocity in X direction ", "Velocity in Y direction ", "Velocity in Z direction "};
    int row = 0;
    for (int c = X; c <= Z; ++c) {
        if (!HasComponent(c))
            continue;
        AddVelocityControls(*this, grid, row++, Velocity[c], QString::fromUtf8(titles[c]), QStringLiteral("constant [$$]"));
        SMotionVelocity* velocity = &Velocity[c];
        OnCommand(velocity->CheckId, [this, velocity] { OnVelocityDependsOnTime(*velocity); });
        OnCommand(velocity->ButtonId, [this, velocity] { DefineVelocity(*velocity, Options.VelocityFactor); });
    }
    grid->setRowStretch(row, 1);
}

bool CDlgMtnTranslationPage::HasComponent(int component) const
{
    switch (GetTemplateId()) {
    case IDD_XY:
        return component == X || component == Y;
    case IDD_Y:
        return component == Y;
    case IDD_Z:
        return component == Z;
    default:
        return false;
    }
}

bool CDlgMtnTranslationPage::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    for (int c = X; c <= Z; ++c) {
        if (HasComponent(c))
            InitVelocity(Velocity[c], Options.VelocityFactor, true);
    }
    UpdateData(false);
    return true;
}

void CDlgMtnTranslationPage::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    for (int c = X; c <= Z; ++c) {
        if (!HasComponent(c))
            continue;
        DDX_TextRounded(dx, Velocity[c].EditId, Velocity[c].Shown, &Options);
        plat::DDX_Check(dx, Velocity[c].CheckId, Velocity[c].Depends);
    }
}

bool CDlgMtnTranslationPage::OnKillActive()
{
    if (!Arranged)
        return true;
    if (!UpdateData(true))
        return false;
    // A component the page does not show has no value in this model of geometry.
    for (SMotionVelocity& velocity : Velocity)
        StoreVelocity(velocity, Options.VelocityFactor);
    return true;
}

bool CDlgMtnTranslationPage::IsValid()
{
    for (int c = X; c <= Z; ++c) {
        if (HasComponent(c) && !IsValueFilled(Velocity[c].Active))
            return false;
    }
    return true;
}

// --- rotation

CDlgMtnRotationPage::CDlgMtnRotationPage(unsigned templateId) : CMtnPage(templateId)
{
    SetIds(Omega, 2424, 2428, 2420, 2429);
    auto* grid = new QGridLayout(this);
    int row = 0;
    if (templateId == IDD_Z) {
        auto* centre = new QGroupBox(QStringLiteral("Center of rotation "), this);
        auto* inner = new QGridLayout(centre);
        inner->addWidget(new QLabel(QStringLiteral("X [$$]"), centre), 0, 0);
        inner->addWidget(AddControl(IDC_CENTER_X, new QLineEdit(centre)), 0, 1);
        inner->addWidget(new QLabel(QStringLiteral("Y [$$]"), centre), 1, 0);
        inner->addWidget(AddControl(IDC_CENTER_Y, new QLineEdit(centre)), 1, 1);
        grid->addWidget(centre, row++, 0, 1, 2);
    }
    AddVelocityControls(*this, grid, row++, Omega, QStringLiteral("Angular velocity "), QStringLiteral("constant [1/s]"));
    grid->setRowStretch(row, 1);
    OnCommand(Omega.CheckId, [this] { OnVelocityDependsOnTime(Omega); });
    OnCommand(Omega.ButtonId, [this] { DefineVelocity(Omega, 1.0); });
}

bool CDlgMtnRotationPage::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    InitVelocity(Omega, 1.0, false);
    UpdateData(false);
    return true;
}

void CDlgMtnRotationPage::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    DDX_TextRounded(dx, Omega.EditId, Omega.Shown, &Options);
    plat::DDX_Check(dx, Omega.CheckId, Omega.Depends);
    if (GetTemplateId() == IDD_Z) {
        DDX_TextRounded(dx, IDC_CENTER_X, m_centerX, &Options);
        DDX_TextRounded(dx, IDC_CENTER_Y, m_centerY, &Options);
    }
}

bool CDlgMtnRotationPage::OnKillActive()
{
    if (!Arranged)
        return true;
    if (!UpdateData(true))
        return false;
    StoreVelocity(Omega, 1.0);
    return true;
}

bool CDlgMtnRotationPage::IsValid()
{
    return IsValueFilled(Omega.Active) != 0;
}

// --- hammer

CDlgMtnBucharPage::CDlgMtnBucharPage() : CMtnPage(IDD)
{
    auto* grid = new QGridLayout(this);
    AddEdit(*this, grid, 0, IDC_ENERGY, QStringLiteral("Stroke energy [kJ]"));
    AddEdit(*this, grid, 1, IDC_MASS, QStringLiteral("Ram mass [kg]"));
    AddEdit(*this, grid, 2, IDC_STROKES, QStringLiteral("Number of strokes [1/min]"));
    AddDirectionControls(*this, grid, 3, IDC_DIRECTION);
    grid->setRowStretch(4, 1);
}

bool CDlgMtnBucharPage::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    UpdateData(false);
    return true;
}

void CDlgMtnBucharPage::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    DDX_TextRounded(dx, IDC_ENERGY, m_energy, &Options);
    plat::DDV_MinMaxDouble(dx, m_energy, 0.0, DBL_MAX);
    DDX_TextRounded(dx, IDC_MASS, m_mass, &Options);
    plat::DDV_MinMaxDouble(dx, m_mass, 0.0, DBL_MAX);
    plat::DDX_Text(dx, IDC_STROKES, m_strokes);
    plat::DDV_MinMaxInt(dx, m_strokes, 0, INT_MAX);
    plat::DDX_Radio(dx, IDC_DIRECTION, m_direction);
}

bool CDlgMtnBucharPage::OnKillActive()
{
    return !Arranged || UpdateData(true);
}

// --- crank press

CDlgMtnKlikLisPage::CDlgMtnKlikLisPage() : CMtnPage(IDD)
{
    auto* grid = new QGridLayout(this);
    AddEdit(*this, grid, 0, IDC_FORCE, QStringLiteral("Maximum force [$$]"), IDC_FORCE_LABEL);
    AddEdit(*this, grid, 1, IDC_STROKE, QStringLiteral("Stroke [$$]"), IDC_STROKE_LABEL);
    AddEdit(*this, grid, 2, IDC_STROKES, QStringLiteral("Number of strokes [1/min]"));
    AddDirectionControls(*this, grid, 3, IDC_DIRECTION);
    grid->setRowStretch(4, 1);
}

bool CDlgMtnKlikLisPage::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    ReplaceUnit(*this, IDC_STROKE_LABEL, Options.LengthUnit);
    ReplaceUnit(*this, IDC_FORCE_LABEL, Options.ForceUnit);
    return true;
}

void CDlgMtnKlikLisPage::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    DDX_TextRounded(dx, IDC_FORCE, m_force, &Options);
    plat::DDV_MinMaxDouble(dx, m_force, 0.0, DBL_MAX);
    DDX_TextRounded(dx, IDC_STROKE, m_stroke, &Options);
    plat::DDV_MinMaxDouble(dx, m_stroke, 0.0, DBL_MAX);
    plat::DDX_Text(dx, IDC_STROKES, m_strokes);
    plat::DDV_MinMaxInt(dx, m_strokes, 0, INT_MAX);
    plat::DDX_Radio(dx, IDC_DIRECTION, m_direction);
}

bool CDlgMtnKlikLisPage::OnKillActive()
{
    return !Arranged || UpdateData(true);
}

// --- torsion stands

CDlgMtnMachineRot01Page::CDlgMtnMachineRot01Page(unsigned templateId) : CMtnPage(templateId)
{
    auto* grid = new QGridLayout(this);
    AddEdit(*this, grid, 0, IDC_FREQUENCY, QStringLiteral("Frequency of oscillation [Hz]"));
    AddEdit(*this, grid, 1, IDC_ECCENTRICITY, QStringLiteral("Excentricity [$$]"), IDC_ECCENTRICITY_LABEL);
    AddEdit(*this, grid, 2, IDC_ARM, QStringLiteral("Arm length [$$]"), IDC_ARM_LABEL);
    ControlAs<QLineEdit>(IDC_ARM)->setReadOnly(true);
    AddEdit(*this, grid, 3, IDC_TOLERANCE, QStringLiteral("Tolerance of approximation [%]"));
    grid->addWidget(AddControl(IDC_GRAPH, new QPushButton(QStringLiteral("Time Dependence of Angular velocity "), this)),
                    4, 0, 1, 2);
    grid->setRowStretch(6, 1);
    OnCommand(IDC_GRAPH, [this] { OnAngularVelocityGraph(); });
}

bool CDlgMtnMachineRot01Page::OnInitDialog()
{
    CTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    ReplaceUnit(*this, IDC_ECCENTRICITY_LABEL, "mm");
    ReplaceUnit(*this, IDC_ARM_LABEL, "mm");
    return true;
}

void CDlgMtnMachineRot01Page::DoDataExchange(plat::DataExchange& dx)
{
    CTabPage::DoDataExchange(dx);
    DDX_TextRounded(dx, IDC_FREQUENCY, m_frequency, &Options);
    plat::DDV_MinMaxDouble(dx, m_frequency, -3.5, 3.5);
    DDX_TextRounded(dx, IDC_ECCENTRICITY, m_eccentricity, &Options);
    plat::DDV_MinMaxDouble(dx, m_eccentricity, 0.0, 25.0);
    DDX_TextRounded(dx, IDC_ARM, m_armLength, &Options);
    DDX_TextRounded(dx, IDC_TOLERANCE, m_tolerance, &Options);
    plat::DDV_MinMaxDouble(dx, m_tolerance, 0.0, 5.0);
}

bool CDlgMtnMachineRot01Page::StoreValues()
{
    return UpdateData(true);
}

bool CDlgMtnMachineRot01Page::OnKillActive()
{
    if (!Arranged)
        return true;
    if (!StoreValues())
        return false;
    if (m_frequency == 0.0 || m_eccentricity == 0.0 || m_armLength == 0.0) {
        plat::MessageBox(kMachineBadlyDefined, MB_OK);
        return false;
    }
    return true;
}

void CDlgMtnMachineRot01Page::OnAngularVelocityGraph()
{
    if (!UpdateData(true))
        return;
    CDlgMtnStrojGraf graph(CDlgMtnStrojGraf::IDD, this);
    graph.Options = Options;
    graph.m_frequency = m_frequency;
    graph.m_excentricity = m_eccentricity;
    graph.m_armLength = m_armLength;
    graph.DoModal();
}

CDlgMtnMachine01Page::CDlgMtnMachine01Page() : CDlgMtnMachineRot01Page(IDD)
{
    SetIds(Upsetting, 2454, 2455, 2456, 2457);
    auto* grid = static_cast<QGridLayout*>(layout());
    AddVelocityControls(*this, grid, 5, Upsetting, QStringLiteral("Upsetting velocity "), QStringLiteral("constant [$$]"));
    OnCommand(Upsetting.CheckId, [this] { OnVelocityDependsOnTime(Upsetting); });
    OnCommand(Upsetting.ButtonId, [this] { DefineVelocity(Upsetting, Options.VelocityFactor); });
}

bool CDlgMtnMachine01Page::OnInitDialog()
{
    CDlgMtnMachineRot01Page::OnInitDialog();
    InitVelocity(Upsetting, Options.VelocityFactor, true);
    UpdateData(false);
    return true;
}

void CDlgMtnMachine01Page::DoDataExchange(plat::DataExchange& dx)
{
    CDlgMtnMachineRot01Page::DoDataExchange(dx);
    DDX_TextRounded(dx, Upsetting.EditId, Upsetting.Shown, &Options);
    plat::DDX_Check(dx, Upsetting.CheckId, Upsetting.Depends);
    if (!Upsetting.Depends && IsConstantCode(Upsetting.Active.DependencyCode))
        DDV_OutsideIntervalMsg(dx, Upsetting.EditId, Upsetting.Shown, LowerBound, UpperBound, kOutsideInterval);
}

bool CDlgMtnMachine01Page::StoreValues()
{
    UpperBound = 0.0001 * Options.VelocityFactor;
    LowerBound = -0.0001 * Options.VelocityFactor;
    if (!UpdateData(true))
        return false;
    StoreVelocity(Upsetting, Options.VelocityFactor);
    return true;
}

bool CDlgMtnMachine01Page::IsValid()
{
    return IsValueFilled(Upsetting.Active) != 0;
}
