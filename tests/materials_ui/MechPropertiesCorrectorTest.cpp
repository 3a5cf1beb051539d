// The mechanical-properties corrector: values from the record (shares in percent), edits and arrows
// kept in step in tenths (the arrows step the number typed into the box, within 0..100), the
// switches enabling their controls, and OK's checks: the shares sum to 100 % within the record's
// tolerance, lie in 0..100 %, factors above 0. A box that opens as an arrow is pressed (the box's
// own check, as the focus leaves it) ends the press without a step.

#include "tests/common/CorrectionArrowCases.h"
#include "tests/common/WindowMouse.h"

#include "materials/MechCorrections.h"
#include "materials/ui/MechPropertiesCorrector.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UpDown.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

using Dlg = CDlgMechanicalPropertiesCorrector;

class CorrectorTest : public ::testing::Test {
protected:
    void Open(bool corrections, bool shares)
    {
        SMetCorrectionValues v;
        v.HvFeCorr = 1.2;
        v.Ferrite = 0.25;
        v.Pearlite = 0.25;
        v.Bainite = 0.25;
        v.Martensite = 0.25;
        m_record.SetValues(v);
        m_record.SetUseMechanicalCorrections(corrections);
        m_record.SetUserDefinedStructureShares(shares);
        m_dialog.SetRecord(&m_record);
        m_dialog.OnInitDialog();
    }
    void SetShares(const char* f, const char* p, const char* b, const char* m)
    {
        m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Ferrite], f);
        m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Pearlite], p);
        m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Bainite], b);
        m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Martensite], m);
    }

    CMetCorrections m_record;
    Dlg m_dialog;
    plat::MessageBoxRecorder m_boxes;
};

TEST_F(CorrectorTest, SharesAreCheckedOnlyWhenUsedAndWithinTheTolerance)
{
    struct Case {
        bool useShares;
        const char* shares[4];
        const char* message; // null: OK closes
    };
    const Case cases[] = {
        {true, {"25", "25", "25", "25"}, nullptr},
        {true, {"95.8", "2.8", "0.8", "0.6"}, nullptr}, // misses 100 by a rounding step only
        {true, {"30", "30", "30", "5"}, "Sum of structure shares has to be 100%!"},
        {true, {"150", "-50", "0", "0"}, "Please enter a number between 0 and 100."},
        {false, {"30", "30", "30", "5"}, nullptr},
    };
    for (const Case& c : cases) {
        CMetCorrections record;
        Dlg dialog;
        record.SetUserDefinedStructureShares(c.useShares);
        dialog.SetRecord(&record);
        dialog.OnInitDialog();
        for (int i = 0; i < 4; ++i)
            dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Ferrite + i], c.shares[i]);
        m_boxes.Clear();
        dialog.DispatchCommand(IDOK);
        if (c.message) {
            EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{c.message})) << c.shares[0];
            EXPECT_EQ(record.GetFerriteShare(), 0.0);
        } else {
            EXPECT_TRUE(m_boxes.Texts().empty()) << c.shares[0];
            EXPECT_DOUBLE_EQ(record.GetFerriteShare(), std::stod(c.shares[0]) * 0.01);
        }
    }
}

TEST_F(CorrectorTest, FactorsMustBeAboveZeroAndRecordChangesOnlyOnOk)
{
    Open(true, false);
    EXPECT_EQ(m_dialog.GetDlgItemText(Dlg::kEditIds[Dlg::Ferrite]), "25");
    m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::HvPe], "0");
    m_dialog.DispatchCommand(IDOK);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Enter number greater than 0 !"}));
    EXPECT_EQ(m_record.GetValues().HvPeCorr, 1.0);
    m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::HvPe], "250"); // no upper limit on a factor
    m_dialog.SetDlgItemText(Dlg::IDC_DESCRIPTION, "coarse");
    m_dialog.DispatchCommand(IDOK);
    EXPECT_EQ(m_record.GetValues().HvPeCorr, 250.0);
    EXPECT_EQ(m_record.Description, "coarse");
    EXPECT_TRUE(m_record.GetUseMechanicalCorrections());
}

