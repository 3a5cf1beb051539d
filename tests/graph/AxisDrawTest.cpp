#include "graph/Axis.h"
#include "graph/DrawHelpers.h"
#include "graph/ObArrayEx.h"

#include "tests/graph/AxisTestCanvas.h"

#include "platform/core/GdiConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A subset or set stand-in that hands its axes a font.
class FontOwner : public plat::Object, public CAxisFontSource {
public:
    LOGFONT GetAxisLogFont(plat::DC&) override
    {
        LOGFONT font;
        font.lfHeight = -300;
        font.lfWeight = 400;
        plat::SetFaceName(font, "Courier");
        ++calls;
        return font;
    }
    int calls = 0;
};

class NamedCheckPoint : public C2DCheckPoint {
public:
    using C2DCheckPoint::C2DCheckPoint;
    std::string GetText() const override { return "Stand 3"; }
};

// Device rows of the himetric canvas for logical y.
int Row(int y, int height = 400)
{
    return static_cast<int>(std::floor(height - y * 96 / 2540.0));
}
int Col(int x)
{
    return static_cast<int>(std::floor(x * 96 / 2540.0));
}

} // namespace

TEST(AxisDraw, VerticalAxisDrawsLineTicksAndLabelsOnItsSide)
{
    for (int side : {0, 1}) {
        AxisTestCanvas canvas(400, 400, true);
        CAxis axis;
        axis.SetRange(0, 100);
        axis.SetScreenRange(1000, 9000);
        // Axis line at x = 5000; grid would run from 1000 to 9000.
        EXPECT_EQ(axis.DrawVertical(*canvas.dc, 1000, 5000, 9000, 0, 0, side), 1);
        EXPECT_GT(axis.GetStep(), 0);
        canvas.Finish();
        const int axisCol = Col(5000);
        EXPECT_FALSE(canvas.IsWhite(axisCol, Row(5000)));
        EXPECT_TRUE(canvas.IsWhite(axisCol, Row(9500))); // the line ends at the range
        const int left = canvas.CountInk(Col(1000), Row(9200), axisCol - 12, Row(800));
        const int right = canvas.CountInk(axisCol + 12, Row(9200), Col(9000), Row(800));
        if (side == 0) {
            EXPECT_GT(left, 50);
            EXPECT_EQ(right, 0);
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_GT(right, 50);
        }
    }
}

TEST(AxisDraw, GridAndCheckPointLinesSpanTheArea)
{
    AxisTestCanvas canvas(400, 400, true);
    CAxis axis;
    axis.SetRange(0, 100);
    axis.SetScreenRange(1000, 9000);
    axis.SetMainGrid(true);
    axis.SetMainGridPenStyle(PS_SOLID);
    axis.SetCheckPtPenStyle(PS_SOLID);
    axis.SetCheckPtColor(RGB(255, 0, 0));
    axis.AddCheckPoint(55);
    axis.AddCheckPoint(150); // outside the range: not drawn
    ASSERT_EQ(axis.DrawVertical(*canvas.dc, 1000, 1000, 9000, 0, 0, 0), 1);
    canvas.Finish();
    // The check point at 55 crosses the whole area in its colour.
    const int checkRow = Row(1000 + 55 * 80);
    int red = 0;
    for (int x = Col(1500); x < Col(8500); ++x)
        for (int y = checkRow - 1; y <= checkRow + 1; ++y)
            red += canvas.image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, Col(8500) - Col(1500) - 3);
    // Main grid lines cross the area at the ticks: some rows are inked all the way.
    int fullRows = 0;
    for (int y = Row(9000); y <= Row(1000); ++y)
        fullRows += canvas.CountInk(Col(2000), y, Col(8000), y + 1) == Col(8000) - Col(2000);
    EXPECT_GE(fullRows, 3);
}

TEST(AxisDraw, HorizontalAxisPutsLabelsBelowOrAbove)
{
    for (int side : {0, 1}) {
        AxisTestCanvas canvas(400, 400, true);
        CAxis axis;
        axis.SetRange(0, 10);
        axis.SetScreenRange(1000, 9000);
        EXPECT_EQ(axis.DrawHorizontal(*canvas.dc, 5000, 9000, 5000, 5000, 0, 0, side), 1);
        canvas.Finish();
        EXPECT_FALSE(canvas.IsWhite(Col(5000), Row(5000)));
        const int below = canvas.CountInk(0, Row(5000) + 8, 400, 400);
        const int above = canvas.CountInk(0, 0, 400, Row(5000) - 8);
        if (side == 0) {
            EXPECT_GT(below, 30);
            EXPECT_EQ(above, 0);
        } else {
            EXPECT_GT(above, 30);
            EXPECT_EQ(below, 0);
        }
    }
}

