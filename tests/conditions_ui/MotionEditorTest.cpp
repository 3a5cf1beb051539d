// The motion editor (2205) by control ids: the motion types and their tabs, the velocities in the
// options' unit with 0 for "not defined", the machine pages with their units and checks, the
// database mode, Cancel and the motion list's New.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/DlgConditionTablePages.h"
#include "conditions/ui/DlgMtnFirst.h"
#include "platform/core/MessageBox.h"
#include "tests/common/ModalScript.h"
#include "tests/conditions_ui/SheetTabs.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace ConditionSpace;
using testsupport::ModalScript;

namespace {

class MotionEditorTest : public ::testing::Test {
protected:
    void UseOptions(int model, double velocityFactor = 1.0, int decimals = 3)
    {
        CGlobalOptions options;
        options.ModelOfGeometry = model;
        options.Decimals = decimals;
        options.VelocityFactor = velocityFactor;
        options.VelocityUnit.clear();
        m_facade.SetGlobalOptions(options);
        m_motion.Model = model;
    }
    void SetUp() override
    {
        m_motion.Name = "Ram";
        m_motion.MotionCode = 0;
        m_motion.VelX.SetConstant(1.0);
        m_motion.VelY.SetConstant(2.0);
        UseOptions(0);
    }
    static CDlgMtnFirst& Sheet(plat::DialogBase& dialog) { return static_cast<CDlgMtnFirst&>(dialog); }
    template <class P = CMtnPage> static P& Page(plat::DialogBase& dialog, CDlgMtnFirst::PageIndex index)
    {
        return *static_cast<P*>(Sheet(dialog).Page(index));
    }
    static std::vector<std::string> Entries(plat::DialogBase& dialog)
    {
        std::vector<std::string> entries;
        auto* combo = dialog.ControlAs<QComboBox>(CDlgMtnFirst::IDC_TYPE);
        for (int i = 0; i < combo->count(); ++i)
            entries.push_back(combo->itemText(i).toStdString());
        return entries;
    }
    static int CurrentType(plat::DialogBase& dialog)
    {
        return dialog.ControlAs<QComboBox>(CDlgMtnFirst::IDC_TYPE)->currentData().toInt();
    }
    static void ChooseType(plat::DialogBase& dialog, int type)
    {
        CDlgMtnFirst& sheet = Sheet(dialog);
        sheet.ControlAs<QComboBox>(CDlgMtnFirst::IDC_TYPE)->setCurrentIndex(sheet.FindComboIndex(type));
        sheet.OnMotionTypeChanged();
    }
    // Edits the motion with one step; the editor's result.
    int Edit(std::function<void(plat::DialogBase&)> step, bool fromDatabase = false)
    {
        ModalScript script;
        script.Then(std::move(step));
        const int result = EditMotionCondition(m_facade, &m_motion, nullptr, fromDatabase);
        EXPECT_EQ(script.Unexpected(), 0);
        return result;
    }

    CCondBase m_facade;
    CMotion m_motion;
    plat::MessageBoxRecorder m_boxes;
};

constexpr unsigned kVx = 2433;
constexpr unsigned kVxDepends = 2453;
constexpr unsigned kVy = 2454;
constexpr unsigned kVyDepends = 2455;
constexpr unsigned kVyDefinition = 2456;
constexpr unsigned kOmega = 2424;

} // namespace

