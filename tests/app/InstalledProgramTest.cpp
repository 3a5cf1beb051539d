// The program started from an installation: it finds its shipped processes, layouts, databases and
// report template beside the executable, works in the user's data folder seeded from them,
// calculates the wire-rod process and writes its report, and leaves the installation untouched.
// The install test (install-test.sh) runs this with VAROSK_INSTALLED_PREFIX naming a fresh
// installation; without it the test is skipped. Nothing here reads the source tree.

#include "AppTestSupport.h"

#include "platform/ui/Resources.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "results/GraphViewFactoryHolder.h"

#include <cstdlib>
#include <map>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// Every entry below the folder with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const std::string& folder)
{
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
    // Keys are full paths, and directories are recorded with size 0 because file_size does not
    // work on them. Their time of change is still kept, so a file added to or removed from a
    // subfolder shows there as well.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return entries;
}

struct InstalledProgram : ::testing::Test {
    QTemporaryDir scratch;
    std::string prefix;
    std::string previousRegistry;
    // Read while the fixture is being constructed, before InitInstance points the resource folder
    // into the installation, so TearDown can put the old folder back.
    std::string previousResources = plat::ResourceFolder();
    plat::MessageBoxRecorder boxes;

    void SetUp() override
    {
        const char* installed = std::getenv("VAROSK_INSTALLED_PREFIX");
        // An unset variable and an empty one both skip the test. prefix then stays empty, which
        // TearDown takes to mean that nothing was replaced.
        if (!installed || !*installed)
            GTEST_SKIP() << "VAROSK_INSTALLED_PREFIX names no installation";
        prefix = installed;
        ASSERT_TRUE(scratch.isValid());
        // Setting the location returns the one used before. It is kept so that the program's
        // settings go to the scratch folder only while this test runs.
        previousRegistry = plat::Registry::SetLocationForTests(Path("registry"));
        SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too. Without this return, the handlers
        // and the registry location would be overwritten with values that were never saved.
        if (prefix.empty())
            return;
        SetAusteniteWarning(nullptr);
        SetGraphViewFactoryHolderMaker(nullptr);
        CZorDoc::SetCalculationMode(kModeProperties);
        plat::SetResourceFolder(previousResources);
        plat::Registry::SetLocationForTests(previousRegistry);
    }
    std::string Path(const std::string& name) const { return scratch.path().toStdString() + "/" + name; }
};

TEST_F(InstalledProgram, FindsItsDataCalculatesTheWireRodProcessAndWritesItsReport)
{
    // Taken before the program starts. The same walk is repeated once the program is gone, so a
    // file created, resized, touched or removed under the prefix makes the two maps differ.
    const auto installation = Snapshot(prefix);
    const std::string user = Path("user");
    {
        // The program lives in an inner scope so that its destructor has run before the second
        // snapshot. A write made while it shuts down is then caught too.
        CZorApp app;
        SStartOptions options;
        options.arguments = {"/Embedding"};
        options.programFolder = prefix + "/bin";
        options.dataFolder = user;
        options.instanceKey = "varosk-installed-test";
        options.instanceFolder = Path("run");
        options.registerShellTypes = false;
        ASSERT_TRUE(app.InitInstance(options));
        ProcessEvents();
        app.GetMainFrame()->GetMainWindow()->resize(1400, 1000);

        const CRegistrySettings& folders = app.GetSettings().GetRegistrySettings();
        EXPECT_EQ(folders.GetWorkingFolder(), user + "/");
        EXPECT_EQ(plat::ResourceFolder(), prefix + "/share/varosk/resources");
        EXPECT_TRUE(app.IsReportTemplateAvailable()) << app.GetReportTemplatePath();
        EXPECT_TRUE(fs::is_regular_file(folders.GetMaterialsFolder() + "/Material_DB.xml"));
        EXPECT_TRUE(fs::is_regular_file(folders.GetTechnologiesFolder() + "/Technologies_DB.XML"));

        ASSERT_NE(app.OpenDocumentFile(folders.GetLayoutsFolder() + "/WireRodMill_WIRE.lay"), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        ASSERT_NE(app.OpenDocumentFile(folders.GetProcessesFolder() + "/WireRodGrades_WIRE.prj"), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        auto* doc = dynamic_cast<CZorDoc*>(app.GetMainFrame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        // The technology with index 0 is made current before the calculation, and the events that
        // follow let the windows take the change in.
        doc->GetLayout()->SetCurrentTechnology(0);
        ProcessEvents();
        CZorDoc::SetCalculationMode(kModeProperties);
        doc->OnComputeProperties();
        EXPECT_EQ(doc->GetErrorCode(), 0) << doc->GetCalculationErrorText();
        ProcessEvents();
        // rfind with start position 0 can match only at the beginning, so this tests that the
        // report path starts with the user's Reports folder.
        EXPECT_EQ(doc->GetReportPath().rfind(user + "/Reports/", 0), 0u) << doc->GetReportPath();
        // The bound only rules out an empty or nearly empty report; the content is not compared.
        EXPECT_GT(fs::file_size(doc->GetReportPath()), 10000u);
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
        app.ExitInstance();
    }
    // Work still queued when the program was destroyed is run first, so that its effects on the
    // files, if it has any, are in the comparison.
    ProcessEvents();
    EXPECT_EQ(Snapshot(prefix), installation);
}

} // namespace
