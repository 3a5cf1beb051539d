// Layout, drawing and hit tests of a graph set: titles, the X axis, up to four Y axes and the
// graphs of the subsets in a top and a bottom plot area, and what lies under the mouse.

#include "graph/Axis.h"
#include "graph/ChartSupport.h"
#include "graph/ColumnChart.h"
#include "graph/DrawHelpers.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/TextFit.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Layout here works in logical units with y growing upward: chart.top is larger than chart.bottom,
// so subtracting from a y moves down the page. The HIMETRIC constants are physical sizes that have
// to be converted through the context before they are added to such coordinates. Rectangles in
// device units, used for the highlight and the marker, run the other way, with y growing downward.
constexpr int kGapHimetric = 250;
constexpr int kTitleInsetHimetric = 140;
constexpr int kHighlightHimetric = 120;
constexpr int kMarkerHimetric = 150;
constexpr double kToolTipDistance = 200.0;
const std::string kFifteenSpaces(15, ' ');

// Layout coordinates: sums of a rectangle's edge and a few text extents, taken in 64 bits and
// brought back into the int range. Extents are bounded (plat::kMaxTextExtent), so nothing a file
// holds (font heights, label texts) can overflow the layout.
int Coord(std::int64_t value)
{
    // Clamping saturates instead of wrapping: a sum of 3,000,000,000 becomes INT_MAX. The sum has
    // to be formed in 64 bits before it gets here, which is why callers widen one operand first.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int64_t Abs64(int value)
{
    // The operand is widened before it is negated, so INT_MIN gives 2147483648 instead of
    // overflowing.
    return value < 0 ? -std::int64_t(value) : std::int64_t(value);
}

// Restores a saved mapping of an axis when it ends.
class ScreenRangeScope {
public:
    // SetScreenRange hands back the mapping it replaces, and that is what the destructor restores.
    // The axis is held by reference and must outlive the scope.
    ScreenRangeScope(CAxis& axis, int start, int end) : m_axis(axis), m_saved(axis.SetScreenRange(start, end))
    {
    }
    // Running in the destructor puts the mapping back on early returns as well, so a const hit
    // test leaves the shared X axis as it found it.
    ~ScreenRangeScope() { m_axis.RestoreScreenRange(m_saved); }
    // A copy would restore the same saved mapping a second time, possibly over one set in between,
    // so copying is ruled out.
    ScreenRangeScope(const ScreenRangeScope&) = delete;
    ScreenRangeScope& operator=(const ScreenRangeScope&) = delete;

private:
    CAxis& m_axis;
    CAxis::ScreenRange m_saved;
};

// Both edges count as inside and the rectangle may have its sides in either order. Height is not
// looked at; callers test y themselves.
bool WithinX(const plat::Rect& area, QPoint p)
{
    const int left = std::min(area.left, area.right);
    const int right = std::max(area.left, area.right);
    return p.x() >= left && p.x() <= right;
}

// Intersection of two normalised rectangles; false when it is empty.
bool Intersect(const plat::Rect& a, const plat::Rect& b, plat::Rect& out)
{
    // The output is written even when the result is false, so it may then hold an inverted
    // rectangle. Areas that merely touch do not intersect: 0..10 and 10..20 give left = right = 10
    // and false.
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left < out.right && out.top < out.bottom;
}

// The image a context paints into, when it paints into one (its pixels can then be saved).
QImage* TargetImage(plat::DC& dc)
{
    // The device type is checked before the cast because painters also work on widgets and
    // printers. The pointer still belongs to the painter's owner; null means there are no pixels
    // to read back.
    QPaintDevice* device = dc.Painter().device();
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

QRect DeviceRect(const plat::Rect& r)
{
    // QRect built from two points includes its second corner, while plat::Rect excludes right and
    // bottom, hence the -1: 10..20 covers pixels 10 to 19, ten in all.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void FillDevice(plat::DC& dc, const plat::Rect& r, COLORREF color)
{
    plat::DeviceSpace space(dc.Painter());
    dc.Painter().fillRect(DeviceRect(r), plat::ToQColor(color));
}

QImage SaveDevice(plat::DC& dc, const plat::Rect& r)
{
    QImage* image = TargetImage(dc);
    // A null image stands for "nothing saved" when the target is not an image; RestoreDevice
    // recognises it and leaves the drawing alone.
    return image ? image->copy(DeviceRect(r)) : QImage();
}

void RestoreDevice(plat::DC& dc, const plat::Rect& r, const QImage& saved)
{
    if (saved.isNull())
        return;
    plat::DeviceSpace space(dc.Painter());
    const QPainter::CompositionMode mode = dc.Painter().compositionMode();
    // Source mode writes the saved pixels over whatever is there, alpha included. With normal
    // blending a partly transparent saved pixel would let the highlight or marker show through.
    dc.Painter().setCompositionMode(QPainter::CompositionMode_Source);
    dc.Painter().drawImage(QPoint(r.left, r.top), saved);
    dc.Painter().setCompositionMode(mode);
}

// What a chart without titles keeps above and below its plot: the axis texts' room above (5/2 cy)
// and the X labels' below (D + 5/2 cy), as the layout takes them for a chart with only top subsets.
std::int64_t AxisTextsHeight(int cy, int d)
{
    // Each half is divided on its own so that the rounding matches the layout: with cy = 15 and d
    // = 12 this is 37 + 12 + 37 = 86, where 5 * cy + d would give 87. Keep it in step with
    // DrawLayout and InsetsOf.
    return 5 * Abs64(cy) / 2 + Abs64(d) + 5 * Abs64(cy) / 2;
}

// A title line as it shows between the titles' left and right edges, in the font selected: whole
// where it fits, else cut at a word and marked, so no number in it reads shorter than it is.
std::string FitTitleLine(plat::DC& dc, const std::string& text, const plat::Rect& titles)
{
    // The width is measured with whatever font the context holds, so the title's font must be
    // selected before the call. A rectangle with swapped sides is taken at its absolute width.
    const std::int64_t width = std::int64_t(titles.right) - titles.left;
    const int room = Coord(width < 0 ? -width : width);
    return plat::FitTextAtWord(text, room,
                               [&dc](const std::string& s) { return dc.GetTextExtent(s).width(); });
}

} // namespace

// ---- Layout and drawing ----

int C2DGraphSet::Himetric(const plat::DC& dc, int himetric, bool vertical) const
{
    // Both directions are converted and one is picked, because a context may scale x and y
    // differently.
    const QSize size = graph::HimetricToLogical(dc, himetric, himetric);
    return vertical ? size.height() : size.width();
}

int C2DGraphSet::PointsToLogicalHeight(const plat::DC& dc, int points)
{
    // Points become pixels of the context's device and then logical units; on a printer this is
    // the same physical size as on the screen. Positive points give a negative (character)
    // height. The pixels are rounded as MulDiv does, in 64 bits, and bounded like text extents.
    const std::int64_t product = std::int64_t(points) * dc.GetDeviceCaps(LOGPIXELSY);
    // Adding or subtracting half the divisor before the truncating division rounds to the nearest
    // pixel on both sides of zero: 11 points at 96 dpi is 1056, then 1092 / 72 = 15 pixels, and
    // -11 points gives -15.
    const std::int64_t pixels = (product >= 0 ? product + 36 : product - 36) / 72;
    const int magnitude =
        static_cast<int>(std::min<std::int64_t>(pixels < 0 ? -pixels : pixels, plat::kMaxTextExtent));
    const int logical =
        std::clamp(dc.GetMapping().DPtoLP(QSize(0, magnitude)).height(), 0, plat::kMaxTextExtent);
    // Callers that need a distance take the absolute value of this result, since positive points
    // come back negative. Zero points give 0.
    return pixels > 0 ? -logical : logical;
}

int C2DGraphSet::GetTitlesHeight(plat::DC& dc, const plat::Rect& titles, int left, int right)
{
    // Each line as DrawTitles places it: a quarter of its height below the line above, 3/2 of
    // its height in all. A line that ends within a gap of the edge reads as running into what
    // stands beyond it, so it counts as reaching over.
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    const int cy = dc.GetTextExtent("A").height();
    // The titles rectangle also supplies the chart height, top minus bottom, so the same title
    // lines are chosen here as by a drawing in a chart of that height.
    const ShownTitles shown =
        ShownTitleLines(dc, std::int64_t(titles.top) - titles.bottom, cy, m_xAxis->GetMaxLabelHeight(dc));
    const std::int64_t gap = Himetric(dc, kGapHimetric, false);
    std::int64_t y = 0;
    std::int64_t below = 0;
    // The font is taken by value so that scaling its height does not change the stored title font.
    // y grows with every line shown, but below moves only when a line reaches over: with heights
    // 20 and 12 and cy = 10, a title reaching over gives 30 + 5 = 35, a subtitle reaching over 48
    // + 5 = 53.
    auto line = [&](bool show, const std::string& text, LOGFONT font, unsigned align) {
        if (!show || text.empty())
            return;
        font.lfHeight = PointsToLogicalHeight(dc, font.lfHeight);
        dc.SelectFont(font);
        const int width = dc.GetTextExtent(FitTitleLine(dc, text, titles)).width();
        std::int64_t from = titles.left;
        // TA_CENTER contains the TA_RIGHT bit, so the full mask is tested first; testing TA_RIGHT
        // first would place centred titles at the right edge. DrawTitles keeps the same order.
        if ((align & TA_CENTER) == TA_CENTER)
            from = (std::int64_t(titles.left) + titles.right) / 2 - width / 2;
        else if (align & TA_RIGHT)
            from = std::int64_t(titles.right) - width;
        y += 3 * Abs64(font.lfHeight) / 2;
        if (from < left + gap || from + width > right - gap)
            below = y + Abs64(cy) / 2;
    };
    line(shown.title, m_title, m_titleFont, m_titleAlign);
    line(shown.subTitle, m_subTitle, m_subTitleFont, m_subTitleAlign);
    dc.SelectFont(oldFont);
    return Coord(below);
}

bool C2DGraphSet::IsXAutoRanged() const
{
    // A zoom level beyond the base record carries its own range, so zooming stops auto-ranging.
    // With one end fixed the other still follows the graphs.
    return m_zoom.size() == 1 && !(m_fixedXMin && m_fixedXMax);
}

// Works on copies and changes neither the zoom record nor the axis, so the title and size queries
// can ask it without disturbing the chart; DrawLayout is what stores the result. An end that
// follows the graphs starts at an impossible value, so that the first subset replaces it.
bool C2DGraphSet::GetXRangeToLayOut(double& xMin, double& xMax) const
{
    const _2D_GRAPHSET_ZOOM_DATA& r = m_zoom.back();
    xMin = r.xMin;
    xMax = r.xMax;
    if (IsXAutoRanged()) {
        if (!m_fixedXMin)
            xMin = DBL_MAX;
        if (!m_fixedXMax)
            xMax = -DBL_MAX;
        // Subsets whose points all share one x take no part beside subsets with a span; where
        // no subset has one, their x values give the range, and one x alone a range of one value,
        // which the axis draws as one tick in the middle, as a flat curve's value axis.
        double oneXMin = DBL_MAX;
        double oneXMax = -DBL_MAX;
        bool spanned = false;
        // The lowest horizontal bars of the subsets that give the range, spanned or at one x.
        double lowestBar = DBL_MAX;
        double oneXLowestBar = DBL_MAX;
        for (const auto& entry : m_subsets) {
            double lo = 0.0;
            double hi = 0.0;
            double bar = DBL_MAX;
            // A false result can still describe points at a single x, recognised by lo <= hi.
            // Those go to the separate one-x range and are used only if no subset has a span: a
            // span of 0..10 beside a lone x of 20 gives 0..10.
            if (!entry.subset->GetXRange(lo, hi, &bar)) {
                if (lo <= hi) {
                    oneXMin = std::min(oneXMin, lo);
                    oneXMax = std::max(oneXMax, hi);
                    oneXLowestBar = std::min(oneXLowestBar, bar);
                }
                continue;
            }
            spanned = true;
            lowestBar = std::min(lowestBar, bar);
            if (!m_fixedXMin)
                xMin = std::min(xMin, lo);
            if (!m_fixedXMax)
                xMax = std::max(xMax, hi);
        }
        // Without any span the single x values are joined: subsets at 3 and at 7 give 3..7, one
        // subset at 5 gives 5..5. The lowest bar is switched too, so that it comes from the same
        // subsets as the range.
        if (!spanned && oneXMin <= oneXMax) {
            lowestBar = oneXLowestBar;
            if (!m_fixedXMin)
                xMin = oneXMin;
            if (!m_fixedXMax)
                xMax = oneXMax;
        }
        // Bars rise from the plot's left edge where the axis has no place for 0.
        if (!m_fixedXMin && xMin <= xMax)
            xMin = C2DColumnChartSkeleton::RangeMinimumUnder(*m_xAxis, lowestBar, xMin);
    }
    // The untouched start values mean no subset supplied that end. The negated comparison also
    // turns down NaN, as well as a fixed minimum above the data's maximum; equal ends pass.
    return !(xMin == DBL_MAX || xMax == -DBL_MAX || !(xMin <= xMax));
}

C2DGraphSet::ShownTitles C2DGraphSet::GetShownTitles(plat::DC& dc, int chartHeight)
{
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    // The text and label heights are measured with the axis font selected, as Draw has it,
    // otherwise the answer could differ from what a drawing then shows.
    const ShownTitles shown =
        ShownTitleLines(dc, chartHeight, dc.GetTextExtent("A").height(), m_xAxis->GetMaxLabelHeight(dc));
    dc.SelectFont(oldFont);
    return shown;
}

C2DGraphSet::ShownTitles C2DGraphSet::ShownTitleLines(plat::DC& dc, std::int64_t chartHeight, int cy,
                                                      int d) const
{
    // With cy = 10, d = 10, a title 20 high and a subtitle 12 high, axis texts take 60, the least
    // plot is 30 and the titles 30 + 18. A chart 138 high shows both lines; at 130 the plot would
    // be 22, so the subtitle goes and 40 remain; at 110 even the title alone leaves 20, so both
    // go.
    ShownTitles shown{!m_title.empty(), !m_subTitle.empty()};
    const std::int64_t title = shown.title ? Abs64(PointsToLogicalHeight(dc, m_titleFont.lfHeight)) : 0;
    const std::int64_t subTitle =
        shown.subTitle ? Abs64(PointsToLogicalHeight(dc, m_subTitleFont.lfHeight)) : 0;
    const std::int64_t plot = chartHeight - AxisTextsHeight(cy, d);
    const std::int64_t least = kLeastPlotTextHeights * Abs64(cy);
    // Where even without them there is no plot, the titles gain nothing by giving way.
    if (plot <= 0 || plot - 3 * title / 2 - 3 * subTitle / 2 >= least)
        return shown;
    // A chart that lays out no plot keeps its titles: they would give way to nothing. Asked only
    // here, where the titles would give way, as it looks at every point of an auto-ranged axis.
    double xMin = 0.0;
    double xMax = 0.0;
    if (!GetXRangeToLayOut(xMin, xMax))
        return shown;
    shown.subTitle = false;
    if (plot - 3 * title / 2 >= least)
        return shown;
    shown.title = false;
    return shown;
}

// Uses the same axis-text and least-plot figures as ShownTitleLines, with no share for titles: cy
// = 10 and d = 10 need 60 + 30 = 90. Change the two together, or a chart of this height would no
// longer hold the least plot.
int C2DGraphSet::GetLeastChartHeight(plat::DC& dc)
{
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    const int cy = dc.GetTextExtent("A").height();
    const int d = m_xAxis->GetMaxLabelHeight(dc);
    dc.SelectFont(oldFont);
    return Coord(AxisTextsHeight(cy, d) + kLeastPlotTextHeights * Abs64(cy));
}

// The caller must have the axis font selected, as every width and height here is measured with the
// context's current font. A side without a drawable corner keeps a label width of 0, and the two
// corners of one side share the wider label, so that the top and bottom plots line up.
C2DGraphSet::AxisMargins C2DGraphSet::MeasureAxisMargins(plat::DC& dc)
{
    auto drawable = [](const C2DGraphSubSet* s) { return s && s->IsDrawable(); };
    AxisMargins margins;
    margins.gap = Himetric(dc, kGapHimetric, false);
    margins.wx = std::int64_t(m_xAxis->GetMaxLabelWidth(dc)) + margins.gap;
    for (int corner : {0, 2})
        if (drawable(m_corners[corner]))
            margins.wl = std::max(margins.wl, m_corners[corner]->GetAxis()->GetMaxLabelWidth(dc));
    for (int corner : {1, 3})
        if (drawable(m_corners[corner]))
            margins.wr = std::max(margins.wr, m_corners[corner]->GetAxis()->GetMaxLabelWidth(dc));
    margins.d = m_xAxis->GetMaxLabelHeight(dc);
    return margins;
}

int C2DGraphSet::GetLeastChartWidth(plat::DC& dc)
{
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    const int cy = dc.GetTextExtent("A").height();
    const AxisMargins m = MeasureAxisMargins(dc);
    dc.SelectFont(oldFont);
    // The text height measured across: the two axes of a context may have different scales.
    const plat::Mapping& mapping = dc.GetMapping();
    // The height goes to device pixels and comes back as a width, so eight text heights cover the
    // same number of pixels across as they would down, even when the two scales differ.
    const int across = mapping.DPtoLP(QSize(mapping.LPtoDP(QSize(0, cy)).height(), 0)).width();
    // The last argument affects the bottom inset alone, which a width does not use, so false is as
    // good as true here.
    const PlotInsets insets = InsetsOf(m, cy, false);
    return Coord(insets.left + insets.right + kLeastPlotWidthTextHeights * Abs64(across));
}

C2DGraphSet::PlotInsets C2DGraphSet::InsetsOf(const AxisMargins& margins, int cy, bool lowerShown)
{
    // Half the widest X label may stick out past the plot's end, so a side keeps room for that or
    // for its Y labels, whichever is larger. With gap 10, wx 50, wl 40 and wr 0 the left inset is
    // 30 + 40 = 70 and the right 30 + 25 = 55. Below, the X labels' height drops out when the
    // lower area is shown, as they then stand between the areas.
    return {3 * std::int64_t(margins.gap) + std::max<std::int64_t>(margins.wx / 2, margins.wl),
            3 * std::int64_t(margins.gap) + std::max<std::int64_t>(margins.wx / 2, margins.wr),
            lowerShown ? 5 * Abs64(cy) / 2 : Abs64(margins.d) + 5 * Abs64(cy) / 2};
}

bool C2DGraphSet::IsLowerAreaShown() const
{
    // kOnlyTopArea is a marker that is stored, not a computed ratio, so comparing doubles for
    // equality is right. The condition mirrors bottomShown in DrawLayout, which keeps
    // GetPlotInsets in agreement with a drawing.
    if (m_zoom.back().ratio == kOnlyTopArea)
        return false;
    return std::any_of(m_subsets.begin(), m_subsets.end(), [](const SubSetEntry& entry) {
        return entry.subset->IsDrawable() && !entry.subset->IsTopArea();
    });
}

C2DGraphSet::PlotInsets C2DGraphSet::GetPlotInsets(plat::DC& dc)
{
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    const int cy = dc.GetTextExtent("A").height();
    const PlotInsets insets = InsetsOf(MeasureAxisMargins(dc), cy, IsLowerAreaShown());
    dc.SelectFont(oldFont);
    return insets;
}

void C2DGraphSet::Draw(plat::DC& dc, const plat::Rect& chart, bool reverse)
{
    // The axis font stays selected for the whole layout, since the label measurements in
    // DrawLayout rely on it. The text height kept here is also what the subsets' drawing and the
    // later hit tests use, so that their offsets match the drawn chart.
    const LOGFONT oldFont = dc.SelectFont(GetAxisLogFont(dc));
    m_textHeight = dc.GetTextExtent("A").height();
    if (DrawLayout(dc, chart, reverse)) {
        // A fresh drawing covers the highlight and the marker, so both are painted again on screen
        // and left out on paper. Passing false keeps the backgrounds saved earlier instead of
        // replacing them.
        if (!dc.IsPrinting()) {
            if (m_hotArea)
                HighlightArea(dc, m_hotArea, false);
            if (m_markerShown)
                FillDevice(dc, m_markerRect, RGB(0, 0, 0));
        }
        m_layoutValid = true;
    } else {
        m_layoutValid = false;
        // The titles area can be found without a valid layout, so it may stay hot; the other areas
        // have no rectangle any more.
        if (m_hotArea != TitlesArea)
            m_hotArea = NoArea;
    }
    dc.SelectFont(oldFont);
    // The flag holds for one drawing, whether or not the layout succeeded.
    m_drawInvalidOnly = false;
}

// The order matters: the X range is set before any label is measured, titles are drawn before the
// first way out so that a chart without data still shows them, and Y ranges are updated before the
// side margins are taken. A false result comes before any axis or graph is drawn, but the area
// rectangles may already have changed.
bool C2DGraphSet::DrawLayout(plat::DC& dc, const plat::Rect& chart, bool reverse)
{
    const int cy = m_textHeight;
    m_chartRect = chart;
    // The titles keep the chart's top whatever width they are given.
    m_titlesRect = chart;
    // The requested rectangle lends its left and right edges and nothing else; equal or swapped
    // edges count as no request.
    if (m_titlesRequest.left < m_titlesRequest.right) {
        m_titlesRect.left = m_titlesRequest.left;
        m_titlesRect.right = m_titlesRequest.right;
    }

    // X auto-ranging over the point graphs of every subset.
    _2D_GRAPHSET_ZOOM_DATA& r = m_zoom.back();
    double xMin = 0.0;
    double xMax = 0.0;
    const bool xRange = GetXRangeToLayOut(xMin, xMax);
    if (IsXAutoRanged()) {
        r.xMin = xMin;
        r.xMax = xMax;
        m_xAxis->SetRange(r.xMin, r.xMax);
    }

    // A chart that lays out no plot keeps its titles; one too short for a plot with them lets
    // them give way.
    m_shownTitles =
        ShownTitleLines(dc, std::int64_t(chart.top) - chart.bottom, cy, m_xAxis->GetMaxLabelHeight(dc));
    // A line left out gets height 0, so the plot's top below and the titles area in GetAreaRect
    // set no room aside for it.
    m_titleHeight = m_shownTitles.title ? PointsToLogicalHeight(dc, m_titleFont.lfHeight) : 0;
    m_subTitleHeight = m_shownTitles.subTitle ? PointsToLogicalHeight(dc, m_subTitleFont.lfHeight) : 0;
    if (!m_drawInvalidOnly)
        DrawTitles(dc, m_titlesRect);
    if (!xRange)
        return false;

    plat::Rect plot = chart;
    // With chart.top = 1000, cy = 10, a title of 20 and a subtitle of 12 the plot starts at 1000 -
    // 18 - 25 - 30 = 927. The 3/2 per title matches the steps of DrawTitles, and the 5/2 cy holds
    // the axis text that DrawAxisText puts above the top area.
    plot.top =
        Coord(chart.top - 3 * Abs64(m_subTitleHeight) / 2 - 5 * Abs64(cy) / 2 - 3 * Abs64(m_titleHeight) / 2);

    bool hasTop = false;
    bool hasBottom = false;
    for (const auto& entry : m_subsets) {
        // The range is refreshed before the subset is asked whether it can be drawn, and before
        // MeasureAxisMargins measures labels, so that both answers belong to the present data.
        entry.subset->UpdateYRange();
        if (!entry.subset->IsDrawable())
            continue;
        (entry.subset->IsTopArea() ? hasTop : hasBottom) = true;
    }
    if (!hasTop && !hasBottom)
        return false;
    auto drawable = [](const C2DGraphSubSet* s) { return s && s->IsDrawable(); };

    const AxisMargins margins = MeasureAxisMargins(dc);
    const int d = margins.d;

    const double ratio = r.ratio;
    const bool bottomShown = hasBottom && ratio != kOnlyTopArea;
    const PlotInsets insets = InsetsOf(margins, cy, bottomShown);
    plot.bottom = Coord(chart.bottom + insets.bottom);
    plot.left = Coord(chart.left + insets.left);
    plot.right = Coord(chart.right - insets.right);

    // Both areas start as the whole plot. Without a drawable lower subset they stay that way, and
    // the bottom edge of the top area is the X axis.
    m_topRect = plot;
    m_bottomRect = plot;
    if (hasBottom) {
        auto split = [&](double numerator, double denominator, int& out) {
            const double value = numerator / denominator;
            // A ratio read from an archive may be anything: no division by zero, no overflow.
            if (!std::isfinite(value) || value < INT_MIN || value > INT_MAX)
                return false;
            out = static_cast<int>(value);
            return true;
        };
        int at = 0;
        // The two end values of the ratio collapse one area to zero height at the plot's edge and
        // give the other the full plot. kOnlyTopArea also has to be kept out of the division,
        // where the product would become infinite.
        if (ratio == 0.0) {
            m_topRect.bottom = m_topRect.top = m_bottomRect.top;
        } else if (ratio == kOnlyTopArea) {
            m_bottomRect.top = m_bottomRect.bottom;
        } else if (m_xLabelBand) {
            // The label band is taken out of the lower area before the split, so the ratio
            // compares usable heights. With ratio 1, top 1000, bottom 100, d = 10 and cy = 10, k
            // is 140 and the split 570: the top area gets 430, the lower 470, of which 40 is band.
            const double k = static_cast<double>(plot.bottom) + d + 3.0 * cy;
            if (!split(k * ratio + plot.top, ratio + 1.0, at))
                return false;
            m_topRect.bottom = m_bottomRect.top = at;
            // In a short plot the band alone can push the split to the top edge or beyond, which
            // leaves no top area.
            if (!(at < m_topRect.top))
                return false;
        } else {
            // Solves (top - at) / (at - bottom) = ratio for the split: ratio 3, top 1000 and
            // bottom 200 give (600 + 1000) / 4 = 400, which is 600 above and 200 below.
            if (!split(ratio * plot.bottom + plot.top, ratio + 1.0, at))
                return false;
            // If the split stands too close to the chart's bottom for the X labels and the texts,
            // the plot's bottom is raised by one text height and the split is taken once more.
            // Both rectangles are reset first, since they were copied from the old plot.
            if (std::int64_t(at) - chart.bottom < 5 * Abs64(cy) / 2 + d) {
                plot.bottom = Coord(std::int64_t(plot.bottom) + cy);
                m_topRect = plot;
                m_bottomRect = plot;
                if (!split(ratio * plot.bottom + plot.top, ratio + 1.0, at))
                    return false;
            }
            m_topRect.bottom = m_bottomRect.top = at;
        }
    }
    if (plot.right < plot.left || plot.top < plot.bottom)
        return false;

    // Positions tell the subset drawing where it stands: 0 and 1 are top left and right, 2 and 4
    // bottom left and right without the label band, 3 and 5 the same with it. Adding 2 therefore
    // turns a bottom-left position into the matching right one.
    const int bandPosition = m_xLabelBand ? 3 : 2;
    auto axesPass = [&] {
        if (m_drawInvalidOnly)
            return;
        // Equal start and end give the lower span no length. With both grid flags off or both on,
        // the X axis gets spans through both areas, the lower one in the latter case provided that
        // area is shown; with one flag on, the other area's span collapses. The lower start leaves
        // the band with the X labels free.
        int lowerStart = m_topRect.bottom;
        int lowerEnd = m_topRect.bottom;
        if (m_bottomGrid ? bottomShown : !m_topGrid) {
            lowerEnd = m_bottomRect.bottom;
            lowerStart =
                Coord(std::int64_t(m_bottomRect.top) - d - (m_xLabelBand ? 3 : 1) * std::int64_t(cy));
        }
        const int upperEnd = (m_topGrid || !m_bottomGrid) ? m_topRect.top : m_topRect.bottom;
        {
            ScreenRangeScope mapped(*m_xAxis, m_topRect.left, m_topRect.right);
            m_xAxis->DrawHorizontal(dc, lowerStart, lowerEnd, m_topRect.bottom, upperEnd, 0, 0, 0);
        }
        // One text height plus the label height below the axis line puts the X text under its
        // labels, in the room that the bottom inset or the band keeps.
        DrawXAxisText(dc, chart, Coord(std::int64_t(m_topRect.bottom) - cy - d));
        if (ratio != 0.0) {
            if (drawable(m_corners[0]))
                m_corners[0]->DrawAxis(dc, chart, m_topRect, 0, m_topUpward);
            if (drawable(m_corners[1]))
                m_corners[1]->DrawAxis(dc, chart, m_topRect, 1, m_topUpward);
        }
        if (ratio != kOnlyTopArea) {
            if (drawable(m_corners[2]))
                m_corners[2]->DrawAxis(dc, chart, m_bottomRect, bandPosition, m_bottomUpward);
            if (drawable(m_corners[3]))
                m_corners[3]->DrawAxis(dc, chart, m_bottomRect, bandPosition + 2, m_bottomUpward);
        }
        const plat::Pen oldPen = dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 0), {}});
        dc.MoveTo(m_topRect.left, m_topRect.bottom);
        dc.LineTo(m_topRect.right, m_topRect.bottom);
        dc.SelectPen(oldPen);
    };
    auto graphsPass = [&] {
        // The order is reversed in a copy of the list, so subset indices and the stored order are
        // untouched. What is drawn later covers what came before.
        std::vector<C2DGraphSubSet*> order;
        for (const auto& entry : m_subsets)
            order.push_back(entry.subset);
        if (reverse)
            std::reverse(order.begin(), order.end());
        if (ratio != 0.0)
            for (C2DGraphSubSet* subset : order)
                if (subset->IsTopArea() && subset->IsDrawable())
                    subset->DrawGraphs(dc, chart, m_topRect, 0, m_topUpward, reverse);
        if (ratio != kOnlyTopArea)
            for (C2DGraphSubSet* subset : order)
                if (!subset->IsTopArea() && subset->IsDrawable())
                    subset->DrawGraphs(dc, chart, m_bottomRect, bandPosition, m_bottomUpward, reverse);
    };
    // Axes first lets the graphs lie over the grid lines; the other order puts the grid on top of
    // the graphs.
    if (m_axesFirst) {
        axesPass();
        graphsPass();
    } else {
        graphsPass();
        axesPass();
    }
    return true;
}

