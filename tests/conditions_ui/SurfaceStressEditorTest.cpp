// The surface-stress editor (2214) opened by the facade's edit and by the list's New, driven by its
// control ids: units, the time-table switch, the axisymmetric model, the captions and Cancel.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/DlgPtcFirst.h"
#include "platform/core/MessageBox.h"
#include "tests/common/ModalScript.h"
#include "tests/conditions_ui/SheetTabs.h"


#include <gtest/gtest.h>

using namespace ConditionSpace;
using testsupport::ModalScript;

namespace {

// Drives the surface-stress editor as a user would, by control ids, against one facade and one
// condition prepared before each test. A test queues what is to happen in the dialog, then calls
// the edit, which returns 1 when the result was accepted and 0 when it was cancelled or refused.
// Values are stored in pascals and shown in megapascals, so the checks compare both sides.
// Messages are recorded instead of shown, and the last one tells why the editor refused.
class SurfaceStressEditorTest : public ::testing::Test {
protected:
    // Model 0 is given to both facade and condition, because an edit outside the database is
    // refused when they differ. The normal stress of 1000000 Pa appears as 1 MPa.
    void SetUp() override
    {
        CGlobalOptions options;
        options.ModelOfGeometry = 0;
        options.Decimals = 3;
        m_facade.SetGlobalOptions(options);
        m_condition.Name = "Pressure";
        m_condition.Model = 0;
        m_condition.CoordinateSystem = 0;
        m_condition.NORM.SetConstant(1000000.0);
        m_condition.TANG.SetConstant(0.0);
    }
    // Both casts are unchecked, so the dialog must be the surface-stress sheet and the index an
    // existing page: 0 for the first stress, 1 for the second.
    static CDlgPtcFirstTabPage& Page(plat::DialogBase& dialog, int index)
    {
        return *static_cast<CDlgPtcFirstTabPage*>(static_cast<CDlgPtcFirst&>(dialog).GetPage(index));
    }

    CCondBase m_facade;
    CPressureTension m_condition;
    plat::MessageBoxRecorder m_boxes;
};

} // namespace

TEST_F(SurfaceStressEditorTest, ConstantsAreShownInMegapascalAndStoredInPascal)
{
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(Page(dialog, 0).GetDlgItemText(CDlgPtcFirstTabPage::IDC_CONSTANT), "1");
        // 2.5 MPa has to come back as 2.5 × 1000000 = 2500000 Pa.
        Page(dialog, 0).SetDlgItemText(CDlgPtcFirstTabPage::IDC_CONSTANT, "2.5");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 1);
    EXPECT_EQ(m_condition.NORM.DependencyCode, DEPENDENCY_CONSTANT);
    EXPECT_DOUBLE_EQ(m_condition.NORM.Value, 2500000.0);
    // Accepting a new value must not change the axes the condition was defined in.
    EXPECT_EQ(m_condition.CoordinateSystem, 0);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(SurfaceStressEditorTest, ATimeTableWithoutPointsIsRefusedAndClearingTheBoxRestoresTheConstant)
{
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        CDlgPtcFirstTabPage& page = Page(dialog, 0);
        // Two steps stand for one click: first the state of the box is set, then its command is
        // sent so that the page reacts to it.
        page.CheckDlgButton(CDlgPtcFirstTabPage::IDC_DEPENDS, 1);
        page.DispatchCommand(CDlgPtcFirstTabPage::IDC_DEPENDS);
        EXPECT_EQ(page.Active.DependencyCode, DEPENDENCY_TABLE_5);
        // The table button and the constant field exclude each other; the box decides which one
        // can be used.
        EXPECT_TRUE(page.Control(CDlgPtcFirstTabPage::IDC_DEFINITION)->isEnabled());
        EXPECT_FALSE(page.Control(CDlgPtcFirstTabPage::IDC_CONSTANT)->isEnabled());
        // OK is refused because the new table has no points. The result stays 0 and the sheet
        // stays open, so the same step can go on with it.
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(m_boxes.Texts().back(), "Table has been badly or deficiently filled !");
        EXPECT_EQ(dialog.GetResult(), 0);

        page.CheckDlgButton(CDlgPtcFirstTabPage::IDC_DEPENDS, 0);
        page.DispatchCommand(CDlgPtcFirstTabPage::IDC_DEPENDS);
        EXPECT_EQ(page.Active.DependencyCode, DEPENDENCY_CONSTANT);
        // The constant from before the switch comes back, held in pascals, although the field
        // shows it as 1.
        EXPECT_DOUBLE_EQ(page.Active.Value, 1000000.0);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 1);
    EXPECT_DOUBLE_EQ(m_condition.NORM.Value, 1000000.0);
}

