// The main frame: menu bars that follow the active document's template, accelerators, toolbars and
// the status bar from tables, update-UI of their items, the frame title and the recent-file list.

#include "UiTestSupport.h"

#include "tests/common/ProgramSwitch.h"

#include "platform/store/Registry.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/FrameIndicators.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

using plat::MenuItem;

// Menus 128 (no document), 318 (layout) and 114 (process), with the accelerators of 128 and 318.
void AddTables(plat::MainFrame& frame)
{
    frame.AddMenuTable(
        {128,
         {MenuItem::Popup("&Rolling process", {MenuItem::Command(32821, "&New\tCtrl+N"),
                                               MenuItem::Command(32822, "&Open\tCtrl+O"),
                                               MenuItem::Separator(), MenuItem::Command(57617, "Recent File"),
                                               MenuItem::Separator(), MenuItem::Command(57665, "E&xit")}),
          MenuItem::Popup("&Help", {MenuItem::Command(57664, "&About Varosk...")})}});
    frame.AddMenuTable({318,
                        {MenuItem::Popup("&Mill Layout",
                                         {MenuItem::Popup("&New", {MenuItem::Command(32797, "&Wire\tCtrl+W"),
                                                                   MenuItem::Command(32804, "&Bar\tCtrl+B")}),
                                          MenuItem::Command(33073, "&Open\tCtrl+O")}),
                         MenuItem::Popup("&Windows", {MenuItem::Command(57650, "&Cascade")}),
                         MenuItem::Popup("&Help", {MenuItem::Command(57664, "&About Varosk...")})}});
    frame.AddMenuTable({114,
                        {MenuItem::Popup("&Rolling process", {MenuItem::Command(32823, "&Save\tCtrl+S")}),
                         MenuItem::Popup("&Slab&&Technology ", {MenuItem::Command(32859, "&Slab")})}});
    frame.AddAcceleratorTable({128, {{"Ctrl+N", 32821}, {"Ctrl+O", 32822}}});
    frame.AddAcceleratorTable({318, {{"Ctrl+O", 33073}, {"Ctrl+W", 32797}}});
}

std::vector<std::string> MenuTitles(plat::MainFrame* frame)
{
    std::vector<std::string> titles;
    for (QAction* action : frame->GetMainWindow()->menuBar()->actions())
        titles.push_back(action->text().toStdString());
    return titles;
}

QMenu* TopMenu(plat::MainFrame* frame, int index)
{
    return frame->GetMainWindow()->menuBar()->actions().value(index)->menu();
}

QAction* ItemOf(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}

