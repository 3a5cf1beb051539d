#include "conditions/ui/DlgMtnFirst.h"

#include "conditions/ui/CondBase.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace ConditionSpace;

namespace {

constexpr unsigned kNameMissing = 2737;
constexpr unsigned kVelocityMissing = 2706;
constexpr unsigned kModelMismatch = 2828;
constexpr unsigned kMotion = 2701;
constexpr unsigned kTimeTitle = 2717;
constexpr unsigned kVelocityCurve = 2718;
constexpr unsigned kVelXTitle = 2714;
constexpr unsigned kVelYTitle = 2715;
constexpr unsigned kVelZTitle = 2724;
constexpr unsigned kOmegaTitle = 2716;
constexpr unsigned kOmegaYTitle = 2725;
constexpr unsigned kTranslationXY = 2812;
constexpr unsigned kTranslationY = 2820;
constexpr unsigned kRotationZ = 2805;
constexpr unsigned kRotationY = 2813;
constexpr unsigned kTranslationZ = 2814;
constexpr unsigned kHammer = 2803;
constexpr unsigned kCrankPress = 2802;
constexpr int kAxisymmetric = 3;

// The torsion stand of the two stand types: the combo entries and the page titles.
constexpr const char* kStandUpsettingEntry = "Torsion stand - upsetting and torsion";
constexpr const char* kStandTorsionEntry = "Torsion stand - torque only";
constexpr const char* kStandUpsettingTitle = "Torsion stand - upsetting and torsion";
constexpr const char* kStandTorsionTitle = "Torsion stand - torsion only";

// Bits of a motion type: the velocities it needs.
constexpr int kNeedsXY = 1;
constexpr int kNeedsOmegaZ = 2;
constexpr int kNeedsOmegaY = 4;
constexpr int kNeedsZ = 8;
constexpr int kNeedsUpsetting = 64;

struct MotionTypeEntry {
    int Type;
    const char* Text;
};

// In the order of the template's list.
constexpr MotionTypeEntry kEntries[] = {
    {1, "straight XY"},
    {2, "rotating Z"},
    {3, "straight XY and rotating Z"},
    {5, "straight XY and rotating Y"},
    {4, "rotating Y"},
    {9, "straight XYZ"},
    {16, "hammer"},
    {32, "crank press"},
    {64, kStandUpsettingEntry},
    {128, kStandTorsionEntry},
};

std::vector<int> OfferedTypes(int model)
{
    switch (model) {
    case 0:
    case 2:
        return {1, 2, 3, 16, 32};
    case 1:
        return {1, 9, 16, 32};
    case kAxisymmetric:
        return {1, 5, 4, 64, 128};
    default:
        return {};
    }
}

// The pages of a motion type, the first at tab 0.
std::vector<int> PagesOfType(int type)
{
    switch (type) {
    case 1: return {CDlgMtnFirst::PAGE_TRANSLATION};
    case 2: return {CDlgMtnFirst::PAGE_ROTATION_Z};
    case 4: return {CDlgMtnFirst::PAGE_ROTATION_Y};
    case 16: return {CDlgMtnFirst::PAGE_HAMMER};
    case 32: return {CDlgMtnFirst::PAGE_CRANK_PRESS};
    case 64: return {CDlgMtnFirst::PAGE_STAND_UPSETTING};
    case 128: return {CDlgMtnFirst::PAGE_STAND_TORSION};
    case 3: return {CDlgMtnFirst::PAGE_TRANSLATION, CDlgMtnFirst::PAGE_ROTATION_Z};
    case 5: return {CDlgMtnFirst::PAGE_TRANSLATION, CDlgMtnFirst::PAGE_ROTATION_Y};
    case 9: return {CDlgMtnFirst::PAGE_TRANSLATION, CDlgMtnFirst::PAGE_TRANSLATION_Z};
    default: return {};
    }
}

bool IsUndefined(const SConditionValue& value)
{
    return value.DependencyCode == DEPENDENCY_UNDEFINED;
}

std::string WithUnit(unsigned id, const std::string& unit)
{
    std::string text = plat::LoadString(id);
    if (const std::size_t at = text.find("$$"); at != std::string::npos)
        text.replace(at, 2, unit);
    return text;
}

// The other representation of a record: a two-point zero table for an undefined or constant one,
// else undefined.
SConditionValue StandbyOf(const SConditionValue& active)
{
    SConditionValue standby;
    if (IsUndefined(active) || IsConstantCode(active.DependencyCode))
        InitZeroTable(standby, DEPENDENCY_TABLE_5);
    return standby;
}

template <class Page> Page& PageOf(CDlgMtnFirst& sheet, CDlgMtnFirst::PageIndex index)
{
    return *static_cast<Page*>(sheet.Page(index));
}

} // namespace

