#include "graph/Mark.h"

#include "graph/DrawHelpers.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include "platform/core/GdiConvert.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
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

// ---- Stamps ----
// Charts put thousands of marks of one kind on a panel, and the painter's cost of one small
// shape is many times that of its pixels. A mark's pixels depend only on where its corners,
// middles and point fall within the device pixels around it, so a mark is drawn once on a
// scratch image, moved there by whole pixels, its pixels are kept under that geometry, and every
// mark of the same geometry is stamped from them. Stamps are used where painting is plain (an
// image of 32-bit pixels, no transformation, no XOR, antialiasing or transparency) and the mark
// lies wholly inside the clip, at least kStampMargin pixels away from its edges, so that clipping
// never changes how the painter would have placed its lines.

constexpr int kStampMargin = 3;
constexpr int kMaxStampSide = 48;
constexpr std::size_t kMaxStamps = 1 << 16;

// The device coordinates of everything a mark is drawn from, less the stamp's origin, in units of
// 2^-32 pixel. Marks one mapping puts at different places share these up to the rounding of the
// last bit of their coordinates (far below the painter's 1/64 pixel), while different
// geometries of a mapping lie whole fractions of a pixel apart.
struct StampKey {
    int type = 0;
    int binadeX = 0;
    int binadeY = 0;
    std::array<std::int64_t, 8> at{};
    bool operator==(const StampKey&) const = default;
};

// The binary exponent of a positive coordinate.
int Binade(double value)
{
    return static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF);
}

std::int64_t KeyUnits(double pixels)
{
    return static_cast<std::int64_t>(std::floor(pixels * 4294967296.0 + 0.5));
}

struct StampKeyHash {
    std::size_t operator()(const StampKey& key) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(key.type * 4096 + key.binadeX * 64 + key.binadeY) *
                          0x9E3779B97F4A7C15ULL;
        for (std::int64_t value : key.at)
            h ^= static_cast<std::uint64_t>(value) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// A stamp's pixels lie in the store's pixel list, packed as x + 65536 y from the stamp's origin.
struct Stamp {
    bool usable = false;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

using StampTable = std::unordered_map<StampKey, Stamp, StampKeyHash>;

// Stamps live per thread (drawing happens on the thread that owns the painter) for the whole run;
// the generation counts the times the table was emptied.
struct StampStore {
    StampTable table{1 << 16};
    std::vector<std::uint32_t> pixels;
    std::uint64_t generation = 0;
};

StampStore& Stamps()
{
    thread_local StampStore store;
    if (store.table.size() > kMaxStamps) {
        store.table.clear();
        store.pixels.clear();
        ++store.generation;
    }
    return store;
}

// Where stamps go: the painter's image and the part of it that marks may be stamped on.
class StampTarget {
public:
    explicit StampTarget(plat::DC& dc)
    {
        QPainter& painter = dc.Painter();
        QPaintDevice* device = painter.device();
        if (!device || device->devType() != QInternal::Image)
            return;
        auto* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
            format != QImage::Format_ARGB32_Premultiplied)
            return;
        if (!image->isDetached() || !painter.deviceTransform().isIdentity() ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
            painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0)
            return;
        QRect area = image->rect();
        if (painter.hasClipping()) {
            const QRegion clip = painter.clipRegion();
            if (clip.rectCount() > 1)
                return;
            area &= clip.boundingRect();
        }
        m_image = image;
        m_bits = image->bits();
        m_stride = image->bytesPerLine();
        m_area = area.adjusted(kStampMargin, kStampMargin, -kStampMargin, -kStampMargin);
    }

    bool Usable() const { return m_image != nullptr; }
    QRect Area() const { return m_area; }
    QSize Size() const { return m_image->size(); }
    // Whether a stamp of this size at this origin lies inside the area.
    bool Holds(QPoint origin, int width, int height) const
    {
        return m_area.contains(QRect(origin.x(), origin.y(), width, height));
    }
    // Pixels packed as x + 65536 y.
    void Put(const std::uint32_t* pixels, std::uint32_t count, QPoint origin, QRgb colour)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            auto* line = reinterpret_cast<QRgb*>(m_bits + (origin.y() + int(pixels[i] >> 16)) * m_stride);
            line[origin.x() + int(pixels[i] & 0xFFFF)] = colour;
        }
    }

private:
    QImage* m_image = nullptr;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    QRect m_area;
};

// The scratch image of a thread, at least the size asked for. It is kept, so that its memory is
// set up once and not at every chart.
QImage& ScratchImage(QSize size)
{
    thread_local QImage image;
    if (image.width() < size.width() || image.height() < size.height())
        image = QImage(size.expandedTo(image.size()), QImage::Format_ARGB32_Premultiplied);
    return image;
}

