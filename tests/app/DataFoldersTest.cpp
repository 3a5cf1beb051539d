// Where the program's files come from and go: the shipped folders found beside the executable
// (installed layout first, build tree second), the user's data folder made as a copy of the shipped
// data at the first start and never written over, and the registry's working folder winning.

#include "AppTestSupport.h"

#include "app/DataFolders.h"

#include "platform/files/FileRights.h"
#include "platform/ui/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

void SetPermissions(const std::string& folder, fs::perms files, fs::perms folders)
{
    fs::permissions(folder, folders);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(), entry.is_directory() ? folders : files);
}

bool HasStagingLeftOver(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".seeding-") != std::string::npos)
            return true;
    }
    return false;
}

struct DataFoldersTest : AppFixture {
    std::string shipped;
    std::string previousResources = plat::ResourceFolder();

    void SetUp() override
    {
        AppFixture::SetUp();
        // The shipped data as an installation holds them: read-only.
        shipped = Path("shipped");
        fs::copy(data, shipped, fs::copy_options::recursive);
        SetPermissions(shipped, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        plat::SetResourceFolder(previousResources);
        SetPermissions(shipped, fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_all);
    }

    bool StartWith(const SStartOptions& options)
    {
        app = makeApp();
        const bool started = app->InitInstance(options);
        ProcessEvents();
        return started;
    }
    SStartOptions Seeding(const std::string& workingFolder)
    {
        SStartOptions options = Options();
        options.dataFolder = workingFolder;
        options.shippedDataFolder = shipped;
        return options;
    }
    const CRegistrySettings& Folders() const { return app->GetSettings().GetRegistrySettings(); }
};

TEST_F(DataFoldersTest, ShippedFoldersAreFoundBesideTheProgram)
{
    struct Case {
        std::vector<std::string> folders; // made below the scratch folder
        std::string program;
        std::string found; // empty: none
    };
    const Case cases[] = {
        // Installed: <prefix>/bin/varosk and <prefix>/share/varosk/data.
        {{"inst/bin", "inst/share/varosk/data"}, "inst/bin", "inst/share/varosk/data"},
        // The build tree: <build>/app/varosk, the build's marker beside it, and <build>/data.
        {{"build/app", "build/data"}, "build/app/", "build/data"},
        // Both there: the installed layout first.
        {{"both/bin", "both/share/varosk/data", "both/data"}, "both/bin", "both/share/varosk/data"},
        {{"none/bin", "none/share/varosk"}, "none/bin", ""},
    };
    WriteFile(Path("build/app/") + std::string(kBuildTreeMarkerFile), Path("build"));
    for (const Case& c : cases) {
        for (const std::string& folder : c.folders)
            fs::create_directories(Path(folder));
        EXPECT_EQ(FindShippedFolder(Path(c.program), "data"), c.found.empty() ? "" : Path(c.found))
            << c.program;
    }
    // A file of the name is no folder.
    fs::create_directories(Path("plain/bin"));
    WriteFile(Path("plain/data"));
    EXPECT_EQ(FindShippedFolder(Path("plain/bin"), "data"), "");
    EXPECT_EQ(FindShippedFolder(Path("inst/bin"), "resources"), "");
}

TEST_F(DataFoldersTest, FirstStartSeedsTheWorkingFolderAndLaterStartsKeepWhatTheUserHas)
{
    const std::string user = Path("home/varosk");
    ASSERT_TRUE(StartWith(Seeding(user)));
    const std::map<std::string, std::string> seeded = Tree(user);
    EXPECT_EQ(seeded, Tree(shipped));
    EXPECT_TRUE(fs::is_directory(user + "/Reports"));
    EXPECT_EQ(Folders().GetWorkingFolder(), user + "/");
    EXPECT_EQ(Folders().GetProcessesFolder(), user + "/Projects");
    EXPECT_EQ(Folders().GetMaterialsFolder(), user + "/Database");
    EXPECT_EQ(app->GetReportTemplatePath(), user + "/Database/ReportTemplateUK.rtf");
    // The copies are the user's to change, the shipped files stay read-only.
    for (const char* file : {"Database", "Database/Material_DB.xml", "Projects/WireRodGrades_WIRE.prj"}) {
        EXPECT_NE(fs::status(user + "/" + file).permissions() & fs::perms::owner_write, fs::perms::none)
            << file;
        EXPECT_EQ(fs::status(shipped + "/" + file).permissions() & fs::perms::owner_write, fs::perms::none)
            << file;
    }
    EXPECT_FALSE(HasStagingLeftOver(Path("home")));
    EXPECT_TRUE(boxes.Shown().empty());
    Exit();

    // What the user changed, added and deleted stays so.
    std::map<std::string, std::string> expected = seeded;
    WriteFile(user + "/Layouts/WireRodMill_WIRE.lay", "changed");
    expected["Layouts/WireRodMill_WIRE.lay"] = "changed";
    WriteFile(user + "/Projects/Note.txt", "mine");
    expected["Projects/Note.txt"] = "mine";
    fs::remove(user + "/Layouts/Example_WIRE.lay");
    expected.erase("Layouts/Example_WIRE.lay");
    ASSERT_TRUE(StartWith(Seeding(user)));
    EXPECT_EQ(Tree(user), expected);
}

TEST_F(DataFoldersTest, SeedingOutcomes)
{
    // An empty folder is filled.
    fs::create_directories(Path("empty"));
    EXPECT_EQ(SeedDataFolder(shipped, Path("empty")), SeedResult::Seeded);
    EXPECT_EQ(Tree(Path("empty")), Tree(shipped));

    // A folder with anything in it is left alone.
    WriteFile(Path("used/Own_WIRE.lay"), "own");
    EXPECT_EQ(SeedDataFolder(shipped, Path("used") + "/"), SeedResult::Kept);
    EXPECT_EQ(Tree(Path("used")), (std::map<std::string, std::string>{{"Own_WIRE.lay", "own"}}));

    // Nothing to copy: nothing is made.
    EXPECT_EQ(SeedDataFolder("", Path("nothing")), SeedResult::NoSource);
    EXPECT_EQ(SeedDataFolder(Path("missing"), Path("nothing")), SeedResult::NoSource);
    EXPECT_FALSE(fs::exists(Path("nothing")));

    // A folder that cannot be made is reported, and nothing half-made is left.
    WriteFile(Path("file"));
    std::string error;
    EXPECT_EQ(SeedDataFolder(shipped, Path("file/varosk"), &error), SeedResult::Failed);
    EXPECT_NE(error.find(Path("file")), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(Path("file")), "x");
    EXPECT_FALSE(HasStagingLeftOver(scratch.path().toStdString()));

    // Another account's folder is never taken for the user's, not even an empty one, nor is a copy
    // made in it (we run as root; the other account is 65534).
    if (::geteuid() == 0) {
        fs::create_directories(Path("his"));
        ASSERT_EQ(::chown(Path("his").c_str(), 65534, 65534), 0);
        fs::permissions(Path("his"), fs::perms::all);
        EXPECT_EQ(SeedDataFolder(shipped, Path("his"), &error), SeedResult::Anothers);
        EXPECT_EQ(error, plat::AccountName(65534));
        EXPECT_EQ(SeedDataFolder(shipped, Path("his/varosk"), &error), SeedResult::Failed);
        EXPECT_EQ(error, Path("his") + ": The folder belongs to another account");
        EXPECT_TRUE(fs::is_empty(Path("his")));
    }
}

TEST_F(DataFoldersTest, AFolderThatCannotBeSeededIsReportedAndTheProgramRuns)
{
    WriteFile(Path("file"));
    ASSERT_TRUE(StartWith(Seeding(Path("file/varosk"))));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(
        boxes.Shown()[0].text.find("could not be copied into the working folder " + Path("file/varosk")),
        std::string::npos)
        << boxes.Shown()[0].text;
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
}

// Another account's folder where the user's data folder goes holds what they chose, and would take
// what the user saves there: nothing is read from it or written into it, and the user is told where
// the start tells of the data folder. We run as root; the other account is 65534.
TEST_F(DataFoldersTest, AnotherAccountsDataFolderIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    const std::string his = Path("home/varosk");
    fs::create_directories(Path("home"));
    fs::copy(data, his, fs::copy_options::recursive);
    ASSERT_EQ(::chown(his.c_str(), 65534, 65534), 0);
    const std::map<std::string, std::string> before = Tree(his);
    ASSERT_TRUE(StartWith(Seeding(his)));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The working folder " + his + " belongs to " +
                                                      plat::AccountName(65534) +
                                                      ", so nothing is read from it or written into it: the "
                                                      "program starts without its data."});
    for (const std::string& folder : {Folders().GetWorkingFolder(), Folders().GetReportsFolder(),
                                      Folders().GetProcessesFolder(), Folders().GetSettingsFolder()})
        EXPECT_EQ(folder.rfind(his, 0), std::string::npos) << folder;
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
    Exit();
    EXPECT_EQ(Tree(his), before);
}

