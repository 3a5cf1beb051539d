// The working-diameter dialog on the roll gaps of the shipped wire-rod process: the circle radius
// following the diameters, the checks of "Calculate", the working diameter it sets, and Cancel
// putting the technology back.

#include "tests/devices_line_ui/LineUiTestSupport.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "devices/mill/ReversingMill.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/ui/RollGapDialog.h"
#include "dialogs/ZorTableEx.h"
#include "platform/core/Strings.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using lineui::Find;
using testsupport::ModalScript;

namespace {

using Dialog = CRollGapTechnologyParameters;

class RollGapDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
        ASSERT_NE(layout, nullptr);
        gap = Find<CRollGap>(*layout);
        ASSERT_NE(gap, nullptr);
        pass = dynamic_cast<CContinuousRollGapTechnology*>(gap->GetCurrentTechnology());
        ASSERT_NE(pass, nullptr);
        pass->ShapeType = kGrooveCircle;
        pass->RollDiaMax = 0.400;
        pass->RollDiaMin = 0.360;
        pass->ComputeDiameterFlag = 0;
    }
    static CZorTableEx& Table(plat::DialogBase& d) { return *d.ControlAs<CZorTableEx>(Dialog::IDC_TABLE); }
    static bool ReadOnly(CZorTableEx& t, int row, int col)
    {
        return (t.GetItemState(row, col) & plat::GVIS_READONLY) != 0;
    }

    // Chooses the groove in the type's drop-down list as the user does (F2 opens it).
    static void ChooseGroove(CZorTableEx& t, const char* name)
    {
        t.SetFocusCell(Dialog::kRowShape, 1);
        t.setFocus();
        QTest::keyClick(&t, Qt::Key_F2);
        QComboBox* list = t.GetInPlaceCombo();
        ASSERT_NE(list, nullptr);
        const int index = list->findText(name);
        ASSERT_GE(index, 0) << name;
        list->setCurrentIndex(index);
        emit list->activated(index);
        EXPECT_EQ(t.GetInPlaceCombo(), nullptr);
    }
    // The dialog's picture of the groove, as painted.
    static QImage Picture(plat::DialogBase& d)
    {
        return d.grab(d.Control(Dialog::IDC_PICTURE)->geometry()).toImage();
    }

    std::unique_ptr<CLayout> layout;
    CRollGap* gap = nullptr;
    CContinuousRollGapTechnology* pass = nullptr;
    plat::MessageBoxRecorder boxes;
};

TEST_F(RollGapDialogTest, CircleRadiusFollowsTheDiametersAndCalculateSetsTheWorkingDiameter)
{
    ModalScript script;
    script.Then([](plat::DialogBase& d) {
        CZorTableEx& t = Table(d);
        EXPECT_EQ(d.GetTemplateId(), 106u);
        ASSERT_EQ(t.GetRowCount(), 6);
        EXPECT_EQ(t.GetItemText(0, 0), plat::LoadString(411));
        EXPECT_EQ(t.GetItemText(2, 1), "circle");
        EXPECT_EQ(t.GetItemText(3, 1), "20");
        EXPECT_TRUE(ReadOnly(t, 3, 1));
        EXPECT_FALSE(ReadOnly(t, 0, 1));
        EXPECT_TRUE(ReadOnly(t, 4, 1));
        EXPECT_EQ(dlgtest::EditCell(t, 3, 1, "55"), "no editor");
        EXPECT_EQ(static_cast<Dialog&>(d).GetPictureId(), Dialog::kPictureCircle);
        d.DispatchCommand(IDOK);
    });
    EXPECT_EQ(gap->EditTechnologyParameters(), IDOK);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_NEAR(pass->GrooveRadius, 0.020, 1e-12);
    EXPECT_EQ(pass->ComputeDiameterFlag, 1);
    EXPECT_NEAR(pass->RollDia, 0.3741, 5e-5);
    EXPECT_DOUBLE_EQ(pass->RollDia, 2.0 * CRollGapBase::GetCorrectedRadius(pass));

    auto reloaded = lineui::SaveAndReload(*layout, "rollgap");
    ASSERT_NE(reloaded, nullptr);
    CRollGap* stored = Find<CRollGap>(*reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->GetCurrentTechnology()->IsEqual(*pass));
}

