#pragma once
// The editor facade: the one object through which the program reaches the boundary-condition
// editors. It owns what one use of the editors shares: the unit options, the colour generator, a
// condition manager, the paths of the four condition databases and the accepted-model masks. The
// conditions its edit operations receive belong to the caller and are edited in place.

#include "conditions/ColorGenerator.h"
#include "conditions/ConditionManager.h"
#include "conditions/ui/Options.h"
#include "model/base/FileStamp.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;
class CConditionsList;
class IConditionCopyTarget;

class CCondBase {
public:
    CCondBase();
    virtual ~CCondBase();
    CCondBase(const CCondBase&) = delete;
    CCondBase& operator=(const CCondBase&) = delete;

    // Takes over the options; an empty length unit is named from its factor (km, m, mm, else -),
    // an empty velocity unit becomes the length unit per second.
    void SetGlobalOptions(const ConditionSpace::CGlobalOptions& options);
    ConditionSpace::CGlobalOptions* GetGlobalOptions() { return &Options; }

    // Edits the heat condition in the heat-transfer definition dialog (2210), which then accepts a
    // name of any length. 1 after OK; 0 otherwise, with the condition exactly as before.
    int EditHeatCondition(CHeat* condition, QWidget* parent, int unused = 0);
    // The library's own heat edit: the model check first (message 2828 and 0 on a mismatch), names
    // limited to 32 characters. A time sequence (ALPHA of time intervals) opens the time-sequence
    // dialog (2204), with its five records put in step first.
    int EditHeat(CHeat* condition, QWidget* source, CConditionManager* shown, bool fromDatabase = false);

    // Whether bit model of the kind's accepted-model mask is set.
    bool IsContactModelAccepted(int model) const { return ConditionSpace::IsBitSet(model, ContactModels) != 0; }
    bool IsHeatModelAccepted(int model) const { return ConditionSpace::IsBitSet(model, HeatModels) != 0; }
    bool IsPressureTensionModelAccepted(int model) const
    {
        return ConditionSpace::IsBitSet(model, PressureTensionModels) != 0;
    }
    bool AreMotionModelsAccepted(unsigned kinds) const { return ConditionSpace::IsSubsetOf(kinds, MotionModels) != 0; }

    // Gives every condition of manager the current model of geometry; the conditions that refuse
    // it, motions first, then contacts, heat conditions and pressure/tensions.
    struct Mismatches {
        std::vector<CMotion*> Motions;
        std::vector<CContact*> Contacts;
        std::vector<CHeat*> Heats;
        std::vector<CPressureTension*> PressureTensions;
    };
    Mismatches CollectModelMismatches(CConditionManager& manager) const;

    // Loads the four databases that exist into target (message 2767 for a file that does not
    // load; it is then remembered as partly loaded and never saved back).
    void LoadDatabases(CConditionManager* target);
    // Saves the four lists of source (null: Manager) into the databases; a failed or refused file
    // gives message 2776 (with the system's reason) and the others are still saved. A database
    // another writer changed since it was loaded is saved over only after the question that names
    // it, and one never loaded here only after "File %s already exists! Rewrite it ?".
    void SaveDatabases(CConditionManager* source);

    // Whether an object of the edited assembly uses the condition; a host that knows its assembly
    // overrides them. A copy from the assembly asked by a list or an editor (CopyTargetList,
    // CopyTargetDialog set first) goes to OnCopyFromAssembly.
    virtual int IsMotionLinked(int /*order*/) { return 0; }
    virtual int IsContactLinked(const std::string& /*name*/) { return 0; }
    virtual int IsPressureTensionLinked(int /*order*/) { return 0; }
    virtual int IsHeatLinked(int /*order*/) { return 0; }
    virtual void OnCopyFromAssembly(int /*argument*/) {}
    CConditionsList* CopyTargetList = nullptr;
    IConditionCopyTarget* CopyTargetDialog = nullptr;
    // The kind a browser shows first (view-manager index; -1 the first kind).
    int BrowserTreeIndex = -1;
    // The browsers' sheets put their lower right corner on this window's, when set.
    QWidget* AnchorWindow = nullptr;

    std::string MotionDatabasePath;
    std::string HeatDatabasePath;
    std::string ContactDatabasePath;
    std::string PressureTensionDatabasePath;
    std::unique_ptr<CConditionManager> Manager;
    std::unique_ptr<ConditionSpace::CColorGenerator> ColorGenerator;
    unsigned ContactModels = 0;
    unsigned HeatModels = 0;
    unsigned MotionModels = 0;
    unsigned PressureTensionModels = 0;
    ConditionSpace::CGlobalOptions Options;
    int ConditionsModified = 0;
    // Databases that loaded only in part (paths).
    std::vector<std::string> LoadFailures;
    // What each database held when it was loaded or saved here, so a save asks before it writes
    // over what another copy of the program saved there meanwhile.
    FileStamps DatabaseStamps;

private:
    int RunHeatDialog(CHeat* condition, QWidget* parent, bool nameUnlimited);
    int RunSequenceDialog(CHeat* condition, QWidget* parent, const CConditionManager* shown);
};
