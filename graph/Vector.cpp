#include "graph/Vector.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int32_t kVectorRecordVersion = 1;
}

CVector::CVector(int n)
{
    Resize(std::max(n, 0));
}

CVector::CVector(double a, double b) : m_count(2), m_inline{a, b} {}

CVector::CVector(const CVector& other) : plat::Object(other), m_count(other.m_count)
{
    // Points are copied by the hundred thousand when a chart is drawn: two elements are copied
    // in place, and only longer vectors go to the heap.
    if (m_count > kInline) {
        m_heap = std::make_unique<double[]>(static_cast<std::size_t>(m_count));
        std::copy_n(other.m_heap.get(), m_count, m_heap.get());
        return;
    }
    m_inline[0] = m_count > 0 ? other.m_inline[0] : 0.0;
    m_inline[1] = m_count > 1 ? other.m_inline[1] : 0.0;
}

CVector::CVector(CVector&& other) noexcept
    : plat::Object(other), m_heap(std::move(other.m_heap)), m_count(other.m_count)
{
    std::copy_n(other.m_inline, kInline, m_inline);
    other.m_count = 0;
}

CVector& CVector::operator=(const CVector& other)
{
    if (this == &other)
        return *this;
    if (other.m_count > kInline) {
        Resize(other.m_count);
        std::copy_n(other.Data(), m_count, Data());
        return *this;
    }
    m_heap.reset();
    m_count = other.m_count;
    m_inline[0] = m_count > 0 ? other.m_inline[0] : 0.0;
    m_inline[1] = m_count > 1 ? other.m_inline[1] : 0.0;
    return *this;
}

CVector& CVector::operator=(CVector&& other) noexcept
{
    if (this != &other) {
        m_heap = std::move(other.m_heap);
        m_count = other.m_count;
        std::copy_n(other.m_inline, kInline, m_inline);
        other.m_count = 0;
    }
    return *this;
}

void CVector::Resize(int n)
{
    if (n > kInline)
        m_heap = std::make_unique<double[]>(static_cast<std::size_t>(n));
    else
        m_heap.reset();
    m_count = n;
    std::fill_n(m_inline, kInline, 0.0);
}

const plat::RuntimeClass* CVector::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CVector>("CVector", 1, plat::Object::Class());
    return &cls;
}

void CVector::Serialize(plat::Archive& ar)
{
    SerializeRecord(ar, -1);
}

void CVector::SerializeRecord(plat::Archive& ar, int requiredCount)
{
    if (ar.IsStoring()) {
        if (m_count > 0xFFFF)
            throw plat::ArchiveException(plat::ArchiveException::generic);
        ar << kVectorRecordVersion << static_cast<std::uint16_t>(m_count);
        const double* data = Data();
        for (int i = 0; i < m_count; ++i)
            ar << data[i];
        return;
    }
    // Whatever fails below leaves the vector empty, and a point at (0, 0) with its two elements.
    Resize(std::max(requiredCount, 0));
    if (ar.ReadInt32() != kVectorRecordVersion)
        throw plat::ArchiveException(plat::ArchiveException::badSchema);
    const int count = ar.ReadUInt16();
    if (requiredCount >= 0 && count != requiredCount)
        throw plat::ArchiveException(plat::ArchiveException::badSchema);
    ar.CheckCount(static_cast<std::size_t>(count), sizeof(double));
    Resize(count);
    double* data = Data();
    for (int i = 0; i < count; ++i)
        data[i] = ar.ReadDouble();
}

double CVector::Norm() const
{
    return std::sqrt(Dot(*this));
}

double CVector::Dot(const CVector& v) const
{
    double sum = 0.0;
    for (int i = 1; i <= m_count; ++i)
        sum += Element(i) * Other(v, i);
    return sum;
}

double CVector::Distance(const CVector& v) const
{
    double sum = 0.0;
    for (int i = 1; i <= m_count; ++i) {
        const double d = Element(i) - Other(v, i);
        sum += d * d;
    }
    return std::sqrt(sum);
}

CVector CVector::operator+(const CVector& v) const
{
    CVector result(m_count);
    for (int i = 1; i <= m_count; ++i)
        result.Element(i) = Element(i) + Other(v, i);
    return result;
}

CVector CVector::operator-(const CVector& v) const
{
    CVector result(m_count);
    for (int i = 1; i <= m_count; ++i)
        result.Element(i) = Element(i) - Other(v, i);
    return result;
}

CVector CVector::operator*(double s) const
{
    CVector result(m_count);
    for (int i = 1; i <= m_count; ++i)
        result.Element(i) = Element(i) * s;
    return result;
}

bool CVector::operator==(const CVector& v) const
{
    const double norm = Norm();
    const double otherNorm = v.Norm();
    // Division by a zero norm makes no direction, so such a vector never compares equal.
    if (norm == 0.0 || otherNorm == 0.0)
        return false;
    for (int i = 1; i <= m_count; ++i) {
        if (Element(i) / norm != Other(v, i) / otherNorm)
            return false;
    }
    return true;
}

C2DPoint::C2DPoint(const CVector& v)
    : CVector(v.GetCount() >= 1 ? v.Element(1) : 0.0, v.GetCount() >= 2 ? v.Element(2) : 0.0)
{
}

const plat::RuntimeClass* C2DPoint::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DPoint>("C2DPoint", 1, CVector::Class());
    return &cls;
}

void C2DPoint::Serialize(plat::Archive& ar)
{
    SerializeRecord(ar, 2);
}

void C2DPoint::PutRecord(std::uint8_t* record) const
{
    using plat::Archive;
    Archive::PutPlainValue(kVectorRecordVersion, record);
    Archive::PutPlainValue(std::uint16_t{2}, record + 4);
    Archive::PutPlainValue(X(), record + 6);
    Archive::PutPlainValue(Y(), record + 6 + sizeof(double));
}

std::unique_ptr<C2DPoint> C2DPoint::FromRecord(const std::uint8_t* record)
{
    using plat::Archive;
    if (Archive::PlainValue<std::int32_t>(record) != kVectorRecordVersion ||
        Archive::PlainValue<std::uint16_t>(record + 4) != 2)
        throw plat::ArchiveException(plat::ArchiveException::badSchema);
    return std::make_unique<C2DPoint>(Archive::PlainValue<double>(record + 6),
                                      Archive::PlainValue<double>(record + 6 + sizeof(double)));
}