TEST_F(CorrectorTest, EditAndArrowsStayInStep)
{
    Open(true, true);
    EXPECT_EQ(m_dialog.Spin(Dlg::HvFe)->GetPos(), 12);
    EXPECT_EQ(m_dialog.Spin(Dlg::Ferrite)->GetPos(), 250);
    EXPECT_EQ(m_dialog.Spin(Dlg::Ferrite)->GetUpper(), 1000);

    // 1.234 keeps its digits; its arrows stand at 12 and step the number in the box by a tenth.
    auto* edit = m_dialog.ControlAs<QLineEdit>(Dlg::kEditIds[Dlg::HvPe]);
    edit->setText("1.234");
    emit edit->editingFinished();
    EXPECT_EQ(m_dialog.GetValue(Dlg::HvPe), 1.234);
    EXPECT_EQ(m_dialog.Spin(Dlg::HvPe)->GetPos(), 12);
    QTest::mouseClick(m_dialog.Spin(Dlg::HvPe)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(m_dialog.GetValue(Dlg::HvPe), 1.334);
    EXPECT_EQ(m_dialog.GetDlgItemText(Dlg::kEditIds[Dlg::HvPe]), "1.334");
    EXPECT_EQ(m_dialog.Spin(Dlg::HvPe)->GetPos(), 13);
    m_dialog.Spin(Dlg::HvPe)->Step(-1);
    m_dialog.Spin(Dlg::HvPe)->Step(-1);
    EXPECT_EQ(m_dialog.GetValue(Dlg::HvPe), 1.134);
    EXPECT_EQ(m_dialog.Spin(Dlg::HvPe)->GetPos(), 11);

    // At 100 the up arrow stays at 100.
    m_dialog.SetDlgItemText(Dlg::kEditIds[Dlg::Martensite], "100");
    emit m_dialog.ControlAs<QLineEdit>(Dlg::kEditIds[Dlg::Martensite])->editingFinished();
    m_dialog.Spin(Dlg::Martensite)->Step(1);
    EXPECT_EQ(m_dialog.GetValue(Dlg::Martensite), 100.0);
}

// The arrows step from what the user typed into the box, within 0..100: the arrows' position never
// comes from a number out of their range.
TEST_F(CorrectorTest, TheArrowsStepFromTheTypedNumberWithinTheirRange)
{
    for (const testsupport::CorrectionArrowCase& c : testsupport::kCorrectionArrowCases) {
        SCOPED_TRACE(std::string("typed ") + c.typed + (c.arrow > 0 ? " up" : " down"));
        CMetCorrections record;
        SMetCorrectionValues v = record.GetValues();
        v.HvPeCorr = testsupport::kCorrectionArrowHeld;
        v.HvFeCorr = 1.2;
        record.SetValues(v);
        record.SetUseMechanicalCorrections(true);
        Dlg dialog;
        dialog.SetRecord(&record);
        dialog.OnInitDialog();
        dialog.show();
        auto* edit = dialog.ControlAs<QLineEdit>(Dlg::kEditIds[Dlg::HvPe]);
        auto* other = dialog.ControlAs<QLineEdit>(Dlg::kEditIds[Dlg::HvFe]);
        auto* arrows = dialog.ControlAs<plat::UpDown>(Dlg::kSpinIds[Dlg::HvPe]);
        ASSERT_TRUE(edit && other && arrows);
        ASSERT_EQ(edit->text(), "1.3");
        // A number typed into another box and not yet read stays as typed.
        other->setText("2.5");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        if (!*c.typed)
            QTest::keyClick(edit, Qt::Key_Delete);
        ASSERT_EQ(edit->text().toStdString(), c.typed);
        QTest::mouseClick(c.arrow > 0 ? arrows->UpButton() : arrows->DownButton(), Qt::LeftButton);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        EXPECT_EQ(dialog.GetValue(Dlg::HvPe), c.value);
        EXPECT_EQ(arrows->GetPos(), c.position);
        EXPECT_EQ(other->text(), "2.5");
        EXPECT_TRUE(m_boxes.Texts().empty());
        dialog.hide();
    }
}

TEST(CorrectionSpinPosition, TenthsHeldWithinTheArrowsRange)
{
    const std::pair<double, int> cases[] = {
        {0.0, 0},
        {1.234, 12},
        {0.83, 8},
        {99.99, 999},
        {100.0, 1000},
        {6553.7, 1000},
        {1e9, 1000},
        {1e10, 1000},
        {1e300, 1000},
        {-0.5, 0},
        {-1e10, 0},
        {std::numeric_limits<double>::infinity(), 1000},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, position] : cases)
        EXPECT_EQ(CorrectionSpinPosition(value), position) << value;
}

