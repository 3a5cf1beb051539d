// The report files of a process, through a test report: written and entered after a run, opened as
// a working copy by the Report command, deleted on close by the rules; names kept inside the
// reports folder; a missing template said once and never stopping the process.

#include "ProcessTestSupport.h"

#include "tests/common/FileFaults.h"

#include "platform/files/FileRights.h"
#include "platform/core/Strings.h"
#include "platform/ui/ResourceText.h"

#include <cstring>

#include <pwd.h>
#include <sys/stat.h>

using namespace proctest;

namespace {

struct ReportFixture {
    explicit ReportFixture(bool withTemplate = true, const std::string& technology = "SAE 1008")
        : folder(withTemplate)
    {
        report.windows = &windows;
        auto layout = MakeBarProcess(3);
        layout->GetCurrentTechnology()->SetName(technology);
        path = SaveProcess(*layout, folder.Projects(), "Reported");
        EXPECT_TRUE(OpenProcess(doc, path));
    }

    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    RecordingWindows windows;
    HolderScope holders;
    TestReport report;
    std::string path;
    CZorDoc doc;
};

} // namespace

TEST(ReportFilesTest, RunWritesAndEntersTheReportWithTheTemperatureGraphs)
{
    ReportFixture f;
    f.folder.Settings().GetOptions().GraphInReport = 1;
    f.report.calls.clear();
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties)) << f.doc.GetCalculationErrorText();
    const fs::path doc = f.folder.Reports() / "SAE 1008.doc";
    // The template the open left up is closed first.
    EXPECT_EQ((std::vector<std::string>{"close", "template ReportTemplateUK.rtf", "fill", "paste 749",
                                        "paste 2000", "save SAE 1008.doc", "close"}),
              f.report.calls);
    EXPECT_EQ("report of SAE 1008 +graph +graph", ReadBytes(doc));
    EXPECT_TRUE(f.doc.IsReportFilled());
    ASSERT_EQ(1u, f.doc.GetReportDocs().size());
    EXPECT_EQ("SAE 1008", f.doc.GetReportDocs()[0].name);
    EXPECT_EQ(1, f.doc.GetReportDocs()[0].flag);

    // Another run of the same technology keeps one entry; without graphs in the report none are
    // pasted; temperatures only write the report too.
    f.folder.Settings().GetOptions().GraphInReport = 0;
    f.report.calls.clear();
    ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
    EXPECT_EQ("report of SAE 1008", ReadBytes(doc));
    EXPECT_EQ(1u, f.doc.GetReportDocs().size());

    // Closing the process deletes the report it wrote and never opened.
    f.doc.OnCloseDocument();
    EXPECT_FALSE(fs::exists(doc));
}

TEST(ReportFilesTest, ReportCommandKeepsTheReportAndDeletesOnlyAnUnchangedWorkingCopy)
{
    ReportFixture f;
    // Never calculated: the command opens nothing.
    f.doc.OnReport();
    EXPECT_TRUE(f.report.calls.empty() || f.report.calls.back().rfind("open", 0) != 0);

    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    const fs::path doc = f.folder.Reports() / "SAE 1008.doc";
    const fs::path tmp = f.folder.Reports() / "SAE 1008.tmp";
    f.report.calls.clear();
    f.windows.calls.clear();
    f.doc.OnReport();
    EXPECT_EQ((std::vector<std::string>{"open SAE 1008.tmp"}), f.report.calls);
    EXPECT_EQ(ReadBytes(doc), ReadBytes(tmp));
    EXPECT_EQ(0, f.doc.FindReportDoc("SAE 1008")->flag);
    EXPECT_EQ("cascade", f.windows.calls.back());
    // With the report open, the command brings it to the front.
    f.doc.OnReport();
    EXPECT_EQ("activate", f.report.calls.back());

    // Close: the opened report survives, the unchanged working copy goes, nothing is asked.
    f.boxes.Clear();
    f.doc.OnCloseDocument();
    EXPECT_TRUE(fs::exists(doc));
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_TRUE(f.boxes.Shown().empty()) << ::testing::PrintToString(f.boxes.Texts());
}

