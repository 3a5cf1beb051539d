// The per-pass table window: header, rows and their colours by mill, texts of the cells, the
// column widths after a resize, and the printout and preview: every row, paged, with the header
// on each page (read back from the PDF with pdftotext), for a long table and both shipped lines.

#include "ResultsTestSupport.h"

#include "results/OutputTabView.h"

#include "platform/core/DeviceContext.h"
#include "platform/ui/CommonDialogs.h"
#include "process/OutputTabViewArgs.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

using namespace proctest;

namespace {

COutputTabViewArgs::SItem Item(int kind, int pass, int stand, int mill)
{
    COutputTabViewArgs::SItem item;
    item.millKind = kind;
    item.passNumber = pass;
    item.stand = stand;
    item.millNumber = mill;
    item.strain = 0.25;
    item.accumulatedStrain = 0.4;
    item.strainRate = 12.345;
    item.temperature = 1012.4;
    item.activationEnergy = 312.5; // kJ/mol
    item.zenerHollomon = 123456789.0;
    item.recrystallisationRoute = 1;
    item.recrystallisedFraction = 87.25;
    item.residualStrain = 0.031;
    item.grainSize = 42.4;
    item.grownGrainSize = 55.6;
    item.precipitationKind = 2;
    return item;
}

struct TableFixture {
    TableFixture()
    {
        doc.SetAutoDelete(false);
        parent.resize(1000, 600);
    }
    ~TableFixture() { view->DestroyWindow(); }

    COutputTabView& Open()
    {
        view = new COutputTabView;
        EXPECT_TRUE(view->Create(&parent));
        view->GetWidget()->resize(1000, 600);
        doc.AddView(view);
        view->OnInitialUpdate();
        return *view;
    }

    CZorDoc doc;
    QWidget parent;
    COutputTabView* view = nullptr;
};

// The text of every page of a PDF, as pdftotext lays it out; empty when it cannot be read.
std::vector<std::string> PdfPages(const QString& pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    std::vector<std::string> pages;
    for (const QString& page : QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'))) {
        if (!page.trimmed().isEmpty())
            pages.push_back(page.toStdString());
    }
    return pages;
}

// The "stand/mill" line of column 0 on every row of the page, in the page's order.
std::vector<std::string> StandsOf(const std::string& page)
{
    std::vector<std::string> stands;
    static const QRegularExpression standAndMill(QStringLiteral("(?<![\\d.])(\\d+/\\d+)(?![\\d.])"));
    auto match = standAndMill.globalMatch(QString::fromStdString(page));
    while (match.hasNext())
        stands.push_back(match.next().captured(1).toStdString());
    return stands;
}

// Every page starts with the header row and the pages hold every row once, in the table's order.
void ExpectEveryRowUnderTheHeader(const std::vector<std::string>& pages, const CTableCtrlEx& table)
{
    std::vector<std::string> printed;
    for (const std::string& page : pages) {
        const std::size_t pass = page.find("Pass");
        EXPECT_NE(std::string::npos, pass) << page;
        EXPECT_NE(std::string::npos, page.find("Precipitation")) << page;
        const std::vector<std::string> stands = StandsOf(page);
        EXPECT_FALSE(stands.empty()) << page;
        if (!stands.empty()) {
            EXPECT_LT(pass, page.find(stands.front())) << "the header comes first\n" << page;
        }
        printed.insert(printed.end(), stands.begin(), stands.end());
    }
    std::vector<std::string> rows;
    for (int row = 1; row < table.GetRowCount(); ++row) {
        const std::string text = table.GetItemText(row, 0);
        rows.push_back(text.substr(text.find('\n') + 1));
    }
    EXPECT_EQ(rows, printed);
}

} // namespace

TEST(OutputTabViewTest, HeaderOnlyWithoutPasses)
{
    TableFixture f;
    CTableCtrlEx* table = f.Open().GetTableCtrl();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(COutputTabView::kTableId, f.view->GetTableCtrlId());
    EXPECT_EQ(1, table->GetRowCount());
    EXPECT_EQ(5, table->GetColumnCount());
    EXPECT_EQ(1, table->GetFixedRowCount());
    EXPECT_EQ("Pass\nStand", table->GetItemText(0, 0));
    EXPECT_EQ("GAMA Grain (average) [micorns]\nGAMA Grain (after growth) [microns]\nPrecipitation",
              table->GetItemText(0, 4));
    EXPECT_FALSE(table->IsEditable());
}