TEST_F(MotionEditorTest, AZeroVelocityIsStoredUndefinedAndReopensAsZero)
{
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Translation - XY"});
                  Page(dialog, CDlgMtnFirst::PAGE_TRANSLATION).SetDlgItemText(kVx, "0");
                  dialog.DispatchCommand(IDOK);
              }),
              1);
    EXPECT_EQ(m_motion.VelX.DependencyCode, DEPENDENCY_UNDEFINED);
    EXPECT_DOUBLE_EQ(m_motion.VelY.Value, 2.0);
    EXPECT_EQ(m_motion.MotionCode, 0);
    EXPECT_EQ(m_motion.Model, 0);

    Edit([](plat::DialogBase& dialog) {
        CMtnPage& page = Page(dialog, CDlgMtnFirst::PAGE_TRANSLATION);
        EXPECT_EQ(page.GetDlgItemText(kVx), "0");
        EXPECT_EQ(page.IsDlgButtonChecked(kVxDepends), 0);
        // With both velocities 0 the motion has none.
        page.SetDlgItemText(kVy, "0");
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(dialog.GetResult(), 0);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(m_boxes.Texts().back(), "Velocity is not defined !");
    EXPECT_DOUBLE_EQ(m_motion.VelY.Value, 2.0);
}

TEST_F(MotionEditorTest, VelocitiesAndTheirTablesShowInTheOptionsUnit)
{
    UseOptions(0, 1000.0);
    m_motion.VelX.SetConstant(0.5);
    m_motion.VelY.SetTable({0.0, 1.0}, {0.25, 0.5}, DEPENDENCY_TABLE_5);
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  CMtnPage& page = Page(dialog, CDlgMtnFirst::PAGE_TRANSLATION);
                  EXPECT_EQ(page.GetDlgItemText(kVx), "500");
                  EXPECT_EQ(page.IsDlgButtonChecked(kVyDepends), 1);
                  EXPECT_FALSE(page.Control(kVy)->isEnabled());
                  ModalScript table;
                  table.Then([](plat::DialogBase& tableDialog) {
                      auto& points = static_cast<CDlgMtnSecond&>(tableDialog).Points();
                      ASSERT_EQ(points.size(), 2u);
                      EXPECT_DOUBLE_EQ(points[1].X(), 1.0);
                      EXPECT_DOUBLE_EQ(points[1].Y(), 500.0);
                      points[1] = C2DPoint(2.0, 750.0);
                      tableDialog.DispatchCommand(IDOK);
                  });
                  page.DispatchCommand(kVyDefinition);
                  EXPECT_TRUE(table.Done());
                  dialog.DispatchCommand(IDOK);
              }),
              1);
    EXPECT_DOUBLE_EQ(m_motion.VelX.Value, 0.5);
    EXPECT_EQ(m_motion.VelY.DependencyCode, DEPENDENCY_TABLE_5);
    EXPECT_EQ(m_motion.VelY.T, (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(m_motion.VelY.Y, (std::vector<double>{0.25, 0.75}));
}

TEST_F(MotionEditorTest, TheTypeFollowsTheDefinedVelocitiesAndTheTabsFollowTheType)
{
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  EXPECT_EQ(CurrentType(dialog), 1);
                  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"straight XY", "rotating Z",
                                                                       "straight XY and rotating Z", "hammer",
                                                                       "crank press"}));
                  ChooseType(dialog, 3);
                  EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"Translation - XY", "Rotation - Z"}));
                  ChooseType(dialog, 1);
                  EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Translation - XY"});
                  ChooseType(dialog, 3);
                  // Without an angular velocity the type is refused on its page.
                  dialog.DispatchCommand(IDOK);
                  EXPECT_EQ(Sheet(dialog).GetActiveIndex(), 1);
                  Page(dialog, CDlgMtnFirst::PAGE_ROTATION_Z).SetDlgItemText(kOmega, "2");
                  Page(dialog, CDlgMtnFirst::PAGE_ROTATION_Z).SetDlgItemText(CDlgMtnRotationPage::IDC_CENTER_X, "0.5");
                  dialog.DispatchCommand(IDOK);
              }),
              1);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Velocity is not defined !"});
    EXPECT_EQ(m_motion.MotionCode, 0);
    EXPECT_DOUBLE_EQ(m_motion.OmegaZ.Value, 2.0);
    EXPECT_DOUBLE_EQ(m_motion.CenterZX, 0.5);

    Edit([](plat::DialogBase& dialog) {
        EXPECT_EQ(CurrentType(dialog), 3);
        dialog.DispatchCommand(IDCANCEL);
    });
    m_motion.OmegaZ.SetUndefined();
    Edit([](plat::DialogBase& dialog) {
        EXPECT_EQ(CurrentType(dialog), 1);
        dialog.DispatchCommand(IDCANCEL);
    });
}