TEST(ReportFilesTest, AChangedWorkingCopyIsNeverLostWithoutYes)
{
    ReportFixture f;
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    const fs::path tmp = f.folder.Reports() / "SAE 1008.tmp";
    f.report.viewExists = false;
    f.doc.OnReport();
    ASSERT_TRUE(fs::exists(tmp));
    WriteBytes(tmp, "the user's notes");

    // A new run and Report again: replacing the changed copy is asked; No keeps the notes.
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    f.report.viewExists = false;
    f.boxes.Clear();
    f.boxes.Answer(IDNO);
    f.doc.OnReport();
    ASSERT_EQ(1u, f.boxes.Shown().size());
    EXPECT_EQ(plat::FormatString(61771, {tmp.string()}), f.boxes.Texts()[0]);
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(f.boxes.Shown()[0].flags));
    EXPECT_EQ("the user's notes", ReadBytes(tmp));
    // The user's copy opens as it is.
    EXPECT_EQ("open SAE 1008.tmp", f.report.calls.back());
    // No changed nothing the process knows of the copy: the notes are still another's change, which
    // a removal asks about.
    f.boxes.Clear();
    f.boxes.Answer(IDNO);
    EXPECT_EQ(FileAct::Declined, f.doc.MayRemoveFile(tmp.string()).act);
    EXPECT_EQ(std::vector<std::string>{PathMessage(62877, tmp.string())}, f.boxes.Texts());

    // Closing asks before deleting it; No keeps it.
    f.boxes.Clear();
    f.boxes.Answer(IDNO);
    f.doc.OnCloseDocument();
    ASSERT_EQ(1u, f.boxes.Shown().size());
    EXPECT_EQ(plat::FormatString(61770, {tmp.string()}), f.boxes.Texts()[0]);
    // Enter keeps the user's change.
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(f.boxes.Shown()[0].flags));
    EXPECT_EQ("the user's notes", ReadBytes(tmp));
    // Yes deletes it.
    f.boxes.Answer(IDYES);
    f.doc.DeleteReportFiles();
    EXPECT_FALSE(fs::exists(tmp));

    // Yes to replacing a changed copy replaces it without a second question; a change made while
    // the question is on screen is asked about (No keeps it).
    f.report.viewExists = false;
    f.doc.OnReport();
    ASSERT_TRUE(fs::exists(tmp));
    for (const bool changedWhileAsked : {false, true}) {
        SCOPED_TRACE(changedWhileAsked ? "changed while asked" : "unchanged");
        WriteBytes(tmp, "the user's notes");
        ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
        f.report.viewExists = false;
        f.boxes.Clear();
        f.boxes.AnswerWith([&] {
            if (changedWhileAsked)
                WriteBytes(tmp, "the user's second notes");
            return IDYES;
        });
        if (changedWhileAsked)
            f.boxes.Answer(IDNO);
        f.doc.OnReport();
        if (changedWhileAsked) {
            EXPECT_EQ((std::vector<std::string>{plat::FormatString(61771, {tmp.string()}),
                                                PathMessage(62850, tmp.string())}),
                      f.boxes.Texts());
            EXPECT_EQ("the user's second notes", ReadBytes(tmp));
        } else {
            EXPECT_EQ(std::vector<std::string>{plat::FormatString(61771, {tmp.string()})}, f.boxes.Texts());
            EXPECT_EQ(ReadBytes(f.folder.Reports() / "SAE 1008.doc"), ReadBytes(tmp));
        }
    }
}

TEST(ReportFilesTest, CloseAsksBeforeItRemovesAReportChangedSinceTheRunWroteIt)
{
    ReportFixture f;
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    const fs::path doc = f.folder.Reports() / "SAE 1008.doc";
    // The user edits the report in another program and keeps the edit.
    WriteBytes(doc, "the user's edit");
    f.boxes.Clear();
    f.boxes.Answer(IDNO);
    f.doc.OnCloseDocument();
    std::string question = plat::LoadString(62877);
    question.replace(question.find("%s"), 2, doc.string());
    EXPECT_EQ(f.boxes.Texts(), std::vector<std::string>{question});
    EXPECT_EQ("the user's edit", ReadBytes(doc));
}

