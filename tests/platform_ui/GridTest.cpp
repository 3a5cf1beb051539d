// The grid kit: cells by kit position with the fixed row and column in the header views, editing
// started by typing, Enter, F2 or a double click and ended once through a virtual end of edit that
// may refuse, notifications to the owner, button and tree cells, and the clipboard as tab-separated
// text.

#include "UiTestSupport.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// A grid that records its ends of edit and refuses the texts it is told to refuse.
class RecordingGrid : public plat::Grid {
public:
    void OnEndEditCell(int row, int col, const std::string& text) override
    {
        ends.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + text);
        if (text == refused) {
            ReopenEditor(row, col);
            return;
        }
        plat::Grid::OnEndEditCell(row, col, text);
    }
    std::vector<std::string> ends;
    std::string refused = "bad";
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetControlId(77);
        grid.SetColumnCount(3);
        grid.SetRowCount(4);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                grid.SetItemText(r, c, std::to_string(r) + std::to_string(c));
        grid.SetNotifyHandler([this](const plat::GridNotify& n) {
            notes.push_back(std::to_string(n.id) + " " + std::to_string(n.code) + " " +
                            std::to_string(n.row) + "," + std::to_string(n.col));
            return true;
        });
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    QPoint CellCentre(int row, int col) { return grid.visualRect(grid.IndexOf(row, col)).center(); }
    std::string EditorText()
    {
        return grid.GetInPlaceEditor() ? grid.GetInPlaceEditor()->text().toStdString() : "-";
    }

    RecordingGrid grid;
    std::vector<std::string> notes;
};

TEST_F(GridTest, FixedRowAndColumnAreTheHeaderViews)
{
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "01");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), "20");
    EXPECT_EQ(grid.model()->data(grid.IndexOf(2, 1)).toString(), "21");
    EXPECT_TRUE(grid.IsCellFixed(0, 2));
    EXPECT_FALSE(grid.IsCellEditable(0, 2));
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    grid.SetRowHeight(0, 40);
    grid.SetColumnWidth(0, 30);
    grid.SetColumnWidth(2, 90);
    EXPECT_EQ(grid.GetRowHeight(0), 40);
    EXPECT_EQ(grid.horizontalHeader()->height(), 40);
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
    EXPECT_EQ(grid.GetColumnWidth(2), 90);
    // A second line adds a line height; empty lines count nothing.
    const QSize one = grid.GetTextExtent(1, 1, "Time interval");
    const QSize two = grid.GetTextExtent(1, 1, "Time interval\n\n[sec]");
    EXPECT_EQ(two.height(), 2 * one.height());
    EXPECT_EQ(two.width(), one.width());
}

TEST_F(GridTest, EditStartsByTypingEnterF2OrDoubleClick)
{
    struct Case {
        const char* how;
        std::function<void()> start;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"typed character", [&] { QTest::keyClick(&grid, Qt::Key_7); }, "7"},
        {"Enter", [&] { QTest::keyClick(&grid, Qt::Key_Return); }, "11"},
        {"F2", [&] { QTest::keyClick(&grid, Qt::Key_F2); }, "11"},
        {"double click",
         [&] { QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1)); },
         "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        grid.SetFocusCell(1, 1);
        grid.setFocus();
        c.start();
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_EQ(EditorText(), c.shown);
        EXPECT_EQ(grid.GetInPlaceEditor()->cursorPosition(), static_cast<int>(c.shown.size()));
        QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Escape);
        EXPECT_FALSE(grid.IsEditing());
    }
    EXPECT_TRUE(grid.ends.empty());
    EXPECT_EQ(grid.GetItemText(1, 1), "11");
}

