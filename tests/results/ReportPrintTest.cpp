// The report printed on A4 through the view's print and print preview commands: the text starts at
// the half-inch margin, a table fitting the printable width stays inside it, and a picture wider
// than the printable width is shrunk to it whole rather than cut at the margin; a long report shows
// its progress and can be cancelled at every stage. ctest runs it on a 96 and a 72 dpi screen, whose
// document units differ.

#include "tests/results/PrintedPages.h"

#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Rtf.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/ResourceText.h"

#include <QGuiApplication>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <QTextTableFormat>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace printtest;

namespace {

constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
constexpr int kDpi = 150;

// A picture 250 mm wide whose right tenth is red.
constexpr int kWideHimetric = 25000;
constexpr double kRedShare = 0.1;

bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 80 && qGreen(pixel) < 80;
}

bool IsGreen(QRgb pixel)
{
    return qGreen(pixel) > 100 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

// The screen's logical resolution in document units per millimetre: a document's lengths are in
// its own units, pixels of that resolution.
double UnitsPerMm()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 25.4;
}

// A picture of the size given in millimetres at the cursor, its right tenth in `tail`.
void InsertPicture(QTextCursor& cursor, const QString& name, double widthMm, double heightMm, QColor body,
                   QColor tail)
{
    QImage picture(500, 100, QImage::Format_RGB32);
    picture.fill(body);
    QPainter(&picture).fillRect(QRectF(500 * (1 - kRedShare), 0, 500 * kRedShare, 100), tail);
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(widthMm * UnitsPerMm());
    format.setHeight(heightMm * UnitsPerMm());
    cursor.insertImage(format);
}

struct ReportPrint : ::testing::Test {
    void SetUp() override
    {
        report.SetAutoDelete(false);
        QTextDocument& text = report.GetText();
        QTextCursor cursor(&text);
        cursor.insertText("Left edge of the report");
        cursor.insertBlock();
        // Eight columns of 22.5 mm: 180 mm, within the 184.6 mm printable.
        QTextTableFormat format;
        QList<QTextLength> widths;
        for (int i = 0; i < 8; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, 22.5 * UnitsPerMm()));
        format.setColumnWidthConstraints(widths);
        QTextTable* table = cursor.insertTable(1, 8, format);
        for (int i = 0; i < 8; ++i)
            table->cellAt(0, i).firstCursorPosition().insertText(i == 7 ? "W" : "Mn");
        QImage picture(1000, 160, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter(&picture).fillRect(QRectF(1000 * (1 - kRedShare), 0, 1000 * kRedShare, 160), Qt::red);
        plat::rtf::AppendPicture(text, picture, kWideHimetric, 4000);
        view = new CReportView;
        EXPECT_TRUE(view->Create(&parent));
        report.AddView(view);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        report.RemoveView(view);
        delete view->GetWidget();
    }

    QTemporaryDir folder;
    CReportDoc report;
    QWidget parent;
    CReportView* view = nullptr;
};

TEST_F(ReportPrint, PrintAndPreviewKeepHalfInchMarginsAndFitAWidePicture)
{
    if (!HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const std::string before = report.GetText().toHtml().toStdString();
    for (const unsigned command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command);
        const QString pdf = folder.filePath(QString::number(command) + ".pdf");
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(pdf.toStdString());
        ASSERT_TRUE(plat::RouteCommand(*view, command));
        const std::vector<QImage> pages = RenderPages(pdf, kDpi);
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages.front();
        EXPECT_NEAR(page.width() * 25.4 / kDpi, kPageWidthMm, 0.5);
        EXPECT_NEAR(page.height() * 25.4 / kDpi, kPageHeightMm, 0.5);

        // The text, the table and the picture start at the left margin and end inside the right.
        const auto [left, right] = InkColumnsMm(page, kDpi);
        EXPECT_NEAR(left, kMarginMm, 0.3);
        EXPECT_LE(right, kRightMarginMm + 0.3);
        // The picture is shrunk whole: its red tenth ends at the right margin, a tenth of the
        // printable width wide.
        const auto [redLeft, redRight] = InkColumnsMm(page, kDpi, IsRed);
        EXPECT_NEAR(redRight, kRightMarginMm, 0.3);
        EXPECT_NEAR(redRight - redLeft, kRedShare * (kRightMarginMm - kMarginMm), 0.5);

        // Every word, the table's last column's included, lies between the margins.
        const std::vector<Word> words = Words(pdf);
        ASSERT_FALSE(words.empty());
        bool lastColumn = false;
        for (const Word& word : words) {
            EXPECT_GE(word.left, kMarginMm - 0.3) << word.text;
            EXPECT_LE(word.right, kRightMarginMm + 0.3) << word.text;
            lastColumn = lastColumn || word.text == "W";
        }
        EXPECT_TRUE(lastColumn);
    }
    // Printing leaves the report as it was.
    EXPECT_EQ(report.GetText().toHtml().toStdString(), before);
}