TEST_F(RollGapDialogTest, CalculateRefusesBadGeometryAndCancelRestoresTheLayout)
{
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    script.Then([](plat::DialogBase& d) {
        CZorTableEx& t = Table(d);
        const QImage circle = Picture(d);
        // The groove type is a choice of the three names; a typed text is no choice.
        EXPECT_EQ(dlgtest::EditCell(t, 2, 1, "oval"), "no editor");
        t.SetFocusCell(Dialog::kRowShape, 1);
        QTest::keyClick(&t, Qt::Key_F2);
        ASSERT_NE(t.GetInPlaceCombo(), nullptr);
        EXPECT_EQ(t.GetInPlaceCombo()->count(), 3);
        EXPECT_EQ(t.GetInPlaceCombo()->currentText().toStdString(), "circle");
        t.GetInPlaceCombo()->hidePopup();
        dlgtest::ProcessEvents();
        EXPECT_EQ(t.GetInPlaceCombo(), nullptr);
        // Oval: the radius may be edited but must exceed half the diameter difference.
        ChooseGroove(t, "oval");
        EXPECT_EQ(static_cast<Dialog&>(d).GetPictureId(), Dialog::kPictureOval);
        const QImage oval = Picture(d);
        EXPECT_NE(oval, circle);
        EXPECT_NE(oval.pixelColor(oval.width() / 2, oval.height() / 2), QColor(Qt::white));
        EXPECT_FALSE(ReadOnly(t, 3, 1));
        dlgtest::EditCell(t, 3, 1, "20");
        d.DispatchCommand(IDOK);
        // Box: LB must be positive and above LA.
        ChooseGroove(t, "box");
        EXPECT_EQ(static_cast<Dialog&>(d).GetPictureId(), Dialog::kPictureBox);
        EXPECT_NE(Picture(d), oval);
        EXPECT_TRUE(ReadOnly(t, 3, 1));
        EXPECT_FALSE(ReadOnly(t, 4, 1));
        dlgtest::EditCell(t, 4, 1, "30");
        dlgtest::EditCell(t, 5, 1, "30");
        d.DispatchCommand(IDOK);
        dlgtest::EditCell(t, 4, 1, "0");
        dlgtest::EditCell(t, 5, 1, "0");
        d.DispatchCommand(IDOK);
        // A negative length is refused by the cell itself.
        EXPECT_NE(dlgtest::EditCell(t, 5, 1, "-1"), "-");
        dlgtest::CancelEditor(t);
        // Back to circle: the radius follows the diameters at once.
        ChooseGroove(t, "circle");
        EXPECT_EQ(t.GetItemText(3, 1), "20");
        EXPECT_TRUE(d.isVisible());
        d.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(gap->EditTechnologyParameters(), IDCANCEL);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{plat::LoadString(689), plat::LoadString(690),
                                                      plat::LoadString(690), "Enter number greater or equal 0 !"}));
    EXPECT_TRUE(layout->IsEqual(*before));
}

TEST_F(RollGapDialogTest, DiameterChecksComeFirst)
{
    ModalScript script;
    script.Then([](plat::DialogBase& d) {
        CZorTableEx& t = Table(d);
        dlgtest::EditCell(t, 1, 1, "0");
        d.DispatchCommand(IDOK);
        dlgtest::EditCell(t, 1, 1, "400");
        d.DispatchCommand(IDOK);
        dlgtest::EditCell(t, 0, 1, "500");
        EXPECT_EQ(t.GetItemText(3, 1), "50");
        d.DispatchCommand(IDOK);
    });
    EXPECT_EQ(gap->EditTechnologyParameters(), IDOK);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{plat::LoadString(794), plat::LoadString(692)}));
    EXPECT_NEAR(pass->GrooveRadius, 0.050, 1e-12);
}

TEST(ReversingRollGapDialog, EditsOnePassAndPutsItBackUnlessConfirmed)
{
    plat::MessageBoxRecorder boxes;
    CReversingRollgap gap;
    gap.CreateDefaultTechnology();
    CRollGapTechnology* pass = gap.GetPass(0);
    ASSERT_NE(pass, nullptr);
    pass->RollDiaMax = 0.400;
    pass->RollDiaMin = 0.360;
    // No pass there: nothing is opened.
    EXPECT_EQ(gap.EditPassTechnology(1), 2);

    ModalScript script;
    script.Then([](plat::DialogBase& d) {
        dlgtest::EditCell(*d.ControlAs<CZorTableEx>(Dialog::IDC_TABLE), 0, 1, "500");
        d.DispatchCommand(IDCANCEL);
    });
    script.Then([](plat::DialogBase& d) { d.DispatchCommand(IDOK); });
    EXPECT_EQ(gap.EditPassTechnology(0), IDCANCEL);
    EXPECT_DOUBLE_EQ(pass->RollDiaMax, 0.400);
    EXPECT_EQ(pass->ComputeDiameterFlag, 0);
    EXPECT_EQ(gap.EditPassTechnology(0), IDOK);
    EXPECT_NEAR(pass->RollDia, 0.3741, 5e-5);
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
