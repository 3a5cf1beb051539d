// The review of a layout's heat-transfer templates on the shipped processes: the running numbers of
// stand groups and stands, a water box switched to the parametric model, a furnace without its
// roller's rows, the item and group editors, and command 32970 keeping or dropping the edits.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "dialogs/ZorTableEx.h"
#include "model/ElementKind.h"
#include "model/Layout.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ui/DlgReviewOfHtc.h"
#include "process/ui/InstallDialogs.h"
#include "thermal/HtcGroup.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::ModalScript;

std::unique_ptr<CLayout> ShippedProcess(const std::string& file)
{
    // The shipped projects lie outside the test data: two folders up from it, then down into
    // data/Projects.
    const auto path =
        std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "Projects" / file;
    return LoadLayoutFile(path.string(), false);
}

// The texts of column 1 from row 1 on, as row 0 is the header.
std::vector<std::string> Texts(CZorTableEx& t)
{
    std::vector<std::string> texts;
    for (int row = 1; row < t.GetRowCount(); ++row)
        texts.push_back(t.GetItemText(row, 1));
    return texts;
}

class ReviewOfHtcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = ShippedProcess("WireRodMill_WIRE.prj");
        ASSERT_NE(layout, nullptr);
        dialog.SetLayout(layout.get());
        dialog.FillTable();
    }
    void TearDown() override
    {
        // The editors are static and may capture a test's local variables by reference, so they
        // are dropped before the next test runs.
        GetHtcItemEditors() = HtcItemEditors();
        CHtcGroup::SetEditor(nullptr);
    }
    // First row at or after the given one whose text matches exactly, trailing space included, or
    // -1 if there is none. Texts such as "Stand Group 1" recur in each mill, so the start row
    // decides which one is found.
    int RowOf(const std::string& text, int from = 1)
    {
        CZorTableEx& t = *dialog.GetTable();
        for (int row = from; row < t.GetRowCount(); ++row)
            if (t.GetItemText(row, 1) == text)
                return row;
        return -1;
    }
    // The levels have no entry for the header, so row 1 reads index 0 and the row passed must be
    // at least 1.
    int Level(int row) const { return dialog.GetLevels()[row - 1]; }

    // Declared before the dialog, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the dialog goes first.
    std::unique_ptr<CLayout> layout;
    CDlgReviewOfHtcEx dialog;
};

TEST_F(ReviewOfHtcTest, StandNumbersRestartPerMillAndOnEveryFill)
{
    CZorTableEx& t = *dialog.GetTable();
    const std::vector<std::string> first = Texts(t);
    const int roughing = RowOf("Roughing mill");
    const int intermediate = RowOf("Intermediate mill");
    ASSERT_GT(roughing, 0);
    ASSERT_GT(intermediate, roughing);
    EXPECT_EQ(RowOf("Stand 1/1 "), RowOf("Stand Group 1", roughing) + 1);
    EXPECT_GT(RowOf("Stand 4/4 "), roughing);
    // In "1/7" the stand is first by the number that restarts in this mill and seventh by the one
    // that runs on from the roughing mill.
    EXPECT_GT(RowOf("Stand 1/7 "), intermediate) << "the first number restarts, the second goes on";
    EXPECT_GT(RowOf("Stand Group 1", intermediate), intermediate);
    EXPECT_EQ(Level(RowOf("Stand 1/1 ")), 4);
    // Filling the same dialog again must start the counters afresh; numbers carried over from the
    // first fill would change the texts.
    dialog.FillTable();
    EXPECT_EQ(Texts(t), first);
}

TEST_F(ReviewOfHtcTest, FurnaceShowsItsTemplatesButNotItsRoller)
{
    CZorTableEx& t = *dialog.GetTable();
    const int furnace = RowOf("Reheating furnace");
    ASSERT_EQ(furnace, 2);
    EXPECT_EQ(Level(furnace), 2);
    const CHtcGroup* group = layout->GetChild(0)->GetCurrentHtcGroup();
    ASSERT_NE(group, nullptr);
    const int items = group->GetCountInCollection();
    // Rows below the furnace count from 1 and items from 0, so row furnace + 1 shows item 0.
    for (int i = 1; i <= items; ++i) {
        EXPECT_EQ(Level(furnace + i), 3);
        EXPECT_EQ(t.GetItemText(furnace + i, 1), group->GetActiveItem(i - 1)->GetName());
        EXPECT_NE(plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(furnace + i, 2)), nullptr);
    }
    // The row after the last template is back at the furnace's own level, so it belongs to the
    // next device.
    EXPECT_EQ(Level(furnace + items + 1), 2) << "no roller rows under the furnace";
}

