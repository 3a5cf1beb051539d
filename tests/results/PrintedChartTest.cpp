// A printed chart is its window's picture: a result window printed on A4 through its Print command
// shows the plot, the boxes and the X axis' values in the shares and places the window has them,
// its text scaled alike; where that text is small the print preview says how small.

#include "tests/results/PrintedPages.h"
#include "tests/results/ResultWindowLayout.h"

#include "graph/ui/LabelHost.h"
#include "results/GraphView.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>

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

// The top of the plot in a picture with its X axis: where the longest unbroken grey line standing on
// the axis near its left end (the Y axis; the grid's lines are dotted) ends above it.
int PlotTop(const QImage& image, const Line& axis)
{
    int top = axis.y;
    for (int x = std::max(0, axis.left); x <= std::min(image.width() - 1, axis.left + axis.Length() / 10); ++x) {
        int y = axis.y;
        while (y > 0 && IsGreyInk(image.pixel(x, y - 1)))
            --y;
        top = std::min(top, y);
    }
    return top;
}

// Where a box stands against the plot: its ends along the X axis (0 at the axis' left end, 1 at its
// right end) and its bottom and top over the plot's height (0 on the axis line, 1 at the plot's top).
struct Placement {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
};

Placement PlaceOf(const QRect& box, const Line& axis, int plotTop)
{
    const double width = axis.Length();
    const double height = axis.y - plotTop;
    return {(box.left() - axis.left) / width, (box.right() + 1 - axis.left) / width,
            (axis.y - (box.bottom() + 1)) / height, (axis.y - box.top()) / height};
}

void ExpectPlacedAlike(const Placement& page, const Placement& window, const char* what)
{
    constexpr double kNear = 0.03;
    EXPECT_NEAR(page.left, window.left, kNear) << what << ": the box's left end along the X axis";
    EXPECT_NEAR(page.right, window.right, kNear) << what << ": the box's right end along the X axis";
    EXPECT_NEAR(page.bottom, window.bottom, kNear) << what << ": the box's bottom over the plot";
    EXPECT_NEAR(page.top, window.top, kNear) << what << ": the box's top over the plot";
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
        textPoints = printtest::TextPoints(pdf);
        const auto [left, right] = printtest::InkColumnsMm(page, kDpi);
        frameLeft = Pixel(left);
        frameRight = Pixel(right);
        if (frameLeft < frameRight)
            axis = XAxis(page, frameLeft, frameRight);
        for (int y = 0; y < page.height(); ++y) {
            for (int x = frameLeft; x < frameRight; ++x) {
                if (printtest::IsInk(page.pixel(x, y))) {
                    frameTop = frameTop < 0 ? y : frameTop;
                    frameBottom = y + 1;
                    break;
                }
            }
        }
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
    // The size every run of text is printed at, in points.
    std::vector<double> textPoints;
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = -1;
    int frameBottom = -1;
    Line axis;
};

// The note of the window's print preview, against the printed page: where the page prints its
// smallest text below 6 points the note says at what size, to the tenth of a point; otherwise there
// is none.
std::string ExpectThePreviewNoteOfThePage(C2DView& view, const PrintedChart& printed)
{
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerCancel();
    view.OnFilePrintPreview();
    if (dialogs.Shown().size() != 1u || printed.textPoints.empty()) {
        ADD_FAILURE() << dialogs.Shown().size() << " previews, " << printed.textPoints.size()
                      << " printed texts";
        return std::string();
    }
    const std::string note = dialogs.Shown().front().note;
    const double smallest = *std::min_element(printed.textPoints.begin(), printed.textPoints.end());
    if (smallest >= 6.0) {
        EXPECT_EQ(note, "") << "the smallest text prints at " << smallest << " pt";
        return note;
    }
    static const QRegularExpression said(QStringLiteral("^The smallest text prints at ([0-9.]+) pt\\. "));
    const QRegularExpressionMatch match = said.match(QString::fromStdString(note));
    EXPECT_TRUE(match.hasMatch()) << note;
    EXPECT_NEAR(match.captured(1).toDouble(), smallest, 0.05 + 1e-9) << note;
    return note;
}