TEST(MainFrameMenus, MenuBarFollowsTheActiveDocumentsTemplate)
{
    Shell shell(AddTables);
    plat::MainFrame* frame = shell.frame();
    const std::vector<std::string> none = {"&Rolling process", "&Help"};
    const std::vector<std::string> layout = {"&Mill Layout", "&Windows", "&Help"};
    const std::vector<std::string> process = {"&Rolling process", "&Slab&&Technology "};
    EXPECT_EQ(MenuTitles(frame), none);
    EXPECT_EQ(frame->GetActiveMenuId(), 128u);

    plat::Document* lay = shell.layouts()->OpenDocumentFile("");
    EXPECT_EQ(MenuTitles(frame), layout);
    plat::Document* prj = shell.processes()->OpenDocumentFile("");
    EXPECT_EQ(MenuTitles(frame), process);
    EXPECT_EQ(frame->GetActiveMenuId(), 114u);
    // A template without an accelerator table keeps the frame's own.
    EXPECT_EQ(frame->GetActiveAcceleratorId(), 128u);

    frame->MDIActivate(dynamic_cast<plat::ChildFrame*>(lay->GetFirstView()->GetParentFrame()));
    EXPECT_EQ(MenuTitles(frame), layout);
    EXPECT_EQ(frame->GetActiveAcceleratorId(), 318u);

    // Closing the active window activates the other one; closing that leaves the frame's menu.
    lay->OnCloseDocument();
    EXPECT_EQ(MenuTitles(frame), process);
    prj->OnCloseDocument();
    EXPECT_EQ(MenuTitles(frame), none);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

TEST(MainFrameMenus, ItemsTakeCaptionsPromptsAndUpdateStates)
{
    Shell shell(AddTables);
    plat::MainFrame* frame = shell.frame();
    frame->OnUpdateCommandUI(32822, [](plat::CmdUI& ui) { ui.SetCheck(1); });
    frame->OnCommand(32822, [] {});
    shell.app->OnCommand(32821, [] {});
    QMenu* file = TopMenu(frame, 0);
    emit file->aboutToShow();
    QAction* newItem = ItemOf(file, 32821);
    QAction* openItem = ItemOf(file, 32822);
    QAction* exitItem = ItemOf(file, 57665);
    ASSERT_TRUE(newItem && openItem && exitItem);
    EXPECT_EQ(newItem->text().toStdString(), "&New\tCtrl+N");
    EXPECT_EQ(newItem->statusTip().toStdString(), "Creates a new Rolling Process !");
    EXPECT_TRUE(newItem->isEnabled());
    EXPECT_TRUE(openItem->isEnabled());
    EXPECT_TRUE(openItem->isChecked());
    EXPECT_FALSE(exitItem->isEnabled()); // nobody handles it here
    // Popups inside popups are built and updated as well.
    plat::Document* lay = shell.layouts()->OpenDocumentFile("");
    lay->OnCommand(32797, [] {});
    QMenu* newMenu = TopMenu(frame, 0)->actions().value(0)->menu();
    ASSERT_NE(newMenu, nullptr);
    emit newMenu->aboutToShow();
    EXPECT_TRUE(ItemOf(newMenu, 32797)->isEnabled());
    EXPECT_FALSE(ItemOf(newMenu, 32804)->isEnabled());
    // Choosing an item routes its command.
    int wires = 0;
    lay->OnCommand(32798, [] {});
    lay->OnCommand(32797, [&] { ++wires; }); // behind the first handler: the first one runs
    ItemOf(newMenu, 32797)->trigger();
    EXPECT_EQ(wires, 0);
}

// A menu highlights no greyed item, so it shows no prompt for one: the frame shows the item's word
// on it (why it is greyed) where the mouse rests on it, as a greyed toolbar button does, and takes
// it away where the mouse leaves it, never over another item's prompt.
TEST(MainFrameMenus, AGreyedItemSaysWhyWhereTheMouseRestsOnIt)
{
    Shell shell(AddTables);
    plat::MainFrame* frame = shell.frame();
    const std::string reason = "No process to open: make one with New first.";
    frame->OnUpdateCommandUI(32822, [&](plat::CmdUI& ui) {
        ui.Enable(false);
        ui.SetStatusText(reason);
    });
    shell.app->OnCommand(32821, [] {});
    frame->GetMainWindow()->show();
    QMenu* file = TopMenu(frame, 0);
    // Opened from the menu bar, as the user does: the menu's prompts go to the frame's status bar.
    frame->GetMainWindow()->menuBar()->setActiveAction(file->menuAction());
    ProcessEvents();
    ASSERT_TRUE(file->isVisible());
    auto hover = [&](QAction* action) {
        const QPoint at = action ? file->actionGeometry(action).center() : QPoint(1, 1);
        QMouseEvent move(QEvent::MouseMove, at, file->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(file, &move);
        ProcessEvents();
        return frame->GetMessageText();
    };
    QAction* open = ItemOf(file, 32822);
    QAction* created = ItemOf(file, 32821);
    QAction* separator = file->actions().value(2);
    ASSERT_TRUE(open && created && separator && separator->isSeparator());
    EXPECT_FALSE(open->isEnabled());

    EXPECT_EQ(hover(open), reason);
    // The next item's own prompt takes its place, and the greyed item's word comes back with it.
    EXPECT_EQ(hover(created), "Creates a new Rolling Process !");
    EXPECT_EQ(hover(open), reason);
    // Off the items (a separator) the word goes, as a prompt does.
    EXPECT_EQ(hover(separator), "");
    EXPECT_EQ(hover(open), reason);
    file->hide();
    ProcessEvents();
    EXPECT_EQ(frame->GetMessageText(), "");
}

TEST(MainFrameMenus, AcceleratorsOfTheActiveTemplate)
{
    Shell shell(AddTables);
    plat::MainFrame* frame = shell.frame();
    std::vector<unsigned> ran;
    for (unsigned id : {32821u, 32822u, 33073u, 32797u})
        shell.app->OnCommand(id, [&ran, id] { ran.push_back(id); });
    shell.app->OnUpdateCommandUI(32821, [](plat::CmdUI& ui) { ui.Enable(false); });
    QMainWindow* window = frame->GetMainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier); // greyed: not run
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); // not in table 128
    EXPECT_EQ(ran, (std::vector<unsigned>{32822}));

    ran.clear();
    shell.layouts()->OpenDocumentFile("");
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<unsigned>{33073, 32797}));
}

TEST(MainFrameMenus, KeysTheMenuShowsRunItsItemsWhereTheAcceleratorsLackThem)
{
    Shell shell(AddTables);
    plat::MainFrame* frame = shell.frame();
    std::vector<unsigned> ran;
    for (unsigned id : {32821u, 32823u, 33073u, 32797u, 32804u})
        shell.app->OnCommand(id, [&ran, id] { ran.push_back(id); });
    QMainWindow* window = frame->GetMainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The process menu shows Ctrl+S, which table 128 in force with it lacks; Ctrl+N stays the table's.
    plat::Document* process = shell.processes()->OpenDocumentFile("");
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<unsigned>{32823, 32821}));

    // In the layout, Ctrl+O is in both the menu and the table (once, not twice), Ctrl+B only in the
    // menu's popup; the process menu's Ctrl+S is not in force there.
    ran.clear();
    plat::Document* layout = shell.layouts()->OpenDocumentFile("");
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<unsigned>{33073, 32804}));

    // Back in the process, and with a replaced menu table, the keys follow.
    ran.clear();
    frame->MDIActivate(dynamic_cast<plat::ChildFrame*>(process->GetFirstView()->GetParentFrame()));
    frame->AddMenuTable(
        {114, {MenuItem::Popup("&Rolling process", {MenuItem::Command(32797, "&Wire\tCtrl+S")})}});
    ProcessEvents();
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<unsigned>{32797}));
    layout->OnCloseDocument();
}

// A process template whose Windows menu holds the window list.
void AddWindowsMenu(plat::MainFrame& frame)
{
    frame.AddMenuTable(
        {114,
         {MenuItem::Popup("&Windows", {MenuItem::Command(57650, "&Cascade"), MenuItem::Separator(),
                                       MenuItem::Command(plat::MainFrame::kWindowListFirst, "Windows")})}});
}