// --- the sheet

CDlgMtnFirst::CDlgMtnFirst(QWidget* parent) : CTabSheet(IDD, std::string(), parent)
{
    setWindowTitle(QStringLiteral("Motion Conditions"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    top->addWidget(AddControl(IDC_NAME, new QLineEdit(this)), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    auto* description = AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this));
    description->setMaximumHeight(60);
    top->addWidget(description, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Motion type"), this), 2, 0);
    auto* type = AddControl(IDC_TYPE, new QComboBox(this));
    top->addWidget(type, 2, 1);
    top->addWidget(AddControl(IDC_LOCAL, new QCheckBox(QStringLiteral("local coordinate system"), this)), 3, 1);
    layout->insertLayout(0, top);
    connect(type, qOverload<int>(&QComboBox::activated), this, [this] { OnMotionTypeChanged(); });
}

void CDlgMtnFirst::AddMotionPage(CMtnPage* page)
{
    m_all.push_back(page);
    AddPage(page);
}

void CDlgMtnFirst::DoDataExchange(plat::DataExchange& dx)
{
    CTabSheet::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
    plat::DDX_Check(dx, IDC_LOCAL, LocalSystem);
}

int CDlgMtnFirst::FindComboIndex(int data) const
{
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == data)
            return i;
    }
    return -1;
}

bool CDlgMtnFirst::OnInitDialog()
{
    CTabSheet::OnInitDialog();
    const int model = Options.ModelOfGeometry;
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    combo->clear();
    const auto add = [&](const MotionTypeEntry& entry) {
        QString text = QString::fromUtf8(entry.Text);
        // An axisymmetric assembly moves only in Y.
        if (model == kAxisymmetric)
            text.replace(QStringLiteral("XY"), QStringLiteral("Y"));
        combo->addItem(text, entry.Type);
    };
    if (DatabaseMode) {
        for (const MotionTypeEntry& entry : kEntries) {
            if (IsSubsetOf(static_cast<unsigned>(entry.Type), MotionTypeMask))
                add(entry);
        }
    } else {
        for (const int type : OfferedTypes(model)) {
            for (const MotionTypeEntry& entry : kEntries) {
                if (entry.Type == type)
                    add(entry);
            }
        }
    }
    EnableDlgItem(IDC_LOCAL, false);
    UpdateData(false);
    const int index = FindComboIndex(MotionType);
    combo->setCurrentIndex(index);
    if (index >= 0)
        ArrangePages(MotionType);
    return true;
}

void CDlgMtnFirst::ArrangePages(int type)
{
    UpdateData(true);
    for (CMtnPage* page : m_all)
        page->Arranged = 0;
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    for (const int index : PagesOfType(type)) {
        if (CMtnPage* page = Page(static_cast<PageIndex>(index)))
            AddPage(page);
    }
    if (GetPageCount() > 1)
        SetActivePage(1);
    SetActivePage(0);
    for (CMtnPage* page : m_all)
        page->Arranged = 1;
}

void CDlgMtnFirst::OnMotionTypeChanged()
{
    UpdateData(true);
    ArrangePages(ControlAs<QComboBox>(IDC_TYPE)->currentData().toInt());
}