// A working folder that cannot be read may hold the user's data: the start says it cannot be read,
// copies nothing and touches nothing. The tests run as root, so a folder that cannot be read is a
// link to itself, or lies in one.
TEST_F(DataFoldersTest, AWorkingFolderThatCannotBeReadIsToldSoAndLeftAlone)
{
    fs::create_directory_symlink("loop", Path("loop"));
    for (const std::string& folder : {Path("loop"), Path("loop/varosk")}) {
        SCOPED_TRACE(folder);
        boxes.Clear();
        std::string error;
        EXPECT_EQ(SeedDataFolder(shipped, folder, &error), SeedResult::Unreadable);
        const std::string reason = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
        EXPECT_EQ(error, reason);
        ASSERT_TRUE(StartWith(Seeding(folder)));
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{"The working folder " + folder + " cannot be read (" + reason +
                                           "). Nothing was copied into it; the program starts "
                                           "without its data."});
        EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
        Exit();
        EXPECT_TRUE(fs::is_symlink(Path("loop")));
        EXPECT_EQ(fs::read_symlink(Path("loop")), "loop");
        EXPECT_FALSE(HasStagingLeftOver(scratch.path().toStdString()));
    }
}

TEST_F(DataFoldersTest, TheRegistrysWorkingFolderWins)
{
    const std::string own = Path("own");
    WriteFile(own + "/Projects/Mine_WIRE.prj", "mine");
    plat::Registry(CRegistrySettings::KeyPath).SetString("WORKING_DIRECTORY", own);
    plat::Registry(CRegistrySettings::KeyPath).SetString("LAYOUTS", Path("layouts"));
    const std::string user = Path("home/varosk");
    ASSERT_TRUE(StartWith(Seeding(user)));
    EXPECT_EQ(Folders().GetWorkingFolder(), own + "/");
    EXPECT_EQ(Folders().GetLayoutsFolder(), Path("layouts"));
    EXPECT_FALSE(fs::exists(user));
    EXPECT_EQ(Tree(own), (std::map<std::string, std::string>{{"Projects/Mine_WIRE.prj", "mine"}}));
    Exit();

    // A folder value of the registry wins over the seeded working folder too.
    plat::Registry(CRegistrySettings::KeyPath).DeleteValue("WORKING_DIRECTORY");
    ASSERT_TRUE(StartWith(Seeding(user)));
    EXPECT_EQ(Folders().GetWorkingFolder(), user + "/");
    EXPECT_EQ(Folders().GetLayoutsFolder(), Path("layouts"));
    EXPECT_EQ(Tree(user), Tree(shipped));
}

