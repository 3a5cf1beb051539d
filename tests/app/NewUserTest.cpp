// What a new user meets on the shipped data: the layout New Process offers first can make a
// process; a calculation's window arrangement leaves the user's windows alone without result
// windows, else cascades them over the whole area with every title bar in sight, a small screen
// too; the Windows menu lists the open windows;
// the edit keys work in the Layout Manager; no two items of a menu share a mnemonic; the status
// panes show their whole text and go back to their captions when the process closes; Help Topics
// without a program to open the page says so and gives its path.

#include "AppTestSupport.h"

#include "app/ChildFrm.h"
#include "app/FileManagementDialogs.h"
#include "app/LayoutDoc.h"
#include "app/LayoutSpecifications.h"
#include "app/ProcessSheets.h"
#include "app/ProcessWindows.h"
#include "app/ResourceTables.h"
#include "results/GraphViewFactoryHolder.h"

#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"
#include "process/ui/DialogProgress.h"

#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTextEdit>

#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

using namespace apptest;

namespace {

inline constexpr char kGraphView[] = "CGraphView";
using GraphView = KindView<kGraphView>;

struct NewUserTest : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        frame()->GetMainWindow()->resize(1200, 900);
        ProcessEvents();
    }
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(frame()->GetMDIClient()); }
    CZorDoc* OpenProcess(const std::string& name)
    {
        EXPECT_NE(app->OpenDocumentFile(data + "/Projects/" + name), nullptr);
        ProcessEvents();
        return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    }
    QMenu* MenuNamed(const QString& title) const
    {
        for (QAction* action : frame()->GetMainWindow()->menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    // Windows of a graph's stand-in, each of a new document.
    void OpenGraphStandIns(int count)
    {
        app->AddDocTemplate(std::make_unique<CMultiDocTemplateEx>(IDR_REPORTTYPE, ReportDoc::Class(),
                                                                  CChildFrame::Class(), GraphView::Class()));
        for (int i = 0; i < count; ++i)
            ASSERT_NE(app->GetDocTemplates().back()->OpenDocumentFile(std::string(), true), nullptr);
        ProcessEvents();
    }
    // The document windows the user sees (a report template a run fills has none), bottom first.
    QList<QMdiSubWindow*> ShownWindows() const
    {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* window : Area()->subWindowList(QMdiArea::StackingOrder)) {
            if (!window->isHidden())
                shown.push_back(window);
        }
        return shown;
    }
    // Presses the key as the main window's shortcuts would.
    bool PressShortcut(const QString& keys)
    {
        for (QShortcut* shortcut : frame()->GetMainWindow()->findChildren<QShortcut*>()) {
            if (shortcut->isEnabled() && shortcut->key() == QKeySequence(keys)) {
                Q_EMIT shortcut->activated();
                return true;
            }
        }
        return false;
    }
};

