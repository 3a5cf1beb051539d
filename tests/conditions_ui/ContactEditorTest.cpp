// The contact editors (2209) by control ids: the pages that follow the friction law, the two
// direction families, sticking friction, the range checks, the heat-transfer coefficient and Cancel.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/DlgCtcFirst.h"
#include "platform/core/MessageBox.h"
#include "tests/common/ModalScript.h"
#include "tests/conditions_ui/SheetTabs.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace ConditionSpace;
using testsupport::ModalScript;

namespace {

class ContactEditorTest : public ::testing::Test {
protected:
    void UseModel(int model)
    {
        CGlobalOptions options;
        options.ModelOfGeometry = model;
        options.Decimals = 3;
        m_facade.SetGlobalOptions(options);
        m_contact.Model = model;
    }
    void SetUp() override
    {
        m_contact.Name = "Roll";
        m_contact.ContactCode = 1;
        m_contact.FR_FACT.SetConstant(0.7);
        m_contact.FR_KOEF.SetConstant(0.3);
        UseModel(0);
    }
    static CDlgCtcFirst& Sheet(plat::DialogBase& dialog) { return static_cast<CDlgCtcFirst&>(dialog); }
    static void ChooseLaw(plat::DialogBase& dialog, int law)
    {
        CDlgCtcFirst& sheet = Sheet(dialog);
        sheet.ControlAs<QComboBox>(CDlgCtcFirst::IDC_TYPE)->setCurrentIndex(sheet.FindComboIndex(law));
        sheet.OnContactTypeChanged();
    }
    static CDlgCtcFrictionPage& Page(plat::DialogBase& dialog, int index)
    {
        return *static_cast<CDlgCtcFrictionPage*>(Sheet(dialog).GetPage(index));
    }

    CCondBase m_facade;
    CContact m_contact;
    plat::MessageBoxRecorder m_boxes;
};

} // namespace

TEST_F(ContactEditorTest, CoulombLeavesOneTabAndStoresNoFactor)
{
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"adhesive XY"});
        ChooseLaw(dialog, 0);
        EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"coulomb XY"});
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditContact(m_facade, &m_contact, nullptr, false), 1);
    EXPECT_EQ(m_contact.ContactCode, 0);
    EXPECT_EQ(m_contact.FR_FACT.DependencyCode, DEPENDENCY_UNDEFINED);
    EXPECT_EQ(m_contact.FR_KOEF.DependencyCode, DEPENDENCY_CONSTANT);
    // The coulomb page starts from the constant 0: the law was adhesive when the editor opened.
    EXPECT_DOUBLE_EQ(m_contact.FR_KOEF.Value, 0.0);
    // An undefined coefficient of the contact's heat transfer is stored as the constant 0.
    EXPECT_EQ(m_contact.ALPHA.DependencyCode, DEPENDENCY_CONSTANT);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ContactEditorTest, CombinedStoresBothValues)
{
    m_contact.ContactCode = 2;
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"adhesive XY", "coulomb XY"}));
        Page(dialog, 0).SetDlgItemText(Page(dialog, 0).ConstantId(), "0.55");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditContact(m_facade, &m_contact, nullptr, false), 1);
    EXPECT_DOUBLE_EQ(m_contact.FR_FACT.Value, 0.55);
    EXPECT_DOUBLE_EQ(m_contact.FR_KOEF.Value, 0.3);
    EXPECT_EQ(m_contact.FR_FACT_Z.DependencyCode, DEPENDENCY_UNDEFINED);
}

TEST_F(ContactEditorTest, PlaneStrainStickingOnXYStoresBothXYValuesAsZero)
{
    UseModel(1);
    m_contact.ContactCode = 2;
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"adhesive XY", "adhesive Z", "coulomb XY", "coulomb Z"}));
        CDlgCtcFrictionPage& adhesive = Page(dialog, 0);
        adhesive.CheckDlgButton(adhesive.StickingId(), 1);
        adhesive.DispatchCommand(adhesive.StickingId());
        EXPECT_FALSE(adhesive.Control(adhesive.ConstantId())->isEnabled());
        Sheet(dialog).SetActivePage(2);
        EXPECT_EQ(Page(dialog, 2).IsDlgButtonChecked(Page(dialog, 2).StickingId()), 1);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditContact(m_facade, &m_contact, nullptr, false), 1);
    EXPECT_EQ(m_contact.BoundingXY, 1);
    EXPECT_DOUBLE_EQ(m_contact.FR_FACT.Value, 0.0);
    EXPECT_DOUBLE_EQ(m_contact.FR_KOEF.Value, 0.0);
    EXPECT_EQ(m_contact.FR_FACT_Z.DependencyCode, DEPENDENCY_CONSTANT);
    EXPECT_EQ(m_contact.Model, 1);
}

