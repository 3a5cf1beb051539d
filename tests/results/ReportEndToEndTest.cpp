// The report end to end: the shipped wire-rod process calculated in the program with the shipped
// template, the report written to the reports folder, opened as its working copy, printed to PDF,
// and (where LibreOffice is installed) converted by another program to check that the file is
// ordinary RTF. On A4 the printed report keeps its half-inch margins, its tables and pictures whole.

#include "tests/results/ResultsAppTestSupport.h"
#include "tests/results/PrintedPages.h"
#include "tests/common/FileFaults.h"

#include "results/GraphViewFactoryHolder.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "app/ZorApp.h"
#include "dialogs/NameDialogs.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Rtf.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "platform/ui/MessageBoxPresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace apptest;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return plat::Printf("%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// With the shipped report template.
struct ReportEndToEnd : ShippedProcessFixture {
    ReportEndToEnd() { stubReportTemplate = false; }

    void SetUp() override
    {
        ShippedProcessFixture::SetUp();
        if (HasFatalFailure())
            return;
        doc->GetLayout()->SetCurrentTechnology(0);
        ProcessEvents();
    }
    void TearDown() override
    {
        ShippedProcessFixture::TearDown();
        CZorDoc::SetCalculationMode(kModeProperties);
    }

    CReportDoc* OpenReport() const { return dynamic_cast<CReportDoc*>(frame()->FindDocument("CReportDoc")); }

    // Runs the mode and reads the report it wrote.
    std::string RunAndRead(int mode, QTextDocument& report)
    {
        CZorDoc::SetCalculationMode(mode);
        if (mode == kModeTemperaturesOnly)
            doc->OnComputeTemperaturesOnly();
        else
            doc->OnComputeProperties();
        EXPECT_EQ(0, doc->GetErrorCode()) << doc->GetCalculationErrorText();
        ProcessEvents();
        const std::string path = doc->GetReportPath();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        std::string error;
        EXPECT_TRUE(plat::rtf::ReadRtf(ReadAll(path), report, &error)) << error;
        return report.toPlainText().toStdString();
    }
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ReportEndToEnd, RunsWriteTheirReportsWhichOpenAndPrint)
{
    const std::string technology = doc->GetCurrentTechnologyName();
    const std::string grade = doc->GetLayout()->GetLayoutTechnology()->GetSteelRecord().Name;

    // The graphs go into the report directly: the clipboard keeps what it held.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
    QTextDocument properties;
    std::string text = RunAndRead(kModeProperties, properties);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));
    EXPECT_EQ(doc->GetReportPath(), data + "/Reports/" + technology + ".doc");
    EXPECT_FALSE(Has(text, "ID_")) << text;
    for (const std::string& part : {Today(), technology, grade, std::string("WIRE"), std::string("Pass 1/1: "),
                                    std::string("Final structure"), std::string("Ac1")})
        EXPECT_TRUE(Has(text, part)) << part;
    const int passes = doc->GetStock()->GetMeasuringDevice()->GetPassRecordCount();
    ASSERT_GT(passes, 0);
    EXPECT_TRUE(Has(text, plat::Printf("Pass %d/%d: ", passes, passes)));
    // The two temperature graphs, 185 x 96 mm.
    EXPECT_EQ(plat::rtf::CountPictures(properties), 2);
    // The file holds what the window shows: its tables ruled, and the graphs within the margins of
    // the page it states (A4, half an inch).
    const std::string file = ReadAll(doc->GetReportPath());
    EXPECT_TRUE(Has(file, "\\paperw11906\\paperh16838\\margl720\\margr720\\margt720\\margb720"));
    EXPECT_TRUE(Has(file, "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
                          "\\clbrdrr\\brdrs\\brdrw15\\cellx"));
    int goals = 0;
    for (std::size_t at = file.find("\\picwgoal"); at != std::string::npos;
         at = file.find("\\picwgoal", at + 1)) {
        ++goals;
        EXPECT_LE(std::stoi(file.substr(at + 9)), 11906 - 2 * 720);
    }
    EXPECT_EQ(goals, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});

    // Report (32774) opens the working copy with its caption.
    EXPECT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    CReportDoc* report = OpenReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetPathName(), data + "/Reports/" + technology + ".tmp");
    EXPECT_EQ(report->GetOwner(), doc);
    EXPECT_EQ(report->GetText().toPlainText().toStdString(), text);
    EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Process: " + report->GetTitle() + " - Report");

    // It prints to PDF.
    plat::CommonDialogRecorder dialogs;
    const std::string pdf = Path("report.pdf");
    dialogs.AnswerPrintToFile(pdf);
    EXPECT_TRUE(plat::RouteCommand(*report->GetReportView(), 57607));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-");

    // Temperatures only: no simulation results, and no curve of the metallurgy.
    QTextDocument temperatures;
    text = RunAndRead(kModeTemperaturesOnly, temperatures);
    EXPECT_FALSE(Has(text, "ID_")) << text;
    EXPECT_FALSE(Has(text, "Final structure"));
    EXPECT_FALSE(Has(text, "Pass 1/1"));
    EXPECT_FALSE(Has(text, "computed for the curve"));
    EXPECT_TRUE(Has(text, grade));
    EXPECT_EQ(plat::rtf::CountPictures(temperatures), 2);
}

