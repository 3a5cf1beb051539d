// The report template that a process opens without a window never comes forward: not when the user
// switches to another program and back, whichever way the process was opened, not through the
// Report command before a run; and the user's window stays active and maximised. A window that
// opened maximised goes back, un-maximised, to the place it would have opened at, a window with a
// size of its own to that size.

#include "AppTestSupport.h"

#include "app/ProcessWindows.h"
#include "process/ZorDoc.h"
#include "results/ReportDoc.h"

#include "tests/common/ProgramSwitch.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

using namespace apptest;

namespace {

// Counts the times a widget was shown.
struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        shows += event->type() == QEvent::Show;
        return false;
    }
};

// The program with its own documents on the copied data, the shipped report template in place,
// started by each test.
struct ProgramActivation : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        ASSERT_TRUE(std::filesystem::exists(data + "/Database/ReportTemplateUK.rtf"));
    }
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(frame()->GetMDIClient()); }
    QMainWindow* MainWindow() const { return frame()->GetMainWindow(); }
    void ShowAndActivate()
    {
        MainWindow()->resize(1366, 768);
        MainWindow()->show();
        MainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
        ProcessEvents();
    }
    QList<QMdiSubWindow*> ShownWindows() const
    {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* window : Area()->subWindowList(QMdiArea::CreationOrder)) {
            if (!window->isHidden())
                shown.push_back(window);
        }
        return shown;
    }
    CReportDoc* Report() const { return dynamic_cast<CReportDoc*>(frame()->FindDocument("CReportDoc")); }
    QWidget* ReportWindow() const
    {
        CReportDoc* report = Report();
        plat::View* view = report ? report->GetFirstView() : nullptr;
        return view && view->GetParentFrame() ? view->GetParentFrame()->GetWidget() : nullptr;
    }
};

TEST_F(ProgramActivation, TheReportTemplateStaysUnseenAndTheUsersWindowActiveWhateverWayTheProcessOpened)
{
    enum class Way { CommandLine, SecondStart, FileOpen };
    for (Way way : {Way::CommandLine, Way::SecondStart, Way::FileOpen}) {
        const char* name = way == Way::CommandLine   ? "command line"
                           : way == Way::SecondStart ? "second start"
                                                     : "Open";
        SCOPED_TRACE(name);
        const std::string process = data + "/Projects/WireRodGrades_WIRE.prj";
        if (way == Way::CommandLine) {
            ASSERT_TRUE(Start({process}));
            ShowAndActivate();
        } else {
            ASSERT_TRUE(Start());
            ShowAndActivate();
            if (way == Way::SecondStart)
                app->OnInstanceRequest({process});
            else
                frame()->OpenProcessFile(process);
            ProcessEvents();
        }
        ASSERT_NE(frame()->FindDocument("CZorDoc"), nullptr);
        // The template is open, without a window.
        ASSERT_NE(Report(), nullptr);
        EXPECT_TRUE(Report()->IsHidden());
        QPointer<QWidget> report = ReportWindow();
        ASSERT_FALSE(report.isNull());
        ShowCounter counter;
        report->installEventFilter(&counter);
        // The user's window: the process, maximised.
        ASSERT_EQ(ShownWindows().size(), 1);
        QMdiSubWindow* users = ShownWindows().front();
        ASSERT_EQ(Area()->activeSubWindow(), users);
        ASSERT_TRUE(users->isMaximized());

        for (int round = 0; round < 3; ++round) {
            testsupport::SwitchToAnotherProgramAndBack(MainWindow());
            ProcessEvents();
        }
        EXPECT_FALSE(report->isVisible());
        EXPECT_EQ(counter.shows, 0);
        EXPECT_FALSE(Area()->subWindowList().contains(report));
        EXPECT_EQ(Area()->activeSubWindow(), users);
        EXPECT_EQ(frame()->MDIGetActive()->GetWidget(), users);
        EXPECT_TRUE(users->isMaximized());
        EXPECT_EQ(users->size(), Area()->viewport()->size());
        EXPECT_EQ(frame()->GetActiveMenuId(), IDR_ZORTYPE);

        // Un-maximised, the process window takes the place it would have opened at, not the
        // makeshift size of a window made hidden.
        users->showNormal();
        ProcessEvents();
        EXPECT_EQ(users->geometry(), CProcessWindows::OpeningPlace(*Area(), *users));
        EXPECT_EQ(users->geometry(), QRect(QPoint(0, 0), Area()->viewport()->size()));
        EXPECT_EQ(counter.shows, 0);

        // Closing asks nothing about the template.
        boxes.Clear();
        EXPECT_TRUE(app->SaveAllModified());
        EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
        if (report)
            report->removeEventFilter(&counter);
        Exit();
    }
}

