// The pages of a document laid out for a PDF printed at once: each page as the document's own print
// makes it, pixel for pixel, whatever it shows (words in colours, a ruled table whose row runs over
// several pages, a shaded cell, a picture, right-to-left text), and only the pages the page ranges
// name; a document longer than a layout at the device's resolution can count prints every page, or
// none.

#include "platform/ui/PrintPages.h"

#include "tests/results/PrintedPages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A4 with half-inch margins at the resolution of a printer's high resolution, as a report prints.
void SetUpPages(QPdfWriter& writer)
{
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
}

// The document laid out on the device's pages, as a report is for printing: a heading in bold and
// red, sentences in Hebrew, Arabic and Japanese and a line of tabbed columns, a table ruled as a read
// report's tables are whose shaded second cell holds 400 lines, and a picture after it.
std::unique_ptr<QTextDocument> LaidOutOn(QPagedPaintDevice& device)
{
    auto document = std::make_unique<QTextDocument>();
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(&device);
    QTextCursor cursor(document.get());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(Qt::red);
    cursor.insertText("Chemical composition", heading);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QString::fromUtf16(
        u"\u05D4\u05E4\u05DC\u05D3\u05D4 \u05E0\u05E7\u05E8\u05E8\u05EA \u05D1\u05DE\u05D9\u05DD."));
    cursor.insertBlock();
    cursor.insertText(
        QString::fromUtf16(u"\u064A\u0628\u0631\u062F \u0627\u0644\u0641\u0648\u0644\u0627\u0630 "
                           u"\u0628\u0627\u0644\u0645\u0627\u0621."));
    cursor.insertBlock();
    cursor.insertText(QString::fromUtf16(u"\u92FC\u306F\u6C34\u3067\u51B7\u3084\u3055\u308C\u308B\u3002"));
    cursor.insertBlock();
    cursor.insertText("Stand\t12\t1045 C\t12.5 m/s");
    cursor.insertBlock();
    QTextTableFormat ruled;
    ruled.setBorder(1);
    ruled.setCellPadding(2);
    ruled.setCellSpacing(0);
    ruled.setBorderCollapse(true);
    ruled.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 80),
                                     QTextLength(QTextLength::FixedLength, 120),
                                     QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* table = cursor.insertTable(2, 3, ruled);
    for (int column = 0; column < 3; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(QStringLiteral("Mn %1").arg(column));
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(200, 230, 255));
    table->cellAt(1, 1).setFormat(shaded);
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    for (int line = 0; line < 400; ++line) {
        if (line > 0)
            cell.insertBlock();
        cell.insertText(QStringLiteral("line %1").arg(line));
    }
    table->cellAt(1, 2).firstCursorPosition().insertText("W");
    cursor.movePosition(QTextCursor::End);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QPainter(&picture).fillRect(150, 0, 50, 100, Qt::blue);
    document->addResource(QTextDocument::ImageResource, QUrl("test:picture"), picture);
    QTextImageFormat format;
    format.setName("test:picture");
    format.setWidth(300);
    format.setHeight(150);
    cursor.insertImage(format);
    document->setPageSize(QSizeF(device.width(), device.height()));
    return document;
}

// The pages whose pixels at 60 dpi differ from the other's, or every page when they count apart.
int PagesApart(const std::vector<QImage>& ours, const std::vector<QImage>& its)
{
    if (ours.size() != its.size())
        return static_cast<int>(std::max(ours.size(), its.size()));
    int apart = 0;
    for (std::size_t page = 0; page < ours.size(); ++page)
        apart += ours[page] != its[page];
    return apart;
}