void CDlgMtnFirst::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_name.empty()) {
        plat::MessageBox(kNameMissing, MB_OK);
        return;
    }
    if (plat::PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    auto* combo = ControlAs<QComboBox>(IDC_TYPE);
    // Without a motion type there is nothing the motion could be written as.
    if (combo->currentIndex() < 0)
        return;
    const int type = combo->currentData().toInt();
    const auto& translation = static_cast<const CDlgMtnTranslationPage&>(*Page(PAGE_TRANSLATION));
    const auto& rotationZ = static_cast<const CDlgMtnRotationPage&>(*Page(PAGE_ROTATION_Z));
    const auto& rotationY = static_cast<const CDlgMtnRotationPage&>(*Page(PAGE_ROTATION_Y));
    const auto& translationZ = static_cast<const CDlgMtnTranslationPage&>(*Page(PAGE_TRANSLATION_Z));
    const auto& stand = static_cast<const CDlgMtnMachine01Page&>(*Page(PAGE_STAND_UPSETTING));
    const struct {
        bool Missing;
        CMtnPage* Page;
    } needs[] = {
        {(type & kNeedsOmegaZ) && IsUndefined(rotationZ.Omega.Active), Page(PAGE_ROTATION_Z)},
        {(type & kNeedsOmegaY) && IsUndefined(rotationY.Omega.Active), Page(PAGE_ROTATION_Y)},
        {(type & kNeedsXY) && IsUndefined(translation.Velocity[CDlgMtnTranslationPage::X].Active) &&
             IsUndefined(translation.Velocity[CDlgMtnTranslationPage::Y].Active),
         Page(PAGE_TRANSLATION)},
        {(type & kNeedsZ) && IsUndefined(translationZ.Velocity[CDlgMtnTranslationPage::Z].Active),
         Page(PAGE_TRANSLATION_Z)},
        {(type & kNeedsUpsetting) && IsUndefined(stand.Upsetting.Active), Page(PAGE_STAND_UPSETTING)},
    };
    for (const auto& need : needs) {
        if (!need.Missing)
            continue;
        SetActivePage(need.Page);
        plat::MessageBox(kVelocityMissing, MB_OK);
        return;
    }
    ChosenMotionType = type;
    CTabSheet::OnOK();
}

// --- filling and reading