void C2DGraphSet::DrawTitles(plat::DC& dc, const plat::Rect& chart) const
{
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const LOGFONT oldFont = dc.GetFont();
    const COLORREF oldColor = dc.GetTextColor();
    const unsigned oldAlign = dc.GetTextAlign();
    int y = chart.top;
    auto drawOne = [&](const std::string& text, LOGFONT font, int height, unsigned align, COLORREF color) {
        if (text.empty())
            return;
        // The height was already converted to logical units by the layout, unlike the points held
        // in the font, so it must not be scaled again.
        font.lfHeight = height;
        dc.SelectFont(font);
        dc.SetTextColor(color);
        dc.SetTextAlign(align);
        int x = chart.left;
        if ((align & TA_CENTER) == TA_CENTER)
            x = (chart.left + chart.right) / 2;
        else if (align & TA_RIGHT)
            x = chart.right;
        // The two steps add up to 3/2 of the height: for a height of 20 the text hangs from 5
        // below the start and the next line starts 30 below it. The title setters strip the
        // vertical alignment bits, so y is the top of the text.
        y = Coord(y - Abs64(height) / 4);
        dc.TextOut(x, y, FitTitleLine(dc, text, chart));
        y = Coord(y - 5 * Abs64(height) / 4);
    };
    if (m_shownTitles.title)
        drawOne(m_title, m_titleFont, m_titleHeight, m_titleAlign, m_titleColor);
    if (m_shownTitles.subTitle)
        drawOne(m_subTitle, m_subTitleFont, m_subTitleHeight, m_subTitleAlign, m_subTitleColor);
    dc.SelectFont(oldFont);
    dc.SetTextColor(oldColor);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

void C2DGraphSet::DrawXAxisText(plat::DC& dc, const plat::Rect& chart, int y) const
{
    const int cy = dc.GetTextExtent("A").height();
    // The trailing spaces hold the right-aligned text off the chart's edge.
    std::string text = m_xQuantity + " " + m_xUnits + "  ";
    if (!m_corners[2] && !m_corners[3])
        text = kFifteenSpaces + text;
    LOGFONT symbol = m_xSymbolFont;
    // The symbol font takes the height of the surrounding text, whatever height it was stored
    // with, so both kinds of run fit the row that the clip rectangle allows.
    symbol.lfHeight = cy;
    // No other text shares the X text's row, so, like a subset's text alone on its row, it may
    // take the chart's whole width: a narrow chart keeps it whole.
    const plat::Rect clip{chart.left, y, chart.right, Coord(std::int64_t(y) - cy)};
    const COLORREF oldColor = dc.SetTextColor(RGB(0, 0, 0));
    graph::DrawSymbolRunText(dc, chart.right, y, text, m_xSymbolOpen, m_xSymbolClose, symbol, true, &clip);
    dc.SetTextColor(oldColor);
}

// ---- Subset drawing ----

bool C2DGraphSubSet::DrawAxis(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area, int position,
                              bool upward)
{
    // False means nothing could be drawn at this position. An axis switched off counts as success
    // and returns true without drawing.
    if (!IsDrawable() || position < 0 || position >= kPositionCount)
        return false;
    if (!m_axisShown)
        return true;
    const int cy = m_parent ? m_parent->GetTextHeight() : dc.GetTextExtent("A").height();
    const bool shifted = position == 3 || position == 5;
    // With the band, the axis ends four text heights below the area's top, clear of the X labels.
    // DrawGraphs and BottomSearchArea apply the same shift; if one changes alone, curves, ticks
    // and hit tests no longer agree.
    const int top = shifted ? Coord(area.top - 4 * std::int64_t(cy)) : area.top;
    // Non-zero entries belong to positions 2 and 4, the lower ones without a band; 3 and 5 have
    // already had their top lowered instead.
    static constexpr int kInsetHeights[kPositionCount] = {0, 0, 2, 0, 4, 0};
    const bool right = position == 1 || position == 4 || position == 5;
    int drawn = 0;
    {
        // The axis minimum is mapped to the first argument: the area's bottom when it grows
        // upward, its top otherwise.
        ScreenRangeScope mapped(*m_axis, upward ? area.bottom : top, upward ? top : area.bottom);
        drawn = m_axis->DrawVertical(dc, area.left, right ? area.right : area.left, area.right,
                                     kInsetHeights[position] * cy, 0, right ? 1 : 0);
    }
    if (drawn)
        DrawAxisText(dc, chart, area, position);
    return true;
}

bool C2DGraphSubSet::DrawGraphs(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area, int position,
                                bool upward, bool reverse)
{
    if (!IsDrawable())
        return false;
    const int cy = m_parent ? m_parent->GetTextHeight() : dc.GetTextExtent("A").height();
    plat::Rect plot = area;
    if (position == 3 || position == 5)
        plot.top = Coord(plot.top - 4 * std::int64_t(cy));
    // Graphs learn the direction from the rectangle itself, so top and bottom are exchanged for a
    // downward axis, as DrawAxis exchanges the ends of its range.
    if (!upward)
        std::swap(plot.top, plot.bottom);
    const bool showHidden = m_parent && m_parent->GetShowHiddenGraphs();
    const bool invalidOnly = m_parent && m_parent->GetDrawInvalidOnly();
    auto drawOne = [&](C2DGraph& graph) {
        // Hidden graphs are drawn only when the set shows them, and a partial redraw then skips
        // the graphs not marked invalid. Without a parent set hidden graphs stay out and nothing
        // is limited to invalid ones.
        if (graph.IsHidden() && !showHidden)
            return;
        if (invalidOnly && !graph.IsInvalid())
            return;
        graph.BeginDraw(dc, plot);
        graph.Draw(dc, plot);
        graph.EndDraw(dc, plot);
    };
    if (reverse) {
        for (auto it = m_graphs.rbegin(); it != m_graphs.rend(); ++it)
            drawOne(**it);
    } else {
        for (const auto& graph : m_graphs)
            drawOne(*graph);
    }
    return true;
}

void C2DGraphSubSet::DrawAxisText(plat::DC& dc, const plat::Rect& chart, const plat::Rect& area,
                                  int position) const
{
    const int cy = dc.GetTextExtent("A").height();
    const bool rightHalf = position == 1 || position == 4 || position == 5;
    const std::string text = rightHalf ? kFifteenSpaces + m_quantity + " " + m_units + "  "
                                       : "  " + m_quantity + " " + m_units + kFifteenSpaces;
    // Upper texts occupy the row from 2 cy to 1 cy above the area, lower ones the row from 1 cy to
    // 2 cy below it. These rows fit the 5/2 cy that the layout sets aside and the axis rectangles
    // of GetAreaRect.
    const int y = Coord((position == 0 || position == 1) ? area.top + 2 * std::int64_t(cy)
                                                         : std::int64_t(area.bottom) - cy);
    const int centre = Coord((std::int64_t(chart.left) + chart.right) / 2);
    const int below = Coord(std::int64_t(y) - cy);
    // The two subsets of a row share it half and half; a text alone on its row may take the
    // chart's whole width, so that a narrow plot beside side columns keeps its axis text whole.
    const C2DGraphSubSet* partner = nullptr;
    if (m_parent) {
        const bool top = position == 0 || position == 1;
        partner = rightHalf ? (top ? m_parent->GetTopLeftSubSet() : m_parent->GetBottomLeftSubSet())
                            : (top ? m_parent->GetTopRightSubSet() : m_parent->GetBottomRightSubSet());
    }
    // The row is split only if another subset really draws text there; the same subset set at both
    // corners does not count as its own partner. In a chart from 0 to 1000 a left text is clipped
    // to 0..500 when shared and to 0..1000 when alone.
    const bool shared = partner && partner != this && partner->IsDrawable() && partner->IsAxisShown();
    const int middle = shared ? centre : rightHalf ? chart.left : chart.right;
    const plat::Rect clip =
        rightHalf ? plat::Rect{middle, y, chart.right, below} : plat::Rect{chart.left, y, middle, below};
    LOGFONT symbol = m_symbolFont;
    symbol.lfHeight = cy;
    const COLORREF oldColor = dc.SetTextColor(RGB(0, 0, 0));
    graph::DrawSymbolRunText(dc, rightHalf ? chart.right : chart.left, y, text, m_symbolOpen, m_symbolClose,
                             symbol, rightHalf, &clip);
    dc.SetTextColor(oldColor);
}

// ---- Hit tests ----

plat::Rect C2DGraphSet::BottomSearchArea() const
{
    // Takes the label band off the top just as DrawGraphs does, so a mouse position maps to the
    // same values as the drawn curves.
    plat::Rect area = m_bottomRect;
    if (m_xLabelBand)
        area.top = Coord(area.top - 4 * std::int64_t(m_textHeight));
    return area;
}

bool C2DGraphSet::HitAreas(const plat::Rect& rect, AreaHit& hit) const
{
    // After normalising, top holds the smaller number, which is the lower edge on the page because
    // y grows upward. HeightFractions depends on this.
    hit.top = m_topRect.Normalized();
    hit.bottom = BottomSearchArea().Normalized();
    const plat::Rect wanted = rect.Normalized();
    const double ratio = m_zoom.back().ratio;
    // An area that the zoom ratio hides cannot be hit, even though its collapsed rectangle still
    // exists.
    hit.hitTop = ratio != 0.0 && Intersect(wanted, hit.top, hit.inTop);
    hit.hitBottom = ratio != kOnlyTopArea && Intersect(wanted, hit.bottom, hit.inBottom);
    if (!hit.hitTop && !hit.hitBottom)
        return false;
    ScreenRangeScope mapped(*m_xAxis, m_topRect.left, m_topRect.right);
    // Both areas have the same left and right edges, so either part gives the same X range and the
    // top one is taken when both are hit.
    const plat::Rect& across = hit.hitTop ? hit.inTop : hit.inBottom;
    hit.xMin = m_xAxis->ScreenToValue(across.left);
    hit.xMax = m_xAxis->ScreenToValue(across.right);
    return true;
}

void C2DGraphSet::HeightFractions(const plat::Rect& area, const plat::Rect& part, bool upward, double& low,
                                  double& high)
{
    // For an area 100..300 and a part 150..200, an upward axis gives 0.25..0.5 and a downward one
    // 0.5..0.75. The final min and max put the low end first in both directions.
    const double height = area.bottom - area.top;
    const double a = upward ? (part.top - area.top) / height : (area.bottom - part.top) / height;
    const double b = upward ? (part.bottom - area.top) / height : (area.bottom - part.bottom) / height;
    low = std::min(a, b);
    high = std::max(a, b);
}

// The outputs are reset before anything else, so they hold defined values when null is returned.
// The distance found so far is passed from one subset's search to the next, and the latest subset
// to report a graph supplies the result.
C2DGraph* C2DGraphSet::FindNearestGraph(plat::DC& dc, QPoint point, QPoint& nearest, double& distance,
                                        C2DPoint& data, int& index, std::string& text) const
{
    nearest = QPoint(-1, -1);
    distance = DBL_MAX;
    data = C2DPoint(-1.0, -1.0);
    index = -1;
    text.clear();
    if (!m_layoutValid)
        return nullptr;
    C2DGraph* best = nullptr;
    auto search = [&](C2DGraphSubSet* subset, plat::Rect area, bool upward) {
        if (!upward)
            std::swap(area.top, area.bottom);
        if (C2DGraph* found =
                subset->FindNearestGraph(dc, area, point, nearest, distance, data, index, &text))
            best = found;
    };
    // Anything above the dividing line goes to the top subsets and anything below it to the lower
    // ones, the line itself to the top. Heights beyond the plot are accepted too; GetPointToolTip
    // checks afterwards that the found point lies in an area.
    if (WithinX(m_topRect, point) && point.y() >= m_topRect.bottom) {
        for (auto it = m_subsets.rbegin(); it != m_subsets.rend(); ++it)
            if (it->subset->IsTopArea() && it->subset->IsDrawable())
                search(it->subset, m_topRect, m_topUpward);
    } else if (WithinX(m_bottomRect, point) && point.y() <= m_bottomRect.top) {
        for (const auto& entry : m_subsets)
            if (!entry.subset->IsTopArea() && entry.subset->IsDrawable())
                search(entry.subset, BottomSearchArea(), m_bottomUpward);
    }
    return best;
}

C2DGraph* C2DGraphSet::HitTestGraph(plat::DC& dc, QPoint point, QPoint& nearest, double& distance,
                                    C2DPoint& data, int& index) const
{
    std::string text;
    return FindNearestGraph(dc, point, nearest, distance, data, index, text);
}

C2DGraph* C2DGraphSet::GetPointToolTip(plat::DC& dc, QPoint point, QPoint& nearest, C2DPoint& data,
                                       std::string& text)
{
    double distance = DBL_MAX;
    int index = -1;
    std::string yText;
    C2DGraph* graph = FindNearestGraph(dc, point, nearest, distance, data, index, yText);
    if (!graph || !(distance < kToolTipDistance) || !graph->IsInteractive())
        return nullptr;
    // The nearest point can lie outside the plot although the mouse is close to it, for instance
    // on a part of a curve that a zoom cut off. No marker is placed there.
    if (!graph::charts::InsideInclusive(m_topRect, nearest) &&
        !graph::charts::InsideInclusive(m_bottomRect, nearest))
        return nullptr;
    // An x of 5 with units s and a y text of 3 gives " 5 s, 3 ". Without units the extra space is
    // left out as well.
    text.assign(1, ' ');
    text += m_xAxis->GetValueText(data.X(), m_xTextValues);
    if (!m_xUnits.empty()) {
        text += ' ';
        text += plat::IsolatedIfDirectional(m_xUnits);
    }
    text += ", " + yText + " ";
    ShowPointMarker(dc, nearest);
    return graph;
}

double C2DGraphSet::GetCheckPointAt(plat::DC& dc, QPoint point, QPoint& position, double& distance,
                                    std::string& text) const
{
    distance = DBL_MAX;
    text.clear();
    double best = DBL_MAX;
    if (!m_layoutValid)
        return best;
    // X check points run through the whole plot, so the test spans from the foot of the lower area
    // to the head of the upper one. The position output is left untouched when no check point is
    // found.
    if (WithinX(m_topRect, point) && point.y() >= m_bottomRect.bottom && point.y() <= m_topRect.top) {
        ScreenRangeScope mapped(*m_xAxis, m_topRect.left, m_topRect.right);
        QPoint nearest;
        double found = DBL_MAX;
        std::string ownText;
        const double value = m_xAxis->GetCheckPointAt(true, dc, point, nearest, found, ownText);
        if (value != DBL_MAX && found < distance) {
            best = value;
            position = nearest;
            distance = found;
            // A check point without its own text is described by the axis quantity, value and
            // units.
            if (ownText.empty()) {
                ownText = plat::IsolatedIfDirectional(m_xQuantity) + ": " +
                          m_xAxis->GetValueText(value, m_xTextValues) + " " +
                          plat::IsolatedIfDirectional(m_xUnits);
            }
            text = ownText;
        }
    }
    // The distance found on the X axis goes into the subset searches as the value to compete with,
    // together with its position and text. A subset that reports a value replaces the result.
    auto ask = [&](C2DGraphSubSet* subset, const plat::Rect& area, bool upward) {
        const double value = subset->GetCheckPointAt(dc, area, upward, point, position, distance, text);
        if (value != DBL_MAX)
            best = value;
    };
    if (WithinX(m_topRect, point) && point.y() >= m_topRect.bottom) {
        for (const auto& entry : m_subsets)
            if (entry.subset->IsTopArea() && entry.subset->IsDrawable())
                ask(entry.subset, m_topRect, m_topUpward);
    } else if (WithinX(m_bottomRect, point) && point.y() <= m_bottomRect.top) {
        for (const auto& entry : m_subsets)
            if (!entry.subset->IsTopArea() && entry.subset->IsDrawable())
                ask(entry.subset, BottomSearchArea(), m_bottomUpward);
    }
    return best;
}

void C2DGraphSet::GetGraphsInRect(plat::DC& dc, const plat::Rect& rect, std::vector<C2DGraph*>& graphs) const
{
    graphs.clear();
    AreaHit hit;
    if (!m_layoutValid || !HitAreas(rect, hit))
        return;
    // The subsets have Y axes of their own, so the height is passed as fractions that each can
    // apply to its own range, while X is passed as values of the shared axis.
    auto collect = [&](const plat::Rect& area, const plat::Rect& part, bool upward, bool topSubsets) {
        double low = 0.0;
        double high = 0.0;
        HeightFractions(area, part, upward, low, high);
        for (const auto& entry : m_subsets)
            if (entry.subset->IsTopArea() == topSubsets)
                entry.subset->GetGraphsInRect(dc, hit.xMin, hit.xMax, low, high, graphs);
    };
    if (hit.hitTop)
        collect(hit.top, hit.inTop, m_topUpward, true);
    if (hit.hitBottom)
        collect(hit.bottom, hit.inBottom, m_bottomUpward, false);
}

void C2DGraphSet::SelectGraphsInRect(plat::DC& dc, const plat::Rect& rect)
{
    std::vector<C2DGraph*> graphs;
    GetGraphsInRect(dc, rect, graphs);
    // Adds to the present selection; graphs outside the rectangle keep their state.
    for (C2DGraph* graph : graphs)
        graph->SetSelected(true);
}

double C2DGraphSet::GetXValueAt(int x) const
{
    if (!WithinX(m_topRect, QPoint(x, 0)))
        return DBL_MAX;
    ScreenRangeScope mapped(*m_xAxis, m_topRect.left, m_topRect.right);
    return m_xAxis->ScreenToValue(x);
}

// ---- Chart areas, highlighting and the point marker ----

bool C2DGraphSet::GetAreaRect(plat::DC& dc, int area, plat::Rect& rect) const
{
    const int cy = m_textHeight;
    const auto drawable = [](const C2DGraphSubSet* s) { return s && s->IsDrawable(); };
    switch (area) {
    case TitlesArea: {
        const int a = Himetric(dc, kTitleInsetHimetric, false);
        // The height adds 3/2 of each title shown and half a text height of gap, as in
        // GetTitlesHeight. Lines left out have height 0 and add nothing.
        rect = {Coord(std::int64_t(m_titlesRect.left) + a), m_titlesRect.top,
                Coord(std::int64_t(m_titlesRect.right) - a),
                Coord(m_titlesRect.top - 3 * Abs64(m_titleHeight) / 2 - Abs64(cy) / 2 -
                      3 * Abs64(m_subTitleHeight) / 2)};
        return true;
    }
    case XAxisArea:
        if (!m_layoutValid)
            return false;
        rect = {m_topRect.left, m_topRect.bottom, m_topRect.right,
                Coord(std::int64_t(m_topRect.bottom) - cy / 2 - m_xAxis->GetMaxLabelHeight(dc))};
        return true;
    case TopLeftAxisArea:
        if (!m_layoutValid || !drawable(m_corners[0]))
            return false;
        // The two extra text heights above the area take in the row where DrawAxisText writes this
        // axis' text; the lower corners reach two text heights further down for the same reason.
        rect = {m_chartRect.left, Coord(m_topRect.top + 2 * std::int64_t(cy)), m_topRect.left,
                m_topRect.bottom};
        return true;
    case TopRightAxisArea:
        if (!m_layoutValid || !drawable(m_corners[1]))
            return false;
        rect = {m_topRect.right, Coord(m_topRect.top + 2 * std::int64_t(cy)), m_chartRect.right,
                m_topRect.bottom};
        return true;
    case BottomLeftAxisArea:
        if (!m_layoutValid || !drawable(m_corners[2]))
            return false;
        rect = {m_chartRect.left, m_bottomRect.top, m_bottomRect.left,
                Coord(m_bottomRect.bottom - 2 * std::int64_t(cy))};
        return true;
    case BottomRightAxisArea:
        if (!m_layoutValid || !drawable(m_corners[3]))
            return false;
        rect = {m_bottomRect.right, m_bottomRect.top, m_chartRect.right,
                Coord(m_bottomRect.bottom - 2 * std::int64_t(cy))};
        return true;
    default:
        return false;
    }
}

int C2DGraphSet::HitTestArea(plat::DC& dc, QPoint point)
{
    // The old highlight goes first, so that the backgrounds saved for the new one do not contain
    // its squares.
    ClearAreaHighlight(dc);
    for (int area = TitlesArea; area <= BottomRightAxisArea; ++area) {
        plat::Rect rect;
        if (!GetAreaRect(dc, area, rect))
            continue;
        const plat::Rect r = rect.Normalized();
        // The left and lower-numbered edges belong to an area and the opposite ones do not, so
        // neighbours never both claim a point. Where rectangles overlap, the area with the smaller
        // number wins.
        if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom) {
            HighlightArea(dc, area, true);
            return area;
        }
    }
    return NoArea;
}