std::vector<std::string> WindowEntries(QMenu* menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        const unsigned id = action->data().toUInt();
        if (action->isVisible() && id >= plat::MainFrame::kWindowListFirst &&
            id <= plat::MainFrame::kMoreWindows)
            texts.push_back(action->text().toStdString() + (action->isChecked() ? " *" : ""));
    }
    return texts;
}

// A window whose title is 32 766 characters (a report named after a long technology name): its
// entry fits the screen, cut in its middle, its start and the program's words at its end in sight.
TEST(MainFrameWindows, AnEntryOfALongTitleFitsTheScreenAndKeepsItsEnd)
{
    Shell shell(AddWindowsMenu);
    const std::string end = ".tmp - Report";
    std::string name;
    while (name.size() < 32766 - std::string("Process: ").size() - end.size())
        name += "SAE 1008 slow cooling ";
    const std::string title = "Process: " + name.substr(0, 32766 - 9 - end.size()) + end;
    ASSERT_EQ(title.size(), 32766u);
    shell.processes()->OpenDocumentFile("")->SetTitle(title);
    ProcessEvents();
    QMenu* windows = TopMenu(shell.frame(), 0);
    emit windows->aboutToShow();
    const QString shown = ItemOf(windows, plat::MainFrame::kWindowListFirst)->iconText();
    EXPECT_TRUE(shown.startsWith("1 Process: SAE 1008")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromStdString(end))) << shown.toStdString();
    const QScreen* screen = windows->screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(QFontMetrics(windows->font()).horizontalAdvance(shown), screen->availableSize().width());
    EXPECT_LE(windows->sizeHint().width(), screen->availableSize().width());
}

TEST(MainFrameWindows, TheListShowsNineWindowsAndMoreWindowsReachesEveryOne)
{
    Shell shell(AddWindowsMenu);
    plat::MainFrame* frame = shell.frame();
    std::vector<plat::Document*> docs;
    for (int i = 1; i <= 12; ++i) {
        docs.push_back(shell.processes()->OpenDocumentFile(""));
        docs.back()->SetTitle("P" + std::to_string(i));
    }
    // A title's "&" is shown as it is.
    docs[1]->SetTitle("R&D 2");
    // A window that is not shown is no entry, nor one opened unseen (the report a run fills).
    plat::Document* hidden = shell.processes()->OpenDocumentFile("");
    hidden->SetTitle("Hidden");
    hidden->GetFirstView()->GetParentFrame()->GetWidget()->hide();
    plat::Document* unseen = shell.processes()->OpenDocumentFile("", false);
    unseen->SetTitle("Unseen");
    // The active window, beyond the ninth, takes the ninth entry.
    frame->MDIActivate(dynamic_cast<plat::ChildFrame*>(docs[10]->GetFirstView()->GetParentFrame()));
    ProcessEvents();

    QMenu* windows = TopMenu(frame, 0);
    emit windows->aboutToShow();
    std::vector<std::string> expected;
    for (int i = 1; i <= 8; ++i)
        expected.push_back("&" + std::to_string(i) + (i == 2 ? " R&&D 2" : " P" + std::to_string(i)));
    expected.push_back("&9 P11 *");
    expected.push_back("&More Windows...");
    EXPECT_EQ(WindowEntries(windows), expected);
    // As the menu shows it, without its mnemonic.
    EXPECT_EQ(ItemOf(windows, plat::MainFrame::kWindowListFirst + 1)->iconText(), "2 R&D 2");
    // Shown again, the list is made anew, not added to.
    emit windows->aboutToShow();
    EXPECT_EQ(WindowEntries(windows).size(), 10u);

    // "More Windows..." lists all twelve, the active one selected; the one chosen becomes active.
    std::vector<std::string> listed;
    int selected = -1;
    auto observer = plat::DialogBase::SetModalObserver([&](plat::DialogBase& dialog) -> std::optional<int> {
        auto* list = dialog.ControlAs<QListWidget>(plat::MainFrame::kWindowSelectList);
        if (!list)
            return IDCANCEL;
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString());
        selected = list->currentRow();
        list->setCurrentRow(11);
        dialog.DispatchCommand(IDOK);
        return dialog.GetResult();
    });
    ItemOf(windows, plat::MainFrame::kMoreWindows)->trigger();
    plat::DialogBase::SetModalObserver(observer);
    ASSERT_EQ(listed.size(), 12u) << ::testing::PrintToString(listed);
    EXPECT_EQ(listed.front(), "P1");
    EXPECT_EQ(listed[1], "R&D 2");
    EXPECT_EQ(listed.back(), "P12");
    EXPECT_EQ(selected, 10);
    EXPECT_EQ(frame->MDIGetActive(), docs[11]->GetFirstView()->GetParentFrame());

    // With nine windows or fewer there is no "More Windows...".
    for (int i = 0; i < 3; ++i)
        docs[static_cast<std::size_t>(i)]->OnCloseDocument();
    ProcessEvents();
    windows = TopMenu(frame, 0);
    emit windows->aboutToShow();
    const std::vector<std::string> nine = WindowEntries(windows);
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine.front(), "&1 P4");
    EXPECT_EQ(nine.back(), "&9 P12 *");
}

// Counts the times a widget was shown.
struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        shows += event->type() == QEvent::Show;
        return false;
    }
};

