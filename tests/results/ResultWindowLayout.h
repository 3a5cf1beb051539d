#pragma once
// A result window for the tests of its layout: the final-cooling window of a process with a long
// title, its legend at the top right and a text box at the bottom left, and the measures of where
// its labels and its title lie.

#include "tests/results/ResultsTestSupport.h"

#include "graph/GraphSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/ui/View.h"
#include "results/FinalPropertiesViews.h"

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
    LOGFONT font = set.GetTitleFont();
    font.lfHeight = set.GetTitleHeight();
    const LOGFONT old = dc.SelectFont(font);
    const QSize extent = dc.GetTextExtent(set.GetTitle());
    dc.SelectFont(old);
    const plat::Rect& chart = set.GetChartRect();
    const int centre = (chart.left + chart.right) / 2;
    const int top = chart.top - std::abs(set.GetTitleHeight()) / 4;
    return plat::Rect{centre - extent.width() / 2, top, centre + extent.width() / 2, top - extent.height()};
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

// The legend lies beside the panel and off the title, in the context the window was last drawn in.
inline void ExpectLegendBesideThePanel(plat::DC& dc, CLabel& panel, CLabel& legend, const C2DGraphSet& set)
{
    const plat::Rect beside = legend.GetRect(dc);
    const plat::Rect title = TitleRect(dc, set);
    EXPECT_FALSE(Meet(beside, panel.GetRect(dc)))
        << Describe(beside) << " over the panel " << Describe(panel.GetRect(dc));
    EXPECT_FALSE(Meet(beside, title)) << Describe(beside) << " over the title " << Describe(title);
}

} // namespace restest