TEST(AxisDraw, EqualRangeDrawsOneLabelInTheMiddle)
{
    AxisTestCanvas canvas(400, 400, true);
    CAxis axis;
    axis.SetRange(5, 5);
    axis.SetScreenRange(1000, 9000);
    EXPECT_EQ(axis.DrawVertical(*canvas.dc, 1000, 5000, 9000, 0, 0, 0), 1);
    canvas.Finish();
    EXPECT_GT(canvas.CountInk(0, Row(5600), Col(5000) - 12, Row(4400)), 10);
    EXPECT_EQ(canvas.CountInk(0, 0, Col(5000) - 12, Row(6500)), 0);
    EXPECT_EQ(canvas.CountInk(0, Row(3500), Col(5000) - 12, 400), 0);
}

TEST(AxisDraw, NothingWithoutRoomOrMapping)
{
    AxisTestCanvas canvas(200, 200);
    CAxis unmapped;
    unmapped.SetRange(0, 100);
    unmapped.SetScreenRange(100, 100);
    EXPECT_EQ(unmapped.DrawVertical(*canvas.dc, 0, 50, 100, 0, 0, 0), 0);

    CAxis cramped;
    cramped.SetRange(0, 100);
    cramped.SetScreenRange(0, 100);
    EXPECT_EQ(cramped.DrawVertical(*canvas.dc, 0, 50, 100, 60, 60, 0), 0);
    EXPECT_EQ(cramped.DrawHorizontal(*canvas.dc, 0, 10, 50, 60, 70, 40, 0), 0);

    CAxis equalOutside; // the middle lies in an inset
    equalOutside.SetRange(1, 1);
    equalOutside.SetScreenRange(0, 100);
    EXPECT_EQ(equalOutside.DrawVertical(*canvas.dc, 0, 50, 100, 60, 0, 0), 0);
    canvas.Finish();
    EXPECT_EQ(canvas.CountInk(0, 0, 200, 200), 0);
}

TEST(AxisDraw, LogarithmicAxisDrawsEveryDecade)
{
    AxisTestCanvas canvas(400, 400, true);
    CAxis axis;
    axis.SetScaling(CAxis::kLog10);
    axis.SetRange(2, 500);
    axis.SetScreenRange(1000, 9000);
    EXPECT_EQ(axis.DrawVertical(*canvas.dc, 1000, 5000, 9000, 0, 0, 0), 1);
    canvas.Finish();
    // The decade bounds 10 and 100 carry labels.
    for (double value : {10.0, 100.0}) {
        const int row = Row(axis.ValueToScreen(value));
        EXPECT_GT(canvas.CountInk(0, row - 6, Col(5000) - 12, row + 6), 5) << value;
    }
    // The step kept is the largest of the decades', also where the last is too narrow to divide.
    CAxis narrowLast;
    narrowLast.SetScaling(CAxis::kLog10);
    narrowLast.SetRange(2, 1005);
    narrowLast.SetScreenRange(1000, 9000);
    AxisTestCanvas other(400, 400, true);
    EXPECT_EQ(narrowLast.DrawVertical(*other.dc, 1000, 5000, 9000, 0, 0, 0), 1);
    EXPECT_GE(narrowLast.GetStep(), 100);
}

