// The label manager: drawing order by layer and parent, the printing box, drawing with clipping,
// selection, deletion and hiding, message routing.

#include "GraphUiTestSupport.h"

#include "graph/ui/DrawingOrder.h"
#include "platform/core/MessageBox.h"
#include "tests/common/XmlCharacters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include <random>

using namespace gui_test;

namespace {

std::vector<int> Layers(const CLabelManager& manager)
{
    std::vector<int> layers;
    for (int i = 0; i < manager.GetLabelCount(); ++i)
        layers.push_back(manager.GetLabel(i)->GetLayer());
    return layers;
}

} // namespace

TEST(LabelManagerOrder, LayersThenParents)
{
    CLabelManager manager;
    for (int layer : {128, 200, 128})
        manager.AddLabel(std::make_unique<SolidLabel>(&manager, 0, static_cast<std::uint8_t>(layer)));
    EXPECT_EQ(Layers(manager), (std::vector<int>{128, 128, 200}));
    CLabel* low = manager.AddLabel(std::make_unique<SolidLabel>(&manager), 100);
    EXPECT_EQ(Layers(manager), (std::vector<int>{100, 128, 128, 200}));
    EXPECT_EQ(manager.IndexOfLabel(low), 0);

    // A parent at index 1 with one child: the next child lands at index 3, whatever its layer.
    CLabel* parent = manager.GetLabel(1);
    auto first = std::make_unique<SolidLabel>(&manager, 0, 250);
    first->SetParentLabel(parent);
    manager.AddLabel(std::move(first));
    auto second = std::make_unique<SolidLabel>(&manager, 0, 10);
    second->SetParentLabel(parent);
    CLabel* child = manager.AddLabel(std::move(second));
    EXPECT_EQ(manager.IndexOfLabel(child), 3);

    // A child whose parent is not in the array is appended.
    SolidLabel stranger(&manager);
    auto orphan = std::make_unique<SolidLabel>(&manager, 0, 1);
    orphan->SetParentLabel(&stranger);
    CLabel* last = manager.AddLabel(std::move(orphan));
    EXPECT_EQ(manager.IndexOfLabel(last), manager.GetLabelCount() - 1);

    EXPECT_EQ(manager.GetSelectedLabel(), manager.GetLabel(1)); // the first label added
    EXPECT_THROW(manager.GetLabel(manager.GetLabelCount()), std::invalid_argument);
    EXPECT_EQ(manager.IndexOfLabel(&stranger), -1);
}

namespace {

// The place adding one label gives it, found plainly: behind its parent and the parent's labels that
// follow it, last when its parent is not there, else behind the last label of its layer or a lower
// one, or first.
void AddPlainly(std::vector<CLabel*>& order, CLabel* label)
{
    if (const CLabel* parent = label->GetParentLabel()) {
        auto at = std::find(order.begin(), order.end(), parent);
        if (at != order.end()) {
            ++at;
            while (at != order.end() && (*at)->GetParentLabel() == parent)
                ++at;
        }
        order.insert(at, label);
        return;
    }
    auto at = order.end();
    while (at != order.begin() && (*(at - 1))->GetLayer() > label->GetLayer())
        --at;
    order.insert(at, label);
}

std::vector<CLabel*> Pointers(const std::vector<std::unique_ptr<CLabel>>& labels)
{
    std::vector<CLabel*> pointers;
    for (const auto& label : labels)
        pointers.push_back(label.get());
    return pointers;
}

} // namespace