// A user whose group has other members, with the umask that lets that group write what the user
// makes: the folders a first start makes for the user's data, settings, desktop entry and private
// run-time files are the user's alone all the same, as the XDG base directory rules ask, and those
// that were there keep their rights.
TEST_F(DataFoldersTest, TheFoldersAFirstStartMakesAreTheUsersAloneWhateverTheUmask)
{
    struct Umask {
        mode_t previous = ::umask(002);
        ~Umask() { ::umask(previous); }
    } groupWritable;
    const std::string home = Path("home");
    fs::create_directories(home + "/.local");
    fs::permissions(home, fs::perms(0755));
    fs::permissions(home + "/.local", fs::perms(0775));
    plat::Registry::SetLocationForTests(home + "/.config");
    SStartOptions options = Seeding(home + "/.local/share/varosk");
    options.registerShellTypes = true;
    options.updateShellDatabases = false;
    options.shellDataFolder = home + "/.local/share";
    options.instanceFolder = home + "/.cache/varosk";
    ASSERT_TRUE(StartWith(options));
    Exit();

    // Each folder below the home with its mode in octal.
    auto octal = [](fs::perms mode) {
        char text[8];
        std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
        return std::string(text);
    };
    std::map<std::string, std::string> modes;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.is_directory() && !entry.is_symlink())
            modes[fs::relative(entry.path(), home).string()] = octal(entry.status().permissions());
    for (const char* made :
         {".local/share", ".local/share/varosk", ".local/share/varosk/Database", ".local/share/applications",
          ".local/share/mime/packages", ".config", ".config/Tesk Ltd.", ".cache", ".cache/varosk"})
        EXPECT_TRUE(modes.count(made)) << made;
    for (const auto& [folder, mode] : modes)
        EXPECT_EQ(mode, folder == ".local" ? "775" : "700") << folder;
    EXPECT_EQ(octal(fs::status(home).permissions()), "755");
}

TEST_F(DataFoldersTest, AStartWithoutFoldersSeedsTheUsersDataFolderFromTheInstalledData)
{
    // An installation: the program in <prefix>/bin, its data and pictures in <prefix>/share/varosk.
    const std::string prefix = Path("prefix");
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/varosk");
    fs::copy(data, prefix + "/share/varosk/data", fs::copy_options::recursive);
    WriteFile(prefix + "/share/varosk/data/Projects/Installed.txt", "installed");
    fs::copy(previousResources, prefix + "/share/varosk/resources", fs::copy_options::recursive);

    const char* previousHome = std::getenv("XDG_DATA_HOME");
    const std::string previous = previousHome ? previousHome : "";
    ::setenv("XDG_DATA_HOME", Path("xdg").c_str(), 1);
    SStartOptions options = Options();
    options.programFolder = prefix + "/bin";
    options.dataFolder.clear();
    const bool started = StartWith(options);
    const std::string user = UserDataFolder();
    if (previousHome)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(started);

    EXPECT_EQ(user.rfind(Path("xdg") + "/", 0), 0u) << user;
    EXPECT_EQ(Folders().GetWorkingFolder(), user + "/");
    EXPECT_EQ(ReadBytes(user + "/Projects/Installed.txt"), "installed");
    EXPECT_EQ(Tree(user), Tree(prefix + "/share/varosk/data"));
    EXPECT_EQ(plat::ResourceFolder(), prefix + "/share/varosk/resources");
    EXPECT_EQ(app->GetHelpFile(), prefix + "/share/varosk/resources/help/Zor.html");
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
