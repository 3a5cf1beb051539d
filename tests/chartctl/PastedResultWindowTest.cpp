// A result window's graph in the chart control: the control draws the content into the rectangle
// it is given, so a copied window, like any other chart, draws its axis text at its point size at
// any size it is shown at, with its legend and text boxes clear of the title and the plot.

#include "tests/chartctl/ScratchRegistry.h"
#include "tests/results/ResultWindowLayout.h"

#include "chartctl/ChartData.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/ui/ChartControl.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QWidget>

#include "graph/ui/GraphDialogs.h"
#include "tests/common/ModalScript.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

using namespace restest;

namespace {

// The size the example host shows a control at, and a large one.
const QSize kHostSize(491, 302);
const QSize kLargeSize(1200, 800);

std::string SizeText(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The state the panel's Copy puts on the clipboard, through the real control registered in a
// scratch registry; empty when there is none.
QByteArray CopiedState(C2DLabel* panel)
{
    chartctl_test::ScratchRegistry registry;
    EXPECT_EQ(registry.Tool(), 0);
    InitGraphOle();
    EXPECT_TRUE(panel->OnCopy());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QByteArray state = data && data->hasFormat("Embedded Object")
                                 ? ChartData::StateOfEmbeddedObject(data->data("Embedded Object"))
                                 : QByteArray();
    TermGraphOle();
    registry.Tool(true);
    return state;
}

// A host pasting the state into a control of its own.
std::unique_ptr<CTeskChartCtl> Paste(const QByteArray& state)
{
    auto control = std::make_unique<CTeskChartCtl>();
    EXPECT_TRUE(control->LoadState(state));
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

// The chart drawn into an image of the size through the control's drawing entry.
QImage DrawImage(CTeskChartCtl& control, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.Draw(painter, image.rect());
    return image;
}

// The state with its version replaced.
QByteArray WithVersion(QByteArray state, std::uint32_t version)
{
    for (int i = 0; i < 4; ++i)
        state[i] = static_cast<char>((version >> (8 * i)) & 0xFF);
    return state;
}

} // namespace

// A result window copied by its panel's Copy and pasted by a host, in the control's own window and
// drawn into an image: the axis text at its point size, the legend and the text box beside the plot
// and below the title, at the example host's size and at a large one.
TEST(PastedResultWindow, AtAnySizeItsAxisTextHasItsPointSizeAndTheColumnsStayClear)
{
    MetalWindow w;
    const QByteArray state = CopiedState(w.panel);
    ASSERT_FALSE(state.isEmpty());
    for (const QSize size : {kHostSize, kLargeSize}) {
        SCOPED_TRACE(SizeText(size));
        const std::unique_ptr<CTeskChartCtl> control = Paste(state);
        CLabelManager& manager = *control->GetLabelManager();
        auto* panel = FindLabel<C2DLabel>(manager);
        auto* legend = FindLabel<C2DLegend>(manager);
        auto* text = FindLabel<CTextLabel>(manager);
        ASSERT_TRUE(panel && legend && text);
        const C2DGraphSet& set = *panel->GetGraphSet();
        {
            SCOPED_TRACE("in the control's window");
            ShowWindow(*control, size);
            ClientDC dc(manager.GetOwner());
            manager.PrepareDC(*dc);
            ExpectAxisTextAtItsPointSize(*dc, set, dc->GetMapping().DpiY());
            ExpectColumnsClearOfTheTitleAndThePlot(*dc, set, {legend, text});
        }
        {
            SCOPED_TRACE("drawn into an image");
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            control->Draw(painter, image.rect());
            plat::DC dc(painter);
            manager.PrepareDC(dc, plat::Rect{0, 0, size.width(), size.height()});
            ExpectAxisTextAtItsPointSize(dc, set, image.logicalDpiY());
            ExpectColumnsClearOfTheTitleAndThePlot(dc, set, {legend, text});
        }
    }
}

// The final mechanical properties window maximised on a 1920 x 1080 screen, copied and pasted into
// a host at its size and larger: the plot is drawn with its axes and curves at the height a reader
// can use, and its two boxes and legend give way to it (cut where they must), never the plot.
TEST(PastedResultWindow, AMaximisedWindowPastedSmallDrawsItsPlotAndCutsItsColumns)
{
    FinalWindow w(QSize(1920, 1000));
    const QByteArray state = CopiedState(w.panel);
    ASSERT_FALSE(state.isEmpty());
    for (const QSize size : {kHostSize, QSize(640, 400), kLargeSize, QSize(2400, 1500)}) {
        SCOPED_TRACE(SizeText(size));
        const std::unique_ptr<CTeskChartCtl> control = Paste(state);
        CLabelManager& manager = *control->GetLabelManager();
        auto* panel = FindLabel<C2DLabel>(manager);
        ASSERT_NE(panel, nullptr);
        const C2DGraphSet& set = *panel->GetGraphSet();
        const QImage image = ShowWindow(*control, size);
        ClientDC dc(manager.GetOwner());
        manager.PrepareDC(*dc);
        ASSERT_TRUE(set.IsLayoutValid());
        const plat::Mapping& mapping = dc->GetMapping();
        const plat::Rect plot = mapping.LPtoDP(set.GetTopAreaRect()).Normalized();
        const int cy = mapping.LPtoDP(QSize(0, set.GetTextHeight())).height();
        EXPECT_GE(plot.bottom - plot.top, C2DGraphSet::kLeastPlotTextHeights * cy);
        EXPECT_GE(plot.right - plot.left, C2DGraphSet::kLeastPlotWidthTextHeights * cy);
        // The curves are drawn: the plot holds ink of more than the grid's black and grey.
        int coloured = 0;
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += c.saturation() > 100;
            }
        EXPECT_GT(coloured, 0);
        std::vector<CLabel*> columns;
        for (int i = 0; i < manager.GetLabelCount(); ++i)
            if (manager.GetLabel(i) != panel)
                columns.push_back(manager.GetLabel(i));
        ASSERT_EQ(columns.size(), 3u);
        for (CLabel* column : columns)
            EXPECT_FALSE(Meet(column->GetRect(*dc), set.GetChartRect())) << column->GetRuntimeClass()->name;
    }
}

namespace {

// The texts a drawing of the chart at the size puts down, in the order drawn.
std::vector<std::string> DrawnTexts(CTeskChartCtl& control, QSize size)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setResolution(96);
    {
        QPainter painter(&generator);
        control.Draw(painter, QRect(QPoint(0, 0), size));
    }
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    std::vector<std::string> texts;
    for (auto it = text.globalMatch(QString::fromUtf8(svg)); it.hasNext();) {
        QString t = it.next().captured(1);
        t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        texts.push_back(t.toStdString());
    }
    return texts;
}

// The text with its runs of blanks one blank each and none at its ends: a row whose columns closed
// up to fit reads as the same row.
std::string ClosedUp(const std::string& text)
{
    std::istringstream words(text);
    std::string closed;
    for (std::string word; words >> word;)
        closed += (closed.empty() ? "" : " ") + word;
    return closed;
}

bool HasDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The final mechanical properties window maximised on a 1920 x 1080 screen, copied through the
// panel's Copy as it opens and again after its "Final properties" box had Size > Auto width
// unticked and ticked again, and shown by the example host: every row of the box that shows a
// value shows it whole, or is cut at a word with an ellipsis, and fits the box as it stands; none
// shows a shorter number.
TEST(PastedResultWindow, TheFinalPropertiesPastedSmallShowEachValueWholeOrMarkedWhereCut)
{
    FinalWindow w(QSize(1920, 1000));
    CTextLabel* box = nullptr;
    for (CLabel* label : w.Labels())
        if (auto* text = dynamic_cast<CTextLabel*>(label);
            text && text->GetTokenCount() > 0 && text->GetToken(0)->GetText() == "Final properties")
            box = text;
    ASSERT_NE(box, nullptr);
    for (const bool toggled : {false, true}) {
        SCOPED_TRACE(toggled ? "after the Auto width toggle" : "as opened");
        if (toggled) {
            testsupport::ModalScript dialogs;
            dialogs.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDOK); });
            ASSERT_TRUE(RunLabelCommand(*w.view, box, ID_LABEL_AUTOWIDTH));
            ASSERT_TRUE(RunLabelCommand(*w.view, box, ID_LABEL_AUTOWIDTH));
            EXPECT_EQ(dialogs.Shown(), (std::vector<unsigned>{IDD_FIXED_BORDER}));
            w.Paint();
        }
        const QByteArray state = CopiedState(w.panel);
        ASSERT_FALSE(state.isEmpty());
        const std::unique_ptr<CTeskChartCtl> control = Paste(state);
        CLabelManager& manager = *control->GetLabelManager();
        CTextLabel* pasted = nullptr;
        for (int i = 0; i < manager.GetLabelCount(); ++i)
            if (auto* text = dynamic_cast<CTextLabel*>(manager.GetLabel(i));
                text && text->GetTokenCount() == box->GetTokenCount())
                pasted = text;
        ASSERT_NE(pasted, nullptr);
        const std::vector<std::string> drawn = DrawnTexts(*control, kHostSize);

        // Where the box stands at the host's size, and how wide each row it drew is there.
        QImage image(kHostSize, QImage::Format_RGB32);
        QPainter painter(&image);
        plat::DC dc(painter);
        manager.PrepareDC(dc, plat::Rect{0, 0, kHostSize.width(), kHostSize.height()});
        const plat::Rect r = pasted->GetRect(dc);
        const int room = r.right - r.left -
                         dc.GetMapping()
                             .HimetricToLogical(QSize(pasted->GetLeftMargin() + pasted->GetRightMargin(), 0))
                             .width();
        int matched = 0;
        for (int i = 0; i < pasted->GetTokenCount(); ++i) {
            CTextToken* row = pasted->GetToken(i);
            const std::string whole = row->GetText();
            for (const std::string& text : drawn) {
                const bool cut = text.size() > 3 && text.compare(text.size() - 3, 3, "\u2026") == 0;
                const std::string shown = cut ? text.substr(0, text.size() - 3) : text;
                // Whole, with its columns closed up, or the start of it (closed up or not) with a mark.
                const std::string closed = ClosedUp(whole);
                if (text != whole && (cut || ClosedUp(text) != closed) &&
                    !(cut && (whole.compare(0, shown.size(), shown) == 0 ||
                              closed.compare(0, ClosedUp(shown).size(), ClosedUp(shown)) == 0)))
                    continue;
                SCOPED_TRACE("\"" + text + "\" for \"" + whole + "\"");
                // Cut only where a word ends.
                if (cut) {
                    EXPECT_TRUE(shown.empty() || shown.back() == ' ') << "cut inside a word";
                }
                const std::optional<LOGFONT> font = row->CreateFont(dc);
                const LOGFONT old = font ? dc.SelectFont(*font) : LOGFONT{};
                EXPECT_LE(dc.GetTextExtent(text).width(), room) << "wider than the box";
                if (font)
                    dc.SelectFont(old);
                ++matched;
            }
        }
        EXPECT_GE(matched, 1) << "no row of the box drawn";
        // No text a row of the box, or a name the legend lists ("Pyro 1: 820.0 °C"), would be
        // cut short into without a mark.
        std::vector<std::string> wholes;
        for (int i = 0; i < pasted->GetTokenCount(); ++i)
            wholes.push_back(pasted->GetToken(i)->GetText());
        const auto* legend = FindLabel<C2DLegend>(manager);
        ASSERT_NE(legend, nullptr);
        for (const C2DGraph* graph : legend->GetListedGraphs())
            wholes.push_back(graph->GetName());
        {
            // Each name the legend drew fits the room its entries have where the legend stands:
            // its width less the sample and the gaps around the widest name.
            const LOGFONT old = dc.SelectFont(legend->GetLegendFont(dc));
            int widest = 0;
            for (std::size_t i = pasted->GetTokenCount(); i < wholes.size(); ++i)
                widest = std::max(widest, dc.GetTextExtent(wholes[i]).width());
            const plat::Rect l = const_cast<C2DLegend*>(legend)->GetRect(dc);
            const int entryRoom = std::min(l.right, 2000) - l.left -
                                  (const_cast<C2DLegend*>(legend)->GetContentSize(dc).width() - widest);
            for (std::size_t i = pasted->GetTokenCount(); i < wholes.size(); ++i)
                for (const std::string& text : drawn) {
                    const bool cut = text.size() > 3 && text.compare(text.size() - 3, 3, "\u2026") == 0;
                    const std::string shown = cut ? text.substr(0, text.size() - 3) : text;
                    if (text == wholes[i] || (cut && wholes[i].compare(0, shown.size(), shown) == 0)) {
                        EXPECT_LE(dc.GetTextExtent(text).width(), entryRoom)
                            << "\"" << text << "\" in the legend";
                    }
                }
            dc.SelectFont(old);
        }
        for (const std::string& text : drawn)
            for (const std::string& whole : wholes)
                if (ClosedUp(text) != ClosedUp(whole) && HasDigit(text) &&
                    (whole.compare(0, text.size(), text) == 0 ||
                     ClosedUp(whole).compare(0, ClosedUp(text).size(), ClosedUp(text)) == 0))
                    ADD_FAILURE() << "\"" << text << "\" is a shorter \"" << whole << "\"";
    }
}

