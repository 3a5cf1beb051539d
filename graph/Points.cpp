#include "graph/Points.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::uint8_t kPointsVersion = 1;
// The least a point object can take in the stream: a 16-bit class tag and the 22-byte record.
constexpr std::size_t kMinPointObjectBytes = 24;
// The least any object reference takes: a 16-bit tag.
constexpr std::size_t kMinReferenceBytes = 2;
} // namespace

C2DPoints::C2DPoints(const C2DPoints& other) : plat::Object(other)
{
    *this = other;
}

C2DPoints& C2DPoints::operator=(const C2DPoints& other)
{
    if (this == &other)
        return *this;
    if (!other.m_points) {
        Release();
        return *this;
    }
    auto copy = std::make_unique<C2DPointArray>();
    copy->reserve(other.m_points->size());
    for (const auto& point : *other.m_points)
        copy->push_back(std::make_unique<C2DPoint>(*point));
    Attach(std::move(copy));
    return *this;
}

C2DPoints::C2DPoints(C2DPoints&& other) noexcept
    : plat::Object(other), m_points(other.m_points), m_owned(std::move(other.m_owned))
{
    other.m_points = nullptr;
}

C2DPoints& C2DPoints::operator=(C2DPoints&& other) noexcept
{
    if (this != &other) {
        m_owned = std::move(other.m_owned);
        m_points = other.m_points;
        other.m_points = nullptr;
    }
    return *this;
}

const plat::RuntimeClass* C2DPoints::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DPoints>("C2DPoints", 1, plat::Object::Class());
    return &cls;
}

void C2DPoints::Release()
{
    m_owned.reset();
    m_points = nullptr;
}

void C2DPoints::Attach(C2DPointArray* array, bool owns)
{
    if (array && array == m_points) {
        // The same array again: only its ownership changes.
        if (owns && !m_owned)
            m_owned.reset(array);
        else if (!owns && m_owned)
            (void)m_owned.release();
        return;
    }
    Release();
    m_points = array;
    if (owns)
        m_owned.reset(array);
}

void C2DPoints::Attach(std::unique_ptr<C2DPointArray> array)
{
    C2DPointArray* raw = array.get();
    Release();
    m_owned = std::move(array);
    m_points = raw;
}

C2DPoint C2DPoints::GetPoint(int i) const
{
    return PointAt(i);
}

const C2DPoint& C2DPoints::PointAt(int i) const
{
    if (i < 0 || i >= GetCount())
        throw std::invalid_argument("C2DPoints: point index out of range");
    return *(*m_points)[static_cast<std::size_t>(i)];
}

C2DPoint& C2DPoints::PointAt(int i)
{
    return const_cast<C2DPoint&>(static_cast<const C2DPoints&>(*this).PointAt(i));
}

std::span<const std::unique_ptr<C2DPoint>> C2DPoints::Points() const
{
    if (!m_points)
        return {};
    return {m_points->data(), m_points->size()};
}

int C2DPoints::AddPoint(const C2DPoint& point, bool sorted)
{
    if (!m_points)
        Attach(std::make_unique<C2DPointArray>());
    auto position = m_points->end();
    if (sorted) {
        position = std::upper_bound(m_points->begin(), m_points->end(), point.X(),
                                    [](double x, const std::unique_ptr<C2DPoint>& p) { return x < p->X(); });
    }
    position = m_points->insert(position, std::make_unique<C2DPoint>(point));
    return static_cast<int>(position - m_points->begin());
}

void C2DPoints::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        const std::size_t count = m_points ? m_points->size() : 0;
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw plat::ArchiveException(plat::ArchiveException::generic);
        ar.WriteVersionByte(kPointsVersion);
        ar << static_cast<std::int32_t>(count);
        ar.ReserveObjects(count, count * kMinPointObjectBytes);
        for (const auto& point : Points()) {
            if (point && point->HasPlainRecord())
                ar.WritePlainObject(point.get(), C2DPoint::kRecordBytes,
                                    [&](std::uint8_t* record) { point->PutRecord(record); });
            else
                ar.WriteObject(point.get());
        }
        return;
    }

    // Whatever happens below leaves the store empty and not owning, never half-filled.
    Release();
    ar.ReadVersionByte(kPointsVersion);
    const std::int32_t count = ar.ReadCountOrNone(kMinReferenceBytes);
    if (count == 0)
        return;
    auto points = std::make_unique<C2DPointArray>();
    const std::size_t room = std::min<std::size_t>(count, ar.BytesLeft() / kMinPointObjectBytes + 1);
    points->reserve(room);
    ar.ReserveObjects(room);
    for (std::int32_t i = 0; i < count; ++i)
        points->push_back(ar.ReadPlainObjectOf<C2DPoint>(C2DPoint::kRecordBytes, &C2DPoint::FromRecord));
    Attach(std::move(points));
}