// Labels added together, as a stream's are, take the places that adding them one by one gives them:
// windows of a few layers whose labels stand over labels there already, over labels still to come,
// over themselves, over strangers, after labels given parents once they were added.
TEST(LabelManagerOrder, LabelsAddedTogetherTakeThePlacesAddingThemOneByOneGives)
{
    std::mt19937 random(1);
    const std::uint8_t layers[] = {0, 1, 128, 129, 255};
    SolidLabel stranger;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::size_t count = 1 + random() % 30;
        std::vector<std::unique_ptr<CLabel>> labels;
        for (std::size_t i = 0; i < count; ++i)
            labels.push_back(std::make_unique<SolidLabel>(nullptr, 0, layers[random() % std::size(layers)]));
        for (auto& label : labels) {
            if (random() % 2)
                label->SetParentLabel(labels[random() % count].get());
            else if (random() % 8 == 0)
                label->SetParentLabel(&stranger);
        }
        // Some are added one by one first; some of them then stand over others.
        const std::size_t first = random() % (count + 1);
        std::vector<std::unique_ptr<CLabel>> order;
        std::vector<CLabel*> expected;
        for (std::size_t i = 0; i < first; ++i) {
            AddPlainly(expected, labels[i].get());
            std::vector<std::unique_ptr<CLabel>> one;
            one.push_back(std::move(labels[i]));
            AddInDrawingOrder(order, std::move(one));
        }
        ASSERT_EQ(Pointers(order), expected);
        for (const auto& label : order) {
            if (random() % 4 == 0)
                label->SetParentLabel(order[random() % order.size()].get());
        }
        std::vector<std::unique_ptr<CLabel>> rest;
        for (std::size_t i = first; i < count; ++i) {
            AddPlainly(expected, labels[i].get());
            rest.push_back(std::move(labels[i]));
        }
        AddInDrawingOrder(order, std::move(rest));
        ASSERT_EQ(Pointers(order), expected);
    }
}

TEST(LabelManagerMapping, PrintingBoxKeepsTheWindowsAspect)
{
    struct Case {
        QSize client;
        QSize page;
        QPoint origin;
        QSize extent;
    };
    const Case cases[] = {
        {{400, 300}, {4000, 6000}, {400, 600}, {3200, 2400}},
        {{100, 400}, {4000, 3000}, {400, 300}, {600, 2400}},
        // A window without a client area takes the whole box.
        {{0, 0}, {4000, 6000}, {400, 600}, {3200, 4800}},
    };
    for (const Case& c : cases) {
        Window window(c.client);
        QImage page(c.page, QImage::Format_RGB32);
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        window.manager.PrepareDC(dc);
        EXPECT_EQ(dc.GetMapping().GetWindowExt(), QSize(2000, -2000));
        // The labels are laid out in the window's pixels, and the painter's view scales that
        // picture onto the box.
        const QRectF drawn =
            painter.combinedTransform().mapRect(dc.GetMapping().ToDevice(plat::Rect{0, 0, 2000, -2000}));
        EXPECT_NEAR(drawn.left(), c.origin.x(), 1.0);
        EXPECT_NEAR(drawn.top(), c.origin.y(), 1.0);
        EXPECT_NEAR(drawn.width(), c.extent.width(), 1.0);
        EXPECT_NEAR(drawn.height(), c.extent.height(), 1.0);
        if (!c.client.isEmpty()) {
            EXPECT_EQ(dc.GetMapping().GetViewportExt(), c.client);
        }
    }
    // Without a window: the whole device.
    CLabelManager loose;
    QImage device(640, 480, QImage::Format_RGB32);
    QPainter painter(&device);
    plat::DC dc(painter);
    loose.PrepareDC(dc);
    EXPECT_EQ(dc.GetMapping().GetViewportExt(), QSize(640, 480));
}

