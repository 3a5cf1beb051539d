// The recent-file lists of processes and layouts: which list a file goes to, the menu entries and
// their commands, an entry whose file is gone (told with the system's reason, closing nothing open),
// and the framework's own list that receives nothing.

#include "AppTestSupport.h"

#include "app/TextFormat.h"
#include "platform/ui/RecentFileList.h"
#include "process/GraphViewFactory.h"
#include "process/ZorDoc.h"
#include "results/GraphViewFactoryHolder.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

using namespace apptest;

namespace {

struct RecentFilesTest : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    std::vector<std::string> Processes() { return app->GetMruFileManager().GetLists()[0]->Names(); }
    std::vector<std::string> Layouts() { return app->GetMruFileManager().GetLists()[1]->Names(); }
};

TEST_F(RecentFilesTest, EachKindHasItsList)
{
    struct Case {
        const char* file;
        bool process;
        bool layout;
    };
    const Case cases[] = {
        {"Projects/a_BAR.prj", true, false},   {"Layouts/a_BAR.lay", false, true},
        {"Projects/a_WIRE.PRJ", false, false}, // the suffix exactly as written
        {"Projects/a.prj", false, false},      {"Layouts/a_wire.lay", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = DataFile(c.file);
        const auto processesBefore = Processes();
        const auto layoutsBefore = Layouts();
        app->AddToRecentFileList(path);
        EXPECT_EQ(!Processes().empty() && Processes().front() == path, c.process);
        EXPECT_EQ(!Layouts().empty() && Layouts().front() == path, c.layout);
        if (!c.process) {
            EXPECT_EQ(Processes(), processesBefore);
        }
        if (!c.layout) {
            EXPECT_EQ(Layouts(), layoutsBefore);
        }
    }
    EXPECT_TRUE(app->GetRecentFileList()->Names().empty());
    // The lists' filters follow the program's one rule for process and layout files.
    EXPECT_TRUE(IsProcessFileName("x_BAR.prj"));
    EXPECT_FALSE(IsProcessFileName("x.prj"));
    EXPECT_FALSE(IsLayoutFileName("x_WIRE.LAY"));
    EXPECT_FALSE(IsLayoutFileName("_WIRE.lay"));
    EXPECT_FALSE(IsLayoutFileName("x_WIRE.prj"));
}

TEST_F(RecentFilesTest, CommandRangesOfTheLists)
{
    CMruFileManager& manager = app->GetMruFileManager();
    EXPECT_EQ(manager.FindList(57616), nullptr); // the framework's own first entry
    for (unsigned id = 57617; id <= 57620; ++id)
        EXPECT_EQ(manager.FindList(id), manager.GetLists()[0]) << id;
    EXPECT_EQ(manager.FindList(57621), nullptr);
    for (unsigned id = 57624; id <= 57627; ++id)
        EXPECT_EQ(manager.FindList(id), manager.GetLists()[1]) << id;
    EXPECT_EQ(manager.FindList(57628), nullptr);
    plat::CmdUI ui(57616);
    EXPECT_FALSE(manager.OnCmdMsg(57616, plat::CmdCode::UpdateUI, &ui));
    EXPECT_FALSE(manager.OnCmdMsg(57616, plat::CmdCode::Command, nullptr));
}

TEST_F(RecentFilesTest, OpeningAnEntryAndRemovingADeadOne)
{
    const std::string first = Layout("First_WIRE.lay");
    const std::string second = Layout("Second_BAR.lay");
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    ASSERT_NE(app->OpenDocumentFile(second), nullptr);
    EXPECT_EQ(Layouts(), (std::vector<std::string>{second, first}));

    // The second entry opens its file (replacing the open layout).
    EXPECT_TRUE(frame()->RunCommand(57625));
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), first);
    EXPECT_EQ(Layouts(), (std::vector<std::string>{first, second}));

    // An entry whose file was deleted is removed when it is chosen.
    std::filesystem::remove(second);
    boxes.Clear();
    EXPECT_TRUE(frame()->RunCommand(57625));
    EXPECT_EQ(Layouts(), std::vector<std::string>{first});
    EXPECT_EQ(boxes.Shown().size(), 1u); // the open failed with its message
    // A name that does not exist is no layout for the routing: the open layout stays.
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), first);

    // An entry the list does not hold opens nothing.
    EXPECT_TRUE(frame()->RunCommand(57627));
    EXPECT_EQ(Layouts(), std::vector<std::string>{first});

    // An open the user calls off (keeping the modified layout it would replace) keeps the entry.
    const std::string third = Layout("Third_WIRE.lay");
    app->AddToRecentFileList(third);
    frame()->FindDocument("CLayoutDoc")->SetModifiedFlag(true);
    boxes.Clear();
    boxes.Answer(IDCANCEL);
    EXPECT_TRUE(frame()->RunCommand(57625));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(Layouts(), (std::vector<std::string>{third, first}));
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), first);
    frame()->FindDocument("CLayoutDoc")->SetModifiedFlag(false);
}

