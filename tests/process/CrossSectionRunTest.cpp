// The cross-section run of a process: it ends with its own windows (the node results from the
// surface to the core), "Display cross-section properties" shows them again without calculating,
// and the commands that have nothing to do say why in the status bar instead of doing nothing.

#include "ProcessTestSupport.h"

#include "platform/core/Strings.h"
#include "process/ProcessCommands.h"

using namespace proctest;

namespace {

constexpr unsigned kCrossSectionIds[] = {graphid::kCrossSectionShares, graphid::kCrossSectionProperties,
                                         graphid::kCrossSectionTable};

// The routed state of a command of the document.
plat::CmdUI StateOf(CZorDoc& doc, unsigned id)
{
    plat::CmdUI ui(id);
    plat::RouteUpdateUI(doc, ui);
    return ui;
}

struct CrossSectionRunTest : ::testing::Test {
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    HolderScope holders;
    RecordingWindows windows;
    TestReport report;
    CZorDoc doc;
    RecordingProgress* progress = nullptr;

    void SetUp() override
    {
        report.windows = &windows;
        ASSERT_TRUE(OpenProcess(doc, SaveProcess(*MakeBarProcess(4), folder.Projects(), "Section")));
        // As the process window does; its handlers come after the document's own.
        InstallProcessCommands(doc);
        progress = &RecordProgress(doc);
    }
    void TearDown() override { CZorDoc::SetCalculationMode(kModeProperties); }

    void Compute()
    {
        holders.created.clear();
        windows.opened.clear();
        windows.calls.clear();
        ASSERT_TRUE(plat::RouteCommand(doc, processcmd::kComputeCrossSection));
        ASSERT_EQ(calc::kOk, doc.GetErrorCode()) << doc.GetCalculationErrorText();
    }
};

} // namespace

TEST_F(CrossSectionRunTest, RunEndsWithItsWindowsAndDisplayShowsThemAgainWithoutCalculating)
{
    // Nothing to display yet: the command says so.
    plat::CmdUI display = StateOf(doc, processcmd::kDisplayCrossSection);
    EXPECT_FALSE(display.IsEnabled());
    ASSERT_TRUE(display.StatusText());
    EXPECT_EQ(plat::LoadString(62541), *display.StatusText());

    Compute();
    EXPECT_EQ(1, progress->runs);
    // The run's windows, no message in their place: the shares and properties over the depth in
    // one window, then their table.
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ((std::vector<unsigned>{653, 62542}), windows.opened);
    EXPECT_EQ("cascade", windows.calls.back());
    for (unsigned id : kCrossSectionIds) {
        EXPECT_NE(holders.created.end(), std::find(holders.created.begin(), holders.created.end(), id)) << id;
        EXPECT_TRUE(doc.GetGraphViewFactoryHolder()->Contains(id)) << id;
    }
    EXPECT_TRUE(doc.IsDistributionFinished());
    display = StateOf(doc, processcmd::kDisplayCrossSection);
    EXPECT_TRUE(display.IsEnabled());
    EXPECT_FALSE(display.StatusText());

    // A properties run in between leaves the cross-section's results as they are.
    const NodeResults section = doc.GetNodeResults(kModeDistribution);
    ASSERT_TRUE(RunMode(doc, kModeProperties)) << doc.GetCalculationErrorText();
    EXPECT_EQ(2, progress->runs);
    EXPECT_FALSE(doc.GetGraphViewFactoryHolder()->Contains(graphid::kCrossSectionTable));

    // Display: the windows again, built from the results there are, and no run.
    holders.created.clear();
    windows.opened.clear();
    ASSERT_TRUE(plat::RouteCommand(doc, processcmd::kDisplayCrossSection));
    EXPECT_EQ(2, progress->runs);
    EXPECT_EQ(kModeDistribution, CZorDoc::GetCalculationMode());
    EXPECT_EQ(std::vector<unsigned>(std::begin(kCrossSectionIds), std::end(kCrossSectionIds)),
              holders.created);
    EXPECT_EQ((std::vector<unsigned>{653, 62542}), windows.opened);
    EXPECT_EQ(section, doc.GetNodeResults(kModeDistribution));
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST_F(CrossSectionRunTest, ResultsThatNoLongerBelongToTheProcessAreNotDisplayed)
{
    struct Case {
        const char* what;
        std::function<void(CZorDoc&)> change;
    };
    const Case cases[] = {
        {"its heat-transfer set deleted",
         [&](CZorDoc& process) {
             boxes.Answer(IDYES);
             process.OnDuplicateHeatTransfer();
             process.OnDeleteHeatTransfer();
         }},
        {"saved", [](CZorDoc& process) { ASSERT_TRUE(process.OnSaveDocument(process.GetPathName())); }},
        {"a cross-section run cancelled",
         [](CZorDoc& process) {
             SetCorrectionSheet([](CZorDoc&, KAVRIN_STRUCT&) { return IDCANCEL; });
             EXPECT_FALSE(RunMode(process, kModeDistribution));
             SetCorrectionSheet(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZorDoc process;
        ASSERT_TRUE(OpenProcess(process, doc.GetPathName()));
        InstallProcessCommands(process);
        RecordingProgress& runs = RecordProgress(process);
        ASSERT_TRUE(RunMode(process, kModeDistribution)) << process.GetCalculationErrorText();
        ASSERT_TRUE(process.CanDisplayCrossSection());
        c.change(process);
        EXPECT_FALSE(process.CanDisplayCrossSection());
        EXPECT_FALSE(StateOf(process, processcmd::kDisplayCrossSection).IsEnabled());
        windows.opened.clear();
        const int before = runs.runs;
        EXPECT_TRUE(plat::RouteCommand(process, processcmd::kDisplayCrossSection));
        EXPECT_TRUE(windows.opened.empty());
        EXPECT_EQ(before, runs.runs);
        boxes.Answer(IDNO);
        process.OnCloseDocument();
    }
}

TEST_F(CrossSectionRunTest, ReportAfterACrossSectionRunIsDisabledWithItsReason)
{
    report.calls.clear();
    Compute();
    // The run fills no report, and Report neither opens one nor stays silently enabled.
    EXPECT_TRUE(report.calls.empty()) << ::testing::PrintToString(report.calls);
    const plat::CmdUI state = StateOf(doc, processcmd::kReport);
    EXPECT_FALSE(state.IsEnabled());
    ASSERT_TRUE(state.StatusText());
    EXPECT_EQ(plat::LoadString(62540), *state.StatusText());
    doc.OnReport();
    EXPECT_TRUE(report.calls.empty()) << ::testing::PrintToString(report.calls);

    // A properties run has its report again, and the command its prompt.
    ASSERT_TRUE(RunMode(doc, kModeProperties)) << doc.GetCalculationErrorText();
    const plat::CmdUI after = StateOf(doc, processcmd::kReport);
    EXPECT_TRUE(after.IsEnabled());
    EXPECT_FALSE(after.StatusText());
    report.calls.clear();
    doc.OnReport();
    EXPECT_EQ((std::vector<std::string>{"open " + doc.GetReportName() + ".tmp"}), report.calls);
}