TEST_F(GridTest, EndOfEditStoresOnceAndNotifiesTheOwner)
{
    grid.SetFocusCell(2, 2);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_4);
    QLineEdit* editor = grid.GetInPlaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_2);
    EXPECT_EQ(editor->text(), "42");
    QTest::keyClick(editor, Qt::Key_Return);
    uitest::ProcessEvents();
    EXPECT_EQ(grid.ends, (std::vector<std::string>{"2,2:42"}));
    EXPECT_EQ(grid.GetItemText(2, 2), "42");
    EXPECT_TRUE(grid.GetItemState(2, 2) & plat::GVIS_MODIFIED);
    EXPECT_EQ(notes, (std::vector<std::string>{"77 -106 2,2"}));

    // A loss of focus ends an edit too, once.
    notes.clear();
    grid.ends.clear();
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit other;
    other.show();
    other.activateWindow();
    other.setFocus();
    uitest::ProcessEvents();
    EXPECT_EQ(grid.ends, (std::vector<std::string>{"2,2:42"}));
    EXPECT_TRUE(notes.empty()); // unchanged text: no notification
    grid.EndEditing();
    EXPECT_EQ(grid.ends.size(), 1u);

    // An edit still open when its window is hidden ends when asked to.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    grid.hide();
    grid.EndEditing();
    EXPECT_EQ(grid.ends.size(), 2u);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridTest, TabAndArrowsEndTheEditAndMoveOn)
{
    grid.SetFocusCell(1, 1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_A);
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Tab);
    EXPECT_EQ(grid.GetItemText(1, 1), "a");
    EXPECT_EQ(grid.GetFocusCellPos(), QPoint(2, 1));
    QTest::keyClick(&grid, Qt::Key_B);
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(1, 2), "b");
    EXPECT_EQ(grid.GetFocusCellPos(), QPoint(2, 2));
    // A refused edit stays where it is.
    QTest::keyClick(&grid, Qt::Key_F2);
    grid.GetInPlaceEditor()->setText("bad");
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Up);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetFocusCellPos(), QPoint(2, 2));
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Escape);
}

TEST_F(GridTest, RefusedEditReopensTheEditor)
{
    grid.SetFocusCell(1, 2);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_B);
    QTest::keyClicks(grid.GetInPlaceEditor(), "ad");
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Return);
    EXPECT_EQ(grid.ends, (std::vector<std::string>{"1,2:bad"}));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(EditorText(), "12");
    EXPECT_EQ(grid.GetItemText(1, 2), "12");
    QTest::keyClick(grid.GetInPlaceEditor(), Qt::Key_Escape);
    uitest::ProcessEvents();
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridTest, ClicksReachTheOwnerWithRowAndColumn)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(3, 2));
    const QHeaderView* top = grid.horizontalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(top->sectionViewportPosition(1) + 5, top->height() / 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 190));
    EXPECT_EQ(notes, (std::vector<std::string>{"77 -2 2,1", "77 -5 3,2", "77 -2 0,2", "77 -2 -1,-1"}));
}

TEST_F(GridTest, ButtonCellsToggleTheirCheckBoxUnlessInactive)
{
    ASSERT_TRUE(grid.SetCellType(1, 1, plat::GridBtnCell::Class()));
    auto* cell = plat::DynamicDowncast<plat::GridBtnCell>(grid.GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, "11"); // the new class keeps the cell's fields
    cell->SetupBtns(0, plat::DFCS_BUTTONCHECK, 0, 15, "");
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    EXPECT_EQ(cell->GetDrawCtlState(0), plat::DFCS_CHECKED);
    cell->SetDrawCtlState(0, plat::DFCS_CHECKED | plat::DFCS_INACTIVE);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    EXPECT_EQ(cell->GetDrawCtlState(0), plat::DFCS_CHECKED | plat::DFCS_INACTIVE);
    EXPECT_EQ(notes, (std::vector<std::string>{"77 -2 1,1", "77 -2 1,1"}));
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image); // paints the button cell
}