plat::ChildFrame* FrameOf(plat::Document* doc)
{
    return dynamic_cast<plat::ChildFrame*>(doc->GetFirstView()->GetParentFrame());
}

TEST(MainFrameWindows, AFrameOpenedUnseenNeverComesForward)
{
    Shell shell(AddWindowsMenu);
    plat::MainFrame* frame = shell.frame();
    QMainWindow* window = frame->GetMainWindow();
    auto* area = qobject_cast<QMdiArea*>(frame->GetMDIClient());
    ASSERT_NE(area, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    plat::Document* other = shell.processes()->OpenDocumentFile("");
    plat::Document* users = shell.processes()->OpenDocumentFile("");
    FrameOf(users)->MDIMaximize();
    ProcessEvents();
    // Opened after the user's window became active, as a process opens the report template.
    plat::Document* unseen = shell.processes()->OpenDocumentFile("", false);
    ASSERT_NE(unseen, nullptr);
    plat::ChildFrame* unseenFrame = FrameOf(unseen);
    ASSERT_TRUE(unseenFrame->IsUnseen());
    QWidget* unseenWindow = unseenFrame->GetWidget();
    ShowCounter counter;
    unseenWindow->installEventFilter(&counter);
    ProcessEvents();

    auto unseenStaysSo = [&] {
        EXPECT_FALSE(unseenWindow->isVisible());
        EXPECT_EQ(counter.shows, 0);
        EXPECT_FALSE(area->subWindowList().contains(unseenWindow));
        EXPECT_NE(frame->MDIGetActive(), unseenFrame);
    };
    auto usersWindowIsActive = [&] {
        EXPECT_EQ(area->activeSubWindow(), FrameOf(users)->GetWidget());
        EXPECT_EQ(frame->MDIGetActive(), FrameOf(users));
        EXPECT_TRUE(FrameOf(users)->IsMaximized());
    };
    {
        SCOPED_TRACE("opened");
        unseenStaysSo();
        usersWindowIsActive();
    }
    // The user clicks another program and comes back, twice, as the platform tells it: the program
    // becomes inactive and its window loses the activation, then the other way round.
    for (int round = 0; round < 2; ++round) {
        testsupport::SwitchToAnotherProgramAndBack(window);
        ProcessEvents();
    }
    {
        SCOPED_TRACE("the program activated again");
        unseenStaysSo();
        usersWindowIsActive();
    }
    window->hide();
    ProcessEvents();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ProcessEvents();
    {
        SCOPED_TRACE("the main window shown again");
        unseenStaysSo();
        usersWindowIsActive();
    }

    // Nothing the program asks brings it up: activating it, the next-window keys, arranging.
    unseenFrame->ActivateFrame();
    unseenFrame->MDIActivate();
    frame->MDIActivate(unseenFrame);
    unseenFrame->MDIMaximize();
    unseenFrame->ShowWindow(SW_SHOW);
    ProcessEvents();
    {
        SCOPED_TRACE("asked to come forward");
        unseenStaysSo();
        usersWindowIsActive();
    }
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_F6, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key,
                        Qt::ControlModifier);
        ProcessEvents();
        EXPECT_NE(area->activeSubWindow(), nullptr);
        EXPECT_NE(frame->MDIGetActive(), unseenFrame);
    }
    frame->MDICascade();
    frame->MDITile();
    ProcessEvents();
    {
        SCOPED_TRACE("keys and arranging");
        unseenStaysSo();
        EXPECT_EQ(area->subWindowList().size(), 2);
    }
    // Its document closes with it as any other.
    unseen->OnCloseDocument();
    ProcessEvents();
    EXPECT_EQ(shell.processes()->GetDocuments().size(), 2u);
    (void)other;
}