// The "Final properties" box of the window.
CTextLabel* ResultBox(FinalWindow& w)
{
    for (CLabel* label : w.Labels())
        if (auto* text = dynamic_cast<CTextLabel*>(label);
            text && text->GetTokenCount() > 0 && text->GetToken(0)->GetText() == "Final properties")
            return text;
    return nullptr;
}

// Where the "Final properties" box is printed, in pixels of the page: its background around its
// heading.
QRect PrintedBox(const PrintedChart& printed)
{
    // The heading's two words on one line, next to each other (the PDF may list the words of what
    // the box covers between them).
    for (const printtest::Word& first : printed.words) {
        if (first.text != "Final")
            continue;
        for (const printtest::Word& second : printed.words) {
            if (second.text != "properties" || std::abs(second.top - first.top) > 0.5 ||
                second.left < first.right || second.left > first.right + 3.0)
                continue;
            for (int x = PrintedChart::Pixel(first.left); x <= PrintedChart::Pixel(second.right); ++x)
                if (const QRect box = BoxAround(printed.page, QPoint(x, PrintedChart::Pixel(first.top)));
                    !box.isEmpty())
                    return box;
        }
    }
    return QRect();
}

// The words of a text, split at blanks.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream split(text);
    for (std::string word; split >> word;)
        words.push_back(word);
    return words;
}

// The words of the last line of text on paper inside the box (pixels of the page).
std::vector<std::string> LastLineIn(const PrintedChart& printed, const QRect& box)
{
    std::vector<const printtest::Word*> inside;
    for (const printtest::Word& word : printed.words) {
        const QPoint middle(PrintedChart::Pixel((word.left + word.right) / 2),
                            PrintedChart::Pixel((word.top + word.bottom) / 2));
        if (box.contains(middle))
            inside.push_back(&word);
    }
    double last = -1.0;
    for (const printtest::Word* word : inside)
        last = std::max(last, word->top);
    std::vector<const printtest::Word*> line;
    for (const printtest::Word* word : inside)
        if (std::abs(word->top - last) < 0.5)
            line.push_back(word);
    std::sort(line.begin(), line.end(), [](const auto* a, const auto* b) { return a->left < b->left; });
    std::vector<std::string> words;
    for (const printtest::Word* word : line)
        words.push_back(word->text);
    return words;
}

// The texts a label writes in its window, in order: the label drawn as the window draws it, into a
// picture of the window's size and resolution.
std::vector<std::string> TextsInTheWindow(C2DView& view, CLabel& label)
{
    const QSize client = view.GetHost()->GetClientSize();
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(client);
    generator.setResolution(WindowPicture(view).logicalDpiY());
    {
        QPainter painter(&generator);
        plat::DC dc(painter);
        view.GetLabelManager()->PrepareDC(dc, plat::Rect{0, 0, client.width(), client.height()});
        label.DrawContents(dc);
    }
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    std::vector<std::string> texts;
    for (auto it = text.globalMatch(QString::fromUtf8(svg)); it.hasNext();)
        texts.push_back(it.next().captured(1).toStdString());
    return texts;
}

// What every printed result window shows: at least the share of the window's plot given and at
// least four X axis values.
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
}

} // namespace

// The final properties window at three sizes of a maximised window printed on A4, as it opens and
// after its "Final properties" box, Auto height unticked, was dragged a third of the window's width
// into the plot: there its middle stands along the X axis where the window has it.
TEST(PrintedChartTest, TheFinalPropertiesPageShowsTheWindowsLayout)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        QSize size;
        double share; // of the window's plot share, at least
    } windows[] = {
        {QSize(1280, 640), 0.95},
        {QSize(910, 440), 0.95},
        {QSize(1920, 900), 0.95},
    };
    for (const auto& window : windows) {
        for (const bool dragged : {false, true}) {
            SCOPED_TRACE(std::to_string(window.size.width()) + "x" + std::to_string(window.size.height()) +
                         (dragged ? ", the result box dragged into the plot" : ", as opened"));
            FinalWindow w(window.size);
            CTextLabel* box = ResultBox(w);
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
            const QRect printedBox = PrintedBox(printed);
            ASSERT_FALSE(printedBox.isEmpty());
            const Line& axis = printed.axis;
            const double pageMiddle =
                ((printedBox.left() + printedBox.right() + 1) / 2.0 - axis.left) / axis.Length();
            EXPECT_NEAR(pageMiddle, windowMiddle, 0.03);
        }
    }
}