// A push button of a cell never reaches past its cell, whatever width it was set up with; sized to
// its cells, a row and a column give it the room its whole caption needs, at any font size.
TEST_F(GridTest, PushButtonCellsStayInTheirCellAndAutoSizeFitsTheirCaption)
{
    const std::string caption = "Modify the section";
    ASSERT_TRUE(grid.SetCellType(1, 1, plat::GridBtnCell::Class()));
    auto* cell = plat::DynamicDowncast<plat::GridBtnCell>(grid.GetCell(1, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetupBtns(0, plat::DFCS_BUTTONPUSH, 0, 60, caption);
    EXPECT_TRUE(grid.GetCellControlRect(1, 1, 1).isEmpty()); // no second control
    EXPECT_TRUE(grid.GetCellControlRect(0, 1, 0).isEmpty()); // a header cell

    grid.SetColumnWidth(1, 40);
    const QRect narrow = grid.visualRect(grid.IndexOf(1, 1));
    EXPECT_TRUE(narrow.contains(grid.GetCellControlRect(1, 1, 0)))
        << grid.GetCellControlRect(1, 1, 0).width();

    const int frame = grid.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &grid);
    for (int pixels : {11, 15, 24}) {
        SCOPED_TRACE(pixels);
        QFont font = grid.font();
        font.setPixelSize(pixels);
        grid.setFont(font);
        grid.AutoSizeColumn(1);
        grid.AutoSizeRow(1);
        const QRect rect = grid.GetCellControlRect(1, 1, 0);
        EXPECT_TRUE(grid.visualRect(grid.IndexOf(1, 1)).contains(rect));
        const QFontMetrics metrics(font);
        EXPECT_GE(rect.width(), metrics.horizontalAdvance(QString::fromStdString(caption)) + 2 * frame);
        EXPECT_GE(rect.height(), metrics.height() + 2 * frame);
    }
}

TEST_F(GridTest, CopyAndPasteAsTabSeparatedText)
{
    grid.SetItemState(2, 2, plat::GVIS_READONLY);
    grid.selectionModel()->select(QItemSelection(grid.IndexOf(1, 1), grid.IndexOf(2, 2)),
                                  QItemSelectionModel::Select);
    EXPECT_EQ(grid.CopyText(), "11\t12\r\n21\t22\r\n");
    grid.OnEditCopy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "11\t12\r\n21\t22\r\n");

    grid.clearSelection();
    grid.SetFocusCell(2, 1);
    // Cells outside the grid and read-only cells are skipped.
    grid.PasteText("a\tb\tc\r\nd\te\n");
    EXPECT_EQ(grid.GetItemText(2, 1), "a");
    EXPECT_EQ(grid.GetItemText(2, 2), "22");
    EXPECT_EQ(grid.GetItemText(3, 1), "d");
    EXPECT_EQ(grid.GetItemText(3, 2), "e");
    EXPECT_EQ(notes, (std::vector<std::string>{"77 -106 2,1", "77 -106 3,1", "77 -106 3,2"}));
}

TEST(GridTree, FoldingHidesTheDeeperBlock)
{
    plat::Grid grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(6);
    grid.SetFixedRowCount(1);
    grid.SetTreeColumn(0);
    const int levels[] = {0, 0, 1, 2, 1, 0};
    for (int r = 1; r < 6; ++r) {
        grid.SetCellType(r, 0, plat::GridTreeCell::Class());
        plat::DynamicDowncast<plat::GridTreeCell>(grid.GetCell(r, 0))->level = levels[r];
    }
    grid.SetRowExpanded(1, false);
    std::vector<bool> hidden;
    for (int r = 1; r < 6; ++r)
        hidden.push_back(grid.isRowHidden(r - 1));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, true, true, false}));
    grid.SetRowExpanded(1, true);
    grid.SetRowExpanded(2, false);
    hidden.clear();
    for (int r = 1; r < 6; ++r)
        hidden.push_back(grid.isRowHidden(r - 1));
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, true, false, false}));
}

} // namespace