TEST(OutputTabViewTest, RowsByMillAndTheirTexts)
{
    TableFixture f;
    COutputTabViewArgs& args = *f.doc.GetOutputTabViewArgs();
    // Two continuous mills of two stands, then a reversing mill of two passes.
    args.Add(Item(1, 1, 1, 1));
    args.Add(Item(1, 2, 2, 1));
    args.Add(Item(1, 3, 3, 2));
    args.Add(Item(1, 4, 4, 2));
    args.Add(Item(2, 5, 1, 3));
    COutputTabViewArgs::SItem odd = Item(2, 6, 1, 3);
    odd.recrystallisationRoute = 3;
    odd.precipitationKind = -1;
    args.Add(odd);
    CTableCtrlEx* table = f.Open().GetTableCtrl();
    ASSERT_EQ(7, table->GetRowCount());
    const COLORREF expected[] = {RGB(215, 255, 215), RGB(215, 255, 215), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 235, 204), RGB(255, 235, 204)};
    for (int row = 1; row <= 6; ++row) {
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(expected[row - 1], table->GetItemBkColour(row, col)) << row << "," << col;
        EXPECT_EQ(50, table->GetRowHeight(row));
    }
    EXPECT_EQ("3\n3/2", table->GetItemText(3, 0));
    EXPECT_EQ("0.25\n0.40\n12.35", table->GetItemText(1, 1));
    // The activation energy in J/mol as its heading says; Zener-Hollomon with two digits.
    EXPECT_EQ("1012\n312500.00\n1.2e+08", table->GetItemText(1, 2));
    EXPECT_EQ("dynamic\n87.2\n0.03", table->GetItemText(1, 3));
    EXPECT_EQ("42\n56\nyes (nitrides)", table->GetItemText(1, 4));
    // Kinds the model does not know are named as such.
    EXPECT_EQ("unknown\n87.2\n0.03", table->GetItemText(6, 3));
    EXPECT_EQ("42\n56\nunknown", table->GetItemText(6, 4));
}

TEST(OutputTabViewTest, WidthsFollowTheWindowAndThePrintoutIsDrawn)
{
    TableFixture f;
    f.doc.GetOutputTabViewArgs()->Add(Item(1, 1, 1, 1));
    CTableCtrlEx* table = f.Open().GetTableCtrl();
    auto widths = [table] {
        std::vector<int> w;
        for (int col = 0; col < 5; ++col)
            w.push_back(table->GetColumnWidth(col));
        return w;
    };
    auto check = [&](int client) {
        const std::vector<int> w = widths();
        int total = 0;
        for (int x : w)
            total += x;
        EXPECT_EQ(client, total);
        // Column 4 about 1.1 and column 0 about 0.42 times column 3, before the last fitting.
        EXPECT_GT(w[4], w[3]);
        EXPECT_LT(w[0], w[3]);
    };
    f.view->OnSize(1000, 600);
    check(table->width() - 2 * table->frameWidth());
    const std::vector<int> before = widths();
    f.view->GetWidget()->resize(1600, 600);
    f.view->OnSize(1600, 600);
    check(table->width() - 2 * table->frameWidth());
    EXPECT_GT(widths()[3], before[3]);
    EXPECT_EQ(65, table->GetRowHeight(0));

    QImage page(800, 1000, QImage::Format_RGB32);
    page.fill(Qt::red);
    {
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        plat::PrintInfo info;
        info.rectDraw = QRect(0, 0, 800, 1000);
        f.view->OnPrint(dc, info);
    }
    EXPECT_EQ(qRgb(255, 0, 0), page.pixel(799, 999)); // only the table's share of the page
    EXPECT_NE(qRgb(255, 0, 0), page.pixel(10, 10));
}