// A logarithmic axis of many decades in a short span: the decade bounds that would run into the
// label before them, or into the axis' end, go unlabelled, so no two labels meet; the two ends keep
// theirs. With room, every bound has its label.
TEST(AxisDraw, NarrowDecadesWriteNoLabelOverAnother)
{
    const struct {
        int end;         // of the screen range, HIMETRIC from 1000
        bool everyBound; // every decade bound has room for its label
    } spans[] = {{20000, true}, {4500, false}, {3000, false}};
    for (const auto& span : spans) {
        SCOPED_TRACE(span.end);
        AxisTestCanvas canvas(800, 400, true);
        CAxis axis;
        axis.SetScaling(CAxis::kLog10);
        axis.SetRange(0.001, 10000);
        axis.SetScreenRange(1000, span.end);
        const int widest =
            canvas.dc->GetMapping().LPtoDP(QSize(axis.GetMaxLabelWidth(*canvas.dc), 0)).width();
        EXPECT_EQ(axis.DrawHorizontal(*canvas.dc, 5000, 5000, 5000, 5000, 0, 0, 0), 1);
        canvas.Finish();
        // The runs of ink on the labels' rows, left to right.
        std::vector<std::pair<int, int>> runs;
        const int top = Row(5000) + 6;
        for (int x = 0; x < 800; ++x) {
            if (canvas.CountInk(x, top, x + 1, top + 20) == 0)
                continue;
            // The gaps inside a label ("0.01") are narrower than the tick mark between two labels.
            if (!runs.empty() && x - runs.back().second <= 5)
                runs.back().second = x;
            else
                runs.push_back({x, x});
        }
        ASSERT_GE(runs.size(), 2u);
        for (const auto& [from, to] : runs)
            EXPECT_LE(to - from + 1, widest + 2) << from << ".." << to;
        EXPECT_LE(std::abs((runs.front().first + runs.front().second) / 2 - Col(1000)), 3);
        EXPECT_LE(std::abs((runs.back().first + runs.back().second) / 2 - Col(span.end)), 3);
        if (!span.everyBound)
            continue;
        for (const double bound : {0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0}) {
            const int centre = Col(axis.ValueToScreen(bound));
            EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const std::pair<int, int>& run) {
                return std::abs((run.first + run.second) / 2 - centre) <= 3;
            })) << bound;
        }
    }
}

// A logarithmic axis over 600 decades has a decade to less than a pixel: its marks keep a few
// pixels apart rather than run together into a bar, and its ends keep their labels.
TEST(AxisDraw, MarksOfHundredsOfDecadesKeepApart)
{
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        AxisTestCanvas canvas(400, 400, true);
        CAxis axis;
        axis.SetScaling(CAxis::kLog10);
        axis.SetRange(1e-300, 1e300);
        axis.SetScreenRange(1000, 9000);
        axis.SetMainGrid(true);
        EXPECT_EQ(horizontal ? axis.DrawHorizontal(*canvas.dc, 1000, 5000, 5000, 9000, 0, 0, 0)
                             : axis.DrawVertical(*canvas.dc, 1000, 5000, 9000, 0, 0, 0),
                  1);
        canvas.Finish();
        // Along a line beside the axis line, on the side away from the labels, only the marks
        // and their grid lines cross.
        const int from = horizontal ? Col(1000) : Row(9000);
        const int to = horizontal ? Col(9000) : Row(1000);
        int marks = 0;
        int run = 0;
        int longestRun = 0;
        for (int along = from; along <= to; ++along) {
            const bool ink =
                horizontal ? !canvas.IsWhite(along, Row(5000) - 2) : !canvas.IsWhite(Col(5000) + 2, along);
            run = ink ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            marks += ink && run == 1;
        }
        EXPECT_LE(longestRun, 2);
        EXPECT_GE(marks, 10);
        EXPECT_LE(marks, (to - from) / 2);
        // The grid lines are as far apart: the plot's middle shows through them.
        const int middle = horizontal ? Row(7000) : Col(3000);
        int inked = 0;
        for (int along = from; along <= to; ++along)
            inked += horizontal ? !canvas.IsWhite(along, middle) : !canvas.IsWhite(middle, along);
        EXPECT_LE(inked, (to - from) * 2 / 3);
    }
}

TEST(AxisDraw, TextAxisLabelsTheTextNumbers)
{
    AxisTestCanvas canvas(400, 400, true);
    CAxis axis;
    axis.SetRange(0, 4);
    axis.SetScreenRange(1000, 9000);
    axis.SetStep(1);
    axis.SetTextAxis(true);
    axis.SetTextNumbers("2|Pass two");
    axis.SetDescribeMin(false);
    axis.SetDescribeMax(false);
    EXPECT_EQ(axis.DrawHorizontal(*canvas.dc, 5000, 9000, 5000, 5000, 0, 0, 0), 1);
    canvas.Finish();
    const int labelTop = Row(5000) + 6; // below the tick marks
    EXPECT_GT(canvas.CountInk(Col(5000) - 40, labelTop, Col(5000) + 40, labelTop + 24), 20);
    EXPECT_EQ(canvas.CountInk(0, labelTop, Col(5000) - 45, labelTop + 24), 0);
}

