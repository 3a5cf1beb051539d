// The report files of a process, through a test report: written and entered after a run, opened as
// a working copy by the Report command, deleted on close by the rules; names kept inside the
// reports folder; a missing template said once and never stopping the process.

#include "ProcessTestSupport.h"

#include "platform/core/Strings.h"
#include "platform/ui/ResourceText.h"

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

TEST(ReportFilesTest, ReportNamesStayInTheReportsFolder)
{
    struct Case {
        const char* technology;
        const char* file;
    };
    const Case cases[] = {{"../../escaped", ".._.._escaped"},
                          {"..", "__"},
                          {"a\\b:c*?", "a_b_c__"},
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
    // Filled but not saved: no entry.
    f.report.fillResult = 1;
    f.report.saveSucceeds = false;
    ASSERT_TRUE(RunUnchecked(f.doc, kModeProperties));
    EXPECT_TRUE(f.doc.GetReportDocs().empty());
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