TEST_F(RecentFilesTest, MenuShowsTheEntriesInPlaceOfThePlaceholder)
{
    const std::string process = Process("P_BAR.prj");
    app->AddToRecentFileList(process);
    QMenu* menu = frame()->GetMainWindow()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    std::vector<std::string> entries;
    for (QAction* action : menu->actions()) {
        const unsigned id = action->data().toUInt();
        if (id >= 57617 && id <= 57620) {
            entries.push_back(action->text().toStdString());
            EXPECT_TRUE(action->isEnabled());
        }
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].substr(0, 3), "&1 ");
    EXPECT_TRUE(EndsWith(entries[0], "P_BAR.prj"));
}

// The program's own process with its result windows.
struct RecentProcessTest : ProgramWithResultsFixture {
    int Windows() const
    {
        return static_cast<int>(qobject_cast<QMdiArea*>(frame()->GetMDIClient())->subWindowList().size());
    }
    std::vector<std::string> Processes() { return app->GetMruFileManager().GetLists()[0]->Names(); }
};

TEST_F(RecentProcessTest, AnEntryWhoseFileCannotBeOpenedSaysWhyAndClosesNothing)
{
    const std::string moved = data + "/Projects/WireRodMill_WIRE.prj";
    const std::string open = data + "/Projects/WireRodGrades_WIRE.prj";
    app->AddToRecentFileList(moved);
    ASSERT_NE(app->OpenDocumentFile(open), nullptr);
    auto* doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    ASSERT_NE(doc, nullptr);
    doc->OnComputeTemperaturesOnly();
    ProcessEvents();
    const int windows = Windows();
    ASSERT_GT(windows, 2) << "no result window";
    ASSERT_EQ(Processes(), (std::vector<std::string>{open, moved}));

    // Moved away on disk, chosen in the list: the reason, the entry goes, the process and its results
    // stay.
    std::filesystem::rename(moved, moved + ".away");
    boxes.Clear();
    EXPECT_TRUE(frame()->RunCommand(ID_FILE_MRU_PROCESS1 + 1));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The file " + moved + " cannot be opened:\n" +
                                       std::make_error_code(std::errc::no_such_file_or_directory).message()});
    EXPECT_EQ(Windows(), windows);
    EXPECT_EQ(frame()->FindDocument("CZorDoc"), doc);
    EXPECT_EQ(Processes(), std::vector<std::string>{open});

    // The open process's own file moved away: its entry brings the process to the front, as ever.
    std::filesystem::rename(open, open + ".away");
    boxes.Clear();
    EXPECT_TRUE(frame()->RunCommand(ID_FILE_MRU_PROCESS1));
    ProcessEvents();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(Windows(), windows);
    EXPECT_EQ(Processes(), std::vector<std::string>{open});
}

} // namespace