TEST_F(CorrectorTest, SwitchesEnableTheirControls)
{
    Open(false, false);
    auto enabled = [this](unsigned id) { return m_dialog.Control(id)->isEnabled(); };
    for (Dlg::Value v : {Dlg::HvFe, Dlg::HvMa, Dlg::RELowC, Dlg::REHighC})
        EXPECT_FALSE(enabled(Dlg::kEditIds[v])) << v;
    EXPECT_FALSE(enabled(Dlg::kSpinIds[Dlg::HvFe]));
    EXPECT_FALSE(enabled(Dlg::kSpinIds[Dlg::Ferrite]));
    // The yield-stress arrows respond even so.
    EXPECT_TRUE(enabled(Dlg::kSpinIds[Dlg::RELowC]));
    EXPECT_TRUE(m_dialog.Spin(Dlg::RELowC)->Step(1));
    EXPECT_DOUBLE_EQ(m_dialog.GetValue(Dlg::RELowC), 1.1);

    m_dialog.CheckDlgButton(Dlg::IDC_USE_SHARES, 1);
    m_dialog.DispatchCommand(Dlg::IDC_USE_SHARES);
    EXPECT_TRUE(enabled(Dlg::kEditIds[Dlg::Ferrite]));
    EXPECT_TRUE(enabled(Dlg::kSpinIds[Dlg::Martensite]));
    EXPECT_FALSE(enabled(Dlg::kEditIds[Dlg::HvFe]));
}

// "use modified HV Hardness…" ticked, Ferrite HV cleared or not a number, its up arrow pressed once
// on the active dialog: the press moves the focus out of the box, whose check says "Please enter a
// number !" before the arrow sees the press. The box took the release (when shown for real) and the
// press ends there: the value does not move, then or after the repeat's time.
TEST(CorrectorArrowPress, TheBoxsCheckDuringThePressStepsNothing)
{
    for (const char* typed : {"", "abc"}) {
        for (bool real : {false, true}) {
            SCOPED_TRACE(std::string("typed '") + typed + (real ? "', shown" : "', recorded"));
            std::optional<plat::MessageBoxRecorder> recorder;
            if (!real)
                recorder.emplace();
            CMetCorrections record;
            SMetCorrectionValues v = record.GetValues();
            v.HvFeCorr = 1.2;
            record.SetValues(v);
            record.SetUseMechanicalCorrections(true);
            Dlg dialog;
            dialog.SetRecord(&record);
            dialog.OnInitDialog();
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* edit = dialog.ControlAs<QLineEdit>(Dlg::kEditIds[Dlg::HvFe]);
            QToolButton* up = dialog.Spin(Dlg::HvFe)->UpButton();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
            std::optional<testsupport::HeldMessageBox> held;
            if (real)
                held.emplace(up, 500);
            testsupport::WindowPress(up);
            if (real)
                EXPECT_EQ(held->LastText(), "Please enter a number !");
            else
                EXPECT_EQ(recorder->Texts(), std::vector<std::string>{"Please enter a number !"});
            if (!real)
                testsupport::WindowRelease(up);
            QTest::qWait(700);
            EXPECT_EQ(dialog.GetValue(Dlg::HvFe), 1.2);
            EXPECT_EQ(dialog.Spin(Dlg::HvFe)->GetPos(), 12);
            EXPECT_EQ(edit->text().toStdString(), typed);
            EXPECT_FALSE(up->isDown());
            dialog.hide();
        }
    }
}

} // namespace
