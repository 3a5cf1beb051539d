#include "graph/Polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

CPolygon Make(std::initializer_list<C2DPoint> points)
{
    CPolygon polygon;
    for (const C2DPoint& p : points)
        polygon.AddVertex(p);
    return polygon;
}

CPolygon Rectangle(double x1, double y1, double x2, double y2)
{
    return Make({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
}

// The vertices rotated so that the smallest (x, then y) comes first: polygons that differ only in
// their starting vertex compare equal.
std::vector<std::pair<double, double>> Canonical(const std::vector<C2DPoint>& points)
{
    std::vector<std::pair<double, double>> v;
    for (const C2DPoint& p : points)
        v.emplace_back(p.X(), p.Y());
    if (!v.empty())
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    return v;
}

std::vector<std::vector<std::pair<double, double>>> Intersect(const CPolygon& subject, const CPolygon& clip)
{
    std::vector<std::unique_ptr<CPolygon>> result;
    subject.Intersect(clip, result);
    std::vector<std::vector<std::pair<double, double>>> pieces;
    for (const auto& piece : result) {
        EXPECT_TRUE(piece->IsClockwise());
        pieces.push_back(Canonical(piece->GetPoints()));
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

using Shape = std::vector<std::pair<double, double>>;

double Area(const std::vector<C2DPoint>& p)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const C2DPoint& a = p[i];
        const C2DPoint& b = p[(i + 1) % p.size()];
        twice += a.X() * b.Y() - b.X() * a.Y();
    }
    return std::fabs(twice) / 2;
}

// The area of a polygon cut to a rectangle by clipping against one border after the other: a
// simple reference for the linking clipper (it joins separate pieces by zero-width bridges,
// which leaves the area unchanged).
double ReferenceClippedArea(std::vector<C2DPoint> poly, double x1, double y1, double x2, double y2)
{
    auto clip = [&poly](auto inside, auto cross) {
        std::vector<C2DPoint> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const C2DPoint& cur = poly[i];
            const C2DPoint& prev = poly[(i + poly.size() - 1) % poly.size()];
            if (inside(cur)) {
                if (!inside(prev))
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly = out;
    };
    auto atX = [](double x) {
        return [x](const C2DPoint& a, const C2DPoint& b) {
            return C2DPoint(x, a.Y() + (x - a.X()) / (b.X() - a.X()) * (b.Y() - a.Y()));
        };
    };
    auto atY = [](double y) {
        return [y](const C2DPoint& a, const C2DPoint& b) {
            return C2DPoint(a.X() + (y - a.Y()) / (b.Y() - a.Y()) * (b.X() - a.X()), y);
        };
    };
    clip([&](const C2DPoint& p) { return p.X() >= x1; }, atX(x1));
    clip([&](const C2DPoint& p) { return p.X() <= x2; }, atX(x2));
    clip([&](const C2DPoint& p) { return p.Y() >= y1; }, atY(y1));
    clip([&](const C2DPoint& p) { return p.Y() <= y2; }, atY(y2));
    return poly.size() < 3 ? 0.0 : Area(poly);
}

bool ProperlyCross(const C2DPoint& a, const C2DPoint& b, const C2DPoint& c, const C2DPoint& d)
{
    auto side = [](const C2DPoint& p, const C2DPoint& q, const C2DPoint& r) {
        return (q.X() - p.X()) * (r.Y() - p.Y()) - (q.Y() - p.Y()) * (r.X() - p.X());
    };
    const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    return ((d1 >= 0 && d2 <= 0) || (d1 <= 0 && d2 >= 0)) && ((d3 >= 0 && d4 <= 0) || (d3 <= 0 && d4 >= 0));
}

// A simple polygon of 3 to 8 vertices on a grid of 7 x 7 points (so edges and vertices often meet
// the clip rectangle's edges and corners exactly), or an empty list when the draw is not simple.
std::vector<C2DPoint> RandomSimplePolygon(std::mt19937& rng)
{
    const int n = 3 + static_cast<int>(rng() % 6);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back((rng() % 6283) / 1000.0);
    std::sort(angles.begin(), angles.end());
    std::vector<C2DPoint> points;
    for (double a : angles) {
        const double r = 0.3 + (rng() % 2700) / 1000.0;
        points.emplace_back(std::round(3 + r * std::cos(a)), std::round(3 + r * std::sin(a)));
    }
    const std::size_t m = points.size();
    for (std::size_t i = 0; i < m; ++i) {
        if (points[i] == points[(i + 1) % m])
            return {};
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1)
                continue;
            if (ProperlyCross(points[i], points[(i + 1) % m], points[j], points[(j + 1) % m]))
                return {};
        }
    }
    return Area(points) > 0 ? points : std::vector<C2DPoint>{};
}

} // namespace

