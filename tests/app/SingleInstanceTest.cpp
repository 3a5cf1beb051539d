// One program per user: later starts are refused and hand their files over, a lock left by a
// program that died is taken over, and the running program opens what it was handed. Lock and
// socket live only in a folder private to the user; a socket that is not the user's gets nothing;
// a lock that cannot be tested is told apart from one that is held; a connection that brings no
// request is dropped, and only a few wait at a time.

#include "AppTestSupport.h"

#include "app/SingleInstance.h"
#include "platform/core/TextFit.h"

#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace apptest;

namespace {

using Registration = CSingleInstance::Registration;

struct SingleInstanceTest : AppFixture {
    std::string Folder() { return Path("run"); }
};

unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0u;
}

// Sets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        m_had = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST_F(SingleInstanceTest, LaterStartsAreRefusedAndHandTheirFilesOver)
{
    CSingleInstance first("varosk-test", Folder());
    ASSERT_EQ(first.Register(), Registration::Registered);
    CSingleInstance second("varosk-test", Folder());
    CSingleInstance third("varosk-test", Folder());
    EXPECT_EQ(second.Register(), Registration::Held);
    EXPECT_EQ(third.Register(), Registration::Held);
    // The first is still coming up: nobody answers yet.
    EXPECT_FALSE(second.HandOver({"/p/a_WIRE.lay"}, 0));
    EXPECT_FALSE(second.ErrorText().empty());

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
    EXPECT_EQ(second.Register(), Registration::Held);

    // Once the first has ended the next start registers.
    first.Release();
    EXPECT_EQ(second.Register(), Registration::Registered);
    EXPECT_EQ(third.Register(), Registration::Held);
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
    EXPECT_EQ(instance.Register(), Registration::Registered);
    // A socket file left behind does not keep it from answering.
    instance.Release();
    WriteFile(instance.SocketPath(), "");
    ASSERT_EQ(instance.Register(), Registration::Registered);
    EXPECT_TRUE(instance.Listen([](const std::vector<std::string>&) {}));
}

TEST_F(SingleInstanceTest, RunningProgramOpensWhatItIsHanded)
{
    ASSERT_TRUE(Start());
    const std::string layout = Layout("Line_WIRE.lay");
    CSingleInstance later("varosk-test", Folder());
    EXPECT_EQ(later.Register(), Registration::Held);
    EXPECT_TRUE(later.HandOver({layout}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !app->GetDocuments().empty(); }));
    ASSERT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), layout);
    Exit();

    // The program's own start finds the lock free again and registers.
    ASSERT_TRUE(Start());
}

TEST_F(SingleInstanceTest, FolderIsPrivateToTheUser)
{
    // A folder given or found is made private; one that cannot be is refused, not read as held.
    std::filesystem::create_directories(Folder());
    std::filesystem::permissions(Folder(), std::filesystem::perms::all);
    CSingleInstance instance("varosk-test", Folder());
    ASSERT_EQ(instance.Register(), Registration::Registered);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    instance.Release();

    std::filesystem::create_directories(Path("real"));
    std::filesystem::create_symlink(Path("real"), Path("link"));
    WriteFile(Path("file"));
    std::vector<std::string> refusedFolders{Path("link"), Path("file")};
    // In another account's folder (65534's, which only root can make), where he could rename it away.
    if (::geteuid() == 0) {
        std::filesystem::create_directories(Path("his"));
        ASSERT_EQ(::chown(Path("his").c_str(), 65534, 65534), 0);
        std::filesystem::permissions(Path("his"), std::filesystem::perms::all);
        refusedFolders.push_back(Path("his/varosk"));
        // His folder named in Hebrew: the message keeps its words around the name in order.
        std::filesystem::create_directories(Path("\u05E9\u05DC\u05D5"));
        ASSERT_EQ(::chown(Path("\u05E9\u05DC\u05D5").c_str(), 65534, 65534), 0);
        refusedFolders.push_back(Path("\u05E9\u05DC\u05D5/varosk"));
    }
    for (const std::string& folder : refusedFolders) {
        SCOPED_TRACE(folder);
        CSingleInstance refused("varosk-test", folder);
        EXPECT_EQ(refused.Register(), Registration::Failed);
        EXPECT_NE(refused.ErrorText().find(plat::IsolatedIfDirectional(folder)), std::string::npos)
            << refused.ErrorText();
        EXPECT_FALSE(refused.IsRegistered());
    }

    // The user's run-time folder when it is private, else a folder under the user's cache; never
    // the shared temporary folder.
    std::filesystem::create_directories(Path("runtime"));
    std::filesystem::permissions(Path("runtime"), std::filesystem::perms::owner_all);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", Path("runtime"));
        ScopedEnv cache("XDG_CACHE_HOME", Path("cache"));
        EXPECT_EQ(CSingleInstance::DefaultFolder(), Path("runtime"));
    }
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", Path("file"));
        ScopedEnv cache("XDG_CACHE_HOME", Path("cache"));
        std::string error;
        EXPECT_EQ(CSingleInstance::DefaultFolder(&error), Path("cache") + "/varosk") << error;
        EXPECT_EQ(ModeOf(Path("cache") + "/varosk"), 0700u);
        CSingleInstance defaulted("varosk-test");
        EXPECT_EQ(defaulted.LockPath(), Path("cache") + "/varosk/varosk-test.lock");
    }
}

