// Speed of a graph window at 1920 x 1080: the graph benchmark's panel (four subsets, twenty line
// graphs of 5,000 points), its legend and two text labels. A full redraw of the window, the
// redraw after a Shift-click changes the graph selection, and a mouse move over the plot that asks
// both hover tips. The window is a backing image without a screen, as the label tests use.

#include "bench/BenchApplication.h"
#include "bench/BenchPanel.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Register.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "graph/ui/TextLabel.h"
#include "graph/ui/ToolTip.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "platform/ui/InputCodes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

C2DGraphSet* Panel()
{
    return benchpanel::Panel([](int index) { return "Curve " + std::to_string(index + 1); }).release();
}

class NoTip : public ITipWindow {
public:
    void SetContent(const std::string&, unsigned, QSize) override {}
    void MoveTo(QPoint) override {}
    void ShowAt(QPoint) override {}
    void Hide() override {}
    QSize ScreenSize() const override { return QSize(1920, 1080); }
    int CursorHeight() const override { return 32; }
};

// A full-HD window: invalidations collect until Paint draws them into the image.
class Window : public ILabelOwner {
public:
    Window() : image(1920, 1080, QImage::Format_RGB32), manager(this) { image.fill(Qt::white); }

    QSize GetClientSize() const override { return image.size(); }
    QPoint ClientToScreen(QPoint p) const override { return p; }
    QPoint ScreenToClient(QPoint p) const override { return p; }
    void Invalidate(bool erase) override
    {
        pending = QRegion(image.rect());
        this->erase = this->erase || erase;
    }
    void InvalidateRect(const plat::Rect& d, bool erase) override
    {
        const plat::Rect r = d.Normalized();
        pending += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) & image.rect();
        this->erase = this->erase || erase;
    }
    void UpdateWindow() override { Paint(); }
    QImage* GetBackingImage() override { return &image; }
    void PixelsChanged() override {}
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    bool HasCapture() const override { return captured; }
    void SetCursor(unsigned) override {}
    void SetFocus() override {}
    bool IsActive() const override { return true; }
    plat::LRESULT SendMessage(unsigned message, plat::WPARAM w, plat::LPARAM l) override
    {
        return manager.RouteMessage(message, w, l);
    }
    void TrackPopupMenu(const PopupMenuRequest&) override {}
    void CreateInPlaceEdit(const InPlaceEditRequest&) override {}
    std::unique_ptr<ITipWindow> CreateTipWindow() override { return std::make_unique<NoTip>(); }

    void Paint()
    {
        if (pending.isEmpty())
            return;
        const QRegion region = pending;
        const bool wasErase = erase;
        pending = QRegion();
        erase = false;
        ClientDC dc(this);
        dc->Painter().setClipRegion(region);
        if (wasErase && !SendMessage(WM_ERASEBKGND, 0, 0))
            dc->Painter().fillRect(image.rect(), Qt::white);
        manager.Draw(*dc);
    }

    QImage image;
    CLabelManager manager;
    QRegion pending;
    bool erase = false;
    bool captured = false;
    C2DLabel* panel = nullptr;
};

// The window of the benchmarks; with `labels` the legend and two text labels as well.
std::unique_ptr<Window> MakeWindow(bool labels)
{
    EnsureGraphApplication();
    auto window = std::make_unique<Window>();
    auto panel = std::make_unique<C2DLabel>(&window->manager, Panel());
    panel->SetPosition(0, 0, 2000, -2000);
    panel->SetUseProfileFont(false);
    window->panel = static_cast<C2DLabel*>(window->manager.AddLabel(std::move(panel), false));
    window->panel->OnInitialUpdate();
    if (labels) {
        RunCommand(window->manager, ID_GRAPH_LEGEND);
        LOGFONT bold;
        bold.lfHeight = 10;
        bold.lfWeight = FW_BOLD;
        plat::SetFaceName(bold, "Arial");
        for (int i = 0; i < 2; ++i) {
            auto text = std::make_unique<CTextLabel>(&window->manager);
            text->SetLeft(150 + 600 * i);
            text->SetTop(-1450);
            text->AddToken(std::make_unique<CRow>("Coil " + std::to_string(i + 1), &bold, RGB(0, 0, 128),
                                                  TA_LEFT, true));
            text->AddToken(std::make_unique<CRow>("Finishing temperature 905 °C", nullptr, 0, TA_LEFT, true));
            text->AddToken(std::make_unique<CParagraph>("Laying head and cooling conveyor with all fans on.",
                                                        nullptr, 0, 0x0010, true));
            window->manager.AddLabel(std::move(text), true);
        }
    }
    window->Invalidate(true);
    window->Paint();
    return window;
}

void GraphWindowFullRedraw(benchmark::State& state)
{
    std::unique_ptr<Window> window = MakeWindow(state.range(0) != 0);
    for (auto _ : state) {
        window->manager.Invalidate(true);
        window->Paint();
        benchmark::DoNotOptimize(window->image.constBits());
    }
    if (!window->panel->GetGraphSet()->IsLayoutValid())
        state.SkipWithError("layout failed");
}
BENCHMARK(GraphWindowFullRedraw)->Arg(0)->Arg(1)->ArgName("labels")->Unit(benchmark::kMillisecond);

// The point on curve 1 (top-left subset) at x = 250 in client pixels.
QPoint OnFirstCurve(Window& window)
{
    ClientDC dc(&window);
    window.manager.PrepareDC(*dc);
    C2DGraphSet* set = window.panel->GetGraphSet();
    const plat::Rect area = set->GetTopAreaRect();
    C2DGraphSubSet* subset = set->GetTopLeftSubSet();
    const double x = 250.0;
    double y = 0.0;
    subset->GetGraph(0)->GetValueAt(x, y);
    const double fx = (x - set->GetXMin()) / (set->GetXMax() - set->GetXMin());
    const double fy = (y - subset->GetAxisMin()) / (subset->GetAxisMax() - subset->GetAxisMin());
    return dc->GetMapping().LPtoDP(QPoint(static_cast<int>(area.left + fx * (area.right - area.left)),
                                          static_cast<int>(area.bottom + fy * (area.top - area.bottom))));
}

void GraphWindowSelectionRedraw(benchmark::State& state)
{
    std::unique_ptr<Window> window = MakeWindow(true);
    const QPoint on = OnFirstCurve(*window);
    for (auto _ : state) {
        SendMouseInput(*window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, on);
        SendMouseInput(*window, WM_LBUTTONUP, MK_SHIFT, on);
        window->Paint(); // the legend shows the selection as well
    }
    if (window->panel->GetGraphSet()->GetTopLeftSubSet()->GetGraphCount() == 0)
        state.SkipWithError("no graph");
}
BENCHMARK(GraphWindowSelectionRedraw)->Unit(benchmark::kMillisecond);

void GraphWindowMouseMove(benchmark::State& state)
{
    std::unique_ptr<Window> window = MakeWindow(true);
    const QPoint on = OnFirstCurve(*window);
    int step = 0;
    for (auto _ : state) {
        // Alternately on a curve (the axis value tip) and beside every curve (both tips asked).
        const QPoint at = step % 2 ? on + QPoint(step % 7, 0) : QPoint(400 + step % 300, 60);
        SendMouseInput(*window, WM_MOUSEMOVE, 0, at);
        ++step;
    }
    state.counters["tips"] = window->panel->GetToolTips()->IsShowTimerRunning() ? 1 : 0;
}
BENCHMARK(GraphWindowMouseMove)->Unit(benchmark::kMillisecond);

} // namespace