TEST(Polygon, ContainsReportsBoundaryAndCrossings)
{
    // A pentagon with a horizontal bottom, sloped sides and a peak at (2, 4).
    const CPolygon shape = Make({{0, 0}, {0, 2}, {2, 4}, {4, 2}, {4, 0}});
    struct Case {
        C2DPoint point;
        bool inside;
        bool boundary;
    } cases[] = {
        {{2, 1}, true, false},  // inside
        {{5, 1}, false, false}, // right of it
        {{2, 0}, true, true},   // on the horizontal bottom edge
        {{1, 3}, true, true},   // on a sloped edge
        {{0, 2}, true, true},   // a vertex where the boundary crosses its height
        {{3, 3}, true, true},   // on the other sloped edge
        {{2, 5}, false, false}, // above the peak
        {{-1, 2}, false, false},
    };
    for (const Case& c : cases) {
        bool boundary = false;
        EXPECT_EQ(shape.Contains(c.point, boundary), c.inside) << c.point.X() << "," << c.point.Y();
        EXPECT_EQ(boundary, c.boundary) << c.point.X() << "," << c.point.Y();
    }
}

TEST(Polygon, VertexThatOnlyTouchesItsHeightIsDecidedByCrossings)
{
    // The peak (2, 4) touches y = 4 without crossing it: the point is not counted on the boundary.
    const CPolygon shape = Make({{0, 0}, {2, 4}, {4, 0}});
    bool boundary = true;
    shape.Contains(C2DPoint(2, 4), boundary);
    EXPECT_FALSE(boundary);
    // To the right of the peak, at its height, the count is even: outside.
    EXPECT_FALSE(shape.Contains(C2DPoint(3, 4)));
}

TEST(Polygon, MakeClockwiseKeepsTheFirstVertex)
{
    CPolygon triangle = Make({{0, 0}, {4, 0}, {0, 4}}); // counter-clockwise
    EXPECT_FALSE(triangle.IsClockwise());
    triangle.MakeClockwise();
    EXPECT_TRUE(triangle.IsClockwise());
    const std::vector<C2DPoint> points = triangle.GetPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], C2DPoint(0, 0));
    EXPECT_EQ(points[1], C2DPoint(0, 4));
    EXPECT_EQ(points[2], C2DPoint(4, 0));
}

TEST(Polygon, OrientationHoldsForManyVertices)
{
    // A counter-clockwise polygon of 80 vertices is recognised as such and reversed.
    CPolygon circle;
    for (int i = 0; i < 80; ++i) {
        const double a = 2.0 * M_PI * i / 80;
        circle.AddVertex(C2DPoint(std::cos(a), std::sin(a)));
    }
    EXPECT_FALSE(circle.IsClockwise());
    circle.MakeClockwise();
    EXPECT_TRUE(circle.IsClockwise());
    EXPECT_EQ(circle.GetPoints().front(), C2DPoint(1, 0));
}

