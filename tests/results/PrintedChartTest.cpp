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

// The window's client area as it shows it.
const QImage& WindowPicture(FinalWindow& w)
{
    w.Paint();
    return *w.view->GetHost()->GetBackingImage();
}

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.,-+eE") == std::string::npos &&
           text.find_first_of("0123456789") != std::string::npos;
}

} // namespace

// The final properties window at three sizes of a maximised window printed on A4 (a page turned to
// landscape for a window wider than tall), as it opens and after its "Final properties" box, Auto
// height unticked, was dragged a third of the window's width into the plot.
TEST(PrintedChartTest, ThePageShowsTheWindowsLayoutWithReadableText)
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
    const double leastHeightMm = 6.0 * 25.4 / 72.0;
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
            const QImage& shown = WindowPicture(w);
            const Line windowAxis = XAxis(shown, 0, shown.width());
            ASSERT_GT(windowAxis.Length(), 0);
            const double windowShare = double(windowAxis.Length()) / shown.width();
            const plat::Rect boxPixels = w.Pixels(box);
            const double windowMiddle =
                ((boxPixels.left + boxPixels.right) / 2.0 - windowAxis.left) / windowAxis.Length();

            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("final.pdf"));
            w.PrintTo(pdf);
            const std::vector<QImage> pages = printtest::RenderPages(pdf, kDpi);
            ASSERT_EQ(pages.size(), 1u);
            const QImage& page = pages.front();
            if (qEnvironmentVariableIsSet("PRINTED_CHART_DUMP")) {
                const QString name = QString("/tmp/pc-%1-%2").arg(window.size.width()).arg(dragged);
                page.save(name + "-page.png");
                shown.save(name + "-window.png");
            }
            EXPECT_GT(page.width(), page.height()) << "a landscape page for a window wider than tall";
            const auto [frameLeftMm, frameRightMm] = printtest::InkColumnsMm(page, kDpi);
            ASSERT_LT(frameLeftMm, frameRightMm);
            auto pixel = [](double mm) { return static_cast<int>(std::lround(mm * kDpi / 25.4)); };
            auto mm = [](int pixels) { return pixels * 25.4 / kDpi; };
            const int frameLeft = pixel(frameLeftMm);
            const int frameRight = pixel(frameRightMm);
            const Line pageAxis = XAxis(page, frameLeft, frameRight);
            ASSERT_GT(pageAxis.Length(), 0);
            const double pageShare = double(pageAxis.Length()) / (frameRight - frameLeft);
            EXPECT_GE(pageShare, window.share * windowShare)
                << "the plot takes " << pageShare << " of the chart on paper, " << windowShare << " in the window";

            const std::vector<printtest::Word> words = printtest::Words(pdf);
            ASSERT_FALSE(words.empty());
            for (const printtest::Word& word : words)
                EXPECT_GE(word.bottom - word.top, leastHeightMm - 0.01) << "\"" << word.text << "\"";
            if (!dragged) {
                // The X axis' values: numbers in the row below the axis, along it.
                int values = 0;
                for (const printtest::Word& word : words) {
                    const double below = word.top - mm(pageAxis.y);
                    if (IsNumber(word.text) && below >= 0.0 && below < 2 * (word.bottom - word.top) &&
                        word.right > mm(pageAxis.left) - 3.0 && word.left < mm(pageAxis.right) + 3.0)
                        ++values;
                }
                EXPECT_GE(values, 4) << "X axis values printed";
                continue;
            }
            // The box's middle along the X axis, on paper and in the window.
            QRect printedBox;
            for (std::size_t i = 0; i + 1 < words.size() && printedBox.isEmpty(); ++i) {
                if (words[i].text != "Final" || words[i + 1].text != "properties")
                    continue;
                for (int x = pixel(words[i].left); x <= pixel(words[i + 1].right) && printedBox.isEmpty(); ++x)
                    printedBox = BoxAround(page, QPoint(x, pixel(words[i].top)));
            }
            ASSERT_FALSE(printedBox.isEmpty());
            const double pageMiddle =
                ((printedBox.left() + printedBox.right() + 1) / 2.0 - pageAxis.left) / pageAxis.Length();
            EXPECT_NEAR(pageMiddle, windowMiddle, 0.12);
        }
    }
}