TEST(LabelManagerDraw, LaterLabelsClipEarlierOnesAndTheRestIsWhite)
{
    Window window;
    window.owner.image.fill(Qt::black);
    auto* back = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(0, 0, 255)));
    back->SetPosition(0, 0, 1000, -1000);
    auto* front = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(0, 255, 0)));
    front->SetPosition(500, -500, 1500, -1500);
    auto* empty = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(255, 0, 0)));
    empty->SetPosition(1500, -1500, 1500, -1800); // no width
    window.owner.Redraw();
    const QImage& image = window.owner.image;
    EXPECT_EQ(image.pixel(50, 40), Rgb(RGB(0, 0, 255)));
    EXPECT_EQ(image.pixel(150, 110), Rgb(RGB(0, 255, 0))); // where both lie: the later one
    EXPECT_EQ(image.pixel(350, 280), qRgb(255, 255, 255));
    EXPECT_EQ(empty->draws, 0);
    EXPECT_EQ(CountPixels(image, {0, 0, 400, 300}, qRgb(0, 0, 0)) > 0, true); // frames
    EXPECT_EQ(CountPixels(image, {0, 0, 400, 300}, Rgb(RGB(255, 0, 0))), 0);

    // A label marked invalid redraws alone, under the label above it.
    const int backDraws = back->draws;
    const int frontDraws = front->draws;
    back->color = RGB(255, 255, 0);
    back->Invalidate(false);
    window.owner.Paint();
    EXPECT_EQ(back->draws, backDraws + 1);
    EXPECT_EQ(front->draws, frontDraws);
    EXPECT_EQ(image.pixel(50, 40), Rgb(RGB(255, 255, 0)));
    EXPECT_EQ(image.pixel(150, 110), Rgb(RGB(0, 255, 0)));
    EXPECT_FALSE(window.manager.GetRedrawAll());

    // A transparent label above that draws nothing of its own: even a full redraw keeps the label
    // below out of it, so the white background shows through.
    auto* glass = window.Add(std::make_unique<CLabel>(&window.manager));
    glass->SetPosition(100, -100, 300, -300);
    glass->SetBkMode(TRANSPARENT);
    window.owner.image.fill(Qt::black);
    window.owner.Redraw();
    EXPECT_EQ(image.pixel(30, 25), qRgb(255, 255, 255)); // under the glass
    EXPECT_EQ(image.pixel(90, 60), Rgb(RGB(255, 255, 0)));
    EXPECT_EQ(image.pixel(150, 110), Rgb(RGB(0, 255, 0)));
}

TEST(LabelManagerDraw, PrintoutHasNoHandlesAndKeepsTheRedrawFlags)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(255, 255, 255)));
    label->SetPosition(0, 0, 2000, -2000);
    ASSERT_TRUE(label->IsSelected());
    const QRgb highlight = Rgb(RGB(0, 120, 215));
    window.owner.Redraw();
    EXPECT_GT(CountPixels(window.owner.image, {0, 0, 400, 300}, highlight), 0);

    QImage page(800, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        window.manager.Draw(dc);
    }
    EXPECT_EQ(CountPixels(page, {0, 0, 800, 1200}, highlight), 0);
    EXPECT_EQ(page.pixel(80, 120), qRgb(0, 0, 0)); // the frame at 10 % of the page
    EXPECT_FALSE(window.manager.GetRedrawAll());
}

TEST(LabelManagerSelection, DeletingAndHidingForgetTheLabel)
{
    Window window;
    auto* a = window.Add(std::make_unique<SolidLabel>(&window.manager));
    a->SetPosition(0, 0, 1000, -1000);
    auto* b = window.Add(std::make_unique<SolidLabel>(&window.manager));
    b->SetPosition(1000, 0, 2000, -1000);
    EXPECT_EQ(window.manager.GetSelectedLabel(), a);

    window.owner.invalidated.clear();
    window.manager.ShowLabel(a, false);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(window.manager.GetSelectedLabel(), nullptr);
    EXPECT_TRUE(window.manager.IsModified());
    ASSERT_FALSE(window.owner.invalidated.empty());
    EXPECT_EQ(window.owner.invalidated.back().first, (plat::Rect{0, 0, 200, 150}));
    EXPECT_TRUE(window.owner.invalidated.back().second);

    window.owner.Mouse(WM_MOUSEMOVE, 300, 50);
    EXPECT_EQ(window.manager.GetHitLabel(), b);
    EXPECT_TRUE(window.manager.RemoveLabel(b));
    EXPECT_EQ(window.manager.GetHitLabel(), nullptr);
    EXPECT_FALSE(window.manager.RemoveLabel(b));
    EXPECT_EQ(window.manager.GetLabelCount(), 1);
}