void FillMotionSheet(CDlgMtnFirst& sheet, const CMotion& motion)
{
    const CGlobalOptions& options = sheet.Options;
    auto& translation = PageOf<CDlgMtnTranslationPage>(sheet, CDlgMtnFirst::PAGE_TRANSLATION);
    auto& rotationZ = PageOf<CDlgMtnRotationPage>(sheet, CDlgMtnFirst::PAGE_ROTATION_Z);
    auto& rotationY = PageOf<CDlgMtnRotationPage>(sheet, CDlgMtnFirst::PAGE_ROTATION_Y);
    auto& translationZ = PageOf<CDlgMtnTranslationPage>(sheet, CDlgMtnFirst::PAGE_TRANSLATION_Z);
    auto& upsetting = PageOf<CDlgMtnMachine01Page>(sheet, CDlgMtnFirst::PAGE_STAND_UPSETTING);
    auto& hammer = PageOf<CDlgMtnBucharPage>(sheet, CDlgMtnFirst::PAGE_HAMMER);
    auto& crank = PageOf<CDlgMtnKlikLisPage>(sheet, CDlgMtnFirst::PAGE_CRANK_PRESS);
    auto& torsion = PageOf<CDlgMtnMachineRot01Page>(sheet, CDlgMtnFirst::PAGE_STAND_TORSION);
    using T = CDlgMtnTranslationPage;

    translation.SetPageTitle(plat::LoadString(options.ModelOfGeometry == kAxisymmetric ? kTranslationY : kTranslationXY));
    rotationZ.SetPageTitle(plat::LoadString(kRotationZ));
    rotationY.SetPageTitle(plat::LoadString(kRotationY));
    translationZ.SetPageTitle(plat::LoadString(kTranslationZ));
    upsetting.SetPageTitle(kStandUpsettingTitle);
    hammer.SetPageTitle(plat::LoadString(kHammer));
    crank.SetPageTitle(plat::LoadString(kCrankPress));
    torsion.SetPageTitle(kStandTorsionTitle);

    translation.Velocity[T::X].ValueTitle = WithUnit(kVelXTitle, options.VelocityUnit);
    translation.Velocity[T::Y].ValueTitle = WithUnit(kVelYTitle, options.VelocityUnit);
    translationZ.Velocity[T::Z].ValueTitle = WithUnit(kVelZTitle, options.VelocityUnit);
    rotationZ.Omega.ValueTitle = plat::LoadString(kOmegaTitle);
    rotationY.Omega.ValueTitle = plat::LoadString(kOmegaYTitle);
    upsetting.Upsetting.ValueTitle = WithUnit(kVelYTitle, options.VelocityUnit);
    std::vector<SMotionVelocity*> velocities = {&translation.Velocity[T::X], &translation.Velocity[T::Y],
                                                &translation.Velocity[T::Z], &rotationZ.Omega, &rotationY.Omega,
                                                &translationZ.Velocity[T::X], &translationZ.Velocity[T::Y],
                                                &translationZ.Velocity[T::Z], &upsetting.Upsetting};
    for (CMtnPage* page : std::initializer_list<CMtnPage*>{&translation, &rotationZ, &rotationY, &translationZ, &upsetting}) {
        page->TimeTitle = plat::LoadString(kTimeTitle);
        page->CurveName = plat::LoadString(kVelocityCurve);
        page->WindowTitle = plat::LoadString(kMotion);
    }
    for (SMotionVelocity* velocity : velocities)
        velocity->Active = SConditionValue();

    const auto centre = [&] {
        rotationZ.m_centerX = motion.CenterZX * options.LengthFactor;
        rotationZ.m_centerY = motion.CenterZY * options.LengthFactor;
    };
    const auto stand = [&](CDlgMtnMachineRot01Page& page) {
        page.m_armLength = 180.0;
        page.m_eccentricity = motion.Eccentricity * 1000.0;
        page.m_frequency = motion.EccentricFrequency;
        page.m_tolerance = motion.Accuracy * 100.0;
    };
    switch (motion.MotionCode) {
    case 6:
        translation.Velocity[T::X].Active = motion.VelX;
        translation.Velocity[T::Y].Active = motion.VelY;
        rotationY.Omega.Active = motion.OmegaY;
        break;
    case 7:
        translation.Velocity[T::X].Active = motion.VelX;
        translation.Velocity[T::Y].Active = motion.VelY;
        translationZ.Velocity[T::Z].Active = motion.VelZ;
        break;
    case 9:
        centre();
        rotationZ.Omega.Active = motion.OmegaZ;
        break;
    case 10:
        rotationY.Omega.Active = motion.OmegaY;
        break;
    case 2:
    case 3:
        crank.m_direction = motion.StrokeDirectionCode;
        crank.m_stroke = motion.Stroke * options.LengthFactor;
        crank.m_strokes = motion.StrokeFrequency;
        crank.m_force = motion.MaxForce * options.ForceFactor;
        break;
    case 4:
    case 5:
        hammer.m_direction = motion.EnergyDirectionCode;
        hammer.m_energy = motion.MaxEnergy / 1000.0;
        hammer.m_mass = motion.Mass;
        hammer.m_strokes = motion.EnergyFrequency;
        break;
    case 8:
        stand(upsetting);
        upsetting.Upsetting.Active = motion.VelY;
        break;
    case 11:
        stand(torsion);
        break;
    default:
        centre();
        translation.Velocity[T::X].Active = motion.VelX;
        translation.Velocity[T::Y].Active = motion.VelY;
        rotationZ.Omega.Active = motion.OmegaZ;
        break;
    }
    for (SMotionVelocity* velocity : velocities)
        velocity->Standby = StandbyOf(velocity->Active);
}