void C2DGraphSet::HighlightArea(plat::DC& dc, int area, bool saveBackground)
{
    plat::Rect rect;
    if (!GetAreaRect(dc, area, rect))
        return;
    // The squares are laid out in device units so that the saved pixels match the painted ones
    // exactly and keep their size whatever the logical scale.
    const plat::Rect device = dc.GetMapping().LPtoDP(rect).Normalized();
    const QSize square = dc.GetMapping().HimetricToPixels(QSize(kHighlightHimetric, kHighlightHimetric));
    const int w = square.width();
    const int h = square.height();
    m_highlightRects = {
        plat::Rect{device.left, device.top, device.left + w, device.top + h},
        plat::Rect{device.right - w, device.top, device.right, device.top + h},
        plat::Rect{device.left, device.bottom - h, device.left + w, device.bottom},
        plat::Rect{device.right - w, device.bottom - h, device.right, device.bottom},
    };
    for (std::size_t i = 0; i < m_highlightRects.size(); ++i) {
        // Each square is saved just before it is painted. In a small area the squares overlap, and
        // a later background then contains part of an earlier square.
        if (saveBackground)
            m_highlightBackgrounds[i] = SaveDevice(dc, m_highlightRects[i]);
        FillDevice(dc, m_highlightRects[i], graph::kHighlightColor);
    }
    m_hotArea = area;
}