// The place of a title-bar part of a document window, as its style lays the bar out.
QRect TitleBarPart(QMdiSubWindow* window, QStyle::SubControl part)
{
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    option.text = window->windowTitle();
    option.rect = QRect(0, 0, window->width(),
                        window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    return window->style()->subControlRect(QStyle::CC_TitleBar, &option, part, window);
}

// A cascaded window that a click on its title bar has just activated maximises at the first click
// on its maximise button, however few moves of the mouse led there; its title still drags it.
TEST(MainFrameWindows, OneClickOnTheMaximiseButtonOfAWindowJustActivatedByItsTitle)
{
    Shell shell(AddWindowsMenu);
    plat::MainFrame* frame = shell.frame();
    QMainWindow* window = frame->GetMainWindow();
    auto* area = qobject_cast<QMdiArea*>(frame->GetMDIClient());
    ASSERT_NE(area, nullptr);
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<plat::Document*> docs;
    for (int i = 0; i < 3; ++i)
        docs.push_back(shell.processes()->OpenDocumentFile(""));
    frame->MDICascade();
    ProcessEvents();
    QWindow* screenWindow = window->windowHandle();
    auto at = [&](QMdiSubWindow* sub, QPoint point) { return sub->mapTo(window, point); };
    for (int moves : {1, 2}) {
        SCOPED_TRACE(testing::Message() << moves << " moves onto the button");
        auto* target = qobject_cast<QMdiSubWindow*>(FrameOf(docs[0])->GetWidget());
        ASSERT_NE(target, nullptr);
        if (target->isMaximized()) {
            target->showNormal();
            frame->MDICascade();
        }
        frame->MDIActivate(FrameOf(docs[2]));
        ProcessEvents();
        ASSERT_NE(area->activeSubWindow(), target);
        const QPoint title = at(target, TitleBarPart(target, QStyle::SC_TitleBarLabel).center());
        QTest::mouseMove(screenWindow, title);
        QTest::mouseClick(screenWindow, Qt::LeftButton, {}, title);
        ProcessEvents();
        ASSERT_EQ(area->activeSubWindow(), target);
        const QRect button = TitleBarPart(target, QStyle::SC_TitleBarMaxButton);
        ASSERT_TRUE(button.isValid());
        if (moves == 2)
            QTest::mouseMove(screenWindow, at(target, button.center() - QPoint(2, 0)));
        QTest::mouseMove(screenWindow, at(target, button.center()));
        QTest::mouseClick(screenWindow, Qt::LeftButton, {}, at(target, button.center()));
        ProcessEvents();
        EXPECT_TRUE(target->isMaximized());
    }

    // Dragged by its title, a window follows the mouse.
    auto* dragged = qobject_cast<QMdiSubWindow*>(FrameOf(docs[1])->GetWidget());
    dragged->showNormal();
    frame->MDICascade();
    frame->MDIActivate(FrameOf(docs[1]));
    ProcessEvents();
    const QPoint start = dragged->pos();
    const QPoint title = at(dragged, TitleBarPart(dragged, QStyle::SC_TitleBarLabel).center());
    QTest::mouseMove(screenWindow, title);
    QTest::mousePress(screenWindow, Qt::LeftButton, {}, title);
    QTest::mouseMove(screenWindow, title + QPoint(30, 20));
    QTest::mouseRelease(screenWindow, Qt::LeftButton, {}, title + QPoint(30, 20));
    ProcessEvents();
    EXPECT_EQ(dragged->pos(), start + QPoint(30, 20));
    EXPECT_FALSE(dragged->isMaximized());
}

TEST(MainFrameWindows, DocumentWindowsShowTheirKindsIconElseTheProgramsNeverTheToolkits)
{
    Shell shell;
    plat::MainFrame* frame = shell.frame();
    // A template of a kind without a picture of its own.
    shell.app->AddDocTemplate(MakeTemplate(999, "Other", ".oth"));
    const QImage qtLogo =
        QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage();
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    ASSERT_FALSE(plat::LoadIconResource(128).isNull());
    EXPECT_EQ(image(frame->GetMainWindow()->windowIcon()), image(plat::LoadIconResource(128)));
    struct Case {
        plat::DocTemplate* docTemplate;
        unsigned icon;
    } const cases[] = {
        {shell.processes(), 114}, {shell.layouts(), 318}, {shell.app->GetDocTemplates().back(), 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        plat::Document* doc = c.docTemplate->OpenDocumentFile("");
        ASSERT_NE(doc, nullptr);
        auto* window = qobject_cast<QMdiSubWindow*>(FrameOf(doc)->GetWidget());
        ASSERT_NE(window, nullptr);
        const QImage shown = image(window->windowIcon());
        EXPECT_EQ(shown, image(plat::LoadIconResource(c.icon)));
        EXPECT_NE(shown, qtLogo);
    }
}

TEST(MainFrameBars, ToolBarsFromTablesWithUpdateStatesAndMasks)
{
    Shell shell;
    plat::MainFrame* frame = shell.frame();
    QToolBar* process = frame->CreateToolBar({112, 568, {32821, 0, 32780}}, 0);
    QToolBar* layout = frame->CreateToolBar({123, 566, {32797}}, 5);
    ASSERT_TRUE(process && layout);
    EXPECT_EQ(process->windowTitle().toStdString(), "Process Manager");
    EXPECT_EQ(frame->GetToolBar(123), layout);
    const QList<QAction*> buttons = process->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[1]->isSeparator());
    EXPECT_EQ(buttons[0]->toolTip().toStdString(), "New Process");
    EXPECT_EQ(buttons[0]->statusTip().toStdString(), "Creates a new Rolling Process !");
    EXPECT_EQ(buttons[2]->toolTip().toStdString(), "Descaler");

    int created = 0;
    shell.app->OnCommand(32821, [&] { ++created; });
    frame->UpdateCommandUI();
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[2]->isEnabled());
    buttons[0]->trigger();
    EXPECT_EQ(created, 1);

    frame->ShowControlBars(0x20);
    EXPECT_TRUE(process->isHidden());
    EXPECT_FALSE(layout->isHidden());
    frame->ShowControlBars(0x21);
    EXPECT_FALSE(process->isHidden());
}