TEST_F(ReportPrint, EveryWidePictureOfALineIsFitAndANarrowOneKeepsItsSize)
{
    if (!HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    // After the red-tailed picture, in the same paragraph: a narrow green one and a blue-tailed one
    // wider still.
    QTextCursor cursor(&report.GetText());
    cursor.movePosition(QTextCursor::End);
    InsertPicture(cursor, "test:green", 40.0, 20.0, Qt::green, Qt::green);
    InsertPicture(cursor, "test:blue", 300.0, 30.0, Qt::black, Qt::blue);
    const QString pdf = folder.filePath("pictures.pdf");
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf.toStdString());
    ASSERT_TRUE(plat::RouteCommand(*view, ID_FILE_PRINT));
    const std::vector<QImage> pages = RenderPages(pdf, kDpi);
    ASSERT_EQ(pages.size(), 1u);
    for (const auto& [name, match] :
         {std::pair<const char*, bool (*)(QRgb)>{"red", IsRed}, {"blue", IsBlue}}) {
        SCOPED_TRACE(name);
        const auto [left, right] = InkColumnsMm(pages.front(), kDpi, match);
        EXPECT_NEAR(right, kRightMarginMm, 0.3);
        EXPECT_NEAR(right - left, kRedShare * (kRightMarginMm - kMarginMm), 0.5);
    }
    const auto [greenLeft, greenRight] = InkColumnsMm(pages.front(), kDpi, IsGreen);
    EXPECT_NEAR(greenRight - greenLeft, 40.0, 0.5);
}

// A report longer than a printout can hold at any resolution its layout can take (paragraphs whose
// spacing adds up to some 60 km of paper) is neither printed nor previewed: a message says why and
// how many pages a printout can hold, and no file is written. The report has no window: the window's
// own layout, without pages, would never end laying such a text out.
TEST_F(ReportPrint, AReportLongerThanAPrintoutCanHoldIsToldNotPrinted)
{
    CReportDoc longReport;
    longReport.SetAutoDelete(false);
    const auto longView = std::make_unique<CReportView>();
    longReport.AddView(longView.get());
    QTextDocument& text = longReport.GetText();
    text.setPageSize(QSizeF(0, 0));
    QTextCursor cursor(&text);
    QTextBlockFormat spaced;
    spaced.setBottomMargin(1000000);
    for (int line = 0; line < 60; ++line) {
        cursor.insertBlock(spaced);
        cursor.insertText(QStringLiteral("Log %1").arg(line));
    }
    for (const unsigned command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command);
        const QString pdf = folder.filePath(QString::number(command) + ".pdf");
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(pdf.toStdString());
        plat::MessageBoxRecorder boxes;
        ASSERT_TRUE(plat::RouteCommand(*longView, command));
        // A4 less half-inch margins at the lowest resolution tried, 75 dpi: 802 pixels a page, of
        // the 33.5 million a layout reaches.
        EXPECT_THAT(boxes.Texts(), testing::ElementsAre(testing::MatchesRegex(
                                       "The report cannot be printed: .* can hold \\(4[0-9]{4}\\)\\. .*")));
        EXPECT_FALSE(std::filesystem::exists(pdf.toStdString()));
    }
    longReport.RemoveView(longView.get());
}

// Pages chosen to print that the report does not have print nothing and say so, where an empty page
// was printed.
TEST_F(ReportPrint, PagesChosenPastTheReportsEndAreToldNotPrinted)
{
    QPdfWriter writer(folder.filePath("pages.pdf"));
    writer.setResolution(1200);
    QPageRanges pages;
    pages.addRange(5, 9);
    writer.setPageRanges(pages);
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(view->PrintReport(writer));
    EXPECT_THAT(boxes.Texts(), testing::ElementsAre(testing::StartsWith(
                                   "The pages chosen to print are not in the report, which ends at page 1")));
}

// The report given lines enough for some 300 pages.
void MakeLong(CReportDoc& report)
{
    QTextCursor cursor(&report.GetText());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (int line = 1; line <= 16000; ++line) {
        cursor.insertBlock();
        cursor.insertText(
            QStringLiteral("Log %1: stand 12 at 1045 C, speed 12.5 m/s").arg(line, 6, 10, QChar('0')));
    }
    cursor.endEditBlock();
}

// What the progress dialog showed, each time the print reached a page.
struct Shown {
    std::string text;
    int page = 0;
    int pages = 0;
};