TEST_F(ReviewOfHtcTest, ParametricWaterBoxShowsItsSectionsRowInsteadOfSections)
{
    CZorTableEx& t = *dialog.GetTable();
    const int box = RowOf("Water box 1");
    ASSERT_GT(box, 0);
    EXPECT_EQ(t.GetItemText(box, 2), "standard");
    EXPECT_EQ(t.GetItemText(box + 1, 1), "Water Box Section 1");
    // The cell keeps the address of a plat::Object as a number. It has to be cast back to that
    // same type first; only then can dynamic_cast find the derived class correctly.
    auto* element = dynamic_cast<CLayoutElement*>(reinterpret_cast<plat::Object*>(t.GetItemData(box, 1)));
    ASSERT_NE(element, nullptr);
    auto* group = dynamic_cast<CHtcGroupModel*>(element->GetCurrentHtcGroup());
    ASSERT_NE(group, nullptr);

    CZorTableEx::SetPopupMenuSeam([](const plat::MenuItem& popup, const std::map<unsigned, bool>&, QPoint) {
        // Picks the second entry of the popup, whatever its id is.
        return popup.items.at(1).id; // "parametric"
    });
    dialog.OnButton(box, 2);
    CZorTableEx::SetPopupMenuSeam(nullptr);
    EXPECT_EQ(group->GetModel(), 1);
    // The row is looked up again because the switch rebuilds the rows. The sections row follows
    // the box at level 3 and the items start two rows below it: with the box in row 10, item 0 is
    // in row 12.
    const int again = RowOf("Water box 1");
    EXPECT_EQ(t.GetItemText(again, 2), "parametric");
    EXPECT_EQ(t.GetItemText(again + 1, 1), "Water box sections");
    EXPECT_EQ(Level(again + 1), 3);
    for (int i = 0; i < group->GetCountInCollection(); ++i) {
        EXPECT_EQ(Level(again + 2 + i), 4);
        EXPECT_EQ(t.GetItemText(again + 2 + i, 1), group->GetActiveItem(i)->GetName());
    }
    EXPECT_NE(t.GetItemText(again + 2 + group->GetCountInCollection(), 1), "Water Box Section 1");
}

TEST_F(ReviewOfHtcTest, ItemAndGroupEditorsRewriteTheDeviceRows)
{
    CZorTableEx& t = *dialog.GetTable();
    const int furnace = RowOf("Reheating furnace");
    // Replaces the editor for heat items: it renames the item and reports OK, so the row must take
    // the new name without a refill by the test.
    GetHtcItemEditors().heat = [](CHtcGroupHeatItem& item, QWidget*) {
        item.SetName("Hot zone");
        return kHtcItemEditOk;
    };
    dialog.OnButton(furnace + 1, 2);
    EXPECT_EQ(t.GetItemText(furnace + 1, 1), "Hot zone");

    CHtcGroup* group = layout->GetChild(0)->GetCurrentHtcGroup();
    std::string title;
    CHtcGroup::SetEditor([&](CHtcGroup& edited, const std::string& caption, QWidget*) {
        title = caption;
        edited.GetActiveItem(0)->SetName("Holding zone");
        return 1;
    });
    // A double click on the device's name opens the group editor, with that name as the caption;
    // the test below reaches the same editor through the button in column 2.
    dialog.OnDoubleClick(furnace, 1);
    EXPECT_EQ(title, "Reheating furnace");
    EXPECT_EQ(group->GetActiveItem(0)->GetName(), "Holding zone");
    EXPECT_EQ(t.GetItemText(furnace + 1, 1), "Holding zone");
    EXPECT_EQ(t.GetItemText(furnace + 2, 1), "Descaler") << "only the device's own rows";
}

