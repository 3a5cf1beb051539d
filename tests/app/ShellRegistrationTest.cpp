// The desktop entry, the file types of processes and layouts and their icons, written for the user
// at each start and left alone when they are current.

#include "AppTestSupport.h"

#include "app/ShellRegistration.h"

#include "platform/ui/Resources.h"

#include <unistd.h>

using namespace apptest;

namespace {

class ShellRegistrationTest : public AppFixture {
protected:
    // The user's files under the test's own "share", no desktop database run.
    SShellRegistration RegistrationOf(const std::string& executable)
    {
        SShellRegistration registration;
        registration.dataFolder = Path("share");
        registration.executable = executable;
        registration.resourceFolder = plat::ResourceFolder();
        registration.updateDatabases = false;
        return registration;
    }
};

TEST_F(ShellRegistrationTest, ExecValueQuotesThePath)
{
    struct Case {
        const char* path;
        const char* value;
    };
    const Case cases[] = {
        {"/opt/varosk/varosk", R"("/opt/varosk/varosk")"}, {"/home/a b/varosk", R"("/home/a b/varosk")"},
        {"/x/$HOME/`id`/v", R"("/x/\\$HOME/\\`id\\`/v")"}, {"/x/\"q\"/v", R"("/x/\\"q\\"/v")"},
        {"/x/back\\slash/v", R"("/x/back\\\\slash/v")"},   {"/x/100%/v", R"("/x/100%%/v")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecValue(c.path), c.value) << c.path;
}

TEST_F(ShellRegistrationTest, FilesAreWrittenOnceAndKeptWhenCurrent)
{
    SShellRegistration registration = RegistrationOf("/opt/varosk bin/varosk");
    EXPECT_EQ(RegisterShellFileTypes(registration), 5);
    EXPECT_EQ(RegisterShellFileTypes(registration), 0);

    const std::string entry = ReadBytes(Path("share/applications/varosk.desktop"));
    EXPECT_NE(entry.find("Exec=\"/opt/varosk bin/varosk\" %F\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-varosk-process;application/x-varosk-layout;\n"),
              std::string::npos);
    const std::string types = ReadBytes(Path("share/mime/packages/varosk.xml"));
    // The suffixed names only: a plain ".prj" is no process of this program.
    EXPECT_NE(types.find("<comment>Zor Document</comment>\n"
                         "    <glob pattern=\"*_WIRE.prj\" case-sensitive=\"true\"/>\n"
                         "    <glob pattern=\"*_BAR.prj\" case-sensitive=\"true\"/>\n"),
              std::string::npos);
    EXPECT_NE(types.find("<comment>Layout Document</comment>\n"
                         "    <glob pattern=\"*_WIRE.lay\" case-sensitive=\"true\"/>\n"
                         "    <glob pattern=\"*_BAR.lay\" case-sensitive=\"true\"/>\n"),
              std::string::npos);
    EXPECT_EQ(types.find("\"*.prj\""), std::string::npos);
    EXPECT_EQ(ReadBytes(Path("share/icons/hicolor/scalable/mimetypes/application-x-varosk-layout.svg")),
              ReadBytes(plat::ResourceFolder() + "/318.svg"));
    EXPECT_FALSE(ReadBytes(Path("share/icons/hicolor/scalable/apps/varosk.svg")).empty());

    // A changed program path rewrites the entry alone.
    registration.executable = "/usr/bin/varosk";
    EXPECT_EQ(RegisterShellFileTypes(registration), 1);
    // A path that a desktop entry cannot hold writes nothing.
    registration.executable = "/tmp/evil\nExec=rm";
    EXPECT_EQ(RegisterShellFileTypes(registration), -1);
    EXPECT_NE(ReadBytes(Path("share/applications/varosk.desktop")).find("Exec=\"/usr/bin/varosk\" %F"),
              std::string::npos);
}

// A folder another account put where the desktop looks for the user's entries is not the user's:
// nothing is written into it, the rest is. We run as root; the other account is 65534.
TEST_F(ShellRegistrationTest, NothingGoesIntoAnotherAccountsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    std::filesystem::create_directories(Path("share/applications"));
    ASSERT_EQ(::chown(Path("share/applications").c_str(), 65534, 65534), 0);
    std::filesystem::permissions(Path("share/applications"), std::filesystem::perms::all);
    SShellRegistration registration = RegistrationOf("/usr/bin/varosk");
    EXPECT_EQ(RegisterShellFileTypes(registration), 4);
    EXPECT_TRUE(std::filesystem::is_empty(Path("share/applications")));
    EXPECT_TRUE(std::filesystem::exists(Path("share/mime/packages/varosk.xml")));
}

TEST_F(ShellRegistrationTest, EveryStartRegisters)
{
    app = std::make_unique<TestZorApp>();
    SStartOptions options = Options();
    options.registerShellTypes = true;
    options.updateShellDatabases = false;
    options.shellDataFolder = Path("share");
    ASSERT_TRUE(app->InitInstance(options));
    EXPECT_TRUE(std::filesystem::exists(Path("share/applications/varosk.desktop")));
    EXPECT_TRUE(std::filesystem::exists(Path("share/mime/packages/varosk.xml")));
}

} // namespace