TEST(AxisMeasure, LabelWidthFromTheFormatSamples)
{
    AxisTestCanvas canvas;
    CAxis axis;
    axis.SetRange(0, 100);
    // Exponents -1 to 2: the samples -0.11, -1.11, -11.11 and -111.1 are at most 6 characters.
    EXPECT_EQ(axis.GetMaxLabelWidth(*canvas.dc), 6 * graph::AverageCharWidth(*canvas.dc));
    EXPECT_EQ(axis.GetMaxLabelHeight(*canvas.dc), canvas.dc->GetTextExtent("A").height());

    axis.SetRange(10, 1e6);
    // Exponents 1 to 6; "-111111" with "%0.0lf" at 5, "-1111111" at 6.
    EXPECT_EQ(axis.GetMaxLabelWidth(*canvas.dc), 8 * graph::AverageCharWidth(*canvas.dc));

    CAxis logScaled; // an undefined logarithm counts as exponent 0
    logScaled.SetScaling(CAxis::kLog10);
    logScaled.SetNumbering(CAxis::kScaledNumbering);
    logScaled.SetRange(0, 100);
    EXPECT_GT(logScaled.GetMaxLabelWidth(*canvas.dc), 0);
}

TEST(AxisMeasure, TextAxisLabelsAndTheirLimits)
{
    AxisTestCanvas canvas;
    CAxis axis;
    axis.SetTextAxis(true);
    axis.SetRange(0, 3);
    axis.SetTextNumbers("1|a|2|two\nlines|3|wider label");
    EXPECT_EQ(axis.GetMaxLabelWidth(*canvas.dc), 0); // no step yet: nothing measured
    EXPECT_EQ(axis.GetMaxLabelHeight(*canvas.dc), 0);

    axis.SetStep(1);
    const int lineHeight = canvas.dc->GetTextExtent("A").height();
    EXPECT_EQ(axis.GetMaxLabelWidth(*canvas.dc), axis.GetTextWidth(*canvas.dc, "wider label"));
    EXPECT_EQ(axis.GetMaxLabelHeight(*canvas.dc), 2 * lineHeight); // 3 is not below the maximum
    EXPECT_EQ(axis.GetTextHeight(*canvas.dc, "two\nlines \n"), 2 * lineHeight);

    axis.SetRange(0, 1e12);
    axis.SetStep(1e-3); // a walk of 1e15 values is cut short
    EXPECT_EQ(axis.GetMaxLabelWidth(*canvas.dc), 0);
}

TEST(AxisFont, NestedSelectionsShareTheOwnersFont)
{
    AxisTestCanvas canvas;
    FontOwner owner;
    C2DAxis axis;
    axis.SetOwner(&owner);
    const std::string before = plat::FaceName(canvas.dc->GetFont());
    axis.SelectAxisFont(*canvas.dc);
    axis.SelectAxisFont(*canvas.dc);
    EXPECT_EQ(plat::FaceName(canvas.dc->GetFont()), "Courier");
    axis.ReleaseAxisFont(*canvas.dc);
    EXPECT_EQ(plat::FaceName(canvas.dc->GetFont()), "Courier");
    axis.ReleaseAxisFont(*canvas.dc);
    EXPECT_EQ(plat::FaceName(canvas.dc->GetFont()), before);
    EXPECT_EQ(owner.calls, 1);

    axis.ReleaseAxisFont(*canvas.dc); // unpaired: ignored
    EXPECT_EQ(plat::FaceName(canvas.dc->GetFont()), before);

    std::unique_ptr<CAxis> clone = axis.Clone();
    ASSERT_NE(dynamic_cast<C2DAxis*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<C2DAxis*>(clone.get())->GetOwner(), nullptr);
    EXPECT_FALSE(clone->GetLogFont(*canvas.dc).has_value());

    plat::Object plain;
    axis.SetOwner(&plain);
    EXPECT_FALSE(axis.GetLogFont(*canvas.dc).has_value());
}