TEST_F(NewUserTest, NewProcessOffersTheShippedMillOfTheType)
{
    struct Case {
        int type;
        const char* layout;
    };
    for (const Case& c : {Case{LayoutWireRod, "WireRodMill"}, Case{LayoutBar, "BarMill"}}) {
        SCOPED_TRACE(c.layout);
        CLayoutSpecifications::MillType() = c.type;
        CLayoutSpecifications page;
        ASSERT_TRUE(page.Create());
        ASSERT_TRUE(page.OnSetActive()); // the sheet fills the page's list when it shows it
        EXPECT_EQ(page.m_layoutName, c.layout);
    }
    // With it, New Process makes a process without a message.
    CLayoutSpecifications::MillType() = LayoutWireRod;
    ModalScript script;
    script.Then([](plat::DialogBase& page) { page.DispatchCommand(IDOK); });
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_NE(frame()->FindDocument("CZorDoc"), nullptr) << ::testing::PrintToString(boxes.Texts());
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(NewUserTest, ArrangingLeavesTheWindowsAloneWithoutResultsAndFillsTheAreaWithThem)
{
    ASSERT_NE(OpenProcess("WireRodMill_WIRE.prj"), nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ProcessEvents();
    QMdiSubWindow* active = Area()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    active->showMaximized();
    ProcessEvents();
    // No result window: nothing moves.
    GetZorDocWindows()->CascadeWindows();
    EXPECT_TRUE(active->isMaximized());

    // With a result window (a graph's stand-in) every window is cascaded, one size for all, the
    // last one reaching the far corner of the area.
    OpenGraphStandIns(1);
    GetZorDocWindows()->CascadeWindows();
    const QRect space(QPoint(0, 0), Area()->viewport()->size());
    const QList<QMdiSubWindow*> windows = ShownWindows();
    ASSERT_EQ(windows.size(), 3);
    QRect reach;
    for (QMdiSubWindow* window : windows) {
        EXPECT_FALSE(window->isMaximized());
        EXPECT_TRUE(space.contains(window->geometry())) << window->windowTitle().toStdString();
        EXPECT_EQ(window->size(), windows.front()->size());
        reach |= window->geometry();
    }
    EXPECT_EQ(reach, space);
    // The Windows menu's Cascade arranges the same way.
    windows.front()->resize(100, 80);
    ASSERT_TRUE(frame()->RunCommand(ID_WINDOW_CASCADE));
    EXPECT_EQ(windows.front()->size(), windows.back()->size());
}

TEST_F(NewUserTest, OnASmallScreenACascadeLeavesEveryTitleBarInSightAndEveryWindowUsable)
{
    // The program maximised on 1366 x 768 at 150 %.
    frame()->GetMainWindow()->resize(911, 512);
    ASSERT_NE(OpenProcess("WireRodMill_WIRE.prj"), nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    OpenGraphStandIns(7);
    GetZorDocWindows()->CascadeWindows();
    ProcessEvents();
    const QList<QMdiSubWindow*> windows = ShownWindows();
    ASSERT_EQ(windows.size(), 9);
    QWidget* viewport = Area()->viewport();
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(viewport->rect().contains(window->geometry()));
        // Large enough to show what it holds.
        EXPECT_GE(window->width(), std::min(viewport->width(), CProcessWindows::kUsableWidth));
        EXPECT_GE(2 * window->height(), viewport->height());
        // The title bar as drawn, from its left end: at least its icon and the start of the title lie
        // in sight down to its bottom row, and a click there lands on the window (the top row's
        // corner is rounded off).
        const QRect title(window->geometry().topLeft(), QSize(window->width(), window->widget()->y()));
        for (int y : {title.top() + title.height() / 4, title.center().y(), title.bottom()}) {
            SCOPED_TRACE(y - title.top());
            int seen = 0;
            for (int x = title.left(); x <= title.right(); ++x) {
                QWidget* hit = viewport->childAt(QPoint(x, y));
                while (hit && !qobject_cast<QMdiSubWindow*>(hit))
                    hit = hit->parentWidget();
                if (hit != window)
                    break;
                ++seen;
            }
            EXPECT_GE(seen, 3 * title.height()) << "of " << title.width();
        }
    }
}

// The text a title bar draws, in the window's logical pixels of the bar: its ink between the
// icon and the buttons (the style's label), found in the bar's picture.
QRect TitleInk(QMdiSubWindow& window)
{
    const int bar = window.widget()->y();
    const QImage image = window.grab(QRect(0, 0, window.width(), bar)).toImage();
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.titleBarFlags = window.windowFlags();
    option.text = window.windowTitle();
    option.rect = QRect(0, 0, window.width(), bar);
    const QRect label =
        window.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &window);
    const int from = static_cast<int>(std::ceil(label.left() * ratio));
    const int to = std::min(image.width(), static_cast<int>(label.right() * ratio));
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        std::vector<int> row;
        for (int x = from; x < to; ++x)
            row.push_back(image.pixelColor(x, y).lightness());
        if (row.empty())
            continue;
        std::vector<int> sorted = row;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const int background = sorted[sorted.size() / 2];
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (std::abs(row[x] - background) > 60)
                ink |= QRect(static_cast<int>(from + x), y, 1, 1);
        }
    }
    return QRect(QPoint(static_cast<int>(ink.left() / ratio), static_cast<int>(ink.top() / ratio)),
                 QPoint(static_cast<int>(std::ceil((ink.right() + 1) / ratio)) - 1,
                        static_cast<int>(std::ceil((ink.bottom() + 1) / ratio)) - 1));
}

// Nine windows after Compute properties, cascaded in the document area of each gallery screen
// (the area the program leaves with a process open): each title bar shows, in sight and whole,
// the part of its title that names its window, which the bar draws in its middle.
TEST_F(NewUserTest, ArrangingNineWindowsLeavesTheNameOfEachInSightOnEveryScreen)
{
    frame()->GetMainWindow()->resize(911, 512);
    ASSERT_NE(OpenProcess("WireRodMill_WIRE.prj"), nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    OpenGraphStandIns(7);
    QList<QMdiSubWindow*> windows = ShownWindows();
    ASSERT_EQ(windows.size(), 9);
    // The titles the program gives them, bottom first, and the part of each that names the window.
    const std::pair<const char*, const char*> titles[] = {
        {"Process: WireRodGrades - Mill Layout", "Mill Layout"},
        {"Wire Layout Manager - WireRodMill", "Wire Layout Manager"},
        {"Process: WireRodGrades - Table of microstructure parameters from pass to pass",
         "Table of microstructure parameters from pass to pass"},
        {"Process: WireRodGrades - Recrystallization after every pass", "Recrystallization after every pass"},
        {"Process: WireRodGrades - Residual strain after every pass", "Residual strain after every pass"},
        {"Process: WireRodGrades - Austenitic grain after every pass", "Austenitic grain after every pass"},
        {"Process: WireRodGrades - Final mechanical properties", "Final mechanical properties"},
        {"Process: WireRodGrades - Time - Temperature curves", "Time - Temperature curves"},
        {"Process: WireRodGrades - Distance - Temperature curves ", "Distance - Temperature curves"},
    };
    int titleBar = 1;
    int titleText = 1;
    QSize smallest;
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setWindowTitle(titles[i].first);
        titleBar = std::max(titleBar, CProcessWindows::TitleBarStep(*windows[i]));
        titleText = std::max(titleText, CProcessWindows::TitleTextStep(*windows[i]));
        smallest = smallest.expandedTo(windows[i]->minimumSizeHint());
    }
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // The document areas of 1024 x 600, 1024 x 768, 1280 x 800, 1920 x 1080, 1366 x 768 at 125 % and
    // at 150 %, 1920 x 1080 at 150 % and 3200 x 1800 at 300 %.
    for (const QSize area : {QSize(1020, 399), QSize(1020, 567), QSize(1276, 677), QSize(1916, 957),
                             QSize(1090, 453), QSize(908, 312), QSize(1277, 598), QSize(1065, 441)}) {
        SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));
        const std::vector<QRect> places = CProcessWindows::CascadeGeometry(
            area, titleBar, static_cast<int>(windows.size()), smallest, titleText);
        ASSERT_EQ(places.size(), 9u);
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(titles[i].first);
            QMdiSubWindow& window = *windows[static_cast<qsizetype>(i)];
            window.resize(places[i].size());
            ProcessEvents();
            const QRect ink = TitleInk(window);
            ASSERT_FALSE(ink.isEmpty());
            // Drawn whole (not cut short with an ellipsis): the naming part ends the title.
            const QString title = QString::fromUtf8(titles[i].first).trimmed();
            EXPECT_GE(ink.width() + 2, metrics.horizontalAdvance(title)) << "the title is cut short";
            const int naming = metrics.horizontalAdvance(QString::fromUtf8(titles[i].second));
            const QRect name(places[i].left() + ink.right() + 1 - naming, places[i].top() + ink.top(), naming,
                             ink.height());
            for (std::size_t above = i + 1; above < places.size(); ++above)
                EXPECT_FALSE(places[above].intersects(name)) << "covered by " << titles[above].first;
            EXPECT_GE(places[i].width(), std::min(area.width(), CProcessWindows::kUsableWidth));
            EXPECT_GE(3 * places[i].height(), area.height());
        }
    }
}

