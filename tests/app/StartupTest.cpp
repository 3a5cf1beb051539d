// Start-up and end of the program: the frame with its bars and panes, the settings of the working
// folder, the command line, the log that writes nothing, the recent-file lists written at the end.

#include "AppTestSupport.h"

#include "app/TextFormat.h"
#include "platform/core/Strings.h"
#include "platform/ui/ResourceText.h"

#include <QDir>
#include <QMenuBar>

#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;

namespace {

using StartupTest = AppFixture;

// The mode of a folder in octal; "none" where it is not there.
std::string ModeText(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%o", status.st_mode & 07777);
    return text;
}

TEST_F(StartupTest, EmptyStartShowsTheProcessBarsAndGreyPanes)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(frame(), nullptr);
    EXPECT_EQ(frame()->GetMainWindow()->windowTitle().toStdString(), "Varosk - BRASKO Quennel");
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_MAINFRAME);
    EXPECT_EQ(ShownBarMask(), BARS_NO_DOCUMENT);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, false));
    EXPECT_EQ(frame()->GetPaneMask(), 0);
    EXPECT_EQ(frame()->GetPaneText(1), "Material: ");
    EXPECT_EQ(frame()->GetPaneText(2), "Slab ID:");
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
    EXPECT_TRUE(frame()->GetMainWindow()->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupTest, WorkingFolderIsTheDataFolderUntilTheRegistryNamesOne)
{
    ASSERT_TRUE(Start());
    const CRegistrySettings& settings = app->GetSettings().GetRegistrySettings();
    EXPECT_EQ(settings.GetWorkingFolder(), data + "/");
    EXPECT_EQ(settings.GetLayoutsFolder(), data + "/Layouts");
    EXPECT_EQ(settings.GetProcessesFolder(), data + "/Projects");
    EXPECT_EQ(settings.GetSettingsFolder(), data + "/Database");
    EXPECT_EQ(GetZorSettings(), &app->GetSettings());
    // The shipped global settings file was read.
    SDefaultSlabProperties shipped;
    ASSERT_TRUE(shipped.LoadFromFile(data + "/Database/ZorIniFile.xml"));
    EXPECT_TRUE(app->GetSettings().GetDefaultSlabProperties() == shipped);
    Exit();
    EXPECT_EQ(GetZorSettings(), nullptr);

    const std::string other = Path("elsewhere");
    std::filesystem::create_directories(other);
    plat::Registry(CRegistrySettings::KeyPath).SetString("WORKING_DIRECTORY", other);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetSettings().GetRegistrySettings().GetWorkingFolder(), other + "/");
    EXPECT_EQ(app->GetSettings().GetRegistrySettings().GetLayoutsFolder(), other + "/Layouts");
}

TEST_F(StartupTest, CommandLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        bool splash;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{"/Embedding"}, {}, false},
        {{"-Embedding"}, {}, false},
        {{"/automation"}, {}, false},
        {{"/home/u/Line_WIRE.lay"}, {"/home/u/Line_WIRE.lay"}, true},
        {{"a_BAR.prj", "-style", "/Automation", "/p/b_WIRE.lay"}, {"a_BAR.prj", "/p/b_WIRE.lay"}, false},
    };
    for (const Case& c : cases) {
        const SCommandLineInfo info = ParseCommandLine(c.arguments);
        EXPECT_EQ(info.files, c.files);
        EXPECT_EQ(info.showSplash, c.splash);
    }
}

TEST_F(StartupTest, FilesOfTheCommandLineOpenThroughTheTemplates)
{
    const std::string layout = Layout("Line_WIRE.lay");
    const std::string process = Process("Mill1_BAR.prj");
    ASSERT_TRUE(Start({"/Embedding", layout, process}));
    ASSERT_EQ(app->GetDocuments().size(), 2u);
    EXPECT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), layout);
    EXPECT_EQ(frame()->FindDocument("CZorDoc")->GetPathName(), process);
    Exit();

    // A file that cannot be opened ends the start after its message.
    EXPECT_FALSE(Start({"/Embedding", Path("missing_WIRE.lay")}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("missing_WIRE.lay"), std::string::npos);
}