// The colleague's report and his working copy stand at the names a run of the user's process takes,
// in the team's reports folder: the run asks before it writes over his report, saying that this
// program never read it and whose it is; Report asks so before its copy goes over his working copy;
// the close removes neither, whatever the answers, and asks nothing.
TEST(ReportFilesTest, AColleaguesReportAtTheRunsNameIsAskedAboutAsNeverReadAndKeptAtTheClose)
{
    const uid_t colleague = ::geteuid() == 0 ? uid_t(65534) : ::geteuid();
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ReportFixture f;
        const fs::path doc = f.folder.Reports() / "SAE 1008.doc";
        const fs::path tmp = f.folder.Reports() / "SAE 1008.tmp";
        for (const fs::path& his : {doc, tmp}) {
            WriteBytes(his, "his " + his.extension().string());
            ASSERT_EQ(0, ::chown(his.c_str(), colleague, ::getegid()));
            ASSERT_EQ(0, ::chmod(his.c_str(), 0664));
        }
        const auto neverRead = [](const fs::path& path) {
            return NeverReadQuestion(path.string(), *FileStamp::Of(path.string()));
        };
        const std::string asked = neverRead(doc);
        EXPECT_NE(asked.find(plat::AccountName(colleague)), std::string::npos) << asked;
        f.boxes.Clear();
        f.boxes.Answer(answer);
        ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
        ASSERT_EQ(std::vector<std::string>{asked}, f.boxes.Texts());
        EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(f.boxes.Shown()[0].flags));
        EXPECT_EQ(answer == IDYES ? "report of SAE 1008" : "his .doc", ReadBytes(doc).substr(0, 18));

        // Report with the run's report written: a fresh copy over his working copy is asked about
        // as a file never read; No keeps his edits.
        if (answer == IDYES) {
            f.report.viewExists = false;
            f.boxes.Clear();
            f.boxes.Answer(IDNO);
            f.doc.OnReport();
            EXPECT_EQ(std::vector<std::string>{neverRead(tmp)}, f.boxes.Texts());
            EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(f.boxes.Shown()[0].flags));
            // Yes, and the report does not open: the copy went into his file, which stays his.
            f.report.openFails = true;
            f.report.viewExists = false;
            f.boxes.Clear();
            f.boxes.Answer(IDYES);
            f.doc.OnReport();
            EXPECT_EQ(std::vector<std::string>{neverRead(tmp)}, f.boxes.Texts());
            EXPECT_TRUE(fs::exists(tmp));
            WriteBytes(tmp, "his .tmp");
            f.report.openFails = false;
        }
        f.boxes.Clear();
        f.doc.OnCloseDocument();
        EXPECT_TRUE(f.boxes.Shown().empty()) << ::testing::PrintToString(f.boxes.Texts());
        EXPECT_TRUE(fs::exists(doc));
        EXPECT_EQ("his .tmp", ReadBytes(tmp));
        struct stat status {};
        ASSERT_EQ(0, ::stat(doc.c_str(), &status));
        EXPECT_EQ(colleague, status.st_uid);
    }
}

