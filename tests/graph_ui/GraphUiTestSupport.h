#pragma once
// Helpers of the label tests: a window stand-in (FakeOwner) with a backing image that records what
// the labels ask of their window, a tip window that records what it shows, plain labels that fill
// themselves with a colour, and graph sets with line graphs.

#include "../graph/GraphSetSupport.h"

#include "graph/Function.h"
#include "graph/ui/GraphDialogs.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/Label.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/TextLabel.h"
#include "graph/ui/ToolTip.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/core/GdiConvert.h"
#include "platform/ui/InputCodes.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace gui_test {

using sets_test::LineData;

class FakeTipWindow : public ITipWindow {
public:
    void SetContent(const std::string& t, unsigned s, QSize sz) override
    {
        text = t;
        style = s;
        size = sz;
    }
    void MoveTo(QPoint p) override { position = p; }
    void ShowAt(QPoint p) override
    {
        position = p;
        visible = true;
        ++shows;
    }
    void Hide() override { visible = false; }
    QSize ScreenSize() const override { return screen; }
    int CursorHeight() const override { return cursor; }

    std::string text;
    unsigned style = 0;
    QSize size;
    QPoint position;
    bool visible = false;
    int shows = 0;
    QSize screen{1280, 1024};
    int cursor = 32;
};

// A window of the labels without a widget: client pixels map to the screen at `origin`.
class FakeOwner : public ILabelOwner {
public:
    explicit FakeOwner(QSize client = QSize(400, 300), QPoint screenOrigin = QPoint(100, 50))
        : image(client, QImage::Format_RGB32), origin(screenOrigin)
    {
        image.fill(Qt::white);
    }

    QSize GetClientSize() const override { return image.size(); }
    QPoint ClientToScreen(QPoint p) const override { return p + origin; }
    QPoint ScreenToClient(QPoint p) const override { return p - origin; }
    void Invalidate(bool erase) override
    {
        pending = QRegion(image.rect());
        eraseRequested = eraseRequested || erase;
        ++invalidateCount;
    }
    void InvalidateRect(const plat::Rect& device, bool erase) override
    {
        const plat::Rect r = device.Normalized();
        invalidated.push_back({r, erase});
        pending += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) & image.rect();
        eraseRequested = eraseRequested || erase;
    }
    void UpdateWindow() override { Paint(); }
    QImage* GetBackingImage() override { return &image; }
    void PixelsChanged() override {}
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    bool HasCapture() const override { return captured; }
    void SetCursor(unsigned id) override { cursor = id; }
    void SetFocus() override { ++focusCount; }
    bool IsActive() const override { return active; }
    plat::LRESULT SendMessage(unsigned message, plat::WPARAM w, plat::LPARAM l) override
    {
        messages.push_back(message);
        const plat::LRESULT result = manager ? manager->RouteMessage(message, w, l) : 0;
        if (!result && message == WM_SETCURSOR)
            cursor = 0;
        return result;
    }
    void TrackPopupMenu(const PopupMenuRequest& request) override { popups.push_back(request); }
    void CreateInPlaceEdit(const InPlaceEditRequest& request) override { edits.push_back(request); }
    std::unique_ptr<ITipWindow> CreateTipWindow() override
    {
        auto tip = std::make_unique<FakeTipWindow>();
        tips.push_back(tip.get());
        return tip;
    }

    // A paint of what is invalid, as a window does it.
    void Paint()
    {
        if (pending.isEmpty())
            return;
        const QRegion region = pending;
        const bool erase = eraseRequested;
        pending = QRegion();
        eraseRequested = false;
        if (erase && !SendMessage(WM_ERASEBKGND, 0, 0)) {
            QPainter painter(&image);
            painter.setClipRegion(region);
            painter.fillRect(image.rect(), Qt::white);
        }
        if (!manager)
            return;
        ClientDC dc(this);
        dc->Painter().setClipRegion(region);
        manager->Draw(*dc);
    }
    // Everything drawn anew.
    void Redraw()
    {
        Invalidate(true);
        Paint();
    }
    plat::LRESULT Mouse(unsigned message, int x, int y, unsigned flags = 0)
    {
        return SendMouseInput(*this, message, flags, QPoint(x, y));
    }
    // Press, moves to each point, release, with the left button.
    void Drag(QPoint from, const std::vector<QPoint>& path, unsigned flags = 0)
    {
        Mouse(WM_MOUSEMOVE, from.x(), from.y(), flags);
        Mouse(WM_LBUTTONDOWN, from.x(), from.y(), flags | MK_LBUTTON);
        for (const QPoint& p : path)
            Mouse(WM_MOUSEMOVE, p.x(), p.y(), flags | MK_LBUTTON);
        const QPoint end = path.empty() ? from : path.back();
        Mouse(WM_LBUTTONUP, end.x(), end.y(), flags);
    }

    QImage image;
    QPoint origin;
    CLabelManager* manager = nullptr;
    QRegion pending;
    bool eraseRequested = false;
    int invalidateCount = 0;
    std::vector<std::pair<plat::Rect, bool>> invalidated;
    bool captured = false;
    unsigned cursor = 0;
    int focusCount = 0;
    bool active = true;
    std::vector<unsigned> messages;
    std::vector<PopupMenuRequest> popups;
    std::vector<InPlaceEditRequest> edits;
    std::vector<FakeTipWindow*> tips;
};

