// The measuring-point table dialogs driven by their control ids through the devices' editors: the
// first point named after the group, points too close together, sorting on OK, single-point mode,
// the cooling sequences, the context menu on the header row, the box "modify all technologies"
// and Cancel restoring the technology.

#include "tests/common/ModalScript.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "devices/line/Coiler.h"
#include "devices/line/Roller.h"
#include "dialogs/ZorTableEx.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/MessageBox.h"
#include "process/ProcessHooks.h"
#include "process/ui/InstallDialogs.h"
#include "process/ui/MeasuringPointDialogs.h"
#include "thermal/TimeConditions.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ModalScript;
using D = CMeasuringPointGroupParametersBase;

// Drives the measuring-point dialogs of a roller and a coiler without a user. Each test queues a
// ModalScript step and then calls the device's editor, which blocks while the step works on the
// open table and ends the dialog with OK or Cancel. What the user would pick in the context menu
// comes from a seam on CZorTableEx that is static, so it stays in force until replaced or cleared.
// Results are read back from the technologies once the editor has returned.
class MeasuringPointDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProcessDialogs();
        // Given in metres but shown in millimetres: 2.0 becomes the header's limit of 2000.0 mm,
        // which is why 2000.5 is refused further down.
        roller.SetOwnRollerLength(2.0);
        roller.CreateDefaultTechnology();
        // The second technology is there to show whether an edit of the current one, index 0, is
        // copied to it or leaves it empty.
        roller.CreateDefaultTechnology();
        roller.SetCurrentTechnology(0);
    }
    void TearDown() override
    {
        // The seam's lambda holds a pointer to this fixture, so it must not outlive the test.
        CZorTableEx::SetPopupMenuSeam(nullptr);
        UninstallProcessDialogs();
    }
    // Stands in for the popup menu: it records which commands were enabled and returns the wanted
    // one only if it is enabled, otherwise 0 for no choice. The choice stays installed, so each
    // later OnTableContextMenu call repeats it.
    void ChooseFromMenu(unsigned command)
    {
        CZorTableEx::SetPopupMenuSeam(
            [this, command](const plat::MenuItem&, const std::map<unsigned, bool>& enabled, QPoint) {
                menuStates = enabled;
                auto it = enabled.find(command);
                return it != enabled.end() && it->second ? command : 0u;
            });
    }
    // Lists the points in stored order, each cut to five characters: 0.005 prints as 0.005000 and
    // gives "0.005", 10 prints as 10.000000 and gives "10.00". An element that is no measuring
    // point shows as "?".
    static std::string Values(const CTechnology& technology)
    {
        std::string text;
        const CTechnologyElementArray& elements = technology.GetElements();
        for (int i = 0; i < elements.GetCount(); ++i) {
            auto* point = dynamic_cast<const CMeasuringPointBase*>(elements.GetAt(i));
            text += (i ? " " : "") + (point ? std::to_string(point->GetValue()).substr(0, 5) : "?");
        }
        return text;
    }

    CRoller roller;
    std::map<unsigned, bool> menuStates;
};

TEST_F(MeasuringPointDialogsTest, FirstPointThenCloseNeighboursRefusedAndSortedWhenApart)
{
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& d = dynamic_cast<D&>(dialog);
        CZorTableEx& t = *d.GetTable();
        EXPECT_EQ(dialog.GetTemplateId(), 1286u);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Measuring points - Roller");
        EXPECT_EQ(t.GetItemText(0, 1), "Distance from the end\nof previous device\n[max. 2000.0 mm]");
        // The header plus one point, which the dialog made itself because the technology was
        // empty.
        ASSERT_EQ(t.GetRowCount(), 2);
        EXPECT_EQ(t.GetItemText(1, 0), "Roller #0");
        EXPECT_EQ(t.GetItemText(1, 1), "0");

        // The header row offers no deletion.
        ChooseFromMenu(D::ID_DELETE_POINT);
        d.OnTableContextMenu(0, QPoint());
        EXPECT_FALSE(menuStates[D::ID_DELETE_POINT]);
        EXPECT_TRUE(menuStates[D::ID_ADD_POINT]);

        ChooseFromMenu(D::ID_ADD_POINT);
        d.OnTableContextMenu(1, QPoint());
        ASSERT_EQ(t.GetRowCount(), 3);
        EXPECT_EQ(t.GetItemText(2, 0), "Roller #1");
        // EditCell answers "-" for an accepted entry; the next line expects anything else, since
        // its value is out of range.
        EXPECT_EQ(dlgtest::EditCell(t, 2, 1, "5"), "-");
        EXPECT_NE(dlgtest::EditCell(t, 2, 1, "2000.5"), "-"); // beyond the roller
        // The refused entry is given up, so the 5 mm accepted before it is what OK checks against
        // the 0 mm in row 1.
        dlgtest::CancelEditor(t);
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
        // A refused OK leaves the dialog open, which lets the same step go on and correct the
        // table.
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Texts(),
                  std::vector<std::string>{"Identical or very close Measuring points have been detected!"});

        // A point between them in the table's order: they are no neighbours any more.
        d.OnTableContextMenu(1, QPoint());
        // The table now reads 0, 1500, 5 mm. Neighbours differ by 1500 and 1495, so the check
        // passes; sorting then stores 0, 5, 1500, read back in metres as 0.000 0.005 1.500.
        EXPECT_EQ(dlgtest::EditCell(t, 2, 1, "1500"), "-");
        EXPECT_EQ(dlgtest::EditCell(t, 3, 1, "5"), "-");
        dialog.CheckDlgButton(D::IDC_MODIFY_ALL, 0);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(roller.EditMeasuringPoints(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Values(*roller.GetTechnology(0)), "0.000 0.005 1.500");
    EXPECT_EQ(roller.GetTechnology(1)->GetElements().GetCount(), 0) << "the box was cleared";
}