TEST_F(ProgramActivation, ReportBeforeARunOpensTheSavedReportNeverTheTemplate)
{
    ASSERT_TRUE(Start());
    ShowAndActivate();
    auto* process = dynamic_cast<CZorDoc*>(app->OpenDocumentFile(data + "/Projects/WireRodGrades_WIRE.prj"));
    ASSERT_NE(process, nullptr);
    ProcessEvents();
    ASSERT_NE(Report(), nullptr);
    QPointer<QWidget> templateWindow = ReportWindow();
    ASSERT_FALSE(templateWindow.isNull());
    ShowCounter counter;
    templateWindow->installEventFilter(&counter);
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_REPORT));

    // No report of a run yet: nothing to show, and the template stays unseen.
    std::filesystem::remove(process->GetReportPath());
    frame()->RunCommand(ID_REPORT);
    ProcessEvents();
    EXPECT_EQ(counter.shows, 0);
    EXPECT_EQ(ShownWindows().size(), 1);
    if (templateWindow)
        templateWindow->removeEventFilter(&counter);

    // With one, the saved report opens.
    WriteFile(process->GetReportPath(), "{\\rtf1 The report of the last run.}");
    ASSERT_TRUE(frame()->RunCommand(ID_REPORT));
    ProcessEvents();
    ASSERT_NE(Report(), nullptr);
    EXPECT_FALSE(Report()->IsHidden());
    QWidget* shown = ReportWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(Area()->activeSubWindow(), shown);
    const QString text = shown->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(text.contains("The report of the last run.")) << text.toStdString();
    EXPECT_FALSE(text.contains("ID_DATE")) << text.toStdString();
}

TEST_F(ProgramActivation, AWindowUnMaximisedTakesTheSizeItHadOrTheOneItOpensAt)
{
    ASSERT_TRUE(Start());
    ShowAndActivate();
    ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodGrades_WIRE.prj"), nullptr);
    ProcessEvents();
    QMdiSubWindow* process = Area()->activeSubWindow();
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(process->isMaximized());
    // The Layout Manager opens maximised; the process window behind it is no longer maximised.
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ProcessEvents();
    QMdiSubWindow* manager = Area()->activeSubWindow();
    ASSERT_NE(manager, process);
    ASSERT_TRUE(manager->isMaximized());
    ASSERT_FALSE(process->isMaximized());
    // Its place is the first of a cascade (made while the Layout Manager's bars came up).
    const QSize space = Area()->viewport()->size();
    const QRect processPlace = process->geometry();
    EXPECT_EQ(processPlace.topLeft(), QPoint(0, 0));
    EXPECT_GE(processPlace.width(), std::min(space.width(), CProcessWindows::kUsableWidth));
    EXPECT_GE(2 * processPlace.height(), space.height());

    // Un-maximised, the Layout Manager takes its own place, the title bar of the process in sight.
    manager->showNormal();
    ProcessEvents();
    EXPECT_EQ(manager->geometry(), CProcessWindows::OpeningPlace(*Area(), *manager));
    EXPECT_GE(manager->y() - process->y(), CProcessWindows::TitleBarStep(*process));
    EXPECT_EQ(process->geometry(), processPlace);

    // A window with a size of its own goes back to it.
    const QRect own(30, 40, 700, 420);
    process->setGeometry(own);
    for (int round = 0; round < 2; ++round) {
        process->showMaximized();
        ProcessEvents();
        process->showNormal();
        ProcessEvents();
        EXPECT_EQ(process->geometry(), own);
    }
    manager->showMaximized();
    ProcessEvents();
    manager->showNormal();
    ProcessEvents();
    EXPECT_EQ(manager->geometry(), CProcessWindows::OpeningPlace(*Area(), *manager));
}

} // namespace
