#pragma once
// Helpers of the graph set tests: a white image with the logical space of a graph panel (2000 by
// 2000 units, y upward), line graphs from point lists, and a builder of expected archive bytes
// that numbers classes and objects as the stream does.

#include "ArchiveBytes.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sets_test {

inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// An image painted through a context that maps the chart rectangle (0, 0)-(2000, -2000) onto it.
struct Canvas {
    explicit Canvas(int width = 800, int height = 600)
        : image(WhiteImage(width, height)), painter(&image), dc(painter)
    {
        plat::Mapping& mapping = dc.GetMapping();
        mapping.SetMapMode(MM_ANISOTROPIC);
        mapping.SetWindowExt(2000, -2000);
        mapping.SetViewportExt(width, height);
    }

    QPoint Device(QPoint logical) const { return dc.GetMapping().LPtoDP(logical); }
    QRgb Pixel(QPoint logical) const { return image.pixel(Device(logical)); }
    // Pixels of a colour inside a logical rectangle.
    int Count(const plat::Rect& logical, QRgb color) const
    {
        const plat::Rect d = dc.GetMapping().LPtoDP(logical).Normalized();
        int count = 0;
        for (int y = std::max(d.top, 0); y < std::min(d.bottom, image.height()); ++y)
            for (int x = std::max(d.left, 0); x < std::min(d.right, image.width()); ++x)
                count += image.pixel(x, y) == color;
        return count;
    }

    QImage image;
    QPainter painter;
    plat::DC dc;
    plat::Rect chart{0, 0, 2000, -2000};
};

inline graph::_2D_GRAPH_DATA LineData(const std::vector<std::pair<double, double>>& points,
                                      COLORREF color = 255)
{
    graph::_2D_GRAPH_DATA data;
    auto array = std::make_unique<C2DPointArray>();
    for (const auto& [x, y] : points)
        array->push_back(std::make_unique<C2DPoint>(x, y));
    data.points = array.release();
    data.ownsPoints = true;
    data.color = color;
    data.markType = 0;
    return data;
}

// The rectangle of a set's title text at its last drawing, in the logical units of that drawing's
// context: the title is centred over the titles' rectangle. Empty where the drawing left it out.
inline plat::Rect TitleTextRect(plat::DC& dc, const C2DGraphSet& set)
{
    if (set.GetTitle().empty() || !set.IsTitleShown())
        return plat::Rect();
    LOGFONT font = set.GetTitleFont();
    font.lfHeight = set.GetTitleHeight();
    const LOGFONT old = dc.SelectFont(font);
    const QSize extent = dc.GetTextExtent(set.GetTitle());
    dc.SelectFont(old);
    const plat::Rect& titles = set.GetTitlesRect();
    const int centre = (titles.left + titles.right) / 2;
    const int top = titles.top - std::abs(set.GetTitleHeight()) / 4;
    return plat::Rect{centre - extent.width() / 2, top, centre + extent.width() / 2, top - extent.height()};
}

// A subset owned by the set, at a corner (0 top-left .. 3 bottom-right) or at none (-1, top).
inline C2DGraphSubSet* AddSubSet(C2DGraphSet& set, int corner, bool top = true)
{
    auto subset = std::make_unique<C2DGraphSubSet>();
    C2DGraphSubSet* raw = subset.release();
    switch (corner) {
    case 0:
        set.SetTopLeftSubSet(raw, true);
        break;
    case 1:
        set.SetTopRightSubSet(raw, true);
        break;
    case 2:
        set.SetBottomLeftSubSet(raw, true);
        break;
    case 3:
        set.SetBottomRightSubSet(raw, true);
        break;
    default:
        set.AddSubSet(raw, true, top);
        break;
    }
    return raw;
}

// Expected stream bytes. object() writes the class tag of a new object (the class name the first
// time, a class reference afterwards) and returns the object's index; ref() a back reference.
struct Stream {
    ArchiveBytes bytes;
    std::map<std::string, unsigned> classes;
    unsigned next = 1;