// How much of a title bar `titleBar` high, from its left end, no window above it covers in any of
// its rows.
int TitleBarInSight(const std::vector<QRect>& places, std::size_t index, int titleBar)
{
    const QRect& window = places[index];
    int seen = window.width();
    for (int y = window.top(); y < window.top() + std::min(titleBar, window.height()); ++y) {
        int row = 0;
        for (int x = window.left(); x <= window.right(); ++x) {
            const QPoint point(x, y);
            bool covered = false;
            for (std::size_t above = index + 1; above < places.size() && !covered; ++above)
                covered = places[above].contains(point);
            if (covered)
                break;
            ++row;
        }
        seen = std::min(seen, row);
    }
    return seen;
}

TEST(CascadeGeometry, EveryWindowKeepsTheLeftEndOfItsWholeTitleBarInSight)
{
    struct Case {
        int width;
        int height;
        int titleBar;
        int count;
        int leastInSight; // of every title bar, from its left end, in all its rows
        bool usable;      // every window at least the usable width and a third of the area's height
    } const cases[] = {
        {1200, 800, 22, 1, 1200, true},
        {1200, 800, 22, 9, 3 * 22, true},
        {1200, 400, 22, 20, 3 * 22, true}, // runs that step right within themselves
        {1000, 300, 22, 30, 3 * 22, true}, // runs too many for that: each run's windows one below the other
        {660, 400, 22, 20, 3 * 22, false}, // narrower than runs of usable windows need
        {640, 300, 22, 30, 3 * 22, false},
        {300, 200, 22, 12, 3 * 22, false},
        {200, 100, 22, 40, 7, false}, // as much as the area leaves
        // Scaled screens, the bar as drawn there: 1366 x 768 at 150 % after Compute properties (the
        // process, the Layout Manager and seven result windows), at 125 %, and 1600 x 900 at 150 %.
        {911, 380, 26, 9, 3 * 26, true},
        {911, 380, 33, 9, 3 * 33, true},
        {1093, 480, 28, 9, 3 * 28, true},
        {1067, 470, 33, 9, 3 * 33, true},
        {911, 380, 33, 12, 3 * 33, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " windows in " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + ", title bars " + std::to_string(c.titleBar));
        const QRect area(0, 0, c.width, c.height);
        const std::vector<QRect> places = CProcessWindows::CascadeGeometry(area.size(), c.titleBar, c.count);
        ASSERT_EQ(places.size(), static_cast<std::size_t>(c.count));
        std::set<std::pair<int, int>> corners;
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(area.contains(places[i]));
            // One size for all, or, for windows shorter than half the area, the height below each.
            EXPECT_EQ(places[i].width(), places.front().width());
            if (places[i].height() != places.front().height()) {
                EXPECT_EQ(places[i].bottom(), area.bottom());
            }
            EXPECT_TRUE(corners.emplace(places[i].left(), places[i].top()).second) << "on top of another";
            EXPECT_GE(TitleBarInSight(places, i, c.titleBar), c.leastInSight);
            if (c.usable) {
                EXPECT_GE(places[i].width(), CProcessWindows::kUsableWidth);
                EXPECT_GE(3 * places[i].height(), c.height);
            }
        }
    }
    // A window that asks for more than the usable width gets it where the area has room.
    const std::vector<QRect> wide =
        CProcessWindows::CascadeGeometry(QSize(1600, 900), 22, 5, QSize(800, 300));
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_GE(wide.front().width(), 800);
    EXPECT_GE(wide.front().height(), 600);
}