TEST_F(ReviewOfHtcTest, AGroupEditThatReplacesTheItemsLeavesNoStaleRow)
{
    // A cancelled group edit puts copies in place of the items the rows showed: the rows take the
    // new items without looking at the old ones (which are gone).
    CZorTableEx& t = *dialog.GetTable();
    const int furnace = RowOf("Reheating furnace");
    CHtcGroup* group = layout->GetChild(0)->GetCurrentHtcGroup();
    // Kept as a copy of the text, since the item it comes from does not survive the edit.
    const std::string first = group->GetActiveItem(0)->GetName();
    CHtcGroup::SetEditor([](CHtcGroup& edited, const std::string&, QWidget*) {
        // The backup is created from the group's runtime class, so it has the same concrete type
        // as the group. Assigning there and back leaves equal contents in new item objects, and 0
        // reports a cancelled edit.
        std::unique_ptr<plat::Object> copy = edited.GetRuntimeClass()->CreateObject();
        auto& backup = dynamic_cast<CHtcGroup&>(*copy);
        backup = edited;
        edited = backup;
        return 0;
    });
    dialog.OnButton(furnace, 2);
    auto* shown = reinterpret_cast<plat::Object*>(t.GetItemData(furnace + 1, 1));
    // Addresses are compared because the names are equal before and after: a row still pointing at
    // the old item would show the right text.
    EXPECT_EQ(shown, static_cast<plat::Object*>(group->GetActiveItem(0)));
    EXPECT_EQ(t.GetItemText(furnace + 1, 1), first);
}

TEST(ReviewOfHtcCommandTest, CancelPutsTheLayoutBackAndOkKeepsTheEdits)
{
    proctest::ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path =
        proctest::SaveProcess(*proctest::MakeBarProcess(2), folder.Projects(), "Reviewed");
    CZorDoc doc;
    ASSERT_TRUE(proctest::OpenProcess(doc, path));
    InstallProcessCommands(doc); // as the process view does
    plat::CmdUI ui(32970);
    ASSERT_TRUE(doc.OnCmdMsg(32970, plat::CmdCode::UpdateUI, &ui));
    // The command is handled even without a review, but it stays grey until InstallProcessDialogs
    // supplies one.
    EXPECT_FALSE(ui.IsEnabled()) << "no review installed";

    InstallProcessDialogs();
    plat::CmdUI installed(32970);
    doc.OnCmdMsg(32970, plat::CmdCode::UpdateUI, &installed);
    EXPECT_TRUE(installed.IsEnabled());
    GetHtcItemEditors().heat = [](CHtcGroupHeatItem& item, QWidget*) {
        item.SetName("Renamed");
        return kHtcItemEditOk;
    };
    // Walks the document's layout afresh on each call and keeps no pointer, because Cancel may put
    // other objects in place. Devices without a group or without items are skipped; an empty
    // string means no item was found.
    auto firstItemName = [&doc] {
        for (int i = 0; i < doc.GetLayout()->GetChildCount(); ++i) {
            const CHtcGroup* group = doc.GetLayout()->GetChild(i)->GetCurrentHtcGroup();
            if (group && group->GetActiveItem(0))
                return group->GetActiveItem(0)->GetName();
        }
        return std::string();
    };
    const std::string before = firstItemName();
    ASSERT_FALSE(before.empty());
    // Presses the button of the first row that holds a template item. Device rows carry other
    // objects, for which the downcast gives null. It returns at once, since the edit may rewrite
    // the rows being searched.
    auto renameFirstItem = [](plat::DialogBase& dialog) {
        auto& review = dynamic_cast<CDlgReviewOfHtcEx&>(dialog);
        CZorTableEx& t = *review.GetTable();
        for (int row = 1; row < t.GetRowCount(); ++row) {
            if (plat::DynamicDowncast<CHtcGroupItem>(
                    reinterpret_cast<plat::Object*>(t.GetItemData(row, 1)))) {
                review.OnButton(row, 2);
                return;
            }
        }
    };
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            renameFirstItem(dialog);
            // The rename is already in the document while the dialog is open, so Cancel has to
            // undo it and cannot merely discard it.
            EXPECT_EQ(firstItemName(), "Renamed");
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_TRUE(doc.OnCmdMsg(32970, plat::CmdCode::Command, nullptr));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(firstItemName(), before);
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            renameFirstItem(dialog);
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_TRUE(doc.OnCmdMsg(32970, plat::CmdCode::Command, nullptr));
    }
    EXPECT_EQ(firstItemName(), "Renamed");
    // This test has no fixture to clean up after it, so it takes out the static dialogs and
    // editors itself.
    UninstallProcessDialogs();
    GetHtcItemEditors() = HtcItemEditors();
}

} // namespace
