#pragma once
// Result windows for the tests of their layout: the final-cooling window of a process with a long
// title, its legend at the top right and a text box at the bottom left; the final mechanical
// properties window with its legend and two boxes; the mouse handling a user drives them with;
// and the measures of where their labels, their titles and their plots lie.

#include "tests/graph/GraphSetSupport.h"
#include "tests/results/ResultsTestSupport.h"

#include "graph/GraphSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelHost.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/GdiConvert.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/View.h"
#include "results/FinalPropertiesViews.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

inline void Paint(C2DView& view)
{
    view.GetLabelManager()->Invalidate(true);
    view.GetHost()->UpdateWindow();
}

// Where the window's labels are, in the context it was last drawn in.
struct Drawn {
    explicit Drawn(C2DView& view) : dc(view.GetHost()) { view.GetLabelManager()->PrepareDC(*dc); }
    ClientDC dc;
};

inline plat::Rect Pixels(C2DView& view, CLabel* label)
{
    Drawn drawn(view);
    return drawn.dc->GetMapping().LPtoDP(label->GetRect(*drawn.dc)).Normalized();
}

// What a press found: the label under the mouse and its hit code.
struct Pressed {
    CLabel* label = nullptr;
    int code = 0;
};

// A press, one move and the release through the manager's own handling of the mouse, in client
// pixels; the window is drawn again after.
inline Pressed PressMoveRelease(C2DView& view, QPoint from, QPoint to)
{
    CLabelManager& manager = *view.GetLabelManager();
    const QPoint screen = view.GetHost()->ClientToScreen(from);
    manager.HitTestLabels(screen.x(), screen.y());
    const Pressed pressed{manager.GetHitLabel(), manager.GetHitCode()};
    manager.OnLButtonDown(from.x(), from.y());
    manager.OnMouseMove(to.x(), to.y());
    manager.OnLButtonUp(to.x(), to.y());
    Paint(view);
    return pressed;
}

// Grips a label in its middle and drags it by `by`.
inline void DragLabel(C2DView& view, CLabel* label, QPoint by)
{
    const plat::Rect r = Pixels(view, label);
    const QPoint from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const Pressed pressed = PressMoveRelease(view, from, from + by);
    EXPECT_EQ(pressed.label, label);
    EXPECT_EQ(pressed.code, 1);
}

// Selects a label as a click on it does and runs a command of it.
inline bool RunLabelCommand(C2DView& view, CLabel* label, unsigned id)
{
    CLabelManager& manager = *view.GetLabelManager();
    const plat::Rect r = Pixels(view, label);
    const QPoint screen = view.GetHost()->ClientToScreen(QPoint(r.left + 2, r.top + 2));
    manager.HitTestLabels(screen.x(), screen.y());
    if (manager.GetHitLabel() != label)
        return false;
    manager.SelectHitLabel();
    if (manager.GetSelectedLabel() != label)
        return false;
    return RunCommand(manager, id);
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
    void Paint() { restest::Paint(*view); }
    plat::Rect Pixels(CLabel* label) const { return restest::Pixels(*view, label); }
    // The hit code of the panel where the drag started (0 when it started on another label).
    int Drag(QPoint from, QPoint to)
    {
        const Pressed pressed = PressMoveRelease(*view, from, to);
        return pressed.label == panel ? pressed.code : 0;
    }

    CZorDoc doc;
    QWidget parent;
    CMetalView* view = nullptr;
    C2DLabel* panel = nullptr;
    C2DLegend* legend = nullptr;
    CTextLabel* text = nullptr;
};

// The final mechanical properties window of a process: the diagram and the cooling curves, the
// legend at the top right, the result of the final cooling at the bottom left and the steel at
// the bottom right, under a title and a subtitle as long as the program gives them.
inline std::unique_ptr<CZorFinalMechanicalPropertiesArg> FinalArgs()
{
    auto args = std::make_unique<CZorFinalMechanicalPropertiesArg>();
    args->m_title = kLongTitle;
    args->m_subTitle = "SAE 1008, strip 2.50 mm, coiling 620 °C";
    args->m_xCaption = "Time|[s]";
    args->m_yCaption = "Temperature|[°C]";
    for (unsigned id : {100u, 200u, 300u, 500u, 501u, 502u, 503u, 504u, 505u, 506u, 507u}) {
        args->AddCurve(id, 0.0, 0);
        args->AddPoint(id, 0.01, id == 300 ? 1180.0 : 700.0);
        args->AddPoint(id, 100.0, 500.0);
    }
    args->m_coolingCurveId = 300;
    for (const char* name : {"Pyro 1", "Pyro 2"}) {
        CZorCurveGraphViewArgs::SCurveCheckPoint point;
        point.name = name;
        point.x = name[5] == '1' ? 5.0 : 50.0;
        point.value = 820.0;
        args->AddCheckPoint(300, point);
    }
    args->m_materialName = "SAE 1008";
    args->m_materialType = 101;
    args->m_materialClass = 100;
    for (const char* symbol : {"C", "Mn", "Si", "P", "S", "Cr", "Ni", "Cu", "Al", "N"})
        args->m_chemistry.AddElement(symbol, 0.1, 0.1, 0.0, 5.0);
    args->m_kavrin.Ac3 = 870.0;
    args->m_kavrin.XF = 80.0;
    args->m_kavrin.XP = 20.0;
    args->m_kavrin.HV = 150.0;
    args->m_kavrin.HB = 140.0;
    args->m_kavrin.Re = 300.0;
    args->m_kavrin.Rm = 420.0;
    args->m_hvOn = args->m_hbOn = args->m_tensileOn = args->m_yieldOn = 1;
    return args;
}

inline std::vector<CLabel*> LabelsBesides(CLabelManager& manager, CLabel* panel)
{
    std::vector<CLabel*> labels;
    for (int i = 0; i < manager.GetLabelCount(); ++i)
        if (manager.GetLabel(i) != panel && manager.GetLabel(i)->IsVisible())
            labels.push_back(manager.GetLabel(i));
    return labels;
}

struct FinalWindow {
    explicit FinalWindow(QSize size)
    {
        doc.SetAutoDelete(false);
        parent.resize(size);
        HolderOf(doc).SetArgs(136, FinalArgs());
        view = new CZorFinalMechanicalPropertiesView;
        EXPECT_TRUE(view->Create(&parent));
        doc.AddView(view);
        view->SetGraphId(136);
        view->OnInitialUpdate();
        view->GetWidget()->resize(size);
        Paint();
        panel = view->GetGraphLabel();
    }
    ~FinalWindow() { view->DestroyWindow(); }
    CLabelManager& Manager() const { return *view->GetLabelManager(); }
    std::vector<CLabel*> Labels() const { return LabelsBesides(Manager(), panel); }
    void Paint() { restest::Paint(*view); }
    plat::Rect Pixels(CLabel* label) const { return restest::Pixels(*view, label); }
    template <class Label> Label* Find() const { return FindLabel<Label>(Manager()); }
    // Prints the window through its Print command into the PDF file, as a user's printer to a file.
    void PrintTo(const QString& pdf) const
    {
        plat::CommonDialogRecorder dialogs;
        dialogs.AnswerPrintToFile(pdf.toStdString());
        view->OnFilePrint();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }

    ResultsHolderScope scope;
    CZorDoc doc;
    QWidget parent;
    CZorFinalMechanicalPropertiesView* view = nullptr;
    C2DLabel* panel = nullptr;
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
        const QSize content = column->GetContentSize(dc);
        // A legend cut where the plot needs the room shows what it has room for.
        if (!legend || r.right - r.left < content.width() || r.top - r.bottom < content.height())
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