TEST_F(NewUserTest, ACalculationLeavesTheLayoutManagerBehindItsResults)
{
    // The result windows as the program makes them; no wizard, so the run takes the stored settings.
    SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/WireRodMill_WIRE.lay"), nullptr);
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    Area()->activeSubWindow()->showMaximized();
    ProcessEvents();
    doc->OnComputeTemperaturesOnly();
    ProcessEvents();
    const QList<QMdiSubWindow*> order = Area()->subWindowList(QMdiArea::StackingOrder);
    auto kindOf = [&](QMdiSubWindow* window) {
        const auto* child = dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(window));
        const plat::View* view = child ? child->GetActiveView() : nullptr;
        return view ? view->GetRuntimeClass()->name : std::string();
    };
    int manager = -1;
    int firstResult = -1;
    for (int i = 0; i < order.size(); ++i) {
        const std::string kind = kindOf(order[i]);
        if (kind == "CLayoutView")
            manager = i;
        else if (kind != "CZorView" && !order[i]->isHidden() && firstResult < 0)
            firstResult = i;
    }
    ASSERT_GE(manager, 0);
    ASSERT_GE(firstResult, 0);
    EXPECT_LT(manager, firstResult) << "the Layout Manager lies over a result window";
    EXPECT_NE(kindOf(Area()->activeSubWindow()), "CLayoutView");
    SetGraphViewFactoryHolderMaker(nullptr);
}

TEST_F(NewUserTest, TheLayoutManagerShowsTheLayoutOfTheActiveProcess)
{
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/WireRodMill_WIRE.lay"), nullptr);
    ASSERT_NE(OpenProcess("BarMill_BAR.prj"), nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ProcessEvents();
    plat::Document* layout = frame()->FindDocument("CLayoutDoc");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(std::filesystem::path(layout->GetPathName()).filename(), "BarMill_BAR.lay");
    EXPECT_EQ(frame()->MDIGetActive()->GetActiveDocument(), layout);
    // From the Layout Manager itself the command keeps the layout shown.
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), layout);
}

TEST_F(NewUserTest, WindowsMenuListsTheOpenWindows)
{
    ASSERT_NE(OpenProcess("WireRodMill_WIRE.prj"), nullptr);
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/Example_WIRE.lay"), nullptr);
    ProcessEvents();
    QMenu* menu = MenuNamed("&Windows");
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    auto entries = [menu] {
        std::vector<std::string> texts;
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->data().toUInt() >= CMainFrame::kWindowListFirst)
                texts.push_back(action->text().toStdString() + (action->isChecked() ? " *" : ""));
        }
        return texts;
    };
    const std::vector<std::string> listed = entries();
    ASSERT_EQ(listed.size(), 2u) << ::testing::PrintToString(listed);
    EXPECT_EQ(listed[0], "&1 Process: WireRodMill - Mill Layout");
    EXPECT_EQ(listed[1], "&2 Wire Layout Manager - Example *");

    // Choosing an entry activates its window; the list follows.
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == CMainFrame::kWindowListFirst)
            action->trigger();
    }
    ProcessEvents();
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
    menu = MenuNamed("&Windows");
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(entries().front(), "&1 Process: WireRodMill - Mill Layout *");
}

TEST_F(NewUserTest, FromTheMaximisedReportTheWindowsMenuAndKeysReachTheOtherWindows)
{
    CZorDoc* process = OpenProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    frame()->MDIActivate(dynamic_cast<plat::ChildFrame*>(process->GetFirstView()->GetParentFrame()));
    WriteFile(process->GetReportPath(), "{\\rtf1 A report of a run before.}");
    ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
    ProcessEvents();
    QMdiSubWindow* report = Area()->activeSubWindow();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(frame()->GetActiveMenuId(), IDR_REPORTTYPE);
    report->showMaximized();
    ASSERT_EQ(ShownWindows().size(), 3);

    // Its Windows menu lists the three windows.
    QMenu* menu = MenuNamed("&Windows");
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    int listed = 0;
    for (QAction* action : menu->actions())
        listed += action->isVisible() && action->data().toUInt() >= CMainFrame::kWindowListFirst;
    EXPECT_EQ(listed, 3);

    // Ctrl+F6 and Ctrl+Tab go to the next window from whatever has the focus, the report's text
    // first; pressed again and again they visit every window and come back; with Shift they go back.
    QMainWindow* window = frame()->GetMainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_F6 ? "Ctrl+F6" : "Ctrl+Tab");
        Area()->setActiveSubWindow(report);
        ASSERT_NE(report->findChild<QTextEdit*>(), nullptr);
        report->findChild<QTextEdit*>()->setFocus();
        ProcessEvents();
        std::vector<QMdiSubWindow*> visited;
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            ProcessEvents();
            visited.push_back(Area()->activeSubWindow());
        }
        EXPECT_NE(visited[0], report);
        EXPECT_NE(visited[1], report);
        EXPECT_NE(visited[0], visited[1]);
        EXPECT_EQ(visited[2], report);
        EXPECT_TRUE(report->isMaximized());
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier | Qt::ShiftModifier);
        ProcessEvents();
        EXPECT_EQ(Area()->activeSubWindow(), visited[1]);
    }
}

// Answers the list of every window: its entries, then the entry chosen by the function.
struct WindowChoice {
    std::vector<std::string> listed;
    plat::DialogBase::ModalObserver previous;

    explicit WindowChoice(std::function<int(const std::vector<std::string>&)> choose)
    {
        previous = plat::DialogBase::SetModalObserver(
            [this, choose](plat::DialogBase& dialog) -> std::optional<int> {
                auto* list = dialog.ControlAs<QListWidget>(CMainFrame::kWindowSelectList);
                if (!list)
                    return IDCANCEL;
                for (int row = 0; row < list->count(); ++row)
                    listed.push_back(list->item(row)->text().toStdString());
                list->setCurrentRow(choose(listed));
                dialog.DispatchCommand(IDOK);
                return dialog.GetResult();
            });
    }
    ~WindowChoice() { plat::DialogBase::SetModalObserver(previous); }
};