// Every state is saved as version 1.0; a state an earlier build saved as 1.1 for a copied window
// loads, is drawn as its 1.0 twin and is saved as 1.0 again.
TEST(PastedResultWindow, StatesAreSavedAsVersionOneAndEveryOneXLoads)
{
    MetalWindow w;
    const QByteArray state = CopiedState(w.panel);
    ASSERT_FALSE(state.isEmpty());
    EXPECT_EQ(state.left(4), QByteArray::fromHex("00000100"));
    const std::unique_ptr<CTeskChartCtl> current = Paste(state);
    for (const std::uint32_t version : {0x00010001u, 0x00010005u}) {
        SCOPED_TRACE(version);
        const std::unique_ptr<CTeskChartCtl> older = Paste(WithVersion(state, version));
        EXPECT_EQ(older->GetExtent(), current->GetExtent());
        EXPECT_EQ(older->SaveState(), state);
        for (const QSize size : {kHostSize, kLargeSize}) {
            EXPECT_EQ(ShowWindow(*older, size), ShowWindow(*current, size)) << SizeText(size);
            EXPECT_EQ(DrawImage(*older, size), DrawImage(*current, size)) << SizeText(size);
        }
    }
}

// A fresh control, a chart built through the automation objects and one loaded from that chart's
// state draw their axis text at its point size, at any size and in any picture.
TEST(ChartTextSize, ChartsDrawTheirAxisTextAtItsPointSize)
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
    auto loaded = [&] { return Paste(built()->SaveState()); };
    const struct {
        const char* what;
        std::function<std::unique_ptr<CTeskChartCtl>()> make;
    } charts[] = {{"a fresh control", fresh},
                  {"built through the automation objects", built},
                  {"loaded from that chart's state", loaded}};
    for (const auto& chart : charts) {
        for (const QSize size : {QSize(200, 120), kHostSize, kLargeSize}) {
            SCOPED_TRACE(std::string(chart.what) + " at " + SizeText(size));
            const std::unique_ptr<CTeskChartCtl> control = chart.make();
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
