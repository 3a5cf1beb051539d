// The report printed on A4 through the view's print and print preview commands: the text starts at
// the half-inch margin, a table fitting the printable width stays inside it, and a picture wider
// than the printable width is shrunk to it whole rather than cut at the margin.

#include "tests/results/PrintedPages.h"

#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "platform/core/Rtf.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/CommonDialogs.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <QTextTableFormat>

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

struct ReportPrint : ::testing::Test {
    void SetUp() override
    {
        report.SetAutoDelete(false);
        QTextDocument& text = report.GetText();
        QTextCursor cursor(&text);
        cursor.insertText("Left edge of the report");
        cursor.insertBlock();
        // Eight columns of 85 pixels of a 96 dpi screen: 180 mm, within the 184.6 mm printable.
        QTextTableFormat format;
        QList<QTextLength> widths;
        for (int i = 0; i < 8; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, 85));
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

} // namespace