TEST_F(MotionEditorTest, AnAxisymmetricAssemblyMovesInYAndTurnsAboutY)
{
    UseOptions(3);
    Edit([](plat::DialogBase& dialog) {
        EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"straight Y", "straight Y and rotating Y", "rotating Y",
                                                             "Torsion stand - upsetting and torsion",
                                                             "Torsion stand - torque only"}));
        EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Translation - Y"});
        CMtnPage& page = Page(dialog, CDlgMtnFirst::PAGE_TRANSLATION);
        EXPECT_EQ(page.Control(kVx), nullptr);
        EXPECT_EQ(page.GetDlgItemText(kVy), "2");
        ChooseType(dialog, 5);
        EXPECT_EQ(SheetTabs(dialog), (std::vector<std::string>{"Translation - Y", "Rotation - Y"}));
        Sheet(dialog).SetActivePage(1);
        Page(dialog, CDlgMtnFirst::PAGE_ROTATION_Y).SetDlgItemText(kOmega, "1.5");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(m_motion.MotionCode, 6);
    EXPECT_EQ(m_motion.VelX.DependencyCode, DEPENDENCY_UNDEFINED);
    EXPECT_DOUBLE_EQ(m_motion.VelY.Value, 2.0);
    EXPECT_DOUBLE_EQ(m_motion.OmegaY.Value, 1.5);
}

TEST_F(MotionEditorTest, FromADatabaseTheMaskChoosesTheTypesAndTheModelStays)
{
    m_facade.MotionModels = MOTION_TRANSLATION | MOTION_ROTATION_Z | MOTION_HAMMER;
    m_motion.Model = 3;
    m_motion.MotionCode = 1;
    EXPECT_EQ(Edit(
                  [](plat::DialogBase& dialog) {
                      EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"straight XY", "rotating Z",
                                                                           "straight XY and rotating Z", "hammer"}));
                      EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgMtnFirst::IDC_LOCAL), 0);
                      EXPECT_FALSE(dialog.Control(CDlgMtnFirst::IDC_LOCAL)->isEnabled());
                      dialog.DispatchCommand(IDOK);
                  },
                  true),
              1);
    EXPECT_EQ(m_motion.Model, 3);
    // The local system is an assembly's: the database keeps the plain variant.
    EXPECT_EQ(m_motion.MotionCode, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());

    // Outside a database the motion of another model is refused.
    EXPECT_EQ(EditMotionCondition(m_facade, &m_motion, nullptr, false), 0);
    EXPECT_EQ(m_boxes.Texts().back(), "This Condition doesnt match model of geometry of given Assembly !");
}

TEST_F(MotionEditorTest, CancelKeepsTheMotionAndItsModel)
{
    m_motion.Model = 0;
    m_motion.MotionCode = 1;
    const CMotion before = m_motion;
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgMtnFirst::IDC_LOCAL), 1);
                  ChooseType(dialog, 16);
                  dialog.SetDlgItemText(CDlgMtnFirst::IDC_NAME, "Other");
                  dialog.DispatchCommand(IDCANCEL);
              }),
              0);
    EXPECT_TRUE(m_motion == before);
    EXPECT_EQ(m_motion.Model, 0);

    // A code the editor does not write offers no type, and OK waits for one.
    m_motion.MotionCode = 12;
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  EXPECT_EQ(dialog.ControlAs<QComboBox>(CDlgMtnFirst::IDC_TYPE)->currentIndex(), -1);
                  dialog.DispatchCommand(IDOK);
                  EXPECT_EQ(dialog.GetResult(), 0);
                  dialog.DispatchCommand(IDCANCEL);
              }),
              0);
    EXPECT_EQ(m_motion.MotionCode, 12);
}