TEST(MainFrameBars, StatusPanesAndTitle)
{
    Shell shell;
    plat::MainFrame* frame = shell.frame();
    frame->CreateStatusBar({320, 110, 200, 85});
    EXPECT_EQ(frame->GetPaneCount(), 5);
    frame->SetPaneText(3, "Mill1");
    frame->SetPaneEnabled(3, false);
    EXPECT_EQ(frame->GetPaneText(3), "Mill1");
    EXPECT_FALSE(frame->IsPaneEnabled(3));
    EXPECT_TRUE(frame->IsPaneEnabled(4));
    frame->SetMessageText("Ready");
    EXPECT_EQ(frame->GetPaneText(0), "Ready");

    // The title is the frame's string and the active document's title.
    EXPECT_EQ(frame->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel");
    plat::Document* doc = shell.layouts()->OpenDocumentFile("");
    EXPECT_EQ(frame->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel - Layout1");
    doc->SetTitle("Mill1_WIRE");
    EXPECT_EQ(frame->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel - Mill1_WIRE");
    EXPECT_EQ(doc->GetFirstView()->GetParentFrame()->GetWindowText(), "Mill1_WIRE");
}

// A status bar narrower than its panes: they give way side by side, each within the bar, and
// their texts, the message's too, show whole words and a mark where they are cut, never one text
// over another.
TEST(MainFrameBars, StatusPanesGiveWayInANarrowWindowWithoutCuttingAValueShort)
{
    Shell shell;
    plat::MainFrame* frame = shell.frame();
    frame->CreateStatusBar({320, 110, 200, 85});
    frame->SetPaneWidth(2, 160);
    const std::string material = "SAE 1008, carbon steels, steel with C < 0.06";
    const std::string slab = "150x150 mm / 12 m";
    frame->SetPaneText(1, material);
    frame->SetPaneText(2, slab);
    frame->SetPaneText(3, "WireRodMill");
    frame->SetPaneText(4, "WIRE ROD");
    // A tool's longer text in the message pane, which takes what the others leave.
    frame->SetPaneText(0, "Deletes an active Mill Layout");
    QMainWindow* window = frame->GetMainWindow();
    QList<QLabel*> panes = window->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panes.size(), 5);
    EXPECT_EQ(panes.front()->text().toStdString(), frame->GetPaneText(0));
    panes.pop_front();

    struct Case {
        int width;
        bool whole;
    };
    for (const Case c : {Case{1200, true}, Case{560, false}, Case{300, false}}) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 300);
        window->show();
        QApplication::processEvents();
        const QRect bar = window->statusBar()->rect();
        for (int i = 0; i < panes.size(); ++i) {
            const QRect pane = panes[i]->geometry();
            EXPECT_TRUE(bar.contains(pane)) << i;
            if (i > 0) {
                EXPECT_LE(panes[i - 1]->geometry().right(), pane.left()) << i;
            }
        }
        for (int pane = 0; pane <= 4; ++pane) {
            const std::string full = frame->GetPaneText(pane);
            const std::string shown = frame->GetShownPaneText(pane);
            if (c.whole) {
                EXPECT_EQ(shown, full) << pane;
                continue;
            }
            // Whole, or whole words and the mark, or nothing: never a shorter word or number.
            if (shown == full || shown.empty() || shown == "\u2026")
                continue;
            ASSERT_GE(shown.size(), 4u) << pane;
            const std::string kept = shown.substr(0, shown.size() - 3);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << pane;
            EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << pane;
            EXPECT_EQ(kept.back(), ' ') << pane;
        }
    }
    // At the narrowest the material pane is cut, after whole words and with the mark (without a
    // message, which would take half the bar first).
    frame->SetPaneText(0, "");
    QApplication::processEvents();
    const std::string shown = frame->GetShownPaneText(1);
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    EXPECT_EQ(material.compare(0, shown.size() - 3, shown.substr(0, shown.size() - 3)), 0);
    EXPECT_EQ(shown[shown.size() - 4], ' ');
    // A pane asked to be as wide as its text needs shows it whole where there is room.
    frame->SetPaneWidth(1, frame->GetPaneWidthFor(1, material));
    window->resize(1600, 300);
    QApplication::processEvents();
    EXPECT_EQ(frame->GetShownPaneText(1), material);
}

// The program's four panes with their values, each as wide as the program asks (its width, or its
// text's where that is wider), in a main window of the given size.
const std::vector<std::string> kPaneValues = {"SAE 1008, carbon steels, steel with C < 0.06", "150x150 mm / 12 m",
                                              "WireRodMill", "WIRE ROD"};
QMainWindow* ShowPanes(plat::MainFrame* frame, const std::vector<std::string>& texts, int width, int height)
{
    const int wanted[] = {320, 110, 200, 85};
    frame->CreateStatusBar({320, 110, 200, 85});
    for (int pane = 1; pane <= 4; ++pane) {
        const std::string& text = texts[static_cast<std::size_t>(pane - 1)];
        frame->SetPaneText(pane, text);
        frame->SetPaneWidth(pane, std::max(wanted[pane - 1], frame->GetPaneWidthFor(pane, text)));
    }
    QMainWindow* window = frame->GetMainWindow();
    window->resize(width, height);
    window->show();
    QApplication::processEvents();
    return window;
}