TEST_F(NewUserTest, MoreWindowsReachesEveryWindowFromTheProcessAndTheMaximisedReport)
{
    CZorDoc* process = OpenProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    OpenGraphStandIns(7);
    auto* processFrame = dynamic_cast<plat::ChildFrame*>(process->GetFirstView()->GetParentFrame());
    frame()->MDIActivate(processFrame);
    WriteFile(process->GetReportPath(), "{\\rtf1 A report of a run before.}");
    ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
    ProcessEvents();
    QMdiSubWindow* report = Area()->activeSubWindow();
    OpenGraphStandIns(2);
    // The windows as they were opened, with their titles.
    std::vector<QMdiSubWindow*> opened;
    std::vector<std::string> titles;
    for (QMdiSubWindow* window : Area()->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isHidden()) {
            opened.push_back(window);
            titles.push_back(plat::Window::FromWidget(window)->GetWindowText());
        }
    }
    ASSERT_EQ(opened.size(), 12u);
    const auto reportAt = std::find(opened.begin(), opened.end(), report) - opened.begin();
    ASSERT_LT(reportAt, 12);

    // The first nine windows are entries (the active one the ninth when it comes later), the others
    // are reached through "More Windows...".
    auto moreWindows = [&](QMenu* menu, std::size_t active) {
        Q_EMIT menu->aboutToShow();
        QAction* more = nullptr;
        std::vector<std::string> entries;
        for (QAction* action : menu->actions()) {
            const unsigned id = action->data().toUInt();
            if (id >= CMainFrame::kWindowListFirst && id < CMainFrame::kMoreWindows)
                entries.push_back(action->text().toStdString());
            if (id == CMainFrame::kMoreWindows)
                more = action;
        }
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < 9; ++i)
            expected.push_back("&" + std::to_string(i + 1) + " " + titles[i == 8 ? std::max(i, active) : i]);
        EXPECT_EQ(entries, expected);
        return more;
    };
    // From the process window "More Windows..." lists all twelve in the order they were opened and
    // brings the one chosen up.
    frame()->MDIActivate(processFrame);
    ASSERT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);
    QMenu* menu = MenuNamed("&Windows");
    ASSERT_NE(menu, nullptr);
    QAction* more = moreWindows(menu, 0);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), "&More Windows...");
    {
        WindowChoice choice([&](const std::vector<std::string>&) { return static_cast<int>(reportAt); });
        more->trigger();
        EXPECT_EQ(choice.listed, titles);
    }
    ProcessEvents();
    EXPECT_EQ(Area()->activeSubWindow(), report);
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_REPORTTYPE);

    // From the maximised report the same list leads to the twelfth window, maximised in turn.
    report->showMaximized();
    ProcessEvents();
    menu = MenuNamed("&Windows");
    ASSERT_NE(menu, nullptr);
    more = moreWindows(menu, static_cast<std::size_t>(reportAt));
    ASSERT_NE(more, nullptr);
    {
        WindowChoice choice([&](const std::vector<std::string>&) { return 11; });
        more->trigger();
        EXPECT_EQ(choice.listed, titles);
    }
    ProcessEvents();
    EXPECT_EQ(Area()->activeSubWindow(), opened.back());
    EXPECT_TRUE(opened.back()->isMaximized());
}

// The Layout Manager opened where no process names a layout (the bare main frame, the report
// window) holds no layout yet: it is named all the same, in its bar, in the Windows menu and in the
// list of every window.
TEST_F(NewUserTest, TheLayoutManagerWithoutALayoutIsNamedInItsBarAndInBothLists)
{
    for (const bool fromReport : {false, true}) {
        SCOPED_TRACE(fromReport ? "from the report window" : "from the bare main frame");
        if (fromReport) {
            CZorDoc* process = OpenProcess("WireRodMill_WIRE.prj");
            ASSERT_NE(process, nullptr);
            WriteFile(process->GetReportPath(), "{\\rtf1 A report of a run before.}");
            ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
            ProcessEvents();
            ASSERT_EQ(frame()->GetActiveMenuId(), IDR_REPORTTYPE);
        }
        ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
        ProcessEvents();
        plat::Document* layout = frame()->FindDocument("CLayoutDoc");
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(frame()->MDIGetActive()->GetActiveDocument(), layout);
        EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Layout Manager");

        QMenu* menu = MenuNamed("&Windows");
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
        std::string checked;
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isChecked() &&
                action->data().toUInt() >= CMainFrame::kWindowListFirst)
                checked = action->text().toStdString();
        }
        EXPECT_EQ(checked.substr(checked.find(' ') + 1), "Layout Manager");

        WindowChoice choice([](const std::vector<std::string>& listed) { return int(listed.size()) - 1; });
        frame()->MDISelectWindow();
        EXPECT_NE(std::find(choice.listed.begin(), choice.listed.end(), "Layout Manager"),
                  choice.listed.end())
            << ::testing::PrintToString(choice.listed);
        for (const std::string& title : choice.listed)
            EXPECT_FALSE(title.empty()) << ::testing::PrintToString(choice.listed);
        app->CloseAllDocuments(false);
        ProcessEvents();
    }
}