TEST_F(SurfaceStressEditorTest, TheAxisymmetricModelEditsOnlyTheNormalStressInLocalAxes)
{
    // Copies the current options and changes only the model, so that the three decimals set for
    // each test stay in force.
    CGlobalOptions options = *m_facade.GetGlobalOptions();
    options.ModelOfGeometry = 3;
    m_facade.SetGlobalOptions(options);
    // The condition must follow the facade to model 3, otherwise the edit would be refused before
    // the sheet opens.
    m_condition.Model = 3;
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Normal Stress"});
        EXPECT_FALSE(dialog.Control(CDlgPtcFirst::IDC_GLOBAL)->isEnabled());
        EXPECT_FALSE(dialog.Control(CDlgPtcFirst::IDC_LOCAL)->isEnabled());
        // The condition came in with system 0, yet the local axes are selected and both buttons
        // are locked. Pressing OK therefore stores system 1 without any choice by the user.
        EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgPtcFirst::IDC_LOCAL), 1);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 1);
    EXPECT_EQ(m_condition.CoordinateSystem, 1);
    EXPECT_EQ(m_condition.Model, 3);
}

TEST_F(SurfaceStressEditorTest, SwitchingAxesChangesOnlyCaptionsAndCancelKeepsTheCondition)
{
    const CPressureTension before = m_condition;
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"Stress Sx", "Stress Sy"}));
        // In global axes the title joins caption and unit; after the switch the second page's
        // title is the unit alone.
        EXPECT_EQ(Page(dialog, 0).ValueTitle, "Stress Sx [MPa]");
        dialog.CheckDlgButton(CDlgPtcFirst::IDC_LOCAL, 1);
        dialog.DispatchCommand(CDlgPtcFirst::IDC_LOCAL);
        EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"Normal Stress", "Shear Stress"}));
        EXPECT_EQ(Page(dialog, 1).ValueTitle, "MPa");
        // The number stays 1 because only the captions change: the stress is not converted between
        // the axes.
        EXPECT_EQ(Page(dialog, 0).GetDlgItemText(CDlgPtcFirstTabPage::IDC_CONSTANT), "1");
        // A change that must be lost: Cancel has to leave the condition equal to the copy taken at
        // the start.
        Page(dialog, 0).SetDlgItemText(CDlgPtcFirstTabPage::IDC_CONSTANT, "7");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 0);
    EXPECT_TRUE(m_condition == before);
}

TEST_F(SurfaceStressEditorTest, AnEmptyNameKeepsTheSheetOpenAndAnotherModelIsRefusedOutsideTheDatabase)
{
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CDlgPtcFirst::IDC_NAME, "");
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(m_boxes.Texts().back(), "Name must be entered !");
        // The refused OK has left the sheet open, so it has to be closed here for the edit to
        // return.
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 0);

    m_condition.Model = 1;
    // No step is queued for this call, so a sheet opened by mistake would count as unexpected at
    // the end.
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, false), 0);
    EXPECT_EQ(m_boxes.Texts().back(), "This Condition doesnt match model of geometry of given Assembly !");
    // With the last argument true, the same mismatched condition is let in. The queued Cancel
    // closes the sheet, and Done confirms that it was opened.
    script.ThenCancel();
    EXPECT_EQ(EditPressureTension(m_facade, &m_condition, nullptr, true), 0);
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_TRUE(script.Done());
}

TEST_F(SurfaceStressEditorTest, NewFromTheListStartsLocalWithZeroConstants)
{
    // Bits 0 to 3 are set, so a new condition of the current model 0 is allowed.
    m_facade.PressureTensionModels = 0xF;
    CConditionManager set;
    CPtcList list;
    list.SetFacade(&m_facade);
    // The new condition is added to this set, which the checks below read directly.
    list.SetAssemblyConditions(&set);
    list.ViewMode = 1;
    list.show();
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        // The list proposes a name of its own, so OK is accepted without one being typed.
        EXPECT_EQ(dialog.GetDlgItemText(CDlgPtcFirst::IDC_NAME), "PT0");
        EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgPtcFirst::IDC_LOCAL), 1);
        Page(dialog, 0).SetDlgItemText(CDlgPtcFirstTabPage::IDC_CONSTANT, "2.5");
        dialog.DispatchCommand(IDOK);
    });
    list.OnCommand(CConditionsList::ID_NEW);
    ASSERT_EQ(set.PressureTensions.size(), 1u);
    EXPECT_EQ(set.PressureTensions[0]->Name, "PT0");
    EXPECT_EQ(set.PressureTensions[0]->CoordinateSystem, 1);
    EXPECT_DOUBLE_EQ(set.PressureTensions[0]->NORM.Value, 2500000.0);
    // The second page was not touched, yet its stress is stored as a constant and not left
    // undefined.
    EXPECT_EQ(set.PressureTensions[0]->TANG.DependencyCode, DEPENDENCY_CONSTANT);
    EXPECT_EQ(list.RowCount(), 1);
}