// A name the file name had to change ends with the hash of the name as typed (FNV-1a, worked out
// apart), so it never meets a name typed so (".." and "__", "." and "_"); a name kept as it is has
// none.
TEST(ReportFilesTest, ReportNamesStayInTheReportsFolder)
{
    struct Case {
        const char* technology;
        const char* file;
    };
    const Case cases[] = {{"../../escaped", ".._.._escaped~a4e25954"},
                          {"..", "__~a3d4a70d"},
                          {".", "_~2b0c98f1"},
                          {"a\\b:c*?", "a_b_c__~46bb3266"},
                          {"C72D2 fans on", "C72D2 fans on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technology);
        ReportFixture f(true, c.technology);
        ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
        const fs::path expected = f.folder.Reports() / (std::string(c.file) + ".doc");
        EXPECT_EQ(expected.string(), f.doc.GetReportPath());
        EXPECT_TRUE(fs::exists(expected));
        // Nothing was written outside the reports folder.
        std::size_t outside = 0;
        for (const auto& entry : fs::recursive_directory_iterator(f.folder.root)) {
            if (entry.path().extension() == ".doc" && entry.path().parent_path() != f.folder.Reports())
                ++outside;
        }
        EXPECT_EQ(0u, outside);
    }
}

// A technology's name of any length names its report and working copy with a file name the reports
// folder takes: a name that fits is kept as it is; a longer one is cut at a character's boundary and
// ends with a hash of the whole name. The run writes the report, Report opens its working copy, and
// closing the process removes the copy.
TEST(ReportFilesTest, LongTechnologyNamesNameReportsTheFolderTakes)
{
    const auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += text;
        return all;
    };
    struct Case {
        const char* what;
        std::string technology;
        std::string shown; // the name as a file name, before any cut
    };
    const std::string japanese = times("\u92FC", 90);  // 270 bytes
    const std::string cyrillic = times("\u0416", 128); // 256 bytes
    const std::string across = std::string(241, 'a') + times("\u92FC", 6);
    const Case cases[] = {
        {"251 bytes, the longest that fits", std::string(251, 'a'), std::string(251, 'a')},
        {"252 bytes", std::string(252, 'a'), std::string(252, 'a')},
        {"90 Japanese characters", japanese, japanese},
        {"128 Cyrillic characters", cyrillic, cyrillic},
        {"a character across the cut", across, across},
        {"characters file names refuse", "a/b:" + times("\u0416", 130), "a_b_" + times("\u0416", 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportFixture f(true, c.technology);
        ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
        const fs::path report = f.doc.GetReportPath();
        ASSERT_EQ(report.parent_path(), f.folder.Reports());
        const std::string name = report.filename().string();
        EXPECT_TRUE(fs::exists(report)) << name;
        ASSERT_LE(name.size(), 255u);
        ASSERT_EQ(name.substr(name.size() - 4), ".doc");
        const std::string stem = name.substr(0, name.size() - 4);
        if (c.shown.size() + 4 <= 255) {
            EXPECT_EQ(stem, c.shown);
        } else {
            // The longest start of the name that ends where a character does, "~" and eight hex digits.
            ASSERT_GT(stem.size(), 9u);
            const std::string cut = stem.substr(0, stem.size() - 9);
            EXPECT_EQ(stem[cut.size()], '~');
            EXPECT_EQ(stem.find_first_not_of("0123456789abcdef", cut.size() + 1), std::string::npos) << stem;
            EXPECT_EQ(c.shown.compare(0, cut.size(), cut), 0);
            EXPECT_NE(static_cast<unsigned char>(c.shown[cut.size()]) & 0xC0, 0x80);
            EXPECT_GT(cut.size() + 9 + 4, 255u - 3);
        }
        // The working copy is the report's name with its own extension.
        f.report.calls.clear();
        f.doc.OnReport();
        EXPECT_EQ(f.report.calls, std::vector<std::string>{"open " + stem + ".tmp"});
        EXPECT_EQ(ReadBytes(report), ReadBytes(f.folder.Reports() / (stem + ".tmp")));
        f.doc.OnCloseDocument();
        EXPECT_FALSE(fs::exists(f.folder.Reports() / (stem + ".tmp")));
        EXPECT_TRUE(fs::exists(report));
    }

    // Two names alike in their first 260 bytes keep reports of their own, and a name always gives the
    // same file: the run after a rename back writes over its own report. Closing removes them all.
    ReportFixture f(true, japanese + "A");
    ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
    const std::string first = f.doc.GetReportPath();
    f.doc.OnRenameTechnology(japanese + "B");
    ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
    const std::string second = f.doc.GetReportPath();
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(first).rfind("report of " + fs::path(first).stem().string(), 0), 0u);
    EXPECT_EQ(ReadBytes(second).rfind("report of " + fs::path(second).stem().string(), 0), 0u);
    f.doc.OnRenameTechnology(japanese + "A");
    EXPECT_EQ(first, f.doc.GetReportPath());
    EXPECT_EQ(2u, f.doc.GetReportDocs().size());
    f.boxes.Clear();
    f.doc.OnCloseDocument();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(f.boxes.Shown().empty()) << ::testing::PrintToString(f.boxes.Texts());
}

TEST(ReportFilesTest, ReportsThatFailMakeNoEntry)
{
    ReportFixture f;
    // Not filled: not saved, no entry, the window closed all the same.
    f.report.fillResult = 0;
    f.report.calls.clear();
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    EXPECT_EQ("close", f.report.calls.back());
    EXPECT_TRUE(f.doc.GetReportDocs().empty());
    EXPECT_FALSE(fs::exists(f.folder.Reports() / "SAE 1008.doc"));
    // Filled but not saved: no entry, and Report says that the run's report could not be saved
    // rather than that no run made one.
    f.report.fillResult = 1;
    f.report.saveSucceeds = false;
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    EXPECT_TRUE(f.doc.GetReportDocs().empty());
    const std::string report = (f.folder.Reports() / "SAE 1008.doc").string();
    f.boxes.Clear();
    f.doc.OnReport();
    EXPECT_EQ(f.boxes.Texts(), std::vector<std::string>{PathMessage(63021, report)});
    // Once a run's report is saved, Report opens it.
    f.report.saveSucceeds = true;
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    f.boxes.Clear();
    f.report.calls.clear();
    f.doc.OnReport();
    EXPECT_TRUE(f.boxes.Shown().empty()) << ::testing::PrintToString(f.boxes.Texts());
    EXPECT_EQ(f.report.calls, std::vector<std::string>{"open SAE 1008.tmp"});
    // A run whose report cannot be saved over that one: Report says so, with the reason the run was
    // given, and that the file there is an earlier run's, which it does not open as this run's.
    const std::string earlier = ReadBytes(report);
    f.report.saveSucceeds = false;
    f.report.saveFailure = "No space left on device";
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    plat::SetFileError("a later failure of another file");
    f.boxes.Clear();
    f.report.calls.clear();
    f.doc.OnReport();
    EXPECT_EQ(f.boxes.Texts(),
              std::vector<std::string>{PathMessage(63080, report) + "\nNo space left on device"});
    EXPECT_TRUE(f.report.calls.empty()) << ::testing::PrintToString(f.report.calls);
    EXPECT_EQ(ReadBytes(report), earlier);
}

TEST(ReportFilesTest, MissingTemplateIsSaidAndTheProcessGoesOnWithoutReport)
{
    ReportFixture f(false);
    // The open said 313 and went on.
    ASSERT_EQ(1u, f.boxes.Shown().size());
    EXPECT_EQ(plat::LoadString(313), f.boxes.Texts()[0]);
    EXPECT_TRUE(f.doc.IsValid());

    f.boxes.Clear();
    f.report.calls.clear();
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties)) << f.doc.GetCalculationErrorText();
    // Said once at the start of the run; the run and its windows go on, no report is built.
    ASSERT_EQ(1u, f.boxes.Shown().size());
    EXPECT_EQ(plat::LoadString(313), f.boxes.Texts()[0]);
    EXPECT_TRUE(f.report.calls.empty()) << ::testing::PrintToString(f.report.calls);
    EXPECT_FALSE(f.windows.opened.empty());
    EXPECT_TRUE(f.doc.GetReportDocs().empty());

    // Without a report in the program no template is looked for at all.
    SetProcessReport(nullptr);
    f.boxes.Clear();
    ASSERT_TRUE(RunUnchecked(f.doc, kModeTemperaturesOnly));
    EXPECT_TRUE(f.boxes.Shown().empty());
    EXPECT_FALSE(CZorDoc::HasReport());
    SetProcessReport(&f.report);
}

