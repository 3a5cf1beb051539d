// A result window's graph in the chart control, shown smaller than the window it came from: the
// chart is the window shrunk, in the control's window and in every picture the control draws. Any
// other chart (a fresh control, one built through the automation objects) draws its text at its own
// size whatever size it is shown at.

#include "tests/results/ResultWindowLayout.h"

#include "chartctl/TeskChartCtl.h"
#include "platform/core/Archive.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QWidget>

#include <gtest/gtest.h>

using namespace restest;

namespace {

// The size the example host shows a control at.
const QSize kHostSize(491, 302);

// The window's size in HIMETRIC, at the resolution it is drawn at.
QSize PhysicalSize(const MetalWindow& window)
{
    ClientDC dc(window.view->GetHost());
    return dc->GetMapping().PixelsToHimetric(window.view->GetHost()->GetClientSize());
}

// A control holding the window's labels, with the window's size as its extent.
std::unique_ptr<CTeskChartCtl> Control(const MetalWindow& window)
{
    plat::Archive ar;
    ar.WriteObject(&window.Manager());
    const std::vector<std::uint8_t> bytes = ar.TakeBuffer();
    auto control = std::make_unique<CTeskChartCtl>();
    EXPECT_EQ(control->Initialize(bytes.data(), static_cast<int>(bytes.size())), plat::com::S_OK);
    control->SetWindowExtent(PhysicalSize(window));
    return control;
}

// The control's window at the size, drawn as a host draws it.
QImage ShowWindow(CTeskChartCtl& control, QSize size)
{
    control.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    control.render(&image);
    return image;
}

// The share of pixels two images of one size differ in.
double DifferingShare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            differing += x.pixel(column, row) != y.pixel(column, row);
    return double(differing) / (x.width() * x.height());
}

} // namespace

TEST(PastedResultWindow, ShownAtTheHostsSizeTheColumnsStayBesideThePlotAndOffTheTitle)
{
    MetalWindow w;
    const std::unique_ptr<CTeskChartCtl> control = Control(w);
    ShowWindow(*control, kHostSize);

    CLabelManager& manager = *control->GetLabelManager();
    auto* panel = FindLabel<C2DLabel>(manager);
    auto* legend = FindLabel<C2DLegend>(manager);
    auto* text = FindLabel<CTextLabel>(manager);
    ASSERT_TRUE(panel && legend && text);
    // In the context the window was drawn in.
    ClientDC dc(manager.GetOwner());
    manager.PrepareDC(*dc);
    ExpectColumnsClearOfTheTitleAndThePlot(*dc, *panel->GetGraphSet(), {legend, text});
}

// The window shrunk: the plot, the text and the columns take the share of the area they take in the
// window, in the control's window, in an image and in a recorded picture at the host's size.
TEST(PastedResultWindow, EveryPictureAtTheHostsSizeIsTheWindowShrunk)
{
    MetalWindow w;
    const C2DGraphSet& window = *w.view->GetGraphSet();
    const plat::Rect windowPlot = window.GetChartRect();
    const int windowText = window.GetTextHeight();

    const QRect bounds(QPoint(0, 0), kHostSize);
    const struct {
        const char* what;
        std::function<QImage(CTeskChartCtl&)> draw;
    } ways[] = {
        {"the control's window", [](CTeskChartCtl& control) { return ShowWindow(control, kHostSize); }},
        {"drawn into an image",
         [&](CTeskChartCtl& control) {
             QImage image(kHostSize, QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             control.Draw(painter, bounds);
             return image;
         }},
        {"drawn into a recorded picture",
         [&](CTeskChartCtl& control) {
             QPicture picture;
             {
                 QPainter painter(&picture);
                 control.Draw(painter, bounds);
             }
             QImage image(kHostSize, QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             picture.play(&painter);
             return image;
         }},
    };
    QImage first;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::unique_ptr<CTeskChartCtl> control = Control(w);
        // A host shows the control at its size before it draws it anywhere else.
        control->resize(kHostSize);
        const QImage shown = way.draw(*control);
        // The logical space is the window's at any size: the same numbers mean the same shares,
        // within what the host's other aspect ratio and the fonts' hinting move (3 %).
        const C2DGraphSet& set = *control->GetGraphLabel()->GetGraphSet();
        const plat::Rect plot = set.GetChartRect();
        EXPECT_NEAR(plot.left, windowPlot.left, 60);
        EXPECT_NEAR(plot.right, windowPlot.right, 60);
        EXPECT_NEAR(set.GetTextHeight(), windowText, windowText / 10 + 1);
        // A plain image gets no label backgrounds and the selection's handles, a few hundredths
        // of the pixels; every way shows the same.
        if (first.isNull())
            first = shown;
        else
            EXPECT_LT(DifferingShare(shown, first), 0.05);
    }
}

// Only a copy of a window is shrunk: a fresh control, a chart built through the automation
// objects and one loaded from that chart's state draw their axis text at its point size, at any
// size and in any picture.
TEST(ChartTextSize, ChartsThatAreNoWindowCopyDrawTheirAxisTextAtItsPointSize)
{
    auto fresh = [] { return std::make_unique<CTeskChartCtl>(); };
    auto built = [] {
        auto control = std::make_unique<CTeskChartCtl>();
        QObject* subsets = control->ChartSet()->property("SubSets").value<QObject*>();
        QObject* subset = nullptr;
        QMetaObject::invokeMethod(subsets, "Create", Q_RETURN_ARG(QObject*, subset), Q_ARG(QVariant, -1));
        QObject* line = nullptr;
        QMetaObject::invokeMethod(subset->property("Charts").value<QObject*>(), "Create",
                                  Q_RETURN_ARG(QObject*, line), Q_ARG(int, 1));
        for (const auto& [x, y] : {std::pair{0.0, 3.0}, {10.0, 7.0}, {20.0, 5.0}})
            QMetaObject::invokeMethod(line, "AddPoint", Q_ARG(double, x), Q_ARG(double, y),
                                      Q_ARG(QVariant, -1));
        return control;
    };
    auto loaded = [&] {
        auto control = std::make_unique<CTeskChartCtl>();
        EXPECT_TRUE(control->LoadState(built()->SaveState()));
        return control;
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<CTeskChartCtl>()> make;
    } charts[] = {{"a fresh control", fresh},
                  {"built through the automation objects", built},
                  {"loaded from that chart's state", loaded}};
    for (const auto& chart : charts) {
        for (const QSize size : {QSize(200, 120), kHostSize, QSize(1200, 800)}) {
            SCOPED_TRACE(std::string(chart.what) + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            const std::unique_ptr<CTeskChartCtl> control = chart.make();
            EXPECT_FALSE(control->IsWindowCopy());
            const C2DGraphSet& set = *control->GetGraphLabel()->GetGraphSet();
            ShowWindow(*control, size);
            {
                ClientDC dc(control->GetLabelManager()->GetOwner());
                control->GetLabelManager()->PrepareDC(*dc);
                ExpectAxisTextAtItsPointSize(*dc, set, dc->GetMapping().DpiY());
            }
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            control->Draw(painter, image.rect());
            plat::DC dc(painter);
            control->GetLabelManager()->PrepareDC(dc, plat::Rect{0, 0, size.width(), size.height()});
            ExpectAxisTextAtItsPointSize(dc, set, image.logicalDpiY());
        }
    }
}