TEST(PrintPages, EveryPageIsTheDocumentsOwnPrintOfIt)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    // The pages printed are counted from the document's pages, which depend on the fonts at hand.
    const struct {
        const char* name;
        int first;
        int last; // 0: no page range, every page
    } cases[] = {
        {"every page", 0, 0},
        {"pages 2 to 3", 2, 3},
        {"page 3 to past the last", 3, 99},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString ours = folder.filePath("ours.pdf");
        const QString its = folder.filePath("its.pdf");
        int pageCount = 0;
        for (const QString& pdf : {ours, its}) {
            QPdfWriter writer(pdf);
            SetUpPages(writer);
            if (row.last > 0) {
                QPageRanges ranges;
                ranges.addRange(row.first, row.last);
                writer.setPageRanges(ranges);
            }
            const std::unique_ptr<QTextDocument> document = LaidOutOn(writer);
            pageCount = document->pageCount();
            ASSERT_GE(pageCount, 4);
            if (pdf == ours)
                EXPECT_TRUE(plat::PrintPages(*document, writer));
            else
                document->print(&writer);
        }
        const std::vector<QImage> ourPages = printtest::RenderPages(ours, 60);
        const int first = row.last > 0 ? row.first : 1;
        const int last = row.last > 0 ? std::min(row.last, pageCount) : pageCount;
        EXPECT_EQ(ourPages.size(), static_cast<std::size_t>(last - first + 1));
        EXPECT_EQ(PagesApart(ourPages, printtest::RenderPages(its, 60)), 0);
    }
}

// The line laid out on the device's pages in a paragraph of its own and in a ruled table's cell.
std::unique_ptr<QTextDocument> LineLaidOutOn(QPagedPaintDevice& device, const QString& line)
{
    auto document = std::make_unique<QTextDocument>();
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(&device);
    QTextCursor cursor(document.get());
    cursor.insertText(line);
    cursor.insertBlock();
    QTextTableFormat ruled;
    ruled.setBorder(1);
    ruled.setCellPadding(2);
    ruled.setBorderCollapse(true);
    QTextTable* table = cursor.insertTable(1, 2, ruled);
    table->cellAt(0, 0).firstCursorPosition().insertText("Name");
    table->cellAt(0, 1).firstCursorPosition().insertText(line);
    document->setPageSize(QSizeF(device.width(), device.height()));
    return document;
}

// Text prints as the layout shaped it, as the document's own print draws it: right-to-left text with
// each run in its direction, overrides kept, spaces between scripts and runs where the layout put
// them, and the letters after one that carries 50 000 combining marks where they stand.
TEST(PrintPages, TextPrintsAsTheLayoutShapedIt)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        {"a Hebrew name with a number and a unit",
         QString::fromUtf16(u"\u05E7\u05D5\u05E8\u05E8 150 \u05DE\u05DE")},
        {"a right-to-left override", QString::fromUtf16(u"\u202Eabc def\u202C")},
        {"Hebrew and Arabic words in a Latin line",
         QString::fromUtf16(u"Steel \u05E4\u05DC\u05D3\u05D4 \u0641\u0648\u0644\u0627\u0630 grade")},
        {"a number and a colon before Hebrew", QString::fromUtf16(u"2: \u05E4\u05DC\u05D3\u05D4")},
        {"a letter carrying 50 000 combining marks", "Slab a" + QString(50000, QChar(0x0301)) + "bcd 12"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString ours = folder.filePath("ours.pdf");
        const QString its = folder.filePath("its.pdf");
        for (const QString& pdf : {ours, its}) {
            QPdfWriter writer(pdf);
            SetUpPages(writer);
            const std::unique_ptr<QTextDocument> document = LineLaidOutOn(writer, row.line);
            if (pdf == ours)
                EXPECT_TRUE(plat::PrintPages(*document, writer));
            else
                document->print(&writer);
        }
        const std::vector<QImage> ourPages = printtest::RenderPages(ours, 150);
        ASSERT_EQ(ourPages.size(), 1u);
        EXPECT_EQ(PagesApart(ourPages, printtest::RenderPages(its, 150)), 0);
    }
}

