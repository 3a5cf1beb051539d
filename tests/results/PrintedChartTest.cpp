// A printed chart is its window's picture: the final mechanical properties window printed on A4
// through its Print command shows the plot, the boxes and the X axis' values in the shares and
// places the window has them, its text scaled alike and never below a readable size.

#include "tests/results/PrintedPages.h"
#include "tests/results/ResultWindowLayout.h"

#include "graph/ui/LabelHost.h"

#include <QTemporaryDir>

#include <cmath>

using namespace restest;

namespace {

constexpr int kDpi = 150;

// A pixel of a black or grey line (the plot's frame and axis), not of a coloured curve.
bool IsGreyInk(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high < 200 && high - low < 40;
}

// A horizontal line of a picture: its row and its ends (right exclusive), in pixels.
struct Line {
    int y = -1;
    int left = 0;
    int right = 0;
    int Length() const { return right - left; }
};

// The X axis in a picture of the chart whose panel spans the columns left..right: the row whose grey
// lines of some length span the most, clear of the panel's edges and frame (a box over the plot may
// hide a part of the axis; the legend's and the boxes' borders end at the panel's edge or span
// less).
Line XAxis(const QImage& image, int left, int right)
{
    constexpr int kLeast = 20;
    constexpr int kEdge = 4;
    Line axis;
    for (int y = 0; y < image.height(); ++y) {
        Line span{y, right, left};
        for (int x = left; x < right;) {
            if (!IsGreyInk(image.pixel(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < right && IsGreyInk(image.pixel(x, y)))
                ++x;
            // The panel's own frame, cut by a selected panel's handles, is no axis.
            if (x - start >= kLeast && x - start < 0.95 * (right - left) && start > left + kEdge &&
                x < right - kEdge) {
                span.left = std::min(span.left, start);
                span.right = std::max(span.right, x);
            }
        }
        if (span.Length() > 0 && span.Length() >= axis.Length())
            axis = span;
    }
    return axis;
}

// The bounding rectangle of the area of box background around the seed (the tooltip yellow of the
// boxes and the legend); empty when the seed is not on it.
QRect BoxAround(const QImage& image, QPoint seed)
{
    auto background = [&](QPoint p) {
        const QRgb c = image.pixel(p);
        return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 210 && qBlue(c) <= 240;
    };
    if (!image.rect().contains(seed) || !background(seed))
        return QRect();
    std::vector<bool> seen(static_cast<std::size_t>(image.width()) * image.height(), false);
    auto index = [&](QPoint p) { return static_cast<std::size_t>(p.y()) * image.width() + p.x(); };
    QRect area(seed, QSize(1, 1));
    std::vector<QPoint> open{seed};
    seen[index(seed)] = true;
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        area |= QRect(p, QSize(1, 1));
        for (const QPoint& n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
            if (!image.rect().contains(n) || seen[index(n)] || !background(n))
                continue;
            seen[index(n)] = true;
            open.push_back(n);
        }
    }
    return area;
}

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.,-+eE") == std::string::npos &&
           text.find_first_of("0123456789") != std::string::npos;
}

// The window's client area as it shows it.
const QImage& WindowPicture(C2DView& view)
{
    Paint(view);
    return *view.GetHost()->GetBackingImage();
}

// Prints the window through its Print command into the PDF file, as a user's printer to a file.
void PrintTo(C2DView& view, const QString& pdf)
{
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf.toStdString());
    view.OnFilePrint();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// A result window printed on A4: the page, turned to landscape for a window wider than tall, and
// its words; the panel's frame (the page's outermost ink) and the X axis on it, in pixels.
struct PrintedChart {
    explicit PrintedChart(C2DView& view)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        PrintTo(view, pdf);
        std::vector<QImage> pages = printtest::RenderPages(pdf, kDpi);
        if (pages.size() != 1)
            return;
        page = pages.front();
        words = printtest::Words(pdf);
        const auto [left, right] = printtest::InkColumnsMm(page, kDpi);
        frameLeft = Pixel(left);
        frameRight = Pixel(right);
        if (frameLeft < frameRight)
            axis = XAxis(page, frameLeft, frameRight);
    }
    bool Read() const { return !page.isNull() && axis.Length() > 0 && !words.empty(); }
    static int Pixel(double mm) { return static_cast<int>(std::lround(mm * kDpi / 25.4)); }
    static double Mm(int pixels) { return pixels * 25.4 / kDpi; }
    double PlotShare() const { return double(axis.Length()) / (frameRight - frameLeft); }
    // The numbers in the row below the X axis, along it.
    int XAxisValues() const
    {
        int values = 0;
        for (const printtest::Word& word : words) {
            const double below = word.top - Mm(axis.y);
            if (IsNumber(word.text) && below >= 0.0 && below < 2 * (word.bottom - word.top) &&
                word.right > Mm(axis.left) - 3.0 && word.left < Mm(axis.right) + 3.0)
                ++values;
        }
        return values;
    }

