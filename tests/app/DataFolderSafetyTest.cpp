// The first start's safety: a half-made copy of the shipped data that a start cut short left beside
// the user's data folder is removed by the next start, and the folders beside the program's parent
// are the shipped ones only in the build tree (which the build marks), never where the program was
// copied to; the real build tree still finds its shipped data and pictures.

#include "AppTestSupport.h"

#include "app/DataFolders.h"
#include "platform/files/FileError.h"
#include "platform/files/ProcessMark.h"

#include <QCoreApplication>

#include <unistd.h>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

struct DataFolderSafetyTest : ::testing::Test {
    QTemporaryDir scratch;

    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    std::string Path(const std::string& name) const { return scratch.path().toStdString() + "/" + name; }
    // The build's marker beside the program, naming the folder.
    void MarkBuildTree(const std::string& programFolder, const std::string& buildFolder)
    {
        WriteFile(programFolder + "/" + std::string(kBuildTreeMarkerFile), buildFolder + "\n");
    }
};

TEST_F(DataFolderSafetyTest, AHalfMadeCopyThatAnEndedStartLeftIsRemovedByTheNext)
{
    // The copies name the process that made them as the writer's files do: the host, the system's
    // boot and process-id namespace, and the process.
    auto copy = [&](const std::string& mark) { return Path("home/varosk.seeding-" + mark); };
    // No process has this id (ids stay far below it), so the start that made the copy has ended;
    // nor does this process run the start that made a copy under its own mark.
    const std::string ended = plat::ProcessMark(2147483646);
    const std::string stale[] = {copy(ended), copy(plat::ProcessMark())};
    // A start that is still running (our parent, the test runner) may be making its copy now.
    const std::string running = copy(plat::ProcessMark(::getppid()));
    // Another machine sharing the home, whatever its name, or a container on this one: its
    // process ids say nothing here, whatever they are.
    const std::size_t process = ended.rfind('-');
    const std::size_t space = ended.rfind('-', process - 1);
    const std::size_t boot = ended.rfind('-', space - 1);
    ASSERT_NE(boot, std::string::npos);
    const std::string host = ended.substr(0, boot);
    const std::string elsewhere[] = {
        copy(host + "-0123456789abcdef0123456789abcdef" + ended.substr(space)),
        copy(host + "-0123456789abcdef0123456789abcdef" + ended.substr(space, process - space) + "-" +
             std::to_string(::getpid())),
        copy(ended.substr(0, space) + "-1" + ended.substr(process)),
        copy(ended.substr(0, space) + "-1-" + std::to_string(::getpid()))};
    // Not copies of the user's data folder, or of no process at all.
    const std::string others[] = {Path("home/varosk.seeding-notes"), copy(host + "-notes"),
                                  Path("home/other.seeding-" + ended), copy(ended + "x"),
                                  Path("home/varosk.seeding-2147483646"), copy("web-1" + ended.substr(boot))};
    for (const std::string& folder : stale)
        WriteFile(folder + "/Database/Material_DB.xml", "half");
    WriteFile(running + "/Database/Material_DB.xml", "half");
    for (const std::string& folder : elsewhere)
        WriteFile(folder + "/Database/Material_DB.xml", "half");
    for (const std::string& folder : others)
        WriteFile(folder + "/mine.txt", "mine");

    const std::string user = Path("home/varosk");
    ASSERT_EQ(SeedDataFolder(ShippedDataFolder(), user), SeedResult::Seeded);
    EXPECT_TRUE(fs::is_regular_file(user + "/Database/Material_DB.xml"));
    for (const std::string& folder : stale)
        EXPECT_FALSE(fs::exists(folder)) << folder;
    EXPECT_EQ(ReadBytes(running + "/Database/Material_DB.xml"), "half");
    for (const std::string& folder : elsewhere)
        EXPECT_EQ(ReadBytes(folder + "/Database/Material_DB.xml"), "half") << folder;
    for (const std::string& folder : others)
        EXPECT_EQ(ReadBytes(folder + "/mine.txt"), "mine") << folder;

    // Also where the user's folder is already there: a later start clears what a crash left.
    WriteFile(stale[0] + "/Projects/x.prj", "half");
    EXPECT_EQ(SeedDataFolder(ShippedDataFolder(), user), SeedResult::Kept);
    EXPECT_FALSE(fs::exists(stale[0]));
    EXPECT_TRUE(fs::exists(running));
    for (const std::string& folder : elsewhere)
        EXPECT_TRUE(fs::exists(folder)) << folder;
}

TEST_F(DataFolderSafetyTest, OnlyTheMarkedBuildTreeTakesTheFoldersBesideTheProgramsParent)
{
    // A program copied to ~/bin, with a folder ~/data and ~/resources of the user's own.
    for (const char* folder : {"home/bin", "home/data/Database", "home/resources"})
        fs::create_directories(Path(folder));
    EXPECT_EQ(FindShippedFolder(Path("home/bin"), "data"), "");
    EXPECT_EQ(FindShippedFolder(Path("home/bin"), "resources"), "");
    // Copied together with the build's marker, which names the build folder it came from.
    fs::create_directories(Path("build/app"));
    MarkBuildTree(Path("home/bin"), Path("build"));
    EXPECT_EQ(FindShippedFolder(Path("home/bin"), "data"), "");

    // The build tree: <build>/app/varosk, its marker and <build>/data; however the folder is spelled.
    fs::create_directories(Path("build/data"));
    MarkBuildTree(Path("build/app"), Path("build"));
    EXPECT_EQ(FindShippedFolder(Path("build/app"), "data"), Path("build/data"));
    EXPECT_EQ(FindShippedFolder(Path("build/app/"), "data"), Path("build/data"));
    MarkBuildTree(Path("build/app"), Path("build/app/.."));
    EXPECT_EQ(FindShippedFolder(Path("build/app/"), "data"), Path("build/data"));
    EXPECT_EQ(FindShippedFolder(Path("build/app"), "resources"), "");
    // A marker that names nothing, or is empty, marks nothing.
    for (const char* named : {"", "/nowhere/build"}) {
        MarkBuildTree(Path("build/app"), named);
        EXPECT_EQ(FindShippedFolder(Path("build/app"), "data"), "") << named;
    }
}

TEST_F(DataFolderSafetyTest, TheProgramOfTheBuildTreeFindsTheShippedDataAndPictures)
{
    // The test programs lie in <build>/tests, the program in <build>/app.
    const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/../app";
    ASSERT_TRUE(fs::is_directory(program)) << program;
    const std::string data = FindShippedFolder(program, "data");
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(fs::equivalent(data + "/Database/Material_DB.xml",
                               ShippedDataFolder() + "/Database/Material_DB.xml"));
    const std::string pictures = FindShippedFolder(program, "resources");
    ASSERT_FALSE(pictures.empty());
    EXPECT_TRUE(fs::is_regular_file(pictures + "/128.svg")) << pictures;
}

} // namespace
