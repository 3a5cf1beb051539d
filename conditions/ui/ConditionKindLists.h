#pragma once
// The four kind lists of the condition browser: heat transfer, surface stress, contact and motion.
// Each lists the conditions of its kind of the shown set that the facade's model masks accept, and
// names its single-condition files (the condition's name with ".htc", ".ptc", ".ctc" or ".mtn").

#include "conditions/ui/ConditionsList.h"


// What differs by kind; one specialisation per kind in the source file.
template <class Condition> struct ConditionKind;

template <class Condition> class TConditionKindList : public CConditionsList {
public:
    explicit TConditionKindList(QWidget* parent = nullptr);

    bool LoadConditionsFile(const std::string& name, int source) override;
    void GetConditionInfo(int index, int source, CConditionInterface& info) override;
    int GetConditionCount(int source) override;
    void ModifyCondition(int row) override;
    void SetConditionColor(COLORREF colour, int index) override;
    COLORREF GetConditionColor(int index) override;
    bool GetConditionsFilePath(int source, std::string& path, const std::string& name) override;
    void SetColumnTitle() override;
    bool HasSourceConditions() override;
    void CopyConditionsFrom(CConditionManager* set) override;
    void AddConditionCopyTo(int index, CConditionManager* set) override;
    void FillList() override;
    bool ConfirmDeletion(std::vector<int>& collected, int index) override;
    void DeleteConditions(std::vector<int>& collected) override;
    bool AreModelsAccepted(CConditionManager* set) override;
    bool IsSetEmpty(CConditionManager* set) override;
    void EndRename(int row) override;
    bool OnCommand(unsigned id) override;

    // Appends a copy of condition to the shown set as the last of the kind and selects its row.
    void AddConditionCopy(const Condition& condition);
    // The text of the kind's default name for the next new condition ("HT0", ...).
    std::string DefaultName() const;
    // One more than the largest Order of the kind in the shown set; 0 when there is none.
    int NextOrder() const;
    // Appends a new condition to the shown set (colour and model given here) and selects its row.
    void AppendNew(std::unique_ptr<Condition> condition);

protected:
    ConditionList<Condition>* Shown() const;
    ConditionList<Condition>* Selected(int source) const;
    bool Accepted(const Condition& condition) const;
    // Opens the kind's editor and appends what it made.
    virtual void NewCondition() = 0;
};

class CHtcList : public TConditionKindList<CHeat> {
public:
    explicit CHtcList(QWidget* parent = nullptr);
    bool IsConditionHidden(int index) override;
    void OnShown() override;
    bool OnCommand(unsigned id) override;
    // "time dependent" for ALPHA of time intervals, else "time independent".
    static std::string TypeText(const CHeat& heat);
    // Whether the mask (five bits per value) accepts one of the heat's four values.
    static bool IsAcceptedByMask(const CHeat& heat, int mask);

protected:
    void CreateColumns() override;
    void SetColumnWidths(int cx) override;
    void OnRowInserted(int row, int index) override;
    void NewCondition() override;
    // An empty time sequence in the sequence editor (2204).
    void NewTimeDependentCondition();
};

class CPtcList : public TConditionKindList<CPressureTension> {
public:
    explicit CPtcList(QWidget* parent = nullptr);

protected:
    void NewCondition() override;
};

class CCtcList : public TConditionKindList<CContact> {
public:
    explicit CCtcList(QWidget* parent = nullptr);

protected:
    // The editor family follows the options' model of geometry; another model makes nothing.
    void NewCondition() override;
};

class CMtnList : public TConditionKindList<CMotion> {
public:
    explicit CMtnList(QWidget* parent = nullptr);
    // The geometry model of the motion type a sheet wrote (database view): 0, 1, 3 or -1.
    static int ModelOfMotionType(int type);

protected:
    // The model from the options, or in the database view from the motion type written.
    void NewCondition() override;
};