// The menu items that show a key after a tab, with their popups' items.
void CollectShownKeys(const std::vector<plat::MenuItem>& items,
                      std::vector<std::pair<std::string, unsigned>>& keys)
{
    for (const plat::MenuItem& item : items) {
        if (item.IsPopup())
            CollectShownKeys(item.items, keys);
        else if (const std::size_t tab = item.text.find('\t'); tab != std::string::npos)
            keys.emplace_back(item.text.substr(tab + 1), item.id);
    }
}

TEST_F(NewUserTest, EveryKeyAMenuShowsRunsItsCommandFromEveryWindowShowingTheMenu)
{
    // Real windows of every kind: the Layout Manager, a process, its result windows and its report
    // (maximised, as users keep it). Saving the process closes its results and its report: they
    // are made again for the windows after it.
    SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/WireRodMill_WIRE.lay"), nullptr);
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    auto* layout = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(layout, nullptr);
    auto openResults = [&] {
        doc->OnComputeTemperaturesOnly();
        ProcessEvents();
        ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
        ProcessEvents();
        ASSERT_NE(Area()->activeSubWindow(), nullptr);
        ASSERT_NE(Area()->activeSubWindow()->findChild<QTextEdit*>(), nullptr);
        Area()->activeSubWindow()->showMaximized();
    };
    openResults();
    const int windowCount = static_cast<int>(ShownWindows().size());

    QMainWindow* window = frame()->GetMainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // What each command does, as the user sees it: the dialog it opens (answered with Cancel, or by
    // the recorder of the common dialogs), the file it writes, the layout it makes.
    std::vector<unsigned> dialogs;
    const plat::DialogBase::ModalObserver previousObserver =
        plat::DialogBase::SetModalObserver([&](plat::DialogBase& dialog) -> std::optional<int> {
            dialogs.push_back(dialog.GetTemplateId());
            return IDCANCEL;
        });
    plat::CommonDialogRecorder commonDialogs;
    const std::string processFile = doc->GetPathName();
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    auto age = [&](const std::string& path) {
        std::error_code error;
        std::filesystem::last_write_time(path, longAgo, error);
    };
    auto written = [&](const std::string& path) {
        std::error_code error;
        return !path.empty() && std::filesystem::last_write_time(path, error) > longAgo && !error;
    };
    auto layoutFile = [&] {
        if (frame()->FindDocument("CLayoutDoc") != layout)
            return std::string(); // closed
        return layout->GetPathName().empty() ? data + "/Layouts/" + layout->GetTitle() + ".lay"
                                             : layout->GetPathName();
    };
    auto opened = [&](unsigned dialogId) {
        return [&, dialogId] {
            return dialogs == std::vector<unsigned>{dialogId} && commonDialogs.Shown().empty();
        };
    };
    auto newLayout = [&](int type) {
        return [&, type] {
            return dialogs.empty() && layout->GetLayout().GetLayoutType() == type &&
                   layout->GetTitle().rfind("Layout", 0) == 0;
        };
    };
    constexpr unsigned kPrint = 57607;
    const std::map<unsigned, std::function<bool()>> ran = {
        {ID_NEW_PROCESS, opened(CNewOpenSheet::IDD)},
        {ID_OPEN_PROCESS, opened(COpenProcessSheet::IDD)},
        {ID_OPEN_MILL_LAYOUT, opened(CDlgLayoutOpen::IDD)},
        {processcmd::kSaveProcess, [&] { return dialogs.empty() && written(processFile); }},
        {ID_SAVE_LAYOUT, [&] { return dialogs.empty() && written(layoutFile()); }},
        {ID_NEW_WIRE_LAYOUT, newLayout(LayoutWireRod)},
        {ID_NEW_BAR_LAYOUT, newLayout(LayoutBar)},
        {kPrint,
         [&] {
             return dialogs.empty() && commonDialogs.Shown().size() == 1 &&
                    commonDialogs.Shown().front().kind == plat::CommonDialogKind::Print;
         }},
    };

    const std::map<unsigned, plat::MenuTable> tables = {{IDR_MAINFRAME, MainFrameMenu()},
                                                        {IDR_ZORTYPE, ProcessMenu()},
                                                        {IDR_LAYOUTTYPE, LayoutMenu()},
                                                        {IDR_REPORTTYPE, ReportMenu()}};
    std::map<unsigned, int> keysPressed;
    std::set<std::string> kinds;
    auto pressEveryKey = [&](const std::string& where) {
        const unsigned menuId = frame()->GetActiveMenuId();
        ASSERT_EQ(tables.count(menuId), 1u) << where;
        std::vector<std::pair<std::string, unsigned>> keys;
        CollectShownKeys(tables.at(menuId).items, keys);
        // Saving the process closes the window: its key goes last.
        std::stable_partition(keys.begin(), keys.end(),
                              [](const auto& key) { return key.second != processcmd::kSaveProcess; });
        for (const auto& [key, id] : keys) {
            SCOPED_TRACE(where + ": " + key);
            ASSERT_EQ(ran.count(id), 1u) << "no effect known of command " << id;
            dialogs.clear();
            commonDialogs.Clear();
            age(processFile);
            age(layoutFile());
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            QTest::keySequence(focus, QKeySequence(QString::fromStdString(key)));
            ProcessEvents();
            EXPECT_TRUE(ran.at(id)())
                << "command " << id << " did not run; dialogs " << ::testing::PrintToString(dialogs)
                << ", boxes " << ::testing::PrintToString(boxes.Texts());
            ++keysPressed[menuId];
        }
    };
    for (int index = 0; index < windowCount; ++index) {
        if (static_cast<int>(ShownWindows().size()) < windowCount)
            openResults();
        ASSERT_EQ(ShownWindows().size(), static_cast<qsizetype>(windowCount));
        QList<QMdiSubWindow*> opened;
        for (QMdiSubWindow* window : Area()->subWindowList(QMdiArea::CreationOrder)) {
            if (!window->isHidden())
                opened.push_back(window);
        }
        QMdiSubWindow* shown = opened[index];
        Area()->setActiveSubWindow(shown);
        ProcessEvents();
        const auto* child = dynamic_cast<const plat::FrameWnd*>(plat::Window::FromWidget(shown));
        const plat::View* view = child ? child->GetActiveView() : nullptr;
        ASSERT_NE(view, nullptr);
        const std::string kind = view->GetRuntimeClass()->name;
        kinds.insert(kind);
        if (QTextEdit* text = shown->findChild<QTextEdit*>())
            text->setFocus();
        else
            shown->widget()->setFocus();
        ProcessEvents();
        pressEveryKey(kind);
    }
    // With no document window the main frame's own menu.
    app->CloseAllDocuments(false);
    ProcessEvents();
    window->activateWindow();
    window->setFocus();
    pressEveryKey("no document");
    plat::DialogBase::SetModalObserver(previousObserver);

    EXPECT_EQ(kinds.count("CLayoutView"), 1u);
    EXPECT_EQ(kinds.count("CZorView"), 1u);
    EXPECT_EQ(kinds.count("CReportView"), 1u);
    EXPECT_GE(kinds.size(), 4u) << "no result window";
    for (const auto& [id, table] : tables)
        EXPECT_GT(keysPressed[id], 0) << id;
}

