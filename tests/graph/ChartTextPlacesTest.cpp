// Where a graph set's drawing writes its numbers and titles, read back from a device that records
// every text with the rectangle it covers: no tick label over another, no title line past the panel.

#include "GraphSetSupport.h"
#include "TextRecorder.h"
#include "graph/Axis.h"

#include <QFontMetricsF>

#include <cmath>

using namespace sets_test;

namespace {

constexpr int kLogarithmic = 1;

// A set drawn on a recording device whose logical units are its pixels, y upward, with the chart
// a margin inside the device.
struct RecordedChart {
    static constexpr int kMargin = 30;

    RecordedChart(QSize chart, int dpi)
        : device(chart + QSize(2 * kMargin, 2 * kMargin), dpi), painter(&device), dc(painter),
          chart{kMargin, -kMargin, kMargin + chart.width(), -kMargin - chart.height()}
    {
        plat::Mapping& mapping = dc.GetMapping();
        mapping.SetMapMode(MM_ANISOTROPIC);
        mapping.SetWindowExt(1, -1);
        mapping.SetViewportExt(1, 1);
        // As the result windows set them up.
        LOGFONT title = set.GetTitleFont();
        title.lfHeight = 12;
        title.lfWeight = 700;
        title.lfCharSet = 238;
        set.SetTitleFont(title);
        title.lfHeight = 10;
        title.lfWeight = 400;
        set.SetSubTitleFont(title);
        LOGFONT axis = set.GetAxisFont();
        axis.lfHeight = -11;
        set.SetAxisFont(axis);
    }
    void Draw() { set.Draw(dc, chart); }
    QRectF Device(const plat::Rect& r) const
    {
        const plat::Rect d = dc.GetMapping().LPtoDP(r).Normalized();
        return QRectF(QPointF(d.left, d.top), QPointF(d.right, d.bottom));
    }

    TextRecorder device;
    QPainter painter;
    plat::DC dc;
    plat::Rect chart;
    C2DGraphSet set;
};

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.-+eE") == std::string::npos &&
           text.find_first_of("0123456789") != std::string::npos;
}

std::string Where(const DrawnText& t)
{
    const QRectF& r = t.rect;
    return "\"" + t.text + "\" at " + std::to_string(r.left()) + ".." + std::to_string(r.right()) + " x " +
           std::to_string(r.top()) + ".." + std::to_string(r.bottom());
}

// Labels of one axis: no two cover the same pixels (their boxes may share an edge within half a
// pixel of rounding), and they are none or include one at each end of the axis, given as device
// coordinates along it (a label's middle may lie a pixel or two off its tick: the tick's place and
// the label's half height are whole units).
void ExpectClearLabelsAtBothEndsOrNone(const std::vector<DrawnText>& labels, bool horizontal, double from,
                                       double to, int& withLabels, int& without)
{
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(labels[j].rect))
                << Where(labels[i]) << " meets " << Where(labels[j]);
    if (labels.empty()) {
        ++without;
        return;
    }
    ++withLabels;
    auto labelledAt = [&](double at) {
        return std::any_of(labels.begin(), labels.end(), [&](const DrawnText& t) {
            return std::abs((horizontal ? t.rect.center().x() : t.rect.center().y()) - at) <= 2.5;
        });
    };
    std::string all;
    for (const DrawnText& t : labels)
        all += " " + Where(t);
    EXPECT_TRUE(labelledAt(from)) << "no label at " << from << ":" << all;
    EXPECT_TRUE(labelledAt(to)) << "no label at " << to << ":" << all;
}

} // namespace