TEST(AxisCheckPoints, NearestWithinTheRange)
{
    AxisTestCanvas canvas(400, 400, true);
    CAxis axis;
    axis.SetRange(0, 100);
    axis.SetScreenRange(0, 1000);
    axis.AddCheckPoint(20);
    axis.AddCheckPoint(50);
    axis.AddCheckPoint(std::make_unique<NamedCheckPoint>(150)); // outside the range
    axis.AddCheckPoint(std::unique_ptr<C2DCheckPoint>());       // ignored
    ASSERT_EQ(axis.GetCheckPointCount(), 3);
    EXPECT_EQ(axis.GetCheckPoint(1)->GetAxis(), &axis);
    EXPECT_EQ(axis.GetCheckPoint(0)->GetText(), "20.00");

    QPoint nearest;
    double distance = 0;
    std::string text;
    // A vertical axis: the marker lines are horizontal, at y = 200 and 500.
    EXPECT_EQ(axis.GetCheckPointAt(false, *canvas.dc, QPoint(300, 480), nearest, distance, text), 50);
    EXPECT_EQ(nearest, QPoint(300, 500));
    EXPECT_DOUBLE_EQ(distance, 20);
    EXPECT_EQ(text, "50.00");
    EXPECT_EQ(axis.HitTestCheckPoint(false, *canvas.dc, QPoint(0, 1400), nearest, distance),
              axis.GetCheckPoint(1));

    // A horizontal axis measures along x.
    EXPECT_EQ(axis.HitTestCheckPoint(true, *canvas.dc, QPoint(190, 900), nearest, distance),
              axis.GetCheckPoint(0));
    EXPECT_EQ(nearest, QPoint(200, 900));

    axis.SetRange(0, 200); // now the named marker counts
    axis.SetScreenRange(0, 1000);
    EXPECT_EQ(axis.GetCheckPointAt(false, *canvas.dc, QPoint(0, 760), nearest, distance, text), 150);
    EXPECT_EQ(text, "Stand 3");

    axis.RemoveAllCheckPoints();
    EXPECT_EQ(axis.GetCheckPointAt(false, *canvas.dc, QPoint(0, 760), nearest, distance, text), DBL_MAX);
    EXPECT_EQ(distance, DBL_MAX);
    EXPECT_THROW(axis.GetCheckPoint(0), std::invalid_argument);
}

TEST(AxisCopy, SettingsWithoutCheckPointsOrMapping)
{
    CAxis axis;
    axis.SetRange(1, 2);
    axis.SetDecPlaceCount(1);
    axis.SetTextNumbers("1|one");
    axis.SetScreenRange(0, 100);
    axis.AddCheckPoint(1.5);
    axis.SetAuxGrid(true);
    axis.SetCheckPtColor(RGB(9, 9, 9));

    const std::unique_ptr<CAxis> copy = axis.Clone();
    EXPECT_EQ(copy->GetRuntimeClass(), CAxis::Class());
    EXPECT_EQ(copy->GetMin(), 1);
    EXPECT_EQ(copy->GetDecPlaceCount(), 1);
    EXPECT_EQ(copy->GetNumberFormat(1).GetFormat(), "%0.1lf");
    EXPECT_NE(&copy->GetNumberFormat(1), &axis.GetNumberFormat(1));
    EXPECT_EQ(copy->GetTextNumberLabel(1), "one");
    EXPECT_TRUE(copy->GetAuxGrid());
    EXPECT_EQ(copy->GetCheckPtColor(), RGB(9, 9, 9));
    EXPECT_EQ(copy->GetCheckPointCount(), 0);
    EXPECT_EQ(copy->GetScreenRange(), (CAxis::ScreenRange{0, 0}));
    EXPECT_EQ(copy->GetScreenScale(), 0.0);

    CAxis target;
    target.AddCheckPoint(3);
    target.Copy(axis);
    EXPECT_EQ(target.GetMax(), 2);
    EXPECT_EQ(target.GetCheckPointCount(), 1);
}

TEST(ObArrayEx, OwningArraysDeleteTheirElements)
{
    struct Counted {
        explicit Counted(int& deaths) : m_deaths(deaths) {}
        ~Counted() { ++m_deaths; }
        int& m_deaths;
    };
    int deaths = 0;
    Counted kept(deaths);
    {
        CObArrayEx<Counted> owning(true);
        owning.Add(std::make_unique<Counted>(deaths));
        owning.Add(new Counted(deaths));
        EXPECT_EQ(owning.GetSize(), 2);
        CObArrayEx<Counted> borrowing(false);
        borrowing.Add(&kept);
        EXPECT_EQ(borrowing.Find(&kept), 0);
        EXPECT_EQ(borrowing.Find(nullptr), -1);
        EXPECT_THROW(borrowing.GetAt(1), std::invalid_argument);
    }
    EXPECT_EQ(deaths, 2);
}