TEST_F(NewUserTest, EditKeysWorkInTheLayoutManager)
{
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/Example_WIRE.lay"), nullptr);
    ProcessEvents();
    auto* doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    CLayout& layout = doc->GetLayout();
    const int devices = layout.GetChildCount();
    layout.GetChild(1)->SetSelected(1); // the descaler
    ASSERT_TRUE(PressShortcut("Ctrl+C"));
    ASSERT_NE(doc->GetClipboard(), nullptr);
    ASSERT_TRUE(PressShortcut("Ctrl+V"));
    EXPECT_EQ(layout.GetChildCount(), devices + 1);
    ASSERT_TRUE(PressShortcut("Ctrl+Z"));
    EXPECT_EQ(layout.GetChildCount(), devices);
    ASSERT_TRUE(PressShortcut("Ctrl+X"));
    EXPECT_EQ(layout.GetChildCount(), devices - 1);
}

// The mnemonics of a popup's items, and of the popups of a menu bar, are one each.
void ExpectUniqueMnemonics(const std::vector<plat::MenuItem>& items, const std::string& where)
{
    std::map<char, std::string> seen;
    for (const plat::MenuItem& item : items) {
        if (item.IsSeparator())
            continue;
        std::string text = item.text;
        for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&"))
            text.erase(at, 2);
        const std::size_t amp = text.find('&');
        if (amp != std::string::npos && amp + 1 < text.size()) {
            const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
            EXPECT_TRUE(seen.emplace(key, item.text).second)
                << where << ": \"" << item.text << "\" and \"" << seen[key] << "\"";
        }
        if (item.IsPopup())
            ExpectUniqueMnemonics(item.items, where + " / " + item.text);
    }
}

TEST(MenuTables, NoTwoItemsOfAMenuShareAMnemonic)
{
    for (const plat::MenuTable& table : {MainFrameMenu(), ProcessMenu(), LayoutMenu()})
        ExpectUniqueMnemonics(table.items, std::to_string(table.id));
}

TEST_F(NewUserTest, StatusPanesShowTheWholeTextAndClearWhenTheProcessCloses)
{
    const std::string slab = "150x150 mm / 12.5 m, billet of the second heat";
    frame()->SetStatusSlabId(slab);
    EXPECT_EQ(frame()->GetPaneText(2), slab);
    const QList<QLabel*> panes =
        frame()->GetMainWindow()->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(panes.size(), 5);
    // The message pane comes first: pane 2 is the third label.
    QLabel* pane = panes[2];
    // The pane asks for the width of its text; the status bar's layout gives it.
    frame()->GetMainWindow()->statusBar()->layout()->activate();
    EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(QString::fromStdString(slab)));
    EXPECT_EQ(frame()->GetShownPaneText(2), slab);
    EXPECT_EQ(pane->toolTip().toStdString(), slab);

    CZorDoc* doc = OpenProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(frame()->GetPaneText(3), "");
    // With the Layout Manager still open the material and slab of the closed process go too.
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/Example_WIRE.lay"), nullptr);
    ProcessEvents();
    doc->OnCloseDocument();
    ProcessEvents();
    EXPECT_EQ(frame()->GetPaneText(1), "Material: ");
    EXPECT_EQ(frame()->GetPaneText(2), "Slab ID:");
    EXPECT_EQ(frame()->GetPaneText(3), "Example");
    dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"))->OnCloseDocument();
    ProcessEvents();
    EXPECT_EQ(frame()->FindDocument("CZorDoc"), nullptr);
    EXPECT_EQ(frame()->GetPaneText(1), "Material: ");
    EXPECT_EQ(frame()->GetPaneText(2), "Slab ID:");
    EXPECT_EQ(frame()->GetPaneText(3), "");
    EXPECT_EQ(frame()->GetPaneText(4), "");
}

