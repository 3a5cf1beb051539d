// The table of a layout's placing lengths on the shipped wire-rod line: the rows and their
// numbering, the lengths written straight into the devices, the range check (no length of 0), and
// the callers' restore on Cancel.

#include "LineUiTestSupport.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "devices/line/Descaler.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/ui/LayoutParametersTable.h"
#include "dialogs/ZorTableEx.h"
#include "platform/core/Strings.h"

using testsupport::ModalScript;

namespace {

using Dialog = CDlgReviewOfLayoutDimensions;

class LayoutParametersTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
        ASSERT_NE(layout, nullptr);
    }
    static int RowOf(CZorTableEx& table, const std::string& text)
    {
        for (int row = 1; row < table.GetRowCount(); ++row)
            if (table.GetItemText(row, Dialog::kColDevice) == text)
                return row;
        return -1;
    }
    std::unique_ptr<CLayout> layout;
    plat::MessageBoxRecorder boxes;
};

TEST_F(LayoutParametersTableTest, RowsNumberingAndLengths)
{
    auto* descaler = lineui::Find<CDescaler>(*layout);
    ASSERT_NE(descaler, nullptr);
    for (int open = 0; open < 2; ++open) {
        Dialog dialog;
        dialog.SetLayout(layout.get());
        ModalScript script;
        script.Then([&](plat::DialogBase& d) {
            auto& t = *d.ControlAs<CZorTableEx>(Dialog::IDC_TABLE);
            const auto& levels = static_cast<Dialog&>(d).GetLevels();
            ASSERT_EQ(static_cast<int>(levels.size()), t.GetRowCount() - 1);
            // The root's row is empty; the furnace is a child of the root, coloured.
            EXPECT_EQ(levels[0], 1);
            EXPECT_EQ(t.GetItemText(1, Dialog::kColDevice), "");
            EXPECT_EQ(t.GetItemText(2, Dialog::kColDevice), "Reheating furnace");
            EXPECT_EQ(levels[1], 2);
            EXPECT_EQ(t.GetItemBkColour(2, Dialog::kColDevice), RGB(0xFF, 0xD7, 0xD7));
            // The numbering starts again on every open.
            const int group = RowOf(t, "Stand Group 1");
            ASSERT_GT(group, 0);
            EXPECT_EQ(t.GetItemText(group + 1, Dialog::kColDevice), "Stand 1/1 ");
            EXPECT_EQ(RowOf(t, "Stand 1/7 "), group + 9); // the second mill's first stand
            EXPECT_EQ(RowOf(t, "Water Box Section 1") , RowOf(t, "Water box 1") + 1);
            // Rollers are no rows: they show as the distance of the device before them.
            for (int row = 1; row < t.GetRowCount(); ++row) {
                auto* element = reinterpret_cast<plat::Object*>(t.GetItemData(row, Dialog::kColDevice));
                EXPECT_EQ(plat::DynamicDowncast<CRoller>(element), nullptr) << row;
            }
            const int descalerRow = RowOf(t, descaler->GetName());
            EXPECT_EQ(t.GetItemText(descalerRow, Dialog::kColDistance), "3000");
            EXPECT_EQ(t.GetItemText(descalerRow, Dialog::kColLength), "100");
            // A mill has no roller of its own after it, nor a length.
            EXPECT_EQ(t.GetItemText(RowOf(t, "Roughing mill"), Dialog::kColDistance), "");
            d.DispatchCommand(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(script.Unexpected(), 0);
    }
}

TEST_F(LayoutParametersTableTest, EditsGoStraightIntoTheDevices)
{
    auto* descaler = lineui::Find<CDescaler>(*layout);
    auto* cooling = lineui::Find<CInterstandCooling>(*layout);
    ASSERT_NE(descaler, nullptr);
    ASSERT_NE(cooling, nullptr);
    CLayoutElement* furnace = layout->GetChild(0);
    CLayoutElement* roller = furnace->GetChild(furnace->GetChildCount() - 1);
    ASSERT_TRUE(roller->IsOfKind(ElementKind::Roller));
    Dialog dialog;
    dialog.SetLayout(layout.get());
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    auto& t = *dialog.GetTable();
    const int furnaceRow = 2;
    EXPECT_EQ(dlgtest::EditCell(t, furnaceRow, Dialog::kColDistance, "2500"), "-");
    EXPECT_DOUBLE_EQ(roller->GetOwnRollerLength(), 2.5);
    EXPECT_EQ(dlgtest::EditCell(t, RowOf(t, descaler->GetName()), Dialog::kColLength, "250"), "-");
    EXPECT_DOUBLE_EQ(descaler->GetLength(), 0.25);
    int coolingRow = -1;
    for (int row = 1; row < t.GetRowCount() && coolingRow < 0; ++row)
        if (reinterpret_cast<plat::Object*>(t.GetItemData(row, Dialog::kColDevice)) == cooling)
            coolingRow = row;
    ASSERT_GT(coolingRow, 0);
    EXPECT_EQ(dlgtest::EditCell(t, coolingRow, Dialog::kColLength, "400"), "-");
    EXPECT_DOUBLE_EQ(cooling->GetLength(), 0.4);
    // Beyond the range: refused with the range message, the device keeps its length.
    EXPECT_NE(dlgtest::EditCell(t, furnaceRow, Dialog::kColDistance, "500001"), "-");
    dlgtest::CancelEditor(t);
    EXPECT_DOUBLE_EQ(roller->GetOwnRollerLength(), 2.5);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Write number from 0 to 500000.");
    // No distance at all is refused as the devices' layout dialogs refuse it: the calculation
    // could not carry the piece to the next device.
    for (int col : {Dialog::kColDistance, Dialog::kColLength}) {
        const int row = col == Dialog::kColDistance ? furnaceRow : RowOf(t, descaler->GetName());
        EXPECT_NE(dlgtest::EditCell(t, row, col, "0"), "-");
        dlgtest::CancelEditor(t);
    }
    EXPECT_DOUBLE_EQ(roller->GetOwnRollerLength(), 2.5);
    EXPECT_DOUBLE_EQ(descaler->GetLength(), 0.25);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Write number from 0 to 500000.", "Enter number greater than 0 !",
                                        "Enter number greater than 0 !"}));
    // The edits survive a save and reload.
    auto reloaded = lineui::SaveAndReload(*layout, "dimensions");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));
    dialog.hide();
}

} // namespace
