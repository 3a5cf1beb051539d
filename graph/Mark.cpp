#include "graph/Mark.h"

#include "graph/DrawHelpers.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <QPainter>

#include <map>
#include <vector>

namespace {

constexpr std::uint8_t kMarkRecordVersion = 1;
// A bitmap mark travels as a grey filled square of this size (1/100 mm).
constexpr int kStoredBitmapMarkSize = 500;

std::map<int, BitmapMarkType>& BitmapMarkRegistry()
{
    static std::map<int, BitmapMarkType> registry;
    return registry;
}

void DrawBitmapMark(plat::DC& dc, const BitmapMarkType& mark, QPoint point)
{
    const QPoint device = dc.GetMapping().LPtoDP(point);
    QPainter& painter = dc.Painter();
    plat::DeviceSpace space(painter);
    painter.drawImage(QPoint(device.x() - mark.bitmap.width() / 2, device.y() - mark.bitmap.height() / 2),
                      mark.bitmap);
}

// The mark's rectangle at a logical point: the size in whole device pixels centred on the device
// pixel of the point, taken back to logical units.
class MarkShape {
public:
    MarkShape(const plat::Mapping& mapping, int width, int height)
        : m_mapping(mapping), m_size(mapping.HimetricToPixels(QSize(width, height)))
    {
    }
    plat::Rect RectAt(QPoint point) const
    {
        const QPoint device = m_mapping.LPtoDP(point);
        const plat::Rect deviceRect{device.x() - m_size.width() / 2, device.y() - m_size.height() / 2,
                                    device.x() + m_size.width() / 2, device.y() + m_size.height() / 2};
        return m_mapping.DPtoLP(deviceRect);
    }

private:
    const plat::Mapping& m_mapping;
    QSize m_size;
};

// The eight spokes of an asterisk, from the rectangle's corners and edge middles to the point.
void AsteriskLines(const plat::Rect& r, QPoint point, std::vector<QPoint>& ends)
{
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    const QPoint spokes[] = {{r.left, r.top},     {midX, r.top},    {r.right, r.top},   {r.right, midY},
                             {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
    for (const QPoint& end : spokes) {
        ends.push_back(end);
        ends.push_back(point);
    }
}

// One drawn mark in the selected pen and brush.
void DrawShape(plat::DC& dc, int type, const plat::Rect& r, QPoint point)
{
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    switch (type) {
    case CMark::Square:
    case CMark::HollowSquare:
        dc.Rectangle(r);
        break;
    case CMark::Circle:
    case CMark::HollowCircle:
        dc.Ellipse(r);
        break;
    case CMark::Triangle:
        dc.Polygon({{midX, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
        break;
    case CMark::HollowTriangle:
        dc.Polyline({{midX, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {midX, r.top}});
        break;
    case CMark::Diamond:
        dc.Polygon({{midX, r.top}, {r.right, midY}, {midX, r.bottom}, {r.left, midY}});
        break;
    case CMark::HollowDiamond:
        dc.Polyline({{midX, r.top}, {r.right, midY}, {midX, r.bottom}, {r.left, midY}, {midX, r.top}});
        break;
    case CMark::Asterisk: {
        std::vector<QPoint> ends;
        AsteriskLines(r, point, ends);
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
            dc.MoveTo(ends[i].x(), ends[i].y());
            dc.LineTo(ends[i + 1].x(), ends[i + 1].y());
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

CMark::CMark() = default;

CMark::CMark(int type, COLORREF color, int width, int height)
    : m_type(type), m_color(color), m_width(width), m_height(height)
{
}

const plat::RuntimeClass* CMark::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CMark>("CMark", 1, plat::Object::Class());
    return &cls;
}

void CMark::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kMarkRecordVersion);
        if (m_type >= FirstBitmapType) {
            ar << std::int32_t{Square} << static_cast<std::uint32_t>(graph::kGrayTextColor)
               << std::int32_t{kStoredBitmapMarkSize} << std::int32_t{kStoredBitmapMarkSize};
        } else {
            ar << static_cast<std::int32_t>(m_type) << static_cast<std::uint32_t>(m_color)
               << static_cast<std::int32_t>(m_width) << static_cast<std::int32_t>(m_height);
        }
        return;
    }
    ar.ReadVersionByte(kMarkRecordVersion);
    m_type = ar.ReadInt32();
    m_color = ar.ReadUInt32();
    m_width = ar.ReadInt32();
    m_height = ar.ReadInt32();
}

QSize CMark::GetSize() const
{
    if (m_type < FirstBitmapType)
        return QSize(m_width, m_height);
    const BitmapMarkType* bitmap = FindBitmapMarkType(m_type);
    return bitmap ? bitmap->bitmap.size() : QSize(0, 0);
}

void CMark::Draw(plat::DC& dc, QPoint point)
{
    if (m_type >= FirstBitmapType) {
        if (dc.IsPrinting())
            return;
        if (const BitmapMarkType* bitmap = FindBitmapMarkType(m_type)) {
            const int saved = dc.SaveDC();
            DrawBitmapMark(dc, *bitmap, point);
            dc.RestoreDC(saved);
        }
        return;
    }
    if (!IsOneColour())
        return;
    const COLORREF color = dc.GetNearestColor(m_color);
    const bool filled = m_type == Square || m_type == Circle || m_type == Triangle || m_type == Diamond;
    graph::ScopedPen scopedPen(dc, plat::Pen{PS_SOLID, 0, color, {}});
    graph::ScopedBrush scopedBrush(dc, filled ? plat::Brush::Solid(color) : plat::Brush::Null());
    const MarkShape shape(dc.GetMapping(), m_width, m_height);
    DrawShape(dc, m_type, shape.RectAt(point), point);
}

bool CMark::SamePixels(const plat::Mapping& mapping, QPoint a, QPoint b) const
{
    if (a == b)
        return true;
    return m_type != Asterisk && mapping.LPtoDP(a) == mapping.LPtoDP(b);
}

void CMark::DrawMany(plat::DC& dc, const std::vector<QPoint>& points)
{
    if (!IsOneColour() || points.empty())
        return;
    const COLORREF color = dc.GetNearestColor(m_color);
    const bool filled = m_type == Square || m_type == Circle || m_type == Triangle || m_type == Diamond;
    graph::ScopedPen scopedPen(dc, plat::Pen{PS_SOLID, 0, color, {}});
    graph::ScopedBrush scopedBrush(dc, filled ? plat::Brush::Solid(color) : plat::Brush::Null());
    const MarkShape shape(dc.GetMapping(), m_width, m_height);
    switch (m_type) {
    case Square:
    case HollowSquare: {
        // Pen and brush share the colour, so filling all before outlining all gives the same pixels.
        std::vector<plat::Rect> rects;
        rects.reserve(points.size());
        for (const QPoint& point : points)
            rects.push_back(shape.RectAt(point));
        dc.Rectangles(rects);
        break;
    }
    case Asterisk: {
        // Lines of one pen, each drawn on its own as LineTo draws it.
        std::vector<QPoint> ends;
        ends.reserve(points.size() * 16);
        for (const QPoint& point : points)
            AsteriskLines(shape.RectAt(point), point, ends);
        dc.LineSegments(ends);
        break;
    }
    default:
        for (const QPoint& point : points)
            DrawShape(dc, m_type, shape.RectAt(point), point);
        break;
    }
}

const BitmapMarkType* FindBitmapMarkType(int type)
{
    const auto& registry = BitmapMarkRegistry();
    const auto it = registry.find(type);
    return it == registry.end() ? nullptr : &it->second;
}

namespace graph {

bool RegisterBitmapMarkType(int type, const QImage& bitmap)
{
    if (type < CMark::FirstBitmapType)
        return false;
    BitmapMarkRegistry()[type] = BitmapMarkType{type, bitmap};
    return true;
}

void UnregisterBitmapMarkType(int type)
{
    BitmapMarkRegistry().erase(type);
}

} // namespace graph