TEST_F(SingleInstanceTest, SocketThatIsNotTheUsersGetsNothing)
{
    CSingleInstance later("varosk-test", Folder());
    CSingleInstance holder("varosk-test", Folder());
    ASSERT_EQ(holder.Register(), Registration::Registered);
    ASSERT_EQ(later.Register(), Registration::Held);

    // A server planted elsewhere, reached through a link where the socket belongs.
    std::filesystem::create_directories(Path("elsewhere"));
    QLocalServer planted;
    ASSERT_TRUE(planted.listen(QString::fromStdString(Path("elsewhere/planted.socket"))));
    std::filesystem::create_symlink(Path("elsewhere/planted.socket"), later.SocketPath());
    EXPECT_FALSE(later.HandOver({"/p/a_WIRE.prj"}, 0));
    EXPECT_NE(later.ErrorText().find("not the user's"), std::string::npos) << later.ErrorText();
    ProcessEvents();
    EXPECT_FALSE(planted.hasPendingConnections());
    std::filesystem::remove(later.SocketPath());

    // A socket of another user in its place (only root can plant one for a test).
    if (::geteuid() == 0) {
        planted.close();
        ASSERT_TRUE(planted.listen(QString::fromStdString(later.SocketPath())));
        ASSERT_EQ(::chown(later.SocketPath().c_str(), 65534, 65534), 0);
        EXPECT_FALSE(later.HandOver({"/p/a_WIRE.prj"}, 0));
        EXPECT_NE(later.ErrorText().find("not the user's"), std::string::npos) << later.ErrorText();
        ProcessEvents();
        EXPECT_FALSE(planted.hasPendingConnections());
    }
}

TEST_F(SingleInstanceTest, SilentConnectionsAreDroppedAndCapped)
{
    CSingleInstance first("varosk-test", Folder());
    ASSERT_EQ(first.Register(), Registration::Registered);
    first.SetRequestTimeout(300);
    int requests = 0;
    ASSERT_TRUE(first.Listen([&requests](const std::vector<std::string>&) { ++requests; }));

    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < CSingleInstance::kMaxPendingConnections + 3; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(QString::fromStdString(first.SocketPath()));
        ASSERT_TRUE(silent.back()->waitForConnected(1000));
    }
    QTest::qWait(100);
    EXPECT_EQ(first.PendingConnections(), CSingleInstance::kMaxPendingConnections);
    // Past the time they are dropped; the program still answers the next start.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.PendingConnections() == 0; }, 2000));
    QTest::qWait(50);
    for (const auto& socket : silent)
        EXPECT_EQ(socket->state(), QLocalSocket::UnconnectedState);
    CSingleInstance later("varosk-test", Folder());
    EXPECT_TRUE(later.HandOver({}, 0));
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }));
}

TEST_F(SingleInstanceTest, FailuresOfTheLockAndOfTheHandOverAreTold)
{
    // A lock that cannot be tested is said, and the program runs without the registration.
    WriteFile(Path("blocked"));
    SStartOptions options = Options();
    options.instanceFolder = Path("blocked");
    app = makeApp();
    ASSERT_TRUE(app->InitInstance(options));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("runs only once"), std::string::npos) << boxes.Texts()[0];
    EXPECT_NE(boxes.Texts()[0].find(Path("blocked")), std::string::npos) << boxes.Texts()[0];
    Exit();

    // A held lock whose program does not answer: the files handed are said to be lost.
    boxes.Clear();
    CSingleInstance holder("varosk-test", Folder());
    ASSERT_EQ(holder.Register(), Registration::Registered);
    options = Options({Layout("Line_WIRE.lay")});
    options.handOverWaitMs = 0;
    app = makeApp();
    EXPECT_FALSE(app->InitInstance(options));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("could not be reached: the files were not opened"), std::string::npos)
        << boxes.Texts()[0];
    app.reset();
}

} // namespace