// A scratch image at least of the target's size on which new stamps are drawn where the marks
// stand, in the chart's mapping: the painter computes them exactly as it would on the target.
// Only the pixels around a new stamp are cleared and looked at.
class StampScratch {
public:
    StampScratch(QSize size, const plat::Mapping& mapping, COLORREF colour, bool filled)
        : m_image(ScratchImage(size))
    {
        m_painter.begin(&m_image);
        m_dc = std::make_unique<plat::DC>(m_painter);
        m_dc->GetMapping() = mapping;
        m_dc->SelectPen(plat::Pen{PS_SOLID, 0, colour, {}});
        m_dc->SelectBrush(filled ? plat::Brush::Solid(colour) : plat::Brush::Null());
    }
    ~StampScratch()
    {
        m_dc.reset();
        m_painter.end();
    }
    StampScratch(const StampScratch&) = delete;
    StampScratch& operator=(const StampScratch&) = delete;

    // Draws the mark and takes its pixels relative to the origin; a pixel painted only in part
    // (or a painter that blends) leaves the stamp unusable. The mark lies two pixels inside its
    // box; a ring of two more pixels is looked at to make sure nothing reached out of it.
    template <class Draw>
    Stamp Take(QPoint origin, int width, int height, std::vector<std::uint32_t>& pixels, Draw draw)
    {
        uchar* bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        const int scanWidth = width + 2;
        const int scanHeight = height + 2;
        auto line = [&](int y) {
            return reinterpret_cast<QRgb*>(bits + (origin.y() + y) * stride) + origin.x();
        };
        for (int y = 0; y < scanHeight; ++y)
            std::fill_n(line(y), scanWidth, QRgb(0));
        draw(*m_dc);
        Stamp stamp;
        stamp.usable = true;
        stamp.first = static_cast<std::uint32_t>(pixels.size());
        for (int y = 0; y < scanHeight; ++y) {
            const QRgb* row = line(y);
            for (int x = 0; x < scanWidth; ++x) {
                const int alpha = qAlpha(row[x]);
                if (alpha == 0)
                    continue;
                if (alpha != 255 || x >= width || y >= height)
                    stamp.usable = false;
                pixels.push_back(static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 16);
            }
        }
        if (!stamp.usable)
            pixels.resize(stamp.first);
        stamp.count = static_cast<std::uint32_t>(pixels.size()) - stamp.first;
        return stamp;
    }

private:
    QImage& m_image;
    QPainter m_painter;
    std::unique_ptr<plat::DC> m_dc;
};

} // namespace

// The places of the last DrawMany: for each point its stamp and origin (no stamp: drawn), valid
// while the stamps, the mark and the context are those they were found under.
struct CMark::Places {
    struct Context {
        const void* store = nullptr;
        std::uint64_t generation = 0;
        int type = 0;
        int width = 0;
        int height = 0;
        QPoint windowOrg;
        QPoint viewportOrg;
        QSize windowExt;
        QSize viewportExt;
        int dpiX = 0;
        int dpiY = 0;
        QRect area;
        QSize image;
        bool operator==(const Context&) const = default;
    };
    // A stamped mark's pixels are copied here in drawing order, so that a redraw reads them in
    // one sweep instead of from stamps all over the memory.
    struct Entry {
        QPoint point;
        QPoint origin;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool stamped = false;
        bool valid = false;
    };
    Context context;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> pixels;
};

CMark::CMark() = default;

CMark::CMark(const CMark& other)
    : plat::Object(other), m_type(other.m_type), m_color(other.m_color), m_width(other.m_width),
      m_height(other.m_height)
{
}

CMark& CMark::operator=(const CMark& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_color = other.m_color;
        m_width = other.m_width;
        m_height = other.m_height;
        m_places.reset();
    }
    return *this;
}