void C2DGraphSet::ClearAreaHighlight(plat::DC& dc)
{
    if (m_hotArea == NoArea)
        return;
    // Put back in the reverse order of drawing: bottom-right, bottom-left, top-right, top-left.
    for (int i = static_cast<int>(m_highlightRects.size()) - 1; i >= 0; --i) {
        // Undoing the last square first brings back the highlight colour it had covered, and the
        // earlier square's own background then removes that as well. Going forward would leave
        // coloured remains where squares overlap.
        RestoreDevice(dc, m_highlightRects[static_cast<std::size_t>(i)],
                      m_highlightBackgrounds[static_cast<std::size_t>(i)]);
        m_highlightBackgrounds[static_cast<std::size_t>(i)] = QImage();
    }
    m_hotArea = NoArea;
}

void C2DGraphSet::ShowPointMarker(plat::DC& dc, QPoint point)
{
    const QPoint centre = dc.GetMapping().LPtoDP(point);
    const QSize size = dc.GetMapping().HimetricToPixels(QSize(kMarkerHimetric, kMarkerHimetric));
    // The far edges are computed from the near ones plus the full size, so an odd size keeps its
    // width: 5 pixels around 100 give 98..103.
    m_markerRect = {centre.x() - size.width() / 2, centre.y() - size.height() / 2,
                    centre.x() - size.width() / 2 + size.width(),
                    centre.y() - size.height() / 2 + size.height()};
    // The saved pixels replace those of an earlier marker, so a marker still shown should be
    // hidden first. Saving has to come before the fill, or the marker itself would be saved.
    m_markerBackground = SaveDevice(dc, m_markerRect);
    FillDevice(dc, m_markerRect, RGB(0, 0, 0));
    m_markerShown = true;
}

void C2DGraphSet::HidePointMarker(plat::DC& dc)
{
    if (!m_markerShown)
        return;
    // Uses the rectangle stored when the marker was shown, in device units, so a mapping changed
    // since then does not move the restored pixels. On a target that is not an image nothing is
    // put back and just the state is cleared.
    RestoreDevice(dc, m_markerRect, m_markerBackground);
    m_markerBackground = QImage();
    m_markerShown = false;
}