TEST_F(MeasuringPointDialogsTest, ModifyAllCopiesToEveryTechnologyAndCancelRestores)
{
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(D::IDC_MODIFY_ALL), 1);
            dialog.DispatchCommand(IDOK);
        });
        // Mode 0 allows several points; the single-point test passes 1.
        EXPECT_EQ(EditDistanceMeasuringPoints(&roller, 0), IDOK);
    }
    EXPECT_EQ(Values(*roller.GetTechnology(1)), "0.000");
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            auto& d = dynamic_cast<D&>(dialog);
            ChooseFromMenu(D::ID_ADD_POINT);
            d.OnTableContextMenu(1, QPoint());
            ChooseFromMenu(D::ID_DELETE_POINT);
            // Deleting row 1 removes "Roller #0" and moves the added "Roller #1" up, so both the
            // count and the name would show if Cancel failed to restore.
            d.OnTableContextMenu(1, QPoint());
            EXPECT_EQ(d.GetTable()->GetItemText(1, 0), "Roller #1");
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(EditDistanceMeasuringPoints(&roller, 0), IDCANCEL);
    }
    ASSERT_EQ(roller.GetTechnology(0)->GetElements().GetCount(), 1);
    EXPECT_EQ(roller.GetTechnology(0)->GetElements().GetAt(0)->GetName(), "Roller #0");
}

TEST_F(MeasuringPointDialogsTest, SinglePointModeOffersOneAndLocksThePointAtTheEnd)
{
    auto point = std::make_unique<CMeasuringPoint>();
    // Equal to the roller's own length, so the point lies at its very end and its distance cell is
    // locked.
    point->SetDistance(2.0);
    roller.GetCurrentTechnology()->GetElements().Add(std::move(point));
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& d = dynamic_cast<D&>(dialog);
        CZorTableEx& t = *d.GetTable();
        ASSERT_EQ(t.GetRowCount(), 2);
        EXPECT_FALSE(t.IsCellEditable(1, 1));
        ChooseFromMenu(D::ID_ADD_POINT);
        d.OnTableContextMenu(1, QPoint());
        EXPECT_FALSE(menuStates[D::ID_ADD_POINT]);
        // Sent directly, past the greyed menu entry, to show that the command itself also refuses
        // a second point.
        dialog.DispatchCommand(D::ID_ADD_POINT);
        EXPECT_EQ(t.GetRowCount(), 2);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditDistanceMeasuringPoints(&roller, 1), IDOK);
}

TEST_F(MeasuringPointDialogsTest, CoolingSequencesGiveRunningSums)
{
    CCoiler coiler;
    auto* technology = static_cast<CCoilerTechnology*>(coiler.CreateDefaultTechnology());
    technology->CoilHeight = 1.5;
    // The intervals last 10, 20 and 30 s, so the points fall at their ends: 10, 10+20=30 and
    // 30+30=60.
    for (double time : {10.0, 20.0, 30.0}) {
        auto interval = std::make_unique<CTimeConditionOfHTTEx>();
        interval->SetTime(time);
        interval->SetEnabled(true);
        technology->TimeConditions.Add(std::move(interval));
    }
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& d = dynamic_cast<D&>(dialog);
        EXPECT_EQ(d.GetTable()->GetItemText(0, 1), "Time after accessing\nthe last device\n[sec]");
        ChooseFromMenu(D::ID_DELETE_POINT);
        d.OnTableContextMenu(1, QPoint()); // the point made on opening goes
        ChooseFromMenu(D::ID_COOLING_SEQUENCES);
        // Unlike deletion, this command is offered on the header row, and it fills a table that
        // has no points left.
        d.OnTableContextMenu(0, QPoint());
        EXPECT_TRUE(menuStates[D::ID_COOLING_SEQUENCES]);
        EXPECT_EQ(d.GetTable()->GetRowCount(), 4);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(coiler.EditMeasuringPoints(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Values(*technology), "10.00 30.00 60.00");
}

} // namespace