TEST(OutputTabViewTest, MoreRowsThanTheWindowShowsKeepEveryColumnInView)
{
    TableFixture f;
    for (int pass = 1; pass <= 30; ++pass)
        f.doc.GetOutputTabViewArgs()->Add(Item(1, pass, pass, 1));
    CTableCtrlEx* table = f.Open().GetTableCtrl();
    f.parent.show();
    for (int width : {1000, 700}) {
        f.view->GetWidget()->resize(width, 600);
        f.view->OnSize(width, 600);
        QCoreApplication::processEvents();
        // The vertical scroll bar takes its room from the columns: none is cut off at the right.
        EXPECT_TRUE(table->verticalScrollBar()->isVisible()) << width;
        EXPECT_EQ(0, table->horizontalScrollBar()->maximum()) << width;
        int total = 0;
        for (int col = 0; col < 5; ++col)
            total += table->GetColumnWidth(col);
        EXPECT_EQ(table->viewport()->width(), total) << width;
    }
}

TEST(OutputTabViewTest, PrintAndPreviewPageEveryRowUnderTheHeader)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not found (scripts/setup installs poppler-utils)";
    TableFixture f;
    // Far more passes than a page holds: three mills of 20 stands.
    for (int pass = 1; pass <= 60; ++pass)
        f.doc.GetOutputTabViewArgs()->Add(Item(1, pass, pass, (pass - 1) / 20 + 1));
    CTableCtrlEx& table = *f.Open().GetTableCtrl();
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    const QString previewed = dir.filePath(QStringLiteral("previewed.pdf"));
    {
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(printed.toStdString());
        dialogs.AnswerPrintToFile(previewed.toStdString());
        f.view->OnFilePrint();
        f.view->OnFilePrintPreview();
        EXPECT_EQ(2u, dialogs.Shown().size());
    }
    const std::vector<std::string> pages = PdfPages(printed);
    EXPECT_GE(pages.size(), 3u);
    ExpectEveryRowUnderTheHeader(pages, table);
    // The preview shows the same pages.
    EXPECT_EQ(pages, PdfPages(previewed));
    // The rows keep about their height in the window: a page holds a page's worth of them, not the
    // whole table squeezed onto it.
    const std::size_t rowsOnFirst = StandsOf(pages.front()).size();
    EXPECT_GT(rowsOnFirst, 5u);
    EXPECT_LT(rowsOnFirst, 40u);
}

TEST(OutputTabViewTest, BothShippedLinesPrintEveryPassUnderTheHeader)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not found (scripts/setup installs poppler-utils)";
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    HolderScope holders;
    RecordingWindows windows;
    TestReport report;
    report.windows = &windows;
    AusteniteWarningScope warning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
    QTemporaryDir dir;
    struct Line {
        const char* file;
        int passes;
    };
    for (const Line& line : {Line{"WireRodMill_WIRE.prj", 28}, Line{"BarMill_BAR.prj", 17}}) {
        SCOPED_TRACE(line.file);
        const fs::path copy = folder.Projects() / line.file;
        fs::copy_file(RepositoryData() / "Projects" / line.file, copy);
        TableFixture f;
        ASSERT_TRUE(OpenProcess(f.doc, copy.string()));
        ASSERT_TRUE(RunMode(f.doc, kModeProperties)) << f.doc.GetCalculationErrorText();
        CTableCtrlEx& table = *f.Open().GetTableCtrl();
        ASSERT_EQ(line.passes + 1, table.GetRowCount());

        // Through the print command, on the printer's paper.
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        {
            plat::CommonDialogRecorder dialogs;
            dialogs.AnswerPrintToFile(printed.toStdString());
            f.view->OnFilePrint();
        }
        std::vector<std::string> pages = PdfPages(printed);
        ASSERT_FALSE(pages.empty());
        ExpectEveryRowUnderTheHeader(pages, table);

        // On a sheet of A5 across, which holds fewer rows than either line has.
        const QString small = dir.filePath(QStringLiteral("small.pdf"));
        QPdfWriter writer(small);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
        plat::PrintInfo info;
        ASSERT_TRUE(f.view->PrintPages(writer, info));
        pages = PdfPages(small);
        EXPECT_GE(pages.size(), 2u);
        EXPECT_EQ(static_cast<int>(pages.size()), info.maxPage);
        ExpectEveryRowUnderTheHeader(pages, table);
    }
}
