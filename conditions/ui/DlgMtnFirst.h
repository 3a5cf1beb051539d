#pragma once
// The motion editor (2205 "Motion Conditions"): name, description, the motion type and the pages the
// type needs, one or two of eight: translation, rotation about Z, rotation about Y, translation
// along Z and the four machines (the torsion stand with upsetting, the hammer, the crank press and
// the torsion stand for torque only). The type's bits say which velocities it needs: 1 X or Y, 2
// rotation about Z, 4 rotation about Y, 8 Z, 64 the stand's upsetting velocity; the machines are
// 16, 32, 64 and 128.

#include "conditions/Motion.h"
#include "conditions/ui/DlgMtnPages.h"

#include <memory>
#include <vector>

class CCondBase;

class CDlgMtnFirst : public CTabSheet {
public:
    static constexpr unsigned IDD = 2205;
    static constexpr unsigned IDC_NAME = 2426;
    static constexpr unsigned IDC_DESCRIPTION = 2425;
    static constexpr unsigned IDC_TYPE = 2419;
    static constexpr unsigned IDC_LOCAL = 2422;

    // The pages by their place in AllPages.
    enum PageIndex {
        PAGE_TRANSLATION,
        PAGE_ROTATION_Z,
        PAGE_ROTATION_Y,
        PAGE_TRANSLATION_Z,
        PAGE_STAND_UPSETTING,
        PAGE_HAMMER,
        PAGE_CRANK_PRESS,
        PAGE_STAND_TORSION,
        PAGE_COUNT
    };

    explicit CDlgMtnFirst(QWidget* parent = nullptr);

    void DoDataExchange(plat::DataExchange& dx) override;
    void OnMotionTypeChanged();
    // Shows the pages of the motion type: one, or two for types 3, 5 and 9.
    void ArrangePages(int type);
    int FindComboIndex(int data) const;
    // Adds a page to the sheet and to the list of all pages, in PageIndex order.
    void AddMotionPage(CMtnPage* page);
    const std::vector<CMtnPage*>& AllPages() const { return m_all; }
    CMtnPage* Page(PageIndex index) const { return index < static_cast<int>(m_all.size()) ? m_all[index] : nullptr; }

    std::string m_name;
    std::string m_description;
    int MotionType = 1;       // the type at opening
    int ChosenMotionType = 0; // the type written on OK
    int LocalSystem = 0;
    unsigned MotionTypeMask = 0;
    // From a database: every type whose bits the mask holds is offered, whatever the model.
    bool DatabaseMode = false;
    ConditionSpace::CGlobalOptions Options;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<CMtnPage*> m_all;
};

// The pages' titles and records from the motion, and back. ReadMotionSheet is false for a sheet
// closed without a motion type (the motion then has MotionCode -1).
void FillMotionSheet(CDlgMtnFirst& sheet, const CMotion& motion);
bool ReadMotionSheet(CDlgMtnFirst& sheet, CMotion& motion);

// The facade's motion edit: the model check (skipped from a database), then the editor; 1 after OK
// (Model from the options outside a database), 0 otherwise with the motion exactly as it was.
int EditMotionCondition(CCondBase& facade, CMotion* motion, QWidget* source, bool fromDatabase);
// A new motion from the editor (null after Cancel); chosenType receives the type written. Order,
// colour and model are the caller's.
std::unique_ptr<CMotion> NewMotionCondition(const ConditionSpace::CGlobalOptions& options, unsigned typeMask,
                                            bool databaseMode, const std::string& name, QWidget* parent,
                                            int* chosenType = nullptr);
