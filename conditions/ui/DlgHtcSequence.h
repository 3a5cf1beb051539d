#pragma once
// The time-sequence dialog (2204 "Time Sequences of Heat Transfer"): the name and description of a
// time-dependent heat condition and its intervals in a table, one row per interval (number, length,
// name). Rows are edited in the interval dialog (2217), moved, renamed, given a new length and
// deleted; time-independent conditions are added as new intervals (TakeConditions), copied from the
// condition databases or an assembly through the condition browser.

#include "conditions/ConditionManager.h"
#include "conditions/ui/ConditionTableEx.h"
#include "conditions/ui/ConditionsList.h"
#include "conditions/ui/ConditionsDialog.h"
#include "conditions/ui/HtcSequence.h"

class CCondBase;

class CDlgHtcSequence : public CConditionsDialog, public IConditionCopyTarget {
public:
    static constexpr unsigned IDD = 2204;
    static constexpr unsigned IDC_TABLE = 2415;
    static constexpr unsigned IDC_NAME = 2416;
    static constexpr unsigned IDC_DESCRIPTION = 2390;
    static constexpr unsigned ID_FROM_DATABASE = 41028;
    static constexpr unsigned ID_FROM_BROWSED = 41029;
    static constexpr unsigned ID_FROM_ACTIVE = 41030;
    static constexpr unsigned ID_DELETE = 41023;
    static constexpr unsigned ID_MODIFY = 41031;
    static constexpr unsigned ID_UP = 41032;
    static constexpr unsigned ID_DOWN = 41033;

    explicit CDlgHtcSequence(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

    // Adds every heat condition of the manager as an interval, then empties the manager.
    void TakeConditions(CConditionManager& conditions) override;
    int BrowseFilter() const override { return m_browseFilter; }
    int SourceKind() const override { return 0; }
    // The copies into the sequence: from the databases (41028), from a browsed assembly (41029)
    // and from the active assembly (41030); they need the facade.
    void CopyFromDatabase();
    void CopyFromBrowsedAssembly();
    void CopyFromActiveAssembly();
    void ModifySequence(int index);
    void MoveSequenceUp(int index);
    void MoveSequenceDown(int index);
    void DeleteSequence(int index);
    void FillTable();
    plat::MenuItem BuildPopupMenu(int clickedRow, std::map<unsigned, bool>& enabled) const;
    CConditionTableEx& Table() { return *m_table; }

    std::string m_name;
    std::string m_description;
    int m_lengthCheck = 1; // interval lengths must be above 0
    double m_lengthLowerBound = 0.0;
    int m_lowerOnly0 = 0;
    int m_lowerOnly1 = 1;
    int m_activeAssembly = 0;
    ConditionSpace::HeatSequence Values;
    CCondBase* Facade = nullptr;

private:
    bool OnTableNotify(const plat::GridNotify& notify);
    void FocusRow(int row);

    CConditionTableEx* m_table = nullptr;
    int m_browseFilter = 0;
};
