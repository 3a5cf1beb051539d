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
    if (m_type < Square || m_type > Asterisk)
        return;

    const COLORREF color = dc.GetNearestColor(m_color);
    const plat::Mapping& mapping = dc.GetMapping();
    const QPoint device = mapping.LPtoDP(point);
    const QSize size = mapping.HimetricToPixels(QSize(m_width, m_height));
    const plat::Rect deviceRect{device.x() - size.width() / 2, device.y() - size.height() / 2,
                                device.x() + size.width() / 2, device.y() + size.height() / 2};
    const plat::Rect r = mapping.DPtoLP(deviceRect);
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;

    plat::Pen pen;
    pen.color = color;
    const bool filled = m_type == Square || m_type == Circle || m_type == Triangle || m_type == Diamond;
    graph::ScopedPen scopedPen(dc, pen);
    graph::ScopedBrush scopedBrush(dc, filled ? plat::Brush::Solid(color) : plat::Brush::Null());

    const std::vector<QPoint> triangle = {{midX, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const std::vector<QPoint> diamond = {{midX, r.top}, {r.right, midY}, {midX, r.bottom}, {r.left, midY}};
    auto closed = [](std::vector<QPoint> points) {
        points.push_back(points.front());
        return points;
    };
    switch (m_type) {
    case Square:
    case HollowSquare:
        dc.Rectangle(r);
        break;
    case Circle:
    case HollowCircle:
        dc.Ellipse(r);
        break;
    case Triangle:
        dc.Polygon(triangle);
        break;
    case HollowTriangle:
        dc.Polyline(closed(triangle));
        break;
    case Diamond:
        dc.Polygon(diamond);
        break;
    case HollowDiamond:
        dc.Polyline(closed(diamond));
        break;
    case Asterisk: {
        const QPoint ends[] = {{r.left, r.top},     {midX, r.top},    {r.right, r.top},   {r.right, midY},
                               {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
        for (const QPoint& end : ends) {
            dc.MoveTo(end.x(), end.y());
            dc.LineTo(point.x(), point.y());
        }
        break;
    }
    default:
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