// On 1366 x 768 at 150 % the main window is 911 pixels wide (in the program's pixels). A menu's
// prompt takes the room it needs first, up to half the bar and more where the panes leave it; the
// panes give way, first the room beyond their texts, then each cut after a whole word with the mark,
// its whole text in its tool tip.
TEST(MainFrameBars, AMessageTakesTheRoomItNeedsFirstUpToHalfTheBar)
{
    Shell shell;
    plat::MainFrame* frame = shell.frame();
    const std::vector<std::string>& texts = kPaneValues;
    QMainWindow* window = ShowPanes(frame, texts, 911, 512);
    QList<QLabel*> labels = window->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 5);
    QLabel* message = labels.takeFirst();
    const int bar = window->statusBar()->contentsRect().width();

    const std::string longest =
        "Shows the final mechanical properties of the process after a calculation, with the "
        "structure shares and the hardness of every grade, for the print and the report";
    for (const std::string& prompt :
         {std::string(), std::string("Compute properties"), std::string("Standard HTC for all Water boxes"),
          std::string("Database of Heat Transfers"), longest}) {
        SCOPED_TRACE(prompt);
        frame->SetMessageText(prompt);
        QApplication::processEvents();
        if (prompt.empty()) {
            // Without a message every pane shows its value whole.
            for (int pane = 1; pane <= 4; ++pane)
                EXPECT_EQ(frame->GetShownPaneText(pane), texts[static_cast<std::size_t>(pane - 1)]) << pane;
            continue;
        }
        if (prompt == longest) {
            EXPECT_GE(2 * message->width() + 1, bar);
        } else {
            EXPECT_EQ(frame->GetShownPaneText(0), prompt);
        }
        for (int pane = 1; pane <= 4; ++pane) {
            SCOPED_TRACE(pane);
            QLabel* label = labels[pane - 1];
            const std::string& full = texts[static_cast<std::size_t>(pane - 1)];
            EXPECT_TRUE(window->statusBar()->rect().contains(label->geometry()));
            const QLabel* before = pane == 1 ? message : labels[pane - 2];
            EXPECT_LE(before->geometry().right(), label->geometry().left());
            EXPECT_EQ(label->toolTip().toStdString(), full);
            const std::string shown = frame->GetShownPaneText(pane);
            // The room a pane holds beyond its text goes first: beside a prompt every value stays
            // whole; beside a message of half the bar they are cut.
            if (prompt != longest) {
                EXPECT_EQ(shown, full);
                continue;
            }
            if (shown == full || shown.empty() || shown == "\u2026")
                continue;
            ASSERT_GE(shown.size(), 4u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
            EXPECT_EQ(full.compare(0, shown.size() - 3, shown.substr(0, shown.size() - 3)), 0);
            EXPECT_EQ(shown[shown.size() - 4], ' ');
        }
    }
}

// A value of hundreds of characters in one pane (a Slab ID, a grade) leaves every other pane a
// share that shows its value whole, and shows what fits of itself in the rest.
// A value of one word shows what fits of it too, cut at a character, not the mark alone.
TEST(MainFrameBars, AVeryLongValueLeavesTheOtherPanesTheirShare)
{
    std::string words;
    while (words.size() < 306)
        words += "150x150 mm / 12 m, ";
    std::string word;
    while (word.size() < 306)
        word += "SLAB-0123456789-";
    const std::vector<std::string>& texts = kPaneValues;
    for (const auto& [longPane, longValue] : {std::pair{1, words}, std::pair{2, words}, std::pair{2, word}}) {
        SCOPED_TRACE(longPane);
        SCOPED_TRACE(longValue);
        Shell shell;
        plat::MainFrame* frame = shell.frame();
        std::vector<std::string> values = texts;
        values[static_cast<std::size_t>(longPane - 1)] = longValue;
        ShowPanes(frame, values, 1024, 600);
        for (int pane = 1; pane <= 4; ++pane) {
            const std::string shown = frame->GetShownPaneText(pane);
            if (pane != longPane) {
                EXPECT_EQ(shown, texts[static_cast<std::size_t>(pane - 1)]) << pane;
                continue;
            }
            EXPECT_GT(shown.size(), 40u);
            EXPECT_EQ(longValue.compare(0, shown.size() - 3, shown.substr(0, shown.size() - 3)), 0) << shown;
        }
    }
}

// The application's side of a recent-file list, as a program's list manager does it.
struct RecentFiles {
    RecentFiles(plat::Application& app, plat::RecentFileList& list, unsigned first) : list(list)
    {
        app.OnUpdateCommandUIRange(first, first + 3, [&list](plat::CmdUI& ui) { list.UpdateMenu(ui); });
        app.OnCommandRange(first, first + 3,
                           [this, first](unsigned id) { opened.push_back(this->list[int(id - first)]); });
    }
    plat::RecentFileList& list;
    std::vector<std::string> opened;
};

TEST(RecentFileList, EntriesReplaceThePlaceholderAndOpenByCommand)
{
    Shell shell(AddTables);
    plat::RecentFileList list(0, "Recent *.prj files", "File%d", 4);
    RecentFiles recent(*shell.app, list, 57617);
    QMenu* file = TopMenu(shell.frame(), 0);

    emit file->aboutToShow();
    QAction* placeholder = ItemOf(file, 57617);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text().toStdString(), "Recent File");
    EXPECT_FALSE(placeholder->isEnabled());

    list.Add("/data/Projects/a_BAR.prj");
    list.Add("/data/Projects/b_WIRE.prj");
    emit file->aboutToShow();
    std::vector<std::string> captions;
    for (QAction* action : file->actions()) {
        const unsigned id = action->data().toUInt();
        if (id >= 57617 && id <= 57620)
            captions.push_back(action->text().toStdString());
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"&1 /data/Projects/b_WIRE.prj", "&2 /data/Projects/a_BAR.prj"}));
    // The entries stay between the separators, before Exit.
    EXPECT_EQ(file->actions().indexOf(ItemOf(file, 57665)), 6);
    ItemOf(file, 57618)->trigger();
    EXPECT_EQ(recent.opened, std::vector<std::string>{"/data/Projects/a_BAR.prj"});

    // Emptied again, the placeholder comes back greyed.
    list.Remove(0);
    list.Remove(0);
    emit file->aboutToShow();
    EXPECT_EQ(ItemOf(file, 57617)->text().toStdString(), "Recent File");
    EXPECT_FALSE(ItemOf(file, 57617)->isEnabled());
    EXPECT_EQ(ItemOf(file, 57618), nullptr);
}

