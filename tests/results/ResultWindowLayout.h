#pragma once
// A result window for the tests of its layout: the final-cooling window of a process with a long
// title, its legend at the top right and a text box at the bottom left, and the measures of where
// its labels, its title and its plot lie.

#include "tests/results/ResultsTestSupport.h"
#include "tests/graph/GraphSetSupport.h"

#include "graph/GraphSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/GdiConvert.h"
#include "platform/ui/View.h"
#include "results/FinalPropertiesViews.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace restest {

// A title as long as the program gives the final-cooling window.
inline constexpr const char* kLongTitle = "Final mechanical properties - Head, average, edge of loops";

template <class Label> Label* FindLabel(CLabelManager& manager)
{
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        if (auto* label = dynamic_cast<Label*>(manager.GetLabel(i)))
            return label;
    }
    return nullptr;
}

// The final-cooling window of a process: the panel, the legend at the top right and the text box
// of the final properties at the bottom left, 1280 by 800 pixels.
struct MetalWindow {
    // `painted`: the window has been drawn once (else it lies behind others and never was);
    // `size`: its size (empty while the window has not been laid out yet).
    explicit MetalWindow(bool painted = true, QSize size = QSize(1280, 800))
    {
        doc.SetAutoDelete(false);
        CZorDoc::SetCalculationMode(kModeProperties);
        FillDevice(*doc.GetStock()->GetMeasuringDevice());
        parent.resize(1280, 800);
        view = new CMetalView;
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
        view->OnInitialUpdate();
        view->GetWidget()->resize(size);
        view->GetGraphSet()->SetTitle(kLongTitle);
        if (painted)
            Paint();
        panel = view->GetGraphLabel();
        legend = FindLabel<C2DLegend>(Manager());
        text = FindLabel<CTextLabel>(Manager());
    }
    ~MetalWindow() { view->DestroyWindow(); }

    CLabelManager& Manager() const { return *view->GetLabelManager(); }
    void Paint()
    {
        Manager().Invalidate(true);
        view->GetHost()->UpdateWindow();
    }
    plat::Rect Pixels(CLabel* label) const
    {
        ClientDC dc(view->GetHost());
        Manager().PrepareDC(*dc);
        return dc->GetMapping().LPtoDP(label->GetRect(*dc)).Normalized();
    }
    // A press, one move and the release through the manager's own handling of the mouse.
    int Drag(QPoint from, QPoint to)
    {
        CLabelManager& manager = Manager();
        const QPoint screen = view->GetHost()->ClientToScreen(from);
        manager.HitTestLabels(screen.x(), screen.y());
        const int code = manager.GetHitLabel() == panel ? manager.GetHitCode() : 0;
        manager.OnLButtonDown(from.x(), from.y());
        manager.OnMouseMove(to.x(), to.y());
        manager.OnLButtonUp(to.x(), to.y());
        return code;
    }

    CZorDoc doc;
    QWidget parent;
    CMetalView* view = nullptr;
    C2DLabel* panel = nullptr;
    C2DLegend* legend = nullptr;
    CTextLabel* text = nullptr;
};

// The rectangle of the set's title at its last drawing, in the logical units of that drawing's
// context.
inline plat::Rect TitleRect(plat::DC& dc, const C2DGraphSet& set)
{
    return sets_test::TitleTextRect(dc, set);
}

// Whether two logical rectangles (y upwards) share an area.
inline bool Meet(const plat::Rect& a, const plat::Rect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

inline std::string Describe(const plat::Rect& r)
{
    return std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.top) + ".." +
           std::to_string(r.bottom);
}

// The columns (legend, text boxes) stand over the panel clear of its title and of the rectangle its
// plot was drawn into (axes, their texts and labels, the curves), and every entry of a legend that
// has room for all of them lies inside the legend; in the context the window was last drawn in.
inline void ExpectColumnsClearOfTheTitleAndThePlot(plat::DC& dc, const C2DGraphSet& set,
                                                   std::initializer_list<CLabel*> columns)
{
    const plat::Rect plot = set.GetChartRect();
    const plat::Rect title = TitleRect(dc, set);
    for (CLabel* column : columns) {
        const plat::Rect r = column->GetRect(dc);
        EXPECT_FALSE(Meet(r, plot)) << Describe(r) << " over the plot " << Describe(plot);
        EXPECT_FALSE(Meet(r, title)) << Describe(r) << " over the title " << Describe(title);
        auto* legend = dynamic_cast<C2DLegend*>(column);
        if (!legend)
            continue;
        EXPECT_EQ(legend->GetEntries().size(), legend->GetListedGraphs().size());
        for (const C2DLegend::Entry& entry : legend->GetEntries()) {
            const plat::Rect& e = entry.rect;
            const bool inside = std::min(e.left, e.right) >= r.left && std::max(e.left, e.right) <= r.right &&
                                std::max(e.top, e.bottom) <= r.top && std::min(e.top, e.bottom) >= r.bottom;
            EXPECT_TRUE(inside) << "entry " << Describe(e) << " outside the legend " << Describe(r);
        }
    }
}

// The height of the axis text's "A" in the last drawing, in device pixels, against the height the
// axis font has at its point size on a device of that resolution.
inline void ExpectAxisTextAtItsPointSize(plat::DC& dc, const C2DGraphSet& set, int dpi)
{
    const LOGFONT& axis = set.GetAxisFont();
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    LOGFONT atSize = axis;
    atSize.lfHeight = -std::abs(axis.lfHeight);
    const QFont font = plat::ToQFont(atSize, dpi / 72.0);
    const double expected = QFontMetricsF(font, &device).height();
    const double drawn = dc.GetMapping().LPtoDP(QSize(0, set.GetTextHeight())).height();
    EXPECT_NEAR(drawn, expected, 0.1 * expected) << axis.lfHeight << " pt at " << dpi << " dpi";
}

} // namespace restest