// Another result window, the final cooling with its legend and its text box, printed the same way;
// its preview says how small the page prints the smallest of their texts.
TEST(PrintedChartTest, TheFinalCoolingPageShowsTheWindowsLayout)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    for (const QSize size : {QSize(1280, 640), QSize(1920, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        MetalWindow w(true, size);
        const PrintedChart printed(*w.view);
        ASSERT_TRUE(printed.Read());
        ExpectTheWindowsPicture(*w.view, printed, 0.95);
        ExpectThePreviewNoteOfThePage(*w.view, printed);
    }
}

// The "Final properties" box, Auto height unticked and dragged into the plot, printed as its window
// shows it. A window made wide and low, or narrow and tall, cuts the box: the page prints its rows
// up to the window's last one, marked as the window marks it. Cut or not, the box takes the share of
// the chart's height the window gives it, and where it hangs over the plot it stands there as in
// the window: its ends along the X axis and its bottom and top over the plot's height, so it hides
// on paper no more and no less than in the window. A title set smaller than the axis' values changes
// nothing else on the page: the axes and the box stand where the page of the window's own title has
// them.
TEST(PrintedChartTest, TheFinalPropertiesBoxPrintsAsItsWindowShowsIt)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        const char* what;
        QSize draggedAt; // the window's size when the box's Auto height was unticked and the box dragged
        int by;          // how far the box was dragged, in pixels: a third of that window where 0
        QSize size;      // the window printed
        bool cut;        // the window cuts the box
        int titlePoints; // the title's font (0 for the window's own)
        bool placed;     // the box over the plot stands against it as in the window
    } cases[] = {
        {"a wide and low window", QSize(1280, 640), 0, QSize(1060, 270), true, 0, false},
        {"a narrow and tall window", QSize(1280, 800), 0, QSize(430, 630), true, 0, false},
        {"a narrow and tall window that shows every row", QSize(1280, 800), 0, QSize(430, 800), false, 0,
         false},
        {"maximised at 1280x800", QSize(1280, 800), 427, QSize(1280, 800), false, 0, true},
        {"wide and low at 1920x480", QSize(1920, 480), 0, QSize(1920, 480), false, 0, true},
        {"a title smaller than the axis' values", QSize(1280, 640), 0, QSize(1280, 640), false, 5, true},
    };
    // The window of the case printed, with the title's font given (0 for its own).
    struct Printed {
        std::unique_ptr<FinalWindow> w;
        CTextLabel* box = nullptr;
        std::unique_ptr<PrintedChart> page;
    };
    auto print = [](const auto& c, int titlePoints) {
        Printed out;
        out.w = std::make_unique<FinalWindow>(c.draggedAt);
        FinalWindow& w = *out.w;
        C2DGraphSet& set = *w.view->GetGraphSet();
        if (titlePoints != 0) {
            LOGFONT title = set.GetTitleFont();
            title.lfHeight = titlePoints;
            set.SetTitleFont(title);
            EXPECT_LT(titlePoints, set.GetAxisFont().lfHeight);
        }
        out.box = ResultBox(w);
        if (!out.box)
            return out;
        EXPECT_TRUE(RunLabelCommand(*w.view, out.box, ID_LABEL_AUTOHEIGHT));
        w.Paint();
        DragLabel(*w.view, out.box, QPoint(c.by != 0 ? c.by : c.draggedAt.width() / 3, 0));
        w.parent.resize(c.size);
        w.view->GetWidget()->resize(c.size);
        w.Paint();
        out.page = std::make_unique<PrintedChart>(*w.view);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Printed printedWindow = print(c, c.titlePoints);
        FinalWindow& w = *printedWindow.w;
        CTextLabel* box = printedWindow.box;
        ASSERT_TRUE(box);
        ASSERT_TRUE(printedWindow.page);
        const PrintedChart& printed = *printedWindow.page;

        const std::vector<std::string> rows = TextsInTheWindow(*w.view, *box);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().find("\u2026") != std::string::npos, c.cut) << rows.back();
        ASSERT_TRUE(printed.Read());
        const QRect printedBox = PrintedBox(printed);
        ASSERT_FALSE(printedBox.isEmpty());
        // The last row the page prints in the box is the window's last one (the PDF also holds the
        // words of a box the box hides), and the row after it is not printed.
        const std::vector<std::string> last = LastLineIn(printed, printedBox);
        const std::vector<std::string> windowLast = WordsOf(rows.back());
        std::size_t found = 0;
        for (std::size_t i = 0; i < last.size() && found < windowLast.size(); ++i)
            found += last[i] == windowLast[found];
        EXPECT_EQ(found, windowLast.size()) << "the page's last row: " << ::testing::PrintToString(last);
        const plat::Rect pixels = w.Pixels(box);
        if (c.cut) {
            ASSERT_LT(rows.size(), static_cast<std::size_t>(box->GetTokenCount()));
            const std::vector<std::string> next =
                WordsOf(box->GetToken(static_cast<int>(rows.size()))->GetText());
            ASSERT_FALSE(next.empty());
            for (const printtest::Word& word : printed.words)
                EXPECT_FALSE(word.text == next.front() &&
                             printedBox.contains(QPoint(PrintedChart::Pixel((word.left + word.right) / 2),
                                                        PrintedChart::Pixel((word.top + word.bottom) / 2))))
                    << "\"" << word.text << "\", of a row the window leaves out, is printed in the box";
        }
        // The box's height against the chart's (the panel fills the window): a box whose height the
        // user fixed is as high on paper, whether the window cuts it or shows every row.
        const double windowShare = double(pixels.bottom - pixels.top) / c.size.height();
        const double pageShare = double(printedBox.height()) / (printed.frameBottom - printed.frameTop);
        EXPECT_NEAR(pageShare, windowShare, 0.02);
        const QImage& shown = WindowPicture(*w.view);
        const Line windowAxis = XAxis(shown, 0, shown.width());
        if (c.placed) {
            const Placement inWindow =
                PlaceOf(QRect(QPoint(pixels.left, pixels.top), QPoint(pixels.right - 1, pixels.bottom - 1)),
                        windowAxis, PlotTop(shown, windowAxis));
            const Placement onPage = PlaceOf(printedBox, printed.axis, PlotTop(printed.page, printed.axis));
            ExpectPlacedAlike(onPage, inWindow, "page against window");
        }
        if (c.titlePoints != 0) {
            // The page of the same window with its own title: the X axis' ends and line, the plot's
            // top and the box, each against the chart's frame.
            const Printed own = print(c, 0);
            ASSERT_TRUE(own.page && own.page->Read());
            const QRect ownBox = PrintedBox(*own.page);
            ASSERT_FALSE(ownBox.isEmpty());
            auto across = [](const PrintedChart& p, double x) {
                return (x - p.frameLeft) / double(p.frameRight - p.frameLeft);
            };
            auto down = [](const PrintedChart& p, double y) {
                return (y - p.frameTop) / double(p.frameBottom - p.frameTop);
            };
            const PrintedChart& o = *own.page;
            EXPECT_NEAR(across(printed, printed.axis.left), across(o, o.axis.left), 0.03);
            EXPECT_NEAR(across(printed, printed.axis.right), across(o, o.axis.right), 0.03);
            EXPECT_NEAR(down(printed, printed.axis.y), down(o, o.axis.y), 0.03);
            EXPECT_NEAR(down(printed, PlotTop(printed.page, printed.axis)), down(o, PlotTop(o.page, o.axis)), 0.03);
            EXPECT_NEAR(across(printed, printedBox.left()), across(o, ownBox.left()), 0.03);
            EXPECT_NEAR(across(printed, printedBox.right()), across(o, ownBox.right()), 0.03);
            EXPECT_NEAR(down(printed, printedBox.top()), down(o, ownBox.top()), 0.03);
            EXPECT_NEAR(down(printed, printedBox.bottom()), down(o, ownBox.bottom()), 0.03);
            EXPECT_EQ(printed.XAxisValues(), o.XAxisValues());
        }
    }
}

