// The control's extent has bounds: a state or a SetExtent of a size no screen or page needs, or of
// one below a pixel, is refused with its reason and the control keeps its size, so a Copy afterwards
// stays small and is never a picture of no pixels; a size at either bound copies. Each case runs in
// a child process (this executable again) whose address space is limited, as a host's may be, so a
// picture that ran away would end it.

#include "chartctl/TeskChartCtl.h"

#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* const kCaseVariable = "VAROSK_EXTENT_CASE";

struct ExtentCase {
    const char* name;
    bool throughState; // LoadState of a state with this extent, else SetExtent
    int cx;
    int cy;
    bool taken;
};

const ExtentCase kCases[] = {
    {"state_of_ten_metres", true, 1000000, 1000000, false},
    {"extent_of_ten_metres", false, 1000000, 1000000, false},
    {"state_one_past_the_bound", true, CTeskChartCtl::kMaxExtent + 1, 8000, false},
    {"extent_one_past_the_bound", false, 8000, CTeskChartCtl::kMaxExtent + 1, false},
    {"extent_of_no_size", false, 0, 8000, false},
    {"state_at_the_bound", true, CTeskChartCtl::kMaxExtent, CTeskChartCtl::kMaxExtent, true},
    {"extent_of_a_hundredth_mm", false, 1, 1, false},
    {"extent_of_half_a_pixel", false, 13, 13, false},
    {"extent_one_hundredth_mm_high", false, 13000, 1, false},
    {"state_below_a_pixel_wide", true, 13, 8000, false},
    {"extent_at_the_smallest", false, CTeskChartCtl::kMinExtent, CTeskChartCtl::kMinExtent, true},
    {"state_at_the_smallest", true, 13000, CTeskChartCtl::kMinExtent, true},
};

// The size of this process's address space in bytes.
long long AddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * 4096;
}

// A line chart with marks on every point, drawn by the control's automation objects.
void BuildChart(CTeskChartCtl& control)
{
    QObject* set = control.ChartSet();
    QObject* subsets = set->property("SubSets").value<QObject*>();
    QObject* subset = nullptr;
    QMetaObject::invokeMethod(subsets, "Create", Q_RETURN_ARG(QObject*, subset), Q_ARG(QVariant, -1));
    set->setProperty("TopLeftSubSet", QVariant::fromValue(subset));
    QObject* chart = nullptr;
    QMetaObject::invokeMethod(subset->property("Charts").value<QObject*>(), "Create",
                              Q_RETURN_ARG(QObject*, chart), Q_ARG(int, 1));
    for (int i = 0; i < 50; ++i)
        QMetaObject::invokeMethod(chart, "AddPoint", Q_ARG(double, i), Q_ARG(double, (i * 37) % 100),
                                  Q_ARG(QVariant, -1));
    chart->setProperty("MarkType", 3);
}

QByteArray WithExtent(QByteArray state, int cx, int cy)
{
    qToLittleEndian<std::int32_t>(cx, state.data() + 4);
    qToLittleEndian<std::int32_t>(cy, state.data() + 8);
    return state;
}