    const std::vector<std::uint8_t>& v() const { return bytes.v; }
    Stream& u8(unsigned x) { return bytes.u8(x), *this; }
    Stream& u16(unsigned x) { return bytes.u16(x), *this; }
    Stream& u32(std::uint32_t x) { return bytes.u32(x), *this; }
    Stream& i32(int x) { return bytes.u32(static_cast<std::uint32_t>(x)), *this; }
    Stream& f64(double d) { return bytes.f64(d), *this; }
    Stream& vector(std::initializer_list<double> e) { return bytes.vector(e), *this; }
    Stream& str(std::string_view s)
    {
        bytes.u8(static_cast<unsigned>(s.size())).text(s);
        return *this;
    }
    unsigned object(const std::string& name)
    {
        auto it = classes.find(name);
        if (it == classes.end()) {
            bytes.newClass(name);
            classes[name] = next++;
        } else {
            bytes.u16(0x8000 | it->second);
        }
        return next++;
    }
    Stream& ref(unsigned index) { return u16(index); }
    Stream& font(int height, int weight, int charSet, std::string_view face)
    {
        i32(height).i32(0).i32(0).i32(0).i32(weight);
        u8(0).u8(0).u8(0).u8(charSet).u8(0).u8(0).u8(0).u8(0);
        return str(face);
    }

    // A C2DAxis with the default settings and number formats, owned by the object `owner`.
    void axis(unsigned owner, double min, double max)
    {
        object("C2DAxis");
        u8(3).f64(min).f64(max).i32(1).i32(1).i32(0).i32(0).f64(0.0).i32(0).i32(1);
        static const std::vector<std::tuple<int, int, std::string>> formats = {
            {INT_MIN, -3, "%.4g"}, {-2, -2, "%0.3lf"}, {-1, 1, "%0.2lf"},
            {2, 3, "%0.1lf"},      {4, 6, "%0.0lf"},   {7, INT_MAX, "%.4g"}};
        i32(static_cast<int>(formats.size()));
        for (const auto& [from, to, format] : formats) {
            object("CFormatStr");
            u8(1).i32(from).i32(to).str(format);
        }
        i32(1).i32(-1).i32(0).i32(0).i32(0); // default flag, decimals, scientific, text axis, texts
        i32(0).i32(0).i32(0).i32(0).i32(0).i32(2).i32(2); // marks, grids, pen styles
        i32(0).i32(0).i32(0);                             // colours
        u8(1).i32(1).ref(owner);
    }

    // A C2DLineChart record with default settings, no marks and the points.
    void lineGraph(std::string_view name, COLORREF color,
                   const std::vector<std::pair<double, double>>& points,
                   std::string_view className = "C2DLineChart")
    {
        object(std::string(className));
        lineBody(name, color);
        pointStore(points);
    }
    void lineBody(std::string_view name, COLORREF color)
    {
        u8(2).str(name).str("").u32(color).i32(0).i32(0).i32(13).i32(1).i32(1).i32(0);
        u8(1).i32(1);
        object("CMark");
        u8(1).i32(0).i32(0).i32(150).i32(150);
        i32(0);
    }
    void pointStore(const std::vector<std::pair<double, double>>& points)
    {
        u8(1).i32(static_cast<int>(points.size()));
        for (const auto& [x, y] : points) {
            object("C2DPoint");
            vector({x, y});
        }
    }
};

// The logical place of a data point in a subset's area, as the last drawing of the set mapped it.
inline QPoint PointInArea(C2DGraphSet& set, const C2DGraphSubSet& subset, double x, double y,
                          const plat::Rect& area)
{
    CAxis& xAxis = *set.GetXAxis();
    CAxis& yAxis = *subset.GetAxis();
    const auto sx = xAxis.SetScreenRange(area.left, area.right);
    const auto sy = yAxis.SetScreenRange(area.bottom, area.top);
    const QPoint p(xAxis.ValueToScreen(x), yAxis.ValueToScreen(y));
    xAxis.RestoreScreenRange(sx);
    yAxis.RestoreScreenRange(sy);
    return p;
}

} // namespace sets_test