namespace {

// A microstructure window (the grain sizes over the passes) of a line of three mills of 6, 8 and 14
// stands: 28 pass columns, captioned 1/1 to 3/14.
struct PassWindow {
    explicit PassWindow(QSize size)
    {
        doc.SetAutoDelete(false);
        std::unique_ptr<CLayout> layout = proctest::MakeBarProcess(6);
        proctest::AddMill(*layout, 8, 3.0);
        proctest::AddMill(*layout, 14, 3.0);
        layout->RecalculateTechnology();
        *doc.GetLayout() = *layout;
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(*doc.GetStock()->GetMeasuringDevice());
        parent.resize(size);
        view = new CGraphView;
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
        GraphDatatag block;
        block.ids[GraphDatatag::kGraphId] = static_cast<int32_t>(graphid::kGrainSize);
        block.strings[GraphDatatag::kCurve1Name] = "average grain size";
        block.strings[GraphDatatag::kYCaption] = "Grain size|[microns]";
        block.title = "Austenitic grain size";
        block.legend = "SAE 1008, wire rod 5.5 mm";
        for (int pass = 0; pass < kPasses; ++pass) {
            block.X(1).push_back(pass);
            block.Y(1).push_back(80.0 - 2.0 * pass);
        }
        block.Visible(1) = 1;
        view->Build(block);
        view->CLabelView::OnInitialUpdate();
        view->GetWidget()->resize(size);
        Paint(*view);
    }
    ~PassWindow() { view->DestroyWindow(); }