// The child's work: false (with the reason on stderr) when the case does not hold.
bool RunCase(const ExtentCase& c)
{
    CTeskChartCtl source;
    BuildChart(source);
    const QByteArray state = source.SaveState();
    CTeskChartCtl control;
    const bool taken = c.throughState ? control.LoadState(WithExtent(state, c.cx, c.cy))
                                      : control.SetExtent(QSize(c.cx, c.cy));
    const QSize expected =
        c.taken ? QSize(c.cx, c.cy) : QSize(CTeskChartCtl::kDefaultExtentX, CTeskChartCtl::kDefaultExtentY);
    if (taken != c.taken || control.GetExtent() != expected) {
        std::fprintf(stderr, "taken %d, extent %d x %d\n", taken, control.GetExtent().width(),
                     control.GetExtent().height());
        return false;
    }
    if (!taken && control.RefusalReason().isEmpty()) {
        std::fprintf(stderr, "a refusal without its reason\n");
        return false;
    }
    if (taken && !control.RefusalReason().isEmpty()) {
        std::fprintf(stderr, "a reason without a refusal: %s\n", qPrintable(control.RefusalReason()));
        return false;
    }
    if (!c.throughState && !control.LoadState(state)) {
        std::fprintf(stderr, "the chart did not load: %s\n", qPrintable(control.RefusalReason()));
        return false;
    }
    // What a Copy renders for the clipboard.
    std::unique_ptr<QMimeData> data(control.GetDataObject());
    const QImage png = QImage::fromData(data->data("image/png"), "PNG");
    const QByteArray svg = data->data("image/svg+xml");
    if (png.size() != control.ExtentInPixels() || svg.isEmpty()) {
        std::fprintf(stderr, "picture %d x %d, svg %lld bytes\n", png.width(), png.height(),
                     static_cast<long long>(svg.size()));
        return false;
    }
    return true;
}

} // namespace

// Runs only as the child of the test below.
TEST(ChartExtentChild, RunsOneCase)
{
    const QByteArray name = qgetenv(kCaseVariable);
    if (name.isEmpty())
        GTEST_SKIP() << "run by ChartExtent.ASizeNoScreenOrPageNeedsIsRefused";
    // Room for the picture at the bound (5669 pixels square at 96 dpi), not for one of ten metres.
    const rlimit limit{static_cast<rlim_t>(AddressSpace() + (1536LL << 20)),
                       static_cast<rlim_t>(AddressSpace() + (1536LL << 20))};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    for (const ExtentCase& c : kCases) {
        if (name == c.name) {
            EXPECT_TRUE(RunCase(c)) << c.name;
            return;
        }
    }
    FAIL() << "no case " << name.constData();
}

TEST(ChartExtent, ASizeNoScreenOrPageNeedsIsRefused)
{
    for (const ExtentCase& c : kCases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCaseVariable, c.name);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChartExtentChild.*"});
        // Only a guard against a child that runs away: the cases take a second or two.
        const bool finished = child.waitForFinished(300000);
        if (!finished)
            child.kill();
        EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << c.name << ": " << child.readAllStandardError().toStdString()
            << child.readAllStandardOutput().right(600).toStdString();
    }
}

TEST(ChartExtent, TheRefusalSaysWhy)
{
    CTeskChartCtl control;
    EXPECT_FALSE(control.SetExtent(QSize(1000000, 1000000)));
    EXPECT_EQ(control.RefusalReason().toStdString(), "The size 1000000 x 1000000 (1/100 mm) is larger than "
                                                     "any screen or page needs: at most 150000 x 150000.");
    EXPECT_TRUE(control.SetExtent(QSize(15000, 9000)));
    EXPECT_TRUE(control.RefusalReason().isEmpty());
    EXPECT_FALSE(control.SetExtent(QSize(13000, 1)));
    EXPECT_EQ(control.RefusalReason().toStdString(),
              "The size 13000 x 1 (1/100 mm) is smaller than a pixel: at least 27 x 27.");

    QByteArray later = control.SaveState();
    later[2] = 2;
    EXPECT_FALSE(control.LoadState(later));
    EXPECT_EQ(control.RefusalReason().toStdString(),
              "The state was saved by version 2.0 of the chart control; this one reads version 1.x.");
    EXPECT_FALSE(control.LoadState(QByteArray("not a chart")));
    EXPECT_EQ(control.RefusalReason().toStdString(),
              "The state is not a state of the chart control, or it is damaged.");
    control.ChartSet();
    EXPECT_FALSE(control.LoadState(control.SaveState()));
    EXPECT_EQ(control.RefusalReason().toStdString(),
              "The chart set has been read: the control's content can no longer be replaced.");
    EXPECT_EQ(control.GetExtent(), QSize(15000, 9000));
}