TEST(RecentFileList, KeepsNewestFirstAndPersistsInTheProfile)
{
    plat::RecentFileList list(0, "Recent *.lay files", "File%d", 4);
    for (const char* path : {"/l/a.lay", "/l/b.lay", "/l/c.lay", "/l/a.lay", "/l/d.lay", "/l/e.lay"})
        list.Add(path);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"/l/e.lay", "/l/d.lay", "/l/a.lay", "/l/c.lay"}));
    list.WriteList();
    EXPECT_EQ(plat::Registry::GetProfileString("Recent *.lay files", "File1"), "/l/e.lay");
    EXPECT_EQ(plat::Registry::GetProfileString("Recent *.lay files", "File4"), "/l/c.lay");

    plat::RecentFileList read(0, "Recent *.lay files", "File%d", 4);
    read.ReadList();
    EXPECT_EQ(read.Names(), list.Names());
    // Writing a shorter list leaves no old entries behind.
    read.Remove(3);
    read.WriteList();
    EXPECT_EQ(plat::Registry::GetProfileString("Recent *.lay files", "File4"), "");
}

TEST(RecentFileList, DisplayNamesShortenedInTheMiddle)
{
    struct Case {
        const char* path;
        const char* shown;
    } const cases[] = {
        {"/data/Mill1_WIRE.lay", "/data/Mill1_WIRE.lay"},
        {"/home/user/Varosk/Layouts/Mill1_WIRE.lay", "/home/.../Layouts/Mill1_WIRE.lay"},
        {"/home/user/Varosk/a/b/c/averyveryverylongname_WIRE.lay", "averyveryverylongname_WIRE.lay"},
    };
    for (const Case& c : cases) {
        plat::RecentFileList list(0, "Recent test", "File%d", 4, 32);
        list.Add(c.path);
        std::string shown;
        ASSERT_TRUE(list.GetDisplayName(shown, 0));
        EXPECT_EQ(shown, c.shown) << c.path;
    }
    plat::RecentFileList empty(0, "Recent test", "File%d", 4);
    std::string shown;
    EXPECT_FALSE(empty.GetDisplayName(shown, 0));
}

} // namespace

namespace {

// A main frame that offers its indicators to documents, as the program's does.
class IndicatorFrame : public plat::MainFrame, public plat::FrameIndicators {
public:
    void ShowControlBars(int mask) override { plat::MainFrame::ShowControlBars(static_cast<unsigned>(mask)); }
    void HideStatusPanes(int mask) override { calls.push_back("hide " + std::to_string(mask)); }
    void ShowStatusPanes(int mask) override { calls.push_back("show " + std::to_string(mask)); }
    void SetStatusMaterialName(const std::string&) override {}
    void SetStatusMaterialGroup(const std::string&) override {}
    void SetStatusMaterialType(const std::string&) override {}
    void SetStatusSlabId(const std::string&) override {}
    void SetLayoutStatus(const std::string& name, int type) override
    {
        calls.push_back(name + " " + std::to_string(type));
    }
    plat::ComboBoxRef GetTechnologyCombo() override { return plat::ComboBoxRef(technology); }
    plat::ComboBoxRef GetHeatTransferCombo() override { return plat::ComboBoxRef(); }

    QComboBox* technology = nullptr;
    std::vector<std::string> calls;
};

TEST(FrameIndicators, DocumentsReachTheProgramsFrameAndItsComboBoxes)
{
    EXPECT_EQ(plat::GetFrameIndicators(), nullptr); // no application
    TestApp app;
    EXPECT_EQ(plat::GetFrameIndicators(), nullptr); // no main frame
    auto owned = std::make_unique<IndicatorFrame>();
    IndicatorFrame* frame = owned.get();
    frame->LoadFrame(128);
    frame->technology = new QComboBox(frame->GetMainWindow());
    app.SetMainWnd(std::move(owned));
    plat::FrameIndicators* indicators = plat::GetFrameIndicators();
    ASSERT_EQ(indicators, frame);
    indicators->SetLayoutStatus("Mill1_WIRE.lay", 0);
    EXPECT_EQ(frame->calls, std::vector<std::string>{"Mill1_WIRE.lay 0"});

    plat::ComboBoxRef combo = indicators->GetTechnologyCombo();
    ASSERT_TRUE(combo.HasWindow());
    combo.ResetContent();
    EXPECT_EQ(combo.AddString("Technology 1"), 0);
    EXPECT_EQ(combo.AddString("Technology 2"), 1);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetWindowText(), "Technology 2");
    EXPECT_EQ(combo.GetLBText(0), "Technology 1");
    EXPECT_EQ(combo.GetLBText(5), "");
    combo.EnableWindow(false);
    EXPECT_FALSE(combo.IsWindowEnabled());

    // A combo box that is gone, or none at all, answers empty.
    delete frame->technology;
    EXPECT_FALSE(combo.HasWindow());
    EXPECT_EQ(combo.AddString("x"), -1);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_FALSE(indicators->GetHeatTransferCombo().HasWindow());
}

} // namespace
