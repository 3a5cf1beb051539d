#include "conditions/ui/CondBase.h"

#include "conditions/ui/DlgHtcSequence.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "model/base/FileStamp.h"
#include "platform/files/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QFileInfo>

#include <algorithm>

using namespace ConditionSpace;

namespace {

constexpr unsigned kInvalidFormat = 2767;
constexpr unsigned kSavingFailed = 2776;
constexpr unsigned kModelMismatch = 2828;

// The message with the path put in and every apostrophe removed, and the system's reason, where
// one is given, on a line of its own.
// The message with its field filled in by the path.
std::string FileMessageText(unsigned id, const std::string& path)
{
    std::string text = plat::LoadString(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return text;
}

void ShowFileMessage(unsigned id, const std::string& path)
{
    plat::MessageBox(FileMessageText(id, path), MB_OK);
}

bool FileExists(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

// The dialog's side of a coefficient or emissivity record.
void FillFromValue(SConditionValue value, int& depends, double& constant, PointList& points)
{
    if (value.DependencyCode == DEPENDENCY_UNDEFINED)
        value.SetConstant(0.0);
    if (IsConstantCode(value.DependencyCode)) {
        depends = 0;
        constant = value.Value;
        points = {C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};
    } else if (value.DependencyCode == DEPENDENCY_TABLE) {
        depends = 1;
        points = PointsOf(value.T, value.Y);
    } else {
        points = {C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};
    }
}

SConditionValue ValueFromDialog(const SConditionValue& old, bool depends, double constant, const PointList& points)
{
    SConditionValue value;
    value.Description = old.Description;
    if (depends)
        SetTableFromPoints(value, points);
    else
        value.SetConstant(constant);
    return value;
}

SConditionValue Constant(const SConditionValue& old, double constant)
{
    SConditionValue value;
    value.Description = old.Description;
    value.SetConstant(constant);
    return value;
}

std::string LengthUnitOf(double factor)
{
    if (factor == 0.001)
        return "km";
    if (factor == 1.0)
        return "m";
    if (factor == 1000.0)
        return "mm";
    return "-";
}

} // namespace

CCondBase::CCondBase()
    : Manager(std::make_unique<CConditionManager>()), ColorGenerator(std::make_unique<CColorGenerator>())
{
}

CCondBase::~CCondBase() = default;

void CCondBase::SetGlobalOptions(const CGlobalOptions& options)
{
    Options = options;
    if (Options.LengthUnit.empty())
        Options.LengthUnit = LengthUnitOf(Options.LengthFactor);
    if (Options.VelocityUnit.empty())
        Options.VelocityUnit = Options.LengthUnit + "/s";
}

int CCondBase::RunHeatDialog(CHeat* condition, QWidget* parent, bool nameUnlimited)
{
    const CHeat before = *condition;
    CDlgHtcSingle dialog(CDlgHtcSingle::IDD, parent);
    dialog.m_name = condition->Name;
    dialog.m_description = condition->Description;
    FillFromValue(condition->ALPHA, dialog.m_coefficientDepends, dialog.m_coefficient, dialog.m_coefficientPoints);
    FillFromValue(condition->EMISS, dialog.m_emissivityDepends, dialog.m_emissivity, dialog.m_emissivityPoints);
    // A value held as a table stands for its first point's value in these fields.
    dialog.m_ambient = FirstValueOf(condition->MTEMP);
    dialog.m_airVelocity = FirstValueOf(condition->VELOCITY);
    dialog.m_characteristicLength = FirstValueOf(condition->ROZMER);
    dialog.Options = Options;
    dialog.m_nameUnlimited = nameUnlimited ? 1 : 0;

    const int result = dialog.DoModal();
    if (result != IDOK) {
        *condition = before;
        return 0;
    }
    condition->Name = dialog.m_name;
    condition->Description = dialog.m_description;
    condition->ALPHA = ValueFromDialog(before.ALPHA, dialog.m_coefficientDepends != 0, dialog.m_coefficient,
                                       dialog.m_coefficientPoints);
    condition->EMISS = ValueFromDialog(before.EMISS, dialog.m_emissivityDepends != 0, dialog.m_emissivity,
                                       dialog.m_emissivityPoints);
    condition->MTEMP = Constant(before.MTEMP, dialog.m_ambient);
    condition->VELOCITY = Constant(before.VELOCITY, dialog.m_airVelocity);
    condition->ROZMER = Constant(before.ROZMER, dialog.m_characteristicLength);
    condition->Model = ModelCodeFromOptions(Options.ModelOfGeometry);
    return 1;
}

int CCondBase::EditHeatCondition(CHeat* condition, QWidget* parent, int)
{
    if (!condition)
        return 0;
    return RunHeatDialog(condition, parent, true);
}

int CCondBase::RunSequenceDialog(CHeat* condition, QWidget* parent, const CConditionManager* shown)
{
    const CHeat before = *condition;
    CDlgHtcSequence dialog(parent);
    dialog.Facade = this;
    dialog.m_name = condition->Name;
    dialog.m_description = condition->Description;
    dialog.Values = SequenceOf(*condition);
    dialog.Options = Options;
    if (shown) {
        dialog.m_activeAssembly = std::any_of(shown->Heats.begin(), shown->Heats.end(), [](const auto& heat) {
            return heat && heat->ALPHA.DependencyCode != DEPENDENCY_INTERVALS;
        });
    }
    if (dialog.DoModal() != IDOK) {
        *condition = before;
        return 0;
    }
    condition->Model = ModelCodeFromOptions(Options.ModelOfGeometry);
    condition->Name = dialog.m_name;
    condition->Description = dialog.m_description;
    condition->ALPHA = dialog.Values[SEQ_ALPHA];
    condition->EMISS = dialog.Values[SEQ_EMISS];
    condition->MTEMP = dialog.Values[SEQ_MTEMP];
    condition->VELOCITY = dialog.Values[SEQ_VELOCITY];
    condition->ROZMER = dialog.Values[SEQ_ROZMER];
    return 1;
}

int CCondBase::EditHeat(CHeat* condition, QWidget* source, CConditionManager* shown, bool fromDatabase)
{
    if (!condition)
        return 0;
    if (!fromDatabase && condition->Model != ModelCodeFromOptions(Options.ModelOfGeometry)) {
        plat::MessageBox(kModelMismatch, MB_OK);
        return 0;
    }
    if (condition->ALPHA.DependencyCode == DEPENDENCY_INTERVALS)
        return RunSequenceDialog(condition, source, shown);
    return RunHeatDialog(condition, source, false);
}

CCondBase::Mismatches CCondBase::CollectModelMismatches(CConditionManager& manager) const
{
    const int model = Options.ModelOfGeometry;
    Mismatches result;
    for (auto& motion : manager.Motions) {
        if (motion && !motion->InitParameters(model))
            result.Motions.push_back(motion.get());
    }
    for (auto& contact : manager.Contacts) {
        if (contact && !contact->SetModel(model))
            result.Contacts.push_back(contact.get());
    }
    for (auto& heat : manager.Heats) {
        if (heat && !heat->SetModel(model))
            result.Heats.push_back(heat.get());
    }
    for (auto& tension : manager.PressureTensions) {
        if (tension && !tension->SetModel(model))
            result.PressureTensions.push_back(tension.get());
    }
    return result;
}

void CCondBase::LoadDatabases(CConditionManager* target)
{
    if (!target)
        return;
    const auto load = [&](const std::string& path, bool (CConditionManager::*loader)(const std::string&)) {
        if (!FileExists(path)) {
            DatabaseStamps.RenewAfterLoad(path, false);
            return;
        }
        const bool loaded = (target->*loader)(path);
        DatabaseStamps.RenewAfterLoad(path, loaded);
        if (!loaded) {
            LoadFailures.push_back(path);
            ShowFileMessage(kInvalidFormat, path);
        }
    };
    load(MotionDatabasePath, &CConditionManager::LoadMotions);
    load(ContactDatabasePath, &CConditionManager::LoadContacts);
    load(HeatDatabasePath, &CConditionManager::LoadHeats);
    load(PressureTensionDatabasePath, &CConditionManager::LoadPressureTensions);
}

void CCondBase::SaveDatabases(CConditionManager* source)
{
    CConditionManager& manager = source ? *source : *Manager;
    const auto save = [&](const std::string& path, auto saver) {
        // A database that loaded only in part would lose what was not read.
        const bool partlyLoaded = std::find(LoadFailures.begin(), LoadFailures.end(), path) != LoadFailures.end();
        if (partlyLoaded) {
            ShowFileMessage(kSavingFailed, path);
            return;
        }
        // Written by another copy of the program since it was read here: saved over only after
        // Yes, asked again about a change made meanwhile; No leaves that database as the other
        // copy saved it.
        SaveTexts texts;
        texts.existsQuestion = RewriteFileQuestion(path);
        texts.failed = FileMessageText(kSavingFailed, path);
        std::string failed;
        DatabaseStamps.Save(path, texts, [&] { return (manager.*saver)(path, &failed); });
    };
    save(PressureTensionDatabasePath, &CConditionManager::SavePressureTensions);
    save(MotionDatabasePath, &CConditionManager::SaveMotions);
    save(ContactDatabasePath, &CConditionManager::SaveContacts);
    SyncIntervalTimes(manager.Heats);
    save(HeatDatabasePath, &CConditionManager::SaveHeats);
}