// A manager on a fake window.
struct Window {
    explicit Window(QSize client = QSize(400, 300)) : owner(client), manager(&owner)
    {
        owner.manager = &manager;
    }
    // The label's rectangle in client pixels.
    plat::Rect Pixels(CLabel* label)
    {
        ClientDC dc(&owner);
        manager.PrepareDC(*dc);
        return dc->GetMapping().LPtoDP(label->GetRect(*dc)).Normalized();
    }
    template <class T> T* Add(std::unique_ptr<T> label, bool invalidate = false)
    {
        return static_cast<T*>(manager.AddLabel(std::move(label), invalidate));
    }

    FakeOwner owner;
    CLabelManager manager;
};

// A label that fills its rectangle with a colour and counts its drawings; content size settable.
class SolidLabel : public CLabel {
public:
    explicit SolidLabel(CLabelManager* manager = nullptr, COLORREF color = RGB(0, 0, 255),
                        std::uint8_t layer = 128)
        : CLabel(manager), color(color)
    {
        SetLayer(layer);
    }
    QSize GetContentSize(plat::DC&) override { return content; }
    void DrawContents(plat::DC& dc) override
    {
        ++draws;
        plat::FillDeviceRect(dc, dc.GetMapping().LPtoDP(GetRect(dc)).Normalized(), color);
    }
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM w, plat::LPARAM l) override
    {
        received.push_back(message);
        return handles ? 1 : 0;
    }

    COLORREF color;
    QSize content{0, 0};
    int draws = 0;
    bool handles = false;
    std::vector<unsigned> received;
};

// Answers the graph dialogs from a script (OK with a filler, or Cancel) while it lives.
class DialogScript {
public:
    DialogScript()
    {
        m_previous = SetGraphDialogHandler([this](GraphDialogRequest& request) {
            shown.push_back(request.dialogId);
            if (answers.empty())
                return IDCANCEL;
            auto answer = std::move(answers.front());
            answers.pop_front();
            return answer(request);
        });
    }
    ~DialogScript() { SetGraphDialogHandler(std::move(m_previous)); }

    std::deque<std::function<int(GraphDialogRequest&)>> answers;
    std::vector<unsigned> shown;

private:
    GraphDialogHandler m_previous;
};

// A function graph (the program itself makes none): one value everywhere (zero unless given),
// drawn as nothing.
class TestFunction : public C2DFunction {
public:
    explicit TestFunction(double value = 0.0) : m_value(value) {}
    std::unique_ptr<C2DGraph> Clone() const override { return std::make_unique<TestFunction>(*this); }
    bool GetValueAt(double, double& y) const override { return y = m_value, true; }
    void GetYRange(double, double, double& lo, double& hi) const override { lo = hi = m_value; }
    C2DGraph* HitTest(plat::DC&, const plat::Rect&, QPoint, QPoint&, double&, C2DPoint&, int&) override
    {
        return nullptr;
    }
    bool IntersectsRect(plat::DC&, CAxis&, CAxis&, double, double, double, double) override { return false; }
    void DrawLegendSample(plat::DC&, const plat::Rect&) override {}

private:
    double m_value;
};

inline QRgb Rgb(COLORREF c)
{
    return plat::ToQColor(c).rgb();
}