    static constexpr int kPasses = 28;
    CZorDoc doc;
    QWidget parent;
    CGraphView* view = nullptr;
};

// The pass captions ("1/1" … "3/14") the window writes, in the order it writes them.
std::vector<std::string> PassCaptionsInTheWindow(C2DView& view)
{
    CLabelManager& manager = *view.GetLabelManager();
    std::vector<std::string> captions;
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        CLabel* label = manager.GetLabel(i);
        if (!label->IsVisible())
            continue;
        for (const std::string& text : TextsInTheWindow(view, *label)) {
            static const QRegularExpression caption(QStringLiteral("^\\s*\\d+/\\d+\\s*$"));
            if (caption.match(QString::fromStdString(text)).hasMatch())
                captions.push_back(WordsOf(text).front());
        }
    }
    return captions;
}

} // namespace

// A microstructure window maximised on a wide screen shows a caption under each of its 28 passes:
// the page, the window's picture, prints every one of them. Its text is small on paper, and the
// print preview says how small, as the page prints it, and what prints it larger; a window whose
// text prints readable has the preview say nothing.
TEST(PrintedChartTest, EveryPassCaptionTheWindowShowsIsOnThePage)
{
    if (!printtest::HavePoppler())
        GTEST_SKIP() << "pdftoppm or pdftotext not found (scripts/setup installs poppler-utils)";
    const struct {
        QSize size;
        bool small; // the page prints the smallest text below 6 points
    } windows[] = {
        {QSize(1920, 1050), true},
        {QSize(1600, 900), true},
        {QSize(1280, 800), false}, // its words print at 6.7 points: whole pixels of the window's fonts
        {QSize(800, 450), false},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.size.width()) + "x" + std::to_string(window.size.height()));
        PassWindow w(window.size);
        const std::vector<std::string> shown = PassCaptionsInTheWindow(*w.view);
        if (window.size.width() > 1280) {
            EXPECT_EQ(shown.size(), static_cast<std::size_t>(PassWindow::kPasses));
        }
        ASSERT_FALSE(shown.empty());
        const PrintedChart printed(*w.view);
        ASSERT_TRUE(printed.Read());
        std::vector<std::string> onPage;
        for (const printtest::Word& word : printed.words)
            onPage.push_back(word.text);
        for (const std::string& caption : shown)
            EXPECT_GE(std::count(onPage.begin(), onPage.end(), caption),
                      std::count(shown.begin(), shown.end(), caption))
                << "\"" << caption << "\", under a pass in the window, is not on the page";

        // The preview of the same page. The page is landscape already: a smaller window is what
        // prints the text larger.
        const std::string note = ExpectThePreviewNoteOfThePage(*w.view, printed);
        if (window.small)
            EXPECT_THAT(note, ::testing::EndsWith(" pt. A smaller window prints it larger."));
        else
            EXPECT_EQ(note, "");
    }
}
