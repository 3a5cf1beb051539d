// One program per user: later starts are refused and hand their files over, a lock left by a
// program that died is taken over, and the running program opens what it was handed.

#include "AppTestSupport.h"

#include "app/SingleInstance.h"

#include <QHostInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

using namespace apptest;

namespace {

struct SingleInstanceTest : AppFixture {
    std::string Folder() { return Path("run"); }
};

TEST_F(SingleInstanceTest, LaterStartsAreRefusedAndHandTheirFilesOver)
{
    CSingleInstance first("varosk-test", Folder());
    ASSERT_TRUE(first.Register());
    CSingleInstance second("varosk-test", Folder());
    CSingleInstance third("varosk-test", Folder());
    EXPECT_FALSE(second.Register());
    EXPECT_FALSE(third.Register());
    // The first is still coming up: nobody answers yet.
    EXPECT_FALSE(second.HandOver({"/p/a_WIRE.lay"}));

    std::vector<std::vector<std::string>> requests;
    ASSERT_TRUE(
        first.Listen([&requests](const std::vector<std::string>& files) { requests.push_back(files); }));
    EXPECT_TRUE(second.HandOver({"/p/a_WIRE.lay", "b_BAR.prj"}));
    EXPECT_TRUE(third.HandOver({}));
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests.size() == 2; }));
    ASSERT_EQ(requests.size(), 2u);
    const std::string relative = std::filesystem::absolute("b_BAR.prj").string();
    EXPECT_EQ(requests[0], (std::vector<std::string>{"/p/a_WIRE.lay", relative}));
    EXPECT_TRUE(requests[1].empty());
    EXPECT_FALSE(second.Register());

    // Once the first has ended the next start registers.
    first.Release();
    EXPECT_TRUE(second.Register());
    EXPECT_FALSE(third.Register());
}

TEST_F(SingleInstanceTest, LockOfAProgramThatDiedIsTakenOver)
{
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    CSingleInstance instance("varosk-test", Folder());
    std::filesystem::create_directories(Folder());
    WriteFile(instance.LockPath(),
              std::to_string(pid) + "\nvarosk\n" + QSysInfo::machineHostName().toStdString() + "\n");
    EXPECT_TRUE(instance.Register());
    // A socket file left behind does not keep it from answering.
    instance.Release();
    WriteFile(instance.SocketPath(), "");
    ASSERT_TRUE(instance.Register());
    EXPECT_TRUE(instance.Listen([](const std::vector<std::string>&) {}));
}

TEST_F(SingleInstanceTest, RunningProgramOpensWhatItIsHanded)
{
    ASSERT_TRUE(Start());
    const std::string layout = Layout("Line_WIRE.lay");
    CSingleInstance later("varosk-test", Folder());
    EXPECT_FALSE(later.Register());
    EXPECT_TRUE(later.HandOver({layout}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !app->GetDocuments().empty(); }));
    ASSERT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), layout);
    Exit();

    // The program's own start finds the lock free again and registers.
    ASSERT_TRUE(Start());
}

} // namespace