// Pixels of a colour inside a client rectangle.
inline int CountPixels(const QImage& image, const plat::Rect& r, QRgb color)
{
    int count = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

// A set whose top-left subset holds line graphs, each a straight line from (0, y) to (100, y),
// with the axes fixed to 0..100.
inline std::unique_ptr<C2DGraphSet> LineSet(const std::vector<double>& levels,
                                            const std::vector<std::string>& names = {})
{
    auto set = std::make_unique<C2DGraphSet>();
    C2DGraphSubSet* subset = sets_test::AddSubSet(*set, 0);
    subset->SetAxisText("Temperature|[°C]");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        graph::_2D_GRAPH_DATA data = LineData({{0.0, levels[i]}, {50.0, levels[i]}, {100.0, levels[i]}},
                                              RGB(static_cast<int>(30 * i) % 200, 100, 200));
        data.name = i < names.size() ? names[i] : "Graph " + std::to_string(i + 1);
        subset->AddGraph(data);
    }
    subset->SetAxisMin(0.0);
    subset->SetAxisMax(100.0);
    set->SetXAxisText("Time|[s]");
    set->SetXRange(0.0, 100.0);
    set->GetAxisFont().lfHeight = 8;
    plat::SetFaceName(set->GetAxisFont(), "Arial");
    return set;
}

// A set with one vertical column at x = 1 reaching 80, axes fixed to 0..2 and 0..100, hatched with a pattern
// of the graph set's table: the column's colour with the outline colour's ink over it.
inline std::unique_ptr<C2DGraphSet> HatchedColumnSet(int hatch, COLORREF color, COLORREF outline)
{
    auto set = std::make_unique<C2DGraphSet>();
    C2DGraphSubSet* subset = sets_test::AddSubSet(*set, 0);
    graph::_2D_GRAPH_DATA data = sets_test::LineData({{1.0, 80.0}}, color);
    data.name = "Hatched";
    data.column = true;
    data.verticalColumns = true;
    data.outlineColor = outline;
    data.patternBrush = C2DGraphSet::GetPatternBrush(hatch);
    subset->AddGraph(data);
    subset->SetAxisMin(0.0);
    subset->SetAxisMax(100.0);
    set->SetXRange(0.0, 2.0);
    return set;
}

// A copied picture's SVG against its PNG, for a hatched column of `fill` with `ink` alone in the
// PNG's drawing: inside the column (clear of its outline) the SVG, drawn as a program pasting it
// draws it, shows both colours of the hatch, pixel for pixel as the PNG has them.
inline void ExpectSvgHatchAsInPng(const QImage& image, const QByteArray& svg, COLORREF fill, COLORREF ink)
{
    const QImage png = image.convertToFormat(QImage::Format_RGB32);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(png.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    QRect column;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            if (png.pixel(x, y) == Rgb(fill))
                column |= QRect(x, y, 1, 1);
    ASSERT_GT(column.width(), 10);
    ASSERT_GT(column.height(), 50);
    const plat::Rect inside{column.left() + 3, column.top() + 3, column.right() - 2, column.bottom() - 2};
    EXPECT_GT(CountPixels(drawn, inside, Rgb(fill)), 0);
    EXPECT_GT(CountPixels(drawn, inside, Rgb(ink)), 0);
    int differing = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            differing += drawn.pixel(x, y) != png.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Text labels in one manager, each hanging from the bottom of the one before it and as high as its
// content, below a first one of fixed borders: the last one's bottom follows count - 1 borders in a
// row. Over the first one, each label is placed whole, which asks for the top it hangs from twice.
// Made before they join the manager, so a long row is quick to make.
inline std::unique_ptr<CLabelManager> HangingRow(int count, bool overTheFirst = false)
{
    std::vector<std::unique_ptr<CLabel>> labels;
    for (int i = 0; i < count; ++i) {
        auto label = std::make_unique<CTextLabel>();
        label->SetPosition(100, -10, 600, -40);
        if (i > 0) {
            label->AnchorTop(labels.back().get(), LABEL_BOTTOM);
            label->FreeBottom();
            if (overTheFirst)
                label->SetParentLabel(labels.front().get());
        }
        labels.push_back(std::move(label));
    }
    auto manager = std::make_unique<CLabelManager>();
    for (auto& label : labels)
        manager->AddLabel(std::move(label), false);
    return manager;
}

// The system's reason of a write into a folder that is not there, as a failed export shows it.
inline std::string NoSuchFolder()
{
    return std::make_error_code(std::errc::no_such_file_or_directory).message();
}

} // namespace gui_test
