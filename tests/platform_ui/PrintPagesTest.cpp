// The pages of a document laid out for a PDF printed at once: each page as the document's own print
// makes it, pixel for pixel, whatever it shows (words in colours, a ruled table whose row runs over
// several pages, a shaded cell, a picture), and only the pages the page ranges name.

#include "platform/ui/PrintPages.h"

#include "tests/results/PrintedPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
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
// red, a table ruled as a read report's tables are whose shaded second cell holds 400 lines, and a
// picture after it.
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

} // namespace