bool ReadMotionSheet(CDlgMtnFirst& sheet, CMotion& motion)
{
    const CGlobalOptions& options = sheet.Options;
    const auto& translation = PageOf<CDlgMtnTranslationPage>(sheet, CDlgMtnFirst::PAGE_TRANSLATION);
    const auto& rotationZ = PageOf<CDlgMtnRotationPage>(sheet, CDlgMtnFirst::PAGE_ROTATION_Z);
    const auto& rotationY = PageOf<CDlgMtnRotationPage>(sheet, CDlgMtnFirst::PAGE_ROTATION_Y);
    const auto& translationZ = PageOf<CDlgMtnTranslationPage>(sheet, CDlgMtnFirst::PAGE_TRANSLATION_Z);
    const auto& upsetting = PageOf<CDlgMtnMachine01Page>(sheet, CDlgMtnFirst::PAGE_STAND_UPSETTING);
    const auto& hammer = PageOf<CDlgMtnBucharPage>(sheet, CDlgMtnFirst::PAGE_HAMMER);
    const auto& crank = PageOf<CDlgMtnKlikLisPage>(sheet, CDlgMtnFirst::PAGE_CRANK_PRESS);
    const auto& torsion = PageOf<CDlgMtnMachineRot01Page>(sheet, CDlgMtnFirst::PAGE_STAND_TORSION);
    using T = CDlgMtnTranslationPage;
    const bool local = sheet.LocalSystem != 0;
    const double lengthFactor = options.LengthFactor != 0.0 ? options.LengthFactor : 1.0;
    const double forceFactor = options.ForceFactor != 0.0 ? options.ForceFactor : 1.0;

    motion.VelX = motion.VelY = motion.VelZ = motion.OmegaZ = motion.OmegaY = SConditionValue();
    const auto velocitiesXY = [&] {
        motion.VelX = translation.Velocity[T::X].Active;
        motion.VelY = translation.Velocity[T::Y].Active;
    };
    const auto rotationAboutZ = [&] {
        motion.CenterZX = rotationZ.m_centerX / lengthFactor;
        motion.CenterZY = rotationZ.m_centerY / lengthFactor;
        motion.OmegaZ = rotationZ.Omega.Active;
    };
    const auto stand = [&](const CDlgMtnMachineRot01Page& page) {
        motion.EccentricFrequency = page.m_frequency;
        motion.Eccentricity = page.m_eccentricity / 1000.0;
        motion.Distance = page.m_armLength / 1000.0;
        motion.Accuracy = page.m_tolerance / 100.0;
    };
    switch (sheet.ChosenMotionType) {
    case 1:
        velocitiesXY();
        motion.MotionCode = local ? 1 : 0;
        break;
    case 2:
        rotationAboutZ();
        motion.MotionCode = 9;
        break;
    case 3:
        velocitiesXY();
        rotationAboutZ();
        motion.MotionCode = local ? 1 : 0;
        break;
    case 4:
        motion.OmegaY = rotationY.Omega.Active;
        motion.MotionCode = 10;
        break;
    case 5:
        velocitiesXY();
        motion.OmegaY = rotationY.Omega.Active;
        motion.MotionCode = 6;
        break;
    case 9:
        velocitiesXY();
        motion.VelZ = translationZ.Velocity[T::Z].Active;
        motion.MotionCode = 7;
        break;
    case 16:
        motion.EnergyDirectionCode = hammer.m_direction;
        motion.MaxEnergy = hammer.m_energy * 1000.0;
        motion.Mass = hammer.m_mass;
        motion.EnergyFrequency = hammer.m_strokes;
        motion.MotionCode = local ? 5 : 4;
        break;
    case 32:
        motion.StrokeDirectionCode = crank.m_direction;
        motion.Stroke = crank.m_stroke / lengthFactor;
        motion.StrokeFrequency = crank.m_strokes;
        motion.MaxForce = crank.m_force / forceFactor;
        motion.MotionCode = local ? 3 : 2;
        break;
    case 64:
        stand(upsetting);
        motion.VelY = upsetting.Upsetting.Active;
        motion.MotionCode = 8;
        break;
    case 128:
        stand(torsion);
        motion.MotionCode = 11;
        break;
    default:
        motion.MotionCode = -1;
        break;
    }
    motion.Name = sheet.m_name;
    motion.Description = sheet.m_description;
    return motion.MotionCode != -1;
}