TEST_F(ContactEditorTest, RangesFollowTheFamilyAndTheDirection)
{
    const struct {
        int Model;
        int Page; // among the adhesive pages shown for law 1
        const char* Text;
        bool Accepted;
    } cases[] = {{3, 1, "-0.5", true}, {3, 0, "-0.5", false}, {0, 0, "5", true}, {0, 0, "-0.1", false}};
    for (const auto& c : cases) {
        UseModel(c.Model);
        m_contact.ContactCode = 1;
        m_boxes.Clear();
        ModalScript script;
        bool accepted = false;
        script.Then([&](plat::DialogBase& dialog) {
            Sheet(dialog).SetActivePage(c.Page);
            Page(dialog, c.Page).SetDlgItemText(Page(dialog, c.Page).ConstantId(), c.Text);
            dialog.DispatchCommand(IDOK);
            accepted = dialog.GetResult() == IDOK;
            if (!accepted)
                dialog.DispatchCommand(IDCANCEL);
        });
        EditContact(m_facade, &m_contact, nullptr, false);
        EXPECT_EQ(accepted, c.Accepted) << c.Model << " " << c.Text;
        if (c.Model == 0 && !c.Accepted) {
            EXPECT_EQ(m_boxes.Texts().back(), "Enter number greather or equal 0 !");
        }
    }
}

TEST_F(ContactEditorTest, CancelKeepsTheContactAndAnotherModelIsRefused)
{
    const CContact before = m_contact;
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        ChooseLaw(dialog, 2);
        Page(dialog, 0).SetDlgItemText(Page(dialog, 0).ConstantId(), "0.1");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(EditContact(m_facade, &m_contact, nullptr, false), 0);
    EXPECT_TRUE(m_contact == before);

    m_contact.Model = 1;
    EXPECT_EQ(EditContact(m_facade, &m_contact, nullptr, false), 0);
    EXPECT_EQ(m_boxes.Texts().back(), "This Condition doesnt match model of geometry of given Assembly !");
    EXPECT_TRUE(script.Done());
}

TEST_F(ContactEditorTest, TheFamilyFollowsTheModelAndNewMakesNothingForAnUnknownOne)
{
    const struct {
        int Model;
        int Tabs;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}, {4, 1}};
    for (const auto& c : cases) {
        UseModel(c.Model);
        ModalScript script;
        int tabs = 0;
        script.Then([&](plat::DialogBase& dialog) {
            tabs = static_cast<int>(SheetTabs(dialog).size());
            dialog.DispatchCommand(IDCANCEL);
        });
        // A stored model is 0 to 3: model 4 is reached from the databases, which skip the check.
        EditContact(m_facade, &m_contact, nullptr, c.Model == 4);
        EXPECT_EQ(tabs, c.Tabs) << c.Model;
    }

    m_facade.ContactModels = 0xFF;
    CConditionManager set;
    CCtcList list;
    list.SetFacade(&m_facade);
    list.SetAssemblyConditions(&set);
    list.ViewMode = 1;
    UseModel(5);
    list.show();
    ModalScript script;
    list.OnCommand(CConditionsList::ID_NEW);
    EXPECT_TRUE(set.Contacts.empty());
    EXPECT_TRUE(script.Shown().empty());

    UseModel(0);
    list.OnShown();
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CDlgCtcFirst::IDC_NAME), "CT0");
        dialog.DispatchCommand(IDOK);
    });
    list.OnCommand(CConditionsList::ID_NEW);
    ASSERT_EQ(set.Contacts.size(), 1u);
    EXPECT_EQ(set.Contacts[0]->ContactCode, 1);
    EXPECT_EQ(set.Contacts[0]->Model, 0);
}