CMark::~CMark() = default;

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
    const plat::Mapping& mapping = dc.GetMapping();
    const MarkShape shape(mapping, m_width, m_height);

    // Marks that can be stamped are stamped; the others are drawn below.
    std::vector<std::pair<plat::Rect, QPoint>> drawn;
    StampTarget target(dc);
    if (!target.Usable()) {
        drawn.reserve(points.size());
        for (const QPoint& point : points)
            drawn.emplace_back(shape.RectAt(point), point);
    } else {
        StampStore& store = Stamps();
        StampTable& stamps = store.table;
        std::unique_ptr<StampScratch> scratch;
        if (!m_places)
            m_places = std::make_unique<Places>();
        const Places::Context context{&store,
                                      store.generation,
                                      m_type,
                                      m_width,
                                      m_height,
                                      mapping.GetWindowOrg(),
                                      mapping.GetViewportOrg(),
                                      mapping.GetWindowExt(),
                                      mapping.GetViewportExt(),
                                      mapping.DpiX(),
                                      mapping.DpiY(),
                                      target.Area(),
                                      target.Size()};
        // Pixels of places found again pile up; past a bound everything is found anew.
        if (!(m_places->context == context) || m_places->pixels.size() > 256 * points.size() + 4096) {
            m_places->context = context;
            m_places->entries.clear();
            m_places->pixels.clear();
        }
        std::vector<Places::Entry>& entries = m_places->entries;
        if (entries.size() < points.size())
            entries.resize(points.size());
        std::size_t index = 0;
        // The context maps points with this transformation too (plat::Mapping::ToDevice).
        const QTransform toDevice = mapping.Transform();
        const QRgb colour = plat::ToQColor(color).rgb();
        for (const QPoint& point : points) {
            Places::Entry& entry = entries[index++];
            if (entry.valid && entry.point == point) {
                if (entry.stamped)
                    target.Put(m_places->pixels.data() + entry.first, entry.count, entry.origin, colour);
                else
                    drawn.emplace_back(shape.RectAt(point), point);
                continue;
            }
            entry = Places::Entry{point, QPoint(), 0, 0, false, true};
            const plat::Rect r = shape.RectAt(point);
            const int midX = (r.left + r.right) / 2;
            const int midY = (r.top + r.bottom) / 2;
            const QPointF corner1 = toDevice.map(QPointF(r.left, r.top));
            const QPointF corner2 = toDevice.map(QPointF(r.right, r.bottom));
            const QPointF middle = toDevice.map(QPointF(midX, midY));
            const QPointF centre = m_type == Asterisk ? toDevice.map(QPointF(point)) : middle;
            const double left = std::min({corner1.x(), corner2.x(), centre.x()});
            const double top = std::min({corner1.y(), corner2.y(), centre.y()});
            const double right = std::max({corner1.x(), corner2.x(), centre.x()});
            const double bottom = std::max({corner1.y(), corner2.y(), centre.y()});
            // A stamp is taken for marks whose coordinates each lie within one binade (between two
            // powers of two): the painter's arithmetic on them is then rounded alike wherever
            // such a mark stands, and the stamp is used only within that binade.
            const bool placeable = left >= 8.0 && top >= 8.0 && right < 1e6 && bottom < 1e6 &&
                                   Binade(left) == Binade(right) && Binade(top) == Binade(bottom);
            const QPoint origin = placeable ? QPoint(static_cast<int>(std::floor(left)) - 2,
                                                     static_cast<int>(std::floor(top)) - 2)
                                            : QPoint();
            const int width = placeable ? static_cast<int>(std::ceil(right)) - origin.x() + 3 : 0;
            const int height = placeable ? static_cast<int>(std::ceil(bottom)) - origin.y() + 3 : 0;
            if (!placeable || width > kMaxStampSide - 2 || height > kMaxStampSide - 2 ||
                !target.Holds(origin, width, height)) {
                drawn.emplace_back(r, point);
                continue;
            }
            StampKey key;
            key.type = m_type;
            key.binadeX = Binade(left);
            key.binadeY = Binade(top);
            key.at = {KeyUnits(corner1.x() - origin.x()), KeyUnits(corner1.y() - origin.y()),
                      KeyUnits(corner2.x() - origin.x()), KeyUnits(corner2.y() - origin.y()),
                      KeyUnits(middle.x() - origin.x()),  KeyUnits(middle.y() - origin.y()),
                      KeyUnits(centre.x() - origin.x()),  KeyUnits(centre.y() - origin.y())};
            auto found = stamps.find(key);
            if (found == stamps.end()) {
                if (!scratch)
                    scratch = std::make_unique<StampScratch>(target.Size(), mapping, color, filled);
                const int type = m_type;
                Stamp stamp = scratch->Take(origin, width, height, store.pixels, [&](plat::DC& scratchDc) {
                    DrawShape(scratchDc, type, r, point);
                });
                found = stamps.emplace(key, std::move(stamp)).first;
            }
            if (found->second.usable) {
                std::vector<std::uint32_t>& kept = m_places->pixels;
                entry.stamped = true;
                entry.origin = origin;
                const Stamp& stamp = found->second;
                const std::uint32_t* pixels = store.pixels.data() + stamp.first;
                entry.first = static_cast<std::uint32_t>(kept.size());
                entry.count = stamp.count;
                kept.insert(kept.end(), pixels, pixels + stamp.count);
                target.Put(pixels, stamp.count, origin, colour);
            } else {
                drawn.emplace_back(r, point);
            }
        }
    }
    if (drawn.empty())
        return;
    switch (m_type) {
    case Square:
    case HollowSquare: {
        // Pen and brush share the colour, so filling all before outlining all gives the same pixels.
        std::vector<plat::Rect> rects;
        rects.reserve(drawn.size());
        for (const auto& [r, point] : drawn)
            rects.push_back(r);
        dc.Rectangles(rects);
        break;
    }
    case Asterisk: {
        // Lines of one pen, each drawn on its own as LineTo draws it.
        std::vector<QPoint> ends;
        ends.reserve(drawn.size() * 16);
        for (const auto& [r, point] : drawn)
            AsteriskLines(r, point, ends);
        dc.LineSegments(ends);
        break;
    }
    default:
        for (const auto& [r, point] : drawn)
            DrawShape(dc, m_type, r, point);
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