// A grade renamed to 90 Japanese characters (270 bytes, more than a file name takes): its run saves
// the report whole under a name the reports folder takes, the status bar keeps no message cut short,
// and Report opens that report.
TEST_F(ReportEndToEnd, AGradeNamedLongerThanAFileNameKeepsItsReport)
{
    std::string name;
    for (int i = 0; i < 90; ++i)
        name += "\u92FC";
    {
        testsupport::ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            dialog.SetDlgItemText(CDlgRename::IDC_NAME, name);
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_TRUE(plat::RouteCommand(*doc, 32809));
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(doc->GetCurrentTechnologyName(), name);

    QTextDocument properties;
    const std::string text = RunAndRead(kModeProperties, properties);
    EXPECT_TRUE(Has(text, name));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
    EXPECT_EQ(frame()->GetShownPaneText(0), frame()->GetMessageText());
    const std::filesystem::path report = doc->GetReportPath();
    EXPECT_LE(report.filename().string().size(), 255u);

    EXPECT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
    CReportDoc* opened = OpenReport();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::filesystem::path(opened->GetPathName()),
              report.parent_path() / (report.stem().string() + ".tmp"));
    EXPECT_EQ(opened->GetText().toPlainText().toStdString(), text);
}

// The report of a run printed on A4 through the view's print command: every page starts at the
// half-inch margin, and no word, table or picture passes the right one; the chemistry table keeps
// its last column and both graphs are printed whole, as wide as the printable width.
TEST_F(ReportEndToEnd, ThePrintedReportKeepsItsMarginsOnA4)
{
    using namespace printtest;
    if (!HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    QTextDocument properties;
    RunAndRead(kModeProperties, properties);
    ASSERT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    CReportDoc* report = OpenReport();
    ASSERT_NE(report, nullptr);
    plat::CommonDialogRecorder dialogs;
    const QString pdf = QString::fromStdString(Path("a4.pdf"));
    dialogs.AnswerPrintToFile(pdf.toStdString());
    ASSERT_TRUE(plat::RouteCommand(*report->GetReportView(), 57607));

    constexpr int dpi = 100;
    const std::vector<QImage> pages = RenderPages(pdf, dpi);
    ASSERT_GE(pages.size(), 2u);
    double left = kPageWidthMm;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_NEAR(pages[i].width() * 25.4 / dpi, kPageWidthMm, 0.5);
        const auto [first, last] = InkColumnsMm(pages[i], dpi);
        if (first < 0)
            continue;
        EXPECT_GE(first, kMarginMm - 0.3);
        EXPECT_LE(last, kRightMarginMm + 0.3);
        left = std::min(left, first);
    }
    EXPECT_NEAR(left, kMarginMm, 0.5);

    const std::vector<Word> words = Words(pdf);
    ASSERT_FALSE(words.empty());
    bool tungsten = false;
    for (const Word& word : words) {
        EXPECT_GE(word.left, kMarginMm - 0.3) << word.text << " on page " << word.page;
        EXPECT_LE(word.right, kRightMarginMm + 0.3) << word.text << " on page " << word.page;
        tungsten = tungsten || word.text == "W";
    }
    EXPECT_TRUE(tungsten) << "the chemistry table's last column";
}