TEST_F(NewUserTest, HelpWithoutAProgramToOpenItGivesThePath)
{
    CZorApp::SetHelpOpener([](const std::string&) { return false; });
    ASSERT_TRUE(frame()->RunCommand(ID_HELP_FINDER));
    CZorApp::SetHelpOpener(nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Texts()[0];
    EXPECT_NE(text.find("No program is set to open"), std::string::npos) << text;
    EXPECT_NE(text.find(app->GetHelpFile()), std::string::npos) << text;
    EXPECT_EQ(text.find("couldn't be opened"), std::string::npos) << text;
}

TEST(ProgressDialog, SaysWhatItsBarShows)
{
    CDialogProgress dialog;
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Calculation is in progress ...");
    EXPECT_EQ(labels[0]->buddy(), dialog.ControlAs<QProgressBar>(CDialogProgress::kProgressBarId));
}

} // namespace

// On 1366 x 768 at 150 % the program opens the windows of Compute properties whose places in the
// cascade are too small for them maximised (the final mechanical properties window among them).
// Restored, each takes a place in the area where its plot and its text boxes show, not the place
// too small for them.
TEST_F(NewUserTest, AWindowTheProgramOpenedMaximisedIsRestoredWhereItsPlotAndBoxesShow)
{
    frame()->GetMainWindow()->resize(911, 512);
    ProcessEvents();
    SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    doc->OnComputeProperties();
    ProcessEvents();
    std::vector<QMdiSubWindow*> maximised;
    for (QMdiSubWindow* window : ShownWindows()) {
        if (window->isMaximized() && window->windowTitle().contains(" - ") &&
            !window->windowTitle().endsWith("Mill Layout"))
            maximised.push_back(window);
    }
    ASSERT_FALSE(maximised.empty());
    bool properties = false;
    const QRect area(QPoint(), Area()->viewport()->size());
    for (QMdiSubWindow* window : maximised) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        properties |= window->windowTitle().endsWith("Final mechanical properties");
        window->showNormal();
        ProcessEvents();
        ASSERT_FALSE(window->isMaximized());
        EXPECT_TRUE(area.contains(window->geometry()))
            << window->geometry().x() << "," << window->geometry().y() << " " << window->width() << "x"
            << window->height();
        EXPECT_FALSE(CProcessWindows::BoxesCut(*window));
        EXPECT_FALSE(CProcessWindows::PlotsTooShort(*window));
    }
    EXPECT_TRUE(properties);
    SetGraphViewFactoryHolderMaker(nullptr);
}

// On 1366 x 768 at 150 % the final mechanical properties window fills the area after Compute
// properties. The report the Report command opens, or brings up again, then comes in front of it,
// active, and closing the report leaves the others as they were: the properties window still fills
// the area.
TEST_F(NewUserTest, TheReportComesInFrontOfAMaximisedResultWindowAndLeavesItSoWhenItCloses)
{
    frame()->GetMainWindow()->resize(911, 512);
    ProcessEvents();
    SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    CZorDoc* doc = OpenProcess("WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    doc->OnComputeProperties();
    ProcessEvents();
    QMdiSubWindow* properties = Area()->activeSubWindow();
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->windowTitle().endsWith("Final mechanical properties"))
        << properties->windowTitle().toStdString();
    ASSERT_TRUE(properties->isMaximized());

    ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
    ProcessEvents();
    QMdiSubWindow* report = Area()->activeSubWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->windowTitle().endsWith("- Report")) << report->windowTitle().toStdString();
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_REPORTTYPE);
    EXPECT_EQ(ShownWindows().back(), report) << "the report is not in front";
    EXPECT_TRUE(report->isMaximized());
    EXPECT_TRUE(properties->isMaximized());

    // Brought up again over the properties window (chosen from the Windows menu meanwhile), it
    // comes in front the same way.
    auto* propertiesFrame = dynamic_cast<plat::ChildFrame*>(plat::Window::FromWidget(properties));
    ASSERT_NE(propertiesFrame, nullptr);
    frame()->MDIActivate(propertiesFrame);
    ProcessEvents();
    ASSERT_EQ(ShownWindows().back(), properties);
    ASSERT_TRUE(properties->isMaximized());
    ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
    ProcessEvents();
    EXPECT_EQ(Area()->activeSubWindow(), report);
    EXPECT_EQ(ShownWindows().back(), report);
    EXPECT_TRUE(properties->isMaximized());

    // Closing it leaves every other window where and as it was.
    std::vector<std::pair<QMdiSubWindow*, QRect>> before;
    for (QMdiSubWindow* window : ShownWindows()) {
        if (window != report)
            before.emplace_back(window, window->isMaximized() ? QRect() : window->geometry());
    }
    report->close();
    ProcessEvents();
    EXPECT_EQ(frame()->FindDocument("CReportDoc"), nullptr);
    EXPECT_EQ(Area()->activeSubWindow(), properties);
    std::vector<std::pair<QMdiSubWindow*, QRect>> after;
    for (QMdiSubWindow* window : ShownWindows())
        after.emplace_back(window, window->isMaximized() ? QRect() : window->geometry());
    std::sort(before.begin(), before.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::sort(after.begin(), after.end(), [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ(after, before);
    EXPECT_TRUE(properties->isMaximized());
    SetGraphViewFactoryHolderMaker(nullptr);
}