// --- opening

namespace {

// The sheet and its eight pages as the facade and the motion list build them. The pages are
// declared after the sheet, so they go first.
struct MotionEditor {
    MotionEditor(const CGlobalOptions& options, unsigned typeMask, bool databaseMode, QWidget* parent)
        : Sheet(parent),
          Translation(options.ModelOfGeometry == kAxisymmetric ? CDlgMtnTranslationPage::IDD_Y
                                                               : CDlgMtnTranslationPage::IDD_XY),
          RotationZ(CDlgMtnRotationPage::IDD_Z), RotationY(CDlgMtnRotationPage::IDD_Y),
          TranslationZ(CDlgMtnTranslationPage::IDD_Z)
    {
        Sheet.Options = options;
        Sheet.MotionTypeMask = typeMask;
        Sheet.DatabaseMode = databaseMode;
        for (CMtnPage* page : std::initializer_list<CMtnPage*>{&Translation, &RotationZ, &RotationY, &TranslationZ,
                                                               &Upsetting, &Hammer, &CrankPress, &Torsion}) {
            page->Options = options;
            Sheet.AddMotionPage(page);
        }
    }

    CDlgMtnFirst Sheet;
    CDlgMtnTranslationPage Translation;
    CDlgMtnRotationPage RotationZ;
    CDlgMtnRotationPage RotationY;
    CDlgMtnTranslationPage TranslationZ;
    CDlgMtnMachine01Page Upsetting;
    CDlgMtnBucharPage Hammer;
    CDlgMtnKlikLisPage CrankPress;
    CDlgMtnMachineRot01Page Torsion;
};

} // namespace

int EditMotionCondition(CCondBase& facade, CMotion* motion, QWidget* source, bool fromDatabase)
{
    if (!motion)
        return 0;
    const CGlobalOptions& options = *facade.GetGlobalOptions();
    if (!fromDatabase && ModelCodeFromOptions(motion->Model) != options.ModelOfGeometry) {
        plat::MessageBox(kModelMismatch, MB_OK);
        return 0;
    }
    MotionEditor editor(options, facade.MotionModels, fromDatabase, source);
    editor.Sheet.m_name = motion->Name;
    editor.Sheet.m_description = motion->Description;
    editor.Sheet.MotionType = static_cast<int>(GetMotionModels(*motion));
    const int code = motion->MotionCode;
    editor.Sheet.LocalSystem = !fromDatabase && (code == 1 || code == 3 || code == 5) ? 1 : 0;
    FillMotionSheet(editor.Sheet, *motion);
    const CMotion before = *motion;
    const int result = editor.Sheet.DoModal();
    ReadMotionSheet(editor.Sheet, *motion);
    if (!fromDatabase)
        motion->Model = ModelCodeFromOptions(options.ModelOfGeometry);
    if (result == IDOK)
        return 1;
    *motion = before;
    return 0;
}

std::unique_ptr<CMotion> NewMotionCondition(const CGlobalOptions& options, unsigned typeMask, bool databaseMode,
                                            const std::string& name, QWidget* parent, int* chosenType)
{
    MotionEditor editor(options, typeMask, databaseMode, parent);
    editor.Sheet.m_name = name;
    editor.Sheet.MotionType = 1;
    FillMotionSheet(editor.Sheet, CMotion());
    if (editor.Sheet.DoModal() != IDOK)
        return nullptr;
    auto motion = std::make_unique<CMotion>();
    if (!ReadMotionSheet(editor.Sheet, *motion))
        return nullptr;
    if (chosenType)
        *chosenType = editor.Sheet.ChosenMotionType;
    return motion;
}