// A report the user changed is asked about when its window closes; Cancel keeps it, and a run then
// leaves the report file as it was.
TEST_F(ReportEndToEnd, ChangedReportAsksAndCancelKeepsIt)
{
    QTextDocument first;
    RunAndRead(kModeProperties, first);
    ASSERT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    CReportDoc* report = OpenReport();
    ASSERT_NE(report, nullptr);
    QTextCursor(&report->GetText()).insertText("My note ");
    const std::string before = ReadAll(doc->GetReportPath());

    boxes.Clear();
    for (int i = 0; i < 3; ++i)
        boxes.Answer(IDCANCEL);
    doc->OnComputeProperties();
    ProcessEvents();
    EXPECT_FALSE(boxes.Texts().empty());
    ASSERT_EQ(OpenReport(), report);
    EXPECT_EQ(ReadAll(doc->GetReportPath()), before);

    // Yes writes the working copy.
    boxes.Clear();
    boxes.Answer(IDYES);
    report->GetReportView()->GetParentFrame()->SendClose();
    ProcessEvents();
    EXPECT_EQ(OpenReport(), nullptr);
    EXPECT_TRUE(Has(ReadAll(doc->GetReportTempPath()), "My note "));
}

// A line of letters and digits without a space, as a pasted block of data.
std::string LineWithoutASpace(std::size_t characters)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string line;
    line.reserve(characters);
    for (std::size_t i = 0; i < characters; ++i)
        line += kDigits[(i * 7 + i / 62) % 62];
    return line;
}

// The sanitizers' instrumentation makes the program's work several times as slow: a minute of it
// takes as many minutes there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kInstrumented = 8;
#else
constexpr int kInstrumented = 1;
#endif

// Runs `act` in a child of the test and waits for it a minute at most: an act that never ends fails
// the test instead of holding it up. Whether it ended by itself within the minute.
bool EndsWithinAMinute(const std::function<void()>& act)
{
    // A print turns the event loop, and the windows repaint: Qt hands a large fill to the threads of
    // its global pool and waits for them. A child has none of the test's threads, so the pool's go
    // first, and the child starts its own.
    QThreadPool::globalInstance()->waitForDone();
    const testsupport::StartedChild child = testsupport::StartChild([&] {
        act();
        return std::string();
    });
    if (child.pid < 0)
        return false;
    int status = 0;
    bool ended = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60 * kInstrumented);
    while (!ended && std::chrono::steady_clock::now() < limit) {
        ended = ::waitpid(child.pid, &status, WNOHANG) == child.pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
    }
    ::close(child.told);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The second cell of the last row of the report's first table of two columns or more.
QTextTableCell TableCell(QTextDocument& report)
{
    for (QTextFrame* frame : report.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->columns() > 1)
            return table->cellAt(table->rows() - 1, 1);
    }
    return {};
}

constexpr std::size_t kLongLine = 200000;

// Where the report holds a line of 200 000 characters without a space.
struct LongLineCase {
    const char* name;
    bool descriptions; // the steel's and the layout's descriptions hold one each
    bool cell;         // the user pasted one into a table cell of the report window
};

void PrintTo(const LongLineCase& row, std::ostream* out)
{
    *out << row.name;
}

struct LongLineReport : ReportEndToEnd, ::testing::WithParamInterface<LongLineCase> {};

// The report of such a run, as written and read back into its window, prints and previews to PDF
// within a minute, the whole line on its pages. A line in a table cell runs over hundreds of pages
// of a narrow column; each page of the PDF holds what that page shows, so the PDF of the whole line
// is no more than twice as long as the PDF with the line's first half.
TEST_P(LongLineReport, PrintsAndPreviewsWithinAMinute)
{
    const LongLineCase& row = GetParam();
    const std::string line = LineWithoutASpace(kLongLine);
    if (row.descriptions) {
        doc->GetLayout()->SetDescription(line);
        doc->GetLayout()->GetLayoutTechnology()->GetSteelRecord().Description = line;
    }
    QTextDocument written;
    RunAndRead(kModeProperties, written);
    ASSERT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    CReportDoc* report = OpenReport();
    ASSERT_NE(report, nullptr);
    CReportView& view = *report->GetReportView();
    // A report window of the width it opens with on a smaller screen: the narrower the text, the
    // more lines the line makes.
    view.GetWidget()->resize(640, 480);
    ProcessEvents();
    // The dialog's answer is taken in the child: each print has a recorder of its own.
    const auto printed = [&](unsigned command, const std::string& pdf) {
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(pdf);
        const bool ended = EndsWithinAMinute([&] { plat::RouteCommand(view, command); });
        return ended && ReadAll(pdf).substr(0, 5) == "%PDF-";
    };

    std::uintmax_t half = 0;
    if (row.cell) {
        QTextTableCell cell = TableCell(report->GetText());
        ASSERT_TRUE(cell.isValid());
        cell.lastCursorPosition().insertText(QString::fromStdString(line.substr(0, kLongLine / 2)));
        ASSERT_TRUE(printed(57607, Path("half.pdf"))) << "the print has not ended within a minute";
        half = std::filesystem::file_size(Path("half.pdf"));
        cell.lastCursorPosition().insertText(QString::fromStdString(line.substr(kLongLine / 2)));
    }
    for (const unsigned command : {57607u, 57609u}) {
        SCOPED_TRACE(command);
        const std::string pdf = Path(std::to_string(command) + ".pdf");
        ASSERT_TRUE(printed(command, pdf)) << "the print has not ended within a minute";
        if (row.cell) {
            EXPECT_LT(std::filesystem::file_size(pdf), 2 * half);
        }
        if (!printtest::HavePoppler())
            continue;
        const std::vector<printtest::Word> words = printtest::Words(QString::fromStdString(pdf));
        ASSERT_FALSE(words.empty());
        EXPECT_GE(words.back().page, 2);
        // The line's last characters end its last printed line.
        bool end = false;
        for (const printtest::Word& word : words)
            end = end || (word.text.size() >= 3 && line.ends_with(word.text));
        EXPECT_TRUE(end);
    }
}

