// The drop-down cell of the program table: its list, the choice that ends the edit, and the texts a
// paste may put into it.

#include "DialogTestSupport.h"

#include "dialogs/ZorTableEx.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class ZorComboCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.SetColumnCount(2);
        t.SetRowCount(2);
        t.SetNotifyHandler([this](const plat::GridNotify& n) {
            if (n.code == plat::GVN_ENDLABELEDIT)
                ends.push_back(n.row);
            return true;
        });
        ASSERT_NE(t.SetComboCell(1, 1, {"circle", "oval", "box"}, 0), nullptr);
    }
    // Opens the cell's list; null when it does not open.
    QComboBox* Open(int row, int col)
    {
        t.SetFocusCell(row, col);
        t.setFocus();
        QTest::keyClick(&t, Qt::Key_F2);
        return t.GetInPlaceCombo();
    }

    dlgtest::TableHost<CZorTableEx> host;
    CZorTableEx& t = *host.table;
    std::vector<int> ends;
};

TEST_F(ZorComboCellTest, ChoiceEndsTheEditOnlyWhenItChangesTheText)
{
    EXPECT_EQ(t.GetItemText(1, 1), "circle");
    QComboBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(t.GetInPlaceEditor(), nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    emit list->activated(0);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(t.GetInPlaceCombo(), nullptr);

    list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    emit list->activated(2);
    EXPECT_EQ(t.GetItemText(1, 1), "box");
    EXPECT_EQ(ends, std::vector<int>{1});
    // Other cells keep their typed editor.
    EXPECT_EQ(Open(0, 1), nullptr);
    EXPECT_NE(t.GetInPlaceEditor(), nullptr);
    dlgtest::CancelEditor(t);
}

TEST_F(ZorComboCellTest, ReadOnlyCellsStayClosedAndPasteTakesOnlyAnOption)
{
    t.SetCellReadOnly(1, 1);
    EXPECT_EQ(Open(1, 1), nullptr);
    t.SetCellEditable(1, 1);
    EXPECT_FALSE(t.PasteCellText(1, 1, "square"));
    EXPECT_EQ(t.GetItemText(1, 1), "circle");
    EXPECT_TRUE(t.PasteCellText(1, 1, "oval"));
    EXPECT_EQ(t.GetItemText(1, 1), "oval");
    // The options go with the cell: out of range shows nothing.
    ASSERT_NE(t.SetComboCell(1, 1, {"a", "b"}, 5), nullptr);
    EXPECT_EQ(t.GetItemText(1, 1), "");
    EXPECT_EQ(t.SetComboCell(7, 1, {"a"}, 0), nullptr);
}

} // namespace