TEST(LabelManagerSelection, BringingToFrontRedrawsWhatWasCovered)
{
    Window window;
    auto* a = window.Add(std::make_unique<SolidLabel>(&window.manager));
    a->SetPosition(0, 0, 1000, -1000);
    auto* b = window.Add(std::make_unique<SolidLabel>(&window.manager));
    b->SetPosition(500, -500, 1500, -1500);
    window.owner.invalidated.clear();
    window.manager.BringToFront(b); // the top-most label already
    EXPECT_TRUE(window.owner.invalidated.empty());
    window.manager.BringToFront(a);
    EXPECT_EQ(window.manager.IndexOfLabel(a), 1);
    ASSERT_EQ(window.owner.invalidated.size(), 1u);
    EXPECT_EQ(window.owner.invalidated[0].first, (plat::Rect{100, 75, 200, 150}));
}

TEST(LabelManagerRouting, LabelUnderTheMouseFirstThenTheManager)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetPosition(0, 0, 2000, -2000);
    label->handles = true;
    window.owner.Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(window.owner.Mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON), 1);
    EXPECT_EQ(window.owner.focusCount, 1);
    EXPECT_FALSE(window.manager.IsButtonDown()); // the label took it
    EXPECT_EQ(label->received.back(), WM_LBUTTONDOWN);

    label->handles = false;
    window.manager.SetLayoutLocked(true);
    EXPECT_EQ(window.owner.Mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON), 0);
    EXPECT_FALSE(window.manager.IsButtonDown());
    window.manager.SetLayoutLocked(false);

    // Route-to-selected sends everything to the selected label, wherever the mouse is.
    window.manager.SetRouteToSelected();
    label->received.clear();
    window.manager.RouteMessage(WM_KEYDOWN, 27, 0);
    EXPECT_EQ(label->received, (std::vector<unsigned>{WM_KEYDOWN}));
    window.manager.ClearRouteToSelected();

    CLabelManager windowless;
    EXPECT_EQ(windowless.RouteMessage(WM_LBUTTONDOWN, 0, 0), 0);
}

TEST(LabelManagerClipboard, CopyAsPictureOrSayItFailed)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(0, 0, 255)));
    label->SetPosition(0, 0, 2000, -2000);
    plat::MessageBoxRecorder boxes;
    ASSERT_TRUE(RunCommand(window.manager, ID_COPY_AS_METAFILE));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/png"));
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    const QImage copied = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(copied.size(), QSize(400, 300));
    EXPECT_EQ(copied.pixel(200, 150), Rgb(RGB(0, 0, 255)));
    EXPECT_TRUE(boxes.Shown().empty());
    // The SVG fills its canvas as the PNG does: ink reaches the right and bottom edges. The
    // selected label's handles are on the screen only.
    ASSERT_TRUE(label->IsSelected());
    QSvgRenderer svg(data->data("image/svg+xml"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));
    QImage drawn(400, 300, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    for (const QPoint at : {QPoint(200, 150), QPoint(395, 150), QPoint(200, 295), QPoint(395, 295)})
        EXPECT_EQ(drawn.pixel(at), Rgb(RGB(0, 0, 255))) << at.x() << "," << at.y();
    const QRgb highlight = Rgb(RGB(0, 120, 215));
    EXPECT_EQ(CountPixels(drawn, {0, 0, 400, 300}, highlight), 0);
    EXPECT_EQ(CountPixels(copied.convertToFormat(QImage::Format_RGB32), {0, 0, 400, 300}, highlight), 0);

    Window empty(QSize(0, 0));
    EXPECT_FALSE(empty.manager.CopyAsMetafile());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Copying to the clipboard has failed.");
}