// Watches the progress of the prints while it lives, and presses Cancel the count-th time the
// dialog shows a text of the stage (its string starting the text).
struct ProgressWatch {
    ProgressWatch(unsigned stage, int count)
    {
        const std::string text = plat::LoadString(stage);
        prefix = text.substr(0, text.find("%1"));
        before = plat::PrintProgress::SetObserver([this, count](plat::DialogBase& dialog) {
            const auto* bar = dialog.ControlAs<QProgressBar>(plat::PrintProgress::kBarId);
            shown.push_back(
                {dialog.GetDlgItemText(plat::PrintProgress::kTextId), bar->value(), bar->maximum()});
            if (count > 0 && shown.back().text.starts_with(prefix) && ++met == count)
                dialog.DispatchCommand(IDCANCEL);
        });
    }
    ~ProgressWatch() { plat::PrintProgress::SetObserver(before); }

    std::string prefix;
    int met = 0;
    std::vector<Shown> shown;
    plat::PrintProgress::Observer before;
};

std::size_t PdfPages(const QString& pdf)
{
    std::ifstream file(pdf.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Qt's PDF names each page once as an object of that type.
    std::size_t pages = 0;
    for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
         at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    return pages;
}

bool AProgressDialogIsOpen()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
        const auto* dialog = dynamic_cast<const plat::DialogBase*>(window);
        return window->isVisible() && dialog && dialog->ControlAs<QProgressBar>(plat::PrintProgress::kBarId);
    });
}

// A report of some 300 pages printed to PDF shows how far the print is, page by page, and prints
// every page; Cancel at any stage prints nothing, says nothing, and leaves the report's window as it
// was.
TEST_F(ReportPrint, ALongReportShowsItsProgressAndCancelPrintsNothing)
{
    MakeLong(report);
    struct Case {
        const char* name;
        unsigned stage; // the string of the stage Cancel is pressed at
        int count;      // the how-manieth time the dialog shows it; 0 for never
    };
    const Case cases[] = {
        {"to the end", 63144, 0},
        {"cancelled while laid out", 63142, 3},
        {"cancelled while prepared", 63143, 40},
        {"cancelled while printed", 63144, 100},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString pdf = folder.filePath(QStringLiteral("long.pdf"));
        QFile::remove(pdf);
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(pdf.toStdString());
        plat::MessageBoxRecorder boxes;
        const ProgressWatch watch(row.stage, row.count);
        ASSERT_TRUE(plat::RouteCommand(*view, ID_FILE_PRINT));
        EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
        EXPECT_FALSE(AProgressDialogIsOpen());
        EXPECT_NE(view->GetEdit(), nullptr);
        ASSERT_FALSE(watch.shown.empty());
        const Shown& last = watch.shown.back();
        if (row.count == 0) {
            // The last page printed of the pages in all, and they are the PDF's.
            ASSERT_GT(last.pages, 200);
            EXPECT_EQ(last.page, last.pages);
            EXPECT_EQ(last.text,
                      plat::FormatString(63144, {std::to_string(last.pages), std::to_string(last.pages)}));
            EXPECT_EQ(PdfPages(pdf), static_cast<std::size_t>(last.pages));
            continue;
        }
        // The print went no further than where Cancel was pressed.
        EXPECT_EQ(watch.met, row.count);
        EXPECT_TRUE(last.text.starts_with(watch.prefix)) << last.text;
        if (row.stage != 63142) {
            EXPECT_EQ(last.page, row.count);
            EXPECT_GT(last.pages, 200);
        }
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// A preview cancelled while its pages are drawn closes before it ever shows.
TEST_F(ReportPrint, APreviewCancelledClosesAndNeverShows)
{
    MakeLong(report);
    struct PreviewShows : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(watched);
            if (preview && event->type() == QEvent::Show && !preview->testAttribute(Qt::WA_DontShowOnScreen))
                ++shown;
            return false;
        }
        int shown = 0;
    } shows;
    QCoreApplication::instance()->installEventFilter(&shows);
    // Should the preview stay, it is closed, and the test fails.
    bool stayed = false;
    QTimer watchdog;
    watchdog.setInterval(20000);
    QObject::connect(&watchdog, &QTimer::timeout, [&stayed] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            stayed = true;
            preview->reject();
        }
    });
    watchdog.start();
    plat::MessageBoxRecorder boxes;
    const ProgressWatch watch(63145, 5);
    ASSERT_TRUE(plat::RouteCommand(*view, ID_FILE_PRINT_PREVIEW));
    QCoreApplication::instance()->removeEventFilter(&shows);
    EXPECT_FALSE(stayed);
    EXPECT_EQ(shows.shown, 0);
    EXPECT_EQ(watch.met, 5);
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_FALSE(AProgressDialogIsOpen());
}

} // namespace