TEST(Polygon, RefusesTooFewVerticesAndNullPositions)
{
    const CPolygon single = Make({{1, 1}});
    EXPECT_THROW(single.IsClockwise(), std::invalid_argument);
    std::vector<std::unique_ptr<CPolygon>> result;
    EXPECT_THROW(single.Intersect(Rectangle(0, 0, 2, 2), result), std::invalid_argument);
    CPolygon polygon = Make({{1, 1}, {2, 2}});
    CPolygon::POSITION pos = polygon.GetHeadPosition();
    EXPECT_EQ(polygon.GetNext(pos), C2DPoint(1, 1));
    EXPECT_EQ(polygon.GetNext(pos), C2DPoint(2, 2));
    EXPECT_FALSE(pos);
    EXPECT_THROW(polygon.GetAt(pos), std::invalid_argument);
    EXPECT_THROW(polygon.GetPrev(pos), std::invalid_argument);
}

TEST(Polygon, IntersectionOfCrossingRectangles)
{
    EXPECT_EQ(Intersect(Rectangle(0, 0, 4, 3), Rectangle(2, 1, 6, 5)),
              (std::vector<Shape>{{{2, 1}, {2, 3}, {4, 3}, {4, 1}}}));
}

TEST(Polygon, IntersectionWithoutCrossings)
{
    // Inside: the subject itself; around: the clip polygon; apart: nothing.
    EXPECT_EQ(Intersect(Rectangle(1, 1, 2, 2), Rectangle(0, 0, 5, 5)),
              (std::vector<Shape>{{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
    EXPECT_EQ(Intersect(Rectangle(0, 0, 5, 5), Rectangle(1, 1, 2, 2)),
              (std::vector<Shape>{{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
    EXPECT_TRUE(Intersect(Rectangle(0, 0, 1, 1), Rectangle(3, 3, 4, 4)).empty());
}

TEST(Polygon, UShapeCutAcrossBothArmsGivesTwoPieces)
{
    const CPolygon u = Make({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_EQ(
        Intersect(u, Rectangle(-1, 2, 4, 2.5)),
        (std::vector<Shape>{{{0, 2}, {0, 2.5}, {1, 2.5}, {1, 2}}, {{2, 2}, {2, 2.5}, {3, 2.5}, {3, 2}}}));
}

TEST(Polygon, TriangleCutByTheTopEdge)
{
    const CPolygon triangle = Make({{1, 1}, {5, 9}, {9, 1}});
    EXPECT_EQ(Intersect(triangle, Rectangle(0, 0, 10, 5)),
              (std::vector<Shape>{{{1, 1}, {3, 5}, {7, 5}, {9, 1}}}));
}

TEST(Polygon, ColumnsOnTheEdgeOfTheClipRectangle)
{
    // Columns stand on the value 0, which is often the bottom of the plot: edges that lie on the
    // clip rectangle's edges must neither lose the column nor loop.
    const CPolygon plot = Rectangle(0, 0, 10, 10);
    struct Case {
        CPolygon column;
        std::vector<Shape> expected;
    } cases[] = {
        {Make({{5, 0}, {4, 0}, {4, 6}, {5, 6}}), {{{4, 0}, {4, 6}, {5, 6}, {5, 0}}}}, // inside, on the bottom
        {Make({{5, 0}, {4, 0}, {4, 12}, {5, 12}}), {{{4, 0}, {4, 10}, {5, 10}, {5, 0}}}}, // cut at the top
        {Make({{5, 0}, {4, 0}, {4, -3}, {5, -3}}), {}},                                   // below the plot
        {Make({{1, 0}, {0, 0}, {0, 4}, {1, 4}}), {{{0, 0}, {0, 4}, {1, 4}, {1, 0}}}},     // in the corner
        {Make({{10, 0}, {9, 0}, {9, 10}, {10, 10}}), {{{9, 0}, {9, 10}, {10, 10}, {10, 0}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Intersect(c.column, plot), c.expected);
    // Columns partly below a plot that starts above 0 are cut at its bottom.
    EXPECT_EQ(Intersect(Make({{5, 0}, {4, 0}, {4, 6}, {5, 6}}), Rectangle(0, 2, 10, 10)),
              (std::vector<Shape>{{{4, 2}, {4, 6}, {5, 6}, {5, 2}}}));
}

TEST(Polygon, InsertIntersectionsLinksPairs)
{
    CPolygon a = Rectangle(0, 0, 4, 3);
    CPolygon b = Rectangle(2, 1, 6, 5);
    a.MakeClockwise();
    b.MakeClockwise();
    EXPECT_EQ(CPolygon::InsertIntersections(a, b), 2);
    EXPECT_EQ(a.GetCount(), 6);
    EXPECT_EQ(b.GetCount(), 6);
}

TEST(Polygon, CopyHoldsPlainVertices)
{
    CPolygon a = Rectangle(0, 0, 4, 3);
    CPolygon b = Rectangle(2, 1, 6, 5);
    CPolygon::InsertIntersections(a, b);
    const CPolygon copy(a);
    EXPECT_EQ(copy.GetPoints().size(), a.GetPoints().size());
    // The copy can take part in a new intersection on its own.
    EXPECT_EQ(Intersect(copy, Rectangle(-1, -1, 10, 10)).size(), 1u);
}

TEST(Polygon, ClippedAreaMatchesAReferenceOnAGrid)
{
    // Grid coordinates make shared edges, vertices on edges and touching corners common, the
    // cases that the linking and the tracing must get right.
    std::mt19937 rng(20240611);
    int checked = 0;
    while (checked < 400) {
        const std::vector<C2DPoint> points = RandomSimplePolygon(rng);
        double x1 = rng() % 7, x2 = rng() % 7, y1 = rng() % 7, y2 = rng() % 7;
        if (points.empty() || x1 == x2 || y1 == y2)
            continue;
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        CPolygon subject;
        for (const C2DPoint& p : points)
            subject.AddVertex(p);
        std::vector<std::unique_ptr<CPolygon>> result;
        subject.Intersect(Rectangle(x1, y1, x2, y2), result);
        double area = 0;
        for (const auto& piece : result)
            area += Area(piece->GetPoints());
        const double expected = ReferenceClippedArea(points, x1, y1, x2, y2);
        ASSERT_NEAR(area, expected, 1e-9) << "case " << checked;
        ++checked;
    }
}

TEST(Polygon, ZigzagCurveCrossingBothEdgesManyTimes)
{
    // A filled curve of teeth between y -1 and 2 above a base at -3, cut to the band 0..1: one
    // piece per tooth. Mirrored, its crossings meet every clip edge in the other direction.
    constexpr int kTeeth = 500;
    for (const double mirror : {1.0, -1.0}) {
        std::vector<C2DPoint> points;
        for (int i = 0; i <= 2 * kTeeth; ++i)
            points.emplace_back(mirror * i, i % 2 ? 2.0 : -1.0);
        points.emplace_back(mirror * 2 * kTeeth, -3.0);
        points.emplace_back(0.0, -3.0);
        CPolygon curve;
        for (const C2DPoint& p : points)
            curve.AddVertex(p);
        const double x1 = std::min(0.0, mirror * 2 * kTeeth);
        const double x2 = std::max(0.0, mirror * 2 * kTeeth);
        std::vector<std::unique_ptr<CPolygon>> result;
        curve.Intersect(Rectangle(x1, 0, x2, 1), result);
        EXPECT_EQ(result.size(), static_cast<std::size_t>(kTeeth)) << mirror;
        double area = 0;
        for (const auto& piece : result)
            area += Area(piece->GetPoints());
        EXPECT_NEAR(area, ReferenceClippedArea(points, x1, 0, x2, 1), 1e-6) << mirror;
    }
}