    QImage page;
    std::vector<printtest::Word> words;
    int frameLeft = 0;
    int frameRight = 0;
    Line axis;
};

// What every printed result window shows: at least the share of the window's plot given, at least
// four X axis values, and no word below 6 points.
void ExpectTheWindowsPicture(C2DView& view, const PrintedChart& printed, double share, bool values = true)
{
    const QImage& shown = WindowPicture(view);
    const Line axis = XAxis(shown, 0, shown.width());
    ASSERT_GT(axis.Length(), 0);
    const double windowShare = double(axis.Length()) / shown.width();
    EXPECT_GT(printed.page.width(), printed.page.height()) << "a landscape page for a window wider than tall";
    EXPECT_GE(printed.PlotShare(), share * windowShare)
        << "the plot takes " << printed.PlotShare() << " of the chart on paper, " << windowShare
        << " in the window";
    if (values) {
        EXPECT_GE(printed.XAxisValues(), 4) << "X axis values printed";
    }
    const double leastHeightMm = 6.0 * 25.4 / 72.0;
    for (const printtest::Word& word : printed.words)
        EXPECT_GE(word.bottom - word.top, leastHeightMm - 0.01) << "\"" << word.text << "\"";
}

} // namespace

// The final properties window at three sizes of a maximised window printed on A4, as it opens and
// after its "Final properties" box, Auto height unticked, was dragged a third of the window's width
// into the plot: there its middle stands along the X axis where the window has it.
TEST(PrintedChartTest, TheFinalPropertiesPageShowsTheWindowsLayoutWithReadableText)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        QSize size;
        double share; // of the window's plot share, at least
    } windows[] = {
        {QSize(1280, 640), 0.85},
        {QSize(910, 440), 0.85},
        {QSize(1920, 900), 0.55},
    };
    for (const auto& window : windows) {
        for (const bool dragged : {false, true}) {
            SCOPED_TRACE(std::to_string(window.size.width()) + "x" + std::to_string(window.size.height()) +
                         (dragged ? ", the result box dragged into the plot" : ", as opened"));
            FinalWindow w(window.size);
            CTextLabel* box = nullptr;
            for (CLabel* label : w.Labels())
                if (auto* text = dynamic_cast<CTextLabel*>(label);
                    text && text->GetTokenCount() > 0 && text->GetToken(0)->GetText() == "Final properties")
                    box = text;
            ASSERT_TRUE(box);
            if (dragged) {
                ASSERT_TRUE(RunLabelCommand(*w.view, box, ID_LABEL_AUTOHEIGHT));
                w.Paint();
                DragLabel(*w.view, box, QPoint(window.size.width() / 3, 0));
            }
            const PrintedChart printed(*w.view);
            ASSERT_TRUE(printed.Read());
            // The box may hide a part of the axis' values in the window as on paper.
            ExpectTheWindowsPicture(*w.view, printed, window.share, !dragged);
            if (!dragged)
                continue;
            // The box's middle along the X axis, on paper and in the window.
            const QImage& shown = WindowPicture(*w.view);
            const Line windowAxis = XAxis(shown, 0, shown.width());
            const plat::Rect boxPixels = w.Pixels(box);
            const double windowMiddle =
                ((boxPixels.left + boxPixels.right) / 2.0 - windowAxis.left) / windowAxis.Length();
            const std::vector<printtest::Word>& words = printed.words;
            QRect printedBox;
            for (std::size_t i = 0; i + 1 < words.size() && printedBox.isEmpty(); ++i) {
                if (words[i].text != "Final" || words[i + 1].text != "properties")
                    continue;
                for (int x = PrintedChart::Pixel(words[i].left);
                     x <= PrintedChart::Pixel(words[i + 1].right) && printedBox.isEmpty(); ++x)
                    printedBox = BoxAround(printed.page, QPoint(x, PrintedChart::Pixel(words[i].top)));
            }
            ASSERT_FALSE(printedBox.isEmpty());
            const Line& axis = printed.axis;
            const double pageMiddle =
                ((printedBox.left() + printedBox.right() + 1) / 2.0 - axis.left) / axis.Length();
            EXPECT_NEAR(pageMiddle, windowMiddle, 0.12);
        }
    }
}

// Another result window, the final cooling with its legend and its text box, printed the same way.
TEST(PrintedChartTest, TheFinalCoolingPageShowsTheWindowsLayoutWithReadableText)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    for (const QSize size : {QSize(1280, 640), QSize(1920, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        MetalWindow w(true, size);
        const PrintedChart printed(*w.view);
        ASSERT_TRUE(printed.Read());
        ExpectTheWindowsPicture(*w.view, printed, size.width() > 1280 ? 0.55 : 0.85);
    }
}
