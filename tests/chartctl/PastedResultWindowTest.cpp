// A result window's graph in the chart control, shown smaller than the window it came from: the
// chart is the window shrunk, as the program's own picture of it is, in the control's window and
// in every picture the control draws.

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
    control->SetExtent(PhysicalSize(window));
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

TEST(PastedResultWindow, ShownAtTheHostsSizeTheColumnsStayBesideThePanelAndOffTheTitle)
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
    const plat::Rect inside = panel->GetRect(*dc);
    for (CLabel* column : {static_cast<CLabel*>(legend), static_cast<CLabel*>(text)})
        EXPECT_FALSE(Meet(column->GetRect(*dc), inside))
            << Describe(column->GetRect(*dc)) << " over the panel " << Describe(inside);
    const plat::Rect title = TitleRect(*dc, *panel->GetGraphSet());
    EXPECT_FALSE(Meet(legend->GetRect(*dc), title))
        << Describe(legend->GetRect(*dc)) << " over the title " << Describe(title);
}

// The program's own picture of the window at the host's size is the window shrunk; the control's
// window, its picture and its recorded picture at that size show the same.
TEST(PastedResultWindow, EveryPictureAtTheHostsSizeIsTheProgramsPictureOfTheWindow)
{
    MetalWindow w;
    const QSize himetric = plat::Mapping(96, 96).PixelsToHimetric(kHostSize);
    const QImage expected = w.Manager().RenderLabels(himetric);
    ASSERT_EQ(expected.size(), kHostSize);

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
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::unique_ptr<CTeskChartCtl> control = Control(w);
        // A host shows the control at its size before it draws it anywhere else.
        control->resize(kHostSize);
        const QImage shown = way.draw(*control);
        // A plain image gets no label backgrounds and the selection's handles, a few hundredths
        // of the pixels; a squeezed panel moves a fifth of them.
        EXPECT_LT(DifferingShare(shown, expected), 0.05);
    }
}