// A start with a file to open writes no setting before the toolkit's first file dialog, which would
// make ~/.config with what the umask leaves (open to the user's group under umask 002): the folders
// of the settings are the user's alone before any dialog comes.
TEST_F(StartupTest, TheSettingsFoldersAreTheUsersAloneBeforeAnyDialog)
{
    struct Umask {
        mode_t previous = ::umask(002);
        ~Umask() { ::umask(previous); }
    } groupWritable;
    const std::string config = Path("home/.config");
    std::filesystem::create_directories(Path("home"));
    plat::Registry::SetLocationForTests(config);
    std::vector<std::string> modes;
    boxes.AnswerWith([&] {
        modes = {ModeText(config), ModeText(config + "/Tesk Ltd.")};
        return IDOK;
    });
    EXPECT_FALSE(Start({"/Embedding", Path("missing_WIRE.lay")}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(modes, (std::vector<std::string>{"700", "700"}));
}

// With a primary group she shares with him, another account put an open folder of his where her
// settings go, with a settings file that names his folder as the reports' folder: nothing there is
// read or written, her reports go to her own folder, and she is told once, with the place and whose
// it is. We run as root; the other account is 65534.
TEST_F(StartupTest, SettingsInAnotherAccountsFolderAreNeitherReadNorWrittenAndTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    const std::string his = Path("his/Reports");
    std::filesystem::create_directories(his);
    const std::string organisation = Path("registry/Tesk Ltd.");
    const std::string file = organisation + "/Dove Varosk.ini";
    const std::string stored = "[Settings]\nREPORTS=" + his + "\n";
    WriteFile(file, stored);
    for (const std::string& path : {organisation, file}) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(path.c_str(), path == file ? 0666 : 0777), 0);
    }

    ASSERT_TRUE(Start({"/Embedding", Layout("Line_WIRE.lay")}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "Your settings are neither read nor written where someone else could "
                                 "change them, so the program runs on their defaults meanwhile:\n" +
                                 organisation + " belongs to " + plat::AccountName(65534) +
                                 ".\nThey are read and written again once each of these is yours alone."});
    EXPECT_EQ(app->GetSettings().GetRegistrySettings().GetReportsFolder(), data + "/Reports");
    // The end writes the recent-file lists: not into his folder.
    Exit();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(ReadBytes(file), stored);
    EXPECT_EQ(QDir(QString::fromStdString(organisation)).entryList(QDir::Files),
              QStringList{"Dove Varosk.ini"});
}

TEST_F(StartupTest, ANameWithoutTheMillSuffixIsRefusedAndTheProgramRuns)
{
    // As from the menu: the message, and the start goes on with the other files.
    const std::string plain = Process("Plain.prj");
    const std::string layout = Layout("Line_WIRE.lay");
    const std::string refused = plat::FormatString(IDS_NOT_A_PROGRAM_FILE, {plain});
    ASSERT_TRUE(Start({"/Embedding", plain, layout}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{refused});
    EXPECT_EQ(OpenTitles(), std::vector<std::string>{"Line_WIRE"});
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
    Exit();

    // Alone, it leaves the program as an empty start does.
    boxes.Clear();
    ASSERT_TRUE(Start({"/Embedding", plain}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{refused});
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_EQ(ShownBarMask(), BARS_NO_DOCUMENT);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, false));
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
}

TEST_F(StartupTest, NothingIsLoggedAndTheRecentFilesAreWrittenAtTheEnd)
{
    const std::filesystem::path log = std::filesystem::current_path() / "zorTemp.txt";
    const bool logBefore = std::filesystem::exists(log);
    const std::string layout = Layout("Line_WIRE.lay");
    const std::string process = Process("Mill1_BAR.prj");
    ASSERT_TRUE(Start({"/Embedding", layout, process}));
    Exit();
    EXPECT_EQ(std::filesystem::exists(log), logBefore);
    EXPECT_EQ(plat::Registry::GetProfileString(kLayoutListSection, "File1"), layout);
    EXPECT_EQ(plat::Registry::GetProfileString(kProcessListSection, "File1"), process);
    EXPECT_EQ(plat::Registry::GetProfileString(kFrameworkListSection, "File1"), "");

    // The next start reads them again.
    ASSERT_TRUE(Start());
    const auto lists = app->GetMruFileManager().GetLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->Names(), std::vector<std::string>{process});
    EXPECT_EQ(lists[1]->Names(), std::vector<std::string>{layout});
}

TEST_F(StartupTest, HelpOpensTheShippedPage)
{
    std::vector<std::string> opened;
    CZorApp::SetHelpOpener([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    ASSERT_TRUE(Start());
    for (unsigned id : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP})
        EXPECT_TRUE(frame()->RunCommand(id));
    CZorApp::SetHelpOpener(nullptr);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(EndsWith(opened[0], "/help/Zor.html"));
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0]));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupTest, ExitClosesTheFrameUnlessAModifiedDocumentIsKept)
{
    ASSERT_TRUE(Start({"/Embedding", Layout("Line_WIRE.lay")}));
    plat::Document* layout = frame()->FindDocument("CLayoutDoc");
    layout->SetModifiedFlag(true);
    boxes.Answer(IDCANCEL);
    EXPECT_TRUE(frame()->RunCommand(ID_APP_EXIT));
    ProcessEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());
    EXPECT_EQ(app->GetDocuments().size(), 1u);

    boxes.Answer(IDNO);
    EXPECT_TRUE(frame()->RunCommand(ID_APP_EXIT));
    ProcessEvents();
    EXPECT_FALSE(frame()->GetMainWindow()->isVisible());
    EXPECT_TRUE(app->GetDocuments().empty());
}

} // namespace
