// The main frame's toolbars: their buttons and captions, the labelled drop-down lists with their
// cursor, where they dock, and the pick-mode cancel that a press on any button or list sends first.

#include "AppTestSupport.h"

#include "app/ResourceTables.h"

#include "platform/core/Strings.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace apptest;

namespace {

using ToolBarTest = AppFixture;

// Reads the command ids from the bar's actions in bar order, so callers can compare the result
// with an expected list by position. An action without a command id gives 0, since an unset
// QVariant converts to 0, and is left out.
std::vector<unsigned> CommandsOf(QToolBar* bar)
{
    std::vector<unsigned> ids;
    for (QAction* action : bar->actions()) {
        if (action->data().toUInt() != 0)
            ids.push_back(action->data().toUInt());
    }
    return ids;
}

TEST_F(ToolBarTest, BarsHoldTheirButtonsWithoutPlaceholders)
{
    ASSERT_TRUE(Start());
    for (const SToolBarResource& resource : MainFrameToolBars()) {
        SCOPED_TRACE(resource.table.id);
        CToolBarEx* bar = frame()->GetToolBarEx(resource.table.id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetToolBar()->windowTitle().toStdString(), plat::LoadString(resource.table.captionId));
        EXPECT_TRUE(bar->GetToolBar()->isMovable());
        // The expected list keeps the order of the resource table but drops zeros and both
        // placeholder ids: a table of 10, 0, 11, ID_COMBO_PLACEHOLDER would leave 10, 11. A
        // placeholder that reached the bar would show up as an extra id in the comparison.
        std::vector<unsigned> expected;
        for (unsigned id : resource.table.buttons) {
            if (id != 0 && id != ID_DELETED_PLACEHOLDER && id != ID_COMBO_PLACEHOLDER)
                expected.push_back(id);
        }
        EXPECT_EQ(CommandsOf(bar->GetToolBar()), expected);
        // Every button has its picture and a tool tip.
        for (QAction* action : bar->GetToolBar()->actions()) {
            // Actions without a command id need neither a picture nor a tip.
            if (action->data().toUInt() == 0)
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->data().toUInt();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->data().toUInt();
        }
    }
    // The two manager bars may dock only at the top, while the computation bar may go to any side.
    EXPECT_EQ(frame()->GetToolBarEx(IDR_PROCESS_MANAGER_BAR)->GetToolBar()->allowedAreas(),
              Qt::TopToolBarArea);
    EXPECT_EQ(frame()->GetToolBarEx(IDR_LAYOUT_MANAGER_BAR)->GetToolBar()->allowedAreas(),
              Qt::TopToolBarArea);
    EXPECT_EQ(frame()->GetToolBarEx(IDR_COMPUTATION_BAR)->GetToolBar()->allowedAreas(), Qt::AllToolBarAreas);
}

TEST_F(ToolBarTest, LabelledListsInPlaceOfThePlaceholder)
{
    ASSERT_TRUE(Start());
    struct Case {
        unsigned bar;
        unsigned combo;
        const char* label;
        bool enabled;
    };
    // After a start without files the Technology list can already be used, the Heat Transfer list
    // cannot.
    const Case cases[] = {{IDR_TECHNOLOGY_MANAGER_BAR, ID_TECHNOLOGY_COMBO, "Technology", true},
                          {IDR_HEAT_TRANSFER_MANAGER_BAR, ID_HEAT_TRANSFER_COMBO, "Heat Transfer", false}};
    for (const Case& c : cases) {
        // Only a bar with a labelled list is a CToolBarWindow, so a null here means that the bar
        // was built as another kind.
        auto* bar = dynamic_cast<CToolBarWindow*>(frame()->GetToolBarEx(c.bar));
        ASSERT_NE(bar, nullptr);
        CToolbarCombo* combo = bar->GetCombo();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(bar->GetComboId(), c.combo);
        EXPECT_EQ(combo->width(), 262);
        EXPECT_EQ(bar->GetLabel()->text().toStdString(), c.label);
        EXPECT_EQ(combo->isEnabled(), c.enabled);
        // Qt reports this shape for any cursor made from a picture, so the check tells a custom
        // cursor from a standard one but not which picture it holds.
        EXPECT_EQ(combo->cursor().shape(), Qt::BitmapCursor); // picture 424
    }
    EXPECT_TRUE(frame()->GetTechnologyCombo().HasWindow());
    EXPECT_FALSE(frame()->GetHeatTransferCombo().IsWindowEnabled());
}

TEST_F(ToolBarTest, BarsTooLongForTheWindowGoOnAnotherRowAndHideNothing)
{
    ASSERT_TRUE(Start());
    QMainWindow* window = frame()->GetMainWindow();
    // A process's bars: Process Manager, the process layout bar, Technology, Heat Transfer and
    // Computation and Results.
    frame()->ShowControlBars(BAR_PROCESS_MANAGER | BAR_PROCESS_LAYOUT | BAR_TECHNOLOGY_MANAGER |
                             BAR_HEAT_TRANSFER_MANAGER | BAR_COMPUTATION);
    auto bar = [this](unsigned id) { return frame()->GetToolBarEx(id)->GetToolBar(); };
    // 1366 and 1024 pixels wide, and 1366 at 150 % (911 pixels of the program).
    for (int width : {1366, 1024, 911}) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        // The resize has to be worked through before positions are read, or the loop below could
        // measure the previous width's arrangement.
        ProcessEvents();
        for (const SToolBarResource& resource : MainFrameToolBars()) {
            QToolBar* shown = bar(resource.table.id);
            // Bars outside the mask given to ShowControlBars are skipped.
            if (shown->isHidden())
                continue;
            SCOPED_TRACE(resource.table.id);
            // QRect::right() is x + width - 1: a bar that starts at 0 and fills a 1024 pixel
            // window gives 1023.
            EXPECT_LE(shown->geometry().right(), width);
            // Nothing of the bar lies behind its extension button.
            auto* extension = shown->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(!extension || !extension->isVisible());
            for (QAction* action : shown->actions()) {
                if (QWidget* widget = shown->widgetForAction(action)) {
                    EXPECT_TRUE(widget->isVisible()) << action->data().toUInt();
                }
            }
        }
        for (unsigned id : {IDR_TECHNOLOGY_MANAGER_BAR, IDR_HEAT_TRANSFER_MANAGER_BAR})
            EXPECT_TRUE(dynamic_cast<CToolBarWindow*>(frame()->GetToolBarEx(id))->GetCombo()->isVisible())
                << id;
    }
    // Where the window is wide enough the bars keep their rows.
    window->resize(1366, 700);
    ProcessEvents();
    // Equal y means the same row. The last width tried was 911, so this also covers the way back
    // from a narrow window to a wide one.
    EXPECT_EQ(bar(IDR_TECHNOLOGY_MANAGER_BAR)->y(), bar(IDR_PROCESS_MANAGER_BAR)->y());
    EXPECT_EQ(bar(IDR_COMPUTATION_BAR)->y(), bar(IDR_HEAT_TRANSFER_MANAGER_BAR)->y());
}

