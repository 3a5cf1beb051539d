#pragma once
// CVector: a vector of n doubles with 1-based elements and a little arithmetic.
// C2DPoint: the x, y point of every graph and curve, a two-element CVector.

#include "platform/core/RuntimeClass.h"

#include <QPoint>
#include <cassert>
#include <cstdint>
#include <memory>

namespace plat {
class Archive;
}

class CVector : public plat::Object {
public:
    CVector() = default;
    explicit CVector(int n);
    CVector(double a, double b);
    CVector(const CVector& other);
    CVector(CVector&& other) noexcept;
    CVector& operator=(const CVector& other);
    CVector& operator=(CVector&& other) noexcept;
    ~CVector() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: 32-bit version 1, 16-bit count, the elements as doubles. Storing a vector of more
    // than 65535 elements raises the archive's generic exception rather than truncating the count.
    void Serialize(plat::Archive& ar) override;

    int GetCount() const { return m_count; }

    // Element i, 1-based; callers keep to 1..GetCount().
    double& Element(int i)
    {
        assert(i >= 1 && i <= m_count);
        return Data()[i - 1];
    }
    double Element(int i) const
    {
        assert(i >= 1 && i <= m_count);
        return Data()[i - 1];
    }

    double Norm() const;
    // The operations with a second vector walk this vector's count; elements the other vector
    // lacks count as 0.
    double Dot(const CVector& v) const;
    virtual double Distance(const CVector& v) const;
    CVector operator+(const CVector& v) const;
    CVector operator-(const CVector& v) const;
    CVector operator*(double s) const;
    // Direction comparison: equal when both normalised vectors are exactly equal. A vector of
    // norm 0 (count 0 included) equals no vector, itself included.
    bool operator==(const CVector& v) const;
    bool operator!=(const CVector& v) const { return !(*this == v); }

protected:
    // Loads the record; with requiredCount >= 0 a record of another count raises badSchema.
    void SerializeRecord(plat::Archive& ar, int requiredCount);

private:
    static constexpr int kInline = 2;

    double* Data() { return m_count > kInline ? m_heap.get() : m_inline; }
    const double* Data() const { return m_count > kInline ? m_heap.get() : m_inline; }
    void Resize(int n); // n zero elements
    double Other(const CVector& v, int i) const { return i <= v.m_count ? v.Data()[i - 1] : 0.0; }

    // Points are the common case, so two elements live inside the object and only longer vectors
    // use the heap.
    std::unique_ptr<double[]> m_heap;
    std::int32_t m_count = 0;
    double m_inline[kInline] = {};
};

class C2DPoint : public CVector {
public:
    C2DPoint() : CVector(0.0, 0.0) {}
    C2DPoint(double x, double y) : CVector(x, y) {}
    C2DPoint(const C2DPoint& other) = default;
    C2DPoint& operator=(const C2DPoint& other) = default;
    // A point from any vector takes its first two elements (0 where it has fewer), so the sum,
    // difference or scaled copy of points is again a point.
    C2DPoint(const CVector& v);
    explicit C2DPoint(const QPoint& screen) : CVector(screen.x(), screen.y()) {}
    ~C2DPoint() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // The CVector record with count 2; a point record of another count raises badSchema.
    void Serialize(plat::Archive& ar) override;
    // The point of a record of kRecordBytes read in place (Archive::ReadPlainObjectOf), raising
    // what Serialize raises for it.
    static constexpr std::size_t kRecordBytes = 4 + 2 + 2 * sizeof(double);
    static std::unique_ptr<C2DPoint> FromRecord(const std::uint8_t* record);
    // Whether the point's record is the plain kRecordBytes one (Archive::WritePlainObject): a
    // C2DPoint itself, of two elements. PutRecord writes it.
    bool HasPlainRecord() const { return GetRuntimeClass() == Class() && GetCount() == 2; }
    void PutRecord(std::uint8_t* record) const;

    double& X() { return Element(1); }
    double& Y() { return Element(2); }
    double X() const { return Element(1); }
    double Y() const { return Element(2); }
    void SetX(double x) { Element(1) = x; }
    void SetY(double y) { Element(2) = y; }

    // Exact comparison of x and y (hides the direction comparison of CVector).
    bool operator==(const C2DPoint& p) const { return X() == p.X() && Y() == p.Y(); }
    bool operator!=(const C2DPoint& p) const { return !(*this == p); }
};