// Paragraphs spaced so far apart that at the device's 1 200 dpi the layout cannot count their pages
// (its lengths reach some 33.5 million pixels): the document is laid out at a lower resolution,
// scaled up onto the pages, and prints every page, each paragraph on its own, in order. Where no
// resolution holds them, nothing is printed and the print answers false.
TEST(PrintPages, ADocumentPastTheLayoutsReachPrintsEveryPageOrNone)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        const char* name;
        int spacing; // below each paragraph, in the document's units
        int paragraphs;
        bool laidOut;
    } cases[] = {
        {"past the reach at 1 200 dpi, within it at 600", 100000, 30, true},
        {"past the reach at 75 dpi", 1000000, 60, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString pdf = folder.filePath("long.pdf");
        std::size_t pages = 0;
        {
            QPdfWriter writer(pdf);
            SetUpPages(writer);
            QTextDocument document;
            document.setPageSize(QSizeF(0, 0));
            QTextCursor cursor(&document);
            QTextBlockFormat spaced;
            spaced.setBottomMargin(row.spacing);
            for (int paragraph = 1; paragraph <= row.paragraphs; ++paragraph) {
                cursor.insertBlock(spaced);
                cursor.insertText(QStringLiteral("Paragraph %1").arg(paragraph));
            }
            plat::PageLayout layout;
            ASSERT_EQ(layout.LayOut(document, writer), row.laidOut);
            EXPECT_EQ(plat::PrintPages(document, writer), row.laidOut);
            if (row.laidOut) {
                pages = static_cast<std::size_t>(document.pageCount());
                EXPECT_GT(pages, 2700u);
                EXPECT_EQ(plat::PagesToPrint(document, writer), document.pageCount());
            } else {
                EXPECT_EQ(plat::PagesToPrint(document, writer), 0);
                EXPECT_GT(plat::PageLayout::MostPages(writer), 40000);
            }
        }
        if (!row.laidOut) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        QProcess text;
        text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(120000));
        const QStringList shown = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'));
        // Each page ends with a form feed.
        ASSERT_EQ(static_cast<std::size_t>(shown.size()), pages + 1);
        int paragraph = 0;
        for (const QString& page : shown) {
            if (page.contains(QStringLiteral("Paragraph %1\n").arg(paragraph + 1)))
                ++paragraph;
        }
        EXPECT_EQ(paragraph, row.paragraphs);
    }
}

// The first page of the line's document as a print preview shows it, drawn by PrintPages.
QImage PreviewOf(const QString& line)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&line](QPrinter* target) {
        const std::unique_ptr<QTextDocument> document = LineLaidOutOn(*target, line);
        EXPECT_TRUE(plat::PrintPages(*document, *target));
    });
    preview.resize(900, 1200);
    preview.fitToWidth();
    preview.updatePreview();
    QApplication::processEvents();
    return preview.grab().toImage();
}

// A print preview keeps each page as a picture, which shapes a text item anew when it is played: the
// page it shows has the text as the layout shaped it all the same. A right-to-left run shows as the
// same letters laid out left to right in the order they read on the page.
TEST(PrintPages, APreviewShowsTextAsTheLayoutShapedIt)
{
    const struct {
        const char* name;
        QString line;
        QString shown; // the same glyphs, in the order they stand on the page
    } cases[] = {
        {"a right-to-left override", QString::fromUtf16(u"\u202Eabc def\u202C"), "fed cba"},
        {"a Hebrew name with a number and a unit",
         QString::fromUtf16(u"\u05E7\u05D5\u05E8\u05E8 150 \u05DE\u05DE"),
         QString::fromUtf16(u"\u202D\u05DE\u05DE 150 \u05E8\u05E8\u05D5\u05E7\u202C")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QImage preview = PreviewOf(row.line);
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview, PreviewOf(row.shown));
        // The preview shows the line at all: a page without it is another picture.
        EXPECT_NE(preview, PreviewOf(QStringLiteral("x")));
    }
}

} // namespace