INSTANTIATE_TEST_SUITE_P(LinesWithoutASpace, LongLineReport,
                         ::testing::Values(LongLineCase{"Descriptions", true, false},
                                           LongLineCase{"TableCell", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run whose layout's description holds some 180 000 lines, each a paragraph of the report, over
// 2 700 pages (how many depends on the fonts at hand): more than a layout at the printer's 1 200 dpi
// can count. The report prints to PDF within a minute, every page of it: every line of the
// description once and in its order, the results after it, and no page without text but those of
// the two graphs.
TEST_F(ReportEndToEnd, AReportOfSome180000LinesPrintsEveryPage)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    constexpr int kLines = 180000;
    std::string description;
    for (int line = 1; line <= kLines; ++line)
        description += plat::Printf("Log %06d: stand 12 at 1045 C, speed 12.5 m/s\n", line);
    doc->GetLayout()->SetDescription(description);
    QTextDocument written;
    RunAndRead(kModeProperties, written);
    ASSERT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    CReportDoc* report = OpenReport();
    ASSERT_NE(report, nullptr);
    const std::string pdf = Path("long.pdf");
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf);
    ASSERT_TRUE(EndsWithinAMinute([&] { plat::RouteCommand(*report->GetReportView(), 57607); }))
        << "the print has not ended within a minute";
    const std::string bytes = ReadAll(pdf);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    // Qt's PDF names each page once as an object of that type.
    std::size_t pages = 0;
    for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
         at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    // A layout's lengths are fixed-point numbers of 64ths of a pixel in an int.
    const double pageInches = 297.0 / 25.4 - 2.0 * kReportMarginTwips / 1440.0;
    EXPECT_GT(static_cast<double>(pages), INT_MAX / 64.0 / (pageInches * 1200));

    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(120000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // Each page ends with a form feed.
    const QStringList pageTexts = shown.split(QChar('\f'));
    ASSERT_EQ(static_cast<std::size_t>(pageTexts.size()), pages + 1);
    int withoutText = 0;
    for (qsizetype page = 0; page + 1 < pageTexts.size(); ++page)
        withoutText += pageTexts[page].trimmed().isEmpty();
    EXPECT_LE(withoutText, 2);
    int lines = 0;
    qsizetype end = 0;
    static const QRegularExpression logLine(QStringLiteral("Log (\\d{6}):"));
    for (auto it = logLine.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch line = it.next();
        if (line.captured(1).toInt() != lines + 1)
            break;
        ++lines;
        end = line.capturedEnd();
    }
    EXPECT_EQ(lines, kLines);
    EXPECT_TRUE(shown.indexOf(QStringLiteral("Final structure"), end) > 0);
}

// A run whose layout's description holds 150 000 lines, with an earlier session's report at its
// report's name: the question whether to save over it is asked while the report it filled is held
// unseen, and the box, left open two seconds as a user reads it, takes its answer then. The text no
// window shows is not laid out meanwhile, in the box's event loop, for minutes.
TEST_F(ReportEndToEnd, AQuestionAskedOverALongUnseenReportIsAnswered)
{
    std::string description;
    for (int line = 1; line <= 150000; ++line)
        description += plat::Printf("Log %06d: stand 12 at 1045 C, speed 12.5 m/s\n", line);
    doc->GetLayout()->SetDescription(description);
    WriteFile(doc->GetReportPath(), "{\\rtf1 an earlier session's report}");
    // The run and its question in a child: a box that never takes its answer fails the test.
    EXPECT_TRUE(EndsWithinAMinute([&] {
        bool unseen = false;
        boxes.AnswerWith([&] {
            const CReportDoc* report = OpenReport();
            unseen = report && report->IsHidden();
            // The box's default button (No) is pressed after two seconds.
            QTimer press;
            press.setSingleShot(true);
            press.setInterval(2000);
            QObject::connect(&press, &QTimer::timeout, [] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* box = qobject_cast<QMessageBox*>(widget);
                        box && box->isVisible() && box->defaultButton())
                        box->defaultButton()->click();
                }
            });
            press.start();
            return plat::ShowMessageBoxWidget(std::string(), "Save over it?",
                                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        });
        doc->OnComputeProperties();
        if (!unseen || boxes.Shown().size() != 1 || boxes.Shown()[0].answer != IDNO)
            ::_exit(1);
    })) << "the question has not taken its answer within a minute";
}