TEST_F(MotionEditorTest, TheHammerAndTheCrankPressShowTheirUnits)
{
    m_motion.MotionCode = 4;
    m_motion.MaxEnergy = 25000.0;
    m_motion.Mass = 150.0;
    m_motion.EnergyFrequency = 60;
    m_motion.EnergyDirectionCode = 1;
    EXPECT_EQ(Edit([](plat::DialogBase& dialog) {
                  EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Hammer"});
                  auto& hammer = Page(dialog, CDlgMtnFirst::PAGE_HAMMER);
                  EXPECT_EQ(hammer.GetDlgItemText(CDlgMtnBucharPage::IDC_ENERGY), "25");
                  EXPECT_EQ(hammer.IsDlgButtonChecked(2372), 1);
                  hammer.SetDlgItemText(CDlgMtnBucharPage::IDC_MASS, "-1");
                  dialog.DispatchCommand(IDOK);
                  EXPECT_EQ(dialog.GetResult(), 0);
                  hammer.SetDlgItemText(CDlgMtnBucharPage::IDC_MASS, "200");
                  dialog.DispatchCommand(IDOK);
              }),
              1);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_DOUBLE_EQ(m_motion.MaxEnergy, 25000.0);
    EXPECT_DOUBLE_EQ(m_motion.Mass, 200.0);
    EXPECT_EQ(m_motion.EnergyDirectionCode, 1);
    EXPECT_EQ(m_motion.MotionCode, 4);

    m_motion.MotionCode = 3;
    m_motion.Stroke = 0.25;
    m_motion.MaxForce = 2.0e6;
    m_motion.StrokeDirectionCode = 2;
    Edit([](plat::DialogBase& dialog) {
        auto& crank = Page(dialog, CDlgMtnFirst::PAGE_CRANK_PRESS);
        EXPECT_EQ(crank.GetDlgItemText(CDlgMtnKlikLisPage::IDC_FORCE), "2000");
        EXPECT_EQ(crank.GetDlgItemText(CDlgMtnKlikLisPage::IDC_STROKE_LABEL), "Stroke [m]");
        EXPECT_EQ(crank.GetDlgItemText(CDlgMtnKlikLisPage::IDC_FORCE_LABEL), "Maximum force [kN]");
        crank.SetDlgItemText(CDlgMtnKlikLisPage::IDC_FORCE, "1500");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_DOUBLE_EQ(m_motion.MaxForce, 1.5e6);
    EXPECT_DOUBLE_EQ(m_motion.Stroke, 0.25);
    EXPECT_EQ(m_motion.MotionCode, 3);
}

TEST_F(MotionEditorTest, TheTorsionStandKeepsItsArmAndChecksItsMachine)
{
    UseOptions(3);
    m_motion.MotionCode = 11;
    m_motion.EccentricFrequency = 1.0;
    m_motion.Eccentricity = 0.01;
    m_motion.Distance = 0.5;
    const struct {
        const char* Eccentricity;
        const char* Frequency;
        bool Accepted;
        const char* Message;
    } cases[] = {
        {"25", "1", true, nullptr},
        {"26", "1", false, nullptr},
        {"10", "0", false, "Machine has been badly or deficiently defined !"},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        bool accepted = false;
        Edit([&](plat::DialogBase& dialog) {
            EXPECT_EQ(SheetTabs(dialog), std::vector<std::string>{"Torsion stand - torsion only"});
            auto& stand = Page(dialog, CDlgMtnFirst::PAGE_STAND_TORSION);
            EXPECT_EQ(stand.GetDlgItemText(CDlgMtnMachineRot01Page::IDC_ARM), "180");
            EXPECT_EQ(stand.GetDlgItemText(CDlgMtnMachineRot01Page::IDC_ARM_LABEL), "Arm length [mm]");
            stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_ECCENTRICITY, c.Eccentricity);
            stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_FREQUENCY, c.Frequency);
            dialog.DispatchCommand(IDOK);
            accepted = dialog.GetResult() == IDOK;
            if (!accepted)
                dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(accepted, c.Accepted) << c.Eccentricity;
        EXPECT_EQ(m_boxes.Texts().size(), c.Accepted ? 0u : 1u) << c.Eccentricity;
        if (c.Message) {
            EXPECT_EQ(m_boxes.Texts().back(), c.Message);
        }
    }
    EXPECT_DOUBLE_EQ(m_motion.Distance, 0.18);
    EXPECT_DOUBLE_EQ(m_motion.Eccentricity, 0.025);
    EXPECT_EQ(m_motion.MotionCode, 11);
}

TEST_F(MotionEditorTest, TheUpsettingVelocityMustLieOutsideItsBoundsAndTheGraphOpensAtFrequencyZero)
{
    UseOptions(3, 1.0, 6);
    m_motion.MotionCode = 8;
    m_motion.EccentricFrequency = 1.0;
    m_motion.Eccentricity = 0.01;
    m_motion.VelY.SetConstant(0.001);
    const struct {
        const char* Velocity;
        bool Accepted;
    } cases[] = {{"0.00005", false}, {"0.0002", true}};
    for (const auto& c : cases) {
        m_boxes.Clear();
        bool accepted = false;
        Edit([&](plat::DialogBase& dialog) {
            auto& stand = Page<CDlgMtnMachine01Page>(dialog, CDlgMtnFirst::PAGE_STAND_UPSETTING);
            EXPECT_EQ(stand.GetDlgItemText(kVy), "0.001");
            stand.SetDlgItemText(kVy, c.Velocity);
            dialog.DispatchCommand(IDOK);
            accepted = dialog.GetResult() == IDOK;
            if (!accepted)
                dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(accepted, c.Accepted) << c.Velocity;
        if (!c.Accepted) {
            EXPECT_EQ(m_boxes.Texts().back(), "Enter number greather than 1.000000e-004 or less than -1.000000e-004 !");
        }
    }
    EXPECT_DOUBLE_EQ(m_motion.VelY.Value, 0.0002);

    // Undefined, the velocity is not checked, a shown 0 keeps it undefined and the stand needs it.
    m_motion.VelY.SetUndefined();
    m_boxes.Clear();
    Edit([](plat::DialogBase& dialog) {
        auto& stand = Page<CDlgMtnMachine01Page>(dialog, CDlgMtnFirst::PAGE_STAND_UPSETTING);
        stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_FREQUENCY, "0");
        ModalScript graph;
        graph.Then([](plat::DialogBase& graphDialog) {
            EXPECT_EQ(graphDialog.GetTemplateId(), 2229u);
            graphDialog.DispatchCommand(IDCANCEL);
        });
        stand.DispatchCommand(CDlgMtnMachineRot01Page::IDC_GRAPH);
        EXPECT_TRUE(graph.Done());
        stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_FREQUENCY, "2");
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(stand.Upsetting.Active.DependencyCode, DEPENDENCY_UNDEFINED);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Velocity is not defined !"});
}

TEST_F(MotionEditorTest, NewOnTheMotionListTakesItsModelFromTheView)
{
    m_facade.MotionModels = 0xFF;
    CConditionManager set;
    const struct {
        int View;
        int Type;
        int Model;
    } cases[] = {{1, 1, 0}, {CConditionsList::kDatabaseView, 128, 3}};
    for (const auto& c : cases) {
        CMtnList list;
        list.SetFacade(&m_facade);
        list.SetAssemblyConditions(&set);
        list.ViewMode = c.View;
        list.show();
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(CDlgMtnFirst::IDC_NAME), "MT" + std::to_string(set.Motions.size()));
            EXPECT_EQ(CurrentType(dialog), 1);
            ChooseType(dialog, c.Type);
            if (c.Type == 1) {
                Page(dialog, CDlgMtnFirst::PAGE_TRANSLATION).SetDlgItemText(kVx, "3");
            } else {
                auto& stand = Page(dialog, CDlgMtnFirst::PAGE_STAND_TORSION);
                stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_FREQUENCY, "1");
                stand.SetDlgItemText(CDlgMtnMachineRot01Page::IDC_ECCENTRICITY, "5");
            }
            dialog.DispatchCommand(IDOK);
        });
        list.OnCommand(CConditionsList::ID_NEW);
        EXPECT_EQ(script.Unexpected(), 0);
        ASSERT_FALSE(set.Motions.empty());
        const CMotion& made = *set.Motions.back();
        EXPECT_EQ(made.Model, c.Model) << c.Type;
        EXPECT_EQ(made.Order, static_cast<int>(set.Motions.size()) - 1);
    }
    ASSERT_EQ(set.Motions.size(), 2u);
    EXPECT_DOUBLE_EQ(set.Motions[0]->VelX.Value, 3.0);
    EXPECT_EQ(set.Motions[1]->MotionCode, 11);
    EXPECT_DOUBLE_EQ(set.Motions[1]->Eccentricity, 0.005);

    // Modify edits the motion of the row.
    CMtnList list;
    list.SetFacade(&m_facade);
    list.SetAssemblyConditions(&set);
    list.ViewMode = 1;
    list.show();
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CDlgMtnFirst::IDC_NAME, "Pusher");
        dialog.DispatchCommand(IDOK);
    });
    list.ModifyCondition(0);
    EXPECT_EQ(set.Motions[0]->Name, "Pusher");
    EXPECT_EQ(list.RowText(0), "Pusher");
}