// A title and a graph's name with control characters pasted into them: the SVG of the copied picture
// is XML still, and shows them without those characters.
TEST(LabelManagerClipboard, TheSvgIsXmlWhateverTheTextsHold)
{
    Window window;
    auto set = LineSet({10}, {"Gra\x01ph"});
    set->SetTitle("Cool\x01ing\x1b");
    auto* label = window.Add(std::make_unique<C2DLabel>(&window.manager, set.release()));
    label->SetPosition(0, 0, 2000, -2000);
    label->OnLegend();
    ASSERT_TRUE(window.manager.CopyAsMetafile());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_EQ(testsupport::FirstNonXmlText(svg.toStdString()), "");
    EXPECT_TRUE(svg.contains(">Cooling<")) << svg.constData();
    EXPECT_TRUE(svg.contains(">Graph<")) << svg.constData();
}

// The share of the first picture's ink in the title's red that has none of the second picture's
// within a pixel: a title drawn with its runs in another order leaves most of it unmatched.
double UnmatchedInk(const QImage& a, const QImage& b)
{
    const auto ink = [](const QImage& image, int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return false;
        const QRgb pixel = image.pixel(x, y);
        return qRed(pixel) > 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
    };
    int inked = 0;
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!ink(a, x, y))
                continue;
            ++inked;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = ink(b, x + dx, y + dy);
            unmatched += !near;
        }
    }
    return inked == 0 ? 1.0 : double(unmatched) / inked;
}

// The SVG that Copy as metafile puts on the clipboard shows a title as the window and the PNG do,
// an overridden run and right-to-left words in the order the line laid them out; a title without
// them stays text in the SVG, which its reader lays out alike.
TEST(LabelManagerClipboard, TheSvgShowsTextAsTheWindowDoes)
{
    struct Case {
        const char* what;
        const char* title;
        bool textInSvg;
    };
    const Case cases[] = {
        {"a right-to-left override", "Cooling \u202Eabc def", false},
        {"Hebrew words between Latin ones", "Cooling \u05E4\u05DC\u05D3\u05D4 \u05D7\u05DD 1008 of SAE",
         false},
        {"left to right only", "Cooling of SAE 1008", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window;
        auto set = LineSet({10}, {"Graph"});
        set->SetTitle(c.title);
        LOGFONT font = set->GetTitleFont();
        font.lfHeight = 28;
        set->SetTitleFont(font);
        auto* label = window.Add(std::make_unique<C2DLabel>(&window.manager, set.release()));
        label->SetPosition(0, 0, 2000, -2000);
        ASSERT_TRUE(window.manager.CopyAsMetafile());
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QImage png = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        QSvgRenderer svg(data->data("image/svg+xml"));
        ASSERT_TRUE(svg.isValid());
        QImage drawn(png.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            svg.render(&painter);
        }
        EXPECT_EQ(data->data("image/svg+xml").contains(c.title), c.textInSvg);
        if (c.textInSvg)
            continue;
        EXPECT_LT(UnmatchedInk(png, drawn), 0.05);
        EXPECT_LT(UnmatchedInk(drawn, png), 0.05);
    }
}

// A hatched column shows its hatch in the SVG as in the PNG: the column's colour with the outline
// colour's ink, pixel for pixel inside the column, for a hatch of lines and one of dots.
TEST(LabelManagerClipboard, HatchesComeOutInTheSvgAsInThePng)
{
    const COLORREF fill = RGB(255, 200, 0);
    const COLORREF ink = RGB(0, 0, 160);
    for (const int hatch : {2, 8}) {
        Window window;
        auto* label = window.Add(
            std::make_unique<C2DLabel>(&window.manager, HatchedColumnSet(hatch, fill, ink).release()));
        label->SetPosition(0, 0, 2000, -2000);
        ASSERT_TRUE(window.manager.CopyAsMetafile());
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        SCOPED_TRACE(hatch);
        ExpectSvgHatchAsInPng(qvariant_cast<QImage>(data->imageData()), data->data("image/svg+xml"), fill,
                              ink);
    }
}