// The report a run writes is one that opens again. An earlier report at the name larger than a
// report may be is refused by Report with that cause, naming no template, and the working copy made
// for it goes; a run whose layout's description holds more lines than a report that opens again may
// hold writes no report, says why, and Report says it again.
TEST_F(ReportEndToEnd, AReportOverTheReadersBoundIsToldAndLeavesNothingBehind)
{
    QTextDocument written;
    RunAndRead(kModeProperties, written);
    const std::string report = doc->GetReportPath();
    const std::string copy = doc->GetReportTempPath();
    std::filesystem::resize_file(report, (64u << 20) + 1);
    boxes.Clear();
    EXPECT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    EXPECT_EQ(OpenReport(), nullptr);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + copy +
                                                      " could not be opened as a report: it is larger than "
                                                      "the 64 MiB a report may take."});
    EXPECT_FALSE(std::filesystem::exists(copy));
    std::filesystem::remove(report);

    std::string description;
    for (int line = 1; line <= 200001; ++line)
        description += plat::Printf("\u05E9\u05D5\u05E8\u05D4 %d\n", line);
    doc->GetLayout()->SetDescription(description);
    boxes.Clear();
    doc->OnComputeProperties();
    ProcessEvents();
    EXPECT_FALSE(std::filesystem::exists(report));
    const std::string why =
        "The report would be too long to be opened again (too many paragraphs), so nothing "
        "was written. Shorten its longest texts, such as the descriptions.";
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].ends_with("\n" + why)) << boxes.Texts()[0];
    boxes.Clear();
    EXPECT_TRUE(plat::RouteCommand(*doc, 32774));
    ProcessEvents();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].ends_with("\n" + why)) << boxes.Texts()[0];
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(ReportEndToEnd, LibreOfficeReadsTheReport)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice check skipped: soffice not found (scripts/setup installs libreoffice-writer-nogui)";
    QTextDocument properties;
    RunAndRead(kModeProperties, properties);
    const std::string technology = doc->GetCurrentTechnologyName();
    const std::string grade = doc->GetLayout()->GetLayoutTechnology()->GetSteelRecord().Name;
    const QString out = QString::fromStdString(Path("lo"));
    QDir().mkpath(out);
    // LibreOffice takes the format from the content: the ".doc" report is read as the RTF it is.
    const QString report = QString::fromStdString(doc->GetReportPath());
    QProcess convert;
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + out + QStringLiteral("/profile"),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), out, report});
    ASSERT_TRUE(convert.waitForFinished(180000));
    const QString pdf = out + QStringLiteral("/") + QString::fromStdString(technology) + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << convert.readAllStandardError().toStdString();
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string shown = text.readAllStandardOutput().toStdString();
    const int passes = doc->GetStock()->GetMeasuringDevice()->GetPassRecordCount();
    for (const std::string& part : {Today(), grade, std::string("Ferrite"), std::string("Pass 1/1:"),
                                    plat::Printf("Pass %d/%d:", passes, passes)})
        EXPECT_TRUE(Has(shown, part)) << part << "\n" << shown;
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (!pdfimages.isEmpty()) {
        QProcess images;
        images.start(pdfimages, {QStringLiteral("-list"), pdf});
        ASSERT_TRUE(images.waitForFinished(60000));
        // Two header lines, then one line per picture.
        const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size() - 2, 2);
    }
}

} // namespace