// Charts ever lower and ever narrower, as a result window is dragged smaller, on a screen at 100 %
// and at 150 %: the axes write no number over another, and each keeps the labels of both its ends
// or shows none. The temperature over logarithmic time of the final properties window, and linear
// and logarithmic axes the other way round.
TEST(ChartTextPlaces, TickLabelsStandClearOfEachOtherAndKeepBothEndsOrNone)
{
    const struct {
        const char* name;
        bool logX, logY;
        double yMax;
    } kinds[] = {{"final properties", true, false, 1100.0}, {"linear", false, false, 1100.0},
                 {"logarithmic Y", false, true, 1100.0}};
    std::vector<QSize> sizes;
    for (int height = 60; height <= 240; height += 3)
        sizes.emplace_back(700, height);
    for (int width = 100; width <= 420; width += 4)
        sizes.emplace_back(width, 500);
    int yWith = 0, yWithout = 0, xWith = 0, xWithout = 0;
    for (const auto& kind : kinds)
        for (const int dpi : {96, 144})
            for (const QSize& size : sizes) {
                SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(dpi) + " dpi, " +
                             std::to_string(size.width()) + " x " + std::to_string(size.height()));
                RecordedChart c(size, dpi);
                C2DGraphSubSet* temperature = AddSubSet(c.set, 0);
                temperature->SetAxisText("Temperature|C");
                c.set.SetXAxisText("Time|s");
                temperature->AddGraph(LineData({{0.001, 1.0}, {5.0, 900.0}, {10000.0, kind.yMax}}));
                if (kind.logX) {
                    c.set.SetXMin(0.001);
                    c.set.SetXMax(10000.0);
                    c.set.SetXScaling(kLogarithmic);
                }
                if (kind.logY)
                    temperature->GetAxis()->SetScaling(CAxis::kLog10);
                c.Draw();
                if (!c.set.IsLayoutValid())
                    continue;
                const QRectF plot = c.Device(c.set.GetTopAreaRect());
                std::vector<DrawnText> yLabels, xLabels;
                for (const DrawnText& t : c.device.Texts()) {
                    if (!IsNumber(t.text))
                        continue;
                    if (t.rect.center().y() > plot.bottom() + 2)
                        xLabels.push_back(t);
                    else if (t.rect.center().x() < plot.left())
                        yLabels.push_back(t);
                    else
                        ADD_FAILURE() << "a number inside the plot: " << Where(t);
                }
                ExpectClearLabelsAtBothEndsOrNone(yLabels, false, plot.bottom(), plot.top(), yWith, yWithout);
                ExpectClearLabelsAtBothEndsOrNone(xLabels, true, plot.left(), plot.right(), xWith, xWithout);
            }
    // The sizes run from plots with room for many labels down to those with room for none.
    EXPECT_GT(yWith, 0);
    EXPECT_GT(yWithout, 0);
    EXPECT_GT(xWith, 0);
    EXPECT_GT(xWithout, 0);
}

// A result window ever narrower, at 100 % and 150 %, its titles centred, to the left or to the
// right: each title line lies within the panel, centred ones in its middle; a line wider than the
// panel shows whole words of its text followed by "…", never a number cut through.
TEST(ChartTextPlaces, TitleLinesWiderThanThePanelShowWholeWordsAndAMark)
{
    const std::string title = "Final mechanical properties";
    const std::string subTitle = "SAE 1008 slow cooling, 90.00 m/s, 150x150 mm / 12 m";
    const std::string mark = "\u2026";
    int cut = 0;
    int whole = 0;
    for (const unsigned align : {unsigned(TA_CENTER), unsigned(TA_LEFT), unsigned(TA_RIGHT)})
        for (const int dpi : {96, 144})
            for (int width = 120; width <= 900; width += 10) {
                SCOPED_TRACE("align " + std::to_string(align) + " at " + std::to_string(dpi) + " dpi, " +
                             std::to_string(width) + " wide");
                RecordedChart c(QSize(width, 700), dpi);
                AddSubSet(c.set, 0)->AddGraph(LineData({{0, 0}, {10, 10}}));
                c.set.SetTitle(title);
                c.set.SetSubTitle(subTitle);
                c.set.SetTitleAlign(align);
                c.set.SetSubTitleAlign(align);
                c.Draw();
                ASSERT_TRUE(c.set.IsTitleShown() && c.set.IsSubTitleShown());
                const std::vector<DrawnText>& texts = c.device.Texts();
                ASSERT_GE(texts.size(), 2u);
                const QRectF panel = c.Device(c.set.GetTitlesRect());
                for (int line = 0; line < 2; ++line) {
                    const DrawnText& drawn = texts[line];
                    const std::string& text = line == 0 ? title : subTitle;
                    SCOPED_TRACE(Where(drawn));
                    EXPECT_GE(drawn.rect.left(), panel.left() - 1);
                    EXPECT_LE(drawn.rect.right(), panel.right() + 1);
                    if (align == TA_CENTER)
                        EXPECT_NEAR(drawn.rect.center().x(), panel.center().x(), 1.0);
                    else if (align == TA_LEFT)
                        EXPECT_NEAR(drawn.rect.left(), panel.left(), 1.0);
                    else
                        EXPECT_NEAR(drawn.rect.right(), panel.right(), 1.0);
                    if (drawn.text == text) {
                        ++whole;
                        continue;
                    }
                    ++cut;
                    // Whole words: the text up to a blank, then the mark.
                    ASSERT_GE(drawn.text.size(), mark.size());
                    const std::size_t kept = drawn.text.size() - mark.size();
                    EXPECT_EQ(drawn.text.substr(kept), mark);
                    EXPECT_EQ(drawn.text.substr(0, kept), text.substr(0, kept));
                    EXPECT_TRUE(kept == 0 || text[kept - 1] == ' ');
                    // Cut only where the whole line would not fit.
                    EXPECT_GT(QFontMetricsF(drawn.font, &c.device).horizontalAdvance(QString::fromStdString(text)),
                              panel.width());
                }
            }
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
}