TEST_F(ToolBarTest, PressingAButtonOrAListCancelsThePickModeFirst)
{
    ASSERT_TRUE(Start({"/Embedding", Process("P_WIRE.prj")}));
    plat::View* view = frame()->FindDocument("CZorDoc")->GetFirstView();
    std::vector<std::string> ran;
    // Both handlers write to one list, so its order shows which command came first.
    view->OnCommand(ID_CANCEL_PICK_MODE, [&ran] { ran.push_back("cancel pick mode"); });
    view->OnCommand(32876, [&ran] { ran.push_back("modify layout"); });
    frame()->ShowControlBars(BARS_NO_DOCUMENT);
    // Brings the button's state up to date; a disabled button would ignore the click and leave the
    // list empty.
    frame()->UpdateCommandUI();

    QToolButton* button = frame()->GetToolBarEx(IDR_PROCESS_LAYOUT_BAR)->GetButton(32876);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel pick mode", "modify layout"}));

    // Emptied so that the next comparison sees only what the press on the list sends.
    ran.clear();
    CToolbarCombo* combo =
        dynamic_cast<CToolBarWindow*>(frame()->GetToolBarEx(IDR_TECHNOLOGY_MANAGER_BAR))->GetCombo();
    frame()->ShowControlBars(BAR_TECHNOLOGY_MANAGER);
    QTest::mousePress(combo, Qt::LeftButton);
    // The press opens the drop-down; it is closed again without a choice, so the cancel is the
    // only command expected.
    combo->hidePopup();
    EXPECT_EQ(ran, std::vector<std::string>{"cancel pick mode"});
}

} // namespace