// A template that is there but cannot be read is told with the cause, at the open and at a run, not
// as missing: a file the user may not read, a folder at its name, a folder of it that cannot be read.
// The tests run as root, who reads everything: the open and the run are the colleague's ("nobody").
TEST(ReportFilesTest, ATemplateThatCannotBeReadIsToldWithTheCause)
{
    if (::geteuid() == 0 && ::getpwuid(65534) == nullptr)
        GTEST_SKIP() << "no account 65534 here";
    enum class Template { Unreadable, AFolder, InAFolderNotSearched };
    struct Case {
        const char* name;
        Template kind;
        unsigned id;
        std::string reason;
    };
    const Case cases[] = {
        {"mode 000", Template::Unreadable, 63181, std::strerror(EACCES)},
        {"a folder at its name", Template::AFolder, 63181, std::strerror(EISDIR)},
        {"its folder cannot be searched", Template::InAFolderNotSearched, 63182, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f;
        const fs::path database = f.folder.root / "Database";
        const fs::path file = database / "ReportTemplateUK.rtf";
        fs::permissions(f.folder.root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        switch (c.kind) {
        case Template::Unreadable:
            fs::permissions(file, fs::perms::none);
            break;
        case Template::AFolder:
            fs::remove(file);
            fs::create_directory(file);
            break;
        case Template::InAFolderNotSearched:
            fs::permissions(database, fs::perms::owner_all);
            break;
        }
        const std::string told = c.reason.empty() ? plat::LoadStringFilled(c.id, {file.string()})
                                                  : plat::LoadStringFilled(c.id, {file.string(), c.reason});
        testsupport::Unprivileged colleague;
        ASSERT_TRUE(colleague.Bound());
        f.boxes.Clear();
        CZorDoc doc;
        ASSERT_TRUE(OpenProcess(doc, f.path));
        f.report.calls.clear();
        ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
        EXPECT_EQ((std::vector<std::string>{told, told}), f.boxes.Texts());
        EXPECT_TRUE(f.report.calls.empty()) << ::testing::PrintToString(f.report.calls);
    }
}
